#include "leveling/translate/lvlrecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#include "leveling/translate/leveldefaults.h"
#include "leveling/translate/rawtranslate.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marktable.h"
#include "platform/numbertext.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/texthelpers.h"

namespace {

constexpr const LvlLayout* kLayouts[] = {&LvlAgency,     &LvlProject, &LvlLineTitle, &LvlNote,
                                         &LvlInstrument, &LvlCollimation, &LvlBegin, &LvlOffset,
                                         &LvlSetup,      &LvlEnd,     &LvlOldSetup};

// The number patterns of the record fields: "#" digits written only when
// they count, "0" digits always written, then a point and "0" fraction
// digits ("##0.0", "0.00000", "###0").
struct FieldMask {
  int intMin = 0;  // integer digits always written
  int frac = 0;    // fraction digits
  bool point = false;
  bool ok = false;  // the pattern has this form
};

constexpr FieldMask ReadMask(std::string_view mask) {
  FieldMask m;
  std::size_t i = 0;
  while (i < mask.size() && mask[i] == '#') ++i;
  for (; i < mask.size() && mask[i] == '0'; ++i) ++m.intMin;
  if (i < mask.size() && mask[i] == '.') {
    m.point = true;
    for (++i; i < mask.size() && mask[i] == '0'; ++i) ++m.frac;
  }
  m.ok = i == mask.size() && m.frac <= 9;
  return m;
}

// A number pattern of a writer, taken apart where the program is built.
struct Mask {
  consteval Mask(const char* pattern) : text(pattern), form(ReadMask(pattern)) {}  // NOLINT: implicit
  std::string_view text;
  FieldMask form;
};

// FormatNumber (FormatSingle for a single) through such a pattern, written
// so that it ends just before `end`, without taking the value apart into its decimal
// text: that text (15 significant digits, 7 for a single) rounded half away
// from zero at the last fraction digit is the value scaled and rounded,
// wherever the scaled value is small enough to keep every digit of that
// text and lies clear of a half. Returns where the text begins; nullptr
// (nothing written) for any other value, which takes the general route.
// `zeroUnsigned` leaves the sign off a text of zeros, as reading it back and
// writing it again does. At most 40 characters are written.
// The digits of n as the pattern lays them out (the last `frac` of them
// after the point, at least intMin before it), written so that they end
// just before `end`, two at a time; where they begin.
template <typename U>
char* WriteDigits(U n, const FieldMask& m, char* end) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* at = end;
  const auto pair = [&] {
    const U rest = n / 100;
    const auto two = static_cast<std::size_t>(n - rest * 100) * 2;
    *--at = kPairs[two + 1];
    *--at = kPairs[two];
    n = rest;
  };
  int frac = m.frac;
  for (; frac >= 2; frac -= 2) pair();
  if (frac == 1) {
    *--at = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  if (m.point) *--at = '.';
  char* const intEnd = at;
  while (n >= 10) pair();
  if (n != 0) *--at = static_cast<char>('0' + n);
  while (intEnd - at < m.intMin) *--at = '0';
  return at;
}

template <typename T>
char* QuickText(T value, const FieldMask& m, bool zeroUnsigned, char* end) {
  constexpr bool single = std::is_same_v<T, float>;
  // Below 10^(digits - 1) the text holds every digit down to the last
  // fraction place; it differs from the value by at most 5 in its next place.
  constexpr double kLimit = single ? 1e6 : 1e14;
  constexpr double kTextError = single ? 6e-7 : 6e-15;
  static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (!m.ok || !std::isfinite(value)) return nullptr;
  const bool negative = value < 0;
  const double magnitude = negative ? -static_cast<double>(value) : static_cast<double>(value);
  const double scaled = magnitude * kScale[m.frac];
  if (!(scaled < kLimit)) return nullptr;
  const auto whole = static_cast<std::uint64_t>(scaled);  // scaled >= 0: its floor
  const double part = scaled - static_cast<double>(whole);
  if (std::fabs(part - 0.5) <= scaled * kTextError + 1e-9) return nullptr;
  const std::uint64_t n = whole + (part > 0.5 ? 1u : 0u);
  // From the end: fraction digits, point, integer digits (at least intMin),
  // sign.
  char* at = n <= UINT32_MAX ? WriteDigits(static_cast<std::uint32_t>(n), m, end) : WriteDigits(n, m, end);
  if (negative && !(zeroUnsigned && n == 0)) *--at = '-';
  return at;
}

// One record being put together: fields in column order, each after blanks
// up to its first column. The first refusal is kept and the line is then
// dropped; a finished line goes onto the file's text in one piece.
class LvlLine {
 public:
  LvlLine(const LvlLayout& layout, std::string& file) : layout_(layout), file_(file) {
    line_[0] = layout.letter;
    size_ = 1;
  }

  // How far a value may reach: its own columns; also the blank columns up to
  // the next field (a negative one-digit code); or to the end of the line
  // (the note).
  enum class Fit { Field, Gap, Whole };

  LvlLine& put(std::string_view name, std::string_view value, Fit fit = Fit::Field) {
    std::size_t gap = 0;
    if (!Find(name, gap)) return *this;
    char* out = Grow(gap + value.size());
    std::memset(out, ' ', gap);
    out += gap;
    for (char c : value) *out++ = c == '\r' || c == '\n' ? ' ' : c;  // a record never takes two lines
    return End(Size() - value.size(), fit);
  }
  // PadFormat(value, mask): the number through the pattern, right-justified
  // to the pattern's width.
  LvlLine& padded(std::string_view name, double value, Mask mask) {
    std::size_t gap = 0;
    if (!Find(name, gap)) return *this;
    char buf[kNumberRoom];
    if (const char* text = QuickText(value, mask.form, false, buf + kNumberRoom))
      return Place(gap, {text, static_cast<std::size_t>(buf + kNumberRoom - text)}, mask.text.size(), Fit::Field);
    std::string text;
    AppendFormattedNumber(text, value, mask.text, mask.text.size());
    return Place(gap, text, 0, Fit::Field);
  }
  // A single: its own text through the pattern (as the single reads), that
  // text read back and written through the pattern again, right-justified.
  LvlLine& paddedSingle(std::string_view name, float value, Mask mask) {
    std::size_t gap = 0;
    if (!Find(name, gap)) return *this;
    char buf[kNumberRoom];
    if (const char* text = QuickText(value, mask.form, true, buf + kNumberRoom))
      return Place(gap, {text, static_cast<std::size_t>(buf + kNumberRoom - text)}, mask.text.size(), Fit::Field);
    const std::string single = FormatSingle(value, mask.text);
    std::string text;
    if (IsSignedDecimal(single)) AppendNumberText(text, single, mask.text, mask.text.size());
    else text = PadFormat(std::string_view(single), mask.text);
    return Place(gap, text, 0, Fit::Field);
  }
  // FormatNumber(value, mask), not padded.
  LvlLine& plain(std::string_view name, double value, Mask mask, Fit fit = Fit::Field) {
    std::size_t gap = 0;
    if (!Find(name, gap)) return *this;
    char buf[kNumberRoom];
    if (const char* text = QuickText(value, mask.form, false, buf + kNumberRoom))
      return Place(gap, {text, static_cast<std::size_t>(buf + kNumberRoom - text)}, 0, fit);
    std::string text;
    AppendFormattedNumber(text, value, mask.text);
    return Place(gap, text, 0, fit);
  }

  LvlLine& refuse(std::string why) {
    if (error_.empty()) error_ = std::string(layout_.kind) + " record: " + why;
    return *this;
  }

  std::string finish() {
    if (!error_.empty()) return error_;
    file_.append(Data(), Size());
    file_ += "\r\n";
    return {};
  }

 private:
  // "-", digits, a point, digits, with at least one digit: the text a plain
  // number pattern writes, which reads back as the number it shows.
  static bool IsSignedDecimal(std::string_view text) {
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c >= '0' && c <= '9') digit = true;
      else if (c == '.' && !point) point = true;
      else return false;
    }
    return digit;
  }

  static constexpr std::size_t kNumberRoom = 48;       // QuickText writes at most 40
  static constexpr std::size_t kLineRoom = kLvlRecordWidth + 68;

  std::size_t Size() const { return long_ ? longLine_.size() : size_; }
  const char* Data() const { return long_ ? longLine_.data() : line_; }
  // Room for `n` more characters at the end of the line: in the line's own
  // buffer, or, for a line longer than records are (a long note), in a text.
  char* Grow(std::size_t n) {
    if (!long_) {
      if (size_ + n <= kLineRoom) {
        char* at = line_ + size_;
        size_ += n;
        return at;
      }
      longLine_.assign(line_, size_);
      long_ = true;
    }
    const std::size_t old = longLine_.size();
    longLine_.resize(old + n);
    return longLine_.data() + old;
  }

  // Finds the field (the next in order first) and how many blanks lead up
  // to its first column; false once the line is refused.
  bool Find(std::string_view name, std::size_t& gap) {
    if (!error_.empty()) return false;
    const auto cols = layout_.columns;
    std::size_t i = next_;
    // The writers name the fields in order: mostly the next one, often by
    // the table's own text.
    while (i < cols.size() && cols[i].name.data() != name.data() && cols[i].name != name) ++i;
    if (i == cols.size()) {
      i = 0;
      while (i < next_ && cols[i].name != name) ++i;
      if (i == next_) {
        error_ = std::string(layout_.kind) + " record has no field " + std::string(name) + ".";
        return false;
      }
    }
    field_ = i;
    next_ = i + 1 < cols.size() ? i + 1 : 0;
    const auto first = static_cast<std::size_t>(cols[i].start - 1);
    gap = Size() < first ? first - Size() : 0;
    return true;
  }
  // Puts the blanks up to the field and `text` right-justified to `width`.
  LvlLine& Place(std::size_t gap, std::string_view text, std::size_t width, Fit fit) {
    const std::size_t pad = text.size() < width ? width - text.size() : 0;
    char* out = Grow(gap + pad + text.size());
    std::memset(out, ' ', gap + pad);
    if (!text.empty()) std::memcpy(out + gap + pad, text.data(), text.size());
    return End(Size() - pad - text.size(), fit);
  }

  // Checks that the value written from `at` fits its columns.
  LvlLine& End(std::size_t at, Fit fit) {
    const auto cols = layout_.columns;
    const LvlColumn& col = cols[field_];
    const std::size_t size = Size() - at;
    const std::size_t first = static_cast<std::size_t>(col.start - 1);
    std::size_t last = first + static_cast<std::size_t>(col.width);  // columns first+1..last
    if (fit == Fit::Gap)
      last = field_ + 1 < cols.size() ? static_cast<std::size_t>(cols[field_ + 1].start - 1)
                                      : static_cast<std::size_t>(kLvlRecordWidth);
    if (fit != Fit::Whole && first + size > last) {
      const std::string where = last == first + 1 ? "column " + std::to_string(col.start)
                                                  : "columns " + std::to_string(col.start) + "-" +
                                                        std::to_string(last);
      error_ = std::string(layout_.kind) + " record: " + std::string(col.caption) + " \"" +
               std::string(Data() + at, size) + "\" does not fit " + where + ".";
    }
    return *this;
  }

  const LvlLayout& layout_;
  std::string& file_;
  char line_[kLineRoom];
  std::size_t size_ = 0;
  bool long_ = false;
  std::string longLine_;
  std::size_t field_ = 0, next_ = 0;
  std::string error_;
};

// A record of numbers only, put together in place: each number's text
// right-justified to its pattern's width at its field's first column, the
// line ending after the last. What LvlLine writes for such a record when
// every value takes the quick route and fits its field; false from finish
// otherwise, and the caller writes the record through LvlLine.
class QuickLine {
 public:
  explicit QuickLine(char letter) {
    std::memset(line_, ' ', sizeof line_);
    line_[0] = letter;
  }
  template <typename T>
  QuickLine& number(const LvlColumn& col, T value, Mask mask, bool zeroUnsigned = false) {
    if (!ok_) return *this;
    char buf[48];
    const char* text = QuickText(value, mask.form, zeroUnsigned, buf + sizeof buf);
    const auto size = static_cast<std::size_t>(buf + sizeof buf - text);
    const std::size_t width = std::max(size, mask.text.size());
    const auto first = static_cast<std::size_t>(col.start - 1);
    if (!text || width > static_cast<std::size_t>(col.width) || first < size_) {
      ok_ = false;
      return *this;
    }
    std::memcpy(line_ + first + width - size, text, size);
    size_ = first + width;
    return *this;
  }
  bool finish(std::string& file) const {
    if (!ok_) return false;
    file.append(line_, size_);
    file += "\r\n";
    return true;
  }

 private:
  char line_[kLvlRecordWidth];
  std::size_t size_ = 1;
  bool ok_ = true;
};

// The column of a setup record's field, found where the program is built.
consteval const LvlColumn& SetupColumn(std::string_view name) {
  for (const LvlColumn& c : kLvlSetupColumns)
    if (c.name == name) return c;
  throw "no such field";
}

// The text field forms: a number text through a pattern, text of width n.
// A text holding a number is formatted as that number; any other passes.
std::string PlainText(const std::string& text, std::string_view mask) {
  if (!IsNumericText(text)) return text;
  const std::optional<double> value = TakenValue(text);
  return value ? FormatNumber(*value, mask) : text;
}
std::string Text(const std::string& text, int width) { return PadField(text, width); }

bool InTable(int ssn) { return ssn >= 0 && ssn < kMarkTableSize; }
std::string_view Designation25(int ssn) { return std::string_view(strMarkDesig[ssn]).substr(0, 25); }
std::string SsnOutside(int ssn) { return "SSN " + std::to_string(ssn) + " is outside 0-9999."; }

}  // namespace

double LvlFieldValue(std::string_view field) {
  const std::optional<double> value = TakenValue(field);
  return value ? *value : kLvlNoValue;
}

float LvlTempValue(std::string_view field) {
  const std::optional<double> value = TakenValue(field);
  return value ? static_cast<float>(*value) : -99.0f;
}

bool LvlCodeValue(std::string_view field, int16_t& code) {
  const std::optional<double> value = TakenValue(field);
  if (!value) {
    code = -1;
    return true;
  }
  return ToInt16(*value, code);
}

const LvlLayout* LvlLayoutOf(char letter) {
  for (const LvlLayout* l : kLayouts)
    if (l->letter == letter) return l;
  return nullptr;
}

const LvlColumn* FindLvlColumn(const LvlLayout& layout, std::string_view name) {
  for (const LvlColumn& c : layout.columns)
    if (c.name == name) return &c;
  return nullptr;
}

std::string LvlColumnText(std::string_view line, const LvlColumn& column) {
  std::string text(MidText(line, column.start, column.width));
  text.resize(static_cast<std::size_t>(column.width), ' ');
  return text;
}

std::string WriteLvlBRecord(std::string& file, const std::string& observer,
                            const std::string& recorder, int16_t ssn, float startTemp,
                            int16_t windCode, int16_t sunCode, const std::string& startTime,
                            const std::string& runDate, int16_t rodOnMark,
                            const std::string& instHeight, bool probesObserved) {
  LvlLine line(LvlBegin, file);
  if (!InTable(ssn)) return line.refuse(SsnOutside(ssn)).finish();
  line.put("Observer", Text(observer, 3))
      .put("Recorder", Text(recorder, 3))
      .padded("Ssn", ssn, "###0")
      .put("Designation", Designation25(ssn));
  if (startTemp > -99.0f) line.paddedSingle("Temperature", startTemp, "##0.0");
  if (windCode >= 0) {
    line.plain("Wind", windCode, "0");
    // A sun code not observed stays blank beside an observed wind code.
    if (sunCode >= 0) line.plain("Sun", sunCode, "0");
  }
  line.put("Time", startTime).put("Date", runDate);
  // A rod on the mark not known (negative: left blank in the raw file)
  // stays blank for the check to report.
  if (rodOnMark >= 0) line.plain("RodOnMark", rodOnMark, "0");
  line.put("InstHeight", PadFormat(std::string_view(instHeight), "0.00"));
  if (probesObserved) {
    const LevelingDefaults& d = LvlDefaults();
    line.put("LowerProbeHt", PlainText(d.txtLProbeHt, "0.0"))
        .put("UpperProbeHt", PlainText(d.txtUProbeHt, "0.0"))
        .put("TempSource", "O");
  } else {
    line.put("TempSource", "P");
  }
  return line.finish();
}

std::string WriteLvlCRecord(std::string& file, const std::string& collTime,
                            const std::string& collDate, double collimation, float collTemp,
                            const std::string& tempScale) {
  const LevelingDefaults& d = LvlDefaults();
  LvlLine line(LvlCollimation, file);
  line.put("InstCode", PlainText(d.txtInstCode, "000"))
      .put("InstSerial", Text(d.txtInstSerial, 8))
      .put("Time", collTime)
      .put("Date", collDate);
  if (LvlHasValue(collimation)) line.padded("Collimation", collimation, "#0.000");
  line.put("Applied", Text(d.cboColApp, 1));
  // The temperature is compared as the number its text reads back as (a
  // number formatted here, never a record's field).
  if (!std::isnan(collTemp) && Val(FormatSingle(collTemp, "")) > -99)
    line.paddedSingle("Temperature", collTemp, "##0.0");
  line.put("TempScale", Text(tempScale, 1));
  return line.finish();
}

std::string WriteLvlERecord(std::string& file, int16_t ssn, float endTemp, int16_t windCode,
                            int16_t sunCode, const std::string& endTime, int16_t setupCount,
                            float runImbalance, float runDistance, double elevDiff,
                            bool probesObserved, double meanLowerTemp, double meanUpperTemp,
                            int16_t endRodOnMark) {
  LvlLine line(LvlEnd, file);
  if (!InTable(ssn)) return line.refuse(SsnOutside(ssn)).finish();
  line.padded("Ssn", ssn, "###0").put("Designation", Designation25(ssn));
  if (endTemp > -99.0f) line.paddedSingle("Temperature", endTemp, "##0.0");
  if (windCode >= 0) line.plain("Wind", windCode, "0");
  if (sunCode >= 0) line.plain("Sun", sunCode, "0");
  line.put("Time", endTime).padded("SetupCount", setupCount, "##0");
  if (LvlHasValue(runImbalance)) line.paddedSingle("Imbalance", runImbalance, "##0.0");
  if (LvlHasValue(runDistance)) line.paddedSingle("Distance", runDistance, "###0.0");
  if (LvlHasValue(elevDiff)) line.padded("ElevDiff", elevDiff, "###0.00000");
  if (probesObserved && setupCount > 0) {
    // A mean of no probe temperature taken stays blank.
    if (LvlHasValue(meanLowerTemp)) line.padded("MeanLowerTemp", meanLowerTemp, "##0.0");
    if (LvlHasValue(meanUpperTemp)) line.padded("MeanUpperTemp", meanUpperTemp, "##0.0");
  }
  // A negative ending rod (a run that ended short of its closing point) is
  // not known: the column stays blank for the check to report.
  if (endRodOnMark >= 0) line.padded("EndRodOnMark", endRodOnMark, "0");
  return line.finish();
}

std::string WriteLvlIRecord(std::string& file, const std::string& probeHeight,
                            const std::string& tempScale) {
  const LevelingDefaults& d = LvlDefaults();
  LvlLine line(LvlInstrument, file);
  line.put("InstCode", PlainText(d.txtInstCode, "000"))
      .put("InstSerial", Text(d.txtInstSerial, 8))
      .put("StadiaFactor", PlainText(d.txtStadiaF, "000"))
      .put("StadiaCode", Text(d.cboStadiaCode, 1))
      .put("Rod1Code", PlainText(d.txtRod1Code, "000"))
      .put("Rod1Serial", Text(d.txtRod1Serial, 8));
  // A rod constant left blank is none: its field stays blank, as one of 0.
  if (const auto c = TakenValue(d.txtRod1Const); c && *c > 0) line.padded("Rod1Const", *c, "000.00");
  if (!TrimBlanks(d.txtRod2Serial).empty())
    line.put("Rod2Code", PlainText(d.txtRod2Code, "000")).put("Rod2Serial", Text(d.txtRod2Serial, 8));
  if (const auto c = TakenValue(d.txtRod2Const); c && *c > 0) line.padded("Rod2Const", *c, "000.00");
  line.put("RodUnits", Text(d.cboUnits, 2))
      .put("ProbeHeight", PlainText(probeHeight, "0.00"))
      .put("TempScale", Text(tempScale, 1))
      .put("TimeZone", Text(d.cboTimeZone, 1))
      .put("Order", d.txtOrder)
      .put("Class", d.txtClass);
  return line.finish();
}

std::string WriteLvlNRecord(std::string& file, const std::string& note) {
  LvlLine line(LvlNote, file);
  line.put("Note", note, LvlLine::Fit::Whole);
  return line.finish();
}

std::string WriteLvlSRecord(std::string& file, int16_t setupNo, double bsReading, int16_t bsCount,
                            float bsStdErr, float bsDistance, double fsReading, int16_t fsCount,
                            float fsStdErr, float fsDistance, float& lowerTemp, float& upperTemp,
                            double bsHighReading, double fsHighReading) {
  constexpr float kNoStdErr = 9.99f, kNoTemp = -99.0f;
  const bool temps = lowerTemp != kNoTemp && upperTemp != kNoTemp;
  // The usual record, straight into place.
  // A sight without its reading (blank in the raw file) is written
  // without it: no reading, count or standard error; a count not given
  // (negative) and a blank distance stay blank.
  const bool bsTaken = LvlHasValue(bsReading), fsTaken = LvlHasValue(fsReading);
  QuickLine quick('S');
  quick.number(SetupColumn("SetupNo"), static_cast<double>(setupNo), "##0");
  if (bsTaken) quick.number(SetupColumn("BsReading"), bsReading, "0.00000");
  if (bsTaken && bsCount >= 0) quick.number(SetupColumn("BsCount"), static_cast<double>(bsCount), "#0");
  if (bsTaken && bsStdErr != kNoStdErr) quick.number(SetupColumn("BsStdErr"), bsStdErr, "0.00", true);
  if (LvlHasValue(bsDistance)) quick.number(SetupColumn("BsDistance"), bsDistance, "#0.00", true);
  if (fsTaken) quick.number(SetupColumn("FsReading"), fsReading, "0.00000");
  if (fsTaken && fsCount >= 0) quick.number(SetupColumn("FsCount"), static_cast<double>(fsCount), "#0");
  if (fsTaken && fsStdErr != kNoStdErr) quick.number(SetupColumn("FsStdErr"), fsStdErr, "0.00", true);
  if (LvlHasValue(fsDistance)) quick.number(SetupColumn("FsDistance"), fsDistance, "#0.00", true);
  if (temps)
    quick.number(SetupColumn("LowerTemp"), lowerTemp, "##0.0", true)
        .number(SetupColumn("UpperTemp"), upperTemp, "##0.0", true);
  if (bsHighReading > 0) quick.number(SetupColumn("BsHighReading"), bsHighReading, "0.00000");
  if (fsHighReading > 0) quick.number(SetupColumn("FsHighReading"), fsHighReading, "0.00000");
  if (quick.finish(file)) {
    if (temps) lowerTemp = upperTemp = kNoTemp;
    return {};
  }
  LvlLine line(LvlSetup, file);
  line.padded("SetupNo", setupNo, "##0");
  if (bsTaken) line.padded("BsReading", bsReading, "0.00000");
  if (bsTaken && bsCount >= 0) line.padded("BsCount", bsCount, "#0");
  if (bsTaken && bsStdErr != kNoStdErr) line.paddedSingle("BsStdErr", bsStdErr, "0.00");
  if (LvlHasValue(bsDistance)) line.paddedSingle("BsDistance", bsDistance, "#0.00");
  if (fsTaken) line.padded("FsReading", fsReading, "0.00000");
  if (fsTaken && fsCount >= 0) line.padded("FsCount", fsCount, "#0");
  if (fsTaken && fsStdErr != kNoStdErr) line.paddedSingle("FsStdErr", fsStdErr, "0.00");
  if (LvlHasValue(fsDistance)) line.paddedSingle("FsDistance", fsDistance, "#0.00");
  if (temps)
    line.paddedSingle("LowerTemp", lowerTemp, "##0.0")
        .paddedSingle("UpperTemp", upperTemp, "##0.0");
  if (bsHighReading > 0) line.padded("BsHighReading", bsHighReading, "0.00000");
  if (fsHighReading > 0) line.padded("FsHighReading", fsHighReading, "0.00000");
  std::string error = line.finish();
  if (error.empty() && temps) lowerTemp = upperTemp = kNoTemp;
  return error;
}
