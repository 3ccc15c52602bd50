// Printing a text file to PDF through the prompts seam: the printer dialog,
// the pages and their text, the closing message, cancel and a missing file.
#include <QApplication>
#include <QtTest>

#include "support/qtestmain.h"
#include "platform/prompts.h"
#include "platform/ui/textprinter.h"
#include "support/pdftext.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

class TextPrinterTest : public QObject {
  Q_OBJECT
  std::shared_ptr<ScriptedPrompts> prompts;
  fs::path dir;

 private slots:
  void init() {
    dir = pvtest::MakeTempDir("print");
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
  }

  void printsPagesAndFootersToPdf() {
    std::string text;
    for (int i = 1; i <= 49; ++i) text += "LINE " + std::to_string(i) + (i < 49 ? "\r\n" : "");
    pvtest::WriteBytes(dir / "in.txt", text);
    const fs::path pdf = dir / "out.pdf";
    prompts->textAnswers.push_back(pdf.string());
    PrintTextFile(dir / "in.txt", "");
    QCOMPARE(prompts->asked.front().kind, std::string("printer"));
    QCOMPARE(prompts->messages().back(), std::string("2 Page(s) sent to printer."));
    QVERIFY(fs::exists(pdf));
    QCOMPARE(pvtest::PdfPageCount(pdf), 2);
    const auto shown = pvtest::PdfText(pdf);
    if (!shown) QSKIP("pdftotext is not installed");
    const std::string& t = *shown;
    const std::size_t pageBreak = t.find('\f');
    QVERIFY(pageBreak != std::string::npos);
    QVERIFY(t.find("LINE 1") < pageBreak);
    QVERIFY(t.find("LINE 49") < pageBreak);
    QVERIFY(t.find("Page 1") < pageBreak);
    QVERIFY(t.find("Page 2") > pageBreak);
  }

  void landscapeForWideLines() {
    pvtest::WriteBytes(dir / "wide.txt", std::string(124, 'W').append("\r\nEND"));
    const fs::path pdf = dir / "wide.pdf";
    prompts->textAnswers.push_back(pdf.string());
    PrintTextFile(dir / "wide.txt", "");
    QCOMPARE(pvtest::PdfPageCount(pdf), 1);
    // The page's media box is wider than high.
    const std::string bytes = pvtest::ReadBytes(pdf);
    const std::size_t box = bytes.find("/MediaBox [");
    QVERIFY(box != std::string::npos);
    double x0, y0, x1, y1;
    QCOMPARE(std::sscanf(bytes.c_str() + box, "/MediaBox [%lf %lf %lf %lf", &x0, &y0, &x1, &y1), 4);
    QVERIFY(x1 - x0 > y1 - y0);
  }

  void cancelPrintsNothing() {
    pvtest::WriteBytes(dir / "in.txt", "A");
    PrintTextFile(dir / "in.txt", "");
    QVERIFY(prompts->messages().empty());
    QCOMPARE(prompts->asked.size(), std::size_t(1));
  }

  void missingFileSaysSo() {
    const fs::path pdf = dir / "none.pdf";
    prompts->textAnswers.push_back(pdf.string());
    PrintTextFile(dir / "missing.txt", "");
    QCOMPARE(prompts->asked.back().title, std::string("Print File"));
    QVERIFY(prompts->asked.back().text.rfind("\r\n", 0) == 0);
    QVERIFY(!fs::exists(pdf));
  }

  void severalDocumentsGetTheirOwnPdf() {
    PrinterChoice c;
    c.pdfFile = "/x/out.pdf";
    QCOMPARE(NthDocument(c, 1).pdfFile, std::string("/x/out.pdf"));
    QCOMPARE(NthDocument(c, 3).pdfFile, std::string("/x/out-3.pdf"));
  }
};

PV_QTEST_MAIN(TextPrinterTest)
#include "textprinter_qtest.moc"
