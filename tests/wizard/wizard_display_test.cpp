// What the wizard shows of long paths and changing captions: the summary wraps a long path
// inside its box, path boxes show a path's start with the whole path as tooltip, drop-down
// lists open as wide as their longest entry, the kind list stays in its place, and the product
// picture is drawn for the screen's pixel ratio.
#include <QAbstractItemView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include "wizard_test_util.h"

namespace vex::test {
namespace {

class WizardDisplay : public WizardTest {
 protected:
  // A folder whose path is at least 200 characters long.
  std::string LongFolder() {
    std::string name = "migration";
    std::string path;
    for (int i = 0; (path = Folder(name)).size() < 200; ++i) name += "/application_sources_" + std::to_string(i);
    return path;
  }
};

TEST_F(WizardDisplay, SummaryWrapsALongPathInsideTheBox) {
  const std::string dir = LongFolder();
  ASSERT_GE(dir.size(), 200u);
  TVexWizardForm& f = NewForm();
  Next();
  Next();
  Type(f.cbDirectory, QString::fromStdString(dir));
  Next();
  Next();
  ASSERT_EQ(Page(f), "FinalStepSheet");
  Settle();

  TSummaryBox* box = f.lSummary;
  EXPECT_TRUE(f.FinalStepSheet->rect().contains(box->geometry())) << "the box fits the page";
  EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0) << "nothing to scroll sideways";
  EXPECT_LE(box->document()->idealWidth(), box->viewport()->width());
  EXPECT_GT(box->verticalScrollBar()->maximum(), 0) << "the long summary scrolls down";
  // The backup line, a path with no blank to break at, takes several lines of the box.
  const QString backupLine = QStringLiteral("Backup dir: \"") + QString::fromStdString(dir) + "/RBackup\"";
  const QTextBlock block = box->document()->find(backupLine).block();
  ASSERT_TRUE(block.isValid());
  EXPECT_EQ(block.text(), backupLine) << "shown whole";
  EXPECT_GE(block.layout()->lineCount(), 3);
}

TEST_F(WizardDisplay, PathBoxesShowThePathStartWithTheWholePathAsTooltip) {
  const std::string dir = LongFolder();
  const QString undo = QString::fromStdString(dir + "/RBackup/RExpert.reu");
  TSettingsStore(StoreFile()).WriteString(kSection, "LastUndo", undo.toStdString());
  const QString medium = QStringLiteral("/home/user/projects/inventory-management/delphi-sources");
  TSettingsStore(StoreFile()).WriteString(kSection, "DirHistory", dir + "\r\n" + medium.toStdString() + "\r\n");
  TVexWizardForm& f = NewForm();
  EXPECT_EQ(f.edUndoFile->cursorPosition(), 0);
  EXPECT_EQ(f.edUndoFile->toolTip(), undo);

  Next();
  Click(f.rbDestFolder);
  Next();
  Type(f.cbDirectory, QString::fromStdString(dir));
  EXPECT_EQ(f.cbDirectory->lineEdit()->cursorPosition(), static_cast<int>(dir.size()))
      << "typing keeps the cursor where the typing left it";
  Next();
  // The suggested backup folder was set by the program.
  EXPECT_EQ(f.cbBackupDir->currentText().toStdString(), dir + "/RBackup");
  EXPECT_EQ(f.cbBackupDir->lineEdit()->cursorPosition(), 0);
  EXPECT_EQ(f.cbBackupDir->lineEdit()->toolTip().toStdString(), dir + "/RBackup");

  // A long history entry: the box keeps its size in the page, its list opens wide enough.
  Back();
  EXPECT_LE(f.btBrowseFolder->geometry().right(), f.Step3DirSheet->width());
  QAbstractItemView* list = f.cbDirectory->view();
  Type(f.cbDirectory, QStringLiteral("/typed"));
  f.cbDirectory->showPopup();
  Settle();
  EXPECT_GT(list->window()->width(), f.cbDirectory->width());
  EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(medium));
  EXPECT_EQ(list->window()->width(), f.screen()->availableGeometry().width())
      << "the longest entry is wider than the screen";
  // Picking the entry from the list also shows its start.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
  Settle();
  EXPECT_EQ(f.cbDirectory->currentText().toStdString(), dir);
  EXPECT_EQ(f.cbDirectory->lineEdit()->cursorPosition(), 0);
}

TEST_F(WizardDisplay, KindListKeepsItsPlaceWhateverTheCaptionSays) {
  TVexWizardForm& f = NewForm();
  const int x = f.cbReplaceComponents->mapTo(&f, QPoint()).x();
  for (int kind = 0; kind < static_cast<int>(SourceKindNames.size()); ++kind) {
    f.cbReplaceComponents->setCurrentIndex(kind);
    f.cbReplaceComponentsChange();
    Settle();
    EXPECT_EQ(f.cbReplaceComponents->mapTo(&f, QPoint()).x(), x) << SourceKindNames[kind];
    EXPECT_GE(f.rbModeReplace->width(), f.rbModeReplace->sizeHint().width()) << "the caption is not cut";
  }
  Click(f.rbModeRestore);
  EXPECT_EQ(f.rbModeReplace->text(), "Replace  components");
  EXPECT_EQ(f.cbReplaceComponents->mapTo(&f, QPoint()).x(), x);
}

TEST(ProductPicture, IsDrawnAtThePixelRatioItIsShownAt) {
  for (const qreal ratio : {1.0, 1.25, 2.0}) {
    const QPixmap picture = MakeProductPicture(ratio);
    EXPECT_EQ(picture.devicePixelRatio(), ratio);
    EXPECT_EQ(picture.size(), QSizeF(120 * ratio, 260 * ratio).toSize());
    EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(120, 260));
  }
}

}  // namespace
}  // namespace vex::test
