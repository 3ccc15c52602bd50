#pragma once
// The clean project of the D-file check tests: a project header, a new mark
// and a recovery with a PID, written by ExportDFile; and the helpers that
// edit its bytes and run the check with a fixed clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dfilecheck/checkstate.h"
#include "dfilecheck/dfilecheck.h"
#include "exchange/dfiletestdata.h"
#include "exchange/dfilewriter.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"

namespace checktest {

namespace fs = std::filesystem;

// The clock of every check: 14:05:09 on Wednesday 4 March 2026.
inline double CheckNow() { return DateSerial(2026, 3, 4) + (14 * 3600 + 5 * 60 + 9) / 86400.0; }

// A newly set mark (condition S, no PID) with text and position.
inline DescRecord NewMark(const std::string& ssn = "0001") {
  DescRecord r = dfiletest::OneMark();
  r.SSN = ssn;
  r.Condition = "S";
  r.Designation = "NEW MARK " + ssn;
  r.SurfCat = "D";
  r.SurfSetCode = "30";
  r.FPRCode = "";
  r.HSource = "A";
  r.HDatum = "83";
  r.Latitude = "39" + ssn + ".56789";  // one position per SSN
  r.NewText = "THE MARK IS 3 M NORTH OF THE ROAD AND 4 M EAST OF A POLE.";
  return r;
}

// A recovery of a mark with a PID, text and position.
inline DescRecord Recovery(const std::string& ssn = "0002", const std::string& pid = "AB1234") {
  DescRecord r = dfiletest::OneMark();
  r.SSN = ssn;
  r.PID = pid;
  r.DRCode = "R";
  r.Condition = "G";
  r.Designation = "OLD MARK " + ssn;
  r.SurfCat = "D";
  r.SurfSetCode = "30";
  r.FPRCode = "";
  r.RecCode = "N";
  r.HSource = "A";
  r.HDatum = "83";
  r.Latitude = "391234.56780";
  r.NewText = "RECOVERED AS DESCRIBED.";
  return r;
}

// `r` as a mark the D-file export does not warn about: spelling, neighbour
// and discrepancy checks all run.
inline DescRecord CheckedMark(DescRecord r) {
  r.SpellChecked = "Y";
  r.NeighborRun = "Y";
  r.DiscrepRun = "Y";
  return r;
}

class DFileCheckTest : public dfiletest::DFileTest {
 protected:
  void SetUp() override {
    DFileTest::SetUp();
    blnInHouse = false;
    dtmFirstObs = DateSerial(2026, 2, 1);
  }

  // The project header: job code A1.
  static DescRecord Header() {
    DescRecord h = dfiletest::HeaderRecord();
    std::string text(h.NewText.view());
    text.replace(49, 2, "A1");
    h.NewText = text;
    return h;
  }

  // The D-file ExportDFile writes for these marks (in list order), dated
  // 1 March 2026 (the check runs on 4 March).
  std::string Export(const std::vector<DescRecord>& marks) {
    const fs::path project = dir / "check.des";
    dfiletest::WriteProject(project, Header(), marks);
    std::vector<std::string> list;
    for (const DescRecord& m : marks) list.push_back(m.SSN.trimmed());
    const fs::path dsc = dir / "check.dsc";
    std::error_code ec;
    fs::remove(dsc, ec);
    std::string path = project.string();
    const DFileExportResult r = ExportDFile(path, list, dsc.string(), AskUser());
    EXPECT_TRUE(r.written) << r.errorText;
    return dfiletest::WithDate(pvtest::ReadBytes(dsc));
  }
  std::string CleanDFile() { return Export({NewMark(), Recovery()}); }

  // Checks the bytes; the listing's text. `dsc` receives the stamp when due.
  std::string Check(std::string& dsc, int16_t* count = nullptr) {
    CheckListing list;
    int16_t descCount = 0;
    const DFileCheckRun run = CheckDFile(dsc, list, descCount, "C:\\DATA\\CHECK.DSC", nullptr, CheckNow);
    EXPECT_EQ(run.errorText, "");
    if (count) *count = descCount;
    return list.text;
  }
  std::string CheckCopy(std::string dsc) { return Check(dsc); }

  // The findings of a listing: what stands between its two rules.
  static std::string Findings(const std::string& listing) {
    std::string rule(80, '-');
    rule += "\r\n";
    const std::size_t a = listing.find(rule);
    const std::size_t b = listing.find(rule, a + rule.size());
    if (a == std::string::npos || b == std::string::npos) return "<no rules>";
    return listing.substr(a + rule.size(), b - a - rule.size());
  }
};

// Byte `col` (1-based) of record `ssn`'s description header replaced.
inline std::size_t HeaderAt(const std::string& dsc, const std::string& ssn) {
  const std::size_t at = dsc.find("@" + ssn);
  EXPECT_NE(at, std::string::npos) << ssn;
  return at;
}
inline void Put(std::string& dsc, const std::string& ssn, int col, const std::string& text) {
  dsc.replace(HeaderAt(dsc, ssn) + static_cast<std::size_t>(col - 1), text.size(), text);
}

// A finding about a description: its lines, the SSN line and an empty line.
inline std::string Finding(const std::vector<std::string>& lines, const std::string& ssn) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "          " : "") + lines[i] + "\r\n";
  return out + "          SSN: " + ssn + "\r\n\r\n";
}

}  // namespace checktest
