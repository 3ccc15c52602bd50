#pragma once
// The job check list that Print > Check List puts on one page: the steps of
// an observation job and of its descriptions, each with a blank to tick.
//
// Every line starts in column 5; a step's hard-copy partner starts in the
// column its row gives (45 or 47). Each line is followed by an empty line,
// and the Observations block by one more. The page begins with five empty
// lines. The lines are meant for a fixed-pitch font, one character a column.
#include <string>
#include <vector>

// The page's lines, top to bottom, empty lines included.
std::vector<std::string> JobCheckListLines();
// The columns of its longest line (a section heading from column 5).
inline constexpr int kJobCheckListColumns = 4 + 78;
