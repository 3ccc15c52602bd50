// Tools > Add/Change Designations, Add PIDs (from the description file and
// from a restart file), Add/Change Pos, Change SSNs and Compare Elevations
// from Lumbrate's main window: through the prompts (and the list window) to
// the observation file on disk.
#include <QAction>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "support/qtestmain.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmListView.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "leveling/common/marktabletestutil.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "store/programwide.h"
#include "support/columns.h"
#include "support/commandwindows.h"
#include "support/killtable.h"
#include "support/otherwriter.h"
#include "support/whenmodal.h"
#include "viewerfixture.h"

namespace fs = std::filesystem;

namespace {

std::string MarkToolsRec30(const std::string& seq, const std::string& ssn, const std::string& desig,
                           const std::string& pid = "") {
  std::string line = pvtest::Columns({{1, seq + "*30*" + ssn + desig}, {52, "  100.0000"}});
  line.resize(80, ' ');
  line.replace(61, pid.size(), pid);
  return line;
}

const std::string kMarkToolsHeader = "000010*A *VERTOBS ABC   SAMPLE AGENCY";

// BM TWELVE with a height of vertical source "A", BM THREE with one of "B".
std::vector<DescRecord> MarkToolsHeightedMarks() {
  DescRecord three = marktabletest::Mark("0003", "AB0003", "BM THREE", "384500", "0770930");
  three.OrthoHeight = "50.5";
  three.VSource = "B";
  DescRecord twelve = marktabletest::Mark("0012", "AB1234", "BM TWELVE", "384501", "0770931");
  twelve.OrthoHeight = "100.01";
  twelve.VSource = "A";
  return {three, twelve};
}

// The record with `elev` in columns 52-61.
std::string WithElevation(std::string rec, const std::string& elev) { return rec.replace(51, 10, elev); }

}  // namespace

class MarkToolsTest : public QObject, public pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path dir_;
  std::string obs_, des_;

  // The main window with LINE1.hgz open and p.des as its description file.
  void Open(const std::vector<std::string>& lines, const std::vector<DescRecord>& marks = {}) {
    LoadMainWindow("Lumbrate");
    dir_ = pvtest::MakeTempDir("marktools");
    obs_ = (dir_ / "LINE1.hgz").string();
    des_ = marktabletest::WriteProject(
               dir_ / "p.des", marktabletest::Header(),
               !marks.empty() ? marks
                              : std::vector<DescRecord>{
                                    marktabletest::Mark("0003", "AB0003", "BM THREE", "384500", "0770930"),
                                    marktabletest::Mark("0012", "AB1234", "BM TWELVE", "384501", "0770931")})
               .string();
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    pvtest::WriteBytes(obs_, bytes);
    OpenObsWithProject(obs_, des_);
    if (marks.empty()) QCOMPARE(QString::fromStdString(strMarkDesig[12]), QString("BM TWELVE"));
    else
      QCOMPARE(QString::fromStdString(strMarkDesig[static_cast<std::size_t>(std::stoi(marks.front().SSN.str()))]),
               QString::fromStdString(marks.front().Designation.trimmed()));
  }
  void Close() {
    if (EditWindow()) EditWindow()->hide();
    CloseMainWindow();
    fs::remove_all(dir_);
  }
  // Tools > Compare Elevations with `act` run on the list window once it is up.
  void CompareElevations(const std::function<void(frmListView*)>& act) {
    bool shown = false;
    pvtest::WhenModal([&](QWidget* modal) {
      shown = true;
      auto* list = qobject_cast<frmListView*>(modal);
      if (list) act(list);
      else modal->close();
    });
    Trigger("mnuChangeElev");
    QVERIFY(shown);
  }
  static void ClickRow(frmListView* list, int row) { pvtest::ClickListRow(list, row); }
  static QString Cell(frmListView* list, int row, int column) {
    const std::vector<std::string> cells = list->RowCells(row);
    return column < static_cast<int>(cells.size()) ? QString::fromStdString(cells[static_cast<std::size_t>(column)])
                                                   : QString("<none>");
  }

 private slots:
  void designationsAndPositionsFromTheMarkTable() {
    Open({kMarkToolsHeader, MarkToolsRec30("000020", "0012", "OLD NAME")});
    QVERIFY(w->action("mnuAddDesigToHgz")->isEnabled());
    Trigger("mnuAddDesigToHgz");
    QVERIFY(Asked("1 designations changed!"));
    const std::string renamed = MarkToolsRec30("000020", "0012", "BM TWELVE");
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)),
             QString::fromStdString(kMarkToolsHeader + "\r\n" + renamed + "\r\n"));
    Trigger("mnuAddPos");
    QVERIFY(Asked("Positions added/changed!"));
    std::string placed = renamed;
    placed.replace(67, 13, "3845010770931");
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)),
             QString::fromStdString(kMarkToolsHeader + "\r\n" + placed + "\r\n"));
    Close();
  }

  void pidsFromTheDescriptionFileAndFromARestartFile() {
    Open({kMarkToolsHeader, MarkToolsRec30("000020", "0012", "BM TWELVE"),
          MarkToolsRec30("000030", "0003", "BM 3 IN THE FIELD")});
    s->messageAnswers = {MsgResult::Yes};  // use the description file of the pair
    Trigger("mnuAddPIDsdes");
    QVERIFY(Asked("1 PIDs added!"));
    QVERIFY(Asked("PIDs for the following SSNs were not inserted because\r\n"
                  "the designations in the description file did not match\r\n"
                  "those in the .hgz file: \r\n\r\n3  BM THREE\r\n"));
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)),
             QString::fromStdString(kMarkToolsHeader + "\r\n" +
                                    MarkToolsRec30("000020", "0012", "BM TWELVE", "AB1234") + "\r\n" +
                                    MarkToolsRec30("000030", "0003", "BM 3 IN THE FIELD") + "\r\n"));

    const fs::path restart = dir_ / "new.restart";
    pvtest::WriteBytes(restart, pvtest::Columns({{1, "  12  XY9876  BM TWELVE"}, {67, "UID00012"}}) + "\r\n");
    s->asked.clear();
    s->textAnswers = {restart.string()};
    s->messageAnswers = {MsgResult::No};
    Trigger("mnuAddPIDsRestart");
    QVERIFY(Asked("0 PIDs added to .hgz file.\r\n0 PIDs added to .des file."));
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_).substr(39 + 61, 6)), QString("XY9876"));
    Close();
  }

  // A project record the writer refuses (it holds "@", which ends a record)
  // does not take the restart file's PID: the command names the PID and the
  // mark with the writer's reason instead of passing over it without a word.
  // The project file stays as it was; the .hgz file gets the PID.
  void restartPidRefusedByTheProjectWriterIsNamed() {
    DescRecord twelve = marktabletest::Mark("0012", "", "BM TWELVE", "384501", "0770931");
    twelve.Stamping = "12 @ CORNER";
    Open({kMarkToolsHeader, MarkToolsRec30("000020", "0012", "BM TWELVE")},
         {marktabletest::Mark("0003", "AB0003", "BM THREE", "384500", "0770930"), twelve});
    const std::string project = pvtest::ReadBytes(des_);
    const fs::path restart = dir_ / "new.restart";
    pvtest::WriteBytes(restart, pvtest::Columns({{1, "  12  XY9876  BM TWELVE"}, {67, "UID00012"}}) + "\r\n");
    s->asked.clear();
    s->textAnswers = {restart.string()};
    s->messageAnswers = {MsgResult::Yes};  // update the .des file also
    Trigger("mnuAddPIDsRestart");
    const std::string said = Said();
    QVERIFY2(AskedWith("PID XY9876 was not added to the .des file.\r\nMark 0012 holds \"@\" in "), said.c_str());
    QVERIFY(AskedWith("Stamping"));
    QVERIFY(Asked("1 PIDs added to .hgz file.\r\n0 PIDs added to .des file."));
    QCOMPARE(pvtest::ReadBytes(des_), project);
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_).substr(39 + 61, 6)), QString("XY9876"));
    Close();
  }

  void changeSsnsRenumbersAndShowsTheReport() {
    Open({kMarkToolsHeader, MarkToolsRec30("000020", "0044", "BM TWELVE")});
    s->messageAnswers = {MsgResult::Yes};
    Trigger("mnuChgSSN");
    QVERIFY(Asked("1 SSNs changed!"));
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)),
             QString::fromStdString(kMarkToolsHeader + "\r\n" + MarkToolsRec30("000020", "0012", "BM TWELVE") +
                                    "\r\n"));
    const std::string report = pvtest::ReadBytes(ScratchFolder() / "Temp.tmp");
    QCOMPARE(QString::fromStdString(report),
             QString("-LINE-  TYPE  -COL-  FROM  -TO-  STATION_NAME\r\n\r\n"
                     "000020  *30*  11-14  0044  0012  BM TWELVE\r\n"));
    QVERIFY(EditWindow() && EditWindow()->isVisible());
    Close();
  }

  // Two marks whose designations share their first 25 characters (all a
  // point record holds) are told apart by their PIDs, then by the whole
  // designation: renumbering used to give 9999's point the number 0006 and
  // merge the two marks, its runnings becoming 0006 -> 0006.
  void changeSsnsTellsMarksOfOneCutDesignationApart() {
    const std::string cut = "TOP OF RANGE NINE NINE NI";
    const std::vector<DescRecord> marks{
        marktabletest::Mark("0006", "AB0006", "TOP OF RANGE NINE NINE NINE 29", "384500", "0770930"),
        marktabletest::Mark("9999", "AB9999", "TOP OF RANGE NINE NINE NINE 30", "384501", "0770931")};
    const std::string running = pvtest::Columns({{1, "000040*41*260612"}, {17, "00069999"}, {30, "REST"}});
    // The numbering already right, with PIDs, and 0006's point without its
    // PID (it keeps the number of a mark it may be): nothing changes.
    for (const std::string& pid6 : {std::string("AB0006"), std::string()}) {
      Open({kMarkToolsHeader, MarkToolsRec30("000020", "0006", cut, pid6), MarkToolsRec30("000030", "9999", cut, "AB9999"),
            running},
           marks);
      const std::string before = pvtest::ReadBytes(obs_);
      s->messageAnswers = {MsgResult::Yes};
      Trigger("mnuChgSSN");
      QVERIFY2(Asked("0 SSNs changed!"), Said().c_str());
      QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)), QString::fromStdString(before));
      Close();
    }
    // A point of that cut text at a number of neither mark, without a PID,
    // is either: the command stops naming both and changes nothing.
    Open({kMarkToolsHeader, MarkToolsRec30("000020", "0044", cut), MarkToolsRec30("000030", "9999", cut, "AB9999")},
         marks);
    const std::string before = pvtest::ReadBytes(obs_);
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Trigger("mnuChgSSN");
    QVERIFY(!AskedWith("SSNs changed!"));
    QVERIFY2(AskedWith("0006 \"TOP OF RANGE NINE NINE NINE 29\" PID AB0006 or 9999 \"TOP OF RANGE NINE NINE NINE 30\""),
             Said().c_str());
    QVERIFY(AskedWith("nothing was changed"));
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)), QString::fromStdString(before));
    Close();
    // Control: one mark of that cut text takes its point as before.
    Open({kMarkToolsHeader, MarkToolsRec30("000020", "0044", cut)}, {marks[0]});
    s->messageAnswers = {MsgResult::Yes};
    Trigger("mnuChgSSN");
    QVERIFY2(Asked("1 SSNs changed!"), Said().c_str());
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)),
             QString::fromStdString(kMarkToolsHeader + "\r\n" + MarkToolsRec30("000020", "0006", cut) + "\r\n"));
    Close();
  }

  // A point record with a blank designation names no mark: it was given the
  // lowest number the project leaves empty (0001, no mark) and counted.
  void changeSsnsLeavesAPointWithoutADesignation() {
    Open({kMarkToolsHeader, MarkToolsRec30("000020", "0020", ""), MarkToolsRec30("000030", "0044", "BM TWELVE")});
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Trigger("mnuChgSSN");
    QVERIFY2(Asked("No match found for point 0020 (its designation is blank)"), Said().c_str());
    QVERIFY2(Asked("1 SSNs changed!"), Said().c_str());
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)),
             QString::fromStdString(kMarkToolsHeader + "\r\n" + MarkToolsRec30("000020", "0020", "") + "\r\n" +
                                    MarkToolsRec30("000030", "0012", "BM TWELVE") + "\r\n"));
    Close();
  }

  // The work done only when its record can be kept: a Change SSNs report
  // that cannot be written leaves the observation file as it was (it was
  // renumbered all the same); a restart file's PIDs go into the .des file
  // only once the .hgz file has them (the .des file took them and the
  // .hgz file stayed, uncounted).
  void theWorkIsDoneOnlyWithItsRecord() {
    Open({kMarkToolsHeader, MarkToolsRec30("000020", "0044", "BM TWELVE")});
    const std::string before = pvtest::ReadBytes(obs_);
    const fs::path report = ScratchFolder() / "Temp.tmp";
    fs::remove_all(report);
    fs::create_directories(report);  // a folder of the report's name
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Trigger("mnuChgSSN");
    fs::remove_all(report);
    QVERIFY(!AskedWith("SSNs changed!"));
    QVERIFY(AskedWith(report.string()));
    QVERIFY(AskedWith("\r\nUnable to write to program directory!"));
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)), QString::fromStdString(before));
    Close();

    DescRecord twelve = marktabletest::Mark("0012", "", "BM TWELVE", "384501", "0770931");
    Open({kMarkToolsHeader, MarkToolsRec30("000020", "0012", "BM TWELVE")},
         {marktabletest::Mark("0003", "AB0003", "BM THREE", "384500", "0770930"), twelve});
    const std::string project = pvtest::ReadBytes(des_), hgz = pvtest::ReadBytes(obs_);
    const fs::path restart = dir_ / "new.restart";
    pvtest::WriteBytes(restart, pvtest::Columns({{1, "  12  XY9876  BM TWELVE"}, {67, "UID00012"}}) + "\r\n");
    s->asked.clear();
    s->textAnswers = {restart.string()};
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};  // update the .des file also
    SetReplaceFailHook([](std::string_view step) {
      return step == "rename" ? std::string("Operation not permitted") : std::string();
    });
    Trigger("mnuAddPIDsRestart");
    SetReplaceFailHook({});
    const std::string said = Said();
    QVERIFY2(AskedWith(obs_ + ": Operation not permitted"), said.c_str());
    QVERIFY2(!AskedWith("PIDs added"), said.c_str());
    QCOMPARE(pvtest::ReadBytes(obs_), hgz);
    QCOMPARE(pvtest::ReadBytes(des_), project);

    // Without the fault both files get the PID, and both are counted.
    s->asked.clear();
    s->textAnswers = {restart.string()};
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Trigger("mnuAddPIDsRestart");
    QVERIFY(Asked("1 PIDs added to .hgz file.\r\n1 PIDs added to .des file."));
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_).substr(39 + 61, 6)), QString("XY9876"));
    QVERIFY(pvtest::ReadBytes(des_) != project);
    Close();
  }

  void aFileWithNulsIsRefusedAndLeftWhole() {
    Open({kMarkToolsHeader, MarkToolsRec30("000020", "0012", "OLD NAME")});
    const std::string bytes = kMarkToolsHeader + "\r\n" + std::string("000020*30*0012OLD\0NAME", 22) + "\r\n";
    pvtest::WriteBytes(obs_, bytes);
    Trigger("mnuAddDesigToHgz");
    QVERIFY(!Asked("1 designations changed!"));
    QVERIFY(!s->asked.empty());
    QCOMPARE(pvtest::ReadBytes(obs_), bytes);
    Close();
  }

  void compareElevationsShiftsByAClickAndSaves() {
    const std::string twelve = MarkToolsRec30("000020", "0012", "BM TWELVE");
    const std::string three = MarkToolsRec30("000030", "0003", "BM THREE");
    Open({kMarkToolsHeader, twelve, three}, MarkToolsHeightedMarks());
    QVERIFY(w->action("mnuChangeElev")->isEnabled());
    CompareElevations([&](frmListView* list) {
      QCOMPARE(list->windowTitle(), QString("Compare Elevations"));
      QCOMPARE(list->cmdOkay->text(), QString("Save"));
      QStringList titles;
      for (int c = 0; c < list->ListView1->columnCount(); ++c) titles << list->ListView1->headerItem()->text(c);
      QCOMPARE(titles, QStringList({" LINE", " SSN", " PID", "   DESIGNATION", " HGZ FILE", "   NEW", " DES FILE",
                                    "  NEW-DES"}));
      QCOMPARE(list->NumRows, 2);
      QCOMPARE(list->ListView1->topLevelItemCount(), 3);
      QCOMPARE(Cell(list, 0, 0), QString("000020"));
      QCOMPARE(Cell(list, 0, 4), QString(" 100.00000"));
      QCOMPARE(Cell(list, 0, 6), QString(" 100.01000"));
      QCOMPARE(Cell(list, 0, 7), QString("  -0.01000"));
      QCOMPARE(Cell(list, 1, 6), QString(""));  // source "B": not compared
      QCOMPARE(Cell(list, 2, 3), QString("MEAN DIFFERENCE"));
      QCOMPARE(Cell(list, 2, 7), QString("  -0.01000"));
      ClickRow(list, 0);
      QCOMPARE(Cell(list, 0, 5), QString(" 100.01000"));
      QCOMPARE(Cell(list, 0, 7), QString("   0.00000"));
      QCOMPARE(Cell(list, 1, 5), QString(" 100.01000"));
      QCOMPARE(Cell(list, 2, 7), QString("   0.00000"));
      list->cmdOkay->click();
    });
    QVERIFY(Asked("Changes saved to VERTOBS (.hgz) file."));
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)),
             QString::fromStdString(kMarkToolsHeader + "\r\n" + WithElevation(twelve, " 100.01000") + "\r\n" +
                                    WithElevation(three, " 100.01000") + "\r\n"));
    QCOMPARE(ListViewWindow()->Tag, std::string("Okay"));
    Close();
  }

  // Two *30* records whose columns 1-6 are blank, or equal: the rows were
  // keyed by those columns, so Save compared the second row with the first
  // record and refused for ever ("...these rows no longer match it"), after
  // a reopening too. Each row goes to the record at its place. Control: a
  // record changed on disk since the list was made is still refused.
  void compareElevationsSavesRecordsWithoutTheirOwnLineNumbers() {
    for (const std::string& seq : {std::string(6, ' '), std::string("000020")}) {
      const std::string twelve = MarkToolsRec30(seq, "0012", "BM TWELVE");
      const std::string three = MarkToolsRec30(seq, "0003", "BM THREE");
      Open({kMarkToolsHeader, twelve, three}, MarkToolsHeightedMarks());
      CompareElevations([&](frmListView* list) {
        QCOMPARE(list->NumRows, 2);
        ClickRow(list, 0);
        list->cmdOkay->click();
      });
      QVERIFY2(Asked("Changes saved to VERTOBS (.hgz) file."), Said().c_str());
      QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)),
               QString::fromStdString(kMarkToolsHeader + "\r\n" + WithElevation(twelve, " 100.01000") + "\r\n" +
                                      WithElevation(three, " 100.01000") + "\r\n"));
      // The control: the second record's elevation changed on disk while
      // the list is open.
      s->asked.clear();
      const std::string moved = WithElevation(three, "  99.00000");
      CompareElevations([&](frmListView* list) {
        ClickRow(list, 0);
        pvtest::WriteBytes(obs_, kMarkToolsHeader + "\r\n" + WithElevation(twelve, " 100.01000") + "\r\n" + moved +
                                     "\r\n");
        list->cmdOkay->click();
      });
      QVERIFY2(AskedWith("these rows no longer match it:"), Said().c_str());
      QVERIFY(!Asked("Changes saved to VERTOBS (.hgz) file."));
      QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)),
               QString::fromStdString(kMarkToolsHeader + "\r\n" + WithElevation(twelve, " 100.01000") + "\r\n" +
                                      moved + "\r\n"));
      Close();
    }
  }

  // File > Open of an observation file with the description file's dialog
  // cancelled: no project is open, which is no failure. The list holds its
  // mean row, blank: no mark was compared (it showed a mean of nothing as
  // 0.00000); a click on a row, which has no project height, shifts
  // nothing (it shifted every row by minus the row's elevation, taking 0 for
  // the height); the mean row's click gives every row its own elevation back,
  // which Save and the CSV file carry. It once said "Error indexing file!"
  // and left out the mean row.
  void compareElevationsWithoutADescriptionProject() {
    LoadMainWindow("Lumbrate");
    dir_ = pvtest::MakeTempDir("marktools");
    obs_ = (dir_ / "LINE1.hgz").string();
    const std::string twelve = WithElevation(MarkToolsRec30("000020", "0012", "BM TWELVE"), "  100.0000");
    const std::string three = WithElevation(MarkToolsRec30("000030", "0003", "BM THREE"), "   98.5000");
    pvtest::WriteBytes(obs_, kMarkToolsHeader + "\r\n" + twelve + "\r\n" + three + "\r\n");
    s->textAnswers = {obs_, "\x18"};
    w->mnuFileOpenhgz_Click();
    QCOMPARE(QString::fromStdString(strVertObsFileName), QString::fromStdString(obs_));
    QCOMPARE(QString::fromStdString(strDesFileName), QString());
    s->asked.clear();
    s->textAnswers.clear();
    CompareElevations([](frmListView* list) {  // the CSV file goes beside LINE1.hgz
      QCOMPARE(list->NumRows, 2);
      QCOMPARE(list->ListView1->topLevelItemCount(), 3);
      QCOMPARE(Cell(list, 2, 3), QString("MEAN DIFFERENCE"));
      QCOMPARE(Cell(list, 2, 7), QString(""));
      QCOMPARE(Cell(list, 0, 6), QString(""));
      ClickRow(list, 1);
      QCOMPARE(Cell(list, 1, 5), QString("  98.50000"));
      QCOMPARE(Cell(list, 0, 5), QString(" 100.00000"));
      ClickRow(list, 2);
      QCOMPARE(Cell(list, 1, 5), QString("  98.50000"));
      QCOMPARE(Cell(list, 0, 5), QString(" 100.00000"));
      QCOMPARE(Cell(list, 0, 7), QString(""));
      QCOMPARE(Cell(list, 2, 7), QString(""));
      list->cmdCSVFile->click();
      list->cmdOkay->click();
    });
    QVERIFY(!AskedWith("Error indexing file!"));
    QVERIFY(Asked("Changes saved to VERTOBS (.hgz) file."));
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)),
             QString::fromStdString(kMarkToolsHeader + "\r\n" + WithElevation(twelve, " 100.00000") + "\r\n" +
                                    WithElevation(three, "  98.50000") + "\r\n"));
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(dir_ / "Data.csv")),
             QString(" LINE, SSN, PID,   DESIGNATION, HGZ FILE,   NEW, DES FILE,  NEW-DES\r\n"
                     "000020,0012,      ,BM TWELVE                , 100.00000, 100.00000,,\r\n"
                     "000030,0003,      ,BM THREE                 ,  98.50000,  98.50000,,\r\n"
                     ",,,MEAN DIFFERENCE,,,,\r\n"));
    Close();
  }

  // A blank height or elevation is no value, from the menu to the file:
  // BM FIVE (vertical source "A") has no project height, BM SEVEN's record
  // no elevation. The mean is BM TWELVE's difference alone, 100.0000 -
  // 100.01 = -0.01 (it took 100.69110 - 0 and 0 - 50 in with it); a click on
  // either of the two shifts nothing; a click on BM TWELVE shifts by +0.01
  // and Save leaves BM SEVEN's record without an elevation (it wrote the
  // shift, 0.01000, into it).
  void compareElevationsTakesNoValueFromABlank() {
    DescRecord five = marktabletest::Mark("0005", "AB0005", "BM FIVE", "384502", "0770932");
    five.VSource = "A";
    DescRecord seven = marktabletest::Mark("0007", "AB0007", "BM SEVEN", "384503", "0770933");
    seven.OrthoHeight = "50.0";
    seven.VSource = "A";
    std::vector<DescRecord> marks = MarkToolsHeightedMarks();
    marks.push_back(five);
    marks.push_back(seven);
    const std::string twelve = MarkToolsRec30("000020", "0012", "BM TWELVE");
    const std::string fiveRec = WithElevation(MarkToolsRec30("000030", "0005", "BM FIVE", "AB0005"), " 100.69110");
    const std::string sevenRec = WithElevation(MarkToolsRec30("000040", "0007", "BM SEVEN", "AB0007"), std::string(10, ' '));
    Open({kMarkToolsHeader, twelve, fiveRec, sevenRec}, marks);
    CompareElevations([](frmListView* list) {
      QCOMPARE(list->NumRows, 3);
      QCOMPARE(Cell(list, 1, 6), QString(""));
      QCOMPARE(Cell(list, 1, 7), QString(""));
      QCOMPARE(Cell(list, 2, 4), QString(""));
      QCOMPARE(Cell(list, 2, 6), QString("  50.00000"));
      QCOMPARE(Cell(list, 2, 7), QString(""));
      QCOMPARE(Cell(list, 3, 7), QString("  -0.01000"));
      for (int blank : {1, 2}) {
        ClickRow(list, blank);
        QCOMPARE(Cell(list, 0, 5), QString(" 100.00000"));
        QCOMPARE(Cell(list, 1, 5), QString(" 100.69110"));
        QCOMPARE(Cell(list, 2, 5), QString(""));
      }
      ClickRow(list, 0);
      QCOMPARE(Cell(list, 0, 5), QString(" 100.01000"));
      QCOMPARE(Cell(list, 1, 5), QString(" 100.70110"));
      QCOMPARE(Cell(list, 2, 5), QString(""));
      QCOMPARE(Cell(list, 3, 7), QString("   0.00000"));
      list->cmdOkay->click();
    });
    QVERIFY(Asked("Changes saved to VERTOBS (.hgz) file."));
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)),
             QString::fromStdString(kMarkToolsHeader + "\r\n" + WithElevation(twelve, " 100.01000") + "\r\n" +
                                    WithElevation(fiveRec, " 100.70110") + "\r\n" + sevenRec + "\r\n"));
    Close();
  }

  void compareElevationsCancelCloseAndSaveWithoutAClickLeaveTheFile() {
    Open({kMarkToolsHeader, MarkToolsRec30("000020", "0012", "BM TWELVE")}, MarkToolsHeightedMarks());
    const std::string bytes = pvtest::ReadBytes(obs_);
    CompareElevations([](frmListView* list) {
      ClickRow(list, 0);
      list->cmdCancel->click();
    });
    CompareElevations([](frmListView* list) {
      ClickRow(list, 0);
      list->close();  // the close box
    });
    // A new list starts unshifted: Save writes nothing.
    CompareElevations([](frmListView* list) {
      QCOMPARE(Cell(list, 0, 5), QString(" 100.00000"));
      list->cmdOkay->click();
    });
    QVERIFY(!Asked("Changes saved to VERTOBS (.hgz) file."));
    QCOMPARE(pvtest::ReadBytes(obs_), bytes);
    Close();
  }

  void compareElevationsConvertsUnixEndsAndRefusesBadInput() {
    const std::string twelve = MarkToolsRec30("000020", "0012", "BM TWELVE");
    Open({kMarkToolsHeader, twelve}, MarkToolsHeightedMarks());
    pvtest::WriteBytes(obs_, kMarkToolsHeader + "\n" + twelve + "\n");
    CompareElevations([](frmListView* list) {
      QCOMPARE(list->NumRows, 1);
      list->cmdCancel->click();
    });
    QCOMPARE(pvtest::ReadBytes(obs_), kMarkToolsHeader + "\r\n" + twelve + "\r\n");

    // NULs: the reader's message, an empty list, nothing saved.
    const std::string withNul = kMarkToolsHeader + "\r\n" + std::string("000020*30*0012BM\0TWELVE", 23) + "\r\n";
    pvtest::WriteBytes(obs_, withNul);
    CompareElevations([](frmListView* list) {
      QCOMPARE(list->ListView1->topLevelItemCount(), 0);
      list->cmdOkay->click();
    });
    QVERIFY(AskedWith("holds NUL characters"));
    QCOMPARE(pvtest::ReadBytes(obs_), withNul);

    // A record too short for its elevation (cut after 100.0 in columns
    // 52-56): the shift is refused on Save.
    const std::string shortRec =
        kMarkToolsHeader + "\r\n" + pvtest::Columns({{1, "000020*30*0012BM TWELVE"}, {52, "100.0"}}) + "\r\n";
    pvtest::WriteBytes(obs_, shortRec);
    CompareElevations([](frmListView* list) {
      QCOMPARE(Cell(list, 0, 4), QString(" 100.00000"));
      ClickRow(list, 0);
      list->cmdOkay->click();
    });
    QVERIFY(AskedWith("is too short for its elevation"));
    QCOMPARE(pvtest::ReadBytes(obs_), shortRec);

    // A missing description file: named, the rows without heights, no shift.
    pvtest::WriteBytes(obs_, kMarkToolsHeader + "\r\n" + twelve + "\r\n");
    strDesFileName = (dir_ / "gone.des").string();
    CompareElevations([](frmListView* list) {
      QCOMPARE(list->NumRows, 1);
      QCOMPARE(list->ListView1->topLevelItemCount(), 1);  // no mean row
      QCOMPARE(Cell(list, 0, 6), QString(""));
      ClickRow(list, 0);
      list->cmdOkay->click();
    });
    QVERIFY(Asked("Error indexing file!\r\n" + strDesFileName));
    QVERIFY(!Asked("Changes saved to VERTOBS (.hgz) file."));
    QCOMPARE(pvtest::ReadBytes(obs_), kMarkToolsHeader + "\r\n" + twelve + "\r\n");
    Close();
  }

  // Change SSNs started while the other program holds the observation file
  // to add a record at its end: the file is read once that write is done,
  // and both records are renumbered (the added one was lost).
  void changeSsnsReadsTheFileUnderItsLock() {
    Open({kMarkToolsHeader, MarkToolsRec30("000020", "0044", "BM TWELVE")});
    const std::string before = pvtest::ReadBytes(obs_);
    const std::string added = MarkToolsRec30("000030", "0055", "BM THREE");
    {
      pvtest::OtherWriter other(obs_, [&] {
        return ReplaceFileSafely(obs_, before + added + "\r\n", OldVersion::Delete);
      });
      QVERIFY(other.started());
      s->messageAnswers = {MsgResult::Yes};
      Trigger("mnuChgSSN");
      QCOMPARE(QString::fromStdString(other.Finish()), QString());
    }
    QVERIFY2(Asked("2 SSNs changed!"), Said().c_str());
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(obs_)),
             QString::fromStdString(kMarkToolsHeader + "\r\n" + MarkToolsRec30("000020", "0012", "BM TWELVE") +
                                    "\r\n" + MarkToolsRec30("000030", "0003", "BM THREE") + "\r\n"));
    Close();
  }

  // The kill table of Tools > Change SSNs (the observation file and its
  // report replaced as one set): killed at each file call, then, as the
  // next run, Tools > Renumber of the file (another writer of it) or
  // File > Open of it; at last its opening. Each file is as Change SSNs had
  // it before or after, or as the renumbering made the file of one of
  // those, and stays so; no journal stays beside either. Before, the
  // opening of the file settled no set, and a writer of it built on the new
  // file beside the old report, with the journal left hidden beside both.
  void changeSsnsKilledAtEachStep() {
    Open({kMarkToolsHeader, MarkToolsRec30("000020", "0044", "BM TWELVE")});
    const std::string bytes = pvtest::ReadBytes(obs_);
    const fs::path report = ScratchFolder() / "Temp.tmp";
    const auto opening = [&] {
      s->textAnswers = {obs_, des_};
      s->messageAnswers = {MsgResult::No};
      w->mnuFileOpenhgz_Click();
      s->textAnswers.clear();
      s->messageAnswers.clear();
      if (EditWindow()) EditWindow()->hide();
      return strVertObsFileName == obs_ ? std::string() : "the file was not opened: " + Said();
    };
    const pvtest::KillRow changeSsns{"Tools > Change SSNs",
                                     [&] {
                                       pvtest::WriteBytes(obs_, bytes);
                                       pvtest::WriteBytes(report, "AN EARLIER REPORT\r\n");
                                     },
                                     [&] {
                                       s->asked.clear();
                                       s->messageAnswers = {MsgResult::Yes};
                                       w->mnuChgSSN_Click();
                                       if (EditWindow()) EditWindow()->hide();
                                     }};
    const std::vector<pvtest::NextRun> nexts = {
        {"Tools > Renumber",
         [&] {
           s->asked.clear();
           w->mnuRenumber_Click();
           return Asked("VERTOBS Renumbered!") ? std::string() : Said();
         }},
        {"File > Open of the .hgz", opening},
    };
    for (const std::string& fault : pvtest::RunKillTable({fs::path(obs_), report}, changeSsns, nexts, opening))
      QFAIL(fault.c_str());
    Close();
  }
};

PV_QTEST_MAIN(MarkToolsTest)
#include "marktools_qtest.moc"
