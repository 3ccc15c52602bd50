// Tools > Add Dummy Descriptions to D-File, Change Time Zone in VertObs
// (.hgz) File and Convert 12 Hr to 24 Hr Format > .hgz File from Lumbrate's
// main window: through the prompts to the files on disk.
#include <QAction>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "leveling/common/marktabletestutil.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "viewerfixture.h"

namespace fs = std::filesystem;

namespace {

const std::string kDummyTimesHeader = "000010*LV*VERTOBS FIELD PARTY ONE";

std::string DummyTimesSetup(const char* seq, const std::string& date, const std::string& hour) {
  std::string l = std::string(seq) + "*40*" + date + "   12345678";
  l.resize(69, ' ');
  return l + " " + hour + "30";
}

std::string DummyTimesRunning(const char* seq, const std::string& from, char tz, const std::string& start) {
  return std::string(seq) + "*41*260715" + from + "0003" + tz + start + "1509" + "45";
}

std::string DummyTimesCrlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

fs::path DummyTimesFixture(const std::string& name) {
  return pvtest::FixturesDir() / "leveling" / "dummydesc" / name;
}

}  // namespace

class DummyTimesTest : public QObject, public pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path dir_;
  std::string obs_, des_;

  // The main window with LINE1.hgz (`obsBytes`) open and p.des (marks 3 and
  // 12 in Fairfax County, VA) as its description file.
  void Open(const std::string& obsBytes) {
    LoadMainWindow("Lumbrate");
    dir_ = pvtest::MakeTempDir("dummytimes");
    obs_ = (dir_ / "LINE1.hgz").string();
    std::vector<DescRecord> marks = {marktabletest::Mark("0003", "AB0003", "BM THREE", "384500", "0770930"),
                                     marktabletest::Mark("0012", "AB1234", "BM TWELVE", "384501", "0770931")};
    for (DescRecord& m : marks) {
      m.Country = "US";
      m.State = "VA";
      m.County = "FAIRFAX";
    }
    des_ = marktabletest::WriteProject(dir_ / "p.des", marktabletest::Header(), marks).string();
    pvtest::WriteBytes(obs_, obsBytes);
    OpenObsWithProject(obs_, des_);
  }
  void Close() {
    if (EditWindow()) EditWindow()->hide();
    CloseMainWindow();
    fs::remove_all(dir_);
  }
  int Asked(const std::string& text) const {
    int n = 0;
    for (const auto& a : s->asked) n += a.text == text;
    return n;
  }

 private slots:
  void dummyDescriptionsAreAppendedToTheChosenDFile() {
    Open(pvtest::ReadBytes(DummyTimesFixture("line1.hgz")));
    const fs::path dsc = dir_ / "JOB.dsc";
    pvtest::WriteBytes(dsc, pvtest::ReadBytes(DummyTimesFixture("before.dsc")));
    s->textAnswers = {"1", dsc.string()};
    Trigger("mnuAddDummyDesc");
    QCOMPARE(Asked("Enter level part number:"), 1);
    QVERIFY(s->fileRequests.back().title == "Open Description File");
    QVERIFY(s->fileRequests.back().filter == "(D-Files)|*.dsc");
    QCOMPARE(Asked("3 Dummy description(s) created."), 1);
    QVERIFY(pvtest::ReadBytes(dsc) == pvtest::ReadBytes(DummyTimesFixture("after.dsc")));

    // A part without runnings: the message, nothing appended.
    s->textAnswers = {"7", dsc.string()};
    Trigger("mnuAddDummyDesc");
    QCOMPARE(Asked("No running records found!"), 1);
    QVERIFY(pvtest::ReadBytes(dsc) == pvtest::ReadBytes(DummyTimesFixture("after.dsc")));

    // Cancelling the file dialog ends the command silently.
    s->asked.clear();
    s->textAnswers = {"1", "\x18"};
    Trigger("mnuAddDummyDesc");
    QCOMPARE(static_cast<int>(s->messages().size()), 0);
    Close();
  }

  // A part number that is no plain number ("-2A" of another part) is taken
  // by its value, -2, and the command goes on. (It stopped the command:
  // "part number ... is outside 0-9999".)
  void dummyDescriptionsPassAPartNumberByItsValue() {
    std::string obs = pvtest::ReadBytes(DummyTimesFixture("line1.hgz"));
    const std::size_t part2 = obs.find("000110*10*L12345  0002");
    QVERIFY(part2 != std::string::npos);
    obs.replace(part2 + 18, 4, "-2A ");
    Open(obs);
    const fs::path dsc = dir_ / "JOB.dsc";
    pvtest::WriteBytes(dsc, pvtest::ReadBytes(DummyTimesFixture("before.dsc")));
    s->textAnswers = {"1", dsc.string()};
    Trigger("mnuAddDummyDesc");
    QCOMPARE(Asked("3 Dummy description(s) created."), 1);
    QVERIFY(pvtest::ReadBytes(dsc) == pvtest::ReadBytes(DummyTimesFixture("after.dsc")));
    QVERIFY(pvtest::ReadBytes(obs_) == obs);
    Close();
  }

  void timeZoneLettersFromTheProjectsMarks() {
    const std::string before = DummyTimesCrlf({kDummyTimesHeader, DummyTimesSetup("000020", "260715", "08"),
                                               DummyTimesRunning("000030", "0012", ' ', "08"), "000040*LV*"});
    Open(before);
    Trigger("mnuChgTZ");
    QCOMPARE(Asked("2 Timezone characters changed."), 1);
    std::string setup = DummyTimesSetup("000020", "260715", "08");
    setup[69] = 'Q';
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)),
             QString::fromStdString(DummyTimesCrlf(
                 {kDummyTimesHeader, setup, DummyTimesRunning("000030", "0012", 'Q', "08"), "000040*LV*"})));

    // A running from a mark the project lacks: the message, the file whole.
    const std::string unknown = DummyTimesCrlf(
        {DummyTimesSetup("000020", "260715", "08"), DummyTimesRunning("000030", "0077", ' ', "08")});
    pvtest::WriteBytes(obs_, unknown);
    Trigger("mnuChgTZ");
    QCOMPARE(Asked("\r\nSSN 0077 not found in .des file!"), 1);
    QVERIFY(pvtest::ReadBytes(obs_) == unknown);
    Close();
  }

  void timeZoneLettersForOnePlaceAskedFor() {
    const std::string before = DummyTimesCrlf({kDummyTimesHeader, DummyTimesSetup("000020", "260115", "08"),
                                               DummyTimesRunning("000030", "0012", ' ', "08")});
    Open(before);
    strDesFileName.clear();
    // The county is asked again until Country.dat knows it.
    s->textAnswers = {"us", " va", "NOWHERE", "fairfax"};
    Trigger("mnuChgTZ");
    QCOMPARE(Asked("ENTER TWO-LETTER COUNTRY CODE:"), 1);
    QCOMPARE(Asked("ENTER TWO-LETTER STATE CODE:"), 1);
    QCOMPARE(Asked("ENTER COUNTY:"), 2);
    QCOMPARE(Asked("2 Timezone characters changed."), 1);
    std::string setup = DummyTimesSetup("000020", "260115", "08");
    setup[69] = 'R';
    // The running, dated in July, takes its own day's letter (the check
    // tests it by its own date).
    QVERIFY(pvtest::ReadBytes(obs_) ==
            DummyTimesCrlf({kDummyTimesHeader, setup, DummyTimesRunning("000030", "0012", 'Q', "08")}));

    // An empty county ends the command: nothing written.
    const std::string now = pvtest::ReadBytes(obs_);
    s->asked.clear();
    s->textAnswers = {"US", "VA", ""};
    Trigger("mnuChgTZ");
    QCOMPARE(static_cast<int>(s->messages().size()), 0);
    QVERIFY(pvtest::ReadBytes(obs_) == now);

    // Without Country.dat the county cannot be checked: said, nothing written.
    fs::remove(folders.support / "Country.dat");
    s->textAnswers = {"US", "VA"};
    Trigger("mnuChgTZ");
    QCOMPARE(Asked("Country.dat file not found!"), 1);
    QVERIFY(pvtest::ReadBytes(obs_) == now);
    Close();
  }

  void twelveHourTimesBecomeTwentyFourHour() {
    const std::string before = DummyTimesCrlf({kDummyTimesHeader, DummyTimesSetup("000020", "260715", "04"),
                                               DummyTimesRunning("000030", "0012", ' ', "  "), "000040*LV*"});
    Open(before);
    Trigger("mnuConvTimeHGZ");
    QCOMPARE(Asked("1 Changed."), 1);
    QVERIFY(pvtest::ReadBytes(obs_) ==
            DummyTimesCrlf({kDummyTimesHeader, DummyTimesSetup("000020", "260715", "16"),
                            DummyTimesRunning("000030", "0012", ' ', "  "), "000040*LV*"}));
    Trigger("mnuConvTimeHGZ");
    QCOMPARE(Asked("0 Changed."), 1);

    // With no observation file open the commands say so.
    strVertObsFileName.clear();
    Trigger("mnuConvTimeHGZ");
    Trigger("mnuChgTZ");
    Trigger("mnuAddDummyDesc");
    QCOMPARE(Asked("Obs file not specified."), 3);
    Close();
  }
};

PV_QTEST_MAIN(DummyTimesTest)
#include "dummytimes_qtest.moc"
