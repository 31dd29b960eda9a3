// What the migration expert needs of the wizard dialog it shows from its menu command.  The
// Qt dialog (TVexWizardForm) is wrapped in this interface by the plug-in; tests use a
// scripted form.  A form lives for one menu command only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "wizard/wizard_mode.h"  // RestoreWizardMode, free of Qt

namespace vex {

class TReplaceOptions;
class TSettingsStore;

class IWizardForm {
 public:
  virtual ~IWizardForm() = default;
  virtual void SetProductName(std::string_view productName) = 0;
  // The shared options object; not owned by the form.
  virtual void SetReplaceOptions(TReplaceOptions* options) = 0;
  virtual void SetLabel2Caption(std::string_view sourceName, std::string_view productName) = 0;
  // The caption of rbModeReplace.
  virtual void SetModeReplaceCaption(std::string_view caption) = 0;
  virtual void LoadState(TSettingsStore& iniFile, std::string_view section) = 0;
  virtual void SaveState(TSettingsStore& iniFile, std::string_view section) = 0;
  // Shows the dialog modally; true when it closed with OK (Finish).
  virtual bool ShowModal() = 0;
  virtual int GetWizardMode() = 0;
  // The text of edUndoFile.
  virtual std::string UndoFileText() const = 0;
};

// Creates a new wizard form for one menu command (the expert's form class).
using TWizardFormFactory = std::function<std::unique_ptr<IWizardForm>()>;

}  // namespace vex
