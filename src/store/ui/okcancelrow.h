#pragma once
// The OK / Cancel row at the foot of a dialog: both buttons at the right,
// OK the default button (Enter presses it), each named for tests and readers.
class QHBoxLayout;
class QPushButton;
class QWidget;

struct OkCancelRow {
  QHBoxLayout* layout;
  QPushButton* ok;
  QPushButton* cancel;
};

// Makes the two buttons as children of `owner` with the given object names;
// the caller adds `layout` to its own and connects the buttons.
OkCancelRow MakeOkCancelRow(QWidget* owner, const char* okName, const char* cancelName);

// For a dialog whose buttons include no default button. Qt makes the first
// button that may become the default (every push button in a dialog may)
// the default when the dialog shows, so Enter in any box presses it; here
// no button is the default, Enter presses the button that has the focus
// and nothing elsewhere. Call it once the dialog's buttons are made.
void NoDefaultButton(QWidget* dialog);
