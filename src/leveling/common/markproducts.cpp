#include "leveling/common/markproducts.h"

#include <filesystem>
#include <optional>

#include "geodesy/zoneproj.h"
#include "leveling/common/marksource.h"
#include "leveling/common/marktable.h"
#include "leveling/common/packedsides.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/programwide.h"
#include "leveling/common/reporttext.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/wholenumber.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

namespace {

constexpr std::size_t kDesignationWidth = 30;

// Text written line by line with the old print statement's tab rule: a tab
// to column n pads to it, does nothing when the line is exactly n - 1 long,
// and otherwise ends the line and starts the next one with n - 1 blanks.
std::string Designation30(std::string_view designation) {
  return std::string(designation.substr(0, std::min(designation.size(), kDesignationWidth)));
}

// A line names its mark after the stability code: the PID in columns
// 53-58 and, for a line of the mark table, the SSN in 60-63.
constexpr int kPilvorPidColumn = 53, kPilvorSsnColumn = 60;

void AddPilvorLine(ReportText& out, std::string_view designation, std::string_view elevation,
                   std::string_view stability, std::string_view pid, int ssn = 0) {
  out.Put(Designation30(designation)).At(40, elevation).At(50, stability);
  const std::string p = TrimBlanks(pid);
  if (!p.empty()) out.At(kPilvorPidColumn, p.substr(0, 6));
  if (ssn > 0) out.At(kPilvorSsnColumn, FormatNumber(ssn, "0000"));
  out.EndLine();
}

}  // namespace

std::string UtmCoordsPath() { return (ScratchFolder() / kUtmCoordsFileName).string(); }
std::string PilvorPath() { return (ScratchFolder() / kPilvorFileName).string(); }
std::string PilvorJobPath() { return (ScratchFolder() / kPilvorJobFileName).string(); }
std::string PilvorJobKey() { return "JOB " + strVertObsFileName + "\r\n"; }

namespace {

// Pilvor.tmp and the job it is made for, replaced as one.
std::string WritePilvor(const std::string& text) {
  return ReplaceFilesTogether({{PilvorPath(), text}, {PilvorJobPath(), PilvorJobKey()}});
}

// True unless Pilvor.tmp was made for another job than the open one (names
// compared without regard to ASCII case, as the program matches file
// names). A file without its job file (an earlier version's) is taken as
// it was.
bool PilvorIsOfThisJob() {
  const std::string path = PilvorJobPath();
  if (!disk::Exists(path)) return true;
  std::string key;
  if (!ReadWholeFile(path, key).empty()) return false;
  return UpperCase1252(key) == UpperCase1252(PilvorJobKey());
}

}  // namespace

// --- UTMCoords.dat -------------------------------------------------------------

namespace {

// A mark's signed degrees (north and west positive) from its packed
// position: on the sides of its signed angles, or, for a position only a
// *30* record gave, on the sides the job's described marks share. False
// (and `why` naming the mark) when no side can be told.
// A position a description file gave without readable angles keeps the
// reading it always had (north and west).
bool MarkDegrees(int ssn, const JobSides& sides, double& lat, double& lon, std::string& why) {
  const JobSides taken = MarkPosFromObs(ssn) ? sides : JobSides{1, 1};
  return SidedPackedPosition(ssn, strMarkPos[ssn], dblMarkLat[ssn], dblMarkLon[ssn], taken, lat, lon, why);
}

}  // namespace

UtmGrid UtmCoordsGrid() {
  UtmGridOfPoints points;
  const JobSides sides = JobSidesOfTable();
  const int low = std::max<int>(intLowSSN, 0), high = std::min<int>(intHighSSN, kMarkTableSize - 1);
  for (int ssn = low; ssn <= high; ++ssn) {
    if (IsBlankField(strMarkPos[ssn])) continue;
    // A mark no side can be told for is named by the file's writer.
    double lat = 0, lon = 0;
    std::string why;
    if (!MarkDegrees(ssn, sides, lat, lon, why)) continue;
    points.AddLatitude(lat);
    points.AddLongitude(lon);
  }
  return points.Grid();
}

std::string UtmCoordsZoneLine() { return UtmCoordsGrid().line; }

bool UtmCoordsSouthern() { return UtmCoordsGrid().falseNorthing != 0; }

void WriteUtmCoords(std::string& message, bool allMarks) {
  std::string err;
  const std::string text = UtmCoordsText(err, allMarks);
  if (err.empty()) err = ReplaceFileSafely(UtmCoordsPath(), text, OldVersion::Delete);
  if (!err.empty()) message = err;
}

std::string UtmCoordsText(std::string& message, bool allMarks) {
  const UtmGrid grid = UtmCoordsGrid();
  const JobSides sides = JobSidesOfTable();

  const int low = std::max<int>(intLowSSN, 0), high = std::min<int>(intHighSSN, kMarkTableSize - 1);
  ReportText out;
  bool wrote = false;
  auto pass = [&](bool onlyObserved) -> std::string {
    for (int ssn = low; ssn <= high; ++ssn) {
      const std::string& pos = strMarkPos[ssn];
      // A mark without a position is not projected (from 0 deg / 0 deg).
      if (IsBlankField(pos) || (onlyObserved && !blnMarkInObs[ssn])) continue;
      // The packed position, the one value of the mark whichever file
      // described it (a D-file holds whole seconds only), on the sides of
      // the table's signed angles (south and east negative), or of the
      // job's marks for a position only a *30* record gave. A mark on the
      // equator keeps its longitude's side.
      // Each mark on its own side, the grid's false northing added.
      double lat = 0, lon = 0, north = 0, east = 0;
      if (std::string why; !MarkDegrees(ssn, sides, lat, lon, why)) return why;
      if (std::string err = UtmGridForward(grid, DegToRad(lat), DegToRad(lon), north, east); !err.empty())
        return "SSN " + FormatNumber(ssn, "0000") + ": " + err;
      // The codes follow the designation's 30 columns: a negative easting,
      // a column wider, moves them along with it.
      std::string designation = Designation30(strMarkDesig[ssn]);
      designation.resize(kDesignationWidth, ' ');
      out.Put(FormatNumber(ssn, "0000") + " " + FormatNumber(north, "00000000") + " " +
              FormatNumber(east, "00000000") + " " + designation + "   3 D " + strMarkPid[ssn])
          .EndLine();
      wrote = true;
    }
    return {};
  };
  std::string err = pass(!allMarks);
  if (err.empty() && !wrote) err = pass(false);
  if (!err.empty()) {
    message = err;
    return {};
  }
  return out.Text();
}

// --- Pilvor.tmp ----------------------------------------------------------------

namespace {

// The elevation field of a line (columns 40-49): the table's text as it
// stands when it fits, else its value rounded to the most decimals that fit
// (a feet height the table holds at full precision: 99.9998983997969 is
// written 99.99990), the one place the value is rounded.
std::string PilvorElevationField(const std::string& text) {
  constexpr std::size_t kWidth = 10;
  if (text.size() <= kWidth) return text;
  const std::optional<double> value = TakenValue(text);
  if (!value) return TrimBlanks(text).substr(0, kWidth);
  for (int decimals = 5; decimals >= 0; --decimals) {
    const std::string t = FormatNumber(*value, decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0");
    if (t.size() <= kWidth) return t;
  }
  return FormatNumber(*value, "0");
}

// The Pilvor.tmp lines of a datasheet file's text: its NAVD 88 adjusted
// heights, which a job on another datum does not take (none then).
void PilvorFromDatasheet(const std::vector<std::string>& lines, ReportText& out) {
  if (!strJobVDatum.empty() && strJobVDatum != "88") return;
  std::string pid, designation, elevation;
  for (const std::string& line : lines) {
    const std::string_view linePid = MidText(line, 2, 6);
    if (MidText(line, 10, 11) == "DESIGNATION") {
      pid = std::string(linePid);
      designation = TrimBlanks(MidText(line, 25, 30));
      elevation.clear();
    } else if (linePid == pid && MidText(line, 10, 7) == "NAVD 88" &&
               MidText(line, 69, 8) == "ADJUSTED") {
      elevation = TrimBlanks(MidText(line, 25, 13));
    } else if (linePid == pid && MidText(line, 8, 10) == "_STABILITY") {
      if (!elevation.empty()) AddPilvorLine(out, designation, elevation, MidText(line, 20, 1), pid);
    }
  }
}

}  // namespace

bool LoadPublishedElevations(std::string& message, PromptSink& prompts,
                             const ProcessingNotice& processing) {
  const MsgResult fromFile =
      prompts.message("Get elevations from a pilvor file?", MsgButtons::YesNo, MsgIcon::Question, strProgramTitle);
  ReportText out;
  if (fromFile == MsgResult::Yes) {
    FileDialogRequest req;
    req.title = "Open Pilvor File";
    req.folder = GetSetting(strProgramTitle, "Settings", "PilvorDir", "C:\\");
    req.fileName = GetSetting(strProgramTitle, "Settings", "PilvorFile", "");
    req.filter = "(*.dat)|*.dat";
    req.defaultExt = "dat";
    const std::string path = prompts.openFile(req);
    if (path.empty()) return false;  // cancelled: nothing changes, the caller stops
    SaveSetting(strProgramTitle, "Settings", "PilvorDir", FolderOf(path));
    SaveSetting(strProgramTitle, "Settings", "PilvorFile", path);
    if (processing) processing("Extracting Elevation Data");
    std::vector<std::string> lines;
    std::string err;
    ReadLines(path, lines, err);
    if (err.empty()) {
      PilvorFromDatasheet(lines, out);
      err = WritePilvor(out.Text());
    }
    if (processing) processing("");
    if (!err.empty()) message = err;
    return true;
  }
  if (prompts.message("Use elevations from description file?", MsgButtons::YesNo, MsgIcon::Question,
                      strProgramTitle) != MsgResult::Yes)
    return true;
  for (int ssn = 1; ssn < kMarkTableSize; ++ssn) {
    // A height on another datum than the job's is no published elevation
    // of the job: the new-minus-old and the adjustment input never mix it
    // with the job's field elevations (the adjustment asks for one).
    const std::string elevation = PilvorElevationField(MarkElevOfJob(ssn));
    if (TrimBlanks(strMarkDesig[ssn]).empty() || TrimBlanks(elevation).empty()) continue;
    AddPilvorLine(out, strMarkDesig[ssn], elevation, strMarkStability[ssn], strMarkPid[ssn], ssn);
  }
  if (std::string err = WritePilvor(out.Text()); !err.empty())
    message = err;
  return true;
}

namespace {

// The text without blanks (character 32) around it, as TrimBlanks gives it.
std::string_view TrimmedView(std::string_view text) {
  const std::size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

std::string_view PilvorDesignation(std::string_view line) { return TrimmedView(MidText(line, 1, 30)); }
std::string_view PilvorPid(std::string_view line) { return TrimmedView(MidText(line, kPilvorPidColumn, 6)); }
int PilvorSsn(std::string_view line) {
  return WholeNumberOf(TrimmedView(MidText(line, kPilvorSsnColumn, 4)), 1, 9999).value_or(0);
}
// The elevation a line gives: from column 40 (the stability code included)
// up to the mark's PID and SSN.
std::string_view PilvorElevation(std::string_view line) {
  return TrimmedView(MidText(line, 40, kPilvorPidColumn - 41));
}

}  // namespace

std::string PilvorIndex::Load() {
  slots_.clear();
  bySsn_.clear();
  byPid_.clear();
  moreLines_.clear();
  const std::string path = PilvorPath();
  // A file made for another job (or before the job was known) is none.
  if (!disk::Exists(path) || !PilvorIsOfThisJob()) return {};
  if (std::string err = lines_.open(path); !err.empty()) return err;
  const std::vector<std::string_view>& lines = lines_.lines();
  std::size_t size = 16;
  while (size < 2 * lines.size()) size *= 2;
  slots_.assign(size, 0);
  const std::hash<std::string_view> hash;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view designation = PilvorDesignation(lines[n]);
    const auto line = static_cast<std::uint32_t>(n + 1);
    if (const int ssn = PilvorSsn(lines[n]); ssn > 0) bySsn_.emplace(ssn, line);
    if (const std::string_view pid = PilvorPid(lines[n]); !pid.empty()) byPid_.emplace(pid, line);
    for (std::size_t slot = hash(designation) & (size - 1);; slot = (slot + 1) & (size - 1)) {
      const std::uint32_t held = slots_[slot];
      if (held == 0) {
        slots_[slot] = line;
        break;
      }
      if (PilvorDesignation(lines[held - 1]) == designation) {  // the first line counts
        moreLines_[designation].push_back(line);
        break;
      }
    }
  }
  return {};
}

std::uint32_t PilvorIndex::FirstLine(std::string_view sought) const {
  if (slots_.empty()) return 0;
  const std::vector<std::string_view>& lines = lines_.lines();
  const std::size_t size = slots_.size();
  for (std::size_t slot = std::hash<std::string_view>()(sought) & (size - 1);; slot = (slot + 1) & (size - 1)) {
    const std::uint32_t held = slots_[slot];
    if (held == 0 || PilvorDesignation(lines[held - 1]) == sought) return held;
  }
}

PilvorIndex::Found PilvorIndex::FindMark(int ssn, std::string_view pid, std::string_view designation,
                                         std::string& elevation, std::string& stability) const {
  elevation.clear();
  const std::vector<std::string_view>& lines = lines_.lines();
  const auto take = [&](std::uint32_t line) {
    elevation = PilvorElevation(lines[line - 1]);
    stability = MidText(lines[line - 1], 50, 1);
    return Found::Yes;
  };
  if (slots_.empty()) return Found::No;
  const std::string_view ownPid = TrimmedView(pid);
  // The SSN's line is this mark's only when it names it: the designation as
  // the line writes it (its first 30 characters), and the PID where both
  // have one. A line of another mark under the number is passed over.
  if (const auto at = bySsn_.find(ssn); ssn > 0 && at != bySsn_.end()) {
    const std::string_view line = lines[at->second - 1];
    const std::string_view linePid = PilvorPid(line);
    const std::string_view own = TrimmedView(designation.substr(0, std::min(designation.size(), kDesignationWidth)));
    if (PilvorDesignation(line) == own && (linePid.empty() || ownPid.empty() || linePid == ownPid))
      return take(at->second);
  }
  if (const auto at = byPid_.find(ownPid); !ownPid.empty() && at != byPid_.end()) return take(at->second);
  // Neither the mark's SSN nor its PID has a line: a line of its
  // designation is its height only when it names no other mark (a line of
  // another SSN, or of another PID than the mark's), and the lines of the
  // designation name one mark at most.
  const std::string_view sought = TrimmedView(designation);
  const std::uint32_t first = FirstLine(sought);
  if (first == 0) return Found::No;
  std::vector<std::uint32_t> named{first};
  if (const auto more = moreLines_.find(sought); more != moreLines_.end())
    named.insert(named.end(), more->second.begin(), more->second.end());
  std::optional<std::string_view> key;
  for (const std::uint32_t line : named) {
    const std::string_view linePid = PilvorPid(lines[line - 1]);
    if (PilvorSsn(lines[line - 1]) > 0 || (!linePid.empty() && !ownPid.empty())) return Found::TwoMarks;
    if (key && *key != linePid) return Found::TwoMarks;
    key = linePid;
  }
  return take(first);
}

std::string PilvorTwoMarksMessage(int ssn, std::string_view designation) {
  return "SSN " + FormatNumber(ssn, "0000") + ": the published elevations (" + kPilvorFileName +
         ") hold no line of this mark, and its designation " + TrimBlanks(designation) +
         " names another mark there; its elevation is not taken from them.";
}

bool PilvorIndex::Find(const std::string& designation, std::string& elevation,
                       std::string& stability) const {
  elevation.clear();
  const std::uint32_t held = FirstLine(TrimmedView(designation));
  if (held == 0) return false;
  const std::string_view line = lines_.lines()[held - 1];
  elevation = PilvorElevation(line);
  stability = MidText(line, 50, 1);
  return true;
}

std::string ExtractDatasheetMarks(const std::string& designation, std::string& elevation,
                                  std::string& stability) {
  elevation.clear();
  PilvorIndex index;
  if (std::string err = index.Load(); !err.empty()) return err;
  index.Find(designation, elevation, stability);
  return {};
}

// --- Field abstract sections ---------------------------------------------------

namespace {

// Columns of an abstract line, blank-filled when the line is shorter.
std::string Columns(const std::string& line, int start, int width) {
  std::string text(MidText(line, start, width));
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

}  // namespace

void GetDescElevation(const std::vector<std::string>& lines, std::vector<std::string>& sections,
                      std::string& message) {
  message.clear();
  sections.assign(1, std::string());
  const std::size_t count = lines.size();
  for (std::size_t i = 0; i < count; ++i) {  // line number i + 1
    const std::string& line = lines[i];
    if (line.starts_with('@') || MidText(line, 23, 9) == "ELEVATION") break;
    const std::string_view head = MidText(line, 1, 6);
    if (head != "******" && head != "--  --") continue;
    if (i + 2 >= count) continue;  // no two lines follow: no section
    const std::string& first = lines[i + 1];
    const std::string& second = lines[i + 2];
    const std::string from = Columns(first, 1, 4), to = Columns(second, 1, 4);
    const std::optional<double> fromValue = TakenValue(from), toValue = TakenValue(to);
    if (!(fromValue && *fromValue > 0) || !(toValue && *toValue > 0)) continue;
    // The shorter of the two runnings' distances given: a blank one is no
    // distance of 0, so the other is taken over it.
    std::string distance = Columns(first, 67, 6);
    const std::string secondDistance = Columns(second, 67, 6);
    const std::optional<double> d1 = TakenValue(distance), d2 = TakenValue(secondDistance);
    if (d2 && *d2 > 0 && (!d1 || *d2 < *d1)) distance = secondDistance;
    sections.push_back(from + " " + to + " " + distance + " " + Columns(first, 97, 10));
  }
}
