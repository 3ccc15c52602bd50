#pragma once
// Lengthens a combo box's drop-down list: the box together with its open list
// may take 400 pixels, so the list shows as many items as fit in 400 pixels
// less the box's own height (at least one). The form is the window that
// holds the box; the box keeps its place and width.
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
//   to a longer entry of the list (Qt's default does).
void OldPlatformList(QComboBox* combo);
