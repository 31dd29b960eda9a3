// Pictures of every wizard page and of the save warning, grabbed from the real widgets into the
// build folder, or into docs/screenshots (for the README) when VEX_UPDATE_SCREENSHOTS is set.  Paths shown are set to a tidy sample project after the
// pages were reached, so the pictures do not change from run to run.
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "wizard/save_warn_form.h"
#include "wizard_test_util.h"

namespace vex::test {
namespace {

constexpr int kTitleHeight = 26;

// The grabbed client area under a plain title bar with the window's caption, the way the
// window manager frames it on a desktop.
QImage Framed(QWidget& window) {
  const QPixmap client = window.grab();
  QImage image(client.width() + 2, client.height() + kTitleHeight + 1, QImage::Format_RGB32);
  image.fill(QColor(96, 104, 116));
  QPainter p(&image);
  QLinearGradient bar(0, 0, 0, kTitleHeight);
  bar.setColorAt(0, QColor(70, 92, 124));
  bar.setColorAt(1, QColor(48, 66, 94));
  p.fillRect(1, 1, client.width(), kTitleHeight - 1, bar);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(10, 1, client.width() - 40, kTitleHeight - 1), Qt::AlignVCenter,
             window.windowTitle());
  p.drawText(QRect(client.width() - 24, 1, 20, kTitleHeight - 1), Qt::AlignCenter,
             QStringLiteral("\u00D7"));
  p.drawPixmap(1, kTitleHeight, client);
  return image;
}

class Screenshots : public WizardTest {
 protected:
  void SetUp() override {
    const bool update = std::getenv("VEX_UPDATE_SCREENSHOTS") != nullptr;
    const char* root = std::getenv(update ? "VEX_SOURCE_DIR" : "VEX_BINARY_DIR");
    if (!root || !*root) GTEST_SKIP() << "VEX_SOURCE_DIR / VEX_BINARY_DIR name the folders";
    Out = QDir(QString::fromLocal8Bit(root)).filePath(update ? QStringLiteral("docs/screenshots") : QStringLiteral("screenshots"));
    QDir().mkpath(Out);
  }
  void Save(QWidget& window, const char* name) {
    Settle();
    const QString file = QDir(Out).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    ASSERT_TRUE(Framed(window).save(file)) << file.toStdString();
  }

  QString Out;
};

TEST_F(Screenshots, EveryPage) {
  const QString project = QStringLiteral("/home/user/inventory");
  SetOpenProject("/home/user/inventory/Inventory.dpr",
                 {"/home/user/inventory/Inventory.dpr", "/home/user/inventory/Main.pas",
                  "/home/user/inventory/Orders.pas", "/home/user/inventory/Customers.pas",
                  "/home/user/inventory/DataModule.pas", "/home/user/inventory/Reports.pas"});
  TSettingsStore(StoreFile()).WriteString(kSection, "DirHistory", "/home/user/inventory\r\n");
  TVexWizardForm& f = NewForm();
  Save(f, "wizard_step1_mode");

  Click(f.rbModeRestore);
  Next();
  Type(f.edUndoFile, project + QStringLiteral("/RBackup/RExpert.reu"));
  Save(f, "wizard_step2_restore");
  const std::string undo = Folder("bak") + "/RExpert.reu";
  WriteFile(undo, "");
  Type(f.edUndoFile, QString::fromStdString(undo));
  Next();
  f.edUndoFile->setText(project + QStringLiteral("/RBackup/RExpert.reu"));
  f.BuildRestoreSummary();
  Save(f, "wizard_step3_restore_summary");

  Click(f.btBack);
  Click(f.btBack);
  QTest::keyClick(f.cbReplaceComponents, Qt::Key_End);
  Next();
  f.cbConnectionDefFileName->setEditText(project + QStringLiteral("/ADConnectionDefs.ini"));
  f.cbDriverConfigFileName->setEditText(project + QStringLiteral("/ADDrivers.ini"));
  Save(f, "wizard_step2_replace_anydac");

  Next();
  ToggleUnit(f.lbModules, 4);
  Save(f, "wizard_step3_units");
  Next();
  Save(f, "wizard_step4_options");
  Next();
  Save(f, "wizard_step5_summary");

  Click(f.btBack);
  Click(f.btBack);
  Click(f.btBack);
  Click(f.rbDestFolder);
  Next();
  Type(f.cbDirectory, project);
  Click(f.chSubDirs);
  Save(f, "wizard_step3_folder");

  TSaveWarnForm warn;
  warn.setWindowTitle(QString::fromLatin1(kSection));
  warn.lblWarn->setText(QStringLiteral("Current project will be saved. Continue?"));
  warn.lblNote->setText(QStringLiteral("Project forms will be hidden."));
  warn.show();
  Save(warn, "save_warning");
}

}  // namespace
}  // namespace vex::test
