#include "leveling/translate/zeissraw.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "leveling/translate/equipment.h"
#include "leveling/translate/leveldefaults.h"
#include "leveling/translate/lvlrecord.h"
#include "leveling/translate/rawtranslate.h"
#include "leveling/common/jobrules.h"
#include "platform/oldtext.h"
#include "leveling/common/programwide.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace {

constexpr float kMissingTemp = -99.0f;

// Columns `first` to `last` (1-based) of a line, as a view (nothing beyond
// its end).
std::string_view Col(std::string_view line, long first, long last) {
  return MidText(line, first, last - first + 1);
}
constexpr int kMaxRunnings = 1000;
constexpr const char* kTitle = "Translate Zeiss/Trimble Raw File";

// The character in a column; NUL beyond the end.
char At(std::string_view line, int column) {
  return column >= 1 && static_cast<std::size_t>(column) <= line.size() ? line[column - 1] : '\0';
}
bool IsM5(std::string_view line) { return line.substr(0, 6) == "For M5"; }
bool Contains(std::string_view line, std::string_view text) {
  return line.find(text) != std::string_view::npos;
}
// "Start-Line" or "End-Line" at column 2 or later.
bool HasFrom2(std::string_view line, std::string_view text) { return line.find(text, 1) != std::string_view::npos; }
// hh:mm as hhmm.
std::string Hhmm(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ':') out += c;
  return out;
}
// A probe temperature: up to three leading points dropped, then its value;
// -99 (not read) when nothing but blanks is left.
float ProbeTemp(std::string_view field) {
  for (int i = 0; i < 3 && !field.empty() && field[0] == '.'; ++i) field.remove_prefix(1);
  return LvlTempValue(field);
}
// A start block's temperature line: a text line of its own layout holding a
// number where the temperature stands (M5: a "TO" line, columns 22-26;
// plain: columns 9-13), and neither a probe pair nor a reading. Any other
// line there (a backsight of a running without its temperature line) gives
// the running no temperature.
bool IsStartTempLine(std::string_view line) {
  if (IsM5(line))
    return Col(line, 18, 19) == "TO" && Col(line, 22, 24) != "33." && IsNumericText(TrimBlanks(Col(line, 22, 26)));
  const std::string_view label = Col(line, 37, 38);
  return Col(line, 9, 11) != "33." && label != "Rb" && label != "Rf" && Col(line, 52, 53) != "dz" &&
         IsNumericText(TrimBlanks(Col(line, 9, 13)));
}
// A standard error in mm from its field in metres; 9.99 (none) when blank.
float StdErr(std::string_view field) {
  const double value = LvlFieldValue(field);
  return LvlHasValue(value) ? static_cast<float>(value * 1000) : 9.99f;
}
bool NotBlankOrZero(std::string_view text) {
  const std::string t = TrimBlanks(text);
  return !t.empty() && t != "0";
}

// A temperature field's value, or `held` when the field is blank.
float TempOr(std::string_view field, float held) {
  const std::optional<double> value = TakenValue(field);
  return value ? static_cast<float>(*value) : held;
}

// Ends the translation; caught at the top.
struct Stop {};
// Ends the translation's reading early, as the end of the file does.
struct EndOfFile {};

class ZeissTranslation {
 public:
  ZeissTranslation(std::vector<std::string> lines, const RawLines& fileLines,
                   const ObserverTable& observers, PromptSink& prompts)
      : lines_(std::move(lines)), fileLines_(fileLines), observers_(observers), prompts_(prompts) {}

  // False when the file holds no "Start-Line"; a failure stops.
  bool FirstPass() {
    // Every M5 line gets its first "|" in column 17 before any line is read
    // ahead of.
    for (std::string& line : lines_)
      if (IsM5(line) && At(line, 16) == '|') line.insert(10, " ");
    bool started = false;
    for (pos_ = 0; pos_ < lines_.size(); ++pos_) {
      visit_ = pos_;
      const std::string& line = lines_[pos_];
      if (HasFrom2(line, "Start-Line")) {
        started = true;
        NextRunning();
        float& temp = temps_[running_];
        temp = kMissingTemp;
        if (pos_ + 4 < lines_.size() && IsStartTempLine(lines_[pos_ + 4])) {
          const std::string& t = lines_[pos_ + 4];
          if (!TrimBlanks(Col(t, 22, 25)).empty()) {
            if (NotBlankOrZero(Col(t, 22, 26))) temp = TempOr(Col(t, 22, 26), temp);
          } else if (!TrimBlanks(Col(t, 9, 12)).empty() && NotBlankOrZero(Col(t, 9, 13))) {
            temp = TempOr(Col(t, 9, 13), temp);
          }
        }
      } else if (Col(line, 9, 11) == "33." || Col(line, 22, 24) == "33.") {
        probesObserved_ = true;
        float& temp = temps_[running_];
        if (temp == kMissingTemp || temp == 0)
          temp = Col(line, 9, 11) == "33." ? ProbeTemp(Col(line, 18, 22)) : ProbeTemp(Col(line, 31, 35));
      } else if (HasFrom2(line, "End-Line") && pos_ + 2 < lines_.size()) {
        endCodes_[running_] = Col(lines_[pos_ + 2], IsM5(line) ? 22 : 9, 1 << 20);
      }
    }
    return started;
  }

  // "" or the failure's text.
  std::string SecondPass() {
    running_ = 0;
    wind_ = sun_ = -1;
    try {
      for (pos_ = 0; pos_ < lines_.size(); ++pos_) {
        ++lineCount_;
        visit_ = pos_;
        const std::string& line = lines_[pos_];
        if (IsM5(line)) M5Line(line);
        else PlainLine(line);
      }
    } catch (const Stop&) {
      return failure_;
    } catch (const EndOfFile&) {
    }
    if (backsightPending_) {
      // The file ends inside a setup: a running that it opened holds
      // nothing, and goes too.
      if (runningOpenedInSetup_) {
        lvl_.resize(lvlBeforeRunning_);
        runningWithoutEnd_ = false;
      }
      leftOut_.setupLine = fileLines_.number(setupStart_);
    }
    if (runningWithoutEnd_) leftOut_.runningLine = fileLines_.number(runningStart_);
    return {};
  }

  // What the file ends inside: a backsight without its foresight, a running
  // without its end block.
  const LeftOutAtEnd& leftOut() const { return leftOut_; }

  const std::string& lvl() const { return lvl_; }
  const std::string& listing() const { return listing_; }
  const std::string& collimationFault() const { return collimationFault_; }
  const std::string& failure() const { return failure_; }

 private:
  [[noreturn]] void Fail(const std::string& why) {
    failure_ = "Line " + std::to_string(fileLines_.number(visit_)) + ": " + why;
    throw Stop{};
  }
  void NextRunning() {
    if (running_ >= kMaxRunnings) Fail("more than 1000 runnings in the file.");
    ++running_;
  }
  // The line k after the current one, which must exist.
  const std::string& Peek(std::size_t k) {
    if (pos_ + k >= lines_.size()) Fail("the file ends inside this block (" + lines_[visit_] + ").");
    return lines_[pos_ + k];
  }
  // Moves on to the next line and returns it; `counted` adds it to the
  // line count of the listing.
  const std::string& Consume(bool counted) {
    const std::string& line = Peek(1);
    ++pos_;
    if (naming_) visit_ = pos_;
    if (counted) ++lineCount_;
    return line;
  }
  // A whole number of a field; `blank` when the field is blank.
  int16_t Int(std::string_view text, int16_t blank) {
    const std::optional<double> taken = TakenValue(text);
    if (!taken) return blank;
    int16_t value = 0;
    if (!ToInt16(*taken, value)) Fail("number too large (" + std::string(text) + ").");
    return value;
  }
  // A count of measurements; -1 (not given, written blank) when it is blank.
  int16_t Count(std::string_view text) { return Int(text, -1); }
  // A rod on the mark; -1 (not known, written blank) when it is blank.
  int16_t RodOnMark(std::string_view text) { return Int(text, -1); }
  // A point number; none when it is blank (never SSN 0).
  std::optional<int16_t> Point(std::string_view text) {
    if (IsBlankField(text)) return std::nullopt;
    return Int(text, 0);
  }
  // The SSN of the point a B or E record is written for, or a failure when
  // its number was left blank.
  int16_t PointSsn() {
    if (!point_) Fail("SSN blank: the point's number was left blank.");
    return *point_;
  }
  // A wind or sun code; -1 (not observed) when it is blank.
  int16_t Code(std::string_view text) {
    int16_t value = 0;
    if (!LvlCodeValue(text, value)) Fail("number too large (" + std::string(text) + ").");
    return value;
  }
  void Write(const std::string& refusal) {
    if (!refusal.empty()) Fail(refusal);
  }
  void List(const std::string& line) { listing_ += line + "\r\n"; }
  std::string ScaleOrDialog() {
    if (tempScale_.empty()) tempScale_ = LvlDefaults().cboTempScale;
    return tempScale_;
  }
  float& RunningTemp(long n) {
    if (n < 0 || n > kMaxRunnings) Fail("more than 1000 runnings in the file.");
    return temps_[static_cast<std::size_t>(n)];
  }

  // ---- Dispatch ----

  void M5Line(std::string_view line) {
    const std::string_view type = Col(line, 18, 19);
    if (type == "KD") return M5Measurement(line);
    if (type != "TO") return;
    if (Col(line, 22, 31) == "Adjustment") return Collimation(line, true);
    if (Col(line, 22, 25) == "9999" || Col(line, 22, 42) == "Curva OFF/Refract OFF")
      return Header(true);
    if (At(line, 40) == ':' && At(line, 37) == ':' && At(line, 29) == '.' && At(line, 26) == '.')
      return DateLine(std::string(Col(line, 24, 25)).append(Col(line, 27, 28)).append(Col(line, 30, 31)),
                      Col(line, 35, 39));
    if (At(line, 24) == '.' && At(line, 27) == '.' && At(line, 37) == ':' && At(line, 40) == ':')
      return DateLine(std::string(Col(line, 30, 31)).append(Col(line, 25, 26)).append(Col(line, 22, 23)),
                      Col(line, 35, 39));
    if (Col(line, 22, 31) == "Start-Line") return M5Start();
    if (Col(line, 22, 37) == "Station repeated") {
      ++lineCount_;
      return;
    }
    if (Col(line, 22, 29) == "End-Line") return M5End();
    if (At(line, 27) == ':' && At(line, 24) == ':') {
      time_ = Hhmm(Col(line, 22, 26));
      return;
    }
    if (Col(next_, 22, 24) == "33.") return;  // the temperature line of the last foresight
    Write(WriteLvlNRecord(lvl_, std::string(Col(line, 22, 47))));
  }

  void PlainLine(std::string_view line) {
    if (Col(line, 9, 18) == "Adjustment") return Collimation(line, false);
    if (Col(line, 9, 12) == "9999" || Col(line, 9, 29) == "Curva OFF/Refract OFF")
      return Header(false);
    if (At(line, 16) == '.' && At(line, 13) == '.' && At(line, 27) == ':' && At(line, 24) == ':') {
      std::string date;
      for (char c : Col(line, 11, 18))
        if (c != '.') date += c;
      return DateLine(date, Col(line, 22, 26));
    }
    if (Col(line, 9, 18) == "Start-Line") return PlainStart();
    if (Col(line, 9, 16) == "End-Line") return PlainEnd();
    if (Col(line, 37, 38) == "Rb") return PlainBacksight(line);
    if (Col(line, 37, 38) == "Rf") return PlainForesight(line);
    if (Col(line, 52, 53) == "dz") {
      point_ = Point(Col(line, 13, 16));
      return;
    }
    if (At(line, 14) == ':' && At(line, 11) == ':') time_ = Hhmm(Col(line, 9, 13));
  }

  void DateLine(std::string_view date, std::string_view time) {
    date_ = date;
    time_ = Hhmm(time);
    if (date_ != previousDate_) {
      iWritten_ = cWritten_ = false;
      previousDate_ = date_;
    }
  }

  void M5Measurement(std::string_view line) {
    point_ = Point(TrimBlanks(Col(line, 26, 29)));
    if (Col(line, 30, 34) == "#####" || At(line, 20) != '1') {
      if (At(line, 20) == '2' && Col(line, 50, 51) == "Db") {
        bsTotal_ = static_cast<float>(LvlFieldValue(Col(line, 59, 66)));
        fsTotal_ = static_cast<float>(LvlFieldValue(Col(line, 82, 89)));
      }
      return;
    }
    if (Col(line, 33, 34) == "CP") point_ = Point(Col(line, 22, 29));
    else if (Col(line, 33, 35) == "STN") point_ = 0;
    const std::string_view label = Col(line, 50, 51);
    if (label == "Rb") return M5Backsight(line);
    if (label == "Rf") return M5Foresight(line);
    if (At(line, 96) == 'Z' && Col(line, 73, 74) != "dz") ElevationLine(line);
  }

  // ---- Collimation and header ----

  void Collimation(std::string_view line, bool m5) {
    if (Col(line, m5 ? 50 : 37, m5 ? 51 : 38) != "c_") return;
    std::string c(m5 ? Col(line, 59, 66) : Col(line, 43, 50));
    // A blank value determined nothing: the collimation is asked for as
    // when the file holds no adjustment.
    if (IsBlankField(c)) return;
    double angle = 0;
    if (At(line, m5 ? 65 : 49) == '.') {
      const std::optional<double> seconds = TakenValue(c.size() > 5 ? c.substr(c.size() - 5) : c);
      angle = seconds ? DegToRad(*seconds / 3600) : 0;
    } else {
      std::string fault;
      DMSToRad(c, angle, fault);
      if (!fault.empty()) {
        angle = 0;
        const std::string where = "Line " + std::to_string(fileLines_.number(pos_)) + ": ";
        List(where + fault);
        if (collimationFault_.empty()) collimationFault_ = where + "collimation " + fault;
      }
    }
    collimation_ = std::tan(angle) * 1000;
    blnCollApplied = true;
    cWritten_ = true;
  }

  // The text of a line of the block: from column 22 (M5) or 9 (plain).
  static std::string Text(std::string_view line, bool m5) { return std::string(Col(line, m5 ? 22 : 9, 1 << 20)); }

  void Header(bool m5) {
    wind_ = sun_ = -1;
    // A header with fewer than six lines after it ends the translation
    // there: the runnings before it are complete and written.
    if (pos_ + 6 >= lines_.size()) throw EndOfFile{};
    const std::string& first = lines_[pos_ + 1];
    if (m5) {
      const std::size_t n = TrimBlanks(Col(first, 22, 31)).size();
      if (n != 2 && n != 3) return;
    } else {
      const std::string_view t = Col(first, 9, 18);
      if (t == "Start-Line" || t == "Adjustment" || t == "NONAME.DAT") return;
    }
    // Lines of an M5 header count in the listing, a plain header's do not.
    // Messages name the header line being read.
    naming_ = true;
    const std::string observerLine = Consume(m5);
    std::string bad;
    const std::string missing = LookUpObserver(observers_, TrimBlanks(Text(observerLine, m5).substr(0, 3)),
                                               observer_, height_, bad);
    if (!bad.empty()) Fail(bad);
    if (!missing.empty()) List(missing);

    const std::string scaleLine = Consume(m5);
    const char code = Text(scaleLine, m5)[0];
    tempScale_ = code == '1' ? "F" : (code == '0' || code == '2') ? "C" : LvlDefaults().cboTempScale;
    if (m5 && TrimBlanks(Col(scaleLine, 22, 33)).size() != 1) {
      List(scaleLine);
      List("Invalid temperature code.  One character expected.");
    }
    Consume(m5);

    LevelingDefaults& d = LvlDefaults();
    const std::string instLine = Consume(m5);
    const std::string instChars = TrimBlanks(Col(instLine, 22, 33));
    if (m5 && instChars.size() != 6)
      Fail("Invalid instrument serial number (" + instChars + ").  Six digits expected.");
    const std::string serial = TrimBlanks(Text(instLine, m5).substr(0, 8));
    std::string found, msg;
    LookupInstrument(kNoCodeRecorded, serial, found, msg, EquipmentKind::Digital);
    if (!m5) d.txtInstSerial = serial;
    if (!msg.empty()) Fail(msg);
    d.txtInstSerial = serial;
    d.txtInstCode = Col(found, 11, 13);
    d.txtStadiaF = Col(found, 78, 80);

    HeaderRod(m5, 1, d.txtRod1Serial, d.txtRod1Code, " ).");
    HeaderRod(m5, 2, d.txtRod2Serial, d.txtRod2Code, ").");

    lvl_ += RawProjectRecord();
    naming_ = false;
    Write(WriteLvlIRecord(lvl_, height_, tempScale_));
    iWritten_ = true;
    Write(WriteLvlCRecord(lvl_, time_, date_, collimation_, RunningTemp(running_ + 1), tempScale_));
    cWritten_ = true;
  }

  void HeaderRod(bool m5, int rodNo, std::string& serialBox, std::string& codeBox,
                 const char* closing) {
    const std::string line = Consume(m5);
    const std::string chars = TrimBlanks(Col(line, 22, 33));
    if (m5 && chars.size() != 5)
      Fail("Invalid rod " + std::to_string(rodNo) + " serial number (" + chars + closing +
           "  Five digits expected.");
    const std::string serial = TrimBlanks(Text(line, m5).substr(0, 8));
    std::string found, msg;
    LookupRod(kNoCodeRecorded, serial, rodNo, found, msg, EquipmentKind::Digital);
    if (!m5) serialBox = serial;
    if (!msg.empty()) Fail(msg);
    serialBox = serial;
    codeBox = Col(found, 11, 13);
  }

  // ---- Runnings ----

  void M5Start() {
    runningStart_ = pos_;
    NextRunning();
    if (Col(Peek(2), 18, 19) == "TO") {
      point_ = Point(TrimBlanks(Col(Consume(true), 26, 29)));
      time_ = Hhmm(Col(Consume(true), 22, 26));
      rodOnMark_ = RodOnMark(Col(Consume(true), 22, 22));
      if (!TrimBlanks(Col(Peek(1), 22, 25)).empty() && IsStartTempLine(Peek(1))) {
        const std::string& t = Consume(true);
        float& temp = RunningTemp(running_);
        if (temp == 0) temp = TempOr(Col(t, 22, 26), temp);
      }
    } else {
      rodOnMark_ = 1;
    }
    runningOpen_ = true;
    elevation_ = 0;
  }

  void PlainStart() {
    runningStart_ = pos_;
    NextRunning();
    point_ = Point(Col(Consume(true), 13, 16));
    elevation_ = 0;
    time_ = Hhmm(Col(Consume(true), 9, 13));
    rodOnMark_ = RodOnMark(Col(Consume(true), 9, 9));
    const std::string& t = Peek(1);
    if (NotBlankOrZero(Col(t, 9, 12)) && IsStartTempLine(t)) {
      Consume(true);
      RunningTemp(running_) = TempOr(Col(t, 9, 13), RunningTemp(running_));
    }
    runningOpen_ = true;
    bsTotal_ = fsTotal_ = 0;
    elevation_ = 0;
    setupCount_ = 0;
  }

  void M5End() {
    if (pos_ + 2 >= lines_.size()) return WriteEnd();
    const std::string& next = Peek(1);
    if (Col(next, 22, 30) == "Cont-Line") return;
    if (At(next, 24) == ':') {
      time_ = Hhmm(Col(Consume(true), 22, 26));
      const std::string& codes = Consume(true);
      wind_ = Code(Col(codes, 22, 22));
      sun_ = Code(Col(codes, 23, 23));
      rodOnMark_ = RodOnMark(Col(Consume(true), 22, 22));
      const std::string& t = Peek(1);
      if (Col(t, 22, 25) != "9999" && Col(t, 22, 31) != "Start-Line") {
        Consume(false);
        if (NotBlankOrZero(Col(t, 22, 23))) endTemp_ = TempOr(Col(t, 22, 26), endTemp_);
      }
    }
    CloseRunning();
    setupCount_ = 0;
  }

  // The lines a plain end block consumes do not count in the listing.
  void PlainEnd() {
    const std::string& next = Consume(false);
    if (Col(next, 9, 17) == "Cont-Line") return;
    time_ = Hhmm(Col(next, 9, 13));
    const std::string& codes = Consume(false);
    wind_ = Code(Col(codes, 9, 9));
    sun_ = Code(Col(codes, 10, 10));
    rodOnMark_ = RodOnMark(Col(Consume(false), 9, 9));
    const std::string& t = Peek(1);
    if (Col(t, 9, 12) != "9999" && Col(t, 9, 18) != "Start-Line") {
      Consume(false);
      if (NotBlankOrZero(Col(t, 9, 13))) endTemp_ = TempOr(Col(t, 9, 13), endTemp_);
    }
    CloseRunning();
    wind_ = sun_ = -1;
  }

  // The E record, and the running's rod sums start again.
  void CloseRunning() {
    WriteEnd();
    runningOpen_ = false;
    lowerSum_ = upperSum_ = 0;
    lowerCount_ = upperCount_ = 0;
  }

  void WriteEnd() {
    runningWithoutEnd_ = false;
    Write(WriteLvlERecord(lvl_, PointSsn(), endTemp_, wind_, sun_, time_, setupCount_,
                          bsTotal_ - fsTotal_, bsTotal_ + fsTotal_, elevation_, probesObserved_,
                          MeanOverTaken(lowerSum_, lowerCount_).value_or(kLvlNoValue),
                          MeanOverTaken(upperSum_, upperCount_).value_or(kLvlNoValue), rodOnMark_));
  }

  void FirstBacksight() {
    lvlBeforeRunning_ = lvl_.size();
    runningOpenedInSetup_ = true;
    runningWithoutEnd_ = true;
    if (date_.empty()) {
      std::optional<std::string> date = AskAnswer(prompts_, "Enter date of running YYMMDD", kTitle);
      if (!date) {
        // A closed question: the translation stops and writes nothing.
        failure_ = kTranslationCancelled;
        throw Stop{};
      }
      date_ = previousDate_ = std::move(*date);
    }
    if (!iWritten_) {
      Write(WriteLvlIRecord(lvl_, height_, ScaleOrDialog()));
      iWritten_ = true;
    }
    if (!cWritten_) {
      std::string bad;
      if (!AskCollimation(prompts_, date_, kTitle, collimation_, bad)) Fail(bad);
      Write(WriteLvlCRecord(lvl_, time_, date_, collimation_, RunningTemp(running_), ScaleOrDialog()));
      cWritten_ = true;
    }
    if (wind_ == -1 || sun_ == -1) {
      const std::string& codes = endCodes_[static_cast<std::size_t>(running_)];
      wind_ = Code(std::string_view(codes).substr(0, 1));
      sun_ = Code(codes.size() > 1 ? std::string_view(codes).substr(1, 1) : std::string_view());
    }
    Write(WriteLvlBRecord(lvl_, observer_, observer_, PointSsn(), RunningTemp(running_), wind_, sun_,
                          time_, date_, 1, height_, probesObserved_));
    runningOpen_ = false;
  }

  // "Measurement repeated" in the line `k` after: the sight is dropped with
  // the lines up to the marker (not counted).
  bool Repeated(std::size_t k) {
    if (!Contains(Peek(k), "Measurement repeated")) return false;
    next_ = {};
    afterNext_ = {};
    for (std::size_t i = 0; i < k; ++i) Consume(false);
    return true;
  }

  void M5Backsight(std::string_view line) {
    next_ = Peek(1);
    if (Repeated(1)) return;
    bs_.reading = LvlFieldValue(Col(line, 53, 66));
    if (Col(line, 73, 74) == "HD") bs_.distance = static_cast<float>(LvlFieldValue(Col(line, 76, 89)));
    sightElevation_ = elevation_ + bs_.reading;
    bs_.count = Count(Col(line, 44, 44));
    bs_.error = StdErr(Col(line, 106, 112));
    StartSetup();
    if (runningOpen_) {
      FirstBacksight();
      setupCount_ = 0;
    }
    ++setupCount_;
    if (backsightPending_) List(ListingRLine(lineCount_, "MULTIPLE BACKSIGHT RECORD"));
    backsightPending_ = true;
    foresightWritten_ = false;
  }

  void PlainBacksight(std::string_view line) {
    next_ = Peek(1);
    if (Repeated(1)) return;
    point_ = Point(Col(line, 13, 16));
    bs_.reading = LvlFieldValue(Col(line, 43, 50));
    if (Col(line, 52, 53) == "HD") {
      bs_.distance = static_cast<float>(LvlFieldValue(Col(line, 60, 66)));
      bsTotal_ += bs_.distance;
    }
    if (Col(line, 68, 69) == "sR") bs_.error = StdErr(Col(line, 72, 78));
    sightElevation_ = elevation_ + bs_.reading;
    PlainCountAndTime(line, bs_.count);
    StartSetup();
    backsightPending_ = true;
    foresightWritten_ = false;
    if (runningOpen_) FirstBacksight();
    ++setupCount_;
  }

  void PlainCountAndTime(std::string_view line, int16_t& count) {
    if (At(line, 28) == ':' && At(line, 25) == ':') {
      count = Count(Col(line, 31, 31));
      time_ = Hhmm(Col(line, 23, 27));
    } else {
      count = Count(Col(line, 30, 31));
    }
  }

  // A temperature line's probe pair joins the setup and the running's sums;
  // a probe left blank was not read and adds nothing (the setup then
  // carries neither).
  void ProbePair(float lower, float upper) {
    lowerTemp_ = lower;
    upperTemp_ = upper;
    if (upper != kMissingTemp) {
      endTemp_ = upper;
      upperSum_ += upper;
      ++upperCount_;
    }
    if (lower != kMissingTemp) {
      lowerSum_ += lower;
      ++lowerCount_;
    }
  }

  // A backsight begins a setup (a second one before a foresight does not).
  void StartSetup() {
    if (backsightPending_) return;
    setupStart_ = pos_;
    runningOpenedInSetup_ = false;
  }

  void WriteSetup() {
    Write(WriteLvlSRecord(lvl_, setupCount_, bs_.reading, bs_.count, bs_.error, bs_.distance,
                          fs_.reading, fs_.count, fs_.error, fs_.distance, lowerTemp_, upperTemp_, 0, 0));
  }

  void M5Foresight(std::string_view line) {
    next_ = Peek(1);
    afterNext_ = Peek(2);
    if (Repeated(2)) return;
    fs_.reading = LvlFieldValue(Col(line, 53, 66));
    if (Col(line, 73, 74) == "HD") fs_.distance = static_cast<float>(LvlFieldValue(Col(line, 76, 89)));
    elevation_ = sightElevation_ - fs_.reading;
    fs_.count = Count(Col(line, 44, 44));
    fs_.error = StdErr(Col(line, 106, 112));
    if (Col(next_, 22, 24) == "33.") ProbePair(ProbeTemp(Col(next_, 25, 29)), ProbeTemp(Col(next_, 31, 35)));
    if (At(line, 41) == ':' && At(line, 38) == ':') time_ = Hhmm(Col(line, 36, 40));
    WriteSetup();
    if (foresightWritten_) List(ListingRLine(lineCount_, "MULTIPLE FORESIGHT RECORD"));
    backsightPending_ = false;
    foresightWritten_ = true;
  }

  void PlainForesight(std::string_view line) {
    next_ = Peek(1);
    if (Repeated(1)) return;
    if (Col(next_, 9, 11) == "33.") {
      ProbePair(ProbeTemp(Col(next_, 12, 16)), ProbeTemp(Col(next_, 18, 22)));
      next_ = {};
    }
    point_ = Point(Col(line, 13, 16));
    fs_.reading = LvlFieldValue(Col(line, 43, 50));
    if (Col(line, 52, 53) == "HD") {
      fs_.distance = static_cast<float>(LvlFieldValue(Col(line, 60, 66)));
      fsTotal_ += fs_.distance;
    }
    if (Col(line, 68, 69) == "sR") fs_.error = StdErr(Col(line, 72, 78));
    elevation_ = sightElevation_ - fs_.reading;
    PlainCountAndTime(line, fs_.count);
    WriteSetup();
    backsightPending_ = false;
    foresightWritten_ = true;
  }

  void ElevationLine(std::string_view line) {
    point_ = Point(Col(afterNext_, 26, 29));
    next_ = Peek(1);
    afterNext_ = Peek(2);
    elevation_ = LvlFieldValue(Col(line, 99, 112));
    if (At(afterNext_, 96) == 'Z') point_ = Point(Col(afterNext_, 26, 29));
  }

  std::vector<std::string> lines_;
  const RawLines& fileLines_;  // the raw file's line number of each line
  const ObserverTable& observers_;
  PromptSink& prompts_;
  std::size_t pos_ = 0;
  std::size_t visit_ = 0;  // the line messages name: the one visited, or a header's line
  bool naming_ = false;
  long lineCount_ = 0;
  std::string failure_, lvl_, listing_, collimationFault_;

  std::array<float, kMaxRunnings + 1> temps_{};
  std::array<std::string, kMaxRunnings + 1> endCodes_;
  bool probesObserved_ = false;
  long running_ = 0;
  std::string observer_, height_, tempScale_, date_, previousDate_, time_;
  std::optional<int16_t> point_;
  int16_t wind_ = -1, sun_ = -1, rodOnMark_ = 0;
  bool runningOpen_ = false, iWritten_ = false, cWritten_ = false;
  double collimation_ = 0, elevation_ = 0, sightElevation_ = 0;
  struct Sight {
    double reading = 0;
    int16_t count = 0;
    float error = 0, distance = 0;
  } bs_, fs_;
  float lowerTemp_ = kMissingTemp, upperTemp_ = kMissingTemp, endTemp_ = kMissingTemp;
  double lowerSum_ = 0, upperSum_ = 0;
  int lowerCount_ = 0, upperCount_ = 0;
  float bsTotal_ = 0, fsTotal_ = 0;
  int16_t setupCount_ = 0;
  bool backsightPending_ = false, foresightWritten_ = false;
  bool runningOpenedInSetup_ = false;
  std::size_t setupStart_ = 0, lvlBeforeRunning_ = 0;  // of the pending backsight's setup
  bool runningWithoutEnd_ = false;  // its B record written, its E record not yet
  std::size_t runningStart_ = 0;    // its "Start-Line"
  LeftOutAtEnd leftOut_;
  std::string_view next_, afterNext_;  // lines of lines_, which stay as they are once read
};

}  // namespace

void TranslateZeissRaw(std::string& rawPath, std::string& lvlPath, std::string& errListPath,
                       std::string& ErrMsg, PromptSink& prompts, std::string& LeftOutNotice) {
  LeftOutNotice.clear();
  TranslationInputs in(lvlPath, rawPath);
  ErrMsg = in.failure;
  if (!ErrMsg.empty()) return;
  const long lastLine = in.raw.lastLine;
  // Blank lines are dropped; each kept line remembers its number for messages.
  std::vector<std::string> lines(in.raw.lines.begin(), in.raw.lines.end());
  ZeissTranslation translation(std::move(lines), in.raw, in.observers, prompts);
  try {
    if (!translation.FirstPass()) {
      ErrMsg = "Not a valid raw Zeiss file.\r\n'Start-Line' expected within file.";
      return;
    }
  } catch (const Stop&) {
    ErrMsg = translation.failure();
    return;
  }
  // Before the second pass asks for a date or a collimation.
  ErrMsg = CheckOutputFiles(lvlPath, errListPath);
  if (!ErrMsg.empty()) return;
  ErrMsg = translation.SecondPass();
  if (!ErrMsg.empty()) return;
  ErrMsg = WriteTranslationFiles(lvlPath, translation.lvl(), errListPath, translation.listing(),
                                lastLine, false, translation.leftOut(), &LeftOutNotice);
  if (ErrMsg.empty()) ErrMsg = translation.collimationFault();
}
