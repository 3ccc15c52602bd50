#pragma once
// An observation-file record read in place (the checks read many fields of
// every line): the columns and numbers VertObsRecord (vertobsrecord.h) gives,
// without a copy of the record. The viewed text must outlive the view.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "leveling/common/jobrules.h"
#include "platform/oldtext.h"

class RecordView {
 public:
  explicit RecordView(std::string_view text) : text_(text) {}
  // Characters `start` to `start + width - 1`, blanks for those beyond the
  // end of the record (always `width` characters).
  std::string Cols(int start, int width) const {
    std::string out;
    if (width <= 0) return out;
    const std::string_view in = In(start, width);
    out.reserve(static_cast<std::size_t>(width));
    out.append(in);
    out.append(static_cast<std::size_t>(width) - in.size(), ' ');
    return out;
  }
  // The part of those characters that the record holds (no blanks added).
  std::string_view In(int start, int width) const {
    if (width <= 0 || start < 1 || static_cast<std::size_t>(start - 1) >= text_.size()) return {};
    const auto from = static_cast<std::size_t>(start - 1);
    return text_.substr(from, std::min(static_cast<std::size_t>(width), text_.size() - from));
  }
  // The number of Cols(start, width) as the field reader takes it
  // (TakenValue): none for a blank field, so no rule reads a blank as 0.
  std::optional<double> Taken(int start, int width) const {
    // The usual field: blanks, then digits to its end (a whole number is
    // read exactly as it stands).
    if (width > 0 && width <= 15) {
      const std::string_view in = In(start, width);
      if (in.size() == static_cast<std::size_t>(width)) {
        std::size_t i = 0;
        while (i < in.size() && in[i] == ' ') ++i;
        if (i < in.size()) {
          long long n = 0;
          for (; i < in.size() && in[i] >= '0' && in[i] <= '9'; ++i) n = n * 10 + (in[i] - '0');
          if (i == in.size()) return static_cast<double>(n);
        }
      }
    }
    char field[128];
    if (width <= 0 || width > static_cast<int>(sizeof field)) return TakenValue(Cols(start, width));
    const std::string_view in = In(start, width);
    if (!in.empty()) std::memcpy(field, in.data(), in.size());
    std::memset(field + in.size(), ' ', static_cast<std::size_t>(width) - in.size());
    return TakenValue(std::string_view(field, static_cast<std::size_t>(width)));
  }
  // Columns 7-10 ("*41*") and the record code of columns 8-9 ("41").
  std::string Kind() const { return Cols(7, 4); }
  std::string Code() const { return Cols(8, 2); }

 private:
  std::string_view text_;
};
