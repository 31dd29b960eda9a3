// The IDE's main window as `vexmigrate wizard` plays it, so that a person sees the whole flow
// the plug-in drives: the main menu with the product menu the plug-in added (the user opens it
// and clicks "&Migration Wizard"), the modules of the open project, and every call the plug-in
// makes on the IDE (save, editors shown, reload, close, reopen) listed as it happens.
#pragma once

#include <QMainWindow>
#include <string>
#include <string_view>

#include "host/host_ide.h"

class QLabel;
class QListWidget;
class QMenu;

namespace vex {

class IDialogServices;

class THostWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The menus are those of `ide`'s main menu as they stand (the plug-in has added its items by
  // then).  Both outlive the window.
  THostWindow(THostIDEServices& ide, IDialogServices& dialogs, QWidget* parent = nullptr);
  ~THostWindow() override;

  // The error that ended the last menu command (the IDE reported it in a box), or empty.
  const std::string& LastFailure() const { return FLastFailure; }
  // The menu entry of the IDE menu item with that caption, or nullptr.
  QAction* MenuAction(std::string_view caption) const;

  QLabel* lblProject;
  QListWidget* lbModules;
  QListWidget* lbCalls;

 private:
  void AddMenuItems(QMenu* menu, const TMenuItem& item);
  // Runs a menu item's command as the IDE does: an error escaping it is reported, not fatal.
  void RunCommand(const TMenuItem& item);
  void OpenProjectCommand();
  void ShowProject();
  void ShowCall(const std::string& call);

  THostIDEServices& FIde;
  IDialogServices& FDialogs;
  std::string FLastFailure;
};

}  // namespace vex
