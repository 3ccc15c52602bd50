/*
 * Turns a D-file's bytes into a check listing and, when due, a load stamp. CheckDFileAt reads the
 * file and calls CheckDFile, which writes the listing's heading, lets a CheckRun walk the bytes
 * and add the trailer, then puts the stamp into the byte string; CheckDFileAt finally writes
 * listing and D-file to disk. The walk takes one code byte at a time and lets that record's case
 * consume the rest. The current SSN, the condition code and the error and warning counts are
 * globals shared with the record checks, so ResetCheckState must run before each walk.
 */
#include "dfilecheck/dfilecheck.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "dfilecheck/descheader.h"
#include "dfilecheck/recordchecks.h"
#include "exchange/dfilereader.h"
#include "platform/cp1252.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "store/descrecord.h"
#include "store/texthelpers.h"

namespace {

// The SSN itself is the index. It is read from four characters, so plain digits reach 9999 at
// most; slot 0 is left out of the trailer's lists.
constexpr std::size_t kSsnSlots = 10000;
const std::string kRule(80, '-');

// A number as the listing writes it: a blank (or the minus sign), the
// digits, a blank.
std::string ListedNumber(double value) {
  return (value < 0 ? "" : " ") + NumberText(value) + " ";
}

std::string TimeAndDate(double now) {
  return FormatDate(now, "HH:MM:SS") + " " + FormatDate(now, "ddd dd mmmm yyyy");
}

// One run of the walk.
class CheckRun {
 public:
  // Listing and count are held by reference, so both must outlive the run.
  CheckRun(std::string_view dsc, CheckListing& list, int16_t& descCount, CheckProgress* progress)
      : file_(dsc), list_(list), descCount_(descCount), progress_(progress),
        loadStatus_(kSsnSlots), textSeen_(kSsnSlots), positionSeen_(kSsnSlots) {}

  // False when the user cancelled the walk.
  bool Walk();
  void Trailer(double now);

 private:
  // A negative SSN would turn into a huge index here, so call this only after SsnInRange() has
  // said yes.
  std::size_t Slot() const { return static_cast<std::size_t>(intCurrentSSN); }
  // An SSN out of range counts as seen: that avoids indexing outside the vector and keeps the
  // position rule silent for it.
  bool PositionSeen() const { return !SsnInRange() || positionSeen_[Slot()]; }
  bool TextSeen() const { return !SsnInRange() || textSeen_[Slot()]; }
  // Walk has already consumed the code byte, so only the `length` bytes after it are read. The
  // code is put back in front, which makes column 1 of a record its code.
  std::string Fixed(char code, int length) {
    std::string body;
    ReadFixedField(body, length, file_);
    return code + body;
  }
  void DescriptionHeader();
  void PositionRule();
  void TextRule();
  void ResetRule();
  void SsnList(bool notLoaded);

  DFileCursor file_;
  CheckListing& list_;
  int16_t& descCount_;
  CheckProgress* progress_;
  // Report type from the header of each SSN; an empty string means that no header gave one, and
  // the SSN then appears in neither trailer list.
  std::vector<std::string> loadStatus_;
  std::vector<bool> textSeen_, positionSeen_;
  bool titleSeen_ = false, commentSeen_ = false, headerSeen_ = false;
  // False while the current description's reset mark is still open. It starts true so that the
  // first header has nothing to report.
  bool resetComplete_ = true;
  std::string pid_, textStatus_;
};

bool CheckRun::Walk() {
  while (!file_.eof()) {
    const char code = file_.get();
    // The '@' is already consumed, hence the minus one. The user is asked only here and at the
    // end, so a cancel takes effect between descriptions.
    if (code == '@' && progress_ && !progress_->Advance(file_.position() - 1, file_.size())) return false;
    switch (code) {
      case 'D':
        headerSeen_ = true;
        CheckProjectHeader(Fixed(code, 191), list_, blnInHouse);
        break;
      case 'A': {
        const std::string record = Fixed(code, 280);
        if (titleSeen_) ErrorFinding(list_, "--(ERROR) Duplicate project title record found.");
        CheckProjectTitle(record, list_);
        titleSeen_ = true;
        break;
      }
      case 'B': {
        const std::string record = Fixed(code, 770);
        if (commentSeen_) ErrorFinding(list_, "--(ERROR) Duplicate project comment record found.");
        CheckProjectComment(record, list_);
        commentSeen_ = true;
        break;
      }
      case '@':
        DescriptionHeader();
        break;
      case 'G':
        CheckUndergroundMark(Fixed(code, 16), list_);
        break;
      case 'H':
        CheckResetRecord(Fixed(code, 57), list_, resetComplete_);
        break;
      case 'J':
        // Nothing is checked in this record, but its bytes must be consumed, or the walk would
        // take them for record codes.
        Fixed(code, 83);
        break;
      case 'K': {
        std::string text;
        ReadToNextRecord(text, file_);
        break;
      }
      case 'L':
        // Marked before the check, so a faulty position record still counts as present.
        if (SsnInRange()) positionSeen_[Slot()] = true;
        CheckHorzPosition(Fixed(code, 45), list_);
        break;
      case 'M':
        Fixed(code, 31);
        break;
      case 'T': {
        if (SsnInRange()) textSeen_[Slot()] = true;
        std::string text;
        ReadToNextRecord(text, file_);
        // pop_back on an empty string is undefined, so an empty text is not checked, though it has
        // already been marked as seen.
        if (!text.empty()) {
          text.pop_back();
          CheckDescText(text, textStatus_, list_);
        }
        // The position record has to come before the text; one that follows it does not prevent
        // this error.
        PositionRule();
        break;
      }
      case 'V':
        CheckVertMarkNumber(Fixed(code, 7), pid_, list_);
        break;
      default:
        break;  // the LF after a description, CR bytes, stray bytes
    }
  }
  // The rules for a description normally run when the next header arrives. The last one has no
  // successor, so they run here.
  if (intCurrentSSN > 0) {
    PositionRule();
    TextRule();
    ResetRule();
  }
  // Without a project header the file cannot be loaded.
  if (!headerSeen_) {
    list_.Line(kMsgNoProjectHeader);
    list_.Line("");
    ++lngErrorCount;
  }
  return !progress_ || progress_->Advance(file_.size(), file_.size());
}

// Closes the previous description, then opens the new one. The closing rules must come before
// intCurrentSSN is overwritten, because they look up the flags of the current SSN.
void CheckRun::DescriptionHeader() {
  if (!titleSeen_) {
    ErrorFinding(list_, "--(ERROR) No project title record found.");
    // Set although no title was found, so that the error is not repeated at each later
    // description.
    titleSeen_ = true;
  }
  if (!commentSeen_) {
    ErrorFinding(list_, "--(ERROR) No project comment record found.");
    commentSeen_ = true;
  }
  if (descCount_ > 0 && intCurrentSSN > 0) {
    // A description with neither text nor position is never met by the
    // position rule at a text record: it is reported here.
    if (!TextSeen() && !PositionSeen()) ErrorFinding(list_, "--(ERROR) No position record found.");
    TextRule();
  }
  ResetRule();
  ++descCount_;

  const std::string record = Fixed('@', 584);
  // Columns 2-5 hold the SSN and 6-11 the pid: "@0012ABC123" gives 12 and "ABC123".
  intCurrentSSN = CIntRound(Val(MidText(record, 2, 4)));
  pid_ = TrimBlanks(MidText(record, 6, 6));
  if (progress_)
    progress_->SetFirstLabel("Checking Description for SSN: " +
                             (intCurrentSSN < 0 ? NumberText(intCurrentSSN) : " " + NumberText(intCurrentSSN)));
  std::string reportType;
  CheckDescHeader(record, textStatus_, reportType, list_);
  // If an SSN occurs twice, the later header's report type replaces the earlier one.
  if (SsnInRange()) loadStatus_[Slot()] = reportType;
  // A reset is open when column 12 is "S" and "RESET" stands anywhere from column 13 on.
  resetComplete_ = !(MidText(record, 12, 1) == "S" && MidText(record, 13).find("RESET") != std::string_view::npos);
}

void CheckRun::PositionRule() {
  if (!PositionSeen()) ErrorFinding(list_, "--(ERROR) No position record found.");
}

// Missing text is an error for O, S, X and Y, which blocks the stamp, but only a warning for G, N
// and P, which does not. Other codes pass silently.
void CheckRun::TextRule() {
  if (TextSeen()) return;
  if (strCondCode == "O" || strCondCode == "S" || strCondCode == "X" || strCondCode == "Y")
    ErrorFinding(list_, "--(ERROR) Descriptive text cannot be blank for condition code [" + strCondCode + "].");
  else if (strCondCode == "G" || strCondCode == "N" || strCondCode == "P")
    WarningFinding(list_, "--(WARNING) No recovery text found.");
}

void CheckRun::ResetRule() {
  if (resetComplete_) return;
  WarningFinding(list_, "--(WARNING) No parent pid and designation found for reset mark.");
  // Cleared once reported, so one reset mark gives one warning.
  resetComplete_ = true;
}

// Lists the SSNs whose report type is "X" when notLoaded is true, and those with any other type
// when false. With 12 as "X" and 15 as "A", true writes "0012 " and false "0015 ".
void CheckRun::SsnList(bool notLoaded) {
  int onLine = 0;
  for (std::size_t ssn = 1; ssn < kSsnSlots; ++ssn) {
    const std::string& status = loadStatus_[ssn];
    if (status.empty() || (status == "X") != notLoaded) continue;
    list_.text += FormatNumber(static_cast<double>(ssn), "0000") + " ";
    // Sixteen entries of five characters fill 80 columns, the width of the rule line.
    if (++onLine == 16) {
      list_.text += "\r\n";
      onLine = 0;
    }
  }
  list_.text += "\r\n";
}

// Call only after a completed walk, since the counts and both lists are final only then.
void CheckRun::Trailer(double now) {
  list_.Line(kRule);
  list_.Line("END OF PARVANE CHECK LISTING   DESCRIPTIONS PROCESSED:" + ListedNumber(descCount_));
  list_.Line("ERRORS:" + ListedNumber(lngErrorCount));
  list_.Line("WARNINGS:" + ListedNumber(lngWarningCount));
  list_.Line("THE FOLLOWING DESCRIPTIONS ARE MARKED FOR LOADING:");
  SsnList(false);
  list_.Line("THE FOLLOWING DESCRIPTIONS WILL NOT BE LOADED:");
  SsnList(true);
  if (blnInHouse) list_.Line(lngErrorCount == 0 ? "LOAD STATUS: READY" : "LOAD STATUS: NOT READY");
  list_.Line("COMPLETED: " + TimeAndDate(now));
}

}  // namespace

std::string LoadStamp(double now) { return "QALVROTE01.00.00" + FormatDate(now, "yyyymmdd"); }

DFileCheckRun CheckDFile(std::string& dsc, CheckListing& list, int16_t& descCount,
                         const std::string& fileName, CheckProgress* progress, const CheckClock& clock) {
  const CheckClock now = clock ? clock : CheckClock(Now);
  DFileCheckRun result;
  if (progress) progress->Begin("Checking project information.", "Please wait...");
  ResetCheckState();
  const double started = now();
  // Taken after ResetCheckState; the floor drops the time of day, so 45000.75 becomes 45000.
  dtmCheckToday = std::floor(started);
  list.Line("PARVANE CHECK (Version " + ListedNumber(intAppMajor) + "." + ListedNumber(intAppMinor) + "." +
            ListedNumber(intAppRevision) + ")");
  list.Line("LISTING FILE for: " + PathToCp1252(fileName));
  list.Line(blnInHouse ? "TYPE OF USER: IN-HOUSE QZV" : "TYPE OF USER: EXTERNAL");
  list.Line("STARTED: " + TimeAndDate(started));
  list.Line(kRule);

  CheckRun run(dsc, list, descCount, progress);
  try {
    result.cancelled = !run.Walk();
  } catch (const CheckRunError& failure) {
    // The listing keeps its lines up to the failure but gets no trailer, and the stamp is skipped.
    result.errorText = failure.what();
    return result;
  }
  if (result.cancelled) return result;
  // One clock reading serves both the completion time and the stamp, so their dates agree even
  // around midnight.
  const double end = now();
  run.Trailer(end);
  if (blnInHouse && lngErrorCount == 0 && dsc.size() >= 34 && dsc[0] == 'D') {
    // Offset 10 is byte 11, and 10 + 24 gives the 34 bytes required above. The stamp has the same
    // length as what it replaces, so no later byte moves.
    dsc.replace(10, 24, LoadStamp(end));
    result.stamped = true;
  }
  return result;
}

DFileCheckRun CheckDFileAt(const std::string& dscPath, const std::string& listPath, int16_t& descCount,
                           CheckProgress* progress, const CheckClock& clock) {
  DFileCheckRun result;
  std::string dsc;
  // The D-file as read, stamped: the check runs with no lock (it takes a
  // while, and the other program may write the file meanwhile); the load
  // stamp goes only into the file the check read.
  const std::filesystem::path found = FileOnDisk(std::filesystem::path(dscPath));
  disk::Stamp read;
  for (int tries = 0; tries < 3; ++tries) {
    // Equal stamps before and after the read show that the file did not change meanwhile;
    // otherwise it is read again, up to three times.
    const disk::Stamp before = disk::StampOf(found);
    result.errorText = LoadDFileBytes(dscPath, dsc);
    if (!result.errorText.empty()) return result;
    read = disk::StampOf(found);
    if (read == before) break;
  }
  CheckListing list;
  result = CheckDFile(dsc, list, descCount, dscPath, progress, clock);
  if (result.cancelled) return result;
  // The stamp is written from the bytes read: under the D-file's lock, and
  // only while it is still the file read. Else nothing is written, the
  // listing neither (the message says so: "Nothing was written").
  FileWriteLock lock;
  if (result.stamped && result.errorText.empty()) {
    if (std::string why = lock.takeIfUnchanged(found, read); !why.empty()) {
      result.stamped = false;
      result.errorText = why;
      return result;
    }
  }
  // The listing goes first: if it cannot be written, the D-file stays unstamped. A run ended by a
  // failure also gets here, and its partial listing is written.
  std::string why = WriteWholeOutput(listPath, list.text, OldVersion::Delete);
  if (!why.empty()) {
    result.stamped = false;
    // The failure that ended the run takes precedence over the write error.
    if (result.errorText.empty()) result.errorText = why;
    return result;
  }
  if (result.stamped) {
    why = ReplaceFileSafelyAsNamed(found, dsc, OldVersion::Delete);
    if (!why.empty()) {
      // The listing is already on disk at this point; only the stamp is reported as not done.
      result.stamped = false;
      result.errorText = why;
    }
  }
  return result;
}
