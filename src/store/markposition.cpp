#include "store/markposition.h"

bool FieldHasText(std::string_view field) {
  return field.find_first_not_of(std::string_view(" \0", 2)) != std::string_view::npos;
}

bool HasPosition(const DescRecord& rec) {
  return FieldHasText(rec.Latitude.view()) && FieldHasText(rec.Longitude.view());
}

std::string StoredPositionText(const DescRecord& rec, AngleAxis axis) {
  const std::string_view field = axis == AngleAxis::Latitude ? rec.Latitude.view() : rec.Longitude.view();
  std::string padded = PaddedAngleText(field, axis);
  std::size_t lead = field.find_first_not_of(std::string_view(" \0", 2));
  if (lead == std::string_view::npos || field.substr(lead).substr(0, padded.size()) == padded) return std::string(field);
  if (padded.size() < field.size()) padded.append(field.size() - padded.size(), ' ');
  return padded;
}
