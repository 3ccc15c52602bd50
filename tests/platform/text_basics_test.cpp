#include <gtest/gtest.h>

#include "platform/cp1252.h"
#include "platform/fixedtext.h"
#include "platform/lineends.h"

TEST(FixedText, PadsCutsAndStartsAsNuls) {
  FixedText<5> f;
  EXPECT_EQ(f.str(), std::string(5, '\0'));
  f = "AB";
  EXPECT_EQ(f.str(), "AB   ");
  f = "ABCDEFG";
  EXPECT_EQ(f.str(), "ABCDE");
  f = " X ";
  EXPECT_EQ(f.trimmed(), "X");
  // Assigning a view of the field itself shifts it, never garbles it.
  FixedText<6> g("ABCDEF");
  g = g.view().substr(2);
  EXPECT_EQ(g.str(), "CDEF  ");
  g = g.view();
  EXPECT_EQ(g.str(), "CDEF  ");
  struct Rec { FixedText<3> a; FixedText<7> b; };
  static_assert(sizeof(Rec) == 10);
}

TEST(LineEnds, ReadsCrLfAndLfWritesCrLf) {
  struct Case { std::string in; std::vector<std::string> lines; };
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\n\r\nb\n", {"a", "", "b"}},
      {"x\ry\n", {"x\ry"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.in), c.lines) << c.in;
  EXPECT_EQ(JoinCrLf({"a", "b"}), "a\r\nb\r\n");
  EXPECT_EQ(ToCrLf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
}

TEST(Cp1252, RoundTripsEveryDefinedByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
  EXPECT_EQ(FromCp1252("\x80"), QString(QChar(0x20AC)));
  EXPECT_EQ(FromCp1252("\xB0"), QString(QChar(0xB0)));
  EXPECT_EQ(ToCp1252(QString(QChar(0x4E2D))), "?");
}

// A path written into a listing: the characters the file system's bytes
// stand for, in Windows-1252; one the code page cannot hold as "?".
TEST(Cp1252, PathIntoATextKeepsItsCharacters) {
  const struct {
    std::string path, text;
  } cases[] = {
      {"/data/job.dsc", "/data/job.dsc"},
      {"/data/Feld Daten \xC3\xBCn\xC3\xAF" "code/Pr\xC3\xBC" "fung", "/data/Feld Daten \xFCn\xEF" "code/Pr\xFC" "fung"},
      {"/\xE2\x82\xAC \xC5\xBE", "/\x80 \x9E"},                   // in the code page's 0x80-0x9F
      {"/\xC5\x81\xC3\xB3" "d\xC5\xBA \xF0\x9F\x93\x81", "/?\xF3" "d? ?"},  // not in the code page
  };
  for (const auto& c : cases) EXPECT_EQ(PathToCp1252(c.path), c.text) << c.path;
}

// A message's own words are Windows-1252, the file names it quotes UTF-8:
// each well-formed UTF-8 sequence reads as its character, any other byte as
// Windows-1252.
TEST(Cp1252, MessageTextReadsQuotedPathsAsTheFileSystemHasThem) {
  struct Case {
    const char* what;
    std::string bytes;
    QString shown;
  } cases[] = {
      {"plain Windows-1252", "Caf\xE9 \x93" "A\x94 12\xB0", QString::fromUtf8("Café “A” 12°")},
      {"a path of blanks and non-ASCII letters",
       "Unable to write /data/Feld Daten \xC3\xBCn\xC3\xAF" "code/Pr\xC3\xBC" "fung/job.des: Disk full",
       QString::fromUtf8("Unable to write /data/Feld Daten ünïcode/Prüfung/job.des: Disk full")},
      {"both in one message", "\x93/tmp/\xE2\x82\xAC \xF0\x9F\x93\x81\x94 \xE9t\xE9",
       QString::fromUtf8("“/tmp/€ 📁” été")},
      // Not UTF-8: a lead byte without its follower, an overlong form, a
      // surrogate, a stray follower.
      {"broken sequences", "\xC3 \xC0\xAF \xED\xA0\x80 \xBC",
       QString::fromUtf8("Ã À¯ í\u00A0€ ¼")},
      {"cut at the end", "ab\xE2\x82", QString::fromUtf8("abâ‚")},
  };
  for (const Case& c : cases) EXPECT_EQ(FromMessageText(c.bytes), c.shown) << c.what;
}
