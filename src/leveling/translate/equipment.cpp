#include "leveling/translate/equipment.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "leveling/common/jobrules.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "platform/userturn.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/texthelpers.h"

namespace fs = std::filesystem;

float sngMaxColl = 0;
int16_t intMinNumRead = 0;
float sngMaxReadErr = 0;
float sngSetupImbalance = 0;
float sngRunImbalance = 0;
float sngMaxSight = 0;
std::string strSectionMisclosure;

EquipmentCache equipmentCache;
std::array<std::string, 3> strRodCode;
std::array<float, 3> sngRodStdTemp{}, sngRodCoef{}, sngRodExcess{};
std::array<std::string, 3> strRodUnits;
float sngRodUnitsPerM = 100;
std::array<std::string, kEquipmentSets> strInstCode, strInstSerial, strRod1Code, strRod1Serial,
    strRod2Code, strRod2Serial;
std::array<float, kEquipmentSets> sngStadiaFactor{};
std::string strEquipWorkFile;

namespace {

// Characters `start` to `start + width - 1` of a line, blanks beyond its end.
std::string Cols(std::string_view line, int start, int width) {
  std::string out(MidText(line, start, width));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

// The current folder of the look-ups ("" when no file is being worked on).
std::string CurrentFolder() {
  const std::string& work = TrimBlanks(strEquipWorkFile).empty() ? strVertObsFileName : strEquipWorkFile;
  if (TrimBlanks(work).empty()) return {};
  return FolderOf(work);
}

// A table of the current folder when it has one, else of the support folder;
// empty when neither has it.
fs::path FindTable(const std::string& name) {
  const std::string folder = CurrentFolder();
  if (!folder.empty()) {
    fs::path here = ResolveSupportFile(fs::path(folder), name);
    if (!here.empty()) return here;
  }
  return ResolveSupportFile(fs::path(strSupportPath), name);
}

// Whether what the cache holds of a table came from the file a look-up
// would read now: the same folders searched, and (looked at once per user
// turn) the same file, as it stood when read. `found` is the file that
// look found, for a read that follows.
bool SameSource(EquipmentTableSource& from, const std::string& name) {
  if (from.folder != CurrentFolder() || from.support != strSupportPath) return false;
  if (from.lookedAt == UserTurns()) return true;
  from.lookedAt = UserTurns();
  const fs::path now = FindTable(name);
  return now.string() == from.file && disk::StampOf(now) == from.onDisk;
}

// Notes where a table is read from, just before it is read.
fs::path NoteSource(EquipmentTableSource& from, const std::string& name) {
  const fs::path file = FindTable(name);
  from.folder = CurrentFolder();
  from.support = strSupportPath;
  from.file = file.string();
  from.onDisk = disk::StampOf(file);
  from.lookedAt = UserTurns();
  return file;
}

// The lines of a table (CR LF or LF), "" or the failure's description; the
// file read is noted in `from`.
std::string ReadTable(const std::string& name, std::vector<std::string>& lines, EquipmentTableSource& from) {
  const fs::path file = NoteSource(from, name);
  if (file.empty()) return "File not found: " + name;
  std::string bytes;
  std::string error = ReadWholeFile(file.string(), bytes);
  if (!error.empty()) return error + ": " + name;
  lines = SplitLines(bytes);
  return {};
}

std::vector<std::string> SplitAt(std::string_view text, char sep) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = text.find(sep, pos);
    out.emplace_back(text.substr(pos, hit == std::string_view::npos ? std::string_view::npos : hit - pos));
    if (hit == std::string_view::npos) return out;
    pos = hit + 1;
  }
}

bool IsUnsafeSerial(std::string_view serial) {
  return serial.find('/') != std::string_view::npos || serial.find('\\') != std::string_view::npos ||
         serial.find("..") != std::string_view::npos;
}

// A graduation of a calibration table that holds no value.
constexpr double kNoCalibration = std::numeric_limits<double>::quiet_NaN();

// Loads a calibration list into two tables; "" or the reason.
std::string LoadCalibration(const fs::path& file, const std::string& serial, std::vector<double>& low,
                            std::vector<double>& high) {
  std::string bytes;
  std::string error = ReadWholeFile(file.string(), bytes);
  if (!error.empty()) return error;
  const std::vector<std::string> lines = SplitLines(bytes);
  if (lines.empty() || TrimBlanks(MidText(lines[0], 6, 8)) != TrimBlanks(serial))
    return "Invalid rod calibration file!";
  std::vector<double> newLow, newHigh;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (TrimBlanks(line).empty()) continue;
    // An index left blank places no value (never at graduation 0).
    const std::optional<double> index = TakenValue(Cols(line, 4, 4));
    if (!index)
      return "Graduation index blank (columns 4-7) in line " + std::to_string(i + 1) +
             " of the rod calibration file!";
    const long n = CLngRound(*index);
    if (n < 0 || n > 100000)
      return "Invalid graduation index in line " + std::to_string(i + 1) + " of the rod calibration file!";
    std::vector<double>& table = MidText(line, 1, 3) == "RCL" ? newLow : newHigh;
    // A graduation no line gives a value, or whose value was left blank,
    // has none (kNoCalibration), never a position of 0 m.
    if (table.size() < static_cast<std::size_t>(n + 7))
      table.resize(static_cast<std::size_t>(n + 7), kNoCalibration);
    for (int k = 0; k < 7; ++k) {
      const std::optional<double> value = TakenValue(Cols(line, 8 + 11 * k, 7));
      table[static_cast<std::size_t>(n + k)] = value ? *value / 1000000.0 : kNoCalibration;
    }
  }
  low.swap(newLow);
  high.swap(newHigh);
  return {};
}

}  // namespace

void ForgetJobEquipment() {
  sngMaxColl = sngMaxReadErr = sngSetupImbalance = sngRunImbalance = sngMaxSight = 0;
  intMinNumRead = 0;
  strSectionMisclosure.clear();
  equipmentCache = EquipmentCache{};
  strRodCode = {};
  sngRodStdTemp = sngRodCoef = sngRodExcess = {};
  strRodUnits = {};
  sngRodUnitsPerM = 100;
  strInstCode = strInstSerial = strRod1Code = strRod1Serial = strRod2Code = strRod2Serial = {};
  sngStadiaFactor = {};
}

void ResetEquipment() {
  ForgetJobEquipment();
  strEquipWorkFile.clear();
}
PV_PROGRAM_STATE(ResetEquipment);

std::string LoadDefaultTolerances(const std::string& order, const std::string& cls) {
  // Keys without a line keep the values in force.
  DefaultTolerances t{sngMaxColl,        intMinNumRead, sngMaxReadErr,       sngSetupImbalance,
                      sngRunImbalance,   sngMaxSight,   strSectionMisclosure};
  const std::string why = ReadDefaultTolerances(order, cls, t);
  if (!why.empty()) return why;
  sngMaxColl = t.maxColl;
  intMinNumRead = t.minNumRead;
  sngMaxReadErr = t.maxReadErr;
  sngSetupImbalance = t.setupImbalance;
  sngRunImbalance = t.runImbalance;
  sngMaxSight = t.maxSight;
  strSectionMisclosure = t.sectionMisclosure;
  return {};
}

namespace {

// The job's Rods.dat in the cache, read again when asked (`reread`) or when
// it is not the table a look-up would read now. "" or the failure.
std::string LoadRods(bool reread) {
  EquipmentCache& cache = equipmentCache;
  if (!reread && cache.blnRodsLoaded && SameSource(cache.rodsFrom, "Rods.dat")) return {};
  std::vector<std::string> lines;
  const std::string error = ReadTable("Rods.dat", lines, cache.rodsFrom);
  // Nothing of a table read for another folder answers for this one.
  cache.strRodLines.assign(1, std::string());
  cache.blnRodsLoaded = error.empty();
  if (!error.empty()) return error;
  cache.strRodLines.insert(cache.strRodLines.end(), lines.begin(), lines.end());
  return {};
}

// The line of the item `wanted` (trimmed serial) in a cached table
// (element 0 unused). One item is its code and serial together; a table
// written before its update kept one record per item may hold an item twice,
// and then its newest line is the item's (by the yymmdd date at
// `dateColumn`, Rods.dat's standardization; the first line where the table
// has no date, `dateColumn` 0). Of the items of the serial:
//  - the one of code `code` (when the code is not blank);
//  - else the only one, whatever its code (a record whose code differs from
//    the table's is then told so by its checks);
//  - else the only one of the kind `kind`.
// Items that none of these tells apart give nullptr and `several` their
// number (0 when the serial is not there at all).
const std::string* FindItemLine(const std::vector<std::string>& lines, const std::string& wanted,
                                const std::string& code, EquipmentKind kind, int dateColumn, int& several) {
  several = 0;
  const auto dated = [dateColumn](const std::string& line) {
    if (dateColumn == 0) return std::string();
    const std::string date = Cols(line, dateColumn, 6);
    // A date left blank, or with its year blank, is no date.
    const std::optional<double> year = TakenValue(date.substr(0, 2));
    if (!IsNumericText(date) || !year) return std::string();
    return std::string(*year > 30 ? "19" : "20") + date;
  };
  struct Item {
    std::string code;
    const std::string* line;
  };
  std::vector<Item> items;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (TrimBlanks(Cols(lines[i], 14, 8)) != wanted) continue;
    const std::string lineCode = TrimBlanks(Cols(lines[i], 11, 3));
    auto held = std::find_if(items.begin(), items.end(), [&](const Item& it) { return it.code == lineCode; });
    if (held == items.end())
      items.push_back({lineCode, &lines[i]});
    else if (dated(lines[i]) > dated(*held->line))
      held->line = &lines[i];
  }
  const std::string wantedCode = TrimBlanks(code);
  for (const Item& it : items)
    if (!wantedCode.empty() && it.code == wantedCode) return it.line;
  if (items.size() == 1) return items.front().line;
  const std::string* ofKind = nullptr;
  int ofKindCount = 0;
  if (kind != EquipmentKind::Any)
    for (const Item& it : items)
      if (DigitalEquipmentCode(it.code) == (kind == EquipmentKind::Digital)) {
        ++ofKindCount;
        ofKind = it.line;
      }
  if (ofKindCount == 1) return ofKind;
  several = static_cast<int>(items.size());
  return nullptr;
}

// The message of a serial that several items of a table share.
std::string SeveralItems(const char* what, const std::string& wanted, int several, const char* table) {
  return std::string(what) + " serial number " + wanted + " names " + std::to_string(several) + " items in " +
         table + ": the record's code tells none of them apart!";
}

// The cached Rods.dat line of the rod `wanted` (trimmed) of code `code`, or
// nullptr (`several` as FindItemLine).
const std::string* FindRodLine(const std::string& wanted, const std::string& code, EquipmentKind kind,
                               int& several) {
  return FindItemLine(equipmentCache.strRodLines, wanted, code, kind, 28, several);
}

}  // namespace

bool DigitalEquipmentCode(std::string_view code) {
  const std::string trimmed = TrimBlanks(code);
  const std::optional<double> value = TakenValue(trimmed);
  if (trimmed.size() != 3 || !IsNumericText(trimmed) || !value) return false;
  const int n = static_cast<int>(*value);
  return n == 238 || (n >= 242 && n <= 249) || (n >= 395 && n <= 398);
}

namespace {

// The constants of a Rods.dat line.
RodConstants RodConstantsOf(const std::string& line) {
  RodConstants rod;
  rod.code = Cols(line, 11, 3);
  // Not yet the field reader's: a constant left blank is still read as 0
  // here, as the rod corrections of the import and the abstract take it.
  rod.stdTemp = static_cast<float>(Val(Cols(line, 35, 4)));
  rod.coef = static_cast<float>(Val(Cols(line, 39, 6)));
  rod.excess = static_cast<float>(Val(Cols(line, 46, 6)));
  rod.units = Cols(line, 70, 2);
  rod.line = line;
  return rod;
}

// What a look-up of one item found: its line, or nullptr and the message.
struct ItemFound {
  const std::string* line = nullptr;
  std::string message;
};

// The rod of `code` and `serial` (trimmed) in the job's Rods.dat, the table
// read as LoadRods does.
ItemFound FindRod(const std::string& code, const std::string& serial, EquipmentKind kind, bool reread) {
  ItemFound out;
  if (std::string error = LoadRods(reread); !error.empty()) {
    out.message = error;
    return out;
  }
  const std::string wanted = TrimBlanks(serial);
  int several = 0;
  out.line = FindRodLine(wanted, code, kind, several);
  if (!out.line)
    out.message = several > 1 ? SeveralItems("Rod", wanted, several, "Rods.dat")
                              : "Calibration data for rod serial number " + wanted + " not found!";
  return out;
}

// The job's inst.dat in the cache, read again when asked or when it is not
// the table a look-up would read now. Without a table every instrument is
// reported as not found.
void LoadInstruments(bool reread) {
  EquipmentCache& cache = equipmentCache;
  if (!reread && cache.blnInstLoaded && SameSource(cache.instFrom, "inst.dat")) return;
  std::vector<std::string> lines;
  cache.strInstLines.assign(1, std::string());
  cache.blnInstLoaded = ReadTable("inst.dat", lines, cache.instFrom).empty();
  cache.strInstLines.insert(cache.strInstLines.end(), lines.begin(), lines.end());
}

// The instrument of `code` and `serial` (trimmed) in the job's inst.dat.
ItemFound FindInstrument(const std::string& code, const std::string& serial, EquipmentKind kind) {
  ItemFound out;
  LoadInstruments(false);
  const std::string wanted = TrimBlanks(serial);
  int several = 0;
  out.line = FindItemLine(equipmentCache.strInstLines, wanted, code, kind, 0, several);
  if (!out.line)
    out.message = several > 1 ? SeveralItems("Instrument", wanted, several, "Inst.dat")
                              : "Instrument " + wanted + " not found in Inst.dat file!";
  return out;
}

}  // namespace

void LookupRod(const ItemCode& code, const std::string& serial, int rodNo, std::string& rodLine,
               std::string& errMsg, EquipmentKind kind) {
  if (rodNo < 0 || rodNo > 2) {
    errMsg = "Invalid rod number " + std::to_string(rodNo) + "!";
    return;
  }
  if (std::string error = LoadRods(rodNo == 0); !error.empty()) {
    errMsg = error;
    return;
  }
  if (serial == "0") return;
  const std::size_t slot = static_cast<std::size_t>(rodNo);
  const ItemFound found = FindRod(code.text, serial, kind, false);
  errMsg = found.message;
  if (found.line) {
    rodLine = *found.line;
    const RodConstants rod = RodConstantsOf(rodLine);
    strRodCode[slot] = rod.code;
    sngRodStdTemp[slot] = rod.stdTemp;
    sngRodCoef[slot] = rod.coef;
    sngRodExcess[slot] = rod.excess;
    strRodUnits[slot] = rod.units;
  }
  sngRodUnitsPerM = RodUnitsPerMetre(strRodUnits[slot]);
}

void LookupInstrument(const ItemCode& code, const std::string& serial, std::string& instLine,
                      std::string& errMsg, EquipmentKind kind) {
  if (serial.empty()) {
    errMsg = "No instrument serial number specified!";
    return;
  }
  if (serial == "0") {
    LoadInstruments(true);
    return;
  }
  const ItemFound found = FindInstrument(code.text, serial, kind);
  errMsg = found.message;
  if (found.line) instLine = *found.line;
}

SetupItems SetupItemsOf(std::string_view equipmentRecord) {
  return {Cols(equipmentRecord, 17, 3), Cols(equipmentRecord, 20, 8), Cols(equipmentRecord, 29, 3),
          Cols(equipmentRecord, 32, 8), Cols(equipmentRecord, 40, 3), Cols(equipmentRecord, 43, 8)};
}

SetupEquipment EquipmentOfSetup(const SetupItems& items) {
  SetupEquipment setup;
  const std::string inst = TrimBlanks(items.instSerial);
  std::string instMissing;
  if (inst.empty()) {
    instMissing = "No instrument serial number specified!";
  } else {
    const ItemFound found = FindInstrument(items.instCode, inst, EquipmentKind::Any);
    instMissing = found.message;
    if (found.line) {
      setup.instLine = *found.line;
      const std::optional<double> factor = TakenValue(Cols(setup.instLine, 78, 3));
      setup.stadiaFactor = factor.value_or(0);
      // A factor left blank was never given: no length is made with 0.
      if (!factor || !(*factor > 0))
        setup.noFactor = "Stadia factor of instrument " + inst + " not found in Inst.dat file!";
    }
  }
  // Read without touching the rod slots.
  std::string rod1Missing;
  if (const std::string rod1 = TrimBlanks(items.rod1Serial); rod1.empty()) {
    rod1Missing = "Rod serial number not found!";
  } else {
    const ItemFound found = FindRod(items.rod1Code, rod1, EquipmentKind::Any, false);
    rod1Missing = found.message;
    if (found.line) {
      setup.rod1 = RodConstantsOf(*found.line);
      setup.rodUnitsPerMetre = RodUnitsPerMetre(setup.rod1->units);
    }
  }
  // A rod 2 left blank is no rod: the setup has a single rod.
  if (const std::string rod2 = TrimBlanks(items.rod2Serial); !rod2.empty()) {
    const ItemFound found = FindRod(items.rod2Code, rod2, EquipmentKind::Any, false);
    setup.rod2Missing = found.message;
    if (found.line) setup.rod2 = RodConstantsOf(*found.line);
  }
  setup.missing = !instMissing.empty() ? instMissing : rod1Missing;
  return setup;
}

SetupEquipment SetupEquipmentOf(std::string_view equipmentRecord) {
  return EquipmentOfSetup(SetupItemsOf(equipmentRecord));
}

std::string RodCalibrationFileName(const std::string& serial) {
  std::string name = TrimBlanks(serial);
  if (name.size() < 8) name.append(8 - name.size(), 'X');
  return name + ".LST";
}

void ReadRodCalibration(int rodNo, const std::string& serial, double baseValue, int graduation,
                        const std::string& scale, double& correction, std::string& errMsg) {
  errMsg.clear();
  if (IsUnsafeSerial(serial)) {
    errMsg = "Invalid rod serial number " + TrimBlanks(serial) + " for a calibration file!";
    return;
  }
  const fs::path file = FindTable(RodCalibrationFileName(serial));
  if (file.empty()) {
    errMsg = "Rod calibration file not found!";
    return;
  }
  EquipmentCache& cache = equipmentCache;
  if (rodNo == 1 || rodNo == 2) {
    std::string& held = rodNo == 1 ? cache.strRod1CalSerial : cache.strRod2CalSerial;
    std::vector<double>& low = rodNo == 1 ? cache.dblRod1CalLow : cache.dblRod2CalLow;
    std::vector<double>& high = rodNo == 1 ? cache.dblRod1CalHigh : cache.dblRod2CalHigh;
    EquipmentTableSource& from = rodNo == 1 ? cache.rod1CalFrom : cache.rod2CalFrom;
    const std::string name = RodCalibrationFileName(serial);
    if (serial != held || !SameSource(from, name)) {
      EquipmentTableSource reading;
      NoteSource(reading, name);
      errMsg = LoadCalibration(file, serial, low, high);
      if (!errMsg.empty()) return;
      held = serial;
      from = reading;
    }
    const std::vector<double>& table = scale == "L" ? low : high;
    if (graduation < 0 || static_cast<std::size_t>(graduation) >= table.size() ||
        std::isnan(table[static_cast<std::size_t>(graduation)])) {
      errMsg = "Graduation " + std::to_string(graduation) + " is not in the calibration list of rod " +
               TrimBlanks(serial) + "!";
      return;
    }
    correction = table[static_cast<std::size_t>(graduation)] - graduation / 200.0 + baseValue;
  } else {
    correction = 0;
  }
  if (std::fabs(correction) > 0.001) errMsg = "Invalid rod correction calculated!";
}

void ListMissingEquipment(const std::vector<std::string>& obsLines, std::string& report) {
  report.clear();
  const auto add = [&report](const std::string& message) {
    if (!message.empty() && report.find(message) == std::string::npos) report += message + "\r\n";
  };
  SetupEquipment setup;
  for (const std::string& line : obsLines) {
    const std::string code = Cols(line, 8, 2);
    if (code == "41" || code == "42") {
      // A blank factor is missing where a running's stadia sums need it.
      if (!setup.noFactor.empty() && setup.missing.empty() &&
          RunningLengthOf(line, setup).missing == setup.noFactor)
        add(setup.noFactor);
      continue;
    }
    if (code != "40") continue;
    const SetupItems items = SetupItemsOf(line);
    const std::string serials[3] = {TrimBlanks(items.instSerial), TrimBlanks(items.rod1Serial),
                                    TrimBlanks(items.rod2Serial)};
    const std::string* codes[3] = {&items.instCode, &items.rod1Code, &items.rod2Code};
    for (int k = 0; k < 3; ++k) {
      if (serials[k].empty()) continue;
      add(k == 0 ? FindInstrument(*codes[k], serials[k], EquipmentKind::Any).message
                 : FindRod(*codes[k], serials[k], EquipmentKind::Any, false).message);
    }
    setup = EquipmentOfSetup(items);
  }
}

void ReverseWords(std::string& text) {
  const std::string trimmed = TrimBlanks(text);
  if (trimmed.empty()) {
    text.clear();
    return;
  }
  const std::vector<std::string> items = SplitAt(trimmed, ' ');
  std::string out;
  for (auto it = items.rbegin(); it != items.rend(); ++it) out += *it + " ";
  text = out;
}
