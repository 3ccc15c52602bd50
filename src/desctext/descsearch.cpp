#include "desctext/descsearch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/writelock.h"
#include "store/headerrecord.h"
#include "store/maintenance.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"

namespace {

constexpr std::size_t kTextWidth = 4900;

char* RecordData(DescRecord& r) { return reinterpret_cast<char*>(&r); }

// Whether the text field holds `find` (the walks' test, run on every mark).
bool TextHolds(const FixedText<4900>& text, std::string_view find) {
  return ::memmem(text.data(), text.size(), find.data(), find.size()) != nullptr;
}

std::string SsnText(int ssn) { return FormatNumber(ssn, "0000"); }

}  // namespace

std::size_t FindTextFrom(std::string_view text, std::string_view find, std::size_t from) {
  if (find.empty() || from > text.size()) return std::string_view::npos;
  return text.find(find, from);
}

std::string ReplaceEvery(std::string_view text, std::string_view find, std::string_view with) {
  if (find.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  for (std::size_t hit; (hit = text.find(find, at)) != std::string_view::npos; at = hit + find.size()) {
    out.append(text.substr(at, hit - at));
    out.append(with);
  }
  out.append(text.substr(at));
  return out;
}

bool FitsDescTextField(std::string_view text) {
  return text.size() <= kTextWidth ||
         text.find_first_not_of(' ', kTextWidth) == std::string_view::npos;
}

std::string TooLongToWriteMessage(int ssn) {
  return "Text exceeds 4900 characters.\r\nThe description of " + SsnText(ssn) +
         " was not changed.";
}

std::string ReplacementsMadeMessage(int count, const std::vector<int>& tooLong) {
  std::string text = " " + NumberText(count) + kReplacementsMade;
  if (!tooLong.empty()) {
    text += "\r\n\r\n";
    text += kMsgTextWouldNotFit;
    for (int ssn : tooLong) text += "\r\n" + SsnText(ssn);
  }
  return text;
}

int FindInDescriptions(const std::string& path, std::string_view find, int fromSsn, int toSsn,
                       DescRecord& record, std::string& errorText) {
  errorText.clear();
  if (find.empty()) return 0;
  // The marks as the project holds them now: the other program may have
  // appended, deleted or renumbered marks since the window opened.
  if (errorText = FollowCheckedProject(path); !errorText.empty()) return 0;
  if (fromSsn < 1) fromSsn = 1;
  if (toSsn > kMaxSsn) toSsn = kMaxSsn;
  desio::RecordFile f;
  bool opened = false;
  DescRecord rec;
  for (int s = fromSsn; s <= toSsn; ++s) {
    if (intSSNIndex[s] <= 0) continue;
    if (!opened) {
      if (!f.open(path, "rb", kDescRecordLength)) {
        errorText = f.error();
        return 0;
      }
      opened = true;
    }
    if (!f.read(intSSNIndex[s], RecordData(rec))) {
      errorText = f.error();
      return 0;
    }
    if (TextHolds(rec.NewText, find)) {
      record = rec;
      return s;
    }
  }
  return 0;
}

bool ReadMarkRecord(const std::string& path, int ssn, DescRecord& record, std::string& errorText) {
  errorText.clear();
  if (errorText = FollowCheckedProject(path); !errorText.empty()) return false;
  if (ssn < 0 || ssn > kMaxSsn || intSSNIndex[ssn] <= 0) return false;
  desio::RecordFile f;
  DescRecord rec;
  if (!f.open(path, "rb", kDescRecordLength) || !f.read(intSSNIndex[ssn], RecordData(rec))) {
    errorText = f.error();
    return false;
  }
  record = rec;
  return true;
}

std::string WriteDescriptionRecord(const std::string& path, DescRecord& record, const DescRecord& asRead,
                                   std::string& writeError) {
  if (std::string why = desio::WhyNotWritable(path); !why.empty()) {
    writeError = CouldNotWriteRefusal(path, why);
    return {};
  }
  const DescRecord kept = CurDesc;
  const int ssn = CIntRound(Val(record.SSN.view()));
  const MarkAsRead read = RecordAsRead(path, asRead);
  const MarkWriteResult r = WriteMarkAsRead(path, ssn, read, [&record](DescRecord& rec) { rec = record; });
  std::string refused;
  if (r.outcome == MarkWriteOutcome::Written) record = CurDesc;
  else if (r.outcome == MarkWriteOutcome::WriteFailed) writeError = r.error;
  else refused = MarkNotWrittenMessage(path, ssn, read, r);
  CurDesc = kept;
  return refused;
}

ReplaceAllOutcome ReplaceInAllDescriptions(const std::string& path, std::string_view find,
                                           std::string_view with) {
  ReplaceAllOutcome out;
  if (find.empty()) return out;
  // "@" would end the records it went into: nothing is tried, and the
  // reason is all there is to say.
  if (with.find(kRecordEnd) != std::string_view::npos) {
    out.failure = kMsgReplacementHoldsRecordEnd;
    return out;
  }

  // The walk covers the marks the project holds when the user said Yes:
  // the index follows the file as it is now, read under the project's lock
  // kept to the change.
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(std::filesystem::path(path))); !why.empty()) {
    out.writeError = CouldNotWriteRefusal(path, why);
    return out;
  }
  if (out.failure = FollowCheckedProject(path); !out.failure.empty()) return out;
  // Record number -> SSN for every mark of the index.
  const long records = CountDescRecords(path);
  std::vector<int> ssnOfRecord(static_cast<std::size_t>(records) + 1, 0);
  for (int s = 1; s <= kMaxSsn; ++s) {
    const int r = intSSNIndex[s];
    if (r >= 2 && r <= records) ssnOfRecord[static_cast<std::size_t>(r)] = s;
  }

  // The walk: one pass over the file, in blocks, noting the records to change.
  desio::RecordFile in;
  if (!in.open(path, "rb", kDescRecordLength)) {
    out.failure = in.error();
    return out;
  }
  constexpr long kBlock = 64;
  std::vector<DescRecord> block(static_cast<std::size_t>(kBlock));
  std::vector<long> changed;
  std::vector<int> tooLong;
  for (long first = 1; first <= records; first += kBlock) {
    const long n = std::min(kBlock, records - first + 1);
    if (!in.seek(first) || !in.readRecords(block.data(), n)) {
      out.failure = in.error();
      return out;
    }
    for (long j = 0; j < n; ++j) {
      const int ssn = ssnOfRecord[static_cast<std::size_t>(first + j)];
      const DescRecord& rec = block[static_cast<std::size_t>(j)];
      if (ssn == 0 || !TextHolds(rec.NewText, find)) continue;
      if (FitsDescTextField(ReplaceEvery(rec.NewText.view(), find, with))) changed.push_back(first + j);
      else tooLong.push_back(ssn);
    }
  }
  in.close();
  std::sort(tooLong.begin(), tooLong.end());
  out.tooLong = tooLong;
  if (changed.empty()) return out;

  // Every changed record is written in place as one change: all of them or,
  // after any failure, none.
  if (std::string why = desio::WhyNotWritable(path); !why.empty()) {
    out.writeError = CouldNotWriteRefusal(path, why);
    return out;
  }
  const std::string version = RecordVersionText();
  // Only texts change: the index stays the file's after the write.
  const bool indexCurrent = SsnIndexIsCurrent(path);
  const std::string why =
      desio::ChangeRecordsInPlace(path, kDescRecordLength, changed, [&](long, char* bytes) {
        DescRecord rec;
        std::memcpy(RecordData(rec), bytes, kDescRecordLength);
        rec.NewText = ReplaceEvery(rec.NewText.view(), find, with);
        rec.ProgVersion = version;
        rec.EndMark = "@";
        std::memcpy(bytes, RecordData(rec), kDescRecordLength);
      });
  if (!why.empty()) {
    out.writeError = CouldNotWriteRefusal(path, why);
    return out;
  }
  if (indexCurrent) RestoreSsnIndexOrigin({path, disk::StampOf(path)});
  out.count = static_cast<int>(changed.size());
  return out;
}
