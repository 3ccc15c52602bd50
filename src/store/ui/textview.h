#pragma once
// The one entry point "show this text read-only": listings, salvaged-record
// lists and other texts a command wants the user to read. Every caller goes
// through ViewTextReadOnly; the window behind it can be changed in one place
// (SetReadOnlyTextViewer), so a richer viewer takes over every caller at
// once and tests can record what would have been shown.
#include <QDialog>
#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;

// Where a text shown without waiting is placed.
enum class ReadOnlyPlace {
  Usual,       // where the window was last
  Maximized,
  TallCentred  // 11,220 twips wide, the screen's height, centred at the top
};

struct ReadOnlyText {
  std::string fileName;  // the file behind the text ("" when there is none)
  std::string text;      // Windows-1252 bytes, lines ending in CR LF
  std::string caption = {};  // "" = the window's own caption
  // false: the window is shown and the caller goes on at once (a listing
  // left open beside the main window), placed as `place` says.
  bool wait = true;
  ReadOnlyPlace place = ReadOnlyPlace::Usual;
};

// Shows `view` over `owner`, modally unless `view.wait` is false. When
// `view.text` is empty and a file name is given, the file's bytes are shown.
void ViewTextReadOnly(const ReadOnlyText& view, QWidget* owner = nullptr);

// Replaces the window behind ViewTextReadOnly; an empty function puts the
// plain read-only window back.
using ReadOnlyTextViewer = std::function<void(const ReadOnlyText& view, QWidget* owner)>;
void SetReadOnlyTextViewer(ReadOnlyTextViewer viewer);

// The plain read-only window: the text in a read-only box and a Close
// button; Esc closes it. Captioned with the file name, else the program title.
class frmTextView : public QDialog {
  Q_OBJECT
 public:
  explicit frmTextView(const ReadOnlyText& view, QWidget* owner = nullptr);
  QPlainTextEdit* txtEdit;
  QPushButton* cmdClose;
};

// Shows frmTextView modally (what ViewTextReadOnly does by default).
void ShowPlainTextWindow(const ReadOnlyText& view, QWidget* owner);
