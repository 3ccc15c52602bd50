// The Loopmark translator: token lists, a running byte for byte with and
// without probe temperatures, the observer prompts, short lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "leveling/translate/leveldefaults.h"
#include "leveling/translate/loopmark.h"
#include "platform/lineends.h"
#include "rawtranslate_support.h"

namespace loopmarktest {
namespace {

using rawtest::EquipmentLine;
using rawtest::Rec;

TEST(SplitQuotedTokensTest, Cases) {
  struct Case {
    std::string text;
    std::vector<std::string> tokens;
  };
  const std::vector<Case> cases = {
      {"ab \"c d\" e", {"ab", "c d", "e"}},
      {"ab   cd", {"ab", "cd"}},
      {" ab cd", {" ab", "cd"}},  // a leading blank stays with the first token
      {"a \"\" b", {"a", "", "b"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> tokens = {"stale"};
    EXPECT_EQ(SplitQuotedTokens(c.text, tokens), "") << c.text;
    EXPECT_EQ(tokens, c.tokens) << c.text;
  }
  std::vector<std::string> tokens;
  EXPECT_EQ(SplitQuotedTokens("ab \"cd", tokens), "A quoted value has no closing quote.");
}

// Tokens 1-23 of a running: date and times short by one character, rod 2
// left empty (rod 1's serial stands in).
std::vector<std::string> Head() {
  std::vector<std::string> t = {"LM", "xx12", "x", "60612", "815", "21.5", "x", "12", "1001",
                                "\"\"", "123456", "x", "60611", "700", "5.0"};
  t.resize(23, "x");
  return t;
}

class LoopmarkTest : public rawtest::TranslatorTest {
 protected:
  void SetUp() override {
    TranslatorTest::SetUp();
    Support("Observers.txt", "007 1.55 John Quincy Public\r\n008 0.00 Al Bo\r\n");
    Support("inst.dat", EquipmentLine("222", "123456", "050"));
    Support("Rods.dat", EquipmentLine("335", "1001"));
    raw = (job / "line1.txt").string();
    LvlDefaults().cboTempScale = "C";
  }
  void List(std::vector<std::string> tokens, const std::vector<std::string>& tail) {
    tokens.insert(tokens.end(), tail.begin(), tail.end());
    std::string text = "{";
    for (const std::string& t : tokens) text += " " + t;
    pvtest::WriteBytes(raw, text + " }\r\n");
  }
  void Translate() { TranslateLoopmark(raw, lvl, err, ErrMsg, *prompts); }
};

TEST_F(LoopmarkTest, RunningByteForByte) {
  List(Head(), {"1", "1.23456", "25.30", "0.56789", "24.80",   //
                "2", "1.00000", "20.00", "0.90000", "21.00",   //
                "E_", "x", "930", "x", "13", "18.2", "0", "1",  //
                "x", "1", "2", "JQP"});
  prompts->textAnswers = {"7"};
  Translate();
  ASSERT_EQ(ErrMsg, "");
  ASSERT_EQ(prompts->asked.size(), 1u);
  EXPECT_EQ(prompts->asked[0].text, "Enter observers number:");
  EXPECT_EQ(prompts->asked[0].title, "Translate Loopmark File");
  const std::string expected =
      Rec({{1, "I"}, {3, "222"}, {7, "123456  "}, {16, "050"}, {20, "F"}, {22, "335"},
           {26, "1001    "}, {42, "335"}, {46, "1001    "}, {62, "CM"}, {65, "1.55"}, {70, "C"},
           {72, "R"}, {74, "1"}, {76, "2"}}) +
      // 5.0 seconds: 0.024 mm/m.
      Rec({{1, "C"}, {3, "222"}, {7, "123456  "}, {16, "0700"}, {21, "060611"}, {28, " 0.024"},
           {35, "Y"}, {37, " 21.5"}, {43, "C"}}) +
      Rec({{1, "B"}, {3, "JQP"}, {7, "JQP"}, {11, "  12"}, {42, " 21.5"}, {48, "1"}, {50, "2"},
           {52, "0815"}, {57, "060612"}, {64, "1"}, {66, "1.55"}, {79, "P"}}) +
      // Standard errors of 9.99 are not written.
      Rec({{1, "S"}, {2, "  1"}, {6, "1.23456"}, {14, " 3"}, {22, "25.30"}, {28, "0.56789"},
           {36, " 3"}, {44, "24.80"}}) +
      Rec({{1, "S"}, {2, "  2"}, {6, "1.00000"}, {14, " 3"}, {22, "20.00"}, {28, "0.90000"},
           {36, " 3"}, {44, "21.00"}}) +
      Rec({{1, "E"}, {3, "  13"}, {34, " 18.2"}, {40, "0"}, {42, "1"}, {44, "0930"}, {49, "  2"},
           {53, " -0.5"}, {59, "  91.1"}, {66, "   0.76667"}, {91, "1"}});
  EXPECT_EQ(Lvl(), expected);
  EXPECT_EQ(Listing(), "");
}

TEST_F(LoopmarkTest, ProbeTemperaturesAndHeightPrompt) {
  LvlDefaults().txtLProbeHt = "0";
  LvlDefaults().txtUProbeHt = "";
  List(Head(), {"1", "1.23456", "25.30", "0.56789", "24.80", "22.5", "x", "23.5",  //
                "2", "1.00000", "20.00", "0.90000", "21.00", "21.5", "x", "22.5",  //
                "E_", "x", "1430", "x", "13", "18.2", "0", "1", "1", "2", "JQP"});
  // Observer 8's table height is "0.00": asked.
  prompts->textAnswers = {"8", "1.48"};
  Translate();
  ASSERT_EQ(ErrMsg, "");
  ASSERT_EQ(prompts->asked.size(), 2u);
  EXPECT_EQ(prompts->asked[1].text, "Enter observer height:");
  const std::vector<std::string> lines = SplitLines(Lvl());
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].substr(64, 4), "1.48");
  EXPECT_EQ(lines[2].substr(65, 13), "1.48 0.3 1.3 ");
  EXPECT_EQ(lines[3].substr(49), " 23.5  22.5");  // lower, then upper
  EXPECT_EQ(lines[5].substr(76, 11), " 23.0  22.0");
  EXPECT_EQ(LvlDefaults().txtLProbeHt + "|" + LvlDefaults().txtUProbeHt, "0.30|1.30");

  // A folder the field file cannot be made in fails before the observer is asked.
  prompts->textAnswers = {"8", "1.48"};
  ExpectReadOnlyFolderFailsFirst([&] { Translate(); });
}

TEST_F(LoopmarkTest, ShortListsAndMissingEquipment) {
  // Without "E_" the running is not complete: a failure, nothing written.
  pvtest::WriteBytes(lvl, "old\r\n");
  List(Head(), {"1", "1.23456", "25.30", "0.56789", "24.80", "2", "1", "2", "JQP"});
  prompts->textAnswers = {"7"};
  Translate();
  EXPECT_EQ(ErrMsg.rfind("Line 1: the file ends without a complete running", 0), 0u) << ErrMsg;
  EXPECT_EQ(Lvl(), "old\r\n");

  // An instrument missing from the table: the records are written and its
  // look-up's message comes back.
  std::vector<std::string> head = Head();
  head[10] = "999999";
  List(head, {"1", "1.23456", "25.30", "0.56789", "24.80", "E_", "x", "930", "x", "13", "18.2",
              "0", "1", "1", "2", "JQP"});
  prompts->textAnswers = {"7"};
  Translate();
  EXPECT_EQ(ErrMsg, "Instrument 999999 not found in Inst.dat file!");
  std::string kinds;
  for (const std::string& line : SplitLines(Lvl())) kinds += line[0];
  EXPECT_EQ(kinds, "ICBSE");

  // Lists too short, a brace without its blank, a quote left open, a number
  // out of range, an observer number out of range: a message naming the line
  // the translation stopped at, and nothing written.
  std::string outOfRange = "{ LM xx12 x 60612 815 21.5 x\r\n\r\n99999";
  for (std::size_t i = 8; i < Head().size(); ++i) outOfRange += " " + Head()[i];
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"{ LM xx12 x 60612 }", "Line 1: Token 5 is missing: the list has 4 tokens."},
      {"{ LM xx12\r\nx 60612\r\n }\r\n", "Line 2: Token 5 is missing: the list has 4 tokens."},
      {"{ LM\r\nxx12}", "Line 2: The list's closing brace has no blank before it."},
      {"{ LM\r\n\r\n\"xx12 }", "Line 3: A quoted value has no closing quote."},
      {outOfRange + " 1 1.2 25.3 0.5 24.8 E_ x 930 x 13 18.2 0 1 1 2 JQP }",
       "Line 3: token 8 is out of range (99999)."},
  };
  for (const auto& [text, message] : bad) {
    pvtest::WriteBytes(lvl, "old\r\n");
    pvtest::WriteBytes(raw, text);
    Translate();
    EXPECT_EQ(ErrMsg, message);
    EXPECT_EQ(Lvl(), "old\r\n");
  }
  List(Head(), {"1", "1.23456", "25.30", "0.56789", "24.80", "2", "1", "2", "JQP"});
  prompts->textAnswers = {"1000"};
  Translate();
  EXPECT_EQ(ErrMsg, "Line 1: Observer number 1000 is outside 0-999.");
  EXPECT_EQ(Lvl(), "old\r\n");
}

TEST_F(LoopmarkTest, OutputIsReplacedSafely) {
  List(Head(), {"1", "1.23456", "25.30", "0.56789", "24.80", "E_", "x", "930", "x", "13", "18.2",
                "0", "1", "1", "2", "JQP"});
  WalkOutputFaults([&] { Translate(); }, [&] { prompts->textAnswers = {"7"}; });
}


// A token left blank ("") is no value, beside the same list with it given
// (its output as it always was): it was read as 0.
TEST_F(LoopmarkTest, BlankTokensAreNoValue) {
  using rawtest::Blanked;
  const std::vector<std::string> tail = {"1", "1.23456", "25.30", "0.56789", "24.80",   //
                                         "2", "1.00000", "20.00", "0.90000", "21.00",   //
                                         "E_", "x", "930", "x", "13", "18.2", "0", "1",  //
                                         "x", "1", "2", "JQP"};
  const auto translate = [&](std::size_t headAt, std::size_t tailAt) {
    std::vector<std::string> head = Head(), rest = tail;
    if (headAt < head.size()) head[headAt] = "\"\"";
    if (tailAt < rest.size()) rest[tailAt] = "\"\"";
    List(head, rest);
    prompts->textAnswers = {"7"};
    Translate();
    EXPECT_EQ(ErrMsg, "");
    return Lvl();
  };
  const std::size_t none = 99;
  const std::string given = translate(none, none);
  EXPECT_EQ(translate(5, none), Blanked(Blanked(given, "C ", 37, 41), "B ", 42, 46));
  EXPECT_EQ(translate(14, none), Blanked(given, "C ", 28, 33));
  EXPECT_EQ(translate(none, 1), Blanked(Blanked(given, "S  1", 6, 15), "E ", 66, 75));
  EXPECT_EQ(translate(none, 15), Blanked(given, "E ", 34, 38));
  EXPECT_EQ(translate(none, 16), Blanked(given, "E ", 40, 40));
  EXPECT_EQ(translate(none, 19), Blanked(given, "B ", 48, 50));

  // An SSN or setup number left blank names no mark and no setup (it was
  // written SSN 0, setup 0): the translation stops naming the token, and
  // nothing is written.
  const struct {
    std::size_t headAt, tailAt;
    const char* message;
  } stops[] = {
      {7, none, "Line 1: token 8 is blank."},
      {none, 0, "Line 1: token 24 is blank."},
      {none, 14, "Line 1: token 38 is blank."},
  };
  for (const auto& stop : stops) {
    pvtest::WriteBytes(lvl, "old\r\n");
    std::vector<std::string> head = Head(), rest = tail;
    if (stop.headAt < head.size()) head[stop.headAt] = "\"\"";
    if (stop.tailAt < rest.size()) rest[stop.tailAt] = "\"\"";
    List(head, rest);
    prompts->textAnswers = {"7"};
    Translate();
    EXPECT_EQ(ErrMsg, stop.message);
    EXPECT_EQ(Lvl(), "old\r\n");
  }
}

}  // namespace
}  // namespace loopmarktest
