// The wait cursor shown during a replace run.  StartWait and StopWait hand over to a handler
// that the front end sets (the wizard sets a Qt one); without one they do nothing.
#pragma once

#include <functional>

namespace vex {

// Called with true to show the wait cursor and with false to restore the cursor; calls nest.
using TWaitCursorHandler = std::function<void(bool Busy)>;

// Replaces the handler; returns the previous one.
TWaitCursorHandler SetWaitCursorHandler(TWaitCursorHandler Handler);
void StartWait();
void StopWait();

// Shows the wait cursor for the lifetime of the object.
class TWaitCursor {
 public:
  TWaitCursor() { StartWait(); }
  ~TWaitCursor() { StopWait(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace vex
