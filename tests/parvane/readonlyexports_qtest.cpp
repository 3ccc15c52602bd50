// The main exports and the file tools into a folder that takes no file
// (read-only media), from the main window through the prompts seam: each
// says which file it could not write and what it was doing, not only the
// system's "Permission denied", and leaves nothing behind.
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "support/qtestmain.h"
#include "../gpsmap/pointprojects.h"
#include "desctext/ui/picklists.h"
#include "mainwindowharness.h"
#include "platform/oldtext.h"
#include "projectforms/ui/frmDataSet.h"
#include "store/projectopen.h"
#include "support/whenmodal.h"

namespace fs = std::filesystem;

class ReadOnlyExportsTest : public QObject {
  Q_OBJECT

  pvtest::MainWindowHarness h;

  std::string Job(const char* suffix) { return (h.dir / (std::string("job") + suffix)).string(); }
  // The folder made read-only (the super-user writes through permissions:
  // the folder is made immutable then); false when it cannot be.
  bool Lock() {
    fs::permissions(h.dir, fs::perms::owner_read | fs::perms::owner_exec);
    if (geteuid() == 0) std::system(("chattr +i '" + h.dir.string() + "' 2>/dev/null").c_str());
    std::FILE* probe = std::fopen((h.dir / "probe").c_str(), "w");
    if (!probe) return true;
    std::fclose(probe);
    fs::remove(h.dir / "probe");
    Unlock();
    return false;
  }
  void Unlock() {
    if (geteuid() == 0) std::system(("chattr -i '" + h.dir.string() + "' 2>/dev/null").c_str());
    fs::permissions(h.dir, fs::perms::owner_all);
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(h.dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private Q_SLOTS:
  void init() { h.Start("roexport"); }
  void cleanup() {
    Unlock();
    h.Stop();
  }

  void exportsNameTheFileAndTheStep_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("target");  // the file the message names
    QTest::addColumn<QString>("step");    // what the message says was being done
    QTest::newRow("gpx") << "mnuExpGPX" << ".gpx" << "Unable to write";
    QTest::newRow("ascii") << "mnuAscii" << "_t.txt" << "Unable to write";
    QTest::newRow("unified") << "mnuExportTvl" << "_ha.txt" << "Unable to write";
    QTest::newRow("datasheet") << "mnuExportDat" << ".dat" << "Unable to write";
    QTest::newRow("kml") << "mnuViewGE" << ".kml" << "Unable to write";
    QTest::newRow("index csv") << "mnuExportCSV" << ".csv" << "Unable to write";
    QTest::newRow("poi") << "mnuExportPOI" << "_poi.csv" << "Unable to write";
  }
  void exportsNameTheFileAndTheStep() {
    QFETCH(QString, item);
    QFETCH(QString, target);
    QFETCH(QString, step);
    h.OpenProject(ptexp::ProjectBytes(ptexp::Header("BAY PROJECT", "LEVELING ALONG THE BAY SHORE", "QZW"),
                                      ptexp::kBay));
    const std::vector<std::string> before = Listing();
    if (!Lock()) QSKIP("no read-only folder can be made here");
    // The datasheets' file, zone and seed; the project data window's OK.
    h.prompts->textAnswers = {Job(".dat"), "AB0012"};
    pvtest::ModalAnswerer answer([](QWidget* modal) {
      if (modal == OptionsForm()) OptionsForm()->cmdOkay->click();
      else if (auto* ds = qobject_cast<frmDataSet*>(modal)) ds->cmdOkay->click();
    });
    h.w->action(item.toStdString().c_str())->trigger();
    const std::vector<std::string> messages = h.prompts->messages();
    const std::vector<std::string> after = Listing();
    Unlock();
    QCOMPARE(messages.size(), std::size_t(1));
    const QString said = QString::fromStdString(messages[0]);
    QVERIFY2(said.contains(step + " " + QString::fromStdString(Job(target.toStdString().c_str()))),
             qPrintable(QString(said).replace("\r\n", " | ")));
    QCOMPARE(after, before);
  }

  // The file tools on a D-file in such a folder: the conversion (Tools >
  // Convert, DOS to Unix) and the report of problem characters, written
  // beside the file, name the file and the step.
  void fileToolsNameTheFileAndTheStep_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("said");
    // A file whose folder refuses this user is read-only: said so before
    // anything is tried, as for a file whose write bits are off.
    QTest::newRow("dos to unix") << "mnuDOStoUnix" << "%1/job.dsc is read-only!";
    QTest::newRow("problem characters") << "mnuFindProbChar"
                                        << "Unable to write %1/job-rpt.txt: Permission denied";
  }
  void fileToolsNameTheFileAndTheStep() {
    QFETCH(QString, item);
    QFETCH(QString, said);
    h.Load();
    const std::string dsc = Job(".dsc");
    pvtest::WriteBytes(dsc, "D LINE ONE\r\nD LINE TWO\r\n");
    const std::vector<std::string> before = Listing();
    if (!Lock()) QSKIP("no read-only folder can be made here");
    h.prompts->textAnswers = {dsc};
    h.w->action(item.toStdString().c_str())->trigger();
    const std::vector<std::string> messages = h.prompts->messages();
    const std::vector<std::string> after = Listing();
    Unlock();
    QCOMPARE(messages.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(messages[0]), said.arg(QString::fromStdString(h.dir.string())));
    QCOMPARE(after, before);
    QCOMPARE(pvtest::ReadBytes(dsc), std::string("D LINE ONE\r\nD LINE TWO\r\n"));
  }
};

PV_QTEST_MAIN(ReadOnlyExportsTest)
#include "readonlyexports_qtest.moc"
