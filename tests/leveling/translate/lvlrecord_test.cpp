// Field-file records: the six writers byte for byte, their missing-value
// rules and refusals, and the working leveling defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "leveling/translate/leveldefaults.h"
#include "leveling/translate/lvlrecord.h"
#include "leveling/common/marktable.h"
#include "platform/oldtext.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/anglehelpers.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace {

// Exercises the leveling record writers, each of which appends one fixed-column line to a string
// and returns an empty text, or a refusal message when a value cannot be written. Lines are
// compared with literal text, or with a line rebuilt from the layout tables that the lookups also
// read. The writers take some fields from shared state: marks' designations by SSN, and the
// working defaults, which hold instrument, rods, probe heights, order and class. A test therefore
// sets that state before calling a writer, and the last tests cover loading, saving and checking
// those defaults.
class LvlRecordTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    strProjVOrder = "1";
    strProjVClass = "2";
  }
  // The text of 1-based columns first..last of a line (blanks past its end).
  static std::string Cols(const std::string& line, int first, int last) {
    // substr throws when it starts past the end of the text, hence the length test first. The
    // result is padded to last - first + 1 characters, so it cannot tell a blank column from a
    // line that ends early; tests that care check the line's size as well.
    std::string text = line.size() >= static_cast<std::size_t>(first)
                           ? line.substr(first - 1, last - first + 1)
                           : std::string();
    text.resize(last - first + 1, ' ');
    return text;
  }
  // The one line written, without its CR LF.
  static std::string Line(const std::string& file) {
    EXPECT_EQ(file.size() >= 2 ? file.substr(file.size() - 2) : "", "\r\n");
    // The first CR LF found must be the one that ends the text, so a second record or a break
    // inside a field fails here.
    EXPECT_EQ(file.find("\r\n"), file.size() - 2) << "one line only";
    return file.substr(0, file.size() - 2);
  }
};

TEST_F(LvlRecordTest, SetupRecordByteForByte) {
  std::string file;
  float lower = 12.5f, upper = 13.0f;
  // The foresight standard error of 9.99 means no value and leaves columns 39-42 blank, while 0.05
  // is written. The two closing zeros are the high-scale readings, and at 0 the line ends after
  // the temperatures.
  ASSERT_EQ(WriteLvlSRecord(file, 7, 1.234567, 3, 0.05f, 25.3f, 1.5, 3, 9.99f, 24.8f, lower, upper,
                            0, 0),
            "");
  EXPECT_EQ(file, "S  7 1.23457  3 0.05 25.30 1.50000  3      24.80  12.5  13.0\r\n");
  // Both temperatures are passed by reference and set to -99, the missing value, once written. A
  // later setup that uses the same variables then does not repeat them.
  EXPECT_EQ(lower, -99.0f);
  EXPECT_EQ(upper, -99.0f);

  // The same variables again: no temperatures; high-scale readings above 0.
  file.clear();
  WriteLvlSRecord(file, 8, 1, 1, 9.98f, 1, 2, 1, 0.5f, 1, lower, upper, 1.234567, 2.5);
  const std::string line = Line(file);
  // 9.98 is still a real standard error; just 9.99 stands for none.
  EXPECT_EQ(Cols(line, 17, 20), "9.98");
  EXPECT_EQ(Cols(line, 50, 61), std::string(12, ' '));
  EXPECT_EQ(Cols(line, 62, 76), "1.23457 2.50000");

  // One temperature missing: neither is written and both stay.
  file.clear();
  lower = 12.5f;
  upper = -99.0f;
  WriteLvlSRecord(file, 9, 1, 1, 0, 1, 2, 1, 0, 1, lower, upper, 0, 0);
  // The line stops at column 48, the end of the foresight distance, so the temperature fields are
  // absent and not merely blank.
  EXPECT_EQ(Line(file).size(), 48u);
  EXPECT_EQ(lower, 12.5f);
  EXPECT_EQ(upper, -99.0f);
}

// The record a writer should give: each text at its field's first column;
// "" when a text does not fit its field.
std::string ExpectedRecord(const LvlLayout& layout,
                           const std::vector<std::pair<std::string_view, std::string>>& fields) {
  // Fields must be given in column order: the resize pads up to the column before a field's start,
  // but would cut text already placed beyond it. For a reading that starts in column 6 the line is
  // first brought to 5 characters. An unknown field name also gives the empty result, which the
  // caller takes as a refusal.
  std::string line(1, layout.letter);
  for (const auto& [name, text] : fields) {
    const LvlColumn* col = FindLvlColumn(layout, name);
    if (!col || text.size() > static_cast<std::size_t>(col->width)) return "";
    line.resize(static_cast<std::size_t>(col->start - 1), ' ');
    line += text;
  }
  return line + "\r\n";
}

// Number fields as the general patterns write them: a double through its
// pattern, a single through its pattern, read back and written again, each
// right-justified to the pattern's width. Values next to halves at the last
// place, of both signs, rounding to zero or into a new digit, and random ones.
TEST_F(LvlRecordTest, NumberFieldsAsTheGeneralPatternsWriteThem) {
  const auto padded = [](double v, std::string_view mask) { return PadFormat(v, mask); };
  // The second pass works on the text of the first, so the value is rounded as a single before it
  // is padded. Passing the float straight on as a double could round a near-half the other way.
  const auto single = [](float v, std::string_view mask) {
    return PadFormat(std::string_view(FormatSingle(v, mask)), mask);
  };
  std::vector<double> values = {0,        -0.0,      0.5,      -0.5,      0.005,    -0.005,   0.125,
                                2.675,    1.000005,  -1.000005, 9.999995, 0.049999, -0.04,    -0.049,
                                99.995,   999.95,    1e-9,     -1e-9,     12.25,    -12.35,   0.00005,
                                0.000049, 1234.5678, 9999.95,  24.8,      25.3,     -0.00001, 1e300};
  // The fixed seed lets a failing value turn up again on the next run.
  std::mt19937 rng(98);
  for (int i = 0; i < 4000; ++i) {
    const double magnitude = std::pow(10.0, std::uniform_int_distribution<int>(-6, 3)(rng));
    double v = std::uniform_real_distribution<double>(-magnitude, magnitude)(rng);
    if (i % 4 == 0) v = std::round(v * 1e4) / 1e4 + 0.00005;  // a half of the last place
    // The largest double short of a two-decimal half: 1.234 becomes 1.23, then 1.235, then one
    // step toward zero. An index with remainder 1 by 8 is never a multiple of 4, so this and the
    // line above never change the same value.
    if (i % 8 == 1) v = std::nextafter(std::round(v * 100) / 100 + 0.005, 0.0);
    values.push_back(v);
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The second value comes from another place in the list, so the fields of one record differ.
    // With 28 fixed and 4000 random values, the step of 7 shares no factor with 4028, and each
    // value serves once as w.
    const double v = values[i], w = values[(i * 7 + 3) % values.size()];
    const auto f = static_cast<float>(v), g = static_cast<float>(w);
    SCOPED_TRACE("value " + std::to_string(v));
    // The text already present shows that a writer appends, and that a refusal leaves earlier
    // records as they were.
    std::string file = "kept\r\n";
    float lower = f * 10, upper = g * 10;
    const std::string refused = WriteLvlSRecord(file, static_cast<int16_t>(i % 1000), v * 10, 3, g, f * 100,
                                                w * 10, 12, f, g * 100, lower, upper, 0, 0);
    const std::string expected =
        ExpectedRecord(LvlSetup, {{"SetupNo", padded(static_cast<int16_t>(i % 1000), "##0")},
                                  {"BsReading", padded(v * 10, "0.00000")},
                                  {"BsCount", padded(3, "#0")},
                                  {"BsStdErr", single(g, "0.00")},
                                  {"BsDistance", single(f * 100, "#0.00")},
                                  {"FsReading", padded(w * 10, "0.00000")},
                                  {"FsCount", padded(12, "#0")},
                                  {"FsStdErr", single(f, "0.00")},
                                  {"FsDistance", single(g * 100, "#0.00")},
                                  {"LowerTemp", single(f * 10, "##0.0")},
                                  {"UpperTemp", single(g * 10, "##0.0")}});
    // Many rows end here by design. With v = -0.5 the backsight reading is "-5.00000", 8
    // characters for the 7 of columns 6-12.
    if (expected.empty()) {
      EXPECT_NE(refused, "");
      EXPECT_EQ(file, "kept\r\n");
    } else {
      EXPECT_EQ(refused, "");
      EXPECT_EQ(file, "kept\r\n" + expected);
    }

    // The E record takes its designation from this table by SSN, so the entry must match the 12
    // passed below.
    strMarkDesig[12] = "MARK";
    file.clear();
    const std::string endRefused =
        WriteLvlERecord(file, 12, f * 10, 1, 2, "1130", 14, g * 100, std::fabs(f) * 1000, v * 100, true,
                        v * 10, w * 10, 1);
    const std::string end = ExpectedRecord(LvlEnd, {{"Ssn", padded(12, "###0")},
                                                    {"Designation", "MARK"},
                                                    {"Temperature", single(f * 10, "##0.0")},
                                                    {"Wind", "1"},
                                                    {"Sun", "2"},
                                                    {"Time", "1130"},
                                                    {"SetupCount", padded(14, "##0")},
                                                    {"Imbalance", single(g * 100, "##0.0")},
                                                    {"Distance", single(std::fabs(f) * 1000, "###0.0")},
                                                    {"ElevDiff", padded(v * 100, "###0.00000")},
                                                    {"MeanLowerTemp", padded(v * 10, "##0.0")},
                                                    {"MeanUpperTemp", padded(w * 10, "##0.0")},
                                                    {"EndRodOnMark", padded(1, "0")}});
    // The expected line always holds a temperature, but the writer leaves out one at or below -99,
    // so the two cannot be compared for such values.
    if (f * 10 <= -99.0f) continue;  // no temperature written
    EXPECT_EQ(endRefused.empty(), !end.empty()) << endRefused;
    if (!end.empty()) {
      EXPECT_EQ(file, end);
    }
  }
}

TEST_F(LvlRecordTest, BeginAndEndRecords) {
  strMarkDesig[12] = "A DESIGNATION OF THIRTY CHARS.";
  std::string file;
  ASSERT_EQ(WriteLvlBRecord(file, "JQP", "AB", 12, -99.0f, -1, 2, "0830", "260612", 1, "1.5", false),
            "");
  std::string line = Line(file);
  EXPECT_EQ(Cols(line, 1, 15), "B JQP AB    12 ");
  EXPECT_EQ(Cols(line, 16, 40), "A DESIGNATION OF THIRTY C");  // cut to 25
  // The sun code 2 was passed, yet it stays blank because the wind code is -1. The E record
  // differs: below, it writes sun 2 beside a missing wind.
  EXPECT_EQ(Cols(line, 41, 51), std::string(11, ' '));  // no temperature, wind or sun
  EXPECT_EQ(Cols(line, 52, 69), "0830 260612 1 1.50");
  EXPECT_EQ(Cols(line, 70, 79), std::string(9, ' ') + "P");
  EXPECT_EQ(line.size(), 79u);

  // Wind 1, sun -1: a sun code not observed stays blank beside the wind
  // code. (It was written "-1" into columns 50-51.)
  LvlDefaults().txtLProbeHt = "0.5";
  LvlDefaults().txtUProbeHt = "1.5";
  file.clear();
  WriteLvlBRecord(file, "JQP", "AB", 12, 21.25f, 1, -1, "0830", "260612", 2, "1.5", true);
  line = Line(file);
  // 21.25 becomes 21.3 and, in the E record below, -1.25 becomes -1.3: halves go away from zero
  // for both signs.
  EXPECT_EQ(Cols(line, 42, 51), " 21.3 1   ");
  EXPECT_EQ(Cols(line, 71, 79), "0.5 1.5 O");

  // An empty designation leaves its columns blank.
  file.clear();
  WriteLvlERecord(file, 13, 20.0f, -1, 2, "1130", 14, -1.25f, 1234.5f, -1.234567, true, 18.04,
                  19.96, 2);
  line = Line(file);
  EXPECT_EQ(line,
            "E   13                            20.0   2 1130  14  -1.3 1234.5   -1.23457  18.0  20.0"
            "   2");
  EXPECT_EQ(Cols(line, 40, 40), " ");
  EXPECT_EQ(Cols(line, 42, 42), "2");

  // No setups: no mean temperatures.
  file.clear();
  // The means 18 and 20 are passed with the flag set, but a setup count of 0 suppresses them. Wind
  // 0 is a real code and is written in column 40; only -1 means not observed.
  WriteLvlERecord(file, 13, -99.0f, 0, -1, "1130", 0, 0, 0, 0, true, 18, 20, 1);
  line = Line(file);
  EXPECT_EQ(Cols(line, 34, 42), "      0  ");
  EXPECT_EQ(Cols(line, 77, 91), std::string(14, ' ') + "1");
}

TEST_F(LvlRecordTest, InstrumentCollimationAndNote) {
  LevelingDefaults& d = LvlDefaults();
  d.txtInstCode = "7";
  d.txtInstSerial = "1234567890";
  d.txtStadiaF = "100";
  d.cboStadiaCode = "H";
  d.txtRod1Code = "301";
  d.txtRod1Serial = "R1";
  d.txtRod1Const = "1.5";
  d.txtRod2Code = "302";
  // A serial of blanks counts as no second rod: code 302 and the constant are dropped too, and
  // columns 41-61 stay blank.
  d.txtRod2Serial = "  ";
  d.txtRod2Const = "0";
  d.cboUnits = "CM";
  d.cboTimeZone = "R";
  std::string file;
  ASSERT_EQ(WriteLvlIRecord(file, "1.5", "C"), "");
  const std::string line = Line(file);
  // Codes are filled with zeros to three digits, the serial is cut to 8 characters, and the
  // constant 1.5 becomes 001.50.
  EXPECT_EQ(Cols(line, 1, 40), "I 007 12345678 100 H 301 R1       001.50");
  EXPECT_EQ(Cols(line, 41, 61), std::string(21, ' '));
  EXPECT_EQ(Cols(line, 62, 77), "CM 1.50 C R 1 2 ");
  EXPECT_EQ(line.size(), 76u);

  d.cboColApp = "Y";
  file.clear();
  ASSERT_EQ(WriteLvlCRecord(file, "0715", "260612", -0.0125, -99.0f, "F"), "");
  EXPECT_EQ(Line(file), "C 007 12345678 0715 260612 -0.013 Y       F");
  file.clear();
  WriteLvlCRecord(file, "0715", "260612", 0.5, 21.0f, "C");
  EXPECT_EQ(Cols(Line(file), 28, 43), " 0.500 Y  21.0 C");

  // A note is written whole, however long; a line break inside it is a blank.
  const std::string note(100, 'x');
  file.clear();
  // CR and LF each become one blank, so two stand before "more" and the note remains a single
  // record.
  WriteLvlNRecord(file, note + "\r\nmore");
  EXPECT_EQ(file, "N " + note + "  more\r\n");
}

// A value wider than its field is refused, naming the record and field;
// nothing is written.
TEST_F(LvlRecordTest, WideValuesAreRefused) {
  std::string file = "kept\r\n";
  float lower = -99.0f, upper = -99.0f;
  // The writers run while this table is being built, all on the same text, so the one comparison
  // at the end covers each refusal. An SSN is checked against its range before its width, which
  // gives it a different message.
  struct Case {
    std::string error, expected;
  } cases[] = {
      {WriteLvlSRecord(file, 7, 12.5, 3, 0, 1, 1, 3, 0, 1, lower, upper, 0, 0),
       "S record: BS Rod Interval (nn.nnnnn) \"12.50000\" does not fit columns 6-12."},
      {WriteLvlSRecord(file, 1000, 1, 3, 0, 1, 1, 3, 0, 1, lower, upper, 0, 0),
       "S record: Setup number (nn) \"1000\" does not fit columns 2-4."},
      {WriteLvlERecord(file, 1, 0, 0, 0, "1200", 1, 0, 10000.0f, 0, false, 0, 0, 1),
       "E record: Stadia Distance (nnnn.n) \"10000.0\" does not fit columns 59-64."},
      {WriteLvlBRecord(file, "A", "B", 1, 0, 0, 0, "08300", "260612", 1, "1", false),
       "B record: Time (hhmm) \"08300\" does not fit columns 52-55."},
      {WriteLvlBRecord(file, "A", "B", 10000, 0, 0, 0, "0830", "260612", 1, "1", false),
       "B record: SSN 10000 is outside 0-9999."},
      {WriteLvlERecord(file, -1, 0, 0, 0, "1200", 1, 0, 0, 0, false, 0, 0, 1),
       "E record: SSN -1 is outside 0-9999."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error, c.expected);
  LvlDefaults().txtOrder = "12";
  EXPECT_EQ(WriteLvlIRecord(file, "1.5", "C"), "I record: Order (n) \"12\" does not fit column 74.");
  EXPECT_EQ(file, "kept\r\n");
}

TEST_F(LvlRecordTest, LayoutLookups) {
  ASSERT_NE(LvlLayoutOf('E'), nullptr);
  EXPECT_EQ(LvlLayoutOf('X'), nullptr);
  const LvlColumn* c = FindLvlColumn(LvlEnd, "ElevDiff");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->start, 66);
  // The line ends long before column 66, and the lookup still returns the field's full width in
  // blanks.
  EXPECT_EQ(LvlColumnText("E    7", *c), std::string(10, ' '));
  EXPECT_EQ(LvlColumnText("S  7 1.23457", *FindLvlColumn(LvlSetup, "BsReading")), "1.23457");
  EXPECT_EQ(FindLvlColumn(*LvlLayoutOf('D'), "RefractionPart")->start, 85);
}

// --- Working defaults ------------------------------------------------------------

TEST_F(LvlRecordTest, DefaultsLoadOnceAndSaveInOrder) {
  const LevelingDefaults& d = LvlDefaults();
  EXPECT_EQ(d.cboColApp, "Y");
  EXPECT_EQ(d.cboRdOnMk, "1");
  EXPECT_EQ(d.txtOrder, "1");
  EXPECT_EQ(d.txtClass, "2");
  EXPECT_EQ(d.txtInstCode, "");
  EXPECT_EQ(d.cboTempScale, "C");  // the settings' default (it was "")

  LvlDefaults().txtInstCode = "201";
  LvlDefaults().cboTempScale = "F";
  SaveDefaults();
  SyncSettings(kLevelingDefaultsTitle);
  EXPECT_EQ(GetSetting("Lumbrate", "Defaults", "InstCode"), "201");
  EXPECT_EQ(GetSetting("Lumbrate", "Defaults", "ColApp"), "Y");
  // Rod on mark has a working value of "1" but is not among the settings saved.
  EXPECT_FALSE(HasSetting("Lumbrate", "Defaults", "RodOnMark"));

  // Changed but not saved: the run keeps it, the store does not.
  LvlDefaults().txtInstCode = "202";
  EXPECT_EQ(LvlDefaults().txtInstCode, "202");
  // Dropping the working copy makes the next call load from the store, so the unsaved 202 is lost
  // and the saved 201 returns.
  ResetLevelingDefaults();
  EXPECT_EQ(LvlDefaults().txtInstCode, "201");
  EXPECT_EQ(LvlDefaults().cboTempScale, "F");
}

TEST_F(LvlRecordTest, CheckDefaultsTable) {
  struct Case {
    // Empty codes pass, and each rod or probe finding brings its own leading line break, even with
    // no instrument finding before it. In the last row an empty upper height counts as lower than
    // 0.5.
    std::string inst, rod1, rod2, upper, lower, findings;
  } cases[] = {
      {"201", "", "", "", "", ""},
      {"", "", "", "", "", ""},
      {"301", "", "", "", "", "Invalid instrument code"},
      {"20", "", "", "", "", "Invalid instrument code"},
      // After a valid instrument code the text starts with a line break.
      {"201", "3", "", "", "", "\r\nInvalid rod 1 code"},
      {"2", "3", "399", "", "", "Invalid instrument code\r\nInvalid rod 1 code"},
      {"", "", "401", "", "", "\r\nInvalid rod 2 code"},
      {"", "", "", "1.5", "0.5", ""},
      {"", "", "", "", "0.5", "\r\nLower probe height higher than upper probe height"},
  };
  for (const Case& c : cases) {
    // A fresh local set of defaults for each row keeps one row's codes out of the next and leaves
    // the shared defaults alone.
    LevelingDefaults d;
    d.txtInstCode = c.inst;
    d.txtRod1Code = c.rod1;
    d.txtRod2Code = c.rod2;
    d.txtUProbeHt = c.upper;
    d.txtLProbeHt = c.lower;
    EXPECT_EQ(CheckDefaults(d), c.findings) << c.inst << "/" << c.rod1 << "/" << c.rod2;
  }
}

}  // namespace
