#pragma once
// Typing into a box as a user does: the focus put on the box, what it holds
// selected, the keys typed over it; then, where the user moves on, Tab.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>
#include <QtTest>

namespace pvtest {

// Types `text` over what `box` holds (a combo box's edit line, a text
// area's whole text); the focus stays in the box.
inline void TypeOver(QWidget* box, const QString& text) {
  box->setFocus();
  QWidget* target = box;
  if (auto* c = qobject_cast<QComboBox*>(box); c && c->lineEdit()) target = c->lineEdit();
  if (auto* e = qobject_cast<QLineEdit*>(target)) e->selectAll();
  else if (auto* t = qobject_cast<QTextEdit*>(target)) t->selectAll();
  else if (auto* p = qobject_cast<QPlainTextEdit*>(target)) p->selectAll();
  QTest::keyClicks(target, text);
}

// TypeOver, then the box left with Tab, as a user fills a box (its
// lost-focus rules run before this returns).
inline void TypeAndTab(QWidget* box, const QString& text) {
  TypeOver(box, text);
  QWidget* target = box;
  if (auto* c = qobject_cast<QComboBox*>(box); c && c->lineEdit()) target = c->lineEdit();
  QTest::keyClick(target, Qt::Key_Tab);
  QApplication::processEvents();
}

}  // namespace pvtest
