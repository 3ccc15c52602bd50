// The reference-object sentence: the worked example, the ordering of the
// ties, one tie, the post and structure clauses, the height clause, and the
// object phrases file.
#include <gtest/gtest.h>

#include "../support/testenv.h"
#include "desctext/refobj.h"

namespace refobj_test {

TEST(RefObjTest, WorkedExample) {
  RefObjInput in;
  in.ties[0] = {"10", "S", "A POWER POLE"};
  in.ties[1] = {"25.5", "NE", "THE CENTERLINE OF MAIN STREET"};
  in.relation = "LOWER THAN";
  in.height = "2";
  in.reference = "ROAD";
  // The 25.5 tie is given second but comes out first, so composing orders the ties itself and the
  // caller need not sort them.
  EXPECT_EQ(ComposeRefObjSentence(in),
            "IT IS 25.5 FT NE OF THE CENTERLINE OF MAIN STREET AND 10 FT S OF A POWER POLE "
            "ABOUT 2 FT LOWER THAN THE ROAD.");
}

TEST(RefObjTest, OrderLargestFirstBlanksLast) {
  std::array<RefObjTie, 5> t = {RefObjTie{"3", "N", "A"}, RefObjTie{}, RefObjTie{"12", "S", "B"},
                                RefObjTie{"7", "E", "C"}, RefObjTie{}};
  SortRefObjTies(t);
  // Distances are text but compare as numbers: as strings, "7" and "3" would both come before
  // "12".
  EXPECT_EQ(t[0].distance, "12");
  EXPECT_EQ(t[1].distance, "7");
  EXPECT_EQ(t[2].distance, "3");
  EXPECT_EQ(t[3].distance, "");
  EXPECT_EQ(t[4].distance, "");
}

TEST(RefObjTest, Clauses) {
  struct Case {
    std::string postSize, postUnit, structDir, structure, relation, height, reference, expected;
  };
  // The strings are compared byte for byte, including the two blanks between ROUND and CONCRETE.
  // The two LEVEL WITH rows show that a height of "0" and an empty one both leave out the figure
  // and its FT.
  const std::vector<Case> cases = {
      {"", "IN", "", "", "", "", "", "IT IS 5 FT N OF A POLE."},
      {"6", "IN", "", "", "", "", "", "IT IS 5 FT N OF A POLE AND SET IN THE TOP OF A 6-IN ROUND  CONCRETE POST."},
      {"6", "CM", "", "", "", "", "", "IT IS 5 FT N OF A POLE AND SET IN THE TOP OF A 6-CM ROUND  CONCRETE POST."},
      {"", "IN", "N", "BUILDING", "", "", "", "IT IS 5 FT N OF A POLE AND SET VERTICALLY IN THE N FACE OF THE BUILDING."},
      {"", "IN", "", "", "LEVEL WITH", "0", "GROUND", "IT IS 5 FT N OF A POLE ABOUT LEVEL WITH THE GROUND."},
      {"", "IN", "", "", "LEVEL WITH", "", "GROUND", "IT IS 5 FT N OF A POLE ABOUT LEVEL WITH THE GROUND."},
  };
  for (const Case& c : cases) {
    RefObjInput in;
    in.ties[0] = {"5", "N", "A POLE"};
    in.postSize = c.postSize;
    in.postUnit = c.postUnit;
    // The shape is set in every case, yet the first row has no post clause: an empty postSize
    // drops it, whatever the shape and unit hold.
    in.shape = "ROUND";
    in.structureDirection = c.structDir;
    in.structure = c.structure;
    in.relation = c.relation;
    in.height = c.height;
    in.reference = c.reference;
    EXPECT_EQ(ComposeRefObjSentence(in), c.expected);
  }
  // With no tie at all the result is empty, not a bare "IT IS".
  RefObjInput none;
  EXPECT_EQ(ComposeRefObjSentence(none), "");
}

TEST(RefObjTest, PhrasesFile) {
  const auto dir = pvtest::MakeTempDir("refobj");
  std::string error;
  // A file that does not exist yet gives an empty list and leaves the error text empty, so it does
  // not count as a failure.
  EXPECT_TRUE(ReadRefObjPhrases(dir / "RefObj.dat", error).empty());
  EXPECT_EQ(error, "");
  pvtest::WriteBytes(dir / "RefObj.dat", "  A POWER POLE \r\n\r\nA FENCE CORNER\r\n");
  // Blanks around a phrase are trimmed and the phrases sorted, so A FENCE CORNER moves ahead of A
  // POWER POLE; a single empty entry stands first.
  EXPECT_EQ(ReadRefObjPhrases(dir / "RefObj.dat", error),
            (std::vector<std::string>{"", "A FENCE CORNER", "A POWER POLE"}));
}

}  // namespace refobj_test
