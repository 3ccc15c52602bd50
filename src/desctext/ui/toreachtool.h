#pragma once
// Installs the to-reach composer as the text editor's Insert > "(Turn by turn
// with handheld pos)" (CurrentDescTextTools().toReach). `markPosition` gives
// the position window's latitude and longitude boxes (the mark's own
// position, for the closing leg); the editor has kept the undo copy before
// the tool runs. A mark without a readable position, when the route ends at
// the mark, is refused with a message and the text stays as it was.
#include <functional>
#include <string>
#include <utility>

void InstallToReach(std::function<std::pair<std::string, std::string>()> markPosition);
