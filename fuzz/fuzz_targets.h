// The readers that take bytes from outside, each wrapped as one fuzz target: the function
// feeds the bytes to the reader, accepts the reader's own error types (a clear refusal) and
// checks the properties that must hold for every input (for instance that a text decoded and
// encoded again gives back the same bytes).  Anything else - a crash, a sanitizer report, an
// exception of another type, a broken property - is a bug.  The same functions replay the
// inputs kept in tests/fixtures/fuzz/<name>/ in the unit tests.
#pragma once

#include <string_view>

namespace vex::fuzz {

using TFuzzFunction = void (*)(std::string_view data);

struct TFuzzTarget {
  std::string_view Name;  // also the folder of its kept inputs and of its corpus
  TFuzzFunction Run;
};

void FuzzTextEncoding(std::string_view data);
void FuzzResourceHeader(std::string_view data);
void FuzzBinaryForm(std::string_view data);
void FuzzFormFile(std::string_view data);
void FuzzTokenizer(std::string_view data);
void FuzzFormParser(std::string_view data);
void FuzzFormConversion(std::string_view data);
void FuzzSourceConversion(std::string_view data);
void FuzzProjectFile(std::string_view data);
void FuzzUndoFile(std::string_view data);
void FuzzRestore(std::string_view data);
void FuzzSettingsFile(std::string_view data);
void FuzzAnyDacIni(std::string_view data);

inline constexpr TFuzzTarget kFuzzTargets[] = {
    {"text_encoding", &FuzzTextEncoding},
    {"resource_header", &FuzzResourceHeader},
    {"binary_form", &FuzzBinaryForm},
    {"form_file", &FuzzFormFile},
    {"tokenizer", &FuzzTokenizer},
    {"form_parser", &FuzzFormParser},
    {"form_conversion", &FuzzFormConversion},
    {"source_conversion", &FuzzSourceConversion},
    {"project_file", &FuzzProjectFile},
    {"undo_file", &FuzzUndoFile},
    {"restore", &FuzzRestore},
    {"settings", &FuzzSettingsFile},
    {"anydac_ini", &FuzzAnyDacIni},
};

}  // namespace vex::fuzz
