// The window kit every form uses: the field-binding table and the placement
// helper.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QVBoxLayout>
#include <QScreen>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "support/qtestmain.h"
#include "support/modalprompts.h"
#include "platform/fixedtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/okcancelrow.h"
#include "store/ui/placement.h"
#include "store/ui/programwindows.h"

namespace {

struct Sample {
  std::string Name;
  FixedText<6> Code;
  std::string Note;
  std::string Folder;
  std::string Packed = "ABCDEFGH";  // columns 3-5 bound through accessors
};

const char* const kApp = "Parvane";

// A form whose eventFilter is the one call to its table: the bound boxes'
// keys and focus changes go to its handlers.
template <class Base>
struct RoutedForm : Base {
  FormBindings<Sample> b;
  BoxEventHandlers h;
  bool eventFilter(QObject* w, QEvent* e) override { return b.Route(w, e, h) || Base::eventFilter(w, e); }
};

}  // namespace

class WindowKitTest : public QObject {
  Q_OBJECT
 private slots:
  void bindingsLoadReadAndClear() {
    QWidget form;
    auto* name = new QLineEdit(&form);
    auto* code = new QComboBox(&form);
    code->setEditable(true);
    auto* note = new QPlainTextEdit(&form);
    auto* folder = new QLineEdit(&form);
    auto* part = new QLineEdit(&form);
    FormBindings<Sample> b;
    b.Bind(name, &Sample::Name, {.keys = {}, .trimmed = true})
        .Bind(code, &Sample::Code, {.keys = {}, .nulsAsBlanks = true})
        .Bind(note, &Sample::Note, {.keys = {}, .keptByClear = true})
        .Bind(folder, &Sample::Folder, {.keys = {}, .pathBytes = true})
        .Bind(
            part, [](const Sample& s) { return s.Packed.substr(2, 3); },
            [](Sample& s, std::string_view t) { s.Packed.replace(2, 3, std::string(t).substr(0, 3)); },
            {.width = 3, .keys = {}});

    Sample in;
    in.Name = "  Caf\xE9 ";  // Windows-1252 e acute
    in.Code = std::string_view("AB\0\0", 4);
    in.Note = "one\r\ntwo";
    in.Folder = "/tmp/r\xC3\xA9sum\xC3\xA9";  // file-system bytes (UTF-8)
    b.Load(in);
    QCOMPARE(name->text(), QString::fromUtf8("Caf\xC3\xA9"));
    QCOMPARE(code->currentText(), QString("AB    "));  // NULs as blanks, padded to six
    QCOMPARE(note->toPlainText(), QString("one\ntwo"));
    QCOMPARE(folder->text(), QString::fromUtf8("/tmp/r\xC3\xA9sum\xC3\xA9"));
    QCOMPARE(part->text(), QString("CDE"));
    QCOMPARE(part->maxLength(), 3);
    QCOMPARE(code->lineEdit()->maxLength(), 6);  // a fixed field's own width

    part->setText("xyz");
    Sample out;
    b.Read(out);
    QCOMPARE(out.Name, std::string("Caf\xE9"));
    QCOMPARE(out.Code.str(), std::string("AB    "));
    QCOMPARE(out.Note, std::string("one\r\ntwo"));  // line ends back to CR LF
    QCOMPARE(out.Folder, in.Folder);
    QCOMPARE(out.Packed, std::string("ABxyzFGH"));

    b.Clear();
    QVERIFY(name->text().isEmpty());
    QVERIFY(code->currentText().isEmpty());
    QVERIFY(folder->text().isEmpty());
    QCOMPARE(note->toPlainText(), QString("one\ntwo"));  // kept by Clear
  }

  void keysAndWatchingGoThroughTheTable() {
    QWidget form;
    auto* digits = new QLineEdit(&form);
    auto* free = new QComboBox(&form);
    free->setEditable(true);
    FormBindings<Sample> b;
    b.Bind(digits, &Sample::Name, {.keys = keyrules::Only(keyrules::IsDigit)})
        .Bind(free, &Sample::Note);
    QVERIFY(b.KeysOf(digits));
    QCOMPARE(b.KeysOf(digits)('7'), int('7'));
    QCOMPARE(b.KeysOf(digits)('x'), kKeyRefuse);
    QCOMPARE(b.KeysOf(digits)(13), kKeyNext);
    QVERIFY(!b.KeysOf(free));
    QVERIFY(!b.KeysOf(&form));
    QVERIFY(b.Contains(free) && !b.Contains(&form));
    QCOMPARE(BoxOf(free->lineEdit()), static_cast<QWidget*>(free));  // a combo's own edit
  }

  // A form's eventFilter is one call: the table routes its boxes' keys and
  // focus changes to the form's handlers.
  void routeSendsKeysAndFocusToTheForm() {
    RoutedForm<QWidget> form;
    auto* digits = new QLineEdit(&form);
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    auto* other = new QLineEdit(&form);
    form.b.Bind(digits, &Sample::Name, {.keys = keyrules::Only(keyrules::IsDigit)})
        .Bind(combo, &Sample::Note);
    form.b.WatchBoxes(&form);
    other->installEventFilter(&form);  // not in the table: left alone
    int escapes = 0, nexts = 0;
    QStringList focus;
    form.h.formKey = [&](QKeyEvent* ke) { return ke->key() == Qt::Key_Escape && ++escapes; };
    form.h.formStage = [](int c) { return keyrules::UpperLetter(c); };
    form.h.next = [&] { ++nexts; };
    form.h.gotFocus = [&](QWidget* w) { focus << "in " + w->objectName(); };
    form.h.lostFocus = [&](QWidget* w) { focus << "out " + w->objectName(); };
    digits->setObjectName("digits");
    combo->setObjectName("combo");
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));

    QTest::keyClicks(digits, "1a2");
    QCOMPARE(digits->text(), QString("12"));  // the box's filter refused the letter
    QTest::keyClick(digits, Qt::Key_Return);
    QCOMPARE(nexts, 1);
    QTest::keyClick(digits, Qt::Key_Escape);
    QCOMPARE(escapes, 1);
    QTest::keyClicks(combo->lineEdit(), "ab");
    QCOMPARE(combo->currentText(), QString("AB"));  // the form's stage, through the combo's edit
    QTest::keyClicks(other, "ab");
    QCOMPARE(other->text(), QString("ab"));

    digits->setFocus();
    combo->setFocus();
    QTRY_VERIFY(focus.contains("out digits"));
    QVERIFY(focus.contains("in digits"));
    QVERIFY(focus.contains("in combo"));
  }

  // A refused "@" (typed, pasted or dropped) leaves the box as the user had
  // it: its text, its caret and no selection, so typing goes on. The refusal
  // is a real modal box here: the box loses the focus to it and gets it back,
  // which is no entry (entering selects the whole text, and the next key
  // used to replace the lot).
  void refusedAtSignLeavesTheBoxAsItWas_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("way");
    for (const char* kind : {"line edit", "list", "path", "plain text", "rich text"})
      for (const char* way : {"key", "paste", "drop"})
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(kind, way))) << kind << way;
  }
  void refusedAtSignLeavesTheBoxAsItWas() {
    QFETCH(QString, kind);
    QFETCH(QString, way);
    // The forms' text boxes refuse a paste or a drop holding "@" as these do.
    struct PlainBox : QPlainTextEdit {
      void insertFromMimeData(const QMimeData* m) override {
        if (m->hasText() && RefuseRecordEndPaste(m->text())) return;
        QPlainTextEdit::insertFromMimeData(m);
      }
    };
    struct RichBox : QTextEdit {
      void insertFromMimeData(const QMimeData* m) override {
        if (m->hasText() && RefuseRecordEndPaste(m->text())) return;
        QTextEdit::insertFromMimeData(m);
      }
    };
    RoutedForm<QWidget> form;
    auto* before = new QLineEdit(&form);
    QWidget* box = nullptr;
    QWidget* typed = nullptr;  // where keys go
    QWidget* dropped = nullptr;  // where a drop lands
    BoxOptions options;
    if (kind == "line edit" || kind == "path") {
      box = typed = dropped = new QLineEdit(&form);
      options.pathBytes = kind == "path";
    } else if (kind == "list") {
      auto* c = new QComboBox(&form);
      c->setEditable(true);
      box = c;
      typed = dropped = c->lineEdit();
    } else if (kind == "plain text") {
      auto* p = new PlainBox;
      box = typed = p;
      dropped = p->viewport();
    } else {
      auto* t = new RichBox;
      t->setAcceptRichText(false);
      box = typed = t;
      dropped = t->viewport();
    }
    box->setParent(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(before);
    layout->addWidget(box);
    form.b.Bind(box, &Sample::Note, options);
    form.b.WatchBoxes(&form);
    form.h.gotFocus = [](QWidget* w) { SelectAllLater(w); };  // as the forms enter a box
    auto caret = [box] {
      if (auto* e = qobject_cast<QLineEdit*>(box)) return e->cursorPosition();
      if (auto* c = qobject_cast<QComboBox*>(box)) return c->lineEdit()->cursorPosition();
      if (auto* p = qobject_cast<QPlainTextEdit*>(box)) return p->textCursor().position();
      return qobject_cast<QTextEdit*>(box)->textCursor().position();
    };
    auto selected = [box] {
      if (auto* e = qobject_cast<QLineEdit*>(box)) return e->selectedText();
      if (auto* c = qobject_cast<QComboBox*>(box)) return c->lineEdit()->selectedText();
      if (auto* p = qobject_cast<QPlainTextEdit*>(box)) return p->textCursor().selectedText();
      return qobject_cast<QTextEdit*>(box)->textCursor().selectedText();
    };
    auto putCaret = [box](int at) {
      if (auto* e = qobject_cast<QLineEdit*>(box)) e->setCursorPosition(at);
      if (auto* c = qobject_cast<QComboBox*>(box)) c->lineEdit()->setCursorPosition(at);
      auto place = [at](auto* edit) {
        QTextCursor c = edit->textCursor();
        c.setPosition(at);
        edit->setTextCursor(c);
      };
      if (auto* p = qobject_cast<QPlainTextEdit*>(box)) place(p);
      if (auto* t = qobject_cast<QTextEdit*>(box)) place(t);
    };

    auto prompts = std::make_shared<pvtest::ModalMessagePrompts>();
    InstallPrompts(prompts);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);  // the user enters the box: its text is selected
    QTRY_VERIFY(box->hasFocus());
    QTest::qWait(20);
    SetBoxString(box, QStringLiteral("abc def"));
    putCaret(3);
    QTest::qWait(20);
    QCOMPARE(selected(), QString());

    if (way == "key") {
      QTest::keyClick(typed, '@');
    } else if (way == "paste") {
      QApplication::clipboard()->setText(QStringLiteral("x@y"));
      QTest::keyClick(typed, Qt::Key_V, Qt::ControlModifier);
    } else {
      QMimeData mime;
      mime.setText(QStringLiteral("x@y"));
      const QPoint at(4, dropped->height() / 2);  // before the first letter
      QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(dropped, &enter);
      QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(dropped, &move);
      QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(dropped, &drop);
    }
    const std::vector<std::string> told{kind == "path" ? kMsgRecordEndInPath : kMsgRecordEndRefused};
    QTRY_COMPARE(prompts->messages(), told);
    // The box has the focus back from the message box, and whatever that
    // sets off has run.
    QTRY_VERIFY(!QApplication::activeModalWidget() && form.isActiveWindow() && box->hasFocus());
    QTest::qWait(50);
    QCOMPARE(BoxString(box), QString("abc def"));
    QCOMPARE(selected(), QString());
    QCOMPARE(caret(), 3);
    QTest::keyClick(typed, 'x');
    QCOMPARE(BoxString(box), QString("abcx def"));
    QCOMPARE(prompts->messages(), told);
    InstallPrompts(std::make_shared<ScriptedPrompts>());
  }

  // A button pressed by mouse, by its access key or by Enter (the default
  // button) takes the focus first, as on the old platform: the box left runs
  // its leaving before the Click, and a box whose validation refuses keeps
  // the focus and there is no Click. Qt's own default clicked on an access
  // key or Enter with the box still focused (its leaving never ran), and
  // after a mouse press whatever the box did.
  void pressedButtonTakesTheFocusFirst_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    for (const char* way : {"mouse", "access key", "Enter"}) {
      QTest::newRow(qPrintable(QStringLiteral("%1, box left").arg(way)))
          << way << "12" << QStringList{"left 12", "click 12"};
      QTest::newRow(qPrintable(QStringLiteral("%1, box refuses").arg(way)))
          << way << "" << QStringList{"left "};
    }
  }
  void pressedButtonTakesTheFocusFirst() {
    QFETCH(QString, way);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    RoutedForm<QDialog> form;
    auto* layout = new QVBoxLayout(&form);
    auto* box = new QLineEdit(&form);
    auto* okay = new QPushButton(QStringLiteral("O&kay"), &form);
    layout->addWidget(box);
    layout->addWidget(okay);
    okay->setDefault(true);
    form.b.Bind(box, &Sample::Name);
    form.b.WatchBoxes(&form);  // installs the program's button guard
    QStringList seen;
    // The box's lost-focus handler, which refuses an empty box.
    form.h.lostFocus = [&](QWidget* w) {
      seen << "left " + BoxString(w);
      if (BoxString(w).isEmpty()) KeepFocusIn(w);
    };
    QObject::connect(okay, &QPushButton::clicked, &form, [&] { seen << "click " + box->text(); });
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    box->setText(typed);

    if (way == "mouse") {
      QTest::mouseClick(okay, Qt::LeftButton);
    } else if (way == "access key") {
      QTest::keyClick(box, Qt::Key_K, Qt::AltModifier);
    } else {
      QTest::keyClick(box, Qt::Key_Return);
    }
    QTest::qWait(250);  // an access key's click comes when the button's press has shown
    QCOMPARE(seen, expected);
    QCOMPARE(QApplication::focusWidget(), typed.isEmpty() ? static_cast<QWidget*>(box) : okay);
  }

  // A dialog with no default button: Enter in a box presses nothing, Enter
  // on a button presses that button (Qt would make the first button the
  // default when the dialog shows and let Enter anywhere press it).
  void noDefaultButtonLeavesEnterToTheFocusedButton() {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new QLineEdit(&dialog);
    auto* okay = new QPushButton(QStringLiteral("OK"), &dialog);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(okay), static_cast<QWidget*>(cancel)})
      layout->addWidget(w);
    NoDefaultButton(&dialog);
    QStringList pressed;
    QObject::connect(okay, &QPushButton::clicked, &dialog, [&] { pressed << "OK"; });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] { pressed << "Cancel"; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(!okay->isDefault() && !cancel->isDefault());
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(pressed, QStringList());
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    okay->setFocus();
    QTest::keyClick(okay, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(pressed, (QStringList{"Cancel", "OK"}));
    QVERIFY(dialog.isVisible());
  }

  // Enter on a focused push button presses that button, as on the old
  // platform, whatever its default flags and whatever window holds it; Qt
  // pressed only a button that may become the default, and otherwise sent
  // Enter on to the dialog, which pressed its default button (OK) or
  // nothing. Held down (auto-repeat), Enter presses once.
  void enterPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("window");  // "dialog" with OK the default, or a plain "form"
    QTest::addColumn<bool>("autoDefault");  // the focused Cancel's flag
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("repeats");  // auto-repeated presses after the first
    QTest::addColumn<QStringList>("expected");
    const QStringList cancel{"Cancel"};
    QTest::newRow("dialog, not auto-default, Enter") << "dialog" << false << int(Qt::Key_Return) << 0 << cancel;
    QTest::newRow("dialog, not auto-default, keypad Enter") << "dialog" << false << int(Qt::Key_Enter) << 0 << cancel;
    QTest::newRow("dialog, auto-default, Enter") << "dialog" << true << int(Qt::Key_Return) << 0 << cancel;
    QTest::newRow("form, Enter") << "form" << false << int(Qt::Key_Return) << 0 << cancel;
    QTest::newRow("form, keypad Enter") << "form" << false << int(Qt::Key_Enter) << 0 << cancel;
    QTest::newRow("dialog, Enter held down") << "dialog" << false << int(Qt::Key_Return) << 5 << cancel;
    QTest::newRow("form, Enter held down") << "form" << false << int(Qt::Key_Return) << 5 << cancel;
  }
  void enterPressesTheFocusedButton() {
    QFETCH(QString, window);
    QFETCH(bool, autoDefault);
    QFETCH(int, key);
    QFETCH(int, repeats);
    QFETCH(QStringList, expected);
    ButtonsTakeFocusFirst();
    std::unique_ptr<QWidget> owner(window == "dialog" ? new QDialog : new QWidget);
    auto* layout = new QVBoxLayout(owner.get());
    auto* box = new QLineEdit(owner.get());
    auto* okay = new QPushButton(QStringLiteral("OK"), owner.get());
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), owner.get());
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(okay), static_cast<QWidget*>(cancel)})
      layout->addWidget(w);
    okay->setDefault(window == "dialog");
    cancel->setAutoDefault(autoDefault);
    QStringList pressed;
    QObject::connect(okay, &QPushButton::clicked, owner.get(), [&] { pressed << "OK"; });
    QObject::connect(cancel, &QPushButton::clicked, owner.get(), [&] { pressed << "Cancel"; });
    owner->show();
    QApplication::setActiveWindow(owner.get());
    QVERIFY(QTest::qWaitForWindowActive(owner.get()));
    cancel->setFocus();
    QTRY_VERIFY(cancel->hasFocus());
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyPress(cancel, Qt::Key(key), modifiers);
    for (int i = 0; i < repeats; ++i) {
      QKeyEvent held(QEvent::KeyPress, key, modifiers, QStringLiteral("\r"), true);
      QApplication::sendEvent(QApplication::focusWidget(), &held);
    }
    QTest::keyRelease(cancel, Qt::Key(key), modifiers);
    QCOMPARE(pressed, expected);
    // Enter in the box is the dialog's: its default button (none in a form).
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    pressed.clear();
    QTest::keyClick(box, Qt::Key(key), modifiers);
    QCOMPARE(pressed, window == "dialog" ? QStringList{"OK"} : QStringList());
  }

  // An access key shared by the window's menu bar and a control, or by two
  // items of the bar, belongs to the bar's first item with it: one press
  // runs its command or opens its menu. Qt sent each press to the next owner
  // in turn, a button only taking the focus (the first Alt+C of the text
  // window only moved the focus to its Close button). Two buttons alone
  // still only share the focus, as on the old platform.
  void menuBarOwnsItsAccessKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("expected");  // after each of two presses
    QTest::newRow("bar command and button: Alt+C")
        << int(Qt::Key_C) << QStringList{"command Close", "command Close"};
    QTest::newRow("bar menu and bar command: Alt+E")
        << int(Qt::Key_E) << QStringList{"menu Edit open", "menu Edit open"};
    QTest::newRow("two buttons, no bar item: Alt+S")
        << int(Qt::Key_S) << QStringList{"focus", "focus"};
  }
  void menuBarOwnsItsAccessKeys() {
    QFETCH(int, key);
    QFETCH(QStringList, expected);
    ButtonsTakeFocusFirst();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QMenuBar(&window);
    layout->setMenuBar(bar);
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("&Copy"));
    QAction* editLine = bar->addAction(QStringLiteral("&Edit"));
    QAction* close = bar->addAction(QStringLiteral("&Close"));
    auto* box = new QLineEdit(&window);
    auto* closeButton = new QPushButton(QStringLiteral("&Close"), &window);
    auto* save = new QPushButton(QStringLiteral("&Save"), &window);
    auto* send = new QPushButton(QStringLiteral("&Send"), &window);
    for (QWidget* w : std::initializer_list<QWidget*>{box, closeButton, save, send}) layout->addWidget(w);
    QStringList seen;
    QObject::connect(editLine, &QAction::triggered, &window, [&] { seen << "command Edit"; });
    QObject::connect(close, &QAction::triggered, &window, [&] { seen << "command Close"; });
    for (QPushButton* b : {closeButton, save, send})
      QObject::connect(b, &QPushButton::clicked, &window, [&seen, b] { seen << "button " + b->text(); });
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QStringList after;
    for (int press = 0; press < 2; ++press) {
      box->setFocus();
      QTRY_VERIFY(box->hasFocus());
      seen.clear();
      QTest::keyClick(box, Qt::Key(key), Qt::AltModifier);
      QApplication::processEvents();
      if (bar->activeAction() == edit->menuAction()) seen << "menu Edit open";
      if (seen.isEmpty() && !box->hasFocus()) seen << "focus";
      after << seen.join(", ");
      edit->hide();
      bar->setActiveAction(nullptr);
      QApplication::processEvents();
    }
    QCOMPARE(after, expected);
  }

  // The Tab a form sends itself leaves the box as the user's Tab does, also
  // in a window that is not the active one (just shown, or a message box
  // just closed), where Qt moves the focus without telling the box.
  void sentTabLeavesTheBoxInAnyWindow_data() {
    QTest::addColumn<bool>("active");
    QTest::newRow("active window") << true;
    QTest::newRow("window not active") << false;
  }
  void sentTabLeavesTheBoxInAnyWindow() {
    QFETCH(bool, active);
    RoutedForm<QDialog> form;
    auto* layout = new QVBoxLayout(&form);
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    layout->addWidget(first);
    layout->addWidget(second);
    form.b.Bind(first, &Sample::Name).Bind(second, &Sample::Note);
    form.b.WatchBoxes(&form);
    QStringList seen;
    form.h.lostFocus = [&](QWidget* w) { seen << "left " + BoxString(w); };
    QWidget other;  // the window the user was in
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (!active) other.show();
    QWidget* activeOne = active ? static_cast<QWidget*>(&form) : &other;
    activeOne->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(activeOne));
    QCOMPARE(form.isActiveWindow(), active);
    first->setFocus();
    first->setText(QStringLiteral("7"));
    SendTab(&form, first);
    QCOMPARE(seen, QStringList{"left 7"});
    QCOMPARE(form.focusWidget(), second);
    // A window with no focus box yet starts from the one named.
    second->clearFocus();
    QCOMPARE(form.focusWidget(), static_cast<QWidget*>(nullptr));
    seen.clear();
    SendTab(&form, first);
    QCOMPARE(seen, QStringList{"left 7"});
    QCOMPARE(form.focusWidget(), second);
  }

  // A box's leave rule runs at every leave to another control, whether or
  // not the box's text changed (what it derives follows whatever the window
  // holds); a visit to another program is no leave, and the value the form
  // filled in as the box was entered reaches the rule as it stands.
  void leaveRuleRunsAtEveryLeave() {
    RoutedForm<QDialog> form;
    auto* layout = new QVBoxLayout(&form);
    auto* first = new QLineEdit(QStringLiteral("ALPHA"), &form);
    auto* second = new QLineEdit(&form);
    auto* list = new QComboBox(&form);
    list->setEditable(true);
    list->addItems({QStringLiteral("83"), QStringLiteral("27")});
    list->setEditText(QStringLiteral("83"));
    for (QWidget* w : std::initializer_list<QWidget*>{first, second, list}) layout->addWidget(w);
    first->setObjectName("first");
    second->setObjectName("second");
    list->setObjectName("list");
    form.b.Bind(first, &Sample::Name).Bind(second, &Sample::Note).Bind(list, &Sample::Folder);
    form.b.WatchBoxes(&form);
    QStringList seen;
    form.h.gotFocus = [&](QWidget* w) {
      if (w == second && second->text().isEmpty()) second->setText(QStringLiteral("DEFAULT"));
    };
    form.h.lostFocus = [&](QWidget* w) { seen << "rule " + w->objectName() + " " + BoxString(w); };
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const auto tabFrom = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Tab); };
    const auto elsewhereAndBack = [&form] {
      QApplication::setActiveWindow(nullptr);  // another program takes the activation
      QApplication::processEvents();
      QApplication::setActiveWindow(&form);
      QVERIFY(QTest::qWaitForWindowActive(&form));
    };

    // Twice round, only passing through: each box's rule runs once a round
    // on the text as it stands, the default filled as the box was entered
    // included; the visit elsewhere runs none.
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    for (int round = 0; round < 2; ++round) {
      tabFrom(first);
      QTRY_VERIFY(second->hasFocus());
      tabFrom(second);
      QTRY_VERIFY(list->hasFocus());
      elsewhereAndBack();
      QVERIFY(list->hasFocus());
      tabFrom(list->lineEdit());
      QTRY_VERIFY(first->hasFocus());
    }
    const QStringList round{"rule first ALPHA", "rule second DEFAULT", "rule list 83"};
    QCOMPARE(seen, round + round);
    QCOMPARE(second->text(), QStringLiteral("DEFAULT"));
    seen.clear();

    // Typed, then a visit to another program: still a change when left.
    QTest::keyClicks(first, "X");  // over the text Tab selected
    elsewhereAndBack();
    QVERIFY(first->hasFocus());
    tabFrom(first);
    QCOMPARE(seen, QStringList{"rule first X"});
    // Typed and typed back: the rule runs on the text as it stands.
    seen.clear();
    QTest::keyClick(second, Qt::Key_End);
    QTest::keyClicks(second, "Z");
    QTest::keyClick(second, Qt::Key_Backspace);
    tabFrom(second);
    QCOMPARE(seen, QStringList{"rule second DEFAULT"});
    seen.clear();
    // An item picked from the list.
    list->setCurrentIndex(1);
    tabFrom(list->lineEdit());
    QCOMPARE(seen, QStringList{"rule list 27"});
  }

  // A window already showing (the shared viewer with a listing) shown
  // modally blocks every other window. Its modality was set while it
  // showed, which Qt ignores: the main window went on taking commands
  // while the viewer waited for its answer.
  void aWindowAlreadyShowingTurnsModal() {
    QWidget main, viewer;
    main.show();
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QWidget* blocking = nullptr;
    QTimer::singleShot(100, &viewer, [&] {
      blocking = QApplication::activeModalWidget();
      viewer.hide();
    });
    QVERIFY(ShowWindowModal(&viewer) == ModalEnd::Hidden);
    QCOMPARE(blocking, &viewer);
    QVERIFY(!viewer.isModal());
  }

  void placementReadsNumbersAsTheOldPlatformDid() {
    const WindowPlacement p{kApp, "frmKit"};
    struct Case {
      const char* saved;
      int twips;
    } cases[] = {{"1500", 1500},   {" 1500 ", 1500}, {"1,500", 1500}, {"&H10", 16},
                 {"-300", -300},   {"2.6", 3},       {"wide", 99},    {"", 99},
                 {"12abc", 99},    {"1e12", 99}};
    for (const Case& c : cases) {
      SaveSetting(kApp, "frmKit", "Top", c.saved);
      QCOMPARE(PlacementTwips(p, "Top", 99), c.twips);
    }
    DeleteSetting(kApp, "frmKit");
    QCOMPARE(PlacementTwips(p, "Top", 99), 99);  // missing
  }

  void placementRoundTripsInTwips() {
    DeleteSetting(kApp, "frmKit2");
    const WindowPlacement p{kApp, "frmKit2", true, 3000, 1500};
    QWidget w;
    w.resize(50, 50);
    w.move(11, 12);
    RestorePlacement(&w, p);
    QCOMPARE(w.size(), QSize(200, 100));  // defaults, in twips
    QCOMPARE(w.pos(), QPoint(11, 12));     // no saved place: stays where it is
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    SavePlacement(&w, p);
    QCOMPARE(GetSetting(kApp, "frmKit2", "Width"), std::to_string(w.width() * kTwipsPerPixel));
    QCOMPARE(GetSetting(kApp, "frmKit2", "Height"), std::to_string(w.height() * kTwipsPerPixel));
    // The client area's place, as it is restored.
    QCOMPARE(GetSetting(kApp, "frmKit2", "Left"), std::to_string(w.geometry().x() * kTwipsPerPixel));

    SaveSetting(kApp, "frmKit2", "Top", "450");
    SaveSetting(kApp, "frmKit2", "Left", "600");
    SaveSetting(kApp, "frmKit2", "Width", "4500");
    QWidget other;
    RestorePlacement(&other, p);
    QCOMPARE(other.pos(), QPoint(40, 30));
    QCOMPARE(other.width(), 300);
  }

  // A restored or centred place never puts the window, its title bar
  // included, outside the available screen; a window larger than the
  // screen is made to fit.
  void placementsAreKeptOnTheAvailableScreen() {
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    DeleteSetting(kApp, "frmKit4");
    const WindowPlacement p{kApp, "frmKit4", true, 3000, 1500};
    struct Case {
      const char* top;
      const char* left;
      QPoint expected;
    } cases[] = {
        {"-3000", "-1500", avail.topLeft()},
        {"900000", "900000", QPoint(avail.right() + 1 - 200, avail.bottom() + 1 - 100)},
        {"450", "600", QPoint(avail.x() + 40, avail.y() + 30)},
    };
    for (const Case& c : cases) {
      SaveSetting(kApp, "frmKit4", "Top", c.top);
      SaveSetting(kApp, "frmKit4", "Left", c.left);
      QWidget w;
      RestorePlacement(&w, p);
      QCOMPARE(w.size(), QSize(200, 100));
      QCOMPARE(w.pos(), c.expected);
    }
    // Larger than the screen, restored or centred: made to fit, on it.
    SaveSetting(kApp, "frmKit4", "Top", "-600");
    SaveSetting(kApp, "frmKit4", "Height", std::to_string((avail.height() + 300) * kTwipsPerPixel));
    QWidget tall;
    RestorePlacement(&tall, p);
    QCOMPARE(tall.y(), avail.y());
    QVERIFY(tall.height() <= avail.height());
    QWidget centred;
    centred.resize(avail.width() + 100, avail.height() + 100);
    CentreOnScreen(&centred);
    QCOMPARE(centred.pos(), avail.topLeft());
    QCOMPARE(centred.size(), avail.size());
    const WindowPlacement middle{kApp, "frmKit5", false, 0, 0,
                                 WindowPlacement::FirstPlace::CentreOnScreen};
    DeleteSetting(kApp, "frmKit5");
    QWidget big;
    big.resize(avail.width() / 2, avail.height() + 200);
    RestorePlacement(&big, middle);
    QCOMPARE(big.y(), avail.y());
    DeleteSetting(kApp, "frmKit4");
    // No saved place: the window stays where its owner put it, but once it
    // shows never above the top of the screen (a dialog centred over a main
    // window near the top would hide its title bar there).
    DeleteSetting(kApp, "frmKit6");
    QWidget dialog;
    dialog.resize(200, 100);
    RestorePlacement(&dialog, WindowPlacement{kApp, "frmKit6", false});
    dialog.move(avail.x() + 20, avail.y() - 40);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_COMPARE(dialog.pos(), QPoint(avail.x() + 20, avail.y()));
  }

  void nothingSavedWhileMaximised() {
    DeleteSetting(kApp, "frmKit3");
    const WindowPlacement p{kApp, "frmKit3"};
    QWidget w;
    w.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    SavePlacement(&w, p);
    QVERIFY(!HasSetting(kApp, "frmKit3", "Width"));
    QVERIFY(!HasSetting(kApp, "frmKit3", "Top"));
  }
};

PV_QTEST_MAIN(WindowKitTest)
#include "windowkit_qtest.moc"
