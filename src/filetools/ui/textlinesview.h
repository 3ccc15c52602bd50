#pragma once
// TextLinesView: the text viewer's read-only box for large texts. It keeps
// the text's bytes and an index of where each shown line begins, and lays
// out only the lines in sight, so a listing of many megabytes is shown at
// once (a text document would build a block per line first).
//
// It shows the text as the text box does (filetools/textviewer.h): one
// line per line end, a form feed starting a new shown line, stand-ins for
// control bytes, Courier New without wrapping. The caret and the selection
// are byte offsets (a CR LF counts two); they never fall between the CR and
// the LF of a line end. The user moves the caret and selects with the mouse
// and the keys (arrows, Home/End, Page Up/Down, Ctrl+Home/End, Shift to
// select, Ctrl+A, Ctrl+C); the text changes only through replace().
#include <QAbstractScrollArea>
#include <string>
#include <vector>

class QTextLayout;

class TextLinesView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TextLinesView(QWidget* parent = nullptr);
  ~TextLinesView() override;

  // The text and its line ends (true: CR LF, else LF; see ShowEditText).
  void setText(std::string bytes, bool crlf);
  const std::string& text() const { return bytes_; }
  bool crlf() const { return crlf_; }
  void clear();

  long long selectionStart() const { return std::min(anchor_, caret_); }
  long long selectionEnd() const { return std::max(anchor_, caret_); }
  // Caret at `position`, the anchor at `anchor` (a selection between the two).
  void select(long long anchor, long long position);
  // Replaces the selection with `bytes`; the caret goes behind them.
  void replace(const std::string& bytes);

  // Line (from 1, counted by line ends) and column (from 1) of a byte offset.
  long long lineOf(long long offset) const;
  long long columnOf(long long offset) const;

  // Where the caret is drawn, in viewport coordinates.
  QRect cursorRect() const;

 signals:
  void caretMoved();
  void clicked();
  void rightReleased(const QPoint& globalPos);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void Index();
  long long RowCount() const { return static_cast<long long>(rowStarts_.size()); }
  long long RowOf(long long offset) const;
  long long RowEnd(long long row) const;
  QString RowText(long long row) const;
  void LayOut(QTextLayout& layout, long long row) const;
  long long OffsetAt(const QPoint& viewportPos) const;
  long long Clamp(long long offset) const;
  void MoveTo(long long offset, bool keepAnchor);
  void EnsureCaretVisible();
  void UpdateScrollBars();
  qreal LineHeight() const;
  int VisibleRows() const;

  std::string bytes_;
  bool crlf_ = true;
  std::vector<long long> rowStarts_;   // byte offset of each shown line
  std::vector<long long> lineStarts_;  // byte offset of each line (after a line end)
  long long widestRow_ = 0;            // in bytes
  long long widestShown_ = 0;          // in pixels, of the lines painted so far
  long long anchor_ = 0, caret_ = 0;
  bool selecting_ = false;
};
