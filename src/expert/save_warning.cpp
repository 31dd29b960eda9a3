/*
 * Decides whether a run may go ahead, from a remembered answer or by asking. The kind of run picks
 * one of four value names; a stored false under the caption's section returns true at once,
 * otherwise the dialog is shown and its answer decides.
 */
#include "expert/save_warning.h"

#include "engine/expert_res.h"
#include "host/dialog_services.h"
#include "host/settings_store.h"

namespace vex {

namespace {

// The value that remembers "don't ask again", per kind of run (true, the default, means ask).
struct TWarnValue {
  bool IsProject;
  bool IsRestore;
  std::string_view ValueName;
};
constexpr TWarnValue kWarnValues[] = {
    {true, false, "ReplaceProjWarn"},
    {true, true, "RestoreProjWarn"},
    {false, false, "ReplaceDirWarn"},
    {false, true, "RestoreDirWarn"},
};

std::string_view WarnValueName(bool isProject, bool isRestore) {
  for (const TWarnValue& v : kWarnValues)
    if (v.IsProject == isProject && v.IsRestore == isRestore) return v.ValueName;
  return {};  // not reached: the table covers the four cases
}

}  // namespace

bool ShowSaveWarning(IDialogServices& dialogs, std::string_view caption, bool isProject,
                     bool isRestore) {
  const std::string_view valueName = WarnValueName(isProject, isRestore);
  TSettingsStore store;
  if (!store.ReadBool(caption, valueName, true)) return true;
  // Only a replace in a project gets the forms note; a project restore and both directory runs get
  // the project-closed note.
  const TSaveWarnRequest request{
      .Caption = std::string(caption),
      .Question = std::string(isRestore ? res::sSaveWarnRestore : res::sSaveWarnReplace),
      .Note = std::string(isProject && !isRestore ? res::sSaveWarnFormsHidden : res::sSaveWarnProjectClosed),
  };
  const TSaveWarnAnswer answer = dialogs.SaveWarnDialog(request);
  if (!answer.Yes) return false;
  // Reached only after Yes, so a No with the box ticked is not remembered.
  store.WriteBool(caption, valueName, !answer.DontAskAgain);
  return true;
}

}  // namespace vex
