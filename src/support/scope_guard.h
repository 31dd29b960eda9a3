// Runs a clean-up step when the scope ends, however it ends: the "whatever happens, at the
// end ..." steps of the runs.
#pragma once

#include <utility>

namespace vex {

template <class TFn>
class TScopeExit {
 public:
  explicit TScopeExit(TFn fn) : FFn(std::move(fn)) {}
  ~TScopeExit() { FFn(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  TFn FFn;
};

}  // namespace vex
