// Readers behind the AnyDAC translations: a section of a connection definition or driver
// configuration file, and the SQL lines of a script collection.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/binary_stream.h"

namespace vex {

// The entries of the section `Section` of the ini file `FileName` as "key=value" lines, in the
// order in which they stand in the file, repeated keys included; section and key names match
// without regard to case, blanks around keys and values are removed, comment lines skipped,
// one pair of enclosing quotes (single or double) removed from a value, as the system's ini
// reader does, values kept otherwise as written.  A file that is not named, cannot be read or lacks the
// section gives no lines.  Files with a byte-order mark are read in its encoding, others as
// UTF-8 when they are valid UTF-8 and in the ANSI code page otherwise.
std::vector<std::string> ReadIniSection(std::string_view FileName, std::string_view Section);

// The SQL lines of a script collection: the characters of every item of each item's
// SQL.Strings list, all items in order, one line per list item (pieces joined, codes decoded).
std::vector<std::string> ScriptSqlLines(const TStreamValue& Collection);

}  // namespace vex
