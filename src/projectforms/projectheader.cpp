/*
 * Carries the texts of the two project data windows into record 1 of a project file and back, and
 * checks or works out the values those boxes hold. A write runs from the shift check through
 * BuildProjectHeader, which fills CurDesc, then under a lock puts back the stored fields of boxes
 * left alone, and ends with the record writer and the index rebuild. ReadProjectHeader goes the
 * other way, from CurDesc to the boxes. strDesFileName names the project throughout, and building
 * or reading also changes the project-wide strings, so the order of calls matters to whoever uses
 * those strings. The support table lookups hold no state and read their table afresh on each call
 * that needs it.
 */
#include "projectforms/projectheader.h"
#include "projectforms/projectaccession.h"

#include <cmath>
#include <filesystem>

#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "platform/settings.h"
#include "store/anglehelpers.h"
#include "store/maintenance.h"
#include "store/newproject.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfileio.h"
#include "store/projectfile.h"
#include "store/startup.h"
#include "store/texthelpers.h"
#include "store/markposition.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

// A string added here belongs in the list of ResetProjectHeaderValues too, or it carries its old
// value through a reset.
std::string strProjTitle, strProjVOrder, strProjVClass;
std::string strProjStartDate, strProjEndDate;
std::string strShiftLat, strShiftLon;
std::string strDataSetAccession;

namespace {
void ResetProjectHeaderValues() {
  for (std::string* s : {&strProjTitle, &strProjVOrder, &strProjVClass, &strProjStartDate,
                         &strProjEndDate, &strShiftLat, &strShiftLon, &strDataSetAccession})
    s->clear();
}
}  // namespace
PV_PROGRAM_STATE(ResetProjectHeaderValues);

namespace {

// Saves and reads share this section, so the "COP" and "VDatum" values that SaveHeaderSettings
// stores are the ones ReadUdfHeader and ReadHeaderSettings find.
const char* const kSettings = "Settings";

// A stored field without its leading and trailing blanks (NULs count as
// content), as a box shows it.
std::string TrimmedField(std::string_view field) {
  // For "  41 " the first non-blank is at 2 and the last at 3, so two characters, "41", are taken.
  // An empty or all-blank field has no such position and must leave early, since substr from npos
  // throws.
  const std::size_t b = field.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(field.substr(b, field.find_last_not_of(' ') - b + 1));
}

// The stored header's lowest latitude or longitude (or its letter) kept
// where the boxes give none.
template <AngleAxis axis>
void KeepText(DescRecord& out, const DescRecord& stored) {
  // Copies the field with its blanks and leaves the letter alone. Text and letter come from
  // separate boxes, so one can be kept while the other takes what the user typed.
  SetPositionText(out, axis, PositionOf(stored).of(axis).field);
}
template <AngleAxis axis>
void KeepLetter(DescRecord& out, const DescRecord& stored) {
  SetPositionLetter(out, axis, PositionOf(stored).of(axis).letterField);
}

int CurrentYear() {
  int y = 0, m = 0, d = 0;
  DateParts(Today(), y, m, d);
  return y;
}

bool YearAcceptable(std::string_view yearText, int currentYear) {
  // Both ends count: 1850 and the current year itself pass.
  double year = Val(yearText);
  return year >= 1850 && year <= currentYear;
}

}  // namespace

// --- Dates ---------------------------------------------------------------

bool isValidDate(std::string_view strDate, int currentYear) {
  // Zero means today's year. Passing a year makes the year and year-month checks independent of
  // the clock.
  if (currentYear == 0) currentYear = CurrentYear();
  if (strDate.size() == 4) return YearAcceptable(strDate, currentYear);
  // "202413" splits into year "2024" and month 13 and is refused; MidText counts characters from
  // 1.
  if (strDate.size() == 6) {
    double month = Val(MidText(strDate, 5, 2));
    return YearAcceptable(MidText(strDate, 1, 4), currentYear) && month >= 1 && month <= 12;
  }
  // "20240315" becomes "03/15/2024". Characters after the eighth are not looked at, and a text too
  // short for the pieces leaves them empty, for DateFromText to judge.
  std::string mdy = std::string(MidText(strDate, 5, 2)) + "/" + std::string(MidText(strDate, 7, 2)) +
                    "/" + std::string(MidText(strDate, 1, 4));
  std::optional<double> day = DateFromText(mdy);
  // The comparison is strict, so "18500101" is refused although "1850" alone passes.
  return day && *day > DateSerial(1850, 1, 1);
}

HeaderDateCheck CheckHeaderDates(std::string_view start, std::string_view comp, int currentYear) {
  HeaderDateCheck check;
  // Blankness is judged on the trimmed text, but isValidDate gets the text as typed. The length
  // picks the date form there, so a blank beside a four-digit year sends it down the full-date
  // path.
  if (!TrimBlanks(start).empty() && !isValidDate(start, currentYear)) {
    check.startBad = true;
    check.message = kMsgInvalidStart;
    check.result = 1;
  }
  if (!TrimBlanks(comp).empty() && !isValidDate(comp, currentYear)) {
    check.compBad = true;
    // Appended rather than assigned, so that when both dates fail the two messages stand on
    // separate lines.
    check.message += "\r\n";
    check.message += kMsgInvalidComp;
    check.result = 1;
  }
  return check;
}

// --- Plotting shifts -----------------------------------------------------

bool ComputePlottingShift(const std::string& actual, const std::string& photo, float& shift,
                          std::string& shown) {
  // DMSToRad works on local copies, so whatever it does to its arguments leaves the caller's texts
  // alone.
  std::string a = actual, p = photo, ignored;
  double actualRad = 0, photoRad = 0;
  DMSToRad(a, actualRad, ignored);
  DMSToRad(p, photoRad, ignored);
  // Radians to degrees, then 3600 seconds to the degree: a difference of PI / 648000 gives 1.0. A
  // photo angle larger than the actual one gives a positive shift. The value is set before the
  // limit test, so the caller has it even when the result is false.
  shift = static_cast<float>((photoRad - actualRad) / PI * 180.0 * 3600.0);
  if (std::fabs(shift) > kMaxPlottingShift) return false;
  shown = FormatSingle(shift, "######0.00");
  return true;
}

std::string CheckShiftText(std::string_view text) {
  // Judged by the stored form, not by the typed length: "99.99" and "-9.99" fill the five places,
  // while "100" becomes "100.00" and "-10" becomes "-10.00", six characters each, and both are
  // refused. An empty box passes before the number test, which would otherwise have to accept it.
  std::string t = TrimBlanks(text);
  if (t.empty()) return "";
  // Any number whose stored form fits its five header places is kept as
  // typed; only the shift dialog's Compute holds a shift to 3 seconds.
  if (!IsNumericText(t) || FormatShift(t).size() > kShiftWidth) return kMsgInvalidShift;
  return "";
}

// CheckShiftText and BuildProjectHeader both go through here, so the width that is checked is the
// width that is stored. "1.5" becomes " 1.50".
std::string FormatShift(std::string_view text) { return PadFormat(text, "#0.00"); }

// --- Limits --------------------------------------------------------------

ProjectLimits LimitsFromExtent(double minLat, double minLon, double maxLat, double maxLon,
                               double maxHeight, const std::string& latHemi,
                               const std::string& lonHemi) {
  // Cuts to whole seconds before packing. A latitude of 41.5 degrees is 149400 seconds: as a
  // minimum it packs to 413000, as a maximum it gains a second and packs to 413001. Floor plus one
  // is larger than any value it came from, so the maximum lies strictly beyond the outermost mark.
  auto packed = [](double degrees, bool addSecond, bool longitude) {
    double seconds = std::floor(degrees * 3600.0) + (addSecond ? 1.0 : 0.0);
    std::string out;
    RadToDMS(DegToRad(seconds / 3600.0), out, 4, 0, false, longitude);
    return out;
  };
  ProjectLimits l;
  l.MaxLat = packed(maxLat, true, false);
  l.MinLat = packed(minLat, false, false);
  l.MaxLon = packed(maxLon, true, true);
  l.MinLon = packed(minLon, false, true);
  l.latHemi = latHemi;
  l.lonHemi = lonHemi;
  l.MaxEl = FormatNumber(maxHeight, "###0.000");
  return l;
}

bool ComputeProjectLimits(const std::string& path, ProjectLimits& limits, std::string& errorText) {
  errorText.clear();
  if (path.empty() || !disk::IsFile(path)) {
    errorText = "File not found";
    return false;
  }
  double minLat = 0, minLon = 0, maxLat = 0, maxLon = 0, maxHeight = 0;
  // The limits carry these letters unless GetProjectExtent puts others in their place.
  std::string latHemi = "N", lonHemi = "W";
  GetProjectExtent(path, minLat, minLon, maxLat, maxLon, maxHeight, latHemi, lonHemi);
  limits = LimitsFromExtent(minLat, minLon, maxLat, maxLon, maxHeight, latHemi, lonHemi);
  return true;
}

std::string NormaliseLongitudeLimit(std::string_view text) {
  std::string t = TrimBlanks(text);
  std::size_t point = t.find('.');
  // The position of the point is also the count of characters before it; without a point the whole
  // text counts. "743000.5" has six and becomes "0743000.5", while "1053000" has seven and stays.
  // The characters are counted, not checked to be digits.
  std::size_t whole = point == std::string::npos ? t.size() : point;
  if (whole == 6) t.insert(t.begin(), '0');
  return t;
}

std::string FormatLinePart(std::string_view text) {
  // A number here is digits only: "1E2" is a part code, not a hundred.
  const std::string t = TrimBlanks(text);
  // Anything but plain digits comes back exactly as typed, with its blanks; so does an empty box.
  // "7" becomes "0007", while "12.5" is left alone because of its point.
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return std::string(text);
  return FormatNumber(Val(text), "0000");
}

// --- Support tables ------------------------------------------------------

bool ReadSupportTable(const std::string& name, std::vector<std::string>& lines,
                      std::string& errorText) {
  errorText.clear();
  fs::path file = SupportFile(name);
  if (file.empty()) {
    errorText = "File not found: " + name;
    return false;
  }
  // Read into a local list first, so that a failed read leaves the caller's lines as they were.
  std::vector<std::string> read;
  ReadLines(file.string(), read, errorText);
  if (!errorText.empty()) return false;
  // Drops a single empty entry at the end. Further empty lines before it stay, and callers that
  // make one entry per line turn them into entries too.
  if (!read.empty() && read.back().empty()) read.pop_back();
  lines = std::move(read);
  return true;
}

bool StateCodesOfUs(std::vector<std::string>& codes, std::string& errorText) {
  std::vector<std::string> lines;
  if (!ReadSupportTable("Country.dat", lines, errorText)) return false;
  // Cleared only once the table has been read, so a failure leaves the caller's old list in place.
  // The other list readers here do the same.
  codes.clear();
  bool inUs = false;
  for (const std::string& raw : lines) {
    std::string line = TrimBlanks(raw);
    const std::string_view kind = MidText(line, 1, 2);
    if (kind == "RA") {
      // Every "RA" line sets the flag anew, so the next country's line ends the run of states.
      // With an "RA" line of US before it, a line "RB  NY" gives "NY"; the same line under another
      // country is passed over.
      inUs = MidText(line, 5, 2) == "US";
    } else if (inUs && kind == "RB") {
      codes.emplace_back(MidText(line, 5, 2));
    }
  }
  return true;
}

bool VerticalDatumCodes(std::vector<std::string>& codes, std::string& errorText) {
  std::vector<std::string> lines;
  if (!ReadSupportTable("Vertical_Datum.dat", lines, errorText)) return false;
  codes.clear();
  // One entry for each line, in table order and untrimmed; an empty line gives an empty code.
  for (const std::string& line : lines) codes.emplace_back(MidText(line, 1, 2));
  return true;
}

bool AgencyGroupLines(std::vector<std::string>& lines, std::string& errorText) {
  return ReadSupportTable("Groups.dat", lines, errorText);
}

bool HorizontalDatumLines(std::vector<std::string>& lines, std::string& errorText) {
  if (!ReadSupportTable("Horizontal_Datum.dat", lines, errorText)) return false;
  // HorizontalDatumCode compares with these upper-cased lines, so a datum name typed in lower case
  // finds no code.
  for (std::string& line : lines) line = UpperCase1252(line);
  return true;
}

bool EllipsoidNames(std::vector<std::string>& names, std::string& errorText) {
  std::vector<std::string> lines;
  if (!ReadSupportTable("Ellipsoid.dat", lines, errorText)) return false;
  names.clear();
  // Names shorter than their column keep their trailing blanks here; SaveHeaderSettings trims them
  // when it stores the choice.
  for (const std::string& line : lines) names.push_back(UpperCase1252(MidText(line, 1, 16)));
  return true;
}

bool AgenciesOfGroup(std::string_view group, std::vector<std::string>& agencies,
                     std::string& errorText) {
  std::vector<std::string> lines;
  if (!ReadSupportTable("Contrib.dat", lines, errorText)) return false;
  agencies.clear();
  // The comparison is with a single character, so a group text of two or more characters finds
  // nothing. The agency codes keep the blanks that pad them to six places.
  for (const std::string& line : lines)
    if (MidText(line, 1, 1) == group) agencies.emplace_back(MidText(line, 2, 6));
  return true;
}

bool AgencyNameOf(std::string_view agency, std::string& name, std::string& errorText) {
  std::vector<std::string> lines;
  if (!ReadSupportTable("Contrib.dat", lines, errorText)) return false;
  // Emptied after the table has been read: an unknown agency gives "" and true, while a failed
  // read gives false and leaves the old name.
  name.clear();
  const std::string wanted = TrimBlanks(agency);
  for (const std::string& raw : lines) {
    std::string line = TrimBlanks(raw);
    // Both sides are trimmed, so a four-letter code matches its blank-padded column. Columns are
    // counted from the first non-blank character of the line, and the first match ends the search.
    if (TrimBlanks(MidText(line, 2, 6)) == wanted) {
      name = MidText(line, 8);
      break;
    }
  }
  return true;
}

bool EllipsoidFigures(std::string_view name, std::string& semiMajor, std::string& invFlattening,
                      std::string& semiMinor, std::string& errorText) {
  std::vector<std::string> lines;
  if (!ReadSupportTable("Ellipsoid.dat", lines, errorText)) {
    // Replaces the reader's own reason with a fixed text, so the caller does not learn whether the
    // table was missing or unreadable.
    errorText = kMsgEllipsoidFile;
    return false;
  }
  const std::string wanted = TrimBlanks(name);
  for (const std::string& raw : lines) {
    std::string line = TrimBlanks(raw);
    // The name may stand anywhere in the line and letter case counts. Table order decides when one
    // name is part of another, and an empty name matches the first line, because an empty text is
    // found in every string.
    if (line.find(wanted) != std::string::npos) {
      semiMajor = MidText(line, 41, 10);
      invFlattening = MidText(line, 51, 10);
      semiMinor = MidText(line, 61, 10);
      break;
    }
  }
  return true;
}

bool HorizontalDatumCode(std::string_view boxText, std::string& code, std::string& errorText) {
  errorText.clear();
  // One or two characters are taken to be a code already and pass unchecked, without reading the
  // table. An empty box gives an empty code.
  if (boxText.size() < 3) {
    code = std::string(boxText);
    return true;
  }
  code.clear();
  std::vector<std::string> lines;
  if (!HorizontalDatumLines(lines, errorText)) return false;
  for (const std::string& line : lines) {
    // The rest of the line from column 4 must equal the box text to the last character, trailing
    // blanks included. With no match the code stays empty and the result is still true.
    if (MidText(line, 4) == boxText) {
      code = MidText(line, 1, 2);
      break;
    }
  }
  return true;
}

// The match is exact, so "Clark 1866" or a trailing blank gives "80". ReadProjectHeader maps back
// the same way: "66" shows as CLARK 1866, any other code as GRS-80.
std::string EllipsoidCode(std::string_view boxText) { return boxText == "CLARK 1866" ? "66" : "80"; }

// --- The header ----------------------------------------------------------

void UseScratchProjectWhenNone() {
  if (strDesFileName.empty()) strDesFileName = (ScratchFolder() / kTempDesName).string();
}

bool BuildProjectHeader(const ProjectDataBoxes& ds, const HorzDataBoxes& hz, DescRecord& rec,
                        std::string& errorText) {
  errorText.clear();
  // The first 34 places stay blank and the seven pieces add 104, so this part ends at 138. The
  // letter A then stands at 139 with the title at 140-419, and B at 420 with the comment at
  // 421-1190. The maximum latitude with its letter fills 1191-1203, the longitude 1204-1217, the
  // chief-of-party name 1218-1235 and the shifts 1236-1245. Changing any width moves everything
  // after it away from the kHdr spans.
  const std::string dText = std::string(34, ' ') + PadField(ds.AccType, 3) +
                            PadField(ds.Accession, 8) + PadField(ds.Line, 4) +
                            PadField(ds.JobCode, 2) + PadField(ds.AgcyGrp, 1) +
                            PadField(ds.Agency, 6) + PadField(ds.AgcyName, 80);
  const std::string aText = "A" + PadField(ds.ProjTitle, 280);
  const std::string bText = "B" + PadField(ds.Comment, 770);

  // Fields not set below must come out blank: WriteProjectHeader passes CurDesc, which may still
  // hold another record.
  ClearRecord(rec);
  rec.SSN = "0000";
  // The header holds the project's lowest latitude and longitude where a
  // mark holds its position.
  SetPosition(rec, {PadField(ds.MinLat, 12), PadField(ds.MinHemi1, 1)},
              {PadField(ds.MinLon, 13), PadField(ds.MinHemi2, 1)});
  rec.OrthoHeight = PadField(ds.MaxEl, 10);
  rec.RecCOP = PadField(ds.COPInit, 3);
  rec.State = PadField(ds.State, 2);
  // Taken from the record rather than the box, so the default has the stored three-character form.
  strDefCOP = rec.RecCOP.str();

  const std::string maxLat = PadField(ds.MaxHemi1, 1) + PadField(ds.MaxLat, 12);
  const std::string maxLon = PadField(ds.MaxHemi2, 1) + PadField(ds.MaxLon, 13);
  const std::string copName = PadField(ds.COPName, 18);
  strShiftLat = FormatShift(ds.ShiftLat);
  strShiftLon = FormatShift(ds.ShiftLon);

  // Each shift keeps its own five positions whatever the box held.
  rec.NewText = dText + aText + bText + maxLat + maxLon + copName + FitText(strShiftLat, 5) +
                FitText(strShiftLon, 5);
  rec.VDatum = PadField(ds.VDatum, 2);
  rec.HOrder = ds.HOrder;
  rec.HClass = ds.HClass;
  // The order and class without the blanks around them ("1 " is 1).
  rec.VOrder = TrimBlanks(ds.VOrder);
  rec.VClass = TrimBlanks(ds.VClass);
  strProjVOrder = TrimBlanks(ds.VOrder);
  strProjVClass = TrimBlanks(ds.VClass);

  std::string datum;
  // The one step that can fail, and only for a datum text of three or more characters, since
  // shorter ones need no table. By then the record is partly filled, while the ellipsoid, dates
  // and photo folder are not yet set.
  if (!HorizontalDatumCode(hz.HDatum, datum, errorText)) return false;
  rec.HDatum = datum;
  rec.EDatum = EllipsoidCode(hz.Ellipsoid);

  rec.DateSet = PadField(hz.DtStart, 8);
  rec.DateRecovered = PadField(hz.DtComp, 8);
  rec.History = TrimBlanks(ds.PhotoDir);
  strProjStartDate = rec.DateSet.str();
  strProjEndDate = rec.DateRecovered.str();
  return true;
}

std::string CheckProjectShifts(const ProjectDataBoxes& ds, std::string* box) {
  // Order matters: when both shifts are bad, the latitude one is reported.
  const std::pair<const std::string*, const char*> shifts[] = {{&ds.ShiftLat, "txtShiftLat"},
                                                               {&ds.ShiftLon, "txtShiftLon"}};
  for (const auto& [shift, name] : shifts) {
    if (CheckShiftText(*shift).empty()) continue;
    if (box) *box = name;
    // Comparing through string_view compares the characters; two plain const char pointers would
    // compare addresses.
    return name == std::string_view("txtShiftLat") ? kMsgInvalidShiftLat : kMsgInvalidShiftLon;
  }
  return "";
}

namespace {

// Where each box of the two windows goes in the header, to put back the
// stored field of a box the user left as it was filled.
template <const HeaderSpan& S>
void KeepSpan(DescRecord& out, const DescRecord& stored) {
  // S.start counts from 1 and string positions from 0, hence the minus one. As many characters go
  // in as come out, so the neighbouring pieces do not move.
  std::string text = out.NewText.str();
  text.replace(S.start - 1, S.width, stored.NewText.view().substr(S.start - 1, S.width));
  out.NewText = text;
}

// Links a box to the header field it is written to. The keep step is a plain function pointer,
// which both the Keep templates and lambdas without captures convert to, so the whole table can be
// static data.
struct HeaderBoxField {
  std::string ProjectDataBoxes::*ds;  // one of the two is set
  std::string HorzDataBoxes::*hz;
  void (*keep)(DescRecord& out, const DescRecord& stored);
};

#define PV_KEEP(field) [](DescRecord& o, const DescRecord& s) { o.field = s.field; }
// A box without a row here is written from its text even when the user left it alone, which would
// undo a change made on disk since. A new member of either box struct therefore needs a row with
// the field BuildProjectHeader fills from it.
const HeaderBoxField kHeaderBoxFields[] = {
    {&ProjectDataBoxes::AccType, nullptr, KeepSpan<kHdrAccType>},
    {&ProjectDataBoxes::Accession, nullptr, KeepSpan<kHdrAccession>},
    {&ProjectDataBoxes::Line, nullptr, KeepSpan<kHdrLine>},
    {&ProjectDataBoxes::JobCode, nullptr, KeepSpan<kHdrJobCode>},
    {&ProjectDataBoxes::AgcyGrp, nullptr, KeepSpan<kHdrAgcyGrp>},
    {&ProjectDataBoxes::Agency, nullptr, KeepSpan<kHdrAgency>},
    {&ProjectDataBoxes::AgcyName, nullptr, KeepSpan<kHdrAgcyName>},
    {&ProjectDataBoxes::ProjTitle, nullptr, KeepSpan<kHdrTitle>},
    {&ProjectDataBoxes::Comment, nullptr, KeepSpan<kHdrComment>},
    {&ProjectDataBoxes::State, nullptr, PV_KEEP(State)},
    {&ProjectDataBoxes::COPInit, nullptr, PV_KEEP(RecCOP)},
    {&ProjectDataBoxes::COPName, nullptr, KeepSpan<kHdrCOPName>},
    {&ProjectDataBoxes::MaxHemi1, nullptr, KeepSpan<kHdrMaxHemi1>},
    {&ProjectDataBoxes::MaxLat, nullptr, KeepSpan<kHdrMaxLat>},
    {&ProjectDataBoxes::MaxHemi2, nullptr, KeepSpan<kHdrMaxHemi2>},
    {&ProjectDataBoxes::MaxLon, nullptr, KeepSpan<kHdrMaxLon>},
    {&ProjectDataBoxes::MinHemi1, nullptr, KeepLetter<AngleAxis::Latitude>},
    {&ProjectDataBoxes::MinLat, nullptr, KeepText<AngleAxis::Latitude>},
    {&ProjectDataBoxes::MinHemi2, nullptr, KeepLetter<AngleAxis::Longitude>},
    {&ProjectDataBoxes::MinLon, nullptr, KeepText<AngleAxis::Longitude>},
    {&ProjectDataBoxes::MaxEl, nullptr, PV_KEEP(OrthoHeight)},
    {&ProjectDataBoxes::ShiftLat, nullptr, KeepSpan<kHdrShiftLat>},
    {&ProjectDataBoxes::ShiftLon, nullptr, KeepSpan<kHdrShiftLon>},
    {&ProjectDataBoxes::VDatum, nullptr, PV_KEEP(VDatum)},
    {&ProjectDataBoxes::HOrder, nullptr, PV_KEEP(HOrder)},
    {&ProjectDataBoxes::HClass, nullptr, PV_KEEP(HClass)},
    {&ProjectDataBoxes::VOrder, nullptr, PV_KEEP(VOrder)},
    {&ProjectDataBoxes::VClass, nullptr, PV_KEEP(VClass)},
    {&ProjectDataBoxes::PhotoDir, nullptr, PV_KEEP(History)},
    {nullptr, &HorzDataBoxes::HDatum, PV_KEEP(HDatum)},
    {nullptr, &HorzDataBoxes::Ellipsoid, PV_KEEP(EDatum)},
    {nullptr, &HorzDataBoxes::DtStart, PV_KEEP(DateSet)},
    {nullptr, &HorzDataBoxes::DtComp, PV_KEEP(DateRecovered)},
};
#undef PV_KEEP

// Record 1 of the project file as it stands on disk. `found` is false when
// the file holds no whole record (nothing stored yet). Returns "" or, when
// there is a header that could not be read, HeaderReadFailure's text.
std::string ReadStoredHeader(const std::string& path, DescRecord& stored, bool& found) {
  found = false;
  if (CountDescRecords(path) < 1) return "";
  // Reads record 1 straight from the file into the struct's bytes, without the SSN index or
  // CurDesc, which already holds the new header at this point. DescRecord must therefore match
  // kDescRecordLength byte for byte.
  desio::RecordFile file;
  if (!file.open(path, "rb", kDescRecordLength) || !file.read(1, reinterpret_cast<char*>(&stored)))
    return HeaderReadFailure(path, file.error());
  found = true;
  return "";
}

// Puts the stored field back for every box still holding what it was
// filled with, and the project-wide values taken from those fields with it.
// "" when done (or when nothing is stored: the boxes then hold all); else
// why the stored header could not be read (nothing is then kept, and the
// header must not be written).
std::string KeepUnchangedFields(DescRecord& out, const ProjectDataBoxes& ds, const HorzDataBoxes& hz,
                                const ProjectDataBoxes* dsAsRead, const HorzDataBoxes* hzAsRead) {
  DescRecord stored;
  bool found = false;
  if (std::string why = ReadStoredHeader(strDesFileName, stored, found); !why.empty()) return why;
  // With no stored record there is nothing to put back, and the header goes out as built from the
  // boxes.
  if (!found) return "";
  for (const HeaderBoxField& f : kHeaderBoxFields) {
    // Compares the box with what it was filled with, not with the disk. If the title was filled as
    // "Route 9" and the stored one has since become "Route 9A", an untouched box keeps "Route 9A",
    // while a typed "Route 10" is written. Without an as-read copy no box of that window counts as
    // unchanged.
    const bool unchanged = f.ds ? dsAsRead && ds.*f.ds == dsAsRead->*f.ds
                                : hzAsRead && hz.*f.hz == hzAsRead->*f.hz;
    if (unchanged) f.keep(out, stored);
  }
  // BuildProjectHeader set these strings from the boxes. They are taken again from the merged
  // record, or they would differ from the header about to be written.
  strDefCOP = out.RecCOP.str();
  strShiftLat = HeaderText(out, kHdrShiftLat);
  strShiftLon = HeaderText(out, kHdrShiftLon);
  if (dsAsRead && ds.VOrder == dsAsRead->VOrder) strProjVOrder = out.VOrder.trimmed();
  if (dsAsRead && ds.VClass == dsAsRead->VClass) strProjVClass = out.VClass.trimmed();
  strProjStartDate = out.DateSet.str();
  strProjEndDate = out.DateRecovered.str();
  return "";
}

}  // namespace

std::string HeaderReadFailure(const std::string& path, const std::string& why) {
  std::string text = "Could not read " + path + ".";
  if (!why.empty()) text += "\r\n" + why;
  return text;
}

std::string WriteProjectHeader(const ProjectDataBoxes& ds, const HorzDataBoxes& hz,
                               const ProjectDataBoxes* dsAsRead, const HorzDataBoxes* hzAsRead,
                               bool makeNew) {
  // Must come before the build, which fits each shift to five places and would cut a longer one
  // short.
  if (std::string message = CheckProjectShifts(ds); !message.empty()) return message;
  std::string description;
  if (!BuildProjectHeader(ds, hz, CurDesc, description)) return "\r\n" + description;
  // The stored header is read (for the boxes left as filled) and the new
  // one written under the project's lock: a header the other program wrote
  // meanwhile is what the unchanged boxes take.
  FileWriteLock lock;
  // The lock object lives to the end of the function, so reading the stored header, writing the
  // new one and rebuilding the index all fall under it. Taking it after the stored header was read
  // would let another write slip in between and be lost.
  if (!makeNew) {
    if (std::string why = lock.take(FileOnDisk(std::filesystem::path(strDesFileName))); !why.empty())
      return why;
  }
  if (!makeNew && (dsAsRead || hzAsRead)) {
    // The boxes left as filled take the header as it stands now; when it
    // cannot be read they would write what was read before over it.
    if (std::string why = KeepUnchangedFields(CurDesc, ds, hz, dsAsRead, hzAsRead); !why.empty())
      return why;
  }
  std::string errorText;
  if (makeNew) {
    // The new project is made whole from the boxes: nothing of a file of its
    // name is kept, so what was read of that file before is no reading of
    // this write.
    FileChange fresh;
    if (std::string why = fresh.beginWholeOutput(strDesFileName); !why.empty()) return why;
    // Only the file name is passed: the header itself travels in CurDesc, as it does for
    // WriteDescRecord below.
    MakeProjectWithHeader(strDesFileName, errorText);
    if (!errorText.empty()) return errorText;  // the file and the reason
    ClearDescRecord();
    return "";
  }
  int16_t newSlot = 0;
  WriteDescRecord(strDesFileName, 0, newSlot, errorText);
  if (!errorText.empty()) return errorText;  // a refusal names the file and the reason
  // The header is already on disk here, so an error from this step means the index was not
  // rebuilt, not that the write failed. CurDesc then still holds the header.
  IndexDesFile(strDesFileName, errorText);
  if (!errorText.empty()) return errorText + "\r\n";
  ClearDescRecord();
  return "";
}

void SaveHeaderSettings(const ProjectDataBoxes& ds, const HorzDataBoxes& hz) {
  const std::string& app = strProgramTitle;
  SaveSetting(app, kSettings, "RcvrAgcySymbol", ds.Agency);
  SaveSetting(app, kSettings, "RecAgcy", ds.AgcyName);
  SaveSetting(app, kSettings, "RcvrAgcyGrp", ds.AgcyGrp);
  SaveSetting(app, kSettings, "RecCOP", ds.COPInit);
  // The same initials go under two names; "COP" is the one ReadUdfHeader and ReadHeaderSettings
  // read back.
  SaveSetting(app, kSettings, "COP", ds.COPInit);
  SaveSetting(app, kSettings, "State", ds.State);
  SaveSetting(app, kSettings, "VDatum", ds.VDatum);
  SaveSetting(app, kSettings, "HDatum", hz.HDatum);
  SaveSetting(app, kSettings, "Ellipsoid", TrimBlanks(MidText(hz.Ellipsoid, 1, 16)));
}

bool ReadProjectHeader(ProjectDataBoxes& ds, HorzDataBoxes& hz, std::string* storedTitle,
                       std::string* failure) {
  ClearDescRecord();
  if (failure) failure->clear();
  // The project as the reads below find it, in any letter case.
  bool readable = !strDesFileName.empty() && disk::IsFile(strDesFileName);
  int16_t flag = 0;
  if (readable) {
    // Points the first index element at record 1 so that the read below fetches the header. The
    // element's former value is not put back.
    intSSNIndex[0] = 1;
    ReadDescRecord(strDesFileName, flag, 0);
    // A header there that could not be read is no empty project.
    if (flag != 0 && failure && CountDescRecords(strDesFileName) >= 1)
      *failure = HeaderReadFailure(strDesFileName, "");
  }
  if (!readable || flag != 0) {
    // MaxEl, both shifts, PhotoDir and the boxes of the second window are not in this list and
    // keep what they held.
    for (std::string* box :
         {&ds.AccType, &ds.Accession, &ds.Line, &ds.JobCode, &ds.AgcyGrp, &ds.Agency,
          &ds.AgcyName, &ds.ProjTitle, &ds.Comment, &ds.State, &ds.COPInit, &ds.MaxHemi1,
          &ds.MaxLat, &ds.MaxHemi2, &ds.MaxLon, &ds.COPName, &ds.MinLat, &ds.MinHemi1,
          &ds.MinLon, &ds.MinHemi2, &ds.VDatum, &ds.HOrder, &ds.HClass, &ds.VOrder, &ds.VClass})
      box->clear();
    return false;
  }

  // A header left with NULs (never cleared) shows blanks.
  DescRecord h;
  // The NULs are replaced in a local copy; CurDesc keeps the bytes as read.
  SetRecordBytes(h, BlankNuls(RecordBytes(CurDesc)));
  auto text = [&](HeaderSpan span) { return TrimBlanks(HeaderText(h, span)); };

  ds.AccType = text(kHdrAccType);
  ds.Accession = text(kHdrAccession);
  ds.Line = text(kHdrLine);
  ds.JobCode = text(kHdrJobCode);
  ds.AgcyGrp = text(kHdrAgcyGrp);
  ds.Agency = text(kHdrAgency);
  ds.AgcyName = text(kHdrAgcyName);
  ds.ProjTitle = TrimBlanks(strProjTitle).empty() ? text(kHdrTitle) : strProjTitle;
  // When strProjTitle is shown instead, the title box does not hold what is stored. A caller that
  // later passes these boxes as dsAsRead needs the stored title in them, or the shown one counts
  // as unchanged and the old title stays on disk.
  if (storedTitle) *storedTitle = text(kHdrTitle);
  // Only trailing blanks go, so a comment that begins with blanks keeps them.
  ds.Comment = TrimTrailingBlanks(HeaderText(h, kHdrComment));
  ds.State = h.State.trimmed();
  // The default appears in the box alone. If the boxes are then passed as dsAsRead and this one is
  // left as it is, the stored blank is kept.
  if (ds.State.empty()) ds.State = strDefState;
  ds.COPInit = h.RecCOP.str();
  ds.MaxHemi1 = text(kHdrMaxHemi1);
  ds.MaxLat = text(kHdrMaxLat);
  ds.MaxHemi2 = text(kHdrMaxHemi2);
  ds.MaxLon = text(kHdrMaxLon);
  ds.MaxEl = h.OrthoHeight.trimmed();
  ds.COPName = text(kHdrCOPName);
  // Not trimmed, because strShiftLat and strShiftLon take these texts and hold the shifts in their
  // five-place form.
  ds.ShiftLat = HeaderText(h, kHdrShiftLat);
  ds.ShiftLon = HeaderText(h, kHdrShiftLon);
  strShiftLat = ds.ShiftLat;
  strShiftLon = ds.ShiftLon;
  const MarkPosition lowest = PositionOf(h);
  ds.MinLat = TrimmedField(lowest.latitude.field);
  ds.MinHemi1 = TrimmedField(lowest.latitude.letterField);
  ds.MinLon = TrimmedField(lowest.longitude.field);
  ds.MinHemi2 = TrimmedField(lowest.longitude.letterField);
  ds.VDatum = h.VDatum.trimmed();
  ds.HOrder = h.HOrder.trimmed();
  ds.HClass = h.HClass.trimmed();
  ds.VOrder = h.VOrder.trimmed();
  ds.VClass = h.VClass.trimmed();

  hz.HDatum = h.HDatum.str();
  hz.Ellipsoid = h.EDatum == "66" ? "CLARK 1866" : "GRS-80";
  hz.DtStart = h.DateSet.trimmed();
  // Shown in the box only: strProjStartDate below takes the stored text, blank or not. The
  // completion date is treated the same way.
  if (hz.DtStart.empty()) hz.DtStart = "19000101";
  hz.DtComp = h.DateRecovered.trimmed();
  if (hz.DtComp.empty()) hz.DtComp = "20200101";

  strProjStartDate = h.DateSet.str();
  strProjEndDate = h.DateRecovered.str();
  ds.PhotoDir = h.History.trimmed();
  // The folder picked in this run holds over the header's.
  strPhotoDir = PickedPhotoFolder().empty() ? ds.PhotoDir : PickedPhotoFolder();
  return true;
}

bool ReadUdfHeader(const std::string& path, ProjectDataBoxes& ds, std::string& errorText) {
  std::vector<std::string> lines;
  ReadLines(path, lines, errorText);
  if (!errorText.empty()) return false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // The first line is taken as the identification line whatever its record kind, so it must
    // really come first. Its columns 8-9 give the job code, where later lines have their kind.
    if (i == 0) {
      ds.JobCode = MidText(line, 8, 2);
      ds.Agency = MidText(line, 19, 6);
      ds.AgcyName = MidText(line, 25, 42);
      continue;
    }
    const std::string_view kind = MidText(line, 8, 2);
    if (kind == "00") {
      std::string number, unit;
      SplitNumberUnit(MidText(line, 11, 8), number, unit);
      ds.Accession = number;
      ds.AccType = unit;
      ds.Line = MidText(line, 19, 4);
    } else if (kind == "01") {
      ds.ProjTitle = TrimBlanks(MidText(line, 11));
    } else if (kind == "02") {
      // Added to the title with one blank: "ROUTE 9" followed by "PART 2" gives "ROUTE 9 PART 2".
      // A "01" line starts the title afresh, so it has to precede its "02" lines; without one the
      // text is added to what the box already held.
      ds.ProjTitle += " " + TrimBlanks(MidText(line, 11));
    } else if (kind == "05") {
      // Assigned, not added, so the last "05" line is the comment that stays.
      ds.Comment = TrimBlanks(MidText(line, 11));
    }
  }
  // Set for any file that could be read, even an empty one, and in place of what the two boxes
  // held.
  ds.COPInit = GetSetting(strProgramTitle, kSettings, "COP");
  ds.VDatum = GetSetting(strProgramTitle, kSettings, "VDatum", "88");
  return true;
}

// Overwrites its boxes whatever they hold. Called after ReadUdfHeader, it would replace the
// accession, job code and agency just read from the description file.
void ReadHeaderSettings(ProjectDataBoxes& ds) {
  const std::string& app = strProgramTitle;
  ds.COPInit = GetSetting(app, kSettings, "COP");
  ds.Accession = GetSetting(app, kSettings, "Accession", "00000");
  ds.JobCode = GetSetting(app, kSettings, "JobCode");
  ds.Agency = GetSetting(app, kSettings, "Agency");
  ds.AgcyName = GetSetting(app, kSettings, "AgencyFullName");
  ds.VDatum = GetSetting(app, kSettings, "VDatum", "88");
  ds.VOrder = GetSetting(app, kSettings, "Order");
  ds.VClass = GetSetting(app, kSettings, "Class");
}
