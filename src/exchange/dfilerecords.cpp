#include "exchange/dfilerecords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr const DFileLayout* kAllLayouts[] = {
    &DFileProjectHeader, &DFileProjectTitle, &DFileProjectComment, &DFileDescHeader,
    &DFileUndergroundMark, &DFileReset, &DFileBoxScore, &DFileHistory,
    &DFilePosition, &DFileOrthoHeight, &DFileText, &DFileVertMarkNumber};

// Puts `value` at the column's place in `out`, cut or blank-filled to width.
void Place(char* out, const DFileColumn& c, std::string_view value) {
  const std::size_t w = static_cast<std::size_t>(c.width);
  if (!value.empty()) std::memcpy(out + (c.start - 1), value.data(), value.size() < w ? value.size() : w);
}

// PadField(raw, c.width) written straight into the column, which holds
// blanks: each CR LF a blank, each NUL a blank, blanks at the front
// dropped, cut or blank-filled to width (blanks at the end are blanks
// either way). A field is as wide as its column.
void PlaceField(char* out, const DFileColumn& c, std::string_view raw) {
  char* const dst = out + (c.start - 1);
  const std::size_t w = static_cast<std::size_t>(c.width);
  std::size_t i = 0;
  // Blanks at the front: blanks, NULs and CR LF pairs; eight characters a
  // step while they are blanks or NULs (a byte with no bit but 0x20 set).
  for (;;) {
    for (std::uint64_t word; i + 8 <= raw.size(); i += 8) {
      std::memcpy(&word, raw.data() + i, 8);
      if ((word & ~0x2020202020202020ULL) != 0) break;
    }
    while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\0')) ++i;
    if (i + 1 < raw.size() && raw[i] == '\r' && raw[i + 1] == '\n') {
      i += 2;
      continue;
    }
    break;
  }
  const std::string_view rest = raw.substr(i);
  // Most fields hold neither a NUL nor a CR after their first character:
  // they go as they stand.
  const std::size_t take = rest.size() < w ? rest.size() : w;
  if (take == 0) return;  // nothing left (an empty view may have no bytes at all)
  if (std::memchr(rest.data(), '\0', take) == nullptr && std::memchr(rest.data(), '\r', take) == nullptr) {
    std::memcpy(dst, rest.data(), take);
    return;
  }
  std::size_t n = 0;
  for (std::size_t k = 0; k < rest.size() && n < w; ++k) {
    char ch = rest[k];
    if (ch == '\r' && k + 1 < rest.size() && rest[k + 1] == '\n') {
      ch = ' ';
      ++k;
    } else if (ch == '\0') {
      ch = ' ';
    }
    dst[n++] = ch;
  }
}

bool IsNulColumn(const DFileColumn& c) { return c.name.size() == 3 && c.name == "Nul"; }

// The columns of a layout by name, sorted once (by length, then by their
// characters): a value given by name is found by a search instead of a
// comparison with every column's name.
bool NameBefore(std::string_view a, std::string_view b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

struct ColumnNames {
  const DFileColumn* columns = nullptr;
  std::vector<std::pair<std::string_view, std::size_t>> sorted;  // name, column index
};

const ColumnNames* NamesOf(const DFileLayout& layout) {
  static const std::vector<ColumnNames> all = [] {
    std::vector<ColumnNames> tables;
    for (const DFileLayout* l : kAllLayouts) {
      ColumnNames t;
      t.columns = l->columns.data();
      for (std::size_t i = 0; i < l->columns.size(); ++i) t.sorted.emplace_back(l->columns[i].name, i);
      std::sort(t.sorted.begin(), t.sorted.end(),
                [](const auto& a, const auto& b) { return NameBefore(a.first, b.first) || (a.first == b.first && a.second < b.second); });
      tables.push_back(std::move(t));
    }
    return tables;
  }();
  for (const ColumnNames& t : all)
    if (t.columns == layout.columns.data()) return &t;
  return nullptr;
}

// Marks in `given` (one slot a column) the value each column takes from
// `values`: the first value of the column's name.
void FindGiven(const DFileLayout& layout, DFileValues values, const std::string_view** given) {
  const ColumnNames* names = NamesOf(layout);
  for (const auto& [name, text] : values) {
    if (!names) {
      for (std::size_t i = 0; i < layout.columns.size(); ++i)
        if (layout.columns[i].name == name && !given[i]) given[i] = &text;
      continue;
    }
    auto it = std::lower_bound(names->sorted.begin(), names->sorted.end(), name,
                               [](const auto& entry, std::string_view n) { return NameBefore(entry.first, n); });
    for (; it != names->sorted.end() && it->first == name; ++it)
      if (!given[it->second]) given[it->second] = &text;
  }
}

}  // namespace

const DFileLayout* DFileLayoutOf(char code) {
  for (const DFileLayout* l : kAllLayouts)
    if (l->code == code) return l;
  return nullptr;
}

int DFileBodyLength(const DFileLayout& layout) {
  return layout.variable ? 0 : layout.length - 1;
}

const DFileColumn* FindDFileColumn(const DFileLayout& layout, std::string_view name) {
  for (const DFileColumn& c : layout.columns)
    if (c.name == name) return &c;
  return nullptr;
}

std::string BuildDFileRecord(const DFileLayout& layout, const DescRecord* rec, DFileValues values) {
  std::string out;
  AppendDFileRecord(out, layout, rec, values);
  return out;
}

void AppendDFileRecord(std::string& out, const DFileLayout& layout, const DescRecord* rec,
                       DFileValues values) {
  const std::size_t base = out.size();
  out.append(static_cast<std::size_t>(layout.length), ' ');
  char* const record = out.data() + base;
  record[0] = layout.code;
  // The value each column is given, if any (most records are given none).
  constexpr std::size_t kMostColumns = 96;
  std::array<const std::string_view*, kMostColumns> givenRoom{};
  std::vector<const std::string_view*> givenMore;
  const std::string_view** given = givenRoom.data();
  if (layout.columns.size() > kMostColumns) {
    givenMore.assign(layout.columns.size(), nullptr);
    given = givenMore.data();
  }
  if (values.size() != 0) FindGiven(layout, values, given);
  const RecordField* const fields = kDescRecordFields.data();
  const std::string_view bytes = rec ? RecordBytes(*rec) : std::string_view();
  for (std::size_t i = 0; i < layout.columns.size(); ++i) {
    const DFileColumn& c = layout.columns[i];
    if (c.start == 1) continue;
    if (IsNulColumn(c)) {
      record[c.start - 1] = '\0';
    } else if (given[i]) {
      Place(record, c, *given[i]);
    } else if (c.field >= 0 && rec) {
      const RecordField& f = fields[c.field];
      PlaceField(record, c, bytes.substr(f.offset, f.width));
    }
  }
}

std::string DFileColumnText(std::string_view record, const DFileColumn& col) {
  std::string out(static_cast<std::size_t>(col.width), ' ');
  const std::size_t at = static_cast<std::size_t>(col.start - 1);
  if (at < record.size()) {
    std::string_view part = record.substr(at, static_cast<std::size_t>(col.width));
    out.replace(0, part.size(), part);
  }
  return out;
}

std::string DFileColumnText(std::string_view record, const DFileLayout& layout,
                            std::string_view name) {
  const DFileColumn* c = FindDFileColumn(layout, name);
  return c ? DFileColumnText(record, *c) : std::string();
}

void ApplyDFileColumns(const DFileLayout& layout, std::string_view record, DescRecord& rec) {
  for (const DFileColumn& c : layout.columns) {
    if (!c.read || c.field < 0) continue;
    // The column's bytes as they stand: SetDescField blank-fills what a
    // short record lacks, as DFileColumnText would.
    const std::size_t at = static_cast<std::size_t>(c.start - 1);
    const std::string_view part =
        at < record.size() ? record.substr(at, static_cast<std::size_t>(c.width)) : std::string_view();
    SetDescField(rec, kDescRecordFields[static_cast<std::size_t>(c.field)], part);
  }
}

PositionField DFilePositionField(std::string_view record, AngleAxis axis) {
  const bool latitude = axis == AngleAxis::Latitude;
  return PositionFieldOf(DFileColumnText(record, DFilePosition, latitude ? "Latitude" : "Longitude"),
                         DFileColumnText(record, DFilePosition, latitude ? "LatHemi" : "LonHemi"), axis);
}
