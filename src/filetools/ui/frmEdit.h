#pragma once
// frmEdit: the one window in which both programs show text, a file or a
// listing, in one of five modes ("View", "Edit", "Linebyline", "PIDList",
// "PID"); the logic it binds is filetools/textviewer.h, the main window's
// call-backs filetools/mainhooks.h.
//
// How a caller uses it: Fill(bytes, mode, file name, caption) (optionally
// set its size), then show it (ShowModal or show()). OK, Close and a "PID"
// pick only hide the window, so its text, mode, file name, Tag, search
// position and undo copy carry over to the next caller; the close box
// unloads it (placement saved).
//
// Offsets (SelStart, SelLength, TextLength) count the text's bytes from 0, a
// CR LF line end as two; the text box holds one character per line end and
// converts at its boundary (platform/ui/crlfoffsets.h).
//
// A large text (LinesViewFrom bytes and more) in a mode that does not edit
// it ("View", "Linebyline", or any mode before the window shows) is shown
// by txtLines, which lays out only the lines in sight, in place of the text
// box; a mode that edits it loads it into the text box when it activates.
// Every member below works the same on either.
#include <QMainWindow>
#include <QPlainTextEdit>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/filestamp.h"
#include "store/ui/programwindows.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class TextLinesView;

// The rich text box txtEdit: plain text, clicks reported to the window,
// clipboard text taken and given as the window's bytes.
class EditTextBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit EditTextBox(QWidget* parent = nullptr);
  bool crlf = true;  // line ends of the shown text (set by the window)

 signals:
  void clicked();
  void rightReleased(const QPoint& globalPos);
  // Text put in by a drop, a drag within the box or a middle-click paste:
  // a change whatever it does to the length.
  void textDropped();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;
};

class frmEdit : public QMainWindow, public UnsavedWorkWindow {
  Q_OBJECT
 public:
  explicit frmEdit(QWidget* parent = nullptr);
  ~frmEdit() override;

  // --- Public members ---------------------------------------------------------
  std::string EditFileName;  // file shown (file-system bytes); "" for a listing
  std::string EditFileMode;  // "View", "Edit", "Linebyline", "PIDList", "PID"
  bool ChangesNotSaved = false;
  std::string Tag;           // "PID" mode: the picked six characters
  long GetCurrentLine() const;  // line of the caret, from 1
  long GetCurrentCol() const;   // column of the caret, from 1
  void cmdFindNext_Click();

  // --- The text, in the file's bytes --------------------------------------------
  // How long a caption given with a text lasts.
  enum class CaptionLasts {
    UntilActivated,  // a non-blank EditFileName takes its place when the window activates
    WhileFileShows,  // stays, as SetFileCaption's
  };
  // Puts a new text into the window with all that goes with it, so that
  // nothing of the text shown before stays (its caption above all): the
  // bytes, `mode` (EditFileMode), the file behind it (`fileName`, "" for a
  // text of no file: Save asks for a name), no changes to save, and the
  // caption (Windows-1252; "" for none). Every caller that shows a new text
  // fills the window through this. The file is remembered as it stands now
  // (and as `bytes`): Save asks before it writes over a file that has
  // changed on disk since (see AskBeforeWriteOver).
  void Fill(const std::string& bytes, const std::string& mode, const std::string& fileName,
            const std::string& caption, CaptionLasts lasts = CaptionLasts::UntilActivated);
  // The bytes alone (an edit of the text shown). A text given for a file
  // name the window was not filled with (EditFileName set by hand) is that
  // file's load, as through Fill.
  void SetText(const std::string& bytes);
  // The whole text; valid until the text next changes.
  const std::string& Text() const;
  long long TextLength() const;
  long long SelStart() const;
  long long SelLength() const;
  std::string SelText() const;
  void SetSelection(long long start, long long length);
  // Replaces the selection (inserts at the caret when nothing is selected).
  void SetSelText(const std::string& bytes);
  // Caption text (Windows-1252). When the window activates, a non-blank
  // EditFileName takes its place.
  void SetCaption(const std::string& caption);
  // A caption that names the file EditFileName names ("Error File - " and
  // the path): it stays when the window activates, until the window hides or
  // EditFileName names another file.
  void SetFileCaption(const std::string& caption);
  // Status panel 1..5 as shown.
  std::string PanelText(int panel) const;

  // Shows the window modally and returns when it hides or unloads: true
  // when it hid (OK, Close or Esc, a "PID" pick), the caller then reads it;
  // false when its close box unloaded it (its text and Tag went with it,
  // and the window is gone).
  bool ShowModal();

  // Before a command puts a new text into the window (or the program ends):
  // a shown text with changes not saved is asked about as Close asks
  // ("Save Changes?"): Yes saves, No drops the changes. False after Cancel
  // (or a save that failed, or a Save As cancelled after Yes): the window
  // keeps its text and the command stops. True at once when nothing is
  // shown or nothing changed. Close and the close box keep the text the
  // same way (except Close in "PIDList" mode, whose caller takes the text).
  bool ReleaseText();
  // The program's way out: the same question, the window left shown as it
  // is whatever the answer (the way out then unloads it without asking).
  bool LetUnsavedWorkGo() override;

  // --- A file rewritten by a command (see ViewedFilesRewrite) ----------------------
  // True when the window holds the file `path` (its EditFileName names it).
  bool HoldsFile(const std::string& path) const;
  // Before a command rewrites the file shown: changes not saved are asked
  // about as Close asks ("Save Changes?"); Yes saves them, No gives them up,
  // and the window then shows the file as it stands. False after Cancel (or
  // a save that failed): the text stays as it is.
  bool LetFileGo();
  // After the command: the file as it is now on disk, nothing to save, the
  // mode, caption and place kept; a file that is gone (or cannot be read)
  // hides the window.
  void ShowFileAgain();

  // --- Event handlers (public for the menus, callers and tests) -------------------
  void Form_Activate();
  void txtEdit_Click();
  void mnuSaveFile_Click();
  void mnuFilePrint_Click();
  void mnuCloseEditor_Click();
  void mnuCut_Click();
  void mnuCopy_Click();
  void mnuPaste_Click();
  void mnuFind_Click();
  void mnuUndo_Click();
  void cmdCancel_Click();
  void cmdReplace_Click();
  void cmdReplaceAll_Click();
  void cmdOkay_Click();
  void mnuEditLine_Click();
  void mnuInsLine_Click();
  void mnuDelLine_Click();

  // Texts from this many bytes on are shown through txtLines (tests lower it).
  static std::size_t LinesViewFrom;

  // Controls, by their names.
  EditTextBox* txtEdit = nullptr;
  TextLinesView* txtLines = nullptr;  // shown in place of txtEdit for a large text
  QPushButton* cmdOkay = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QFrame* fraSearchNReplace = nullptr;
  QLineEdit* txtFind = nullptr;
  QLineEdit* txtReplace = nullptr;
  QMenu* mnuGoto = nullptr;
  QAction* action(const QString& name) const;

  // The system beep (tests count it).
  std::function<void()> beep;

 signals:
  void hidden();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The file name SetFileCaption's caption was given for.
  std::optional<std::string> captionFileName_;
  // A window of its own (NewEditWindow): unloaded when it hides.
  bool unloadWhenHidden_ = false;
  friend frmEdit* NewEditWindow(QWidget* owner);
  void BuildWindow();
  void Form_Load();
  void SavePlacement();
  void ShowCaret();
  void SetPanel(int panel, const std::string& text);
  // Panels 3 and 4 from the keyboard's lock keys (empty where the platform
  // cannot tell).
  void ShowLockKeys();
  void SetClipboardMenus(bool cutCopy);
  void PasteClipboard();
  // False when the text was neither written nor given up: the file could
  // not be written, or it changed on disk since the window loaded it and
  // the question was cancelled (or a file gone was not made again). After
  // No to that question the window shows the file as it is now, with
  // nothing to save, and Save is true.
  bool Save();
  // The file as the window loaded it or last wrote it.
  LoadedFile loaded_;
  // "Save Changes?" before a changed text leaves the window: true when it
  // may go (No, or Yes and saved). False after Cancel or a failed save, and
  // after a Save As cancelled on Yes when `keepUnsaved` (the text has no
  // file: leaving would lose it).
  bool LetChangesGo(bool keepUnsaved);
  // A shown text that differs from the one last set or saved (marking it
  // changed when its length shows it).
  bool ShowsUnsavedText();
  void HideWindow();
  int LineEnd() const { return txtEdit->crlf ? 2 : 1; }
  // Whether the user may type into the text in the present mode.
  bool TextEditable() const;
  // Moves the text from txtLines into the text box (or drops txtLines' text).
  void LoadIntoBox();
  // A text set for a file name the window holds no load of: that file loaded.
  void LoadedForName(const std::string& bytes);
  void UseBox();
  QWidget* ShownBox() const;
  void RemoveSelection();

  bool lines_ = false;  // the text is in txtLines

  std::string strFindText;
  long long lngSearchPos = 0;
  long long lngBaseLength = 0;
  std::string strUndoText;
  bool blnNumLock = false;
  bool blnCapsLock = false;
  bool blnInsertMode = true;

  // The text's bytes as last set or built; rebuilt after the box changed.
  mutable std::string bytes_;
  mutable bool bytesStale_ = false;
  QLabel* panels_[5] = {};
};

// The shared viewer, loaded on first use and reused by every caller; after
// its close box unloaded it, the next use loads it afresh.
frmEdit* EditWindow();
bool IsEditWindowLoaded();
// The shared viewer's ReleaseText(), without loading it: true when it is not
// loaded.
bool ReleaseEditWindowText();

// A viewer window of its own, apart from the shared one (several may show
// at once), owned by `owner` when one is given: a caller fills and shows it
// as it would the shared one. It unloads itself when it hides (OK, Close,
// Esc, a "PID" pick) as by its close box, so a caller that reads it after
// ShowModal keeps a QPointer and reads it before going back to the event
// loop.
frmEdit* NewEditWindow(QWidget* owner = nullptr);

// Every loaded viewer window, the shared one and those of NewEditWindow, in
// the order they were loaded.
std::vector<frmEdit*> EditWindows();

// Every loaded viewer that shows one of `files` lets it go, a changed text
// asked about first ("Save Changes?"): false at the first Cancel, which
// keeps that viewer's text (a window the question unloads is passed over).
bool LetViewedFilesGo(const std::vector<std::string>& files);

// A command that rewrites files a viewer window may hold (its own result
// files, the open observation file, a support table, a downloaded file).
// Made before the command writes anything: every shown viewer that holds one
// of `files` with changes not saved asks "Save Changes?" (Yes saves them
// first, No gives them up); after Cancel Released() is false and the command
// writes nothing. When it goes, every viewer that holds one of the files
// shows it as it is then on disk, with nothing to save (closed when the file
// is gone), and the main window's hooks hear of each file (FileRewritten):
// a later Save in a viewer never writes an old text over what the command
// wrote.
class ViewedFilesRewrite {
 public:
  explicit ViewedFilesRewrite(std::vector<std::string> files);
  ~ViewedFilesRewrite();
  ViewedFilesRewrite(const ViewedFilesRewrite&) = delete;
  ViewedFilesRewrite& operator=(const ViewedFilesRewrite&) = delete;
  bool Released() const { return released_; }

 private:
  std::vector<std::string> files_;
  bool released_ = false;
};

// Empties the shared viewer after the user left the mark whose datasheet it
// may show: a changed text it shows is asked about first (and kept after
// Cancel); an emptied viewer that was shown is hidden, never left blank
// under the caption of the text it showed.
void EmptyEditWindow();

// The shared viewer filled with a text to read ("View" mode), not shown
// yet: `fileName` is the file behind it ("" for a listing, captioned with
// the program title unless `caption` is given; a caption given stays while
// the text shows). Null when the viewer kept a changed text it showed
// ("Save Changes?" answered Cancel): nothing is shown then.
frmEdit* ReadOnlyViewer(const std::string& fileName, const std::string& text,
                        const std::string& caption = {});

// Shows a text read-only in the shared viewer, modal (see ReadOnlyViewer).
void ShowTextInViewer(const std::string& fileName, const std::string& text,
                      const std::string& caption = {});
