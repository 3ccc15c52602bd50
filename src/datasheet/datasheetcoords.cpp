#include "datasheet/datasheetcoords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <sys/stat.h>
#include <cerrno>
#include <memory>
#include <string_view>
#include <atomic>
#include <system_error>
#include <thread>

#include "geodesy/geocomps.h"
#include "geodesy/zoneproj.h"
#include "platform/numbertext.h"
#include "platform/oldtext.h"
#include "platform/readonlyfile.h"
#include "platform/wholenumber.h"
#include "store/markheight.h"
#include "store/anglehelpers.h"
#include "store/markposition.h"
#include "store/charcodeorder.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"

namespace {

template <std::size_t N>
std::string Field(const FixedText<N>& f) { return BlankNuls(f.view()); }
template <std::size_t N>
std::string Trimmed(const FixedText<N>& f) { return TrimBlanks(BlankNuls(f.view())); }
template <std::size_t N>
bool Is(const FixedText<N>& f, std::string_view code) { return f.view() == code; }

// Characters `from` (1-based) .. from + count - 1 of a text, blank beyond its end.
std::string Cols(std::string_view text, std::size_t from, std::size_t count) {
  std::string s(count, ' ');
  for (std::size_t i = 0; i < count; ++i)
    if (from - 1 + i < text.size()) s[i] = text[from - 1 + i];
  return s;
}

double Radians(std::string text) {
  double angle = 0;
  std::string ignored;
  DMSToRad(text, angle, ignored);
  return angle;
}

// A record's hemisphere letters, as every position reads them.
bool South(const DescRecord& r) { return PositionOf(r).latitude.negative; }
bool East(const DescRecord& r) { return PositionOf(r).longitude.negative; }

// The stored angle without its side (DMSToRad of the stored text, 0 when it
// does not read): the projections here take the mirror image and turn it.
double UnsignedRadians(const PositionField& f) { return f.negative && f.radians != 0 ? -f.radians : f.radians; }

// The projections take west longitudes: an east one as a negative angle.
double WestLongitude(double longitude) { return East(CurDesc) ? -longitude : longitude; }

// The mark's UTM zone line and position. The stored latitude carries no
// sign: a southern one is projected as its northern mirror, so the northing
// counts down from the false northing and the convergence turns the other
// way. Returns the projection's fault ("" when it has none).
struct MarkUtm {
  std::string line;
  double north = 0, east = 0, convergence = 0, scale = 0;
};
std::string ProjectMarkUtm(double latitude, double westLon, MarkUtm& utm) {
  // The zone from the stored degrees and minutes: on a zone's edge (120
  // degrees) the radians would put the mark a hair into the zone west of it.
  int zone = UTMZoneOfDegrees(PositionOf(CurDesc).longitude.signedDegrees);
  MakeUTMZoneRecord(utm.line, westLon, zone);
  if (std::string error = TransMercForward(utm.line, latitude, westLon, utm.north, utm.east, utm.convergence, utm.scale);
      !error.empty())
    return error;
  if (South(CurDesc)) {
    utm.north = 10000000 - utm.north;
    utm.convergence = -utm.convergence;
  }
  return {};
}

// The zone fields of CurDesc.
std::array<FixedText<5>*, 5> ZoneFields() {
  return {&CurDesc.SPCZone1, &CurDesc.SPCZone2, &CurDesc.SPCZone3, &CurDesc.SPCZone4,
          &CurDesc.SPCZone5};
}

// The zone's line and its projection of a position: north stays 0 for a zone
// that is not found or of another type.
struct Projected {
  std::string line;
  double north = 0, east = 0, convergence = 0, scale = 0;
};

// Projects with a zone line already found.
std::string ProjectWith(double lat, double lon, Projected& p) {
  const std::string type = Cols(p.line, 225, 2);
  if (type == "LC") return LambertForward(p.line, lat, lon, p.north, p.east, p.convergence, p.scale);
  if (type == "TM") return TransMercForward(p.line, lat, lon, p.north, p.east, p.convergence, p.scale);
  if (type == "OM") return ObliqueMercForward(p.line, lat, lon, p.north, p.east, p.convergence, p.scale);
  return {};
}

// The zone's name as GetZoneRecord leaves it (five characters) followed by
// its zones.txt line.
SupportAnswer LookUpZone(std::string_view name) {
  std::string prepared(name), line;
  SupportAnswer a;
  a.error = GetZoneRecord(prepared, "", line);
  a.text = prepared + line;
  return a;
}

std::string FindZone(std::string& zoneText, std::string& line) {
  const SupportAnswer a = ScopedSupportAnswer("zone", zoneText, LookUpZone);
  zoneText = a.text.substr(0, 5);
  if (!a.error.empty()) return a.error + ": zones.txt";
  line = a.text.substr(5);
  return {};
}

std::string Project(std::string& zoneText, double lat, double lon, Projected& p) {
  if (std::string error = FindZone(zoneText, p.line); !error.empty()) return error;
  return ProjectWith(lat, lon, p);
}


void GridLine(DatasheetPrinter& out, std::string_view kind, std::string_view zone, int zoneColumn,
              double north, double east, std::string_view unit, double scale, double convergence) {
  std::string n, e, s;
  AppendGridNumber(n, north);
  AppendGridNumber(e, east);
  AppendFactor(s, scale);
  out.Line()
      .At(8, kind)
      .At(zoneColumn, zone)
      .At(22, "-")
      .At(24, n)
      .At(38, e)
      .At(53, unit)
      .At(58, s)
      .At(71, ConvergenceText(convergence))
      .End();
}

double GridAzimuth(double geodetic, double convergence) {
  double grid = geodetic - convergence;
  if (grid < 0) grid += 2 * 3.14159265358979;
  return grid;
}

void AzimuthHeads(DatasheetPrinter& out, int column, std::string_view text) {
  out.Line().At(8, ":").At(column, text).At(66, "Grid Az").End();
}

// Marks read by a DatasheetProjectScope that is alive.
DatasheetProjectMarks* gScoped = nullptr;
DatasheetProjectScope* gScopedSelf = nullptr;
const std::string* gScopedError = nullptr;
std::map<std::string, SupportAnswer, std::less<>>* gScopedAnswers = nullptr;

}  // namespace

SupportAnswer ScopedSupportAnswer(std::string_view kind, std::string_view key, SupportAnswer (*look)(std::string_view)) {
  if (gScopedAnswers == nullptr) return look(key);
  std::string k(kind);
  k += '\0';
  k += key;
  auto it = gScopedAnswers->find(k);
  if (it == gScopedAnswers->end()) it = gScopedAnswers->emplace(std::move(k), look(key)).first;
  return it->second;
}

const DatasheetProjectMarks* ScopedDatasheetMarks(const std::string& path, std::string& error) {
  if (gScoped == nullptr || gScoped->path != path) return nullptr;
  error = *gScopedError;
  return gScoped;
}

namespace {
std::map<std::string, SupportAnswer, std::less<>> gAnswers;
}

void DatasheetProjectScope::Enter() {
  gScoped = &marks_;
  gScopedSelf = this;
  gScopedError = &error_;
  gAnswers.clear();
  gScopedAnswers = &gAnswers;
}

DatasheetProjectScope::DatasheetProjectScope(const std::string& path) {
  error_ = LoadDatasheetProjectMarks(path, marks_);
  marks_.path = path;
  Enter();
}

DatasheetProjectScope::DatasheetProjectScope(const std::string& path, std::string_view bytes) {
  LoadDatasheetProjectMarks(path, bytes, marks_);
  Enter();
}

namespace {

// A position on the ellipsoid in metres (no height): the straight line
// between two is never longer than any path on the surface between them.
void EllipsoidPosition(double lat, double lon, double& x, double& y, double& z) {
  const double s = std::sin(lat), c = std::cos(lat);
  const double n = dblEllipsoidA / std::sqrt(1 - dblEllipsoidE2 * s * s);
  x = n * c * std::cos(lon);
  y = n * c * std::sin(lon);
  z = n * (1 - dblEllipsoidE2) * s;
}

// Records read a block at a time.
constexpr std::size_t kBlockRecords = 20;

// The four characters of an SSN as one number: equal numbers, equal texts.
std::uint32_t SsnKey(std::string_view ssn) {
  char four[4] = {};
  if (!ssn.empty()) std::memcpy(four, ssn.data(), std::min<std::size_t>(4, ssn.size()));
  std::uint32_t key = 0;
  std::memcpy(&key, four, 4);
  return key;
}

// The stored latitude carries no sign: a southern one is negative for the
// search and the inverse (else they see the northern mirror image, and
// every azimuth a as 180 - a).
double SignedLatitude(double latitude, bool south) { return south ? -latitude : latitude; }

DatasheetProjectMark MarkOfRecord(const DescRecord& r, long n) {
  DatasheetProjectMark m;
  m.record = n;
  m.ssn = std::string(r.SSN.view());
  m.pid = Field(r.PID);
  m.designation = Trimmed(r.Designation);
  m.hsource = r.HSource[0];
  m.surfCat = r.SurfCat[0];
  const MarkPosition position = PositionOf(r);
  m.east = position.longitude.negative;
  m.south = position.latitude.negative;
  m.latitude = UnsignedRadians(position.latitude);
  m.longitude = UnsignedRadians(position.longitude);
  if (m.hsource == 'A') {
    DatasheetMarkPlace& p = m.place;
    p.latitude = SignedLatitude(m.latitude, m.south);
    p.longitude = m.longitude;
    EllipsoidPosition(p.latitude, m.longitude, p.x, p.y, p.z);
    p.point = PrepareInversePoint(p.latitude);
    p.ssn = SsnKey(r.SSN.view());
    p.east = m.east;
    p.levelling = m.surfCat == 'L';
    p.index = static_cast<std::size_t>(n - 2);
    m.pidField = PadField(m.pid, 6);
    m.referenceKind = m.designation.find(" AZ ") != std::string::npos   ? 'Z'
                      : m.designation.find(" RM ") != std::string::npos ? 'R'
                      : m.surfCat == 'L'                                ? 'L'
                                                                        : 'N';
    m.designationField = PadField(m.designation.substr(0, std::min<std::size_t>(30, m.designation.size())), 30);
    m.designationLine = PadField(m.designation, 40);
  }
  return m;
}

}  // namespace

DatasheetProjectScope::DatasheetProjectScope(const std::string& path, int fd) {
  marks_.path = path;
  marks_.fd = fd;
  // Room for every record the file holds now, taken once (the list grown
  // step by step would touch fresh memory at each step).
  if (struct stat st; ::fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(kDescRecordLength))
    marks_.marks.reserve(static_cast<std::size_t>(st.st_size) / kDescRecordLength - 1);
  // Whole records only, as many as fit the buffer.
  const std::unique_ptr<char[]> room(new char[kBlockRecords * kDescRecordLength]);
  char* const buffer = room.get();
  long records = 0;
  std::size_t have = 0;  // bytes of a record not yet whole at the buffer's start
  for (off_t offset = 0;;) {
    const std::size_t want = kBlockRecords * kDescRecordLength - have;
    const ssize_t got = fileio::ReadBlockAt(fd, buffer + have, want, offset);
    if (got < 0) {
      readError_ = errno;
      marks_.marks.clear();
      marks_.records = 0;
      break;
    }
    offset += got;
    have += static_cast<std::size_t>(got);
    const std::size_t whole = have / kDescRecordLength;
    for (std::size_t k = 0; k < whole; ++k) {
      ++records;
      if (records >= 2)
        marks_.marks.push_back(MarkOfRecord(
            *reinterpret_cast<const DescRecord*>(buffer + k * kDescRecordLength), records));
    }
    const std::size_t used = whole * kDescRecordLength;
    if (used < have) std::memmove(buffer, buffer + used, have - used);
    have -= used;
    if (static_cast<std::size_t>(got) < want) break;  // the end of the file
  }
  if (readError_ == 0) marks_.records = records;
  Enter();
}

bool DatasheetProjectScope::ReadRecord(long record, char* into) {
  if (marks_.fd < 0 || record < 1) {
    errno = EINVAL;
    return false;
  }
  // The record last read is held: a block reloads its own record.
  if (record != heldRecord_) {
    if (!held_) held_.reset(new char[kDescRecordLength]);
    heldRecord_ = 0;
    const ssize_t got = fileio::ReadBlockAt(marks_.fd, held_.get(), kDescRecordLength,
                                            static_cast<off_t>(record - 1) * static_cast<off_t>(kDescRecordLength));
    if (got != static_cast<ssize_t>(kDescRecordLength)) {
      if (got >= 0) errno = EIO;
      return false;
    }
    heldRecord_ = record;
  }
  std::memcpy(into, held_.get(), kDescRecordLength);
  return true;
}


void LoadDatasheetProjectMarks(const std::string& path, std::string_view bytes, DatasheetProjectMarks& into) {
  into = {};
  into.path = path;
  into.bytes = bytes;
  into.records = static_cast<long>(bytes.size() / kDescRecordLength);
  if (into.records < 2) return;
  into.marks.reserve(static_cast<std::size_t>(into.records - 1));
  for (long n = 2; n <= into.records; ++n)
    into.marks.push_back(MarkOfRecord(
        *reinterpret_cast<const DescRecord*>(bytes.data() + static_cast<std::size_t>(n - 1) * kDescRecordLength), n));
}

std::string LoadDatasheetProjectMarks(const std::string& path, DatasheetProjectMarks& into) {
  into = {};
  into.path = path;
  into.records = CountDescRecords(path);
  if (into.records < 2) return {};
  desio::RecordFile file;
  if (!file.open(path, "rb", kDescRecordLength)) return file.error() + ": " + path;
  if (!file.seek(2)) return file.error() + ": " + path;
  DescRecord r;
  into.marks.reserve(static_cast<std::size_t>(into.records - 1));
  for (long n = 2; n <= into.records; ++n) {
    if (!file.readNext(reinterpret_cast<char*>(&r))) return file.error() + ": " + path;
    into.marks.push_back(MarkOfRecord(r, n));
  }
  return {};
}

namespace {

// One line of state-plane coordinates (two for an adjusted mark with a foot
// unit); sets the zone's scale factor.
std::string WriteGridCoordLines(DatasheetPrinter& out, std::string& zoneText, double lat, double lon,
                                double& scale) {
  Projected p;
  if (std::string error = Project(zoneText, lat, lon, p); !error.empty()) return error;
  scale = p.scale;
  if (p.north == 0) return {};
  if (!Is(CurDesc.HSource, "A")) {
    const char* note = Is(CurDesc.HTech, "X")   ? "(+/- 3 meters HH1 GPS)"
                       : Is(CurDesc.HTech, "W") ? "(+/- 10 meters HH2 GPS)"
                                                : "(+/- 180 meters Scaled)";
    out.Line()
        .At(8, ";SPC ")
        .At(13, zoneText)
        .At(22, "-")
        .At(24, PadFormat(p.north, "#,###,##0."))
        .At(38, PadFormat(p.east, "#,###,##0."))
        .At(54, "MT")
        .At(58, note)
        .End();
    return {};
  }
  GridLine(out, ";SPC ", zoneText, 13, p.north, p.east, " MT", p.scale, p.convergence);
  const std::string unit = Cols(p.line, 221, 3);
  if (unit != "   ") {
    const double toFeet = unit == "iFT" ? 1000.0 / 304.8 : 39.37 / 12;
    GridLine(out, ";SPC ", zoneText, 13, p.north * toFeet, p.east * toFeet, unit, p.scale,
             p.convergence);
  }
  return {};
}

// One factor line: the elevation factor of the mark's height, the scale
// factor given and their product.
std::string WriteScaleConvergenceLines(DatasheetPrinter& out, const std::string& zoneText, double lat,
                                       double scale) {
  // A height never given (or stored as a lone ".") is none, as 0 is here.
  double h = EllipsoidHeightInMetres(CurDesc).value_or(0);
  if (h == 0) {
    double geoid = HeightInMetres(CurDesc.GeoidHeight.view(), "M ").value_or(0);
    if (geoid == 0) geoid = -33.34;
    h = static_cast<float>(static_cast<float>(geoid) + static_cast<float>(HeightInMetres(CurDesc.OrthoHeight.view(), CurDesc.OrthoHeightUnits.view()).value_or(0)));
  }
  double elevation = 0, combined = 0;
  if (std::string error = CombinedFactor(lat, h, elevation, scale, combined); !error.empty())
    return error;
  out.Line();
  if (zoneText.size() == 2)
    out.At(8, "!UTM  ").At(14, zoneText);
  else
    out.At(8, "!SPC ").At(13, zoneText);
  std::string e, s, c;
  AppendFactor(e, elevation);
  AppendFactor(s, scale);
  AppendFactor(c, combined);
  out.At(22, "-")
      .At(26, e)
      .At(38, "x")
      .At(42, s)
      .At(54, "=")
      .At(58, c)
      .End();
  return {};
}

// The used zone fields of CurDesc with their zones.txt lines, found once
// for all azimuth lines of a block, and the convergence of the zone at the
// mark (projected on first use: every line of a group is from the same
// position).
struct ZoneOfMark {
  std::string text, line;
  bool projected = false;
  std::string error;
  double convergence = 0;
  char head[17];  // columns 8-24 of its lines, made on first use
  bool headMade = false;
};

// Columns 8-24 of an azimuth line, as At(8, kind).At(column, zone).At(22,
// "-") lay them before the designation at 25, in `head`'s 17 characters;
// false where the zone would reach column 22 (At then starts a new line:
// laid out item by item).
bool AzimuthHead(std::string_view kind, int column, std::string_view zone, char (&head)[17]) {
  const std::size_t zoneAt = static_cast<std::size_t>(column - 8);
  if (kind.size() > zoneAt || zoneAt + zone.size() > 14) return false;
  std::memset(head, ' ', sizeof head);
  kind.copy(head, kind.size());
  zone.copy(head + zoneAt, zone.size());
  head[14] = '-';
  return true;
}

// The grid azimuth of one zone towards a mark.
std::string WriteZoneLine(DatasheetPrinter& out, ZoneOfMark& zone, double lat, double lon, double azimuth,
                          std::string_view designation) {
  if (!zone.projected) {
    Projected p;
    p.line = zone.line;
    zone.error = ProjectWith(lat, lon, p);
    zone.convergence = p.convergence;
    zone.projected = true;
  }
  if (!zone.error.empty()) return zone.error;
  if (zone.headMade || (zone.headMade = AzimuthHead(":SPC ", 13, zone.text, zone.head))) {
    out.Line()
        .Put(std::string_view(zone.head, sizeof zone.head))
        .Put(designation.substr(0, 40))
        .At(66, AzimuthText(GridAzimuth(azimuth, zone.convergence)))
        .End();
    return {};
  }
  out.Line()
      .At(8, ":SPC ")
      .At(13, zone.text)
      .At(22, "-")
      .At(25, designation.substr(0, 40))
      .At(66, AzimuthText(GridAzimuth(azimuth, zone.convergence)))
      .End();
  return {};
}

// `line` is the designation as PadField(designation, 40) gives it.
void WriteUtmLine(DatasheetPrinter& out, const DatasheetWorking& work, double azimuth, std::string_view line) {
  char head[17];
  if (AzimuthHead(":UTM  ", 14, work.utmZone, head)) {
    out.Line()
        .Put(std::string_view(head, sizeof head))
        .Put(line)
        .At(66, AzimuthText(GridAzimuth(azimuth, work.utmConvergence)))
        .End();
    out.Blank();
    return;
  }
  out.Line()
      .At(8, ":UTM  ")
      .At(14, work.utmZone)
      .At(22, "-")
      .At(25, line)
      .At(66, AzimuthText(GridAzimuth(azimuth, work.utmConvergence)))
      .End();
  out.Blank();
}

std::string MarkZones(std::vector<ZoneOfMark>& zones) {
  zones.clear();
  for (FixedText<5>* f : ZoneFields()) {
    if (TrimBlanks(BlankNuls(f->view())).empty()) continue;
    ZoneOfMark z;
    z.text = BlankNuls(f->view());
    if (std::string error = FindZone(z.text, z.line); !error.empty()) return error;
    zones.push_back(std::move(z));
  }
  return {};
}

// The zone lines of every used zone field of CurDesc and the UTM line;
// `line` is PadField(designation, 40).
std::string WriteAzimuthGroup(DatasheetPrinter& out, const DatasheetWorking& work,
                              std::vector<ZoneOfMark>& zones, double lat, double lon,
                              double azimuth, std::string_view designation, std::string_view line) {
  for (ZoneOfMark& z : zones)
    if (std::string error = WriteZoneLine(out, z, lat, lon, azimuth, designation); !error.empty())
      return error;
  WriteUtmLine(out, work, azimuth, line);
  return {};
}

// A latitude as the band search orders it: one that is no number last.
double LatitudeKey(double latitude) {
  return std::isnan(latitude) ? std::numeric_limits<double>::infinity() : latitude;
}

// The other adjusted marks of the project near this one, with the forward
// azimuth and distance to each, in the order of the records.
struct Neighbour {
  const DatasheetProjectMark* mark;
  double azimuth, distance;
};

struct Neighbourhood {
  bool scanned = false;  // the project holds the header and two marks or more
  double lat = 0, lon = 0;  // the mark's own position as stored
  double westLon = 0;       // its longitude for the projections
  std::vector<Neighbour> near;  // within 10 km
  // The marks read for this block alone when no scope holds them (`near`
  // points into them).
  DatasheetProjectMarks own;
  // The reference-table entries of `near` where they were made with the
  // search ahead (one after another, and where each is).
  bool made = false;
  std::string entries;
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  std::vector<std::size_t> sorted;  // the entries' order in the table
};

void AppendBoxScoreEntries(const std::vector<Neighbour>& near, std::string& text,
                           std::vector<std::pair<std::size_t, std::size_t>>& spans);
std::vector<std::size_t> EntryOrder(std::string_view text, const std::vector<std::pair<std::size_t, std::size_t>>& spans);

// The search for the near marks of a position (its latitude signed, a
// southern one negative, as the marks' places hold theirs): nothing beyond
// 10 km is used, nothing beyond 2 km but levelling marks, so marks clearly outside a
// box of that size skip the inverse. What it finds depends on the position,
// the mark's own SSN (never its own neighbour) and the project's marks
// alone.
class NeighbourSearch {
 public:
  // `lon` is the size of the mark's longitude, `east` its side.
  NeighbourSearch(const DatasheetProjectMarks& marks, double lat, double lon, bool east, std::uint32_t ownSsn)
      : marks_(marks), lat_(lat), lon_(lon), east_(east), ownSsn_(ownSsn) {
    const double c = std::cos(std::min(std::fabs(lat) + 0.002, 1.5707));
    lonLimit_ = c > 1e-3 ? kLatLimit / c : 10.0;
    nearLonLimit_ = c > 1e-3 ? kNearLatLimit / c : 10.0;
    ownPoint_ = PrepareInversePoint(lat);
    EllipsoidPosition(lat, lon, ownX_, ownY_, ownZ_);
    boundUsable_ = std::isfinite(ownX_) && std::isfinite(ownY_) && std::isfinite(ownZ_);
  }

  // `m` is the place of an adjusted mark.
  void Consider(const DatasheetMarkPlace& m, std::vector<Neighbour>& near) {
    if (m.ssn == ownSsn_) return;
    // Each longitude on its own side (east positive): a neighbour across
    // Greenwich or 180 degrees from the mark is measured where it is.
    const double lon1 = east_ ? lon_ : -lon_, lon2 = m.east ? m.longitude : -m.longitude;
    const bool levelling = m.levelling;
    if (std::fabs(m.latitude - lat_) > (levelling ? kLatLimit : kNearLatLimit)) return;
    // Within half a turn the remainder is the difference itself.
    double dlon = lon2 - lon1;
    if (!(std::fabs(dlon) < 3.14159)) dlon = std::remainder(dlon, 2 * 3.14159265358979);
    if (std::fabs(dlon) > (levelling ? lonLimit_ : nearLonLimit_)) return;
    // A mark that is no levelling mark is used within 2 km only: one whose
    // straight line (shorter than the geodesic) is clearly longer skips the
    // inverse.
    if (!levelling && boundUsable_ && std::isfinite(m.x)) {
      const double dx = m.x - ownX_, dy = m.y - ownY_, dz = m.z - ownZ_;
      if (dx * dx + dy * dy + dz * dz > kSkipBeyond * kSkipBeyond) return;
    }
    double faz = 0, baz = 0, dist = 0;
    message_.clear();
    if (m.point.prepared)
      GeodeticInverse(ownPoint_, lon1, m.point, lon2, faz, baz, dist, message_);
    else
      GeodeticInverse(lat_, lon1, m.latitude, lon2, faz, baz, dist, message_);
    if (!message_.empty()) return;
    if (dist > 1 && dist < 10000) near.push_back({&marks_.marks[m.index], faz, dist});
  }

  // Every mark, in the order of the records.
  void All(std::vector<Neighbour>& near) {
    for (const DatasheetProjectMark& m : marks_.marks)
      if (m.hsource == 'A') Consider(m.place, near);
  }

  // The same from the latitude bands of a scope's marks (built), put back
  // in the order of the records. The latitude must be a number.
  void Banded(std::vector<Neighbour>& near) {
    auto below = [](const DatasheetMarkPlace& m, double v) { return LatitudeKey(m.latitude) < v; };
    for (int levelling = 0; levelling < 2; ++levelling) {
      const std::vector<DatasheetMarkPlace>& list = marks_.byLatitude[levelling];
      // A margin of a thousandth over the limit; a latitude that is no
      // number sorts last and is always looked at.
      const double limit = (levelling ? kLatLimit : kNearLatLimit) * 1.001;
      const auto first = std::lower_bound(list.begin(), list.end(), lat_ - limit, below);
      const auto last = std::lower_bound(first, list.end(), std::nextafter(lat_ + limit, 10.0), below);
      // The longitude test of Consider() first: the difference is the same
      // but for its sign, and within half a turn it is what Consider()
      // compares.
      const double lonLimitHere = levelling ? lonLimit_ : nearLonLimit_;
      for (auto it = first; it != last; ++it) {
        const double difference = std::fabs(it->longitude - lon_);
        if (difference > lonLimitHere && difference < 3.14159) continue;
        Consider(*it, near);
      }
      const auto noNumber = std::lower_bound(last, list.end(), std::numeric_limits<double>::infinity(), below);
      for (auto it = noNumber; it != list.end(); ++it) Consider(*it, near);
    }
    std::sort(near.begin(), near.end(), [](const Neighbour& a, const Neighbour& b) { return a.mark < b.mark; });
  }

 private:
  static constexpr double kLatLimit = 0.0017, kNearLatLimit = 0.00034;
  // Well beyond the 2 km used (the inverse's own error is far below a metre).
  static constexpr double kSkipBeyond = 2010;
  const DatasheetProjectMarks& marks_;
  double lat_, lon_;
  bool east_;
  std::uint32_t ownSsn_;
  double lonLimit_ = 0, nearLonLimit_ = 0;
  InversePoint ownPoint_;
  double ownX_ = 0, ownY_ = 0, ownZ_ = 0;
  bool boundUsable_ = false;
  std::string message_;
};

// The stored mark of an SSN text: the record the index names, else none.
const DatasheetProjectMark* SelfOf(const DatasheetProjectMarks& marks, std::string_view ssn) {
  const std::optional<int> ssnValue = WholeNumberOf(ssn, 0, kMaxSsn);
  if (!ssnValue) return nullptr;
  const long record = intSSNIndex[static_cast<std::size_t>(*ssnValue)];
  // The marks are records 2, 3, ... in order.
  if (record >= 2 && static_cast<std::size_t>(record - 2) < marks.marks.size() &&
      marks.marks[static_cast<std::size_t>(record - 2)].record == record)
    return &marks.marks[static_cast<std::size_t>(record - 2)];
  const DatasheetProjectMark* self = nullptr;
  for (const DatasheetProjectMark& m : marks.marks)
    if (m.record == record) self = &m;
  return self;
}

void BuildLatitudeBands(DatasheetProjectMarks& scoped) {
  if (scoped.byLatitudeBuilt) return;
  for (std::vector<DatasheetMarkPlace>& list : scoped.byLatitude) list.clear();
  for (const DatasheetProjectMark& m : scoped.marks)
    if (m.hsource == 'A') scoped.byLatitude[m.place.levelling ? 1 : 0].push_back(m.place);
  for (std::vector<DatasheetMarkPlace>& list : scoped.byLatitude)
    std::stable_sort(list.begin(), list.end(), [](const DatasheetMarkPlace& a, const DatasheetMarkPlace& b) {
      return LatitudeKey(a.latitude) < LatitudeKey(b.latitude);
    });
  scoped.byLatitudeBuilt = true;
}

}  // namespace

// The near marks of the blocks of a planned order, searched a batch of
// blocks ahead.
struct DatasheetNeighbourPlan {
  // One block's search: its inputs as FindNeighbours finds them and, where
  // `searched`, what it found with its reference-table entries.
  struct Slot {
    std::uint32_t ssn = 0;
    double lat = 0, lon = 0;  // lat as the search takes it (a southern one negative)
    bool east = false;
    bool searched = false;
    std::vector<Neighbour> near;
    std::string entries;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<std::size_t> sorted;
  };
  std::vector<std::size_t> order;
  // The batch being written, and the next one from position `aheadStart`.
  std::vector<Slot> current, ahead;
  std::size_t aheadStart = 0;
  std::atomic<std::size_t> aheadTaken{0};  // slots of `ahead` taken to search
  // Search `ahead` while `current` is written (the command's thread takes
  // the slots left when it comes to them); they touch nothing else, and
  // `ahead` is not read until they are joined. Declared last, so that they
  // are joined before the slots go.
  std::vector<std::jthread> searchers;
  void Join() {
    for (std::jthread& t : searchers) t.join();
    searchers.clear();
  }
};

DatasheetProjectScope::~DatasheetProjectScope() {
  plan_.reset();
  gScoped = nullptr;
  gScopedSelf = nullptr;
  gScopedError = nullptr;
  gScopedAnswers = nullptr;
  gAnswers.clear();
}

namespace {

constexpr std::size_t kBatchBlocks = 256;

// The slots of the blocks of the batch from `start` on.
void PrepareSlots(const DatasheetProjectMarks& marks, const std::vector<std::size_t>& order, std::size_t start,
                  std::vector<DatasheetNeighbourPlan::Slot>& slots) {
  slots.clear();
  const std::size_t end = std::min(order.size(), start + kBatchBlocks);
  for (std::size_t position = start; position < end; ++position) {
    const DatasheetProjectMark& mark = marks.marks[order[position]];
    DatasheetNeighbourPlan::Slot& slot = slots.emplace_back();
    if (mark.hsource != 'A' || mark.surfCat == 'L' || marks.records < 3) continue;
    const DatasheetProjectMark* self = SelfOf(marks, mark.ssn);
    slot.lat = self ? SignedLatitude(self->latitude, self->south) : SignedLatitude(mark.latitude, mark.south);
    slot.lon = self ? self->longitude : mark.longitude;
    slot.east = self ? self->east : mark.east;
    slot.ssn = SsnKey(mark.ssn);
    slot.searched = std::isfinite(slot.lat);
  }
}

// Searches the slots not yet taken; a search that fails (no memory) is left
// for its block to make.
void SearchSlots(const DatasheetProjectMarks& marks, std::vector<DatasheetNeighbourPlan::Slot>& slots,
                 std::atomic<std::size_t>& taken) noexcept {
  for (std::size_t k; (k = taken.fetch_add(1)) < slots.size();) {
    DatasheetNeighbourPlan::Slot& slot = slots[k];
    if (!slot.searched) continue;
    try {
      NeighbourSearch(marks, slot.lat, slot.lon, slot.east, slot.ssn).Banded(slot.near);
      AppendBoxScoreEntries(slot.near, slot.entries, slot.spans);
      slot.sorted = EntryOrder(slot.entries, slot.spans);
    } catch (...) {
      slot.searched = false;
      slot.near.clear();
      slot.entries.clear();
      slot.spans.clear();
      slot.sorted.clear();
    }
  }
}

// The near marks searched ahead for a block with these inputs, with their
// entries; false where there are none.
bool TakeSearched(double lat, double lon, bool east, std::uint32_t ssn, Neighbourhood& hood) {
  DatasheetNeighbourPlan* plan = gScopedSelf != nullptr ? gScopedSelf->neighbourPlan() : nullptr;
  if (plan == nullptr) return false;
  for (DatasheetNeighbourPlan::Slot& slot : plan->current) {
    if (!slot.searched || slot.ssn != ssn || slot.east != east || std::memcmp(&slot.lat, &lat, sizeof lat) != 0 ||
        std::memcmp(&slot.lon, &lon, sizeof lon) != 0)
      continue;
    hood.near = std::move(slot.near);
    hood.entries = std::move(slot.entries);
    hood.spans = std::move(slot.spans);
    hood.sorted = std::move(slot.sorted);
    hood.made = true;
    slot.searched = false;
    return true;
  }
  return false;
}

}  // namespace

void DatasheetProjectScope::PlanBlocks(std::vector<std::size_t> order) {
  plan_.reset();
  plan_ = std::make_unique<DatasheetNeighbourPlan>();
  plan_->order = std::move(order);
}

void DatasheetProjectScope::BeforeBlock(std::size_t position) {
  DatasheetNeighbourPlan* plan = plan_.get();
  if (plan == nullptr || position % kBatchBlocks != 0 || position >= plan->order.size()) return;
  BuildLatitudeBands(marks_);
  if (plan->aheadStart == position && !plan->ahead.empty()) {
    SearchSlots(marks_, plan->ahead, plan->aheadTaken);  // what the threads have not taken yet
    plan->Join();
    std::swap(plan->current, plan->ahead);
  } else {
    plan->aheadTaken = plan->ahead.size();  // nothing more is taken
    plan->Join();
    PrepareSlots(marks_, plan->order, position, plan->current);
    std::atomic<std::size_t> taken{0};
    SearchSlots(marks_, plan->current, taken);
  }
  plan->ahead.clear();
  plan->aheadStart = position + kBatchBlocks;
  if (plan->aheadStart >= plan->order.size()) return;
  PrepareSlots(marks_, plan->order, plan->aheadStart, plan->ahead);
  plan->aheadTaken = 0;
  // Up to three threads, one for each processor besides this one's.
  const unsigned threads = std::min(3u, std::max(1u, std::thread::hardware_concurrency()) - 1);
  plan->searchers.reserve(threads);
  for (unsigned t = 0; t < threads; ++t) {
    try {
      plan->searchers.emplace_back(
          [&marks = marks_, &slots = plan->ahead, &taken = plan->aheadTaken] { SearchSlots(marks, slots, taken); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: what they leave is searched here when its batch comes
    }
  }
}

namespace {

std::string FindNeighbours(const DatasheetWorking& work, Neighbourhood& hood) {
  std::string error;
  const DatasheetProjectMarks* marks = ScopedDatasheetMarks(strDesFileName, error);
  if (marks == nullptr) {
    if (CountDescRecords(strDesFileName) < 3) return {};
    error = LoadDatasheetProjectMarks(strDesFileName, hood.own);
    marks = &hood.own;
  }
  if (!error.empty()) return error;
  if (marks->records < 3) return {};
  hood.scanned = true;
  hood.lat = work.latitude;
  hood.lon = work.longitude;
  bool south = South(CurDesc), east = East(CurDesc);
  hood.westLon = WestLongitude(work.longitude);
  if (const DatasheetProjectMark* self = SelfOf(*marks, CurDesc.SSN.view())) {
    hood.lat = self->latitude;
    south = self->south;
    east = self->east;
    hood.lon = self->longitude;
    hood.westLon = self->east ? -self->longitude : self->longitude;
  }
  const std::uint32_t ownSsn = SsnKey(CurDesc.SSN.view());
  const double searchLat = SignedLatitude(hood.lat, south);
  if (marks == gScoped && std::isfinite(searchLat)) {
    // Only the marks within their latitude band can pass: levelling marks
    // and the others are kept apart in the scope in latitude order.
    BuildLatitudeBands(*gScoped);
    if (!TakeSearched(searchLat, hood.lon, east, ownSsn, hood))
      NeighbourSearch(*marks, searchLat, hood.lon, east, ownSsn).Banded(hood.near);
  } else {
    NeighbourSearch(*marks, searchLat, hood.lon, east, ownSsn).All(hood.near);
  }
  return {};
}

void ReloadOwnRecord() {
  // An SSN field that holds no SSN reads no record.
  const int ssn = WholeNumberOf(CurDesc.SSN.view(), 0, kMaxSsn).value_or(-1);
  std::string error;
  const DatasheetProjectMarks* scoped = ScopedDatasheetMarks(strDesFileName, error);
  if (scoped != nullptr && scoped->fd >= 0 && scoped == gScoped && gScopedSelf != nullptr) {
    // As ReadDescRecord reads it, from the project the scope holds open
    // (a record that cannot be read leaves CurDesc as it is, as there).
    if (scoped->records == 0 || ssn < 0) return;
    const long record = intSSNIndex[static_cast<std::size_t>(ssn)];
    if (record <= 0 || record > scoped->records) return;
    gScopedSelf->ReadRecord(record, reinterpret_cast<char*>(&CurDesc));
    return;
  }
  if (scoped != nullptr && !scoped->bytes.empty()) {
    // As ReadDescRecord reads it, from the bytes the scope holds.
    if (scoped->records == 0 || ssn < 0) return;
    const long record = intSSNIndex[static_cast<std::size_t>(ssn)];
    if (record <= 0 || record > scoped->records) return;
    std::memcpy(&CurDesc, scoped->bytes.data() + static_cast<std::size_t>(record - 1) * kDescRecordLength,
                kDescRecordLength);
    return;
  }
  int16_t flag = 0;
  ReadDescRecord(strDesFileName, flag, ssn);
}

std::string WriteAzimuthMarkLines(DatasheetPrinter& out, const DatasheetWorking& work,
                                  const Neighbourhood& hood) {
  bool headed = false;
  std::vector<ZoneOfMark> zones;
  for (const Neighbour& n : hood.near) {
    if (!(n.distance > 100 && n.distance < 1000)) continue;
    if (!headed) {
      out.Blank();
      AzimuthHeads(out, 33, "Azimuth Mark(s)");
      headed = true;
      if (std::string error = MarkZones(zones); !error.empty()) return error;
    }
    if (std::string error = WriteAzimuthGroup(out, work, zones, hood.lat, hood.westLon, n.azimuth,
                                              n.mark->designation, n.mark->designationLine);
        !error.empty())
      return error;
  }
  return {};
}

// The entries of the reference table, one text each (PID, kind, distance
// and unit, direction, designation in the columns of a box-score slot),
// held one after the other in one text.
class ReferenceList {
 public:
  bool empty() const { return spans_.empty(); }
  void Add(std::string_view entry) {
    Begin();
    text_.append(entry);
    End();
  }
  // An entry written straight into text() between the two.
  void Begin() { start_ = text_.size(); }
  void End() { spans_.push_back({start_, text_.size() - start_}); }
  std::string& text() { return text_; }
  std::vector<std::pair<std::size_t, std::size_t>>& spans() { return spans_; }
  // Entries made elsewhere (a text and where each is in it), taken over
  // by an empty list.
  void AddAll(std::string&& text, std::vector<std::pair<std::size_t, std::size_t>>&& spans) {
    if (text_.empty() && spans_.empty()) {
      text_ = std::move(text);
      spans_ = std::move(spans);
      return;
    }
    const std::size_t base = text_.size();
    text_ += text;
    for (const auto& [at, size] : spans) spans_.push_back({base + at, size});
  }
  std::size_t size() const { return spans_.size(); }
  std::string_view operator[](std::size_t i) const {
    return std::string_view(text_).substr(spans_[i].first, spans_[i].second);
  }

 private:
  std::string text_;
  std::vector<std::pair<std::size_t, std::size_t>> spans_;
  std::size_t start_ = 0;
};

// A near mark gets a reference entry within 2 km, one of kind 'L' within
// all of the 10 km.
bool InReferenceTable(const Neighbour& n) { return n.distance < 2000 || n.mark->referenceKind == 'L'; }

// One reference entry per near mark of the project, added to `text`, with
// where each is in it.
void AppendBoxScoreEntries(const std::vector<Neighbour>& near, std::string& text,
                           std::vector<std::pair<std::size_t, std::size_t>>& spans) {
  // Room for them all taken once: an entry has the width of a slot (but for
  // a distance too long for its eight columns).
  const auto count = static_cast<std::size_t>(std::count_if(near.begin(), near.end(), InReferenceTable));
  text.reserve(text.size() + count * kBoxScoreSlotWidth);
  spans.reserve(spans.size() + count);
  std::string direction;
  for (const Neighbour& n : near) {
    if (!InReferenceTable(n)) continue;
    const DatasheetProjectMark& m = *n.mark;
    const char kind = m.referenceKind;
    const std::size_t start = text.size();
    text += m.pidField;
    text += kind;
    if (n.distance < 1000) {
      AppendFixedPlaces(text, n.distance, "###0.000", 3, 8);
      text += "MT";
    } else {
      AppendFixedPlaces(text, n.distance / 1000, "###0.000", 3, 8);
      text += "KM";
    }
    direction.clear();
    RadToDMS(n.azimuth, direction, 4, 1, false, true);
    text += direction;
    text += m.designationField;
    spans.push_back({start, text.size() - start});
  }
}

void WriteBoxScore(ReferenceList& list, Neighbourhood& hood) {
  if (hood.made)
    list.AddAll(std::move(hood.entries), std::move(hood.spans));
  else
    AppendBoxScoreEntries(hood.near, list.text(), list.spans());
}

// What a reference entry is put in order by: its text from column 18 on.
std::string_view ReferenceKey(std::string_view entry) {
  return entry.size() >= 18 ? entry.substr(17) : std::string_view();
}

// The order of entries (SortByColumn's on the text from column 18 on:
// stable, by character code).
std::vector<std::size_t> OrderOf(const std::vector<std::string_view>& keys) {
  if (keys.size() < 2) return std::vector<std::size_t>(keys.size(), 0);
  return CharCodeOrder(keys);
}

std::vector<std::size_t> EntryOrder(std::string_view text, const std::vector<std::pair<std::size_t, std::size_t>>& spans) {
  std::vector<std::string_view> keys;
  keys.reserve(spans.size());
  for (const auto& [at, size] : spans) keys.push_back(ReferenceKey(text.substr(at, size)));
  return OrderOf(keys);
}

// Characters `from` (1-based) .. from + count - 1 of a text, blank beyond
// its end: a part of the text where it has them all, else a copy in `room`
// (at least `count` characters).
std::string_view ColsOf(std::string_view text, std::size_t from, std::size_t count, char* room) {
  if (from - 1 + count <= text.size()) return text.substr(from - 1, count);
  for (std::size_t i = 0; i < count; ++i) room[i] = from - 1 + i < text.size() ? text[from - 1 + i] : ' ';
  return std::string_view(room, count);
}

// The first `made` entries were made from near marks: their distance text
// in metres is already what "###0.000" writes of the value read back.
// `madeOrder`, when given, is the order of those first entries alone.
void WriteReferenceTable(DatasheetPrinter& out, const ReferenceList& list, std::size_t made,
                         const std::vector<std::size_t>* madeOrder) {
  std::vector<std::string_view> keys;
  keys.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) keys.push_back(ReferenceKey(list[i]));
  std::vector<std::size_t> order;
  if (madeOrder == nullptr || madeOrder->size() != made) {
    order = OrderOf(keys);
  } else {
    // The others are put in order and merged in after the made entries
    // they equal (where a stable sort of the whole list puts them).
    const std::vector<std::size_t> others =
        OrderOf(std::vector<std::string_view>(keys.begin() + static_cast<std::ptrdiff_t>(made), keys.end()));
    order.reserve(list.size());
    std::size_t a = 0, b = 0;
    while (a < made || b < others.size()) {
      if (b < others.size() && (a == made || CharCodeLess(keys[made + others[b]], keys[(*madeOrder)[a]])))
        order.push_back(made + others[b++]);
      else
        order.push_back((*madeOrder)[a++]);
    }
  }
  const std::string frame = "|" + std::string(69, '-') + "|";
  out.Line().At(8, frame).End();
  out.Line().At(8, "| PID").At(17, "Reference Object").At(54, "Distance").At(68, "Geod. Az  |").End();
  out.Line().At(8, "|").At(68, "dddmmss.s |").End();
  std::string last, number;
  char pidRoom[6], kindRoom[1], distanceRoom[8], unitRoom[2], directionRoom[9], nameRoom[30];
  for (std::size_t i : order) {
    const std::string_view entry = list[i];
    const std::string_view pid = ColsOf(entry, 1, 6, pidRoom);
    if (pid == last) continue;
    const char kind = ColsOf(entry, 7, 1, kindRoom)[0];
    const double d = Val(ColsOf(entry, 8, 8, distanceRoom));
    const bool km = ColsOf(entry, 16, 2, unitRoom) == "KM";
    const std::string_view direction = ColsOf(entry, 18, 9, directionRoom);
    if (!km && d >= 2000 && kind != 'L') continue;
    out.Line().At(8, "| ").At(10, pid).At(17, ColsOf(entry, 27, 30, nameRoom));
    number.clear();
    if (!km && d >= 2000) {
      AppendFixedPlaces(number, d / 1000, "0.0", 1);
      out.At(53, "APPROX. ").Put(number).Put(" KM ").Put(direction);
    } else {
      if (!km && d > 0) {
        if (i < made)
          number.assign(ColsOf(entry, 8, 8, distanceRoom));
        else
          AppendFixedPlaces(number, d, "###0.000", 3, 8);
        out.At(52, number).At(60, " METERS ");
      } else if (km && d > 0) {
        AppendFixedPlaces(number, d, "#0.0", 1, 4);
        out.At(53, "APPROX.").At(60, number).At(64, " KM ");
      }
      out.At(68, direction);
    }
    out.Put(" |").End();
    last.assign(pid);
  }
  out.Line().At(8, frame).End();
  out.Blank();
}

// The mark's own reference slots: azimuth marks get their lines here, every
// slot goes to the table.
std::string OwnSlots(DatasheetPrinter& out, const DatasheetWorking& work, ReferenceList& list) {
  const std::string box = TrimBlanks(BlankNuls(CurDesc.BoxScore.view()));
  if (box.empty()) return {};
  std::vector<ZoneOfMark> zones;
  if (std::string error = MarkZones(zones); !error.empty()) return error;
  for (std::size_t n = 1; n <= kBoxScoreSlots; ++n) {
    const std::string slot = Cols(box, (n - 1) * kBoxScoreSlotWidth + 1, kBoxScoreSlotWidth);
    if (slot[6] == ' ') break;
    if (slot[6] == 'A') {
      const double azimuth = Radians(Cols(slot, 18, 9));
      AzimuthHeads(out, 25, "Primary Azimuth Mark");
      const std::string designation = Cols(slot, 27, 30);
      if (std::string error = WriteAzimuthGroup(out, work, zones, work.latitude, WestLongitude(work.longitude), azimuth,
                                                designation, PadField(designation, 40));
          !error.empty())
        return error;
    }
    list.Add(slot);
  }
  return {};
}

}  // namespace

std::string WriteCoordinateLines(DatasheetPrinter& out, DatasheetWorking& work) {
  const bool adjusted = Is(CurDesc.HSource, "A");
  const double lon = WestLongitude(work.longitude);
  if (adjusted)
    out.Line().At(8, ";").At(29, "North").At(43, "East").At(52, "Units").At(60, "Scale").At(71, "Converg.").End();
  else
    out.Line().At(8, ";").At(29, "North").At(43, "East").At(51, "Units").At(58, "Estimated Accuracy").End();
  auto fields = ZoneFields();
  std::array<std::string, 5> zones;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (TrimBlanks(BlankNuls(fields[i]->view())).empty()) continue;
    zones[i] = BlankNuls(fields[i]->view());
    if (std::string error = WriteGridCoordLines(out, zones[i], work.latitude, lon,
                                                work.scaleFactors[i]);
        !error.empty())
      return error;
    fields[i]->assign(zones[i]);
  }
  if (!adjusted) {
    out.Blank();
    return {};
  }
  MarkUtm utm;
  if (std::string error = ProjectMarkUtm(work.latitude, lon, utm); !error.empty()) return error;
  const double scale = utm.scale;
  work.utmSet = true;
  work.utmZone = Cols(utm.line, 9, 2);
  work.utmNorth = utm.north;
  work.utmEast = utm.east;
  work.utmConvergence = utm.convergence;
  work.utmScale = scale;
  GridLine(out, ";UTM  ", work.utmZone, 14, utm.north, utm.east, " MT", scale, utm.convergence);
  out.Blank();
  out.Blank();
  out.Line().At(8, "!").At(22, "-  Elev Factor  x  Scale Factor =   Combined Factor").End();
  for (std::size_t i = 0; i < zones.size(); ++i) {
    if (zones[i].empty()) continue;
    if (std::string error = WriteScaleConvergenceLines(out, zones[i], work.latitude, work.scaleFactors[i]);
        !error.empty())
      return error;
  }
  if (std::string error = WriteScaleConvergenceLines(out, work.utmZone, work.latitude, scale); !error.empty())
    return error;
  out.Blank();
  if (Is(CurDesc.SurfCat, "L")) return {};

  Neighbourhood hood;
  if (std::string error = FindNeighbours(work, hood); !error.empty()) return error;
  if (hood.scanned) ReloadOwnRecord();
  if (std::string error = WriteAzimuthMarkLines(out, work, hood); !error.empty()) return error;

  // The reference objects.
  ReferenceList list;
  WriteBoxScore(list, hood);
  const std::size_t made = list.size();
  // CurDesc is still the mark as stored (reloaded above, read since).
  if (std::string error = OwnSlots(out, work, list); !error.empty()) return error;
  if (!list.empty())
    WriteReferenceTable(out, list, made, hood.made ? &hood.sorted : nullptr);
  return {};
}

std::string GridAddressReference(const DatasheetWorking& work) {
  std::string zone;
  double north = 0, east = 0;
  int precision = 1;
  if (work.utmSet) {
    zone = work.utmZone;
    north = work.utmNorth;
    east = work.utmEast;
  } else {
    // The same UTM position as an adjusted mark's, its southern northing
    // counted down from the false northing too.
    MarkUtm utm;
    if (!ProjectMarkUtm(work.latitude, WestLongitude(work.longitude), utm).empty()) return {};
    north = utm.north;
    east = utm.east;
    zone = Cols(utm.line, 9, 2);
    precision = Is(CurDesc.HTech, "X") ? 1 : Is(CurDesc.HTech, "W") ? 10 : 100;
  }
  std::string reference, message;
  UTMToUSNG(PositionOf(CurDesc).latitude.written, work.latitude, zone, east, north, precision, reference, message);
  return reference;
}
