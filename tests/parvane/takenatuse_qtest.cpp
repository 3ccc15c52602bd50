// What a command derives from the project (the SSN range, the record
// numbers of an import's staged marks, the records of the renumbering
// list's rows) is taken from the file as it is when the command writes:
// after a renumbering in this program, or while the other program deletes
// and compresses or appends marks during a notice, and with the project
// emptied, cut short, replaced or renamed while the command waits (a
// message naming the file, nothing written). Driven from Parvane's main
// window through the prompts, files compared on disk.
#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "support/qtestmain.h"
#include "../projectedit/walkfixture.h"
#include "../support/answerprompts.h"
#include "../support/otherprogram.h"
#include "../support/whenmodal.h"
#include "datasheet/ui/dlgIntOpt.h"
#include "datasheet/webrequest.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmListView.h"
#include "platform/settings.h"
#include "projectrows.h"
#include "servers/httpstub.h"
#include "store/descrecord.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

namespace {

using pvtest::NamedMark;

// The test project, in file order.
std::string TestProject() {
  // SSNs 0011 to 0014 leave the numbers below 0011 and above 0014 free. That gives room for a
  // shift by -10 and for imports that start at 0020.
  return walkfixture::Project({NamedMark("0011", "ALPHA", "AA0011"), NamedMark("0012", "DELTA", "AA0012"),
                               NamedMark("0013", "CHARLIE", "AA0013"), NamedMark("0014", "BRAVO", "AA0014")});
}

// A short datasheet of one mark.
std::string WebSheet(const std::string& pid, const std::string& designation,
                     const std::string& text = "'THE MARK IS SET IN ROCK.") {
  // Pads " " plus the PID with spaces to one short of `column`, so `t` starts in that column,
  // counted from 1. " AB1234" is 7 characters: for column 10 it grows to 9, and for column 8 the
  // text follows with no gap. A PID longer than 6 characters would be cut by the column 8 resize.
  auto line = [&](int column, const std::string& t) {
    std::string l = " " + pid;
    l.resize(static_cast<std::size_t>(column - 1), ' ');
    return l + t + "\n";
  };
  return "1\n" + line(9, std::string(70, '*')) + line(10, "DESIGNATION -  " + designation) +
         line(10, "PID         -  " + pid) + line(8, text);
}

// AB1234 (K 45), EF0001 (its text holds "@": skipped with a notice), CD5678 (TOWER).
std::string ThreeSheets() {
  // The sheet that is skipped stands between the two that are kept, so the rows show whether it
  // uses up a number: from SSN 12, TOWER has to land on 0013, not 0014.
  return WebSheet("AB1234", "K 45") + WebSheet("EF0001", "MAIL BOX", "'WRITE TO FIELD.PARTY@EXAMPLE.ORG.") +
         WebSheet("CD5678", "TOWER");
}

// The same point as in the Garmin text: 38.5 is N38 30 00.0 and -77.25 is W077 15 00.0, so both
// imports add one mark, ZULU.
const char* const kZuluGpx =
    "<gpx>\r\n<wpt lat=\"38.5000000\" lon=\"-77.2500000\">\r\n<name>ZULU</name>\r\n<cmt>ZULU</cmt>\r\n"
    "</wpt>\r\n</gpx>\r\n";
// The columns are separated by tabs. The escape \xB0 is the degree sign as a single byte; it ends
// before "mm" because m is not a hex digit.
const char* const kZuluGarmin =
    "Grid\tLat/Lon hddd\xB0mm'ss.s\"\r\nDatum\tNAD83\r\n"
    "Header\tName\tDescription\tType\tPosition\r\n"
    "Waypoint\tZULU\tZULU\tUser Waypoint\tN38 30 00.0 W077 15 00.0\r\n";

// The rows look for this text to know that the import has reached its notice, which comes after
// the SSN was entered and before the question about replacing marks.
const char* const kSkipped = "PID EF0001 was not imported";

}  // namespace

// QObject has to be the first base for moc. ProjectRows is a private base, yet the lambdas in the
// test slots can use its members through a TakenAtUseTest& because they are written inside this
// class.
class TakenAtUseTest : public QObject, pvtest::ProjectRows {
  Q_OBJECT

  std::unique_ptr<pvtest::HttpStub> stub;


  void OpenTestProject() { Open(TestProject()); }
  void StartStub(std::string body) {
    // The stub is held by the class, not by this function, because it must go on answering while
    // the import runs. It is released at the end of each row.
    stub = std::make_unique<pvtest::HttpStub>();
    stub->route("/cgi-bin/ds_pids.prl", {{.body = std::move(body)}});
    // QVERIFY2 returns from this function on failure, so AgencyHost is only pointed at a stub that
    // has started.
    QVERIFY2(stub->start(120), stub->error().c_str());
    SaveSetting("Parvane", "Settings", "AgencyHost", stub->base());
  }

  // Edit > Renumber > Series, adding `offset`.
  void RenumberSeries(const std::string& offset) {
    // Answers are looked up by a piece of the prompt's text and have to be in place before
    // Trigger, since the command asks its questions while Trigger runs.
    prompts->answers["This will renumber all descriptions"] = MsgResult::Yes;
    prompts->inputs["Enter number to add to all SSNs"] = offset;
    Trigger("mnuRenSer");
  }
  void ImportGpx(const std::string& text) {
    // Writes the points file first, then queues its path as the reply to the file dialog that the
    // command opens.
    prompts->textAnswers.push_back(Write("points.gpx", text).string());
    Trigger("mnuGetgpx");
  }
  void ImportGarmin(const std::string& text) {
    prompts->textAnswers.push_back(Write("points.txt", text).string());
    Trigger("mnuGetPosGarmin");
  }
  // File > Import > From Internet > By List of PIDs: the three PIDs, from
  // SSN `start`.
  void ImportByPids(const std::string& start) {
    prompts->inputs["Enter Starting SSN"] = start;
    // Lives until the function returns, so it covers each dialog that Trigger brings up. The
    // options dialog is accepted as it stands, the edit window gets the three PIDs, and other
    // windows are left alone. The PIDs are typed in lower case, while the sheets carry them in
    // upper case.
    pvtest::ModalAnswerer answer([](QWidget* modal) {
      if (auto* d = qobject_cast<dlgIntOpt*>(modal)) d->cmdOkay->click();
      if (auto* e = qobject_cast<frmEdit*>(modal)) {
        e->txtEdit->setPlainText("ab1234\nef0001\ncd5678");
        e->cmdOkay->click();
      }
    });
    Trigger("mnuImpIntPIDs");
  }
  // Edit > Renumber > Individually: CHARLIE given SSN 20 in the list, then
  // `whileUp` (the list still up), then Okay. With `typed`, the list's NEW
  // SSN cell of CHARLIE once Okay was pressed. A list still up after Okay
  // is closed with Cancel.
  void RenumberCharlie(const std::function<void()>& whileUp, QString* typed = nullptr) {
    prompts->inputs["Enter new SSN for CHARLIE"] = "20";
    // `typed` is captured as a pointer, so the caller's QString must outlive the command. Both
    // callers wait for Trigger to return, which keeps it alive.
    pvtest::WhenModal([whileUp, typed](QWidget* m) {
      auto* lv = qobject_cast<frmListView*>(m);
      if (!lv) return;
      QTreeWidgetItem* charlie = nullptr;
      for (int r = 0; r < lv->ListView1->topLevelItemCount(); ++r)
        if (lv->ListView1->topLevelItem(r)->text(1) == "CHARLIE") charlie = lv->ListView1->topLevelItem(r);
      // The click handler is called directly and brings up the prompt for the new SSN, answered
      // with 20. This comes before `whileUp`, so the number is already in the list when the
      // project changes underneath it.
      if (charlie) lv->ListView1_ItemClick(charlie);
      whileUp();
      lv->cmdOkay->click();
      // A list that is still visible means Okay was refused. The cell is read before Cancel, and
      // `typed` stays empty if the list closed, so a caller that finds "0020" also knows that the
      // list stayed up with its entry kept.
      if (lv->isVisible()) {
        if (typed && charlie) *typed = charlie->text(3);
        lv->findChild<QPushButton*>("cmdCancel")->click();
      }
    });
    Trigger("mnuRenInd");
  }

  void RunRows(const std::vector<Row>& rows) {
    RunRowsIn(
        "takenatuse", rows,
        [this] {
          // Replaces the web code's wait with one that returns at once, so the rows do not spend
          // time on pauses.
          CurrentWebHooks().wait = [](int) {};
          OpenTestProject();
        },
        [this] { stub.reset(); });
  }

 private slots:
  // QtTest calls this slot after each test function, so the failures of all its rows are told
  // together.
  void cleanup() {
    TellFailures();
  }

  // One row per command and what came before it: the SSN range and the
  // record numbers are the file's when the command writes.
  void whatIsDerivedFromTheProjectIsTakenAtItsUse() {
    const std::vector<Row> rows = {
        {"Get Positions From a .gpx File, nothing before",
         [this] {
           ImportGpx(kZuluGpx);
           // ZULU gets the number after BRAVO's 0014.
           ExpectMarks("GPX", {"0011 ALPHA", "0012 DELTA", "0013 CHARLIE", "0014 BRAVO", "0015 ZULU"});
           Expect(Said("1 Points added.\r\n0 Points updated."), "GPX: counts");
         }},
        {"Import by PIDs from 12, nothing between",
         [this] {
           StartStub(ThreeSheets());
           // The count is part of the text that is matched, so Yes is only given to a question
           // about exactly two marks.
           prompts->answers["would replace 2 marks"] = MsgResult::Yes;
           ImportByPids("12");
           ExpectMarks("PIDs from 12", {"0011 ALPHA", "0012 K 45", "0013 TOWER", "0014 BRAVO"});
           // EF0001 is skipped and takes no SSN: BRAVO at 0014 is not replaced, nor asked about.
           ExpectSaid("PIDs from 12", "would replace 2 marks of the project, from SSN 0012 on: 0012 DELTA, 0013 CHARLIE.");
           Expect(Said("Done!"), "PIDs from 12: not done");
         }},
        {"Import by PIDs from 12, ALPHA deleted and compressed while the notice is up",
         [this] {
           StartStub(ThreeSheets());
           prompts->answers["would replace 2 marks"] = MsgResult::Yes;
           // Acts only at the skip notice, not at the later question about replacing. Dropping
           // ALPHA moves DELTA and CHARLIE up one record, so record numbers taken before the
           // notice would put K 45 over CHARLIE and TOWER over BRAVO.
           prompts->whileAsked = [this](const std::string& text) {
             if (text.find(kSkipped) != std::string::npos) Other([] { return pvtest::DeleteAndCompress({11}); });
           };
           ImportByPids("12");
           ExpectMarks("PIDs from 12, ALPHA dropped", {"0012 K 45", "0013 TOWER", "0014 BRAVO"});
           Expect(Said("Done!"), "PIDs from 12, ALPHA dropped: not done");
         }},
        {"Import by PIDs from 20, nothing between",
         [this] {
           StartStub(ThreeSheets());
           ImportByPids("20");
           ExpectMarks("PIDs from 20", {"0011 ALPHA", "0012 DELTA", "0013 CHARLIE", "0014 BRAVO", "0020 K 45",
                                        "0021 TOWER"});
           // 0020 and 0021 are both free, so the import has nothing to ask.
           Expect(!Said("would replace"), "PIDs from 20: asked to replace");
         }},
        {"Import by PIDs from 20, ECHO appended at 0021 while the notice is up, replaced",
         [this] {
           StartStub(ThreeSheets());
           prompts->whileAsked = [this](const std::string& text) {
             if (text.find(kSkipped) != std::string::npos) Other([] { return pvtest::AppendMark(21, "ECHO"); });
           };
           prompts->answers["would replace 1 marks of the project, from SSN 0020"] = MsgResult::Yes;
           ImportByPids("20");
           // Marks are listed in file order. TOWER takes over ECHO's record at 0021, while K 45
           // finds no mark at 0020 and is appended, which puts it last despite its lower SSN.
           ExpectMarks("PIDs from 20, ECHO appended, Yes",
                       {"0011 ALPHA", "0012 DELTA", "0013 CHARLIE", "0014 BRAVO", "0021 TOWER", "0020 K 45"});
           Expect(Said("Done!"), "PIDs from 20, ECHO appended, Yes: not done");
           ExpectSaid("PIDs from 20, ECHO appended, Yes", "from SSN 0020 on: 0021 ECHO.");
         }},
        {"Import by PIDs from 20, ECHO appended at 0021 while the notice is up, kept",
         [this] {
           StartStub(ThreeSheets());
           prompts->whileAsked = [this](const std::string& text) {
             if (text.find(kSkipped) != std::string::npos) Other([] { return pvtest::AppendMark(21, "ECHO"); });
           };
           prompts->answers["would replace 1 marks of the project, from SSN 0020"] = MsgResult::No;
           ImportByPids("20");
           // No cancels the import as a whole: K 45 is not written either, although 0020 was free.
           ExpectMarks("PIDs from 20, ECHO appended, No",
                       {"0011 ALPHA", "0012 DELTA", "0013 CHARLIE", "0014 BRAVO", "0021 ECHO"});
           Expect(!Said("Done!"), "PIDs from 20, ECHO appended, No: done");
         }},
        {"Renumber Series by -10, then Get Positions From a .gpx File",
         [this] {
           RenumberSeries("-10");
           ExpectMarks("Renumber -10", {"0001 ALPHA", "0002 DELTA", "0003 CHARLIE", "0004 BRAVO"});
           ImportGpx(kZuluGpx);
           // The renumbering turned 0014 into 0004, so the next number is 0005. A range remembered
           // from before it would give 0015.
           ExpectMarks("Renumber -10, GPX",
                       {"0001 ALPHA", "0002 DELTA", "0003 CHARLIE", "0004 BRAVO", "0005 ZULU"});
           Expect(Said("1 Points added.\r\n0 Points updated."), "Renumber -10, GPX: counts");
         }},
        {"Renumber Series by -10, then Get Positions From a Garmin File",
         [this] {
           RenumberSeries("-10");
           ImportGarmin(kZuluGarmin);
           ExpectMarks("Renumber -10, Garmin",
                       {"0001 ALPHA", "0002 DELTA", "0003 CHARLIE", "0004 BRAVO", "0005 ZULU"});
           Expect(Said("1 Points added.\r\n0 Points updated."), "Renumber -10, Garmin: counts");
         }},
        {"Renumber Individually, CHARLIE to 20, nothing between",
         [this] {
           RenumberCharlie([] {});
           // CHARLIE keeps its third place in the file; only its number changes, and the records
           // are not sorted again.
           ExpectMarks("Renumber CHARLIE", {"0011 ALPHA", "0012 DELTA", "0020 CHARLIE", "0014 BRAVO"});
           Expect(Said("1 marks renumbered."), "Renumber CHARLIE: count");
         }},
        {"Renumber Individually, CHARLIE to 20, ECHO appended at 0020 while the list is up",
         [this] {
           // When the list opened, 0020 was free. The clash exists only in the file as it is at
           // Okay, so CHARLIE has to stay at 0013.
           RenumberCharlie([this] { Other([] { return pvtest::AppendMark(20, "ECHO"); }); });
           ExpectMarks("Renumber CHARLIE, ECHO at 20",
                       {"0011 ALPHA", "0012 DELTA", "0013 CHARLIE", "0014 BRAVO", "0020 ECHO"});
           Expect(Said("SSN 0020 is already used by another mark!"), "Renumber CHARLIE, ECHO at 20: not said");
         }},
    };
    RunRows(rows);
  }

  // The project emptied, cut short, replaced by a file that is no project,
  // or renamed while each command waits: a message naming the file, and
  // nothing written (nor a new project made under the old name).
  void theProjectSpoiltWhileTheCommandWaits() {
    struct Damage {
      const char* name;
      std::function<void(TakenAtUseTest&)> act;
    };
    const std::vector<Damage> damages = {
        {"emptied", [](TakenAtUseTest& t) { pvtest::WriteBytes(t.Des(), ""); }},
        {"cut short",
         [](TakenAtUseTest& t) {
           std::string bytes = t.Bytes();
           // Takes 100 bytes off the end, so the marks at the front remain readable. The project
           // must be at least 100 bytes long, or the unsigned subtraction would wrap.
           bytes.resize(bytes.size() - 100);
           pvtest::WriteBytes(t.Des(), bytes);
         }},
        {"replaced", [](TakenAtUseTest& t) { pvtest::WriteBytes(t.Des(), "NOT A PROJECT\r\n"); }},
        {"renamed", [](TakenAtUseTest& t) { fs::rename(t.Des(), t.h.dir / "moved.des"); }},
    };
    struct Command {
      const char* name;
      std::function<void(TakenAtUseTest&, const std::function<void()>& damage)> run;
    };
    const std::vector<Command> commands = {
        {"Renumber Individually, while the list is up",
         [](TakenAtUseTest& t, const std::function<void()>& damage) {
           QString typed;
           t.RenumberCharlie(damage, &typed);
           // The refusal must leave the list up with the entered number, shown as four digits, so
           // that the user does not lose it.
           t.Expect(typed == "0020", "Renumber Individually: the typed SSN is gone from the list");
         }},
        {"Get Positions From a .gpx File, while the file is asked",
         [](TakenAtUseTest& t, const std::function<void()>& damage) {
           t.prompts->whileFileDialog = damage;
           t.ImportGpx(kZuluGpx);
         }},
        {"Get Positions From a Garmin File, while the file is asked",
         [](TakenAtUseTest& t, const std::function<void()>& damage) {
           t.prompts->whileFileDialog = damage;
           t.ImportGarmin(kZuluGarmin);
         }},
        {"Import by PIDs, while the notice is up",
         [](TakenAtUseTest& t, const std::function<void()>& damage) {
           t.StartStub(ThreeSheets());
           // Waits for the skip notice, when the sheets have been fetched but nothing has been
           // written.
           t.prompts->whileAsked = [damage](const std::string& text) {
             if (text.find(kSkipped) != std::string::npos) damage();
           };
           t.ImportByPids("20");
         }},
        {"Renumber Series, while the offset is asked",
         [](TakenAtUseTest& t, const std::function<void()>& damage) {
           t.prompts->whileInput = [damage](const std::string& prompt) {
             if (prompt.find("Enter number to add") != std::string::npos) damage();
           };
           t.RenumberSeries("-10");
         }},
    };
    // Runs every command with every damage, 5 by 4, so 20 rows, each on a newly opened test
    // project.
    for (const Command& command : commands) {
      for (const Damage& damage : damages) {
        const QByteArray row = QByteArray(command.name) + ", the project " + damage.name;
        qInfo("row: %s", row.constData());
        StartRow("takenatusebad");
        CurrentWebHooks().wait = [](int) {};
        OpenTestProject();
        bool damaged = false;
        std::string after, movedAfter;
        // The bytes are recorded right after the damage, inside the callback, so any later
        // difference was written by the command. The renamed file is recorded as well, to catch a
        // write that follows it to its new name.
        command.run(*this, [&] {
          damage.act(*this);
          damaged = true;
          after = Bytes();
          movedAfter = fs::exists(h.dir / "moved.des") ? pvtest::ReadBytes(h.dir / "moved.des") : "";
        });
        const std::string now = Bytes();
        const std::string movedNow =
            fs::exists(h.dir / "moved.des") ? pvtest::ReadBytes(h.dir / "moved.des") : "";
        // Without this check a command that never reached its prompt would leave `after` empty,
        // and the comparison below would say nothing about the damage.
        Expect(damaged, row + ": the damage was not done");
        Expect(Said(Des()), row + ": no message names the file");
        Expect(now == after && movedNow == movedAfter, row + ": written after the damage");
        Expect(!Said("Done!") && !Said("Points added") && !Said("marks renumbered"),
               row + ": reported as done");
        // Only the import by PIDs starts a stub; for the other commands this reset does nothing.
        stub.reset();
        h.Stop();
      }
    }
  }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file,
// not in a header.
PV_QTEST_MAIN(TakenAtUseTest)
#include "takenatuse_qtest.moc"
