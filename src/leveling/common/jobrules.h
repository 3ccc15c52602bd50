#pragma once
// The rules behind the numbers of a leveling job that several commands
// show: each rule is written here once, and every command that shows the
// number calls it (the abstract, Import .lvl, Statistics, the adjustment
// input files, new-minus-old, the checks, Predict Temps), so a mend of a
// rule reaches them all.
//
// Rules a newcomer must not break:
//  - A blank field is no value: a temperature, time or probe reading left
//    blank was not taken, and is never read as 0 (nor as -17.8 from
//    Fahrenheit). TakenValue tells the two apart with one look at the
//    field's characters; only a field that holds something is converted.
//  - Rod units per metre follow each setup's own rods (half-centimetre
//    rods "HC" are read in 200 units to the metre, every other kind in
//    100), as the stadia factor follows each setup's instrument.
//  - A running's length is one value in every command: RunningLengthOf.
//  - A running whose correction record has "F" in column 36 was rejected in
//    the field: no product takes its difference or its length.
//  - A part's order and class are those of its own *10* record, and its
//    section misclosure factor is the one Defaults.txt gives for them; a
//    command over one part of a job of several never takes another part's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/fieldvalue.h"

// ---- A blank is no value --------------------------------------------------

// IsBlankField and TakenValue: the one field reader of both programs
// (store/fieldvalue.h).

// The mean of the values taken: of both, of the one taken, or none.
std::optional<double> MeanOfTaken(std::optional<double> a, std::optional<double> b);

// The mean of the values taken over a running's setups, from their sum and
// how many setups took one: a setup whose field was blank adds nothing to
// either (counting it would read it as 0). None when no setup took one.
// The sum's own precision is kept.
std::optional<double> MeanOverTaken(double sum, int taken);
std::optional<float> MeanOverTaken(float sum, int taken);

// ---- A mark's designation --------------------------------------------------

// A designation as a point record's (*30*) columns 15-39 hold it: its first
// 25 characters, trimmed. A designation is compared with a point record's
// by it, so a longer one matches the record that holds all it can.
std::string DesigAsPointRecordHolds(std::string_view designation);

// ---- Rods ----------------------------------------------------------------

// Rod units per metre of rods graduated in `rodUnits` (Rods.dat columns
// 70-71, the field file's rod units): 200 for "HC", else 100.
float RodUnitsPerMetre(std::string_view rodUnits);

// The stadia sum of a running record (*41*) in rod units, as the abstract
// reads it: each stadia field as four digits of rod units and a digit of
// tenths, the sum in single precision: number(cols 49-52) + number(col 53)
// / 10 + number(cols 54-57) + number(col 58) / 10. (Reading each field whole
// in tenths, once the adjustment input's and Statistics' rule, agrees on
// every field written as digits to its last column and parts on a field
// that is not: a blank last digit, a sign or point. Every command now reads
// it this one way, through RunningLengthOf.) None when either sum (columns
// 49-53, 54-58) is left blank: a running without sums has no stadia sum,
// not one of 0.
std::optional<float> StadiaSumOf(std::string_view runningRecord);

// The stadia length in rod units of a running record whose stadia sum is
// `stadiaSum`: the sum with the full interval (code "F" in column 48), twice
// the sum with the half interval ("H"); 0 with any other code and for a sum
// none or not above 0 (the running has no stadia length).
double StadiaLengthOf(std::string_view runningRecord, std::optional<float> stadiaSum);

// The running's distance in metres from a stadia length: length x stadia
// factor / rod units per metre (the abstract divides it by 1000 for its
// kilometres). 0 when `rodUnitsPerMetre` is 0.
double StadiaLengthMetres(double stadiaLength, double stadiaFactor, double rodUnitsPerMetre);

// ---- A running's length ----------------------------------------------------

// What a running's length needs of the setup (*40* record) above it: the
// stadia factor of its own instrument (inst.dat columns 78-80) and the rod
// units per metre of its own rod 1 (a mixed pair of rods reads its stadia in
// rod 1's units, as the abstract's corrections take rod 1 first). `missing`
// is "" or the look-up's message for an instrument or rod 1 the tables lack
// ("Instrument X9 not found in Inst.dat file!", "Calibration data for rod
// serial number 12345 not found!"): a length from stadia sums then has no
// value, whatever an earlier setup held.
//
// The whole of a setup's equipment comes with it, found once per *40*
// record by code and serial (equipment.h): its instrument's table line, and
// the constants of each of its rods, rod 2 none when the record leaves it
// blank (a single rod). A running's rod corrections take the pair's
// constants (PairRodConstants): the mean of both rods, a single rod's own.
// `noFactor` is "" or the message of an instrument whose stadia factor the
// table leaves blank (or 0): its runnings' stadia sums then have no length,
// as with `missing`; a running measured in kilometres needs no factor.
// `rod2Missing` is "" or the message of a rod 2 given that Rods.dat lacks
// (a running's length does not need it; its corrections do).
struct RodConstants {
  std::string code;   // Rods.dat columns 11-13
  std::string units;  // columns 70-71
  float stdTemp = 0;  // standardisation temperature, columns 35-38
  float coef = 0;     // coefficient of expansion, columns 39-44
  float excess = 0;   // rod excess, columns 46-51
  std::string line;   // the table line
};
struct SetupEquipment {
  double stadiaFactor = 0;
  double rodUnitsPerMetre = 0;
  std::string missing;
  std::string noFactor;
  std::string rod2Missing;  // a rod 2 given that the table lacks
  std::string instLine;  // inst.dat line ("" when not found)
  std::optional<RodConstants> rod1, rod2;
};

// The equipment of given values, not looked up (an older file's *20* and
// *21* records, the values a command is handed before the first setup).
SetupEquipment GivenEquipment(double stadiaFactor, double rodUnitsPerMetre);

// The two rods a running's rod corrections take the mean of: rod 1 and rod
// 2, rod 1 twice when rod 2 is blank (a single rod's own constants); none
// when rod 1 is not known.
struct RodPair {
  const RodConstants& first;
  const RodConstants& second;
};
std::optional<RodPair> PairRodConstants(const SetupEquipment& setup);

// The length of a running (*41*) or crossing (*42*) in km, the one rule of
// every command that shows it (the abstract, its segment table, the
// observation-file check, Statistics, the adjustment input, new-minus-old,
// the refraction recompute):
//  - with a stadia length (StadiaLengthOf of StadiaSumOf above 0: code "F"
//    or "H" and sums written to their last column), that length x the
//    setup's stadia factor / its rod units per metre / 1000, twice the sums
//    with the half interval;
//  - otherwise the number of columns 61-65 in the units of columns 59-60:
//    "MT" metres, "FT" US survey feet, "KF" thousands of them, "YD" yards,
//    "SM" statute miles, "KM" or anything else kilometres (the field's own
//    unit).
// `km` is none when the running gives no length: neither stadia sums nor
// columns 61-65 (a length left blank is none, not 0 km), or when the length
// is from stadia sums and the setup's equipment is missing, or its rod units
// are 0 (`missing` then says why). A stadia code whose sums are not both
// given (one left blank is no sum of 0) falls back on columns 61-65.
struct RunningLength {
  std::optional<double> km;
  std::string missing;
};
RunningLength RunningLengthOf(std::string_view record, const SetupEquipment& setup);

// A length of `number` in the distance units `units` (columns 59-60) in km,
// by the rule above.
double LengthKmInUnits(double number, std::string_view units);

// The elevation difference of a running or crossing in metres: columns
// 68-77 in the units of columns 66-67 ("FT" US survey feet, "YD" yards,
// "MT", blank or anything else metres).
double ElevationDifferenceMetres(std::string_view record);
// True when columns 68-77 already hold metres (units neither "FT" nor "YD"),
// so a product may show the field as it stands.
bool ElevationDifferenceIsMetres(std::string_view record);

// ---- Runnings ------------------------------------------------------------

// True for a correction record (*43*) whose FieldOfficeRejection (column
// 36) is "F": its running was rejected in the field.
bool RejectedInField(std::string_view correctionRecord);

// ---- A part's order, class and tolerance ----------------------------------

// The tolerances of one order and class of survey (the lower-case lines of
// Defaults.txt).
struct DefaultTolerances {
  float maxColl = 0;              // maxcoll: mm/m
  int16_t minNumRead = 0;         // minnumread
  float maxReadErr = 0;           // maxreaderr
  float setupImbalance = 0;       // setupimbalance: metres
  float runImbalance = 0;         // runimbalance: metres
  float maxSight = 0;             // maxsight: metres
  std::string sectionMisclosure;  // sectionmisclosure as "#0.0", mm per root km
};

// The Defaults.txt column of an order and class: 1 for order "1" class "1",
// 2 for order "1" other classes, 3 for order "2" class "1", 4 for order "2"
// other classes, 5 for any other order.
int ToleranceColumn(const std::string& order, const std::string& cls);

// Reads the tolerance lines of Defaults.txt (support folder) for order and
// class into `t`; keys without a line keep their values. Returns "" or the
// reason: a missing Defaults.txt, or a tolerance line with too few values
// ("Defaults.txt line maxsight has no value for column 4!").
std::string ReadDefaultTolerances(const std::string& order, const std::string& cls, DefaultTolerances& t);

// A part's survey: order and class from its *10* record (columns 46 and 47,
// as they stand) and the section misclosure factor of Defaults.txt for them.
struct PartSurvey {
  std::string order, cls;
  std::string misclosure;  // "#0.0", mm per square root of km
};

// The part number of a *10* record (columns 19-22; blank is part 1), or
// none for a number outside 0-9999.
std::optional<int> PartNumberOf(std::string_view lineRecord);

// The order and class of the part whose *10* record this is (`misclosure`
// left empty).
PartSurvey PartSurveyOf(std::string_view lineRecord);

// Sets the survey's misclosure factor from Defaults.txt. Returns "" or the
// failure (the factor then stays as it was).
std::string ReadPartTolerance(PartSurvey& survey);

// "ORDER " + order + " CLASS " + class, as the reports head a part.
std::string PartOrderText(const PartSurvey& survey);
