#pragma once
// Generated project files for the benchmarks that read or convert them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/descrecord.h"

namespace benchutil {

// The SSN of a mark as its four-digit text.
inline std::string SsnText(int ssn) {
  char text[16];  // room for any int
  std::snprintf(text, sizeof text, "%04d", ssn);
  return text;
}

// The list items "0001" .. "nnnn" the mark-list commands take.
inline std::vector<std::string> SsnList(int marks) {
  std::vector<std::string> list;
  for (int s = 1; s <= marks; ++s) list.push_back(SsnText(s));
  return list;
}

// Writes a project: the header record (cleared, SSN "0000", then shaped by
// `header`) and one record per SSN of `ssns` (cleared, given its SSN, then
// shaped by `mark(record, ssnText)`).
template <class Header, class Mark>
void WriteBenchProject(const std::filesystem::path& file, const std::vector<int>& ssns,
                       Header&& header, Mark&& mark) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  DescRecord r;
  ClearRecord(r);
  r.SSN = "0000";
  header(r);
  out.write(RecordBytes(r).data(), kDescRecordLength);
  for (int s : ssns) {
    ClearRecord(r);
    const std::string ssn = SsnText(s);
    r.SSN = ssn;
    mark(r, ssn);
    out.write(RecordBytes(r).data(), kDescRecordLength);
  }
}

// The mark every export and import benchmark writes for `ssn`: a recovered
// bench mark "BENCH MARK <ssn>" (PID "BM<ssn>") in Anne Arundel County, MD,
// set and recovered by the same agency, its position west and north with
// an orthometric height. The benchmark adds its own texts and details.
inline void SetRecoveredBenchMark(DescRecord& r, const std::string& ssn) {
  r.PID = "BM" + ssn;
  r.DRCode = "R";
  r.RecCode = "T";
  r.Condition = "G";
  r.Designation = "BENCH MARK " + ssn;
  r.State = "MD";
  r.County = "ANNE ARUNDEL";
  r.LogoAgency = "QZV";
  r.SetAgency = "QZV";
  r.RecAgency = "QZV";
  r.DateRecovered = "20260110";
  r.LatHemi = "N";
  r.LonHemi = "W";
  r.OrthoHeight = "12.345";
}

// A project of the recovered bench marks of `ssns` (SetRecoveredBenchMark)
// under a cleared header; `extra(record, ssnText)` adds the benchmark's own
// details.
template <class Extra>
void WriteRecoveredBenchProject(const std::filesystem::path& file, const std::vector<int>& ssns,
                                Extra&& extra) {
  WriteBenchProject(file, ssns, [](DescRecord&) {}, [&extra](DescRecord& r, const std::string& ssn) {
    SetRecoveredBenchMark(r, ssn);
    extra(r, ssn);
  });
}

inline void WriteRecoveredBenchProject(const std::filesystem::path& file, const std::vector<int>& ssns) {
  WriteRecoveredBenchProject(file, ssns, [](DescRecord&, const std::string&) {});
}

// The position the map benchmarks give every mark: 38 45 12.34567 N,
// 77 05 30.12345 W, second order, NAD 83.
inline void SetBenchPosition(DescRecord& r) {
  r.LatHemi = "N";
  r.Latitude = "384512.34567";
  r.LonHemi = "W";
  r.Longitude = "0770530.12345";
  r.HOrder = "2";
  r.HDatum = "83";
}

// An adjusted mark "MARK <ssn>" (NAD 83, state-plane zone MD, a disk) at
// the packed `latitude` north and `longitude` west, with an ellipsoid
// height: every datasheet block of it has its grid, azimuth and reference
// lines.
inline void SetAdjustedBenchMark(DescRecord& r, const std::string& ssn, const std::string& latitude,
                                 const std::string& longitude) {
  r.Designation = "MARK " + ssn;
  r.HSource = "A";
  r.HDatum = "83";
  r.SurfCat = "D";
  r.SPCZone1 = "MD";
  r.LatHemi = "N";
  r.LonHemi = "W";
  r.Latitude = latitude;
  r.Longitude = longitude;
  r.EllipHeight = "50.000";
  r.EllipHeightUnits = "MT";
}

// SSNs 1 .. n in order.
inline std::vector<int> SsnRange(int n) {
  std::vector<int> ssns(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) ssns[static_cast<std::size_t>(i)] = i + 1;
  return ssns;
}

}  // namespace benchutil
