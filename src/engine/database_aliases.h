// The database aliases the TDatabase components of a run declare, and which declaration a
// form's datasets take when several connections declare the same alias (forms of different
// programs in one tree often do): the one in the same form, else the one in the deepest folder
// the form is in too, else the one the alias pass found last (the run's own forms come after
// the project's others).
#pragma once

#include "support/string_utils.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vex {

// A TDatabase of a form that declares an alias (its DatabaseName).
struct TAliasDeclaration {
  std::string Connection;  // "DM.DB": the form's name and the object's
  std::string FormFile;
  std::string Folder;  // FormFile's folder, with its separator
};

// How near to the form the declaration its datasets take is.
enum class TAliasNearness {
  SameForm,
  SameFolder,
  NearFolder,  // a folder the form is in, deeper than any other declaration's
  Elsewhere,   // no declaration is nearer than another: the one found last
};

struct TAliasChoice {
  const TAliasDeclaration* Declaration = nullptr;  // null: no declaration of the alias
  TAliasNearness Nearness = TAliasNearness::Elsewhere;
};

class TDatabaseAliases {
 public:
  void Clear() { FDeclarations.clear(); }
  // Adds a declaration, in the order of the alias pass.
  void Declare(std::string_view Alias, std::string Connection, std::string FormFile);
  // The declaration the datasets of FormFile take for Alias.
  TAliasChoice Choose(std::string_view Alias, std::string_view FormFile) const;
  // Every declaration of Alias, in pass order; empty when none.
  const std::vector<TAliasDeclaration>& DeclarationsOf(std::string_view Alias) const;
  // Whether several connections declare Alias.
  bool IsAmbiguous(std::string_view Alias) const;

 private:
  struct TDeclarations {
    std::vector<TAliasDeclaration> List;
    bool Ambiguous = false;  // they name more than one connection
  };
  std::unordered_map<std::string, TDeclarations, TTextHash, TSameText> FDeclarations;
};

}  // namespace vex
