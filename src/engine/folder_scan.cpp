/*
 * Picks the units and forms of a folder by file name alone: the name tests here are handed to one
 * shared walk, ListFolderFiles, which fills the caller's lists.
 */
#include "engine/folder_scan.h"

#include "engine/expert_res.h"
#include "support/file_utils.h"
#include "support/path_utils.h"
#include "support/string_utils.h"

namespace vex {

bool IsUnitFile(std::string_view FileName) {
  // The extension is compared with its dot and in upper case, so "Main.pas" gives ".PAS" and
  // passes.
  const std::string ext = UpperCase(ExtractFileExt(FileName));
  return ext == ".PAS" || ext == ".DPR";
}

bool IsFormFile(std::string_view FileName) {
  const std::string ext = UpperCase(ExtractFileExt(FileName));
  return ext == ".DFM" || ext == ".NFM";
}

namespace {

// What a killed run left in its staging folder is no part of the project.
bool IsStagingFolder(std::string_view Name) { return IsHiddenStagingFolderName(res::sTempFolderPrefix, Name); }

}  // namespace

void ScanFolder(const std::string& Folder, const TWalkOptions& Options, std::vector<std::string>& Files,
                std::vector<std::string>& Warnings, std::vector<TSkippedEntry>* Skipped,
                std::vector<std::string>* Forms) {
  if (!Forms) return ListFolderFiles(Folder, Options, IsUnitFile, IsStagingFolder, Files, Warnings, Skipped);
  // Forms are gathered as a side listing of the unit walk, which spares a second pass over the
  // folder through ScanFolderForms.
  const TSideListing forms{IsFormFile, *Forms};
  ListFolderFiles(Folder, Options, IsUnitFile, IsStagingFolder, Files, Warnings, Skipped, &forms);
}

void ScanFolderForms(const std::string& Folder, const TWalkOptions& Options, std::vector<std::string>& Files,
                     std::vector<std::string>& Warnings) {
  // Here the forms are the main listing, so they land in Files; skipped entries are reported
  // through Warnings alone.
  ListFolderFiles(Folder, Options, IsFormFile, IsStagingFolder, Files, Warnings);
}

}  // namespace vex
