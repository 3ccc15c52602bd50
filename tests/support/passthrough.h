#pragma once
// Passing through a window as a user who changes nothing: every box and
// list of the window is entered and left by Tab, twice round, each tab of
// its tab widgets is clicked, the user leaves for another program and comes
// back. The window tests of both programs walk their windows that show a
// stored record or setting with it, then save and compare the files.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "support/testenv.h"

namespace pvtest {

// The controls of `window` that Tab stops at, in the window's focus order.
inline QList<QWidget*> TabStops(QWidget* window) {
  QList<QWidget*> stops;
  QWidget* w = window;
  do {
    w = w->nextInFocusChain();
    if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) &&
        w->isEnabled() && !stops.contains(w))
      stops << w;
  } while (w != window);
  return stops;
}

// Moves the focus on from the focus box as Tab does (a text box that takes
// Tab as a character is left the way Qt leaves it on Ctrl+Tab).
inline void TabOn(QWidget* window) {
  QWidget* from = QApplication::focusWidget();
  if (!from || from->window() != window) {
    const QList<QWidget*> stops = TabStops(window);
    if (!stops.isEmpty()) stops.first()->setFocus(Qt::TabFocusReason);
    return;
  }
  const bool takesTab = (qobject_cast<QTextEdit*>(from) && !static_cast<QTextEdit*>(from)->tabChangesFocus()) ||
                        (qobject_cast<QPlainTextEdit*>(from) &&
                         !static_cast<QPlainTextEdit*>(from)->tabChangesFocus());
  if (!takesTab) {
    QTest::keyClick(from, Qt::Key_Tab);
    return;
  }
  const QList<QWidget*> stops = TabStops(window);
  const qsizetype at = stops.indexOf(from);
  if (stops.isEmpty()) return;
  stops.at(at < 0 ? 0 : (at + 1) % stops.size())->setFocus(Qt::TabFocusReason);
}

// The user leaves for another program and comes back to `window`.
inline void ElsewhereAndBack(QWidget* window) {
  QApplication::setActiveWindow(nullptr);
  QApplication::processEvents();
  QApplication::setActiveWindow(window);
  if (!QTest::qWaitForWindowActive(window)) return;
  QApplication::processEvents();
}

// `window` shown and made active for a walk; the number of its tab stops,
// -1 when it never became active.
inline int ShowForAWalk(QWidget* window) {
  window->show();
  QApplication::setActiveWindow(window);
  if (!QTest::qWaitForWindowActive(window)) return -1;
  QApplication::processEvents();
  return static_cast<int>(TabStops(window).size());
}

// The walk over `window` (shown and made active here). `rounds` times
// round its tab stops; each tab of its tab widgets clicked; away to
// another program and back. The window stays open for the caller's
// Save/OK/Okay. A window that the walk itself closes (a leave rule that
// ends it) ends the walk.
// With `settledOn`, the tab stops the focus settled on after each Tab (a
// box whose guard sends the focus back at once is not among them).
inline void PassThrough(QWidget* window, int rounds = 2, QSet<QWidget*>* settledOn = nullptr) {
  QPointer<QWidget> alive = window;
  const int stops = ShowForAWalk(window);
  if (stops < 0) return;
  for (int i = 0; i < rounds * (stops + 1) && alive && alive->isVisible(); ++i) {
    TabOn(window);
    QApplication::processEvents();
    if (settledOn && alive) {
      QApplication::processEvents();  // a guard's focus sent back
      const QList<QWidget*> all = TabStops(window);
      QWidget* at = QApplication::focusWidget();
      while (at && !all.contains(at) && !all.contains(at->focusProxy())) at = at->parentWidget();
      if (at) settledOn->insert(at);
    }
    if (i == stops / 2) ElsewhereAndBack(window);
  }
  if (!alive || !alive->isVisible()) return;
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    if (!tabs->isVisibleTo(window)) continue;
    const int shown = tabs->currentIndex();
    for (int t = 0; t < tabs->count(); ++t)
      if (tabs->isTabEnabled(t) && tabs->isTabVisible(t))
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(t).center());
    if (tabs->isTabEnabled(shown))
      QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(shown).center());
  }
  if (alive && alive->isVisible()) ElsewhereAndBack(window);
}

// The walk by Tab (PassThrough), with the names of the tab stops of
// `window` the focus never settled on: empty when Tab, twice round, reaches
// every box whatever the record holds.
// (A stop whose focus goes to another widget, a combo box's edit line, counts
// as that widget; one radio button of an exclusive group reached counts for
// the group, Tab stopping at its checked button only.)
inline QStringList StopsNotReached(QWidget* window, int rounds = 2) {
  QSet<QWidget*> settled;
  PassThrough(window, rounds, &settled);
  QStringList missed;
  if (!window->isVisible()) return missed;
  const auto effective = [](QWidget* w) {
    while (w->focusProxy()) w = w->focusProxy();
    return w;
  };
  QSet<QWidget*> reached;
  for (QWidget* w : settled) reached.insert(effective(w));
  for (QWidget* w : TabStops(window)) {
    QWidget* e = effective(w);
    if (reached.contains(e)) continue;
    const auto* radio = qobject_cast<QRadioButton*>(e);
    const bool groupReached =
        radio && radio->autoExclusive() && std::any_of(reached.begin(), reached.end(), [e](QWidget* r) {
          return qobject_cast<QRadioButton*>(r) && r->parentWidget() == e->parentWidget();
        });
    if (!groupReached) missed << w->objectName();
  }
  return missed;
}

// The walk by Enter, over a window whose boxes move on with Enter: a line
// edit or editable combo box that has the focus is left with Enter, any
// other control with Tab; `rounds` times round its tab stops, away to
// another program and back half way.
inline void EnterThrough(QWidget* window, int rounds = 2) {
  QPointer<QWidget> alive = window;
  const int stops = ShowForAWalk(window);
  if (stops < 0) return;
  for (int i = 0; i < rounds * (stops + 1) && alive && alive->isVisible(); ++i) {
    QWidget* from = QApplication::focusWidget();
    const auto* combo = qobject_cast<QComboBox*>(from);
    if (from && from->window() == window && (qobject_cast<QLineEdit*>(from) || (combo && combo->isEditable()))) {
      QTest::keyClick(from, Qt::Key_Return);
      QApplication::processEvents();
      if (alive && alive->isVisible() && QApplication::focusWidget() == from) TabOn(window);  // Enter stayed
    } else {
      TabOn(window);
    }
    QApplication::processEvents();
    if (i == stops / 2 && alive && alive->isVisible()) ElsewhereAndBack(window);
  }
}

// Every file under `root` with its bytes (the settings and the project, to
// compare byte for byte before and after a walk).
inline std::map<std::string, std::string> FilesUnder(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file()) files[it->path().string()] = ReadBytes(it->path());
  return files;
}

}  // namespace pvtest
