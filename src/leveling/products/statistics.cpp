#include "leveling/products/statistics.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include <emmintrin.h>

#include "leveling/common/calcs.h"
#include "leveling/common/jobrules.h"
#include "leveling/translate/equipment.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/writedoor.h"
#include "platform/largebuffer.h"
#include "platform/numbertext.h"
#include "platform/oldtext.h"
#include "platform/replacebytes.h"
#include "store/anglehelpers.h"
#include "store/charcodeorder.h"
#include "store/filelines.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace {

// Columns `first`..`last` of a line as they stand (shorter at its end).
[[gnu::always_inline]] inline std::string_view StatsText(std::string_view line, int first, int last) {
  const auto from = static_cast<std::size_t>(first - 1);
  return from < line.size() ? line.substr(from, static_cast<std::size_t>(last - first + 1)) : std::string_view();
}

// A field of up to nine places that holds digits and blanks alone (the
// usual one): its whole number, as Val reads it (Val passes over blanks
// anywhere). False for any other field.
bool PlainWhole(std::string_view text, long& value) {
  if (text.size() > 9) return false;
  value = 0;
  bool plain = true;
  for (const char c : text) {
    if (c >= '0' && c <= '9')
      value = value * 10 + (c - '0');
    else if (c != ' ')
      plain = false;
  }
  return plain;
}

// Val of the columns; the usual field read directly, to the same value.
double StatsValue(std::string_view line, int first, int last) {
  const std::string_view text = StatsText(line, first, last);
  if (long value = 0; PlainWhole(text, value)) return static_cast<double>(value);
  return TakenValue(text).value_or(0);  // never blank here: blanks are plain
}

// CLngRound(StatsValue(line, first, last)) for a field of up to nine
// places: a field of digits and blanks alone is its whole number as it
// stands (below 10^9, so the rounding leaves it as it is).
long StatsWhole(std::string_view line, int first, int last) {
  const std::string_view text = StatsText(line, first, last);
  if (long value = 0; PlainWhole(text, value)) return value;
  return CLngRound(TakenValue(text).value_or(0));  // never blank here: blanks are plain
}

// The title centred on 80 columns.
std::string CentredTitle(std::string_view line) {
  const std::string text = TrimBlanks(MidText(line, 11));
  const int column = CIntRound((80.0 - static_cast<double>(text.size())) / 2);
  return std::string(column > 1 ? static_cast<std::size_t>(column - 1) : 0, ' ') + text;
}

std::string Ratio(double numerator, double denominator, const char* pattern) {
  if (denominator <= 0) return "n/a";
  return FormatNumber(numerator / denominator, pattern);
}

// FormatHoursMinutes written at `at` (room for 24 characters): hours and
// minutes from the whole minutes, the hours blank-padded to two places.
// nullptr for a time too large for that room.
char* WriteHoursMinutes(char* at, double hours) {
  if (!std::isfinite(hours) || std::fabs(hours) >= 1e9) return nullptr;
  // std::llround of the minutes (below 2^53, so the fraction is exact):
  // halves away from zero.
  const double exact = hours * 60;
  long long total = static_cast<long long>(exact);
  const double fraction = exact - static_cast<double>(total);
  if (fraction >= 0.5)
    ++total;
  else if (fraction <= -0.5)
    --total;
  const long long magnitude = total < 0 ? -total : total;
  const long long whole = magnitude / 60, minutes = magnitude % 60;
  if (whole < 10) *at++ = ' ';
  if (total < 0) *at++ = '-';
  at = std::to_chars(at, at + 12, whole).ptr;
  *at++ = ':';
  *at++ = static_cast<char>('0' + minutes / 10);
  *at++ = static_cast<char>('0' + minutes % 10);
  return at;
}

void AppendHoursMinutes(std::string& out, double hours) {
  char text[24];
  if (char* end = WriteHoursMinutes(text, hours))
    out.append(text, end);
  else
    out += FormatHoursMinutes(hours);
}

// AppendNumberText(text, pattern, width) for a pattern of digit
// placeholders whose last `intMin` integer places and all `fraction`
// fraction places are "0" ("0000", "##0.0", "###0.00000"), written at `at`
// (room for 48 characters) straight from the field's digits when it is
// blank or a plain decimal that needs no rounding: blanks, an optional sign,
// digits with at most one point and no more fraction digits than the
// pattern shows, blanks. Returns the end, or nullptr for any other field
// (nothing written).
char* WriteFixedNumber(char* at, std::string_view text, int intMin, int fraction, std::size_t width) {
  if (fraction == 0 && width == 0 && text.size() == static_cast<std::size_t>(intMin) && intMin == 4 &&
      static_cast<unsigned>(text[0] - '0') < 10 && static_cast<unsigned>(text[1] - '0') < 10 &&
      static_cast<unsigned>(text[2] - '0') < 10 && static_cast<unsigned>(text[3] - '0') < 10) {
    // Four digits on a pattern of four "0"s: the field as it stands.
    std::memcpy(at, text.data(), 4);
    return at + 4;
  }
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  const bool blank = i == n;  // reads as 0
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const std::size_t intFrom = i;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
  const std::size_t intTo = i;
  std::size_t fracFrom = i, fracTo = i;
  if (i < n && text[i] == '.') {
    fracFrom = ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    fracTo = i;
  }
  std::size_t trail = i;
  while (trail < n && text[trail] == ' ') ++trail;
  const bool noDigits = intTo == intFrom && fracTo == fracFrom;
  if (n > 24 || trail != n || (noDigits && !blank) || fracTo - fracFrom > static_cast<std::size_t>(fraction) ||
      width > 24)
    return nullptr;
  std::size_t lead = intFrom;
  while (lead < intTo && text[lead] == '0') ++lead;
  bool zero = lead == intTo;
  for (std::size_t k = fracFrom; zero && k < fracTo; ++k) zero = text[k] == '0';
  const std::size_t intDigits = std::max(intTo - lead, static_cast<std::size_t>(intMin));
  const std::size_t size = (negative && !zero ? 1 : 0) + intDigits + (fraction > 0 ? 1 + static_cast<std::size_t>(fraction) : 0);
  for (std::size_t k = size; k < width; ++k) *at++ = ' ';
  if (negative && !zero) *at++ = '-';
  for (std::size_t k = intTo - lead; k < static_cast<std::size_t>(intMin); ++k) *at++ = '0';
  for (std::size_t k = lead; k < intTo; ++k) *at++ = text[k];
  if (fraction > 0) {
    *at++ = '.';
    for (std::size_t k = fracFrom; k < fracTo; ++k) *at++ = text[k];
    for (std::size_t k = fracTo - fracFrom; k < static_cast<std::size_t>(fraction); ++k) *at++ = '0';
  }
  return at;
}

void AppendFixedNumber(std::string& out, std::string_view text, std::string_view pattern, int intMin,
                       int fraction, std::size_t width) {
  char buf[48];
  if (char* end = WriteFixedNumber(buf, text, intMin, fraction, width))
    out.append(buf, end);
  else
    AppendNumberText(out, text, pattern, width);
}

// The times of a running: a blank start or end time is no time, and a
// running without both has no run time (each shows as five blanks).
struct RunningTimes {
  double start = 0, end = 0, run = 0;
  bool hasStart = false, hasEnd = false;
  bool timed() const { return hasStart && hasEnd; }
};

// A time of the row: its "h:mm", or five blanks for none.
void AppendRowTime(std::string& out, bool taken, double hours) {
  if (taken)
    AppendHoursMinutes(out, hours);
  else
    out.append(5, ' ');
}
char* WriteRowTime(char* at, bool taken, double hours) {
  if (taken) return WriteHoursMinutes(at, hours);
  std::memset(at, ' ', 5);
  return at + 5;
}

// A field of the row that may be left blank (a temperature "##0.0", the
// elevation difference "###0.00000"): a blank field was not taken and shows
// as `width` blanks (as an empty value is padded), never as 0.
void AppendRowNumber(std::string& out, std::string_view field, std::string_view pattern, int fraction,
                     std::size_t width) {
  if (!HoldsNumber(field))
    out.append(width, ' ');
  else
    AppendFixedNumber(out, field, pattern, 1, fraction, width);
}
char* WriteRowNumber(char* at, std::string_view field, int fraction, std::size_t width) {
  if (HoldsNumber(field)) return WriteFixedNumber(at, field, 1, fraction, width);
  std::memset(at, ' ', width);
  return at + width;
}

// The setups of a running whose field was left blank: the row shows three
// blanks and the sums take nothing from it.
constexpr long kSetupsBlank = -1;

// The width of a running's distance ("0.00", under the heading's "(km)"):
// a running without a length shows as many blanks.
constexpr std::size_t kRowDistanceWidth = 4;

// One running record's row of the table (without its line end).
void AppendRunningRow(std::string& row, std::string_view line, std::string_view date, long runSetups,
                      const RunningTimes& t, bool lengthGiven, double runDistance) {
  row += ' ';
  row += date;
  row += ' ';
  AppendRowTime(row, t.hasStart, t.start);
  row += ' ';
  AppendRowTime(row, t.hasEnd, t.end);
  AppendRowTime(row, t.timed(), t.run);
  row += ' ';
  // A point number left blank is shown blank, never as point 0000.
  for (const auto& [from, to] : {std::pair{17, 20}, std::pair{21, 24}}) {
    if (!HoldsNumber(StatsText(line, from, to)))
      row.append(4, ' ');
    else
      AppendFixedNumber(row, StatsText(line, from, to), "0000", 4, 0, 0);
    if (from == 17) row += ' ';
  }
  row += ' ';
  AppendRowNumber(row, StatsText(line, 35, 38), "##0.0", 1, 5);
  row += ' ';
  AppendRowNumber(row, StatsText(line, 39, 42), "##0.0", 1, 5);
  char middle[40] = {' ', line.size() >= 43 ? line[42] : ' ', ' ', line.size() >= 44 ? line[43] : ' '};
  char* at = middle + 4;
  if (runSetups < 0) {  // left blank: three blanks
    std::memset(at, ' ', 3);
    at += 3;
  } else {
    at = std::to_chars(middle + 4, middle + sizeof middle, runSetups).ptr;
  }
  if (at - middle < 7) {  // the count right-justified on three places
    const std::ptrdiff_t digits = at - (middle + 4), shift = 3 - digits;
    std::memmove(middle + 4 + shift, middle + 4, static_cast<std::size_t>(digits));
    std::memset(middle + 4, ' ', static_cast<std::size_t>(shift));
    at = middle + 7;
  }
  *at++ = ' ';
  row.append(middle, at);
  // A running without a length shows its distance blank, never as 0.00.
  if (lengthGiven)
    AppendFixedPlaces(row, runDistance / 1000, "0.00", 2);
  else
    row.append(kRowDistanceWidth, ' ');
  row += ' ';
  // The difference in metres, as every product takes it: one levelled in
  // feet or yards is shown converted under "(Meters)".
  if (ElevationDifferenceIsMetres(line) || !HoldsNumber(StatsText(line, 68, 77)))
    AppendRowNumber(row, StatsText(line, 68, 77), "###0.00000", 5, 10);
  else
    row += PadFormat(ElevationDifferenceMetres(line), "###0.00000");
  row += ' ';
  const std::string_view observer = StatsText(line, 78, 80);
  row += observer.substr(0, observer.find_last_not_of(' ') + 1);
}

// Room the row writer below needs at most.
constexpr std::size_t kRowRoom = 384;

// The row AppendRunningRow makes, written at `at` (room for kRowRoom bytes)
// straight from the fields in their usual forms. Returns the end, or nullptr
// where a field needs the general formatting (AppendRunningRow then).
char* WriteRunningRow(char* at, std::string_view line, const char (&date)[6], long runSetups,
                      const RunningTimes& t, bool lengthGiven, double runDistance) {
  *at++ = ' ';
  std::memcpy(at, date, 6);
  at += 6;
  *at++ = ' ';
  if (!(at = WriteRowTime(at, t.hasStart, t.start))) return nullptr;
  *at++ = ' ';
  if (!(at = WriteRowTime(at, t.hasEnd, t.end))) return nullptr;
  if (!(at = WriteRowTime(at, t.timed(), t.run))) return nullptr;
  *at++ = ' ';
  // A point left blank is shown blank (by the general writer).
  if (!HoldsNumber(StatsText(line, 17, 20)) || !HoldsNumber(StatsText(line, 21, 24))) return nullptr;
  if (!(at = WriteFixedNumber(at, StatsText(line, 17, 20), 4, 0, 0))) return nullptr;
  *at++ = ' ';
  if (!(at = WriteFixedNumber(at, StatsText(line, 21, 24), 4, 0, 0))) return nullptr;
  *at++ = ' ';
  if (!(at = WriteRowNumber(at, StatsText(line, 35, 38), 1, 5))) return nullptr;
  *at++ = ' ';
  if (!(at = WriteRowNumber(at, StatsText(line, 39, 42), 1, 5))) return nullptr;
  if (runSetups < kSetupsBlank || runSetups > 999) return nullptr;
  at[0] = ' ';
  at[1] = line.size() >= 43 ? line[42] : ' ';
  at[2] = ' ';
  at[3] = line.size() >= 44 ? line[43] : ' ';
  at[4] = runSetups >= 100 ? static_cast<char>('0' + runSetups / 100) : ' ';
  at[5] = runSetups >= 10 ? static_cast<char>('0' + runSetups / 10 % 10) : ' ';
  at[6] = runSetups >= 0 ? static_cast<char>('0' + runSetups % 10) : ' ';
  at[7] = ' ';
  at += 8;
  if (lengthGiven) {
    char digits[16];
    char* first = nullptr;
    if (!FixedPlacesDigits(runDistance / 1000, 2, first, digits + sizeof digits)) return nullptr;
    std::memcpy(at, first, static_cast<std::size_t>(digits + sizeof digits - first));
    at += digits + sizeof digits - first;
  } else {
    std::memset(at, ' ', kRowDistanceWidth);
    at += kRowDistanceWidth;
  }
  *at++ = ' ';
  if (!ElevationDifferenceIsMetres(line)) return nullptr;  // converted by the general writer
  if (!(at = WriteRowNumber(at, StatsText(line, 68, 77), 5, 10))) return nullptr;
  *at++ = ' ';
  std::string_view observer = StatsText(line, 78, 80);
  observer = observer.substr(0, observer.find_last_not_of(' ') + 1);
  if (!observer.empty()) std::memcpy(at, observer.data(), observer.size());
  return at + observer.size();
}

// The sort of the table. A row's key is the row from its second character
// (line end excluded), ordered as CharCodeLess orders texts, equal keys in
// their first order. Each row's first 32 key characters are packed four bits
// apiece into two words: the characters of the usual rows (blank, "-", ".",
// digits and ":") by codes in the order of their character codes, after the
// code for "no more characters", so that comparing the words compares the
// texts that far. Another character is given the code of the usual one
// below it, and every place after it the highest code: such a key sorts
// after every usual key that agrees with it up to there, and before every
// key that is greater there. Rows whose words tie are put in order by their
// whole keys.
struct RowEntry {
  std::uint64_t hi, lo;  // key characters 1-16 and 17-32
  // Where the row starts in the table's text (the low 48 bits) and its
  // length with its line end (the high 16; 0 for a row of 64 KB or more).
  std::uint64_t place;
  std::size_t at() const { return static_cast<std::size_t>(place & kAtMask); }
  std::size_t size() const { return static_cast<std::size_t>(place >> 48); }
  static constexpr std::uint64_t kAtMask = (std::uint64_t{1} << 48) - 1;
};

constexpr unsigned kPastEnd = 0, kAfterUnusual = 15;

// A byte's code, and whether it is one of the usual characters.
struct KeyCode {
  std::uint8_t code;
  bool usual;
};

const std::array<KeyCode, 256>& KeyCodes() {
  static const std::array<KeyCode, 256> codes = [] {
    const char usual[] = " -.0123456789:";  // ascending in the order of the codes
    const std::array<unsigned char, 256>& place = CharCodePlaces();
    std::array<KeyCode, 256> table{};
    for (std::size_t b = 0; b < 256; ++b) {
      KeyCode k{static_cast<std::uint8_t>(kPastEnd), false};
      for (std::size_t i = 0; usual[i] != '\0'; ++i) {
        const auto u = static_cast<unsigned char>(usual[i]);
        if (u == b) {
          k = {static_cast<std::uint8_t>(i + 1), true};
          break;
        }
        if (place[u] < place[b]) k.code = static_cast<std::uint8_t>(i + 1);
      }
      table[b] = k;
    }
    return table;
  }();
  return codes;
}

// The usual row's words, 16 characters at a time: blank 1, "-" 2, "." 3,
// digits 4-13, ":" 14 (the codes KeyCodes gives them), two to a byte.
// False (nothing set) when one of the 32 characters is not a usual one.
bool PackUsualKey(RowEntry& e, const char* key) {
  __m128i usual = _mm_set1_epi8(-1);
  const auto codes = [&usual](__m128i text) {
    const __m128i blank = _mm_cmpeq_epi8(text, _mm_set1_epi8(' '));
    // From "-" on: "-" 0, "." 1, "/" 2 (not usual), "0"-"9" 3-12, ":" 13.
    const __m128i d = _mm_sub_epi8(text, _mm_set1_epi8('-'));
    const __m128i inRange = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(13)), d);
    const __m128i slash = _mm_cmpeq_epi8(text, _mm_set1_epi8('/'));
    usual = _mm_and_si128(usual, _mm_or_si128(blank, _mm_andnot_si128(slash, inRange)));
    // d + 2, less one from the digits on (no code for "/").
    const __m128i code = _mm_add_epi8(_mm_add_epi8(d, _mm_set1_epi8(2)), _mm_cmpgt_epi8(d, _mm_set1_epi8(2)));
    return _mm_or_si128(_mm_and_si128(blank, _mm_set1_epi8(1)), _mm_andnot_si128(blank, code));
  };
  const __m128i first = codes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(key)));
  const __m128i second = codes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(key + 16)));
  if (_mm_movemask_epi8(usual) != 0xFFFF) return false;
  // Each pair of codes to a byte, the first code in its high half.
  const auto pairs = [](__m128i c) {
    return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(c, _mm_set1_epi16(0x00FF)), 4), _mm_srli_epi16(c, 8));
  };
  alignas(16) std::uint64_t words[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(words), _mm_packus_epi16(pairs(first), pairs(second)));
  e.hi = __builtin_bswap64(words[0]);
  e.lo = __builtin_bswap64(words[1]);
  return true;
}

void PackKey(RowEntry& e, std::string_view key, const std::array<KeyCode, 256>& codes) {
  std::uint64_t word[2] = {0, 0};
  if (key.size() >= 32 && PackUsualKey(e, key.data())) return;
  bool unusual = false;
  for (std::size_t c = 0; c < 32; ++c) {
    unsigned code = kPastEnd;
    if (unusual) {
      code = kAfterUnusual;
    } else if (c < key.size()) {
      const KeyCode k = codes[static_cast<unsigned char>(key[c])];
      code = k.code;
      unusual = !k.usual;
    }
    word[c / 16] = (word[c / 16] << 4) | code;
  }
  e.hi = word[0];
  e.lo = word[1];
}

// Sorts the entries by their first words, equal words in their first
// order: least significant digit first, eleven bits at a time, skipping the
// digits that are the same in every entry. The sorted entries are in
// `entries` or in `spare`: the one returned.
RowEntry* SortByFirstWords(RowEntry* entries, RowEntry* spare, std::size_t n) {
  std::uint64_t all = ~std::uint64_t{0}, any = 0;
  for (std::size_t i = 0; i < n; ++i) {
    all &= entries[i].hi;
    any |= entries[i].hi;
  }
  const std::uint64_t varying = all ^ any;
  constexpr int kBits = 11;
  constexpr std::size_t kMask = (std::size_t{1} << kBits) - 1;
  std::array<std::uint32_t, kMask + 1> count;
  for (int shift = 0; shift < 64; shift += kBits) {
    if (((varying >> shift) & kMask) == 0) continue;
    count.fill(0);
    for (std::size_t i = 0; i < n; ++i) ++count[static_cast<std::size_t>(entries[i].hi >> shift) & kMask];
    std::uint32_t sum = 0;
    for (std::uint32_t& c : count) sum += std::exchange(c, sum);
    for (std::size_t i = 0; i < n; ++i)
      spare[count[static_cast<std::size_t>(entries[i].hi >> shift) & kMask]++] = entries[i];
    std::swap(entries, spare);
  }
  return entries;
}

// The statistics as the observation file's lines come: the summary's sums,
// the titles, and the table's rows one after the other (each with its line
// end) in room of their own, with an entry for each.
class StatisticsTable {
 public:
  StatisticsTable(double stadiaFactor, double rodUnitsPerM, std::size_t expectedBytes)
      : setup_(GivenEquipment(stadiaFactor, rodUnitsPerM)), codes_(KeyCodes()) {
    rows_.reserve(expectedBytes + 4096);  // a row is about as long as its record
    expectedRunnings_ = expectedBytes / 64 + 64;
    // The entries and, after them, the sort's second room.
    entries_.reserve(2 * (expectedBytes / 64 + 64) * sizeof(RowEntry));
  }

  void add(std::string_view line);
  // The whole statistics text, handed to `put` (a std::string_view at a
  // time) in order.
  template <class Put>
  void finish(Put&& put);

  // "" or the message of the first running without a length (its setup's
  // equipment missing from the tables).
  const std::string& missing() const { return missing_; }

  // The fields left blank that the statistics could not use, one line each
  // (CR LF after each), "" when none.
  std::string notes() const {
    std::string text;
    text.reserve(notes_.size() * 96);
    std::size_t other = 0;
    for (const std::uint32_t n : notes_) {
      text += "Running record ";
      if (n & kNoteOwnText) {
        text += TrimBlanks(otherSequences_[other++]);
      } else {
        // Digits alone, as many as were written (leading zeros included).
        char digits[8];
        std::uint32_t value = n & kNoteValueMask;
        const std::size_t size = (n >> kNoteSizeShift) & 7;
        for (std::size_t k = size; k-- > 0; value /= 10) digits[k] = static_cast<char>('0' + value % 10);
        text.append(digits, size);
      }
      text += ": ";
      text += kNoteTexts[(n >> kNoteKindShift) & 7];
      text += ".\r\n";
    }
    return text;
  }

 private:
  std::string_view rowKey(const RowEntry& e) const { return std::string_view(rows_.data() + e.at() + 1, rowSize(e) - 3); }
  std::size_t rowSize(const RowEntry& e) const {
    if (const std::size_t size = e.size(); size != 0) return size;
    const char* row = rows_.data() + e.at();
    return static_cast<std::size_t>(static_cast<const char*>(std::memchr(row, '\n', rowsSize_ - e.at())) - row) + 1;
  }

  // The fields left blank that a running is named for.
  enum NoteKind : std::uint32_t { kNoteDate, kNoteSetups, kNoteLength, kNoteDateNoNumber, kNoteSetupsNoNumber };
  static constexpr const char* kNoteTexts[] = {
      "date blank (columns 11-16): not counted as a day",
      "number of setups blank (columns 45-47): not counted",
      "length blank (stadia sums and columns 61-65): left out of the distances",
      "date holds no number (columns 11-16): not counted as a day",
      "number of setups holds no number (columns 45-47): not counted"};
  // A note is kept in four bytes (its kind and its record's sequence
  // number, digits alone as they stand; any other sequence field in a list
  // of its own) and written out only when asked for: a file whose every
  // running leaves a field blank costs the pass no text per record.
  static constexpr std::uint32_t kNoteValueMask = (1u << 20) - 1;  // up to 999999
  static constexpr int kNoteSizeShift = 20, kNoteKindShift = 23;
  static constexpr std::uint32_t kNoteOwnText = 1u << 31;
  void Note(std::string_view line, NoteKind kind) {
    const std::string_view sequence = StatsText(line, 1, 6);
    std::uint32_t value = 0;
    bool digits = !sequence.empty();
    for (const char c : sequence) {
      if (c < '0' || c > '9') {
        digits = false;
        break;
      }
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (notes_.capacity() == 0) notes_.reserve(expectedRunnings_);
    if (digits) {
      notes_.push_back(value | static_cast<std::uint32_t>(sequence.size()) << kNoteSizeShift | kind << kNoteKindShift);
    } else {
      notes_.push_back(kNoteOwnText | kind << kNoteKindShift);
      otherSequences_.emplace_back(sequence);
    }
  }

  // The equipment of the last *40* record (before the first: the values
  // given).
  SetupEquipment setup_;
  const std::array<KeyCode, 256>& codes_;
  std::string missing_;
  std::vector<std::uint32_t> notes_;
  std::vector<std::string> otherSequences_;
  std::size_t expectedRunnings_ = 0;
  std::string titles_;
  long runnings_ = 0, days_ = 0, setups_ = 0, timedSetups_ = 0;
  double distance_ = 0, hours_ = 0, timedDistance_ = 0;
  // The distance and the timed hours of the runnings whose setups were given.
  double setupsDistance_ = 0, setupHours_ = 0;
  // The timed hours of the runnings with a length (those of the timed
  // distance): a running without a length adds no hours run at 0 km.
  double lengthHours_ = 0;
  // The runnings with a length: the mean running takes those alone.
  long lengthRunnings_ = 0;
  bool dated_ = false;  // a running with a date has been counted
  char previousDate_[6] = {};
  std::string row_;  // a row the general formatting writes
  LargeRoom rows_, entries_;
  std::size_t rowsSize_ = 0, count_ = 0;
};

void StatisticsTable::add(std::string_view line) {
  const std::string_view code = StatsText(line, 8, 9);
  if (code == "11" || code == "12") {
    titles_ += CentredTitle(line) + "\r\n";
    if (code == "12") titles_ += "\r\n";
    return;
  }
  if (code == "40") {
    // The runnings after an equipment record take its own instrument's
    // factor and its own rod 1's units (SetupEquipmentOf).
    setup_ = SetupEquipmentOf(line);
    return;
  }
  if (code != "41") return;
  char date[6];  // columns 11-16, blank-filled
  {
    const std::string_view text = StatsText(line, 11, 16);
    std::memset(date, ' ', sizeof date);
    if (!text.empty()) std::memcpy(date, text.data(), text.size());
  }
  // A field left blank was not given: a blank date is no day of its own
  // and blank setups are no count; each is named once, by the record's
  // sequence number.
  const bool setupsGiven = HoldsNumber(StatsText(line, 45, 47));
  const long runSetups = setupsGiven ? StatsWhole(line, 45, 47) : kSetupsBlank;
  if (!HoldsNumber(StatsText(line, 11, 16))) {
    Note(line, IsBlankField(StatsText(line, 11, 16)) ? kNoteDate : kNoteDateNoNumber);
  } else if (!dated_ || std::memcmp(date, previousDate_, sizeof date) != 0) {
    ++days_;
    dated_ = true;
    std::memcpy(previousDate_, date, sizeof date);
  }
  if (!setupsGiven) Note(line, IsBlankField(StatsText(line, 45, 47)) ? kNoteSetups : kNoteSetupsNoNumber);
  ++runnings_;
  RunningTimes t;
  t.hasStart = HoldsNumber(StatsText(line, 26, 29));
  t.hasEnd = HoldsNumber(StatsText(line, 30, 33));
  t.start = StatsValue(line, 26, 27) + StatsValue(line, 28, 29) / 60;
  t.end = StatsValue(line, 30, 31) + StatsValue(line, 32, 33) / 60;
  // Every running's distance counts, timed or not (a running rejected in
  // the field too: the statistics count the leveling done); the rates per
  // hour are those of the timed runnings alone. The distance is the one
  // length of a running (RunningLengthOf).
  const RunningLength length = RunningLengthOf(line, setup_);
  if (!length.missing.empty() && missing_.empty()) missing_ = length.missing;
  // A running that gives no length (sums and length left blank) adds no 0
  // km to the distances: it is left out of them and named.
  if (!length.km && length.missing.empty())
    Note(line, kNoteLength);
  const double runDistance = length.km.value_or(0) * 1000;
  if (length.km) {
    distance_ += runDistance;
    ++lengthRunnings_;
  }
  // The mean sight takes the setups of the runnings with a length alone.
  if (setupsGiven && length.km) {
    setups_ += runSetups;
    setupsDistance_ += runDistance;
  }
  if (t.timed()) {
    t.run = t.end - t.start;
    if (t.run < 0) t.run += 24;  // ended after midnight
    hours_ += t.run;
    if (setupsGiven) {
      timedSetups_ += runSetups;
      setupHours_ += t.run;
    }
    if (length.km) {
      timedDistance_ += runDistance;
      lengthHours_ += t.run;
    }
  }
  // The row straight into the table's room, its line end after it.
  if (rowsSize_ + kRowRoom > rows_.capacity())
    rows_.reserve(std::max(2 * rows_.capacity(), rowsSize_ + kRowRoom), rowsSize_);
  char* const row = rows_.data() + rowsSize_;
  char* rowEnd = WriteRunningRow(row, line, date, runSetups, t, length.km.has_value(), runDistance);
  if (!rowEnd) {
    row_.clear();
    AppendRunningRow(row_, line, std::string_view(date, sizeof date), runSetups, t, length.km.has_value(), runDistance);
    if (rowsSize_ + row_.size() + 2 > rows_.capacity())
      rows_.reserve(std::max(2 * rows_.capacity(), rowsSize_ + row_.size() + 2), rowsSize_);
    std::memcpy(rows_.data() + rowsSize_, row_.data(), row_.size());
    rowEnd = rows_.data() + rowsSize_ + row_.size();
  }
  *rowEnd++ = '\r';
  *rowEnd++ = '\n';
  const char* const rowStart = rows_.data() + rowsSize_;
  const std::size_t rowSize = static_cast<std::size_t>(rowEnd - rowStart);
  if ((count_ + 1) * sizeof(RowEntry) > entries_.capacity())
    entries_.reserve(std::max(2 * entries_.capacity(), (count_ + 1) * sizeof(RowEntry)), count_ * sizeof(RowEntry));
  auto* entry = reinterpret_cast<RowEntry*>(entries_.data()) + count_;
  entry->place = (rowSize < 65536 ? static_cast<std::uint64_t>(rowSize) << 48 : 0) | rowsSize_;
  PackKey(*entry, std::string_view(rowStart + 1, rowSize - 3), codes_);
  rowsSize_ += rowSize;
  ++count_;
}

template <class Put>
void StatisticsTable::finish(Put&& put) {
  std::string head = titles_;
  head += "Total No. Runnings:    " + std::to_string(runnings_) + "\r\n";
  head += "Total Distance (km):   " + FormatNumber(distance_ / 1000, "##0.00") + "\r\n";
  head += "Avg Running Dist (km): " + Ratio(distance_ / 1000, static_cast<double>(lengthRunnings_), "0.00") + "\r\n";
  head += "Avg Sight Dist (m):    " + Ratio(setupsDistance_, 2.0 * setups_, "#0.0") + "\r\n";
  head += "Total Time (Hr.):      " + FormatNumber(hours_, "###0.0") + "\r\n";
  head += "Total Time (Days):     " + std::to_string(days_) + "\r\n";
  head += "Setups/Hour:           " + Ratio(timedSetups_, setupHours_, "#0") + "\r\n";
  head += "Kilometers/Hour:       " + Ratio(timedDistance_ / 1000, lengthHours_, "#0.00") + "\r\n";
  head += "Kilometers/Day:        " + Ratio(distance_ / 1000, days_, "#0.0") + "\r\n";
  head += "------------------------------- Runnings --------------------------------\r\n";
  head += " Date   Start End   Run  From To   Start  End         Dist   Delta Ht\r\n";
  head += " YYMMDD Time  Time  Time SPSN SPSN  Temp  Temp W S Su (km)   (Meters) Obs\r\n";

  auto* entries = reinterpret_cast<RowEntry*>(entries_.data());
  LargeRoom spare;
  if (count_ > 1) {
    // The sort's second room: the rest of the entries' own room, where it
    // holds them (the usual case), else room of its own.
    RowEntry* other = entries + count_;
    if (2 * count_ * sizeof(RowEntry) > entries_.capacity()) {
      spare.reserve(count_ * sizeof(RowEntry));
      other = reinterpret_cast<RowEntry*>(spare.data());
    }
    entries = SortByFirstWords(entries, other, count_);
    // Rows whose first words tie, by their second words and then by their
    // whole keys, equal ones in their first order.
    const auto less = [this](const RowEntry& a, const RowEntry& b) {
      if (a.lo != b.lo) return a.lo < b.lo;
      return CharCodeLess(rowKey(a), rowKey(b));
    };
    for (std::size_t i = 0; i < count_;) {
      std::size_t j = i + 1;
      while (j < count_ && entries[j].hi == entries[i].hi) ++j;
      if (j - i > 32) {
        std::stable_sort(entries + i, entries + j, less);
      } else {
        for (std::size_t k = i + 1; k < j; ++k) {
          const RowEntry moving = entries[k];
          std::size_t m = k;
          for (; m > i && less(moving, entries[m - 1]); --m) entries[m] = entries[m - 1];
          entries[m] = moving;
        }
      }
      i = j;
    }
  }
  put(std::string_view(head));
  // The rows in their order, each asked of memory a few rows ahead.
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < count_; ++i) {
    if (i + kAhead < count_) {
      const char* ahead = rows_.data() + entries[i + kAhead].at();
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
    }
    put(std::string_view(rows_.data() + entries[i].at(), rowSize(entries[i])));
  }
}

std::size_t ExpectedSize(const std::string& path) {
  const long long size = disk::Size(path);
  return size < 0 ? 0 : static_cast<std::size_t>(size);
}

}  // namespace

std::string BuildStatistics(const std::vector<std::string>& obsLines, double stadiaFactor,
                            double rodUnitsPerM, std::string* missing, std::string* notes) {
  std::size_t bytes = 0;
  for (const std::string& line : obsLines) bytes += line.size() + 2;
  StatisticsTable table(stadiaFactor, rodUnitsPerM, bytes);
  for (const std::string& line : obsLines) table.add(line);
  if (missing) *missing = table.missing();
  if (notes) *notes = table.notes();
  std::string out;
  out.reserve(bytes + 4096);
  table.finish([&out](std::string_view piece) { out += piece; });
  return out;
}

std::string WriteStatisticsFile(const std::string& obsPath, const std::string& sttPath,
                                double stadiaFactor, double rodUnitsPerM, std::string* notes) {
  if (obsPath.empty()) return "No observation file is open.";
  StatisticsTable table(stadiaFactor, rodUnitsPerM, ExpectedSize(obsPath));
  if (std::string error = FileLines::scan(obsPath, [&table](std::string_view line) { table.add(line); });
      !error.empty())
    return error + "\r\n" + obsPath;
  // A running without a length would be counted short: nothing is written.
  if (!table.missing().empty()) return table.missing();
  // Straight into the new file, row by row in the table's order, under its
  // lock: the statistics are made whole from the observation file.
  FileChange whole;
  if (std::string why = whole.beginWholeOutput(std::filesystem::path(sttPath)); !why.empty()) return why;
  FileReplacement out{std::filesystem::path(sttPath)};
  table.finish([&out](std::string_view piece) { out.append(piece); });
  if (std::string why = out.finish(); !why.empty()) return why;
  if (notes) *notes = table.notes();
  return {};
}
