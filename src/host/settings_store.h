// The per-user settings store: the key "Software\Kelvane" and its subkeys, kept in one INI
// file ($XDG_CONFIG_HOME, default ~/.config, then Kelvane/settings.ini).  A section is a
// subkey, an ident is a value name; section and ident names are compared without regard to
// case, as the registry compares them.
//
// Reads come from the copy loaded when the store was opened (plus this store's own writes).
// Every write goes to disk at once, as a registry write does: the file is read afresh, the one
// value is changed and the whole file replaced atomically (temp file + rename), so two stores
// open at the same time do not undo each other's values.  A file that cannot be read or
// parsed is reported with EFileError naming it, and is never emptied or overwritten.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// The settings file of the current user: $XDG_CONFIG_HOME/Kelvane/settings.ini, with
// ~/.config standing for an unset or empty XDG_CONFIG_HOME.
std::string DefaultSettingsFileName();

class TSettingsStore {
 public:
  // Opens the store on the file (default: the current user's).  A missing file is an empty
  // store; a file that exists but cannot be read or is damaged throws EFileError.
  explicit TSettingsStore(std::string fileName = DefaultSettingsFileName());
  ~TSettingsStore();
  TSettingsStore(const TSettingsStore&) = delete;
  TSettingsStore& operator=(const TSettingsStore&) = delete;

  const std::string& FileName() const { return FFileName; }

  // Typed reads: the stored value, or `defaultValue` when the value is missing or does not
  // read as the type (an integer is decimal with an optional sign; a bool is an integer,
  // non-zero meaning true, or the words true / false).
  std::string ReadString(std::string_view section, std::string_view ident,
                         std::string_view defaultValue) const;
  int ReadInteger(std::string_view section, std::string_view ident, int defaultValue) const;
  bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;
  bool SectionExists(std::string_view section) const;
  // The value names of a section in file order (empty when the section is missing).
  std::vector<std::string> ReadSection(std::string_view section) const;

  // Writes persist at once; they throw EFileError when the file cannot be written (or has
  // been damaged since it was opened).  Strings may hold any text, line breaks included.
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, int value);
  void WriteBool(std::string_view section, std::string_view ident, bool value);
  void DeleteKey(std::string_view section, std::string_view ident);
  void EraseSection(std::string_view section);

 private:
  struct TData;
  static std::unique_ptr<TData> LoadData(const std::string& fileName);
  template <class Change>
  void Persist(Change change);

  std::string FFileName;
  std::unique_ptr<TData> FData;
};

}  // namespace vex
