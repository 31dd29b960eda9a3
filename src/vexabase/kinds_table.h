// The ten replacement kinds as data: per kind its name in the wizard's list, its old uses unit,
// the Vexabase units written after it, and its class pairs in the order they are added.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vex {

inline constexpr int kKindCount = 10;
// The index of each kind: at once the replacer's index in the expert and the wizard's item.
enum TSourceKind : int {
  skBDE = 0, skIBX, skADO, skPelmora, skQuessa, skRovandi, skSarvik, skTolvern, skUlvara, skAnyDAC,
};

struct TClassPair {
  std::string_view OldClass;
  std::string_view NewClass;
};

struct TKindDef {
  std::string_view Name;         // the wizard's item
  std::string_view OldUsesUnit;  // the uses unit whose entry is extended
  std::string_view NewUsesList;  // written directly after it, hence the leading ", "
  // The units of the kind's own library, with their unit scope names: a unit whose class names
  // change gets the new units behind the first of these when it does not name the main unit.
  // A name ending in "*" stands for every unit that begins with what precedes it.
  std::span<const std::string_view> LibraryUnits;
};

// The name shared by every kind: the options' source name.
inline constexpr std::string_view kVexSourceName = "BDE/IBX/ADO/Pelmora/Quessa/Rovandi/Sarvik/Tolvern/Ulvara/AnyDAC/FireDAC";

extern const std::array<TKindDef, kKindCount> kKinds;

// The class pairs of a kind, in the order they are added to its replacer.  The AnyDAC kind also
// pairs the FireDAC class of each of its AnyDAC classes (TFDQuery beside TADQuery).
std::vector<TClassPair> KindPairs(int kind);

// The kind's field classes of its own library, each with the standard field class of the DB
// unit that stands for it in a converted application.
std::span<const TClassPair> KindFieldPairs(int kind);

// The components of the kind's library that no Vexabase class stands for (with the FireDAC
// name of each AnyDAC one): a form keeps them as they are.
std::vector<std::string_view> KindUnconvertedClasses(int kind);

// The unit that declares a Vexabase provider class (TMySQLVexProvider in MySQLVexProvider, the
// unit the Rovandi kind adds), or empty for any other class.
std::string_view ProviderUnitOf(std::string_view NewClass);

// The AnyDAC class whose translations a FireDAC class shares (TFDQuery gives TADQuery).
std::optional<std::string_view> AnyDACClassOf(std::string_view FireDACClass);

// The kind named by a wizard item (any letter case), by its index "0".."9", or "FireDAC" for the
// AnyDAC kind.
std::optional<int> FindKind(std::string_view nameOrIndex);
// The kinds of a comma-separated list, each once, in the order named.  Unknown is the first
// entry that names no kind (empty when every entry does).
struct TKindList {
  std::vector<int> Kinds;
  std::string_view Unknown;
};
TKindList FindKinds(std::string_view names);

}  // namespace vex
