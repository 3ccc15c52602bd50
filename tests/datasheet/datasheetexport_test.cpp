// The .dat export: designation order, substitute PIDs, seeds, a project
// that cannot be read, and the file replaced whole whatever file call fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datasheet/datasheetexport.h"
#include "datasheettestdata.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/faultwalk.h"

namespace exporttest {

struct Mark {
  const char* ssn;
  const char* pid;
  const char* designation;
};

class DatExport : public dstest::DatasheetTest {
 protected:
  void SetUp() override {
    DatasheetTest::SetUp();
    dir = pvtest::MakeTempDir("export");
    project = (dir / "job.des").string();
    target = dir / "job.dat";
  }
  void TearDown() override {
    strDesFileName.clear();
    ResetProjectIndex();
    DatasheetTest::TearDown();
  }
  void Project(const std::vector<Mark>& marks) {
    ClearDescRecord();
    CurDesc.SSN = "0000";
    std::string bytes(reinterpret_cast<const char*>(&CurDesc), kDescRecordLength);
    for (const Mark& m : marks) {
      ClearDescRecord();
      CurDesc.SSN = m.ssn;
      CurDesc.PID = m.pid;
      CurDesc.Designation = m.designation;
      bytes.append(reinterpret_cast<const char*>(&CurDesc), kDescRecordLength);
    }
    pvtest::WriteBytes(project, bytes);
    strDesFileName = project;
    std::string err;
    IndexDesFile(project, err);
    ASSERT_EQ(err, "");
  }
  // (PID, designation) of every block of the written file.
  std::vector<std::pair<std::string, std::string>> Blocks() {
    std::vector<std::pair<std::string, std::string>> blocks;
    const std::string text = pvtest::ReadBytes(target);
    std::size_t at = 0;
    while ((at = text.find("DESIGNATION -  ", at)) != std::string::npos) {
      const std::size_t lineStart = text.rfind("\r\n", at) + 2;
      const std::size_t end = text.find("\r\n", at);
      std::string d = text.substr(at + 15, end - at - 15);
      d.erase(d.find_last_not_of(' ') + 1);
      blocks.emplace_back(text.substr(lineStart + 1, 6), d);
      at = end;
    }
    return blocks;
  }
  std::filesystem::path dir, target;
  std::string project;
};

TEST_F(DatExport, DesignationOrderAndSubstitutePids) {
  Project({{"0001", "", "B"}, {"0002", "", "a"}, {"0003", "KK0001", "A"}, {"0004", "", "B"}});
  const DatasheetExportResult r = ExportDatasheets(project, target, "XX0001");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.marks, 4);
  using P = std::pair<std::string, std::string>;
  // Character codes: upper case first; the two B keep their file order; a
  // mark with a PID keeps it and does not advance the seed.
  EXPECT_EQ(Blocks(), (std::vector<P>{{"KK0001", "A"}, {"XX0002", "B"}, {"XX0003", "B"}, {"XX0004", "a"}}));
  // The project is only read.
  int16_t readFlag = 0;
  ReadDescRecord(project, readFlag, 1);
  EXPECT_EQ(std::string(CurDesc.PID.view()).find_first_not_of(std::string(1, '\0') + " "), std::string::npos);
}

TEST_F(DatExport, Seeds) {
  struct Case { const char* seed; bool accepted; const char* next; } cases[] = {
      {"EN4433", true, "EN4434"}, {"XX0001", true, "XX0002"}, {"123456", true, "123457"},
      {"AB12CD", true, "AB0013"}, {"AB001", false, ""}, {"AB00011", false, ""},
      {"AB0000", false, ""},      {"ABABCD", false, ""},      {"", false, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(SeedPidAccepted(c.seed), c.accepted) << c.seed;
    if (c.accepted) {
      EXPECT_EQ(NextSeedPid(c.seed), c.next) << c.seed;
    }
  }
}

TEST_F(DatExport, CounterThatWouldPass9999IsRefusedBeforeWriting) {
  Project({{"0001", "", "A"}, {"0002", "", "B"}});
  pvtest::WriteBytes(target, "OLD");
  const DatasheetExportResult r = ExportDatasheets(project, target, "XX9998");
  EXPECT_NE(r.error.find("XX9998"), std::string::npos) << r.error;
  EXPECT_EQ(pvtest::ReadBytes(target), "OLD");
  EXPECT_EQ(ExportDatasheets(project, target, "XX9997").error, "");
}

TEST_F(DatExport, HeaderOnlyGivesAnEmptyFileAndNoProjectNoFile) {
  Project({});
  EXPECT_EQ(ExportDatasheets(project, target, "EN4433").error, "");
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(pvtest::ReadBytes(target), "");
  std::filesystem::remove(target);
  const DatasheetExportResult r = ExportDatasheets((dir / "gone.des").string(), target, "EN4433");
  EXPECT_NE(r.error.find("gone.des"), std::string::npos) << r.error;
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(DatExport, BlocksThatStopAreNamed) {
  Project({{"0001", "AB0001", "STOPS"}, {"0002", "AB0002", "WHOLE"}});
  // An adjusted mark with a zone but no zones.txt: its block stops there.
  int16_t flag = 0;
  ReadDescRecord(project, flag, 1);
  CurDesc.HSource = "A";
  CurDesc.SPCZone1 = "MD";
  std::string err;
  WriteDescRecord(project, 1, flag, err);
  ASSERT_EQ(err, "");
  const DatasheetExportResult r = ExportDatasheets(project, target, "EN4433");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.stopped.size(), 1u);
  EXPECT_EQ(r.stopped[0].rfind("STOPS (AB0001): ", 0), 0u) << r.stopped[0];
  EXPECT_NE(r.stopped[0].find("zones.txt"), std::string::npos);
  EXPECT_EQ(Blocks().size(), 2u);
}

// Without Setting.dat every setting line would lose its text: the export
// stops, names the table and leaves the old file. A code outside the
// table's 0-99 is the mark's own fault: its block is named.
TEST_F(DatExport, SettingTableThatCannotBeReadStopsTheExport) {
  Project({{"0001", "AB0001", "ONE"}});
  pvtest::WriteBytes(target, "OLD");
  for (bool asFolder : {false, true}) {
    SCOPED_TRACE(asFolder ? "a folder in its place" : "missing");
    std::filesystem::remove_all(support / "Setting.dat");
    if (asFolder) std::filesystem::create_directory(support / "Setting.dat");
    const DatasheetExportResult r = ExportDatasheets(project, target, "EN4433");
    EXPECT_NE(r.error.find("Setting.dat"), std::string::npos) << r.error;
    EXPECT_EQ(pvtest::ReadBytes(target), "OLD");
  }
  std::filesystem::remove_all(support / "Setting.dat");
  pvtest::WriteBytes(support / "Setting.dat", dstest::kSetting);
  int16_t flag = 0;
  ReadDescRecord(project, flag, 1);
  CurDesc.SurfSetCode = "-5";
  std::string err;
  WriteDescRecord(project, 1, flag, err);
  ASSERT_EQ(err, "");
  const DatasheetExportResult r = ExportDatasheets(project, target, "EN4433");
  EXPECT_EQ(r.error, "");
  ASSERT_EQ(r.stopped.size(), 1u);
  EXPECT_EQ(r.stopped[0].rfind("ONE (AB0001): ", 0), 0u) << r.stopped[0];
}

// A counter that is no four-digit number ("9e99") is refused as a seed and
// never converted.
TEST_F(DatExport, SeedCounterOutsideAnIntIsRefused) {
  EXPECT_FALSE(SeedPidAccepted("AB9e99"));
  Project({{"0001", "", "A"}});
  pvtest::WriteBytes(target, "OLD");
  EXPECT_NE(ExportDatasheets(project, target, "AB9e99").error, "");
  EXPECT_EQ(pvtest::ReadBytes(target), "OLD");
}

TEST_F(DatExport, OldFileWholeAfterAnyFailingFileCall) {
  Project({{"0001", "AB0001", "ONE"}, {"0002", "", "TWO"}});
  ASSERT_EQ(ExportDatasheets(project, target, "EN4433").error, "");
  const std::string complete = pvtest::ReadBytes(target);
  const long walked = pvtest::WalkFileFaults(
      [&] { pvtest::WriteBytes(target, "OLD DATASHEETS\r\n"); },
      [&] { return ExportDatasheets(project, target, "EN4433").error.empty(); },
      [&](const pvtest::FaultStep& step) {
        const std::string now = pvtest::ReadBytes(target);
        EXPECT_EQ(now, step.succeeded ? complete : std::string("OLD DATASHEETS\r\n")) << step.where();
        // The blocks go to a scratch file beside the target: none is left.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
          EXPECT_EQ(entry.path().extension(), entry.path() == target ? ".dat" : ".des")
              << entry.path() << " " << step.where();
      });
  EXPECT_GT(walked, 3);
}

// Killed at any file call, the export leaves the old file or the complete
// new one; the next export clears what the killed one left beside it.
TEST_F(DatExport, KilledAtAnyFileCallLeavesTheOldFileOrTheNew) {
  Project({{"0001", "AB0001", "ONE"}, {"0002", "", "TWO"}, {"0003", "AB0003", "THREE"}});
  ASSERT_EQ(ExportDatasheets(project, target, "EN4433").error, "");
  const std::string complete = pvtest::ReadBytes(target);
  auto run = [&] { ExportDatasheets(project, target, "EN4433"); };
  pvtest::WriteBytes(target, "OLD DATASHEETS\r\n");
  const long calls = pvtest::CountFileCalls(run);
  ASSERT_GT(calls, 3);
  for (long n = 1; n <= calls; ++n) {
    SCOPED_TRACE("killed at file call " + std::to_string(n) + " of " + std::to_string(calls));
    pvtest::WriteBytes(target, "OLD DATASHEETS\r\n");
    ASSERT_TRUE(pvtest::RunKilledAt(n, run));
    const std::string now = pvtest::ReadBytes(target);
    EXPECT_TRUE(now == "OLD DATASHEETS\r\n" || now == complete);
  }
  ASSERT_EQ(ExportDatasheets(project, target, "EN4433").error, "");
  EXPECT_EQ(pvtest::ReadBytes(target), complete);
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_TRUE(entry.path() == target || entry.path().extension() == ".des") << entry.path();
}

}  // namespace exporttest
