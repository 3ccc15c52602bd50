#include "leveling/build/runningrecords.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>

#include "leveling/build/renumber.h"
#include "leveling/build/vertobsrecord.h"
#include "leveling/refraction/refraction.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/calcs.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "platform/writelock.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace fs = std::filesystem;

namespace {

// How many calibration failures a message lists before it only counts them.
constexpr std::size_t kListedCalibrationFailures = 40;

// A stop of the derivation: its reason (ErrText).
struct RunningStop {
  std::string text;
};

// A record being written: the sequence number and code, then each field
// placed at its first column with blanks up to it. A value wider than its
// field, or one that would start before the end of the text already
// written, stops the derivation instead of shifting or cutting a column.
class RecordText {
 public:
  RecordText(const VertObsLayout& layout, int32_t seq, int bokLine)
      : layout_(layout), bokLine_(bokLine) {
    text_ = FormatNumber(seq, "000000") + "*" + std::string(layout.code) + "*";
  }

  void At(std::string_view field, std::string_view value) {
    const VertObsColumn* col = FindVertObsColumn(layout_, field);
    const std::size_t start = static_cast<std::size_t>(col->start - 1);
    if (value.size() > static_cast<std::size_t>(col->width) || text_.size() > start)
      throw RunningStop{"*" + std::string(layout_.code) + "* " + std::string(field) + " \"" +
                        std::string(value) + "\" does not fit columns " + std::to_string(col->start) +
                        "-" + std::to_string(col->start + col->width - 1) + " (.bok line " +
                        std::to_string(bokLine_) + ")."};
    text_.resize(start, ' ');
    text_ += value;
  }

  const std::string& text() const { return text_; }

 private:
  const VertObsLayout& layout_;
  int bokLine_;
  std::string text_;
};

// Characters `start` to `start + width - 1` of a field record; blanks
// beyond its end.
std::string Col(std::string_view line, int start, int width) {
  std::string out(static_cast<std::size_t>(width), ' ');
  const std::size_t from = static_cast<std::size_t>(start - 1);
  if (from < line.size()) line.substr(from, out.size()).copy(out.data(), out.size());
  return out;
}

// The value of a field record's columns; none when they are blank (or lie
// past the record's end): a field left blank was not taken.
std::optional<double> Value(std::string_view line, int start, int width) {
  return TakenValue(Col(line, start, width));
}

// A point number text as "0000" when it is a number; any other text as it
// stands (a blank one stays blank).
std::string PointText(const std::string& text) {
  const std::optional<double> number = IsNumericText(text) ? TakenValue(text) : std::nullopt;
  return number ? FormatNumber(*number, "0000") : text;
}

class Deriver {
 public:
  explicit Deriver(RunningRecordsResult& out) : out_(out) {}

  void Line(const std::string& line, int lineNo) {
    lineNo_ = lineNo;
    if (line.empty()) return;
    char kind = line[0];
    if (kind >= 'a' && kind <= 'z') kind = static_cast<char>(kind - 'a' + 'A');
    switch (kind) {
      case 'I': RecordI(line); break;
      case 'C': RecordC(line); break;
      case 'B': RecordB(line); break;
      case 'O': RecordO(line); break;
      case 'S': RecordS(line); break;
      case 'D': RecordD(line); break;
      case 'E': RecordE(line); break;
      default: break;  // A, L, N, P and anything else are not running data
    }
  }

 private:
  // ---- Field-file values ----------------------------------------------------
  bool Fahrenheit() const { return Col(curI_, 70, 1) == "F"; }
  bool Rod316() const { return Col(curI_, 22, 3) == "316"; }

  float Celsius(double t) const {
    return Fahrenheit() ? FahrenheitToCelsius(static_cast<float>(t)) : static_cast<float>(t);
  }

  // A temperature as the 4-character text of the running record.
  // A temperature that holds no number (blank, a lone ".") was not taken:
  // it stays blank (not 0 converted, not the "." copied).
  std::string TemperatureText(const std::string& field) const {
    const std::optional<double> t = TakenValue(field);
    if (!t) return std::string(4, ' ');
    if (!Fahrenheit()) return PadField(field, 4);
    return PadField(FormatSingle(FahrenheitToCelsius(static_cast<float>(*t)), ""), 4);
  }

  // ---- Records read ---------------------------------------------------------
  void RecordI(const std::string& line) {
    curI_ = line;
    const std::string inst = Col(line, 7, 8), rod1 = Col(line, 26, 8), rod2 = TrimBlanks(Col(line, 46, 8));
    const SetupItems items{Col(line, 3, 3), inst, Col(line, 22, 3), rod1, Col(line, 42, 3), rod2};
    if (inst != lastInst_ || rod1 != lastRod1_ || rod2 != lastRod2_) changed_ = true;
    if (!haveSetup_ || items.instCode != setupItems_.instCode || inst != setupItems_.instSerial ||
        items.rod1Code != setupItems_.rod1Code || rod1 != setupItems_.rod1Serial ||
        items.rod2Code != setupItems_.rod2Code || rod2 != setupItems_.rod2Serial) {
      // The setup's equipment, found once by code and serial: the stadia
      // sums are made with its instrument's factor and its rod 1's units,
      // as every product reads them; the rod corrections take its rods, a
      // blank rod 2 being no rod.
      setup_ = EquipmentOfSetup(items);
      setupItems_ = items;
      haveSetup_ = true;
      if (setup_.instLine.empty())
        throw RunningStop{"Instrument data for " + TrimBlanks(inst) + " not found in inst.dat file!"};
      if (!setup_.rod1) throw RunningStop{setup_.missing};
      if (!setup_.rod2Missing.empty()) throw RunningStop{setup_.rod2Missing};
      sngStadiaFactor[0] = static_cast<float>(setup_.stadiaFactor);
      sngRodUnitsPerM = static_cast<float>(setup_.rodUnitsPerMetre);
    }
    lastInst_ = inst;
    lastRod1_ = rod1;
    lastRod2_ = rod2;
    // A constant left blank stops the two-scale reduction that needs it.
    k1_ = Value(line, 35, 6);
    k2_ = Value(line, 55, 6);
    if (k1_) *k1_ /= 200;
    if (k2_) *k2_ /= 200;
  }

  void RecordC(const std::string& line) {
    const std::string when = Col(line, 16, 11);
    if (when == lastC_) return;
    lastC_ = when;
    curC_ = line;
    // A collimation left blank was not determined: its field stays blank.
    collimation_ = TakenValue(Col(line, 28, 6));
    changed_ = true;
    blnCollApplied = Col(line, 35, 1) != "N";
  }

  void RecordB(const std::string& line) {
    curB_ = line;
    n_ = 0;
    dH_ = 0;
    dHTaken_ = readingsTaken_ = true;
    setupReduced_ = false;
    sb_ = sf_ = 0;
    distancesTaken_ = true;
    setupsTaken_ = true;
    const std::string observer = Col(line, 3, 3);
    if (observer != lastObserver_) {
      changed_ = true;
      lastObserver_ = observer;
    }
    startTemp_ = TemperatureText(Col(line, 42, 5));
    hi_ = Value(line, 66, 4);
    // A height left blank was not measured: the *40* field stays blank (the
    // field-file check names it), never a written 0 cm.
    hiText_ = hi_ ? FormatNumber(*hi_ * 100, "000") : std::string();
    if (TrimBlanks(line).size() > 70) {
      // Probe heights left blank were not measured (the field-file check
      // names them): no height of 0 cm is written for them.
      lowerProbe_ = Value(line, 71, 3);
      upperProbe_ = Value(line, 75, 3);
      if (lowerProbe_) *lowerProbe_ *= 100;
      if (upperProbe_) *upperProbe_ *= 100;
      predicted_ = Col(line, 79, 1) == "P";
    }
    if (changed_) {
      Write40();
      changed_ = false;
    }
  }

  void RecordO(const std::string& line) {
    // An offset left blank is no offset: the sight has none to apply.
    if (const std::optional<double> bs = Value(line, 8, 8); bs && *bs != 0) {
      if (Col(line, 25, 1) == "A") dH_ -= *bs;
      if (Col(line, 25, 1) == "B") dH_ += *bs;
    }
    if (const std::optional<double> fs = Value(line, 32, 8); fs && *fs != 0) {
      if (Col(line, 49, 1) == "A") dH_ += *fs;
      if (Col(line, 49, 1) == "B") dH_ -= *fs;
    }
  }

  // One calibration correction (metres) of a reading; a failure is listed
  // and counts as 0.
  double Calibration(int rod, double base, double reading, const char* scale, const char* sight) {
    const std::string serial = TrimBlanks(rod == 1 ? Col(curI_, 26, 8) : Col(curI_, 46, 8));
    const int graduation = static_cast<int>(std::floor(reading * 200));
    double c = 0;
    std::string why;
    ReadRodCalibration(rod, serial, base, graduation, scale, c, why);
    if (why.empty()) return c;
    out_.calibrationFailures.push_back(".bok line " + std::to_string(lineNo_) + ": rod " +
                                       std::to_string(rod) + " (" + serial + "), " + sight + " " +
                                       (std::string_view(scale) == "L" ? "low" : "high") +
                                       " reading " + NumberText(reading) + ": " + why);
    return 0;
  }

  void Refraction(double bsDistance, double fsDistance, double bsReading, double fsReading) {
    double term = 0;
    if (std::string why = PartialRefraction(bsDistance, fsDistance, bsReading, fsReading, *hi_, term);
        !why.empty())
      throw RunningStop{"Partial refraction of .bok line " + std::to_string(lineNo_) + ": " + why};
    pLast_ = term;
    pr_ += term;
  }

  // One more setup with its two sight distances. A distance left blank was
  // not measured: the running then has no sums of distances (its stadia
  // sums or length are left blank, never a sum that counts it as 0 m) and
  // the setup no partial refraction. True when both were given.
  bool AddSetup(std::optional<double> bsDistance, std::optional<double> fsDistance) {
    ++n_;
    if (!bsDistance || !fsDistance) {
      distancesTaken_ = readingsTaken_ = false;
      return false;
    }
    sb_ += *bsDistance;
    sf_ += *fsDistance;
    return true;
  }
  // Whether the partial refraction of a setup can be made: from a height
  // of instrument given and not 0 (as the Part: none from 0).
  bool RefractionFromHi() const { return hi_ && *hi_ != 0; }
  // A setup's probe temperatures, both taken (ProbesTaken).
  void AddProbeTemperatures(const std::string& line, int lowerColumn, int upperColumn) {
    tl_ += Celsius(*Value(line, lowerColumn, 5));
    tu_ += Celsius(*Value(line, upperColumn, 5));
    ++lowerTaken_;
    ++upperTaken_;
  }
  // Both probe temperatures of a setup record are taken: one left blank was
  // not read (it is no temperature of 0 degrees, nor -17.8 from F), and the
  // setup then adds neither.
  static bool ProbesTaken(const std::string& line, int lowerColumn, int upperColumn) {
    return HoldsNumber(Col(line, lowerColumn, 5)) && HoldsNumber(Col(line, upperColumn, 5));
  }

  void RecordS(const std::string& line) {
    const std::optional<double> bsDistance = Value(line, 22, 5), fsDistance = Value(line, 44, 5);
    const bool distances = AddSetup(bsDistance, fsDistance);
    setupReduced_ = true;
    const std::optional<double> bsLow = Value(line, 6, 7), fsLow = Value(line, 28, 7);
    // A reading left blank was not taken: the running has no difference.
    if (!bsLow || !fsLow) dHTaken_ = readingsTaken_ = false;
    if (!Rod316()) {
      if (bsLow && fsLow) dH_ += *bsLow - *fsLow;
    } else {
      // The rod on the starting mark (B column 64) takes the first
      // backsight; the rods then alternate. With n setups counted so far,
      // n + r even puts rod 1 on the backsight, as the field-file check
      // reduces the setup. Without it the rods of a sight are not known.
      const std::optional<double> onMark = Value(curB_, 64, 1);
      if (!onMark)
        throw RunningStop{"Rod on the starting mark (column 64 of the B record) is blank: the two-scale "
                          "readings of .bok line " + std::to_string(lineNo_) + " cannot be reduced."};
      const int r = static_cast<int>(*onMark);
      const bool even = (n_ + r) % 2 == 0;
      const int bsRod = even ? 1 : 2, fsRod = even ? 2 : 1;
      for (int rod : {bsRod, fsRod}) {
        const int column = rod == 1 ? 35 : 55;
        if (!(rod == 1 ? k1_ : k2_))
          throw RunningStop{"Rod " + std::to_string(rod) + " constant (columns " + std::to_string(column) + "-" +
                            std::to_string(column + 5) +
                            " of the I record) is blank: the two-scale readings of .bok line " +
                            std::to_string(lineNo_) + " cannot be reduced."};
      }
      // A high-scale reading left blank was not taken either: the running
      // has no difference (nor its rod correction), and a reading not taken
      // has no calibration to look up.
      const std::optional<double> bsHigh = Value(line, 62, 7), fsHigh = Value(line, 70, 7);
      if (!bsHigh || !fsHigh) dHTaken_ = false;
      const double bsK = *(bsRod == 1 ? k1_ : k2_), fsK = *(fsRod == 1 ? k1_ : k2_);
      if (bsLow) rc_ += static_cast<float>(Calibration(bsRod, 0, *bsLow, "L", "backsight") * 500);
      if (bsHigh) rc_ += static_cast<float>(Calibration(bsRod, bsK, *bsHigh, "H", "backsight") * 500);
      if (fsLow) rc_ -= static_cast<float>(Calibration(fsRod, 0, *fsLow, "L", "foresight") * 500);
      if (fsHigh) rc_ -= static_cast<float>(Calibration(fsRod, fsK, *fsHigh, "H", "foresight") * 500);
      if (bsLow && fsLow && bsHigh && fsHigh) dH_ += ((*bsHigh - bsK - (*fsHigh - fsK)) + (*bsLow - *fsLow)) / 2;
    }
    if (!ProbesTaken(line, 50, 56)) return;
    AddProbeTemperatures(line, 50, 56);
    if (RefractionFromHi() && distances && bsLow && fsLow) Refraction(*bsDistance, *fsDistance, *bsLow, *fsLow);
  }

  void RecordD(const std::string& line) {
    const std::optional<double> bsDistance = Value(line, 6, 5), fsDistance = Value(line, 12, 5);
    const bool distances = AddSetup(bsDistance, fsDistance);
    const std::optional<double> bs = Value(line, 53, 8), fs = Value(line, 62, 8);
    if (!bs || !fs) readingsTaken_ = false;
    if (ProbesTaken(line, 41, 47)) AddProbeTemperatures(line, 41, 47);
    // From an instrument height of 0 there is no partial refraction, as
    // for an S record; nor from a reading or distance left blank.
    if (RefractionFromHi() && distances && bs && fs) Refraction(*bsDistance, *fsDistance, *bs, *fs);
  }

  void RecordE(const std::string& line) {
    // Setup summaries (D records) add nothing to the difference: a running
    // of them alone takes the E record's, as one without setups does.
    if (n_ > 0 && !setupReduced_) {
      const std::optional<double> dh = Value(line, 66, 10);
      dH_ = dh.value_or(0);  // not written nor corrected when blank
      dHTaken_ = dh.has_value();
    }
    if (n_ == 0) {
      // A running without setups (digital levels): the E record's sums.
      // A number of setups or a distance left blank was not counted: the
      // *41* fields made from it are left blank (the field-file check
      // names them), not written as 0 setups or 0 m.
      const std::optional<double> setups = Value(line, 49, 3);
      setupsTaken_ = setups.has_value();
      n_ = setups ? static_cast<int32_t>(*setups) : 0;
      const std::optional<double> dh = Value(line, 66, 10);
      dH_ = dh.value_or(0);  // not written nor corrected when blank
      dHTaken_ = dh.has_value();
      const std::optional<double> length = Value(line, 59, 6);
      distancesTaken_ = length.has_value();
      sb_ = sf_ = length.value_or(0) / 2;
      // A blank mean was not taken: no mean of 0 degrees (-17.8 from F),
      // whatever the other probe's.
      const std::optional<double> lower = Value(line, 77, 5), upper = Value(line, 83, 5);
      tl_ = lower ? Celsius(*lower) * static_cast<float>(n_) : 0;
      tu_ = upper ? Celsius(*upper) * static_cast<float>(n_) : 0;
      lowerTaken_ = lower ? n_ : 0;
      upperTaken_ = upper ? n_ : 0;
    }
    curE_ = line;
    const std::string endTemp = TemperatureText(Col(line, 34, 5));
    // The mean of the air temperatures taken; a running without any makes
    // no thermal correction (a blank is no temperature of 0 degrees).
    const std::optional<double> tAvg = MeanOfTaken(TakenValue(startTemp_), TakenValue(endTemp));

    // The sums in the units every product reads them in: the setup's own
    // stadia factor (inst.dat) and its rod 1's units.
    const double f = setup_.stadiaFactor, u = setup_.rodUnitsPerMetre;
    const std::string code = Col(curI_, 20, 1);
    if (code == "F" || code == "H") {
      const double divisor = code == "F" ? f : 2 * f;
      if (setup_.noFactor.empty() && divisor != 0) {
        ssb_ = u * sb_ / divisor;
        ssf_ = u * sf_ / divisor;
      } else if (!blnCollApplied) {
        // A factor the table leaves blank is no factor of 0.
        throw RunningStop{(setup_.noFactor.empty() ? std::string("Stadia factor 0: no stadia sums")
                                                   : setup_.noFactor + " No stadia sums") +
                          " for the running of .bok line " + std::to_string(lineNo_) + "."};
      }
    }
    // A single rod corrects with its own constants.
    // (Before any I record there are no rods: no correction.)
    static const RodConstants kNoRod;
    const std::optional<RodPair> pair = PairRodConstants(setup_);
    const RodConstants& r1 = pair ? pair->first : kNoRod;
    const RodConstants& r2 = pair ? pair->second : kNoRod;
    if (!Rod316()) rc_ = static_cast<float>(((r1.excess + r2.excess) / 2000.0) * dH_ * 1000);
    const double tc = !tAvg || !dHTaken_ ? 0.0
                            : (*tAvg - (r1.stdTemp + r2.stdTemp) / 2.0) * dH_ *
                                  ((static_cast<double>(r1.coef) + r2.coef) / 20000) * 1000;
    Write41(endTemp);
    Write43(tc);
    rc_ = 0;
    n_ = 0;
    pr_ = 0;
    tl_ = tu_ = 0;
    lowerTaken_ = upperTaken_ = 0;
  }

  // ---- Records written ------------------------------------------------------
  RecordText Begin(const VertObsLayout& layout) {
    lngSeqNo += 10;
    return RecordText(layout, lngSeqNo, lineNo_);
  }
  // A running or correction record with the running's date and points.
  RecordText BeginRunning(const VertObsLayout& layout) {
    RecordText r = Begin(layout);
    r.At("DateOfRunning", Col(curB_, 57, 6));
    r.At("StartingPtNumber", PointText(Col(curB_, 11, 4)));
    r.At("EndingPtNumber", PointText(Col(curE_, 3, 4)));
    return r;
  }

  void Write40() {
    RecordText r = Begin(EquipmentRecord);
    r.At("DateOfRunning", Col(curB_, 57, 6));
    r.At("InstrumentCode", Col(curI_, 3, 3));
    r.At("InstrumentSerialNumber", Col(curI_, 7, 8));
    if (Rod316()) r.At("MicrometerFlag", "M");
    r.At("Rod1Code", Col(curI_, 22, 3));
    r.At("Rod1SerialNumber", Col(curI_, 26, 8));
    if (!IsBlankField(Col(curI_, 46, 8))) {
      r.At("Rod2Code", Col(curI_, 42, 3));
      r.At("Rod2SerialNumber", Col(curI_, 46, 8));
    }
    r.At("AvgHtOfInst", hiText_);
    if (lowerProbe_ && *lowerProbe_ > 0) {
      if (upperProbe_) r.At("UpperProbeHt", PadFormat(*upperProbe_, "000"));
      r.At("LowerProbeHt", PadFormat(*lowerProbe_, "000"));
    }
    if (collimation_) r.At("TanOfCollError", PadFormat(*collimation_, "#.000"));
    r.At("TimeZoneIndicator", Col(curI_, 72, 1));
    r.At("TimeOfColl", MidText(curC_, 16, 4));
    out_.records.push_back(r.text());
  }

  void Write41(const std::string& endTemp) {
    RecordText r = BeginRunning(RunningRecord);
    r.At("TimeZoneIndicator", Col(curI_, 72, 1));
    r.At("StartingTime", Col(curB_, 52, 4));
    r.At("EndingTime", Col(curE_, 44, 4));
    r.At("TemperatureScale", "C");
    r.At("StartingTemp", startTemp_);
    r.At("EndingTemp", endTemp);
    r.At("WindIndicator", Col(curE_, 40, 1));
    r.At("SunIndicator", Col(curE_, 42, 1));
    if (setupsTaken_) r.At("NumberOfSetups", PadFormat(n_, "##0"));
    if (!blnCollApplied) {
      r.At("StadiaIntervalCode", Col(curI_, 20, 1));
      if (distancesTaken_) {
        r.At("SumOfBSStadia", PadFormat(ssb_ * 10, "#####"));
        r.At("SumOfFSStadia", PadFormat(ssf_ * 10, "#####"));
      }
    } else {
      r.At("DistanceUnits", "KM");
      if (distancesTaken_) r.At("LengthOfRunning", FormatNumber((sb_ + sf_) / 1000, "0.000"));
    }
    r.At("ElevationUnits", "MT");
    // No difference (a reading left blank) is written blank, as are the
    // corrections made from it.
    if (dHTaken_) r.At("ElevationDifference", FormatNumber(dH_, "###0.00000"));
    r.At("ObserverInitials", MidText(curB_, 3, 3));
    out_.records.push_back(r.text());
  }

  void Write43(double tc) {
    RecordText r = BeginRunning(CorrectionRecord);
    r.At("StartingTime", Col(curB_, 52, 4));
    if (Col(curE_, 89, 1) == "F") r.At("FieldOfficeRejection", "F");
    if (dHTaken_ && Rod316())
      r.At("RodCorrection", FormatSingle(rc_, "##0.000"));
    else if (dHTaken_ && blnIncludeRodCorr)
      r.At("RodCorrection", FormatNumber(static_cast<double>(rc_) + tc, "##0.000"));
    r.At("TemperatureScale", "C");
    // The means are over the setups whose probes were read; a mean of no
    // probe temperatures taken stays blank.
    if (n_ > 0 && !IsBlankField(Col(curB_, 79, 1))) {
      if (const std::optional<float> upper = MeanOverTaken(tu_, upperTaken_))
        r.At("MeanTempUpperProbe", FormatSingle(*upper, "##0.0"));
      if (const std::optional<float> lower = MeanOverTaken(tl_, lowerTaken_))
        r.At("MeanTempLowerProbe", FormatSingle(*lower, "##0.0"));
    }
    r.At("TemperatureCode", predicted_ ? "P" : "O");
    // The partial refraction is made from the readings: none when one was
    // left blank.
    if (pLast_ != 0 && readingsTaken_) r.At("PartialRefractionCorr", PadFormat(pr_, "#####0.000"));
    out_.records.push_back(r.text());
  }

  RunningRecordsResult& out_;
  int lineNo_ = 0;
  // The current records and what the next ones are compared with.
  std::string curI_, curB_, curE_, curC_;
  std::string lastInst_, lastRod1_, lastRod2_, lastObserver_, lastC_;
  // The equipment of the I record in force, and the items it was found for.
  SetupEquipment setup_;
  SetupItems setupItems_;
  bool haveSetup_ = false;
  bool changed_ = false;
  // The running.
  int32_t n_ = 0;
  // How many setups of the running read their probes (a setup reads both
  // or neither; a running of an E record alone counts its setups for a
  // mean it gives, none for a blank one): TL and TU are their sums.
  int32_t lowerTaken_ = 0, upperTaken_ = 0;
  double dH_ = 0, sb_ = 0, sf_ = 0;
  bool dHTaken_ = true;  // no reading of the running was left blank
  bool distancesTaken_ = true;  // no distance of the running was left blank
  bool setupsTaken_ = true;     // the E record's number of setups, when read, was given
  // No reading of a setup (S) or setup summary (D) was left blank: the
  // partial refraction is made from them.
  bool readingsTaken_ = true;
  float tl_ = 0, tu_ = 0, rc_ = 0;
  double pr_ = 0, pLast_ = 0;
  std::string startTemp_;
  std::optional<double> hi_;  // metres
  std::string hiText_;
  std::optional<double> lowerProbe_, upperProbe_;  // cm
  bool predicted_ = false;
  std::optional<double> collimation_;
  std::optional<double> k1_, k2_;
  bool setupReduced_ = false;  // an S record added to the running's difference
  double ssb_ = 0, ssf_ = 0;
};

}  // namespace

RunningRecordsResult DeriveRunningRecords(const std::vector<std::string>& bokLines) {
  RunningRecordsResult out;
  const int32_t seqBefore = lngSeqNo;
  Deriver d(out);
  try {
    for (std::size_t i = 0; i < bokLines.size(); ++i) d.Line(bokLines[i], static_cast<int>(i + 1));
  } catch (const RunningStop& stop) {
    out.ErrText = stop.text;
  }
  if (out.ErrText.empty() && !out.calibrationFailures.empty())
    out.ErrText = "Rod calibration failed for " + std::to_string(out.calibrationFailures.size()) +
                  " reading(s).";
  if (!out.ErrText.empty()) lngSeqNo = seqBefore;
  return out;
}

LevelingMessage RunningRecordsMessage(const RunningRecordsResult& result) {
  if (result.ErrText.empty()) return {"", kWriteRunningRecordTitle};
  if (result.calibrationFailures.empty() || result.ErrText.rfind("Rod calibration failed", 0) != 0)
    return {result.ErrText + "\r\n", kWriteRunningRecordTitle};
  std::string text = result.ErrText + " Nothing was written.\r\n";
  const std::size_t listed = std::min(result.calibrationFailures.size(), kListedCalibrationFailures);
  for (std::size_t i = 0; i < listed; ++i) text += result.calibrationFailures[i] + "\r\n";
  if (listed < result.calibrationFailures.size())
    text += "... and " + std::to_string(result.calibrationFailures.size() - listed) + " more.\r\n";
  return {text, kWriteRunningRecordTitle};
}

namespace {

std::string_view RecordCode(std::string_view record) { return record.size() >= 10 ? record.substr(6, 4) : std::string_view(); }

// A running's record from column 11 on without its trailing blanks.
std::string_view RunningBody(std::string_view record) {
  if (record.size() <= 10) return {};
  std::string_view body = record.substr(10);
  const std::size_t end = body.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : body.substr(0, end + 1);
}

}  // namespace

std::vector<std::string> PartRunningRecords(const std::vector<std::string>& obsLines, int part) {
  std::vector<std::string> out;
  bool inPart = false;
  for (const std::string& line : obsLines) {
    const std::string_view code = RecordCode(line);
    if (code == "*10*") {
      const std::string number = VertObsRecord(line).Cols(19, 4);
      const std::optional<int> n = TrimBlanks(number).empty() ? 1 : WholeNumberOf(number, 0, 9999);
      inPart = n && *n == part;
    } else if (inPart && (code == "*41*" || code == "*42*")) {
      out.push_back(line);
    }
  }
  return out;
}

std::vector<std::string> LeaveOutHeldRunnings(std::vector<std::string>& records,
                                              const std::vector<std::string>& held) {
  std::vector<std::string_view> bodies;
  bodies.reserve(held.size());
  for (const std::string& h : held) bodies.push_back(RunningBody(h));
  std::sort(bodies.begin(), bodies.end());
  std::vector<std::string> named;
  std::vector<bool> drop(records.size(), false);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string_view code = RecordCode(records[i]);
    if (code != "*41*" && code != "*42*") continue;
    if (!std::binary_search(bodies.begin(), bodies.end(), RunningBody(records[i]))) continue;
    drop[i] = true;
    if (i + 1 < records.size() && RecordCode(records[i + 1]) == "*43*") drop[i + 1] = true;
    const VertObsRecord r(records[i]);
    named.push_back((code == "*41*" ? "Running " : "Crossing ") + r.Cols(17, 4) + "-" + r.Cols(21, 4) + " of " +
                    r.Cols(11, 6) + ", " + r.Cols(26, 4) + "-" + r.Cols(30, 4));
  }
  if (named.empty()) return named;
  // A setup record whose runnings were all left out goes with them.
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (RecordCode(records[i]) != "*40*") continue;
    bool kept = false;
    for (std::size_t k = i + 1; k < records.size() && RecordCode(records[k]) != "*40*"; ++k)
      if (!drop[k]) kept = true;
    if (!kept) drop[i] = true;
  }
  std::vector<std::string> out;
  out.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i)
    if (!drop[i]) out.push_back(std::move(records[i]));
  records = std::move(out);
  return named;
}

LevelingMessage ComposeRunningRecords(std::vector<std::string> obsLines, std::size_t at,
                                      std::string& ErrText, std::string& composed, int32_t& last,
                                      const std::vector<std::string>* held, std::vector<std::string>* leftOut) {
  ErrText.clear();
  const auto fail = [&](const std::string& why) {
    ErrText = why;
    return LevelingMessage{why + "\r\n", kWriteRunningRecordTitle};
  };
  std::string bok;
  if (std::string why = ReadWholeFile(strBokFileName, bok); !why.empty()) return fail(why);
  const int32_t seqBefore = lngSeqNo;
  const RunningRecordsResult result = DeriveRunningRecords(SplitLines(bok));
  if (!result.ErrText.empty()) {
    ErrText = result.ErrText;
    return RunningRecordsMessage(result);
  }
  lngSeqNo = seqBefore;
  std::vector<std::string> records = result.records;
  if (held) {
    std::vector<std::string> named = LeaveOutHeldRunnings(records, *held);
    const bool anyRunning = std::any_of(records.begin(), records.end(), [](const std::string& r) {
      return RecordCode(r) == "*41*" || RecordCode(r) == "*42*";
    });
    if (!named.empty() && !anyRunning) {
      std::string why = "Every running of the field files is already in the part; nothing was added:";
      for (const std::string& n : named) why += "\r\n" + n;
      return fail(why);
    }
    if (leftOut) *leftOut = std::move(named);
  }
  at = std::min(at, obsLines.size());
  obsLines.insert(obsLines.begin() + static_cast<std::ptrdiff_t>(at), records.begin(), records.end());
  last = 0;
  composed = RenumberedText(JoinCrLf(obsLines), last);
  return {"", kWriteRunningRecordTitle};
}

LevelingMessage InsertRunningRecords(std::vector<std::string> obsLines, std::size_t at,
                                     std::string& ErrText) {
  std::string renumbered;
  int32_t last = 0;
  LevelingMessage m = ComposeRunningRecords(std::move(obsLines), at, ErrText, renumbered, last);
  if (!ErrText.empty()) return m;
  if (std::string why = ReplaceFileSafely(fs::path(strVertObsFileName), renumbered, OldVersion::Delete);
      !why.empty()) {
    ErrText = why;
    return {why + "\r\n", kWriteRunningRecordTitle};
  }
  lngSeqNo = last;
  return {"", kWriteRunningRecordTitle};
}

LevelingMessage WriteRunningRecords(std::string& ErrText) {
  // The file is this writer's from its reading to its replacement.
  FileWriteLock lock;
  std::string obs;
  std::string why = lock.take(FileOnDisk(fs::path(strVertObsFileName)));
  if (why.empty()) why = ReadWholeFile(strVertObsFileName, obs);
  if (!why.empty()) {
    ErrText = why;
    return {why + "\r\n", kWriteRunningRecordTitle};
  }
  std::vector<std::string> lines = SplitLines(obs);
  const std::size_t end = lines.size();
  return InsertRunningRecords(std::move(lines), end, ErrText);
}
