/*
 * Treats a project record as one flat block of bytes, so a field is an offset and a width inside
 * it. Access by name looks up the row in the layout table and hands over to access by row, which
 * holds the range check and the padding. The two program-wide records start as NULs, so text read
 * from them before a clear or a fill still needs BlankNuls or PadField.
 */
#include "store/descrecord.h"

#include <cstring>

#include "platform/oldtext.h"
#include "platform/programstate.h"

DescRecord CurDesc;
DescRecord CompareRecord;

int intAppMajor = 4;
int intAppMinor = 15;
int intAppRevision = 0;

namespace {
// The records as before start-up: NUL-filled.
void ResetCurrentRecords() {
  CurDesc = DescRecord{};
  CompareRecord = DescRecord{};
}
}  // namespace
PV_PROGRAM_STATE(ResetCurrentRecords);

namespace {

// The member offsets themselves are proven against the table by the
// record-layout test; a few landmarks are checked here as well.
static_assert(offsetof(DescRecord, EndMark) == kDescRecordLength - 1);
static_assert(offsetof(DescRecord, NewText) == 618);
static_assert(offsetof(DescRecord, History) == 10475);

char* Bytes(DescRecord& rec) { return reinterpret_cast<char*>(&rec); }
const char* Bytes(const DescRecord& rec) { return reinterpret_cast<const char*>(&rec); }

}  // namespace

const RecordField* FindDescField(std::string_view name) {
  // The pointer returned goes into the constant table, so it stays valid for the whole run.
  for (const RecordField& f : kDescRecordFields)
    if (f.name == name) return &f;
  return nullptr;
}

std::string GetDescField(const DescRecord& rec, const RecordField& field) {
  // The offset is tested first so that the unsigned subtraction cannot wrap. A row at offset 12770
  // with width 6 is refused, since 5 bytes remain there.
  if (field.offset > kDescRecordLength || field.width > kDescRecordLength - field.offset) return {};
  return std::string(Bytes(rec) + field.offset, field.width);
}

void SetDescField(DescRecord& rec, const RecordField& field, std::string_view text) {
  if (field.offset > kDescRecordLength || field.width > kDescRecordLength - field.offset) return;
  char* p = Bytes(rec) + field.offset;
  // In a 5-byte field "abc" gets two blanks after it, and "abcdefg" is stored as "abcde".
  std::size_t n = text.size() < field.width ? text.size() : field.width;
  if (n > 0) std::memcpy(p, text.data(), n);  // an empty view may have no bytes at all
  std::memset(p + n, ' ', field.width - n);
}

std::string GetDescField(const DescRecord& rec, std::string_view name) {
  const RecordField* f = FindDescField(name);
  return f ? GetDescField(rec, *f) : std::string();
}

bool SetDescField(DescRecord& rec, std::string_view name, std::string_view text) {
  const RecordField* f = FindDescField(name);
  if (!f) return false;
  SetDescField(rec, *f, text);
  return true;
}

std::string_view RecordBytes(const DescRecord& rec) {
  // The view looks into `rec` itself: it shows later changes and must not outlive the record.
  return std::string_view(Bytes(rec), kDescRecordLength);
}

void SetRecordBytes(DescRecord& rec, std::string_view bytes) {
  std::size_t n = bytes.size() < kDescRecordLength ? bytes.size() : kDescRecordLength;
  if (n > 0) std::memcpy(Bytes(rec), bytes.data(), n);
  std::memset(Bytes(rec) + n, ' ', kDescRecordLength - n);
}

std::string RecordVersionText() {
  return FormatNumber(intAppMajor, "00") + "." + FormatNumber(intAppMinor, "00");
}

void ClearRecord(DescRecord& rec) {
  // The fill must come first, because it would wipe the version and the end mark set below.
  std::memset(Bytes(rec), ' ', kDescRecordLength);
  rec.ProgVersion = RecordVersionText();
  rec.EndMark = "@";
}

void ClearDescRecord() { ClearRecord(CurDesc); }
void ClearCompareRecord() { ClearRecord(CompareRecord); }

std::string BlankNuls(std::string_view text) {
  std::string out(text);
  // Each run of NULs found by memchr (most fields hold none, or one run).
  char* p = out.data();
  char* const end = p + out.size();
  // When a run of NULs reaches the end, the next search has length zero and finds nothing, which
  // ends the loop.
  while ((p = static_cast<char*>(std::memchr(p, '\0', static_cast<std::size_t>(end - p)))) != nullptr) {
    do {
      *p++ = ' ';
    } while (p != end && *p == '\0');
  }
  return out;
}

std::string PadNumberField(double value, int width) { return PadField(NumberText(value), width); }

std::string PadField(std::string_view text, int width) {
  // Each CR LF becomes one blank, each NUL a blank; written through local
  // pointers (a store of a character may alias the string).
  std::string s(text.size(), ' ');
  const char* in = text.data();
  const char* const end = in + text.size();
  char* out = s.data();
  while (in != end) {
    const char c = *in++;
    // `in` is already past the CR here, so the test against `end` keeps a CR in last place from
    // reading beyond the text.
    if (c == '\r' && in != end && *in == '\n') {
      *out++ = ' ';
      ++in;
    } else {
      *out++ = c == '\0' ? ' ' : c;
    }
  }
  s.resize(static_cast<std::size_t>(out - s.data()));
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) {
    s.clear();
  } else {
    std::size_t e = s.find_last_not_of(' ');
    // The tail goes before the head because `e` counts from the untrimmed start. For "  ab " and
    // width 3, b is 2 and e is 3, which leaves "ab", then padded to "ab ".
    s.erase(e + 1);
    s.erase(0, b);
  }
  if (width <= 0) return s;
  std::size_t w = static_cast<std::size_t>(width);
  if (s.size() < w) s.append(w - s.size(), ' ');
  else if (s.size() > w) s.resize(w);
  return s;
}
