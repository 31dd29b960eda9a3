// Boxes that hold a file or folder path.  A path is read from its start (the drive or root and
// the first folders say where it is), so a path that the program puts into a box shows its
// start, and the whole path is the box's tooltip; what the user types keeps the cursor where
// the typing left it.
#pragma once

#include <QComboBox>

class QLineEdit;

namespace vex {

// Gives the edit box the behaviour above.
void ShowPathStart(QLineEdit* edit);

// An editable combo box holding a path, whose drop-down list is a history: typing never adds
// to the list and never completes from it.  The box's width does not depend on its entries
// (a long history entry would push the dialog's other controls out), and its list opens as
// wide as its longest entry, up to the width of the screen.
class TPathComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TPathComboBox(QWidget* parent = nullptr);
  void showPopup() override;
};

}  // namespace vex
