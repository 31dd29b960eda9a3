// The six Vexabase component classes that resolve by name, with their published properties:
// the form parser drops a property of a converted object that its new class does not publish.
#pragma once

#include <span>
#include <string_view>

namespace vex {

struct TTargetClass {
  std::string_view Name;
  std::span<const std::string_view> Properties;  // published properties, events included
};

// In registration order: TVexConnection, TVexTransaction, TVexQuery, TVexTable,
// TVexStoredProc, TVexUpdateSQL.
std::span<const TTargetClass> TargetClasses();

// Registers the six classes with the process-wide class registry (idempotent).
void RegisterTargetClasses();

// The standard field classes of the DB unit that stand for a library's own field classes, with
// their published properties; nullptr for any other name.  Not registered: no converted
// component takes one of these classes.
const TTargetClass* FindStandardFieldClass(std::string_view Name);

}  // namespace vex
