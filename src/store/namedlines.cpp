/*
 * Joins lines into message text, counting those past the twentieth: 23 lines end with "... and 3
 * more."
 */
#include "store/namedlines.h"

std::string FirstNamedLines(const std::vector<std::string>& lines) {
  constexpr std::size_t kNamed = 20;
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < kNamed; ++i) {
    text += "\r\n";
    text += lines[i];
  }
  if (lines.size() > kNamed) text += "\r\n... and " + std::to_string(lines.size() - kNamed) + " more.";
  return text;
}
