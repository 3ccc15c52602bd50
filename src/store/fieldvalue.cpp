#include "store/fieldvalue.h"

#include "platform/oldtext.h"
#include "store/texthelpers.h"

bool IsBlankField(std::string_view field) {
  for (const char c : field)
    if (c != ' ') return false;
  return true;
}

bool HoldsNumber(std::string_view field) {
  for (const char c : field)
    if (c >= '0' && c <= '9') return true;
  // The old platform's radix form holds its number in letters ("&HF").
  return IsNumericText(field);
}

std::optional<double> TakenValue(std::string_view field) {
  if (!HoldsNumber(field)) return std::nullopt;
  return Val(field);
}
