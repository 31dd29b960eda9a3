// The fixture project of the project-mode tests (tests/fixtures/project): input/ holds a
// Delphi project with units in two folders, a data module with a TDatabase and forms whose
// datasets use its alias; expected/ holds every file a BDE conversion of all its units
// changes, as it must come out, byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/test_env.h"

namespace vex::test {

inline std::filesystem::path ProjectFixtureDir() { return FixturesDir() / "project"; }

// The project's files, relative to its folder.
inline const std::vector<std::string>& ProjectFixtureFiles() {
  static const std::vector<std::string> files = {
      "App.dpr",          "data/DataMod.pas", "data/DataMod.dfm", "data/Helpers.pas",
      "forms/MainForm.pas", "forms/MainForm.dfm", "forms/Reports.pas", "forms/Reports.dfm",
  };
  return files;
}

// Copies the project into `folder` (which must not exist yet).
inline void CopyProjectFixture(const std::filesystem::path& folder) {
  std::filesystem::copy(ProjectFixtureDir() / "input", folder, std::filesystem::copy_options::recursive);
}

// Every file of the project in `folder` is as the conversion must leave it: the expected
// version where there is one, else the input unchanged; `removed` names a file taken away
// before the run, which is not looked at.
inline void ExpectProjectConverted(const std::filesystem::path& folder, std::string_view removed = {}) {
  for (const std::string& rel : ProjectFixtureFiles()) {
    if (rel == removed) continue;
    const auto expected = ProjectFixtureDir() / "expected" / rel;
    const auto reference = std::filesystem::exists(expected) ? expected : ProjectFixtureDir() / "input" / rel;
    EXPECT_EQ(ReadFile(folder / rel), ReadFile(reference)) << rel;
  }
}

// Every file of the project in `folder` is byte for byte the input.
inline void ExpectProjectOriginal(const std::filesystem::path& folder) {
  for (const std::string& rel : ProjectFixtureFiles())
    EXPECT_EQ(ReadFile(folder / rel), ReadFile(ProjectFixtureDir() / "input" / rel)) << rel;
}

}  // namespace vex::test
