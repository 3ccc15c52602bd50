// Lumbrate's writers beside the other program's write of the same file: a
// forked process takes the file's write lock just before the command reads
// it (or while one of its questions waits), holds it a while, then makes
// its change and lets go. Each writer reads what it writes from only under
// the lock (or checks at the write, under it, that the file is still what
// it read): after both, the file holds both changes, or the command's write
// was refused with a message naming the file and the other's change stays.
#include <QAction>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "support/qtestmain.h"
#include "../geodesy/grs80.h"
#include "../leveling/editors/lvleditorlines.h"
#include "../leveling/editors/tvleditorlines.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/common/marktable.h"
#include "leveling/common/marktabletestutil.h"
#include "leveling/common/programwide.h"
#include "leveling/editors/ui/frmlvlEditor.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "store/projectfile.h"
#include "support/columns.h"
#include "support/meanwhileprompts.h"
#include "support/otherprogram.h"
#include "support/otherwriter.h"
#include "viewerfixture.h"

namespace fs = std::filesystem;

namespace {

using pvtest::Columns;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The other program's write: run in its own process, under the file's lock.
using OtherWrite = std::function<std::string(const fs::path&)>;

// The file as it is then (read under its lock), with `line` added at its end.
OtherWrite Appending(const std::string& line) {
  return [line](const fs::path& f) {
    FileChange change;
    if (std::string why = change.begin(f); !why.empty()) return why;
    return change.replace(change.bytes() + line, OldVersion::Delete);
  };
}
// The file as it is then (read under its lock), with `from` made `to`.
OtherWrite Replacing(const std::string& from, const std::string& to) {
  return [from, to](const fs::path& f) {
    FileChange change;
    if (std::string why = change.begin(f); !why.empty()) return why;
    std::string bytes = change.bytes();
    const std::size_t at = bytes.find(from);
    if (at == std::string::npos) return std::string("nothing to replace");
    bytes.replace(at, from.size(), to);
    return change.replace(bytes, OldVersion::Delete);
  };
}

bool Holds(const std::string& bytes, const std::string& part) { return bytes.find(part) != std::string::npos; }

const std::string kOtherNote = "N OTHER PROGRAM'S NOTE\r\n";
const std::string kOtherComment = "000990*15*THE OTHER PROGRAM'S COMMENT\r\n";

// A field file whose running the prediction fills in (marks 12 and 345).
const std::string kPredictB = Columns({{1, "B"}, {11, "  12"}, {42, " 20.0"}, {48, "1"}, {50, "2"},
                                       {52, "1000"}, {57, "090615"}});
const std::string kPredictE = Columns({{1, "E"}, {3, " 345"}, {34, " 22.0"}, {40, "1"}, {42, "1"},
                                       {44, "1100"}});

std::string Rec30(const std::string& seq, const std::string& ssn, const std::string& desig) {
  std::string line = Columns({{1, seq + "*30*" + ssn + desig}, {52, "  100.0000"}});
  line.resize(80, ' ');
  return line;
}

}  // namespace

class OtherWritersTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path job;
  std::shared_ptr<pvtest::MeanwhilePrompts> prompts;
  std::unique_ptr<pvtest::OtherWriter> other;

  // One write site: what it needs on disk and in the window (the file both
  // write is returned), where the other program starts its write ("" just
  // before the command; "rename" at the command's first replacement of a
  // file; else the text of the question it starts at), its write, the
  // command, and what must be true after both.
  struct Row {
    std::function<fs::path()> setUp;
    std::string startAt;
    OtherWrite write;
    std::function<void()> command;
    std::function<void(const fs::path&)> check;
  };

  void StartOther(const fs::path& file, const OtherWrite& write) {
    other = std::make_unique<pvtest::OtherWriter>(file, [file, write] { return write(file); });
  }
  std::string LastMessage() const { return s->messages().empty() ? std::string() : s->messages().back(); }

  // An observation file the check passes, opened with a project of its
  // two marks.
  fs::path OpenCheckableLine() {
    const fs::path obs = job / "LINE5.hgz";
    pvtest::WriteCheckableLine(obs);
    DescRecord a = marktabletest::Mark("0001", "AB1234", "A 1", "383000", "0770000");
    DescRecord b = marktabletest::Mark("0002", "AB1234", "B 2", "383100", "0770100");
    a.VOrder = "1";
    b.VOrder = "1";
    const std::string des = (job / "p.des").string();
    marktabletest::WriteProject(des, marktabletest::Header(), {a, b});
    pvtest::AgeFile(des);
    OpenObsWithProject(obs.string(), des);
    return obs;
  }

  std::map<QString, Row> Rows() {
    std::map<QString, Row> rows;
    rows["Tools > Predict Temps"] = {
        [this] {
          UseGrs80();
          strMarkPos[12] = "390000" "0770000";
          strMarkPos[345] = "390100" "0770000";
          const fs::path lvl = job / "LINE1.lvl";
          pvtest::WriteBytes(lvl, Columns({{1, "I"}, {70, "C"}, {72, "R"}}) + "\r\n" + kPredictB + "\r\n" +
                                      kPredictE + "\r\n");
          s->textAnswers = {lvl.string()};
          s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
          return lvl;
        },
        "", Appending(kOtherNote), [this] { Trigger("mnuPredictTemps"); },
        [this](const fs::path& lvl) {
          const std::string bytes = pvtest::ReadBytes(lvl);
          QVERIFY2(Holds(bytes, kPredictB.substr(0, 62) + "        0.3 1.3 P\r\n"), bytes.c_str());
          QVERIFY2(Holds(bytes, kOtherNote), bytes.c_str());
          QCOMPARE(Q(LastMessage()), QString("Processing complete.\r\n0 Errors found."));
        }};
    rows["Check > Lvl File"] = {
        [this] {
          const fs::path lvl = job / "RUN1.lvl";
          pvtest::WriteBytes(lvl, "A  SAMPLE AGENCY\r\n");
          s->textAnswers = {lvl.string()};
          return lvl;
        },
        "", Appending(kOtherNote), [this] { Trigger("mnuChkLvl"); },
        [this](const fs::path& lvl) {
          QCOMPARE(Q(pvtest::ReadBytes(lvl)), Q("A  SAMPLE AGENCY\r\n" + kOtherNote));
          QCOMPARE(Q(LastMessage()), QString("No errors or warnings found in .lvl file."));
        }};
    rows["Check > VertObs File: the stamp"] = {
        [this] {
          const fs::path obs = OpenCheckableLine();
          s->messageAnswers = {MsgResult::No, MsgResult::Ok};
          return obs;
        },
        "", Replacing("FIELD PARTY COMMENT", "OTHER PARTY COMMENT"), [this] { Trigger("mnuChkVObs"); },
        [this](const fs::path& obs) {
          const std::string bytes = pvtest::ReadBytes(obs);
          QVERIFY2(Holds(bytes, "000060*15*OTHER PARTY COMMENT\r\n"), bytes.c_str());
          QVERIFY2(Holds(bytes, "FILE CHECKED"), bytes.c_str());
          QCOMPARE(Q(LastMessage()), QString("File checking complete.\r\n 0 errors.\r\n 0 warnings."));
        }};
    rows["Check > VertObs File: the Unix line ends"] = {
        [this] {
          const fs::path obs = OpenCheckableLine();
          s->messageAnswers = {MsgResult::Yes, MsgResult::Ok, MsgResult::Ok};
          return obs;
        },
        "File checking complete.", Replacing("FIELD PARTY COMMENT", "OTHER PARTY COMMENT"),
        [this] { Trigger("mnuChkVObs"); },
        [](const fs::path& obs) {
          const std::string bytes = pvtest::ReadBytes(obs);
          QVERIFY2(Holds(bytes, "000060*15*OTHER PARTY COMMENT\n"), bytes.c_str());
          QVERIFY2(Holds(bytes, "FILE CHECKED"), bytes.c_str());
          QVERIFY2(!Holds(bytes, "\r\n"), bytes.c_str());
        }};
    rows["the text viewer's Save (Edit > VertObs > Line-by-line)"] = {
        [this] {
          const fs::path hgz = job / "LINE1.hgz";
          pvtest::WriteBytes(hgz, pvtest::kTvlHeader + "\r\n" + pvtest::kTvl15 + "\r\n" + pvtest::kTvl41 + "\r\n");
          strVertObsFileName = hgz.string();
          Trigger("mnuEditLbyL");
          frmEdit* v = EditWindow();
          pvtest::SelectViewerLines(2, 2);
          v->mnuDelLine_Click();
          return hgz;
        },
        "", Appending(kOtherComment), [] { EditWindow()->mnuSaveFile_Click(); },
        [this](const fs::path& hgz) {
          const std::string want = pvtest::kTvlHeader + "\r\n" + pvtest::kTvl15 + "\r\n" + pvtest::kTvl41 +
                                   "\r\n" + kOtherComment;
          QCOMPARE(Q(pvtest::ReadBytes(hgz)), Q(want));
          QCOMPARE(Q(LastMessage()), Q(ChangedSinceReadText(hgz)));
          // The window keeps its text, still to be saved; the next Save asks.
          QVERIFY(EditWindow()->ChangesNotSaved);
          s->asked.clear();
          s->messageAnswers = {MsgResult::Cancel};
          EditWindow()->mnuSaveFile_Click();
          QVERIFY2(Holds(LastMessage(), hgz.string() + " was changed on disk after this window opened it."),
                   LastMessage().c_str());
          QCOMPARE(Q(pvtest::ReadBytes(hgz)), Q(want));
        }};
    rows["the field-file editor's listing box (Update Files at Save)"] = {
        [this] {
          const fs::path lvl = job / "LINE1.lvl";
          pvtest::WriteBytes(lvl, pvtest::kLvlI + "\r\n" + pvtest::kLvlB + "\r\n" + pvtest::kLvlE + "\r\n");
          const fs::path listing = job / "LINE1_lvl.err";
          pvtest::WriteBytes(listing, "LINE  COL   ERROR\r\n    1  53-57 Error-X\r\n");
          s->textAnswers = {lvl.string()};
          Trigger("mnuEditLvl");
          frmEdit* v = EditWindow();
          pvtest::SelectViewerLines(3, 3);
          v->mnuDelLine_Click();
          return listing;
        },
        "", Appending("    9  1    Error-THE OTHER PROGRAM'S\r\n"), [] { EditWindow()->mnuSaveFile_Click(); },
        [this](const fs::path& listing) {
          QCOMPARE(Q(pvtest::ReadBytes(listing)),
                   Q("LINE  COL   ERROR\r\n    1  53-57 Error-X\r\n    9  1    Error-THE OTHER PROGRAM'S\r\n"));
          // The field file was saved; the listing was not, and the message
          // says which.
          QVERIFY(!Holds(pvtest::ReadBytes(job / "LINE1.lvl"), pvtest::kLvlE));
          QVERIFY2(Holds(LastMessage(), listing.string() + " changed on disk since the listing box read it"),
                   LastMessage().c_str());
          QVERIFY2(!Holds(LastMessage(), "Nothing was written"), LastMessage().c_str());
        }};
    rows["Tools > Add PIDs from .restart, Yes to the .des file"] = {
        [this] {
          const std::string des = (job / "p.des").string();
          marktabletest::WriteProject(des, marktabletest::Header(),
                                      {marktabletest::Mark("0012", "", "BM TWELVE", "384501", "0770931")});
          pvtest::AgeFile(des);
          const fs::path obs = job / "LINE1.hgz";
          pvtest::WriteBytes(obs, "000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n" + Rec30("000020", "0012", "BM TWELVE") +
                                      "\r\n");
          OpenObsWithProject(obs.string(), des);
          const fs::path restart = job / "new.restart";
          pvtest::WriteBytes(restart, Columns({{1, "  12  XY9876  BM TWELVE"}, {67, "UID00012"}}) + "\r\n");
          s->textAnswers = {restart.string()};
          s->messageAnswers = {MsgResult::Yes};
          return fs::path(des);
        },
        "rename",
        [](const fs::path& des) {
          return pvtest::AsTheOtherProgram(des.string(), [] {
            return pvtest::RewriteMark(12, [](DescRecord& r) { r.Condition = "X"; });
          });
        },
        [this] { Trigger("mnuAddPIDsRestart"); },
        [this](const fs::path& des) {
          std::optional<DescRecord> mark;
          std::string error;
          QVERIFY(ReadStoredMark(des.string(), 12, mark, error));
          QVERIFY(mark);
          QCOMPARE(Q(std::string(mark->PID.view())), QString("XY9876"));
          QCOMPARE(Q(std::string(mark->Condition.view())), QString("X"));
          QCOMPARE(Q(LastMessage()), QString("1 PIDs added to .hgz file.\r\n1 PIDs added to .des file."));
        }};
    return rows;
  }

 private slots:
  void init() {
    ResetMarkTable();
    LoadMainWindow("Lumbrate", {"Defaults"});
    prompts = std::make_shared<pvtest::MeanwhilePrompts>();
    s = prompts;
    InstallPrompts(s);
    job = pvtest::MakeTempDir("otherwriters");
    fs::create_directories(ScratchFolder());
    SaveSetting("Lumbrate", "Settings", "TvlDirectory", job.string() + "/");
  }

  void cleanup() {
    SetReplaceFailHook({});
    other.reset();
    if (IsEditWindowLoaded()) EditWindow()->hide();
    CloseMainWindow();
    ResetMarkTable();
    fs::remove_all(job);
  }

  void bothWritesAreInTheFileOrTheSecondIsRefused_data() {
    QTest::addColumn<QString>("site");
    for (const auto& [name, row] : Rows()) QTest::newRow(name.toUtf8().constData()) << name;
  }
  void bothWritesAreInTheFileOrTheSecondIsRefused() {
    QFETCH(QString, site);
    const Row row = Rows().at(site);
    const fs::path file = row.setUp();
    s->asked.clear();
    if (row.startAt.empty()) {
      StartOther(file, row.write);
    } else if (row.startAt == "rename") {
      SetReplaceFailHook([this, file, write = row.write](std::string_view step) {
        if (step == "rename" && !other) StartOther(file, write);
        return std::string();
      });
    } else {
      prompts->at = row.startAt;
      prompts->meanwhile = [this, file, write = row.write] { StartOther(file, write); };
    }
    row.command();
    SetReplaceFailHook({});
    QVERIFY2(other, "the other program never started its write");
    QVERIFY(other->started());
    QCOMPARE(Q(other->Finish()), QString());
    // What the command told (for a failure's message).
    const std::string said = AskedLines();
    QVERIFY2(WriteLocksHeldHere() == 0, said.c_str());
    row.check(file);
    if (QTest::currentTestFailed()) qWarning("%s", said.c_str());
  }
};

PV_QTEST_MAIN(OtherWritersTest)
#include "otherwriters_qtest.moc"
