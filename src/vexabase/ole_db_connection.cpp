/*
 * Turns an OLE DB connection string into settings for a Vexabase connection.
 * TranslateOleDbConnectionString has the parser split the text into keyword and value pairs,
 * resolves the Provider value through kOleDbProviders, merges repeated keywords, and then lets
 * kKeywordRows decide where each value goes. The provider has to be known first, because the same
 * keyword can mean different things: Data Source is the server for SQL Server but the database for
 * Access. Malformed text and a missing or unlisted provider both end in nullopt rather than
 * partial settings.
 */
#include "vexabase/ole_db_connection.h"

#include <algorithm>
#include <cstdint>

#include "support/string_utils.h"

namespace vex {

namespace {

// OLE DB providers by programmatic identifier; a version may follow the name ("SQLOLEDB.1",
// "SQLNCLI11", "Microsoft.Jet.OLEDB.4.0").
struct TOleDbProvider {
  std::string_view ProgId;
  // Must equal the Provider text in kKeywordRows exactly, since RowOf compares the two with ==.
  std::string_view VexProvider;
};

// The tables keep the layout they are read in, which clang-format would reflow.
// clang-format off
constexpr TOleDbProvider kOleDbProviders[] = {
    {"SQLOLEDB", "SQL Server"},
    {"SQLNCLI", "SQL Server"},
    {"MSOLEDBSQL", "SQL Server"},
    {"Microsoft.Jet.OLEDB", "Access"},
    {"Microsoft.ACE.OLEDB", "Access"},
    {"MSDAORA", "Oracle"},
    {"OraOLEDB.Oracle", "Oracle"},
    {"MSDASQL", "ODBC"},
};
// clang-format on

// What a keyword of the connection string becomes.
enum class TKeywordUse : std::uint8_t {
  Server,
  Database,
  Username,
  Password,
  ConnectionTimeout,
  Option,      // the option named Option
  OptionWhen,  // the option Option = Value when the value, letter case ignored, is When
};

struct TKeywordRow {
  std::string_view Provider;  // empty: every provider
  std::string_view Keyword;   // letter case ignored
  TKeywordUse Use;
  std::string_view Option = {};
  std::string_view When = {};
  std::string_view Value = {};
};

using enum TKeywordUse;

// The first row of the provider (or of every provider) that names a keyword decides it;
// keywords no row names become options as written.  The SQL Server option names are those
// the SQL Server connection options carry elsewhere in the translations.
constexpr TKeywordRow kKeywordRows[] = {
    {"", "User ID", Username},
    {"", "UID", Username},
    {"", "User Name", Username},
    {"", "Password", Password},
    {"", "PWD", Password},
    {"", "Connect Timeout", ConnectionTimeout},
    {"", "Connection Timeout", ConnectionTimeout},
    {"SQL Server", "Data Source", Server},
    {"SQL Server", "Server", Server},
    {"SQL Server", "Address", Server},
    {"SQL Server", "Addr", Server},
    {"SQL Server", "Network Address", Server},
    {"SQL Server", "Initial Catalog", Database},
    {"SQL Server", "Database", Database},
    {"SQL Server", "Integrated Security", OptionWhen, "Authentication", "SSPI", "auWindows"},
    {"SQL Server", "Trusted_Connection", OptionWhen, "Authentication", "yes", "auWindows"},
    {"SQL Server", "Application Name", Option, "ApplicationName"},
    {"SQL Server", "Workstation ID", Option, "WorkstationID"},
    {"SQL Server", "Packet Size", Option, "PacketSize"},
    {"SQL Server", "Auto Translate", Option, "AutoTranslate"},
    {"SQL Server", "Use Encryption for Data", Option, "Encrypt"},
    {"SQL Server", "Persist Security Info", Option, "PersistSecurityInfo"},
    {"SQL Server", "Current Language", Option, "Language"},
    {"SQL Server", "Network Library", Option, "NetworkLibrary"},
    {"SQL Server", "Failover Partner", Option, "FailoverPartner"},
    {"SQL Server", "MARS Connection", Option, "MultipleActiveResultSets"},
    {"SQL Server", "Trust Server Certificate", Option, "TrustServerCertificate"},
    {"SQL Server", "Initial File Name", Option, "InitialFileName"},
    {"Access", "Data Source", Database},
    {"Oracle", "Data Source", Server},
    {"ODBC", "Data Source", Server},
    {"ODBC", "DSN", Server},
    {"ODBC", "Initial Catalog", Database},
    {"ODBC", "Database", Database},
};

// The cast keeps UTF-8 bytes from 0x80 up from counting as blank where char is signed; control
// characters such as tab do count.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

const TKeywordRow* RowOf(std::string_view provider, std::string_view keyword) {
  for (const TKeywordRow& row : kKeywordRows)
    if ((row.Provider.empty() || row.Provider == provider) && SameText(row.Keyword, keyword)) return &row;
  return nullptr;
}

}  // namespace

// Scans once from left to right and keeps repeated keywords as separate pairs in text order. Text
// of only blanks and semicolons gives an empty list, not nullopt.
std::optional<std::vector<TConnectionPair>> ParseOleDbConnectionString(std::string_view Text) {
  std::vector<TConnectionPair> pairs;
  std::size_t i = 0;
  const std::size_t n = Text.size();
  while (true) {
    while (i < n && (IsBlank(Text[i]) || Text[i] == ';')) ++i;
    if (i == n) return pairs;
    TConnectionPair pair;
    // The keyword runs to the first '=' that is not doubled.
    while (true) {
      // A keyword with no = before the next semicolon or the end makes the whole text invalid.
      if (i == n || Text[i] == ';') return std::nullopt;
      if (Text[i] == '=') {
        // A doubled = stands for one inside the keyword: a==b=c gives the keyword a=b and the
        // value c.
        if (i + 1 < n && Text[i + 1] == '=') {
          pair.Keyword += '=';
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      pair.Keyword += Text[i++];
    }
    pair.Keyword = std::string(Trim(pair.Keyword));
    if (pair.Keyword.empty()) return std::nullopt;
    while (i < n && IsBlank(Text[i]) && Text[i] != ';') ++i;
    if (i < n && (Text[i] == '\'' || Text[i] == '"')) {
      const char quote = Text[i++];
      while (true) {
        if (i == n) return std::nullopt;
        if (Text[i] == quote) {
          // Inside quotes a semicolon is plain text and a doubled quote stands for one: 'a;b''c'
          // gives a;b'c.
          if (i + 1 < n && Text[i + 1] == quote) {
            pair.Value += quote;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        pair.Value += Text[i++];
      }
      while (i < n && IsBlank(Text[i])) ++i;
      // Only blanks may stand between the closing quote and the next semicolon or the end.
      if (i < n && Text[i] != ';') return std::nullopt;
    } else {
      // An unquoted value ends at the first semicolon, may be empty, and can hold quotes or = as
      // they are, provided it does not start with a quote.
      const std::size_t end = std::min(Text.find(';', i), n);
      pair.Value = std::string(Trim(Text.substr(i, end - i)));
      i = end;
    }
    pairs.push_back(std::move(pair));
  }
}

std::optional<std::string_view> VexProviderOfOleDb(std::string_view ProgId) {
  const std::string_view id = Trim(ProgId);
  for (const TOleDbProvider& p : kOleDbProviders) {
    if (!StartsWithText(id, p.ProgId)) continue;
    const std::string_view version = id.substr(p.ProgId.size());
    // The remainder must look like a version, so that a longer name sharing the prefix is refused:
    // SQLNCLI11 leaves 11 and passes, SQLNCLIX leaves X and does not.
    if (version.empty() || version.front() == '.' || (version.front() >= '0' && version.front() <= '9'))
      return p.VexProvider;
  }
  return std::nullopt;
}

std::optional<TVexConnectionSettings> TranslateOleDbConnectionString(std::string_view Text) {
  const std::optional<std::vector<TConnectionPair>> parsed = ParseOleDbConnectionString(Text);
  if (!parsed) return std::nullopt;
  // The first Provider keyword counts; of every other keyword the last value, at the place
  // of its first occurrence.
  std::optional<std::string_view> provider;
  std::vector<TConnectionPair> pairs;
  for (const TConnectionPair& pair : *parsed) {
    if (SameText(pair.Keyword, "Provider")) {
      // An unlisted provider is stored as an empty view, not left unset, so that a later Provider
      // keyword can't take its place; the test after the loop refuses both cases.
      if (!provider) provider = VexProviderOfOleDb(pair.Value).value_or("");
      continue;
    }
    // Server=a;Database=x;Server=b leaves Server=b, then Database=x. Synonyms are not merged here:
    // UID and User ID stay two pairs and both set Username below, where the later pair wins.
    auto same = std::find_if(pairs.begin(), pairs.end(),
                             [&](const TConnectionPair& p) { return SameText(p.Keyword, pair.Keyword); });
    if (same != pairs.end())
      same->Value = pair.Value;
    else
      pairs.push_back(pair);
  }
  if (!provider || provider->empty()) return std::nullopt;

  TVexConnectionSettings settings;
  settings.ProviderName = *provider;
  for (TConnectionPair& pair : pairs) {
    const TKeywordRow* row = RowOf(*provider, pair.Keyword);
    if (!row) {
      settings.Options.push_back(std::move(pair));
      continue;
    }
    switch (row->Use) {
      case Server:
        settings.Server = std::move(pair.Value);
        break;
      case Database:
        settings.Database = std::move(pair.Value);
        break;
      case Username:
        settings.Username = std::move(pair.Value);
        break;
      case Password:
        settings.Password = std::move(pair.Value);
        break;
      case ConnectionTimeout:
        settings.ConnectionTimeout = std::move(pair.Value);
        break;
      case Option:
        settings.Options.push_back({std::string(row->Option), std::move(pair.Value)});
        break;
      // With any other value the keyword is dropped, not passed on as written: Integrated
      // Security=SSPI gives Authentication=auWindows, and another value gives no option.
      case OptionWhen:
        if (SameText(pair.Value, row->When))
          settings.Options.push_back({std::string(row->Option), std::string(row->Value)});
        break;
    }
  }
  return settings;
}

}  // namespace vex
