// The mark lists and the SSN box from the main window: opening a project
// fills every list, List by Designation re-sorts them, typing an SSN loads a
// stored mark or starts a new one, unsaved changes are asked about through
// the prompts seam, Carry refuses a used number, and Next and Previous.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/picklists.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmPosition.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "descwindowfixture.h"

namespace fs = std::filesystem;

namespace {

// Returns the record as raw bytes, so that joining several calls gives a project file whose
// records stand in the order of the calls. The tests put SSN 0000 first as the header record.
// Orders left out stay blank in the list text.
std::string ListRecord(const char* ssn, const char* desig, const char* h = "", const char* v = "") {
  DescRecord r = pvtest::StoredRecovery(ssn, desig);
  r.HOrder = h;
  r.VOrder = v;
  return std::string(RecordBytes(r));
}

// Keeps the box's own order, so comparing the result checks the sorting as well as the contents.
QStringList Items(const QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

}  // namespace

// The tests share f, the description window, and prompts, which records every question asked. A
// test that expects a message must clear prompts->asked afterwards, because cleanup fails on
// anything left there.
class MarkListWindow : public QObject, pvtest::DescMainWindow<ScriptedPrompts> {
  Q_OBJECT

  void Type(const char* ssn) { pvtest::TypeAndTab(f->cboSSN, ssn); }

 private slots:
  void init() {
    LoadMainWindow("marklist");
    // These defaults are what a new mark should start with; typingAnSsnLoadsItsMarkOrStartsANewOne
    // reads them back from the boxes.
    strDefCountry = "US";
    strDefHemi1 = "N";
    strDefHemi2 = "W";
    strDefHDatum = "83";
    strDefSPCZone2 = "1900";
    // The marks are stored as 12, 5, 7, which is neither SSN order (5, 7, 12) nor designation
    // order (ALPHA, BRAVO, SMITH), so a list left in file order fails under either sort.
    OpenProject(ListRecord("0000", "") + ListRecord("0012", "SMITH", "2", "1") +
                ListRecord("0005", "BRAVO") + ListRecord("0007", "ALPHA"));
    strDefState = "MD";  // opening a project empties it
  }
  // The windows go before the main window, and only then is the prompt record checked, so a
  // question raised while they close also fails the test. The conditional in the message keeps
  // asked[0] from being read when nothing was asked.
  void cleanup() {
    delete ExistingDescriptionForm();
    delete ListingsForm();
    w.reset();
    QVERIFY2(prompts->asked.empty(), prompts->asked.empty() ? "" : prompts->asked[0].text.c_str());
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ResetProgramState();
  }

  void openingAndTheListOrderOptionFillEveryList() {
    f = ExistingDescriptionForm();
    QVERIFY(f);
    // An entry is the SSN, a space, the designation padded to 30 characters, then a space before
    // each order. SMITH takes 5 + 25 characters and then " 2 1"; BRAVO, with blank orders, ends in
    // 25 + 4 = 29 spaces.
    const QString smith = "0012 SMITH" + QString(25, ' ') + " 2 1";
    QCOMPARE(Items(f->cboSSN), (QStringList{"0005 BRAVO" + QString(29, ' '),
                                            "0007 ALPHA" + QString(29, ' '), smith}));
    // The index is looked up by SSN and holds a record number counted from 1. The header is record
    // 1, so SSN 12, stored right after it, is record 2.
    QCOMPARE(intSSNIndex[12], int16_t(2));
    frmListings* listings = ListingsForm();
    QCOMPARE(listings->lstChoices->count(), 0);  // made after the opening

    w->action("mnubyDesig")->trigger();
    QVERIFY(!w->action("mnuBySSN")->isChecked());
    QCOMPARE(f->cboSSN->itemText(0).left(10), QString("0007 ALPHA"));
    // The re-sort also fills the listings window, which was empty until now. SMITH comes last in
    // both orders, so item 2 is the same text either way.
    QCOMPARE(listings->lstChoices->count(), 3);
    QCOMPARE(listings->lstChoices->item(2)->text(), smith);
    QCOMPARE(GetSetting("Parvane", "Settings", "ListbySSN"), std::string("False"));
    w->action("mnuBySSN")->trigger();
    QCOMPARE(f->cboSSN->itemText(0).left(4), QString("0005"));
    QCOMPARE(listings->lstChoices->item(0)->text().left(4), QString("0005"));
  }

  // A slot a refused compress left (blank SSN) is no mark: it is in no list
  // and the index's element 0 stays unset.
  void aClearedSlotIsInNoList() {
    DescRecord slot = pvtest::StoredRecovery("0009", "GONE");
    slot.SSN = "    ";
    OpenProject(ListRecord("0000", "") + ListRecord("0012", "SMITH", "2", "1") +
                std::string(RecordBytes(slot)) + ListRecord("0005", "BRAVO"));
    f = ExistingDescriptionForm();
    QVERIFY(f);
    QCOMPARE(Items(f->cboSSN), (QStringList{"0005 BRAVO" + QString(29, ' '),
                                            "0012 SMITH" + QString(25, ' ') + " 2 1"}));
    QCOMPARE(intSSNIndex[0], int16_t(0));
    // The cleared slot still takes up record 3, so SSN 5 is record 4 even though the list shows
    // just two marks.
    QCOMPARE(intSSNIndex[5], int16_t(4));
    frmListings* listings = ListingsForm();
    // The listings window was made after the project was opened, so it needs this refill before
    // its contents can be checked.
    f->LoadSSNBox();
    QCOMPARE(listings->lstChoices->count(), 2);
    for (int i = 0; i < listings->lstChoices->count(); ++i)
      QVERIFY(!listings->lstChoices->item(i)->text().startsWith("0000"));
  }

  void aBadSsnInTheFileKeepsTheListsAndSaysWhy() {
    f = ExistingDescriptionForm();
    DescRecord bad;
    ClearRecord(bad);
    bad.SSN = "-3";
    // The bytes go straight to the file on disk, without OpenProject, so the lists still hold the
    // three marks from init when LoadSSNBox reads the changed file.
    pvtest::WriteBytes(dir / "job.des", ListRecord("0000", "") + ListRecord("0012", "SMITH") +
                                            std::string(RecordBytes(bad)));
    f->LoadSSNBox();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Subscript out of range"});
    QCOMPARE(prompts->asked[0].title, std::string("Error 9"));
    prompts->asked.clear();
    // The new file has one good mark ahead of the bad one. A count of 3 shows that the failed
    // refill did not leave a partly built list behind.
    QCOMPARE(f->cboSSN->count(), 3);
  }

  void typingAnSsnLoadsItsMarkOrStartsANewOne() {
    OpenWindow();
    // Letters and the minus sign are dropped as they are typed, leaving 12; leaving the box then
    // pads it to 0012 and loads the mark.
    QTest::keyClicks(f->cboSSN->lineEdit(), "a-1x2");
    QCOMPARE(f->cboSSN->currentText(), QString("12"));
    QTest::keyClick(f->cboSSN->lineEdit(), Qt::Key_Tab);
    QCOMPARE(f->cboSSN->currentText(), QString("0012"));
    QCOMPARE(f->txtDesignation->text(), QString("SMITH"));
    QVERIFY(f->cboDRCode->hasFocus());
    QCOMPARE(f->windowTitle().left(36), QString("Totally Re-describe a Mark in ROVOZI"));
    QCOMPARE(f->Model().intLoadedSSN, int16_t(12));

    // No stored mark has SSN 77, so the designation is emptied and the defaults set in init fill
    // the country, state and position boxes.
    Type("77");
    QCOMPARE(f->cboSSN->currentText(), QString("0077"));
    QCOMPARE(f->txtDesignation->text(), QString());
    QCOMPARE(f->cboCountry->currentText(), QString("US"));
    QCOMPARE(f->cboState->currentText(), QString("MD"));
    QCOMPARE(f->Position()->txtHemi2->text(), QString("W"));
    QCOMPARE(f->Position()->cboHDatum->currentText(), QString("83"));
    QCOMPARE(f->Position()->cboZone[1]->currentText(), QString("1900"));
    QVERIFY(f->cboRecCode->isVisible());
    // An empty recovery code after R: the not-recovered layout.
    f->cboDRCode->setFocus();
    QTest::keyClicks(f->cboDRCode->lineEdit(), "r");
    QTest::keyClick(f->cboDRCode->lineEdit(), Qt::Key_Tab);
    QTRY_VERIFY(f->cboRecCode->hasFocus());
    QTest::keyClick(f->cboRecCode->lineEdit(), Qt::Key_Tab);
    QCOMPARE(f->windowTitle().left(37), QString("Non-recovery Desc of A Mark in ROVOZI"));
    QVERIFY(!f->cboCondition->isVisible());
    QCOMPARE(f->cboCondition->currentText(), QString("N"));
    // The text window offers "Not recovered..." only, and no menu pops up.
    auto* notRec = f->TextWindow()->findChild<QMenu*>("mnuNotRec");
    auto* recvd = f->TextWindow()->findChild<QAction*>("mnuRecvd");
    QVERIFY(notRec && recvd);
    QVERIFY(notRec->menuAction()->isVisible());
    QVERIFY(!recvd->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
    // The header and three marks are still all the file holds: starting mark 77 has written no
    // record.
    QCOMPARE(fs::file_size(dir / "job.des"), 4 * kDescRecordLength);
  }

  void unsavedChangesAreAskedAboutBeforeLeavingTheMark() {
    OpenWindow();
    Type("12");
    f->saving.CheckForChanges = [this] { f->Model().blnSaved = false; };
    int saved = 0;
    // Counts the save and empties the window without writing to the file. ShowModel is needed to
    // carry the cleared model into the boxes.
    f->saving.cmdSave_Click = [this, &saved] {
      ++saved;
      f->Model().Clearform();
      f->ShowModel();
    };
    const std::string question = "Changes to SSN 12 have not been saved.\r\nSave them now?";

    // A pick answered Cancel: the picked SSN in the box, the mark in the window.
    prompts->messageAnswers.push_back(MsgResult::Cancel);
    f->cboSSN->setFocus();
    // Emitting activated(0) acts as a pick of the first entry, 0005. Unlike the typed case below,
    // Cancel leaves the picked number in the box while mark 12 stays loaded, which is why the next
    // question still names SSN 12.
    emit f->cboSSN->activated(0);
    QCOMPARE(prompts->messages(), std::vector<std::string>{question});
    QCOMPARE(prompts->asked[0].title, std::string("Parvane"));
    QCOMPARE(f->cboSSN->currentText(), QString("0005"));
    QCOMPARE(f->txtDesignation->text(), QString("SMITH"));
    prompts->asked.clear();

    // Typing another SSN and leaving: the same question; Cancel puts 12 back.
    prompts->messageAnswers.push_back(MsgResult::Cancel);
    Type("7");
    QCOMPARE(prompts->messages(), std::vector<std::string>{question});
    QCOMPARE(f->cboSSN->currentText(), QString("0012"));
    QCOMPARE(f->txtDesignation->text(), QString("SMITH"));
    prompts->asked.clear();
    // No: the changes go and mark 7 comes.
    prompts->messageAnswers.push_back(MsgResult::No);
    Type("7");
    QCOMPARE(f->txtDesignation->text(), QString("ALPHA"));
    prompts->asked.clear();
    // Yes: saved first, then the typed mark.
    prompts->messageAnswers.push_back(MsgResult::Yes);
    Type("5");
    // One save after four questions: neither the two Cancels nor the No called the save hook.
    QCOMPARE(saved, 1);
    QCOMPARE(f->txtDesignation->text(), QString("BRAVO"));
    prompts->asked.clear();
  }

  void carryRefusesAUsedNumber() {
    OpenWindow();
    // The tag alone switches the window to carrying, where a typed number must be a free one. SSN
    // 12 belongs to SMITH, so instead of loading that mark the window gives the message and
    // empties the box.
    f->Model().Tag = "Carry";
    f->txtDesignation->setText("");
    f->txtPid->setText("");
    Type("12");
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Number Already Used."});
    QCOMPARE(f->cboSSN->currentText(), QString());
    prompts->asked.clear();
  }

  void nextAndPreviousSaveAndMoveAlongTheList() {
    OpenWindow();
    f->cboSSN->setFocus();  // picking from the box puts the focus in it
    emit f->cboSSN->activated(0);
    QTRY_COMPARE(f->txtDesignation->text(), QString("BRAVO"));
    int forced = 0, checked = 0;
    // The two hooks tell the ways of saving apart: SaveData succeeds, while cmdSave_Click always
    // refuses through blnSaveCancelled. Whether the list moves therefore shows which one a click
    // obeyed.
    f->saving.SaveData = [&] { ++forced; return true; };
    f->saving.cmdSave_Click = [&] {
      ++checked;
      f->Model().blnSaveCancelled = true;  // the checks refuse
    };
    // A plain click goes through the checked save, and its refusal keeps 0005 in the box. With
    // Shift the click calls SaveData instead and moves on to ALPHA, list position 1.
    QTest::mouseClick(f->cmdNextSSN, Qt::LeftButton);
    QCOMPARE(checked, 1);
    QCOMPARE(f->cboSSN->currentText(), QString("0005"));
    QTest::mouseClick(f->cmdNextSSN, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(forced, 1);
    QTRY_COMPARE(f->txtDesignation->text(), QString("ALPHA"));
    QCOMPARE(f->Model().intSSNListPos, int16_t(1));
    // Control also moves, from position 1 back to 0, though the checked save would still refuse.
    QTest::mouseClick(f->cmdPrevSSN, Qt::LeftButton, Qt::ControlModifier);
    QTRY_COMPARE(f->txtDesignation->text(), QString("BRAVO"));
    // Already at the first entry, Previous stays at position 0 and does not wrap round to the end
    // of the list.
    QTest::mouseClick(f->cmdPrevSSN, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(f->Model().intSSNListPos, int16_t(0));
    QTRY_COMPARE(f->cboSSN->currentText(), QString("0005"));
    // No number in the box.
    f->Model().Clearform();
    f->ShowModel();
    // Only the press is sent, which shows that the message comes before the button is released.
    // The release follows after the record is cleared, so a second message from it would fail
    // cleanup.
    QTest::mousePress(f->cmdNextSSN, Qt::LeftButton);
    QCOMPARE(prompts->messages(), std::vector<std::string>{"No number"});
    prompts->asked.clear();
    QTest::mouseRelease(f->cmdNextSSN, Qt::LeftButton, Qt::ShiftModifier);
  }
};

PV_QTEST_MAIN(MarkListWindow)
#include "marklist_qtest.moc"
