/*
 * Turns column tables into fixed-width text records and back. Lookups by name scan a layout's
 * columns, and reads and writes then work on 1-based positions in the one string a record holds.
 * Building walks the table from left to right and places each value in turn, so the string grows
 * as it goes and stops after the last field placed. Reads leave the string alone and make up
 * missing columns with blanks.
 */
#include "leveling/build/vertobsrecord.h"

#include <algorithm>

#include "leveling/common/jobrules.h"
#include "platform/oldtext.h"

namespace {

constexpr const VertObsLayout* kAllLayouts[] = {
    &DatasetIdentificationRecord, &TerminatorRecord,        &LineRecord,
    &LineTitleRecord,             &LineTitleContinuation12, &LineTitleContinuation13,
    &LineTitleContinuation14,     &CommentRecord,           &InstrumentRecord,
    &RodInformationRecord,        &RodStandardizationRecord, &RodCalibrationRecord,
    &SectionRecord,               &EquipmentRecord,         &RunningRecord,
    &CrossingRecord,              &CorrectionRecord,        &OriginalBenchMarkRecord,
    &ResetRunningRecord,          &ResetBenchMarkRecord,    &RodRecord};

// Fixed texts a builder writes when the caller gives none.
std::string_view FixedText(std::string_view name) {
  // These apply only when the caller's values lack the name; a given value, even an empty one,
  // wins.
  if (name == "DataClass") return "VERT";
  if (name == "DataType") return "OBS ";
  if (name == "Dash") return "-";
  return {};
}

}  // namespace

std::span<const VertObsLayout* const> AllVertObsLayouts() { return kAllLayouts; }

const VertObsLayout* VertObsLayoutOf(std::string_view code) {
  // RodRecord shares code "22" with RodStandardizationRecord, so it is skipped by address. Among
  // equal codes the first entry of the array is returned, which makes the array's order matter.
  for (const VertObsLayout* layout : kAllLayouts)
    if (layout->code == code && layout != &RodRecord) return layout;
  return nullptr;
}

const VertObsColumn* FindVertObsColumn(const VertObsLayout& layout, std::string_view name) {
  for (const VertObsColumn& c : layout.columns)
    if (c.name == name) return &c;
  return nullptr;
}

std::string VertObsRecord::Cols(int start, int width) const {
  std::string out;
  if (width <= 0) return out;
  // substr throws when its start lies past the end, hence the test. On a 12-character record,
  // Cols(11, 4) takes two characters and the resize below adds two blanks.
  if (start >= 1 && static_cast<std::size_t>(start - 1) < text_.size())
    out = text_.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(width));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

std::string VertObsRecord::Field(const VertObsLayout& layout, std::string_view name) const {
  const VertObsColumn* col = FindVertObsColumn(layout, name);
  return col ? Field(*col) : std::string();
}

std::optional<double> VertObsRecord::Number(int start, int width) const { return TakenValue(Cols(start, width)); }

std::optional<double> VertObsRecord::Number(const VertObsLayout& layout, std::string_view name) const {
  const VertObsColumn* col = FindVertObsColumn(layout, name);
  if (!col) return std::nullopt;
  return Number(col->start, col->width);
}

void VertObsRecord::Place(int start, int width, std::string_view value) {
  if (start < 1 || width <= 0) return;
  const std::size_t at = static_cast<std::size_t>(start - 1);
  const std::size_t w = static_cast<std::size_t>(width);
  value = value.substr(0, std::min(value.size(), w));
  if (text_.size() < at) text_.resize(at, ' ');
  // A record ending exactly at the field's end takes the other path, so no blanks are padded after
  // its last value. Placing "12" at column 14, width 3, turns a 10-character record into 15
  // characters, but leaves an 80-character one at 80 with "12 " in columns 14-16.
  if (text_.size() > at + w) {
    // The record goes on after the field: overwrite the whole field.
    std::string field(value);
    field.resize(w, ' ');
    text_.replace(at, w, field);
    return;
  }
  // Cuts off the field's old content first, so a shorter value leaves no tail of a longer one.
  text_.resize(at);
  text_.append(value);
}

bool VertObsRecord::Place(const VertObsLayout& layout, std::string_view name,
                          std::string_view value) {
  const VertObsColumn* col = FindVertObsColumn(layout, name);
  if (!col) return false;
  Place(*col, value);
  return true;
}

std::string BuildVertObsRecord(const VertObsLayout& layout, long sequenceNumber,
                               const VertObsValues& values) {
  VertObsRecord rec;
  for (const VertObsColumn& col : layout.columns) {
    // Names handled in these first branches ignore the caller's values. Layouts with an empty code
    // have a JobCode column instead of RecordCode, so theirs comes from the values.
    if (col.name == "SequenceNumber") {
      rec.Place(col, FormatNumber(static_cast<double>(sequenceNumber), "000000"));
    } else if (col.name == "Star1" || col.name == "Star2") {
      rec.Place(col, "*");
    } else if (col.name == "RecordCode") {
      rec.Place(col, layout.code);
    } else {
      // When a name is given twice, the first value is used.
      auto given = std::find_if(values.begin(), values.end(),
                                [&](const auto& v) { return v.first == col.name; });
      if (given != values.end())
        rec.Place(col, given->second);
      else if (!FixedText(col.name).empty())
        rec.Place(col, FixedText(col.name));
    }
  }
  return rec.text();
}
