// Tools > Comp Sun/Moon Position and Tools > Time Zone Calculator, driven
// from Lumbrate's main window: the windows' boxes, keys, messages and the
// settings they keep.
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "viewerfixture.h"
#include "leveling/refraction/astro.h"
#include "leveling/refraction/timezones.h"
#include "leveling/refraction/ui/frmSunPos.h"
#include "leveling/refraction/ui/frmTimeZoneInfo.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/anglehelpers.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

namespace {

// Also the first argument of each settings call here, so init() must give strProgramTitle the same
// text for the windows and the tests to share their settings.
const char* const kTitle = "Lumbrate";

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A TimeZones.dat line: the text up to column 69, then the zone letters
// (standard, daylight) and the rule region.
std::string ZoneLine(std::string head, const std::string& letters = "") {
  // Padding to 69 characters puts the letters at column 70, and padding to 79 puts the region at
  // column 80. "T S" thus fills columns 70 to 72. Without letters the line simply ends after its
  // text.
  if (!letters.empty()) {
    head.resize(69, ' ');
    head += letters;
    head.resize(79, ' ');
    head += "US";
  }
  return head + "\r\n";
}

// RA lines are countries, RB states and RC counties. The places differ on purpose: Arizona has two
// counties, one changing letter in summer (T S) and one not (T T); Maryland has no counties and
// changes from R to Q; country XX carries its own letters, and the state line under it has none.
std::string ToolZonesFixture() {
  return ZoneLine("RA*;US UNITED STATES") + ZoneLine("RB*;AZ ARIZONA", "T S") +
         ZoneLine("RC*;001;APACHE", "T S") + ZoneLine("RC*;003;COCHISE", "T T") +
         ZoneLine("RB*;MD MARYLAND", "R Q") + ZoneLine("RB*;GU GUAM", "K K") +
         ZoneLine("RA*;XX NOWHERE LAND", "Z Z") + ZoneLine("RB*;XX UNIDENTIFIED");
}

}  // namespace

// Qt Test runs init() before and cleanup() after each test, so each one gets a newly loaded main
// window, empty settings and fixed clocks. The tests open a tool window from its menu action, find
// it by object name among the main window's children, and work its widgets directly. Prompts go to
// the scripted object `s`, which records what was asked and supplies the answers.
class ToolWindowsTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> s;
  std::unique_ptr<frmMain> w;
  pvtest::StartupFolders folders;

  void Trigger(const char* name) {
    QAction* a = w->action(name);
    // A failed QVERIFY2 returns from this helper only; the calling test carries on, so it must
    // still check the window it looks up next.
    QVERIFY2(a && a->isEnabled(), name);
    a->trigger();
  }
  // The computer's clock and zone seen by the time-zone window.
  static void ClockAt(const char* zone, QDateTime utc) {
    // The hooks are static and outlive this call, so the zone and the time are captured by value.
    // They stay in force until replaced or until cleanup().
    const QTimeZone tz(zone);
    frmTimeZoneInfo::systemZone = [tz] { return tz; };
    frmTimeZoneInfo::now = [utc] { return utc; };
  }
  // Returns null when the window did not open. The clock must be set before this call, since the
  // tests compare what the window shows on opening.
  frmTimeZoneInfo* OpenTimeZoneWindow() {
    Trigger("mnuTZCalc");
    auto* tz = w->findChild<frmTimeZoneInfo*>("frmTimeZoneInfo");
    if (tz) tz->Timer1->stop();  // the test reads the clock itself
    return tz;
  }
  static void Pick(QComboBox* box, const QString& entry) {
    const int i = box->findText(entry);
    QVERIFY2(i >= 0, qPrintable(entry));
    box->setCurrentIndex(i);
    // setCurrentIndex does not emit `activated`, which Qt sends only for a choice made by the
    // user, so it is sent by hand.
    emit box->activated(i);
  }

 private slots:
  void init() {
    ResetProgramState();
    strProgramTitle = kTitle;
    // Values stored by an earlier test would change what the windows open with.
    for (const char* section : {"frmMain", "Settings", "MRUList", "frmSunPos", "frmTimeZoneInfo"})
      DeleteSetting(kTitle, section);
    SyncSettings(kTitle);
    s = std::make_shared<ScriptedPrompts>();
    InstallPrompts(s);
    folders = pvtest::MakeStartupFolders(false);
    pvtest::WriteBytes(folders.support / "TimeZones.dat", ToolZonesFixture());
    // Zones cached from an earlier test would hide the file just written, so the cache is emptied
    // after the write and before the main window loads.
    ResetTimeZoneCache();
    w = pvtest::LoadLumbrateForViewer(folders);
    QVERIFY(w);
    // Prompts from start-up are dropped, so a test can require that nothing was asked.
    s->asked.clear();
    // Late in the evening on purpose: adding the offset of 5 hours carries the universal time into
    // the next day.
    frmSunPos::now = [] { return QDateTime(QDate(2026, 6, 12), QTime(23, 30, 0)); };
    ClockAt("America/New_York", QDateTime(QDate(2020, 7, 1), QTime(16, 0, 0), Qt::UTC));
  }

  void cleanup() {
    w.reset();  // the tool windows go with their owner
    // The hooks are static, so without this the fixed times would leak into whatever runs next in
    // the process.
    frmSunPos::now = [] { return QDateTime::currentDateTime(); };
    frmTimeZoneInfo::now = [] { return QDateTime::currentDateTime(); };
    frmTimeZoneInfo::systemZone = [] { return QTimeZone::systemTimeZone(); };
    InstallPrompts(nullptr);
    ResetTimeZoneCache();
    ResetProgramState();
    fs::remove_all(folders.program);
    fs::remove_all(folders.support);
  }

  // ---- Sun and moon ---------------------------------------------------------------

  void sunMoonOpensWithDefaultsAndComputes() {
    Trigger("mnuCompSun");
    auto* f = w->findChild<frmSunPos*>("frmSunPos");
    QVERIFY(f && f->isVisible());
    QCOMPARE(f->windowTitle(), QString("Compute Position of the Sun and Moon"));
    // With the settings section deleted in init(), these are the window's own defaults.
    QCOMPARE(f->txtGMTOffset->text(), QString("5"));
    QCOMPARE(f->txtLat->text(), QString("38-00-00"));
    QCOMPARE(f->txtLon->text(), QString("76-00-00"));
    QCOMPARE(f->txtElev->text(), QString("15"));
    QCOMPARE(f->txtTime->text(), QString("23:30:00"));
    QCOMPARE(f->Cal1->selectedDate(), QDate(2026, 6, 12));

    f->txtElev->setText("120.5");
    QTest::mouseClick(f->cmdOkay, Qt::LeftButton);
    QVERIFY(s->asked.empty());
    // 23:30 local with offset 5 is 04:30 universal time on 13 June.
    double sa = 0, sz = 0, ma = 0, mz = 0;
    // The expected values come from the same routine, so this checks what the window passes to it,
    // not the astronomy: 23.5 + 5 = 28.5 hours, which is 4.5 on the next day. West longitude is
    // given as positive.
    MoonPosition(DateSerial(2026, 6, 13), 4.5, DegToRad(38), DegToRad(76), sa, sz, ma, mz);
    // The labels are compared as text, so the format arguments here have to match the window's.
    auto dms = [](double radians) {
      std::string text;
      RadToDMS(radians, text, 3, 0, false, false);
      return Q(text);
    };
    // sz and mz are zenith distances and the window shows altitudes: a zenith distance of 120
    // degrees gives an altitude of -30.
    const double halfPi = 3.14159265358979 / 2;
    QCOMPARE(f->lblSunAz->text(), dms(sa));
    QCOMPARE(f->lblSunAlt->text(), dms(halfPi - sz));
    QCOMPARE(f->lblMoonAz->text(), dms(ma));
    QCOMPARE(f->lblMoonAlt->text(), dms(halfPi - mz));
    QVERIFY(f->lblSunAlt->text().startsWith('-'));  // night: below the horizon
    QCOMPARE(Q(GetSetting(kTitle, "frmSunPos", "Elev")), QString("120.5"));
    QCOMPARE(Q(GetSetting(kTitle, "frmSunPos", "GMTOffset")), QString("5"));

    // Cancel hides; the next showing keeps boxes and results.
    QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    QVERIFY(!f->isVisible());
    const QString az = f->lblSunAz->text();
    Trigger("mnuCompSun");
    // The same pointer shows that Cancel hid the window and did not destroy it.
    QCOMPARE(w->findChild<frmSunPos*>("frmSunPos"), f);
    QVERIFY(f->isVisible());
    QCOMPARE(f->lblSunAz->text(), az);
    QCOMPARE(f->txtElev->text(), QString("120.5"));
  }

  void sunMoonRefusesBadTimeAndOffsetKeepingResults() {
    Trigger("mnuCompSun");
    auto* f = w->findChild<frmSunPos*>("frmSunPos");
    f->cmdOkay_Click();
    const QString az = f->lblSunAz->text();
    QVERIFY(!az.isEmpty());
    // The computation above may have stored its own offset. This marker replaces it, so a refused
    // computation that still stores would be noticed.
    SaveSetting(kTitle, "frmSunPos", "GMTOffset", "stored");
    SyncSettings(kTitle);

    // One second past 24:00:00 while the offset is still good, so the refusal is about the time.
    f->txtTime->setText("24:00:01");
    s->messageAnswers = {MsgResult::Ok};
    f->cmdOkay_Click();
    QCOMPARE(s->messages(), std::vector<std::string>{"Invalid time!\r\n"});
    f->txtTime->setText("24:00:00");
    f->txtGMTOffset->setText("5:");
    f->cmdOkay_Click();
    QCOMPARE(s->messages().size(), std::size_t(2));
    QVERIFY(s->messages()[1].rfind("Invalid GMT offset!\r\n", 0) == 0);
    QCOMPARE(f->lblSunAz->text(), az);
    // Nothing was stored by the refused computations.
    QCOMPARE(Q(GetSetting(kTitle, "frmSunPos", "GMTOffset")), QString("stored"));

    f->txtGMTOffset->setText("5");
    // Dashes are taken as separators just like colons: no third message comes, and the azimuth
    // changes with the new time.
    f->txtTime->setText("12-30-00");
    f->cmdOkay_Click();
    QCOMPARE(s->messages().size(), std::size_t(2));
    QVERIFY(f->lblSunAz->text() != az);
  }

  void sunMoonKeysAndEsc() {
    Trigger("mnuCompSun");
    auto* f = w->findChild<frmSunPos*>("frmSunPos");
    f->activateWindow();
    f->txtLat->clear();
    f->txtLat->setFocus();
    // Eleven keys, of which the letters a and x are refused. Digits, dash, point, blank and colon
    // pass, which leaves nine characters.
    QTest::keyClicks(f->txtLat, "3a8-0x0.5 :");
    QCOMPARE(f->txtLat->text(), QString("38-00.5 :"));
    QCOMPARE(f->refusedKeys, 2);
    // Enter moves on to the next box.
    QTest::keyClick(f->txtLat, Qt::Key_Return);
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->txtLon));
    // Esc hides the window (it stays loaded).
    QTest::keyClick(f->txtLon, Qt::Key_Escape);
    QVERIFY(!f->isVisible());
    QCOMPARE(w->findChild<frmSunPos*>("frmSunPos"), f);
  }

  void sunMoonNowTakesThePresentTime() {
    Trigger("mnuCompSun");
    auto* f = w->findChild<frmSunPos*>("frmSunPos");
    // The clock is changed after the window opened, so the values below can only come from the
    // button reading it again.
    frmSunPos::now = [] { return QDateTime(QDate(2025, 1, 2), QTime(7, 8, 9)); };
    f->cmdNow->click();
    QCOMPARE(f->txtTime->text(), QString("07:08:09"));
    QCOMPARE(f->Cal1->selectedDate(), QDate(2025, 1, 2));
    // The result must be there although Okay was not pressed.
    QVERIFY(!f->lblMoonAlt->text().isEmpty());
  }

  // ---- Time zone --------------------------------------------------------------------

  void timeZoneClockInDaylightTime() {
    // 16:00 UTC on 1 July 2020 in New York: 12:00 local, daylight time.
    frmTimeZoneInfo* tz = OpenTimeZoneWindow();
    QVERIFY(tz && tz->isVisible());
    QCOMPARE(tz->windowTitle(), QString("Time Zone Information"));
    // Q stands for four hours behind universal time, R for five. Q therefore shows that daylight
    // time was applied: 16:00 - 4 = 12:00.
    QCOMPARE(tz->txtTZLtr->text(), QString("Q"));
    QCOMPARE(tz->txtLocalTime->text(), QString("12:00:00"));
    QCOMPARE(tz->txtUTC->text(), QString("16:00:00"));
    QVERIFY(!tz->txtLocalTimeZone->text().isEmpty());
    QVERIFY(tz->txtLocalTimeZone->text() != "Unknown");
    QCOMPARE(tz->Cal1->selectedDate(), QDate(2020, 7, 1));
    // Stopping the timer in the helper leaves its interval in place, so it can still be checked.
    QCOMPARE(tz->Timer1->interval(), 250);
  }

  void timeZoneClockAtHalfHourOffset() {
    ClockAt("Asia/Kolkata", QDateTime(QDate(2020, 1, 15), QTime(6, 0, 0), Qt::UTC));
    frmTimeZoneInfo* tz = OpenTimeZoneWindow();
    // There is no letter for 5:30, so the next whole hour is shown: F, six hours ahead.
    QCOMPARE(tz->txtTZLtr->text(), QString("F"));
    QCOMPARE(tz->txtLocalTime->text(), QString("11:30:00"));
    // Real universal time, 5:30 behind local (not the letter's 6 hours).
    QCOMPARE(tz->txtUTC->text(), QString("06:00:00"));
  }

  // With nothing stored the window opens on the default country.
  void timeZoneOpensOnTheDefaultCountryWithoutAStoredOne() {
    QCOMPARE(Q(strDefCountry), QString("US"));  // from Defaults.txt
    frmTimeZoneInfo* tz = OpenTimeZoneWindow();
    QCOMPARE(tz->cboCountry->currentText(), QString("US"));
    QCOMPARE(tz->cboState->currentText(), QString());
  }

  // The place stored at the last Exit is shown again, its county and a
  // country other than the default included; the next Exit stores it as it
  // is.
  void timeZoneShowsThePlaceStored_data() {
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("county");
    QTest::newRow("a county of a state") << "US" << "AZ" << "COCHISE";
    // XX has no state to choose, so state and county are stored and expected empty.
    QTest::newRow("a country other than the default") << "XX" << "" << "";
  }
  void timeZoneShowsThePlaceStored() {
    QFETCH(QString, country);
    QFETCH(QString, state);
    QFETCH(QString, county);
    SaveSetting(kTitle, "frmTimeZoneInfo", "Country", country.toStdString());
    SaveSetting(kTitle, "frmTimeZoneInfo", "State", state.toStdString());
    SaveSetting(kTitle, "frmTimeZoneInfo", "County", county.toStdString());
    SyncSettings(kTitle);
    frmTimeZoneInfo* tz = OpenTimeZoneWindow();
    QCOMPARE(tz->cboCountry->currentText(), country);
    QCOMPARE(tz->cboState->currentText(), state);
    QCOMPARE(tz->cboCounty->currentText(), county);
    tz->cmdExit->click();
    // The window goes only once the event loop has run, so the check is repeated until it has
    // gone.
    QTRY_VERIFY(!w->findChild<frmTimeZoneInfo*>("frmTimeZoneInfo"));
    QCOMPARE(Q(GetSetting(kTitle, "frmTimeZoneInfo", "Country")), country);
    QCOMPARE(Q(GetSetting(kTitle, "frmTimeZoneInfo", "State")), state);
    QCOMPARE(Q(GetSetting(kTitle, "frmTimeZoneInfo", "County")), county);
  }

  // Reopened with the county stored at the last Exit, the window shows that
  // county's zone and letter as picking it shows them. (Both stayed empty
  // until the county was picked again.)
  void timeZoneShowsTheZoneOfTheCountyStored() {
    SaveSetting(kTitle, "frmTimeZoneInfo", "Country", "US");
    SaveSetting(kTitle, "frmTimeZoneInfo", "State", "AZ");
    SaveSetting(kTitle, "frmTimeZoneInfo", "County", "COCHISE");
    SyncSettings(kTitle);
    frmTimeZoneInfo* tz = OpenTimeZoneWindow();
    QVERIFY(s->asked.empty());
    QCOMPARE(tz->cboCounty->currentText(), QString("COCHISE"));
    const QStringList shown{tz->txttzletter->text(), tz->txtTzName->text()};
    QVERIFY(!shown.at(0).isEmpty() && !shown.at(1).isEmpty());
    // The county is already the current entry, so it is the `activated` signal that makes the
    // window work out the zone again. The result must equal what it showed on opening.
    Pick(tz->cboCounty, "COCHISE");
    QCOMPARE((QStringList{tz->txttzletter->text(), tz->txtTzName->text()}), shown);
  }

  void timeZoneOpensOnTheStoredCountryWithTheStoredState() {
    SaveSetting(kTitle, "frmTimeZoneInfo", "Country", "US");
    SaveSetting(kTitle, "frmTimeZoneInfo", "State", "AZ");
    SyncSettings(kTitle);
    frmTimeZoneInfo* tz = OpenTimeZoneWindow();
    QVERIFY(s->asked.empty());
    QCOMPARE(tz->cboCountry->currentText(), QString("US"));
    // The list keeps the full entries while the box shows only the code. Andorra is not in the
    // zone fixture, so the countries are not taken from that file alone.
    QVERIFY(tz->cboCountry->findText("US UNITED STATES") >= 0);
    QVERIFY(tz->cboCountry->findText("AD ANDORRA") >= 0);
    QStringList states;
    for (int i = 0; i < tz->cboState->count(); ++i) states << tz->cboState->itemText(i);
    // The states of the chosen country in file order, not sorted; the state line under XX must not
    // appear.
    QCOMPARE(states, QStringList({"AZ ARIZONA", "MD MARYLAND", "GU GUAM"}));
    QCOMPARE(tz->cboState->currentText(), QString("AZ"));
    QCOMPARE(tz->cboCounty->count(), 2);
    QVERIFY(tz->cboState->isVisibleTo(tz) && tz->cboCounty->isVisibleTo(tz));

    // A county on a winter date.
    tz->Cal1->setSelectedDate(QDate(2020, 1, 15));
    Pick(tz->cboCounty, "COCHISE");
    QCOMPARE(tz->txttzletter->text(), QString("T"));
    QCOMPARE(tz->txtTzName->text(), Q(ZoneLetterName(0, "T")));
    // A state without counties: its zone at once, the county box hidden.
    Pick(tz->cboState, "MD MARYLAND");
    QCOMPARE(tz->cboState->currentText(), QString("MD"));
    QVERIFY(!tz->cboCounty->isVisibleTo(tz));
    QCOMPARE(tz->txttzletter->text(), QString("R"));
    // Another date shows the zone in force then.
    tz->Cal1->setSelectedDate(QDate(2020, 7, 1));
    QCOMPARE(tz->txttzletter->text(), QString("Q"));
    QCOMPARE(tz->txtTzName->text(), Q(ZoneLetterName(-1, "Q")));
  }

  void timeZoneCountryWithoutStatesHidesStateAndCounty() {
    frmTimeZoneInfo* tz = OpenTimeZoneWindow();
    // Added by hand so that Pick() can find the entry; it fails on a text the list does not hold.
    tz->cboCountry->addItem("XX NOWHERE LAND");
    Pick(tz->cboCountry, "XX NOWHERE LAND");
    QCOMPARE(tz->cboCountry->currentText(), QString("XX"));
    QVERIFY(!tz->cboState->isVisibleTo(tz));
    QVERIFY(!tz->cboCounty->isVisibleTo(tz));
    QVERIFY(!tz->lblState->isVisibleTo(tz));
    // "Unknown time zone" is overwritten by the zone found for the country.
    QCOMPARE(tz->txttzletter->text(), QString("Z"));
    QCOMPARE(tz->txtTzName->text(), Q(ZoneLetterName(0, "Z")));
  }

  void timeZoneKeysExitAndEsc() {
    frmTimeZoneInfo* tz = OpenTimeZoneWindow();
    tz->activateWindow();
    QLineEdit* edit = tz->cboCountry->lineEdit();
    tz->cboCountry->setEditText("");
    edit->setFocus();
    // The letters are put in upper case and the digit is refused, so "u1s" leaves US and one
    // refused key.
    QTest::keyClicks(edit, "u1s");
    QCOMPARE(tz->cboCountry->currentText(), QString("US"));
    QCOMPARE(tz->refusedKeys, 1);

    // Esc unloads without storing.
    QTest::keyClick(edit, Qt::Key_Escape);
    QTRY_VERIFY(!w->findChild<frmTimeZoneInfo*>("frmTimeZoneInfo"));
    // init() deleted this section, so the key can exist only if Esc had stored it.
    QVERIFY(!HasSetting(kTitle, "frmTimeZoneInfo", "Country"));

    // Exit stores the place and unloads; the next showing is a new load.
    tz = OpenTimeZoneWindow();
    // No country is picked first, because the window opens on the default one, US.
    Pick(tz->cboState, "AZ ARIZONA");
    Pick(tz->cboCounty, "APACHE");
    tz->cmdExit->click();
    QTRY_VERIFY(!w->findChild<frmTimeZoneInfo*>("frmTimeZoneInfo"));
    QCOMPARE(Q(GetSetting(kTitle, "frmTimeZoneInfo", "Country")), QString("US"));
    QCOMPARE(Q(GetSetting(kTitle, "frmTimeZoneInfo", "State")), QString("AZ"));
    QCOMPARE(Q(GetSetting(kTitle, "frmTimeZoneInfo", "County")), QString("APACHE"));
    // This is a new window, so the place it shows has come back through the settings.
    tz = OpenTimeZoneWindow();
    QCOMPARE(tz->cboState->currentText(), QString("AZ"));
    QCOMPARE(tz->cboCounty->currentText(), QString("APACHE"));
  }

  void timeZoneUnreadableZoneFile() {
    fs::remove(folders.support / "TimeZones.dat");
    // The main window was loaded with the file in place, so zones already cached have to be
    // dropped for the missing file to be noticed.
    ResetTimeZoneCache();
    s->messageAnswers = {MsgResult::Ok, MsgResult::Ok};
    frmTimeZoneInfo* tz = OpenTimeZoneWindow();
    // The window must still open after the message, only without states to choose from.
    QVERIFY(tz);
    QVERIFY(!s->messages().empty());
    QCOMPARE(Q(s->messages()[0]),
             QString("Country.dat file not found!\r\nFile not found: Timezones.dat"));
    QCOMPARE(tz->cboState->count(), 0);
  }
};

PV_QTEST_MAIN(ToolWindowsTest)
#include "toolwindows_qtest.moc"
