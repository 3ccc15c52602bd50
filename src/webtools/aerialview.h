#pragma once
// The aerial view: the project's marks (or the mark on the description
// window) as a KML document for the desktop's Earth viewer, and the page
// Pilvor.htm in the scratch folder that holds each mark's datasheet under
// an anchor the placemarks link to.
//
// Rules these commands keep:
//  - Both files are composed whole in memory and written through the safe
//    replacement (old version deleted): a failure leaves the old file
//    whole, and nothing is handed to the viewer unless the KML is complete.
//  - The photo folder is listed once per command, whatever the number of
//    marks.
//  - Nothing here shows anything: the window shows the message and opens
//    the file it is given.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "datasheet/datasheetprint.h"
#include "gpsmap/kmlwriter.h"
#include "platform/prompts.h"

// The first line of the all-marks command's failure message.
inline constexpr const char* kMsgErrorCreatingKml = "Error creating kml file.";
inline constexpr const char* kMsgDesignationRequired = "Designation required";
inline constexpr const char* kMsgPositionRequired = "Position required";
// When the desktop has no program to open the document: the message's first
// lines, followed by the document's path.
inline constexpr const char* kMsgAerialNotOpened =
    "The aerial view could not be opened.\r\nOpen it in an Earth viewer:";
// The one-mark command's KML in the scratch folder.
inline constexpr const char* kAerialKmlName = "Pilvor.kml";

struct AerialRun {
  bool ok = false;
  std::string openPath;  // the KML document to open (when ok)
  // All marks: the placemark writer's last error text, after the mark it
  // stopped at ("SSN 0002 SMITH 1932: <*** Invalid angle - ***>"), and the
  // failure's description (the window composes "Error creating kml file."
  // with them).
  // One mark: the message text itself is in `message`.
  std::string placemarkError;
  std::string runtimeError;
  std::string message;
  MsgIcon icon = MsgIcon::None;
  // Messages the datasheet writer left (shown after the command).
  std::vector<DatasheetSink::Notice> notices;
};

// The page Pilvor.htm as it is composed: the head and "<body>", then per
// mark an anchor line, "<pre>", the datasheet of CurDesc (its data lines
// start with the anchor) and "</pre>"; Finish closes the page and gives
// its text. A DatasheetProjectScope of the project should live while marks
// are added. Both programs' aerial views write their pages with it.
class AerialPage {
 public:
  AerialPage();
  // The mark in CurDesc under `anchor`; "" or the datasheet writer's failure.
  std::string AddMark(const std::string& anchor);
  std::string Finish();
  const std::vector<DatasheetSink::Notice>& Notices() const { return sink_.Notices(); }

 private:
  std::ostringstream out_;
  DatasheetPageSink sink_;
};

// The anchor of a mark in the page: SSN "0000" followed by "--".
std::string AerialAnchor(int ssn);
// A mark as a failure names it: "SSN 0002 SMITH 1932".
std::string AerialMarkName(int ssn, const std::string& designation);

// The progress of a long command: work done and the total, in marks.
using AerialProgress = std::function<void(long long done, long long total)>;

// WebTools > Aerial View: every mark of the project at `desPath` in the
// order of the mark list (by designation or by SSN), Pilvor.htm written
// first, then "<project>.kml" beside the project. `progress`, when given,
// hears of every mark read, written to the page and to the document (three
// steps a mark).
AerialRun AerialViewAll(const std::string& desPath, bool byDesignation, const KmlOptions& options,
                        const AerialProgress& progress = {});

// The description window's boxes as the one-mark command reads them.
struct AerialFormMark {
  std::string SSN;  // the SSN box (its number)
  std::string PID, Designation;
  std::string latHemi, latitude, lonHemi, longitude;
  std::string HOrder, VOrder;
  std::string SurfType, SurfSetCode, Stamping, Condition;
};

// The description window's Aerial button: Pilvor.kml for the mark on the
// form (camera at the working record's height + 300 m), the mark saved with
// `saveData` (false: nothing more is written), read back, and Pilvor.htm
// with its datasheet; both written only when both are complete.
AerialRun AerialViewOne(const AerialFormMark& form, const std::function<bool()>& saveData,
                        const KmlOptions& options);
