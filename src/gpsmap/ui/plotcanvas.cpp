/*
 * Shows a picture painted by the window and turns mouse events on it into grid positions. Each
 * mouse event is mapped through a scale built afresh from the window's view and the picture's
 * size, then handed to a callback if one is set. The zoom box does not follow the mouse by itself:
 * its press, drag and release steps must be called in that order, and they share the two corners
 * and the dragging flag.
 */
#include "gpsmap/ui/plotcanvas.h"

#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QRubberBand>
#include <algorithm>

#include "gpsmap/ui/plotdraw.h"

PlotCanvas::PlotCanvas(QWidget* window, const PlotView& view) : QWidget(window), view_(view) {
  setObjectName("picPlot");
  // Without tracking, Qt sends moves only while a button is held.
  setMouseTracking(true);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  band_ = new QRubberBand(QRubberBand::Rectangle, this);
  band_->setObjectName("shpZoomBox");
}

QPixmap& PlotCanvas::BlankPicture(QSize size) {
  if (picture.size() != size) picture = QPixmap(size);
  picture.fill(Qt::white);
  // The old line's device points belong to the drawing just wiped.
  rubber = QLineF();
  return picture;
}

QPoint PlotCanvas::CanvasPoint(double x, double y) const {
  const PlotScale s(view_, QRectF(QPointF(0, 0), QSizeF(picture.size())));
  return s.map(x, y).toPoint();
}

void PlotCanvas::GridPoint(QPoint pixel, double& x, double& y) const {
  const PlotScale s(view_, QRectF(QPointF(0, 0), QSizeF(picture.size())));
  s.unmap(pixel, x, y);
}

void PlotCanvas::PressBox(double x, double y) {
  // Both corners start equal, so a release without a drag counts as a click.
  x0_ = x1_ = x;
  y0_ = y1_ = y;
  dragging_ = !dragging_;
}

void PlotCanvas::DragBox(double x, double y) {
  if (!dragging_) return;
  x1_ = std::max(0.0, x);
  y1_ = std::max(0.0, y);
  band_->setGeometry(QRect(CanvasPoint(x0_, y0_), CanvasPoint(x1_, y1_)).normalized());
  band_->show();
}

PlotCanvas::BoxEnd PlotCanvas::ReleaseBox(QRectF& box) {
  if (!dragging_) return BoxEnd::None;
  dragging_ = false;
  band_->hide();
  // Tested first, so a purely north-south drag is a Click too, not Flat.
  if (x0_ == x1_) return BoxEnd::Click;
  if (y0_ == y1_) return BoxEnd::Flat;
  // Grid y grows northwards, so the rectangle's top() is its southern edge.
  box = QRectF(QPointF(std::min(x0_, x1_), std::min(y0_, y1_)), QPointF(std::max(x0_, x1_), std::max(y0_, y1_)));
  return BoxEnd::Box;
}

void PlotCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, picture);
  if (!rubber.isNull()) {
    // XOR with white inverts each channel: white 255 becomes 0, black 0 becomes 255.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(rubber);
  }
}

void PlotCanvas::mousePressEvent(QMouseEvent* e) {
  double x = 0, y = 0;
  GridPoint(e->position().toPoint(), x, y);
  if (pressed) pressed(*e, x, y);
}

void PlotCanvas::mouseMoveEvent(QMouseEvent* e) {
  double x = 0, y = 0;
  GridPoint(e->position().toPoint(), x, y);
  if (moved) moved(*e, x, y);
}

void PlotCanvas::mouseReleaseEvent(QMouseEvent* e) {
  double x = 0, y = 0;
  GridPoint(e->position().toPoint(), x, y);
  if (released) released(*e, x, y);
}

std::optional<double> PlotTargetAspect(QPaintDevice* target, const PlotView& fit) {
  if (!target) return std::nullopt;
  if (auto* printer = dynamic_cast<QPrinter*>(target)) {
    // Must precede measuring, as turning the page swaps its sides; equal extents give landscape.
    printer->setPageOrientation(fit.northDim > fit.eastDim ? QPageLayout::Portrait : QPageLayout::Landscape);
    const QRectF page = PlotPrinterPage(*printer);
    return page.width() > 0 ? page.height() / page.width() : 1;
  }
  return target->width() > 0 ? static_cast<double>(target->height()) / target->width() : 1;
}

QRectF PlotPrinterPage(QPrinter& printer) {
  return QRectF(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
}
