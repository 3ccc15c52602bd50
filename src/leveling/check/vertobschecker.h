#pragma once
// The state and the rule families of one observation-file check (used by
// vertobscheck*.cpp only). One VertObsChecker lives for one run: every
// value starts afresh with it.
//
//  - vertobscheck.cpp       the run, the common rules, the dispatch, the
//                           checks after the last line, the listing, the stamp
//  - vertobscheck_line.cpp  identification record, *10*-*15*, *20*-*23*, *30*
//  - vertobscheck_runs.cpp  *40*-*43*: the setup, running, crossing and
//                           correction records and the point bookkeeping
//
// Every finding goes through ListError / ListWarning, which write the
// record, its caret line, the finding line and two empty lines, and add one
// to the count. Counts only grow. SPSNs index the per-point arrays only
// after a range check (0-9999).
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "leveling/build/timefields.h"
#include "leveling/check/recordview.h"
#include "leveling/check/vertobscheck.h"
#include "leveling/common/jobrules.h"

inline constexpr int kSpsnCount = 10000;

class VertObsListing {
 public:
  void Line(const std::string& text = {}) {
    text_ += text;
    text_ += "\r\n";
  }
  void Raw(const std::string& text) { text_ += text; }
  void ListError(const std::string& record, int col, int len, long line, const std::string& msg,
                 int32_t& count);
  void ListWarning(const std::string& record, int col, int len, long line, const std::string& msg,
                   int32_t& count);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The texts in which the rules of a running and of a crossing differ.
struct PassTexts {
  const char* dateBlank;
  const char* dateMismatch;
  const char* setupMissing;  // nullptr: a crossing has no such rule
  const char* dateName;      // "Running date" / "Crossing date"
  const char* invalidDate;
  const char* invalidFrom;
  const char* kind;  // "running" / "crossing"
  const char* invalidEnd;
  const char* startEarly;
};

class VertObsChecker {
 public:
  explicit VertObsChecker(const VertObsCheckOptions& options);
  VertObsCheckResult Run();

  // ---- State (starting values as a run begins) ----
  VertObsCheckOptions options;
  VertObsCheckResult result;
  VertObsListing listing;
  double dtmNow = 0, dtmToday = 0;
  int intThisYear = 0;

  std::vector<std::string> strRecords;  // element n = line n
  std::string strRecord;
  // The line checked before the current one (0: none; a rejected running's
  // correction passed over is not one).
  long lngPrevLine = 0;
  const std::string& PrevRecord() const { return strRecords[static_cast<std::size_t>(lngPrevLine)]; }
  long lngLine = 0;
  std::vector<bool> blnNo43Pending;
  // Per running, in file order: the instrument serial (8 characters), the
  // date (columns 11-16) and the starting time (columns 26-29) of the
  // overlap test, and the running's line.
  std::string strRunningKeys;
  std::vector<long> lngRunningLines;
  bool blnHas11 = false, blnHas12 = false, blnPositionsIn30 = false;
  double dtmFirstRunning = 0, dtmLastRunning = 0, dtmDatasetCreated = 0;
  bool blnLineSeen = false, blnSetupSeen = false, blnRunningSeen = false,
       blnCrossingSeen = false, blnCorrectionSeen = false;
  int intPartNumber = 0;
  double dtmFieldStart = 0, dtmFieldEnd = 0;
  std::string strOrder;
  bool blnCollStoredInternally = false;
  double dtmPrevSetup = 0;
  // The instrument serial of the setup in force (8 characters).
  std::string strInstSerial0;
  // Set by the *40* record for the records that follow it.
  double dtmSetup = 0;
  bool blnNotDigital = true;
  std::string strInstMaker;
  float sngUpperProbe = 0, sngLowerProbe = 0, sngMiddleProbe = 0;
  std::string strCollValue;
  double dblCollTime = 0;
  std::string strNextObserver;
  // Set by the running and crossing records.
  double dtmRunning = 0;
  double dblRunStartTime = 0, dblRunEndTime = 0;
  bool blnRunStartBlank = false;  // the running's starting time was left blank
  // The starting and ending temperatures of the latest running with a valid
  // scale, in Celsius: none where that running left one blank.
  std::optional<float> sngRunStartTemp, sngRunEndTemp;
  bool runStartTempBlank_ = false;  // the last running's starting temperature was blank
  double dblRunDistance = 0;
  double dtmCorrection = 0;
  std::array<bool, kSpsnCount> blnPointIn30{}, blnPointUsed{}, blnIsFromPoint{}, blnIsToPoint{};
  std::array<int, kSpsnCount> intRunEnds{};
  // kNoPoint: the running after a setup has a blank starting point (no
  // number four columns can hold).
  static constexpr int kNoPoint = std::numeric_limits<int>::min();
  int intFromPoint = 0, intToPoint = 0;
  int intMinPoint = 9999, intMaxPoint = 0;

  // A code table that could not be read (Contrib.dat gone while the
  // program runs): the check stops at the record that asked for it, which
  // gets no further finding, and the failure is what the command shows.
  std::string strTableError;

  // ---- Reporting ----
  void Error(int col, int len, const std::string& msg) {
    if (!strTableError.empty()) return;
    listing.ListError(strRecord, col, len, lngLine, msg, result.lngErrors);
  }
  void Warning(int col, int len, const std::string& msg) {
    if (!strTableError.empty()) return;
    listing.ListWarning(strRecord, col, len, lngLine, msg, result.lngWarnings);
  }
  // IsKnownAgencyCode and AgencyNameMatches; a table that cannot be read
  // sets strTableError and gives true (no finding of the field).
  bool KnownAgencyCode(std::string_view code);
  bool AgencyNameAgrees(std::string_view name, std::string_view abbreviation);
  // Columns of the current record (blanks beyond its end).
  std::string Cols(int start, int width) const;
  // Cols trimmed of blanks.
  std::string Trimmed(int start, int width) const;
  // The same characters in place (valid while strRecord is unchanged).
  std::string_view TrimmedView(int start, int width) const;
  // Trimmed(start, width) is empty: the columns hold blanks only, or lie
  // beyond the end of the record.
  bool Blank(int start, int width) const { return IsBlankField(RecordView(strRecord).In(start, width)); }

  // ---- Rule families ----
  // False when line 1 is no identification record (the check ends).
  bool CheckIdentificationRecord();
  void CheckLineRecord();          // *10*
  void CheckTitleRecord();         // *11*
  void CheckContinuationRecord(int code);  // *12*-*15*
  void CheckOldEquipmentRecord();  // *20*-*23*
  void CheckSectionRecord();       // *30*
  void CheckVObsDesignation();
  void CheckSetupRecord();       // *40*
  void CheckRunningRecord();     // *41*
  void CheckCrossingRecord();    // *42*
  void CheckCorrectionRecord();  // *43*

  // RunningDateDay of columns 11-16 of the current record; the last text
  // and its day are kept (the records of a setup share their date).
  double RecordDateDay();
  std::string lastDateText_;
  double lastDateDay_ = 0;
  // An SPSN text read as a point number 0-9999, or -1 (not numeric, outside).
  static int SpsnValue(const std::string& text);
  // The next line's text ("" after the last line).
  const std::string& NextRecord() const;
  // Marks both ends of a running (*41*) or crossing (*42*) in the per-point
  // state. Ends outside 0-9999 are left out.
  void NotePointsOf(int from, int to, bool running);

 private:
  void PrePass();
  void CommonRules();
  void Dispatch();
  void EndOfFileChecks();
  void WriteHeader();
  void WriteTrailer();
  std::string Stamp(const std::string& path);
  std::string TimeAndDate() const;

  // The *41* lines before a line, by their pair of points (lower, higher):
  // line numbers in file order. Filled up to the line a rule asks about.
  struct EarlierRunning {
    double from, to;      // columns 17-20 and 21-24 as numbers
    double metres;        // its length (RunningLengthOf) in metres
    bool hasLength;       // false when its setup's equipment is missing
    long next;            // the next between the same points, or -1
  };
  // The equipment of the *40* record in force (SetupEquipmentOf), and of
  // the one above the last line indexed for the earlier runnings.
  SetupEquipment setup_;
  SetupEquipment indexedSetup_;
  // A blank stadia factor of setup_'s instrument is told at the first of
  // its runnings that needs it.
  bool noFactorTold_ = false;
  std::vector<EarlierRunning> earlierRunnings_;
  // Per pair of points: the first and the last of its runnings.
  std::unordered_map<int64_t, std::pair<long, long>> runningsByPair_;
  long runningsIndexedTo_ = 0;
  // The distance rule against earlier runnings between the same points.
  bool DiffersFromEarlierRunnings();
  // The running's distance against the distance between its points' positions.
  void InverseDistanceRule(std::size_t fromIx, std::size_t toIx);
  // The distance in metres between two points by their mark-table positions;
  // false when it cannot be computed.
  bool InverseDistance(std::size_t fromIx, std::size_t toIx, double& metres);
  // The last answers of InverseDistance and of the time-zone look-up of a
  // starting point on a day (the mark table does not change during a run).
  struct InverseAnswer {
    std::size_t from = kSpsnCount, to = kSpsnCount;
    bool ok = false;
    double metres = 0;
  };
  std::array<InverseAnswer, 4> inverseAnswers_;
  std::size_t nextInverseAnswer_ = 0;
  struct PointPosition {
    std::size_t point = kSpsnCount;
    double lat = 0, lon = 0;  // radians
  };
  std::array<PointPosition, 4> positions_;
  std::size_t nextPosition_ = 0;
  const PointPosition& PositionOf(std::size_t point);
  ZoneLetterTable zoneLetters_;
  std::unordered_map<std::size_t, ZonePlace> zonePlaces_;  // by point
  // Why the time-zone table could not be read as the run began ("" when it
  // was): the first record that asks for a zone stops the check there.
  std::string zoneTableError_;
  // The time-zone letters of a point's place on a date at a local time
  // (ZoneLetterTable's rule); null, with strTableError set, when the
  // time-zone table could not be read.
  const ZoneLetterTable::Answer* ZoneOf(std::size_t point, double date, std::string_view hhmm);
  // The date, point, time and elevation-difference rules a running and a
  // crossing share; the point rules return the indexes of the points in force.
  void PassDateRules(const PassTexts& texts);
  std::pair<std::size_t, std::size_t> PassPointRules(const PassTexts& texts, bool running);
  void SameSpsnRule();
  void PassTimeRules(const PassTexts& texts);
  void ElevationDifferenceRules(bool limit);
  // The time-zone rules of a running or crossing (col 25).
  void TimeZoneRules(std::optional<std::size_t> fromIx, const std::string& blankMessage);
  // Earlier lines' columns 7 on, and how often each occurred: slots of an
  // open table holding the first line of each (0: a free slot).
  struct TailSlot {
    uint32_t line = 0;
    uint32_t tag = 0;  // the high half of the hash of the line's columns 7 on
    int count = 0;
  };
  std::vector<TailSlot> tailSlots_;
  long nextTailLine_ = 0;  // the line whose hash nextTailHash_ holds
  std::size_t nextTailHash_ = 0;
  // The count of the current line's columns 7 on (`tail`), made when new.
  int& SeenBefore(std::string_view tail);
};
