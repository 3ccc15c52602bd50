#pragma once
// Small projects and D-file pieces shared by the D-file tests: a header
// record as the project forms lay it out, marks built field by field, a
// project file written record by record, and a fixture that points the
// program-wide values at the shipped support tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/fileops.h"
#include "platform/prompts.h"
#include "store/descrecord.h"
#include "store/lookups.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/statefixture.h"
#include "support/testenv.h"
#include "unifiedmarks.h"

namespace dfiletest {

namespace fs = std::filesystem;

// The header of the one-mark project (tests/fixtures/exchange/onemark.dsc).
inline DescRecord HeaderRecord() {
  DescRecord r = unifiedtest::UnifiedHeader("ONE MARK TEST PROJECT", "COMMENT LINE");
  r.DateSet = "20260101";
  r.History = "/photos";
  return r;
}

// The one mark of that project: a new mark with only a position.
inline DescRecord OneMark() {
  DescRecord r;
  ClearRecord(r);
  r.SSN = "0001";
  r.DRCode = "D";
  r.Condition = "G";
  r.Designation = "TEST MARK 1";
  r.Stamping = "TEST 1 2026";
  r.Country = "US";
  r.State = "MD";
  r.County = "ANNE ARUNDEL";
  r.SurfCat = "B";
  r.SurfType = "DD";
  r.SurfSetCode = "05";
  r.SetPhrase = "SET IN ROCK";
  r.SurfStability = "B";
  r.SurfMagCode = "I";
  r.FPRCode = "F";
  r.LogoAgency = "QZV";
  r.SetAgency = "QZV";
  r.DateSet = "20260115";
  r.SetCOP = "ABC";
  r.RecAgency = "QZV";
  r.RecCOP = "ABC";
  r.DateRecovered = "20260116";
  r.LoadFlag = "Y";
  r.LatHemi = "N";
  r.Latitude = "391234.56789";
  r.LonHemi = "W";
  r.Longitude = "0771234.12345";
  r.HSource = "G";
  r.HDatum = "NA";
  r.HEpochYear = "2010";
  r.HAdjDate = "20260201";
  r.HOrder = "B";
  r.HTech = "G";
  return r;
}

// A mark that uses every record type: recovery with reset, two reference
// objects, three history entries with historical text, height, text with
// line breaks, vertical mark number and an underground monument.
inline DescRecord FullMark(const std::string& ssn = "0002") {
  DescRecord r = OneMark();
  r.SSN = ssn;
  r.PID = "AB1234";
  r.DRCode = "R";
  r.RecCode = "T";
  r.Condition = "G";
  r.Designation = "FULL MARK " + ssn;
  r.Alias = "ALIAS";
  r.QuadName = "ANNAPOLIS";
  r.AppCodes = "AB";
  r.SatUse = "Y";
  r.RecAgency = "QZV";
  r.RecCOP = "XYZ";
  r.DateRecovered = "20260210";
  r.TransCode = "A";
  r.PackTime = "12";
  r.LoadFlag = "N";
  r.UdgCategory = "U";
  r.UdgType = "DD";
  r.UdgSetCode = "04";
  r.UdgDateSet = "19990101";
  r.UdgMagCode = "N";
  r.UdgStability = "A";
  r.ResetOldPID = "AB1000";
  r.ResetOldDesig = "OLD MARK";
  std::string box = std::string("AB1235") + "R" + "12.345    " + "123 45   " +
                    "REF ONE                       ";
  box += std::string("      ") + "L" + "1.5       " + "NNE      " + "REF TWO                       ";
  r.BoxScore = box;
  r.History = std::string("19850612") + "G" + "QZV   " + "ABC" + "1990    " + "G" + "QZV   " +
              "   " + "20260210" + "G" + "QZV   " + "XYZ";
  r.HistText = "FIRST LINE.\r\nSECOND LINE.";
  r.OrthoHeight = "12.345";
  r.OrthoHeightUnits = "M";
  r.VSource = "V";
  r.VDatum = "88";
  r.VEpoch = "1991";
  r.VAdjDate = "19910601";
  r.VOrder = "1";
  r.VClass = "2";
  r.VTech = "L";
  r.NewText = "THE MARK IS 3 M NORTH OF A ROAD.\r\nSECOND PARAGRAPH.";
  r.VMNum = "123456";
  return r;
}

// Writes a project: the header as record 1, then the marks in order.
inline void WriteProject(const fs::path& path, const DescRecord& header,
                         const std::vector<DescRecord>& marks) {
  std::string bytes(RecordBytes(header));
  for (const DescRecord& m : marks) bytes += RecordBytes(m);
  pvtest::WriteBytes(path, bytes);
}

// Record `n` (1-based) of a project file.
inline DescRecord ReadRecord(const fs::path& path, long n) {
  const std::string bytes = pvtest::ReadBytes(path);
  DescRecord r;
  SetRecordBytes(r, std::string_view(bytes).substr(static_cast<std::size_t>(n - 1) * kDescRecordLength,
                                                   kDescRecordLength));
  return r;
}

// Ten marks, SSNs first..first+9, each a little different.
inline std::vector<DescRecord> TenMarks(int first = 1) {
  std::vector<DescRecord> marks;
  for (int i = 0; i < 10; ++i) {
    DescRecord m = OneMark();
    char ssn[8];
    std::snprintf(ssn, sizeof ssn, "%04d", first + i);
    m.SSN = ssn;
    m.Designation = std::string("TEST MARK ") + ssn;
    marks.push_back(m);
  }
  return marks;
}

// The export list of those marks ("0005 TEST MARK", ...).
inline std::vector<std::string> ListOf(int first, int count) {
  std::vector<std::string> list;
  for (int i = 0; i < count; ++i) {
    char item[32];
    std::snprintf(item, sizeof item, "%04d TEST MARK", first + i);
    list.push_back(item);
  }
  return list;
}

// Columns 27-34 of the D record (the day of writing) set to a fixed date.
inline std::string WithDate(std::string dsc, const std::string& date = "20260301") {
  if (dsc.size() >= 34) dsc.replace(26, 8, date);
  return dsc;
}

class DFileTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    dir = pvtest::MakeTempDir("dfile");
    strSupportPath = (pvtest::SupportDir() / "").string();
    intDFilePrec = 5;
    intAppMajor = 4;
    intAppMinor = 15;
    intAppRevision = 0;
    strDefSPCZone1 = "1900";
    strDefSPCZone2 = "";
    strDefSPCZone3 = "";
    strDefSPCZone4 = "";
    strDefSPCZone5 = "";
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
  }
  void TearDown() override { SetReplaceFailHook({}); }

  fs::path dir;
  std::shared_ptr<ScriptedPrompts> prompts;
};

}  // namespace dfiletest
