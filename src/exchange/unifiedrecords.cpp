/*
 * Converts between column layouts and fixed-column text lines. Writing begins a line with the
 * sequence number and a two-character code between asterisks, then places each column from the
 * caller's value, else the layout's fixed text, else the record's bytes. Reading cuts columns out
 * by the same one-based start and width, so a layout change affects both directions. Nothing is
 * kept between calls.
 */
#include "exchange/unifiedrecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/oldtext.h"
#include "store/texthelpers.h"

namespace {

// NUL, CR and LF become blanks: a value never breaks a line. Every byte is
// stored through a local pointer (one loop without branches).
std::string LineSafe(std::string_view text) {
  std::string s(text);
  char* const p = s.data();
  for (std::size_t i = 0, n = s.size(); i < n; ++i) {
    const char c = p[i];
    p[i] = (c == '\0' || c == '\r' || c == '\n') ? ' ' : c;
  }
  return s;
}

// The sequence number as "%06ld" writes it, without the formatter for the
// usual case (0 to 999999).
std::string SequenceText(long sequence) {
  // Only the last six digits are kept, so the columns behind do not shift: 1000010 is written as
  // 000010.
  const long n = sequence % 1000000;
  if (n < 0) {
    char number[16];
    std::snprintf(number, sizeof number, "%06ld", n);
    return number;
  }
  std::string text(6, '0');
  long rest = n;
  // Digits are filled in from the right over a row of zeros: 120 sets 0, 2 and 1 at indexes 5, 4
  // and 3, giving 000120.
  for (int i = 5; i >= 0 && rest > 0; --i, rest /= 10) text[static_cast<std::size_t>(i)] = static_cast<char>('0' + rest % 10);
  return text;
}

std::string Fitted(const TvlColumn& c, std::string_view value) {
  const std::size_t w = static_cast<std::size_t>(c.width);
  switch (c.fit) {
    case TvlFit::Padded:
      return LineSafe(PadField(value, c.width));
    case TvlFit::Trimmed: {
      std::string s = TrimBlanks(LineSafe(value));
      // The cut comes after trimming, so leading blanks do not use up the width; width 0 means no
      // cut.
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

// Adds one line to the end of `out` without a line end. Earlier content stays untouched because
// positions count from `base`. With a null `rec`, columns that would come from the record are
// skipped.
void AppendTvlLine(std::string& out, const TvlLayout& layout, long sequence, std::string_view code,
                   const DescRecord* rec, const TvlValues& values,
                   std::span<const std::string_view> omit) {
  const std::size_t base = out.size();
  out += SequenceText(sequence);
  out += '*';
  for (std::size_t i = 0; i < 2; ++i) {  // FitText(LineSafe(code), 2)
    const char c = i < code.size() ? code[i] : ' ';
    out += (c == '\0' || c == '\r' || c == '\n') ? ' ' : c;
  }
  out += '*';
  for (const TvlColumn& c : layout.columns) {
    if (c.use == TvlUse::ReadOnly || Omitted(omit, c.name)) continue;
    const std::string* given = nullptr;
    for (const auto& [name, text] : values)
      if (name == c.name) {
        given = &text;
        break;
      }
    // `start` is one-based: a column starting at 11 lands at offset 10, directly behind the
    // ten-character prefix.
    const std::size_t at = base + static_cast<std::size_t>(c.start - 1);
    // A text to the end of the line after what is written: it goes on as
    // it stands, made line-safe in place.
    if (given && c.fit == TvlFit::Raw && c.width == 0 && out.size() <= at) {
      out.resize(at, ' ');
      out += *given;
      char* const p = out.data();
      for (std::size_t i = at, n = out.size(); i < n; ++i) {
        const char ch = p[i];
        p[i] = (ch == '\0' || ch == '\r' || ch == '\n') ? ' ' : ch;
      }
      continue;
    }
    std::string_view source;
    if (given) {
      source = *given;
    } else if (!c.fixed.empty()) {
      source = c.fixed;
    } else if (c.field >= 0 && rec) {
      const RecordField& f = kDescRecordFields[static_cast<std::size_t>(c.field)];
      source = RecordBytes(*rec).substr(f.offset, f.width);
    } else {
      // A column without a source writes nothing, not even blanks. The next column written fills
      // the gap, and at the end of the layout the line just stays shorter.
      continue;
    }
    if (out.size() < at) out.resize(at, ' ');
    // A value as it stands goes on after what is written: cut or
    // blank-filled to its width, made line-safe in place.
    if (c.fit == TvlFit::Raw && out.size() == at) {
      const std::size_t w = c.width > 0 ? static_cast<std::size_t>(c.width) : source.size();
      const std::size_t kept = std::min(w, source.size());
      out.append(source.data(), kept);
      out.append(w - kept, ' ');
      char* const p = out.data();
      for (std::size_t i = at, n = at + kept; i < n; ++i) {
        const char ch = p[i];
        p[i] = (ch == '\0' || ch == '\r' || ch == '\n') ? ' ' : ch;
      }
      continue;
    }
    // Trimmed and padded values come here, and raw ones that overlap text already written. The
    // value overwrites what is there and extends the line if longer: six characters placed four
    // before the end replace four and add two.
    const std::string value = Fitted(c, source);
    out.replace(at, std::min(value.size(), out.size() - at), value);
  }
}

std::string BuildTvlLine(const TvlLayout& layout, long sequence, std::string_view code,
                         const DescRecord* rec, const TvlValues& values,
                         std::span<const std::string_view> omit) {
  std::string line;
  line.reserve(82);
  AppendTvlLine(line, layout, sequence, code, rec, values, omit);
  return line;
}

std::string TvlColumnText(std::string_view line, const TvlColumn& col) {
  const std::size_t at = static_cast<std::size_t>(col.start - 1);
  // Width 0 reads to the end of the line. Any other width returns exactly that many characters, so
  // a short line reads as blanks.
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
  // An unknown name gives an empty string, not blanks of some width.
  return c ? TvlColumnText(line, *c) : std::string();
}

PositionField TvlPositionField(std::string_view line, const TvlLayout& layout, AngleAxis axis) {
  const bool latitude = axis == AngleAxis::Latitude;
  std::string text = TvlColumnText(line, layout, latitude ? "Latitude" : "Longitude");
  text += TvlColumnText(line, layout, latitude ? "LatDecimals" : "LonDecimals");
  return PositionFieldOf(text, TvlColumnText(line, layout, latitude ? "LatHemi" : "LonHemi"), axis);
}

// A column missing from a short line is not skipped: its blanks are handed to SetDescField like
// any other value.
void ApplyTvlColumns(const TvlLayout& layout, std::string_view line, DescRecord& rec) {
  for (const TvlColumn& c : layout.columns) {
    if (c.use == TvlUse::WriteOnly || c.field < 0) continue;
    SetDescField(rec, kDescRecordFields[static_cast<std::size_t>(c.field)], TvlColumnText(line, c));
  }
}

// Reads the code between the asterisks: "000120*30*" gives 30. The range test precedes the cast
// because converting an unrepresentable double to int is undefined. The fallback 0 is lower than
// the mark codes, so the importer's Run ends an open mark there.
int TvlRecordCode(std::string_view line) {
  const double v = Val(MidText(line, 8, 2));
  if (!std::isfinite(v) || v > 99 || v < -9) return 0;
  return static_cast<int>(v);
}
