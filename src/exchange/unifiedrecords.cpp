#include "exchange/unifiedrecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/oldtext.h"
#include "store/texthelpers.h"

namespace {

// NUL, CR and LF become blanks: a value never breaks a line.
std::string LineSafe(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == '\0' || c == '\r' || c == '\n') c = ' ';
  return s;
}

std::string Fitted(const TvlColumn& c, std::string_view value) {
  const std::size_t w = static_cast<std::size_t>(c.width);
  switch (c.fit) {
    case TvlFit::Padded:
      return LineSafe(PadField(value, c.width));
    case TvlFit::Trimmed: {
      std::string s = TrimBlanks(LineSafe(value));
      if (w > 0 && s.size() > w) s.resize(w);
      return s;
    }
    case TvlFit::Raw:
    default:
      return w > 0 ? FitText(LineSafe(value), w) : LineSafe(value);
  }
}

bool Omitted(std::span<const std::string_view> omit, std::string_view name) {
  return std::find(omit.begin(), omit.end(), name) != omit.end();
}

}  // namespace

const TvlColumn* FindTvlColumn(const TvlLayout& layout, std::string_view name) {
  for (const TvlColumn& c : layout.columns)
    if (c.name == name) return &c;
  return nullptr;
}

std::string BuildTvlLine(const TvlLayout& layout, long sequence, std::string_view code,
                         const DescRecord* rec, const TvlValues& values,
                         std::span<const std::string_view> omit) {
  char number[16];
  std::snprintf(number, sizeof number, "%06ld", sequence % 1000000);
  std::string line(number);
  line.reserve(82);
  line += '*';
  line += FitText(LineSafe(code), 2);
  line += '*';
  for (const TvlColumn& c : layout.columns) {
    if (c.use == TvlUse::ReadOnly || Omitted(omit, c.name)) continue;
    const std::string* given = nullptr;
    for (const auto& [name, text] : values)
      if (name == c.name) {
        given = &text;
        break;
      }
    std::string value;
    if (given) {
      value = Fitted(c, *given);
    } else if (!c.fixed.empty()) {
      value = Fitted(c, c.fixed);
    } else if (c.field >= 0 && rec) {
      const RecordField& f = kDescRecordFields[static_cast<std::size_t>(c.field)];
      value = Fitted(c, RecordBytes(*rec).substr(f.offset, f.width));
    } else {
      continue;
    }
    const std::size_t at = static_cast<std::size_t>(c.start - 1);
    if (line.size() < at) line.resize(at, ' ');
    line.replace(at, std::min(value.size(), line.size() - at), value);
  }
  return line;
}

std::string TvlColumnText(std::string_view line, const TvlColumn& col) {
  const std::size_t at = static_cast<std::size_t>(col.start - 1);
  if (col.width == 0) return at < line.size() ? std::string(line.substr(at)) : std::string();
  std::string out(static_cast<std::size_t>(col.width), ' ');
  if (at < line.size()) {
    const std::string_view part = line.substr(at, static_cast<std::size_t>(col.width));
    out.replace(0, part.size(), part);
  }
  return out;
}

std::string TvlColumnText(std::string_view line, const TvlLayout& layout, std::string_view name) {
  const TvlColumn* c = FindTvlColumn(layout, name);
  return c ? TvlColumnText(line, *c) : std::string();
}

void ApplyTvlColumns(const TvlLayout& layout, std::string_view line, DescRecord& rec) {
  for (const TvlColumn& c : layout.columns) {
    if (c.use == TvlUse::WriteOnly || c.field < 0) continue;
    SetDescField(rec, kDescRecordFields[static_cast<std::size_t>(c.field)], TvlColumnText(line, c));
  }
}

int TvlRecordCode(std::string_view line) {
  const double v = Val(MidText(line, 8, 2));
  if (!std::isfinite(v) || v > 99 || v < -9) return 0;
  return static_cast<int>(v);
}
