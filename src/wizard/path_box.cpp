#include "wizard/path_box.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

namespace vex {

namespace {

// Characters the box is wide enough for before its layout stretches it.
constexpr int kMinimumPathLength = 16;

}  // namespace

void ShowPathStart(QLineEdit* edit) {
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
    edit->setToolTip(text);
    // setText (the program, or a pick from a drop-down list) clears the modified flag; the
    // user's typing sets it.
    if (!edit->isModified()) edit->setCursorPosition(0);
  });
}

TPathComboBox::TPathComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(kMinimumPathLength);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  ShowPathStart(lineEdit());
}

void TPathComboBox::showPopup() {
  QAbstractItemView* list = view();
  int width = list->sizeHintForColumn(0) + 2 * list->frameWidth() +
              style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  if (const QScreen* where = screen()) width = qMin(width, where->availableGeometry().width());
  list->setMinimumWidth(width);
  QComboBox::showPopup();
}

}  // namespace vex
