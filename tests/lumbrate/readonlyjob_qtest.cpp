// Read-only files in Lumbrate, from the main window through the prompts
// seam: a file whose write bits are all off is read-only for every user,
// the super-user too; the open says so, and no writer changes it. A listing
// that cannot be removed is said, not passed over.
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <map>
#include <memory>

#include "support/qtestmain.h"
#include "support/typing.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/common/marktabletestutil.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/columns.h"
#include "support/lockedtarget.h"
#include "support/filecase.h"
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

}  // namespace

class ReadOnlyJobTest : public QObject, public pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path dir_;
  std::string obs_, des_;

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
};

PV_QTEST_MAIN(ReadOnlyJobTest)
#include "readonlyjob_qtest.moc"
