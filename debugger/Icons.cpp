/*
 * Paints the debugger's icons at run time, so no image files are needed. Each public function
 * hands a lambda to the one Draw helper. Draw makes a transparent square pixmap, runs the lambda
 * with an antialiased painter and returns the picture. Coordinates inside each lambda are pixels
 * of that square, except in ProgramIcon, which scales.
 */
#include "debugger/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace debugger {

namespace {

// A transparent square pixmap of `size` with an antialiased painter.
template <typename Painting>
QPixmap Draw(int size, Painting draw) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  return pixmap;
}

const QColor kOutline(40, 40, 40);

}  // namespace

QIcon TreeIcon(TreeImage image) {
  // Half-pixel offsets such as 2.5 put the one-pixel outline on pixel centres, so it draws sharp
  // instead of smeared over two pixels.
  return QIcon(Draw(16, [image](QPainter& p) {
    p.setPen(QPen(kOutline, 1));
    switch (image) {
      case TreeImage::kAgent:  // a little creature: body and an eye
        p.setBrush(QColor(70, 170, 70));
        p.drawEllipse(QRectF(2.5, 3.5, 11, 10));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(8, 5.5, 4, 4));
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(9.5, 7, 1.5, 1.5));
        break;
      case TreeImage::kFamily:  // a blue box holding the rest
        p.setBrush(QColor(60, 110, 200));
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
        p.setBrush(QColor(150, 185, 240));
        p.drawRect(QRectF(4.5, 5.5, 7, 5));
        break;
      case TreeImage::kGenus: {  // an orange triangle
        p.setBrush(QColor(235, 150, 40));
        QPainterPath path;
        path.moveTo(8, 2);
        path.lineTo(14.5, 13.5);
        path.lineTo(1.5, 13.5);
        path.closeSubpath();
        p.drawPath(path);
        break;
      }
      case TreeImage::kSpecies: {  // a purple diamond
        p.setBrush(QColor(150, 80, 190));
        QPainterPath path;
        path.moveTo(8, 1.5);
        path.lineTo(14.5, 8);
        path.lineTo(8, 14.5);
        path.lineTo(1.5, 8);
        path.closeSubpath();
        p.drawPath(path);
        break;
      }
      // kSpare gets a plain grey dot, so every enum value has a picture.
      case TreeImage::kSpare:
        p.setBrush(QColor(160, 160, 160));
        p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
        break;
    }
  }));
}

// Two red bars and a green triangle side by side make one button that stands for both states.
QIcon PausePlayIcon() {
  return QIcon(Draw(24, [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 60, 50));
    p.drawRect(QRectF(3, 5, 4, 14));
    p.drawRect(QRectF(9, 5, 4, 14));
    p.setBrush(QColor(40, 150, 60));
    QPainterPath play;
    play.moveTo(15, 5);
    play.lineTo(22, 12);
    play.lineTo(15, 19);
    play.closeSubpath();
    p.drawPath(play);
  }));
}

QIcon StepIcon() {
  return QIcon(Draw(24, [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 110, 190));
    QPainterPath play;
    play.moveTo(5, 5);
    play.lineTo(14, 12);
    play.lineTo(5, 19);
    play.closeSubpath();
    p.drawPath(play);
    p.drawRect(QRectF(15, 5, 4, 14));
  }));
}

// The horizontal spoke crosses the whole rim, and the vertical one runs only down from the hub.
// The 9-pixel mark sits over the rim's top right.
QIcon DriveIcon(bool followed) {
  return QIcon(Draw(24, [followed](QPainter& p) {
    // A steering wheel: rim, hub and three spokes.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(50, 50, 60), 2.5));
    p.drawEllipse(QRectF(3, 3, 18, 18));
    p.setPen(QPen(QColor(50, 50, 60), 2));
    p.drawLine(QPointF(4, 12), QPointF(20, 12));
    p.drawLine(QPointF(12, 12), QPointF(12, 20));
    p.setBrush(QColor(50, 50, 60));
    p.drawEllipse(QRectF(9.5, 9.5, 5, 5));
    if (followed) {  // an agent is single-stepped: an orange mark
      p.setPen(QPen(kOutline, 1));
      p.setBrush(QColor(240, 150, 30));
      p.drawEllipse(QRectF(14, 0.5, 9, 9));
    }
  }));
}

QIcon ProgramIcon() {
  QIcon icon;
  // One 32-unit design is drawn at three sizes: scaling by size/32 gives 0.5 at 16 and 1.5 at 48,
  // and QIcon picks the nearest pixmap.
  for (int size : {16, 32, 48}) {
    icon.addPixmap(Draw(size, [size](QPainter& p) {
      p.scale(size / 32.0, size / 32.0);
      // A creature under a magnifying glass.
      p.setPen(QPen(kOutline, 1.5));
      p.setBrush(QColor(70, 170, 70));
      p.drawEllipse(QRectF(5, 6, 16, 15));
      // The white fill at alpha 120 lets the creature show through as under a lens.
      p.setBrush(QColor(255, 255, 255, 120));
      p.setPen(QPen(QColor(60, 60, 70), 3));
      p.drawEllipse(QRectF(3, 4, 20, 20));
      p.setPen(QPen(QColor(120, 80, 40), 5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(21, 22), QPointF(29, 30));
    }));
  }
  return icon;
}

}  // namespace debugger
