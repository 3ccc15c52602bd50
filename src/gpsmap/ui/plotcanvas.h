#pragma once
// The drawing surface of both plot windows (Parvane's plot of the project and
// Lumbrate's leveling plot): the picture the window drew last, a rubber line
// over it, the zoom box dragged with the mouse, the mapping between its pixels
// and the grid metres of the window's view, and the mouse handed on to the
// window in grid metres. The window draws into `picture` and keeps its own
// zoom levels, commands and titles.
#include <QLineF>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>

#include "gpsmap/plotdata.h"

class QMouseEvent;
class QPaintDevice;
class QPrinter;
class QRubberBand;

class PlotCanvas : public QWidget {
 public:
  // `view` is the window's view, read at every mapping.
  PlotCanvas(QWidget* window, const PlotView& view);

  // The picture shown, drawn by the window.
  QPixmap picture;
  // A line drawn inverted over the picture, in device points; null when none.
  QLineF rubber;
  // The mouse at a grid position (x east, y north).
  std::function<void(const QMouseEvent& event, double x, double y)> pressed, moved, released;

  // The picture made `size` (kept when it has that size) and filled white.
  QPixmap& BlankPicture(QSize size);

  // The canvas pixel of a grid position, and back.
  QPoint CanvasPoint(double x, double y) const;
  void GridPoint(QPoint pixel, double& x, double& y) const;

  // The zoom box. A left press starts it at (x, y) (a second press while it
  // is up drops it); moving the mouse drags its far corner (never below 0)
  // and shows it; the release hides it and tells what was dragged.
  enum class BoxEnd { None, Click, Flat, Box };
  void PressBox(double x, double y);
  void DragBox(double x, double y);
  // None: no box was up. Click: no east-west extent. Flat: no north-south
  // extent. Box: `box` holds its corners, west to east and south to north.
  BoxEnd ReleaseBox(QRectF& box);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  const PlotView& view_;
  QRubberBand* band_ = nullptr;
  bool dragging_ = false;
  double x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
};

// The height / width of a printer's page (turned to the view's longer side
// first) or of another paint device; nothing for the window itself.
std::optional<double> PlotTargetAspect(QPaintDevice* target, const PlotView& fit);

// The printable rectangle of a printer's page, from its origin.
QRectF PlotPrinterPage(QPrinter& printer);
