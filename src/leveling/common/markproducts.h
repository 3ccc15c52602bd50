#pragma once
// What the leveling program makes of its mark table (lumbrate/marktable.h):
// the plot input file UTMCoords.dat, the published-elevation scratch file
// Pilvor.tmp with its look-up, and the sections of a field abstract.
//
// Rules a newcomer must not break:
//  - Both files live in the program's own scratch folder (platform/fileops.h:
//    ScratchFolder; the other program keeps its plot files in its own) and
//    are replaced whole through ReplaceFileSafely: a
//    failure leaves the previous file as it was.
//  - Lines end with CR LF. Columns are 1-based and a designation is cut to
//    its first 30 characters, so a line never runs into the next column
//    group and never splits (Parvane's writer of UTMCoords.dat and the
//    look-up below read the same columns).
//  - Nothing here shows anything: LoadPublishedElevations asks its two
//    questions and the file dialog of the PromptSink its caller passes (a
//    window passes Prompts(), a test its ScriptedPrompts).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geodesy/zoneproj.h"
#include "platform/prompts.h"
#include "store/filelines.h"

inline constexpr const char* kUtmCoordsFileName = "UTMCoords.dat";
inline constexpr const char* kPilvorFileName = "Pilvor.tmp";

// Full paths of the two scratch files.
std::string UtmCoordsPath();
std::string PilvorPath();
// Pilvor.tmp is known by the job it was made for: "Pilvor.job" beside it
// holds the job's observation file name (PilvorJobKey), written together
// with it. A Pilvor.tmp whose job file names another job (File > Open of
// another job, New) is not read: nothing is found in it. One without a job
// file (an earlier version's) is read as before.
inline constexpr const char* kPilvorJobFileName = "Pilvor.job";
std::string PilvorJobPath();
std::string PilvorJobKey();

// Writes UTMCoords.dat: one line per positioned mark from intLowSSN to
// intHighSSN that the open observation file uses (blnMarkInObs), or every
// positioned mark with `allMarks`, or every positioned mark when none of the
// observation file's marks has a position. Columns: SSN "0000", northing and
// easting in whole metres "00000000", designation from column 24, "  3 D " in
// 55-60, PID in 61-66 (a negative easting, one column wider, moves the
// designation and what follows one column on). All marks are projected in
// the table's one UTM grid (UtmCoordsGrid), each with its own signed
// latitude.
// `message` is left as it was, or set to the failure's description.
void WriteUtmCoords(std::string& message, bool allMarks);
// The text WriteUtmCoords writes, for a command that needs the coordinates
// without changing the plot's file; "" and `message` set on a failure.
std::string UtmCoordsText(std::string& message, bool allMarks);
// The grid WriteUtmCoords projects in: the zone of the middle of the
// shortest stretch of the positioned marks' longitudes, and the false
// northing of 10,000,000 m when one of them lies south of the equator
// (UtmGridOfPoints).
UtmGrid UtmCoordsGrid();
// Its zone record (for the plot's ticks).
std::string UtmCoordsZoneLine();
// True when the grid's northings count from the false northing of
// 10,000,000 m (the plot's ticks count from it too).
bool UtmCoordsSouthern();

// Called with "Extracting Elevation Data" before the datasheet file is read
// and with "" when done (the window shows and hides its processing dialog).
using ProcessingNotice = std::function<void(const std::string& text)>;

// Asks for the source and writes Pilvor.tmp: designation from column 1,
// elevation from column 40, stability code at column 50, and the mark the
// line is of: its PID from column 53 (when it has one) and, for a line of
// the mark table, its SSN from column 60. From a datasheet
// file (.dat) the NAVD 88 ADJUSTED height of every datasheet with a
// _STABILITY line; from the table every SSN 1-9999 with a designation and an
// elevation. Settings "PilvorDir" and "PilvorFile" (section "Settings")
// remember the datasheet file. Answering No twice changes nothing.
// Cancelling the file dialog changes nothing and returns false: the caller
// stops (what Pilvor.tmp holds is an earlier run's) and says
// kPilvorCancelled. `message` is set only on a failure.
bool LoadPublishedElevations(std::string& message, PromptSink& prompts,
                             const ProcessingNotice& processing = {});
inline constexpr const char* kPilvorCancelled =
    "No pilvor file was chosen: the command was cancelled and nothing was written.";

// Looks `designation` (blanks around it ignored, letter case counts) up in
// Pilvor.tmp: at the first line whose first 30 characters, trimmed, equal
// it, `elevation` becomes the line from column 40, trimmed, and `stability`
// its column 50 ("" when shorter). `elevation` is emptied first;
// `stability` changes only when found. No Pilvor.tmp: nothing found.
// Returns "" or the read failure's description.
std::string ExtractDatasheetMarks(const std::string& designation, std::string& elevation,
                                  std::string& stability);

// Pilvor.tmp read once for many look-ups: Find gives what
// ExtractDatasheetMarks gives for the same designation (the first line of
// a designation counts).
class PilvorIndex {
 public:
  // Reads Pilvor.tmp (none: nothing is found); "" or the read failure.
  std::string Load();
  // False, `elevation` emptied, when the designation is not there.
  bool Find(const std::string& designation, std::string& elevation, std::string& stability) const;
  // One mark's published elevation, found by the mark: the line of its SSN
  // (a line of the mark table) when that line names the mark (its
  // designation as written, and its PID when both have one: a line of
  // another mark under the SSN is passed over), else of its PID (a
  // datasheet's), else a
  // line of its designation that names no mark (a file written without the
  // marks' PIDs and SSNs). TwoMarks, nothing taken, when the designation's
  // lines name another mark (another SSN or PID) or two: one mark's height
  // is never given to another of the same designation.
  enum class Found { No, Yes, TwoMarks };
  Found FindMark(int ssn, std::string_view pid, std::string_view designation, std::string& elevation,
                 std::string& stability) const;

 private:
  // The first line of a trimmed designation (line number + 1), 0 for none.
  std::uint32_t FirstLine(std::string_view designation) const;
  // The file's lines, kept as read, and an open-addressed table of the
  // first line of each trimmed designation (line number + 1; 0 is a free
  // slot; its size a power of two, at least twice the lines).
  FileLines lines_;
  std::vector<std::uint32_t> slots_;
  // The first line of each SSN and PID a line names, and the further lines
  // of a designation listed more than once.
  std::unordered_map<int, std::uint32_t> bySsn_;
  std::unordered_map<std::string_view, std::uint32_t> byPid_;
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> moreLines_;
};

// What a product says of a mark FindMark answered TwoMarks for.
std::string PilvorTwoMarksMessage(int ssn, std::string_view designation);

// The sections of a field abstract (its lines, without line ends): element 0
// is empty; each further element is "FROM TO   DISTAN ELEVDIFFER" (4, 4, 6
// and 10 characters with a blank between) for every "******" or "--  --"
// separator (the first included, however short the header above it) whose
// next two lines name positive marks. The
// walk stops at a line beginning with "@" or with "ELEVATION" in columns
// 23-31; a separator among the last two lines makes no section. `message`
// is emptied.
void GetDescElevation(const std::vector<std::string>& lines, std::vector<std::string>& sections,
                      std::string& message);
