// The product picture shown on the left of the wizard: drawn, not loaded, so the dialog needs
// no image files beside the program, and drawn for the pixel ratio of the screen it is shown
// on, so it stays sharp at 125 % or 200 % where a fixed bitmap would be blown up.
#pragma once

#include <QFrame>
#include <QPixmap>

namespace vex {

// The picture at the wizard's design size, 120 by 260 device-independent pixels, drawn with
// `pixelRatio` device pixels to each of them.
QPixmap MakeProductPicture(qreal pixelRatio);

// The framed picture; it draws itself afresh when its screen's pixel ratio changes.
class TProductPicture : public QFrame {
  Q_OBJECT

 public:
  explicit TProductPicture(QWidget* parent = nullptr);
  // The picture as last drawn (at the ratio of the screen the widget is on).
  const QPixmap& Picture();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap FPicture;
};

}  // namespace vex
