#pragma once
// Check > Instr/Rods in .hgz File: the instruments and rods of the open
// observation file's *40* records against inst.dat and Rods.dat.
#include <string>

inline constexpr const char* kAllEquipmentFound = "All equipment in Rods.dat and Inst.dat files.";

struct CalibrationCheckResult {
  std::string errMsg;   // "" unless the check failed
  std::string listing;  // the listing to show; "" when nothing is missing
  bool ran = false;     // false when no observation file is open
};

// Writes "<observation file without its last 4 characters>_Cal.err" with one
// line per look-up message (the same message for the instrument, rod 1 or
// rod 2 is not repeated while it stays the last one of its kind). When
// nothing is missing no listing stays behind and the caller shows
// kAllEquipmentFound (an earlier listing that cannot be removed makes
// errMsg say so, after kAllEquipmentFound); otherwise it shows `listing` in the text viewer. The
// observation file's folder is the look-ups' current folder for the check.
CalibrationCheckResult CheckCalibrationRecords();
