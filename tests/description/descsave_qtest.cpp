// Saving, Exit, Carry and Delete in the description window, driven from the
// main window through the prompts seam to the project file on disk.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <memory>

#include "support/qtestmain.h"
#include "support/answerprompts.h"
#include "support/boxvisits.h"
#include "support/whenmodal.h"
#include "../store/startupfixture.h"
#include "description/ui/frmDescription.h"
#include "desctext/spellcheck.h"
#include "desctext/ui/frmDescText.h"
#include "desctext/ui/frmSpellIt.h"
#include "gpsmap/ui/frmImage.h"
#include "gpsmap/ui/frmPlot.h"
#include "parvane/ui/frmmain.h"
#include "platform/filecalls.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "projectforms/ui/frmPosition.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "descwindowfixture.h"

namespace fs = std::filesystem;

namespace {

// Answers every question Yes (or OK) unless an answer is queued, and
// records what was asked.
using pvtest::YesPrompts;

std::string Bytes(const DescRecord& r) { return std::string(RecordBytes(r)); }

class AcceptEveryWord : public SpellEngine {
 public:
  bool spell(const std::string&) override { return true; }
  std::vector<std::string> suggest(const std::string&) override { return {}; }
};

DescRecord HeaderRecord() {
  DescRecord header;
  ClearRecord(header);
  header.SSN = "0000";
  return header;
}

}  // namespace

class DescriptionSaving : public QObject, pvtest::DescMainWindow<YesPrompts> {
  Q_OBJECT

  std::vector<std::string> Messages() {
    std::vector<std::string> out = prompts->messages();
    prompts->asked.clear();
    return out;
  }
  QStringList SsnList() const {
    QStringList out;
    for (int i = 0; i < f->cboSSN->count(); ++i) out << f->cboSSN->itemText(i).left(4);
    return out;
  }

 private slots:
  void init() {
    LoadMainWindow("descsave");
    strDefHemi1 = "N";
    strDefHemi2 = "W";
  }
  void cleanup() {
    CloseMainWindow();
  }

  void saveWritesTheMarkAndEmptiesTheWindow() {
    const DescRecord header = HeaderRecord();
    OpenProject(Bytes(header) + Bytes(pvtest::SavedRecovery("0012", "SMITH")));
    OpenWindow();
    Type(f->cboSSN, "12");
    QCOMPARE(f->txtDesignation->text(), QString("SMITH"));
    Type(f->txtDesignation, "JONES");
    f->cmdSave->click();
    QCOMPARE(Messages(), std::vector<std::string>());  // a clean mark: nothing asked
    QCOMPARE(f->txtDesignation->text(), QString());
    QCOMPARE(f->cboSSN->currentText(), QString());
    DescRecord stored;
    SetRecordBytes(stored, std::string_view(pvtest::ReadBytes(Des())).substr(kDescRecordLength));
    QCOMPARE(stored.Designation.trimmed(), std::string("JONES"));
    QVERIFY(!f->Model().blnSaveCancelled);

    // A blank text is asked about; No keeps the mark in the window.
    Type(f->cboSSN, "12");
    f->TextWindow()->txtViewFile->setPlainText("  ");
    prompts->messageAnswers.push_back(MsgResult::No);
    f->cmdSave->click();
    QCOMPARE(Messages(), std::vector<std::string>{"Descriptive text is blank.\r\nContinue?"});
    QVERIFY(f->Model().blnSaveCancelled);
    QCOMPARE(f->txtDesignation->text(), QString("JONES"));
  }

  // A box keeps what it was loaded with: keys typed at its end add only
  // themselves, and characters of the stored text that the key filters
  // would refuse stay (the heading check is where such text is judged).
  void aBoxKeepsWhatItWasLoadedWith_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("stamping");
    QTest::addColumn<QString>("designation");
    QTest::newRow("alias") << "txtAlias" << " jr" << "SMITH, JOHN JR" << "NO 5 1934 #2" << "O'HARE RM 1";
    QTest::newRow("stamping") << "txtStamp" << "2" << "SMITH, JOHN" << "NO 5 1934 #22" << "O'HARE RM 1";
    QTest::newRow("designation") << "txtDesignation" << "2" << "SMITH, JOHN" << "NO 5 1934 #2"
                                 << "O'HARE RM 12";
  }
  void aBoxKeepsWhatItWasLoadedWith() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, alias);
    QFETCH(QString, stamping);
    QFETCH(QString, designation);
    DescRecord mark = pvtest::SavedRecovery("0012", "O'HARE RM 1");
    mark.Alias = "SMITH, JOHN";
    mark.Stamping = "NO 5 1934 #2";
    OpenProject(Bytes(HeaderRecord()) + Bytes(mark));
    OpenWindow();
    Type(f->cboSSN, "12");
    auto* edit = f->findChild<QLineEdit*>(box);
    QVERIFY(edit && edit->isVisible());
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    QApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, typed.toLatin1().constData());
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
    f->cmdSave->click();
    DescRecord stored;
    SetRecordBytes(stored, std::string_view(pvtest::ReadBytes(Des())).substr(kDescRecordLength));
    QCOMPARE(QString::fromStdString(stored.Alias.trimmed()), alias);
    QCOMPARE(QString::fromStdString(stored.Stamping.trimmed()), stamping);
    QCOMPARE(QString::fromStdString(stored.Designation.trimmed()), designation);
  }

  void exitAsksInTwoStagesAndTheMainWindowOffersTheExport() {
    const DescRecord header = HeaderRecord();
    OpenProject(Bytes(header) + Bytes(pvtest::SavedRecovery("0012", "SMITH")));
    OpenWindow();
    Type(f->cboSSN, "12");
    // Unchanged: the first Exit empties the window, the second closes it.
    f->cmdCancel->click();
    QCOMPARE(Messages(), std::vector<std::string>());
    QVERIFY(f->isVisible());
    QCOMPARE(f->txtDesignation->text(), QString());
    QVERIFY(!w->blnChangesMadeToFile);

    Type(f->cboSSN, "12");
    Type(f->txtStamp, "NEW STAMP");
    const std::string question = "Changes have not been saved.\r\nSave them now?";
    prompts->messageAnswers.push_back(MsgResult::Cancel);
    f->cmdCancel->click();
    QCOMPARE(Messages(), std::vector<std::string>{question});
    QCOMPARE(f->txtStamp->text(), QString("NEW STAMP"));
    // Finding unsaved changes is enough, whatever the answer: other marks
    // may have changed since the project was opened.
    QVERIFY(w->blnChangesMadeToFile);
    prompts->messageAnswers.push_back(MsgResult::No);
    QTest::keyClick(f, Qt::Key_Escape);
    QCOMPARE(Messages(), std::vector<std::string>{question});
    QVERIFY(f->isVisible());
    QCOMPARE(f->txtStamp->text(), QString());
    f->cmdCancel->click();
    QVERIFY(!f->isVisible());
    QVERIFY(w->isVisible());
    // The stamp was never written.
    QCOMPARE(pvtest::ReadBytes(Des()), Bytes(header) + Bytes(pvtest::SavedRecovery("0012", "SMITH")));

    // The changes were discarded, but the main window still offers the
    // export when it ends.
    QVERIFY(w->blnChangesMadeToFile);

    // Changes saved through Exit's question make Exit offer the export too.
    w->blnChangesMadeToFile = false;
    OpenWindow();
    Type(f->cboSSN, "12");
    Type(f->txtStamp, "NEW STAMP");
    prompts->messageAnswers.push_back(MsgResult::Yes);
    f->cmdCancel->click();
    QCOMPARE(Messages().at(0), question);
    QVERIFY(w->blnChangesMadeToFile);
    prompts->asked.clear();
    prompts->messageAnswers = {MsgResult::No};
    w->mnuExit_Click();
    QCOMPARE(Messages().at(0),
             std::string("Changes have been made to the file.\r\nWould you like to export the .dsc file?"));
  }

  // The position window's Close changes nothing of a mark nobody touched: a
  // stored east longitude stays east (it was turned into 360 - lambda west,
  // Exit then asked and Yes stored "2084720.0 W" for "1511240.0 E"), and
  // blank letters, shown as the N and W they read as, are no change. Beside
  // them the north-west mark, as before.
  void anUntouchedPositionIsNoChange() {
    const DescRecord header = HeaderRecord();
    const auto marked = [](const char* ssn, const char* desig, const char* latHemi, const char* lat,
                           const char* lonHemi, const char* lon) {
      DescRecord r = pvtest::SavedRecovery(ssn, desig);
      r.LatHemi = latHemi;
      r.Latitude = lat;
      r.LonHemi = lonHemi;
      r.Longitude = lon;
      r.HDatum = "83";
      r.HSource = "O";
      r.HOrder = "4";
      r.HTech = "W";
      return r;
    };
    const std::string bytes = Bytes(header) + Bytes(marked("0012", "SYDNEY", "S", "335136.0", "E", "1511240.0")) +
                              Bytes(marked("0013", "BLANK", " ", "383000.0", " ", "0773000.0")) +
                              Bytes(marked("0014", "SMITH", "N", "383000.0", "W", "0773000.0"));
    OpenProject(bytes);
    OpenWindow();
    for (const char* ssn : {"12", "13", "14"}) {
      Type(f->cboSSN, ssn);
      frmPosition* p = f->Position();
      pvtest::WhenModal([&](QWidget*) {
        p->cmdClose->click();
        if (p->isVisible()) p->done(QDialog::Rejected);
      });
      f->cmdPos->click();
      QCOMPARE(Messages(), std::vector<std::string>());
      if (std::string(ssn) == "12") {
        QCOMPARE(p->txtLongitude->text(), QString("1511240.0"));
        QCOMPARE(p->txtHemi2->text(), QString("E"));
      }
      f->cmdCancel->click();
      QCOMPARE(Messages(), std::vector<std::string>());
      QCOMPARE(f->txtDesignation->text(), QString());
    }
    // (Opening the project fills a field of its own; the positions are as stored.)
    const std::string after = pvtest::ReadBytes(Des());
    QCOMPARE(after.size(), bytes.size());
    for (std::size_t rec = 1; rec < 4; ++rec) {
      DescRecord was, now;
      SetRecordBytes(was, std::string_view(bytes).substr(rec * kDescRecordLength, kDescRecordLength));
      SetRecordBytes(now, std::string_view(after).substr(rec * kDescRecordLength, kDescRecordLength));
      QCOMPARE(now.LatHemi.str() + now.Latitude.str() + now.LonHemi.str() + now.Longitude.str(),
               was.LatHemi.str() + was.Latitude.str() + was.LonHemi.str() + was.Longitude.str());
    }
  }

  // Through the window as a user does: a mark changed, Exit > No discards the
  // change, and the main window's File > Exit still offers the D-file export
  // (it once ended without asking).
  void exitAfterDiscardingStillOffersTheExport() {
    const DescRecord header = HeaderRecord();
    OpenProject(Bytes(header) + Bytes(pvtest::SavedRecovery("0012", "SMITH")));
    OpenWindow();
    Type(f->cboSSN, "12");
    Type(f->txtStamp, "NEW STAMP");
    prompts->messageAnswers.push_back(MsgResult::No);
    f->cmdCancel->click();
    QCOMPARE(Messages(), std::vector<std::string>{"Changes have not been saved.\r\nSave them now?"});
    prompts->asked.clear();
    f->cmdCancel->click();
    QVERIFY(!f->isVisible());
    prompts->messageAnswers = {MsgResult::No};
    w->action("mnuExit")->trigger();
    const std::vector<std::string> asked = Messages();
    QVERIFY(!asked.empty());
    QCOMPARE(asked.front(), std::string("Changes have been made to the file.\r\nWould you like to export the .dsc file?"));
  }

  // Closing with the plot window up leaves the main window hidden (the plot
  // is where the user came from); the photo viewer closes with the window,
  // and the carried text's flag ends.
  void exitLeavesThePlotUpAndTakesThePhotoViewer() {
    const DescRecord header = HeaderRecord();
    OpenProject(Bytes(header) + Bytes(pvtest::SavedRecovery("0012", "SMITH")));
    OpenWindow();
    QVERIFY(!w->isVisible());
    QPointer<frmPlot> plot = PlotForm(w.get());
    plot->show();
    ImageWindow()->show();
    f->TextWindow()->Tag = "Carry";
    f->cmdCancel->click();
    QCOMPARE(Messages(), std::vector<std::string>());
    QVERIFY(!f->isVisible());
    QVERIFY(!ImageWindow()->isVisible());
    QVERIFY(!w->isVisible());
    QCOMPARE(f->TextWindow()->Tag, std::string());
    // Without the plot the main window comes back.
    plot->close();
    QTRY_VERIFY(!plot);
    OpenWindow();
    ImageWindow()->show();
    f->cmdCancel->click();
    QVERIFY(!f->isVisible());
    QVERIFY(!ImageWindow()->isVisible());
    QVERIFY(w->isVisible());
  }

  void carriedTextMustChangeBeforeSaving() {
    const DescRecord header = HeaderRecord();
    OpenProject(Bytes(header) + Bytes(pvtest::SavedRecovery("0012", "SMITH")));
    OpenWindow();
    Type(f->cboSSN, "12");
    f->cmdCarry->click();
    QCOMPARE(f->Model().Tag, std::string("Carry"));
    QCOMPARE(f->TextWindow()->Tag, std::string("Carry"));
    QVERIFY(f->cboSSN->hasFocus());
    QCOMPARE(f->Position()->txtLatitude->text(), QString());
    // A used number is refused, a free one keeps the carried boxes. The
    // window activated again after the message (as it is when the box
    // closes) dropped the carry: the free number then asked about saving
    // the mark nobody changed, and No emptied every carried box.
    Type(f->cboSSN, "12");
    QCOMPARE(Messages(), std::vector<std::string>{"Number Already Used."});
    QEvent activated(QEvent::WindowActivate);
    QCoreApplication::sendEvent(f, &activated);
    QCOMPARE(f->Model().Tag, std::string("Carry"));
    prompts->messageAnswers.push_back(MsgResult::No);
    Type(f->cboSSN, "13");
    QCOMPARE(Messages(), std::vector<std::string>());
    prompts->messageAnswers.clear();
    QCOMPARE(f->cboCounty->currentText(), QString("ALLEGANY"));
    Type(f->txtDesignation, "SMITH 2");
    f->cmdSave->click();
    QCOMPARE(prompts->asked.at(0).text, std::string("Carried descriptive text must be\r\nchanged before saving."));
    QCOMPARE(prompts->asked.at(0).title, std::string("Save description"));
    prompts->asked.clear();
    QVERIFY(f->Model().blnSaveCancelled);
    // Next stays on the carried point.
    QTest::mouseClick(f->cmdNextSSN, Qt::LeftButton);
    prompts->asked.clear();
    QCOMPARE(f->txtDesignation->text(), QString("SMITH 2"));
    // One keystroke in the text lifts the refusal.
    f->TextWindow()->txtViewFile->moveCursor(QTextCursor::End);
    QTest::keyClicks(f->TextWindow()->txtViewFile, "X");
    QCOMPARE(f->TextWindow()->Tag, std::string());
    f->cmdSave->click();
    QVERIFY(!f->Model().blnSaveCancelled);
    QCOMPARE(std::filesystem::file_size(Des()), 3 * kDescRecordLength);
    QCOMPARE(intSSNIndex[13], std::int16_t(3));
    prompts->asked.clear();
  }

  // Leaving the D/R, recovery or setting code box ran its refill every
  // time: a code box tabbed through with its code unchanged emptied the
  // typed date set, agency and chief of party (a recovery), put today's
  // date and the default agencies back (a new mark), or replaced the
  // stability the user chose.
  void tabbingThroughACodeBoxKeepsWhatWasTyped() {
    OpenProject(Bytes(HeaderRecord()) + Bytes(pvtest::SavedRecovery("0012", "SMITH")));
    OpenWindow();
    Type(f->cboSSN, "7");
    Messages();
    Type(f->cboDRCode, "R");
    Type(f->cboRecCode, "F");
    Messages();
    f->txtDateSet->setText("19650412");
    f->cboMonAgcy->setEditText("QZV");
    f->txtSetCOP->setText("JKL");
    // Back into the recovery code box, "F" kept, Tab.
    Type(f->cboRecCode, "F");
    QCOMPARE(f->txtDateSet->text(), QString("19650412"));
    QCOMPARE(f->cboMonAgcy->currentText(), QString("QZV"));
    QCOMPARE(f->txtSetCOP->text(), QString("JKL"));
    // The same through the D/R code box.
    Type(f->cboDRCode, "R");
    QCOMPARE(f->txtDateSet->text(), QString("19650412"));
    QCOMPARE(f->txtSetCOP->text(), QString("JKL"));
    Messages();

    // A stored mark's setting code left unchanged keeps the chosen stability.
    f->cboSurfSet->setEditText("16");
    Type(f->cboSurfSet, "16");
    if (f->cboStabOver->isVisible()) {
      Type(f->cboStabOver, "A");
      Type(f->cboSurfSet, "16");
      QCOMPARE(f->cboStabOver->currentText(), QString("A"));
    }
    Messages();
  }

  // The mode follows the codes the boxes hold at every leave, however
  // they came back to the loaded ones: a stored recovery ("R" "T") moved to
  // another mode and its codes typed back is shown, checked and saved as a
  // recovery again. Leaving the boxes skipped the mode while both codes
  // read as loaded: the window kept the mode last set ("D": no recovery
  // frame, and Save emptied the recovering agency, chief of party and date
  // and stored condition "S"; "N": no condition, and Save stored "N").
  void codesTypedBackToTheLoadedOnesSetTheirMode_data() {
    QTest::addColumn<QStringList>("typed");  // "box=code", each left by Tab
    QTest::newRow("D, then R and T") << QStringList{"cboDRCode=D", "cboDRCode=R", "cboRecCode=T"};
    QTest::newRow("N, then T") << QStringList{"cboRecCode=N", "cboRecCode=T"};
    QTest::newRow("F, then T") << QStringList{"cboRecCode=F", "cboRecCode=T"};
  }
  void codesTypedBackToTheLoadedOnesSetTheirMode() {
    QFETCH(QStringList, typed);
    const DescRecord mark = pvtest::SavedRecovery("0012", "SMITH");
    const std::string project = Bytes(HeaderRecord()) + Bytes(mark);
    OpenProject(project);
    OpenWindow();
    Type(f->cboSSN, "12");
    const QString loadedCaption = f->windowTitle();
    QVERIFY(loadedCaption.startsWith("Totally Re-describe a Mark in "));
    for (const QString& t : typed) Type(f->findChild<QWidget*>(t.section('=', 0, 0)), qPrintable(t.section('=', 1)));
    QCOMPARE(f->windowTitle(), loadedCaption);
    QVERIFY(f->fraRecovery->isVisible());
    QVERIFY(f->cboCondition->isVisible());
    QCOMPARE(f->cboRecAgcy->currentText(), QString("QZV"));
    QCOMPARE(f->txtRecCOP->text(), QString("ABC"));
    QCOMPARE(f->txtDateRec->text(), QString("20200505"));
    // The condition the other mode set ("S" emptied, "N") typed back too.
    Type(f->cboCondition, "G");
    if (f->txtPid->text().isEmpty()) Type(f->txtPid, "AB1234");  // emptied by mode F
    Messages();
    f->cmdSave->click();
    QCOMPARE(Messages(), std::vector<std::string>());
    QCOMPARE(pvtest::ReadBytes(Des()), project);
  }

  // The rod/pipe frame follows the setting code the box holds whenever the
  // box is left: passing through the surface category (whose leave shows
  // the frame) and then the setting code leaves it as the code calls for,
  // with the stored stability and depths. Leaving the setting code
  // unchanged skipped its whole rule, so after a pass the frame of a mark
  // whose code has none stayed shown.
  void theRodPipeFrameFollowsTheSettingCodeAtEveryLeave_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("rodPipe");
    QTest::newRow("a disk set in rock, 00") << "00" << false;
    QTest::newRow("a driven rod, 16") << "16" << true;
  }
  void theRodPipeFrameFollowsTheSettingCodeAtEveryLeave() {
    QFETCH(QString, setting);
    QFETCH(bool, rodPipe);
    DescRecord mark = pvtest::SavedRecovery("0012", "SMITH");
    mark.SurfSetCode = setting.toStdString();
    mark.SurfStability = "A";  // not the code's own
    mark.RodDepth = "12";
    mark.RodDepthUnits = "FT";
    OpenProject(Bytes(HeaderRecord()) + Bytes(mark));
    OpenWindow();
    Type(f->cboSSN, "12");
    QCOMPARE(f->fraRodPipe->isVisible(), rodPipe);
    pvtest::TabThrough(f->cboSurfCat);
    QVERIFY(f->fraRodPipe->isVisible());  // the category's leave shows every frame of the marker
    pvtest::TabThrough(f->cboSurfSet);
    QCOMPARE(f->fraRodPipe->isVisible(), rodPipe);
    QCOMPARE(f->cboStabOver->currentText(), QString("A"));
    QCOMPARE(f->txtDepth->text(), QString("12"));
    Messages();
  }

  void deleteRemovesTheMarkOrSaysWhyNot() {
    const DescRecord header = HeaderRecord();
    const std::string project = Bytes(header) + Bytes(pvtest::SavedRecovery("0012", "SMITH")) + Bytes(pvtest::SavedRecovery("0020", "ODD"));
    OpenProject(project);
    OpenWindow();
    Type(f->cboSSN, "12");
    // No and Cancel change nothing.
    for (MsgResult answer : {MsgResult::No, MsgResult::Cancel}) {
      prompts->messageAnswers.push_back(answer);
      f->cmdDelete->click();
      QCOMPARE(Messages(), std::vector<std::string>{
                               "This will delete the description from the file.\r\nAre you sure you want to delete it?"});
      QCOMPARE(pvtest::ReadBytes(Des()), project);
    }
    // An SSN without a record: said, the boxes and CurDesc stay.
    f->Model().SetText("cboSSN", "0042");
    f->ShowModel();
    f->cmdDelete->click();
    QCOMPARE(Messages().back(), std::string("Record not found for point 0042"));
    QCOMPARE(f->txtDesignation->text(), QString("SMITH"));
    QCOMPARE(CurDesc.Designation.trimmed(), std::string("SMITH"));
    QCOMPARE(pvtest::ReadBytes(Des()), project);
    // A read of the project or a write that fails: said, CurDesc kept.
    f->Model().SetText("cboSSN", "0012");
    f->ShowModel();
    for (const auto& [kind, said] : {std::pair{FileCall::Open, std::string("Could not read ")},
                                     std::pair{FileCall::Write, std::string("Could not write to .des file!")}}) {
      {
        FileFault fault(kind, 1);
        f->cmdDelete->click();
      }
      QCOMPARE(Messages().back().substr(0, said.size()), said);
      QCOMPARE(CurDesc.Designation.trimmed(), std::string("SMITH"));
      QCOMPARE(pvtest::ReadBytes(Des()), project);
    }
    // Yes: one record fewer, the SSN gone from every list.
    f->cmdDelete->click();
    QCOMPARE(Messages(), (std::vector<std::string>{
                             "This will delete the description from the file.\r\nAre you sure you want to delete it?",
                             " Description deleted!"}));
    QCOMPARE(pvtest::ReadBytes(Des()), Bytes(header) + Bytes(pvtest::SavedRecovery("0020", "ODD")));
    QCOMPARE(SsnList(), QStringList{"0020"});
    QCOMPARE(intSSNIndex[12], std::int16_t(0));
    QCOMPARE(f->txtDesignation->text(), QString());
  }

  void aFailingDiskKeepsTheEntriesAndTheFile() {
    const DescRecord header = HeaderRecord();
    const std::string project = Bytes(header) + Bytes(pvtest::SavedRecovery("0012", "SMITH")) + Bytes(pvtest::SavedRecovery("0020", "ODD"));
    OpenProject(project);
    OpenWindow();
    Type(f->cboSSN, "12");
    Type(f->txtDesignation, "CHANGED");
    {
      FileFault fault(FileCall::Open, 1);
      f->cmdSave->click();
    }
    const std::vector<std::string> said = Messages();
    QCOMPARE(said.size(), std::size_t(1));
    QVERIFY(said[0].rfind("Could not write to .des file!\r\n", 0) == 0);
    QVERIFY(f->Model().blnSaveCancelled);
    QCOMPARE(f->txtDesignation->text(), QString("CHANGED"));
    QCOMPARE(pvtest::ReadBytes(Des()), project);
    // Next (checked or forced) stays on the mark when the write fails.
    for (Qt::KeyboardModifiers mod : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
      {
        FileFault fault(FileCall::Open, 1);
        QTest::mouseClick(f->cmdNextSSN, Qt::LeftButton, mod);
      }
      prompts->asked.clear();
      QCOMPARE(f->cboSSN->currentText(), QString("0012"));
      QCOMPARE(f->txtDesignation->text(), QString("CHANGED"));
    }
    QCOMPARE(pvtest::ReadBytes(Des()), project);
    // The disk is back: the save goes through.
    f->cmdSave->click();
    QCOMPARE(f->txtDesignation->text(), QString());
    prompts->asked.clear();
  }

  // File > New onto an existing file, and File > Open of a D-file whose
  // project exists: the window asked about the edited mark and emptied it
  // before "File exists.  Overwrite?" / "Warning - ... exists!"; No there
  // left the user in the same project with the edits gone.
  void noAtNewOrOpenKeepsTheEditedMark() {
    OpenProject(Bytes(HeaderRecord()) + Bytes(pvtest::SavedRecovery("0012", "SMITH")));
    const std::string project = pvtest::ReadBytes(Des());
    const fs::path other = dir / "other.des";
    pvtest::WriteBytes(other, "OTHER");
    const fs::path dsc = dir / "job2.dsc";
    pvtest::WriteBytes(dsc, "D");
    pvtest::WriteBytes(dir / "job2.des", project);
    OpenWindow();
    Type(f->cboSSN, "12");
    Type(f->txtDesignation, "JONES");
    for (const bool open : {false, true}) {
      prompts->asked.clear();
      prompts->textAnswers.push_back(open ? dsc.string() : other.string());
      prompts->messageAnswers.push_back(MsgResult::No);
      w->action(open ? "mnuFileOpen" : "mnuFileNew")->trigger();
      const std::vector<std::string> asked = Messages();
      QCOMPARE(asked.size(), std::size_t(1));
      QCOMPARE(QString::fromStdString(asked[0]),
               open ? QString::fromStdString("Warning - " + (dir / "job2.des").string() + " exists!\r\nContinue?")
                    : QString("File exists.  Overwrite?"));
      QCOMPARE(f->txtDesignation->text(), QString("JONES"));
      QCOMPARE(f->cboSSN->currentText(), QString("0012"));
      QCOMPARE(strDesFileName, Des());
      QCOMPARE(pvtest::ReadBytes(Des()), project);
      QCOMPARE(pvtest::ReadBytes(other), std::string("OTHER"));
    }
  }

  // File > New, three marks entered (one carried), one deleted, Exit: the
  // project file equals one built record by record.
  // A text emptied in the text window by its own commands stays empty when
  // the window closes, and Save stores it empty (the Text button once gave
  // the stored text back to a blank box, so the command never took
  // effect). A text the window emptied itself (the close box's unload)
  // still gets the stored text back.
  void aTextEmptiedByTheUserStaysEmpty_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("restored");
    QTest::newRow("Delete Historical Text") << "mnuDelHistTxt" << "txtViewHist" << false;
    QTest::newRow("Clear") << "cmdClear" << "txtViewFile" << false;
    QTest::newRow("Delete All New Text") << "mnuEditDelete" << "txtViewFile" << false;
    QTest::newRow("close box, unloaded") << "close box" << "txtViewHist" << true;
  }
  void aTextEmptiedByTheUserStaysEmpty() {
    QFETCH(QString, command);
    QFETCH(QString, box);
    QFETCH(bool, restored);
    DescRecord mark = pvtest::SavedRecovery("0012", "SMITH");
    mark.NewText = "THE MARK IS A DISK.";
    mark.HistText = "OLD HISTORICAL TEXT";
    OpenProject(Bytes(HeaderRecord()) + Bytes(mark));
    OpenWindow();
    Type(f->cboSSN, "12");
    QString emptied = "unset";
    pvtest::WhenModal([&](QWidget* modal) {
      auto* t = qobject_cast<frmDescText*>(modal);
      QVERIFY(t);
      auto* text = t->findChild<QPlainTextEdit*>(box);
      if (command == "close box") {
        t->close();  // answered Yes: the window unloads, emptying its boxes
      } else {
        if (auto* b = t->findChild<QPushButton*>(command)) b->click();
        else t->action(command)->trigger();
        emptied = text->toPlainText();
        t->cmdClose->click();
      }
    });
    f->cmdTextForm->click();
    const std::string stored = box == "txtViewHist" ? "OLD HISTORICAL TEXT" : "THE MARK IS A DISK.";
    QCOMPARE(QString::fromStdString(f->Model().Text(box.toStdString())).trimmed(),
             restored ? QString::fromStdString(stored) : QString());
    if (!restored) QCOMPARE(emptied, QString());
    f->cmdSave->click();
    DescRecord written;
    SetRecordBytes(written, std::string_view(pvtest::ReadBytes(Des())).substr(kDescRecordLength));
    const std::string kept = box == "txtViewHist" ? written.HistText.trimmed() : written.NewText.trimmed();
    QCOMPARE(kept, restored ? stored : std::string());
  }

  // The spelling indicator reads YES only for the text a check ran over to
  // its end: a check cancelled before Start, or whose engine does not
  // start, leaves NO, and a change of the text after a check (one of the
  // same length too) makes it NO again; Save stores the flag as it reads.
  // (The indicator once read YES whatever happened in the checker, and a
  // change that kept the length kept it.)
  void theSpellingFlagHoldsForTheTextChecked_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("flag");
    QTest::newRow("Cancel before Start") << "cancel" << "N";
    QTest::newRow("engine does not start") << "no engine" << "N";
    QTest::newRow("checked to the end") << "checked" << "Y";
    QTest::newRow("checked, then an edit of the same length") << "edited" << "N";
  }
  void theSpellingFlagHoldsForTheTextChecked() {
    QFETCH(QString, how);
    QFETCH(QString, flag);
    const auto tools = CurrentDescTextTools().spelling;
    const auto factory = SpellEngineFactory();
    InstallSpellChecker();
    SpellEngineFactory() = [how](std::string& error) -> std::unique_ptr<SpellEngine> {
      if (how == "no engine") {
        error = kNoDictionary;
        return nullptr;
      }
      return std::make_unique<AcceptEveryWord>();
    };
    DescRecord mark = pvtest::SavedRecovery("0012", "SMITH");
    mark.NewText = "THE MARK IS DESCRIBED NEAR THE RAOD.";
    OpenProject(Bytes(HeaderRecord()) + Bytes(mark));
    OpenWindow();
    Type(f->cboSSN, "12");
    QCOMPARE(f->Panels[0]->text(), QString("Spelling Checked: NO"));
    QString shown;
    pvtest::ModalAnswerer answerer([&](QWidget* modal) {
      if (auto* checker = qobject_cast<frmSpellIt*>(modal)) {
        checker->findChild<QPushButton*>(how == "cancel" ? "cmdCancel" : "cmdStart")->click();
        return;
      }
      auto* t = qobject_cast<frmDescText*>(modal);
      if (!t) return;
      QTimer::singleShot(0, t, [&, t] {
        t->cmdChkSpell->click();
        shown = f->Panels[0]->text();
        if (how == "edited") {
          QTextCursor c = t->txtViewFile->textCursor();
          const int at = t->txtViewFile->toPlainText().indexOf("DESCRIBED");
          c.setPosition(at);
          c.setPosition(at + 9, QTextCursor::KeepAnchor);
          t->txtViewFile->setTextCursor(c);
          t->txtViewFile->setFocus();
          QTest::keyClicks(t->txtViewFile, "DESCRIBDE");
        }
        t->cmdClose->click();
      });
    });
    f->cmdTextForm->click();
    CurrentDescTextTools().spelling = tools;
    SpellEngineFactory() = factory;
    QCOMPARE(shown, how == "cancel" || how == "no engine" ? QString("Spelling Checked: NO")
                                                          : QString("Spelling Checked: YES"));
    QCOMPARE(f->Panels[0]->text(), flag == "Y" ? QString("Spelling Checked: YES") : QString("Spelling Checked: NO"));
    f->cmdSave->click();
    DescRecord written;
    SetRecordBytes(written, std::string_view(pvtest::ReadBytes(Des())).substr(kDescRecordLength));
    QCOMPARE(QString::fromStdString(written.SpellChecked.str()), flag);
    QCOMPARE(written.NewText.trimmed(), how == "edited" ? std::string("THE MARK IS DESCRIBDE NEAR THE RAOD.")
                                                        : std::string("THE MARK IS DESCRIBED NEAR THE RAOD."));
  }

  void aWholeSessionLeavesTheExpectedFile() {
    dir = pvtest::MakeTempDir("session");
    strDefAgency = "QZV";
    strDefGroup = "F";
    strDefCOP = "ABC";
    strDefHDatum = "83";
    prompts->textAnswers.push_back(Des());
    {
      pvtest::ModalAnswerer okay([](QWidget* modal) {
        if (auto* ds = qobject_cast<frmDataSet*>(modal)) {
          ds->cboState->setEditText("MD");
          ds->cmdOkay_Click();
        }
        if (auto* hz = qobject_cast<frmHorzDataSet*>(modal)) {
          hz->txtDtStart->setText("20000101");
          hz->txtDtComp->setText("20301231");
          hz->cmdOkay_Click();
        }
      });
      w->action("mnuFileNew")->trigger();
    }
    const std::string header = pvtest::ReadBytes(Des());
    QCOMPARE(header.size(), kDescRecordLength);
    strDefState = "MD";
    prompts->asked.clear();
    OpenWindow();

    const auto enterNewMark = [&](const char* ssn, const char* desig, const char* text) {
      Type(f->cboSSN, ssn);
      Type(f->cboDRCode, "D");
      Type(f->txtDesignation, desig);
      f->cboCounty->setEditText("ALLEGANY");
      f->txtDateSet->setText("20100102");
      f->cboSurfType->setEditText("DD");
      f->cboSurfSet->setEditText("00");
      f->cboSurfMag->setEditText("N");
      f->TextWindow()->txtViewFile->setPlainText(text);
      f->cmdSave->click();
      QVERIFY2(!f->Model().blnSaveCancelled, ssn);
    };
    enterNewMark("1", "ALPHA", "FIRST MARK.");
    enterNewMark("2", "BRAVO", "SECOND MARK.");
    // Mark 3 carried from mark 2.
    Type(f->cboSSN, "2");
    f->cmdCarry->click();
    Type(f->cboSSN, "3");
    Type(f->txtDesignation, "CHARLIE");
    f->TextWindow()->txtViewFile->setPlainText("THIRD MARK.");
    f->cmdSave->click();
    QVERIFY(!f->Model().blnSaveCancelled);
    // Mark 2 deleted.
    Type(f->cboSSN, "2");
    f->cmdDelete->click();
    QCOMPARE(SsnList(), (QStringList{"0001", "0003"}));
    QTest::keyClick(f, Qt::Key_Escape);
    QTest::keyClick(f, Qt::Key_Escape);
    QVERIFY(!f->isVisible());
    QVERIFY(!w->blnChangesMadeToFile);
    w->mnuExit_Click();

    const auto expected = [](const char* ssn, const char* desig, const char* text, bool positioned) {
      DescRecord r;
      ClearRecord(r);
      r.SSN = ssn;
      r.DRCode = "D";
      r.Designation = desig;
      r.Country = "US";
      r.State = "MD";
      r.County = "ALLEGANY";
      r.SetAgency = "QZV";
      r.DateSet = "20100102";
      r.SetCOP = "ABC";
      r.LogoAgency = "QZV";
      r.Condition = "S";
      r.SurfCat = "D";
      r.SurfType = "DD";
      r.SurfMagCode = "N";
      r.SurfStability = "C";
      r.SurfSetCode = "00";
      r.NewText = text;
      r.LoadFlag = "Y";
      r.SpellChecked = "N";
      r.NeighborRun = "N";
      r.DiscrepRun = " ";
      if (positioned) {
        r.LatHemi = "N";
        r.LonHemi = "W";
        r.HDatum = "83";  // the project's vertical datum (none here) is the default
      }
      return Bytes(r);
    };
    const std::string built = header.substr(0, kDescRecordLength) +
                              expected("0001", "ALPHA", "FIRST MARK.", true) +
                              expected("0003", "CHARLIE", "THIRD MARK.", false);
    const std::string actual = pvtest::ReadBytes(Des());
    QCOMPARE(actual.size(), built.size());
    for (std::size_t i = 0; i < built.size(); ++i)
      if (actual[i] != built[i])
        QFAIL(qPrintable(QString("first difference at byte %1 (record %2, offset %3)")
                             .arg(i)
                             .arg(i / kDescRecordLength + 1)
                             .arg(i % kDescRecordLength)));
  }
};

PV_QTEST_MAIN(DescriptionSaving)
#include "descsave_qtest.moc"
