#pragma once
// Drawing a plot of marks with a QPainter, on any target: the plot window's
// pixmap, a QImage, a QPrinter. Each piece takes the painter and its data,
// so Parvane's plot window and Lumbrate's leveling plot draw the same
// symbols, labels and ticks.
//
// Invariants a newcomer must not break:
//  - Positions are grid metres (x east, y north) mapped by a PlotScale onto
//    the target rectangle: the view's upper-left corner (left, top) at the
//    rectangle's top-left, one scale for both axes when the view has the
//    target's proportions.
//  - Texts are Windows-1252 bytes, drawn with their top-left corner at the
//    given point in the painter's current font.
//  - Sizes of symbols and offsets are metres (the symbol unit u), so they
//    grow and shrink with the zoom, as the labels' font size does not.
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gpsmap/plotdata.h"

class QPainter;
class QStaticText;

// Grid metres to the target's device coordinates.
struct PlotScale {
  PlotScale() = default;
  PlotScale(const PlotView& view, const QRectF& target);
  QPointF map(double x, double y) const;
  double length(double metres) const { return metres * perMetre; }
  // The grid position under a device point.
  void unmap(QPointF p, double& x, double& y) const;
  double left = 0, top = 0, perMetre = 1;
  QRectF target;
};

struct PlotOptions {
  bool numbers = true, pids = true, designations = true;
  bool vectors = false, ticks = true, title = true, towns = false;
};

// The symbol colours: a triangle's by horizontal order ("A", "B", "1", "2",
// "3"; any other code black), a square's by vertical order ("1" blue, "2"
// red, other black).
QColor TriangleColour(const std::string& hOrder);
QColor SquareColour(const std::string& vOrder);

// The symbols of one mark at grid (x, y) with symbol unit u: a triangle for
// a horizontal order other than "X", "W" or blank (not on a landmark), a
// circle on a landmark, a square for a vertical order, a cross when there is
// neither vertical order nor a horizontal one other than "X", "W".
// A filled square shows a mark that has a published elevation.
void DrawMarkSymbols(QPainter& painter, const PlotScale& scale, double x, double y, double u,
                     const std::string& hOrder, const std::string& vOrder, bool landmark,
                     bool filledSquare = false);

// Label texts laid out once and kept between the drawings of one window:
// a kept text is drawn without laying it out again. Each label has its slot
// (by mark number and kind); a slot whose text changed, or texts laid out in
// another font, are laid out again.
class PlotTextCache {
 public:
  PlotTextCache();
  ~PlotTextCache();
  void Clear();
  // Once per drawing, in the labels' font: drops the texts of another font.
  void Begin(const QPainter& painter);
  // The layout of `text` kept in `slot` (laid out when the slot held another
  // text or none).
  const QStaticText& Text(const QPainter& painter, std::size_t slot, std::string_view text);

 private:
  struct Texts;
  std::unique_ptr<Texts> texts_;
};


// A Windows-1252 text with its top-left corner at the device point.
void DrawPlotText(QPainter& painter, QPointF topLeft, const std::string& text);

// A town: a small dot and its name beside it.
void DrawPlotTown(QPainter& painter, const PlotScale& scale, double u, const PlotTown& town);

// Latitude/longitude ticks at the corners of the view (x1, y1 upper left,
// x2, y2 lower right, hrz the symbol unit, northDim the view's north-south
// extent) in the UTM zone of `zoneLine` (a `southern` plot's northings from
// the false northing, TickCorners): a black cross of length hrz at each
// corner that lies on the grid, its latitude at the corner and its longitude
// northDim/70 (and at least a line of text) below. Returns "" or the
// projection's failure (nothing more drawn then).
std::string PlotLatLonTicks(QPainter& painter, const PlotScale& scale, double x1, double y1, double x2,
                            double y2, double hrz, double northDim, const std::string& zoneLine,
                            bool southern = false);

// One whole drawing of the plot (everything but clearing the target).
struct PlotDrawing {
  const PlotTables* tables = nullptr;
  PlotView view;
  PlotOptions options;
  std::string title;     // the project title (Windows-1252)
  std::string zoneLine;  // the zone the plot files were written in
  bool southern = false;  // its marks' northings count from the false northing
  std::string vectorFile;
  double fontPoints = 8;  // labels (the title is drawn in the painter's font)
  bool labelSizeAfterTitleOnly = false;  // no title: labels in the painter's font too
  bool quarterSymbols = false;  // D-size paper: symbols a quarter of their size
  std::vector<bool> filledSquares;  // by number: the square drawn filled
  std::vector<PlotLink> links;      // drawn over the marks, only between drawn marks
  PlotTextCache* labelCache = nullptr;  // a window's kept label texts (none: laid out each time)
};

// Title, ticks, marks (number lowest to highest, each with both grid values
// above 0.01), towns, vectors, links. Returns "" or the failure that stopped it.
std::string DrawPlot(QPainter& painter, const QRectF& target, const PlotDrawing& drawing);
