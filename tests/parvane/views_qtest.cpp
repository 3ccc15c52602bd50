// The View menu's file views, index listing and record index, and the
// Export menu's index and POI items, from the main window through the
// prompts seam and the read-only text seam to the files on disk.
#include <QAction>
#include <QScreen>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "support/qtestmain.h"
#include "../exchange/unifiedmarks.h"
#include "mainwindowharness.h"
#include "exchange/marklisting.h"
#include "parvane/ui/frmmain.h"
#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/descrecord.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "store/ui/textview.h"
#include "filetools/ui/frmEdit.h"
#include "datasheet/ui/dlgIntOpt.h"
#include "desctext/ui/picklists.h"
#include "support/whenmodal.h"
#include "support/viewerquestion.h"
#include "dfilecheck/checkanswers.h"
#include "dfilecheck/probchars.h"
#include "projectforms/ui/smalldialogs.h"
#include <QProgressBar>
#include <QListWidget>
#include <QPushButton>

namespace fs = std::filesystem;
using namespace unifiedtest;

namespace {

std::string ViewsProject() {
  std::vector<DescRecord> marks = ThreeMarks();
  marks[2].SpellChecked = "Y";
  marks[1].LoadFlag = "N";
  std::string bytes(RecordBytes(ThreeMarksHeader()));
  for (const DescRecord& m : marks) bytes += RecordBytes(m);
  return bytes;
}

std::string ViewsGolden(const std::string& name) {
  return pvtest::ReadBytes(pvtest::FixturesDir() / "exchange" / name);
}

}  // namespace

class ViewsTest : public QObject {
  Q_OBJECT

  pvtest::MainWindowHarness h;
  struct Shown {
    std::string caption, fileName, mode, text;
    bool modal, maximised;
  };
  std::vector<Shown> shown;

  std::string Path(const std::string& name) const { return (h.dir / name).string(); }
  void OpenProject() {
    h.OpenProject(ViewsProject(), "PROJ.des");
    h.w->ShowViewer = [this](frmEdit* v, bool modal) {
      shown.push_back({v->windowTitle().toStdString(), v->EditFileName, v->EditFileMode, v->Text(), modal,
                       v->windowState().testFlag(Qt::WindowMaximized)});
      if (v != EditWindow()) v->deleteLater();
    };
  }

 private slots:
  void init() {
    h.Start("proj");
    shown.clear();
  }
  void cleanup() { h.Stop(); }

  void missingSideFilesSaySoAndShowNothing() {
    OpenProject();
    h.w->action("mnuViewDisFile")->trigger();
    h.w->action("mnuViewErr")->trigger();
    h.w->action("mnuViewNbr")->trigger();
    QCOMPARE(h.prompts->messages(), (std::vector<std::string>{"Discrepancy file not found!", "Error file not found!",
                                                             "Neighbor file not found!"}));
    // Plain boxes with the program's title ("View Errors" is for a file that
    // is there and cannot be read).
    for (const auto& asked : h.prompts->asked) QCOMPARE(asked.title, std::string("Parvane"));
    QVERIFY(shown.empty());
    // A side file that is there is shown, modeless, read-only.
    pvtest::WriteBytes(h.dir / "PROJ.nbr", "NEIGHBORS\r\n");
    h.w->action("mnuViewNbr")->trigger();
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(shown[0].fileName, Path("PROJ.nbr"));
    QCOMPARE(shown[0].caption, "Neighbor File - " + Path("PROJ.nbr"));
    QCOMPARE(shown[0].mode, std::string("View"));
    QCOMPARE(shown[0].text, std::string("NEIGHBORS\r\n"));
    QVERIFY(!shown[0].modal);
  }

  void indexFileIsWrittenThenShown() {
    OpenProject();
    h.w->action("mnuViewInx")->trigger();
    QCOMPARE(h.prompts->messages(), std::vector<std::string>{});
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(shown[0].fileName, Path("PROJ.inx"));
    QCOMPARE(shown[0].caption, "Index File - " + Path("PROJ.inx"));
    QVERIFY(shown[0].modal && shown[0].maximised);
    std::string golden = ViewsGolden("proj.inx");
    golden.replace(0, golden.find("\r\n"), MarkListingTitle(Path("PROJ.des"), Today()));
    QCOMPARE(pvtest::ReadBytes(h.dir / "PROJ.inx"), golden);

    // By quadrangle after Tools > Options > Index-Quad; Export > Index (.inx)
    // runs the same view.
    SaveSetting("Parvane", "Settings", "InxQuad", "True");
    h.w->action("mnuExpIndex")->trigger();
    golden = ViewsGolden("proj_quad.inx");
    golden.replace(0, golden.find("\r\n"), MarkListingTitle(Path("PROJ.des"), Today()));
    QCOMPARE(pvtest::ReadBytes(h.dir / "PROJ.inx"), golden);
  }

  // A project named in non-ASCII letters: the listing's title names it in
  // the listing's own code page, as the viewer reads it.
  void indexTitleNamesANonAsciiProjectAsItIs() {
    h.OpenProject(ViewsProject(), "Pr\u00FC" "fung.des");
    h.w->ShowViewer = [this](frmEdit* v, bool modal) {
      shown.push_back({v->windowTitle().toStdString(), v->EditFileName, v->EditFileMode,
                       v->txtEdit->toPlainText().toStdString(), modal, false});
    };
    h.w->action("mnuViewInx")->trigger();
    const std::string inx = pvtest::ReadBytes(h.dir / "Pr\u00FC" "fung.inx");
    QCOMPARE(inx.substr(0, inx.find("\r\n")),
             std::string(44, ' ') + "MARK LISTING FOR:  Pr\xFC" "fung  " + FormatDate(Today(), "dd mmmm yyyy"));
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(shown[0].text.substr(0, shown[0].text.find('\n')),
             std::string(44, ' ') + "MARK LISTING FOR:  Pr\u00FC" "fung  " + FormatDate(Today(), "dd mmmm yyyy"));
  }

  void recordIndexAndTheChosenFiles() {
    OpenProject();
    h.w->action("mnuViewRecIncx")->trigger();
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(shown[0].text.substr(0, 38), std::string("Note: Record 1 contains project data. "));
    QCOMPARE(std::count(shown[0].text.begin(), shown[0].text.end(), '\n'), 6);
    QVERIFY(shown[0].modal);
    QCOMPARE(shown[0].fileName, std::string());
    QCOMPARE(shown[0].caption, "Record Index - " + Path("PROJ.des"));

    pvtest::WriteBytes(h.dir / "notes.txt", "TEXT\r\n");
    h.prompts->textAnswers.push_back(Path("notes.txt"));
    h.w->action("mnuViewTxtFile")->trigger();
    QCOMPARE(h.prompts->fileRequests.at(0).title, std::string("View Text File"));
    QCOMPARE(shown.at(1).text, std::string("TEXT\r\n"));
    QCOMPARE(shown.at(1).caption, "Text File - " + Path("notes.txt"));
    QCOMPARE(shown.at(1).fileName, std::string());
    QVERIFY(!shown.at(1).modal);

    h.prompts->textAnswers.push_back(Path("gone.dat"));
    h.w->action("mnuViewPilvor")->trigger();
    QCOMPARE(h.prompts->messages(), std::vector<std::string>{"Pilvor file not found!"});
    QCOMPARE(h.prompts->asked.back().title, std::string("Parvane"));
  }

  // The read-only viewers only show: keys pressed in them leave nothing to
  // save, so Esc closes them without "Save Changes?" (asked once after any
  // key); the record index has a caption of its own, not the last file's.
  void readOnlyViewersCloseWithoutAskingToSave() {
    h.OpenProject(ViewsProject(), "PROJ.des");
    QString caption;
    auto pressAndLeave = [&caption](QWidget*) {
      frmEdit* v = EditWindow();
      caption = v->windowTitle();
      QTest::keyClick(v->txtEdit, Qt::Key_Down);
      QTest::keyClick(v->txtEdit, Qt::Key_A);
      QTest::keyClick(v->txtEdit, Qt::Key_Escape);
    };
    h.prompts->messageAnswers = {MsgResult::No, MsgResult::No};
    pvtest::WhenModal(pressAndLeave);
    h.w->action("mnuViewInx")->trigger();
    QCOMPARE(caption, "Index File - " + QString::fromStdString(Path("PROJ.inx")));
    pvtest::WhenModal(pressAndLeave);
    h.w->action("mnuViewRecIncx")->trigger();
    QCOMPARE(caption, "Record Index - " + QString::fromStdString(Path("PROJ.des")));
    QCOMPARE(h.prompts->messages(), std::vector<std::string>{});
    QVERIFY(!EditWindow()->isVisible());
  }

  // The side files show modeless, so the user may delete a line in the
  // error file and then start another command while it is still shown:
  // every command that loads the shared viewer asks "Save Changes?" first.
  // Cancel keeps the changed text and loads nothing; No loads the new text
  // and leaves the file as it was.
  void viewCommandsAskBeforeReplacingAChangedText() {
    h.OpenProject(ViewsProject(), "PROJ.des");
    pvtest::WriteBytes(strErrFileName, "ERRORS\r\n");
    pvtest::WriteBytes(strDisFileName, "DISCREPANCIES\r\n");
    pvtest::WriteBytes(strNbrFileName, "NEIGHBORS\r\n");
    std::vector<std::string> loaded;
    h.w->ShowViewer = [&loaded](frmEdit* v, bool modal) {
      loaded.push_back(v->Text());
      if (!modal) v->show();
    };
    struct Row {
      const char* action;
      std::string loads;  // a line of the new text
      std::string typed = {};  // the answer to the command's own question
    };
    for (const Row& r : {Row{"mnuViewErr", "ERRORS\r\n"}, Row{"mnuViewDisFile", "DISCREPANCIES\r\n"},
                         Row{"mnuViewNbr", "NEIGHBORS\r\n"}, Row{"mnuViewInx", "MARK LISTING FOR:  PROJ"},
                         Row{"mnuViewRecIncx", "Note: Record 1 contains project data. "},
                         Row{"mnuSearchAllText", "MARK DESCRIPTIONS THAT CONTAIN THE WORD 'ROAD':", "road"}}) {
      for (const MsgResult answer : {MsgResult::Cancel, MsgResult::No}) {
        const QString what = QString("%1, %2").arg(r.action, answer == MsgResult::Cancel ? "Cancel" : "No");
        h.w->action("mnuViewErr")->trigger();
        frmEdit* v = EditWindow();
        QVERIFY2(v->isVisible(), qPrintable(what));
        v->SetSelection(0, 6);
        QTest::keyClick(v->txtEdit, Qt::Key_Delete);
        QCOMPARE(v->Text(), std::string("\r\n"));
        loaded.clear();
        h.prompts->asked.clear();
        h.prompts->messageAnswers = {answer};
        if (!r.typed.empty()) h.prompts->textAnswers.push_back(r.typed);
        h.w->action(r.action)->trigger();
        QVERIFY2(h.prompts->messages() == std::vector<std::string>{"Save Changes?"}, qPrintable(what));
        if (answer == MsgResult::Cancel) {
          QVERIFY2(loaded.empty(), qPrintable(what));
          QVERIFY2(v->isVisible() && v->Text() == "\r\n" && v->EditFileName == strErrFileName, qPrintable(what));
        } else {
          QVERIFY2(loaded.size() == 1 && loaded[0].find(r.loads) != std::string::npos, qPrintable(what));
        }
        QCOMPARE(pvtest::ReadBytes(strErrFileName), std::string("ERRORS\r\n"));
        // The changed text given up, so the next row starts afresh.
        v->ChangesNotSaved = false;
        v->SetText("");
        v->hide();
      }
    }
  }

  // A command that rewrites a listing and then shows it, run while the viewer
  // shows that listing with a line deleted: "Save Changes?" comes before the
  // command writes anything. Cancel ends the command with every file as it
  // was and the change still shown; Yes saves the change, then the command
  // writes its fresh listing and shows it; No shows the fresh listing. (The
  // question once came with the new listing already on disk, so Yes saved
  // the old text over it and Cancel left the rewrite done.)
  void listingCommandsAskBeforeTheyWrite_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");
    for (const char* command : {"View > Index", "Check > D-File", "Export > D-File, checked",
                                "Renumber > Series", "Find problem characters"})
      for (const auto& [answer, name] : {std::pair{MsgResult::Cancel, "Cancel"}, std::pair{MsgResult::Yes, "Yes"},
                                         std::pair{MsgResult::No, "No"}})
        QTest::addRow("%s, %s", command, name) << QString(command) << static_cast<int>(answer);
  }

  void listingCommandsAskBeforeTheyWrite() {
    QFETCH(QString, command);
    QFETCH(int, answer);
    auto prompts = std::make_shared<pvtest::ViewerQuestionPrompts>();
    InstallPrompts(prompts);
    h.prompts = prompts;
    if (IsEditWindowLoaded()) delete EditWindow();
    UseTextViewerForReadOnlyTexts();
    h.OpenProject(ViewsProject(), "PROJ.des");
    h.w->ShowViewer = [](frmEdit* v, bool) { v->show(); };
    prompts->answers = {{"Continue?", MsgResult::Yes},
                        {"Would you like to check the D-File?", MsgResult::Yes},
                        {kAskInHouse, MsgResult::No}};
    prompts->inputs = {{kPromptObsDateDigits, "20240115"}, {"Enter number to add to all SSNs:", "10"}};
    const fs::path project = h.dir / "PROJ.des", dsc = h.dir / "PROJ.dsc";
    fs::path listing = h.dir / "PROJ.err";
    std::vector<fs::path> unchanged = {project};  // besides the listing
    std::function<void()> run;
    if (command == "View > Index") {
      listing = h.dir / "PROJ.inx";
      run = [this] { h.w->action("mnuViewInx")->trigger(); };
    } else if (command == "Check > D-File") {
      // The D-file made by Export > D-File, not checked.
      prompts->answers["Would you like to check the D-File?"] = MsgResult::No;
      h.w->action("mnuExpDFile")->trigger();
      prompts->answers["Would you like to check the D-File?"] = MsgResult::Yes;
      QVERIFY2(fs::exists(dsc), prompts->messages().empty() ? "" : prompts->messages().back().c_str());
      unchanged.push_back(dsc);
      run = [this, prompts, dsc] {
        prompts->textAnswers = {dsc.string()};
        h.w->action("mnuChkDsc")->trigger();
      };
    } else if (command == "Export > D-File, checked") {
      // The export is done and said before the check is offered: Cancel
      // ends the check.
      unchanged.clear();
      run = [this] { h.w->action("mnuExpDFile")->trigger(); };
    } else if (command == "Renumber > Series") {
      listing = h.dir / "PROJ_Renum.txt";
      run = [this] { h.w->action("mnuRenSer")->trigger(); };
    } else {
      const fs::path text = h.dir / "notes.txt";
      pvtest::WriteBytes(text, "TEXT\r\n");
      listing = ProblemReportPath(text.string());
      run = [this, prompts, text] {
        prompts->textAnswers = {text.string()};
        h.w->action("mnuFindProbChar")->trigger();
      };
    }
    pvtest::RunWithChangedListing(*prompts, listing, unchanged, static_cast<MsgResult>(answer), run);
    delete EditWindow();
  }

  // A viewer taller than the screen (its size kept from a larger screen)
  // is fitted to it, status bar and all.
  void aViewerTallerThanTheScreenFitsIt() {
    h.OpenProject(ViewsProject(), "PROJ.des");
    pvtest::WriteBytes(h.dir / "PROJ.nbr", "NEIGHBORS\r\n");
    frmEdit* v = EditWindow();
    const QRect screen = v->screen()->availableGeometry();
    v->resize(screen.width() / 2, screen.height() * 3);
    h.w->action("mnuViewNbr")->trigger();
    QVERIFY(v->isVisible());
    QTRY_VERIFY2(screen.contains(v->frameGeometry()),
                 qPrintable(QString("%1x%2 at %3,%4").arg(v->frameGeometry().width()).arg(v->frameGeometry().height())
                                .arg(v->frameGeometry().x()).arg(v->frameGeometry().y())));
    v->hide();
  }

  void exportIndexCsvAndPoi() {
    OpenProject();
    h.w->action("mnuExportCSV")->trigger();
    std::string golden = ViewsGolden("proj.csv");
    golden.replace(0, golden.find("\r\n"), MarkListingTitle(Path("PROJ.des"), Today()));
    QCOMPARE(pvtest::ReadBytes(h.dir / "PROJ.csv"), golden);
    h.w->action("mnuExportPOI")->trigger();
    QCOMPARE(h.prompts->messages(), (std::vector<std::string>{".csv file created!", "POI file created!"}));
    QCOMPARE(pvtest::ReadBytes(h.dir / "PROJ_poi.csv").substr(0, 30), std::string("-77.20958,39.20958,TEST MARK 1"));
  }

  void markListingFillsTheListOnce() {
    OpenProject();
    ListingsForm()->Clear();
    QStringList shown;
    QString caption;
    pvtest::WhenModal([&](QWidget*) {
      frmListings* list = ListingsForm();
      caption = list->windowTitle();
      for (int i = 0; i < list->lstChoices->count(); ++i) shown << list->lstChoices->item(i)->text();
      list->cmdOkay->click();
    });
    h.w->action("mnuViewStaList")->trigger();
    QCOMPARE(caption, QString("View Mark list"));
    QCOMPARE(shown.size(), 3);
    QVERIFY(shown[0].startsWith("0001 TEST MARK 1"));
  }

  void importPilvorFileFromTheMenu() {
    OpenProject();
    // A long county name: the county is read from columns 28-47 only. The
    // project holds neither PID: both marks are new.
    const std::string sheets = "1\r\n AB2234  DESIGNATION -  ZEBRA\r\n"
                               " AB2234  STATE/COUNTY-  AK/PRINCE OF WALES-OUTER KETCHIKAN\r\n AB2234\r\n"
                               "1\r\n AB2235  DESIGNATION -  APPLE\r\n AB2235\r\n";
    pvtest::WriteBytes(h.dir / "sheets.dat", sheets);
    QStringList listed;
    pvtest::WhenModal([&listed](QWidget*) {
      pvtest::WhenModal([&listed](QWidget*) {
        frmListings* list = ListingsForm();
        for (int i = 0; i < list->lstChoices->count(); ++i) {
          listed << list->lstChoices->item(i)->text();
          list->lstChoices->item(i)->setSelected(true);
        }
        list->cmdOkay->click();
      });
      IntOptDialog()->cmdOkay->click();
    });
    h.prompts->textAnswers.push_back(Path("sheets.dat"));
    h.prompts->textAnswers.push_back("5");
    h.w->action("mnuImportDat")->trigger();
    QCOMPARE(listed.size(), 2);
    QVERIFY(listed[0].startsWith("AB2235 APPLE"));
    QCOMPARE(h.prompts->fileRequests.at(0).title, std::string("Open Dat File"));
    QCOMPARE(h.prompts->asked.at(1).text, std::string("Enter Starting SSN:\n(Highest SSN used - 12)"));
    QCOMPARE(h.prompts->messages(), std::vector<std::string>{"Done!"});
    // SSN 5 is in use: the marks go to 6 and 7, in list order.
    QCOMPARE(intSSNIndex[6], int16_t(5));
    QCOMPARE(intSSNIndex[7], int16_t(6));
    QCOMPARE(pvtest::ReadBytes(h.dir / "sheets.dat"), sheets);
    int16_t flag = 1;
    ReadDescRecord(strDesFileName, flag, 7);
    QCOMPARE(flag, int16_t(0));
    QCOMPARE(CurDesc.Designation.trimmed(), std::string("ZEBRA"));
    QCOMPARE(CurDesc.State.str(), std::string("AK"));
    QCOMPARE(CurDesc.County.str(), std::string("PRINCE OF WALES-OUTE") + std::string(5, ' '));
    QCOMPARE(ProcessingDialog()->windowTitle(), QString("Import From Pilvor File"));
    QCOMPARE(ProcessingDialog()->Prgb->value(), 2);
    QVERIFY(!ProcessingDialog()->isVisible());
  }

  // The project holds AB1234 (SSN 0012) and AB1235 (SSN 0005); a datasheet
  // file of both and a new PID, every mark chosen, starting SSN 5. The
  // import added each held PID again at a new SSN: two marks with one PID.
  // One question names the held ones: Yes replaces each at its own SSN, No
  // skips them (named after "Done!"), Cancel writes nothing.
  void importPilvorFileAsksOnceAboutHeldPids() {
    const std::string sheets =
        "1\r\n AB1234  DESIGNATION -  ZEBRA\r\n AB1234  PID         -  AB1234\r\n AB1234\r\n"
        "1\r\n AB9999  DESIGNATION -  APPLE\r\n AB9999  PID         -  AB9999\r\n AB9999\r\n"
        "1\r\n AB1235  DESIGNATION -  MIDDLE\r\n AB1235  PID         -  AB1235\r\n AB1235\r\n";
    const std::string question =
        "2 marks found are already in the project: AB1235 at SSN 0005, AB1234 at SSN 0012.\r\n"
        "Replace them?\r\n(No skips them; Cancel imports nothing.)";
    struct Case {
      MsgResult answer;
      std::vector<std::string> said;  // after the question
      // The marks after, in file order: SSN, PID and designation.
      std::vector<std::string> marks;
    } cases[] = {
        {MsgResult::Yes, {"Done!"}, {"0001 TEST MARK 1", "0012 AB1234 ZEBRA", "0005 AB1235 MIDDLE", "0006 AB9999 APPLE"}},
        {MsgResult::No,
         {"Done!\r\n2 PIDs already in the project (skipped): AB1235, AB1234."},
         {"0001 TEST MARK 1", "0012 AB1234 SECOND MARK", "0005 AB1235 THIRD MARK", "0006 AB9999 APPLE"}},
        {MsgResult::Cancel, {}, {"0001 TEST MARK 1", "0012 AB1234 SECOND MARK", "0005 AB1235 THIRD MARK"}},
    };
    for (const Case& c : cases) {
      OpenProject();
      pvtest::WriteBytes(h.dir / "sheets.dat", sheets);
      pvtest::WhenModal([](QWidget*) {
        pvtest::WhenModal([](QWidget*) {
          frmListings* list = ListingsForm();
          for (int i = 0; i < list->lstChoices->count(); ++i) list->lstChoices->item(i)->setSelected(true);
          list->cmdOkay->click();
        });
        IntOptDialog()->cmdOkay->click();
      });
      h.prompts->textAnswers.push_back(Path("sheets.dat"));
      h.prompts->textAnswers.push_back("5");
      h.prompts->messageAnswers.push_back(c.answer);
      h.w->action("mnuImportDat")->trigger();
      std::vector<std::string> said = h.prompts->messages();
      QVERIFY(!said.empty());
      QCOMPARE(said.front(), question);
      QCOMPARE(h.prompts->asked.at(2).buttons, MsgButtons::YesNoCancelDefaultNo);
      said.erase(said.begin());
      QCOMPARE(said, c.said);
      h.prompts->asked.clear();
      const std::string bytes = pvtest::ReadBytes(h.dir / "PROJ.des");
      std::vector<std::string> marks;
      for (std::size_t at = kDescRecordLength; at + kDescRecordLength <= bytes.size(); at += kDescRecordLength) {
        DescRecord r;
        SetRecordBytes(r, std::string_view(bytes).substr(at, kDescRecordLength));
        const std::string pid = r.PID.trimmed();
        marks.push_back(r.SSN.str() + (pid.empty() ? "" : " " + pid) + " " + r.Designation.trimmed());
      }
      const auto listed = [](const std::vector<std::string>& v) {
        QStringList l;
        for (const std::string& m : v) l << QString::fromStdString(m);
        return l;
      };
      QCOMPARE(listed(marks), listed(c.marks));
      if (c.answer == MsgResult::Cancel) QCOMPARE(bytes, ViewsProject());
    }
  }

  // Yes to the held PID with Position alone ticked wrote a blank record plus
  // the position over the mark: its condition, recovery code, text and
  // state were gone. Yes replaces the parts chosen and keeps the rest. A
  // datasheet whose text holds "@" was stored ("Done!") and then refused by
  // every writer; it is left out and named, as the web imports leave it.
  void importPilvorFileKeepsWhatWasNotChosenAndSkipsAnAtSign() {
    OpenProject();
    int16_t flag = 1;
    ReadDescRecord(strDesFileName, flag, 12);
    QCOMPARE(flag, int16_t(0));
    DescRecord held = CurDesc;
    held.Condition = "G";
    held.RecCode = "F";
    held.State = "VA";
    held.NewText = "RECOVERED AS DESCRIBED.";
    CurDesc = held;
    int16_t slot = 0;
    std::string written;
    WriteDescRecord(strDesFileName, 12, slot, written);
    QVERIFY2(written.empty(), written.c_str());
    const std::string sheets =
        "1\r\n AB1234  DESIGNATION -  ZEBRA\r\n AB1234  PID         -  AB1234\r\n"
        " AB1234  STATE/COUNTY-  MD/HOWARD\r\n AB1234'A NEW TEXT.\r\n AB1234\r\n"
        "1\r\n AB9999  DESIGNATION -  MAIL BOX\r\n AB9999  PID         -  AB9999\r\n"
        " AB9999'WRITE TO FIELD.PARTY@EXAMPLE.ORG.\r\n AB9999\r\n";
    pvtest::WriteBytes(h.dir / "sheets.dat", sheets);
    for (const bool positionOnly : {true, false}) {
      pvtest::WhenModal([positionOnly](QWidget*) {
        pvtest::WhenModal([](QWidget*) {
          frmListings* list = ListingsForm();
          for (int i = 0; i < list->lstChoices->count(); ++i) list->lstChoices->item(i)->setSelected(true);
          list->cmdOkay->click();
        });
        IntOptDialog()->chkHeading->setChecked(!positionOnly);
        IntOptDialog()->chkText->setChecked(!positionOnly);
        IntOptDialog()->chkPosition->setChecked(true);
        IntOptDialog()->cmdOkay->click();
      });
      h.prompts->asked.clear();
      h.prompts->textAnswers.push_back(Path("sheets.dat"));
      h.prompts->textAnswers.push_back("20");
      h.prompts->messageAnswers.push_back(MsgResult::Yes);
      h.w->action("mnuImportDat")->trigger();
      ReadDescRecord(strDesFileName, flag, 12);
      QCOMPARE(flag, int16_t(0));
      QCOMPARE(CurDesc.Designation.trimmed(), std::string("ZEBRA"));
      if (positionOnly) {
        QCOMPARE(h.prompts->messages().back(), std::string("Done!"));
        QCOMPARE(CurDesc.Condition.str() + CurDesc.RecCode.str() + CurDesc.State.str(), std::string("GFVA"));
        QCOMPARE(CurDesc.NewText.trimmed(), std::string("RECOVERED AS DESCRIBED."));
        // No text chosen: the mark of the "@" datasheet went in as a new
        // mark (SSN 20), held by the project for the second run.
        ReadDescRecord(strDesFileName, flag, 20);
        QCOMPARE(flag, int16_t(0));
      } else {
        QCOMPARE(h.prompts->messages().back(),
                 std::string("Done!\r\n1 datasheets skipped (\"@\" in their text): AB9999."));
        QCOMPARE(CurDesc.State.str(), std::string("MD"));
        QCOMPARE(CurDesc.NewText.trimmed(), std::string("RECOVERED AS DESCRIBED."));
        QVERIFY(pvtest::ReadBytes(h.dir / "PROJ.des").find("FIELD.PARTY") == std::string::npos);
      }
    }
  }
};

PV_QTEST_MAIN(ViewsTest)
#include "views_qtest.moc"
