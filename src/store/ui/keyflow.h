#pragma once
// The keyboard's way through a window: keys typed ahead of the program,
// Enter that moves on from every control of a window whose boxes move on
// with it, the focus order as the window shows its controls, and a list box
// that takes only its list's entries. The rest of a box's key handling is
// in fieldbinding.h (typing filters, SendTab, ButtonsTakeFocusFirst).
#include <functional>
#include <initializer_list>

#include <QString>

class QComboBox;
class QObject;
class QWidget;

// --- Keys typed ahead -----------------------------------------------------------
//
// Work a form queues for when its running handler has returned (the Tab it
// sends itself after Enter, the select-all of a box just entered,
// SelectAllLater): it runs then, or just before the next key the user typed
// reaches the program, whichever comes first. Keys typed faster than the
// program takes its turn wait in the window system's queue behind Enter;
// each then goes where the focus has moved, and no select-all comes after it
// to be typed over.
void QueueFocusWork(QObject* owner, std::function<void()> work);

// --- Enter and the order of the controls ------------------------------------------
//
// A window whose boxes move on with Enter moves on from every control of it:
// Enter that no typing rule of a box takes (a box without a rule, a check
// box, an option button, a list) moves the focus on with `next` (the
// window's own move; empty: as Tab does), as the rules do in its other
// boxes. A push button with the focus is pressed (ButtonsTakeFocusFirst); a
// text area keeps its Enter as a line break; a box whose rule refuses Enter
// keeps the focus.
void EnterMovesOn(QWidget* window, std::function<void()> next = {});
// The focus order of `window`'s controls set to the order its layouts show
// them, as a user reads the window: a grid row by row, each row left to
// right, a row or column of controls in its order, a frame's controls where
// the frame stands. Controls outside the window's layouts keep their places.
void TabInReadingOrder(QWidget* window);
// The control Tab (`forward`) or Shift+Tab moves the focus to from `from`, as
// Qt chooses it; nullptr when there is none.
QWidget* NextTabStop(QWidget* from, bool forward = true);

// --- A list box at OK ------------------------------------------------------------
//
// A list box that takes only its list's entries (a box whose value a file,
// a record or a setting keeps, with a typing rule or without one: a rule
// narrows what may be typed, it does not widen the list) is checked at every
// button that confirms its window (OK, Okay, Save). The check compares the
// text as the window will store it with the entries as the window stores a
// pick of them: what the window makes of a text (its first characters, the
// blanks trimmed, a code looked up) is the box's stored form, stated by the
// window once (`stored`; empty: the text as it stands, blanks and all). So
// every text the window turns into an entry is taken, and no other.
//
// Refused: the user is told, with this message (%1 the text, %2 the box's
// caption), and the focus goes to the box.
inline constexpr const char* kMsgNotOnList = "\"%1\" is not one of the entries of the list \"%2\".";
// What a window stores of a list box's text.
using ListStoredForm = std::function<QString(const QString& text)>;
// True when `combo` holds a blank text, when its list is empty (its table
// could not be read, which the user was told as it was filled), or when
// its text as stored equals an entry of its list as stored; otherwise the
// user is told (kMsgNotOnList, `caption` the box's caption) and the focus
// goes to the box.
bool HoldsListEntry(QComboBox* combo, const char* caption, const ListStoredForm& stored = {});
// The same test, telling no one: true when HoldsListEntry would take the
// box's text.
bool ListHoldsEntry(const QComboBox* combo, const ListStoredForm& stored = {});
// A window whose boxes are bound in no FormBindings table names its list
// boxes at its OK: each is checked in order (HoldsListEntry), and false is
// returned at the first that is refused.
struct ListBoxCheck {
  QComboBox* box;
  const char* caption;
  ListStoredForm stored = {};
};
bool HoldListEntries(std::initializer_list<ListBoxCheck> boxes);
// Stored forms several windows share.
namespace liststored {
// A padded field of `width` characters: the blanks at either end trimmed,
// then the first `width` characters.
ListStoredForm Padded(int width);
// The first `width` characters as they stand (a field assigned unchanged).
ListStoredForm FirstChars(int width);
// The blanks at either end trimmed (a text kept whole, without its blanks).
ListStoredForm Trimmed();
}  // namespace liststored
