// The word walk over a recording engine (which words reach the engine, how
// they are cleaned, the answers), the word files, and the walk over the real
// Hunspell en_US dictionary with and without the shipped user words.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

using namespace std::string_literals;

#include "../support/testenv.h"
#include "desctext/spellcheck.h"
#include "platform/fileops.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

namespace spellcheck_test {

// Accepts every word but those in `rejected`; suggests what `suggestions`
// gives. Records every spell() and suggest() call.
class RecordingEngine : public SpellEngine {
 public:
  std::set<std::string> rejected;
  std::map<std::string, std::vector<std::string>> suggestions;
  std::vector<std::string> spelled, suggested;
  bool spell(const std::string& w) override {
    spelled.push_back(w);
    return !rejected.count(w);
  }
  std::vector<std::string> suggest(const std::string& w) override {
    suggested.push_back(w);
    auto it = suggestions.find(w);
    return it == suggestions.end() ? std::vector<std::string>{} : it->second;
  }
};

SpellWalk Loaded(SpellEngine& e, const std::string& text) {
  SpellWalk w(&e);
  w.strDictWords = BuiltInSpellWords();
  w.text = text;
  return w;
}

TEST(SpellWalkTest, BuiltInWordsNeverReachTheEngine) {
  ASSERT_EQ(BuiltInSpellWords().size(), 53u);
  EXPECT_EQ(BuiltInSpellWords()[intLastBuiltIn], "witness");
  RecordingEngine e;
  SpellWalk w = Loaded(e, "MARK IS ON THE NORTH SIDE OF THE ROAD.");
  EXPECT_EQ(w.Start(), SpellWalk::Stop::Ended);
  EXPECT_EQ(e.spelled, std::vector<std::string>{"side"});
  EXPECT_TRUE(e.suggested.empty());
}

TEST(SpellWalkTest, CleaningBracketsPeriodsAndNumbers) {
  struct Case {
    std::string text;
    std::vector<std::string> asked;
    long long firstStart;  // where the first rejected word starts (1-based)
  };
  const std::vector<Case> cases = {
      {"(NORTHX)", {"northx"}, 2},
      {"3.5", {"3", "5"}, 1},
      {"FEETX... X", {"feetx", "x"}, 1},
      {"ST.JOHNX", {"st", "johnx"}, 1},
      // The CR LF before a word is not part of its selection.
      {"\r\nWORDX,", {"wordx"}, 3},
  };
  for (const Case& c : cases) {
    RecordingEngine e;
    for (const std::string& a : c.asked) e.rejected.insert(a);
    SpellWalk w = Loaded(e, c.text);
    std::vector<std::string> seen;
    for (auto stop = w.Start(); stop == SpellWalk::Stop::AtWord; stop = w.Ignore()) {
      if (seen.empty()) {
        EXPECT_EQ(w.lngWordStart, c.firstStart) << c.text;
      }
      seen.push_back(w.lblFind);
    }
    std::vector<std::string> upper;
    for (std::string s : c.asked) {
      for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      upper.push_back(s);
    }
    EXPECT_EQ(seen, upper) << c.text;
  }
}

TEST(SpellWalkTest, NoSuggestionAndTheAnswers) {
  RecordingEngine e;
  e.rejected = {"zzq", "Zzq", "tset", "Tset"};
  e.suggestions["tset"] = {"test", "set"};
  e.suggestions["Tset"] = {"Test", "Set"};
  SpellWalk w = Loaded(e, "ZZQ TSET ZZQ");
  ASSERT_EQ(w.Start(), SpellWalk::Stop::AtWord);
  EXPECT_EQ(w.answer.list, std::vector<std::string>{kNoSuggestion});
  EXPECT_FALSE(w.answer.listEnabled);
  EXPECT_EQ(w.answer.change, "ZZQ");
  EXPECT_EQ(w.SelStart0(), 0);
  EXPECT_EQ(w.SelLength(), 3);
  // Ignore: the second ZZQ is skipped in this walk.
  ASSERT_EQ(w.Ignore(), SpellWalk::Stop::AtWord);
  EXPECT_EQ(w.lblFind, "TSET");
  EXPECT_EQ(w.answer.list, (std::vector<std::string>{"TEST", "SET"}));
  EXPECT_EQ(w.answer.change, "TEST");
  EXPECT_EQ(w.Change("TEST"), SpellWalk::Stop::Ended);
  EXPECT_EQ(w.text, "ZZQ TEST ZZQ");
  EXPECT_EQ(w.strChangeFrom, std::vector<std::string>{"TSET"});
  EXPECT_EQ(w.strChangeTo, std::vector<std::string>{"TEST"});
  // A new Start checks ZZQ again; Add keeps it for good, lower case.
  ASSERT_EQ(w.Start(), SpellWalk::Stop::AtWord);
  EXPECT_EQ(w.Add(), SpellWalk::Stop::Ended);
  EXPECT_EQ(w.UserWordsFileContent(), "zzq\r\n");
}

// Change replaces the rejected word and nothing around it, wherever the word
// stands: a word after ". " used to be taken with the blank before it, so its
// selection started one byte early and Change ate that blank and left the
// word's last letter ("DEEP. MLLER" became "DEEP.MILLERR").
TEST(SpellWalkTest, ChangeReplacesExactlyTheRejectedWord) {
  struct Case {
    std::string text;
    long long selStart;  // 0-based, where MLLER stands
    std::string changed;
  };
  const std::vector<Case> cases = {
      {"SET 2.5 DEEP. MLLER ROAD.", 14, "SET 2.5 DEEP. MILLER ROAD."},
      {"SET DEEP. MLLER ROAD.", 10, "SET DEEP. MILLER ROAD."},
      {"1.5 M (4.9 FT) AND 2.25 M. MLLER 3.5 ROAD", 27, "1.5 M (4.9 FT) AND 2.25 M. MILLER 3.5 ROAD"},
      {"MLLER ROAD 2.5 KM.", 0, "MILLER ROAD 2.5 KM."},
      {"ROAD 2.5 KM. MLLER", 13, "ROAD 2.5 KM. MILLER"},
      {"ROAD 2.5 KM. MLLER.", 13, "ROAD 2.5 KM. MILLER."},
      {"GO 2.5 KM (1.6 MI) NORTH. MLLER ROAD.", 26, "GO 2.5 KM (1.6 MI) NORTH. MILLER ROAD."},
      {"GO 2.5 KM (1.6 MI) NORTH.  MLLER ROAD.", 27, "GO 2.5 KM (1.6 MI) NORTH.  MILLER ROAD."},
      {"AT 1.5 M (MLLER) POST", 10, "AT 1.5 M (MILLER) POST"},
      // A line break after a period: the word starts after the CR LF.
      {"ROAD 2.5 KM.\r\nMLLER ROAD", 14, "ROAD 2.5 KM.\r\nMILLER ROAD"},
  };
  for (const Case& c : cases) {
    RecordingEngine e;
    e.rejected = {"mller", "Mller"};
    e.suggestions["mller"] = {"miller"};
    e.suggestions["Mller"] = {"Miller", "Muller"};
    SpellWalk w = Loaded(e, c.text);
    ASSERT_EQ(w.Start(), SpellWalk::Stop::AtWord) << c.text;
    EXPECT_EQ(w.lblFind, "MLLER") << c.text;
    EXPECT_EQ(w.SelStart0(), c.selStart) << c.text;
    EXPECT_EQ(w.text.substr(static_cast<std::size_t>(w.SelStart0()), static_cast<std::size_t>(w.SelLength())),
              "MLLER")
        << c.text;
    EXPECT_EQ(w.Change("MILLER"), SpellWalk::Stop::Ended) << c.text;
    EXPECT_EQ(w.text, c.changed) << c.text;
    EXPECT_EQ(w.strChangeFrom, std::vector<std::string>{"MLLER"}) << c.text;
  }
}

// A word ends at a line break as at a blank: "WORD" and "LINE" on two
// lines were one word "WORD\r\nLINE", and its Change took the line break
// and both words with it. The control: a period still ends a word.
TEST(SpellWalkTest, AWordEndsAtALineBreak) {
  for (const std::string& brk : {"\r\n"s, "\n"s}) {
    RecordingEngine e;
    e.rejected = {"mispeled", "Mispeled"};
    e.suggestions["mispeled"] = {"misspelled"};
    SpellWalk w = Loaded(e, "A MISPELED WORD" + brk + "LINE THREE.");
    ASSERT_EQ(w.Start(), SpellWalk::Stop::AtWord);
    EXPECT_EQ(w.Change("MISSPELLED"), SpellWalk::Stop::Ended);
    EXPECT_EQ(w.text, "A MISSPELLED WORD" + brk + "LINE THREE.");
    // Each line's word reached the engine alone.
    EXPECT_NE(std::find(e.spelled.begin(), e.spelled.end(), "word"), e.spelled.end());
    EXPECT_NE(std::find(e.spelled.begin(), e.spelled.end(), "line"), e.spelled.end());
    for (const std::string& asked : e.spelled) EXPECT_EQ(asked.find_first_of("\r\n"), std::string::npos) << asked;
  }
  RecordingEngine e;
  e.rejected = {"wrd", "Wrd"};
  e.suggestions["wrd"] = {"word"};
  SpellWalk w = Loaded(e, "ONE WRD.LINE");
  ASSERT_EQ(w.Start(), SpellWalk::Stop::AtWord);
  EXPECT_EQ(w.lblFind, "WRD");
}

TEST(SpellWalkTest, ChangeToARejectedWordStopsAgain) {
  RecordingEngine e;
  e.rejected = {"abc", "Abc", "abd", "Abd"};
  SpellWalk w = Loaded(e, "(ABC) ROAD");
  ASSERT_EQ(w.Start(), SpellWalk::Stop::AtWord);
  ASSERT_EQ(w.Change("ABD"), SpellWalk::Stop::AtWord);
  EXPECT_EQ(w.lblFind, "ABD");
  EXPECT_EQ(w.text, "(ABD) ROAD");
}

TEST(SpellWalkTest, OddInputDoesNotCrash) {
  RecordingEngine e;
  std::string big;
  while (big.size() < 32 * 1024) big += "WORD\t\xE9\xFF \0. "s;
  for (const std::string& t : {std::string("\t\0\x80", 3), big, std::string("..  .. "), std::string("~-X")}) {
    SpellWalk w = Loaded(e, t);
    EXPECT_EQ(w.Start(), SpellWalk::Stop::Ended);
  }
}

// A word holding "~-" is said ("Unexpected error", once per such word) and
// the walk goes on: the message reaches the window at the walk's next stop,
// a rejected word or the end (it was cleared before the window saw it).
TEST(SpellWalkTest, TildeDashWordIsSaidAndTheWalkGoesOn) {
  RecordingEngine e;
  e.rejected = {"zzq", "Zzq"};
  SpellWalk w = Loaded(e, "A~-B ZZQ C~-D E~-F");
  ASSERT_EQ(w.Start(), SpellWalk::Stop::AtWord);
  EXPECT_EQ(w.lblFind, "ZZQ");
  EXPECT_EQ(w.notices, std::vector<std::string>{"Unexpected error"});
  w.notices.clear();
  ASSERT_EQ(w.Ignore(), SpellWalk::Stop::Ended);
  EXPECT_EQ(w.notices, (std::vector<std::string>{"Unexpected error", "Unexpected error"}));
}

TEST(SpellWalkTest, LearnedLinesSkipLongReplacedTexts) {
  EXPECT_EQ(LearnedAbbreviationLines({"TSET", "12345678901234567890", "NTH"}, {"TEST", "X", "NORTH"}),
            "TSET                TEST\r\nNTH                 NORTH\r\n");
}

// Learn writes a key with its expansion or nothing: a replaced text or a
// replacement holding a line break (a key "WORD" alone on a line once went
// into the table and deleted every later "WORD"), or an empty one, is no
// line. The control: a plain pair is written.
TEST(SpellWalkTest, LearnedLinesNeverLackAnExpansion) {
  EXPECT_EQ(LearnedAbbreviationLines({"WORD\r\nLINE", "POST", "  ", "NTH"},
                                     {"WORLDLINESS", "", "X", "NORTH"}),
            "NTH                 NORTH\r\n");
  EXPECT_EQ(LearnedAbbreviationLines({"TSET"}, {"TEST\r\nX"}), "");
}

class SpellFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pvtest::IsolateHome();
    support = pvtest::MakeTempDir("spell");
    strSupportPath = support.string() + "/";
  }
  fs::path support;
};

TEST_F(SpellFilesTest, UserWordsAndLearnRoundTrip) {
  pvtest::WriteBytes(support / kUserDictionaryFile, "Azimuth\r\nbenchmark\r\n");
  pvtest::WriteBytes(support / "Abbreviations.txt", "ST                  STREET\r\n");
  RecordingEngine e;
  SpellWalk w(&e);
  ASSERT_EQ(w.LoadUserWords(support / kUserDictionaryFile), "");
  EXPECT_EQ(w.strDictWords.size(), 55u);
  w.strDictWords.push_back("newword");
  w.strChangeFrom = {"TSET", "NTH"};
  w.strChangeTo = {"TEST", "NORTH"};
  EXPECT_EQ(SaveUserWords(w), "");
  EXPECT_EQ(pvtest::ReadBytes(support / kUserDictionaryFile), "azimuth\r\nbenchmark\r\nnewword\r\n");
  EXPECT_EQ(LearnReplacements(w), "");
  EXPECT_EQ(pvtest::ReadBytes(support / "Abbreviations.txt"),
            "NTH                 NORTH\r\nST                  STREET\r\nTSET                TEST\r\n");
}

TEST_F(SpellFilesTest, NotLoadedNotWrittenAndFailedWriteKeepsOld) {
  pvtest::WriteBytes(support / kUserDictionaryFile, "azimuth\r\n");
  RecordingEngine e;
  SpellWalk failed(&e);
  EXPECT_NE(failed.LoadUserWords(support / "missing.txt"), "");
  EXPECT_EQ(SaveUserWords(failed), "");
  EXPECT_EQ(pvtest::ReadBytes(support / kUserDictionaryFile), "azimuth\r\n");

  SpellWalk w(&e);
  ASSERT_EQ(w.LoadUserWords(support / kUserDictionaryFile), "");
  w.strDictWords.push_back("more");
  SetReplaceFailHook([](std::string_view step) { return step == "rename" ? "refused" : ""; });
  EXPECT_NE(SaveUserWords(w), "");
  SetReplaceFailHook({});
  EXPECT_EQ(pvtest::ReadBytes(support / kUserDictionaryFile), "azimuth\r\n");
}

TEST(HunspellWalkTest, RealDictionary) {
  std::string error;
  std::unique_ptr<SpellEngine> engine = MakeHunspellEngine(error);
  if (!engine) GTEST_SKIP() << error;
  auto walk = [&](const std::string& text, bool shippedWords) {
    SpellWalk w(engine.get());
    if (shippedWords) EXPECT_EQ(w.LoadUserWords(pvtest::SupportDir() / kUserDictionaryFile), "");
    else w.strDictWords = BuiltInSpellWords();
    w.text = text;
    return w;
  };
  EXPECT_EQ(walk("MARK IS ON THE NORTH SIDE OF THE ROAD.", false).Start(), SpellWalk::Stop::Ended);
  EXPECT_EQ(walk("BALTIMORE", false).Start(), SpellWalk::Stop::Ended);
  SpellWalk r = walk("RECIEVED", false);
  ASSERT_EQ(r.Start(), SpellWalk::Stop::AtWord);
  EXPECT_NE(std::find(r.answer.list.begin(), r.answer.list.end(), "RECEIVED"), r.answer.list.end());
  EXPECT_EQ(walk("CENTERLINE", false).Start(), SpellWalk::Stop::AtWord);
  EXPECT_EQ(walk("CENTERLINE", true).Start(), SpellWalk::Stop::Ended);
}

}  // namespace spellcheck_test
