#include "leveling/build/importlvl.h"

#include <filesystem>
#include <string_view>

#include "leveling/build/runningrecords.h"
#include "leveling/build/vertobsrecord.h"
#include "leveling/common/programwide.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace fs = std::filesystem;

namespace {

// The letters that begin the records of a field file (upper or lower case).
constexpr std::string_view kFieldRecordLetters = "ABCDEILNOPS";

bool BeginsFieldRecord(const std::string& line) {
  char c = line[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return kFieldRecordLetters.find(c) != std::string_view::npos;
}

LevelingMessage ImportFailure(const std::string& text) { return {text, kImportLvlTitle}; }

}  // namespace

LevelingMessage JoinFieldFiles(const std::vector<std::string>& files, const std::string& bokPath) {
  std::string joined;
  bool anyRecord = false;
  for (const std::string& file : files) {
    // Read under its lock, whose taking settles first what a writer killed
    // part way left beside it (a set of Predict Temps cut short is rolled
    // back before it is read, never read half made).
    std::string bytes;
    {
      FileWriteLock lock;
      std::string why = lock.take(FileOnDisk(fs::path(file)));
      if (why.empty()) why = ReadWholeFile(file, bytes);
      if (!why.empty()) return ImportFailure(file + "\r\n" + why);
    }
    if (bytes.find('\0') != std::string::npos)
      return ImportFailure(file + "\r\nis not a leveling field file: it holds binary data.");
    // Every line is copied: a stray line (one that begins no field record)
    // is passed over by the running-record writer and named by the
    // field-file check.
    for (const std::string& line : SplitLines(bytes)) {
      if (!TrimBlanks(line).empty() && BeginsFieldRecord(line)) anyRecord = true;
      joined += line;
      joined += "\r\n";
    }
  }
  if (!anyRecord) return ImportFailure("The chosen field files hold no records.");
  // The .bok is made whole from the chosen files: nothing of the old one
  // stays in it.
  if (std::string why = WriteWholeOutput(fs::path(bokPath), joined, OldVersion::Delete); !why.empty())
    return ImportFailure(bokPath + "\r\n" + why);
  return {"", kImportLvlTitle};
}

std::string ReadBokBefore(const std::string& bokPath, BokBefore& before) {
  before = {};
  if (bokPath.empty() || !disk::Exists(fs::path(bokPath))) return {};
  FileWriteLock lock;
  std::string why = lock.take(FileOnDisk(fs::path(bokPath)));
  if (why.empty()) why = ReadWholeFile(bokPath, before.bytes);
  if (why.empty()) before.existed = true;
  return why;
}

std::string PutBokBack(const std::string& bokPath, const BokBefore& before) {
  if (bokPath.empty()) return {};
  if (!before.existed) return RemoveThroughDoor(fs::path(bokPath));
  return WriteWholeOutput(fs::path(bokPath), before.bytes, OldVersion::Delete);
}

int PartInsertionLine(const std::vector<std::string>& obsLines, int part, std::string* error) {
  int current = 0;
  bool inPart = false;
  int lastRunning = -1, lastInPart = -1;
  for (std::size_t i = 0; i < obsLines.size(); ++i) {
    const VertObsRecord r(obsLines[i]);
    const int code = WholeNumberOf(r.Cols(8, 2)).value_or(-1);
    if (code == 10) {
      const std::string p = r.Cols(19, 4);
      const std::optional<int> number = TrimBlanks(p).empty() ? 1 : WholeNumberOf(p, 0, 9999);
      if (!number) {
        if (error)
          *error = "Line " + std::to_string(i + 1) + ": part number " + TrimBlanks(p) + " is outside 0-9999.";
        return -2;
      }
      current = *number;
      inPart = current == part;
    }
    // A terminator (or a blank line) belongs to no part.
    if (!inPart || TrimBlanks(r.Cols(11, 70)).empty()) continue;
    lastInPart = static_cast<int>(i);
    if (code == 41 || code == 42 || code == 43) lastRunning = static_cast<int>(i);
  }
  return lastRunning >= 0 ? lastRunning : lastInPart;
}

LevelingMessage ComposePartExtension(const std::string& obs, int part, const std::string& today,
                                     std::string& ErrText, std::string& composed, int32_t& last,
                                     std::vector<std::string>* leftOut) {
  ErrText.clear();
  std::vector<std::string> lines = SplitLines(obs);
  std::string bad;
  const int at = PartInsertionLine(lines, part, &bad);
  if (at < 0) {
    ErrText = at == -2 ? bad : "Part " + std::to_string(part) + " is not in the observation file!";
    return LevelingMessage{ErrText + "\r\n", kWriteRunningRecordTitle};
  }
  if (VertObsRecord(lines[0]).Cols(11, 7) == "VERTOBS") {
    std::string& id = lines[0];
    id.resize(72, ' ');
    id += today;
  }
  const std::vector<std::string> held = PartRunningRecords(lines, part);
  return ComposeRunningRecords(std::move(lines), static_cast<std::size_t>(at) + 1, ErrText, composed, last, &held,
                               leftOut);
}

LevelingMessage ExtendPartWithRunningRecords(int part, const std::string& today, std::string& ErrText) {
  ErrText.clear();
  // The file is this writer's from its reading to its replacement.
  FileWriteLock lock;
  std::string obs;
  std::string why = lock.take(FileOnDisk(fs::path(strVertObsFileName)));
  if (why.empty()) why = ReadWholeFile(strVertObsFileName, obs);
  if (!why.empty()) {
    ErrText = why;
    return LevelingMessage{why + "\r\n", kWriteRunningRecordTitle};
  }
  std::string composed;
  int32_t last = 0;
  LevelingMessage m = ComposePartExtension(obs, part, today, ErrText, composed, last);
  if (!ErrText.empty()) return m;
  if (why = ReplaceFileSafely(fs::path(strVertObsFileName), composed, OldVersion::Delete); !why.empty()) {
    ErrText = why;
    return {why + "\r\n", kWriteRunningRecordTitle};
  }
  lngSeqNo = last;
  return {"", kWriteRunningRecordTitle};
}
