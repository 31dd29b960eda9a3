// The confirmation asked before a run changes the open project or puts old files back.  The
// answer "Yes" with "Don't ask me this again" ticked is remembered in the settings store per
// kind of run ("ReplaceProjWarn", "RestoreProjWarn", "ReplaceDirWarn", "RestoreDirWarn", in
// the section named by the caption), and later calls of that kind go ahead without asking.
// The dialog itself is IDialogServices::SaveWarnDialog (Qt: TSaveWarnForm).
#pragma once

#include <string_view>

namespace vex {

class IDialogServices;

// True when the run may go ahead, false when the user declined.  Opens the current user's
// settings store for the duration of the call.
bool ShowSaveWarning(IDialogServices& dialogs, std::string_view caption, bool isProject,
                     bool isRestore);

}  // namespace vex
