#include "geodesy/posimport.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/writelock.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/namedlines.h"
#include "store/texthelpers.h"

namespace {

constexpr double kSecondsPerRadian = 206265;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool StartsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// The text up to a "<" that is not its first character (the whole text
// when "<" is missing or first).
std::string_view BeforeTag(std::string_view text) {
  const std::size_t lt = text.find('<');
  return lt != std::string_view::npos && lt > 0 ? text.substr(0, lt) : text;
}

// True when the text (blanks skipped) begins the way a number does.
bool BeginsNumber(std::string_view text) {
  const std::string t = TrimBlanks(text);
  if (t.empty()) return false;
  const char c = t[0];
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

// A position as stored: hemisphere letters and unsigned packed texts, by
// the one writer.
struct StoredPosition {
  std::string latHemi, lat, lonHemi, lon;
};
// From signed radians (latitude north, longitude WEST positive; a map file's
// degrees go through SignedFromFileDegrees). False for a value no mark can
// hold.
bool PositionOf(double lat, double lon, int decimals, StoredPosition& p) {
  if (!PositionInRange(lat, lon)) return false;
  const StoredAngle latitude = StoredAngleOf(lat, AngleAxis::Latitude, decimals);
  const StoredAngle longitude = StoredAngleOf(lon, AngleAxis::Longitude, decimals);
  p = {latitude.letter, latitude.text, longitude.letter, longitude.text};
  return !p.lat.empty() && !p.lon.empty();
}

void StorePosition(const StoredPosition& p, const char* datum, const char* technique) {
  CurDesc.HDatum = datum;
  CurDesc.HSource = "O";
  CurDesc.HTech = technique;
  CurDesc.HOrder = "4";
  CurDesc.LatHemi = p.latHemi;
  CurDesc.LonHemi = p.lonHemi;
  CurDesc.Latitude = p.lat;
  CurDesc.Longitude = p.lon;
}

// A new mark at the end of the project (intHighSSN + 1) with the codes of an
// imported mark. The range is the project's as it is now (the index
// followed: a renumbering, or the other program, may have changed it since
// it was last taken). Returns "" or why no mark can be added, naming the
// file (CurDesc then as it was).
std::string StartNewMark(const std::string& pid, const std::string& designation, bool codes) {
  if (std::string why = RefuseMarksWithoutHeader(strDesFileName); !why.empty()) return why;
  if (std::string why = FollowSsnIndex(strDesFileName); !why.empty()) return why;
  ClearDescRecord();
  // Beyond SSN 9999 the SSN stays blank, which WriteImportedMark refuses: the
  // text "10000" would be cut to "1000" in the 4-byte field, over mark 1000.
  if (intHighSSN < kMaxSsn) CurDesc.SSN = FormatNumber(static_cast<double>(intHighSSN) + 1, "0000");
  CurDesc.PID = pid;
  CurDesc.Designation = designation;
  if (codes) {
    CurDesc.DRCode = "R";
    CurDesc.RecCode = "M";
    CurDesc.Condition = "G";
    CurDesc.SPCZone1 = strDefSPCZone1;
  }
  return {};
}

// The project's lock for a whole import: every mark is looked up, read,
// numbered (intHighSSN) and written under it, so the other program's write
// either ends before the first look-up or waits for the last write. ""
// or why (the project named).
std::string LockProjectForImport(FileWriteLock& lock) {
  return lock.take(FileOnDisk(std::filesystem::path(strDesFileName)));
}

// Reads the file's lines; false (with the message in `r`) when it cannot.
bool ReadImportLines(const std::string& file, std::vector<std::string>& lines, PosImportReport& r) {
  r.message = ReadPositionFileLines(file, lines);
  return r.message.empty();
}

// A GPX or KML import stopped by a failed write or a run-time error: the
// message in a plain box titled with the program's title.
PosImportReport& Stopped(PosImportReport& r, std::string message) {
  r.message = std::move(message) + LeftOutLines(r);
  r.title = strProgramTitle;
  return r;
}

std::string CountsMessage(const PosImportReport& r, bool withAdded) {
  std::string text = std::to_string(r.updated) + " Points updated.";
  if (withAdded) text = std::to_string(r.added) + " Points added.\r\n" + text;
  return text + LeftOutLines(r);
}

// The position texts of a GPX waypoint line: `width` characters after the
// attribute's opening quote.
bool GpxCoordinate(std::string_view line, std::string_view attribute, std::size_t width,
                   bool latitude, double& degrees) {
  const std::size_t at = line.find(attribute);
  if (at == std::string_view::npos) return false;
  std::string text(line.substr(std::min(line.size(), at + attribute.size() + 1), width));
  if (latitude) {
    text = ReplaceAll(text, "\"", "");
  } else if (const std::size_t quote = text.find('"'); quote != std::string::npos) {
    text.resize(quote);
  }
  if (!BeginsNumber(text)) return false;
  degrees = Val(text);
  return true;
}

// Finds the mark of an imported position by its designation: true with the
// mark in CurDesc, false for none (`error` empty) or a failure (`error`).
bool FoundByDesignation(const std::string& designation, std::string& error) {
  FindMarkByDesignation(designation, error);
  if (error.empty()) return true;
  if (error == kMsgPointNotFound) error.clear();
  return false;
}

}  // namespace

bool PositionInRange(double latitude, double longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= HALF_PI &&
         std::fabs(longitude) <= TWO_PI;
}

void LeaveOut(PosImportReport& r, const std::string& where) {
  r.leftOut.push_back("Invalid position in " + where + ": left out.");
}

void NotTaken(PosImportReport& r, const std::string& where, const std::string& why) {
  std::string text = where;
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  r.leftOut.push_back(text + " not taken: " + why + ".");
}

std::string LeftOutLines(const PosImportReport& r) { return FirstNamedLines(r.leftOut); }

int ImportedMarkSsn() {
  const long ssn = CLngRound(Val(CurDesc.SSN.str()));
  return ssn >= 1 && ssn <= kMaxSsn ? static_cast<int>(ssn) : 0;
}

std::string WriteImportedMark() {
  const int ssn = ImportedMarkSsn();
  if (ssn == 0) return kMsgCouldNotWrite;
  int16_t newSlot = 0;
  std::string error;
  WriteDescRecord(strDesFileName, ssn, newSlot, error);
  return error;
}

std::string ReadPositionFileLines(const std::string& file, std::vector<std::string>& lines) {
  std::string error;
  ReadLines(file, lines, error);
  return error;
}

PosImportReport ImportGpxPositions(const std::string& file) {
  PosImportReport r;
  r.title = kGpxImportTitle;
  std::vector<std::string> lines;
  if (!ReadImportLines(file, lines, r)) return Stopped(r, std::move(r.message));
  FileWriteLock lock;
  if (std::string why = LockProjectForImport(lock); !why.empty()) return Stopped(r, why);
  double lat = 0, lon = 0;
  bool waypointOpen = false, haveWaypoint = false;
  std::string pid;
  for (const std::string& raw : lines) {
    if (raw.empty()) continue;
    const std::string line = Lower(TrimBlanks(raw));  // tabs are not trimmed
    if (StartsWith(line, "<wpt ")) {
      pid.clear();  // a waypoint without a name has no PID of its own
      waypointOpen = true;
      haveWaypoint = GpxCoordinate(line, "lat=", 10, true, lat) &&
                     GpxCoordinate(line, "lon=", 12, false, lon);
    } else if (StartsWith(line, "<name>")) {
      pid = UpperCase1252(BeforeTag(std::string_view(line).substr(6)));
      if (!IsValidPid(pid)) pid.clear();
    } else if (StartsWith(line, "<cmt>")) {
      const std::string_view rest = std::string_view(line).substr(5);
      const std::string_view cut = BeforeTag(rest);
      const std::string designation = cut.size() < rest.size() ? UpperCase1252(cut) : std::string(rest);
      if (!waypointOpen) continue;  // no waypoint line before it
      waypointOpen = false;
      StoredPosition p;
      if (!haveWaypoint || !PositionOf(SignedFromFileDegrees(lat, AngleAxis::Latitude),
                                       SignedFromFileDegrees(lon, AngleAxis::Longitude), 1, p)) {
        LeaveOut(r, "the waypoint of " + designation);
        continue;
      }
      int16_t flag = 1;
      FindRecordByPid(flag, pid);
      if (flag == 1) continue;
      bool isNew = false;
      if (flag == 2) {
        std::string error;
        if (!FoundByDesignation(designation, error)) {
          if (!error.empty()) {
            return Stopped(r, error);
          }
          isNew = true;
          if (std::string why = StartNewMark(pid, designation, true); !why.empty()) return Stopped(r, why);
        }
        CurDesc.PID = pid;
      }
      if (isNew) ++r.added;
      else ++r.updated;
      CurDesc.HDatum = "83";
      if (CurDesc.HSource.str() == "A") --r.updated;
      else StorePosition(p, "83", "W");
      if (std::string error = WriteImportedMark(); !error.empty()) {
        return Stopped(r, error);
      }
    }
  }
  r.completed = true;
  r.message = CountsMessage(r, true);
  return r;
}

PosImportReport ImportKmlPositions(const std::string& file, const std::string& shiftLat,
                                   const std::string& shiftLon) {
  PosImportReport r;
  r.title = kKmlImportTitle;
  std::vector<std::string> lines;
  if (!ReadImportLines(file, lines, r)) return Stopped(r, std::move(r.message));
  FileWriteLock lock;
  if (std::string why = LockProjectForImport(lock); !why.empty()) return Stopped(r, why);
  std::string error;
  ComputeSsnRange(error);
  std::string name, pid;
  long anchorSsn = 0;
  bool vesk = false;
  for (const std::string& raw : lines) {
    if (raw.empty()) continue;
    const std::string line = ReplaceAll(Lower(TrimBlanks(raw)), "\t", "");
    if (StartsWith(line, "<a href=")) {
      const std::size_t gt = line.find('>');
      if (gt != std::string::npos && MidText(line, static_cast<long long>(gt) + 2, 6).substr(0, 2) == "--")
        anchorSsn = CIntRound(Val(MidText(line, static_cast<long long>(gt) + 4, 4)));
    } else if (StartsWith(line, "<name>")) {
      name = UpperCase1252(BeforeTag(std::string_view(line).substr(6)));
    } else if (StartsWith(line, "<description>pid:")) {
      const std::size_t at = line.find("pid:");
      pid = UpperCase1252(MidText(line, static_cast<long long>(at) + 5, 6));
      if (!IsValidPid(pid)) pid.clear();
      vesk = line.find("veskdb") != std::string::npos;
    } else if (StartsWith(line, "<coordinates>") && !name.empty()) {
      const std::string_view rest = std::string_view(line).substr(13);
      const std::size_t comma = rest.find(',');
      if (comma == std::string_view::npos) {
        // The coordinates are not on their tag's line.
        return Stopped(r, "Invalid procedure call or argument");
      }
      const std::string_view lonText = rest.substr(0, comma);
      std::string_view latText = BeforeTag(rest.substr(comma + 1));
      latText = latText.substr(0, latText.find(','));
      const std::string placemark = name;
      const long anchor = anchorSsn;
      name.clear();
      anchorSsn = 0;
      if (!BeginsNumber(lonText) || !BeginsNumber(latText)) {
        LeaveOut(r, "the placemark of " + placemark);
        continue;
      }

      // The aerial view put the shift on each coordinate's distance from
      // the equator or the meridian, before its sign: it comes off there.
      double lat = DegToRad(Val(latText));
      lat = (lat < 0 ? -1 : 1) * (std::fabs(lat) - Val(shiftLat) / kSecondsPerRadian);
      double lon = DegToRad(Val(lonText));
      const bool east = !(lon < 0);
      lon = std::fabs(lon) - Val(shiftLon) / kSecondsPerRadian;
      StoredPosition p;
      if (!PositionOf(lat, east ? -lon : lon, vesk ? 2 : 1, p)) {
        LeaveOut(r, "the placemark of " + placemark);
        continue;
      }
      bool usable = true;
      if (anchor != 0) {
        int16_t notFound = 1;
        if (anchor >= 1 && anchor <= 9999) ReadDescRecord(strDesFileName, notFound, static_cast<int>(anchor));
        usable = notFound == 0;
      } else if (!FoundByDesignation(placemark, error)) {
        if (!error.empty()) {
          return Stopped(r, error);
        }
        if (std::string why = StartNewMark(pid, placemark, false); !why.empty()) return Stopped(r, why);
      }
      const auto endsInPointZero = [](const std::string& t) {
        return t.size() >= 2 && t.compare(t.size() - 2, 2, ".0") == 0;
      };
      const std::string source = CurDesc.HSource.str();
      if (!usable || endsInPointZero(p.lat) || endsInPointZero(p.lon) || source == "O" ||
          source == "A")
        continue;
      StorePosition(p, "83", vesk ? "X" : "W");
      if (error = WriteImportedMark(); !error.empty()) {
        return Stopped(r, error);
      }
      ++r.updated;
    }
  }
  r.completed = true;
  r.message = CountsMessage(r, false);
  return r;
}

namespace {

// The grid text of a Garmin file in degrees, minutes and seconds (the degree
// sign in Windows-1252, or in UTF-8 as newer exports write it).
bool GarminGridAccepted(const std::string& grid) {
  return grid == "Lat/Lon hddd\xB0mm'ss.s\"" || grid == "Lat/Lon hddd\xC2\xB0mm'ss.s\"";
}

// A receiver's time stamp ("08-JAN-08 12:34:56") rather than a designation.
bool GarminDescriptionIsDate(const std::string& description) {
  return DateFromText(MidText(description, 1, 9)).has_value();
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) return fields;
    from = tab + 1;
  }
}

// One coordinate of a Garmin position ("N38 12 34.5", "w077 12 34.5"): its
// hemisphere letter, of the coordinate's own pair in either case, and
// degrees, minutes and seconds that make an angle a mark can hold, as
// stored. False for anything else.
bool GarminCoordinate(std::string_view part, AngleAxis axis, StoredAngle& out) {
  const std::string t = TrimBlanks(part);
  if (t.size() < 2) return false;
  const char letter = static_cast<char>(t[0] & ~0x20);
  const bool latitude = axis == AngleAxis::Latitude;
  if (letter != (latitude ? 'N' : 'E') && letter != (latitude ? 'S' : 'W')) return false;
  const std::string packed = PackedAngleText(std::string_view(t).substr(1), axis);
  if (!IsValidDMS(packed, latitude ? 90 : 360) || packed.find_first_not_of("0123456789.") != std::string::npos)
    return false;
  std::string work = packed, error;
  double angle = 0;
  DMSToRad(work, angle, error);
  if (!error.empty() || !(latitude ? PositionInRange(angle, 0) : PositionInRange(0, angle))) return false;
  out.text = packed;
  out.letter = std::string(1, letter);
  return true;
}

// A Garmin position: the latitude up to the longitude's letter (the first
// letter after the latitude's own), the longitude from it. False when
// either is no coordinate a mark can hold.
bool GarminPosition(const std::string& position, StoredAngle& lat, StoredAngle& lon) {
  std::size_t split = std::string::npos;
  for (std::size_t i = 1; i < position.size(); ++i) {
    const char c = static_cast<char>(position[i] & ~0x20);
    if (c >= 'A' && c <= 'Z') {
      split = i;
      break;
    }
  }
  if (split == std::string::npos) return false;
  return GarminCoordinate(std::string_view(position).substr(0, split), AngleAxis::Latitude, lat) &&
         GarminCoordinate(std::string_view(position).substr(split), AngleAxis::Longitude, lon);
}

}  // namespace

PosImportReport ImportGarminPositions(const std::string& file) {
  PosImportReport r;
  r.title = kGarminImportTitle;
  std::vector<std::string> lines;
  if (!ReadImportLines(file, lines, r)) return r;
  FileWriteLock lock;
  if (std::string why = LockProjectForImport(lock); !why.empty()) {
    r.message = why;
    r.icon = MsgIcon::Critical;
    r.title = strProgramTitle;
    return r;
  }
  std::string grid, datum, designation;
  bool header = false;
  // A refused file or a failed look-up or write ends the import.
  auto fail = [&](std::string text, const std::string& title) {
    r.message = std::move(text);
    r.icon = MsgIcon::Critical;
    r.title = title;
    return r;
  };
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    std::vector<std::string> f = SplitTabs(line);
    f.resize(std::max<std::size_t>(f.size(), 5));
    if (f[0] == "Grid") {
      grid = f[1];
    } else if (f[0] == "Datum") {
      datum = f[1];
    } else if (f[0] == "Header") {
      if (f[1] == "Name" && f[3] == "Type" && f[4] == "Position") header = true;
    } else if (f[0] == "Waypoint") {
      if (!GarminGridAccepted(grid)) return fail("Invalid grid!", kGarminImportTitle);
      if (datum != "NAD27" && datum != "NAD83") return fail("Invalid datum!", kGarminImportTitle);
      if (!header) return fail("Invalid data format!", kGarminImportTitle);
      const std::string& name = f[1];
      const std::string description = TrimBlanks(UpperCase1252(f[2]));
      const bool isDate = GarminDescriptionIsDate(f[2]);
      if (!isDate) designation = description;

      // A position no mark can hold (a hemisphere of another letter, 95
      // degrees of latitude, 72 minutes, none at all) is left out and named.
      StoredAngle lat, lon;
      if (!GarminPosition(f[4], lat, lon)) {
        if (name.size() != 6 && isDate) continue;  // a waypoint the import never takes
        LeaveOut(r, "the waypoint of " + (isDate || description.empty() ? TrimBlanks(name) : description));
        continue;
      }
      const std::string datumCode = datum.substr(datum.size() - 2);

      bool isNew = false;
      std::string error;
      if (name.size() == 6) {
        int16_t flag = 1;
        FindRecordByPid(flag, UpperCase1252(name));
        if (flag == 1) continue;
        if (flag == 2) {
          if (!FoundByDesignation(description, error)) {
            if (!error.empty()) return fail(error + "\r\n", strProgramTitle);
            isNew = true;
            if (std::string why = StartNewMark(name, designation, true); !why.empty())
              return fail(why + "\r\n", strProgramTitle);
          }
          CurDesc.PID = name;
        }
        CurDesc.HDatum = datumCode;
      } else {
        if (isDate) continue;
        if (!FoundByDesignation(description, error)) {
          if (!error.empty()) return fail(error + "\r\n", strProgramTitle);
          isNew = true;
          if (std::string why = StartNewMark("", description, true); !why.empty())
            return fail(why + "\r\n", strProgramTitle);
        }
      }
      if (isNew) ++r.added;
      else ++r.updated;
      if (CurDesc.HSource.str() == "A") {
        --r.updated;
      } else {
        StorePosition({lat.letter, lat.text, lon.letter, lon.text}, datumCode.c_str(), "W");
      }
      if (error = WriteImportedMark(); !error.empty()) return fail(error + "\r\n", strProgramTitle);
    }
  }
  r.completed = true;
  r.message = CountsMessage(r, true);
  return r;
}
