// The heading check without a screen: a clean mark of each mode, then one
// change at a time with the whole findings list it draws, the tidying it
// does, the settings it keeps and the questions it asks.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "description/descform.h"
#include "platform/lineends.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace headingcheck_test {

// One prompt exactly as the check passed it to the ask hook. Tests look at these after the check
// has returned, so wording, buttons, icon, title and order can all be verified without a window.
struct Asked {
  std::string text;
  MsgButtons buttons;
  MsgIcon icon;
  std::string title;
};

// Gives each test its own temporary folder with small tables and points the program's global paths
// and dates at it. Tests fill m, queue replies in answers, call Check and then read asked,
// Findings and the boxes. Kept settings live on between the checks of one test, and several tests
// rely on that.
class HeadingCheckTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    dir = pvtest::MakeTempDir("heading");
    // The trailing slash belongs to the value; the test with the shipped tables sets it in the
    // same form.
    strSupportPath = dir.string() + "/";
    // This title does two jobs: it heads the prompts other than the closing one and the error, and
    // it is the application name under which the kept settings are read back below.
    strProgramTitle = "Parvane";
    // Rows nest by order: an RB* state belongs to the RA* country above it, and an RC* county to
    // the RB* state above it. So ALLEGANY is valid only under MD and HARRIS only under TX, while
    // ON has no county at all.
    Write("Country.dat",
          "RA*;US UNITED STATES\r\nRB*;MD MARYLAND\r\nRC*;001;ALLEGANY\r\nRB*;TX TEXAS\r\n"
          "RC*;201;HARRIS\r\nRA*;CA CANADA\r\nRB*;ON ONTARIO\r\n");
    // The first character of a row is the agency group and the agency code follows it. QZV
    // therefore yields group F and QZSTA yields group S, which the tests expect to see filled in.
    Write("CONTRIB.DAT", "FQZV   QZV\r\nSQZSTA QZ ROADS\r\n");
    // Type DD is allowed underground with settings 00 and 15 only. Code 02 is missing here and in
    // Setting.dat, so it draws two findings in the underground test.
    Write("Umonuset.dat", "DD 00\r\nDD 15\r\n");
    Write("Setting.dat", "00 SETTING PHRASE OPTIONAL\r\n15 DRIVEN ROD\r\n");
    // The surface settings allowed for type DD. 07 is left out on purpose of the tests: they use
    // it wherever a type must clash with its setting.
    Write("SMonuset.dat", "DD 00\r\nDD 10\r\nDD 14\r\nDD 16\r\nDD 20\r\nDD 35\r\nDD 40\r\nDD 49\r\nDD 60\r\n");
    // Each row pairs a category with a type. A blank category is filled from here, so DD gives D,
    // and type 23 under L serves as the landmark.
    Write("Monument_Category.dat", "D;DD\r\nD;DA\r\nL;23\r\nR;F\r\n");
    // The clean mark's set date, 20200101, lies inside this range, so no date question comes up
    // unless a test moves one of the dates.
    strProjStartDate = "20190101";
    strProjEndDate = "20211231";
  }
  void Write(const std::string& name, const std::string& bytes) { pvtest::WriteBytes(dir / name, bytes); }

  // A new mark (mode D) that passes every rule.
  void CleanNewMark() {
    // Tests call this repeatedly on the same model, so the form is emptied first; otherwise boxes
    // and flags from the previous case would leak into the next one.
    m.Clearform();
    m.intDescMode = 1;
    for (const auto& [box, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"cboSSN", "0012"},     {"cboDRCode", "D"},       {"txtDesignation", "SMITH"},
             {"cboCountry", "US"},   {"cboState", "MD"},       {"cboCounty", "ALLEGANY"},
             {"cboMonAgcy", "QZV"},  {"txtDateSet", "20200101"}, {"txtSetCOP", "ABC"},
             {"cboSurfCat", "D"},    {"cboSurfType", "DD"},    {"cboSurfMag", "I"},
             {"cboSurfSet", "00"},   {"cboStabOver", "A"}})
      m.SetText(box, text);
  }
  // A recovery of a mark not in the database (mode F, or another mode).
  void CleanRecovery(std::int16_t mode = 3, const char* recCode = "F") {
    // Builds on the new mark, so the setting and surface boxes stay filled and a recovery test
    // only has to change what it is about.
    CleanNewMark();
    m.intDescMode = mode;
    m.SetText("cboDRCode", "R");
    // The recovery code has to suit the mode, or it could add a finding of its own. Callers pair 3
    // with F, 4 with M, 5 with T and 6 with N.
    m.SetText("cboRecCode", recCode);
    m.SetText("txtPid", "AB1234");
    m.SetText("cboRecAgcy", "QZV");
    m.SetText("txtDateRec", "20200505");
    m.SetText("txtRecCOP", "DEF");
    m.SetText("cboCondition", "G");
  }
  // Runs the check; the closing prompt is answered `closing`.
  std::int16_t Check(MsgResult closing = MsgResult::No) {
    // Only the record of prompts is emptied here. Replies left in answers, projectDatesShown and
    // the kept settings carry over to the next check in the same test.
    asked.clear();
    HeadingCheckHooks hooks;
    hooks.ask = [this, closing](const std::string& text, MsgButtons b, MsgIcon i, const std::string& t) {
      asked.push_back({text, b, i, t});
      // The closing prompt is recognised by its title and answered from the argument, so it never
      // uses up a queued reply meant for an earlier question.
      if (t == "Save Data") return closing;
      // With no reply queued, a question gets No, which lets the check go on without changing the
      // project dates.
      if (answers.empty()) return MsgResult::No;
      const MsgResult r = answers.front();
      answers.pop_front();
      return r;
    };
    // The hook only counts its calls; the project dates themselves stay as they were.
    hooks.changeProjectDates = [this] { ++projectDatesShown; };
    const HeadingCheckResult r = m.CheckHeading(hooks);
    focusSSN = r.focusSSN;
    return r.E;
  }
  // The findings of the last check, one per line, or "" when none was shown.
  std::string Findings() const {
    // Every finding ends in a line break and the prompt then adds a blank line and "Continue?".
    // Cutting that tail turns "Designation required!\r\n\r\nContinue?" into "Designation
    // required!\r\n", the form Lines builds. Prompts with another title, such as the date question
    // or a file error, do not count as findings.
    for (const Asked& a : asked)
      if (a.title == "Save Data") return a.text.substr(0, a.text.size() - std::string("\r\nContinue?").size());
    return "";
  }
  bool Painted(const char* box) { return m.Box(box).back == DescBack::Failed; }

  fs::path dir;
  DescFormModel m;
  std::vector<Asked> asked;
  // Replies for questions other than the closing prompt, taken from the front in the order the
  // questions come.
  std::deque<MsgResult> answers;
  int projectDatesShown = 0;
  bool focusSSN = false;
};

// Joins messages the way the check does, with a line break after each one including the last, so
// that the result can be compared with Findings as a whole.
std::string Lines(std::initializer_list<const char*> messages) {
  std::string out;
  for (const char* m : messages) out += std::string(m) + "\r\n";
  return out;
}

TEST_F(HeadingCheckTest, AnEmptySerialNumberStopsTheCheckAtOnce) {
  CleanNewMark();
  m.SetText("cboSSN", "   ");
  m.SetText("txtDesignation", "  SMITH  ");
  EXPECT_EQ(Check(), 1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Entry Required!");
  EXPECT_EQ(asked[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(asked[0].title, "Parvane");
  EXPECT_TRUE(focusSSN);
  EXPECT_TRUE(Painted("cboSSN"));
  // The untouched blanks show that the check returned before it reached the designation, which it
  // would otherwise have trimmed.
  EXPECT_EQ(m.Text("txtDesignation"), "  SMITH  ");
}

// A D/R code the box would not take, stored by an older record ("r"), is
// named once at Save and written as it stands; the box lets the focus go
// for it, and holds it only for a code the user put in.
TEST_F(HeadingCheckTest, AStoredDRCodeTheBoxRefusesIsNamedAndKept) {
  for (const char* code : {"r", "X"}) {
    CleanRecovery(5, "T");
    m.SetText("cboDRCode", code);
    // Settling the box as loaded makes the present text the stored code. That is what lets the
    // focus leave although DRCodeValid is false.
    m.SettleBox(DescFormModel::Settle::Loaded, "cboDRCode");
    EXPECT_FALSE(m.DRCodeValid()) << code;
    EXPECT_TRUE(m.DRCodeMayLeave()) << code;
    // The bad code is an ordinary finding, so answering Yes to the closing prompt still gives 0
    // and the text is left alone.
    EXPECT_EQ(Check(MsgResult::Yes), 0) << code;
    EXPECT_EQ(Findings(), Lines({"Invalid D/R code!"})) << code;
    EXPECT_TRUE(Painted("cboDRCode")) << code;
    EXPECT_EQ(m.Text("cboDRCode"), code);
  }
  // Set without settling, so the stored code is still X from the last turn of the loop and Q
  // counts as the user's own entry.
  m.SetText("cboDRCode", "Q");  // not the stored code
  EXPECT_FALSE(m.DRCodeMayLeave());
  for (const char* code : {"D", "R", ""}) {
    m.SetText("cboDRCode", code);
    EXPECT_TRUE(m.DRCodeMayLeave()) << code;
  }
}

TEST_F(HeadingCheckTest, ACleanMarkPassesWithoutAQuestionAndIsTidied) {
  CleanNewMark();
  // A short serial number is padded with zeros to four digits, 12 becoming 0012.
  m.SetText("cboSSN", "12");
  m.SetText("cboCountry", " ");
  m.SetText("txtDesignation", "  SMITH    HILL ");
  // This box, the recovery date and the condition get recovery values that a new mark must not
  // keep. The check should empty the first two and turn the condition into S.
  m.SetText("cboRcvrAgcyGrp", "F");
  m.SetText("txtDateRec", "20200101");
  m.SetText("cboCondition", "G");
  // Paints a box by hand to prove that a check takes off marks left by an earlier one when the box
  // now passes.
  m.Box("txtPid").back = DescBack::Failed;
  EXPECT_EQ(Check(), 0);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(m.Text("cboSSN"), "0012");
  EXPECT_EQ(m.Text("cboCountry"), "US");  // from the state
  EXPECT_EQ(m.Text("txtDesignation"), "SMITH HILL");
  EXPECT_EQ(m.Text("cboMonAgcyGrp"), "F");
  EXPECT_FALSE(Painted("txtPid"));
  // A new mark has no recovery.
  for (const char* box : {"cboRcvrAgcyGrp", "txtDateRec"}) EXPECT_EQ(m.Text(box), "") << box;
  EXPECT_EQ(m.Text("cboCondition"), "S");
  for (const auto& [key, value] :
       {std::pair{"Country", "US"}, std::pair{"State", "MD"}, std::pair{"County", "ALLEGANY"},
        std::pair{"MonAgcygrp", "F"}, std::pair{"MonAgcy", "QZV"}, std::pair{"SetCop", "ABC"},
        std::pair{"SurfType", "DD"}, std::pair{"SurfMag", "I"}})
    EXPECT_EQ(GetSetting("Parvane", "Settings", key), value) << key;
  // The quad box was empty, and an empty box must leave no entry at all, which is why the presence
  // of the key is tested and not its value.
  EXPECT_FALSE(HasSetting("Parvane", "Settings", "Quad"));

  CleanRecovery();
  EXPECT_EQ(Check(), 0);
  // The message after << is evaluated only when the expectation fails, so asked[0] is not read
  // while the list is empty.
  EXPECT_TRUE(asked.empty()) << asked[0].text;
  EXPECT_EQ(GetSetting("Parvane", "Settings", "RecCOP"), "DEF");
}

TEST_F(HeadingCheckTest, TheClosingPromptShowsEveryFindingAndAsksOnce) {
  // Only Yes lets the save go on; No and Cancel both return 1.
  for (const auto& [answer, e] : {std::pair{MsgResult::Yes, 0}, std::pair{MsgResult::No, 1},
                                  std::pair{MsgResult::Cancel, 1}}) {
    CleanNewMark();
    m.SetText("txtDesignation", "");
    m.SetText("cboApp", "X");
    EXPECT_EQ(Check(answer), e);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Designation required!\r\nInvalid app code(s)\r\n\r\nContinue?");
    EXPECT_EQ(asked[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(asked[0].title, "Save Data");
    EXPECT_TRUE(Painted("txtDesignation"));  // painted whatever the answer
  }
}

TEST_F(HeadingCheckTest, PidRules) {
  struct Case {
    std::int16_t mode;
    const char* pid;
    bool load;
    std::string findings;
    const char* pidAfter;
    bool painted;
  };
  // AB1234 has the accepted form. AB12 is too short and is emptied, so mode 4 goes on to complain
  // that the entry is missing. Six characters in the wrong pattern are refused but stay in the
  // box. Surrounding blanks draw the first message only, because the trimmed text passes the
  // second test. The finding about Load names the PID but does not paint its box.
  const Case cases[] = {
      {3, "AB12", true, Lines({"Invalid PID!", "Invalid PID entry!"}), "", true},
      {4, "AB12", true, Lines({"Invalid PID!", "Invalid PID entry!", "Entry required for marks in ROVOZI!"}), "", true},
      {3, "12ABCD", true, Lines({"Invalid PID!", "Invalid PID entry!"}), "12ABCD", true},
      {3, "ABCDEF", true, Lines({"Invalid PID!", "Invalid PID entry!"}), "ABCDEF", true},
      {3, " AB1234 ", true, Lines({"Invalid PID!"}), "AB1234", true},
      {3, "", false, Lines({"Load must be checked for descriptions with no PID!"}), "", false},
      {5, "", true, Lines({"Entry required for marks in ROVOZI!"}), "", true},
      {3, "AB1234", false, "", "AB1234", false},
  };
  for (const Case& c : cases) {
    // Modes 4 and 5 need their own recovery code here so that the expected list holds PID findings
    // and nothing else.
    CleanRecovery(c.mode, c.mode == 4 ? "M" : c.mode == 5 ? "T" : "F");
    m.SetText("txtPid", c.pid);
    m.LoadChecked = c.load;
    Check();
    EXPECT_EQ(Findings(), c.findings) << c.pid << " mode " << c.mode;
    EXPECT_EQ(m.Text("txtPid"), c.pidAfter) << c.pid;
    EXPECT_EQ(Painted("txtPid"), c.painted) << c.pid;
  }
}

TEST_F(HeadingCheckTest, DesignationRules) {
  struct Case {
    const char* text;
    std::string findings;
    const char* after;
  };
  // Round brackets matter: they give 51 letters, one over the limit, where braces would make a
  // string of two characters. The table stores pointers into this string, so it must outlive the
  // cases.
  const std::string fiftyOne(51, 'A');
  // Runs of blanks shrink as if each pair became one blank, twice over: four go to two and then
  // one, but five go to three and then two, and the remaining double blank is a finding. Nothing
  // stops at the first fault, so one character may break two rules, as in "1 .5", and abcde draws
  // five messages.
  const Case cases[] = {
      {"  SMITH    HILL  ", "", "SMITH HILL"},
      {"SMITH     HILL", Lines({"Double blanks in designation not allowed!"}), "SMITH  HILL"},
      {"AB-CD", Lines({"'-' Not allowed in designation except first character!"}), "AB-CD"},
      {"-AB", "", "-AB"},
      {"- AB", Lines({"Space not allowed after character (-) in designation!"}), "- AB"},
      {"AB /C", Lines({"Space not allowed before character (/) in designation!"}), "AB /C"},
      {"1.5", "", "1.5"},
      {".5", Lines({"A digit must precede a decimal in designation!"}), ".5"},
      {"AB 5.", Lines({"A digit must follow a decimal in designation!"}), "AB 5."},
      {"1 .5", Lines({"Space not allowed before a decimal in designation!",
                      "A digit must precede a decimal in designation!"}), "1 .5"},
      {"1. 5", Lines({"Space not allowed after a decimal in designation!",
                      "A digit must follow a decimal in designation!"}), "1. 5"},
      {"abcde", Lines({"Invalid character (a) in designation!", "Invalid character (b) in designation!",
                       "Invalid character (c) in designation!", "Invalid character (d) in designation!",
                       "Invalid character (e) in designation!"}), "abcde"},
      {"O'NEIL", Lines({"Invalid character (') in designation!"}), "O'NEIL"},
      {fiftyOne.c_str(), Lines({"Maximum designation length 50 characters!"}), fiftyOne.c_str()},
      {"   ", Lines({"Designation required!"}), ""},
  };
  for (const Case& c : cases) {
    CleanNewMark();
    m.SetText("txtDesignation", c.text);
    Check();
    EXPECT_EQ(Findings(), c.findings) << "[" << c.text << "]";
    EXPECT_EQ(m.Text("txtDesignation"), c.after) << "[" << c.text << "]";
    // In this table the box is painted exactly when there is a finding; tidying alone does not
    // paint it.
    EXPECT_EQ(Painted("txtDesignation"), !c.findings.empty()) << "[" << c.text << "]";
  }
}

TEST_F(HeadingCheckTest, CountryStateAndCountyAgainstTheTable) {
  struct Case {
    std::int16_t mode;
    const char* country;
    const char* state;
    const char* county;
    std::string findings;
    const char* countryAfter;
    const char* countyAfter;
  };
  // Messages are compared to the letter, capitals included. USA and MDX are too long as well as
  // unlisted and so draw two findings, while ZZ has the right length and draws one. A refused
  // country is emptied but the county beside it stays. A blank county under TX is a finding in
  // mode 3 and passes in mode 6. ON leaves a blank country blank, whereas MD fills in US.
  const Case cases[] = {
      {1, "", "ON", "", "", "", ""},
      {3, "US", "TX", "", Lines({"County entry required!"}), "US", ""},
      {6, "US", "TX", "", "", "US", ""},
      {3, "US", "MD", "NOWHERE", Lines({"Invalid county entry!"}), "US", ""},
      {3, "USA", "MD", "ALLEGANY", Lines({"Invalid Country entry!", "Invalid country entry!"}), "", "ALLEGANY"},
      {6, "USA", "MD", "ALLEGANY", Lines({"Invalid country entry!", "Invalid country entry!"}), "", "ALLEGANY"},
      {3, "ZZ", "MD", "ALLEGANY", Lines({"Invalid country entry!"}), "", "ALLEGANY"},
      {3, "US", "", "", Lines({"State entry required!"}), "US", ""},
      {3, "US", "MDX", "", Lines({"Invalid state entry!", "Invalid state entry!"}), "US", ""},
  };
  for (const Case& c : cases) {
    if (c.mode == 1) CleanNewMark();
    else CleanRecovery(c.mode, c.mode == 6 ? "N" : "F");
    m.SetText("cboCountry", c.country);
    m.SetText("cboState", c.state);
    m.SetText("cboCounty", c.county);
    Check();
    EXPECT_EQ(Findings(), c.findings) << c.country << " " << c.state << " " << c.county;
    EXPECT_EQ(m.Text("cboCountry"), c.countryAfter) << c.country;
    EXPECT_EQ(m.Text("cboCounty"), c.countyAfter) << c.county;
  }
  // A county the table refuses is not kept as the last one.
  EXPECT_EQ(GetSetting("Parvane", "Settings", "County"), "ALLEGANY");
  // The counterpart to the clean mark, where the empty quad left no setting.
  CleanRecovery();
  m.SetText("txtQuad", "CAMP SPRINGS");
  Check();
  EXPECT_EQ(GetSetting("Parvane", "Settings", "Quad"), "CAMP SPRINGS");
}

TEST_F(HeadingCheckTest, SetDateOutsideTheProjectAsksBeforeTheClosingPrompt) {
  CleanNewMark();
  // A year alone is an accepted date and, being earlier than 20190101, raises the question about
  // the project start.
  m.SetText("txtDateSet", "2018");
  m.SetText("txtDesignation", "");
  // The Yes goes to the date question; the closing prompt gets No from the default of Check.
  answers = {MsgResult::Yes};
  Check();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, "Set date before project start (20190101).\r\nChange project start date?");
  EXPECT_EQ(asked[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(asked[0].title, "Parvane");
  EXPECT_EQ(asked[1].title, "Save Data");
  EXPECT_EQ(Findings(), Lines({"Designation required!"}));  // the question is no finding
  EXPECT_EQ(projectDatesShown, 1);
  // The date box is painted even though the question never appears among the findings.
  EXPECT_TRUE(Painted("txtDateSet"));

  CleanNewMark();
  m.SetText("txtDateSet", "20220115");
  // The queue is empty by now, so the question gets No and the counter stays at 1. With no
  // findings there is no closing prompt either, and the result is 0.
  EXPECT_EQ(Check(), 0);  // a No goes on, and the question alone stops nothing
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Set date after project completion (20211231).\r\nChange project completion date?");
  EXPECT_EQ(projectDatesShown, 1);

  // Equal to the start: no question; an empty completion date is day 0.
  CleanNewMark();
  m.SetText("txtDateSet", "20190101");
  EXPECT_EQ(Check(), 0);
  EXPECT_TRUE(asked.empty());
  // Eight blanks read as zero, so the set date 20190101 now counts as late. The prompt quotes the
  // blanks as they stand.
  strProjEndDate = "        ";
  Check();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Set date after project completion (        ).\r\nChange project completion date?");
  // Recoveries are not asked.
  CleanRecovery();
  m.SetText("txtDateSet", "2018");
  EXPECT_EQ(Check(), 0);
}

TEST_F(HeadingCheckTest, UndergroundAndApplicationCodes) {
  struct Case {
    const char* type;
    const char* magnetic;
    const char* setting;
    const char* app;
    std::string findings;
  };
  // Without a type the magnetic and setting codes are not looked at, so Z and 99 pass. With a type
  // both are required, and an empty setting also fails the lookup by type, which makes three
  // findings. Application codes are tested letter by letter: TOX has one bad letter and XY has
  // two.
  const Case cases[] = {
      {"", "Z", "99", "", ""},
      {"DD", "", "", "", Lines({"Invalid underground setting code with type selected!",
                                "Underground magnetic code required!", "Underground setting code Required!"})},
      {"DD", "Z", "00", "", Lines({"Invalid underground magnetic code!"})},
      {"DD", "I", "02", "", Lines({"Invalid underground setting code with type selected!",
                                   "Invalid underground setting code!"})},
      {"DD", "I", "15", "TOF", ""},
      {"", "", "", "TOX", Lines({"Invalid app code(s)"})},
      {"", "", "", "XY", Lines({"Invalid app code(s)", "Invalid app code(s)"})},
  };
  for (const Case& c : cases) {
    CleanNewMark();
    m.SetText("cboUMkType", c.type);
    m.SetText("cboUMagCode", c.magnetic);
    m.SetText("cboUSetCode", c.setting);
    m.SetText("cboApp", c.app);
    Check();
    EXPECT_EQ(Findings(), c.findings) << c.type << "/" << c.magnetic << "/" << c.setting << "/" << c.app;
  }
  // The last two cases leave these boxes blank, so the values from the case with setting 15 are
  // still the ones kept: blank boxes do not overwrite a setting.
  EXPECT_EQ(GetSetting("Parvane", "Settings", "UMkType"), "DD");
  EXPECT_EQ(GetSetting("Parvane", "Settings", "USetCode"), "15");
}

TEST_F(HeadingCheckTest, AgenciesAndConditions) {
  // Mode M does not look at the setting agency, date or chief of party.
  CleanRecovery(4, "M");
  // An empty agency and a date far outside the project would both be noticed on a new mark; in
  // this mode neither draws a prompt.
  m.SetText("cboMonAgcy", "");
  m.SetText("txtDateSet", "1492");
  EXPECT_EQ(Check(), 0);
  EXPECT_TRUE(asked.empty());

  // An unlisted setting agency: fine for a type numbered 0, kept as last used.
  CleanNewMark();
  m.SetText("cboMonAgcy", "ZZZ");
  EXPECT_EQ(Check(), 0);
  EXPECT_EQ(m.Text("cboMonAgcyGrp"), "");
  EXPECT_EQ(GetSetting("Parvane", "Settings", "MonAgcy"), "ZZZ");
  // ... but not for a landmark.
  CleanNewMark();
  m.SetText("cboMonAgcy", "ZZZ");
  m.SetText("cboSurfType", "23");
  // The setting must be blank for a landmark, and the magnetic and stability codes are cleared
  // with it, so that the agency is the only thing left to complain about.
  m.SetText("cboSurfSet", "");
  m.SetText("cboSurfMag", "");
  m.SetText("cboSurfCat", "L");
  m.SetText("cboStabOver", "");
  Check();
  EXPECT_EQ(Findings(), Lines({"Monumenting agency invalid!"}));
  EXPECT_TRUE(Painted("cboMonAgcy"));

  CleanNewMark();
  // A date that cannot be read is emptied as well as reported.
  m.SetText("txtDateSet", "2001x");
  Check();
  EXPECT_EQ(Findings(), Lines({"Invald setting date!"}));
  EXPECT_EQ(m.Text("txtDateSet"), "");

  // An unlisted recovering agency: the group painted, no message for it.
  CleanRecovery();
  m.SetText("cboRecAgcy", "ZZZ");
  m.SetText("txtDateRec", "");
  m.SetText("txtRecCOP", " ");
  Check();
  EXPECT_EQ(Findings(), Lines({"Date recovered required!", "Recovered COP required!"}));
  EXPECT_TRUE(Painted("cboRcvrAgcyGrp"));
  CleanRecovery();
  m.SetText("cboRecAgcy", "");
  // Month 13 and day 40 make this date invalid rather than missing, so the message differs from
  // the one for an empty box.
  m.SetText("txtDateRec", "20201340");
  m.SetText("cboCondition", "Q");
  Check();
  EXPECT_EQ(Findings(), Lines({"Recovery agency code required!", "Invalid recovery date!",
                               "Recovery condition invalid!"}));
  EXPECT_EQ(m.Text("cboCondition"), "");
  CleanRecovery();
  // A blank condition is reported as required, while the unknown Q above is reported as invalid
  // and emptied.
  m.SetText("cboCondition", " ");
  Check();
  EXPECT_EQ(Findings(), Lines({"Recovery condition required!"}));

  // The logo group follows the logo agency, empty when it is not listed.
  CleanNewMark();
  m.SetText("cboLogoGroup", "Q");
  // The agency is looked up without its blanks, giving group S in place of Q, but the box keeps
  // the text as typed.
  m.SetText("cboAgcyInsc", " QZSTA ");
  Check();
  EXPECT_EQ(m.Text("cboLogoGroup"), "S");
  EXPECT_EQ(m.Text("cboAgcyInsc"), " QZSTA ");
  m.SetText("cboAgcyInsc", "ZZZ");
  Check();
  EXPECT_EQ(m.Text("cboLogoGroup"), "");

  // Mode N: recovery type N forces condition N, which passes; no surface rules.
  CleanRecovery(6, "N");
  m.SetText("cboCondition", "G");
  m.SetText("cboSurfType", "");
  // A lower-case magnetic code and an empty type would each be a finding on a new mark; passing
  // here shows that the surface rules are skipped.
  m.SetText("cboSurfMag", "q");
  EXPECT_EQ(Check(), 0);
  EXPECT_EQ(m.Text("cboCondition"), "N");
}

TEST_F(HeadingCheckTest, SurfaceMarkerRules) {
  struct Case {
    const char* what;
    // Changes laid over a clean new mark, so each case states only what differs from one that
    // passes.
    std::vector<std::pair<const char*, const char*>> boxes;
    std::string findings;
    // Boxes that must be painted. An empty list is the stricter claim that no box is painted at
    // all, which also covers the landmark case, whose findings paint nothing.
    std::vector<const char*> painted;
  };
  // Most cases that change the setting also clear the stability code, because A is refused with
  // some settings, such as 20, and would add a finding. The phrase depends on the setting: 35
  // demands one, 16 forbids one and 14 allows either. Settings 16 and 20 are given a depth with
  // units where depth is not the point, while 10 accepts an empty depth. Depth and units must be
  // filled in together, for the rod and the sleeve alike.
  const Case cases[] = {
      {"landmark with code and phrase",
       {{"cboSurfType", "23"}, {"cboSurfCat", "L"}, {"cboSurfSet", "10"}, {"txtSetPhrase", "ON ROCK"},
        {"cboSurfMag", ""}, {"cboStabOver", ""}},
       Lines({"Setting phrase must be blank for landmarks!", "Setting code must be blank for landmarks!"}),
       {}},
      {"category from the type", {{"cboSurfCat", ""}}, "", {}},
      {"unknown category", {{"cboSurfCat", "Q"}}, Lines({"Invalid surface mark category code!"}), {"cboSurfCat"}},
      {"no type", {{"cboSurfType", ""}, {"cboSurfCat", "D"}},
       Lines({"Surface mark type entry Required!"}), {"cboSurfType"}},
      {"type not with setting", {{"cboSurfSet", "07"}, {"cboStabOver", ""}},
       Lines({"Mark type not allowed with setting code shown!"}), {"cboSurfType", "cboSurfSet"}},
      {"35 without phrase, with FPR", {{"cboSurfSet", "35"}, {"cboFPRCode", "F"}, {"cboStabOver", ""}},
       Lines({"Setting phrase must be shown for setting indicated!",
              "FPR code must be blank for setting indicated!"}),
       {"txtSetPhrase", "cboFPRCode"}},
      {"16 with phrase",
       {{"cboSurfSet", "16"}, {"txtSetPhrase", "IN  ROCK"}, {"cboStabOver", ""}, {"txtDepth", "3"},
        {"cboDepthUnits", "M"}},
       Lines({"Setting phrase must be blank for setting indicated!"}), {"txtSetPhrase"}},
      {"14 with phrase", {{"cboSurfSet", "14"}, {"txtSetPhrase", "IN ROCK"}, {"cboStabOver", ""}}, "", {}},
      {"projecting without height",
       {{"cboFPRCode", "P"}}, Lines({"Height/depth required!", "Height/depth units required!"}),
       {"txtFPRHt", "cboFPRUnits"}},
      {"lower-case magnetic", {{"cboSurfMag", "i"}}, Lines({"Invalid surface mark magnetic code!"}), {"cboSurfMag"}},
      {"new mark without magnetic", {{"cboSurfMag", ""}},
       Lines({"Surface mark magnetic code required for new marks!"}), {"cboSurfMag"}},
      {"rod without depth", {{"cboSurfSet", "20"}, {"cboStabOver", ""}},
       Lines({"Rod/pipe sleeve depth required!"}), {"txtDepth"}},
      {"depth units, setting 10", {{"cboSurfSet", "10"}, {"cboStabOver", ""}, {"cboDepthUnits", "FT"}},
       Lines({"Rod/pipe depth units must be blank if depth is blank!"}), {"cboDepthUnits"}},
      {"depth without units", {{"cboSurfSet", "10"}, {"cboStabOver", ""}, {"txtDepth", "3"}},
       Lines({"Rod/pipe depth units required!"}), {"cboDepthUnits"}},
      {"sleeve units alone", {{"cboSleeveUnits", "FT"}},
       Lines({"Sleeve depth units must be blank if sleeve depth is blank!"}), {"cboSleeveUnits"}},
      {"sleeve alone", {{"txtSleve", "1"}}, Lines({"Sleeve depth units required!"}), {"cboSleeveUnits"}},
      {"stability A with 20",
       {{"cboSurfSet", "20"}, {"txtDepth", "3"}, {"cboDepthUnits", "M"}},
       Lines({"Invalid stability code for surface mark setting!"}), {"cboStabOver"}},
      {"stability A with 40", {{"cboSurfSet", "40"}, {"txtSetPhrase", "IN ROCK"}}, "", {}},
      {"stability A with 49", {{"cboSurfSet", "49"}, {"txtDepth", "3"}, {"cboDepthUnits", "M"}}, "", {}},
      {"stability A with 60", {{"cboSurfSet", "60"}, {"txtDepth", "3"}, {"cboDepthUnits", "M"}}, "", {}},
  };
  for (const Case& c : cases) {
    CleanNewMark();
    for (const auto& [box, text] : c.boxes) m.SetText(box, text);
    Check();
    EXPECT_EQ(Findings(), c.findings) << c.what;
    for (const char* box : c.painted) EXPECT_TRUE(Painted(box)) << c.what << " " << box;
    if (c.painted.empty()) {
      // Painted takes a C string, so this relies on the names in kDescBoxes ending in a NUL.
      for (const DescBoxRow& row : kDescBoxes) EXPECT_FALSE(Painted(row.box.data())) << c.what << " " << row.box;
    }
  }
  EXPECT_EQ(GetSetting("Parvane", "Settings", "SurfType"), "DD");
  CleanNewMark();
  m.SetText("cboSurfCat", "");
  Check();
  EXPECT_EQ(m.Text("cboSurfCat"), "D");
  CleanNewMark();
  // The phrase shrinks like the designation, five blanks to three to two, but the double blank
  // left over is accepted here.
  m.SetText("txtSetPhrase", "  IN     ROCK ");
  Check();
  EXPECT_EQ(m.Text("txtSetPhrase"), "IN  ROCK");
  CleanNewMark();
  // Setting 15 is not among the SMonuset rows for DD, so this step looks at the rod and pipe flag
  // and not at the findings.
  m.SetText("cboSurfSet", "15");
  m.SetText("cboStabOver", "");
  m.SetText("txtDepth", "3");
  m.SetText("cboDepthUnits", "M");
  Check();
  EXPECT_EQ(m.intRodPipe, 1);
}

TEST_F(HeadingCheckTest, ConditionXEmptiesTheMonumentButStillChecksTheType) {
  CleanRecovery();
  m.SetText("cboCondition", "X");
  m.SetText("cboFPRCode", "P");
  m.SetText("txtFPRHt", "3");
  m.SetText("cboFPRUnits", "IN");
  m.SetText("txtDepth", "3");
  m.SetText("cboDepthUnits", "M");
  // 07 is not allowed for DD. The finding it draws proves that the type and setting are still
  // compared although the other monument boxes are emptied.
  m.SetText("cboSurfSet", "07");
  m.SetText("cboStabOver", "");
  Check();
  EXPECT_EQ(Findings(), Lines({"Mark type not allowed with setting code shown!"}));
  for (const char* box : {"cboSurfCat", "cboFPRCode", "txtFPRHt", "cboFPRUnits", "cboDepthUnits"})
    EXPECT_EQ(m.Text(box), "") << box;
  // The depth keeps its text while its units are emptied, and no finding about missing units
  // follows.
  EXPECT_EQ(m.Text("txtDepth"), "3");
}

TEST_F(HeadingCheckTest, AResetMarkNamesItsParent) {
  CleanNewMark();
  m.SetText("txtDesignation", "SMITH RESET");
  Check();
  EXPECT_EQ(Findings(), Lines({"PID of parent mark required for reset marks!",
                               "Designation of parent mark required for reset marks!"}));
  EXPECT_TRUE(Painted("txtOldPID"));
  EXPECT_TRUE(Painted("txtRstDesig"));
  // The same name on a recovery needs no parent, so the rule applies to new marks only.
  CleanRecovery();
  m.SetText("txtDesignation", "SMITH RESET");
  EXPECT_EQ(Check(), 0);
  CleanNewMark();
  // The word is matched in capitals only. In lower case it draws one message for each letter, the
  // repeated e included, and none about a parent.
  m.SetText("txtDesignation", "SMITH reset");
  Check();
  EXPECT_EQ(Findings(), Lines({"Invalid character (r) in designation!", "Invalid character (e) in designation!",
                               "Invalid character (s) in designation!", "Invalid character (e) in designation!",
                               "Invalid character (t) in designation!"}));
}

// The D-file separates fields with "@" and cannot escape one.
TEST_F(HeadingCheckTest, AnAtSignInAnyBoxIsRefused) {
  CleanNewMark();
  // The finding names the field, Stamping or NewText, and not the box, so both pairs are spelled
  // out below.
  m.SetText("txtStamp", "A@B");
  m.SetText("txtViewFile", "SEE @ HERE.");
  Check();
  EXPECT_EQ(Findings(), Lines({"\"@\" is not allowed (Stamping)!", "\"@\" is not allowed (NewText)!"}));
  EXPECT_TRUE(Painted("txtStamp"));
  EXPECT_TRUE(Painted("txtViewFile"));
}

TEST_F(HeadingCheckTest, AnUnreadableTableEndsTheCheck) {
  for (const char* table : {"Country.dat", "SMonuset.dat", "Monument_Category.dat", "Umonuset.dat"}) {
    // One table at a time is moved aside and put back at the end of the turn, so each failure has
    // a single cause.
    fs::rename(dir / table, dir / "aside");
    CleanNewMark();
    // The blank category makes the check consult Monument_Category.dat, and the underground codes
    // below make it consult Umonuset.dat; a table that is not read could not fail.
    m.SetText("cboSurfCat", "");
    m.SetText("cboUMkType", "DD");
    m.SetText("cboUMagCode", "I");
    m.SetText("cboUSetCode", "00");
    // This would normally be a finding. That the error is the only prompt shows that the closing
    // prompt, and the Yes waiting for it, are never reached.
    m.SetText("txtDesignation", "");
    EXPECT_EQ(Check(MsgResult::Yes), 1) << table;
    ASSERT_EQ(asked.size(), 1u) << table;
    EXPECT_EQ(asked[0].text, "Error in CheckHeading procedure\r\nFile not found") << table;
    EXPECT_EQ(asked[0].title, "Error 53");
    EXPECT_EQ(asked[0].icon, MsgIcon::Critical);
    fs::rename(dir / "aside", dir / table);
  }
}

// Against the shipped tables: the codes the B-file import gives a new mark
// (category O, type Z, setting 00, magnetic N, stability D, logo NONE) pass,
// NONE's group is M, and the county box lists counties the check accepts:
// for every state the longest item it lists (the one a cut name would hit;
// a whole check per county would take minutes).
TEST_F(HeadingCheckTest, ShippedTablesAcceptImportCodesAndListedCounties) {
  strSupportPath = pvtest::SupportDir().string() + "/";
  CleanNewMark();
  for (const auto& [box, text] : std::initializer_list<std::pair<const char*, const char*>>{
           {"cboSurfCat", "O"}, {"cboSurfType", "Z"}, {"cboSurfSet", "00"}, {"cboSurfMag", "N"},
           {"cboStabOver", "D"}, {"cboAgcyInsc", "NONE"}})
    m.SetText(box, text);
  EXPECT_EQ(Check(), 0);
  EXPECT_EQ(Findings(), "");
  EXPECT_EQ(m.Text("cboLogoGroup"), "M");

  std::vector<std::string> states;
  bool us = false;
  for (const std::string& l : SplitLines(pvtest::ReadBytes(pvtest::SupportDir() / "Country.dat"))) {
    // The two-letter code starts at index 4, after "RA*;" or "RB*;". The flag holds until the next
    // country row, so only states listed under US are collected.
    if (l.compare(0, 3, "RA*") == 0) us = l.substr(4, 2) == "US";
    else if (us && l.compare(0, 3, "RB*") == 0) states.push_back(l.substr(4, 2));
  }
  // Guards the loop below: if the rows were misread, it would run over too few states and still
  // pass.
  ASSERT_GE(states.size(), 56u);
  DescRecord rec;
  std::size_t counties = 0;
  for (const std::string& state : states) {
    CleanNewMark();
    m.SetText("cboState", state);
    // Leaving the state box is what fills the county list, so it must come before the items are
    // read.
    m.LeaveBox("cboState", rec);
    const std::vector<std::string> items = m.Box("cboCounty").items;
    if (items.empty()) continue;
    std::string longest;
    for (const std::string& item : items)
      if (item.size() > longest.size()) longest = item;
    m.SetText("cboCounty", longest);
    Check();
    // Only the county finding is looked for, since a clean mark moved to another state need not be
    // free of every other one.
    ASSERT_EQ(Findings().find("Invalid county entry!"), std::string::npos) << state << " " << longest;
    ++counties;
  }
  // States without listed counties are skipped above, so this makes sure that enough of them were
  // really checked.
  EXPECT_GE(counties, 56u);
}

}  // namespace headingcheck_test

namespace headingcheck_test {

// Whatever the boxes hold (pasted bytes, a half-typed code, NULs, far too
// long texts), the check answers with messages and ends.
TEST_F(HeadingCheckTest, AnyBoxContentsGiveMessagesNeverACrash) {
  // The NUL is built with a count because the literal "\0" would turn into an empty string. The
  // 300 letters go far beyond the designation limit, and pieces are joined in pairs to make odder
  // mixtures.
  const std::vector<std::string> pieces = {"", " ", "  ", "A", "a", "0", "00", "12", "-", ".", "@",
                                           std::string(1, '\0'), "\xE9", "DD", "F", "L", "X", "N",
                                           "23", "99", std::string(300, 'Z'), "1.5", "  .  ", "RESET"};
  // A fixed seed starts the same sequence on every run, so a failing run number can be looked into
  // again.
  unsigned seed = 7;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // Uses the higher bits of the state, giving 0 to 32767; the low bits of such a generator
    // repeat quickly and would make the small remainders below regular.
    return (seed >> 16) & 0x7FFF;
  };
  for (int run = 0; run < 40; ++run) {
    CleanNewMark();
    m.intDescMode = static_cast<std::int16_t>(std::vector<int>{0, 1, 3, 4, 5, 6}[next() % 6]);
    // About one box in three is overwritten, so most of the clean mark survives and the check gets
    // past its first stop in many runs.
    for (const DescBoxRow& row : kDescBoxes)
      if (next() % 3 == 0) m.SetText(row.box, pieces[next() % pieces.size()] + pieces[next() % pieces.size()]);
    const std::int16_t e = Check(next() % 2 ? MsgResult::Yes : MsgResult::No);
    EXPECT_TRUE(e == 0 || e == 1) << run;
    // One question about the set date and one closing prompt make two, so even the worst contents
    // must not bring up a prompt for each fault.
    EXPECT_LE(asked.size(), 2u) << run;
  }
}

}  // namespace headingcheck_test
