/*
 * Asks the agency's service for the marks around a position and sets them out as fixed-width text.
 * ReadNeighborRows cuts the HTML reply into rows of 16 cells, NeighborCellRadians and
 * NeighborInverse turn a row's position into distance and azimuth, and NeighborLine prints the
 * row. RunNeighborForAll does this for the marks RunMarkReport reads into CurDesc and changes that
 * shared record, which RunMarkReport saves once the report is written. GetNeighbors does it for
 * one position from the window's boxes, leaves CurDesc alone and can sort by distance.
 */
#include "webtools/neighbors.h"

#include <algorithm>
#include <cmath>

#include "datasheet/webrequest.h"
#include "geodesy/geocomps.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/markposition.h"
#include "store/lookups.h"
#include "store/texthelpers.h"

namespace {

// Entry i is the width of row[i + 3]. NeighborOwnLine spells out the same widths itself, so a
// change here has to be made there too, or the mark's own line no longer stands over its
// neighbours.
constexpr std::array<int, 11> kCellWidths = {50, 6, 8, 2, 2, 1, 6, 8, 2, 3, 30};  // cells 4..14

// Gives one piece more than there are marks: "a<TD>b" gives "a" and "b", and a text without the
// mark comes back whole. The pieces point into `text`, which must outlive them. `mark` must not be
// empty, or `start` would never advance.
std::vector<std::string_view> SplitAt(std::string_view text, std::string_view mark) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(mark, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + mark.size();
  }
}

// Tags go before entities are decoded, so that a "<" written as an entity is kept as text and not
// cut out as a tag. Trailing blanks stay on; SameText drops them when it compares.
std::string Cell(std::string_view piece) {
  std::string c = BlankNuls(DecodeHtmlEntities(StripHtmlTags(piece)));
  while (!c.empty() && (c.back() == '\r' || c.back() == '\n' || c.back() == '\t')) c.pop_back();
  return c;
}

// Two blank texts do not count as the same, so an unfilled PID or stamping never matches another
// unfilled one. Leading blanks and case do count.
bool SameText(const std::string& a, const std::string& b) {
  const std::string x = TrimTrailingBlanks(a);
  return !x.empty() && x == TrimTrailingBlanks(b);
}

std::string TailHeader(NeighborList list) {
  return list == NeighborList::Report ? "|SET BY|DATE SET|M |S |C|REC_BY|DATE REC|ST|CNT|STAMPING"
                                      : "|SET BY|DATE SET|M |S |C|REC BY|DATE REC|ST|CNT|STAMPING";
}

// Prints row[3] to row[13]. The position in row[14] and row[15] is used only for the distance and
// direction and is not shown.
std::string Cells4To14(const NeighborRow& row) {
  std::string out;
  for (std::size_t i = 0; i < kCellWidths.size(); ++i) {
    if (i) out += "|";
    out += PadField(row[i + 3], kCellWidths[i]);
  }
  return out;
}

}  // namespace

std::vector<NeighborRow> ReadNeighborRows(std::string_view reply) {
  std::vector<NeighborRow> rows;
  // Kept in a variable because the pieces below are views into it; Cell copies each one out before
  // it goes.
  const std::string upper = UpperCaseHtml(reply);
  for (std::string_view piece : SplitAt(upper, "<TR>")) {
    const std::vector<std::string_view> cells = SplitAt(piece, "<TD>");
    // 16 cells make 17 pieces, since the text before the first <TD> is a piece too. Anything else,
    // such as the text ahead of the first <TR>, is no neighbour row and is passed over.
    if (cells.size() != 17) continue;
    NeighborRow row;
    for (int i = 0; i < 16; ++i) row[i] = Cell(cells[i + 1]);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Tells an answer without neighbours from no answer at all, which an empty result of
// ReadNeighborRows cannot. "<TABLE" is sought without its ">" so that a tag with attributes is
// found as well.
bool NeighborReplyHasTable(std::string_view reply) {
  const std::string upper = UpperCase1252(reply);
  return upper.find("<TABLE") != std::string::npos || upper.find("<TR>") != std::string::npos;
}

std::string NeighborUrl(const std::string& lat, std::string_view latHemi, const std::string& lon,
                        std::string_view lonHemi) {
  return AgencyUrl("/CORS-Proxy/neighbors41/get_neighbors41",
                   {{"Lat", SignedAngleText(lat, latHemi, AngleAxis::Latitude)},
                    {"Lon", SignedAngleText(lon, lonHemi, AngleAxis::Longitude)}});
}

// Both openings are 23 characters long (6+1+5+1+9+1 and 6+1+6+1+8+1), so the designation starts at
// the same column in either layout.
std::string NeighborHeader(NeighborLayout layout, NeighborList list) {
  return std::string(layout == NeighborLayout::Distance ? "PID   | KM  |DIRECTION|"
                                                        : "PID   |VMNUM |UID     |") +
         PadField("DESIGNATION", 50) + TailHeader(list);
}

std::string NeighborDashes() { return std::string(132, '-'); }

// The two columns between PID and designation stay blank, 5 and 9 wide or 6 and 8, to match the
// header of the layout.
std::string NeighborOwnLine(const NeighborOwnMark& m, NeighborLayout layout) {
  const bool dist = layout == NeighborLayout::Distance;
  return PadField(m.pid, 6) + "|" + std::string(dist ? 5 : 6, ' ') + "|" +
         std::string(dist ? 9 : 8, ' ') + "|" + PadField(m.designation, 50) + "|" +
         PadField(m.setAgency, 6) + "|" + PadField(m.dateSet, 8) + "|" + PadField(m.surfType, 2) +
         "|" + PadField(m.surfSetCode, 2) + "|" + PadField(m.condition, 1) + "|" +
         PadField(m.recAgency, 6) + "|" + PadField(m.dateRecovered, 8) + "|" +
         PadField(m.state, 2) + "|" + PadField(m.countyCode, 3) + "|" + PadField(m.stamping, 30);
}

// With `east` false both longitudes change sign before the computation, so the two must come in
// under the same sign convention.
NeighborVector NeighborInverse(double lat, double lon, double nLat, double nLon, bool east) {
  const double sign = east ? 1.0 : -1.0;
  NeighborVector v;
  double baz = 0;
  std::string message;
  GeodeticInverse(lat, sign * lon, nLat, sign * nLon, v.azimuth, baz, v.metres, message);
  return v;
}

std::string NeighborKm(double metres) { return FormatNumber(metres / 1000.0, "0.000"); }

std::string NeighborDirection(double azimuth) {
  std::string s;
  RadToDMS(azimuth, s, 3, 0, false, true);
  return s;
}

// The first character of the cell is the hemisphere letter and the rest the angle: "N401234" is
// read as "401234" with "N". The checks for an empty cell are needed because substr(1) of an empty
// text throws. `radians` is to be used only when the result is true.
bool NeighborCellRadians(const std::string& cell, AngleAxis axis, double& radians) {
  const std::string_view text = cell.empty() ? std::string_view() : std::string_view(cell).substr(1);
  std::string err;
  radians = SignedAngle(text, std::string_view(cell).substr(0, cell.empty() ? 0 : 1), axis, err);
  return err.empty();
}

std::string NeighborLine(const NeighborRow& row, NeighborLayout layout, const std::string& km,
                         const std::string& direction) {
  std::string out = PadField(row[0], 6) + "|";
  if (layout == NeighborLayout::Distance)
    out += km + "|" + PadField(direction, 9) + "|";
  else
    out += PadField(row[1], 6) + "|" + PadField(row[2], 8) + "|";
  return out + Cells4To14(row);
}

// Only a record with DRCode "D" can match; an equal designation or an equal stamping is then
// enough.
bool PossibleMatch(const DescRecord& rec, const NeighborRow& row) {
  if (rec.DRCode.str() != "D") return false;
  return SameText(row[3], rec.Designation.str()) || SameText(row[13], rec.Stamping.str());
}

// Fills a blank UID only, and only from a row that agrees in both PID and designation; a UID
// already in the record is never replaced. True means `rec` was changed.
bool TakeOverUid(DescRecord& rec, const NeighborRow& row) {
  if (!SameText(row[0], rec.PID.str()) || !TrimBlanks(rec.UID.str()).empty()) return false;
  if (!SameText(row[3], TrimBlanks(rec.Designation.str()))) return false;
  rec.UID = row[2];
  return true;
}

ReportRun RunNeighborForAll(const std::string& desPath, bool byDesignation, NeighborLayout layout,
                            const ReportProgress& progress) {
  const std::string crlf(kCrLf);
  return RunMarkReport(
      desPath, byDesignation, ProjectSidePath(desPath, ".nbr"), ProgressWhen::BeforeMark,
      progress, [&](int ssn) {
        MarkReportStep step;
        // The stored texts as the service takes them: degrees padded.
        const MarkPosition position = PositionOf(CurDesc);
        const std::string lat = TrimBlanks(position.latitude.fixed);
        const std::string lon = TrimBlanks(position.longitude.fixed);
        // Latitude is tested first, so when both are bad the message names the latitude. A bad
        // position ends the whole run, not just this mark, and nothing is requested for it.
        for (const auto& [text, limit, what] :
             {std::tuple{lat, 90, "Latitude"}, std::tuple{lon, 360, "Longitude"}}) {
          if (IsValidDMS(text, limit)) continue;
          step.stopped = true;
          const std::string why =
              std::string("Invalid ") + what + " for point " + FormatNumber(ssn, "0000") + "!";
          step.stop = {why + crlf + "Operation aborted.", MsgIcon::Critical, "Neighbor", why};
          return step;
        }
        const double phi = position.latitude.radians;
        const double lam = position.longitude.radians;
        // Starts empty, so the county column prints blank if the lookup puts nothing in it.
        std::string countyCode;
        LookupCountyCode(CurDesc.State.str(), TrimBlanks(CurDesc.County.str()), countyCode);
        std::string reply, err;
        FetchUrl(NeighborUrl(lat, position.latitude.letterField, lon, position.longitude.letterField), reply, err);
        // A failed request stops the run here; RunMarkReport still writes the blocks of the marks
        // already done, with this reason on the last line.
        if (!err.empty()) {
          step.stopped = true;
          step.stop = {err + crlf, MsgIcon::None, "", err};
          return step;
        }
        // A reply without a table (no answer about the mark) lists nothing:
        // the mark is neither listed nor flagged. A table without neighbour
        // rows (only its heading: no known mark nearby) is an answer: the
        // block shows the mark alone and the mark is flagged.
        if (!NeighborReplyHasTable(reply)) {
          step.skip = true;
          return step;
        }
        const std::vector<NeighborRow> rows = ReadNeighborRows(reply);
        // Filled by position: the order here has to follow the order of the fields in
        // NeighborOwnMark.
        const NeighborOwnMark own{CurDesc.PID.str(),         CurDesc.Designation.str(),
                                  CurDesc.SetAgency.str(),   CurDesc.DateSet.str(),
                                  CurDesc.SurfType.str(),    CurDesc.SurfSetCode.str(),
                                  CurDesc.Condition.str(),   CurDesc.RecAgency.str(),
                                  CurDesc.DateRecovered.str(), CurDesc.State.str(),
                                  countyCode,                CurDesc.Stamping.str()};
        std::string& b = step.block;
        b = "Neighbors of ssn:  " + CurDesc.SSN.str() + crlf;
        b += NeighborHeader(layout, NeighborList::Report) + crlf + NeighborDashes() + crlf;
        b += NeighborOwnLine(own, layout) + crlf + NeighborDashes() + crlf;
        for (const NeighborRow& row : rows) {
          std::string km, direction;
          double nPhi = 0, nLam = 0;
          // Both halves of the position must be readable; if either fails, the row is still
          // listed, with question marks for distance and direction.
          if (NeighborCellRadians(row[14], AngleAxis::Latitude, nPhi) &&
              NeighborCellRadians(row[15], AngleAxis::Longitude, nLam)) {
            const NeighborVector v = NeighborInverse(phi, lam, nPhi, nLam, false);
            km = NeighborKm(v.metres);
            direction = NeighborDirection(v.azimuth);
          } else {
            km = "?????";
            direction = "?";
          }
          b += NeighborLine(row, layout, km, direction) + crlf;
          // Changes CurDesc only in memory. RunMarkReport takes its copy after this function
          // returns, so the new UID is saved together with the flag below.
          TakeOverUid(CurDesc, row);
          if (PossibleMatch(CurDesc, row)) b += std::string(kPossibleMatch) + crlf;
        }
        b += std::string(132, '=') + crlf;
        // Reached only when the service answered with a table; the stops and the skip above return
        // before it.
        CurDesc.NeighborRun = "Y";
        return step;
      });
}

NeighborLookUpResult GetNeighbors(const NeighborLookUp& given) {
  NeighborLookUpResult out;
  const std::string crlf(kCrLf);
  // The boxes read as the mark's stored pair is (the one reader): the texts
  // go out padded, as the all-marks report sends them; a box typed as an
  // earlier build stored it ("771500.12345") is the same position.
  NeighborLookUp in = given;
  in.lat = PositionFieldOf(given.lat, given.latHemi, AngleAxis::Latitude).padded;
  in.lon = PositionFieldOf(given.lon, given.lonHemi, AngleAxis::Longitude).padded;
  if (!IsValidDMS(in.lat, 90)) {
    out.message = "Invalid Latitude!" + crlf + "Operation aborted.";
    out.icon = MsgIcon::Critical;
    out.title = "Neighbor";
    return out;
  }
  if (!IsValidDMS(in.lon, 360)) {
    out.message = "Invalid Longitude!" + crlf + "Operation aborted.";
    out.icon = MsgIcon::Critical;
    out.title = "Neighbor";
    return out;
  }
  std::string reply, err;
  FetchUrl(NeighborUrl(in.lat, in.latHemi, in.lon, in.lonHemi), reply, err);
  if (!err.empty()) {
    out.message = crlf + err;
    return out;
  }
  // Set before the rows are read, so the caller can tell a request that failed from one that found
  // no marks.
  out.fetched = true;
  std::string angleError;
  const double phi = SignedAngle(in.lat, in.latHemi, AngleAxis::Latitude, angleError);
  const double lam = SignedAngle(in.lon, in.lonHemi, AngleAxis::Longitude, angleError);
  struct Line {
    double km;  // the distance column's value (bad positions last)
    std::string text;
  };
  std::vector<Line> lines;
  for (const NeighborRow& row : ReadNeighborRows(reply)) {
    double nPhi = 0, nLam = 0;
    std::string km = "?????", direction = "?";
    // Sort key for a row whose position cannot be read: larger than any real distance, it puts the
    // row at the end.
    double km1000 = 1e300;
    if (NeighborCellRadians(row[14], AngleAxis::Latitude, nPhi) &&
        NeighborCellRadians(row[15], AngleAxis::Longitude, nLam)) {
      const NeighborVector v = NeighborInverse(phi, lam, nPhi, nLam, false);
      km = NeighborKm(v.metres);
      // The key is taken from the printed text, so rows that show the same distance tie: 1250.2 m
      // and 1250.4 m both print "1.250" and keep the order of the reply.
      km1000 = std::fabs(Val(km));
      // Below one metre the two positions are practically the same point and an azimuth says
      // little, so zeros are shown. The all-marks report prints the computed azimuth even then.
      direction = v.metres < 1.0 ? "000-00-00" : NeighborDirection(v.azimuth);
    }
    lines.push_back({km1000, NeighborLine(row, in.layout, km, direction)});
  }
  // Covers a reply without a table as well as a table without neighbour rows; `result` stays empty
  // in both cases.
  if (lines.empty()) {
    out.message = kMsgNoMarksFound;
    return out;
  }
  // The other layout shows no distance, so its rows stay in the order of the reply.
  if (in.layout == NeighborLayout::Distance)
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.km < b.km; });
  std::string& r = out.result;
  r = "Neighbors of ssn: " + in.ssnText + "  " + in.designation50 + crlf;
  r += NeighborHeader(in.layout, NeighborList::OneMark) + crlf + NeighborDashes() + crlf;
  r += NeighborOwnLine(in.own, in.layout) + crlf + NeighborDashes() + crlf + crlf;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The line break goes between rows, so the text ends without one.
    if (i) r += crlf;
    r += lines[i].text;
  }
  return out;
}
