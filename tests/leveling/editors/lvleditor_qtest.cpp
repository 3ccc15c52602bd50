// The field-file record editor driven offscreen through its named controls:
// layouts and heights, the typing filter of each mask digit, Enter / Up /
// Down, Esc, Okay and Cancel, the refusal of a value too wide for its
// columns, the designation look-up, the first placement.
#include <QClipboard>
#include <QMenu>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "support/passthrough.h"
#include "leveling/editors/ui/frmlvlEditor.h"
#include "lvleditorlines.h"
#include "leveling/common/marktable.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "support/testenv.h"
#include "support/whenmodal.h"
#include "support/windowrules.h"

namespace {

using pvtest::kLvlB;
using pvtest::kLvlN;
using pvtest::kLvlSComment;
using pvtest::kLvlSHigh;

QString T(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}

}  // namespace

class LvlEditorTest : public QObject {
  Q_OBJECT
  std::shared_ptr<ScriptedPrompts> script_;
  std::unique_ptr<frmlvlEditor> ed_;
  int beeps_ = 0;

  QLineEdit* Item(int i) { return ed_->txtItem[static_cast<std::size_t>(i)]; }
  QString Typed(int i, const char* keys) {
    Item(i)->clear();
    QTest::keyClicks(Item(i), keys);
    return Item(i)->text();
  }

 private Q_SLOTS:
  void init() {
    pvtest::IsolateHome();
    ResetProgramState();
    ResetMarkTable();
    script_ = std::make_shared<ScriptedPrompts>();
    InstallPrompts(script_);
    ed_ = std::make_unique<frmlvlEditor>();
    beeps_ = 0;
    ed_->beep = [this] { ++beeps_; };
  }
  void cleanup() {
    ed_.reset();
    InstallPrompts(nullptr);
    ResetMarkTable();
    ResetProgramState();
  }

  void namesCaptionsAndFirstPlacement() {
    QCOMPARE(ed_->objectName(), QString("frmlvlEditor"));
    QCOMPARE(ed_->windowTitle(), QString("LVL File Editor"));
    QCOMPARE(ed_->cmdSave->text(), QString("Okay"));
    QCOMPARE(ed_->cmdExit->text(), QString("Cancel"));
    QCOMPARE(ed_->lblItem[0]->text(), QString("Record Type"));
    QCOMPARE(ed_->lblLineNo->text(), QString("Line Number"));
    QCOMPARE(ed_->txtItem.size(), std::size_t(17));
    QVERIFY(pvtest::UnnamedControls(ed_.get()).isEmpty());
    // No stored placement: the top left corner.
    QCOMPARE(ed_->pos(), QPoint(0, 0));
  }

  void setUpFormLaysOutTheRecord() {
    ed_->SetUpForm("b" + kLvlB.substr(1), 42);
    QCOMPARE(ed_->txtItem[0]->text(), QString("B"));
    QCOMPARE(ed_->txtLineNo->text(), QString("42"));
    QVERIFY(ed_->txtItem[0]->isReadOnly() && ed_->txtLineNo->isReadOnly());
    QCOMPARE(ed_->ItemCount(), 14);
    QCOMPARE(ed_->FieldTypeMask, std::string("8819711111333800"));
    QCOMPARE(ed_->lblItem[11]->text(), QString("Height of Instr. (n.nn)"));
    QCOMPARE(Item(4)->text(), QString("K 123                    "));
    QVERIFY(!Item(14)->isHidden() && Item(15)->isHidden() && ed_->lblItem[15]->isHidden());
    // (item count + 10) rows of 315 twips.
    QCOMPARE(ed_->height(), (14 + 10) * 315 / 15);

    ed_->SetUpForm(kLvlSHigh, 7);
    QCOMPARE(ed_->ItemCount(), 13);
    QVERIFY(ed_->HighScale());
    QVERIFY(Item(12)->isReadOnly() && Item(13)->isReadOnly() && Item(2)->isReadOnly());
    QVERIFY(!Item(1)->isReadOnly() && !Item(10)->isReadOnly() && !Item(11)->isReadOnly());
    QCOMPARE(Item(2)->palette().color(QPalette::Base), QColor(224, 224, 224));
    QVERIFY(Item(1)->palette().color(QPalette::Base) != QColor(224, 224, 224));
    QCOMPARE(ed_->height(), (13 + 10) * 315 / 15);

    ed_->SetUpForm(kLvlSHigh.substr(0, 70), 7);
    QCOMPARE(ed_->ItemCount(), 12);
    QVERIFY(!Item(12)->isReadOnly() && Item(13)->isHidden());
    QCOMPARE(ed_->lblItem[12]->text(), QString("Comments"));

    // A letter the editor does not know: only the letter and the line number;
    // the item count stays that of the record before.
    ed_->SetUpForm("X whatever", 3);
    QCOMPARE(ed_->txtItem[0]->text(), QString("X"));
    for (int i = 1; i <= 16; ++i) QVERIFY(Item(i)->isHidden());
    QCOMPARE(ed_->height(), (12 + 10) * 315 / 15);
    ed_->SetUpForm("", 4);
    QCOMPARE(ed_->txtItem[0]->text(), QString(""));
  }

  void maskDigitsFilterTyping() {
    ed_->SetUpForm(kLvlB, 1);
    ed_->show();
    QVERIFY(QTest::qWaitForWindowExposed(ed_.get()));
    QCOMPARE(Typed(4, "a"), QString("A"));  // digit 9
    QCOMPARE(beeps_, 0);
    QCOMPARE(Typed(3, "a"), QString(""));  // digit 1
    QCOMPARE(beeps_, 1);
    // "-" under every digit; a blank everywhere.
    ed_->FieldTypeMask = "0123456789";
    for (int i = 1; i <= 10; ++i) {
      const int digit = i - 1;
      const bool minus = digit >= 4 && digit != 8;
      QCOMPARE(Typed(i, "-"), minus ? QString("-") : QString());
      QCOMPARE(Typed(i, " "), QString(" "));
    }
    // Past the mask only blanks, Backspace and Enter.
    ed_->FieldTypeMask = "1";
    beeps_ = 0;
    QCOMPARE(Typed(2, "1.-aZ "), QString(" "));
    QCOMPARE(beeps_, 5);
    QTest::keyClick(Item(2), Qt::Key_Backspace);
    QCOMPARE(Item(2)->text(), QString(""));
    Item(2)->setFocus();
    QTest::keyClick(Item(2), Qt::Key_Return);
    QVERIFY(Item(3)->hasFocus());
  }

  void arrowsMoveBetweenTheBoxes() {
    ed_->SetUpForm(kLvlB, 1);
    ed_->show();
    QVERIFY(QTest::qWaitForWindowExposed(ed_.get()));
    Item(1)->setFocus();
    QTest::keyClick(Item(1), Qt::Key_Up);
    QVERIFY(Item(1)->hasFocus());  // Up in item 1 stays
    QTest::keyClick(Item(1), Qt::Key_Down);
    QVERIFY(Item(2)->hasFocus());
    QTest::keyClick(Item(2), Qt::Key_Up);
    QVERIFY(Item(1)->hasFocus());
    ed_->txtItem[0]->setFocus();
    QTest::keyClick(ed_->txtItem[0], Qt::Key_Down);
    QVERIFY(Item(1)->hasFocus());
    // The last item shown goes on to Okay.
    Item(14)->setFocus();
    QTest::keyClick(Item(14), Qt::Key_Down);
    QVERIFY(ed_->cmdSave->hasFocus());
  }

  void escDoesNothingCancelAndOkayReturn() {
    ed_->SetUpForm(kLvlB, 1);
    bool stillOpen = false;
    pvtest::WhenModal([&](QWidget* w) {
      QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
      stillOpen = w->isVisible();
      ed_->cmdExit->click();
    });
    ed_->Tag = "before";
    QCOMPARE(ed_->ShowModal(), std::string());
    QVERIFY(stillOpen);
    QVERIFY(beeps_ >= 1);

    // Okay hands back the record; the rebuilt temperature keeps its columns.
    ed_->SetUpForm(kLvlB + std::string(13, ' ') + "   12", 12);
    pvtest::WhenModal([&](QWidget*) {
      Item(5)->setText("-99");
      ed_->cmdSave->click();
    });
    const std::string rebuilt = ed_->ShowModal();
    std::string expected = kLvlB;
    expected.replace(41, 5, "-99.0");
    QCOMPARE(T(rebuilt), T(expected));
    QVERIFY(!ed_->isVisible());

    // A letter the editor does not know gives an empty result.
    ed_->SetUpForm("Z 1", 2);
    pvtest::WhenModal([&](QWidget*) { ed_->cmdSave->click(); });
    QCOMPARE(ed_->ShowModal(), std::string());
  }

  // A paste meets the item's typing rule, whether by Ctrl+V or by the box's
  // own menu: "ARTY" pasted into a probe temperature was written into its
  // columns (and read as 0 by the check), two lines pasted into a note put a
  // line break inside the record. Either is refused whole, with a beep; the
  // control, a temperature the rule takes, goes in.
  void pasteMeetsTheTypingRule() {
    ed_->SetUpForm(kLvlSComment, 4);
    ed_->show();
    QVERIFY(QTest::qWaitForWindowExposed(ed_.get()));
    QClipboard* clip = QGuiApplication::clipboard();
    QLineEdit* temp = Item(10);
    const QString before = temp->text();
    temp->setFocus();
    QApplication::processEvents();
    temp->selectAll();
    clip->setText("ARTY");
    QTest::keyClick(temp, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(temp->text(), before);
    QCOMPARE(beeps_, 1);
    // The Paste of the box's menu.
    const auto menuPaste = [&](QLineEdit* box) {
      QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
      QCoreApplication::sendEvent(box, &menu);
      QMenu* shown = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) shown = m;
      QVERIFY(shown);
      for (QAction* a : shown->actions())
        if (a->objectName() == QLatin1String("edit-paste") || a->text().startsWith(QLineEdit::tr("&Paste")))
          a->trigger();
      shown->close();
    };
    menuPaste(temp);
    QCOMPARE(temp->text(), before);
    QCOMPARE(beeps_, 2);
    // (The menu takes the focus, and a box without it shows no selection:
    // the menu's Paste goes in at the caret.)
    clip->setText(" 12.5");
    temp->clear();
    menuPaste(temp);
    QCOMPARE(temp->text(), QString(" 12.5"));

    ed_->SetUpForm(kLvlN, 5);
    QLineEdit* note = Item(1);
    note->setFocus();
    QApplication::processEvents();
    note->setCursorPosition(static_cast<int>(note->text().size()));
    clip->setText("LINE ONE\r\nLINE TWO");
    QTest::keyClick(note, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(note->text().toStdString(), kLvlN.substr(2));
    QCOMPARE(beeps_, 3);
    clip->setText(" LINE ONE");
    QTest::keyClick(note, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(note->text().toStdString(), kLvlN.substr(2) + " LINE ONE");
  }

  // Okay refuses what an item's columns cannot hold, however it got into
  // the box: a number item holding no number, a line break in any item.
  void okayRefusesWhatTheColumnsCannotHold() {
    ed_->SetUpForm(kLvlSComment, 4);
    script_->messageAnswers = {MsgResult::Ok, MsgResult::Ok};
    std::string tag = "unset";
    pvtest::WhenModal([&](QWidget*) {
      Item(10)->setText("ARTY");
      ed_->cmdSave->click();
      Item(10)->setText(" 12.5");
      Item(12)->setText("A\nB");
      ed_->cmdSave->click();
      Item(12)->setText("AB");
      ed_->cmdSave->click();
    });
    tag = ed_->ShowModal();
    QCOMPARE(script_->messages(),
             (std::vector<std::string>{"\r\nLower Probe Temp (nnn.n): \"ARTY\" is not a number.",
                                       "\r\nComments: a line break cannot be part of columns 62-90."}));
    QCOMPARE(tag.substr(49, 5), std::string(" 12.5"));
  }

  void aValueTooWideIsNamedAndTheWindowStays() {
    ed_->SetUpForm(kLvlB, 1);
    script_->messageAnswers = {MsgResult::Ok};
    bool stayed = false;
    pvtest::WhenModal([&](QWidget* w) {
      Item(3)->setText("12345");
      ed_->cmdSave->click();
      stayed = w->isVisible();
      ed_->cmdExit->click();
    });
    QCOMPARE(ed_->ShowModal(), std::string());
    QVERIFY(stayed);
    QCOMPARE(script_->messages().size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(script_->messages()[0]),
             QString("\r\nSurvey Point number (nnnn): \"12345\" does not fit in columns 11-14."));
    QCOMPARE(QString::fromStdString(script_->asked.at(0).title), QString("Save .lvl File"));
  }

  // The designation follows a point number the user changed, and only
  // that: passing through the items, or changing another one, keeps the
  // record's own designation.
  void aChangedPointNumberLooksUpTheDesignation() {
    strMarkDesig[12] = "MARK TWELVE";
    strMarkDesig[0] = "MARK ZERO";
    ed_->SetUpForm(kLvlB, 1);
    ed_->show();
    QApplication::setActiveWindow(ed_.get());
    QVERIFY(QTest::qWaitForWindowActive(ed_.get()));
    auto leave = [&](int from) {
      Item(from)->setFocus();
      QTRY_VERIFY(Item(from)->hasFocus());
      QTest::keyClick(Item(from), Qt::Key_Down);
    };
    auto retype = [&](int item, const char* text) {
      Item(item)->setFocus();
      QTRY_VERIFY(Item(item)->hasFocus());
      Item(item)->selectAll();
      QTest::keyClicks(Item(item), text);
      QTest::keyClick(Item(item), Qt::Key_Down);
    };
    const QString own = Item(4)->text();
    for (int item : {7, 3, 1}) leave(item);
    QCOMPARE(Item(4)->text(), own);
    retype(7, "XYZ");  // another item changed
    QCOMPARE(Item(4)->text(), own);
    retype(3, "99999");
    QCOMPARE(Item(4)->text(), QString("MARK ZERO"));
    retype(3, "0012");
    QCOMPARE(Item(4)->text(), QString("MARK TWELVE"));
    // A mark the table does not know keeps what was typed.
    Item(4)->setText("TYPED");
    retype(3, "13");
    QCOMPARE(Item(4)->text(), QString("TYPED"));
    // An E record reads item 1 and fills item 2; other letters nothing.
    ed_->SetUpForm("E   12 OLD", 1);
    leave(1);
    QCOMPARE(Item(2)->text().trimmed(), QString("OLD"));
    retype(1, "0012");
    QCOMPARE(Item(2)->text(), QString("MARK TWELVE"));
  }

  // The look-up's own designation goes with the number that brought it: a
  // known mark's number, then one the table has no designation for, empties
  // what the look-up filled; a designation typed over it, or the record's
  // own, stays. A long designation (a D-file's 50 columns, its blanks
  // included) shows from its start. (BM THREE stayed beside 0013 and was
  // written; the long one showed scrolled to its blanks.)
  void aLookedUpDesignationGoesWithItsNumber_data() {
    QTest::addColumn<QString>("typedOver");  // typed into the designation after the look-up
    QTest::addColumn<QString>("kept");       // the designation beside 0013
    QTest::newRow("the look-up's own") << "" << "";
    QTest::newRow("typed over it") << "MINE" << "MINE";
  }
  void aLookedUpDesignationGoesWithItsNumber() {
    QFETCH(QString, typedOver);
    QFETCH(QString, kept);
    strMarkDesig[3] = "BM THREE";
    strMarkDesig[5] = "BM FIVE" + std::string(43, ' ');
    ed_->SetUpForm("E   12 OLD", 1);
    ed_->show();
    QApplication::setActiveWindow(ed_.get());
    QVERIFY(QTest::qWaitForWindowActive(ed_.get()));
    auto retype = [&](int item, const QString& text) {
      Item(item)->setFocus();
      QTRY_VERIFY(Item(item)->hasFocus());
      Item(item)->selectAll();
      if (text.isEmpty()) QTest::keyClick(Item(item), Qt::Key_Backspace);
      QTest::keyClicks(Item(item), text);
      QTest::keyClick(Item(item), Qt::Key_Down);
      QApplication::processEvents();
    };
    // The record's own designation stays beside a number without one.
    retype(1, "0013");
    QCOMPARE(Item(2)->text().trimmed(), QString("OLD"));
    retype(1, "0003");
    QCOMPARE(Item(2)->text(), QString("BM THREE"));
    if (!typedOver.isEmpty()) retype(2, typedOver);
    retype(1, "0013");
    QCOMPARE(Item(2)->text(), kept);
    // A long one, entered after the number and left.
    retype(1, "0005");
    QTRY_VERIFY(Item(2)->hasFocus());
    QApplication::processEvents();
    QCOMPARE(Item(2)->text().trimmed(), QString("BM FIVE"));
    QCOMPARE(Item(2)->cursorPosition(), 0);
    QTest::keyClick(Item(2), Qt::Key_Down);
    QApplication::processEvents();
    QCOMPARE(Item(2)->cursorPosition(), 0);
  }

  // A B record whose point number names a project mark of another
  // designation, every item passed through twice, away to another program
  // and back, Okay: the record as Okay gives it without the walk.
  void passingThroughKeepsTheRecord() {
    strMarkDesig[12] = "ALPHA RESET 1985 AZIMUTH MARK NUMBER 2";
    ed_->SetUpForm(kLvlB, 1);
    pvtest::WhenModal([&](QWidget*) { ed_->cmdSave->click(); });
    const std::string plain = ed_->ShowModal();
    ed_->SetUpForm(kLvlB, 1);
    pvtest::WhenModal([&](QWidget* w) {
      pvtest::PassThrough(w);
      ed_->cmdSave->click();
    });
    QCOMPARE(T(ed_->ShowModal()), T(plain));
    QVERIFY(plain.find("K 123") != std::string::npos);
  }

  void theListingStaysFromRecordToRecord() {
    ed_->SetViewErrorText("    2  03-05 Error-something\r\n");
    ed_->SetUpForm(kLvlB, 2);
    ed_->SetUpForm("N note", 3);
    QCOMPARE(ed_->ViewErrorText(), std::string("    2  03-05 Error-something\r\n"));
  }

  void placementIsKeptAtUnload() {
    ed_->move(45, 30);
    ed_->close();
    QCOMPARE(GetSetting("Lumbrate", "frmlvlEditor", "Top", ""), std::string("450"));
    QCOMPARE(GetSetting("Lumbrate", "frmlvlEditor", "Left", ""), std::string("675"));
    frmlvlEditor again;
    QCOMPARE(again.pos(), QPoint(45, 30));
  }

  void badLinesAreShown() {
    for (const std::string& line :
         {std::string(), std::string("B"), std::string(200, 'E'), std::string("B\0\0 12", 6),
          std::string("N \xE9t\xE9 \x81\xFF"), "S" + std::string(199, '\0')}) {
      ed_->SetUpForm(line, 1);
      pvtest::WhenModal([&](QWidget*) { ed_->cmdSave->click(); });
      ed_->ShowModal();
    }
    ed_->SetUpForm("N \xE9t\xE9", 1);
    pvtest::WhenModal([&](QWidget*) { ed_->cmdSave->click(); });
    QCOMPARE(T(ed_->ShowModal()), T("N \xE9t\xE9"));
  }

  // With PV_SCREENSHOT_DIR set (on a real display) the editor is shown with
  // a B record and its listing and the screen saved as frmlvlEditor.png.
  void screenshot() {
    const QByteArray dir = qgetenv("PV_SCREENSHOT_DIR");
    if (dir.isEmpty()) QSKIP("PV_SCREENSHOT_DIR not set");
    strMarkDesig[12] = "K 123";
    ed_->SetViewErrorText(
        "LINE  COL   ERROR/WARNING\r\n    2  42-46 Warning-Temperature blank\r\n");
    ed_->SetUpForm(kLvlB, 2);
    ed_->show();
    QVERIFY(QTest::qWaitForWindowExposed(ed_.get()));
    QTest::qWait(800);
    QVERIFY(ed_->screen()->grabWindow(0).save(QString(dir) + "/frmlvlEditor.png"));
    ed_->SetUpForm(kLvlSHigh, 5);
    QTest::qWait(500);
    QVERIFY(ed_->screen()->grabWindow(0).save(QString(dir) + "/frmlvlEditor_S.png"));
  }
};

PV_QTEST_MAIN(LvlEditorTest)
#include "lvleditor_qtest.moc"
