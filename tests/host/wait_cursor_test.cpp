/*
 * Checks that nested TWaitCursor guards each call the installed handler with true when built and
 * with false when destroyed, also while an exception unwinds the scope.
 */
#include "host/wait_cursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace vex {
namespace {

TEST(WaitCursor, TheGuardShowsAndRestoresThroughTheHandlerWhateverHappens) {
  std::vector<bool> calls;
  const TWaitCursorHandler previous = SetWaitCursorHandler([&](bool busy) { calls.push_back(busy); });
  {
    TWaitCursor outer;
    try {
      TWaitCursor inner;
      throw std::runtime_error("run failed");
    } catch (const std::runtime_error&) {
    }
  }
  EXPECT_EQ(calls, (std::vector<bool>{true, true, false, false}));
  // The lambda refers to the local calls, so it must not stay installed after the test.
  SetWaitCursorHandler(previous);
  StartWait();  // without a handler: nothing happens
  StopWait();
}

}  // namespace
}  // namespace vex
