// The wizard dialog that sets up one migration run: replace or restore, the location of the
// units (or the undo file), the units or the folder, the backup and log options and a summary.
// Finish copies the choices into the shared options; the expert then reads the wizard mode.
//
// TWizardForm is the base of the dialog that is shown (TVexWizardForm); it leaves the two
// AnyDAC file names to its descendant.  Member and slot names are those of the dialog's
// controls and handlers, so that a reader can follow the dialog control by control.
#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <string_view>

#include "host/dialog_services.h"
#include "wizard/wizard_mode.h"
#include "engine/replacer.h"

class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;

namespace vex {

class TReplaceOptions;
class TSettingsStore;
class TActionList;
class TProductPicture;
class TSummaryBox;

class TWizardForm : public QDialog {
  Q_OBJECT

 public:
  // `dialogs` answers the dialog's questions (message boxes, file and folder pickers) and
  // `project` tells which project is open and which units it has; both outlive the form.
  TWizardForm(IDialogServices& dialogs, IProjectModules& project, QWidget* parent = nullptr);
  ~TWizardForm() override;

  int CurStep() const;
  int StepCount() const;
  TReplaceOptions* ReplaceOptions() const { return FReplaceOptions; }
  void SetReplaceOptions(TReplaceOptions* options) { FReplaceOptions = options; }
  const QString& ProductName() const { return FProductName; }
  void SetProductName(const QString& name) { FProductName = name; }

  virtual void BuildRestoreSummary();
  virtual void BuildReplaceSummary();
  virtual void LoadState(TSettingsStore& iniFile, std::string_view section);
  virtual void SaveState(TSettingsStore& iniFile, std::string_view section);
  virtual int GetWizardMode();
  virtual void SetLabel2Caption(const QString& sourceName, const QString& productName);
  virtual QString GetConnectionDefFileName() = 0;
  virtual QString GetDriverConfFileName() = 0;

  void UpdateCaption();
  void NextStep();
  void PrevStep();
  void FillUnitList();
  bool CheckUnitsSelected();
  void SuggestBackupDir();
  QString GetBackupDir() const;
  // Puts the box's text at the top of its drop-down history (at most ten entries, newest
  // first) unless it is empty or already listed in any letter case.
  static void AddToHistory(QComboBox* box);
  // Runs the action update handlers now (they also run after every user event).
  void UpdateActions();

  // Controls, named as the dialog's layout names them.
  TProductPicture* imgPicture;
  QStackedWidget* PageControl;
  QWidget* Step1Sheet;
  QWidget* Step2RestoreSheet;
  QWidget* Step2ReplaceSheet;
  QWidget* Step3ProjSheet;
  QWidget* Step3DirSheet;
  QWidget* Step4Sheet;
  QWidget* FinalStepSheet;
  QLabel* Label2;
  QLabel* Label11;
  QRadioButton* rbModeReplace;
  QRadioButton* rbModeRestore;
  QLineEdit* edUndoFile;
  QPushButton* btRestoreBrowse;
  QLabel* Label5;
  QRadioButton* rbDestProject;
  QRadioButton* rbDestFolder;
  QLabel* Label7;
  QListWidget* lbModules;
  QPushButton* btSelect;
  QPushButton* btDeselect;
  QComboBox* cbDirectory;
  QPushButton* btBrowseFolder;
  QCheckBox* chSubDirs;
  QCheckBox* chMakeBackup;
  QLabel* lBackupFolder;
  QComboBox* cbBackupDir;
  QPushButton* btBrowseBackFolder;
  QCheckBox* chWriteLog;
  QLabel* lblLogNote;
  QCheckBox* chViewLog;
  QLabel* Label15;
  // The scroll box of the summary and its label in one.
  TSummaryBox* lSummary;
  QPushButton* btBack;
  QPushButton* btNext;
  QPushButton* btFinish;
  QPushButton* btCancel;
  QAction* actBack;
  QAction* actNext;
  QAction* actFinish;
  QAction* actMakeBackup;
  QAction* actWriteLog;
  // The open-file dialog, shared with the AnyDAC file fields of the descendant.
  TOpenFileRequest OpenDialog;

 public slots:
  virtual void rbModeReplaceClick();
  void btRestoreBrowseClick();
  void btSelectClick();
  void btDeselectClick();
  void btBrowseFolderClick();
  void btBrowseBackFolderClick();
  void cbBackupDirChange();
  void actBackExecute();
  void actBackUpdate();
  void actNextExecute();
  void actNextUpdate();
  virtual void actFinishExecute();
  void actFinishUpdate();
  void actMakeBackupExecute();
  void actMakeBackupUpdate();
  void actWriteLogExecute();
  void actWriteLogUpdate();

 protected:
  virtual void FormShow();
  virtual void FormClose();
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  // A line of the replace summary after the mode line; none here.
  virtual QString SourceKindSummary();

  // Where descendants add their controls: the row of rbModeReplace, and the space under the
  // destination radio buttons.
  QHBoxLayout* ModeReplaceRow;
  QVBoxLayout* DestinationExtras;
  // An editable path box whose drop-down list is a history (it changes only at Finish).
  static QComboBox* NewHistoryBox(const char* name, QWidget* parent);
  // Adds a label over a row of a box and its browse button; the label's accelerator focuses
  // the box.
  static void AddBrowseRow(QBoxLayout* into, QLabel* label, QWidget* box, QPushButton* button);

  IDialogServices& FDialogs;
  IProjectModules& FProject;
  TActionList* FActions;

 private:
  void BuildPages();
  void BuildButtons();
  void BindActions();
  void ShowMessage(const QString& text);
  void GoTo(QWidget* page);
  // What the keyboard does on each page: Tab follows the page's controls from top to bottom,
  // then "Next >", "Finish", "< Back", "Cancel"; Enter presses the page's default button
  // (or the wizard button that has the focus), no other button.
  void SetUpKeyboard();
  // A page became the current one: its default button and its first input get ready.
  void PageShown();
  QWidget* FirstInput(QWidget* page) const;
  QString TargetFolder() const;

  QString FProjectName;
  QString FProductName;
  TReplaceOptions* FReplaceOptions = nullptr;
  bool FBackupDirModified = false;
};

// The text of a history list as stored: every entry followed by CR LF.
QString HistoryText(const QComboBox* box);
// Replaces the box's drop-down list with the entries of a stored history text.
void SetHistoryText(QComboBox* box, const QString& text);

}  // namespace vex
