#include "leveling/build/elevcompare.h"

#include <optional>
#include <vector>

#include "leveling/build/datasetid.h"
#include "leveling/build/obsrewrite.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marktable.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "store/markheight.h"
#include "store/markposition.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

const std::vector<std::string>& ElevListTitles() {
  static const std::vector<std::string> titles{" LINE",     " SSN",    " PID",      "   DESIGNATION",
                                               " HGZ FILE", "   NEW",  " DES FILE", "  NEW-DES"};
  return titles;
}

std::string ElevCell(const std::string& value) {
  const std::optional<double> elev = TakenValue(value);
  return elev ? PadFormat(*elev, kElevPattern) : std::string();
}

namespace {
std::string NumberCell(double value) { return PadFormat(value, kElevPattern); }

// The cells a *30* record gives its row (the project's columns aside); `ssn`
// is its SSN, -1 when that is no number in 0-9999.
ElevRow RowOfRecord(const std::string& rec, int& ssn) {
  // An SSN that is no number in 0-9999 is shown as it stands, without a
  // height from the project.
  // (One left blank, or holding no number, ".", is no mark 0.)
  ssn = !HoldsNumber(RecordColumns(rec, 11, 4)) ? -1 : WholeNumberOf(RecordColumns(rec, 11, 4), 0, 9999).value_or(-1);
  ElevRow row;
  row.line = RecordColumns(rec, 1, 6);
  row.ssn = ssn >= 0 ? PadFormat(static_cast<double>(ssn), "0000") : RecordColumns(rec, 11, 4);
  row.pid = RecordColumns(rec, 62, 6);
  row.desig = RecordColumns(rec, 15, 25);
  row.hgz = row.newElev = ElevCell(RecordColumns(rec, 52, 10));
  return row;
}

// The *30* records of `lines` by their place: the list has a row for each,
// in file order (their columns 1-6 may be blank, or two records share them).
std::vector<std::size_t> PointRecordLines(const std::vector<std::string>& lines) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (IsRecordCode(lines[i], "*30*")) at.push_back(i);
  return at;
}

// The rows whose *30* record (the one at the row's place among the file's
// *30* records) is no longer in `lines`, or holds another line number, SSN
// or field elevation than the row shows: the shift was made for what the
// row shows. "" when every row matches, else what names them.
std::string RowsNoLongerInFile(const std::string& obsPath, const std::vector<std::string>& lines,
                               const std::vector<std::size_t>& records, const ElevList& list) {
  std::string named;
  for (std::size_t k = 0; k < list.rows.size(); ++k) {
    const ElevRow& r = list.rows[k];
    if (k < records.size()) {
      int ssn = 0;
      const ElevRow now = RowOfRecord(lines[records[k]], ssn);
      if (now.line == r.line && now.ssn == r.ssn && now.hgz == r.hgz) continue;
    }
    named += "\r\n" + r.line + " " + r.ssn + " " + TrimBlanks(r.desig);
  }
  // A *30* record the list has no row for.
  for (std::size_t k = list.rows.size(); k < records.size(); ++k) {
    int ssn = 0;
    const ElevRow now = RowOfRecord(lines[records[k]], ssn);
    named += "\r\n" + now.line + " " + now.ssn + " " + TrimBlanks(now.desig);
  }
  if (named.empty()) return {};
  return obsPath + " changed since this list was made; these rows no longer match it:" + named +
         "\r\nNothing was written: open the list again.";
}
}  // namespace

std::string BuildElevList(const std::string& obsPath, ElevList& list) {
  list = ElevList{};
  std::vector<std::string> lines;
  if (std::string why = ReadObsFileLines(obsPath, lines); !why.empty()) return why;
  // Heights are read by SSN: the index must be this project's, whatever was
  // indexed before. A project that cannot be indexed leaves every row
  // without a height.
  // Without a project open no row has one, and nothing failed.
  std::string failure;
  const bool project = !strDesFileName.empty();
  if (project) IndexDesFile(strDesFileName, failure);
  if (!failure.empty()) {
    failure += "\r\n" + strDesFileName;
    list.heightsUnknown = true;
  }
  // The datum the file's elevations are on (its identification record).
  const std::string jobDatum =
      !lines.empty() && IsDataSetIdentificationRecord(lines.front()) ? JobVDatumOfRecord(lines.front()) : std::string();
  float sum = 0;
  for (const std::string& rec : lines) {
    if (!IsRecordCode(rec, "*30*")) continue;
    int ssn = -1;
    ElevRow row = RowOfRecord(rec, ssn);
    int16_t notFound = 1;
    if (project && failure.empty() && ssn > 0 && ssn <= 9999) ReadDescRecord(strDesFileName, notFound, ssn);
    if (notFound == 0 && CurDesc.VSource.str() == "A" && HeightOnOtherDatum(CurDesc.VDatum.view(), jobDatum)) {
      // A height on another datum is no height of this file's line: it
      // would shift every elevation onto its datum.
      if (HeightInMetres(CurDesc.OrthoHeight.view(), CurDesc.OrthoHeightUnits.view()))
        list.notes += OtherDatumNote(ssn, CurDesc.VDatum.view(), jobDatum) + "\r\n";
    } else if (notFound == 0 && CurDesc.VSource.str() == "A") {
      // The height in metres (one stored in feet turned into metres); a
      // blank height or a blank elevation is no value: no difference, and
      // the mark is not compared.
      const std::optional<double> height =
          HeightInMetres(CurDesc.OrthoHeight.view(), CurDesc.OrthoHeightUnits.view());
      if (height) row.des = NumberCell(*height);
      const std::optional<double> elev = TakenValue(RecordColumns(rec, 52, 10));
      if (height && elev) {
        const float diff = static_cast<float>(*elev - *height);
        row.newDes = NumberCell(diff);
        ++list.NumCompared;
        sum += diff;
      }
    }
    list.rows.push_back(std::move(row));
  }
  if (!failure.empty()) return failure;
  list.mean.desig = "MEAN DIFFERENCE";
  // A mean of no mark compared is no mean: the cell stays blank.
  if (list.NumCompared > 0) list.mean.newDes = NumberCell(sum / static_cast<float>(list.NumCompared));
  return {};
}

bool ClickElevRow(ElevList& list, std::size_t row) {
  if (list.heightsUnknown) return false;
  double offset = 0;
  if (row < list.rows.size()) {
    // A row without a project height or without a field elevation gives no
    // offset: nothing shifts.
    const ElevRow& r = list.rows[row];
    const std::optional<double> height = TakenValue(r.des);
    const std::optional<double> elev = TakenValue(r.hgz);
    if (!height || !elev) return false;
    offset = *height - *elev;
  } else if (row != list.rows.size()) {
    return false;
  }
  double sum = 0;
  for (ElevRow& r : list.rows) {
    // A record without an elevation gets none from the shift.
    const std::optional<double> hgz = TakenValue(r.hgz);
    if (!hgz) {
      r.newElev.clear();
      r.newDes.clear();
      continue;
    }
    const double shifted = *hgz + offset;
    r.newElev = NumberCell(shifted);
    if (const std::optional<double> des = TakenValue(r.des); des && *des != 0) {
      // The new elevation as its cell shows it (a number formatted here).
      const double diff = Val(r.newElev) - *des;
      r.newDes = NumberCell(diff);
      sum += diff;
    } else {
      r.newDes.clear();
    }
  }
  // The mean divides by the marks compared when the list was built, a mark
  // whose project height is 0 included although it is left out of the sum;
  // with none compared the mean stays as it was.
  if (list.NumCompared > 0) list.mean.newDes = NumberCell(sum / list.NumCompared);
  list.blnHeightsShifted = true;
  return true;
}

std::string SaveElevList(const std::string& obsPath, const ElevList& list) {
  if (list.rows.empty() || !list.blnHeightsShifted) return {};
  return RewriteObsFile(obsPath, [&](std::vector<std::string>& lines) -> std::string {
    // Each row goes to the *30* record at its place (checked above to be
    // the record it was made from).
    const std::vector<std::size_t> records = PointRecordLines(lines);
    if (std::string why = RowsNoLongerInFile(obsPath, lines, records, list); !why.empty()) return why;
    for (std::size_t k = 0; k < list.rows.size(); ++k) {
      const ElevRow& r = list.rows[k];
      const std::size_t i = records[k];
      std::string& rec = lines[i];
      if (!HoldsNumber(r.newElev)) continue;  // no elevation: none is written
      if (rec.size() < 61)
        return "Line " + std::to_string(i + 1) + ": the *30* record is too short for its elevation (columns 52-61).";
      // A number formatted here (the shift's cell), not blank (above).
      const std::string text = PadFormat(Val(r.newElev), kElevPattern);
      if (text.size() > 10)
        return "Line " + std::to_string(i + 1) + ": the new elevation " + TrimBlanks(text) +
               " does not fit columns 52-61.";
      rec.replace(51, 10, text);
    }
    return {};
  });
}
