/*
 * Keeps classes in a plain vector and finds them by a linear name search that ignores case;
 * registering under a known name replaces its property list, so a name occurs at most once.
 */
#include "forms/class_registry.h"

#include <algorithm>

#include "support/string_utils.h"

namespace vex {
bool TClassRegistry::TClassInfo::HasProperty(std::string_view PropName) const {
  return std::any_of(Properties.begin(), Properties.end(),
                     [&](const std::string& p) { return SameText(p, PropName); });
}

void TClassRegistry::RegisterClass(std::string_view ClassName, std::vector<std::string> Properties) {
  for (TClassInfo& c : FClasses)
    if (SameText(c.Name, ClassName)) {
      c.Properties = std::move(Properties);
      return;
    }
  FClasses.push_back({std::string(ClassName), std::move(Properties)});
}

void TClassRegistry::UnregisterClass(std::string_view ClassName) {
  std::erase_if(FClasses, [&](const TClassInfo& c) { return SameText(c.Name, ClassName); });
}

// The pointer leads into the vector, so it holds only until the next RegisterClass or
// UnregisterClass, which may move or erase elements.
const TClassRegistry::TClassInfo* TClassRegistry::FindClass(std::string_view ClassName) const {
  for (const TClassInfo& c : FClasses)
    if (SameText(c.Name, ClassName)) return &c;
  return nullptr;
}

TClassRegistry& ClassRegistry() {
  static TClassRegistry registry;
  return registry;
}

}  // namespace vex
