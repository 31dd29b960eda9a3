/*
 * Keeps, per alias, the list of declarations in the order they were added, and picks one for a
 * given form by comparing folder paths. Declare fills the lists and works out each declaration's
 * folder once; Choose and IsAmbiguous only read them, so all declarations have to be in before the
 * answers are final. Aliases and connections are compared as text by SameText rules, form file
 * names exactly.
 */
#include "engine/database_aliases.h"

#include "support/path_utils.h"

namespace vex {

void TDatabaseAliases::Declare(std::string_view Alias, std::string Connection, std::string FormFile) {
  auto at = FDeclarations.find(Alias);
  if (at == FDeclarations.end()) at = FDeclarations.emplace(std::string(Alias), TDeclarations{}).first;
  TDeclarations& declarations = at->second;
  for (const TAliasDeclaration& d : declarations.List)
    if (d.FormFile == FormFile && SameText(d.Connection, Connection)) return;  // a form read twice
  // Comparing with the first entry is enough: while the flag is unset, all entries name the same
  // connection. This must run before Connection is moved into the list.
  if (!declarations.List.empty() && !SameText(Connection, declarations.List.front().Connection))
    declarations.Ambiguous = true;
  // Taken before FormFile is moved from.
  std::string folder = ExtractFilePath(FormFile);
  declarations.List.push_back({std::move(Connection), std::move(FormFile), std::move(folder)});
}

const std::vector<TAliasDeclaration>& TDatabaseAliases::DeclarationsOf(std::string_view Alias) const {
  // Static, so that the reference returned for an unknown alias stays valid.
  static const std::vector<TAliasDeclaration> kNone;
  const auto at = FDeclarations.find(Alias);
  return at == FDeclarations.end() ? kNone : at->second.List;
}

namespace {

// The length of the folders two folder paths (each ending in a separator) begin with alike.
std::size_t CommonFolderLength(std::string_view A, std::string_view B) {
  // Counts only up to the last separator passed: "/app/db/" and "/app/data/" agree on six
  // characters, but the result is 5, for "/app/".
  std::size_t common = 0;
  for (std::size_t k = 0; k < A.size() && k < B.size() && A[k] == B[k]; ++k)
    if (A[k] == '/' || A[k] == '\\') common = k + 1;
  return common;
}

}  // namespace

// The result points into the stored list, so a later Declare of the same alias, or Clear, can
// leave it dangling.
TAliasChoice TDatabaseAliases::Choose(std::string_view Alias, std::string_view FormFile) const {
  const std::vector<TAliasDeclaration>& declarations = DeclarationsOf(Alias);
  if (declarations.empty()) return {};
  const std::string folder = ExtractFilePath(FormFile);
  // The declaration in the deepest folder the form is in too; of several as deep, the last.
  const TAliasDeclaration* nearest = &declarations.back();
  std::size_t depth = 0;
  bool tie = false;
  for (const TAliasDeclaration& d : declarations) {
    if (d.FormFile == FormFile) return {&d, TAliasNearness::SameForm};
    const std::size_t common = CommonFolderLength(d.Folder, folder);
    // A deeper match drops any earlier tie. For a form in "/app/ui/", a declaration in "/lib/"
    // scores 1 and one in "/app/db/" scores 5, so the second wins.
    if (common > depth) {
      nearest = &d, depth = common, tie = false;
    } else if (common == depth) {
      // Equal depth is a tie only when the connections differ; the flag then stays set until a
      // deeper match.
      tie = tie || !SameText(d.Connection, nearest->Connection);
      nearest = &d;
    }
  }
  // A tie still returns a declaration, the last at that depth, but marked Elsewhere so the caller
  // can tell that nearness did not decide.
  if (tie || depth == 0) return {nearest, TAliasNearness::Elsewhere};
  return {nearest, nearest->Folder == folder ? TAliasNearness::SameFolder : TAliasNearness::NearFolder};
}

bool TDatabaseAliases::IsAmbiguous(std::string_view Alias) const {
  const auto at = FDeclarations.find(Alias);
  return at != FDeclarations.end() && at->second.Ambiguous;
}

}  // namespace vex
