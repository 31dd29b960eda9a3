// vexmigrate form totext|tobinary IN OUT, and form totext IN... --out-dir DIR: the standalone
// converter between binary and text forms.
#include "cli/commands.h"
#include "cli/tree_options.h"
#include "forms/binary_form.h"
#include "forms/binary_stream.h"
#include "forms/form_text.h"
#include "support/errors.h"
#include "support/file_utils.h"
#include "support/path_utils.h"
#include "support/string_utils.h"
#include "support/text_encoding.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <vector>

namespace vex {

namespace {

struct TToBinaryArgs {
  std::string In;
  std::string Out;
  int CodePage = kDefaultCodePage;
};

struct TToTextArgs {
  std::vector<std::string> Files;  // IN OUT; with OutDir the inputs alone
  std::string OutDir;
};

std::string ReadInput(const std::string& path) {
  auto bytes = ReadWholeFile(path);
  if (!bytes) throw EFileError::FromErrno("cannot read the file", path);
  return std::move(*bytes);
}

// Replaced atomically, so a failed conversion leaves an existing OUT whole; not flushed to the
// disk at once (the input is never touched, and a converter's output is like any tool's).
void WriteOutput(const std::string& path, std::string_view bytes) {
  if (!WriteFileAtomic(path, bytes, TFlush::Later)) throw EFileError::FromErrno("cannot write the file", path);
}

// A resource-wrapped form, or a bare component stream.
void FormToText(const std::string& in, const std::string& out) {
  const std::string bytes = ReadInput(in);
  std::string text;
  if (IsResourceForm(bytes)) {
    TRCData rc;
    text = ResourceFormToText(bytes, rc, in);
  } else if (bytes.starts_with("TPF0")) {
    text = ObjectBinaryToText(bytes, in);
  } else {
    throw EFormDataError("not a binary form (neither a resource header nor TPF0)", in, 0);
  }
  WriteOutput(out, text);
}

namespace fs = std::filesystem;

// An output that is the input itself, however spelled (through "..", a link, another name of
// the file), would replace the form with what was read from it.
void RefuseOutputOverInput(const std::string& in, const fs::path& out, std::string_view what) {
  std::error_code ec;
  if (fs::equivalent(Utf8Path(in), out, ec))
    throw CLI::ValidationError("the " + std::string(what) + " of " + in + " would replace the form itself");
}

// IN OUT: an IN that is not there is bad usage, as for every file named on the command line.
void CheckInputAndOutput(std::string in, const std::string& out, std::string_view what) {
  if (const std::string why = RegularFileCheck()(in); !why.empty()) throw CLI::ValidationError("IN", why);
  RefuseOutputOverInput(in, Utf8Path(out), what);
}

// Each input's text goes to the folder under the input's file name.  Refused before anything
// is written: two inputs of the same name, and an output that would replace an input.
std::vector<std::string> BatchOutputs(const std::vector<std::string>& inputs, const std::string& outDir) {
  std::vector<std::string> outputs;
  std::set<fs::path> seen;
  for (const auto& in : inputs) {
    const fs::path name = Utf8Path(in).filename();
    if (name.empty()) throw CLI::ValidationError("not a file name: " + in);
    const fs::path out = Utf8Path(outDir) / name;
    if (!seen.insert(name).second) throw CLI::ValidationError("two inputs would both be written to " + out.string());
    RefuseOutputOverInput(in, out, "text");
    outputs.push_back(out.string());
  }
  return outputs;
}

// Goes on after a form that fails, as a user converting a folder of forms wants the others
// converted; each failure is printed naming its file, and the run then fails.
void ToTextBatch(const std::vector<std::string>& inputs, const std::string& outDir) {
  const std::vector<std::string> outputs = BatchOutputs(inputs, outDir);
  std::error_code ec;
  fs::create_directories(Utf8Path(outDir), ec);
  if (ec) throw EFileError("cannot create the folder (" + ec.message() + ")", outDir);
  std::size_t failed = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    try {
      FormToText(inputs[i], outputs[i]);
    } catch (const EVexError& e) {
      std::cerr << e.what() << '\n';
      ++failed;
    }
  }
  if (failed > 0)
    throw ECommandFailed(std::to_string(failed) + " of " + std::to_string(inputs.size()) + " forms not converted");
}

void ToText(const TToTextArgs& args) {
  if (!args.OutDir.empty()) return ToTextBatch(args.Files, args.OutDir);
  if (args.Files.size() != 2) throw CLI::ValidationError("IN OUT expected, or --out-dir DIR with the forms to convert");
  CheckInputAndOutput(args.Files[0], args.Files[1], "text");
  FormToText(args.Files[0], args.Files[1]);
}

// A text form in the ANSI code page, or UTF-8 / UTF-16 with a byte-order mark; the resource
// is named after the root object's class in upper case, as the IDE names form resources.
void ToBinary(const TToBinaryArgs& args) {
  CheckInputAndOutput(args.In, args.Out, "binary form");
  const std::string bytes = ReadInput(args.In);
  const TMarkedBytes marked = SplitByteOrderMark(bytes);
  const std::string text = OnFile(args.In, [&] { return Decode(marked.Body, {marked.Kind, args.CodePage}); });
  const TStreamObject root = ParseFormText(text, args.In);
  TRCData rc;
  rc.Name = UpperCase(root.ClassName);
  WriteOutput(args.Out, WrapResource(rc, WriteComponentStream(root, args.In)));
}

}  // namespace

void RegisterFormCommand(CLI::App& app) {
  CLI::App* form = app.add_subcommand("form", "Convert a form file between the binary and the text format");
  form->require_subcommand(1);

  auto text = std::make_shared<TToTextArgs>();
  CLI::App* toText = form->add_subcommand("totext", "Binary or resource-wrapped form -> text form");
  toText->add_option("FILES", text->Files, "IN OUT: the form to read and the file to write; with --out-dir: IN...")
      ->required();
  toText->add_option("--out-dir", text->OutDir, "Folder (made if missing) for the text of each IN, under its own name");
  toText->footer(
      "With --out-dir, a form that cannot be converted is reported naming its file and the others are still "
      "converted; the exit status is then 1.");
  toText->callback([text] { ToText(*text); });

  auto binary = std::make_shared<TToBinaryArgs>();
  CLI::App* toBinary = form->add_subcommand("tobinary", "Text form -> resource-wrapped binary form");
  toBinary->add_option("IN", binary->In, "Form file to read")->required();
  toBinary->add_option("OUT", binary->Out, "Form file to write")->required();
  toBinary->add_option("--codepage", binary->CodePage, "ANSI code page of a text form without byte-order mark")
      ->check(CLI::PositiveNumber);
  toBinary->callback([binary] { ToBinary(*binary); });
}

}  // namespace vex
