#pragma once
// The two projects the point-export tests write out (logic and main-window
// tests alike): marks in the south-west quadrant for the GPX file, and a bay
// project for the text exports, with a deleted slot, a never-cleared record
// (NULs) and a designation holding a byte above 127.
#include <string>
#include <vector>

#include "store/descrecord.h"
#include "store/headerrecord.h"

namespace ptexp {

inline std::string Crlf(const std::string& s) { return s + "\r\n"; }

struct Mark {
  std::string ssn, designation, pid = "", latHemi = "", lat = "", lonHemi = "", lon = "";
  std::string hOrder = "", vOrder = "", ortho = "", condition = "", hTech = "", drCode = "R";
  std::string setAgency = "", recAgency = "", text = "";
  std::string orthoUnits = "";
  bool nuls = false;  // a record never cleared: every other field holds NULs
};

inline DescRecord Record(const Mark& m) {
  DescRecord r;  // NUL-filled
  if (!m.nuls) ClearRecord(r);
  r.SSN = m.ssn;
  r.Designation = m.designation;
  if (!m.nuls || !m.pid.empty()) r.PID = m.pid;
  if (!m.latHemi.empty()) r.LatHemi = m.latHemi;
  if (!m.lat.empty()) r.Latitude = m.lat;
  if (!m.lonHemi.empty()) r.LonHemi = m.lonHemi;
  if (!m.lon.empty()) r.Longitude = m.lon;
  if (!m.hOrder.empty()) r.HOrder = m.hOrder;
  if (!m.vOrder.empty()) r.VOrder = m.vOrder;
  if (!m.ortho.empty()) r.OrthoHeight = m.ortho;
  if (!m.orthoUnits.empty()) r.OrthoHeightUnits = m.orthoUnits;
  if (!m.condition.empty()) r.Condition = m.condition;
  if (!m.hTech.empty()) r.HTech = m.hTech;
  if (!m.nuls) {
    r.DRCode = m.drCode;
    r.SetAgency = m.setAgency;
    r.RecAgency = m.recAgency;
    r.NewText = m.text;
  }
  r.EndMark = "@";
  return r;
}

inline DescRecord Header(const std::string& title, const std::string& comment, const std::string& agency) {
  DescRecord h;
  ClearRecord(h);
  h.SSN = "0000";
  std::string text(h.NewText.view());
  auto put = [&](HeaderSpan span, const std::string& value) {
    std::string v = value;
    v.resize(static_cast<std::size_t>(span.width), ' ');
    text.replace(static_cast<std::size_t>(span.start - 1), v.size(), v);
  };
  put(kHdrTitle, title);
  put(kHdrComment, comment);
  put(kHdrAgency, agency);
  h.NewText = text;
  return h;
}

inline std::string ProjectBytes(const DescRecord& header, const std::vector<Mark>& marks) {
  std::string bytes(RecordBytes(header));
  for (const Mark& m : marks) bytes += std::string(RecordBytes(Record(m)));
  return bytes;
}

// Marks between 10 and 20 degrees south and 70 and 80 west; a deleted slot
// between them, a mark without a height (0003) and one without a position
// (0004, a recovery of a mark not found).
inline const std::vector<Mark> kSouthWest = {
    {.ssn = "0007", .designation = "A & B <1>", .latHemi = "S", .lat = "100000.00000", .lonHemi = "W",
     .lon = "0700000.00000", .hOrder = "2", .ortho = "-1.2"},
    // A slot without SSN or position; its hemispheres alone give no "-0".
    {.ssn = "", .designation = "", .latHemi = "S", .lonHemi = "W"},
    {.ssn = "0003", .designation = "CAF\xC9", .latHemi = "S", .lat = "200000.00000", .lonHemi = "W",
     .lon = "0800000.00000", .hOrder = "4", .vOrder = "2", .nuls = true},
    {.ssn = "0005", .designation = "SMITH 1932", .latHemi = "S", .lat = "150000.00000", .lonHemi = "W",
     .lon = "0750000.00000", .ortho = "12.3456"},
    {.ssn = "0004", .designation = "NOT FOUND 1950", .condition = "N"},
};

// The Chesapeake-style project of the text exports, in record order
// 0012, 0007, a deleted slot, 0009 (never cleared), 0010.
inline const std::vector<Mark> kBay = {
    {.ssn = "0012", .designation = "SMITH 1932", .pid = "AB1234", .latHemi = "N", .lat = "384512.34567",
     .lonHemi = "W", .lon = "0770530.12345", .condition = "X", .hTech = "X", .setAgency = "OLD",
     .recAgency = "QZV", .text = "SET 1.5 M BELOW THE SURFACE."},
    {.ssn = "0007", .designation = "JONES", .pid = "AB1235", .latHemi = "N", .lat = "384600.15000",
     .lonHemi = "W", .lon = "0770600.29000", .condition = "G", .hTech = "W", .drCode = "D",
     .recAgency = "XXX", .text = "OLD TEXT|NEW TEXT    AFTER THE   BAR."},
    {.ssn = "", .designation = ""},
    {.ssn = "0009", .designation = "NO PID", .latHemi = "N", .lat = "384700.00000", .lonHemi = "W",
     .lon = "0770700.00000", .condition = "N", .hTech = "X", .nuls = true},
    {.ssn = "0010", .designation = "CAF\xC9 2", .pid = "AB1236", .latHemi = "N", .lat = "384800.50000",
     .lonHemi = "W", .lon = "0770800.50000", .condition = "G", .hTech = "G",
     .text = std::string(70, 'A') + " SET 1.5 M BELOW " + std::string(80, 'X') + " ELEVATION 12"},
};

}  // namespace ptexp
