/*
 * Keeps pairs of name and reset function in one list, which registrations append to and a reset
 * walks.
 */
#include "platform/programstate.h"

#include <utility>

namespace {

// Built on first use, so file-level constants in other files can register whatever the
// initialisation order.
std::vector<std::pair<std::string, ProgramStateReset>>& Registry() {
  static std::vector<std::pair<std::string, ProgramStateReset>> resets;
  return resets;
}

}  // namespace

bool RegisterProgramStateReset(const char* name, ProgramStateReset reset) {
  Registry().emplace_back(name, reset);
  return true;
}

void ResetProgramState() {
  for (const auto& [name, reset] : Registry()) reset();
}

std::vector<std::string> ProgramStateResetNames() {
  std::vector<std::string> names;
  for (const auto& entry : Registry()) names.push_back(entry.first);
  return names;
}
