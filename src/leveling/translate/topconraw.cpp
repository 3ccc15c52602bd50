#include "leveling/translate/topconraw.h"

#include <cmath>
#include <optional>
#include <vector>

#include "dfilecheck/lineconvert.h"
#include "leveling/translate/equipment.h"
#include "leveling/translate/leveldefaults.h"
#include "leveling/translate/lvlrecord.h"
#include "leveling/translate/rawtranslate.h"
#include "leveling/common/jobrules.h"
#include "platform/largebuffer.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "projectforms/projectheader.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace {

constexpr float kMissingTemp = -99.0f;
constexpr const char* kTitle = "Translate Topcon Raw File";
constexpr const char* kWeatherTitle = "Translate Raw Topcon File";
constexpr const char* kInvalidProbe = "Invalid probe temperature entry.";

// The line without its blanks: the line itself when it has none, else
// its characters but blanks put into `room`.
std::string_view WithoutBlanks(std::string_view line, std::string& room) {
  if (line.find(' ') == std::string_view::npos) return line;
  room.clear();
  for (char c : line)
    if (c != ' ') room += c;
  return room;
}

// A note whose first field holds a temperature word: two blank-separated
// words, the second not empty. Its value in `value`.
bool TemperatureWord(const std::vector<std::string_view>& fields, double& value) {
  if (fields.size() < 2) return false;
  const std::string_view text = fields[1];
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return false;
  const std::size_t next = text.find(' ', blank + 1);
  const std::string_view second =
      text.substr(blank + 1, next == std::string_view::npos ? std::string_view::npos : next - blank - 1);
  const std::optional<double> taken = TakenValue(second);
  if (!taken) return false;
  value = *taken;
  return true;
}

class TopconTranslation {
 public:
  TopconTranslation(const std::vector<std::string_view>& lines, const RawLines& fileLines,
                    const ObserverTable& observers, PromptSink& prompts)
      : lines_(lines), fileLines_(fileLines), observers_(observers), prompts_(prompts) {}

  // False (with `ErrMsg`) for a file without "g" lines or a failure of the
  // first pass.
  bool FirstPass(std::string& ErrMsg) {
    bool valid = false;
    long running = 0;
    std::size_t knownPosition = 0;  // of the separator in field 11 of a "w" record
    startTemps_.assign(1, kMissingTemp);
    endTemps_.assign(1, kMissingTemp);
    std::vector<std::string_view>& f = fields_;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const std::string_view line = lines_[i];
      const char kind = line.empty() ? '\0' : line[0];
      if (kind == 'g') {
        valid = true;
        continue;
      }
      if (kind != 'b' && kind != 'w' && kind != 'y') continue;
      SplitFieldViews(line, ',', f);
      const auto where = [&] { return "Line " + std::to_string(fileLines_.number(i)) + ": "; };
      if (kind == 'b') {
        if (f.size() < 8) return Bad(ErrMsg, where() + "field 7 is missing (" + std::string(line) + ").");
        ++running;
        const std::optional<double> temp = IsBlankLine(f[7]) ? std::nullopt : TakenValue(f[7]);
        startTemps_.push_back(temp ? static_cast<float>(*temp / 10) : kMissingTemp);
        endTemps_.push_back(kMissingTemp);
      } else if (kind == 'w') {
        if (f.size() < 12) return Bad(ErrMsg, where() + "field 11 is missing (" + std::string(line) + ").");
        if (running == 0) return Bad(ErrMsg, where() + "end of a running before its start.");
        const std::string_view f11 = f[11];
        std::size_t pos = f11.find(' ', 1);
        if (pos == std::string::npos) pos = f11.find('_', 1);
        if (pos != std::string::npos) knownPosition = pos + 1;
        // A separator first ("_31"): the temperature before it was left
        // blank, and the running has none from this record.
        const bool noTemp = !f11.empty() && (f11[0] == '_' || f11[0] == ' ');
        if (!f11.empty() && knownPosition > 1 && !noTemp)
          if (const std::optional<double> temp = TakenValue(f11.substr(0, knownPosition - 1)))
            endTemps_[running] = static_cast<float>(*temp / 10);
      } else if (kind == 'y') {
        double value = 0;
        if (!TemperatureWord(f, value)) {
          // A probe entry: the file's runnings carry probe temperatures, so
          // the B records say so and the E records carry their means.
          SplitFieldViews(WithoutBlanks(line, cleaned_), ',', f);
          if (f.size() == 2) {
            std::string entry(f[1]), lower, upper, msg;
            ParseProbeTemps(entry, lower, upper, msg);
            if (msg.empty() && !entry.empty()) probesObserved_ = true;
          }
          continue;
        }
        if (running == 0) return Bad(ErrMsg, where() + "temperature note before the first running.");
        if (startTemps_[running] == kMissingTemp) startTemps_[running] = static_cast<float>(value);
        else endTemps_[running] = static_cast<float>(value);
      }
    }
    if (!valid)
      return Bad(ErrMsg, "Not a valid raw Topcon file.\r\n'g' expected in col 1 of at least one record.");
    return true;
  }

  // "" or the failure. `room`: about the size the field file will take.
  std::string SecondPass(std::size_t room) {
    ReserveLarge(lvl_, room);
    tempScale_ = StoredTempScale();
    for (;;) {
      if (!failure_.empty()) break;
      std::string_view line;
      if (readAhead_) {
        line = *readAhead_;
        readAhead_.reset();
      } else if (!NextLine(line)) {
        break;
      }
      raw_ = line;
      SplitFieldViews(WithoutBlanks(line, cleaned_), ',', fields_);
      Handle();
    }
    return failure_;
  }

  const std::string& lvl() const { return lvl_; }
  const std::string& listing() const { return listing_; }
  // What the file ends inside: a backsight without its foresight, a running
  // without its end record.
  LeftOutAtEnd leftOut() const {
    LeftOutAtEnd l;
    if (backsightPending_) l.setupLine = setupStart_;
    if (runningOpen_) l.runningLine = runningStart_;
    return l;
  }

 private:
  static bool Bad(std::string& ErrMsg, const std::string& why) {
    ErrMsg = why;
    return false;
  }
  bool NextLine(std::string_view& line) {
    if (next_ >= lines_.size()) return false;
    lineNo_ = fileLines_.number(next_);
    line = lines_[next_++];
    return true;
  }
  void Fail(const std::string& why) {
    if (failure_.empty()) failure_ = "Line " + std::to_string(lineNo_) + ": " + why;
  }
  bool Need(std::size_t k) {
    if (k < fields_.size()) return true;
    Fail("field " + std::to_string(k) + " is missing (" + std::string(raw_) + ").");
    return false;
  }
  // A whole number of a field; `blank` is what a field left blank gives
  // (none: the field cannot be left blank, and the record fails naming it).
  bool Int16Of(std::string_view text, int16_t& out, std::optional<int16_t> blank = std::nullopt,
               const char* what = "number") {
    if (std::string why = RawInt16(text, out, blank, what); !why.empty()) {
      Fail(why);
      return false;
    }
    return true;
  }
  // A wind or sun code: -1 (not observed, then asked) when it is blank.
  bool CodeOf(std::string_view text, int16_t& out) {
    if (LvlCodeValue(text, out)) return true;
    Fail("number too large (" + std::string(text) + ").");
    return false;
  }
  // The SSN of a mark number: the number below 10000, else its last four
  // characters.
  // A mark number left blank names no mark (never SSN 0).
  bool SsnOf(std::string_view text, int16_t& ssn) {
    const std::optional<double> number = TakenValue(text);
    if (!number || *number < 10000) return Int16Of(text, ssn, std::nullopt, "SSN");
    return Int16Of(text.size() > 4 ? text.substr(text.size() - 4) : text, ssn, std::nullopt, "SSN");
  }
  // The running table's entry of running `n`, or a failure.
  bool Running(std::size_t n) {
    if (n >= 1 && n < startTemps_.size()) return true;
    Fail("no running " + std::to_string(n) + " in the file.");
    return false;
  }
  void Write(const std::string& refusal) {
    if (!refusal.empty()) Fail(refusal);
  }
  void List(const std::string& line) { listing_ += line + "\r\n"; }
  std::string DateTime() const { return date_ + " " + time_ + ":"; }

  // The answer's value (other text counts as 0); an answer left blank is
  // no temperature (-99), written blank.
  float AskNumber(const std::string& prompt, const std::string& title) {
    return LvlTempValue(AskInput(prompts_, prompt, title));
  }
  // An answer left blank is no code (-1), written blank.
  bool AskCode(const std::string& prompt, int16_t& code) {
    return CodeOf(AskInput(prompts_, prompt, kWeatherTitle), code);
  }

  void Handle() {
    const std::string_view rec = fields_[0];
    if (rec == "a") return JobHeader();
    if (rec == "b") return StartRunning();
    if (rec == "g") return Backsight();
    if (rec == "i") return Foresight();
    if (rec == "n") return CollimationCheck();
    if (rec == "w") return EndRunning();
    if (rec == "y") return Note();
  }

  void JobHeader() {
    if (fields_.size() > 8) {
      LevelingDefaults& d = LvlDefaults();
      if (fields_[2].find('L') != std::string_view::npos) accession_ = fields_[2];
      const std::size_t us = fields_[6].find('_');
      if (us != std::string_view::npos) {
        strInstSerial[0] = fields_[6].substr(0, us);
        std::string instLine, msg;
        LookupInstrument(kNoCodeRecorded, strInstSerial[0], instLine, msg, EquipmentKind::Digital);
        if (!TrimBlanks(strInstSerial[0]).empty()) d.txtInstSerial = strInstSerial[0];
        if (msg.empty() && !TrimBlanks(instLine).empty()) {
          d.txtInstCode = std::string(MidText(instLine, 11, 3));
          d.txtStadiaF = std::string(MidText(instLine, 78, 3));
        } else {
          d.txtInstCode.clear();
          List(msg);
        }
        std::string bad;
        const std::string line =
            LookUpObserver(observers_, std::string(fields_[6].substr(us + 1)), observer_, instHeight_, bad);
        if (!bad.empty()) return Fail(bad);
        if (!line.empty()) List(line);
      }
      Rod(fields_[7], d.txtRod1Serial, d.txtRod1Code);
      Rod(fields_[8], d.txtRod2Serial, d.txtRod2Code);
    }
    std::string title = PadField(strProjTitle, 0);
    title = title.substr(0, 68);
    lvl_ += "P " + PadField(accession_, 8) + " " + title + "\r\n";
  }

  void Rod(std::string_view serial, std::string& serialBox, std::string& codeBox) {
    if (IsBlankLine(serial)) return;
    std::string rodLine, msg;
    LookupRod(kNoCodeRecorded, std::string(serial), 0, rodLine, msg, EquipmentKind::Digital);
    serialBox = serial;
    if (msg.empty()) {
      codeBox = std::string(MidText(rodLine, 11, 3));
    } else {
      codeBox.clear();
      List(msg);
    }
  }

  void StartRunning() {
    runningOpen_ = true;
    runningStart_ = lineNo_;
    if (!Need(7)) return;
    ++running_;
    if (!Running(static_cast<std::size_t>(running_))) return;
    setupNo_ = 0;
    runImbalance_ = runDistance_ = 0;
    elevDiff_ = 0;
    bs_ = fs_ = Sight{};
    wind_ = sun_ = -1;
    lowerProbe_ = upperProbe_ = kMissingTemp;
    if (!SsnOf(fields_[3], ssn_)) return;
    float& startTemp = startTemps_[static_cast<std::size_t>(running_)];
    if (const std::optional<double> temp = TakenValue(fields_[7])) startTemp = static_cast<float>(*temp / 10);
    if (fields_.size() > 8 && !fields_[8].empty()) {
      if (!CodeOf(fields_[8].substr(0, 1), wind_) || !CodeOf(fields_[8].substr(1), sun_)) return;
    }
    date_ = std::string(MidText(fields_[5], 1, 6));
    time_ = std::string(MidText(fields_[5], 7, 4));
    // A rod on the mark left blank is taken from the defaults, as one of 0.
    if (!Int16Of(fields_[6], rodOnMark_, int16_t{0})) return;
    if (tempScale_.empty()) tempScale_ = LvlDefaults().cboTempScale;

    if (startTemp == kMissingTemp)
      startTemp = AskNumber("Enter starting temperature\r\nfor running date/time " + DateTime(), kTitle);
    if (!iWritten_) {
      Write(WriteLvlIRecord(lvl_, instHeight_, tempScale_));
      iWritten_ = true;
    }
    if (!cWritten_) {
      std::string bad;
      if (!AskCollimation(prompts_, date_, kTitle, collimation_, bad)) return Fail(bad);
      Write(WriteLvlCRecord(lvl_, time_, date_, collimation_, startTemp, tempScale_));
      cWritten_ = true;
    }
    // The defaults' box (a typed answer): left empty it gives 0, as it did.
    if (rodOnMark_ == 0 && !Int16Of(LvlDefaults().cboRdOnMk, rodOnMark_, int16_t{0})) return;
    if (wind_ == -1 && !AskCode("Enter starting wind code\r\nfor running date/time " + DateTime(), wind_))
      return;
    if (sun_ == -1 && !AskCode("Enter starting sun code\r\nfor running date/time " + DateTime(), sun_))
      return;
    Write(WriteLvlBRecord(lvl_, observer_, observer_, ssn_, startTemp, wind_, sun_, time_, date_,
                          rodOnMark_, instHeight_, probesObserved_));
  }

  struct Sight {
    double reading = 0;
    int16_t count = 0;
    float stdErr = 0, distance = 0;
  };

  // Reads the rest of a sight group and its values; false on a failure.
  bool SightGroup(char letter, std::size_t expected, Sight& s) {
    std::string_view line;
    while (NextLine(line)) {
      const char kind = line.empty() ? '\0' : line[0];
      if (kind == letter) {
        raw_ = line;
        SplitFieldViews(line, ',', fields_);
      } else if (kind != 'y') {
        readAhead_ = line;
        break;
      }
    }
    if (fields_.size() - 1 < expected)
      List(ListingRLine(lineNo_, "MISSING DATA ITEMS - " + std::to_string(expected) + " EXPECTED"));
    // A count left blank is none (-1), written blank.
    if (!Need(6)) return false;
    if (!Int16Of(fields_[5], s.count, int16_t{-1})) return false;
    // A field left blank was not measured: no value (the standard error:
    // none, 9.99).
    s.reading = LvlFieldValue(fields_[2]) / 100000;
    s.distance = static_cast<float>(LvlFieldValue(fields_[3]) / 1000);
    const double stdErr = LvlFieldValue(fields_[6]);
    s.stdErr = LvlHasValue(stdErr) ? static_cast<float>(stdErr / 10) : 9.99f;
    return true;
  }

  void Backsight() {
    if (!backsightPending_) setupStart_ = lineNo_;
    if (!SightGroup('g', 10, bs_)) return;
    ++setupNo_;
    elevDiff_ += bs_.reading;
    runDistance_ += bs_.distance;
    runImbalance_ += bs_.distance;
    if (backsightPending_) List(ListingRLine(lineNo_, "MULTIPLE BACKSIGHT RECORD"));
    backsightPending_ = true;
  }

  void Foresight() {
    if (!SightGroup('i', 9, fs_)) return;
    elevDiff_ -= fs_.reading;
    runDistance_ += fs_.distance;
    runImbalance_ -= fs_.distance;
    Write(WriteLvlSRecord(lvl_, setupNo_, bs_.reading, bs_.count, bs_.stdErr, bs_.distance,
                          fs_.reading, fs_.count, fs_.stdErr, fs_.distance, lowerProbe_, upperProbe_,
                          0, 0));
    backsightPending_ = false;
  }

  void CollimationCheck() {
    if (!Need(9)) return;
    Write(WriteLvlIRecord(lvl_, instHeight_, tempScale_));
    const std::optional<double> taken = TakenValue(fields_[3]);
    if (!taken) return Fail("collimation check with field 3 blank (" + std::string(raw_) + ").");
    const double across = *taken;
    if (across == 0) return Fail("collimation check with a zero in field 3 (" + std::string(raw_) + ").");
    // A blank field 4 determined nothing: the C record leaves it blank.
    collimation_ = LvlFieldValue(fields_[4]) * 10 / across;
    LvlDefaults().cboColApp = fields_[7].substr(0, 1) == "1" ? "Y" : "N";
    time_ = std::string(MidText(fields_[9], 7, 4));
    date_ = std::string(MidText(fields_[9], 1, 6));
    const auto nextRunning = static_cast<std::size_t>(running_ + 1);
    if (!Running(nextRunning)) return;
    Write(WriteLvlCRecord(lvl_, time_, date_, collimation_, startTemps_[nextRunning], tempScale_));
    iWritten_ = cWritten_ = true;
  }

  void EndRunning() {
    if (!Need(4) || !Running(static_cast<std::size_t>(running_))) return;
    float& endTemp = endTemps_[static_cast<std::size_t>(running_)];
    wind_ = sun_ = -1;
    if (fields_.size() > 11) {
      if (!SsnOf(fields_[3], ssn_)) return;
      // Field 11 as the file holds it: its separator may be a blank
      // ("182 31"), which the cleaned line has lost.
      SplitFieldViews(raw_, ',', rawFields_);
      std::string_view f11 = rawFields_.size() > 11 ? rawFields_[11] : fields_[11];
      while (!f11.empty() && f11.back() == ' ') f11.remove_suffix(1);
      if (f11.size() > 2) {
        // A temperature left blank ("_31") stays none, and is asked for.
        const std::string_view temp = f11.substr(0, f11.size() - 3);
        if (const std::optional<double> t = TakenValue(temp)) endTemp = static_cast<float>(*t / 10);
        if (!CodeOf(f11.substr(f11.size() - 2, 1), wind_) || !CodeOf(f11.substr(f11.size() - 1), sun_))
          return;
      }
    }
    if (endTemp == kMissingTemp)
      endTemp = AskNumber("Enter ending temperature\r\nfor running date/time " + DateTime(), kTitle);
    if (wind_ == -1 && !AskCode("Enter ending wind code\r\nfor running date/time " + DateTime(), wind_))
      return;
    if (sun_ == -1 && !AskCode("Enter ending sun code\r\nfor running date/time " + DateTime(), sun_))
      return;
    // A mean of no probe temperature read stays blank.
    const double meanLower = MeanOverTaken(lowerSum_, lowerCount_).value_or(kLvlNoValue);
    const double meanUpper = MeanOverTaken(upperSum_, upperCount_).value_or(kLvlNoValue);
    Write(WriteLvlERecord(lvl_, ssn_, endTemp, wind_, sun_, std::string(MidText(fields_[4], 7, 4)),
                          setupNo_, runImbalance_, runDistance_, elevDiff_, probesObserved_,
                          meanLower, meanUpper, rodOnMark_));
    runningOpen_ = false;
    lowerSum_ = upperSum_ = 0;
    lowerCount_ = upperCount_ = 0;
  }

  void Note() {
    if (fields_.size() != 2) return;
    // A temperature note belongs to the first pass, not to the probes.
    double unused = 0;
    SplitFieldViews(raw_, ',', rawFields_);
    if (TemperatureWord(rawFields_, unused)) return;
    std::string entry(fields_[1]), lower, upper, msg;
    ParseProbeTemps(entry, lower, upper, msg);
    if (!msg.empty()) return List(ListingRLine(lineNo_, msg));
    if (entry.empty()) return;  // nothing observed
    // A probe left blank was not read: it adds nothing.
    lowerProbe_ = LvlTempValue(lower);
    upperProbe_ = LvlTempValue(upper);
    if (lowerProbe_ != kMissingTemp) {
      lowerSum_ += lowerProbe_;
      ++lowerCount_;
    }
    if (upperProbe_ != kMissingTemp) {
      upperSum_ += upperProbe_;
      ++upperCount_;
    }
  }

  const std::vector<std::string_view>& lines_;
  const RawLines& fileLines_;  // the raw file's line number of each line
  const ObserverTable& observers_;
  PromptSink& prompts_;
  std::vector<float> startTemps_, endTemps_;  // by running number, from 1

  std::size_t next_ = 0;
  long lineNo_ = 0;
  std::optional<std::string_view> readAhead_;
  std::string_view raw_;
  std::string cleaned_;                     // the current line without its blanks
  std::vector<std::string_view> fields_;    // of the current line (in cleaned_ or the raw line)
  std::vector<std::string_view> rawFields_;
  std::string failure_, lvl_, listing_;

  std::string tempScale_, accession_, observer_, instHeight_, date_, time_;
  long running_ = 0;
  int16_t ssn_ = 0, rodOnMark_ = 0, wind_ = -1, sun_ = -1;
  double collimation_ = 0;
  bool iWritten_ = false, cWritten_ = false;
  int16_t setupNo_ = 0;
  Sight bs_, fs_;
  float runDistance_ = 0, runImbalance_ = 0;
  double elevDiff_ = 0;
  bool backsightPending_ = false;
  long setupStart_ = 0;  // the line of the pending backsight's first record
  bool runningOpen_ = false;  // a "b" record not yet closed by a "w" record
  long runningStart_ = 0;
  float lowerProbe_ = kMissingTemp, upperProbe_ = kMissingTemp;
  double lowerSum_ = 0, upperSum_ = 0;
  int lowerCount_ = 0, upperCount_ = 0;
  bool probesObserved_ = false;
};

}  // namespace

void ParseProbeTemps(std::string& entry, std::string& lowerText, std::string& upperText,
                     std::string& ErrMsg) {
  lowerText.clear();
  upperText.clear();
  ErrMsg.clear();
  entry = TrimBlanks(entry);
  if (entry.empty()) return;
  const auto at = [&](std::size_t i) { return entry[i - 1]; };  // 1-based
  const auto part = [&](std::size_t first, std::size_t count) { return entry.substr(first - 1, count); };
  const bool anyMinus = entry.find('-') != std::string::npos;
  if (entry.size() == 6 && !anyMinus) {
    lowerText = part(1, 2) + "." + part(3, 1);
    upperText = part(4, 2) + "." + part(6, 1);
  } else if (entry.size() == 7 && at(1) == '-') {
    lowerText = part(1, 3) + "." + part(4, 1);
    upperText = part(5, 2) + "." + part(7, 1);
  } else if (entry.size() == 7 && at(4) == '-') {
    lowerText = part(1, 2) + "." + part(3, 1);
    upperText = part(4, 3) + "." + part(7, 1);
  } else if (entry.size() == 8 && at(1) == '-' && at(5) == '-') {
    lowerText = part(1, 3) + "." + part(4, 1);
    upperText = part(5, 3) + "." + part(8, 1);
  } else {
    ErrMsg = kInvalidProbe;
  }
}

void TranslateTopconRaw(std::string& rawPath, std::string& lvlPath, std::string& errListPath,
                        std::string& ErrMsg, PromptSink& prompts, std::string& LeftOutNotice) {
  LeftOutNotice.clear();
  // The raw file is only read: CR LF and Unix line ends read alike.
  // Blank lines (a last line end's empty line too) are passed over; each
  // kept line remembers its number for messages and the listing.
  TranslationInputs in(lvlPath, rawPath);
  ErrMsg = in.failure;
  if (!ErrMsg.empty()) return;
  // A last sight record that the file's end cuts short of its items is not
  // read: its setup is left out. It comes off the file's own line table, not
  // a copy (RawLines).
  std::vector<std::string_view>& lines = in.raw.lines;
  LeftOutAtEnd leftOut;
  if (in.raw.lastLineUnended) {
    const std::string_view last = lines.back();
    const std::size_t items = SplitFields(last).size() - 1;
    if ((last[0] == 'g' && items < 10) || (last[0] == 'i' && items < 9)) {
      leftOut.cutLine = in.raw.lastLine;
      lines.pop_back();
    }
  }
  TopconTranslation translation(lines, in.raw, in.observers, prompts);
  if (!translation.FirstPass(ErrMsg)) return;
  // Before the second pass asks for temperatures or a collimation.
  ErrMsg = CheckOutputFiles(lvlPath, errListPath);
  if (!ErrMsg.empty()) return;
  ErrMsg = translation.SecondPass(in.raw.bytes);
  if (!ErrMsg.empty()) return;
  leftOut.setupLine = translation.leftOut().setupLine;
  leftOut.runningLine = translation.leftOut().runningLine;
  if (leftOut.cutLine > 0 && leftOut.setupLine == 0) leftOut.setupLine = leftOut.cutLine;
  ErrMsg = WriteTranslationFiles(lvlPath, translation.lvl(), errListPath, translation.listing(),
                                in.raw.lastLine, false, leftOut, &LeftOutNotice);
}
