#pragma once
// Field binding for forms: a form declares once, as a table, which box shows
// which field of a record (a text member, a FixedText field, or any pair of
// accessors such as a header position), with the box's width, typing filter
// and how blanks and NULs show. Loading, reading back, clearing and the
// typing filters all go through that table, so a form never copies its
// fields in and out by hand:
//
//   bindings_.Bind(txtPID, &DescRecord::PID, {.keys = keyrules::Only(IsDigit)})
//            .Bind(txtNote, &Boxes::Note, {.keptByClear = true});
//   bindings_.Load(rec);  ...  bindings_.Read(rec);  bindings_.Clear();
//   bindings_.WatchBoxes(this);   // the form's eventFilter sees every box
//   bindings_.Route(watched, event, handlers);   // in the form's eventFilter
//
// Box texts cross the window boundary here only: record text is
// Windows-1252 with CR LF line ends (BoxText / ShownText), a path is the file
// system's own bytes (cp1252.h). A box may be a QLineEdit, an editable
// QComboBox (its edit text), a QPlainTextEdit, a QTextEdit or a QLabel.
#include <QString>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fixedtext.h"

class QEvent;
class QKeyEvent;
class QLineEdit;
class QObject;
class QWidget;

// --- Typing filters ----------------------------------------------------------

// What a typing filter does with one character code (VB-style KeyAscii):
// the code to let through (possibly changed), kKeyDrop to drop it silently,
// kKeyRefuse to beep and drop it, kKeyNext to move to the next control.
inline constexpr int kKeyDrop = -1, kKeyRefuse = -2, kKeyNext = -3;
using KeyRule = std::function<int(int code)>;

namespace keyrules {
int UpperLetter(int code);  // a-z to A-Z, anything else unchanged
bool IsDigit(int code);
bool IsLetter(int code);    // A-Z (after upper-casing)
// A rule that accepts NUL, backspace and whatever `accept` allows (after
// upper-casing), turns Enter into kKeyNext and refuses every other key.
KeyRule Only(std::function<bool(int)> accept);
}  // namespace keyrules

// Runs the form-level stage and then a box's rule on a key press of `target`
// (a QLineEdit, an editable QComboBox or a text edit). Returns true when the
// event was consumed. Keys that type nothing (Delete, arrows, function keys,
// Ctrl+A, Ctrl+C and Ctrl+X, whatever text their events carry) are left to
// the box. `next` moves the focus on (the form's own function).
bool FilterKeyPress(QWidget* target, QEvent* event, const KeyRule& formStage,
                    const KeyRule& boxRule, const std::function<void()>& next);

// --- "@" ------------------------------------------------------------------------
//
// "@" ends a record in project files and D-files (store/headerrecord.h), so
// no bound box of a form whose fields go into those records takes one:
// typing it where the box's typing filter would take it (RouteBoxEvent; a
// filter that refuses "@" beeps as for any other wrong key), pasting or
// dropping it into a line edit or an editable combo (the validator
// PrepareBox gives them) is refused with kMsgRecordEndRefused, or for a
// path box (BoxOptions::pathBytes) kMsgRecordEndInPath. A form whose
// fields go into no such record (Lumbrate's leveling forms, whose files are
// lines of fixed columns) binds its boxes with AtSign::Taken. A text edit refuses a paste through its
// insertFromMimeData (RefuseRecordEndPaste); a drag holding "@" is refused
// before any bound box sees it, so the box keeps its caret. After a refusal
// the box is as the user left it: its text, its caret, no selection (the
// focus coming back from the message box is no entry, BoxEventHandlers).
// A text the program puts in the box (an older record that holds "@") stays
// as it is: the record's writer names it when it is saved.
inline constexpr const char* kMsgRecordEndRefused =
    "\"@\" cannot be part of this text: it ends a record in project files and D-files.\r\n"
    "Write \"at\" in an e-mail address.";
// A folder or file name the project file keeps (the photo folder).
inline constexpr const char* kMsgRecordEndInPath =
    "\"@\" cannot be part of this folder name: the project file could not keep it, as "
    "\"@\" ends a record there.\r\nChoose a folder whose name holds no \"@\".";
// True when `text` holds "@": the user has then been told `message` and the
// text is refused whole.
bool RefuseRecordEndPaste(const QString& text, const char* message = kMsgRecordEndRefused);
// Gives a line edit that is no bound box (a replacement text, say) the
// validator and the drop refusal of the bound ones: "@" typed, pasted or
// dropped is refused with `message`.
void RefuseRecordEndIn(QLineEdit* edit, const char* message = kMsgRecordEndRefused);

// Whether the boxes of a table refuse "@" (above).
enum class AtSign { Refused, Taken };

// --- Box texts ---------------------------------------------------------------

// Text of a window box as record bytes (Windows-1252, line breaks as CR LF)
// and back.
std::string BoxText(const QString& text);
QString ShownText(const std::string& text);

// How one bound box behaves.
struct BoxOptions {
  // Most characters a line edit takes; 0: no limit.
  int width = 0;
  // The box's typing filter; empty: none.
  KeyRule keys;
  // NUL bytes of the stored text show as blanks.
  bool nulsAsBlanks = false;
  // Shown without leading and trailing blanks.
  bool trimmed = false;
  // File-system bytes (a folder or file name), not record text.
  bool pathBytes = false;
  // Clear leaves the box as it is.
  bool keptByClear = false;
  // A list box that takes only its list's entries (keyflow.h,
  // HoldsListEntry): the caption its refusal names; nullptr for a box that
  // takes any text.
  const char* listCaption = nullptr;
  // What the window stores of the list box's text (and of a pick of each
  // entry); empty: the text as it stands.
  std::function<QString(const QString&)> listStored = {};
};
// A bound box's list check at the window's OK (HoldsListEntry with the
// box's caption and stored form): true for a box that is no list box.
bool BoundListHoldsEntry(QWidget* box, const BoxOptions& options);
// The same test, telling no one (ListHoldsEntry).
bool BoundListHasEntry(const QWidget* box, const BoxOptions& options);

// The boxes themselves, whatever their kind.
QString BoxString(const QWidget* box);
// Sets the text; a text edit is only touched when its text differs (its
// cursor and undo history stay).
void SetBoxString(QWidget* box, const QString& text);
// Empties the box and gives it the normal colours back.
void ClearBox(QWidget* box);
// The stored text as the box shows it, and the box's text as stored.
void ShowInBox(QWidget* box, std::string_view stored, const BoxOptions& options);
std::string TextOfBox(const QWidget* box, const BoxOptions& options);
// Applies the width to a line edit or an editable combo, and (when the form
// refuses "@") the validator that refuses "@" (RecordEndRefusal).
void PrepareBox(QWidget* box, const BoxOptions& options, AtSign atSign = AtSign::Refused);
// The box a watched widget belongs to: an editable combo for its line edit.
QWidget* BoxOf(QObject* watched);
// True for a focus-out that moves the focus to another control of the
// program: not a list popping up, and not another window (a message box,
// another program) being activated while the box keeps the focus.
bool LeftForAnotherControl(QEvent* focusOut);

// --- Entering and leaving a box ---------------------------------------------
//
// A box's leave rule (its lost-focus handler: a look-up, a refill, a
// reformatting) runs at every leave to another control and is a fixed
// point: a box the user only passed through (Tab, Enter, a click elsewhere)
// is derived from again as it stands, which changes nothing that already
// follows it. The text at entry is kept on the box itself, for the rules
// that must know whether the user changed it (LeftChanged against
// LeftUnchanged); the focus coming back to a box that kept it (from a
// message box, another program, its own list) is no entry, so what was
// typed before stays a change.
enum class BoxFocus {
  None,           // no entry or leaving (an event that is no focus change of
                  // the box, the focus kept while another window is active)
  Entered,        // the box took the focus from another control or window
  LeftChanged,    // left for another control, its text changed since entry
  LeftUnchanged,  // left for another control as it was entered
};
// What `event` of `box` means as above, keeping the entry text. Every form
// calls it for its boxes' focus events (RouteBoxEvent does for the bound
// ones); a box that is left without having been entered through it counts
// as changed.
BoxFocus BoxFocusStep(QWidget* box, QEvent* event);
// The box's text taken as its text at entry (a form that fills the box as it
// is entered: what it filled is no change of the user's).
void NoteBoxEntered(QWidget* box);
// True when the box's text differs from its text at entry, or it was not
// entered through BoxFocusStep.
bool BoxChangedSinceEntry(const QWidget* box);
// What the box's latest leave was: true for LeftChanged (or a box never
// left through BoxFocusStep), false for LeftUnchanged. A lost-focus handler
// asks it for the steps that destroy: a dependent value is emptied,
// switched or replaced only when the user changed this box; what the rule
// derives (lists, pads, defaults) follows at every leave.
bool BoxLeftChanged(const QWidget* box);

// A guard that sends the focus from a child box back to its parent box
// while the parent lacks what the child needs (a blank group, a blank
// kind) does so once per entry: the user who then passes the parent
// without changing it reaches the child, so that Tab reaches every box
// whatever the record holds. One guard a child box.
class FocusGuard {
 public:
  // True when entering `child` must send the focus to `parent`:
  // `parentLacking` holds and the focus did not just come back from
  // `parent` left as the guard last sent it there.
  bool SendBack(QWidget* child, QWidget* parent, bool parentLacking);

 private:
  const QWidget* sentFrom_ = nullptr;
  QString parentText_;
  bool sent_ = false;
};
// A box whose validation refuses to be left takes the focus back at once,
// inside its focus-out: a button being pressed then finds the focus still in
// the box and does not act (ButtonsTakeFocusFirst).
void KeepFocusIn(QWidget* box);
// The Tab keystroke a form sends itself ("one Tab keystroke is queued"): moves
// the focus on from `window`'s focus box (`first` when it has none) to the
// next control, as the user's Tab does. Qt moves the focus of a window that
// is not the active one (just shown, hidden, or a message box just closed)
// without telling the box that it lost it: the box is then told here, so its
// leaving (validation, lost-focus handler) runs as after the user's Tab.
void SendTab(QWidget* window, QWidget* first);
// Buttons take the focus before they act, as on the old platform: a mouse
// press on a button, its access key (Alt+letter) or Enter on a dialog's
// default button first moves the focus to the button, so the box that had it
// runs its leaving (lost-focus handler, validation) before the Click; when
// the box keeps the focus (KeepFocusIn), there is no Click (a form that acts
// on the button's mouse press and release still sees them). Qt's own
// default clicks without moving the focus on an access key or Enter, and
// runs the Click after a mouse press whatever the box does.
// Enter (and keypad Enter) on a push button that has the focus presses that
// button, whatever its default flags, as on the old platform (Qt presses
// only a button that may become the default, else the dialog's default
// button or nothing); Enter held down presses it once. Enter in a box is
// left to the box, the form's own filters and the dialog's default button.
// An access key that a window's menu bar shares with another item or
// control belongs to the bar's first item with it: one press opens that
// menu or runs that command (Qt sends each press to the next owner, a
// button only taking the focus).
// Installed once for the whole program (every form with bound boxes calls
// it; calling it again does nothing).
void ButtonsTakeFocusFirst();
// Selects the whole text of a box once the focus has settled in it.
void SelectAllLater(QWidget* box);

// The message a bound box refuses "@" with: kMsgRecordEndRefused,
// kMsgRecordEndInPath for a path box, nullptr when the form takes "@".
const char* RecordEndRefusal(const BoxOptions& options, AtSign atSign);

// What a form does with the events of its bound boxes (FormBindings::Route).
struct BoxEventHandlers {
  // Keys the form takes before any typing filter (Esc, function keys):
  // true when it handled the key.
  std::function<bool(QKeyEvent*)> formKey;
  // The form's typing stage, run before the box's own filter.
  KeyRule formStage;
  // What Enter (kKeyNext) does: the form's move to the next control.
  std::function<void()> next;
  // A box of the table was entered: it took the focus from another control
  // or window, not back from a message box, another program or its own list
  // that it kept the focus through (its caret and selection are then as the
  // user left them); lost the focus to another control of the program
  // (LeftForAnotherControl).
  // lostFocus runs at every such leave, whether or not the box's text
  // changed: what a rule derives (lists, labels, computed boxes) follows all
  // its inputs, however they got into the window (typed, a load, a look-up,
  // the next mark). So every rule is a fixed point: run again over the same
  // inputs it changes nothing, and a text already in its result form stays as
  // it is. A rule that must know whether the user changed its own box asks
  // the form's own record of what the box was entered with.
  std::function<void(QWidget*)> gotFocus;
  std::function<void(QWidget*)> lostFocus;
};
// The routing of one event of `box` (FormBindings::Route): keys through
// formKey, then FilterKeyPress with the form's stage and `keys`; focus
// changes to the handlers. True when the event was consumed.
// A typed "@" that the form's stage and `keys` let through is refused with
// `atSignRefused` (nullptr: taken).
bool RouteBoxEvent(QObject* watched, QWidget* box, QEvent* event, const KeyRule& keys,
                   const BoxEventHandlers& handlers,
                   const char* atSignRefused = kMsgRecordEndRefused);

// --- Pastes ------------------------------------------------------------------------
//
// A form whose key filters cannot see what a paste brings in takes the paste
// itself: into a line edit (or an editable combo's line edit), Ctrl+V and
// Shift+Insert, the Paste of the box's own menu, the X11 selection's middle
// click and a text dropped from another control go to `paste` with the
// text, which puts in what it takes (QLineEdit::insert: at the caret, over
// the selection). The box's own text is never filtered again. A text dragged
// within the box itself stays the box's own move.
using PasteHandler = std::function<void(QLineEdit* edit, const QString& text)>;
// True when `event` of `watched` was such a paste (handed to `paste`).
bool RoutePaste(QObject* watched, QEvent* event, const PasteHandler& paste);

// --- The table -----------------------------------------------------------------

template <class Record>
class FormBindings {
 public:
  using Getter = std::function<std::string(const Record&)>;
  using Setter = std::function<void(Record&, std::string_view)>;
  struct Row {
    QWidget* box;
    Getter get;
    Setter set;
    BoxOptions options;
  };

  explicit FormBindings(AtSign atSign = AtSign::Refused) : atSign_(atSign) {}

  // A box bound to a text member.
  FormBindings& Bind(QWidget* box, std::string Record::*member, BoxOptions options = {}) {
    return Bind(
        box, [member](const Record& r) { return r.*member; },
        [member](Record& r, std::string_view t) { r.*member = std::string(t); }, std::move(options));
  }
  // A box bound to a fixed-width field: its width is the field's unless given.
  template <std::size_t N>
  FormBindings& Bind(QWidget* box, FixedText<N> Record::*member, BoxOptions options = {}) {
    if (options.width == 0) options.width = static_cast<int>(N);
    return Bind(
        box, [member](const Record& r) { return (r.*member).str(); },
        [member](Record& r, std::string_view t) { (r.*member).assign(t); }, std::move(options));
  }
  // A box bound through accessors (a header position, a computed field).
  FormBindings& Bind(QWidget* box, Getter get, Setter set, BoxOptions options = {}) {
    PrepareBox(box, options, atSign_);
    rows_.push_back({box, std::move(get), std::move(set), std::move(options)});
    return *this;
  }

  // Record to boxes.
  void Load(const Record& r) const {
    for (const Row& row : rows_) ShowInBox(row.box, row.get(r), row.options);
  }
  // Boxes to record (fields without a box keep their values).
  void Read(Record& r) const {
    for (const Row& row : rows_) row.set(r, TextOfBox(row.box, row.options));
  }
  // Every box emptied with the normal colours, except those keptByClear.
  void Clear() const {
    for (const Row& row : rows_)
      if (!row.options.keptByClear) ClearBox(row.box);
  }
  // The typing filter of a box of the table (empty for any other object).
  KeyRule KeysOf(const QObject* box) const {
    for (const Row& row : rows_)
      if (static_cast<const QObject*>(row.box) == box) return row.options.keys;
    return {};
  }
  // Installs `filter` (the form) as event filter of every box, and of an
  // editable combo's line edit, so it sees their keys and focus changes.
  void WatchBoxes(QObject* filter) const {
    for (const Row& row : rows_) WatchBox(row.box, filter);
  }
  // A form's eventFilter in one line: routes the events of the table's
  // boxes (and of a combo's line edit) through `handlers`; false for any
  // other object and for events left to the box.
  //   bool eventFilter(QObject* w, QEvent* e) override {
  //     return bindings_.Route(w, e, handlers_) || QDialog::eventFilter(w, e);
  //   }
  bool Route(QObject* watched, QEvent* event, const BoxEventHandlers& handlers) const {
    QWidget* box = BoxOf(watched);
    const Row* row = box ? RowOf(box) : nullptr;
    if (!row) return false;
    return RouteBoxEvent(watched, box, event, row->options.keys, handlers,
                         RecordEndRefusal(row->options, atSign_));
  }
  // At the button that confirms the window: every list box of the table
  // holds a blank, an entry of its list (compared as stored) or, given
  // `kept`, the text of its field there (a stored value the window was
  // filled with, kept as it stands); else the first that holds none is
  // named, takes the focus, and false is returned.
  bool HoldListEntries(const Record* kept = nullptr) const {
    for (const Row& row : rows_) {
      if (!row.options.listCaption) continue;
      if (kept && row.get(*kept) == TextOfBox(row.box, row.options)) continue;
      if (!BoundListHoldsEntry(row.box, row.options)) return false;
    }
    return true;
  }
  // The same test, telling no one and moving no focus: true when
  // HoldListEntries would take every list box as it stands.
  bool ListEntriesHeld() const {
    for (const Row& row : rows_)
      if (row.options.listCaption && !BoundListHasEntry(row.box, row.options)) return false;
    return true;
  }
  const Row* RowOf(const QObject* box) const {
    for (const Row& row : rows_)
      if (static_cast<const QObject*>(row.box) == box) return &row;
    return nullptr;
  }
  bool Contains(const QObject* box) const {
    for (const Row& row : rows_)
      if (static_cast<const QObject*>(row.box) == box) return true;
    return false;
  }
  const std::vector<Row>& rows() const { return rows_; }

 private:
  static void WatchBox(QWidget* box, QObject* filter);
  AtSign atSign_;
  std::vector<Row> rows_;
};

void WatchFormBox(QWidget* box, QObject* filter);

template <class Record>
void FormBindings<Record>::WatchBox(QWidget* box, QObject* filter) {
  WatchFormBox(box, filter);
}
