#include "leveling/check/calibrationcheck.h"

#include <filesystem>
#include <vector>

#include "leveling/build/obsfileutils.h"
#include "leveling/translate/equipment.h"
#include "lumbrate/programwide.h"
#include "platform/fileops.h"
#include "store/texthelpers.h"

namespace {

// Sets the look-ups' work file for one command and puts the old one back.
class WorkFileScope {
 public:
  explicit WorkFileScope(const std::string& path) : saved_(strEquipWorkFile) { strEquipWorkFile = path; }
  ~WorkFileScope() { strEquipWorkFile = saved_; }

 private:
  std::string saved_;
};

}  // namespace

CalibrationCheckResult CheckCalibrationRecords() {
  CalibrationCheckResult result;
  if (strVertObsFileName.empty()) return result;
  result.ran = true;
  const std::string obsFile = strVertObsFileName;
  const std::string listing =
      obsFile.substr(0, obsFile.size() >= 4 ? obsFile.size() - 4 : 0) + "_Cal.err";
  WorkFileScope scope(obsFile);

  std::vector<std::string> lines, equip;
  const std::string readError = ReadVertObsFile(lines, equip);
  if (!readError.empty()) {
    result.errMsg = "Unable to read the observation file: " + readError;
    return result;
  }
  std::string content;
  std::string lastInst, lastRod1, lastRod2;
  const auto note = [&](const std::string& message, std::string& last) {
    if (message.empty() || message == last) return;
    content += message + "\r\n";
    last = message;
  };
  for (const std::string& line : lines) {
    if (MidText(line, 7, 4) != "*40*") continue;
    std::string found, message;
    const std::string inst = TrimBlanks(MidText(line, 20, 8));
    if (!inst.empty()) {
      strInstSerial[0] = inst;
      message.clear();
      LookupInstrument(strInstSerial[0], found, message);
      note(message, lastInst);
    }
    const std::string rod1 = TrimBlanks(MidText(line, 32, 8));
    if (!rod1.empty()) {
      strRod1Serial[0] = rod1;
      message.clear();
      LookupRod(strRod1Serial[0], 1, found, message);
      note(message, lastRod1);
    }
    const std::string rod2 = TrimBlanks(MidText(line, 43, 8));
    if (!rod2.empty()) {
      strRod2Serial[0] = rod2;
      message.clear();
      LookupRod(strRod2Serial[0], 2, found, message);
      note(message, lastRod2);
    }
  }
  if (content.empty()) {
    std::error_code ec;
    std::filesystem::remove(listing, ec);
    return result;
  }
  result.errMsg = ReplaceFileSafely(listing, content);
  if (result.errMsg.empty()) result.listing = listing;
  return result;
}
