// The migration expert: the IDE wizard object behind the menu item "&Migration Wizard".  Its
// menu command shows the wizard dialog and runs a replace or a restore, taking care of the open
// project before and after (confirmation, saving, hiding forms, closing, reopening,
// reloading) and keeping the settings between commands.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expert/ide_utils.h"
#include "expert/wizard_form.h"
#include "host/dialog_services.h"
#include "host/ide_services.h"

namespace vex {

class TComponentReplacer;

// How a replace or restore command ended (the user saw the matching message, if any).
enum class TCommandOutcome {
  Refused,    // the confirmation was declined; nothing happened
  NotSaved,   // the project could not be saved; nothing was converted
  Failed,     // the run returned false ("Replace failed." / "Failed to restore files.")
  Done,       // the run succeeded
};

// Asks before a run whether it may go ahead (ShowSaveWarning's contract).
using TSaveWarningFunc = std::function<bool(std::string_view caption, bool isProject, bool isRestore)>;

class TCompReplaceExpert final : public IOTAWizard, public std::enable_shared_from_this<TCompReplaceExpert> {
 public:
  // Creates the expert with its default replacer and puts its item into the product's menu
  // (TIDEUtils::AddWizard, so BorlandIDEServices must be set).  The menu item refers to the
  // expert weakly: once the IDE has released the expert, a click does nothing.
  static std::shared_ptr<TCompReplaceExpert> Create(TWizardFormFactory WizardFormClass, std::string ProductName,
                                                    const TStrellProductMenu& WizardMenu,
                                                    TComponentReplacer& ComponentReplacer, IDialogServices& Dialogs);
  ~TCompReplaceExpert() override;

  void RegisterReplacer(TComponentReplacer& ComponentReplacer);
  // The replacer at an index (0 <= index < ReplacerCount, else std::out_of_range).
  TComponentReplacer& GetReplacer(int ReplacerIndex) const;
  TComponentReplacer& GetDefaultReplacer() const;
  int ReplacerCount() const { return static_cast<int>(FReplacers.size()); }

  // The confirmation asked before a project replace and before a restore; ShowSaveWarning
  // with the expert's dialogs unless replaced.
  void SetSaveWarning(TSaveWarningFunc SaveWarning) { FSaveWarning = std::move(SaveWarning); }

  // Settings: the options' six values, then the current wizard form's state, in the section
  // named by the options' caption of the current user's settings store.
  void LoadDesktop();
  void SaveDesktop();

  // The replace command with a replacer, and the restore command from an undo file.
  TCommandOutcome PerformReplace(TComponentReplacer& ComponentReplacer);
  TCommandOutcome PerformRestore(std::string_view UndoFile);
  // The menu item's command: the wizard dialog, then the command it chose, then the settings.
  void WizardMenuClick();
  // Brings the code editor to the front in place of the form designer of every form unit of
  // the active project.
  void HideProjectForms();
  // The menu item's component name.
  std::string MenuItemName() const;

  // IOTAWizard
  void* QueryInterface(TGUID iid) override;
  void AfterSave() override {}
  void BeforeSave() override {}
  void Destroyed() override {}
  void Modified() override {}
  std::string GetIDString() override;
  std::string GetName() override;
  TWizardState GetState() override { return 0; }
  void Execute() override {}  // the work starts from the menu item

 private:
  TCompReplaceExpert(TWizardFormFactory WizardFormClass, std::string ProductName, TComponentReplacer& ComponentReplacer,
                     IDialogServices& Dialogs);
  // Shows an outcome box titled with the options' caption (one OK button unless told); the
  // button pressed.
  TModalResult ShowMessage(std::string_view title, std::string_view text, bool isError, TMsgDlgButtons buttons = mbOK);

  std::string FProductName;
  TWizardFormFactory FWizardFormClass;
  std::vector<TComponentReplacer*> FReplacers;  // not owned
  IDialogServices* FDialogs;
  TSaveWarningFunc FSaveWarning;
  IWizardForm* FCurrentForm = nullptr;  // while the menu command runs
};

}  // namespace vex
