#pragma once
// The leveling reference data that translation, checks, the observation-file
// builder and the tools share: the tolerances of one order and class from
// Defaults.txt, the rod and instrument tables Rods.dat and inst.dat, and the
// calibration lists of rods.
//
// Rules a newcomer must not break:
//  - A table is read on first use and kept with the file it came from and
//    how that file stood then: a look-up for another current folder (another
//    job, another field file), another support folder, or after the file was
//    replaced (an edit, a web update) reads it again, so nothing of one
//    job's table answers for another's. The file is looked at when the
//    folders change and once per user turn (platform/userturn.h), so a loop
//    of look-ups costs no look at the disk. A look-up with serial "0" (for
//    rods also rod number 0) reads its table again in any case, as the main
//    window asks after Rods.dat or inst.dat was edited. The calibration
//    lists are kept the same way.
//  - "Current folder" is the folder of the file the command works on:
//    strEquipWorkFile when set (the field file being translated or checked),
//    else the open observation file. A table there wins over the support
//    folder's; names are matched without regard to case.
//  - Look-ups never fail towards their caller: a missing table or line comes
//    back as the message text, and the rod values then keep what they held.
//  - A serial holding "/", "\" or ".." never becomes a file name.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "leveling/common/jobrules.h"
#include "platform/disk.h"

// ---- Tolerances in force (set by LoadDefaultTolerances) ----
extern float sngMaxColl;          // maxcoll: largest collimation value, mm/m
extern int16_t intMinNumRead;     // minnumread: fewest measurements of a sight
extern float sngMaxReadErr;       // maxreaderr: largest standard error of a sight
extern float sngSetupImbalance;   // setupimbalance: metres
extern float sngRunImbalance;     // runimbalance: metres
extern float sngMaxSight;         // maxsight: metres; 0 turns the warnings off
extern std::string strSectionMisclosure;  // sectionmisclosure as "#0.0"

// ---- Equipment cache ----
// Where a table of the cache came from: the folders searched (the current
// folder, the support folder), the file found there ("" when none) and its
// stamp just before it was read, and the user turn of the last look.
struct EquipmentTableSource {
  std::string folder, support, file;
  disk::Stamp onDisk;
  std::uint64_t lookedAt = 0;
};
struct EquipmentCache {
  std::vector<std::string> strRodLines{""};   // element 0 unused
  bool blnRodsLoaded = false;
  std::vector<std::string> strInstLines{""};  // element 0 unused
  bool blnInstLoaded = false;
  std::vector<double> dblRod1CalLow, dblRod1CalHigh;  // index = graduation
  std::vector<double> dblRod2CalLow, dblRod2CalHigh;
  std::string strRod1CalSerial, strRod2CalSerial;
  EquipmentTableSource rodsFrom, instFrom, rod1CalFrom, rod2CalFrom;
};
extern EquipmentCache equipmentCache;

// Rod values of the last rod looked up in each slot (0 scratch, 1, 2).
extern std::array<std::string, 3> strRodCode;
extern std::array<float, 3> sngRodStdTemp, sngRodCoef, sngRodExcess;
extern std::array<std::string, 3> strRodUnits;
extern float sngRodUnitsPerM;  // RodUnitsPerMetre of the last rod looked up

// Equipment sets 1-20 of an observation file; element 0 is the scratch
// argument of the look-ups.
inline constexpr int kEquipmentSets = 21;
extern std::array<std::string, kEquipmentSets> strInstCode, strInstSerial, strRod1Code,
    strRod1Serial, strRod2Code, strRod2Serial;
extern std::array<float, kEquipmentSets> sngStadiaFactor;

// The field file a translation or check works on ("" when none): its folder
// is the current folder of the look-ups.
extern std::string strEquipWorkFile;

// Back to the start of the run: tolerances 0 and "", tables not loaded, rod
// values and equipment sets empty, no work file (tests).
void ResetEquipment();

// What the open job made of the reference data, forgotten when another job
// is opened or made (File > Open, New): the tolerances of its order and
// class, the tables and calibration lists read for it, the rod values and
// its equipment sets with their stadia factors. The work file of a command
// under way stays.
void ForgetJobEquipment();

// Reads the lower-case tolerance lines of Defaults.txt (support folder) for
// order and class: column 1 for order "1" class "1", 2 for order "1" other
// classes, 3 for order "2" class "1", 4 for order "2" other classes, 5 for
// any other order. Keys without a line keep their values. Returns "" or the
// reason: a missing Defaults.txt, or a tolerance line with too few values
// ("Defaults.txt line maxsight has no value for column 4!").
std::string LoadDefaultTolerances(const std::string& order, const std::string& cls);

// The kind of equipment a look-up prefers where two items share the serial
// and the file read holds no code: that of the file being read (a digital
// level's raw file: Digital).
enum class EquipmentKind { Any, Digital, Optical };

// True for the codes of digital equipment: levels 238 and 242-249, rods
// 395-398.
bool DigitalEquipmentCode(std::string_view code);

// The code of an item as the record read holds it (a *40* record's, a field
// file's I record's). An item of a table is its code and serial together,
// so every look-up is given the code: there is no look-up by serial alone.
// kNoCodeRecorded is for the files that hold no code (a digital level's raw
// file, a loop's mark list): the look-up then takes the only line of the
// serial, and of several the one of the kind given.
struct ItemCode {
  explicit ItemCode(std::string_view code) : text(code) {}
  std::string text;
};
inline const ItemCode kNoCodeRecorded{""};

// Finds `serial` (trimmed) in columns 14-21 (trimmed) of Rods.dat and sets
// the rod values of slot `rodNo` (0-2); rodNo 0 rereads the table first,
// serial "0" only (re)reads it. errMsg is "" when found, else "Calibration
// data for rod serial number <serial> not found!" (or the table's read
// failure). sngRodUnitsPerM follows the slot's units, found or not.
// Of the items of the serial: the one of the record's code; else the only
// one (a record whose code differs from the table's is then told so by its
// checks); else the only one of `kind`. Several lines that none of these
// tells apart are no line: the message names how many share the serial.
void LookupRod(const ItemCode& code, const std::string& serial, int rodNo, std::string& rodLine,
               std::string& errMsg, EquipmentKind kind = EquipmentKind::Any);

// Finds `serial` in columns 14-21 of inst.dat, by code as LookupRod. ""
// serial: "No instrument serial number specified!"; serial "0" only
// (re)reads the table; not found (or no table): "Instrument <serial> not
// found in Inst.dat file!".
void LookupInstrument(const ItemCode& code, const std::string& serial, std::string& instLine,
                      std::string& errMsg, EquipmentKind kind = EquipmentKind::Any);

// The items of a setup: codes and serials as its record holds them.
struct SetupItems {
  std::string instCode, instSerial, rod1Code, rod1Serial, rod2Code, rod2Serial;
};

// A setup's whole equipment (jobrules.h), found once: the instrument's line
// and stadia factor in the job's inst.dat, each rod's constants in its
// Rods.dat (rod 2 none when its serial is blank), rod 1's units per metre;
// read without touching the rod slots. `missing` is the look-up's own
// message for an instrument or rod 1 the tables lack (or a blank rod 1
// serial: "Rod serial number not found!"), the same words the abstract
// stops with; `rod2Missing` that of a rod 2 given and not found; `noFactor`
// that of a blank or 0 stadia factor ("Stadia factor of instrument <serial>
// not found in Inst.dat file!").
SetupEquipment EquipmentOfSetup(const SetupItems& items);

// The items of an equipment record (*40*): instrument code 17-19, serial
// 20-27, rod 1 code 29-31, serial 32-39, rod 2 code 40-42, serial 43-50.
SetupItems SetupItemsOf(std::string_view equipmentRecord);

// The equipment of a *40* record (EquipmentOfSetup of its items). Every
// command that turns a setup's stadia sums into a length, or corrects a
// running with its rods, takes the setup's equipment from here, once per
// *40* record.
SetupEquipment SetupEquipmentOf(std::string_view equipmentRecord);

// The calibration list name of a rod: the trimmed serial, "X" up to 8
// characters, ".LST" (12345 -> 12345XXX.LST).
std::string RodCalibrationFileName(const std::string& serial);

// The calibration correction (metres) of graduation `graduation` of rod 1 or
// 2 on scale "L" (low) or another (high): table value - graduation / 200 +
// baseValue; 0 for another rod number. The rod's list is loaded when its
// serial differs from the one held. errMsg: "" or "Rod calibration file not
// found!", "Invalid rod calibration file!" (tables unchanged), "Invalid rod
// correction calculated!" (more than 0.001 in size; the value is still
// returned), a refused serial, or a graduation outside the table.
void ReadRodCalibration(int rodNo, const std::string& serial, double baseValue, int graduation,
                        const std::string& scale, double& correction, std::string& errMsg);

// One message line (with CR LF) per look-up message of the *40* records'
// instrument, rod 1 and rod 2 (each by its code and serial), and per
// instrument whose stadia factor is blank where a running under it has
// stadia sums to turn into a length; each message once; "" when all are
// found.
void ListMissingEquipment(const std::vector<std::string>& obsLines, std::string& report);

// Replaces the text by its blank-separated items (split at single blanks, so
// double blanks keep an empty item) from the last to the first, each followed
// by one blank: " 12 34 56 " -> "56 34 12 ". An empty text stays empty.
void ReverseWords(std::string& text);
