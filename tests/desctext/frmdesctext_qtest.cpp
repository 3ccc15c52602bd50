// The descriptive-text editor offscreen, driven through its controls, keys
// and the scripted prompts: the typing filter, the counters and the Close
// question, the spelling flag, the stamping warning, Ctrl+M, Undo, phrase
// insertion with both wordings, the templates, paste, and the commands whose
// tools are not built yet.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "support/modalprompts.h"
#include "../support/testenv.h"
#include "parvanealone.h"
#include "datasheet/webrequest.h"
#include "desctext/abbreviations.h"
#include "desctext/desceditor.h"
#include "desctext/ui/frmDescText.h"
#include "filetools/ui/frmEdit.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/ui/fieldbinding.h"
#include "servers/httpstub.h"

namespace fs = std::filesystem;

class FrmDescTextTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts;
  fs::path support;
  int beeps = 0;

  // The window loaded afresh and shown.
  frmDescText* Open(const std::string& text = "") {
    if (IsDescTextWindowLoaded()) delete DescTextWindow();
    frmDescText* w = DescTextWindow();
    w->beep = [this] { ++beeps; };
    w->SetNewText(text);
    w->show();
    return w;
  }

  std::string LastMessage() const {
    for (auto it = prompts->asked.rbegin(); it != prompts->asked.rend(); ++it)
      if (it->kind == "message") return it->text;
    return {};
  }

  static void Type(frmDescText* w, QWidget* box, const QString& keys) {
    box->setFocus();
    for (QChar c : keys) QTest::keyClick(box, c.toLatin1());
    Q_UNUSED(w);
  }

 private slots:
  void initTestCase() { QCoreApplication::setApplicationName("Parvane"); }

  void init() {
    prompts = pvtest::StartParvaneAlone();
    support = pvtest::UseEmptySupportFolder();
    pvtest::WriteBytes(support / "Abbreviations.txt", "ST                  STREET\r\n");
    ForgetAbbreviations();
    ResetPreviousWord();
    ClearDescRecord();
    CurrentDescTextTools() = {};
    beeps = 0;
    QGuiApplication::clipboard()->clear();
  }

  void cleanup() {
    if (IsDescTextWindowLoaded()) delete DescTextWindow();
    ForgetAbbreviations();
  }

  void typingFilterInBothBoxes_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("new text") << "txtViewFile";
    QTest::newRow("historical text") << "txtViewHist";
  }
  void typingFilterInBothBoxes() {
    QFETCH(QString, box);
    frmDescText* w = Open();
    w->SSTab1->setCurrentIndex(box == "txtViewHist" ? 0 : 1);
    auto* edit = w->findChild<QPlainTextEdit*>(box);
    QVERIFY(edit);
    Type(w, edit, "abc;d");
    QCOMPARE(edit->toPlainText(), QString("ABCD"));
    QCOMPARE(beeps, 1);
    QVERIFY(prompts->asked.empty());

    // "@" ends a record: refused typed or pasted, and the user told why (the
    // record forms' boxes say the same), not only beeped at. A paste that
    // holds one goes nowhere, and the text that leaves the window has none.
    const std::vector<std::string> told{kMsgRecordEndRefused};
    Type(w, edit, "x@y");
    QCOMPARE(edit->toPlainText(), QString("ABCDXY"));
    QCOMPARE(prompts->messages(), told);
    QCOMPARE(beeps, 1);
    prompts->asked.clear();
    QGuiApplication::clipboard()->setText(QString::fromLatin1("party@example.org"));
    edit->paste();
    QCOMPARE(edit->toPlainText(), QString("ABCDXY"));
    QCOMPARE(prompts->messages(), told);
    QCOMPARE(beeps, 1);
    prompts->asked.clear();
    w->SSTab1->setCurrentIndex(1);
    w->action("mnuPaste")->trigger();
    QCOMPARE(prompts->messages(), told);
    w->cmdclose_Click();
    QVERIFY(w->NewText().find('@') == std::string::npos);
    QVERIFY(BoxText(w->txtViewHist->toPlainText()).find('@') == std::string::npos);
  }

  // The Delete key as the X11 keyboard sends it: its event carries the text
  // "\x7f", which the typing filter once took for a typed character and dropped.
  void deleteKeyEditsBothBoxes_data() { typingFilterInBothBoxes_data(); }
  void deleteKeyEditsBothBoxes() {
    QFETCH(QString, box);
    frmDescText* w = Open();
    w->SSTab1->setCurrentIndex(box == "txtViewHist" ? 0 : 1);
    auto* edit = w->findChild<QPlainTextEdit*>(box);
    QVERIFY(edit);
    Type(w, edit, "abc");
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Delete, QString(QChar(0x7f)), Qt::NoModifier);
    QCOMPARE(edit->toPlainText(), QString("BC"));
    QCOMPARE(beeps, 0);
  }

  void countersAndTheCloseQuestion() {
    frmDescText* w = Open();
    QCOMPARE(w->PanelText(3), std::string("Char: "));
    QCOMPARE(w->PanelText(4), std::string("Free: 4900"));
    // Line breaks count two.
    w->SetNewText("AB\r\nC");
    QCOMPARE(w->PanelText(3), std::string("Char: 5"));
    QCOMPARE(w->PanelText(4), std::string("Free: 4895"));

    const std::string exact(4900, 'A');
    w->SetNewText(exact);
    QCOMPARE(w->PanelText(4), std::string("Free: "));
    w->cmdclose_Click();
    QVERIFY(prompts->asked.empty());
    QVERIFY(!w->isVisible());

    w->show();
    std::string over(4899, 'A');
    over += "\r\nB";  // 4,902 with the line break
    w->SetNewText(over);
    QCOMPARE(w->PanelText(4), std::string("Free: -2"));
    prompts->messageAnswers = {MsgResult::No};
    w->cmdClose->click();
    QCOMPARE(prompts->asked.size(), size_t(1));
    QCOMPARE(prompts->asked[0].text, std::string(kTooLongQuestion));
    QCOMPARE(prompts->asked[0].title, std::string("Close Descriptive Text"));
    QVERIFY(w->isVisible());
    QCOMPARE(w->NewText(), over);  // never cut here
    prompts->messageAnswers = {MsgResult::Yes};
    w->cmdClose->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(w->NewText(), over);
  }

  void spellingFlagAtClose_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("checked");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("standard") << "RECOVERED AS DESCRIBED." << true;
    QTest::newRow("with a trailing blank") << "RECOVERED AS DESCRIBED. " << false;
    QTest::newRow("other") << "THE MARK IS A DISK." << false;
  }
  void spellingFlagAtClose() {
    QFETCH(QString, text);
    QFETCH(bool, checked);
    frmDescText* w = Open(text.toStdString());
    std::string indicator = "unset";
    w->link.setSpellingIndicator = [&](const std::string& s) { indicator = s; };
    w->SetSpellingIndicator(kSpellingCheckedNo);
    CurDesc.SpellChecked.assign("N");
    w->cmdclose_Click();
    QCOMPARE(CurDesc.SpellChecked.str(), std::string(checked ? "Y" : "N"));
    QCOMPARE(indicator, std::string(checked ? kSpellingCheckedYes : kSpellingCheckedNo));
  }

  // Any change clears the indicator, one that keeps the length too (a
  // misspelling typed over a checked word once kept YES).
  void changeKeepsOrClearsTheIndicator() {
    CurDesc.NewText.assign("THE MARK");
    frmDescText* w = Open("THE MARK");
    w->SetSpellingIndicator(kSpellingCheckedYes);
    w->SetNewText("THE MARX");  // same length
    QCOMPARE(w->SpellingIndicator(), std::string(kSpellingCheckedNo));
    w->SetSpellingIndicator(kSpellingCheckedYes);
    w->SetNewText("THE MAR");
    QCOMPARE(w->SpellingIndicator(), std::string(kSpellingCheckedNo));
    w->Tag = "Carry";
    w->SetNewText("THE MARK");
    QCOMPARE(w->Tag, std::string());
    QCOMPARE(w->SpellingIndicator(), std::string(kSpellingCheckedNo));  // never set to YES here
  }

  void stampedWarnsButCloses() {
    frmDescText* w = Open("THE DISK IS STAMPED BM 1.");
    w->cmdclose_Click();
    QCOMPARE(LastMessage(), std::string("Do not put disk stamping in the descriptive text!"));
    QVERIFY(!w->isVisible());
    prompts->asked.clear();
    w->show();
    w->SetNewText("STAMPED AT THE START AND THE END STAMPED");
    w->cmdclose_Click();
    QVERIFY(prompts->asked.empty());
  }

  void windowKeys() {
    frmDescText* w = Open("THE STATIONARY STATION, station");
    w->txtViewFile->setFocus();
    QTest::keyClick(w->txtViewFile, Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(w->NewText(), std::string("THE MARKARY MARK, station"));
    QCOMPARE(w->UndoText(), std::string());  // no undo copy
    QTest::keyClick(w->txtViewFile, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->NewText(), std::string("THE MARKARY MARK, station"));
    w->show();
    QTest::keyClick(w->txtViewFile, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    // F7 with an empty PID box asks for one and contacts nothing.
    w->show();
    w->link.pid = [] { return std::string("      "); };
    QTest::keyClick(w->txtViewFile, Qt::Key_F7);
    QCOMPARE(LastMessage(), std::string("PID Required!"));
    QVERIFY(w->isVisible());
  }

  // Alt+C is the Close menu's, which does what the Close button does: the
  // first press closes the window, from the box, from another button, and
  // on the historical tab where the button does not show. (The button and
  // the menu shared it, and Qt sent the first press to the button, which
  // only took the focus.)
  void altCClosesAtTheFirstPress() {
    ButtonsTakeFocusFirst();
    frmDescText* w = Open("THE MARK");
    for (const QString& from : QStringList{"txtViewFile", "cmdFormat", "historical tab"}) {
      w->show();
      QApplication::setActiveWindow(w);
      QVERIFY(QTest::qWaitForWindowActive(w));
      const int newTab = w->SSTab1->currentIndex();
      QWidget* focus = w->txtViewFile;
      if (from == "cmdFormat") focus = w->cmdFormat;
      if (from == "historical tab") {
        w->SSTab1->setCurrentIndex(w->SSTab1->indexOf(w->txtViewHist->parentWidget()));
        QVERIFY(!w->cmdClose->isVisible());
        focus = w->txtViewHist;
      }
      focus->setFocus();
      QTest::keyClick(focus, Qt::Key_C, Qt::AltModifier);
      QVERIFY2(!w->isVisible(), qPrintable(from));
      QCOMPARE(w->NewText(), std::string("THE MARK"));
      w->SSTab1->setCurrentIndex(newTab);
    }
    QVERIFY(prompts->asked.empty());
  }

  // Coming back from another program is no return from another window of
  // the program: the historical tab stays, and what is typed next goes on
  // into the historical text. From another window of the program the new
  // text's tab shows again.
  void backFromAnotherProgramTheUserIsWhereTheyWere() {
    frmDescText* w = Open("RECOVERED AS DESCRIBED.");
    w->SetHistText("");
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    const int historical = w->SSTab1->indexOf(w->txtViewHist->parentWidget());
    w->SSTab1->setCurrentIndex(historical);
    Type(w, w->txtViewHist, "OLD ");
    QApplication::setActiveWindow(nullptr);  // another program
    QApplication::processEvents();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(w->SSTab1->currentIndex(), historical);
    for (QChar c : QStringLiteral("ABC")) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QCOMPARE(w->HistText(), std::string("OLD ABC"));
    QCOMPARE(w->NewText(), std::string("RECOVERED AS DESCRIBED."));

    QWidget other;  // another window of the program
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(w->SSTab1->currentIndex() != historical);
  }

  // The message refusing "@" in the historical text is the window's own, no
  // return from another window of the program: the historical tab stays and
  // the caret goes on where the user left it, in the text as they left it.
  void recordEndRefusalKeepsTheHistoricalTextAsTyped() {
    auto modal = std::make_shared<pvtest::ModalMessagePrompts>();
    InstallPrompts(modal);
    frmDescText* w = Open("RECOVERED AS DESCRIBED.");
    w->SetHistText("MARK FOUND IN 1950.");
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    const int historical = w->SSTab1->indexOf(w->txtViewHist->parentWidget());
    w->SSTab1->setCurrentIndex(historical);
    w->txtViewHist->setFocus();
    QTextCursor start = w->txtViewHist->textCursor();
    start.movePosition(QTextCursor::Start);
    w->txtViewHist->setTextCursor(start);
    for (QChar c : QStringLiteral("OLD ")) QTest::keyClick(w->txtViewHist, c.toLatin1());
    QTest::keyClick(w->txtViewHist, '@');
    QCOMPARE(modal->messages(), std::vector<std::string>{kMsgRecordEndRefused});
    QVERIFY(QTest::qWaitForWindowActive(w));
    QApplication::processEvents();
    QCOMPARE(w->SSTab1->currentIndex(), historical);
    for (QChar c : QStringLiteral("ABC")) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QCOMPARE(w->HistText(), std::string("OLD ABCMARK FOUND IN 1950."));
    QCOMPARE(w->NewText(), std::string("RECOVERED AS DESCRIBED."));
    InstallPrompts(prompts);
  }

  void f7ShowsThePublishedHistoricalText() {
    pvtest::HttpStub stub;
    stub.route("/cgi-bin/ds_mark.prl",
               {{.body = "<pre>\n AB1234'THE MARK IS 5 FT NORTH OF THE FENCE.\n"
                         " AB1234 NOT TEXT\n</pre>\n"},
                {.status = 500, .body = "oops"}});
    QVERIFY2(stub.start(120), stub.error().c_str());
    SaveSetting("Parvane", "Settings", "AgencyHost", stub.base() + "/");
    ResetWebLayer();
    CurrentWebHooks().wait = [](int) {};
    frmDescText* w = Open();
    // A PID the query must carry as it stands, escaped.
    w->link.pid = [] { return std::string("AB&12 "); };
    w->link.designation = [] { return std::string("PILOT 2"); };
    std::string shown, caption;
    QTimer::singleShot(0, [&] {
      shown = EditWindow()->Text();
      caption = EditWindow()->windowTitle().toStdString();
      EditWindow()->hide();
    });
    QTest::keyClick(w->txtViewFile, Qt::Key_F7);
    QCOMPARE(shown, std::string("THE MARK IS 5 FT NORTH OF THE FENCE.\r\n\r\n"));
    QCOMPARE(caption, std::string("Historical Text For AB&12  PILOT 2"));
    const auto requests = stub.requests();
    QCOMPARE(requests.size(), size_t(1));
    QCOMPARE(requests[0].params.size(), size_t(1));
    QCOMPARE(requests[0].params[0].first, std::string("PidBox"));
    QCOMPARE(requests[0].params[0].second, std::string("AB&12 "));
    QCOMPARE(w->NewText(), std::string());
    // A failed look-up shows the request layer's error and nothing else.
    prompts->asked.clear();
    QTest::keyClick(w->txtViewFile, Qt::Key_F7);
    QCOMPARE(prompts->asked.size(), size_t(1));
    QCOMPARE(prompts->asked[0].title, std::string("Parvane"));
    QVERIFY(!prompts->asked[0].text.empty());
    if (IsEditWindowLoaded()) delete EditWindow();
    ResetWebLayer();
  }

  void shiftCCopiesTheHistoricalSelection() {
    frmDescText* w = Open();
    w->SetHistText("OLD TEXT");
    w->SSTab1->setCurrentIndex(0);
    w->txtViewHist->setFocus();
    w->txtViewHist->selectAll();
    QTest::keyClick(w->txtViewHist, Qt::Key_C, Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("OLD TEXT"));
    QCOMPARE(w->HistText(), std::string("OLD TEXT"));
  }

  void numLockPanel() {
    const auto saved = NumLockState();
    NumLockState() = [] { return std::optional<bool>(true); };
    frmDescText* w = Open();
    QCOMPARE(w->PanelText(1), std::string("Caps"));
    QCOMPARE(w->PanelText(2), std::string("Num Lock"));
    NumLockState() = [] { return std::optional<bool>(false); };
    QTest::keyRelease(w->txtViewFile, Qt::Key_NumLock);
    QCOMPARE(w->PanelText(2), std::string());
    // Where the platform cannot tell, the panel stays empty.
    NumLockState() = saved;
    w->Form_Activate();
    QCOMPARE(w->PanelText(2), std::string());
  }

  void tabsEnableTheMenus() {
    frmDescText* w = Open();
    w->SSTab1->setCurrentIndex(0);
    QVERIFY(!w->menu("mnuInsert")->menuAction()->isEnabled());
    QVERIFY(!w->cmdClose->isVisible());
    QVERIFY(w->menu("mnuOptions")->menuAction()->isEnabled());
    w->SSTab1->setCurrentIndex(1);
    QVERIFY(w->menu("mnuEdit")->menuAction()->isEnabled());
    QVERIFY(w->cmdClose->isVisible());
  }

  void undoAfterTypingAndAfterAPhrase() {
    frmDescText* w = Open("START");
    w->SetSelStart(5);
    Type(w, w->txtViewFile, "XY");
    QCOMPARE(w->NewText(), std::string("STARTXY"));
    w->action("mnuUndo")->trigger();
    QCOMPARE(w->NewText(), std::string("START"));

    w->SetSelStart(0);
    w->action("mnuOnRight")->trigger();
    QCOMPARE(w->NewText(), std::string("TO THE STATION ON THE RIGHT.  START"));
    w->action("mnuUndo")->trigger();
    QCOMPARE(w->NewText(), std::string("START"));

    // After Clear, Undo gives back the copy of the last insertion.
    w->cmdClear->click();
    QCOMPARE(w->NewText(), std::string());
    w->action("mnuUndo")->trigger();
    QCOMPARE(w->NewText(), std::string("START"));
  }

  void straightAheadInBothWordings_data() {
    QTest::addColumn<bool>("useMark");
    QTest::addColumn<QString>("expected");
    QTest::newRow("MARK") << true << "TO THE MARK STRAIGHT AHEAD.  ";
    QTest::newRow("STATION") << false << "TO THE STATION STRAIGHT AHEAD.  ";
  }
  void straightAheadInBothWordings() {
    QFETCH(bool, useMark);
    QFETCH(QString, expected);
    SaveSetting("Parvane", "Setting", "UseMark", useMark ? "True" : "False");
    frmDescText* w = Open();
    QCOMPARE(w->blnUseMark, useMark);
    QCOMPARE(w->action("mnuUseMark")->isChecked(), useMark);
    QCOMPARE(w->action("mnuUseStation")->isChecked(), !useMark);
    w->action("mnuAhead")->trigger();
    QCOMPARE(QString::fromStdString(w->NewText()), expected);
    QCOMPARE(w->SelStart(), static_cast<long long>(expected.size()));
    QCOMPARE(w->SelStart(), useMark ? 29LL : 32LL);
  }

  void wordingOptionFlipsAndIsStored() {
    frmDescText* w = Open();
    QVERIFY(!w->blnUseMark);
    w->action("mnuUseStation")->trigger();  // either item flips the one option
    QVERIFY(w->blnUseMark);
    QVERIFY(w->action("mnuUseMark")->isChecked());
    QVERIFY(!w->action("mnuUseStation")->isChecked());
    QCOMPARE(GetSetting("Parvane", "Setting", "UseMark"), std::string("True"));
    w->action("mnuAutoFormat")->trigger();
    QVERIFY(!w->AutoFormat());
    QVERIFY(!w->action("mnuAutoFormat")->isChecked());
    QCOMPARE(GetSetting("Parvane", "Settings", "AutoFormat", "unset"), std::string("unset"));
    w->cmdclose_Click();
    QCOMPARE(GetSetting("Parvane", "Settings", "AutoFormat"), std::string("False"));
    w->action("mnuLearn")->trigger();
    QCOMPARE(GetSetting("Parvane", "Settings", "Learn"), std::string("True"));
  }

  void insertInTheMiddleDropsOnlyTrailingBlanks() {
    SaveSetting("Parvane", "Setting", "UseMark", "True");
    frmDescText* w = Open("FIRST LINE.\r\nSECOND LINE.   ");
    w->SetSelStart(13);  // start of the second line
    w->action("mnuRecvd")->trigger();
    QCOMPARE(w->NewText(), std::string("FIRST LINE.\r\nRECOVERED AS DESCRIBED.SECOND LINE."));
    QCOMPARE(w->SelStart(), 13LL + 23);
  }

  void autoFormatExpandsOnce() {
    frmDescText* w = Open();
    Type(w, w->txtViewFile, "MAIN ST ");
    QCOMPARE(w->NewText(), std::string("MAIN STREET "));
    Type(w, w->txtViewFile, " ST,");
    // The blank right after a blank does not run the step; the comma does.
    QCOMPARE(w->NewText(), std::string("MAIN STREET  STREET,"));
  }

  // Typed whole, the equivalent the user types after the unit is not
  // written twice ("2.5 MI (4.0 KM) (4.0 KM)" once); typed into the middle,
  // in front of its equivalent, the unit takes none.
  void autoFormatWritesAnEquivalentOnce() {
    frmDescText* w = Open();
    Type(w, w->txtViewFile, "ABOUT 2.5 MI (4.0 KM) NORTH ");
    QCOMPARE(w->NewText(), std::string("ABOUT 2.5 MI (4.0 KM) NORTH "));
    ResetPreviousWord();
    w = Open("ABOUT (4.0 KM) NORTH");
    QTextCursor at = w->txtViewFile->textCursor();
    at.setPosition(6);
    w->txtViewFile->setTextCursor(at);
    Type(w, w->txtViewFile, "2.5 MI ");
    QCOMPARE(w->NewText(), std::string("ABOUT 2.5 MI (4.0 KM) NORTH"));
  }

  void makeCustomThenUseCustom() {
    frmDescText* w = Open("MY TEMPLATE\r\nLINE 2");
    w->action("mnuMakeCustom")->trigger();
    QCOMPARE(LastMessage(), std::string("Custom template made!"));
    QCOMPARE(pvtest::ReadBytes(support / "CustomTemp.txt"), std::string("MY TEMPLATE\r\nLINE 2\r\n"));
    w->SetNewText("   ");
    prompts->asked.clear();
    w->action("mnuCustom")->trigger();  // blanks only: no question
    QCOMPARE(w->NewText(), std::string("MY TEMPLATE\r\nLINE 2\r\n"));
    QVERIFY(prompts->asked.empty());
    // A text to overwrite: No keeps it.
    w->SetNewText("KEEP");
    prompts->messageAnswers = {MsgResult::No};
    w->action("mnuCustom")->trigger();
    QCOMPARE(prompts->asked.back().text, std::string("Overwrite existing text?"));
    QCOMPARE(prompts->asked.back().title, std::string("Use Custom Template"));
    QCOMPARE(w->NewText(), std::string("KEEP"));
  }

  void useCustomWithNoFile() {
    frmDescText* w = Open();
    w->action("mnuCustom")->trigger();
    QCOMPARE(LastMessage(), std::string("Could not open 'CustomTemp.txt' File!"));
    QCOMPARE(w->NewText(), std::string());
    w->action("mnuInsOwnerTemplate")->trigger();
    QCOMPARE(LastMessage(), std::string("Could not open 'OwnershipTemp.txt' File!"));
  }

  void ownershipTemplateTakesTheWording() {
    frmDescText* w = Open("OWNERSHIP--BENCHMARK LANE");
    w->SetSelStart(4);
    w->txtViewFile->moveCursor(QTextCursor::End, QTextCursor::KeepAnchor);  // a selection
    w->action("mnuMkOwnTemp")->trigger();  // the whole text, not the selection
    QCOMPARE(pvtest::ReadBytes(support / "OwnershipTemp.txt"),
             std::string("OWNERSHIP--BENCHMARK LANE\r\n"));
    w->SetNewText("");
    w->action("mnuInsOwnerTemplate")->trigger();
    QCOMPARE(w->NewText(), std::string("OWNERSHIP--BENCHSTATION LANE\r\n"));
  }

  void standardSkeletonWithoutAPosition() {
    frmDescText* w = Open();
    w->action("mnuStandard")->trigger();
    QVERIFY(prompts->asked.empty());
    const std::string all =
        "OWNERSHIP--ROAD RIGHT-OF-WAY.\r\n\r\nTO REACH FROM THE INTERSECTION OF \r\n\r\n"
        "TO THE STATION ON THE ";
    QCOMPARE(w->NewText(), all);
    QCOMPARE(w->SelStart(), static_cast<long long>(all.size()));
    // Undo removes only the last of the four insertions.
    w->action("mnuUndo")->trigger();
    QCOMPARE(w->NewText(),
             std::string("OWNERSHIP--ROAD RIGHT-OF-WAY.\r\n\r\nTO REACH FROM THE INTERSECTION OF \r\n\r\n"));
  }

  void pasteObeysTheTypingRules() {
    frmDescText* w = Open("A ");
    w->SetSelStart(2);
    QGuiApplication::clipboard()->setText(QString::fromLatin1("mark\tnear ; pole\nend"));
    w->action("mnuPaste")->trigger();
    QCOMPARE(w->NewText(), std::string("A MARKNEAR  POLE\r\nEND"));
    QCOMPARE(beeps, 1);
    QCOMPARE(w->SelStart(), static_cast<long long>(w->NewText().size()));
  }

  // The program installs every tool before a window opens; without one (as
  // here) its command leaves the text and the spelling indicator alone.
  void withoutItsToolACommandChangesNothing() {
    frmDescText* w = Open("TEXT");
    const std::string indicator = w->SpellingIndicator();
    for (const char* name :
         {"mnuLocated", "mnuTurnByTurn", "mnuInsRefObj", "mnuSearchNReplace", "mnuNumTowns"})
      w->action(name)->trigger();
    w->cmdChkSpell->click();
    QVERIFY(prompts->asked.empty());
    QCOMPARE(w->NewText(), std::string("TEXT"));
    QCOMPARE(w->SpellingIndicator(), indicator);
  }

  void installedToolsAreUsed() {
    CurrentDescTextTools().referenceObjects = [](frmDescText&) {
      return std::string("a 10 ft ref ");
    };
    bool spelled = false;
    CurrentDescTextTools().spelling = [&](frmDescText& w) {
      spelled = true;
      w.SetNewText("FIXED");
      return true;
    };
    frmDescText* w = Open("START");
    w->SetSelStart(0);
    w->action("mnuInsRefObj")->trigger();
    QVERIFY(QString::fromStdString(w->NewText()).startsWith("STARTA 10 "));
    w->cmdChkSpell->click();
    QVERIFY(spelled);
    QCOMPARE(w->SpellingIndicator(), std::string(kSpellingCheckedYes));
  }

  void closeBoxQuestionAndUnload() {
    frmDescText* w = Open("SOME TEXT");
    w->SetHistText("OLD");
    prompts->messageAnswers = {MsgResult::No};
    w->close();
    QCOMPARE(prompts->asked.size(), size_t(1));
    QCOMPARE(prompts->asked[0].text, std::string(kUnloadQuestion));
    QCOMPARE(prompts->asked[0].title, std::string("Unload Descriptive Text Form"));
    QVERIFY(w->isVisible());
    QCOMPARE(w->NewText(), std::string("SOME TEXT"));
    prompts->messageAnswers = {MsgResult::Yes};
    w->close();
    QVERIFY(!w->isVisible());
    // Unloaded: the next use finds empty texts, and the placement was kept.
    QCOMPARE(DescTextWindow(), w);
    QCOMPARE(w->NewText(), std::string());
    QCOMPARE(w->HistText(), std::string());
    QVERIFY(HasSetting("Parvane", "frmDescText", "Width"));
  }
};

PV_QTEST_MAIN(FrmDescTextTest)
#include "frmdesctext_qtest.moc"
