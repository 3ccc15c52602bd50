#include "leveling/check/calibrationcheck.h"

#include <filesystem>
#include <vector>

#include "leveling/build/obsfileutils.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/programwide.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/writedoor.h"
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
  // The listing of an earlier check in whatever case it stands on disk
  // ("LINE1_CAL.ERR"): removed or written over, never left beside a new one.
  const std::string listing =
      disk::Find(obsFile.substr(0, obsFile.size() >= 4 ? obsFile.size() - 4 : 0) + "_Cal.err");
  WorkFileScope scope(obsFile);

  std::vector<std::string> lines, equip;
  const std::string readError = ReadVertObsFile(lines, equip);
  if (!readError.empty()) {
    result.errMsg = "Unable to read the observation file: " + readError;
    return result;
  }
  std::string content;
  // Instrument, rod 1 and rod 2: columns of the code and the serial, the
  // scratch element the serial goes into, and the last message of that
  // kind. An item is looked up by its code and serial together.
  struct Kind {
    int codeColumn, column;
    std::string& scratch;
    std::string last;
  } kinds[3] = {{17, 20, strInstSerial[0], {}}, {29, 32, strRod1Serial[0], {}}, {40, 43, strRod2Serial[0], {}}};
  const auto list = [&content](const std::string& message, std::string& last) {
    if (message.empty() || message == last) return;
    content += message + "\r\n";
    last = message;
  };
  SetupEquipment setup;
  for (const std::string& line : lines) {
    const std::string_view code = MidText(line, 7, 4);
    if (code == "*41*" || code == "*42*") {
      // A blank stadia factor is missing where a running's stadia sums
      // need it.
      if (!setup.noFactor.empty() && setup.missing.empty() &&
          RunningLengthOf(line, setup).missing == setup.noFactor)
        list(setup.noFactor, kinds[0].last);
      continue;
    }
    if (code != "*40*") continue;
    for (int k = 0; k < 3; ++k) {
      const std::string serial = TrimBlanks(MidText(line, kinds[k].column, 8));
      if (serial.empty()) continue;
      kinds[k].scratch = serial;
      const ItemCode itemCode(MidText(line, kinds[k].codeColumn, 3));
      std::string found, message;
      if (k == 0)
        LookupInstrument(itemCode, kinds[k].scratch, found, message);
      else
        LookupRod(itemCode, kinds[k].scratch, k, found, message);
      list(message, kinds[k].last);
    }
    setup = SetupEquipmentOf(line);
  }
  if (content.empty()) {
    // A listing that cannot go (read-only, a folder of its name) would
    // stand beside the job as if equipment were missing: said.
    if (std::string why = RemoveThroughDoor(listing); !why.empty())
      result.errMsg = std::string(kAllEquipmentFound) + "\r\nUnable to remove the listing of an earlier check " +
                      listing + ": " + why;
    return result;
  }
  // The listing is made whole from the observation file and the tables.
  result.errMsg = WriteWholeOutput(listing, content);
  if (result.errMsg.empty()) result.listing = listing;
  return result;
}
