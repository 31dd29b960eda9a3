#include "host/wait_cursor.h"

#include <utility>

namespace vex {

namespace {
// The one handler of the process, as the desktop has one cursor.
TWaitCursorHandler& Handler() {
  static TWaitCursorHandler handler;
  return handler;
}
}  // namespace

TWaitCursorHandler SetWaitCursorHandler(TWaitCursorHandler NewHandler) {
  return std::exchange(Handler(), std::move(NewHandler));
}

void StartWait() {
  if (Handler()) Handler()(true);
}

void StopWait() {
  if (Handler()) Handler()(false);
}

}  // namespace vex
