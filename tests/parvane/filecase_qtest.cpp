// File names in any letter case, driven from the main window: the user's
// files come from a system where case did not count, so a name the program
// builds from the project's ("BAY.dsc" from "BAY.DES") or a name typed in a
// save dialog ("bay.des") means the file on disk in any case. Each row puts
// an upper-case variant on disk and runs one command: the variant is read or
// written over (keeping its spelling), the command's question or refusal
// comes where the file exists, and no second file differing only in case
// appears.
#include <QAction>
#include <QtTest>

#include <sys/stat.h>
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
#include "dfilecheck/checktestdata.h"
#include "exchange/dfiletestdata.h"
#include "filetools/ui/frmEdit.h"
#include "parvane/ui/frmmain.h"
#include "platform/prompts.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;

namespace {

using checktest::CheckedMark;

// A project of two clean marks (job code A1), as the D-file export takes it.
std::string CleanProject() {
  DescRecord h = dfiletest::HeaderRecord();
  std::string text(h.NewText.view());
  text.replace(49, 2, "A1");
  h.NewText = text;
  std::string bytes(RecordBytes(h));
  for (const DescRecord& m : {CheckedMark(checktest::NewMark("0001")), CheckedMark(checktest::Recovery("0002"))})
    bytes += RecordBytes(m);
  return bytes;
}

// A project of marks with positions, as the point exports take it.
std::string BayProject() {
  return ptexp::ProjectBytes(ptexp::Header("BAY PROJECT", "LEVELING ALONG THE BAY SHORE", "QZW"), ptexp::kBay);
}

}  // namespace

class FileCaseTest : public QObject {
  Q_OBJECT

  pvtest::MainWindowHarness h;
  std::vector<std::string> viewedFiles;  // the files the text viewer was given

  std::string Path(const std::string& name) const { return (h.dir / name).string(); }
  void Open(const std::string& name) {
    h.prompts->textAnswers.push_back(Path(name));
    h.w->action("mnuFileOpen")->trigger();
  }
  // Loads the window and opens `name` (the project bytes already on disk).
  void LoadAndOpen(const std::string& name) {
    h.Load();
    Open(name);
    QCOMPARE(strDesFileName, Path(name));
    h.prompts->asked.clear();
    h.w->ShowViewer = [this](frmEdit* v, bool) {
      viewedFiles.push_back(v->EditFileName);
      if (v != EditWindow()) v->deleteLater();
    };
  }

  // Opens BAY.DES, gives the questions `answers` and runs the menu items in turn.
  static std::function<void(FileCaseTest&)> Commands(std::vector<const char*> items,
                                                     std::vector<MsgResult> answers = {}) {
    return [items, answers](FileCaseTest& t) {
      t.LoadAndOpen("BAY.DES");
      t.h.prompts->messageAnswers.assign(answers.begin(), answers.end());
      for (const char* item : items) t.h.w->action(item)->trigger();
    };
  }
  // File > Open of `name` with no project open, No to the question.
  static std::function<void(FileCaseTest&)> OpenAnsweringNo(const char* name) {
    return [name](FileCaseTest& t) {
      t.h.Load();
      t.h.prompts->messageAnswers = {MsgResult::No};
      t.Open(name);
    };
  }

  struct Row {
    const char* name;
    std::map<std::string, std::string> onDisk;  // before the command (the project included)
    std::function<void(FileCaseTest&)> run;
    std::vector<std::string> messages;             // every message, in order ("" : not compared)
    std::map<std::string, std::string> changed;    // files whose bytes change: their first bytes
    std::vector<std::string> viewed = {};          // files the viewer shows
  };
  static const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        // Questions skipped and a second file made.
        {"Export > D-file > All Marks over BAY.DSC",
         {{"BAY.DES", CleanProject()}, {"BAY.DSC", "OLD D-FILE\r\n"}},
         Commands({"mnuExpDFile"}, {MsgResult::Yes, MsgResult::No}),
         {"File exists.  Overwrite?", "Would you like to check the D-File?"},
         {{"BAY.DSC", "DN02.01.02"}}},
        {"Export > D-file > All Marks: No keeps BAY.DSC",
         {{"BAY.DES", CleanProject()}, {"BAY.DSC", "OLD D-FILE\r\n"}},
         Commands({"mnuExpDFile"}, {MsgResult::No}),
         {"File exists.  Overwrite?", "Would you like to check the D-File?"},
         {}},
        {"File > Open BAY.DSC beside BAY.DES",
         {{"BAY.DES", "OLD PROJECT"}, {"BAY.DSC", "OLD D-FILE\r\n"}},
         OpenAnsweringNo("BAY.DSC"),
         {"Warning - @BAY.DES exists!\r\nContinue?"},
         {}},
        {"File > Open BAY.DSC.27 beside BAY_27.DES",
         {{"BAY_27.DES", "OLD PROJECT"}, {"BAY.DSC.27", "OLD D-FILE\r\n"}},
         OpenAnsweringNo("BAY.DSC.27"),
         {"Warning - @BAY_27.DES exists!\r\nContinue?"},
         {}},
        {"File > Open BAY.HA beside BAY.DES",
         {{"BAY.DES", "OLD PROJECT"}},
         [](FileCaseTest& t) {
           fs::copy_file(pvtest::FixturesDir() / "exchange" / "threemarks_ha.txt", t.h.dir / "BAY.HA");
           t.h.Load();
           t.h.prompts->messageAnswers = {MsgResult::No};
           t.Open("BAY.HA");
         },
         {"Warning - @BAY.DES exists!\r\nContinue?"},
         {}},
        {"File > New typed bay.des beside BAY.DES",
         {{"BAY.DES", "OLD PROJECT"}},
         [](FileCaseTest& t) {
           t.h.Load();
           t.h.prompts->textAnswers.push_back(t.Path("bay.des"));
           t.h.prompts->messageAnswers = {MsgResult::No};
           // Reached only when the question was skipped: the project forms.
           pvtest::ModalAnswerer closer([](QWidget* modal) { modal->close(); });
           t.h.w->action("mnuFileNew")->trigger();
         },
         {"File exists.  Overwrite?"},
         {}},
        {"File > Save As typed bay.des beside BAY.DES",
         {{"JOB.DES", CleanProject()}, {"BAY.DES", "OLD PROJECT"}},
         [](FileCaseTest& t) {
           t.LoadAndOpen("JOB.DES");
           t.h.prompts->textAnswers.push_back(t.Path("bay.des"));
           t.h.prompts->messageAnswers = {MsgResult::No};
           t.h.w->action("mnuSaveAs")->trigger();
         },
         {"File exists.  Overwrite?"},
         {}},
        {"File > Save As typed job.des for JOB.DES",
         {{"JOB.DES", CleanProject()}},
         [](FileCaseTest& t) {
           t.LoadAndOpen("JOB.DES");
           t.h.prompts->textAnswers.push_back(t.Path("job.des"));
           t.h.w->action("mnuSaveAs")->trigger();
         },
         {"Filename same as original.\r\nOperation aborted."},
         {}},
        {"Export > GPX, Ascii, Street Atlas, HandHeld over BAY.GPX, BAY_T.TXT, BAYSA6.TXT, BAY_HH.TXT",
         {{"BAY.DES", BayProject()},
          {"BAY.GPX", "old"},
          {"BAY_T.TXT", "old"},
          {"BAYSA6.TXT", "old"},
          {"BAY_HH.TXT", "old"}},
         Commands({"mnuExpGPX", "mnuAscii", "mnuExportsa6", "mnuHandHeld"}),
         {".gpx file created!", "File @BAY_T.TXT created!", "SA6 file created!", "Export complete!"},
         {{"BAY.GPX", "<?xml"}, {"BAY_T.TXT", ""}, {"BAYSA6.TXT", ""}, {"BAY_HH.TXT", ""}}},
        {"Export > GPX and Ascii to read-only BAY.GPX and BAY_T.TXT",
         {{"BAY.DES", BayProject()}, {"BAY.GPX", "old"}, {"BAY_T.TXT", "old"}},
         [](FileCaseTest& t) {
           ::chmod((t.h.dir / "BAY.GPX").c_str(), 0444);
           ::chmod((t.h.dir / "BAY_T.TXT").c_str(), 0444);
           t.LoadAndOpen("BAY.DES");
           t.h.w->action("mnuExpGPX")->trigger();
           t.h.w->action("mnuAscii")->trigger();
         },
         {"@BAY.GPX exists and is read-only!", "@BAY_T.TXT exists and is read-only!\r\n"},
         {}},
        {"Export > Index (.csv), POI (.csv) and View > Index File over BAY.CSV, BAY_POI.CSV, BAY.INX",
         {{"BAY.DES", BayProject()}, {"BAY.CSV", "old"}, {"BAY_POI.CSV", "old"}, {"BAY.INX", "old"}},
         Commands({"mnuExportCSV", "mnuExportPOI", "mnuViewInx"}),
         {".csv file created!", "POI file created!"},
         {{"BAY.DES", ""}, {"BAY.CSV", ""}, {"BAY_POI.CSV", ""}, {"BAY.INX", ""}},
         {"BAY.INX"}},
        {"Tools > Find Problem Characters on BAY.DSC reports over BAY-RPT.TXT",
         {{"BAY.DSC", "OLD D-FILE\r\n"}, {"BAY-RPT.TXT", "old"}},
         [](FileCaseTest& t) {
           t.h.Load();
           t.h.prompts->textAnswers.push_back(t.Path("BAY.DSC"));
           t.h.w->action("mnuFindProbChar")->trigger();
           QCOMPARE(t.h.viewed.size(), std::size_t(1));
         },
         {},
         {{"BAY-RPT.TXT", ""}}},
        {"Edit > Renumber > Series logs over BAY_RENUM.TXT",
         {{"BAY.DES", CleanProject()}, {"BAY_RENUM.TXT", "old"}},
         [](FileCaseTest& t) {
           t.LoadAndOpen("BAY.DES");
           t.h.prompts->messageAnswers = {MsgResult::Yes};
           t.h.prompts->textAnswers.push_back("10");
           t.h.w->action("mnuRenSer")->trigger();
         },
         {"Warning!\r\nThis will renumber all descriptions in this file.\r\nContinue?"},
         {{"BAY.DES", ""}, {"BAY_RENUM.TXT", ""}},
         {"BAY_RENUM.TXT"}},
        // Two spellings on disk, neither the built one: the first in byte
        // order is written over, the other left alone.
        {"Export > D-file > All Marks with BAY.DSC and Bay.dsc",
         {{"BAY.DES", CleanProject()}, {"BAY.DSC", "OLD D-FILE\r\n"}, {"Bay.dsc", "OTHER\r\n"}},
         Commands({"mnuExpDFile"}, {MsgResult::Yes, MsgResult::No}),
         {"File exists.  Overwrite?", "Would you like to check the D-File?"},
         {{"BAY.DSC", "DN02.01.02"}}},
        {"Export > D-file > All Marks with BAY.DSC and the built BAY.dsc",
         {{"BAY.DES", CleanProject()}, {"BAY.DSC", "OLD D-FILE\r\n"}, {"BAY.dsc", "OTHER\r\n"}},
         Commands({"mnuExpDFile"}, {MsgResult::Yes, MsgResult::No}),
         {"File exists.  Overwrite?", "Would you like to check the D-File?"},
         {{"BAY.dsc", "DN02.01.02"}}},
        // Not found.
        {"View > Discrepancy, Neighbor and Error File",
         {{"BAY.DES", CleanProject()},
          {"BAY.DIS", "DISCREPANCIES\r\n"},
          {"BAY.NBR", "NEIGHBORS\r\n"},
          {"BAY.ERR", "ERRORS\r\n"}},
         Commands({"mnuViewDisFile", "mnuViewNbr", "mnuViewErr"}),
         {},
         {},
         {"BAY.DIS", "BAY.NBR", "BAY.ERR"}},
        {"the side-file names are the files on disk",
         {{"BAY.DES", CleanProject()},
          {"BAY.GFL", "G\r\n"},
          {"BAY.INX", "I\r\n"},
          {"BAY.CSV", "C\r\n"},
          {"BAY_POI.CSV", "P\r\n"},
          {"BAY_T.TXT", "T\r\n"}},
         [](FileCaseTest& t) {
           t.LoadAndOpen("BAY.DES");
           // BAY.dis and BAY.nbr are on disk in no case: the built spelling,
           // which a new file takes.
           const std::vector<std::pair<const std::string*, std::string>> names = {
               {&strGflFileName, "BAY.GFL"}, {&strInxFileName, "BAY.INX"}, {&strCsvFileName, "BAY.CSV"},
               {&strPoiFileName, "BAY_POI.CSV"}, {&strTxtFileName, "BAY_T.TXT"}, {&strDisFileName, "BAY.dis"},
               {&strNbrFileName, "BAY.nbr"}};
           QCOMPARE(pvtest::NamesOtherThan(t.h.dir, names), std::vector<std::string>{});
         },
         {},
         {}},
        {"project Bay.des: the plot's vectors come from BAY.GFL",
         {{"Bay.des", CleanProject()}, {"BAY.GFL", "G\r\n"}},
         [](FileCaseTest& t) {
           t.LoadAndOpen("Bay.des");
           QCOMPARE(pvtest::NamesOtherThan(t.h.dir, {{&strGflFileName, "BAY.GFL"}}), std::vector<std::string>{});
         },
         {},
         {}},
    };
    return rows;
  }

 private slots:
  void init() {
    h.Start("case");
    viewedFiles.clear();
  }
  void cleanup() { h.Stop(); }

  void commandsFindTheFileInAnyCase_data() {
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < Rows().size(); ++i) QTest::newRow(Rows()[i].name) << static_cast<int>(i);
  }
  void commandsFindTheFileInAnyCase() {
    QFETCH(int, row);
    const Row& r = Rows()[static_cast<std::size_t>(row)];
    for (const auto& [name, bytes] : r.onDisk) pvtest::WriteBytes(h.dir / name, bytes);
    r.run(*this);

    std::vector<std::string> expected;
    for (std::string m : r.messages) {
      if (const auto at = m.find('@'); at != std::string::npos) m.replace(at, 1, h.dir.string() + "/");
      expected.push_back(m);
    }
    QCOMPARE(h.prompts->messages(), expected);
    std::vector<std::string> viewed;
    for (const std::string& v : r.viewed) viewed.push_back(Path(v));
    QCOMPARE(viewedFiles, viewed);

    // The files on disk: the same names (no second spelling of any), the
    // untouched ones byte for byte, the changed ones begun as expected.
    const std::map<std::string, std::string> after = pvtest::FilesIn(h.dir);
    for (const auto& [first, second] : pvtest::SpellingsTwice(after))
      QVERIFY2(r.onDisk.count(first) && r.onDisk.count(second),
               qPrintable(QString::fromStdString("two spellings: " + first + ", " + second)));
    for (const auto& [name, bytes] : r.onDisk) {
      QVERIFY2(after.count(name), name.c_str());
      if (const auto c = r.changed.find(name); c != r.changed.end())
        QVERIFY2(after.at(name) != bytes && after.at(name).starts_with(c->second), name.c_str());
      else
        QVERIFY2(after.at(name) == bytes, name.c_str());
    }
  }
};

PV_QTEST_MAIN(FileCaseTest)
#include "filecase_qtest.moc"
