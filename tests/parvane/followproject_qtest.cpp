// What a window or command derives from the project (the marks the SSN
// index holds, the range it walks, the record numbers of a walk, the lines
// of the towns file) is taken from the file as it is when it is used: the
// other program appends, deletes and compresses marks while the window is
// open or its question is up, and the command still meets every mark once,
// at its place. Driven from Parvane's main window through the prompts seam,
// files compared on disk.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <deque>
#include <functional>
#include <memory>
#include <set>

#include "support/qtestmain.h"
#include "support/columns.h"
#include "support/commandwindows.h"
#include "../projectedit/walkfixture.h"
#include "../support/answerprompts.h"
#include "../support/otherprogram.h"
#include "../support/whenmodal.h"
#include "description/ui/frmDescription.h"
#include "desctext/descsearch.h"
#include "desctext/spellcheck.h"
#include "desctext/ui/frmDescEdit.h"
#include "desctext/ui/frmSpellIt.h"
#include "desctext/ui/frmTwnsEdit.h"
#include "desctext/ui/picklists.h"
#include "platform/oldtext.h"
#include "projectrows.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/startup.h"
#include "support/pdftext.h"
#include "support/typing.h"

namespace fs = std::filesystem;

namespace {

using pvtest::AcceptEverything;
using pvtest::NamedMark;

// The test project, in file order.
std::string TestProject() {
  // The numbers rise through the file while the names do not: DELTA is second by SSN and last by
  // name. Rows count on 0007, 0008 and 0015 being free here, since they append marks under those
  // numbers.
  return walkfixture::Project(
      {NamedMark("0011", "ALPHA"), NamedMark("0012", "DELTA"), NamedMark("0013", "CHARLIE"), NamedMark("0014", "BRAVO")});
}

// The test project without DELTA: 0012 is free.
std::string ProjectWithout0012() {
  // Leaving 0012 out lets a row append GOLF under a number that falls between 0011 and 0013 rather
  // than after the last mark.
  return walkfixture::Project({NamedMark("0011", "ALPHA"), NamedMark("0013", "CHARLIE"), NamedMark("0014", "BRAVO")});
}

// The name must be at most 29 characters: the count is unsigned, so a longer one would wrap to a
// huge number and the string constructor would throw. DENVER, 6 characters, gets 23 spaces.
std::string Pad29(const std::string& name) { return name + std::string(29 - name.size(), ' '); }

// Towns, sorted as the picker shows them.
const std::vector<std::string> kTowns = {
    Pad29("ANNAPOLIS") + "3858430762932 S MD ANNE ARUNDEL",
    Pad29("DENVER") + "3944211045907 S CO DENVER",
    Pad29("DOVER") + "3909290753128 S DE KENT",
    Pad29("LAUREL") + "3905440765055   MD PRINCE GEORGES",
};
// Sorts after LAUREL, so the expected file has it last wherever the other writer put it.
const std::string kSpringfield = Pad29("SPRINGFIELD") + "3947550893900 S IL SANGAMON";
// DENVER's line as SaveTownNamed leaves it: the new name, the same figures, and blanks in place of
// the S, because the county seat box is unchecked before Save. It still sorts between ANNAPOLIS
// and DOVER, so it keeps index 1 of the list.
const std::string kDenverCity = Pad29("DENVER CITY") + "3944211045907   CO DENVER";

}  // namespace

// A failed expectation is added to `failures` and the row goes on; cleanup() has them told.
// QObject has to stay the first base, as moc requires, and ProjectRows is a private one. The
// helpers arm their modal answers before they trigger a command, because a command with a modal
// window returns only when that window is closed.
class FollowProjectTest : public QObject, pvtest::ProjectRows {
  Q_OBJECT

  // `bytes` with the texts of the marks `ssns` as a write of this program
  // leaves them: `find` replaced by `with`, the record stamped.
  static std::string Replaced(std::string bytes, const std::set<std::string>& ssns, const std::string& find,
                              const std::string& with) {
    // Records are counted from 1 and the first is passed over, being no mark. The four-mark
    // project has five records, so n runs from 2 to 5.
    for (long n = 2; n <= static_cast<long>(bytes.size() / kDescRecordLength); ++n) {
      DescRecord r = walkfixture::RecordOf(bytes, n);
      // A mark that is not listed keeps its bytes, stamp included. A listed one is stamped even if
      // `find` does not occur in it, so callers list just the marks the command is expected to
      // write.
      if (!ssns.count(r.SSN.str())) continue;
      r.NewText = ReplaceEvery(r.NewText.view(), find, with);
      r.ProgVersion = RecordVersionText();
      r.EndMark = "@";
      // The record goes back over its own bytes. With n counted from 1 it starts at (n - 1) *
      // kDescRecordLength, so record 2 begins right behind the first.
      bytes.replace(static_cast<std::size_t>(n - 1) * kDescRecordLength, kDescRecordLength, RecordBytes(r));
    }
    return bytes;
  }
  // Compares the whole file, so a stray write to a mark the row is not about shows too. `want` has
  // to be built after the other program's write, or that write itself counts as a difference. The
  // failure text lists the marks instead of the bytes.
  void ExpectBytes(const char* row, const std::string& want) {
    if (Bytes() == want) return;
    QByteArray text = QByteArray(row) + ": the file differs; marks";
    for (const std::string& m : Marks()) text += " [" + QByteArray::fromStdString(m) + "]";
    failures.push_back(text);
  }

  // The text serves two searches: CONCRET, which the Replace All rows look for in every mark, and
  // NEAR followed by the designation, which singles out this one. For ECHO it reads "SET IN
  // CONCRET NEAR ECHO."
  void Append(int ssn, const std::string& designation) {
    Other([=] {
      return pvtest::AppendMark(ssn, designation, [&](DescRecord& r) {
        r.DRCode = "R";
        r.RecCode = "F";
        r.NewText = "SET IN CONCRET NEAR " + designation + ".";
      });
    });
  }

  // Hides the base's Open to give it the four-mark project by default; the GOLF rows pass
  // ProjectWithout0012() instead.
  void Open(const std::string& project = TestProject()) { ProjectRows::Open(project); }

  // Edit > Search & Replace > Text with `act` done in its window.
  void InSearchWindow(const std::function<void(frmDescEdit*)>& act) {
    // Armed before Trigger, which comes back only once the window is closed. That is also why
    // callers may let `act` capture their locals by reference: it has run by the time this method
    // returns.
    pvtest::WhenModal([act](QWidget* m) {
      auto* edit = qobject_cast<frmDescEdit*>(m);
      if (!edit) return;
      act(edit);
      // A search or replace may have ended the window by itself, and then there is nothing left to
      // cancel. Otherwise the click is needed, or the modal window would stay up and Trigger would
      // not return.
      if (!edit->Unloaded()) edit->CancelButton->click();
    });
    Trigger("mnuRepText");
  }

  // File > Print > Description with the picker's line `line` chosen.
  void PrintDescriptionOf(const QString& line, const fs::path& pdf, const std::function<void()>& whilePicker = {}) {
    // Queued before the command starts, since nothing can be added from here until Trigger
    // returns.
    prompts->textAnswers.push_back(pdf.string());
    pvtest::WhenModal([line, whilePicker](QWidget*) {
      // Runs when the picker has been filled but nothing is chosen yet, so what it does to the
      // file comes between the list the user sees and the reading of the mark.
      if (whilePicker) whilePicker();
      // A line is chosen by its whole text, with two spaces between number and name as in "0012
      // GOLF". If no line matches, none is selected here and Okay is clicked all the same.
      frmSelectPoints* p = SelectPointsForm();
      for (int i = 0; i < p->lstPoints->count(); ++i)
        if (p->lstPoints->item(i)->text() == line) p->lstPoints->item(i)->setSelected(true);
      p->cmdOkay->click();
    });
    Trigger("mnuPrintDesc");
  }

  // Edit > Spell Check All Descriptions, `during(n)` run while the n-th
  // text (from 1) is shown; the captions shown.
  QStringList SpellCheckAll(const std::function<void(int)>& during) {
    // Puts the AcceptEverything engine in place of the Hunspell one, so the rows do not depend on
    // a dictionary and each window needs no more than its Start button. The factory is
    // program-wide; cleanup() puts the usual one back.
    SpellEngineFactory() = [](std::string&) -> std::unique_ptr<SpellEngine> {
      return std::make_unique<AcceptEverything>();
    };
    QStringList captions;
    pvtest::ModalAnswerer answerer([&](QWidget* modal) {
      auto* checker = qobject_cast<frmSpellIt*>(modal);
      if (!checker) return;
      captions << checker->windowTitle();
      // The caption is noted first, so the size is the number of this window: in the second one
      // `during` gets 2. It runs before Start is clicked, so a write made in it happens while this
      // text is still waiting.
      during(static_cast<int>(captions.size()));
      checker->findChild<QPushButton*>("cmdStart")->click();
    });
    Trigger("mnuSpellCheckAll");
    return captions;
  }

  // Edit > Descriptive Data, shown with its SSN box focused.
  frmDescription* DescriptionWindow() {
    // This window is not modal, so the trigger returns with it open and the caller types into it
    // directly. Typing needs an active window, hence the wait; null is returned when the window
    // does not exist or does not become active in time. The short wait after it lets pending
    // events settle.
    h.w->show();
    h.w->action("mnuEditDesc")->trigger();
    frmDescription* f = ExistingDescriptionForm();
    if (!f || !QTest::qWaitForWindowActive(f)) return nullptr;
    QTest::qWait(100);
    return f;
  }
  // Types `text` over the box's text and leaves it with Tab.
  static void Type(QWidget* box, const char* text) { pvtest::TypeAndTab(box, text); }

  // Edit > Towns.txt File, each modal window in turn given to the next
  // step; the picker is cancelled once the steps run out.
  fs::path Towns() const { return SupportFile("Towns.txt"); }
  // The steps are taken by value because they are used up, one for each modal window. An edit
  // takes two, picker and town form; a picker that comes up after them finds none left and is
  // cancelled, which ends the command.
  void EditTowns(std::deque<std::function<void(QWidget*)>> steps) {
    pvtest::ModalAnswerer answerer([&](QWidget* modal) { pvtest::NextStepElseCancel(steps, modal); });
    Trigger("mnuEdtTwns");
    // A form left from this command would carry its boxes into a later row. Deleting null does
    // nothing, so it does not matter whether the command got as far as making one.
    delete ExistingTownsEditForm();
  }
  // Matches the whole line, figures and county included. With no match the picker stays as it was,
  // so the line passed must be one that was in the file when the picker was filled.
  static void PickTown(const std::string& line) {
    QListWidget* list = SelectPointsForm()->lstPoints;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text().toStdString() == line) {
        list->setCurrentRow(i);
        list->item(i)->setSelected(true);
        return;
      }
  }
  // The town form's name box set to `name`, then Save.
  static void SaveTownNamed(QWidget* form, const char* name) {
    if (auto* f = qobject_cast<frmTwnsEdit*>(form)) {
      f->txtItem[0]->setText(name);
      // Unchecking changes a second column besides the name, so the comparison with kDenverCity
      // covers the county seat mark too.
      f->chkCountySeat->setChecked(false);
      f->cmdSave->click();
    }
  }
  // Edit of DENVER to DENVER CITY, `meanwhile` run while the picker
  // (`duringPicker`) or else the town form is up.
  void EditDenver(const std::function<void()>& meanwhile, bool duringPicker) {
    // The first step gets the picker and the second the town form. `meanwhile` runs in just one of
    // them, before the pick or before the Save, and may be empty, as in the row where nothing
    // happens between.
    EditTowns({[=](QWidget*) {
                 if (duringPicker && meanwhile) meanwhile();
                 PickTown(kTowns[1]);
                 SelectPointsForm()->cmdOkay->click();
               },
               [=](QWidget* form) {
                 if (!duringPicker && meanwhile) meanwhile();
                 SaveTownNamed(form, "DENVER CITY");
               }});
  }

  // Gives RunRowsIn the same two steps that the damage test does by hand: the search window's run
  // state is reset so that one row's search does not carry on in the next, and a description
  // window left open is deleted.
  void RunRows(const std::vector<Row>& rows) {
    RunRowsIn("follow", rows, [] { frmDescEdit::ResetRunState(); }, [] { delete ExistingDescriptionForm(); });
  }

 private slots:
  void cleanup() {
    // SpellCheckAll leaves its own engine in the factory; undoing it here covers a row that
    // stopped early as well.
    SpellEngineFactory() = MakeHunspellEngine;
    TellFailures();
  }

  // One row per command: the other program's write while the window is
  // open or the command waits for the user, then the files on disk. The
  // rows "nothing between" pass before and after the mend; every other row
  // failed before it.
  void eachCommandMeetsTheProjectAsItIsNow() {
    // Each row opens its own project, lets the other program write at a set moment and compares
    // the result. `want` is built from the file after that write, so it holds the other program's
    // change and this program's change together.
    const std::vector<Row> rows = {
        {"Replace All, nothing between",
         [this] {
           Open();
           // Each of the four marks holds CONCRET once, which gives the 4 in the closing message.
           const std::string want = Replaced(Bytes(), {"0011", "0012", "0013", "0014"}, "CONCRET", "CONCRETE");
           prompts->answers["Warning - This will replace"] = MsgResult::Yes;
           InSearchWindow([](frmDescEdit* e) {
             e->txtFind->setText("CONCRET");
             e->txtReplace->setText("CONCRETE");
             e->cmdReplaceAll->click();
           });
           ExpectSaid("Replace All, nothing between", " 4 replacements made.");
           ExpectBytes("Replace All, nothing between", want);
         }},
        {"Replace All, ECHO appended at 0015 while the window is open",
         [this] {
           Open();
           std::string want;
           prompts->answers["Warning - This will replace"] = MsgResult::Yes;
           InSearchWindow([&, this](frmDescEdit* e) {
             Append(15, "ECHO");
             // Taken inside the window, after the append, so that ECHO's record is in it. The four
             // marks of the project and ECHO make the 5 replacements expected below.
             want = Replaced(Bytes(), {"0011", "0012", "0013", "0014", "0015"}, "CONCRET", "CONCRETE");
             e->txtFind->setText("CONCRET");
             e->txtReplace->setText("CONCRETE");
             e->cmdReplaceAll->click();
           });
           ExpectSaid("Replace All, ECHO appended", " 5 replacements made.");
           ExpectBytes("Replace All, ECHO appended", want);
         }},
        {"Replace All, ECHO appended at 0015 while the warning is up",
         [this] {
           Open();
           std::string want;
           prompts->answers["Warning - This will replace"] = MsgResult::Yes;
           prompts->whileAsked = [&, this](const std::string& text) {
             // Only the warning's text may lead to the append. Without this test another question
             // or message could append 0015 a second time and change `want`.
             if (text.find("Warning - This will replace") == std::string::npos) return;
             Append(15, "ECHO");
             want = Replaced(Bytes(), {"0011", "0012", "0013", "0014", "0015"}, "CONCRET", "CONCRETE");
           };
           InSearchWindow([](frmDescEdit* e) {
             e->txtFind->setText("CONCRET");
             e->txtReplace->setText("CONCRETE");
             e->cmdReplaceAll->click();
           });
           ExpectSaid("Replace All, ECHO during the warning", " 5 replacements made.");
           ExpectBytes("Replace All, ECHO during the warning", want);
         }},
        {"Find Next and Replace, ECHO appended at 0015 while the window is open",
         [this] {
           Open();
           std::string want;
           QString caption;
           InSearchWindow([&, this](frmDescEdit* e) {
             Append(15, "ECHO");
             // NEAR ECHO occurs in the appended mark alone, so the other four records are expected
             // back byte for byte, without a new stamp.
             want = Replaced(Bytes(), {"0015"}, "NEAR ECHO", "BY ECHO");
             e->txtFind->setText("NEAR ECHO");
             e->cmdFindNext->click();
             // Read before Replace is clicked, as that may move the window on to another text. If
             // the find ended the window there is no text to replace, and the caption check below
             // tells the failure.
             caption = e->windowTitle();
             if (e->Unloaded()) return;
             e->txtReplace->setText("BY ECHO");
             e->cmdReplace->click();
           });
           Expect(caption.startsWith("Descriptive Text For 0015 ECHO"),
                  "Find Next, ECHO appended: caption " + caption.toUtf8());
           Expect(!Said(kTextNotFound), "Find Next, ECHO appended: Text not found!");
           ExpectBytes("Find Next, ECHO appended", want);
         }},
        {"Find Next past BRAVO, ECHO appended at 0015 while BRAVO is shown",
         [this] {
           Open();
           QStringList captions;
           bool appended = false;
           InSearchWindow([&, this](frmDescEdit* e) {
             e->txtFind->setText("CONCRET");
             // Each text is met twice: its one occurrence is shown again first.
             for (int i = 0; i < 12 && !e->Unloaded() && !captions.contains("Descriptive Text For 0015"); ++i) {
               e->cmdFindNext->click();
               // 25 characters reach just past the number: "Descriptive Text For " is 21 and the
               // SSN 4. The designation is cut off, so the captions can be compared by number.
               captions << e->windowTitle().left(25);
               // BRAVO is the last mark when the search began, so ECHO comes in just before the
               // search would run out. BRAVO is shown more than once; the flag keeps the append to
               // the first time.
               if (captions.back().endsWith("0014") && !appended) {
                 Append(15, "ECHO");
                 appended = true;
               }
             }
           });
           Expect(appended, "Find Next past BRAVO: BRAVO never shown");
           Expect(!Said(kSearchComplete), "Find Next past BRAVO: Search complete!");
           Expect(captions.contains("Descriptive Text For 0015"),
                  "Find Next past BRAVO: shown " + captions.join(", ").toUtf8());
         }},
        {"Print Description, GOLF 0012 appended after the open",
         [this] {
           Open(ProjectWithout0012());
           Append(12, "GOLF");
           // Taken after the append and compared at the end: printing must leave the project as
           // the other program wrote it.
           const std::string want = Bytes();
           const fs::path pdf = h.dir / "desc.pdf";
           PrintDescriptionOf("0012  GOLF", pdf);
           Expect(!Said("Record not found for point 0012"), "Print Description, GOLF: record not found");
           ExpectSaid("Print Description, GOLF", "Description(s) sent to printer");
           Expect(fs::exists(pdf), "Print Description, GOLF: nothing printed");
           // PdfText gives no text where pdftotext is not installed, so the sheet's content is
           // checked only when it could be read. That the file exists has been checked already.
           if (const auto text = pvtest::PdfText(pdf); text && fs::exists(pdf))
             Expect(text->find("GOLF") != std::string::npos, "Print Description, GOLF: not GOLF's sheet");
           ExpectBytes("Print Description, GOLF", want);
         }},
        {"Print Mark List, GOLF 0012 appended while the printer dialog is up",
         [this] {
           Open(ProjectWithout0012());
           std::string want;
           prompts->whilePrinter = [&, this] {
             Append(12, "GOLF");
             want = Bytes();
           };
           const fs::path pdf = h.dir / "list.pdf";
           prompts->textAnswers.push_back(pdf.string());
           Trigger("mnuPrintSummary");
           ExpectSaid("Print Mark List, GOLF", "1 Page(s) sent to printer.");
           const auto text = pvtest::PdfText(pdf);
           if (!text) QSKIP("pdftotext is not installed");
           for (const char* line : {"0011 ALPHA", "0012 GOLF", "0013 CHARLIE", "0014 BRAVO"})
             Expect(text->find(line) != std::string::npos, QByteArray("Print Mark List: no line ") + line);
           ExpectBytes("Print Mark List, GOLF", want);
         }},
        {"Spell Check All, nothing between",
         [this] {
           Open();
           const QStringList shown = SpellCheckAll([](int) {});
           Expect(shown.size() == 4, "Spell check, nothing between: windows " + shown.join(", ").toUtf8());
           for (const char* ssn : {"0011", "0012", "0013", "0014"})
             Expect(MarkOf(ssn).SpellChecked.str() == "Y", QByteArray("Spell check, nothing between: ") + ssn);
           ExpectSaid("Spell check, nothing between", "The spelling of all mark descriptions has been checked.");
         }},
        {"Spell Check All, ALPHA deleted and the project compressed while DELTA's window is up",
         [this] {
           Open();
           const QStringList shown = SpellCheckAll([this](int n) {
             // The second window is DELTA's, record 3. Without ALPHA the records move up by one:
             // DELTA to 2, CHARLIE from 4 to 3, BRAVO from 5 to 4. A walk going on to record 4 by
             // number would show BRAVO and pass over CHARLIE, hence the check of the third
             // caption.
             if (n == 2) Other([] { return pvtest::DeleteAndCompress({11}); });
           });
           // ALPHA was shown before it was deleted, so there are still four windows. The size is
           // tested first because shown[2] needs at least three captions.
           Expect(shown.size() == 4 && shown[2].endsWith("CHARLIE"),
                  "Spell check, ALPHA dropped: windows " + shown.join(", ").toUtf8());
           Expect(Marks() == std::vector<std::string>{"0012 DELTA", "0013 CHARLIE", "0014 BRAVO"},
                  "Spell check, ALPHA dropped: marks");
           for (const char* ssn : {"0012", "0013", "0014"})
             Expect(MarkOf(ssn).SpellChecked.str() == "Y", QByteArray("Spell check, ALPHA dropped: not checked ") + ssn);
           ExpectSaid("Spell check, ALPHA dropped", "The spelling of all mark descriptions has been checked.");
         }},
        {"Descriptive Data, ZULU appended at 0007 while the window is open, 7 typed",
         [this] {
           Open();
           frmDescription* f = DescriptionWindow();
           if (!f) QFAIL("no description window");
           Append(7, "ZULU");
           // Typing a number only shows its mark, so the file is expected to stay as it was after
           // the append. 0007 lies below the lowest number the window was opened with.
           const std::string want = Bytes();
           Type(f->cboSSN, "7");
           Expect(f->txtDesignation->text() == "ZULU",
                  "Descriptive Data, ZULU: the boxes show " + f->txtDesignation->text().toUtf8());
           ExpectBytes("Descriptive Data, ZULU", want);
         }},
        {"Descriptive Data, Carry, YANKEE appended at 0008, 8 typed",
         [this] {
           Open();
           frmDescription* f = DescriptionWindow();
           if (!f) QFAIL("no description window");
           Type(f->cboSSN, "11");
           // Carry asks about the mark's unsaved changes first, as moving on does.
           prompts->answers["have not been saved"] = MsgResult::No;
           f->cmdCarry->click();
           // 0008 is still free when Carry is clicked and taken by the time it is typed. The
           // answer therefore depends on reading the numbers in use at that moment, and the
           // refused number has to leave the box.
           Append(8, "YANKEE");
           const std::string want = Bytes();
           Type(f->cboSSN, "8");
           ExpectSaid("Carry, YANKEE", "Number Already Used.");
           Expect(f->cboSSN->currentText().isEmpty(), "Carry, YANKEE: the box keeps " + f->cboSSN->currentText().toUtf8());
           ExpectBytes("Carry, YANKEE", want);
         }},
        {"Towns.txt File, nothing between",
         [this] {
           Open();
           pvtest::WriteBytes(Towns(), pvtest::CrlfLines(kTowns));
           EditDenver({}, true);
           std::vector<std::string> want = kTowns;
           want[1] = kDenverCity;
           Expect(pvtest::ReadBytes(Towns()) == pvtest::CrlfLines(want), "Towns, nothing between: the file");
         }},
        {"Towns.txt File, SPRINGFIELD added by another writer while the picker is up",
         [this] {
           Open();
           pvtest::WriteBytes(Towns(), pvtest::CrlfLines(kTowns));
           // The picker still shows the four towns it was filled with, while the file now has
           // five. Writing back the picker's own list would drop SPRINGFIELD.
           EditDenver([this] { pvtest::WriteBytes(Towns(), pvtest::CrlfLines(kTowns) + kSpringfield + "\r\n"); }, true);
           std::vector<std::string> want = kTowns;
           want[1] = kDenverCity;
           want.push_back(kSpringfield);
           Expect(pvtest::ReadBytes(Towns()) == pvtest::CrlfLines(want),
                  "Towns, added during the picker: " + QByteArray::fromStdString(pvtest::ReadBytes(Towns())));
         }},
        {"Towns.txt File, SPRINGFIELD added first by another writer while the town form is up",
         [this] {
           Open();
           pvtest::WriteBytes(Towns(), pvtest::CrlfLines(kTowns));
           // With SPRINGFIELD in front, each line moves down by one: DENVER goes from index 1 to 2
           // and ANNAPOLIS stands at 1. A save by the old position would overwrite ANNAPOLIS. The
           // file is expected in sorted order afterwards.
           EditDenver([this] { pvtest::WriteBytes(Towns(), kSpringfield + "\r\n" + pvtest::CrlfLines(kTowns)); },
                      false);
           std::vector<std::string> want = kTowns;
           want[1] = kDenverCity;
           want.push_back(kSpringfield);
           Expect(pvtest::ReadBytes(Towns()) == pvtest::CrlfLines(want),
                  "Towns, added during the form: " + QByteArray::fromStdString(pvtest::ReadBytes(Towns())));
         }},
    };
    RunRows(rows);
  }

  // The project (the towns file for Edit > Towns.txt File) emptied, cut
  // short, replaced by a file that is no project, or renamed between the
  // command's window or question and its read or write: a message naming
  // the file, nothing written after the damage, nothing typed lost.
  void aDamagedProjectStopsTheCommandWithItsName() {
    struct Damage {
      const char* name;
      std::function<void(const fs::path&)> apply;
    };
    // Every damage leaves a different state: no bytes, a last record that is not whole, one whole
    // record of blanks, and no file under the name. They are applied to the towns file as well as
    // to projects.
    const std::vector<Damage> damages = {
        {"emptied", [](const fs::path& p) { pvtest::WriteBytes(p, ""); }},
        {"cut short",
         [](const fs::path& p) {
           std::string bytes = pvtest::ReadBytes(p);
           // Needs a file of at least 10 bytes. In a project the size is then no multiple of the
           // record length; in the towns file LAUREL's line loses its line end and GEORGES.
           bytes.resize(bytes.size() - 10);
           pvtest::WriteBytes(p, bytes);
         }},
        {"replaced", [](const fs::path& p) { pvtest::WriteBytes(p, std::string(kDescRecordLength, ' ')); }},
        {"renamed", [](const fs::path& p) { fs::rename(p, fs::path(p).concat(".old")); }},
    };
    struct Command {
      const char* name;
      // Runs the command, calling `damage` at its moment; returns the file
      // damaged.
      std::function<fs::path(const std::function<void()>& damage)> run;
    };
    // `run` has to call `damage` exactly at the moment its name tells, and return the path it
    // concerns. The project is already open when it starts.
    const std::vector<Command> commands = {
        {"Replace All, while the warning is up",
         [this](const std::function<void()>& damage) {
           prompts->answers["Warning - This will replace"] = MsgResult::Yes;
           prompts->whileAsked = [damage](const std::string& text) {
             if (text.find("Warning - This will replace") != std::string::npos) damage();
           };
           InSearchWindow([](frmDescEdit* e) {
             e->txtFind->setText("CONCRET");
             e->txtReplace->setText("CONCRETE");
             e->cmdReplaceAll->click();
           });
           return fs::path(Des());
         }},
        {"Find Next, while the window is open",
         [this](const std::function<void()>& damage) {
           InSearchWindow([damage](frmDescEdit* e) {
             damage();
             e->txtFind->setText("CONCRET");
             e->cmdFindNext->click();
           });
           return fs::path(Des());
         }},
        {"Print Description, while the picker is up",
         [this](const std::function<void()>& damage) {
           PrintDescriptionOf("0012  DELTA", h.dir / "desc.pdf", damage);
           Expect(!fs::exists(h.dir / "desc.pdf"), "Print Description: printed");
           return fs::path(Des());
         }},
        {"Print Mark List, while the printer dialog is up",
         [this](const std::function<void()>& damage) {
           prompts->whilePrinter = damage;
           prompts->textAnswers.push_back((h.dir / "list.pdf").string());
           Trigger("mnuPrintSummary");
           Expect(!fs::exists(h.dir / "list.pdf"), "Print Mark List: printed");
           return fs::path(Des());
         }},
        {"Spell Check All, while ALPHA's window is up",
         [this](const std::function<void()>& damage) {
           SpellCheckAll([damage](int n) {
             if (n == 1) damage();
           });
           Expect(!Said("The spelling of all mark descriptions has been checked."), "Spell check: said done");
           return fs::path(Des());
         }},
        {"Descriptive Data, 12 typed after ALPHA was shown",
         [this](const std::function<void()>& damage) {
           // With No given to the question about unsaved changes, the window goes on to read mark
           // 12, which is where it meets the damaged file.
           prompts->answers["have not been saved"] = MsgResult::No;
           frmDescription* f = DescriptionWindow();
           if (!f) {
             Expect(false, "no description window");
             return fs::path(Des());
           }
           Type(f->cboSSN, "11");
           // An unsaved text, there to show that a failed move keeps the boxes and sets the SSN
           // box back to 0011.
           f->txtDesignation->setText("ALPHA TYPED");
           damage();
           Type(f->cboSSN, "12");
           Expect(f->txtDesignation->text() == "ALPHA TYPED", "Descriptive Data: the boxes were emptied");
           Expect(f->cboSSN->currentText() == "0011", "Descriptive Data: the box holds " + f->cboSSN->currentText().toUtf8());
           return fs::path(Des());
         }},
        {"Towns.txt File, Edit, while the picker is up",
         [this](const std::function<void()>& damage) {
           pvtest::WriteBytes(Towns(), pvtest::CrlfLines(kTowns));
           const fs::path towns = Towns();
           EditDenver(damage, true);
           // The town's name has to be in a message, so the user can tell which entry did not
           // reach the file.
           Expect(Said("DENVER CITY"), "Towns: the town entered is not named");
           return towns;
         }},
    };
    // Seven commands with four damages each make 28 pairs; one is passed over below, so 27 rows
    // run.
    for (const Command& command : commands)
      for (const Damage& damage : damages) {
        const QByteArray row = QByteArray(command.name) + ", the file " + damage.name;
        // A file of whole records is browsed in the description window as
        // the project it now is (a project opened without its header is
        // too): the SSN box follows it and only reading names it.
        if (row.startsWith("Descriptive Data") && row.endsWith("replaced")) continue;
        StartRow("followbad");
        frmDescEdit::ResetRunState();
        Open();
        bool damaged = false;
        fs::path file;
        std::string after;
        const fs::path damagedFile = command.run([&] {
          // The path is worked out here because the damage is done before `run` returns it. The
          // command's name decides: those starting with Towns work on the towns file, the others
          // on the project.
          file = std::string(command.name).rfind("Towns", 0) == 0 ? Towns() : fs::path(Des());
          damage.apply(file);
          damaged = true;
          // Kept right after the damage to compare with the file once the command is over. A
          // renamed file counts as "(gone)" both times, so a command that makes it anew is caught
          // as well.
          after = fs::exists(file) ? pvtest::ReadBytes(file) : std::string("(gone)");
        });
        const std::string now = fs::exists(damagedFile) ? pvtest::ReadBytes(damagedFile) : std::string("(gone)");
        // Without this a command that did not reach its window would show only as a missing
        // message or a difference from an empty `after`.
        Expect(damaged, row + ": the damage was not done");
        if (!Said(damagedFile.string())) {
          QByteArray said;
          for (const std::string& m : h.prompts->messages()) said += " [" + QByteArray::fromStdString(m) + "]";
          failures.push_back(row + ": no message names the file;" + said);
        }
        Expect(now == after, row + ": written after the damage");
        // The window goes before h.Stop(), so that it does not outlive the program it was opened
        // from.
        delete ExistingDescriptionForm();
        h.Stop();
      }
  }
};

PV_QTEST_MAIN(FollowProjectTest)
#include "followproject_qtest.moc"
