#include "gpsmap/ui/plotdraw.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QStaticText>
#include <algorithm>
#include <cmath>
#include <unordered_map>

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
QPen PlotPen(const QPainter& painter, const QColor& colour) {
  QPen pen(colour);
  const int dpi = painter.device() ? painter.device()->logicalDpiX() : 96;
  pen.setWidthF(std::max(1.0, dpi / 96.0));
  return pen;
}

void Line(QPainter& p, const PlotScale& s, double x1, double y1, double x2, double y2) {
  p.drawLine(s.map(x1, y1), s.map(x2, y2));
}

}  // namespace

void DrawMarkSymbols(QPainter& painter, const PlotScale& s, double x, double y, double u, const std::string& hOrder,
                     const std::string& vOrder, bool landmark, bool filledSquare) {
  const double h = u / 2, t = u / 3;
  painter.setBrush(Qt::NoBrush);
  if (!NoHorizontalOrder(hOrder) && !landmark) {
    painter.setPen(PlotPen(painter, TriangleColour(hOrder)));
    Line(painter, s, x - h, y - t, x + h, y - t);
    Line(painter, s, x + h, y - t, x, y + 2 * t);
    Line(painter, s, x, y + 2 * t, x - h, y - t);
  }
  if (landmark) {
    painter.setPen(PlotPen(painter, Qt::black));
    const double r = s.length(h);
    painter.drawEllipse(s.map(x, y), r, r);
  }
  if (!vOrder.empty()) {
    painter.setPen(PlotPen(painter, SquareColour(vOrder)));
    if (filledSquare) painter.setBrush(SquareColour(vOrder));
    painter.drawRect(QRectF(s.map(x - h, y + h), s.map(x + h, y - h)));
    painter.setBrush(Qt::NoBrush);
  } else if (NoHorizontalOrder(hOrder)) {
    painter.setPen(PlotPen(painter, Qt::black));
    Line(painter, s, x - h, y - h, x + h, y + h);
    Line(painter, s, x - h, y + h, x + h, y - h);
  }
}

void DrawPlotText(QPainter& painter, QPointF topLeft, const std::string& text) {
  const QFontMetricsF metrics(painter.font(), painter.device());
  painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), FromCp1252(text));
}

struct PlotTextCache::Texts {
  QFont font;
  std::unordered_map<std::string, QStaticText> byText;
};

PlotTextCache::PlotTextCache() : texts_(std::make_unique<Texts>()) {}
PlotTextCache::~PlotTextCache() = default;

void PlotTextCache::Clear() { texts_->byText.clear(); }

void PlotTextCache::Draw(QPainter& painter, QPointF topLeft, const std::string& text) {
  if (painter.font() != texts_->font) {
    texts_->byText.clear();
    texts_->font = painter.font();
  }
  auto [it, added] = texts_->byText.try_emplace(text);
  if (added) {
    it->second.setTextFormat(Qt::PlainText);
    it->second.setText(FromCp1252(text));
    it->second.prepare(painter.transform(), painter.font());
  }
  painter.drawStaticText(topLeft, it->second);
}

void DrawMarkLabels(QPainter& painter, const PlotScale& s, double x, double y, double u, int number,
                    const PlotPoint& point, const PlotOptions& options, PlotTextCache* cache) {
  painter.setPen(PlotPen(painter, Qt::black));
  QPointF upper = s.map(x + u, y + 1.5 * u);
  const QPointF lower = s.map(x + u, y);
  // Where the symbol unit is smaller than a line of text (a small window, a
  // large font), the number or PID stands a whole line above the
  // designation rather than over it.
  if (options.designations) upper.setY(std::min(upper.y(), lower.y() - painter.fontMetrics().lineSpacing()));
  auto draw = [&](QPointF at, const std::string& text) {
    if (cache)
      cache->Draw(painter, at, text);
    else
      DrawPlotText(painter, at, text);
  };
  if (options.numbers) draw(upper, FormatNumber(number, "###0"));
  if (options.pids) draw(upper, point.pid);
  if (options.designations) draw(lower, point.designation);
}

void DrawPlotTown(QPainter& painter, const PlotScale& s, double u, const PlotTown& town) {
  painter.setPen(PlotPen(painter, Qt::darkGray));
  painter.setBrush(Qt::darkGray);
  const double r = std::max(1.5, s.length(u / 6));
  painter.drawEllipse(s.map(town.easting, town.northing), r, r);
  painter.setBrush(Qt::NoBrush);
  DrawPlotText(painter, s.map(town.easting + u / 2, town.northing + u / 2), town.name);
}

std::string PlotLatLonTicks(QPainter& painter, const PlotScale& s, double x1, double y1, double x2, double y2,
                            double hrz, double northDim, const std::string& zoneLine) {
  std::array<TickCorner, 4> corners;
  if (std::string why = TickCorners(zoneLine, x1, y1, x2, y2, hrz, corners); !why.empty()) return why;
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
    why = PlotLatLonTicks(painter, s, v.left(), v.top(), v.right(), v.bottom(), u, v.northDim, d.zoneLine);
  bool anyDrawn = false;
  const PlotTables& t = *d.tables;
  // Marks whose symbol and labels lie wholly outside the target are passed
  // over (zoomed in, most of them): labels reach right and up and down from
  // the mark, the symbol a unit around it.
  const double lineHeight = painter.fontMetrics().lineSpacing(), unit = s.length(u);
  const QRectF reach = target.adjusted(-(unit + 32.0 * painter.fontMetrics().maxWidth()),
                                       -(2 * unit + 2 * lineHeight), unit, 2 * unit + 2 * lineHeight);
  for (int n = t.lowest; why.empty() && n <= t.highest; ++n) {
    const PlotPoint& p = t.points[static_cast<std::size_t>(n)];
    if (!(p.northing > 0.01 && p.easting > 0.01)) continue;
    anyDrawn = true;
    if (!reach.contains(s.map(p.easting, p.northing))) continue;
    const auto at = static_cast<std::size_t>(n);
    DrawMarkSymbols(painter, s, p.easting, p.northing, u, p.hOrder, p.vOrder, p.landmark,
                    at < d.filledSquares.size() && d.filledSquares[at]);
    DrawMarkLabels(painter, s, p.easting, p.northing, u, n, p, d.options, d.labelCache);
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
    for (const PlotLink& link : d.links) {
      if (!drawn(link.from) || !drawn(link.to)) continue;
      const PlotPoint& a = t.points[static_cast<std::size_t>(link.from)];
      const PlotPoint& b = t.points[static_cast<std::size_t>(link.to)];
      const QPointF pa = s.map(a.easting, a.northing), pb = s.map(b.easting, b.northing);
      // Both ends beyond one side: nothing of it in view.
      if ((pa.x() < target.left() && pb.x() < target.left()) || (pa.x() > target.right() && pb.x() > target.right()) ||
          (pa.y() < target.top() && pb.y() < target.top()) || (pa.y() > target.bottom() && pb.y() > target.bottom()))
        continue;
      painter.setPen(link.solid ? solid : dashed);
      painter.drawLine(pa, pb);
    }
  }
  painter.restore();
  return why;
}
