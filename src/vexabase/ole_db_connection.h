// ADO connection strings: the OLE DB syntax (keyword=value pairs separated by ';', values
// optionally in single or double quotes) and their translation into the connection settings
// of a Vexabase connection, chosen by the OLE DB provider the string names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

struct TConnectionPair {
  std::string Keyword;  // as written, blanks around it removed, '==' read as '='
  std::string Value;    // without its quotes; a doubled enclosing quote read as one
};

// The pairs of a connection string in the order they stand; a keyword given twice keeps both.
// Blanks around keywords and unquoted values are ignored, empty pairs (";;") skipped.  No
// result for text that is not a connection string: a pair without '=', an empty keyword, a
// quote left open, or text after a closing quote.
std::optional<std::vector<TConnectionPair>> ParseOleDbConnectionString(std::string_view Text);

// The Vexabase provider name for an OLE DB provider's programmatic identifier ("SQLOLEDB.1",
// "Microsoft.Jet.OLEDB.4.0"); none for a provider without a counterpart.
std::optional<std::string_view> VexProviderOfOleDb(std::string_view ProgId);

// What a connection string says, as the properties of a Vexabase connection.  Empty texts
// are left out when the settings are emitted.
struct TVexConnectionSettings {
  std::string ProviderName;
  std::string Server, Database, Username, Password;
  std::string ConnectionTimeout;
  // Provider options in string order: the known keywords under their Vexabase option names,
  // every other keyword as written.
  std::vector<TConnectionPair> Options;
};

// The settings of a connection string whose provider has a Vexabase counterpart; none for a
// string that does not parse or names no such provider (it is then kept whole).  The first
// Provider keyword counts, the last occurrence of any other keyword, as OLE DB reads them.
std::optional<TVexConnectionSettings> TranslateOleDbConnectionString(std::string_view Text);

}  // namespace vex
