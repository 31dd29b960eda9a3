/*
 * Copies six run settings between the options object and one section of a settings store. Loading
 * and saving must use the same key strings, or a saved value is no longer found.
 */
#include "engine/replace_options.h"
#include "host/settings_store.h"

namespace vex {

void TReplaceOptions::LoadFromIniFile(const TSettingsStore& IniFile, std::string_view Section) {
  // A stored number that names no destination leaves the destination as it was.
  const int dest = IniFile.ReadInteger(Section, "Dest", Dest);
  // A stored 1 selects sdDirectory; a stored 7 fails both tests, so Dest stays.
  if (dest == sdProject || dest == sdDirectory) Dest = static_cast<TSearchDestination>(dest);
  Directory = IniFile.ReadString(Section, "Directory", Directory);
  IncludeSubDirs = IniFile.ReadBool(Section, "IncludeSubDirs", IncludeSubDirs);
  MakeBackup = IniFile.ReadBool(Section, "MakeBackup", MakeBackup);
  WriteLog = IniFile.ReadBool(Section, "WriteLog", WriteLog);
  ViewLog = IniFile.ReadBool(Section, "ViewLog", ViewLog);
}

void TReplaceOptions::SaveToIniFile(TSettingsStore& IniFile, std::string_view Section) const {
  // Stored as the enumerator's number, so renumbering TSearchDestination would change what saved
  // settings mean.
  IniFile.WriteInteger(Section, "Dest", Dest);
  IniFile.WriteString(Section, "Directory", Directory);
  IniFile.WriteBool(Section, "IncludeSubDirs", IncludeSubDirs);
  IniFile.WriteBool(Section, "MakeBackup", MakeBackup);
  IniFile.WriteBool(Section, "WriteLog", WriteLog);
  IniFile.WriteBool(Section, "ViewLog", ViewLog);
}

}  // namespace vex
