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
};

// The name shared by every kind: the options' source name.
inline constexpr std::string_view kVexSourceName = "BDE/IBX/ADO/Pelmora/Quessa/Rovandi/Sarvik/Tolvern/Ulvara/AnyDAC/FireDAC";

extern const std::array<TKindDef, kKindCount> kKinds;

// The class pairs of a kind, in the order they are added to its replacer.
std::vector<TClassPair> KindPairs(int kind);

// The kind named by a wizard item (any letter case) or by its index "0".."9".
std::optional<int> FindKind(std::string_view nameOrIndex);

}  // namespace vex
