// The whole-project edits of the Edit and Tools menus, from the main window
// through the prompts seam and their windows to the project file on disk.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <ctime>
#include <set>

#include "support/qtestmain.h"
#include "desctext/approxlocation.h"
#include "desctext/spellcheck.h"
#include "desctext/ui/frmDescEdit.h"
#include "desctext/ui/frmDescText.h"
#include "desctext/ui/frmSpellIt.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/frmEdit.h"
#include "../projectedit/walkfixture.h"
#include "../projectforms/usgsmapline.h"
#include "mainwindowharness.h"
#include "projectforms/positionform.h"
#include "platform/oldtext.h"
#include "platform/settings.h"
#include "projectedit/ui/dlgRepData.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/startup.h"
#include "store/ui/fieldbinding.h"
#include "support/smalldisk.h"
#include "support/whenmodal.h"

namespace fs = std::filesystem;

namespace {

using walkfixture::RecordOf;

using walkfixture::Mark;

// Accepts every word but those listed.
class EditSpellEngine : public SpellEngine {
 public:
  std::set<std::string> rejected;
  bool spell(const std::string& w) override { return !rejected.count(w); }
  std::vector<std::string> suggest(const std::string&) override { return {}; }
};

}  // namespace

class ProjectEditTest : public QObject {
  Q_OBJECT

  pvtest::MainWindowHarness h;
  struct Shown {
    std::string caption, fileName, mode, text;
    bool modal;
  };
  std::vector<Shown> shown;

  std::string Path() const { return (h.dir / "job.des").string(); }
  std::string Bytes() const { return pvtest::ReadBytes(h.dir / "job.des"); }
  DescRecord At(long recNo) const { return RecordOf(Bytes(), recNo); }
  long Records() const { return static_cast<long>(Bytes().size() / kDescRecordLength); }
  void Open(const std::vector<DescRecord>& marks) {
    h.OpenProject(walkfixture::Project(marks));
    shown.clear();
    h.w->ShowViewer = [this](frmEdit* v, bool modal) {
      shown.push_back({v->windowTitle().toStdString(), v->EditFileName, v->EditFileMode, v->Text(), modal});
    };
  }
  std::vector<std::string> Messages() const { return h.prompts->messages(); }
  void Trigger(const char* item) {
    h.prompts->asked.clear();
    h.w->action(item)->trigger();
  }

 private slots:
  void init() { h.Start("pedit"); }
  void cleanup() {
    SpellEngineFactory() = MakeHunspellEngine;
    h.Stop();
  }

  void changeLoadStatus() {
    Open({Mark("0001", "R", "F"), Mark("0002", "R", "F"), Mark("0003", "D", " ")});
    // Every flag blank: every line starts selected; Ok writes "Y" everywhere.
    int selected = -1;
    pvtest::WhenModal([&](QWidget*) {
      frmListings* pick = ListingsForm();
      QCOMPARE(pick->windowTitle(), QString("Select marks to be loaded:"));
      selected = static_cast<int>(pick->lstChoices->selectedItems().size());
      pick->cmdOkay->click();
    });
    Trigger("mnuChgLoad");
    QCOMPARE(selected, 3);
    QCOMPARE(Messages(), std::vector<std::string>{"3 descriptions to be loaded."});
    for (long r : {2, 3, 4}) QCOMPARE(At(r).LoadFlag.str(), std::string("Y"));

    // Nothing selected: every mark "N".
    pvtest::WhenModal([](QWidget*) {
      ListingsForm()->lstChoices->clearSelection();
      ListingsForm()->cmdOkay->click();
    });
    Trigger("mnuChgLoad");
    QCOMPARE(Messages(), std::vector<std::string>{"0 descriptions to be loaded."});
    for (long r : {2, 3, 4}) QCOMPARE(At(r).LoadFlag.str(), std::string("N"));

    // Esc: nothing written, nothing said.
    const std::string before = Bytes();
    pvtest::WhenModal([](QWidget*) {
      ListingsForm()->lstChoices->selectAll();
      QTest::keyClick(ListingsForm(), Qt::Key_Escape);
    });
    Trigger("mnuChgLoad");
    QCOMPARE(Messages(), std::vector<std::string>{});
    QVERIFY(Bytes() == before);
  }

  void deleteDescriptions() {
    Open({Mark("0001", "R", "F"), Mark("0002", "R", "F"), Mark("0003", "R", "F")});
    // Esc (or the close box) deletes nothing.
    const std::string before = Bytes();
    pvtest::WhenModal([](QWidget*) {
      ListingsForm()->lstChoices->selectAll();
      QTest::keyClick(ListingsForm(), Qt::Key_Escape);
    });
    Trigger("mnuDelete");
    QCOMPARE(Messages(), std::vector<std::string>{});
    QVERIFY(Bytes() == before);

    // A line whose SSN has no record (its mark gone since the list was
    // made) deletes nothing, is named and is not counted; the compress
    // removes the blanked one. (The picker keeps its last selection:
    // cleared first.)
    pvtest::WhenModal([](QWidget*) {
      frmListings* pick = ListingsForm();
      QCOMPARE(pick->windowTitle(), QString("Select Station(s) to Delete:"));
      pick->lstChoices->clearSelection();
      pick->AddItem("0099 NO SUCH MARK");
      pick->lstChoices->item(1)->setSelected(true);
      pick->lstChoices->item(pick->lstChoices->count() - 1)->setSelected(true);
      pick->cmdOkay->click();
    });
    Trigger("mnuDelete");
    QCOMPARE(Messages(), (std::vector<std::string>{
                             "SSN 0099 (NO SUCH MARK) was deleted from the project file after this window read "
                             "it.\r\nIt was not deleted.",
                             "1 Descriptions deleted!", "File Compressed!"}));
    QCOMPARE(Records(), 3L);
    QCOMPARE(At(2).SSN.str(), std::string("0001"));
    QCOMPARE(At(3).SSN.str(), std::string("0003"));
  }

  void historicalTextAndRecoveries() {
    DescRecord a = Mark("0001", "R", "F"), b = Mark("0002", "D", " ", "NEW MARK TEXT.");
    a.HistText = "OLD TEXT.";
    Open({a, b});
    h.prompts->messageAnswers = {MsgResult::No};
    const std::string before = Bytes();
    Trigger("mnuDelAllHistTxt");
    QVERIFY(Bytes() == before);
    h.prompts->messageAnswers = {MsgResult::Yes};
    Trigger("mnuDelAllHistTxt");
    QCOMPARE(Messages().back(), std::string("1 Historical texts deleted!"));
    QVERIFY(At(2).HistText.isBlank());

    h.prompts->messageAnswers = {MsgResult::Yes};
    Trigger("mnuConvToRecvr");
    QCOMPARE(h.prompts->asked.front().title, std::string("Convert All Descriptions"));
    QCOMPARE(h.prompts->asked.front().buttons, MsgButtons::YesNoDefaultNo);
    QCOMPARE(Messages().back(), std::string("Conversion complete!"));
    QCOMPARE(At(3).DRCode.str(), std::string("R"));
    QCOMPARE(At(3).HistText.trimmed(), std::string("NEW MARK TEXT."));
  }

  void formatAll() {
    DescRecord d = Mark("0001", "D", "T", "a  disk set in rock.");
    d.Condition = "G";
    d.PID = "AB1234";
    d.RecAgency = "QZV";
    d.RecCOP = "ABC";
    d.DateRecovered = "20040101";
    d.AppCodes = "PFT";
    DescRecord sizes = d;
    sizes.SSN = "0003";
    sizes.NewText = "set in a 6-inch.  the rod is in a 10-cm. sleeve.";
    Open({d, Mark("0002", "R", "F"), sizes});
    h.prompts->messageAnswers = {MsgResult::Yes};
    Trigger("mnuFormatAll");
    QCOMPARE(h.prompts->asked.front().text,
             std::string("Warning!\r\nAll descriptions will be formatted!\r\nContinue?"));
    QCOMPARE(Messages().back(), std::string("Formatting complete!"));
    const DescRecord r = At(2);
    QCOMPARE(r.Condition.str(), std::string("S"));
    QVERIFY(r.PID.isBlank() && r.RecAgency.isBlank() && r.RecCOP.isBlank() && r.DateRecovered.isBlank());
    QCOMPARE(r.AppCodes.str(), std::string(" FT  "));
    QCOMPARE(r.NewText.trimmed(), std::string("A DISK SET IN ROCK."));
    // A size at a sentence end gets its equivalent too.
    QCOMPARE(At(4).NewText.trimmed(),
             std::string("SET IN A 6-INCH. (15 CM)  THE ROD IS IN A 10-CM. (4 INCH)  SLEEVE."));
  }

  // A text that would pass 4,900 characters once formatted (the issue's
  // "(9.8 FT)" added to each sentence) is left as it was and named; the
  // mark beside it is formatted.
  void formatAllNamesATextThatWouldNotFit() {
    std::string sentences;
    while (sentences.size() < 4850) sentences += "set 3 m n of rd. ";
    DescRecord longOne = Mark("0001", "D", "T", sentences);
    longOne.Designation = "LONG ONE";
    Open({longOne, Mark("0002", "D", "T", "a  disk set in rock.")});
    const DescRecord before = At(2);
    h.prompts->messageAnswers = {MsgResult::Yes};
    Trigger("mnuFormatAll");
    QCOMPARE(Messages().back(), std::string("Formatting complete!\r\n\r\nText would exceed 4900 characters, not "
                                            "changed:\r\n0001 LONG ONE"));
    QCOMPARE(std::string(RecordBytes(At(2))), std::string(RecordBytes(before)));
    QCOMPARE(At(3).NewText.trimmed(), std::string("A DISK SET IN ROCK."));
  }

  // Format All with the project on a full disk: the store says "Disk full",
  // which the window numbered 75 (a file access error); a full disk is 61.
  // The project is as it was, and nothing is left beside it.
  void formatAllOnAFullDisk() {
    pvtest::SmallDisk disk("fulldisk", 1024 * 1024);
    if (!disk.mounted()) QSKIP("no small disk can be mounted here");
    const fs::path kept = h.dir;
    h.dir = disk.dir();
    Open({Mark("0001", "D", "T", "a  disk set in rock."), Mark("0002", "D", "T", "set  in a 6-inch.")});
    const std::string before = Bytes();
    disk.LeaveFree(0);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(h.dir)) names.push_back(e.path().filename().string());
    h.prompts->messageAnswers = {MsgResult::Yes};
    Trigger("mnuFormatAll");
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(h.dir)) after.push_back(e.path().filename().string());
    const std::vector<std::string> said = Messages();
    const std::string title = h.prompts->asked.back().title;
    const bool unchanged = Bytes() == before;
    h.w.reset();
    h.dir = kept;
    QCOMPARE(said.size(), std::size_t(2));
    QVERIFY2(said.back().find("Disk full") != std::string::npos, said.back().c_str());
    QCOMPARE(title, std::string("Error Number: 61"));
    QVERIFY(unchanged);
    std::sort(names.begin(), names.end());
    std::sort(after.begin(), after.end());
    QCOMPARE(after, names);
  }

  void approxLocations() {
    auto positioned = [](DescRecord r) {
      r.Latitude = "391000";
      r.Longitude = "0770000";
      r.State = "MD";
      return r;
    };
    Open({positioned(Mark("0001", "D", " ", "SET IN A FIELD.")), positioned(Mark("0002", "R", "M")),
          positioned(Mark("0003", "R", "N"))});
    h.prompts->messageAnswers = {MsgResult::Yes};
    Trigger("mnuInsertLoc");
    QCOMPARE(Messages().back(), std::string("1 Descriptions updated!"));
    // The wording (MARK or STATION) is the text editor's choice.
    const std::string text = At(2).NewText.trimmed();
    QVERIFY2(text.rfind("THE MARK IS LOCATED ABOUT ", 0) == 0 || text.rfind("THE STATION IS LOCATED ABOUT ", 0) == 0,
             text.c_str());
    QVERIFY(text.size() > 20 && text.substr(text.size() - 19) == "\r\n\r\nSET IN A FIELD.");
    QCOMPARE(At(3).NewText.trimmed(), std::string("RECOVERED AS DESCRIBED."));
    // A second run changes nothing.
    const std::string once = Bytes();
    h.prompts->messageAnswers = {MsgResult::Yes};
    Trigger("mnuInsertLoc");
    QCOMPARE(Messages().back(), std::string("0 Descriptions updated!"));
    QVERIFY(Bytes() == once);

    // Without the towns file: said, nothing written.
    fs::remove(fs::path(strSupportPath) / "Towns.txt");
    h.prompts->messageAnswers = {MsgResult::Yes};
    Trigger("mnuInsertLoc");
    QCOMPARE(Messages().back(), std::string("Towns.txt file not found!"));
    QVERIFY(Bytes() == once);
  }

  // Number of Towns left at 0 (what its Cancel stores, or typed): the bulk
  // command says so and writes nothing, rather than putting the opening
  // words alone into every mark and saying the marks were updated.
  void insertApproxLocationsWithNoTownsWritesNothing_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("Cancel stored 0") << "0";
    QTest::newRow("a negative number") << "-2";
  }
  void insertApproxLocationsWithNoTownsWritesNothing() {
    QFETCH(QString, stored);
    auto positioned = [](DescRecord r) {
      r.LatHemi = "N";
      r.Latitude = "385000";
      r.LonHemi = "W";
      r.Longitude = "0771500";
      r.State = "MD";
      return r;
    };
    Open({positioned(Mark("0001", "D", " ", "SET IN A FIELD.")), positioned(Mark("0002", "R", "F"))});
    SaveSetting(strProgramTitle, "Settings", "NumTowns", stored.toStdString());
    const std::string before = Bytes();
    h.prompts->messageAnswers = {MsgResult::Yes};
    Trigger("mnuInsertLoc");
    QCOMPARE(Messages().size(), std::size_t(2));
    QCOMPARE(Messages().back(), std::string("Number of Towns is 0: no approximate location was inserted.\r\n"
                                            "Set Options > Number of Towns in the text window first."));
    QVERIFY(Bytes() == before);
  }

  // Number of Towns 3 and an empty Towns.txt: every sentence names no
  // place. The command wrote "THE STATION IS LOCATED ABOUT " and a blank
  // line into the mark and said "1 Descriptions updated!" (later runs then
  // skipped it for good); now the mark is left out and named.
  void insertApproxLocationsNamingNoPlaceWritesNothing() {
    DescRecord r = Mark("0001", "D", " ", "SET IN A FIELD.");
    r.LatHemi = "N";
    r.Latitude = "385000";
    r.LonHemi = "W";
    r.Longitude = "0771500";
    r.State = "MD";
    Open({r});
    if (DescTextWindow()->IncludeCountySeat()) DescTextWindow()->action("mnuIncCoSeat")->trigger();
    pvtest::WriteBytes(fs::path(strSupportPath) / "Towns.txt", "");
    SaveSetting(strProgramTitle, "Settings", "NumTowns", "3");
    const std::string before = Bytes();
    h.prompts->messageAnswers = {MsgResult::Yes};
    Trigger("mnuInsertLoc");
    QCOMPARE(Messages().back(), std::string("0 Descriptions updated!\r\n\r\n") + kMsgNoTownFoundForMarks +
                                    "\r\n0001 MARK 0001");
    QVERIFY(Bytes() == before);
  }

  // A Towns.txt holding "SMITH@JONES CROSSING" (an earlier Get > Towns, or
  // a hand edit): the command wrote "...SOUTH OF SMITH@JONES CROSSING."
  // into the marks ("2 Descriptions updated!"), and Compress and the D-file
  // export refused after. The sentence is tested where it would enter: the
  // marks it names that town for are left out and named; a mark whose
  // nearest town is clean gets its sentence.
  void insertApproxLocationsNamingATownHoldingAnAtSign() {
    auto at = [](DescRecord r, const char* lat) {
      r.LatHemi = "N";
      r.Latitude = lat;
      r.LonHemi = "W";
      r.Longitude = "0771500";
      r.State = "MD";
      return r;
    };
    Open({at(Mark("0001", "D", " ", "SET IN A FIELD."), "385000"), at(Mark("0002", "R", "F"), "385001"),
          at(Mark("0003", "R", "F"), "395000")});
    if (DescTextWindow()->IncludeCountySeat()) DescTextWindow()->action("mnuIncCoSeat")->trigger();
    std::string smith = "SMITH@JONES CROSSING", clean = "CLEANTOWN";
    smith.resize(29, ' ');
    clean.resize(29, ' ');
    pvtest::WriteBytes(fs::path(strSupportPath) / "Towns.txt",
                       smith + "3849000771500   MD HOWARD\r\n" + clean + "3951000771500   MD CARROLL\r\n");
    SaveSetting(strProgramTitle, "Settings", "NumTowns", "1");
    const std::string before = Bytes();
    h.prompts->messageAnswers = {MsgResult::Yes};
    Trigger("mnuInsertLoc");
    QCOMPARE(Messages().back(), std::string("1 Descriptions updated!\r\n\r\n") + kMsgTownHoldsRecordEnd +
                                    "\r\n0001 MARK 0001\r\n0002 MARK 0002");
    QVERIFY(Bytes().substr(0, 3 * kDescRecordLength) == before.substr(0, 3 * kDescRecordLength));
    QVERIFY(At(4).NewText.trimmed().find("CLEANTOWN") != std::string::npos);
    QCOMPARE(At(4).NewText.trimmed().find("SMITH"), std::string::npos);
  }

  // A mark is measured where its hemisphere letters put it (longitudes
  // stored west positive), and a town where its line puts it (column 43 "S",
  // column 45 "E", north and west when blank). A town at 0 01, 1 00 and a
  // mark at 0 02 and 1 00 in each quarter of the globe: each mark's nearest
  // town is its own quarter's. GeodSolve -i on GRS 80 from the town to the
  // mark: 1842.905 m at 0 (north) or 180 (south); miles are metres x
  // 3.28083333333333 / 5280, kilometres miles x 1.61. The NE, SW and SE rows
  // measured the north-western town before (222.7 km EAST, 5.5 km SOUTH,
  // 222.8 km EAST).
  void approxLocationsInEveryQuarter() {
    struct Quarter {
      const char *ssn, *latHemi, *lonHemi, *feet, *metres;
    } quarters[] = {{"0001", "N", "W", "1.1 MI (1.8 KM) NORTH", "1.8 KM (1.1 MI) NORTH"},
                    {"0002", "N", "E", "1.1 MI (1.8 KM) NORTH", "1.8 KM (1.1 MI) NORTH"},
                    {"0003", "S", "W", "1.1 MI (1.8 KM) SOUTH", "1.8 KM (1.1 MI) SOUTH"},
                    {"0004", "S", "E", "1.1 MI (1.8 KM) SOUTH", "1.8 KM (1.1 MI) SOUTH"}};
    std::vector<DescRecord> marks;
    for (const Quarter& q : quarters) {
      DescRecord r = Mark(q.ssn, "R", "F");
      r.LatHemi = q.latHemi;
      r.Latitude = "000200.00000";
      r.LonHemi = q.lonHemi;
      r.Longitude = "0010000.00000";
      r.State = "XX";
      marks.push_back(r);
    }
    Open(marks);
    std::string towns;
    for (const Quarter& q : quarters) {
      std::string town = std::string(q.latHemi) + q.lonHemi + "TOWN";
      town.resize(29, ' ');
      towns += town + "0001000010000" + (*q.latHemi == 'S' ? "S" : " ") + " " + (*q.lonHemi == 'E' ? "E" : " ") +
               "XX NOWHERE\r\n";
    }
    pvtest::WriteBytes(fs::path(strSupportPath) / "Towns.txt", towns);
    SaveSetting(strProgramTitle, "Settings", "NumTowns", "1");
    h.prompts->messageAnswers = {MsgResult::Yes};
    Trigger("mnuInsertLoc");
    QCOMPARE(Messages().back(), std::string("4 Descriptions updated!"));
    for (long i = 0; i < 4; ++i) {
      const std::string text = At(i + 2).NewText.trimmed();
      const std::string want = std::string("LOCATED ABOUT ") +
                               (strDefUnits == "METERS" ? quarters[i].metres : quarters[i].feet) +
                               " OF " + quarters[i].latHemi + quarters[i].lonHemi +
                               "TOWN.  \r\n\r\nRECOVERED AS DESCRIBED.";
      QVERIFY2(text.size() > want.size() && text.compare(text.size() - want.size(), want.size(), want) == 0,
               (std::string(quarters[i].ssn) + ": " + text).c_str());
    }
  }

  // Number of Towns 0 with Include County Seat: each mark's sentence names
  // the seat of its county and goes in; only a mark whose county has no
  // seat in Towns.txt (a sentence naming no place) is left out, and named.
  // The ordinary case beside it: Number of Towns 1 puts a sentence into
  // both marks.
  void insertApproxLocationsWithTheCountySeatAlone() {
    auto at = [](DescRecord r, const char* county) {
      r.LatHemi = "N";
      r.Latitude = "383000";
      r.LonHemi = "W";
      r.Longitude = "0770000";
      r.State = "MD";
      r.County = county;
      return r;
    };
    Open({at(Mark("0001", "D", " ", "SET IN A FIELD."), "HOWARD"), at(Mark("0002", "R", "F"), "CARROLL"),
          at(Mark("0003", "R", "M"), "HOWARD")});
    std::string seat = "COUNTYTOWN", here = "HERE";
    seat.resize(29, ' ');
    here.resize(29, ' ');
    pvtest::WriteBytes(fs::path(strSupportPath) / "Towns.txt",
                       seat + "3838420770000 S MD HOWARD\r\n" + here + "3830000770000   MD HOWARD\r\n");
    frmDescText* editor = DescTextWindow();
    if (!editor->IncludeCountySeat()) editor->action("mnuIncCoSeat")->trigger();
    if (!editor->blnUseMark) editor->action("mnuUseMark")->trigger();
    const std::string untouched = Bytes();
    // 10.0 mi: GeodSolve -i 38.645 -77 38.5 -77 on GRS 80, 16090.4 m.
    const std::string seatEntry = strDefUnits == "METERS" ? "16.1 KM (10.0 MI) SOUTH OF COUNTYTOWN, "
                                                          : "10.0 MI (16.1 KM) SOUTH OF COUNTYTOWN, ";
    for (const char* stored : {"0", "-1"}) {
      pvtest::WriteBytes(h.dir / "job.des", untouched);
      SaveSetting(strProgramTitle, "Settings", "NumTowns", stored);
      h.prompts->messageAnswers = {MsgResult::Yes};
      Trigger("mnuInsertLoc");
      QCOMPARE(Messages().size(), std::size_t(2));
      QCOMPARE(Messages().back(), std::string("1 Descriptions updated!\r\n\r\n"
                                              "Number of Towns is 0 and no county seat was found: no approximate "
                                              "location was inserted for\r\n0002 MARK 0002"));
      QCOMPARE(At(2).NewText.trimmed(), "THE MARK IS LOCATED ABOUT " + seatEntry + "\r\n\r\nSET IN A FIELD.");
      QCOMPARE(At(3).NewText.trimmed(), std::string("RECOVERED AS DESCRIBED."));
      QCOMPARE(At(4).NewText.trimmed(), std::string("RECOVERED AS DESCRIBED."));
    }
    pvtest::WriteBytes(h.dir / "job.des", untouched);
    SaveSetting(strProgramTitle, "Settings", "NumTowns", "1");
    h.prompts->messageAnswers = {MsgResult::Yes};
    Trigger("mnuInsertLoc");
    QCOMPARE(Messages().back(), std::string("2 Descriptions updated!"));
    QCOMPARE(At(3).NewText.trimmed().substr(0, 26), std::string("THE MARK IS LOCATED ABOUT "));
    editor->action("mnuIncCoSeat")->trigger();
  }

  void quadNames() {
    DescRecord a = Mark("0001", "R", "F"), named = Mark("0002", "R", "F"), none = Mark("0003", "R", "F");
    a.State = "MD";
    a.Latitude = "385000";
    a.Longitude = "0771500";
    named.State = "MD";
    named.QuadName = "KEPT";
    Open({a, named, none});
    std::string line = MapLine("384500", "390000", "0770000", "0773000", "024", "CAMP SPRINGS");
    line.resize(line.size() - 2);
    line.resize(113, ' ');
    pvtest::WriteBytes(fs::path(strSupportPath) / "Usgs_maps.txt", line + "MD\r\n");
    Trigger("mnuQuadMaps");
    QCOMPARE(Messages(), std::vector<std::string>{"1 Changes made!"});
    QCOMPARE(At(2).QuadName.trimmed(), std::string("CAMP SPRINGS"));
    QCOMPARE(At(3).QuadName.trimmed(), std::string("KEPT"));
    QVERIFY(At(4).QuadName.isBlank());
  }

  // Get Quad Names names the map the position window's Close names: with
  // a 100K map listed before a 24K map, the 24K map (it once took the
  // state's first line, "BIGMAP 100K"); a mark on a map's south edge gets
  // that map.
  void quadNamesTakeThePositionWindowsMap() {
    DescRecord a = Mark("0001", "R", "F"), edge = Mark("0002", "R", "F");
    a.State = edge.State = "MD";
    a.Latitude = "384000.12345";
    a.Longitude = "0771000.12345";
    edge.Latitude = "383730";
    edge.Longitude = "0771000";
    Open({a, edge});
    const auto stateLine = [](std::string line) {
      line.resize(line.size() - 2);
      line.resize(113, ' ');
      return line + "MD\r\n";
    };
    pvtest::WriteBytes(fs::path(strSupportPath) / "Usgs_maps.txt",
                       stateLine(MapLine("380000", "390000", "0770000", "0780000", "100", "BIGMAP 100K")) +
                           stateLine(MapLine("383730", "384500", "0770730", "0771500", "024", "SMALLMAP 24K")));
    Trigger("mnuQuadMaps");
    QCOMPARE(Messages(), std::vector<std::string>{"2 Changes made!"});
    std::string close;
    QCOMPARE(LookUpQuadName("384000.12345", "N", "0771000.12345", "W", close).number, 0);
    QCOMPARE(close, std::string("SMALLMAP 24K"));
    QCOMPARE(At(2).QuadName.trimmed(), close);
    QCOMPARE(At(3).QuadName.trimmed(), std::string("SMALLMAP 24K"));
  }

  // Get Quad Names read the stored texts without their letters: a mark at
  // S 38d05' W 77d05' was given QUANTICO ("2 Changes made!"). A map holds a
  // mark only on the mark's side; the mark is still looked up (and counted).
  void quadNamesOnTheMarksSide() {
    DescRecord north = Mark("0001", "R", "F"), south = Mark("0002", "R", "F"), east = Mark("0003", "R", "F");
    north.State = south.State = east.State = "VA";
    north.Latitude = south.Latitude = east.Latitude = "380500";
    north.Longitude = south.Longitude = "0770500";
    east.Longitude = "0770500";
    north.LatHemi = "N";
    north.LonHemi = "W";
    south.LatHemi = "S";
    south.LonHemi = "W";
    east.LatHemi = "N";
    east.LonHemi = "E";
    Open({north, south, east});
    pvtest::WriteBytes(fs::path(strSupportPath) / "Usgs_maps.txt",
                       MapLine("380000", "383000", "0770000", "0773000", "024", "QUANTICO"));
    Trigger("mnuQuadMaps");
    QCOMPARE(Messages(), std::vector<std::string>{"3 Changes made!"});
    QCOMPARE(At(2).QuadName.trimmed(), std::string("QUANTICO"));
    QVERIFY(At(3).QuadName.isBlank());
    QVERIFY(At(4).QuadName.isBlank());
  }

  void quadNamesWithoutTable() {
    DescRecord a = Mark("0001", "R", "F");
    a.State = "MD";
    Open({a});
    const std::string before = Bytes();
    fs::remove(fs::path(strSupportPath) / "Usgs_maps.txt");
    Trigger("mnuQuadMaps");
    QCOMPARE(Messages(), std::vector<std::string>{"Error opening file!"});
    QVERIFY(Bytes() == before);
  }

  void renumberSeries_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("firstAfter");
    QTest::newRow("9990, highest 9") << "9990" << "0001" << "0009" << "" << "9991";
    QTest::newRow("9990, highest 10") << "9990" << "0001" << "0010" << "Number is too high!" << "0001";
    QTest::newRow("-5, lowest 6") << "-5" << "0006" << "0009" << "" << "0001";
    QTest::newRow("-5, lowest 5") << "-5" << "0005" << "0009" << "Number is too low!" << "0005";
    QTest::newRow("10000") << "10000" << "0001" << "0009" << "Invalid number!" << "0001";
    QTest::newRow("overflow") << "40000" << "0001" << "0009" << "Overflow\r\n" << "0001";
    QTest::newRow("not a number") << "ABC" << "0001" << "0009" << "-" << "0001";
    QTest::newRow("cancel") << "\x18" << "0001" << "0009" << "-" << "0001";
  }
  void renumberSeries() {
    QFETCH(QString, reply);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(QString, message);
    QFETCH(QString, firstAfter);
    Open({Mark(low.toStdString(), "R", "F"), Mark(high.toStdString(), "R", "F")});
    h.prompts->messageAnswers = {MsgResult::Yes};
    h.prompts->textAnswers = {reply.toStdString()};
    const std::string before = Bytes();
    Trigger("mnuRenSer");
    QCOMPARE(h.prompts->asked.at(1).text, std::string("Enter number to add to all SSNs:"));
    QCOMPARE(At(2).SSN.str(), firstAfter.toStdString());
    if (message == "-") {
      QCOMPARE(Messages().size(), std::size_t{1});  // the warning alone
      QVERIFY(Bytes() == before);
    } else if (!message.isEmpty()) {
      QCOMPARE(Messages().back(), message.toStdString());
      QVERIFY(Bytes() == before);
    } else {
      // The log is shown in the viewer, not waited for.
      QCOMPARE(shown.size(), std::size_t{1});
      QCOMPARE(shown[0].fileName, (h.dir / "job_Renum.txt").string());
      QCOMPARE(shown[0].caption, "Text File - " + (h.dir / "job_Renum.txt").string());
      QVERIFY(!shown[0].modal);
    }
  }

  void replaceData() {
    DescRecord a = Mark("0001", "D", " "), b = Mark("0002", "R", "F");
    a.HOrder = "B";
    b.HOrder = "3";
    a.Condition = "S";
    Open({a, b});
    auto answer = [](const char* kind, const char* from, const char* to, bool ok) {
      pvtest::WhenModal([=](QWidget*) {
        dlgRepData* d = RepDataDialog();
        d->cboDataTypes->setEditText(kind);
        d->cboDataTypes_LostFocus();
        d->cboChgFrom->setEditText(from);
        d->cboChangeTo->setEditText(to);
        (ok ? d->OKButton : d->CancelButton)->click();
      });
    };
    answer("Position Order", "*", "B", true);
    Trigger("mnuRepData");
    QCOMPARE(Messages(), std::vector<std::string>{"2 changes made!"});
    QCOMPARE(At(3).HOrder.str(), std::string("B"));

    // Back into the kind box and out again, the kind unchanged: the typed
    // From and To stayed "*" and "" after the refill, and OK blanked every
    // mark's order with "3 changes made!".
    pvtest::WhenModal([](QWidget*) {
      dlgRepData* d = RepDataDialog();
      d->cboDataTypes->setEditText("Position Order");
      d->cboDataTypes_LostFocus();
      d->cboChgFrom->setEditText("B");
      d->cboChangeTo->setEditText("4");
      d->cboDataTypes_LostFocus();
      QCOMPARE(d->cboChgFrom->currentText(), QString("B"));
      QCOMPARE(d->cboChangeTo->currentText(), QString("4"));
      d->OKButton->click();
    });
    Trigger("mnuRepData");
    QCOMPARE(Messages(), std::vector<std::string>{"2 changes made!"});
    QCOMPARE(At(2).HOrder.str(), std::string("4"));
    QCOMPARE(At(3).HOrder.str(), std::string("4"));
    answer("Position Order", "*", "B", true);
    Trigger("mnuRepData");
    Messages();

    answer("Recovery Condition", "*", "G", true);
    Trigger("mnuRepData");
    QCOMPARE(Messages(), std::vector<std::string>{"1 changes made!"});
    QCOMPARE(At(2).Condition.str(), std::string("S"));
    QCOMPARE(At(3).Condition.str(), std::string("G"));

    // Cancel: nothing written or said; the texts stay for next time.
    const std::string before = Bytes();
    answer("Position Order", "*", "X", false);
    Trigger("mnuRepData");
    QCOMPARE(Messages(), std::vector<std::string>{});
    QVERIFY(Bytes() == before);
    QCOMPARE(RepDataDialog()->ChangeTo(), std::string("X"));

    // A kind that is not in the list.
    answer("NO SUCH KIND", "*", "X", true);
    Trigger("mnuRepData");
    QCOMPARE(Messages(), std::vector<std::string>{"0 changes made!"});
    QVERIFY(Bytes() == before);

    // Country picked with its name: OK cuts it to the code.
    pvtest::WhenModal([](QWidget*) {
      dlgRepData* d = RepDataDialog();
      d->cboDataTypes->setEditText("Country Code");
      d->cboDataTypes_LostFocus();
      QVERIFY(d->cboChangeTo->count() > 0);
      d->cboChangeTo->setEditText("US UNITED STATES");
      d->OKButton->click();
    });
    Trigger("mnuRepData");
    QCOMPARE(At(2).Country.str(), std::string("US"));
  }

  // The lists and the preset follow what they are made of, however the
  // dialog comes back: reopened with the same kind it kept an earlier
  // "RecCOP" setting's initials, or yesterday's date after midnight, and OK
  // wrote them into every recovery. A Change To the user typed stays.
  void replaceDataPresetsFollowTheSettingAndTheDay() {
    Open({Mark("0001", "R", "F"), Mark("0002", "R", "F")});
    SaveSetting(strProgramTitle, "Settings", "RecCOP", "ABC");
    QString shown;
    // The dialog confirmed with OK, the kind picked first when one is given.
    const auto confirm = [this, &shown](const char* kind, const char* typed = nullptr) {
      pvtest::WhenModal([&shown, kind, typed](QWidget*) {
        dlgRepData* d = RepDataDialog();
        if (kind) {
          d->cboDataTypes->setFocus(Qt::MouseFocusReason);
          QApplication::processEvents();
          d->cboDataTypes->setCurrentIndex(d->cboDataTypes->findText(kind));
          QTest::keyClick(d->cboDataTypes->lineEdit(), Qt::Key_Tab);
        }
        if (typed) {
          d->cboChangeTo->setFocus(Qt::MouseFocusReason);
          QApplication::processEvents();
          d->cboChangeTo->lineEdit()->selectAll();
          QTest::keyClicks(d->cboChangeTo->lineEdit(), typed);
        }
        shown = d->cboChangeTo->currentText();
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
      });
      Trigger("mnuRepData");
      QCOMPARE(Messages(), std::vector<std::string>{"2 changes made!"});
    };
    confirm("Recovery COP");
    QCOMPARE(shown, QString("ABC"));
    QCOMPARE(At(3).RecCOP.str(), std::string("ABC"));
    SaveSetting(strProgramTitle, "Settings", "RecCOP", "XYZ");
    confirm(nullptr);
    QCOMPARE(shown, QString("XYZ"));
    QCOMPARE(At(2).RecCOP.str(), std::string("XYZ"));
    QCOMPARE(At(3).RecCOP.str(), std::string("XYZ"));
    confirm(nullptr, "QRS");
    QCOMPARE(At(3).RecCOP.str(), std::string("QRS"));
    SaveSetting(strProgramTitle, "Settings", "RecCOP", "MNO");
    confirm(nullptr);
    QCOMPARE(shown, QString("QRS"));

    // The date preset, one side of midnight and then the other (the local
    // clock's zone moved across the date line).
    const std::string zone = qEnvironmentVariable("TZ").toStdString();
    const auto dateIn = [](const char* tz) {
      qputenv("TZ", tz);
      tzset();
      return QString::fromStdString(FormatDate(Today(), "yyyymmdd"));
    };
    const QString earlier = dateIn("PVW+12"), later = dateIn("PVE-14");
    QVERIFY(earlier != later);
    dateIn("PVW+12");
    confirm("Recovery Date");
    QCOMPARE(shown, earlier);
    QCOMPARE(At(2).DateRecovered.str(), earlier.toStdString());
    dateIn("PVE-14");
    confirm(nullptr);
    if (zone.empty()) qunsetenv("TZ");
    else qputenv("TZ", zone.c_str());
    tzset();
    QCOMPARE(shown, later);
    QCOMPARE(At(2).DateRecovered.str(), later.toStdString());
    QCOMPARE(At(3).DateRecovered.str(), later.toStdString());
  }

  // The lists follow their support table: after an update replaced the
  // agency or country table (WebTools > Update), the dialog shown again
  // lists the codes the table holds now, removed ones gone and new ones
  // there, without a restart.
  void replaceDataListsFollowAnUpdatedTable() {
    Open({Mark("0001", "R", "F")});
    struct Case {
      const char* kind;
      const char* table;
      const char* removedLine;  // the start of a line the update removes
      const char* removed;      // its list entry
      const char* addedLine;
      const char* added;
    };
    const Case cases[] = {
        {"Recovering Agency", "Contrib.dat", "FGPS   GPS", "GPS   ", "FQZNEW QZ NEW AGENCY", "QZNEW "},
        {"Setting Agency Symbol", "Contrib.dat", "FGPS   GPS", "GPS   ", "FQZNEW QZ NEW AGENCY", "QZNEW "},
        {"Country Code", "Country.dat", "RA*;AD ANDORRA", "AD ", "RA*;QQ NEWLAND", "QQ NEWLAND"},
        {"State Code", "Country.dat", "RB*;AB ALBERTA", "AB ", "RB*;QQ NEW PROVINCE", "QQ NEW PROVINCE"},
    };
    for (const Case& c : cases) {
      const fs::path table = SupportFile(c.table);
      QVERIFY(!table.empty());
      const std::string stored = pvtest::ReadBytes(table);
      QStringList listed;
      const auto look = [this, &listed](const char* kind) {
        pvtest::WhenModal([&listed, kind](QWidget*) {
          dlgRepData* d = RepDataDialog();
          if (kind) {
            d->cboDataTypes->setFocus(Qt::MouseFocusReason);
            QApplication::processEvents();
            d->cboDataTypes->setCurrentIndex(d->cboDataTypes->findText(kind));
            QTest::keyClick(d->cboDataTypes->lineEdit(), Qt::Key_Tab);
          }
          listed.clear();
          for (int i = 0; i < d->cboChgFrom->count(); ++i) listed << d->cboChgFrom->itemText(i);
          QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        Trigger("mnuRepData");
      };
      const auto has = [&listed](const char* entry) {
        return std::any_of(listed.begin(), listed.end(),
                           [entry](const QString& item) { return item.startsWith(QString::fromLatin1(entry)); });
      };
      look(c.kind);
      QVERIFY2(has(c.removed), c.kind);
      QVERIFY2(!has(c.added), c.kind);
      // The update: one line gone, a new one at the end.
      const std::size_t at = stored.find(c.removedLine);
      QVERIFY(at != std::string::npos && (at == 0 || stored[at - 1] == '\n'));
      std::string updated = stored;
      updated.erase(at, stored.find('\n', at) + 1 - at);
      updated += std::string(c.addedLine) + "\r\n";
      pvtest::WriteBytes(table, updated);
      look(nullptr);
      pvtest::WriteBytes(table, stored);
      QVERIFY2(!has(c.removed), c.kind);
      QVERIFY2(has(c.added), c.kind);
    }
  }

  // "@" ends a record, so Change To never takes one: a paste that holds one
  // is refused and the user told why; OK with one in it (put there as a list
  // line or a preset would) says the same and stays. Nothing is written.
  void replaceDataRefusesAnAtSign() {
    Open({Mark("0001", "R", "F"), Mark("0002", "R", "F")});
    const std::string before = Bytes();
    const std::vector<std::string> told{kMsgRecordEndRefused};
    QString afterPaste;
    bool stayed = false;
    pvtest::WhenModal([&](QWidget*) {
      dlgRepData* d = RepDataDialog();
      d->cboDataTypes->setEditText("Recovery COP");
      d->cboDataTypes_LostFocus();
      d->cboChangeTo->setEditText("SMITH");
      d->cboChangeTo->lineEdit()->end(false);
      QApplication::clipboard()->setText("@HOME.ORG");
      d->cboChangeTo->lineEdit()->paste();
      QTest::qWait(50);  // the refusal is told once the paste has settled
      afterPaste = d->cboChangeTo->currentText();
      d->CancelButton->click();
    });
    Trigger("mnuRepData");
    QCOMPARE(Messages(), told);
    QCOMPARE(afterPaste, QString("SMITH"));

    pvtest::WhenModal([&](QWidget*) {
      dlgRepData* d = RepDataDialog();
      d->cboChangeTo->setEditText("SMITH@HOME.ORG");
      d->OKButton->click();
      stayed = d->isVisible();
      d->CancelButton->click();
    });
    Trigger("mnuRepData");
    QCOMPARE(Messages(), told);
    QVERIFY(stayed);
    QVERIFY(Bytes() == before);
  }

  void replaceDataKeys() {
    dlgRepData* d = RepDataDialog();
    d->show();
    d->cboChangeTo->setEditText("");
    d->cboChangeTo->setFocus();
    QTest::keyClicks(d->cboChangeTo, "ab&1");
    QCOMPARE(d->cboChangeTo->currentText(), QString("AB1"));
    QTest::keyClick(d->cboChangeTo, Qt::Key_Escape);
    QVERIFY(!d->isVisible());
    QVERIFY(d->Tag.empty());
  }

  void searchAllText() {
    Open({Mark("0003", "R", "F", "NEAR THE CURB."), Mark("0001", "R", "F", "ON THE CURB."),
          Mark("0002", "R", "F")});
    h.prompts->textAnswers = {"curb"};
    Trigger("mnuSearchAllText");
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].text, std::string("MARK DESCRIPTIONS THAT CONTAIN THE WORD 'CURB':\r\n\r\n0001\r\n0003"));
    QCOMPARE(shown[0].mode, std::string("View"));
    QVERIFY(shown[0].modal);

    h.prompts->textAnswers = {"pole"};
    Trigger("mnuSearchAllText");
    QCOMPARE(Messages(), std::vector<std::string>{"Word not found!"});
    QCOMPARE(shown.size(), std::size_t{1});
  }

  void replaceTextInAllDescriptions() {
    Open({Mark("0001", "R", "F", "ON THE CURB."), Mark("0002", "R", "F"), Mark("0003", "R", "F", "CURB AND CURB.")});
    h.prompts->messageAnswers = {MsgResult::Yes};
    pvtest::WhenModal([](QWidget* modal) {
      auto* edit = qobject_cast<frmDescEdit*>(modal);
      QVERIFY(edit);
      edit->txtFind->setText("CURB");
      edit->txtReplace->setText("KERB");
      edit->cmdReplaceAll->click();
      edit->CancelButton->click();
    });
    Trigger("mnuRepText");
    QCOMPARE(Messages().back().substr(0, 3), std::string(" 2 "));
    QCOMPARE(At(2).NewText.trimmed(), std::string("ON THE KERB."));
    QCOMPARE(At(3).NewText.trimmed(), std::string("RECOVERED AS DESCRIBED."));
    QCOMPARE(At(4).NewText.trimmed(), std::string("KERB AND KERB."));
  }

  void spellCheckAllCancelledAtTheThird() {
    SpellEngineFactory() = [](std::string&) -> std::unique_ptr<SpellEngine> {
      return std::make_unique<EditSpellEngine>();
    };
    Open({Mark("0001", "R", "F", "FIRST TEXT."), Mark("0002", "R", "F", "MARK NOT FOUND."),
          Mark("0003", "R", "F", "SECOND TEXT."), Mark("0004", "R", "F", "THIRD TEXT."),
          Mark("0005", "R", "F", "FOURTH TEXT.")});
    QStringList captions;
    int n = 0;
    pvtest::ModalAnswerer answerer([&](QWidget* modal) {
      auto* checker = qobject_cast<frmSpellIt*>(modal);
      if (!checker) return;
      captions << checker->windowTitle();
      if (++n == 3) checker->findChild<QPushButton*>("cmdCancel")->click();
      else checker->findChild<QPushButton*>("cmdStart")->click();
    });
    Trigger("mnuSpellCheckAll");
    QCOMPARE(captions.size(), 3);
    // The designation without the blanks that pad its field.
    QCOMPARE(captions[0], QString("Descriptive text for:  MARK 0001"));
    QCOMPARE(Messages(), std::vector<std::string>{});
    for (long r : {2, 3, 4}) QCOMPARE(At(r).SpellChecked.str(), std::string("Y"));
    QCOMPARE(At(5).SpellChecked.str(), std::string(" "));
    QCOMPARE(At(6).SpellChecked.str(), std::string(" "));
  }

  void spellCheckAllWithHunspell() {
    std::string why;
    if (!MakeHunspellEngine(why)) QSKIP("no en_US dictionary");
    Open({Mark("0001", "R", "F", "SET IN CONCRET NEAR THE ROAD."), Mark("0002", "R", "F")});
    QString stoppedAt;
    pvtest::ModalAnswerer answerer([&](QWidget* modal) {
      auto* checker = qobject_cast<frmSpellIt*>(modal);
      if (!checker) return;
      checker->findChild<QPushButton*>("cmdStart")->click();
      stoppedAt = checker->findChild<QLabel*>("lblFind")->text();
      checker->findChild<QLineEdit*>("txtSpell")->setText("CONCRETE");
      checker->findChild<QPushButton*>("cmdChange")->click();
    });
    Trigger("mnuSpellCheckAll");
    QCOMPARE(stoppedAt, QString("CONCRET"));
    QCOMPARE(Messages(), std::vector<std::string>{"The spelling of all mark descriptions has been checked."});
    QCOMPARE(At(2).NewText.trimmed(), std::string("SET IN CONCRETE NEAR THE ROAD."));
    QCOMPARE(At(2).SpellChecked.str(), std::string("Y"));
    QCOMPARE(At(3).SpellChecked.str(), std::string("Y"));
  }

  void headerOnlyProject() {
    Open({});
    const std::string before = Bytes();
    pvtest::WhenModal([](QWidget*) { ListingsForm()->cmdOkay->click(); });
    Trigger("mnuChgLoad");
    QCOMPARE(Messages(), std::vector<std::string>{"0 descriptions to be loaded."});
    h.prompts->messageAnswers = {MsgResult::Yes};
    Trigger("mnuFormatAll");
    QCOMPARE(Messages().back(), std::string("Formatting complete!"));
    Trigger("mnuSpellCheckAll");
    QCOMPARE(Messages(), std::vector<std::string>{});
    QVERIFY(Bytes() == before);
  }

  // Deleted slots (blank SSNs) count as SSN 0: a negative offset is refused.
  // A slot is in no mark list, so Change Load Status leaves its flag (blank,
  // counted as loaded) as it was.
  void blankSsns() {
    DescRecord slot = Mark("", "R", "F");
    Open({Mark("0006", "R", "F"), slot, Mark("0009", "R", "F")});
    const std::string before = Bytes();
    h.prompts->messageAnswers = {MsgResult::Yes};
    h.prompts->textAnswers = {"-5"};
    Trigger("mnuRenSer");
    QCOMPARE(Messages().back(), std::string("Number is too low!"));
    QVERIFY(Bytes() == before);
    pvtest::WhenModal([](QWidget*) {
      QListWidget* list = ListingsForm()->lstChoices;
      list->clearSelection();
      for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith("0006")) list->item(i)->setSelected(true);
      ListingsForm()->cmdOkay->click();
    });
    Trigger("mnuChgLoad");
    QCOMPARE(Messages(), std::vector<std::string>{"2 descriptions to be loaded."});
    QCOMPARE(At(2).LoadFlag.str(), std::string("Y"));
    QCOMPARE(At(3).LoadFlag.str(), std::string(" "));
    QCOMPARE(At(4).LoadFlag.str(), std::string("N"));
  }

  // Without an open project (the menus are disabled, the handlers still
  // refuse): a clear message or nothing, no file made.
  void noProjectOpen() {
    h.Load();
    h.prompts->messageAnswers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes};
    h.w->mnuFormatAll_Click();
    h.w->mnuDelAllHistTxt_Click();
    h.w->mnuSpellCheckAll_Click();
    h.prompts->textAnswers = {"CURB"};
    h.w->mnuSearchAllText_Click();
    const std::vector<std::string> m = Messages();
    QCOMPARE(m.size(), std::size_t{5});
    QCOMPARE(m[1], std::string("File not found"));
    QCOMPARE(m[3], std::string("File not found"));
    QVERIFY(!m[4].empty());
    QVERIFY(fs::is_empty(h.dir));
  }

  void damagedProjectIsLeftAlone() {
    Open({Mark("0001", "R", "F")});
    // The file is cut short behind the window's back.
    const std::string damaged = Bytes().substr(0, 2 * kDescRecordLength - 10);
    pvtest::WriteBytes(h.dir / "job.des", damaged);
    h.prompts->messageAnswers = {MsgResult::Yes};
    Trigger("mnuDelAllHistTxt");
    QCOMPARE(Messages().back(), std::string("The .des file appears corrupted."));
    pvtest::WhenModal([](QWidget*) {
      dlgRepData* d = RepDataDialog();
      d->cboDataTypes->setEditText("Position Order");
      d->cboDataTypes_LostFocus();
      d->cboChangeTo->setEditText("B");
      d->OKButton->click();
    });
    Trigger("mnuRepData");
    QCOMPARE(Messages().back(), std::string("Error replacing data!\r\nThe .des file appears corrupted."));
    QVERIFY(Bytes() == damaged);
  }
};

PV_QTEST_MAIN(ProjectEditTest)
#include "projectedit_qtest.moc"
