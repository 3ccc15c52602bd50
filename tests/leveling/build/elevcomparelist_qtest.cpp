// The height comparison list in the program's list window, offscreen: its
// rows and mean row, print and CSV. (Its clicks and Save through the menu:
// tests/lumbrate/marktools_qtest.cpp.)
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "../../projectedit/listwindowfixture.h"
#include "support/testenv.h"
#include "leveling/build/ui/elevcomparelist.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/pdftext.h"

namespace fs = std::filesystem;

// Loads an observation file with a single mark into the list window and checks what the screen,
// the printout and the CSV file show for it. Qt Test runs init and cleanup around the test slot,
// so the fixture's window and prompts are set up first and taken down afterwards. The slot is one
// sequence on the same filled window: project, list, header click, print, CSV.
class ElevCompareListWindowTest : public QObject, ListWindowFixture {
  Q_OBJECT


 private slots:
  void init() { SetUpWindowTest(); }
  void cleanup() { TearDownWindowTest(); }

  // The height comparison list: the mean row is printed not, written to the
  // CSV file yes; a header click leaves the order alone.
  void heightListPrintAndCsv() {
    // The project holds 100.01 for 0012 and the observation file 100.0000, so NEW-DES is 100.0000
    // - 100.01 = -0.01, the figure both outputs must show.
    DescRecord mark = walkfixture::Mark("0012");
    mark.OrthoHeight = "100.01";
    mark.VSource = "A";
    OpenProject({mark});
    strProjTitle = "TEST PROJECT";
    const fs::path obs = dir / "LINE1.hgz";
    pvtest::WriteBytes(obs, "000010*A *VERTOBS\r\n000020*30*0012MARK 0012" + std::string(28, ' ') +
                                "  100.0000\r\n");
    frmListView* w = ListViewWindow();
    w->SetUpList(std::make_shared<ElevCompareList>(obs.string()));
    // NumRows leaves the mean row out, while the tree holds it as an item: 1 against 2.
    QCOMPARE(w->NumRows, 1);
    QCOMPARE(w->ListView1->topLevelItemCount(), 2);
    w->ListView1_ColumnClick(3);
    QCOMPARE(Column(w, 3), (QStringList{"MARK 0012                ", "MEAN DIFFERENCE"}));

    // Queued ahead of the click, because click() runs the print handler before it returns.
    prompts->textAnswers.push_back((dir / "list.pdf").string());
    w->cmdPrint->click();
    const std::string title = "TEST PROJECT\r\n";
    const std::string header =
        "LINE     SSN      PID      DESIGNATION             HGZ FILE     NEW      DES FILE    NEW-DES      \r\n";
    QCOMPARE(prompts->printed,
             title + header + std::string(title.size() + header.size(), '-') + "\r\n" +
                 "000020   0012              MARK 0012               100.00000    100.0000 100.01000   -0.01000     \r\n");

    ListViewCsvFolder = [this] { return dir.string(); };
    w->cmdCSVFile->click();
    // With one mark the mean is that mark's own difference, so both rows end in -0.01000.
    QCOMPARE(pvtest::ReadBytes(dir / "Data.csv"),
             std::string(" LINE, SSN, PID,   DESIGNATION, HGZ FILE,   NEW, DES FILE,  NEW-DES\r\n"
                         "000020,0012,,MARK 0012                , 100.00000, 100.00000, 100.01000,  -0.01000\r\n"
                         ",,,MEAN DIFFERENCE,,,,  -0.01000\r\n"));
  }
};

PV_QTEST_MAIN(ElevCompareListWindowTest)
#include "elevcomparelist_qtest.moc"
