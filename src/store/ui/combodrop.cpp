/*
 * Gives combo boxes and lists their list behaviour and checks typed texts against the list's
 * entries. The set-up functions change the Qt widget once; for clicks they leave a helper object
 * on the list that turns mouse and key events into one callback. The checks put the typed text and
 * the entries through the same stored form before comparing. ListHoldsEntry only answers, while
 * HoldsListEntry also tells the user and takes the focus back.
 */
#include "store/ui/combodrop.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <utility>

#include "platform/prompts.h"
#include "store/programwide.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/keyflow.h"

void SetComboDropHeight(QWidget* form, QComboBox* combo) {
  (void)form;  // the box's place is kept; only its list height changes
  if (!combo) return;
  int row = 0;
  if (combo->count() > 0 && combo->view()) row = combo->view()->sizeHintForRow(0);
  // An empty list has no row to measure, so the font gives the height; this also keeps the divisor
  // below above zero.
  if (row <= 0) row = combo->fontMetrics().height() + 2;
  const int listHeight = kComboDropHeight - combo->height();
  // A box 25 pixels high with rows of 15 shows (400 - 25) / 15 = 25 entries.
  combo->setMaxVisibleItems(std::max(1, listHeight / row));
}

void OldPlatformList(QComboBox* combo) {
  if (!combo) return;
  // Must be set before the list is filled: Qt decides when the first entries go in whether to make
  // one current.
  combo->setPlaceholderText(QStringLiteral(" "));
  if (combo->count() == 0 && combo->currentIndex() >= 0) combo->setCurrentIndex(-1);
  if (!combo->isEditable()) return;
  combo->setCompleter(nullptr);
  combo->setInsertPolicy(QComboBox::NoInsert);
  // Qt's own handling of the box's editing finished (focus out, Enter):
  // an exact match becomes the current entry and sends `activated`.
  if (QLineEdit* edit = combo->lineEdit()) QObject::disconnect(edit, &QLineEdit::editingFinished, combo, nullptr);
}

namespace {

// See OnListClick. Lives as the list's child.
class ListClick : public QObject {
 public:
  ListClick(QAbstractItemView* list, std::function<void()> click)
      : QObject(list), click_(std::move(click)) {
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    QObject::connect(list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
      if (index.isValid()) Run();
    });
    // Qt gives a view a new selection model with each setModel, so the list needs its final model
    // before this connection is made.
    QObject::connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this](const QModelIndex& current) {
                       if (!byKey_ || !current.isValid()) return;
                       // Cleared first, so one key press runs the click at most once.
                       byKey_ = false;
                       Run();
                     });
  }

 protected:
  // A key pressed in the list may move its current entry; any other event
  // of the list, and a mouse press in it, ends that.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent()) {
      byKey_ = event->type() == QEvent::KeyPress;
    } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      // Otherwise a press after a key would run the click on the change of entry and again on
      // `clicked`.
      byKey_ = false;
    }
    return false;
  }

 private:
  void Run() {
    if (running_) return;
    running_ = true;
    const QPointer<ListClick> alive = this;
    const std::function<void()> click = click_;  // the list may go with this
    click();
    // The click may have closed the window and deleted this object, so no member may be touched
    // then.
    if (!alive) return;
    running_ = false;
    byKey_ = false;
  }

  std::function<void()> click_;
  bool byKey_ = false;
  bool running_ = false;
};

}  // namespace

void OnListClick(QAbstractItemView* list, std::function<void()> click) {
  if (list && click) new ListClick(list, std::move(click));
}

void ClearList(QComboBox* combo) {
  if (!combo) return;
  combo->clear();
  if (combo->isEditable()) combo->clearEditText();
}

namespace {

QString TrimmedBlanks(const QString& text) {
  qsizetype first = 0, last = text.size();
  while (first < last && text.at(first) == u' ') ++first;
  while (last > first && text.at(last - 1) == u' ') --last;
  return text.mid(first, last - first);
}

}  // namespace

namespace liststored {
ListStoredForm Padded(int width) {
  // Trims before cutting: with width 3, "  ABCD" gives "ABC", where FirstChars gives "  A".
  return [width](const QString& text) { return TrimmedBlanks(text).left(width); };
}
ListStoredForm FirstChars(int width) {
  return [width](const QString& text) { return text.left(width); };
}
ListStoredForm Trimmed() {
  return [](const QString& text) { return TrimmedBlanks(text); };
}
}  // namespace liststored

bool ListHoldsEntry(const QComboBox* combo, const ListStoredForm& stored) {
  const QString text = combo->currentText();
  // A blank text or an empty list passes, so a required box needs its own check.
  if (TrimmedBlanks(text).isEmpty() || combo->count() == 0) return true;
  const auto form = [&stored](const QString& t) { return stored ? stored(t) : t; };
  // With FirstChars(3), a typed "ABCX" matches the entry "ABCD", as both become "ABC".
  const QString kept = form(text);
  for (int i = 0; i < combo->count(); ++i)
    if (form(combo->itemText(i)) == kept) return true;
  return false;
}

bool HoldsListEntry(QComboBox* combo, const char* caption, const ListStoredForm& stored) {
  if (ListHoldsEntry(combo, stored)) return true;
  const QString text = combo->currentText();
  MsgBox(BoxText(QString::fromLatin1(kMsgNotOnList).arg(text, QString::fromLatin1(caption))), MsgButtons::Ok,
         MsgIcon::Exclamation, strProgramTitle);
  combo->setFocus(Qt::OtherFocusReason);
  return false;
}

// Stops at the first box that fails, so the user gets one message and the focus stays there.
bool HoldListEntries(std::initializer_list<ListBoxCheck> boxes) {
  for (const ListBoxCheck& b : boxes)
    if (!HoldsListEntry(b.box, b.caption, b.stored)) return false;
  return true;
}

bool BoundListHoldsEntry(QWidget* box, const BoxOptions& options) {
  auto* combo = qobject_cast<QComboBox*>(box);
  return !combo || !options.listCaption || HoldsListEntry(combo, options.listCaption, options.listStored);
}

bool BoundListHasEntry(const QWidget* box, const BoxOptions& options) {
  auto* combo = qobject_cast<const QComboBox*>(box);
  return !combo || !options.listCaption || ListHoldsEntry(combo, options.listStored);
}
