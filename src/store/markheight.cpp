#include "store/markheight.h"

#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/markposition.h"
#include "store/texthelpers.h"

bool HeightUnitsAreFeet(std::string_view units) {
  const std::string u = UpperCase1252(TrimBlanks(BlankNuls(units)));
  return u == "FT" || u == "F";
}

std::optional<double> HeightInMetres(std::string_view height, std::string_view units) {
  if (!FieldHasText(height)) return std::nullopt;
  const double value = Val(BlankNuls(height));
  return HeightUnitsAreFeet(units) ? value / kSurveyFeetPerMeter : value;
}

std::string HeightMetresText(std::string_view height, std::string_view units) {
  if (!FieldHasText(height)) return {};
  if (!HeightUnitsAreFeet(units)) return BlankNuls(height);
  return FormatNumber(*HeightInMetres(height, units), "###0.000");
}
