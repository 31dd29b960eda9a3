// The summary on the wizard's last page: a read-only text box whose lines wrap at its width,
// inside a word when a word (a long path) is wider than the box, so every line can be read
// without scrolling sideways; a long summary scrolls down.  The text can be selected and
// copied, and the arrow keys scroll it.
#pragma once

#include <QPlainTextEdit>
#include <QString>

namespace vex {

class TSummaryBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TSummaryBox(QWidget* parent = nullptr);

  // The summary exactly as it was set (the box's document turns a carriage return into a line
  // break of its own).
  const QString& text() const { return FText; }
  void setText(const QString& text);

 private:
  QString FText;
};

}  // namespace vex
