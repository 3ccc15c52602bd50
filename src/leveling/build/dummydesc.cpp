#include "leveling/build/dummydesc.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "exchange/dfilerecords.h"
#include "leveling/build/obsrewrite.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marksource.h"
#include "leveling/common/marktable.h"
#include "leveling/common/owntable.h"
#include "leveling/common/packedsides.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/writelock.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace {

constexpr const char* kDummyText =
    "NO DESCRIPTION SUBMITTED FOR THIS POINT.  TEXT CREATED BY LUMBRATE PROGRAM.";

// The text of `width` characters from 1-based column `from`, blank-filled
// where the record is short.
std::string Field(const std::string& record, int from, int width) {
  std::string text = RecordColumns(record, from, width);
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

// The SSN of a record's four columns, or -1 when it lies outside 0-9999;
// none when they are blank (the record names no point).
std::optional<int> SsnAt(const std::string& record, int from) {
  const std::optional<double> v = TakenValue(RecordColumns(record, from, 4));
  if (!v) return std::nullopt;
  return *v < 0 || *v > 9999 ? -1 : static_cast<int>(*v);
}

// Why a record's SSN names no point: blank, or outside 0-9999.
std::string NoPoint(std::size_t line, const std::string& record, int from) {
  if (IsBlankField(RecordColumns(record, from, 4)))
    return "Line " + std::to_string(line) + ": SSN blank (columns " + std::to_string(from) + "-" +
           std::to_string(from + 3) + ")!";
  return "Line " + std::to_string(line) + ": SSN \"" + RecordColumns(record, from, 4) +
         "\" is outside 0-9999!";
}

// The part's points and the values of its last *10* record.
struct Gathered {
  std::vector<bool> observed = std::vector<bool>(kMarkTableSize, false);
  std::string agency, dateSet;
};

// The gathering pass: *10* records switch the part on or off (and give the
// agency and date whatever their part), *30* records of the part give
// designation and position, its running and correction records mark their
// points observed.
std::string GatherPart(const std::vector<std::string>& lines, int part, Gathered& g, OwnMarkTable& t) {
  bool inPart = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& rec = lines[i];
    const std::string code = RecordColumns(rec, 7, 4);
    if (code == "*10*") {
      // The part number by its value ("2A" is 2, "-2A" is -2); a blank number
      // is every part.
      const std::string number = RecordColumns(rec, 19, 4);
      const std::optional<double> taken = TakenValue(number);
      inPart = !taken || *taken == part;
      g.agency = Field(rec, 57, 6);
      g.dateSet = Field(rec, 24, 8);
      continue;
    }
    if (!inPart) continue;
    if (code == "*30*") {
      const std::optional<int> ssn = SsnAt(rec, 11);
      if (!ssn || *ssn < 0) return NoPoint(i + 1, rec, 11);
      const auto s = static_cast<std::size_t>(*ssn);
      g.observed[s] = true;
      t.strMarkDesig[s] = TrimBlanks(RecordColumns(rec, 15, 25));
      // Half a position (one angle blank) is none, as for every reader of
      // the record: the point then takes its neighbours' mean.
      t.strMarkPos[s] = PointRecordPosition(rec).empty() ? std::string() : RecordColumns(rec, 68, 13);
    } else if (code == "*41*" || code == "*42*" || code == "*43*") {
      for (int from : {17, 21}) {
        const std::optional<int> ssn = SsnAt(rec, from);
        if (!ssn || *ssn < 0) return NoPoint(i + 1, rec, from);
        g.observed[static_cast<std::size_t>(*ssn)] = true;
      }
    }
  }
  return {};
}

// Radians of a packed angle ("DDMMSS" read as "DD.MMSS"); false when the
// text does not convert.
bool PackedToRad(const std::string& packed, int degreeDigits, double& radians) {
  std::string text = packed.substr(0, static_cast<std::size_t>(degreeDigits)) + "." +
                     (packed.size() > static_cast<std::size_t>(degreeDigits)
                          ? packed.substr(static_cast<std::size_t>(degreeDigits), 4)
                          : std::string());
  std::string error;
  DMSToRad(text, radians, error);
  return error.empty();
}

// Steps of one point: its designation, the neighbours' country, state,
// county, datum and mean position; the mark table takes what the point got.
// A packed position without its mark's own angles (a *30* record's, the
// point's own or a neighbour's) takes the sides of the D-file's marks
// (`sides`, packedsides.h); where they tell none the mark is named and
// nothing is placed.
std::string DescribePoint(int ssn, const NeighborTable& neighbours, const Gathered& g, const JobSides& sides,
                          OwnMarkTable& t, DummyPoint& p) {
  const auto s = static_cast<std::size_t>(ssn);
  if (TrimBlanks(t.strMarkDesig[s]).empty()) t.strMarkDesig[s] = "DUMMY POINT " + std::to_string(ssn);
  double latSum = 0, lonSum = 0;
  std::vector<double> longitudes;  // each neighbour's, signed
  int k = 0;
  const int degree = std::min(neighbours(ssn, 10), 9);
  for (int slot = 1; slot <= degree; ++slot) {
    const auto n = static_cast<std::size_t>(neighbours(ssn, slot));
    const std::string& pos = t.strMarkPos[n];
    double lat = 0, lon = 0;
    // A position that does not read as an angle pair would pull the mean
    // towards zero: such a neighbour does not count.
    // Each neighbour on its own sides (south and east negative).
    if (!pos.empty() && PackedToRad(pos, 2, lat) &&
        PackedToRad(pos.substr(std::min<std::size_t>(6, pos.size())), 3, lon)) {
      const std::optional<double> signedLat = SidedPackedDegrees(lat, t.dblMarkLat[n], sides.latitude);
      const std::optional<double> signedLon = SidedPackedDegrees(lon, t.dblMarkLon[n], sides.longitude);
      if (!signedLat || !signedLon) return NoSideMessage(static_cast<int>(n), pos);
      latSum += *signedLat;
      lonSum += *signedLon;
      longitudes.push_back(*signedLon);
      ++k;
    }
    if (const std::string country = TrimBlanks(t.strMarkCountry[n]); !country.empty())
      t.strMarkCountry[s] = country;
    t.strMarkState[s] = "  ";
    t.strMarkCounty[s] = std::string(25, ' ');
    const std::string datum = TrimBlanks(t.strMarkHDatum[n]);
    t.strMarkHDatum[s] = datum.empty() ? "83" : datum;
  }
  // The mean is written without its sign; its sides give the point its
  // letters (and its angles, for a later point that counts it). A point
  // without neighbours placed keeps the letters the D-file gave last.
  std::string latHemi = t.strLatHemi, lonHemi = t.strLonHemi;
  // Neighbours either side of 180 degrees (more than half a turn apart)
  // are averaged the short way round: the eastern ones carried a turn west,
  // the mean brought back within half a turn. Their plain mean lies near
  // Greenwich, half the world away.
  if (const auto [low, high] = std::minmax_element(longitudes.begin(), longitudes.end());
      k > 0 && *high - *low > PI) {
    lonSum = 0;
    for (const double lon : longitudes) lonSum += lon < 0 ? lon + TWO_PI : lon;
    if (lonSum / k > PI) lonSum -= TWO_PI * k;
  }
  // A point the *30* record placed is written where its record puts it,
  // on the sides its own digits take.
  if (const std::string own = t.strMarkPos[s]; !own.empty()) {
    double ownLat = 0, ownLon = 0;
    std::string why;
    if (!SidedPackedPosition(ssn, own, t.dblMarkLat[s], t.dblMarkLon[s], sides, ownLat, ownLon, why)) return why;
    latHemi = HemisphereLetter(ownLat < 0, latHemi, AngleAxis::Latitude);
    lonHemi = HemisphereLetter(ownLon < 0, lonHemi, AngleAxis::Longitude);
    if (t.dblMarkLat[s] == 0 && t.dblMarkLon[s] == 0) {
      t.dblMarkLat[s] = DegToRad(ownLat);
      t.dblMarkLon[s] = DegToRad(ownLon);
    }
  } else if (k > 0) {
    t.strMarkPos[s] = MeanPackedPosition(std::fabs(latSum), std::fabs(lonSum), k);
    latHemi = HemisphereLetter(latSum < 0, latHemi, AngleAxis::Latitude);
    lonHemi = HemisphereLetter(lonSum < 0, lonHemi, AngleAxis::Longitude);
    if (t.dblMarkLat[s] == 0 && t.dblMarkLon[s] == 0) {
      t.dblMarkLat[s] = latSum / k;
      t.dblMarkLon[s] = lonSum / k;
    }
  }
  ++t.intMaxDescSeq;

  p.ssn = ssn;
  p.designation = t.strMarkDesig[s];
  p.position = t.strMarkPos[s];
  p.country = t.strMarkCountry[s];
  p.state = t.strMarkState[s];
  p.county = t.strMarkCounty[s];
  p.hdatum = t.strMarkHDatum[s];
  p.agency = g.agency;
  p.dateSet = g.dateSet;
  p.sequence = t.intMaxDescSeq;
  p.latHemi = latHemi;
  p.lonHemi = lonHemi;
  return {};
}

}  // namespace

std::string MeanPackedPosition(double latSum, double lonSum, int count) {
  std::string lat, lon;
  RadToDMS(latSum / count, lat, 4, 0, false, false);
  RadToDMS(lonSum / count, lon, 4, 0, false, true);
  // Degrees below 10 come out as one digit: the field is six wide.
  return FormatNumber(Val(lat), "000000") + lon;  // a number formatted here (RadToDMS)
}

std::string DummyDescriptionRecords(const DummyPoint& p) {
  const std::string header = BuildDFileRecord(
      DFileDescHeader, nullptr,
      {{"SSN", FormatNumber(p.ssn, "0000")},
       {"Condition", "S"},
       {"Designation", PadField(p.designation, 50)},
       {"SatUse", "N"},
       {"Country", p.country},
       {"State", p.state},
       {"County", PadField(p.county, 25)},
       {"SurfCat", "O"},
       {"SurfType", "Z "},
       {"SurfSetCode", "00"},
       {"SurfStability", "D"},
       {"SurfMagCode", "N"},
       {"LogoCategory", "M"},
       {"LogoAgency", "NONE"},
       {"SetAgency", p.agency},
       {"DateSet", p.dateSet},
       {"ReportType", "N"},
       {"TextStatus", "C"},
       {"DescSource", "N"},
       {"DescSequence", FormatNumber(p.sequence, "0000")}});
  const std::string pos = p.position;
  const std::string position = BuildDFileRecord(
      DFilePosition, nullptr,
      {{"LatHemi", p.latHemi},
       {"Latitude", pos.substr(0, 6)},
       {"LonHemi", p.lonHemi},
       {"Longitude", pos.size() > 6 ? pos.substr(6, 7) : std::string()},
       {"HSource", "S"},
       {"HDatum", PadField(p.hdatum, 2)}});
  return header + position + "T" + kDummyText + std::string(1, '\0') + std::string(1, '\0') + "\r\n";
}

std::string AddDummyDescriptions(int part, const std::string& dscPath, const std::string& obsPath,
                                 int& created) {
  created = 0;
  // The D-file goes into a table of the command's own: the job's mark
  // table stays as it was.
  const auto table = std::make_unique<OwnMarkTable>();
  OwnMarkTable& t = *table;
  std::string message;
  if (std::string why = LoadOwnMarkTable("dsc", dscPath, t, message); !why.empty()) return why;
  if (!message.empty()) return message;

  std::vector<std::string> lines;
  if (std::string why = ReadObsFileLines(obsPath, lines); !why.empty()) return why;
  Gathered g;
  if (std::string why = GatherPart(lines, part, g, t); !why.empty()) return why;

  std::vector<std::string> records(1);  // element 0 empty, as the edge builder reads them
  records.insert(records.end(), lines.begin(), lines.end());
  NeighborTable neighbours;
  int lowest = kMarkTableSize, highest = 1, edgeCount = 0;
  std::vector<std::string> edges;
  BuildRunningEdges(part, neighbours, lowest, highest, edges, edgeCount, records);
  if (lowest == kMarkTableSize) return kNoRunningRecords;

  // The sides the D-file's marks give a *30* record's position, taken
  // before any point is placed.
  const JobSides sides = JobSidesOf(t.dblMarkLat, t.dblMarkLon);
  if (t.strLatHemi.empty()) t.strLatHemi = "N";
  if (t.strLonHemi.empty()) t.strLonHemi = "W";
  std::string appended;
  int count = 0;
  for (int ssn = lowest; ssn <= highest; ++ssn) {
    const auto s = static_cast<std::size_t>(ssn);
    if (!g.observed[s] || t.blnMarkInDsc[s]) continue;
    DummyPoint point;
    if (std::string why = DescribePoint(ssn, neighbours, g, sides, t, point); !why.empty())
      return why + "\r\nNo dummy description was added.";
    // "@" begins a description in the D-file: a designation holding one
    // would cut this description in two for every reader.
    if (point.designation.find('@') != std::string::npos)
      return "Point " + std::to_string(ssn) + ": its designation \"" + point.designation +
             "\" holds \"@\", which begins a description in the D-file.\r\n"
             "Change it in the .hgz file; no dummy description was added.";
    appended += DummyDescriptionRecords(point);
    ++count;
  }
  if (count > 0) {
    // The D-file the new descriptions were made for, and no other version:
    // checked, read and replaced under its lock.
    FileWriteLock lock;
    if (std::string why = lock.take(FileOnDisk(std::filesystem::path(dscPath))); !why.empty()) return why;
    if (!(DiskStateNow(dscPath) == t.onDisk))
      return "File " + dscPath + " changed while the dummy descriptions were made; nothing was added.";
    std::string bytes;
    if (std::string why = ReadWholeFile(dscPath, bytes); !why.empty()) return why;
    if (std::string why = ReplaceFileSafely(std::filesystem::path(dscPath), bytes + appended,
                                            OldVersion::Delete);
        !why.empty())
      return why;
  }
  created = count;
  return {};
}
