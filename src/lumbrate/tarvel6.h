#pragma once
// The sixth-generation conversion: an observation file (.hgz, VERTOBS
// records) handed to the closed conversion library, whose function
// hgz2dravik6(input, output, datum) writes the reduction program's input
// file (.d6in) for a vertical datum. The library is not part of the suite:
// the file named by the setting "Tarvel6Library" (section "Settings") is
// loaded when a conversion first runs (platform/runtimelibrary.h).
//
// Rules a newcomer must not break:
//  - The library gets the three texts exactly as given (the file system's
//    own bytes for the paths, NUL-terminated); its result is not used.
//  - Success is reported only when the output file exists after the call.
//    An output already there goes to the recycle bin before the call, so
//    a file left from an earlier run is never taken for the new one.
//  - Nothing is written or moved when the input is missing, the output
//    would be the input, or the library cannot be had.
//  - Nothing shows a message: every failure comes back as its text.
#include <string>
#include <string_view>

struct Tarvel6Datum {
  const char* name;  // as the datum list shows it
  const char* code;  // handed to the library
};

// The datum list in list order.
inline constexpr Tarvel6Datum kTarvel6Datums[] = {
    {"NAVD29", "29"}, {"NAVD88", "88"}, {"ASVD02", "AS"}, {"GUVD63", "G1"},
    {"GUVD04", "GU"}, {"LTD", "LT"},   {"NMVD03", "NM"}, {"PRVD02", "PR"}};
// The entry selected when the window loads ("NAVD88").
inline constexpr int kTarvel6DefaultDatum = 1;

// The code of a datum list entry; "" for a name not in the list.
std::string Tarvel6DatumCode(std::string_view name);

// The output path of an input path: every ".hgz" of the file name, in any
// letter case, replaced by ".d6in" (the folder part is kept as it is). An
// input without ".hgz" in its name gives itself.
std::string Tarvel6OutputName(const std::string& input);

inline constexpr const char* kTarvel6LibrarySetting = "Tarvel6Library";
inline constexpr const char* kTarvel6Function = "hgz2dravik6";
inline constexpr const char* kTarvel6Unavailable = "Conversion library not available:";

struct Tarvel6Request {
  std::string input;
  std::string output;
  std::string datumCode;
  bool unixLineEnds = false;  // CRs removed from the written file
  std::string libraryPath;    // the library file (the setting's value)
};

// Runs the conversion. "" when the output file was written (and, with
// unixLineEnds, holds no CR); otherwise the reason, for example
// "Conversion library not available:" CR LF and why.
std::string ConvertToTarvel6(const Tarvel6Request& request);
