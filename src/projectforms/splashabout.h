#pragma once
// Texts of the splash window and the about box.
#include <string>

// "Version " + major.minor.revision of a version text such as "3.02.15":
// each number in plain decimal digits without leading zeros; missing parts
// count as 0.
std::string VersionCaption(const std::string& version);

// What the platform reports about the machine (operating system, kernel,
// processor, host), one item a line with CR LF between; empty when nothing
// is known.
std::string SystemInformationText();

// The text the about box's System Info button shows: the system information,
// or "System Information Is Unavailable At This Time" when there is none.
std::string SystemInformationMessage(const std::string& info);
