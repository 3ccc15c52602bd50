// Code-table look-ups against small byte-exact tables written per test, plus
// a few checks of the shipped support tables.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/lineends.h"
#include "platform/prompts.h"
#include "store/lookups.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// Names deliberately in other letter cases than the code asks for.
const char* kContrib =
    "FQZV   QZV (KEEPS THE DATABASE)\r\n"
    "SQZSTA EXAMPLE STATE ROADS OFFICE\r\n"
    "CCTY01 ESSEX COUNTY SURVEYOR    (FORMERLY ESSEX CO ENGINEER)\r\n"
    "CCTY0  SHORT CODE AGENCY\r\n";

const char* kCountry =
    "RA*;CA CANADA\r\n"
    "RB*;ON ONTARIO                                                     \r\n"
    "RC*;001;TORONTO\r\n"
    "RB*;QC UNIDENTIFIED PROVINCE OF QUEBEC                             \r\n"
    "RA*;MX MEXICO\r\n"
    "RB*;XX UNIDENTIFIED REGION OF                                      \r\n"
    "RA*;US UNITED STATES\r\n"
    "RB*;DE DELAWARE                                                    \r\n"
    "RC*;001;KENT\r\n"
    "RC*;003;NEW CASTLE\r\n"
    "RC*;005;SUSSEX\r\n"
    "RB*;NJ NEW JERSEY                                                  \r\n"
    "RC*;013;ESSEX\r\n"
    "RC*;021;MERCER\r\n"
    "RB*;VA VIRGINIA                                                    \r\n"
    "RC*;159;RICHMOND\r\n"
    "RC*;760;RICHMOND CITY\r\n";

const char* kMonumentCategory =
    "D;DB\r\n"
    "D;DS\r\n"
    "R;F\r\n"
    "L;05\r\n";

const char* kSetting =
    "00 UNSPECIFIED\r\n"
    "08 SET IN BEDROCK\r\n"
    "36 SET IN A MASSIVE STRUCTURE\r\n"
    "XX NO NUMBER GOES TO ENTRY 0\r\n";

class LookupsTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    dir_ = pvtest::MakeTempDir("support");
    strSupportPath = dir_.string() + "/";
    prompts_ = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts_);
  }
  void TearDown() override {
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ProgramStateTest::TearDown();
  }
  void Put(const std::string& name, const std::string& bytes) {
    pvtest::WriteBytes(dir_ / name, bytes);
  }
  fs::path dir_;
  std::shared_ptr<ScriptedPrompts> prompts_;
};

TEST_F(LookupsTest, AgencyByCodeCutsRemarkAndGivesGroup) {
  Put("CONTRIB.DAT", kContrib);
  struct Case {
    std::string code, group, name;
  } cases[] = {
      {"QZSTA ", "S", "EXAMPLE STATE ROADS OFFICE"},
      {"QZV   ", "F", "QZV"},                    // remark in parentheses dropped
      {"CTY01 ", "C", "ESSEX COUNTY SURVEYOR"},  // remark after blanks, name trimmed
      {"CTY0", "C", "ESSEX COUNTY SURVEYOR"},    // first code field beginning with it
  };
  for (const Case& c : cases) {
    std::string code = c.code, group = "?", name;
    std::string err = "x";
    LookupAgency(code, group, name, &err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(group, c.group) << c.code;
    EXPECT_EQ(name, c.name) << c.code;
    EXPECT_EQ(code, c.code);
  }
}

TEST_F(LookupsTest, AgencyUnknownCodeGivesBlankGroupAndKeepsName) {
  Put("contrib.dat", kContrib);
  std::string code = "ZZZZZZ", group = "S", name = "KEPT";
  LookupAgency(code, group, name);
  EXPECT_EQ(group, " ");
  EXPECT_EQ(name, "KEPT");
}

TEST_F(LookupsTest, AgencyByNameInAnyCase) {
  Put("Contrib.dat", kContrib);
  for (std::string blankCode : {std::string(6, ' '), std::string(6, '\0'), std::string()}) {
    for (std::string typed : {"example state roads office", "  EXAMPLE STATE ROADS OFFICE "}) {
      std::string code = blankCode, group, name = typed;
      LookupAgency(code, group, name);
      EXPECT_EQ(code, "QZSTA ");
      EXPECT_EQ(group, "S");
    }
  }
  // The name with its remark cut off is what a name is compared with.
  std::string code(6, ' '), group, name = "qzv";
  LookupAgency(code, group, name);
  EXPECT_EQ(code, "QZV   ");
}

TEST_F(LookupsTest, AgencyBlankCodeAndEmptyNameChangeNothing) {
  Put("Contrib.dat", kContrib);
  std::string code("\0\0 \0  ", 6), group = "g", name;
  LookupAgency(code, group, name);
  EXPECT_EQ(code, std::string("\0\0 \0  ", 6));
  EXPECT_EQ(group, "g");
  EXPECT_EQ(name, "");
  // An unknown name changes nothing either.
  code = "      ";
  name = "NOBODY";
  LookupAgency(code, group, name);
  EXPECT_EQ(code, "      ");
  EXPECT_EQ(group, "g");
}

TEST_F(LookupsTest, AgencyTableIsCachedOnlyAfterASuccessfulRead) {
  std::string code = "QZSTA ", group = "g", name = "n", err;
  LookupAgency(code, group, name, &err);
  EXPECT_EQ(err, "File not found");
  EXPECT_EQ(group, "g");
  EXPECT_EQ(name, "n");

  Put("Contrib.dat", kContrib);
  LookupAgency(code, group, name, &err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(group, "S");

  // Kept for the rest of the run: a later change of the file is not seen.
  fs::remove(dir_ / "Contrib.dat");
  name.clear();
  LookupAgency(code, group, name, &err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(name, "EXAMPLE STATE ROADS OFFICE");
}

TEST_F(LookupsTest, MonumentCategoryFromColumnThree) {
  Put("MONUMENT_CATEGORY.DAT", kMonumentCategory);
  EXPECT_EQ(MonumentCategory("DS"), "D");
  EXPECT_EQ(MonumentCategory("F"), "R");
  EXPECT_EQ(MonumentCategory("05"), "L");
  EXPECT_EQ(MonumentCategory("ds"), "");
  EXPECT_EQ(MonumentCategory("ZZ"), "");
}

TEST_F(LookupsTest, MonumentCategoryMissingTableIsAnError) {
  std::string err;
  EXPECT_EQ(MonumentCategory("DS", &err), "");
  EXPECT_EQ(err, "File not found");
}

TEST_F(LookupsTest, SettingTextByCode) {
  Put("setting.dat", kSetting);
  EXPECT_EQ(SettingText(8), "SET IN BEDROCK");  // "08" fills entry 8
  EXPECT_EQ(SettingText(36), "SET IN A MASSIVE STRUCTURE");
  EXPECT_EQ(SettingText(0), "NO NUMBER GOES TO ENTRY 0");  // later line wins
  EXPECT_EQ(SettingText(12), "");
  EXPECT_TRUE(prompts_->asked.empty());

  // Read again on every call.
  Put("setting.dat", "08 CHANGED\r\n");
  EXPECT_EQ(SettingText(8), "CHANGED");
}

TEST_F(LookupsTest, SettingTextFailuresReportTheirMessage) {
  struct Case {
    const char* file;  // nullptr: no Setting.dat
    int code;
    const char* message;
  } cases[] = {
      {nullptr, 8, "File not found"},
      {"08 A\r\n", 100, "Subscript out of range"},
      {"08 A\r\n", -1, "Subscript out of range"},
      {"08 A\r\n-5 NEGATIVE\r\n", 8, "Subscript out of range"},
  };
  for (const Case& c : cases) {
    fs::remove(dir_ / "Setting.dat");
    if (c.file) Put("Setting.dat", c.file);
    std::string err = "\x01untouched";
    EXPECT_EQ(SettingText(c.code, &err), "");
    EXPECT_EQ(err, c.message) << c.code;
    EXPECT_TRUE(prompts_->asked.empty());  // the window shows it, not the look-up
  }
}

// A table that exists but cannot be read (here a folder of that name) fails
// like a missing one: the failure's description, nothing cached.
TEST_F(LookupsTest, UnreadableTablesReportTheirFailure) {
  for (const char* name : {"Contrib.dat", "Setting.dat", "Country.dat", "Monument_Category.dat"})
    fs::create_directory(dir_ / name);
  const std::string kAccess = "Path/File access error";
  std::string code = "QZV   ", group = "g", name = "n", err;
  LookupAgency(code, group, name, &err);
  EXPECT_EQ(err, kAccess);
  EXPECT_EQ(group, "g");
  std::string county = "old";
  LookupCountyCode("DE", "KENT", county, &err);
  EXPECT_EQ(err, kAccess);
  EXPECT_EQ(county, "old");
  std::string region = "??", third;
  NameForeignRegion("ONTARIO", region, third, &err);
  EXPECT_EQ(err, kAccess);
  EXPECT_EQ(MonumentCategory("DS", &err), "");
  EXPECT_EQ(err, kAccess);
  EXPECT_EQ(SettingText(8, &err), "");
  EXPECT_EQ(err, kAccess);
  EXPECT_EQ(std::string(kTitleSettingText), "Instrument Set Function");
  EXPECT_TRUE(prompts_->asked.empty());
  EXPECT_FALSE(IsKnownAgency("QZV"));

  // Nothing was cached: once the tables are readable the look-ups work.
  fs::remove(dir_ / "Contrib.dat");
  Put("Contrib.dat", kContrib);
  LookupAgency(code, group, name, &err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(name, "QZV");
}

TEST_F(LookupsTest, CountyCodeInsideTheStatesBlock) {
  Put("country.DAT", kCountry);
  struct Case {
    std::string state, county, code;
  } cases[] = {
      {"DE", "KENT", "001"},
      {"DE", "SUSSEX", "005"},
      {"NJ", "ESSEX", "013"},
      {"VA", "RICHMOND CITY", "760"},
      {"DE", "ESSEX", ""},      // a county of another state
      {"DE", "kent", ""},       // case counts
      {"DE", "KENT ", ""},      // trailing blanks count
      {"ON", "TORONTO", "001"}, // not in the US block, still found by its RB line
      {"PR", "KENT", ""},
      {"", "KENT", ""},
  };
  for (const Case& c : cases) {
    std::string code = "old", err = "x";
    LookupCountyCode(c.state, c.county, code, &err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(code, c.code) << c.state << "/" << c.county;
  }
}

// A table longer than 9,999 lines: the states' line numbers have five
// digits. A region of another country with the same two-letter code as a
// state comes first, so a scan that does not start at the state's own line
// finds the wrong block.
TEST_F(LookupsTest, CountyCodeInALongTable) {
  std::string text = "RA*;XX ELSEWHERE\r\n"
                     "RB*;NJ NORTHERN JURISDICTION                                    \r\n"
                     "RC*;001;KENT\r\n";
  for (int i = 0; i < 10500; ++i) text += "RC*;999;FILLER\r\n";
  text += "RA*;US UNITED STATES\r\n"
          "RB*;DE DELAWARE                                                    \r\n"
          "RC*;001;KENT\r\n"
          "RB*;NJ NEW JERSEY                                                  \r\n"
          "RC*;013;ESSEX\r\n"
          "RC*;099;KENT\r\n";
  Put("Country.dat", text);
  struct Case {
    std::string state, county, code;
  } cases[] = {
      {"DE", "KENT", "001"},
      {"NJ", "KENT", "099"},
      {"NJ", "ESSEX", "013"},
      {"XX", "KENT", ""},  // no RB line of that code
  };
  for (const Case& c : cases) {
    std::string code = "old", err;
    LookupCountyCode(c.state, c.county, code, &err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(code, c.code) << c.state << "/" << c.county;
  }
}

TEST_F(LookupsTest, CountyCodeMissingTable) {
  std::string code = "old", err;
  LookupCountyCode("DE", "KENT", code, &err);
  EXPECT_EQ(err, "File not found");
  EXPECT_EQ(code, "old");
}

TEST_F(LookupsTest, ForeignRegionFromNamesInText) {
  Put("Country.dat", kCountry);
  struct Case {
    std::string text, code;
  } cases[] = {
      {"12 KM N OF TORONTO, ONTARIO", "ON"},
      {"QUEBEC CITY", "QC"},               // prefix removed from the region name
      {"NEW JERSEY TURNPIKE", "NJ"},
      {"WEST VIRGINIA", "VA"},             // first region whose name occurs wins
      {"UNIDENTIFIED REGION OF", "??"},    // an emptied name never matches
      {"ontario", "??"},
  };
  for (const Case& c : cases) {
    std::string code = "??", third = "x";
    NameForeignRegion(c.text, code, third);
    EXPECT_EQ(code, c.code) << c.text;
    EXPECT_EQ(third, "");
  }
}

TEST_F(LookupsTest, CountryOfStateExactCodesOnly) {
  struct Case {
    std::string state, country;
  } cases[] = {
      {"DE", "US"}, {"NH", "US"}, {"NJ", "US"}, {"DC", "US"}, {"WY", "US"},
      {"PR", "--"}, {"ca", "--"}, {"CA ", "--"}, {"", "--"}, {"ON", "--"},
  };
  for (const Case& c : cases) {
    std::string country = "--";
    CountryOfState(c.state, country);
    EXPECT_EQ(country, c.country) << "[" << c.state << "]";
  }
}

TEST_F(LookupsTest, KnownAgencyIsASubstringTest) {
  EXPECT_FALSE(IsKnownAgency("QZV"));  // no table anywhere: nothing cached
  Put("Contrib.dat", kContrib);
  EXPECT_TRUE(IsKnownAgency("QZV   "));
  EXPECT_TRUE(IsKnownAgency("QZSTA"));
  EXPECT_TRUE(IsKnownAgency("ZST"));  // part of a code
  EXPECT_TRUE(IsKnownAgency(""));
  EXPECT_FALSE(IsKnownAgency("ABCDEF"));
  EXPECT_FALSE(IsKnownAgency("qzsta"));
}

std::vector<std::string> ShippedLines(const char* name) {
  std::vector<std::string> out;
  for (const std::string& l : SplitLines(pvtest::ReadBytes(pvtest::SupportDir() / name)))
    if (!l.empty()) out.push_back(l);
  EXPECT_FALSE(out.empty()) << name;
  return out;
}

std::string TwoDigitCode(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

// The surface category a Monument.dat line is listed under, by its first
// character ("" for a line that is never listed).
std::string ListedMonumentCategory(const std::string& line) {
  const char c = line.empty() ? ' ' : line[0];
  if (c >= '0' && c <= '9') return "L";
  if (c == 'D') return "D";
  if (c == 'F' || c == 'I') return "R";
  if (c >= 'A' && c <= 'Z') return "O";
  return "";
}

// The shipped tables.
class ShippedTablesTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    strSupportPath = pvtest::SupportDir().string() + "/";
  }
};

TEST_F(ShippedTablesTest, CountyCodes) {
  struct Case {
    std::string state, county, code;
  } cases[] = {
      {"MD", "BALTIMORE", "005"}, {"MD", "BALTIMORE CITY", "510"},
      {"VA", "RICHMOND CITY", "760"}, {"MO", "ST LOUIS CITY", "510"},
      {"CT", "FAIRFIELD", "001"}, {"CT", "CAPITOL", "110"},
      {"AK", "WADE HAMPTON", "270"}, {"AK", "KUSILVAK", "158"}, {"AK", "CHUGACH", "063"},
      {"PR", "MAYAGUEZ", "097"}, {"NM", "DONA ANA", "013"}, {"IA", "OBRIEN", "141"},
      {"DC", "DISTRICT OF COLUMBIA", "001"},
  };
  for (const Case& c : cases) {
    std::string code, err;
    LookupCountyCode(c.state, c.county, code, &err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(code, c.code) << c.state << "/" << c.county;
  }
}

TEST_F(ShippedTablesTest, RegionsAndAgencies) {
  std::string code, third;
  NameForeignRegion("NEAR KINGSTON, ONTARIO", code, third);
  EXPECT_EQ(code, "ON");
  EXPECT_TRUE(IsKnownAgency("QZV   "));
  std::string agency = "QZV   ", group, name;
  LookupAgency(agency, group, name);
  EXPECT_EQ(name, "QZV");
  EXPECT_EQ(MonumentCategory("DS"), "D");
  EXPECT_EQ(MonumentCategory("F"), "R");
}

// Every agency code the programs' own rules name is in the table, under an
// organization category letter A-M, and its name carries no remark: the
// project data form takes a line's text from column 8 as the agency name,
// and the D-file check compares that name with the look-up's.
TEST_F(ShippedTablesTest, AgencyTableHoldsTheCodesTheRulesName) {
  for (const char* code : {"QZV   ", "GEOCAC", "NEWAGY", "NONE  ", "USE   ", "DIDOV ", "GPS   ",
                           "MON   ", "MRT   "}) {
    EXPECT_TRUE(IsKnownAgency(code)) << code;
    std::string agency = code, group, name, err;
    LookupAgency(agency, group, name, &err);
    EXPECT_EQ(err, "");
    ASSERT_EQ(group.size(), 1u);
    EXPECT_TRUE(group[0] >= 'A' && group[0] <= 'M') << code << " group " << group;
    EXPECT_EQ(name, std::string(code).substr(0, std::string(code).find(' '))) << code;
  }
  const std::string text = pvtest::ReadBytes(pvtest::SupportDir() / "Contrib.dat");
  for (std::size_t pos = 0, end; (end = text.find("\r\n", pos)) != std::string::npos; pos = end + 2) {
    const std::string line = text.substr(pos, end - pos);
    EXPECT_GE(line.size(), 8u) << line;
    EXPECT_TRUE(line[0] >= 'A' && line[0] <= 'M') << line;
    EXPECT_EQ(line.find('('), std::string::npos) << line;
  }
  // GEOCAC and DIDOV are the hand-held agencies: group M, which the unified
  // export leaves out.
  // So is NONE: the leveling program writes its logo as "MNONE".
  for (const char* code : {"DIDOV ", "GEOCAC", "NONE  "}) {
    std::string agency = code, group, name;
    LookupAgency(agency, group, name);
    EXPECT_EQ(group, "M") << code;
  }
}

// Every setting code the rules name has a text; codes no rule names have none.
TEST_F(ShippedTablesTest, SettingTableHoldsTheCodesTheRulesName) {
  auto prompts = std::make_shared<ScriptedPrompts>();
  InstallPrompts(prompts);
  for (int code : {0, 2, 4, 5, 7, 8, 9, 10, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                   30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
                   49, 50, 55, 56, 57, 58, 59, 60, 65, 66, 80}) {
    EXPECT_NE(SettingText(code), "") << code;
  }
  EXPECT_EQ(SettingText(1), "");
  EXPECT_TRUE(prompts->asked.empty());
  InstallPrompts(std::make_shared<ScriptedPrompts>());
}

// Monument.dat holds every monument code the rules name, once, each with the
// category its first character lists it under.
TEST_F(ShippedTablesTest, EveryMonumentTypeHasItsCategory) {
  std::set<std::string> expected;
  for (const char* d : {"DA", "DB", "DD", "DE", "DG", "DH", "DJ", "DK", "DM", "DO", "DP", "DQ", "DR",
                        "DS", "DT", "DU", "DV", "DW", "DZ"})
    expected.insert(d);
  for (char c = 'A'; c <= 'Z'; ++c)
    if (c != 'D') expected.insert(std::string(1, c));
  for (auto [a, b] : {std::pair{0, 5}, {11, 18}, {21, 28}, {41, 45}, {51, 58}, {61, 75}, {81, 95}})
    for (int n = a; n <= b; ++n) expected.insert(TwoDigitCode(n));

  std::set<std::string> codes;
  for (const std::string& l : ShippedLines("Monument.dat")) {
    const std::size_t semi = l.find(';');
    ASSERT_TRUE(semi == 1 || semi == 2) << l;
    const std::string code = l.substr(0, semi);
    EXPECT_TRUE(codes.insert(code).second) << "twice: " << l;
    ASSERT_NE(ListedMonumentCategory(l), "") << l;
    // The look-up the heading check and the datasheet import use.
    EXPECT_EQ(MonumentCategory(code), ListedMonumentCategory(l)) << l;
  }
  EXPECT_EQ(codes, expected);
}

// Setting.dat lines keep their columns; SMonuset.dat pairs the letter codes
// with the settings.
TEST_F(ShippedTablesTest, SettingCodesAndTheirPairs) {
  std::set<std::string> settings;
  for (const std::string& l : ShippedLines("Setting.dat")) {
    ASSERT_GE(l.size(), 4u) << l;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(l[0])) && std::isdigit(static_cast<unsigned char>(l[1])) && l[2] == ' ') << l;
    EXPECT_EQ(SettingText(std::stoi(l.substr(0, 2))), l.substr(3)) << l;
    settings.insert(l.substr(0, 2));
  }
  // Every code a rule of the heading check or the D-file check names.
  std::vector<std::string> named = {"00", "02", "04", "07", "08", "09", "65", "66", "80"};
  for (auto [a, b] : {std::pair{15, 24}, {30, 50}, {55, 60}})
    for (int n = a; n <= b; ++n) named.push_back(TwoDigitCode(n));
  for (const std::string& code : named) EXPECT_TRUE(settings.count(code)) << code;

  std::set<std::string> letterCodes;
  for (const std::string& l : ShippedLines("Monument.dat"))
    if (ListedMonumentCategory(l) != "L") letterCodes.insert(l.substr(0, l.find(';')));
  std::map<std::string, std::set<std::string>> pairs;
  for (const std::string& l : ShippedLines("SMonuset.dat")) {
    ASSERT_EQ(l.size(), 5u) << l;
    const std::string type = TrimBlanks(l.substr(0, 2));
    EXPECT_TRUE(letterCodes.count(type)) << l;
    EXPECT_TRUE(settings.count(l.substr(3, 2))) << l;
    EXPECT_TRUE(pairs[type].insert(l.substr(3, 2)).second) << "twice: " << l;
  }
  // Every letter code takes every setting, except the driven rod or pipe
  // settings (15-24, 45-50, 55-60) for the codes that may carry no depth.
  const std::string noDepth = "EGJKVY";
  for (const std::string& type : letterCodes)
    for (const std::string& s : settings) {
      const int n = std::stoi(s);
      const bool rodPipe = (n >= 15 && n <= 24) || (n >= 45 && n <= 50) || (n >= 55 && n <= 60);
      const bool allowed = !(type.size() == 1 && noDepth.find(type) != std::string::npos && rodPipe);
      EXPECT_EQ(pairs[type].count(s), allowed ? 1u : 0u) << type << " " << s;
    }
  // What the B-file import gives a new mark: type Z in setting 00.
  EXPECT_TRUE(pairs["Z"].count("00"));
}

// The underground boxes and their pairs: the codes the D-file check accepts.
TEST_F(ShippedTablesTest, UndergroundTypesAndSettings) {
  const std::vector<std::string> settings = {"00", "02", "04", "15", "16", "65", "66", "80"};
  std::vector<std::string> listed;
  for (const std::string& l : ShippedLines("Underground_Setting.dat")) listed.push_back(l.substr(0, 2));
  EXPECT_EQ(listed, settings);
  std::set<std::string> types;
  for (const char* t : {"A", "B", "C", "DD", "DE", "DH", "DO", "DR", "DS", "DZ", "E"}) types.insert(t);
  for (char c = 'G'; c <= 'Z'; ++c) types.insert(std::string(1, c));
  std::set<std::string> underground;
  for (const std::string& l : ShippedLines("Monucat.dat"))
    if (l.back() == 'U') underground.insert(l.substr(0, l.find(';')));
  EXPECT_EQ(underground, types);
  std::set<std::string> pairs, expected;
  for (const std::string& l : ShippedLines("Umonuset.dat")) pairs.insert(l);
  for (const std::string& t : types)
    for (const std::string& s : settings) expected.insert((t + " ").substr(0, 2) + " " + s);
  EXPECT_EQ(pairs, expected);
}

TEST_F(ShippedTablesTest, CountryLinesKeepTheirColumns) {
  std::string text = pvtest::ReadBytes(pvtest::SupportDir() / "Country.dat");
  ASSERT_FALSE(text.empty());
  std::size_t pos = 0, lines = 0;
  while (pos < text.size()) {
    std::size_t end = text.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
    std::string line = text.substr(pos, end - pos);
    ++lines;
    ASSERT_GE(line.size(), 7u) << line;
    EXPECT_EQ(line.substr(2, 2), "*;") << line;
    std::string kind = line.substr(0, 2);
    if (kind == "RB") {
      EXPECT_EQ(line.size(), 67u) << line;
    } else if (kind == "RC") {
      EXPECT_EQ(line[7], ';') << line;
      EXPECT_LE(line.size(), 8u + 25u) << line;
      EXPECT_EQ(line.find(';', 8), std::string::npos) << line;
    } else {
      EXPECT_EQ(kind, "RA") << line;
    }
    for (char ch : line) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << line;
    // County names can be typed in the county box, which takes A-Z and blank.
    if (kind == "RC") {
      EXPECT_EQ(line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ ", 8), std::string::npos) << line;
    }
    pos = end + 2;
  }
  EXPECT_GT(lines, 3000u);
}

}  // namespace
