// Read-only files in Lumbrate, from the main window through the prompts
// seam: a file whose write bits are all off is read-only for every user,
// the super-user too; the open says so, and no writer changes it. A job in
// a folder the user may not write into is the system's to judge: read-only
// for an ordinary user, writable for the super-user, the same at the open
// and at every writer. A listing that cannot be removed is said, not passed
// over.
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/qtestmain.h"
#include "support/typing.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/build/ui/frmAbstract.h"
#include "leveling/check/ui/dlgSortOpt.h"
#include "filetools/ui/frmListView.h"
#include "leveling/common/marktabletestutil.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "lumbrate/ui/frmTrans.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/columns.h"
#include "support/lockedtarget.h"
#include "support/filecase.h"
#include "support/whenmodal.h"
#include "resetfixture.h"
#include "viewerfixture.h"

namespace fs = std::filesystem;

namespace {

const std::string kReadOnlyHeader = "000010*A *VERTOBS ABC   SAMPLE AGENCY";

std::string ReadOnlyRec30(const std::string& seq, const std::string& ssn, const std::string& desig) {
  std::string line = pvtest::Columns({{1, seq + "*30*" + ssn + desig}, {52, "  100.0000"}});
  line.resize(80, ' ');
  return line;
}

// A *40* record naming instrument and rods by serial.
std::string ReadOnlyRec40(const std::string& seq, const std::string& inst, const std::string& rod1,
                          const std::string& rod2) {
  std::string rec = seq + "*40*";
  rec.resize(19, ' ');
  rec += inst;
  rec.resize(31, ' ');
  rec += rod1;
  rec.resize(42, ' ');
  rec += rod2;
  return rec;
}

// The ordinary user the job's writers are tried as.
constexpr uid_t kOrdinaryUser = 65534;

// What a child process run as kOrdinaryUser reported: `said` what it wrote
// to its pipe, `status` its exit status (kCouldNotDropRoot when the machine
// lets no process drop root).
constexpr int kCouldNotDropRoot = 90;
struct OrdinaryUserRun {
  int status = -1;
  std::string said;
};

// Runs `body` in a forked child as kOrdinaryUser, with a recycle bin of its
// own in `data`; what `body` returns comes back through a pipe. The child
// ends with _exit whatever happens, so it never runs the rest of the test
// program (its clean-up would remove the parent's files as the wrong user).
OrdinaryUserRun RunAsOrdinaryUser(const fs::path& data, const std::function<std::string()>& body) {
  OrdinaryUserRun run;
  int fds[2];
  if (::pipe(fds) != 0) return run;
  const pid_t child = fork();
  if (child == -1) return run;
  if (child == 0) {
    ::close(fds[0]);
    if (setgid(kOrdinaryUser) != 0 || setuid(kOrdinaryUser) != 0) _exit(kCouldNotDropRoot);
    alarm(60);  // a child left waiting on a window nobody answers ends
    // The threads of Qt's painting pool stayed in the parent: a style that
    // hands its frames to that pool would wait on them for ever here.
    QApplication::setStyle(QStyleFactory::create("Windows"));
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    std::string said;
    int code = 0;
    try {
      said = body();
    } catch (const std::exception& e) {
      said = std::string("exception: ") + e.what();
      code = 1;
    }
    for (std::size_t at = 0; at < said.size();) {
      const ssize_t n = ::write(fds[1], said.data() + at, said.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    _exit(code);
  }
  ::close(fds[1]);
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) run.said.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  if (waitpid(child, &status, 0) == child) run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace

class ReadOnlyJobTest : public QObject, public pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path dir_;
  std::string obs_, des_;

  // `run` in a child process as the ordinary user, the test's home opened
  // to it for the while (the program's folders lie there) and a recycle bin
  // of its own.
  OrdinaryUserRun AsOrdinaryUser(const std::function<std::string()>& run) {
    const fs::path data = dir_.string() + "-data";
    const fs::path home = folders.program.parent_path();
    for (const fs::path& d : {home, folders.program, folders.support}) ::chmod(d.c_str(), 0755);
    std::error_code ec;
    fs::create_directories(data, ec);
    OrdinaryUserRun child;
    if (::chown(data.c_str(), kOrdinaryUser, kOrdinaryUser) == 0) child = RunAsOrdinaryUser(data, run);
    for (const fs::path& d : {home, folders.program, folders.support}) ::chmod(d.c_str(), 0700);
    fs::remove_all(data, ec);
    return child;
  }

  // The two rows of a test in a folder of mode 555.
  static void SuperUserAndOrdinaryRows() {
    QTest::addColumn<bool>("ordinary");
    QTest::newRow("as the super-user") << false;
    QTest::newRow("as an ordinary user") << true;
  }

  // Gives every entry of the job's folder to the ordinary user.
  bool GiveEntriesToOrdinaryUser() const {
    for (const auto& e : fs::directory_iterator(dir_))
      if (::chown(e.path().c_str(), kOrdinaryUser, kOrdinaryUser) != 0) return false;
    return true;
  }

  // Opens `obs` with the test's description file; what the open said. The
  // prompts are left with nothing asked and no answers.
  std::string OpenJob(const std::string& obs) {
    s->textAnswers = {obs, des_};
    s->messageAnswers = {MsgResult::No};
    w->mnuFileOpenhgz_Click();
    const std::string opened = Said();
    s->asked.clear();
    s->messageAnswers.clear();
    s->textAnswers.clear();
    return opened;
  }

  // What `run` said with the job's folder at mode 555, as the ordinary user
  // or as the super-user, and the folder's entries after it; the folder
  // gets its mode 0755 back. `opened` and `wrote` are what `run` said
  // before and after its "\n--\n", where it says one.
  struct FolderRun {
    bool modesSet = false;
    int status = 0;
    std::string said, opened, wrote;
    bool split = false;
    std::map<std::string, std::string> after;
    bool Ran() const { return modesSet && status == 0; }
    std::string Why() const { return std::to_string(status) + ": " + said; }
  };
  FolderRun InFolderOfMode555(bool ordinary, const std::function<std::string()>& run) {
    FolderRun r;
    if (::chmod(dir_.c_str(), 0555) != 0) return r;
    if (ordinary) {
      const OrdinaryUserRun child = AsOrdinaryUser(run);
      r.status = child.status;
      r.said = child.said;
    } else {
      r.said = run();
    }
    r.after = pvtest::EntriesIn(dir_);
    r.modesSet = ::chmod(dir_.c_str(), 0755) == 0;
    const std::size_t split = r.said.find("\n--\n");
    if ((r.split = split != std::string::npos)) {
      r.opened = r.said.substr(0, split);
      r.wrote = r.said.substr(split + 4);
    }
    return r;
  }

 private slots:
  void init() {
    LoadMainWindow("Lumbrate");
    dir_ = pvtest::MakeTempDir("readonlyjob");
    obs_ = (dir_ / "LINE10.hgz").string();
    des_ = marktabletest::WriteProject(
               dir_ / "p.des", marktabletest::Header(),
               {marktabletest::Mark("0012", "", "BM TWELVE", "384501", "0770931")})
               .string();
  }
  void cleanup() {
    if (EditWindow()) EditWindow()->hide();
    CloseMainWindow();
    std::error_code ec;
    fs::permissions(obs_, fs::perms(0644), ec);
    fs::permissions(des_, fs::perms(0644), ec);
    fs::remove_all(dir_, ec);
  }

  // A job whose .hgz and description file have their write bits all off,
  // as the super-user: the .hgz could not be opened at all ("Unable to
  // replace .../LINE10.hgz: Permission denied": the copy kept in the
  // recycle bin at the open met the refusal), and Add Pids from .restart
  // ("1 PIDs added to .hgz file. 1 PIDs added to .des file.") and Edit >
  // Defaults wrote the files. The open says the file is read-only and
  // opens it for viewing; each writer is refused, says so, and the job's
  // folder is as it was. With only the description file read-only, Add Pids
  // wrote the .hgz file and said "0 PIDs added to .des file." without a
  // word of why: a refusal of the description file names it and the reason.
  void aJobWithItsWriteBitsOffIsReadOnly_data() {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("desOnly");  // the .hgz file writable
    for (const char* w : {"open only", "Add Pids from .restart", "Edit > Defaults"})
      QTest::newRow(w) << w << false;
    QTest::newRow("Add Pids from .restart, the .des file read-only") << "Add Pids from .restart" << true;
  }
  void aJobWithItsWriteBitsOffIsReadOnly() {
    QFETCH(QString, writer);
    QFETCH(bool, desOnly);
    pvtest::WriteBytes(obs_, kReadOnlyHeader + "\r\n" + ReadOnlyRec30("000020", "0012", "BM TWELVE") + "\r\n");
    const fs::path restart = dir_ / "new.restart";
    pvtest::WriteBytes(restart, pvtest::Columns({{1, "  12  XY9876  BM TWELVE"}, {67, "UID00012"}}) + "\r\n");
    if (!desOnly) fs::permissions(obs_, fs::perms(0444));
    fs::permissions(des_, fs::perms(0444));
    const std::map<std::string, std::string> before = pvtest::EntriesIn(dir_);

    s->textAnswers = {obs_, des_};
    s->messageAnswers = {MsgResult::No};
    w->mnuFileOpenhgz_Click();
    QCOMPARE(QString::fromStdString(strVertObsFileName), QString::fromStdString(obs_));
    const std::string opened = Said();
    QVERIFY2(desOnly || opened.find(obs_ + "\r\nis read-only: it is open for viewing, and changes to it cannot be "
                                          "saved.") != std::string::npos,
             opened.c_str());
    QVERIFY2(opened.find("Unable to") == std::string::npos, opened.c_str());
    s->asked.clear();
    s->messageAnswers.clear();
    s->textAnswers.clear();

    if (writer == "Add Pids from .restart") {
      s->textAnswers = {restart.string()};
      s->messageAnswers = {MsgResult::Yes, MsgResult::Ok, MsgResult::Ok};  // the .des file also
      Trigger("mnuAddPIDsRestart");
    } else if (writer == "Edit > Defaults") {
      EditDefaultsConfirmed([](frmDataSet* ds) { pvtest::TypeOver(ds->txtComment, "A NEW COMMENT"); });
    }
    const std::string said = Said();
    const std::map<std::string, std::string> after = pvtest::EntriesIn(dir_);
    fs::permissions(obs_, fs::perms(0644));
    fs::permissions(des_, fs::perms(0644));
    if (desOnly) {
      // The .hgz file took its PID; the description file is as it was, and
      // its refusal names it and the reason.
      QVERIFY2(said.find("1 PIDs added to .hgz file.") != std::string::npos, said.c_str());
      QVERIFY2(said.find(std::string(kMsgCouldNotWrite) + "\r\n" + des_ + "\r\nPermission denied") !=
                   std::string::npos,
               said.c_str());
      QVERIFY2(said.find("1 PIDs added to .des file.") == std::string::npos, said.c_str());
      QCOMPARE(after.at("p.des"), before.at("p.des"));
      return;
    }
    QVERIFY2(after == before, said.c_str());
    if (writer == "Edit > Defaults")
      QVERIFY2(said.find(std::string(kMsgCouldNotWrite) + "\r\n" + des_ + "\r\nPermission denied") !=
                   std::string::npos,
               said.c_str());
    if (writer != "open only") {
      // The replacement's refusal, or the project writer's own words.
      QVERIFY2(said.find("Permission denied") != std::string::npos ||
                   said.find("Could not write to .des file!") != std::string::npos,
               said.c_str());
      QVERIFY2(said.find("PIDs added") == std::string::npos, said.c_str());
    }
  }

  // Edit > Rods.dat File with the support folder's Rods.dat at mode 444:
  // it opened for editing without a word, as root, and only its Save
  // refused. The open says the file is read-only; the file is as it was.
  void rodsDatWithItsWriteBitsOffSaysSoAtTheOpen() {
    const fs::path rods = folders.support / "Rods.dat";
    QVERIFY(fs::exists(rods));
    const std::string bytes = pvtest::ReadBytes(rods);
    fs::permissions(rods, fs::perms(0444));
    s->asked.clear();
    Trigger("mnuEditRods");
    const std::vector<std::string> said = s->messages();
    fs::permissions(rods, fs::perms(0644));
    QVERIFY(EditWindow() && EditWindow()->isVisible());
    QCOMPARE(said, std::vector<std::string>{rods.string() + "\r\nis read-only: changes to it cannot be saved."});
    QCOMPARE(pvtest::ReadBytes(rods), bytes);
  }

  // Check > Instr/Rods with nothing missing and the listing of an earlier
  // check beside the job that cannot be removed: "All equipment in Rods.dat
  // and Inst.dat files." was shown while the old listing of missing
  // equipment stayed (immutable); at mode 444 it was deleted; an empty
  // folder of its name was removed. Each is said, and left as it was.
  void aStaleEquipmentListingThatCannotGoIsSaid_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"immutable", "write bits off", "folder"}) QTest::newRow(kind) << kind;
  }
  void aStaleEquipmentListingThatCannotGoIsSaid() {
    QFETCH(QString, kind);
    pvtest::WriteBytes(obs_, kReadOnlyHeader + "\r\n" + ReadOnlyRec30("000020", "0012", "BM TWELVE") + "\r\n" +
                                 ReadOnlyRec40("000030", "EXAMPLE1", "EXAMPLE1", "EXAMPLE2") + "\r\n");
    s->textAnswers = {obs_, des_};
    s->messageAnswers = {MsgResult::No};
    w->mnuFileOpenhgz_Click();
    QCOMPARE(QString::fromStdString(strVertObsFileName), QString::fromStdString(obs_));
    const std::string listing = (dir_ / "LINE10_Cal.err").string();
    pvtest::LockedTarget stale(listing, kind.toStdString(), "Calibration data for rod serial number NOPE not found!\r\n");
    if (!stale.Made()) QSKIP("no such listing can be made here");
    s->asked.clear();
    Trigger("mnuChkCalRec");
    const std::vector<std::string> said = s->messages();
    QVERIFY(stale.Unchanged());
    stale.Release();
    QCOMPARE(said.size(), std::size_t(1));
    QVERIFY2(said[0].starts_with("All equipment in Rods.dat and Inst.dat files.\r\n"), said[0].c_str());
    QVERIFY2(said[0].find(listing) != std::string::npos, said[0].c_str());
  }

  // Each writer of the open job's files with the job in a folder of mode
  // 555: the super-user may write there, so the open announces nothing and
  // each writer writes; an ordinary user whose files they are may not
  // replace a file there, so the open says the file is read-only and each
  // writer is refused, says so, and leaves the folder as it was. As the
  // super-user the open said "... is read-only: it is open for viewing, and
  // changes to it cannot be saved." and then Compare Elevations said
  // "Changes saved to VERTOBS (.hgz) file." and changed the file.
  void aJobInAFolderOfMode555IsTheSystemsToJudge_data() {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("mark");     // the *30* record's sequence number, SSN and designation
    QTest::addColumn<QString>("changes");  // the file the writer changes
    QTest::addColumn<QString>("success");  // what it says when it has
    QTest::addColumn<bool>("ordinary");    // run as an ordinary user
    struct Row {
      const char *writer, *mark, *changes, *success;
    };
    const Row rows[] = {
        {"open only", "0000200012BM TWELVE", "", ""},
        {"Compare Elevations", "0000200012BM TWELVE", "LINE2.hgz", "Changes saved to VERTOBS (.hgz) file."},
        {"Change SSNs", "0000200044BM TWELVE", "LINE2.hgz", "1 SSNs changed!"},
        {"Add/Change Designations", "0000200012OLD NAME", "LINE2.hgz", "1 designations changed!"},
        {"Add Pids from .des", "0000200012BM TWELVE", "LINE2.hgz", "1 PIDs added!"},
        {"Add Pids from .restart", "0000200012BM TWELVE", "LINE2.hgz", "1 PIDs added to .hgz file."},
        {"Add/Change Pos", "0000200012BM TWELVE", "LINE2.hgz", "Positions added/changed!"},
        {"Renumber Lines in .hgz", "0000250012BM TWELVE", "LINE2.hgz", "VERTOBS Renumbered!"},
        {"File > Sort", "0000250012BM TWELVE", "LINE2.hgz", "Sorting complete!"},
        {"File > Delete Error (.err) Files", "0000200012BM TWELVE", "LINE2.err", "Error files deleted."},
        {"Edit > Defaults", "0000200012BM TWELVE", "p.des", ""},
        {"line-by-line Save", "0000200012BM TWELVE", "LINE2.hgz", ""},
        {"Edit > Lvl File Save", "0000200012BM TWELVE", "LINE2.lvl", ""},
    };
    for (const Row& r : rows)
      for (const bool ordinary : {false, true})
        QTest::newRow((std::string(r.writer) + (ordinary ? ", as an ordinary user" : ", as the super-user")).c_str())
            << r.writer << r.mark << r.changes << r.success << ordinary;
  }
  void aJobInAFolderOfMode555IsTheSystemsToJudge() {
    QFETCH(QString, writer);
    QFETCH(QString, mark);
    QFETCH(QString, changes);
    QFETCH(QString, success);
    QFETCH(bool, ordinary);
    if (geteuid() != 0) QSKIP("the super-user's answer is tried only as the super-user");
    const std::string rec = mark.toStdString();
    pvtest::WriteBytes(obs_ = (dir_ / "LINE2.hgz").string(),
                       kReadOnlyHeader + "\r\n" +
                           ReadOnlyRec30(rec.substr(0, 6), rec.substr(6, 4), rec.substr(10)) + "\r\n");
    DescRecord twelve = marktabletest::Mark("0012", "AB1234", "BM TWELVE", "384501", "0770931");
    twelve.OrthoHeight = "100.01";
    twelve.VSource = "A";
    marktabletest::WriteProject(des_, marktabletest::Header(), {twelve});
    const fs::path restart = dir_ / "new.restart", lvl = dir_ / "LINE2.lvl";
    pvtest::WriteBytes(restart, pvtest::Columns({{1, "  12  XY9876  BM TWELVE"}, {67, "UID00012"}}) + "\r\n");
    pvtest::WriteBytes(lvl, "FIRST LINE\r\nSECOND LINE\r\n");
    const fs::path listing = dir_ / "LINE2.err";
    pvtest::WriteBytes(listing, "AN EARLIER CHECK\r\n");
    // The files are the user's own; the folder is the super-user's.
    for (const std::string& f : {obs_, des_, restart.string(), lvl.string(), listing.string()})
      QVERIFY(::chown(f.c_str(), kOrdinaryUser, kOrdinaryUser) == 0);
    const std::map<std::string, std::string> before = pvtest::EntriesIn(dir_);

    const std::string obs = obs_;
    const std::string which = writer.toStdString();
    // The open, then the writer; what each said, apart.
    auto run = [&]() -> std::string {
      const std::string opened = OpenJob(obs);
      if (strVertObsFileName != obs) return opened + "\n--\nnot opened";
      if (which == "Compare Elevations") {
        pvtest::WhenModal([](QWidget* modal) {
          auto* list = qobject_cast<frmListView*>(modal);
          if (!list) return modal->close(), void();
          QTreeWidgetItem* item = list->ListView1->topLevelItem(0);
          if (item)
            QTest::mouseClick(list->ListView1->viewport(), Qt::LeftButton, {},
                              list->ListView1->visualItemRect(item).center());
          list->cmdOkay->click();
        });
        w->action("mnuChangeElev")->trigger();
      } else if (which == "Change SSNs") {
        s->messageAnswers = {MsgResult::Yes};
        w->action("mnuChgSSN")->trigger();
      } else if (which == "Add/Change Designations") {
        w->action("mnuAddDesigToHgz")->trigger();
      } else if (which == "Add Pids from .des") {
        s->messageAnswers = {MsgResult::Yes};  // the job's own description file
        w->action("mnuAddPIDsdes")->trigger();
      } else if (which == "Add/Change Pos") {
        w->action("mnuAddPos")->trigger();
      } else if (which == "Renumber Lines in .hgz") {
        w->action("mnuRenumber")->trigger();
      } else if (which == "File > Sort") {
        w->action("mnuSortFile")->trigger();
      } else if (which == "File > Delete Error (.err) Files") {
        s->messageAnswers = {MsgResult::Yes};
        w->action("mnuDeleteErrFiles")->trigger();
      } else if (which == "Add Pids from .restart") {
        s->textAnswers = {restart.string()};
        s->messageAnswers = {MsgResult::No};  // the .hgz file only
        w->action("mnuAddPIDsRestart")->trigger();
      } else if (which == "Edit > Defaults") {
        w->showModal = [](QDialog& d) {
          if (auto* ds = qobject_cast<frmDataSet*>(&d)) {
            ds->txtComment->setFocus();
            ds->txtComment->selectAll();
            QTest::keyClicks(ds->txtComment, "A NEW COMMENT");
            QTest::mouseClick(ds->cmdOkay, Qt::LeftButton);
          } else if (auto* hz = qobject_cast<frmHorzDataSet*>(&d)) {
            QTest::mouseClick(hz->cmdOkay, Qt::LeftButton);
          }
        };
        w->showLevelingDefaults = [] { return QString(); };
        w->action("mnuEditDefaults")->trigger();
      } else if (which == "line-by-line Save" || which == "Edit > Lvl File Save") {
        if (which == "line-by-line Save") {
          w->action("mnuEditLbyL")->trigger();
        } else {
          s->textAnswers = {lvl.string()};
          w->action("mnuEditLvl")->trigger();
        }
        frmEdit* v = EditWindow();
        if (!v || !v->isVisible()) return opened + "\n--\nno viewer";
        v->SetSelection(0, 0);
        v->SetSelText("000005*  *\r\n");
        v->ChangesNotSaved = true;
        v->mnuSaveFile_Click();
      }
      return opened + "\n--\n" + Said();
    };

    const FolderRun r = InFolderOfMode555(ordinary, run);
    if (r.status == kCouldNotDropRoot) QSKIP("this machine lets no process drop root");
    QVERIFY2(r.Ran(), r.Why().c_str());
    const std::map<std::string, std::string>& after = r.after;
    QVERIFY2(r.split, r.said.c_str());
    const std::string &opened = r.opened, &wrote = r.wrote;
    const std::string notice = obs + "\r\nis read-only: it is open for viewing, and changes to it cannot be saved.";

    // What the open announces is what the writer does.
    QVERIFY2((opened.find(notice) != std::string::npos) == ordinary, opened.c_str());
    // The editors say at their open what their Save will do.
    if (which == "line-by-line Save" || which == "Edit > Lvl File Save") {
      const std::string edited = which == "line-by-line Save" ? obs : lvl.string();
      QVERIFY2((wrote.find(edited + "\r\nis read-only: changes to it cannot be saved.") != std::string::npos) ==
                   ordinary,
               wrote.c_str());
    }
    if (ordinary) {
      QVERIFY2(after == before, wrote.c_str());
      if (!changes.isEmpty()) {
        QVERIFY2(wrote.find("Permission denied") != std::string::npos ||
                     wrote.find("read-only") != std::string::npos,
                 wrote.c_str());
        if (!success.isEmpty()) QVERIFY2(wrote.find(success.toStdString()) == std::string::npos, wrote.c_str());
      }
      return;
    }
    QVERIFY2(wrote.find("Permission denied") == std::string::npos && wrote.find("read-only") == std::string::npos,
             wrote.c_str());
    if (!success.isEmpty()) QVERIFY2(wrote.find(success.toStdString()) != std::string::npos, wrote.c_str());
    for (const auto& [name, bytes] : before) {
      const bool changed = after.count(name) == 0 || after.at(name) != bytes;
      QVERIFY2(changed == (name == changes.toStdString()), (name + ": " + wrote).c_str());
    }
  }

  // A reset file and its report in a folder of mode 555, a mark added by
  // File > Open .hgz88: the super-user appends to both; an ordinary user
  // whose files they are is told so at the open, and nothing is written.
  void aResetInAFolderOfMode555IsTheSystemsToJudge_data() {
    SuperUserAndOrdinaryRows();
  }
  void aResetInAFolderOfMode555IsTheSystemsToJudge() {
    QFETCH(bool, ordinary);
    if (geteuid() != 0) QSKIP("the super-user's answer is tried only as the super-user");
    w->today = [] { return QDate(2026, 6, 12); };
    const fs::path file = dir_ / "Mark1.hgz88";
    s->textAnswers = {file.string(), "\x18"};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok, MsgResult::Ok};
    pvtest::WhenModal([](QWidget* m) { pvtest::RstFillGeneral(m, "K 123"); });
    pvtest::RstRunnings("F", "1.234", "-1.226");
    Trigger("mnuFileNewRst");
    QVERIFY2(Said().find("Reset observation and reset report files created.") != std::string::npos, Said().c_str());
    for (const fs::path& f : {file, dir_ / "Mark1.rpt"}) QVERIFY(::chown(f.c_str(), kOrdinaryUser, kOrdinaryUser) == 0);
    const std::map<std::string, std::string> before = pvtest::EntriesIn(dir_);

    auto run = [&]() -> std::string {
      s->asked.clear();
      s->textAnswers = {file.string(), "\x18"};
      s->messageAnswers = {MsgResult::No, MsgResult::Yes, MsgResult::Ok};
      pvtest::WhenModal([](QWidget* m) { pvtest::RstFillGeneral(m, "L 5"); });
      pvtest::RstRunnings("F", "0.500", "-0.500", "L 5");
      w->action("mnuFileOpenRst")->trigger();
      return Said();
    };
    const FolderRun r = InFolderOfMode555(ordinary, run);
    if (r.status == kCouldNotDropRoot) QSKIP("this machine lets no process drop root");
    QVERIFY2(r.Ran(), r.Why().c_str());
    const std::map<std::string, std::string>& after = r.after;
    const std::string& said = r.said;
    const std::string notice =
        file.string() + "\r\nis read-only: it is open for viewing, and changes to it cannot be saved.";
    QVERIFY2((said.find(notice) != std::string::npos) == ordinary, said.c_str());
    if (ordinary) {
      // Said before a mark is typed: the question to add one is not asked.
      QVERIFY2(after == before, said.c_str());
      QVERIFY2(said.find("Add another reset mark to file?") == std::string::npos, said.c_str());
      return;
    }
    QVERIFY2(said.find("Reset observation and reset report files appended.") != std::string::npos, said.c_str());
    QVERIFY(after.at("Mark1.hgz88") != before.at("Mark1.hgz88"));
    QVERIFY(after.at("Mark1.rpt") != before.at("Mark1.rpt"));
  }

  // File > New .hgz88 whose report cannot be written (a folder holds its
  // name): the failure is said with no file's lock held (the other program
  // is not told the files are being written while the message waits), and
  // no reset file is left.
  void aNewResetWhoseReportCannotBeWrittenIsSaidWithNoLockHeld() {
    w->today = [] { return QDate(2026, 6, 12); };
    const fs::path file = dir_ / "Mark1.hgz88";
    fs::create_directory(dir_ / "Mark1.rpt");
    ForgetPromptsAskedUnderLock();
    s->textAnswers = {file.string(), "\x18"};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok, MsgResult::Ok};
    pvtest::WhenModal([](QWidget* m) { pvtest::RstFillGeneral(m, "K 123"); });
    pvtest::RstRunnings("F", "1.234", "-1.226");
    Trigger("mnuFileNewRst");
    QVERIFY2(Said().find("Reset observation and reset report files created.") == std::string::npos, Said().c_str());
    QVERIFY2(Said().find("Path/File access error") != std::string::npos, Said().c_str());
    QVERIFY(!fs::exists(file));
    QCOMPARE(PromptsAskedUnderLock(), 0);
  }

  // Create > Statistics beside the open job in a folder of mode 555: the
  // listing is made as the super-user; as an ordinary user the command says
  // it cannot make it and the folder is as it was.
  void statisticsBesideAJobInAFolderOfMode555_data() {
    SuperUserAndOrdinaryRows();
  }
  void statisticsBesideAJobInAFolderOfMode555() {
    QFETCH(bool, ordinary);
    if (geteuid() != 0) QSKIP("the super-user's answer is tried only as the super-user");
    const fs::path obs = dir_ / "LINE1.hgz";
    pvtest::WriteCheckableLine(obs);
    QVERIFY(GiveEntriesToOrdinaryUser());
    const std::map<std::string, std::string> before = pvtest::EntriesIn(dir_);
    auto run = [&]() -> std::string {
      const std::string opened = OpenJob(obs.string());
      s->messageAnswers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes};
      s->textAnswers.clear();
      w->action("mnuStats")->trigger();
      return opened + "\n--\n" + Said();
    };
    const FolderRun r = InFolderOfMode555(ordinary, run);
    if (r.status == kCouldNotDropRoot) QSKIP("this machine lets no process drop root");
    QVERIFY2(r.Ran(), r.Why().c_str());
    const std::map<std::string, std::string>& after = r.after;
    QVERIFY2(r.split, r.said.c_str());
    const std::string &opened = r.opened, &wrote = r.wrote;
    QVERIFY2((opened.find(obs.string() + "\r\nis read-only: it is open for viewing") != std::string::npos) == ordinary,
             opened.c_str());
    if (ordinary) {
      QVERIFY2(after == before, wrote.c_str());
      QVERIFY2(wrote.find("Permission denied") != std::string::npos, wrote.c_str());
      return;
    }
    QVERIFY2(wrote.find("Permission denied") == std::string::npos, wrote.c_str());
    QVERIFY2(after.count("LINE1.stt") == 1 && before.count("LINE1.stt") == 0, wrote.c_str());
  }

  // Create > Project Report beside the open job in a folder of mode 555,
  // each section typed and each question answered: the report is written
  // as the super-user; as an ordinary user the command says it cannot
  // write it and the folder is as it was.
  void projectReportBesideAJobInAFolderOfMode555_data() {
    SuperUserAndOrdinaryRows();
  }
  void projectReportBesideAJobInAFolderOfMode555() {
    QFETCH(bool, ordinary);
    if (geteuid() != 0) QSKIP("the super-user's answer is tried only as the super-user");
    const fs::path fixtures = pvtest::FixturesDir() / "leveling" / "products" / "projrpt";
    for (const char* f : {"line.hgz", "line.stt", "line.nmo", "inst.dat", "Rods.dat"})
      fs::copy_file(fixtures / f, dir_ / f);
    const fs::path obs = dir_ / "line.hgz";
    QVERIFY(GiveEntriesToOrdinaryUser());
    const std::map<std::string, std::string> before = pvtest::EntriesIn(dir_);
    auto run = [&]() -> std::string {
      const std::string opened = OpenJob(obs.string());
      int sections = 0;
      w->showModal = [&sections](QDialog& d) {
        if (d.objectName() != "frmRptData") return d.close(), void();
        ++sections;
        if (auto* box = d.findChild<QTextEdit*>("txtData"); box && box->toPlainText().isEmpty())
          box->setPlainText("None.");
        d.findChild<QAction*>("mnuOkay")->trigger();
      };
      s->textAnswers = {"jane q public "};
      s->messageAnswers = {MsgResult::Yes, MsgResult::No, MsgResult::Yes, MsgResult::Ok};
      w->action("mnuCreProjRpt")->trigger();
      return opened + "\n--\n" + Said() + " sections: " + std::to_string(sections);
    };
    const FolderRun r = InFolderOfMode555(ordinary, run);
    if (r.status == kCouldNotDropRoot) QSKIP("this machine lets no process drop root");
    QVERIFY2(r.Ran(), r.Why().c_str());
    const std::map<std::string, std::string>& after = r.after;
    QVERIFY2(r.split, r.said.c_str());
    const std::string &opened = r.opened, &wrote = r.wrote;
    QVERIFY2((opened.find(obs.string() + "\r\nis read-only: it is open for viewing") != std::string::npos) == ordinary,
             opened.c_str());
    if (ordinary) {
      QVERIFY2(after == before, wrote.c_str());
      QVERIFY2(wrote.find("Unable to replace " + (dir_ / "ProjRpt.txt").string() + ": Permission denied") !=
                   std::string::npos,
               wrote.c_str());
      QVERIFY2(wrote.find("Project report created!") == std::string::npos, wrote.c_str());
      // Said before the first section is asked for: nothing typed is lost.
      QVERIFY2(wrote.find(" sections: 0") != std::string::npos, wrote.c_str());
      return;
    }
    QVERIFY2(wrote.find("Project report created!") != std::string::npos, wrote.c_str());
    QVERIFY2(after.count("ProjRpt.txt") == 1 && before.count("ProjRpt.txt") == 0, wrote.c_str());
  }

  // Create > Transmittal beside the open job in a folder of mode 555: the
  // letter is written as the super-user; an ordinary user is told before
  // the letter's window opens, so nothing typed is lost, and the folder is
  // as it was.
  void transmittalBesideAJobInAFolderOfMode555_data() {
    QTest::addColumn<bool>("ordinary");
    QTest::newRow("as the super-user") << false;
    QTest::newRow("as an ordinary user") << true;
  }
  void transmittalBesideAJobInAFolderOfMode555() {
    QFETCH(bool, ordinary);
    if (geteuid() != 0) QSKIP("the super-user's answer is tried only as the super-user");
    const fs::path obs = dir_ / "LINE1.hgz";
    pvtest::WriteCheckableLine(obs);
    for (const auto& e : fs::directory_iterator(dir_))
      QVERIFY(::chown(e.path().c_str(), kOrdinaryUser, kOrdinaryUser) == 0);
    const std::map<std::string, std::string> before = pvtest::EntriesIn(dir_);
    QVERIFY(::chmod(dir_.c_str(), 0555) == 0);
    auto run = [&]() -> std::string {
      s->textAnswers = {obs.string(), des_};
      s->messageAnswers = {MsgResult::No};
      w->mnuFileOpenhgz_Click();
      s->asked.clear();
      int shown = 0;
      w->showModal = [&shown](QDialog& d) {
        auto* t = qobject_cast<frmTrans*>(&d);
        if (!t) return d.close(), void();
        ++shown;
        t->txAddress[0]->setText("jane q public");
        t->findChild<QPushButton*>("cmdOkay")->click();
      };
      s->messageAnswers = {MsgResult::Ok, MsgResult::Ok};
      w->action("mnuCreTrans")->trigger();
      return Said() + " letter windows: " + std::to_string(shown);
    };
    std::string said;
    if (ordinary) {
      const OrdinaryUserRun child = AsOrdinaryUser(run);
      if (child.status == kCouldNotDropRoot) {
        ::chmod(dir_.c_str(), 0755);
        QSKIP("this machine lets no process drop root");
      }
      QVERIFY2(child.status == 0, (std::to_string(child.status) + ": " + child.said).c_str());
      said = child.said;
    } else {
      said = run();
    }
    const std::map<std::string, std::string> after = pvtest::EntriesIn(dir_);
    QVERIFY(::chmod(dir_.c_str(), 0755) == 0);
    if (ordinary) {
      QVERIFY2(after == before, said.c_str());
      QVERIFY2(said.find("Unable to replace " + (dir_ / "Transmit.txt").string() + ": Permission denied") !=
                   std::string::npos,
               said.c_str());
      QVERIFY2(said.find(" letter windows: 0") != std::string::npos, said.c_str());
      return;
    }
    QVERIFY2(said.find("Transmittal created!") != std::string::npos, said.c_str());
    QVERIFY2(said.find(" letter windows: 1") != std::string::npos, said.c_str());
    QVERIFY2(after.count("Transmit.txt") == 1 && before.count("Transmit.txt") == 0, said.c_str());
  }

  // Create > Abstract on the open job in a folder of mode 555, the
  // abstract's window filled: as the super-user the abstract is made and
  // the job's file renumbered; as an ordinary user the command says it
  // cannot write and the folder is as it was.
  void abstractOfAJobInAFolderOfMode555_data() {
    SuperUserAndOrdinaryRows();
  }
  void abstractOfAJobInAFolderOfMode555() {
    QFETCH(bool, ordinary);
    if (geteuid() != 0) QSKIP("the super-user's answer is tried only as the super-user");
    const fs::path obs = dir_ / "LINE1.hgz";
    pvtest::WriteCheckableLine(obs);
    QVERIFY(GiveEntriesToOrdinaryUser());
    const std::map<std::string, std::string> before = pvtest::EntriesIn(dir_);
    auto run = [&]() -> std::string {
      const std::string opened = OpenJob(obs.string());
      int shown = 0;
      w->showModal = [&shown](QDialog& d) {
        auto* a = qobject_cast<frmAbstract*>(&d);
        if (!a) return d.close(), void();
        ++shown;
        a->cboLevLineNumber->setEditText("1");
        a->cboStartMk->setEditText("0001");
        a->cboEndMk->setEditText("0002");
        a->txtStartEl->setText("100.000");
        a->cmdOkay_Click();
      };
      s->messageAnswers = {MsgResult::No, MsgResult::Ok, MsgResult::Ok};  // no rod corrections
      s->textAnswers = {"1", "2"};
      w->action("mnuCreateAbs")->trigger();
      if (ProcessingDialog()->isVisible()) return opened + "\n--\n" + Said() + " processing window left up";
      return opened + "\n--\n" + Said() + " abstract windows: " + std::to_string(shown);
    };
    const FolderRun r = InFolderOfMode555(ordinary, run);
    if (r.status == kCouldNotDropRoot) QSKIP("this machine lets no process drop root");
    QVERIFY2(r.Ran(), r.Why().c_str());
    const std::map<std::string, std::string>& after = r.after;
    QVERIFY2(r.split, r.said.c_str());
    const std::string &opened = r.opened, &wrote = r.wrote;
    QVERIFY2(wrote.find("processing window left up") == std::string::npos, wrote.c_str());
    QVERIFY2((opened.find(obs.string() + "\r\nis read-only: it is open for viewing") != std::string::npos) == ordinary,
             opened.c_str());
    if (ordinary) {
      QVERIFY2(after == before, wrote.c_str());
      QVERIFY2(wrote.find("Permission denied") != std::string::npos, wrote.c_str());
      return;
    }
    QVERIFY2(wrote.find("Permission denied") == std::string::npos, wrote.c_str());
    QVERIFY2(after.count("LINE1.abs") == 1 && before.count("LINE1.abs") == 0, wrote.c_str());
    QVERIFY2(after.at("LINE1.hgz") != before.at("LINE1.hgz"), wrote.c_str());
  }

  // Create > Running List of the open job in a folder of mode 555, its
  // sort options answered: the list is made as the super-user; as an
  // ordinary user the command says it cannot and the folder is as it was.
  void runningListOfAJobInAFolderOfMode555_data() {
    SuperUserAndOrdinaryRows();
  }
  void runningListOfAJobInAFolderOfMode555() {
    QFETCH(bool, ordinary);
    if (geteuid() != 0) QSKIP("the super-user's answer is tried only as the super-user");
    const fs::path obs = dir_ / "LINE1.hgz";
    pvtest::WriteCheckableLine(obs);
    QVERIFY(GiveEntriesToOrdinaryUser());
    const std::map<std::string, std::string> before = pvtest::EntriesIn(dir_);
    auto run = [&]() -> std::string {
      const std::string opened = OpenJob(obs.string());
      s->messageAnswers.clear();
      s->textAnswers = {obs.string()};
      bool sortAsked = false;
      pvtest::WhenModal([&sortAsked](QWidget* modal) {
        auto* d = qobject_cast<dlgSortOpt*>(modal);
        if (!d) return modal->close(), void();
        sortAsked = true;
        d->Option1[0]->setChecked(true);
        d->OKButton->click();
      });
      w->action("mnuCreateRunList")->trigger();
      return opened + "\n--\n" + Said() + (sortAsked ? "" : " no sort options");
    };
    const FolderRun r = InFolderOfMode555(ordinary, run);
    if (r.status == kCouldNotDropRoot) QSKIP("this machine lets no process drop root");
    QVERIFY2(r.Ran(), r.Why().c_str());
    const std::map<std::string, std::string>& after = r.after;
    QVERIFY2(r.split, r.said.c_str());
    const std::string &opened = r.opened, &wrote = r.wrote;
    QVERIFY2((opened.find(obs.string() + "\r\nis read-only: it is open for viewing") != std::string::npos) == ordinary,
             opened.c_str());
    if (ordinary) {
      QVERIFY2(after == before, wrote.c_str());
      QVERIFY2(wrote.find("Permission denied") != std::string::npos || wrote.find("read-only") != std::string::npos,
               wrote.c_str());
      return;
    }
    QVERIFY2(wrote.find("Permission denied") == std::string::npos && wrote.find("read-only") == std::string::npos,
             wrote.c_str());
    QVERIFY2(after.count("LINE1.rlst") == 1 && before.count("LINE1.rlst") == 0, wrote.c_str());
  }
};

PV_QTEST_MAIN(ReadOnlyJobTest)
#include "readonlyjob_qtest.moc"
