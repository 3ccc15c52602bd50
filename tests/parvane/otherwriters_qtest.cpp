// Parvane's writers beside the other program's writer in a process of its
// own: the other holds the file's lock while the command reads (its write
// under way on a slow disk), then makes its change and lets go. After both,
// both changes are in the file, or the command's is refused with a message
// naming what changed; never is the other's change written over. One row
// per write site; each row names the site.
#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/qtestmain.h"
#include "support/commandwindows.h"
#include "support/whenmodal.h"
#include "../projectedit/walkfixture.h"
#include "../support/otherprogram.h"
#include "../support/otherwriter.h"
#include "datasheet/webimport.h"
#include "dfilecheck/checktestdata.h"
#include "dfilecheck/dfilecheck.h"
#include "desctext/phrases.h"
#include "desctext/spellcheck.h"
#include "desctext/ui/frmSpellIt.h"
#include "desctext/ui/frmTwnsEdit.h"
#include "desctext/ui/picklists.h"
#include "exchange/dfiletestdata.h"
#include "geodesy/posimport.h"
#include "gpsmap/gpsfiles.h"
#include "gpsmap/ui/frmImage.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "platform/writedoor.h"
#include "platform/settings.h"
#include "platform/writelock.h"
#include "projectedit/ui/townscommand.h"
#include "projectrows.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/startup.h"
#include "store/projectfile.h"
#include "store/stagedproject.h"

namespace fs = std::filesystem;

namespace {

using pvtest::NamedMark;

// Marks 0011-0014; DELTA (0012) has no PID yet.
std::string FourMarks() {
  // The marks run without a gap up to 0014, so the next free number is 0015. The other program's
  // appended ECHO takes that number, and a command adding a mark after it has to arrive at 0016.
  // The rows that append count on these numbers.
  return walkfixture::Project({NamedMark("0011", "ALPHA", "AA0011"), NamedMark("0012", "DELTA"),
                               NamedMark("0013", "CHARLIE", "AA0013"), NamedMark("0014", "BRAVO", "AA0014")});
}

// The other program's change of a project, made in its own process under
// the project's lock (OtherWriter holds it from before the command reads).
std::function<std::string()> OtherChangesProject(const std::string& des,
                                                 const std::function<std::string()>& change) {
  // Both are captured by copy, because the returned function runs long after this call's reference
  // parameters may be gone.
  return [des, change] { return pvtest::AsTheOtherProgram(des, change); };
}

// The other program's write of a whole file (a word list, a D-file).
std::function<std::string()> OtherRewrites(const fs::path& file, const std::function<std::string(std::string)>& edit) {
  // The file is read when the function runs, not when it is made, so the edit starts from the
  // bytes on disk at that moment. The string returned is the error, empty when the write went
  // through.
  return [file, edit] { return ReplaceFileSafely(file, edit(pvtest::ReadBytes(file)), OldVersion::Delete); };
}

// A small picture of one colour, as a JPEG file holds it.
std::string JpegOf(Qt::GlobalColor colour) {
  // Rows compare the encoded bytes and not the pixels, since JPEG is lossy. All that matters is
  // that two colours give two different files, so that it can be told whose picture is on disk.
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return bytes.toStdString();
}

// A mark's description header record of a load file.
std::string LoadFileMark(const std::string& ssn, const std::string& pid, const std::string& designation) {
  // The layout is "@", the number, the PID, a blank and the designation, filled with blanks to 585
  // characters. For 0012, AB1234 and DELTA that is 1 + 4 + 6 + 1 + 5 = 17 characters and then 568
  // blanks.
  std::string r = "@" + ssn + pid + " " + designation;
  r.resize(585, ' ');
  return r;
}

}  // namespace

// Each row opens a project of its own, brings in the other writer, runs one command and then
// judges the files from their bytes on disk, not from what the program holds in memory. A QVERIFY
// inside a row leaves only that row's function, so the rows after it still run, while Expect notes
// the failure and lets the same row go on to its clean-up.
class OtherWritersTest : public QObject {
  Q_OBJECT

  fs::path dir;
  // The path of the project in use. OpenProject gives it a new value for each row, so it has to
  // run before a row uses this path or dir.
  std::string des;
  // Filled by Expect across all the rows of one test function and judged only after the last row,
  // so one run shows each row that fails.
  std::vector<QByteArray> failures;

  // Unlike QVERIFY this does not return from the caller. Rows that have changed program-wide
  // values depend on that, as their lines putting the values back come after some of these checks.
  void Expect(bool ok, const char* row, const std::string& what) {
    if (!ok) failures.push_back(QByteArray(row) + ": " + QByteArray::fromStdString(what));
  }
  // Several commands under test are given only the name of their input file, so the project they
  // work on comes from the program-wide state set here: strDesFileName and what LoadDesFile fills
  // in. The bytes must be on disk before the load.
  void OpenProject(const std::string& bytes) {
    dir = pvtest::MakeTempDir("others");
    des = (dir / "job.des").string();
    pvtest::WriteBytes(des, bytes);
    pvtest::AgeFile(des);
    strDesFileName = des;
    std::string err;
    LoadDesFile(des, err);
    QVERIFY2(err.empty(), err.c_str());
  }
  // Gives each mark as its number and trimmed designation, such as "0015 ECHO", in file order. The
  // file is read afresh at each call, so the result shows what both programs left there.
  std::vector<std::string> Marks() const {
    std::vector<std::string> out;
    const std::string bytes = pvtest::ReadBytes(des);
    // Records count from 1 and the first is not a mark, so the loop starts at 2. The division
    // drops a last part shorter than a whole record, and records with a blank number are passed
    // over as empty slots.
    for (long n = 2; n <= static_cast<long>(bytes.size() / kDescRecordLength); ++n) {
      const DescRecord r = walkfixture::RecordOf(bytes, n);
      if (!r.SSN.isBlank()) out.push_back(r.SSN.str() + " " + r.Designation.trimmed());
    }
    return out;
  }
  // Gives the cleared record when no mark has the number, so a row's checks on its fields then
  // fail instead of reading something left over. Should a number stand twice, the later record is
  // the one returned.
  DescRecord MarkOf(const std::string& ssn) const {
    DescRecord found;
    ClearRecord(found);
    const std::string bytes = pvtest::ReadBytes(des);
    for (long n = 2; n <= static_cast<long>(bytes.size() / kDescRecordLength); ++n) {
      const DescRecord r = walkfixture::RecordOf(bytes, n);
      if (r.SSN.str() == ssn) found = r;
    }
    return found;
  }
  static bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }
  static std::string Joined(const std::vector<std::string>& list) {
    std::string out;
    // The brackets keep the marks apart in a failure message, as in "[0011 ALPHA][0012 DELTA]",
    // since designations can hold blanks themselves.
    for (const std::string& s : list) out += "[" + s + "]";
    return out;
  }

  // An import's new mark while the other program appends mark 0015: both
  // are in the project, the import's after the other's.
  void ANewMarkBesideTheOthers(const char* row, const fs::path& points,
                               const std::function<PosImportReport()>& import) {
    QVERIFY(fs::exists(points));
    // The other must be at work before the import starts, and started() is checked for that
    // reason: if it were not running, the import would have the project to itself and the row
    // would prove nothing.
    pvtest::OtherWriter other(des, OtherChangesProject(des, [] { return pvtest::AppendMark(15, "ECHO"); }));
    QVERIFY(other.started());
    const PosImportReport r = import();
    // The other is finished before the project is read back. Only then are both writes over, and
    // an error of its own is reported as such and not taken for a lost change.
    Expect(other.Finish().empty(), row, "the other's write failed");
    const std::vector<std::string> marks = Marks();
    Expect(Has(marks, "0015 ECHO"), row, "the other's mark is gone: " + Joined(marks));
    // This is the number that shows the import counted from the project as the other left it.
    // Numbering from the four marks open beforehand would give 14 + 1 = 0015, which is ECHO's;
    // counted after the append it is 15 + 1 = 0016.
    Expect(Has(marks, "0016 NEWMARK"), row, "the imported mark is not after it: " + Joined(marks) + " " + r.message);
  }

  // The name is handed to run so that each Expect in the row can put it at the head of its
  // message.
  struct Row {
    const char* name;
    std::function<void(const char* name)> run;
  };

 private slots:
  void init() {
    // The waits are process-wide, so cleanup gives them back as empty values after each test
    // function. The failures are cleared because Qt Test runs both test functions on the same
    // object.
    SetWriteLockWaits(std::chrono::milliseconds(5000), std::chrono::milliseconds(2000));
    failures.clear();
  }
  void cleanup() { SetWriteLockWaits({}, {}); }

  void theOtherProgramsChangeIsNeverWrittenOver() {
    // The rows run in this order in one process. Each has its own project, but they share
    // program-wide values such as strSupportPath, so a row that changes one saves it first and
    // puts it back at its end.
    const std::vector<Row> rows = {
        {"Get Positions From a .gpx File: a new mark beside the other's appended one",
         [this](const char* row) {
           OpenProject(FourMarks());
           const fs::path gpx = dir / "points.gpx";
           // No mark of the project has the PID ZZ9999, so the point cannot be matched and becomes
           // a new mark, with the comment as its designation.
           pvtest::WriteBytes(gpx,
                              "<wpt lat=\"40.1234567\" lon=\"-75.1234567\">\n<name>ZZ9999</name>\n"
                              "<cmt>NEWMARK</cmt>\n</wpt>\n");
           ANewMarkBesideTheOthers(row, gpx, [&] { return ImportGpxPositions(gpx.string()); });
         }},
        {"Get Positions From a .gpx File: an existing mark the other changed",
         [this](const char* row) {
           OpenProject(FourMarks());
           const fs::path gpx = dir / "points.gpx";
           // AA0013 is the PID of mark 0013, so this point goes into an existing mark. The import
           // sets the position and the other program sets the text, two different fields of one
           // record, so both changes can stand together.
           pvtest::WriteBytes(gpx,
                              "<wpt lat=\"40.1234567\" lon=\"-75.1234567\">\n<name>AA0013</name>\n"
                              "<cmt>CHARLIE</cmt>\n</wpt>\n");
           pvtest::OtherWriter other(
               des, OtherChangesProject(des, [] {
                 return pvtest::RewriteMark(13, [](DescRecord& m) { m.NewText = "CHANGED BY THE OTHER."; });
               }));
           QVERIFY(other.started());
           const PosImportReport r = ImportGpxPositions(gpx.string());
           Expect(other.Finish().empty(), row, "the other's write failed");
           const DescRecord m = MarkOf("0013");
           // The import writes a whole record, so the other's text survives only if the position
           // was put into the mark as it stood after the other's write. A copy read earlier would
           // bring the old text back.
           Expect(m.NewText.trimmed() == "CHANGED BY THE OTHER.", row, "the other's text is gone: " + m.NewText.trimmed());
           Expect(m.Latitude.trimmed() != "", row, "the position is not in the mark: " + r.message);
         }},
        {"Description window's Save (WriteMarkAsRead): the other changed the mark",
         [this](const char* row) {
           OpenProject(FourMarks());
           // The mark is taken before the other starts, as a window holds it from the time it was
           // opened. WriteMarkAsRead is given this older state to tell whether the mark has
           // changed since.
           const MarkAsRead asRead = RecordAsRead(des, MarkOf("0012"));
           pvtest::OtherWriter other(
               des, OtherChangesProject(des, [] {
                 return pvtest::RewriteMark(12, [](DescRecord& m) { m.Condition = "D"; });
               }));
           QVERIFY(other.started());
           const MarkWriteResult r =
               WriteMarkAsRead(des, 12, asRead, [](DescRecord& m) { m.NewText = "SAVED BY THE WINDOW."; });
           Expect(other.Finish().empty(), row, "the other's write failed");
           const DescRecord m = MarkOf("0012");
           Expect(m.Condition.str() == "D", row, "the other's condition is gone");
           // Two outcomes pass: both changes in the mark, or a result of Changed whose message
           // names SSN 0012. The check before this one has already made sure that the other's
           // condition is there in either case.
           const bool bothIn = m.NewText.trimmed() == "SAVED BY THE WINDOW.";
           const bool refused = r.outcome == MarkWriteOutcome::Changed &&
                                MarkNotWrittenMessage(des, 12, asRead, r, "").find("SSN 0012") != std::string::npos;
           Expect(bothIn || refused, row, "neither both changes nor a refusal naming the mark");
         }},
        {"Get PIDs from Restart File: the other changed the mark",
         [this](const char* row) {
           OpenProject(FourMarks());
           // The number stands in columns 1 to 4 and the PID in columns 7 to 12, and the line is
           // filled to 80 columns. Mark 0012 is used because it is the one without a PID, so there
           // is a place for AB1234 to go.
           std::string line = "0012  AB1234  DELTA";
           line.resize(80, ' ');
           const fs::path restart = dir / "job.restart";
           pvtest::WriteBytes(restart, line + "\r\n");
           pvtest::OtherWriter other(
               des, OtherChangesProject(des, [] {
                 return pvtest::RewriteMark(12, [](DescRecord& m) { m.NewText = "CHANGED BY THE OTHER."; });
               }));
           QVERIFY(other.started());
           const PidCopyOutcome r = GetPidsFromRestartFile(restart.string());
           Expect(other.Finish().empty(), row, "the other's write failed");
           const DescRecord m = MarkOf("0012");
           Expect(m.NewText.trimmed() == "CHANGED BY THE OTHER.", row, "the other's text is gone");
           // A refusal is accepted as well, but silence is not: a missing PID with an empty error
           // would mean the user was never told.
           Expect(m.PID.str() == "AB1234" || !r.error.empty(), row, "no PID and no refusal");
         }},
        {"Staged import (delimited, datasheets): the other writes while the marks are read",
         [this](const char* row) {
           OpenProject(FourMarks());
           pvtest::OtherWriter other(
               des, OtherChangesProject(des, [] {
                 // Two kinds of change are made in one write: a field of a mark the import also
                 // changes, and an added mark that takes the number the import would otherwise
                 // use. The append is tried only if the rewrite succeeded, so the first error is
                 // the one handed back.
                 const std::string err =
                     pvtest::RewriteMark(11, [](DescRecord& m) { m.NewText = "CHANGED BY THE OTHER."; });
                 return err.empty() ? pvtest::AppendMark(15, "ECHO") : err;
               }));
           QVERIFY(other.started());
           StagedProject project;
           // An empty why means success so far. The later steps run only while it stays empty, so
           // what is judged at the end is the first refusal and not a later one caused by it.
           std::string why = project.Open(des);
           if (why.empty()) {
             int16_t flag = 1;
             // The flag starts at 1 and becomes 0 when the PID is found, with the mark then in
             // CurDesc. Only the latitude is changed there, so the rest of the record goes into
             // the staged write as it was read.
             project.FindRecordByPid(flag, "AA0011");
             CurDesc.Latitude = "401234567";
             int16_t slot = 0;
             if (flag == 0) project.WriteDescRecord(11, slot, why);
             // A new mark after the last the file holds, as the importers number them.
             const int next = intHighSSN + 1;
             ClearDescRecord();
             CurDesc.SSN = FormatNumber(next, "0000");
             CurDesc.Designation = "IMPORTED";
             if (why.empty()) project.WriteDescRecord(next, slot, why);
             if (why.empty()) why = project.Commit();
           }
           Expect(other.Finish().empty(), row, "the other's write failed");
           const std::vector<std::string> marks = Marks();
           const DescRecord alpha = MarkOf("0011");
           // ALPHA's text and ECHO must be there whatever the import did. The import's own mark
           // may be absent only if why says that it was refused.
           const bool othersKept = alpha.NewText.trimmed() == "CHANGED BY THE OTHER." && Has(marks, "0015 ECHO") &&
                                   (Has(marks, "0016 IMPORTED") || !why.empty());
           Expect(othersKept, row, "the other's change is gone: " + Joined(marks) + " " + why);
           Expect((alpha.Latitude.trimmed() == "401234567") || why.find(des) != std::string::npos, row,
                  "neither the import's change nor a refusal naming the file: " + why);
         }},
        {"Staged import: the other changes a staged mark before the commit",
         [this](const char* row) {
           OpenProject(FourMarks());
           StagedProject project;
           std::string why = project.Open(des);
           QVERIFY2(why.empty(), why.c_str());
           int16_t flag = 1;
           project.FindRecordByPid(flag, "AA0011");
           CurDesc.Latitude = "401234567";
           int16_t slot = 0;
           project.WriteDescRecord(11, slot, why);
           // While a notice of the import is up (the look-ups' lock let go
           // before it, as a command asking the user does).
           project.EndReading();
           // Here the other's write does not overlap the command's reading. It runs from start to
           // end between the staging and the commit, so the staged copy of mark 0011 is already
           // out of date when Commit is called.
           const std::string said = pvtest::InOtherProcess(OtherChangesProject(des, [] {
             return pvtest::RewriteMark(11, [](DescRecord& m) { m.NewText = "CHANGED BY THE OTHER."; });
           }));
           Expect(said.empty(), row, "the other's write failed: " + said);
           why = project.Commit();
           const DescRecord alpha = MarkOf("0011");
           Expect(alpha.NewText.trimmed() == "CHANGED BY THE OTHER.", row, "the other's change is gone");
           // Only a refusal passes in this row, as both programs changed the same mark after it
           // was staged. The message must name the project and also say that nothing was written,
           // so the user knows that no part of the import went in.
           Expect(why.find(des) != std::string::npos && why.find("Nothing was written") != std::string::npos, row,
                  "no refusal naming the file: " + why);
         }},
        {"Check > D-File's load stamp: the other rewrote the D-file during the check",
         [this](const char* row) {
           OpenProject(FourMarks());
           const std::string support = strSupportPath;
           strSupportPath = pvtest::SupportDir().string();
           const fs::path project = dir / "src.des";
           DescRecord header = dfiletest::HeaderRecord();
           std::string text(header.NewText.view());
           // Two characters replace two, so the length stays the same and the rest of the header
           // text keeps its columns.
           text.replace(49, 2, "A1");
           header.NewText = text;
           dfiletest::WriteProject(project, header, {checktest::CheckedMark(checktest::NewMark("0001"))});
           const fs::path dsc = dir / "job.dsc", err = dir / "job.err";
           std::string p = project.string();
           const DFileExportResult x = ExportDFile(p, {"0001"}, dsc.string(), AskUser());
           // A failing QVERIFY2 leaves the row at once and would skip the line at the end that
           // puts the path back, so it is put back here first.
           if (!x.written) strSupportPath = support;
           QVERIFY2(x.written, x.errorText.c_str());
           pvtest::WriteBytes(dsc, dfiletest::WithDate(pvtest::ReadBytes(dsc)));
           blnInHouse = true;
           dtmFirstObs = DateSerial(2026, 2, 1);
           std::string others;
           pvtest::OtherWriter other(dsc, OtherRewrites(dsc, [&others](std::string bytes) {
             // The 24 characters from offset 10, that is 10 to 33, become the letter O and the
             // length does not change. The same stretch is read back after the check: if it still
             // holds the letters, the check's stamp did not replace the other's version.
             bytes.replace(10, 24, std::string(24, 'O'));
             others = bytes;
             return bytes;
           }));
           QVERIFY(other.started());
           int16_t count = 0;
           const DFileCheckRun r = CheckDFileAt(dsc.string(), err.string(), count, nullptr, checktest::CheckNow);
           Expect(other.Finish().empty(), row, "the other's write failed");
           const std::string now = pvtest::ReadBytes(dsc);
           Expect(now.substr(10, 24) == std::string(24, 'O'), row, "the other's D-file is gone: " + now.substr(10, 24));
           // The check has read a D-file that is no longer the one on disk, so it must say by name
           // which file it could not stamp. The error text is the only place where this is looked
           // for.
           Expect(r.errorText.find(dsc.string()) != std::string::npos, row, "no message naming the D-file: " + r.errorText);
           blnInHouse = false;
           strSupportPath = support;
         }},
        {"UserDictionary.txt at the spelling window's close: a word the other added",
         [this](const char* row) {
           OpenProject(FourMarks());
           // The user's own copy of the list (never the shipped support folder).
           fs::create_directories(UserSupportFolder());
           pvtest::WriteBytes(UserSupportFolder() / kUserDictionaryFile, "alpha\r\n");
           const fs::path words = TemplateFileToWrite(kUserDictionaryFile);
           // This stops the row before anything is saved if the list would be written anywhere but
           // in the user's own folder.
           QCOMPARE(words, UserSupportFolder() / kUserDictionaryFile);
           pvtest::AcceptEverything engine;
           // The walk is given a pointer to the engine, so the engine is declared first and
           // outlives it.
           SpellWalk walk(&engine);
           QVERIFY(walk.LoadUserWords(words).empty());
           // Stands for a word the user added during the walk. It is in memory only, while the
           // other adds "yak" to the file, so the save has to join a list read earlier with a file
           // that has grown since.
           walk.strDictWords.push_back("zebra");
           pvtest::OtherWriter other(words, OtherRewrites(words, [](std::string b) { return b + "yak\r\n"; }));
           QVERIFY(other.started());
           const std::string why = SaveUserWords(walk);
           Expect(other.Finish().empty(), row, "the other's write failed");
           const std::string now = pvtest::ReadBytes(words);
           Expect(now.find("yak") != std::string::npos, row, "the other's word is gone: " + now);
           // The window's word may be left out only with a message naming the list; the other's
           // word, checked just before, has to be there in either case.
           Expect(now.find("zebra") != std::string::npos || why.find(words.string()) != std::string::npos, row,
                  "the window's word is gone: " + now + " " + why);
         }},
        {"Learn into Abbreviations.txt: a line the other added",
         [this](const char* row) {
           OpenProject(FourMarks());
           const std::string support = strSupportPath;
           strSupportPath = dir.string();
           const fs::path abbr = dir / "Abbreviations.txt";
           pvtest::WriteBytes(abbr, "AVE                 AVENUE\r\n");
           pvtest::AcceptEverything engine;
           SpellWalk walk(&engine);
           // The two lists go together by position: the first entry of one is replaced by the
           // first entry of the other, so ST is learned as STREET.
           walk.strChangeFrom = {"ST"};
           walk.strChangeTo = {"STREET"};
           pvtest::OtherWriter other(abbr,
                                     OtherRewrites(abbr, [](std::string b) { return b + "RD                  ROAD\r\n"; }));
           QVERIFY(other.started());
           const std::string why = LearnReplacements(walk);
           Expect(other.Finish().empty(), row, "the other's write failed");
           const std::string now = pvtest::ReadBytes(abbr);
           strSupportPath = support;
           Expect(now.find("ROAD") != std::string::npos, row, "the other's line is gone: " + now);
           Expect(now.find("STREET") != std::string::npos || !why.empty(), row, "the learned line is gone: " + now);
         }},
        {"Get Positions From a .kml File: a new mark beside the other's appended one",
         [this](const char* row) {
           OpenProject(FourMarks());
           const fs::path kml = dir / "points.kml";
           // KML gives the longitude first, so -75.1234567 comes before 40.1234567, the reverse of
           // the order in the .gpx rows. The PID is carried in the description text and again
           // matches no mark, which makes this a new one.
           pvtest::WriteBytes(kml,
                              "<Placemark>\n<name>NEWMARK</name>\n<description>PID:ZZ9999</description>\n"
                              "<Point>\n<coordinates>-75.1234567,40.1234567,0</coordinates>\n</Point>\n"
                              "</Placemark>\n");
           ANewMarkBesideTheOthers(row, kml, [&] { return ImportKmlPositions(kml.string(), "", ""); });
         }},
        {"Get Positions from Garmin File: a new mark beside the other's appended one",
         [this](const char* row) {
           OpenProject(FourMarks());
           const fs::path garmin = dir / "points.txt";
           // The degree sign is the single byte B0, and the escape ends there because the next
           // character, m, is not a hexadecimal digit. The fields are separated by tabs. The
           // description is in mixed case while the row looks for NEWMARK, so the import has to
           // put it in capitals as well.
           pvtest::WriteBytes(garmin,
                              "Grid\tLat/Lon hddd\xB0mm'ss.s\"\r\nDatum\tNAD83\r\n\r\n"
                              "Header\tName\tDescription\tType\tPosition\tAltitude\r\n\r\n"
                              "Waypoint\tZZ9999\tNewmark\tUser Waypoint\tN40 12 34.5 W75 12 34.5\t12 m\r\n");
           ANewMarkBesideTheOthers(row, garmin, [&] { return ImportGarminPositions(garmin.string()); });
         }},
        {"Get PIDs from Load File: the other changed the mark",
         [this](const char* row) {
           OpenProject(FourMarks());
           std::string header = "@0012AB1234 DELTA";
           header.resize(585, ' ');
           const fs::path ld = dir / "job.ld", listing = dir / "job.err";
           pvtest::WriteBytes(ld, header);
           pvtest::OtherWriter other(
               des, OtherChangesProject(des, [] {
                 return pvtest::RewriteMark(12, [](DescRecord& m) { m.NewText = "CHANGED BY THE OTHER."; });
               }));
           QVERIFY(other.started());
           const PidCopyOutcome r = GetPidsFromLoadFile(ld.string(), listing.string());
           Expect(other.Finish().empty(), row, "the other's write failed");
           const DescRecord m = MarkOf("0012");
           Expect(m.NewText.trimmed() == "CHANGED BY THE OTHER.", row, "the other's text is gone");
           // The error must hold the path of the project, not of the load file, since it is the
           // project that the other changed.
           Expect(m.PID.str() == "AB1234" || r.error.find(des) != std::string::npos, row,
                  "no PID and no refusal naming the project: " + r.error);
         }},
        {"The towns editor's Save (Towns.txt): a town the other added while the form was up",
         [this](const char* row) {
           OpenProject(FourMarks());
           const std::string support = strSupportPath;
           strSupportPath = dir.string();
           const fs::path towns = dir / "Towns.txt";
           const std::string annapolis = "ANNAPOLIS                    3858430762932 S MD ANNE ARUNDEL";
           const std::string dover = "DOVER                        3909290753128 S DE KENT";
           const std::string boise = "BOISE                        4336541161209 S ID ADA";
           pvtest::WriteBytes(towns, annapolis + "\r\n" + dover + "\r\n");
           // Held by a pointer outside the steps because the other is started inside the first one
           // but must live on until the form has saved and Finish has been called.
           std::unique_ptr<pvtest::OtherWriter> other;
           // One step for each modal window, taken in order: first the list of towns, then the
           // edit form. A modal that comes up after the steps are used up is cancelled, so an
           // unexpected message cannot hang the test.
           std::deque<std::function<void(QWidget*)>> steps = {
               [&](QWidget*) {
                 // The list is read; the other program starts its write now.
                 other = std::make_unique<pvtest::OtherWriter>(
                     towns, OtherRewrites(towns, [boise](std::string b) { return b + boise + "\r\n"; }));
                 // Rows count from 0, so row 1 is DOVER, the second line of the file. The item is
                 // marked as selected as well as made current, as the two are separate states in a
                 // QListWidget.
                 SelectPointsForm()->lstPoints->setCurrentRow(1);
                 SelectPointsForm()->lstPoints->item(1)->setSelected(true);
                 SelectPointsForm()->cmdOkay->click();
               },
               [&](QWidget* form) {
                 auto* f = static_cast<frmTwnsEdit*>(form);
                 f->txtItem[0]->setText("DOVERTOWN");
                 f->cmdSave->click();
               },
           };
           {
             // The answerer lives only in this block, so it no longer answers modal windows by the
             // time the results are judged.
             pvtest::ModalAnswerer answerer([&steps](QWidget* modal) { pvtest::NextStepElseCancel(steps, modal); });
             EditTownsFile(nullptr);
           }
           Expect(other && other->started(), row, "the other did not start");
           if (other) Expect(other->Finish().empty(), row, "the other's write failed");
           // The form is deleted while strSupportPath still names this row's folder. Deleting a
           // null pointer does nothing, so this also holds when no form was made.
           delete ExistingTownsEditForm();
           strSupportPath = support;
           const std::string now = pvtest::ReadBytes(towns);
           Expect(now.find(boise) != std::string::npos, row, "the other's town is gone: " + now);
           // The two blanks after DOVER matter: DOVERTOWN also begins with DOVER, so a search for
           // the bare name would find the edited line too. With the blanks only the old line
           // matches, and it must be gone.
           Expect(now.find("DOVERTOWN") != std::string::npos && now.find("DOVER  ") == std::string::npos, row,
                  "the edited town is not in its place: " + now);
         }},
        {"The spelling window's close (UserDictionary.txt): words another window and the other program added",
         [this](const char* row) {
           OpenProject(FourMarks());
           const std::string support = strSupportPath;
           strSupportPath = dir.string();
           pvtest::WriteBytes(dir / "spell.doc", "");
           fs::create_directories(UserSupportFolder());
           const fs::path words = UserSupportFolder() / kUserDictionaryFile;
           pvtest::WriteBytes(words, "alpha\r\n");
           {
             // Both windows read the list while it holds only "alpha", so neither knows of the
             // other's word. The second closes first and adds "kiwi", then the other program adds
             // "yak", and the first window saves last with the oldest view of the file.
             frmSpellIt first(std::make_unique<pvtest::AcceptEverything>());
             frmSpellIt second(std::make_unique<pvtest::AcceptEverything>());
             Expect(!first.LoadFailed() && !second.LoadFailed(), row, "a window did not load its lists");
             first.walk().strDictWords.push_back("zebra");
             second.walk().strDictWords.push_back("kiwi");
             second.Unload();
             pvtest::OtherWriter other(words, OtherRewrites(words, [](std::string b) { return b + "yak\r\n"; }));
             Expect(other.started(), row, "the other did not start");
             first.Unload();
             Expect(other.Finish().empty(), row, "the other's write failed");
           }
           strSupportPath = support;
           const std::string now = pvtest::ReadBytes(words);
           // No refusal is accepted here, unlike in the row that calls SaveUserWords directly: all
           // four words must be in the file, whichever writer put them there.
           for (const char* word : {"alpha", "zebra", "kiwi", "yak"})
             Expect(now.find(word) != std::string::npos, row, std::string(word) + " is gone: " + now);
         }},
        {"The spelling window's close with Learn on (Abbreviations.txt): a line the other added",
         [this](const char* row) {
           OpenProject(FourMarks());
           const std::string support = strSupportPath;
           strSupportPath = dir.string();
           pvtest::WriteBytes(dir / "spell.doc", "");
           const fs::path abbr = dir / "Abbreviations.txt";
           pvtest::WriteBytes(abbr, "AVE                 AVENUE\r\n");
           // The setting is kept so that it can be put back at the end of the row. Where it was
           // not set before, the default is read, and "False" is what gets written back.
           const std::string learn = GetSetting(strProgramTitle, "Settings", "Learn", "False");
           SaveSetting(strProgramTitle, "Settings", "Learn", "True");
           {
             frmSpellIt window(std::make_unique<pvtest::AcceptEverything>());
             window.walk().strChangeFrom = {"ST"};
             window.walk().strChangeTo = {"STREET"};
             pvtest::OtherWriter other(abbr,
                                       OtherRewrites(abbr, [](std::string b) { return b + "RD                  ROAD\r\n"; }));
             Expect(other.started(), row, "the other did not start");
             // Closing the window is what triggers the learning, so the other must already be at
             // work on the file by then.
             window.Unload();
             Expect(other.Finish().empty(), row, "the other's write failed");
           }
           SaveSetting(strProgramTitle, "Settings", "Learn", learn);
           strSupportPath = support;
           const std::string now = pvtest::ReadBytes(abbr);
           Expect(now.find("ROAD") != std::string::npos, row, "the other's line is gone: " + now);
           Expect(now.find("STREET") != std::string::npos, row, "the learned line is gone: " + now);
         }},
    };
    for (const Row& row : rows) {
      // The name is printed before the row runs, so a QVERIFY failure, which does not carry the
      // row's name, can be placed by the line above it.
      qInfo("row: %s", row.name);
      row.run(row.name);
    }
    for (const QByteArray& f : failures) qWarning("%s", f.constData());
    // The messages were printed just before, one for each failed Expect, so this only turns them
    // into a failure of the test function.
    QVERIFY2(failures.empty(), "see the rows above");
  }

  // The writers of a whole file whose write is built from what they read
  // (or judged), and the outputs beside them: the same two processes.
  void theOtherProgramsChangeIsKeptByTheHeaderAndFileWriters() {
    const std::vector<Row> rows = {
        {"Export > GPS Project Files' B-file: records the other appended",
         [this](const char* row) {
           const auto placed = [](DescRecord m) {
             m.Latitude = "401530.12345";
             m.LatHemi = "N";
             m.Longitude = "0751020.54321";
             m.LonHemi = "W";
             return m;
           };
           OpenProject(walkfixture::Project(
               {placed(NamedMark("0011", "ALPHA", "AA0011")), placed(NamedMark("0013", "CHARLIE", "AA0013"))}));
           // The names are worked out from the project's path by the program's own function, so
           // the row prepares the very B-file the export will write to.
           const GpsFileNames names = GpsFileNamesFor(des);
           pvtest::WriteBytes(names.bfl, "OLD B\r\n");
           pvtest::AgeFile(names.bfl);
           pvtest::OtherWriter other(fs::path(names.bfl),
                                     OtherRewrites(names.bfl, [](std::string b) { return b + "OTHER B\r\n"; }));
           QVERIFY(other.started());
           const GpsPicks picks{{11, 13}, 11, 13, {11}, {13}};
           const std::string why = WriteGpsProjectFiles(des, GpsProjectValues{}, picks);
           Expect(other.Finish().empty(), row, "the other's write failed");
           const std::string now = pvtest::ReadBytes(names.bfl);
           Expect(now.find("OTHER B") != std::string::npos, row, "the other's records are gone: " + now);
           // The two known lines are 7 and 9 bytes, 16 together, so a file longer than 16 bytes
           // must hold records of the export as well. At exactly 16 the export added nothing, and
           // its message then has to name the B-file.
           Expect(now.size() > std::string("OLD B\r\nOTHER B\r\n").size() || why.find(names.bfl) != std::string::npos,
                  row, "neither the export's records nor a refusal naming the file: " + why);
         }},
        {"Get PIDs from Load File's listing: the other's findings written after it was judged the command's own",
         [this](const char* row) {
           OpenProject(FourMarks());
           const fs::path ld = dir / "job.ld", listing = dir / "job.err";
           // The mark's record does not come first: it follows a record of 192 characters, a "D"
           // and 191 blanks, so it starts at offset 192 and the file is 192 + 585 = 777 characters
           // long.
           pvtest::WriteBytes(ld, "D" + std::string(191, ' ') + LoadFileMark("0012", "AB1234", "DELTA"));
           pvtest::WriteBytes(listing, "Unable to find SSN 0099\r\n");  // a run before of this command
           pvtest::AgeFile(listing);
           pvtest::OtherWriter other(listing,
                                     OtherRewrites(listing, [](std::string) { return std::string("CHECK FINDINGS\r\n"); }));
           QVERIFY(other.started());
           // The listing is read and judged while the other's write is still under way, so it is
           // the old text that passes as the command's own. The stamped read is then handed to the
           // command, which can tell from it that the file has been replaced since.
           StampedRead seen;
           QVERIFY(ReadStamped(listing, seen).empty());
           QVERIFY(IsLoadFileListing(seen.bytes));
           const PidCopyOutcome r = GetPidsFromLoadFile(ld.string(), listing.string(), &seen);
           Expect(other.Finish().empty(), row, "the other's write failed");
           const std::string now = pvtest::ReadBytes(listing);
           // The whole content is compared, so a listing added after the other's findings would
           // fail just as one written over them.
           Expect(now == "CHECK FINDINGS\r\n", row, "the other's listing is gone: " + now);
           Expect(r.error.find(listing.string()) != std::string::npos, row, "no refusal naming the listing: " + r.error);
           // The refusal has to cover the whole command: with its listing refused, no PID may
           // reach the project and the count must stay at 0.
           Expect(MarkOf("0012").PID.isBlank() && r.count == 0, row,
                  "a PID was written though the command was refused");
         }},
        {"The picture viewer's Save && Exit: the other rewrote the picture shown",
         [this](const char* row) {
           OpenProject(FourMarks());
           // The scripted prompts take the place of message boxes and keep what was said. The row
           // holds on to the same object, so it can read the messages afterwards.
           auto prompts = std::make_shared<ScriptedPrompts>();
           InstallPrompts(prompts);
           const fs::path picture = dir / "photo.jpg";
           pvtest::WriteBytes(picture, JpegOf(Qt::red));
           pvtest::AgeFile(picture);
           const std::string others = JpegOf(Qt::blue);
           pvtest::OtherWriter other(picture, OtherRewrites(picture, [others](std::string) { return others; }));
           QVERIFY(other.started());
           frmImage* viewer = ImageWindow();
           // The viewer loads the red picture while the other is at work, so what it shows is no
           // longer what is on disk when the Save gets its turn.
           QCOMPARE(viewer->ShowPicture(picture.string()), std::string());
           viewer->action("mnuFileSave")->trigger();
           Expect(other.Finish().empty(), row, "the other's write failed");
           Expect(pvtest::ReadBytes(picture) == others, row, "the other's picture is gone");
           const std::vector<std::string> said = prompts->messages();
           Expect(!said.empty() && said.back().find(picture.string()) != std::string::npos, row,
                  "no refusal naming the picture");
           // The viewer goes first, then a fresh set of prompts is installed, so neither the
           // picture nor the messages of this row reach the next one.
           delete ImageWindow();
           InstallPrompts(std::make_shared<ScriptedPrompts>());
         }},
        {"The picture viewer's Save && Exit: the other rewrote the picture just after an earlier Save",
         [this](const char* row) {
           OpenProject(FourMarks());
           auto prompts = std::make_shared<ScriptedPrompts>();
           InstallPrompts(prompts);
           const fs::path picture = dir / "snap.jpg";
           pvtest::WriteBytes(picture, JpegOf(Qt::red));
           pvtest::AgeFile(picture);
           const std::string others = JpegOf(Qt::blue);
           frmImage* viewer = ImageWindow();
           QCOMPARE(viewer->ShowPicture(picture.string()), std::string());
           // The other program starts waiting for the picture while the Save
           // holds it, and writes it as soon as the Save lets go.
           pvtest::WriterInWait other(picture, OtherRewrites(picture, [others](std::string) { return others; }));
           bool sent = false;
           // The hook is called at the steps of a file replacement, and the empty string it
           // returns means no failure, so it serves here only as a signal. The flag lets just the
           // first rename start the other. The hook refers to locals of this row, so it must be
           // taken out before they go.
           SetReplaceFailHook([&](std::string_view step) {
             if (step == "rename" && !sent) {
               sent = true;
               other.Go();
             }
             return std::string();
           });
           viewer->action("mnuFileSave")->trigger();
           SetReplaceFailHook({});
           // If the rename was never reached, the other was never told to go, and the checks that
           // follow would say nothing about the case meant here.
           Expect(sent, row, "the Save wrote no picture");
           Expect(other.Finish().empty(), row, "the other's write failed");
           Expect(prompts->messages().empty(), row, "the first Save was refused");
           // The first Save also closed the viewer, so it is shown again with the same picture.
           // The second Save must notice that the file is no longer the one the first Save wrote,
           // though only a moment lies between the two writes.
           viewer->show();
           viewer->action("mnuFileSave")->trigger();
           Expect(pvtest::ReadBytes(picture) == others, row, "the other's picture is gone");
           const std::vector<std::string> said = prompts->messages();
           Expect(!said.empty() && said.back().find(picture.string()) != std::string::npos, row,
                  "no refusal naming the picture");
           delete ImageWindow();
           InstallPrompts(std::make_shared<ScriptedPrompts>());
         }},
    };
    for (const Row& row : rows) {
      qInfo("row: %s", row.name);
      row.run(row.name);
    }
    for (const QByteArray& f : failures) qWarning("%s", f.constData());
    QVERIFY2(failures.empty(), "see the rows above");
  }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the output of moc
// has to be included here, after the class.
PV_QTEST_MAIN(OtherWritersTest)
#include "otherwriters_qtest.moc"
