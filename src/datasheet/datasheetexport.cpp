#include "datasheet/datasheetexport.h"

#include <algorithm>
#include <cstring>

#include "datasheet/datasheetcoords.h"
#include "datasheet/datasheetprint.h"
#include "datasheet/datasheetwriter.h"
#include "platform/fileops.h"
#include "platform/largebuffer.h"
#include "platform/oldtext.h"
#include "platform/readonlyfile.h"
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

// The project's bytes (mapped, or read whole) and its mark records in them,
// in file order.
std::string ReadMarks(const std::string& path, ReadOnlyFile& file, std::vector<const DescRecord*>& marks) {
  if (path.empty()) return "No project is open.";
  if (desio::FileLength(path) < 0) return ReadFailure(path, desio::ErrorDescription(errno));
  marks.clear();
  if (CountDescRecords(path) < 2) return {};
  if (std::string error = file.open(path, desio::ErrorDescription); !error.empty()) return ReadFailure(path, error);
  const std::string_view bytes = file.bytes();
  const std::size_t records = bytes.size() / kDescRecordLength;
  for (std::size_t n = 2; n <= records; ++n)
    marks.push_back(reinterpret_cast<const DescRecord*>(bytes.data() + (n - 1) * kDescRecordLength));
  return {};
}

// The lines of the blocks, each ended by CR LF, gathered in one text.
class TextSink : public DatasheetSink {
 public:
  explicit TextSink(std::string& text) : text_(text) {}
  void WriteLine(std::string_view line) override {
    text_.append(line);
    text_.append("\r\n", 2);
  }

 private:
  std::string& text_;
};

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
  ReadOnlyFile file;
  std::vector<const DescRecord*> marks;
  if (result.error = ReadMarks(projectPath, file, marks); !result.error.empty()) return result;
  std::vector<std::size_t> order(marks.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // std::string compares by unsigned character code.
  std::vector<std::string> keys;
  keys.reserve(marks.size());
  for (const DescRecord* r : marks) keys.push_back(Key(*r));
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });

  long withoutPid = 0;
  for (const DescRecord* r : marks)
    if (TrimBlanks(BlankNuls(r->PID.view())).empty()) ++withoutPid;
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

  std::string text;
  TextSink sink(text);
  std::string current(seed);
  {
    DatasheetProjectScope scope(projectPath, file.bytes());
    for (std::size_t i : order) {
      std::memcpy(&CurDesc, marks[i], kDescRecordLength);
      std::string pid;
      if (!TrimBlanks(BlankNuls(marks[i]->PID.view())).empty()) {
        pid = std::string(marks[i]->PID.view());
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
        const double code = Val(TrimBlanks(BlankNuls(marks[i]->SurfSetCode.view())));
        const std::string why = sink.Notices().back().text;
        if (code >= 0 && code < 100) {
          result.error = kSettingTableFailure + why;
          return result;
        }
        result.stopped.push_back(keys[i] + " (" + TrimBlanks(pid) + "): " + why);
      }
      ++result.marks;
      // Room for as many more blocks like the first (up to 256 MB), once.
      if (result.marks == 1)
        ReserveLarge(text, text.size() + std::min<std::size_t>(text.size() * marks.size() * 5 / 4, std::size_t{1} << 28));
    }
  }
  if (std::string error = sink.Error(); !error.empty()) {
    result.error = error;
    return result;
  }
  result.error = ReplaceFileSafely(target, text, OldVersion::Delete);
  return result;
}
