#pragma once
// The long texts of a mark (descriptive and historical text, up to 4,900
// characters, mostly filled out with blanks or NULs) made ready for writing
// by the exports, without a copy of the whole field at every step.
#include <string>
#include <string_view>

// The text without the blanks and NULs at either end (TrimBlanks of
// BlankNuls, as a part of the text itself).
std::string_view TrimBlanksAndNuls(std::string_view text);

// Appends the text with each NUL as a blank and each CR LF pair as LF.
void AppendCleanText(std::string& out, std::string_view text);
