// Parvane's writers with their target on disk in two spellings side by side
// ("job.des" and "JOB.DES" with different bytes, as Linux allows), driven
// from the main window through the prompts seam. Each row runs one command
// twice: once in a folder holding only the spelling it writes, once with the
// other spelling beside it. The second run must do exactly what the first
// did (the same messages, the same bytes written, the same files sent to the
// recycle bin), and the other spelling must keep its bytes and its name,
// stay out of the bin, and no scratch, undo or journal file may be left.
// A few bad inputs close the table: a folder where the target should be, a
// disk that fills up.
#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/qtestmain.h"
#include "support/answerprompts.h"
#include "support/filecase.h"
#include "support/whenmodal.h"
#include "../description/descwindowfixture.h"
#include "../gpsmap/pointprojects.h"
#include "dfilecheck/checktestdata.h"
#include "exchange/dfiletestdata.h"
#include "exchange/dfilewriter.h"
#include "gpsmap/ui/frmImage.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/picklists.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/ui/textview.h"

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

namespace {

// Answers a queued answer first; else No to changing the project's dates
// and to checking a D-file just written, OK to a notice and Yes to every
// other question.
class WriterPrompts : public pvtest::YesPrompts {
 public:
  WriterPrompts() { noTo = {"Change project", "check the D-File"}; }
};

// A project of two clean marks (job code A1), as the D-file export takes it;
// `first` is the designation of mark 0001.
std::string CleanProject(const std::string& first = "NEW MARK 0001") {
  DescRecord h = dfiletest::HeaderRecord();
  std::string text(h.NewText.view());
  text.replace(49, 2, "A1");
  h.NewText = text;
  DescRecord one = checktest::CheckedMark(checktest::NewMark("0001"));
  one.Designation = first;
  std::string bytes(RecordBytes(h));
  for (const DescRecord& m : {one, checktest::CheckedMark(checktest::Recovery("0002"))}) bytes += RecordBytes(m);
  return bytes;
}
// The same project with other marks: what a write meant for the other
// spelling would change unseen.
std::string OtherProject() { return CleanProject("OTHER MARK 0001"); }

// A project of marks with positions, as the point exports take it.
std::string BayProject() {
  return ptexp::ProjectBytes(ptexp::Header("BAY PROJECT", "LEVELING ALONG THE BAY SHORE", "QZW"), ptexp::kBay);
}

// The D-file the export writes of CleanProject(`first`).
std::string DFileOf(const std::string& first) {
  const fs::path folder = pvtest::MakeTempDir("dsc");
  std::string project = (folder / "src.des").string();
  pvtest::WriteBytes(project, CleanProject(first));
  const DFileExportResult r = ExportDFile(project, {"0001", "0002"}, (folder / "src.dsc").string(), AskUser());
  std::string bytes = r.written ? pvtest::ReadBytes(folder / "src.dsc") : std::string("<not written>");
  fs::remove_all(folder);
  return bytes;
}

// `text` without the times of day it records ("14:05:09": a GPX file's
// moments, a listing's start and end), in which two runs differ.
std::string WithoutTimes(std::string text) {
  const auto digit = [&text](std::size_t i) { return std::isdigit(static_cast<unsigned char>(text[i])) != 0; };
  for (std::size_t i = 0; i + 8 <= text.size(); ++i)
    if (digit(i) && digit(i + 1) && text[i + 2] == ':' && digit(i + 3) && digit(i + 4) && text[i + 5] == ':' &&
        digit(i + 6) && digit(i + 7))
      text.replace(i, 8, "hh:nn:ss");
  return text;
}

// A whole PDF document as "<PDF>" (two runs differ in its moments and
// identifiers), anything else as it stands.
std::string WithoutPdfDetails(std::string bytes) {
  if (bytes.starts_with("%PDF-") && bytes.find("%%EOF") != std::string::npos) return "<PDF>";
  return bytes;
}

// `text` with every `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

fs::path TrashFolder() { return fs::path(std::getenv("XDG_DATA_HOME")) / "Trash"; }

// The recycle bin: the name each entry came from (its .trashinfo's Path=)
// -> its bytes.
Files Trashed() {
  Files out;
  const fs::path info = TrashFolder() / "info";
  if (!fs::exists(info)) return out;
  for (const auto& e : fs::directory_iterator(info)) {
    const std::string text = pvtest::ReadBytes(e.path());
    const std::size_t at = text.find("\nPath=");
    if (at == std::string::npos) continue;
    std::string path = text.substr(at + 6, text.find('\n', at + 6) - at - 6);
    std::string plain;
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (path[i] == '%' && i + 2 < path.size()) {
        plain += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        plain += path[i];
      }
    }
    const std::string entry = e.path().stem().string();
    out[fs::path(plain).filename().string()] = pvtest::ReadBytes(TrashFolder() / "files" / entry);
  }
  return out;
}

// A JPEG of one colour.
std::string Jpeg(QRgb colour) {
  QImage image(320, 240, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return bytes.toStdString();
}

// A new project title, then OK on both project data windows.
void RetitleProject(QWidget* modal) {
  if (auto* ds = qobject_cast<frmDataSet*>(modal)) {
    ds->txtProjTitle->setPlainText("A NEW TITLE");
    ds->cmdOkay_Click();
  }
  if (auto* hz = qobject_cast<frmHorzDataSet*>(modal)) hz->cmdOkay_Click();
}

// Every mark picked in the mark list that comes up, then OK.
void PickAllMarks() {
  pvtest::WhenModal([](QWidget*) {
    ListingsForm()->lstChoices->selectAll();
    ListingsForm()->cmdOkay->click();
  });
}

// What one run of a command left.
struct Outcome {
  std::vector<std::string> messages;  // the folder written "@"
  Files folder;                       // every file in the folder, the folder written "@"
  Files trashed;
  std::vector<std::string> folders;   // the folders in the folder
};

}  // namespace

class TwoSpellingsWritersTest : public QObject, pvtest::DescMainWindow<WriterPrompts> {
  Q_OBJECT

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // File > Open of dir/`name`; the questions asked start empty.
  void Open(const std::string& name) {
    prompts->textAnswers.push_back(Path(name));
    w->action("mnuFileOpen")->trigger();
    QCOMPARE(strDesFileName, Path(name));
    prompts->asked.clear();
  }

  struct Row {
    const char* name;
    std::function<Files()> files;  // the folder before the command, both spellings in it
    std::vector<std::string> others;  // the other spellings: the command leaves them as they are
    std::function<void(TwoSpellingsWritersTest&)> run;
  };

  // Opens `project`, then runs the menu items in turn.
  static std::function<void(TwoSpellingsWritersTest&)> Menu(std::string project, std::vector<const char*> items) {
    return [project, items](TwoSpellingsWritersTest& t) {
      t.Open(project);
      for (const char* item : items) t.w->action(item)->trigger();
    };
  }
  // Opens `project` and saves mark 0001 with another designation in the
  // description window.
  static std::function<void(TwoSpellingsWritersTest&)> DescriptionSave(std::string project) {
    return [project](TwoSpellingsWritersTest& t) {
      t.Open(project);
      t.OpenWindow();
      t.Type(t.f->cboSSN, "1");
      t.Type(t.f->txtDesignation, "CHANGED MARK");
      t.f->cmdSave->click();
    };
  }
  static std::function<void(TwoSpellingsWritersTest&)> ProjectData(std::string project) {
    return [project](TwoSpellingsWritersTest& t) {
      t.Open(project);
      pvtest::ModalAnswerer answer(RetitleProject);
      t.w->action("mnuEditProj")->trigger();
    };
  }
  static std::function<void(TwoSpellingsWritersTest&)> DeleteAll(std::string project) {
    return [project](TwoSpellingsWritersTest& t) {
      t.Open(project);
      PickAllMarks();
      t.w->action("mnuDelete")->trigger();
    };
  }
  // Opens `project` and gives `typed` to the save dialog of `item`.
  static std::function<void(TwoSpellingsWritersTest&)> SaveDialog(std::string project, const char* item,
                                                                  std::string typed, bool pick = false) {
    return [=](TwoSpellingsWritersTest& t) {
      t.Open(project);
      t.prompts->textAnswers.push_back(t.Path(typed));
      if (pick) PickAllMarks();
      t.w->action(item)->trigger();
    };
  }

  // Opens job.des, then File > New typed `typed`: a new title and OK in the
  // project data, or Esc when `esc`.
  static std::function<void(TwoSpellingsWritersTest&)> FileNew(std::string typed, bool esc) {
    return [typed, esc](TwoSpellingsWritersTest& t) {
      t.Open("job.des");
      t.prompts->textAnswers = {t.Path(typed)};
      pvtest::ModalAnswerer answer([esc](QWidget* modal) {
        if (esc) QTest::keyClick(modal, Qt::Key_Escape);
        else RetitleProject(modal);
      });
      t.w->action("mnuFileNew")->trigger();
    };
  }

  static const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        // The project itself, opened by one spelling and written by a command.
        {"description Save into job.des beside JOB.DES",
         [] { return Files{{"job.des", CleanProject()}, {"JOB.DES", OtherProject()}}; }, {"JOB.DES"},
         DescriptionSave("job.des")},
        {"description Save into JOB.DES beside job.des",
         [] { return Files{{"JOB.DES", CleanProject()}, {"job.des", OtherProject()}}; }, {"job.des"},
         DescriptionSave("JOB.DES")},
        {"Edit > Project Data into job.des beside JOB.DES",
         [] { return Files{{"job.des", CleanProject()}, {"JOB.DES", OtherProject()}}; }, {"JOB.DES"},
         ProjectData("job.des")},
        {"Edit > Project Data into JOB.DES beside job.des",
         [] { return Files{{"JOB.DES", CleanProject()}, {"job.des", OtherProject()}}; }, {"job.des"},
         ProjectData("JOB.DES")},
        {"Edit > Format All in job.des beside JOB.DES",
         [] { return Files{{"job.des", CleanProject()}, {"JOB.DES", OtherProject()}}; }, {"JOB.DES"},
         Menu("job.des", {"mnuFormatAll"})},
        {"Edit > Format All in JOB.DES beside job.des",
         [] { return Files{{"JOB.DES", CleanProject()}, {"job.des", OtherProject()}}; }, {"job.des"},
         Menu("JOB.DES", {"mnuFormatAll"})},
        {"Edit > Delete Descriptions in job.des beside JOB.DES",
         [] { return Files{{"job.des", CleanProject()}, {"JOB.DES", OtherProject()}}; }, {"JOB.DES"},
         DeleteAll("job.des")},
        {"Edit > Delete Descriptions in JOB.DES beside job.des",
         [] { return Files{{"JOB.DES", CleanProject()}, {"job.des", OtherProject()}}; }, {"job.des"},
         DeleteAll("JOB.DES")},
        // A D-file named after the project, beside its other spelling.
        {"Export > D-file > All Marks over four.dsc beside FOUR.DSC",
         [] { return Files{{"four.des", CleanProject()}, {"four.dsc", "OLD D-FILE\r\n"}, {"FOUR.DSC", "OTHER\r\n"}}; },
         {"FOUR.DSC"}, Menu("four.des", {"mnuExpDFile"})},
        {"Export > D-file > All Marks over FOUR.DSC beside four.dsc",
         [] { return Files{{"FOUR.DES", CleanProject()}, {"FOUR.DSC", "OLD D-FILE\r\n"}, {"four.dsc", "OTHER\r\n"}}; },
         {"four.dsc"}, Menu("FOUR.DES", {"mnuExpDFile"})},
        // Typed names whose other spelling exists.
        {"Export > D-file > Selected Marks typed sel.dsc beside SEL.DSC",
         [] { return Files{{"job.des", CleanProject()}, {"sel.dsc", "OLD D-FILE\r\n"}, {"SEL.DSC", "OTHER\r\n"}}; },
         {"SEL.DSC"}, SaveDialog("job.des", "mnuExpSelMks", "sel.dsc", true)},
        {"Export > D-file > Selected Marks typed SEL.DSC beside sel.dsc",
         [] { return Files{{"job.des", CleanProject()}, {"SEL.DSC", "OLD D-FILE\r\n"}, {"sel.dsc", "OTHER\r\n"}}; },
         {"sel.dsc"}, SaveDialog("job.des", "mnuExpSelMks", "SEL.DSC", true)},
        {"File > Save As typed copy.des beside COPY.DES",
         [] { return Files{{"job.des", CleanProject()}, {"copy.des", "OLD PROJECT"}, {"COPY.DES", OtherProject()}}; },
         {"COPY.DES"}, SaveDialog("job.des", "mnuSaveAs", "copy.des")},
        {"File > Save As typed COPY.DES beside copy.des",
         [] { return Files{{"job.des", CleanProject()}, {"COPY.DES", "OLD PROJECT"}, {"copy.des", OtherProject()}}; },
         {"copy.des"}, SaveDialog("job.des", "mnuSaveAs", "COPY.DES")},
        {"Export > Pilvor (.dat) typed out.dat beside OUT.DAT",
         [] { return Files{{"job.des", CleanProject()}, {"out.dat", "OLD"}, {"OUT.DAT", "OTHER"}}; }, {"OUT.DAT"},
         [](TwoSpellingsWritersTest& t) {
           t.Open("job.des");
           t.prompts->textAnswers = {t.Path("out.dat"), "EN4433"};
           // Esc in the zone picker: no label; the export goes on.
           pvtest::WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
           t.w->action("mnuExportDat")->trigger();
         }},
        {"File > New typed new.des beside NEW.DES",
         [] { return Files{{"job.des", CleanProject()}, {"new.des", "OLD PROJECT"}, {"NEW.DES", OtherProject()}}; },
         {"NEW.DES"},
         FileNew("new.des", false)},
        {"File > New typed NEW.DES beside new.des",
         [] { return Files{{"job.des", CleanProject()}, {"NEW.DES", "OLD PROJECT"}, {"new.des", OtherProject()}}; },
         {"new.des"},
         FileNew("NEW.DES", false)},
        // File > New typed new.des beside NEW.DES with Esc on the project
        // data writes nothing at all (the file it would replace stays where
        // it was): filecommands' newOverAFileMakesTheProjectOrChangesNothing
        // checks both spellings for that case.
        {"Check > D-File typed four.dsc beside FOUR.DSC: stamp and listing",
         [] {
           return Files{{"four.dsc", DFileOf("NEW MARK 0001")}, {"FOUR.DSC", DFileOf("OTHER MARK 0001")},
                        {"four.err", "OLD LISTING\r\n"}, {"FOUR.ERR", "OTHER LISTING\r\n"}};
         },
         {"FOUR.DSC", "FOUR.ERR"},
         [](TwoSpellingsWritersTest& t) {
           t.prompts->textAnswers = {t.Path("four.dsc"), "20240115"};
           t.w->action("mnuChkDsc")->trigger();
         }},
        {"Tools > Find Problem Characters typed four.dsc beside FOUR.DSC",
         [] {
           return Files{{"four.dsc", "ONE\tTAB\r\n"}, {"FOUR.DSC", "OTHER\r\n"},
                        {"four-rpt.txt", "OLD REPORT\r\n"}, {"FOUR-RPT.TXT", "OTHER REPORT\r\n"}};
         },
         {"FOUR.DSC", "FOUR-RPT.TXT"},
         [](TwoSpellingsWritersTest& t) {
           t.prompts->textAnswers = {t.Path("four.dsc")};
           t.w->action("mnuFindProbChar")->trigger();
         }},
        {"Edit > Renumber > Series in job.des beside JOB.DES, its log job_Renum.txt beside JOB_RENUM.TXT",
         [] {
           return Files{{"job.des", CleanProject()}, {"JOB.DES", OtherProject()}, {"job_Renum.txt", "old"},
                        {"JOB_RENUM.TXT", "other"}};
         },
         {"JOB.DES", "JOB_RENUM.TXT"},
         [](TwoSpellingsWritersTest& t) {
           t.Open("job.des");
           t.prompts->textAnswers = {"10"};
           t.w->action("mnuRenSer")->trigger();
         }},
        {"Tools > Convert > All Desc to Recoveries in job.des beside JOB.DES",
         [] { return Files{{"job.des", CleanProject()}, {"JOB.DES", OtherProject()}}; }, {"JOB.DES"},
         Menu("job.des", {"mnuConvToRecvr"})},
        {"Tools > Convert > File from DOS to Unix typed four.dsc beside FOUR.DSC",
         [] { return Files{{"four.dsc", "ONE\r\nTWO\r\n"}, {"FOUR.DSC", "OTHER\r\n"}}; }, {"FOUR.DSC"},
         [](TwoSpellingsWritersTest& t) {
           t.prompts->textAnswers = {t.Path("four.dsc")};
           t.w->action("mnuDOStoUnix")->trigger();
         }},
        {"Print > Mark List to list.pdf beside LIST.PDF",
         [] { return Files{{"job.des", CleanProject()}, {"list.pdf", "old"}, {"LIST.PDF", "other"}}; }, {"LIST.PDF"},
         [](TwoSpellingsWritersTest& t) {
           t.Open("job.des");
           t.prompts->textAnswers = {t.Path("list.pdf")};
           t.w->action("mnuPrintSummary")->trigger();
         }},
        // Point exports named after the project.
        {"Export > GPX over bay.gpx beside BAY.GPX",
         [] { return Files{{"bay.des", BayProject()}, {"bay.gpx", "old"}, {"BAY.GPX", "other"}}; }, {"BAY.GPX"},
         Menu("bay.des", {"mnuExpGPX"})},
        {"Export > Ascii over bay_t.txt beside BAY_T.TXT",
         [] { return Files{{"bay.des", BayProject()}, {"bay_t.txt", "old"}, {"BAY_T.TXT", "other"}}; }, {"BAY_T.TXT"},
         Menu("bay.des", {"mnuAscii"})},
        {"Export > POI (.csv) over bay_poi.csv beside BAY_POI.CSV",
         [] { return Files{{"bay.des", BayProject()}, {"bay_poi.csv", "old"}, {"BAY_POI.CSV", "other"}}; },
         {"BAY_POI.CSV"}, Menu("bay.des", {"mnuExportPOI"})},
        {"Export > Street Atlas over baysa6.txt beside BAYSA6.TXT",
         [] { return Files{{"bay.des", BayProject()}, {"baysa6.txt", "old"}, {"BAYSA6.TXT", "other"}}; },
         {"BAYSA6.TXT"}, Menu("bay.des", {"mnuExportsa6"})},
        {"Export > HandHeld over bay_hh.txt beside BAY_HH.TXT",
         [] { return Files{{"bay.des", BayProject()}, {"bay_hh.txt", "old"}, {"BAY_HH.TXT", "other"}}; },
         {"BAY_HH.TXT"}, Menu("bay.des", {"mnuHandHeld"})},
        {"Export > Index (.csv) over bay.csv beside BAY.CSV",
         [] { return Files{{"bay.des", BayProject()}, {"bay.csv", "old"}, {"BAY.CSV", "other"}}; }, {"BAY.CSV"},
         Menu("bay.des", {"mnuExportCSV"})},
    };
    return rows;
  }

  // Loads the window in a fresh home and folder, puts `files` there, runs
  // `run` and gathers what it left; the window is closed again.
  Outcome RunWith(const Files& files, const std::function<void(TwoSpellingsWritersTest&)>& run) {
    LoadMainWindow("spellings");
    SetReadOnlyTextViewer([](const ReadOnlyText&, QWidget*) {});
    strDefHemi1 = "N";
    strDefHemi2 = "W";
    for (const auto& [name, bytes] : files) pvtest::WriteBytes(dir / name, bytes);
    run(*this);
    Outcome out;
    const std::string at = dir.string();
    for (const std::string& m : prompts->messages()) out.messages.push_back(Replaced(m, at, "@"));
    for (const auto& [name, bytes] : pvtest::FilesIn(dir))
      out.folder[name] = WithoutPdfDetails(WithoutTimes(Replaced(bytes, at, "@")));
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_directory()) out.folders.push_back(e.path().filename().string());
    out.trashed = Trashed();
    if (auto* d = ExistingDescriptionForm()) d->hide();
    delete OptionsForm();
    SetReadOnlyTextViewer({});
    CloseMainWindow();
    return out;
  }

  static QString Listed(const Files& files) {
    QString out;
    for (const auto& [name, bytes] : files) out += QString::fromStdString(name) + " ";
    return out;
  }

 private slots:
  void cleanup() {
    SetReplaceFailHook({});
    if (w) CloseMainWindow();
  }

  void eachWriterLeavesTheOtherSpellingAlone_data() {
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < Rows().size(); ++i) QTest::newRow(Rows()[i].name) << static_cast<int>(i);
  }
  void eachWriterLeavesTheOtherSpellingAlone() {
    QFETCH(int, row);
    const Row& r = Rows()[static_cast<std::size_t>(row)];
    // The files are made with the program's state as a run finds it.
    LoadMainWindow("files");
    const Files both = r.files();
    CloseMainWindow();
    Files alone = both;
    for (const std::string& o : r.others) alone.erase(o);
    const Outcome one = RunWith(alone, r.run);
    const Outcome two = RunWith(both, r.run);

    // The command did something, and the same with the other spelling
    // beside it.
    int changed = 0;
    for (const auto& [name, bytes] : one.folder) changed += !alone.count(name) || alone.at(name) != bytes;
    for (const auto& [name, bytes] : alone) changed += !one.folder.count(name);
    std::string said;
    for (const std::string& m : one.messages) said += m + "\n";
    QVERIFY2(changed > 0, ("the command wrote nothing; it said:\n" + said).c_str());
    QCOMPARE(two.messages, one.messages);
    Files expected = one.folder;
    for (const std::string& o : r.others) expected[o] = both.at(o);
    QCOMPARE(Listed(two.folder), Listed(expected));
    for (const auto& [name, bytes] : expected)
      QVERIFY2(two.folder.count(name) && two.folder.at(name) == bytes,
               (name + "\n" + bytes + "\n" + (two.folder.count(name) ? two.folder.at(name) : "")).c_str());
    QCOMPARE(two.folders, one.folders);
    // The bin: what the command sends there alone, never the other spelling.
    QCOMPARE(Listed(two.trashed), Listed(one.trashed));
    QVERIFY(two.trashed == one.trashed);
    for (const std::string& o : r.others) QVERIFY2(!two.trashed.count(o), o.c_str());
    // No scratch, undo or journal file left (a hidden name).
    for (const auto& [name, bytes] : two.folder) QVERIFY2(name[0] != '.', name.c_str());
    for (const auto& [name, bytes] : one.folder) QVERIFY2(name[0] != '.', name.c_str());
  }

  // The photo viewer's Save & Exit, from the description window's photo
  // button, with the mark's photo in two spellings: the one shown (the
  // first in name order) is written over under its own name; the other
  // keeps its bytes and stays out of the recycle bin.
  void photoSaveAndExitWritesTheShownSpellingOnly() {
    LoadMainWindow("spellings");
    pvtest::WriteBytes(dir / "job.des", CleanProject());
    const std::string upperName = "ab1234-old_mark_0002-1-20200505.JPG";
    const std::string lowerName = "ab1234-old_mark_0002-1-20200505.jpg";
    const std::string upper = Jpeg(qRgb(30, 40, 70)), lower = Jpeg(qRgb(200, 40, 70));
    pvtest::WriteBytes(dir / upperName, upper);
    pvtest::WriteBytes(dir / lowerName, lower);
    Open("job.des");
    strPhotoDir = dir.string() + "/";
    OpenWindow();
    Type(f->cboSSN, "2");
    QTRY_COMPARE(f->txtDesignation->text(), QString("OLD MARK 0002"));
    const Files trashedBefore = Trashed();
    std::string shown;
    pvtest::WhenModal([&shown](QWidget* modal) {
      auto* viewer = qobject_cast<frmImage*>(modal);
      if (!viewer) return;
      shown = viewer->PicFName;
      viewer->action("mnuFileSave")->trigger();
    });
    prompts->messageAnswers = {MsgResult::No};  // no new name, if one is offered
    f->findChild<QPushButton*>("cmdPhoto1")->click();
    QCOMPARE(shown, Path(upperName));
    const Files after = pvtest::FilesIn(dir);
    QCOMPARE(Listed(after), QString::fromStdString(upperName + " " + lowerName + " job.des "));
    QVERIFY(after.at(upperName) != upper);
    QVERIFY(after.at(upperName).starts_with("\xff\xd8"));
    QVERIFY(after.at(lowerName) == lower);
    // The bin: the shown photo's old version (as any save over a photo
    // keeps it), never the other spelling.
    Files trashed = trashedBefore;
    trashed[upperName] = upper;
    QCOMPARE(Listed(Trashed()), Listed(trashed));
    QVERIFY(Trashed() == trashed);
  }

  // A file typed in another case than its spelling on disk, for a command
  // that writes a listing beside it: the listing is named after the disk's
  // spelling, and where it names the file for whoever reads it (Check >
  // D-File), it names it as the disk spells it.
  void aListingBesideATypedFileTakesTheDisksSpelling_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("listing");
    QTest::newRow("Check > D-File") << "mnuChkDsc" << "FOUR.err";
    QTest::newRow("Tools > Find Problem Characters") << "mnuFindProbChar" << "FOUR-rpt.txt";
  }
  void aListingBesideATypedFileTakesTheDisksSpelling() {
    QFETCH(QString, item);
    QFETCH(QString, listing);
    LoadMainWindow("spellings");
    SetReadOnlyTextViewer([](const ReadOnlyText&, QWidget*) {});
    pvtest::WriteBytes(dir / "FOUR.DSC", DFileOf("NEW MARK 0001"));
    prompts->textAnswers = {Path("Four.Dsc"), "20240115"};
    w->action(item)->trigger();
    SetReadOnlyTextViewer({});
    const Files after = pvtest::FilesIn(dir);
    QCOMPARE(Listed(after), Listed(Files{{"FOUR.DSC", ""}, {listing.toStdString(), ""}}));
    if (item == "mnuChkDsc") {
      QVERIFY2(prompts->messages().back().starts_with("Checking complete."), prompts->messages().back().c_str());
      const std::string& text = after.at(listing.toStdString());
      QVERIFY2(text.find("LISTING FILE for: " + Path("FOUR.DSC")) != std::string::npos, text.c_str());
      QVERIFY(text.find("Four.Dsc") == std::string::npos);
    }
  }

  // A target beside its other spelling that cannot be written: a folder
  // holds its name, or the disk fills up as the new file goes into place
  // (Export > D-file > All Marks of four.des onto four.dsc beside FOUR.DSC;
  // File > Save As typed copy.des beside COPY.DES). The message names the
  // target; nothing changes on disk, nothing more goes to the bin, and no
  // scratch file is left.
  void aTargetThatCannotBeWrittenChangesNothing_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("folder");
    QTest::newRow("D-file: four.dsc a folder") << "mnuExpDFile" << "four.dsc" << true;
    QTest::newRow("D-file: disk full") << "mnuExpDFile" << "four.dsc" << false;
    QTest::newRow("Save As: copy.des a folder") << "mnuSaveAs" << "copy.des" << true;
  }
  void aTargetThatCannotBeWrittenChangesNothing() {
    QFETCH(QString, item);
    QFETCH(QString, target);
    QFETCH(bool, folder);
    const std::string name = target.toStdString();
    std::string other = name;
    for (char& c : other) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    LoadMainWindow("spellings");
    pvtest::WriteBytes(dir / "four.des", CleanProject());
    pvtest::WriteBytes(dir / other, "OTHER\r\n");
    if (folder) {
      fs::create_directory(dir / name);
      pvtest::WriteBytes(dir / name / "inside.txt", "KEEP");
    } else {
      pvtest::WriteBytes(dir / name, "OLD\r\n");
    }
    Open("four.des");
    const Files before = pvtest::FilesIn(dir);
    const Files trashedBefore = Trashed();
    if (!folder) {
      // The export first compresses the project (its own replacement, which
      // goes through); the disk is full when the D-file goes into place.
      auto renames = std::make_shared<int>(0);
      SetReplaceFailHook([renames](std::string_view step) {
        return step == "rename" && ++*renames == 2 ? std::string("Disk full") : std::string();
      });
    }
    if (item == "mnuSaveAs") prompts->textAnswers = {Path(name)};
    w->action(item)->trigger();
    SetReplaceFailHook({});
    const std::vector<std::string> messages = prompts->messages();
    QVERIFY(!messages.empty());
    const QString said = QString::fromStdString(messages.back());
    QVERIFY2(said.contains(QString::fromStdString(Path(name))), qPrintable(said));
    if (!folder) QVERIFY2(said.contains("Disk full"), qPrintable(said));
    for (const std::string& m : messages) QVERIFY2(m.find("check the D-File") == std::string::npos, m.c_str());
    QCOMPARE(Listed(pvtest::FilesIn(dir)), Listed(before));
    QVERIFY(pvtest::FilesIn(dir) == before);
    if (folder) QCOMPARE(pvtest::ReadBytes(dir / name / "inside.txt"), std::string("KEEP"));
    QCOMPARE(Listed(Trashed()), Listed(trashedBefore));
    QCOMPARE(strDesFileName, Path("four.des"));
  }
};

PV_QTEST_MAIN(TwoSpellingsWritersTest)
#include "twospellings_writers_qtest.moc"
