// The text form of a component stream tree, laid out exactly as the IDE writes text forms
// (form_text_writer.cpp), and a fast reader of the whole text form language back into a tree
// (form_text_reader.cpp).  Their shared byte-level pieces are in form_text_shared.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "forms/binary_stream.h"

namespace vex {

// The IDE's text layout, two blanks of indentation per level and CR LF line ends:
//
//   object Query1: TQuery
//     Caption = 'It'#39's '#1047#1072#1087#1088#1086#1089      <- #NNN outside printable ASCII, and for '
//     SQL.Strings = (
//       'select * from T')
//     Hint =                                                <- a string over 64 characters: pieces
//       'a string of more than 64 characters is cut into quoted pieces of' +
//       ' 64 joined by a plus'
//     Data = {
//       0A1B2C...}                                            <- 32 bytes of hex per line
//   end
//
// Bytes of 8-bit strings are written as codes of their byte values; wide and UTF-8 strings
// as codes of their UTF-16 units.  The result is 7-bit ASCII unless names hold other bytes.
// sizeHint: bytes to reserve for the text.  Throws EFormDataError naming the file for what the
// text cannot carry: names and identifiers that are none, property names that read as a
// keyword (end, object, inherited, inline), infinite and undefined numbers.
std::string WriteFormText(const TStreamObject& root, std::size_t sizeHint = 0, std::string_view fileName = {});

// WriteFormText(ReadComponentStream(binary, fileName, offsetBase)) in one pass: the text is
// written while the stream is read, without a tree.  Same text, same errors.
std::string StreamToFormText(std::string_view binary, std::string_view fileName = {}, std::int64_t offsetBase = 0);

// Reads a text form (UTF-8; non-ASCII characters may stand inside strings) into a tree with
// the value types the IDE's form writer stores:
//
//   Left = 8             -> vaInt8         Tag = 70000        -> vaInt32   (smallest that holds it)
//   Size = 300000000000  -> vaInt64        Width = 1.5        -> vaExtended
//   Ratio = 1.5s         -> vaSingle       (1.5c currency, 1.5d date)
//   Caption = 'Ab'#13    -> vaString       (vaLString beyond 255 bytes: 7-bit and codes up to #255)
//   Caption = 'Über'     -> vaUTF8String   (UTF-8 is shorter than UTF-16)
//   Caption = 'Ü'        -> vaWString      (UTF-8 is no shorter; so is #1044)
//   Lines.Strings = ('Ü') -> vaUTF8String inside a list, always
//   Visible = True       -> vaTrue         (False, nil, Null: any case)
//   Align = alClient     -> vaIdent        Anchors = [akLeft] -> vaSet
//
// Throws EFormDataError naming the file, the line and the offset of the first error.
TStreamObject ParseFormText(std::string_view text, std::string_view fileName = {});

// Reads the text of one property value (what follows "Name =" in a text form, blanks around it
// ignored) into the value ParseFormText stores for it outside a list.  Throws EFormDataError
// naming the file when the text is not exactly one value.
TStreamValue ParseFormValue(std::string_view text, std::string_view fileName = {});

// How apostrophes stand in written strings: as #39, the way the IDE writes them, or doubled
// inside quoted pieces, the way the form parser's rules have always emitted them.
enum class TQuoteStyle : std::uint8_t { Codes, Doubled };

// One value's text as WriteFormText writes it after "Name = " of a property whose name starts
// its line: continuation lines (string pieces, list items, collection items) indented by two
// blanks and more, CR LF between lines, none after the last.  Same refusals as WriteFormText.
std::string WriteFormValue(const TStreamValue& value, TQuoteStyle quotes = TQuoteStyle::Codes,
                           std::string_view fileName = {});

// The characters of a string value (any of the four string types) as UTF-8: the bytes of an
// 8-bit string as the character codes 0 to 255, wide strings from their UTF-16 units.  Empty
// for a value that is no string.
std::string StringCharacters(const TStreamValue& value);

}  // namespace vex
