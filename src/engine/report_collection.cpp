// The replace run's migration report and diff: each worker records what its file's conversion
// did and diffs the file; the run gathers both in list order and writes the report once the
// run has done what it reports.  A report that cannot be written then is reported beside the
// run's success, as a log that cannot be completed is.
#include "engine/replacer.h"

#include "engine/conversion_pool.h"
#include "engine/expert_res.h"
#include "engine/folder_scan.h"
#include "support/errors.h"
#include "support/file_utils.h"
#include "support/path_utils.h"
#include "support/string_utils.h"
#include "support/unified_diff.h"

#include <algorithm>
#include <unordered_set>

namespace vex {

namespace {

// A patch path: relative to the target folder, with '/' as git writes it.
std::string PatchPath(const std::string& FileName, const std::string& Folder) {
  std::string rel = Folder.empty() ? FileName : RelativePath(FileName, Folder);
  if (rel.empty()) rel = FileName;
  std::replace(rel.begin(), rel.end(), '\\', '/');
  return rel;
}

}  // namespace

void TComponentReplacer::DiffFile(TFileConversion& Job, const TFormFile& File, std::string_view OldText,
                                  std::string_view NewText, const std::vector<TTextEdit>& Edits) const {
  const std::string path = PatchPath(Job.FileName, FRunFolder);
  if (!File.IsResource && File.Encoding.Kind != TEncodingKind::Unicode) {
    // A UTF-8 file, or one in ASCII (most are), is its text behind its byte-order mark; the
    // other's lines are its text's lines in its code page.
    const std::string_view mark = ByteOrderMark(File.Encoding.Kind);
    const auto holds = [&](std::string_view Bytes, std::string_view Text) {
      return Bytes.size() == mark.size() + Text.size() && Bytes.substr(mark.size()) == Text;
    };
    if (!holds(Job.Original.Bytes, OldText) || !holds(Job.Staged, NewText)) {
      Job.Diff = FilePatch(path, Encode(UnifiedDiffHunks(OldText, NewText, Edits), File.Encoding));
    } else if (mark.empty()) {
      Job.Diff = FilePatch(path, OldText, NewText, Edits);
    } else {
      std::vector<TTextEdit> edits(Edits);
      for (TTextEdit& edit : edits)
        edit.OldFrom += mark.size(), edit.OldTo += mark.size(), edit.NewFrom += mark.size(), edit.NewTo += mark.size();
      Job.Diff = FilePatch(path, Job.Original.Bytes, Job.Staged, edits);
    }
    return;
  }
  const std::string hunks = UnifiedDiffHunks(OldText, NewText, Edits);
  // The file's bytes are not text git can patch: its text's diff is shown commented out, for
  // reading, and git passes over it.
  std::string& out = Job.Diff;
  out = "# " + path + (File.IsResource ? " is a binary form" : " is in UTF-16") +
        ": the diff of its text, for reading; git does not apply it\n";
  out += "# --- a/" + path + "\n# +++ b/" + path + "\n";
  for (std::size_t start = 0; start < hunks.size();) {
    const std::size_t end = std::min(hunks.find('\n', start), hunks.size() - 1) + 1;
    out.append("# ").append(hunks, start, end - start);
    start = end;
  }
}

bool TComponentReplacer::ReportWanted() const {
  const TReplaceOptions& options = FReplaceOptions;
  return options.WriteReport && (!options.ReportFileName.empty() || (options.WriteLog && !options.DryRun));
}

void TComponentReplacer::StartReport(const std::string& RunFolder) {
  FRunFolder = RunFolder;
  FReportFileName.clear();
  FReportFailure.clear();
  const TReplaceOptions& options = FReplaceOptions;
  FCollectReport = ReportWanted();
  // Its sections wait beside the file it goes to; one for standard output stays in memory.
  // The units the walk passed over first, as it warned of them, then those the project names
  // but the run did not find.
  std::vector<TSkippedFile> skipped;
  for (const TSkippedEntry& entry : FWalkSkipped) skipped.push_back({entry.Path, entry.Why});
  skipped.insert(skipped.end(), FSkippedUnits.begin(), FSkippedUnits.end());
  FReport.Start(RunFolder, options.DryRun, SameText(ExtractFileExt(options.ReportFileName), ".json"),
                std::move(skipped),
                FCollectReport && options.ReportFileName != "-" ? ReportFileOfRun() : std::string());
  FReport.UseAliases(&FAliases);
}

std::string TComponentReplacer::ReportFileOfRun() const {
  const TReplaceOptions& options = FReplaceOptions;
  return options.ReportFileName.empty() ? CombinePath(FRunFolder, res::sReportFileName) : options.ReportFileName;
}

void TComponentReplacer::RenderReport(TFileConversion& Job) const {
  if (!FCollectReport) return;
  Job.Report.FileName = Job.FileName;
  Job.Report.Changes = Job.Changes;
  Job.RenderedReport = FReport.Render(Job.Report, Job.Stage);
  Job.Report = {};
}

void TComponentReplacer::CommitReport(TFileConversion& Job) {
  if (!Job.Diff.empty() && OnDiff) OnDiff(std::move(Job.Diff));
  Job.Diff = std::string();
  if (!FCollectReport) return;
  FReport.Add(std::move(Job.RenderedReport));
  Job.RenderedReport = {};
}

void TComponentReplacer::FinishReport(const std::unordered_set<std::string>& Listed) {
  if (!FCollectReport) return;
  if (FReplaceOptions.Dest == sdDirectory)
    for (const std::string& form : FWalkForms)
      if (!Listed.contains(form)) FReport.AddFormNotReached(form);
  // A report for a file is finished on the thread that writes it (StartReportFile).
  if (FReplaceOptions.ReportFileName == "-") FReport.Finish();
}

void TComponentReplacer::StartReportFile() {
  if (!FCollectReport || FReplaceOptions.ReportFileName == "-") return;
  FReport.StartFile(ReportFileOfRun());
}

void TComponentReplacer::CommitReportFile() {
  if (!FCollectReport || FReplaceOptions.ReportFileName == "-") return;
  const std::string fileName = ReportFileOfRun();
  // Not flushed on its own: a report that a crash loses is written again by the next run.
  if (FReport.CommitFile())
    FReportFileName = fileName;
  else
    FReportFailure = EFileError::FromErrno(res::sCannotWriteReport, fileName).what();
  FReport.Close();
}

}  // namespace vex
