// The text standardiser: examples, wording corrections, repeated runs and bad
// input. The table used names none of the words of the texts.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "desctext/abbreviations.h"
#include "desctext/formatdesctext.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace {

class Standardiser : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    std::filesystem::path dir = pvtest::MakeTempDir("abbr");
    pvtest::WriteBytes(dir / "Abbreviations.txt", "QQQ                 QUUX\r\n");
    ASSERT_EQ(LoadAbbreviations(dir / "Abbreviations.txt"), "");
  }
  // Standardises `input` from a fresh previous word; fails the test on an error text.
  static std::string Format(std::string input) {
    ResetPreviousWord();
    std::string result = "\x01untouched";
    std::string error = "\x01untouched";
    FormatDescText(input, result, error);
    EXPECT_EQ(error, "") << "input «" << input << "»";
    return result;
  }
};

struct Case {
  std::string input;
  std::string expected;
};

void ExpectAll(const std::vector<Case>& cases, std::string (*format)(std::string)) {
  for (const Case& c : cases) EXPECT_EQ(format(c.input), c.expected) << "input «" << c.input << "»";
}

TEST_F(Standardiser, SpacingCaseAndLineBreaks) {
  ExpectAll(
      {
          {"the mark is set. it is 5 ft north.", "THE MARK IS SET.  IT IS 5 FT (1.5 M) NORTH."},
          // A line break inside a sentence joins the lines.
          {"SET IN\r\nCONCRETE", "SET IN CONCRETE"},
          // After a period at most one empty line survives.
          {"END.\r\n\r\n\r\nX", "END.\r\n\r\nX"},
          {"END.\r\nX", "END.\r\nX"},
          {"END. SEE NOTE", "END.  SEE NOTE"},
          {"END.  SEE NOTE", "END.  SEE NOTE"},
          // Initials and titles keep one blank.
          {"J. SMITH", "J. SMITH"},
          {"A J. SMITH", "A J. SMITH"},
          {"DR. SMITH", "DR. SMITH"},
          {"MR. SMITH AND MRS. SMITH", "MR. SMITH AND MRS. SMITH"},
          {"P.O. BOX 5", "P.O. BOX 5"},
          {"ON U.S. ROUTE 1", "ON U.S. ROUTE 1"},
          // Commas and periods.
          {"A,B", "A, B"},
          {"A ,B", "A, B"},
          {"A,   B", "A, B"},
          {"END .", "END."},
          {"A    B", "A B"},
          // Sentence starts written without a blank (upper-case input only).
          {"ON ROAD.TURN LEFT", "ON ROAD.  TURN LEFT"},
          {"ON ROAD.THE MARK", "ON ROAD.  THE MARK"},
          {"ON ROAD.CONTINUE", "ON ROAD.  CONTINUE"},
          {"ON ROAD.IT IS", "ON ROAD.  IT IS"},
          {"A  (B)", "A (B)"},
          // Characters outside the description set become blanks.
          {"A;B:C", "A B C"},
          {"A\tB", "A B"},
          {"A\"B", "A B"},
          {"A!B?C&D#E", "A B C D E"},
          {"'X' (Y) *+-/=", "'X' (Y) *+-/="},
      },
      &Format);
}

TEST_F(Standardiser, ParagraphsBeforeToReachAndNote) {
  ExpectAll(
      {
          {"XYZ. TO REACH FROM THE", "XYZ.  \r\n\r\nTO REACH FROM THE"},
          // Without a sentence end the inserted breaks become blanks.
          {"XYZ TO REACH FROM THE", "XYZ   TO REACH FROM THE"},
          {"NO TO REACH X", "NO TO REACH X"},
          {"AB NO TO REACH X", "AB NO TO REACH X"},
          {"TO REACH X", "TO REACH X"},
          // An empty line already there is kept, not doubled.
          {"XYZ.\r\n\r\nTO REACH X", "XYZ.\r\n\r\nTO REACH X"},
          {"XYZ.\r\nTO REACH X", "XYZ.\r\n\r\nTO REACH X"},
          {"XYZ. NOTE-THE DISK", "XYZ.  \r\n\r\nNOTE-THE DISK"},
          {"XYZ NOTE-A", "XYZ   NOTE-A"},
          {"NOTE-A", "NOTE-A"},
          // NOTE- has no "NO" exception.
          {"AB NO NOTE-X", "AB NO   NOTE-X"},
          // Only the first occurrence gets its paragraph.
          {"AB. TO REACH BC. TO REACH C", "AB.  \r\n\r\nTO REACH BC.  TO REACH C"},
      },
      &Format);
}

TEST_F(Standardiser, EquivalentsAndMilePosts) {
  ExpectAll(
      {
          // An old equivalent is stepped over and written afresh.
          {"GO NORTH 5 MI (8.0 KM) TO THE", "GO NORTH 5 MI (8.0 KM) TO THE"},
          {"GO NORTH 5 MI (9 KM) TO THE", "GO NORTH 5 MI (8.0 KM) TO THE"},
          // Mile-post names keep their wording.
          {"AT 5 MILE POINT 12 AND 5 MI PT 12 ON THE", "AT 5 MILE POINT 12 AND 5 MI PT 12 ON THE"},
          // The look-ahead needs more than six characters after the blank.
          {"5 MI (8 KM)", "5 MI (8.0 KM) (8 KM)"},
          // A unit word with a period gets no equivalent.
          {"GO 5 FT. THEN", "GO 5 FT.  THEN"},
          {"GO 1-1/2 MILES, THEN", "GO 1-1/2 MI (2.4 KM), THEN"},
          {"A 6-INCH PIPE", "A 6-INCH (15 CM) PIPE"},
          {"SET 10 CM BELOW SURFACE", "SET 10 CM (4 INCHES) BELOW THE SURFACE"},
          // A group whose value is not above 0 leaves the word alone.
          {"5 FT (SEE NOTE) X", "5 FT (SEE NOTE) X"},
      },
      &Format);
}

// An old equivalent is replaced only by a fresh one, and nothing after it is
// lost: the old standardiser dropped any parenthesised number after any word
// and ate the comma or period that followed an equivalent, so a second run
// over a formatted text lost text.
TEST_F(Standardiser, ParenthesisedTextIsNeverLost) {
  ExpectAll(
      {
          {"SEE PAGE (12 PAGES) FOR", "SEE PAGE (12 PAGES) FOR"},
          {"STAMPED T 123 (1986) SET", "STAMPED T 123 (1986) SET"},
          {"IT IS 5 FT (1.5 M), NORTH", "IT IS 5 FT (1.5 M), NORTH"},
          {"IT IS 5 FT (1.5 M). THE MARK", "IT IS 5 FT (1.5 M).  THE MARK"},
          {"IT IS 5 FT (1.5 M)\r\nNORTH", "IT IS 5 FT (1.5 M) NORTH"},
          // Short groups and groups whose ")" belongs to a later group.
          {"SEE NOTE (1) BELOW", "SEE NOTE (1) BELOW"},
          {"AT 5 MI (2 (A) B) C", "AT 5 MI (8.0 KM) (2 (A) B) C"},
          {"AT 5 MI (2 OPEN", "AT 5 MI (8.0 KM) (2 OPEN"},
          // A numbered remark after a unit word is no equivalent: it stays
          // beside the fresh one. An old equivalent in any letter case or
          // unit spelling is replaced.
          {"SET 5 FT (2 PLACES) APART", "SET 5 FT (1.5 M) (2 PLACES) APART"},
          {"SET 5 FT (2 PLACES), APART", "SET 5 FT (1.5 M) (2 PLACES), APART"},
          {"go 5 mi (8 km) to the", "GO 5 MI (8.0 KM) TO THE"},
          {"GO 5 FT (1.52 METERS) TO THE", "GO 5 FT (1.5 M) TO THE"},
          // A number of hundreds of digits gets no equivalent.
          {"GO " + std::string(400, '9') + " MI TO", "GO " + std::string(400, '9') + " MI TO"},
      },
      &Format);
}

TEST_F(Standardiser, WordingCorrections) {
  const Case rows[] = {
      {"A, FROM B", "A FROM B"},
      {"AT JUNCTION", "AT THE JUNCTION"},
      {"BELOW SURFACE", "BELOW THE SURFACE"},
      {"BELOW ASPHALT SURFACE", "BELOW THE SURFACE OF THE ASPHALT"},
      {"IN TOP OF", "IN THE TOP OF"},
      {"OF EAST-WEST FENCE", "OF AN EAST-WEST FENCE"},
      {"OF NORTH-SOUTH FENCE", "OF A NORTH-SOUTH FENCE"},
      {"OF NORTHEAST-SOUTHWEST FENCE", "OF A NORTHEAST-SOUTHWEST FENCE"},
      {"OF NORTHWEST-SOUTHEAST FENCE", "OF A NORTHWEST-SOUTHEAST FENCE"},
      {"OF FIELD ENTRANCE", "OF A FIELD ENTRANCE"},
      {"OF JUNCTION", "OF THE JUNCTION"},
      {"OF PRIVATE DRIVE", "OF A PRIVATE DRIVE"},
      {"OF WITNESS", "OF A WITNESS"},
      {"OF CENTERLINE", "OF THE CENTERLINE"},
      {"OF DITCH", "OF A DITCH"},
      {"OF FENCE", "OF A FENCE"},
      {"OF GROUND", "OF THE GROUND"},
      {"OF NORTHWEST CORNER", "OF THE NORTHWEST CORNER"},
      {"OF NORTH CORNER", "OF THE NORTH CORNER"},
      {"OF NORTHEAST CORNER", "OF THE NORTHEAST CORNER"},
      {"OF SOUTHWEST CORNER", "OF THE SOUTHWEST CORNER"},
      {"OF SOUTH CORNER", "OF THE SOUTH CORNER"},
      {"OF SOUTHEAST CORNER", "OF THE SOUTHEAST CORNER"},
      {"WITH GROUND", "WITH THE GROUND"},
      {"THAN GROUND", "THAN THE GROUND"},
      {"FROM JUNCTION", "FROM THE JUNCTION"},
      {"FROM INTERSECTION", "FROM THE INTERSECTION"},
      {"COMPANY ROAD", "COUNTY ROAD"},
      {"COMPANY LINE", "COUNTY LINE"},
  };
  for (const Case& row : rows) {
    std::string corrected = Format("SET " + row.input + " X");
    EXPECT_EQ(corrected, "SET " + row.expected + " X") << row.input;
    // A phrase that carries its article is left alone the second time.
    EXPECT_EQ(Format(corrected), corrected) << row.input;
  }
}

TEST_F(Standardiser, EndOfText) {
  ExpectAll(
      {
          // Only control characters after a period end the text: the last word
          // goes out as it stands.
          {"END.\r\n\r\n", "END."},
          {std::string("END.\0\0", 6), "END."},
          // A blank is text, not an end: the line breaks are standardised and
          // the third one is dropped at the last position.
          {"END. \r\n\r\n\r\n", "END.  \r\n\r\n"},
          // Nothing follows the last character: no blank is added after it.
          {"A,", "A,"},
          {"SET IN\r\n", "SET IN"},
          {"     ", ""},
          {"", ""},
      },
      &Format);
}

// Other characters become blanks without the blank rules, and only blanks are
// trimmed: a leading tab or NUL leaves a blank, a tab beside a blank two.
TEST_F(Standardiser, BadCharactersBecomeBlanks) {
  ExpectAll(
      {
          {std::string("A\0B", 3), "A B"},
          {std::string("\0\0A B\0", 6), "  A B"},
          {"CAF\xC9 AU LAIT", "CAF  AU LAIT"},
          {"A\x7F\x80\xFF" "B", "A   B"},
          {"\tSET IN\tCONCRETE\t", " SET IN CONCRETE"},
          {"5 ft\xB0north", "5 FT (1.5 M) NORTH"},
          {"5 ft\xB0 north", "5 FT (1.5 M)  NORTH"},
      },
      &Format);
}

TEST_F(Standardiser, PreviousWordCarriesOverFromTheLastText) {
  ResetPreviousWord();
  std::string text = "GO 5", result, error;
  FormatDescText(text, result, error);
  EXPECT_EQ(result, "GO 5");
  text = "FT NORTH";
  FormatDescText(text, result, error);
  EXPECT_EQ(result, "FT (1.5 M) NORTH");
}

TEST_F(Standardiser, FormattedTextIsStableUnderASecondRun) {
  const std::string text =
      "NOTE-THE MARK IS 12 FT, 3 M AND 2 KM FROM THE FENCE.  TO REACH FROM THE POST OFFICE IN SPRINGFIELD, "
      "GO north 1-1/2 miles on main street to the mark on the left.  the mark is set in top of a 12-inch round "
      "concrete post 0.5 m below surface, 30 cm west of fence.\r\n\r\nOWNERSHIP--ROAD RIGHT-OF-WAY.";
  const std::string once = Format(text);
  EXPECT_EQ(once,
            "NOTE-THE MARK IS 12 FT (3.7 M), 3 M (9.8 FT) AND 2 KM (1.2 MI) FROM THE FENCE.  \r\n\r\nTO REACH FROM "
            "THE POST OFFICE IN SPRINGFIELD, GO NORTH 1-1/2 MI (2.4 KM) ON MAIN STREET TO THE MARK ON THE LEFT.  "
            "THE MARK IS SET IN THE TOP OF A 12-INCH (30 CM) ROUND CONCRETE POST 0.5 M (1.6 FT) BELOW THE SURFACE, "
            "30 CM (12 INCHES) WEST OF A FENCE.\r\n\r\nOWNERSHIP--ROAD RIGHT-OF-WAY.");
  EXPECT_EQ(Format(once), once);
}

TEST_F(Standardiser, TrimsTheInputInPlace) {
  std::string text = "  a b  ", result, error = "old";
  FormatDescText(text, result, error);
  EXPECT_EQ(text, "a b");
  EXPECT_EQ(result, "A B");
  EXPECT_EQ(error, "");
}

TEST_F(Standardiser, TextLongerThanTheLimitIsRefused) {
  std::string result = "kept", error;
  std::string text(32768, 'A');
  FormatDescText(text, result, error);
  EXPECT_NE(error, "");
  EXPECT_EQ(result, "kept");

  text.assign(32767, 'A');
  FormatDescText(text, result, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(result, std::string(32767, 'A'));

  // Trailing blanks do not count: they are trimmed first.
  text = std::string(100, 'A') + std::string(40000, ' ');
  FormatDescText(text, result, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(result, std::string(100, 'A'));

  // Within the limit when handed in, beyond it after the sentence spacing.
  text.clear();
  while (text.size() + 5 <= 32767) text += "X.THE";
  ASSERT_LE(text.size(), 32767u);
  result = "kept";
  FormatDescText(text, result, error);
  EXPECT_NE(error, "");
  EXPECT_EQ(result, "kept");
}

TEST_F(Standardiser, AnyBytesGiveDescriptionCharactersOnly) {
  const std::string allowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 \r\n'()*+,-./=";
  std::mt19937 random(20261212);
  for (int round = 0; round < 20; ++round) {
    std::string text(round == 0 ? 32767 : 1 + random() % 3000, ' ');
    for (char& ch : text) ch = static_cast<char>(random() % 256);
    std::string result, error;
    FormatDescText(text, result, error);
    ASSERT_EQ(error, "") << "round " << round;
    for (char ch : result) ASSERT_NE(allowed.find(ch), std::string::npos) << "round " << round << " byte " << int(ch);
  }
}

}  // namespace
