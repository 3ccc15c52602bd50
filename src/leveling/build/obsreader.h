#pragma once
// The observation-file reader: one pass over the open observation file
// (strVertObsFileName) that refreshes what the program keeps about it.
//
// What it sets (values the file does not supply keep what they held; only
// the part flags and the in-observation flags are cleared first):
//  - Organ, strProjTitle, strProjVOrder, strProjVClass and the tolerances of
//    the last *10* record's order and class, strAccession, strLineStartDate,
//    strLineEndDate, blnPartInObs, lngPartLastSeq, lngSeqNo (that of the last
//    line that has one: a blank one is no number), intRunningCount (counted on, never reset here), blnCollApplied,
//    sngStadiaFactor(0), sngRodUnitsPerM, intLowSSN / intHighSSN;
//  - the mark table: blnMarkInObs of every point, and the designation and
//    position of a point only where the table has none;
//  - setting "ProjComment" (section "Settings"): the last *15* text;
//  - the scratch files Connection.tmp (the two point columns of every
//    running and crossing) and adj.tmp (one observation line per running)
//    in the scratch folder, written anew by every read (empty after a
//    failure).
//
// A running's adj.tmp length is its one length (RunningLengthOf) with the
// equipment of the *40* record before it (SetupEquipmentOf: the factor of
// its instrument in the job's inst.dat, the units of its rod 1 in the job's
// Rods.dat); a *20* / *21* record's values stand only for runnings before
// any *40* record. A running whose setup's equipment the tables lack gets
// length 0, and the look-up's message goes to strRunningLengthMissing (the
// adjustment input stops with it; the read itself goes on). Its difference
// is in metres whatever its units (ElevationDifferenceMetres); a running
// taken (not rejected in the field) whose difference is blank is no
// difference of 0: the first one's "Line N: field elevation difference
// blank." goes to strRunningDifferenceBlank, and the adjustment input stops
// with it (the read goes on: the plot and the level-line form use no
// difference). The adj.tmp
// values keep the file's decimals (double precision). A running whose
// correction record rejects it in the field ("F" in column 36) has no
// adj.tmp line and is not counted in intRunningCount (Connection.tmp keeps
// it: the marks were still joined).
//
// The collimation flag follows every *15* comment, so the file's last one
// decides: "COLLIMATION CHECK TAKEN DAILY BUT NOT APPLIED" clears it, any
// other comment (the version line, the checker's stamp too) sets it.
//
// Nothing is shown here: the message and its title come back in the result,
// with what the level-line form and the abstract dialog show of the file.
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kConnectionFileName = "Connection.tmp";
inline constexpr const char* kAdjFileName = "adj.tmp";
inline constexpr const char* kReadTvlObsTitle = "Read TvlObs File";
inline constexpr const char* kNotVertObsMessage =
    "Invalid Vertical Observation File or\r\nDataset Identification record missing!";

struct TvlObsReadResult {
  // A message to show ("" for none) and its title.
  std::string message;
  std::string messageTitle;
  // From the last *10* record: the level-line form's part and accession
  // boxes (trimmed); unset when the file has no *10* record.
  std::optional<std::string> txtPart;
  std::optional<std::string> txtAccession;
  // The part number of every *10* record in file order: the abstract
  // dialog's part list gets each, and its text the last one.
  std::vector<int> partNumbers;
  // The read stopped at a record (a point number blank or outside 0-9999, a
  // part number outside 0-9999, a running count past 32767, a missing Defaults.txt): Error is 1 so that
  // no command builds on a partial read, but File > Open goes on with what
  // was read before it, for the record editor to mend the line.
  bool stoppedAtRecord = false;
};

// `Error` is 0 on success and 1 on any failure: line ends that cannot be
// converted (no message), a first line that is not the identification record
// (strVertObsFileName is then emptied), a file that cannot be read, a point
// number blank (no point to mark or join) or a point or part number outside
// 0-9999, a running count past 32767, a missing
// Defaults.txt, scratch files that cannot be written. Values set before a
// failure stay. An empty file is no failure.
TvlObsReadResult ReadTvlObs(int& Error);

// The scratch files' paths.
std::string ConnectionTmpPath();
std::string AdjTmpPath();

// The in-observation flags (blnMarkInObs) set afresh from the lines of the
// observation file, as the reader sets them: the point of every *30* record
// and both points of every running and crossing (*41*, *42*); a number
// outside 0-9999, or blank, marks nothing. For a command that rewrote the file's
// point numbers (Change SSNs).
void MarkPointsInObs(const std::vector<std::string>& lines);
