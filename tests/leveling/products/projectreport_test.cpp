// The project report: the whole report against the golden file of
// tests/fixtures/leveling/products/projrpt (make_projrpt.py), the word wrap
// of OrderText, the title page's centring rules, the equipment lists, and
// the ways out that leave the old report whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "leveling/products/projectreport.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/programwide.h"
#include "leveling/common/reporttext.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/prompts.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

fs::path ProjRptFixture(const char* name) {
  return pvtest::FixturesDir() / "leveling" / "products" / "projrpt" / name;
}

std::string Wrapped(const std::string& text, int indent, int width) {
  ReportText r;
  OrderText(r, text, indent, width);
  return r.Text();
}

class ProjectReportTest : public ProgramStateTest {
 protected:
  fs::path dir;
  ScriptedPrompts prompts;
  std::map<std::string, std::string> typed;  // by caption; others keep their text
  std::vector<std::string> captions;
  std::vector<std::string> toolTips;
  std::string cancelAt;  // caption whose window is cancelled
  ProjectReportSteps steps;

  void SetUp() override {
    ProgramStateTest::SetUp();
    strProgramTitle = "Lumbrate";
    dir = pvtest::MakeTempDir("projrpt");
    for (const char* f : {"line.hgz", "line.stt", "line.nmo"})
      fs::copy_file(ProjRptFixture(f), dir / f);
    strSupportPath = ProjRptFixture("").string();
    strVertObsFileName = (dir / "line.hgz").string();
    strSttFileName = (dir / "line.stt").string();
    strNmoFileName = (dir / "line.nmo").string();
    strProjRptFileName = (dir / "ProjRpt.txt").string();
    Organ = "SAMPLE AGENCY";
    strProjTitle = "LEVELING IN TEST COUNTY FROM A TO B";
    strAccession = "12345  ";
    strProjVOrder = "1";
    strProjVClass = "2";
    strLineStartDate = "06/01/2025";
    strLineEndDate = "06/04/2025";
    steps.prompts = &prompts;
    steps.enterText = [this](const ReportSection& s, std::string& text) {
      captions.push_back(s.caption);
      toolTips.push_back(s.toolTip);
      if (cancelAt == s.caption) return false;
      if (auto it = typed.find(s.caption); it != typed.end()) text = it->second;
      return true;
    };
  }
  void TearDown() override {
    SetReplaceFailHook({});
    fs::remove_all(dir);
    ProgramStateTest::TearDown();
  }

  // The report with every question answered by default (Cancel: the chief
  // empty, the questions not No) and every section left as offered.
  std::vector<std::string> DefaultReport(const ProjectReportInputs& in) {
    std::string text;
    EXPECT_TRUE(BuildProjectReport(in, steps, text));
    return SplitLines(text);
  }
};

TEST_F(ProjectReportTest, WholeReportByteForByte) {
  prompts.textAnswers = {"jane q public "};
  prompts.messageAnswers = {MsgResult::Yes, MsgResult::No, MsgResult::Yes};
  typed = {
      {"LOCATION OF PROJECT:",
       "This project is located along State Route 9 between the towns of Alpha and Bravo in "
       "Test County."},
      {"PURPOSE OF SURVEY:", "Height control for a highway project."},
      {"RECONNAISSANCE:", "All marks were recovered.\r\nTwo new marks were set."},
      {"PROBLEMS ENCOUNTERED:", "Rain on day two."},
      {"LEVEL ROUTES:", "Route 9."},
      {"RECOMMENDATIONS:", "None."},
      {"SOFTWARE:", "Lumbrate."},
      {"CLOSURES:", "Line   Misclosure\r\nL12345 2.1 mm"},
      {"PROGRESS:", "Complete."},
      {"STATUS OF ORIGINAL PROJECT RECORDS:", "Digital files kept in the office."},
      {"CONTACT:",
       "Should any questions arise concerning the project please contact J. Public, 555-0100."},
  };
  // ROD1B is an "HC" rod: looking it up must not change the open file's units.
  sngRodUnitsPerM = 100;
  std::string why;
  ASSERT_EQ(CreateProjectReport(steps, why), ProjectReportOutcome::Written) << why;
  EXPECT_EQ(pvtest::ReadBytes(dir / "ProjRpt.txt"), pvtest::ReadBytes(ProjRptFixture("ProjRpt.txt")));
  EXPECT_EQ(sngRodUnitsPerM, 100);

  // Deviations were answered No: its window is not shown.
  const std::vector<std::string> asked = {
      "LOCATION OF PROJECT:", "PURPOSE OF SURVEY:", "MONUMENTATION:", "RECONNAISSANCE:",
      "LEVEL ROUTES:", "PROBLEMS ENCOUNTERED:", "RECOMMENDATIONS:", "SOFTWARE:",
      "GENERAL STATISTICS:", "CLOSURES:", "CHECK MEASUREMENTS:", "PROGRESS:", "RERUNS:",
      "STATUS OF ORIGINAL PROJECT RECORDS:", "CONTACT:"};
  EXPECT_EQ(captions, asked);
  EXPECT_EQ(toolTips[8], "Km of leveling performed.");
  ASSERT_EQ(prompts.asked.size(), 4u);
  EXPECT_EQ(prompts.asked[0].text, "Enter party chief name:");
  EXPECT_EQ(prompts.asked[0].title, "PARTY CHIEF");
  EXPECT_EQ(prompts.asked[1].title, "LEVEL ROD INFORMATION");
  EXPECT_EQ(prompts.asked[1].buttons, MsgButtons::YesNo);
  EXPECT_EQ(prompts.asked[2].text, "Was there any deviation from the specifications?");
  EXPECT_EQ(prompts.asked[3].title, "PROBLEMS");
}

TEST_F(ProjectReportTest, OrderTextWrapsWordsAtTheWidth) {
  struct Case {
    const char* text;
    int width;
    std::string expected;
  };
  const Case cases[] = {
      {"AA BB CC DD", 6, "  AA BB\r\n  CC DD\r\n"},
      {"AA BB CC DD", 5, "  AA\r\n  BB\r\n  CC DD\r\n"},
      // The end of the text puts a blank before the pending word.
      {"AA", 6, "   AA\r\n"},
      {"  AA  ", 6, "   AA\r\n"},
      {"   ", 6, ""},
      {"", 6, ""},
      // A final line break leaves a line of one blank; so does an empty line.
      {"AA\r\n", 6, "   AA\r\n   \r\n"},
      {"AA\r\n\r\nBB", 6, "   AA\r\n   \r\n   BB\r\n"},
      // A first word of width - 1 characters or more: an empty line first.
      {"ABCDEFG HI", 6, "  \r\n  ABCDEFG HI\r\n"},
      // A bare line feed breaks nothing.
      {"AA\nBB", 9, "   AABB\r\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Wrapped(c.text, 3, c.width), c.expected) << c.text << " width " << c.width;
}

TEST_F(ProjectReportTest, TitlePageCentringAndOrderTexts) {
  ProjectReportInputs in;
  in.organisation = std::string(14, 'O');
  in.title = std::string(69, 'T');
  in.accession = "12345  ";
  in.order = "2";
  in.cls = "3";
  std::vector<std::string> lines = DefaultReport(in);
  ASSERT_GT(lines.size(), 60u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(lines[i], "");
  EXPECT_EQ(lines[20], std::string(32, ' ') + in.organisation);
  EXPECT_EQ(lines[23], std::string(32, ' ') + "PROJECT REPORT");
  EXPECT_EQ(lines[26], std::string(4, ' ') + in.title);
  EXPECT_EQ(lines[29], std::string(35, ' ') + "L12345  ");
  // Cancel of the party-chief box: an empty name.
  EXPECT_EQ(lines[31], std::string(30, ' ') + " - CHIEF OF PARTY");
  // Order 2 class 3 has no texts: an empty centred heading.
  EXPECT_EQ(lines[33], std::string(39, ' '));
  EXPECT_EQ(lines[35], std::string(37, ' ') + " TO ");
  EXPECT_EQ(lines[36], "\f");
  EXPECT_EQ(lines[53], std::string(14, ' ') + "specifications were followed during the");

  in.organisation = std::string(15, 'O');
  // 70 characters, the first blank at or after the 30th at position 35.
  in.title = std::string(34, 'A') + " " + std::string(35, 'B');
  in.order = "3";
  in.cls = " ";
  lines = DefaultReport(in);
  EXPECT_EQ(lines[20], std::string(31, ' ') + in.organisation);
  EXPECT_EQ(lines[26], std::string(22, ' ') + std::string(34, 'A'));
  EXPECT_EQ(lines[27], std::string(21, ' ') + std::string(35, 'B'));
  EXPECT_EQ(lines[34], std::string(29, ' ') + "THIRD ORDER LEVELING");

  // No blank at or after the 30th character: an empty line, then the whole
  // title centred.
  in.title = std::string(20, 'A') + " " + std::string(49, 'B');
  lines = DefaultReport(in);
  EXPECT_EQ(lines[26], std::string(39, ' '));
  EXPECT_EQ(lines[27], std::string(4, ' ') + in.title);
}

TEST_F(ProjectReportTest, EquipmentListsHoldThisFilesSerialsOnly) {
  auto setup = [](const std::string& inst, const std::string& rod1, const std::string& rod2) {
    std::string l(80, ' ');
    l.replace(0, 10, "000050*40*");
    l.replace(19, inst.size(), inst);
    l.replace(31, rod1.size(), rod1);
    l.replace(42, rod2.size(), rod2);
    return l;
  };
  auto rowsAfter = [](const std::vector<std::string>& lines, const std::string& heading) {
    std::vector<std::string> rows;
    std::size_t i = 0;
    while (i < lines.size() && lines[i].find(heading) == std::string::npos) ++i;
    for (i += 4; i < lines.size() && !lines[i].empty(); ++i) rows.push_back(lines[i]);
    return rows;
  };
  ProjectReportInputs in;
  for (int i = 0; i < 11; ++i) in.obsLines.push_back(setup("INST" + std::to_string(i), "ROD1A", ""));
  std::vector<std::string> lines = DefaultReport(in);
  std::vector<std::string> rows = rowsAfter(lines, "electronic levels");
  ASSERT_EQ(rows.size(), 9u);  // at most nine listed
  // Not in inst.dat: blank make and model, the file's serial.
  EXPECT_EQ(rows[0], std::string(14 + 30, ' ') + "INST0   ");
  EXPECT_EQ(rows[8], std::string(14 + 30, ' ') + "INST8   ");

  // A second report lists only its own file's equipment.
  in.obsLines = {setup("EXAMPLE1", "ROD1B", "ROD1B")};
  lines = DefaultReport(in);
  rows = rowsAfter(lines, "electronic levels");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], std::string(14, ' ') + "ACME LEVELS      DL-100       EXAMPLE1");
  rows = rowsAfter(lines, "rods were used");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], std::string(14, ' ') + "ACME RODS        INVAR 2M     ROD1B   ");
}

TEST_F(ProjectReportTest, PrefillsTakeTheirLines) {
  EXPECT_EQ(StatisticsPrefill({"T", "Kilometers/Day:  1.0", "after"}), "T\r\nKilometers/Day:  1.0\r\n");
  EXPECT_EQ(StatisticsPrefill({"T", "Kilometers/Da"}), "T\r\nKilometers/Da\r\n");
  EXPECT_EQ(CheckMeasurementsPrefill({"0001 AB1234 MARK" + std::string(26, ' ') + "12.5", "short",
                                      "*", "after"}),
            "0001 AB1234 MARK            12.5\r\nshort\r\n");
}

// Cancel in any section's window writes the report as far as it got: the
// whole report cut where that section's text would start, every section
// before it whole. A cancelled report was once not written at all.
TEST_F(ProjectReportTest, CancelAtEverySectionWritesTheReportSoFar) {
  const std::vector<std::string> sections = {
      "LOCATION OF PROJECT:", "PURPOSE OF SURVEY:", "MONUMENTATION:", "RECONNAISSANCE:",
      "DEVIATIONS FROM SPECIFICATIONS:", "LEVEL ROUTES:", "PROBLEMS ENCOUNTERED:", "RECOMMENDATIONS:",
      "SOFTWARE:", "GENERAL STATISTICS:", "CLOSURES:", "CHECK MEASUREMENTS:", "PROGRESS:", "RERUNS:",
      "STATUS OF ORIGINAL PROJECT RECORDS:", "CONTACT:"};
  // Every section typed with a text of its own over two lines; every
  // question answered Yes.
  for (const std::string& c : sections) typed[c] = "TYPED IN " + c + "\r\nSECOND LINE OF " + c;
  const auto answers = [&] {
    prompts.asked.clear();
    prompts.textAnswers = {"jane q public"};
    prompts.messageAnswers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes};
  };
  answers();
  std::string why;
  ASSERT_EQ(CreateProjectReport(steps, why), ProjectReportOutcome::Written) << why;
  const std::string whole = pvtest::ReadBytes(dir / "ProjRpt.txt");
  ASSERT_EQ(captions, sections);

  for (const std::string& c : sections) {
    pvtest::WriteBytes(dir / "ProjRpt.txt", "OLD REPORT\r\n");
    cancelAt = c;
    captions.clear();
    answers();
    EXPECT_EQ(CreateProjectReport(steps, why), ProjectReportOutcome::Cancelled) << c;
    EXPECT_EQ(why, "") << c;
    EXPECT_EQ(captions.back(), c);
    const std::size_t at = whole.find("TYPED IN " + c);
    ASSERT_NE(at, std::string::npos) << c;
    EXPECT_EQ(pvtest::ReadBytes(dir / "ProjRpt.txt"), whole.substr(0, whole.rfind('\n', at) + 1)) << c;
  }
}

TEST_F(ProjectReportTest, FailuresLeaveTheOldReportWhole) {
  pvtest::WriteBytes(dir / "ProjRpt.txt", "OLD REPORT\r\n");
  std::string why;
  // A cancelled report that cannot be written: the reason, the old report.
  cancelAt = "MONUMENTATION:";
  SetReplaceFailHook([](std::string_view step) {
    return step == "rename" ? std::string("disk full") : std::string();
  });
  EXPECT_EQ(CreateProjectReport(steps, why), ProjectReportOutcome::Failed);
  EXPECT_EQ(captions.back(), "MONUMENTATION:");
  EXPECT_NE(why.find("disk full"), std::string::npos) << why;
  EXPECT_EQ(pvtest::ReadBytes(dir / "ProjRpt.txt"), "OLD REPORT\r\n");
  SetReplaceFailHook({});

  cancelAt.clear();
  SetReplaceFailHook([](std::string_view step) {
    return step == "rename" ? std::string("disk full") : std::string();
  });
  EXPECT_EQ(CreateProjectReport(steps, why), ProjectReportOutcome::Failed);
  EXPECT_NE(why.find("disk full"), std::string::npos) << why;
  EXPECT_EQ(pvtest::ReadBytes(dir / "ProjRpt.txt"), "OLD REPORT\r\n");
  SetReplaceFailHook({});

  // The observation file gone: its message, nothing asked or written.
  fs::remove(dir / "line.hgz");
  captions.clear();
  EXPECT_EQ(CreateProjectReport(steps, why), ProjectReportOutcome::Failed);
  EXPECT_NE(why.find("File not found!"), std::string::npos) << why;
  EXPECT_TRUE(captions.empty());
  EXPECT_EQ(pvtest::ReadBytes(dir / "ProjRpt.txt"), "OLD REPORT\r\n");
}

}  // namespace
