// The message box of the desktop session, shaped like the message dialogs of the desktop the
// wizard imitates: an icon, the text, and a row of plain captioned buttons (no button icons).
// Its width follows its text up to a cap: a box is never widened to its title, which the
// window manager shortens instead; a longer text wraps, a long path at its separators.
#pragma once

#include <QDialog>
#include <QString>
#include <string_view>

#include "host/dialog_services.h"

class QLabel;
class QPushButton;

namespace vex {

class TMessageForm : public QDialog {
  Q_OBJECT

 public:
  TMessageForm(std::string_view title, std::string_view text, TMsgDlgType type, TMsgDlgButtons buttons,
               QWidget* parent = nullptr);

  // Shows the box modally: the button pressed, or the answer of Escape and the close button
  // ("Cancel", else "No", else "OK").
  TModalResult Run();

  // The text as given (the label shows it with break points in its paths).
  const QString& Text() const { return FText; }
  QLabel* lblText;
  QLabel* imgIcon;
  // The buttons in the order shown; the first is the default.
  QList<QPushButton*> Buttons;

 public slots:
  void reject() override;

 private:
  QString FText;
  TModalResult FEscapeResult = TModalResult::mrCancel;
};

}  // namespace vex
