// Unified diffs of two versions of a file, as `diff -u` and git write them, so that
// `git apply` takes them.  Lines are compared byte for byte, line ends included; a last line
// without a line end is marked "\ No newline at end of file".
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vex {

// A part of the old text, [OldFrom, OldTo), and the part of the new text that stands in its
// place, [NewFrom, NewTo).  A change is described by its edits in text order, which do not
// overlap; between them the texts are the same.
struct TTextEdit {
  std::size_t OldFrom = 0, OldTo = 0, NewFrom = 0, NewTo = 0;
};

// The hunks of the change from Old to New ("@@ -a,b +c,d @@" and the lines), with Context
// unchanged lines around each change; empty when the texts are equal.  Only the lines that
// the edits touch are compared: the cost follows the size of the change, not of the texts.
std::string UnifiedDiffHunks(std::string_view Old, std::string_view New, std::span<const TTextEdit> Edits,
                             int Context = 3);
// The same for texts that may differ anywhere.
std::string UnifiedDiffHunks(std::string_view Old, std::string_view New, int Context = 3);

// A whole file's part of a patch: the git header with a/Path and b/Path, then the hunks; empty
// without hunks.
std::string FilePatch(std::string_view Path, std::string_view Hunks);
// The same with the hunks of the change the edits make, as UnifiedDiffHunks makes them.
std::string FilePatch(std::string_view Path, std::string_view Old, std::string_view New,
                      std::span<const TTextEdit> Edits);

}  // namespace vex
