/*
 * Checks the code page while the command line is parsed, so a bad one is refused before the
 * command's callback runs.
 */
#include "cli/codepage_option.h"

#include "support/text_encoding.h"

#include <CLI/CLI.hpp>

#include <string>

namespace vex {

void AddCodePageOption(CLI::App& cmd, int& CodePage) {
  cmd.add_option("--codepage", CodePage, "ANSI code page of files without a byte-order mark (default 1252)")
      ->check(CLI::Validator(
          [](std::string& value) -> std::string {
            try {
              if (IsSupportedCodePage(std::stoi(value))) return {};
            } catch (const std::logic_error&) {
              // not a number: reported below
            }
            return "unsupported code page " + value;
          },
          "CODEPAGE"));
}

}  // namespace vex
