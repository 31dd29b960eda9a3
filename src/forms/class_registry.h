// Registry of component classes by name with their published property names: the lookup the
// form parser's base property hook uses to drop properties that the new class does not have.
//
// One process-wide registry (ClassRegistry()), filled at start-up by the replacement kinds
// table with the target classes, as a class library's class registry would be.  Class and
// property names are compared without regard to case (ASCII).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vex {

class TClassRegistry {
 public:
  struct TClassInfo {
    std::string Name;
    std::vector<std::string> Properties;  // published property names

    bool HasProperty(std::string_view PropName) const;
  };

  // Registers a class (or replaces the property list of one registered under that name).
  void RegisterClass(std::string_view ClassName, std::vector<std::string> Properties);
  void UnregisterClass(std::string_view ClassName);
  // The registered class of that name, or nullptr.
  const TClassInfo* FindClass(std::string_view ClassName) const;

 private:
  std::vector<TClassInfo> FClasses;
};

// The process-wide registry.
TClassRegistry& ClassRegistry();

}  // namespace vex
