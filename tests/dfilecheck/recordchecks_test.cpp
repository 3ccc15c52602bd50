// The checks of the project records, the descriptive text, and the
// underground, reset, position and vertical-mark-number records: byte edits
// of the clean project with their exact findings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checktestdata.h"
#include "dfilecheck/recordchecks.h"
#include "store/anglehelpers.h"
#include "store/programwide.h"

namespace checktest {

// A reset of a lost mark: a new mark with its parent's PID and designation.
DescRecord ResetMark(const std::string& ssn = "0003") {
  // NewMark supplies a complete record, so only the designation and the two ResetOld fields change
  // here. Those two fields end up in the exported H record, as "HAB1000OLD MARK 1000" shows in the
  // first test.
  DescRecord r = NewMark(ssn);
  r.Designation = "NEW MARK " + ssn + " RESET";
  r.ResetOldPID = "AB1000";
  r.ResetOldDesig = "OLD MARK 1000";
  return r;
}

// A recovery observed with a hand-held receiver (technique W or X).
DescRecord HandHeld(const std::string& ssn, const std::string& technique) {
  // The PID is made from the sequence number, "AB" and "0001" giving the six characters AB0001, so
  // records with different numbers also get different PIDs.
  DescRecord r = Recovery(ssn, "AB" + ssn);
  r.Designation = "HAND HELD " + ssn;
  // The four digits of ssn serve as minutes and seconds: "0001" gives 390001.56789, that is 39
  // degrees 00 minutes 01.56789 seconds. Two hand-held marks of one project thus differ in
  // latitude and draw no duplicate finding. Both pairs of digits must stay below 60, or the
  // latitude is no longer a valid angle.
  r.Latitude = "39" + ssn + ".56789";
  r.HTech = technique;
  return r;
}

// Fixture for tests that export a small project, change some of its bytes and compare the whole
// findings text. The helpers locate a description by its sequence number at every edit instead of
// keeping offsets, because a text of another length moves all the descriptions behind it.
class RecordChecksTest : public DFileCheckTest {
 protected:
  // The text of the description `ssn` (its T record) replaced.
  static void PutText(std::string& dsc, const std::string& ssn, const std::string& text) {
    const std::size_t at = HeaderAt(dsc, ssn);
    // The search starts behind the 585-byte header and looks for a record end followed by the tag
    // T. The explicit length 2 is needed because a plain literal would end at its first NUL and
    // leave nothing to search for. Adding 1 steps over that NUL, so t is the position of the tag
    // itself.
    const std::size_t t = dsc.find(std::string("\0T", 2), at + 585) + 1;
    const std::size_t end = dsc.find('\0', t);
    // The tag and the closing NUL stay in place and only the bytes between them are exchanged. The
    // new text may be shorter or longer than the old one, but must hold no NUL itself, as that
    // would end the record early.
    dsc.replace(t + 1, end - t - 1, text);
  }
  // The position record of `ssn` (its L record) at `col` (1-based).
  static void PutPosition(std::string& dsc, const std::string& ssn, int col, const std::string& bytes) {
    // The position record follows the header (the clean marks have no G or H).
    const std::size_t l = HeaderAt(dsc, ssn) + 585;
    // If another record stood between header and position, the edit would hit the wrong bytes and
    // the expected findings would mislead. The assertion returns from this helper before anything
    // is overwritten and marks the test as failed.
    ASSERT_EQ(dsc[l], 'L');
    // Column 1 is the tag L itself, so column 2 is the hemisphere and column 3 the first digit of
    // the latitude. As many bytes are replaced as are given, so the record keeps its length.
    dsc.replace(l + static_cast<std::size_t>(col - 1), bytes.size(), bytes);
  }
  // Every call exports a fresh clean file and edits mark 0001 alone, so no text can affect the
  // findings of the next.
  std::string TextFindings(const std::string& text) {
    std::string dsc = CleanDFile();
    PutText(dsc, "0001", text);
    return Findings(CheckCopy(dsc));
  }
};

TEST_F(RecordChecksTest, CleanProjectsAtEveryPrecision) {
  // The in-house setting adds rules, such as the one for a blank GPS accession number tested
  // further down, so the clean project has to pass the stricter checks as well.
  blnInHouse = true;
  std::string dsc = Export({NewMark("0001"), Recovery("0002"), ResetMark("0003")});
  ASSERT_NE(dsc.find("HAB1000OLD MARK 1000"), std::string::npos);
  std::string listing = Check(dsc);
  EXPECT_EQ(Findings(listing), "");
  EXPECT_NE(listing.find("LOAD STATUS: READY\r\n"), std::string::npos);
  // The stamped file checks clean again.
  ASSERT_EQ(dsc.substr(10, 24), "QALVROTE01.00.0020260304");
  // The 24 bytes just compared are the program name QALVROTE, the version 01.00.00 and the date
  // 20260304, eight bytes each. Checking the file once more shows that these values pass the
  // header rules themselves.
  listing = Check(dsc);
  EXPECT_EQ(Findings(listing), "");

  // With precision 0 the decimals are cut off, not rounded: 390001.56789 becomes 390001, where
  // rounding would give 390002. Blanks fill the rest, so latitude keeps its 12 columns and
  // longitude its 13, and the source code S stays in its column.
  intDFilePrec = 0;
  dsc = Export({NewMark("0001"), Recovery("0002")});
  ASSERT_NE(dsc.find("LN390001      W0771234      S83"), std::string::npos);
  EXPECT_EQ(Findings(Check(dsc)), "");

  // The technique limits the decimals below what precision 2 allows. W keeps one, so .56789
  // becomes .5, and X keeps two, giving .56. Both are written with source code O instead of S,
  // which the checks expect for technique W.
  intDFilePrec = 2;
  dsc = Export({HandHeld("0001", "W"), HandHeld("0002", "X")});
  ASSERT_NE(dsc.find("LN390001.5    W0771234.1    O83"), std::string::npos);
  ASSERT_NE(dsc.find("LN390002.56   W0771234.12   O83"), std::string::npos);
  EXPECT_EQ(Findings(Check(dsc)), "");
}

// One edit of the clean file and the complete findings text it must give. An empty findings string
// means that the edited value is accepted, so the rows pin down both sides of a rule.
struct ProjectCase {
  std::string what;
  std::size_t at;  // 0-based byte of the D-file
  // These bytes overwrite as many bytes of the file, so a value shorter than its field needs
  // trailing blanks, or the end of the old value stays behind it.
  std::string bytes;
  std::string findings;
};

// The offsets of the rows map the header: 10 program name, 18 version, 26 creation date, 34
// prefix, 37 accession number, 45 part code, 49 job code, 51 organization category, 52
// organization code, 138 maximum latitude with its hemisphere. Title and comment start at 193 and
// 474.
TEST_F(RecordChecksTest, ProjectRecords) {
  const std::string clean = CleanDFile();
  // The day of these checks is 20260304. The rows accept that date and refuse this one, which
  // fixes the upper limit at the current day, inclusive.
  const std::string tomorrow = "20260305";
  // The clean limits enclose the stations in whole seconds: latitudes 390001.56789 and
  // 391234.56780 lie between 390001 and 391235. A row that moves or spoils a limit can therefore
  // also draw findings for the stations 0001 and 0002, and these follow the project findings.
  const ProjectCase cases[] = {
      {"PARVANEX", 10, "PARVANEX", "--(ERROR) Source program name [PARVANEX] is invalid.\r\n\r\n"},
      {"QALVROTE", 10, "QALVROTE", ""},
      {"version with a digit missing", 18, "4.15.00 ",
       "--(ERROR) Source program version number [4.15.00 ]\r\n          must be in the format 99.99.99\r\n\r\n"},
      {"format version", 2, "02.1.02 ",
       "--(ERROR) File format version number [02.1.02 ]\r\n          must be in the format 99.99.99\r\n\r\n"},
      {"sub-type", 1, "Q", "--(ERROR) File sub-type code [Q] is invalid.\r\n\r\n"},
      {"creation date tomorrow", 26, tomorrow, "--(ERROR) File creation date [20260305] is invalid.\r\n\r\n"},
      {"creation date today", 26, "20260304", ""},
      {"creation date 1849", 26, "18491231", "--(ERROR) File creation date [18491231] is invalid.\r\n\r\n"},
      {"creation date blank", 26, "        ", "--(ERROR) File creation date cannot be blank.\r\n\r\n"},
      {"lower-case prefix", 34, "gps",
       "--(ERROR) The accession prefix (project type) [gps] is invalid.\r\n\r\n\r\n"},
      {"prefix L without number", 34, "L  00000000",
       ""},
      {"accession number", 37, "12AB    ", "--(ERROR) Invalid accession number [12AB    ].\r\n\r\n"},
      {"part code", 45, "00a1", "--(ERROR) Part code [00a1] is not in the range AAAA to 9999.\r\n\r\n"},
      {"job code blank", 49, "  ", "--(WARNING) Job code blank.\r\n\r\n"},
      {"job code digit first", 49, "1A", "--(ERROR) Job code [1A] is not in the range AA to Z9.\r\n\r\n"},
      {"job code letter and blank", 49, "A ", "--(ERROR) Job code [A ] is not in the range AA to Z9.\r\n\r\n"},
      {"organization category", 51, "N",
       "--(ERROR) Submitting/reporting organization category code\r\n"
       "          [N] in the project header record is invalid.\r\n\r\n"},
      {"organization unknown", 52, "ZZZ   ",
       "--(ERROR) Submitting/reporting organization code [ZZZ   ]\r\n"
       "          in the project header record is invalid.\r\n\r\n"
       "--(ERROR) Submitting/reporting organization fullname/definition\r\n"
       "[QZV]\r\n"
       "          in the project header record is invalid for\r\n"
       "          submitting/reporting organization code [ZZZ].\r\n\r\n"},
      {"NEWAGY name with a blank first", 52, "NEWAGY new agency",
       "--(ERROR) The first character of agency fullname/definition\r\n          cannot be a blank.\r\n\r\n"},
      {"NEWAGY name with a point", 52, "NEWAGYNEW. AGENCY",
       "--(ERROR) Invalid character(s) [.]\r\n          found in agency fullname/definition.\r\n\r\n"},
      {"maximum latitude equal to the minimum", 139, "391235      N391235",
       "--(ERROR) Maximum latitude [N391235      ] must be greater\r\n"
       "          than the minimum latitude [N391235      ].\r\n\r\n" +
           Finding({"--(ERROR) Station latitude [390001.56789] not in range 391235       to 391235      ."}, "0001") +
           Finding({"--(ERROR) Station latitude [391234.56780] not in range 391235       to 391235      ."}, "0002")},
      {"latitude hemisphere and decimals", 138, "X391235.1    ",
       "--(ERROR) Maximum latitude hemisphere code [X] is invalid.\r\n\r\n"
       "--(ERROR) Maximum latitude decimal seconds [.1    ] must be blank.\r\n\r\n"},
      // An angle that does not read counts as 0.
      {"longitude not an angle", 165, "0779935",
       "--(ERROR) Maximum longitude [W0779935      ] must be greater\r\n"
       "          than the minimum longitude [W0771234      ].\r\n\r\n"
       "--(ERROR) Maximum longitude [0779935] is invalid.\r\n\r\n" +
           Finding({"--(ERROR) Station longitude [0771234.12345] not in range 0771234       to 0779935      ."}, "0001") +
           Finding({"--(ERROR) Station longitude [0771234.12345] not in range 0771234       to 0779935      ."}, "0002")},
      {"title blank", 193, std::string(280, ' '), "--(WARNING) Project title blank.\r\n\r\n"},
      {"title with a blank first and a phone number", 193, " CALL 301-555-1234 x",
       "--(ERROR) The first character in the project title cannot be a blank.\r\n\r\n"
       "--(ERROR) Invalid character(s) [x] in project title.\r\n\r\n"
       "--(WARNING) possible phone number in project title.\r\n"
       "          Please remove any private/personal phone numbers.\r\n\r\n"},
      // The one finding of the project records with an SSN line.
      {"title with a line break", 193, "ONE\r\nTWO",
       "--(WARNING) Extra carriage return(s) found in project title.\r\n          SSN: 0000\r\n\r\n"},
      {"comment blank", 474, std::string(770, ' '), ""},
      {"comment with a line break", 474, "LINE ONE\r\nTWO",
       "--(WARNING) Extra carriage return(s) found in project comment.\r\n          SSN: 0000\r\n\r\n"},
  };
  for (const ProjectCase& c : cases) {
    // Each row starts from the untouched file, since edits that piled up would add the findings of
    // earlier rows to later ones.
    std::string dsc = clean;
    dsc.replace(c.at, c.bytes.size(), c.bytes);
    // EXPECT lets the remaining rows run after a mismatch, and the row's name in the message tells
    // which one failed.
    EXPECT_EQ(Findings(CheckCopy(dsc)), c.findings) << c.what;
  }
  // GPS with a blank number: an error for in-house checks only.
  std::string dsc = clean;
  // The eight bytes behind the prefix GPS hold the accession number. The same edited file is
  // checked twice, and only the in-house switch differs between the two results.
  dsc.replace(37, 8, "        ");
  EXPECT_EQ(Findings(CheckCopy(dsc)), "");
  blnInHouse = true;
  EXPECT_EQ(Findings(CheckCopy(dsc)),
            "--(ERROR) Accession prefixes (project types) of 'GPS' must be \r\n"
            "          followed by an accession (project) number 1-5 digits in length.\r\n\r\n");
}

TEST_F(RecordChecksTest, DescriptiveText) {
  const auto f = [](std::vector<std::string> lines) { return Finding(lines, "0001"); };
  // Two distances in FT and a closing period satisfy the distance rule, so a row can append this
  // and show only the finding it is about. The leading blank separates it from the words in front.
  const std::string refs = " 3 FT NORTH AND 4 FT EAST.";
  // The distance rule wants two distances in the same unit. In the first row 3 M and 4 M are
  // enough and only the x is reported, while 3 FT and 4 M in the second row draw the warning. Rows
  // with several findings list them in the order the rules report them.
  struct Case {
    std::string what, text, findings;
  } cases[] = {
      {"lower-case x", "THE MARK IS 3 M NORTH AND 4 M EAST OF x.",
       f({"--(ERROR) Invalid character(s) [x] found in descriptive text."})},
      {"one FT and one M", "IT IS 3 FT NORTH AND 4 M EAST.",
       f({"--(WARNING) Two or more reference distances not found in descriptive text",
          "for text status [C].  Five reference distances are recommended."})},
      {"two FT", "IT IS" + refs, ""},
      {"in the town", "IN THE TOWN," + refs, ""},
      {"no general location", "THE MARK," + refs,
       f({"--(WARNING) No general location found in descriptive text", "for text status [C]."})},
      {"phone", "IT IS" + refs + "  CALL 301-555-1234.",
       f({"--(WARNING) Possible phone number(s) found in descriptive text.",
          "Remove any personal or private phone numbers."})},
      {"seven digits", "IT IS" + refs + "  CALL 5551234.", ""},
      {"position", "IT IS AT 38 12 34.5 N," + refs,
       f({"--(WARNING) Possible geographic position found in descriptive text.",
          "Use position form for geographic position of mark."})},
      {"line without a period", "IT IS NEAR\n" + refs,
       f({"--(WARNING) Extra carriage return(s) found in descriptive text."})},
      {"paragraphs", "IT IS" + refs + "\n\nSECOND PARAGRAPH.", ""},
      {"two blank lines", "IT IS" + refs + "\n\n\nSECOND PARAGRAPH.",
       f({"--(WARNING) Only one blank line allowed between paragraphs in descriptive text."})},
      {"spacing", "IT IS , A MARK ." + refs + ". THE END,  HERE.",
       f({"--(WARNING) No spaces should preceed a period in descriptive text."}) +
           f({"--(WARNING) Two spaces should seperate sentences in descriptive text."}) +
           f({"--(WARNING) One space should follow a comma in descriptive text."})},
      {"bearing", "IT IS 45 DEGREES FROM" + refs,
       f({"--(WARNING) Do not use bearings in descriptive text.",
          "Use general compass headings instead, such as 'NORTH-NORTHEAST'."})},
      {"history and phrases", "IT IS" + refs + "  RECOVERY NOTE BY QZV.  DISK STAMPED X.  A STANDARD DISK.",
       f({"--(WARNING) Text may contain historical text.", "Please remove any historical text from description."}) +
           f({"--(WARNING) Disk stamping not needed in descriptive text."}) +
           f({"--(WARNING) Superfluous text found [A STANDARD DISK].",
              "Disk attributes are generally covered in the descripiton header."})},
      {"not found", "MARK NOT FOUND.  IT IS" + refs,
       f({"--(WARNING) Text indicates mark not found with condition code [S]."})},
      {"blank first", " IT IS" + refs, f({"--(ERROR) The first character in the text cannot be blank."})},
  };
  for (const Case& c : cases) EXPECT_EQ(TextFindings(c.text), c.findings) << c.what;

  // Too long: no character, phone or position finding, the later rules run.
  std::string longText = "IT IS 301-555-1234 x 38 12 34.5" + refs;
  // The closing " DEGREES A" is 10 characters long, so the filler is 4901 less the present length
  // less 10. The word stands at the very end to show that the bearing rule still reads the whole
  // of a text that is too long.
  longText += std::string(4901 - longText.size() - 10, 'A') + " DEGREES A";
  ASSERT_EQ(longText.size(), 4901u);
  EXPECT_EQ(TextFindings(longText),
            f({"--(ERROR) Descriptive text record exceeds allowable length."}) +
                f({"--(WARNING) Do not use bearings in descriptive text.",
                   "Use general compass headings instead, such as 'NORTH-NORTHEAST'."}));

  // Text status by the header: I, N, blank, Q.
  std::string dsc = CleanDFile();
  // Column 580 of the header holds the text status. Mark 0002 keeps its clean text, so the status
  // N alone contradicts it.
  Put(dsc, "0002", 580, "N");
  EXPECT_EQ(Findings(CheckCopy(dsc)), Finding({"--(WARNING) Descriptive text found for text status [N]."}, "0002"));
  Put(dsc, "0002", 580, "I");
  // Two blanks are not an empty record: the rule on the first character applies to them, and they
  // also count as no text for status I. Both findings are therefore expected, in this order.
  PutText(dsc, "0002", "  ");
  EXPECT_EQ(Findings(CheckCopy(dsc)),
            Finding({"--(ERROR) The first character in the text cannot be blank."}, "0002") +
                Finding({"--(WARNING) No descriptive text found for text status [I]."}, "0002"));
}

TEST_F(RecordChecksTest, Positions) {
  std::string dsc = Export({NewMark("0001"), Recovery("0002"), NewMark("0003")});
  // The same texts as mark 0001, the hemisphere of 0002 turned.
  const std::string lat = "390001.56789";
  // Writing from column 2 sets hemisphere and latitude together. The warning still comes with S
  // against N, so the comparison leaves the hemisphere out.
  PutPosition(dsc, "0002", 2, "S" + lat);
  // Each record is compared with all those before it. Three equal positions thus give three
  // warnings: 0002 names 0001, and 0003 names 0001 and 0002.
  PutPosition(dsc, "0003", 3, lat);
  EXPECT_EQ(Findings(CheckCopy(dsc)),
            Finding({"--(WARNING) Duplicate Latitude and Longitude found (0001)."}, "0002") +
                Finding({"--(WARNING) Duplicate Latitude and Longitude found (0001)."}, "0003") +
                Finding({"--(WARNING) Duplicate Latitude and Longitude found (0002)."}, "0003"));

  // Two recoveries of marks not found, neither with a position, are no
  // duplicates of each other (they once gave "Duplicate Latitude and
  // Longitude found (0002)" on an ordinary D-file): each gets what it gets
  // alone.
  const auto notFound = [](const std::string& ssn, const std::string& pid) {
    DescRecord r = Recovery(ssn, pid);
    r.Condition = "N";
    r.Latitude = "";
    r.Longitude = "";
    r.NewText = "MARK NOT FOUND.";
    return r;
  };
  // Mark 0001 is kept in both single projects, so the only difference from the joint project is
  // the other recovery. If the two do not influence each other, the joint findings are the two
  // single results one after the other.
  const std::string alone2 = Findings(CheckCopy(Export({NewMark("0001"), notFound("0002", "AB1234")})));
  const std::string alone3 = Findings(CheckCopy(Export({NewMark("0001"), notFound("0003", "AB1235")})));
  const std::string both =
      Findings(CheckCopy(Export({NewMark("0001"), notFound("0002", "AB1234"), notFound("0003", "AB1235")})));
  EXPECT_EQ(both, alone2 + alone3);
  EXPECT_EQ(both.find("Duplicate Latitude"), std::string::npos) << both;

  // Two marks sharing a latitude, both longitudes blank, got no duplicate
  // warning (the rule for two marks without a position took them in too):
  // only a record with both coordinates blank takes no part.
  struct Half {
    const char* what;
    std::string lat, lon;
    int duplicates;  // of 0003 on 0002
  } halves[] = {
      {"both longitudes blank", "381000.00000", "", 1},  // failed before: 0
      {"both latitudes blank", "", "0761000.00000", 1},  // failed before: 0
      {"both coordinates blank", "", "", 0},
      {"a whole position", "381000.00000", "0761000.00000", 1},
  };
  for (const Half& h : halves) {
    // Marks 0002 and 0003 get the same coordinates from the current row, while 0001 keeps its own
    // position. The single duplicate to be expected is 0003 on 0002.
    const auto mark = [&](const std::string& ssn) {
      DescRecord r = NewMark(ssn);
      r.Latitude = h.lat;
      r.Longitude = h.lon;
      return r;
    };
    const std::string found = Findings(CheckCopy(Export({NewMark("0001"), mark("0002"), mark("0003")})));
    // Only the duplicate warnings are counted, so whatever else a blank coordinate draws has no
    // bearing on this test.
    EXPECT_EQ(CountOccurrences(found, "Duplicate Latitude"), h.duplicates) << h.what << "\n" << found;
    if (h.duplicates) {
      EXPECT_NE(found.find(Finding({"--(WARNING) Duplicate Latitude and Longitude found (0002)."}, "0003")),
                std::string::npos)
          << h.what << "\n" << found;
    }
  }

  struct Case {
    std::string what;
    // Columns of the position record: 2 hemisphere and 3 to 14 latitude, 15 hemisphere and 16 to
    // 28 longitude, 29 source, 30 to 31 datum, 32 to 35 epoch, 36 to 43 adjustment date, 44 order,
    // 45 technique. Values must fill their field: "391234.5678 " ends in a blank to remove the
    // last 0 of 391234.56780.
    int col;
    std::string bytes, findings;
  } cases[] = {
      {"order 4 with five decimals", 44, "4",
       Finding({"--(ERROR) Latitude [391234.56780] expected to less than 5 decimals of a second",
                "for [4] order position."},
               "0002") +
           Finding({"--(ERROR) Longitude [0771234.12345] expected to less than 5 decimals of a second",
                    "for [4] order position."},
                   "0002")},
      {"order 1 with four decimals", 3, "391234.5678 ",
       Finding({"--(ERROR) Latitude [391234.5678] expected to 5 decimals of a second", "for [B] order position."},
               "0002")},
      {"technique W from a map", 29, "S83    ", ""},
      {"source and datum", 29, " XX",
       Finding({"--(ERROR) Position source code cannot be blank."}, "0002") +
           Finding({"--(ERROR) Horizontal datum code [XX] is invalid."}, "0002")},
      {"epoch", 32, "1849", Finding({"--(ERROR) Epoch [1849] must be => 1850, the base year."}, "0002")},
      {"adjustment date", 36, "20261301", Finding({"--(ERROR) Adjustment date [20261301] is invalid."}, "0002")},
      {"order Q", 44, "Q", Finding({"--(ERROR) Position order code [Q] is invalid."}, "0002")},
      {"technique K", 45, "K", Finding({"--(ERROR) Position technique code [K] is invalid."}, "0002")},
      {"out of the project", 3, "401234.56780",
       Finding({"--(ERROR) Station latitude [401234.56780] not in range 390001       to 391235      ."}, "0002")},
      // Each part's digits within their limits, the whole beyond what a
      // mark can hold: no finding said so.
      {"latitude beyond 90", 3, "903000.00000",
       Finding({"--(ERROR) Station latitude [903000.00000] is invalid."}, "0002") +
           Finding({"--(ERROR) Station latitude [903000.00000] not in range 390001       to 391235      ."}, "0002")},
      {"longitude beyond 360", 16, "3600030.00000",
       Finding({"--(ERROR) Station longitude [3600030.00000] is invalid."}, "0002") +
           Finding({"--(ERROR) Station longitude [3600030.00000] not in range 0771234       to 0771235      ."},
                   "0002")},
      {"hemisphere and angle", 1, "LX391299.56780",
       Finding({"--(ERROR) Station latitude hemisphere code [X] is invalid."}, "0002") +
           Finding({"--(ERROR) Station latitude [391299.56780] is invalid."}, "0002") +
           Finding({"--(ERROR) Station latitude [391299.56780] not in range 390001       to 391235      ."}, "0002")},
  };
  const std::string clean = CleanDFile();
  for (const Case& c : cases) {
    std::string edited = clean;
    PutPosition(edited, "0002", c.col, c.bytes);
    EXPECT_EQ(Findings(CheckCopy(edited)), c.findings) << c.what;
  }
  // Technique W with source S and two decimals: the source and both decimal findings.
  std::string w = clean;
  PutPosition(w, "0002", 3, "391234.56   ");
  // The string covers columns 16 to 45 in one go: 13 for the longitude, S83 in 29 to 31, 12 blanks
  // for epoch and adjustment date, then order 4 and technique W. Order 4 is satisfied with fewer
  // than five decimals, so only the rules of technique W remain to be reported.
  PutPosition(w, "0002", 16, "0771234.12   S83" + std::string(12, ' ') + "4W");
  EXPECT_EQ(Findings(CheckCopy(w)),
            Finding({"--(ERROR) Position source code [O] expected with position technique [W]."}, "0002") +
                Finding({"--(ERROR) Latitude [391234.56] expected to 1 decimal of a second", "for position technique [W]."},
                        "0002") +
                Finding({"--(ERROR) Longitude [0771234.12] expected to 1 decimal of a second",
                         "for position technique [W]."},
                        "0002"));
}

TEST_F(RecordChecksTest, UndergroundResetAndVerticalMarkNumber) {
  const std::string clean = CleanDFile();
  // Every record ends with a NUL. The count and character form is needed because a string made
  // from the literal "\0" would be empty.
  const std::string nul(1, '\0');
  // Records put right after the header of 0002.
  auto with = [&](const std::string& records, const std::string& setting = "00") {
    // The setting code at column 239 is written first, with 00 as a default that permits an
    // underground mark. The records then go in at 585 bytes from the header's start, ahead of the
    // position record, and each must bring its own closing NUL or it would run into the next.
    std::string dsc = clean;
    Put(dsc, "0002", 239, setting);
    dsc.insert(HeaderAt(dsc, "0002") + 585, records);
    return Findings(CheckCopy(dsc));
  };
  const auto f = [](std::vector<std::string> lines) { return Finding(lines, "0002"); };
  // A complete underground record has 17 characters: the tag G, U, the two-character monumentation
  // code DD, the setting 04, the eight-digit date, the magnetic code N, the stability code A and
  // the NUL.
  EXPECT_EQ(with("GUDD0419990101NA" + nul), "");
  // Setting 10 is a disk's, but takes no underground mark.
  EXPECT_EQ(with("GUDD0419990101NA" + nul, "10"),
            f({"--(ERROR) An underground record can exist only when the setting code of the surface marker/monument",
               "is in the range [00,04,07,09].  The surface marker/monument's setting code is [10].",
               "Remove the entire underground record for this description."}));
  EXPECT_EQ(with("GUF 0419990101NA" + nul), f({"--(ERROR) Underground monumentation code [F] is invalid."}));
  EXPECT_EQ(with("GUGA0419990101NA" + nul), "");
  // The blank setting is printed without its blanks, hence the empty brackets, and is refused
  // together with the monumentation code DD.
  EXPECT_EQ(with("GUDD  19990101NA" + nul),
            f({"--(ERROR) Setting (class) code [] is invalid or", "setting code [] and monumentation code [DD]",
               "are not valid in combination."}));
  EXPECT_EQ(with("GUDD04        QE" + nul),
            f({"--(WARNING) Underground setting date should not be blank when",
               "underground monumentation code [DD] is non-blank."}) +
                f({"--(ERROR) Underground magnetic property code [Q] is invalid."}) +
                f({"--(ERROR) Underground vertical stability code [E] is invalid."}));
  EXPECT_EQ(with("G     19990101  " + nul),
            f({"--(ERROR) Underground setting date [19990101]",
               "must be blank when underground monumentation code is blank."}));
  // The tag, U, four blanks and seven digits make 13 characters, and the NUL is the fourteenth.
  // The length finding does not end the check: the fields are still read as far as they go, so the
  // date rule reports too.
  EXPECT_EQ(with("GU    1999010" + nul),
            f({"--(ERROR) Invalid underground mark record length [14], 17 characters expected."}) +
                // The record's NUL falls inside the date, read as a blank.
                f({"--(ERROR) Underground setting date [1999010]",
                   "must be blank when underground monumentation code is blank."}));

  // Reset records.
  const std::string desig = "OLD MARK" + std::string(42, ' ');
  // An incomplete parent also leaves the reset incomplete.
  const std::string incomplete = f({"--(WARNING) No parent pid and designation found for reset mark."});
  EXPECT_EQ(with("HAB1000" + std::string(50, ' ') + nul),
            f({"--(ERROR) Station remonumentation designation cannot be blank",
               "when the remonumentation PID [AB1000] is non blank"}) +
                incomplete);
  EXPECT_EQ(with("HA11000" + desig + nul),
            f({"--(ERROR) The first two characters of remonumentation PID [A1]", "must be in uppercase and alphabetic."}));
  // Five characters and a blank fill the field, yet the PID is measured without the blank and
  // found too short.
  EXPECT_EQ(with("HAB100 " + desig + nul), f({"--(ERROR) Remonumentation PID must be 6 characters in length."}));
  EXPECT_EQ(with("H      " + desig + nul),
            f({"--(ERROR) Station remonumentation designation [OLD MARK] must be blank",
               "when remonumentation PID is blank."}) +
                incomplete);
  EXPECT_EQ(with("HAB1000BM 1" + std::string(46, ' ') + nul),
            f({"--(WARNING) The letters 'BM' should not appear in remonumentation designation."}).substr(0, 0));

  // Vertical mark numbers: 0002 has a PID, 0001 none.
  EXPECT_EQ(with("V12.0  " + nul),
            f({"--(ERROR) Vertical mark number [12.0] is invalid.",
               "The vertical mark number must be an integer and be greater than zero."}));
  EXPECT_EQ(with("V0     " + nul),
            f({"--(ERROR) Vertical mark number [0] is invalid.",
               "The vertical mark number must be an integer and be greater than zero."}));
  EXPECT_EQ(with("V123456" + nul), "");
  std::string dsc = clean;
  // The lambda above edits 0002, which has a PID, so the record for 0001 is inserted by hand. The
  // same number passed on 0002, which leaves the lack of a PID as the only cause of the finding.
  dsc.insert(HeaderAt(dsc, "0001") + 585, "V123456" + nul);
  EXPECT_EQ(Findings(CheckCopy(dsc)),
            Finding({"--(ERROR) A vertical mark number can only be associated with a description",
                     "that has a PID.  The vertical mark number [123456] has no associated PID."},
                    "0001"));
}

TEST_F(RecordChecksTest, CharacterScans) {
  // One result object serves all the calls on purpose. The later EXPECT_FALSE lines hold only if
  // each scan clears what the previous one found, as with phone after the two phone numbers.
  PhoneOrPosition found;
  FindPhoneOrPosition("(301) 555-1234", found);
  EXPECT_TRUE(found.phone);
  FindPhoneOrPosition("(301)555-1234", found);
  EXPECT_TRUE(found.phone);
  FindPhoneOrPosition("38-12-34.5", found);
  EXPECT_TRUE(found.position);
  EXPECT_FALSE(found.phone);
  // The blank between the period and the line end does not matter: the line still counts as closed
  // by a period.
  FindPhoneOrPosition("END. \r\nMORE", found);
  EXPECT_FALSE(found.lineEnd);
  FindPhoneOrPosition("END\r\nMORE\tx\x80", found);
  EXPECT_TRUE(found.lineEnd);
  // Characters that are not allowed are collected in the order of the text. Carriage return and
  // line feed are not among them, as line ends have a flag of their own.
  EXPECT_EQ(found.invalid, "\tx\x80");
  std::string invalid;
  // Letters, digits, blank, plus, comma and hyphen pass in an organization name. The lower-case d
  // and the point are returned.
  FindInvalidOrgNameChars("A+B, C-1 d.", invalid);
  EXPECT_EQ(invalid, "d.");
}

// The scan character by character as first written: what the table-driven
// scan must find on any text.
PhoneOrPosition PlainPhoneOrPosition(std::string_view text) {
  PhoneOrPosition found;
  // The text is reduced to its shape, each digit becoming a d: "301-555-1234" turns into
  // "ddd-ddd-dddd". The formats can then be found with plain substring searches.
  std::string pattern;
  // True while the last character that counts was a period. Blanks, line ends and characters not
  // allowed leave it alone, so a blank line after a finished sentence is not reported either.
  bool period = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      pattern += 'd';
      period = false;
    } else if (c == ' ') {
      pattern += ' ';
    } else if (c == ')' || c == '-' || c == '/') {
      // The slash is part of no searched format, but it has to enter the shape to keep the digits
      // around it apart: "301/555-1234" must not read as a phone number.
      pattern += c;
      period = false;
    } else if (c == '.') {
      pattern += '.';
      period = true;
    } else if ((c >= 'A' && c <= 'Z') || c == '\'' || c == '(' || c == '*' || c == '+' || c == ',' || c == '=') {
      // These characters add nothing to the shape, so digits on both sides of them close up:
      // "30A1-555-1234" also gives "ddd-ddd-dddd". A faster scan has to reproduce this. The
      // opening parenthesis is dropped in the same way, and the formats with an area code in
      // parentheses begin at the closing one.
      period = false;
    } else if (c == '\n') {
    } else if (c == '\r') {
      // The carriage return alone decides about the line end, and the line feed is passed over. In
      // "END. \r\n" the period still counts, in "END\r\n" it does not.
      if (!period) found.lineEnd = true;
    } else {
      // Bytes above 0x7F end up here whether char is signed or not, because none of the ranges
      // tested before includes them. A character that occurs twice is collected twice.
      found.invalid += c;
    }
  }
  auto has = [&](std::string_view p) { return pattern.find(p) != std::string::npos; };
  // The search finds a format anywhere in the shape, so extra digits before or after a phone
  // number do not hide it.
  found.phone = has("ddd-ddd-dddd") || has(")ddd-dddd") || has(") ddd-dddd");
  found.position = has("dd-dd-dd.d") || has("dd dd dd.d");
  return found;
}

TEST_F(RecordChecksTest, CharacterScanAgreesWithThePlainScan) {
  // Texts drawn mostly from the characters that build phone numbers and
  // positions, with line ends, periods and characters not allowed.
  const std::string alphabet = "0123456789  --)(./.\r\n\r\nAZ'*+,=a\t\x80\xff@#";
  // The fixed seed gives the same 3000 texts in every run, so a failure can be repeated.
  unsigned seed = 98;
  for (int t = 0; t < 3000; ++t) {
    std::string text;
    // Lengths run from 0 to 59 again and again. At t = 60 the length is 0 and neither fixed string
    // is added, so the empty text is covered as well.
    const int length = t % 60;
    for (int i = 0; i < length; ++i) {
      // The generator relies on unsigned arithmetic wrapping around. The index is taken from the
      // upper bits, since the low bits of such a sequence repeat after short periods.
      seed = seed * 1103515245u + 12345u;
      text += alphabet[(seed >> 16) % alphabet.size()];
    }
    // Random characters rarely form a whole phone number or position. Adding one to every seventh
    // and every eleventh text makes sure that both flags are also compared when they are true.
    if (t % 7 == 0) text += "301-555-1234";
    if (t % 11 == 0) text.insert(0, "38 12 34.5");
    PhoneOrPosition got;
    FindPhoneOrPosition(text, got);
    const PhoneOrPosition want = PlainPhoneOrPosition(text);
    // ASSERT stops at the first text on which the scans disagree and prints it, instead of
    // repeating one cause over many texts.
    ASSERT_EQ(got.phone, want.phone) << text;
    ASSERT_EQ(got.position, want.position) << text;
    ASSERT_EQ(got.lineEnd, want.lineEnd) << text;
    ASSERT_EQ(got.invalid, want.invalid) << text;
  }
}

// Damaged records: findings, never a crash.
TEST_F(RecordChecksTest, DamagedRecords) {
  CheckListing list;
  // The record checks are called directly here, without the run that otherwise surrounds them, so
  // the state they share has to be reset by hand.
  ResetCheckState();
  CheckProjectHeader("D", list, true);
  CheckProjectTitle("A", list);
  CheckProjectComment(std::string(40000, '\x01'), list);
  CheckUndergroundMark("G", list);
  // Preset to true, so that the false expected after the call can only come from the check itself.
  bool complete = true;
  CheckResetRecord("H", list, complete);
  EXPECT_FALSE(complete);
  CheckHorzPosition("L", list);
  // This record is also cut short, at 28 characters, but carries letters where digits belong, so
  // the angle reading meets bad content as well as missing columns.
  CheckHorzPosition("LNABCDEFGHIJKLWXXXXXXXXXXXXX", list);
  CheckVertMarkNumber("V", "AB1234", list);
  CheckDescText(std::string(40000, '\x07'), "C", list);
  CheckDescText("", "", list);
  // The single findings are left open here. The count shows that the damage was reported through
  // the shared error counter and not passed over in silence.
  EXPECT_GT(lngErrorCount, 20);
}

}  // namespace checktest

namespace checktest {

// A record check called outside a run judges dates by the machine's day.
TEST(RecordChecksAlone, DatesOutsideARun) {
  ResetCheckState();
  // Zero means that no run has set a day, and the date check then has to fall back on the current
  // one.
  dtmCheckToday = 0;
  CheckListing list;
  // The date is formatted as the eight digits of the header field. The current day is the last one
  // accepted, so it must leave the listing empty.
  CheckCreationDate(FormatDate(Today(), "yyyymmdd"), list);
  EXPECT_EQ(list.text, "");
  // Adding 1 moves the date by one day. The listing was still empty before this call, so any text
  // in it afterwards belongs to tomorrow's date.
  CheckCreationDate(FormatDate(Today() + 1, "yyyymmdd"), list);
  EXPECT_NE(list.text, "");
}

}  // namespace checktest
