#pragma once
// A window driven by the keyboard alone, with real key events that each go
// to the control that has the focus when the key's turn comes, as the window
// system delivers them:
// - TypeAhead: keys typed at full speed, queued all at once behind each
//   other (faster than the program takes its turns), so work the program
//   queues for "after the running handler" comes after the keys already
//   typed;
// - TypeSlowly: the same keys with the program's turn after each;
// - TabWalk / EnterWalk: where Tab and Enter take the focus from each
//   control of a window.
// In the typed text "\n" is Enter and "\t" is Tab; every other character is
// typed as it stands.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMap>
#include <QPair>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QtTest>

#include "support/passthrough.h"

namespace pvtest {

// The control keys go to: the focus widget of the active window.
inline QWidget* KeyReceiver() { return QApplication::focusWidget(); }

// One key typed to the control that has the focus now (nothing when none
// has it: the key is lost).
inline void KeyToFocus(QChar c) {
  QWidget* to = KeyReceiver();
  if (!to) return;
  if (c == QLatin1Char('\n')) QTest::keyClick(to, Qt::Key_Return);
  else if (c == QLatin1Char('\t')) QTest::keyClick(to, Qt::Key_Tab);
  else QTest::keyClick(to, c.toLatin1());
}

namespace keywalk {
// The queue of keys typed ahead: each posted event delivers the next key.
class TypedKeys : public QObject {
 public:
  explicit TypedKeys(const QString& keys) : keys_(keys) {}
  bool Done() const { return next_ >= keys_.size(); }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    if (!Done()) KeyToFocus(keys_.at(next_++));
    return true;
  }

 private:
  QString keys_;
  qsizetype next_ = 0;
};
}  // namespace keywalk

// `keys` typed at full speed: all queued at once, then delivered in turn
// to the control that has the focus at each key's turn. Returns when they
// are all delivered and the program has had its turns.
inline void TypeAhead(const QString& keys) {
  keywalk::TypedKeys typed(keys);
  for (qsizetype i = 0; i < keys.size(); ++i) QCoreApplication::postEvent(&typed, new QEvent(QEvent::User));
  for (int turn = 0; turn < 200 && !typed.Done(); ++turn) QTest::qWait(5);
  QTest::qWait(20);
}

// `keys` typed one by one, the program's turns after each.
inline void TypeSlowly(const QString& keys, int ms = 10) {
  for (const QChar c : keys) {
    KeyToFocus(c);
    QTest::qWait(ms);
  }
  QTest::qWait(20);
}

// The name of a control as the walks report it ("-" for none, the window's
// name for a control of another window).
inline QString StopName(const QWidget* w, const QWidget* window) {
  if (!w) return QStringLiteral("-");
  if (w->window() != window) return QStringLiteral("<") + w->window()->objectName() + ">";
  if (auto* c = qobject_cast<const QComboBox*>(w->parentWidget()); c && c->lineEdit() == w)
    return c->objectName();
  return w->objectName();
}

// `window` shown and active, the focus on `first` (the window's first tab
// stop when null); false when it never became active.
inline bool FocusForAWalk(QWidget* window, QWidget* first = nullptr) {
  window->show();
  QApplication::setActiveWindow(window);
  if (!QTest::qWaitForWindowActive(window)) return false;
  QApplication::processEvents();
  if (!first) {
    const QList<QWidget*> stops = TabStops(window);
    if (stops.isEmpty()) return true;
    first = stops.first();
  }
  first->setFocus(Qt::TabFocusReason);
  QTest::qWait(10);
  return true;
}

// The controls Tab takes the focus to from the window's focus control, one
// round (as many steps as the window has tab stops), by real Tab keys.
inline QStringList TabWalk(QWidget* window) {
  QStringList visited{StopName(KeyReceiver(), window)};
  const qsizetype stops = TabStops(window).size();
  for (qsizetype i = 0; i < stops; ++i) {
    QWidget* from = KeyReceiver();
    if (!from || from->window() != window || !window->isVisible()) break;
    TabOn(window);
    QTest::qWait(5);
    visited << StopName(KeyReceiver(), window);
  }
  return visited;
}

// For each control of `window` that is no push button, where Enter typed
// in it takes the focus, against where Tab does ("name: Enter to X, Tab to
// Y"; empty when they agree everywhere): the control entered, left by Tab,
// entered again and left by Enter.
inline QStringList EnterAgainstTab(QWidget* window) {
  QStringList differ;
  QPointer<QWidget> alive = window;
  for (QWidget* stop : TabStops(window)) {
    if (!alive || !alive->isVisible()) break;
    if (qobject_cast<QAbstractButton*>(stop) && !stop->inherits("QCheckBox") && !stop->inherits("QRadioButton"))
      continue;
    if (!stop->isVisible() || !stop->isEnabled()) continue;
    stop->setFocus(Qt::TabFocusReason);
    QTest::qWait(5);
    if (KeyReceiver() != stop) continue;  // its entry sent the focus on
    TabOn(window);
    QTest::qWait(5);
    if (!alive || !alive->isVisible()) break;
    QPointer<QWidget> byTab = KeyReceiver();
    stop->setFocus(Qt::BacktabFocusReason);
    QTest::qWait(5);
    if (KeyReceiver() != stop) continue;
    TypeSlowly(QStringLiteral("\n"), 5);
    if (!alive || !alive->isVisible()) break;
    QWidget* byEnter = KeyReceiver();
    if (byEnter != byTab)
      differ << QStringLiteral("%1: Enter to %2, Tab to %3")
                    .arg(StopName(stop, window), StopName(byEnter, window), StopName(byTab.data(), window));
  }
  return differ;
}

}  // namespace pvtest

namespace pvtest {

// Where Tab, from the window's first tab stop round to it again, goes
// against the order the window shows its controls in ("a -> b: up" or
// "a -> b: left"): to a control wholly above the last one (unless it stands
// in a column wholly to its right, read after it), or to one on the same
// line to its left. The step into the control read first (the window's
// wrap) is not counted.
inline QStringList TabAgainstReading(QWidget* window) {
  QStringList breaks;
  const QList<QWidget*> stops = TabStops(window);
  if (stops.isEmpty() || !FocusForAWalk(window, stops.first())) return breaks;
  auto rect = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
  // One round of Tab, from where the first Tab goes (the first stop may be
  // one Tab does not come back to, an option of a group).
  TabOn(window);
  QTest::qWait(2);
  QList<QWidget*> round{KeyReceiver()};
  for (qsizetype i = 0; i <= stops.size() && round.last() && round.last()->window() == window; ++i) {
    TabOn(window);
    QTest::qWait(2);
    QWidget* to = KeyReceiver();
    if (!to || to->window() != window || to == round.first()) break;
    round << to;
  }
  if (!round.first()) return breaks;
  // The wrap: into the control read first (the top one, then the left one).
  const QWidget* first = round.first();
  for (const QWidget* w : round) {
    const QRect r = rect(w), f = rect(first);
    if (r.top() < f.top() || (r.top() == f.top() && r.left() < f.left())) first = w;
  }
  for (qsizetype i = 0; i < round.size(); ++i) {
    const QWidget* from = round.at(i);
    const QWidget* to = round.at((i + 1) % round.size());
    if (to == first) continue;
    const QRect a = rect(from), b = rect(to);
    const bool sameLine = (b.center().y() >= a.top() && b.center().y() <= a.bottom()) ||
                          (a.center().y() >= b.top() && a.center().y() <= b.bottom());
    const bool nextColumn = b.left() >= a.right();  // a column beside: read after this one
    if (!sameLine && b.bottom() < a.top() && !nextColumn)
      breaks << QStringLiteral("%1 -> %2: up").arg(StopName(from, window), StopName(to, window));
    else if (sameLine && b.right() < a.left())
      breaks << QStringLiteral("%1 -> %2: left").arg(StopName(from, window), StopName(to, window));
  }
  return breaks;
}

}  // namespace pvtest

namespace pvtest {

// True for a control a user types an entry into: a line box that is not
// read-only, or an editable list box (not the line box inside it).
inline bool TakesTypedEntry(const QWidget* w) {
  if (auto* c = qobject_cast<const QComboBox*>(w->parentWidget()); c && c->lineEdit() == w) return false;
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
  if (auto* c = qobject_cast<const QComboBox*>(w))
    return c->isEditable() && c->lineEdit() && !c->lineEdit()->isReadOnly();
  return false;
}

// The control that has the focus as a tab stop (a list box for its line
// box).
inline QWidget* FocusStop() {
  QWidget* w = KeyReceiver();
  if (!w) return nullptr;
  if (auto* c = qobject_cast<QComboBox*>(w->parentWidget()); c && c->lineEdit() == w) return c;
  return w;
}

// The text a box shows.
inline QString TypedText(const QWidget* box) {
  if (auto* e = qobject_cast<const QLineEdit*>(box)) return e->text();
  if (auto* c = qobject_cast<const QComboBox*>(box)) return c->currentText();
  return {};
}

// An entry typed into every box of `window` in one burst, at full speed:
// from the window's first tab stop, one round of its tab stops in the order
// Tab takes them, each box's entry (`entries[box]`, else a letter and a
// digit of its own) followed by `after` ("\t" or "\n"); Tab steps over every
// control that is no box. Returns the boxes whose text is not the entry
// typed for them ("box: \"got\" for \"typed\"").
inline QStringList TypedEntriesAstray(QWidget* window, QChar after,
                                      const QMap<QString, QString>& entries = {}) {
  QStringList astray;
  const QList<QWidget*> stops = TabStops(window);
  QWidget* first = nullptr;
  for (QWidget* s : stops)
    if (!(qobject_cast<QComboBox*>(s->parentWidget()) &&
          static_cast<QComboBox*>(s->parentWidget())->lineEdit() == s)) {
      first = s;
      break;
    }
  if (!first || !FocusForAWalk(window, first)) return {QStringLiteral("never active")};
  // The round Tab takes, found by Tab.
  QList<QPointer<QWidget>> round{FocusStop()};
  for (qsizetype i = 0; i < stops.size(); ++i) {
    TabOn(window);
    QTest::qWait(2);
    QWidget* to = FocusStop();
    if (!to || to->window() != window || round.contains(to)) break;
    round << to;
  }
  qsizetype last = -1;
  for (qsizetype i = 0; i < round.size(); ++i)
    if (round.at(i) && TakesTypedEntry(round.at(i))) last = i;
  if (last < 0) return astray;
  QString keys;
  QList<QPair<QPointer<QWidget>, QString>> typed;
  for (qsizetype i = 0; i <= last; ++i) {
    QWidget* w = round.at(i);
    if (!w || !TakesTypedEntry(w)) {
      keys += QLatin1Char('\t');
      continue;
    }
    const QString entry = entries.value(w->objectName(), QString(QChar(char16_t(u'A' + typed.size() % 26))) +
                                                             QString::number(typed.size() % 9 + 1));
    typed << qMakePair(QPointer<QWidget>(w), entry);
    keys += entry + after;
  }
  QPointer<QWidget> alive = window;
  if (!FocusForAWalk(window, round.first())) return {QStringLiteral("never active again")};
  TypeAhead(keys);
  if (!alive) return {QStringLiteral("closed by the keys")};
  for (const auto& [box, entry] : typed) {
    if (!box) continue;
    const QString got = TypedText(box);
    if (got != entry) astray << QStringLiteral("%1: \"%2\" for \"%3\"").arg(box->objectName(), got, entry);
  }
  return astray;
}

}  // namespace pvtest
