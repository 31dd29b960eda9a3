// The Vexabase product menu in the IDE's main menu.
#pragma once

#include "expert/ide_utils.h"

namespace vex {

inline constexpr TStrellProductMenu VexabaseMenu{
    .ItemName = "VexabaseMenu",
    .Caption = "&Vexabase",
    .AltCaption = "Vexabase &Tools",
};

}  // namespace vex
