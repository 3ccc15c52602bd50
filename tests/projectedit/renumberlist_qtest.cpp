// The renumbering list in the program's list window, offscreen: the height
// rule by its rows, print to PDF and the CSV file. (Okay's renumbering
// through the menu: tests/parvane/listview_qtest.cpp.)
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "listwindowfixture.h"
#include "support/testenv.h"
#include "projectedit/ui/renumberlist.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/pdftext.h"

namespace fs = std::filesystem;

// Drives the real list window over small projects: each test opens a project, gives the window a
// renumbering list, clicks its buttons and reads back what the prompts recorded and which files
// appeared. Qt Test runs init before and cleanup after each test slot. Answers to dialogs are
// queued before the click that uses them.
class RenumberListWindowTest : public QObject, ListWindowFixture {
  Q_OBJECT


 private slots:
  void init() { SetUpWindowTest(); }
  void cleanup() { TearDownWindowTest(); }

  void heightByRows() {
    std::vector<DescRecord> marks;
    for (int i = 1; i <= 25; ++i) marks.push_back(walkfixture::Mark(std::to_string(1000 + i)));
    // Only the first 24 of the 25 marks, so that the two halves of the test stand on either side
    // of the height limit.
    OpenProject(std::vector<DescRecord>(marks.begin(), marks.begin() + 24));
    frmListView* w = ListViewWindow();
    w->SetUpList(std::make_shared<RenumberList>());
    QCOMPARE(w->NumRows, 24);
    // Integer division: 8000 / 15 gives 533. With one more row the window takes the whole
    // available height of the screen instead.
    QCOMPARE(w->height(), 8000 / 15);
    OpenProject(marks);
    // The list set above stays in use; setting up the form again reads the project now open, so
    // the count goes from 24 to 25.
    w->SetUpForm();
    QCOMPARE(w->NumRows, 25);
    QCOMPARE(w->height(), QGuiApplication::primaryScreen()->availableGeometry().height());
  }

  void printAndCsv() {
    OpenProject({walkfixture::Mark("0001"), walkfixture::Mark("0002")});
    strProjTitle = "TEST PROJECT";
    frmListView* w = ListViewWindow();
    w->SetUpList(std::make_shared<RenumberList>());
    const fs::path pdf = dir / "list.pdf";
    prompts->textAnswers.push_back(pdf.string());
    w->cmdPrint->click();
    const std::string header = "RECORD     DESIGNATION                              OLD SSN     NEW SSN     \r\n";
    const std::string title = "TEST PROJECT\r\n";
    // The line of dashes is as long as the title and header together, with the two characters of
    // each line break counted in.
    const std::string text = title + header + std::string(title.size() + header.size(), '-') + "\r\n" +
                             "2          MARK 0001                                0001                    \r\n" +
                             "3          MARK 0002                                0002                    \r\n";
    QCOMPARE(prompts->printed, text);
    QVERIFY(fs::exists(pdf));
    QCOMPARE(pvtest::PdfPageCount(pdf), 1);

    // A cancelled printer dialog prints nothing and says nothing.
    prompts->asked.clear();
    // The recorded prompts were cleared just before, so the empty list of messages speaks for this
    // click alone.
    prompts->textAnswers.push_back("\x18");
    w->cmdPrint->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{});

    // Sends the CSV file to the test's own folder.
    ListViewCsvFolder = [this] { return dir.string(); };
    prompts->asked.clear();
    w->cmdCSVFile->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"CSV file created!"});
    QCOMPARE(pvtest::ReadBytes(dir / "Data.csv"),
             std::string("RECORD,DESIGNATION,OLD SSN,NEW SSN\r\n2,MARK 0001,0001,\r\n3,MARK 0002,0002,\r\n"));

    // An empty list writes no file.
    fs::remove(dir / "Data.csv");
    // The earlier Data.csv is removed first; otherwise the check that no file exists would find
    // the old one.
    OpenProject({});
    w->SetUpForm();
    prompts->asked.clear();
    w->cmdCSVFile->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"No rows to write."});
    QVERIFY(!fs::exists(dir / "Data.csv"));
  }
};

// The Q_OBJECT class is defined in this source file, so the moc output has to be included after
// it.
PV_QTEST_MAIN(RenumberListWindowTest)
#include "renumberlist_qtest.moc"
