// The desktop library's one exported function: the Qt application of a wizard session and the
// Qt dialog services on it.  The program loads this library for its wizard command only.
#include <QApplication>
#include <type_traits>

#include "host/desktop_library.h"
#include "wizard/qt_dialog_services.h"

using namespace vex;

namespace {

class TQtDesktop final : public IDesktop {
 public:
  IDialogServices& Dialogs() override { return FDialogs; }

 private:
  // QApplication keeps the argument count and vector it was given for its whole life.
  int FArgc = 1;
  char FName[11] = "vexmigrate";
  char* FArgv[2] = {FName, nullptr};
  QApplication FApp{FArgc, FArgv};
  TQtDialogServices FDialogs;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) IDesktop* VexOpenDesktop() { return new TQtDesktop; }

static_assert(std::is_same_v<decltype(&VexOpenDesktop), TDesktopOpenProc>, "the entry has the signature the host calls");
