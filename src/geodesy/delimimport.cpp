#include "geodesy/delimimport.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "geodesy/zoneproj.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/headerrecord.h"
#include "store/descrecord.h"
#include "store/fieldvalue.h"
#include "store/markheight.h"
#include "store/markposition.h"
#include "store/stagedproject.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/startup.h"
#include "store/texthelpers.h"

namespace {

// The old run-time's descriptions of the faults a line can raise.
constexpr const char* kSubscriptOutOfRange = "Subscript out of range";
constexpr const char* kOverflow = "Overflow";

// Which column (0-based) plays each role; -1 for none.
struct DelimRoles {
  int pid = -1, point = -1, designation = -1, description = -1, date = -1;
  int latHemi = -1, lonHemi = -1, lat = -1, lon = -1, satUse = -1;
  int setAgency = -1, recAgency = -1, ortho = -1, tech = -1, north = -1, east = -1;
  int highest = -1;  // the highest column with a role
};

// Roles from the type texts by their first three characters; the last column
// of a role counts.
DelimRoles RolesOf(const DelimColumnTypes& types) {
  DelimRoles r;
  for (int c = 0; c < kDelimColumns; ++c) {
    const std::string& t = types[static_cast<std::size_t>(c)];
    const std::string_view head = std::string_view(t).substr(0, 3);
    int* role = nullptr;
    int* second = nullptr;
    if (head == "PID") role = &r.pid;
    else if (head == "Poi") role = &r.point;
    else if (head == "Des") role = t.compare(0, 4, "Desi") == 0 ? &r.designation : &r.description;
    else if (head == "Dat") role = &r.date;
    else if (head == "E/W") role = &r.lonHemi;
    else if (head == "N/S") role = &r.latHemi;
    else if (head == "Lat") role = &r.lat;
    else if (head == "Lon") role = &r.lon;
    else if (head == "LL ") role = &r.lat, second = &r.lon;
    else if (head == "GPS") role = &r.satUse;
    else if (head == "Rec") role = &r.recAgency;
    else if (head == "Ort") role = &r.ortho;
    else if (head == "Tec") role = &r.tech;
    else if (head == "Set") role = &r.setAgency;
    else if (head == "SPC") role = t.size() > 5 && t[5] == 'N' ? &r.north : &r.east;
    if (!role) continue;
    *role = c;
    if (second) *second = c;
    r.highest = c;
  }
  return r;
}

std::vector<std::string> SplitAt(const std::string& line, const std::string& delimiter) {
  std::vector<std::string> fields;
  if (delimiter.empty()) {
    fields.push_back(line);
    return fields;
  }
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = line.find(delimiter, from);
    fields.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return fields;
    from = at + delimiter.size();
  }
}

// A quoted field as a CSV file writes it, from its opening quote at `from`:
// its text with each doubled quote read as one, and whatever follows the
// closing quote up to the delimiter. `from` moves past the field. False
// when the quote is never closed (the field is then read as it stands).
bool QuotedField(const std::string& line, const std::string& delimiter, std::size_t& from,
                 std::string& field) {
  std::string text;
  std::size_t i = from + 1;
  for (;;) {
    const std::size_t quote = line.find('"', i);
    if (quote == std::string::npos) return false;
    text.append(line, i, quote - i);
    if (quote + 1 < line.size() && line[quote + 1] == '"') {
      text.push_back('"');
      i = quote + 2;
      continue;
    }
    i = quote + 1;
    break;
  }
  const std::size_t at = line.find(delimiter, i);
  text.append(line, i, at == std::string::npos ? std::string::npos : at - i);
  field = std::move(text);
  from = at;
  return true;
}

// A line's fields, read as a CSV file writes them: a field that opens with a
// quote runs to its closing quote (delimiters inside it are text, a
// doubled quote is one quote); any other field runs to the next delimiter,
// blanks and all.
std::vector<std::string> FieldsOf(const std::string& line, const std::string& delimiter) {
  if (delimiter.empty() || line.find('"') == std::string::npos) return SplitAt(line, delimiter);
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (;;) {
    std::string field;
    std::size_t next = from;
    if (from < line.size() && line[from] == '"' && QuotedField(line, delimiter, next, field)) {
      fields.push_back(std::move(field));
    } else {
      next = line.find(delimiter, from);
      fields.push_back(line.substr(from, next == std::string::npos ? std::string::npos : next - from));
    }
    if (next == std::string::npos) return fields;
    from = next + delimiter.size();
  }
}

std::string Without(const std::string& text, char c) {
  std::string out;
  for (char x : text)
    if (x != c) out.push_back(x);
  return out;
}

bool IsBlankField(std::string_view text) { return TrimBlanks(BlankNuls(text)).empty(); }

// 1-based character of a text, or NUL past its end.
char CharAt(const std::string& text, std::size_t position) {
  return position - 1 < text.size() ? text[position - 1] : '\0';
}

// A whole number at least `digits` long: zeros put in front.
std::string ZeroPadded(const std::string& number, std::size_t digits) {
  return number.size() < digits ? std::string(digits - number.size(), '0') + number : number;
}

// Degrees, minutes and seconds separated by `separator` run together, the
// degrees with at least `degreeDigits` digits and the minutes and the
// seconds' whole part with two each (38 30 0.5 is 383000.5, never 3 degrees
// 83 minutes). A text of another shape loses its separators alone.
std::string JoinSeparated(const std::string& text, char separator, std::size_t degreeDigits) {
  std::vector<std::string> parts;
  for (const std::string& piece : SplitAt(text, std::string(1, separator)))
    if (!piece.empty()) parts.push_back(piece);
  if (parts.size() != 3) return Without(text, separator);
  const std::size_t point = parts[2].find('.');
  const std::string wholeSeconds = parts[2].substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : parts[2].substr(point);
  return ZeroPadded(parts[0], degreeDigits) + ZeroPadded(parts[1], 2) + ZeroPadded(wholeSeconds, 2) + fraction;
}

// The separator of a text in separated degrees, minutes and seconds: the
// blank, dash or comma that stands at one of `places` (1-based), else the
// first of them that follows the degrees (one digit of degrees puts it one
// place sooner); 0 for a text of another layout.
char SeparatorOf(const std::string& text, std::initializer_list<std::size_t> places) {
  for (char c : {' ', '-', ','})
    for (std::size_t place : places)
      if (CharAt(text, place) == c) return c;
  const std::size_t digits = text.find_first_not_of("0123456789");
  if (digits == 0 || digits == std::string::npos) return 0;
  const char c = text[digits];
  return c == ' ' || c == '-' || c == ',' ? c : 0;
}

// True for decimal degrees: digits with the point after the first, second
// or (a longitude) third of them. A packed angle has at least five digits
// before its point.
bool IsDecimalDegrees(const std::string& text, AngleAxis axis) {
  const std::size_t point = text.find('.');
  const std::size_t most = axis == AngleAxis::Latitude ? 2 : 3;
  if (point == std::string::npos || point == 0 || point > most) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != point && (text[i] < '0' || text[i] > '9')) return false;
  return true;
}

// A coordinate as stored, from decimal degrees (the packed form with five
// decimals, by the one writer) or a separated or packed text (its degrees
// padded). `text` is unsigned here: its side is in the hemisphere already.
// False for decimal degrees no mark can hold (beyond 90 of latitude, a full
// turn of longitude): the one writer gives no text for them, and a line
// with such a coordinate holds no position, not a blank one.
bool NormaliseCoordinate(std::string& text, AngleAxis axis) {
  const bool latitude = axis == AngleAxis::Latitude;
  text = TrimBlanks(text);
  if (IsDecimalDegrees(text, axis) || (latitude ? CharAt(text, 3) == '.' : CharAt(text, 4) == '.' || CharAt(text, 3) == '.')) {
    const bool given = !text.empty();
    text = StoredAngleOf(DegToRad(Val(text)), axis, 5).text;
    return !given || !text.empty();
  }
  if (const char separator = latitude ? SeparatorOf(text, {3}) : SeparatorOf(text, {4, 3}))
    text = JoinSeparated(text, separator, latitude ? 2 : 3);
  text = PaddedAngleText(text, axis);
  return true;
}

// The hemisphere letter written inside a coordinate's text, taken out of
// it: `first` or else `second`, 0 when neither stands there.
char TakeLetter(std::string& text, char first, char second) {
  for (char letter : {first, second}) {
    if (text.find(letter) == std::string::npos) continue;
    text = Without(text, letter);
    return letter;
  }
  return 0;
}

// True when a coordinate's text, its letter taken out, carries a minus
// sign in front.
bool CarriesMinus(std::string text, char first, char second) {
  TakeLetter(text, first, second);
  bool minus = false;
  UnsignedAngleText(text, minus);
  return minus;
}

// The side of a coordinate of the file: a hemisphere letter inside the text
// (which goes from it) or in the line's hemisphere column wins. Else, in a
// signed file (one whose coordinates carry a minus sign anywhere), the sign
// gives the side as every signed file does: plus north and east, minus
// south and west. A file with no sign keeps the column's own side (N, W).
// The text loses its sign.
void TakeHemisphere(std::string& text, std::string& hemisphere, bool letterGiven, bool signedFile,
                    char first, char second, AngleAxis axis) {
  if (const char letter = TakeLetter(text, first, second)) {
    hemisphere = std::string(1, letter);
    letterGiven = true;
  }
  bool minus = false;
  const std::string unsigned_ = UnsignedAngleText(text, minus);
  if (minus) text = unsigned_;
  if (letterGiven || !signedFile || IsBlankField(text)) return;
  hemisphere = StoredLetter(SignedFromFileDegrees(minus ? -1 : 1, axis) < 0, axis);
}

// True when a latitude and longitude text as stored is a position a mark
// can hold; a text left blank is no position and passes.
bool StoredTextsInRange(const std::string& lat, const std::string& lon) {
  double latitude = 0, longitude = 0;
  for (auto [text, angle] : {std::pair{&lat, &latitude}, std::pair{&lon, &longitude}}) {
    if (IsBlankField(*text)) continue;
    std::string work = *text, error;
    DMSToRad(work, *angle, error);
    if (!error.empty()) return false;
  }
  return PositionInRange(latitude, longitude);
}

// One line's values after the steps that shape them.
struct DelimLine {
  int16_t point = 0;  // 1-9999, or 0 for none
  std::string pid, designation, description, satUse, date, setAgency, recAgency, ortho;
  std::string lat, lon, latHemi = "N", lonHemi = "W", technique;
  bool inRange = true;  // the position is one a mark can hold (or none)
  bool designationGiven = false;  // by the line's own Designation column
  bool noPlanePosition = false;   // plane coordinate columns left blank, no latitude or longitude
  bool noNumber = false;          // a coordinate given holds no number
};

class DelimImporter {
 public:
  DelimImporter(const DelimImportSetup& setup, PosImportReport& report)
      : setup_(setup), roles_(RolesOf(setup.columnTypes)), r_(report) {}

  // Reads the zone line when plane coordinates may come. False on a failure
  // (the report says why).
  bool Prepare() {
    if (roles_.north < 0) return true;
    unit_ = setup_.units;
    zoneName_ = setup_.zone;
    if (TrimBlanks(setup_.zone).empty()) return true;
    std::string name = setup_.zone;
    return Fail(GetZoneRecord(name, "", zoneLine_));
  }

  bool OpenProject() { return Fail(project_.Open(strDesFileName)); }

  // Looks at the data lines (upper-cased) for a coordinate carrying a minus
  // sign: such a file is signed throughout.
  void ReadSigns(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      if (line.empty()) break;
      if (line[0] == '#') continue;
      const auto [lat, lon] = CoordinateFields(line);
      // A lone "-" holds no number: it signs nothing (its line is left out).
      if ((HoldsNumber(lat) && CarriesMinus(lat, 'N', 'S')) || (HoldsNumber(lon) && CarriesMinus(lon, 'E', 'W'))) {
        signedFile_ = true;
        return;
      }
    }
  }
  // Puts the marks written so far into the project file.
  bool Commit() { return Fail(project_.Commit()); }

  // One line (upper-cased, not empty, no comment). False when it stopped the
  // import.
  bool ImportLine(const std::string& text, std::size_t lineNumber) {
    DelimLine l;
    if (!Read(text, lineNumber, l)) return false;
    const std::string name = TrimBlanks(l.designation);
    where_ = "line " + std::to_string(lineNumber) + (name.empty() ? "" : " (" + name + ")");
    if (l.noNumber) {
      NotTaken(r_, where_, "its coordinates hold no number");
      return true;
    }
    if (!l.inRange) {
      LeaveOut(r_, where_);
      return true;
    }
    if (l.noPlanePosition) {
      NotTaken(r_, where_, "no plane coordinates");
      return true;
    }
    return Store(l);
  }

  int16_t updated = 0, created = 0;

 private:
  bool Fail(const std::string& why) {
    if (why.empty()) return true;
    r_.message = why;
    return false;
  }

  bool Read(const std::string& text, std::size_t lineNumber, DelimLine& l) {
    const std::vector<std::string> fields = FieldsOf(text, setup_.delimiter);
    if (roles_.highest >= static_cast<int>(fields.size())) return Fail(kSubscriptOutOfRange);
    auto field = [&](int column) {
      return column >= 0 ? fields[static_cast<std::size_t>(column)] : std::string();
    };
    if (roles_.point >= 0) {
      const double value = std::nearbyint(Val(field(roles_.point)));
      if (!(value >= INT16_MIN && value <= INT16_MAX)) return Fail(kOverflow);
      l.point = static_cast<int16_t>(value);
    }
    l.pid = field(roles_.pid);
    // A PID field of blanks names no mark (it would match every mark
    // without a PID).
    if (TrimBlanks(l.pid).empty()) l.pid.clear();
    l.designation = field(roles_.designation);
    l.description = field(roles_.description);
    l.satUse = field(roles_.satUse);
    l.date = field(roles_.date);
    l.setAgency = field(roles_.setAgency);
    l.recAgency = field(roles_.recAgency);
    l.ortho = field(roles_.ortho);
    l.lat = field(roles_.lat);
    l.lon = field(roles_.lon);
    // A hemisphere field left blank gives no letter: the column's own side
    // (N, W) stands, as without the column.
    if (roles_.latHemi >= 0 && !IsBlankField(field(roles_.latHemi)))
      l.latHemi = TrimBlanks(field(roles_.latHemi));
    if (roles_.lonHemi >= 0 && !IsBlankField(field(roles_.lonHemi)))
      l.lonHemi = TrimBlanks(field(roles_.lonHemi));
    bool latLetter = roles_.latHemi >= 0 && !IsBlankField(field(roles_.latHemi));
    bool lonLetter = roles_.lonHemi >= 0 && !IsBlankField(field(roles_.lonHemi));
    l.designationGiven = roles_.designation >= 0 && !IsBlankField(l.designation);
    const std::string techniqueField = field(roles_.tech);

    if (roles_.designation < 0) {
      if (l.pid.empty()) l.designation = std::to_string(l.point);
      else if (!l.description.empty()) l.designation = l.description;
    }
    // A coordinate given with no number in it (a heading line's
    // "LATITUDE", a lone ".") is no position at 0: the line is left out.
    const std::string north = field(roles_.north), east = field(roles_.east);
    for (const std::string* given : std::initializer_list<const std::string*>{&l.lat, &l.lon, &north, &east})
      if (!IsBlankField(*given) && !HoldsNumber(*given)) {
        l.noNumber = true;
        return true;
      }
    // A plane coordinate left blank is no coordinate (never the zone's
    // origin): the line then holds no plane position.
    if (!IsBlankField(north) && !IsBlankField(east)) {
      if (!PlaneToGeographic(north, east, lineNumber, l)) return false;
      // The converted position carries its own letters.
      latLetter = lonLetter = true;
    } else if ((roles_.north >= 0 || roles_.east >= 0) && IsBlankField(l.lat) && IsBlankField(l.lon)) {
      l.noPlanePosition = true;
    }
    if (l.point < 1 || l.point > kMaxSsn) l.point = 0;
    l.designation = UpperCase1252(l.designation);
    if (roles_.date >= 0)
      if (const auto day = DateFromText(l.date)) l.date = FormatDate(*day, "yyyymmdd");
    if (roles_.lat >= 0 && roles_.lat == roles_.lon) {
      const std::string both = field(roles_.lat);
      const std::size_t w = both.find('W');
      if (w != std::string::npos && w > 0) {
        l.lat = both.substr(0, w);
        l.lon = both.substr(w);
      }
    }
    TakeHemisphere(l.lat, l.latHemi, latLetter, signedFile_, 'N', 'S', AngleAxis::Latitude);
    TakeHemisphere(l.lon, l.lonHemi, lonLetter, signedFile_, 'E', 'W', AngleAxis::Longitude);
    // Every line starts from the dialog's technique: an unknown code in the
    // technique field never keeps the one of the line before.
    if (techniqueField == "X" || techniqueField == "HH1") l.technique = "X";
    else if (techniqueField == "W" || techniqueField == "HH2") l.technique = "W";
    else l.technique = setup_.hTech;
    const bool latHeld = NormaliseCoordinate(l.lat, AngleAxis::Latitude);
    const bool lonHeld = NormaliseCoordinate(l.lon, AngleAxis::Longitude);
    // Hand-held precision: seconds cut (not rounded) to two or one decimal.
    if (l.technique == "X") {
      l.lat = l.lat.substr(0, 9) + "   ";
      l.lon = l.lon.substr(0, 10) + "   ";
    } else if (l.technique == "W") {
      l.lat = l.lat.substr(0, 8) + "    ";
      l.lon = l.lon.substr(0, 9) + "    ";
    }
    l.inRange = latHeld && lonHeld && StoredTextsInRange(l.lat, l.lon);
    return true;
  }

  // The latitude and longitude texts of a line's fields as the file gives
  // them (a combined column split at its "W"); empty for a line too short.
  std::pair<std::string, std::string> CoordinateFields(const std::string& text) const {
    const std::vector<std::string> fields = FieldsOf(text, setup_.delimiter);
    if (roles_.highest >= static_cast<int>(fields.size())) return {};
    auto field = [&](int column) {
      return column >= 0 ? fields[static_cast<std::size_t>(column)] : std::string();
    };
    std::string lat = field(roles_.lat), lon = field(roles_.lon);
    if (roles_.lat >= 0 && roles_.lat == roles_.lon) {
      const std::size_t w = lat.find('W');
      if (w != std::string::npos && w > 0) {
        lon = lat.substr(w);
        lat.resize(w);
      }
    }
    return {lat, lon};
  }

  // Plane coordinates to the line's latitude and longitude texts, with the
  // inverse of the zone's own projection. A line whose coordinates cannot be
  // converted is refused: it is never stored without a position.
  bool PlaneToGeographic(const std::string& northText, const std::string& eastText,
                         std::size_t lineNumber, DelimLine& l) {
    double north = Val(northText), east = Val(eastText);
    if (unit_ == "iFT" || unit_ == "sFT") {
      north = ToMeters(north, unit_);
      east = ToMeters(east, unit_);
    }
    if (!HasZoneProjection(zoneLine_))
      return Fail("The plane coordinates of line " + std::to_string(lineNumber) +
                  " cannot be converted: no zone \"" + TrimBlanks(zoneName_) +
                  "\" in zones.txt.");
    double phi = 0, lambda = 0, gamma = 0, k = 0;
    if (!Fail(ZoneInverse(zoneLine_, phi, lambda, north, east, gamma, k))) return false;
    const StoredAngle lat = StoredAngleOf(phi, AngleAxis::Latitude, 5);
    const StoredAngle lon = StoredAngleOf(lambda, AngleAxis::Longitude, 5);
    if (lat.text.empty() || lon.text.empty())
      return Fail("The plane coordinates of line " + std::to_string(lineNumber) +
                  " give no position.");
    l.lat = lat.text;
    l.latHemi = lat.letter;
    l.lon = lon.text;
    l.lonHemi = lon.letter;
    return true;
  }

  // Matches the line to a mark and updates or creates it.
  bool Store(const DelimLine& l) {
    ClearDescRecord();
    int ssn = l.point;
    bool haveRecord = false;
    if (!l.pid.empty()) {
      int16_t flag = 1;
      project_.FindRecordByPid(flag, l.pid);
      if (flag == 1) return Fail(project_.error());
      ssn = flag == 0 ? CIntRound(Val(CurDesc.SSN.view())) : 0;
      haveRecord = flag == 0;
    }
    if (ssn == 0) {
      std::string error;
      project_.FindMarkByDesignation(l.designation, error);
      if (error.empty()) {
        const std::string storedPid = TrimBlanks(BlankNuls(CurDesc.PID.view()));
        const bool otherMark = !l.pid.empty() && !storedPid.empty() && storedPid != TrimBlanks(l.pid);
        // A deleted slot carries no SSN (0): no mark to update, a new one.
        if (!otherMark) ssn = CIntRound(Val(CurDesc.SSN.view()));
      } else if (error != kMsgPointNotFound) {
        return Fail(error);
      }
    } else if (!haveRecord && intSSNIndex[static_cast<std::size_t>(ssn)] != 0) {
      // Matched by its point number alone, on an SSN that holds a mark:
      // that mark is updated as a PID match would be (never replaced by a
      // cleared record).
      int16_t flag = 1;
      project_.ReadDescRecord(flag, ssn);
      if (flag != 0) return Fail(kMsgRecordNotFound + FormatNumber(ssn, "0000"));
    } else if (!haveRecord) {
      // Matched by its point number alone on an SSN with no mark: a new
      // mark there, named by the line's own designation when it gives one.
      return Update(l, ssn, true);
    }
    if (ssn >= 1 && ssn <= kMaxSsn) return Update(l, ssn, false);
    return Create(l);
  }

  bool Update(const DelimLine& l, int ssn, bool isNew) {
    if (Val(CurDesc.SSN.view()) == 0) CurDesc.SSN = FormatNumber(ssn, "0000");
    if (isNew && l.designationGiven) CurDesc.Designation = l.designation;
    if (IsBlankField(CurDesc.Designation.view())) CurDesc.Designation = FormatNumber(ssn, "0000");
    if (IsBlankField(CurDesc.DRCode.view())) CurDesc.DRCode = "D";
    if (IsBlankField(CurDesc.SetAgency.view())) CurDesc.SetAgency = l.setAgency;
    if (IsBlankField(CurDesc.RecAgency.view())) CurDesc.RecAgency = l.recAgency;
    if (CurDesc.HSource.str() == "A") {
      NotTaken(r_, where_, "the mark's position is adjusted");
      return true;
    }
    if (!PositionCloseEnough(l)) {
      NotTaken(r_, where_, IsBlankField(l.lat) || IsBlankField(l.lon) ? "no position" : "Difference > 10 seconds");
      return true;
    }

    if (IsBlankField(CurDesc.PID.view())) CurDesc.PID = l.pid;
    if (IsBlankField(CurDesc.SatUse.view())) CurDesc.SatUse = l.satUse;
    SetImportedPosition(l);
    if (!l.date.empty()) CurDesc.HAdjDate = l.date;
    // The line's height is in metres on the set-up's datum: it takes both
    // with it, never the units or datum of the height it replaces.
    if (!TrimBlanks(l.ortho).empty()) PutHeightInMetres(CurDesc, l.ortho, setup_.vDatum);
    bool leftOut = false;
    if (!Write(leftOut)) return false;
    if (!leftOut) ++(isNew ? created : updated);
    return true;
  }

  bool Create(const DelimLine& l) {
    // No SSN left (the project holds 9999): the line is named and left out.
    const int ssn = NewMarkSsn(project_, r_, where_);
    if (ssn == 0) return true;
    ClearDescRecord();
    CurDesc.DRCode = "R";
    CurDesc.RecCode = "M";
    CurDesc.SSN = FormatNumber(ssn, "0000");
    CurDesc.Designation = l.designation;
    CurDesc.PID = l.pid;
    CurDesc.NewText = TrimBlanks(l.description);
    CurDesc.SatUse = l.satUse;
    SetImportedPosition(l);
    CurDesc.HAdjDate = l.date;
    CurDesc.SetAgency = l.setAgency;
    CurDesc.RecAgency = l.recAgency;
    CurDesc.VDatum = setup_.vDatum;
    PutHeightInMetres(CurDesc, l.ortho, setup_.vDatum);
    bool leftOut = false;
    if (!Write(leftOut)) return false;
    if (!leftOut) ++created;
    return true;
  }

  // The fields an imported position sets on every written mark (the
  // position texts as NormaliseCoordinate wrote them).
  void SetImportedPosition(const DelimLine& l) {
    SetPosition(CurDesc, StoredAngle{l.lat, l.latHemi}, StoredAngle{l.lon, l.lonHemi});
    CurDesc.HSource = setup_.hSource;
    CurDesc.HDatum = setup_.hDatum;
    CurDesc.HOrder = setup_.hOrder;
    CurDesc.HTech = l.technique;
    CurDesc.VSource = setup_.vSource;
    CurDesc.VOrder = setup_.vOrder;
    CurDesc.VTech = setup_.vTech;
  }

  // A stored position is replaced only by one within 10 seconds of arc in
  // latitude and in longitude, each on its side of the equator and the
  // meridian (and by a longitude that reads as an angle).
  bool PositionCloseEnough(const DelimLine& l) const {
    // A stored coordinate that is blank or unreadable is replaced; one of 0
    // degrees is a position like any other.
    const MarkPosition stored = PositionOf(CurDesc);
    if (!stored.readable()) return true;
    const double storedLat = stored.latitude.radians, storedLon = stored.longitude.radians;
    std::string error, lonError;
    const double lat = SignedAngle(l.lat, l.latHemi, AngleAxis::Latitude, error);
    const double lon = SignedAngle(l.lon, l.lonHemi, AngleAxis::Longitude, lonError);
    const double limit = DegToRad(10.0 / 3600.0);
    return std::fabs(storedLat - lat) <= limit && std::fabs(storedLon - lon) <= limit &&
           lonError.empty();
  }

  // Stages CurDesc; a mark that would hold "@" is named and left out
  // (`leftOut`), and the import goes on.
  bool Write(bool& leftOut) { return Fail(StageImportedMark(project_, r_, where_, &leftOut)); }

  const DelimImportSetup& setup_;
  const DelimRoles roles_;
  PosImportReport& r_;
  StagedProject project_;
  std::string zoneLine_, zoneName_, unit_;
  std::string where_;  // the line now read, as the report names it
  bool signedFile_ = false;  // a coordinate of the file carries a minus sign
};

std::string FirstCharacters(const std::string& file, std::size_t count,
                            std::vector<std::string>& list) {
  list.clear();
  const std::filesystem::path path = SupportFile(file);
  std::vector<std::string> lines;
  std::string error;
  ReadLines(path.empty() ? strSupportPath + file : path.string(), lines, error);
  if (!error.empty()) return error;
  for (const std::string& line : lines) {
    const std::string t = TrimBlanks(line);
    if (!t.empty()) list.push_back(t.substr(0, count));
  }
  return {};
}

}  // namespace

std::string DelimiterOfEntry(std::string_view entry) {
  if (entry.empty()) return {};
  const char c = entry.size() == 1 ? entry[0] : entry[entry.size() - 2];
  return std::string(1, c == ' ' ? '\t' : c);
}

std::string DelimiterConflict(const std::string& delimiter, const DelimColumnTypes& types) {
  for (const std::string& t : types)
    if (!t.empty() && t.find(delimiter) != std::string::npos)
      return std::string(kDelimInvalidForType).append("\r\n").append(t);
  return {};
}

bool DelimTypesDuplicated(const DelimColumnTypes& types) {
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (types[i].empty() || types[i] == "Other (ignore)") continue;
    for (std::size_t j = i + 1; j < types.size(); ++j)
      if (types[j] == types[i]) return true;
  }
  return false;
}

std::string LoadDelimDialogLists(DelimDialogLists& lists) {
  for (auto [file, count, list] :
       {std::tuple{"zones.txt", 5, &lists.zones}, std::tuple{"POSITION_TECHNIQUE.DAT", 1, &lists.hTech},
        std::tuple{"Elevation_Source.dat", 1, &lists.vSource},
        std::tuple{"Vertical_Datum.dat", 2, &lists.vDatum},
        std::tuple{"Elevation_Technique.dat", 1, &lists.vTech}})
    if (std::string error = FirstCharacters(file, static_cast<std::size_t>(count), *list);
        !error.empty())
      return error;
  return {};
}

PosImportReport ImportDelimitedPositions(const std::string& file, const DelimImportSetup& setup,
                                         const DelimImportProgress& progress) {
  PosImportReport r;
  r.title = strProgramTitle;
  DelimImporter importer(setup, r);
  if (!importer.Prepare()) return r;
  std::string error;
  ComputeSsnRange(error);
  if (!error.empty()) {
    r.message = error;
    return r;
  }
  std::vector<std::string> lines;
  if (r.message = ReadPositionFileLines(file, lines); !r.message.empty()) return r;
  if (!importer.OpenProject()) return r;
  {
    std::vector<std::string> upper;
    upper.reserve(lines.size());
    for (const std::string& line : lines) upper.push_back(UpperCase1252(line));
    importer.ReadSigns(upper);
  }

  const long last = static_cast<long>(lines.size()) - 1;
  if (progress.begin) progress.begin(static_cast<int>((last > 0 ? last : 0) / 5 + 1));
  // The marks of the lines before a stop are written; a failed writing
  // leaves the project as it was and is what the report says.
  auto finish = [&] {
    const std::string stop = r.message;
    const bool written = importer.Commit();
    if (progress.end) progress.end();
    if (written) {
      r.message = stop.empty() ? stop : stop + LeftOutLines(r);
      r.added = importer.created;
      r.updated = importer.updated;
    }
    return written && stop.empty();
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line = UpperCase1252(lines[i]);
    if (line.empty()) break;
    if (line[0] != '#' && !importer.ImportLine(line, i + 1)) {
      finish();
      return r;
    }
    if (i % 5 == 0 && progress.step) progress.step(static_cast<int>(i / 5));
  }
  if (!finish()) return r;
  IndexDesFile(strDesFileName, error);
  if (!error.empty()) {
    r.message = error;
    return r;
  }
  r.completed = true;
  if (r.updated > 0) r.message = std::to_string(r.updated) + " Points updated.";
  if (r.added > 0) r.message += "\r\n" + std::to_string(r.added) + " Points created.";
  r.message += LeftOutLines(r);
  return r;
}
