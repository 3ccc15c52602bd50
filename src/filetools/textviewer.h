#pragma once
// The text viewer's logic (the window is filetools/ui/frmEdit.h): its modes
// and what each shows, the line pick, Find Next and Replace All, the typing
// filter, the status-panel texts, the record-line helpers and Save.
//
// Rules a newcomer must not break:
//  - The text is Windows-1252 bytes exactly as the file or listing holds
//    them. Offsets count bytes from 0, so a CR LF line end counts two;
//    positions in the old sense count from 1.
//  - Nothing here shows anything: results and error texts go back to the
//    window, which shows them.
//  - Bytes the window cannot show as they are (a lone CR, a bare LF in a
//    CR LF text, NUL and other control bytes) are shown as visible stand-ins
//    and come back as the same bytes, so showing and saving never change a
//    file.
#include <QString>
#include <QStringView>
#include <filesystem>
#include <string>
#include <string_view>

// --- Modes ------------------------------------------------------------------

enum class EditMode { Other, View, Edit, Linebyline, PIDList, PID };

// "View", "Edit", "Linebyline", "PIDList", "PID", compared exactly (case
// matters); any other text is Other, which leaves the window as it is.
EditMode EditModeOf(std::string_view EditFileMode);

// What activation does to an item of the window in a mode.
enum class ItemState : char { Keep, Shown, Hidden };

struct EditModeLayout {
  ItemState fileMenu, editMenu, recordMenus;  // recordMenus: Insert, Delete, record Edit
  ItemState ctxCut, ctxCopy, ctxPaste, ctxEditLine, ctxInsertDeleteLine;
  ItemState statusBar, okButton;
  ItemState readOnly;  // Shown = read-only, Hidden = editable
};

// The mode table applied at every activation (all Keep for Other). The
// record menus, when shown, are also made available.
EditModeLayout LayoutForMode(EditMode mode);

// --- Line pick ----------------------------------------------------------------

struct LinePick {
  enum Kind { Nothing, Problem, Select } kind = Nothing;
  long long start = 0;   // offset of the selection
  long long length = 0;  // may be 0 (a click in the first column)
};

// The pick of a click with the caret at offset `caret` in "Linebyline" or
// "PID" mode: in "Linebyline" the caret's line with its line end, in "PID"
// the six characters that begin the line (after one leading blank). Problem:
// the caret is on a last line without a line end ("Text problem in this
// line"). Nothing: the caret is at the very start, or another mode.
LinePick PickLine(std::string_view text, long long caret, EditMode mode);

// --- Find and replace ------------------------------------------------------------

struct FindMatch {
  bool found = false;
  long long start = 0, length = 0;
};

// Find Next: searches `findText` without regard to case from offset
// `lngSearchPos` on. A match moves lngSearchPos behind it. Without a further
// match lngSearchPos goes back to 0, so the next search starts at the top.
// An empty search text finds nothing and changes nothing.
FindMatch FindNextMatch(std::string_view text, std::string_view findText, long long& lngSearchPos);

// Replace All: every occurrence of `findText`, case-sensitive, from the
// start, left to right. An empty search text changes nothing.
std::string ReplaceAllText(std::string_view text, std::string_view findText,
                           std::string_view replaceText);

// --- Typing filter -----------------------------------------------------------------

enum class TypedKey { Pass, NextControl, Refuse };

// Every character typed anywhere in the window: NUL, backspace, blank, "-",
// ".", digits and capitals pass; small letters pass as capitals (`code` is
// changed); Enter moves to the next control; anything else is refused with a
// beep.
TypedKey FilterTypedKey(int& code);

// --- Status panels and record lines ----------------------------------------------------

// "Line   3" and "Col   12": the word, two blanks and the number with its
// leading sign blank.
std::string LinePanelText(long long line);
std::string ColPanelText(long long col);
// The line number the record-line services read from panel 1 (from its
// seventh character on); 0 when there is none.
long long LineNumberFromPanel(std::string_view panelText);

// The file type passed to the record-line services: the last three
// characters of the file name in small letters (the whole name when shorter).
std::string EditFileType(std::string_view EditFileName);

// What Delete Line puts on the clipboard: the selection with every CR LF
// pair taken out.
std::string DeletedLineClipText(std::string_view selected);
// Beside that text, the clipboard holds the lines deleted as they stood
// (line ends and all) in this format, so that Insert Line puts back each
// record deleted, not one record joined from them. Any other copy to the
// clipboard replaces both.
inline constexpr const char* kDeletedLinesFormat = "application/x-deleted-record-lines";

// --- Text shown in the window --------------------------------------------------------

// The text as the window shows it: one line break ('\n') per line end, each
// other byte one character. A text holding any CR LF has CR LF line ends; a
// text with bare LFs and no CR LF keeps its LF line ends. Stand-ins (the
// Unicode control pictures) show a lone CR, a bare LF in a CR LF text, and
// every other control byte except the tab and the form feed; a form feed (a
// listing's page break) shows as a line separator (U+2028), so the page
// after it starts on a line of its own.
struct ShownText {
  QString text;
  bool crlf = true;  // the line ends of the text: CR LF (true) or LF
  int LineEndLength() const { return crlf ? 2 : 1; }
};
ShownText ShowEditText(std::string_view bytes);
// The line ends ShowEditText gives `bytes`: true for CR LF.
bool ShownWithCrLf(std::string_view bytes);

// A piece of text (a rebuilt record, a replacement) shown for a text whose
// line ends are already known.
QString ShowEditFragment(std::string_view bytes, bool crlf);

// The bytes of a shown text: each line break (also U+2029) becomes the
// text's line end, a line separator (U+2028) the form feed it shows, each
// stand-in its byte, every other character its Windows-1252 byte ('?' when
// it has none).
std::string EditTextBytes(QStringView shown, bool crlf);

// Text from the clipboard as the window inserts it: CR LF, a bare LF and a
// lone CR each become a line break; control characters other than the tab
// become their stand-ins.
QString ShownPasteText(const QString& clipboard);

// --- Save -----------------------------------------------------------------------------

enum class SaveOutcome { Saved, NothingToSave, Failed };

// Save: the text written to `path` exactly, no line end added, the old
// version to the recycle bin; on failure the old file is whole and `errorText`
// gives the reason (its last line "Unable to save original to recycle bin!").
// An empty text writes nothing: the file goes to the recycle bin
// (NothingToSave; a file that is not there is left so); when it cannot be
// moved it stays whole and `errorText` says why (Failed).
// A file that is read-only (marked so, or in a folder or on a disk that
// cannot be written) is refused before anything is tried, with
// ReadOnlySaveRefusal's text. `path` means the file on disk in any case
// (FileOnDisk): that file is refused, sent to the bin or written over, and a
// new file keeps the spelling given.
SaveOutcome SaveEditText(const std::filesystem::path& path, const std::string& text,
                         std::string& errorText);
// "<path>", a line end, "is read-only: the changes cannot be saved to it, and
// it was left as it was."
std::string ReadOnlySaveRefusal(const std::string& path);
