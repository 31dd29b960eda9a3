/*
 * Collects the units and forms of a folder or of the open project, and has ScanKindUse count what
 * each source kind uses in them. Both ways of collecting end in the same helper, so their results
 * have the same shape. The list functions then turn such a result into comma-separated kind names,
 * without reading files again.
 */
#include "cli/tree_scan.h"

#include "engine/folder_scan.h"
#include "expert/ide_utils.h"
#include "support/file_utils.h"
#include "support/path_utils.h"
#include "vexabase/kinds_table.h"
#include "vexabase/vex_replacer.h"

namespace vex {

namespace {

// The replacers are passed in kind order, which lets callers match entry k of the result with
// kKinds[k].
TTreeUse Scan(const std::vector<std::string>& Units, const std::vector<std::string>& Forms, int CodePage) {
  std::vector<const TComponentReplacer*> kinds;
  for (int k = 0; k < kKindCount; ++k) kinds.push_back(&VexReplacer(k));
  return {ScanKindUse(Units, Forms, kinds, CodePage), Units.size(), Forms.size()};
}

}  // namespace

TTreeUse ScanFolderKinds(const std::string& Folder, const TWalkOptions& Options, int CodePage,
                         std::vector<std::string>& Warnings) {
  std::vector<std::string> units, forms;
  ScanFolder(Folder, Options, units, Warnings);
  ScanFolderForms(Folder, Options, forms, Warnings);
  return Scan(units, forms, CodePage);
}

TTreeUse ScanProjectKinds(int CodePage) {
  std::vector<std::string> units, forms;
  for (int i = 0; i < TIDEUtils::GetUnitCount(); ++i) {
    const std::string unit = TIDEUtils::GetUnitName(i);
    // Entries without a name, of another file type or not on disk are left out, so UnitCount
    // covers only units that exist.
    if (unit.empty() || !IsUnitFile(unit) || !FileExists(unit)) continue;
    units.push_back(unit);
    // Both extensions are tried: a unit with both files adds two forms, one with neither adds
    // none.
    for (std::string_view ext : {".dfm", ".nfm"})
      if (const std::string form = ResolvePathCase(ChangeFileExt(unit, ext)); FileExists(form)) forms.push_back(form);
  }
  return Scan(units, forms, CodePage);
}

namespace {

// Puts the comma before each name except the first, so no match gives an empty string and a single
// match has no comma.
template <class Pred>
std::string KindsWhere(const TTreeUse& Use, Pred pred) {
  std::string list;
  for (std::size_t k = 0; k < Use.Kinds.size(); ++k)
    if (pred(Use.Kinds[k])) (list += list.empty() ? "" : ",") += kKinds[k].Name;
  return list;
}

}  // namespace

std::string SuggestedKinds(const TTreeUse& Use) {
  return KindsWhere(Use, [](const TKindUse& kind) { return kind.Any(); });
}

std::string ConvertedKinds(const TTreeUse& Use) {
  return KindsWhere(Use, [](const TKindUse& kind) { return kind.ConvertedUnits > 0; });
}

}  // namespace vex
