#pragma once
// A code or value changed and typed back. In a window that shows a stored
// record or setting, each box that takes a typed entry gets another value,
// is left by Tab, gets its loaded text typed back and is left by Tab again;
// a box the change moved on the way (one a leave rule filled, emptied or
// switched) gets its loaded text typed back the same way. What a window
// derives follows its boxes as they stand, however they got there, so the
// window then looks as it did loaded: every named control's text, list
// text, check, visibility and enabled state, and its caption.
//
// First the window as loaded is passed through once by Tab: a pass is no
// change, so the window must still look as loaded ("a pass: ..."). Then
// each box in turn, from where the box before left the window. The other
// value is the box's own entry where the window gives one (`changes`), else
// the loaded text one character short, else (an empty box) the first entry
// of its list or "1". A box whose guard keeps the focus out, or whose
// loaded text its typing filter will not take back (a stored value no key
// gives), is not walked: no user can type it back; nor is a box that picks
// the record shown (`leftOut`, an SSN box). A window that looks otherwise
// after the typing back gets one more pass before it is compared, for a
// value it derives as another box is left (plane coordinates as the
// longitude is left).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QtTest>
#include <functional>

#include "support/boxvisits.h"
#include "support/keywalk.h"
#include "support/typing.h"

namespace pvtest {

// What the user sees of `window`: its caption, and for each named control
// of it what it shows (text, list text, check), whether it is shown and
// whether it is enabled. Controls of one name are told apart by their
// order ("name#2").
inline QMap<QString, QString> WindowLook(QWidget* window) {
  QMap<QString, QString> look;
  look.insert(QStringLiteral("(caption)"), window->windowTitle());
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->objectName().isEmpty() || w->window() != window) continue;
    if (auto* c = qobject_cast<QComboBox*>(w->parentWidget()); c && c->lineEdit() == w) continue;
    QString shows;
    if (auto* e = qobject_cast<QLineEdit*>(w)) shows = e->text();
    else if (auto* c = qobject_cast<QComboBox*>(w)) shows = c->currentText();
    else if (auto* l = qobject_cast<QLabel*>(w)) shows = l->text();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) shows = p->toPlainText();
    else if (auto* t = qobject_cast<QTextEdit*>(w)) shows = t->toPlainText();
    else if (auto* g = qobject_cast<QGroupBox*>(w))
      shows = g->title() + (g->isCheckable() ? (g->isChecked() ? " [x]" : " [ ]") : QString());
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
      shows = b->text() + (b->isCheckable() ? (b->isChecked() ? " [x]" : " [ ]") : QString());
    else if (auto* list = qobject_cast<QListWidget*>(w)) {
      QStringList items;
      for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
      shows = items.join(QStringLiteral(" | "));
    }
    if (!w->isVisibleTo(window)) shows += QStringLiteral(" (hidden)");
    if (!w->isEnabled()) shows += QStringLiteral(" (disabled)");
    QString key = w->objectName();
    for (int n = 2; look.contains(key); ++n) key = w->objectName() + "#" + QString::number(n);
    look.insert(key, shows);
  }
  return look;
}

// "control \"was\" -> \"now\"" for each control whose look differs.
inline QStringList LookDiffers(const QMap<QString, QString>& was, const QMap<QString, QString>& now) {
  QStringList differ;
  for (auto it = was.begin(); it != was.end(); ++it)
    if (now.value(it.key()) != it.value())
      differ << QStringLiteral("%1 \"%2\" -> \"%3\"").arg(it.key(), it.value(), now.value(it.key()));
  for (auto it = now.begin(); it != now.end(); ++it)
    if (!was.contains(it.key())) differ << QStringLiteral("%1 new: \"%2\"").arg(it.key(), it.value());
  return differ;
}

namespace typedback {

// `box` entered by Tab; false when the focus did not stay in it (a guard
// sent it away, or the window closed).
inline bool EnterByTab(QWidget* window, QWidget* box) {
  if (!box || !window->isVisible() || !box->isVisibleTo(window) || !box->isEnabled()) return false;
  box->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  QApplication::processEvents();
  return FocusStop() == box;
}

// `text` typed over what `box` holds (entered by Tab; an empty text is the
// box's text selected and erased with Backspace) and the box left by Tab;
// false when the box could not be entered.
inline bool TypeBackAndTab(QWidget* window, QWidget* box, const QString& text) {
  if (!EnterByTab(window, box)) return false;
  TypeOver(box, text);
  if (text.isEmpty()) QTest::keyClick(KeyTarget(box), Qt::Key_Backspace);
  QTest::keyClick(KeyTarget(box), Qt::Key_Tab);
  QApplication::processEvents();
  return true;
}

// The other value typed into `box` holding `loaded`.
inline QString OtherValue(QWidget* box, const QString& loaded, const QMap<QString, QString>& changes) {
  if (changes.contains(box->objectName())) return changes.value(box->objectName());
  if (!loaded.isEmpty()) return loaded.chopped(1);
  if (auto* c = qobject_cast<QComboBox*>(box))
    for (int i = 0; i < c->count(); ++i)
      if (!c->itemText(i).trimmed().isEmpty()) return c->itemText(i);
  return QStringLiteral("1");
}

}  // namespace typedback

// The walk over `window`, loaded with its record (shown and made active
// here, and left open): what a pass changes of the look ("a pass: control
// \"was\" -> \"now\""); then, for each box that takes a typed entry, the
// other value and back, every box that no longer holds the text it held
// before typed back (twice round, for boxes one leave moves after another),
// and the look compared with the look before ("box (\"other\" and back):
// control \"was\" -> \"now\""). Each box starts from where the one before
// left the window, so one fault is named at its own box.
inline QStringList TypedBackAstray(QWidget* window, const QMap<QString, QString>& changes = {},
                                   const QStringList& leftOut = {}) {
  QPointer<QWidget> alive = window;
  if (ShowForAWalk(window) < 0) return {QStringLiteral("never active")};
  const QMap<QString, QString> loadedLook = WindowLook(window);
  PassThrough(window, 1);
  if (!alive || !window->isVisible()) return {QStringLiteral("closed by a pass")};
  QStringList astray;
  for (const QString& d : LookDiffers(loadedLook, WindowLook(window))) astray << QStringLiteral("a pass: ") + d;
  QStringList boxes;
  for (QWidget* stop : TabStops(window))
    if (TakesTypedEntry(stop) && !leftOut.contains(stop->objectName())) boxes << stop->objectName();
  for (const QString& name : boxes) {
    if (boxes.count(name) > 1) continue;  // one name for two boxes: not walked
    if (!alive || !window->isVisible()) return astray << QStringLiteral("the window closed");
    QWidget* box = window->findChild<QWidget*>(name);
    if (!box) continue;
    const QMap<QString, QString> before = WindowLook(window);
    QMap<QString, QString> texts;
    for (const QString& b : boxes)
      if (QWidget* w = window->findChild<QWidget*>(b)) texts.insert(b, TypedText(w));
    const QString loaded = TypedText(box);
    const QString other = typedback::OtherValue(box, loaded, changes);
    if (other == loaded || !typedback::TypeBackAndTab(window, box, other)) continue;
    const QString at = name + QStringLiteral(" (\"%1\" and back): ").arg(other);
    if (!alive || !window->isVisible()) return astray << at + QStringLiteral("the window closed");
    // A box a guard keeps the focus out of now, or whose loaded text no key
    // gives back, cannot be typed back.
    if (!typedback::TypeBackAndTab(window, box, loaded) || TypedText(box) != loaded) continue;
    for (int round = 0; round < 2 && alive && window->isVisible(); ++round)
      for (const QString& b : boxes) {
        QWidget* w = window->findChild<QWidget*>(b);
        if (w && boxes.count(b) == 1 && TypedText(w) != texts.value(b))
          typedback::TypeBackAndTab(window, w, texts.value(b));
      }
    if (!alive || !window->isVisible()) return astray << at + QStringLiteral("the window closed");
    // A window that derives at a later leave (plane coordinates as the
    // longitude is left) has its turn: one more pass.
    if (!LookDiffers(before, WindowLook(window)).isEmpty()) PassThrough(window, 1);
    if (!alive || !window->isVisible()) return astray << at + QStringLiteral("the window closed");
    for (const QString& d : LookDiffers(before, WindowLook(window))) astray << at + d;
  }
  return astray;
}

}  // namespace pvtest
