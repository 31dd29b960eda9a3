// vexmigrate form totext|tobinary IN OUT: the standalone converter between binary and text forms.
#include "cli/commands.h"
#include "forms/binary_form.h"
#include "forms/binary_stream.h"
#include "forms/form_text.h"
#include "support/errors.h"
#include "support/file_utils.h"
#include "support/string_utils.h"
#include "support/text_encoding.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <memory>

namespace vex {

namespace {

struct TFormCommandArgs {
  std::string In;
  std::string Out;
  int CodePage = kDefaultCodePage;
};

std::string ReadInput(const std::string& path) {
  auto bytes = ReadWholeFile(path);
  if (!bytes) throw EFileError(std::string("cannot read the file (") + std::strerror(errno) + ")", path);
  return std::move(*bytes);
}

// Replaced atomically, so a failed conversion leaves an existing OUT whole; not flushed to the
// disk at once (the input is never touched, and a converter's output is like any tool's).
void WriteOutput(const std::string& path, std::string_view bytes) {
  if (!WriteFileAtomic(path, bytes, TFlush::Later))
    throw EFileError(std::string("cannot write the file (") + std::strerror(errno) + ")", path);
}

// A resource-wrapped form, or a bare component stream.
void ToText(const TFormCommandArgs& args) {
  const std::string bytes = ReadInput(args.In);
  std::string text;
  if (IsResourceForm(bytes)) {
    TRCData rc;
    text = ResourceFormToText(bytes, rc, args.In);
  } else if (bytes.starts_with("TPF0")) {
    text = ObjectBinaryToText(bytes, args.In);
  } else {
    throw EFormDataError("not a binary form (neither a resource header nor TPF0)", args.In, 0);
  }
  WriteOutput(args.Out, text);
}

// A text form in the ANSI code page, or UTF-8 / UTF-16 with a byte-order mark; the resource
// is named after the root object's class in upper case, as the IDE names form resources.
void ToBinary(const TFormCommandArgs& args) {
  const std::string bytes = ReadInput(args.In);
  TTextEncoding encoding{TEncodingKind::Default, args.CodePage};
  std::string_view body = bytes;
  for (const auto kind : {TEncodingKind::UTF8, TEncodingKind::Unicode}) {
    if (body.starts_with(ByteOrderMark(kind))) {
      encoding.Kind = kind;
      body.remove_prefix(ByteOrderMark(kind).size());
      break;
    }
  }
  std::string text;
  try {
    text = Decode(body, encoding);
  } catch (const EEncodingError& e) {
    throw EFormDataError(e.what(), args.In);
  }
  const TStreamObject root = ParseFormText(text, args.In);
  TRCData rc;
  rc.Name = UpperCase(root.ClassName);
  WriteOutput(args.Out, WrapResource(rc, WriteComponentStream(root, args.In)));
}

}  // namespace

void RegisterFormCommand(CLI::App& app) {
  CLI::App* form = app.add_subcommand("form", "Convert a form file between the binary and the text format");
  form->require_subcommand(1);
  auto args = std::make_shared<TFormCommandArgs>();  // only one direction runs
  const auto addDirection = [&](const char* name, const char* description, void (*run)(const TFormCommandArgs&)) {
    CLI::App* cmd = form->add_subcommand(name, description);
    cmd->add_option("IN", args->In, "Form file to read")->required();
    cmd->add_option("OUT", args->Out, "Form file to write")->required();
    cmd->callback([args, run] { run(*args); });
    return cmd;
  };
  addDirection("totext", "Binary or resource-wrapped form -> text form", ToText);
  addDirection("tobinary", "Text form -> resource-wrapped binary form", ToBinary)
      ->add_option("--codepage", args->CodePage, "ANSI code page of a text form without byte-order mark")
      ->check(CLI::PositiveNumber);
}

}  // namespace vex
