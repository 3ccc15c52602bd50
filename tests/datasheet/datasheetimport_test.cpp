// File > Import > Pilvor (.dat): the selection list, the SSNs given, the
// first datasheet of a PID, and Unix line ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datasheet/datasheetimport.h"
#include "datasheet/webimport.h"
#include "datasheettestdata.h"
#include "store/projectfile.h"

namespace {

namespace fs = std::filesystem;

// A short datasheet of `pid` designated `name`.
std::vector<std::string> DatImportSheet(const std::string& pid, const std::string& name) {
  return {dstest::PageStart(), dstest::L(pid).At(10, "DESIGNATION -  ").At(25, name),
          dstest::L(pid).At(10, "PID         -  ").At(25, pid),
          dstest::L(pid).At(10, "STATE/COUNTY-  ").At(25, "MD/HOWARD"), dstest::L(pid)};
}

std::string DatImportFile(std::initializer_list<std::vector<std::string>> sheets, const char* eol = "\r\n") {
  std::string text;
  for (const auto& s : sheets)
    for (const std::string& l : s) text += l + eol;
  return text;
}

std::string DatImportProject(std::initializer_list<const char*> ssns) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = "0000";
  std::string bytes(RecordBytes(r));
  for (const char* s : ssns) {
    r.SSN = s;
    bytes += std::string(RecordBytes(r));
  }
  return bytes;
}

DescRecord DatImportRecord(const fs::path& des, long n) {
  DescRecord r;
  SetRecordBytes(r, std::string_view(pvtest::ReadBytes(des)).substr(static_cast<std::size_t>(n - 1) * kDescRecordLength,
                                                                    kDescRecordLength));
  return r;
}

}  // namespace

class DatasheetImportTest : public dstest::DatasheetTest {
 protected:
  void SetUp() override {
    dstest::DatasheetTest::SetUp();
    dir = pvtest::MakeTempDir("datimport");
    dat = dir / "sheets.dat";
    des = dir / "job.des";
  }
  fs::path dir, dat, des;
};

TEST_F(DatasheetImportTest, TheListIsSortedByDesignation) {
  pvtest::WriteBytes(dat, DatImportFile({DatImportSheet("AB1234", "ZEBRA"), DatImportSheet("AB1235", "APPLE")}));
  std::vector<std::string> entries;
  EXPECT_EQ(DatasheetMarkList(dat.string(), entries), "");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].substr(0, 12), "AB1235 APPLE");
  EXPECT_EQ(entries[1].substr(0, 12), "AB1234 ZEBRA");

  pvtest::WriteBytes(dat, "1\r\n AB1234  NOTHING HERE\r\n");
  EXPECT_EQ(DatasheetMarkList(dat.string(), entries), kMsgNoDesignatLine);
}

TEST_F(DatasheetImportTest, MarksGoToFreeSsnsFromTheStartingOne) {
  pvtest::WriteBytes(des, DatImportProject({"0006"}));
  EXPECT_EQ(HighestSsnUsed(des.string()), 6);
  // Two datasheets of AB1234: the first wins.
  pvtest::WriteBytes(dat, DatImportFile({DatImportSheet("AB1234", "FIRST"), DatImportSheet("AB1235", "SECOND"),
                                         DatImportSheet("AB1234", "LATER"), DatImportSheet("AB1236", "THIRD")}));
  const DatasheetImportResult r = ImportDatasheetMarks(dat.string(), des.string(), {"AB1234", "AB1235", "AB1236"},
                                                       5, DatasheetImportOptions{});
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.ssns, (std::vector<int>{5, 7, 8}));
  ASSERT_EQ(CountDescRecords(des.string()), 5);
  const DescRecord first = DatImportRecord(des, 3);
  EXPECT_EQ(first.SSN.str(), "0005");
  EXPECT_EQ(first.Designation.trimmed(), "FIRST");
  EXPECT_EQ(first.DRCode.str() + first.RecCode.str(), "RM");
  EXPECT_EQ(DatImportRecord(des, 5).SSN.str(), "0008");
}

TEST_F(DatasheetImportTest, UnixLineEndsGiveTheSameMarks) {
  const auto sheets = {DatImportSheet("AB1234", "FIRST"), DatImportSheet("AB1235", "SECOND")};
  std::string dos, unix;
  for (const char* eol : {"\r\n", "\n"}) {
    pvtest::WriteBytes(des, DatImportProject({}));
    const std::string text = DatImportFile(sheets, eol);
    pvtest::WriteBytes(dat, text);
    DatasheetImportOptions positionOnly;
    positionOnly.heading = false;
    positionOnly.text = false;
    const DatasheetImportResult r =
        ImportDatasheetMarks(dat.string(), des.string(), {"AB1235", "AB1234"}, 1, positionOnly);
    EXPECT_EQ(r.failure, "");
    EXPECT_EQ(pvtest::ReadBytes(dat), text);  // never rewritten
    (std::string(eol) == "\n" ? unix : dos) = pvtest::ReadBytes(des);
  }
  EXPECT_EQ(unix, dos);
  EXPECT_TRUE(DatImportRecord(des, 2).RecCode.isBlank());
  EXPECT_EQ(HighestSsnUsed((dir / "none.des").string()), 0);
}

TEST_F(DatasheetImportTest, NoFreeSsnOrNoDatasheetStopsAndKeepsTheMarksBefore) {
  pvtest::WriteBytes(des, DatImportProject({}));
  pvtest::WriteBytes(dat, DatImportFile({DatImportSheet("AB1234", "FIRST")}));
  DatasheetImportResult r =
      ImportDatasheetMarks(dat.string(), des.string(), {"AB1234", "ZZ9999"}, 9999, DatasheetImportOptions{});
  EXPECT_EQ(r.ssns, std::vector<int>{9999});
  EXPECT_EQ(r.failure.substr(0, 26), "Error Reading Pilvor File!");
  EXPECT_EQ(CountDescRecords(des.string()), 2);
  r = ImportDatasheetMarks(dat.string(), des.string(), {"AB1234"}, 0, DatasheetImportOptions{});
  EXPECT_NE(r.failure, "");
  EXPECT_EQ(CountDescRecords(des.string()), 2);
}

// Replace with Position alone ticked wrote the blank record the datasheet
// was read into over the held mark: condition "G" blank, "RECOVERED AS
// DESCRIBED." erased, the state gone. The parts chosen are the datasheet's,
// the rest of the mark stays.
TEST_F(DatasheetImportTest, ReplacingAHeldMarkKeepsWhatWasNotChosen) {
  DescRecord header, held;
  ClearRecord(header);
  header.SSN = "0000";
  ClearRecord(held);
  held.SSN = "0001";
  held.PID = "AB1234";
  held.Designation = "MY NAME";
  held.DRCode = "R";
  held.RecCode = "F";
  held.Condition = "G";
  held.State = "VA";
  held.NewText = "RECOVERED AS DESCRIBED.";
  pvtest::WriteBytes(des, std::string(RecordBytes(header)) + std::string(RecordBytes(held)));
  pvtest::WriteBytes(dat, DatImportFile({DatImportSheet("AB1234", "WEB NAME")}));
  DatasheetImportOptions positionOnly;
  positionOnly.heading = false;
  positionOnly.text = false;
  const DatasheetImportResult r =
      ImportDatasheetMarks(dat.string(), des.string(), {"AB1234"}, 5, positionOnly,
                           {}, [](const std::vector<HeldMark>&) { return HeldPidsAnswer::Replace; });
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.ssns, std::vector<int>{1});
  ASSERT_EQ(CountDescRecords(des.string()), 2);
  const DescRecord now = DatImportRecord(des, 2);
  EXPECT_EQ(now.SSN.str(), "0001");
  EXPECT_EQ(now.Condition.str(), "G");
  EXPECT_EQ(now.DRCode.str() + now.RecCode.str(), "RF");
  EXPECT_EQ(now.State.str(), "VA");
  EXPECT_EQ(now.NewText.trimmed(), "RECOVERED AS DESCRIBED.");
  // Read whatever the parts: the datasheet's own lines.
  EXPECT_EQ(now.Designation.trimmed(), "WEB NAME");
}

// A datasheet whose text holds "@" was stored ("Done!"), after which
// Compress, the exports and the mark's Save refused. It is left out and
// named, as the web imports leave it out, and takes no SSN.
TEST_F(DatasheetImportTest, ADatasheetHoldingAnAtSignIsSkippedAndNamed) {
  pvtest::WriteBytes(des, DatImportProject({}));
  std::vector<std::string> mail = DatImportSheet("AB1235", "MAIL BOX");
  mail.push_back(dstest::L("AB1235").At(8, "'WRITE TO FIELD.PARTY@EXAMPLE.ORG."));
  pvtest::WriteBytes(dat, DatImportFile({DatImportSheet("AB1234", "FIRST"), mail, DatImportSheet("AB1236", "THIRD")}));
  const DatasheetImportResult r = ImportDatasheetMarks(dat.string(), des.string(), {"AB1234", "AB1235", "AB1236"},
                                                       1, DatasheetImportOptions{});
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.ssns, (std::vector<int>{1, 2}));
  EXPECT_EQ(r.skipped, std::vector<std::string>{"AB1235"});
  ASSERT_EQ(CountDescRecords(des.string()), 3);
  EXPECT_EQ(DatImportRecord(des, 3).Designation.trimmed(), "THIRD");
  EXPECT_EQ(pvtest::ReadBytes(des).find("FIELD.PARTY"), std::string::npos);
}

// A file holding one PID's datasheet twice (as a saved reply can) lists it
// twice; both entries chosen made two marks of one PID ("Done!", SSN 0010
// and 0011 both AB7777), which every PID look-up then found twice. One PID,
// one mark, of its first datasheet; the PID is named. A PID the file holds
// once beside it is one mark as always.
TEST_F(DatasheetImportTest, APidChosenTwiceIsOneMarkAndNamed) {
  pvtest::WriteBytes(des, DatImportProject({}));
  pvtest::WriteBytes(dat, DatImportFile({DatImportSheet("AB7777", "FIRST"), DatImportSheet("AB1235", "OTHER"),
                                         DatImportSheet("AB7777", "SECOND")}));
  std::vector<std::string> entries;
  ASSERT_EQ(DatasheetMarkList(dat.string(), entries), "");
  std::vector<std::string> pids;
  for (const std::string& e : entries) pids.push_back(e.substr(0, 6));
  ASSERT_EQ(pids, (std::vector<std::string>{"AB7777", "AB1235", "AB7777"}));
  const DatasheetImportResult r = ImportDatasheetMarks(dat.string(), des.string(), pids, 10, DatasheetImportOptions{});
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.ssns, (std::vector<int>{10, 11}));
  EXPECT_EQ(r.repeated, std::vector<std::string>{"AB7777"});
  ASSERT_EQ(CountDescRecords(des.string()), 3);
  EXPECT_EQ(DatImportRecord(des, 2).Designation.trimmed(), "FIRST");
  EXPECT_EQ(DatImportRecord(des, 3).Designation.trimmed(), "OTHER");
  WebImportOutcome told;
  told.repeated = r.repeated;
  EXPECT_EQ(ImportDoneMessage(told), "Done!\r\n1 PIDs with more than one datasheet (one mark made, of the first): AB7777.");
}

// Replace with Position alone, from a datasheet with no height, tidal, CORS
// or monumented line, blanked the held mark's VM number, Date Set, setting
// agency, CORS ID and its height 12.345 M 88 H (Get > Positions kept them).
// What the datasheet does not give stays.
TEST_F(DatasheetImportTest, ReplacingKeepsWhatTheDatasheetDoesNotGive) {
  DescRecord header, held;
  ClearRecord(header);
  header.SSN = "0000";
  ClearRecord(held);
  held.SSN = "0001";
  held.PID = "AB1234";
  held.Designation = "MY NAME";
  held.VMNum = "VM42";
  held.DateSet = "1990";
  held.SetAgency = "QZSTA";
  held.FourCharID = "ABCD";
  held.OrthoHeight = "12.345";
  held.OrthoHeightUnits = "M ";
  held.VDatum = "88";
  held.VSource = "H";
  pvtest::WriteBytes(des, std::string(RecordBytes(header)) + std::string(RecordBytes(held)));
  pvtest::WriteBytes(dat, DatImportFile({DatImportSheet("AB1234", "WEB NAME")}));
  DatasheetImportOptions positionOnly;
  positionOnly.heading = false;
  positionOnly.text = false;
  const DatasheetImportResult r =
      ImportDatasheetMarks(dat.string(), des.string(), {"AB1234"}, 5, positionOnly, {},
                           [](const std::vector<HeldMark>&) { return HeldPidsAnswer::Replace; });
  EXPECT_EQ(r.failure, "");
  const DescRecord now = DatImportRecord(des, 2);
  EXPECT_EQ(now.VMNum.trimmed() + "|" + now.DateSet.trimmed() + "|" + now.SetAgency.trimmed() + "|" +
                now.FourCharID.trimmed(),
            "VM42|1990|QZSTA|ABCD");
  EXPECT_EQ(now.OrthoHeight.trimmed() + now.OrthoHeightUnits.trimmed() + now.VDatum.trimmed() + now.VSource.trimmed(),
            "12.345M88H");
  EXPECT_EQ(now.Designation.trimmed(), "WEB NAME");
}
