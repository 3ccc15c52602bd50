#include "store/ui/fieldbinding.h"
#include "store/ui/pasterule.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>
#include <algorithm>
#include <deque>
#include <tuple>

#include "platform/cp1252.h"
#include "platform/lineends.h"
#include "platform/prompts.h"
#include "store/texthelpers.h"
#include "store/ui/keyflow.h"

// --- Typing filters ----------------------------------------------------------

namespace keyrules {
int UpperLetter(int code) { return (code >= 'a' && code <= 'z') ? code - 32 : code; }
bool IsDigit(int code) { return code >= '0' && code <= '9'; }
bool IsLetter(int code) { return code >= 'A' && code <= 'Z'; }
KeyRule Only(std::function<bool(int)> accept) {
  return [accept](int code) {
    if (code == 0 || code == 8) return code;
    if (code == 13) return kKeyNext;
    int c = UpperLetter(code);
    return accept(c) ? c : kKeyRefuse;
  };
}
}  // namespace keyrules

namespace {

const char* const kEnterMover = "pvEnterMovesOn";

// The window's move on Enter (EnterMovesOn), kept as a child of the window.
class EnterMover : public QObject {
 public:
  explicit EnterMover(QWidget* window) : QObject(window) { setObjectName(kEnterMover); }
  std::function<void()> next;
};

EnterMover* EnterMoverOf(const QWidget* window) {
  return window ? window->findChild<EnterMover*>(kEnterMover, Qt::FindDirectChildrenOnly) : nullptr;
}

// A text area that takes Enter as a line break.
bool TakesLineBreaks(const QWidget* w) {
  if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
  if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return !p->isReadOnly();
  return false;
}

// True when Enter in `control` moves on: its window moves on with Enter and
// the control takes no line breaks.
bool EntersMoveOn(const QWidget* control) {
  return control && EnterMoverOf(control->window()) && !TakesLineBreaks(control);
}

}  // namespace

// The window's own move on Enter; false for a window that has none.
static bool MoveOnWithEnter(QWidget* window) {
  EnterMover* mover = EnterMoverOf(window);
  if (!mover) return false;
  if (mover->next) mover->next();
  else SendTab(window, nullptr);
  return true;
}

bool FilterKeyPress(QWidget* target, QEvent* event, const KeyRule& formStage,
                    const KeyRule& boxRule, const std::function<void()>& next) {
  static bool resending = false;
  if (resending || event->type() != QEvent::KeyPress) return false;
  auto* ke = static_cast<QKeyEvent*>(event);
  // Select all (Ctrl+A) types nothing either: the box selects its text, so
  // what is typed next replaces it.
  if (ke->matches(QKeySequence::SelectAll)) return false;
  const int key = ke->key();
  int code;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    code = 13;
  } else if (key == Qt::Key_Backspace) {
    code = 8;
  } else if (key == Qt::Key_Delete || ke->text().isEmpty()) {
    // Arrows, Delete, function keys: not typing. Under X11 the Delete key's
    // event carries the text "\x7f"; it still types nothing.
    return false;
  } else {
    code = ke->text().at(0).unicode();
  }
  if (code == 9 || code == 27) return false;  // Tab and Esc are the window's
  // Copy (Ctrl+C) and cut (Ctrl+X) type nothing into the box: the box's own.
  if (code == 3 || code == 24 || code == 127) return false;
  int c = code;
  for (const KeyRule* rule : {&formStage, &boxRule}) {
    if (!*rule) continue;
    c = (*rule)(c);
    if (c < 0) break;
  }
  if (c == 13 && code == 13 && EntersMoveOn(target)) {
    // No rule of this box takes Enter: it moves on as from the window's
    // other boxes.
    if (next) next();
    else MoveOnWithEnter(target->window());
    return true;
  }
  if (c == kKeyNext) {
    if (next) next();
    return true;
  }
  if (c == kKeyDrop) return true;
  if (c == kKeyRefuse) {
    QApplication::beep();
    return true;
  }
  if (c == code) return false;
  QKeyEvent changed(QEvent::KeyPress, key, ke->modifiers(), QString(QChar(c)), ke->isAutoRepeat());
  resending = true;
  QCoreApplication::sendEvent(target, &changed);
  resending = false;
  return true;
}

// --- "@" ------------------------------------------------------------------------

namespace {

void TellRecordEndRefused(const char* message) { MsgBox(message, MsgButtons::Ok, MsgIcon::Exclamation); }

// Refuses a change of a line edit that brings in "@": the line edit undoes
// it. A text the program set is kept (the line edit keeps what a validator
// refuses when it comes from setText, and so does an edit of such a text):
// the user is told only when the box did not take the text.
class RecordTextValidator : public QValidator {
 public:
  RecordTextValidator(QLineEdit* edit, const char* message)
      : QValidator(edit), edit_(edit), message_(message) {}
  State validate(QString& input, int&) const override {
    if (!input.contains(QLatin1Char('@'))) return Acceptable;
    QTimer::singleShot(0, edit_, [edit = edit_, input, message = message_] {
      if (edit && edit->text() != input) TellRecordEndRefused(message);
    });
    return Invalid;
  }

 private:
  QPointer<QLineEdit> edit_;
  const char* message_;
};

// Refuses a drag holding "@" over a box (a line edit, or a text edit's
// viewport) before the box sees it: the box would move its caret to the
// drop point on the way and put the text in there. The drop is refused with
// `message` once it is over; the box keeps its text and its caret, and the
// drag's source keeps what was dragged.
class RecordEndDropGuard : public QObject {
 public:
  RecordEndDropGuard(QWidget* target, const char* message) : QObject(target), message_(message) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    if (!drop->mimeData() || !drop->mimeData()->text().contains(QLatin1Char('@'))) return false;
    if (type != QEvent::Drop) {
      drop->acceptProposedAction();  // the drop comes, and is refused then
      return true;
    }
    drop->setDropAction(Qt::IgnoreAction);
    drop->ignore();
    QTimer::singleShot(0, watched, [message = message_] { TellRecordEndRefused(message); });
    return true;
  }

 private:
  const char* message_;
};

void RefuseRecordEndDrops(QWidget* target, const char* message) {
  target->installEventFilter(new RecordEndDropGuard(target, message));
}

}  // namespace

void RefuseRecordEndIn(QLineEdit* edit, const char* message) {
  edit->setValidator(new RecordTextValidator(edit, message));
  RefuseRecordEndDrops(edit, message);
}

bool RefuseRecordEndPaste(const QString& text, const char* message) {
  if (!text.contains(QLatin1Char('@'))) return false;
  TellRecordEndRefused(message);
  return true;
}

const char* RecordEndRefusal(const BoxOptions& options, AtSign atSign) {
  if (atSign == AtSign::Taken) return nullptr;
  return options.pathBytes ? kMsgRecordEndInPath : kMsgRecordEndRefused;
}

// --- Pastes ------------------------------------------------------------------

bool RoutePaste(QObject* watched, QEvent* event, const PasteHandler& paste) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (!edit || edit->isReadOnly() || !paste) return false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  switch (event->type()) {
    case QEvent::KeyPress:
      if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) return false;
      paste(edit, clipboard->text());
      return true;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton || !clipboard->supportsSelection())
        return false;
      edit->deselect();
      paste(edit, clipboard->text(QClipboard::Selection));
      return true;
    case QEvent::ContextMenu: {
      QMenu* menu = edit->createStandardContextMenu();
      menu->setAttribute(Qt::WA_DeleteOnClose);
      const QString pasteText = QLineEdit::tr("&Paste");
      for (QAction* a : menu->actions()) {
        if (a->objectName() != QLatin1String("edit-paste") && !a->text().startsWith(pasteText)) continue;
        a->disconnect(edit);
        QObject::connect(a, &QAction::triggered, edit, [edit, paste] {
          paste(edit, QGuiApplication::clipboard()->text());
        });
      }
      menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (drop->source() == edit || !drop->mimeData() || !drop->mimeData()->hasText()) return false;
      edit->deselect();
      edit->setCursorPosition(edit->cursorPositionAt(drop->position().toPoint()));
      paste(edit, drop->mimeData()->text());
      // A copy: the control the text came from keeps it.
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      return true;
    }
    default:
      return false;
  }
}

bool PasteThroughRule(QLineEdit* edit, const QString& text, const KeyRule& rule,
                      const std::function<void()>& beep) {
  if (!edit || edit->isReadOnly()) return false;
  const QString before = edit->text();
  const bool selected = edit->hasSelectedText();
  const int selStart = edit->selectionStart();
  const int selLength = static_cast<int>(edit->selectedText().size());
  const int caret = edit->cursorPosition();
  // Tried with the box's signals held (a rule may read the box as each key
  // changes it), then put back; what passed goes in at once, as one edit.
  QString taken;
  bool refused = false;
  {
    const QSignalBlocker hold(edit);
    for (const QChar ch : text) {
      const int code = ch.unicode();
      if (code < 32 || code == 127) {
        refused = true;
        if (beep) beep();
        break;
      }
      const int c = rule ? rule(code) : code;
      if (c < 0 || c > 0xFFFF) {
        refused = true;
        if (c == kKeyRefuse && beep) beep();
        break;
      }
      edit->insert(QString(QChar(static_cast<char16_t>(c))));
      taken += QChar(static_cast<char16_t>(c));
    }
    edit->setText(before);
    if (selected)
      edit->setSelection(selStart, selLength);
    else
      edit->setCursorPosition(caret);
  }
  if (refused || taken.isEmpty()) return false;
  edit->insert(taken);
  return true;
}

// --- Box texts ---------------------------------------------------------------

std::string BoxText(const QString& text) { return ToCrLf(ToCp1252(text)); }

QString ShownText(const std::string& text) {
  QString s = FromCp1252(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

QString BoxString(const QWidget* box) {
  if (auto* e = qobject_cast<const QLineEdit*>(box)) return e->text();
  if (auto* c = qobject_cast<const QComboBox*>(box)) return c->currentText();
  if (auto* p = qobject_cast<const QPlainTextEdit*>(box)) return p->toPlainText();
  if (auto* t = qobject_cast<const QTextEdit*>(box)) return t->toPlainText();
  if (auto* l = qobject_cast<const QLabel*>(box)) return l->text();
  return {};
}

void SetBoxString(QWidget* box, const QString& text) {
  if (auto* e = qobject_cast<QLineEdit*>(box)) {
    e->setText(text);
  } else if (auto* c = qobject_cast<QComboBox*>(box)) {
    c->setEditText(text);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) {
    if (p->toPlainText() != text) p->setPlainText(text);
  } else if (auto* t = qobject_cast<QTextEdit*>(box)) {
    if (t->toPlainText() != text) t->setPlainText(text);
  } else if (auto* l = qobject_cast<QLabel*>(box)) {
    l->setText(text);
  }
}

void ClearBox(QWidget* box) {
  if (auto* c = qobject_cast<QComboBox*>(box)) {
    c->setEditText(QString());
  } else if (auto* e = qobject_cast<QLineEdit*>(box)) {
    e->clear();
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) {
    p->clear();
  } else if (auto* t = qobject_cast<QTextEdit*>(box)) {
    t->clear();
  } else if (auto* l = qobject_cast<QLabel*>(box)) {
    l->clear();
  }
  box->setPalette(QPalette());
}

void ShowInBox(QWidget* box, std::string_view stored, const BoxOptions& options) {
  std::string text(stored);
  if (options.nulsAsBlanks) std::replace(text.begin(), text.end(), '\0', ' ');
  if (options.trimmed) text = TrimBlanks(text);
  SetBoxString(box, options.pathBytes ? FromPathBytes(text) : ShownText(text));
}

std::string TextOfBox(const QWidget* box, const BoxOptions& options) {
  const QString shown = BoxString(box);
  return options.pathBytes ? ToPathBytes(shown) : BoxText(shown);
}

void PrepareBox(QWidget* box, const BoxOptions& options, AtSign atSign) {
  const char* refusal = RecordEndRefusal(options, atSign);
  // A text edit refuses a typed "@" through the routing and a pasted one in
  // its insertFromMimeData; a drop is refused before it moves the caret.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(box); area && refusal)
    RefuseRecordEndDrops(area->viewport(), refusal);
  QLineEdit* edit = qobject_cast<QLineEdit*>(box);
  if (auto* c = qobject_cast<QComboBox*>(box)) edit = c->lineEdit();
  if (!edit) return;
  if (options.width > 0) edit->setMaxLength(options.width);
  if (refusal && !edit->validator()) RefuseRecordEndIn(edit, refusal);
}

QWidget* BoxOf(QObject* watched) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w) return nullptr;
  if (auto* c = qobject_cast<QComboBox*>(w->parentWidget()); c && c->lineEdit() == w) return c;
  return w;
}

void WatchFormBox(QWidget* box, QObject* filter) {
  ButtonsTakeFocusFirst();
  box->installEventFilter(filter);
  if (auto* c = qobject_cast<QComboBox*>(box); c && c->lineEdit()) c->lineEdit()->installEventFilter(filter);
}

bool LeftForAnotherControl(QEvent* event) {
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

void KeepFocusIn(QWidget* box) { box->setFocus(Qt::OtherFocusReason); }

void SendTab(QWidget* window, QWidget* first) {
  QWidget* from = window->focusWidget();
  if (!from) {
    if (!first) return;
    first->setFocus(Qt::OtherFocusReason);
    from = window->focusWidget();
    if (!from) return;
  }
  // In the active window Qt itself tells the box that it lost the focus.
  const bool toldByQt = window->isActiveWindow();
  QPointer<QWidget> left = from;
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  QCoreApplication::sendEvent(from, &tab);
  if (toldByQt || !left || window->focusWidget() == left) return;
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(left, &out);
}

namespace {

// QueueFocusWork: the work waiting, in the order it was queued.
struct FocusWork {
  QPointer<QObject> owner;
  std::function<void()> work;
  quint64 id;
};
std::deque<FocusWork>& WaitingFocusWork() {
  static std::deque<FocusWork> waiting;
  return waiting;
}
quint64 g_lastFocusWork = 0;

bool HasFocusWork() { return !WaitingFocusWork().empty(); }

// Runs the waiting work in its order, up to and with `last` (all of it by
// default); work queued meanwhile runs too when it is due.
void RunFocusWork(quint64 last = ~quint64{0}) {
  std::deque<FocusWork>& waiting = WaitingFocusWork();
  while (!waiting.empty() && waiting.front().id <= last) {
    FocusWork w = std::move(waiting.front());
    waiting.pop_front();
    if (w.owner && w.work) w.work();
  }
}

// See ButtonsTakeFocusFirst. Application-wide: it sees a button's events
// before the button and before the button's own event filters.
class ButtonFocusGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Shortcut: {
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        // An access key that several controls of a window share only moves
        // the focus among them (Qt's own handling, as on the old platform),
        // unless the window's menu bar has it: the bar owns its letters.
        if (shortcut->isAmbiguous()) return MenuBarTakes(watched, shortcut->key());
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button) return false;
        return !TakesFocus(button, Qt::ShortcutFocusReason);
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Qt gives the focus on a press from the window system only (a
        // test's click is one), before the button and this filter see it.
        if (!button || !event->spontaneous() || !(button->focusPolicy() & Qt::ClickFocus))
          return false;
        refusedPress_ = HasFocus(button) ? nullptr : button;
        return false;
      }
      case QEvent::MouseButtonRelease:
        // The press and the release still reach the button (a form that
        // acts on them sees both), but the button is no longer down when it
        // is released, so there is no Click.
        if (refusedPress_ && watched == refusedPress_) {
          refusedPress_->setDown(false);
          refusedPress_ = nullptr;
        }
        return false;
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (TypedAhead(watched, key)) return true;
        if (!IsEnterKey(key)) return false;
        // Enter on a focused push button presses it, whatever its default
        // flags (Qt presses only a button that may be the default, and
        // otherwise passes Enter on to the dialog's default button). Held
        // down, it presses once.
        if (auto* button = qobject_cast<QPushButton*>(watched)) {
          if (!key->isAutoRepeat() && button->isEnabled()) button->click();
          return true;
        }
        // Enter that no control took, in a window whose boxes move on with
        // Enter, moves on (a check box, an option button, a list).
        if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow() &&
                                                             EnterMoverOf(window)) {
          QWidget* focus = window->focusWidget();
          if (!focus || TakesLineBreaks(focus)) return false;
          MoveOnWithEnter(window);
          return true;
        }
        // Enter that reaches a dialog clicks its default button.
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog) return false;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
          if (!button->isDefault() || !button->isVisible()) continue;
          if (!button->isEnabled() || key->isAutoRepeat()) return key->isAutoRepeat();
          return !TakesFocus(button, Qt::OtherFocusReason);
        }
        return false;
      }
      default:
        return false;
    }
  }

 private:
  // The first item of the menu bar of `watched`'s window whose access key
  // is `key` acts: its menu opens, or its command runs. False when the
  // window's menu bar has no such item.
  static bool MenuBarTakes(QObject* watched, const QKeySequence& key) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    QWidget* window = widget->window();
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
      if (bar->window() != window || !bar->isVisible()) continue;
      for (QAction* item : bar->actions()) {
        if (item->isSeparator() || !item->isVisible() || !item->isEnabled()) continue;
        if (QKeySequence::mnemonic(item->text()) != key) continue;
        if (item->menu()) {
          bar->setActiveAction(item);
        } else {
          item->trigger();
        }
        return true;
      }
    }
    return false;
  }
  // A key typed while focus work waits (QueueFocusWork): the work runs
  // first; when it moved the focus on from the box the key was typed to,
  // the key goes to the control that has the focus now (true: sent there).
  static bool TypedAhead(QObject* watched, QKeyEvent* key) {
    static bool running = false;
    if (running || !HasFocusWork()) return false;
    QPointer<QWidget> before = QApplication::focusWidget();
    auto* target = qobject_cast<QWidget*>(watched);
    const bool typedToFocus = target && before && BoxOf(target) == BoxOf(before);
    const QPointer<QWidget> window = before ? before->window() : nullptr;
    const QPointer<QObject> receiver = watched;
    running = true;
    RunFocusWork();
    running = false;
    if (!receiver) return true;  // the work closed the control typed to
    QWidget* after = QApplication::focusWidget();
    if (!typedToFocus || !after || after == before || !window || after->window() != window) return false;
    QKeyEvent moved(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                    static_cast<quint16>(key->count()));
    QCoreApplication::sendEvent(after, &moved);
    return true;
  }
  // Enter or keypad Enter, without Shift, Ctrl or Alt.
  static bool IsEnterKey(const QKeyEvent* key) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    return key->modifiers() == Qt::NoModifier ||
           (key->modifiers() == Qt::KeypadModifier && key->key() == Qt::Key_Enter);
  }
  static bool HasFocus(const QAbstractButton* button) {
    const QWidget* focus = button->window()->focusWidget();
    return focus == button || (focus && button->focusProxy() == focus);
  }
  // Moves the focus to `button` (a button that takes no focus is left as
  // it is); false when the box that had the focus kept it.
  static bool TakesFocus(QAbstractButton* button, Qt::FocusReason reason) {
    if (button->focusPolicy() == Qt::NoFocus || HasFocus(button)) return true;
    QPointer<QAbstractButton> alive = button;
    button->setFocus(reason);
    return alive && HasFocus(button);
  }

  // Pressed while the box that had the focus kept it.
  QPointer<QAbstractButton> refusedPress_;
};

}  // namespace

void ButtonsTakeFocusFirst() {
  static QPointer<ButtonFocusGuard> guard;
  if (guard || !qApp) return;
  guard = new ButtonFocusGuard(qApp);
  qApp->installEventFilter(guard);
}

void QueueFocusWork(QObject* owner, std::function<void()> work) {
  ButtonsTakeFocusFirst();
  const quint64 id = ++g_lastFocusWork;
  WaitingFocusWork().push_back({owner, std::move(work), id});
  QTimer::singleShot(0, owner, [id] { RunFocusWork(id); });
}

void SelectAllLater(QWidget* box) {
  if (auto* e = qobject_cast<QLineEdit*>(box)) {
    QueueFocusWork(e, [e] { e->selectAll(); });
  } else if (auto* c = qobject_cast<QComboBox*>(box)) {
    QueueFocusWork(c, [c] {
      if (c->lineEdit()) c->lineEdit()->selectAll();
    });
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) {
    QueueFocusWork(p, [p] { p->selectAll(); });
  } else if (auto* t = qobject_cast<QTextEdit*>(box)) {
    QueueFocusWork(t, [t] { t->selectAll(); });
  }
}

void EnterMovesOn(QWidget* window, std::function<void()> next) {
  ButtonsTakeFocusFirst();
  EnterMover* mover = EnterMoverOf(window);
  if (!mover) mover = new EnterMover(window);
  mover->next = std::move(next);
}

namespace {

bool IsTabStop(const QWidget* w, const QWidget* window) {
  return w->window() == window && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
         w->isVisibleTo(window) && w->isEnabled();
}

void CollectInLayout(QLayout* layout, QList<QWidget*>& out);

void CollectItem(QLayoutItem* item, QList<QWidget*>& out) {
  if (!item) return;
  if (QWidget* w = item->widget()) {
    out << w;
    // A frame or group box shows its own controls where it stands; a
    // control built of parts (a list box, a spin box) is one control.
    const bool container = qstrcmp(w->metaObject()->className(), "QWidget") == 0 ||
                           qobject_cast<QGroupBox*>(w) ||
                           (qobject_cast<QFrame*>(w) && !qobject_cast<QAbstractScrollArea*>(w) &&
                            !qobject_cast<QLabel*>(w));
    if (container && w->layout()) CollectInLayout(w->layout(), out);
  } else if (QLayout* l = item->layout()) {
    CollectInLayout(l, out);
  }
}

void CollectInLayout(QLayout* layout, QList<QWidget*>& out) {
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    std::vector<std::tuple<int, int, int>> cells;
    for (int i = 0; i < grid->count(); ++i) {
      int row = 0, column = 0, rows = 0, columns = 0;
      grid->getItemPosition(i, &row, &column, &rows, &columns);
      cells.emplace_back(row, column, i);
    }
    std::sort(cells.begin(), cells.end());
    for (const auto& [row, column, i] : cells) CollectItem(grid->itemAt(i), out);
    return;
  }
  for (int i = 0; i < layout->count(); ++i) CollectItem(layout->itemAt(i), out);
}

}  // namespace

void TabInReadingOrder(QWidget* window) {
  if (!window->layout()) return;
  QList<QWidget*> shown;
  CollectInLayout(window->layout(), shown);
  QWidget* last = nullptr;
  for (QWidget* w : shown) {
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy()) continue;
    if (last) QWidget::setTabOrder(last, w);
    last = w;
  }
}

QWidget* NextTabStop(QWidget* from, bool forward) {
  if (!from) return nullptr;
  QWidget* window = from->window();
  QWidget* w = from;
  for (;;) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == from) return nullptr;
    if (IsTabStop(w, window) && BoxOf(w) != BoxOf(from)) return w;
  }
}

namespace {

// A box keeps the focus while a message box, another program or its own
// list is the active window: the focus coming back to it is no entry (the
// user is where they were, caret and all), so the form's entry handling
// (selecting the whole text, say) does not run again. The mark lives on the
// box, set when it loses the focus that way while shown.
const char* const kKeepsFocus = "pvKeepsFocus";

void KeepsFocus(QWidget* box, bool keeps) {
  if (box->property(kKeepsFocus).toBool() != keeps) box->setProperty(kKeepsFocus, keeps);
}

bool FocusCameBack(QWidget* box, QEvent* focusIn) {
  const bool kept = box->property(kKeepsFocus).toBool();
  KeepsFocus(box, false);
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(focusIn)->reason();
  return kept && (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason);
}

}  // namespace

// --- Entering and leaving a box ---------------------------------------------

namespace {
const char* const kTextAtEntry = "pvTextAtEntry";
const char* const kLeftChanged = "pvLeftChanged";
}  // namespace

void NoteBoxEntered(QWidget* box) { box->setProperty(kTextAtEntry, BoxString(box)); }

bool BoxChangedSinceEntry(const QWidget* box) {
  const QVariant atEntry = box->property(kTextAtEntry);
  return !atEntry.isValid() || atEntry.toString() != BoxString(box);
}

bool BoxLeftChanged(const QWidget* box) {
  const QVariant changed = box->property(kLeftChanged);
  return !changed.isValid() || changed.toBool();
}

bool FocusGuard::SendBack(QWidget* child, QWidget* parent, bool parentLacking) {
  const bool passedOnce = sent_ && sentFrom_ == child && BoxString(parent) == parentText_;
  sent_ = false;
  if (!parentLacking || passedOnce) return false;
  sent_ = true;
  sentFrom_ = child;
  parentText_ = BoxString(parent);
  return true;
}

BoxFocus BoxFocusStep(QWidget* box, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      if (FocusCameBack(box, event)) return BoxFocus::None;
      NoteBoxEntered(box);
      return BoxFocus::Entered;
    case QEvent::FocusOut: {
      if (!LeftForAnotherControl(event)) {
        KeepsFocus(box, box->isVisible());
        return BoxFocus::None;
      }
      KeepsFocus(box, false);
      const bool changed = BoxChangedSinceEntry(box);
      box->setProperty(kTextAtEntry, QVariant());
      box->setProperty(kLeftChanged, changed);
      return changed ? BoxFocus::LeftChanged : BoxFocus::LeftUnchanged;
    }
    case QEvent::Hide:
      KeepsFocus(box, false);
      return BoxFocus::None;
    default:
      return BoxFocus::None;
  }
}

bool RouteBoxEvent(QObject* watched, QWidget* box, QEvent* event, const KeyRule& keys,
                   const BoxEventHandlers& handlers, const char* atSignRefused) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (handlers.formKey && handlers.formKey(static_cast<QKeyEvent*>(event))) return true;
      if (!atSignRefused)
        return FilterKeyPress(static_cast<QWidget*>(watched), event, handlers.formStage, keys,
                              handlers.next);
      // "@" is refused after the box's own filter: a filter that takes no
      // "@" refuses it as it refuses any other wrong key.
      return FilterKeyPress(static_cast<QWidget*>(watched), event, handlers.formStage,
                            [&keys, atSignRefused](int code) {
                              const int c = keys ? keys(code) : code;
                              if (c != '@') return c;
                              TellRecordEndRefused(atSignRefused);
                              return kKeyDrop;
                            },
                            handlers.next);
    case QEvent::FocusIn:
      if (watched != box || BoxFocusStep(box, event) != BoxFocus::Entered) return false;
      if (handlers.gotFocus) {
        handlers.gotFocus(box);
        // What the form filled in as the box was entered is no change.
        if (box->hasFocus()) NoteBoxEntered(box);
      }
      return false;
    case QEvent::FocusOut:
      if (watched != box) return false;
      switch (BoxFocusStep(box, event)) {
        case BoxFocus::LeftChanged:
        case BoxFocus::LeftUnchanged: {
          if (!handlers.lostFocus) break;
          // Left by Tab (or Enter): a control the leave rule shows between
          // the box and the one Tab chose (a list the box's value brings
          // back) is the next control now, as the user reads the window.
          const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
          const bool tabbed = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
          const bool forward = reason == Qt::TabFocusReason;
          QPointer<QWidget> window = box->window();
          QPointer<QWidget> to = window->focusWidget();
          const bool chosenAsTab = tabbed && to && NextTabStop(box, forward) == to;
          QPointer<QWidget> left = box;
          handlers.lostFocus(box);
          if (!chosenAsTab || !left || !to || !window || window->focusWidget() != to) break;
          if (QWidget* now = NextTabStop(left, forward); now && now != to) now->setFocus(reason);
          break;
        }
        default:
          break;
      }
      return false;
    case QEvent::Hide:
      if (watched == box) BoxFocusStep(box, event);
      return false;
    default:
      return false;
  }
}
