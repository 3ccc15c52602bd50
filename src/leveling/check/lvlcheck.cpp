#include "leveling/check/lvlcheck.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "leveling/check/fieldvalidators.h"
#include "leveling/translate/equipment.h"
#include "leveling/translate/lvlrecord.h"
#include "leveling/translate/rawtranslate.h"
#include "leveling/common/calcs.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/yeardate.h"
#include "platform/fileops.h"
#include "platform/largebuffer.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectopen.h"
#include "store/texthelpers.h"

namespace {

const std::string kWholeRecord(7, ' ');
const char* const kPlusMinus = "\xB1";  // the plus-minus sign of Windows-1252
const char* const kPredictHint = " - Run 'Predict Temps' from the tools menu";

// Columns a to b (1 <= a <= b) of a record as written ("" or shorter past
// its end), a view into the record.
std::string_view Cols(std::string_view rec, int a, int b) {
  const auto from = static_cast<std::size_t>(a - 1);
  if (from >= rec.size()) return {};
  return {rec.data() + from, std::min(static_cast<std::size_t>(b - a + 1), rec.size() - from)};
}
std::string_view Col(std::string_view rec, int a) { return Cols(rec, a, a); }

// The column texts of the listing: " aa-bb " and " aa    ".
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
std::string Span(int a, int b) { return " " + TwoDigits(a) + "-" + TwoDigits(b) + " "; }
std::string At(int a) { return " " + TwoDigits(a) + "    "; }

// True when columns 93-97 end the line and hold what this check writes
// there: a line number, blanks then digits.
bool IsCheckLineNumber(std::string_view rec) {
  if (rec.size() != 97) return false;
  std::size_t at = 92;
  while (at < 97 && rec[at] == ' ') ++at;
  if (at == 97) return false;
  for (; at < 97; ++at)
    if (rec[at] < '0' || rec[at] > '9') return false;
  return true;
}

// A record's text formatted as its number when it is one; other text as it stands.
std::string FormatText(std::string_view text, std::string_view pattern) {
  if (IsNumericText(text))
    if (const std::optional<double> v = TakenValue(text)) return FormatNumber(*v, pattern);
  return std::string(text);
}

// A single-precision value formatted and padded on the left to the pattern's length.
std::string PadSingle(float value, std::string_view pattern) {
  std::string s = FormatSingle(value, pattern);
  if (s.size() < pattern.size()) s.insert(0, pattern.size() - s.size(), ' ');
  return s;
}

// A line number as "####0", padded on the left to five characters.
std::string LineNumberText(long line) {
  std::string s = std::to_string(line);
  if (s.size() < 5) s.insert(0, 5 - s.size(), ' ');
  return s;
}

// yymmdd with its century (above 50: 19xx, otherwise 20xx) is a real date.
bool IsValidTwoDigitYearDate(std::string_view yymmdd) {
  const std::optional<double> yy = TakenValue(MidText(yymmdd, 1, 2));
  const std::string century = yy && *yy > 50 ? "19" : "20";
  return IsValidYearDate(century + std::string(yymmdd));
}

// The text without leading and trailing blanks (character 32 only), as TrimBlanks.
std::string_view TrimmedView(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
// A blank field is no value (jobrules.h).
bool Blank(std::string_view text) { return IsBlankField(text); }
bool Numeric(std::string_view text) { return IsNumericText(TrimmedView(text)); }

// The lines of a text as SplitLines cuts them (at LF, a CR before it
// dropped), one at a time as views into it.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : rest_(text) {}
  bool Next(std::string_view& line) {
    if (done_ || rest_.empty()) return false;
    const std::size_t lf = rest_.find('\n');
    if (lf == std::string_view::npos) {
      line = rest_;
      done_ = true;
      return true;
    }
    std::size_t len = lf;
    if (len > 0 && rest_[len - 1] == '\r') --len;
    line = rest_.substr(0, len);
    rest_.remove_prefix(lf + 1);
    return true;
  }

 private:
  std::string_view rest_;
  bool done_ = false;
};

// v.resize(size) with zeros; one more element is the usual case.
template <class T>
void GrowTo(std::vector<T>& v, std::size_t size) {
  if (v.size() + 1 == size)
    v.push_back(T{});
  else
    v.resize(size, T{});
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One run over the records of a field file.
class LvlRun {
 public:
  LvlRun(std::string& order, std::string& cls, LvlCheckOutput& out)
      : order_(order), cls_(cls), out_(out) {}

  std::string Run(std::string_view text) {
    lines_ = LineCursor(text);
    out_.listing = std::string(kLvlListingHeader) + "\r\n";
    out_.rewritten.clear();
    // Every line at most 92 characters, a line number and CR LF.
    ReserveLarge(out_.rewritten, text.size() + text.size() / 8);
    for (;;) {
      std::string_view rec;
      if (!strNextRecord.empty()) {
        rec = strNextRecord;
        strNextRecord = {};
      } else if (!lines_.Next(rec)) {
        break;
      }
      ++lngLineNo;
      blnFinding = false;
      const std::string_view first92 = MidText(rec, 1, kLvlRecordWidth);
      const std::string_view key = TrimmedView(first92);
      if (key == prevKey_) Finding(kWholeRecord, "Error-Duplicate Record");
      prevKey_ = key;

      switch (rec.empty() ? '\0' : UpperAscii(rec[0])) {
        case 'A': ARecord(rec); break;
        case 'B': BRecord(rec); break;
        case 'C': CRecord(rec); break;
        case 'D': Finding(kWholeRecord, "Error-Invlaid record type"); break;
        case 'E': ERecord(rec); break;
        case 'I': IRecord(rec); break;
        case 'L': Blank1(rec, 3, 80, Span(3, 80), "Error-Line title blank"); break;
        case 'N': Blank1(rec, 3, 80, "  3    ", "Warning-Note record blank"); break;
        case 'O': ORecord(rec); break;
        case 'P': PRecord(rec); break;
        case 'S': SRecord(rec); break;
        default: Finding("  1    ", "Error-Invalid record type"); break;
      }
      if (!failure_.empty()) return failure_;
      // The rewrite keeps 92 columns: text after them (a long note's end)
      // is said, with what goes, before it goes. The check's own line
      // number there is no text.
      if (const std::string_view after = rec.size() > 92 ? rec.substr(92) : std::string_view();
          !TrimmedView(after).empty() && !IsCheckLineNumber(rec))
        Finding(At(93), "Warning-Text after column 92 cut: \"" + std::string(TrimmedView(after)) + "\"");

      out_.rewritten.append(first92);
      if (blnFinding) {
        out_.rewritten.append(kLvlRecordWidth - first92.size(), ' ');
        out_.rewritten += LineNumberText(lngLineNo);
      }
      out_.rewritten += "\r\n";
    }
    if (blnRunningOpen) Finding(kWholeRecord, "Error-No ending record found");
    return {};
  }

 private:
  // Lists one finding under the current line (or `line`), counts it and
  // marks the record.
  void Finding(const std::string& columns, std::string_view message, long line = -1) {
    out_.listing += LineNumberText(line < 0 ? lngLineNo : line);
    out_.listing += columns;
    out_.listing += message;
    out_.listing += "\r\n";
    if (message.substr(0, 8) == "Warning-")
      ++out_.warnings;
    else
      ++out_.errors;
    blnFinding = true;
  }

  // A finding when columns a-b are blank.
  void Blank1(std::string_view rec, int a, int b, const std::string& columns, std::string_view message) {
    if (Blank(Cols(rec, a, b))) Finding(columns, message);
  }

  // Blank / 0, 1 or 2.
  void CodeRows(std::string_view rec, int col, const char* blank, const char* invalid) {
    const std::string_view code = Col(rec, col);
    if (Blank(code))
      Finding(At(col), blank);
    else if (!IsValidCode012(code))
      Finding(At(col), invalid);
  }

  // Blank / a valid time before 0500 (warning) / not a valid time.
  void TimeRows(std::string_view rec, int a, int b, const char* blank, const char* early,
                const char* invalid) {
    const std::string_view time = Cols(rec, a, b);
    if (Blank(time))
      Finding(Span(a, b), blank);
    else if (!IsValidHhmm(time))
      Finding(Span(a, b), invalid);
    else if (const std::optional<double> hh = TakenValue(MidText(time, 1, 2)); hh && *hh < 5)
      Finding(Span(a, b), early);
  }

  // Blank / not a valid yymmdd date.
  void DateRows(std::string_view date, int a, int b, const char* blank, const char* invalid) {
    if (Blank(date))
      Finding(Span(a, b), blank);
    else if (!IsValidTwoDigitYearDate(date))
      Finding(Span(a, b), invalid);
  }

  void ARecord(std::string_view rec) {
    Blank1(rec, 3, 80, Span(3, 80), "Warning-Agency full name blank");
  }

  void PRecord(std::string_view rec) {
    const std::string_view prefix = Col(rec, 3), number = Cols(rec, 4, 10);
    if (Blank(prefix))
      Finding(At(3), "Error-Accession prefix blank");
    else if (prefix != "L")
      Finding(At(3), "Error-Invalid accession prefix");
    else if (Blank(number))
      Finding(Span(4, 8), "Error-Accession number blank");
    else if (!Numeric(number))
      Finding(Span(4, 8), "Error-Invalid accession number");
    Blank1(rec, 12, 79, Span(3, 68), "Error-Project title blank");
  }

  // --- I record ----------------------------------------------------------------

  // Rows of one rod: code blank or outside 300-399, serial blank, or a code
  // that differs from the rod's line in Rods.dat.
  void RodRows(std::string_view rec, int rodNo, int codeCol, int serialCol) {
    const std::string n = std::to_string(rodNo);
    const std::string_view code = Cols(rec, codeCol, codeCol + 2);
    if (Blank(code))
      Finding(Span(codeCol, codeCol + 2), "Error-Rod " + n + " code blank");
    else if (const std::optional<double> c = TakenValue(code); c && (*c < 300 || *c > 399))
      Finding(Span(codeCol, codeCol + 2), "Error-Invalid rod " + n + " code");
    const std::string_view serial = Cols(rec, serialCol, serialCol + 7);
    if (Blank(serial)) {
      Finding(Span(serialCol, serialCol + 7), "Error-Rod " + n + " serial number blank");
      return;
    }
    std::string line;
    LookupRod(ItemCode(code), TrimBlanks(serial), rodNo, line, lookupMsg_);
    // A rod missing from the table has no code to compare.
    if (lookupMsg_.empty() && !line.empty() && Cols(line, 11, 13) != code)
      Finding(Span(codeCol, serialCol + 7),
              "Error-Rod " + n + " code does not match rod serial number");
  }

  // Whether the job's instrument table has the instrument: the one look-up
  // the translator that wrote the file made (the field file's folder's
  // inst.dat, else the support folder's), by its code and serial.
  static bool InstrumentTableHas(const std::string& serial, const std::string& code) {
    std::string line, why;
    LookupInstrument(ItemCode(code), serial, line, why);
    return why.empty();
  }

  // The record's own stadia factor and rod units against the values the
  // tables give for its items, which the import computes with (equipment
  // the tables lack is listed by the look-ups).
  void TableValueRows(std::string_view rec) {
    const SetupEquipment setup = EquipmentOfSetup(
        {std::string(Cols(rec, 3, 5)), TrimBlanks(Cols(rec, 7, 14)), std::string(Cols(rec, 22, 24)),
         TrimBlanks(Cols(rec, 26, 33)), std::string(Cols(rec, 42, 44)), TrimBlanks(Cols(rec, 46, 53))});
    const std::string_view factor = TrimmedView(Cols(rec, 16, 18));
    const std::optional<double> given = IsNumericText(factor) ? TakenValue(factor) : std::nullopt;
    if (!setup.instLine.empty() && setup.noFactor.empty() && given && std::fabs(*given - setup.stadiaFactor) > 1e-9)
      Finding(Span(16, 18), "Warning-Stadia factor (" + std::string(factor) + ") differs from Inst.dat (" +
                                std::string(TrimmedView(Cols(setup.instLine, 78, 80))) + ")");
    const std::string units = UpperText(TrimmedView(Cols(rec, 62, 63)));
    if (units.empty()) return;
    const std::optional<RodConstants>* rods[] = {&setup.rod1, &setup.rod2};
    for (int k = 0; k < 2; ++k) {
      if (!*rods[k]) continue;
      const std::string table = UpperText(TrimmedView((*rods[k])->units));
      if (!table.empty() && table != units)
        Finding(Span(62, 63), "Warning-Rod units (" + units + ") differ from Rods.dat for rod " +
                                  std::to_string(k + 1) + " (" + table + ")");
    }
  }
  static std::string UpperText(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = UpperAscii(c);
    return s;
  }

  void IRecord(std::string_view rec) {
    strInstRecord = rec;
    blnInstSeen = true;
    const std::string_view instCode = Cols(rec, 3, 5), instSerial = Cols(rec, 7, 14);
    // The record has no row of its own for a blank code: a blank is an
    // invalid code, named once here.
    if (const std::optional<double> c = TakenValue(instCode); !c || *c < 200 || *c > 299)
      Finding(Span(3, 5), "Error-Invalid instrument code");
    if (Blank(instSerial)) {
      Finding(Span(7, 14), "Error-Instrument serial number blank");
    } else {
      std::string line;
      LookupInstrument(ItemCode(instCode), TrimBlanks(instSerial), line, lookupMsg_);
      // An instrument missing from the table has no code to compare.
      if (lookupMsg_.empty() && !line.empty() && Cols(line, 11, 13) != instCode)
        Finding(Span(3, 14), "Error-Instrument code does not match instrument serial number");
    }
    Blank1(rec, 16, 18, Span(16, 18), "Error-Stadia factor blank");
    if (Col(rec, 20) != "H" && Col(rec, 20) != "F") Finding(At(20), "Error-Invalid stadia code");
    RodRows(rec, 1, 22, 26);
    RodRows(rec, 2, 42, 46);
    Blank1(rec, 62, 63, Span(62, 63), "Error-Rod units blank");
    const std::string_view scale = Col(rec, 70);
    if (scale != "C" && scale != "F")
      Finding(At(70), "Error-Invalid temperature scale indicator");
    else
      strTempScale = scale;
    Blank1(rec, 72, 72, At(72), "Error-Time zone blank");
    if (Blank(Col(rec, 74)))
      Finding(At(74), "Error-Order of leveling blank");
    else
      order_ = Col(rec, 74);
    if (Blank(Col(rec, 76))) {
      Finding(At(76), "Error-Class of leveling blank");
    } else {
      cls_ = Col(rec, 76);
      failure_ = LoadDefaultTolerances(order_, cls_);
      if (!failure_.empty()) return;
    }

    // The equipment tables. The look-up text of the last test stays for the
    // next I record, which lists it again when its instrument is unchanged.
    if (TrimBlanks(instSerial) != TrimBlanks(strLastInstSerial)) {
      strLastInstSerial = instSerial;
      const std::string serial = TrimBlanks(instSerial);
      lookupMsg_ = "Error-Instrument data for " + serial + " not found in Inst.dat file";
      if (InstrumentTableHas(serial, std::string(instCode))) lookupMsg_.clear();
    }
    if (!lookupMsg_.empty()) Finding(kWholeRecord, lookupMsg_);
    std::string line;
    if (Cols(rec, 26, 33) != strLastRod1Serial) {
      strLastRod1Serial = Cols(rec, 26, 33);
      LookupRod(ItemCode(Cols(rec, 22, 24)), strLastRod1Serial, 1, line, lookupMsg_);
      if (!lookupMsg_.empty()) Finding(Span(7, 9), lookupMsg_);
    }
    TableValueRows(rec);
    // A constant is written only when above 0 (the translators leave a 0
    // blank), so a blank constant is 0.
    dblRod1Const = TakenValue(Cols(rec, 35, 40)).value_or(0) / 200;
    dblRod2Const = TakenValue(Cols(rec, 55, 60)).value_or(0) / 200;
    if (TrimBlanks(Cols(rec, 46, 53)) != TrimBlanks(strLastRod2Serial)) {
      strLastRod2Serial = Cols(rec, 46, 53);
      LookupRod(ItemCode(Cols(rec, 42, 44)), strLastRod2Serial, 2, line, lookupMsg_);
      if (!lookupMsg_.empty()) Finding(Span(7, 9), lookupMsg_);
    }
  }

  // --- C record ----------------------------------------------------------------

  void CRecord(std::string_view rec) {
    if (!blnInstSeen) Finding(kWholeRecord, "Error-Instrument record must precede a collimation record");
    const std::string_view code = Cols(rec, 3, 5);
    if (Blank(code))
      Finding(Span(3, 5), "Error-Instrument code blank");
    else if (const std::optional<double> c = TakenValue(code); c && (*c < 200 || *c > 299))
      Finding(Span(3, 5), "Error-Invalid instrument code");
    Blank1(rec, 7, 14, Span(7, 14), "Error-instrument serial number blank");
    TimeRows(rec, 16, 19, "Error-Time of collimation determination blank",
             "Warning-Collimation time < 0500.  May be PM rather than 24-hr time",
             "Error-Invalid collimation time");
    strLastCollDate = Cols(rec, 21, 26);
    DateRows(strLastCollDate, 21, 26, "Error-Date of collimation determination blank",
             "Error-Invalid collimation date");
    const std::string_view coll = Cols(rec, 28, 33);
    if (Blank(coll))
      Finding(Span(28, 33), "Error-Collimation value blank");
    else if (const std::optional<double> c = TakenValue(coll); c && ExceedsInDigits(std::fabs(*c), sngMaxColl, 3))
      Finding(Span(28, 33), "Warning-Collimation value (" + FormatText(coll, "#0.000") +
                                ") exceeds limit (" + kPlusMinus + FormatSingle(sngMaxColl, "0.000") + ")");
    const std::string_view applied = Col(rec, 35);
    if (Blank(applied))
      Finding(" 35-35 ", "Error-Collimation applied indicator blank");
    else if (applied != "Y" && applied != "N")
      Finding(" 35-35 ", "Error-Invalid collimation applied indicator");
    const std::string_view temp = Cols(rec, 37, 41);
    // A blank temperature was not taken: no start temperature is compared
    // with it (nor with an earlier record's).
    const std::optional<double> collTemp = TrimmedView(temp) == "." ? std::nullopt : TakenValue(temp);
    if (!collTemp) {
      Finding(Span(37, 41), "Warning-Collimation temperature blank");
      sngCollTemp.reset();
    } else if (!IsValidAirTemp(temp, strTempScale))
      Finding(Span(37, 41), "Error-Invalid collimation temperature");
    else
      sngCollTemp = static_cast<float>(*collTemp);
    const std::string_view scale = Col(rec, 43);
    if (scale != "C" && scale != "F")
      Finding(At(43), "Error-Invalid temperature scale indicator");
    else
      strTempScale = scale;
  }

  // --- B record ----------------------------------------------------------------

  // Initials of three characters: blank, "DXD", or a character that is
  // neither a blank nor A-Z (a record ending inside them counts as blanks).
  void InitialsRows(std::string_view rec, int a, const std::string& who) {
    const std::string_view initials = Cols(rec, a, a + 2);
    if (Blank(initials)) {
      Finding(Span(a, a + 2), "Error-" + who + " initials blank");
      return;
    }
    if (initials == "DXD") {
      Finding(Span(a, a + 2), "Error-Invalid " + Lower(who) + " initials");
      return;
    }
    for (char c : initials)
      if (c != ' ' && (c < 'A' || c > 'Z')) {
        Finding(Span(a, a + 2), "Error-Invalid character(s) in " + Lower(who) + " initials");
        return;
      }
  }
  static std::string Lower(std::string s) {
    s[0] = static_cast<char>(s[0] - 'A' + 'a');
    return s;
  }

  void BRecord(std::string_view rec) {
    strBRecord = rec;
    if (blnRunningOpen) Finding(kWholeRecord, "Error-No ending record found");
    if (!blnInstSeen) {
      Finding(kWholeRecord, "Error-No instrument record found");
      blnInstSeen = true;
    }
    InitialsRows(rec, 3, "Observer's");
    InitialsRows(rec, 7, "Recorder's");
    const std::string_view point = Cols(rec, 11, 14);
    const std::optional<double> startPoint = TakenValue(point);
    // A blank starting point is none: no point is compared with it.
    intStartPoint.reset();
    if (startPoint) intStartPoint = CIntRound(*startPoint);
    if (!startPoint)
      Finding(Span(11, 14), "Error-Starting point number blank");
    else if (*startPoint == 0)
      Finding(Span(11, 14), "Error-Starting point number zero");
    Blank1(rec, 16, 40, Span(16, 40),
           ("Error-Starting mark designation for point " + TrimBlanks(point) + " blank").c_str());
    sngSetupUpperTemp.assign(1, std::nullopt);
    lngSetupLine.assign(1, 0);
    const std::string_view temp = Cols(rec, 42, 46);
    const std::optional<double> startTemp = TakenValue(temp);
    if (!startTemp) {
      Finding(Span(42, 46), "Error-Starting temperature blank");
    } else if (!IsValidAirTemp(temp, strTempScale)) {
      Finding(Span(42, 46), "Error-Invalid starting temperature");
    } else {
      const float t = static_cast<float>(*startTemp);
      const bool fahrenheit = strTempScale == "F";
      if (sngCollTemp && std::fabs(*sngCollTemp - t) > (fahrenheit ? 36 : 20))
        Finding(Span(42, 46), "Warning-Start temp > 20 deg C different from collimation temp");
      sngSetupUpperTemp[0] = fahrenheit ? FahrenheitToCelsius(t) : t;
    }
    CodeRows(rec, 48, "Error-Wind code blank", "Error-Invalid wind code");
    CodeRows(rec, 50, "Error-Sun code blank", "Error-Invalid sun code");
    intStartTime = TakenValue(Cols(rec, 52, 55));
    TimeRows(rec, 52, 55, "Error-Start time blank",
             "Warning-Starting time < 0500.  May be PM rather than 24-hr time",
             "Error-Invalid starting time");
    const std::string_view date = Cols(rec, 57, 62);
    if (date != strLastCollDate) {
      Finding(kWholeRecord, "Error-No collimation record found for " + std::string(date));
      strLastCollDate = date;
    }
    DateRows(date, 57, 62, "Error-Running date blank", "Error-Invalid running date");
    if (const std::optional<double> rodOnMark = TakenValue(Col(rec, 64)); !rodOnMark)
      Finding(At(64), "Error-Rod on mark number blank");
    else if (*rodOnMark == 0 || *rodOnMark > 2)
      Finding(At(64), "Error-Invalid rod on mark number");
    if (const std::optional<double> height = TakenValue(Cols(rec, 66, 69)); !height)
      Finding(Span(66, 69), "Error-Height of instrument blank");
    else if (*height == 0)
      Finding(Span(66, 69), "Error-Height of instrument zero");
    else if (*height < 1 || *height > 3)
      Finding(Span(66, 69), "Warning-Unusual instrument height");
    const std::string_view source = Col(rec, 79);
    const std::optional<double> lowerProbe = TakenValue(Cols(rec, 71, 73));
    const std::optional<double> upperProbe = TakenValue(Cols(rec, 75, 77));
    if (source == "O" && !lowerProbe) Finding(Span(71, 73), "Error-Lower probe height missing");
    if (source == "O" && !upperProbe) Finding(Span(75, 77), "Error-Upper probe height missing");
    // A probe height left blank is no height to be higher or lower than.
    if (lowerProbe && upperProbe && *upperProbe < *lowerProbe)
      Finding(Span(71, 77), "Error-Lower probe height higher than upper probe height");
    if (Blank(source))
      Finding(At(79), "Error-Temperature gradient indicator blank");
    else if (source != "P" && source != "O")
      Finding(At(79), "Error-Invalid temperature gradient indicator");

    // A new running: an unclosed one leaves nothing behind.
    intSetupCount = intProbeSetupCount = 0;
    dblSumBSDist = dblSumFSDist = 0;
    dblElevDiff = dblSumLowerTemp = dblSumUpperTemp = 0;
    blnElevDiffUnknown = blnDistanceBlank = false;
    sngGradient = 0;
    blnRunningOpen = true;
    blnPredictHint = source != "O";
  }

  // --- O record ----------------------------------------------------------------

  struct OffsetSide {
    int point, offset, count, stdErr, direction;  // first columns
    bool startPointIsWrong;  // the point number must not equal the start (foresight)
    const char* wrongPoint;
    const char* invalidPoint;
    const char* blankPoint;
    const char* invalidOffset;
    const char* blankCount;
    const char* invalidCount;
  };

  // The rows of one side of an O record.
  void OffsetRows(std::string_view rec, const OffsetSide& s) {
    const std::string point = TrimBlanks(Cols(rec, s.point, s.point + 3));
    const std::string_view offset = Cols(rec, s.offset, s.offset + 7);
    const int pointEnd = s.point + 3;
    if (!point.empty() && IsNumericText(point)) {
      // A running whose starting point was left blank has none to compare.
      if (const std::optional<double> p = TakenValue(point); p && intStartPoint) {
        const bool same = *p == *intStartPoint;
        if (same == s.startPointIsWrong) Finding(Span(s.point, pointEnd), s.wrongPoint);
      }
    } else if (!point.empty()) {
      Finding(Span(s.point, pointEnd), s.invalidPoint);
    } else if (!Blank(offset)) {
      Finding(Span(s.point, pointEnd), s.blankPoint);
    }
    if (Blank(offset)) return;
    if (const std::optional<double> v = TakenValue(offset); !Numeric(offset) || !v || *v <= 0) Finding(Span(s.offset, s.offset + 7), s.invalidOffset);
    const std::string_view count = Cols(rec, s.count, s.count + 1);
    if (Blank(count))
      Finding(Span(s.count, s.count + 1), s.blankCount);
    else if (!Numeric(count))
      Finding(Span(s.count, s.count + 1), s.invalidCount);
    const std::string_view stdErr = Cols(rec, s.stdErr, s.stdErr + 3);
    if (!Blank(stdErr) && !Numeric(stdErr)) Finding(Span(s.stdErr, s.stdErr + 3), "Error-Invalid standard error");
    const std::string_view direction = Col(rec, s.direction);
    if (Blank(direction))
      Finding(At(s.direction), "Error-Offset direction blank");
    else if (direction != "A" && direction != "B")
      Finding(At(s.direction), "Error-Invalid offset direction");
  }

  void ORecord(std::string_view rec) {
    static const OffsetSide kBacksight{3, 8, 17, 20, 25, false,
                                       "Error-Backsight point number <> starting point number",
                                       "Error-Invalid backsight point number",
                                       "Error-Backsight point number blank",
                                       "Error-Invalid backsight offset",
                                       "Warning-Number of backsight measurements blank",
                                       "Error-Invalid number of backsight measurements"};
    static const OffsetSide kForesight{27, 32, 41, 44, 49, true,
                                       "Error-Foresight point number = starting point number",
                                       "Error-Invalid foresight point number",
                                       "Error-Foresight point number blank",
                                       "Error-Invalid foresight offset",
                                       "Warning-Number of foresight measurements blank",
                                       "Error-Invalid number of backsight measurements"};
    if (!blnRunningOpen) Finding(kWholeRecord, "Error-No B record found or offset record out of order");
    OffsetRows(rec, kBacksight);
    OffsetRows(rec, kForesight);
    // The mark above the point the rod stood on lowers the backsight's share.
    // A side without an offset (blank) adds nothing; an offset whose
    // direction was left blank has no sign, so the running's difference
    // cannot be made (the blank is listed above).
    if (const std::optional<double> bsOffset = TakenValue(Cols(rec, 8, 15)); bsOffset && *bsOffset != 0) {
      if (Col(rec, 25) == "A") dblElevDiff -= *bsOffset;
      else if (Col(rec, 25) == "B") dblElevDiff += *bsOffset;
      else if (Blank(Col(rec, 25))) blnElevDiffUnknown = true;
    }
    if (const std::optional<double> fsOffset = TakenValue(Cols(rec, 32, 39)); fsOffset && *fsOffset != 0) {
      if (Col(rec, 49) == "A") dblElevDiff += *fsOffset;
      else if (Col(rec, 49) == "B") dblElevDiff -= *fsOffset;
      else if (Blank(Col(rec, 49))) blnElevDiffUnknown = true;
    }
  }

  // --- S record ----------------------------------------------------------------

  // One sight's count and standard error against the tolerances.
  void SightRows(std::string_view rec, int countCol, int errCol, const char* sight) {
    // Both may be left blank (not every level records them): a blank is
    // no count and no error, and passes.
    const std::string_view count = Cols(rec, countCol, countCol + 1);
    if (const std::optional<double> n = TakenValue(count); n && *n > 0 && *n < intMinNumRead)
      Finding(Span(countCol, countCol + 1), "Warning-Number of measurements (" + FormatText(count, "##") +
                                                ") less than required (" +
                                                FormatNumber(intMinNumRead, "##") + ")");
    const std::string_view stdErr = Cols(rec, errCol, errCol + 3);
    if (const std::optional<double> e = TakenValue(stdErr); e && ExceedsInDigits(*e, sngMaxReadErr, 2))
      Finding(Span(errCol, errCol + 3), std::string("Warning-Standard error of ") + sight + " (" +
                                            FormatText(stdErr, "0.00") + ") exceeds limit (" +
                                            FormatSingle(sngMaxReadErr, "0.00") + ")");
  }

  // A sight longer than the limit (no limit when it is 0); `length` is the
  // value of the record's columns col to col + 4, none when they are blank.
  void SightLengthRow(std::string_view rec, int col, std::optional<double> length, const char* sight) {
    const std::string_view distance = Cols(rec, col, col + 4);
    if (sngMaxSight > 0 && length && ExceedsInDigits(*length, sngMaxSight, 2))
      Finding(Span(col, col + 4), std::string("Warning-") + sight + " distance (" +
                                      FormatText(distance, "00.00") + ") exceeds limit (" +
                                      FormatSingle(sngMaxSight, "00") + ")");
  }

  // bs and fs: the values of the backsight and foresight readings (0 for a
  // blank one, which the caller lists and which leaves the running without
  // a difference).
  void AddSetupElevDiff(std::string_view rec, double bs, double fs) {
    if (Cols(strInstRecord, 22, 24) != "316") {
      dblElevDiff += bs - fs;
      return;
    }
    // Two-scale rods leapfrog: the rod on the starting mark takes the first
    // backsight, and each high scale is offset by its rod's constant. A
    // high reading left blank was not taken, and without the rod on the
    // mark (blank, listed by the B record) the rods' order is not known:
    // either leaves the running without a difference to check.
    const std::optional<double> bsHighTaken = TakenValue(Cols(rec, 62, 68));
    const std::optional<double> fsHighTaken = TakenValue(Cols(rec, 70, 76));
    if (!bsHighTaken) Finding(Span(62, 68), "Error-Backsight high scale reading blank");
    if (!fsHighTaken) Finding(Span(70, 76), "Error-Foresight high scale reading blank");
    const std::optional<double> rodOnMark = TakenValue(Col(strBRecord, 64));
    if (!bsHighTaken || !fsHighTaken || !rodOnMark) {
      blnElevDiffUnknown = true;
      return;
    }
    double bsHigh = *bsHighTaken, fsHigh = *fsHighTaken;
    const long n = CLngRound(intSetupCount + *rodOnMark);
    if (n % 2 == 0) {
      bsHigh -= dblRod1Const;
      fsHigh -= dblRod2Const;
    } else {
      bsHigh -= dblRod2Const;
      fsHigh -= dblRod1Const;
    }
    dblElevDiff += ((bsHigh - fsHigh) + (bs - fs)) / 2;
  }

  void SRecord(std::string_view rec) {
    // The record after the setup; an empty line right after it is passed
    // over (neither counted nor copied), and the line after it read instead.
    if (lines_.Next(strNextRecord) && strNextRecord.empty()) lines_.Next(strNextRecord);
    if (!blnRunningOpen) {
      Finding(kWholeRecord, "Error-Beginning record not found");
      blnRunningOpen = true;
    }
    const std::optional<double> setupNo = TakenValue(Cols(rec, 2, 4));
    if (!setupNo || *setupNo == 0)
      Finding(Span(2, 4), "Error-Invalid setup number");
    else if (*setupNo != intSetupCount + 1)
      Finding(Span(2, 4), "Error-Setup number out of sequence and/or setup missing");
    SightRows(rec, 14, 17, "backsight");
    // A distance left blank was not measured (no distance of 0): listed as
    // blank, and the running has no sums to check the E record's against.
    const std::optional<double> bsDist = TakenValue(Cols(rec, 22, 26)), fsDist = TakenValue(Cols(rec, 44, 48));
    if (!bsDist)
      Finding(Span(22, 26), "Error-Backsight distance blank");
    else if (*bsDist == 0)
      Finding(Span(22, 26), "Error-Backsight distance zero");
    SightRows(rec, 36, 39, "foresight");
    if (!fsDist)
      Finding(Span(44, 48), "Error-Foresight distance blank");
    else if (*fsDist == 0)
      Finding(Span(44, 48), "Error-Foresight distance zero");

    ++intSetupCount;
    GrowTo(sngSetupUpperTemp, static_cast<std::size_t>(intSetupCount) + 1);
    GrowTo(lngSetupLine, static_cast<std::size_t>(intSetupCount) + 1);
    if (bsDist && fsDist) {
      dblSumBSDist += *bsDist;
      dblSumFSDist += *fsDist;
    } else {
      blnDistanceBlank = true;
    }
    // A reading left blank was not taken (no reading of 0): listed, and the
    // running has no difference to check the E record's against.
    const std::optional<double> bsReading = TakenValue(Cols(rec, 6, 12)), fsReading = TakenValue(Cols(rec, 28, 34));
    if (!bsReading || !fsReading) blnElevDiffUnknown = true;
    AddSetupElevDiff(rec, bsReading.value_or(0), fsReading.value_or(0));

    SightLengthRow(rec, 22, bsDist, "Backsight");
    SightLengthRow(rec, 44, fsDist, "Foresight");
    if (bsDist && fsDist && ExceedsInDigits(std::fabs(*bsDist - *fsDist), sngSetupImbalance, 2))
      Finding(kWholeRecord, "Warning-Setup imbalance (" + FormatNumber(*bsDist - *fsDist, "##0.00") +
                                ") exceeds limit |" + FormatSingle(sngSetupImbalance, "#0.00") + "|");
    if (!bsReading)
      Finding(Span(6, 12), "Error-Backsight reading blank");
    else if (*bsReading < 0.5 && intSetupCount > 1)
      Finding(Span(6, 12), "Warning-Backsight reading (" + PadFormat(*bsReading, "0.00000") + ") below 0.5 meter");
    // The last setup before the E record may end on a low reading.
    if (!fsReading)
      Finding(Span(28, 34), "Error-Foresight reading blank");
    else if (*fsReading < 0.5 && (strNextRecord.empty() || strNextRecord[0] != 'E'))
      Finding(Span(28, 34), "Warning-Foresight reading (" + PadFormat(*fsReading, "0.00000") + ") below 0.5 meter");

    const std::optional<double> lowerTaken = TakenValue(Cols(rec, 50, 54));
    const std::optional<double> upperTaken = TakenValue(Cols(rec, 56, 60));
    if (!lowerTaken || !upperTaken) {
      Finding(kWholeRecord, std::string("Error-Probe temperature(s) blank") + (blnPredictHint ? kPredictHint : ""));
      return;
    }
    float lower = static_cast<float>(*lowerTaken);
    float upper = static_cast<float>(*upperTaken);
    if (Col(strInstRecord, 70) == "F") {
      lower = FahrenheitToCelsius(lower);
      upper = FahrenheitToCelsius(upper);
    }
    sngSetupUpperTemp.back() = upper;
    lngSetupLine.back() = lngLineNo;
    if (lower < -40 || lower > 60)
      Finding(Span(50, 54), "Error-Lower probe temperature (" + PadSingle(lower, "##0.0") +
                                ") is out of range (-40 to 60 deg Celsius)");
    dblSumLowerTemp += lower;
    if (upper < -40 || upper > 60)
      Finding(Span(56, 60), "Error-Upper probe temperature (" + PadSingle(upper, "##0.0") +
                                ") is out of range (-40 to 60 deg celsius)");
    dblSumUpperTemp += upper;
    ++intProbeSetupCount;
    sngGradient = upper - lower;
    if (sngGradient < -3 || sngGradient > 1)
      Finding(Span(50, 60), "Warning-Temperature gradient (" + PadSingle(sngGradient, "#0.0") +
                                ") is out of range (-3 to 1 deg celsius)");
    if (intSetupCount > 1 && sngPrevGradient && std::fabs(*sngPrevGradient - sngGradient) > 3)
      Finding(kWholeRecord, "Warning-Change in temperature gradients between setups (" +
                                PadSingle(*sngPrevGradient - sngGradient, "#0.0") + ") exceeds tol (" +
                                kPlusMinus + "3 deg celsius)");
    sngPrevGradient = sngGradient;
  }

  // --- E record ----------------------------------------------------------------

  // Blank / the running's mean against the record's. The running's mean is
  // over the setups that read their probes (a blank is no temperature of 0
  // degrees); with none there is no mean to check.
  void MeanTempRows(std::string_view rec, int a, double sum, const std::string& which) {
    const std::optional<double> given = TakenValue(Cols(rec, a, a + 4));
    if (!given) {
      Finding(Span(a, a + 4), "Error-Mean " + which + " probe temperature blank");
      return;
    }
    const std::optional<double> mean = MeanOverTaken(sum, intProbeSetupCount);
    if (!mean) return;
    float t = static_cast<float>(*given);
    if (strTempScale == "F") t = FahrenheitToCelsius(t);
    if (std::fabs(*mean - t) > 0.1)
      Finding(Span(a, a + 4), "Error-Mean " + which + " probe temperature does not check");
  }

  void ERecord(std::string_view rec) {
    if (intSetupCount == 0) {
      // A running without setups takes its setup values from its own totals
      // (a blank count makes no setups; a blank mean, listed below, gives
      // the setups no temperature).
      if (const std::optional<double> setups = TakenValue(Cols(rec, 49, 51)))
        intSetupCount = std::max<int>(0, CIntRound(*setups));
      const auto celsius = [this](std::optional<double> v) -> std::optional<float> {
        if (!v) return std::nullopt;
        const float t = static_cast<float>(*v);
        return strTempScale == "F" ? FahrenheitToCelsius(t) : t;
      };
      const std::optional<float> meanLower = celsius(TakenValue(Cols(rec, 77, 81)));
      const std::optional<float> meanUpper = celsius(TakenValue(Cols(rec, 83, 87)));
      sngSetupUpperTemp.assign(static_cast<std::size_t>(intSetupCount) + 1, meanUpper);
      sngSetupUpperTemp[0] = std::nullopt;
      intProbeSetupCount = intSetupCount;
      lngSetupLine.assign(static_cast<std::size_t>(intSetupCount) + 1, 0);
      dblSumLowerTemp = meanLower ? static_cast<double>(*meanLower) * intSetupCount : 0;
      dblSumUpperTemp = meanUpper ? static_cast<double>(*meanUpper) * intSetupCount : 0;
    }
    const std::string_view point = Cols(rec, 3, 6);
    const std::optional<double> endPoint = TakenValue(point);
    if (!endPoint)
      Finding(Span(3, 6), "Error-Ending point number blank");
    else if (*endPoint == 0)
      Finding(Span(3, 6), "Error-Ending point number zero");
    // A point left blank, at either end, is compared with nothing.
    if (endPoint && intStartPoint && CIntRound(*endPoint) == *intStartPoint)
      Finding(Span(3, 6), "Error-Ending point = starting point");
    Blank1(rec, 8, 32, Span(8, 32),
           ("Error-Ending mark designation for point " + TrimBlanks(point) + " blank").c_str());
    const std::string_view temp = Cols(rec, 34, 38);
    if (Blank(temp))
      Finding(Span(34, 38), "Error-Ending temperature blank");
    else if (!IsValidAirTemp(temp, strTempScale))
      Finding(Span(34, 38), "Error-Invalid ending temperature");
    CodeRows(rec, 40, "Error-Wind code blank", "Error-Invalid wind code");
    CodeRows(rec, 42, "Error-Sun code blank", "Error-Invalid sun code");
    TimeRows(rec, 44, 47, "Error-Ending time blank",
             "Warning-Ending time < 0500.  May be PM rather than 24-hr time", "Error-Invalid ending time");
    // A time left blank is no time: nothing is compared with it.
    if (const std::optional<double> end = TakenValue(Cols(rec, 44, 47));
        end && intStartTime && CLngRound(*end) < CIntRound(*intStartTime))
      Finding(Span(44, 47), "Error-Ending time before starting time");
    // A blank count of setups is an invalid one (named once, as a count of
    // 0 is); a blank rod code is not the two-scale code 316.
    const std::optional<double> setups = TakenValue(Cols(rec, 49, 51));
    const std::optional<double> rod1Code = TakenValue(Cols(strInstRecord, 22, 24));
    if (setups && *setups != 0 && CLngRound(*setups) % 2 != 0 && !(rod1Code && *rod1Code == 316) &&
        TrimBlanks(strLastRod1Serial) != TrimBlanks(strLastRod2Serial))
      Finding(Span(49, 51), "Warning-Even number of setups required with two rods");
    else if (!setups || *setups == 0)
      Finding(Span(49, 51), "Error-Invalid number of setups");

    // A sight distance left blank leaves the running without sums: the
    // record's imbalance and length are checked against nothing.
    const std::string_view imbalance = Cols(rec, 53, 57);
    const double runImbalance = dblSumBSDist - dblSumFSDist;
    if (const std::optional<double> given = TakenValue(imbalance); !given)
      Finding(Span(53, 57), "Error-Running imbalance blank");
    else if (!blnDistanceBlank && ExceedsInDigits(std::fabs(*given - runImbalance), 0.2, 2))
      Finding(Span(53, 57), "Error-Running imbalance (" + TrimBlanks(imbalance) +
                                ") does not check setup data (" + FormatNumber(runImbalance, "##0.0") + ")");
    else if (ExceedsInDigits(std::fabs(*given), sngRunImbalance, 1))
      Finding(Span(53, 57), std::string("Warning-Running imbalance limit (") + kPlusMinus +
                                FormatSingle(sngRunImbalance, "##") + ") Exceeded");
    const std::string_view length = Cols(rec, 59, 64);
    const double runDistance = dblSumBSDist + dblSumFSDist;
    // A blank length is an invalid one (named once, as a length of 0 is).
    if (const std::optional<double> given = TakenValue(length); !given || *given <= 0)
      Finding(Span(59, 64), "Error-Invalid section length");
    else if (!blnDistanceBlank && std::fabs(*given - runDistance) > 0.2)
      Finding(Span(59, 64), "Error-Running distance (" + TrimBlanks(length) +
                                ") does not check setup data (" + FormatNumber(runDistance, "###0.00") + ")");
    const std::string_view elevDiff = Cols(rec, 66, 75);
    const std::optional<double> givenDiff = TakenValue(elevDiff);
    if (!givenDiff || *givenDiff == 0)
      Finding(Span(66, 75), "Error-Elevation difference exactly zero or blank");
    else if (!blnElevDiffUnknown && std::fabs(*givenDiff - dblElevDiff) > 0.0002)
      Finding(Span(66, 75), "Error-Elevation difference (" + TrimBlanks(elevDiff) +
                                ") does not check setup data (" + FormatNumber(dblElevDiff, "###0.00000") + ")");
    const std::string_view rejection = Col(rec, 89);
    if (!rejection.empty() && rejection != "F" && rejection != " ")
      Finding(At(89), "Error-Invalid field rejection code");
    const std::string_view rodOnMark = Col(rec, 91);
    if (rodOnMark.empty() || rodOnMark == " ")
      Finding(At(91), "Error-Ending rod-on-mk missing");
    else if (rodOnMark != "1" && rodOnMark != "2")
      Finding(At(91), "Error-Invalid rod-on-mk number");
    MeanTempRows(rec, 77, dblSumLowerTemp, "lower");
    MeanTempRows(rec, 83, dblSumUpperTemp, "upper");
    // A setup whose probes were blank has no temperature to differ from the
    // mean.
    const std::optional<double> meanUpper = MeanOverTaken(dblSumUpperTemp, intProbeSetupCount);
    for (int k = 1; meanUpper && k <= intSetupCount; ++k) {
      const auto i = static_cast<std::size_t>(k);
      if (sngSetupUpperTemp[i] && std::fabs(*meanUpper - *sngSetupUpperTemp[i]) > 3)
        Finding(Span(83, 87), "Warning-Setup " + std::to_string(k) + " temperature > 3 deg C different from mean",
                lngSetupLine[i]);
    }
    dblSumBSDist = dblSumFSDist = dblElevDiff = dblSumLowerTemp = dblSumUpperTemp = 0;
    blnElevDiffUnknown = blnDistanceBlank = false;
    intStartPoint = 0;
    intSetupCount = intProbeSetupCount = 0;
    blnRunningOpen = false;
  }

  std::string& order_;
  std::string& cls_;
  LvlCheckOutput& out_;
  LineCursor lines_{{}};  // the lines of the text checked
  std::string failure_;
  std::string lookupMsg_;  // the equipment look-ups' message, kept from record to record
  std::string_view prevKey_;  // the previous record's first 92 characters, trimmed

  long lngLineNo = 0;
  bool blnFinding = false;
  std::string_view strNextRecord;
  bool blnInstSeen = false;
  bool blnRunningOpen = false;
  bool blnPredictHint = true;
  // A term of the running's elevation difference was left blank (a
  // reading, a high reading, the rod on the mark, an offset's direction).
  bool blnElevDiffUnknown = false;
  bool blnDistanceBlank = false;  // a setup of the running left a sight distance blank
  std::string strInstRecord, strBRecord, strTempScale;
  // None when the C record left it blank, or before any C record.
  std::optional<float> sngCollTemp;
  std::string strLastCollDate, strLastInstSerial, strLastRod1Serial, strLastRod2Serial;
  double dblRod1Const = 0, dblRod2Const = 0;
  // None when the B record left it blank; 0 before any B record and after
  // an E record (an O record out of order compares with 0).
  std::optional<int> intStartPoint = 0;
  std::optional<double> intStartTime;  // none when the B record left it blank
  int intSetupCount = 0;
  // The setups of the running whose probe temperatures are in the sums.
  int intProbeSetupCount = 0;
  double dblSumBSDist = 0, dblSumFSDist = 0, dblElevDiff = 0, dblSumLowerTemp = 0, dblSumUpperTemp = 0;
  // Each setup's upper probe temperature, none when its probes were blank
  // (element 0: the running's starting temperature).
  std::vector<std::optional<float>> sngSetupUpperTemp{std::nullopt};
  std::vector<long> lngSetupLine{0};
  float sngGradient = 0;
  // The gradient of the last setup that read its probes; none before any
  // (a second setup after a first whose probes were blank has no gradient
  // to be compared with).
  std::optional<float> sngPrevGradient;
};

}  // namespace

bool IsValidAirTemp(std::string_view text, std::string_view scale) {
  const std::optional<double> taken = TakenValue(text);
  if (!taken) return false;
  float t = static_cast<float>(*taken);
  if (scale == "F") t = FahrenheitToCelsius(t);
  return t > -40 && t < 50;
}

bool IsValidCode012(std::string_view code) { return code == "0" || code == "1" || code == "2"; }

std::string CheckLvlText(std::string_view fieldText, std::string& order, std::string& cls,
                         LvlCheckOutput& out) {
  LvlRun run(order, cls, out);
  return run.Run(fieldText);
}

std::string LvlListingPath(const std::string& lvlFile) {
  return FileOnDisk(lvlFile.substr(0, lvlFile.size() >= 4 ? lvlFile.size() - 4 : 0) + "_lvl.err");
}

std::filesystem::path LvlBackupPath() { return ScratchFolder() / kLvlBackupName; }

void CheckLvlFile(const std::string& lvlFile, std::string& order, std::string& cls,
                  int32_t& errors, int32_t& warnings, std::string& ErrMsg) {
  errors = 0;
  ErrMsg = LoadDefaultTolerances(order, cls);
  if (!ErrMsg.empty()) return;
  // The field file is this check's from its reading to its rewrite.
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(std::filesystem::path(lvlFile))); !why.empty()) {
    ErrMsg = why;
    return;
  }
  std::string bytes;
  if (std::string why = ReadWholeFile(lvlFile, bytes); !why.empty()) {
    ErrMsg = "Unable to read " + lvlFile + "!\r\n" + why;
    return;
  }
  EquipWorkFileScope scope(lvlFile);
  LvlCheckOutput out;
  ErrMsg = CheckLvlText(bytes, order, cls, out);
  if (!ErrMsg.empty()) return;
  errors = out.errors;
  warnings += out.warnings;

  const std::string listing = LvlListingPath(lvlFile);
  strErrFileName = listing;
  // The listing is made afresh by every check, whole from the field file:
  // the old one is deleted, as the other writers of this listing do.
  if (std::string why = WriteWholeOutput(listing, out.listing, OldVersion::Delete); !why.empty()) {
    ErrMsg = "Unable to create " + listing + "!\r\n" + why;
    return;
  }
  const std::filesystem::path backup = LvlBackupPath();
  if (std::string why = ReplaceFileSafely(backup, bytes, OldVersion::Delete); !why.empty()) {
    ErrMsg = "Unable to keep the previous version as " + backup.string() + "!\r\n" + why;
    return;
  }
  if (std::string why = ReplaceFileSafely(lvlFile, out.rewritten, OldVersion::Delete); !why.empty())
    ErrMsg = "Unable to rewrite " + lvlFile + "!\r\n" + why;
}
