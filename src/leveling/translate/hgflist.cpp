/*
 * Turns the lines of a raw leveling file into the text of a .lvl file plus an error listing, going
 * by the record type in columns 7-10. One translation object makes a single forward pass:
 * equipment and collimation records are only remembered, a running record then writes the held
 * records and its own B record, and each setup record adds an S record. The setup whose number
 * equals the running's count closes it with the E record. Many values travel through the shared
 * LvlDefaults(), which keep them afterwards. No output is written unless the whole pass succeeds.
 */
#include "leveling/translate/hgflist.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "leveling/common/jobrules.h"
#include "leveling/refraction/timezones.h"
#include "leveling/translate/leveldefaults.h"
#include "leveling/translate/lvlrecord.h"
#include "leveling/translate/rawtranslate.h"
#include "platform/oldtext.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

namespace {

// Passed for both probe temperatures of every S record, as no temperature is read from the setup
// lines.
constexpr float kMissingTemp = -99.0f;
constexpr float kNoStdErr = 9.99f;  // a standard error none: the S record writes none

// Holds the state of one file's pass, so each file needs a fresh object; Run does not reset the
// members.
class HgfTranslation {
 public:
  // "" or the failure.
  std::string Run(const std::vector<std::string>& lines) {
    // A failure ends the pass after the line that caused it. The number counts from 1 because
    // messages quote it.
    for (lineNo_ = 1; lineNo_ <= static_cast<long>(lines.size()) && failure_.empty(); ++lineNo_) {
      const std::string& line = lines[static_cast<std::size_t>(lineNo_ - 1)];
      const std::string type = Cols(line, 7, 8);
      if (Cols(line, 7, 10) == "*10*") {
        LvlDefaults().txtOrder = Cols(line, 46, 46);
        LvlDefaults().txtClass = Cols(line, 47, 47);
      } else if (type == "E3") {
        Equipment(line);
      } else if (type == "C4" || type == "C5") {
        LvlDefaults().txtInstCode = Cols(line, 9, 11);
        LvlDefaults().txtInstSerial = Cols(line, 12, 19);
        collTime_ = Cols(line, 20, 23);
        collDate_ = Cols(line, 24, 29);
        // A blank collimation stays blank in the C record.
        collimation_ = LvlFieldValue(type == "C4" ? Cols(line, 192, 197) : Cols(line, 136, 141));
        // The C record has to wait for the next running, whose starting temperature it carries.
        cPending_ = true;
      } else if (type == "B4") {
        Running(line);
      } else if (type == "S2") {
        Setup(line);
      }
    }
    return failure_;
  }

  const std::string& lvl() const { return lvl_; }
  const std::string& listing() const { return listing_; }
  // The line of a running whose setups the file ends before (0: none).
  long openRunning() const { return setupsDue_ ? runningLine_ : 0; }
  // The message of the last time-zone determination ("" after a good one).
  const std::string& zoneMessage() const { return zoneMessage_; }

 private:
  // Keeps the first failure only, so a later one cannot hide the cause.
  void Fail(const std::string& why) {
    if (failure_.empty()) failure_ = "Line " + std::to_string(lineNo_) + ": " + why;
  }
  // Takes a record writer's result, where empty text means the record was accepted; anything else
  // stops the translation at this line.
  void Write(const std::string& refusal) {
    if (!refusal.empty()) Fail(refusal);
  }
  // A whole number of columns `first`-`last` (an SSN, a setup number, a
  // count of setups): one left blank is none, and the running cannot be
  // written without it (never SSN 0).
  bool Int16Of(const std::string& line, long first, long last, int16_t& out) {
    const std::string text = Cols(line, first, last);
    const std::optional<double> value = TakenValue(text);
    if (!value) {
      Fail("number blank (columns " + std::to_string(first) + "-" + std::to_string(last) + ").");
      return false;
    }
    // A value that does not fit 16 bits fails here instead of wrapping to another number.
    if (ToInt16(*value, out)) return true;
    Fail("number out of range (" + text + ").");
    return false;
  }
  // Lists `what` once for the whole file.
  void ListOnce(bool& listed, const std::string& what) {
    // The flag belongs to the caller, one per kind of remark, so the line number listed is that of
    // the first occurrence.
    if (listed) return;
    listed = true;
    listing_.append("Line " + std::to_string(lineNo_) + ": " + what).append("\r\n");
  }
  // A wind or sun code: -1 (not observed, written blank) when it is blank.
  bool CodeOf(const std::string& text, int16_t& out) {
    if (LvlCodeValue(text, out)) return true;
    Fail("number out of range (" + text + ").");
    return false;
  }

  void Equipment(const std::string& line) {
    LevelingDefaults& d = LvlDefaults();
    d.txtInstCode = Cols(line, 9, 11);
    d.txtInstSerial = Cols(line, 12, 19);
    d.txtStadiaF = Cols(line, 20, 22);
    d.cboStadiaCode = Cols(line, 23, 23);
    d.txtRod1Code = Cols(line, 24, 26);
    d.txtRod1Serial = Cols(line, 27, 34);
    d.txtRod1Const = Cols(line, 35, 40);
    d.txtRod2Code = Cols(line, 41, 43);
    d.txtRod2Serial = Cols(line, 44, 51);
    d.txtRod2Const = Cols(line, 52, 57);
    d.cboUnits = Cols(line, 58, 59);
    d.txtProbeHt = Cols(line, 60, 63);
    // Columns 60-63 also serve as the upper probe height. A blank upper or lower height leaves the
    // default as it was.
    if (!TrimBlanks(Cols(line, 60, 63)).empty()) d.txtUProbeHt = Cols(line, 60, 63);
    if (!TrimBlanks(Cols(line, 64, 67)).empty()) d.txtLProbeHt = Cols(line, 64, 67);
    d.cboTimeZone = Cols(line, 81, 81);
    // A rod constant left blank is none (no standard error is made with 0).
    rod1Const_ = TakenValue(d.txtRod1Const);
    rod2Const_ = TakenValue(d.txtRod2Const);
    // Only a rod 1 constant above 0 sets this; otherwise the earlier setting stays.
    if (rod1Const_ && *rod1Const_ > 0) d.cboColApp = "N";
    tempScale_ = Cols(line, 80, 80);
    for (int n = 1; n <= 4; ++n) {
      // Each observer entry starts 11 columns after the one before: entry 1 has initials in 92-94
      // and height in 95-98, entry 4 in 125-127 and 128-131.
      const long at = 92 + 11 * (n - 1);
      initials_[static_cast<std::size_t>(n)] = Cols(line, at, at + 2);
      heights_[static_cast<std::size_t>(n)] = Cols(line, at + 3, at + 6);
    }
    iPending_ = true;
  }

  void Running(const std::string& line) {
    const std::string field = Cols(line, 9, 11);
    if (const std::optional<double> taken = TakenValue(field); taken && IsNumericText(field)) {
      const double n = *taken;
      // The check comes before rounding so that the array index stays within 0-4. Entry 0 is never
      // filled, so observer number 0 gives empty initials and height.
      if (!(n >= -0.5 && n < 4.5)) return Fail("observer number " + TrimBlanks(field) + " is outside 0-4.");
      const auto entry = static_cast<std::size_t>(CIntRound(n));
      observer_ = initials_[entry];
      height_ = heights_[entry];
    } else if (!TrimBlanks(field).empty()) {
      observer_ = field;
      // Initials given directly are looked up among the four entries only to find the height that
      // goes with them.
      for (std::size_t n = 1; n <= 4; ++n)
        if (initials_[n] == field) {
          height_ = heights_[n];
          break;
        }
    } else {
      observer_ = field;
      // A blank observer is listed for each running concerned, but does not stop the translation.
      listing_.append(kObserverNotFoundLine).append("\r\n");
    }
    const std::string recorder = Cols(line, 12, 14);
    int16_t startSsn = 0, wind = 0, sun = 0;
    if (!Int16Of(line, 15, 18, startSsn) || !CodeOf(Cols(line, 49, 49), wind) ||
        !CodeOf(Cols(line, 50, 50), sun))
      return;
    // Fields left blank were not observed: written blank, never as 0.
    const float startTemp = LvlTempValue(Cols(line, 44, 48));
    const std::string startTime = Cols(line, 51, 54), date = Cols(line, 55, 60);
    rodOnMark_ = 1;
    // Must come before the writers run, so that they find the running's own zone letter in the
    // defaults.
    ZoneOfRunning(startSsn, date);
    // The order I, C, B is fixed here. Each held record is written once, so further runnings under
    // the same equipment get only a B record.
    if (iPending_) {
      Write(WriteLvlIRecord(lvl_, height_, tempScale_));
      iPending_ = false;
    }
    if (cPending_) {
      Write(WriteLvlCRecord(lvl_, collTime_, collDate_, collimation_, startTemp, tempScale_));
      cPending_ = false;
    }
    Write(WriteLvlBRecord(lvl_, observer_, recorder, startSsn, startTemp, wind, sun, startTime, date,
                          1, height_, false));
    setupsDue_ = true;
    runningLine_ = lineNo_;
    // These closing fields are checked after the B record was added to the text; a failure here
    // still leaves no file, since the caller then writes nothing.
    if (!Int16Of(line, 62, 65, endSsn_) || !CodeOf(Cols(line, 96, 96), endWind_) ||
        !CodeOf(Cols(line, 97, 97), endSun_) || !Int16Of(line, 102, 104, setups_))
      return;
    endTemp_ = LvlTempValue(Cols(line, 91, 95));
    endTime_ = Cols(line, 98, 101);
    runDistance_ = static_cast<float>(LvlFieldValue(Cols(line, 110, 115)));
    elevDiff_ = LvlFieldValue(Cols(line, 116, 125));
    runImbalance_ = 0;
  }

  // The zone letter of the running's start from its project record.
  void ZoneOfRunning(int16_t ssn, const std::string& date) {
    // Without an open project file, or when the mark's record cannot be read, the zone letter from
    // the equipment record stays in force.
    if (strDesFileName.empty()) return;
    // Empties the shared record first, so that no fields of an earlier mark remain in it.
    ClearDescRecord();
    int16_t flag = 1;
    ReadDescRecord(strDesFileName, flag, ssn);
    if (flag != 0) return;
    std::string zone = LvlDefaults().cboTimeZone, alternate;
    int16_t daylight = 0;
    DetermineTimeZone(CurDesc.Country.trimmed(), CurDesc.State.trimmed(), CurDesc.County.trimmed(),
                      ParseCompactDate(date), zone, alternate, daylight, zoneMessage_);
    LvlDefaults().cboTimeZone = zone;
  }

  // Converts one setup to metres, works out its sight distances and writes its S record; the last
  // setup also closes the running. Units other than CM and HC leave readings and stadia values as
  // read.
  void Setup(const std::string& line) {
    int16_t setupNo = 0;
    if (!Int16Of(line, 9, 11, setupNo)) return;
    // A reading or stadia left blank is no value: its field stays blank.
    float bsStadia = static_cast<float>(LvlFieldValue(Cols(line, 13, 17)));
    float fsStadia = static_cast<float>(LvlFieldValue(Cols(line, 34, 38)));
    double bsReading = LvlFieldValue(Cols(line, 19, 24)), bsHigh = LvlFieldValue(Cols(line, 26, 32));
    double fsReading = LvlFieldValue(Cols(line, 40, 45)), fsHigh = LvlFieldValue(Cols(line, 47, 53));
    const std::string units = LvlDefaults().cboUnits;
    // Readings in rod units become metres.
    const double perMetre = RodUnitsPerMetre(units);
    if (units == "CM") {
      // The interval must be taken before the reading is divided into metres. With reading 152.34
      // and stadia 140.5 it is (152 - 140.5) * 4 = 46.
      bsStadia = static_cast<float>((std::floor(bsReading) - bsStadia) * 4);
      fsStadia = static_cast<float>((std::floor(fsReading) - fsStadia) * 4);
      bsReading /= perMetre;
      fsReading /= perMetre;
    } else if (units == "HC") {
      // The stadia value may lie on either side of the reading: 152.34 with 175.0 gives 23, and so
      // does 152.34 with 129.0.
      bsStadia = static_cast<float>(std::fabs(std::floor(bsReading) - bsStadia));
      fsStadia = static_cast<float>(std::fabs(std::floor(fsReading) - fsStadia));
      bsReading /= perMetre;
      fsReading /= perMetre;
      bsHigh /= perMetre;
      fsHigh /= perMetre;
      bsCount_ = fsCount_ = 2;
      // The rods leapfrog. With rod 1 on the starting mark, setup 1 gives 1 + 1 = 2, even, so rod
      // 1 is the backsight; setup 2 gives 3, odd, so rod 2 is.
      const bool odd = (rodOnMark_ + setupNo) % 2 != 0;
      const std::optional<double> bsConst = odd ? rod2Const_ : rod1Const_, fsConst = odd ? rod1Const_ : rod2Const_;
      // A sight's error needs its two readings and its rod's constant: with
      // any of them blank it has none (written blank).
      const auto stdErr = [&](double reading, double high, const std::optional<double>& c) {
        if (!LvlHasValue(reading) || !LvlHasValue(high) || !c) return kNoStdErr;
        // Low reading plus rod constant should equal the high reading. For 1.5234 and 4.5390 with
        // a constant of 3.0155 m the difference is 0.0001 m, or 0.1 mm, and the error 0.07.
        return static_cast<float>(std::fabs(reading - high + *c / perMetre) * 1000 / std::sqrt(2.0));
      };
      bsStdErr_ = stdErr(bsReading, bsHigh, bsConst);
      fsStdErr_ = stdErr(fsReading, fsHigh, fsConst);
      if (!bsConst || !fsConst) ListOnce(constListed_, "rod constant blank: no standard error made with it.");
    }
    // A stadia factor left blank makes no sight distance (never 0.00).
    const std::optional<double> stadiaFactor = TakenValue(LvlDefaults().txtStadiaF);
    if (!stadiaFactor) ListOnce(factorListed_, "stadia factor blank: the sight distances are left blank.");
    // The factor is stored in hundredths: 333 means 3.33, so an interval of 23 makes a distance of
    // 76.59.
    const double factor = stadiaFactor ? *stadiaFactor / 100 : kLvlNoValue;
    const auto bsDistance = static_cast<float>(bsStadia * factor);
    const auto fsDistance = static_cast<float>(fsStadia * factor);
    // Sums backsight minus foresight distance over the running for its E record.
    runImbalance_ += bsDistance - fsDistance;
    float lower = kMissingTemp, upper = kMissingTemp;
    Write(WriteLvlSRecord(lvl_, setupNo, bsReading, bsCount_, bsStdErr_, bsDistance, fsReading,
                          fsCount_, fsStdErr_, fsDistance, lower, upper, bsHigh, fsHigh));
    // The setup number itself is compared, not a count of lines. If it never matches, the running
    // stays open and openRunning reports it.
    if (setupNo == setups_) {
      setupsDue_ = false;
      // After an odd number of setups the other rod stands on the end mark: three setups begun
      // with rod 1 end on rod 2, four on rod 1. The swap must follow the error computation above,
      // which needs the starting rod.
      if (setupNo % 2 != 0) rodOnMark_ = rodOnMark_ == 1 ? 2 : 1;
      Write(WriteLvlERecord(lvl_, endSsn_, endTemp_, endWind_, endSun_, endTime_, setups_,
                            runImbalance_, runDistance_, elevDiff_, false, 0, 0, rodOnMark_));
    }
  }

  long lineNo_ = 0;
  bool setupsDue_ = false;  // a running's B record written, its E record not yet
  long runningLine_ = 0;
  std::string failure_, lvl_, listing_, zoneMessage_;
  // Indexed by observer number 1-4; element 0 stays empty.
  std::array<std::string, 5> initials_, heights_;
  std::string observer_, height_, tempScale_;
  std::optional<double> rod1Const_, rod2Const_;
  bool constListed_ = false, factorListed_ = false;
  bool iPending_ = false, cPending_ = false;
  double collimation_ = 0;
  std::string collTime_, collDate_;
  int16_t endSsn_ = 0, endWind_ = 0, endSun_ = 0, setups_ = 0, rodOnMark_ = 0;
  float endTemp_ = 0, runDistance_ = 0, runImbalance_ = 0;
  std::string endTime_;
  double elevDiff_ = 0;
  // Three readings a sight unless a setup in HC units sets two.
  int16_t bsCount_ = 3, fsCount_ = 3;
  float bsStdErr_ = 0, fsStdErr_ = 0;
};

}  // namespace

// Reads the raw file, drops a cut last setup, translates and writes both outputs. The defaults
// changed during the pass stay changed even when it fails.
void TranslateHgfToLvl(std::string& inputPath, std::string& lvlPath, std::string& errListPath,
                       std::string& ErrMsg, std::string& LeftOutNotice) {
  ErrMsg.clear();
  LeftOutNotice.clear();
  std::vector<std::string> lines;
  ReadLines(inputPath, lines, ErrMsg);
  if (!ErrMsg.empty()) return;
  if (LastLineNumber(lines) == 0) {
    ErrMsg = EmptyRawFileMessage(inputPath);
    return;
  }
  // A last setup line that the file's end cuts before its foresight
  // reading ends (column 45) is not read.
  LeftOutAtEnd leftOut;
  RawLines raw;
  // The file is opened again only to learn whether its last line has a line end; if that fails,
  // the line is kept and translated.
  if (raw.open(inputPath).empty() && raw.lastLineUnended) {
    const long last = LastLineNumber(lines);
    const std::string& line = lines[static_cast<std::size_t>(last - 1)];
    // The second test catches a line cut within its first eight columns, such as six blanks and
    // "S", where the type is not yet complete.
    if (line.size() < 45 && (Cols(line, 7, 8) == "S2" || std::string_view("      S2").starts_with(line))) {
      leftOut.cutLine = leftOut.setupLine = last;
      lines.resize(static_cast<std::size_t>(last - 1));
    }
  }
  HgfTranslation translation;
  ErrMsg = translation.Run(lines);
  if (!ErrMsg.empty()) return;
  // Must be read after the pass, when it is known whether the last running got its E record.
  leftOut.runningLine = translation.openRunning();
  ErrMsg = WriteTranslationFiles(lvlPath, translation.lvl(), errListPath, translation.listing(),
                                LastLineNumber(lines), true, leftOut, &LeftOutNotice);
  // A time-zone message is handed back although the files were written, so text in ErrMsg does not
  // by itself mean that there is no output.
  if (ErrMsg.empty()) ErrMsg = translation.zoneMessage();
}
