// The Edit, Print and WebTools commands of Lumbrate's main window, each
// triggered from its menu item: the job file each one picks, what reaches
// the viewer, the printer (a PDF read back through pdftotext) or the browser
// window, and the messages and untouched files of the refusals.
#include <QAction>
#include <QDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QPageSize>
#include <QStandardPaths>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "support/qtestmain.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmFTP.h"
#include "leveling/products/ui/frmPlot.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marktable.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "support/pdftext.h"
#include "support/smalldisk.h"
#include "support/whenmodal.h"
#include "../webtools/recordingview.h"
#include "viewerfixture.h"
#include "webtools/ui/frmBrowser.h"

namespace fs = std::filesystem;

namespace {

QString JobQ(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

// The column (from 1) where `text` starts on its line of `page`; 0 when
// it is not there.
int ColumnOf(const std::string& page, const std::string& text) {
  const std::size_t at = page.find(text);
  if (at == std::string::npos) return 0;
  const std::size_t lineStart = page.rfind('\n', at);
  return static_cast<int>(at - (lineStart == std::string::npos ? 0 : lineStart + 1)) + 1;
}

// The words of a PDF with their left edges in points, from pdftotext
// -bbox; empty when pdftotext is not installed.
std::vector<std::pair<std::string, double>> JobPdfWords(const fs::path& pdf) {
  std::vector<std::pair<std::string, double>> words;
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) return words;
  QProcess p;
  p.start(tool, {QStringLiteral("-bbox"), QString::fromStdString(pdf.string()), QStringLiteral("-")});
  if (!p.waitForFinished(30000)) return words;
  const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
  for (auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    words.emplace_back(m.captured(2).toStdString(), m.captured(1).toDouble());
  }
  return words;
}

}  // namespace

class JobCommandsTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path job;

  // The job's observation file and the side-file names an open gives.
  void OpenJob() {
    strVertObsFileName = (job / "LINE1.hgz").string();
    SetObsFileNames(strVertObsFileName, ObsFileEvent::Opened);
  }
  // The file and mode of the modal editor, which is closed at once.
  void RecordModalEditor(QString& file, QString& mode) {
    pvtest::WhenModal([&file, &mode](QWidget* modal) {
      if (auto* editor = qobject_cast<frmEdit*>(modal)) {
        file = JobQ(editor->EditFileName);
        mode = JobQ(editor->EditFileMode);
        editor->hide();
      }
    });
  }
  std::string LastTitle() const { return s->asked.empty() ? "" : s->asked.back().title; }

 private slots:
  void init() {
    ResetMarkTable();
    LoadMainWindow("Lumbrate");
    job = pvtest::MakeTempDir("jobcmds");
    OpenJob();
  }
  void cleanup() {
    EditWindow()->hide();
    CloseMainWindow();
    SetBrowserViewFactory({});
    fs::remove_all(job);
    ResetMarkTable();
  }

  // Adj, Project Report and Transmittal open their file in the modal
  // editor; a missing one says so.
  void editMenuOpensTheJobTextFiles() {
    struct Case {
      const char* item;
      std::string file;
    };
    const Case cases[] = {{"mnuEditAdj", strAdjFileName},
                          {"mnuEditRpt", strProjRptFileName},
                          {"mnuEditTransmittal", strTransmitFileName}};
    for (const Case& c : cases) {
      pvtest::WriteBytes(c.file, "TEXT\r\n");
      QString file, mode;
      RecordModalEditor(file, mode);
      Trigger(c.item);
      QCOMPARE(file, JobQ(c.file));
      QCOMPARE(mode, QString("Edit"));
      fs::remove(c.file);
      s->asked.clear();
      Trigger(c.item);
      QCOMPARE(s->messages(), std::vector<std::string>{"File not found!"});
    }
  }

  // A run that made only a reset file edits the reset report; without a
  // reset file the reset-file item does nothing.
  void projectReportFallsBackToTheResetReport() {
    ResetProgramState();
    strProgramTitle = "Lumbrate";
    Trigger("mnuEditRstFile");
    QVERIFY(!EditWindow()->isVisible());
    QVERIFY(s->asked.empty());

    strRstFileName = (job / "r1.hgz88").string();
    strRstRptFileName = ResetReportName(strRstFileName);
    QCOMPARE(JobQ(strRstRptFileName), JobQ((job / "r1.rpt").string()));
    pvtest::WriteBytes(strRstRptFileName, "RESET REPORT\r\n");
    pvtest::WriteBytes(strRstFileName, "000010*A *VERTOBS\r\n000020*11*\r\n");
    QString file, mode;
    RecordModalEditor(file, mode);
    Trigger("mnuEditRpt");
    QCOMPARE(file, JobQ(strRstRptFileName));

    Trigger("mnuEditRstFile");
    frmEdit* viewer = EditWindow();
    QVERIFY(viewer->isVisible());
    QCOMPARE(JobQ(viewer->EditFileName), JobQ(strRstFileName));
    QCOMPARE(JobQ(viewer->EditFileMode), QString("Linebyline"));
    QVERIFY(s->asked.empty());
  }

  // Multiple Lines: the whole file in the editor, not modally; a file
  // deleted outside the program gives nothing at all.
  void multipleLinesEditsTheWholeObservationFile() {
    const std::string bytes = "000010*A *VERTOBS\r\n000020*11*LINE\r\n";
    pvtest::WriteBytes(strVertObsFileName, bytes);
    frmEdit* viewer = EditWindow();
    viewer->ChangesNotSaved = true;
    Trigger("mnuEditMult");
    QVERIFY(viewer->isVisible());
    QCOMPARE(JobQ(viewer->Text()), JobQ(bytes));
    QCOMPARE(JobQ(viewer->EditFileMode), QString("Edit"));
    QCOMPARE(JobQ(viewer->EditFileName), JobQ(strVertObsFileName));
    QVERIFY(!viewer->ChangesNotSaved);
    viewer->hide();

    fs::remove(strVertObsFileName);
    viewer->SetText("OTHER");
    Trigger("mnuEditMult");
    QVERIFY(!viewer->isVisible());
    QCOMPARE(JobQ(viewer->Text()), QString("OTHER"));
    QVERIFY(s->asked.empty());
    QVERIFY(!fs::exists(strVertObsFileName));
  }

  void defaultsShowsTheThreeFormsInTurn() {
    QStringList shown;
    w->showModal = [&shown](QDialog& d) { shown << d.objectName(); };
    w->showLevelingDefaults = [&shown] {
      shown << "dlglvldefaults";
      return QString();
    };
    Trigger("mnuEditDefaults");
    QCOMPARE(shown, QStringList({"frmDataSet", "frmHorzDataSet", "dlglvldefaults"}));
  }

  // Edit > Lvl File remembers the field file's folder, where Print > Lvl /
  // Bok File then starts; the file prints under its own path.
  void lvlFileEditedThenPrintedFromItsFolder() {
    const fs::path lvl = job / "l2345.lvl";
    pvtest::WriteBytes(lvl, "A  SAMPLE AGENCY\r\n");
    s->textAnswers = {lvl.string()};
    Trigger("mnuEditLvl");
    EditWindow()->hide();
    QCOMPARE(JobQ(GetSetting("Lumbrate", "Settings", "LastDirectory", "")),
             JobQ(FolderOf(lvl.string())));

    const fs::path pdf = job / "lvl.pdf";
    s->textAnswers = {lvl.string(), pdf.string()};
    s->fileRequests.clear();
    Trigger("mnuPrintLvl");
    QCOMPARE(s->fileRequests.size(), std::size_t(1));
    const FileDialogRequest& req = s->fileRequests[0];
    QCOMPARE(JobQ(req.title), QString("Print Lvl/Bok File"));
    QCOMPARE(JobQ(req.folder), JobQ(FolderOf(lvl.string())));
    QCOMPARE(JobQ(req.filter), QString("(*.lvl)|*.lvl|(*.bok)|*.bok"));
    QCOMPARE(JobQ(s->asked.back().text), QString("1 Page(s) sent to printer."));
    if (const auto text = pvtest::PdfText(pdf)) {
      QVERIFY(text->find(lvl.string()) != std::string::npos);
      QVERIFY(text->find("SAMPLE AGENCY") != std::string::npos);
    }
    // Cancel prints nothing and says nothing.
    s->asked.clear();
    s->textAnswers = {"\x18"};
    Trigger("mnuPrintLvl");
    QVERIFY(s->asked.size() == 1 && s->asked[0].kind == "open");
  }

  // Every file item prints its file under its heading.
  void printMenuPrintsEachJobFile() {
    strErrFileName = (job / "LINE1_hgz.err").string();
    strRstFileName = (job / "r1.hgz88").string();
    struct Case {
      const char* item;
      std::string file;
      std::string heading;
    };
    const Case cases[] = {
        {"mnuPrintAbs", strAbsFileName, strAbsFileName},
        {"mnuPrintAdjBms", strBmsFileName, strVertObsFileName},
        {"mnuPrintErr", strErrFileName, strErrFileName},
        {"mnuPrintNMO", strNmoFileName, strNmoFileName},
        {"mnuPrintReport", strProjRptFileName, strProjRptFileName},
        {"mnuPrintRstRpt", (job / "r1.rpt").string(), (job / "r1.rpt").string()},
        {"mnuPrintRstFile", strRstFileName, strRstFileName},
        {"mnuPrintRunList", strRunListFileName, strRunListFileName},
        {"mnuPrintStt", strSttFileName, strSttFileName},
        {"mnuPrintTrans", strTransmitFileName, strTransmitFileName},
        {"mnuPrintTxt", strVertObsFileName, strVertObsFileName},
    };
    int n = 0;
    for (const Case& c : cases) {
      const std::string body = std::string("CONTENT OF ") + c.item;
      pvtest::WriteBytes(c.file, body + "\r\n");
      const fs::path pdf = job / ("print" + std::to_string(++n) + ".pdf");
      s->asked.clear();
      s->textAnswers = {pdf.string()};
      Trigger(c.item);
      QCOMPARE(s->messages(), std::vector<std::string>{"1 Page(s) sent to printer."});
      QCOMPARE(pvtest::PdfPageCount(pdf), 1);
      if (const auto text = pvtest::PdfText(pdf)) {
        QVERIFY2(text->find(body) != std::string::npos, c.item);
        QVERIFY2(text->find(c.heading) != std::string::npos, c.item);
      }
      fs::remove(c.file);
    }
  }

  // Every item of the Print menu prints on the paper and in the copies the
  // printer dialog chose (before, one copy on the default paper).
  void printMenuPrintsOnTheChosenPaperAndCopies() {
    strErrFileName = (job / "LINE1_hgz.err").string();
    strRstFileName = (job / "r1.hgz88").string();
    const std::pair<const char*, std::string> cases[] = {
        {"mnuPrintAbs", strAbsFileName},
        {"mnuPrintAdjBms", strBmsFileName},
        {"mnuPrintErr", strErrFileName},
        {"mnuPrintNMO", strNmoFileName},
        {"mnuPrintReport", strProjRptFileName},
        {"mnuPrintRstRpt", (job / "r1.rpt").string()},
        {"mnuPrintRstFile", strRstFileName},
        {"mnuPrintRunList", strRunListFileName},
        {"mnuPrintStt", strSttFileName},
        {"mnuPrintTrans", strTransmitFileName},
        {"mnuPrintTxt", strVertObsFileName},
        {"mnuPrintChkLst", ""},
    };
    int n = 0;
    for (const auto& [item, file] : cases) {
      if (!file.empty()) pvtest::WriteBytes(file, std::string("CONTENT OF ") + item + "\r\n");
      PrinterChoice chosen;
      chosen.pdfFile = (job / ("paper" + std::to_string(++n) + ".pdf")).string();
      chosen.paperSize = QPageSize::A3;
      chosen.copies = 2;
      s->asked.clear();
      s->printerAnswers = {chosen};
      Trigger(item);
      QVERIFY2(s->printerAnswers.empty(), item);
      QVERIFY2(pvtest::PdfPageCount(chosen.pdfFile) == 2, item);
      if (const auto size = pvtest::PdfPageSize(chosen.pdfFile))
        QVERIFY2(std::lround(std::min(size->first, size->second)) == 842 &&
                     std::lround(std::max(size->first, size->second)) == 1191,
                 item);
      if (!file.empty()) fs::remove(file);
    }
  }

  // A file that is not there: the printer is asked for first, then the
  // failed open is told; nothing is printed.
  void printOfMissingFilesSaysSoAndPrintsNothing() {
    const fs::path pdf = job / "none.pdf";
    for (const char* item : {"mnuPrintAbs", "mnuPrintAdjBms", "mnuPrintErr", "mnuPrintTxt"}) {
      s->asked.clear();
      s->textAnswers = {pdf.string()};
      Trigger(item);
      QCOMPARE(s->asked.size(), std::size_t(2));
      QCOMPARE(JobQ(s->asked[0].kind), QString("printer"));
      QCOMPARE(JobQ(s->asked[1].title), QString("Print File"));
      QVERIFY(!fs::exists(pdf));
    }
    // No reset file in this run: no report name to form.
    s->asked.clear();
    Trigger("mnuPrintRstRpt");
    QCOMPARE(s->asked.size(), std::size_t(1));
    QCOMPARE(JobQ(s->asked[0].kind), QString("message"));
    QCOMPARE(JobQ(s->asked[0].title), QString("Print File"));
  }

  // The check list's columns as pdftotext lays them out.
  void checkListPrintsItsColumns() {
    const fs::path pdf = job / "check.pdf";
    s->textAnswers = {pdf.string()};
    Trigger("mnuPrintChkLst");
    QCOMPARE(JobQ(s->asked[0].kind), QString("printer"));
    QCOMPARE(JobQ(s->asked[0].text), QString("Select Printer"));
    QCOMPARE(s->messages(), std::vector<std::string>{"Printing complete!"});
    QCOMPARE(JobQ(LastTitle()), QString("Lumbrate"));
    QCOMPARE(pvtest::PdfPageCount(pdf), 1);
    const auto text = pvtest::PdfText(pdf);
    if (!text) QSKIP("pdftotext is not installed");
    // The whole heading is on the page (no hyphen cut off at the paper's
    // edge), and "-layout" puts the headings and the items of column 5 at
    // the left.
    const std::string rule(32, '-');
    QCOMPARE(ColumnOf(*text, rule + " Observations " + rule), 1);
    QCOMPARE(ColumnOf(*text, rule + " Descriptions " + rule), 1);
    QCOMPARE(ColumnOf(*text, "__ Check .dsc (D-File)"), 1);
    // Columns from the words' positions: the heading's first word gives
    // column 5 and the width of a character.
    const auto words = JobPdfWords(pdf);
    QVERIFY(!words.empty() && words[0].first == rule);
    const auto x = [&words](const std::string& w) {
      for (const auto& [text, left] : words)
        if (text == w) return left;
      return -1.0;
    };
    const double x0 = words[0].second, perChar = (x("Observations") - x0) / 33;
    const auto column = [&](const std::string& w) { return qRound((x(w) - x0) / perChar) + 5; };
    QCOMPARE(column("Hard"), 45);
    QCOMPARE(column("statistics") - 9, 47);  // "__ Print statistics"
    QCOMPARE(column("individual") - 9, 45);  // "__ Print individual descriptions"
    QCOMPARE(column("File"), 5);
  }

  // A cancelled printer dialog and a PDF that cannot be written: the
  // message titled "Print Checklist", no file.
  void checkListRefusals() {
    s->textAnswers = {"\x18"};
    Trigger("mnuPrintChkLst");
    QCOMPARE(s->asked.size(), std::size_t(2));
    QCOMPARE(JobQ(LastTitle()), QString("Print Checklist"));

    const fs::path locked = job / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // The super-user writes into read-only folders; make it immutable then.
    if (geteuid() == 0) std::system(("chattr +i '" + locked.string() + "' 2>/dev/null").c_str());
    const bool writable = [&] {
      const fs::path probe = locked / "probe";
      if (FILE* f = std::fopen(probe.c_str(), "w")) {
        std::fclose(f);
        fs::remove(probe);
        return true;
      }
      return false;
    }();
    if (!writable) {
      s->asked.clear();
      s->textAnswers = {(locked / "check.pdf").string()};
      Trigger("mnuPrintChkLst");
      QCOMPARE(JobQ(LastTitle()), QString("Print Checklist"));
      QVERIFY(s->messages() != std::vector<std::string>{"Printing complete!"});
      QVERIFY(!fs::exists(locked / "check.pdf"));
    }
    if (geteuid() == 0) std::system(("chattr -i '" + locked.string() + "' 2>/dev/null").c_str());
    fs::permissions(locked, fs::perms::owner_all);
    if (writable) QSKIP("no read-only folder can be made here");
  }

  // Print > Check List into a PDF on a full disk: the message titled
  // "Print Checklist" and not "Printing complete!", the old file kept and no
  // scratch file beside it. The writer's silence once gave "Printing
  // complete!" over a 4,096-byte file, the old one gone.
  void checkListOnAFullDiskKeepsTheOldFile() {
    pvtest::SmallDisk disk("fulldisk");
    if (!disk.mounted()) QSKIP("a small tmpfs cannot be mounted here (not root)");
    const fs::path pdf = disk.dir() / "Check.pdf";
    pvtest::WriteBytes(pdf, "OLD CHECK LIST");
    disk.LeaveFree(4096);
    s->textAnswers = {pdf.string()};
    Trigger("mnuPrintChkLst");
    QCOMPARE(JobQ(LastTitle()), QString("Print Checklist"));
    QVERIFY(s->messages() != std::vector<std::string>{"Printing complete!"});
    QVERIFY(s->messages().back().find("Unable to write " + pdf.string()) != std::string::npos);
    QCOMPARE(JobQ(pvtest::ReadBytes(pdf)), QString("OLD CHECK LIST"));
    QStringList left;
    for (const auto& e : fs::directory_iterator(disk.dir())) left << JobQ(e.path().filename().string());
    left.sort();
    QCOMPARE(left, QStringList({"Check.pdf", "filler.bin"}));
  }

  // File > Plot writes every positioned mark when the plot window's "Incl
  // Pts Not Leveled" is checked, only the observed ones otherwise.
  void filePlotFollowsInclPtsNotLeveled() {
    strMarkPos[3] = "3900000770000";
    strMarkDesig[3] = "OBSERVED";
    strMarkPos[4] = "3900000770000";
    strMarkDesig[4] = "NOT OBSERVED";
    intLowSSN = 3;
    intHighSSN = 4;
    blnMarkInObs[3] = true;
    leveling::frmPlot* plot = leveling::PlotForm();
    for (const bool all : {true, false}) {
      plot->action("mnuIncNLPts")->setChecked(all);
      Trigger("mnuPlot");
      const std::string written = pvtest::ReadBytes(UtmCoordsPath());
      QVERIFY(written.find("OBSERVED") != std::string::npos);
      QCOMPARE(written.find("NOT OBSERVED") != std::string::npos, all);
    }
    QVERIFY(s->asked.empty());
    // The plot input cannot be replaced: the old one stays, the reason is
    // titled after the command.
    const std::string before = pvtest::ReadBytes(UtmCoordsPath());
    SetReplaceFailHook([](std::string_view step) { return step == "rename" ? "disk full" : ""; });
    plot->action("mnuIncNLPts")->setChecked(true);
    Trigger("mnuPlot");
    SetReplaceFailHook({});
    QCOMPARE(JobQ(LastTitle()), QString("File>Plot"));
    QCOMPARE(JobQ(pvtest::ReadBytes(UtmCoordsPath())), JobQ(before));
    plot->hide();
  }

  void webToolsFtpAndAgencyPages() {
    Trigger("mnuFtp");
    frmFTP* ftp = FtpWindow();
    QVERIFY(ftp->isVisible());
    // A right click on the server list opens its menu, as the Menu key does.
    QVERIFY(QTest::qWaitForWindowExposed(ftp));
    ftp->lstServerFiles->addItem("a.txt");
    const QPoint at = ftp->lstServerFiles->visualItemRect(ftp->lstServerFiles->item(0)).center();
    QTest::mouseClick(ftp->lstServerFiles->viewport(), Qt::RightButton, {}, at);
    QTRY_VERIFY(ftp->mnuGoto2->isVisible());
    ftp->mnuGoto2->hide();
    ftp->lstServerFiles->clear();
    ftp->hide();

    // Without an agency host the window that sets it is named.
    SaveSetting("Lumbrate", "Settings", "AgencyHost", "");
    Trigger("mnuLineTool");
    QVERIFY(!ExistingBrowserWindow());
    QCOMPARE(QString::fromStdString(s->asked.back().text),
             QString("The agency web host is not set. Enter it in Tools > Options > Web Hosts and Library."));

    SetBrowserViewFactory([](QWidget* parent) { return new pvtest::RecordingBrowserView(parent); });
    SaveSetting("Lumbrate", "Settings", "AgencyHost", "http://agency.example/");
    const std::pair<const char*, const char*> pages[] = {
        {"mnuLineTool", "http://agency.example/qzvims/Line_Tool/viewer.html"},
        {"mnuQuorlin", "http://agency.example/CORS-Proxy/tarvel6/"}};
    for (const auto& [item, address] : pages) {
      Trigger(item);
      frmBrowser* browser = ExistingBrowserWindow();
      QVERIFY(browser && browser->isVisible());
      QCOMPARE(browser->StartingAddress, QString(address));
      QVERIFY(browser->windowState() & Qt::WindowMaximized);
      QCOMPARE(browser->View()->LocationURL(), QString(address));
      delete browser;
    }
  }
};

PV_QTEST_MAIN(JobCommandsTest)
#include "jobcommands_qtest.moc"
