// File > Print > Description and Mark List from the main window, through the
// picker and the printer dialog of the prompts seam, to PDF files on disk.
#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "mainwindowharness.h"
#include "datasheet/projectprint.h"
#include "desctext/ui/picklists.h"
#include "parvane/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "support/pdftext.h"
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
    QVERIFY(fs::exists(ScratchFolder() / "temp.$$$"));
    const auto first = pvtest::PdfText(pdf);
    if (!first) QSKIP("pdftotext is not installed");
    QVERIFY(first->find("ALPHA") != std::string::npos);
    QVERIFY(first->find("AB0001") != std::string::npos);
    const auto second = pvtest::PdfText(h.dir / "desc-2.pdf");
    QVERIFY(second->find("CHARLIE") != std::string::npos);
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
