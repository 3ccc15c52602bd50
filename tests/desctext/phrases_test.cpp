// Standard phrases and templates: the phrase table, the wording, insertion at
// the caret, the skeleton, and the template files with their folders and
// every failing file call of a write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "desctext/phrases.h"
#include "platform/fileops.h"
#include "store/programwide.h"
#include "support/faultwalk.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

TEST(DescPhrases, TableNamesAndWording) {
  std::set<std::string> names;
  for (const DescPhrase& p : InsertPhrases()) {
    EXPECT_TRUE(names.insert(p.name).second) << p.name;
    if (p.text) {
      const std::string text = p.text;
      // Every phrase is upper case.
      for (char c : text) EXPECT_FALSE(c >= 'a' && c <= 'z') << p.name;
    }
  }
  EXPECT_EQ(PhraseText("mnuAhead"), "TO THE MARK STRAIGHT AHEAD.  ");
  EXPECT_EQ(PhraseText("mnuConPropOwn"),
            "CONTACT THE PROPERTY OWNER AT  TO OBTAIN PERMISSION TO ACCESS THE MARK.");
  EXPECT_EQ(PhraseText("mnuNewConstructed"),
            "A NEW _ HAS BEEN CONSTRUCTED AT THE LOCATION OF THE MARK AS DETERMINED BY THE "
            "REFERENCE DISTANCES IN THE ORIGINAL DESCRIPTION.");
  EXPECT_EQ(PhraseText("mnuLocated"), "");  // a command, not a phrase

  EXPECT_EQ(PhraseWording("TO THE MARK STRAIGHT AHEAD.  ", false), "TO THE STATION STRAIGHT AHEAD.  ");
  EXPECT_EQ(PhraseWording("TO THE MARK STRAIGHT AHEAD.  ", true), "TO THE MARK STRAIGHT AHEAD.  ");
  // Inside longer words too, upper case only.
  EXPECT_EQ(PhraseWording("BENCHMARK mark", false), "BENCHSTATION mark");
}

TEST(DescPhrases, InsertAtTheCaret) {
  struct Case {
    const char* text;
    long long caret;
    const char* phrase;
    const char* expected;
    long long expectedCaret;
  };
  const Case cases[] = {
      {"", 0, "TO THE MARK STRAIGHT AHEAD.  ", "TO THE MARK STRAIGHT AHEAD.  ", 29},
      // Everything after the caret stays except the blanks at the very end.
      {"ABC DEF   ", 4, "X ", "ABC X DEF", 6},
      // Line breaks at the end stay; only blanks go.
      {"ABC\r\nDEF\r\n  ", 5, "Y", "ABC\r\nYDEF\r\n", 6},
      // A caret inside the trailing blanks leaves no rest.
      {"ABC    ", 5, "Z", "ABC  Z", 6},
      // At the end of the text.
      {"ABC", 3, ".", "ABC.", 4},
  };
  for (const Case& c : cases) {
    const DescInsertion got = InsertAtCaret(c.text, c.caret, c.phrase);
    EXPECT_EQ(got.text, c.expected) << c.text;
    EXPECT_EQ(got.caret, c.expectedCaret) << c.text;
  }
}

TEST(DescPhrases, StandardSkeleton) {
  const auto parts = StandardSkeleton("");
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0], "");
  EXPECT_EQ(parts[1], "OWNERSHIP--ROAD RIGHT-OF-WAY.\r\n\r\n");
  EXPECT_EQ(parts[2], "TO REACH FROM THE INTERSECTION OF \r\n\r\n");
  EXPECT_EQ(parts[3], "TO THE MARK ON THE ");
}

class DescTemplates : public ::testing::Test {
 protected:
  fs::path support;
  void SetUp() override {
    pvtest::IsolateHome();
    ResetProgramWideDefaults();
    support = pvtest::MakeTempDir("support");
    strSupportPath = support.string() + "/";
  }
  void TearDown() override {
    ::chmod(support.c_str(), 0755);
    ResetProgramWideDefaults();
  }
};

TEST_F(DescTemplates, MakeThenUseGivesTheTextAndOneCrLf) {
  bool ok = false;
  EXPECT_EQ(MakeTemplate(kCustomTemplate, "LINE ONE\r\nLINE TWO", ok), "Custom template made!");
  EXPECT_TRUE(ok);
  EXPECT_EQ(pvtest::ReadBytes(support / "CustomTemp.txt"), "LINE ONE\r\nLINE TWO\r\n");
  std::string text = "unchanged";
  EXPECT_EQ(ReadTemplate(kCustomTemplate, text), "");
  EXPECT_EQ(text, "LINE ONE\r\nLINE TWO\r\n");
  EXPECT_EQ(MakeTemplate(kOwnershipTemplate, "", ok), "Ownership template made!");
  EXPECT_EQ(pvtest::ReadBytes(support / "OwnershipTemp.txt"), "\r\n");
  // A second Make replaces the first.
  EXPECT_EQ(MakeTemplate(kCustomTemplate, "NEW", ok), "Custom template made!");
  EXPECT_EQ(pvtest::ReadBytes(support / "CustomTemp.txt"), "NEW\r\n");
}

TEST_F(DescTemplates, MissingTemplateAndNameCase) {
  std::string text = "unchanged";
  EXPECT_EQ(ReadTemplate(kCustomTemplate, text), "Could not open 'CustomTemp.txt' File!");
  EXPECT_EQ(ReadTemplate(kOwnershipTemplate, text), "Could not open 'OwnershipTemp.txt' File!");
  EXPECT_EQ(text, "unchanged");
  // Names are matched without regard to case, and a Make replaces that file.
  pvtest::WriteBytes(support / "customtemp.TXT", "OLD\r\n");
  EXPECT_EQ(ReadTemplate(kCustomTemplate, text), "");
  EXPECT_EQ(text, "OLD\r\n");
  bool ok = false;
  MakeTemplate(kCustomTemplate, "NEW", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(pvtest::ReadBytes(support / "customtemp.TXT"), "NEW\r\n");
  EXPECT_FALSE(fs::exists(support / "CustomTemp.txt"));
}

TEST_F(DescTemplates, UnwritableSupportFolderUsesThePerUserFolder) {
  // Root writes into a read-only folder; a support folder that cannot be
  // written at all stands in for it there.
  if (::geteuid() == 0) strSupportPath = (support / "missing").string() + "/";
  else ::chmod(support.c_str(), 0555);
  bool ok = false;
  EXPECT_EQ(MakeTemplate(kCustomTemplate, "MINE", ok), "Custom template made!");
  EXPECT_EQ(pvtest::ReadBytes(UserSupportFolder() / "CustomTemp.txt"), "MINE\r\n");
  std::string text;
  EXPECT_EQ(ReadTemplate(kCustomTemplate, text), "");
  EXPECT_EQ(text, "MINE\r\n");
}

TEST_F(DescTemplates, PerUserCopyIsReadFirstAndKeptUpToDate) {
  pvtest::WriteBytes(support / "CustomTemp.txt", "SHARED\r\n");
  fs::create_directories(UserSupportFolder());
  pvtest::WriteBytes(UserSupportFolder() / "CustomTemp.txt", "MINE\r\n");
  std::string text;
  EXPECT_EQ(ReadTemplate(kCustomTemplate, text), "");
  EXPECT_EQ(text, "MINE\r\n");
  // A Make goes where the template is read from, never behind it.
  bool ok = false;
  MakeTemplate(kCustomTemplate, "NEWER", ok);
  EXPECT_EQ(ReadTemplate(kCustomTemplate, text), "");
  EXPECT_EQ(text, "NEWER\r\n");
  EXPECT_EQ(pvtest::ReadBytes(support / "CustomTemp.txt"), "SHARED\r\n");
}

TEST_F(DescTemplates, EveryFailingFileCallKeepsTheOldTemplate) {
  const fs::path file = support / "OwnershipTemp.txt";
  const long walked = pvtest::WalkFileFaults(
      [&] {
        for (const auto& e : fs::directory_iterator(support)) fs::remove(e.path());
        pvtest::WriteBytes(file, "OLD TEMPLATE\r\n");
      },
      [&] {
        bool ok = false;
        const std::string msg = MakeTemplate(kOwnershipTemplate, "NEW TEMPLATE", ok);
        EXPECT_EQ(msg, ok ? "Ownership template made!" : "Unable to make ownership template!");
        return ok;
      },
      [&](const pvtest::FaultStep& step) {
        const std::string now = pvtest::ReadBytes(file);
        if (step.succeeded) EXPECT_EQ(now, "NEW TEMPLATE\r\n") << step.where();
        else EXPECT_EQ(now, "OLD TEMPLATE\r\n") << step.where();
      });
  EXPECT_GT(walked, 3);
}

}  // namespace
