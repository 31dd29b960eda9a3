// The one way in which the product reaches the IDE that hosts it: static operations that look
// the IDE's objects up afresh on every call, so they always work on the project that is
// active at that moment.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/replacer.h"
#include "host/ide_services.h"

namespace vex {

// The services object the IDE handed to the plug-in; set by the entry point.
extern IBorlandIDEServices* BorlandIDEServices;

// A product's top-level menu in the IDE, as a product's design-time package describes it.
struct TStrellProductMenu {
  std::string_view ItemName;    // component name of the top-level menu item
  std::string_view Caption;
  std::string_view AltCaption;  // used instead when another top-level menu shows Caption; may be empty
};

// The click handler of a menu item (the sender is never needed).
using TStrellMenuClickEvent = std::function<void()>;

// A caption without its accelerator ampersands; a doubled "&&" stands for one "&" and stays.
std::string RemoveAmpersands(std::string_view caption);

class TIDEUtils {
 public:
  TIDEUtils() = delete;

  // Checked conversions of BorlandIDEServices: EIntfCastError when it does not support them.
  static IOTAModuleServices& GetModuleServices();
  static IOTAActionServices& GetActionServices();
  // The first open module that is a project group; nullptr without services or group.
  static std::shared_ptr<IOTAProjectGroup> GetProjectGroup();
  static std::shared_ptr<IOTAProject> GetActiveProject();
  // Full path of the active project's file; empty with no project.
  static std::string GetProjectName();
  // Saves the active project (forced, same name); false with no project.
  static bool SaveProject();
  // Closes the project group; true when there is none.
  static bool CloseProject();
  // Opens the project in a new project group.
  static bool OpenProject(std::string_view ProjName);
  static bool OpenFile(std::string_view FileName);
  static bool ReloadFile(std::string_view FileName);
  // The active project's modules: their number (0 with no project) and the full path of
  // module `Ind` (empty with no project).
  static int GetUnitCount();
  static std::string GetUnitName(int Ind);
  // Adds a menu item under the product's top-level menu, creating that menu before the last
  // top-level menu (normally Help) when it is missing.
  static void AddWizard(const TStrellProductMenu& MainMenu, std::string_view Caption,
                        std::string_view Name, TStrellMenuClickEvent ClickEvent);
};

// The active project as the replace run sees it in project mode, looked up afresh on every call.
class TIDEProjectModules final : public IProjectModules {
 public:
  std::string GetProjectName() override { return TIDEUtils::GetProjectName(); }
  int GetUnitCount() override { return TIDEUtils::GetUnitCount(); }
  std::string GetUnitName(int Index) override { return TIDEUtils::GetUnitName(Index); }
};

}  // namespace vex
