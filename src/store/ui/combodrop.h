#pragma once
#include <functional>

// Lengthens a combo box's drop-down list: the box together with its open list
// may take 400 pixels, so the list shows as many items as fit in 400 pixels
// less the box's own height (at least one). The form is the window that
// holds the box; the box keeps its place and width.
class QAbstractItemView;
class QComboBox;
class QWidget;

inline constexpr int kComboDropHeight = 400;  // pixels: box plus open list

void SetComboDropHeight(QWidget* form, QComboBox* combo);

// The old platform's Clear: the list and the text emptied. Qt's clear()
// keeps a typed text when no entry is current (always when the list was
// already empty).
void ClearList(QComboBox* combo);

// An editable list box as the old platform's lists were:
// - a list filled by code shows no entry until one is chosen: entries added
//   to an empty box leave its text empty and no entry current (Qt makes the
//   first entry current, unless the box has a placeholder text, which an
//   editable box never shows); a window whose entry is preselected sets it
//   after filling;
// - its whole text is kept as typed: typing never completes the text inline
//   to a longer entry of the list (Qt's default does);
// - its Click (`activated`) comes only from a pick, by the mouse or the keys
//   (the arrow and page keys, a choice in the open list), never from typed
//   text: leaving the box with a text that matches an entry exactly, or Enter
//   in it, picks nothing and adds nothing to the list (Qt makes an exact
//   match on leaving the current entry and sends `activated`).
void OldPlatformList(QComboBox* combo);

// A list's Click as on the old platform: `click` runs when the user makes
// another entry current, by the mouse or by the keys (arrows, page keys,
// the first letters of an entry), and when an entry is clicked with the
// mouse; never when code fills the list or sets its current entry. (Qt's
// `clicked` and `itemClicked` come from the mouse only.) While `click` runs,
// a change it makes itself does not run it again.
void OnListClick(QAbstractItemView* list, std::function<void()> click);
