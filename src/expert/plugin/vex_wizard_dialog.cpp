/*
 * Adapts the Qt wizard form to the interface the expert works with, converting text between
 * std::string and Qt strings on the way. Constructing the adapter also hooks the progress
 * callbacks of the shared replacers, and destroying it puts the former callbacks back. Progress
 * therefore reaches the dialog for as long as the adapter exists, including after ShowModal has
 * returned and the chosen run is under way.
 */
#include "expert/plugin/vex_wizard_dialog.h"

#include <QLineEdit>
#include <QRadioButton>
#include <array>
#include <functional>

#include "engine/replace_options.h"
#include "expert/ide_utils.h"
#include "vexabase/vex_replacer.h"
#include "wizard/qt_text.h"
#include "wizard/run_progress.h"
#include "wizard/vex_wizard_form.h"

namespace vex {

namespace {

class TQtWizardForm final : public IWizardForm {
 public:
  explicit TQtWizardForm(IDialogServices& dialogs)
      : FForm(dialogs, FProject), FProgress(Q(VexReplaceOptions().Caption())) {
    // The handlers capture `this`, so they must not outlive the object; the previous ones are
    // kept, by kind, for the destructor.
    for (int kind = 0; kind < kKinds; ++kind)
      FPreviousProgress[kind] = std::exchange(
          VexReplacer(kind).OnProgress,
          [this](std::size_t index, std::size_t count, const std::string& fileName) {
            FProgress.Step(index, count, fileName);
          });
  }
  ~TQtWizardForm() override {
    // This runs before any member is destroyed, so no replacer is left with a handler that points
    // at a dead FProgress.
    for (int kind = 0; kind < kKinds; ++kind)
      VexReplacer(kind).OnProgress = std::move(FPreviousProgress[kind]);
  }

  void SetProductName(std::string_view productName) override {
    FForm.SetProductName(Q(productName));
  }
  void SetReplaceOptions(TReplaceOptions* options) override { FForm.SetReplaceOptions(options); }
  void SetLabel2Caption(std::string_view sourceName, std::string_view productName) override {
    FForm.SetLabel2Caption(Q(sourceName), Q(productName));
  }
  void SetModeReplaceCaption(std::string_view caption) override {
    FForm.rbModeReplace->setText(Q(caption));
  }
  void LoadState(TSettingsStore& iniFile, std::string_view section) override {
    FForm.LoadState(iniFile, section);
  }
  void SaveState(TSettingsStore& iniFile, std::string_view section) override {
    FForm.SaveState(iniFile, section);
  }
  bool ShowModal() override { return FForm.exec() == QDialog::Accepted; }
  int GetWizardMode() override { return FForm.GetWizardMode(); }
  std::string UndoFileText() const override { return FForm.edUndoFile->text().toStdString(); }

 private:
  // Kinds 0 to 9 are hooked; a replacer added beyond them would report no progress here.
  static constexpr int kKinds = 10;
  using TProgressHandler = decltype(TComponentReplacer::OnProgress);

  // Declared before FForm, which receives it in its constructor, so it is built first and
  // destroyed later.
  TIDEProjectModules FProject;
  TVexWizardForm FForm;
  TRunProgress FProgress;
  std::array<TProgressHandler, kKinds> FPreviousProgress;
};

}  // namespace

TWizardFormFactory VexWizardFormClass(IDialogServices& dialogs) {
  return [&dialogs]() -> std::unique_ptr<IWizardForm> {
    return std::make_unique<TQtWizardForm>(dialogs);
  };
}

}  // namespace vex
