#pragma once
// One box of an active window visited as a user does: entered (by Tab or
// a click) and left by Tab, with or without typing over it. The window's
// leave rules run as they run for the user.
#include <QApplication>
#include <QComboBox>
#include <QString>
#include <QtTest>

#include "support/typing.h"

namespace pvtest {

// The line a key typed into `box` goes to (a combo box's edit line).
inline QWidget* KeyTarget(QWidget* box) {
  if (auto* c = qobject_cast<QComboBox*>(box); c && c->lineEdit()) return c->lineEdit();
  return box;
}

// `box` entered with a click, its own entry settled (a select-all), then
// `text` typed over what it holds; the focus stays in it.
inline void ClickInAndType(QWidget* box, const QString& text) {
  box->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  TypeOver(box, text);
}

// ClickInAndType, then the box left by Tab (its leave rule has run when this
// returns).
inline void ClickInTypeAndTab(QWidget* box, const QString& text) {
  ClickInAndType(box, text);
  QTest::keyClick(KeyTarget(box), Qt::Key_Tab);
  QApplication::processEvents();
}

// `box` entered by Tab and left by Tab, nothing typed.
inline void TabThrough(QWidget* box) {
  box->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  QTest::keyClick(KeyTarget(box), Qt::Key_Tab);
  QApplication::processEvents();
}

}  // namespace pvtest
