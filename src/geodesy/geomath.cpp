#include "geodesy/geomath.h"

#include <vector>

#include "platform/oldtext.h"

namespace geo {

int FaultNumber(std::string_view description) {
  if (description == kFaultInvalidCall) return 5;
  if (description == kFaultOverflow) return 6;
  if (description == kFaultDivision) return 11;
  return 0;
}

namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
std::string_view Mid(std::string_view s, size_t first0, size_t count = std::string_view::npos) {
  if (first0 >= s.size()) return {};
  return s.substr(first0, count);
}
}  // namespace

double ZoneAngle(std::string_view text) {
  std::string_view t = Trim(text);
  if (t.find_first_of("*#()") != std::string_view::npos) return 0;
  if (t.size() > 1 && t.find('+', 1) != std::string_view::npos) return 0;
  bool negative = false;
  if (!t.empty() && t.front() == '-') {
    negative = true;
    t.remove_prefix(1);
  }
  char sep = 0;
  for (char c : {'-', ' ', ',', ':'}) {
    size_t p = t.find(c);
    if (p != std::string_view::npos && p >= 1) {
      sep = c;
      break;
    }
  }
  if (!sep) {
    size_t p = t.find('.');
    if (p != std::string_view::npos && p >= 1) sep = '.';
  }
  std::string_view d, m, s;
  std::string secText;
  if (sep == '.') {
    size_t p = t.find('.') + 1;  // 1-based position of the point
    if (p <= 5) {
      d = t.substr(0, p - 1);
      m = Mid(t, p, 2);
      secText = std::string(Mid(t, p + 2, 2)) + "." + std::string(Mid(t, p + 4));
      s = secText;
    } else {
      d = t.substr(0, p - 5);
      m = Mid(t, p - 5, 2);
      s = Mid(t, p - 3);
    }
  } else if (sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
      size_t p = t.find(sep, start);
      parts.push_back(t.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
      if (p == std::string_view::npos) break;
      start = p + 1;
    }
    d = parts[0];
    if (parts.size() > 1) m = parts[1];
    if (parts.size() > 2) s = parts[2];
  } else {
    if (t.size() < 5) return 0;
    d = t.substr(0, t.size() - 4);
    m = t.substr(t.size() - 4, 2);
    s = t.substr(t.size() - 2);
  }
  const double dv = Val(d), mv = Val(m), sv = Val(s);
  if (dv >= 360 || mv >= 60 || sv >= 60) return 0;
  double value = dv + mv / 60 + sv / 3600;
  if (negative) value = -value;
  return DegToRad(value);
}

}  // namespace geo
