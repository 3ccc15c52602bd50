#pragma once
// Typing into a box and pressing a button as a user does, by the button's
// access key (Alt+letter) or by the mouse: the access-key tests compare the
// two.
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace pvtest {

// Types `text` into `box` (over what it holds) in its active window and
// leaves the focus there.
inline void TypeInto(QWidget* box, const char* text) {
  QWidget* window = box->window();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window));
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  QWidget* target = box;
  if (auto* c = qobject_cast<QComboBox*>(box)) target = c->lineEdit();
  if (auto* e = qobject_cast<QLineEdit*>(target)) e->selectAll();
  QTest::keyClicks(target, text);
}

// Presses `button` by its access key (to the focused control) or by a mouse
// click.
inline void PressButton(QPushButton* button, bool byKey) {
  if (byKey) {
    const QKeySequence key = QKeySequence::mnemonic(button->text());
    QVERIFY(!key.isEmpty());
    QTest::keySequence(QApplication::focusWidget(), key);
  } else {
    QTest::mouseClick(button, Qt::LeftButton);
  }
  QTest::qWait(250);  // an access key's click comes when the button's press has shown
}

}  // namespace pvtest
