/*
 * Turns the text of one mark's datasheet into fields of the shared record CurDesc, and moves
 * chosen parts of such a record into another one. ParseDatasheet finds the lines of the wanted PID
 * and hands them one by one to a Walk, which tells them apart by fixed columns, writes most values
 * straight into CurDesc and gathers history, box score and text as it goes. Finish stores the
 * history and text after the last line. A parsed record can then be checked with DatasheetRefusal
 * and merged with TakeDatasheetParts, which works from tables of field names.
 */
#include "datasheet/datasheetreader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>

#include "datasheet/datasheetformat.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/fieldvalue.h"
#include "store/lookups.h"
#include "store/markheight.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "store/markposition.h"

namespace {

// The most characters of historical text that Finish stores. Of a longer text the end is kept:
// with 5000 characters the first 100 are dropped.
constexpr std::size_t kHistTextKept = 4900;

// Takes off one CR at the end. The result is a view into the caller's line, so that line must
// outlive it.
std::string_view WithoutCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}


// Columns `c` of a line as a view (shorter when the line is short): for
// comparisons and appends that must not allocate.
std::string_view Cols(std::string_view line, int start, int width) {
  // Callers pass a width of 0 for the rest of the line, as for the order words from column 25.
  return MidText(line, start, width <= 0 ? -1 : width);
}
std::string_view Cols(std::string_view line, const DsColumn& c) { return Cols(line, c.start, c.width); }

// Columns count from 1. A column past the end reads as a blank, so a short line compares like one
// padded with blanks and needs no length check at the call.
char ColChar(std::string_view line, int column) {
  const std::size_t at = static_cast<std::size_t>(column - 1);
  return at < line.size() ? line[at] : ' ';
}

// Cuts blanks alone; tabs and NULs stay. The result points into the caller's text and copies
// nothing.
std::string_view TrimView(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

std::string_view RTrimView(std::string_view s) {
  const std::size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

bool Contains(std::string_view line, std::string_view what) { return line.find(what) != std::string_view::npos; }

// A field's text with NULs as blanks, trimmed.
std::string CleanField(std::string_view field) { return TrimBlanks(BlankNuls(field)); }

// Whether a value of a datasheet holds a number: a digit at least, and
// nothing but digits, a sign, a point and thousands commas ("12.345",
// "-20.456", "1,234.5"). A reply's "." or "N/A" gives no value.
bool HoldsNumberText(std::string_view field) {
  const std::string t = CleanField(field);
  return HoldsNumber(t) && t.find_first_not_of("0123456789+-.,") == std::string::npos;
}

// A day number as eight digits, year first: 5 March 1987 becomes "19870305".
std::string Ymd(double day) {
  int y = 0, m = 0, d = 0;
  DateParts(day, y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
  return buf;
}

// An empty text answers false; all_of by itself would call it all digits.
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A yyyymmdd text read as year, month and day; empty when it is no date.
std::optional<double> CompactYmd(std::string_view s) {
  // Just the first eight characters count, so text after them is ignored. Once they are known to
  // be digits, the stoi calls below cannot throw.
  if (s.size() < 8 || !AllDigits(s.substr(0, 8))) return std::nullopt;
  const int y = std::stoi(std::string(s.substr(0, 4)));
  const int m = std::stoi(std::string(s.substr(4, 2)));
  const int d = std::stoi(std::string(s.substr(6, 2)));
  if (y < 100 || m < 1 || m > 12 || d < 1) return std::nullopt;
  // The day has no upper limit in the test above; the trip through a day number and back supplies
  // it. 19870631 comes back with a month or day other than 6 and 31 and is refused.
  const double day = DateSerial(y, m, d);
  int yy = 0, mm = 0, dd = 0;
  DateParts(day, yy, mm, dd);
  if (yy != y || mm != m || dd != d) return std::nullopt;  // 31 June and the like
  return day;
}

// Points go wherever they stand, not just at the end, so "Oct. 1991." is read as a date from "Oct
// 1991".
std::string WithoutPoints(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '.') out += c;
  return out;
}

// "FI" "S" "T" "FO" at the start of an order word; 0 when none.
char OrderDigit(std::string_view word) {
  // First and fourth both begin with F and need two letters to be told apart; for S and T one is
  // enough. The result is a character such as '1', and 0 is the NUL character, so callers can test
  // it as a condition.
  if (word.substr(0, 2) == "FI") return '1';
  if (word.substr(0, 1) == "S") return '2';
  if (word.substr(0, 1) == "T") return '3';
  if (word.substr(0, 2) == "FO") return '4';
  return 0;
}

// The class word at column 41 of an order line; 0 when none.
char ClassDigit(std::string_view line) {
  if (ColChar(line, 41) == '0') return '0';
  // "II" has to be tested before 'I', or a second class would be taken for a first.
  if (Cols(line, 41, 2) == "II") return '2';
  if (ColChar(line, 41) == 'I') return '1';
  return 0;
}

// A word found at column 69 of a height line, with the source and technique codes it stands for.
struct HeightSource {
  std::string_view word;
  char source;
  char tech;  // ' ' stores a blank
};
// No word here is the start of another, so their order does not matter; a new word that breaks
// this would have to stand before the shorter one. A line with none of these words leaves the
// source and technique as they were.
constexpr auto kHeightSources = std::to_array<HeightSource>({
    {"ADJUSTED", 'A', 'N'}, {"ADJ UNCH", 'B', 'N'}, {"POSTED", 'P', 'N'},   {"READJUST", 'O', 'N'},
    {"N HEIGHT", 'U', 'N'}, {"RESET", 'R', 'N'},    {"COMPUTED", 'O', 'N'}, {"LEVELING", 'H', 'N'},
    {"N LEVEL", 'O', 'N'},  {"GPS OBS", 'S', 'G'},  {"VERT ANG", 'O', 'T'}, {"SCALED", 'S', ' '},
    {"U HEIGHT", 'U', 'N'}, {"VERTCON", 'V', ' '},
});

// Setting codes under which a specific setting phrase is kept (text order).
bool TakesSetPhrase(std::string_view code) {
  for (std::string_view c : {"00", "02", "04", "45", "55", "65"})
    if (code == c) return true;
  // The range is compared as text, which agrees with the numbers only for codes of two digits: a
  // lone "4" would also fall between "30" and "41". The setting line stores its code with two
  // digits for this reason.
  return code >= "30" && code <= "41";
}

// The kind of a line, apart from its exact key: both position keys lead to Position, all network
// keys to Network and all vertical datum keys to Height.
enum class Key {
  None, Network, Designation, CorsId, Pid, Local, NetworkAcc, Tidal, History, StateCounty, Quad,
  Marker, Setting, SpSet, Stamping, Projection, Logo, Magnetic, Stability, Satellite, SatelliteDate,
  Position, Epoch, Height, Laplace, EllipHeight, Geoid, Dynamic, Gravity, HorzOrder, VertOrder, EllpOrder,
};

struct KeyEntry {
  std::string_view key;
  Key kind;
  // For Network the place in kDsNetworks, for Height the place in kDsVerticalDatums. DataLine does
  // not look at it for other kinds.
  int index;  // network or datum entry
};

// The table is built at compile time. The 30 must equal the number of single keys listed below:
// with too few, the entries left over have empty keys and fail the length check that follows; with
// too many, the array is overrun and the constant does not compile.
constexpr auto kKeys = [] {
  std::array<KeyEntry, 30 + kDsNetworks.size() + kDsVerticalDatums.size()> keys{};
  std::size_t n = 0;
  for (KeyEntry e : {KeyEntry{kKeyDesignation, Key::Designation, 0}, KeyEntry{kKeyCorsId, Key::CorsId, 0},
                     KeyEntry{kKeyPid, Key::Pid, 0}, KeyEntry{kKeyLocal, Key::Local, 0},
                     KeyEntry{kKeyNetwork, Key::NetworkAcc, 0}, KeyEntry{kKeyTidal, Key::Tidal, 0},
                     KeyEntry{kKeyHistory, Key::History, 0}, KeyEntry{kKeyStateCounty, Key::StateCounty, 0},
                     KeyEntry{kKeyQuad, Key::Quad, 0}, KeyEntry{kKeyMarker, Key::Marker, 0},
                     KeyEntry{kKeySetting, Key::Setting, 0}, KeyEntry{kKeySpSet, Key::SpSet, 0},
                     KeyEntry{kKeyStamping, Key::Stamping, 0}, KeyEntry{kKeyProjection, Key::Projection, 0},
                     KeyEntry{kKeyLogo, Key::Logo, 0}, KeyEntry{kKeyMagnetic, Key::Magnetic, 0},
                     KeyEntry{kKeyStability, Key::Stability, 0}, KeyEntry{kKeySatellite, Key::Satellite, 0},
                     KeyEntry{kKeySatelliteDate, Key::SatelliteDate, 0},
                     KeyEntry{kKeyPositionTag, Key::Position, 0}, KeyEntry{kKeyPositionNoTag, Key::Position, 0},
                     KeyEntry{kKeyEpoch, Key::Epoch, 0}, KeyEntry{kKeyLaplace, Key::Laplace, 0},
                     KeyEntry{kKeyEllipHeight, Key::EllipHeight, 0}, KeyEntry{kKeyGeoid, Key::Geoid, 0},
                     KeyEntry{kKeyDynamic, Key::Dynamic, 0}, KeyEntry{kKeyGravity, Key::Gravity, 0},
                     KeyEntry{kKeyHorzOrder, Key::HorzOrder, 0}, KeyEntry{kKeyVertOrder, Key::VertOrder, 0},
                     KeyEntry{kKeyEllpOrder, Key::EllpOrder, 0}})
    keys[n++] = e;
  for (std::size_t i = 0; i < kDsNetworks.size(); ++i)
    keys[n++] = KeyEntry{kDsNetworks[i].key, Key::Network, static_cast<int>(i)};
  for (std::size_t i = 0; i < kDsVerticalDatums.size(); ++i)
    keys[n++] = KeyEntry{kDsVerticalDatums[i].key, Key::Height, static_cast<int>(i)};
  return keys;
}();
// FindKey compares nine bytes of a key without looking at its length, so a shorter key would be
// read past its end.
static_assert([] {
  for (const KeyEntry& e : kKeys)
    if (e.key.size() != 9) return false;
  return true;
}());

// The entry whose key stands in columns 8-16, or null for a line without a key, such as a note or
// a box score row. The first match wins, so a key listed twice would hide its second entry. The
// pointer is into the constant table and stays valid.
const KeyEntry* FindKey(std::string_view line) {
  char key[9];
  // Blanks fill the columns a short line lacks, so it can still match a key that ends in blanks.
  for (int i = 0; i < 9; ++i) key[i] = ColChar(line, 8 + i);
  for (const KeyEntry& e : kKeys)
    if (e.key[0] == key[0] && std::memcmp(e.key.data(), key, 9) == 0) return &e;
  return nullptr;
}

// One call of ParseDatasheet: the working values and the record.
class Walk {
 public:
  Walk(std::span<const std::string> lines, bool position, bool heading, bool text)
      : lines_(lines), position_(position), heading_(heading), text_(text),
        lumbrate_(strProgramTitle == "Lumbrate") {}

  // Reads data line `i`; false with error_ set on a failure.
  bool DataLine(std::size_t i, std::string_view line, std::string_view previous);
  void TextLine(std::string_view line);
  void Finish();

  // Filled by Notes when an adjustment date cannot be read; it has a meaning only after DataLine
  // returned false.
  std::string error_;

 private:
  void Position(std::string_view line);
  void Height(std::string_view line, int datum);
  void HistoryLine(std::string_view line);
  bool Notes(std::size_t i, std::string_view line, std::string_view previous);
  void ZonesAndBoxScore(std::string_view line);
  void MatchSlot(int slot, std::string_view line, bool recovery);

  // All lines of the file, not owned: they must outlive the Walk. Notes looks one line ahead in
  // them.
  std::span<const std::string> lines_;
  bool position_, heading_, text_, lumbrate_;
  // The history lines in file order, more than the record can hold if need be. MatchSlot adds the
  // COP to them later, so they go into the record only in Finish.
  std::vector<HistoryEntry> history_;
  std::string hist_;
  std::vector<BoxScoreEntry> box_;
  // The azimuth mark's designation from the last ":UTM" line, compared with the box score rows
  // that follow. Unset is not the same as blank: without such a line no row can match.
  std::optional<std::string> azimuthMark_;
  // The number of the history entry the last title line of the text was matched against, counted
  // from 1; 0 before the first title.
  int matchedSlot_ = 0;
};

// Stores the datum, latitude and longitude of a position line, then derives source, order and
// technique from the word at column 69. The text is not checked here: a line cut short is stored
// as it reads, and DatasheetPositionWhole judges it afterwards.
void Walk::Position(std::string_view line) {
  DescRecord& r = CurDesc;
  // Set before anything else of the line is read. DatasheetRefusal takes a filled HDatum as the
  // cue to check that the position is whole.
  r.HDatum = "83";
  if (Contains(line, "(")) {
    std::string tag = DsField(line, DsCol(kDsPositionRead, "DatumTag"));
    // The tag ends at the closing bracket, so "2011)" is kept as "2011" and padded to the six
    // characters of the field.
    const std::size_t close = tag.find(')');
    if (close != std::string::npos) tag.erase(close);
    r.DatumTag = PadField(tag, 6);
  }
  // The writer's layout, or the agency's with "-" in column 26.
  const bool dashed = ColChar(line, 26) == '-';
  // Looks a column up by name in the table of the layout found, so the names used below must exist
  // in both tables.
  auto col = [&](std::string_view name) {
    return DsField(line, dashed ? DsCol(kDsPositionReadDash, name) : DsCol(kDsPositionRead, name));
  };
  std::string lat = col("LatDeg") + col("LatMin") + col("LatSec");
  std::string lon = col("LonDeg") + col("LonMin") + col("LonSec");
  // Seconds written with a point and no decimals are stored without the point.
  if (lat.compare(6, 6, ".     ") == 0) lat.replace(6, 6, "      ");
  // The point follows the whole seconds: six characters in for a latitude (DDMMSS), seven for a
  // longitude (DDDMMSS). Both texts must be at least that long, as compare throws when its start
  // lies past the end.
  if (lon.compare(7, 6, ".     ") == 0) lon.replace(7, 6, "      ");
  // Stored by the one writer: degrees padded (a datasheet's " 9" degrees),
  // the letters upper-case.
  const StoredAngle latitude = StoredAngleOfText(lat, col("LatHemi"), AngleAxis::Latitude);
  const StoredAngle longitude = StoredAngleOfText(lon, col("LonHemi"), AngleAxis::Longitude);
  SetPosition(r, latitude, longitude);

  // An adjusted position takes its order and class from the order line, so both stay as they are
  // here.
  if (DsColumnIs(line, 69, "ADJUSTED")) {
    r.HSource = "A";
    return;
  }
  // A position that is not adjusted starts as fourth order, class 0. An order line further down
  // can still replace the order.
  r.HOrder = "4";
  r.HClass = "0";
  if (DsColumnIs(line, 69, "GPS HAND HELD 1") || DsColumnIs(line, 69, "DGPS") ||
      DsColumnIs(line, 69, "HD_HELD1")) {
    r.HTech = "X";
    r.HSource = "O";
  } else if (DsColumnIs(line, 69, "GPS HAND HELD 2") || DsColumnIs(line, 69, "AGPS") ||
             DsColumnIs(line, 69, "HD_HELD2")) {
    r.HTech = "W";
    r.HSource = "O";
  } else {
    r.HSource = "S";
  }
}

void Walk::Height(std::string_view line, int datum) {
  DescRecord& r = CurDesc;
  // The first height line of the mark gives the height; a record that
  // already holds one keeps it, and with it its datum, source and
  // technique: a height and its labels are one value, never an old number
  // under the line's labels. A stored text that is no number (a lone "."
  // an earlier B-file import left) is no height: the line gives one.
  if (HeightInMetres(r.OrthoHeight.view(), r.OrthoHeightUnits.view())) return;
  // A "-" in column 26 marks the agency's layout, as on the position line; without it the writer's
  // own column is read.
  const DsColumn& c = ColChar(line, 26) == '-' ? kDsHeightReadDash : DsCol(kDsHeightLine, "Meters");
  const std::string_view height = TrimView(Cols(line, c));
  // A line without a height (one written for a mark that has none) gives
  // no height, and so no datum, source or technique of one.
  if (!HoldsNumberText(height)) return;
  r.VDatum = kDsVerticalDatums[static_cast<std::size_t>(datum)].code;
  r.OrthoHeight = height;
  // The line's height is in metres.
  if (HeightUnitsAreFeet(r.OrthoHeightUnits.view())) r.OrthoHeightUnits = "M ";
  for (const HeightSource& s : kHeightSources) {
    if (DsColumnIs(line, 69, s.word)) {
      r.VSource = std::string_view(&s.source, 1);
      r.VTech = std::string_view(&s.tech, 1);
      break;
    }
  }
}

// Adds one history line to history_. It runs whatever parts are asked for, since the date and
// agency of setting come from it; the list itself reaches the record only when the text is wanted.
void Walk::HistoryLine(std::string_view line) {
  DescRecord& r = CurDesc;
  // The line of column heads carries the same key as the entries and is told from them by the word
  // "Date".
  if (DsColumnIs(line, kDsHistoryHeadsDate.start, "Date")) return;
  const DsColumn& date = DsCol(kDsHistoryLine, "Date");
  const DsColumn& agency = DsCol(kDsHistoryLine, "Agency");
  HistoryEntry e;
  e.Date = Cols(line, date);
  // The first letter of the condition word alone: "GOOD" gives "G", "MONUMENTED" gives "M". The
  // record's own Condition below uses other codes for some words.
  e.Condition = Cols(line, 33, 1);
  e.Agency = Cols(line, agency);
  // Left empty until MatchSlot finds the text line with the same year and agency.
  e.COP = "";
  history_.push_back(e);
  if (DsColumnIs(line, 33, "FIRST OBSERVED") || DsColumnIs(line, 33, "MONUMENTED")) {
    r.DateSet = Cols(line, date);
    r.SetAgency = Cols(line, agency);
  } else if (lumbrate_) {
    // A later recovery overwrites an earlier one, so the record ends with the last in the file. A
    // condition word not listed below leaves Condition as it was.
    r.DateRecovered = Cols(line, date);
    r.RecAgency = Cols(line, agency);
    const std::string_view w = Cols(line, 33, 4);
    if (w == "GOOD") r.Condition = "G";
    else if (w == "POOR") r.Condition = "P";
    else if (w == "MONU" || w == "FIRS") r.Condition = "S";
    else if (w == "MARK" || w == "NOT ") r.Condition = "N";
    else if (w == "OTHE") r.Condition = "O";
  }
}

// Reads the notes, which have no key and are known by their wording. "and adjusted" occurs for
// both kinds of coordinates, so the line before it decides which one is meant. A vertical
// adjustment whose date cannot be read gives false and ends the whole reading.
bool Walk::Notes(std::size_t i, std::string_view line, std::string_view previous) {
  DescRecord& r = CurDesc;
  // 1. Horizontal adjustment: agency and month.
  if (Contains(line, "and adjusted by") && Contains(previous, "horizontal coordinates")) {
    std::string note(line);
    if (!Contains(note, " in ") && i + 1 < lines_.size()) {
      // The sentence goes on in the next line (which is still read in its turn).
      if (!note.empty() && note.back() != ' ') note += ' ';
      note += DsField(WithoutCr(lines_[i + 1]), 9, 0);
    }
    std::string agency;
    std::string_view dateText;
    const std::size_t by = note.find("adjusted by the ");
    // The search starts at the agency phrase, so an earlier " in " of the sentence is not taken
    // for the one before the date.
    const std::size_t in = note.find(" in ", by == std::string::npos ? 0 : by);
    if (by != std::string::npos) {
      // 16 is the length of "adjusted by the ". When " in " follows at once it shares the last
      // blank of that phrase and begins one before `from`; the length is then set to 0, where the
      // plain difference would wrap to a huge number.
      const std::size_t from = by + 16;
      agency = TrimBlanks(std::string_view(note).substr(from, in == std::string::npos ? std::string::npos
                                                                                       : (in > from ? in - from : 0)));
    }
    std::string code, group;
    if (!agency.empty()) LookupAgency(code, group, agency);
    r.HAdjAgency = code;
    if (in != std::string::npos) dateText = std::string_view(note).substr(in + 4);
    // A date that cannot be read leaves HAdjDate as it was and the reading goes on, unlike the
    // vertical note below.
    if (auto day = DateFromText(TrimBlanks(WithoutPoints(dateText)))) r.HAdjDate = Ymd(*day);
  }
  // 2-4.
  if (DsColumnIs(line, 8, kDsNoHorzCheck)) r.HObsCheck = "N";
  if (Contains(line, "established by VLBI")) r.HTech = "V";
  else if (Contains(line, "established by GPS")) r.HTech = "G";
  if (DsColumnIs(line, 8, kDsSpecialStatus)) r.SpecialStatusFlag = "Y";
  // 5. Vertical adjustment: the agency from column 29 up to " in ", then the
  // date. The program's own ".and adjusted in <month year>." has no agency.
  if (Contains(line, "and adjusted") && Contains(previous, "orthometric height")) {
    const std::size_t in = line.find(" in ");
    const std::size_t from = static_cast<std::size_t>(DsCol(kDsAdjustedByNote, "Agency").start - 1);
    std::string agency;
    if (in != std::string_view::npos && in > from) agency = TrimBlanks(line.substr(from, in - from));
    std::string code, group;
    if (!agency.empty()) LookupAgency(code, group, agency);
    r.VAdjAgency = code;
    const std::string dateText =
        in == std::string_view::npos ? std::string() : TrimBlanks(WithoutPoints(line.substr(in + 4)));
    const auto day = DateFromText(dateText);
    if (!day) {
      // `i` counts from 0 over all lines given, so the message names the line as an editor would
      // number it.
      error_ = "Not a date in line " + std::to_string(i + 1) + ": \"" + dateText + "\"";
      return false;
    }
    r.VAdjDate = Ymd(*day);
  }
  // 6-8.
  if (DsColumnIs(line, 8, kDsNoVertCheck)) r.VObsCheck = "N";
  if (Contains(line, "DEFLEC")) r.DeflecModel = DsField(line, kDsDeflecModelRead);
  if (Contains(previous, "ellipsoidal height")) {
    // `at` counts from 0 and columns from 1. In "is referenced to NAD 83" the phrase starts at
    // column at + 1 and the digits at column at + 22, so "83" is stored.
    const std::size_t at = line.find("is referenced to");
    if (at != std::string_view::npos) r.EDatum = DsField(line, static_cast<int>(at) + 22, 2);
  }
  return true;
}

// Reads the lines after the notes: state-plane zones, the azimuth mark and the rows of the box
// score. A ":UTM" line has to come before the rows, or its mark is not recognised among them.
void Walk::ZonesAndBoxScore(std::string_view line) {
  DescRecord& r = CurDesc;
  if (DsColumnIs(line, 8, ";SPC")) {
    const std::string zone = DsField(line, DsCol(kDsZoneLine, "Zone"));
    // A zone goes into the first blank slot unless an earlier slot holds it already; with all five
    // filled by others it is dropped. Zones the record held before the reading take up slots too.
    FixedText<5>* slots[] = {&r.SPCZone1, &r.SPCZone2, &r.SPCZone3, &r.SPCZone4, &r.SPCZone5};
    for (FixedText<5>* slot : slots) {
      const std::string held = BlankNuls(slot->view());
      if (held == zone) break;  // met before
      if (TrimBlanks(held).empty()) {
        *slot = zone;
        break;
      }
    }
  }
  if (DsColumnIs(line, 8, ":UTM")) azimuthMark_ = DsField(line, kDsAzimuthDesignationRead);
  // Frame and head lines of the table begin with the same bar; a row of an object is known by text
  // in columns 13-15.
  if (DsColumnIs(line, 8, "| ") && TrimView(Cols(line, 13, 3)).size() > 0) {
    if (box_.size() >= kBoxScoreSlots) return;  // a 25th object is dropped
    BoxScoreEntry e;
    const std::string designation = DsField(line, DsCol(kDsBoxRow, "Designation"));
    e.PID = Cols(line, DsCol(kDsBoxRow, "PID"));
    const std::string_view rest = Cols(line, 17, 0);
    // The azimuth mark is tested first, so it gets "A" even when its row also contains " RM " or "
    // AZ ".
    if (azimuthMark_ && designation == *azimuthMark_) e.Kind = "A";
    else if (Contains(rest, " RM ")) e.Kind = "R";
    else if (Contains(rest, " AZ ")) e.Kind = "Z";
    else e.Kind = "N";
    if (DsColumnIs(line, kDsBoxApprox.start, "APPROX"))
      e.Distance = PadFormat(Val(Cols(line, kDsBoxKilometers)), "####.###") + "KM";
    else
      e.Distance = DsField(line, kDsBoxMeters) + " M";
    e.Direction = DsField(line, DsCol(kDsBoxRow, "Direction"));
    e.Designation = designation;
    box_.push_back(e);
    // The entries are stored as raw bytes one after the other, and the whole list is written again
    // for each row. BoxScoreSlot finds entry n at (n - 1) times the slot width, so the entry type
    // must stay plain characters of exactly that width.
    std::string field(reinterpret_cast<const char*>(box_.data()), box_.size() * sizeof(BoxScoreEntry));
    r.BoxScore = field;
  }
}

// Reads a line in up to four steps: what is kept whatever parts are asked for, the heading, the
// position, and last the notes and tables, which are tried on lines without a key as well. The
// order matters for the marker line, which is read by both the heading and the position step.
bool Walk::DataLine(std::size_t i, std::string_view line, std::string_view previous) {
  DescRecord& r = CurDesc;
  if (const KeyEntry* k = FindKey(line)) {
    switch (k->kind) {
      case Key::Network: {
        // Letters add up in file order, one for each network line. The field's padding must come
        // off first, or the new letter would land behind the blanks.
        std::string codes = CleanField(r.NetworkCodes.view());
        codes += kDsNetworks[static_cast<std::size_t>(k->index)].letter;
        r.NetworkCodes = codes;
        break;
      }
      // The designation's 50 columns, as the writer puts them.
      case Key::Designation: r.Designation = DsField(line, DsCol(kDsDesignationLine, "Designation")); break;
      case Key::CorsId: r.FourCharID = DsField(line, DsCol(kDsCorsIdLine, "FourCharID")); break;
      case Key::Pid: r.PID = DsField(line, DsCol(kDsPidLine, "PID")); break;
      case Key::Local:
        // Of the local accuracy rows, the one marked AVERAGE is stored; the others are passed
        // over.
        if (DsColumnIs(line, kDsLocalAverage.start, "AVERAGE")) {
          r.LocalAccNorth = DsField(line, DsCol(kDsLocalAccRow, "North"));
          r.LocalAccEast = DsField(line, DsCol(kDsLocalAccRow, "East"));
          r.LocalAccEllip = DsField(line, DsCol(kDsLocalAccRow, "Ellip"));
        }
        break;
      case Key::NetworkAcc:
        // This is written even when the position is not asked for. The merge keeps it apart: the
        // field is listed with the position part and is taken over only with that part.
        r.HOrder = "0";
        r.NetworkAccNorth = DsField(line, DsCol(kDsNetworkAccRow, "North"));
        r.NetworkAccEast = DsField(line, DsCol(kDsNetworkAccRow, "East"));
        r.NetworkAccEllip = DsField(line, DsCol(kDsNetworkAccRow, "Ellip"));
        break;
      case Key::Tidal: r.VMNum = DsField(line, DsCol(kDsTidalNote, "VMNum")); break;
      case Key::History: HistoryLine(line); break;
      default: break;
    }
    if (heading_) {
      switch (k->kind) {
        case Key::StateCounty:
          r.State = DsField(line, DsCol(kDsStateCountyLine, "State"));
          // Columns 28-47: a long county name is cut at 20 characters.
          r.County = DsField(line, DsCol(kDsStateCountyLine, "County").start, kDsCountyReadWidth);
          // The datasheet line gives no country; the program's default is used.
          r.Country = strDefCountry;
          break;
        case Key::Quad: {
          const std::string quad = TrimBlanks(DsField(line, DsCol(kDsQuadLine, "Quad")));
          const std::size_t open = quad.find('(');
          // "CEDAR HILL (1983)" gives the year "1983" and the name "CEDAR HILL". Without a bracket
          // the whole text is the name and QuadYear is not touched.
          if (open != std::string::npos) {
            r.QuadYear = std::string_view(quad).substr(open + 1, 4);
            r.QuadName = TrimBlanks(std::string_view(quad).substr(0, open));
          } else {
            r.QuadName = quad;
          }
          break;
        }
        case Key::Marker:
          if (Contains(line, "ANTENNA REFERENCE POINT")) {
            r.SurfType = "Z ";
            r.SurfSetCode = "00";
            r.SetPhrase = "ANTENNA REFERENCE POINT";
          } else {
            const std::string type(RTrimView(DsField(line, DsCol(kDsMarkerLine, "Code"))));
            r.SurfType = type;
            r.SurfCat = MonumentCategory(type);
          }
          break;
        case Key::Setting:
          // Written with two digits, so "7" becomes "07". TakesSetPhrase relies on this form.
          r.SurfSetCode = FormatNumber(Val(Cols(line, DsCol(kDsSettingLine, "Code"))), "00");
          break;
        case Key::SpSet:
          // The code comes from the setting line, which therefore has to stand before this one.
          if (TakesSetPhrase(r.SurfSetCode.view())) r.SetPhrase = DsField(line, DsCol(kDsSpSetLine, "Phrase"));
          break;
        case Key::Stamping: r.Stamping = DsField(line, DsCol(kDsStampingLine, "Stamping")); break;
        case Key::Projection: {
          const char* units = Contains(line, "CENTIMETER") ? "CM" : "FT";
          if (DsColumnIs(line, kDsProjecting.start, "PROJECTING")) {
            r.FPRCode = "P";
            r.FPRHeight = DsField(line, kDsProjectingHeight);
            r.FPRUnits = units;
          } else if (DsColumnIs(line, kDsRecessed.start, "RECESSED")) {
            r.FPRCode = "R";
            r.FPRHeight = DsField(line, kDsRecessedHeight);
            r.FPRUnits = units;
          } else if (DsColumnIs(line, kDsFlush.start, "FLUSH")) {
            // A flush mark sets no height or units; what those fields held stays.
            r.FPRCode = "F";
          }
          break;
        }
        case Key::Logo: r.LogoAgency = DsField(line, DsCol(kDsLogoLine, "Agency")); break;
        case Key::Magnetic: r.SurfMagCode = DsField(line, DsCol(kDsMagneticLine, "Code")); break;
        case Key::Stability: r.SurfStability = DsField(line, DsCol(kDsStabilityLine, "Code")); break;
        case Key::Satellite: {
          const DsColumn& c = DsCol(kDsSatelliteLine, "Suitable");
          if (DsColumnIs(line, c.start, "SUITABLE")) r.SatUse = "Y";
          else if (DsColumnIs(line, c.start, "NOT SUIT")) r.SatUse = "N";
          else r.SatUse = " ";
          break;
        }
        case Key::SatelliteDate: {
          // A date text, else yyyymmdd; a text that is neither leaves the field.
          const std::string t = TrimBlanks(DsField(line, DsCol(kDsSatelliteDateLine, "Date")));
          std::optional<double> day = DateFromText(t);
          if (!day) day = CompactYmd(t);
          if (day) r.SatUseDate = Ymd(*day);
          break;
        }
        default: break;
      }
    }
    if (position_) {
      switch (k->kind) {
        case Key::Position: Position(line); break;
        case Key::Epoch: r.HEpoch = DsField(line, DsCol(kDsEpochLine, "Epoch")); break;
        case Key::Height: Height(line, k->index); break;
        case Key::Laplace:
          if (ColChar(line, 22) == '-') r.LaplaceCorr = DsField(line, DsCol(kDsLaplaceLine, "Value"));
          break;
        case Key::EllipHeight:
          // A line whose height is no number ("N/A") gives nothing: the
          // held height and its date and source stay.
          if (ColChar(line, 22) == '-' && HoldsNumberText(DsField(line, kDsHeightValueRead))) {
            r.EllipHeight = TrimBlanks(DsField(line, kDsHeightValueRead));
            std::string date = DsField(line, kDsEllipDateRead);
            if (!TrimBlanks(date).empty()) {
              if (date.compare(3, 2, "??") == 0) date.replace(3, 2, "01");
              if (auto day = DateFromText(date)) r.EAdjDate = Ymd(*day);
            }
            if (DsColumnIs(line, 69, "GPS OBS") || DsColumnIs(line, 69, "ADJUSTED")) {
              r.ESource = "A";
              r.ETech = "G";
            }
          }
          break;
        case Key::Geoid:
          // With "GEOID18" at column 69 the digits fall in columns 74-75 and "18" with two blanks
          // is stored. EGM96 has no digits there and gets its own code.
          if (ColChar(line, 22) == '-' && HoldsNumberText(DsField(line, kDsHeightValueRead))) {
            // The model year followed by two blanks, as the record defines it.
            r.GeoidModel = DsColumnIs(line, 69, "EGM96") ? std::string("EG96") : DsField(line, 74, 2) + "  ";
            r.GeoidHeight = TrimBlanks(DsField(line, kDsHeightValueRead));
            r.GeoidSource = "A";
          }
          break;
        case Key::Dynamic:
          if (ColChar(line, 22) == '-') {
            // "#,##0.000" from column 30: the thousands are kept, the comma not.
            std::string h = DsField(line, DsCol(kDsDynamicLine, "Meters"));
            h.erase(std::remove(h.begin(), h.end(), ','), h.end());
            r.DynamicHeight = TrimBlanks(h);
          }
          break;
        case Key::Gravity:
          if (ColChar(line, 22) == '-') {
            std::string g = DsField(line, DsCol(kDsGravityLine, "Value"));
            g.erase(std::remove(g.begin(), g.end(), ','), g.end());
            r.ModeledGravity = g;
          }
          break;
        case Key::HorzOrder: {
          const std::string_view word = Cols(line, 25, 0);
          if (word.substr(0, 1) == "A") r.HOrder = "A";
          else if (word.substr(0, 1) == "B") r.HOrder = "B";
          else if (char d = OrderDigit(word)) {
            r.HOrder = std::string_view(&d, 1);
            // Fourth order carries class 0. The other orders say nothing about the class here and
            // leave HClass alone.
            if (d == '4') r.HClass = "0";
          }
          // Tested last, so a line that mentions CORS gives order "A" whatever its order word
          // says.
          if (Contains(line, "CORS")) r.HOrder = "A";
          break;
        }
        case Key::VertOrder: {
          // "FIRST" at column 25 and "II" at column 41 give order "1" and class "2". A word that
          // is not known changes nothing.
          if (char d = OrderDigit(Cols(line, 25, 0))) r.VOrder = std::string_view(&d, 1);
          if (char c = ClassDigit(line)) r.VClass = std::string_view(&c, 1);
          else if (ColChar(line, 31) == '?') r.VClass = "?";
          break;
        }
        case Key::EllpOrder: {
          if (char d = OrderDigit(Cols(line, 25, 0))) r.EOrder = std::string_view(&d, 1);
          if (char c = ClassDigit(line)) r.EClass = std::string_view(&c, 1);
          break;
        }
        case Key::Marker:
          // A technique already known stays; otherwise it is derived from the type of mark. When
          // the heading is read too, its step has just set SurfType and SurfCat from this same
          // line, so it must remain before this one.
          if (CleanField(r.HTech.view()).empty()) {
            if (r.SurfType == "DS") r.HTech = "F";
            else if (r.SurfType == "DE") r.HTech = "E";
            else if (r.SurfCat == "L") r.HTech = "I";
          }
          break;
        default: break;
      }
    }
  }
  if (position_) {
    if (!Notes(i, line, previous)) return false;
    ZonesAndBoxScore(line);
  }
  if (position_ && DsColumnIs(line, 34, "SUPERSEDED SURVEY CONTROL")) r.SupersededFlag = "Y";
  // The title itself is not stored; it leaves a blank line that sets the recoveries apart from the
  // text before.
  if (text_ && DsColumnIs(line, kDsRecoveryTitleRead.start, "STATION RECOVERY")) hist_ += "\r\n\r\n";
  return true;
}

// Gives history entry `slot` the COP named in a title line of the text, provided year and agency
// both agree. A line that does not fit its entry changes nothing. The history lines must have been
// read by then, as the entries come from them.
void Walk::MatchSlot(int slot, std::string_view text, bool recovery) {
  std::string agency, year, cop;
  ParseHistoryLine(text, agency, year, cop);
  if (slot < 1 || static_cast<std::size_t>(slot) > history_.size()) return;
  HistoryEntry& e = history_[static_cast<std::size_t>(slot) - 1];
  // Put into the same fixed width as the entry's agency, so that a short code compares equal to
  // its padded form.
  const FixedText<6> code(agency);
  if (!year.empty() && e.Date.view().substr(0, 4) == year && !agency.empty() && e.Agency == code) {
    e.COP = cop;
    if (recovery && lumbrate_) CurDesc.RecCOP = e.COP.view();
  }
}

// Builds the historical text. Title lines keep their form and end with CR LF; ordinary lines are
// trimmed and joined with one blank, so a sentence broken over several lines runs on; an empty
// line becomes a paragraph break.
void Walk::TextLine(std::string_view line) {
  if (!text_) return;
  const std::string_view t = Cols(line, kDsText);
  const std::string_view trimmed = TrimView(t);
  if (trimmed.empty()) {
    hist_ += "\r\n\r\n";
  } else if (TrimView(Cols(line, 9, 12)) == "DESCRIBED BY") {
    hist_ += t;
    hist_ += "\r\n";
    // The description belongs to the first history entry, and the recovery notes to the entries
    // after it: one description and two notes go to entries 1, 2 and 3.
    MatchSlot(1, t, false);
    matchedSlot_ = 1;
  } else if (TrimView(Cols(line, 9, 16)) == "RECOVERY NOTE BY") {
    hist_ += t;
    hist_ += "\r\n";
    MatchSlot(matchedSlot_ + 1, t, true);
    // Moves on even when nothing matched, so that one odd note does not shift all later ones.
    matchedSlot_ += 1;
  } else {
    hist_ += trimmed;
    hist_ += ' ';
  }
}

// Stores what was gathered over all lines. It runs once, after the last line, because the text is
// cut from the front and the entries may still receive a COP until then.
void Walk::Finish() {
  if (!text_) return;
  DescRecord& r = CurDesc;
  const std::string_view h(hist_);
  r.HistText = h.size() > kHistTextKept ? h.substr(h.size() - kHistTextKept) : h;
  // Entries past the record's slots are left out, which are the last ones in the file. The rest
  // are stored as raw bytes, the form HistorySlot reads back.
  const std::size_t n = std::min<std::size_t>(history_.size(), kHistorySlots);
  r.History = std::string_view(reinterpret_cast<const char*>(history_.data()), n * sizeof(HistoryEntry));
}

// A line the print model starts when an item passes its column, or the
// empty line of a network letter without a name: it carries no prefix.
bool IsContinuationLine(std::string_view line) {
  return line.empty() || (line.size() >= 8 && line.substr(0, 8).find_first_not_of(' ') == std::string_view::npos);
}

}  // namespace

// Entry `n`, counted from 1, as a copy; a number out of range gives an entry as it is constructed.
// NULs of an unfilled slot turn into blanks. The copy is byte for byte, so HistoryEntry must match
// the slot width.
HistoryEntry HistorySlot(const DescRecord& rec, int n) {
  HistoryEntry e;
  if (n < 1 || static_cast<std::size_t>(n) > kHistorySlots) return e;
  const std::string slot = BlankNuls(rec.History.view().substr((static_cast<std::size_t>(n) - 1) * kHistorySlotWidth,
                                                               kHistorySlotWidth));
  std::memcpy(&e, slot.data(), sizeof e);
  return e;
}

// The counterpart of the storing in ZonesAndBoxScore, with the same rules as HistorySlot.
BoxScoreEntry BoxScoreSlot(const DescRecord& rec, int n) {
  BoxScoreEntry e;
  if (n < 1 || static_cast<std::size_t>(n) > kBoxScoreSlots) return e;
  const std::string slot = BlankNuls(
      rec.BoxScore.view().substr((static_cast<std::size_t>(n) - 1) * kBoxScoreSlotWidth, kBoxScoreSlotWidth));
  std::memcpy(&e, slot.data(), sizeof e);
  return e;
}

// Reads the datasheet of `pid` from line `firstLine` (counted from 0) on into CurDesc. Fields the
// datasheet does not mention keep what they held, so a caller who wants the datasheet alone must
// empty the record first. `errMsg` is written on failure and otherwise left as it was, so it
// should be empty at the call.
void ParseDatasheet(std::string_view pid, std::span<const std::string> lines, std::size_t firstLine,
                    bool position, bool heading, bool text, std::string& errMsg) {
  const std::string wanted = DsField(pid, 1, 6);
  Walk walk(lines, position, heading, text);
  bool seen = false;
  std::string_view previous;
  for (std::size_t i = firstLine; i < lines.size(); ++i) {
    const std::string_view line = WithoutCr(lines[i]);
    // Columns 2-7 as they stand: a line too short to hold them is no line of
    // any mark, not even of a mark without PID.
    const bool ofMark = line.size() >= 7 && line.substr(1, 6) == wanted;
    if (!ofMark) {
      // Lines of other marks before the wanted one are skipped; once it has begun, the first line
      // that is neither its own nor a continuation ends the reading.
      if (seen && !IsContinuationLine(line)) break;
      // Skipped lines count as well: Notes compares with the line that really stands above.
      previous = line;
      continue;
    }
    if (!seen) {
      // The mark is there: only now is the record touched.
      seen = true;
      // The network codes must start empty because the network lines append to them, and an epoch
      // held from before must not stay beside the new position.
      CurDesc.DRCode = "R";
      CurDesc.HEpoch = "";
      CurDesc.HEpochYear = "";
      CurDesc.NetworkCodes = "";
    }
    if (ColChar(line, 8) == '\'') {
      walk.TextLine(line);
    } else if (!walk.DataLine(i, line, previous)) {
      // Finish is not run after a failure: the values read so far stay in CurDesc, while history
      // and text are not stored.
      errMsg = walk.error_;
      return;
    }
    previous = line;
  }
  if (!seen) {
    errMsg = "Data not found!";
    return;
  }
  walk.Finish();
}

namespace {

// Taken over whatever parts are chosen; DataLine fills them on the same terms. Names are looked up
// at run time and one that is not found is skipped without a message, so spelling matters in all
// these tables.
constexpr std::string_view kAlwaysFields[] = {"PID",     "Designation", "FourCharID", "NetworkCodes",
                                              "VMNum",   "DateSet",     "SetAgency"};
// A position field that the reader fills must also be listed here, or the merge does not carry it
// over.
constexpr std::string_view kPositionFields[] = {
    "HDatum",         "DatumTag",        "LatHemi",         "Latitude",        "LonHemi",
    "Longitude",      "HSource",         "HOrder",          "HClass",          "HTech",
    "HEpoch",         "HEpochYear",      "HAdjAgency",      "HAdjDate",        "HObsCheck",
    "VDatum",         "OrthoHeight",     "OrthoHeightUnits", "VSource",        "VTech",
    "VOrder",         "VClass",          "VEpoch",          "VAdjAgency",      "VAdjDate",
    "VObsCheck",      "EllipHeight",     "EllipHeightUnits", "EAdjDate",       "ESource",
    "ETech",          "EDatum",          "EEpoch",          "EOrder",          "EClass",
    "GeoidModel",     "GeoidHeight",     "GeoidSource",     "DynamicHeight",   "ModeledGravity",
    "LaplaceCorr",    "DeflecModel",     "SPCZone1",        "SPCZone2",        "SPCZone3",
    "SPCZone4",       "SPCZone5",        "BoxScore",        "SupersededFlag",  "SpecialStatusFlag",
    "LocalAccNorth",  "LocalAccEast",    "LocalAccEllip",   "NetworkAccNorth", "NetworkAccEast",
    "NetworkAccEllip"};
// DRCode is set for any mark that was found, so taking the heading replaces the held code as well.
// The recovery fields come from the history lines but go with this part.
constexpr std::string_view kHeadingFields[] = {
    "State",      "County",        "Country",     "QuadName",  "QuadYear",  "SurfCat",    "SurfType",
    "SurfSetCode", "SetPhrase",    "Stamping",    "FPRCode",   "FPRHeight", "FPRUnits",   "LogoAgency",
    "SurfMagCode", "SurfStability", "SatUse",     "SatUseDate", "DRCode",   "RecCode",    "DateRecovered",
    "RecAgency",  "Condition",     "RecCOP"};
constexpr std::string_view kTextFields[] = {"HistText", "History"};

// Fields that are one value: the datasheet gives all of them or none. A
// position and its datum and epoch (the epoch of a held position does not
// belong to another), the orthometric height and its datum, source and
// technique, the ellipsoid height and its units, the state-plane zones (a
// list), the historical text and its history.
constexpr std::string_view kPositionGroup[] = {"HDatum",   "DatumTag",  "LatHemi", "Latitude",
                                               "LonHemi",  "Longitude", "HEpoch",  "HEpochYear"};
// The number has to stay first: TakeFields looks at the first name to see whether a group depends
// on a number.
constexpr std::string_view kOrthoHeightGroup[] = {"OrthoHeight", "VDatum", "VSource", "VTech"};
constexpr std::string_view kEllipHeightGroup[] = {"EllipHeight", "EllipHeightUnits"};
// One zone in the datasheet replaces all five: a held list of three becomes a list of one, not a
// mixture.
constexpr std::string_view kZoneGroup[] = {"SPCZone1", "SPCZone2", "SPCZone3", "SPCZone4", "SPCZone5"};
constexpr std::string_view kTextGroup[] = {"HistText", "History"};
constexpr std::span<const std::string_view> kFieldGroups[] = {kPositionGroup, kOrthoHeightGroup, kEllipHeightGroup,
                                                              kZoneGroup, kTextGroup};

// The fields that hold a number: given only by a number (a "." or "N/A"
// there is no value, and the held one stays).
constexpr std::string_view kNumberFields[] = {"OrthoHeight", "EllipHeight", "GeoidHeight", "DynamicHeight"};

bool IsNumberField(std::string_view name) {
  return std::find(std::begin(kNumberFields), std::end(kNumberFields), name) != std::end(kNumberFields);
}

// Looks at the field's bytes in place. Blanks and NULs both count as empty, since a record can
// hold either where nothing was entered.
bool GivenIn(const DescRecord& parsed, const RecordField& f) {
  const auto* bytes = reinterpret_cast<const char*>(&parsed) + f.offset;
  if (IsNumberField(f.name)) return HoldsNumberText(std::string_view(bytes, f.width));
  for (std::size_t i = 0; i < f.width; ++i)
    if (bytes[i] != ' ' && bytes[i] != '\0') return true;
  return false;
}

// The group `name` is one value of, or an empty span.
std::span<const std::string_view> GroupOf(std::string_view name) {
  for (std::span<const std::string_view> group : kFieldGroups)
    if (std::find(group.begin(), group.end(), name) != group.end()) return group;
  return {};
}

// Each field of `names` that the datasheet gives (not blank in `parsed`, or
// a field of a group of which it gives one) goes into `held`; the others
// keep the held value.
void TakeFields(DescRecord& held, const DescRecord& parsed, std::span<const std::string_view> names) {
  // Works on the bytes of both records by offset, so a field moves at full width, blanks included.
  auto* to = reinterpret_cast<char*>(&held);
  const auto* from = reinterpret_cast<const char*>(&parsed);
  for (std::string_view name : names) {
    const RecordField* f = FindDescField(name);
    if (!f) continue;
    bool given = GivenIn(parsed, *f);
    const std::span<const std::string_view> group = GroupOf(name);
    // A group led by a number (a height and its labels) is given by that
    // number alone: labels beside a "." are no height.
    if (!group.empty() && IsNumberField(group.front())) {
      // With "." as the height and "88" as its datum the leading field is no number, so the datum
      // is not taken either and the held height keeps its own labels.
      if (const RecordField* lead = FindDescField(group.front())) given = GivenIn(parsed, *lead);
    } else {
      // One filled member is enough for the whole group. A new position without a datum tag
      // therefore blanks the held tag, which belonged to the old position.
      for (std::string_view other : group)
        if (const RecordField* g = FindDescField(other); g && !given) given = GivenIn(parsed, *g);
    }
    if (given) std::memcpy(to + f->offset, from + f->offset, f->width);
  }
}

}  // namespace

std::span<const std::string_view> DatasheetPartFields(DatasheetPart part) {
  switch (part) {
    case DatasheetPart::Always: return kAlwaysFields;
    case DatasheetPart::Position: return kPositionFields;
    case DatasheetPart::Heading: return kHeadingFields;
    case DatasheetPart::Text: return kTextFields;
  }
  return {};
}

std::string PartFieldsText(const DescRecord& rec, DatasheetPart part) {
  std::string out;
  for (std::string_view name : DatasheetPartFields(part)) out += GetDescField(rec, name);
  return out;
}

// Puts the chosen parts of `parsed` over `held`. Fields the datasheet leaves blank keep the held
// value, except where they belong to a group it gives.
void TakeDatasheetParts(DescRecord& held, const DescRecord& parsed, bool position, bool heading, bool text) {
  // Must be asked before the fields are taken, since they may overwrite the units. A held height
  // of 100 feet replaced by 30.48 without units would otherwise go on as feet; the units are set
  // to metres.
  const bool heldInFeet = HeightUnitsAreFeet(held.OrthoHeightUnits.view());
  TakeFields(held, parsed, kAlwaysFields);
  if (position) {
    TakeFields(held, parsed, kPositionFields);
    // The datasheet's height is in metres (the reader's rule): units of
    // feet went with the height it replaced.
    if (!CleanField(parsed.OrthoHeight.view()).empty() && CleanField(parsed.OrthoHeightUnits.view()).empty() &&
        heldInFeet)
      held.OrthoHeightUnits = "M ";
  }
  if (heading) TakeFields(held, parsed, kHeadingFields);
  if (text) TakeFields(held, parsed, kTextFields);
}

// Collects the marks announced by a line that starts with '1'; the line below it is the mark's
// first and holds the PID in columns 2-7. Results are stored from index 1, with index 0 unused:
// '1' in lines[4] gives firstLines[1] = 5. Without any such line the vectors are not touched, so
// go by `count`.
std::string PickCheckedLines(std::span<const std::string> lines, std::vector<std::int32_t>& firstLines,
                             std::vector<std::string>& pids, int& count) {
  count = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty() || lines[i][0] != '1') continue;
    // An announcement on the last line has no mark after it and is a failure; the marks found
    // before stay in the results.
    if (i + 1 >= lines.size()) return "Subscript out of range";
    ++count;
    firstLines.resize(static_cast<std::size_t>(count) + 1);
    pids.resize(static_cast<std::size_t>(count) + 1);
    firstLines[static_cast<std::size_t>(count)] = static_cast<std::int32_t>(i + 1);
    pids[static_cast<std::size_t>(count)] = std::string(Cols(WithoutCr(lines[i + 1]), 2, 6));
  }
  return "";
}

// Fills `marks` from index 1 with the PID, a blank and 30 columns of the designation, index 0
// being unused. A file without a designation line returns "" and leaves `marks` as it was.
std::string ListDatasheetMarks(const std::string& path, std::vector<std::string>& marks) {
  std::vector<std::string> lines;
  std::string error;
  ReadLines(path, lines, error);
  if (!error.empty()) return error;
  std::size_t n = 0;
  for (const std::string& line : lines) {
    if (!DsColumnIs(line, 10, "DESIGNAT")) continue;
    ++n;
    marks.resize(n + 1);
    marks[n] = std::string(Cols(line, 2, 6)) + " " + std::string(Cols(line, 25, 30));
  }
  return "";
}

// Takes a title line apart word by word: the fixed words are dropped, a number of four characters
// is the year, a word in brackets is the COP, and what remains is the agency's name, which is
// looked up for its code. What is not found is left empty.
void ParseHistoryLine(std::string_view line, std::string& agencyCode, std::string& year, std::string& cop) {
  agencyCode.clear();
  year.clear();
  cop.clear();
  std::string name;
  std::size_t pos = 0;
  for (;;) {
    // Words end at single blanks. Two blanks in a row give an empty word, which adds one blank to
    // the name, so its inner spacing is kept.
    const std::size_t blank = line.find(' ', pos);
    const std::string_view word = line.substr(pos, blank == std::string_view::npos ? std::string_view::npos : blank - pos);
    if (word == "DESCRIBED" || word == "BY" || word == "RECOVERY" || word == "NOTE") {
    } else if (word.size() == 4 && IsNumericText(word)) {
      year = word;
    } else if (!word.empty() && word[0] == '(') {
      cop = DsField(word, 2, 3);
      // Cuts the COP to the characters that really follow the bracket. "(A)" has three characters
      // and gives "A)", which becomes "A " below; "(ABC)" is long enough and gives "ABC".
      if (word.size() < 4) cop.resize(word.size() - 1);
      std::replace(cop.begin(), cop.end(), ')', ' ');
    } else {
      name += word;
      name += ' ';
    }
    if (blank == std::string_view::npos) break;
    pos = blank + 1;
  }
  name = std::string(RTrimView(name));
  if (name == "MARITANE") name = "US MARITANE";
  // Without a name the code stays empty, and MatchSlot then matches nothing.
  if (name.empty()) return;
  std::string code, group;
  LookupAgency(code, group, name);
  agencyCode = code;
}

// Splits at LF and drops CR wherever it stands. Empty lines are kept, a last line without LF
// counts, and a LF at the very end adds no further line: "A\r\n\r\nB" gives "A", "" and "B".
std::vector<std::string> SplitDatasheetLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) lf = text.size();
    std::string_view line = text.substr(pos, lf - pos);
    std::string& out = lines.emplace_back();
    out.reserve(line.size());
    for (char c : line)
      if (c != '\r') out += c;
    pos = lf + 1;
  }
  return lines;
}

// Whether a position read from a datasheet's position line is whole: the
// hemisphere letters, then DDMMSS (DDDMMSS) with an optional point and
// decimals, within range. A line cut short, or one of another layout,
// reads as something else (a latitude "39010" without its hemispheres).
bool DatasheetPositionWhole(const DescRecord& r) {
  const auto whole = [](std::string_view field, std::size_t degreeDigits, int degreeLimit) {
    std::string t = TrimTrailingBlanks(BlankNuls(field));
    // Two digits each for minutes and seconds after the degrees: six in all for a latitude, seven
    // for a longitude.
    const std::size_t digits = degreeDigits + 4;
    // A degree written with a leading blank ("  9 01 02.1") is read as 0.
    for (std::size_t i = 0; i < degreeDigits && i < t.size() && t[i] == ' '; ++i) t[i] = '0';
    if (t.size() < digits) return false;
    for (std::size_t i = 0; i < digits; ++i)
      if (t[i] < '0' || t[i] > '9') return false;
    if (t.size() > digits) {
      if (t[digits] != '.') return false;
      for (std::size_t i = digits + 1; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    }
    // The digits can be well formed and still be out of range, such as 75 minutes; that is judged
    // here, with the degree limit of the axis.
    return IsValidDMS(t, degreeLimit);
  };
  const MarkPosition p = PositionOf(r);
  const auto letterIs = [](const PositionField& f, char a, char b) {
    return !f.letterField.empty() && (f.letterField[0] == a || f.letterField[0] == b);
  };
  return letterIs(p.latitude, 'N', 'S') && letterIs(p.longitude, 'E', 'W') && whole(p.latitude.field, 2, 90) &&
         whole(p.longitude.field, 3, 360);
}

// The reason not to use a parsed record, or "" when there is none. It belongs between the parse
// and TakeDatasheetParts, while the held record is still unchanged. The PIDs are compared in upper
// case, and a datasheet that names no PID is not refused for that.
std::string DatasheetRefusal(std::string_view pid, const DescRecord& parsed, bool position) {
  const std::string asked = UpperCase1252(TrimBlanks(pid));
  const std::string given = UpperCase1252(CleanField(parsed.PID.view()));
  if (!given.empty() && given != asked)
    return "The datasheet returned for PID " + asked + " names PID " + given + ": nothing was taken.";
  // The position is judged only when it is wanted and a position line was met, so a mark without
  // one can still give its other parts.
  if (position && !CleanField(parsed.HDatum.view()).empty() && !DatasheetPositionWhole(parsed))
    return "The position line of the datasheet of PID " + asked + " does not read whole: nothing was taken.";
  return {};
}
