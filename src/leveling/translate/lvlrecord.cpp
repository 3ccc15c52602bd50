#include "leveling/translate/lvlrecord.h"

#include "leveling/translate/leveldefaults.h"
#include "leveling/common/marktable.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/texthelpers.h"

namespace {

constexpr const LvlLayout* kLayouts[] = {&LvlAgency,     &LvlProject, &LvlLineTitle, &LvlNote,
                                         &LvlInstrument, &LvlCollimation, &LvlBegin, &LvlOffset,
                                         &LvlSetup,      &LvlEnd,     &LvlOldSetup};

// One record being written: fields in column order, each after blanks up to
// its first column. The first refusal is kept and the line is then dropped.
class LvlLine {
 public:
  explicit LvlLine(const LvlLayout& layout) : layout_(layout), text_(1, layout.letter) {}

  // How far a value may reach: its own columns; also the blank columns up to
  // the next field (a negative one-digit code); or to the end of the line
  // (the note).
  enum class Fit { Field, Gap, Whole };

  LvlLine& put(std::string_view name, std::string_view value, Fit fit = Fit::Field) {
    if (!error_.empty()) return *this;
    const auto cols = layout_.columns;
    std::size_t i = 0;
    while (i < cols.size() && cols[i].name != name) ++i;
    if (i == cols.size()) {
      error_ = std::string(layout_.kind) + " record has no field " + std::string(name) + ".";
      return *this;
    }
    const LvlColumn& col = cols[i];
    std::string text(value);
    for (char& c : text)
      if (c == '\r' || c == '\n') c = ' ';  // a record never takes two lines
    const std::size_t first = static_cast<std::size_t>(col.start - 1);
    std::size_t last = first + static_cast<std::size_t>(col.width);  // columns first+1..last
    if (fit == Fit::Gap)
      last = i + 1 < cols.size() ? static_cast<std::size_t>(cols[i + 1].start - 1)
                                 : static_cast<std::size_t>(kLvlRecordWidth);
    if (text_.size() < first) text_.append(first - text_.size(), ' ');
    if (fit != Fit::Whole && first + text.size() > last) {
      const std::string where = last == first + 1 ? "column " + std::to_string(col.start)
                                                  : "columns " + std::to_string(col.start) + "-" +
                                                        std::to_string(last);
      error_ = std::string(layout_.kind) + " record: " + std::string(col.caption) + " \"" + text +
               "\" does not fit " + where + ".";
      return *this;
    }
    text_ += text;
    return *this;
  }

  LvlLine& refuse(std::string why) {
    if (error_.empty()) error_ = std::string(layout_.kind) + " record: " + why;
    return *this;
  }

  std::string finish(std::string& file) const {
    if (!error_.empty()) return error_;
    file += text_;
    file += "\r\n";
    return {};
  }

 private:
  const LvlLayout& layout_;
  std::string text_;
  std::string error_;
};

// The field forms: padded number, plain number, text of width n.
std::string Padded(double value, std::string_view mask) { return PadFormat(value, mask); }
std::string PaddedSingle(float value, std::string_view mask) {
  return PadFormat(std::string_view(FormatSingle(value, mask)), mask);
}
std::string Plain(double value, std::string_view mask) { return FormatNumber(value, mask); }
// A text holding a number is formatted as that number; any other passes.
std::string PlainText(const std::string& text, std::string_view mask) {
  return IsNumericText(text) ? FormatNumber(Val(text), mask) : text;
}
std::string Text(const std::string& text, int width) { return PadField(text, width); }

bool InTable(int ssn) { return ssn >= 0 && ssn < kMarkTableSize; }
std::string Designation25(int ssn) { return strMarkDesig[ssn].substr(0, 25); }
std::string SsnOutside(int ssn) { return "SSN " + std::to_string(ssn) + " is outside 0-9999."; }

}  // namespace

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
  LvlLine line(LvlBegin);
  if (!InTable(ssn)) return line.refuse(SsnOutside(ssn)).finish(file);
  line.put("Observer", Text(observer, 3))
      .put("Recorder", Text(recorder, 3))
      .put("Ssn", Padded(ssn, "###0"))
      .put("Designation", Designation25(ssn));
  if (startTemp > -99.0f) line.put("Temperature", PaddedSingle(startTemp, "##0.0"));
  if (windCode >= 0) line.put("Wind", Plain(windCode, "0")).put("Sun", Plain(sunCode, "0"), LvlLine::Fit::Gap);
  line.put("Time", startTime)
      .put("Date", runDate)
      .put("RodOnMark", Plain(rodOnMark, "0"))
      .put("InstHeight", PadFormat(std::string_view(instHeight), "0.00"));
  if (probesObserved) {
    const LevelingDefaults& d = LvlDefaults();
    line.put("LowerProbeHt", PlainText(d.txtLProbeHt, "0.0"))
        .put("UpperProbeHt", PlainText(d.txtUProbeHt, "0.0"))
        .put("TempSource", "O");
  } else {
    line.put("TempSource", "P");
  }
  return line.finish(file);
}

std::string WriteLvlCRecord(std::string& file, const std::string& collTime,
                            const std::string& collDate, double collimation, float collTemp,
                            const std::string& tempScale) {
  const LevelingDefaults& d = LvlDefaults();
  LvlLine line(LvlCollimation);
  line.put("InstCode", PlainText(d.txtInstCode, "000"))
      .put("InstSerial", Text(d.txtInstSerial, 8))
      .put("Time", collTime)
      .put("Date", collDate)
      .put("Collimation", Padded(collimation, "#0.000"))
      .put("Applied", Text(d.cboColApp, 1));
  // The temperature is compared as the number its text reads back as.
  if (Val(FormatSingle(collTemp, "")) > -99) line.put("Temperature", PaddedSingle(collTemp, "##0.0"));
  line.put("TempScale", Text(tempScale, 1));
  return line.finish(file);
}

std::string WriteLvlERecord(std::string& file, int16_t ssn, float endTemp, int16_t windCode,
                            int16_t sunCode, const std::string& endTime, int16_t setupCount,
                            float runImbalance, float runDistance, double elevDiff,
                            bool probesObserved, double meanLowerTemp, double meanUpperTemp,
                            int16_t endRodOnMark) {
  LvlLine line(LvlEnd);
  if (!InTable(ssn)) return line.refuse(SsnOutside(ssn)).finish(file);
  line.put("Ssn", Padded(ssn, "###0")).put("Designation", Designation25(ssn));
  if (endTemp > -99.0f) line.put("Temperature", PaddedSingle(endTemp, "##0.0"));
  if (windCode >= 0) line.put("Wind", Plain(windCode, "0"));
  if (sunCode >= 0) line.put("Sun", Plain(sunCode, "0"));
  line.put("Time", endTime)
      .put("SetupCount", Padded(setupCount, "##0"))
      .put("Imbalance", PaddedSingle(runImbalance, "##0.0"))
      .put("Distance", PaddedSingle(runDistance, "###0.0"))
      .put("ElevDiff", Padded(elevDiff, "###0.00000"));
  if (probesObserved && setupCount > 0)
    line.put("MeanLowerTemp", Padded(meanLowerTemp, "##0.0"))
        .put("MeanUpperTemp", Padded(meanUpperTemp, "##0.0"));
  // A negative ending rod (a run that ended short of its closing point) is
  // not known: the column stays blank for the check to report.
  if (endRodOnMark >= 0) line.put("EndRodOnMark", Padded(endRodOnMark, "0"));
  return line.finish(file);
}

std::string WriteLvlIRecord(std::string& file, const std::string& probeHeight,
                            const std::string& tempScale) {
  const LevelingDefaults& d = LvlDefaults();
  LvlLine line(LvlInstrument);
  line.put("InstCode", PlainText(d.txtInstCode, "000"))
      .put("InstSerial", Text(d.txtInstSerial, 8))
      .put("StadiaFactor", PlainText(d.txtStadiaF, "000"))
      .put("StadiaCode", Text(d.cboStadiaCode, 1))
      .put("Rod1Code", PlainText(d.txtRod1Code, "000"))
      .put("Rod1Serial", Text(d.txtRod1Serial, 8));
  if (Val(d.txtRod1Const) > 0) line.put("Rod1Const", Padded(Val(d.txtRod1Const), "000.00"));
  if (!TrimBlanks(d.txtRod2Serial).empty())
    line.put("Rod2Code", PlainText(d.txtRod2Code, "000")).put("Rod2Serial", Text(d.txtRod2Serial, 8));
  if (Val(d.txtRod2Const) > 0) line.put("Rod2Const", Padded(Val(d.txtRod2Const), "000.00"));
  line.put("RodUnits", Text(d.cboUnits, 2))
      .put("ProbeHeight", PlainText(probeHeight, "0.00"))
      .put("TempScale", Text(tempScale, 1))
      .put("TimeZone", Text(d.cboTimeZone, 1))
      .put("Order", d.txtOrder)
      .put("Class", d.txtClass);
  return line.finish(file);
}

std::string WriteLvlNRecord(std::string& file, const std::string& note) {
  LvlLine line(LvlNote);
  line.put("Note", note, LvlLine::Fit::Whole);
  return line.finish(file);
}

std::string WriteLvlSRecord(std::string& file, int16_t setupNo, double bsReading, int16_t bsCount,
                            float bsStdErr, float bsDistance, double fsReading, int16_t fsCount,
                            float fsStdErr, float fsDistance, float& lowerTemp, float& upperTemp,
                            double bsHighReading, double fsHighReading) {
  constexpr float kNoStdErr = 9.99f, kNoTemp = -99.0f;
  LvlLine line(LvlSetup);
  line.put("SetupNo", Padded(setupNo, "##0"))
      .put("BsReading", Padded(bsReading, "0.00000"))
      .put("BsCount", Padded(bsCount, "#0"));
  if (bsStdErr != kNoStdErr) line.put("BsStdErr", PaddedSingle(bsStdErr, "0.00"));
  line.put("BsDistance", PaddedSingle(bsDistance, "#0.00"))
      .put("FsReading", Padded(fsReading, "0.00000"))
      .put("FsCount", Padded(fsCount, "#0"));
  if (fsStdErr != kNoStdErr) line.put("FsStdErr", PaddedSingle(fsStdErr, "0.00"));
  line.put("FsDistance", PaddedSingle(fsDistance, "#0.00"));
  const bool temps = lowerTemp != kNoTemp && upperTemp != kNoTemp;
  if (temps)
    line.put("LowerTemp", PaddedSingle(lowerTemp, "##0.0"))
        .put("UpperTemp", PaddedSingle(upperTemp, "##0.0"));
  if (bsHighReading > 0) line.put("BsHighReading", Padded(bsHighReading, "0.00000"));
  if (fsHighReading > 0) line.put("FsHighReading", Padded(fsHighReading, "0.00000"));
  std::string error = line.finish(file);
  if (error.empty() && temps) lowerTemp = upperTemp = kNoTemp;
  return error;
}
