// Two programs writing one project: the other program holds the project's
// write lock (a slow disk) and makes its write at the end of it, while this
// one starts a writer of its own. Each writer reads what its write depends
// on (the SSN index, the record count, the records) only once it holds the
// lock, so after both both writes are in the file and no mark is lost or
// doubled. And no writer keeps the lock while a box waits for the user.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datasheet/datasheetimport.h"
#include "datasheet/datasheettestdata.h"
#include "exchange/bfileimport.h"
#include "exchange/marklisting.h"
#include "exchange/unifiedexport.h"
#include "exchange/unifiedimport.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/writelock.h"
#include "projectforms/unifiedheader.h"
#include "store/maintenance.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "support/otherprogram.h"
#include "support/otherwriter.h"
#include "unifiedtestdata.h"

using namespace unifiedtest;
using dfiletest::DFileTest;
namespace fs = std::filesystem;

namespace {

// Mark `ssn` designated "MARK <ssn>".
DescRecord Numbered(int ssn) {
  DescRecord r = dfiletest::OneMark();
  r.SSN = FormatNumber(ssn, "0000");
  r.Designation = "MARK " + std::to_string(ssn);
  return r;
}

// A deleted slot, as Delete Descriptions leaves it before compressing.
DescRecord Deleted() {
  DescRecord r;
  ClearRecord(r);
  return r;
}

// The marks of a project by SSN (every record that holds it), and its
// deleted slots.
struct Marks {
  std::map<int, std::vector<DescRecord>> bySsn;
  int deleted = 0;
  long records = 0;
  std::string Designation(int ssn) const {
    const auto it = bySsn.find(ssn);
    return it == bySsn.end() ? "(none)" : it->second.front().Designation.trimmed();
  }
};

Marks ReadMarks(const fs::path& project) {
  Marks m;
  const std::string bytes = pvtest::ReadBytes(project);
  m.records = static_cast<long>(bytes.size() / kDescRecordLength);
  for (long n = 2; n <= m.records; ++n) {
    const DescRecord r = ReadRecord(project, n);
    if (r.SSN.isBlank()) {
      ++m.deleted;
      continue;
    }
    m.bySsn[static_cast<int>(Val(r.SSN.view()))].push_back(r);
  }
  return m;
}

// Inside the other program: marks appended (each SSN designated
// "OTHER <ssn>").
std::string AppendOthers(const fs::path& project, std::initializer_list<int> ssns) {
  return pvtest::AsTheOtherProgram(project.string(), [&] {
    for (int ssn : ssns)
      if (std::string why = pvtest::AppendMark(ssn, "OTHER " + std::to_string(ssn)); !why.empty()) return why;
    return std::string();
  });
}

// Inside the other program: the deleted slots compressed away.
std::string CompressAsOther(const fs::path& project) {
  return pvtest::AsTheOtherProgram(project.string(), [&] {
    std::string why;
    CompressDesFile(project.string(), why);
    return why;
  });
}

// Prompts whose every message first runs `whileUp` (the box is up).
class BoxUpPrompts : public ScriptedPrompts {
 public:
  std::function<void(const std::string& text)> whileUp;
  MsgResult message(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) override {
    if (whileUp) whileUp(text);
    return ScriptedPrompts::message(text, buttons, icon, title);
  }
};

}  // namespace

class TwoWritersTest : public DFileTest {
 protected:
  void SetUp() override {
    DFileTest::SetUp();
    strDefCountry = "US";
    strDefCOP = "DEF";
    strProgramTitle = "Parvane";
    project = dir / "job.des";
    // One deleted slot first, then marks 1 to 12.
    std::vector<DescRecord> marks{Deleted()};
    for (int ssn = 1; ssn <= 12; ++ssn) marks.push_back(Numbered(ssn));
    WriteProject(project, ThreeMarksHeader(), marks);
    strDesFileName = project.string();
    ForgetPromptsAskedUnderLock();
  }
  void TearDown() override {
    SetWriteLockWaits({}, {});
    DFileTest::TearDown();
  }
  fs::path project;
};

// Each row: what the other program writes while it holds the lock, this
// program's writer started meanwhile, and what the project must hold after
// both (besides every SSN once).
TEST_F(TwoWritersTest, BothWritesAreInTheProject) {
  struct Row {
    const char* name;
    std::function<std::string()> other;
    std::function<std::string()> ours;
    std::function<void(const Marks&)> check;
  };
  // Import > Unified of marks 1, 5 and 12 (ThreeMarks).
  const fs::path source = dir / "source.des";
  WriteProject(source, ThreeMarksHeader(), ThreeMarks());
  ASSERT_TRUE(ExportUnifiedDescFile(source.string(), "20260301").written);
  const fs::path ha = dir / "source_ha.txt";
  ProjectDataBoxes ds;
  HorzDataBoxes hz;
  // A B-file of marks 5 and 12.
  const fs::path bfile = dir / "job.bfl";
  const auto bpoint = [](const std::string& ssn, const std::string& designation) {
    return "000100*80*" + FitText(ssn, 4) + FitText(designation, 30) + "391234" + FitText("5", 5) + "N" +
           "0771234" + FitText("5", 5) + "W" + std::string(7, ' ') + "  " + "2B";
  };
  pvtest::WriteBytes(bfile, "000010*01*HZTLOBS QZV   QZV AGENCY" + std::string(38, ' ') + "20260301\r\n" +
                                bpoint("0005", "NEW 5") + "\r\n" + bpoint("0012", "NEW 12") + "\r\n");
  // A datasheet file of AB1234.
  const fs::path dat = dir / "sheets.dat";
  {
    std::string text;
    for (const std::string& l :
         std::vector<std::string>{dstest::PageStart(), dstest::L("AB1234").At(10, "DESIGNATION -  ").At(25, "PILVOR ONE"),
                                  dstest::L("AB1234").At(10, "PID         -  ").At(25, "AB1234"),
                                  dstest::L("AB1234").At(10, "STATE/COUNTY-  ").At(25, "MD/HOWARD"),
                                  dstest::L("AB1234")})
      text += l + "\r\n";
    pvtest::WriteBytes(dat, text);
  }
  // Another project to merge: mark 20.
  const fs::path other = dir / "other.des";
  {
    DescRecord twenty = Numbered(20);
    twenty.Designation = "MERGED 20";
    WriteProject(other, ThreeMarksHeader(), {twenty});
  }
  // A photo of mark 5.
  const fs::path photos = dir / "photos";
  fs::create_directories(photos);
  pvtest::WriteBytes(photos / "mark_5ph.jpg", "jpeg");

  const std::vector<Row> rows = {
      {"Import > Unified while the other program compresses",
       [&] { return CompressAsOther(project); },
       [&] {
         std::string err;
         ImportUnifiedDescFile(ha.string(), project.string(), UnifiedHeaderFromBoxes(ds, hz), err);
         return err;
       },
       [&](const Marks& m) {
         EXPECT_EQ(m.Designation(1), MarkOne().Designation.trimmed());
         EXPECT_EQ(m.Designation(5), MarkFive().Designation.trimmed());
         EXPECT_EQ(m.Designation(12), MarkTwelve().Designation.trimmed());
         for (int ssn : {2, 6, 11}) EXPECT_EQ(m.Designation(ssn), "MARK " + std::to_string(ssn));
         EXPECT_EQ(m.deleted, 0);
       }},
      {"Import > B-File while the other program compresses",
       [&] { return CompressAsOther(project); },
       [&] {
         const BFileImportResult r = ImportBFile(bfile.string(), project.string(), BFileMode::Ssn);
         return r.completed ? std::string() : r.message;
       },
       [&](const Marks& m) {
         EXPECT_EQ(m.Designation(5), "NEW 5");
         EXPECT_EQ(m.Designation(12), "NEW 12");
         for (int ssn : {4, 6, 11}) EXPECT_EQ(m.Designation(ssn), "MARK " + std::to_string(ssn));
         EXPECT_EQ(m.deleted, 0);
       }},
      {"Import > Pilvor while the other program appends mark 13",
       [&] { return AppendOthers(project, {13}); },
       [&] {
         const DatasheetImportResult r =
             ImportDatasheetMarks(dat.string(), project.string(), {"AB1234"}, 13, DatasheetImportOptions{});
         return r.failure;
       },
       [&](const Marks& m) {
         EXPECT_EQ(m.Designation(13), "OTHER 13");
         EXPECT_EQ(m.Designation(14), "PILVOR ONE");
       }},
      {"File > Compress while the other program appends marks 13 and 14",
       [&] { return AppendOthers(project, {13, 14}); },
       [&] {
         std::string err;
         CompressDesFile(project.string(), err);
         return err;
       },
       [&](const Marks& m) {
         EXPECT_EQ(m.Designation(13), "OTHER 13");
         EXPECT_EQ(m.Designation(14), "OTHER 14");
         EXPECT_EQ(m.deleted, 0);
         EXPECT_EQ(m.records, 15);
       }},
      {"Edit > Renumber > Series while the other program appends mark 13",
       [&] { return AppendOthers(project, {13}); },
       [&] {
         std::string err;
         RenumberSsns(100, err, (dir / "renumber.lst").string(), "");
         return err;
       },
       [&](const Marks& m) {
         EXPECT_EQ(m.bySsn.size(), 13u);
         EXPECT_EQ(m.Designation(101), "MARK 1");
         EXPECT_EQ(m.Designation(113), "OTHER 13");
         EXPECT_NE(pvtest::ReadBytes(dir / "01_RENUMBER.csv").find("OTHER 13"), std::string::npos);
       }},
      {"Tools > Merge while the other program appends mark 13",
       [&] { return AppendOthers(project, {13}); },
       [&] {
         std::string said;
         MergeDesFile(other.string(), [&](const std::string& text, MsgButtons, MsgIcon, const std::string&) {
           said += text;
           return MsgResult::Ok;
         });
         return said == "Files merged!" ? std::string() : said;
       },
       [&](const Marks& m) {
         EXPECT_EQ(m.Designation(13), "OTHER 13");
         EXPECT_EQ(m.Designation(20), "MERGED 20");
         EXPECT_EQ(m.bySsn.size(), 14u);
       }},
      {"Convert All to Recoveries while the other program appends mark 13",
       [&] { return AppendOthers(project, {13}); },
       [&] {
         std::string err;
         ConvertAllToRecoveries(project.string(), err);
         return err;
       },
       [&](const Marks& m) {
         EXPECT_EQ(m.Designation(13), "OTHER 13");
         for (const auto& [ssn, recs] : m.bySsn) EXPECT_EQ(recs.front().DRCode.str(), "R") << ssn;
       }},
      {"the photo flags while the other program compresses",
       [&] { return CompressAsOther(project); },
       [&] {
         std::string err;
         ListProjectPhotos(project.string(), photos.string(), err);
         return err;
       },
       [&](const Marks& m) {
         for (const auto& [ssn, recs] : m.bySsn)
           EXPECT_EQ(recs.front().PhotoFlag.str(), ssn == 5 ? "Y" : " ") << ssn;
       }},
  };

  const std::string before = pvtest::ReadBytes(project);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pvtest::WriteBytes(project, before);
    fs::remove(dir / "01_RENUMBER.csv");
    ResetProjectIndex();
    std::string ours;
    {
      pvtest::OtherWriter otherWrite(project, row.other);
      ASSERT_TRUE(otherWrite.started());
      // The index this program holds: the project as it was opened.
      std::string why;
      IndexDesFile(project.string(), why);
      ASSERT_EQ(why, "");
      ours = row.ours();
      EXPECT_EQ(otherWrite.Finish(), "");
    }
    EXPECT_EQ(ours, "");
    const Marks m = ReadMarks(project);
    for (const auto& [ssn, recs] : m.bySsn) EXPECT_EQ(recs.size(), 1u) << "SSN " << ssn << " stands twice";
    // Marks 1 to 12 all there (renumbered: 101 to 112).
    const int offset = std::string(row.name).find("Renumber") == std::string::npos ? 0 : 100;
    for (int ssn = 1; ssn <= 12; ++ssn) {
      EXPECT_EQ(m.bySsn.count(ssn + offset), 1u) << "mark " << ssn << " lost";
    }
    row.check(m);
  }
}

// A box of Tools > Merge is up: the other program's write started then goes
// on at once (nothing is being written), and the box is asked with no lock
// held.
TEST_F(TwoWritersTest, TheOtherProgramWritesWhileAMergeBoxIsUp) {
  struct Row {
    const char* name;
    std::string box;  // the message during which the other program writes
    DescRecord merged;
  };
  DescRecord twenty = Numbered(20);
  DescRecord outOfRange = Numbered(21);
  outOfRange.SSN = "-001";
  const Row rows[] = {{"Files merged!", "Files merged!", twenty},
                      {"Subscript out of range", "\r\nSubscript out of range", outOfRange}};
  const std::string before = pvtest::ReadBytes(project);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pvtest::WriteBytes(project, before);
    const fs::path other = dir / "other.des";
    WriteProject(other, ThreeMarksHeader(), {row.merged});
    ForgetPromptsAskedUnderLock();
    auto boxes = std::make_shared<BoxUpPrompts>();
    std::string otherSaid = "(the box never came)";
    std::chrono::milliseconds took{0};
    boxes->whileUp = [&](const std::string& text) {
      if (text != row.box) return;
      took = pvtest::TimeOf([&] {
        otherSaid = pvtest::InOtherProcess([&] {
          SetWriteLockWaits(std::chrono::milliseconds(3000), std::chrono::milliseconds(3000));
          return CompressAsOther(project);
        });
      });
    };
    InstallPrompts(boxes);
    MergeDesFile(other.string(), AskUser());
    InstallPrompts(prompts);
    EXPECT_EQ(otherSaid, "");
    EXPECT_LT(took, std::chrono::milliseconds(2000));
    EXPECT_EQ(PromptsAskedUnderLock(), 0);
    EXPECT_EQ(boxes->messages().back(), row.box);
  }
}

// The photo flags say when the project stayed locked by the other
// program's write for the whole wait, and change nothing.
TEST_F(TwoWritersTest, ThePhotoFlagsNameAProjectBeingWritten) {
  const fs::path photos = dir / "photos";
  fs::create_directories(photos);
  pvtest::WriteBytes(photos / "mark_5ph.jpg", "jpeg");
  const std::string before = pvtest::ReadBytes(project);
  SetWriteLockWaits(std::chrono::milliseconds(200), std::chrono::milliseconds(200));
  pvtest::OtherWriter holder(project, [] { return std::string(); }, 1500);
  ASSERT_TRUE(holder.started());
  std::string err;
  ListProjectPhotos(project.string(), photos.string(), err);
  EXPECT_EQ(err, BeingWrittenText(project));
  EXPECT_EQ(holder.Finish(), "");
  EXPECT_EQ(pvtest::ReadBytes(project), before);
}
