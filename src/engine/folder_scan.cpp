#include "engine/folder_scan.h"

#include "engine/expert_res.h"
#include "support/file_utils.h"
#include "support/path_utils.h"
#include "support/string_utils.h"

namespace vex {

bool IsUnitFile(std::string_view FileName) {
  const std::string ext = UpperCase(ExtractFileExt(FileName));
  return ext == ".PAS" || ext == ".DPR";
}

void ScanFolder(const std::string& Folder, const TWalkOptions& Options, std::vector<std::string>& Files,
                std::vector<std::string>& Warnings) {
  // What a killed run left in its staging folder is no part of the project.
  const auto staging = [](std::string_view name) { return IsHiddenStagingFolderName(res::sTempFolderPrefix, name); };
  ListFolderFiles(Folder, Options, IsUnitFile, staging, Files, Warnings);
}

}  // namespace vex
