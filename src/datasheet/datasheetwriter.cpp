/*
 * Turns the current description record into a station data sheet, line by line, with each value
 * set at a column that the layout tables name. The writer first reduces the position to unsigned
 * radians in a shared working struct, then prints heading, position, heights, derived values,
 * orders, notes, coordinate lines, monument items, history and texts in that fixed order. The
 * heading also sets the working struct's CORS flag, so both must be filled before the coordinate
 * lines read them. A step that can fail returns its error text, which ends the sheet at once, and
 * an empty string means success. The free-text wrapper and the HTML head writer can also be called
 * by themselves.
 */
#include "datasheet/datasheetwriter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "datasheet/datasheetcoords.h"
#include "geodesy/geocomps.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/fieldvalue.h"
#include "store/lookups.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/startup.h"
#include "store/texthelpers.h"
#include "store/markheight.h"
#include "store/markposition.h"

namespace {

// A field as written: NULs as blanks (a field never written holds NULs).
template <std::size_t N>
std::string F(const FixedText<N>& f) { return BlankNuls(f.view()); }
// The field trimmed.
template <std::size_t N>
std::string Tr(const FixedText<N>& f) { return TrimBlanks(BlankNuls(f.view())); }
// A code field is present when its first character is above a blank.
template <std::size_t N>
bool Present(const FixedText<N>& f) { return static_cast<unsigned char>(f[0]) > 32; }
// Nothing but blanks and NULs (Tr(f) empty), without copying the field. A
// blank (0x20) and a NUL are the bytes with no other bit set: a long text
// field that is blank is looked over eight bytes at a time.
template <std::size_t N>
bool Empty(const FixedText<N>& f) {
  // The bytes are copied with memcpy because the view's start need not be aligned for a 64-bit
  // read. The mask clears bit 0x20 in each of the eight bytes, so blanks and NULs vanish in any
  // mixture, while a letter such as 'A' (0x41) leaves a bit and ends the test.
  const std::string_view v = f.view();
  std::size_t i = 0;
  for (std::uint64_t eight; i + 8 <= v.size(); i += 8) {
    std::memcpy(&eight, v.data() + i, 8);
    if ((eight & ~std::uint64_t{0x2020202020202020}) != 0) return false;
  }
  // The remainder below eight bytes, one by one: a field of 20 takes two rounds of eight above and
  // four single bytes here. A field shorter than eight is handled by this loop alone.
  for (; i < v.size(); ++i)
    if ((static_cast<unsigned char>(v[i]) & ~0x20u) != 0) return false;
  return true;
}
// Compares the whole stored text, with nothing trimmed or folded to one case, so a padding blank
// makes a difference. Where a field may carry blanks before its code, trim it with Tr and compare
// the result instead.
template <std::size_t N>
bool Is(const FixedText<N>& f, std::string_view code) { return f.view() == code; }
template <std::size_t N>
bool Holds(const FixedText<N>& f, char c) { return f.view().find(c) != std::string_view::npos; }

// The lookup also yields a group, which the sheet does not use. The name starts out empty and
// stays so unless the lookup fills it.
std::string AgencyName(const FixedText<6>& code) {
  std::string c = F(code), group, name;
  LookupAgency(c, group, name);
  return name;
}

// Each word with a capital first letter and the rest in lower case.
std::string ProperCase(std::string_view text) {
  // A blank alone starts a new word. Other marks do not, so "SMITH-JONES CO" becomes "Smith-jones
  // Co". The cast to unsigned char is needed because toupper and tolower are undefined for
  // negative values other than EOF, which a plain char above 127 may be.
  std::string out(text);
  bool start = true;
  for (char& c : out) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == ' ') {
      start = true;
      continue;
    }
    c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
    start = false;
  }
  return out;
}

// Returns a pointer into the constant table, or null for a letter that the table does not name.
const DsNetwork* NetworkOf(char letter) {
  for (const DsNetwork& n : kDsNetworks)
    if (n.letter == letter) return &n;
  return nullptr;
}

// Null means that there is no word for the code, and the callers then print the stored field
// instead. The fourth and fifth orders are words for the ellipsoid height alone, so '4' gives
// "FOURTH" with five set and null without it.
const char* OrderWord(char code, bool five) {
  switch (code) {
    case '1': return "FIRST";
    case '2': return "SECOND";
    case '3': return "THIRD";
    case '4': return five ? "FOURTH" : nullptr;
    case '5': return five ? "FIFTH" : nullptr;
    default: return nullptr;
  }
}

// The setting of a mark is named in the first slot alone: 'M' or 'S' further down gives an empty
// word. An unknown letter does the same, and its row is still printed with date and agency.
const char* HistoryWord(char letter, bool firstSlot) {
  switch (letter) {
    case 'F': return "FIRST OBSERVED";
    case 'M':
    case 'S': return firstSlot ? "MONUMENTED" : "";
    case 'G': return "GOOD";
    case 'O': return "SEE DESCRIPTION";
    case 'P': return "POOR";
    case 'N': return "NOT RECOVERED";
    case 'X': return "DESTROYED";
    default: return "";
  }
}

// The dot that begins most notes is part of the sentence handed in, not added here.
void Note(DatasheetPrinter& out, std::string_view sentence) { out.Line().At(8, sentence).End(); }

// Used for the stored slots and for the current condition alike, so that both kinds of row share
// the same columns.
void HistoryRow(DatasheetPrinter& out, std::string_view date, std::string_view word, std::string_view agency) {
  out.Line()
      .At(DsCol(kDsHistoryLine, "Label"))
      .At(DsCol(kDsHistoryLine, "Dash"))
      .At(DsCol(kDsHistoryLine, "Date"), date)
      .At(DsCol(kDsHistoryLine, "Condition"), word)
      .At(DsCol(kDsHistoryLine, "Agency"), agency)
      .End();
}

// The marker's name from Monument.dat; "" when no line names the code.
std::string MarkerName(const std::string& code, std::string& error) {
  // When the search finds no file, the path in the support folder is used instead, so that the
  // failed read below can report a full path.
  std::filesystem::path file = SupportFile("Monument.dat");
  if (file.empty()) file = std::filesystem::path(strSupportPath) / "Monument.dat";
  std::vector<std::string> lines;
  ReadLines(file.string(), lines, error);
  if (!error.empty()) {
    error = "Monument.dat: " + error + " (" + file.string() + ")";
    return {};
  }
  // One empty line at the end is dropped, since the check below would otherwise report it as a
  // line without a semicolon. An empty line anywhere else still counts as an error.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The lines are read in order up to the first match. A line without ";" met before it ends the
    // search with an error, even if the code stands further down, while lines after the match are
    // not looked at.
    const std::size_t semi = lines[i].find(';');
    if (semi == std::string::npos) {
      error = "Monument.dat: line " + std::to_string(i + 1) + " has no \";\" (" + file.string() + ")";
      return {};
    }
    // The part before the semicolon must equal the code in full: a line beginning "DB;" does not
    // answer for "D". What follows the semicolon is the name, put in upper case but not trimmed.
    if (lines[i].compare(0, semi, code) == 0) return UpperCase1252(lines[i].substr(semi + 1));
  }
  return {};
}

class Writer {
 public:
  // The record is bound by reference to the global CurDesc, not copied, so a change made through
  // r_ changes the current record itself. The sink is also held by reference and must outlive the
  // writer.
  Writer(std::string_view prefix, DatasheetSink& sink) : sink_(sink), out_(sink, prefix), r_(CurDesc) {}
  std::string Run();

 private:
  void Heading();
  void Position();
  void Height();
  void Values();
  void Orders();
  std::string Notes();
  std::string MonumentItems();
  void History();
  void Texts();

  DatasheetSink& sink_;
  DatasheetPrinter out_;
  DescRecord& r_;
  // Carries the unsigned radians and the CORS flag to Values, WriteCoordinateLines and
  // GridAddressReference. Run fills the radians and Heading the flag.
  DatasheetWorking work_;
};

void Writer::Heading() {
  out_.BareLine().At(DsCol(kDsPageStart, "One")).End();
  out_.Fixed(kDsAsteriskLine);
  out_.Line().At(DsCol(kDsSerialLine, "Label")).At(DsCol(kDsSerialLine, "SSN"), F(r_.SSN)).End();
  auto network = [&](std::string_view name, std::string_view sentence) {
    out_.Line()
        .At(DsCol(kDsNetworkLine, "Name"), name)
        .At(DsCol(kDsNetworkLine, "Dash"))
        .At(DsCol(kDsNetworkLine, "Sentence"), sentence)
        .End();
  };
  // One line per letter, in the order in which the record holds them.
  for (char c : Tr(r_.NetworkCodes)) {
    const DsNetwork* it = NetworkOf(c);
    if (!it) {
      out_.BareLine().End();  // a letter without a name: an empty line
      continue;
    }
    // Set after the table lookup has succeeded, and needed by the four-character identifier line
    // further down in this method.
    if (c == 'C') work_.cors = true;
    network(it->name, it->sentence);
  }
  for (char c : Tr(r_.AppCodes)) {
    // The entry for 'T' is used below without a null test, so kDsNetworks must keep one.
    if (c == 'F') network("FAULT MON", "Fault Monitoring Site.");
    // A tidal bench mark already named by its network letter is not named twice.
    if (c == 'T' && !Holds(r_.NetworkCodes, 'T')) network(NetworkOf('T')->name, NetworkOf('T')->sentence);
  }
  out_.Line().At(DsCol(kDsDesignationLine, "Label")).At(DsCol(kDsDesignationLine, "Designation"), F(r_.Designation)).End();
  if (work_.cors && !Empty(r_.FourCharID))
    out_.Line().At(DsCol(kDsCorsIdLine, "Label")).At(DsCol(kDsCorsIdLine, "FourCharID"), F(r_.FourCharID)).End();
  out_.Line().At(DsCol(kDsPidLine, "Label")).At(DsCol(kDsPidLine, "PID"), F(r_.PID)).End();
  out_.Line()
      .At(DsCol(kDsStateCountyLine, "Label"))
      .At(DsCol(kDsStateCountyLine, "State"), F(r_.State))
      .At(DsCol(kDsStateCountyLine, "Slash"))
      .At(DsCol(kDsStateCountyLine, "County"), F(r_.County))
      .End();
  // The year is added in brackets when there is one: a quad "SPRINGFIELD" with the year 1975 reads
  // "SPRINGFIELD (1975)".
  std::string quad = Tr(r_.QuadName);
  if (!Empty(r_.QuadYear)) quad += " (" + F(r_.QuadYear) + ")";
  out_.Line().At(DsCol(kDsQuadLine, "Label")).At(DsCol(kDsQuadLine, "Quad"), quad).End();
}

void Writer::Position() {
  // The stored texts by their columns once their degrees are padded; the
  // letters by the one rule (blank is N and W), upper-case.
  // A mark without a position keeps its letters' blanks.
  const MarkPosition position = PositionOf(r_);
  const std::string& lat = position.latitude.fixed;
  const std::string& lon = position.longitude.fixed;
  // The fixed texts have no separators, so degrees, minutes and seconds are cut out by place:
  // "394512.12345" gives "39 45 12.12345", and the longitude "1050607.12345" gives "105 06
  // 07.12345". The longitude has one more digit of degrees, which moves its later cuts by one.
  // Both texts must reach at least to the start of the last cut, as substr throws beyond the end.
  const std::string latText = lat.substr(0, 2) + " " + lat.substr(2, 2) + " " + lat.substr(4, 8);
  const std::string lonText = lon.substr(0, 3) + " " + lon.substr(3, 2) + " " + lon.substr(5, 8);
  const char order = r_.HOrder[0];
  std::string word;
  // The order decides the word first. For order 4 or a blank one the technique tells the two kinds
  // of hand-held position from a scaled one. Any other order, such as '5', leaves the word empty,
  // and the Source column is then not written.
  if (std::string_view("AB0123").find(order) != std::string_view::npos && order != '\0') word = "ADJUSTED";
  else if (order == '4' || order == ' ' || order == '\0')
    word = Is(r_.HTech, "X") ? "HD_HELD1" : Is(r_.HTech, "W") ? "HD_HELD2" : "SCALED";
  out_.Line()
      .At(DsCol(kDsPositionLine, "Kind"))
      .At(DsCol(kDsPositionLine, "Nad"))
      .At(DsCol(kDsPositionLine, "HDatum"), F(r_.HDatum))
      .At(DsCol(kDsPositionLine, "Open"))
      .At(DsCol(kDsPositionLine, "DatumTag"), PadField(F(r_.DatumTag), 4))
      .At(DsCol(kDsPositionLine, "Close"))
      .At(DsCol(kDsPositionLine, "Dash"))
      .At(DsCol(kDsPositionLine, "Latitude"), latText)
      .At(DsCol(kDsPositionLine, "LatHemi"), "(" + position.letterOut(AngleAxis::Latitude) + ")")
      .At(DsCol(kDsPositionLine, "Longitude"), lonText)
      .At(DsCol(kDsPositionLine, "LonHemi"), "(" + position.letterOut(AngleAxis::Longitude) + ")");
  if (!word.empty()) out_.At(DsCol(kDsPositionLine, "Source"), word);
  out_.End();
}

void Writer::Height() {
  std::string_view name;
  // F turns NULs into blanks, so a datum never written compares equal to two blanks and counts as
  // NAVD 88. A code that the table does not know leaves the name empty.
  const std::string vd = F(r_.VDatum);
  if (vd == "88" || vd == "  ") name = "NAVD 88";
  else
    for (const DsVerticalDatum& d : kDsVerticalDatums)
      if (d.code == vd) name = d.name;
  // The word for the source also sets the precision: three decimals of metres when adjusted, two
  // for GPS, leveling and VERTCON, none when scaled. The tests run in order of rank, so a record
  // with VTech "G" and VSource "V" prints GPS OBS and not VERTCON.
  std::string_view word = "SCALED", note = "(meters)", meters = "###0.", feet = "####0.";
  if (Is(r_.VSource, "A")) word = "ADJUSTED", meters = "###0.000", feet = "####0.000";
  else if (Is(r_.VTech, "G")) word = "GPS OBS", meters = "###0.00", feet = "####0.0";
  else if (Is(r_.VSource, "H")) word = "LEVELING", meters = "###0.00", feet = "####0.0";
  else if (Is(r_.VSource, "V")) word = "VERTCON", note = "(+/-2cm)", meters = "###0.00", feet = "####0.0";
  const std::string height = F(r_.OrthoHeight);
  // The height in metres (a feet height turned into metres); a blank one
  // is no height, printed as none whatever its source.
  const std::optional<double> metres = HeightInMetres(r_.OrthoHeight.view(), r_.OrthoHeightUnits.view());
  const double value = metres.value_or(0);
  // A zero is doubtful when the height is taken as scaled for want of any source, so it counts as
  // no height. A zero with the source "S" is a real sea-level height and is printed.
  const bool noValues = !metres || (word == "SCALED" && !Present(r_.VSource) && value == 0);
  out_.Line().At(DsCol(kDsHeightLine, "Kind")).At(DsCol(kDsHeightLine, "Datum"), name).At(DsCol(kDsHeightLine, "Dash"));
  // A metric height is formatted from its stored text, so it does not pass through a double. A
  // height in feet has no metric text and is formatted from the converted value. Without a height
  // both number columns stay empty, but the units and the source word are still written.
  if (!noValues)
    out_.At(DsCol(kDsHeightLine, "Meters"), HeightUnitsAreFeet(r_.OrthoHeightUnits.view())
                                                ? PadFormat(value, meters)
                                                : PadFormat(std::string_view(height), meters));
  out_.At(DsCol(kDsHeightLine, "MetersNote"), note);
  // This is the survey foot, with 39.37 inches to the metre: 100 m gives 3937 / 12 = 328.083 feet.
  if (!noValues) out_.At(DsCol(kDsHeightLine, "Feet"), PadFormat(value * 39.37 / 12, feet));
  out_.At(DsCol(kDsHeightLine, "FeetNote")).At(DsCol(kDsHeightLine, "Source"), word).End();
}

void Writer::Values() {
  // A blank epoch prints no line. An epoch that holds something other than a number prints as
  // zero.
  if (!TrimBlanks(PadField(F(r_.HEpoch), 4)).empty())
    out_.Line()
        .At(DsCol(kDsEpochLine, "Label"))
        .At(DsCol(kDsEpochLine, "Epoch"), FormatNumber(TakenValue(F(r_.HEpoch)).value_or(0), "0000.00##"))
        .End();
  // No XYZ from an ellipsoid height that was never given: a blank field,
  // or a lone "." an earlier B-file import stored, is no height (h = 0 is
  // no height).
  const std::optional<double> ellipsoid = EllipsoidHeightInMetres(r_);
  // The cartesian lines need both the source code and a usable ellipsoid height.
  if (Is(r_.ESource, "A") && ellipsoid) {
    double X = 0, Y = 0, Z = 0;
    GeodeticToXYZ(work_.latitude, work_.longitude, *ellipsoid, X, Y, Z);
    // The stored longitude is positive west and the latitude has no sign.
    const MarkPosition position = PositionOf(r_);
    // The radians in work_ have no sign, so the result is for the mirrored place and is turned
    // here. For 105 degrees west the sine of 105 is positive, which gives a positive Y, and the
    // sign change makes it negative as it should be. An east longitude is the negative one in this
    // record and keeps its Y. A south latitude turns Z, and X needs no change since the cosine is
    // the same for both signs.
    if (!position.longitude.negative) Y = -Y;
    if (position.latitude.negative) Z = -Z;
    const std::pair<const char*, double> xyz[] = {{"X           -", X}, {"Y           -", Y}, {"Z           -", Z}};
    for (const auto& [label, v] : xyz)
      out_.Line()
          .At(DsCol(kDsXyzLine, "Label"), label)
          .At(DsCol(kDsXyzLine, "Value"), PadFormat(v, "#0,000,000.000"))
          .At(DsCol(kDsXyzLine, "Unit"))
          .At(DsCol(kDsXyzLine, "Comp"))
          .End();
  }
  // Tested by the field and not by its value, so a stored correction of zero is printed as such.
  if (!Empty(r_.LaplaceCorr))
    out_.Line()
        .At(DsCol(kDsLaplaceLine, "Label"))
        .At(DsCol(kDsLaplaceLine, "Value"), PadFormat(TakenValue(F(r_.LaplaceCorr)).value_or(0), "##0.00"))
        .At(DsCol(kDsLaplaceLine, "Unit"))
        .At(DsCol(kDsLaplaceLine, "Deflec"), "DEFLEC" + F(r_.DeflecModel))
        .End();
  if (Is(r_.ESource, "A")) {
    out_.Line()
        .At(DsCol(kDsEllipHeightLine, "Label"))
        .At(DsCol(kDsEllipHeightLine, "Value"), PadFormat(EllipsoidHeightMetresText(r_), "#,##0.000"))
        .At(DsCol(kDsEllipHeightLine, "Unit"));
    if (!Empty(r_.EAdjDate)) {
      // The date is stored as year, month, day without separators and shown with a two-digit year:
      // "20070315" becomes "(03/15/07)".
      const std::string d = F(r_.EAdjDate);
      out_.At(DsCol(kDsEllipHeightLine, "Date"), "(" + d.substr(4, 2) + "/" + d.substr(6, 2) + "/" + d.substr(2, 2) + ")");
    }
    out_.At(DsCol(kDsEllipHeightLine, "Source"), "GPS OBS").End();
  }
  if (Is(r_.GeoidSource, "A")) {
    // Older records hold the model year after two blanks: read it trimmed.
    const std::string model = Tr(r_.GeoidModel);
    // "EG96" is the one model with a name of its own. For the others the first two characters
    // follow the word GEOID: "03" gives "GEOID03".
    out_.Line()
        .At(DsCol(kDsGeoidLine, "Label"))
        .At(DsCol(kDsGeoidLine, "Value"), PadFormat(HeightFieldShown(F(r_.GeoidHeight)), "####0.00"))
        .At(DsCol(kDsGeoidLine, "Unit"))
        .At(DsCol(kDsGeoidLine, "Model"), model == "EG96" ? std::string("EGM96") : "GEOID" + model.substr(0, 2))
        .End();
  }
  // Tested by value, unlike the Laplace correction: a blank field, a text that is no number and a
  // zero all leave the line out. The gravity below follows the same rule.
  if (const double m = TakenValue(F(r_.DynamicHeight)).value_or(0); m != 0)
    out_.Line()
        .At(DsCol(kDsDynamicLine, "Label"))
        .At(DsCol(kDsDynamicLine, "Meters"), PadFormat(m, "#,##0.000"))
        .At(DsCol(kDsDynamicLine, "Unit"))
        .At(DsCol(kDsDynamicLine, "Feet"), PadFormat(m * kSurveyFeetPerMeter, "##,##0.00"))
        .At(DsCol(kDsDynamicLine, "FeetUnit"))
        .At(DsCol(kDsDynamicLine, "Comp"))
        .End();
  if (const double g = TakenValue(F(r_.ModeledGravity)).value_or(0); g != 0)
    out_.Line()
        .At(DsCol(kDsGravityLine, "Label"))
        .At(DsCol(kDsGravityLine, "Value"), FormatNumber(g, "000,000.0"))
        .At(DsCol(kDsGravityLine, "Unit"))
        .At(DsCol(kDsGravityLine, "Datum"))
        .End();
}

void Writer::Orders() {
  // Read from the record's network letters, not from the flag that Heading sets, so this method
  // does not depend on having run after it.
  const bool cors = Holds(r_.NetworkCodes, 'C');
  const char horder = r_.HOrder[0];
  if (Is(r_.HSource, "A")) {
    // CORS comes before any order. After that the order's word is used, and a code without a word
    // is printed as stored.
    std::string word = cors ? "SPECIAL (CORS)" : OrderWord(horder, false) ? OrderWord(horder, false) : F(r_.HOrder);
    // Order '0' has no word of its own: such a mark is described by its accuracy figures, so the
    // small table takes the place of the order line.
    if (horder != '0') {
      out_.Line().At(DsCol(kDsHorzOrderLine, "Label")).At(DsCol(kDsHorzOrderLine, "Order"), word).End();
    } else {
      out_.Fixed(kDsAccuracyTitle);
      out_.Fixed(kDsAccuracyHeads);
      out_.Fixed(kDsAccuracyRule);
      // This row names the station, with the designation cut to 33 characters, and the local row
      // below leaves the name out.
      out_.Line()
          .At(DsCol(kDsNetworkAccRow, "Label"))
          .At(DsCol(kDsNetworkAccRow, "Prefix"), out_.prefix())
          .At(DsCol(kDsNetworkAccRow, "Designation"), F(r_.Designation).substr(0, 33))
          .At(DsCol(kDsNetworkAccRow, "North"), F(r_.NetworkAccNorth))
          .At(DsCol(kDsNetworkAccRow, "East"), F(r_.NetworkAccEast))
          .At(DsCol(kDsNetworkAccRow, "Ellip"), F(r_.NetworkAccEllip))
          .End();
      out_.Fixed(kDsAccuracyRule);
      out_.Line()
          .At(DsCol(kDsLocalAccRow, "Label"))
          .At(DsCol(kDsLocalAccRow, "North"), F(r_.LocalAccNorth))
          .At(DsCol(kDsLocalAccRow, "East"), F(r_.LocalAccEast))
          .At(DsCol(kDsLocalAccRow, "Ellip"), F(r_.LocalAccEllip))
          .End();
      out_.Blank();
    }
  }
  // For order '0' no ellipsoid order line is written, as the accuracy table has an Ellip column
  // for such marks.
  if (Is(r_.ESource, "A") && horder != '0') {
    const char e = r_.EOrder[0];
    const std::string word = cors ? "SPECIAL (CORS)" : OrderWord(e, true) ? OrderWord(e, true) : F(r_.EOrder);
    // Classes 1 and 2 are shown in Roman numerals and others as stored. A blank class leaves out
    // the column and its label together.
    const std::string cls = Is(r_.EClass, "1") ? "I" : Is(r_.EClass, "2") ? "II" : F(r_.EClass);
    out_.Line().At(DsCol(kDsEllpOrderLine, "Label")).At(DsCol(kDsEllpOrderLine, "Order"), word);
    if (!TrimBlanks(cls).empty())
      out_.At(DsCol(kDsEllpOrderLine, "ClassLabel")).At(DsCol(kDsEllpOrderLine, "Class"), cls);
    out_.End();
  }
  // The order is trimmed here, unlike the horizontal one, because an empty word is the sign to
  // leave the line out. A missing source or a scaled height leaves it out as well.
  const char v = r_.VOrder[0];
  const std::string vword = OrderWord(v, false) ? OrderWord(v, false) : Tr(r_.VOrder);
  if (Present(r_.VSource) && !Is(r_.VSource, "S") && !vword.empty()) {
    out_.Line().At(DsCol(kDsVertOrderLine, "Label")).At(DsCol(kDsVertOrderLine, "Order"), vword);
    const char c = r_.VClass[0];
    // An unknown class is shown by a question mark in a column of its own without the class label.
    // All classes but 1 and 2, a blank one included, are printed as "0".
    if (c == '?') {
      out_.At(DsCol(kDsVertOrderLine, "Unknown"), "?");
    } else {
      out_.At(DsCol(kDsVertOrderLine, "ClassLabel"))
          .At(DsCol(kDsVertOrderLine, "Class"), c == '1' ? "I" : c == '2' ? "II" : "0");
    }
    out_.End();
  }
  out_.Blank();
}

// Writes the explanatory sentences that the codes call for, with a blank line after each group.
// The one failure is a horizontal adjustment date that cannot be read; the lines written before it
// stay written.
std::string Writer::Notes() {
  if (TrimBlanks(out_.prefix()).empty()) {
    Note(out_, ".Warning - This is a preliminary description not yet in the Orlavex");
    Note(out_, ".          data base!");
  } else {
    Note(out_, ".Warning - This is a preliminary description created by Parvane!");
  }
  out_.Blank();

  std::string error;
  // Completes the sentence "established by ..." that the caller has just written, so it must
  // follow that note directly. A bad date is left in the captured error, which the caller has to
  // test after each call, since the lambda itself returns nothing.
  auto adjustment = [&] {
    if (Empty(r_.HAdjDate)) return;
    // The stored digits are put in the order month, day, year for the date parser: "19980612"
    // becomes "06/12/1998" and ends the note with "in June 1998.". A blank date adds nothing.
    const std::string d = F(r_.HAdjDate);
    const auto day = DateFromText(d.substr(4, 2) + "/" + d.substr(6, 2) + "/" + d.substr(0, 4));
    if (!day) {
      error = "The horizontal adjustment date \"" + Tr(r_.HAdjDate) + "\" is no date";
      return;
    }
    out_.Line()
        .At(DsCol(kDsAdjustedByNote, "Text"))
        .Put(ProperCase(AgencyName(r_.HAdjAgency)) + " in " + FormatDate(*day, "mmmm yyyy") + ".")
        .End();
  };
  const char htech = r_.HTech[0];
  const char horder = r_.HOrder[0];
  switch (htech) {
    case 'G':
      // GPS alone is not enough for this note: the order must be A, B, 1, N or 0, and for other
      // orders nothing is printed. The explanation of the 2007 datum tag sits inside the test, so
      // it appears with GPS positions of these orders and no others.
      if (std::string_view("AB1N0").find(horder) != std::string_view::npos && horder != '\0') {
        Note(out_, ".The horizontal coordinates were established by GPS observations");
        adjustment();
        if (!error.empty()) return error;
        out_.Blank();
        if (F(r_.DatumTag).substr(0, 4) == "2007") {
          Note(out_, ".The datum tag of NAD 83(2007) is equivalent to NAD 83(NSRS2007).");
          Note(out_, ".The horizontal coordinates are valid at the epoch date displayed above.");
          Note(out_, ".The epoch date for horizontal control is a decimal equivalence");
          Note(out_, ".of Year/Month/Day.");
          out_.Blank();
        }
      }
      break;
    // These five technique codes share the note on classical methods.
    case 'A':
    case 'E':
    case 'F':
    case 'I':
    case 'J':
      Note(out_, ".The horizontal coordinates were established by classical geodetic methods");
      adjustment();
      if (!error.empty()) return error;
      if (Is(r_.HObsCheck, "N")) Note(out_, ".No horizontal observational check was made to the station.");
      out_.Blank();
      break;
    case 'X':
      Note(out_, ".The horizontal coordinates were established by differentially corrected");
      Note(out_, ".hand held GPS obs and have an estimated accuracy of +/- 3 meters.");
      out_.Blank();
      break;
    case 'W':
      Note(out_, ".The horizontal coordinates were established by autonomous hand held GPS");
      Note(out_, ".observations and have an estimated accuracy of +/- 10 meters.");
      out_.Blank();
      break;
    case '5':
      Note(out_, ".The horizontal coordinates were scaled from a topographic map and have");
      Note(out_, ".an estimated accuracy of +/- 6 seconds.");
      out_.Blank();
      break;
    // Other techniques, a blank one included, get no note on the horizontal position.
    default: break;
  }
  if (Is(r_.SpecialStatusFlag, "Y")) {
    Note(out_, ".This is a SPECIAL STATUS position.  See SPECIAL STATUS under the");
    Note(out_, ".DATUM ITEM on the data sheet items page.");
    Note(out_, ".The horizontal coordinates are valid at the epoch date displayed above.");
    Note(out_, ".The epoch date for horizontal control is a decimal equivalence");
    Note(out_, ".of Year/Month/Day.");
    out_.Blank();
  }
  // At most one branch of this chain is taken, and the technique is asked before the source. A
  // leveled height (VTech "N") whose source is "V" therefore gets the leveling note and not the
  // one on VERTCON. Within the GPS branch the network letter 'H' outranks the geoid model.
  if (Is(r_.VTech, "G")) {
    if (Holds(r_.NetworkCodes, 'H')) {
      Note(out_, ".The orthometric height was determined by GPS observations and a");
      Note(out_, ".high-resolution geoid model using precise GPS observation and");
      Note(out_, ".processing techniques.");
    } else if (Tr(r_.GeoidModel) == "03") {
      Note(out_, ".The orthometric height was determined by GPS observations and a");
      Note(out_, ".high-resolution geoid model.");
    } else {
      Note(out_, ".The orthometric height was determined by GPS observations.");
    }
    out_.Blank();
  } else if (Is(r_.VTech, "N")) {
    const std::string leveling = ".The orthometric height was determined by differential leveling";
    // Without an adjustment date the sentence is closed with a dot at once. With one it runs on to
    // a second line, so the shared text must not contain the dot itself.
    if (Empty(r_.VAdjDate)) {
      Note(out_, leveling + ".");
      if (Is(r_.VSource, "H")) {
        Note(out_, ".The vertical network tie was performed by a horz. field party for horz.");
        Note(out_, ".obs reductions. Reset procedures were used to establish the elevation.");
      }
    } else {
      Note(out_, leveling);
      Note(out_, ".and adjusted in " + FormatMonthYear(F(r_.VAdjDate)) + ".");
    }
    if (Is(r_.VObsCheck, "N")) Note(out_, ".No vertical observational check was made to the station.");
    out_.Blank();
  } else if (Is(r_.VSource, "S")) {
    Note(out_, ".The orthometric height was scaled from a topographic map");
    out_.Blank();
  } else if (Is(r_.VSource, "V")) {
    Note(out_, ".The NAVD 88 height was computed by applying the VERTCON shift value to");
    Note(out_, ".the NGVD 29 height (displayed under SUPERSEDED SURVEY CONTROL.)");
    Note(out_, ".The vertical order pertains to the NGVD 29 superseded value.");
    out_.Blank();
  }
  // From here on the notes do not exclude one another. Each is tested by its own fields and writes
  // its own blank line, so a note left out leaves no gap.
  if (!Empty(r_.VMNum)) {
    out_.Line().At(DsCol(kDsTidalNote, "Text")).At(DsCol(kDsTidalNote, "VMNum"), F(r_.VMNum)).End();
    Note(out_, ".by the Belmira.");
    out_.Blank();
  }
  if (Is(r_.ESource, "A")) {
    Note(out_, ".The X, Y, and Z were computed from the position and the ellipsoidal ht.");
    out_.Blank();
  }
  if (!Empty(r_.LaplaceCorr)) {
    Note(out_, std::string(kDsLaplaceNote) + F(r_.DeflecModel) + " derived deflections.");
    out_.Blank();
  }
  if (Is(r_.ESource, "A") && Is(r_.ETech, "G")) {
    Note(out_, ".The ellipsoidal height was determined by GPS observations");
    Note(out_, ".and referenced to NAD" + F(r_.HDatum) + ".");
    out_.Blank();
  }
  // The whole trimmed model is named here, while the geoid height line above shows its first two
  // characters.
  if (Is(r_.GeoidSource, "A") && !Empty(r_.GeoidModel)) {
    if (Is(r_.GeoidModel, "EG96")) {
      Note(out_, ".The geoid height was determined by EARTH GRAVITY MODEL 96.");
      Note(out_, ".The EGM96 model is referenced to the WGS84 ellipsoid.");
    } else {
      Note(out_, ".The geoid height was determined by GEOID" + Tr(r_.GeoidModel) + ".");
    }
    out_.Blank();
  }
  if (!Empty(r_.DynamicHeight)) {
    Note(out_, ".The dynamic height is computed by dividing the NAVD 88");
    Note(out_, ".geopotential number by the normal gravity value computed on the");
    Note(out_, ".Geodetic Reference System of 1980 (GRS 80) ellipsoid at 45");
    Note(out_, ".degrees latitude (g = 980.6199 gals.).");
    out_.Blank();
  }
  if (!Empty(r_.ModeledGravity)) {
    Note(out_, ".The modeled gravity was interpolated from observed gravity values.");
    out_.Blank();
  }
  return {};
}

std::string Writer::MonumentItems() {
  if (Present(r_.SurfType)) {
    std::string error;
    // The lambda packs the name and the error of MarkerName into one SupportAnswer, so that a
    // failed read comes back with the answer.
    const SupportAnswer marker = ScopedSupportAnswer("marker", Tr(r_.SurfType), [](std::string_view code) {
      SupportAnswer a;
      a.text = MarkerName(std::string(code), a.error);
      return a;
    });
    const std::string& name = marker.text;
    error = marker.error;
    // A marker table that cannot be read ends the whole sheet. The setting text below is treated
    // more mildly.
    if (!error.empty()) return error;
    // A code that the table does not name ends its line after " = ".
    out_.Line()
        .At(DsCol(kDsMarkerLine, "Label"))
        .At(DsCol(kDsMarkerLine, "Code"), F(r_.SurfType))
        .At(DsCol(kDsMarkerLine, "Equals"))
        .Put(name)
        .End();
  }
  // There is no test for presence here: the setting line belongs to each sheet, even when the code
  // is blank. The number is made into text for the key and back by stoi in the lambda, which
  // cannot fail on text that to_string produced.
  const double settingValue = Val(F(r_.SurfSetCode));
  const SupportAnswer setting = ScopedSupportAnswer("setting", std::to_string(static_cast<int>(settingValue)),
                                                    [](std::string_view code) {
                                                      SupportAnswer a;
                                                      a.text = SettingText(std::stoi(std::string(code)), &a.error);
                                                      return a;
                                                    });
  const std::string& settingError = setting.error;
  const std::string& settingText = setting.text;
  // A failure here becomes a notice in the sink and the sheet goes on with whatever text came
  // back.
  if (!settingError.empty()) sink_.AddNotice(settingError, kTitleSettingText);
  out_.Line()
      .At(DsCol(kDsSettingLine, "Label"))
      .At(DsCol(kDsSettingLine, "Code"), FormatNumber(settingValue, "##") + " = " + settingText)
      .End();
  if (!Empty(r_.SetPhrase))
    out_.Line().At(DsCol(kDsSpSetLine, "Label")).At(DsCol(kDsSpSetLine, "Phrase"), Tr(r_.SetPhrase)).End();
  // Present looks at the first character alone, so a stamping that begins with a blank is not
  // printed, whereas the setting phrase above is tested over its full length and trimmed.
  if (Present(r_.Stamping))
    out_.Line().At(DsCol(kDsStampingLine, "Label")).At(DsCol(kDsStampingLine, "Stamping"), F(r_.Stamping)).End();
  if (Present(r_.LogoAgency))
    out_.Line().At(DsCol(kDsLogoLine, "Label")).At(DsCol(kDsLogoLine, "Agency"), F(r_.LogoAgency)).End();
  static constexpr std::pair<char, std::string_view> kMagnetic[] = {
      {'A', "STEEL ROD ADJACENT TO MONUMENT"}, {'B', "BAR MAGNET IMBEDDED IN MONUMENT"},
      {'H', "BAR MAGNET SET IN DRILL HOLE"},   {'I', "MARKER IS A STEEL ROD"},
      {'M', "MARKER EQUIPPED WITH BAR MAGNET"}, {'N', "NO MAGNETIC MATERIAL"},
      {'O', "OTHER; SEE DESCRIPTION"},         {'P', "MARKER IS A STEEL PIPE"},
      {'R', "STEEL ROD INBEDDED IN MONUMENT"}, {'S', "STEEL SPIKE IMBEDDED IN MONUMENT"},
      {'T', "STEEL SPIKE ADJACENT TO MONUMENT"}};
  // A code outside the table, or a blank one, prints no line at all.
  for (const auto& [code, text] : kMagnetic)
    if (r_.SurfMagCode[0] == code)
      out_.Line()
          .At(DsCol(kDsMagneticLine, "Label"))
          .At(DsCol(kDsMagneticLine, "Code"), std::string(1, code))
          .At(DsCol(kDsMagneticLine, "Equals"))
          .At(DsCol(kDsMagneticLine, "Text"), text)
          .End();
  // Height and unit matter for 'P' and 'R' alone: 'R' with "5" and "CM" reads "RECESSED 5
  // CENTIMETERS", and a unit other than "CM" reads as inches. Letters other than P, R and F print
  // nothing.
  const char fpr = r_.FPRCode[0];
  if (fpr == 'P' || fpr == 'R') {
    out_.Line()
        .At(DsCol(kDsProjectionLine, "Label"))
        .At(DsCol(kDsProjectionLine, "Value"), std::string(fpr == 'P' ? "PROJECTING " : "RECESSED ") +
                                                   Tr(r_.FPRHeight) + " " +
                                                   (Is(r_.FPRUnits, "CM") ? "CENTIMETERS" : "INCHES"))
        .End();
  } else if (fpr == 'F') {
    out_.Line().At(DsCol(kDsProjectionLine, "Label")).At(DsCol(kDsProjectionLine, "Value"), "FLUSH").End();
  }
  if (Present(r_.SurfStability)) {
    const char s = r_.SurfStability[0];
    // Classes A and C have texts too long for one line and fill the second one too. An unknown
    // class prints its code and the equals sign without a text.
    std::string_view text, more;
    if (s == 'A') text = "MOST RELIABLE AND EXPECTED TO HOLD", more = "POSITION/ELEVATION WELL";
    else if (s == 'B') text = "PROBABLY HOLD POSTION/ELEVATION WELL";
    else if (s == 'C') text = "MAY HOLD, BUT OF TYPE COMMONLY SUBJECT TO", more = "SURFACE MOTION";
    else if (s == 'D') text = "MARK OF QUESTIONABLE OR UNKNOWN STABILITY";
    out_.Line()
        .At(DsCol(kDsStabilityLine, "Label"))
        .At(DsCol(kDsStabilityLine, "Code"), std::string(1, s))
        .At(DsCol(kDsStabilityLine, "Equals"))
        .Put(text)
        .End();
    if (!more.empty())
      out_.Line().At(DsCol(kDsStabilityMore, "Label")).At(DsCol(kDsStabilityMore, "Text"), more).End();
  }
  if (Is(r_.SatUse, "Y") || Is(r_.SatUse, "N")) {
    // This writes to the current record, not to a copy: a missing date is filled from the recovery
    // date, or from the setting date if there was no recovery, and is still there after the sheet
    // is done.
    if (Empty(r_.SatUseDate)) r_.SatUseDate = Empty(r_.DateRecovered) ? r_.DateSet.view() : r_.DateRecovered.view();
    out_.Line()
        .At(DsCol(kDsSatelliteLine, "Label"))
        .Put(Is(r_.SatUse, "Y") ? " REPORTED AS SUITABLE FOR" : " REPORTED AS NOT SUITABLE FOR")
        .End();
    out_.Line()
        .At(DsCol(kDsSatelliteDateLine, "Label"))
        .At(DsCol(kDsSatelliteDateLine, "Date"), FormatLongDate(F(r_.SatUseDate)))
        .End();
  }
  // The kind is a generic parameter so that one lambda serves both line layouts. A unit other than
  // "FT" is written as meters, and a blank depth writes no line.
  auto depth = [&](const auto& kind, const FixedText<4>& value, const FixedText<2>& units) {
    if (Empty(value)) return;
    out_.Line()
        .At(DsCol(kind, "Label"))
        .At(DsCol(kind, "Depth"), Tr(value) + (Is(units, "FT") ? " feet" : " meters"))
        .End();
  };
  depth(kDsRodDepthLine, r_.RodDepth, r_.RodDepthUnits);
  depth(kDsSleeveDepthLine, r_.SleeveDepth, r_.SleeveUnits);
  return {};
}

void Writer::History() {
  out_.Blank();
  out_.Fixed(kDsHistoryHeads);
  // Kept in a named string because the slots below are views into it; a view into the temporary
  // would dangle.
  const std::string history = F(r_.History);
  for (std::size_t n = 0; n < kHistorySlots; ++n) {
    const std::string_view slot = std::string_view(history).substr(n * kHistorySlotWidth, kHistorySlotWidth);
    // The slots are filled from the front, so the first one that begins with a blank ends the
    // list.
    if (slot[0] == ' ') break;
    // A slot holds eight characters of date, one letter for the condition and six of agency.
    // "19620715M" at the start of the first slot gives the row 19620715, MONUMENTED.
    HistoryRow(out_, slot.substr(0, 8), HistoryWord(slot[8], n == 0), slot.substr(9, 6));
  }
  // The record's own state follows the stored slots as the latest entry. Marks just set show the
  // setting date and agency, and the other conditions show those of the recovery.
  const char c = r_.Condition[0];
  const std::string setWord = Is(r_.SurfCat, "L") ? "FIRST OBSERVED" : "MONUMENTED";
  if (c == 'M' || c == 'S') {
    HistoryRow(out_, F(r_.DateSet), setWord, F(r_.SetAgency));
  } else if (c == 'G') {
    // With RecCode "F" the setting of the mark gets a row of its own before the recovery as good,
    // so the record gives two rows.
    if (Is(r_.RecCode, "F")) HistoryRow(out_, F(r_.DateSet), setWord, F(r_.SetAgency));
    HistoryRow(out_, F(r_.DateRecovered), "GOOD", F(r_.RecAgency));
  } else if (c == 'O' || c == 'P' || c == 'N' || c == 'X' || c == 'Y') {
    // 'Y' prints as destroyed just like 'X'. HistoryWord does not know 'Y', so the words are
    // chosen here.
    const char* word = c == 'O' ? "SEE DESCRIPTION" : c == 'P' ? "POOR" : c == 'N' ? "NOT RECOVERED" : "DESTROYED";
    HistoryRow(out_, F(r_.DateRecovered), word, F(r_.RecAgency));
  }
  out_.Blank();
}

void Writer::Texts() {
  // The older text carries its own headings, which the historical flag tells the wrapper to
  // recognise.
  if (Is(r_.RecCode, "M") && !Empty(r_.HistText)) WriteDatasheetText(out_, r_.HistText.view(), true);
  out_.Blank();
  if (Empty(r_.NewText)) return;
  // A description takes the agency of the setting when DRCode is "D", and that of the recovery
  // when it is here through RecCode "F". Anything else is a recovery note, titled with the first
  // four characters of the recovery date: "20080411" gives 2008.
  if (Is(r_.DRCode, "D") || Is(r_.RecCode, "F")) {
    const bool isNew = Is(r_.DRCode, "D");
    out_.Fixed(kDsDescriptionTitle);
    out_.Blank();
    out_.Line()
        .At(DsCol(kDsDescribedByLine, "Label"))
        .Put(AgencyName(isNew ? r_.SetAgency : r_.RecAgency) + " (" + F(isNew ? r_.SetCOP : r_.RecCOP) + ")")
        .End();
  } else {
    out_.Line()
        .At(DsCol(kDsRecoveryTitle, "Title"))
        .At(DsCol(kDsRecoveryTitle, "Year"), F(r_.DateRecovered).substr(0, 4))
        .At(DsCol(kDsRecoveryTitle, "Close"))
        .End();
    out_.Blank();
    out_.Line()
        .At(DsCol(kDsRecoveryNoteLine, "Label"))
        .Put(AgencyName(r_.RecAgency) + " (" + F(r_.RecCOP) + ")")
        .End();
  }
  WriteDatasheetText(out_, r_.NewText.view(), false);
}

std::string Writer::Run() {
  // The position in radians, once, without its sides (the coordinate lines
  // turn the mirror image); a blank or bad position counts as zero.
  const MarkPosition position = PositionOf(r_);
  // A negative angle is turned positive, so -0.5 becomes 0.5. Zero is passed through untouched, as
  // changing its sign would give a negative zero.
  const auto unsignedRadians = [](const PositionField& f) {
    return f.negative && f.radians != 0 ? -f.radians : f.radians;
  };
  work_.latitude = unsignedRadians(position.latitude);
  work_.longitude = unsignedRadians(position.longitude);
  Heading();
  out_.Blank();
  out_.Fixed(kDsSectionTitle);
  out_.Fixed(kDsRule);
  Position();
  Height();
  out_.Fixed(kDsRule);
  Values();
  out_.Blank();
  Orders();
  // An error returns at once, so the sections below are not written, but what already went to the
  // sink is not taken back.
  if (std::string error = Notes(); !error.empty()) return error;
  if (std::string error = WriteCoordinateLines(out_, work_); !error.empty()) return error;
  if (Is(r_.SupersededFlag, "Y")) {
    out_.Blank();
    out_.Fixed(kDsSupersededTitle);
    out_.Blank();
    Note(out_, ".Superseded survey control exists for this station but is not shown.");
    out_.Blank();
  }
  // A mark without a position has no grid address (the one of 0 degrees
  // north, 0 east is no address of it).
  if (HasPosition(r_))
    out_.Line()
        .At(DsCol(kDsGridAddressLine, "Label"))
        .At(DsCol(kDsGridAddressLine, "Address"), GridAddressReference(work_) + "(NAD " + F(r_.HDatum) + ")")
        .End();
  if (std::string error = MonumentItems(); !error.empty()) return error;
  History();
  Texts();
  out_.End();
  return {};
}

// Any four digits pass, whatever their value. A word that has taken in a following blank has five
// characters and does not.
bool IsYear(std::string_view word) {
  return word.size() == 4 && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string WriteDatasheet(std::string_view prefix, DatasheetSink& sink) {
  std::string error;
  {
    // The writer lives in a block of its own so that it and its printer are gone before the sink
    // is asked for an error. The writer's own error comes first, and the sink's is fetched when
    // there was none.
    Writer writer(prefix, sink);
    error = writer.Run();
  }
  if (error.empty()) error = sink.Error();
  return error;
}

void WriteDatasheetText(DatasheetPrinter& out, std::string_view field, bool historical) {
  // The blank added at the end pushes the last word through the same path as the others. A field
  // of blanks alone produces no line.
  const std::string text = TrimBlanks(field) + " ";
  std::string word, line, year;
  char previous = ' ';
  auto write = [&](const std::string& l) { out.Line().At(DsCol(kDsTextLine, "Quote"), "'" + l).End(); };
  auto place = [&] {
    // The one added here is the blank between line and word. The quote mark that write puts in
    // front is not counted in the width. A word is never split, so one longer than the limit gets
    // an overlong line.
    if (line.size() + 1 + word.size() > kDsTextWrap) {
      write(line);
      line = word;
    } else {
      line = line + " " + word;
      // The joining blank in front of a line's first word is removed again. A further blank
      // between two words arrives as an empty word and lengthens the line by one, so double
      // spacing inside a line is kept.
      line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size() : line.find_first_not_of(' '));
    }
    word.clear();
  };
  for (char c : text) {
    if (c == '\0') continue;
    // A carriage return ends the line, and the waiting word is joined without a check of the
    // width. The line feed after it is skipped below, so the pair counts as one break.
    if (c == '\r') {
      line = line + " " + word;
      if (historical) {
        if (IsYear(word)) year = word;
        // The title must come out before the line that called for it, which is why write follows
        // this block. The year is that of the last four-digit word so far: the line "RECOVERY NOTE
        // BY X 1985" is titled 1985.
        if (line.rfind("DESCRIBED BY", 0) == 0) {
          out.Fixed(kDsDescriptionTitle);
          out.Blank();
        } else if (line.rfind("RECOVERY NOTE", 0) == 0) {
          out.Line()
              .At(DsCol(kDsRecoveryTitle, "Title"))
              .At(DsCol(kDsRecoveryTitle, "Year"), year)
              .At(DsCol(kDsRecoveryTitle, "Close"))
              .End();
          out.Blank();
        }
      }
      write(line);
      word.clear();
      line.clear();
      continue;
    }
    if (c == '\n') continue;
    // A blank after a digit does not end the word, so a number stays on one line with what follows
    // it: "12 FT" is collected as one word and wraps as one.
    if (c != ' ' || (previous >= '0' && previous <= '9')) {
      word += c;
      // Checked at each character, because the blank after a year is taken into the word, which
      // would then no longer pass.
      if (historical && IsYear(word)) year = word;
    } else {
      place();
    }
    previous = c;
  }
  // A last word that ends in a digit took the appended blank into itself and
  // was never placed: place it (without that blank) so that it is not lost.
  while (!word.empty() && word.back() == ' ') word.pop_back();
  if (!word.empty()) place();
  if (!line.empty()) write(line);
}

// Writes the document type and the head, and leaves the body to the caller. The stream is tested
// after each line and the first failure stops the output. On success errorText is left as it was,
// so it should be empty beforehand if the caller tests it.
void WriteHtmlHead(std::ostream& out, std::string& errorText) {
  static constexpr const char* kHead[] = {
      "<!DOCTYPE html",
      "  PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"",
      "   \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en-US\" xml:lang=\"en-US\">",
      "<head>",
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\" />",
      "</head>",
  };
  for (const char* line : kHead) {
    out << line << "\r\n";
    if (!out) {
      errorText = "Could not write the page head";
      return;
    }
  }
}
