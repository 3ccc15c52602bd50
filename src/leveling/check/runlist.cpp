#include "leveling/check/runlist.h"

#include <filesystem>
#include <optional>

#include "leveling/build/vertobsrecord.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marktable.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/writedoor.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace fs = std::filesystem;

namespace {

// The column each sort option compares from.
constexpr int kSortColumns[] = {1, 6, 32, 37, 63, 82};

// The parts of a row, each cut or padded to its width.
struct RowParts {
  std::string fromSpsn, fromDesig, toSpsn, toDesig, date, startTime, endTime, distance, elevation;
};

std::string Row(const RowParts& p) {
  return FitText(p.fromSpsn, 4) + " " + FitText(p.fromDesig, 25) + " " + FitText(p.toSpsn, 4) + " " +
         FitText(p.toDesig, 25) + " " + FitText(p.date, 6) + " " + FitText(p.startTime, 5) + " " +
         FitText(p.endTime, 5) + " " + FitText(p.distance, 6) + " M " + FitText(p.elevation, 10);
}

// hh:mm of the four characters at `start`.
std::string Clock(const VertObsRecord& r, int start) { return r.Cols(start, 2) + ":" + r.Cols(start + 2, 2); }

// The mark table's designation of a point; blanks outside the table or for
// a point left blank.
std::string Designation(std::optional<double> point) {
  if (!point || *point < 0 || *point >= kMarkTableSize) return std::string(25, ' ');
  return PadField(strMarkDesig[static_cast<std::size_t>(*point)], 25);
}

// An observation record's point as "0000"; blanks for a point left blank.
std::string ObsPoint(std::optional<double> point) {
  return point ? FormatNumber(*point, "0000") : std::string(4, ' ');
}

// A field file's point number as "0000"; a text that is no number stays
// as it is.
std::string FieldPoint(const std::string& text) {
  if (IsNumericText(text))
    if (const std::optional<double> point = TakenValue(text)) return FormatNumber(*point, "0000");
  return text;
}

std::string WriteRunList(const std::string& listPath, std::vector<std::string> rows, RunListSort sort,
                         int elevationColumn) {
  SortRunListRows(rows, sort, elevationColumn);
  std::vector<std::string> lines = RunListHeader();
  lines.insert(lines.end(), rows.begin(), rows.end());
  // The list is made whole from the file chosen.
  return WriteWholeOutput(fs::path(listPath), JoinCrLf(lines));
}

std::string ReadInput(const std::string& path, std::vector<std::string>& lines) {
  std::string bytes;
  if (std::string why = ReadWholeFile(path, bytes); !why.empty()) return path + "\r\n" + why;
  lines = SplitLines(bytes);
  return {};
}

}  // namespace

std::vector<std::string> RunListHeader() {
  std::string headings = "FROM";
  for (const auto& [column, text] :
       {std::pair{32, "TO"}, {63, "DATE"}, {70, "START"}, {76, " END"}, {82, "  DIST"}, {94, "EL DIFF"}}) {
    headings.resize(static_cast<std::size_t>(column - 1), ' ');
    headings += text;
  }
  return {std::string(32, ' ') + "RUNNING LIST", "", headings, ""};
}

std::vector<std::string> RunListRowsFromVertObs(const std::vector<std::string>& lines) {
  std::vector<std::string> rows;
  for (const std::string& line : lines) {
    const VertObsRecord r(line);
    if (r.Kind() != "*41*" && r.Kind() != "*42*") continue;
    const std::optional<double> from = TakenValue(r.Cols(17, 4)), to = TakenValue(r.Cols(21, 4));
    rows.push_back(Row({ObsPoint(from), Designation(from), ObsPoint(to), Designation(to), r.Cols(11, 6),
                        Clock(r, 26), Clock(r, 30), r.Cols(59, 6), r.Cols(66, 10)}));
  }
  return rows;
}

std::vector<std::string> RunListRowsFromLvl(const std::vector<std::string>& lines) {
  std::vector<std::string> rows;
  RowParts start;  // blank until the first B record
  for (const std::string& line : lines) {
    const VertObsRecord r(line);
    // Field records are typed by their letter in either case.
    const std::string letter = UpperCase1252(r.Cols(1, 1));
    if (letter == "B") {
      start.fromSpsn = FieldPoint(r.Cols(11, 4));
      start.fromDesig = r.Cols(16, 25);
      start.date = r.Cols(57, 6);
      start.startTime = Clock(r, 52);
    } else if (letter == "E") {
      RowParts row = start;
      row.toSpsn = FieldPoint(r.Cols(3, 4));
      row.toDesig = r.Cols(8, 25);
      row.endTime = Clock(r, 44);
      row.distance = r.Cols(59, 6);
      row.elevation = r.Cols(66, 10);
      rows.push_back(Row(row));
    }
  }
  return rows;
}

void SortRunListRows(std::vector<std::string>& rows, RunListSort sort, int elevationColumn) {
  // Element 0 stays empty and first, as in the lists the old sorts kept.
  rows.insert(rows.begin(), std::string());
  if (sort == RunListSort::ElevationDifference)
    SortByColumnValue(rows, elevationColumn);
  else
    SortByColumn(rows, kSortColumns[static_cast<int>(sort)]);
  rows.erase(rows.begin());
}

std::string CreateRunListFromVertObs(const std::string& InputPath, const std::string& ListPath,
                                     RunListSort sort) {
  std::vector<std::string> lines;
  if (std::string why = ReadInput(InputPath, lines); !why.empty()) return why;
  return WriteRunList(ListPath, RunListRowsFromVertObs(lines), sort, 93);
}

std::string CreateRunListFromLvl(const std::string& InputPath, const std::string& ListPath,
                                 RunListSort sort) {
  std::vector<std::string> lines;
  if (std::string why = ReadInput(InputPath, lines); !why.empty()) return why;
  return WriteRunList(ListPath, RunListRowsFromLvl(lines), sort, 91);
}
