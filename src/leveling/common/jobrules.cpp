/*
 * Turns fixed-column text of leveling records into lengths, elevation differences, part numbers
 * and tolerances. For a running's length, RunningLengthOf takes the stadia sum, scales it by the
 * interval code and converts it with the setup's factor and rod units; without a stadia length it
 * reads the written distance instead. For tolerances, PartSurveyOf must fill order and class
 * before ReadPartTolerance, which uses them to pick a column of Defaults.txt. Nothing is kept
 * between calls: results depend on the arguments and, for tolerances, on the support folder's
 * file.
 */
#include "leveling/common/jobrules.h"

#include <algorithm>

#include <filesystem>

#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "store/pathhelpers.h"
#include "store/anglehelpers.h"
#include "store/programwide.h"
#include "store/texthelpers.h"

namespace {

// Characters `start` .. `start + width - 1` (1-based) of a record; shorter
// or empty beyond its end.
std::string_view Field(std::string_view record, int start, int width) {
  return MidText(record, start, width);
}

// The pieces are views into `text`, which must outlive them. Empty pieces are kept so that
// positions hold: "a,,b" gives three, and an empty text gives one empty piece.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t pos = 0;;) {
    const std::size_t hit = text.find(',', pos);
    out.push_back(text.substr(pos, hit == std::string_view::npos ? std::string_view::npos : hit - pos));
    if (hit == std::string_view::npos) return out;
    pos = hit + 1;
  }
}

}  // namespace

// The cut comes before the trim, so leading blanks count among the 25 characters.
std::string DesigAsPointRecordHolds(std::string_view designation) {
  return TrimBlanks(designation.substr(0, std::min<std::size_t>(designation.size(), 25)));
}

std::optional<double> MeanOfTaken(std::optional<double> a, std::optional<double> b) {
  if (a && b) return (*a + *b) / 2;
  return a ? a : b;
}

std::optional<double> MeanOverTaken(double sum, int taken) {
  if (taken <= 0) return std::nullopt;
  return sum / taken;
}

std::optional<float> MeanOverTaken(float sum, int taken) {
  if (taken <= 0) return std::nullopt;
  return sum / static_cast<float>(taken);
}

float RodUnitsPerMetre(std::string_view rodUnits) { return rodUnits == "HC" ? 200.0f : 100.0f; }

std::optional<float> StadiaSumOf(std::string_view runningRecord) {
  if (!HoldsNumber(Field(runningRecord, 49, 5)) || !HoldsNumber(Field(runningRecord, 54, 5))) return std::nullopt;
  // A field cut short by the record's end reads as the blanks it stands
  // for. The usual field (blanks, then digits to its end) is read here
  // directly, every other as Val reads it: the same number either way.
  const auto number = [&](int start, int width) {
    const std::string_view field = Field(runningRecord, start, width);
    std::size_t at = 0;
    while (at < field.size() && field[at] == ' ') ++at;
    // A part that is empty or all blank skips the loop and gives 0, so a blank tenths column adds
    // nothing to the sum.
    double value = 0;
    for (std::size_t k = at; k < field.size(); ++k) {
      if (field[k] < '0' || field[k] > '9') return Val(field);
      value = value * 10 + (field[k] - '0');
    }
    return value;
  };
  // "12345" in columns 49-53 and " 6789" in 54-58 give 1234 + 0.5 + 678 + 0.9 = 1913.4. The adding
  // is done in double and narrowed once at the end.
  return static_cast<float>(number(49, 4) + number(53, 1) / 10 + number(54, 4) + number(58, 1) / 10);
}

double StadiaLengthOf(std::string_view runningRecord, std::optional<float> stadiaSum) {
  // Written as a negated "greater than" so that a NaN sum also gives 0.
  if (!stadiaSum || !(*stadiaSum > 0)) return 0;
  const std::string_view code = Field(runningRecord, 48, 1);
  return code == "F" ? *stadiaSum : code == "H" ? 2.0 * *stadiaSum : 0;
}

double StadiaLengthMetres(double stadiaLength, double stadiaFactor, double rodUnitsPerMetre) {
  if (rodUnitsPerMetre == 0) return 0;
  return stadiaLength * stadiaFactor / rodUnitsPerMetre;
}

double LengthKmInUnits(double number, std::string_view units) {
  if (units == "MT" || units == "FT" || units == "KF" || units == "YD" || units == "SM")
    return ToMeters(number, units) / 1000;
  return number;
}

RunningLength RunningLengthOf(std::string_view record, const SetupEquipment& setup) {
  RunningLength out;
  // Only a stadia code has sums to read (StadiaLengthOf is 0 for any other).
  const std::string_view code = Field(record, 48, 1);
  if (const double stadiaLength = code == "F" || code == "H" ? StadiaLengthOf(record, StadiaSumOf(record)) : 0;
      stadiaLength > 0) {
    // The first reason that applies is the one reported, and `km` stays none with each of them.
    if (!setup.missing.empty()) {
      out.missing = setup.missing;
    } else if (!setup.noFactor.empty()) {
      out.missing = setup.noFactor;
    } else if (setup.rodUnitsPerMetre == 0) {
      out.missing = "No rod units per metre for the stadia sums!";
    } else {
      // A sum of 1913.4 with code "F", factor 100 and 200 units per metre gives 956.7 m, so 0.9567
      // km.
      out.km = StadiaLengthMetres(stadiaLength, setup.stadiaFactor, setup.rodUnitsPerMetre) / 1000;
    }
    // Returns even when no length could be worked out, so a running with stadia sums never falls
    // back on columns 61-65 because its equipment is lacking.
    return out;
  }
  // When this field is blank too, `km` and `missing` both stay empty, so an empty `missing` does
  // not prove that there is a length.
  if (const std::optional<double> number = TakenValue(Field(record, 61, 5)))
    out.km = LengthKmInUnits(*number, Field(record, 59, 2));
  return out;
}

// The rods stay none, so PairRodConstants gives no pair for such a setup.
SetupEquipment GivenEquipment(double stadiaFactor, double rodUnitsPerMetre) {
  SetupEquipment setup;
  setup.stadiaFactor = stadiaFactor;
  setup.rodUnitsPerMetre = rodUnitsPerMetre;
  return setup;
}

// The pair holds references into `setup`, so it must not outlive the setup or a change to its
// rods.
std::optional<RodPair> PairRodConstants(const SetupEquipment& setup) {
  if (!setup.rod1) return std::nullopt;
  return RodPair{*setup.rod1, setup.rod2 ? *setup.rod2 : *setup.rod1};
}

bool ElevationDifferenceIsMetres(std::string_view record) {
  const std::string_view units = Field(record, 66, 2);
  return units != "FT" && units != "YD";
}

double ElevationDifferenceMetres(std::string_view record) {
  const double value = Val(Field(record, 68, 10));
  if (!ElevationDifferenceIsMetres(record)) return ToMeters(value, Field(record, 66, 2));
  return value;
}

bool RejectedInField(std::string_view correctionRecord) { return Field(correctionRecord, 36, 1) == "F"; }

int ToleranceColumn(const std::string& order, const std::string& cls) {
  if (order == "1") return cls == "1" ? 1 : 2;
  if (order == "2") return cls == "1" ? 3 : 4;
  return 5;
}

// Values go into `t` as their lines are read: a repeated key takes its last line, and a failure
// leaves the values of earlier lines in place.
std::string ReadDefaultTolerances(const std::string& order, const std::string& cls, DefaultTolerances& t) {
  const std::size_t column = static_cast<std::size_t>(ToleranceColumn(order, cls));
  const std::filesystem::path file = ResolveSupportFile(std::filesystem::path(strSupportPath), "Defaults.txt");
  if (file.empty()) return "File not found: Defaults.txt";
  std::string bytes;
  if (std::string error = ReadWholeFile(file.string(), bytes); !error.empty()) return error + ": Defaults.txt";

  for (const std::string& raw : SplitLines(bytes)) {
    const std::string line = LowerAscii(raw);
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    const std::string key = line.substr(0, eq);
    // Other keys are passed over before their values are counted, so a short line of theirs is no
    // error. The last branch below takes sectionmisclosure by elimination; a key added here needs
    // its own branch.
    if (key != "maxcoll" && key != "minnumread" && key != "maxreaderr" && key != "setupimbalance" &&
        key != "runimbalance" && key != "maxsight" && key != "sectionmisclosure")
      continue;
    const std::vector<std::string_view> values = SplitAtCommas(std::string_view(line).substr(eq + 1));
    if (values.size() < column)
      return "Defaults.txt line " + key + " has no value for column " + std::to_string(column) + "!";
    // Columns count from 1: order "2" class "1" is column 3 and takes values[2].
    const double v = Val(values[column - 1]);
    if (key == "maxcoll") t.maxColl = static_cast<float>(v);
    else if (key == "minnumread") t.minNumRead = CIntRound(v);
    else if (key == "maxreaderr") t.maxReadErr = static_cast<float>(v);
    else if (key == "setupimbalance") t.setupImbalance = static_cast<float>(v);
    else if (key == "runimbalance") t.runImbalance = static_cast<float>(v);
    else if (key == "maxsight") t.maxSight = static_cast<float>(v);
    else t.sectionMisclosure = FormatNumber(v, "#0.0");
  }
  return {};
}

std::optional<int> PartNumberOf(std::string_view lineRecord) {
  const std::string_view number = Field(lineRecord, 19, 4);
  if (!HoldsNumber(number)) return 1;
  const double value = Val(number);
  // The range is tested first so that the cast to int cannot overflow; 12.5 then fails because it
  // differs from 12.
  if (value < 0 || value > 9999 || value != static_cast<int>(value)) return std::nullopt;
  return static_cast<int>(value);
}

PartSurvey PartSurveyOf(std::string_view lineRecord) {
  PartSurvey survey;
  survey.order = std::string(Field(lineRecord, 46, 1));
  survey.cls = std::string(Field(lineRecord, 47, 1));
  return survey;
}

// Works on a local copy seeded with the present factor, so a file without a sectionmisclosure
// line, or a failure partway, leaves the survey's factor unchanged.
std::string ReadPartTolerance(PartSurvey& survey) {
  DefaultTolerances t;
  t.sectionMisclosure = survey.misclosure;
  std::string why = ReadDefaultTolerances(survey.order, survey.cls, t);
  if (why.empty()) survey.misclosure = t.sectionMisclosure;
  return why;
}

std::string PartOrderText(const PartSurvey& survey) { return "ORDER " + survey.order + " CLASS " + survey.cls; }
