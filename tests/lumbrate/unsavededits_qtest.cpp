// A record rebuilt in the line-by-line viewer is never thrown away without a
// question. Each record file Lumbrate edits line by line (the field file, the
// observation file, the RI load script, the reset file) is opened from its
// menu, one record is rebuilt in its record editor (or nothing is done), and
// the viewer is left by each way out: Esc, File > Close, the window's close
// box, Exit of the program, the main window's close box, another file of the
// kind opened from the same menu into the same viewer, and a file of the
// FTP window's PC side opened by its View or Edit. "Save Changes?" is asked exactly when there
// is something to lose; Yes writes the viewer's text, No and Cancel leave the
// file as it was, Cancel keeps the viewer (and the program) with the change
// and loads no other file; after Yes or No the other file is shown.
// A text with no file of its own (as a generated listing has) gets a Save As
// dialog after Yes; cancelling it keeps the viewer shown with the text, the
// program running and no other file loaded, whichever way out, as Cancel
// does.
// An Exit of the program cancelled at that question leaves nothing behind:
// the viewer closed afterwards goes alone.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "support/qtestmain.h"
#include "support/columns.h"
#include "../leveling/editors/lvleditorlines.h"
#include "../leveling/editors/tvleditorlines.h"
#include "../store/startupfixture.h"
#include "viewerfixture.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "leveling/editors/ui/frmRIEdit.h"
#include "leveling/editors/ui/frmTVLEditor.h"
#include "leveling/editors/ui/frmlvlEditor.h"
#include "filetools/ui/frmFTP.h"
#include "filetools/ui/pclists.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "support/viewerquestion.h"
#include "support/whenmodal.h"
#include "dfilecheck/probchars.h"

namespace fs = std::filesystem;

namespace {

const char* const kUnsavedTitle = "Lumbrate";

QString Bytes(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The observation and reset files: a header, a running and a setup.
const std::string kObsText = pvtest::kTvlHeader + "\r\n" + pvtest::kTvl41 + "\r\n" +
                             pvtest::kTvl43 + "\r\n";

// One record file as its menu opens it, the change its record editor makes
// to line 2 (or, for the RI script, line 1), and another file of its kind.
struct EditedFile {
  const char* name;
  const char* menu;
  int line;
  const char* other;
};
const EditedFile kFiles[] = {
    {"LINE1.lvl", "mnuEditLvl", 2, "LINE2.lvl"},
    {"LINE1.hgz", "mnuEditLbyL", 2, "LINE2.hgz"},
    {"LINE1RI.txt", "mnuEditRILoad", 1, "LINE2RI.txt"},
    {"LINE1.rst", "mnuEditRstFile", 2, "LINE2.rst"},
};

// Reopen: the other file of the kind opened from the same menu, into the
// viewer that still shows the first. FtpView, FtpEdit: the other file picked
// in WebTools > FTP's PC list, then its View or Edit (the viewer shows it
// modally).
enum class WayOut { Esc, Close, CloseBox, Exit, MainCloseBox, Reopen, FtpView, FtpEdit };
enum class Answer { Unchanged, Yes, No, Cancel, YesSaveAsCancelled };
// The program's ways out: File > Exit, Esc in the main window, its close box.
enum class ProgramExit { Menu, EscKey, CloseBox };

}  // namespace

Q_DECLARE_METATYPE(WayOut)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(ProgramExit)

class UnsavedEditsTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path job;
  bool ended = false;

  // The file `f` (or the other file of its kind) written into the job folder
  // and opened from its menu in the viewer; its path.
  fs::path Open(const EditedFile& f, bool other = false) {
    const fs::path path = job / (other ? f.other : f.name);
    const std::string menu = f.menu;
    if (menu == "mnuEditLvl") {
      pvtest::WriteBytes(path, pvtest::kLvlI + "\r\n" + pvtest::kLvlB + "\r\n" + pvtest::kLvlE + "\r\n");
      s->textAnswers = {path.string()};
    } else if (menu == "mnuEditRILoad") {
      pvtest::WriteBytes(path, "TX,301,a1, note\r\nTX, 302, B\r\n");
      strRILoadFileName = path.string();
    } else {
      pvtest::WriteBytes(path, kObsText);
      if (menu == "mnuEditLbyL") strVertObsFileName = path.string();
      else strRstFileName = path.string();
    }
    Trigger(f.menu);
    s->textAnswers.clear();
    return path;
  }

  // Edit Line on the file's line in the record editor of its kind, Okay.
  void RebuildRecord(const EditedFile& f) {
    pvtest::SelectViewerLines(f.line, f.line);
    pvtest::WhenModal([](QWidget* modal) {
      if (auto* lvl = qobject_cast<frmlvlEditor*>(modal)) {
        lvl->findChild<QLineEdit*>("txtItem(1)")->setText("XYZ");  // observer's initials
      } else if (auto* obs = qobject_cast<frmTVLEditor*>(modal)) {
        obs->findChild<QLineEdit*>("txtItem(2)")->setText("7");  // starting point
      } else if (auto* ri = qobject_cast<frmRIEdit*>(modal)) {
        ri->txtItem[2]->setText("Q9");
      } else {
        QFAIL("no record editor");
      }
      modal->findChild<QPushButton*>("cmdSave")->click();
    });
    EditWindow()->mnuEditLine_Click();
  }

  // What the viewer showed when the FTP window opened a file into it
  // modally (the answerer then closes it with OK).
  struct ShownModally {
    bool shown = false;
    std::string file, text, mode;
  } ftpShown;

  // Leaves the viewer that shows `f` by `way`; for Reopen and the FTP ways,
  // the other file's path.
  fs::path Leave(WayOut way, const EditedFile& f) {
    frmEdit* v = EditWindow();
    switch (way) {
      case WayOut::Esc:
        QTest::keyClick(v->txtEdit, Qt::Key_Escape);
        break;
      case WayOut::Close:
        v->action("mnuCloseEditor")->trigger();
        break;
      case WayOut::CloseBox:
        v->close();
        break;
      case WayOut::Exit:
        Trigger("mnuExit");
        break;
      case WayOut::MainCloseBox:
        w->close();
        break;
      case WayOut::Reopen:
        return Open(f, true);
      case WayOut::FtpView:
      case WayOut::FtpEdit: {
        const fs::path other = job / f.other;
        pvtest::WriteBytes(other, "OTHER FILE\r\n");
        Trigger("mnuFtp");
        frmFTP* ftp = FtpWindow();
        if (!ftp->SetLocalFolder(job.string())) return {};
        ftp->filFiles->Refresh();
        const auto found = ftp->filFiles->findItems(Q(f.other), Qt::MatchExactly);
        if (found.isEmpty()) return {};
        ftp->filFiles->clearSelection();
        ftp->filFiles->setCurrentItem(found.front());
        found.front()->setSelected(true);
        // The viewer, once it shows the other file, is read and closed with
        // OK (modal, or still shown from before when nothing was asked).
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [this, other] {
          if (!ViewerShown() || EditWindow()->EditFileName != other.string()) return;
          frmEdit* viewer = EditWindow();
          ftpShown = {true, viewer->EditFileName, viewer->Text(), viewer->EditFileMode};
          viewer->cmdOkay_Click();
        });
        answer.start();
        ftp->findChild<QAction*>(way == WayOut::FtpView ? "mnuViewPCFi" : "mnuEditPCFile")->trigger();
        answer.stop();
        ftp->hide();
        return other;
      }
    }
    return {};
  }

  static bool ViewerShown() { return IsEditWindowLoaded() && EditWindow()->isVisible(); }

 private slots:
  void init() {
    ResetMarkTable();
    LoadMainWindow(kUnsavedTitle, {"frmlvlEditor"});
    if (IsEditWindowLoaded()) delete EditWindow();
    ended = false;
    ftpShown = {};
    w->endProgram = [this] { ended = true; };
    job = pvtest::MakeTempDir("unsaved");
    SaveSetting(kUnsavedTitle, "Settings", "TvlDirectory", job.string() + "/");
  }

  void cleanup() {
    if (IsEditWindowLoaded()) delete EditWindow();
    CloseMainWindow();
    ResetMarkTable();
    fs::remove_all(job);
  }

  // A read-only observation file with a record rebuilt line by line: Save
  // names the file and says it is read-only (not a recycle-bin failure, as
  // nothing was tried there); the file stays as it was, the viewer keeps the
  // change.
  void savingAReadOnlyFileSaysItIsReadOnly() {
    const EditedFile& f = kFiles[1];
    const fs::path path = Open(f);
    const std::string before = pvtest::ReadBytes(path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    RebuildRecord(f);
    frmEdit* v = EditWindow();
    const std::string edited = v->Text();
    QVERIFY(edited != before);
    s->asked.clear();
    v->action("mnuSaveFile")->trigger();
    QCOMPARE(s->messages(),
             std::vector<std::string>{path.string() +
                                      "\r\nis read-only: the changes cannot be saved to it, and it was left as it was."});
    QCOMPARE(Q(s->asked.back().title), QString("Save File"));
    QCOMPARE(Bytes(pvtest::ReadBytes(path)), Bytes(before));
    QVERIFY(ViewerShown());
    QCOMPARE(Bytes(v->Text()), Bytes(edited));
    QVERIFY(v->ChangesNotSaved);
  }

  // A command that rewrites a listing and then shows it, run while the viewer
  // shows that listing with a line deleted (as a listing left open beside
  // the main window may be): "Save Changes?" comes before the command writes
  // anything. Cancel ends the command with every file as it was and the
  // change still shown; Yes saves the change, then the command writes its
  // fresh listing and shows it; No shows the fresh listing. (The question
  // once came with the new listing already on disk: Yes saved the old text
  // over it and the viewer showed that.)
  void listingCommandsAskBeforeTheyWrite_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");
    for (const char* command : {"mnuChkVObs", "mnuChkCalRec", "mnuStats", "mnuChkLvl", "mnuPredictTemps",
                                "mnuFindProbChar"})
      for (const auto& [answer, name] : {std::pair{MsgResult::Cancel, "Cancel"}, std::pair{MsgResult::Yes, "Yes"},
                                         std::pair{MsgResult::No, "No"}})
        QTest::addRow("%s, %s", command, name) << QString(command) << static_cast<int>(answer);
  }

  void listingCommandsAskBeforeTheyWrite() {
    QFETCH(QString, command);
    QFETCH(int, answer);
    auto prompts = std::make_shared<pvtest::ViewerQuestionPrompts>();
    s = prompts;
    InstallPrompts(prompts);
    prompts->answers = {{"Continue?", MsgResult::Yes}};
    // An observation file whose equipment is in no table, and a field file.
    const fs::path obs = job / "LINE1.hgz", lvl = job / "LINE1.lvl", text = job / "notes.txt";
    pvtest::WriteBytes(obs, pvtest::kTvlHeader + "\r\n" + pvtest::kTvl40 + "\r\n" + pvtest::kTvl41 + "\r\n" +
                                pvtest::kTvl43 + "\r\n");
    pvtest::WriteBytes(lvl, pvtest::kLvlI + "\r\n" + pvtest::kLvlB + "\r\n" + pvtest::kLvlE + "\r\n");
    pvtest::WriteBytes(text, "TEXT\r\n");
    // Statistics gives no length to stadia sums of equipment the tables
    // lack (it says so and writes nothing): its job's tables hold them.
    if (command == "mnuStats") {
      pvtest::WriteBytes(job / "inst.dat", pvtest::EquipmentLine("222", "123456", "100"));
      pvtest::WriteBytes(job / "Rods.dat", pvtest::EquipmentLine("335", "R1001"));
    } else {
      fs::remove(job / "inst.dat");
      fs::remove(job / "Rods.dat");
    }
    strVertObsFileName = obs.string();
    strSttFileName = (job / "LINE1.stt").string();
    const std::map<QString, std::pair<fs::path, fs::path>> rows = {  // the listing, the file picked
        {"mnuChkVObs", {job / "LINE1_hgz.err", {}}},
        {"mnuChkCalRec", {job / "LINE1_Cal.err", {}}},
        {"mnuStats", {job / "LINE1.stt", {}}},
        {"mnuChkLvl", {job / "LINE1_lvl.err", lvl}},
        {"mnuPredictTemps", {job / "LINE1_temps.err", lvl}},
        {"mnuFindProbChar", {ProblemReportPath(text.string()), text}}};
    const auto& [listing, picked] = rows.at(command);
    const QByteArray menu = command.toLatin1();
    pvtest::RunWithChangedListing(*prompts, listing, {obs, lvl}, static_cast<MsgResult>(answer), [&] {
      if (!picked.empty()) prompts->textAnswers = {picked.string()};
      Trigger(menu.constData());
    });
  }

  void everyWayOutAsksAboutARebuiltRecord_data() {
    QTest::addColumn<int>("file");
    QTest::addColumn<WayOut>("way");
    QTest::addColumn<Answer>("answer");
    const std::pair<WayOut, const char*> ways[] = {{WayOut::Esc, "Esc"},
                                                   {WayOut::Close, "Close"},
                                                   {WayOut::CloseBox, "close box"},
                                                   {WayOut::Exit, "Exit"},
                                                   {WayOut::MainCloseBox, "main close box"},
                                                   {WayOut::Reopen, "reopen"},
                                                   {WayOut::FtpView, "FTP View"},
                                                   {WayOut::FtpEdit, "FTP Edit"}};
    const std::pair<Answer, const char*> answers[] = {{Answer::Unchanged, "unchanged"},
                                                      {Answer::Yes, "Yes"},
                                                      {Answer::No, "No"},
                                                      {Answer::Cancel, "Cancel"},
                                                      {Answer::YesSaveAsCancelled, "Yes, no file, Save As cancelled"}};
    for (int f = 0; f < static_cast<int>(std::size(kFiles)); ++f)
      for (const auto& [way, wayName] : ways)
        for (const auto& [answer, answerName] : answers)
          QTest::addRow("%s %s %s", kFiles[f].name, wayName, answerName) << f << way << answer;
  }

  void everyWayOutAsksAboutARebuiltRecord() {
    QFETCH(int, file);
    QFETCH(WayOut, way);
    QFETCH(Answer, answer);
    const EditedFile& f = kFiles[file];
    const fs::path path = Open(f);
    frmEdit* v = EditWindow();
    QVERIFY(v->isVisible());
    const std::string before = pvtest::ReadBytes(path);
    QCOMPARE(Bytes(v->Text()), Bytes(before));

    if (answer != Answer::Unchanged) {
      RebuildRecord(f);
      QVERIFY(v->Text() != before);
    }
    const std::string edited = v->Text();
    s->asked.clear();
    if (answer == Answer::Yes) s->messageAnswers = {MsgResult::Yes};
    if (answer == Answer::No) s->messageAnswers = {MsgResult::No};
    if (answer == Answer::Cancel) s->messageAnswers = {MsgResult::Cancel};
    if (answer == Answer::YesSaveAsCancelled) {
      // The Save As dialog, unanswered, is cancelled.
      v->EditFileName.clear();
      s->messageAnswers = {MsgResult::Yes};
    }
    const fs::path other = Leave(way, f);

    const std::vector<std::string> asked =
        answer == Answer::Unchanged ? std::vector<std::string>{}
                                    : std::vector<std::string>{"Save Changes?"};
    QCOMPARE(s->messages(), asked);
    const auto saveDialogs = std::count_if(s->asked.begin(), s->asked.end(),
                                           [](const ScriptedPrompts::Asked& a) { return a.kind == "save"; });
    QCOMPARE(saveDialogs, answer == Answer::YesSaveAsCancelled ? 1 : 0);
    // A Save As cancelled after Yes cancels the way out as Cancel does: no
    // way out drops a text that was not saved.
    const bool kept = answer == Answer::Cancel || answer == Answer::YesSaveAsCancelled;
    const bool ftp = way == WayOut::FtpView || way == WayOut::FtpEdit;
    if (kept) {
      QVERIFY(!ftpShown.shown);
      QVERIFY(ViewerShown());
      QCOMPARE(Bytes(EditWindow()->Text()), Bytes(edited));
      QCOMPARE(Q(EditWindow()->EditFileName),
               Q(answer == Answer::YesSaveAsCancelled ? std::string() : path.string()));
      QVERIFY(!ended);
    } else if (ftp) {
      QVERIFY(ftpShown.shown);
      QCOMPARE(Q(ftpShown.file), Q(other.string()));
      QCOMPARE(Bytes(ftpShown.text), Bytes(pvtest::ReadBytes(other)));
      QCOMPARE(Q(ftpShown.mode), QString(way == WayOut::FtpView ? "View" : "Edit"));
      QVERIFY(!ended);
    } else if (way == WayOut::Reopen) {
      QVERIFY(ViewerShown());
      QCOMPARE(Q(EditWindow()->EditFileName), Q(other.string()));
      QCOMPARE(Bytes(EditWindow()->Text()), Bytes(pvtest::ReadBytes(other)));
      QVERIFY(!ended);
    } else {
      QVERIFY(!ViewerShown());
      QCOMPARE(ended, way == WayOut::Exit || way == WayOut::MainCloseBox);
    }
    QCOMPARE(Bytes(pvtest::ReadBytes(path)), Bytes(answer == Answer::Yes ? edited : before));
  }

  // An Exit cancelled at the viewer's "Save Changes?" is over: the viewer
  // left afterwards by any of its ways out, with No, goes alone (the main
  // window stays and the program runs on), and the next Exit, with nothing
  // left to ask about, ends the program. The viewer shows the observation
  // file as VertObs > Multiple Lines does, one character typed into it.
  void aCancelledExitIsOver_data() {
    QTest::addColumn<ProgramExit>("exit");
    QTest::addColumn<WayOut>("way");
    const std::pair<ProgramExit, const char*> exits[] = {
        {ProgramExit::Menu, "File > Exit"}, {ProgramExit::EscKey, "Esc"}, {ProgramExit::CloseBox, "close box"}};
    const std::pair<WayOut, const char*> ways[] = {
        {WayOut::CloseBox, "viewer's close box"}, {WayOut::Esc, "viewer's Esc"}, {WayOut::Close, "File > Close"}};
    for (const auto& [exit, exitName] : exits)
      for (const auto& [way, wayName] : ways)
        QTest::addRow("%s cancelled, then %s", exitName, wayName) << exit << way;
  }

  void aCancelledExitIsOver() {
    QFETCH(ProgramExit, exit);
    QFETCH(WayOut, way);
    const fs::path path = job / "LINE1.hgz";
    pvtest::WriteBytes(path, kObsText);
    strVertObsFileName = path.string();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    Trigger("mnuEditMult");
    frmEdit* v = EditWindow();
    QVERIFY(v->isVisible());
    QCOMPARE(Q(v->EditFileMode), QString("Edit"));
    QTest::keyClick(v->txtEdit, Qt::Key_X);
    QVERIFY(v->Text() != kObsText);

    s->asked.clear();
    s->messageAnswers = {MsgResult::Cancel};
    switch (exit) {
      case ProgramExit::Menu:
        Trigger("mnuExit");
        break;
      case ProgramExit::EscKey:
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_Escape);
        break;
      case ProgramExit::CloseBox:
        w->close();
        break;
    }
    QCOMPARE(s->messages(), std::vector<std::string>{"Save Changes?"});
    QVERIFY(!ended);
    QVERIFY(w->isVisible());
    QVERIFY(ViewerShown());

    s->asked.clear();
    s->messageAnswers = {MsgResult::No};
    Leave(way, kFiles[1]);
    QCOMPARE(s->messages(), std::vector<std::string>{"Save Changes?"});
    QVERIFY(!ViewerShown());
    QVERIFY2(!ended, "closing the viewer ended the program");
    QVERIFY(w->isVisible());
    QCOMPARE(Bytes(pvtest::ReadBytes(path)), Bytes(kObsText));

    s->asked.clear();
    Trigger("mnuExit");
    QVERIFY(s->asked.empty());
    QVERIFY(ended);
  }
};

PV_QTEST_MAIN(UnsavedEditsTest)
#include "unsavededits_qtest.moc"
