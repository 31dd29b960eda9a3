/*
 * Opens a project in the host's services and publishes them through the global BorlandIDEServices
 * for the TIDEUtils calls. ModuleList turns the user's choice into one text of file names, which
 * MissingUnits splits again to look for those units on disk.
 */
#include "cli/project_mode.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include "support/file_utils.h"
#include "support/path_utils.h"
#include "support/string_utils.h"

namespace vex {

TCliProject::TCliProject(const std::string& projectFile) {
  // Loading comes first: if it throws, the destructor does not run, and a pointer set earlier
  // would be left dangling.
  FServices.LoadProject(projectFile);
  BorlandIDEServices = &FServices;
}

// Sets null rather than an earlier pointer, so two of these objects must not overlap.
TCliProject::~TCliProject() { BorlandIDEServices = nullptr; }

std::string TCliProject::ModuleList(const std::vector<std::string>& units) const {
  std::vector<std::string> projectUnits;  // file names of the project's .pas units, in order
  for (int i = 0; i < TIDEUtils::GetUnitCount(); ++i) {
    const std::string name = TIDEUtils::GetUnitName(i);
    if (SameText(ExtractFileExt(name), ".pas")) projectUnits.push_back(ExtractFileName(name));
  }
  if (units.empty()) return JoinLines(projectUnits);
  std::vector<std::string> named;
  for (const std::string& written : units) {
    const std::string unit(Trim(written));  // "A.pas, B.pas" names B.pas
    // Kept as typed, in the order given, repeats included.
    named.push_back(unit);
    const bool known = std::any_of(projectUnits.begin(), projectUnits.end(),
                                   [&](const std::string& u) { return SameText(u, unit); });
    if (!known)
      throw CLI::ValidationError("--units", unit + " is not a .pas unit of " + ProjectName() +
                                                " (its units: " + JoinLines(projectUnits, ", ") + ")");
  }
  return JoinLines(named);
}

std::vector<std::string> TCliProject::MissingUnits(const std::string& moduleList) const {
  const std::vector<std::string> listed = SplitLines(moduleList);
  std::vector<std::string> missing;
  for (int i = 0; i < TIDEUtils::GetUnitCount(); ++i) {
    const std::string name = TIDEUtils::GetUnitName(i);
    // Compared by file name alone: a listed Unit1.pas matches src/Unit1.pas.
    const bool isListed = std::any_of(listed.begin(), listed.end(),
                                      [&](const std::string& unit) { return SameText(unit, ExtractFileName(name)); });
    if (isListed && !FileExists(name)) missing.push_back(name);
  }
  return missing;
}

}  // namespace vex
