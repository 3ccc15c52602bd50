// The setup (*40*), running (*41*), crossing (*42*) and correction (*43*)
// records: the order flags, the point bookkeeping of the checks after the
// last line, the running keys of the overlap test and the runnings that no
// correction record follows.
#include <algorithm>

#include "leveling/build/vertobsrecord.h"
#include "leveling/check/vertobschecker.h"
#include "store/texthelpers.h"

void VertObsChecker::NotePointsOf(int from, int to, bool running) {
  for (int p : {from, to}) {
    if (p < 0 || p >= kSpsnCount) continue;
    const auto i = static_cast<std::size_t>(p);
    ++intRunEnds[i];
    if (running) blnPointUsed[i] = true;
    intMinPoint = std::min(intMinPoint, p);
  }
  if (from >= 0) blnIsFromPoint[static_cast<std::size_t>(from)] = true;
  if (to >= 0) blnIsToPoint[static_cast<std::size_t>(to)] = true;
  if (from >= 0) intFromPoint = from;
  if (to >= 0) intToPoint = to;
}

void VertObsChecker::CheckSetupRecord() {
  blnSetupSeen = true;
  blnRunningSeen = blnCorrectionSeen = false;
  strInstSerial0 = Cols(20, 8);
}

void VertObsChecker::CheckRunningRecord() {
  blnRunningSeen = true;
  // The last record, or one not followed by its *43*, is listed after the
  // last line.
  const auto next = static_cast<std::size_t>(lngLine + 1);
  if (next >= strRecords.size() || VertObsRecord(strRecords[next]).Kind() != "*43*")
    blnNo43Pending[static_cast<std::size_t>(lngLine)] = true;
  strRunningKeys.push_back(FitText(strRecord, 80) + FitText(strInstSerial0, 8) + Cols(11, 6) +
                           Cols(26, 4));
  NotePointsOf(SpsnValue(Cols(17, 4)), SpsnValue(Cols(21, 4)), true);
}

void VertObsChecker::CheckCrossingRecord() {
  blnCrossingSeen = true;
  NotePointsOf(SpsnValue(Cols(17, 4)), SpsnValue(Cols(21, 4)), false);
}

void VertObsChecker::CheckCorrectionRecord() { blnCorrectionSeen = true; }
