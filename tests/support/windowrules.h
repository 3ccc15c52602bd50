#pragma once
// The house rules of a window that tests check for every window: each
// control a user can reach carries a name; a label's text has the room it
// needs; an editable list box shows nothing until an entry is chosen, keeps
// what is typed and takes no typed text for a pick; Enter on a button
// presses it; no two access keys of a window share a letter; Esc closes
// only a window that gives it that meaning.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>
#include <QtTest>
#include <QKeySequence>
#include <map>
#include <utility>

namespace pvtest {

// True for the parts Qt builds inside a calendar (its month menu, its
// table's corner button): they belong to the calendar.
inline bool InsideCalendar(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<const QCalendarWidget*>(p)) return true;
  return false;
}

// The controls of `window` without an objectName ("class \"caption\"").
inline QStringList UnnamedControls(const QWidget* window) {
  QStringList unnamed;
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    const bool control = qobject_cast<const QAbstractButton*>(w) ||
                         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
                         qobject_cast<const QTextEdit*>(w) ||
                         qobject_cast<const QPlainTextEdit*>(w) ||
                         qobject_cast<const QListWidget*>(w) ||
                         qobject_cast<const QAbstractSpinBox*>(w);
    // Parts Qt builds inside its own widgets (a combo box's line edit, a
    // spin box's editor) belong to their owner.
    const QWidget* parent = w->parentWidget();
    const bool inner = (parent && (qobject_cast<const QComboBox*>(parent) ||
                                   qobject_cast<const QAbstractSpinBox*>(parent))) ||
                       InsideCalendar(w);
    if (control && !inner && w->objectName().isEmpty())
      unnamed << QString("%1 \"%2\"").arg(w->metaObject()->className(),
                                         qobject_cast<const QAbstractButton*>(w)
                                             ? qobject_cast<const QAbstractButton*>(w)->text()
                                             : QString());
  }
  return unnamed;
}

// The menu items and submenus of `window` without an objectName.
inline QStringList UnnamedMenuItems(const QWidget* window) {
  QStringList unnamed;
  for (const QMenu* m : window->findChildren<QMenu*>())
    if (!InsideCalendar(m))
      for (const QAction* a : m->actions())
        if (a->objectName().isEmpty())
          unnamed << (a->isSeparator() ? QString("separator") : a->text());
  return unnamed;
}

// The shown labels of `window` whose text needs more room than the label
// has at the window's present size and font ("name: text"), e.g. a text
// cut at the label's right edge or below its last whole line. Call it on a
// window that shows (its layout has given the labels their sizes).
inline QStringList ClippedLabels(const QWidget* window) {
  QStringList clipped;
  for (const QLabel* l : window->findChildren<QLabel*>()) {
    if (!l->isVisible() || l->text().isEmpty() || l->textFormat() == Qt::RichText) continue;
    bool whole;
    if (l->wordWrap()) {
      // Wrapped: the lines fit the label's height, and no one word is wider.
      whole = l->heightForWidth(l->width()) <= l->height() && l->minimumSizeHint().width() <= l->width();
    } else {
      const QSize need = l->fontMetrics().size(Qt::TextShowMnemonic, l->text());
      whole = need.width() <= l->contentsRect().width() && need.height() <= l->contentsRect().height();
    }
    if (!whole) clipped << QString("%1: %2").arg(l->objectName(), l->text().left(40));
  }
  return clipped;
}

// What is wrong with the default button of `window` once it shows (Qt makes
// the first button that may be a default the default, unless told
// otherwise): "" when the dialog's default is `defaults[name]`, or none for
// a dialog not in `defaults`, and for every window that is no dialog. The
// dialog is shown for it and hidden again.
inline QString WrongDefaultButton(const QString& name, QWidget* window,
                                  const std::map<QString, QString>& defaults) {
  if (!qobject_cast<QDialog*>(window)) return {};
  const auto named = defaults.find(name);
  const QString expected = named != defaults.end() ? named->second : QString();
  window->show();
  QApplication::processEvents();
  QString shown;
  for (const QPushButton* b : window->findChildren<QPushButton*>())
    if (b->isDefault() && b->isVisible()) shown = b->objectName();
  window->hide();
  QApplication::processEvents();
  if (shown == expected) return {};
  return QStringLiteral("%1: \"%2\" (\"%3\" expected)").arg(name, shown, expected);
}

// The editable combo boxes of `window` that do not behave as the old
// platform's lists did ("name: what happened"):
// - entries added by code to an empty box leave its text empty and no entry
//   current (Qt makes the first entry the text);
// - typing "1" where the list holds "12" and "1" leaves "1" (Qt completes
//   inline to "12"); checked on the boxes that show, with the window shown
//   and active (completion needs the focus).
// The boxes' lists and texts are left empty; the window is hidden again.
inline QStringList MisfilledListBoxes(QWidget* window) {
  QStringList found;
  window->show();
  QApplication::setActiveWindow(window);
  (void)QTest::qWaitForWindowActive(window);
  for (QComboBox* c : window->findChildren<QComboBox*>()) {
    if (!c->isEditable()) continue;
    const QString name = c->objectName();
    c->clear();
    c->clearEditText();
    c->addItems({QStringLiteral("12"), QStringLiteral("1")});
    if (c->currentIndex() != -1 || !c->currentText().isEmpty())
      found << name + ": filled list shows \"" + c->currentText() + "\"";
    if (c->isVisible() && c->isEnabled()) {
      c->setFocus();
      c->clearEditText();
      QSignalSpy picks(c, &QComboBox::activated);
      QTest::keyClicks(c->lineEdit(), QStringLiteral("1"));
      if (c->currentText() != QStringLiteral("1") && !c->currentText().isEmpty())
        found << name + ": typing \"1\" gave \"" + c->currentText() + "\"";
      // Leaving the box with the text of an entry typed is no pick.
      c->clearFocus();
      if (!picks.isEmpty()) found << name + ": typing \"1\" and leaving picked entry " + QString::number(picks.first().at(0).toInt());
    }
    c->clear();
    c->clearEditText();
  }
  window->hide();
  return found;
}

// The push buttons of `window` that Enter does not press when they have the
// focus ("window.button"), as the old platform pressed every focused button.
// Each button that shows, is enabled and takes the focus is made checkable
// for the check, with its signals blocked, so no handler runs: Enter pressed
// it when it changed its checked state. The window is shown for it and
// hidden again.
inline QStringList EnterMissesButtons(const QString& name, QWidget* window) {
  QStringList missed;
  window->show();
  QApplication::setActiveWindow(window);
  (void)QTest::qWaitForWindowActive(window);
  for (QPushButton* b : window->findChildren<QPushButton*>()) {
    if (!b->isVisible() || !b->isEnabled() || b->focusPolicy() == Qt::NoFocus) continue;
    const bool checkable = b->isCheckable();
    const QSignalBlocker quiet(b);
    b->setCheckable(true);
    const bool before = b->isChecked();
    b->setFocus();
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::NoModifier)},
          std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
      QTest::keyClick(b, key, modifiers);
      if (b->isChecked() == before)
        missed << QStringLiteral("%1.%2 (%3)").arg(name, b->objectName(),
                                                   key == Qt::Key_Return ? "Enter" : "keypad Enter");
      b->setChecked(before);
    }
    b->setCheckable(checkable);
  }
  window->hide();
  QApplication::processEvents();
  return missed;
}

// The access-key letters of `window` that more than one control owns where
// both would act ("window: Alt+C: cmdOne, cmdTwo"; a second owner makes
// Alt+letter only move the focus between them): the buttons, the labels with
// a buddy and the tabs that show and are enabled, with the window shown as it
// opens. A letter of the window's menu bar belongs to the bar's first item
// with it (ButtonsTakeFocusFirst), whoever else shows it.
inline QStringList SharedAccessKeys(const QString& name, QWidget* window) {
  std::map<QChar, QStringList> owners;
  std::map<QChar, QString> barOwners;  // letter -> the bar's first item with it
  auto letterOf = [](const QString& text) {
    const QKeySequence key = QKeySequence::mnemonic(text);
    const QString letter = key.isEmpty() ? QString() : key.toString(QKeySequence::PortableText).section('+', -1).toUpper();
    return letter.isEmpty() ? QChar() : letter.at(0);
  };
  auto own = [&](const QString& text, const QString& owner) {
    if (const QChar letter = letterOf(text); !letter.isNull()) owners[letter] << owner;
  };
  window->show();
  QApplication::processEvents();
  for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->isEnabled() && b->window() == window && !InsideCalendar(b))
      own(b->text(), b->objectName());
  for (const QLabel* l : window->findChildren<QLabel*>())
    if (l->isVisible() && l->buddy() && l->buddy()->isEnabled() && l->window() == window)
      own(l->text(), l->objectName().isEmpty() ? l->buddy()->objectName() : l->objectName());
  for (const QTabBar* t : window->findChildren<QTabBar*>())
    if (t->isVisible() && t->window() == window)
      for (int i = 0; i < t->count(); ++i)
        if (t->isTabEnabled(i)) own(t->tabText(i), QStringLiteral("tab ") + t->tabText(i));
  for (const QMenuBar* bar : window->findChildren<QMenuBar*>())
    if (bar->isVisible() && bar->window() == window)
      for (const QAction* a : bar->actions())
        if (a->isVisible() && a->isEnabled() && !a->isSeparator())
          if (const QChar letter = letterOf(a->text()); !letter.isNull()) barOwners.emplace(letter, a->text());
  window->hide();
  QApplication::processEvents();
  QStringList shared;
  for (const auto& [letter, who] : owners)
    if (who.size() > 1 && !barOwners.count(letter))
      shared << QStringLiteral("%1: Alt+%2: %3").arg(name, QString(letter), who.join(", "));
  return shared;
}

// What is wrong with Esc in `window` ("window: what happened"): pressed
// where the focus stands as the window opens, it closes (hides or unloads)
// the window exactly when `takesEsc`, the product's windows giving Esc a
// meaning only where they say so; elsewhere it is a key like any other and
// the window stays as it was. Alt+F4 (the window manager's, none here) is
// pressed too where the window stays: it closes nothing either. The window
// is shown for it and hidden again; one Esc closed may be gone.
inline QString WrongEscape(const QString& name, QWidget* window, bool takesEsc) {
  const QPointer<QWidget> w(window);
  window->show();
  QApplication::setActiveWindow(window);
  (void)QTest::qWaitForWindowActive(window);
  QWidget* focus = QApplication::focusWidget();
  QWidget* target = focus && focus->window() == window ? focus : window;
  QTest::keyClick(target, Qt::Key_Escape);
  QApplication::processEvents();
  const bool closed = !w || !w->isVisible();
  QString wrong;
  if (closed != takesEsc)
    wrong = QStringLiteral("%1: Esc %2").arg(name, closed ? "closed it" : "left it open");
  if (w && w->isVisible()) {
    QWidget* again = QApplication::focusWidget();
    QTest::keyClick(again && again->window() == w ? again : w.data(), Qt::Key_F4, Qt::AltModifier);
    QApplication::processEvents();
    if (!w || !w->isVisible()) wrong = QStringLiteral("%1: Alt+F4 closed it").arg(name);
  }
  if (w) w->hide();
  QApplication::processEvents();
  return wrong;
}

}  // namespace pvtest
