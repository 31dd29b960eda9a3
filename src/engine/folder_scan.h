// The scan of a folder for the units and forms of a folder-mode run (ListFolderFiles says what
// it lists and what it skips, with a warning, of links and special files).
#pragma once

#include "support/folder_walk.h"

#include <string>
#include <string_view>
#include <vector>

namespace vex {

// Whether a file name is a unit's or a project file's (.pas, .dpr, any letter case).
bool IsUnitFile(std::string_view FileName);
// Whether a file name is a form's (.dfm, .nfm, any letter case).
bool IsFormFile(std::string_view FileName);

// Appends the units of `Folder` to Files, and one line "path: why" per entry skipped to
// Warnings (and the entry to Skipped, when given); hidden staging folders that killed runs left
// are no part of the project.  Forms, when given, gets the forms of the same walk.
void ScanFolder(const std::string& Folder, const TWalkOptions& Options, std::vector<std::string>& Files,
                std::vector<std::string>& Warnings, std::vector<TSkippedEntry>* Skipped = nullptr,
                std::vector<std::string>* Forms = nullptr);
// The same walk for the forms of `Folder`.
void ScanFolderForms(const std::string& Folder, const TWalkOptions& Options, std::vector<std::string>& Files,
                     std::vector<std::string>& Warnings);

}  // namespace vex
