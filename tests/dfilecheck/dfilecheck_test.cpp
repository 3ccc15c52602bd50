/*
 * Runs the D-file checker over a small clean project and over damaged variants of it, and compares
 * the listing, the counters and the bytes left in the D-file with exact expectations. Most tests
 * start from CleanDFile or Export, alter bytes or rearrange whole records, and reduce the listing
 * to its findings before comparing. Check works on the caller's string, so a stamp shows there.
 * The tests of cancelling and file failures go through CheckDFileAt instead, because they are
 * about what is left on disk. blnInHouse has to be set before the check it is meant for, since it
 * decides both the rules and the stamp.
 */
#include "dfilecheck/dfilecheck.h"

#include <gtest/gtest.h>

#include "checktestdata.h"
#include "support/faultwalk.h"

#include <random>

namespace checktest {

// The listing has one rule after its heading and one before its trailer, with the findings between
// them. Without findings the two stand directly one after the other, which is why the tests expect
// kRule80 twice in a row.
const std::string kRule80 = std::string(80, '-') + "\r\n";

TEST_F(DFileCheckTest, CleanProjectInHouseIsStamped) {
  const std::string clean = CleanDFile();
  // The check stamps this string in place, so clean is kept apart as the reference for the bytes
  // that must not change.
  std::string dsc = clean;
  blnInHouse = true;
  int16_t count = 0;
  const std::string listing = Check(dsc, &count);
  EXPECT_EQ(listing,
            "PARVANE CHECK (Version  4 . 15 . 0 )\r\n"
            "LISTING FILE for: C:\\DATA\\CHECK.DSC\r\n"
            "TYPE OF USER: IN-HOUSE QZV\r\n"
            "STARTED: 14:05:09 Wed 04 March 2026\r\n" +
                kRule80 + kRule80 +
                "END OF PARVANE CHECK LISTING   DESCRIPTIONS PROCESSED: 2 \r\n"
                "ERRORS: 0 \r\n"
                "WARNINGS: 0 \r\n"
                "THE FOLLOWING DESCRIPTIONS ARE MARKED FOR LOADING:\r\n"
                "0001 0002 \r\n"
                "THE FOLLOWING DESCRIPTIONS WILL NOT BE LOADED:\r\n"
                "\r\n"
                "LOAD STATUS: READY\r\n"
                "COMPLETED: 14:05:09 Wed 04 March 2026\r\n");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(lngErrorCount, 0);
  EXPECT_EQ(lngWarningCount, 0);
  // Bytes 11-34 carry the stamp; nothing else changed.
  ASSERT_EQ(dsc.size(), clean.size());
  // Offset 10 is column 11, and 24 bytes reach column 34. The last eight are the day of the check,
  // 20260304, the same day as in the STARTED line. The next two lines cover the bytes before and
  // after the stamp.
  EXPECT_EQ(dsc.substr(10, 24), "QALVROTE01.00.0020260304");
  EXPECT_EQ(dsc.substr(0, 10), clean.substr(0, 10));
  EXPECT_EQ(dsc.substr(34), clean.substr(34));
}

TEST_F(DFileCheckTest, CleanProjectExternalIsNotStamped) {
  const std::string clean = CleanDFile();
  std::string dsc = clean;
  const std::string listing = Check(dsc);
  EXPECT_EQ(dsc, clean);
  EXPECT_NE(listing.find("TYPE OF USER: EXTERNAL\r\n"), std::string::npos);
  // The load status is listed for in-house users only, so an external listing must not contain the
  // words at all.
  EXPECT_EQ(listing.find("LOAD STATUS"), std::string::npos);
  EXPECT_EQ(Findings(listing), "");
}

// A mark on the equator and one on Greenwich are positions of the project:
// the header's extent takes them in (0 degrees once counted as no
// position), so the check finds them in range. The control: the project
// without them checks clean as before.
TEST_F(DFileCheckTest, MarksOnTheEquatorAndGreenwichAreInTheHeadersExtent) {
  // The control run: without it, an empty result below could not be told from a project that is
  // never range-checked.
  EXPECT_EQ(Findings(CheckCopy(CleanDFile())), "");
  DescRecord equator = NewMark();
  equator.Latitude = "000000.00000";
  DescRecord greenwich = Recovery();
  greenwich.Longitude = "0000000.00000";
  const std::string dsc = Export({equator, greenwich});
  const std::string six(6, ' ');
  // The extent fills the last 54 bytes of the 192-byte header: 138 + 54 = 192. Each limit is in
  // whole seconds, moved outward so that the marks stay inside: longitude 0771234.12345 gives
  // W0771235, where plain rounding would give 0771234 and leave the mark out of range. The zero
  // limits come from the two edited marks.
  EXPECT_EQ(dsc.substr(138, 54),
            "N391235" + six + "N000000" + six + "W0771235" + six + "W0000000" + six);
  EXPECT_EQ(Findings(CheckCopy(dsc)), "");
}

// One edit of the clean D-file and the complete findings it must give; an empty findings string
// means that the edit is accepted. The bytes overwrite what stands at the column, so the record
// keeps its length.
struct EditCase {
  std::string what;
  std::string ssn;  // description edited
  int col;          // 1-based column of its header record
  std::string bytes;
  std::string findings;
};

TEST_F(DFileCheckTest, ByteEditsGiveTheirFindings) {
  const std::string clean = CleanDFile();
  const std::string nul(1, '\0');
  // The second argument of Finding is the SSN as the checker read it, which can differ from the
  // bytes in the file: "12AB" is listed under 0012, from its leading digits, and "-123" under
  // -0123. The columns used here are 2-5 for the SSN, 6-11 for the PID, 12 for the condition code,
  // 13-62 for the designation, and the alias from 63 on.
  const EditCase cases[] = {
      {"repeated SSN", "0002", 2, "0001", Finding({"--(ERROR) Duplicate SSN."}, "0001")},
      {"short SSN", "0002", 2, "  12", Finding({"--(ERROR) SSN [12] must have a length of 4."}, "0012")},
      {"SSN no number", "0002", 2, "12AB",
       Finding({"--(ERROR) SSN [12AB] must be a number from 0001 to 9999."}, "0012")},
      // Out of the range of the per-SSN tables: reported, and the run goes on.
      {"negative SSN", "0002", 2, "-123",
       Finding({"--(ERROR) SSN [-123] must be a number from 0001 to 9999."}, "-0123")},
      {"SSN 0000", "0002", 2, "0000", ""},
      // The record ends at the NUL, read as a blank where the text status
      // stands: a short record yields empty fields (the listing once showed
      // the NUL itself between the brackets).
      {"NUL at column 580", "0001", 580, nul,
       Finding({"--(ERROR) Invalid description header record length [580]."}, "0001") +
           Finding({"--(ERROR) Description source [] is invalid for condition code [S]."}, "0001") +
           Finding({"--(ERROR) Text status cannot be blank.", "Valid values are: (C)omplete, (I)ncomplete, (N)o text."},
                   "0001")},
      {"blank condition", "0002", 12, " ", Finding({"--(ERROR) Condition code [ ] is invalid."}, "0002")},
      {"unknown condition", "0002", 12, "Q", Finding({"--(ERROR) Condition code [Q] is invalid."}, "0002")},
      {"PID under S", "0001", 6, "CD5678",
       Finding({"--(ERROR) PID [CD5678] must be blank for condition code [S]."}, "0001")},
      {"short PID", "0002", 6, "AB12  ", Finding({"--(ERROR) PID [AB12] must be 6 characters in length."}, "0002")},
      {"lower-case PID", "0002", 6, "aB1234",
       Finding({"--(ERROR) The first two characters of PID [aB1234]", "must be in uppercase and alphabetic."},
               "0002")},
      {"PID with a blank", "0002", 6, "AB12 4",
       Finding({"--(ERROR) The last four characters of PID [AB12 4]", "must be in uppercase and alphanumeric."},
               "0002")},
      {"repeated designation", "0002", 13, "NEW MARK 0001",
       Finding({"--(ERROR) Duplicate designation [NEW MARK 0001]", "is found within the file."}, "0002")},
      {"blank designation", "0002", 13, std::string(50, ' '),
       Finding({"--(ERROR) Duplicate designation []", "is found within the file."}, "0002")},
      {"alias as designation", "0002", 63, "OLD MARK 0002",
       Finding({"--(WARNING) Alias [OLD MARK 0002]", "and designation [OLD MARK 0002] are identical."}, "0002")},
  };
  for (const EditCase& c : cases) {
    // Each case edits a fresh copy, so no finding can come from the edit of an earlier case.
    std::string dsc = clean;
    Put(dsc, c.ssn, c.col, c.bytes);
    EXPECT_EQ(Findings(CheckCopy(dsc)), c.findings) << c.what;
  }
}

TEST_F(DFileCheckTest, PidUnderSInHouseGetsTheFormTest) {
  std::string dsc = CleanDFile();
  // For an external user the same PID under condition S is an error because it must be blank, as
  // the table above shows. In-house it may be filled and only its form is tested: CD5678 passes,
  // while "CD567 " loses its trailing blank and fails with five characters.
  blnInHouse = true;
  Put(dsc, "0001", 6, "CD5678");
  EXPECT_EQ(Findings(CheckCopy(dsc)), "");
  Put(dsc, "0001", 6, "CD567 ");
  EXPECT_EQ(Findings(CheckCopy(dsc)), Finding({"--(ERROR) PID [CD567] must be 6 characters in length."}, "0001"));
}

// An "@" inside a field ends that record for the reader: the cut record is
// checked for its length and a new description starts at the "@".
TEST_F(DFileCheckTest, AtSignInsideAFieldStartsANewDescription) {
  std::string dsc = CleanDFile();
  // Column 30 lies inside the designation field, so 29 bytes of the record remain before the new
  // "@". SSN, PID and condition code are still whole, which is why the findings of the cut record
  // carry 0002 and quote condition code G.
  Put(dsc, "0002", 30, "@");
  int16_t count = 0;
  const std::string listing = Check(dsc, &count);
  const auto f2 = [](std::vector<std::string> lines) { return Finding(lines, "0002"); };
  // The description that starts at the inserted "@" has blanks where its SSN belongs, so its
  // findings are listed under 0000.
  const auto f0 = [](std::vector<std::string> lines) { return Finding(lines, "0000"); };
  const std::string expected =
      // The cut record: every column from 30 on reads as empty.
      f2({"--(ERROR) Invalid description header record length [29]."}) + f2({"--(ERROR) Country [] is invalid."}) +
      f2({"--(ERROR) State [] is invalid for country []."}) +
      f2({"--(ERROR) Monument code cannot be blank for condition code [G]."}) +
      f2({"--(ERROR) Setting (class) code cannot be blank for condition code [G]", "and monument code []."}) +
      f2({"--(ERROR) Recovering/reporting organization code cannot be blank for condition code [G]."}) +
      f2({"--(ERROR) Recovery/report date cannot be blank for condition code [G]."}) +
      f2({"--(ERROR) Report type [] must be N, H, U, V or X."}) +
      f2({"--(ERROR) Text status [] is invalid for condition code [G]."}) +
      f2({"--(ERROR) Description source [] is invalid for condition code [G]."}) +
      // Its end: neither text nor position was seen.
      f2({"--(ERROR) No position record found."}) + f2({"--(WARNING) No recovery text found."}) +
      // The new description at the "@": the rest of the record, shifted.
      f0({"--(ERROR) SSN for [] cannot be blank."}) + f0({"--(ERROR) Condition code [ ] is invalid."}) +
      f0({"--(ERROR) Duplicate designation []", "is found within the file."});
  // What follows depends on the shifted bytes of the later records.
  EXPECT_EQ(Findings(listing).substr(0, expected.size()), expected);
  // The two descriptions of the project and the one begun by the inserted "@".
  EXPECT_EQ(count, 3);
}

// The pieces of the clean D-file: the project records with their LF, and
// each description up to its LF.
struct Pieces {
  std::string project;
  std::vector<std::string> marks;
};
// Relies on "@" occurring only at the start of a description, which holds for the clean D-file but
// not for one edited like the test above. Without any "@" the whole input becomes the project part
// and marks stays empty.
Pieces Split(const std::string& dsc) {
  Pieces p;
  std::size_t at = dsc.find('@');
  p.project = dsc.substr(0, at);
  while (at != std::string::npos) {
    const std::size_t next = dsc.find('@', at + 1);
    // The last description has no following "@" and runs to the end of the string; the others stop
    // just before the next one.
    p.marks.push_back(dsc.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return p;
}
// A description without its records of `code`.
std::string Without(std::string mark, char code) {
  // The search starts at offset 584, the NUL that closes the 585-byte header, so a letter inside
  // the header is never taken for a record code. A record begins right after the NUL of the one
  // before it, hence the pair of NUL and code, and at + 1 leaves that earlier NUL in place.
  const std::size_t at = mark.find(std::string("\0", 1) + code, 585 - 1);
  std::size_t from = at == std::string::npos ? std::string::npos : at + 1;
  if (mark.size() > 585 && mark[585] == code) from = 585;
  // With no such record the description comes back unchanged, so a wrong code would quietly turn a
  // case into a check of the clean file. RecordPieces guards against that for L and T.
  if (from == std::string::npos) return mark;
  const std::size_t end = mark.find('\0', from);
  // The + 1 takes the closing NUL along. Left behind, it would stand as an empty record between
  // its neighbours. Only the first record of the code is removed.
  return mark.erase(from, end - from + 1);
}

TEST_F(DFileCheckTest, RecordPieces) {
  const Pieces p = Split(CleanDFile());
  // Header, title, comment and LF, 1245 bytes together. RulesAcrossRecords cuts the project at
  // these fixed offsets, so a changed record length has to fail here first.
  ASSERT_EQ(p.project.size(), 192u + 281u + 771u + 1u);
  ASSERT_EQ(p.marks.size(), 2u);
  EXPECT_EQ(Without(p.marks[0], 'L').find("LN39"), std::string::npos);
  EXPECT_NE(Without(p.marks[0], 'L').find("TTHE MARK"), std::string::npos);
  EXPECT_EQ(Without(p.marks[0], 'T').find("TTHE MARK"), std::string::npos);
  EXPECT_NE(Without(p.marks[0], 'T').find("LN39"), std::string::npos);
}

struct WalkCase {
  std::string what;
  std::string dsc;
  std::string findings;
};

// Covers the rules that need more than one record: which project records came before the first
// description, and whether a description had its position, text and parent by the time it ended.
// Several cases come in pairs, with the faulty description followed by another one or last in the
// file, because its end is noticed at the next "@" in one and at the end of the file in the other.
TEST_F(DFileCheckTest, RulesAcrossRecords) {
  const Pieces p = Split(CleanDFile());
  const std::string d = p.project.substr(0, 192), a = p.project.substr(192, 281),
                    b = p.project.substr(473, 771), lf = "\n";
  const std::string& m1 = p.marks[0];
  const std::string& m2 = p.marks[1];
  std::string x1 = m1;
  // Offset 11 is column 12, the condition code.
  x1[11] = 'X';
  std::string reset1 = m1;
  // Fourteen characters replace fourteen, the 13 of NEW MARK 0001 and one blank, so the header
  // keeps its length and gives no length finding.
  reset1.replace(12, 14, "RESET MARK 001");
  // The parent record: code, PID, a designation filled up to 50 characters (8 + 42) and the
  // closing NUL, 58 bytes in all.
  const std::string h = "H" + std::string("AB1000") + "OLD MARK" + std::string(42, ' ') + std::string(1, '\0');
  // The findings stand in the order in which the walk makes them. A text record with no position
  // before it is reported at once, and a position still missing at the end of the description is
  // reported again: hence two findings for "text without position, last" and one for "text before
  // position". Title and comment are reported missing at the first description, under SSN 0000 as
  // none has been read yet; when they turn up later they count as duplicates.
  const WalkCase cases[] = {
      {"no description", p.project, ""},
      {"description before title and comment", d + lf + m1 + a + b + m2,
       Finding({"--(ERROR) No project title record found."}, "0000") +
           Finding({"--(ERROR) No project comment record found."}, "0000") +
           Finding({"--(ERROR) Duplicate project title record found."}, "0001") +
           Finding({"--(ERROR) Duplicate project comment record found."}, "0001")},
      {"two titles", d + a + a + b + lf + m1 + m2, Finding({"--(ERROR) Duplicate project title record found."}, "0000")},
      {"text without position, last", p.project + m1 + Without(m2, 'L'),
       Finding({"--(ERROR) No position record found."}, "0002") +
           Finding({"--(ERROR) No position record found."}, "0002")},
      {"text before position", p.project + m1 + m2.substr(0, 585) + m2.substr(585 + 46, m2.size() - 585 - 46 - 1) +
                                   m2.substr(585, 46) + lf,
       Finding({"--(ERROR) No position record found."}, "0002")},
      // The header's own findings for condition X come first.
      {"condition X without text", p.project + Without(x1, 'T') + m2,
       Findings(CheckCopy(p.project + x1 + m2)) +
           Finding({"--(ERROR) Descriptive text cannot be blank for condition code [X]."}, "0001")},
      {"recovery without text, last", p.project + m1 + Without(m2, 'T'),
       Finding({"--(WARNING) No recovery text found."}, "0002")},
      {"neither text nor position", p.project + Without(Without(m1, 'T'), 'L') + m2,
       Finding({"--(ERROR) No position record found."}, "0001") +
           Finding({"--(ERROR) Descriptive text cannot be blank for condition code [S]."}, "0001")},
      {"reset without parent", p.project + reset1 + m2,
       Finding({"--(WARNING) No parent pid and designation found for reset mark."}, "0001")},
      {"reset without parent, last", p.project + reset1,
       Finding({"--(WARNING) No parent pid and designation found for reset mark."}, "0001")},
      {"reset with parent", p.project + reset1.substr(0, 585) + h + reset1.substr(585) + m2, ""},
      // A second description with the same SSN inherits its text and position.
      {"same SSN twice", p.project + m1 + Without(Without(m1, 'T'), 'L'),
       Finding({"--(ERROR) Duplicate SSN."}, "0001") +
           Finding({"--(ERROR) Duplicate designation [NEW MARK 0001]", "is found within the file."}, "0001")},
      // Without a header the limits stay 0 and their texts empty.
      {"no project header", a + b + lf + m1 + m2,
       Finding({"--(ERROR) Station latitude [390001.56789] not in range  to ."}, "0001") +
           Finding({"--(ERROR) Station longitude [0771234.12345] not in range  to ."}, "0001") +
           Finding({"--(ERROR) Station latitude [391234.56780] not in range  to ."}, "0002") +
           Finding({"--(ERROR) Station longitude [0771234.12345] not in range  to ."}, "0002") +
           std::string(kMsgNoProjectHeader) + "\r\n\r\n"},
      {"empty file", "", std::string(kMsgNoProjectHeader) + "\r\n\r\n"},
  };
  for (const WalkCase& c : cases) {
    EXPECT_EQ(Findings(CheckCopy(c.dsc)), c.findings) << c.what;
  }
}

TEST_F(DFileCheckTest, EmptyProjectTrailer) {
  std::string dsc = Split(CleanDFile()).project;
  // Starts at 5 to show that the check sets the count itself and does not add to what the caller
  // passes in.
  int16_t count = 5;
  const std::string listing = Check(dsc, &count);
  EXPECT_EQ(count, 0);
  EXPECT_NE(listing.find(kRule80 + kRule80 +
                         "END OF PARVANE CHECK LISTING   DESCRIPTIONS PROCESSED: 0 \r\n"
                         "ERRORS: 0 \r\nWARNINGS: 0 \r\n"
                         "THE FOLLOWING DESCRIPTIONS ARE MARKED FOR LOADING:\r\n\r\n"
                         "THE FOLLOWING DESCRIPTIONS WILL NOT BE LOADED:\r\n\r\n"
                         "COMPLETED: "),
            std::string::npos);
}

TEST_F(DFileCheckTest, SsnListsSixteenToALine) {
  std::vector<DescRecord> marks;
  for (int i = 1; i <= 20; ++i) marks.push_back(NewMark(FormatNumber(i, "0000")));
  const std::string dsc = Export(marks);
  // Puts an X in column 579 of every mark from firstNotLoaded to 20, which moves these marks to
  // the second list, and returns the two lists alone. The user is external, so no load status
  // stands between them and COMPLETED.
  auto lists = [&](int firstNotLoaded) {
    std::string edited = dsc;
    for (int i = firstNotLoaded; i <= 20; ++i) Put(edited, FormatNumber(i, "0000"), 579, "X");
    const std::string listing = CheckCopy(edited);
    const std::size_t from = listing.find("THE FOLLOWING");
    return listing.substr(from, listing.find("COMPLETED") - from);
  };
  std::string first16;
  for (int i = 1; i <= 16; ++i) first16 += FormatNumber(i, "0000") + " ";
  // Seventeen marks to load: the line breaks after the sixteenth and 0017 stands on a line of its
  // own.
  EXPECT_EQ(lists(18), "THE FOLLOWING DESCRIPTIONS ARE MARKED FOR LOADING:\r\n" + first16 +
                           "\r\n0017 \r\n"
                           "THE FOLLOWING DESCRIPTIONS WILL NOT BE LOADED:\r\n"
                           "0018 0019 0020 \r\n");
  // Exactly sixteen: the break after the sixteenth comes even though nothing follows, and the
  // list's own line end then gives an empty line.
  EXPECT_EQ(lists(17), "THE FOLLOWING DESCRIPTIONS ARE MARKED FOR LOADING:\r\n" + first16 +
                           "\r\n\r\n"
                           "THE FOLLOWING DESCRIPTIONS WILL NOT BE LOADED:\r\n"
                           "0017 0018 0019 0020 \r\n");
}

TEST_F(DFileCheckTest, NotReadyAndNoStampWithoutAHeaderFirst) {
  const Pieces p = Split(CleanDFile());
  blnInHouse = true;
  // No project header at all.
  std::string dsc = p.project.substr(192) + p.marks[0];
  const std::string before = dsc;
  std::string listing = Check(dsc);
  EXPECT_NE(listing.find("LOAD STATUS: NOT READY\r\n"), std::string::npos);
  EXPECT_EQ(dsc, before);
  // A header that is not the file's first record is never overwritten.
  dsc = "\n" + p.project + p.marks[0];
  const std::string second = dsc;
  listing = Check(dsc);
  EXPECT_NE(listing.find("LOAD STATUS: READY\r\n"), std::string::npos);
  EXPECT_EQ(dsc, second);
  // An in-house check with warnings and no errors stamps.
  dsc = p.project + Without(p.marks[1], 'T');
  listing = Check(dsc);
  EXPECT_EQ(lngWarningCount, 1);
  EXPECT_EQ(dsc.substr(10, 24), "QALVROTE01.00.0020260304");
}

// Damaged input: findings, never a crash or a hang.
TEST_F(DFileCheckTest, TruncatedAndGarbageInput) {
  const std::string clean = CleanDFile();
  // Steps of 7 bytes put the cuts at many different places within the records, not just at their
  // ends. Nothing is compared; the test passes if every check returns.
  for (std::size_t n = 0; n < clean.size(); n += 7) {
    std::string dsc = clean.substr(0, n);
    CheckCopy(dsc);
  }
  // The fixed seed gives the same inputs in every run, so a failure can be repeated.
  std::mt19937 rng(20260304);
  const std::string codes = "DAB@GHJKLMTV\n\r";
  for (int round = 0; round < 30; ++round) {
    std::string dsc(static_cast<std::size_t>(rng() % 20000), ' ');
    // About two bytes in three are arbitrary; the rest are drawn from record codes and line ends,
    // so that the walk gets into the handling of records instead of meeting only unknown bytes.
    for (char& c : dsc) c = rng() % 3 ? static_cast<char>(rng() % 256) : codes[rng() % codes.size()];
    CheckCopy(dsc);
  }
}

TEST_F(DFileCheckTest, ProgressLabels) {
  // Advance is not overridden, so this also relies on the default of CheckProgress letting the
  // walk go on: both descriptions must be reached.
  struct Recorder : CheckProgress {
    std::vector<std::string> seen;
    void Begin(const std::string& a, const std::string& b) override { seen.push_back(a + "|" + b); }
    void SetFirstLabel(const std::string& t) override { seen.push_back(t); }
  } rec;
  std::string dsc = CleanDFile();
  CheckListing list;
  int16_t count = 0;
  CheckDFile(dsc, list, count, "x", &rec, CheckNow);
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"Checking project information.|Please wait...",
                                                "Checking Description for SSN:  1",
                                                "Checking Description for SSN:  2"}));
}

// The walk reports the bytes walked at each description and at the end; a
// cancel there stops it: nothing is written, neither the listing (an old
// one stays) nor the stamp of an in-house check that would have been due.
TEST_F(DFileCheckTest, ProgressAdvancesAndACancelWritesNothing) {
  struct Cancelling : CheckProgress {
    std::vector<std::pair<std::size_t, std::size_t>> seen;
    std::size_t cancelAt = 0;  // the report that cancels (1-based; 0 never)
    void Begin(const std::string&, const std::string&) override {}
    void SetFirstLabel(const std::string&) override {}
    bool Advance(std::size_t done, std::size_t total) override {
      seen.emplace_back(done, total);
      // The report is stored before the comparison, so seen.size() is its 1-based number. With
      // cancelAt 2 the second report returns false and stops the walk; with 0 the comparison is
      // always true, as the size is at least 1 here.
      return seen.size() != cancelAt;
    }
  } progress;
  const std::string clean = CleanDFile();
  const std::size_t second = clean.find('@', clean.find('@') + 1);
  const fs::path dsc = dir / "cancel.dsc", err = dir / "cancel.err";
  pvtest::WriteBytes(dsc, clean);
  pvtest::WriteBytes(err, "OLD LISTING\r\n");
  blnInHouse = true;
  int16_t count = 0;
  progress.cancelAt = 2;
  DFileCheckRun r = CheckDFileAt(dsc.string(), err.string(), count, &progress, CheckNow);
  EXPECT_TRUE(r.cancelled);
  EXPECT_FALSE(r.stamped);
  EXPECT_EQ(r.errorText, "");
  // Each description is reported with the offset of its "@", that is, the bytes walked before it.
  // The cancel comes at the second, so there is no final report.
  EXPECT_EQ(progress.seen, (std::vector<std::pair<std::size_t, std::size_t>>{{clean.find('@'), clean.size()},
                                                                            {second, clean.size()}}));
  EXPECT_EQ(pvtest::ReadBytes(err), "OLD LISTING\r\n");
  EXPECT_EQ(pvtest::ReadBytes(dsc), clean);

  // Not cancelled: the last report is the whole file, then the listing and
  // the stamp as always.
  progress.seen.clear();
  progress.cancelAt = 0;
  count = 0;
  r = CheckDFileAt(dsc.string(), err.string(), count, &progress, CheckNow);
  EXPECT_FALSE(r.cancelled);
  EXPECT_TRUE(r.stamped);
  // Two descriptions and the end of the file.
  ASSERT_EQ(progress.seen.size(), 3u);
  EXPECT_EQ(progress.seen.back(), std::make_pair(clean.size(), clean.size()));
  EXPECT_NE(pvtest::ReadBytes(err).find("LOAD STATUS: READY\r\n"), std::string::npos);
}

// The stamp goes through the safe replacement: after a failed file call at
// any step the D-file is the old one or the complete stamped one, and
// success is reported only with the stamped one.
TEST_F(DFileCheckTest, StampSurvivesEveryFileFailure) {
  const std::string clean = CleanDFile();
  std::string stamped = clean;
  stamped.replace(10, 24, "QALVROTE01.00.0020260304");
  const fs::path dsc = dir / "walk.dsc", err = dir / "walk.err";
  blnInHouse = true;
  // The three functions are the preparation, the run and the verdict. The preparation restores the
  // unstamped D-file and removes the old listing, so that no step profits from what an earlier one
  // left; the error_code form of remove keeps a missing listing from throwing. The run counts as a
  // success only with an empty error text and a stamp.
  const long walked = pvtest::WalkFileFaults(
      [&] {
        pvtest::WriteBytes(dsc, clean);
        std::error_code ec;
        fs::remove(err, ec);
      },
      [&] {
        int16_t count = 0;
        const DFileCheckRun r = CheckDFileAt(dsc.string(), err.string(), count, nullptr, CheckNow);
        return r.errorText.empty() && r.stamped;
      },
      [&](const pvtest::FaultStep& step) {
        const std::string now = pvtest::ReadBytes(dsc);
        EXPECT_TRUE(now == clean || now == stamped) << step.where();
        // One direction only: a step that reports failure may leave either complete version, but
        // reported success requires the stamped one.
        if (step.succeeded) {
          EXPECT_EQ(now, stamped) << step.where();
        }
      });
  // Guards against a walk that meets hardly any file calls and would pass without having tested
  // anything.
  EXPECT_GT(walked, 4);

  const long calls = pvtest::CountFileCalls([&] {
    pvtest::WriteBytes(dsc, clean);
    int16_t count = 0;
    CheckDFileAt(dsc.string(), err.string(), count, nullptr, CheckNow);
  });
  // Here the run is broken off at call n and gives no result to look at, so only the D-file can be
  // judged: the old or the stamped version, never a mixture or a part.
  for (long n = 1; n <= calls; ++n) {
    pvtest::WriteBytes(dsc, clean);
    pvtest::RunKilledAt(n, [&] {
      int16_t count = 0;
      CheckDFileAt(dsc.string(), err.string(), count, nullptr, CheckNow);
    });
    const std::string now = pvtest::ReadBytes(dsc);
    EXPECT_TRUE(now == clean || now == stamped) << "killed at call " << n;
  }
  // The whole run: the listing on disk and the stamped D-file.
  pvtest::WriteBytes(dsc, clean);
  int16_t count = 0;
  const DFileCheckRun r = CheckDFileAt(dsc.string(), err.string(), count, nullptr, CheckNow);
  EXPECT_EQ(r.errorText, "");
  EXPECT_TRUE(r.stamped);
  EXPECT_EQ(pvtest::ReadBytes(dsc), stamped);
  EXPECT_NE(pvtest::ReadBytes(err).find("LOAD STATUS: READY\r\n"), std::string::npos);
  // A missing D-file is reported through errorText.
  EXPECT_EQ(CheckDFileAt((dir / "absent.dsc").string(), err.string(), count).errorText, "File not found");
}

}  // namespace checktest
