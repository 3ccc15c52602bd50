// Coordinate, factor, azimuth and reference lines of a datasheet block, and
// the grid address, against GeographicLib (UTM, MGRS, Lambert conformal,
// geodesics) and against lines placed column by column.
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/LambertConformalConic.hpp>
#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <atomic>
#include <new>
#include <thread>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "datasheet/datasheetcoords.h"
#include "datasheet/datasheetexport.h"
#include "datasheet/datasheetprint.h"
#include "datasheet/datasheetwriter.h"
#include "datasheettestdata.h"
#include "geodesy/grs80.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

// Allocation faults for the tests of this program: while armed, the n-th
// allocation throws std::bad_alloc (once); otherwise operator new is the
// heap's as usual.
namespace allocfault {
std::atomic<long> failAt{0};  // 0: not armed
std::atomic<long> calls{0};
std::atomic<bool> fired{false}, firedElsewhere{false};  // on a thread other than the arming one
std::thread::id armedBy;
}  // namespace allocfault

void* operator new(std::size_t size) {
  if (allocfault::failAt.load(std::memory_order_relaxed) > 0 && ++allocfault::calls == allocfault::failAt) {
    allocfault::fired = true;
    if (std::this_thread::get_id() != allocfault::armedBy) allocfault::firedElsewhere = true;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace coordstest {

// Fails the n-th allocation while it lives (n past the last: none fails,
// and calls() tells how many were made).
class AllocationFault {
 public:
  explicit AllocationFault(long n) {
    allocfault::calls = 0;
    allocfault::fired = false;
    allocfault::firedElsewhere = false;
    allocfault::armedBy = std::this_thread::get_id();
    allocfault::failAt = n;
  }
  ~AllocationFault() { allocfault::failAt = 0; }
  AllocationFault(const AllocationFault&) = delete;
  AllocationFault& operator=(const AllocationFault&) = delete;
  bool fired() const { return allocfault::fired; }
  bool firedElsewhere() const { return allocfault::firedElsewhere; }
  long calls() const { return allocfault::calls; }
};

// Bytes handed out by the heap and not given back (small and mapped ones),
// whatever the heap keeps of what was given back.
std::size_t BytesInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// The threads of this process.
long Threads() {
  long n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// The grid numbers and factors of the coordinate lines come out as through
// their number patterns: on and next to every rounding half of the places
// kept (as the nearest doubles to the decimal halves), on whole numbers, on
// random values of both signs, and beyond the ranges worked out directly.
TEST(CoordinateNumbers, SameTextAsThroughTheNumberPatterns) {
  unsigned seed = 98;
  auto uniform = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>(seed >> 4) / static_cast<double>(1u << 28);
  };
  std::vector<double> grid = {0, 0.0005, 999.9995, 1000, 999999.9995, 1e8, 1.5e8, 123456789012.5};
  std::vector<double> factor = {0, 0.000000005, 0.99999999, 1, 9.999999995, 10, 12.5, 1e9};
  char text[64];
  for (int i = 0; i < 20000; ++i) {
    const double g = uniform() * (i % 3 == 0 ? 1e4 : i % 3 == 1 ? 5e6 : 4e7);
    grid.push_back(g);
    std::snprintf(text, sizeof text, "%.0f.%03d5", std::floor(g), static_cast<int>(uniform() * 1000));
    const double half = std::strtod(text, nullptr);
    for (double v : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300), std::floor(g)}) grid.push_back(v);
    const double f = i % 2 == 0 ? 0.9995 + uniform() * 0.001 : uniform() * 10;
    factor.push_back(f);
    std::snprintf(text, sizeof text, "%d.%08d5", static_cast<int>(f), static_cast<int>(uniform() * 1e8));
    const double fhalf = std::strtod(text, nullptr);
    for (double v : {fhalf, std::nextafter(fhalf, 0.0), std::nextafter(fhalf, 1e300)}) factor.push_back(v);
  }
  long compared = 0;
  for (double v : grid)
    for (double value : {v, -v}) {
      std::string out = "x";
      AppendGridNumber(out, value);
      ASSERT_EQ(out, "x" + PadFormat(value, "#,###,##0.000")) << value;
      ++compared;
    }
  for (double v : factor)
    for (double value : {v, -v}) {
      std::string out = "x";
      AppendFactor(out, value);
      ASSERT_EQ(out, "x" + PadFormat(value, "0.00000000")) << value;
      ++compared;
    }
  EXPECT_GT(compared, 300000);
}

using Lines = std::vector<std::string>;
using dstest::L;

const GeographicLib::Geodesic& Grs80() {
  static const GeographicLib::Geodesic g(6378137.0, 1 / 298.257222101);
  return g;
}

// Degrees as the record's packed text: DDMMSS.sssss / DDDMMSS.sssss.
std::string Packed(double degrees, int degDigits) {
  degrees = std::fabs(degrees);
  int d = static_cast<int>(degrees);
  double rest = (degrees - d) * 60;
  int m = static_cast<int>(rest);
  double s = (rest - m) * 60;
  if (std::round(s * 100000) >= 6000000) { s = 0; if (++m == 60) { m = 0; ++d; } }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*d%02d%08.5f", degDigits, d, m, s);
  return buf;
}

// The record's packed position is what the block uses: its degrees back.
double Unpack(const std::string& t, int degDigits) {
  return std::stod(t.substr(0, static_cast<std::size_t>(degDigits))) +
         std::stod(t.substr(static_cast<std::size_t>(degDigits), 2)) / 60 +
         std::stod(t.substr(static_cast<std::size_t>(degDigits) + 2)) / 3600;
}

double Number(const std::string& line, std::size_t from, std::size_t width) {
  std::string v = line.substr(from - 1, width);
  std::string digits;
  for (char c : v)
    if (c != ',' && c != ' ') digits += c;
  return std::stod(digits);
}

// Seconds of an "DDD MM SS.s" / "+D MM SS.s" text as signed degrees.
double Dms(const std::string& text) {
  double d = 0, m = 0, s = 0;
  std::sscanf(text.c_str(), "%lf %lf %lf", &d, &m, &s);
  const bool negative = text.find('-') != std::string::npos;
  const double v = std::fabs(d) + m / 60 + s / 3600;
  return negative ? -v : v;
}

struct MarkSpec {
  const char* ssn;
  const char* pid;
  const char* designation;
  double lat, lon;  // degrees, east positive
  char hsource = 'A';
  char surfCat = 'D';
};

class CoordLines : public dstest::DatasheetTest {
 protected:
  void SetUp() override {
    DatasheetTest::SetUp();
    UseGrs80();
    // One Lambert zone with a foot unit and one transverse Mercator zone
    // without, as the support file has them.
    std::ifstream in(pvtest::SupportDir() / "zones.txt", std::ios::binary);
    std::string line, zones;
    while (std::getline(in, line))
      if (line.rfind("MD    1900", 0) == 0 || line.rfind("AK 2  5002", 0) == 0) zones += line + "\n";
    pvtest::WriteBytes(support / "zones.txt", zones);
    project = pvtest::MakeTempDir("proj") / "p.des";
  }
  void TearDown() override {
    strDesFileName.clear();
    ResetProjectIndex();
    DatasheetTest::TearDown();
  }
  static void Fill(const MarkSpec& m) {
    ClearDescRecord();
    DescRecord& r = CurDesc;
    r.SSN = m.ssn;
    r.PID = m.pid;
    r.Designation = m.designation;
    r.LatHemi = m.lat < 0 ? "S" : "N";
    r.Latitude = Packed(m.lat, 2);
    r.LonHemi = m.lon < 0 ? "W" : "E";
    r.Longitude = Packed(m.lon, 3);
    r.HSource = std::string(1, m.hsource);
    r.HDatum = "83";
    r.SurfCat = std::string(1, m.surfCat);
    r.SPCZone1 = "MD";
    r.EllipHeight = "50.000";
    r.EllipHeightUnits = "MT";
  }
  // Writes the project (header and the marks) and indexes it; CurDesc ends
  // holding the first mark.
  void Project(const std::vector<MarkSpec>& marks) {
    std::string bytes;
    ClearDescRecord();
    CurDesc.SSN = "0000";
    bytes.append(reinterpret_cast<const char*>(&CurDesc), kDescRecordLength);
    for (const MarkSpec& m : marks) {
      Fill(m);
      bytes.append(reinterpret_cast<const char*>(&CurDesc), kDescRecordLength);
    }
    pvtest::WriteBytes(project, bytes);
    strDesFileName = project.string();
    std::string err;
    IndexDesFile(strDesFileName, err);
    ASSERT_EQ(err, "");
    Fill(marks.front());
  }
  Lines Write() {
    DatasheetLineList list;
    error = WriteDatasheet("AB1234", list);
    return list.lines;
  }
  static Lines Starting(const Lines& lines, std::string_view start) {
    Lines found;
    for (const std::string& l : lines)
      if (l.size() >= 8 && std::string_view(l).substr(7).rfind(start, 0) == 0) found.push_back(l);
    return found;
  }
  static bool Has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::filesystem::path project;
  std::string error;
};

const MarkSpec kHome{"0001", "AA0001", "HOME", 38.75342935, -77.09170095};

// A point reached from the home mark along an azimuth.
MarkSpec Away(const char* ssn, const char* pid, const char* designation, double azimuth,
              double metres, char surfCat = 'D') {
  double lat = 0, lon = 0;
  Grs80().Direct(kHome.lat, kHome.lon, azimuth, metres, lat, lon);
  return {ssn, pid, designation, lat, lon, 'A', surfCat};
}

// The home mark and `count` marks on a spiral around it, the last at
// `radius` metres: SSNs and PIDs from 0002, "MARK <i>", every
// `lowerEvery`-th one of surface category L (0: none).
std::vector<MarkSpec> Spiral(int count, double radius, int lowerEvery = 0) {
  static std::deque<std::string> texts;  // what the specs point into
  std::vector<MarkSpec> marks{kHome};
  for (int i = 0; i < count; ++i) {
    char ssn[16], pid[16];
    std::snprintf(ssn, sizeof ssn, "%04d", i + 2);
    std::snprintf(pid, sizeof pid, "AB%04d", i + 2);
    const char* s = texts.emplace_back(ssn).c_str();
    const char* p = texts.emplace_back(pid).c_str();
    const char* n = texts.emplace_back("MARK " + std::to_string(i)).c_str();
    marks.push_back(Away(s, p, n, i * 137.5, radius * std::sqrt((i + 1.0) / count),
                         lowerEvery > 0 && i % lowerEvery == 0 ? 'L' : 'D'));
  }
  return marks;
}

TEST_F(CoordLines, AdjustedMarkAloneGetsGridAndFactorLinesOnly) {
  Project({kHome});
  const Lines lines = Write();
  ASSERT_EQ(error, "");
  EXPECT_TRUE(Has(lines, L().At(8, ";").At(29, "North").At(43, "East").At(52, "Units").At(60, "Scale").At(71, "Converg.")));
  EXPECT_TRUE(Has(lines, L().At(8, "!").At(22, "-  Elev Factor  x  Scale Factor =   Combined Factor")));
  EXPECT_TRUE(Starting(lines, ":").empty());
  EXPECT_TRUE(Starting(lines, "|").empty());

  const double lat = Unpack(Packed(kHome.lat, 2), 2), lon = -Unpack(Packed(kHome.lon, 3), 3);
  // Maryland's Lambert zone.
  const GeographicLib::LambertConformalConic md(6378137.0, 1 / 298.257222101, 38.3, 39.45, 1);
  double x0, y0, g0, k0, x, y, gamma, k;
  md.Forward(-77, 37 + 40.0 / 60, -77, x0, y0, g0, k0);
  md.Forward(-77, lat, lon, x, y, gamma, k);
  const Lines spc = Starting(lines, ";SPC ");
  ASSERT_EQ(spc.size(), 2u);
  EXPECT_EQ(spc[0].substr(7, 15), ";SPC MD       -");
  EXPECT_EQ(spc[0].substr(52, 3), " MT");
  EXPECT_EQ(spc[1].substr(52, 3), "sFT");
  EXPECT_NEAR(Number(spc[0], 24, 13), y - y0, 0.001);
  EXPECT_NEAR(Number(spc[0], 38, 13), x + 400000, 0.001);
  EXPECT_NEAR(Number(spc[0], 58, 10), k, 1e-8);
  EXPECT_NEAR(Dms(spc[0].substr(70)), gamma, 0.05 / 3600);
  EXPECT_NEAR(Number(spc[1], 24, 13), (y - y0) * 39.37 / 12, 0.001);

  int zone;
  bool northp;
  double e, n, c, s;
  GeographicLib::UTMUPS::Forward(lat, lon, zone, northp, e, n, c, s);
  const Lines utm = Starting(lines, ";UTM  ");
  ASSERT_EQ(utm.size(), 1u);
  EXPECT_EQ(utm[0].substr(7, 16), ";UTM  18      - ");
  EXPECT_NEAR(Number(utm[0], 24, 13), n, 0.001);
  EXPECT_NEAR(Number(utm[0], 38, 13), e, 0.001);
  EXPECT_NEAR(Number(utm[0], 58, 10), s, 1e-8);
  EXPECT_NEAR(Dms(utm[0].substr(70)), c, 0.05 / 3600);

  // Factor lines: zone then UTM, the product of the two factors.
  const Lines factors = Starting(lines, "!");
  ASSERT_EQ(factors.size(), 3u);
  EXPECT_EQ(factors[1].substr(7, 15), "!SPC MD       -");
  EXPECT_EQ(factors[2].substr(7, 15), "!UTM  18      -");
  for (const std::string& f : {factors[1], factors[2]}) {
    EXPECT_EQ(f.substr(37, 1), "x");
    EXPECT_EQ(f.substr(53, 1), "=");
    EXPECT_NEAR(Number(f, 26, 10) * Number(f, 42, 10), Number(f, 58, 10), 2e-8);
  }
  EXPECT_NEAR(Number(factors[2], 42, 10), s, 1e-8);

  // The grid address: MGRS at 1 m.
  std::string mgrs;
  GeographicLib::MGRS::Forward(zone, northp, e, n, lat, 5, mgrs);
  const std::string line = Starting(lines, "_U.S. NATIONAL GRID")[0];
  const std::string ref = line.substr(44, line.find("(NAD") - 44);
  EXPECT_EQ(line.substr(line.find("(NAD")), "(NAD 83)");
  EXPECT_EQ(ref.substr(0, 5), mgrs.substr(0, 5));
  EXPECT_NEAR(std::stod(ref.substr(5, 5)), std::stod(mgrs.substr(5, 5)), 1.0);
  EXPECT_NEAR(std::stod(ref.substr(10, 5)), std::stod(mgrs.substr(10, 5)), 1.0);
}

TEST_F(CoordLines, NearMarksGiveAzimuthLinesAndReferenceRows) {
  const MarkSpec near = Away("0002", "AA0002", "NEAR", 30, 150);
  const MarkSpec far = Away("0003", "AA0003", "FAR LINE", 200, 5000, 'L');
  const MarkSpec farOther = Away("0004", "AA0004", "FAR DISK", 210, 5000);
  const MarkSpec unadjusted{"0005", "AA0005", "SCALED", near.lat, near.lon, 'S'};
  Project({kHome, near, far, farOther, unadjusted});
  CurDesc.Designation = "CHANGED AND NOT SAVED";
  const Lines lines = Write();
  ASSERT_EQ(error, "");
  // CurDesc holds the mark as the project stores it.
  EXPECT_EQ(std::string(CurDesc.Designation.view()).substr(0, 5), "HOME ");

  double s12, azi1, azi2;
  const double lat = Unpack(Packed(kHome.lat, 2), 2), lon = -Unpack(Packed(kHome.lon, 3), 3);
  Grs80().Inverse(lat, lon, Unpack(Packed(near.lat, 2), 2), -Unpack(Packed(near.lon, 3), 3), s12, azi1, azi2);

  EXPECT_TRUE(Has(lines, L().At(8, ":").At(33, "Azimuth Mark(s)").At(66, "Grid Az")));
  const Lines az = Starting(lines, ":");
  ASSERT_EQ(az.size(), 3u);  // heads, one zone, UTM
  EXPECT_EQ(az[1].substr(7, 58), L().At(8, ":SPC MD       -  NEAR").str().substr(7) + std::string(37, ' '));
  EXPECT_EQ(az[2].substr(7, 21), ":UTM  18      -  NEAR");
  EXPECT_EQ(az[2].size(), 76u);
  // Grid azimuths: geodetic azimuth less each grid's convergence.
  const Lines spc = Starting(lines, ";SPC "), utm = Starting(lines, ";UTM ");
  EXPECT_NEAR(Dms(az[1].substr(65)), azi1 - Dms(spc[0].substr(70)), 0.1 / 3600);
  EXPECT_NEAR(Dms(az[2].substr(65)), azi1 - Dms(utm[0].substr(70)), 0.1 / 3600);

  // The table: the near mark in metres, the far levelling mark as an
  // approximate distance, the far disk not at all; sorted by direction.
  const Lines rows = Starting(lines, "|");
  ASSERT_EQ(rows.size(), 6u);
  const std::string frame = L().At(8, "|" + std::string(69, '-') + "|");
  EXPECT_EQ(rows[0], frame);
  EXPECT_EQ(rows[1], L().At(8, "| PID").At(17, "Reference Object").At(54, "Distance").At(68, "Geod. Az  |").str());
  EXPECT_EQ(rows[2], L().At(8, "|").At(68, "dddmmss.s |").str());
  EXPECT_EQ(rows[5], frame);
  const std::string nearRow = rows[3], farRow = rows[4];
  EXPECT_EQ(nearRow.substr(7, 24), "| AA0002 NEAR           ");
  EXPECT_NEAR(Number(nearRow, 52, 8), s12, 0.001);
  EXPECT_EQ(nearRow.substr(59, 8), " METERS ");
  const std::string dir = nearRow.substr(67, 9);
  EXPECT_NEAR(Unpack(dir, 3), azi1, 0.1 / 3600);
  EXPECT_EQ(nearRow.substr(76), " |");
  EXPECT_EQ(farRow.substr(7, 24), "| AA0003 FAR LINE       ");
  EXPECT_EQ(farRow.substr(52, 16), "APPROX. 5.0 KM 2");
  EXPECT_EQ(farRow.substr(76), " |");
}

// Near marks on the other side of Greenwich or of 180 degrees from the
// mark: each longitude on its own side. The search took both sides from the
// neighbour's letter, so AF0001 (E 0 00 10) was measured from AF0002
// (W 0 00 20) as if at W 0 00 10 (192.984 m, 270 00 03.9 for GeodSolve's
// 578.952 m, 089 59 48.3), and across 180 the marks missed each other
// (all within a kilometre here, so each row gives metres). A
// neighbour on the mark's own side is the control. Expected values from
// GeographicLib's inverse on GRS 80.
TEST_F(CoordLines, NearMarksAcrossGreenwichAnd180AreMeasuredWhereTheyAre) {
  struct Case {
    const char* name;
    MarkSpec home;
    std::vector<MarkSpec> near;
  } cases[] = {
      {"Greenwich",
       {"0002", "AF0002", "AF TWO", 51.477778, -0.005556},
       {{"0001", "AF0001", "AF ONE", 51.477778, 0.002778},
        {"0003", "AF0003", "AF THREE", 51.480556, 0.001389},
        {"0004", "AF0004", "AF FOUR SAME SIDE", 51.478611, -0.013889}}},
      {"180 degrees",
       {"0002", "AF0002", "AF TWO", 51.477778, -179.998611},
       {{"0001", "AF0001", "AF ONE", 51.477778, 179.997222},
        {"0004", "AF0004", "AF FOUR SAME SIDE", 51.478611, -179.993056}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MarkSpec> marks{c.home};
    marks.insert(marks.end(), c.near.begin(), c.near.end());
    Project(marks);
    const Lines lines = Write();
    ASSERT_EQ(error, "");
    const Lines rows = Starting(lines, "| AF");
    ASSERT_EQ(rows.size(), c.near.size()) << ::testing::PrintToString(lines);
    const double lat = Unpack(Packed(c.home.lat, 2), 2) * (c.home.lat < 0 ? -1 : 1);
    const double lon = Unpack(Packed(c.home.lon, 3), 3) * (c.home.lon < 0 ? -1 : 1);
    for (const MarkSpec& m : c.near) {
      SCOPED_TRACE(m.pid);
      const auto row = std::find_if(rows.begin(), rows.end(),
                                    [&](const std::string& r) { return r.find(m.pid) != std::string::npos; });
      ASSERT_NE(row, rows.end());
      double s12, azi1, azi2;
      Grs80().Inverse(lat, lon, Unpack(Packed(m.lat, 2), 2) * (m.lat < 0 ? -1 : 1),
                      Unpack(Packed(m.lon, 3), 3) * (m.lon < 0 ? -1 : 1), s12, azi1, azi2);
      EXPECT_NEAR(Number(*row, 52, 8), s12, 0.001);
      double az = azi1 < 0 ? azi1 + 360 : azi1;
      EXPECT_NEAR(Unpack(row->substr(67, 9), 3), az, 0.1 / 3600);
    }
  }
}

// A command writing many blocks reads the marks once (the scope, from the
// project's bytes) and looks only at the marks within their latitude band:
// every block must be the one written without it. Marks scattered over
// 24 km, levelling and other, adjusted or not, east of Greenwich too, one
// at the home mark's latitude and one whose latitude is no angle.
TEST_F(CoordLines, BlocksInsideAScopeAreTheBlocksWithout) {
  std::vector<MarkSpec> marks{kHome};
  std::vector<std::string> names;
  names.reserve(80);
  for (int i = 0; i < 70; ++i) names.push_back("MARK " + std::to_string(i));
  static char ssns[80][5], pids[80][7];
  for (int i = 0; i < 70; ++i) {
    std::snprintf(ssns[i], sizeof ssns[i], "%04d", i + 2);
    std::snprintf(pids[i], sizeof pids[i], "AB%04d", i + 2);
    MarkSpec m = Away(ssns[i], pids[i], names[static_cast<std::size_t>(i)].c_str(), i * 37.0,
                      i % 7 == 0 ? 150.0 + i : 80.0 * i + 3, i % 3 == 0 ? 'L' : 'D');
    if (i % 11 == 5) m.hsource = 'S';
    if (i == 12) m.lat = kHome.lat;
    marks.push_back(m);
  }
  Project(marks);
  // Mark 0020's latitude text is no angle.
  {
    std::fstream f(project, std::ios::in | std::ios::out | std::ios::binary);
    DescRecord r;
    f.seekg(static_cast<std::streamoff>(kDescRecordLength) * 19);
    f.read(reinterpret_cast<char*>(&r), kDescRecordLength);
    r.Latitude = "NOT AN ANGLE";
    f.seekp(static_cast<std::streamoff>(kDescRecordLength) * 19);
    f.write(reinterpret_cast<const char*>(&r), kDescRecordLength);
  }
  std::ifstream in(project, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t tables = 0;
  for (std::size_t k = 0; k < marks.size(); ++k) {
    std::memcpy(&CurDesc, bytes.data() + (k + 1) * kDescRecordLength, kDescRecordLength);
    const Lines alone = Write();
    ASSERT_EQ(error, "");
    Lines scoped;
    {
      DatasheetProjectScope scope(strDesFileName, bytes);
      std::memcpy(&CurDesc, bytes.data() + (k + 1) * kDescRecordLength, kDescRecordLength);
      scoped = Write();
      ASSERT_EQ(error, "");
      // A second block in the same scope takes its answers from it.
      std::memcpy(&CurDesc, bytes.data() + (k + 1) * kDescRecordLength, kDescRecordLength);
      ASSERT_EQ(Write(), scoped);
    }
    ASSERT_EQ(scoped, alone) << "mark " << k;
    if (!Starting(alone, "| PID").empty()) ++tables;
  }
  EXPECT_GT(tables, 20u);
}

// The .dat export reads the project through its own scope and searches the
// near marks of the blocks ahead, on several threads: every block it writes
// must be the block written alone. Marks scattered over 24 km (levelling
// and other, adjusted or not, one whose latitude is no angle), more than one
// batch of blocks, designations out of record order, and own box-score
// slots, some with the same text from column 18 on as a near mark's row.
TEST_F(CoordLines, ExportedBlocksAreTheBlocksWrittenAlone) {
  constexpr int kMarks = 600;
  std::vector<MarkSpec> marks{kHome};
  static char ssns[kMarks][5], pids[kMarks][7], names[kMarks][16];
  for (int i = 0; i < kMarks; ++i) {
    std::snprintf(ssns[i], sizeof ssns[i], "%04d", i + 2);
    std::snprintf(pids[i], sizeof pids[i], "AB%04d", i + 2);
    std::snprintf(names[i], sizeof names[i], "MARK %d", (i * 7919) % kMarks);
    MarkSpec m = Away(ssns[i], pids[i], names[i], i * 37.0, i % 7 == 0 ? 150.0 + i : 40.0 * i + 3,
                      i % 3 == 0 ? 'L' : 'D');
    if (i % 11 == 5) m.hsource = 'S';
    marks.push_back(m);
  }
  Project(marks);
  std::string bytes = pvtest::ReadBytes(project);
  auto record = [&](std::size_t k) { return reinterpret_cast<DescRecord*>(bytes.data() + (k + 1) * kDescRecordLength); };
  record(20)->Latitude = "NOT AN ANGLE";
  pvtest::WriteBytes(project, bytes);
  // Own slots: one copying the direction and name of a row of the block's
  // table as written alone, and one of its own.
  int tied = 0;
  for (std::size_t k = 3; k < marks.size(); k += 9) {
    std::memcpy(&CurDesc, record(k), kDescRecordLength);
    const Lines rows = Starting(Write(), "| ");
    ASSERT_EQ(error, "");
    std::string box = PadField("ZZ0001", 6) + "N" + PadField("1.5", 8) + "MT" + "1234567.8" + PadField("OWN SLOT", 30);
    for (const std::string& row : rows)
      if (row.size() >= 78 && row.substr(59, 8) == " METERS ") {
        box += PadField("ZZ0002", 6) + "N" + PadField("2.000", 8) + "MT" + row.substr(67, 9) + row.substr(16, 30);
        ++tied;
        break;
      }
    record(k)->BoxScore = box;
  }
  EXPECT_GT(tied, 5);
  pvtest::WriteBytes(project, bytes);

  const std::filesystem::path target = project.parent_path() / "p.dat";
  const DatasheetExportResult r = ExportDatasheets(project.string(), target, "EN4433");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.marks, static_cast<long>(marks.size()));

  // The same blocks, one by one without a scope, in designation order.
  std::vector<std::size_t> order(marks.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  auto key = [&](std::size_t k) { return TrimBlanks(BlankNuls(record(k)->Designation.view())); };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  std::string expected;
  for (std::size_t k : order) {
    std::memcpy(&CurDesc, record(k), kDescRecordLength);
    DatasheetLineList list;
    ASSERT_EQ(WriteDatasheet(PadField(std::string(record(k)->PID.view()), 6), list), "");
    for (const std::string& line : list.lines) expected += line + "\r\n";
  }
  const std::string exported = pvtest::ReadBytes(target);
  ASSERT_EQ(exported.size(), expected.size());
  EXPECT_TRUE(exported == expected);
}

// An export gives back all it took: a dense project (every mark within a
// kilometre of every other, every block's reference table as long as the
// project) and then a small one leave the heap holding what it held before.
// (Rooms kept for later exports once held tens of MB after such a pair.)
TEST_F(CoordLines, ExportsKeepNoMemory) {
  constexpr int kMarks = 300;
  const std::vector<MarkSpec> dense = Spiral(kMarks, 450.0);
  const std::vector<MarkSpec> small{kHome, Away("0002", "AB0002", "NEAR", 45, 300)};
  const std::filesystem::path target = project.parent_path() / "p.dat";
  // A first export: what the support tables keep for the program is then
  // part of the baseline.
  Project(small);
  ASSERT_EQ(ExportDatasheets(project.string(), target, "EN4433").error, "");
  Project(dense);
  const std::size_t baseline = BytesInUse();
  DatasheetExportResult r = ExportDatasheets(project.string(), target, "EN4433");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.marks, kMarks + 1);
  EXPECT_GT(std::filesystem::file_size(target), 10'000'000u);
  Project(small);
  r = ExportDatasheets(project.string(), target, "EN4433");
  ASSERT_EQ(r.error, "");
  const std::size_t after = BytesInUse();
  EXPECT_LT(after, baseline + 1'000'000) << "before " << baseline << " bytes, after " << after;
}

// An export that finds no memory at any of its allocations says so and
// leaves the old file whole (or, where that allocation was not needed after
// all, writes the complete file), leaves no scratch file beside it and
// gives back what it took.
TEST_F(CoordLines, ExportOutOfMemoryAtAnyAllocationLeavesTheOldFile) {
  Project({kHome, Away("0002", "AB0002", "NEAR", 45, 300), Away("0003", "AB0003", "LEVEL", 200, 1500, 'L'),
           Away("0004", "AB0004", "FAR", 300, 1200)});
  const std::filesystem::path target = project.parent_path() / "p.dat";
  const std::string path = project.string();
  ASSERT_EQ(ExportDatasheets(path, target, "EN4433").error, "");
  const std::string complete = pvtest::ReadBytes(target);
  const std::string projectBytes = pvtest::ReadBytes(project);
  long calls = 0;
  {
    AllocationFault count(std::numeric_limits<long>::max());
    ASSERT_EQ(ExportDatasheets(path, target, "EN4433").error, "");
    calls = count.calls();
  }
  ASSERT_GT(calls, 100);
  const std::string old = "OLD DATASHEETS\r\n";
  const std::size_t baseline = BytesInUse();
  long failed = 0;
  for (long n = 1; n <= calls; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(calls));
    pvtest::WriteBytes(target, old);
    DatasheetExportResult r;
    bool fired = false;
    {
      AllocationFault fault(n);
      r = ExportDatasheets(path, target, "EN4433");
      fired = fault.fired();
    }
    ASSERT_TRUE(fired);
    if (r.error.empty()) {
      EXPECT_TRUE(r.stopped.empty());
      EXPECT_EQ(pvtest::ReadBytes(target), complete);
    } else {
      ++failed;
      EXPECT_EQ(r.error, "Out of memory: " + target.string() + " was not written");
      EXPECT_EQ(pvtest::ReadBytes(target), old);
    }
    for (const auto& entry : std::filesystem::directory_iterator(project.parent_path()))
      ASSERT_TRUE(entry.path() == target || entry.path() == project) << entry.path();
  }
  EXPECT_GT(failed, calls / 2);
  EXPECT_EQ(pvtest::ReadBytes(project), projectBytes);
  EXPECT_LT(BytesInUse(), baseline + 100'000);
}

// The same while the near marks of the blocks ahead are searched on other
// threads: a failed allocation on any of them ends in the message (or, on a
// searching thread, in the block searching for itself: the complete file),
// never in an abort, and no thread outlives the export.
TEST_F(CoordLines, ExportOutOfMemoryWhileTheSearchThreadsRun) {
  constexpr int kMarks = 300;
  const std::vector<MarkSpec> marks = Spiral(kMarks, 3000.0, 5);
  Project(marks);
  const std::filesystem::path target = project.parent_path() / "p.dat";
  const std::string path = project.string();
  ASSERT_EQ(ExportDatasheets(path, target, "EN4433").error, "");
  const std::string complete = pvtest::ReadBytes(target);
  long calls = 0;
  {
    AllocationFault count(std::numeric_limits<long>::max());
    ASSERT_EQ(ExportDatasheets(path, target, "EN4433").error, "");
    calls = count.calls();
  }
  const std::string old = "OLD DATASHEETS\r\n";
  const long threads = Threads();
  const std::size_t baseline = BytesInUse();
  long failed = 0, elsewhere = 0;
  for (long n = 1; n <= calls; n += calls / 120 + 1) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(calls));
    pvtest::WriteBytes(target, old);
    DatasheetExportResult r;
    {
      AllocationFault fault(n);
      r = ExportDatasheets(path, target, "EN4433");
      if (!fault.fired()) continue;
      if (fault.firedElsewhere()) ++elsewhere;
    }
    EXPECT_EQ(Threads(), threads);
    if (r.error.empty()) {
      EXPECT_TRUE(r.stopped.empty());
      EXPECT_TRUE(pvtest::ReadBytes(target) == complete);
    } else {
      ++failed;
      EXPECT_EQ(r.error, "Out of memory: " + target.string() + " was not written");
      EXPECT_EQ(pvtest::ReadBytes(target), old);
    }
  }
  EXPECT_GT(failed, 20);
  EXPECT_GT(elsewhere, 0);  // some on a searching thread
  EXPECT_LT(BytesInUse(), baseline + 100'000);
}

TEST_F(CoordLines, OwnSlotsAzimuthMarkLongDistanceAndRepeatedPid) {
  // East of both central meridians: the convergences are positive.
  Project({{"0001", "AA0001", "HOME", 38.9, -74.5}});
  // Slots: an azimuth mark due north (its grid azimuth comes out negative
  // and is written plus 360 degrees), a levelling mark 12.5 km away, and
  // the same PID twice in a row.
  auto slot = [](const char* pid, char kind, const char* dist, const char* unit, const char* dir,
                 const char* name) {
    std::string s = PadField(pid, 6) + kind + PadField(dist, 8) + unit + dir + PadField(name, 30);
    return s;
  };
  const std::string box = slot("AA0009", 'A', "0.000", "MT", "0000000.0", "HOME AZ MK") +
                          slot("AA0010", 'L', "12500", "MT", "1000000.0", "LONG WAY") +
                          slot("AA0011", 'N', "1.2", "KM", "2000000.0", "ONE") +
                          slot("AA0011", 'N', "1.2", "KM", "2000000.0", "ONE AGAIN");
  CurDesc.BoxScore = box;
  const std::string slotCopy = box;
  int16_t ignored = 0;
  (void)ignored;
  // The slots must be stored: the block reads the mark back from the project.
  std::string bytes = pvtest::ReadBytes(project);
  bytes.replace(kDescRecordLength, kDescRecordLength, std::string(reinterpret_cast<const char*>(&CurDesc), kDescRecordLength));
  pvtest::WriteBytes(project, bytes);
  const Lines lines = Write();
  ASSERT_EQ(error, "");
  EXPECT_TRUE(Has(lines, L().At(8, ":").At(25, "Primary Azimuth Mark").At(66, "Grid Az")));
  const Lines az = Starting(lines, ":SPC ");
  ASSERT_EQ(az.size(), 1u);
  EXPECT_EQ(az[0].substr(24, 10), "HOME AZ MK");
  EXPECT_EQ(az[0].substr(65, 3), "358");  // convergence about 1.6 degrees
  EXPECT_EQ(Starting(lines, ":UTM ")[0].substr(65, 3), "359");
  const Lines rows = Starting(lines, "|");
  ASSERT_EQ(rows.size(), 7u);  // frame, heads x2, three rows, frame
  EXPECT_EQ(rows[3], L().At(8, "| AA0009 HOME AZ MK").At(68, "0000000.0 |").str());
  EXPECT_EQ(rows[4], L().At(8, "| AA0010 LONG WAY").At(53, "APPROX. 12.5 KM 1000000.0 |").str());
  EXPECT_EQ(rows[4].find("1000000.0"), 68u);  // column 69
  EXPECT_EQ(rows[5], L().At(8, "| AA0011 ONE").At(53, "APPROX. 1.2 KM 2000000.0 |").str());
}

TEST_F(CoordLines, UnknownZoneWritesNoGridLineAndZeroFactors) {
  Project({kHome});
  CurDesc.SPCZone1 = "ZZ";
  CurDesc.SPCZone2 = "AK 2";
  const Lines lines = Write();
  ASSERT_EQ(error, "");
  const Lines spc = Starting(lines, ";SPC ");
  ASSERT_EQ(spc.size(), 1u);  // the TM zone, meters only (no foot unit)
  EXPECT_EQ(spc[0].substr(7, 10), ";SPC AK 2 ");
  const Lines factors = Starting(lines, "!SPC ZZ");
  ASSERT_EQ(factors.size(), 1u);
  EXPECT_EQ(factors[0].substr(41, 10), "0.00000000");
  EXPECT_EQ(factors[0].substr(57, 10), "0.00000000");
}

TEST_F(CoordLines, SouthernMarkNorthingAndGridAddress) {
  const MarkSpec south{"0001", "AA0001", "SOUTH", -33.86, 151.2};
  Project({south});
  CurDesc.SPCZone1 = "";
  Lines lines = Write();
  ASSERT_EQ(error, "");
  const double lat = -Unpack(Packed(south.lat, 2), 2), lon = Unpack(Packed(south.lon, 3), 3);
  int zone;
  bool northp;
  double e, n;
  GeographicLib::UTMUPS::Forward(lat, lon, zone, northp, e, n);
  EXPECT_NEAR(Number(Starting(lines, ";UTM ")[0], 24, 13), n, 0.001);  // 10,000,000 - N

  // Not adjusted: the grid address keeps the computed northing (precision 10 for HH2).
  Fill(south);
  CurDesc.SPCZone1 = "";
  CurDesc.HSource = "S";
  CurDesc.HTech = "W";
  lines = Write();
  ASSERT_EQ(error, "");
  EXPECT_TRUE(Starting(lines, ";UTM ").empty());
  const std::string line = Starting(lines, "_U.S. NATIONAL GRID")[0];
  const std::string ref = line.substr(44, line.find("(NAD") - 44);
  EXPECT_EQ(ref.size(), 13u);
  EXPECT_EQ(ref.substr(0, 3), "56H");
}

// A mark on a zone's edge is in the zone east of it: 120 degrees west is
// zone 11 in the UTM line and the grid address, as GeoConvert has it (zone 10
// and "10SGH6342110063" were written), and so is 126 degrees east (234 west)
// zone 52. The control: a tenth of a second west of the edge is zone 10.
// Reference: GeoConvert -u -p 3 and GeoConvert -m -p 0 on GRS 80 (the grid
// address rounds to the whole metre where GeoConvert cuts: 236,578.624 E
// gives 36579 here, 36578 there).
TEST_F(CoordLines, MarkOnAZonesEdgeIsInTheEasternZone) {
  struct Case {
    const char *lonHemi, *lon, *zone;
    double north, east;
    const char* address;
  } cases[] = {
      {"W", "1200000.10000", "10", 4210062.955, 763418.936, "10SGH6341910063"},
      {"W", "1200000.00000", "11", 4210063.034, 236578.624, "11SKC3657910063"},
      {"E", "1260000.00000", "52", 4210063.034, 236578.624, "52SBH3657910063"},
      {"W", "2340000.00000", "52", 4210063.034, 236578.624, "52SBH3657910063"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lon);
    Project({{"0001", "AA0001", "EDGE", 38, -120}});
    std::string bytes = pvtest::ReadBytes(project);
    DescRecord* mark = reinterpret_cast<DescRecord*>(bytes.data() + kDescRecordLength);
    mark->SPCZone1 = "";
    mark->LatHemi = "N";
    mark->Latitude = "380000.00000";
    mark->LonHemi = c.lonHemi;
    mark->Longitude = c.lon;
    pvtest::WriteBytes(project, bytes);
    std::memcpy(&CurDesc, mark, kDescRecordLength);
    const Lines lines = Write();
    ASSERT_EQ(error, "");
    const Lines utm = Starting(lines, ";UTM  ");
    ASSERT_EQ(utm.size(), 1u);
    EXPECT_EQ(utm[0].substr(13, 2), c.zone) << utm[0];
    EXPECT_NEAR(Number(utm[0], 24, 13), c.north, 0.001) << utm[0];
    EXPECT_NEAR(Number(utm[0], 38, 13), c.east, 0.001) << utm[0];
    const Lines grid = Starting(lines, "_U.S. NATIONAL GRID");
    ASSERT_EQ(grid.size(), 1u);
    EXPECT_EQ(grid[0].substr(44, grid[0].find("(NAD") - 44), c.address) << grid[0];
  }
}

// An adjusted mark in each quadrant of the globe, on either side of its UTM
// zone's central meridian, with another adjusted mark 150 m away along 30
// degrees. Reference values from GeographicLib's tools on GRS 80:
// TransverseMercatorProj -k 0.9996 (north, east, scale, convergence) and
// GeodSolve -i between the position texts (geodetic azimuth). A southern
// mark once got the convergence of its northern mirror image, the sign
// wrong in the UTM line and in the grid azimuth.
struct QuadrantCase {
  const char* name;
  const char *latHemi, *lat, *lonHemi, *lon;  // the mark's position texts
  const char *nearLat, *nearLon;              // the other mark's, same hemispheres
  const char* zone;
  double north, east, scale;  // metres, ratio
  double convergence;         // degrees, positive east of north
  double geodeticAzimuth;     // degrees, to the other mark
};
const QuadrantCase kQuadrants[] = {
    {"NE east", "N", "481230.12345", "E", "0162215.54321", "481234.32917", "0162219.17602", "33", 5340368.4885, 601855.6840, 0.9997274717, 1.022256703, 29.999983831},
    {"NE west", "N", "354122.20000", "E", "1394130.30000", "354126.41486", "1394133.28295", "54", 3950298.8475, 381626.7544, 0.9997726677, -0.763311755, 30.000020484},
    {"NW west", "N", "384512.34567", "W", "0770530.12345", "384516.55835", "0770527.01732", "18", 4291492.2865, 318240.1674, 1.0000068325, -1.309700560, 29.999959430},
    {"NW east", "N", "453005.00000", "W", "0733340.00000", "453009.20771", "0733336.54531", "18", 5039657.7107, 612412.8325, 0.9997553646, 1.026419646, 29.999996851},
    // The position of the report: "-0 19 19.6" was written.
    {"SE west", "S", "123015.12345", "E", "1513045.54321", "123010.89612", "1513048.02719", "56", 8617237.5286, 338379.1118, 0.9999231613, 0.322098031, 30.000007350},
    // Close to the central meridian: seconds only, the sign still counts.
    {"SE east", "S", "272810.50000", "E", "1530140.25000", "272806.27971", "1530142.98168", "56", 6961552.0346, 502751.2987, 0.9996000934, -0.012845302, 30.000026910},
    {"SW west", "S", "343612.30000", "W", "0582254.10000", "343608.08436", "0582251.15651", "21", 6170067.4746, 373308.4114, 0.9997978360, 0.784758845, 29.999955745},
    {"SW east", "S", "225430.00000", "W", "0431220.00000", "225425.77711", "0431217.36823", "23", 7465505.5558, 684042.4643, 1.0000184639, -0.698698899, 29.999994407},
};

TEST_F(CoordLines, UtmLineAndGridAzimuthInEveryQuadrant) {
  for (const QuadrantCase& c : kQuadrants) {
    SCOPED_TRACE(c.name);
    Project({{"0001", "AA0001", "HOME", 1, 1}, {"0002", "AA0002", "NEAR", 1, 1}});
    std::string bytes = pvtest::ReadBytes(project);
    auto record = [&bytes](std::size_t k) { return reinterpret_cast<DescRecord*>(bytes.data() + k * kDescRecordLength); };
    for (std::size_t k : {1u, 2u}) {
      record(k)->SPCZone1 = "";
      record(k)->LatHemi = c.latHemi;
      record(k)->LonHemi = c.lonHemi;
    }
    record(1)->Latitude = c.lat;
    record(1)->Longitude = c.lon;
    record(2)->Latitude = c.nearLat;
    record(2)->Longitude = c.nearLon;
    pvtest::WriteBytes(project, bytes);
    std::memcpy(&CurDesc, record(1), kDescRecordLength);
    const Lines lines = Write();
    ASSERT_EQ(error, "");

    const Lines utm = Starting(lines, ";UTM  ");
    ASSERT_EQ(utm.size(), 1u);
    EXPECT_EQ(utm[0].substr(7, 16), std::string(";UTM  ") + c.zone + "      - ");
    EXPECT_NEAR(Number(utm[0], 24, 13), c.north, 0.001);
    EXPECT_NEAR(Number(utm[0], 38, 13), c.east, 0.001);
    EXPECT_NEAR(Number(utm[0], 58, 10), c.scale, 1e-8);
    EXPECT_EQ(utm[0][70], c.convergence < 0 ? '-' : '+') << utm[0];
    EXPECT_NEAR(Dms(utm[0].substr(70)), c.convergence, 0.06 / 3600) << utm[0];

    // The azimuth-mark line: the geodetic azimuth less the convergence; the
    // reference row: the geodetic azimuth.
    const Lines az = Starting(lines, ":UTM  ");
    ASSERT_EQ(az.size(), 1u);
    EXPECT_EQ(az[0].substr(24, 4), "NEAR");
    EXPECT_NEAR(Dms(az[0].substr(65)), c.geodeticAzimuth - c.convergence, 0.1 / 3600) << az[0];
    const Lines row = Starting(lines, "| AA0002");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_NEAR(Unpack(row[0].substr(67, 9), 3), c.geodeticAzimuth, 0.1 / 3600) << row[0];
  }
}

TEST_F(CoordLines, UnadjustedMarkAccuracyNotes) {
  struct Case { char htech; const char* note; } cases[] = {
      {'X', "(+/- 3 meters HH1 GPS)"}, {'W', "(+/- 10 meters HH2 GPS)"}, {'E', "(+/- 180 meters Scaled)"}};
  for (const Case& c : cases) {
    Fill(kHome);
    CurDesc.HSource = "S";
    CurDesc.HTech = std::string(1, c.htech);
    const Lines lines = Write();
    ASSERT_EQ(error, "");
    EXPECT_TRUE(Has(lines, L().At(8, ";").At(29, "North").At(43, "East").At(51, "Units").At(58, "Estimated Accuracy")));
    const Lines spc = Starting(lines, ";SPC ");
    ASSERT_EQ(spc.size(), 1u);
    EXPECT_EQ(spc[0].substr(53, 2), "MT");
    EXPECT_EQ(spc[0].substr(57), c.note);
    EXPECT_EQ(spc[0].substr(32, 1), ".");
    EXPECT_TRUE(Starting(lines, "!").empty());
  }
}

TEST_F(CoordLines, MissingZoneFileAndBadRecordsEndOrPassWithoutACrash) {
  std::filesystem::remove(support / "zones.txt");
  Fill(kHome);
  Write();
  EXPECT_NE(error.find("zones.txt"), std::string::npos) << error;

  // A project whose records are all NULs but the SSNs.
  pvtest::WriteBytes(support / "zones.txt", "");
  Project({kHome, {"0002", "", "", 0, 0}});
  std::string bytes = pvtest::ReadBytes(project);
  for (std::size_t i = kDescRecordLength * 2 + 4; i < bytes.size(); ++i) bytes[i] = '\0';
  pvtest::WriteBytes(project, bytes);
  CurDesc.Latitude = "bad";
  CurDesc.SPCZone1 = std::string("\0\0M\0", 4);
  Write();
  EXPECT_EQ(error, "");
}

}  // namespace coordstest
