/*
 * Turns the latitude and longitude texts of a record, each with its hemisphere letter, into values
 * to compute with, and stores such values back. Reading starts in ReadTexts, which keeps the raw
 * bytes and derives the padded forms; PositionFieldOf then adds the packed parts and the angle,
 * while PositionTextsOf stops at the texts. Storing passes through SetPositionText and
 * SetPositionLetter, except in CopyPosition, which assigns the four fields directly. Nothing is
 * kept between calls, so a value read before a write does not follow the record.
 */
#include "store/markposition.h"

#include <cmath>
#include <cstdlib>

#include "store/fieldvalue.h"

namespace {

std::string NulsToBlanks(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\0') c = ' ';
  return out;
}

std::string Trim(std::string_view text) {
  const std::string t = NulsToBlanks(text);
  const std::size_t first = t.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return t.substr(first, t.find_last_not_of(' ') - first + 1);
}

// The packed parts of a padded text: DDMMSS[.s] for a latitude,
// DDDMMSS[.s] for a longitude, digits and at most one point.
bool PackedParts(const std::string& padded, AngleAxis axis, PositionField& out) {
  // The digits before the point must number exactly six for a latitude or seven for a longitude.
  // "053000.0" as a latitude gives 5 degrees, 30 minutes and the seconds text "00.0".
  const std::size_t width = axis == AngleAxis::Latitude ? 2 : 3;
  const std::size_t point = padded.find('.');
  const std::size_t whole = point == std::string::npos ? padded.size() : point;
  if (whole != width + 4) return false;
  // Only the first point's index is let through, so a second point, a sign or a blank fails here.
  // `out` is written after this loop, so a refused text leaves it unchanged.
  for (std::size_t i = 0; i < padded.size(); ++i)
    if (!((padded[i] >= '0' && padded[i] <= '9') || i == point)) return false;
  out.degrees = std::atoi(padded.substr(0, width).c_str());
  out.minutes = std::atoi(padded.substr(width, 2).c_str());
  out.secondsText = padded.substr(width + 2);
  out.seconds = std::strtod(out.secondsText.c_str(), nullptr);
  return true;
}

// A stored text in its field's columns: the field as it stands when its
// degrees are padded, else the padded text (PaddedAngleText of the field)
// filled with blanks to the width.
std::string ColumnsText(std::string_view field, std::string padded) {
  // The set of characters is given with its length of 2, because a plain literal would end at its
  // NUL. A field with nothing but blanks and NULs is returned as it stands.
  const std::size_t lead = field.find_first_not_of(std::string_view(" \0", 2));
  if (lead == std::string_view::npos || field.substr(lead).substr(0, padded.size()) == padded) return std::string(field);
  // In a field 12 wide, "053000.0" gains four blanks. A padded text longer than the field is
  // returned whole, not cut.
  if (padded.size() < field.size()) padded.append(field.size() - padded.size(), ' ');
  return padded;
}

}  // namespace

bool FieldHasText(std::string_view field) {
  return field.find_first_not_of(std::string_view(" \0", 2)) != std::string_view::npos;
}

namespace {

// The text members of a coordinate: what it holds, as written.
void ReadTexts(PositionField& f, std::string_view field, std::string_view letterField, AngleAxis axis) {
  f.field = std::string(field);
  f.letterField = std::string(letterField);
  f.has = FieldHasText(field);
  f.padded = PaddedAngleText(field, axis);
  // Needs `padded` from the line above. NULs become blanks in this copy only; `field` keeps the
  // stored bytes.
  f.fixed = NulsToBlanks(ColumnsText(field, f.padded));
  f.letter = Trim(letterField);
  f.negative = IsNegativeHemisphere(letterField, axis);
  f.written = StoredLetter(f.negative, axis);  // WrittenLetter
}

}  // namespace

PositionField PositionFieldOf(std::string_view field, std::string_view letterField, AngleAxis axis) {
  PositionField f;
  ReadTexts(f, field, letterField, axis);
  // The parts are taken before the angle is read and stay set when DMSToRad refuses the text, so
  // UnholdableReason can still name the part that is out of range.
  f.packed = f.has && PackedParts(f.padded, axis, f);
  // SignedAngle, with the side read once above.
  std::string text = NulsToBlanks(field);
  DMSToRad(text, f.radians, f.error);
  // A refused text leaves no partial angle behind. Zero is not negated, so a south or east zero
  // does not become -0.0.
  if (!f.error.empty()) f.radians = 0;
  else if (f.negative && f.radians != 0) f.radians = -f.radians;
  f.readable = f.has && f.error.empty();
  if (!f.readable) {
    f.radians = 0;
    return f;
  }
  if (f.packed) {
    // A packed south latitude "053000.0" gives 5 + 30/60 = 5.5, stored as -5.5, without the
    // rounding of a trip through radians.
    const double magnitude = f.degrees + f.minutes / 60.0 + f.seconds / 3600.0;
    f.signedDegrees = f.negative && magnitude != 0 ? -magnitude : magnitude;
  } else {
    f.signedDegrees = RadToDeg(f.radians);
  }
  return f;
}

MarkPosition PositionTextsOf(const DescRecord& rec) {
  MarkPosition p;
  ReadTexts(p.latitude, rec.Latitude.view(), rec.LatHemi.view(), AngleAxis::Latitude);
  ReadTexts(p.longitude, rec.Longitude.view(), rec.LonHemi.view(), AngleAxis::Longitude);
  return p;
}

std::string UnholdableReason(const PositionField& f, AngleAxis axis) {
  if (!f.has) return std::string();
  const bool latitude = axis == AngleAxis::Latitude;
  // The packed parts are tested before `readable`, so a text with 60 minutes gets that reason and
  // not the reader's complaint. The limit itself is allowed: latitude "900000.0" passes,
  // "900000.1" is beyond 90 degrees.
  if (f.packed) {
    if (f.minutes >= 60) return "minutes of 60 or more";
    if (f.seconds >= 60) return "seconds of 60 or more";
    if (f.degrees + f.minutes / 60.0 + f.seconds / 3600.0 > (latitude ? 90.0 : 360.0))
      return latitude ? "beyond 90 degrees" : "beyond 360 degrees";
  }
  if (!f.readable) return f.error.empty() ? "no angle" : f.error;
  // Texts that are not packed get their range test here; the sign is dropped because south and
  // east are negative.
  if (std::fabs(f.radians) > (latitude ? HALF_PI : TWO_PI)) return latitude ? "beyond 90 degrees" : "beyond 360 degrees";
  return std::string();
}

std::string UnholdablePosition(const MarkPosition& p) {
  for (const AngleAxis axis : {AngleAxis::Latitude, AngleAxis::Longitude}) {
    const PositionField& f = p.of(axis);
    const std::string why = UnholdableReason(f, axis);
    if (why.empty()) continue;
    return std::string(axis == AngleAxis::Latitude ? "latitude " : "longitude ") + Trim(f.letterField) +
           Trim(f.field) + ": " + why;
  }
  return std::string();
}

std::string MarkPosition::letterOut(AngleAxis axis) const {
  const PositionField& f = of(axis);
  // One filled coordinate is enough for both letters: beside a stored latitude, a blank longitude
  // with a blank letter is written as W.
  if (latitude.has || longitude.has) return f.written;
  return NulsToBlanks(f.letterField);
}

MarkPosition PositionOf(const DescRecord& rec) {
  MarkPosition p;
  p.latitude = PositionFieldOf(rec.Latitude.view(), rec.LatHemi.view(), AngleAxis::Latitude);
  p.longitude = PositionFieldOf(rec.Longitude.view(), rec.LonHemi.view(), AngleAxis::Longitude);
  return p;
}

int StoredSecondsDecimals(const DescRecord& rec, AngleAxis axis) {
  return DecimalPlaces(axis == AngleAxis::Latitude ? rec.Latitude.view() : rec.Longitude.view());
}

// A text that holds no digit ("." or "-" alone) holds no angle: it is no
// position, as a blank is, and no point at 0 degrees.
bool HasPosition(const DescRecord& rec) {
  // Stricter than MarkPosition::has(), which accepts a lone "." as text.
  return HoldsNumber(rec.Latitude.view()) && HoldsNumber(rec.Longitude.view());
}

std::string StoredPositionText(const DescRecord& rec, AngleAxis axis) {
  const std::string_view field = axis == AngleAxis::Latitude ? rec.Latitude.view() : rec.Longitude.view();
  // Unlike PositionField::fixed, NULs in a field returned as it stands are kept.
  return ColumnsText(field, PaddedAngleText(field, axis));
}

void SetPositionText(DescRecord& rec, AngleAxis axis, std::string_view text) {
  if (axis == AngleAxis::Latitude)
    rec.Latitude = text;
  else
    rec.Longitude = text;
}

void SetPositionLetter(DescRecord& rec, AngleAxis axis, std::string_view letter) {
  if (axis == AngleAxis::Latitude)
    rec.LatHemi = letter;
  else
    rec.LonHemi = letter;
}

void KeepOrSetPositionText(DescRecord& rec, AngleAxis axis, std::string_view text) {
  const PositionField stored = PositionOf(rec).of(axis);
  // Compares with the padded form, so the stored "53000.0" survives a latitude box that reads
  // "053000.0". A blank field does not take this exit, and the letter is not touched in either
  // case.
  if (stored.has && Trim(text) == stored.padded) return;
  SetPositionText(rec, axis, text);
}

void SetPositionField(DescRecord& rec, AngleAxis axis, const StoredAngle& value) {
  SetPositionText(rec, axis, value.text);
  SetPositionLetter(rec, axis, value.letter);
}

void SetPosition(DescRecord& rec, const StoredAngle& latitude, const StoredAngle& longitude) {
  SetPositionField(rec, AngleAxis::Latitude, latitude);
  SetPositionField(rec, AngleAxis::Longitude, longitude);
}

void ClearPosition(DescRecord& rec) { SetPosition(rec, StoredAngle{}, StoredAngle{}); }

void CopyPosition(DescRecord& to, const DescRecord& from) {
  to.LatHemi = from.LatHemi;
  to.Latitude = from.Latitude;
  to.LonHemi = from.LonHemi;
  to.Longitude = from.Longitude;
}

bool SetPositionAngles(DescRecord& rec, double latitude, double longitude, int decimals) {
  // Both angles are converted before either is stored, so a longitude that cannot be held does not
  // leave a new latitude beside the old longitude. An empty text marks the refusal.
  const StoredAngle lat = StoredAngleOf(latitude, AngleAxis::Latitude, decimals);
  const StoredAngle lon = StoredAngleOf(longitude, AngleAxis::Longitude, decimals);
  if (lat.text.empty() || lon.text.empty()) return false;
  SetPosition(rec, lat, lon);
  return true;
}
