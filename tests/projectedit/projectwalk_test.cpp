// The whole-project walks and their rules: record in, record and count out,
// on real project files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "desctext/approxlocation.h"
#include "platform/filecalls.h"
#include "platform/oldtext.h"
#include "projectedit/projectwalk.h"
#include "store/markposition.h"
#include "projectedit/renumber.h"
#include "store/descrecord.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "support/faultwalk.h"
#include "support/statefixture.h"
#include "support/testenv.h"
#include "walkfixture.h"

namespace walktest {

using walkfixture::Mark;
using walkfixture::Project;
using walkfixture::RecordOf;

class ProjectWalkTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    dir = pvtest::MakeTempDir("walk");
    path = (dir / "job.des").string();
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    ProgramStateTest::TearDown();
  }
  void Write(const std::vector<DescRecord>& marks) { pvtest::WriteBytes(path, Project(marks)); }
  std::string Bytes() const { return pvtest::ReadBytes(path); }
  DescRecord At(long recNo) const { return RecordOf(Bytes(), recNo); }
  std::filesystem::path dir;
  std::string path;
};

TEST_F(ProjectWalkTest, HeaderOnlyAndDamagedProjects) {
  Write({});
  long visited = 0;
  WalkOutcome out = WalkMarkRecords(path, [&](DescRecord&) {
    ++visited;
    return RecordStep::Go;
  });
  EXPECT_TRUE(out.ok());
  EXPECT_EQ(visited, 0);
  EXPECT_EQ(out.changed, 0);

  // Not a whole number of records: refused, nothing written.
  const std::string damaged = Project({Mark("0001")}) + "xyz";
  pvtest::WriteBytes(path, damaged);
  out = WalkMarkRecords(path, [](DescRecord& r) {
    r.HOrder = "B";
    return RecordStep::Go;
  });
  EXPECT_EQ(out.failure, "The .des file appears corrupted.");
  EXPECT_EQ(Bytes(), damaged);

  // No project at all.
  out = WalkMarkRecords((dir / "none.des").string(), [](DescRecord&) { return RecordStep::Go; });
  EXPECT_EQ(out.failure, "File not found");
}

TEST_F(ProjectWalkTest, StopKeepsEarlierRecordsAndUnchangedRecordsAreNotWritten) {
  Write({Mark("0001"), Mark("0002"), Mark("0003")});
  const std::string before = Bytes();
  long n = 0;
  WalkOutcome out = WalkMarkRecords(path, [&](DescRecord& r) {
    if (++n == 2) {
      r.HOrder = "X";  // changed, then the walk stops: not written
      return RecordStep::Stop;
    }
    r.HOrder = "A";
    return RecordStep::Go;
  });
  EXPECT_TRUE(out.ok());
  EXPECT_TRUE(out.stopped);
  EXPECT_EQ(out.changed, 1);
  EXPECT_EQ(At(2).HOrder, "A");
  EXPECT_EQ(At(3).HOrder, " ");
  EXPECT_EQ(At(4).HOrder, " ");
  EXPECT_EQ(Bytes().substr(kDescRecordLength * 2), before.substr(kDescRecordLength * 2));
  EXPECT_FALSE(std::filesystem::exists(desio::UndoFilePath(path)));

  // A project marked read-only is left alone.
  ::chmod(path.c_str(), 0444);
  const std::string kept = Bytes();
  out = WalkMarkRecords(path, [](DescRecord& r) {
    r.HOrder = "B";
    return RecordStep::Go;
  });
  EXPECT_EQ(out.failure, path + "\r\nPermission denied");  // the file named, then why
  EXPECT_EQ(Bytes(), kept);
  ::chmod(path.c_str(), 0644);
}

// A failed file call at any step leaves the old project; success only with
// every changed record.
TEST_F(ProjectWalkTest, FailuresLeaveTheProjectWhole) {
  const std::vector<DescRecord> marks = {Mark("0001"), Mark("0002"), Mark("0003")};
  const std::string old = Project(marks);
  std::string changedBytes;
  auto rule = [](DescRecord& r) {
    r.HistText = "OLD TEXT";
    return RecordStep::Go;
  };
  pvtest::WriteBytes(path, old);
  ASSERT_TRUE(WalkMarkRecords(path, rule).ok());
  changedBytes = Bytes();
  const long walked = pvtest::WalkFileFaults([&] { pvtest::WriteBytes(path, old); },
                                             [&] { return WalkMarkRecords(path, rule).ok(); },
                                             [&](const pvtest::FaultStep& step) {
                                               const std::string now = Bytes();
                                               if (step.succeeded) EXPECT_EQ(now, changedBytes) << step.where();
                                               else EXPECT_EQ(now, old) << step.where();
                                             });
  EXPECT_GT(walked, 0);
}

TEST_F(ProjectWalkTest, LoadFlags) {
  DescRecord a = Mark("0001"), b = Mark("0002"), c = Mark("0003");
  b.LoadFlag = "N";
  c.LoadFlag = "Y";
  Write({a, b, c});
  SsnFlags flags{};
  ASSERT_EQ(ReadLoadFlags(path, flags), "");
  // Blank counts as to be loaded.
  EXPECT_TRUE(flags[1]);
  EXPECT_FALSE(flags[2]);
  EXPECT_TRUE(flags[3]);
  long loaded = -1;
  ASSERT_TRUE(WriteLoadFlags(path, flags, loaded).ok());
  EXPECT_EQ(loaded, 2);
  EXPECT_EQ(At(2).LoadFlag, "Y");
  EXPECT_EQ(At(3).LoadFlag, "N");
  EXPECT_EQ(At(4).LoadFlag, "Y");
  SsnFlags none{};
  ASSERT_TRUE(WriteLoadFlags(path, none, loaded).ok());
  EXPECT_EQ(loaded, 0);
  for (long r : {2, 3, 4}) EXPECT_EQ(At(r).LoadFlag, "N");
}

TEST_F(ProjectWalkTest, FormatRuleByKindOfDescription) {
  DescRecord d = Mark("0001", "D", "T");
  d.PID = "AB1234";
  d.Condition = "G";
  d.RecAgency = "QZV";
  d.RecCOP = "ABC";
  d.DateRecovered = "20040101";
  d.AppCodes = "PFTNV";
  d.NewText = "  mark is  a disk.";
  std::string error;
  ASSERT_EQ(FormatDescriptionRecord(d, error), FormatStep::Formatted) << error;
  EXPECT_EQ(d.Condition, "S");
  EXPECT_TRUE(d.PID.isBlank());
  EXPECT_TRUE(d.RecAgency.isBlank());
  EXPECT_TRUE(d.RecCOP.isBlank());
  EXPECT_TRUE(d.DateRecovered.isBlank());
  EXPECT_EQ(d.RecCode, " ");
  EXPECT_EQ(d.AppCodes, " FT V");
  EXPECT_EQ(d.NewText.trimmed(), "MARK IS A DISK.");

  struct Case {
    const char* recCode;
    const char* pid;
    const char* setAgency;
    const char* surfCat;
    const char* logo;
  } cases[] = {
      {"F", "      ", "QZV   ", "D", "QZV   "},
      {"M", "AB1234", "      ", "D", "QZV   "},
      {"T", "AB1234", "QZV   ", "D", "QZV   "},
      {" ", "AB1234", "QZV   ", " ", "      "},
      {"N", "AB1234", "QZV   ", " ", "      "},
      {"X", "AB1234", "QZV   ", " ", "QZV   "},
  };
  for (const Case& c : cases) {
    DescRecord r = Mark("0002", "R", c.recCode);
    r.PID = "AB1234";
    r.SetAgency = "QZV";
    r.SurfCat = "D";
    r.LogoAgency = "QZV";
    ASSERT_EQ(FormatDescriptionRecord(r, error), FormatStep::Formatted);
    EXPECT_EQ(r.PID, c.pid) << c.recCode;
    EXPECT_EQ(r.SetAgency, c.setAgency) << c.recCode;
    EXPECT_EQ(r.SurfCat, c.surfCat) << c.recCode;
    EXPECT_EQ(r.LogoAgency, c.logo) << c.recCode;
  }
}

TEST_F(ProjectWalkTest, ApproxLocationsOnlyOnceAndNotOnResetsOrNewTextsWithASentence) {
  auto withPosition = [](DescRecord r) {
    r.Latitude = "381234.5";
    r.Longitude = "0771234.5";
    return r;
  };
  DescRecord located = withPosition(Mark("0004", "R", "T"));
  located.NewText = "THE STATION IS LOCATED NEAR HERE.";
  Write({withPosition(Mark("0001", "D", " ")), withPosition(Mark("0002", "R", "M")),
         withPosition(Mark("0003", "R", "N")), located, Mark("0005", "R", "F")});
  const LocationPhrase phrase = [](const DescRecord& r) {
    return "THE MARK IS LOCATED ABOUT 1 KM NORTH OF TOWN " + r.SSN.str() + ".";
  };
  long count = 0;
  auto run = [&] {
    count = 0;
    return WalkMarkRecords(path, [&](DescRecord& r) {
      if (InsertApproxLocation(r, phrase) == InsertStep::Inserted) ++count;
      return RecordStep::Go;
    });
  };
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(count, 1);
  EXPECT_EQ(At(2).NewText.trimmed(),
            "THE MARK IS LOCATED ABOUT 1 KM NORTH OF TOWN 0001.\r\n\r\nRECOVERED AS DESCRIBED.");
  for (long r : {3, 4, 6}) EXPECT_EQ(At(r).NewText.trimmed(), "RECOVERED AS DESCRIBED.");
  EXPECT_EQ(At(5).NewText.trimmed(), "THE STATION IS LOCATED NEAR HERE.");
  const std::string once = Bytes();
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Bytes(), once);
}

// A coordinate holding only NULs (an old record never filled) is no
// position: no sentence goes in, as for a blank one. A control beside it:
// the same mark with both coordinates gets its sentence.
TEST_F(ProjectWalkTest, ApproxLocationTakesACoordinateOfNulsAsNoPosition) {
  const LocationPhrase phrase = [](const DescRecord&) {
    return std::string("THE MARK IS LOCATED ABOUT 1 KM NORTH OF TOWN.");
  };
  DescRecord nuls = Mark("0001", "D", " ");
  nuls.Latitude.fillNuls();
  nuls.Longitude = "0771234.5";
  EXPECT_EQ(InsertApproxLocation(nuls, phrase), InsertStep::Unchanged);
  EXPECT_EQ(nuls.NewText.trimmed(), "RECOVERED AS DESCRIBED.");
  DescRecord both = nuls;
  both.Latitude = "381234.5";
  EXPECT_EQ(InsertApproxLocation(both, phrase), InsertStep::Inserted);
}

// A stored latitude "." (or "-") holds no angle: no position, not one at
// 0 degrees (the sentence and two line breaks went in before the text).
// The mark is left as it was and said to be NoAngle, for the command to
// name; a blank position is passed over as before.
TEST_F(ProjectWalkTest, ApproxLocationNamesAPositionHoldingNoAngle) {
  const LocationPhrase phrase = [](const DescRecord&) {
    return std::string("THE MARK IS LOCATED ABOUT 1 KM NORTH OF TOWN.");
  };
  for (const char* lat : {".", "-", "  .  "}) {
    DescRecord m = Mark("0001", "D", " ");
    m.Latitude = lat;
    m.Longitude = "0771234.5";
    EXPECT_EQ(InsertApproxLocation(m, phrase), InsertStep::NoAngle) << lat;
    EXPECT_EQ(m.NewText.trimmed(), "RECOVERED AS DESCRIBED.");
    EXPECT_FALSE(HasPosition(m)) << lat;
  }
  DescRecord blank = Mark("0001", "D", " ");
  EXPECT_EQ(InsertApproxLocation(blank, phrase), InsertStep::Unchanged);
  DescRecord both = Mark("0001", "D", " ");
  both.Latitude = "381234.5";
  both.Longitude = "0771234.5";
  EXPECT_TRUE(HasPosition(both));
  EXPECT_EQ(InsertApproxLocation(both, phrase), InsertStep::Inserted);
}

// A mark the sentence leaves out keeps its text and is not counted; the
// closing message names the marks left out, the first 20 of them.
TEST_F(ProjectWalkTest, ApproxLocationsLeftOutMarkByMark) {
  DescRecord a = Mark("0001", "D", " "), b = Mark("0002", "R", "F");
  for (DescRecord* r : {&a, &b}) {
    r->Latitude = "381234.5";
    r->Longitude = "0771234.5";
  }
  const LocationPhrase phrase = [](const DescRecord& r) -> std::optional<std::string> {
    if (r.SSN == "0002") return std::nullopt;
    return std::string("THE MARK IS LOCATED ABOUT 1 KM NORTH OF TOWN.");
  };
  EXPECT_EQ(InsertApproxLocation(a, phrase), InsertStep::Inserted);
  EXPECT_EQ(InsertApproxLocation(b, phrase), InsertStep::Unchanged);
  EXPECT_EQ(b.NewText.trimmed(), "RECOVERED AS DESCRIBED.");

  EXPECT_EQ(ApproxLocationsMessage(3, {}), "3 Descriptions updated!");
  std::vector<std::string> many;
  for (int i = 1; i <= 22; ++i) many.push_back(FormatNumber(i, "0000") + " MARK");
  const std::string told = ApproxLocationsMessage(0, many);
  const std::string head = std::string("0 Descriptions updated!\r\n\r\n") + kMsgNoPlaceForMarks + "\r\n0001 MARK\r\n";
  EXPECT_EQ(told.substr(0, head.size()), head);
  EXPECT_NE(told.find("\r\n0020 MARK\r\n... and 2 more."), std::string::npos) << told;
  EXPECT_EQ(told.find("0021"), std::string::npos);
}

// A text that formatting (abbreviations written out, "(9.8 FT)" added) or
// a location sentence would take past 4,900 characters is left as it was,
// not cut, and named; a mark whose result fits beside it is changed.
TEST_F(ProjectWalkTest, ATextThatWouldNotFitIsLeftAsItWas) {
  std::string sentences;
  // Two blanks after each sentence once formatted; room for 10 characters
  // more, less than the location sentence.
  while (sentences.size() < 4870) sentences += "MARK IS 3 M N OF RD. ";
  sentences.resize(4890, 'X');
  DescRecord longOne = Mark("0001", "R", "T"), shortOne = Mark("0002", "R", "T");
  longOne.NewText = sentences;
  shortOne.NewText = "mark is  a disk.";
  for (DescRecord* r : {&longOne, &shortOne}) {
    r->Latitude = "381234.5";
    r->Longitude = "0771234.5";
  }
  std::string error;
  DescRecord formatted = longOne;
  EXPECT_EQ(FormatDescriptionRecord(formatted, error), FormatStep::WouldNotFit) << error;
  EXPECT_EQ(std::string(RecordBytes(formatted)), std::string(RecordBytes(longOne)));
  DescRecord fits = shortOne;
  EXPECT_EQ(FormatDescriptionRecord(fits, error), FormatStep::Formatted) << error;
  EXPECT_EQ(fits.NewText.trimmed(), "MARK IS A DISK.");

  const LocationPhrase phrase = [](const DescRecord&) {
    return std::string("THE MARK IS LOCATED ABOUT 1 KM NORTH OF TOWN.");
  };
  DescRecord located = longOne;
  EXPECT_EQ(InsertApproxLocation(located, phrase), InsertStep::WouldNotFit);
  EXPECT_EQ(std::string(RecordBytes(located)), std::string(RecordBytes(longOne)));

  // Spell Check All: an answer (formatted in the window) past 4,900
  // characters leaves the mark as it was, named; the next one is written.
  Write({longOne, shortOne});
  const std::string before = Bytes();
  bool cancelled = false;
  const WalkOutcome spelled = SpellCheckAllTexts(
      path,
      [&](const DescRecord& r) {
        SpellCheckAnswer a;
        a.text = r.NewText.trimmed() + " CHECKED";
        if (r.SSN == "0001") a.text = std::string(4901, 'Y');
        return a;
      },
      cancelled);
  ASSERT_TRUE(spelled.ok()) << spelled.failure;
  EXPECT_EQ(spelled.changed, 1);
  EXPECT_EQ(NotWrittenText(spelled), "Text exceeds 4900 characters.\r\nThe description of 0001 was not changed.");
  EXPECT_EQ(Bytes().substr(kDescRecordLength, kDescRecordLength), before.substr(kDescRecordLength, kDescRecordLength));
  EXPECT_EQ(At(3).NewText.trimmed(), "mark is  a disk. CHECKED");

  EXPECT_EQ(FormattingCompleteMessage({}), "Formatting complete!");
  EXPECT_EQ(FormattingCompleteMessage({"0001 LONG ONE"}),
            "Formatting complete!\r\n\r\nText would exceed 4900 characters, not changed:\r\n0001 LONG ONE");
}

TEST_F(ProjectWalkTest, QuadNamesKeepNamesAndSkipMarksWithoutState) {
  DescRecord named = Mark("0002");
  named.State = "MD";
  named.QuadName = "OLD";
  DescRecord open = Mark("0003");
  open.State = "MD";
  open.Latitude = "390000";
  open.Longitude = "0770000";
  std::vector<DescRecord> recs = {Mark("0001"), named, open};
  long looked = 0;
  for (DescRecord& r : recs)
    if (LookUpQuadName(r, [](const std::string& state, double phi, double lam) {
          EXPECT_EQ(state, "MD");
          EXPECT_NEAR(phi, 39.0 * 3.14159265358979 / 180, 1e-9);
          EXPECT_NEAR(lam, 77.0 * 3.14159265358979 / 180, 1e-9);
          return std::string("FOUND");
        }))
      ++looked;
  EXPECT_EQ(looked, 1);
  EXPECT_TRUE(recs[0].QuadName.isBlank());
  EXPECT_EQ(recs[1].QuadName.trimmed(), "OLD");
  EXPECT_EQ(recs[2].QuadName.trimmed(), "FOUND");
}

TEST_F(ProjectWalkTest, BlankMarkRecordsByListedSsn) {
  Write({Mark("0001"), Mark("0002"), Mark("0003")});
  std::string why;
  IndexDesFile(path, why);
  ASSERT_EQ(why, "");
  // 0009 has no record and 0000 is no mark: both blank nothing.
  const WalkOutcome out = BlankMarkRecords(path, {"0002 MARK 0002", "0009 GONE", "0000"});
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.changed, 1);
  EXPECT_TRUE(At(3).SSN.isBlank());
  EXPECT_EQ(At(2).SSN, "0001");
  EXPECT_EQ(At(4).SSN, "0003");
}

TEST_F(ProjectWalkTest, SpellCheckAllCancelledAtTheThirdText) {
  auto text = [](const std::string& ssn, const std::string& t) {
    DescRecord r = Mark(ssn);
    r.NewText = t;
    return r;
  };
  DescRecord checked = text("0002", "ALREADY CHEKED.");
  checked.SpellChecked = "Y";
  Write({text("0001", "MARK NOT FOUND."), checked, text("0003", "FIRST TXT."), DescRecord(Mark("0004")),
         text("0005", "SECOND TXT."), text("0006", "THIRD TXT."), text("0007", "FOURTH TXT."), Mark("0008")});
  // 0004 and 0008 hold a standard text.
  int shown = 0;
  std::vector<std::string> seen;
  bool cancelled = false;
  const WalkOutcome out = SpellCheckAllTexts(
      path,
      [&](const DescRecord& r) {
        seen.push_back(r.SSN.str());
        SpellCheckAnswer a;
        if (++shown == 3) a.cancelled = true;
        a.text = r.NewText.trimmed() + " FIXED";
        return a;
      },
      cancelled);
  ASSERT_TRUE(out.ok()) << out.failure;
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(seen, (std::vector<std::string>{"0003", "0005", "0006"}));
  EXPECT_EQ(At(2).SpellChecked, "Y");  // a standard text
  EXPECT_EQ(At(4).NewText.trimmed(), "FIRST TXT. FIXED");
  EXPECT_EQ(At(4).SpellChecked, "Y");
  EXPECT_EQ(At(5).SpellChecked, "Y");
  EXPECT_EQ(At(6).SpellChecked, "Y");
  EXPECT_EQ(At(7).SpellChecked, " ");
  EXPECT_EQ(At(7).NewText.trimmed(), "THIRD TXT.");
  EXPECT_EQ(At(9).SpellChecked, " ");  // after the cancelled one: untouched
}

// The walk goes by record number, 2 to the last, whatever the SSNs: after
// an import or a renumbering the marks stand out of SSN order, and a
// deleted slot among them is marked checked. Walked by SSN, the texts came
// in another order, a Cancel left another set checked, and no slot was
// marked.
TEST_F(ProjectWalkTest, SpellCheckAllWalksTheRecordsInTheirOrder) {
  auto text = [](const std::string& ssn, const std::string& t) {
    DescRecord r = Mark(ssn);
    r.NewText = t;
    return r;
  };
  DescRecord slot;
  ClearRecord(slot);
  ASSERT_NE(slot.SpellChecked, "Y");
  Write({text("0003", "THIRD TXT."), slot, text("0001", "FIRST TXT."), text("0002", "SECOND TXT.")});
  std::vector<std::string> seen;
  bool cancelled = false;
  const WalkOutcome out = SpellCheckAllTexts(
      path,
      [&](const DescRecord& r) {
        seen.push_back(r.SSN.str());
        SpellCheckAnswer a;
        a.cancelled = seen.size() == 2;
        a.text = r.NewText.trimmed() + " FIXED";
        return a;
      },
      cancelled);
  ASSERT_TRUE(out.ok()) << out.failure;
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(seen, (std::vector<std::string>{"0003", "0001"}));
  EXPECT_EQ(At(2).NewText.trimmed(), "THIRD TXT. FIXED");
  EXPECT_EQ(At(2).SpellChecked, "Y");
  EXPECT_TRUE(At(3).SSN.isBlank());
  EXPECT_EQ(At(3).SpellChecked, "Y");  // the deleted slot
  EXPECT_EQ(At(4).NewText.trimmed(), "FIRST TXT.");  // cancelled: untouched
  EXPECT_EQ(At(4).SpellChecked, " ");
  EXPECT_EQ(At(5).SpellChecked, " ");
}

// A record of NULs (never cleared) goes through every rule without harm;
// NULs count as content, not as blanks.
TEST_F(ProjectWalkTest, RecordOfNuls) {
  std::string error;
  DescRecord r;
  EXPECT_EQ(RecordSsn(r), 0);
  EXPECT_EQ(FormatDescriptionRecord(r, error), FormatStep::Formatted) << error;
  DescRecord h;
  EXPECT_TRUE(DeleteHistoricalText(h));
  EXPECT_TRUE(h.HistText.isBlank());
  DescRecord n;
  EXPECT_EQ(InsertApproxLocation(n, [](const DescRecord&) { return std::string("X"); }), InsertStep::Unchanged);
  EXPECT_FALSE(LookUpQuadName(n, [](const std::string&, double, double) { return std::string("Q"); }));
  EXPECT_FALSE(NeedsNoSpellCheck(n.NewText.trimmed()));
}

TEST_F(ProjectWalkTest, StandardTextsNeedNoCheck) {
  for (const char* t : {"", "RECOVERED AS DESCRIBED.", "NOT RECOVERED.", "THE AREA HAS BEEN COMPLETELY REGRADED."})
    EXPECT_TRUE(NeedsNoSpellCheck(t)) << t;
  EXPECT_FALSE(NeedsNoSpellCheck("RECOVERED AS DESCRIBED"));
}

TEST_F(ProjectWalkTest, IndividualRenumberingRefusesBadRowsAndWritesNothing) {
  Write({Mark("0001"), Mark("0002"), Mark("0003")});
  const std::string old = Bytes();
  long count = -1;
  // A row of the list by its record and new SSN alone.
  const auto row = [](long record, int newSsn) {
    RenumberRow r;
    r.record = record;
    r.newSsn = newSsn;
    return r;
  };
  struct Bad {
    std::vector<RenumberRow> rows;
    const char* message;
  } bad[] = {
      {{row(2, 0)}, "The new SSN must be between 1 and 9999!"},
      {{row(2, 10000)}, "The new SSN must be between 1 and 9999!"},
      {{row(2, 3)}, "SSN 0003 is already used by another mark!"},
      {{row(2, 7), row(3, 7)}, "SSN 0007 is given to more than one mark!"},
      {{row(9, 7)}, "Record 9 is not a mark!"},
  };
  for (const Bad& b : bad) {
    EXPECT_EQ(RenumberIndividually(path, b.rows, count), b.message);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Bytes(), old);
  }
  // Two marks trading their SSNs, and one moved to a free number.
  ASSERT_EQ(RenumberIndividually(path, {row(2, 2), row(3, 1), row(4, 9999)}, count), "");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(At(2).SSN, "0002");
  EXPECT_EQ(At(3).SSN, "0001");
  EXPECT_EQ(At(4).SSN, "9999");
  EXPECT_EQ(At(4).Designation.trimmed(), "MARK 0003");
}

// A walk wrote whatever its rule made: a quadrangle name or an
// abbreviation of a support file holding "@" went into the marks, and
// Compress and the D-file export refused them after. A change that would
// put "@" into a mark is not written, and the mark named; the walk goes on
// (the other marks changed), and a mark that already held one (an older
// record) is no reason to refuse a change elsewhere in it.
TEST_F(ProjectWalkTest, AChangeThatWouldPutAnAtSignIntoAMarkIsNotWritten) {
  DescRecord older = Mark("0003");
  older.Alias = "OLD@ALIAS";
  Write({Mark("0001"), Mark("0002"), older});
  const std::string before = Bytes();
  const WalkOutcome out = WalkMarkRecords(path, [](DescRecord& r) {
    r.QuadName = r.SSN == "0002" ? "MAIL@BOX" : "CLEAN";
    return RecordStep::Go;
  });
  ASSERT_TRUE(out.ok()) << out.failure;
  EXPECT_EQ(out.changed, 2);
  EXPECT_EQ(out.notWritten,
            std::vector<std::string>{"Mark 0002 " + At(3).Designation.trimmed() +
                                     " was not changed: the change would put \"@\" in QuadName."});
  EXPECT_EQ(Bytes().substr(2 * kDescRecordLength, kDescRecordLength),
            before.substr(2 * kDescRecordLength, kDescRecordLength));
  EXPECT_EQ(At(2).QuadName.trimmed(), "CLEAN");
  EXPECT_EQ(At(4).QuadName.trimmed(), "CLEAN");
}

}  // namespace walktest
