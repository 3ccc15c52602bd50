// What a command writes lands on the project as it is at the write: the
// other program deletes and compresses, renumbers, appends or changes marks
// while a command's picker, list, question, file dialog, input box, spelling
// window or web request is up, and the command then writes by SSN and
// designation into the file as it is, never by the record numbers it had
// before. Driven from Parvane's main window, files compared on disk.
#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "support/qtestmain.h"
#include "../projectedit/walkfixture.h"
#include "../support/answerprompts.h"
#include "../support/otherprogram.h"
#include "../support/whenmodal.h"
#include "datasheet/ui/dlgIntOpt.h"
#include "datasheet/webrequest.h"
#include "desctext/spellcheck.h"
#include "desctext/ui/frmSpellIt.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmListView.h"
#include "platform/settings.h"
#include "projectforms/ui/smalldialogs.h"
#include "projectrows.h"
#include "servers/httpstub.h"
#include "store/descrecord.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

namespace {

using pvtest::AcceptEverything;
using pvtest::NamedMark;

// The test project, in file order.
std::string TestProject() {
  // The designations are out of alphabetical order on purpose of no command here; what counts is
  // their place. With DELTA deleted and the file compressed, CHARLIE moves from third to second
  // place and BRAVO into CHARLIE's old one, so a record number kept from before hits the wrong
  // mark.
  return walkfixture::Project({NamedMark("0011", "ALPHA", "AA0011"), NamedMark("0012", "DELTA", "AA0012"),
                               NamedMark("0013", "CHARLIE", "AA0013"), NamedMark("0014", "BRAVO", "AA0014")});
}

// A short datasheet of one mark.
std::string WebSheet(const std::string& pid, const std::string& designation) {
  // Columns count from 1. For line(9, ...) the blank and the six characters of AB1234 are padded
  // to 8, so the text starts in column 9. For line(8, ...) they fill the 7 places exactly; a
  // longer PID would be cut by the resize.
  auto line = [&](int column, const std::string& text) {
    std::string l = " " + pid;
    l.resize(static_cast<std::size_t>(column - 1), ' ');
    return l + text + "\n";
  };
  return "1\n" + line(9, std::string(70, '*')) + line(10, "DESIGNATION -  " + designation) +
         line(10, "PID         -  " + pid) + line(8, "'THE MARK IS SET IN ROCK.");
}

// The elevation service's reply as one table row. The second cell, 12.345, is the height the
// Elevations row later expects in CHARLIE's record.
const char* const kHeightRow =
    "<TR><TD>UID0000001</TD><TD>12.345</TD><TD>A</TD><TD>NAVD</TD><TD>88</TD><TD></TD>"
    "<TD></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD>1</TD><TD>2</TD></TR>\r\n";

}  // namespace

// A row sets up its hook first and then calls Trigger, which does not come back until the command
// is over. The hook fires while the command waits, makes the other program's write through Other,
// and answers the window or question. The checks after Trigger then look at the marks on disk and
// at what was said.
class AtTheWriteTest : public QObject, pvtest::ProjectRows {
  Q_OBJECT

  std::unique_ptr<pvtest::HttpStub> stub;

  // The function given to Other returns an error text, empty when the write went well, so a failed
  // outside write can be told from a fault of the command.
  void DropMark(int ssn) {
    Other([ssn] { return pvtest::DeleteAndCompress({ssn}); });
  }
  // SSN 15 is the first free number after BRAVO, and the same number the file to be merged uses
  // for FOXTROT. The Y matters to the Load Status row, where an unpicked mark that was shown ends
  // with N.
  void AppendEcho() {
    Other([] { return pvtest::AppendMark(15, "ECHO", [](DescRecord& r) { r.LoadFlag = "Y"; }); });
  }

  void OpenTestProject() { Open(TestProject()); }
  // Picks the lines of the listing window whose SSN is one of `ssns`, then Okay.
  static void PickAndOkay(const std::set<QString>& ssns) {
    // The selection is cleared first, so that the result depends on ssns alone. The first four
    // characters of a line are its SSN, so the set needs the padded form: 0013, not 13.
    QListWidget* list = ListingsForm()->lstChoices;
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
      if (ssns.count(list->item(i)->text().left(4))) list->item(i)->setSelected(true);
    ListingsForm()->cmdOkay->click();
  }
  // The server is kept in a member because it has to answer after this function has returned,
  // while the command runs. Its address is known only once it has started, so the host setting is
  // saved last.
  void StartStub(const std::string& route, std::vector<pvtest::StubReply> replies) {
    stub = std::make_unique<pvtest::HttpStub>();
    stub->route(route, std::move(replies));
    QVERIFY2(stub->start(120), stub->error().c_str());
    SaveSetting("Parvane", "Settings", "AgencyHost", stub->base() + "/");
  }

  void RunRows(const std::vector<Row>& rows) {
    // The web commands' wait is replaced by one that returns at once, so that no row spends time
    // pausing between requests. The stub is dropped with the row, before another row starts its
    // own.
    RunRowsIn("atwrite", rows, [] { CurrentWebHooks().wait = [](int) {}; }, [this] { stub.reset(); });
  }

 private slots:
  void cleanup() {
    // The factory is program-wide and the spelling rows replace it. Putting Hunspell's back here
    // covers a test function that ended early as well.
    SpellEngineFactory() = MakeHunspellEngine;
    TellFailures();
  }

  // One row per command: the other program's write while the command waits
  // for the user (or for the agency's reply), then the files on disk.
  void theOtherProgramWritesWhileTheCommandWaits() {
    const std::vector<Row> rows = {
        {"Delete Descriptions, nothing between",
         [this] {
           // The plain case, for comparison with the next two rows. The picker's answer has to be
           // arranged before Trigger, which is held up for as long as the picker is open.
           OpenTestProject();
           pvtest::WhenModal([](QWidget*) { PickAndOkay({"0013"}); });
           Trigger("mnuDelete");
           ExpectMarks("Delete, nothing between", {"0011 ALPHA", "0012 DELTA", "0014 BRAVO"});
           Expect(Said("1 Descriptions deleted!"), "Delete, nothing between: count");
         }},
        {"Delete Descriptions, DELTA dropped while the picker is up",
         [this] {
           OpenTestProject();
           // The list was filled before DELTA went, so its lines describe the old file. Deleting
           // the third record by number would now remove BRAVO and leave CHARLIE; finding the mark
           // again by SSN and designation leaves ALPHA and BRAVO.
           pvtest::WhenModal([this](QWidget*) {
             DropMark(12);
             PickAndOkay({"0013"});
           });
           Trigger("mnuDelete");
           ExpectMarks("Delete, DELTA dropped", {"0011 ALPHA", "0014 BRAVO"});
           Expect(Said("1 Descriptions deleted!"), "Delete, DELTA dropped: count");
         }},
        {"Delete Descriptions, CHARLIE renamed while the picker is up",
         [this] {
           OpenTestProject();
           // SSN 0013 is still there but now belongs to FOXTROT. The SSN alone is therefore not
           // enough to delete by: the mark must stay, the user must be told both names, and the
           // count must be 0.
           pvtest::WhenModal([this](QWidget*) {
             Other([] { return pvtest::RewriteMark(13, [](DescRecord& r) { r.Designation = "FOXTROT"; }); });
             PickAndOkay({"0013"});
           });
           Trigger("mnuDelete");
           ExpectMarks("Delete, CHARLIE renamed", {"0011 ALPHA", "0012 DELTA", "0013 FOXTROT", "0014 BRAVO"});
           Expect(Said("SSN 0013 (CHARLIE) was changed in the project file after this window read it: it now "
                       "holds FOXTROT."),
                  "Delete, CHARLIE renamed: not named");
           Expect(Said("0 Descriptions deleted!"), "Delete, CHARLIE renamed: count");
         }},
        {"Renumber Individually, DELTA dropped while the list is up",
         [this] {
           OpenTestProject();
           // The answer is looked up by the prompt's text, which names the mark. A prompt for
           // another mark, such as BRAVO from CHARLIE's old place, would not get this 20.
           prompts->inputs["Enter new SSN for CHARLIE"] = "20";
           pvtest::WhenModal([this](QWidget* m) {
             auto* lv = qobject_cast<frmListView*>(m);
             if (!lv) return;
             DropMark(12);
             // The line is found by its designation in column 1, not by its place in the list. The
             // click handler is called directly, and Okay follows only after the mark has been
             // chosen.
             for (int r = 0; r < lv->ListView1->topLevelItemCount(); ++r)
               if (lv->ListView1->topLevelItem(r)->text(1) == "CHARLIE")
                 lv->ListView1_ItemClick(lv->ListView1->topLevelItem(r));
             lv->cmdOkay->click();
           });
           Trigger("mnuRenInd");
           ExpectMarks("Renumber, DELTA dropped", {"0011 ALPHA", "0020 CHARLIE", "0014 BRAVO"});
           Expect(Said("1 marks renumbered."), "Renumber, DELTA dropped: count");
         }},
        {"Positions from a .gpx file, DELTA dropped while the file dialog is up",
         [this] {
           OpenTestProject();
           // AA0013 ties the waypoint to CHARLIE. BRAVO stands in CHARLIE's old place once DELTA
           // is gone, so the checks below want a latitude in 0013 and still none in 0014.
           const fs::path gpx = Write("points.gpx",
                                      "<gpx>\r\n<wpt lat=\"38.5000000\" lon=\"-77.2500000\">\r\n"
                                      "<name>AA0013</name>\r\n<cmt>CHARLIE</cmt>\r\n</wpt>\r\n</gpx>\r\n");
           prompts->whileFileDialog = [this] { DropMark(12); };
           prompts->textAnswers.push_back(gpx.string());
           Trigger("mnuGetgpx");
           ExpectMarks("GPX, DELTA dropped", {"0011 ALPHA", "0013 CHARLIE", "0014 BRAVO"});
           Expect(!MarkOf("0013").Latitude.isBlank(), "GPX, DELTA dropped: CHARLIE has no position");
           Expect(MarkOf("0014").Latitude.isBlank(), "GPX, DELTA dropped: BRAVO has CHARLIE's position");
           Expect(Said("1 Points updated."), "GPX, DELTA dropped: count");
         }},
        {"Import by List of PIDs, ALPHA dropped while the starting SSN is asked",
         [this] {
           StartStub("/cgi-bin/ds_pids.prl", {{.body = WebSheet("AB1234", "K 45")}});
           // StartStub has just saved the address with a closing slash. This row uses it without
           // one, so the second save has to come after that call.
           SaveSetting("Parvane", "Settings", "AgencyHost", stub->base());
           OpenTestProject();
           // Dropping ALPHA moves DELTA from second to first place. The new sheet is to replace
           // SSN 0012 wherever it now stands; the second record, its old place, has become CHARLIE
           // and must survive.
           prompts->whileInput = [this](const std::string& prompt) {
             if (prompt.find("Enter Starting SSN") != std::string::npos) DropMark(11);
           };
           prompts->inputs["Enter Starting SSN"] = "12";
           prompts->answers["would replace 1 marks"] = MsgResult::Yes;
           // This command puts up more than one window, so the answerer stays in force for the
           // whole row and tells them apart by type. The PID is typed in small letters although
           // the sheet has AB1234.
           pvtest::ModalAnswerer answer([](QWidget* modal) {
             if (auto* d = qobject_cast<dlgIntOpt*>(modal)) d->cmdOkay->click();
             if (auto* e = qobject_cast<frmEdit*>(modal)) {
               e->txtEdit->setPlainText("ab1234");
               e->cmdOkay->click();
             }
           });
           Trigger("mnuImpIntPIDs");
           ExpectMarks("Import by PIDs, ALPHA dropped", {"0012 K 45", "0013 CHARLIE", "0014 BRAVO"});
           Expect(Said("from SSN 0012"), "Import by PIDs: the replace question");
           Expect(Said("Done!"), "Import by PIDs: not done");
         }},
        {"Merge .des Files, ECHO appended at 0015 while the question is up",
         [this] {
           OpenTestProject();
           const fs::path other = Write("other.des", walkfixture::Project({NamedMark("0015", "FOXTROT", "AA0015"),
                                                                            NamedMark("0016", "GOLF", "AA0016")}));
           // When the question appears, neither 0015 nor 0016 is in the project, so a list of
           // duplicates made by then would be empty. ECHO then takes 0015. The merge must notice
           // this at the write: ECHO stays, FOXTROT is left out and only GOLF is added.
           prompts->whileAsked = [this](const std::string& text) {
             if (text.find("If an ssn is duplicated") != std::string::npos) AppendEcho();
           };
           prompts->answers["If an ssn is duplicated"] = MsgResult::Yes;
           prompts->textAnswers.push_back(other.string());
           Trigger("mnuToolsMergedes");
           ExpectMarks("Merge, ECHO appended",
                       {"0011 ALPHA", "0012 DELTA", "0013 CHARLIE", "0014 BRAVO", "0015 ECHO", "0016 GOLF"});
           Expect(Said("Files merged!"), "Merge: not merged");
         }},
        {"Change Load Status, ECHO appended with Y while the picker is up",
         [this] {
           OpenTestProject();
           // Okay gives Y to the picked mark and N to the shown ones left unpicked. ECHO came
           // after the list was filled, so the user decided nothing about it and its Y must stay.
           // The count of 2 is CHARLIE and ECHO.
           pvtest::WhenModal([this](QWidget*) {
             AppendEcho();
             PickAndOkay({"0013"});
           });
           Trigger("mnuChgLoad");
           Expect(MarkOf("0015").LoadFlag.str() == "Y", "Load status: ECHO, never shown, set to N");
           Expect(MarkOf("0013").LoadFlag.str() == "Y", "Load status: CHARLIE not Y");
           Expect(MarkOf("0011").LoadFlag.str() == "N", "Load status: ALPHA not N");
           Expect(Said("2 descriptions to be loaded."), "Load status: count");
         }},
        {"Elevations for all PIDs, CHARLIE renamed during an earlier mark's request",
         [this] {
           StartStub("/CORS-Proxy/get_cities/elev", {{.body = kHeightRow}});
           OpenTestProject();
           bool renamed = false;
           // No window waits for an answer here, so the progress bar's step to 2 serves as the
           // moment for the outside write, ahead of CHARLIE's turn as third mark. The flag keeps
           // the rename to one time.
           QMetaObject::Connection c =
               QObject::connect(ProcessingDialog()->Prgb, &QProgressBar::valueChanged, [&, this](int value) {
                 if (value != 2 || renamed) return;
                 renamed = true;
                 Other([] { return pvtest::RewriteMark(13, [](DescRecord& r) { r.Designation = "CHARLIE II"; }); });
               });
           Trigger("mnuGetElevQZV");
           // The slot holds references to this row's locals while the progress bar belongs to a
           // dialog reached from elsewhere, so the connection must be cut before the row ends.
           QObject::disconnect(c);
           Expect(renamed, "Elevations: the rename was not made");
           // Unlike the Delete row, a rename does not stop this command: the new name must be kept
           // and the height still written to 0013, so all four marks count as updated.
           ExpectMarks("Elevations, CHARLIE renamed", {"0011 ALPHA", "0012 DELTA", "0013 CHARLIE II", "0014 BRAVO"});
           Expect(MarkOf("0013").OrthoHeight.trimmed() == "12.345", "Elevations: CHARLIE's height not written");
           Expect(Said("4 Marks updated!"), "Elevations: count");
         }},
        {"Spell Check All, the other program adds PIDs and UIDs to 13 and 14 while ALPHA's window is up",
         [this] {
           // Stands in for the dictionary, so that the row does not depend on how the marks' words
           // are spelled.
           SpellEngineFactory() = [](std::string&) -> std::unique_ptr<SpellEngine> {
             return std::make_unique<AcceptEverything>();
           };
           OpenTestProject();
           int windows = 0;
           pvtest::ModalAnswerer answerer([&, this](QWidget* modal) {
             auto* checker = qobject_cast<frmSpellIt*>(modal);
             if (!checker) return;
             // The count goes up for each spelling window, but the outside write is made in the
             // first one only. 13 and 14 are thus changed before their own windows come up, and
             // the total of 4 shows that each mark had its turn.
             if (windows++ == 0)
               Other([] {
                 // For 13 this gives PID AB0013 and UID UID0000013. The first failed rewrite ends
                 // the loop and hands its error to Other.
                 for (int ssn : {13, 14})
                   if (std::string e = pvtest::RewriteMark(ssn,
                                                           [ssn](DescRecord& r) {
                                                             r.PID = "AB00" + std::to_string(ssn);
                                                             r.UID = "UID00000" + std::to_string(ssn);
                                                           });
                       !e.empty())
                     return e;
                 return std::string();
               });
             checker->findChild<QPushButton*>("cmdStart")->click();
           });
           Trigger("mnuSpellCheckAll");
           Expect(windows == 4, "Spell check: not four windows");
           // Setting SpellChecked writes to the same records. A copy of 0013 read before ALPHA's
           // window opened would bring back the old PID, so both the Y and the new PID must be
           // found.
           Expect(MarkOf("0013").PID.str() == "AB0013" && MarkOf("0014").PID.str() == "AB0014",
                  "Spell check: the PIDs written meanwhile are gone");
           Expect(MarkOf("0013").UID.trimmed() == "UID0000013", "Spell check: the UID written meanwhile is gone");
           for (const char* ssn : {"0011", "0012", "0013", "0014"})
             Expect(MarkOf(ssn).SpellChecked.str() == "Y", QByteArray("Spell check: not checked ") + ssn);
           Expect(Said("The spelling of all mark descriptions has been checked."), "Spell check: not said");
         }},
    };
    RunRows(rows);
  }

  // The project gone or cut short while a command waits: the command stops
  // with a message naming the file and writes nothing.
  void theProjectGoneOrCutShortWhileTheCommandWaits() {
    auto cutShort = [this] {
      // The file stays where it is but loses the last 100 bytes, whereas gone takes it away
      // altogether. The command must notice either one before it writes.
      std::string bytes = Bytes();
      bytes.resize(bytes.size() - 100);
      pvtest::WriteBytes(Des(), bytes);
    };
    auto gone = [this] { fs::remove(Des()); };
    // A row decides when the damage happens, and the loop below decides what is done around it:
    // run receives the damage wrapped together with the note of the file's bytes.
    struct BadRow {
      const char* name;
      std::function<void()> damage;
      std::function<void(const std::function<void()>&)> run;
    };
    const std::vector<BadRow> rows = {
        {"Delete, the project deleted while the picker is up", gone,
         [this](const std::function<void()>& damage) {
           // The function is captured by value, so the handler has its own copy to call when the
           // picker opens.
           pvtest::WhenModal([damage](QWidget*) {
             damage();
             PickAndOkay({"0013"});
           });
           Trigger("mnuDelete");
         }},
        {"Delete, the project cut short while the picker is up", cutShort,
         [this](const std::function<void()>& damage) {
           pvtest::WhenModal([damage](QWidget*) {
             damage();
             PickAndOkay({"0013"});
           });
           Trigger("mnuDelete");
         }},
        {"Change Load Status, the project deleted while the picker is up", gone,
         [this](const std::function<void()>& damage) {
           pvtest::WhenModal([damage](QWidget*) {
             damage();
             PickAndOkay({"0013"});
           });
           Trigger("mnuChgLoad");
         }},
        {"Spell Check All, the project cut short while ALPHA's window is up", cutShort,
         [this](const std::function<void()>& damage) {
           SpellEngineFactory() = [](std::string&) -> std::unique_ptr<SpellEngine> {
             return std::make_unique<AcceptEverything>();
           };
           int windows = 0;
           pvtest::ModalAnswerer answerer([&](QWidget* modal) {
             auto* checker = qobject_cast<frmSpellIt*>(modal);
             if (!checker) return;
             // Only the first window does the damage, but Start is clicked in whichever spelling
             // window appears, so a command that wrongly went on would not hang here and would be
             // caught by the checks.
             if (windows++ == 0) damage();
             checker->findChild<QPushButton*>("cmdStart")->click();
           });
           Trigger("mnuSpellCheckAll");
         }},
        {"Elevations, the project deleted during the first request", gone,
         [this](const std::function<void()>& damage) {
           StartStub("/CORS-Proxy/get_cities/elev", {{.body = kHeightRow}});
           bool done = false;
           QMetaObject::Connection c =
               QObject::connect(ProcessingDialog()->Prgb, &QProgressBar::valueChanged, [&](int value) {
                 // The same moment as in the Elevations row above. The project is removed once,
                 // while replies are still to be written.
                 if (value != 2 || done) return;
                 done = true;
                 damage();
               });
           Trigger("mnuGetElevQZV");
           QObject::disconnect(c);
         }},
    };
    for (const BadRow& row : rows) {
      // The rows are run by hand instead of through RunRows because they share one set of checks,
      // which need the bytes noted at the moment of the damage.
      StartRow("atwritebad");
      CurrentWebHooks().wait = [](int) {};
      OpenTestProject();
      std::string after;
      bool damaged = false;
      // The bytes are noted right after the damage, not before it, so the later comparison shows
      // only what the command itself wrote. A project file made anew after the deletion would
      // count as such a write.
      row.run([&] {
        row.damage();
        damaged = true;
        after = Bytes();
      });
      const std::string now = Bytes();
      // Guards the other checks: had the awaited window or progress step never come, nothing would
      // have been damaged and the comparison would mean nothing.
      Expect(damaged, QByteArray(row.name) + ": the damage was not done");
      Expect(Said(Des()), QByteArray(row.name) + ": no message names the file");
      Expect(now == after, QByteArray(row.name) + ": written after the damage");
      // Rows without web requests never made a stub, and resetting the empty pointer does nothing.
      stub.reset();
      h.Stop();
    }
  }
};

PV_QTEST_MAIN(AtTheWriteTest)
#include "atthewrite_qtest.moc"
