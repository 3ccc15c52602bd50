#pragma once
// Hand-held position files: one HandHeldLine a mark, fields separated by "|",
// CR LF line ends, no header:
//   PID | designation | N/S DDMMSS.s(s) | E/W DDDMMSS.s(s) | HH1/HH2 | agency
// HH1 positions carry two decimals of the seconds, HH2 one.
//
// Two commands work on them: the Garmin waypoint converter that writes one,
// and the checker that tests each line and compares it with the agency's
// database. Both are plain functions of their input here; the main window
// asks for the files, replaces the output and shows the result.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct HandHeldLine {
  std::string pid;
  std::string designation;
  std::string latitude;
  std::string longitude;
  std::string kind;  // "HH1" or "HH2"
  std::string agency;

  // The line's text, without its line end.
  std::string Text() const;
};

// The fields of one line split at "|" (an empty line gives one empty field).
std::vector<std::string> SplitHandHeldFields(std::string_view line);

// True when the text (a Garmin description's first nine characters) reads as
// a date: month first ("3/12/2007", "03-12-07") or DD-MMM-YY ("12-MAR-07").
bool LooksLikeDate(std::string_view text);

struct GarminConversion {
  std::string output;  // the lines written (also those before a stop)
  // "" or "Invalid grid!", "Invalid datum!", "Invalid data format!", or the
  // description of a line that could not be read.
  std::string error;
  bool layoutError = false;  // one of the three "Invalid ...!" stops
};

// Converts a Garmin waypoint text file (tab-separated; "Grid", "Datum",
// "Header" and "Waypoint" lines) into hand-held lines of kind HH2 with the
// given agency. Waypoints whose name is not six characters long, or whose
// description starts with a date, are skipped.
GarminConversion ConvertGarminText(std::string_view text, const std::string& agency);

// The database values of one PID: fills reply, or says why not in error.
using HandHeldFetch =
    std::function<void(const std::string& pid, std::string& reply, std::string& error)>;

struct HandHeldCheck {
  std::string report;      // the report's text so far, CR LF lines
  std::string fetchError;  // "" or the request's error text (the check stopped there)
};

// Checks every non-blank line of a hand-held position file: the PID, the
// duplicate, the positions, the kind, the decimals and the agency (only on
// six-field lines), then the database values of each line with a valid PID.
// `progress` is called once a line.
HandHeldCheck CheckHandHeldText(std::string_view text, const HandHeldFetch& fetch,
                                const std::function<void()>& progress = {});

// The request path and query key of the database comparison.
inline constexpr const char* kHandHeldDiscrepancyPath = "/CORS-Proxy/neighbors41/discrep_for_one";
