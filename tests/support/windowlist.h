#pragma once
// One list of a program's windows, shared by every test that goes through
// them (the house rules, the Tab walk, the Enter walk), so a window added to
// the list is checked by each walk it is marked for. Each entry names the
// window (its objectName), makes it, and says what it is walked for.
#include <QString>
#include <QStringList>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>
#include <functional>
#include <vector>

#include "support/keywalk.h"
#include "support/typedback.h"

namespace pvtest {

// What a window of the list is walked for.
enum WalkFor : unsigned {
  // The house rules: named controls, caption, guide page, default button,
  // access keys, list boxes, Esc.
  kNamed = 1u << 0,
  // Only whether Esc closes it (a window of the shared subsystems opened
  // from the other program, whose house rules are checked there).
  kEscOnly = 1u << 1,
  // Tab goes through its controls in the order the window shows them.
  kTabOrder = 1u << 2,
  // Its boxes move on with Enter: Enter takes the focus where Tab does
  // (and, with kTypedEntries, entries typed with Enter after each land in
  // their boxes).
  kEnterMovesOn = 1u << 3,
  // An entry typed into every box at full speed, Tab after each, lands in
  // its box.
  kTypedEntries = 1u << 4,
  // Enter means nothing in it (no default button, no move): typed in a box
  // or a list it leaves the focus, the text and the window as they were.
  kEnterStays = 1u << 5,
};

struct ListedWindow {
  QString name;
  std::function<QWidget*()> make;
  unsigned walks = 0;
  // Steps of the Tab walk the window keeps on purpose ("a -> b: left").
  QStringList tabAllowed = {};
  // The button Enter presses from every control that is no push button (the
  // dialog's default button).
  QString enterPresses = {};
  // The entries the typed walk types into these boxes (boxes that take only
  // some keys or entries); other boxes get a letter and a digit.
  QMap<QString, QString> entries = {};
  // Controls whose Enter has a meaning of their own (tested with the
  // window), left out of the Enter walks.
  QStringList enterOwn = {};
  // Readies the window for the keyboard walks (shows a part of it that
  // starts hidden, so the walks go through it too).
  std::function<void(QWidget*)> ready = {};
  // Loads the window made with a stored record or setting as the program
  // loads it (a mark of the open project, its header, the open job); set
  // for each window that shows one, which the typed-back walk walks
  // (typedback.h). A window that loads its settings as it is made has a
  // load that does nothing more.
  std::function<void(QWidget*)> load = {};
  // The other value the typed-back walk types into these boxes (a box that
  // takes only some entries); other boxes get their loaded text one
  // character short.
  QMap<QString, QString> changes = {};
  // Boxes that pick the record the window shows (an SSN box): typed over,
  // they load another record, so the typed-back walk leaves them out.
  QStringList pickers = {};
  QWidget* MakeReady() const {
    QWidget* window = make();
    if (ready) ready(window);
    return window;
  }
  bool For(WalkFor w) const { return (walks & w) != 0; }
};

// The listed windows marked for `walk`.
inline std::vector<const ListedWindow*> MarkedFor(const std::vector<ListedWindow>& windows, WalkFor walk) {
  std::vector<const ListedWindow*> marked;
  for (const ListedWindow& w : windows)
    if (w.For(walk)) marked.push_back(&w);
  return marked;
}

// Every window marked for the Tab walk, walked by Tab from its first stop:
// the steps against the reading order, "window: a -> b: up" (less the
// window's allowed ones).
inline QStringList TabBreaks(const std::vector<ListedWindow>& windows) {
  QStringList breaks;
  for (const ListedWindow* w : MarkedFor(windows, kTabOrder)) {
    QWidget* window = w->MakeReady();
    for (const QString& b : TabAgainstReading(window))
      if (!w->tabAllowed.contains(b)) breaks << w->name + ": " + b;
    window->hide();
  }
  return breaks;
}

// Every window marked for Enter moving on, walked by Tab and by Enter from
// each control: where they differ, "window.control: Enter to X, Tab to Y".
inline QStringList EnterBreaks(const std::vector<ListedWindow>& windows) {
  QStringList differ;
  for (const ListedWindow* w : MarkedFor(windows, kEnterMovesOn)) {
    QWidget* window = w->MakeReady();
    if (!FocusForAWalk(window)) {
      differ << w->name + ": never active";
      continue;
    }
    for (const QString& d : EnterAgainstTab(window)) differ << w->name + "." + d;
    window->hide();
  }
  return differ;
}

// Every window marked for typed entries: an entry typed into each box at
// full speed, Tab after each (and Enter after each where Enter moves on),
// and where it landed when not in its box ("window, by Tab: box: ...").
inline QStringList TypedBreaks(const std::vector<ListedWindow>& windows) {
  QStringList astray;
  for (const ListedWindow* w : MarkedFor(windows, kTypedEntries)) {
    for (const QChar after : {QChar(u'\t'), QChar(u'\n')}) {
      if (after == u'\n' && !w->For(kEnterMovesOn)) continue;
      QPointer<QWidget> window = w->MakeReady();
      const QString by = after == u'\t' ? QStringLiteral("by Tab") : QStringLiteral("by Enter");
      for (const QString& a : TypedEntriesAstray(window, after, w->entries))
        astray << w->name + ", " + by + ": " + a;
      if (window) window->hide();
    }
  }
  return astray;
}

// Every window that loads a record, made and loaded, each box's loaded
// value changed and typed back (TypedBackAstray): where the window then
// looks otherwise than before, "window: box (\"other\" and back): ...".
inline QStringList TypedBackBreaks(const std::vector<ListedWindow>& windows) {
  QStringList astray;
  for (const ListedWindow& w : windows) {
    if (!w.load) continue;
    QPointer<QWidget> window = w.MakeReady();
    w.load(window);
    if (!window) {
      astray << w.name + ": closed by its load";
      continue;
    }
    for (const QString& a : TypedBackAstray(window, w.changes, w.pickers)) astray << w.name + ": " + a;
    if (window) window->hide();
  }
  return astray;
}

// The controls of `window` Enter is typed into: its tab stops that are no
// push button and have no Enter of their own.
inline QStringList EnterTargets(QWidget* window, const ListedWindow& w) {
  QStringList names;
  for (QWidget* stop : TabStops(window)) {
    if (qobject_cast<QPushButton*>(stop)) continue;
    if (auto* c = qobject_cast<QComboBox*>(stop->parentWidget()); c && c->lineEdit() == stop) continue;
    if (stop->objectName().isEmpty() || w.enterOwn.contains(stop->objectName())) continue;
    names << stop->objectName();
  }
  return names;
}

// Every window whose Enter presses its default button, or means nothing:
// Enter typed in each of its controls (after an entry in a box), at full
// speed, does that and only that ("window.control: ...").
inline QStringList EnterMeaningBreaks(const std::vector<ListedWindow>& windows) {
  QStringList wrong;
  for (const ListedWindow& w : windows) {
    if (w.enterPresses.isEmpty() && !w.For(kEnterStays)) continue;
    QPointer<QWidget> window = w.MakeReady();
    if (!FocusForAWalk(window)) {
      wrong << w.name + ": never active";
      continue;
    }
    for (const QString& name : EnterTargets(window, w)) {
      if (!window) window = w.MakeReady();
      const QPointer<QWidget> control = window->findChild<QWidget*>(name);
      if (!control || !FocusForAWalk(window, control)) {
        wrong << w.name + "." + name + ": not reached";
        continue;
      }
      const bool box = TakesTypedEntry(control);
      auto* button = w.enterPresses.isEmpty() ? nullptr : window->findChild<QPushButton*>(w.enterPresses);
      QSignalSpy pressed(button ? static_cast<QObject*>(button) : window.data(),
                         button ? SIGNAL(clicked(bool)) : SIGNAL(destroyed(QObject*)));
      // Keys after an Enter that closes the window would go to another.
      TypeAhead(!box ? QStringLiteral("\n") : button ? QStringLiteral("A1\n") : QStringLiteral("A1\nB2"));
      const QString at = w.name + "." + name + ": ";
      if (button) {
        if (pressed.count() != 1)
          wrong << at + QStringLiteral("%1 pressed %2 times").arg(w.enterPresses).arg(pressed.count());
        if (box && control && TypedText(control) != "A1")
          wrong << at + "\"" + TypedText(control) + "\" for \"A1\"";
      } else {
        if (!window || !window->isVisible()) wrong << at + "the window closed";
        else if (FocusStop() != control) wrong << at + "the focus went to " + StopName(FocusStop(), window);
        if (box && control && TypedText(control) != "A1B2")
          wrong << at + "\"" + TypedText(control) + "\" for \"A1B2\"";
      }
      if (window) window->hide();
    }
  }
  return wrong;
}

}  // namespace pvtest
