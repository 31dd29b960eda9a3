/*
 * Puts an argument into a message text; a text without %s comes back unchanged.
 */
#include "engine/expert_res.h"

namespace vex::res {

std::string Format(std::string_view text, std::string_view arg) {
  std::string out(text);
  if (const std::size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, arg);
  return out;
}

}  // namespace vex::res
