#pragma once
// The text work behind the description window's look-ups and function keys:
// the lines of a datasheet file, the marks of a county's mark list, one
// mark's blocks of the error listing, and one PID's lines of a datasheet
// reply. The window side is webtools/ui/webtoolsui.h.
#include <string>
#include <string_view>
#include <vector>

// A datasheet file's lines: split at CR LF; a file without any CR LF pair is
// split at its line feeds instead.
std::vector<std::string> SplitDatasheetFile(std::string_view bytes);

// The marks of a county's mark-list reply (split at line feeds): for every
// line whose first six characters are "|....|", columns 7-12 (PID), a blank
// and columns 52-81 (designation), in reply order.
std::vector<std::string> CountyMarkList(std::string_view reply);

// The blocks of the error listing that belong to the mark whose SSN box
// reads `ssnText`: every non-blank line is kept (CR LF after it), "STARTED"
// at a line's start empties the block, a line holding "SSN:" closes it and
// the block goes to the result (with one more CR LF) when the number in its
// columns 16-19 is the SSN; "END OF" at a line's start ends the listing.
// `error` is "Type mismatch" (nothing returned) when an SSN line is met and
// the SSN box or the line's columns are no number.
std::string MarkErrorBlocks(std::string_view listing, std::string_view ssnText,
                            std::string& error);

// The lines of a datasheet reply (split at line feeds) that begin with a
// blank and `pid` and hold no "<a", each followed by CR LF.
std::string DatasheetLinesOfPid(std::string_view reply, std::string_view pid);
