#include "gpsmap/ui/plotdraw.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QStaticText>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/cp1252.h"
#include "platform/oldtext.h"

PlotScale::PlotScale(const PlotView& view, const QRectF& t)
    : left(view.left()), top(view.top()), perMetre(view.eastDim > 0 ? t.width() / view.eastDim : 1), target(t) {}

QPointF PlotScale::map(double x, double y) const {
  return {target.left() + (x - left) * perMetre, target.top() + (top - y) * perMetre};
}

void PlotScale::unmap(QPointF p, double& x, double& y) const {
  x = left + (p.x() - target.left()) / perMetre;
  y = top - (p.y() - target.top()) / perMetre;
}

QColor TriangleColour(const std::string& hOrder) {
  if (hOrder == "A") return {255, 128, 255};
  if (hOrder == "B") return {255, 192, 128};
  if (hOrder == "1") return {0, 0, 255};
  if (hOrder == "2") return {255, 0, 0};
  return Qt::black;
}

QColor SquareColour(const std::string& vOrder) {
  if (vOrder == "1") return {0, 0, 255};
  if (vOrder == "2") return {255, 0, 0};
  return Qt::black;
}

namespace {

bool NoHorizontalOrder(const std::string& hOrder) { return hOrder.empty() || hOrder == "X" || hOrder == "W"; }

// A pen one screen pixel wide on any target.
double PlotPenWidth(const QPainter& painter) {
  const int dpi = painter.device() ? painter.device()->logicalDpiX() : 96;
  return std::max(1.0, dpi / 96.0);
}

QPen PlotPen(const QPainter& painter, const QColor& colour) {
  QPen pen(colour);
  pen.setWidthF(PlotPenWidth(painter));
  return pen;
}

// The plot pens of a run of drawing calls: a new pen is made and set only
// when the colour changes (nothing else may set the painter's pen meanwhile).
class PlotPens {
 public:
  explicit PlotPens(const QPainter& painter) : width_(PlotPenWidth(painter)) {
    // The raster engine's one-pixel aliased outline of a rectangle sets the
    // pixel rows and columns floor(left), floor(right), floor(top) and
    // floor(bottom) between those corners, at least one pixel wide and two
    // pixels inside the device (where it clips, it differs).
    const QPaintDevice* device = painter.device();
    if (width_ == 1.0 && device && painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster &&
        painter.transform().isIdentity() && !painter.testRenderHint(QPainter::Antialiasing) && !painter.hasClipping() &&
        painter.compositionMode() == QPainter::CompositionMode_SourceOver && device->devicePixelRatio() == 1)
      outlineArea_ = QRectF(2, 2, device->width() - 5, device->height() - 5);
  }
  void Use(QPainter& painter, const QColor& colour) {
    if (set_ && colour == colour_) return;
    QPen pen(colour);
    pen.setWidthF(width_);
    painter.setPen(pen);
    colour_ = colour;
    set_ = true;
  }
  // An unfilled rectangle in the present pen.
  void Outline(QPainter& painter, const QRectF& rect) const {
    const QRectF r = rect.normalized();
    if (r.width() < 1 || r.height() < 1 || !outlineArea_.contains(r)) {
      painter.drawRect(rect);
      return;
    }
    const int x1 = static_cast<int>(std::floor(r.left())), x2 = static_cast<int>(std::floor(r.right()));
    const int y1 = static_cast<int>(std::floor(r.top())), y2 = static_cast<int>(std::floor(r.bottom()));
    painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y1)), colour_);
    painter.fillRect(QRect(QPoint(x1, y2), QPoint(x2, y2)), colour_);
    painter.fillRect(QRect(QPoint(x1, y1), QPoint(x1, y2)), colour_);
    painter.fillRect(QRect(QPoint(x2, y1), QPoint(x2, y2)), colour_);
  }

 private:
  double width_;
  QRectF outlineArea_;  // where Outline sets the pixels itself (empty: nowhere)
  QColor colour_;
  bool set_ = false;
};

void Line(QPainter& p, const PlotScale& s, double x1, double y1, double x2, double y2) {
  p.drawLine(s.map(x1, y1), s.map(x2, y2));
}

}  // namespace

namespace {

// A mark's symbols; the painter has no brush before and after.
void MarkSymbols(QPainter& painter, PlotPens& pens, const PlotScale& s, double x, double y, double u,
                 const std::string& hOrder, const std::string& vOrder, bool landmark, bool filledSquare) {
  const double h = u / 2, t = u / 3;
  if (!NoHorizontalOrder(hOrder) && !landmark) {
    pens.Use(painter, TriangleColour(hOrder));
    Line(painter, s, x - h, y - t, x + h, y - t);
    Line(painter, s, x + h, y - t, x, y + 2 * t);
    Line(painter, s, x, y + 2 * t, x - h, y - t);
  }
  if (landmark) {
    pens.Use(painter, Qt::black);
    const double r = s.length(h);
    painter.drawEllipse(s.map(x, y), r, r);
  }
  if (!vOrder.empty()) {
    const QColor colour = SquareColour(vOrder);
    pens.Use(painter, colour);
    const QRectF square(s.map(x - h, y + h), s.map(x + h, y - h));
    if (filledSquare) {
      painter.setBrush(colour);
      painter.drawRect(square);
      painter.setBrush(Qt::NoBrush);
    } else {
      pens.Outline(painter, square);
    }
  } else if (NoHorizontalOrder(hOrder)) {
    pens.Use(painter, Qt::black);
    Line(painter, s, x - h, y - h, x + h, y + h);
    Line(painter, s, x - h, y + h, x + h, y - h);
  }
}

}  // namespace

void DrawMarkSymbols(QPainter& painter, const PlotScale& s, double x, double y, double u, const std::string& hOrder,
                     const std::string& vOrder, bool landmark, bool filledSquare) {
  painter.setBrush(Qt::NoBrush);
  PlotPens pens(painter);
  MarkSymbols(painter, pens, s, x, y, u, hOrder, vOrder, landmark, filledSquare);
}

void DrawPlotText(QPainter& painter, QPointF topLeft, const std::string& text) {
  const QFontMetricsF metrics(painter.font(), painter.device());
  painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), FromCp1252(text));
}

struct PlotTextCache::Texts {
  struct Slot {
    std::string text;
    QStaticText layout;
    bool made = false;
  };
  QFont font;
  bool begun = false;
  std::vector<Slot> byLabel;
};

PlotTextCache::PlotTextCache() : texts_(std::make_unique<Texts>()) {}
PlotTextCache::~PlotTextCache() = default;

void PlotTextCache::Clear() { texts_->byLabel.clear(); }

void PlotTextCache::Begin(const QPainter& painter) {
  if (texts_->begun && painter.font() == texts_->font) return;
  texts_->byLabel.clear();
  texts_->font = painter.font();
  texts_->begun = true;
}

const QStaticText& PlotTextCache::Text(const QPainter& painter, std::size_t slot, std::string_view text) {
  if (slot >= texts_->byLabel.size()) texts_->byLabel.resize(slot + 1);
  Texts::Slot& kept = texts_->byLabel[slot];
  if (!kept.made || kept.text != text) {
    kept.text = text;
    kept.layout = QStaticText();
    kept.layout.setTextFormat(Qt::PlainText);
    kept.layout.setText(FromCp1252(kept.text));
    kept.layout.prepare(painter.transform(), painter.font());
    kept.made = true;
  }
  return kept.layout;
}

namespace {

// Where the labels of the marks go: the label font's line spacing, the
// window's kept layouts (none: laid out each time) and the device area
// outside which a kept text draws nothing.
struct LabelPlace {
  double lineSpacing = 0;
  PlotTextCache* cache = nullptr;
  QRectF visible;  // empty: not known (a transformed painter)
};

LabelPlace LabelPlaceFor(QPainter& painter, PlotTextCache* cache) {
  LabelPlace place;
  place.lineSpacing = painter.fontMetrics().lineSpacing();
  place.cache = cache;
  if (cache) cache->Begin(painter);
  if (painter.device() && painter.transform().isIdentity())
    place.visible = QRectF(0, 0, painter.device()->width(), painter.device()->height());
  return place;
}

// The text of a mark number, "###0".
std::string NumberLabel(int number) { return number >= 0 ? std::to_string(number) : FormatNumber(number, "###0"); }

// A mark's labels: the number "###0" or the PID at (x + u, y + 1.5u), the
// designation at (x + u, y); with a designation the number or PID stands at
// least a line of text above it. With a cache the texts are kept there.
void MarkLabels(QPainter& painter, PlotPens& pens, const LabelPlace& place, const PlotScale& s, double x, double y,
                double u, int number, const PlotPoint& point, const PlotOptions& options) {
  pens.Use(painter, Qt::black);
  QPointF upper = s.map(x + u, y + 1.5 * u);
  const QPointF lower = s.map(x + u, y);
  // Where the symbol unit is smaller than a line of text (a small window, a
  // large font), the number or PID stands a whole line above the
  // designation rather than over it.
  if (options.designations) upper.setY(std::min(upper.y(), lower.y() - place.lineSpacing));
  auto draw = [&](QPointF at, int kind, std::string_view text) {
    if (!place.cache) {
      DrawPlotText(painter, at, std::string(text));
      return;
    }
    const std::size_t slot = 3 * static_cast<std::size_t>(std::max(number, 0)) + static_cast<std::size_t>(kind);
    const QStaticText& layout = place.cache->Text(painter, slot, text);
    // A text wholly off the device (with a line's room for glyphs reaching
    // past their layout) would leave no pixel.
    if (!place.visible.isEmpty()) {
      const double m = place.lineSpacing;
      if (!QRectF(at, layout.size()).adjusted(-m, -m, m, m).intersects(place.visible)) return;
    }
    painter.drawStaticText(at, layout);
  };
  if (options.numbers) draw(upper, 0, NumberLabel(number));
  if (options.pids) draw(upper, 1, point.pid);
  if (options.designations) draw(lower, 2, point.designation);
}

}  // namespace

void DrawPlotTown(QPainter& painter, const PlotScale& s, double u, const PlotTown& town) {
  painter.setPen(PlotPen(painter, Qt::darkGray));
  painter.setBrush(Qt::darkGray);
  const double r = std::max(1.5, s.length(u / 6));
  painter.drawEllipse(s.map(town.easting, town.northing), r, r);
  painter.setBrush(Qt::NoBrush);
  DrawPlotText(painter, s.map(town.easting + u / 2, town.northing + u / 2), town.name);
}

std::string PlotLatLonTicks(QPainter& painter, const PlotScale& s, double x1, double y1, double x2, double y2,
                            double hrz, double northDim, const std::string& zoneLine, bool southern) {
  std::array<TickCorner, 4> corners;
  if (std::string why = TickCorners(zoneLine, southern, x1, y1, x2, y2, hrz, corners); !why.empty()) return why;
  painter.setPen(PlotPen(painter, Qt::black));
  for (const TickCorner& c : corners) {
    if (!c.drawn) continue;
    Line(painter, s, c.easting - hrz / 2, c.northing, c.easting + hrz / 2, c.northing);
    Line(painter, s, c.easting, c.northing - hrz / 2, c.easting, c.northing + hrz / 2);
  }
  for (const TickCorner& c : corners) {
    if (!c.drawn) continue;
    const QPointF at = s.map(c.easting, c.northing);
    QPointF below = s.map(c.easting, c.northing - northDim / 70);
    // At least a line of text under the latitude, never over it.
    below.setY(std::max(below.y(), at.y() + painter.fontMetrics().lineSpacing()));
    DrawPlotText(painter, at, TickLatitudeText(c.latitude));
    DrawPlotText(painter, below, TickLongitudeText(c.longitude));
  }
  return {};
}

std::string DrawPlot(QPainter& painter, const QRectF& target, const PlotDrawing& d) {
  const PlotView& v = d.view;
  const PlotScale s(v, target);
  double u = v.northDim / 100;
  if (d.quarterSymbols) u /= 4;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  // The title keeps the painter's own font; the labels take the label size.
  if (d.options.title) {
    painter.setPen(PlotPen(painter, Qt::black));
    DrawPlotText(painter, s.map(v.left() + 3 * u, v.bottom() + 3 * u), d.title);
  }
  if (d.options.title || !d.labelSizeAfterTitleOnly) {
    QFont font = painter.font();
    font.setPointSizeF(d.fontPoints > 0 ? d.fontPoints : 8);
    painter.setFont(font);
  }
  std::string why;
  if (d.options.ticks && !d.zoneLine.empty())
    why = PlotLatLonTicks(painter, s, v.left(), v.top(), v.right(), v.bottom(), u, v.northDim, d.zoneLine,
                          d.southern);
  bool anyDrawn = false;
  const PlotTables& t = *d.tables;
  // Marks whose symbol and labels lie wholly outside the target are passed
  // over (zoomed in, most of them): labels reach right and up and down from
  // the mark, the symbol a unit around it.
  const double lineHeight = painter.fontMetrics().lineSpacing(), unit = s.length(u);
  const QRectF reach = target.adjusted(-(unit + 32.0 * painter.fontMetrics().maxWidth()),
                                       -(2 * unit + 2 * lineHeight), unit, 2 * unit + 2 * lineHeight);
  if (why.empty()) {
    PlotPens pens(painter);
    const LabelPlace labels = LabelPlaceFor(painter, d.labelCache);
    for (int n = t.lowest; n <= t.highest; ++n) {
      const PlotPoint& p = t.points[static_cast<std::size_t>(n)];
      if (!(p.northing > 0.01 && p.easting > 0.01)) continue;
      anyDrawn = true;
      if (!reach.contains(s.map(p.easting, p.northing))) continue;
      const auto at = static_cast<std::size_t>(n);
      MarkSymbols(painter, pens, s, p.easting, p.northing, u, p.hOrder, p.vOrder, p.landmark,
                  at < d.filledSquares.size() && d.filledSquares[at]);
      MarkLabels(painter, pens, labels, s, p.easting, p.northing, u, n, p, d.options);
    }
  }
  if (why.empty() && d.options.towns)
    for (std::size_t i = 1; i < t.towns.size(); ++i) DrawPlotTown(painter, s, u, t.towns[i]);
  if (why.empty() && d.options.vectors && anyDrawn) {
    painter.setPen(PlotPen(painter, Qt::black));
    std::string previous;
    for (const std::string& line : t.vectors) {
      int from = 0, to = 0;
      if (line != previous && PlotVectorEnds(line, from, to)) {
        const PlotPoint& a = t.points[static_cast<std::size_t>(from)];
        const PlotPoint& b = t.points[static_cast<std::size_t>(to)];
        Line(painter, s, a.easting, a.northing, b.easting, b.northing);
      }
      previous = line;
    }
  }
  if (why.empty() && !d.links.empty()) {
    auto drawn = [&t](int n) {
      if (n < t.lowest || n > t.highest) return false;
      const PlotPoint& p = t.points[static_cast<std::size_t>(n)];
      return p.northing > 0.01 && p.easting > 0.01;
    };
    const QPen solid = PlotPen(painter, Qt::black);
    QPen dashed = solid;
    dashed.setStyle(Qt::DashLine);
    // Runs of links in one pen go to the painter together (each line is
    // drawn on its own, its dashes starting at its first end).
    std::vector<QLineF> run;
    bool runSolid = false;
    auto flush = [&] {
      if (run.empty()) return;
      painter.setPen(runSolid ? solid : dashed);
      painter.drawLines(run.data(), static_cast<int>(run.size()));
      run.clear();
    };
    for (const PlotLink& link : d.links) {
      if (!drawn(link.from) || !drawn(link.to)) continue;
      const PlotPoint& a = t.points[static_cast<std::size_t>(link.from)];
      const PlotPoint& b = t.points[static_cast<std::size_t>(link.to)];
      const QPointF pa = s.map(a.easting, a.northing), pb = s.map(b.easting, b.northing);
      // Both ends beyond one side: nothing of it in view.
      if ((pa.x() < target.left() && pb.x() < target.left()) || (pa.x() > target.right() && pb.x() > target.right()) ||
          (pa.y() < target.top() && pb.y() < target.top()) || (pa.y() > target.bottom() && pb.y() > target.bottom()))
        continue;
      if (link.solid != runSolid) flush();
      runSolid = link.solid;
      run.emplace_back(pa, pb);
    }
    flush();
  }
  painter.restore();
  return why;
}
