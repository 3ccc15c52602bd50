#include "leveling/translate/leveldefaults.h"

#include <array>
#include <utility>

#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"

namespace {

LevelingDefaults gDefaults;
bool gLoaded = false;
bool gOrderOfJobBefore = false;  // txtOrder and txtClass are another job's

// The stored values: key, member, default when the key is missing; in the
// order SaveDefaults writes them.
struct StoredDefault {
  const char* key;
  std::string LevelingDefaults::*member;
  const char* fallback;
};
constexpr std::array<StoredDefault, 17> kStored = {{
    {"InstCode", &LevelingDefaults::txtInstCode, ""},
    {"InstSerial", &LevelingDefaults::txtInstSerial, ""},
    {"InstStadiaFactor", &LevelingDefaults::txtStadiaF, ""},
    {"InstStadiaCode", &LevelingDefaults::cboStadiaCode, ""},
    {"ColApp", &LevelingDefaults::cboColApp, "Y"},
    {"Rod1Code", &LevelingDefaults::txtRod1Code, ""},
    {"Rod1Serial", &LevelingDefaults::txtRod1Serial, ""},
    {"Rod1Const", &LevelingDefaults::txtRod1Const, ""},
    {"Rod2Code", &LevelingDefaults::txtRod2Code, ""},
    {"Rod2Serial", &LevelingDefaults::txtRod2Serial, ""},
    {"Rod2Const", &LevelingDefaults::txtRod2Const, ""},
    {"RodUnits", &LevelingDefaults::cboUnits, ""},
    {"HtOfProbe", &LevelingDefaults::txtProbeHt, ""},
    {"TempScale", &LevelingDefaults::cboTempScale, kDefaultTempScale},
    {"TimeZone", &LevelingDefaults::cboTimeZone, ""},
    {"UpperProbeHt", &LevelingDefaults::txtUProbeHt, ""},
    {"LowerProbeHt", &LevelingDefaults::txtLProbeHt, ""},
}};

void Load() {
  LevelingDefaults d;
  for (const StoredDefault& s : kStored)
    d.*s.member = GetSetting(kLevelingDefaultsTitle, kLevelingDefaultsSection, s.key, s.fallback);
  d.cboRdOnMk = "1";
  d.txtOrder = strProjVOrder;
  d.txtClass = strProjVClass;
  gDefaults = std::move(d);
  gLoaded = true;
}

// A code that is not empty must be three characters beginning with `first`.
bool BadCode(const std::string& code, char first) {
  return !code.empty() && (code.size() != 3 || code[0] != first);
}

}  // namespace

LevelingDefaults& LvlDefaults() {
  if (!gLoaded) Load();
  if (gOrderOfJobBefore) {
    gDefaults.txtOrder = strProjVOrder;
    gDefaults.txtClass = strProjVClass;
    gOrderOfJobBefore = false;
  }
  return gDefaults;
}

void ForgetJobOrderAndClass() { gOrderOfJobBefore = gLoaded; }

void ResetLevelingDefaults() {
  gDefaults = LevelingDefaults{};
  gLoaded = false;
  gOrderOfJobBefore = false;
}
PV_PROGRAM_STATE(ResetLevelingDefaults);

void SaveDefaults() {
  const LevelingDefaults& d = LvlDefaults();
  for (const StoredDefault& s : kStored)
    SaveSetting(kLevelingDefaultsTitle, kLevelingDefaultsSection, s.key, d.*s.member);
}

std::string CheckDefaults(const LevelingDefaults& d) {
  std::string text;
  if (BadCode(d.txtInstCode, '2')) text = "Invalid instrument code";
  if (BadCode(d.txtRod1Code, '3')) text += "\r\nInvalid rod 1 code";
  if (BadCode(d.txtRod2Code, '3')) text += "\r\nInvalid rod 2 code";
  // The dialog's own boxes, compared as the numbers they start with, an
  // empty box as 0: an upper height left empty under a lower one given is
  // the finding (typed answers, not a record's fields).
  if (Val(d.txtUProbeHt) < Val(d.txtLProbeHt))
    text += "\r\nLower probe height higher than upper probe height";
  return text;
}
