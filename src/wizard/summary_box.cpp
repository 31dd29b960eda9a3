/*
 * Configures the box once in the constructor; setText then keeps the given string in FText for
 * text() and hands the same string to the document for display.
 */
#include "wizard/summary_box.h"

#include <QTextOption>

namespace vex {

TSummaryBox::TSummaryBox(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
  setFocusPolicy(Qt::StrongFocus);
}

void TSummaryBox::setText(const QString& text) {
  FText = text;
  setPlainText(text);
}

}  // namespace vex
