// The main window's record services for the text viewer: which editor a
// file's lines go to, the new-record templates (the I and C records from the
// leveling defaults), whole-line selections, and the renumbering of the
// field-file records that carry a finding's line number with their listing.
#include "leveling/editors/viewerservices.h"

#include <gtest/gtest.h>

#include <string>

#include "leveling/translate/leveldefaults.h"
#include "store/programwide.h"
#include "support/testenv.h"

namespace {

// A field-file record with `number` in columns 93-97 ("" leaves them off).
std::string VsMarked(char letter, const std::string& number) {
  std::string r(1, letter);
  r.resize(92, ' ');
  return number.empty() ? std::string(1, letter) : r + number;
}

LevelingDefaults VsDefaults() {
  LevelingDefaults d;
  d.txtInstCode = "221";
  d.txtInstSerial = "123456";
  d.txtStadiaF = "100";
  d.cboStadiaCode = "H";
  d.txtRod1Code = "335";
  d.txtRod1Serial = "R1001";
  d.txtRod1Const = "301.55";
  d.txtRod2Code = "335";
  d.txtRod2Serial = "R1002";
  d.txtRod2Const = "301.55";
  d.cboColApp = "Y";
  d.cboUnits = "CM";
  d.txtProbeHt = ".5";
  d.cboTempScale = "C";
  d.cboTimeZone = "R";
  d.txtOrder = "1";
  d.txtClass = "2";
  return d;
}

}  // namespace

TEST(ViewerServices, EditorByFileTypeAndName) {
  EXPECT_EQ(EditLineEditor("hgz", "/j/LINE1.hgz"), RecordEditorKind::Observation);
  for (const char* t : {"dat", "lst", "rst", "z88", "z29"})
    EXPECT_EQ(EditLineEditor(t, "x"), RecordEditorKind::Observation) << t;
  EXPECT_EQ(EditLineEditor("lvl", "x"), RecordEditorKind::FieldFile);
  EXPECT_EQ(EditLineEditor("bok", "x"), RecordEditorKind::FieldFile);
  EXPECT_EQ(EditLineEditor("txt", "/j/LINE1RI.TXT"), RecordEditorKind::RILoad);
  EXPECT_EQ(EditLineEditor("txt", "/j/notes.txt"), RecordEditorKind::None);
  EXPECT_EQ(EditLineEditor("afl", "x"), RecordEditorKind::None);
  EXPECT_EQ(EditLineEditor("bfl", "x"), RecordEditorKind::None);

  // Insert: a listing or a converted file takes only the clipboard's text.
  EXPECT_EQ(InsertLineEditor("/j/LINE1.HGZ"), RecordEditorKind::Observation);
  EXPECT_EQ(InsertLineEditor("/j/LINE1.rst"), RecordEditorKind::Observation);
  EXPECT_EQ(InsertLineEditor("/j/other/inst.dat"), RecordEditorKind::Observation);
  EXPECT_EQ(InsertLineEditor("/j/LINE1.bok"), RecordEditorKind::FieldFile);
  EXPECT_EQ(InsertLineEditor("/j/LINE1ri.txt"), RecordEditorKind::RILoad);
  for (const char* f : {"/j/LINE1.lst", "/j/LINE1.z88", "/j/LINE1.z29", "/j/a.txt", "ri.txt.bak"})
    EXPECT_EQ(InsertLineEditor(f), RecordEditorKind::None) << f;
}

TEST(ViewerServices, ObservationAndEquipmentTemplates) {
  EXPECT_EQ(ObservationTemplate("41"), "000000*41*");
  EXPECT_EQ(ObservationTemplate("ab"), "000000*AB*");
  EXPECT_EQ(ObservationTemplate(""), "000000**");

  const std::string saved = strSupportPath;
  const auto support = pvtest::MakeTempDir("vssupport");
  const auto other = pvtest::MakeTempDir("vsother");
  pvtest::WriteBytes(support / "Rods.dat", "");
  pvtest::WriteBytes(support / "inst.dat", "");
  pvtest::WriteBytes(other / "inst.dat", "");
  strSupportPath = support.string() + "/";
  EXPECT_EQ(EquipmentTemplate((support / "Rods.dat").string()), "000000*22*");
  EXPECT_EQ(EquipmentTemplate((support / "inst.dat").string()), "000000*20*");
  // Another folder's inst.dat is an observation file like any other.
  EXPECT_EQ(EquipmentTemplate((other / "inst.dat").string()), "");
  strSupportPath = saved;
}

TEST(ViewerServices, FieldFileTemplates) {
  const LevelingDefaults d = VsDefaults();
  const std::string i = LvlITemplate(d);
  EXPECT_EQ(i,
            "I 221 123456   100 H 335 R1001    301.55 335 R1002    301.55 CM 0.50 C R 1 2");
  EXPECT_EQ(i.size(), 76u);
  EXPECT_EQ(FieldFileTemplate("i", d), i);
  EXPECT_EQ(FieldFileTemplate("s", d), "S ");
  EXPECT_EQ(FieldFileTemplate("b\r\n", d), "B ");
  EXPECT_EQ(FieldFileTemplate("", d), " ");

  // With the probe height empty, or too wide for its columns, 65-68 stay
  // blank and the later fields keep their columns.
  for (const char* probe : {"", "12.345"}) {
    LevelingDefaults e = d;
    e.txtProbeHt = probe;
    const std::string t = LvlITemplate(e);
    EXPECT_EQ(t.size(), 76u) << probe;
    EXPECT_EQ(t.substr(64, 4), "    ") << probe;
    EXPECT_EQ(t.substr(69), "C R 1 2") << probe;
  }
  // Texts are cut to their columns; line breaks and NULs become blanks.
  LevelingDefaults e = d;
  e.txtInstSerial = std::string("1234\0" "56789", 10);
  e.txtRod1Serial = "R1\r\n01";
  const std::string t = LvlITemplate(e);
  EXPECT_EQ(t.substr(6, 8), "1234 567");
  EXPECT_EQ(t.substr(25, 8), "R1 01   ");
  EXPECT_EQ(t.size(), 76u);

  const std::string c = LvlCTemplate(d);
  EXPECT_EQ(c, "C 221 123456" + std::string(22, ' ') + "Y" + std::string(7, ' ') + "C");
  EXPECT_EQ(c.size(), 43u);
  EXPECT_EQ(c.substr(34, 1), "Y");
  EXPECT_EQ(FieldFileTemplate("c", d), c);
}

TEST(ViewerServices, WholeLineSelectionsAndRecordNumbers) {
  const std::string text = "AB\r\nCD\r\nEF";
  EXPECT_TRUE(IsWholeLines(text, 0, 4));
  EXPECT_TRUE(IsWholeLines(text, 0, 8));
  EXPECT_TRUE(IsWholeLines(text, 4, 4));
  EXPECT_FALSE(IsWholeLines(text, 1, 3));   // starts inside a line
  EXPECT_FALSE(IsWholeLines(text, 4, 2));   // ends before the line end
  EXPECT_FALSE(IsWholeLines(text, 8, 2));   // the last line has no line end
  EXPECT_FALSE(IsWholeLines(text, 0, 0));
  EXPECT_FALSE(IsWholeLines(text, 8, 10));
  EXPECT_TRUE(IsWholeLines("AB\nCD\n", 3, 3));

  EXPECT_EQ(LvlRecordNumberOf(VsMarked('E', "   12")), 12);
  EXPECT_EQ(LvlRecordNumberOf(VsMarked('E', "")), -1);
  EXPECT_EQ(WithoutLineBreaks("A\r\nB\nC\r"), "ABC");
  EXPECT_FALSE(HasControlCharacters("A B\r\n"));
  EXPECT_TRUE(HasControlCharacters(std::string("A\0B", 3)));
  // A TAB is text: a listing or a record may hold one (it was refused).
  EXPECT_FALSE(HasControlCharacters("A\tB"));
  EXPECT_TRUE(HasControlCharacters("A\x1b" "B"));
}

// After the first record was deleted, the marked records carry their new
// line numbers and the listing follows them.
TEST(ViewerServices, RenumberAfterADeletedRecord) {
  std::string text = VsMarked('B', "    2") + "\r\n" + "C\r\n" + VsMarked('E', "    4") + "\r\n";
  std::string listing =
      "LINE  COL   ERROR/WARNING\r\n    2  53-57 Error-One\r\n    4  3-6   Error-Two\r\n";
  EXPECT_TRUE(RenumberLvlLines(text, listing));
  EXPECT_EQ(text, VsMarked('B', "    1") + "\r\nC\r\n" + VsMarked('E', "    3") + "\r\n");
  EXPECT_EQ(listing,
            "LINE  COL   ERROR/WARNING\r\n    1  53-57 Error-One\r\n    3  3-6   Error-Two\r\n");
  // Numbers already right change nothing.
  EXPECT_FALSE(RenumberLvlLines(text, listing));
}

TEST(ViewerServices, RenumberEdgeCases) {
  // A numbered line of 100 characters comes back with 97.
  std::string text = VsMarked('S', "    7") + "XYZ";
  std::string listing;
  RenumberLvlLines(text, listing);
  EXPECT_EQ(text, VsMarked('S', "    1"));

  // A listing number that no record carries becomes 0.
  text.clear();
  for (int i = 1; i <= 10; ++i) text += VsMarked('E', "    " + std::to_string(i % 10)) + "\r\n";
  listing = "  999  1-2   Error\r\n    5  1-2   Error";
  RenumberLvlLines(text, listing);
  EXPECT_EQ(listing, "    0  1-2   Error\r\n    5  1-2   Error");

  // Lines of a text with bare LF ends stay lines; blank and zero numbers
  // stay as they are; an exponent is no record's number, and its record
  // carries none (it was once given the number 3).
  text = VsMarked('A', "    3") + "\n" + VsMarked('B', "    0") + "\n" + VsMarked('C', "9E+99");
  listing = "9E+99\n";
  RenumberLvlLines(text, listing);
  EXPECT_EQ(text, VsMarked('A', "    1") + "\n" + VsMarked('B', "    0") + "\n" +
                      VsMarked('C', "9E+99"));
  EXPECT_EQ(listing, "    0\n");
}

// Only a record that carries a line number ("####0" in columns 93-97) gets
// its own: a note whose text runs through those columns keeps every byte
// (a 105-character N note once came back "...WRITTEN IN    3").
TEST(ViewerServices, RenumberingLeavesANotesTextAsItIs) {
  const std::string note = "N " + std::string(78, 'X') + " WRITTEN IN 2026 JUNE 12";
  ASSERT_EQ(note.size(), 104u);
  ASSERT_EQ(note.substr(92, 5), "2026 ");
  struct Case {
    std::string line;
    long carried;
  } cases[] = {
      {note, -1},
      {note.substr(0, 97), -1},                // "2026 " ends in a blank
      {VsMarked('N', "12 JU"), -1},            // digits then words
      {VsMarked('N', " 2026"), 2026},          // as the check writes one
      {VsMarked('E', "   12") + "XYZ", 12},    // the rest goes at renumbering
      {VsMarked('E', "  1 2"), -1},
      {VsMarked('E', "  12"), -1},             // short of column 97
  };
  for (const Case& c : cases) EXPECT_EQ(LvlLineNumberCarried(c.line), c.carried) << c.line;

  std::string text = VsMarked('B', "    1") + "\r\n" + note + "\r\n" + VsMarked('E', "    4") + "\r\n";
  std::string listing = "    1  3-6   Error-One\r\n    4  3-6   Error-Two\r\n";
  // The first record deleted: the E record is line 2 now, the note as it was.
  text = text.substr(text.find("\r\n") + 2);
  EXPECT_TRUE(RenumberLvlLines(text, listing));
  EXPECT_EQ(text, note + "\r\n" + VsMarked('E', "    2") + "\r\n");
  EXPECT_EQ(listing, "    0  3-6   Error-One\r\n    2  3-6   Error-Two\r\n");
}

// What Insert Line takes from the clipboard: each line a record; an S
// record of set-up 100 on starts with its number (it was refused).
TEST(ViewerServices, ClipboardRecordsAndRecordStarts) {
  EXPECT_EQ(ClipboardRecords("B 1\r\nS 12\r\n"), (std::vector<std::string>{"B 1", "S 12"}));
  EXPECT_EQ(ClipboardRecords("B 1\nS 12"), (std::vector<std::string>{"B 1", "S 12"}));
  EXPECT_EQ(ClipboardRecords("S 12\r\n\r\n"), (std::vector<std::string>{"S 12", ""}));
  EXPECT_EQ(ClipboardRecords("B 1"), (std::vector<std::string>{"B 1"}));
  EXPECT_TRUE(ClipboardRecords("").empty());
  for (const char* r : {"B 1", "I ", "S  99", "S100 1.2", "s100"}) EXPECT_TRUE(IsFieldRecordStart(r)) << r;
  for (const char* r : {"", "B", "B1", "BS 12", "I1"}) EXPECT_FALSE(IsFieldRecordStart(r)) << r;
}
