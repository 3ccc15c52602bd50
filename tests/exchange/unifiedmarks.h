#pragma once
// The projects of the unified description file tests, without any test
// framework (the main window tests use them too): the three-mark project of
// tests/fixtures/exchange/threemarks_ha.txt (make_unified.py) and a header
// laid out as the project forms lay it out.
#include <string>
#include <vector>

#include "store/descrecord.h"

namespace unifiedtest {

// A header with the given title and comment (agency QZV of group F).
inline DescRecord UnifiedHeader(const std::string& title, const std::string& comment,
                                const std::string& agencyName = "QZV") {
  DescRecord r;
  ClearRecord(r);
  r.SSN = "0000";
  std::string text(1300, ' ');
  auto put = [&](std::size_t col, const std::string& s) { text.replace(col - 1, s.size(), s); };
  put(35, "GPS");
  put(38, "00001234");
  put(46, "0001");
  put(50, "01");
  put(52, "F");
  put(53, "QZV");
  put(59, agencyName);
  put(139, "A");
  put(140, title);
  put(420, "B");
  put(421, comment);
  r.NewText = text;
  return r;
}

inline DescRecord BlankMark(const std::string& ssn) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  return r;
}

// SSN 0001: a new mark with a hand-held AGPS position.
inline DescRecord MarkOne() {
  DescRecord r = BlankMark("0001");
  r.DRCode = "D";
  r.LatHemi = "N";
  r.Latitude = "391234.5";
  r.LonHemi = "W";
  r.Longitude = "0771234.5";
  r.HTech = "W";
  r.OrthoHeight = "12.3";
  r.State = "MD";
  r.County = "ANNE ARUNDEL";
  r.AppCodes = "AB";
  r.SatUse = "Y";
  r.Designation = "TEST MARK 1";
  r.UdgType = "DD";
  r.UdgMagCode = "N";
  r.UdgSetCode = "04";
  r.Alias = "ALIAS ONE";
  r.SetAgency = "QZV";
  r.DateSet = "20260115";
  r.SetCOP = "ABC";
  r.RecAgency = "QZV";
  r.DateRecovered = "20260116";
  r.RecCOP = "XYZ";
  r.Condition = "G";
  r.SurfSetCode = "08";
  r.SetPhrase = "SET IN ROCK";
  r.SurfType = "DD";
  r.SurfMagCode = "I";
  r.SurfStability = "B";
  r.LogoAgency = "QZV";
  r.Stamping = "TEST 1 2026";
  r.NewText = "THE MARK IS 12 FT NORTH OF THE ROAD.\r\nSECOND PARAGRAPH.";
  return r;
}

// SSN 0012: not recovered, a DGPS position, no text.
inline DescRecord MarkTwelve() {
  DescRecord r = BlankMark("0012");
  r.DRCode = "R";
  r.RecCode = "N";
  r.LatHemi = "N";
  r.Latitude = "391200.12";
  r.LonHemi = "W";
  r.Longitude = "0771200.12";
  r.HTech = "X";
  r.OrthoHeight = "123.456";
  r.State = "MD";
  r.AppCodes = "XY";
  r.PID = "AB1234";
  r.Designation = "SECOND MARK";
  r.RecAgency = "QZV";
  r.DateRecovered = "20260120";
  r.RecCOP = "XYZ";
  r.Condition = "N";
  r.SurfSetCode = "05";
  r.Stamping = "NOT WRITTEN";
  return r;
}

// SSN 0005: recovered, set by an agency of group M.
inline DescRecord MarkFive() {
  DescRecord r = BlankMark("0005");
  r.DRCode = "R";
  r.RecCode = "T";
  r.LatHemi = "N";
  r.Latitude = "391000";
  r.LonHemi = "W";
  r.Longitude = "0771000";
  r.HTech = "G";
  r.State = "MD";
  r.County = "HOWARD";
  r.SatUse = "N";
  r.PID = "AB1235";
  r.Designation = "THIRD MARK";
  r.SetAgency = "DIDOV";
  r.DateSet = "1990";
  r.RecAgency = "QZV";
  r.DateRecovered = "20260110";
  r.RecCOP = "XYZ";
  r.Condition = "G";
  r.SurfSetCode = "30";
  r.SetPhrase = "DRILL HOLE IN ROCK";
  r.SurfType = "DH";
  r.SurfMagCode = "N";
  r.SurfStability = "C";
  r.LogoAgency = "QZV";
  r.NewText = "RECOVERED AS DESCRIBED. AGPS POSITION N39 10 00.0";
  return r;
}

inline DescRecord ThreeMarksHeader() {
  return UnifiedHeader(std::string(70, 'A') + std::string(70, 'B') + "CCC",
                       std::string(280, 'X') + std::string(10, 'Y'), "QZV AGENCY");
}

// The three marks in file order 1, 12, 5.
inline std::vector<DescRecord> ThreeMarks() { return {MarkOne(), MarkTwelve(), MarkFive()}; }

}  // namespace unifiedtest
