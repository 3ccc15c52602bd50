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
