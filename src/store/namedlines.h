#pragma once
// Lines that name things in a message box (marks left out, positions not
// imported): every command lists them the same way, and the box stays on
// the screen however many there are.
#include <string>
#include <vector>

// Each line after CR LF: the first 20, then "... and N more." for the rest.
std::string FirstNamedLines(const std::vector<std::string>& lines);
