// The position form offscreen, driven through its controls and the scripted
// prompts: leaving the latitude and longitude boxes, the close check and its
// messages, east to west, the quadrangle look-up into the description
// window's quad box, F3, the typing filters, Clear All and Esc.
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <tuple>

#include "support/qtestmain.h"
#include "support/passthrough.h"
#include "support/boxvisits.h"
#include "../support/testenv.h"
#include "geodesy/grs80.h"
#include "platform/programstate.h"
#include "usgsmapline.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmPosition.h"
#include "store/descrecord.h"
#include "store/markposition.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

namespace {

void EnterBox(QWidget* w) {
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QCoreApplication::sendEvent(w, &in);
}

void LeaveBox(QWidget* w) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(w, &out);
}

// The description window's quad box, as the position form sees it.
class QuadBoxStub : public QuadNameBox {
 public:
  std::string text;
  int writes = 0;
  std::string QuadText() const override { return text; }
  void SetQuadText(const std::string& name) override {
    text = name;
    ++writes;
  }
};

}  // namespace

class PositionWindow : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts;
  frmPosition* f = nullptr;

  // A mark's position with its source, order and technique codes.
  static DescRecord PositionRecord(const char* longitude, const char* source, const char* order,
                                   const char* technique) {
    DescRecord rec;
    ClearRecord(rec);
    rec.Latitude = "384512.12345";
    rec.LatHemi = "N";
    rec.Longitude = longitude;
    rec.LonHemi = "W";
    rec.HDatum = "83";
    rec.HSource = source;
    rec.HOrder = order;
    rec.HTech = technique;
    return rec;
  }
  QStringList Codes() const {
    return {f->cboHSource->currentText(), f->cboHOrder->currentText(), f->cboHTech->currentText()};
  }

  void SetGoodPosition() {
    f->txtLatitude->setText("384512.12345");
    f->txtHemi1->setText("N");
    f->txtLongitude->setText("0771234.12345");
    f->txtHemi2->setText("W");
    f->cboHDatum->setEditText("83");
    f->cboHOrder->setEditText("1");
    f->cboHSource->setEditText("A");
  }

 private slots:
  void init() {
    pvtest::IsolateHome();
    ResetProgramState();
    strProgramTitle = "Parvane";
    strSupportPath = pvtest::SupportDir().string() + "/";
    strDefHemi1 = "N";
    strDefHemi2 = "W";
    strDefHDatum = "83";
    strDefVDatum = "88";
    UseGrs80();
    ClearDescRecord();
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    f = new frmPosition();
  }
  void cleanup() {
    delete f;
    f = nullptr;
  }

  void loadsWithItsListsAndDefaults() {
    QCOMPARE(f->windowTitle(), QString("Positional Data            F1 - Help   F3 - PCGP"));
    for (const char* name :
         {"txtLatitude", "txtHemi1", "txtLongitude", "txtHemi2", "cboHSource", "cboHDatum",
          "txtHEpoch", "txtHAdjDt", "cboHOrder", "cboHClass", "cboHTech", "txtOrthoHt",
          "cboVSource", "cboVDatum", "txtVEpoch", "txtVAdjDt", "cboVOrder", "cboVClass",
          "cboVTech", "txtEHt", "cboESource", "cboEDatum", "txtEEpoch", "txtEAdjDt", "cboEOrder",
          "cboEClass", "cboETech", "txtGeoidHt", "cboGeoidSource", "cboGeoidModel", "cboZone(1)",
          "cboZone(5)", "cboTransCode", "txtPack", "cmdClear", "cmdClose"})
      QVERIFY2(f->findChild<QWidget*>(name), name);
    QVERIFY(prompts->asked.empty());
    QCOMPARE(f->txtHemi1->text(), QString("N"));
    QCOMPARE(f->txtHemi2->text(), QString("W"));
    QCOMPARE(f->cboTransCode->currentText(), QString("C"));
    QCOMPARE(f->txtPack->text(), QString("0000"));
    QCOMPARE(f->cboHSource->count(), 3);
    QCOMPARE(f->cboESource->itemText(1), QString("O"));
    QCOMPARE(f->cboZone[4]->itemText(0), QString("AL E "));
    QCOMPARE(f->cboETech->count(), 1);
    QCOMPARE(f->cboHOrder->currentText(), QString());
    QCOMPARE(f->cboVSource->view()->minimumWidth(), 500);
    QCOMPARE(f->txtLatitude->toolTip(), QString("Req-Latitude of mark (DDMMSS.sssss)"));
  }

  void leavingTheLatitude_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("complains");
    // Padded first, then tested: 3 degrees 84 minutes is no angle.
    QTest::newRow("one-digit degrees") << "38451.2" << "038451.2" << true;
    QTest::newRow("one-digit degrees, valid") << "84512.2" << "084512.2" << false;
    QTest::newRow("five digits") << "51230" << "051230" << false;
    QTest::newRow("seven digits unchanged") << "3845123" << "3845123" << true;
    QTest::newRow("91 degrees") << "914512" << "914512" << true;
    QTest::newRow("60 minutes") << "386012.5" << "386012.5" << true;
  }
  void leavingTheLatitude() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, complains);
    f->txtLatitude->setText(typed);
    LeaveBox(f->txtLatitude);
    QCOMPARE(f->txtLatitude->text(), shown);
    QCOMPARE(prompts->messages(),
             complains ? std::vector<std::string>{"Invalid Latitude!"} : std::vector<std::string>{});
    if (complains) QCOMPARE(prompts->asked[0].title, std::string("Parvane"));
  }

  void leavingTheLongitude_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("technique");
    // Order and technique start as "B" and "G": kept where the decimals say nothing.
    QTest::newRow("six digits") << "771234" << "0771234" << "S" << "B" << "5";
    QTest::newRow("five digits") << "71234" << "0071234" << "S" << "B" << "5";
    QTest::newRow("two decimals") << "0771234.12" << "0771234.12" << "O" << "4" << "X";
    QTest::newRow("one decimal") << "0771234.1" << "0771234.1" << "O" << "4" << "W";
    QTest::newRow("five decimals") << "771234.12345" << "0771234.12345" << "A" << "B" << "G";
    QTest::newRow("point at the end") << "0771234." << "0771234." << "S" << "4" << "5";
    QTest::newRow("empty") << "" << "" << "S" << "B" << "5";
  }
  void leavingTheLongitude() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    f->cboHSource->setEditText("O");
    f->cboHOrder->setEditText("B");
    f->cboHTech->setEditText("G");
    f->cboHDatum->setEditText("");
    f->txtLongitude->setText("0760000");
    EnterBox(f->txtLongitude);
    f->txtLongitude->setText(typed);
    LeaveBox(f->txtLongitude);
    QCOMPARE(f->txtLongitude->text(), shown);
    QTEST(f->cboHSource->currentText(), "source");
    QTEST(f->cboHOrder->currentText(), "order");
    QTEST(f->cboHTech->currentText(), "technique");
    QCOMPARE(f->cboHDatum->currentText(), QString("83"));
    QVERIFY(prompts->asked.empty());
  }

  // Tabbing through the longitude reset the source, order and technique the
  // user had picked, the longitude unchanged; those the mark was loaded with
  // stay too.
  void anUnchangedLongitudeKeepsThePickedCodes() {
    f->LoadBoxes(PositionRecord("0771234.12345", "A", "B", "G"));
    QVERIFY(pvtest::ShowForAWalk(f) > 0);
    pvtest::TabThrough(f->txtLongitude);
    QCOMPARE(Codes(), (QStringList{"A", "B", "G"}));
    for (auto [box, code] : {std::pair{f->cboHSource, "s"}, {f->cboHOrder, "2"}, {f->cboHTech, "x"}}) {
      pvtest::ClickInTypeAndTab(box, code);
    }
    QCOMPARE(Codes(), (QStringList{"S", "2", "X"}));
    for (int round = 0; round < 2; ++round) pvtest::TabThrough(f->txtLongitude);
    QCOMPARE(Codes(), (QStringList{"S", "2", "X"}));
    QVERIFY(prompts->asked.empty());
  }

  // A northing and easting turned into a position by F3: passing through the
  // longitude left the codes of the position before (A, 1, F): they follow
  // the new longitude's decimals as when it is typed afresh (O, 4, W).
  void codesFollowALongitudeConvertedByF3() {
    f->LoadBoxes(PositionRecord("0771234.12345", "A", "1", "F"));
    f->cboZone[0]->setEditText("CA 3 ");
    QVERIFY(pvtest::ShowForAWalk(f) > 0);
    f->txtLatitude->setText("4123456.789");
    f->txtLongitude->setText("1987654.321");
    f->txtLatitude->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    QTest::keyClick(f->txtLatitude, Qt::Key_F3);
    const QString converted = f->txtLongitude->text();
    QCOMPARE(converted.section('.', 1).size(), 1);
    QCOMPARE(Codes(), (QStringList{"A", "1", "F"}));
    for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!f->txtLongitude->hasFocus());
    const QStringList passed = Codes();

    f->LoadBoxes(PositionRecord("0771234.12345", "A", "1", "F"));
    pvtest::ClickInTypeAndTab(f->txtLongitude, converted);
    QCOMPARE(Codes(), (QStringList{"O", "4", "W"}));
    QCOMPARE(passed, Codes());
    QVERIFY(prompts->asked.empty());
  }

  // A mark loaded as a stored file holds it, passed through and closed: a
  // latitude stored without its leading zero (as a GPX or KML import writes
  // one below 10 degrees) was not padded at the pass and Close said
  // A stored pair is shown as every reader takes it (trimmed, its degrees
  // padded; a blank letter as the side it reads as) and read back from the
  // boxes as shown, in every quarter, whatever its padding and letters:
  // into the mark's record the texts byte for byte (a box left as shown
  // keeps what the record stores), into a blank one the padded texts, the
  // same side. The boxes reach the record through its position value. The
  // window showed an earlier build's "53000.0" as it stood, and Close
  // refused it as no latitude.
  void storedPairsShowAndReadBackAsTheyStand_data() {
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("latHemi");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("lonHemi");
    QTest::addColumn<QString>("shownLetters");
    QTest::newRow("north-west, padded") << "384512.12345" << "N" << "0771234.12345" << "W" << "NW";
    QTest::newRow("north-west, unpadded") << "53000.0" << "N" << "771500.5" << "W" << "NW";
    QTest::newRow("south-east, lower-case") << "335136.00000" << "s" << "1511240.00000" << "e" << "se";
    QTest::newRow("south-west, unpadded, lower-case") << "53000.1" << "s" << "771500." << "w" << "sw";
    QTest::newRow("north-west, blank letters") << "000015.0" << " " << "0100000.0" << " " << "NW";
    QTest::newRow("south-east, unpadded") << "12345.6" << "S" << "54321.1" << "E" << "SE";
    QTest::newRow("north-east, lower-case") << "123456.7" << "n" << "0654321.1" << "e" << "ne";
  }
  void storedPairsShowAndReadBackAsTheyStand() {
    QFETCH(QString, latitude);
    QFETCH(QString, latHemi);
    QFETCH(QString, longitude);
    QFETCH(QString, lonHemi);
    QFETCH(QString, shownLetters);
    DescRecord rec = PositionRecord("0771234.1", "O", "4", "W");
    rec.Latitude = latitude.toStdString();
    rec.LatHemi = latHemi.toStdString();
    rec.Longitude = longitude.toStdString();
    rec.LonHemi = lonHemi.toStdString();
    f->LoadBoxes(rec);
    QCOMPARE(f->txtLatitude->text(), QString::fromStdString(PaddedAngleText(latitude.toStdString(), AngleAxis::Latitude)));
    QCOMPARE(f->txtLongitude->text(),
             QString::fromStdString(PaddedAngleText(longitude.toStdString(), AngleAxis::Longitude)));
    QCOMPARE(f->txtHemi1->text() + f->txtHemi2->text(), shownLetters);
    DescRecord same = rec;
    f->bindings().Read(same);
    QCOMPARE(same.Latitude.str(), rec.Latitude.str());
    QCOMPARE(same.Longitude.str(), rec.Longitude.str());
    DescRecord back;
    ClearRecord(back);
    f->bindings().Read(back);
    QCOMPARE(back.Latitude.trimmed(), f->txtLatitude->text().toStdString());
    QCOMPARE(back.Longitude.trimmed(), f->txtLongitude->text().toStdString());
    QCOMPARE(QString::fromStdString(back.LatHemi.str() + back.LonHemi.str()), shownLetters);
    QCOMPARE(PositionOf(back).latitude.signedDegrees, PositionOf(rec).latitude.signedDegrees);
    QCOMPARE(PositionOf(back).longitude.signedDegrees, PositionOf(rec).longitude.signedDegrees);
    QVERIFY(prompts->asked.empty());
    // Closed untouched: nothing said, the mark's stored bytes kept.
    CurDesc = rec;
    QTest::mouseClick(f->cmdClose, Qt::LeftButton);
    QVERIFY(prompts->asked.empty());
    QCOMPARE(f->Tag, QString("Okay"));
    QCOMPARE(CurDesc.Latitude.str(), rec.Latitude.str());
    QCOMPARE(CurDesc.Longitude.str(), rec.Longitude.str());
  }

  // "Invalid latitude!"; a blank horizontal datum was not given the default
  // as the longitude was passed and Close said "Horizontal datum required!".
  void aPassSettlesWhatTheLeaveRulesSettle_data() {
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("datum");
    QTest::addColumn<QString>("shownLatitude");
    QTest::newRow("a latitude below 10 degrees, unpadded") << "53000.0" << "83" << "053000.0";
    QTest::newRow("a blank horizontal datum") << "384512.1" << "" << "384512.1";
  }
  void aPassSettlesWhatTheLeaveRulesSettle() {
    QFETCH(QString, latitude);
    QFETCH(QString, datum);
    DescRecord rec = PositionRecord("0771234.1", "O", "4", "W");
    rec.Latitude = latitude.toStdString();
    rec.HDatum = datum.toStdString();
    f->LoadBoxes(rec);
    pvtest::PassThrough(f);
    QTEST(f->txtLatitude->text(), "shownLatitude");
    QCOMPARE(f->cboHDatum->currentText(), QString("83"));
    QCOMPARE(Codes(), (QStringList{"O", "4", "W"}));
    QVERIFY(prompts->asked.empty());
    QTest::mouseClick(f->cmdClose, Qt::LeftButton);
    QVERIFY(prompts->asked.empty());
    QCOMPARE(f->Tag, QString("Okay"));
    QVERIFY(!f->isVisible());
  }

  // A mark stored with a position the window cannot take as an angle (the
  // latitude of another form, decimal degrees, a latitude of 0, no position
  // at all): a pass by Tab, twice round, reaches every box, says nothing
  // and changes no box; Close names the stored problems once, as its check
  // words them, and closes with the record's texts as they stand. Before,
  // every leave said "Invalid Latitude!" (or "Invalid Longitude!") and
  // padded the text, Close refused the stored value, and a mark without a
  // position lost its datum, codes and hemispheres.
  void aStoredPositionIsKeptAndNamedOnceAtClose_data() {
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("said");  // at Close, "" for nothing
    QTest::newRow("a latitude in another form")
        << "37391.1561" << "0771234.12345"
        << "Invalid latitude!\r\n\r\nPosition expected to 5 decimals for B order!";
    QTest::newRow("decimal degrees") << "37.65282" << "76.07350"
                                     << "Invalid latitude!\r\n\r\nInvalid longititude!\r\n";
    QTest::newRow("a latitude of 0") << "0" << "0771234.12345"
                                     << "\r\nPosition expected to 5 decimals for B order!";
    QTest::newRow("no position") << "" << "" << "";
    QTest::newRow("a latitude out of range") << "914512.12345" << "0771234.12345" << "Invalid latitude!\r\n";
  }
  void aStoredPositionIsKeptAndNamedOnceAtClose() {
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    QFETCH(QString, said);
    DescRecord rec = PositionRecord(longitude.toLatin1().constData(), "A", "B", "G");
    rec.Latitude = latitude.toStdString();
    CurDesc = rec;  // as the description window loads the mark
    f->LoadBoxes(rec);
    DescRecord loaded;
    ClearRecord(loaded);
    f->ReadBoxes(loaded);
    QCOMPARE(pvtest::StopsNotReached(f), QStringList());
    QVERIFY2(prompts->asked.empty(), prompts->asked.empty() ? "" : prompts->asked[0].text.c_str());
    const auto boxes = [this] {
      DescRecord now;
      ClearRecord(now);
      f->ReadBoxes(now);
      return QString::fromLatin1(std::string(RecordBytes(now)));
    };
    QCOMPARE(boxes(), QString::fromLatin1(std::string(RecordBytes(loaded))));
    QTest::mouseClick(f->cmdClose, Qt::LeftButton);
    const std::vector<std::string> expected =
        said.isEmpty() ? std::vector<std::string>{} : std::vector<std::string>{said.toStdString()};
    QCOMPARE(prompts->messages(), expected);
    if (!said.isEmpty()) QCOMPARE(prompts->asked[0].title, std::string("Check Position Information"));
    QVERIFY(!f->isVisible());
    QCOMPARE(f->Tag, QString("Okay"));
    QCOMPARE(boxes(), QString::fromLatin1(std::string(RecordBytes(loaded))));
    QCOMPARE(QString::fromLatin1(std::string(RecordBytes(CurDesc))),
             QString::fromLatin1(std::string(RecordBytes(rec))));
  }

  // A mark with no position whose horizontal codes the user then types:
  // Close empties the horizontal boxes, as it does whenever there is no
  // position and the user changed a box it checks. Before, they were
  // emptied only when the latitude or longitude had been touched, so the
  // typed codes were kept beside no position.
  void codesTypedWithNoPositionAreEmptiedAtClose_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::newRow("a datum") << "cboHDatum" << "27";
    QTest::newRow("an order") << "cboHOrder" << "1";
    QTest::newRow("a source") << "cboHSource" << "S";
    QTest::newRow("a hemisphere") << "txtHemi2" << "E";
  }
  void codesTypedWithNoPositionAreEmptiedAtClose() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    DescRecord rec = PositionRecord("", "A", "B", "G");
    rec.Latitude = "";
    CurDesc = rec;
    f->LoadBoxes(rec);
    QVERIFY(pvtest::ShowForAWalk(f) > 0);
    pvtest::ClickInTypeAndTab(f->findChild<QWidget*>(box), typed);
    QTest::mouseClick(f->cmdClose, Qt::LeftButton);
    QVERIFY2(prompts->asked.empty(), prompts->asked.empty() ? "" : prompts->asked[0].text.c_str());
    QCOMPARE(f->Tag, QString("Okay"));
    QVERIFY(!f->isVisible());
    const QStringList horizontal{f->txtLatitude->text(), f->txtHemi1->text(), f->txtLongitude->text(),
                                 f->txtHemi2->text(), f->cboHDatum->currentText(),
                                 f->cboHSource->currentText(), f->cboHOrder->currentText(),
                                 f->cboHTech->currentText()};
    QCOMPARE(horizontal, QStringList(8, QString()));
  }

  // A mark stored with no position and a blank horizontal datum: the
  // longitude's leave puts the default datum into the box (the window's
  // default, shown while it is open), and Close with no position takes it
  // back, so every box holds what the mark stores. Before, the leave noted
  // the default as the mark's own; Close saw no change of the user's and
  // kept it, and the mark was saved with a datum it never had. A datum the
  // user types is theirs (codesTypedWithNoPositionAreEmptiedAtClose).
  void aDefaultDatumOfAPassIsTakenBackAtCloseWithNoPosition_data() {
    QTest::addColumn<QString>("latitude");
    QTest::newRow("no latitude, no longitude") << "";
    QTest::newRow("a latitude, no longitude") << "384512.12345";
  }
  void aDefaultDatumOfAPassIsTakenBackAtCloseWithNoPosition() {
    QFETCH(QString, latitude);
    DescRecord rec = PositionRecord("", "", "", "");
    rec.Latitude = latitude.toStdString();
    rec.HDatum = "";
    CurDesc = rec;
    f->LoadBoxes(rec);
    const auto boxes = [this] {
      DescRecord now;
      ClearRecord(now);
      f->ReadBoxes(now);
      return QString::fromLatin1(std::string(RecordBytes(now)));
    };
    const QString loaded = boxes();
    pvtest::PassThrough(f);
    QCOMPARE(f->cboHDatum->currentText(), QString("83"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY2(prompts->asked.empty(), prompts->asked.empty() ? "" : prompts->asked[0].text.c_str());
    QCOMPARE(f->Tag, QString("Okay"));
    QVERIFY(!f->isVisible());
    QCOMPARE(f->cboHDatum->currentText(), QString());
    QCOMPARE(boxes(), loaded);
    QCOMPARE(QString::fromLatin1(std::string(RecordBytes(CurDesc))),
             QString::fromLatin1(std::string(RecordBytes(rec))));
  }

  // Close straight away on a position named as stored: the check pads a
  // longitude stored with two-digit degrees as it passes it, and that went
  // into the working record while the box kept the stored text, so the
  // description window saw a change at Exit that nobody made.
  void closeOnAPositionNamedAsStoredKeepsTheWorkingRecord() {
    DescRecord rec = PositionRecord("784512.12345", "A", "B", "G");
    rec.Latitude = "0";
    CurDesc = rec;
    f->LoadBoxes(rec);
    f->show();
    QTest::mouseClick(f->cmdClose, Qt::LeftButton);
    QCOMPARE(prompts->messages(), std::vector<std::string>{"\r\nPosition expected to 5 decimals for B order!"});
    QVERIFY(!f->isVisible());
    // The box shows the stored text as the readers take it; the record
    // keeps its bytes.
    QCOMPARE(f->txtLongitude->text(), QString("0784512.12345"));
    QCOMPARE(QString::fromLatin1(std::string(RecordBytes(CurDesc))),
             QString::fromLatin1(std::string(RecordBytes(rec))));
  }

  // A latitude typed over a stored one of another form is checked as it is
  // over a mark stored with a sound latitude: a bad one is named as the box
  // is left and refused at Close, a sound one is taken. Once the user has
  // changed the position, Close checks all of it as the user's: a stored
  // longitude of another form is refused with it; with no longitude there
  // is no position and Close empties it.
  void aLatitudeTypedOverAStoredOneIsCheckedAsTypedAfresh_data() {
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    for (const auto& [name, lat, lon, badRefused, soundRefused] :
         {std::tuple{"a latitude in another form", "37391.1561", "0771234.12345", true, false},
          std::tuple{"decimal degrees", "37.65282", "76.07350", true, true},
          std::tuple{"a latitude of 0", "0", "0771234.12345", true, false},
          std::tuple{"no position", "", "", false, false}}) {
      QTest::addRow("%s, a bad latitude typed", name) << lat << lon << "914512.12345" << badRefused;
      QTest::addRow("%s, a sound latitude typed", name) << lat << lon << "384512.12345" << soundRefused;
    }
  }
  void aLatitudeTypedOverAStoredOneIsCheckedAsTypedAfresh() {
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    struct Outcome {
      std::vector<std::string> said;
      bool open;
      QString boxes;
    };
    const auto typeAndClose = [this, &typed](const QString& stored, const QString& lon) {
      prompts->asked.clear();
      DescRecord rec = PositionRecord(lon.toLatin1().constData(), "A", "B", "G");
      rec.Latitude = stored.toStdString();
      f->LoadBoxes(rec);
      pvtest::ShowForAWalk(f);
      pvtest::ClickInTypeAndTab(f->txtLatitude, typed);
      QTest::mouseClick(f->cmdClose, Qt::LeftButton);
      Outcome o{prompts->messages(), f->isVisible(), {}};
      DescRecord now;
      ClearRecord(now);
      f->ReadBoxes(now);
      o.boxes = QString::fromLatin1(std::string(RecordBytes(now)));
      f->hide();
      return o;
    };
    // The same longitude under a latitude stored as the window writes one.
    const Outcome afresh = typeAndClose("384500.00000", longitude);
    const Outcome over = typeAndClose(latitude, longitude);
    QCOMPARE(over.said, afresh.said);
    QCOMPARE(over.open, afresh.open);
    QCOMPARE(over.boxes, afresh.boxes);
    QCOMPARE(over.open, refused);
    if (typed.startsWith("91")) {
      QVERIFY(!over.said.empty());
      QCOMPARE(over.said.front(), std::string("Invalid Latitude!"));
    }
    if (refused) QVERIFY(over.said.size() >= 1 && over.said.back().find("nvalid") != std::string::npos);
  }

  void invalidLongitudeChangesNoCode() {
    f->cboHSource->setEditText("A");
    f->txtLongitude->setText("0776012");
    LeaveBox(f->txtLongitude);
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Invalid Longitude!"});
    QCOMPARE(f->cboHSource->currentText(), QString("A"));
  }

  void orthometricHeightGetsTheDefaultDatum() {
    f->txtOrthoHt->setText("12.345");
    LeaveBox(f->txtOrthoHt);
    QCOMPARE(f->cboVDatum->currentText(), QString("88"));
    f->cboVDatum->setEditText("29");
    LeaveBox(f->txtOrthoHt);
    QCOMPARE(f->cboVDatum->currentText(), QString("29"));
  }

  void closeShowsTheProblems_data() {
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("message");
    QTest::newRow("order 1, two decimals")
        << "384512.12" << "0771234.12" << "1"
        << "\r\nPosition expected to 5 decimals for 1 order!";
    QTest::newRow("latitude 91") << "914512.12" << "0771234.12" << "4" << "Invalid latitude!\r\n";
    QTest::newRow("latitude 91, point misplaced")
        << "9145121.2" << "0771234.12" << "4" << "Invalid latitude!\r\nInvalid latitude!\r\n";
  }
  void closeShowsTheProblems() {
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    QFETCH(QString, order);
    QFETCH(QString, message);
    SetGoodPosition();
    f->txtLatitude->setText(latitude);
    f->txtLongitude->setText(longitude);
    f->cboHOrder->setEditText(order);
    f->show();
    f->cmdClose->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{message.toStdString()});
    QCOMPARE(prompts->asked[0].title, std::string("Check Position Information"));
    QVERIFY(f->isVisible());
    QVERIFY(f->Tag.isEmpty());
  }

  void orderFourPassesAndCloses() {
    SetGoodPosition();
    f->txtLatitude->setText(" 384512.12 ");
    f->txtLongitude->setText("771234.12");
    f->cboHOrder->setEditText("4");
    f->show();
    f->cmdClose->click();
    QVERIFY(prompts->asked.empty());
    QVERIFY(!f->isVisible());
    QCOMPARE(f->Tag, QString("Okay"));
    QCOMPARE(f->txtLongitude->text(), QString("0771234.12"));
    QCOMPARE(std::string(CurDesc.Latitude.view()), std::string("384512.12   "));
    QCOMPARE(std::string(CurDesc.Longitude.view()), std::string("0771234.12   "));
  }

  void eastBecomesWest_data() {
    QTest::addColumn<QString>("east");
    QTest::addColumn<QString>("west");
    QTest::newRow("10 degrees") << "0100000.00000" << "3500000.00000";
    QTest::newRow("zero") << "0000000.00000" << "0000000.00000";
  }
  void eastBecomesWest() {
    QFETCH(QString, east);
    SetGoodPosition();
    f->txtLongitude->setText(east);
    f->txtHemi2->setText("E");
    f->cmdClose->click();
    QVERIFY(prompts->asked.empty());
    QTEST(f->txtLongitude->text(), "west");
    QCOMPARE(f->txtHemi2->text(), QString("W"));
    // The record keeps the east value until the description form saves.
    QCOMPARE(std::string(CurDesc.LonHemi.view()), std::string("E"));
  }

  void quadLookUpTakesTheSmallestSeriesFirst() {
    const fs::path support = pvtest::MakeTempDir("support");
    for (const auto& e : fs::directory_iterator(pvtest::SupportDir()))
      if (e.is_regular_file()) fs::copy_file(e.path(), support / e.path().filename());
    pvtest::WriteBytes(support / "Usgs_maps.txt",
                       MapLine("380000", "390000", "0770000", "0780000", "100", "BIG MAP") +
                           MapLine("383730", "384730", "0770730", "0771500", " 24", "FIRST QUAD") +
                           MapLine("383730", "384730", "0770730", "0771500", " 24", "LATER QUAD") +
                           MapLine("383730", "384730", "0770730", "0771500", "  7", "NEVER READ"));
    strSupportPath = support.string() + "/";
    QuadBoxStub quad;
    f->SetQuadBox(&quad);
    SetGoodPosition();
    f->cmdClose->click();
    QCOMPARE(quad.text, std::string("FIRST QUAD"));
    QCOMPARE(quad.writes, 1);

    // A filled quad box is not looked up: the missing file is never opened.
    fs::remove(support / "Usgs_maps.txt");
    quad.text = "TYPED QUAD";
    f->show();
    f->cmdClose->click();
    QVERIFY(prompts->asked.empty());
    QCOMPARE(quad.text, std::string("TYPED QUAD"));
    QVERIFY(!f->isVisible());

    // With a blank box the missing file is a failure: the form stays open.
    quad.text = "   ";
    f->show();
    f->cmdClose->click();
    QCOMPARE(prompts->messages(),
             std::vector<std::string>{"Error determining quad name!\r\nFile not found"});
    QCOMPARE(prompts->asked[0].title, std::string("Error 53"));
    QVERIFY(f->isVisible());
  }

  // Close looked the quadrangle up by the texts without their letters: a
  // mark at S 38d45' W 77d12' was given the map at N 38d45'. A map holds a
  // mark only on the mark's side; the northern mark beside it is the control.
  void closeNamesAMapOnlyOnTheMarksSide_data() {
    QTest::addColumn<QString>("hemi1");
    QTest::addColumn<QString>("quadAfter");
    QTest::newRow("north") << "N" << "FIRST QUAD";
    QTest::newRow("south") << "S" << "";
  }
  void closeNamesAMapOnlyOnTheMarksSide() {
    QFETCH(QString, hemi1);
    QFETCH(QString, quadAfter);
    const fs::path support = pvtest::MakeTempDir("support");
    for (const auto& e : fs::directory_iterator(pvtest::SupportDir()))
      if (e.is_regular_file()) fs::copy_file(e.path(), support / e.path().filename());
    pvtest::WriteBytes(support / "Usgs_maps.txt",
                       MapLine("383730", "384730", "0770730", "0771500", " 24", "FIRST QUAD"));
    strSupportPath = support.string() + "/";
    QuadBoxStub quad;
    f->SetQuadBox(&quad);
    SetGoodPosition();
    f->txtHemi1->setText(hemi1);
    f->cmdClose->click();
    QVERIFY(prompts->asked.empty());
    QCOMPARE(QString::fromStdString(quad.text), quadAfter);
    QCOMPARE(f->Tag, QString("Okay"));
  }

  void shippedMapsFileFindsNoQuad() {
    QuadBoxStub quad;
    f->SetQuadBox(&quad);
    SetGoodPosition();
    f->cmdClose->click();
    QVERIFY(prompts->asked.empty());
    QCOMPARE(quad.writes, 0);
    QCOMPARE(f->Tag, QString("Okay"));
  }

  void closeWithoutPositionKeepsHeights() {
    SetGoodPosition();
    f->txtLatitude->setText("  ");
    f->txtOrthoHt->setText("123.456");
    f->cboVDatum->setEditText("88");
    f->txtGeoidHt->setText("-33.1");
    f->cboZone[0]->setEditText("CA 3 ");
    f->txtPack->setText("0000");
    f->show();
    QTest::keyClick(f->txtOrthoHt, Qt::Key_Escape);
    QVERIFY(prompts->asked.empty());
    QVERIFY(!f->isVisible());
    QCOMPARE(f->Tag, QString("Okay"));
    for (QLineEdit* e : {f->txtLatitude, f->txtLongitude, f->txtHemi1, f->txtHemi2})
      QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QVERIFY(f->cboHDatum->currentText().isEmpty());
    QCOMPARE(f->txtOrthoHt->text(), QString("123.456"));
    QCOMPARE(f->cboVDatum->currentText(), QString("88"));
    QCOMPARE(f->txtGeoidHt->text(), QString("-33.1"));
    QCOMPARE(f->cboZone[0]->currentText(), QString("CA 3 "));
    QCOMPARE(f->txtPack->text(), QString("0000"));
  }

  void clearAllEmptiesTheLegacyBoxes() {
    SetGoodPosition();
    f->cmdClear->click();
    QVERIFY(f->cboTransCode->currentText().isEmpty());
    QVERIFY(f->txtPack->text().isEmpty());
    QVERIFY(f->txtLatitude->text().isEmpty());
    QCOMPARE(f->cboTransCode->count(), 10);
  }

  void f3FromStatePlane() {
    f->show();
    f->cboZone[0]->setEditText("ca 3");
    f->txtLatitude->setText("4,123,456.789");
    f->txtLongitude->setText("1987654.321");
    f->txtHemi1->setText("N");
    QTest::keyClick(f->txtLatitude, Qt::Key_F3);
    QVERIFY(prompts->asked.empty());
    const QString withCommas = f->txtLatitude->text();
    const QString longitude = f->txtLongitude->text();
    QCOMPARE(withCommas.indexOf('.'), 6);
    QCOMPARE(longitude.indexOf('.'), 7);
    f->txtLatitude->setText("4123456.789");
    f->txtLongitude->setText("1987654.321");
    QTest::keyClick(f->txtLongitude, Qt::Key_F3);
    QCOMPARE(f->txtLatitude->text(), withCommas);
    QCOMPARE(f->txtLongitude->text(), longitude);
  }

  void f3WithoutAUsableZone_data() {
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "  " << "SPC zone required!";
    QTest::newRow("unknown") << "ZZ 9" << "Unknown SPC zone!";
  }
  void f3WithoutAUsableZone() {
    QFETCH(QString, zone);
    QFETCH(QString, message);
    f->show();
    f->cboZone[0]->setEditText(zone);
    f->txtLatitude->setText("4123456.789");
    f->txtLongitude->setText("1987654.321");
    QTest::keyClick(f->txtLatitude, Qt::Key_F3);
    QCOMPARE(prompts->messages(), std::vector<std::string>{message.toStdString()});
    QCOMPARE(f->txtLatitude->text(), QString("4123456.789"));
    QCOMPARE(f->txtLongitude->text(), QString("1987654.321"));
  }

  void typingFilters_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("order x gives X, X refused") << "cboHOrder" << "Xx" << "X";
    QTest::newRow("source o refused") << "cboHSource" << "oO" << "O";
    QTest::newRow("source a") << "cboHSource" << "a" << "A";
    QTest::newRow("latitude digits and point") << "txtLatitude" << "38-4,5.1a" << "3845.1";
    QTest::newRow("date digits only") << "txtHAdjDt" << "2024.01/15" << "20240115";
    QTest::newRow("hemisphere") << "txtHemi1" << "es" << "S";
    QTest::newRow("one character, the field's width") << "txtHemi2" << "wE" << "W";
    QTest::newRow("zone blank and letters") << "cboZone(2)" << "ca 3-" << "CA 3";
    QTest::newRow("vertical datum") << "cboVDatum" << "l3t" << "LT";
    QTest::newRow("plane coordinates fit") << "txtLatitude" << "4123456.789" << "4123456.789";
    QTest::newRow("ellipsoid height free") << "txtEHt" << "-12.5a" << "-12.5a";
    // A mark below sea level: the orthometric height takes a leading minus
    // (it was dropped with a beep, and -12.3456 stored as 12.3456); one
    // minus, in front only.
    QTest::newRow("orthometric height below sea level") << "txtOrthoHt" << "-12.3456" << "-12.3456";
    QTest::newRow("orthometric height, one leading minus") << "txtOrthoHt" << "--1-2.5" << "-12.5";
    QTest::newRow("orthometric height, digits and point") << "txtOrthoHt" << "12.3a" << "12.3";
    QTest::newRow("class free") << "cboHClass" << "z" << "z";
  }
  void typingFilters() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    f->show();
    QWidget* target = f->findChild<QWidget*>(box);
    QVERIFY(target);
    if (auto* e = qobject_cast<QLineEdit*>(target)) e->clear();
    if (auto* c = qobject_cast<QComboBox*>(target)) c->setEditText("");
    QTest::keyClicks(target, typed);
    QString text;
    if (auto* e = qobject_cast<QLineEdit*>(target)) text = e->text();
    if (auto* c = qobject_cast<QComboBox*>(target)) text = c->currentText();
    QTEST(text, "shown");
  }

  // The minus goes in front of what the box holds, and is stored so.
  void orthometricHeightTakesAMinusInFrontAndKeepsIt() {
    f->show();
    f->txtOrthoHt->setText("12.3456");
    f->txtOrthoHt->setFocus();
    f->txtOrthoHt->setCursorPosition(2);
    QTest::keyClicks(f->txtOrthoHt, "-");
    QCOMPARE(f->txtOrthoHt->text(), QString("12.3456"));
    f->txtOrthoHt->setCursorPosition(0);
    QTest::keyClicks(f->txtOrthoHt, "-");
    QCOMPARE(f->txtOrthoHt->text(), QString("-12.3456"));
    QTest::keyClicks(f->txtOrthoHt, "-");
    QCOMPARE(f->txtOrthoHt->text(), QString("-12.3456"));
    DescRecord rec;
    ClearRecord(rec);
    f->ReadBoxes(rec);
    QCOMPARE(QString::fromStdString(rec.OrthoHeight.str()).trimmed(), QString("-12.3456"));
  }

  void pickedLineIsCutToItsCode() {
    f->cboHDatum->setCurrentIndex(0);
    emit f->cboHDatum->activated(0);
    QCOMPARE(f->cboHDatum->currentText(), QString("83"));
    // A one-character box shows no more than its code of a picked line.
    f->cboESource->setCurrentIndex(1);
    emit f->cboESource->activated(1);
    QCOMPARE(f->cboESource->currentText(), QString("O"));
    f->cboHOrder->setEditText("4-FOURTH ORDER (HAND-HELD)");
    LeaveBox(f->cboHOrder);
    QCOMPARE(f->cboHOrder->currentText(), QString("4"));
  }

  void recordToBoxesAndBack() {
    DescRecord rec;  // NULs until filled
    rec.Latitude = "  384512.12";
    rec.LonHemi = "";
    rec.SPCZone1 = "VA N";
    rec.HEpoch = "2010.0000";
    rec.PackTime = "1234";
    f->txtHemi2->clear();
    f->LoadBoxes(rec);
    QCOMPARE(f->txtLatitude->text(), QString("384512.12"));
    QCOMPARE(f->txtLongitude->text(), QString());  // NULs show as nothing
    QCOMPARE(f->txtHemi2->text(), QString("W"));    // the default for an empty box
    QCOMPARE(f->cboZone[0]->currentText(), QString("VA N "));
    QCOMPARE(f->txtHEpoch->text(), QString("2010.0000"));
    QCOMPARE(f->cboTransCode->currentText(), QString());

    f->txtLongitude->setText("0771234.12");
    f->cboHDatum->setEditText("83");
    DescRecord back;
    ClearRecord(back);
    f->ReadBoxes(back);
    QCOMPARE(std::string(back.Latitude.view()), std::string("384512.12   "));
    QCOMPARE(std::string(back.Longitude.view()), std::string("0771234.12   "));
    QCOMPARE(std::string(back.LonHemi.view()), std::string("W"));
    QCOMPARE(std::string(back.HDatum.view()), std::string("83"));
    QCOMPARE(std::string(back.SPCZone1.view()), std::string("VA N "));
    QCOMPARE(std::string(back.PackTime.view()), std::string("1234"));
    QCOMPARE(std::string(back.OrthoHeight.view()), std::string(10, ' '));
    QCOMPARE(f->bindings().rows().size(), std::size_t(37));
  }

  // A mark with a height and no vertical datum, a position and its codes:
  // every box passed through twice, away to another program and back, the
  // boxes read back give the mark as loaded (no code rewritten), but for
  // the default vertical datum that leaving the height puts into its empty
  // box, shown before the mark is saved.
  void passingThroughChangesNoField() {
    DescRecord rec;
    ClearRecord(rec);
    rec.Latitude = "384512.12345";
    rec.LatHemi = "N";
    rec.Longitude = "0771234.1234";
    rec.LonHemi = "W";
    rec.HDatum = "83";
    rec.HOrder = "B";
    rec.HSource = "A";
    rec.OrthoHeight = "12.345";
    rec.EllipHeight = "-20.5";
    f->LoadBoxes(rec);
    DescRecord loaded;
    ClearRecord(loaded);
    f->ReadBoxes(loaded);
    QCOMPARE(f->cboVDatum->currentText(), QString());
    pvtest::PassThrough(f);
    DescRecord after;
    ClearRecord(after);
    f->ReadBoxes(after);
    QCOMPARE(f->cboVDatum->currentText(), QString("88"));
    loaded.VDatum = "88";
    QCOMPARE(QString::fromLatin1(std::string(RecordBytes(after))),
             QString::fromLatin1(std::string(RecordBytes(loaded))));
    QVERIFY(prompts->asked.empty());
  }

  // A stored height that is no number (a lone "." an earlier B-file import
  // left for blank columns) was shown as "." and leaving its box put the
  // default vertical datum beside it. The box shows the height as the one
  // height reader gives it (none), and a mark only passed through comes
  // back as loaded. A height stored as a number is the control.
  void aStoredHeightThatIsNoNumberShowsBlankAndStaysAsStored_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("datum");  // after the pass
    QTest::newRow("a point") << "." << "M " << "" << "";
    QTest::newRow("a point in its columns") << "    .     " << "  " << "" << "";
    QTest::newRow("a point in feet") << "." << "FT" << "" << "";
    QTest::newRow("control: a height") << "12.345" << "M " << "12.345" << "88";
  }
  void aStoredHeightThatIsNoNumberShowsBlankAndStaysAsStored() {
    QFETCH(QString, stored);
    QFETCH(QString, units);
    QFETCH(QString, shown);
    QFETCH(QString, datum);
    DescRecord rec;
    ClearRecord(rec);
    rec.Latitude = "384512.12345";
    rec.LatHemi = "N";
    rec.Longitude = "0771234.1234";
    rec.LonHemi = "W";
    rec.HDatum = "83";
    rec.HOrder = "B";
    rec.HSource = "A";
    rec.OrthoHeight = stored.toStdString();
    rec.OrthoHeightUnits = units.toStdString();
    // The same stored text in the ellipsoid and geoid heights, beside a
    // point orthometric height (the import stored all three so).
    if (shown.isEmpty()) {
      rec.EllipHeight = stored.toStdString();
      rec.GeoidHeight = stored.toStdString();
    }
    f->LoadBoxes(rec);
    QCOMPARE(f->txtOrthoHt->text().trimmed(), shown);
    if (shown.isEmpty()) {
      QCOMPARE(f->txtEHt->text(), QString());
      QCOMPARE(f->txtGeoidHt->text(), QString());
    }
    pvtest::PassThrough(f);
    QCOMPARE(f->cboVDatum->currentText(), datum);
    DescRecord after = rec;
    f->ReadBoxes(after);
    DescRecord expected = rec;
    expected.VDatum = datum.toStdString();
    QCOMPARE(QString::fromLatin1(std::string(RecordBytes(after))),
             QString::fromLatin1(std::string(RecordBytes(expected))));
    QVERIFY(prompts->asked.empty());
    // Heights typed over it are stored as typed.
    f->txtOrthoHt->setText("-1.5");
    f->txtEHt->setText("-30.25");
    f->txtGeoidHt->setText("-28.75");
    f->ReadBoxes(after);
    QCOMPARE(QString::fromStdString(after.OrthoHeight.trimmed()), QString("-1.5"));
    QCOMPARE(QString::fromStdString(after.EllipHeight.trimmed()), QString("-30.25"));
    QCOMPARE(QString::fromStdString(after.GeoidHeight.trimmed()), QString("-28.75"));
  }

  void placementIsKeptAtUnload() {
    f->move(40, 30);
    delete f;
    f = nullptr;
    QCOMPARE(GetSetting("Parvane", "frmPosition", "Left"), std::string("600"));
    QCOMPARE(GetSetting("Parvane", "frmPosition", "Top"), std::string("450"));
    f = new frmPosition();
    QCOMPARE(f->pos(), QPoint(40, 30));
  }
};

PV_QTEST_MAIN(PositionWindow)
#include "position_qtest.moc"
