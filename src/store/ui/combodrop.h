#pragma once
// Lengthens a combo box's drop-down list: the box together with its open list
// may take 400 pixels, so the list shows as many items as fit in 400 pixels
// less the box's own height (at least one). The form is the window that
// holds the box; the box keeps its place and width.
class QComboBox;
class QWidget;

inline constexpr int kComboDropHeight = 400;  // pixels: box plus open list

void SetComboDropHeight(QWidget* form, QComboBox* combo);
