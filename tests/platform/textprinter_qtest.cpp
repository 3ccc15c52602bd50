// Printing a text file to PDF through the prompts seam: the printer dialog,
// the pages and their text, the closing message, cancel and a missing file;
// a PDF file put in place only when whole (a full disk, every failing file
// call), the old file kept otherwise.
#include <QApplication>
#include <QtTest>
#include <set>

#include "support/qtestmain.h"
#include "platform/prompts.h"
#include "platform/ui/textprinter.h"
#include "platform/filecalls.h"
#include "support/pdftext.h"
#include "support/smalldisk.h"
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

  // What is left in a folder but the named files (a scratch file would be).
  static QStringList Others(const fs::path& folder, const std::set<std::string>& expected) {
    QStringList others;
    for (const auto& e : fs::directory_iterator(folder))
      if (!expected.count(e.path().filename().string())) others << QString::fromStdString(e.path().filename().string());
    return others;
  }

  void wholePdfCheck() {
    pvtest::WriteBytes(dir / "in.txt", "LINE 1\r\nLINE 2");
    const fs::path pdf = dir / "whole.pdf";
    prompts->textAnswers.push_back(pdf.string());
    PrintTextFile(dir / "in.txt", "");
    const std::string whole = pvtest::ReadBytes(pdf);
    QVERIFY(whole.size() > 4096);
    QVERIFY(IsWholePdf(whole));
    QVERIFY(IsWholePdf(whole + "\r\n"));
    // What a full disk leaves: the first block of the file.
    QVERIFY(!IsWholePdf(whole.substr(0, 4096)));
    QVERIFY(!IsWholePdf(whole.substr(0, whole.size() - 7)));
    QVERIFY(!IsWholePdf(""));
    QVERIFY(!IsWholePdf("%PDF-1.4\n%%EOF\n"));
    // A cross-reference table that is not where the trailer says.
    std::string moved = whole;
    moved.replace(moved.rfind("xref", moved.rfind("startxref") - 1), 4, "XREF");
    QVERIFY(!IsWholePdf(moved));
  }

  // A full disk: the PDF writer stops at what fits and says nothing. The
  // old file of that name stays, the message says the document is not out,
  // and no scratch file is left. It once said "1 Page(s) sent to printer."
  // over a 4,096-byte file and the old one was gone.
  void aFullDiskKeepsTheOldFile() {
    pvtest::SmallDisk disk("fulldisk");
    if (!disk.mounted()) QSKIP("a small tmpfs cannot be mounted here (not root)");
    pvtest::WriteBytes(dir / "in.txt", "LINE 1\r\nLINE 2");
    const fs::path pdf = disk.dir() / "out.pdf";
    pvtest::WriteBytes(pdf, "OLD PDF");
    disk.LeaveFree(4096);
    prompts->textAnswers.push_back(pdf.string());
    PrintTextFile(dir / "in.txt", "");
    QCOMPARE(prompts->asked.back().title, std::string("Print File"));
    QVERIFY2(prompts->asked.back().text.find("Unable to write " + pdf.string()) != std::string::npos,
             prompts->asked.back().text.c_str());
    QVERIFY(prompts->asked.back().text.find("is unchanged") != std::string::npos);
    QCOMPARE(pvtest::ReadBytes(pdf), std::string("OLD PDF"));
    QCOMPARE(Others(disk.dir(), {"out.pdf", "filler.bin"}), QStringList());

    // With room the same print replaces it.
    fs::remove(disk.dir() / "filler.bin");
    prompts->textAnswers.push_back(pdf.string());
    PrintTextFile(dir / "in.txt", "");
    QCOMPARE(prompts->messages().back(), std::string("1 Page(s) sent to printer."));
    QVERIFY(IsWholePdf(pvtest::ReadBytes(pdf)));
    QCOMPARE(Others(disk.dir(), {"out.pdf"}), QStringList());
  }

  // A read-only file of that name is not written over (the printer never
  // could), and says so.
  void aReadOnlyFileStays() {
    pvtest::WriteBytes(dir / "in.txt", "LINE 1");
    const fs::path pdf = dir / "locked.pdf";
    pvtest::WriteBytes(pdf, "OLD PDF");
    fs::permissions(pdf, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    prompts->textAnswers.push_back(pdf.string());
    PrintTextFile(dir / "in.txt", "");
    QCOMPARE(prompts->asked.back().title, std::string("Print File"));
    QVERIFY(prompts->asked.back().text.find("Unable to write " + pdf.string()) != std::string::npos);
    QCOMPARE(pvtest::ReadBytes(pdf), std::string("OLD PDF"));
    QCOMPARE(Others(dir, {"in.txt", "locked.pdf"}), QStringList());
    fs::permissions(pdf, fs::perms::owner_all);
  }

  // Every file call of the print failing in turn: the old file, or the
  // whole new one with the page message; never a scratch file left.
  void everyFailingFileCallKeepsTheOldFile() {
    pvtest::WriteBytes(dir / "in.txt", "LINE 1\r\nLINE 2");
    const fs::path pdf = dir / "out.pdf";
    int walked = 0, kept = 0;
    for (FileCall kind : kAllFileCalls)
      for (long n = 1;; ++n) {
        pvtest::WriteBytes(pdf, "OLD PDF");
        prompts->asked.clear();
        prompts->textAnswers.push_back(pdf.string());
        bool fired = false;
        {
          FileFault fault(kind, n);
          PrintTextFile(dir / "in.txt", "");
          fired = fault.fired();
        }
        if (!fired) break;
        ++walked;
        const QByteArray where = QByteArray(FileCallName(kind)) + " #" + QByteArray::number(qlonglong(n));
        const bool sent = prompts->messages().back() == "1 Page(s) sent to printer.";
        const std::string now = pvtest::ReadBytes(pdf);
        QVERIFY2(sent ? IsWholePdf(now) : now == "OLD PDF", where);
        if (!sent) {
          ++kept;
          QCOMPARE(prompts->asked.back().title, std::string("Print File"));
        }
        QVERIFY2(Others(dir, {"in.txt", "out.pdf"}).isEmpty(), where);
      }
    QVERIFY(walked >= 3);
    QVERIFY(kept >= 3);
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
