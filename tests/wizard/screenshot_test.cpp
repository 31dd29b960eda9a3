// Pictures of every wizard page, of the save warning, of an outcome box and of the host's main
// window, grabbed from the real widgets into the build folder, or into docs/screenshots (for the
// README) when VEX_UPDATE_SCREENSHOTS is set.  The test runs twice: at 100 % and, with
// QT_SCALE_FACTOR=2, at 200 % (pictures named NAME@2x.png), where every picture must come out
// at twice the size and the product picture must be drawn at the doubled pixel ratio, not blown
// up.  Paths shown are set to a tidy sample project after the pages were reached, so the
// pictures do not change from run to run.
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>

#include "common/scoped_config_home.h"
#include "engine/expert_res.h"
#include "expert/ide_utils.h"
#include "expert/plugin/vex_wizard_dialog.h"
#include "expert/replace_expert.h"
#include "expert/vex_menu.h"
#include "host/host_ide.h"
#include "vexabase/vex_replacer.h"
#include "wizard/host_window.h"
#include "wizard/message_form.h"
#include "wizard/save_warn_form.h"
#include "wizard_test_util.h"

namespace vex::test {
namespace {

constexpr int kTitleHeight = 26;

// The grabbed client area under a plain title bar with the window's caption, the way the
// window manager frames it on a desktop (the caption cut where the bar ends, as it does).
QImage Framed(QWidget& window) {
  const QPixmap client = window.grab();
  const qreal ratio = client.devicePixelRatio();
  const QSize size = client.deviceIndependentSize().toSize();
  QImage image((QSizeF(size.width() + 2, size.height() + kTitleHeight + 1) * ratio).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(QColor(96, 104, 116));
  QPainter p(&image);
  QLinearGradient bar(0, 0, 0, kTitleHeight);
  bar.setColorAt(0, QColor(70, 92, 124));
  bar.setColorAt(1, QColor(48, 66, 94));
  p.fillRect(1, 1, size.width(), kTitleHeight - 1, bar);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  const QRect caption(10, 1, size.width() - 40, kTitleHeight - 1);
  p.drawText(caption, Qt::AlignVCenter,
             QFontMetrics(font).elidedText(window.windowTitle(), Qt::ElideRight, caption.width()));
  p.drawText(QRect(size.width() - 24, 1, 20, kTitleHeight - 1), Qt::AlignCenter, QStringLiteral("\u00D7"));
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
    Ratio = qApp->devicePixelRatio();
  }
  void Save(const QImage& image, const char* name) {
    EXPECT_EQ(image.devicePixelRatio(), Ratio) << name;
    const QString suffix = Ratio == 1 ? QString() : QStringLiteral("@%1x").arg(Ratio);
    const QString file = QDir(Out).filePath(QString::fromLatin1(name) + suffix + QStringLiteral(".png"));
    ASSERT_TRUE(image.save(file)) << file.toStdString();
  }
  void Save(QWidget& window, const char* name) {
    Settle();
    Save(Framed(window), name);
  }

  QString Out;
  qreal Ratio = 1;
};

TEST_F(Screenshots, EveryPage) {
  const QString project = QStringLiteral("/home/user/inventory");
  // The units are on disk in a temp folder (the list shows their names only), but for one the
  // project names that is gone.
  const std::string units = Folder("units");
  SetOpenProject("/home/user/inventory/Inventory.dpr",
                 {units + "/Inventory.dpr", units + "/Main.pas", units + "/Orders.pas", units + "/Customers.pas",
                  units + "/DataModule.pas", units + "/Reports.pas"},
                 {units + "/Archive.pas"});
  TSettingsStore(StoreFile()).WriteString(kSection, "DirHistory", "/home/user/inventory\r\n");
  TVexWizardForm& f = NewForm();
  // The picture is drawn for the screen's pixel ratio, never scaled up from a smaller one.
  EXPECT_EQ(f.imgPicture->Picture().devicePixelRatio(), Ratio);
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

  // A folder deep down a long path: the summary wraps it inside the box.
  const QString deep = QStringLiteral(
      "/home/user/projects/customer-relationship-management/legacy-delphi-application/"
      "source-code/modules/inventory-and-warehouse");
  const std::string deepCopy = Folder("deep");
  Type(f.cbDirectory, QString::fromStdString(deepCopy));
  Next();
  f.cbBackupDir->setEditText(deep + QStringLiteral("/RBackup"));
  Next();
  f.cbDirectory->setEditText(deep);
  f.BuildReplaceSummary();
  Save(f, "wizard_step5_summary_long_path");

  TSaveWarnForm warn;
  warn.setWindowTitle(QString::fromLatin1(kSection));
  warn.lblWarn->setText(QStringLiteral("Current project will be saved. Continue?"));
  warn.lblNote->setText(QStringLiteral("Project forms will be hidden."));
  warn.show();
  Save(warn, "save_warning");

  TMessageForm outcome(kSection,
                       std::string(res::sReplaceSucceeded) + "\n\n" +
                           res::Format(res::sLogNotOpened, "/home/user/inventory/Wiz_Log.txt"),
                       TMsgDlgType::mtInformation, mbOK);
  outcome.show();
  Save(outcome, "outcome_log_not_opened");

  TMessageForm reported(kSection,
                        std::string(res::sReplaceSucceeded) + "\n\n" +
                            res::Format(res::sReportWritten, "/home/user/inventory/Wiz_Report.md"),
                        TMsgDlgType::mtInformation, mbOK | mbOpenReport);
  reported.show();
  Save(reported, "outcome_open_report");
}

TEST_F(Screenshots, HostWindowWithTheVexabaseMenu) {
  // The sample project on disk (its path is shown as the tidy one), the plug-in's expert in
  // the host IDE, and the calls of a project replace.
  const std::string dir = Folder("inventory");
  for (const char* unit : {"Main", "Orders", "Customers", "DataModule", "Reports"})
    WriteFile(dir + "/" + unit + ".pas", std::string("unit ") + unit + ";\n");
  WriteFile(dir + "/Inventory.dpr",
            "program Inventory;\nuses\n  Forms,\n  Main in 'Main.pas' {MainForm},\n  Orders in 'Orders.pas',\n"
            "  Customers in 'Customers.pas',\n  DataModule in 'DataModule.pas' {DM},\n"
            "  Reports in 'Reports.pas';\nbegin\nend.\n");
  ScopedConfigHome config((Temp.path() / "config").string());
  THostIDEServices ide;
  ide.SetDialogServices(&Dialogs);
  ide.LoadProject(dir + "/Inventory.dpr");
  BorlandIDEServices = &ide;
  auto expert =
      TCompReplaceExpert::Create(VexWizardFormClass(Dialogs), "Vexabase", VexabaseMenu, VexReplacer(0), Dialogs);
  THostWindow window(ide, Dialogs);
  window.show();
  Settle();
  TIDEUtils::SaveProject();
  for (int i = 0; i < TIDEUtils::GetUnitCount(); ++i) TIDEUtils::ReloadFile(TIDEUtils::GetUnitName(i));
  window.lblProject->setText(QStringLiteral("Project: /home/user/inventory/Inventory.dpr"));
  window.statusBar()->showMessage(QStringLiteral("Open the Vexabase menu and choose Migration Wizard."));

  // The Vexabase menu opened under its title, as the user sees it before the click.
  QAction* vexabase = nullptr;
  for (QAction* a : window.menuBar()->actions())
    if (a->text() == QStringLiteral("&Vexabase")) vexabase = a;
  ASSERT_NE(vexabase, nullptr);
  QMenu* menu = vexabase->menu();
  const QPoint under = window.menuBar()->mapTo(&window, window.menuBar()->actionGeometry(vexabase).bottomLeft());
  menu->popup(window.mapToGlobal(under));
  Settle();
  QImage image = Framed(window);
  {
    QPainter p(&image);
    p.drawPixmap(1 + under.x(), kTitleHeight + under.y() + 1, menu->grab());
  }
  Save(image, "host_window");
  menu->hide();
  BorlandIDEServices = nullptr;
}

}  // namespace
}  // namespace vex::test
