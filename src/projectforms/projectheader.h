#pragma once
// The project header record (record 1 of every project file) and the values
// of the two project data windows, without any window.
//
// The header is an ordinary DescRecord with SSN "0000": a few mark fields
// hold project values and the project's identification, title, comment,
// maximum limits, chief-of-party name and plotting shifts are packed into
// NewText at fixed positions (kHdr... in store/headerrecord.h, 1-based). The
// D-file writer and the merge read those positions, so they never move.
//
// The windows (ui/frmDataSet, ui/frmHorzDataSet) copy their boxes into
// ProjectDataBoxes / HorzDataBoxes and call the functions here; nothing here
// shows a message: failures come back as texts for the window to show.
//
// Invariants a newcomer must not break:
//  - Every piece of the text block is fitted by PadField to its width, so a
//    value can never spill into the next one. For the same reason a
//    plotting shift is refused when its stored "#0.00" form would not fit
//    its five places (CheckShiftText, CheckProjectShifts), and
//    WriteProjectHeader refuses such a shift itself. The +/-3 arc-second
//    limit belongs to the shift dialog's Compute alone
//    (ComputePlottingShift): a shift typed into its box is kept as typed.
//  - WriteProjectHeader builds the header in CurDesc and leaves CurDesc blank
//    after a successful write (holding the header after a failure).
#include <string>
#include <string_view>
#include <vector>

#include "store/descrecord.h"
#include "store/headerrecord.h"

// Project-wide values set by the project data windows. The plotting shifts
// are arc-seconds (photo position minus actual position), as the five
// characters stored in the header ("#0.00", blank-padded).
extern std::string strProjTitle, strProjVOrder, strProjVClass;
extern std::string strProjStartDate, strProjEndDate;
extern std::string strShiftLat, strShiftLon;

// The boxes of the project data form frmDataSet, as texts (Windows-1252).
struct ProjectDataBoxes {
  std::string AccType, Accession, Line, JobCode, AgcyGrp, Agency, AgcyName;
  std::string ProjTitle, Comment, State, COPInit, COPName;
  std::string MaxHemi1, MaxLat, MaxHemi2, MaxLon, MinHemi1, MinLat, MinHemi2, MinLon, MaxEl;
  std::string ShiftLat, ShiftLon;
  std::string VDatum, HOrder, HClass, VOrder, VClass;
  std::string PhotoDir;
  bool operator==(const ProjectDataBoxes&) const = default;
};

// The boxes of the additional project data form frmHorzDataSet.
struct HorzDataBoxes {
  std::string HDatum, Ellipsoid, DtStart, DtComp;
};

// --- Dates ---------------------------------------------------------------

// True when the text is an acceptable date: "yyyy" from 1850 to the current
// year; "yyyymm" with such a year and a month 1-12; any other length read as
// characters 5-6 "/" 7-8 "/" 1-4 (month/day/year), a real date after
// 1 January 1850 (no upper bound). `currentYear` 0 takes today's year.
bool isValidDate(std::string_view strDate, int currentYear = 0);

inline constexpr const char* kMsgInvalidStart = "Invalid starting date!";
inline constexpr const char* kMsgInvalidComp = "Invalid completion date!";

// The date check of the additional data form: result 0 when both dates are
// acceptable (blank passes), else 1 with the message to show and which boxes
// to colour.
struct HeaderDateCheck {
  int result = 0;
  std::string message;
  bool startBad = false;
  bool compBad = false;
};
HeaderDateCheck CheckHeaderDates(std::string_view start, std::string_view comp, int currentYear = 0);

// --- Plotting shifts -----------------------------------------------------

inline constexpr double kMaxPlottingShift = 3.0;  // arc-seconds
inline constexpr const char* kMsgInvalidShift = "Invalid shift!\r\nCheck entry.";
// A shift box of the project data form that does not fit the header, named.
inline constexpr const char* kMsgInvalidShiftLat =
    "Invalid latitude plotting shift!\r\nThe shift must be a number from -9.99 to 99.99 seconds.\r\nCheck "
    "entry.";
inline constexpr const char* kMsgInvalidShiftLon =
    "Invalid longitude plotting shift!\r\nThe shift must be a number from -9.99 to 99.99 seconds.\r\nCheck "
    "entry.";
inline constexpr std::size_t kShiftWidth = 5;  // header places of each shift

// The shift between two angle texts (packed or separated DMS): photo minus
// actual, in arc-seconds, held in single precision. False when its absolute
// value exceeds 3 arc-seconds; `shown` is then left as it was, else it takes
// the shift formatted "######0.00".
bool ComputePlottingShift(const std::string& actual, const std::string& photo, float& shift,
                          std::string& shown);

// A shift box typed by hand: "" when it fits the header (blank, or a number
// whose "#0.00" form has at most five characters), else kMsgInvalidShift.
std::string CheckShiftText(std::string_view text);

// Both shift boxes of the project data form: "" when both fit, else the
// message naming the first that does not (kMsgInvalidShiftLat or
// kMsgInvalidShiftLon), its control name in `box` when given.
std::string CheckProjectShifts(const ProjectDataBoxes& ds, std::string* box = nullptr);

// A shift as stored: "#0.00" right-justified to five characters (five
// blanks for an empty box).
std::string FormatShift(std::string_view text);

// --- Limits --------------------------------------------------------------

// The rectangle of all marks: the maximum gains one second (even on a whole
// second), the minimum is cut down to a whole second; latitudes packed DDMMSS
// with unpadded degrees, longitudes DDDMMSS; the highest elevation "###0.000".
struct ProjectLimits {
  std::string MaxLat, MinLat, MaxLon, MinLon, latHemi, lonHemi, MaxEl;
};
ProjectLimits LimitsFromExtent(double minLat, double minLon, double maxLat, double maxLon,
                               double maxHeight, const std::string& latHemi,
                               const std::string& lonHemi);
// GetProjectExtent on `path`, then LimitsFromExtent. False with errorText
// when there is no such project file (the limits are then untouched).
bool ComputeProjectLimits(const std::string& path, ProjectLimits& limits, std::string& errorText);

// A longitude limit as the box keeps it when left: trimmed, and a "0" put in
// front when the part before the point has six characters.
std::string NormaliseLongitudeLimit(std::string_view text);

// The line/part box when left: a number formatted "0000", any other text
// unchanged.
std::string FormatLinePart(std::string_view text);

// --- Support tables ------------------------------------------------------

// Lines of a support table (CR LF or LF; no empty line for the final line
// end). False with errorText when the file is missing or unreadable.
bool ReadSupportTable(const std::string& name, std::vector<std::string>& lines,
                      std::string& errorText);

// The state codes of Country.dat: characters 5-6 of the "RB" lines after
// the "RA" line of "US", up to the next "RA" line (lines trimmed).
bool StateCodesOfUs(std::vector<std::string>& codes, std::string& errorText);
// First two characters of every line of Vertical_Datum.dat.
bool VerticalDatumCodes(std::vector<std::string>& codes, std::string& errorText);
// Every line of Groups.dat.
bool AgencyGroupLines(std::vector<std::string>& lines, std::string& errorText);
// Every line of Horizontal_Datum.dat, upper-cased.
bool HorizontalDatumLines(std::vector<std::string>& lines, std::string& errorText);
// The first 16 characters of every line of Ellipsoid.dat, upper-cased.
bool EllipsoidNames(std::vector<std::string>& names, std::string& errorText);

// Characters 2-7 of every Contrib.dat line whose first character is `group`.
bool AgenciesOfGroup(std::string_view group, std::vector<std::string>& agencies,
                     std::string& errorText);
// The agency name (from character 8) of the first Contrib.dat line (trimmed)
// whose characters 2-7, trimmed, equal the trimmed agency; "" when none.
bool AgencyNameOf(std::string_view agency, std::string& name, std::string& errorText);

// Figures of the first Ellipsoid.dat line (trimmed) that contains `name`
// (trimmed) anywhere: columns 41-50, 51-60, 61-70. False with errorText
// "Error opening Ellipsoid.dat file" when the table cannot be read; the
// outputs are then untouched, and also when no line matches.
inline constexpr const char* kMsgEllipsoidFile = "Error opening Ellipsoid.dat file";
bool EllipsoidFigures(std::string_view name, std::string& semiMajor, std::string& invFlattening,
                      std::string& semiMinor, std::string& errorText);

// The two-character datum code of a datum box: the text itself when shorter
// than three characters, else the code of the first Horizontal_Datum.dat
// line whose upper-cased text from column 4 equals the box text exactly
// (blank when none). False with errorText when the table cannot be read.
bool HorizontalDatumCode(std::string_view boxText, std::string& code, std::string& errorText);

// "66" for the ellipsoid text "CLARK 1866", "80" for anything else.
std::string EllipsoidCode(std::string_view boxText);

// --- The header ----------------------------------------------------------

// The scratch project the header goes to when no project is open.
inline constexpr const char* kTempDesName = "TempDes.des";
// Points strDesFileName at TempDes.des in the scratch folder when it is empty.
void UseScratchProjectWhenNone();

// Builds the header record from the boxes into `rec` (cleared first) and sets
// strDefCOP, strShiftLat, strShiftLon, strProjVOrder, strProjVClass,
// strProjStartDate and strProjEndDate. False with errorText when the datum
// table is needed and cannot be read (the variables set so far keep their
// values).
bool BuildProjectHeader(const ProjectDataBoxes& ds, const HorzDataBoxes& hz, DescRecord& rec,
                        std::string& errorText);

// Builds the header in CurDesc and writes it as record 1 of strDesFileName,
// then rebuilds the SSN index. "" on success (CurDesc is then blank); else
// the writer's refusal (CouldNotWriteRefusal: the file and the reason), or
// the error text and the failure's description joined by CR LF. A plotting
// shift that does not fit its five places is refused first
// (CheckProjectShifts): nothing is built or written.
//
// `dsAsRead` / `hzAsRead`: the boxes as the windows were filled from the
// stored header of strDesFileName (null when they were not). A box that
// still holds what it was filled with was not changed by the user: its
// field is written as the header stands on disk now, so a change another
// window or the other program made since is kept. Every other box is
// written from its text. When the stored header is there but cannot be
// read, nothing is written and the result is HeaderReadFailure's text.
//
// `makeNew` (File > New): the header makes strDesFileName anew as its only
// record, in place of any file of that name (MakeProjectWithHeader: the old
// file goes to the recycle bin only as the new one takes its name, and a
// failure leaves it, the index and everything else as they were).
std::string WriteProjectHeader(const ProjectDataBoxes& ds, const HorzDataBoxes& hz,
                               const ProjectDataBoxes* dsAsRead = nullptr,
                               const HorzDataBoxes* hzAsRead = nullptr, bool makeNew = false);

// The defaults for later projects the header writer stores (section
// "Settings" under strProgramTitle).
void SaveHeaderSettings(const ProjectDataBoxes& ds, const HorzDataBoxes& hz);

// Reads the header of strDesFileName (through the SSN index, element 0 set to
// 1) into the boxes, as the project data form shows it, and sets
// strShiftLat, strShiftLon, strProjStartDate, strProjEndDate and strPhotoDir.
// False when there is no project file or the header cannot be read: the 25
// identification, title, limit and order boxes are then emptied and nothing
// else changes. NULs in the record read as blanks. CurDesc holds the header
// afterwards (blank when none could be read). The title box shows
// strProjTitle when it is not blank; `storedTitle` (when given) takes the
// title as stored, trimmed. `failure` (when given) is emptied, and set to
// HeaderReadFailure's text when the file holds a header that could not be
// read (a missing file, or one shorter than a record, is no failure).
bool ReadProjectHeader(ProjectDataBoxes& ds, HorzDataBoxes& hz, std::string* storedTitle = nullptr,
                       std::string* failure = nullptr);

// "Could not read <path>." and, when given, the failure's description on a
// line of its own: why a header there was not read.
std::string HeaderReadFailure(const std::string& path, const std::string& why);

// Lumbrate: fills the identification, title and comment boxes from the
// header lines of a unified description file (80 columns, record kind in
// columns 8-9), then the initials and vertical datum from the settings.
bool ReadUdfHeader(const std::string& path, ProjectDataBoxes& ds, std::string& errorText);

// Fills the boxes that come from the settings store ("Registry" and "dsc").
void ReadHeaderSettings(ProjectDataBoxes& ds);
