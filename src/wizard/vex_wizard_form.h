// The wizard dialog the expert shows: the base wizard plus the choice of the source kind on
// the first page (its index is the wizard mode) and, for AnyDAC, the connection definition
// and driver configuration files on the destination page.
#pragma once

#include <array>

#include "wizard/wizard_form.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vex {

// The source kinds in kind index order; index i names the replacer at index i.
inline constexpr std::array<const char*, 10> SourceKindNames = {
    "BDE", "IBX", "ADO", "Pelmora", "Quessa", "Rovandi", "Sarvik", "Tolvern", "Ulvara", "AnyDAC"};

class TVexWizardForm : public TWizardForm {
  Q_OBJECT

 public:
  TVexWizardForm(IDialogServices& dialogs, IProjectModules& project, QWidget* parent = nullptr);

  void BuildReplaceSummary() override;
  void actFinishExecute() override;
  void LoadState(TSettingsStore& iniFile, std::string_view section) override;
  void SaveState(TSettingsStore& iniFile, std::string_view section) override;
  int GetWizardMode() override;
  void SetLabel2Caption(const QString& sourceName, const QString& productName) override;
  QString GetConnectionDefFileName() override;
  QString GetDriverConfFileName() override;

  QComboBox* cbReplaceComponents;
  QLabel* lbConnectionDefFileName;
  QComboBox* cbConnectionDefFileName;
  QPushButton* btConnectionDefFileName;
  QLabel* lbDriverConfigFileName;
  QComboBox* cbDriverConfigFileName;
  QPushButton* btDriverConfigFileName;

 public slots:
  void cbReplaceComponentsChange();
  void rbModeReplaceClick() override;
  void rbModeRestoreClick();
  void btConnectionDefFileNameClick();
  void Step2ReplaceSheetShow();

 protected:
  void FormShow() override;
  QString SourceKindSummary() override;

 private:
  // Whether the wizard mode names the AnyDAC kind (a restore never does).
  bool IsAnyDAC();
  // The user picked a kind from the list.
  void KindPicked();

  // The kind of the last replace run (BDE on first use); a restore keeps it.
  int FLastKind = 0;
};

}  // namespace vex
