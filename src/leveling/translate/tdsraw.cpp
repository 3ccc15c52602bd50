#include "leveling/translate/tdsraw.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "leveling/translate/leveldefaults.h"
#include "leveling/translate/lvlrecord.h"
#include "leveling/translate/rawtranslate.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/calcs.h"
#include "platform/largebuffer.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A tagged date "DTmm-dd-yyyy" as yymmdd.
std::string TaggedDate(std::string_view field) {
  return std::string(field.size() >= 2 ? field.substr(field.size() - 2) : field) +
         std::string(MidText(field, 3, 2)) + std::string(MidText(field, 6, 2));
}
// A tagged time "TMhh:mm:ss" as hhmm.
std::string TaggedTime(std::string_view field) {
  return std::string(MidText(field, 3, 2)) + std::string(MidText(field, 6, 2));
}
// The field without its two-letter tag.
std::string_view Untagged(std::string_view field) { return MidText(field, 3); }

// Whether a file's last record, with no line end after it, was cut short:
// a reading without its distance field, or a closing comment that stops
// inside its fixed text or before its SSN ends.
bool IsCutRecord(std::string_view line) {
  if (StartsWith(line, "LB")) return SplitFields(line).size() < 6;
  if (line.size() < 3 && StartsWith("LB,", line)) return true;
  const std::string_view f0 = line.substr(0, line.find(','));
  for (const std::string_view fixed : {"--BS to Benchmark", "--BS to Control Benchmark",
                                       "--FS to Sideshot", "--FS to Benchmark", "--FS to Control Benchmark"})
    if (f0.size() < fixed.size() && f0.size() >= 8 && StartsWith(fixed, f0)) return true;
  // The closing point's SSN: four characters seven after the fixed text.
  if (StartsWith(f0, "--FS to Benchmark")) return f0.size() < 28;
  if (StartsWith(f0, "--FS to Control Benchmark")) return f0.size() < 36;
  return false;
}

class TdsTranslation {
 public:
  TdsTranslation(const std::vector<std::string_view>& lines, const RawLines& fileLines,
                 const ObserverTable& observers)
      : lines_(lines), observers_(observers), fileLines_(fileLines) {}

  // "" or the failure.
  // `room`: about the size the field file will take.
  std::string Run(std::size_t room) {
    ReserveLarge(lvl_, room);
    tempScale_ = StoredTempScale();
    for (const std::string_view line : lines_)
      if (StartsWith(line, "--33")) probesObserved_ = true;
    for (index_ = 0; index_ < lines_.size() && failure_.empty(); ++index_) {
      SplitFieldViews(lines_[index_], ',', fields_);
      Handle();
    }
    if (failure_.empty() && setupOpen_) {
      // The file ends inside a setup: a running that it opened holds
      // nothing, and goes too.
      if (setupNo_ == 0 && runningOpenedInSetup_) {
        lvl_.resize(lvlBeforeRunning_);
        runningOpen_ = false;
      }
      leftOut_.setupLine = fileLines_.number(setupStart_);
    }
    if (failure_.empty() && runningOpen_) leftOut_.runningLine = fileLines_.number(runningStart_);
    return failure_;
  }

  // What the file ends inside: a setup, a running without its close.
  const LeftOutAtEnd& leftOut() const { return leftOut_; }

  const std::string& lvl() const { return lvl_; }
  const std::string& listing() const { return listing_; }

 private:
  void Fail(const std::string& why) {
    if (failure_.empty()) failure_ = "Line " + std::to_string(fileLines_.number(index_)) + ": " + why;
  }
  // Field k of the current record, or a failure naming it.
  bool Need(std::size_t k) {
    if (k < fields_.size()) return true;
    Fail("field " + std::to_string(k) + " is missing (" + std::string(lines_[index_]) + ").");
    return false;
  }
  // A whole number of a field; `blank` is what a field left blank gives
  // (none: the field cannot be left blank, and its record fails naming it).
  bool Int16Of(std::string_view text, int16_t& out, std::optional<int16_t> blank = std::nullopt,
               const char* what = "SSN") {
    if (std::string why = RawInt16(text, out, blank, what); !why.empty()) {
      Fail(why);
      return false;
    }
    return true;
  }
  // A rod on the mark left blank is none: the E record leaves it blank.
  bool RodOnMarkOf(std::string_view text, int16_t& out) { return Int16Of(text, out, int16_t{-1}); }
  // A wind or sun code: -1 (not observed, written blank) when it is blank.
  bool CodeOf(std::string_view text, int16_t& out) {
    if (LvlCodeValue(text, out)) return true;
    Fail("number too large (" + std::string(text) + ").");
    return false;
  }
  void Write(const std::string& refusal) {
    if (!refusal.empty()) Fail(refusal);
  }
  // Wind from the first character of a weather field, sun from its last.
  bool Weather(std::string_view field) {
    return CodeOf(field.substr(0, 1), wind_) &&
           CodeOf(field.empty() ? field : field.substr(field.size() - 1), sun_);
  }

  void Handle() {
    const std::string_view f0 = fields_[0];
    if (StartsWith(f0, "--")) return Comment(f0);
    const std::string_view type = f0.substr(0, 2);
    if (type == "JB") {
      if (!Need(3)) return;
      date_ = TaggedDate(fields_[2]);
      time_ = TaggedTime(fields_[3]);
      ClearReadings();
    } else if (type == "LB") {
      if (!Need(5)) return;
      if (!setupOpen_) {
        setupOpen_ = true;
        setupStart_ = index_;
        backsightInSetup_ = runningOpenedInSetup_ = false;
      }
      AddReading(Untagged(fields_[4]));
      groupDistance_ = static_cast<float>(LvlFieldValue(Untagged(fields_[5])));
    } else if (type == "LL") {
      if (!Need(5) || !Int16Of(Untagged(fields_[2]), ssn_)) return;
      date_ = TaggedDate(fields_[4]);
      time_ = TaggedTime(fields_[5]);
    } else if (type == "SP") {
      if (Need(1)) Int16Of(Untagged(fields_[1]), ssn_);
    }
  }

  void Comment(std::string_view f0) {
    const std::string_view kind = f0.substr(0, 4);
    if (kind == "--01") {
      if (!Need(4)) return;
      const std::string_view d = fields_[1];
      date_ = std::string(d.size() >= 2 ? d.substr(d.size() - 2) : d) + std::string(d.substr(0, 4));
      std::string bad;
      const std::string line =
          LookUpObserver(observers_, TrimBlanks(fields_[2]), observer_, instHeight_, bad);
      if (!bad.empty()) return Fail(bad);
      if (!line.empty()) listing_ += line + "\r\n";
      tempScale_ = TrimBlanks(fields_[4]);
      LvlDefaults().cboTempScale = tempScale_;
    } else if (kind == "--02") {
      if (!Need(4)) return;
      LevelingDefaults& d = LvlDefaults();
      d.txtInstSerial = TrimBlanks(fields_[1]);
      // A blank collimation stays blank in the C record.
      const std::optional<double> seconds = TakenValue(TrimBlanks(fields_[2]));
      collimation_ = seconds ? CollimationPerMetre(*seconds) : kLvlNoValue;
      d.txtRod1Serial = TrimBlanks(fields_[3]);
      d.txtRod2Serial = TrimBlanks(fields_[4]);
      Write(WriteLvlIRecord(lvl_, instHeight_, tempScale_));
    } else if (kind == "--11") {
      if (!Need(4)) return;
      time_ = TrimBlanks(fields_[1]);
      if (!RodOnMarkOf(TrimBlanks(fields_[2]), endRodOnMark_)) return;
      // A temperature left blank is none (-99): written blank, never 0.0.
      startTemp_ = LvlTempValue(TrimBlanks(fields_[3]));
      if (!Weather(fields_[4])) return;
      if (!cWritten_) {
        Write(WriteLvlCRecord(lvl_, time_, date_, collimation_, startTemp_, tempScale_));
        cWritten_ = true;
      }
    } else if (kind == "--33") {
      // A missing or empty field carries no value and adds nothing.
      if (const std::optional<double> lower = FieldTaken(1)) {
        lowerProbe_ = static_cast<float>(*lower);
        lowerSum_ += lowerProbe_;
        ++lowerCount_;
      }
      if (const std::optional<double> upper = FieldTaken(2)) {
        upperProbe_ = static_cast<float>(*upper);
        upperSum_ += upperProbe_;
        ++upperCount_;
      }
    } else if (kind == "--99") {
      if (!Need(4)) return;
      time_ = TrimBlanks(fields_[1]);
      if (!RodOnMarkOf(TrimBlanks(fields_[2]), endRodOnMark_)) return;
      endTemp_ = LvlTempValue(TrimBlanks(fields_[3]));
      Weather(fields_[4]);
    } else if (StartsWith(f0, "--BS to ")) {
      backsightInSetup_ = true;
      CloseGroup(bs_);
      bs_.distance = groupDistance_;
      groupDistance_ = 0;
      if (StartsWith(f0, "--BS to Benchmark") || StartsWith(f0, "--BS to Control Benchmark"))
        StartRunning();
    } else if (StartsWith(f0, "--FS to Sideshot")) {
      ClearReadings();
      groupDistance_ = 0;
      // Readings of a sideshot alone begin no setup.
      if (!backsightInSetup_) setupOpen_ = false;
    } else if (StartsWith(f0, "--FS to ")) {
      setupOpen_ = false;
      CloseGroup(fs_);
      fs_.distance = groupDistance_;
      ++setupNo_;
      Write(WriteLvlSRecord(lvl_, setupNo_, bs_.mean, bs_.count, bs_.probableError, bs_.distance,
                            fs_.mean, fs_.count, fs_.probableError, fs_.distance, lowerProbe_,
                            upperProbe_, 0, 0));
      runDistance_ += bs_.distance + fs_.distance;
      runImbalance_ += bs_.distance - fs_.distance;
      elevDiff_ += bs_.mean - fs_.mean;
      if (StartsWith(f0, "--FS to Benchmark")) CloseRunning(25);
      else if (StartsWith(f0, "--FS to Control Benchmark")) CloseRunning(33);
    }
  }

  struct Group {
    double mean = 0;
    int16_t count = 0;
    float probableError = 0, distance = 0;
  };

  // A reading of the group: counted, and its value taken unless it is blank.
  void AddReading(std::string_view text) {
    ++readingCount_;
    if (const std::optional<double> reading = Taken(text)) readings_.push_back(*reading);
  }
  // A field's number; none when it is blank (blanks and tabs) or missing.
  static std::optional<double> Taken(std::string_view text) {
    return IsBlankLine(text) ? std::nullopt : TakenValue(text);
  }
  std::optional<double> FieldTaken(std::size_t k) const {
    return k < fields_.size() ? Taken(fields_[k]) : std::nullopt;
  }
  void ClearReadings() {
    readingCount_ = 0;
    readings_.clear();
  }

  // Mean and probable error of the readings that are not blank, the count
  // of all; the list empties.
  void CloseGroup(Group& g) {
    // A group of blank readings alone has no reading.
    g.mean = readings_.empty() ? kLvlNoValue : MeanOfNumbers(readings_);
    g.probableError = 1000.0f * ProbableErrorOfNumbers(readings_);
    g.count = static_cast<int16_t>(std::min<std::size_t>(readingCount_, 32767));
    ClearReadings();
  }

  void StartRunning() {
    lvlBeforeRunning_ = lvl_.size();
    runningOpenedInSetup_ = setupOpen_;
    runningOpen_ = true;
    runningStart_ = index_;
    Write(WriteLvlBRecord(lvl_, observer_, observer_, ssn_, startTemp_, wind_, sun_, time_, date_, 1,
                          instHeight_, probesObserved_));
    time_.clear();
    setupNo_ = 0;
    runDistance_ = runImbalance_ = 0;
  }

  void CloseRunning(int ssnColumn) {
    if (!Int16Of(MidText(fields_[0], ssnColumn, 4), ssn_)) return;
    // The running's closing weather stands two lines further on in the
    // file, blank lines counted (a blank line there is no "--99").
    const long closeLine = fileLines_.number(index_) + 2;
    std::size_t at = index_ + 1;
    while (at < lines_.size() && fileLines_.number(at) < closeLine) ++at;
    if (at < lines_.size() && fileLines_.number(at) == closeLine) {
      std::vector<std::string_view>& close = closeFields_;
      SplitFieldViews(lines_[at], ',', close);
      if (close[0] == "--99") {
        if (close.size() < 5) return Fail("the closing \"--99\" record two lines on lacks fields.");
        time_ = close[1];
        if (!RodOnMarkOf(close[2], endRodOnMark_)) return;
        endTemp_ = LvlTempValue(TrimBlanks(close[3]));
        if (!Weather(close[4])) return;
      }
    }
    // A mean of no probe temperature read stays blank.
    const double meanLower = MeanOverTaken(lowerSum_, lowerCount_).value_or(kLvlNoValue);
    const double meanUpper = MeanOverTaken(upperSum_, upperCount_).value_or(kLvlNoValue);
    Write(WriteLvlERecord(lvl_, ssn_, endTemp_, wind_, sun_, time_, setupNo_, runImbalance_,
                          runDistance_, elevDiff_, probesObserved_, meanLower, meanUpper,
                          endRodOnMark_));
    runningOpen_ = false;
    setupNo_ = 0;
    runDistance_ = runImbalance_ = 0;
    elevDiff_ = 0;
    lowerSum_ = upperSum_ = 0;
    lowerCount_ = upperCount_ = 0;
  }

  const std::vector<std::string_view>& lines_;
  const ObserverTable& observers_;
  const RawLines& fileLines_;  // the raw file's line number of each line
  std::size_t index_ = 0;
  std::vector<std::string_view> fields_, closeFields_;
  std::string failure_, lvl_, listing_;

  std::string tempScale_;
  bool probesObserved_ = false;
  std::string observer_, instHeight_, date_, time_;
  int16_t ssn_ = 0;
  double collimation_ = 0;
  float startTemp_ = -99.0f, endTemp_ = -99.0f;  // none until a record gives one
  int16_t wind_ = -1, sun_ = -1, endRodOnMark_ = 0;
  bool cWritten_ = false;
  std::vector<double> readings_;  // the values of the group's readings that are not blank
  std::size_t readingCount_ = 0;  // and the count of all
  float groupDistance_ = 0;
  Group bs_, fs_;
  int16_t setupNo_ = 0;
  // The setup being read: open from its first reading to its foresight
  // closing.
  bool setupOpen_ = false, backsightInSetup_ = false, runningOpenedInSetup_ = false;
  std::size_t setupStart_ = 0, lvlBeforeRunning_ = 0;
  // The running begun by a backsight to a bench mark and not yet closed.
  bool runningOpen_ = false;
  std::size_t runningStart_ = 0;
  LeftOutAtEnd leftOut_;
  float runDistance_ = 0, runImbalance_ = 0;
  double elevDiff_ = 0;
  float lowerProbe_ = -99, upperProbe_ = -99;
  double lowerSum_ = 0, upperSum_ = 0;
  int lowerCount_ = 0, upperCount_ = 0;
};

}  // namespace

void TranslateTdsRaw(std::string& rawPath, std::string& lvlPath, std::string& errListPath,
                     std::string& ErrMsg, std::string& LeftOutNotice) {
  LeftOutNotice.clear();
  ObserverTable observers;
  ErrMsg = LoadObserverTable(observers, "");
  if (!ErrMsg.empty()) return;
  // Blank lines are passed over; each kept line remembers its number for
  // messages.
  RawLines raw;
  ErrMsg = raw.open(rawPath);
  if (!ErrMsg.empty()) return;
  // A file of no bytes is said to be empty, as every translator says it; a
  // file of blank lines has no "LB," record and gets the format's message.
  if (raw.bytes == 0) {
    ErrMsg = EmptyRawFileMessage(rawPath);
    return;
  }
  bool valid = false;
  for (const std::string_view line : raw.lines)
    if (StartsWith(line, "LB,")) valid = true;
  if (!valid) {
    ErrMsg = "Not a valid raw TDS file.\r\n'LB,' expected in col 1-3 of at least one record.";
    return;
  }
  // A last record that the file's end cuts short is not read: its group
  // does not close, so its setup is left out. It comes off the file's own
  // line table, not a copy (RawLines).
  std::vector<std::string_view>& lines = raw.lines;
  LeftOutAtEnd leftOut;
  if (raw.lastLineUnended && IsCutRecord(lines.back())) {
    leftOut.cutLine = raw.lastLine;
    lines.pop_back();
  }
  TdsTranslation translation(lines, raw, observers);
  ErrMsg = translation.Run(raw.bytes);
  if (!ErrMsg.empty()) return;
  leftOut.setupLine = translation.leftOut().setupLine;
  leftOut.runningLine = translation.leftOut().runningLine;
  if (leftOut.cutLine > 0 && leftOut.setupLine == 0) leftOut.setupLine = leftOut.cutLine;
  ErrMsg = WriteTranslationFiles(lvlPath, translation.lvl(), errListPath, translation.listing(),
                                raw.lastLine, false, leftOut, &LeftOutNotice);
}
