// The Qt dialog services: real modal dialogs answered by a "user" that acts once the dialog
// is up.
#include <QCheckBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "wizard/message_form.h"
#include "wizard/qt_dialog_services.h"
#include "wizard/run_progress.h"
#include "wizard/save_warn_form.h"
#include "wizard_test_util.h"

namespace vex::test {
namespace {

// Runs `act` on the modal dialog that the next call opens, as soon as it is shown.
void WhenModal(std::function<void(QWidget*)> act) {
  // The timer is set before the blocking call and fires inside that dialog's event loop. It serves
  // one dialog only, so every call that opens a box needs its own WhenModal first. While nothing
  // is modal it tries again.
  QTimer::singleShot(0, [act = std::move(act)]() mutable {
    if (QWidget* modal = QApplication::activeModalWidget())
      act(modal);
    else
      WhenModal(std::move(act));
  });
}

TEST(QtNameFilters, TurnsPairsIntoQtFiltersWithWindowsWildcards) {
  struct TCase {
    const char* Filter;
    QStringList Expected;
  };
  // A caption that already shows its pattern is not given a second one, while "Delphi sources"
  // gets "(*.pas *.dpr)" added, with blanks in place of the semicolons. "*.*" turns into "*",
  // because outside Windows it would leave out files without a dot in the name.
  const TCase cases[] = {
      {"Undo files (*.reu)|*.reu|All files (*.*)|*.*", {"Undo files (*.reu)", "All files (*)"}},
      {"(*.ini)|*.ini", {"(*.ini)"}},
      {"Delphi sources|*.pas;*.dpr", {"Delphi sources (*.pas *.dpr)"}},
      {"", {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(QtNameFilters(c.Filter), c.Expected) << c.Filter;
}

TEST(QtSaveWarn, ShowsTheQuestionAndReportsTheAnswerWithTheCheckBox) {
  TQtDialogServices dialogs;
  // Close is how the user leaves the form. Expected holds Yes first and DontAskAgain second, so
  // {false, true} is a refusal with the box ticked.
  struct TCase {
    const char* Name;
    bool Tick;
    std::function<void(TSaveWarnForm*)> Close;
    TSaveWarnAnswer Expected;
  };
  // The tick is reported with a No as well as with a Yes. Escape and closing the window both count
  // as No.
  const TCase cases[] = {
      {"yes, ticked", true, [](TSaveWarnForm* f) { QTest::mouseClick(f->OKBtn, Qt::LeftButton); }, {true, true}},
      {"yes", false, [](TSaveWarnForm* f) { QTest::keyClick(f, Qt::Key_Return); }, {true, false}},
      {"no, ticked", true, [](TSaveWarnForm* f) { QTest::mouseClick(f->CancelBtn, Qt::LeftButton); }, {false, true}},
      {"escape", false, [](TSaveWarnForm* f) { QTest::keyClick(f, Qt::Key_Escape); }, {false, false}},
      {"closed", false, [](TSaveWarnForm* f) { f->close(); }, {false, false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QString seen;
    WhenModal([&](QWidget* modal) {
      auto* form = qobject_cast<TSaveWarnForm*>(modal);
      ASSERT_NE(form, nullptr);
      // The state is read before the tick, so the trailing 0 proves that each form opens unticked,
      // also after a case that ticked it.
      seen = form->windowTitle() + "|" + form->lblWarn->text() + "|" + form->lblNote->text() +
             "|" + QString::number(form->chkDontAsk->isChecked());
      // The click is aimed at the small square at the left edge. The default target is the middle
      // of the widget, which may lie beyond the caption, where a check box does not react.
      if (c.Tick) QTest::mouseClick(form->chkDontAsk, Qt::LeftButton, {}, QPoint(8, form->chkDontAsk->height() / 2));
      c.Close(form);
    });
    const TSaveWarnAnswer answer =
        dialogs.SaveWarnDialog({kSection, "Current project will be saved. Continue?",
                                "Project forms will be hidden."});
    EXPECT_EQ(seen.toStdString(), std::string(kSection) +
                                      "|Current project will be saved. Continue?|Project forms "
                                      "will be hidden.|0");
    EXPECT_EQ(answer.Yes, c.Expected.Yes);
    EXPECT_EQ(answer.DontAskAgain, c.Expected.DontAskAgain);
  }
}

TEST(QtSaveWarn, HasTheDesignSizeAndCaptions) {
  TSaveWarnForm form;
  // The form is not shown here, so this is the size its constructor gave it.
  EXPECT_EQ(form.size(), QSize(302, 143));
  EXPECT_EQ(form.chkDontAsk->text(), "&Don't ask me this again");
  EXPECT_EQ(form.OKBtn->text(), "&Yes");
  EXPECT_EQ(form.CancelBtn->text(), "&No");
  EXPECT_TRUE(form.OKBtn->isDefault());
  EXPECT_FALSE(form.imgIcon->pixmap().isNull());
}

TEST(QtMessageBox, ShowsTitleTextAndButtonsAndReportsThePressedOne) {
  TQtDialogServices dialogs;
  QString seen;
  // Used for two boxes; `seen` is overwritten each time, so it has to be compared before the next
  // box opens.
  const auto pressSecond = [&](QWidget* modal) {
    auto* box = qobject_cast<TMessageForm*>(modal);
    ASSERT_NE(box, nullptr);
    seen = box->windowTitle() + "|" + box->Text() + "|";
    // An asterisk marks the default button, which puts order, captions and default into one
    // comparison: "&Yes*,&No," means Yes is first and the default.
    for (QPushButton* b : box->Buttons) seen += b->text() + (b->isDefault() ? "*" : "") + ",";
    box->Buttons[1]->click();
  };
  WhenModal(pressSecond);
  EXPECT_EQ(dialogs.MessageBox("Title", "Go on?", TMsgDlgType::mtConfirmation, mbYes | mbNo),
            TModalResult::mrNo);
  EXPECT_EQ(seen, "Title|Go on?|&Yes*,&No,");
  // The outcome box of a run with a report: OK stays the default, the report is a choice.
  WhenModal(pressSecond);
  EXPECT_EQ(dialogs.MessageBox("Title", "Done.", TMsgDlgType::mtInformation, mbOK | mbOpenReport),
            TModalResult::mrOpenReport);
  EXPECT_EQ(seen, "Title|Done.|OK*,&Open report,");

  struct TCase {
    TMsgDlgButtons Buttons;
    TModalResult Escape;
  };
  // Escape gives the most cautious answer on offer: No or Cancel where there is one, otherwise OK.
  // With OK and the report button it is OK, so dismissing the box does not open the report.
  for (const TCase& c :
       {TCase{mbOK, TModalResult::mrOk}, TCase{mbYes | mbNo, TModalResult::mrNo},
        TCase{mbOK | mbCancel, TModalResult::mrCancel}, TCase{mbOK | mbOpenReport, TModalResult::mrOk}}) {
    WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.MessageBox("Title", "Done.", TMsgDlgType::mtInformation, c.Buttons), c.Escape);
  }
  WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
  EXPECT_EQ(dialogs.MessageBox("Title", "Go on?", TMsgDlgType::mtConfirmation, mbYes | mbNo), TModalResult::mrYes)
      << "Enter answers the first button";
}

TEST(QtMessageBox, IsAsWideAsItsTextUpToACapNotAsItsTitle) {
  const std::string longTitle = std::string(kSection);
  // The folder name is a run of 180 letters without a separator, far wider than the 480 pixels
  // allowed, so the box cannot simply grow to fit the path.
  const std::string path = "/home/user/projects/" + std::string(180, 'x') + "/Wiz_Log.txt";
  struct TCase {
    std::string Text;
    int MaxWidth;
  };
  const TCase cases[] = {
      {"Replace procedure was performed sucessfully.", 400},
      {"Replace procedure was performed sucessfully.\n\nThe log could not be opened: " + path, 480},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TMessageForm box(longTitle, c.Text, TMsgDlgType::mtInformation, mbOK);
    box.show();
    Settle();
    EXPECT_LE(box.width(), c.MaxWidth);
    // This relies on the title being wider than the box, which is why the long section name serves
    // as title.
    EXPECT_LT(box.width(), box.fontMetrics().horizontalAdvance(box.windowTitle())) << "not widened to the title";
    EXPECT_TRUE(box.rect().contains(box.lblText->geometry()));
    // The whole text is laid out inside the label: a path wraps at its separators.
    const QRect needed = box.lblText->fontMetrics().boundingRect(QRect(0, 0, box.lblText->width(), 10000),
                                                                 Qt::TextWordWrap, box.lblText->text());
    EXPECT_LE(needed.width(), box.lblText->width());
    EXPECT_LE(needed.height(), box.lblText->height());
    for (QPushButton* b : box.Buttons) EXPECT_TRUE(b->icon().isNull()) << b->text().toStdString();
  }
}

TEST(QtWaitCursor, NestsShowsAndRestores) {
  TQtDialogServices dialogs;
  dialogs.SetWaitCursor(true);
  dialogs.SetWaitCursor(true);
  // Fatal, because the next line dereferences the cursor.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  dialogs.SetWaitCursor(false);
  // One of two requests is still open, so the wait cursor has to stay; only the second release
  // brings back the normal one.
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  dialogs.SetWaitCursor(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The dialog is looked up by type because the test has no other handle on it. Hidden windows are
// among the top-level widgets too, so nullptr means that the dialog is destroyed, not just out of
// sight.
QProgressDialog* ProgressDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QProgressDialog*>(w)) return dialog;
  return nullptr;
}

TEST(QtRunProgress, FollowsTheGrowingFileListAndGoesAtTheLastFile) {
  {
    TRunProgress progress(QStringLiteral("Title"));
    // The arguments are the files already done, the total known so far and the file now starting;
    // the label shows only its name without the folder.
    progress.Step(0, 2, "/app/Unit1.pas");
    QProgressDialog* dialog = ProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Title");
    EXPECT_EQ(dialog->labelText(), "Converting Unit1.pas");
    // The total grows from 2 to 3 during the run. The same dialog must take on the new maximum
    // instead of being replaced.
    progress.Step(1, 3, "/app/Unit2.pas");  // Unit1 named its form
    EXPECT_EQ(ProgressDialog(), dialog);
    EXPECT_EQ(dialog->maximum(), 3);
    EXPECT_EQ(dialog->value(), 1);
    // With 2 of 3 files done this is the last one, and the dialog goes as that file starts.
    // `dialog` must not be used from here on, so each later check looks it up again.
    progress.Step(2, 3, "/app/Unit1.dfm");
    EXPECT_EQ(ProgressDialog(), nullptr);
    // The same object serves a second run: after the dialog is gone, a step that is not the last
    // one brings up a new one.
    progress.Step(0, 5, "/other/A.pas");  // the next run
    EXPECT_NE(ProgressDialog(), nullptr);
  }
  // The second run stopped at 0 of 5, so it is the destructor, not a last file, that removed this
  // dialog.
  EXPECT_EQ(ProgressDialog(), nullptr) << "it goes with its owner";
}

}  // namespace
}  // namespace vex::test
