// Tools > Geographic to State Plane and UTM from the main window: the zone
// list and the zone kept between sessions, a source mark loaded and
// converted, typing rules, F3 with its UTM zone question through the prompts
// seam, Save into a mark of the project on disk, Exit, Esc and a printed page.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cmath>
#include <memory>

#include "support/otherprogram.h"
#include "support/passthrough.h"
#include "support/qtestmain.h"
#include "support/boxvisits.h"
#include "toolwindowfixture.h"
#include "geoproject.h"
#include "geodesy/ui/frmGPPC.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/ui/projectchanged.h"
#include "store/ui/printwindow.h"

namespace fs = std::filesystem;

class GPPCWindow : public QObject {
  Q_OBJECT

  pvtest::ToolWindowFixture fx;
  std::shared_ptr<ScriptedPrompts> prompts;
  frmMain* w = nullptr;
  fs::path dir;
  frmGPPC* f = nullptr;

  void Open() {
    QVERIFY(w->action("mnuGPPC")->isEnabled());
    w->action("mnuGPPC")->trigger();
    f = ExistingGPPCForm();
    QVERIFY(f && f->isVisible());
  }
  void Pick(QComboBox* box, const char* ssn) {
    const int i = box->findText(ssn, Qt::MatchStartsWith);
    QVERIFY(i >= 0);
    Q_EMIT box->activated(i);
  }
  // The window shown and active, so that Tab and clicks move the focus as
  // the user's do.
  void OpenActive() {
    Open();
    QVERIFY(pvtest::ShowForAWalk(f) > 0);
  }
  // What the window shows of the plane position (and prints).
  QStringList Plane() const {
    return {f->txtNorth->text(), f->txtEast->text(), f->txtTheta->text(), f->txtScale->text(),
            f->txtUnits->text(), f->txtGrid->text()};
  }
  // The plane position of `latitude` and `longitude` typed afresh, each box
  // left with Tab.
  QStringList TypedAfresh(const QString& latitude, const QString& longitude) {
    pvtest::ClickInTypeAndTab(f->txtLatitude, latitude);
    pvtest::ClickInTypeAndTab(f->txtLongitude, longitude);
    return Plane();
  }
  void PickZone(const char* zone) {
    const int i = f->cboSPCZone->findText(zone);
    QVERIFY(i >= 0);
    f->cboSPCZone->setCurrentIndex(i);
    Q_EMIT f->cboSPCZone->activated(i);
  }

 private Q_SLOTS:
  void init() {
    fx.Start("gppcwin", {{"0012", "FLINDERS", "391234.56789", "0771234.56789", "N", "30.12", "-32.50"},
                         {"0013", "BUNINYONG", "373910.15610", "0760424.61610"}});
    prompts = fx.prompts;
    w = fx.main.get();
    dir = fx.dir;
  }
  void cleanup() {
    delete ExistingGPPCForm();
    fx.Stop();
  }

  void sourceMarkConvertedAndSavedToANewMark() {
    Open();
    QCOMPARE(f->windowTitle(), QString("GP-PC  PC-GP Computations    (F3 for PC-GP)"));
    QVERIFY(f->isModal());
    QCOMPARE(f->cboSPCZone->currentText(), QString("MD    1900"));
    QCOMPARE(f->cboSPCZone->count(), 124);
    QVERIFY(f->OptSPCMt->isChecked());
    QVERIFY(f->cboSPCZone->isVisible() && !f->lblUTMZone->isVisible());
    QCOMPARE(f->cboSource->count(), 2);
    QCOMPARE(f->cboDestination->count(), 2);

    Pick(f->cboSource, "0012");
    QCOMPARE(f->cboSource->currentText(), QString("0012"));
    QCOMPARE(f->txtStaName->text(), QString("FLINDERS"));
    QCOMPARE(f->txtLatitude->text(), QString("39-12-34.56789"));
    QCOMPARE(f->txtLongitude->text(), QString("077-12-34.56789"));
    QCOMPARE(f->txtElM->text(), QString("62.6"));
    QCOMPARE(f->txtGeoid->text(), QString("-32.50"));
    QCOMPARE(f->txtNorth->text().section('.', 1).size(), 3);
    QCOMPARE(f->txtUnits->text(), QString("Meters"));
    QVERIFY(f->txtScale->text().startsWith("0.9999"));
    QVERIFY(f->txtGrid->text().startsWith("0.9999"));
    const QString metres = f->txtNorth->text();

    f->optSPCFt->click();
    QCOMPARE(f->txtUnits->text(), QString("US Survey Feet"));
    QVERIFY(f->txtNorth->text() != metres);
    f->OptUTM->click();
    QVERIFY(!f->cboSPCZone->isVisible() && f->lblUTMZone->isVisible());
    QCOMPARE(f->lblUTMZone->text(), QString("UTM     18"));
    f->OptSPCMt->click();
    QCOMPARE(f->txtNorth->text(), metres);
    QVERIFY(prompts->asked.empty());

    // A point box keeps four characters: "31" becomes "0031" when left.
    f->cboDestination->setEditText("31");
    f->cboDestination_LostFocus();
    QCOMPARE(f->cboDestination->currentText(), QString("0031"));
    QTest::keyClicks(f->cboDestination->lineEdit(), "5");
    QCOMPARE(f->cboDestination->currentText(), QString("0031"));
    f->txtStaName->setText("");
    QTest::keyClicks(f->txtStaName, "copy of flinders");
    QCOMPARE(f->txtStaName->text(), QString("COPY OF FLINDERS"));
    f->txtLatitude->setText("-12-30-00.00000");
    f->cmdSave->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Position saved to file!"});
    prompts->asked.clear();
    QCOMPARE(f->txtLatitude->text() + f->cboDestination->currentText() + f->cboSPCZone->currentText(),
             QString());
    QCOMPARE(f->cboSource->count(), 3);

    int16_t flag = 1;
    ClearDescRecord();
    ReadDescRecord((dir / "job.des").string(), flag, 31);
    QCOMPARE(flag, int16_t(0));
    QCOMPARE(CurDesc.Designation.trimmed(), std::string("COPY OF FLINDERS"));
    QCOMPARE(CurDesc.Latitude.trimmed(), std::string("123000.00000"));
    QCOMPARE(CurDesc.LatHemi.str(), std::string("S"));
    QCOMPARE(CurDesc.Longitude.trimmed(), std::string("0771234.56789"));
    QCOMPARE(CurDesc.OrthoHeight.trimmed(), std::string("62.6"));
    QCOMPARE(CurDesc.SPCZone1.str(), std::string("MD   "));
  }

  // Text that is no angle or number is refused with the form expected, and
  // nothing is computed (or saved) from it: no grid values are left beside it.
  void badNumbersAreRefusedNotComputed_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letters in a latitude") << "txtLatitude" << "AB39X05" << "DDMMSS.sssss";
    QTest::newRow("too short a latitude") << "txtLatitude" << "45" << "DDMMSS.sssss";
    QTest::newRow("latitude beyond 90") << "txtLatitude" << "951234" << "DDMMSS.sssss";
    QTest::newRow("letters in a longitude") << "txtLongitude" << "45abc" << "DDDMMSS.sssss";
    QTest::newRow("a height of letters") << "txtElM" << "12x" << "number";
  }
  void badNumbersAreRefusedNotComputed() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Open();
    Pick(f->cboSource, "0012");
    QVERIFY(!f->txtNorth->text().isEmpty() && !f->txtTheta->text().isEmpty());
    auto* edit = f->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    prompts->messageAnswers = {MsgResult::Ok};
    // Leaving the longitude box computes (from all the boxes).
    f->txtLongitude_LostFocus();
    QCOMPARE(prompts->messages().size(), size_t(1));
    const std::string message = prompts->messages()[0];
    QVERIFY2(message.find(typed.toUpper().toStdString()) != std::string::npos, message.c_str());
    QVERIFY2(message.find(expected.toStdString()) != std::string::npos, message.c_str());
    for (QLineEdit* result : {f->txtNorth, f->txtEast, f->txtTheta, f->txtScale, f->txtGrid})
      QCOMPARE(result->text(), QString());
    prompts->asked.clear();

    // Nor is it saved into a mark.
    const std::string before = pvtest::ReadBytes(dir / "job.des");
    f->cboDestination->setEditText("0031");
    prompts->messageAnswers = {MsgResult::Ok};
    f->cmdSave->click();
    QCOMPARE(prompts->messages().size(), size_t(1));
    QVERIFY(prompts->messages()[0].find(expected.toStdString()) != std::string::npos);
    QCOMPARE(pvtest::ReadBytes(dir / "job.des"), before);
    prompts->asked.clear();
  }

  void badGridCoordinatesAreRefusedByF3() {
    Open();
    f->txtNorth->setText("4,341,000.000");
    f->txtEast->setText("3O8,000.000");  // a letter O for a zero
    prompts->messageAnswers = {MsgResult::Ok};
    QTest::keyClick(f->txtNorth, Qt::Key_F3);
    QCOMPARE(prompts->messages().size(), size_t(1));
    QVERIFY(prompts->messages()[0].find("3O8,000.000") != std::string::npos);
    QVERIFY(prompts->messages()[0].find("number") != std::string::npos);
    QCOMPARE(f->txtLatitude->text() + f->txtLongitude->text(), QString());
    prompts->asked.clear();
  }

  void nothingSavedWithoutADestination() {
    Open();
    Pick(f->cboSource, "0013");
    const std::string before = pvtest::ReadBytes(dir / "job.des");
    f->cmdSave->click();
    QVERIFY(prompts->asked.empty());
    QCOMPARE(pvtest::ReadBytes(dir / "job.des"), before);
    QCOMPARE(f->txtStaName->text(), QString("BUNINYONG"));
  }

  // The mark has an ellipsoid and a geoid height and no orthometric one:
  // the 62.6 worked out from them serves the combined factor, and saving the
  // mark back into itself leaves its orthometric height blank; a height the
  // user types there is saved.
  void aWorkedOutHeightIsNotSavedAsTheMarksOwn() {
    Open();
    Pick(f->cboSource, "0012");
    Pick(f->cboDestination, "0012");
    QCOMPARE(f->txtElM->text(), QString("62.6"));
    QVERIFY(!f->txtGrid->text().isEmpty());
    f->cmdSave->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Position saved to file!"});
    prompts->asked.clear();
    int16_t flag = 1;
    ReadDescRecord((dir / "job.des").string(), flag, 12);
    QCOMPARE(flag, int16_t(0));
    QCOMPARE(CurDesc.OrthoHeight.trimmed(), std::string());
    QCOMPARE(CurDesc.GeoidHeight.trimmed(), std::string("-32.50"));

    Pick(f->cboSource, "0012");
    Pick(f->cboDestination, "0012");
    f->txtElM->setFocus();
    f->txtElM->selectAll();
    QTest::keyClicks(f->txtElM, "63.0");
    f->cmdSave->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Position saved to file!"});
    prompts->asked.clear();
    ReadDescRecord((dir / "job.des").string(), flag, 12);
    QCOMPARE(CurDesc.OrthoHeight.trimmed(), std::string("63.0"));
  }

  // A stored height that is no number (a lone "." an earlier B-file import
  // left for blank columns, in the ellipsoid and geoid heights too) is no
  // height. The box showed "." (Save then refused it as an invalid
  // orthometric height); beside "." ellipsoid and geoid heights it would be
  // worked out as 0.0 from them. It shows what the one height reader gives,
  // a height worked out from given ellipsoid and geoid heights as for a
  // blank field, and Save into the mark itself leaves its heights as stored.
  // A height given is the control.
  void aStoredHeightThatIsNoNumberIsNoHeight_data() {
    QTest::addColumn<QString>("ortho");
    QTest::addColumn<QString>("ellip");
    QTest::addColumn<QString>("geoid");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a point") << "." << "" << "" << "";
    QTest::newRow("a point in every height") << "    .     " << "    .     " << "    .     " << "";
    QTest::newRow("a point beside ellipsoid and geoid heights") << "." << "30.12" << "-32.50" << "62.6";
    QTest::newRow("a point beside a point geoid height") << "." << "30.12" << "." << "";
    QTest::newRow("control: a height") << "12.5" << "30.12" << "-32.50" << "12.5";
  }
  void aStoredHeightThatIsNoNumberIsNoHeight() {
    QFETCH(QString, ortho);
    QFETCH(QString, ellip);
    QFETCH(QString, geoid);
    QFETCH(QString, shown);
    const std::string des = (dir / "job.des").string();
    const std::string err = pvtest::AsTheOtherProgram(des, [&] {
      return pvtest::RewriteMark(13, [&](DescRecord& r) {
        r.OrthoHeight = ortho.toStdString();
        r.OrthoHeightUnits = "M ";
        r.EllipHeight = ellip.toStdString();
        r.GeoidHeight = geoid.toStdString();
      });
    });
    QCOMPARE(QString::fromStdString(err), QString());
    int16_t flag = 1;
    ReadDescRecord(des, flag, 13);
    QCOMPARE(flag, int16_t(0));
    const DescRecord stored = CurDesc;
    Open();
    Pick(f->cboSource, "0013");
    QCOMPARE(f->txtElM->text(), shown);
    Pick(f->cboDestination, "0013");
    f->cmdSave->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Position saved to file!"});
    prompts->asked.clear();
    ReadDescRecord(des, flag, 13);
    QCOMPARE(flag, int16_t(0));
    for (auto field : {&DescRecord::OrthoHeight, &DescRecord::EllipHeight, &DescRecord::GeoidHeight})
      QCOMPARE(QString::fromLatin1(std::string((CurDesc.*field).view())),
               QString::fromLatin1(std::string((stored.*field).view())));
    QCOMPARE(CurDesc.OrthoHeightUnits.str(), stored.OrthoHeightUnits.str());
  }

  // The other program writes the project while the window holds a source
  // mark with boxes the user typed over: a write that left the source mark
  // as it was (another mark changed, one added) keeps every typed box; a
  // write of the source mark itself shows that mark as now stored.
  void typedBoxesOutliveAWriteThatLeftTheSourceMark_data() {
    QTest::addColumn<int>("written");
    QTest::addColumn<bool>("kept");
    QTest::newRow("another mark rewritten") << 13 << true;
    QTest::newRow("a mark added") << 31 << true;
    QTest::newRow("the source mark rewritten") << 12 << false;
  }
  void typedBoxesOutliveAWriteThatLeftTheSourceMark() {
    QFETCH(int, written);
    QFETCH(bool, kept);
    Open();
    Pick(f->cboSource, "0012");
    QCOMPARE(f->txtElM->text(), QString("62.6"));
    struct Typed {
      QLineEdit* box;
      const char* text;
    };
    const Typed typed[] = {{f->txtStaName, "MY NAME"}, {f->txtLatitude, "39-12-00.00000"},
                           {f->txtElM, "12.3"}, {f->txtGeoid, "-30.00"}};
    for (const Typed& t : typed) {
      t.box->setFocus();
      t.box->selectAll();
      QTest::keyClicks(t.box, t.text);
      QCOMPARE(t.box->text(), QString(t.text));
    }
    pvtest::AgeFile(dir / "job.des");
    const std::string err = pvtest::AsTheOtherProgram((dir / "job.des").string(), [written] {
      if (written == 31) return pvtest::AppendMark(31, "NEW MARK");
      return pvtest::RenameAndMove(written, "RENAMED", "391000.00000", "0771000.00000");
    });
    QCOMPARE(QString::fromStdString(err), QString());
    NotifyProjectChanged();
    QVERIFY(prompts->asked.empty());
    QCOMPARE(f->cboSource->currentText(), QString("0012"));
    if (kept) {
      for (const Typed& t : typed) QCOMPARE(t.box->text(), QString(t.text));
      return;
    }
    QCOMPARE(f->txtStaName->text(), QString("RENAMED"));
    QCOMPARE(f->txtLatitude->text(), QString("39-10-00.00000"));
    QCOMPARE(f->txtElM->text(), QString("62.6"));
    QCOMPARE(f->txtGeoid->text(), QString("-32.50"));
  }

  // Every input of the plane position taken up as the longitude box is
  // passed through, whichever box changed: a latitude corrected after the
  // longitude was typed gave north, east, convergence and scale of the old
  // latitude (what Print printed); a zone typed, not picked, was not taken
  // up either. The window computes as when the same values are typed afresh.
  void passingTheLongitudeTakesUpEveryInput() {
    OpenActive();
    const QStringList at38 = TypedAfresh("38-12-34.56789", "077-12-34.56789");
    const QStringList at39 = TypedAfresh("39-12-34.56789", "077-12-34.56789");
    QCOMPARE(f->txtNorth->text(), QString("171,295.529"));
    QVERIFY(at38 != at39);
    QVERIFY(f->txtNorth->isReadOnly());

    // The latitude corrected, the longitude passed through.
    pvtest::ClickInTypeAndTab(f->txtLatitude, "38-12-34.56789");
    QVERIFY(f->txtLongitude->hasFocus());
    QTest::keyClick(f->txtLongitude, Qt::Key_Tab);
    QCOMPARE(Plane(), at38);
    QVERIFY(prompts->asked.empty());

    // A zone picked, against a zone typed and the longitude passed through.
    PickZone("VA N  4501");
    const QStringList picked = Plane();
    QVERIFY(picked != at38);
    PickZone("MD    1900");
    QCOMPARE(Plane(), at38);
    pvtest::ClickInAndType(f->cboSPCZone, "va n  4501");
    QCOMPARE(f->cboSPCZone->currentText(), QString("VA N  4501"));
    pvtest::TabThrough(f->txtLongitude);
    QCOMPARE(Plane(), picked);
    QVERIFY(prompts->asked.empty());
  }

  // North and east unlock for F3 whenever the longitude box is left empty:
  // after Clear (or a save) they stayed locked as the empty box was passed
  // through, and typing a north did nothing.
  void anEmptyLongitudeLeftUnlocksNorthAndEast() {
    OpenActive();
    TypedAfresh("39-12-34.56789", "077-12-34.56789");
    const QString north = f->txtNorth->text(), east = f->txtEast->text();
    QVERIFY(f->txtNorth->isReadOnly() && f->txtEast->isReadOnly());
    QTest::mouseClick(f->cmdClear, Qt::LeftButton);
    PickZone("MD    1900");  // Clear empties the zone box too
    pvtest::TabThrough(f->txtLongitude);
    QVERIFY(!f->txtNorth->isReadOnly() && !f->txtEast->isReadOnly());
    pvtest::ClickInAndType(f->txtNorth, north);
    pvtest::ClickInAndType(f->txtEast, east);
    QCOMPARE(f->txtNorth->text(), north);
    QTest::keyClick(f->txtEast, Qt::Key_F3);
    QCOMPARE(f->txtLatitude->text().left(12), QString("39-12-34.567"));
    QCOMPARE(f->txtLongitude->text().left(9), QString("077-12-34"));
    QVERIFY(prompts->asked.empty());

    // Emptied by the user and left: unlocked as well.
    pvtest::TabThrough(f->txtLongitude);
    QVERIFY(f->txtNorth->isReadOnly());
    pvtest::ClickInAndType(f->txtLongitude, "");
    QTest::keyClick(f->txtLongitude, Qt::Key_Delete);
    QTest::keyClick(f->txtLongitude, Qt::Key_Tab);
    QCOMPARE(f->txtLongitude->text(), QString());
    QVERIFY(!f->txtNorth->isReadOnly());
  }

  // A source mark put in by the look-up, then typed over: passing through
  // the source box looked the mark up again and put its stored latitude back
  // over the typed one. The typed latitude stays, and the plane position
  // follows it; picking the mark again shows it as stored.
  void passingTheSourceBoxKeepsWhatWasTypedOverTheMark() {
    OpenActive();
    Pick(f->cboSource, "0012");
    QCOMPARE(f->txtLatitude->text(), QString("39-12-34.56789"));
    const QStringList stored = Plane();
    pvtest::ClickInTypeAndTab(f->txtLatitude, "38-12-34.56789");
    QTest::keyClick(f->txtLongitude, Qt::Key_Tab);
    const QStringList typed = Plane();
    QVERIFY(typed != stored);
    for (int round = 0; round < 2; ++round) {
      pvtest::TabThrough(f->cboSource);
      pvtest::TabThrough(f->txtLongitude);
    }
    QCOMPARE(f->cboSource->currentText(), QString("0012"));
    QCOMPARE(f->txtLatitude->text(), QString("38-12-34.56789"));
    QCOMPARE(f->txtStaName->text(), QString("FLINDERS"));
    QCOMPARE(Plane(), typed);
    QVERIFY(prompts->asked.empty());
    Pick(f->cboSource, "0012");
    QCOMPARE(f->txtLatitude->text(), QString("39-12-34.56789"));
    QCOMPARE(Plane(), stored);
  }

  // The destination is read as it is chosen: passing through its box again
  // read it again, so that a mark the other program wrote meanwhile was
  // saved over without a word. Save tells it, and writes nothing.
  void passingTheDestinationBoxKeepsWhatItRead() {
    OpenActive();
    Pick(f->cboSource, "0012");
    Pick(f->cboDestination, "0013");
    pvtest::AgeFile(dir / "job.des");
    const std::string err = pvtest::AsTheOtherProgram((dir / "job.des").string(), [] {
      return pvtest::RenameAndMove(13, "RENAMED", "391000.00000", "0771000.00000");
    });
    QCOMPARE(QString::fromStdString(err), QString());
    const std::string written = pvtest::ReadBytes(dir / "job.des");
    pvtest::TabThrough(f->cboDestination);
    QCOMPARE(f->cboDestination->currentText(), QString("0013"));
    prompts->messageAnswers = {MsgResult::Ok};
    QTest::mouseClick(f->cmdSave, Qt::LeftButton);
    QCOMPARE(prompts->messages().size(), std::size_t(1));
    QVERIFY2(prompts->messages()[0] != "Position saved to file!", prompts->messages()[0].c_str());
    prompts->asked.clear();
    QCOMPARE(pvtest::ReadBytes(dir / "job.des"), written);
  }

  // A source mark whose stored position the window cannot show (another
  // shape, a bare 0) empties the position and says so: the first mark's
  // position never stays beside it to be saved over it, two rounds of Tab
  // refuse nothing, and Save into the mark keeps its stored position.
  void aPositionOfAnotherShapeIsNeverSavedAsAnotherMarks_data() {
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::newRow("packed with the point misplaced") << "37391.1561" << "0760424.61610";
    QTest::newRow("decimal degrees") << "37.65282" << "76.07350";
    QTest::newRow("a bare 0") << "0" << "0";
  }
  void aPositionOfAnotherShapeIsNeverSavedAsAnotherMarks() {
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    const std::string des = (dir / "job.des").string();
    const std::string err = pvtest::AsTheOtherProgram(des, [&] {
      return pvtest::RenameAndMove(13, "BUNINYONG", latitude.toStdString(), longitude.toStdString());
    });
    QCOMPARE(QString::fromStdString(err), QString());
    OpenActive();
    Pick(f->cboSource, "0012");
    QCOMPARE(f->txtLatitude->text(), QString("39-12-34.56789"));
    Pick(f->cboSource, "0013");
    QCOMPARE(f->txtStaName->text(), QString("BUNINYONG"));
    QCOMPARE(prompts->messages().size(), std::size_t(1));
    QVERIFY(prompts->messages()[0].find("cannot show") != std::string::npos);
    prompts->asked.clear();
    QCOMPARE(f->txtLatitude->text() + f->txtLongitude->text() + Plane().join(""), QString());
    Pick(f->cboDestination, "0013");
    pvtest::PassThrough(f);
    QVERIFY2(prompts->asked.empty(), prompts->asked.empty() ? "" : prompts->asked[0].text.c_str());
    QTest::mouseClick(f->cmdSave, Qt::LeftButton);
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Position saved to file!"});
    prompts->asked.clear();
    int16_t flag = 1;
    ClearDescRecord();
    ReadDescRecord(des, flag, 13);
    QCOMPARE(flag, int16_t(0));
    QCOMPARE(QString::fromStdString(CurDesc.Latitude.trimmed()), latitude);
    QCOMPARE(QString::fromStdString(CurDesc.Longitude.trimmed()), longitude);
    QCOMPARE(CurDesc.Designation.trimmed(), std::string("BUNINYONG"));
  }

  // A source mark stored with no position after one with a position: no
  // box keeps the first mark's position or plane coordinates beside it, Tab
  // twice round reaches every box and refuses nothing, and Save into the
  // mark writes no position into it.
  void aMarkWithoutAPositionShowsNoneOfAnotherMarks() {
    const std::string des = (dir / "job.des").string();
    const std::string err = pvtest::AsTheOtherProgram(des, [] {
      return pvtest::RenameAndMove(13, "BUNINYONG", "", "");
    });
    QCOMPARE(QString::fromStdString(err), QString());
    OpenActive();
    Pick(f->cboSource, "0012");
    QCOMPARE(f->txtLatitude->text(), QString("39-12-34.56789"));
    QVERIFY(!f->txtNorth->text().isEmpty());
    Pick(f->cboSource, "0013");
    QCOMPARE(f->txtStaName->text(), QString("BUNINYONG"));
    QCOMPARE(f->txtLatitude->text() + f->txtLongitude->text() + Plane().mid(0, 4).join(""), QString());
    Pick(f->cboDestination, "0013");
    QCOMPARE(pvtest::StopsNotReached(f), QStringList());
    QVERIFY2(prompts->asked.empty(), prompts->asked.empty() ? "" : prompts->asked[0].text.c_str());
    QTest::mouseClick(f->cmdSave, Qt::LeftButton);
    prompts->asked.clear();
    int16_t flag = 1;
    ClearDescRecord();
    ReadDescRecord(des, flag, 13);
    QCOMPARE(flag, int16_t(0));
    QCOMPARE(QString::fromStdString(CurDesc.Latitude.trimmed() + CurDesc.Longitude.trimmed()), QString());
    QCOMPARE(CurDesc.Designation.trimmed(), std::string("BUNINYONG"));
  }

  void f3ConvertsBackAndChecksTheUtmZone() {
    Open();
    f->txtLatitude->setText("39-12-34.56789");
    f->txtLongitude->setText("077-12-34.56789");
    f->txtLongitude_LostFocus();
    QVERIFY(f->txtNorth->isReadOnly());
    f->txtLatitude->clear();
    f->txtLongitude->clear();
    f->txtLongitude_LostFocus();
    QVERIFY(!f->txtNorth->isReadOnly());
    QTest::keyClick(f->txtNorth, Qt::Key_F3);
    QCOMPARE(f->txtLatitude->text().left(12), QString("39-12-34.567"));
    QCOMPARE(f->txtLongitude->text().left(13), QString("077-12-34.567"));

    f->OptUTM->click();
    prompts->textAnswers = {"61", "18"};
    QTest::keyClick(f, Qt::Key_F3);
    QCOMPARE(prompts->messages(), std::vector<std::string>{kGPPCInvalidUtmZone});
    QCOMPARE(prompts->asked[0].kind, std::string("input"));
    QCOMPARE(prompts->asked[0].text, std::string("Enter UTM Zone:"));
    QCOMPARE(prompts->asked[0].title, std::string("UTM to Geographic"));
    prompts->asked.clear();
    f->txtNorth->setText("4,341,000.000");
    f->txtEast->setText("308,000.000");
    QTest::keyClick(f, Qt::Key_F3);
    QCOMPARE(f->lblUTMZone->text(), QString("18"));
    QVERIFY(f->txtLatitude->text().startsWith("39-"));
    QVERIFY(f->txtLongitude->text().startsWith("077-"));
    prompts->asked.clear();
  }

  // A mark east of Greenwich showed UTM zone 05 with the convergence's sign
  // turned, and Save stored its position as west; F3 of a southern mark's
  // UTM gave a point near 77 N, which Save stored. References:
  // TransverseMercatorProj -k 0.9996 -l 153 of -33.8599722 151.2111111:
  // 334519.1363 -3748069.7698, 0.996932979 deg; -l -75 of -12.5 -77:
  // 282651.0422 -1382664.9548.
  void southernAndEasternMarksInUtmAndBack() {
    const std::string err = pvtest::AsTheOtherProgram((dir / "job.des").string(), [] {
      std::string e = pvtest::MoveMarkSouthEast(13);
      if (e.empty())
        e = pvtest::AppendMark(14, "SOUTHERN", [](DescRecord& r) {
          r.LatHemi = "S";
          r.Latitude = "123000.00000";
          r.LonHemi = "W";
          r.Longitude = "0770000.00000";
        });
      return e;
    });
    QCOMPARE(QString::fromStdString(err), QString());
    Open();
    f->OptUTM->click();
    Pick(f->cboSource, "0013");
    QCOMPARE(f->txtLatitude->text(), QString("-33-51-35.90000"));
    QCOMPARE(f->txtLongitude->text(), QString("-151-12-40.00000"));
    QCOMPARE(f->lblUTMZone->text(), QString("UTM     56"));
    QCOMPARE(f->txtNorth->text(), QString("6,251,930.230"));
    QCOMPARE(f->txtEast->text(), QString("334,519.136"));
    QCOMPARE(f->txtTheta->text(), QString("0 59 49.0"));
    QVERIFY(prompts->asked.empty());
    f->cboDestination->setEditText("31");
    f->cboDestination_LostFocus();
    f->cmdSave->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Position saved to file!"});
    prompts->asked.clear();
    DescRecord saved = pvtest::ReadBackGeoMark(31);
    QCOMPARE(saved.LatHemi.str() + saved.Latitude.str(), std::string("S335135.90000"));
    QCOMPARE(saved.LonHemi.str() + saved.Longitude.str(), std::string("E1511240.00000"));

    Pick(f->cboSource, "0014");
    QCOMPARE(f->txtNorth->text(), QString("8,617,335.045"));
    QCOMPARE(f->txtEast->text(), QString("282,651.042"));
    f->txtLongitude->clear();
    f->txtLongitude_LostFocus();  // north and east unlocked for F3
    prompts->textAnswers = {"18"};
    QTest::keyClick(f, Qt::Key_F3);
    QCOMPARE(prompts->asked.size(), size_t(1));  // the zone only
    prompts->asked.clear();
    // Within a millimetre of where the mark stands (3e-10 radians).
    const auto radians = [](const QString& box) {
      std::string text = BoxText(box), error;
      double angle = 0;
      DMSToRad(text, angle, error);
      return error.empty() ? angle : 99.0;
    };
    QVERIFY2(std::fabs(radians(f->txtLatitude->text()) - DegToRad(-12.5)) < 3e-10,
             qPrintable(f->txtLatitude->text()));
    QVERIFY2(std::fabs(radians(f->txtLongitude->text()) - DegToRad(77)) < 3e-10,
             qPrintable(f->txtLongitude->text()));
    f->cboDestination->setEditText("32");
    f->cboDestination_LostFocus();
    f->cmdSave->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Position saved to file!"});
    prompts->asked.clear();
    saved = pvtest::ReadBackGeoMark(32);
    QCOMPARE(saved.LatHemi.str(), std::string("S"));
    QVERIFY2(std::fabs(Val(saved.Latitude.str()) - 123000) < 0.0001, saved.Latitude.str().c_str());
    QCOMPARE(saved.LonHemi.str(), std::string(" "));

    // A northing typed now is no southern one, whatever "-" the latitude
    // box still shows: GeoConvert -d of "19n 243900.352 4432069.057" gives
    // 40d00'00.0000"N 072d00'00.0000"W.
    f->txtLatitude->setText("-12-30-00.00000");
    f->txtNorth->setText("4,432,069.057");
    f->txtEast->setText("243,900.352");
    prompts->textAnswers = {"19"};
    QTest::keyClick(f, Qt::Key_F3);
    prompts->asked.clear();
    QVERIFY2(std::fabs(radians(f->txtLatitude->text()) - DegToRad(40)) < 3e-10,
             qPrintable(f->txtLatitude->text()));
    QVERIFY2(std::fabs(radians(f->txtLongitude->text()) - DegToRad(72)) < 3e-10,
             qPrintable(f->txtLongitude->text()));
  }

  // A mark at E151 shows UTM zone 56, and F3 took no zone above 30 back
  // ("Invalid UTM zone!"): the position could not be had again from the
  // plane coordinates the window itself showed. Zone 56 gives it back east
  // of Greenwich; 0, 61 and a text that is no number are still refused.
  // Reference as above: TransverseMercatorProj -k 0.9996 -l 153.
  void anEasternZoneIsTakenBackByF3() {
    const std::string err = pvtest::AsTheOtherProgram((dir / "job.des").string(), [] {
      return pvtest::MoveMarkSouthEast(13);
    });
    QCOMPARE(QString::fromStdString(err), QString());
    Open();
    f->OptUTM->click();
    Pick(f->cboSource, "0013");
    QCOMPARE(f->lblUTMZone->text(), QString("UTM     56"));
    QCOMPARE(f->txtNorth->text(), QString("6,251,930.230"));
    QCOMPARE(f->txtEast->text(), QString("334,519.136"));
    f->txtLongitude->clear();
    f->txtLongitude_LostFocus();  // north and east unlocked for F3
    prompts->textAnswers = {"0", "61", "x", "56"};
    for (int i = 0; i < 4; ++i) QTest::keyClick(f, Qt::Key_F3);
    QCOMPARE(prompts->messages(),
             (std::vector<std::string>{kGPPCInvalidUtmZone, kGPPCInvalidUtmZone, kGPPCInvalidUtmZone}));
    prompts->asked.clear();
    QCOMPARE(f->lblUTMZone->text(), QString("56"));
    // Within a millimetre of where the mark stands (3e-10 radians); the
    // longitude box counts west, so the eastern mark's is negative.
    const auto radians = [](const QString& box) {
      std::string text = BoxText(box), error;
      double angle = 0;
      DMSToRad(text, angle, error);
      return error.empty() ? angle : 99.0;
    };
    QVERIFY2(std::fabs(radians(f->txtLatitude->text()) - DegToRad(-(33 + 51 / 60.0 + 35.9 / 3600))) < 3e-10,
             qPrintable(f->txtLatitude->text()));
    QVERIFY2(std::fabs(radians(f->txtLongitude->text()) - DegToRad(-(151 + 12 / 60.0 + 40 / 3600.0))) < 3e-10,
             qPrintable(f->txtLongitude->text()));
  }

  // "zz" typed in the zone box, Save: the mark's SPC zone was stored "ZZ",
  // no zone of zones.txt, and kept as the setting. A zone is saved only
  // when it is an entry of the list; the setting keeps the last such entry.
  void aTypedZoneNotInTheListIsRefused() {
    OpenActive();
    Pick(f->cboSource, "0012");
    pvtest::ClickInTypeAndTab(f->cboSPCZone, "zz");
    QCOMPARE(f->cboSPCZone->currentText(), QString("ZZ"));
    f->cboDestination->setEditText("31");
    f->cboDestination_LostFocus();
    const std::string before = fx.ProjectBytes();
    f->cmdSave->click();
    QCOMPARE(prompts->messages(),
             std::vector<std::string>{"Zone \"ZZ\" is not in the zone list.\r\n"
                                      "Pick the zone from the list, or empty the zone box, and save again."});
    prompts->asked.clear();
    QCOMPARE(fx.ProjectBytes(), before);
    QTest::keyClick(f->txtLatitude, Qt::Key_Escape);
    QTRY_VERIFY(!ExistingGPPCForm());
    QVERIFY(GetSetting(strProgramTitle, "Settings", "Zone", "none") != "ZZ");
    Open();
    QCOMPARE(f->cboSPCZone->currentText(), QString("MD    1900"));

    // An entry typed in small letters is the entry.
    Pick(f->cboSource, "0012");
    pvtest::ClickInAndType(f->cboSPCZone, "va n  4501");
    f->cboDestination->setEditText("31");
    f->cboDestination_LostFocus();
    f->cmdSave->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Position saved to file!"});
    prompts->asked.clear();
    QCOMPARE(pvtest::ReadBackGeoMark(31).SPCZone1.str(), std::string("VA N "));

    // The zone typed by its name, as Save stores it (its first five
    // characters): refused before ("Zone "MD" is not in the zone list.").
    Pick(f->cboSource, "0012");
    f->cboSPCZone->setEditText(QString());
    pvtest::ClickInAndType(f->cboSPCZone, "md");
    f->cboDestination->setEditText("32");
    f->cboDestination_LostFocus();
    f->cmdSave->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Position saved to file!"});
    prompts->asked.clear();
    QCOMPARE(pvtest::ReadBackGeoMark(32).SPCZone1.str(), std::string("MD   "));
  }

  void exitEmptiesAndEscUnloadsKeepingTheZone() {
    Open();
    f->cboSPCZone->setEditText("VA N  4501");
    f->txtLatitude->setText("39-00-00");
    f->cmdExit->click();
    QVERIFY(!f->isVisible());
    QCOMPARE(f->txtLatitude->text(), QString());
    Open();
    QCOMPARE(f->cboSPCZone->currentText(), QString());  // Exit emptied it
    f->cboSPCZone->setEditText("VA N  4501");
    QTest::keyClick(f->txtLatitude, Qt::Key_Escape);
    QTRY_VERIFY(!ExistingGPPCForm());
    QCOMPARE(GetSetting(strProgramTitle, "Settings", "Zone", ""), std::string("VA N  4501"));
    Open();
    QCOMPARE(f->cboSPCZone->currentText(), QString("VA N  4501"));
  }

  void printGivesOnePage() {
    Open();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = QString::fromStdString((dir / "gppc.pdf").string());
    printer.setOutputFileName(pdf);
    PrintWindowImage(*f, printer);  // what the Print button prints
    const std::string bytes = pvtest::ReadBytes(pdf.toStdString());
    QVERIFY(bytes.rfind("%PDF", 0) == 0);
    QVERIFY(bytes.find("/Count 1") != std::string::npos);
  }
};

PV_QTEST_MAIN(GPPCWindow)
#include "gppc_qtest.moc"
