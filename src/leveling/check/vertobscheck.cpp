#include "leveling/check/vertobscheck.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "leveling/build/obsfileutils.h"
#include "leveling/build/vertobsrecord.h"
#include "leveling/check/datediscontinuity.h"
#include "leveling/check/fieldvalidators.h"
#include "leveling/check/vertobschecker.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "leveling/common/yeardate.h"
#include "leveling/refraction/timezones.h"
#include "platform/cp1252.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/largebuffer.h"
#include "platform/oldtext.h"
#include "platform/readonlyfile.h"
#include "platform/replacebytes.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "store/anglehelpers.h"
#include "store/charcodeorder.h"
#include "store/descrecord.h"
#include "store/projectfileio.h"
#include "store/projectopen.h"
#include "store/texthelpers.h"

namespace fs = std::filesystem;

namespace {

const std::string kHyphens(80, '-');
constexpr const char* kStampText = "*15*FILE CHECKED ";

// A count the way the old platform printed a number: a blank for the sign,
// the digits, a trailing blank.
std::string CountText(int32_t n) {
  return (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -static_cast<int64_t>(n) : n) + " ";
}

// "*15*FILE CHECKED mm/dd/yy - OKAY", the checker's own stamp (columns 7 on).
bool IsStampTail(std::string_view tail) {
  return tail.size() == 32 && tail.compare(0, 17, kStampText) == 0 &&
         tail.compare(25, 7, " - OKAY") == 0;
}

// Hours of an hhmm text: hh + mm / 60 (four digits read directly); none
// for a blank time. A half left blank in a time given counts 0 of it.
std::optional<double> HhmmHours(std::string_view hhmm) {
  if (hhmm.size() == 4 && std::all_of(hhmm.begin(), hhmm.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return (hhmm[0] - '0') * 10 + (hhmm[1] - '0') + ((hhmm[2] - '0') * 10 + (hhmm[3] - '0')) / 60.0;
  if (!HoldsNumber(hhmm)) return std::nullopt;
  return TakenValue(hhmm.substr(0, 2)).value_or(0) + TakenValue(hhmm.substr(2)).value_or(0) / 60.0;
}

// How many points each point is joined to by the runnings and crossings of
// the part in hand (slot 10 of the neighbour table BuildRunningEdges makes;
// a running from a point to itself joins it twice). BuildRunningEdges also
// widens `low` and sets `high` to the points met; this does the same, and
// leaves the work to it when a point number lies outside 0-9999 (its edge
// texts then take another width).
class JoinCounts {
 public:
  JoinCounts(const std::vector<std::string>& lines, int part, int& low, int& high) {
    std::vector<int64_t> pairs;
    int lowest = low, highest = 1;
    bool inLine = false;
    for (const std::string& line : lines) {
      if (line.size() < 10 || line[6] != '*' || line[9] != '*') continue;
      const char c1 = line[7], c2 = line[8];
      const RecordView rec(line);
      if (c1 == '1' && c2 == '0') {
        // A blank part number is every part's.
        const auto number = rec.Taken(19, 4);
        inLine = !number || *number == part;
        continue;
      }
      if (!inLine || c1 != '4' || (c2 != '1' && c2 != '2')) continue;
      // A blank point is no point: the record joins nothing (its record
      // rules name the blank).
      const auto from = rec.Taken(17, 4), to = rec.Taken(21, 4);
      if (!from || !to) continue;
      const long a = CLngRound(*from), b = CLngRound(*to);
      if (a < 0 || a > 9999 || b < 0 || b > 9999) {
        UseTable(lines, part, low, high);
        return;
      }
      pairs.push_back(std::min(a, b) * 10000 + std::max(a, b));
      lowest = std::min<int>(lowest, static_cast<int>(std::min(a, b)));
      highest = std::max<int>(highest, static_cast<int>(std::max(a, b)));
    }
    low = lowest;
    high = highest;
    if (high == 1 || low == kSpsnCount) return;
    low_ = low;
    counts_.assign(static_cast<std::size_t>(high - low + 1), 0);
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    for (const int64_t pair : pairs) {
      ++counts_[static_cast<std::size_t>(pair / 10000 - low_)];
      ++counts_[static_cast<std::size_t>(pair % 10000 - low_)];
    }
  }
  int operator()(int p) const {
    if (table_) return (*table_)(p, 10);
    const int64_t i = static_cast<int64_t>(p) - low_;
    return i >= 0 && i < static_cast<int64_t>(counts_.size()) ? counts_[static_cast<std::size_t>(i)] : 0;
  }

 private:
  void UseTable(const std::vector<std::string>& lines, int part, int& low, int& high) {
    table_ = std::make_unique<NeighborTable>();
    std::vector<std::string> edges;
    int edgeCount = 0;
    BuildRunningEdges(part, *table_, low, high, edges, edgeCount, lines);
  }
  int low_ = 0;
  std::vector<int> counts_;
  std::unique_ptr<NeighborTable> table_;
};

// The open observation file's lines as ReadVertObsFile gives them (element
// 0 empty, CR LF or LF line ends), read from the file's mapping, with the
// failures it names: no file named, a file that cannot be read, an SPSN
// outside 0-9999 in a running or crossing of its setup's date. (The check
// has no use for the setups of each point that it also gathers.)
std::string ReadObservationFile(std::vector<std::string>& lines) {
  lines.assign(1, std::string());
  const std::string named =
      TrimBlanks(strVertObsFileName).empty() ? strRstFileName : strVertObsFileName;
  if (TrimBlanks(named).empty()) return "No observation file is open.";
  const std::string path = disk::Find(named);
  if (desio::FileLength(path) < 0) return desio::ErrorDescription(errno);
  ReadOnlyFile file;
  if (std::string why = file.open(path, &desio::ErrorDescription); !why.empty()) return why;
  const std::string_view bytes = file.bytes();
  std::size_t count = 2;
  for (const char *p = bytes.data(), *end = p + bytes.size();
       p < end && (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr;
       ++p)
    ++count;
  lines.reserve(count);
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t lf = bytes.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
    std::size_t length = end - start;
    if (lf != std::string_view::npos && length > 0 && bytes[end - 1] == '\r') --length;
    lines.emplace_back(bytes.substr(start, length));
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  // The SPSNs of the runnings and crossings under a setup of their date.
  long setupLine = 0;
  std::string_view setupDate;
  for (std::size_t n = 1; n < lines.size(); ++n) {
    const std::string& text = lines[n];
    if (text.size() < 9 || text[7] != '4' || text[8] < '0' || text[8] > '2') continue;
    const RecordView rec(text);
    if (text[8] == '0') {
      setupLine = static_cast<long>(n);
      setupDate = rec.In(11, 6);
      continue;
    }
    if (setupLine == 0 || rec.Cols(11, 6) != FitText(setupDate, 6)) continue;
    for (const int col : {17, 21}) {
      // A blank point is none (the record rules name it), never out of range.
      const auto number = rec.Taken(col, 4);
      if (!number) continue;
      const long p = CLngRound(*number);
      if (p < 0 || p >= kSpsnCount)
        return "Point number " + std::to_string(p) + " out of range in line " + std::to_string(n) + ".";
    }
  }
  return {};
}

}  // namespace

// ---- Listing ---------------------------------------------------------------------

void VertObsListing::ListError(const std::string& record, int col, int len, long line,
                               const std::string& msg, int32_t& count) {
  Line(record);
  if (len > 0 && col > 1) Line(std::string(static_cast<std::size_t>(col - 1), ' ') +
                               std::string(static_cast<std::size_t>(len), '^'));
  Line("    --(ERROR) Line " + std::to_string(line) + " " + msg);
  Line();
  Line();
  ++count;
}

void VertObsListing::ListWarning(const std::string& record, int col, int len, long line,
                                 const std::string& msg, int32_t& count) {
  if (!record.empty()) {
    Line(record);
    Line(std::string(static_cast<std::size_t>(std::max(col - 1, 0)), ' ') +
         std::string(static_cast<std::size_t>(std::max(len, 0)), '^'));
  }
  Line("    --(WARNING) Line " + std::to_string(line) + " " + msg);
  Line();
  Line();
  ++count;
}

std::string HgzListingName(const std::string& checkedPath) {
  return FileOnDisk(checkedPath.substr(0, checkedPath.size() >= 4 ? checkedPath.size() - 4 : 0) + "_hgz.err");
}

std::string ConvertToUnixLineEnds(const std::string& path) {
  std::string bytes;
  if (!disk::IsFile(fs::path(path))) return "Unable to open " + path + ".";
  // The file is this writer's from its reading to its replacement.
  FileWriteLock lock;
  if (std::string why = lock.take(disk::Find(fs::path(path))); !why.empty()) return why;
  if (!disk::ReadAll(fs::path(path), bytes).empty()) return "Unable to read " + path + ".";
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) out += bytes[i];
  if (out.size() == bytes.size()) return {};
  return ReplaceFileSafely(fs::path(path), out, OldVersion::Delete);
}

// ---- The run ---------------------------------------------------------------------------

VertObsChecker::VertObsChecker(const VertObsCheckOptions& o) : options(o) {
  dtmNow = options.now ? options.now() : Now();
  dtmToday = std::floor(dtmNow);
  int m = 0, d = 0;
  DateParts(dtmToday, intThisYear, m, d);
  dtmFirstRunning = dtmToday;
  dtmFieldEnd = dtmToday;
  dtmPrevSetup = DateSerial(1900, 1, 1);
}

std::string VertObsChecker::Cols(int start, int width) const {
  return RecordView(strRecord).Cols(start, width);
}

std::string VertObsChecker::Trimmed(int start, int width) const {
  return std::string(TrimmedView(start, width));
}

std::string_view VertObsChecker::TrimmedView(int start, int width) const {
  std::string_view in = RecordView(strRecord).In(start, width);
  const std::size_t b = in.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return in.substr(b, in.find_last_not_of(' ') - b + 1);
}

int VertObsChecker::SpsnValue(const std::string& text) {
  if (text.size() == 4 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return ((text[0] - '0') * 10 + (text[1] - '0')) * 100 + (text[2] - '0') * 10 + (text[3] - '0');
  if (!IsNumericText(text)) return -1;
  const double v = *TakenValue(text);  // a number: never blank
  if (!(v >= 0 && v <= 9999)) return -1;
  return CIntRound(v);
}

std::string VertObsChecker::TimeAndDate() const {
  const double now = options.now ? options.now() : Now();
  return FormatDate(now, "HH:MM:SS") + " " + FormatDate(now, "dddd, dd mmmm yyyy");
}

void VertObsChecker::WriteHeader() {
  listing.Line("LUMBRATE CHECK (Version " + std::to_string(intAppMajor) + "." +
               std::to_string(intAppMinor) + ")");
  const std::string path =
      TrimBlanks(strVertObsFileName).empty() ? strRstFileName : strVertObsFileName;
  listing.Line("LISTING FILE for: " + PathToCp1252(path));
  listing.Line("STARTED: " + TimeAndDate());
  listing.Line(kHyphens);
}

void VertObsChecker::WriteTrailer() {
  listing.Line(kHyphens);
  listing.Line("END OF ERROR LISTING");
  listing.Line("ERRORS:" + CountText(result.lngErrors));
  listing.Line("WARNINGS:" + CountText(result.lngWarnings));
  listing.Line("COMPLETED: " + TimeAndDate());
}

void VertObsChecker::PrePass() {
  for (std::size_t n = 1; n < strRecords.size(); ++n) {
    const RecordView rec(strRecords[n]);
    const std::string_view code = rec.In(8, 2);
    std::string date;
    if (code == "11") blnHas11 = true;
    if (code == "12") blnHas12 = true;
    if (code == "30" && rec.In(68, 13).find_first_not_of(' ') != std::string_view::npos) blnPositionsIn30 = true;
    if (code == "40") date = rec.Cols(11, 6);
    if (code == "91") date = rec.Cols(65, 6);
    if (date.empty()) continue;
    // Month, day and two-digit year must form a real date.
    const double day = RunningDateDay(date);
    if (day == 0) continue;
    if (day > dtmLastRunning) dtmLastRunning = day;
    if (day < dtmFirstRunning) dtmFirstRunning = day;
  }
}

void VertObsChecker::CommonRules() {
  const std::string& rec = strRecord;
  if (rec.size() > 80)
    Error(81, static_cast<int>(rec.size()) - 80, "Record length exceeds 80 characters");
  // Read from the file's own line, which outlives the run's table of tails.
  const std::string& line = strRecords[static_cast<std::size_t>(lngLine)];
  const std::string_view tail = line.size() > 6 ? std::string_view(line).substr(6) : std::string_view();
  if (rec.find_first_not_of(' ') != std::string::npos) {
    if (rec.size() < 7 || rec[6] != '*') Error(7, 1, "'*' Expected");
    if (rec.size() < 10 || rec[9] != '*') Error(10, 1, "'*' Expected");
  } else {
    // A blank line has no record to show: the finding names the line.
    listing.ListWarning({}, 1, 0, lngLine, "blank", result.lngWarnings);
  }
  // The checker's own stamps repeat from line to line by design.
  if (IsStampTail(tail)) return;
  int& seen = SeenBefore(tail);
  for (int k = 0; k < seen; ++k) Error(7, 74, "Duplicate record");
  ++seen;
}

int& VertObsChecker::SeenBefore(std::string_view tail) {
  // Open addressing over a table at least twice the number of lines.
  // A slot keeps part of its hash, so that other lines are read only when
  // that part agrees.
  const std::size_t mask = tailSlots_.size() - 1;
  const std::size_t hash = nextTailLine_ == lngLine ? nextTailHash_ : std::hash<std::string_view>{}(tail);
  // The next line's slot is fetched from memory while this line's rules run.
  if (static_cast<std::size_t>(lngLine) + 1 < strRecords.size()) {
    const std::string& next = strRecords[static_cast<std::size_t>(lngLine) + 1];
    nextTailHash_ = std::hash<std::string_view>{}(std::string_view(next).substr(std::min<std::size_t>(next.size(), 6)));
    nextTailLine_ = lngLine + 1;
    __builtin_prefetch(&tailSlots_[nextTailHash_ & mask]);
  }
  const auto tag = static_cast<uint32_t>(hash >> 32);
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    TailSlot& slot = tailSlots_[i];
    if (slot.line == 0) {
      slot.line = static_cast<uint32_t>(lngLine);
      slot.tag = tag;
      return slot.count;
    }
    if (slot.tag != tag) continue;
    const std::string& other = strRecords[slot.line];
    if (std::string_view(other).substr(std::min<std::size_t>(other.size(), 6)) == tail) return slot.count;
  }
}

void VertObsChecker::Dispatch() {
  // A blank code is no code: the record is no known kind.
  const auto taken = RecordView(strRecord).Taken(8, 2);
  const int code = taken ? CIntRound(*taken) : -1;
  switch (code) {
    case 10: CheckLineRecord(); break;
    case 11: CheckTitleRecord(); break;
    case 12: case 13: case 14: case 15: CheckContinuationRecord(code); break;
    case 20: case 21: case 22: case 23: CheckOldEquipmentRecord(); break;
    case 30: CheckSectionRecord(); break;
    case 40: CheckSetupRecord(); break;
    case 41: CheckRunningRecord(); break;
    case 42: CheckCrossingRecord(); break;
    case 43: CheckCorrectionRecord(); break;
    default: break;
  }
}

void VertObsChecker::EndOfFileChecks() {
  const long last = static_cast<long>(strRecords.size()) - 1;
  // Termination.
  if (!TrimBlanks(RecordView(strRecords[static_cast<std::size_t>(last)]).Cols(11, 70)).empty())
    listing.ListError({}, 0, 0, last, "Data set termination record not found", result.lngErrors);

  // Running-time overlaps of one instrument: the runnings in the order of
  // their serial, date and starting time (equal ones in file order).
  constexpr std::size_t kKey = 18;
  std::vector<std::string_view> keys;
  keys.reserve(lngRunningLines.size());
  for (std::size_t i = 0; i < lngRunningLines.size(); ++i)
    keys.push_back(std::string_view(strRunningKeys).substr(i * kKey, kKey));
  std::vector<std::size_t> order;
  if (keys.size() < 2) {
    for (std::size_t i = 0; i < keys.size(); ++i) order.push_back(i);
  } else {
    order = CharCodeOrder(keys);
  }
  const std::string* prev = nullptr;
  std::string_view prevSerial;
  // The end of the entry tested before; none when its ending time is blank
  // (a running that gives no end is compared with nothing).
  std::optional<double> prevEnd;
  std::string overlapDate = "x";  // the last date read and its day
  double overlapDay = 0;
  for (const std::size_t i : order) {
    const std::string& running = strRecords[static_cast<std::size_t>(lngRunningLines[i])];
    const std::string_view serial = keys[i].substr(0, 8);
    const RecordView k(running);
    if (!IsValidHhmm(k.Cols(26, 4)) || !IsValidYearDate(k.Cols(11, 6))) continue;
    if (std::string text = k.Cols(11, 6); text != overlapDate) {
      overlapDate = std::move(text);
      overlapDay = RunningDateDay(overlapDate);
    }
    const double date = overlapDay;
    const double start = date + *HhmmHours(k.Cols(26, 4)) / 24.0;  // a valid time: never blank
    const std::optional<double> endHours = HhmmHours(k.Cols(30, 4));
    if (prev && prevSerial == serial && prevEnd && start < *prevEnd) {
      listing.Line();
      listing.Line("Running time overlaps:");
      listing.Line(FitText(*prev, 80));
      listing.Line(FitText(running, 80));
      ++result.lngErrors;
    }
    prevEnd = endHours ? std::optional<double>(date + *endHours / 24.0) : std::nullopt;
    prev = &running;
    prevSerial = serial;
  }

  // Date gaps between sections that meet.
  std::string gaps, gapError;
  CheckDateDiscontinuity(strRecords, gaps, result.lngWarnings, gapError);
  if (!TrimBlanks(gaps).empty()) listing.Raw(gaps);

  // Runnings without their correction record.
  listing.Line();
  listing.Line("No correction (*43*) records followed these records:");
  listing.Line();
  std::string numbers;
  for (long n = 1; n <= last; ++n) {
    if (!blnNo43Pending[static_cast<std::size_t>(n)]) continue;
    numbers += RecordView(strRecords[static_cast<std::size_t>(n)]).Cols(1, 6) + " ";
    if (numbers.size() > 72) {
      listing.Line(numbers);
      numbers.clear();
    }
  }
  // What is left, if anything, then an empty line, also when none is listed.
  if (!numbers.empty()) listing.Line(numbers);
  listing.Line();

  // Points without runnings, without section records, with too few runnings.
  const JoinCounts joins(strRecords, intPartNumber, intMinPoint, intMaxPoint);
  auto pointError = [&](const std::string& text, int p) {
    listing.Line("    --(ERROR) " + text + FormatNumber(p, "0000"));
    ++result.lngErrors;
  };
  for (int p = std::max(intMinPoint, 0); p <= std::min(intMaxPoint, kSpsnCount - 1); ++p) {
    const auto i = static_cast<std::size_t>(p);
    const bool touched = blnIsFromPoint[i] || blnIsToPoint[i];
    if (blnPointIn30[i] && !touched) pointError("No running record found for point ", p);
    if (!blnPointIn30[i] && touched) pointError("No abstract record found for point ", p);
    if (blnPointUsed[i] && !MarkHasJobElev(p) && intRunEnds[i] < joins(p) + 1)
      pointError("Insufficient runnings to new bench mark ", p);
  }
}

VertObsCheckResult VertObsChecker::Run() {
  // The file is this check's from its reading to its stamp: a write the
  // other program makes meanwhile waits for it, and is never undone by the
  // stamped copy of the file as it was read.
  FileWriteLock lock;
  const std::string checked = TrimBlanks(strVertObsFileName).empty() ? strRstFileName : strVertObsFileName;
  if (!TrimBlanks(checked).empty()) {
    if (std::string why = lock.take(disk::Find(checked)); !why.empty()) {
      result.lngErrNumber = kCheckFailed;
      result.message = why;
      return result;
    }
  }
  const std::string readError = ReadObservationFile(strRecords);
  if (!readError.empty()) {
    result.lngErrNumber = kCheckFailed;
    result.message = readError;
    return result;
  }
  const long count = static_cast<long>(strRecords.size()) - 1;
  const std::string path =
      TrimBlanks(strVertObsFileName).empty() ? strRstFileName : strVertObsFileName;
  if (count < 1) {
    result.lngErrNumber = kCheckFailed;
    result.message = "The file " + path + " holds no records.";
    return result;
  }
  ValidatorTablesScope tables;
  // Looked for afresh; a table that cannot be read stops the check at the
  // first record that asks for a zone.
  zoneTableError_ = LoadTimeZoneTable();
  PrePass();
  strErrFileName = HgzListingName(path);
  WriteHeader();
  blnNo43Pending.assign(strRecords.size(), false);
  std::size_t slots = 16;
  while (slots < 2 * strRecords.size()) slots *= 2;
  tailSlots_.assign(slots, TailSlot{});

  auto writeListing = [&]() {
    // The listing is made whole from the file checked.
    const std::string why = WriteWholeOutput(fs::path(strErrFileName), listing.text(),
                                             OldVersion::Delete);
    if (why.empty()) return true;
    result.lngErrNumber = kCheckFailed;
    result.message = why;
    return false;
  };

  for (lngLine = 1; lngLine <= count; ++lngLine) {
    if (options.progress) options.progress(lngLine, count);
    strRecord = strRecords[static_cast<std::size_t>(lngLine)];
    CommonRules();
    if (lngLine == 1 && !CheckIdentificationRecord()) {
      strVertObsFileName.clear();
      if (writeListing()) {
        result.lngErrNumber = kCheckNotVertObs;
        result.message = kNotVertObsFile;
      }
      return result;
    }
    // A rejected running or crossing (its *43* has a mark in column 36, or
    // ends before it) has no rules of its own; its *43* line is passed over
    // whole.
    const std::string_view kind = RecordView(strRecord).In(7, 4);
    bool rejected = false;
    if ((kind == "*41*" || kind == "*42*") && lngLine < count) {
      const std::string& next = strRecords[static_cast<std::size_t>(lngLine + 1)];
      rejected = RecordView(next).In(7, 4) == "*43*" && (next.size() < 36 || next[35] != ' ');
    }
    if (!rejected) Dispatch();
    if (!strTableError.empty()) {
      // The listing as far as it got, without its trailer.
      if (writeListing()) {
        result.lngErrNumber = kCheckFailed;
        result.message = strTableError;
      }
      return result;
    }
    lngPrevLine = lngLine;
    if (rejected) ++lngLine;
  }

  EndOfFileChecks();
  WriteTrailer();
  if (!writeListing()) return result;
  result.listingComplete = true;
  if (result.lngErrors == 0) {
    const std::string why = Stamp(path);
    if (!why.empty()) {
      result.lngErrNumber = kCheckFailed;
      result.message = why;
      return result;
    }
    result.stamped = true;
  }
  return result;
}

std::string VertObsChecker::Stamp(const std::string& path) {
  // Where the stamps go (the line each stands in front of) and their texts,
  // then the new file put together in room of its own size.
  std::vector<std::pair<std::size_t, std::string>> stamps;
  std::size_t size = 0;
  int32_t lastStamp = -1;
  const std::string date = FormatDate(dtmNow, "mm/dd/yy");
  for (std::size_t n = 1; n < strRecords.size(); ++n) {
    size += strRecords[n].size() + 2;
    if (n == 1 || RecordView(strRecords[n]).In(7, 4) != "*30*") continue;
    const std::string& before = strRecords[n - 1];
    if (RecordView(before).In(7, 4) == "*15*" &&
        (before.size() <= 10 || before.find("FILE CHECKED", 10) == std::string::npos)) {
      // A comment without its sequence number gives the stamp none either
      // (its number is that comment's plus 5).
      const auto before6 = TakenValue(RecordView(before).Cols(1, 6));
      const int32_t seq = before6 ? CLngRound(*before6) + 5 : -1;
      stamps.emplace_back(n, (before6 ? FormatNumber(seq, "000000") : std::string(6, ' ')) + kStampText + date +
                                 " - OKAY\r\n");
      size += stamps.back().second.size();
      if (before6) lastStamp = seq;
    }
  }
  LargeRoom room(size);
  char* out = room.data();
  auto put = [&out](std::string_view text) {
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    out += text.size();
  };
  auto stamp = stamps.begin();
  for (std::size_t n = 1; n < strRecords.size(); ++n) {
    if (stamp != stamps.end() && stamp->first == n) put((stamp++)->second);
    put(strRecords[n]);
    put("\r\n");
  }
  std::string why = ReplaceFileWithBytes(fs::path(path), std::string_view(room.data(), size), OldVersion::Delete);
  if (why.empty() && lastStamp >= 0) lngSeqNo = lastStamp;
  return why;
}

VertObsCheckResult CheckVertObsFile(const VertObsCheckOptions& options) {
  VertObsChecker checker(options);
  return checker.Run();
}

std::string CheckCompleteMessage(const VertObsCheckResult& result) {
  return "File checking complete.\r\n" + FormatNumber(result.lngErrors, " ####0") +
         " errors.\r\n" + FormatNumber(result.lngWarnings, " ####0") + " warnings.";
}
