// What a run keeps belongs to the project or the table it came from: each
// command run after File > Open of another project, after File > New, after
// Save as or after a WebTools > Update of a support table gives what a fresh
// run gives on the same files. Both runs of a row use one folder holding the
// same inputs; what the command wrote (files byte for byte), the messages
// it gave, the texts it showed and the marks its list offered are compared.
// Driven from Parvane's main window through the prompts seam, with the
// local HTTP service in place of the agency's web service.
#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "support/qtestmain.h"
#include "mainwindowharness.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/picklists.h"
#include "dfilecheck/checktestdata.h"
#include "exchange/dfiletestdata.h"
#include "exchange/dfilewriter.h"
#include "filetools/ui/frmEdit.h"
#include "platform/settings.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "servers/httpstub.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/ui/projectchanged.h"
#include "support/whenmodal.h"

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;  // name in the folder -> bytes

// The project header with job code A1.
DescRecord Header() {
  DescRecord h = dfiletest::HeaderRecord();
  std::string text(h.NewText.view());
  text.replace(49, 2, "A1");
  h.NewText = text;
  return h;
}

DescRecord Named(DescRecord r, const std::string& designation) {
  r.Designation = designation;
  return checktest::CheckedMark(r);
}

std::string ProjectOf(const std::vector<DescRecord>& marks) {
  std::string bytes(RecordBytes(Header()));
  for (const DescRecord& m : marks) bytes += RecordBytes(m);
  return bytes;
}

// Project A with its side files, each saying whose it is.
Files ProjectA() {
  return {{"a.des", ProjectOf({Named(checktest::NewMark("0001"), "ALPHA OF A")})},
          {"a.csv", "EXPORT OF PROJECT A\r\n"},
          {"a_t.txt", "TEXTS OF PROJECT A\r\n"},
          {"a_poi.csv", "POINTS OF PROJECT A\r\n"},
          {"a.err", "ERRORS OF PROJECT A\r\n"},
          {"a.dis", "DISCREPANCIES OF PROJECT A\r\n"},
          {"a.nbr", "NEIGHBORS OF PROJECT A\r\n"}};
}

std::string ProjectB() {
  return ProjectOf({Named(checktest::NewMark("0001"), "BRAVO OF B"), Named(checktest::Recovery("0002"), "CHARLIE OF B")});
}

Files Plus(Files files, const Files& more) {
  for (const auto& [name, bytes] : more) files[name] = bytes;
  return files;
}

// A check listing's clock times (the two runs of a row are seconds apart)
// shown as "hh:mm:ss"; every other byte stands.
std::string ClockMasked(std::string bytes) {
  for (const std::string lead : {"STARTED: ", "COMPLETED: "})
    for (std::size_t at = bytes.find(lead); at != std::string::npos; at = bytes.find(lead, at + 1))
      if (at + lead.size() + 8 <= bytes.size()) bytes.replace(at + lead.size(), 8, "hh:mm:ss");
  return bytes;
}

// Every file under `dir`, by its name relative to it.
Files FilesIn(const fs::path& dir) {
  Files out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = ClockMasked(pvtest::ReadBytes(e.path()));
  return out;
}

// The files a command wrote, changed or removed.
Files Changes(const Files& before, const Files& after) {
  Files out;
  for (const auto& [name, bytes] : after)
    if (auto it = before.find(name); it == before.end() || it->second != bytes) out[name] = bytes;
  for (const auto& [name, bytes] : before)
    if (!after.count(name)) out[name] = "(removed)";
  return out;
}

// What a command gave.
struct Outcome {
  Files written;
  std::vector<std::string> messages;
  std::vector<std::string> shown;  // caption, then text, of each viewer load
  QStringList offered;             // the mark list window's rows
  bool operator==(const Outcome&) const = default;
};

// One line of text: line ends shown as "|".
QByteArray Flat(const std::string& text) {
  QByteArray out = QByteArray::fromStdString(text);
  out.replace("\r\n", "|");
  out.replace('\n', '|');
  return out;
}

QByteArray Describe(const Outcome& o) {
  QByteArray text = "written:";
  for (const auto& [name, bytes] : o.written)
    text += " [" + QByteArray::fromStdString(name) + ": " + Flat(bytes.substr(0, 60)) + "]";
  text += "; said:";
  for (const std::string& m : o.messages) text += " [" + Flat(m) + "]";
  text += "; shown:";
  for (const std::string& s : o.shown) text += " [" + Flat(s.substr(0, 80)) + "]";
  text += "; offered:";
  for (const QString& r : o.offered) text += " [" + r.toUtf8() + "]";
  return text;
}

}  // namespace

class ProjectSwitchTest : public QObject {
  Q_OBJECT

  pvtest::MainWindowHarness h;
  fs::path work;  // the folder of both runs of a row
  std::unique_ptr<pvtest::HttpStub> stub;
  Outcome got;
  std::string dFile;  // a D-file of marks of agency QZV in Maryland
  std::vector<QByteArray> failures;

  using Step = std::function<void()>;
  struct Row {
    std::string name;
    Files inputs;
    std::vector<Step> before;       // what the run did before the command
    std::vector<Step> freshBefore;  // what a fresh run does before it
    Step command;
    // What a fresh run must say, so that the row shows what it is about.
    std::string freshSays = {};
  };

  std::string At(const std::string& name) const { return (work / name).string(); }

  // --- steps -----------------------------------------------------------------

  Step Open(const std::string& name) {
    return [this, name] {
      h.prompts->textAnswers.push_back(At(name));
      h.w->action("mnuFileOpen")->trigger();
      if (strDesFileName != At(name)) failures.push_back("not opened: " + QByteArray::fromStdString(name));
    };
  }
  Step SaveAs(const std::string& name) {
    return [this, name] {
      h.prompts->textAnswers.push_back(At(name));
      h.w->action("mnuSaveAs")->trigger();
      if (strDesFileName != At(name)) failures.push_back("not saved as: " + QByteArray::fromStdString(name));
    };
  }
  // File > New with both project data windows left with Okay.
  Step New(const std::string& name) {
    return [this, name] {
      strDefCOP = "ABC";  // the chief of party's initials the project data window asks for
      h.prompts->textAnswers.push_back(At(name));
      pvtest::ModalAnswerer answer([](QWidget* modal) {
        if (auto* ds = qobject_cast<frmDataSet*>(modal)) ds->cmdOkay->click();
        if (auto* hz = qobject_cast<frmHorzDataSet*>(modal)) hz->cmdOkay->click();
      });
      h.w->action("mnuFileNew")->trigger();
      if (!fs::exists(At(name))) failures.push_back("not made: " + QByteArray::fromStdString(name));
    };
  }
  // File > Open of a D-file or unified file (the country code "US") whose
  // project, `des`, exists: Yes at "exists! Continue?", and the import
  // fails; the project open before stays open.
  Step FailingImport(const std::string& name, const std::string& des) {
    return [this, name, des] {
      const std::string open = strDesFileName;
      h.prompts->textAnswers.push_back(At(name));
      if (name.ends_with(".lst")) h.prompts->textAnswers.push_back("US");
      h.prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
      h.w->action("mnuFileOpen")->trigger();
      h.prompts->messageAnswers.clear();
      if (strDesFileName != open) failures.push_back("another project open after " + QByteArray::fromStdString(name));
      if (!fs::exists(At(des))) failures.push_back(QByteArray::fromStdString(des) + " gone after " +
                                                  QByteArray::fromStdString(name));
    };
  }
  // The copy Save as makes, as a fresh run finds it on disk.
  Step Copy(const std::string& from, const std::string& to) {
    return [this, from, to] { pvtest::WriteBytes(work / to, pvtest::ReadBytes(work / from)); };
  }
  // WebTools > Update > `menu`, the service answering `reply`.
  Step Update(const char* menu) {
    return [this, menu] {
      SaveSetting("Parvane", "Settings", "AgencyHost", stub->base() + "/");
      h.w->action(menu)->trigger();
    };
  }
  // Check > D-File on `name`: in-house, first observation on 15 January 2024.
  Step Check(const std::string& name) {
    return [this, name] {
      h.prompts->textAnswers.push_back(At(name));
      h.prompts->textAnswers.push_back("20240115");
      h.prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
      h.w->action("mnuChkDsc")->trigger();
    };
  }
  Step Menu(const char* item) {
    return [this, item] { h.w->action(item)->trigger(); };
  }
  // The mark list window's rows read once it is up; `pickFirst` selects the
  // first row before Ok.
  Step InMarkList(const char* item, bool pickFirst) {
    return [this, item, pickFirst] {
      pvtest::WhenModal([this, pickFirst](QWidget*) {
        got.offered << ListingsForm()->windowTitle();
        QListWidget* list = ListingsForm()->lstChoices;
        for (int i = 0; i < list->count(); ++i) got.offered << list->item(i)->text();
        if (pickFirst && list->count() > 0) list->item(0)->setSelected(true);
        ListingsForm()->cmdOkay->click();
      });
      h.w->action(item)->trigger();
    };
  }

  // View > Mark Listing looked at (the list window then holds the marks).
  Step LookAtMarks() { return InMarkList("mnuViewStaList", false); }

  // --- runs ------------------------------------------------------------------

  Outcome RunOnce(const Row& row, const std::vector<Step>& before) {
    h.Start("switch");
    if (fs::exists(work)) fs::remove_all(work);
    fs::create_directories(work);
    h.dir = work;
    for (const auto& [name, bytes] : row.inputs) pvtest::WriteBytes(work / name, bytes);
    h.Load();
    got = {};
    h.w->ShowViewer = [this](frmEdit* v, bool) {
      got.shown.push_back(v->windowTitle().toStdString());
      got.shown.push_back(v->Text());
    };
    for (const Step& step : before) step();
    got = {};
    const Files files = FilesIn(work);
    h.prompts->asked.clear();
    row.command();
    got.written = Changes(files, FilesIn(work));
    got.messages = h.prompts->messages();
    // The program's shared windows go with the run.
    delete ExistingDescriptionForm();
    delete ListingsForm();
    if (IsEditWindowLoaded()) delete EditWindow();
    h.Stop();
    return got;
  }

  void RunRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      qInfo("row: %s", row.name.c_str());
      const Outcome switched = RunOnce(row, row.before);
      const Outcome fresh = RunOnce(row, row.freshBefore);
      if (!(switched == fresh))
        failures.push_back(QByteArray::fromStdString(row.name) + "\n   after the switch: " + Describe(switched) +
                           "\n   a fresh run:      " + Describe(fresh));
      if (fresh.written.empty() && fresh.messages.empty() && fresh.shown.empty() && fresh.offered.empty())
        failures.push_back(QByteArray::fromStdString(row.name) + ": the command gave nothing to compare");
      bool said = row.freshSays.empty();
      for (const std::string& m : fresh.messages) said = said || m.find(row.freshSays) != std::string::npos;
      if (!said)
        failures.push_back(QByteArray::fromStdString(row.name) + ": a fresh run did not say " +
                           QByteArray::fromStdString(row.freshSays) + "; " + Describe(fresh));
    }
    for (const QByteArray& f : failures) qWarning("%s", f.constData());
    const bool none = failures.empty();
    failures.clear();
    QVERIFY2(none, "see the rows above");
  }

  // The commands that use the project's side files and mark list.
  std::vector<std::pair<std::string, Step>> ProjectCommands() {
    return {{"Export > Index (.csv)", Menu("mnuExportCSV")},
            {"Export > POI (.csv)", Menu("mnuExportPOI")},
            {"Export > Ascii File of Text", Menu("mnuAscii")},
            {"View > Error File", Menu("mnuViewErr")},
            {"View > Discrepancy File", Menu("mnuViewDisFile")},
            {"View > Neighbor File", Menu("mnuViewNbr")},
            {"View > Mark Listing", InMarkList("mnuViewStaList", false)},
            {"Edit > Delete Descriptions", InMarkList("mnuDelete", true)}};
  }

 private slots:
  void initTestCase() {
    // The D-file of the table rows, written once by the D-file writer.
    h.Start("switchdsc");
    h.Load();
    const fs::path project = h.dir / "src.des";
    dfiletest::WriteProject(project, Header(),
                            {checktest::CheckedMark(checktest::NewMark("0001")),
                             checktest::CheckedMark(checktest::Recovery("0002")),
                             checktest::CheckedMark(checktest::NewMark("0003"))});
    std::string p = project.string();
    const DFileExportResult r =
        ExportDFile(p, {"0001", "0002", "0003"}, (h.dir / "src.dsc").string(), AskUser());
    QVERIFY2(r.written, r.errorText.c_str());
    dFile = pvtest::ReadBytes(h.dir / "src.dsc");
    h.Stop();
    work = pvtest::MakeTempDir("switchwork");
  }
  void cleanup() { stub.reset(); }

  // Another project opened: the commands meet its files and marks.
  void afterOpeningAnotherProject() {
    std::vector<Row> rows;
    for (const auto& [name, command] : ProjectCommands())
      rows.push_back({"open b after a: " + name, Plus(ProjectA(), {{"b.des", ProjectB()}}),
                      {Open("a.des"), LookAtMarks(), Open("b.des")}, {Open("b.des")}, command});
    RunRows(rows);
  }

  // File > Open of a D-file or a unified file of the open project's name
  // that fails after Yes at "exists! Continue?": the project open stays as
  // it was. Before, it had gone to the recycle bin at the question, while
  // the caption still named it: Export > Index said "Error indexing file!".
  void afterAFailedImportOverTheOpenProject() {
    std::vector<Row> rows;
    for (const auto& [kind, file] : std::vector<std::pair<std::string, Files>>{
             {"an empty D-file", {{"a.dsc", ""}}}, {"a garbled unified file", {{"a.lst", "GARBLED\r\n"}}}})
      for (const auto& [name, command] : ProjectCommands())
        rows.push_back({"a open, " + kind + " failed: " + name, Plus(ProjectA(), file),
                        {Open("a.des"), FailingImport(file.begin()->first, "a.des")}, {Open("a.des")}, command});
    RunRows(rows);
  }

  // File > New onto an existing project tells the other windows of the new
  // project once it is made. Before, they were told right after the
  // overwrite question (a window reading its mark again read the old file's
  // under the new name), and once more when Esc in the project data window
  // made nothing.
  void fileNewOverAProjectIsAnnouncedWhenMade() {
    h.Start("newover");
    work = h.dir;
    for (const auto& [name, bytes] : ProjectA()) pvtest::WriteBytes(work / name, bytes);
    pvtest::WriteBytes(work / "b.des", ProjectB());
    h.Load();
    Open("a.des")();
    QObject follower;
    std::vector<std::string> told;
    FollowProjectChanges(&follower, [&] {
      const bool made = pvtest::ReadBytes(work / "b.des") != ProjectB();
      told.push_back(fs::path(strDesFileName).filename().string() + (made ? " made" : " not made"));
    });
    // Esc in the project data window: nothing made, nothing told.
    strDefCOP = "ABC";
    h.prompts->textAnswers.push_back(At("b.des"));
    h.prompts->messageAnswers = {MsgResult::Yes};
    {
      pvtest::ModalAnswerer esc([](QWidget* modal) {
        if (qobject_cast<frmDataSet*>(modal)) QTest::keyClick(modal, Qt::Key_Escape);
      });
      h.w->action("mnuFileNew")->trigger();
    }
    QCOMPARE(strDesFileName, At("a.des"));
    QCOMPARE(pvtest::ReadBytes(work / "b.des"), ProjectB());
    QCOMPARE(told, std::vector<std::string>{});
    // Both windows left with Okay: told once, of the project made.
    h.prompts->messageAnswers = {MsgResult::Yes};
    New("b.des")();
    QCOMPARE(strDesFileName, At("b.des"));
    QCOMPARE(told, std::vector<std::string>{"b.des made"});
    QVERIFY2(failures.empty(), failures.empty() ? "" : failures.front().constData());
    h.Stop();
    work = pvtest::MakeTempDir("switchwork");
  }

  // A new project: no report, listing or mark of the project open before
  // is shown, offered or written as its own. Before, View > Discrepancy
  // File and Neighbor File showed project A's, and the mark list offered
  // A's "0001 ALPHA OF A" (Delete Descriptions then said "0 Descriptions
  // deleted!" and compressed the new project).
  void afterFileNew() {
    std::vector<Row> rows;
    for (const auto& [name, command] : ProjectCommands())
      rows.push_back({"new b after a: " + name, ProjectA(), {Open("a.des"), LookAtMarks(), New("b.des")}, {New("b.des")},
                      command});
    RunRows(rows);
  }

  // Save as: the copy is the project open, and its exports and reports are
  // its own. Before, its marks went into a.csv, a_t.txt and a_poi.csv
  // ("File .../a_t.txt created!") in place of project A's, and A's error,
  // discrepancy and neighbour files were shown as its own.
  void afterSaveAs() {
    std::vector<Row> rows;
    for (const auto& [name, command] : ProjectCommands())
      rows.push_back({"save a as b: " + name, ProjectA(), {Open("a.des"), LookAtMarks(), SaveAs("b.des")},
                      {Copy("a.des", "b.des"), Open("b.des")}, command});
    RunRows(rows);
  }

  // A support table replaced from the web service: the D-file check reads
  // the new one. Before, a check run earlier in the program kept the old
  // tables: an agency dropped from Contrib.dat (QZV) or a state dropped
  // from Country.dat (MD) still passed ("0 Errors found", "LOAD STATUS:
  // READY", the D-file stamped).
  void afterATableUpdate_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("freshSays");  // the fresh run's count of errors
    QTest::newRow("Contrib.dat without QZV") << "mnuUpdtcdat" << "/cgi-bin/get_contrib.prl" << "Contrib.dat"
                                             << " 9 Errors found";
    QTest::newRow("Country.dat without MD") << "mnuUpDtCountry" << "/cgi-bin/get_country.prl" << "Country.dat"
                                            << " 6 Errors found";
  }
  void afterATableUpdate() {
    QFETCH(QString, menu);
    QFETCH(QString, path);
    QFETCH(QString, table);
    QFETCH(QString, freshSays);
    // The table as shipped, less the lines of the code dropped.
    const bool agencies = table == "Contrib.dat";
    std::string reply;
    bool inMaryland = false;
    const std::string shipped = pvtest::ReadBytes(pvtest::SupportDir() / table.toStdString());
    for (std::size_t at = 0; at < shipped.size();) {
      std::size_t end = shipped.find('\n', at);
      end = end == std::string::npos ? shipped.size() : end + 1;
      const std::string line = shipped.substr(at, end - at);
      at = end;
      bool drop;
      if (agencies) {
        drop = line.size() > 7 && line.compare(1, 6, "QZV   ") == 0;
      } else {
        if (line.rfind("RA", 0) == 0 || line.rfind("RB", 0) == 0)
          inMaryland = line.rfind("RB", 0) == 0 && line.size() > 6 && line.compare(4, 2, "MD") == 0;
        drop = inMaryland;
      }
      if (!drop) reply += line;
    }
    QVERIFY(reply.size() < shipped.size());
    stub = std::make_unique<pvtest::HttpStub>();
    stub->route(path.toStdString(), {{.body = reply}});
    QVERIFY2(stub->start(120), stub->error().c_str());
    const QByteArray menuName = menu.toLatin1();
    RunRows({{"check after " + table.toStdString() + " replaced", {{"x.dsc", dFile}, {"y.dsc", dFile}},
              {Check("x.dsc"), Update(menuName.constData())}, {Update(menuName.constData())}, Check("y.dsc"),
              freshSays.toStdString()}});
  }
};

PV_QTEST_MAIN(ProjectSwitchTest)
#include "projectswitch_qtest.moc"
