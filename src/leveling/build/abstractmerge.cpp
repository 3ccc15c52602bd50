#include "leveling/build/abstractmerge.h"

#include <optional>
#include <unordered_map>

#include "leveling/common/jobrules.h"
#include "leveling/common/marktable.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "store/descrecord.h"
#include "store/texthelpers.h"

namespace {

std::string Cols(const std::string& record, int start, int width) {
  std::string text(MidText(record, start, width));
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

// Whether a *10* record starts the part (else it ends it).
bool StartsPart(const std::string& rec, int intPartNumber) {
  const std::string number = Cols(rec, 19, 4);
  // A part number outside 0-9999 names no part (ReadTvlObs refuses it).
  return number == "    " || WholeNumberOf(number, 0, 9999) == intPartNumber;
}

// Whether some *30* record of `records30` holds a position (cols 68-80).
bool HoldsPositions(const std::string& records30) {
  for (const std::string& rec : SplitLines(records30))
    if (MidText(rec, 7, 4) == "*30*" && !TrimBlanks(std::string(MidText(rec, 68, 13))).empty())
      return true;
  return false;
}

// The part's *10* record with its position code (col 80) saying whether the
// part's new *30* records hold positions: "1" when they do, else blank.
std::string WithPositionCode(std::string rec, bool positions) {
  if (positions) {
    if (rec.size() < 80) rec.resize(80, ' ');
    rec[79] = '1';
  } else if (rec.size() >= 80 && rec[79] == '1') {
    rec[79] = ' ';
  }
  return rec;
}

}  // namespace

PartSectionRecords FindPartSectionRecords(const std::vector<std::string>& ObsRecords, int intPartNumber) {
  PartSectionRecords found;
  bool blnInPart = false;
  for (std::size_t i = 1; i < ObsRecords.size(); ++i) {
    const std::string& rec = ObsRecords[i];
    if (MidText(rec, 7, 4) == "*10*") blnInPart = StartsPart(rec, intPartNumber);
    if (!blnInPart || MidText(rec, 7, 4) != "*30*") continue;
    if (const std::optional<int> ssn = WholeNumberOf(Cols(rec, 11, 4), 0, 9999)) found.emplace(*ssn, rec);
  }
  return found;
}

std::string ReplaceSectionRecords(const std::vector<std::string>& ObsRecords, int intPartNumber,
                                  const std::string& records30, const std::string& jobCode,
                                  int32_t& lngSeqNo) {
  std::string out, last;
  bool blnInPart = false;
  const bool positions = HoldsPositions(records30);
  std::size_t i = 1;
  for (; i < ObsRecords.size(); ++i) {
    const std::string& rec = ObsRecords[i];
    if (MidText(rec, 7, 4) == "*10*") blnInPart = StartsPart(rec, intPartNumber);
    // A record code left blank is below 30 (no section record).
    if (const std::optional<double> code = TakenValue(MidText(rec, 8, 2)); blnInPart && code && *code >= 30) break;
    // The part's line record says whether its section records hold positions.
    out += (blnInPart && MidText(rec, 7, 4) == "*10*" ? WithPositionCode(rec, positions) : rec) + "\r\n";
    last = rec;
  }
  out += records30;
  for (; i < ObsRecords.size(); ++i) {
    const std::string& rec = ObsRecords[i];
    // A sequence number left blank is none: the last one read stands.
    if (const std::optional<double> seq = TakenValue(MidText(rec, 1, 6))) lngSeqNo = static_cast<int32_t>(*seq);
    if (MidText(rec, 7, 4) == "*10*") blnInPart = StartsPart(rec, intPartNumber);
    if (blnInPart && MidText(rec, 7, 4) == "*10*") out += WithPositionCode(rec, positions) + "\r\n";
    else if (!(blnInPart && MidText(rec, 7, 4) == "*30*")) out += rec + "\r\n";
    last = rec;
  }
  if (last.size() != 10) {
    lngSeqNo += 10;
    // Two characters, as in the identification record: a terminator is
    // exactly 10 long, and the renumbering then keeps it the only one.
    out += FormatNumber(lngSeqNo, "000000") + "*" + PadField(TrimBlanks(jobCode), 2) + "*\r\n";
  }
  return out;
}

std::string MergeCorrectionRecords(const std::string& text, const std::string& records43) {
  std::unordered_map<std::string, std::string> rebuilt;
  for (const std::string& rec : SplitLines(records43))
    rebuilt.emplace(Cols(rec, 11, 18), Cols(rec, 29, 15));
  std::string out;
  out.reserve(text.size());
  for (const std::string& line : SplitLines(text)) {
    if (MidText(line, 7, 4) == "*43*") {
      if (const auto found = rebuilt.find(Cols(line, 11, 18)); found != rebuilt.end()) {
        out += Cols(line, 1, 28) + found->second + std::string(MidText(line, 44)) + "\r\n";
        continue;
      }
    }
    out += line + "\r\n";
  }
  return out;
}

std::string MissedSegmentsReport(const SegmentTable& seg) {
  std::string list;
  for (int i = 1; i <= seg.intSegCount; ++i)
    if (!seg.blnSegUsed[static_cast<std::size_t>(i)])
      list += "  " + seg.strSegPath[static_cast<std::size_t>(i)] + "\r\n";
  if (list.empty()) return "";
  return "-- Error creating abstract! --\r\n-- The following segments were missed: --\r\n" + list +
         "-- Check for discontinuity (missing sections) or try using different "
         "starting or ending points. --";
}

std::string PointRecordOfAnotherMark(int ssn, const PartSectionRecords& rebuilt) {
  if (ssn <= 0 || ssn >= kMarkTableSize) return {};
  const auto old = rebuilt.find(ssn);
  if (old == rebuilt.end()) return {};
  const std::string& rec = old->second;
  const std::string recDesig = TrimBlanks(MidText(rec, 15, 25)), recPid = TrimBlanks(MidText(rec, 62, 6));
  const auto s = static_cast<std::size_t>(ssn);
  const std::string tableDesig = DesigAsPointRecordHolds(strMarkDesig[s]), tablePid = TrimBlanks(strMarkPid[s]);
  // Without both PIDs a designation of its own tells only a rename; the
  // record is another mark's when that designation is one of the table's
  // other marks.
  const auto anotherMarksDesignation = [&] {
    for (std::size_t k = 1; k < static_cast<std::size_t>(kMarkTableSize); ++k)
      if (k != s && !strMarkDesig[k].empty() && DesigAsPointRecordHolds(strMarkDesig[k]) == recDesig) return true;
    return false;
  };
  const bool another = !recPid.empty() && !tablePid.empty()
                           ? recPid != tablePid
                           : !recDesig.empty() && !tableDesig.empty() && recDesig != tableDesig &&
                                 anotherMarksDesignation();
  if (!another) return {};
  const auto named = [](const std::string& desig, const std::string& pid) {
    return "\"" + desig + "\"" + (pid.empty() ? std::string() : " PID " + pid);
  };
  return "Point " + Cols(rec, 11, 4) + ": its *30* record names " + named(recDesig, recPid) +
         ", the description file " + named(tableDesig, tablePid) +
         ": the record was kept as it names its mark, and no published elevation was taken for it.";
}
