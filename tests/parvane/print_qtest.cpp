// File > Print > Description and Mark List from the main window, through the
// picker and the printer dialog of the prompts seam, to PDF files on disk;
// and every print path of the program on the paper and in the copies that
// the printer dialog chose.
#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QListWidget>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "mainwindowharness.h"
#include "datasheet/projectprint.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/frmEdit.h"
#include "geodesy/ui/frmGPPC.h"
#include "geodesy/ui/frmGeoInv.h"
#include "gpsmap/ui/frmPlot.h"
#include "gpsmap/ui/plotmenus.h"
#include "parvane/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "support/pdftext.h"
#include "support/smalldisk.h"
#include "support/whenmodal.h"

namespace fs = std::filesystem;

namespace {

std::string PrintMark(int ssn, const std::string& pid, const std::string& designation) {
  DescRecord r;
  ClearRecord(r);
  char s[8];
  std::snprintf(s, sizeof s, "%04d", ssn);
  r.SSN = s;
  r.PID = pid;
  r.Designation = designation;
  r.Latitude = "N383412.1234";
  r.Longitude = "W0763245.1234";
  r.DRCode = "D";
  r.RecCode = "R";
  r.SurfStability = "Q";
  r.Condition = "C";
  return std::string(RecordBytes(r));
}

// A mark at its own place, for the plot.
std::string PlacedMark(int ssn, const std::string& designation, const std::string& latitude,
                       const std::string& longitude) {
  DescRecord r;
  SetRecordBytes(r, PrintMark(ssn, "", designation));
  r.Latitude = latitude;
  r.Longitude = longitude;
  return std::string(RecordBytes(r));
}

// A print command run from the windows a user reaches it through; it returns
// the PDF files it was to write.
struct PrintPath {
  const char* name;
  std::function<std::vector<fs::path>(pvtest::MainWindowHarness& h, const fs::path& pdf)> run;
};

std::vector<PrintPath> EveryPrintPath() {
  auto plotAction = [](pvtest::MainWindowHarness& h, const char* item) {
    h.w->action("mnuPlot")->trigger();
    if (frmPlot* plot = ExistingPlotForm()) plot->action(item)->trigger();
  };
  return {
      {"File > Print > Mark List",
       [](pvtest::MainWindowHarness& h, const fs::path& pdf) {
         h.w->action("mnuPrintSummary")->trigger();
         return std::vector<fs::path>{pdf};
       }},
      {"File > Print > Description, two marks",
       [](pvtest::MainWindowHarness& h, const fs::path& pdf) {
         pvtest::WhenModal([](QWidget*) {
           frmSelectPoints* p = SelectPointsForm();
           p->lstPoints->item(0)->setSelected(true);
           p->lstPoints->item(1)->setSelected(true);
           p->cmdOkay->click();
         });
         h.w->action("mnuPrintDesc")->trigger();
         fs::path second = pdf;
         second.replace_filename(pdf.stem().string() + "-2.pdf");
         return std::vector<fs::path>{pdf, second};
       }},
      {"View > Text (.txt) File, the viewer's File > Print",
       [](pvtest::MainWindowHarness& h, const fs::path& pdf) {
         std::string text;
         for (int i = 1; i <= 70; ++i) text += "LINE " + std::to_string(i) + "\r\n";
         pvtest::WriteBytes(h.dir / "notes.txt", text);
         h.prompts->textAnswers.push_back((h.dir / "notes.txt").string());
         h.w->action("mnuViewTxtFile")->trigger();
         for (QWidget* top : QApplication::topLevelWidgets())
           if (auto* v = qobject_cast<frmEdit*>(top); v && v->isVisible() && v->Text() == text) {
             v->action("mnuFilePrint")->trigger();
             v->close();
           }
         return std::vector<fs::path>{pdf};
       }},
      {"File > Plot, Print > View",
       [plotAction](pvtest::MainWindowHarness& h, const fs::path& pdf) {
         plotAction(h, "mnuPrintView");
         return std::vector<fs::path>{pdf};
       }},
      {"File > Plot, Print > Project",
       [plotAction](pvtest::MainWindowHarness& h, const fs::path& pdf) {
         plotAction(h, "mnuPrintProj");
         return std::vector<fs::path>{pdf};
       }},
      {"Tools > Geodetic Forward/Inverse, Print",
       [](pvtest::MainWindowHarness& h, const fs::path& pdf) {
         h.w->action("mnuGeoInv")->trigger();
         if (frmGeoInv* f = ExistingGeoInvForm()) {
           f->cmdPrint->click();
           f->close();
         }
         return std::vector<fs::path>{pdf};
       }},
      {"Tools > Geographic to State Plane and UTM, Print",
       [](pvtest::MainWindowHarness& h, const fs::path& pdf) {
         h.w->action("mnuGPPC")->trigger();
         if (frmGPPC* f = ExistingGPPCForm()) {
           f->cmdPrint->click();
           f->close();
         }
         return std::vector<fs::path>{pdf};
       }},
  };
}

// A3 either way round, in points.
bool IsA3(const std::pair<double, double>& size) {
  const double shorter = std::min(size.first, size.second), longer = std::max(size.first, size.second);
  return std::abs(shorter - 842) < 1.5 && std::abs(longer - 1191) < 1.5;
}

}  // namespace

class PrintTest : public QObject {
  Q_OBJECT

  pvtest::MainWindowHarness h;

 private slots:
  void init() { h.Start("print"); }
  void cleanup() {
    delete SelectPointsForm();
    h.Stop();
  }

  void markLineColumns() {
    DescRecord r;
    SetRecordBytes(r, PrintMark(12, "AB1234", std::string(40, 'X')));
    const std::string line = MarkListPrintLine(r);
    QCOMPARE(line.size(), std::size_t(80));
    QCOMPARE(line, "    0012 " + std::string(36, 'X') + " N383412.1234 W0763245.1234 D R Q C");
    QCOMPARE(std::string(kMarkListHeading).size(), std::size_t(80));
  }

  void markListOfFiftyMarksEndsWithAHeadOnlyPage() {
    std::string bytes = PrintMark(0, "", "");
    // Written in reverse: the listing goes by SSN, not by file order.
    for (int ssn = 50; ssn >= 1; --ssn) bytes += PrintMark(ssn, "", "MARK " + std::to_string(ssn));
    h.OpenProject(bytes);
    QVERIFY(h.w->action("mnuPrintSummary")->isEnabled());
    QCOMPARE(h.w->action("mnuPrintSummary")->text(), QString("&Mark List"));
    QVERIFY(h.w->action("mnuPlot")->isEnabled());  // the plot window is there
    const fs::path pdf = h.dir / "list.pdf";
    h.prompts->textAnswers.push_back(pdf.string());
    h.w->action("mnuPrintSummary")->trigger();
    QCOMPARE(h.prompts->asked.front().kind, std::string("printer"));
    QCOMPARE(h.prompts->asked.front().title, std::string("Select Printer"));
    QCOMPARE(QString::fromStdString(h.prompts->messages().back()), QString("2 Page(s) sent to printer."));
    QCOMPARE(h.prompts->messages().size(), std::size_t(1));
    QCOMPARE(h.prompts->asked.back().title, std::string("Print Listing"));
    QCOMPARE(pvtest::PdfPageCount(pdf), 2);
    const auto t = pvtest::PdfText(pdf);
    if (!t) QSKIP("pdftotext is not installed");
    const std::size_t pageBreak = t->find('\f');
    QVERIFY(t->find("STATION LISTING") < pageBreak);
    QVERIFY(t->find("0001 MARK 1") < t->find("0050 MARK 50"));
    QVERIFY(t->find("0050 MARK 50") < pageBreak);
    QVERIFY(t->find("DESIGNATION", pageBreak) != std::string::npos);
    QVERIFY(t->find("MARK", pageBreak) == std::string::npos);
  }

  void cancelledPrinterDialogPrintsNothing() {
    h.OpenProject(PrintMark(0, "", "") + PrintMark(1, "", "ONE"));
    h.w->action("mnuPrintSummary")->trigger();
    QCOMPARE(h.prompts->asked.size(), std::size_t(1));
    QCOMPARE(h.prompts->asked[0].kind, std::string("printer"));
  }

  void descriptionsPrintOneDocumentPerChosenMark() {
    h.OpenProject(PrintMark(0, "", "") + PrintMark(3, "AB0003", "CHARLIE") +
                PrintMark(1, "AB0001", "ALPHA") + PrintMark(2, "", "BRAVO"));
    QCOMPARE(h.w->action("mnuPrintDesc")->text(), QString("&Description"));
    QStringList seen;
    QString caption;
    bool insertShown = true;
    pvtest::WhenModal([&](QWidget*) {
      frmSelectPoints* p = SelectPointsForm();
      caption = p->windowTitle();
      insertShown = p->cmdInsert->isVisible() || p->cmdDelete->isVisible();
      for (int i = 0; i < p->lstPoints->count(); ++i) seen << p->lstPoints->item(i)->text();
      p->lstPoints->item(0)->setSelected(true);
      p->lstPoints->item(2)->setSelected(true);
      p->cmdOkay->click();
    });
    const fs::path pdf = h.dir / "desc.pdf";
    h.prompts->textAnswers.push_back(pdf.string());
    h.w->action("mnuPrintDesc")->trigger();
    QCOMPARE(caption, QString("Description(s) to Print"));
    QVERIFY(!insertShown);
    QCOMPARE(seen, (QStringList{"0001  ALPHA", "0002  BRAVO", "0003  CHARLIE"}));
    QCOMPARE(h.prompts->messages().back(), std::string("Description(s) sent to printer"));
    QVERIFY(fs::exists(pdf));
    QVERIFY(fs::exists(h.dir / "desc-2.pdf"));
    QVERIFY(!fs::exists(h.dir / "desc-3.pdf"));
    // Each sheet went through a scratch file of the command's own, gone with it.
    QVERIFY(fs::is_empty(ScratchFolder()));
    const auto first = pvtest::PdfText(pdf);
    if (!first) QSKIP("pdftotext is not installed");
    QVERIFY(first->find("ALPHA") != std::string::npos);
    QVERIFY(first->find("AB0001") != std::string::npos);
    const auto second = pvtest::PdfText(h.dir / "desc-2.pdf");
    QVERIFY(second->find("CHARLIE") != std::string::npos);
  }

  // A deleted slot (its SSN cleared) was offered as a blank line, and
  // printing it read SSN 0, which the index gives as the header record:
  // every deleted slot printed a sheet of the project header. Control: the
  // marks around it print as before.
  void aDeletedSlotIsOfferedForNoPrint() {
    DescRecord cleared;
    ClearRecord(cleared);
    h.OpenProject(PrintMark(0, "", "") + PrintMark(1, "AB0001", "ALPHA") + std::string(RecordBytes(cleared)) +
                  PrintMark(2, "", "BRAVO"));
    QStringList seen;
    pvtest::WhenModal([&](QWidget*) {
      frmSelectPoints* p = SelectPointsForm();
      for (int i = 0; i < p->lstPoints->count(); ++i) {
        seen << p->lstPoints->item(i)->text();
        p->lstPoints->item(i)->setSelected(true);
      }
      p->cmdOkay->click();
    });
    const fs::path pdf = h.dir / "desc.pdf";
    h.prompts->textAnswers.push_back(pdf.string());
    h.w->action("mnuPrintDesc")->trigger();
    QCOMPARE(seen, (QStringList{"0001  ALPHA", "0002  BRAVO"}));
    QCOMPARE(h.prompts->messages().back(), std::string("Description(s) sent to printer"));
    QVERIFY(fs::exists(h.dir / "desc-2.pdf"));
    QVERIFY(!fs::exists(h.dir / "desc-3.pdf"));
    const auto first = pvtest::PdfText(pdf);
    if (!first) QSKIP("pdftotext is not installed");
    for (const fs::path& f : {pdf, h.dir / "desc-2.pdf"})
      QVERIFY(pvtest::PdfText(f)->find("PROJECT HEADER RECORD") == std::string::npos);
  }

  // The printer dialog's paper and copies reached only the printer's name
  // before: every path printed one copy on the default paper.
  void everyPrintPathPrintsOnTheChosenPaperAndCopies_data() {
    QTest::addColumn<int>("row");
    int row = 0;
    for (const PrintPath& path : EveryPrintPath()) QTest::newRow(path.name) << row++;
  }

  void everyPrintPathPrintsOnTheChosenPaperAndCopies() {
    QFETCH(int, row);
    const PrintPath path = EveryPrintPath()[row];
    h.OpenProject(PrintMark(0, "", "") + PlacedMark(1, "ALPHA", "N383412.1234", "W0763245.1234") +
                  PlacedMark(2, "BRAVO", "N383512.1234", "W0763045.1234") +
                  PlacedMark(3, "CHARLIE", "N383312.1234", "W0763445.1234"));
    std::map<int, int> pagesByCopies;
    for (int copies : {1, 2}) {
      PrinterChoice chosen;
      chosen.pdfFile = (h.dir / ("copies" + std::to_string(copies) + ".pdf")).string();
      chosen.paperSize = QPageSize::A3;
      chosen.copies = copies;
      h.prompts->printerAnswers = {chosen};
      const std::vector<fs::path> pdfs = path.run(h, chosen.pdfFile);
      QVERIFY2(h.prompts->printerAnswers.empty(), "the printer dialog was not shown");
      int pages = 0;
      for (const fs::path& pdf : pdfs) {
        QVERIFY2(fs::exists(pdf), pdf.string().c_str());
        pages += pvtest::PdfPageCount(pdf);
        if (const auto size = pvtest::PdfPageSize(pdf))
          QVERIFY2(IsA3(*size), (pdf.filename().string() + ": " + std::to_string(size->first) + " x " +
                                 std::to_string(size->second) + " points, not A3").c_str());
      }
      pagesByCopies[copies] = pages;
    }
    QVERIFY(pagesByCopies[1] > 0);
    QCOMPARE(pagesByCopies[2], 2 * pagesByCopies[1]);
  }

  // Every print path into a PDF on a full disk: the old file of that name
  // stays, a message names it, no success message and no scratch file. The
  // PDF writer's silence once gave the success message (or, in the plots
  // and the window prints, nothing) over a cut-off file, the old one gone.
  void everyPrintPathOnAFullDiskKeepsTheOldFile_data() { everyPrintPathPrintsOnTheChosenPaperAndCopies_data(); }

  void everyPrintPathOnAFullDiskKeepsTheOldFile() {
    QFETCH(int, row);
    const PrintPath path = EveryPrintPath()[row];
    pvtest::SmallDisk disk("fulldisk", 1024 * 1024);
    if (!disk.mounted()) QSKIP("a small tmpfs cannot be mounted here (not root)");
    h.OpenProject(PrintMark(0, "", "") + PlacedMark(1, "ALPHA", "N383412.1234", "W0763245.1234") +
                  PlacedMark(2, "BRAVO", "N383512.1234", "W0763045.1234"));
    const fs::path pdf = disk.dir() / "out.pdf";
    pvtest::WriteBytes(pdf, "OLD PDF");
    disk.LeaveFree(4096);
    PrinterChoice chosen;
    chosen.pdfFile = pdf.string();
    h.prompts->printerAnswers = {chosen};
    const std::vector<fs::path> pdfs = path.run(h, pdf);
    QVERIFY2(h.prompts->printerAnswers.empty(), "the printer dialog was not shown");
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(pdf)), QString("OLD PDF"));
    bool named = false;
    for (const std::string& m : h.prompts->messages()) {
      QVERIFY2(m.find("sent to printer") == std::string::npos, m.c_str());
      named = named || m.find("Unable to write " + pdf.string()) != std::string::npos;
    }
    QVERIFY2(named, "no message named the file");
    QStringList left;
    for (const auto& e : fs::directory_iterator(disk.dir())) left << QString::fromStdString(e.path().filename().string());
    left.sort();
    QCOMPARE(left, QStringList({"filler.bin", "out.pdf"}));
  }

  // A plot that stops part way (its drawing said why) puts no document out:
  // the PDF file of that name stays as it was and no scratch file is left.
  // The half-drawn plot once replaced it as a whole PDF.
  void plotProjectStoppedPartWayKeepsTheOldFile() {
    const fs::path pdf = h.dir / "plot.pdf";
    pvtest::WriteBytes(pdf, "OLD PDF");
    PrinterChoice chosen;
    chosen.pdfFile = pdf.string();
    h.prompts->printerAnswers = {chosen};
    PrintPlotProject([](QPrinter& printer) {
      QPainter painter(&printer);
      painter.drawText(100, 100, "HALF A PLOT");
      painter.end();
      return false;
    });
    QVERIFY2(h.prompts->printerAnswers.empty(), "the printer dialog was not shown");
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(pdf)), QString("OLD PDF"));
    QVERIFY(h.prompts->messages().empty());
    for (const auto& e : fs::directory_iterator(h.dir)) {
      const std::string name = e.path().filename().string();
      QVERIFY2(name.rfind(".plot.pdf", 0) != 0, name.c_str());  // the printer's scratch file
    }
  }

  // The plot's D-size layout follows the paper chosen in the printer dialog.
  void plotProjectOnDSizePaper() {
    h.OpenProject(PrintMark(0, "", "") + PlacedMark(1, "ALPHA", "N383412.1234", "W0763245.1234") +
                  PlacedMark(2, "BRAVO", "N383512.1234", "W0763045.1234"));
    PrinterChoice chosen;
    chosen.pdfFile = (h.dir / "dsize.pdf").string();
    chosen.paperSize = QPageSize::AnsiD;
    h.prompts->printerAnswers = {chosen};
    h.w->action("mnuPlot")->trigger();
    ExistingPlotForm()->action("mnuPrintProj")->trigger();
    QCOMPARE(pvtest::PdfPageCount(chosen.pdfFile), 1);
    const auto size = pvtest::PdfPageSize(chosen.pdfFile);
    if (!size) QSKIP("pdfinfo is not installed");
    QCOMPARE(std::round(std::min(size->first, size->second)), 1584.0);
    QCOMPARE(std::round(std::max(size->first, size->second)), 2448.0);
  }

  // Thousands of marks once printed with nothing shown or painted for
  // minutes: the hourglass and the progress window show while the sheets
  // go out, the program's events (paint, timers) are handled meanwhile,
  // and both are gone when the command ends.
  void descriptionsShowTheirProgressWhileTheyPrint() {
    h.OpenProject(PrintMark(0, "", "") + PrintMark(1, "AB0001", "ALPHA") + PrintMark(2, "AB0002", "BRAVO") +
                  PrintMark(3, "AB0003", "CHARLIE"));
    pvtest::WhenModal([](QWidget*) {
      frmSelectPoints* p = SelectPointsForm();
      for (int i = 0; i < p->lstPoints->count(); ++i) p->lstPoints->item(i)->setSelected(true);
      p->cmdOkay->click();
    });
    h.prompts->textAnswers.push_back((h.dir / "all.pdf").string());
    struct Seen {
      bool waitPointer;
      bool shown;
      QString step;
      int value, maximum;
    };
    std::vector<Seen> seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      const QCursor* pointer = QApplication::overrideCursor();
      if (!pointer) return;  // before the sheets, or after them
      dlgProcessing* d = ProcessingDialog();
      seen.push_back({pointer->shape() == Qt::WaitCursor, d->isVisible(), d->lblProcessing->text(),
                      d->Prgb->value(), d->Prgb->maximum()});
    });
    watch.start(0);
    h.w->action("mnuPrintDesc")->trigger();
    watch.stop();
    QCOMPARE(h.prompts->messages().back(), std::string("Description(s) sent to printer"));
    QVERIFY(fs::exists(h.dir / "all-3.pdf"));
    QVERIFY(!seen.empty());
    QVERIFY(std::all_of(seen.begin(), seen.end(), [](const Seen& s) { return s.waitPointer; }));
    const auto shown = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.shown; });
    QVERIFY(shown != seen.end());
    QCOMPARE(shown->step, QString("Printing Descriptions"));
    QCOMPARE(shown->maximum, 3);
    QVERIFY(shown->value >= 1 && shown->value <= 3);
    QVERIFY(!ProcessingDialog()->isVisible());
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void cancelInThePickerEndsTheCommand() {
    h.OpenProject(PrintMark(0, "", "") + PrintMark(1, "AB0001", "ALPHA"));
    pvtest::WhenModal([](QWidget*) { SelectPointsForm()->cmdCancel->click(); });
    h.w->action("mnuPrintDesc")->trigger();
    QVERIFY(h.prompts->asked.empty());
  }
};

PV_QTEST_MAIN(PrintTest)
#include "print_qtest.moc"
