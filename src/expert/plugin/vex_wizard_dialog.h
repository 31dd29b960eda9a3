// The plug-in's wizard dialog: the Qt TVexWizardForm behind the expert's IWizardForm.  The
// form learns the open project from the IDE (TIDEUtils), and while it lives, the replace runs
// of the ten kinds show a progress dialog when they take a while.
#pragma once

#include "expert/wizard_form.h"

namespace vex {

class IDialogServices;

// The expert's form class: a new dialog per menu command, asking its questions through
// `dialogs` (which outlives every form).
TWizardFormFactory VexWizardFormClass(IDialogServices& dialogs);

}  // namespace vex
