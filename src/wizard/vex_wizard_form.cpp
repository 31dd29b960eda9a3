/*
 * Adds a source kind list and two file boxes to the base wizard. The list and the two mode buttons
 * are kept in step: Restore clears the list, Replace brings the last kind back, and picking a kind
 * selects Replace. GetWizardMode turns that state into the mode, and IsAnyDAC builds on it to
 * decide whether the file boxes are shown, summarised, passed on and added to the history. The
 * overrides for loading, saving, showing, summary and finish run the base step first.
 */
#include "wizard/vex_wizard_form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

#include "engine/replace_options.h"
#include "host/settings_store.h"
#include "support/string_utils.h"
#include "wizard/qt_text.h"
#include "wizard/summary_box.h"
#include "wizard/wizard_texts.h"

namespace vex {

namespace {

// Must match its entry in SourceKindNames letter for letter: IsAnyDAC compares with ==, and a
// difference would keep the file rows hidden.
constexpr std::string_view kAnyDACKind = "AnyDAC";

// The index of a kind name in any letter case, or -1.
int KindIndex(std::string_view name) {
  for (std::size_t i = 0; i < SourceKindNames.size(); ++i)
    if (SameText(name, SourceKindNames[i])) return static_cast<int>(i);
  // An empty or unknown name ends here; LoadState raises the -1 to 0.
  return -1;
}

// Kind 2 puts "ADO" into the caption; a negative kind, the state under Restore, puts in nothing.
QString KindCaption(int kind) {
  return Q(wiztext::ReplaceKindCaption)
      .arg(kind >= 0 ? QString::fromLatin1(SourceKindNames[static_cast<std::size_t>(kind)]) : QString());
}

// Puts the shared open-file dialog's filter back whatever happens while it is borrowed.
class TFilterGuard {
 public:
  // std::exchange installs the new filter and yields the old one for FSaved in one step. The
  // dialog is held by reference, so it must outlive the guard.
  TFilterGuard(TOpenFileRequest& dialog, std::string filter)
      : FDialog(dialog), FSaved(std::exchange(dialog.Filter, std::move(filter))) {}
  ~TFilterGuard() { FDialog.Filter = std::move(FSaved); }
  TFilterGuard(const TFilterGuard&) = delete;
  TFilterGuard& operator=(const TFilterGuard&) = delete;

 private:
  TOpenFileRequest& FDialog;
  std::string FSaved;
};

}  // namespace

TVexWizardForm::TVexWizardForm(IDialogServices& dialogs, IProjectModules& project, QWidget* parent)
    : TWizardForm(dialogs, project, parent) {
  setObjectName(QStringLiteral("VexWizardForm"));
  setWindowTitle(QStringLiteral("Vexabase Migration Wizard"));
  rbModeReplace->setText(QStringLiteral("&Replace components"));

  cbReplaceComponents = new QComboBox(Step1Sheet);
  cbReplaceComponents->setObjectName(QStringLiteral("cbReplaceComponents"));
  // Items follow the order of SourceKindNames, so a list index can serve as a kind index.
  for (const char* name : SourceKindNames) cbReplaceComponents->addItem(QString::fromLatin1(name));
  // Position 1 lies between the radio button and the stretch that the base put into this row.
  ModeReplaceRow->insertWidget(1, cbReplaceComponents);
  // The list keeps its place whatever kind the caption beside it names.
  rbModeReplace->ensurePolished();
  int captionWidth = 0;
  // Starts at -1, the caption without a kind, and ends at 9, so 11 captions are measured.
  // ensurePolished has to come before, so that sizeHint works with the final style and font.
  for (int kind = -1; kind < static_cast<int>(SourceKindNames.size()); ++kind) {
    rbModeReplace->setText(KindCaption(kind));
    captionWidth = std::max(captionWidth, rbModeReplace->sizeHint().width());
  }
  rbModeReplace->setFixedWidth(captionWidth);
  rbModeReplace->setText(QStringLiteral("&Replace components"));
  // activated reports the user's choice only, so the setCurrentIndex calls in this form do not run
  // KindPicked.
  connect(cbReplaceComponents, &QComboBox::activated, this, &TVexWizardForm::KindPicked);

  // Label, box and button are reference parameters, so the lambda stores the new widgets in the
  // form's own fields. Both buttons share one slot, which tells them apart by the object names set
  // here.
  auto fileRow = [this](const char* labelName, const QString& caption, const char* boxName,
                        const char* buttonName, QLabel*& label, QComboBox*& box,
                        QPushButton*& button) {
    label = new QLabel(caption, Step2ReplaceSheet);
    label->setObjectName(QString::fromLatin1(labelName));
    box = NewHistoryBox(boxName, Step2ReplaceSheet);
    button = new QPushButton(QStringLiteral("Browse..."), Step2ReplaceSheet);
    button->setObjectName(QString::fromLatin1(buttonName));
    connect(button, &QPushButton::clicked, this, &TVexWizardForm::btConnectionDefFileNameClick);
    AddBrowseRow(DestinationExtras, label, box, button);
  };
  fileRow("lbConnectionDefFileName", QStringLiteral("Connection Definition File Name: "),
          "cbConnectionDefFileName", "btConnectionDefFileName", lbConnectionDefFileName,
          cbConnectionDefFileName, btConnectionDefFileName);
  fileRow("lbDriverConfigFileName", QStringLiteral("Driver Configuration File Name"),
          "cbDriverConfigFileName", "btDriverConfigFileName", lbDriverConfigFileName,
          cbDriverConfigFileName, btDriverConfigFileName);

  // The restore button has its own click handler here.
  disconnect(rbModeRestore, &QRadioButton::toggled, this, nullptr);
  // Has to follow the disconnect, which names no slot and so drops whatever connects this signal
  // to the form, this lambda included.
  connect(rbModeRestore, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) rbModeRestoreClick();
  });
  connect(PageControl, &QStackedWidget::currentChanged, this, [this] {
    if (PageControl->currentWidget() == Step2ReplaceSheet) Step2ReplaceSheetShow();
  });
}

int TVexWizardForm::GetWizardMode() {
  // A dialog whose pages followed the restore flow reports a restore, whatever the list says.
  if (rbModeRestore->isChecked()) return RestoreWizardMode;
  const int kind = cbReplaceComponents->currentIndex();
  if (kind >= 0) return kind;
  // Replace is checked but no kind is selected: the form switches itself to Restore, and the
  // toggled signal runs rbModeRestoreClick. This getter can therefore change the dialog.
  rbModeRestore->setChecked(true);
  return RestoreWizardMode;
}

bool TVexWizardForm::IsAnyDAC() {
  const int mode = GetWizardMode();
  // The mode may be RestoreWizardMode instead of a kind, so its range is tested before it indexes
  // the array.
  return mode >= 0 && mode < static_cast<int>(SourceKindNames.size()) &&
         SourceKindNames[static_cast<std::size_t>(mode)] == kAnyDACKind;
}

QString TVexWizardForm::GetConnectionDefFileName() {
  // Text typed for AnyDAC stays in the box when another kind is chosen, but is then reported as
  // empty.
  return IsAnyDAC() ? cbConnectionDefFileName->currentText() : QString();
}

QString TVexWizardForm::GetDriverConfFileName() {
  return IsAnyDAC() ? cbDriverConfigFileName->currentText() : QString();
}

void TVexWizardForm::SetLabel2Caption(const QString&, const QString&) {
  Label2->setText(Q(wiztext::VexLabel2Text));
}

void TVexWizardForm::cbReplaceComponentsChange() {
  rbModeReplace->setText(KindCaption(cbReplaceComponents->currentIndex()));
}

void TVexWizardForm::KindPicked() {
  // Needed even when Replace is already checked, since no toggled signal follows then.
  cbReplaceComponentsChange();
  // Choosing a kind is choosing to replace: the pages then follow the replace flow.
  if (cbReplaceComponents->currentIndex() >= 0) rbModeReplace->setChecked(true);
}

void TVexWizardForm::rbModeReplaceClick() {
  // A kind the user has just picked is kept; only a list emptied by Restore gets FLastKind.
  if (rbModeReplace->isChecked() && cbReplaceComponents->currentIndex() < 0) {
    cbReplaceComponents->setCurrentIndex(FLastKind);
    cbReplaceComponentsChange();
  }
  UpdateCaption();
}

void TVexWizardForm::rbModeRestoreClick() {
  if (rbModeRestore->isChecked()) {
    // FLastKind is left alone, so a later return to Replace selects that kind, not one picked in
    // between.
    cbReplaceComponents->setCurrentIndex(-1);
    cbReplaceComponentsChange();
  }
  UpdateCaption();
}

void TVexWizardForm::btConnectionDefFileNameClick() {
  // sender() is null when the slot is called directly and not by a signal.
  auto* button = qobject_cast<QPushButton*>(sender());
  if (!button) return;
  std::optional<std::string> file;
  {
    // The inner block ends the loan as soon as the dialog has answered, so btRestoreBrowse finds
    // the undo file filter again.
    TFilterGuard borrowed(OpenDialog, wiztext::IniFilesFilter);
    file = FDialogs.OpenFile(OpenDialog);
  }
  if (!file) return;
  QComboBox* box = button->objectName() == QLatin1String("btConnectionDefFileName")
                       ? cbConnectionDefFileName
                       : cbDriverConfigFileName;
  box->setEditText(Q(*file));
}

void TVexWizardForm::Step2ReplaceSheetShow() {
  const bool visible = IsAnyDAC();
  for (QWidget* w : std::initializer_list<QWidget*>{
           lbConnectionDefFileName, cbConnectionDefFileName, btConnectionDefFileName,
           lbDriverConfigFileName, cbDriverConfigFileName, btDriverConfigFileName})
    w->setVisible(visible);
}

void TVexWizardForm::FormShow() {
  TWizardForm::FormShow();
  // The edit texts come from the options; LoadState fills the drop-down lists only.
  cbConnectionDefFileName->setEditText(Q(ReplaceOptions()->ConnectionDefFileName));
  cbDriverConfigFileName->setEditText(Q(ReplaceOptions()->DriverConfFileName));
  // The two mode buttons are exclusive: Restore already shows the opposite of Replace.
  cbReplaceComponents->setCurrentIndex(rbModeReplace->isChecked() ? FLastKind : -1);
  cbReplaceComponentsChange();
}

void TVexWizardForm::BuildReplaceSummary() {
  TWizardForm::BuildReplaceSummary();
  if (!IsAnyDAC()) return;
  // Continues the text the base has just stored, so the file lines come after the unit list.
  QString text = lSummary->text();
  if (!cbConnectionDefFileName->currentText().isEmpty())
    text += Q(wiztext::SummaryConnectionDefs) + cbConnectionDefFileName->currentText() +
            Q(wiztext::SummaryFileEnd);
  if (!cbDriverConfigFileName->currentText().isEmpty())
    text += Q(wiztext::SummaryDriverConf) + cbDriverConfigFileName->currentText() +
            Q(wiztext::SummaryFileEnd);
  lSummary->setText(text);
}

QString TVexWizardForm::SourceKindSummary() {
  const int kind = cbReplaceComponents->currentIndex();
  if (kind < 0) return {};
  return Q(wiztext::SummarySourceKind).arg(QString::fromLatin1(SourceKindNames[static_cast<std::size_t>(kind)]));
}

void TVexWizardForm::actFinishExecute() {
  // Comes first because it copies both file names into the options through the virtual getters.
  TWizardForm::actFinishExecute();
  // The file boxes keep a history of the files used, like the folder boxes.
  if (IsAnyDAC()) {
    AddToHistory(cbConnectionDefFileName);
    AddToHistory(cbDriverConfigFileName);
  }
}

void TVexWizardForm::LoadState(TSettingsStore& iniFile, std::string_view section) {
  TWizardForm::LoadState(iniFile, section);
  SetHistoryText(cbConnectionDefFileName, Q(iniFile.ReadString(section, "ConnectionDefFileName", "")));
  SetHistoryText(cbDriverConfigFileName, Q(iniFile.ReadString(section, "DriverConfFileName", "")));
  // A missing or unknown name gives -1, which max turns into 0, so FLastKind can index
  // SourceKindNames. The list takes it over in FormShow.
  FLastKind = std::max(0, KindIndex(iniFile.ReadString(section, "LastKind", "")));
}

void TVexWizardForm::SaveState(TSettingsStore& iniFile, std::string_view section) {
  TWizardForm::SaveState(iniFile, section);
  iniFile.WriteString(section, "ConnectionDefFileName", S(HistoryText(cbConnectionDefFileName)));
  iniFile.WriteString(section, "DriverConfFileName", S(HistoryText(cbDriverConfigFileName)));
  // A restore has index -1 and skips this, so the name written below remains that of the last
  // replace.
  if (rbModeReplace->isChecked() && cbReplaceComponents->currentIndex() >= 0)
    FLastKind = cbReplaceComponents->currentIndex();
  iniFile.WriteString(section, "LastKind", SourceKindNames[static_cast<std::size_t>(FLastKind)]);
}

}  // namespace vex
