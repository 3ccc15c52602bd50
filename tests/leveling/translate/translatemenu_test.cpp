// The Translate menu's member table and the pieces of its shared flow that
// are not windows.
#include <gtest/gtest.h>

#include "leveling/translate/translatemenu.h"
#include "platform/fileops.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace {

TEST(TranslateMenuTable, NamesDerivedFromTheChosenFile) {
  struct Case {
    const char* menu;
    std::string chosen, listing, translated, rawType;
  } cases[] = {
      {"mnuTransTopcon", "/data/LINE1.RAW", "/data/LINE1_raw.err", "/data/LINE1.lev", ".lev"},
      {"mnuTransTDS", "/data/LINE1.txt", "/data/LINE1_raw.err", "/data/LINE1.raw", ".raw"},
      {"mnuTransRaw", "/data/LINE1.gsi", "/data/LINE1_raw.err", "/data/LINE1.gsi", "gsi"},
      {"mnuTransLoopmark", "/data/LINE1.lmk", "/data/LINE1_raw.err", "/data/LINE1.lmk", "lmk"},
      {"mnuTransXML", "/data/LINE1.xml", "/data/LINE1_xml.err", "/data/LINE1.xml", ".xml"},
      {"mnuTransZeiss", "/data/LINE1.raw", "/data/LINE1_raw.err", "/data/LINE1.raw", ".dat"},
      {"mnuHgfToLvl", "/data/LINE1.lst", "/data/LINE1_hgf.err", "/data/LINE1.lst", ".hgf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    const TranslateMember* m = FindTranslateMember(c.menu);
    // Stops the whole test when a member is not found, because the lines below dereference m.
    ASSERT_NE(m, nullptr);
    const TranslateNames n = DeriveTranslateNames(*m, c.chosen);
    EXPECT_EQ(n.lvl, "/data/LINE1.lvl");
    EXPECT_EQ(n.listing, c.listing);
    EXPECT_EQ(n.translated, c.translated);
    // Leica's prepared file goes to the scratch folder, never beside the
    // raw file.
    EXPECT_EQ(n.gsi8, (ScratchFolder() / "LINE1GSI8.gsi").string());
    // The type follows the member and need not match the chosen extension: the Zeiss row picks
    // LINE1.raw and expects ".dat". The gsi and lmk types carry no dot.
    EXPECT_EQ(RawFileTypeFor(*m, c.chosen), c.rawType);
  }
  // Ties the table to the seven rows above, so a member added without a row fails here.
  EXPECT_EQ(TranslateMembers().size(), 7u);
  EXPECT_EQ(FindTranslateMember("mnuDosToUnix"), nullptr);
}

TEST(TranslateMenuTable, MessagesOfTheFlow) {
  // The line break in the question depends on the member: CR LF for XML, a bare LF for TDS.
  EXPECT_EQ(OverwriteQuestion(*FindTranslateMember("mnuTransXML")),
            "LVL FILE EXISTS.\r\nDO YOU WANT TO OVERWRITE IT?");
  EXPECT_EQ(OverwriteQuestion(*FindTranslateMember("mnuTransTDS")),
            "LVL FILE EXISTS.\nDO YOU WANT TO OVERWRITE IT?");
  EXPECT_EQ(CheckSummary(3, 0), " 3 Errors found.\r\n 0 Warnings found.");
  // Only EThenM puts a line break between the two texts; EJoinM and MThenE join them directly, and
  // MOnly drops E.
  EXPECT_EQ(FormMessage(MessageForm::EThenM, "E", "M"), "E\r\nM");
  EXPECT_EQ(FormMessage(MessageForm::EJoinM, "E", "M"), "EM");
  EXPECT_EQ(FormMessage(MessageForm::MThenE, "E", "M"), "ME");
  EXPECT_EQ(FormMessage(MessageForm::MOnly, "E", "M"), "M");
}

TEST(TranslateMenuTable, HgfTextFormatTest) {
  const auto dir = pvtest::MakeTempDir("hgf");
  // The binary row gives its length, 3, because a string built from the bare literal would end at
  // the NUL and hold just "a".
  struct Case {
    std::string bytes, after;
    HgfTest result;
    std::string message;
    bool critical;
  } cases[] = {
      // A Unix file goes on as it stands: the raw file is never rewritten.
      {"a\nb\n", "a\nb\n", HgfTest::GoOn, "", false},
      {"a\r\nb\r\n", "a\r\nb\r\n", HgfTest::GoOn, "", false},
      {std::string("a\0b", 3), std::string("a\0b", 3), HgfTest::Stop, kHgfBinaryMessage, false},
      {"", "", HgfTest::Stop, kHgfEmptyMessage, true},
  };
  for (const Case& c : cases) {
    const auto path = dir / "LINE1.lst";
    pvtest::WriteBytes(path, c.bytes);
    // Both outputs start at values the row does not expect, so the test passes only if the call
    // sets them, also when the result is GoOn.
    std::string message = "x";
    bool critical = !c.critical;
    EXPECT_EQ(TestHgfTextFormat(path.string(), message, critical), c.result);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(critical, c.critical);
    EXPECT_EQ(pvtest::ReadBytes(path), c.after);
  }
}

TEST(TranslateMenuTable, Gsi16FilesBeginWithAStar) {
  const auto dir = pvtest::MakeTempDir("gsi");
  pvtest::WriteBytes(dir / "a.gsi", "*110001+0000000000000A01 \r\n");
  pvtest::WriteBytes(dir / "b.gsi", "110001+0000A01 \r\n");
  EXPECT_TRUE(IsGsi16File((dir / "a.gsi").string()));
  EXPECT_FALSE(IsGsi16File((dir / "b.gsi").string()));
  // This file was never written: one that cannot be opened counts as not GSI16.
  EXPECT_FALSE(IsGsi16File((dir / "none.gsi").string()));
}

}  // namespace
