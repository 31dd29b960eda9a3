// Readers behind the AnyDAC translations: a section of a connection definition or driver
// configuration file, and the SQL lines of a script collection.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vex {

// The entries of the section `Section` of the ini file `FileName` as "key=value" lines, in the
// order in which they stand in the file, repeated keys included; section and key names match
// without regard to case, blanks around keys and values are removed, comment lines skipped,
// values kept otherwise as written.  A file that is not named, cannot be read or lacks the
// section gives no lines.  Files with a byte-order mark are read in its encoding, others as
// UTF-8 when they are valid UTF-8 and in the ANSI code page otherwise.
std::vector<std::string> ReadIniSection(std::string_view FileName, std::string_view Section);

// The SQL lines of a script collection (the form text of its items): after each identifier
// SQL, every quoted string up to the closing parenthesis, quotes kept, each followed by a line
// feed, all items in text order.  Character codes and the plus signs that join pieces are
// left out.
std::string CollectScriptSql(std::string_view Collection);

}  // namespace vex
