// The blank-field job: one small, clean leveling job (a field file and the
// observation file made from it) run through the checks and the products
// with one number field blanked at a time. For each field the job is run
// three ways: as it is, with the field's columns blank, and with the field
// written as a 0 of its own width. A product that gives the same output for
// the blank as for the 0 while the 0 changes it took the blank for a 0; a
// check that reacts to a blank names the record it is in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../check/checkstate.h"
#include "leveling/build/abstractlisting.h"
#include "leveling/build/abstractnetwork.h"
#include "leveling/build/elevcompare.h"
#include "leveling/build/obsfileutils.h"
#include "leveling/build/obsreader.h"
#include "leveling/build/runningrecords.h"
#include "leveling/build/sectionreduce.h"
#include "leveling/check/lvlcheck.h"
#include "leveling/check/vertobscheck.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "leveling/products/adjustinput.h"
#include "leveling/products/newminusold.h"
#include "leveling/products/statistics.h"
#include "leveling/translate/equipment.h"
#include "leveling/translate/predicttemps.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "store/programwide.h"
#include "store/projectopen.h"
#include "store/texthelpers.h"
#include "support/columns.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace blankjob {

using Lines = std::vector<std::string>;

// Texts at their 1-based columns, blanks between, no line end.
std::string At(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string line;
  for (const auto& [col, text] : parts) {
    if (line.size() < static_cast<std::size_t>(col - 1)) line.resize(static_cast<std::size_t>(col - 1), ' ');
    line.replace(static_cast<std::size_t>(col - 1), std::min(text.size(), line.size() - (col - 1)), text);
    if (line.size() < static_cast<std::size_t>(col - 1) + text.size()) {
      line.resize(static_cast<std::size_t>(col - 1));
      line += text;
    }
  }
  return line;
}

// ---- The field file ----------------------------------------------------
// One running of two setups from mark 1 to mark 2 (0.08024 m), observed
// probe temperatures, collimation checked the same morning.
const Lines kLvl = {
    At({{1, "A"}, {3, "SAMPLE AGENCY"}}),
    At({{1, "P"}, {3, "L1234567"}, {12, "SAMPLE PROJECT"}}),
    At({{1, "L"}, {3, "SAMPLE LINE"}}),
    At({{1, "I"}, {3, "244"}, {7, "INST1"}, {16, "100"}, {20, "F"}, {22, "331"}, {26, "ROD1"},
        {35, "000.00"}, {42, "332"}, {46, "ROD2"}, {55, "000.00"}, {62, "CM"}, {70, "C"}, {72, "R"},
        {74, "1"}, {76, "2"}}),
    At({{1, "C"}, {3, "244"}, {7, "INST1"}, {16, "0800"}, {21, "150612"}, {28, " 0.010"}, {35, "N"},
        {37, " 20.0"}, {43, "C"}}),
    At({{1, "B"}, {3, "ABC"}, {7, "DEF"}, {11, "0001"}, {16, "A 1"}, {42, " 21.0"}, {48, "1"},
        {50, "1"}, {52, "0900"}, {57, "150612"}, {64, "1"}, {66, "1.50"}, {71, "0.5"}, {75, "2.5"},
        {79, "O"}}),
    At({{1, "S"}, {2, "  1"}, {6, "1.23456"}, {14, " 3"}, {17, "0.10"}, {22, "30.00"}, {28, "0.65432"},
        {36, " 3"}, {39, "0.10"}, {44, "29.00"}, {50, " 20.0"}, {56, " 20.5"}}),
    At({{1, "S"}, {2, "  2"}, {6, "1.00000"}, {14, " 3"}, {17, "0.10"}, {22, "28.00"}, {28, "1.50000"},
        {36, " 3"}, {39, "0.10"}, {44, "29.00"}, {50, " 20.2"}, {56, " 20.6"}}),
    At({{1, "E"}, {3, "0002"}, {8, "B 2"}, {34, " 22.0"}, {40, "1"}, {42, "1"}, {44, "0930"},
        {49, "  2"}, {53, "  0.0"}, {59, " 116.0"}, {66, "   0.08024"}, {77, " 20.1"}, {83, "20.55"},
        {91, "1"}}),
};
enum { kA, kP, kL, kI, kC, kB, kS1, kS2, kE };

// ---- The observation file's level line (the runnings come from the
// field file).
const Lines kObsHead = {
    At({{1, "000010*L1*VERTOBS QZV   QZV"}, {67, "88"}, {73, "20150704"}}),
    At({{1, "000020*10*L12345  "}, {24, "20150612"}, {32, "20150613"}, {40, "MM"}, {42, " 4.0"},
        {46, "12"}, {48, "VA"}, {54, "ABC"}, {57, "QZV"}, {78, "1A1"}}),
    "000030*11*EXAMPLE LINE TITLE",
    "000040*15*CREATED BY LUMBRATE VERSION 3.2",
    At({{1, "000050*30*0001A 1"}, {40, "MT"}, {42, "   0.000"}, {50, "MT"}, {52, " 100.00000"},
        {62, "AB1234"}, {68, "383000"}, {74, "0770000"}}),
    At({{1, "000060*30*0002B 2"}, {40, "MT"}, {42, "   0.000"}, {50, "MT"}, {52, " 100.00000"},
        {62, "AB1234"}, {68, "383003"}, {74, "0770000"}}),
};

// A number field of a record: the record's index in its file, columns.
struct Field {
  int record;
  int col;
  int width;
  const char* name;
};

// The .lvl number fields, heights and readings first.
const Field kLvlFields[] = {
    {kB, 66, 4, "B height of instrument"},
    {kB, 71, 3, "B lower probe height"},
    {kB, 75, 3, "B upper probe height"},
    {kS1, 6, 7, "S backsight reading"},
    {kS1, 28, 7, "S foresight reading"},
    {kE, 66, 10, "E elevation difference"},
    {kS1, 22, 5, "S backsight distance"},
    {kS1, 44, 5, "S foresight distance"},
    {kE, 59, 6, "E running distance"},
    {kE, 53, 5, "E running imbalance"},
    {kS1, 50, 5, "S lower probe temperature"},
    {kS1, 56, 5, "S upper probe temperature"},
    {kE, 77, 5, "E mean lower probe temperature"},
    {kE, 83, 5, "E mean upper probe temperature"},
    {kB, 42, 5, "B starting temperature"},
    {kE, 34, 5, "E ending temperature"},
    {kC, 37, 5, "C collimation temperature"},
    {kC, 28, 6, "C collimation"},
    {kB, 52, 4, "B starting time"},
    {kE, 44, 4, "E ending time"},
    {kC, 16, 4, "C time"},
    {kB, 57, 6, "B date"},
    {kC, 21, 6, "C date"},
    {kE, 49, 3, "E number of setups"},
    {kS1, 2, 3, "S setup number"},
    {kS1, 14, 2, "S backsight measurements"},
    {kS1, 17, 4, "S backsight standard error"},
    {kS1, 36, 2, "S foresight measurements"},
    {kS1, 39, 4, "S foresight standard error"},
    {kI, 16, 3, "I stadia factor"},
    {kI, 35, 6, "I rod 1 constant"},
    {kI, 55, 6, "I rod 2 constant"},
    {kB, 11, 4, "B starting point"},
    {kE, 3, 4, "E ending point"},
    {kB, 48, 1, "B wind code"},
    {kB, 50, 1, "B sun code"},
    {kE, 40, 1, "E wind code"},
    {kE, 42, 1, "E sun code"},
    {kB, 64, 1, "B rod on mark"},
    {kE, 91, 1, "E rod on mark"},
    {kI, 3, 3, "I instrument code"},
    {kC, 3, 3, "C instrument code"},
    {kI, 22, 3, "I rod 1 code"},
    {kI, 42, 3, "I rod 2 code"},
};

// The field written as a 0 of its own width: "0000" for a field of digits
// only, "0.00000" or "  0.0" for one with decimals, else a right-justified 0.
std::string ZeroOf(const std::string& text) {
  const std::size_t w = text.size();
  const std::size_t point = text.find('.');
  std::string z;
  if (point != std::string::npos) {
    z = "0." + std::string(w - point - 1, '0');
  } else if (text.find_first_not_of("0123456789") == std::string::npos) {
    return std::string(w, '0');
  } else {
    z = "0";
  }
  return std::string(w > z.size() ? w - z.size() : 0, ' ') + z;
}

// A field that holds no number, as `fill` gives it: blanks, or one
// character (".", "-", a NUL, a TAB) right-justified in blanks, as a
// field read from a file or typed holds it. Each is no value, as a blank.
std::string NoNumber(char fill, int width) {
  std::string text(static_cast<std::size_t>(width), ' ');
  text.back() = fill;
  return text;
}
// The fills the job is run with, and how a failure names them.
const char kFills[] = {' ', '.', '-', '\0', '\t'};
std::string FillName(char fill) {
  switch (fill) {
    case ' ': return "blank";
    case '\0': return "NUL";
    case '\t': return "TAB";
    default: return std::string("\"") + fill + "\"";
  }
}

std::string Put(std::string line, int col, const std::string& text) {
  const std::size_t end = static_cast<std::size_t>(col - 1) + text.size();
  if (line.size() < end) line.resize(end, ' ');
  line.replace(static_cast<std::size_t>(col - 1), text.size(), text);
  return line;
}

// What one product gave: its files' bytes and its messages.
struct Output {
  std::string files;
  std::string messages;
  bool operator==(const Output& o) const { return files == o.files && messages == o.messages; }
};

// The three runs of one product for one field.
struct Runs {
  Output golden, blank, zero;
};

// How a product took a blank.
enum class Took { Unused, AsZero, AsNoValue };

Took Judge(const Runs& r) {
  if (r.blank == r.golden) return Took::Unused;
  if (r.blank == r.zero && !(r.zero == r.golden)) return Took::AsZero;
  return Took::AsNoValue;
}

// A check that refuses a blank as it refuses a 0 (the same finding at the
// field's own columns, "Error-Invalid number of setups") reads nothing from
// it; one that reads it as a 0 shows it in findings elsewhere (a setup
// imbalance or a running's sum made with it). The findings of `blank` that
// the golden listing lacks and that are not at the field's line and columns.
std::vector<std::string> FindingsMadeFrom(const Runs& r, int line, int col) {
  std::ostringstream at;
  at.width(5);
  at << line;
  char cols[8];
  std::snprintf(cols, sizeof cols, " %02d", col % 100);
  const std::vector<std::string> golden = SplitLines(r.golden.messages);
  std::vector<std::string> out;
  for (const std::string& m : SplitLines(r.blank.messages)) {
    if (std::find(golden.begin(), golden.end(), m) != golden.end()) continue;
    if (m.rfind(at.str() + cols, 0) == 0) continue;
    if (m.rfind("errors ", 0) == 0) continue;
    out.push_back(m);
  }
  return out;
}

// Where a blank and a 0 rightly give the same: the field, the product, why.
struct Alike {
  const char* field;
  const char* product;
  const char* why;
};
const Alike kAlike[] = {
    {"B lower probe height", "Import .lvl",
     "the equipment record gives the probe heights only with a lower probe height above 0: a blank and a "
     "0 both leave them out, and no number is written"},
    {"*41* starting point", "New-minus-old",
     "a running from or to a point left blank (or 0, no mark) joins no mark: the marks are NOT CONNECTED "
     "and no number is written (the observation-file check names the blank)"},
    {"*41* ending point", "New-minus-old",
     "a running from or to a point left blank (or 0, no mark) joins no mark: the marks are NOT CONNECTED "
     "and no number is written (the observation-file check names the blank)"},
    {"*40* date", "the abstract",
     "the runnings of a *40* are taken only under its own date: with the date left blank, as with a 0, "
     "the section has no runnings and the abstract stops (\"No runnings found for section\") before "
     "writing anything from them (the observation-file check names the blank)"},
    {"C date", "Check > Lvl File",
     "a collimation date that holds no date (\".\", as 000000) is named invalid at its own columns, and the "
     "runnings of the day then rightly find no collimation record of theirs (\"No collimation record found "
     "for 150612\"): nothing is read from the field as a 0"},
    {"*41* date", "the abstract",
     "a running is taken only under the date of its *40*: left blank, as a 0, it is not taken, the "
     "section has no runnings and the abstract stops before writing anything from it (the "
     "observation-file check names the blank)"},
};
bool IsAlike(const std::string& field, const std::string& product) {
  for (const Alike& a : kAlike)
    if (field == a.field && product == a.product) return true;
  return false;
}

// How many times `messages` name the line `line`: as a listing's line
// number ("    7 "), a .bok line, a sequence number, or the record quoted
// from its code on (the abstract's listing: "----> *40*...").
int TimesNamed(const std::string& messages, int line, long seq, const std::string& record = {}) {
  int n = 0;
  std::ostringstream lineNo;
  lineNo.width(5);
  lineNo << line;
  for (const std::string& m : SplitLines(messages)) {
    const bool listed = m.rfind(lineNo.str() + " ", 0) == 0;
    const bool bok = m.find(".bok line " + std::to_string(line)) != std::string::npos &&
                     m.find(".bok line " + std::to_string(line) + "0") == std::string::npos;
    const std::string digits = std::to_string(seq);
    const std::string six = std::string(digits.size() < 6 ? 6 - digits.size() : 0, '0') + digits;
    const bool bySeq = seq > 0 && m.find(six) != std::string::npos;
    const bool byLine = seq > 0 && (m.find("Line " + std::to_string(line) + " ") != std::string::npos ||
                                    m.find("Line " + std::to_string(line) + ":") != std::string::npos);
    const bool quoted = record.size() > 6 && m.rfind("----> ", 0) == 0 &&
                        TrimBlanks(m.substr(6)) == TrimBlanks(record.substr(6));
    if (listed || bok || bySeq || byLine || quoted) ++n;
  }
  return n;
}

class BlankJobTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    home_ = pvtest::IsolateHome();
    dir_ = pvtest::MakeTempDir("blankjob");
    // The shipped tables beside the job's own equipment and tolerances.
    for (const auto& e : fs::directory_iterator(pvtest::SupportDir()))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir_ / e.path().filename());
    Prepare();
  }
  void TearDown() override {
    ResetMarkTable();
    ResetEquipment();
    ProgramStateTest::TearDown();
  }

  // The state every run starts from: the equipment and tolerance tables of
  // the job's folder (which is also the support folder), marks 1 and 2.
  void Prepare() {
    ResetProgramState();
    SetUpLevelingCheckState();
    strSupportPath = dir_.string() + "/";
    strMarkDesig[2] = "B 2";
    strMarkPos[2] = "3830030770000";
    strMarkPid[2] = "AB1234";
    blnMarkHasPubElev[2] = true;
    ResetEquipment();
    pvtest::WriteBytes(dir_ / "Defaults.txt",
                       "maxcoll=0.05,0.05,0.05,0.05,0.10\r\nminnumread=3,3,2,2,1\r\n"
                       "maxreaderr=0.30,0.30,0.50,0.50,1.00\r\nsetupimbalance=2,2,10,10,10\r\n"
                       "runimbalance=10,10,10,10,10\r\nmaxsight=50,60,60,70,0\r\n"
                       "sectionmisclosure=3,4,6,8,12\r\n");
    std::string inst = pvtest::EquipmentLine("244", "INST1", "100");
    inst.replace(21, 13, "EXAMPLE MAKER");
    pvtest::WriteBytes(dir_ / "inst.dat", inst);
    auto rod = [](const std::string& code, const std::string& serial) {
      std::string r = "000010*22*" + code + serial + std::string(8 - serial.size(), ' ') +
                      "QZVLAB190315C20.01.0000 +0.000 +0.000QZV        CM1EXAMPLE MAKER   INVAR BARCOD 140101";
      return r + "\r\n";
    };
    pvtest::WriteBytes(dir_ / "Rods.dat", rod("331", "ROD1") + rod("332", "ROD2"));
    lngSeqNo = 60;
    if (afterPrepare_) afterPrepare_();
  }
  // What a variant of the job changes in the program's state after each
  // product's preparation (a mark's datum).
  std::function<void()> afterPrepare_;

  // Check > Lvl File.
  Output CheckLvl(const Lines& lvl) {
    Prepare();
    std::string order = "1", cls = "2";
    Output o;
    const std::string loaded = LoadDefaultTolerances(order, cls);
    LvlCheckOutput out;
    const std::string failed = loaded.empty() ? CheckLvlText(JoinCrLf(lvl), order, cls, out) : loaded;
    o.messages = out.listing + failed + "\r\nerrors " + std::to_string(out.errors) + " warnings " +
                 std::to_string(out.warnings);
    return o;
  }

  // Predict Temps on the field file: the file as it leaves it (with the
  // blanked field's own columns masked: they differ by construction), the
  // listing, the count and the message.
  Output PredictTemps(const Lines& lvl, const Field* f) {
    Prepare();
    const fs::path path = dir_ / "run1.lvl";
    pvtest::WriteBytes(path, JoinCrLf(lvl));
    strErrFileName = (dir_ / "run1_lvl.err").string();
    fs::remove(strErrFileName);
    int count = 0;
    std::string msg;
    bool missing = false;
    PredictLvlTemps(path.string(), count, msg, missing);
    Lines after = SplitLines(pvtest::ReadBytes(path));
    if (f && static_cast<std::size_t>(f->record) < after.size())
      after[static_cast<std::size_t>(f->record)] =
          Put(after[static_cast<std::size_t>(f->record)], f->col, std::string(static_cast<std::size_t>(f->width), '#'));
    Output o;
    o.files = JoinCrLf(after);
    o.messages = (fs::exists(strErrFileName) ? pvtest::ReadBytes(strErrFileName) : "") + "\r\n" +
                 std::to_string(count) + " " + msg + (missing ? " missing" : "");
    return o;
  }

  // Import .lvl: the running records of the field file as the .bok.
  Output Import(const Lines& lvl, Lines* records = nullptr) {
    Prepare();
    const RunningRecordsResult r = DeriveRunningRecords(lvl);
    Output o;
    o.files = JoinCrLf(r.records);
    o.messages = r.ErrText;
    for (const std::string& c : r.calibrationFailures) o.messages += "\r\n" + c;
    if (records) *records = r.ErrText.empty() ? r.records : Lines{};
    return o;
  }

  // The observation file of the level line with `records` as its runnings.
  static Lines ObsFile(const Lines& records) {
    Lines obs = kObsHead;
    obs.insert(obs.end(), records.begin(), records.end());
    std::string seq = std::to_string((obs.size() + 1) * 10);
    obs.push_back(std::string(6 - seq.size(), '0') + seq + "*L1*");
    return obs;
  }

  // Statistics of the observation file.
  Output Statistics(const Lines& obs) {
    Prepare();
    Output o;
    std::string missing, notes;
    o.files = BuildStatistics(obs, 100.0, 100.0, &missing, &notes);
    o.messages = missing + "\r\n" + notes;
    return o;
  }

  // Check > VertObs: the listing and the file as the stamp leaves it.
  Output CheckVertObs(const Lines& obs) {
    Prepare();
    const fs::path path = dir_ / "line5.hgz";
    pvtest::WriteBytes(path, JoinCrLf(obs));
    fs::remove(dir_ / "line5_hgz.err");
    strVertObsFileName = path.string();
    VertObsCheckOptions options;
    options.now = [] { return DateSerial(2026, 6, 12) + 0.5; };
    const VertObsCheckResult r = CheckVertObsFile(options);
    Output o;
    o.files = pvtest::ReadBytes(path);
    o.messages = r.message + "\r\n" + (fs::exists(dir_ / "line5_hgz.err") ? pvtest::ReadBytes(dir_ / "line5_hgz.err") : "");
    return o;
  }

  // Compare Elevations (without a description project): the rows as shown.
  Output CompareElevations(const Lines& obs) {
    Prepare();
    const fs::path path = dir_ / "line5.hgz";
    pvtest::WriteBytes(path, JoinCrLf(obs));
    ElevList list;
    Output o;
    o.messages = BuildElevList(path.string(), list) + "\r\n" + list.notes;
    for (const ElevRow& r : list.rows)
      o.files += r.line + "|" + r.ssn + "|" + r.hgz + "|" + r.newElev + "|" + r.des + "|" + r.newDes + "\r\n";
    o.files += list.mean.desig + "|" + list.mean.newDes + "|" + std::to_string(list.NumCompared);
    return o;
  }

  // New-minus-old of both marks against their published elevations (the
  // extraction file of the scratch folder): the report and what it left out.
  Output NewMinusOld(const Lines& obs) {
    Prepare();
    const fs::path path = dir_ / "line5.hgz";
    pvtest::WriteBytes(path, JoinCrLf(obs));
    strVertObsFileName = path.string();
    strNmoFileName = (dir_ / "line5.nmo").string();
    fs::remove(strNmoFileName);
    fs::create_directories(ScratchFolder());
    pvtest::WriteBytes(ScratchFolder() / "Pilvor.tmp", At({{1, "A 1"}, {40, "100.0100"}}) + "\r\n" +
                                                          At({{1, "B 2"}, {40, "100.0900"}}) + "\r\n");
    fs::remove(PilvorJobPath());  // a file of no job named: read as it is
    strSectionMisclosure = "4.0";
    ScriptedPrompts prompts;
    prompts.messageAnswers = {MsgResult::No, MsgResult::No};
    NewMinusOldSteps steps;
    steps.prompts = &prompts;
    steps.selectMarks = [](const std::string&, const std::vector<std::pair<std::string, bool>>& items,
                           std::vector<std::string>& chosen) {
      for (const auto& item : items) chosen.push_back(item.first);
      return true;
    };
    steps.progressShow = [](int) {};
    steps.progressSet = [](int) {};
    steps.progressHide = [] {};
    std::string ErrMsg, notes;
    steps.notes = &notes;
    CompareNewMinusOld(ErrMsg, steps);
    Output o;
    o.files = fs::exists(strNmoFileName) ? pvtest::ReadBytes(strNmoFileName) : "";
    o.messages = ErrMsg + "\r\n" + notes;
    for (const auto& a : prompts.asked) o.messages += "\r\n" + a.kind + ": " + a.text;
    return o;
  }

  // The adjustment input (plain layout) as the main window makes it: the
  // observation file read, then both marks held fixed at their published
  // elevations.
  Output AdjustInput(const Lines& obs) {
    Prepare();
    const fs::path path = dir_ / "line5.hgz";
    pvtest::WriteBytes(path, JoinCrLf(obs));
    strVertObsFileName = path.string();
    strAdjFileName = (dir_ / "line5.dat").string();
    fs::remove(strAdjFileName);
    fs::create_directories(ScratchFolder());
    pvtest::WriteBytes(PilvorPath(), At({{1, "A 1"}, {40, "100.0100"}}) + "\r\n" +
                                         At({{1, "B 2"}, {40, "100.0900"}}) + "\r\n");
    fs::remove(PilvorJobPath());
    intRunningCount = 0;
    int error = -1;
    const TvlObsReadResult read = ReadTvlObs(error);
    Output o;
    o.messages = std::to_string(error) + " " + read.message + "\r\n";
    if (error == 0) {
      ScriptedPrompts prompts;
      prompts.messageAnswers = {MsgResult::No, MsgResult::No};
      AdjustSteps steps;
      steps.prompts = &prompts;
      steps.selectMarks = [](const std::string&, const std::vector<std::pair<std::string, bool>>& items,
                             std::vector<std::string>& chosen) {
        for (const auto& item : items) chosen.push_back(item.first);
        return true;
      };
      const AdjustOutcome done = CreateAdjustFile(AdjustLayout::Plain, steps);
      o.messages += done.message;
      for (const auto& a : prompts.asked) o.messages += "\r\n" + a.kind + ": " + a.text;
    }
    o.files = fs::exists(strAdjFileName) ? pvtest::ReadBytes(strAdjFileName) : "";
    return o;
  }

  // The abstract of part 1 from mark 1 to mark 2 at 100.0100 m, as Build
  // Abstract runs it after its dialog (no rod corrections): the field
  // abstract, the *30* and rebuilt *43* records, and what it stopped on.
  Output Abstract(const Lines& obs) {
    Prepare();
    const fs::path path = dir_ / "line5.hgz";
    pvtest::WriteBytes(path, JoinCrLf(obs));
    strVertObsFileName = path.string();
    fs::create_directories(ScratchFolder());
    blnIncludeRodCorr = false;
    blnRefractionApplied = true;
    Output o;
    int error = 0;
    ReadTvlObs(error);
    if (error == 1) return o.messages = "Error reading obs file", o;
    Lines records, equipment;
    if (std::string why = ReadVertObsFile(records, equipment); !why.empty()) return o.messages = why, o;
    std::string missing;
    ListMissingEquipment(records, missing);
    if (!missing.empty()) return o.messages = missing, o;
    AbstractNetwork net;
    net.intPartNumber = 1;
    net.intStartPoint = 1;
    net.intEndPoint = 2;
    if (std::string why = BuildAbstractNetwork(net, records); !why.empty()) return o.messages = why, o;
    if (std::string why = AttachStartAndTestEnd(net); !why.empty()) return o.messages = why, o;
    SegmentTable seg;
    if (std::string why = BuildLevelingPaths(net, seg); !why.empty()) return o.messages = why, o;
    const PartRecords part = FindPartRecords(records, net.intPartNumber);
    net.dblCumHeight[net.Slot(net.intStartPoint)] = 100.01;
    AbstractOutput out;
    out.abs = AbsHeaderText(part, net, 1, 0, DateSerial(2026, 6, 12));
    const int realStart = net.intStartPoint == 0 ? net.intNeighbors(0, 1) : net.intStartPoint;
    const PartSectionRecords rebuilt = FindPartSectionRecords(records, net.intPartNumber);
    int32_t seq = 60;
    std::string records30 = SectionRecordText(seq, realStart, net.sngCumDistance[net.Slot(realStart)],
                                              net.dblCumHeight[net.Slot(net.intStartPoint)], rebuilt) +
                            "\r\n";
    ScriptedPrompts prompts;
    const SectionContext ctx{records, equipment, seg, out, prompts};
    int sections = 0;
    for (std::size_t k = 1; k < seg.intRunOrder.size() && seg.intRunOrder[k] != 0; ++k)
      if (LevelingMessage failure = MakeSectionRecords(seq, seg.intRunOrder[k], sections, net, seg, ctx, records30,
                                                       rebuilt);
          !failure.text.empty()) {
        o.messages = failure.text + "\r\n";
        break;
      }
    out.abs += AbsAppendixText(net, SegmentsText(seg), out.distances);
    // The run's date and time stand in the header: the lines after it.
    const std::size_t body = out.abs.find("\r\n\r\n");
    o.files = (body == std::string::npos ? out.abs : out.abs.substr(body)) + "\r\n--\r\n" + records30 +
              "--\r\n" + out.records43;
    o.messages += out.errList;
    for (const auto& a : prompts.asked) o.messages += "\r\n" + a.kind + ": " + a.text;
    return o;
  }

  // The two walks over the fields, each field holding `fill`'s no-number
  // text in turn (NoNumber).
  void EveryFieldFileNumberField(char fill);
  void EveryObservationFileNumberField(char fill);

  fs::path home_, dir_;
};

// What the job found for one field in one product.
struct Finding {
  std::string field, product;
  Took took;
  int named;
};

std::string Describe(const Finding& f) {
  const char* how = f.took == Took::AsZero ? "read as 0" : f.took == Took::AsNoValue ? "no value" : "unused";
  return f.product + " / " + f.field + ": " + how + ", named " + std::to_string(f.named) + "x";
}

// Every .lvl number field blanked in turn through Check > Lvl File, Import
// .lvl, and (through the runnings the import makes) Check > VertObs and
// Statistics: no product reads the blank as a 0, and the field-file check
// names the record of every blank it reacts to. The same with each field
// holding a lone ".", "-", a NUL or a TAB: no number, as a blank (a
// backsight "." gave the *41* difference -1.15432).
TEST_F(BlankJobTest, EveryFieldFileNumberFieldBlankedInTurn) { EveryFieldFileNumberField(' '); }
TEST_F(BlankJobTest, EveryFieldFileNumberFieldWithNoNumberInTurn) {
  for (const char fill : kFills)
    if (fill != ' ') {
      SCOPED_TRACE(FillName(fill));
      EveryFieldFileNumberField(fill);
    }
}
void BlankJobTest::EveryFieldFileNumberField(char fill) {
  // The golden job is clean.
  const Output checkGolden = CheckLvl(kLvl);
  EXPECT_EQ(checkGolden.messages, std::string(kLvlListingHeader) + "\r\n\r\nerrors 0 warnings 0");
  Lines goldenRecords;
  const Output importGolden = Import(kLvl, &goldenRecords);
  ASSERT_EQ(importGolden.messages, "");
  ASSERT_EQ(goldenRecords.size(), 3u);
  const Lines goldenObs = ObsFile(goldenRecords);
  const Output vertObsGolden = CheckVertObs(goldenObs);
  const Output statsGolden = Statistics(goldenObs);

  std::vector<Finding> findings;
  for (const Field& f : kLvlFields) {
    SCOPED_TRACE(f.name);
    const std::string golden = kLvl[f.record].substr(static_cast<std::size_t>(f.col - 1), static_cast<std::size_t>(f.width));
    ASSERT_EQ(golden.find_first_not_of(' ') == std::string::npos, false) << "the golden job gives the field";
    Lines blanked = kLvl, zeroed = kLvl;
    blanked[f.record] = Put(blanked[f.record], f.col, NoNumber(fill, f.width));
    zeroed[f.record] = Put(zeroed[f.record], f.col, ZeroOf(golden));
    const int line = f.record + 1;

    Runs check{checkGolden, CheckLvl(blanked), CheckLvl(zeroed)};
    // (The golden run masked at this field's columns.)
    Runs predict{PredictTemps(kLvl, &f), PredictTemps(blanked, &f), PredictTemps(zeroed, &f)};
    findings.push_back({f.name, "Predict Temps", Judge(predict), TimesNamed(predict.blank.messages, line, 0)});
    if (Judge(predict) == Took::AsZero && !IsAlike(f.name, "Predict Temps"))
      ADD_FAILURE() << "Predict Temps read as 0:\n" << predict.blank.files << "\n" << predict.blank.messages;
    if (const char* show = std::getenv("BLANKJOB_SHOW"); show && std::string(show) == f.name)
      std::printf("== Predict Temps\n%s\n%s\n", predict.blank.files.c_str(), predict.blank.messages.c_str());
    Lines blankRecords, zeroRecords;
    Runs import{importGolden, Import(blanked, &blankRecords), Import(zeroed, &zeroRecords)};
    findings.push_back({f.name, "Check > Lvl File", Judge(check), TimesNamed(check.blank.messages, line, 0)});
    findings.push_back({f.name, "Import .lvl", Judge(import), TimesNamed(import.blank.messages, line, 0)});
    // The products of the observation file, where the import made one.
    // (Where the import made the same records of the blank as of the 0 the
    // fault is the import's.)
    if (!blankRecords.empty() && blankRecords != zeroRecords) {
      const Lines blankObs = ObsFile(blankRecords), zeroObs = ObsFile(zeroRecords.empty() ? goldenRecords : zeroRecords);
      Runs vertObs{vertObsGolden, CheckVertObs(blankObs), CheckVertObs(zeroObs)};
      Runs stats{statsGolden, Statistics(blankObs), Statistics(zeroObs)};
      if (const char* show = std::getenv("BLANKJOB_SHOW"); show && std::string(show) == f.name)
        std::printf("%s\n%s\n%s\n%s\n", JoinCrLf(blankRecords).c_str(), vertObs.blank.messages.c_str(),
                    stats.blank.files.c_str(), stats.blank.messages.c_str());
      findings.push_back({f.name, "Check > VertObs", Judge(vertObs), 0});
      findings.push_back({f.name, "Statistics", Judge(stats), 0});
      if (Judge(vertObs) == Took::AsZero) ADD_FAILURE() << "Check > VertObs read as 0:\n" << vertObs.blank.messages;
      if (Judge(stats) == Took::AsZero) ADD_FAILURE() << "Statistics read as 0:\n" << stats.blank.files << stats.blank.messages;
    }
    if (Judge(check) == Took::AsZero && !IsAlike(f.name, "Check > Lvl File")) {
      const std::vector<std::string> made = FindingsMadeFrom(check, line, f.col);
      EXPECT_TRUE(made.empty()) << "Check > Lvl File read as 0:\n" << JoinCrLf(made);
    }
    if (Judge(import) == Took::AsZero && !IsAlike(f.name, "Import .lvl"))
      ADD_FAILURE() << "Import .lvl read as 0:\n" << import.blank.files << "\n" << import.blank.messages;
    // The check names the record of every blank it reacts to.
    if (Judge(check) != Took::Unused) {
      EXPECT_GE(TimesNamed(check.blank.messages, line, 0), 1) << check.blank.messages;
    }
  }
  for (const Finding& f : findings) std::printf("%s %s\n", FillName(fill).c_str(), Describe(f).c_str());
}

// The observation file's number fields: the index of the record in the
// golden file (the level line's records, then *40*, *41*, *43*).
enum { kSection1 = 4, kSection2 = 5, kEquipment = 6, kRunning = 7, kCorrection = 8 };
const Field kObsFields[] = {
    {kSection2, 52, 10, "*30* field elevation"},
    {kSection2, 42, 8, "*30* accumulated distance"},
    {kRunning, 68, 10, "*41* elevation difference"},
    {kRunning, 49, 5, "*41* sum of backsight stadia"},
    {kRunning, 54, 5, "*41* sum of foresight stadia"},
    {kEquipment, 51, 3, "*40* height of instrument"},
    {kEquipment, 54, 3, "*40* upper probe height"},
    {kEquipment, 57, 3, "*40* lower probe height"},
    {kEquipment, 65, 5, "*40* collimation"},
    {kRunning, 35, 4, "*41* starting temperature"},
    {kRunning, 39, 4, "*41* ending temperature"},
    {kCorrection, 45, 5, "*43* mean upper probe temperature"},
    {kCorrection, 50, 5, "*43* mean lower probe temperature"},
    {kCorrection, 71, 10, "*43* partial refraction"},
    {kRunning, 26, 4, "*41* starting time"},
    {kRunning, 30, 4, "*41* ending time"},
    {kCorrection, 25, 4, "*43* starting time"},
    {kEquipment, 71, 4, "*40* time of collimation"},
    {kRunning, 11, 6, "*41* date"},
    {kEquipment, 11, 6, "*40* date"},
    {kCorrection, 11, 6, "*43* date"},
    {kRunning, 45, 3, "*41* number of setups"},
    {kRunning, 43, 1, "*41* wind code"},
    {kRunning, 44, 1, "*41* sun code"},
    {kRunning, 17, 4, "*41* starting point"},
    {kRunning, 21, 4, "*41* ending point"},
    {kCorrection, 17, 4, "*43* starting point"},
    {kSection2, 11, 4, "*30* point number"},
    {kEquipment, 17, 3, "*40* instrument code"},
    {kEquipment, 29, 3, "*40* rod 1 code"},
};

// Every number field of the observation file blanked in turn through
// Check > VertObs, Statistics, Compare Elevations and New-minus-old: no
// product reads the blank as a 0. The same with a lone ".", "-", a NUL or
// a TAB in each field ("." in a *30* field elevation gave New-minus-old a
// DIF of -100090.00 mm).
TEST_F(BlankJobTest, EveryObservationFileNumberFieldBlankedInTurn) { EveryObservationFileNumberField(' '); }
TEST_F(BlankJobTest, EveryObservationFileNumberFieldWithNoNumberInTurn) {
  for (const char fill : kFills)
    if (fill != ' ') {
      SCOPED_TRACE(FillName(fill));
      EveryObservationFileNumberField(fill);
    }
}
void BlankJobTest::EveryObservationFileNumberField(char fill) {
  Lines records;
  ASSERT_EQ(Import(kLvl, &records).messages, "");
  const Lines golden = ObsFile(records);
  ASSERT_EQ(golden[kRunning].substr(6, 4), "*41*");
  const Output vertObsGolden = CheckVertObs(golden), statsGolden = Statistics(golden),
               compareGolden = CompareElevations(golden), nmoGolden = NewMinusOld(golden),
               adjustGolden = AdjustInput(golden), abstractGolden = Abstract(golden);
  if (std::getenv("BLANKJOB_SHOW")) std::printf("%s\n%s\n", abstractGolden.files.c_str(), abstractGolden.messages.c_str());
  if (std::getenv("BLANKJOB_SHOW")) std::printf("%s\n%s\n", adjustGolden.files.c_str(), adjustGolden.messages.c_str());
  std::vector<Finding> findings;
  for (const Field& f : kObsFields) {
    SCOPED_TRACE(f.name);
    const std::string text = golden[f.record].substr(static_cast<std::size_t>(f.col - 1), static_cast<std::size_t>(f.width));
    ASSERT_NE(text.find_first_not_of(' '), std::string::npos) << "the golden job gives the field";
    Lines blanked = golden, zeroed = golden;
    blanked[f.record] = Put(blanked[f.record], f.col, NoNumber(fill, f.width));
    zeroed[f.record] = Put(zeroed[f.record], f.col, ZeroOf(text));
    const struct {
      const char* product;
      Runs runs;
    } products[] = {
        {"Check > VertObs", {vertObsGolden, CheckVertObs(blanked), CheckVertObs(zeroed)}},
        {"Statistics", {statsGolden, Statistics(blanked), Statistics(zeroed)}},
        {"Compare Elevations", {compareGolden, CompareElevations(blanked), CompareElevations(zeroed)}},
        {"New-minus-old", {nmoGolden, NewMinusOld(blanked), NewMinusOld(zeroed)}},
        {"the adjustment input", {adjustGolden, AdjustInput(blanked), AdjustInput(zeroed)}},
        {"the abstract", {abstractGolden, Abstract(blanked), Abstract(zeroed)}},
    };
    const int line = f.record + 1;
    const long seq = std::atol(golden[f.record].substr(0, 6).c_str());
    for (const auto& p : products) {
      findings.push_back({f.name, p.product, Judge(p.runs), TimesNamed(p.runs.blank.messages, line, seq, blanked[f.record])});
      if (const char* show = std::getenv("BLANKJOB_SHOW"); show && std::string(show) == f.name)
        std::printf("== %s\n%s\n%s\n", p.product, p.runs.blank.files.c_str(), p.runs.blank.messages.c_str());
      if (Judge(p.runs) == Took::AsZero && !IsAlike(f.name, p.product))
        ADD_FAILURE() << p.product << " read as 0:\n" << p.runs.blank.files << "\n" << p.runs.blank.messages;
    }
  }
  for (const Finding& f : findings) std::printf("%s %s\n", FillName(fill).c_str(), Describe(f).c_str());
}

// The job on other ground. Mark 2 published on datum 29 in the job's 88 is
// a new bench mark for the job: its one running is one short (it passed as
// a mark with a published elevation), and New-minus-old and the adjustment
// input offer it as a mark without one. The tolerance factor given in feet
// (".013" ft, the 4 mm of order 1 class 2) is valid; "13.1" is not.
// Controls: the golden job on 88 and in millimetres.
TEST_F(BlankJobTest, TheJobWithAMarkOnDatum29AndItsToleranceInFeet) {
  Lines records;
  ASSERT_EQ(Import(kLvl, &records).messages, "");
  const Lines golden = ObsFile(records);
  const std::string insufficient = "Insufficient runnings to new bench mark 0002";
  const std::string invalid = "Invalid tolerance for order and class of survey";
  const Output onJobsDatum = CheckVertObs(golden);
  EXPECT_EQ(onJobsDatum.messages.find(insufficient), std::string::npos) << onJobsDatum.messages;
  EXPECT_EQ(onJobsDatum.messages.find(invalid), std::string::npos) << onJobsDatum.messages;
  afterPrepare_ = [] {
    strJobVDatum = "88";
    strMarkVDatum[2] = "29";
  };
  const Output on29 = CheckVertObs(golden);
  EXPECT_NE(on29.messages.find(insufficient), std::string::npos) << on29.messages;
  afterPrepare_ = {};

  Lines feet = golden;
  feet[1] = Put(feet[1], 40, "FT.013");
  const Output inFeet = CheckVertObs(feet);
  EXPECT_EQ(inFeet.messages.find(invalid), std::string::npos) << inFeet.messages;
  feet[1] = Put(feet[1], 40, "FT13.1");
  EXPECT_NE(CheckVertObs(feet).messages.find(invalid), std::string::npos);
}

}  // namespace blankjob
