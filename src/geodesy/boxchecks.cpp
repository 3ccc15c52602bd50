/*
 * Checks the text of angle and number boxes and builds the messages shown for it. The checking
 * functions return an empty string when there is no fault, otherwise a finished message from
 * Fault(). Angles pass a check of their written form first and only then go to DMSToRad, whose
 * result is tested against the range.
 */
#include "geodesy/boxchecks.h"

#include <cmath>
#include <vector>

#include "store/anglehelpers.h"
#include "store/markheight.h"
#include "store/texthelpers.h"

namespace {

bool IsDigitOrPoint(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// Digits with at most one decimal point, at least one digit: a height's
// number as the store reads one, with no sign and nothing around it.
bool PlainNumber(std::string_view s) {
  return !s.empty() && IsDigitOrPoint(s.front()) && IsDigitOrPoint(s.back()) && IsHeightNumber(s);
}

// `expected` must come without a final full stop, as one is added here.
std::string Fault(std::string_view what, std::string_view text, std::string_view expected) {
  std::string m = "Invalid ";
  m += what;
  m += ": \"";
  m += text;
  m += "\"\r\nExpected ";
  m += expected;
  m += ".";
  return m;
}

}  // namespace

std::string AngleBoxFault(std::string_view text, AngleBox kind, std::string_view what) {
  const std::string t = TrimBlanks(text);
  // An empty or blank box is no fault, so a caller that requires a value has to test for that
  // itself.
  if (t.empty()) return {};
  const char* expected = kind == AngleBox::Latitude ? "DDMMSS.sssss (or DD-MM-SS.sssss)"
                                                    : "DDDMMSS.sssss (or DDD-MM-SS.sssss)";
  auto fault = [&] { return Fault(what, t, expected); };

  std::string_view body(t);
  if (body.front() == '-') body.remove_prefix(1);
  if (body.empty()) return fault();
  // The separator DMSToRad would take: the first of these after the first
  // character.
  char separator = 0;
  // The order of this list decides, not the place in the text: "40 26-46" is split at "-" although
  // the blank comes first. Searching from 1 skips a separator in first place.
  for (char candidate : {'-', ' ', ',', ':'}) {
    if (body.size() > 1 && body.find(candidate, 1) != std::string_view::npos) {
      separator = candidate;
      break;
    }
  }
  if (separator != 0) {
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    for (;;) {
      const std::size_t hit = body.find(separator, from);
      // Two separators in a row give an empty piece, which PlainNumber refuses. Two pieces are
      // enough here, so "40-26" goes on to DMSToRad.
      pieces.push_back(body.substr(from, hit == std::string_view::npos ? std::string_view::npos
                                                                       : hit - from));
      if (hit == std::string_view::npos) break;
      from = hit + 1;
    }
    if (pieces.size() > 3) return fault();
    for (std::string_view piece : pieces)
      if (!PlainNumber(piece)) return fault();
  } else {
    // "52630" has five characters and passes, "2630" has four and is refused. A number with a
    // point goes on at any length.
    if (!PlainNumber(body)) return fault();
    // Without a point only the packed form: degrees, two minutes and two
    // seconds digits.
    if (body.find('.') == std::string_view::npos && body.size() < 5) return fault();
  }

  // DMSToRad is handed a copy, so the message can still quote the entry.
  std::string copy = t, error;
  double angle = 0;
  DMSToRad(copy, angle, error);
  if (!error.empty()) return fault();
  // fabs covers the negative latitudes. Longitudes have no range test here.
  if (kind == AngleBox::Latitude && std::fabs(RadToDeg(angle)) > 90) return fault();
  return {};
}

std::string StoredAngleFault(std::string_view boxText, std::string_view stored, AngleBox kind,
                             std::string_view what) {
  const std::size_t width = kind == AngleBox::Latitude ? 2 : 3;
  const std::size_t point = stored.find('.');
  const std::size_t whole = point == std::string_view::npos ? stored.size() : point;
  // Exactly 2 + 4 = 6 digits must stand before the point for a latitude and 3 + 4 = 7 for a
  // longitude: "402646.5" fits a latitude. A sign or an empty value fails.
  const bool packed = whole == width + 4 && PlainNumber(stored);
  std::string text(stored), error;
  double angle = 0;
  if (packed) DMSToRad(text, angle, error);
  const double limit = kind == AngleBox::Latitude ? 90 : 360;
  const double degrees = RadToDeg(angle);
  // `packed` is tested first because the angle stays 0 when nothing was converted. A latitude may
  // equal 90, but a longitude must stay below 360.
  if (packed && error.empty() && IsValidDMS(stored, static_cast<int>(limit)) &&
      (kind == AngleBox::Latitude ? degrees <= limit : degrees < limit))
    return {};
  const char* expected = kind == AngleBox::Latitude ? "DDMMSS.sssss (or DD-MM-SS.sssss)"
                                                    : "DDDMMSS.sssss (or DDD-MM-SS.sssss)";
  // Quotes what the user typed, not the stored form that was tested.
  return Fault(what, TrimBlanks(boxText), expected);
}

std::string NumberBoxFault(std::string_view text, std::string_view what, bool commas) {
  const std::string t = TrimBlanks(text);
  if (t.empty()) return {};
  std::string_view body(t);
  if (body.front() == '-' || body.front() == '+') body.remove_prefix(1);
  // With `commas` set they are dropped wherever they stand, so "1,234.5" is tested as "1234.5". A
  // lone sign or comma leaves nothing, which PlainNumber refuses.
  std::string plain;
  for (char c : body)
    if (!(commas && c == ',')) plain += c;
  if (!PlainNumber(plain)) return Fault(what, t, "a number (digits with an optional decimal point)");
  return {};
}

std::string UnshownPositionMessage(std::string_view ssn, std::string_view latitude,
                                   std::string_view longitude) {
  // Both stored values are quoted exactly as passed in, without trimming.
  std::string m = "The position of mark ";
  m += ssn;
  m += " is stored in a form this window cannot show (latitude \"";
  m += latitude;
  m += "\", longitude \"";
  m += longitude;
  m += "\").\r\nThe latitude and longitude boxes are left empty.";
  return m;
}
