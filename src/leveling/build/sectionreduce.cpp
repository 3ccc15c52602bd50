#include "leveling/build/sectionreduce.h"

#include <cmath>
#include <optional>

#include "leveling/build/abstractmerge.h"
#include "leveling/build/obsfileutils.h"
#include "leveling/build/sectionblock.h"
#include "leveling/build/sectionstats.h"
#include "leveling/refraction/refraction.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "platform/prompts.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/texthelpers.h"

namespace {

constexpr std::size_t kHeadWidth = 43;

std::string Cols(const std::string& record, int start, int width) {
  std::string text(MidText(record, start, width));
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

// A record from column 7 on, as the error listing quotes it.
std::string Quoted(const std::string& record) {
  return "----> " + std::string(MidText(record, 7)) + "\r\n";
}

// The numeric value of a field of digits and blanks (as Val reads it);
// any other text is read by Val itself, and one that makes no int is -1,
// which matches no code or point. The walk reads these for every record of
// a group, so they skip the general reader.
int FieldInt(const std::string& record, int start, int width) {
  int value = 0;
  const std::size_t begin = static_cast<std::size_t>(start - 1);
  for (std::size_t i = begin; i < begin + static_cast<std::size_t>(width) && i < record.size(); ++i) {
    const char c = record[i];
    if (c >= '0' && c <= '9')
      value = value * 10 + (c - '0');
    else if (c != ' ')
      return WholeNumberOf(MidText(record, start, width)).value_or(-1);
  }
  return value;
}

double Fahrenheit(double t) { return (t - 32) * 5 / 9; }

// The latitude of a mark in radians from its packed position, on the
// mark's side of the equator; 0 without one.
double MarkLatitude(int ssn) {
  if (ssn < 0 || ssn >= kMarkTableSize || TrimBlanks(strMarkPos[ssn]).empty()) return 0;
  std::string text = strMarkPos[ssn].substr(0, 6);
  double angle = 0;
  std::string error;
  DMSToRad(text, angle, error);
  return OnSideOf(angle, dblMarkLat[ssn]);
}

// What the walk keeps from one *40* record to the runnings under it.
struct CallState {
  int set = 0;
  // The probe heights in metres; none where the *40* record left them
  // blank (`rec40` is that record, to name it).
  std::optional<double> lowerProbeHt, upperProbeHt;
  std::string rec40;
  double upperProbeT = 0, lowerProbeT = 0;
  // The setup's own equipment, found once for its *40* record: a running
  // takes its rods' constants from here (a blank rod 2 is no rod).
  SetupEquipment setup;
};

// A *40* record: the equipment set (its instrument and rods, each by code
// and serial), the rods, the probe heights and the instrument's stadia
// factor. "" or the failure.
std::string TakeEquipment(const std::string& rec, CallState& call, AbstractOutput& out) {
  const std::string instCode = Cols(rec, 17, 3), inst = Cols(rec, 20, 8), rod1Code = Cols(rec, 29, 3),
                    rod1 = Cols(rec, 32, 8), rod2Code = Cols(rec, 40, 3), rod2 = Cols(rec, 43, 8);
  int found = 0;
  for (int n = 1; n < kEquipmentSets && found == 0; ++n)
    if (strInstCode[n] == instCode && strInstSerial[n] == inst && strRod1Code[n] == rod1Code &&
        strRod1Serial[n] == rod1 && strRod2Code[n] == rod2Code && strRod2Serial[n] == rod2)
      found = n;
  for (int n = 1; n < kEquipmentSets && found == 0; ++n)
    if (TrimBlanks(strInstSerial[n]).empty()) {
      found = n;
      strInstCode[n] = instCode;
      strInstSerial[n] = inst;
      strRod1Code[n] = rod1Code;
      strRod1Serial[n] = rod1;
      strRod2Code[n] = rod2Code;
      strRod2Serial[n] = rod2;
      sngStadiaFactor[n] = 0;
    }
  // The rods of another combination would correct these runnings wrongly.
  if (found == 0)
    return "More than " + std::to_string(kEquipmentSets - 1) +
           " instrument and rod combinations in the abstract!";
  call.set = found;
  const auto set = static_cast<std::size_t>(found);

  call.setup = SetupEquipmentOf(rec);
  const SetupEquipment& setup = call.setup;
  if (TrimBlanks(rod1).empty() || TrimBlanks(rod2).empty()) {
    out.errList += "Rod serial number not found!\r\n" + Quoted(rec);
  }
  if (!TrimBlanks(rod1).empty() && !setup.rod1) return setup.missing.empty() ? "Rod serial number not found!"
                                                                                : setup.missing;
  if (!setup.rod2Missing.empty()) return setup.rod2Missing;
  // Rod 1's units; without a rod 1 there are none (the running asks).
  sngRodUnitsPerM = static_cast<float>(setup.rodUnitsPerMetre);
  call.lowerProbeHt = TakenValue(Cols(rec, 57, 3));
  call.upperProbeHt = TakenValue(Cols(rec, 54, 3));
  if (call.lowerProbeHt) *call.lowerProbeHt /= 100;
  if (call.upperProbeHt) *call.upperProbeHt /= 100;
  call.rec40 = rec;
  if (sngStadiaFactor[set] == 0) {
    if (setup.instLine.empty())
      return TrimBlanks(inst).empty() ? "No instrument serial number specified!"
                                      : "Instrument " + TrimBlanks(inst) + " not found in Inst.dat file!";
    // A blank factor stays 0: the running asks for it.
    if (setup.noFactor.empty()) sngStadiaFactor[set] = static_cast<float>(setup.stadiaFactor);
  }
  return "";
}

// The numeric answer of an input box (0 when cancelled or not a number).
float AskNumber(PromptSink& prompts, const std::string& prompt) {
  std::string answer;
  if (!prompts.input(prompt, strProgramTitle, "100", answer)) answer.clear();
  return static_cast<float>(Val(answer));  // a typed answer: the Part's 0 for none
}

}  // namespace

LevelingMessage GetSectionInfo(int FromSSN, int ToSSN, float& SectionElevDiff,
                               float& SectionDistance, int SegIndex, int SectionNo,
                               AbstractNetwork& net, const SectionContext& ctx) {
  const auto section = static_cast<std::size_t>(SectionNo);
  if (net.dtmSectionFirstDate.size() <= section) {
    net.dtmSectionFirstDate.resize(section + 1, kNoSectionFirstDate);
    net.dtmSectionLastDate.resize(section + 1, kNoSectionDate);
  }
  double& firstDate = net.dtmSectionFirstDate[section];
  double& lastDate = net.dtmSectionLastDate[section];
  firstDate = kNoSectionFirstDate;
  lastDate = kNoSectionDate;
  if (FromSSN == 0) {
    SectionElevDiff = 0;
    SectionDistance = 0;
    return {};
  }
  // A to point 0 cannot be reduced; its values would reach a section record.
  if (ToSSN == 0) return {"Error - bad to point SSN!", ""};
  if (!net.Has(FromSSN) || !net.Has(ToSSN) || FromSSN >= kMarkTableSize || ToSSN >= kMarkTableSize)
    return {"Section " + FormatNumber(FromSSN, "0000") + " - " + FormatNumber(ToSSN, "0000") +
                " is outside the part!",
            ""};

  AbstractOutput& out = ctx.out;
  // The error exit: the message goes back, under the reduction's title, to
  // the caller, which shows it.
  const auto fail = [](const std::string& ErrMsg) {
    return LevelingMessage{ErrMsg, kGetSectionInfoTitle};
  };

  // The section's lines: 1 dashes, 2 from point, 3 to point, then 43 blanks.
  std::vector<std::string> Lines(12, std::string(kHeadWidth, ' '));
  Lines[0].clear();
  Lines[1] = SectionDashLine();
  Lines[2] = SectionPointHead(FromSSN);
  Lines[3] = SectionPointHead(ToSSN);
  Lines[11].clear();
  std::vector<SectionRunning> Runnings(Lines.size());
  SectionDistance = 99.999f;
  int LastLine = 1;
  double lastRunningKm = 0;
  CallState call;

  const double fromHeight = net.dblCumHeight[net.Slot(FromSSN)];
  const std::vector<std::string>& obs = ctx.ObsRecords;
  const std::string& list = ctx.PointEquipRecords[static_cast<std::size_t>(FromSSN)];
  std::size_t pos = 0;
  bool firstItem = true;
  while (pos <= list.size()) {
    const std::size_t blank = list.find(' ', pos);
    const std::string item =
        list.substr(pos, blank == std::string::npos ? std::string::npos : blank - pos);
    pos = blank == std::string::npos ? list.size() + 1 : blank + 1;
    if (firstItem) {
      firstItem = false;
      continue;
    }
    // The list holds the line numbers it was given; anything else is past
    // the end.
    const auto L = static_cast<std::size_t>(WholeNumberOf(item, 0).value_or(INT32_MAX));
    for (std::size_t m = L; m < obs.size(); ++m) {
      const std::string& rec = obs[m];
      const int code = FieldInt(rec, 8, 2);
      if (code == 40) {
        if (m != L) break;
        if (std::string error = TakeEquipment(rec, call, out); !error.empty()) return fail(error);
        continue;
      }
      if (code != 41 && code != 42) continue;

      // 4. Is it a running of this section?
      const int start = FieldInt(rec, 17, 4);
      const int end = FieldInt(rec, 21, 4);
      const bool forward = start == FromSSN && end == ToSSN;
      if (!forward && !(start == ToSSN && end == FromSSN)) continue;
      const bool has43 = m + 1 < obs.size() && MidText(obs[m + 1], 8, 2) == "43";
      const std::string rec43 = has43 ? obs[m + 1] : std::string();
      if (RejectedInField(rec43)) continue;
      // A difference left blank (a reading not taken) is no difference of
      // 0: the section cannot be reduced without it.
      if (!HoldsNumber(Cols(rec, 68, 10)))
        return fail("Field elevation difference " +
                    std::string(IsBlankField(Cols(rec, 68, 10)) ? "blank" : "holds no number") + " in record " +
                    std::string(MidText(rec, 1, 6)) + "!");
      ++LastLine;
      const std::string dateText = Cols(rec, 13, 2) + "/" + Cols(rec, 15, 2) + "/" + Cols(rec, 11, 2);
      const std::optional<double> date = DateFromText(dateText);
      if (!date)
        return fail("Invalid running date " + Cols(rec, 11, 6) + " in record " +
                    std::string(MidText(rec, 1, 6)) + "!");
      if (*date < firstDate) firstDate = *date;
      if (*date > lastDate) lastDate = *date;
      // A crossing carries no temperatures: no rod temperature correction.
      // A blank air temperature was not taken (no temperature of 0): the
      // mean is of those given, and a running without any has no thermal
      // correction either.
      const bool running = code == 41;
      const std::optional<double> taken =
          running ? MeanOfTaken(TakenValue(Cols(rec, 35, 4)), TakenValue(Cols(rec, 39, 4))) : std::nullopt;
      const bool thermal = taken.has_value();
      double temperature = taken.value_or(0);
      if (thermal && MidText(rec, 34, 1) == "F") temperature = Fahrenheit(temperature);

      // 5. Distance: the one length of a running (RunningLengthOf), with
      // the setup's stadia factor and rod 1's units.
      const auto set = static_cast<std::size_t>(call.set);
      if (const std::optional<double> sums = TakenValue(Cols(rec, 49, 10));
          sngStadiaFactor[set] == 0 && sums && *sums > 0)
        sngStadiaFactor[set] = AskNumber(ctx.prompts, "Stadia factor of inst?");
      if (sngRodUnitsPerM == 0) sngRodUnitsPerM = AskNumber(ctx.prompts, "No. Rod units/meter?");
      const RunningLength length = RunningLengthOf(rec, GivenEquipment(sngStadiaFactor[set], sngRodUnitsPerM));
      if (!length.missing.empty()) return fail(length.missing);
      // A running that gives no length (sums and length left blank) stops
      // the section as one whose equipment is missing: no distance or
      // tolerance is made from 0 km.
      if (!length.km)
        return fail("Running length blank in record " + Cols(rec, 1, 6) + "!");
      const double distance = *length.km;
      lastRunningKm = distance;

      // 6. Rod corrections from the uncorrected difference (metres).
      const double elevDiff = ElevationDifferenceMetres(rec);
      // The setup's own rods; a single rod corrects with its own constants.
      static const RodConstants kNoRod;
      const std::optional<RodPair> rods = PairRodConstants(call.setup);
      const RodConstants& r1 = rods ? rods->first : kNoRod;
      const RodConstants& r2 = rods ? rods->second : kNoRod;
      const double scaleCorr = (r1.excess + r2.excess) / 2000.0 * elevDiff;
      const double tempCorr =
          thermal ? (temperature - (r1.stdTemp + r2.stdTemp) / 2.0) * elevDiff * (r1.coef + r2.coef) / 20000.0
                  : 0.0;
      // The mean height of the section, whichever way the running went.
      const double meanHeight = fromHeight + (forward ? elevDiff : -elevDiff) / 2;

      // 7. Refraction.
      std::string refrText = Cols(rec43, 29, 7);
      const std::string partial = Cols(rec43, 72, 9);
      // A probe temperature not found was not taken: no refraction is
      // computed from it (neither from 0 degrees nor from another running's).
      bool probesTaken = true;
      if (has43) {
        const std::optional<double> upper = TakenValue(Cols(rec43, 45, 5));
        const std::optional<double> lower = TakenValue(Cols(rec43, 50, 5));
        probesTaken = upper && lower;
        if (!upper)
          out.errList += "Upper probe temperature not found in Col 45-49.\r\n" + Quoted(rec43);
        else
          call.upperProbeT = *upper;
        if (!lower)
          out.errList += "Lower probe temperature not found in Col 50-54.\r\n" + Quoted(rec43);
        else
          call.lowerProbeT = *lower;
      }
      double upperT = call.upperProbeT, lowerT = call.lowerProbeT;
      if (MidText(rec43, 44, 1) == "F") {
        upperT = Fahrenheit(upperT);
        lowerT = Fahrenheit(lowerT);
      }
      double refraction = 0;
      const std::optional<double> given = TakenValue(refrText);
      const std::optional<double> partialTerm = TakenValue(partial);
      bool refracted = given.has_value();
      if (!partialTerm) {
        if (given) refraction = *given / 1000;
      } else if (!probesTaken) {
        // Listed above; the running has no refraction correction.
        refracted = false;
      } else if (!call.upperProbeHt || !call.lowerProbeHt) {
        // A probe height left blank was not measured: no refraction is
        // computed from it (as from a probe at the ground).
        if (!call.upperProbeHt)
          out.errList += "Upper probe height not found in Col 54-56.\r\n" + Quoted(call.rec40);
        if (!call.lowerProbeHt)
          out.errList += "Lower probe height not found in Col 57-59.\r\n" + Quoted(call.rec40);
        refracted = false;
      } else {
        if (std::string fault = RefractionCorrection(*call.lowerProbeHt, lowerT, *call.upperProbeHt,
                                                     upperT, *partialTerm, meanHeight, refraction);
            !fault.empty())
          return fail(fault + " in the refraction correction of record " +
                      std::string(MidText(rec43, 1, 6)) + "!");
        refracted = true;
      }
      if (refracted) {
        refrText = PadField(FormatNumber(refraction * 1000, "##0.000"), 7);
      } else {
        refrText = std::string(7, ' ');
        blnRefractionApplied = false;
        refraction = 0;
      }

      // 8-9. Corrected elevation difference.
      const bool rod316 = strRod1Code[set] == "316";
      std::string rodText;
      double corrected = elevDiff;
      // Two-scale rods whose correction (cols 37-43) is blank: the
      // calibration corrections were not made, and the difference stays
      // without them (marked as a difference without its rod corrections).
      bool rodCorrectionBlank = false;
      if (rod316) {
        rodText = Cols(rec43, 37, 7);
        if (const std::optional<double> rodCorr = TakenValue(rodText)) {
          corrected = elevDiff + *rodCorr / 1000;
        } else if (has43) {
          rodCorrectionBlank = true;
          out.errList += "Rod correction not found in Col 37-43.\r\n" + Quoted(rec43);
        }
      } else {
        rodText = PadField(FormatNumber((scaleCorr + tempCorr) * 1000, "##0.000"), 7);
        if (blnIncludeRodCorr) {
          const double lat1 = MarkLatitude(forward ? FromSSN : ToSSN);
          const double lat2 = MarkLatitude(forward ? ToSSN : FromSSN);
          double ortho = 0;
          OrthometricCorrection(ortho, meanHeight, lat1, lat2);
          corrected = elevDiff + tempCorr + scaleCorr + ortho;
        }
      }
      corrected += refraction;

      // 10. The rebuilt *43* record.
      const bool uncorrected = !rod316 && !blnIncludeRodCorr;
      if (has43) {
        std::string rebuilt = Cols(rec43, 1, 28) + refrText + Cols(rec43, 36, 1) +
                              (uncorrected ? std::string(7, ' ') : rodText) +
                              std::string(MidText(rec43, 44));
        if (uncorrected) rebuilt = rebuilt.substr(0, std::min<std::size_t>(60, rebuilt.size()));
        out.records43 += rebuilt + "\r\n";
      }

      // 11. The running line (more lines under 43 blanks when needed).
      const auto line = static_cast<std::size_t>(LastLine);
      if (line + 1 >= Lines.size()) {
        Lines.back() = std::string(kHeadWidth, ' ');
        Lines.emplace_back();
        Runnings.resize(Lines.size());
      }
      RunningLineValues v;
      v.forward = forward;
      v.temperature = temperature;
      v.distance = distance;
      v.elevDiff = corrected;
      v.uncorrected = uncorrected || rodCorrectionBlank;
      v.noRefraction = !refracted;
      v.setNumber = call.set;
      v.spurCode = ctx.seg.strSegSpurCode[static_cast<std::size_t>(SegIndex)];
      v.spurLevel = ctx.seg.intSegSpurLevel[static_cast<std::size_t>(SegIndex)];
      std::string text = RunningLineText(rec, v);
      // A crossing has no temperature to print, nor a running whose
      // temperatures are blank.
      if (!thermal) text.replace(16, 6, 6, ' ');
      Lines[line] += text;
      Runnings[line] = SectionRunning{forward, distance, corrected};
    }
  }

  // 12. Statistics.
  float SectionFBDiff = 0;
  if (std::string error =
          GetSectionStats(Lines, LastLine, Runnings, SectionDistance, SectionElevDiff, SectionFBDiff);
      !error.empty())
    return fail(error);
  // Without a running the section has no values to carry on.
  if (LastLine == 1) return fail("No runnings found for section " + FormatNumber(FromSSN, "0000") +
                                 " - " + FormatNumber(ToSSN, "0000") + "!");
  // The legend explains the "R" marks once any running was rejected.
  for (int k = 2; k <= LastLine; ++k)
    if (Lines[static_cast<std::size_t>(k)].size() >= 85 && Lines[static_cast<std::size_t>(k)][84] == 'R')
      blnHalperinRejected = true;

  // The to point's running totals.
  const std::size_t from = net.Slot(FromSSN), to = net.Slot(ToSSN);
  net.sngCumDistance[to] = net.sngCumDistance[from] + SectionDistance;
  net.sngCumFBDiff[to] = net.sngCumFBDiff[from] + SectionFBDiff;
  net.dblCumHeight[to] = net.dblCumHeight[from] + SectionElevDiff;

  // The block, the date check before the from point's line, the totals.
  PutSectionValues(Lines[2], SectionFBDiff, SectionElevDiff);
  const auto previous = static_cast<std::size_t>(net.PointSection[from]);
  const bool hasPrevious = previous > 0 && previous < net.dtmSectionLastDate.size();
  for (std::size_t k = 1; k + 1 < Lines.size(); ++k) {
    if (TrimBlanks(Lines[k]).empty()) break;
    if (k == 2 && hasPrevious) {
      const std::string warning =
          DateDiscontinuityLine(SectionNo, firstDate, lastDate, net.dtmSectionFirstDate[previous],
                                net.dtmSectionLastDate[previous]);
      if (!warning.empty()) out.abs += warning + "\r\n";
    }
    out.abs += Lines[k] + "\r\n";
  }
  // A published elevation on another datum than the job's is named, never
  // listed beside the job's field elevations.
  const std::string anotherMark = ctx.rebuilt ? PointRecordOfAnotherMark(ToSSN, *ctx.rebuilt) : std::string();
  if (!anotherMark.empty()) out.errList += anotherMark + "\r\n";
  const bool hasPubElev = blnMarkHasPubElev[static_cast<std::size_t>(ToSSN)] && anotherMark.empty();
  const bool otherDatum = hasPubElev && MarkElevInOtherDatum(ToSSN);
  out.abs += SectionTotalsLine(net.sngCumDistance[to], net.sngCumFBDiff[to], net.dblCumHeight[to],
                               hasPubElev && !otherDatum, strMarkElev[static_cast<std::size_t>(ToSSN)]) +
             "\r\n";
  if (otherDatum) out.errList += OtherDatumNote(ToSSN) + "\r\n";

  // The checks.
  if (std::string line =
          MisclosureLine(FromSSN, ToSSN, strSectionMisclosure, lastRunningKm, SectionFBDiff);
      !line.empty())
    out.errList += line + "\r\n";
  SectionDistanceCheck check = CheckSectionDistance(FromSSN, ToSSN, SectionDistance);
  if (!check.distancesLine.empty()) out.distances += check.distancesLine + "\r\n";
  if (!check.errLine.empty()) out.errList += check.errLine + "\r\n";
  // A mark without a position leaves by the error exit; an unreadable one
  // comes back as the conversion said it, for the abstract to name.
  if (check.positionMissing) return fail(check.ErrMsg);
  return {check.ErrMsg, ""};
}
