/*
 * Paints the wizard's side picture with QPainter and keeps the result in a framed widget.
 * MakeProductPicture lays down its layers from back to front (gradient, grid, drums, arrow,
 * captions), so the order of the drawing calls decides what covers what. The widget's paintEvent
 * gets the pixmap from Picture, which draws it anew only when none is held yet or the device pixel
 * ratio has changed; other repaints reuse the one in FPicture.
 */
#include "wizard/product_picture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vex {

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 260;

// A database drum: a cylinder with two rims, centred on x, its top rim at y.
void DrawDrum(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& body) {
  // Both rim ellipses lie inside the height h: with w 44, y 34 and h 56 the rim is 11 high and the
  // bottom ellipse runs from 79 to 90.
  const qreal rim = w / 4;
  QRectF top(x - w / 2, y, w, rim);
  QRectF bottom(x - w / 2, y + h - rim, w, rim);
  QPainterPath side;
  side.moveTo(top.left(), top.center().y());
  side.lineTo(bottom.left(), bottom.center().y());
  // Angles run counter-clockwise from three o'clock, so this follows the lower edge from left to
  // right; the -180 below goes back along the front edge of the top rim and closes the outline.
  side.arcTo(bottom, 180, 180);
  side.lineTo(top.right(), top.center().y());
  side.arcTo(top, 0, -180);
  QLinearGradient shade(x - w / 2, 0, x + w / 2, 0);
  shade.setColorAt(0, body.darker(130));
  shade.setColorAt(0.4, body.lighter(125));
  shade.setColorAt(1, body.darker(150));
  p.setPen(QPen(body.darker(200), 1));
  p.setBrush(shade);
  p.drawPath(side);
  // The band between the two halves of the drum.
  QRectF band(x - w / 2, y + h / 2 - rim / 2, w, rim);
  p.setBrush(Qt::NoBrush);
  // drawArc counts in sixteenths of a degree, unlike arcTo above, hence the factor 16.
  p.drawArc(band, 180 * 16, 180 * 16);
  p.setBrush(body.lighter(140));
  p.drawEllipse(top);
}

}  // namespace

QPixmap MakeProductPicture(qreal pixelRatio) {
  // At a ratio of 1.25 this makes 150 by 325 device pixels.
  QPixmap pixmap(QSizeF(kWidth * pixelRatio, kHeight * pixelRatio).toSize());
  // The painter then draws in device-independent pixels, at the full resolution.
  pixmap.setDevicePixelRatio(pixelRatio);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0, QColor(18, 52, 96));
  sky.setColorAt(1, QColor(40, 118, 168));
  p.fillRect(QRect(0, 0, kWidth, kHeight), sky);

  // Faint grid lines: the tables of a database.
  p.setPen(QPen(QColor(255, 255, 255, 28), 1));
  for (int y = 12; y < kHeight; y += 16) p.drawLine(0, y, kWidth, y);
  for (int x = 12; x < kWidth; x += 16) p.drawLine(x, 0, x, kHeight);

  // An old drum passes its data down to the new one.
  DrawDrum(p, 38, 34, 44, 56, QColor(150, 150, 160));
  DrawDrum(p, 78, 138, 56, 70, QColor(236, 160, 40));
  QPainterPath arrow;
  arrow.moveTo(44, 98);
  arrow.cubicTo(44, 124, 52, 128, 62, 128);
  p.setPen(QPen(QColor(255, 255, 255, 220), 4, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(arrow);
  p.setBrush(QColor(255, 255, 255, 220));
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygonF({QPointF(60, 120), QPointF(72, 128), QPointF(60, 136)}));

  QFont name(QStringLiteral("DejaVu Sans"));
  name.setPixelSize(17);
  name.setBold(true);
  p.setFont(name);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 218, kWidth, 22), Qt::AlignCenter, QStringLiteral("Vexabase"));
  QFont tag = name;
  tag.setPixelSize(10);
  tag.setBold(false);
  p.setFont(tag);
  p.setPen(QColor(220, 232, 245));
  p.drawText(QRect(0, 238, kWidth, 14), Qt::AlignCenter, QStringLiteral("Migration Wizard"));
  return pixmap;
}

TProductPicture::TProductPicture(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  // The frame is added on both sides so that contentsRect stays exactly as large as the picture.
  // frameWidth depends on the style and line width, so those are set first.
  setFixedSize(kWidth + 2 * frameWidth(), kHeight + 2 * frameWidth());
}

const QPixmap& TProductPicture::Picture() {
  const qreal ratio = devicePixelRatioF();
  if (FPicture.isNull() || FPicture.devicePixelRatio() != ratio) FPicture = MakeProductPicture(ratio);
  return FPicture;
}

void TProductPicture::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  p.drawPixmap(contentsRect().topLeft(), Picture());
}

}  // namespace vex
