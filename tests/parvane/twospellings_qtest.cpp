// Two projects whose names differ only in letter case ("job.des" and
// "JOB.DES", as Linux allows) in one folder, driven from the main window:
// File > Open of either, typed or from the recent files, opens that one and
// leaves the other exactly as it was (the copy the opening keeps goes to the
// recycle bin under the opened one's name); what a write of one project
// left after a kill is put back only at that project's own opening.
#include <QAction>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "support/qtestmain.h"
#include "support/faultwalk.h"
#include "support/filecase.h"
#include "mainwindowharness.h"
#include "parvane/ui/frmmain.h"
#include "platform/settings.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfileio.h"

namespace fs = std::filesystem;

namespace {

std::string MarkRecord(const std::string& ssn, const std::string& designation) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.Designation = designation;
  r.DateSet = ssn == "0000" ? "20200105" : "";
  r.DateRecovered = ssn == "0000" ? "20200301" : "";
  return std::string(RecordBytes(r));
}

// A project: the header, mark 0001 ALPHA and mark 0002 `second`.
std::string TwoMarks(const std::string& second) {
  return MarkRecord("0000", "HEADER") + MarkRecord("0001", "ALPHA") + MarkRecord("0002", second);
}

std::string DesignationOf(const std::string& bytes, std::size_t recNo) {
  if (bytes.size() < recNo * kDescRecordLength) return "<cut>";
  DescRecord r;
  SetRecordBytes(r, std::string_view(bytes).substr((recNo - 1) * kDescRecordLength, kDescRecordLength));
  std::string d = r.Designation.str();
  return d.erase(d.find_last_not_of(' ') + 1);
}

fs::path TrashFiles() { return fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files"; }

}  // namespace

class TwoSpellingsTest : public QObject, pvtest::MainWindowHarness {
  Q_OBJECT

  const std::string lower = TwoMarks("YANKEE");
  const std::string upper = TwoMarks("BRAVO");

  std::string Des(const std::string& name) const { return (dir / name).string(); }
  void Put() {
    pvtest::WriteBytes(dir / "job.des", lower);
    pvtest::WriteBytes(dir / "JOB.DES", upper);
  }
  void Open(const std::string& name) {
    prompts->textAnswers.push_back(Des(name));
    w->action("mnuFileOpen")->trigger();
  }

 private slots:
  void init() { Start("twospellings"); }
  void cleanup() { Stop(); }

  void openingOneLeavesTheOtherAsItWas_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("recent");
    QTest::newRow("typed job.des") << "job.des" << false;
    QTest::newRow("typed JOB.DES") << "JOB.DES" << false;
    QTest::newRow("recent job.des") << "job.des" << true;
    QTest::newRow("recent JOB.DES") << "JOB.DES" << true;
  }
  void openingOneLeavesTheOtherAsItWas() {
    QFETCH(QString, name);
    QFETCH(bool, recent);
    const std::string opened = name.toStdString();
    Put();
    if (recent) SaveSetting("Parvane", "MRUList", "Name1", Des(opened));
    Load();
    if (recent) {
      w->action("mnuFileMRUItem(1)")->trigger();
    } else {
      Open(opened);
    }
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
    QCOMPARE(strDesFileName, Des(opened));
    // Both projects are in the folder with their own bytes, and nothing else.
    const std::map<std::string, std::string> expected = {{"job.des", lower}, {"JOB.DES", upper}};
    QCOMPARE(pvtest::FilesIn(dir), expected);
    // The bin holds the opened project's copy, and only that.
    const std::map<std::string, std::string> trashed = {{opened, opened == "job.des" ? lower : upper}};
    QCOMPARE(pvtest::FilesIn(TrashFiles()), trashed);
    // The marks shown are the opened project's.
    QCOMPARE(QString::fromStdString(DesignationOf(pvtest::ReadBytes(Des(opened)), 3)),
             QString(opened == "job.des" ? "YANKEE" : "BRAVO"));
  }

  // A write of JOB.DES killed after its undo file was whole (half of the new
  // record written): opening job.des neither takes JOB.DES's record nor uses
  // its undo file up; JOB.DES's own opening puts its record back. And the
  // reverse.
  void aWriteCutShortIsPutBackOnlyInItsOwnProject_data() {
    QTest::addColumn<QString>("killed");
    QTest::newRow("JOB.DES cut short") << "JOB.DES";
    QTest::newRow("job.des cut short") << "job.des";
  }
  void aWriteCutShortIsPutBackOnlyInItsOwnProject() {
    QFETCH(QString, killed);
    const std::string cut = killed.toStdString();
    const std::string other = cut == "JOB.DES" ? "job.des" : "JOB.DES";
    const std::string cutBytes = cut == "JOB.DES" ? upper : lower;
    const std::string otherBytes = cut == "JOB.DES" ? lower : upper;
    auto write = [&] {
      desio::ChangeRecordsInPlace(Des(cut), kDescRecordLength, {3}, [](long, char* buf) {
        const std::string kilo = MarkRecord("0002", "KILO");
        kilo.copy(buf, kDescRecordLength);
      });
    };
    bool half = false;
    for (long n = 1; n < 40 && !half; ++n) {
      Put();
      QVERIFY(pvtest::RunKilledAt(n, write));
      half = pvtest::ReadBytes(Des(cut)) != cutBytes;
    }
    QVERIFY(half);
    const fs::path undo = dir / ("." + cut + ".undo");
    const std::string undoBytes = pvtest::ReadBytes(undo);
    QVERIFY(!undoBytes.empty());

    Load();
    Open(other);
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
    QCOMPARE(strDesFileName, Des(other));
    QCOMPARE(pvtest::ReadBytes(Des(other)), otherBytes);
    QCOMPARE(pvtest::ReadBytes(undo), undoBytes);

    Open(cut);
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
    QCOMPARE(strDesFileName, Des(cut));
    QCOMPARE(pvtest::ReadBytes(Des(cut)), cutBytes);
    QCOMPARE(pvtest::ReadBytes(Des(other)), otherBytes);
    const std::map<std::string, std::string> expected = {{"job.des", lower}, {"JOB.DES", upper}};
    QCOMPARE(pvtest::FilesIn(dir), expected);
  }
};

PV_QTEST_MAIN(TwoSpellingsTest)
#include "twospellings_qtest.moc"
