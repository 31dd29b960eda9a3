// What the wizard asks the IDE about the open project: the project's file and the files of
// its modules.  The expert answers from the IDE services; tests answer from a list.  Free of
// Qt, like the wizard mode.
#pragma once

#include <string>

namespace vex {

class IWizardProject {
 public:
  virtual ~IWizardProject() = default;
  // Full path of the open project's file; empty when no project is open.
  virtual std::string GetProjectName() = 0;
  // The number of the project's modules and the full path of module `index` (0-based).
  virtual int GetUnitCount() = 0;
  virtual std::string GetUnitName(int index) = 0;
};

}  // namespace vex
