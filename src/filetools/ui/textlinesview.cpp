/*
 * Shows a large byte string by laying out one row at a time. Index() derives two sorted offset
 * tables from the bytes: lines, which lineOf and columnOf count, and rows, which also break at
 * form feeds and serve painting, scrolling and the keys. Whatever changes the bytes must run
 * Index() and then UpdateScrollBars() before rows are used again. Caret moves from keys, mouse and
 * replace() end in select(), which clamps both ends, scrolls the caret into sight and sends
 * caretMoved.
 */
#include "filetools/ui/textlinesview.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "filetools/textviewer.h"
#include "platform/cp1252.h"

namespace {

// Space around the text, as a text document leaves it.
constexpr int kMargin = 4;
// A text document's default tab stops.
constexpr qreal kTabStop = 80;

// Offsets just behind every `c` in `bytes`, in order.
void FindAll(const std::string& bytes, char c, std::vector<long long>& behind) {
  // For "a\nb\n" the offsets are 2 and 4. The last one may equal the size of the text, which gives
  // an empty final row.
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  for (const char* p = begin; p < end;) {
    const void* hit = std::memchr(p, c, static_cast<std::size_t>(end - p));
    if (!hit) break;
    p = static_cast<const char*>(hit) + 1;
    behind.push_back(p - begin);
  }
}

}  // namespace

TextLinesView::TextLinesView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  // Even an empty text needs its one row at offset 0, because the row methods index rowStarts_
  // without checking for an empty table.
  Index();
}

TextLinesView::~TextLinesView() = default;

void TextLinesView::setText(std::string bytes, bool crlf) {
  bytes_ = std::move(bytes);
  crlf_ = crlf;
  // The scroll ranges below are computed from the row count and widest row that Index() sets.
  Index();
  anchor_ = caret_ = 0;
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
  emit caretMoved();
}

void TextLinesView::clear() {
  setText({}, true);
  std::string().swap(bytes_);
  // Swapping with fresh copies gives back the memory a large text needed. The tables are copied,
  // not emptied, since their single entry 0 must remain.
  std::vector<long long>(rowStarts_).swap(rowStarts_);
  std::vector<long long>(lineStarts_).swap(lineStarts_);
}

void TextLinesView::Index() {
  lineStarts_.assign(1, 0);
  std::vector<long long> ends;
  FindAll(bytes_, '\n', ends);
  lineStarts_.reserve(ends.size() + 1);
  // With CR LF line ends a lone LF starts no line. In "a\r\nb\nc" the LFs end at 3 and 5; only 3
  // has a CR two bytes before it, so the lines start at 0 and 3.
  for (long long behind : ends)
    if (!crlf_ || (behind >= 2 && bytes_[static_cast<std::size_t>(behind - 2)] == '\r'))
      lineStarts_.push_back(behind);
  // A form feed starts a shown line of its own within its line.
  std::vector<long long> pages;
  FindAll(bytes_, '\f', pages);
  if (pages.empty()) {
    rowStarts_ = lineStarts_;
  } else {
    rowStarts_.clear();
    rowStarts_.reserve(lineStarts_.size() + pages.size());
    // Both inputs are sorted and share no offset, as the byte before a start is either LF or form
    // feed, so the row starts rise strictly. "a\fb\n" has lines at 0 and 4, a page at 2, and rows
    // at 0, 2 and 4.
    std::merge(lineStarts_.begin(), lineStarts_.end(), pages.begin(), pages.end(),
               std::back_inserter(rowStarts_));
  }
  // The painted width belongs to the former text, so it starts again from 0.
  widestRow_ = widestShown_ = 0;
  for (long long r = 0; r < RowCount(); ++r) widestRow_ = std::max(widestRow_, RowEnd(r) - rowStarts_[r]);
}

long long TextLinesView::RowOf(long long offset) const {
  // Finds the last row that starts at or before `offset`: with rows at 0 and 3, offset 2 is in row
  // 0 and offset 3 in row 1.
  const auto it = std::upper_bound(rowStarts_.begin(), rowStarts_.end(), offset);
  return std::max<long long>(0, (it - rowStarts_.begin()) - 1);
}

long long TextLinesView::RowEnd(long long row) const {
  // The end excludes what closes the row: one byte for a form feed or LF, two for CR LF. The last
  // row has no closing bytes and runs to the end of the text.
  if (row + 1 >= RowCount()) return static_cast<long long>(bytes_.size());
  const long long next = rowStarts_[static_cast<std::size_t>(row + 1)];
  if (bytes_[static_cast<std::size_t>(next - 1)] == '\f') return next - 1;
  return next - (crlf_ ? 2 : 1);
}

QString TextLinesView::RowText(long long row) const {
  const long long start = rowStarts_[static_cast<std::size_t>(row)];
  return ShowEditFragment(std::string_view(bytes_).substr(static_cast<std::size_t>(start),
                                                          static_cast<std::size_t>(RowEnd(row) - start)),
                          crlf_);
}

void TextLinesView::LayOut(QTextLayout& layout, long long row) const {
  layout.setText(RowText(row));
  layout.setFont(font());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(kTabStop);
  layout.setTextOption(option);
  // Keeps the layout data after endLayout(), since callers go on to draw the line or ask it for
  // positions.
  layout.setCacheEnabled(true);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) line.setPosition(QPointF(0, 0));
  layout.endLayout();
}

qreal TextLinesView::LineHeight() const {
  // The height the text box gives a line of this font.
  QTextLayout layout(QStringLiteral("M"), font());
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  // Never below 1, because VisibleRows and OffsetAt divide by it.
  return std::max<qreal>(1, line.isValid() ? line.height() : QFontMetricsF(font()).height());
}

int TextLinesView::VisibleRows() const {
  // Counts whole rows only: a height of 204 with rows of 16 gives 200 / 16 = 12.5, so 12. At least
  // 1, so that Page Up and Page Down still move in a tiny viewport.
  return std::max(1, static_cast<int>((viewport()->height() - kMargin) / LineHeight()));
}

long long TextLinesView::Clamp(long long offset) const {
  const long long size = static_cast<long long>(bytes_.size());
  // Offsets outside the text go to its nearer end. In "a\r\nb" offset 2 lies inside the line end
  // and becomes 1, before the CR.
  offset = std::clamp(offset, 0LL, size);
  // Never between the CR and the LF of a line end.
  if (crlf_ && offset > 0 && offset < size && bytes_[static_cast<std::size_t>(offset - 1)] == '\r' &&
      bytes_[static_cast<std::size_t>(offset)] == '\n')
    --offset;
  return offset;
}

void TextLinesView::select(long long anchor, long long position) {
  anchor_ = Clamp(anchor);
  caret_ = Clamp(position);
  EnsureCaretVisible();
  viewport()->update();
  emit caretMoved();
}

void TextLinesView::replace(const std::string& bytes) {
  // The range is taken before the bytes change. Until select() runs at the end, anchor_ and caret_
  // still refer to the former text and may lie beyond the new one.
  const long long start = selectionStart(), end = selectionEnd();
  bytes_.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), bytes);
  Index();
  UpdateScrollBars();
  select(start + static_cast<long long>(bytes.size()), start + static_cast<long long>(bytes.size()));
}

long long TextLinesView::lineOf(long long offset) const {
  return std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - lineStarts_.begin();
}

long long TextLinesView::columnOf(long long offset) const {
  // `offset` must not be negative, or lineOf would give 0 and the index would fall before the
  // table.
  return offset - lineStarts_[static_cast<std::size_t>(lineOf(offset) - 1)] + 1;
}

QRect TextLinesView::cursorRect() const {
  const long long row = RowOf(caret_);
  QTextLayout layout;
  LayOut(layout, row);
  // Byte distances within a row are used as text positions here, in OffsetAt and in paintEvent, so
  // RowText has to yield one character per byte.
  const qreal x = layout.lineCount() ? layout.lineAt(0).cursorToX(static_cast<int>(caret_ - rowStarts_[row])) : 0;
  // The vertical scroll value counts rows while the horizontal one counts pixels, so only the
  // vertical one is multiplied by the line height.
  const qreal y = kMargin + static_cast<qreal>(row - verticalScrollBar()->value()) * LineHeight();
  return QRect(kMargin - horizontalScrollBar()->value() + static_cast<int>(x), static_cast<int>(y), 1,
               static_cast<int>(LineHeight()));
}

long long TextLinesView::OffsetAt(const QPoint& pos) const {
  // With rows of 16 and the scroll bar at 10, y = 40 gives floor(36 / 16) = 2, so row 12. Floor
  // makes a y above the text give an earlier row, which lets a drag past the top edge scroll
  // upwards.
  const long long row = std::clamp<long long>(
      verticalScrollBar()->value() + static_cast<long long>(std::floor((pos.y() - kMargin) / LineHeight())), 0,
      RowCount() - 1);
  QTextLayout layout;
  LayOut(layout, row);
  const qreal x = pos.x() - kMargin + horizontalScrollBar()->value();
  const int column = layout.lineCount() ? layout.lineAt(0).xToCursor(x) : 0;
  return Clamp(rowStarts_[static_cast<std::size_t>(row)] + column);
}

void TextLinesView::UpdateScrollBars() {
  const int rows = VisibleRows();
  // The last scroll position fills the view: 500 rows with 12 visible give a maximum of 488.
  const long long maxRow = std::max(0LL, RowCount() - rows);
  verticalScrollBar()->setRange(0, static_cast<int>(std::min<long long>(maxRow, INT_MAX)));
  verticalScrollBar()->setPageStep(rows);
  verticalScrollBar()->setSingleStep(1);
  // The widest row is estimated as bytes times the width of "M", which saves laying out every row.
  // widestShown_ is a measured pixel width with the margins already in it.
  const long long width =
      std::max(widestShown_, widestRow_ * QFontMetrics(font()).horizontalAdvance(QLatin1Char('M')) + 2 * kMargin);
  horizontalScrollBar()->setRange(
      0, static_cast<int>(std::clamp<long long>(width - viewport()->width(), 0, INT_MAX)));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(QFontMetrics(font()).horizontalAdvance(QLatin1Char('M')));
}

void TextLinesView::EnsureCaretVisible() {
  const long long row = RowOf(caret_);
  QScrollBar* v = verticalScrollBar();
  if (row < v->value()) v->setValue(static_cast<int>(row));
  else if (row >= v->value() + VisibleRows()) v->setValue(static_cast<int>(row - VisibleRows() + 1));
  const QRect r = cursorRect();
  QScrollBar* h = horizontalScrollBar();
  if (r.left() < kMargin) h->setValue(h->value() + r.left() - kMargin);
  else if (r.right() > viewport()->width() - kMargin) h->setValue(h->value() + r.right() - viewport()->width() + kMargin);
}

void TextLinesView::MoveTo(long long offset, bool keepAnchor) { select(keepAnchor ? anchor_ : offset, offset); }

// --- Events ----------------------------------------------------------------------

void TextLinesView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font());
  const qreal lh = LineHeight();
  const long long first = verticalScrollBar()->value();
  const qreal x0 = kMargin - horizontalScrollBar()->value();
  const long long selStart = selectionStart(), selEnd = selectionEnd();
  QTextCharFormat selected;
  selected.setBackground(palette().brush(QPalette::Highlight));
  selected.setForeground(palette().brush(QPalette::HighlightedText));
  painter.setPen(palette().color(QPalette::Text));
  qreal y = kMargin;
  // Stops at the first row below the viewport, so the cost depends on the window's height and not
  // on the length of the text.
  for (long long row = first; row < RowCount() && y < viewport()->height(); ++row, y += lh) {
    QTextLayout layout;
    LayOut(layout, row);
    const long long start = rowStarts_[static_cast<std::size_t>(row)], end = RowEnd(row);
    QList<QTextLayout::FormatRange> ranges;
    // The selection is cut to this row's bytes and made relative to its start. For a row of 10 to
    // 20 and a selection of 15 to 30, the range starts at 5 and is 5 long. Line ends are not
    // highlighted.
    if (selStart < selEnd && selStart <= end && selEnd > start) {
      const long long from = std::max(selStart, start), to = std::min(selEnd, end);
      if (to > from) ranges.append({static_cast<int>(from - start), static_cast<int>(to - from), selected});
    }
    layout.draw(&painter, QPointF(x0, y), ranges);
    // A line wider than its bytes suggest (tabs) widens the scroll range.
    const qreal natural = layout.lineCount() ? layout.lineAt(0).naturalTextWidth() : 0;
    const long long width = static_cast<long long>(std::ceil(natural)) + 2 * kMargin;
    if (width > widestShown_) {
      // Remembered so that a later UpdateScrollBars(), after a resize for instance, does not
      // shrink the range again.
      widestShown_ = width;
      QScrollBar* h = horizontalScrollBar();
      if (width - viewport()->width() > h->maximum())
        h->setMaximum(static_cast<int>(std::min<long long>(width - viewport()->width(), INT_MAX)));
    }
    if (hasFocus() && RowOf(caret_) == row)
      layout.drawCursor(&painter, QPointF(x0, y), static_cast<int>(caret_ - start), 1);
  }
}

// The vertical distance is in rows, not pixels, so the content is repainted instead of shifted.
void TextLinesView::scrollContentsBy(int, int) { viewport()->update(); }

void TextLinesView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // The height decides how many rows make a page, and the width how far the text can scroll
  // sideways.
  UpdateScrollBars();
}

void TextLinesView::keyPressEvent(QKeyEvent* e) {
  if (e == QKeySequence::SelectAll) {
    select(0, static_cast<long long>(bytes_.size()));
    return;
  }
  // Copies the selected bytes of the text itself, not the form RowText shows. Without a selection
  // the clipboard keeps its content.
  if (e == QKeySequence::Copy) {
    if (selectionEnd() > selectionStart())
      QGuiApplication::clipboard()->setText(FromCp1252(std::string_view(bytes_).substr(
          static_cast<std::size_t>(selectionStart()), static_cast<std::size_t>(selectionEnd() - selectionStart()))));
    return;
  }
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const long long row = RowOf(caret_);
  const long long column = caret_ - rowStarts_[static_cast<std::size_t>(row)];
  // Gives the same byte column in row `r`, cut to that row's length. The column is taken from the
  // caret at each key press, so passing through a shorter row loses the former one. Clamping `r`
  // makes paging stop at the first or last row.
  const auto atRowColumn = [&](long long r) {
    r = std::clamp(r, 0LL, RowCount() - 1);
    const long long start = rowStarts_[static_cast<std::size_t>(r)];
    return start + std::min(column, RowEnd(r) - start);
  };
  switch (e->key()) {
    case Qt::Key_Left:
      // Without Shift, a selection collapses to its near edge and the caret goes no further. At a
      // row's start the caret jumps to the previous row's end, stepping over a CR LF or form feed
      // in one move.
      if (!shift && selectionEnd() > selectionStart()) MoveTo(selectionStart(), false);
      else if (caret_ == rowStarts_[static_cast<std::size_t>(row)]) MoveTo(row > 0 ? RowEnd(row - 1) : 0, shift);
      else MoveTo(caret_ - 1, shift);
      return;
    case Qt::Key_Right:
      if (!shift && selectionEnd() > selectionStart()) MoveTo(selectionEnd(), false);
      else if (caret_ == RowEnd(row)) MoveTo(row + 1 < RowCount() ? rowStarts_[static_cast<std::size_t>(row + 1)] : caret_, shift);
      else MoveTo(caret_ + 1, shift);
      return;
    case Qt::Key_Up:
      MoveTo(row > 0 ? atRowColumn(row - 1) : caret_, shift);
      return;
    case Qt::Key_Down:
      MoveTo(row + 1 < RowCount() ? atRowColumn(row + 1) : caret_, shift);
      return;
    case Qt::Key_PageUp:
      MoveTo(atRowColumn(row - VisibleRows()), shift);
      return;
    case Qt::Key_PageDown:
      MoveTo(atRowColumn(row + VisibleRows()), shift);
      return;
    case Qt::Key_Home:
      // Home and End work on the shown row, so after a form feed Home stops there and not at the
      // start of the line.
      MoveTo(ctrl ? 0 : rowStarts_[static_cast<std::size_t>(row)], shift);
      return;
    case Qt::Key_End:
      MoveTo(ctrl ? static_cast<long long>(bytes_.size()) : RowEnd(row), shift);
      return;
    default:
      QAbstractScrollArea::keyPressEvent(e);
  }
}

void TextLinesView::mousePressEvent(QMouseEvent* e) {
  // Other buttons leave caret and selection alone, so a right click keeps what is selected.
  if (e->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  const long long at = OffsetAt(e->position().toPoint());
  select(e->modifiers() & Qt::ShiftModifier ? anchor_ : at, at);
  selecting_ = true;
}

void TextLinesView::mouseMoveEvent(QMouseEvent* e) {
  // Follows only a drag that began with a left press in this view. select() scrolls when the
  // pointer leaves the visible rows.
  if (!selecting_ || !(e->buttons() & Qt::LeftButton)) return;
  select(anchor_, OffsetAt(e->position().toPoint()));
}

void TextLinesView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    selecting_ = false;
    emit clicked();
  }
  if (e->button() == Qt::RightButton) emit rightReleased(e->globalPosition().toPoint());
}

void TextLinesView::contextMenuEvent(QContextMenuEvent* e) {
  // The window's own menu opens when the right button is released.
  e->accept();
}

void TextLinesView::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  // The caret is drawn only with the focus, so gaining or losing it needs a repaint.
  viewport()->update();
}

void TextLinesView::focusOutEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusOutEvent(e);
  viewport()->update();
}
