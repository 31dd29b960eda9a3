#include "wizard/path_box.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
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
  if (const QScreen* where = screen()) {
    // The list sits in a framed popup of its own, which must fit the screen too.
    int chrome = 0;
    if (const auto* popup = qobject_cast<const QFrame*>(list->parentWidget())) {
      chrome = 2 * popup->frameWidth();
      if (const QLayout* layout = popup->layout())
        chrome += layout->contentsMargins().left() + layout->contentsMargins().right();
    }
    width = qMin(width, where->availableGeometry().width() - chrome);
  }
  list->setMinimumWidth(width);
  QComboBox::showPopup();
}

}  // namespace vex
