// The IDE as this program plays it for the plug-in: a services object that opens a Delphi
// project from its .dpr or .dproj, lists its modules in project order, saves, closes,
// reopens and reloads, keeps a main menu for the plug-in's items, and records every call
// that acts on the project so that tests can check what the plug-in asked for.
//
// What "open" means here: the project group, the project, and every .pas unit of the project
// as an open module with its source editor (and its form designer when the project names a
// form for it).  The host keeps no edits of its own, so a save has nothing to write and
// succeeds, unless SetSaveResult says otherwise (as when a user cancels the IDE's save).
//
// Recorded calls, one string each: "OpenProject <name>", "OpenFile <name>",
// "ReloadFile <name>", "Save <file>", "Close <file>", "Show <file>" (an editor brought to the
// front; a unit's source editor names the .pas file, a form designer the form file).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/ide_services.h"

namespace vex {

class IDialogServices;

// The identifier under which the services object offers the host's dialog services.
inline constexpr TGUID IID_IDialogServices = "{3C8E5A21-7F4B-4D96-A0E2-51B7C9D4E8F6}";

// The dialog services the IDE offers, or nullptr when it offers none.
IDialogServices* DialogServicesOf(IBorlandIDEServices* services);

// Component names of the standard top-level menus of the host's main menu, in order; the
// last one is the Help menu.
inline constexpr std::string_view kHostTopMenus[][2] = {
    {"FileMenu", "&File"},       {"EditMenu", "&Edit"},   {"SearchMenu", "&Search"},
    {"ViewsMenu", "&View"},      {"ProjectMenu", "&Project"}, {"RunMenu", "&Run"},
    {"ComponentMenu", "&Component"}, {"ToolsMenu", "&Tools"}, {"WindowMenu", "&Window"},
    {"HelpMenu", "&Help"},
};

class THostIDEServices final : public IBorlandIDEServices,
                               public IOTAModuleServices,
                               public IOTAActionServices,
                               public INTAServices {
 public:
  THostIDEServices();
  ~THostIDEServices() override;
  THostIDEServices(const THostIDEServices&) = delete;
  THostIDEServices& operator=(const THostIDEServices&) = delete;

  // Opens the project in a new project group, closing what was open.  Throws EFileError
  // naming the file when it cannot be read (nothing is recorded).
  void LoadProject(std::string_view fileName);
  // The dialogs offered under IID_IDialogServices (not owned; may be null).  OpenProject
  // reports a project it cannot read through them.
  void SetDialogServices(IDialogServices* dialogs);
  // What saves report from now on.
  void SetSaveResult(bool result);
  // The calls recorded so far, in order.
  const std::vector<std::string>& Calls() const;
  // Told of every call as it is recorded (after the call's effect, so the open modules are
  // already as the call left them); an empty function stops it.
  void SetCallObserver(std::function<void(const std::string& call)> observer);
  void ClearCalls();

  void* QueryInterface(TGUID iid) override;

  // IOTAModuleServices
  int GetModuleCount() override;
  std::shared_ptr<IOTAModule> GetModule(int index) override;
  // IOTAActionServices
  bool OpenProject(std::string_view projName, bool newProjGroup) override;
  bool OpenFile(std::string_view fileName) override;
  bool ReloadFile(std::string_view fileName) override;
  // INTAServices
  TMenuItem& MainMenu() override;
  TMenuItem& AddActionMenu(std::string_view targetName, std::unique_ptr<TMenuItem> item,
                           bool insertAfter, bool insertAsChild) override;

  struct TState;

 private:
  std::shared_ptr<TState> FState;
  TMenuItem FMainMenu;
};

}  // namespace vex
