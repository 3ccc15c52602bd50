#pragma once
// The list boxes of a program's windows against the button that confirms
// each window: for every editable list box, its longest entry typed in full
// is taken, and an entry one character off is refused, as a user meets them
// (typed key by key through the box's typing rules, then the button clicked,
// so the box is left first). A list box takes every entry its window turns
// into one of its list, and nothing else.
//
// Taken: confirming with the longest entry brings no message that confirming
// with the box as the window came did not. Refused: confirming with the entry
// one character off brings a message that the longest entry did not, and
// the window stays.
//
// The entry one character off: the longest entry with its first character
// replaced by one that begins no entry of the list (so no cut to the first
// characters and no trimming makes an entry of it), as the box takes it
// typed; where the box's typing rule takes no such character, the longest
// entry with its last character typed once more.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/prompts.h"
#include "support/keywalk.h"
#include "support/windowlist.h"

namespace pvtest {

// A window of a program's list (by its name there) as the list walk goes
// through it.
struct ListWalkWindow {
  QString name;
  // The button that confirms the window and keeps what its boxes hold.
  QString confirm;
  // Readies the window before each confirmation (fills a list that follows
  // another box, gives a required box a value).
  std::function<void(QWidget*)> ready = {};
  // List boxes not walked, each with why ("box: why").
  QStringList left = {};
  // Why the window is not walked at all (no button confirms a list box's
  // value: a viewer's find box, a pick list its caller fills and checks);
  // "" for a walked window.
  QString notWalked = {};
  // The button that leaves the window without confirming it while its
  // boxes stay for the run (a Cancel that keeps what was typed), and how
  // the window is shown again (its boxes from the values kept): an entry
  // one off, refused by `confirm`, is not what the window shows again.
  QString cancel = {};
  std::function<void(QWidget*)> reopen = {};
};

// The list boxes of Data Set Information (both programs show it) the walk
// leaves, with why.
inline QStringList DataSetBoxesLeft() {
  QStringList left{"cboAgency: an agency the table does not list yet is taken, as the description window takes it"};
  for (const char* hemisphere : {"cboMinHemi1", "cboMaxHemi1", "cboMinHemi2", "cboMaxHemi2"})
    left << QString::fromLatin1(hemisphere) +
                ": its typing rule takes its two letters only, and the header keeps the first";
  return left;
}

namespace listwalk {

inline std::set<std::string> Told(const ScriptedPrompts& prompts) {
  const std::vector<std::string> all = prompts.messages();
  return {all.begin(), all.end()};
}

// Messages of `after` not among `before`.
inline QStringList New(const std::set<std::string>& before, const std::set<std::string>& after) {
  QStringList added;
  for (const std::string& m : after)
    if (!before.count(m)) added << QString::fromStdString(m).simplified();
  return added;
}

// `text` typed into `box` over what it holds, as a user types it.
inline QString TypeInto(QComboBox* box, const QString& text) {
  box->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  box->lineEdit()->selectAll();
  QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
  QTest::keyClicks(box->lineEdit(), text);
  return box->currentText();
}

}  // namespace listwalk

// Confirms `window` as a user does: the button clicked (the box with the
// focus is left first). Returns the messages it brought.
inline QStringList ConfirmWindow(QWidget* window, const QString& button, ScriptedPrompts& prompts) {
  auto* b = window->findChild<QPushButton*>(button);
  if (!b) return {QStringLiteral("<no button %1>").arg(button)};
  const std::set<std::string> before = listwalk::Told(prompts);
  QTest::mouseClick(b, Qt::LeftButton);
  QApplication::processEvents();
  return listwalk::New(before, listwalk::Told(prompts));
}

// The entry one character off `entry` (see the top of this file) that
// `box` takes as typed; "" when it takes none.
inline QString EntryOneOff(QComboBox* box, const QString& entry, const QStringList& entries) {
  QString starts;
  for (const QString& e : entries)
    if (!e.trimmed().isEmpty()) starts += e.trimmed().at(0);
  for (const QChar c : QStringLiteral("QZXJY0123456789KVW")) {
    if (starts.contains(c)) continue;
    // As the box takes it: a typing rule may drop a character of the
    // rest (a blank), never the first one replaced.
    const QString off = listwalk::TypeInto(box, QString(c) + entry.mid(1));
    if (off.startsWith(c)) return off;
  }
  const QString longer = entry + entry.right(1);
  if (listwalk::TypeInto(box, longer) == longer) return longer;
  return {};
}

// Every list box of the listed windows walked (see the top of this file):
// "window.box: what went wrong".
inline QStringList ListBoxBreaks(const std::vector<ListedWindow>& windows,
                                 const std::vector<ListWalkWindow>& walked, ScriptedPrompts& prompts) {
  QStringList wrong;
  // Every window of the program's list with an editable list box is walked
  // or says why not.
  for (const ListedWindow& w : windows) {
    const bool named = std::any_of(walked.begin(), walked.end(),
                                   [&](const ListWalkWindow& lw) { return lw.name == w.name; });
    if (named) continue;
    QPointer<QWidget> window = w.MakeReady();
    if (!window) continue;
    for (QComboBox* c : window->findChildren<QComboBox*>())
      if (c->isEditable() && c->window() == window) {
        wrong << w.name + ": list box " + c->objectName() + " not walked";
        break;
      }
    if (window) window->hide();
  }
  for (const ListWalkWindow& lw : walked) {
    if (!lw.notWalked.isEmpty()) continue;
    const ListedWindow* listed = nullptr;
    for (const ListedWindow& w : windows)
      if (w.name == lw.name) listed = &w;
    if (!listed) {
      wrong << lw.name + ": not in the program's window list";
      continue;
    }
    QPointer<QWidget> window = listed->MakeReady();
    auto show = [&]() -> bool {
      if (!window) window = listed->MakeReady();
      if (lw.ready) lw.ready(window);
      return FocusForAWalk(window);
    };
    if (!show()) {
      wrong << lw.name + ": never active";
      continue;
    }
    QStringList boxes;
    for (QComboBox* c : window->findChildren<QComboBox*>())
      if (c->isEditable() && c->isVisibleTo(window) && c->isEnabled() && c->count() > 0 &&
          !lw.left.contains(c->objectName()) &&
          std::none_of(lw.left.begin(), lw.left.end(),
                       [&](const QString& l) { return l.startsWith(c->objectName() + ":"); }))
        boxes << c->objectName();
    for (const QString& name : boxes) {
      const QString at = lw.name + "." + name + ": ";
      if (!show()) {
        wrong << at + "never active";
        break;
      }
      auto* box = window->findChild<QComboBox*>(name);
      // Put back when the box is walked, so the next box's walk meets no
      // refusal of this one.
      const QString came = box->currentText();
      QStringList entries;
      for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
      QString longest;
      for (const QString& e : entries)
        if (e.trimmed().size() > longest.size()) longest = e.trimmed();
      // As the window came, then the longest entry, then one off.
      const QStringList asCame = ConfirmWindow(window, lw.confirm, prompts);
      if (!show()) break;
      box = window->findChild<QComboBox*>(name);
      listwalk::TypeInto(box, longest);
      QStringList taken = ConfirmWindow(window, lw.confirm, prompts);
      for (const QString& m : asCame) taken.removeAll(m);
      if (!taken.isEmpty()) wrong << at + "\"" + longest + "\" refused: " + taken.join(" / ");
      if (!show()) break;
      box = window->findChild<QComboBox*>(name);
      const QString off = EntryOneOff(box, longest, entries);
      if (off.isEmpty()) {
        wrong << at + "no entry one off \"" + longest + "\" can be typed";
        box->setEditText(came);
        continue;
      }
      // The messages the longest entry brought are known: the same again
      // is no refusal.
      prompts.asked.clear();
      listwalk::TypeInto(box, longest);
      ConfirmWindow(window, lw.confirm, prompts);
      if (!show()) break;
      box = window->findChild<QComboBox*>(name);
      listwalk::TypeInto(box, off);
      const QStringList refused = ConfirmWindow(window, lw.confirm, prompts);
      if (refused.isEmpty() || !window || !window->isVisible())
        wrong << at + "\"" + off + "\" taken";
      if (!window) continue;
      if (!lw.cancel.isEmpty() && window->isVisible()) {
        ConfirmWindow(window, lw.cancel, prompts);
        if (!window) continue;
        if (lw.reopen) lw.reopen(window);
        if (auto* again = window->findChild<QComboBox*>(name); again && again->currentText() == off)
          wrong << at + "\"" + off + "\" kept by " + lw.cancel;
      }
      if (auto* walkedBox = window->findChild<QComboBox*>(name)) walkedBox->setEditText(came);
      window->hide();
    }
    if (window) window->hide();
  }
  return wrong;
}

}  // namespace pvtest
