// The D-file commands of the main window: Export > D-file (All Marks,
// Selected Marks), Check > D-File, Tools > Merge > .dsc Files and File >
// Exit's export, driven from the menus through the prompts seam to the files
// on disk.
#include <QAction>
#include <QImage>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <cstdio>
#include <unistd.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "support/qtestmain.h"
#include "mainwindowharness.h"
#include "desctext/ui/picklists.h"
#include "dfilecheck/checkstate.h"
#include "dfilecheck/checktestdata.h"
#include "exchange/dfiletestdata.h"
#include "exchange/dfilewriter.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmGetFile.h"
#include "gpsmap/ui/frmImage.h"
#include "filetools/ui/pclists.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectkind.h"
#include "store/projectopen.h"
#include "store/ui/textview.h"
#include "support/lockedtarget.h"
#include "support/realboxes.h"
#include "support/whenmodal.h"

namespace fs = std::filesystem;

namespace {

using checktest::CheckedMark;

// The project header with job code A1.
DescRecord DscHeader() {
  DescRecord h = dfiletest::HeaderRecord();
  std::string text(h.NewText.view());
  text.replace(49, 2, "A1");
  h.NewText = text;
  return h;
}

// Three clean marks: designations "NEW MARK 0001", "OLD MARK 0002",
// "NEW MARK 0003".
std::vector<DescRecord> CleanMarks() {
  return {CheckedMark(checktest::NewMark("0001")), CheckedMark(checktest::Recovery("0002")),
          CheckedMark(checktest::NewMark("0003"))};
}

// The SSNs of a D-file's descriptions, in file order.
std::vector<std::string> DscSsns(const std::string& dsc) {
  std::vector<std::string> out;
  for (std::size_t at = dsc.find('@'); at != std::string::npos; at = dsc.find('@', at + 1))
    out.push_back(dsc.substr(at + 1, 4));
  return out;
}

}  // namespace

class DFileCommandsTest : public QObject {
  Q_OBJECT

  pvtest::MainWindowHarness h;
  std::shared_ptr<ScriptedPrompts>& prompts = h.prompts;
  std::unique_ptr<frmMain>& w = h.w;
  fs::path& dir = h.dir;
  std::vector<ReadOnlyText>& viewed = h.viewed;

  void Load() { h.Load(); }
  void OpenProject(const std::vector<DescRecord>& marks) {
    std::string bytes(RecordBytes(DscHeader()));
    for (const DescRecord& m : marks) bytes += RecordBytes(m);
    h.OpenProject(bytes);
  }
  // A D-file of `marks` written by the writer, at `path`.
  void WriteDFile(const fs::path& path, const std::vector<DescRecord>& marks) {
    const fs::path project = dir / "src.des";
    dfiletest::WriteProject(project, DscHeader(), marks);
    std::vector<std::string> list;
    for (const DescRecord& m : marks) list.push_back(m.SSN.str());
    std::string p = project.string();
    const DFileExportResult r = ExportDFile(p, list, path.string(), AskUser());
    QVERIFY2(r.written, r.errorText.c_str());
    fs::remove(project);
  }
  std::string Dsc() const { return (dir / "job.dsc").string(); }
  // Once the multi-file chooser is up: the test folder, exactly `names`
  // selected, then OK (or Esc when `names` is empty).
  void PickInChooser(const std::vector<std::string>& names) {
    pvtest::WhenModal([this, names](QWidget* modal) {
      auto* f = qobject_cast<frmGetFile*>(modal);
      if (!f) {
        modal->close();
        return;
      }
      chooserTitle = f->windowTitle();
      f->SetFolder(dir.string());
      f->filFiles->clearSelection();
      for (int i = 0; i < f->filFiles->count(); ++i)
        if (std::find(names.begin(), names.end(), f->filFiles->Name(i)) != names.end())
          f->filFiles->item(i)->setSelected(true);
      if (names.empty()) QTest::keyClick(f->filFiles, Qt::Key_Escape);
      else f->cmdOK->click();
    });
  }
  QString chooserTitle;

 private slots:
  void init() { h.Start("dsc"); }
  void cleanup() { h.Stop(); }

  void menuItemsAreWiredAndEnabled() {
    OpenProject(CleanMarks());
    for (const char* name : {"mnuExpDFile", "mnuExpSelMks", "mnuChkDsc", "ToolsMergeDsc"})
      QVERIFY2(w->action(name)->isEnabled(), name);
    QCOMPARE(w->action("mnuExpDFile")->text(), QString("&All Marks"));
    QCOMPARE(w->action("mnuExpSelMks")->text(), QString("&Selected Marks"));
    QCOMPARE(w->action("ToolsMergeDsc")->text(), QString(".dsc Files"));
    QCOMPARE(w->action("mnuChkDsc")->text(), QString("&D-File (.dsc File)"));
  }

  // All Marks: the D-file beside the project in designation order, the
  // check with its answers, the counts and the listing left open.
  void allMarksExportsChecksAndShowsTheListing() {
    OpenProject(CleanMarks());
    w->action("mnuBySSN")->setChecked(false);
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::No, MsgResult::Ok};
    prompts->textAnswers = {"20240115"};
    w->action("mnuExpDFile")->trigger();

    const std::string dsc = pvtest::ReadBytes(Dsc());
    QCOMPARE(dsc.substr(0, 10), std::string("DN02.01.02"));
    QCOMPARE(DscSsns(dsc), (std::vector<std::string>{"0001", "0003", "0002"}));
    QCOMPARE(prompts->messages(),
             (std::vector<std::string>{"Would you like to check the D-File?", "Do you work in QZV Headquarters?",
                                       "Checking complete.\r\n 3 Descriptions checked.\r\n 0 Errors found\r\n"
                                       " 0 Warnings found"}));
    QCOMPARE(prompts->asked[0].title, std::string("Create D-File"));
    // Enter at the headquarters question answers No.
    QCOMPARE(prompts->asked[1].buttons, MsgButtons::YesNoDefaultNo);
    QCOMPARE(prompts->asked[1].title, std::string("Check D-File"));
    QCOMPARE(prompts->asked[2].text,
             std::string("Enter the date of the first leveling/GPS observation (YYYYMMDD):"));
    QCOMPARE(prompts->asked[3].title, std::string("Check .dsc file"));
    QVERIFY(!blnInHouse);
    QCOMPARE(dtmFirstObs, DateSerial(2024, 1, 15));
    // An external check: no stamp.
    QCOMPARE(dsc.substr(10, 8), std::string("PARVANE "));

    QCOMPARE(viewed.size(), std::size_t(1));
    QCOMPARE(viewed[0].fileName, strErrFileName);
    QCOMPARE(strErrFileName, (dir / "job.err").string());
    QCOMPARE(viewed[0].caption, "Error File - " + strErrFileName);
    QVERIFY(!viewed[0].wait);
    QVERIFY(viewed[0].place == ReadOnlyPlace::Maximized);
    const std::string listing = pvtest::ReadBytes(strErrFileName);
    QVERIFY(listing.find("DESCRIPTIONS PROCESSED: 3 ") != std::string::npos);

    // In SSN order when "List by SSN" is checked; the old D-file goes to
    // the recycle bin after the writer's own question.
    w->action("mnuBySSN")->setChecked(true);
    prompts->asked.clear();
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::No};
    w->action("mnuExpDFile")->trigger();
    QCOMPARE(prompts->messages(),
             (std::vector<std::string>{"File exists.  Overwrite?", "Would you like to check the D-File?"}));
    QCOMPARE(DscSsns(pvtest::ReadBytes(Dsc())), (std::vector<std::string>{"0001", "0002", "0003"}));
  }

  // All Marks on a project open for viewing only: it is not compressed, so
  // a deleted mark's cleared slot is still in it; the slot is no mark (it
  // was listed as "0000" and the export stopped "Record not found for point
  // 0000" with no D-file).
  void allMarksOfAReadOnlyProjectPassTheClearedSlots() {
    const std::vector<DescRecord> marks = CleanMarks();
    DescRecord cleared;
    ClearRecord(cleared);
    OpenProject({marks[0], cleared, marks[2]});
    const std::string des = strDesFileName;
    const std::string before = pvtest::ReadBytes(des);
    fs::permissions(des, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (geteuid() == 0) std::system(("chattr +i '" + des + "' 2>/dev/null").c_str());
    auto unlock = [&] {
      if (geteuid() == 0) std::system(("chattr -i '" + des + "' 2>/dev/null").c_str());
      fs::permissions(des, fs::perms::owner_read | fs::perms::owner_write);
    };
    if (!ProjectIsReadOnly(des)) {
      unlock();
      QSKIP("no read-only file can be made here");
    }
    prompts->messageAnswers = {MsgResult::No};  // no check
    w->action("mnuExpDFile")->trigger();
    const std::vector<std::string> messages = prompts->messages();
    const std::string after = pvtest::ReadBytes(des);
    unlock();
    QCOMPARE(messages, std::vector<std::string>{"Would you like to check the D-File?"});
    QCOMPARE(DscSsns(pvtest::ReadBytes(Dsc())), (std::vector<std::string>{"0001", "0003"}));
    QVERIFY(after == before);
  }

  void uncheckedMarksAreWarnedAbout() {
    std::vector<DescRecord> marks = CleanMarks();
    marks[1].DiscrepRun = "N";    // a mark with a PID
    marks[2].PID = "      ";
    marks[2].DiscrepRun = "N";    // no PID: never warned about
    OpenProject(marks);
    prompts->messageAnswers = {MsgResult::No};
    w->action("mnuExpDFile")->trigger();
    QCOMPARE(prompts->messages(),
             std::vector<std::string>{"\r\nDiscrep has not been run on all marks with PIDs!\r\nContinue?"});
    QCOMPARE(prompts->asked[0].title, std::string("Parvane"));
    QVERIFY(!fs::exists(Dsc()));

    marks[0].SpellChecked = "N";
    marks[0].NeighborRun = " ";
    OpenProject(marks);
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::No};
    w->action("mnuExpDFile")->trigger();
    QCOMPARE(prompts->messages()[0],
             std::string("Neighbor has not been run on all marks!\r\nSpelling has not been checked on all "
                         "marks!\r\nDiscrep has not been run on all marks with PIDs!\r\nContinue?"));
    QVERIFY(fs::exists(Dsc()));
  }

  void invalidObservationDateStopsBeforeTheCheck() {
    OpenProject(CleanMarks());
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Yes};
    prompts->textAnswers = {"2024-01-15"};
    w->action("mnuExpDFile")->trigger();
    QCOMPARE(prompts->messages().back(), std::string("Invalid observation date!"));
    QVERIFY(fs::exists(Dsc()));  // the D-file written stays
    QVERIFY(!fs::exists(strErrFileName));
    QVERIFY(viewed.empty());
  }

  // A "@" in a field would split the mark's description: the compression
  // the export starts with names it (a compressed project would hold it
  // too), the project and the old D-file stay as they were and no check is
  // offered.
  void failedExportKeepsTheOldDFile() {
    std::vector<DescRecord> marks = CleanMarks();
    marks[1].Stamping = "AB @ 12";
    OpenProject(marks);
    const std::string project = pvtest::ReadBytes(strDesFileName);
    pvtest::WriteBytes(Dsc(), "OLD");
    w->action("mnuExpDFile")->trigger();
    const std::string named = RecordEndMessage(marks[1], false);
    QCOMPARE(named.substr(0, named.find(".\r\n")), std::string("Mark 0002 holds \"@\" in Stamping"));
    QCOMPARE(prompts->messages(),
             std::vector<std::string>{"Unable to compress the project " + strDesFileName +
                                      " before the export:\r\n" + named + "\r\n"});
    QCOMPARE(prompts->asked.back().title, std::string("Parvane"));
    QCOMPARE(pvtest::ReadBytes(Dsc()), std::string("OLD"));
    QCOMPARE(pvtest::ReadBytes(strDesFileName), project);
  }

  // An e-mail address in the project comment (a project from before the
  // boxes refused "@"): the D-file would hold a comment record cut at the
  // "@" and a phantom description. The compression the export starts with
  // names the comment and nothing is written; an old D-file stays as it was.
  void aCommentWithAnAtSignIsNamedAndNothingIsWritten() {
    DescRecord header = DscHeader();
    std::string text(header.NewText.view());
    text.replace(kHdrComment.start - 1, 31, "CONTACT FIELD.PARTY@EXAMPLE.ORG");
    header.NewText = text;
    std::string bytes(RecordBytes(header));
    for (const DescRecord& m : CleanMarks()) bytes += RecordBytes(m);
    h.OpenProject(bytes);
    const std::string message = "Unable to compress the project " + strDesFileName +
                                " before the export:\r\n" + RecordEndMessage(header, true) + "\r\n";
    QVERIFY(message.find("The project header holds \"@\" in the project comment.") != std::string::npos);
    w->action("mnuExpDFile")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{message});
    QVERIFY(!fs::exists(Dsc()));
    for (const auto& e : fs::directory_iterator(dir))  // no scratch D-file either
      QVERIFY2(e.path().filename().string().find(".dsc") == std::string::npos,
               e.path().string().c_str());

    pvtest::WriteBytes(Dsc(), "OLD");
    prompts->asked.clear();
    w->action("mnuExpDFile")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{message});
    QCOMPARE(pvtest::ReadBytes(Dsc()), std::string("OLD"));
    QCOMPARE(pvtest::ReadBytes(strDesFileName), bytes);
  }

  // File > Exit with changes: Yes writes the D-file, then the program ends.
  void exitYesWritesTheDFile() {
    OpenProject(CleanMarks());
    w->blnChangesMadeToFile = true;
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::No};
    w->action("mnuExit")->trigger();
    const std::vector<std::string> asked = prompts->messages();
    QVERIFY(asked.size() >= 2);
    QCOMPARE(std::vector<std::string>(asked.begin(), asked.begin() + 2),
             (std::vector<std::string>{"Changes have been made to the file.\r\nWould you like to export the .dsc file?",
                                       "Would you like to check the D-File?"}));
    QCOMPARE(DscSsns(pvtest::ReadBytes(Dsc())).size(), std::size_t(3));
  }

  // The Yes/No questions whose No gives work up, shown as the program
  // shows them: Esc and the close box leave the question up (the user
  // answers with a button), and the user's Yes then does its work. (Esc
  // answered No: the program quit without the D-file export, the photo's
  // labels were dropped.)
  void escLeavesYesNoQuestionsUp() {
    auto esc = std::make_shared<pvtest::EscPrompts>();
    prompts = esc;
    InstallPrompts(esc);
    OpenProject(CleanMarks());
    const fs::path photo = dir / "photo.jpg";
    QImage dark(400, 300, QImage::Format_RGB32);
    dark.fill(QColor(20, 30, 40));
    QVERIFY(dark.save(QString::fromStdString(photo.string()), "JPG"));
    const std::string original = pvtest::ReadBytes(photo);

    struct Row {
      const char* command;
      std::string question;
      std::vector<MsgResult> answers;  // the user's buttons, in order
      std::function<QString()> run;    // runs the command; "" when Yes did its work
    };
    const std::vector<Row> rows = {
        {"picture viewer, Exit after a label", "Save changes?", {MsgResult::Yes},
         [&] {
           frmImage* viewer = ImageWindow();
           if (!viewer->ShowPicture(photo.string()).empty()) return QString("no picture");
           viewer->show();
           if (!QTest::qWaitForWindowExposed(viewer)) return QString("viewer not shown");
           viewer->Form_Resize();
           viewer->action("mnuStdLabel")->trigger();
           QTest::mouseClick(viewer->Picture2, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
           viewer->action("mnuExit")->trigger();
           return pvtest::ReadBytes(photo) != original ? QString() : QString("the labels were not saved");
         }},
        {"File > Exit with changes", "Changes have been made to the file.", {MsgResult::Yes, MsgResult::No},
         [&] {
           w->blnChangesMadeToFile = true;
           w->action("mnuExit")->trigger();
           return fs::exists(Dsc()) ? QString() : QString("no D-file exported");
         }},
    };
    QStringList faults;
    for (const Row& row : rows) {
      esc->shown.clear();
      esc->messageAnswers.assign(row.answers.begin(), row.answers.end());
      const QString fault = row.run();
      const std::string stayed = esc->StayedAt(row.question);
      if (stayed != "stayed") faults << QString("%1: Esc %2").arg(row.command, QString::fromStdString(stayed));
      if (!fault.isEmpty()) faults << QString("%1: %2").arg(row.command, fault);
    }
    if (IsImageWindowLoaded()) delete ImageWindow();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  void selectedMarksInListOrder() {
    OpenProject(CleanMarks());
    w->action("mnuBySSN")->setChecked(true);
    const std::string out = (dir / "some.dsc").string();
    pvtest::WriteBytes(out, "OLD");
    prompts->textAnswers = {out};
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    QStringList shown;
    QString caption;
    pvtest::WhenModal([&](QWidget*) {
      frmListings* pick = ListingsForm();
      caption = pick->windowTitle();
      for (int i = 0; i < pick->lstChoices->count(); ++i) shown << pick->lstChoices->item(i)->text();
      pick->lstChoices->item(2)->setSelected(true);
      pick->lstChoices->item(0)->setSelected(true);
      pick->cmdOkay->click();
    });
    pvtest::ShowWatch processing(ProcessingDialog());
    w->action("mnuExpSelMks")->trigger();
    // The progress window came up without blocking while the marks were
    // written, and is gone (only the wait pointer showed).
    QCOMPARE(processing.shows, 1);
    QVERIFY(!ProcessingDialog()->isVisible());
    QCOMPARE(ProcessingDialog()->windowTitle(), QString("Parvane"));
    QCOMPARE(ProcessingDialog()->lblProcessing->text(), QString("Creating D-File."));
    QCOMPARE(ProcessingDialog()->lblInfo->text(), QString("Please wait..."));
    QCOMPARE(ProcessingDialog()->Prgb->maximum(), 2);
    QCOMPARE(ProcessingDialog()->Prgb->value(), 2);
    QCOMPARE(caption, QString("Select Marks to Export"));
    QCOMPARE(shown.size(), 3);
    QVERIFY(shown[0].startsWith("0001 "));
    const FileDialogRequest& req = prompts->fileRequests.at(0);
    QCOMPARE(req.title, std::string("Create D-File of Select Marks"));
    QCOMPARE(req.filter, std::string("D-Files (*.dsc)|*.dsc"));
    QCOMPARE(prompts->messages(), (std::vector<std::string>{"File exists.  Overwrite?", "D-File created!"}));
    QCOMPARE(prompts->asked[1].title, std::string("NEW D-FILE"));
    QCOMPARE(DscSsns(pvtest::ReadBytes(out)), (std::vector<std::string>{"0001", "0003"}));
    // The old file went to the recycle bin once the new one was complete.
    QVERIFY(fs::exists(fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files" / "some.dsc"));
    QVERIFY(viewed.empty());  // no check offered
  }

  // A read-only project whose index rebuild fails: the other program adds a
  // record whose SSN is no number while the marks are being picked. The
  // writer's "Export D-File" box shows its text, then the export ends. The
  // question-answerer said Yes to that box too and hid it, and "D-File
  // created!" followed with no D-file written.
  void selectedMarksStopWhereTheIndexRebuildFails() {
    OpenProject(CleanMarks());
    const std::string des = strDesFileName;
    auto lock = [&] {
      fs::permissions(des, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      if (geteuid() == 0) std::system(("chattr +i '" + des + "' 2>/dev/null").c_str());
    };
    auto unlock = [&] {
      if (geteuid() == 0) std::system(("chattr -i '" + des + "' 2>/dev/null").c_str());
      fs::permissions(des, fs::perms::owner_read | fs::perms::owner_write);
    };
    lock();
    if (!ProjectIsReadOnly(des)) {
      unlock();
      QSKIP("no read-only file can be made here");
    }
    DescRecord bad = CleanMarks()[0];
    bad.SSN = "-001";
    const std::string bytes = pvtest::ReadBytes(des) + std::string(RecordBytes(bad));
    const std::string out = (dir / "some.dsc").string();
    prompts->textAnswers = {out};
    prompts->messageAnswers = {MsgResult::Ok};
    pvtest::WhenModal([&](QWidget*) {
      unlock();
      pvtest::WriteBytes(des, bytes);
      lock();
      frmListings* pick = ListingsForm();
      pick->lstChoices->item(0)->setSelected(true);
      pick->cmdOkay->click();
    });
    w->action("mnuExpSelMks")->trigger();
    const std::vector<std::string> messages = prompts->messages();
    unlock();
    QCOMPARE(messages, std::vector<std::string>{"Error indexing file!\r\n"});
    QCOMPARE(prompts->asked.back().title, std::string("Export D-File"));
    QVERIFY(!fs::exists(out));
    QCOMPARE(pvtest::ReadBytes(des), bytes);
    QVERIFY(!ProcessingDialog()->isVisible());
  }

  // A D-file asked for in a folder that cannot be written: the message names
  // the file and the step, not just the system's "Permission denied".
  void exportToAReadOnlyFolderNamesTheFile() {
    OpenProject(CleanMarks());
    const fs::path locked = dir / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    if (geteuid() == 0) std::system(("chattr +i '" + locked.string() + "' 2>/dev/null").c_str());
    const bool writable = std::fopen((locked / "probe").c_str(), "w") != nullptr;
    auto unlock = [&] {
      if (geteuid() == 0) std::system(("chattr -i '" + locked.string() + "' 2>/dev/null").c_str());
      fs::permissions(locked, fs::perms::owner_all);
    };
    if (writable) {
      unlock();
      QSKIP("no read-only folder can be made here");
    }
    const std::string out = (locked / "some.dsc").string();
    prompts->textAnswers = {out};
    prompts->messageAnswers = {MsgResult::Ok};
    pvtest::WhenModal([](QWidget*) {
      frmListings* pick = ListingsForm();
      pick->lstChoices->item(0)->setSelected(true);
      pick->cmdOkay->click();
    });
    w->action("mnuExpSelMks")->trigger();
    const std::vector<std::string> messages = prompts->messages();
    const bool left = fs::exists(out);
    unlock();
    QCOMPARE(messages.size(), std::size_t(1));
    QVERIFY2(messages[0].find("Unable to write the D-file " + out) != std::string::npos,
             messages[0].c_str());
    QVERIFY(!left);
  }

  // Export > D-File > All Marks onto a D-file that cannot be written over:
  // an immutable one was refused with the recycle bin's words alone
  // ("Operation not permitted\r\nUnable to save original to recycle bin!"),
  // naming no file; one with its write bits off was written over by the
  // super-user. Each is refused, the message names the D-file, and it is as
  // it was, with nothing left beside it.
  void allMarksOntoADFileThatCannotBeWrittenNamesIt_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"immutable", "write bits off", "folder"}) QTest::newRow(kind) << kind;
  }
  void allMarksOntoADFileThatCannotBeWrittenNamesIt() {
    QFETCH(QString, kind);
    OpenProject(CleanMarks());
    pvtest::LockedTarget dsc(Dsc(), kind.toStdString(), "OLD");
    if (!dsc.Made()) QSKIP("no such file can be made here");
    std::vector<std::string> before;
    for (const auto& e : fs::directory_iterator(dir)) before.push_back(e.path().filename().string());
    std::sort(before.begin(), before.end());
    // Overwrite: Yes; check the D-file: No.
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::No};
    w->action("mnuExpDFile")->trigger();
    const std::vector<std::string> messages = prompts->messages();
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(dir)) after.push_back(e.path().filename().string());
    std::sort(after.begin(), after.end());
    QVERIFY(dsc.Unchanged());
    dsc.Release();
    QVERIFY(!messages.empty());
    QVERIFY2(messages.back().find(Dsc()) != std::string::npos, messages.back().c_str());
    QVERIFY2(messages.back().find("Would you like to check") == std::string::npos, messages.back().c_str());
    QCOMPARE(after, before);
  }

  void selectedMarksWithNoneSelected() {
    OpenProject(CleanMarks());
    const std::string out = (dir / "none.dsc").string();
    prompts->textAnswers = {out};
    pvtest::WhenModal([](QWidget*) { ListingsForm()->cmdOkay->click(); });
    w->action("mnuExpSelMks")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"No marks selected!"});
    QVERIFY(!fs::exists(out));

    // Esc in the selection window ends the command silently.
    prompts->asked.clear();
    prompts->textAnswers = {out};
    pvtest::WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    w->action("mnuExpSelMks")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
    QVERIFY(!fs::exists(out));
  }

  // Check > D-File: the questions first, then the file's first byte; the
  // listing lands beside the checked file.
  void checkDFileWritesTheListingBesideIt() {
    Load();
    const fs::path sub = dir / "in";
    fs::create_directories(sub);
    WriteDFile(sub / "x.dsc", CleanMarks());
    prompts->textAnswers = {(sub / "x.dsc").string(), "20240115"};
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    w->action("mnuChkDsc")->trigger();
    const FileDialogRequest& req = prompts->fileRequests.at(0);
    QCOMPARE(req.title, std::string("Open D-File"));
    QCOMPARE(req.folder, QDir::homePath().toStdString() + "/");
    QCOMPARE(prompts->asked[1].buttons, MsgButtons::YesNo);  // Enter answers Yes
    QVERIFY(blnInHouse);
    QCOMPARE(prompts->messages().back(),
             std::string("Checking complete.\r\n 3 Descriptions checked.\r\n 0 Errors found\r\n 0 Warnings found"));
    const fs::path listing = sub / "x.err";
    QVERIFY(pvtest::ReadBytes(listing).find("LOAD STATUS: READY") != std::string::npos);
    // In-house without errors: stamped.
    QCOMPARE(pvtest::ReadBytes(sub / "x.dsc").substr(10, 8), std::string("QALVROTE"));
    QCOMPARE(GetSetting("Parvane", "Settings", "LastDscDirectory", ""), sub.string() + "/");
    QCOMPARE(GetSetting("Parvane", "Settings", "LastDscFullName", ""), sub.string() + "/");
    QCOMPARE(viewed.size(), std::size_t(1));
    QCOMPARE(viewed[0].fileName, listing.string());
    QVERIFY(viewed[0].place == ReadOnlyPlace::TallCentred);
    QVERIFY(!viewed[0].wait);
  }

  // Check > D-File of a large project with repeated positions ran for
  // seconds with no progress shown and could not be stopped. The progress
  // window shows the bytes walked under the check's own labels and, while
  // it shows, holds the program's input (the other windows wait); its
  // Cancel stops the check: no listing (the old one stays), no stamp, and
  // the message says so. Not cancelled, the same check ends as always.
  void aLongCheckShowsItsProgressAndCanBeCancelled() {
    Load();
    std::vector<DescRecord> marks;
    for (int i = 1; i <= 200; ++i) {
      char ssn[5];
      std::snprintf(ssn, sizeof ssn, "%04d", i);
      DescRecord m = CheckedMark(checktest::NewMark(ssn));
      m.Latitude = i % 2 ? "391234.56789" : "391000.00000";  // two places
      marks.push_back(m);
    }
    const fs::path dsc = dir / "big.dsc", listing = dir / "big.err";
    WriteDFile(dsc, marks);
    const std::string before = pvtest::ReadBytes(dsc);
    pvtest::WriteBytes(listing, "OLD LISTING\r\n");

    struct Seen {
      int value = -1, maximum = -1;
      QString label;
      bool modal = false, cancelShown = false;
    } seen;
    bool cancel = true;
    QTimer poll;
    poll.setInterval(0);
    connect(&poll, &QTimer::timeout, [&] {
      dlgProcessing* d = ProcessingDialog();
      if (seen.value >= 0 || !d->isVisible() || d->Prgb->isHidden() || d->Prgb->value() <= 0) return;
      seen.value = d->Prgb->value();
      seen.maximum = d->Prgb->maximum();
      seen.label = d->lblProcessing->text();
      seen.modal = QApplication::activeModalWidget() == d;
      auto* button = d->findChild<QPushButton*>("cmdCancel");
      seen.cancelShown = button && button->isVisible();
      if (cancel && seen.cancelShown) button->click();
    });
    poll.start();
    prompts->textAnswers = {dsc.string(), "20240115"};
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    w->action("mnuChkDsc")->trigger();
    QVERIFY2(seen.value > 0 && seen.value < seen.maximum, "the bar never moved");
    QVERIFY2(seen.label.startsWith("Checking Description for SSN:"), qPrintable(seen.label));
    QVERIFY(seen.modal);
    QVERIFY(seen.cancelShown);
    QCOMPARE(prompts->messages().back(),
             std::string("Check cancelled.\r\nNo listing was written, and the D-file was not stamped."));
    QCOMPARE(prompts->asked.back().title, std::string("Check .dsc File"));
    QCOMPARE(pvtest::ReadBytes(listing), std::string("OLD LISTING\r\n"));
    QCOMPARE(pvtest::ReadBytes(dsc), before);
    QVERIFY(viewed.empty());
    QVERIFY(!ProcessingDialog()->isVisible());
    QCOMPARE(ProcessingDialog()->windowModality(), Qt::NonModal);

    // Run to its end: the listing with its duplicate warnings, the stamp.
    seen = Seen{};
    cancel = false;
    prompts->asked.clear();
    prompts->textAnswers = {dsc.string(), "20240115"};
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    w->action("mnuChkDsc")->trigger();
    poll.stop();
    QVERIFY(seen.cancelShown);
    QVERIFY2(prompts->messages().back().rfind("Checking complete.\r\n 200 Descriptions checked.\r\n 0 Errors found", 0) == 0,
             prompts->messages().back().c_str());
    const std::string listed = pvtest::ReadBytes(listing);
    QVERIFY(listed.find("Duplicate Latitude and Longitude found (0001).") != std::string::npos);
    QVERIFY(listed.find("LOAD STATUS: READY") != std::string::npos);
    QCOMPARE(pvtest::ReadBytes(dsc).substr(10, 8), std::string("QALVROTE"));
    QCOMPARE(viewed.size(), std::size_t(1));
    QVERIFY(!ProcessingDialog()->isVisible());
    QVERIFY(ProcessingDialog()->findChild<QPushButton*>("cmdCancel")->isHidden());
  }

  // In the program the listing opens in the text viewer, read-only, and the
  // command returns with the viewer left open.
  void theListingIsLeftOpenInTheTextViewer() {
    UseTextViewerForReadOnlyTexts();
    Load();
    WriteDFile(dir / "v.dsc", CleanMarks());
    prompts->textAnswers = {(dir / "v.dsc").string(), "20240115"};
    prompts->messageAnswers = {MsgResult::No, MsgResult::Ok};
    w->action("mnuChkDsc")->trigger();
    frmEdit* viewer = EditWindow();
    QVERIFY(viewer->isVisible());
    QVERIFY(!viewer->isModal());
    QCOMPARE(viewer->EditFileMode, std::string("View"));
    QCOMPARE(viewer->EditFileName, (dir / "v.err").string());
    QCOMPARE(viewer->Text(), pvtest::ReadBytes(dir / "v.err"));
    QVERIFY(viewer->txtEdit->isReadOnly());
    // Its caption says what it shows, also once the window is active (it
    // once turned into the bare path).
    QApplication::setActiveWindow(viewer);
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    QCOMPARE(viewer->windowTitle(), QString::fromStdString("Error File - " + (dir / "v.err").string()));
    viewer->close();
  }

  // A D-file in a folder of non-ASCII letters: the listing names it in its
  // own code page, so the viewer shows the path as the file system has it
  // (not "PrÃ¼fung"); a letter the code page cannot hold shows as "?".
  void theListingNamesTheFolderAsTheFileSystemHasIt() {
    UseTextViewerForReadOnlyTexts();
    Load();
    struct Case {
      const char* folder;    // UTF-8, as the file system has it
      const char* listed;    // the listing's bytes for it (Windows-1252)
      const char* shown;     // what the viewer shows (UTF-8)
    };
    const Case cases[] = {
        {"Feld Daten \u00FCn\u00EFcode/Pr\u00FCfung", "Feld Daten \xFCn\xEF" "code/Pr\xFC" "fung",
         "Feld Daten \u00FCn\u00EFcode/Pr\u00FCfung"},
        {"\u0141\u00F3d\u017A \u017E\u20AC", "?\xF3" "d? \x9E\x80", "?\u00F3d? \u017E\u20AC"},
    };
    for (const Case& c : cases) {
      const fs::path sub = dir / c.folder;
      fs::create_directories(sub);
      WriteDFile(sub / "u.dsc", CleanMarks());
      prompts->asked.clear();
      prompts->textAnswers = {(sub / "u.dsc").string(), "20240115"};
      prompts->messageAnswers = {MsgResult::No, MsgResult::Ok};
      w->action("mnuChkDsc")->trigger();
      const std::string listing = pvtest::ReadBytes(sub / "u.err");
      const std::string line = "LISTING FILE for: " + dir.string() + "/" + c.listed + "/u.dsc\r\n";
      QVERIFY2(listing.find(line) != std::string::npos, listing.substr(0, 200).c_str());
      frmEdit* viewer = EditWindow();
      QVERIFY(viewer->isVisible());
      const QString shown = "LISTING FILE for: " + QString::fromStdString(dir.string()) + "/" +
                            QString::fromUtf8(c.shown) + "/u.dsc";
      QVERIFY2(viewer->txtEdit->toPlainText().contains(shown), qPrintable(viewer->txtEdit->toPlainText().left(200)));
      viewer->close();
    }
  }

  void checkDFileRefusesOtherFiles() {
    Load();
    const fs::path text = dir / "notes.dsc";
    pvtest::WriteBytes(text, "Not a D-file\r\n");
    prompts->textAnswers = {text.string(), "20240115"};
    prompts->messageAnswers = {MsgResult::No};
    w->action("mnuChkDsc")->trigger();
    QCOMPARE(prompts->messages().back(), std::string("Invalid File Type!"));
    QCOMPARE(prompts->asked.back().title, "Check " + text.string());
    QCOMPARE(pvtest::ReadBytes(text), std::string("Not a D-file\r\n"));
    QVERIFY(!fs::exists(dir / "notes.err"));
    QCOMPARE(GetSetting("Parvane", "Settings", "LastDscDirectory", "unset"), std::string("unset"));

    // A bad date is refused before the file is looked at.
    prompts->asked.clear();
    prompts->textAnswers = {text.string(), ""};
    prompts->messageAnswers = {MsgResult::No};
    w->action("mnuChkDsc")->trigger();
    QCOMPARE(prompts->messages().back(), std::string("Invalid observation date!"));

    // A missing file: its reason, titled as the command.
    prompts->asked.clear();
    prompts->textAnswers = {(dir / "gone.dsc").string(), "20240115"};
    prompts->messageAnswers = {MsgResult::No};
    w->action("mnuChkDsc")->trigger();
    QCOMPARE(prompts->messages().back(), std::string("File not found"));
    QCOMPARE(prompts->asked.back().title, std::string("Check .dsc File"));
    QVERIFY(viewed.empty());
  }

  // Two D-files holding SSN 0001: the merged D-file keeps the second's.
  void mergeKeepsTheLastFilesDescription() {
    OpenProject(CleanMarks());
    const auto indexBefore = intSSNIndex;
    DescRecord first = CheckedMark(checktest::NewMark("0001"));
    first.Designation = "FIRST FILE MARK";
    DescRecord second = CheckedMark(checktest::NewMark("0001"));
    second.Designation = "SECOND FILE MARK";
    WriteDFile(dir / "a.dsc", {first, CheckedMark(checktest::Recovery("0002"))});
    WriteDFile(dir / "b.dsc", {second});
    const std::string merged = (dir / "Merged.dsc").string();
    PickInChooser({"b.dsc", "a.dsc"});
    prompts->textAnswers = {merged, "1/15/2024"};
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::No, MsgResult::Ok};
    w->action("ToolsMergeDsc")->trigger();
    QCOMPARE(chooserTitle, QString("Select D-Files to be Merged:"));

    const std::string dsc = pvtest::ReadBytes(merged);
    QCOMPARE(DscSsns(dsc), (std::vector<std::string>{"0001", "0002"}));
    QVERIFY(dsc.find("SECOND FILE MARK") != std::string::npos);
    QVERIFY(dsc.find("FIRST FILE MARK") == std::string::npos);
    QCOMPARE(prompts->fileRequests.at(0).fileName, std::string("Merged.dsc"));
    QCOMPARE(prompts->fileRequests.at(0).title, std::string("Enter the new .dsc file name to be created:"));
    QCOMPARE(prompts->messages(),
             (std::vector<std::string>{"File merge complete!\r\nWould you like to check the D-File?",
                                       "Do you work in QZV Headquarters?",
                                       "Checking complete.\r\n 2 Descriptions checked.\r\n 0 Errors found\r\n"
                                       " 0 Warnings found"}));
    QCOMPARE(prompts->asked[2].buttons, MsgButtons::YesNoDefaultNo);
    QCOMPARE(prompts->asked[3].text,
             std::string("Enter the date of the first leveling/GPS observation (MM/DD/YYYY):"));
    QCOMPARE(dtmFirstObs, DateSerial(2024, 1, 15));
    QCOMPARE(viewed.size(), std::size_t(1));
    QCOMPARE(viewed[0].fileName, (dir / "Merged.err").string());
    // The run's scratch project and its import log went with the command.
    for (const auto& e : fs::directory_iterator(ScratchFolder()))
      QVERIFY2(!e.path().filename().string().starts_with("TempDesFile"), e.path().c_str());
    // The open project's index is its own again (element 0, the header,
    // aside).
    QVERIFY(std::equal(intSSNIndex.begin() + 1, intSSNIndex.end(), indexBefore.begin() + 1));
    QCOMPARE(intSSNIndex[3], int16_t(4));
  }

  // Another run's scratch project and import log at the names a merge's
  // scratch files are made from are neither read nor removed, the merge
  // leaves no file of its own in the scratch folder, and the merged D-file
  // is the one a merge with the folder to itself gives.
  void mergeLeavesAnotherRunsScratchProjectAlone() {
    OpenProject(CleanMarks());
    WriteDFile(dir / "a.dsc", {CheckedMark(checktest::NewMark("0001")), CheckedMark(checktest::Recovery("0002"))});
    auto merge = [this](const fs::path& merged) {
      prompts->asked.clear();
      PickInChooser({"a.dsc"});
      prompts->textAnswers = {merged.string()};
      prompts->messageAnswers = {MsgResult::No};
      w->action("ToolsMergeDsc")->trigger();
      return pvtest::ReadBytes(merged);
    };
    const fs::path scratch = ScratchFolder();
    auto names = [&scratch] {
      std::set<std::string> out;
      for (const auto& e : fs::directory_iterator(scratch)) out.insert(e.path().filename().string());
      return out;
    };
    const std::string alone = merge(dir / "alone.dsc");
    QCOMPARE(DscSsns(alone), (std::vector<std::string>{"0001", "0002"}));

    // The other run's project holds a mark of its own, SSN 0003.
    std::string other(RecordBytes(DscHeader()));
    other += RecordBytes(CheckedMark(checktest::NewMark("0003")));
    const std::string otherLog = "0003 another run's finding\r\n";
    pvtest::WriteBytes(scratch / "TempDesFile.des", other);
    pvtest::WriteBytes(scratch / "TempDesFile.err", otherLog);
    const std::set<std::string> before = names();
    const std::string beside = merge(dir / "beside.dsc");
    QCOMPARE(prompts->messages(),
             std::vector<std::string>{"File merge complete!\r\nWould you like to check the D-File?"});
    QVERIFY(beside == alone);
    QVERIFY(pvtest::ReadBytes(scratch / "TempDesFile.des") == other);
    QCOMPARE(pvtest::ReadBytes(scratch / "TempDesFile.err"), otherLog);
    QCOMPARE(names(), before);
  }

  // Merging into an existing file: the writer's "File exists.  Overwrite?"
  // decides. Yes writes the merged D-file and the merge says so; No (or
  // any answer but Yes) writes nothing, and the merge ends without
  // claiming it merged.
  void mergeOverAnExistingFileAsTheAnswerSays() {
    OpenProject(CleanMarks());
    WriteDFile(dir / "a.dsc", {CheckedMark(checktest::NewMark("0001"))});
    const std::string merged = (dir / "Merged.dsc").string();
    struct Row {
      const char* answer;
      MsgResult result;
      bool written;
      std::vector<std::string> said;
    };
    const std::string ask = "File exists.  Overwrite?";
    const std::vector<Row> rows = {
        {"No", MsgResult::No, false, {ask}},
        {"Cancel", MsgResult::Cancel, false, {ask}},
        {"Yes", MsgResult::Yes, true, {ask, "File merge complete!\r\nWould you like to check the D-File?"}},
    };
    QStringList faults;
    for (const Row& row : rows) {
      pvtest::WriteBytes(merged, "OLD");
      prompts->asked.clear();
      PickInChooser({"a.dsc"});
      prompts->textAnswers = {merged};
      prompts->messageAnswers = {row.result, MsgResult::No};
      w->action("ToolsMergeDsc")->trigger();
      const std::string onDisk = pvtest::ReadBytes(merged);
      if (row.written ? DscSsns(onDisk) != std::vector<std::string>{"0001"} : onDisk != "OLD")
        faults << QString("%1: Merged.dsc holds \"%2\"").arg(row.answer, QString::fromStdString(onDisk.substr(0, 10)));
      if (prompts->messages() != row.said) {
        QStringList said;
        for (const std::string& m : prompts->messages()) said << QString::fromStdString(m);
        faults << QString("%1: said %2").arg(row.answer, said.join(" | "));
      }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  // OK in the chooser with no file selected: the save dialog, then the
  // file-not-found failure of the scratch project no file was merged into;
  // nothing written.
  void mergeWithNoFileSelectedSaysTheFileIsMissing() {
    OpenProject(CleanMarks());
    WriteDFile(dir / "a.dsc", {CheckedMark(checktest::NewMark("0001"))});
    pvtest::WhenModal([this](QWidget* modal) {
      auto* f = qobject_cast<frmGetFile*>(modal);
      if (!f) {
        modal->close();
        return;
      }
      f->SetFolder(dir.string());
      f->filFiles->clearSelection();
      f->cmdOK->click();
    });
    const std::string merged = (dir / "Merged.dsc").string();
    prompts->textAnswers = {merged};
    w->action("ToolsMergeDsc")->trigger();
    QCOMPARE(prompts->fileRequests.size(), std::size_t(1));
    QCOMPARE(prompts->messages(), std::vector<std::string>{"\r\nFile not found"});
    QCOMPARE(prompts->asked.back().title, std::string("Parvane"));
    QVERIFY(!fs::exists(merged));
  }

  // A merge that reads no D-file: the reader's reason; Esc in the chooser
  // ends it.
  void mergeOfNoDFileOrEscWritesNothing() {
    OpenProject(CleanMarks());
    // A file that is no D-file: the reader's reason, nothing written.
    prompts->asked.clear();
    pvtest::WriteBytes(dir / "empty.dsc", "");
    PickInChooser({"empty.dsc"});
    prompts->textAnswers = {(dir / "new.dsc").string()};
    w->action("ToolsMergeDsc")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Zero-length .dsc file!\r\n"});
    QVERIFY(!fs::exists(dir / "new.dsc"));

    // Esc in the chooser ends the command before anything is asked.
    prompts->asked.clear();
    PickInChooser({});
    w->action("ToolsMergeDsc")->trigger();
    QVERIFY(prompts->asked.empty());
    QVERIFY(!fs::exists(dir / "new.dsc"));
  }
};

PV_QTEST_MAIN(DFileCommandsTest)
#include "dfilecommands_qtest.moc"
