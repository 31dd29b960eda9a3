// The source kinds a folder or a project uses, for `vexmigrate scan` and for the hint of a
// convert whose kinds matched nothing.
#pragma once

#include "engine/kind_scan.h"
#include "support/folder_walk.h"

#include <string>
#include <vector>

namespace vex {

struct TTreeUse {
  std::vector<TKindUse> Kinds;  // by kind index
  std::size_t UnitCount = 0, FormCount = 0;
};

// Folder mode: the .pas and .dpr files and the forms of the folder, walked as a run walks it
// (ScanFolder), with one line "path: why" per entry skipped appended to Warnings.
TTreeUse ScanFolderKinds(const std::string& Folder, const TWalkOptions& Options, int CodePage,
                         std::vector<std::string>& Warnings);
// Project mode: the project's units and the forms beside them.  The project must be open
// (TCliProject).
TTreeUse ScanProjectKinds(int CodePage);
// The kinds used, comma-separated in kind order, as --from takes them ("BDE,IBX"); empty
// when the tree uses none.
std::string SuggestedKinds(const TTreeUse& Use);
// The kinds the tree holds units converted from, the same way.
std::string ConvertedKinds(const TTreeUse& Use);

}  // namespace vex
