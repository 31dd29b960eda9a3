// Reading a Delphi project: the project file (.dpr) or the MSBuild project beside it (.dproj),
// as the IDE reads it to list the project's modules.  A project file is outside input: sizes
// are bounded, and every error names the file and, where there is one, the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vex {

// One module of a project, in project order.
struct TProjectModule {
  std::string UnitName;  // as written ("Unit1", "Data.Main"); empty for a .dproj reference
  std::string FileName;  // full native path, spelled as found on disk when it exists
  std::string FormName;  // the form or data module it carries ("Form1"), empty for none
};

struct TProjectInfo {
  std::string FileName;  // full path of the project file that was read
  std::vector<TProjectModule> Modules;
};

// Larger project files are refused: no real project comes near this size.
inline constexpr size_t kMaxProjectFileSize = 16u << 20;

// Reads a .dpr (units from its uses clause, those with an `in '...'` part: `Unit1 in
// 'Unit1.pas' {Form1}`) or a .dproj (its DCCReference items with their Form child), chosen
// by the extension in any letter case.  Paths may use '\' or '/' and are taken relative to
// the project's folder.  Throws EFileError naming the file when it cannot be read, is not a
// project of either kind, is too large or is malformed.
TProjectInfo ReadProjectFile(std::string_view fileName);

}  // namespace vex
