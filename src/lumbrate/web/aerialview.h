#pragma once
// WebTools > Aerial View: the marks of the mark table and the runnings of
// the open observation file as a KML document beside the observation file
// (its name less the last four characters, then ".kml"), with the page
// Pilvor.htm of the marks' datasheets when a description project is open.
//
// Rules a newcomer must not break:
//  - Both files are composed in memory and replaced together (old versions
//    deleted): after any failure both are as they were, and the document is
//    handed to the viewer only when it is complete.
//  - A mark counts as positioned when its latitude is not 0; only those get
//    a point placemark and a datasheet.
//  - Runnings come from Connection.tmp in the scratch folder ("ffff tttt" a
//    line, written by the observation-file reader). The list is split at
//    its line ends (the line end after the last line gives a final empty
//    entry, " B" once turned). Every entry is turned to name the smaller
//    SSN first (" B" after a reversed one, " F" after the others) and a
//    list of three or more is sorted, so the empty entry comes first; the
//    walk starts at the second entry. A pair of marks gets a thin red line,
//    and a thick one more when it was run in both directions; repeated
//    runnings add nothing; a list of one running draws no line (its two
//    entries stay unsorted and the walk passes over the running). An SSN
//    outside 0-9999, or a mark without a position, draws nothing.
//  - Nothing is shown here; the window shows the failure or opens the file.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datasheet/datasheetprint.h"
#include "gpsmap/kmlwriter.h"

inline constexpr const char* kMsgNoObsFileForKml = "No observation file is open.";

// The anchor of a mark in the page: "--" and the SSN "0000" (--0012).
std::string LevelAerialAnchor(int ssn);

// The connection list's entries, turned and sorted as above.
std::vector<std::string> ConnectionEntries(std::string_view connectionText);

// Appends the line placemarks of the entries from the second on, in their
// order.
void AddConnectionPlacemarks(std::string& kml, const std::vector<std::string>& entries);

struct LevelAerialRun {
  std::string error;    // "" on success, else why nothing was written
  std::string kmlPath;  // the document to open (on success; "" when the
                        // observation file was refused while the command ran)
  // Messages the datasheet writer left (shown after the command).
  std::vector<DatasheetSink::Notice> notices;
};

// The whole command but the opening, over intLowSSN..intHighSSN of the mark
// table. `readObsFile` runs the observation-file reader; it is called when
// Connection.tmp is missing and the abstract file exists.
LevelAerialRun WriteLevelAerialView(const KmlOptions& options, const std::function<void()>& readObsFile);
