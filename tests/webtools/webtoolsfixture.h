#pragma once
// A project of marks beside a stub of the agency's services: records made
// from a few fields, written as a .des file, and read back after a run.
#include <filesystem>
#include <string>
#include <vector>

#include "../projectedit/walkfixture.h"
#include "datasheet/webfixture.h"
#include "geodesy/grs80.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/testenv.h"

class WebToolsTest : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    dir = pvtest::MakeTempDir("webtools");
    project = (dir / "job.des").string();
    UseGrs80();
    strSupportPath = pvtest::SupportDir().string() + "/";
  }
  void TearDown() override {
    strDesFileName.clear();
    ResetProjectIndex();
    WebTest::TearDown();
    std::filesystem::remove_all(dir);
  }

  static DescRecord Mark(const std::string& ssn, const std::string& pid,
                         const std::string& designation) {
    DescRecord r;
    ClearRecord(r);
    r.SSN = ssn;
    r.PID = pid;
    r.Designation = designation;
    r.DRCode = "R";
    return r;
  }
  void WriteProject(const std::vector<DescRecord>& marks) {
    pvtest::WriteBytes(project, walkfixture::Project(marks));
    strDesFileName = project;
    std::string err;
    IndexDesFile(project, err);
    ASSERT_EQ(err, "");
  }
  // The stored record of the n-th mark (1-based, file order).
  DescRecord Stored(int n) const {
    const std::string bytes = pvtest::ReadBytes(project);
    DescRecord r;
    SetRecordBytes(r, std::string_view(bytes).substr(n * kDescRecordLength, kDescRecordLength));
    return r;
  }
  std::string Report(const char* ext) const {
    return pvtest::ReadBytes(dir / (std::string("job") + ext));
  }
  bool ReportExists(const char* ext) const {
    return std::filesystem::exists(dir / (std::string("job") + ext));
  }

  std::filesystem::path dir;
  std::string project;
};

namespace webtoolstest {

inline std::string TableRow(const std::string& item, const std::string& value) {
  return "<TR><TD>" + item + "</TD><TD>" + value + "</TD></TR>\r\n";
}

}  // namespace webtoolstest
