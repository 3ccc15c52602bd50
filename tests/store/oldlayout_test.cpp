// The old project-file layout and its one-time conversion on open, checked
// on a small old-layout file built byte by byte here.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/fileops.h"
#include "store/descrecord.h"
#include "store/oldlayout.h"
#include "store/projectfile.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// One field as the compiler lays it out, to be held against the entry of the same index in
// kOldDescRecordFields.
struct OldActualField {
  const char* name;
  std::size_t offset;
  std::size_t width;
};

// #f turns the member's own name into the text compared with the table, so name, offset and width
// cannot drift apart within one entry. It expands to a braced initializer and fits only inside a
// list such as the one below.
#define OLD_FIELD(f) {#f, offsetof(OldDescRecord, f), sizeof(OldDescRecord::f)}
// The order matters: the layout test pairs this list with kOldDescRecordFields by index, so a
// member added to the record goes in at the same place in both.
const OldActualField kOldActual[] = {
    OLD_FIELD(DRCode),
    OLD_FIELD(RecCode),
    OLD_FIELD(SSN),
    OLD_FIELD(PID),
    OLD_FIELD(Condition),
    OLD_FIELD(Designation),
    OLD_FIELD(Alias),
    OLD_FIELD(Stamping),
    OLD_FIELD(QuadName),
    OLD_FIELD(AppCodes),
    OLD_FIELD(SatUse),
    OLD_FIELD(Country),
    OLD_FIELD(State),
    OLD_FIELD(County),
    OLD_FIELD(SurfCat),
    OLD_FIELD(SurfType),
    OLD_FIELD(SurfSetCode),
    OLD_FIELD(SetPhrase),
    OLD_FIELD(SurfStability),
    OLD_FIELD(SurfMagCode),
    OLD_FIELD(FPRCode),
    OLD_FIELD(FPRHeight),
    OLD_FIELD(FPRUnits),
    OLD_FIELD(RodDepth),
    OLD_FIELD(RodDepthUnits),
    OLD_FIELD(SleeveDepth),
    OLD_FIELD(SleeveUnits),
    OLD_FIELD(LogoAgency),
    OLD_FIELD(SetAgency),
    OLD_FIELD(DateSet),
    OLD_FIELD(SetCOP),
    OLD_FIELD(RecAgency),
    OLD_FIELD(RecCOP),
    OLD_FIELD(DateRecovered),
    OLD_FIELD(TransCode),
    OLD_FIELD(PackTime),
    OLD_FIELD(Reserved1),
    OLD_FIELD(UdgCategory),
    OLD_FIELD(UdgType),
    OLD_FIELD(UdgSetCode),
    OLD_FIELD(UdgDateSet),
    OLD_FIELD(UdgMagCode),
    OLD_FIELD(UdgStability),
    OLD_FIELD(ModeledGravity),
    OLD_FIELD(DynamicHeight),
    OLD_FIELD(DatumTag),
    OLD_FIELD(LaplaceCorr),
    OLD_FIELD(SPCZone1),
    OLD_FIELD(SPCZone2),
    OLD_FIELD(SPCZone3),
    OLD_FIELD(SPCZone4),
    OLD_FIELD(NetworkName),
    OLD_FIELD(ResetOldPID),
    OLD_FIELD(ResetOldDesig),
    OLD_FIELD(LatHemi),
    OLD_FIELD(Latitude),
    OLD_FIELD(LonHemi),
    OLD_FIELD(Longitude),
    OLD_FIELD(HSource),
    OLD_FIELD(HDatum),
    OLD_FIELD(HEpochYear),
    OLD_FIELD(HAdjDate),
    OLD_FIELD(HOrder),
    OLD_FIELD(HTech),
    OLD_FIELD(OrthoHeight),
    OLD_FIELD(OrthoHeightUnits),
    OLD_FIELD(VSource),
    OLD_FIELD(VDatum),
    OLD_FIELD(VEpoch),
    OLD_FIELD(VAdjDate),
    OLD_FIELD(VOrder),
    OLD_FIELD(VClass),
    OLD_FIELD(VTech),
    OLD_FIELD(DescText),
    OLD_FIELD(EllipHeight),
    OLD_FIELD(EllipHeightUnits),
    OLD_FIELD(ESource),
    OLD_FIELD(EDatum),
    OLD_FIELD(EEpoch),
    OLD_FIELD(EAdjDate),
    OLD_FIELD(EOrder),
    OLD_FIELD(EClass),
    OLD_FIELD(ETech),
    OLD_FIELD(VMNum),
    OLD_FIELD(GeoidHeight),
    OLD_FIELD(GeoidSource),
    OLD_FIELD(GeoidModel),
    OLD_FIELD(History),
};

// Checks the table against the struct field by field, and with a running offset checks that the
// fields lie end to end.
TEST(OldDescRecordLayout, EveryMemberSitsWhereTheFieldTableSays) {
  // Fails the build, not the run, if padding or a changed width alters the record size that the
  // byte images below rely on.
  static_assert(sizeof(OldDescRecord) == 5783);
  // Must stop the test when it fails: the loop runs to the table's size and would read past
  // kOldActual if that list were shorter.
  ASSERT_EQ(std::size(kOldActual), kOldDescRecordFields.size());
  ASSERT_EQ(kOldDescRecordFields.size(), 88u);
  std::size_t next = 0;
  for (std::size_t i = 0; i < kOldDescRecordFields.size(); ++i) {
    const RecordField& f = kOldDescRecordFields[i];
    SCOPED_TRACE(std::string(f.name));
    EXPECT_EQ(f.name, kOldActual[i].name);
    EXPECT_EQ(f.offset, kOldActual[i].offset);
    EXPECT_EQ(f.width, kOldActual[i].width);
    // Each field starts where the one before ended, so a gap or an overlap shows at the first
    // field it moves.
    EXPECT_EQ(f.offset, next);
    next = f.offset + f.width;
  }
  // The last field ends at the record's last byte, so no bytes at the end are left without a
  // field.
  EXPECT_EQ(next, 5783u);
  EXPECT_EQ(offsetof(OldDescRecord, DescText), 532u);
  EXPECT_EQ(offsetof(OldDescRecord, History), 5483u);
}

// Places `text` at a byte offset of a record image.
void Put(std::string& rec, std::size_t offset, std::string_view text) {
  // A failed ASSERT returns from Put only. The test is marked failed, but the calling builder
  // carries on with that text left out.
  ASSERT_LE(offset + text.size(), rec.size());
  // Overwrites in place, so the image keeps its length. A plain literal ends at its first NUL,
  // which is why text with NULs is passed as a std::string with its length.
  std::memcpy(rec.data() + offset, text.data(), text.size());
}

// One old record with every byte blank; the builders then place only the fields they need.
std::string OldBlank() { return std::string(5783, ' '); }
// What a converted record holds before any old field is placed: blanks, the
// version text and "@".
std::string NewBlank() { return std::string(12769, ' ').append("04.15@"); }

// Old header: only its SSN.
std::string OldHeader() {
  std::string r = OldBlank();
  Put(r, 2, "0000");
  Put(r, 13, "OLD PROJECT");
  return r;
}
// The header goes through the same conversion as a mark, so it gets the flags at 406 to 409 too.
// Its new text is blank, which is not the standard phrase, so spell-checked is "N".
std::string NewHeader() {
  std::string r = NewBlank();
  Put(r, 2, "0000");
  Put(r, 13, "OLD PROJECT");
  Put(r, 406, "Y");   // load flag
  Put(r, 407, "N");   // spell-checked
  Put(r, 408, "NN");  // neighbour and discrepancy runs
  return r;
}

// A recovery with two historical notes, three history entries and CORS.
std::string OldRecovery() {
  // The offsets here are those of the old layout. NewRecovery places the same values at their new
  // offsets, so a change to one builder needs its match in the other.
  std::string r = OldBlank();
  Put(r, 0, "RM");
  Put(r, 2, "0001");
  Put(r, 6, "AB1234");
  Put(r, 12, "G");
  Put(r, 13, "SMITH");
  Put(r, 63, "CAF\xC9");
  Put(r, 198, "AB");
  Put(r, 203, "Y");         // satellite usage
  Put(r, 206, "VA");
  Put(r, 303, "19650102");  // date set
  Put(r, 323, "20010203");  // date recovered
  Put(r, 336, "Z");         // reserved byte, carried over
  Put(r, 352, "979912.1");  // modeled gravity
  Put(r, 368, "2007");      // datum tag
  // Six bytes with a leading blank and two trailing NULs. The converted field is expected as "1.5"
  // padded with blanks, so both the blank and the NULs must go.
  Put(r, 372, std::string(" 1.5\0\0", 6));  // Laplace correction
  Put(r, 378, "4501 ");
  Put(r, 393, "4502 ");
  Put(r, 398, "CORS");
  Put(r, 459, "394512.12345");
  Put(r, 471, "W");
  Put(r, 472, "0771234.12345");
  Put(r, 485, "G");
  Put(r, 531, "L");
  // Split at the last "|": the text after it becomes the new text at 618, and the two notes before
  // it become the historical text at 5518, each ended by CR LF.
  Put(r, 532, "FIRST NOTE.|SECOND NOTE.|RECOVERED AS DESCRIBED.");
  Put(r, 5432, "123.456");
  Put(r, 5461, "E");
  Put(r, 5462, "123456");
  Put(r, 5479, "G12B");
  // Old history entries are 15 bytes: an 8-byte date, a 1-byte code and 6 bytes of agency.
  // "20010203GUSGS" is 13 bytes and so carries two blanks.
  Put(r, 5483, "20010203GUSGS  19900512PQZV   19650102SUSMARI");
  return r;
}
std::string NewRecovery() {
  std::string r = NewBlank();
  Put(r, 0, "RM");
  Put(r, 2, "0001");
  Put(r, 6, "AB1234");
  Put(r, 12, "G");
  Put(r, 13, "SMITH");
  Put(r, 63, "CAF\xC9");
  Put(r, 202, "AB");
  Put(r, 207, "Y");
  Put(r, 208, "20010203");  // usage date = date recovered
  Put(r, 218, "VA");
  Put(r, 315, "19650102");
  Put(r, 335, "20010203");
  Put(r, 348, "Z");
  Put(r, 406, "Y");
  Put(r, 407, "Y");  // the new text is exactly the standard phrase
  Put(r, 408, "NN");
  Put(r, 414, "979912.1");
  Put(r, 430, "2007  ");
  Put(r, 442, "1.5   ");
  Put(r, 450, "4501 ");
  Put(r, 465, "4502 ");
  // The name "CORS" has become the one-letter code "C", padded to the five bytes of the new field.
  Put(r, 475, "C    ");
  Put(r, 537, "394512.12345");
  Put(r, 549, "W");
  Put(r, 550, "0771234.12345");
  Put(r, 563, "G");
  Put(r, 616, "L");
  Put(r, 618, "RECOVERED AS DESCRIBED.");
  Put(r, 5518, "FIRST NOTE.\r\nSECOND NOTE.\r\n");
  Put(r, 10418, "123.456");
  Put(r, 10453, "E");
  Put(r, 10454, "123456");
  Put(r, 10471, "G12B");
  // Each entry is now 18 bytes, three more blanks at its end, so the second entry starts 18 bytes
  // after the first where it used to start 15 after. Copying the old field whole would misplace
  // every entry but the first.
  Put(r, 10475, "20010203GUSGS     19900512PQZV      19650102SUSMARI   ");
  return r;
}

// A new mark: no "|" in its text, FBN, NULs and a high byte kept as they are.
std::string OldNewMark() {
  std::string r = OldBlank();
  Put(r, 0, "D");
  Put(r, 2, "0002");
  Put(r, 12, "S");
  Put(r, 13, "NEW MARK 1");
  Put(r, 203, "Y");
  Put(r, 303, "19991231");
  Put(r, 323, "20000101");
  // Unlike the Laplace correction, a zone is copied as it stands: these five NULs are expected
  // again at 455 in NewNewMark, not turned into blanks.
  Put(r, 383, std::string("\0\0\0\0\0", 5));  // zone 2 never set
  Put(r, 398, "FBN ");
  // With no "|" the whole text is new text and the historical text stays blank. The high bytes
  // must come through unchanged.
  Put(r, 532, "THE MARK IS SET 3 M NORTH OF THE \xABOLD\xBB ROAD.");
  Put(r, 5483, "19991231SNGS   ");
  return r;
}
std::string NewNewMark() {
  std::string r = NewBlank();
  Put(r, 0, "D");
  Put(r, 2, "0002");
  Put(r, 12, "S");
  Put(r, 13, "NEW MARK 1");
  Put(r, 207, "Y");
  Put(r, 208, "19991231");  // a new mark's usage date = date set
  Put(r, 315, "19991231");
  Put(r, 335, "20000101");
  // The same four flags as in the other images, written at once: load flag "Y", spell-checked "N",
  // and "N" for both runs.
  Put(r, 406, "YNNN");
  Put(r, 455, std::string("\0\0\0\0\0", 5));
  Put(r, 475, "A    ");
  Put(r, 618, "THE MARK IS SET 3 M NORTH OF THE \xABOLD\xBB ROAD.");
  Put(r, 10475, "19991231SNGS   ");
  return r;
}

// Gives each test its own folder and a project path in it, with the program state set as the
// conversion needs it.
class OldLayoutTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    // The base class sets up the program state first; the values assigned below would otherwise be
    // at risk of being overwritten by it.
    ProgramStateTest::SetUp();
    dir = pvtest::MakeTempDir("old");
    path = (dir / "Old.des").string();
    strDesFileName = path;
    // Major 4 and minor 15 match the "04.15" that NewBlank expects at the end of each converted
    // record.
    intAppMajor = 4;
    intAppMinor = 15;
  }
  fs::path dir;
  std::string path;
};

TEST_F(OldLayoutTest, ConvertsEveryRecordUnderItsNumber) {
  pvtest::WriteBytes(path, OldHeader() + OldRecovery() + OldNewMark());
  const std::string out = (dir / "new.des").string();
  std::string err;
  ConvertOldDesFile(path, out, err);
  EXPECT_EQ(err, "");
  const std::string bytes = pvtest::ReadBytes(out);
  // Stops here on a wrong size, since substr throws when its start lies beyond the end of the
  // string.
  ASSERT_EQ(bytes.size(), 3 * 12775u);
  EXPECT_EQ(bytes.substr(0, 12775), NewHeader());
  EXPECT_EQ(bytes.substr(12775, 12775), NewRecovery());
  EXPECT_EQ(bytes.substr(2 * 12775, 12775), NewNewMark());
  // The old file is only read.
  EXPECT_EQ(pvtest::ReadBytes(path), OldHeader() + OldRecovery() + OldNewMark());
}

// The cases cover several bars, none, one at the end and one at the start. A bar at either end
// leaves an empty part, not an error.
TEST_F(OldLayoutTest, TextSplitAtTheLastBar) {
  struct Case { std::string text; std::string hist; std::string fresh; };
  const Case cases[] = {
      {"A|B|C", "A\r\nB\r\n", "C"},
      {"ONLY NEW TEXT", "", "ONLY NEW TEXT"},
      {"NOTE|", "NOTE\r\n", ""},
      {"|LEADING", "\r\n", "LEADING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    OldDescRecord old;
    SetOldRecordBytes(old, OldBlank());
    old.DescText = c.text;
    DescRecord d;
    ConvertOldRecord(old, d);
    EXPECT_EQ(d.HistText.trimmed(), c.hist);
    EXPECT_EQ(d.NewText.trimmed(), c.fresh);
  }
  // Every "|" doubles into CR LF; the historical text is cut to its field.
  OldDescRecord old;
  SetOldRecordBytes(old, OldBlank());
  // 4899 bars and an "X" fill the old 4900-byte text. Doubled, the bars need 9798 bytes, but the
  // historical field holds 4900, so 2450 whole CR LF pairs remain. The "X" after the last bar must
  // still arrive as new text.
  old.DescText = std::string(4899, '|') + "X";
  DescRecord d;
  ConvertOldRecord(old, d);
  std::string crlf;
  for (int i = 0; i < 2450; ++i) crlf += "\r\n";
  EXPECT_EQ(d.HistText.str(), crlf);
  EXPECT_EQ(d.NewText.trimmed(), "X");
  EXPECT_EQ(d.SpellChecked.str(), "N");
}

// Blanks and NULs around a name are ignored, but case is not: " CBN" gives "B" while "cors" gives
// nothing. An unknown name leaves the codes blank.
TEST_F(OldLayoutTest, NetworkNames) {
  struct Case { std::string old; std::string code; };
  const Case cases[] = {
      {"PACS", "P"}, {"SACS", "S"}, {"FBN ", "A"}, {" CBN", "B"}, {"CORS", "C"},
      {std::string("CBN\0", 4), "B"}, {"    ", ""}, {"cors", ""}, {"XYZ ", ""},
  };
  for (const Case& c : cases) {
    OldDescRecord old;
    SetOldRecordBytes(old, OldBlank());
    old.NetworkName = c.old;
    DescRecord d;
    ConvertOldRecord(old, d);
    // FixedText pads the expected code to five bytes, so an empty code is compared as five blanks.
    EXPECT_EQ(d.NetworkCodes.str(), FixedText<5>(c.code).str()) << c.old;
  }
}

// Only the usage flag is changed: the recovery date is still there, and it must not be copied to
// the usage date when the flag is "N".
TEST_F(OldLayoutTest, SatelliteUsageDateOnlyWhenUsable) {
  OldDescRecord old;
  SetOldRecordBytes(old, OldRecovery());
  old.SatUse = "N";
  DescRecord d;
  ConvertOldRecord(old, d);
  EXPECT_TRUE(d.SatUseDate.isBlank());
}

// An empty error does not mean that an output file exists: for a header alone, ConvertOldDesFile
// writes none. A caller has to allow for this, as the header-only opening test below checks for
// LoadDesFile.
TEST_F(OldLayoutTest, SingleRecordFileIsNotConverted) {
  pvtest::WriteBytes(path, OldHeader());
  const fs::path out = dir / "new.des";
  std::string err;
  ConvertOldDesFile(path, out.string(), err);
  EXPECT_EQ(err, "");
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(OldLayoutTest, StaleScratchFileIsReplaced) {
  pvtest::WriteBytes(path, OldHeader() + OldRecovery());
  const fs::path out = dir / "new.des";
  // Ten records' worth of filler, longer than the two-record result, so writing over the file
  // without cutting it short would leave "Q" bytes at the end.
  pvtest::WriteBytes(out, std::string(10 * 12775, 'Q'));
  std::string err;
  ConvertOldDesFile(path, out.string(), err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(pvtest::ReadBytes(out), NewHeader() + NewRecovery());
}

TEST_F(OldLayoutTest, OpeningConvertsInPlaceAndIndexes) {
  pvtest::WriteBytes(path, OldHeader() + OldRecovery() + OldNewMark());
  std::string err;
  LoadDesFile(path, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(pvtest::ReadBytes(path), NewHeader() + NewRecovery() + NewNewMark());
  // The index gives the record number, counted from 1, for an SSN: the header, SSN 0, is record 1
  // and mark 1 is record 2. The low and high SSN below leave the header out.
  EXPECT_EQ(intSSNIndex[0], 1);
  EXPECT_EQ(intSSNIndex[1], 2);
  EXPECT_EQ(intSSNIndex[2], 3);
  EXPECT_EQ(intLowSSN, 1);
  EXPECT_EQ(intHighSSN, 2);
  EXPECT_FALSE(fs::exists(ScratchFolder() / "temp.des"));
  // Only the project file remains in its folder.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
}

// A header-only old project used to be replaced by whatever the scratch file
// held (nothing, or an earlier conversion): it must convert like any other.
// A file at the scratch name (another run's) is neither read nor touched.
TEST_F(OldLayoutTest, OpeningAHeaderOnlyOldFileConvertsIt) {
  // A well-formed converted project with one mark, so if it were taken by mistake the result would
  // look valid and only the byte comparison would tell.
  pvtest::WriteBytes(ScratchFolder() / "temp.des", NewHeader() + NewRecovery());
  pvtest::WriteBytes(path, OldHeader());
  std::string err;
  LoadDesFile(path, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(pvtest::ReadBytes(path), NewHeader());
  EXPECT_EQ(pvtest::ReadBytes(ScratchFolder() / "temp.des"), NewHeader() + NewRecovery());
  fs::remove(ScratchFolder() / "temp.des");
  EXPECT_EQ(intSSNIndex[0], 1);
  EXPECT_EQ(intHighSSN, 0);
  // With no marks the low SSN stays above the high one, 9999 against 0.
  EXPECT_EQ(intLowSSN, 9999);
}

TEST_F(OldLayoutTest, FailedConversionKeepsTheProject) {
  // The scratch folder's name is taken by a file: no scratch file can be
  // made there.
  const fs::path blocker = ScratchFolder();
  // The folder has to go first, as a file cannot be written under a name that a folder holds.
  fs::remove_all(blocker);
  pvtest::WriteBytes(blocker, "not a folder");
  const std::string old = OldHeader() + OldRecovery();
  pvtest::WriteBytes(path, old);
  std::string err;
  LoadDesFile(path, err);
  EXPECT_NE(err, "");
  EXPECT_EQ(pvtest::ReadBytes(path), old);
  EXPECT_EQ(intSSNIndex[1], 0);
  // Removes the blocking file so that later tests can have their scratch folder again.
  fs::remove_all(blocker);
}

// The converted file takes the project's place through the safe
// replacement: whichever step of it fails, the project is either the old file
// or the complete converted one, never lost or partial.
TEST_F(OldLayoutTest, ReplacementFailureAtAnyStepKeepsAWholeProject) {
  const std::string old = OldHeader() + OldRecovery() + OldNewMark();
  const std::string converted = NewHeader() + NewRecovery() + NewNewMark();
  bool someStepFailed = false;
  for (const char* step : {"write", "trash", "rename"}) {
    SCOPED_TRACE(step);
    // Written afresh for each step, since an earlier step may have left the project converted.
    pvtest::WriteBytes(path, old);
    // The hook is asked by step name; a non-empty answer makes that step fail with that text, and
    // an empty one lets it go on.
    SetReplaceFailHook([step](std::string_view asked) {
      return asked == step ? std::string("refused for the test") : std::string();
    });
    std::string err;
    LoadDesFile(path, err);
    // Cleared before any check, so the refusal does not reach later loads.
    SetReplaceFailHook({});
    const std::string now = pvtest::ReadBytes(path);
    // A refused step need not fail the load, so both outcomes are allowed, but each has its own
    // exact bytes: all converted or all old.
    if (err.empty()) {
      EXPECT_EQ(now, converted);
    } else {
      someStepFailed = true;
      EXPECT_EQ(now, old);
      EXPECT_NE(err.find("refused for the test"), std::string::npos) << err;
      EXPECT_EQ(intSSNIndex[1], 0);
    }
  }
  // Without this the test would pass even if the hook were never asked and every load succeeded.
  EXPECT_TRUE(someStepFailed);
}

}  // namespace
