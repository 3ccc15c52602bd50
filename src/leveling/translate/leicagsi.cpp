#include "leveling/translate/leicagsi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dfilecheck/lineconvert.h"
#include "leveling/translate/equipment.h"
#include "leveling/translate/leveldefaults.h"
#include "leveling/translate/lvlrecord.h"
#include "leveling/translate/rawtranslate.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/calcs.h"
#include "platform/fileops.h"
#include "platform/largebuffer.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace {

// Columns `first` to `last` (1-based) of a line, as a view (nothing beyond
// its end).
std::string_view Col(std::string_view line, long first, long last) {
  return MidText(line, first, last - first + 1);
}

// Whether a line is made of whole words of `width` characters after its
// first `lead` characters (the last word's blank may be missing): a line
// that the end of a file cuts inside a word is not.
bool IsWholeGsiLine(std::string_view line, std::size_t width, std::size_t lead) {
  if (line.size() <= lead) return false;
  const std::size_t rest = (line.size() - lead) % width;
  return rest == 0 || rest == width - 1;
}

// Whether the last line of a file, with no line end after it, was cut short
// by the file's end: it stops inside a word, it is a measurement line that
// stops before its third word's index names a sight or a station (a start
// point's line has two words), or a temperature block without both probes.
bool IsCutGsiLine(std::string_view line, std::size_t width, std::size_t lead) {
  if (!IsWholeGsiLine(line, width, lead)) return true;
  const auto at = [&](std::size_t word, long size) {
    return MidText(line, static_cast<long>(lead + (word - 1) * width + 1), size);
  };
  // A temperature block (code 33) needs both probe words.
  const std::size_t words = (line.size() - lead + 1) / width;
  if (line.substr(lead, 2) == "41" && MidText(line, static_cast<long>(lead + width - 8), 8) == "00000033")
    return words < 3;
  if (line.substr(lead, 2) != "11") return false;
  if (at(2, 2) == "83") return false;
  const std::string_view index3 = at(3, 3);
  return !(index3 == "331" || index3 == "332" || index3 == "335" || index3 == "336" ||
           index3 == "572" || index3 == "574");
}

constexpr float kMissingTemp = -99.0f;
constexpr int kLastSection = 1000;
constexpr const char* kTitle = "Translate Wild/Leica Raw File";
constexpr const char* kNoInitials = "Observer initials not found.";
constexpr const char* kNotZero = "+00000000";

// A word's number, its sign in column `first` and its data after it: none
// when the data is blank (a sign alone is no value), or the word missing.
std::optional<double> WordValue(std::string_view line, long first, long last) {
  if (!HoldsNumber(Col(line, first + 1, last))) return std::nullopt;
  return TakenValue(Col(line, first, last));
}

// A reading in metres: the value / 1000, / 10 more for unit "6", / 100 more
// for "8".
// A word whose data (after its sign) is blank, or that is missing, gives no
// value.
double Reading(std::string_view line, long unitColumn, long first, long last) {
  const std::optional<double> word = WordValue(line, first, last);
  if (!word) return kLvlNoValue;
  double value = *word / 1000;
  const std::string_view unit = Col(line, unitColumn, unitColumn);
  if (unit == "6") value /= 10;
  else if (unit == "8") value /= 100;
  return value;
}

// The standard deviation of a sight whose deviation word was blank: the S
// record writes none for it.
constexpr float kNoDeviation = 9.99f;

// A standard deviation: the value, / 10 for unit "6", / 100 for "8".
// A word whose data is blank gives none (kNoDeviation).
float Deviation(std::string_view line, long unitColumn, long first, long last) {
  const std::optional<double> word = WordValue(line, first, last);
  if (!word) return kNoDeviation;
  double value = *word;
  const std::string_view unit = Col(line, unitColumn, unitColumn);
  if (unit == "6") value /= 10;
  else if (unit == "8") value /= 100;
  return static_cast<float>(value);
}

// A start or end block's temperature word (word 4, sign in column 55, data
// in 56-63) holds a temperature: it is there, its data is not blank, and it
// does not read "+00000000".
bool TempWordGiven(std::string_view line) {
  return Col(line, 55, 63) != kNotZero && HoldsNumber(Col(line, 56, 63));
}

// A probe temperature word of a temperature block (code 33; sign column
// `sign`, data in the eight columns after it): its number in tenths of a
// degree, or in degrees when it is written with a point ("+0021.500" is
// 21.5); -99 (not read) when the word is missing or its data blank. Every
// pass reads a probe word by this one rule.
float ProbeWord(std::string_view line, long sign) {
  const std::optional<double> taken = WordValue(line, sign, sign + 8);
  if (!taken) return kMissingTemp;
  const std::string_view word = Col(line, sign, sign + 8);
  const double value = *taken;
  return static_cast<float>(word.find('.') != std::string_view::npos ? value : value / 10);
}

// Wind and sun codes not read (or blank) are -1: none is written.
struct Preview {
  std::string startTime;
  float startTemp = kMissingTemp;
  int16_t wind = -1, sun = -1;
};

struct Sight {
  double reading = 0;
  int16_t count = 0;
  float stdDev = 0, distance = 0;
};

class GsiTranslation {
 public:
  GsiTranslation(const std::vector<std::string_view>& lines, const RawLines& fileLines,
                 const ObserverTable& observers, PromptSink& prompts)
      : lines_(lines), fileLines_(fileLines), observers_(observers), prompts_(prompts) {}

  // The "+" check and the layout; false with `ErrMsg` set for a file that is
  // not a GSI file.
  bool FirstPass(std::string& ErrMsg) {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const std::string_view line = lines_[i];
      if (IsBlankLine(line)) continue;
      if (Col(line, 7, 7) != "+") {
        // The number stands with a leading blank, as numbers were written.
        ErrMsg = "Not a valid raw Leica file / file record.\r\n'+' expected in col 7 (line number  " +
                 std::to_string(fileLines_.number(i)) + " )";
        return false;
      }
      if (Col(line, 1, 2) == "41" && Col(line, 8, 8) != "?" && Col(line, 12, 15) == "9999" &&
          line.size() > 16 && Col(line, 24, 31) != "00000000" && Col(line, 40, 47) != "00000000")
        extended_ = true;
    }
    return true;
  }

  // "" or the failure.
  std::string SecondPass() {
    int section = 0;
    bool open = false;
    for (std::size_t i = 0; i < lines_.size() && failure_.empty(); ++i) {
      const std::string_view line = lines_[i];
      if (Col(line, 1, 2) != "41") continue;
      i_ = i;  // a refusal names this line
      if (Col(line, 8, 8) == "?") {
        if (!Advance(section)) break;
        open = true;
      } else if (Col(line, 14, 15) == "11") {
        if (extended_) {
          Preview* p = At(section + 1);
          if (!p) break;
          p->startTime = Col(line, 28, 31);
          if (!CodeOf(Col(line, 46, 46), p->wind) || !CodeOf(Col(line, 47, 47), p->sun)) break;
        } else {
          if (section == 0) section = 1;
          Preview* p = At(section);
          if (!p) break;
          p->startTime = Col(line, 28, 31);
          if (TempWordGiven(line)) p->startTemp = Tenths(Col(line, 55, 63));
        }
      } else if (Col(line, 14, 15) == "33" && open) {
        probesObserved_ = true;
        Preview* p = At(section);
        if (!p) break;
        if (p->startTemp == kMissingTemp) p->startTemp = ProbeWord(line, 39);
      } else if (Col(line, 12, 15) == "0099") {
        Preview* p = At(section);
        if (!p) break;
        if (extended_) {
          if (!CodeOf(Col(line, 46, 46), p->wind) || !CodeOf(Col(line, 47, 47), p->sun)) break;
        } else if (Col(line, 65, 66) == "45") {
          if (!CodeOf(Col(line, 78, 78), p->wind) || !CodeOf(Col(line, 79, 79), p->sun)) break;
        }
      } else if (Col(line, 12, 15) == "9999") {
        if (!LineStartFollows(i)) {
          if (!Advance(section)) break;
          open = true;
        }
      }
    }
    return failure_;
  }

  // "" or the failure.
  // `room`: about the size the field file will take.
  std::string ThirdPass(std::size_t room) {
    ReserveLarge(lvl_, room);
    lvl_ = RawProjectRecord();
    for (i_ = 0; i_ < lines_.size() && failure_.empty(); ++i_) {
      const std::string_view line = lines_[i_];
      if (Col(line, 1, 2) == "11" && Col(Next(1), 14, 15) != "B1") Measurement(line);
      else if (Col(line, 1, 2) == "41") CodeBlock(line);
    }
    if (!failure_.empty()) return failure_;
    if (setupOpen_) {
      // The file ends inside a setup: its sights never reached the totals;
      // a running that this setup opened holds nothing, and goes too.
      if (setupCount_ == 0 && runningOpenedInSetup_) lvl_.resize(lvlBeforeRunning_);
      leftOutSetup_ = fileLines_.number(setupStart_);
    }
    if (setupCount_ != 0) WriteEnd();
    return failure_;
  }

  // The raw file's line of the setup the file ends inside (0: none).
  long leftOutSetup() const { return leftOutSetup_; }

  const std::string& lvl() const { return lvl_; }
  const std::string& listing() const { return listing_; }
  // The error text of the last equipment look-up ("" after a found one).
  const std::string& lookupText() const { return lookupText_; }

 private:
  void Fail(const std::string& why) {
    if (!failure_.empty()) return;
    const std::size_t at = std::min(i_, lines_.size() - 1);
    failure_ = "Line " + std::to_string(lines_.empty() ? 0 : fileLines_.number(at)) + ": " + why;
  }
  void Write(const std::string& refusal) {
    if (!refusal.empty()) Fail(refusal);
  }
  void List(std::string_view line) {
    listing_ += line;
    listing_ += "\r\n";
  }

  // A whole number of a word's data; `blank` is what data left blank
  // gives.
  bool Int16Of(std::string_view text, int16_t& out, int16_t blank) {
    const std::optional<double> value = TakenValue(text);
    if (!value) {
      out = blank;
      return true;
    }
    if (ToInt16(*value, out)) return true;
    Fail("number out of range (" + std::string(text) + ").");
    return false;
  }
  // A rod on the mark left blank is none (-1): the record leaves it blank.
  bool RodOnMarkOf(std::string_view text, int16_t& out) { return Int16Of(text, out, -1); }
  // A point number left blank is none (-1): no B or E record is written for
  // it (never SSN 0).
  bool PointOf(std::string_view text, int16_t& out) { return Int16Of(text, out, -1); }
  // A wind or sun code: -1 (not observed) when its column is blank.
  bool CodeOf(std::string_view text, int16_t& out) {
    if (LvlCodeValue(text, out)) return true;
    Fail("number out of range (" + std::string(text) + ").");
    return false;
  }
  // A temperature word in tenths of a degree; -99 (none) when it is blank.
  static float Tenths(std::string_view text) {
    const std::optional<double> value = TakenValue(text);
    return value ? static_cast<float>(*value / 10) : kMissingTemp;
  }

  // A point ID as the raw file gives it (the data of its word), with its
  // line.
  struct PointId {
    std::string text;
    long line = 0;
  };
  void NotePoint(std::string_view data, PointId& id) {
    id.text = TrimBlanks(std::string(data));
    id.line = fileLines_.number(std::min(i_, lines_.size() - 1));
  }
  // The SSN of the point a B or E record is written for; a failure when its
  // number was left blank.
  bool PointSsn(int16_t point, const PointId& id) {
    if (point >= 0) return true;
    Fail("SSN blank: the point ID of line " + std::to_string(id.line) +
         (id.text.empty() ? std::string(" was left blank.") : " (" + id.text + ") has no number."));
    return false;
  }
  // A lettered ID (a modern level's bench mark names) is no point number:
  // the record takes the number its last four characters read as, and the
  // listing says so once for each ID and line.
  void ListIfNotANumber(const PointId& id, int16_t written) {
    if (id.text.empty() || id.text.find_first_not_of("0123456789") == std::string::npos) return;
    const std::string key = id.text + "|" + std::to_string(id.line);
    if (!listedIds_.insert(key).second) return;
    List("Warning: line " + std::to_string(id.line) + ": point ID " + id.text +
         " is not a number; written as point " + std::to_string(written) + ".");
  }

  // The line `ahead` places after the current one ("" beyond the end).
  std::string_view Next(std::size_t ahead) const {
    return i_ + ahead < lines_.size() ? lines_[i_ + ahead] : std::string_view();
  }
  // Whether the line after `i` is a line-start block "+?......1" / "2".
  bool LineStartFollows(std::size_t i) const {
    const std::string_view next = i + 1 < lines_.size() ? Col(lines_[i + 1], 7, 15) : "";
    return next == "+?......1" || next == "+?......2";
  }
  Preview* At(int section) {
    if (section >= 0 && section <= kLastSection) return &preview_[static_cast<std::size_t>(section)];
    Fail("more than " + std::to_string(kLastSection) + " sections.");
    return nullptr;
  }
  bool Advance(int& section) {
    if (section >= kLastSection) {
      Fail("more than " + std::to_string(kLastSection) + " sections.");
      return false;
    }
    ++section;
    return true;
  }

  // ---- Measurement lines ----

  // The values of word 4 ("52."/"521" count and deviation, "390" count) and
  // word 5 ("391" deviation); absent words keep `count` and `dev`.
  bool CountAndDeviation(std::string_view line, int16_t& count, bool addCount, float& dev) {
    const std::string_view index4 = Col(line, 49, 51);
    int16_t n = 0;
    // A count left blank is none: a first sight's stays blank (-1), a
    // second sight adds nothing to the first's.
    const auto counted = [&] {
      if (n < 0) {
        if (!addCount) count = -1;
      } else {
        count = addCount && count >= 0 ? static_cast<int16_t>(count + n) : n;
      }
    };
    // The count's word data, its sign in column 55: none when blank.
    const auto countOf = [&](long last) {
      if (IsBlankField(Col(line, 56, last))) {
        n = -1;
        return true;
      }
      return Int16Of(Col(line, 55, last), n, -1);
    };
    if (index4 == "52." || index4 == "521") {
      if (!countOf(59)) return false;
      counted();
      dev = Deviation(line, 54, 60, 63);
    } else if (index4 == "390") {
      if (!countOf(63)) return false;
      counted();
    }
    if (Col(line, 65, 67) == "391") dev = Deviation(line, 70, 71, 79);
    return true;
  }

  bool TakeSight(std::string_view line, Sight& s) {
    s.distance = static_cast<float>(Reading(line, 22, 23, 31));
    s.reading = Reading(line, 38, 39, 47);
    return CountAndDeviation(line, s.count, false, s.stdDev);
  }

  // A second sight is meaned with the first over the values given: a word of
  // the pair left blank leaves the other's value (a blank reading is
  // kLvlNoValue, a blank deviation 9.99), and only both blank leave none.
  bool TakeSecondSight(std::string_view line, Sight& s) {
    const double second = Reading(line, 38, 39, 47);
    if (!LvlHasValue(s.reading)) s.reading = second;
    else if (LvlHasValue(second)) s.reading = (s.reading + second) / 2;
    if (!CountAndDeviation(line, s.count, true, secondDev_)) return false;
    if (s.stdDev == kNoDeviation) s.stdDev = secondDev_;
    else if (secondDev_ != kNoDeviation) s.stdDev = (s.stdDev + secondDev_) / 2;
    return true;
  }

  void Measurement(std::string_view line) {
    if (!PointOf(Col(line, 12, 15), pointNumber_)) return;
    NotePoint(Col(line, 8, 15), pointId_);
    if (Col(line, 17, 18) == "83") {
      setupCount_ = 0;
      backsightPending_ = true;
    }
    const std::string_view index3 = Col(line, 33, 35);
    const bool repeatBacksight = Col(Next(1), 8, 15) == "!....331";
    if (!setupOpen_ && (index3 == "331" || index3 == "332" || index3 == "335" || index3 == "336")) {
      setupOpen_ = true;
      setupStart_ = i_;
      runningOpenedInSetup_ = false;
    }
    if (index3 == "331") {
      if (backsightPending_ && !OpenRunning()) return;
      if (!repeatBacksight) TakeSight(line, bs_);
    } else if (index3 == "332") {
      std::string_view current = line;
      if (Col(Next(2), 8, 15) != "!....332") {
        if (!TakeSight(line, fs_)) return;
      } else {
        i_ += 2;
        current = {};
      }
      if (Col(current, 81, 83) == "71.") {
        // A closing point left blank is none: the last point closes.
        Int16Of(Col(current, 92, 95), closingPoint_, 0);
        NotePoint(Col(current, 88, 95), closingId_);
      }
    } else if (index3 == "335") {
      if (!repeatBacksight) TakeSecondSight(line, bs_);
    } else if (index3 == "336") {
      if (!repeatBacksight) TakeSecondSight(line, fs_);
      else ++i_;
    } else if (index3 == "572" || index3 == "574") {
      StationLine();
    }
  }

  // The start of a running at its first backsight: date, I, C and B records.
  bool OpenRunning() {
    lvlBeforeRunning_ = lvl_.size();
    runningOpenedInSetup_ = setupOpen_;
    LevelingDefaults& d = LvlDefaults();
    if (runDate_.empty()) {
      std::optional<std::string> date = AskAnswer(prompts_, "Enter date of running YYMMDD", kTitle);
      if (!date) {
        // A closed question: the translation stops and writes nothing.
        if (failure_.empty()) failure_ = kTranslationCancelled;
        return false;
      }
      runDate_ = std::move(*date);
    }
    if (!iWritten_) {
      if (tempScale_.empty()) tempScale_ = d.cboTempScale;
      Write(WriteLvlIRecord(lvl_, observerHeight_, tempScale_));
      iWritten_ = true;
    }
    if (!cWritten_) {
      std::string bad;
      if (!AskCollimation(prompts_, runDate_, kTitle, collimation_, bad)) {
        Fail(bad);
        return false;
      }
      if (tempScale_.empty()) tempScale_ = d.cboTempScale;
      if (section_ < 1) section_ = 1;
      const Preview* p = At(section_);
      if (!p) return false;
      Write(WriteLvlCRecord(lvl_, p->startTime, runDate_, collimation_, p->startTemp, tempScale_));
      cWritten_ = true;
    }
    if (section_ < 1) section_ = 1;
    const Preview* p = At(section_);
    if (!p) return false;
    if (!PointSsn(pointNumber_, pointId_)) return false;
    ListIfNotANumber(pointId_, pointNumber_);
    Write(WriteLvlBRecord(lvl_, observer_, observer_, pointNumber_, p->startTemp, p->wind, p->sun,
                          p->startTime, runDate_, rodOnMark_, observerHeight_, probesObserved_));
    if (observer_.empty()) List(kNoInitials);
    backsightPending_ = false;
    return failure_.empty();
  }

  void StationLine() {
    setupOpen_ = false;
    ++setupCount_;
    // The sums before this setup: a rejected setup with a value left blank
    // cannot be taken back by subtraction.
    const float bsBefore = bsSum_, fsBefore = fsSum_;
    const double heightBefore = heightDiff_;
    bsSum_ += bs_.distance;
    fsSum_ += fs_.distance;
    heightDiff_ += bs_.reading - fs_.reading;
    const std::string_view next = Next(1);
    const bool block = Col(next, 1, 2) == "41";
    if (block && Col(next, 14, 15) == "33") {
      // A probe word left blank was not read: it adds nothing, and the
      // setup carries neither temperature.
      lowerProbe_ = ProbeWord(next, 23);
      upperProbe_ = ProbeWord(next, 39);
      if (lowerProbe_ != kMissingTemp) {
        lowerSum_ += lowerProbe_;
        ++lowerCount_;
      }
      if (upperProbe_ != kMissingTemp) {
        upperSum_ += upperProbe_;
        ++upperCount_;
        lastTemp_ = upperProbe_;
      }
      ++i_;
    } else if (block && Col(next, 14, 15) == "22") {
      // The setup is rejected: taken back, no S record.
      --setupCount_;
      bsSum_ -= bs_.distance;
      fsSum_ -= fs_.distance;
      heightDiff_ = heightDiff_ - bs_.reading + fs_.reading;
      if (!LvlHasValue(bs_.distance) || !LvlHasValue(fs_.distance)) {
        bsSum_ = bsBefore;
        fsSum_ = fsBefore;
      }
      if (!LvlHasValue(bs_.reading) || !LvlHasValue(fs_.reading)) heightDiff_ = heightBefore;
      return;
    }
    Write(WriteLvlSRecord(lvl_, setupCount_, bs_.reading, bs_.count, bs_.stdDev, bs_.distance,
                          fs_.reading, fs_.count, fs_.stdDev, fs_.distance, lowerProbe_,
                          upperProbe_, 0, 0));
  }

  // ---- Code blocks ----

  void CodeBlock(std::string_view line) {
    const std::string_view kind = Col(line, 8, 8);
    if (kind == "?") {
      const std::string_view which = Col(line, 15, 15);
      if (which == "1" || which == "2") CloseAndAdvance();
      return;
    }
    if (kind == "!") return;
    const std::string code = StripLeadingZeros(Col(line, 8, 15));
    if (code == "1") Running(line);
    else if (code == "2") Equipment(line);
    else if (code == "11") Start(line, rodOnMark_);
    else if (code == "33") {
      lowerProbe_ = ProbeWord(line, 23);
      upperProbe_ = ProbeWord(line, 39);
      if (upperProbe_ != kMissingTemp) lastTemp_ = upperProbe_;
    } else if (code == "99") End(line);
    else if (code == "9999") {
      if (!LineStartFollows(i_)) CloseAndAdvance();
    }
  }

  void Running(std::string_view line) {
    runDate_ = std::string(Col(line, 30, 31)) + std::string(Col(line, 26, 29));
    if (runDate_ != previousRunDate_) {
      iWritten_ = cWritten_ = false;
      previousRunDate_ = runDate_;
    }
    const std::string_view field = extended_ ? Col(line, 77, 79) : Col(line, 45, 47);
    tempScale_ = !extended_ && Col(line, 79, 79) == "1" ? "F" : "C";
    if (TrimBlanks(field).empty()) {
      observer_ = field;
      List(kObserverNotFoundLine);
    } else {
      std::string bad;
      LookUpObserver(observers_, std::string(field), observer_, observerHeight_, bad);
      if (!bad.empty()) return Fail(bad);
    }
    LvlDefaults().cboTempScale = tempScale_;
  }

  // Looks up one serial and sets its boxes; a serial not found leaves the
  // code boxes blank and is listed.
  void Instrument(const std::string& serial) {
    LevelingDefaults& d = LvlDefaults();
    strInstSerial[0] = serial;
    std::string found;
    LookupInstrument(kNoCodeRecorded, serial, found, lookupText_, EquipmentKind::Digital);
    d.txtInstSerial = serial;
    if (!lookupText_.empty()) found.clear();
    d.txtInstCode = Col(found, 11, 13);
    d.txtStadiaF = Col(found, 78, 80);
    if (!lookupText_.empty()) List(lookupText_);
  }
  void Rod(const std::string& serial, int rodNo, std::string& serialBox, std::string& codeBox) {
    (rodNo == 1 ? strRod1Serial : strRod2Serial)[0] = serial;
    std::string found;
    LookupRod(kNoCodeRecorded, serial, rodNo, found, lookupText_, EquipmentKind::Digital);
    serialBox = serial;
    codeBox = lookupText_.empty() ? Col(found, 11, 13) : "";
    if (!lookupText_.empty()) List(lookupText_);
  }

  void Equipment(std::string_view line) {
    LevelingDefaults& d = LvlDefaults();
    Instrument(StripLeadingZeros(Col(line, 24, 31)));
    // A blank collimation word determined nothing: the C record leaves it blank.
    const std::optional<double> collimation = WordValue(line, 39, 47);
    collimation_ = collimation ? CollimationPerMetre(*collimation / 10) : kLvlNoValue;
    Rod(StripLeadingZeros(Col(line, 56, 63)), 1, d.txtRod1Serial, d.txtRod1Code);
    Rod(StripLeadingZeros(Col(line, 72, 79)), 2, d.txtRod2Serial, d.txtRod2Code);
    Write(WriteLvlIRecord(lvl_, observerHeight_, tempScale_));
    iWritten_ = true;
    // A start block right after gives this running's start values ahead of
    // time.
    const std::string_view next = Next(1);
    if (Col(next, 1, 2) == "41" && StripLeadingZeros(Col(next, 8, 15)) == "11") {
      const int target = extended_ ? section_ + 1 : section_;
      Preview* p = At(target);
      if (!p) return;
      p->startTime = Col(next, 28, 31);
      if (!RodOnMarkOf(extended_ ? Col(next, 79, 79) : Col(next, 47, 47), rodOnMark_)) return;
      if (!extended_ && TempWordGiven(next) && TakenValue(Col(next, 56, 63)) != 0.0)
        p->startTemp = Tenths(Col(next, 55, 63));
    }
    const Preview* p = At(extended_ ? section_ + 1 : section_);
    if (!p) return;
    Write(WriteLvlCRecord(lvl_, p->startTime, runDate_, collimation_, p->startTemp, tempScale_));
    cWritten_ = true;
  }

  void Start(std::string_view line, int16_t& rodOnMark) {
    if (extended_) {
      Preview* p = At(section_ + 1);
      if (!p) return;
      p->startTime = Col(line, 28, 31);
      if (!CodeOf(Col(line, 46, 46), p->wind) || !CodeOf(Col(line, 47, 47), p->sun)) return;
      RodOnMarkOf(Col(line, 79, 79), rodOnMark);
    } else {
      Preview* p = At(section_);
      if (!p) return;
      p->startTime = Col(line, 28, 31);
      if (TempWordGiven(line)) p->startTemp = Tenths(Col(line, 55, 63));
      RodOnMarkOf(Col(line, 47, 47), rodOnMark);
    }
  }

  void End(std::string_view line) {
    endTime_ = Col(line, 28, 31);
    Preview* p = At(section_);
    if (!p) return;
    if (extended_) {
      if (!RodOnMarkOf(Col(line, 79, 79), rodOnMark_) || !CodeOf(Col(line, 46, 46), p->wind) ||
          !CodeOf(Col(line, 47, 47), p->sun))
        return;
      PointOf(Col(line, 60, 63), pointNumber_);
      NotePoint(Col(line, 56, 63), pointId_);
    } else {
      if (!RodOnMarkOf(Col(line, 47, 47), rodOnMark_)) return;
      if (TempWordGiven(line)) lastTemp_ = Tenths(Col(line, 55, 63));
      if (!CodeOf(Col(line, 78, 78), p->wind)) return;
      CodeOf(Col(line, 79, 79), p->sun);
    }
  }

  // ---- Sections ----

  // The E record of the section's totals; the section is closed when it
  // holds setups, even when its height differences sum to exactly 0.
  void WriteEnd() {
    const Preview* p = At(section_);
    if (!p) return;
    if (closingPoint_ <= 0 && !PointSsn(pointNumber_, pointId_)) return;
    ListIfNotANumber(closingId_, closingPoint_ > 0 ? closingPoint_ : pointNumber_);
    if (closingPoint_ > 0) pointNumber_ = closingPoint_;
    else ListIfNotANumber(pointId_, pointNumber_);
    // A mean of no probe temperature read stays blank.
    Write(WriteLvlERecord(lvl_, pointNumber_, lastTemp_, p->wind, p->sun, endTime_, setupCount_,
                          bsSum_ - fsSum_, fsSum_ + bsSum_, heightDiff_, probesObserved_,
                          MeanOverTaken(lowerSum_, lowerCount_).value_or(kLvlNoValue),
                          MeanOverTaken(upperSum_, upperCount_).value_or(kLvlNoValue), rodOnMark_));
  }

  void CloseAndAdvance() {
    if (setupCount_ != 0) {
      WriteEnd();
      heightDiff_ = 0;
      bsSum_ = fsSum_ = 0;
      setupCount_ = 0;
      lowerSum_ = upperSum_ = 0;
      lowerCount_ = upperCount_ = 0;
      rodOnMark_ = 1;
      closingPoint_ = 0;
      closingId_ = {};
    }
    Advance(section_);
  }

  const std::vector<std::string_view>& lines_;
  const RawLines& fileLines_;  // the raw file's line number of each line
  const ObserverTable& observers_;
  PromptSink& prompts_;
  bool extended_ = false;
  bool probesObserved_ = false;
  std::array<Preview, kLastSection + 1> preview_{};

  std::size_t i_ = 0;
  std::string failure_, lvl_, listing_, lookupText_;

  int section_ = 0;
  std::string runDate_, previousRunDate_;
  bool iWritten_ = false, cWritten_ = false, backsightPending_ = true;
  std::string tempScale_, observer_, observerHeight_, endTime_;
  double collimation_ = 0;
  int16_t pointNumber_ = 0, closingPoint_ = 0, rodOnMark_ = 0;
  // The point IDs behind pointNumber_ and closingPoint_, and the raw lines
  // they stand on; the IDs already listed as no number.
  PointId pointId_, closingId_;
  std::set<std::string> listedIds_;
  float lastTemp_ = kMissingTemp;
  Sight bs_, fs_;
  float secondDev_ = 0;
  float lowerProbe_ = kMissingTemp, upperProbe_ = kMissingTemp;
  int16_t setupCount_ = 0;
  // The setup being read: open from its first sight to its station line.
  bool setupOpen_ = false, runningOpenedInSetup_ = false;
  std::size_t setupStart_ = 0, lvlBeforeRunning_ = 0;
  long leftOutSetup_ = 0;
  float bsSum_ = 0, fsSum_ = 0;
  double heightDiff_ = 0, lowerSum_ = 0, upperSum_ = 0;
  int lowerCount_ = 0, upperCount_ = 0;
};

}  // namespace

void TranslateLeicaGsi(std::string& rawPath, std::string& lvlPath, std::string& errListPath,
                       std::string& ErrMsg, PromptSink& prompts, std::string& LeftOutNotice) {
  ErrMsg.clear();
  LeftOutNotice.clear();
  // Blank lines are passed over; each kept line remembers its number for
  // messages.
  TranslationInputs in(lvlPath, rawPath);
  ErrMsg = in.failure;
  if (!ErrMsg.empty()) return;
  const long lastLine = in.raw.lastLine;
  // A last line that the file's end cuts inside a word is not read. It
  // comes off the file's own line table, not a copy (RawLines).
  std::vector<std::string_view>& lines = in.raw.lines;
  LeftOutAtEnd leftOut;
  std::string cutText;
  if (in.raw.lastLineUnended && IsCutGsiLine(lines.back(), 16, 0)) {
    leftOut.cutLine = lastLine;
    cutText = lines.back();
    lines.pop_back();
  }
  GsiTranslation translation(lines, in.raw, in.observers, prompts);
  if (!translation.FirstPass(ErrMsg)) return;
  std::string failure = translation.SecondPass();
  // The output files' folder is tried before the third pass asks for a
  // date or a collimation.
  if (failure.empty()) {
    ErrMsg = CheckOutputFiles(lvlPath, errListPath);
    if (!ErrMsg.empty()) return;
    failure = translation.ThirdPass(in.raw.bytes);
  }
  if (!failure.empty()) {
    ErrMsg = TranslationCancelled(failure) ? failure : failure + "\r\n" + translation.lookupText();
    return;
  }
  leftOut.setupLine = translation.leftOutSetup();
  // A cut line outside a setup begins one of its own, unless it is a code
  // block.
  if (leftOut.cutLine > 0 && leftOut.setupLine == 0 && cutText != "4" && Col(cutText, 1, 2) != "41")
    leftOut.setupLine = leftOut.cutLine;
  ErrMsg = WriteTranslationFiles(lvlPath, translation.lvl(), errListPath, translation.listing(),
                                lastLine, false, leftOut, &LeftOutNotice);
}

void PrepareLeicaGsi(std::string& gsi16Path, std::string& gsi8Path, std::string& ErrMsg) {
  ErrMsg.clear();
  // The GSI-16 file is only read (CR LF and LF alike).
  std::string bytes;
  ErrMsg = ReadWholeFile(gsi16Path, bytes);
  if (!ErrMsg.empty()) {
    ErrMsg = "Unable to open " + gsi16Path + "!\r\n" + ErrMsg;
    return;
  }
  const std::vector<std::string> lines = SplitLines(bytes);
  // A last line without a line end that stops inside a word was cut short:
  // it is written as far as its first word's head and left without a line
  // end, so that the translation sees it cut.
  const bool lastUnended = !bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r';
  // Pieces of a GSI-16 line: the first word's index, information and sign,
  // then per converted word its last 8 data characters, its blank and the
  // next word's index, information and sign, then the rest as it stands.
  const auto convert = [](const std::string& line, int words) {
    std::string out = Cols(line, 2, 8);
    long first = 17;
    for (int w = 1; w < words; ++w, first += 24) out += Cols(line, first, first + 15);
    return out + std::string(MidText(line, first));
  };
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string head = Cols(line, 1, 3);
    // A blank line stays an empty line, so the lines keep their numbers.
    if (TrimBlanks(line).empty()) {
      out += "\r\n";
    } else if (lastUnended && i + 1 == lines.size() && IsCutGsiLine(line, 24, 1)) {
      const std::string cut = Cols(line, 2, 8);
      out += cut.empty() ? line : cut;
    } else if (head == "*11") {
      const std::string index2 = Cols(line, 26, 27);
      const std::optional<double> index = TakenValue(index2);
      if (!IsNumericText(index2) || !index) {
        ErrMsg = "Line " + std::to_string(i + 1) + ": no word index in columns 26-27.";
        return;
      }
      out += convert(line, *index == 83 ? 2 : 5) + "\r\n";
    } else if (head == "*41") {
      out += convert(line, Cols(line, 9, 24) == "00000000?......1" ? 1 : 9) + "\r\n";
    } else {
      ErrMsg = "Line " + std::to_string(i + 1) + ": Invalid record type encountered!";
      return;
    }
  }
  // A scratch file: what stood at its name is no version worth keeping.
  const std::string why = ReplaceFileSafely(std::filesystem::path(gsi8Path), out, OldVersion::Delete);
  if (!why.empty()) ErrMsg = "Unable to create " + gsi8Path + "!\r\n" + why;
}
