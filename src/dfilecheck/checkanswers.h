#pragma once
// What the D-file check commands ask before a run and tell after it: the
// first observation date from the user's answer, and the result message.
#include <optional>
#include <string>

inline constexpr const char* kMsgInvalidObsDate = "Invalid observation date!";
inline constexpr const char* kPromptObsDateDigits =
    "Enter the date of the first leveling/GPS observation (YYYYMMDD):";
inline constexpr const char* kPromptObsDateText =
    "Enter the date of the first leveling/GPS observation (MM/DD/YYYY):";
inline constexpr const char* kAskInHouse = "Do you work in QZV Headquarters?";
inline constexpr const char* kTitleCheckDFile = "Check D-File";
inline constexpr const char* kTitleCheckResult = "Check .dsc file";

// An answer of eight digits, year, month and day: characters 5-6, "/",
// characters 7-8, "/", characters 1-4, read month first. The day number, or
// nothing when that is no valid date (an empty answer included).
std::optional<double> FirstObsFromDigits(const std::string& answer);

// An answer typed as month/day/year, read month first.
std::optional<double> FirstObsFromText(const std::string& answer);

// "Checking complete." and the description, error and warning counts of the
// last run (lngErrorCount, lngWarningCount), one a line, each number with
// one leading blank.
std::string CheckResultMessage(int descCount);
