// A height is one value with its units and datum: read into metres, shown in
// a box in metres, written back with the units and datum it is in, and a
// text that is no number is no height.
#include <gtest/gtest.h>

#include <string>

#include "store/descrecord.h"
#include "store/markheight.h"
#include "store/texthelpers.h"

namespace {

DescRecord MhStored(const char* height, const char* units, const char* datum) {
  DescRecord r;
  ClearRecord(r);
  r.OrthoHeight = height;
  r.OrthoHeightUnits = units;
  r.VDatum = datum;
  return r;
}

std::string MhHeightOf(const DescRecord& r) {
  return r.OrthoHeight.trimmed() + "|" + r.OrthoHeightUnits.str() + "|" + r.VDatum.str();
}

}  // namespace

// The position window's "Height (M):" box: a height stored in feet was shown
// as its feet number and a metre value typed there was stored under "FT".
// It shows metres now, leaves the stored feet as they are when the box is
// not changed, and stores a changed height as metres. A height stored in
// metres (or of blank units) is shown and stored as it stands.
TEST(MarkHeight, APositionBoxInMetresShowsAndStoresMetres) {
  struct Case {
    const char *height, *units, *typed, *shown, *stored;
  };
  for (const Case& c : {Case{"328.083", "FT", nullptr, "100.000", "328.083|FT|29"},
                        Case{"328.083", "FT", " 100.000 ", "100.000", "328.083|FT|29"},
                        Case{"328.083", "FT", "150.000", "100.000", "150.000|M |29"},
                        Case{"328.083", "F ", "", "100.000", "|F |29"},
                        Case{"100.000", "M ", "150.000", "100.000", "150.000|M |29"},
                        Case{"100.000", "  ", "150.000", "100.000", "150.000|  |29"},
                        Case{"", "  ", "", "", "|  |29"},
                        // A stored text that is no height (a lone "." an
                        // earlier B-file import left) was shown as it
                        // stands; it is shown blank, and the box left so
                        // keeps the record as stored.
                        Case{".", "M ", nullptr, "", ".|M |29"},
                        Case{"    .     ", "  ", "", "", ".|  |29"},
                        Case{"N/A", "FT", nullptr, "", "N/A|FT|29"},
                        Case{".", "M ", "12.5", "", "12.5|M |29"},
                        Case{".", "FT", "12.5", "", "12.5|M |29"}}) {
    DescRecord r = MhStored(c.height, c.units, "29");
    EXPECT_EQ(TrimBlanks(HeightShownInMetres(r)), c.shown) << c.height << c.units;
    HeightFromMetresBox(r, c.typed ? c.typed : HeightShownInMetres(r));
    EXPECT_EQ(MhHeightOf(r), c.stored) << c.height << c.units << (c.typed ? c.typed : "(as shown)");
  }
}

// A height written takes its units and datum; a blank one changes nothing.
TEST(MarkHeight, AHeightWrittenTakesItsUnitsAndDatum) {
  DescRecord r = MhStored("328.083", "FT", "29");
  PutHeightInMetres(r, "  ", "88");
  EXPECT_EQ(MhHeightOf(r), "328.083|FT|29");
  PutHeightInMetres(r, " 150.000 ", "88");
  EXPECT_EQ(MhHeightOf(r), "150.000|M |88");
}

TEST(MarkHeight, AHeightIsANumberAndNothingElse) {
  for (const char* yes : {"12.5", " -1.250 ", "+3", "100.", ".5"}) EXPECT_TRUE(IsHeightNumber(yes)) << yes;
  for (const char* no : {"", "  ", "N/A", "40.50 (FT)", "12.5.0", "-", ".", "1,234.5", "1E3", "&nbsp;"})
    EXPECT_FALSE(IsHeightNumber(no)) << no;
}

// A stored text that is no number is no height, as a blank one: a lone "."
// (stored by an earlier B-file import for blank columns) was read as 0 m
// by every product. Beside it, heights given, 0 among them.
TEST(MarkHeight, AStoredTextThatIsNoNumberIsNoHeight) {
  for (const char* none : {"", "          ", ".", "    .     ", "N/A", "-"}) {
    EXPECT_FALSE(HeightInMetres(none, "M ").has_value()) << none;
    EXPECT_FALSE(HeightInMetres(none, "FT").has_value()) << none;
    EXPECT_EQ(HeightMetresText(none, "M "), "") << none;
    EXPECT_EQ(HeightMetresText(none, "FT"), "") << none;
  }
  EXPECT_EQ(HeightInMetres("   0.000  ", "M ").value_or(-1), 0);
  EXPECT_EQ(HeightInMetres(" -1.250", "  ").value_or(-1), -1.25);
  EXPECT_EQ(HeightMetresText("  .5", "M "), "  .5");
  EXPECT_EQ(HeightMetresText("328.083", "FT"), "100.000");
}

// A datum unknown on either side is taken as the job's.
TEST(MarkHeight, OtherDatumOnlyWhenBothAreKnownAndDiffer) {
  EXPECT_TRUE(HeightOnOtherDatum("29", "88"));
  EXPECT_FALSE(HeightOnOtherDatum("88", "88"));
  EXPECT_FALSE(HeightOnOtherDatum("  ", "88"));
  EXPECT_FALSE(HeightOnOtherDatum("29", ""));
}
