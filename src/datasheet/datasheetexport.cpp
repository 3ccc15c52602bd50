#include "datasheet/datasheetexport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "datasheet/datasheetcoords.h"
#include "datasheet/datasheetprint.h"
#include "datasheet/datasheetwriter.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "store/descrecord.h"
#include "store/projectfile.h"
#include "store/lookups.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace {

constexpr int kLastCounter = 9999;
constexpr const char* kSettingTableFailure = "The support table Setting.dat cannot be read: ";

std::string ReadFailure(const std::string& path, const std::string& why) {
  return "The project file " + path + " cannot be read: " + why;
}

// The lines of the blocks, each ended by CR LF, written to a scratch file
// beside the target through one buffer of fixed size (the file is never
// held whole in memory). The first failing write ends the writing; the
// export then stops with it.
class FileSink : public DatasheetSink {
 public:
  static constexpr std::size_t kBufferSize = std::size_t{1} << 18;

  FileSink(const std::filesystem::path& target, const std::filesystem::path& scratch)
      : target_(target), scratch_(scratch), buffer_(new char[kBufferSize]) {
    fd_ = fileio::Open(scratch_, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd_ < 0) Fail(errno);
  }
  ~FileSink() override { Discard(); }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  void WriteLine(std::string_view line) override {
    if (!error_.empty()) return;
    if (used_ + line.size() + 2 > kBufferSize) {
      if (!Flush()) return;
      if (line.size() + 2 > kBufferSize) {
        if (!fileio::Write(fd_, line.data(), line.size()) || !fileio::Write(fd_, "\r\n", 2)) Fail(errno);
        return;
      }
    }
    if (!line.empty()) std::memcpy(buffer_.get() + used_, line.data(), line.size());
    used_ += line.size();
    buffer_[used_++] = '\r';
    buffer_[used_++] = '\n';
  }
  std::string Error() const override { return error_; }

  // Writes what is left, flushes the file to disk and closes it. Returns ""
  // or the failure.
  std::string Finish() {
    if (error_.empty() && Flush() && !fileio::Sync(fd_)) Fail(errno);
    if (fd_ >= 0) {
      const int fd = fd_;
      fd_ = -1;
      if (!fileio::Close(fd) && error_.empty()) Fail(errno);
    }
    return error_;
  }
  // Closes and removes the scratch file (nothing once it is put in place).
  void Discard() {
    if (fd_ >= 0) {
      fileio::Close(fd_);
      fd_ = -1;
    }
    if (!kept_) {
      disk::RemoveQuietly(scratch_);
      kept_ = true;
    }
  }
  void Keep() { kept_ = true; }
  const std::filesystem::path& Scratch() const { return scratch_; }

 private:
  bool Flush() {
    if (used_ > 0 && !fileio::Write(fd_, buffer_.get(), used_)) {
      Fail(errno);
      return false;
    }
    written_ += used_;
    used_ = 0;
    // The disk is set writing what was written so far, a MB at a time,
    // while the blocks after it are laid out: the flush at the end then
    // waits only for the last part. (Advice: the flush at the end is what
    // makes the file safe.)
    if (written_ - started_ >= kStartWritingEvery) {
      ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                        SYNC_FILE_RANGE_WRITE);
      started_ = written_;
    }
    return error_.empty();
  }
  void Fail(int err) {
    if (error_.empty()) error_ = "Unable to write " + target_.string() + ": " + fileio::ErrorText(err);
  }

  std::filesystem::path target_, scratch_;
  static constexpr std::size_t kStartWritingEvery = std::size_t{1} << 20;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::size_t written_ = 0, started_ = 0;  // bytes in the file; of them set writing
  int fd_ = -1;
  bool kept_ = false;
  std::string error_;
};

// The refusals of the safe replacement, before anything is written.
std::string TargetRefusal(const std::filesystem::path& target) {
  if (target.empty() || !target.has_filename()) return "No file name given";
  if (disk::IsFolder(target))
    return "Unable to replace " + target.string() + ": " + fileio::ErrorText(EISDIR);
  return {};
}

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

namespace {

DatasheetExportResult Export(const std::string& projectPath, const std::filesystem::path& target,
                             std::string_view seed) {
  DatasheetExportResult result;
  if (projectPath.empty()) {
    result.error = "No project is open.";
    return result;
  }
  if (desio::FileLength(projectPath) < 0) {
    result.error = ReadFailure(projectPath, desio::ErrorDescription(errno));
    return result;
  }
  // The project is read once through a buffer of fixed size for what the
  // blocks need of every mark; each block then reads its own record.
  int fd = -1;
  if (CountDescRecords(projectPath) >= 2) {
    fd = disk::OpenFile(projectPath, O_RDONLY);
    if (fd < 0) {
      result.error = ReadFailure(projectPath, desio::ErrorDescription(errno));
      return result;
    }
  }
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) ::close(fd);
    }
  } closer{fd};
  std::optional<DatasheetProjectScope> scope;
  if (fd >= 0) {
    scope.emplace(projectPath, fd);
    if (scope->readError() != 0) {
      result.error = ReadFailure(projectPath, desio::ErrorDescription(scope->readError()));
      return result;
    }
  }
  static const std::vector<DatasheetProjectMark> kNone;
  const std::vector<DatasheetProjectMark>& marks = scope ? scope->marks().marks : kNone;
  std::vector<std::size_t> order(marks.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The designations (NULs as blanks, trimmed); std::string compares by
  // unsigned character code.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return marks[a].designation < marks[b].designation; });

  long withoutPid = 0;
  for (const DatasheetProjectMark& m : marks)
    if (TrimBlanks(m.pid).empty()) ++withoutPid;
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

  if (result.error = TargetRefusal(target); !result.error.empty()) return result;
  // What a killed export left beside the target goes first.
  RemoveScratchFilesBeside(target);
  FileSink sink(target, ScratchPathBeside(target));
  if (result.error = sink.Error(); !result.error.empty()) return result;
  std::string current(seed);
  if (scope) scope->PlanBlocks(order);
  {
    for (std::size_t position = 0; position < order.size(); ++position) {
      scope->BeforeBlock(position);
      const std::size_t i = order[position];
      const DatasheetProjectMark& mark = marks[i];
      if (!scope->ReadRecord(mark.record, reinterpret_cast<char*>(&CurDesc))) {
        result.error = ReadFailure(projectPath, desio::ErrorDescription(errno));
        return result;
      }
      const std::string setCode = TrimBlanks(BlankNuls(CurDesc.SurfSetCode.view()));
      const std::string& key = mark.designation;
      std::string pid;
      if (!TrimBlanks(BlankNuls(CurDesc.PID.view())).empty()) {
        pid = std::string(CurDesc.PID.view());
      } else {
        current = NextSeedPid(current);
        pid = current;
      }
      pid = PadField(pid, 6);
      const std::size_t notices = sink.Notices().size();
      const std::string error = WriteDatasheet(pid, sink);
      // A write that failed ends the export: nothing is put in place.
      if (result.error = sink.Error(); !result.error.empty()) return result;
      if (!error.empty()) {
        result.stopped.push_back(key + " (" + TrimBlanks(pid) + "): " + error);
      } else if (sink.Notices().size() > notices) {
        // The setting line went without its text. A code outside the
        // table's 0-99 is the mark's fault, named as for a block that
        // stops; otherwise the table could not be read: nothing is written.
        const double code = Val(setCode);
        const std::string why = sink.Notices().back().text;
        if (code >= 0 && code < 100) {
          result.error = kSettingTableFailure + why;
          return result;
        }
        result.stopped.push_back(key + " (" + TrimBlanks(pid) + "): " + why);
      }
      ++result.marks;
    }
  }
  if (result.error = sink.Finish(); !result.error.empty()) return result;
  const std::filesystem::path scratch = sink.Scratch();
  result.error = ReplaceFileWith(target, scratch, OldVersion::Delete);
  // Put in place, or the one copy of the new version (where the message says
  // so, the old one being stuck elsewhere): kept.
  if (result.error.empty() || result.error.find("The new version is in ") != std::string::npos) sink.Keep();
  return result;
}

}  // namespace

DatasheetExportResult ExportDatasheets(const std::string& projectPath, const std::filesystem::path& target,
                                       std::string_view seed) {
  try {
    return Export(projectPath, target, seed);
  } catch (const std::bad_alloc&) {
    // What the export held is given back on the way here, the scratch file
    // removed with it: the old file stays as it was.
    DatasheetExportResult result;
    result.error = "Out of memory: " + target.string() + " was not written";
    return result;
  }
}
