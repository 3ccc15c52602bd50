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
  // Instrument, rod 1 and rod 2: columns of the serial, the scratch element
  // the serial goes into, and the last message of that kind.
  struct Kind {
    int column;
    std::string& scratch;
    std::string last;
  } kinds[3] = {{20, strInstSerial[0], {}}, {32, strRod1Serial[0], {}}, {43, strRod2Serial[0], {}}};
  for (const std::string& line : lines) {
    if (MidText(line, 7, 4) != "*40*") continue;
    for (int k = 0; k < 3; ++k) {
      const std::string serial = TrimBlanks(MidText(line, kinds[k].column, 8));
      if (serial.empty()) continue;
      kinds[k].scratch = serial;
      std::string found, message;
      if (k == 0)
        LookupInstrument(kinds[k].scratch, found, message);
      else
        LookupRod(kinds[k].scratch, k, found, message);
      if (message.empty() || message == kinds[k].last) continue;
      content += message + "\r\n";
      kinds[k].last = message;
    }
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
