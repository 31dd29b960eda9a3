// Project mode of `vexmigrate convert`: the project is opened in the host's IDE services, the
// way the plug-in sees a project in the IDE, and the replace run lists its units from there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "expert/ide_utils.h"
#include "host/host_ide.h"

namespace vex {

class IDialogServices;

// What a convert does about the units a project names that are not there, when asked to.
inline constexpr std::string_view kSkipMissingAdvice =
    "--skip-missing converts the units that exist and lists the others in the report.";

class TCliProject {
 public:
  // Opens the project (.dpr or .dproj) and makes the host's services the IDE's for the
  // object's lifetime.  Throws EFileError naming the file when it cannot be read.
  explicit TCliProject(const std::string& projectFile);
  ~TCliProject();
  TCliProject(const TCliProject&) = delete;
  TCliProject& operator=(const TCliProject&) = delete;

  std::string ProjectName() const { return TIDEUtils::GetProjectName(); }
  // The run's module list: the units named (file names such as Unit1.pas, any letter case;
  // each must be a .pas unit of the project, else CLI::ValidationError for --units), or every
  // .pas unit of the project when none is named.
  std::string ModuleList(const std::vector<std::string>& units) const;
  // The units of a module list (as ModuleList gives it) that the project names and the disk
  // does not hold, as the project names them (full paths), in project order.
  std::vector<std::string> MissingUnits(const std::string& moduleList) const;
  IProjectModules& Modules() { return FModules; }

 private:
  THostIDEServices FServices;
  TIDEProjectModules FModules;
};

}  // namespace vex
