// Tools > Geodetic Forward/Inverse from the main window: the window's mark
// lists filled by the opening, picked and typed marks, forward and inverse,
// the ordered messages through the prompts seam, Save Position to the
// project on disk and a printed page.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtTest>
#include <memory>

#include "support/otherprogram.h"
#include "support/passthrough.h"
#include "support/qtestmain.h"
#include "support/boxvisits.h"
#include "toolwindowfixture.h"
#include "geoproject.h"
#include "geodesy/ui/frmGeoInv.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/ui/projectchanged.h"
#include "store/projectfile.h"
#include "store/ui/printwindow.h"

namespace fs = std::filesystem;

class GeoInvWindow : public QObject {
  Q_OBJECT

  pvtest::ToolWindowFixture fx;
  std::shared_ptr<ScriptedPrompts> prompts;
  frmMain* w = nullptr;
  fs::path dir;
  frmGeoInv* f = nullptr;

  void Open() {
    w->action("mnuGeoInv")->trigger();
    f = ExistingGeoInvForm();
    QVERIFY(f && f->isVisible());
  }
  void Pick(QComboBox* box, const char* ssn) {
    const int i = box->findText(ssn, Qt::MatchStartsWith);
    QVERIFY(i >= 0);
    Q_EMIT box->activated(i);
  }
  void TypeSsn(QComboBox* box, const char* ssn) {
    box->setEditText(ssn);
    f->LoadStation(box == f->cboToSSN);
  }

 private Q_SLOTS:
  void init() {
    fx.Start("geoinvwin", {{"0012", "FLINDERS", "375703.72030", "2153430.47560", "N", "62.6", "", "2"},
                           {"0013", "BUNINYONG", "373910.15610", "2160424.61610"}});
    prompts = fx.prompts;
    w = fx.main.get();
    dir = fx.dir;
  }
  void cleanup() {
    delete ExistingGeoInvForm();
    fx.Stop();
  }

  void inverseBetweenTwoPickedMarks() {
    Open();
    QCOMPARE(f->windowTitle(), QString("Geodetic Forward/Inverse"));
    QCOMPARE(f->cboSSN->count(), 2);
    QCOMPARE(f->cboToSSN->count(), 2);
    Pick(f->cboSSN, "0012");
    QCOMPARE(f->cboSSN->currentText(), QString("0012"));
    QCOMPARE(f->txtFromDesig->text(), "FLINDERS" + QString(22, ' ') + " 2  ");
    QCOMPARE(f->txtLatitude->text(), QString("375703.72030"));
    QCOMPARE(f->txtEHt1->text(), QString("62.6"));
    QVERIFY(!f->txtX1->text().isEmpty() && !f->txtZ1->text().isEmpty());
    QVERIFY(f->txtY1->text().toDouble() > 0);  // a west longitude taken as west
    Pick(f->cboToSSN, "0013");
    QCOMPARE(f->txtToLon->text(), QString("2160424.61610"));
    QCOMPARE(f->txtX2->text(), QString());  // no ellipsoid height

    f->OptInverse->click();
    QVERIFY(f->CmdSavePos->isHidden());
    f->cmdCompute->click();
    QCOMPARE(f->txtEllpDistM->text(), QString("54,972.271"));
    QVERIFY(f->txtFdAz->text().startsWith("233-07-54."));
    QVERIFY(prompts->asked.empty());

    f->txtToLon->clear();
    f->cmdCompute->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Ending longitude required!"});
    QCOMPARE(f->txtEllpDistM->text(), QString("54,972.271"));
    prompts->asked.clear();
  }

  // The picked mark's line shows whole in the designation box: its first
  // letter was clipped, the box being a few pixels short of its text.
  void theDesignationBoxHoldsThePickedLine() {
    Open();
    Pick(f->cboSSN, "0012");
    QLineEdit* desig = f->txtFromDesig;
    QStyleOptionFrame opt;
    opt.initFrom(desig);
    opt.lineWidth = desig->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, desig);
    const QRect contents = desig->style()->subElementRect(QStyle::SE_LineEditContents, &opt, desig);
    const int room = contents.width() - desig->textMargins().left() - desig->textMargins().right() - 2 * 2;
    const int needed = desig->fontMetrics().horizontalAdvance(desig->text());
    QVERIFY2(needed <= room, qPrintable(QString("text %1 px, room %2 px").arg(needed).arg(room)));
  }

  void anUnknownMarkIsReportedAndItsBoxesBlanked() {
    Open();
    Pick(f->cboSSN, "0012");
    TypeSsn(f->cboSSN, "12x");
    QCOMPARE(f->txtLatitude->text(), QString("375703.72030"));
    TypeSsn(f->cboSSN, "99");
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Point  99 not found!"});
    QCOMPARE(prompts->asked[0].title, std::string("Compute Geodetic Inverse"));
    QCOMPARE(f->txtLatitude->text() + f->txtX1->text() + f->txtEHt1->text(), QString());
    prompts->asked.clear();
    TypeSsn(f->cboToSSN, "   ");  // an empty To box does nothing
    QVERIFY(prompts->asked.empty());
  }

  void forwardSavedAsANewMarkReadsBack() {
    Open();
    Pick(f->cboSSN, "0012");
    f->txtFdAz->setText("233-07-54.63");
    f->txtEllpDistM->setText("54,972.271");
    f->cmdCompute->click();
    QVERIFY(prompts->asked.empty());
    QCOMPARE(f->txtToLat->text().left(9), QString("373910.15"));
    QCOMPARE(f->txtToLon->text().left(10), QString("2160424.61"));
    QCOMPARE(f->txtBkAz->text().left(4), QString(" 52-"));

    const std::string before = pvtest::ReadBytes(dir / "job.des");
    f->cboToSSN->setEditText("0");
    f->CmdSavePos->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{kGeoSaveBadSsn});
    QCOMPARE(pvtest::ReadBytes(dir / "job.des"), before);
    prompts->asked.clear();

    Pick(f->cboToSSN, "0013");  // the picked designation and its order codes
    f->cboToSSN->setEditText("31");
    f->CmdSavePos->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Position saved to file!"});
    prompts->asked.clear();
    QCOMPARE(f->cboSSN->currentText(), QString("0012"));
    QCOMPARE(f->cboToSSN->currentText(), QString("0031"));
    QCOMPARE(f->cboSSN->count(), 3);
    QVERIFY(f->cboToSSN->findText("0031 BUNINYONG", Qt::MatchStartsWith) >= 0);

    int16_t flag = 1;
    ClearDescRecord();
    ReadDescRecord((dir / "job.des").string(), flag, 31);
    QCOMPARE(flag, int16_t(0));
    QCOMPARE(CurDesc.Designation.trimmed(), std::string("BUNINYONG"));
    QCOMPARE(CurDesc.Latitude.str(), BoxText(f->txtToLat->text()));
  }

  // A Forward computed into a picked To mark: the user clicks into the To
  // box and out again (and visits another program): the computed position
  // stays, and Save Position stores it.
  void passingThroughTheToBoxKeepsTheComputedPosition() {
    Open();
    Pick(f->cboSSN, "0012");
    Pick(f->cboToSSN, "0013");
    f->txtFdAz->setText("233-07-54.63");
    f->txtEllpDistM->setText("54,972.000");
    f->cmdCompute->click();
    const QString lat = f->txtToLat->text(), lon = f->txtToLon->text();
    QVERIFY(!lat.startsWith("373910.1561"));
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->cboToSSN->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(f->cboToSSN->hasFocus());
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->txtFdAz->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(f->txtFdAz->hasFocus());
    QCOMPARE(f->txtToLat->text(), lat);
    QCOMPARE(f->txtToLon->text(), lon);
    prompts->asked.clear();
    f->CmdSavePos->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Position saved to file!"});
    int16_t flag = 1;
    ClearDescRecord();
    ReadDescRecord((dir / "job.des").string(), flag, 13);
    QCOMPARE(flag, int16_t(0));
    QCOMPARE(CurDesc.Latitude.str(), BoxText(lat));
    prompts->asked.clear();
  }

  // A From mark typed over: passing through its SSN box loaded the mark
  // again over what was typed. The typed position stays while the mark is
  // as it was loaded; a mark the other program changed meanwhile is shown
  // only when the user says so, and asked about once.
  void passingThroughTheFromBoxKeepsTheTypedPosition() {
    Open();
    QVERIFY(pvtest::ShowForAWalk(f) > 0);
    Pick(f->cboSSN, "0012");
    Pick(f->cboToSSN, "0013");
    pvtest::ClickInTypeAndTab(f->txtLatitude, "375700.00000");
    const auto passFromBox = [this] { pvtest::TabThrough(f->cboSSN); };
    passFromBox();
    pvtest::PassThrough(f);
    QCOMPARE(f->cboSSN->currentText(), QString("0012"));
    QCOMPARE(f->txtLatitude->text(), QString("375700.00000"));
    QVERIFY(prompts->asked.empty());

    pvtest::AgeFile(dir / "job.des");
    const std::string err = pvtest::AsTheOtherProgram((dir / "job.des").string(), [] {
      return pvtest::RenameAndMove(12, "RENAMED", "391000.00000", "0771000.00000");
    });
    QCOMPARE(QString::fromStdString(err), QString());
    prompts->messageAnswers = {MsgResult::No};
    passFromBox();
    QCOMPARE(prompts->messages(),
             std::vector<std::string>{"What you typed for SSN 0012 is not in the project file, and the mark "
                                      "changed in the project file.\r\nShow the mark as the project file "
                                      "holds it now?"});
    prompts->asked.clear();
    QCOMPARE(f->txtLatitude->text(), QString("375700.00000"));
    passFromBox();
    QVERIFY(prompts->asked.empty());
    QCOMPARE(f->txtLatitude->text(), QString("375700.00000"));
    // Picked again: the mark as stored now.
    Pick(f->cboSSN, "0012");
    QCOMPARE(f->txtLatitude->text(), QString("391000.00000"));
    QVERIFY(prompts->asked.empty());
  }

  // A project change that left the To mark as it was (File > Compress) made
  // the window reload it: the computed, unsaved position was replaced by the
  // stored one with no question, and Save Position then wrote the old value
  // back with "Position saved to file!"; a To SSN not yet in the project lost
  // its typed designation and computed position.
  void aComputedPositionOutlivesAChangeThatLeftItsMark() {
    Open();
    Pick(f->cboSSN, "0012");
    Pick(f->cboToSSN, "0013");
    f->txtFdAz->setText("233-07-54.63");
    f->txtEllpDistM->setText("50,000.000");
    f->cmdCompute->click();
    const QString lat = f->txtToLat->text(), lon = f->txtToLon->text();
    QVERIFY(lat.left(9) != QString("373910.15"));
    prompts->messageAnswers = {MsgResult::Ok};
    w->action("mnuCompressFile")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"File Compressed!"});
    prompts->asked.clear();
    QCOMPARE(f->txtToLat->text(), lat);
    QCOMPARE(f->txtToLon->text(), lon);
    f->CmdSavePos->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Position saved to file!"});
    prompts->asked.clear();
    int16_t flag = 1;
    ReadDescRecord((dir / "job.des").string(), flag, 13);
    QCOMPARE(flag, int16_t(0));
    QCOMPARE(CurDesc.Latitude.str(), BoxText(lat));

    // A new To SSN with its own designation keeps them too.
    TypeSsn(f->cboToSSN, "0031");
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Point  31 not found!"});
    prompts->asked.clear();
    f->txtToDesig->setText("NEWPT");
    f->cmdCompute->click();
    prompts->messageAnswers = {MsgResult::Ok};
    w->action("mnuCompressFile")->trigger();
    prompts->asked.clear();
    QCOMPARE(f->cboToSSN->currentText(), QString("0031"));
    QCOMPARE(f->txtToDesig->text(), QString("NEWPT"));
    QCOMPARE(f->txtToLat->text(), lat);
  }

  // What the user typed into a station (its designation, a position, a
  // height, a name for a free SSN) is held like a computed position: the
  // other program's write of that mark, told by the project-change notice,
  // asks before the station shows the stored mark. No keeps the typing (and
  // the next notice asks again); Yes shows the mark as stored. A station
  // with nothing typed follows the mark without a question.
  void typedStationInputsAreNotReplacedWithoutAsking_data() {
    QTest::addColumn<QString>("ssnBox");
    QTest::addColumn<QString>("ssn");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");  // the box after Yes
    QTest::newRow("From designation") << "cboSSN" << "0012" << "txtFromDesig" << "MY NAME"
                                      << "MOVED" + QString(25, ' ') + " 2  ";
    QTest::newRow("From latitude") << "cboSSN" << "0012" << "txtLatitude" << "375700" << "375600.00000";
    QTest::newRow("To longitude") << "cboToSSN" << "0013" << "txtToLon" << "2160000" << "2160500.00000";
    QTest::newRow("To ellipsoid height") << "cboToSSN" << "0013" << "txtEHt2" << "99.5" << "";
    QTest::newRow("To name for a free SSN") << "cboToSSN" << "0031" << "txtToDesig" << "NEWPT"
                                            << "MOVED" + QString(25, ' ') + "    ";
    QTest::newRow("nothing typed") << "cboToSSN" << "0013" << "" << "" << "";
  }
  void typedStationInputsAreNotReplacedWithoutAsking() {
    QFETCH(QString, ssnBox);
    QFETCH(QString, ssn);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Open();
    auto* station = f->findChild<QComboBox*>(ssnBox);
    if (ssn == "0031") {
      TypeSsn(station, "0031");
      prompts->asked.clear();  // "Point  31 not found!"
    } else {
      Pick(station, ssn.toLatin1().constData());
    }
    auto* edit = box.isEmpty() ? nullptr : f->findChild<QLineEdit*>(box);
    if (edit) {
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, typed);
      QCOMPARE(edit->text(), typed);
    }
    const std::string before = fx.ProjectBytes();
    const int n = ssn.toInt();
    pvtest::AgeFile(dir / "job.des");
    const std::string err = pvtest::AsTheOtherProgram((dir / "job.des").string(), [n] {
      if (n == 31) return pvtest::AppendMark(31, "MOVED");
      return pvtest::RenameAndMove(n, "MOVED", n == 12 ? "375600.00000" : "373910.15610",
                                   n == 12 ? "2153430.47560" : "2160500.00000");
    });
    QCOMPARE(QString::fromStdString(err), QString());
    const std::string written = fx.ProjectBytes();
    QVERIFY(written != before);

    if (!edit) {
      NotifyProjectChanged();
      QVERIFY(prompts->asked.empty());
      QCOMPARE(f->txtToDesig->text(), "MOVED" + QString(25, ' ') + "    ");
      QCOMPARE(f->txtToLon->text(), QString("2160500.00000"));
      return;
    }
    prompts->messageAnswers = {MsgResult::No};
    NotifyProjectChanged();
    QCOMPARE(prompts->asked.size(), size_t(1));
    QCOMPARE(prompts->asked[0].buttons, MsgButtons::YesNo);
    QVERIFY2(prompts->asked[0].text.find("SSN " + ssn.toStdString()) != std::string::npos,
             prompts->asked[0].text.c_str());
    prompts->asked.clear();
    QCOMPARE(edit->text(), typed);
    QCOMPARE(station->currentText(), ssn);
    QCOMPARE(fx.ProjectBytes(), written);  // the notice writes nothing

    prompts->messageAnswers = {MsgResult::Yes};
    NotifyProjectChanged();
    QCOMPARE(prompts->asked.size(), size_t(1));
    prompts->asked.clear();
    QCOMPARE(edit->text(), stored);
    // Shown as stored, the station follows the next write without a question.
    NotifyProjectChanged();
    QVERIFY(prompts->asked.empty());
    QCOMPARE(fx.ProjectBytes(), written);
  }

  // Typed To values once saved are in the project: the other program's
  // later write of that mark is shown without a question.
  void typedToValuesSavedAreNotAskedAboutAgain() {
    Open();
    Pick(f->cboSSN, "0012");
    Pick(f->cboToSSN, "0013");
    f->txtToDesig->setFocus();
    f->txtToDesig->selectAll();
    QTest::keyClicks(f->txtToDesig, "BUNINYONG 2");
    f->CmdSavePos->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Position saved to file!"});
    prompts->asked.clear();
    pvtest::AgeFile(dir / "job.des");
    const std::string err = pvtest::AsTheOtherProgram((dir / "job.des").string(), [] {
      return pvtest::RenameAndMove(13, "MOVED", "373910.15610", "2160500.00000");
    });
    QCOMPARE(QString::fromStdString(err), QString());
    NotifyProjectChanged();
    QVERIFY(prompts->asked.empty());
    QCOMPARE(f->txtToDesig->text(), "MOVED" + QString(25, ' ') + "    ");
    QCOMPARE(f->txtToLon->text(), QString("2160500.00000"));
  }

  // A forward or inverse from text that is no angle or number is refused
  // with the form expected; no result is shown from it.
  void badNumbersAreRefusedNotComputed_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letters after an azimuth") << "txtFdAz" << "45abc" << "DDDMMSS.sssss";
    QTest::newRow("an azimuth too short") << "txtFdAz" << "45" << "DDDMMSS.sssss";
    QTest::newRow("letters in a latitude") << "txtLatitude" << "AB39X05" << "DDMMSS.sssss";
    QTest::newRow("letters in a distance") << "txtEllpDistM" << "12km" << "number";
  }
  void badNumbersAreRefusedNotComputed() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Open();
    Pick(f->cboSSN, "0012");
    f->txtFdAz->setText("233-07-54.63");
    f->txtEllpDistM->setText("54,972.271");
    auto* edit = f->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    edit->clear();
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    const QString shown = edit->text();
    prompts->messageAnswers = {MsgResult::Ok};
    f->cmdCompute->click();
    QCOMPARE(prompts->messages().size(), size_t(1));
    const std::string message = prompts->messages()[0];
    QVERIFY2(message.find(shown.toStdString()) != std::string::npos, message.c_str());
    QVERIFY2(message.find(expected.toStdString()) != std::string::npos, message.c_str());
    QCOMPARE(f->txtToLat->text() + f->txtToLon->text() + f->txtBkAz->text(), QString());
    prompts->asked.clear();

    // The inverse refuses a bad To position the same way.
    Pick(f->cboSSN, "0012");
    f->OptInverse->click();
    f->txtToLat->setText("37391O.15610");  // a letter O for a zero
    f->txtToLon->setText("2160424.61610");
    prompts->messageAnswers = {MsgResult::Ok};
    f->cmdCompute->click();
    QCOMPARE(prompts->messages().size(), size_t(1));
    QVERIFY(prompts->messages()[0].find("37391O.15610") != std::string::npos);
    QVERIFY(prompts->messages()[0].find("DDMMSS.sssss") != std::string::npos);
    QCOMPARE(f->txtBkAz->text(), QString());
    prompts->asked.clear();
  }

  // A mark south of the equator and east of Greenwich: its boxes carry the
  // signs its letters give, the forward goes from where it stands, and the
  // point saved keeps unsigned texts with the letters. Reference: GeodSolve
  // -e 6378137 1/298.257222101: -33.8599722 151.2111111 180 1000 reaches
  // 33:52:08.3558414S 151:12:40.0000000E.
  void aSouthEastMarkIsComputedAndSavedWhereItStands() {
    const std::string err = pvtest::AsTheOtherProgram((dir / "job.des").string(), [] {
      return pvtest::MoveMarkSouthEast(13);
    });
    QCOMPARE(QString::fromStdString(err), QString());
    Open();
    Pick(f->cboSSN, "0013");
    QCOMPARE(f->txtLatitude->text(), QString("-335135.90000"));
    QCOMPARE(f->txtLongitude->text(), QString("-1511240.00000"));
    TypeSsn(f->cboToSSN, "0031");
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Point  31 not found!"});
    prompts->asked.clear();
    f->txtFdAz->setText("180-00-00");
    f->txtEllpDistM->setText("1000");
    f->cmdCompute->click();
    QVERIFY(prompts->asked.empty());
    QCOMPARE(f->txtToLat->text(), QString("-335208.35584"));
    QCOMPARE(f->txtToLon->text(), QString("-1511240.00000"));
    f->CmdSavePos->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Position saved to file!"});
    prompts->asked.clear();
    const DescRecord saved = pvtest::ReadBackGeoMark(31);
    QCOMPARE(saved.LatHemi.str() + saved.Latitude.str(), std::string("S335208.35584"));
    QCOMPARE(saved.LonHemi.str() + saved.Longitude.str(), std::string("E1511240.00000"));
  }

  // Comp at 100 m, the distance then changed to 5000 and every box passed
  // through, Save: "Position saved to file!" and the mark held the 100 m
  // point while the window showed 5000. A computed position is saved only
  // while the boxes still give it; a position typed is saved as typed.
  void savePositionIsTheOneTheBoxesGiveNow() {
    Open();
    QVERIFY(pvtest::ShowForAWalk(f) > 0);
    Pick(f->cboSSN, "0012");
    TypeSsn(f->cboToSSN, "0009");
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Point  9 not found!"});
    prompts->asked.clear();
    f->txtFdAz->setText("45-00-00");
    f->txtEllpDistM->setText("100");
    f->cmdCompute->click();
    const QString lat100 = f->txtToLat->text(), lon100 = f->txtToLon->text();
    pvtest::ClickInTypeAndTab(f->txtEllpDistM, "5000");
    for (QWidget* box : std::initializer_list<QWidget*>{f->txtLatitude, f->txtLongitude, f->txtEHt1, f->txtFdAz,
                                                        f->txtEllpDistM, f->txtToDesig, f->txtToLat, f->txtToLon,
                                                        f->txtEHt2})
      pvtest::TabThrough(box);
    QCOMPARE(f->txtToLat->text(), lat100);
    const std::string before = fx.ProjectBytes();
    f->CmdSavePos->click();
    QCOMPARE(prompts->messages(),
             std::vector<std::string>{"The boxes changed since the To Station's position was computed.\r\n"
                                      "Press Comp to compute it again, then Save Position to File."});
    prompts->asked.clear();
    QCOMPARE(fx.ProjectBytes(), before);

    // Typed back as it was: the boxes give the computed point again (the
    // distance in another form too).
    pvtest::ClickInTypeAndTab(f->txtEllpDistM, "100.000");
    f->CmdSavePos->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Position saved to file!"});
    prompts->asked.clear();
    QCOMPARE(pvtest::ReadBackGeoMark(9).Latitude.str(), BoxText(lat100));

    // Computed again at 5000 m: that point is saved.
    pvtest::ClickInTypeAndTab(f->txtEllpDistM, "5000");
    f->cmdCompute->click();
    QVERIFY(f->txtToLat->text() != lat100);
    f->CmdSavePos->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Position saved to file!"});
    prompts->asked.clear();
    QCOMPARE(pvtest::ReadBackGeoMark(9).Latitude.str(), BoxText(f->txtToLat->text()));

    // A To position typed over the computed one is saved as typed, whatever
    // the course data say.
    pvtest::ClickInTypeAndTab(f->txtEllpDistM, "7000");
    pvtest::ClickInTypeAndTab(f->txtToLat, "375800.00000");
    f->CmdSavePos->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Position saved to file!"});
    prompts->asked.clear();
    QCOMPARE(pvtest::ReadBackGeoMark(9).Latitude.str(), std::string("375800.00000"));
  }

  void escClosesAndPrintGivesOnePage() {
    Open();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = QString::fromStdString((dir / "geoinv.pdf").string());
    printer.setOutputFileName(pdf);
    PrintWindowImage(*f, printer);  // what the Print button prints
    const std::string bytes = pvtest::ReadBytes(pdf.toStdString());
    QVERIFY(bytes.rfind("%PDF", 0) == 0);
    QVERIFY(bytes.find("/Count 1") != std::string::npos);
    QTest::keyClick(f, Qt::Key_Escape);
    QTRY_VERIFY(!ExistingGeoInvForm());
  }
};

PV_QTEST_MAIN(GeoInvWindow)
#include "geoinv_qtest.moc"
