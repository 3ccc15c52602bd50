#pragma once
// The working leveling defaults of the run: instrument, rods, rod units,
// probe heights, temperature scale, time zone, collimation flag, rod on the
// starting mark, order and class. The field-file writers and translators
// read and change them here; the "Edit Defaults" dialog (dlglvldefaults)
// shows and edits the same values.
//
// Rules a newcomer must not break:
//  - Loaded once per run, on first access, from settings section "Defaults"
//    of "Lumbrate" (collimation "Y", temperature scale "C" and rod on mark
//    "1" when nothing is stored; order and class from the project's vertical
//    order and class).
//    Later accesses see the values as they stand: what was typed and then
//    cancelled in the dialog stays for the rest of the run.
//  - Only SaveDefaults stores, the seventeen stored values in a fixed order;
//    the rod on mark, order and class are never stored.
//  - Values are texts exactly as typed (not trimmed).
#include <string>

struct LevelingDefaults {
  std::string txtInstCode, txtInstSerial, txtStadiaF, cboStadiaCode;
  std::string txtRod1Code, txtRod1Serial, txtRod1Const;
  std::string txtRod2Code, txtRod2Serial, txtRod2Const;
  std::string cboColApp, cboUnits, txtProbeHt, cboTempScale, cboTimeZone;
  std::string txtUProbeHt, txtLProbeHt;
  std::string cboRdOnMk, txtOrder, txtClass;
};

inline constexpr const char* kLevelingDefaultsTitle = "Lumbrate";
inline constexpr const char* kLevelingDefaultsSection = "Defaults";
// The temperature scale when none is stored (a fresh install): what the
// dialog shows and the translators write.
inline constexpr const char* kDefaultTempScale = "C";

// The working defaults, loaded on first access.
LevelingDefaults& LvlDefaults();
// Forgets the working values, so the next access loads them again (tests).
void ResetLevelingDefaults();
// Another job opened or made (File > Open, New): the order and class, which
// are the job's, are taken again from the project's (strProjVOrder,
// strProjVClass) at the next access, as at the run's first; the equipment
// and the other values typed for the run stay.
void ForgetJobOrderAndClass();

// Stores the seventeen stored values in settings section "Defaults":
// InstCode, InstSerial, InstStadiaFactor, InstStadiaCode, ColApp, Rod1Code,
// Rod1Serial, Rod1Const, Rod2Code, Rod2Serial, Rod2Const, RodUnits,
// HtOfProbe, TempScale, TimeZone, UpperProbeHt, LowerProbeHt. Checks nothing.
void SaveDefaults();

// The findings on the working values, "" when everything passes:
// "Invalid instrument code" (a code that is not 3 characters beginning "2"),
// then CR LF + "Invalid rod 1 code" / "Invalid rod 2 code" (not 3 characters
// beginning "3"), CR LF + "Lower probe height higher than upper probe
// height" (by the numbers the two texts begin with). A later finding after a
// valid instrument code therefore starts the text with a line break.
std::string CheckDefaults(const LevelingDefaults& d);
