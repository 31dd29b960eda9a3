// The plug-in library's one exported function: the IDE calls it once after loading the
// library.  It creates the migration expert with the ten replacers of the kinds table, puts
// its item into the Vexabase menu and hands the expert to the IDE.
#include <exception>
#include <iostream>
#include <type_traits>

#include "expert/ide_utils.h"
#include "expert/plugin/vex_wizard_dialog.h"
#include "expert/replace_expert.h"
#include "expert/vex_menu.h"
#include "host/dialog_services.h"
#include "host/host_ide.h"
#include "vexabase/kinds_table.h"
#include "vexabase/vex_replacer.h"

using namespace vex;

extern "C" __attribute__((visibility("default"))) bool INITWIZARD0001(IBorlandIDEServices* services,
                                                                      const TWizardRegisterProc& registerProc,
                                                                      TWizardTerminateProc& terminate) {
  IDialogServices* dialogs = DialogServicesOf(services);
  try {
    if (!BorlandIDEServices) {
      BorlandIDEServices = services;
      // The services go away with the host; a later host (the library stays mapped) sets its own.
      terminate = [] { BorlandIDEServices = nullptr; };
    }
    // Every question of the expert and of its dialog goes through the host's dialogs.
    if (!dialogs) throw EIntfCastError("IDialogServices");
    auto expert = TCompReplaceExpert::Create(VexWizardFormClass(*dialogs), "Vexabase", VexabaseMenu, VexReplacer(0),
                                             *dialogs);
    for (int kind = 1; kind < kKindCount; ++kind) expert->RegisterReplacer(VexReplacer(kind));
    registerProc(expert);
  } catch (const std::exception& e) {
    // The host's standard report of an error; the library stays loaded either way.
    if (dialogs)
      dialogs->MessageBox("Error", e.what(), TMsgDlgType::mtError, mbOK);
    else
      std::cerr << e.what() << '\n';
  }
  return true;
}

static_assert(std::is_same_v<decltype(&INITWIZARD0001), TWizardInitProc>,
              "the entry has the signature the host calls");
