#pragma once
// The hourglass for as long as a command holds it: Set shows it (once),
// Restore brings the normal pointer back, and leaving the scope restores it
// on every way out.
#include <QApplication>

class BusyPointer {
 public:
  BusyPointer() = default;
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
  ~BusyPointer() { Restore(); }

  void Set() {
    if (!set_) QApplication::setOverrideCursor(Qt::WaitCursor);
    set_ = true;
  }
  void Restore() {
    if (set_) QApplication::restoreOverrideCursor();
    set_ = false;
  }

 private:
  bool set_ = false;
};
