// The wizard mode: what the wizard reports after it closed with OK.  0 to 9 is the index of
// the source kind to replace from (and of its replacer); RestoreWizardMode is a restore.
// Free of Qt, so that the expert can read it without the dialogs.
#pragma once

namespace vex {

inline constexpr int RestoreWizardMode = 100;

}  // namespace vex
