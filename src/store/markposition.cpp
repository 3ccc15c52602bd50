#include "store/markposition.h"

bool FieldHasText(std::string_view field) {
  return field.find_first_not_of(std::string_view(" \0", 2)) != std::string_view::npos;
}

bool HasPosition(const DescRecord& rec) {
  return FieldHasText(rec.Latitude.view()) && FieldHasText(rec.Longitude.view());
}
