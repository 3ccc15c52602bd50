/*
 * Paints the icon at five pixel sizes from one set of proportions, so each size is drawn rather
 * than scaled.
 */
#include "platform/ui/programicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap DrawDisk(int size, bool leveling) {
  QPixmap pix(size, size);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  const QRectF disk(s * 0.06, s * 0.06, s * 0.88, s * 0.88);
  QRadialGradient bronze(disk.center() - QPointF(s * 0.15, s * 0.15), s * 0.6);
  bronze.setColorAt(0, QColor(236, 196, 120));
  bronze.setColorAt(1, QColor(160, 104, 40));
  // The rim is a 24th of the size but at least 1 pixel: size 16 gives 0.67, raised to 1; size 48
  // gives 2.
  p.setPen(QPen(QColor(96, 60, 20), qMax<qreal>(1.0, s / 24)));
  p.setBrush(bronze);
  p.drawEllipse(disk);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 40, 12));
  if (leveling) {
    p.drawRect(QRectF(s * 0.24, s * 0.46, s * 0.52, s * 0.09));
    p.drawRect(QRectF(s * 0.455, s * 0.22, s * 0.09, s * 0.33));
  } else {
    QPainterPath tri;
    tri.moveTo(s * 0.5, s * 0.24);
    tri.lineTo(s * 0.74, s * 0.68);
    tri.lineTo(s * 0.26, s * 0.68);
    tri.closeSubpath();
    p.drawPath(tri);
  }
  p.setBrush(QColor(236, 196, 120));
  // The dot sits on the bar's middle, 0.46 + 0.09 / 2 = 0.505, or near the triangle's centroid at
  // about 0.533.
  p.drawEllipse(QPointF(s * 0.5, leveling ? s * 0.505 : s * 0.53), s * 0.045, s * 0.045);
  return pix;
}

}  // namespace

QIcon ProgramIcon(const std::string& title) {
  // Any other title, an empty one included, gets the triangle.
  const bool leveling = title == "Lumbrate";
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64}) icon.addPixmap(DrawDisk(size, leveling));
  return icon;
}
