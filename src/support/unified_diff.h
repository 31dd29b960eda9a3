// Unified diffs of two versions of a file, as `diff -u` and git write them, so that
// `git apply` takes them.  Lines are compared byte for byte, line ends included; a last line
// without a line end is marked "\ No newline at end of file".
#pragma once

#include <string>
#include <string_view>

namespace vex {

// The hunks of the change from Old to New ("@@ -a,b +c,d @@" and the lines), with Context
// unchanged lines around each change; empty when the texts are equal.
std::string UnifiedDiffHunks(std::string_view Old, std::string_view New, int Context = 3);

// A whole file's part of a patch: the git header with a/Path and b/Path, then the hunks; empty
// when the texts are equal.
std::string UnifiedFileDiff(std::string_view Path, std::string_view Old, std::string_view New);

}  // namespace vex
