#pragma once
// The running records of the observation file, derived from the project's
// combined field file (.bok): one pass over its I, C, B, S, D, O and E
// records gives an equipment record *40* whenever instrument, rods,
// observer or collimation change, and a running record *41* and a
// correction record *43* for every E record (the running's elevation
// difference with offsets, two-scale 316 rods and their calibration
// corrections, distances as stadia sums or a length in kilometres, rod
// excess and thermal corrections, mean probe temperatures and the summed
// partial refraction of its setups).
//
// Rules a newcomer must not break:
//  - Derivation and writing are apart: DeriveRunningRecords only computes;
//    the writers put the records into the observation file in one
//    replacement, renumbered, so a stop at any record (a missing
//    instrument or rod, a failed calibration look-up, a value that does not
//    fit its columns) appends nothing at all.
//  - Every record stays one line of at most 80 columns: a value wider than
//    its field is refused with the .bok line that gave it, never cut.
//  - Temperatures are written in Celsius: the I record's scale "F" converts
//    every temperature read after it.
//  - Two-scale rods leapfrog from the rod on the starting mark (B column
//    64), which takes the first backsight: the field-file check reduces a
//    setup the same way, so a file it passes gets the difference it
//    checked. Both rod constants must be given.
//  - A running of setup summaries (D records) only, which add nothing to
//    the difference, takes its difference from its E record.
//  - Nothing is shown here: messages come back with their titles.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "leveling/build/levelline.h"

inline constexpr const char* kWriteRunningRecordTitle = "Write Running Record";

struct RunningRecordsResult {
  // The *40*, *41* and *43* records in .bok order, without line ends,
  // numbered on from lngSeqNo in steps of 10.
  std::vector<std::string> records;
  // "" when the whole .bok went through; otherwise why the derivation
  // stopped (the records above are then not to be written).
  std::string ErrText;
  // Every failed rod-calibration look-up: .bok line, rod, serial, reading,
  // scale and the complaint. Any of them makes ErrText non-empty.
  std::vector<std::string> calibrationFailures;
};

// Derives the records of the .bok lines (element 0 is line 1). Uses and
// changes the program-wide equipment values (the rod look-ups,
// sngStadiaFactor(0), sngRodUnitsPerM), blnCollApplied (from C records) and
// blnIncludeRodCorr (read); lngSeqNo is advanced by 10 per record.
RunningRecordsResult DeriveRunningRecords(const std::vector<std::string>& bokLines);

// The message that tells why a derivation stopped, titled
// kWriteRunningRecordTitle; an empty text when it went through.
LevelingMessage RunningRecordsMessage(const RunningRecordsResult& result);

// Puts the running records of the .bok (strBokFileName) into the
// observation file's lines before element `at` (at most their count),
// renumbers them with one terminator at the end and replaces the
// observation file (strVertObsFileName) with them: one replacement, so on
// any failure the file is left as it was (lngSeqNo too). ErrText is "" on
// success, else the reason; the returned message is the one to show.
LevelingMessage InsertRunningRecords(std::vector<std::string> obsLines, std::size_t at,
                                     std::string& ErrText);

// The same without writing: `composed` gets the new observation file's text
// and `last` the sequence number of its last record (lngSeqNo is left as it
// was; the caller sets it once the text is in place).
// With `held` (the running and crossing records a part already holds), a
// derived running or crossing that one of them equals from column 11 on
// (its marks, date, times and readings) is left out with its *43* record,
// and a *40* record left with no running after it too; each is named in
// `leftOut`. When every running is left out nothing is composed: ErrText
// names them.
LevelingMessage ComposeRunningRecords(std::vector<std::string> obsLines, std::size_t at,
                                      std::string& ErrText, std::string& composed, int32_t& last,
                                      const std::vector<std::string>* held = nullptr,
                                      std::vector<std::string>* leftOut = nullptr);

// Leaves out of `records` (*40*, *41*, *42*, *43* in .bok order) the
// runnings and crossings that `held` holds (equal from column 11 on,
// trailing blanks aside), each with the *43* record after it, and a *40*
// record followed by no running that stays. Returns one line naming each
// running left out, in order.
std::vector<std::string> LeaveOutHeldRunnings(std::vector<std::string>& records,
                                              const std::vector<std::string>& held);

// The running and crossing records (*41*, *42*) of part `part` of the
// observation file's lines (a *10* record with a blank part number is part
// 1).
std::vector<std::string> PartRunningRecords(const std::vector<std::string>& obsLines, int part);

// Appends the running records of the .bok (strBokFileName) to the
// observation file (strVertObsFileName) and renumbers the whole file,
// closing it with one terminator record: one replacement of the file, so on
// any failure it is left as it was (lngSeqNo too). ErrText is "" on
// success, else the reason; the returned message is the one to show.
LevelingMessage WriteRunningRecords(std::string& ErrText);
