// Export and import walked through each failing open, write, flush, rename
// and close, and killed at random file calls in a forked child: the D-file
// (or the project) is byte for byte the old one or the complete new one, and
// success is reported only with the new one.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dfiletestdata.h"
#include "exchange/dfilereader.h"
#include "exchange/dfilewriter.h"
#include "platform/filecalls.h"
#include "support/faultwalk.h"

namespace dfilecrash {

using namespace dfiletest;

class DFileCrash : public DFileTest {
 protected:
  // Files of the work folder whose name marks them as scratch files.
  std::vector<std::string> Scratch() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".tmp") out.push_back(e.path().filename().string());
    return out;
  }
};

TEST_F(DFileCrash, ExportOverAnOldDFile) {
  const fs::path des = dir / "job.des", dsc = dir / "job.dsc";
  const std::string oldDsc = "AN EARLIER D-FILE\n";
  std::string project = des.string();
  auto restore = [&] {
    WriteProject(des, HeaderRecord(), TenMarks());
    pvtest::WriteBytes(dsc, oldDsc);
    prompts->asked.clear();
    prompts->messageAnswers = {MsgResult::Yes};
  };
  DFileExportResult result;
  auto run = [&] {
    result = ExportDFile(project, ListOf(1, 10), dsc.string(), AskUser());
    return result.written;
  };
  restore();
  const std::string projectBytes = pvtest::ReadBytes(des);
  ASSERT_TRUE(run()) << result.errorText;
  const std::string fresh = pvtest::ReadBytes(dsc);
  ASSERT_NE(fresh, oldDsc);

  // Each call fails with its usual error, then with EIO (a failing disk).
  for (const int err : {0, EIO}) {
    SCOPED_TRACE("errno " + std::to_string(err));
    const long walked = pvtest::WalkFileFaults(restore, run, [&](const pvtest::FaultStep& step) {
      SCOPED_TRACE(step.where());
      const std::string now = pvtest::ReadBytes(dsc);
      if (step.succeeded) {
        EXPECT_TRUE(now == fresh) << "success without the complete D-file";
      } else {
        EXPECT_TRUE(now == oldDsc) << "the old D-file is not where it was";
        // The cause is returned, or (an index rebuild refused) shown.
        EXPECT_TRUE(!result.errorText.empty() || prompts->messages().size() == 2)
            << "a failure nobody is told of";
        if (step.kind == FileCall::Write) {
          EXPECT_NE(result.errorText.find(err ? "Input/output error" : "Disk full"), std::string::npos)
              << result.errorText;
        }
      }
      EXPECT_EQ(pvtest::ReadBytes(des), projectBytes);
      EXPECT_EQ(Scratch(), std::vector<std::string>{});
    }, 100000, err);
    EXPECT_GE(walked, 5);
  }

  restore();
  const long calls = pvtest::CountFileCalls([&] { run(); });
  std::vector<long> points = pvtest::RandomKillPoints(calls, 4);
  for (long n : points) {
    SCOPED_TRACE("killed at file call " + std::to_string(n) + " of " + std::to_string(calls));
    restore();
    ASSERT_TRUE(pvtest::RunKilledAt(n, [&] { run(); }));
    const std::string now = pvtest::ReadBytes(dsc);
    EXPECT_TRUE(now == oldDsc || now == fresh);
  }
}

// The extent is gathered while the index is rebuilt; an open that fails
// after that reading fails the export too (it once wrote a D-file with a
// wrong extent).
TEST_F(DFileCrash, AFailedExtentScanWritesNothing) {
  const fs::path des = dir / "job.des", dsc = dir / "job.dsc";
  WriteProject(des, HeaderRecord(), TenMarks());
  std::string project = des.string();
  // Opens: the index rebuild, the scratch D-file, then the agency table the
  // first mark needs.
  FileFault fault(FileCall::Open, 3, EIO);
  const DFileExportResult r = ExportDFile(project, ListOf(1, 10), dsc.string(), AskUser());
  EXPECT_TRUE(fault.fired());
  EXPECT_FALSE(r.written);
  EXPECT_NE(r.errorText, "");
  EXPECT_FALSE(fs::exists(dsc));
}

TEST_F(DFileCrash, ImportIntoAProject) {
  const fs::path source = dir / "source.des", dsc = dir / "marks.dsc", des = dir / "job.des";
  {
    // The D-file to import: ten marks exported from another project.
    WriteProject(source, HeaderRecord(), TenMarks(5));
    std::string sourcePath = source.string();
    ASSERT_TRUE(ExportDFile(sourcePath, ListOf(5, 10), dsc.string(), AskUser()).written);
    fs::remove(source);
  }
  std::string project = des.string();
  auto restore = [&] {
    WriteProject(des, HeaderRecord(), TenMarks(1));
    fs::remove(DFileImportLogPath(project));
    ResetProjectIndex();
  };
  std::string err;
  auto run = [&] {
    ImportDFile(dsc.string(), project, err);
    return err.empty();
  };
  restore();
  const std::string old = pvtest::ReadBytes(des);
  ASSERT_TRUE(run()) << err;
  const std::string fresh = pvtest::ReadBytes(des);
  ASSERT_NE(fresh, old);

  for (const int errnum : {0, EIO}) {
    SCOPED_TRACE("errno " + std::to_string(errnum));
    const long walked = pvtest::WalkFileFaults(restore, run, [&](const pvtest::FaultStep& step) {
      SCOPED_TRACE(step.where());
      const std::string now = pvtest::ReadBytes(des);
      // (A failed index rebuild after the replacement comes with the new file.)
      if (step.succeeded) {
        EXPECT_TRUE(now == fresh);
      } else {
        EXPECT_TRUE(now == old || now == fresh);
        if (step.kind == FileCall::Write) {
          EXPECT_NE(err.find(errnum ? "Input/output error" : "Disk full"), std::string::npos) << err;
        }
      }
      EXPECT_EQ(Scratch(), std::vector<std::string>{});
    }, 100000, errnum);
    EXPECT_GE(walked, 5);
  }

  restore();
  const long calls = pvtest::CountFileCalls([&] { run(); });
  for (long n : pvtest::RandomKillPoints(calls, 4)) {
    SCOPED_TRACE("killed at file call " + std::to_string(n) + " of " + std::to_string(calls));
    restore();
    ASSERT_TRUE(pvtest::RunKilledAt(n, [&] { run(); }));
    const std::string now = pvtest::ReadBytes(des);
    EXPECT_TRUE(now == old || now == fresh);
  }
}

}  // namespace dfilecrash
