#include "exchange/dfilerecords.h"

#include <algorithm>

namespace {

constexpr const DFileLayout* kAllLayouts[] = {
    &DFileProjectHeader, &DFileProjectTitle, &DFileProjectComment, &DFileDescHeader,
    &DFileUndergroundMark, &DFileReset, &DFileBoxScore, &DFileHistory,
    &DFilePosition, &DFileOrthoHeight, &DFileText, &DFileVertMarkNumber};

// Puts `value` at the column's place in `out`, cut or blank-filled to width.
void Place(std::string& out, const DFileColumn& c, std::string_view value) {
  const std::size_t at = static_cast<std::size_t>(c.start - 1);
  const std::size_t w = static_cast<std::size_t>(c.width);
  const std::size_t n = value.size() < w ? value.size() : w;
  out.replace(at, n, value.substr(0, n));
}

// Place(out, c, PadField(raw, c.width)) written straight into the column:
// each CR LF a blank, each NUL a blank, blanks at the front dropped, cut or
// blank-filled to width (blanks at the end are blanks either way).
void PlaceField(std::string& out, const DFileColumn& c, std::string_view raw) {
  const std::size_t at = static_cast<std::size_t>(c.start - 1);
  const std::size_t w = static_cast<std::size_t>(c.width);
  if (at + w > out.size()) {
    Place(out, c, PadField(raw, c.width));
    return;
  }
  char* const dst = out.data() + at;
  std::fill(dst, dst + w, ' ');
  std::size_t n = 0;
  bool started = false;
  for (std::size_t i = 0; i < raw.size() && n < w; ++i) {
    char ch = raw[i];
    if (ch == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      ch = ' ';
      ++i;
    } else if (ch == '\0') {
      ch = ' ';
    }
    if (!started && ch == ' ') continue;
    started = true;
    dst[n++] = ch;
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

std::string BuildDFileRecord(const DFileLayout& layout, const DescRecord* rec,
                             const DFileValues& values) {
  std::string out(static_cast<std::size_t>(layout.length), ' ');
  out[0] = layout.code;
  // Names compared by length and first letter before their bytes (most
  // differ there already; a mark's records look up some hundred names).
  auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || a[0] == b[0]) && a == b;
  };
  for (const DFileColumn& c : layout.columns) {
    if (c.start == 1) continue;
    if (same(c.name, "Nul")) {
      out[static_cast<std::size_t>(c.start - 1)] = '\0';
      continue;
    }
    const std::string* given = nullptr;
    for (const auto& [name, text] : values)
      if (same(name, c.name)) {
        given = &text;
        break;
      }
    if (given) {
      Place(out, c, *given);
    } else if (c.field >= 0 && rec) {
      const RecordField& f = kDescRecordFields[static_cast<std::size_t>(c.field)];
      const std::string_view raw = RecordBytes(*rec).substr(f.offset, f.width);
      PlaceField(out, c, raw);
    }
  }
  return out;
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
