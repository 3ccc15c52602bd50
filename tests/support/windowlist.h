#pragma once
// One list of a program's windows, shared by every test that goes through
// them (the house rules, the Tab walk, the Enter walk), so a window added to
// the list is checked by each walk it is marked for. Each entry names the
// window (its objectName), makes it, and says what it is walked for.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "support/keywalk.h"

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
  // Its boxes move on with Enter: Enter takes the focus where Tab does.
  kEnterMovesOn = 1u << 3,
};

struct ListedWindow {
  QString name;
  std::function<QWidget*()> make;
  unsigned walks = 0;
  // Steps of the Tab walk the window keeps on purpose ("a -> b: left").
  QStringList tabAllowed = {};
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
    QWidget* window = w->make();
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
    QWidget* window = w->make();
    if (!FocusForAWalk(window)) {
      differ << w->name + ": never active";
      continue;
    }
    for (const QString& d : EnterAgainstTab(window)) differ << w->name + "." + d;
    window->hide();
  }
  return differ;
}

}  // namespace pvtest
