// Whole-file maintenance of the project file, on small projects built record
// by record in a scratch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/fileops.h"
#include "platform/prompts.h"
#include "store/descrecord.h"
#include "store/maintenance.h"
#include "store/markposition.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t L = kDescRecordLength;

struct Mark {
  std::string ssn;  // "" = deleted slot
  std::string designation;
  std::string newText, histText, pid;
  std::string lat, latHemi, lon, lonHemi, height;
};

std::string RecordOf(const Mark& m) {
  DescRecord r;
  ClearRecord(r);
  if (!m.ssn.empty()) {
    r.SSN = m.ssn;
    r.Designation = m.designation;
    r.NewText = m.newText;
    r.HistText = m.histText;
    r.PID = m.pid;
    r.Latitude = m.lat;
    r.LatHemi = m.latHemi;
    r.Longitude = m.lon;
    r.LonHemi = m.lonHemi;
    r.OrthoHeight = m.height;
    r.DRCode = "D";
    r.RecAgency = "QZV";
    r.Condition = "G";
  }
  return std::string(RecordBytes(r));
}

std::string HeaderRecord(const std::string& dateSet = "20200105",
                         const std::string& dateRecovered = "20200301") {
  DescRecord r;
  ClearRecord(r);
  r.SSN = "0000";
  r.DateSet = dateSet;
  r.DateRecovered = dateRecovered;
  // Header text: accession type at 35, number at 38, line at 46.
  std::string text(34, ' ');
  text += "GPS" + std::string("2024-017") + "0012";
  r.NewText = text;
  return std::string(RecordBytes(r));
}

std::string Project(const std::vector<Mark>& marks, const std::string& header = HeaderRecord()) {
  std::string bytes = header;
  for (const Mark& m : marks) bytes += RecordOf(m);
  return bytes;
}

Mark M(const std::string& ssn, const std::string& designation = "") {
  Mark m;
  m.ssn = ssn;
  m.designation = designation.empty() ? "MARK " + ssn : designation;
  return m;
}

DescRecord RecordAt(const std::string& bytes, std::size_t recNo) {
  DescRecord r;
  SetRecordBytes(r, std::string_view(bytes).substr((recNo - 1) * L, L));
  return r;
}

class MaintenanceTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    dir_ = pvtest::MakeTempDir("proj");
    project_ = dir_ / "job.des";
    strDesFileName = project_.string();
    strProgramTitle = "Parvane";
    prompts_ = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts_);
  }
  void TearDown() override {
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ProgramStateTest::TearDown();
  }
  void Write(const std::string& bytes) { pvtest::WriteBytes(project_, bytes); }
  std::string Read() { return pvtest::ReadBytes(project_); }
  void Index() {
    std::string err;
    IndexDesFile(strDesFileName, err);
    ASSERT_EQ(err, "");
  }
  // Files of the project's folder other than the project itself.
  std::vector<std::string> OtherFiles() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path() != project_) out.push_back(e.path().filename().string());
    return out;
  }

  fs::path dir_, project_;
  std::shared_ptr<ScriptedPrompts> prompts_;
};

// ---- compress ---------------------------------------------------------------

TEST_F(MaintenanceTest, CompressDropsDeletedSlotsAndKeepsOrder) {
  // Records 2..9; the slots at records 3 and 7 are deleted.
  std::string bytes = Project({M("0011"), Mark{}, M("0044"), M("0055"), M("0066"), Mark{},
                               M("0088"), M("0099")});
  bytes[7 * L + 442] = '\0';  // a NUL in LaplaceCorr of 0088 (record 8)
  Write(bytes);
  Index();

  std::string err = "x";
  CompressDesFile(strDesFileName, err);
  EXPECT_EQ(err, "");
  std::string after = Read();
  ASSERT_EQ(after.size(), 7 * L);
  const char* expected[] = {"0000", "0011", "0044", "0055", "0066", "0088", "0099"};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(RecordAt(after, i + 1).SSN.str(), expected[i]);
  EXPECT_EQ(intSSNIndex[44], 3);
  EXPECT_EQ(intSSNIndex[66], 5);
  EXPECT_EQ(intSSNIndex[88], 6);
  EXPECT_EQ(intSSNIndex[99], 7);
  EXPECT_EQ(after.find('\0'), std::string::npos);
  EXPECT_TRUE(OtherFiles().empty()) << "no scratch file left behind";
}

TEST_F(MaintenanceTest, CompressRefusesAFileThatIsNotAProject) {
  const std::string notProject = std::string(2 * L, 'x');  // right length, no "@"
  Write(notProject);
  std::string err;
  CompressDesFile(strDesFileName, err);
  EXPECT_EQ(err, "The .des file appears corrupted.");
  EXPECT_EQ(Read(), notProject);

  const std::string odd = Project({M("0001")}) + "tail";
  Write(odd);
  CompressDesFile(strDesFileName, err);
  EXPECT_EQ(err, "The .des file appears corrupted.");
  EXPECT_EQ(Read(), odd);
  EXPECT_TRUE(OtherFiles().empty());
}

// A failure at the last step (the scratch file cannot take the project's
// name) leaves the project whole and no scratch file behind.
TEST_F(MaintenanceTest, FailedReplacementLeavesProjectWhole) {
  std::string bytes = Project({M("0001"), Mark{}, M("0003")});
  std::string damaged = bytes;
  damaged.erase(2 * L + 10, 1);
  SetReplaceFailHook([](std::string_view step) {
    return step == "rename" ? std::string("Permission denied") : std::string();
  });

  Write(bytes);
  Index();
  std::string err;
  CompressDesFile(strDesFileName, err);
  EXPECT_NE(err, "");
  EXPECT_EQ(Read(), bytes);
  EXPECT_EQ(intSSNIndex[3], 4) << "index still matches the untouched project";

  Write(damaged);
  int32_t count = 0;
  std::string kept;
  RepairDesFile(count, kept, err);
  EXPECT_NE(err, "");
  EXPECT_EQ(Read(), damaged);

  SetReplaceFailHook(nullptr);
  EXPECT_TRUE(OtherFiles().empty());
}

// ---- renumber ---------------------------------------------------------------

TEST_F(MaintenanceTest, RenumberAddsOffsetAndWritesListingAndCsv) {
  Write(Project({M("0001", "ALPHA"), M("0002", "BRAVO, WEST"), Mark{}, M("0050", "SAY \"CHARLIE\"")}));
  const std::string listing = (dir_ / "job.lst").string();
  std::string err = "x";
  RenumberSsns(100, err, listing);
  ASSERT_EQ(err, "");

  std::string after = Read();
  EXPECT_EQ(RecordAt(after, 2).SSN.str(), "0101");
  EXPECT_EQ(RecordAt(after, 3).SSN.str(), "0102");
  EXPECT_EQ(RecordAt(after, 4).SSN.str(), "    ") << "deleted slot left alone";
  EXPECT_EQ(RecordAt(after, 5).SSN.str(), "0150");
  EXPECT_EQ(intHighSSN, 0);

  std::string text = pvtest::ReadBytes(listing);
  std::vector<std::string> lines;
  for (std::size_t p = 0, e; (e = text.find("\r\n", p)) != std::string::npos; p = e + 2)
    lines.push_back(text.substr(p, e - p));
  ASSERT_EQ(lines.size(), 7u);
  // Heading: accession type and number, "/", line number, time and date.
  const std::string head = "       Renumbered SSNs of Project GPS2024-017/12 ";
  ASSERT_EQ(lines[0].substr(0, head.size()), head);
  EXPECT_TRUE(std::regex_match(lines[0].substr(head.size()),
                               std::regex(R"(\d\d:\d\d:\d\d [A-Z][a-z]{2} \d\d [A-Z][a-z]+ \d{4})")))
      << lines[0];
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "RECORD     DESIGNATION                              OLD SSN     NEW SSN");
  EXPECT_EQ(lines[3], std::string(80, '-'));
  EXPECT_EQ(lines[4], "2          ALPHA                                    0001        0101");
  EXPECT_EQ(lines[4].substr(52, 4), "0001");  // column 53
  EXPECT_EQ(lines[4].substr(64, 4), "0101");  // column 65
  EXPECT_EQ(lines[6].substr(0, 11), "5          ");

  EXPECT_EQ(pvtest::ReadBytes(dir_ / "01_RENUMBER.csv"),
            "RECORD NUMBER,DESIGNATION,OLD SSN,NEW SSN\r\n"
            "2,ALPHA,0001,0101\r\n"
            "3,\"BRAVO, WEST\",0002,0102\r\n"
            "5,\"SAY \"\"CHARLIE\"\"\",0050,0150\r\n");

  // A second run takes the next free name.
  RenumberSsns(-100, err, listing);
  ASSERT_EQ(err, "");
  EXPECT_TRUE(fs::exists(dir_ / "02_RENUMBER.csv"));
  EXPECT_EQ(RecordAt(Read(), 2).SSN.str(), "0001");
}

TEST_F(MaintenanceTest, RenumberOutOfRangeChangesNothing) {
  const std::string bytes = Project({M("0001"), M("9950")});
  Write(bytes);
  std::string err;
  RenumberSsns(100, err, (dir_ / "job.lst").string());
  EXPECT_EQ(err, "Overflow");
  EXPECT_EQ(Read(), bytes);
  EXPECT_TRUE(OtherFiles().empty());
}

// A listing that cannot be written (its folder does not exist) fails the
// renumbering before any SSN changes, and leaves no CSV behind.
TEST_F(MaintenanceTest, RenumberWithUnwritableListingChangesNothing) {
  const std::string bytes = Project({M("0001"), M("0002")});
  Write(bytes);
  std::string err;
  RenumberSsns(100, err, (dir_ / "missing" / "job.lst").string());
  EXPECT_NE(err, "");
  EXPECT_EQ(Read(), bytes);
  EXPECT_TRUE(OtherFiles().empty());
}

// ---- merge ------------------------------------------------------------------

TEST_F(MaintenanceTest, MergeAppendsUnusedSsnsAndTakesTheWiderDates) {
  Write(Project({M("0001"), M("0002")}, HeaderRecord("20200105", "20200301")));
  Index();
  const fs::path other = dir_ / "other.des";
  // SSN 5 twice, SSN 2 already used, a deleted slot; the other project's
  // header has a blank start date.
  Mark five = M("0005", "FIRST FIVE"), fiveAgain = M("0005", "SECOND FIVE");
  pvtest::WriteBytes(other, Project({five, M("0002", "OTHER TWO"), Mark{}, fiveAgain},
                                    HeaderRecord("        ", "20210615")));

  MergeDesFile(other.string(), AskUser());
  ASSERT_EQ(prompts_->messages(), std::vector<std::string>{"Files merged!"});
  EXPECT_EQ(prompts_->asked[0].title, "Merge File");

  std::string after = Read();
  ASSERT_EQ(after.size(), 5 * L);
  EXPECT_EQ(RecordAt(after, 4).Designation.trimmed(), "FIRST FIVE");
  EXPECT_EQ(RecordAt(after, 5).Designation.trimmed(), "SECOND FIVE");
  EXPECT_EQ(intSSNIndex[5], 5) << "the later record owns SSN 5";
  DescRecord header = RecordAt(after, 1);
  EXPECT_EQ(header.DateSet.str(), "18991230");  // blank date: the zero date is earlier
  EXPECT_EQ(header.DateRecovered.str(), "20210615");
  EXPECT_EQ(RecordAt(after, 3).Designation.trimmed(), "MARK 0002");
}

TEST_F(MaintenanceTest, MergeRefusesAFileThatIsNotAProject) {
  const std::string bytes = Project({M("0001")});
  Write(bytes);
  Index();
  const fs::path other = dir_ / "old.des";
  for (const std::string& content : {std::string(5783, ' '), std::string(L, 'x')}) {
    pvtest::WriteBytes(other, content);
    prompts_->asked.clear();
    MergeDesFile(other.string(), AskUser());
    ASSERT_EQ(prompts_->messages(),
              std::vector<std::string>{"Error opening file to be merged.\r\n"
                                       "The file must be converted if it is the old type"});
    EXPECT_EQ(Read(), bytes);
  }
  // A file that is not there is a failure of its own, not an old layout.
  prompts_->asked.clear();
  MergeDesFile((dir_ / "none.des").string(), AskUser());
  ASSERT_EQ(prompts_->messages(), std::vector<std::string>{"\r\nFile not found"});
  EXPECT_EQ(prompts_->asked[0].title, "Merge File");
  EXPECT_EQ(Read(), bytes);
}

// Every procedure that rewrites the project refuses a file that is not one,
// with a message, and leaves it byte for byte as it was.
TEST_F(MaintenanceTest, NonProjectFilesAreRefusedAndLeftAlone) {
  const std::string contents[] = {
      std::string(2 * L, 'x'),                 // whole records, no "@" end mark
      Project({M("0001")}) + "tail",           // not a whole number of records
      std::string("ABC\0DEF\0") + std::string(100, '\0'),  // short, with NULs
  };
  struct Proc {
    const char* name;
    std::function<std::string()> run;
  } procs[] = {
      {"compress", [&] { std::string e; CompressDesFile(strDesFileName, e); return e; }},
      {"renumber", [&] { std::string e; RenumberSsns(5, e, (dir_ / "job.lst").string()); return e; }},
      {"blank NULs", [&] { std::string e; int32_t n = 0; BlankNulsInDesFile(n, e); EXPECT_EQ(n, 0); return e; }},
      {"recoveries", [&] { std::string e; ConvertAllToRecoveries(strDesFileName, e); return e; }},
  };
  for (const std::string& content : contents) {
    for (const Proc& p : procs) {
      Write(content);
      // A file shorter than one record holds no record to compress: nothing
      // is done and nothing is said.
      const bool nothingToCompress = content.size() < L && std::string(p.name) == "compress";
      EXPECT_EQ(p.run(), nothingToCompress ? "" : "The .des file appears corrupted.") << p.name;
      EXPECT_EQ(Read(), content) << p.name;
      EXPECT_TRUE(OtherFiles().empty()) << p.name;
    }
  }
}

// ---- search, NUL blanking ---------------------------------------------------

TEST_F(MaintenanceTest, SearchFindsNewTextOnly) {
  Mark a = M("0007"), b = M("0012"), c = M("0030");
  a.newText = "ON THE BRIDGE";
  b.histText = "BRIDGE GONE";
  c.newText = "bridge BRIDGE";
  Write(Project({a, b, c}));
  std::vector<std::string> found{""};
  std::string err;
  SearchAllText("BRIDGE", found, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(found, (std::vector<std::string>{"", "0007", "0030"}));
  found = {""};
  SearchAllText("GONE", found, err);
  EXPECT_EQ(found, std::vector<std::string>{""});
}

TEST_F(MaintenanceTest, BlankNulsCountsEveryNul) {
  std::string bytes = Project({M("0001"), M("0002")});
  for (std::size_t p : {0ul, 5ul, 700ul, L - 2, L + 13, 2 * L + 5000, 2 * L + 5001, 3 * L - 2,
                        100ul, 101ul, 102ul, 2 * L})
    bytes[p] = '\0';
  Write(bytes);
  int32_t count = 5;
  std::string err;
  BlankNulsInDesFile(count, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(count, 17);
  std::string after = Read();
  EXPECT_EQ(after.size(), bytes.size());
  EXPECT_EQ(after.find('\0'), std::string::npos);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\0') {
      ASSERT_EQ(after[i], bytes[i]) << i;
    }
  }
}

// ---- repair -----------------------------------------------------------------

TEST_F(MaintenanceTest, RepairKeepsWholeRecordsOnly) {
  std::string bytes = Project({M("0001"), M("0002"), M("0003"), M("0004")});
  bytes.erase(2 * L + 100, 1);  // the third record loses one byte
  bytes += "trailing bytes";
  Write(bytes);
  int32_t count = -1;
  std::string kept = "", err = "x";
  RepairDesFile(count, kept, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(count, 4);
  EXPECT_EQ(kept, " 0000 0001 0003 0004");
  std::string after = Read();
  ASSERT_EQ(after.size(), 4 * L);
  EXPECT_EQ(after.substr(0, 2 * L), bytes.substr(0, 2 * L));
  EXPECT_EQ(RecordAt(after, 3).SSN.str(), "0003");
  EXPECT_TRUE(OtherFiles().empty());
}

TEST_F(MaintenanceTest, RepairOfAWholeProjectKeepsItAsItIs) {
  const std::string bytes = Project({M("0001"), M("0002")});
  Write(bytes);
  int32_t count = 0;
  std::string kept, err;
  RepairDesFile(count, kept, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(kept, " 0000 0001 0002");
  EXPECT_EQ(Read(), bytes);
  EXPECT_TRUE(OtherFiles().empty());
}

// A header cut by an "@" in its comment (or by a lost byte) cannot be
// salvaged; the repair used to put the first whole mark in its place and call
// that a success. Now nothing changes and the message says why.
TEST_F(MaintenanceTest, RepairWithoutItsHeaderLeavesFileAlone) {
  DescRecord header;
  ClearRecord(header);
  header.SSN = "0000";
  SetDescField(header, "NewText", std::string(420, ' ') + "CONTACT FIELD.PARTY@EXAMPLE.ORG");
  const std::string withAt = std::string(RecordBytes(header)) + RecordOf(M("0001")) + RecordOf(M("0002"));
  std::string lostByte = Project({M("0001"), M("0002")});
  lostByte.erase(500, 1);
  for (std::string bytes : {withAt, lostByte}) {
    bytes.erase(L + 2 * L - 40, 1);  // and the last mark loses a byte
    Write(bytes);
    int32_t count = -1;
    std::string kept, err;
    RepairDesFile(count, kept, err);
    EXPECT_EQ(err, kMsgHeaderNotSalvaged);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(kept, "");
    EXPECT_EQ(Read(), bytes);
    EXPECT_TRUE(OtherFiles().empty());
  }
}

TEST_F(MaintenanceTest, RepairWithoutWholeRecordLeavesFileAlone) {
  const std::string junk = "no records here @ at all @@";
  Write(junk);
  int32_t count = 3;
  std::string kept, err;
  RepairDesFile(count, kept, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(count, 0);
  EXPECT_EQ(kept, "");
  EXPECT_EQ(Read(), junk);
  EXPECT_TRUE(OtherFiles().empty());
}

// ---- convert to recoveries --------------------------------------------------

TEST_F(MaintenanceTest, ConvertMovesNewTextToHistory) {
  Mark same = M("0001"), both = M("0002"), longOne = M("0003");
  same.newText = "RECOVERED AS DESCRIBED.";
  same.pid = "AB1234";
  both.newText = "  NEW WORDS ";
  both.histText = "OLD WORDS";
  longOne.histText = std::string(4000, 'H');
  longOne.newText = std::string(2000, 'N');
  Write(Project({same, both, longOne}));
  std::string err = "x";
  ConvertAllToRecoveries(strDesFileName, err);
  EXPECT_EQ(err, "");
  std::string after = Read();
  DescRecord r1 = RecordAt(after, 2), r2 = RecordAt(after, 3), r3 = RecordAt(after, 4);
  EXPECT_EQ(r1.DRCode.str(), "R");
  EXPECT_EQ(r1.RecCode.str(), "M");
  EXPECT_EQ(r2.RecCode.str(), "F");
  EXPECT_EQ(r1.RecAgency.str(), "      ");
  EXPECT_EQ(r1.Condition.str(), " ");
  EXPECT_EQ(r1.NewText.trimmed(), "RECOVERED AS DESCRIBED.");
  EXPECT_EQ(r2.HistText.trimmed(), "OLD WORDS\r\n\r\nNEW WORDS");
  EXPECT_TRUE(r2.NewText.isBlank());
  EXPECT_EQ(r3.HistText.str(), std::string(2896, 'H') + "\r\n\r\n" + std::string(2000, 'N'));
  EXPECT_EQ(RecordAt(after, 1).DRCode.str(), " ") << "header untouched";

  ConvertAllToRecoveries("", err);
  EXPECT_EQ(err, "No filename specified!");
  ConvertAllToRecoveries((dir_ / "none.des").string(), err);
  EXPECT_EQ(err, "File not found!");
}

// ---- extent and centre ------------------------------------------------------

TEST_F(MaintenanceTest, ExtentAndCentre) {
  Mark a = M("0001"), b = M("0002"), c = M("0003"), d = M("0004");
  a.lat = "381500.00000"; a.latHemi = "N"; a.lon = "0770000.00000"; a.lonHemi = "W"; a.height = "120.5";
  b.lat = "393000.00000"; b.latHemi = "N"; b.lon = "0763000.00000"; b.lonHemi = "W"; b.height = "80";
  c.height = "300";  // no position
  d.lat = "121836.00000"; d.latHemi = "S"; d.lon = "0450000.00000"; d.lonHemi = "E";
  Write(Project({a, b, c, d}));

  double minLat = -1, minLon = -1, maxLat = -1, maxLon = -1, maxHt = -1;
  std::string latHemi, lonHemi;
  GetProjectExtent(strDesFileName, minLat, minLon, maxLat, maxLon, maxHt, latHemi, lonHemi);
  EXPECT_NEAR(minLat, 12.31, 1e-9);
  EXPECT_NEAR(maxLat, 39.5, 1e-9);
  EXPECT_NEAR(minLon, 45.0, 1e-9);
  EXPECT_NEAR(maxLon, 77.0, 1e-9);
  EXPECT_DOUBLE_EQ(maxHt, 300);
  EXPECT_EQ(latHemi, "S");  // the last mark's
  EXPECT_EQ(lonHemi, "E");

  double meanLat = 0, meanLon = 0;
  std::string err = "x";
  GetProjectCentre(strDesFileName, meanLat, meanLon, maxHt, latHemi, lonHemi, err);
  EXPECT_EQ(err, "");
  EXPECT_NEAR(meanLat, (38.25 + 39.5 + 12.31) / 3, 1e-9);
  EXPECT_NEAR(meanLon, (77.0 + 76.5 + 45.0) / 3, 1e-9);
}

// Positions stored without their degree padding by earlier builds (a save
// of 38-30-00.12345 / 77-15-00.12345 kept longitude "771500.12345", a
// waypoint at 5.5 deg N kept latitude "53000.0") are read by their columns
// once padded; a padded text is the field byte for byte. The extent of a
// project holding them is that of the padded texts, the seconds read from
// their five characters (38.5000333333 = 38 + 30/60 + 0.12/3600,
// 77.2500333333 likewise). Before, the extent
// spanned 5.3 to 38.5 and 77.25 to 771.8 degrees (the D-file header's
// "N530001" and "W7715001").
TEST_F(MaintenanceTest, UnpaddedStoredPositionsReadPadded) {
  struct Row {
    const char *lat, *lon, *latRead, *lonRead;
  } rows[] = {
      {"383000.12345", "0771500.12345", "383000.12345", "0771500.12345"},  // padded control: as stored
      {"383000.12345", "771500.12345", "383000.12345", "0771500.12345"},   // failed before (no function)
      {"53000.0", "0771500.0", "053000.0    ", "0771500.0    "},           // failed before (no function)
      {"", "", "            ", "             "},                          // no position: the blanks
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.lat) + " " + r.lon);
    DescRecord rec;
    ClearRecord(rec);
    rec.Latitude = r.lat;
    rec.Longitude = r.lon;
    const std::string before(RecordBytes(rec));
    EXPECT_EQ(StoredPositionText(rec, AngleAxis::Latitude), r.latRead);
    EXPECT_EQ(StoredPositionText(rec, AngleAxis::Longitude), r.lonRead);
    EXPECT_EQ(std::string(RecordBytes(rec)), before);
  }

  Mark a = M("0001"), b = M("0002"), c = M("0003");
  a.lat = "383000.12345"; a.latHemi = "N"; a.lon = "0771500.12345"; a.lonHemi = "W";  // padded control
  b.lat = "383000.12345"; b.latHemi = "N"; b.lon = "771500.12345"; b.lonHemi = "W";   // failed before
  c.lat = "53000.0"; c.latHemi = "N"; c.lon = "0771500.0"; c.lonHemi = "W";           // failed before
  Write(Project({a, b, c}));
  const std::string stored = Read();
  double minLat = -1, minLon = -1, maxLat = -1, maxLon = -1, maxHt = -1;
  std::string latHemi, lonHemi;
  GetProjectExtent(strDesFileName, minLat, minLon, maxLat, maxLon, maxHt, latHemi, lonHemi);
  EXPECT_NEAR(minLat, 5.5, 1e-9);
  EXPECT_NEAR(maxLat, 38.5 + 0.12 / 3600, 1e-9);
  EXPECT_NEAR(minLon, 77.25, 1e-9);
  EXPECT_NEAR(maxLon, 77.25 + 0.12 / 3600, 1e-9);
  EXPECT_EQ(Read(), stored);  // the project is read, never changed
}

// The extent's and the centre's hemispheres (the last mark's letters) read
// by the one rule, in either case: a project whose marks were stored "s"
// and "e" was said to lie north and west.
TEST_F(MaintenanceTest, ExtentHemispheresInEitherCase) {
  struct Case {
    const char *latHemi, *lonHemi, *latSaid, *lonSaid;
  } cases[] = {{"S", "E", "S", "E"}, {"s", "e", "S", "E"}, {"N", "W", "N", "W"}, {"n", "w", "N", "W"},
               {" ", " ", "N", "W"}, {"X", "Q", "N", "W"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.latHemi) + c.lonHemi);
    Mark a = M("0001");
    a.lat = "335136.00000";
    a.latHemi = c.latHemi;
    a.lon = "1511240.00000";
    a.lonHemi = c.lonHemi;
    Write(Project({a}));
    double minLat = -1, minLon = -1, maxLat = -1, maxLon = -1, maxHt = -1;
    std::string latHemi, lonHemi;
    GetProjectExtent(strDesFileName, minLat, minLon, maxLat, maxLon, maxHt, latHemi, lonHemi);
    EXPECT_EQ(latHemi + lonHemi, std::string(c.latSaid) + c.lonSaid);
    double meanLat = 0, meanLon = 0;
    std::string err = "x";
    latHemi = lonHemi = "";
    GetProjectCentre(strDesFileName, meanLat, meanLon, maxHt, latHemi, lonHemi, err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(latHemi + lonHemi, std::string(c.latSaid) + c.lonSaid);
  }
}

TEST_F(MaintenanceTest, CentreWithoutPositionsIsAnError) {
  Mark a = M("0001");
  a.height = "12";
  Write(Project({a}));
  double meanLat = 7, meanLon = 8, maxHt = 0;
  std::string latHemi = "x", lonHemi = "y", err;
  GetProjectCentre(strDesFileName, meanLat, meanLon, maxHt, latHemi, lonHemi, err);
  EXPECT_EQ(err, kMsgNoPositionedMark);
  EXPECT_EQ(meanLat, 7);
  EXPECT_EQ(meanLon, 8);
  EXPECT_EQ(latHemi, "N");  // blank hemispheres default
  EXPECT_EQ(lonHemi, "W");

  // A missing file touches nothing.
  double minLat = -1, minLon = -1, maxLat = -1, maxLon = -1;
  GetProjectExtent((dir_ / "none.des").string(), minLat, minLon, maxLat, maxLon, maxHt, latHemi,
                   lonHemi);
  EXPECT_EQ(minLat, -1);
}

}  // namespace
