#include "wizard/host_window.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <exception>

#include "host/dialog_services.h"
#include "support/path_utils.h"
#include "wizard/qt_text.h"

namespace vex {

namespace {

constexpr char kHostTitle[] = "vexmigrate";
constexpr char kProjectFilter[] = "Delphi projects (*.dpr;*.dproj)|*.dpr;*.dproj|All files (*.*)|*.*";
constexpr char kMenuHint[] = "Open the Vexabase menu and choose Migration Wizard.";

// The active project of the open project group, or nullptr.
std::shared_ptr<IOTAProject> ActiveProject(THostIDEServices& ide) {
  for (int i = 0; i < ide.GetModuleCount(); ++i)
    if (const auto group = Supports<IOTAProjectGroup>(ide.GetModule(i))) return group->GetActiveProject();
  return nullptr;
}

// A recorded call ("Save /home/user/app/App.dpr") as a line of the list: the verb and the
// file's name; the full path goes into the tooltip.
QListWidgetItem* CallItem(const std::string& call) {
  const std::size_t blank = call.find(' ');
  const std::string verb = call.substr(0, blank);
  const std::string file = blank == std::string::npos ? std::string() : call.substr(blank + 1);
  auto* item = new QListWidgetItem(Q(verb) + QStringLiteral("  ") +
                                   (file.empty() ? QStringLiteral("(no project)") : Q(ExtractFileName(file))));
  item->setToolTip(Q(file));
  return item;
}

}  // namespace

THostWindow::THostWindow(THostIDEServices& ide, IDialogServices& dialogs, QWidget* parent)
    : QMainWindow(parent), FIde(ide), FDialogs(dialogs) {
  setObjectName(QStringLiteral("HostWindow"));
  // Wide enough for every top-level menu of the IDE on one line.
  resize(760, 460);

  // The IDE's menu bar: every top-level menu of its main menu, in order; the host's own File
  // commands first in the File menu.
  const TMenuItem& mainMenu = FIde.MainMenu();
  for (int i = 0; i < mainMenu.Count(); ++i) {
    const TMenuItem& top = mainMenu.Item(i);
    QMenu* menu = menuBar()->addMenu(Q(top.Caption));
    menu->setObjectName(Q(top.Name));
    if (top.Name == "FileMenu") {
      menu->addAction(QStringLiteral("&Open Project..."), this, &THostWindow::OpenProjectCommand);
      menu->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
      if (top.Count() > 0) menu->addSeparator();
    }
    AddMenuItems(menu, top);
    menu->setEnabled(!menu->isEmpty());
  }

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  lblProject = new QLabel(central);
  lblProject->setObjectName(QStringLiteral("lblProject"));
  layout->addWidget(lblProject);
  layout->addWidget(new QLabel(QStringLiteral("Modules of the project:"), central));
  lbModules = new QListWidget(central);
  lbModules->setObjectName(QStringLiteral("lbModules"));
  layout->addWidget(lbModules, 3);
  layout->addWidget(new QLabel(QStringLiteral("Calls of the plug-in on the IDE:"), central));
  lbCalls = new QListWidget(central);
  lbCalls->setObjectName(QStringLiteral("lbCalls"));
  layout->addWidget(lbCalls, 2);
  setCentralWidget(central);
  statusBar()->showMessage(QString::fromLatin1(kMenuHint));

  FIde.SetCallObserver([this](const std::string& call) { ShowCall(call); });
  ShowProject();
}

THostWindow::~THostWindow() { FIde.SetCallObserver({}); }

void THostWindow::AddMenuItems(QMenu* menu, const TMenuItem& item) {
  for (int i = 0; i < item.Count(); ++i) {
    const TMenuItem& child = item.Item(i);
    if (child.Count() > 0) {
      AddMenuItems(menu->addMenu(Q(child.Caption)), child);
      continue;
    }
    QAction* action = menu->addAction(Q(child.Caption));
    action->setObjectName(Q(child.Name));
    connect(action, &QAction::triggered, this, [this, &child] { RunCommand(child); });
  }
}

QAction* THostWindow::MenuAction(std::string_view caption) const {
  for (QAction* action : findChildren<QAction*>())
    if (action->text() == Q(caption)) return action;
  return nullptr;
}

void THostWindow::RunCommand(const TMenuItem& item) {
  try {
    item.Click();
    FLastFailure.clear();
  } catch (const std::exception& e) {
    FLastFailure = e.what();
    lbCalls->addItem(QStringLiteral("Error  ") + Q(FLastFailure));
    FDialogs.MessageBox(kHostTitle, FLastFailure, TMsgDlgType::mtError, mbOK);
  }
}

void THostWindow::OpenProjectCommand() {
  TOpenFileRequest request;
  request.Filter = kProjectFilter;
  if (const std::optional<std::string> file = FDialogs.OpenFile(request)) FIde.OpenProject(*file, true);
}

void THostWindow::ShowProject() {
  const std::shared_ptr<IOTAProject> project = ActiveProject(FIde);
  lbModules->clear();
  if (!project) {
    lblProject->setText(QStringLiteral("No project is open."));
    setWindowTitle(QString::fromLatin1(kHostTitle));
    return;
  }
  lblProject->setText(QStringLiteral("Project: ") + Q(project->FileName()));
  lblProject->setToolTip(Q(project->FileName()));
  setWindowTitle(QString::fromLatin1(kHostTitle) + QStringLiteral(" - ") + Q(ExtractFileName(project->FileName())));
  const std::string folder = ExtractFilePath(project->FileName());
  for (int i = 0; i < project->GetModuleCount(); ++i) {
    const std::string file = project->GetModule(i)->FileName();
    if (file.empty()) continue;
    // Inside the project's folder a module is named as the project names it.
    const bool inside = file.compare(0, folder.size(), folder) == 0;
    auto* item = new QListWidgetItem(Q(inside ? file.substr(folder.size()) : file), lbModules);
    item->setToolTip(Q(file));
  }
}

void THostWindow::ShowCall(const std::string& call) {
  lbCalls->addItem(CallItem(call));
  lbCalls->scrollToBottom();
  statusBar()->showMessage(lbCalls->item(lbCalls->count() - 1)->text());
  ShowProject();
  // The plug-in holds the event loop while it works: paint now, so each call is seen when it
  // is made, not when the command is over.
  lbCalls->repaint();
  lbModules->repaint();
  lblProject->repaint();
  statusBar()->repaint();
}

}  // namespace vex
