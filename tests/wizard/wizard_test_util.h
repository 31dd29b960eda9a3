// Driving the wizard's real widgets in tests: a fresh options object, scripted dialog
// services, a settings store in a temp folder, and helpers that click and type as a user does.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "common/test_env.h"
#include "engine/replace_options.h"
#include "host/dialog_services.h"
#include "host/settings_store.h"
#include "wizard/product_picture.h"
#include "wizard/summary_box.h"
#include "wizard/vex_wizard_form.h"

namespace vex::test {

inline constexpr char kSourceName[] = "BDE/IBX/ADO/Pelmora/Quessa/Rovandi/Sarvik/Tolvern/Ulvara/AnyDAC/FireDAC";
inline constexpr char kSection[] =
    "BDE/IBX/ADO/Pelmora/Quessa/Rovandi/Sarvik/Tolvern/Ulvara/AnyDAC/FireDAC Migration Wizard";

// The project the IDE has open during a test (empty name: none).
class TFakeProject : public IProjectModules {
 public:
  std::string GetProjectName() override { return Name; }
  int GetUnitCount() override { return Name.empty() ? 0 : static_cast<int>(Units.size()); }
  std::string GetUnitName(int index) override { return Units.at(static_cast<size_t>(index)); }

  std::string Name;
  std::vector<std::string> Units;
};

// Lets queued work run: the action updates that follow every user event.
inline void Settle() { QApplication::processEvents(); }

inline void Click(QAbstractButton* button) {
  ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
  // Check boxes and radio buttons react to clicks on their mark or text, not on the empty
  // rest of their row.
  const bool marked = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
  const QPoint at = marked ? QPoint(8, button->height() / 2) : button->rect().center();
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
  Settle();
}

// Replaces the text of an edit box the way a user does: select all, type.
inline void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty())
    QTest::keyClick(edit, Qt::Key_Delete);
  else
    QTest::keyClicks(edit, text);
  Settle();
}
inline void Type(QComboBox* box, const QString& text) { Type(box->lineEdit(), text); }

// Toggles the check mark of one unit with the space bar, as a user does.
inline void ToggleUnit(QListWidget* list, int row) {
  list->setFocus();
  list->setCurrentRow(row);
  QTest::keyClick(list, Qt::Key_Space);
  Settle();
}

inline QString Page(const TWizardForm& form) { return form.PageControl->currentWidget()->objectName(); }

inline QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

inline QStringList CheckedUnits(const QListWidget* list) {
  QStringList units;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked) units << list->item(i)->text();
  return units;
}

// One wizard session as the expert runs it: the options with the saved settings, the form,
// its saved state; Show() puts it on the (offscreen) screen.
class WizardTest : public ::testing::Test {
 protected:
  WizardTest() : Options(kSourceName) {}

  // The open project and its modules, each written to disk (empty) unless it is there; then
  // the units it names that are not on disk.
  void SetOpenProject(const std::string& projectFile, std::vector<std::string> unitFiles,
                      const std::vector<std::string>& missingUnits = {}) {
    for (const std::string& file : unitFiles)
      if (!file.empty() && !std::filesystem::exists(file)) WriteFile(file, "");
    Project.Name = projectFile;
    Project.Units = std::move(unitFiles);
    Project.Units.insert(Project.Units.end(), missingUnits.begin(), missingUnits.end());
  }

  std::string StoreFile() const { return (Temp.path() / "settings.ini").string(); }

  // A new form loaded from the store, shown.
  TVexWizardForm& NewForm() {
    Form.reset();
    Form = std::make_unique<TVexWizardForm>(Dialogs, Project);
    Form->SetProductName(QStringLiteral("Vexabase"));
    Form->SetReplaceOptions(&Options);
    Form->SetLabel2Caption(QString::fromLatin1(kSourceName), QStringLiteral("Vexabase"));
    TSettingsStore store(StoreFile());
    Form->LoadState(store, kSection);
    Form->show();
    Settle();
    return *Form;
  }
  void Next() { Click(Form->btNext); }
  void Back() { Click(Form->btBack); }
  // Presses Finish and saves the form's state as the expert does after the run.
  void FinishAndSave() {
    Click(Form->btFinish);
    ASSERT_EQ(Form->result(), QDialog::Accepted);
    TSettingsStore store(StoreFile());
    Form->SaveState(store, kSection);
  }
  std::string Stored(const char* ident) const {
    return TSettingsStore(StoreFile()).ReadString(kSection, ident, "<missing>");
  }
  std::string Folder(const std::string& name) {
    std::filesystem::create_directories(Temp.path() / name);
    return (Temp.path() / name).string();
  }

  TempDir Temp;
  TScriptedDialogs Dialogs;
  TFakeProject Project;
  TReplaceOptions Options;
  std::unique_ptr<TVexWizardForm> Form;
};

}  // namespace vex::test
