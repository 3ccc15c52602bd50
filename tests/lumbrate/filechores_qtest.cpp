// Tools > Renumber (.hgz, Inst.dat, Rods.dat), File > Sort, File > Delete
// Error (.err) Files and Tools > Find Problem Characters from Lumbrate's
// main window: through the prompts to the files on disk.
#include <QAction>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <memory>

#include "support/qtestmain.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/writelock.h"
#include "store/programwide.h"
#include "support/otherwriter.h"
#include "viewerfixture.h"

namespace fs = std::filesystem;

namespace {

std::string ChoresCrlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

const std::vector<std::string> kChoresUnsorted = {
    "000010*L1*VERTOBS QZV   NATIONAL SURVEY",
    "000020*10*L12345 ",
    "000030*40*000105   Q1234567",
    "000040*41*00010500120013R08000830",
    "000050*40*991231   Q1234567",
    "000060*41*99123100130014R09000930",
    "000070*L1*",
};
const std::vector<std::string> kChoresSorted = {
    "000010*L1*VERTOBS QZV   NATIONAL SURVEY",
    "000020*10*L12345 ",
    "000030*40*991231   Q1234567",
    "000040*41*99123100130014R09000930",
    "000050*40*000105   Q1234567",
    "000060*41*00010500120013R08000830",
    "000070*L1*",
};

}  // namespace

class FileChoresTest : public QObject, public pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path dir_;
  std::string obs_;

  void Load() {
    LoadMainWindow("Lumbrate");
    dir_ = pvtest::MakeTempDir("chores");
    obs_ = (dir_ / "LINE1.hgz").string();
    strVertObsFileName.clear();
    strRstFileName.clear();
  }
  void Close() {
    if (EditWindow()) EditWindow()->hide();
    CloseMainWindow();
    fs::remove_all(dir_);
  }
  QStringList Messages() const {
    QStringList out;
    for (const std::string& m : s->messages()) out << QString::fromStdString(m);
    return out;
  }
  static QString Bytes(const fs::path& p) { return QString::fromStdString(pvtest::ReadBytes(p)); }

 private slots:
  void renumberTheObservationFileElseTheResetFile() {
    Load();
    // Nothing open: the command says so and stops.
    Trigger("mnuRenumber");
    QCOMPARE(Messages(), QStringList{"Obs file not specified."});

    // Only a reset file open: it is the one renumbered; its terminator is
    // renumbered, not repeated.
    const fs::path reset = dir_ / "RESET.hgz88";
    pvtest::WriteBytes(reset, ChoresCrlf({"000010*Z1*VERTOBS", "000015*10*L1", "", "000999*Z1*"}));
    strRstFileName = reset.string();
    s->asked.clear();
    Trigger("mnuRenumber");
    QCOMPARE(Messages(), QStringList{"VERTOBS Renumbered!"});
    QCOMPARE(Bytes(reset), QString::fromStdString(ChoresCrlf({"000010*Z1*VERTOBS", "000020*10*L1", "000030*Z1*"})));

    // An observation file ending in a data record gets its terminator.
    pvtest::WriteBytes(obs_, ChoresCrlf({"000010*L1*VERTOBS", "000099*10*L1"}));
    strVertObsFileName = obs_;
    s->asked.clear();
    Trigger("mnuRenumber");
    QCOMPARE(Messages(), QStringList{"VERTOBS Renumbered!"});
    QCOMPARE(Bytes(obs_), QString::fromStdString(ChoresCrlf({"000010*L1*VERTOBS", "000020*10*L1", "000030*L1*"})));
    QCOMPARE(Bytes(reset), QString::fromStdString(ChoresCrlf({"000010*Z1*VERTOBS", "000020*10*L1", "000030*Z1*"})));

    // A failed renumbering shows its reason and no success message.
    fs::remove(obs_);
    s->asked.clear();
    Trigger("mnuRenumber");
    QCOMPARE(s->asked.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(s->asked[0].title), QString("Renumber"));
    QVERIFY(!Messages().contains("VERTOBS Renumbered!"));
    QVERIFY(!fs::exists(obs_));
    Close();
  }

  void renumberInstDatAndRodsDatInTheSupportFolder() {
    Load();
    const fs::path inst = folders.support / "inst.dat", rods = folders.support / "Rods.dat";
    pvtest::WriteBytes(inst, ChoresCrlf({"000010*20*244EXAMPLE1", "000010*20*245EXAMPLE2"}));
    pvtest::WriteBytes(rods, ChoresCrlf({"000005*22*RD1", "000007*22*RD2", "000009*22*"}));
    Trigger("RenumInstDat");
    Trigger("RenumRodsDat");
    QCOMPARE(Messages(), (QStringList{"INST.DAT Renumbered!", "RODS.DAT Renumbered!"}));
    QCOMPARE(Bytes(inst), QString::fromStdString(ChoresCrlf(
                              {"000010*20*244EXAMPLE1", "000020*20*245EXAMPLE2", "000030*20*"})));
    QCOMPARE(Bytes(rods), QString::fromStdString(ChoresCrlf({"000010*22*RD1", "000020*22*RD2", "000030*22*"})));

    // No Rods.dat: the failure, titled "Renumber", and nothing made.
    fs::remove(rods);
    s->asked.clear();
    Trigger("RenumRodsDat");
    QCOMPARE(s->asked.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(s->asked[0].title), QString("Renumber"));
    QVERIFY(ResolveSupportFile(folders.support, "rods.dat").empty());
    Close();
  }

  void sortFromTheFileMenu() {
    Load();
    w->mnuSortFile_Click();
    QCOMPARE(Messages(), QStringList{"Open a .hgz file first!"});

    pvtest::WriteBytes(obs_, ChoresCrlf(kChoresUnsorted));
    strVertObsFileName = obs_;
    s->asked.clear();
    Trigger("mnuSortFile");
    QCOMPARE(Messages(), QStringList{"Sorting complete!"});
    QCOMPARE(Bytes(obs_), QString::fromStdString(ChoresCrlf(kChoresSorted)));

    // A running dated unlike its *40*: the reason, and the file as it was.
    std::vector<std::string> bad = kChoresUnsorted;
    bad[5] = "000060*41*99123000130014R09000930";
    pvtest::WriteBytes(obs_, ChoresCrlf(bad));
    s->asked.clear();
    Trigger("mnuSortFile");
    QCOMPARE(Messages(), QStringList{"*40* record missing or out of order!"});
    QCOMPARE(Bytes(obs_), QString::fromStdString(ChoresCrlf(bad)));

    fs::remove(obs_);
    s->asked.clear();
    Trigger("mnuSortFile");
    QCOMPARE(Messages(), QStringList{"File not found!"});
    Close();
  }

  void deleteErrorFilesOfTheObservationFilesFolderAfterAsking() {
    Load();
    Trigger("mnuDeleteErrFiles");
    QCOMPARE(Messages(), QStringList{"Obs file not specified."});

    pvtest::WriteBytes(obs_, ChoresCrlf(kChoresSorted));
    strVertObsFileName = obs_;
    const fs::path hgzErr = dir_ / "LINE1_hgz.err", lvlErr = dir_ / "OTHER_lvl.ERR";
    pvtest::WriteBytes(hgzErr, "LISTING\r\n");
    pvtest::WriteBytes(lvlErr, "LISTING\r\n");
    // A listing in the working folder is not the observation file's.
    const fs::path elsewhere = pvtest::MakeTempDir("cwd");
    pvtest::WriteBytes(elsewhere / "keep.err", "LISTING\r\n");
    const fs::path before = fs::current_path();
    fs::current_path(elsewhere);

    const QString question =
        QString::fromStdString("Delete 2 error (.err) files in\r\n" + dir_.string() + "/ ?");
    s->asked.clear();
    s->messageAnswers = {MsgResult::No};
    Trigger("mnuDeleteErrFiles");
    QCOMPARE(Messages(), QStringList{question});
    QCOMPARE(s->asked[0].buttons, MsgButtons::YesNoDefaultNo);
    QVERIFY(fs::exists(hgzErr) && fs::exists(lvlErr));

    s->asked.clear();
    s->messageAnswers = {MsgResult::Yes};
    Trigger("mnuDeleteErrFiles");
    QCOMPARE(Messages(), (QStringList{question, "Error files deleted."}));
    QVERIFY(!fs::exists(hgzErr) && !fs::exists(lvlErr));
    QVERIFY(fs::exists(obs_));
    QVERIFY(fs::exists(elsewhere / "keep.err"));

    s->asked.clear();
    Trigger("mnuDeleteErrFiles");
    QCOMPARE(Messages(), QStringList{"No error files found."});
    fs::current_path(before);
    fs::remove_all(elsewhere);
    Close();
  }

  // File > Delete Error (.err) Files beside another program writing one of
  // the listings (Parvane's D-file import keeps its listing locked and open
  // for appending for the whole import): the removal goes through the door.
  // A write that ends within the wait is made first, and its line is in the
  // listing when the writer is done; one that outlasts the wait leaves the
  // listing whole with the other's line, and the command names it. The
  // other listings go either way. Before, the listing was removed under the
  // writer, whose line went into a file no longer there, and both said done.
  void deleteErrorFilesWaitsForAListingBeingWritten_data() {
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<int>("waitMs");
    QTest::newRow("the other's write ends within the wait") << 300 << 5000;
    QTest::newRow("the other's write outlasts the wait") << 1500 << 200;
  }
  void deleteErrorFilesWaitsForAListingBeingWritten() {
    QFETCH(int, holdMs);
    QFETCH(int, waitMs);
    const bool waitedOut = holdMs < waitMs;
    Load();
    pvtest::WriteBytes(obs_, ChoresCrlf(kChoresSorted));
    strVertObsFileName = obs_;
    const fs::path held = dir_ / "p.err", other = dir_ / "LINE1_hgz.err";
    pvtest::WriteBytes(held, "IMPORT LISTING\r\n");
    pvtest::WriteBytes(other, "LISTING\r\n");
    SetWriteLockWaits(std::chrono::milliseconds(waitMs), std::chrono::milliseconds(waitMs));
    pvtest::OtherWriter importing(held, [&] {
      std::FILE* listing = fileio::OpenStream(held, "ab");
      if (!listing) return std::string("the listing did not open");
      ::usleep(static_cast<useconds_t>(holdMs) * 1000);
      const std::string line = "THE OTHER PROGRAM'S LINE\r\n";
      const bool written = std::fwrite(line.data(), 1, line.size(), listing) == line.size();
      if (!fileio::CloseStream(listing) || !written) return std::string("the line was not written");
      // The writer is done when its line is in the listing at its name.
      return pvtest::ReadBytes(held).find(line) != std::string::npos ? std::string()
                                                                      : std::string("the line is not in " + held.string());
    }, 0);
    QVERIFY(importing.started());
    s->asked.clear();
    s->messageAnswers = {MsgResult::Yes};
    Trigger("mnuDeleteErrFiles");
    const std::string said = importing.Finish();
    SetWriteLockWaits({}, {});
    QCOMPARE(QString::fromStdString(said), QString());
    QVERIFY(!fs::exists(other));
    const QStringList told = Messages();
    QCOMPARE(told.size(), 2);
    if (waitedOut) {
      QCOMPARE(told.last(), QString("Error files deleted."));
      QVERIFY(!fs::exists(held));
    } else {
      QVERIFY2(told.last().contains(QString::fromStdString(BeingWrittenText(held))), qPrintable(told.last()));
      QCOMPARE(Bytes(held), QString("IMPORT LISTING\r\nTHE OTHER PROGRAM'S LINE\r\n"));
    }
    Close();
  }

  void findProblemCharactersShowsTheReportReadOnly() {
    Load();
    SaveSetting("Lumbrate", "Settings", "LastDesDirectory", dir_.string());
    const fs::path text = dir_ / "notes.dat";
    pvtest::WriteBytes(text, "AB\tC\r\n");
    s->textAnswers = {text.string()};
    frmEdit* viewer = EditWindow();
    bool shownWhileWaiting = false;
    QTimer::singleShot(50, [&] {
      shownWhileWaiting = viewer->isVisible();
      viewer->hide();
    });
    Trigger("mnuFindProbChar");
    QVERIFY(shownWhileWaiting);
    QCOMPARE(s->fileRequests.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(s->fileRequests[0].title), QString("Open Text File"));
    QCOMPARE(QString::fromStdString(s->fileRequests[0].folder), QString::fromStdString(dir_.string()));
    QCOMPARE(QString::fromStdString(s->fileRequests[0].defaultExt), QString("txt"));
    const fs::path report = dir_ / "notes-rpt.txt";
    QVERIFY(fs::exists(report));
    QVERIFY(pvtest::ReadBytes(report).find("Horizontal tab") != std::string::npos);
    QCOMPARE(QString::fromStdString(viewer->EditFileName), QString::fromStdString(report.string()));
    QCOMPARE(QString::fromStdString(viewer->EditFileMode), QString("View"));
    QVERIFY(!viewer->ChangesNotSaved);
    QCOMPARE(pvtest::ReadBytes(text), std::string("AB\tC\r\n"));

    // Cancel: nothing asked, nothing written.
    fs::remove(report);
    s->asked.clear();
    s->textAnswers = {"\x18"};
    Trigger("mnuFindProbChar");
    QVERIFY(s->asked.empty() || s->asked.back().kind == "open");
    QVERIFY(!fs::exists(report));

    // A file that cannot be read: the reason titled "Find Problem Characters".
    s->asked.clear();
    s->textAnswers = {(dir_ / "gone.txt").string()};
    Trigger("mnuFindProbChar");
    QVERIFY(!s->asked.empty());
    QCOMPARE(QString::fromStdString(s->asked.back().title), QString("Find Problem Characters"));
    QVERIFY(!fs::exists(dir_ / "gone-rpt.txt"));
    Close();
  }
};

PV_QTEST_MAIN(FileChoresTest)
#include "filechores_qtest.moc"
