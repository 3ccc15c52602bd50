#pragma once
// The listing of adjusted bench marks (strBmsFileName, .bms): the adjusted
// elevations an outside least-squares adjustment wrote in its output file
// (.out), by SSN, with the designations of a description file the user
// picks, in metres and US survey feet, sorted by designation.
//
// Rules a newcomer must not break:
//  - The listing goes a block at a time into a FileReplacement of the .bms
//    (ReplaceFileSafely's steps and safety): a failure leaves the previous
//    listing as it was.
//  - Marks are sorted by the first 40 characters of their designation (the
//    listing's columns 7-46, blank-filled), by character code, equal keys in
//    SSN order, before their lines are laid out: a designation that reaches
//    past column 46 keeps its continuation line (the values) under it.
//  - Of the .out file only the "Adjusted Elevations" line and the lines
//    after it count: columns 7-10 the SSN, 16-24 the elevation in metres.
//    An SSN outside 0-9999 skips its line and is named, never indexes.
//  - Logic only: the two file dialogs go through the PromptSink; the
//    closing message comes back for the window to show.
#include <string>
#include <vector>

#include "leveling/common/marktable.h"
#include "platform/prompts.h"

inline constexpr const char* kBmListingCreated = "Adjusted BM listing created!";
inline constexpr double kFeetPerMetre = 3.28083333333333;

struct AdjustedElevations {
  // Per SSN 0-9999, the adjusted elevation in metres; 0 for none.
  std::vector<double> dblAdjElev = std::vector<double>(kMarkTableSize, 0.0);
  // The counted lines whose SSN is outside 0-9999: "line N: SSN text".
  std::vector<std::string> skipped;
};

// The elevations of an adjustment output's lines (a later line of an SSN
// overwrites an earlier one).
AdjustedElevations ReadAdjustedElevations(const std::vector<std::string>& lines);

// The same, of the adjustment output file itself: its lines as SplitLines
// gives them, read a block at a time with no copy of each. "" or the
// failure's text (as ReadWholeFile gives it; `adjusted` then untouched).
std::string ReadAdjustedElevationsFile(const std::string& path, AdjustedElevations& adjusted);

// The listing: title, empty, "DATE: <dateText>", empty, the column headings,
// empty, then one line per SSN 1-9999 whose elevation is not 0 (trailing
// blanks of a designation do not count), in the order above. CR LF.
std::string AdjustedBmListing(const std::string& title, const std::string& dateText,
                              const std::vector<double>& dblAdjElev,
                              const SsnArray<std::string>& designations);

// What the command does once both files are known: the elevations of the
// adjustment output `outPath` read, the listing laid out and `bmsPath`
// replaced with it. "" or the failure's text; `skipped` gets the lines
// skipped.
std::string WriteAdjustedBmListing(const std::string& outPath, const std::string& bmsPath, const std::string& title,
                                   const std::string& dateText, const SsnArray<std::string>& designations,
                                   std::vector<std::string>& skipped);

// The command after its menu item: the description file (read into a mark
// table of the command's own, OwnMarkTable: the job's table, description
// file and project file name stay as they were; read again when it changed
// while the second dialog was up), the adjustment output, the listing
// written. `dateText` is
// today as mm-dd-yyyy. Returns the message to show with the program's
// title: "" after a Cancel, else "Adjusted BM listing created!" (naming the
// skipped lines), "Invalid Filename!", the D-file loader's message, the message naming a
// description file that cannot be read whole (nothing written then), or
// "Error in mnuCreateBmList" with the failure's description.
std::string CreateAdjustedBmListing(PromptSink& prompts, const std::string& dateText);
