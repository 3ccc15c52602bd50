#pragma once
// Line ends. The product's files are written with CR LF; readers accept
// CR LF or a bare LF (a lone CR inside a line is kept as data).
#include <string>
#include <string_view>
#include <vector>

// Splits text into lines at LF, dropping one CR before each LF. A final line
// without a line end is kept; a text ending in a line end gives no extra
// empty line.
std::vector<std::string> SplitLines(std::string_view text);

// Joins lines, each followed by CR LF.
std::string JoinCrLf(const std::vector<std::string>& lines);

// Turns every bare LF into CR LF (CR LF pairs stay as they are).
std::string ToCrLf(std::string_view text);
