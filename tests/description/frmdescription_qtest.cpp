// The description window offscreen: its controls and code lists, a record
// shown in the three windows, clearing, the window-wide key filter, its
// placement, the Position and Text buttons, and Edit > Descriptive Data from
// the main window.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "support/qtestmain.h"
#include "../projectforms/usgsmapline.h"
#include "../store/startupfixture.h"
#include "description/ui/frmDescription.h"
#include "parvane/ui/frmmain.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "projectforms/ui/frmPosition.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "descwindowfixture.h"
#include "store/projectfile.h"
#include "support/otherprogram.h"
#include "support/whenmodal.h"

namespace fs = std::filesystem;

namespace {

// Counts the lines whose first two characters after leading blanks are RA, so "  RA US" counts and
// "XRA" does not. A blank line becomes empty and is skipped, and a last line without a line break
// still counts.
int CountLinesStartingRA(const fs::path& file) {
  const std::string bytes = pvtest::ReadBytes(file);
  int n = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    line.erase(0, line.find_first_not_of(' '));
    if (line.rfind("RA", 0) == 0) ++n;
    start = end + 1;
  }
  return n;
}

}  // namespace

class DescriptionWindow : public QObject, pvtest::DescFormAlone {
  Q_OBJECT

  template <class T>
  T* Find(const char* name) {
    T* w = f->findChild<T*>(QString::fromLatin1(name));
    if (!w) w = f->Position()->findChild<T*>(QString::fromLatin1(name));
    if (!w) w = f->TextWindow()->findChild<T*>(QString::fromLatin1(name));
    return w;
  }

 private slots:
  // The defaults are set after StartOnSupportFolder, which resets them, and before OpenForm,
  // because the new window already shows the default country. Clearing CurDesc keeps a previous
  // test's mark out of the boxes.
  void init() {
    StartOnSupportFolder();
    strDefCountry = "US";
    strDefAgency = "QZV";
    strDefGroup = "F";
    strDefCOP = "ABC";
    strDefHemi1 = "N";
    strDefHemi2 = "W";
    ClearDescRecord();
    OpenForm();
  }
  // CloseForm fails the test if a question is still on record, which is why the tests that expect
  // questions clear prompts->asked once they have checked them.
  void cleanup() { CloseForm(); }

  void controlsCaptionsAndCodeLists() {
    QCOMPARE(f->windowTitle(),
             QString("Mark Description  F1-Help  F4-Errors  F5-Neighbors  F6-Discrep  F10 - Archive"));
    QCOMPARE(f->cboDRCode->toolTip(),
             QString("D-Describe a newly set mark, R-Recover an existing mark"));
    const struct {
      const char* name;
      const char* caption;
      const char* tip;
    } buttons[] = {{"cmdPos", "&Position", "Enter positional data"},
                   {"cmdTextForm", "&Text", "Enter descriptive text"},
                   {"cmdCarry", "Ca&rry", "Copy certain data to a new point"},
                   {"cmdView", "&D-Sheet", "Datasheet view"},
                   {"cmdDelete", "Delete", "Delete point from file"},
                   {"cmdSave", "&Save", "Save and exit"},
                   {"cmdCancel", "E&xit", "Do not save entries"},
                   {"cmdPrevSSN", "<", "Save and Get Previous"},
                   {"cmdNextSSN", ">", "Save and Get Next"}};
    for (const auto& b : buttons) {
      auto* button = Find<QPushButton>(b.name);
      QVERIFY2(button, b.name);
      QCOMPARE(button->text(), QString(b.caption));
      QCOMPARE(button->toolTip(), QString(b.tip));
    }
    QCOMPARE(Find<QGroupBox>("FraMon")->title(), QString("Monumentation Information"));
    QCOMPARE(Find<QGroupBox>("fraReset")->title(), QString("Reset Info"));
    QCOMPARE(Find<QLabel>("lblslash")->text(), QString("/   Setting Phrase:"));
    QCOMPARE(f->mnuGoto->actions().size(), 9);
    // The index in the name counts from its own start and is not the key number: entry 6 is F9.
    QCOMPARE(f->findChild<QAction*>("mnuFKey(6)")->text(), QString("F9-Force Save"));

    // Country: the RA lines of the shipped table, the default shown.
    const int countries = CountLinesStartingRA(folders.support / "Country.dat");
    // Guards the comparison below: with an unreadable table both counts could be 0 and still
    // agree.
    QVERIFY(countries > 100);
    QCOMPARE(f->cboCountry->count(), countries);
    QCOMPARE(f->cboCountry->currentText(), QString("US"));
    for (int i = 0; i < f->cboCondition->count(); ++i) {
      const QString item = f->cboCondition->itemText(i);
      QVERIFY2(!item.startsWith('N') && !item.startsWith('S'), qPrintable(item));
    }
    // Without this check an empty list would pass the loop above, which would have nothing to look
    // at.
    QVERIFY(f->cboCondition->count() > 0);
    QCOMPARE(f->cboRecCode->count(), 4);
    QCOMPARE(f->cboDepthUnits->count(), 2);
    QCOMPARE(f->cboSurfSet->view()->minimumWidth(), 600);
    QCOMPARE(f->cboApp->view()->minimumWidth(), 150);
    QCOMPARE(f->StatusBar1->findChildren<QLabel*>().size(), 3);
    QVERIFY(f->Model().blnSaved);
  }

  // A described mark (D) is loaded with values that do not suit it. The recovery date must not
  // appear, and condition G must become S both in the box and in CurDesc, so that window and
  // record agree.
  void loadFormShowsTheRecordInThreeWindows() {
    CurDesc.DRCode = "D";
    CurDesc.Designation = "BRAVO 2";
    CurDesc.DateRecovered = "20010605";
    CurDesc.Condition = "G";
    CurDesc.SetAgency = "QZV";
    CurDesc.LoadFlag = "N";
    CurDesc.SpellChecked = "Y";
    CurDesc.DiscrepRun = " ";
    // The literal is split because "\006" would be read as a single octal character. The length of
    // 5 keeps the NUL in the middle, which the zone box shows as a blank: "04 06".
    CurDesc.SPCZone1 = std::string("04\0" "06", 5);
    CurDesc.LatHemi = " ";
    CurDesc.Latitude = "384512.12345";
    CurDesc.HistText = "OLD TEXT.";
    f->LoadForm();
    QCOMPARE(f->txtDesignation->text(), QString("BRAVO 2"));
    QCOMPARE(f->txtDateRec->text(), QString());
    QCOMPARE(f->cboCondition->currentText(), QString("S"));
    QCOMPARE(CurDesc.Condition.str(), std::string("S"));
    QCOMPARE(f->cboMonAgcy->currentText(), QString("QZV"));
    // The record says nothing about a group here; F is the default set in init.
    QCOMPARE(f->cboMonAgcyGrp->currentText(), QString("F"));
    QVERIFY(!f->chkLoad->isChecked());
    QCOMPARE(f->Panels[0]->text(), QString("Spelling Checked: YES"));
    // NeighborRun was not set above and shows as NO, while the blank DiscrepRun leaves its panel
    // without text.
    QCOMPARE(f->Panels[1]->text(), QString("Neighbor Run: NO"));
    QCOMPARE(f->Panels[2]->text(), QString());
    QCOMPARE(f->Position()->txtHemi1->text(), QString("N"));  // blank: the default
    QCOMPARE(f->Position()->txtLatitude->text(), QString("384512.12345"));
    QCOMPARE(f->Position()->cboZone[0]->currentText(), QString("04 06"));
    QCOMPARE(f->TextWindow()->txtViewFile->toPlainText(), QString());
    QCOMPARE(f->TextWindow()->txtViewHist->toPlainText(), QString("OLD TEXT."));
    QCOMPARE(f->TextWindow()->windowTitle(), QString("Descriptive text for BRAVO 2"));
  }

  void typedTextReachesTheModelAndClearformShowsEveryBoxAgain() {
    f->txtPid->setText("AB1234");
    f->Position()->txtLatitude->setText("384512");
    QCOMPARE(f->Model().Text("txtPid"), std::string("AB1234"));
    // isVisible is false for children of a hidden window, so the form has to be shown before the
    // visibility checks mean anything.
    f->show();
    // Changes to the model do not show in the widgets until ShowModel applies them. The frame, the
    // county label and its box are hidden, and one box is given the failed colour, so that
    // Clearform has each kind of state to undo.
    f->Model().SetVisible("fraUnder", false);
    f->Model().SetVisible("lblCounty", false);
    f->Model().SetVisible("cboCounty", false);
    f->Model().Box("txtPid").back = DescBack::Failed;
    f->ShowModel();
    QVERIFY(!f->fraUnder->isVisible());
    QVERIFY(!f->cboCounty->isVisible());
    QCOMPARE(f->txtPid->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x80));
    f->cboSSN->setEditText("0012");
    // Clearform restores visibility and colours as well as emptying the boxes, and it also resets
    // the caption and the load box.
    f->Clearform();
    QVERIFY(f->fraUnder->isVisible());
    QVERIFY(f->cboCounty->isVisible());
    QVERIFY(Find<QLabel>("lblCounty")->isVisible());
    QCOMPARE(f->cboSSN->currentText(), QString());
    QCOMPARE(f->txtPid->text(), QString());
    QVERIFY(f->txtPid->palette().color(QPalette::Base) != QColor(0xFF, 0xFF, 0x80));
    QCOMPARE(f->windowTitle(), QString("Description Entry Form"));
    // The position window keeps its boxes.
    QCOMPARE(f->Position()->txtLatitude->text(), QString("384512"));
    QVERIFY(f->chkLoad->isChecked());
  }

  void windowKeyFilterUpperCasesRefusesAndMovesOnWithEnter() {
    f->show();
    // Focus and key handling need an active window; without this wait the typed keys could arrive
    // too early.
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->txtDesignation->setFocus();
    // Letters become capitals, while the comma, apostrophe and parentheses are dropped. The digit
    // and the equals sign pass, which leaves ABCD7=.
    QTest::keyClicks(f->txtDesignation, "ab,c'd(7)=");
    QCOMPARE(f->txtDesignation->text(), QString("ABCD7="));
    QCOMPARE(f->Model().Text("txtDesignation"), std::string("ABCD7="));
    // The keys go to the combo box's edit line, since that is the widget that receives typing. The
    // semicolon is dropped here as well.
    QTest::keyClicks(f->cboSurfType->lineEdit(), "x;y");
    QCOMPARE(f->cboSurfType->currentText(), QString("XY"));
    f->txtDesignation->setFocus();
    // Return moves the focus on to another box and must leave the text as it was.
    QTest::keyClick(f->txtDesignation, Qt::Key_Return);
    QTRY_VERIFY(!f->txtDesignation->hasFocus());
    QCOMPARE(f->txtDesignation->text(), QString("ABCD7="));
  }

  // Keys as the X11 keyboard sends them: Delete carries "\x7f", Ctrl+X
  // "\x18". Neither types a character, so the typing filters leave them to
  // the box.
  void deleteAndCutEditTheBoxes() {
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->txtAlias->setFocus();
    QTest::keyClicks(f->txtAlias, "abc");
    QTest::keyClick(f->txtAlias, Qt::Key_Home);
    // The key's text is passed explicitly, because a filter that looks at the text would see 0x7f
    // as a character to judge. With the cursor at the start, Delete removes the A and leaves BC.
    QTest::sendKeyEvent(QTest::Click, f->txtAlias, Qt::Key_Delete, QString(QChar(0x7f)), Qt::NoModifier);
    QCOMPARE(f->txtAlias->text(), QString("BC"));
    f->txtAlias->selectAll();
    // The whole text is selected, so the cut has to leave the box empty.
    QTest::sendKeyEvent(QTest::Click, f->txtAlias, Qt::Key_X, QString(QChar(0x18)), Qt::ControlModifier);
    QCOMPARE(f->txtAlias->text(), QString());
    QVERIFY(prompts->asked.empty());
  }

  // A designation of 50 characters refuses a 51st but can still be
  // shortened: Backspace, Delete and Ctrl+X edit it without the message.
  void fullDesignationCanBeShortened() {
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->txtDesignation->setFocus();
    // The last letter differs from the rest, so the check after Backspace can tell that it was the
    // end that was removed.
    const QString fifty = QString("A").repeated(49) + "B";
    QTest::keyClicks(f->txtDesignation, fifty);
    QCOMPARE(f->txtDesignation->text(), fifty);
    // Queued before the key is pressed, since the 51st character brings up a message that needs an
    // answer.
    prompts->messageAnswers = {MsgResult::Ok};
    QTest::keyClick(f->txtDesignation, Qt::Key_C);
    QCOMPARE(f->txtDesignation->text(), fifty);
    QCOMPARE(prompts->asked.size(), size_t(1));
    QCOMPARE(prompts->asked[0].text, std::string("Maximum 50 characters allowed!"));
    // Emptied here so that the last check of this test sees just the questions asked by the edits
    // that follow.
    prompts->asked.clear();

    QTest::keyClick(f->txtDesignation, Qt::Key_End);
    QTest::keyClick(f->txtDesignation, Qt::Key_Backspace);
    QCOMPARE(f->txtDesignation->text(), fifty.left(49));
    QTest::keyClick(f->txtDesignation, Qt::Key_C);
    QCOMPARE(f->txtDesignation->text(), fifty.left(49) + "C");
    QTest::keyClick(f->txtDesignation, Qt::Key_Home);
    // Delete at the start takes the length from 50 to 49. That makes room for the D typed next,
    // which brings it back to 50 without a message.
    QTest::sendKeyEvent(QTest::Click, f->txtDesignation, Qt::Key_Delete, QString(QChar(0x7f)),
                        Qt::NoModifier);
    QCOMPARE(f->txtDesignation->text().size(), 49);
    QTest::keyClick(f->txtDesignation, Qt::Key_D);
    QCOMPARE(f->txtDesignation->text().size(), 50);
    // Cutting 10 of the 50 characters leaves 40, and the model must follow the box.
    f->txtDesignation->setSelection(0, 10);
    QTest::sendKeyEvent(QTest::Click, f->txtDesignation, Qt::Key_X, QString(QChar(0x18)),
                        Qt::ControlModifier);
    QCOMPARE(f->txtDesignation->text().size(), 40);
    QCOMPARE(f->Model().Text("txtDesignation"), f->txtDesignation->text().toStdString());
    QVERIFY(prompts->asked.empty());
  }

  // A new mark (D) has no designation yet: the text window keeps a caption
  // of its own rather than none (which the desktop showed as "Untitled").
  void textWindowOfANewMarkHasACaption() {
    f->Model().SetText("cboSSN", "0012");
    f->Model().SetText("cboDRCode", "D");
    // SetDescMode applies the D code to the model, and ShowModel then carries the result to the
    // windows, including the text window's caption.
    f->SetDescMode();
    f->ShowModel();
    QCOMPARE(f->TextWindow()->windowTitle(), QString("F7 - View All Historical Text"));
  }

  void placementCentredFirstThenAsLastClosed() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The position is worked out in fifteenths of a pixel with whole-number division, and the test
    // repeats the same steps so that the rounding agrees. A spare height of 301 gives 4515 / 2 =
    // 2257, and 2257 / 15 = 150.
    QCOMPARE(f->pos().y(), ((screen.height() - f->height()) * 15 / 2) / 15);
    QCOMPARE(f->pos().x(), ((screen.width() - f->width()) * 15 / 2) / 15);
    f->show();
    f->setGeometry(QRect(QPoint(30, 40), f->size()));  // where the user left it
    f->close();
    // Settings hold pixels times 15: the top at 40 is stored as 600 and the left at 30 as 450.
    QCOMPARE(GetSetting("Parvane", "frmDescription", "Top"), std::string("600"));
    QCOMPARE(GetSetting("Parvane", "frmDescription", "Left"), std::string("450"));
    QCOMPARE(GetSetting("Parvane", "frmDescription", "Width"), std::to_string(f->width() * 15));
    // The window is deleted and created again because the stored placement is read for a new
    // window.
    delete f;
    f = DescriptionForm();
    QCOMPARE(f->geometry().topLeft(), QPoint(30, 40));
    // Closed above the screen: the last good Top stays.
    f->show();
    f->move(30, -20);
    // A platform may refuse to place a window above the screen, so the check runs just when the
    // move took effect.
    if (f->pos().y() < 0) {
      f->close();
      QCOMPARE(GetSetting("Parvane", "frmDescription", "Top"), std::string("600"));
    }
  }

  void positionButtonShowsThePositionWindowWhichFillsTheQuadBox() {
    // The map runs from 38 45 00 to 39 00 00 in latitude and from 77 00 00 to 77 30 00 in
    // longitude. The position entered below, 38 45 12 and 77 12 34, falls inside it, so its name
    // is the one expected in the quad box.
    pvtest::WriteBytes(folders.support / "Usgs_maps.txt",
                       MapLine("384500", "390000", "0770000", "0773000", "024", "CAMP SPRINGS"));
    f->show();
    f->txtQuad->clear();
    QWidget* seen = nullptr;
    // Must be set up before the click on cmdPos: the click does not return until the modal window
    // closes, and this callback is what closes it.
    pvtest::WhenModal([&](QWidget* modal) {
      seen = modal;
      auto* p = static_cast<frmPosition*>(modal);
      p->txtLatitude->setText("384512.12345");
      p->txtHemi1->setText("N");
      p->txtLongitude->setText("0771234.12345");
      p->txtHemi2->setText("W");
      p->cboHDatum->setEditText("83");
      p->cboHOrder->setEditText("1");
      p->cboHSource->setEditText("A");
      p->cmdClose->click();
    });
    f->cmdPos->click();
    // seen is still null if no modal window came up, so this also shows that the callback ran.
    QCOMPARE(seen, static_cast<QWidget*>(f->Position()));
    QCOMPARE(f->Position()->parentWidget(), static_cast<QWidget*>(f));
    QCOMPARE(f->txtQuad->text(), QString("CAMP SPRINGS"));
    QCOMPARE(f->Model().Text("txtQuad"), std::string("CAMP SPRINGS"));
    QCOMPARE(f->Position()->txtLatitude->text(), QString("384512.12345"));
  }

  // The text window unloaded by its close box (Yes to its question) takes
  // its texts with it: both boxes get the stored texts back whole. A text
  // the user blanks stays blank.
  void textButtonBringsBackTheTextsTheWindowDropped() {
    CurDesc.NewText = "STORED TEXT.";
    CurDesc.HistText = "HISTORY.";
    f->LoadForm();
    f->show();
    // The answer to the question that the close box asks. Without it the text window could not be
    // closed this way.
    prompts->messageAnswers = {MsgResult::Yes};
    pvtest::WhenModal([](QWidget* modal) {
      auto* t = static_cast<frmDescText*>(modal);
      // This edit has to disappear, because the window is left by its close box and the stored
      // history replaces what was typed.
      t->txtViewHist->setPlainText("MY HISTORY.");
      t->close();
    });
    f->cmdTextForm->click();
    const QString text = f->TextWindow()->txtViewFile->toPlainText();
    // The stored field comes back at its full length of 4900, so the short text is followed by
    // blanks.
    QCOMPARE(text.size(), 4900);
    QVERIFY(text.startsWith("STORED TEXT.  "));
    QVERIFY(f->TextWindow()->txtViewHist->toPlainText().startsWith("HISTORY.  "));
    QCOMPARE(prompts->asked.size(), std::size_t(1));  // the close box's question
    prompts->asked.clear();

    pvtest::WhenModal([](QWidget* modal) {
      auto* t = static_cast<frmDescText*>(modal);
      // This time the window is left through its own button, so the blanks count as the user's
      // entry and the stored text must not come back.
      t->txtViewFile->setPlainText("   ");
      t->cmdClose->click();
    });
    f->cmdTextForm->click();
    QCOMPARE(f->TextWindow()->txtViewFile->toPlainText(), QString("   "));
  }

  void textButtonOpensTheEditorWhichSetsTheSpellingIndicator() {
    CurDesc.NewText = "OLD TEXT.";
    CurDesc.SpellChecked = "N";
    f->LoadForm();
    f->show();
    QCOMPARE(f->Panels[0]->text(), QString("Spelling Checked: NO"));
    pvtest::WhenModal([](QWidget* modal) {
      auto* t = qobject_cast<frmDescText*>(modal);
      QVERIFY(t);
      // Changing the text and closing with the button turns the indicator from NO to YES. The
      // checks below look at the panel, the model and CurDesc, which have to agree.
      t->SetNewText("RECOVERED AS DESCRIBED.");
      t->cmdClose->click();
    });
    f->cmdTextForm->click();
    QCOMPARE(f->Panels[0]->text(), QString("Spelling Checked: YES"));
    QCOMPARE(f->Model().Text("txtViewFile"), std::string("RECOVERED AS DESCRIBED."));
    QCOMPARE(CurDesc.SpellChecked.str(), std::string("Y"));
  }

  void plotEditOpensAtItsMark() {
    // The number is padded to four digits in the SSN box, and the focus moves on from there to the
    // code box.
    f->OpenAtMark(12);
    QVERIFY(f->isVisible());
    QCOMPARE(f->cboSSN->currentText(), QString("0012"));
    QVERIFY(QTest::qWaitForWindowActive(f));
    QTRY_VERIFY(f->cboDRCode->hasFocus());
  }

  // The project data windows read and write the header through CurDesc;
  // the heading check must hand the mark back for the save that follows.
  void headingCheckKeepsTheMarkAcrossTheProjectDataWindows() {
    const std::filesystem::path project = pvtest::MakeTempDir("heading") / "job.des";
    DescRecord header, mark;
    ClearRecord(header);
    header.SSN = "0000";
    ClearRecord(mark);
    mark.SSN = "0012";
    mark.DRCode = "D";
    mark.Designation = "SMITH";
    // The header is record 1 and mark 12 is record 2, so writing either one in the other's place
    // would show in the checks at the end.
    pvtest::WriteBytes(project, std::string(RecordBytes(header)) + std::string(RecordBytes(mark)));
    strDesFileName = project.string();
    std::string error;
    IndexDesFile(strDesFileName, error);
    QCOMPARE(error, std::string());
    CurDesc = mark;
    f->LoadForm();
    f->Model().SetText("cboSSN", "0012");
    // A year alone is enough to fall before the project start of 20190101, which triggers the
    // question about changing the start date.
    f->Model().SetText("txtDateSet", "2000");
    strProjStartDate = "20190101";
    strProjEndDate = "20211231";
    f->show();

    // The first Yes opens the project data window and the second answers its Save Data question.
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Yes};
    bool horzShown = false;
    pvtest::WhenModal([&](QWidget* modal) {
      horzShown = modal == HorzDataSetForm();
      // The header is in CurDesc while the window is up.
      QCOMPARE(CurDesc.SSN.str(), std::string("0000"));
      HorzDataSetForm()->cmdOkay->click();
    });
    // Starts at 1, so the 0 expected below must come from CheckHeading.
    std::int16_t E = 1;
    f->CheckHeading(E);
    QVERIFY(horzShown);
    QCOMPARE(E, std::int16_t(0));
    QCOMPARE(prompts->asked.at(0).text,
             std::string("Set date before project start (20190101).\r\nChange project start date?"));
    QCOMPARE(prompts->asked.back().title, std::string("Save Data"));
    prompts->asked.clear();
    // The date box keeps the failed colour although the check as a whole reports 0.
    QVERIFY(f->txtDateSet->palette().color(QPalette::Base) == QColor(0xFF, 0xFF, 0x80));
    // The mark, not the header, is what a save now writes.
    QCOMPARE(CurDesc.SSN.str(), std::string("0012"));
    QCOMPARE(CurDesc.Designation.str().substr(0, 5), std::string("SMITH"));
    // Written as every writer writes a mark: under the project's lock, read
    // first.
    const DescRecord inHand = CurDesc;
    QCOMPARE(pvtest::AsTheOtherProgram(strDesFileName, [&] {
               // WriteDescRecord is given no record and takes it from CurDesc, so the mark kept in
               // inHand is put there just before the write.
               CurDesc = inHand;
               std::int16_t isNew = 0;
               std::string written;
               WriteDescRecord(strDesFileName, 12, isNew, written);
               return written;
             }),
             std::string());
    const std::string bytes = pvtest::ReadBytes(project);
    // Still two records: the mark was replaced in place rather than appended. The checks that
    // follow show that the header was not overwritten by it.
    QCOMPARE(bytes.size(), 2 * RecordBytes(mark).size());
    DescRecord first, second;
    SetRecordBytes(first, std::string_view(bytes).substr(0, bytes.size() / 2));
    SetRecordBytes(second, std::string_view(bytes).substr(bytes.size() / 2));
    QCOMPARE(first.SSN.str(), std::string("0000"));
    QCOMPARE(second.Designation.str().substr(0, 5), std::string("SMITH"));
    // CloseForm deletes the description window and not this one, so the test removes it itself.
    delete HorzDataSetForm();
  }

  void closingWithABoxInFocusRunsNoHandlerOnTheClosedWindow() {
    // A shown window deleted while one of its boxes holds the focus (a box
    // of its position or text window too): tearing down the boxes must not
    // call back into the half-destroyed form. Each kind of box, with a mark
    // typed in so that every leave handler has work to do.
    struct Box {
      const char* window;  // "", "position", "text"
      const char* name;
    };
    for (const Box& b : {Box{"", "cboSSN"}, Box{"", "cboDRCode"}, Box{"", "cboRecCode"},
                         Box{"", "cboCondition"}, Box{"", "txtDesignation"}, Box{"", "txtPid"},
                         Box{"", "txtRecCOP"}, Box{"", "cboRecAgcy"}, Box{"", "txtDateRec"},
                         Box{"position", "txtLatitude"}, Box{"position", "cboHDatum"},
                         Box{"text", "txtViewFile"}}) {
      // The previous round deleted its window, so each round needs one of its own.
      f = DescriptionForm();
      f->show();
      QVERIFY(QTest::qWaitForWindowActive(f));
      // A recovery: its boxes shown.
      f->Model().SetText("cboDRCode", "R");
      f->SetDescMode();
      f->ShowModel();
      f->txtDesignation->setText("SMITH 1932");
      f->txtPid->setText("AB1234");
      QWidget* window = f;
      if (std::string(b.window) == "position") window = f->Position();
      if (std::string(b.window) == "text") window = f->TextWindow();
      // The position and text windows must be shown and active in their own right before one of
      // their boxes can take the focus.
      if (window != f) {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
      }
      QWidget* box = window->findChild<QWidget*>(b.name);
      QVERIFY2(box, b.name);
      box->setFocus();
      // A box may hand the focus on (a code box of a recovery does); the
      // focus stays in the window all the same.
      QTRY_VERIFY2(QApplication::focusWidget() && QApplication::focusWidget()->window() == window,
                   b.name);
      // Leave handlers may ask questions while the focus moves or the window goes. Ten queued
      // answers of No keep such a question from running out of replies.
      prompts->messageAnswers.assign(10, MsgResult::No);
      delete ExistingDescriptionForm();
      // Lets events that are still queued run now, so a late call into the deleted window would
      // happen within this round.
      QApplication::processEvents();
      QVERIFY2(!ExistingDescriptionForm(), b.name);
      prompts->asked.clear();
      prompts->messageAnswers.clear();
    }
    // After the loop f points to a deleted window, so a new one is put in its place.
    f = DescriptionForm();
  }
  void editDescriptiveDataFromTheMainWindow() {
    frmMain w(folders.program);
    // Replaced with an empty function so that nothing the main window does can end the test
    // program.
    w.endProgram = [] {};
    QVERIFY(w.Form_Load());
    w.show();
    QAction* item = w.action("mnuEditDesc");
    QVERIFY(item);
    QCOMPARE(item->text(), QString("&Descriptive Data"));
    // Open to first mark must take the first entry and keep just its number, 0007. The designation
    // left over in the window must be gone once it opens.
    f->Model().SetItems("cboSSN", {"0007 ALPHA", "0009 BRAVO"});
    f->txtDesignation->setText("LEFT OVER");

    w.action("mnuOpenToFirstMk")->setChecked(true);
    item->trigger();
    QVERIFY(f->isVisible());
    QVERIFY(!w.isVisible());
    QCOMPARE(f->cboSSN->currentText(), QString("0007"));
    QCOMPARE(f->txtDesignation->text(), QString());
    QCOMPARE(f->windowTitle(), QString("Description Entry Form"));
    QVERIFY(QTest::qWaitForWindowActive(f));
    // Activation does its work after the window is shown, so the tag is waited for rather than
    // read once.
    QTRY_COMPARE(f->Model().Tag, std::string());
    // Activation left the SSN box with one Tab (which loads the mark).
    QTRY_VERIFY(f->cboDRCode->hasFocus());
    // SSN 7 is not in a project: a new mark with its defaults, unsaved.
    // Exit asks; No empties the window, which stays; the main window will
    // still offer the D-file export.
    prompts->messageAnswers.push_back(MsgResult::No);
    f->cmdCancel->click();
    QCOMPARE(prompts->messages(),
             std::vector<std::string>{"Changes have not been saved.\r\nSave them now?"});
    prompts->asked.clear();
    QVERIFY(f->isVisible());
    QVERIFY(w.blnChangesMadeToFile);
    QCOMPARE(f->cboSSN->currentText(), QString());
    // Exit on an empty window hides it and brings the main window back.
    f->cmdCancel->click();
    QVERIFY(!f->isVisible());
    QVERIFY(w.isVisible());

    // With the option off, the window opens without a mark even though the list still has entries.
    w.action("mnuOpenToFirstMk")->setChecked(false);
    item->trigger();
    QCOMPARE(f->cboSSN->currentText(), QString());
    // Escape leaves the empty window as Exit does and brings the main window back.
    QTest::keyClick(f, Qt::Key_Escape);
    QVERIFY(w.isVisible());

    // File New empties the mark list through the main window's hook.
    w.ClearSSNBox();
    QCOMPARE(f->cboSSN->count(), 0);
  }
};

// The .moc file is included after this because the Q_OBJECT class is declared in a .cpp file, and
// the code generated for it needs the full class declaration above.
PV_QTEST_MAIN(DescriptionWindow)
#include "frmdescription_qtest.moc"
