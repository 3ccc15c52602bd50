#include "store/markposition.h"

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
  const std::size_t width = axis == AngleAxis::Latitude ? 2 : 3;
  const std::size_t point = padded.find('.');
  const std::size_t whole = point == std::string::npos ? padded.size() : point;
  if (whole != width + 4) return false;
  for (std::size_t i = 0; i < padded.size(); ++i)
    if (!((padded[i] >= '0' && padded[i] <= '9') || i == point)) return false;
  out.degrees = std::atoi(padded.substr(0, width).c_str());
  out.minutes = std::atoi(padded.substr(width, 2).c_str());
  out.secondsText = padded.substr(width + 2);
  out.seconds = std::strtod(out.secondsText.c_str(), nullptr);
  return true;
}

// A stored text in its field's columns: the field as it stands when its
// degrees are padded, else the padded text filled with blanks to the width.
std::string ColumnsText(std::string_view field, AngleAxis axis) {
  std::string padded = PaddedAngleText(field, axis);
  const std::size_t lead = field.find_first_not_of(std::string_view(" \0", 2));
  if (lead == std::string_view::npos || field.substr(lead).substr(0, padded.size()) == padded) return std::string(field);
  if (padded.size() < field.size()) padded.append(field.size() - padded.size(), ' ');
  return padded;
}

}  // namespace

bool FieldHasText(std::string_view field) {
  return field.find_first_not_of(std::string_view(" \0", 2)) != std::string_view::npos;
}

PositionField PositionFieldOf(std::string_view field, std::string_view letterField, AngleAxis axis) {
  PositionField f;
  f.field = std::string(field);
  f.letterField = std::string(letterField);
  f.has = FieldHasText(field);
  f.padded = PaddedAngleText(field, axis);
  f.fixed = NulsToBlanks(ColumnsText(field, axis));
  f.letter = Trim(letterField);
  f.written = WrittenLetter(letterField, axis);
  f.negative = IsNegativeHemisphere(letterField, axis);
  f.packed = f.has && PackedParts(f.padded, axis, f);
  f.radians = SignedAngle(field, letterField, axis, f.error);
  f.readable = f.has && f.error.empty();
  if (!f.readable) {
    f.radians = 0;
    return f;
  }
  if (f.packed) {
    const double magnitude = f.degrees + f.minutes / 60.0 + f.seconds / 3600.0;
    f.signedDegrees = f.negative && magnitude != 0 ? -magnitude : magnitude;
  } else {
    f.signedDegrees = RadToDeg(f.radians);
  }
  return f;
}

std::string MarkPosition::letterOut(AngleAxis axis) const {
  const PositionField& f = of(axis);
  if (latitude.has || longitude.has) return f.written;
  return NulsToBlanks(f.letterField);
}

MarkPosition PositionOf(const DescRecord& rec) {
  MarkPosition p;
  p.latitude = PositionFieldOf(rec.Latitude.view(), rec.LatHemi.view(), AngleAxis::Latitude);
  p.longitude = PositionFieldOf(rec.Longitude.view(), rec.LonHemi.view(), AngleAxis::Longitude);
  return p;
}

// A text that holds no digit ("." or "-" alone) holds no angle: it is no
// position, as a blank is, and no point at 0 degrees.
bool HasPosition(const DescRecord& rec) {
  return HoldsNumber(rec.Latitude.view()) && HoldsNumber(rec.Longitude.view());
}

std::string StoredPositionText(const DescRecord& rec, AngleAxis axis) {
  return ColumnsText(axis == AngleAxis::Latitude ? rec.Latitude.view() : rec.Longitude.view(), axis);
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
  const StoredAngle lat = StoredAngleOf(latitude, AngleAxis::Latitude, decimals);
  const StoredAngle lon = StoredAngleOf(longitude, AngleAxis::Longitude, decimals);
  if (lat.text.empty() || lon.text.empty()) return false;
  SetPosition(rec, lat, lon);
  return true;
}
