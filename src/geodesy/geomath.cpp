/*
 * Maps fault wordings to numbers and angle texts to radians; either gives 0 for unrecognised
 * input.
 */
#include "geodesy/geomath.h"


namespace geo {

int FaultNumber(std::string_view description) {
  if (description == kFaultInvalidCall) return 5;
  if (description == kFaultOverflow) return 6;
  if (description == kFaultDivision) return 11;
  return 0;
}

double ZoneAngle(std::string_view text) {
  std::string angleText(text), error;
  double angle = 0;
  DMSToRad(angleText, angle, error);
  // A caller cannot tell a true zero angle from unreadable text, since the error is dropped here.
  return error.empty() ? angle : 0;
}

}  // namespace geo
