#include "datasheet/datasheetexport.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "datasheet/datasheetcoords.h"
#include "datasheet/datasheetprint.h"
#include "datasheet/datasheetwriter.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "store/descrecord.h"
#include "store/projectfile.h"
#include "store/lookups.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"

namespace {

constexpr int kLastCounter = 9999;
constexpr const char* kSettingTableFailure = "The support table Setting.dat cannot be read: ";

std::string ReadFailure(const std::string& path, const std::string& why) {
  return "The project file " + path + " cannot be read: " + why;
}

// The project's mark records, in file order.
std::string ReadMarks(const std::string& path, std::vector<DescRecord>& marks) {
  if (path.empty()) return "No project is open.";
  if (desio::FileLength(path) < 0) return ReadFailure(path, desio::ErrorDescription(errno));
  const long records = CountDescRecords(path);
  marks.clear();
  if (records < 2) return {};
  desio::RecordFile file;
  if (!file.open(path, "rb", kDescRecordLength) || !file.seek(2))
    return ReadFailure(path, file.error());
  marks.resize(static_cast<std::size_t>(records - 1));
  for (DescRecord& r : marks)
    if (!file.readNext(reinterpret_cast<char*>(&r))) return ReadFailure(path, file.error());
  return {};
}

std::string Key(const DescRecord& r) { return TrimBlanks(BlankNuls(r.Designation.view())); }

}  // namespace

bool SeedPidAccepted(std::string_view seed) {
  return seed.size() == 6 && Val(seed.substr(2)) > 0 && WholeNumberOf(seed.substr(2), 0, kLastCounter).has_value();
}

std::string NextSeedPid(std::string_view seed) {
  const std::string_view counter = seed.size() > 2 ? seed.substr(2) : std::string_view();
  return std::string(seed.substr(0, std::min<std::size_t>(2, seed.size()))) +
         FormatNumber(static_cast<double>(WholeNumberOf(counter, 0, kLastCounter).value_or(kLastCounter) + 1),
                      "0000");
}

DatasheetExportResult ExportDatasheets(const std::string& projectPath,
                                       const std::filesystem::path& target, std::string_view seed) {
  DatasheetExportResult result;
  std::vector<DescRecord> marks;
  if (result.error = ReadMarks(projectPath, marks); !result.error.empty()) return result;
  std::vector<std::size_t> order(marks.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // std::string compares by unsigned character code.
  std::vector<std::string> keys;
  for (const DescRecord& r : marks) keys.push_back(Key(r));
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });

  long withoutPid = 0;
  for (const DescRecord& r : marks)
    if (TrimBlanks(BlankNuls(r.PID.view())).empty()) ++withoutPid;
  const std::optional<int> seedCounter =
      WholeNumberOf(seed.substr(std::min<std::size_t>(2, seed.size())), 0, kLastCounter);
  if (withoutPid > 0 && (!seedCounter || *seedCounter + withoutPid > kLastCounter)) {
    result.error = "Seed PID " + std::string(seed) + " leaves too few numbers for the " +
                   std::to_string(withoutPid) + " marks without a PID.";
    return result;
  }

  // The setting codes are named from Setting.dat: a table that cannot be
  // read stops the export before anything is written.
  if (!marks.empty()) {
    std::string settingError;
    SettingText(0, &settingError);
    if (!settingError.empty()) {
      result.error = kSettingTableFailure + settingError;
      return result;
    }
  }

  std::ostringstream text;
  DatasheetTextSink sink(text);
  std::string current(seed);
  {
    DatasheetProjectScope scope(projectPath);
    for (std::size_t i : order) {
      std::memcpy(&CurDesc, &marks[i], kDescRecordLength);
      std::string pid;
      if (!TrimBlanks(BlankNuls(marks[i].PID.view())).empty()) {
        pid = std::string(marks[i].PID.view());
      } else {
        current = NextSeedPid(current);
        pid = current;
      }
      pid = PadField(pid, 6);
      const std::size_t notices = sink.Notices().size();
      if (std::string error = WriteDatasheet(pid, sink); !error.empty()) {
        result.stopped.push_back(keys[i] + " (" + TrimBlanks(pid) + "): " + error);
      } else if (sink.Notices().size() > notices) {
        // The setting line went without its text. A code outside the
        // table's 0-99 is the mark's fault, named as for a block that
        // stops; otherwise the table could not be read: nothing is written.
        const double code = Val(TrimBlanks(BlankNuls(marks[i].SurfSetCode.view())));
        const std::string why = sink.Notices().back().text;
        if (code >= 0 && code < 100) {
          result.error = kSettingTableFailure + why;
          return result;
        }
        result.stopped.push_back(keys[i] + " (" + TrimBlanks(pid) + "): " + why);
      }
      ++result.marks;
    }
  }
  if (std::string error = sink.Error(); !error.empty()) {
    result.error = error;
    return result;
  }

  result.error = ReplaceFileSafely(target, text.str(), OldVersion::Delete);
  return result;
}
