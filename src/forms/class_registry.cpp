#include "forms/class_registry.h"

#include <algorithm>

namespace vex {
namespace {

bool SameAscii(std::string_view a, std::string_view b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

bool TClassRegistry::TClassInfo::HasProperty(std::string_view PropName) const {
  return std::any_of(Properties.begin(), Properties.end(),
                     [&](const std::string& p) { return SameAscii(p, PropName); });
}

void TClassRegistry::RegisterClass(std::string_view ClassName, std::vector<std::string> Properties) {
  for (TClassInfo& c : FClasses)
    if (SameAscii(c.Name, ClassName)) {
      c.Properties = std::move(Properties);
      return;
    }
  FClasses.push_back({std::string(ClassName), std::move(Properties)});
}

void TClassRegistry::UnregisterClass(std::string_view ClassName) {
  std::erase_if(FClasses, [&](const TClassInfo& c) { return SameAscii(c.Name, ClassName); });
}

const TClassRegistry::TClassInfo* TClassRegistry::FindClass(std::string_view ClassName) const {
  for (const TClassInfo& c : FClasses)
    if (SameAscii(c.Name, ClassName)) return &c;
  return nullptr;
}

TClassRegistry& ClassRegistry() {
  static TClassRegistry registry;
  return registry;
}

}  // namespace vex
