// The product picture shown on the left of the wizard: drawn, not loaded, so the dialog needs
// no image files beside the program.
#pragma once

#include <QPixmap>

namespace vex {

// The picture at the wizard's design size, 120 by 260 pixels.
QPixmap MakeProductPicture();

}  // namespace vex
