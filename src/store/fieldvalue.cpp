#include "store/fieldvalue.h"

#include "platform/oldtext.h"

bool IsBlankField(std::string_view field) {
  for (const char c : field)
    if (c != ' ') return false;
  return true;
}

std::optional<double> TakenValue(std::string_view field) {
  if (IsBlankField(field)) return std::nullopt;
  return Val(field);
}
