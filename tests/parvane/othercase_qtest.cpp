// Parvane's commands with the file on disk spelt in another case than the
// name the program holds: a recent entry, a project renamed by a case-blind
// system after it was opened, a folder in another case. Driven from the main
// window through the prompts seam, the files compared on disk: nothing cut,
// no second file, no "not found".
#include <QAction>
#include <QLineEdit>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/qtestmain.h"
#include "support/filecase.h"
#include "support/whenmodal.h"
#include "mainwindowharness.h"
#include "../gpsmap/pointprojects.h"
#include "parvane/ui/frmmain.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/descrecord.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

namespace {

// A project of marks with positions (the limits can be computed).
std::string BayProject() {
  return ptexp::ProjectBytes(ptexp::Header("BAY PROJECT", "LEVELING ALONG THE BAY SHORE", "QZW"), ptexp::kBay);
}

}  // namespace

class OtherCaseTest : public QObject {
  Q_OBJECT

  pvtest::MainWindowHarness h;
  std::string Path(const std::string& name) const { return (h.dir / name).string(); }

  struct Row {
    const char* name;
    const char* held;    // the name the program holds (relative to the test folder)
    const char* onDisk;  // the file on disk
    // Runs the command; `disk` is the project's name on disk.
    std::function<void(OtherCaseTest&, const Row&)> run;
    bool changes = false;  // the command writes the project (the same marks after)
  };

  // Parvane's recent entry names the project in another case.
  static void OpenRecent(OtherCaseTest& t, const Row& r) {
    SaveSetting("Parvane", "MRUList", "Name1", t.Path(r.held));
    t.h.Load();
    t.h.prompts->asked.clear();
    t.h.w->action("mnuFileMRUItem(1)")->trigger();
    QCOMPARE(strDesFileName, t.Path(r.onDisk));
    QCOMPARE(GetSetting("Parvane", "MRUList", "Name1", ""), t.Path(r.onDisk));
    QCOMPARE(GetSetting("Parvane", "MRUList", "Name2", "<none>"), std::string("<none>"));
  }
  // Opens the project under the held name, then the disk's copy takes
  // another spelling (a copy from a case-blind system).
  static void OpenThenRespell(OtherCaseTest& t, const Row& r) {
    t.h.Load();
    const fs::path disk = t.h.dir / r.onDisk;
    fs::rename(disk, t.h.dir / r.held);
    t.h.prompts->textAnswers.push_back(t.Path(r.held));
    t.h.w->action("mnuFileOpen")->trigger();
    QCOMPARE(strDesFileName, t.Path(r.held));
    fs::rename(t.h.dir / r.held, disk);
    t.h.prompts->asked.clear();
  }

  // Edit > Project Data over the respelt project, OK in both windows
  // (Compute first when `compute`: the limits come from the file's marks).
  static void EditProjectData(OtherCaseTest& t, const Row& r, bool compute) {
    OpenThenRespell(t, r);
    QString north;
    pvtest::ModalAnswerer answer([&north, compute](QWidget* modal) {
      if (auto* ds = qobject_cast<frmDataSet*>(modal)) {
        if (compute) {
          ds->cmdCompute_Click();
          north = ds->txtMaxLat->text();
        }
        ds->cmdOkay_Click();
      }
      if (auto* hz = qobject_cast<frmHorzDataSet*>(modal)) hz->cmdOkay_Click();
    });
    t.h.w->action("mnuEditProj")->trigger();
    if (compute) QVERIFY2(!north.trimmed().isEmpty(), "no limits computed");
  }

  static const std::vector<Row>& Rows() {
    const auto edit = [](OtherCaseTest& t, const Row& r) { EditProjectData(t, r, false); };
    const auto compute = [](OtherCaseTest& t, const Row& r) { EditProjectData(t, r, true); };
    static const std::vector<Row> rows = {
        {"recent entry four.des, FOUR.DES on disk", "four.des", "FOUR.DES", OpenRecent},
        {"recent entry FOUR.DES, four.des on disk", "FOUR.DES", "four.des", OpenRecent},
        {"recent entry Four.des, fOUR.DES on disk", "Four.des", "fOUR.DES", OpenRecent},
        {"recent entry JOBS/four.des, jobs/Four.Des on disk", "JOBS/four.des", "jobs/Four.Des", OpenRecent},
        // The worst first: the project data written with the held name.
        {"Edit > Project data, OK: proj.des held, PROJ.DES on disk", "proj.des", "PROJ.DES", edit, true},
        {"Edit > Project data, OK: Proj.Des held, proj.des on disk", "Proj.Des", "proj.des", edit, true},
        {"Edit > Project data, Compute, OK: proj.des held, PROJ.DES on disk", "proj.des", "PROJ.DES", compute,
         true},
    };
    return rows;
  }

 private slots:
  void init() { h.Start("othercase"); }
  void cleanup() { h.Stop(); }

  void commandsTakeTheFileInItsOwnCase_data() {
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < Rows().size(); ++i) QTest::newRow(Rows()[i].name) << static_cast<int>(i);
  }
  void commandsTakeTheFileInItsOwnCase() {
    QFETCH(int, row);
    const Row& r = Rows()[static_cast<std::size_t>(row)];
    const std::string project = BayProject();
    fs::create_directories((h.dir / r.onDisk).parent_path());
    pvtest::WriteBytes(h.dir / r.onDisk, project);
    r.run(*this, r);
    if (QTest::currentTestFailed()) return;

    // No message at all: no "not found", no "not a project".
    QCOMPARE(h.prompts->messages(), std::vector<std::string>{});
    // One file, under its own spelling: nothing cut, nothing doubled.
    const fs::path folder = (h.dir / r.onDisk).parent_path();
    const auto after = pvtest::FilesIn(folder);
    QCOMPARE(after.size(), std::size_t(1));
    QVERIFY2(after.count(fs::path(r.onDisk).filename().string()), "the file keeps its spelling");
    const std::string& bytes = after.begin()->second;
    QCOMPARE(bytes.size(), project.size());
    if (r.changes)  // the marks after the header are as they were
      QVERIFY(bytes.substr(kDescRecordLength) == project.substr(kDescRecordLength));
    else
      QVERIFY(bytes == project);
  }
};

PV_QTEST_MAIN(OtherCaseTest)
#include "othercase_qtest.moc"
