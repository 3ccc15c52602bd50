#include "exchange/dfilereader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "exchange/dfilerecords.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/readonlyfile.h"
#include "platform/writelock.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"
#include "store/markposition.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Cursor and field readers

std::string_view DFileCursor::take(std::size_t n) {
  const std::size_t left = data_.size() - pos_;
  if (n > left) n = left;
  std::string_view out = data_.substr(pos_, n);
  pos_ += n;
  return out;
}

char DFileCursor::get() {
  if (pos_ >= data_.size()) return '\0';
  return data_[pos_++];
}

std::string LoadDFileBytes(const std::string& path, std::string& bytes) {
  return ReadWholeFile(path, bytes);
}

namespace {

// LF -> CR LF when the text holds no CR and at least one LF.
void WidenLineEnds(std::string& text) {
  if (text.find('\r') != std::string::npos || text.find('\n') == std::string::npos) return;
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  text.swap(out);
}

}  // namespace

void ReadFixedField(std::string& text, int length, DFileCursor& file) {
  text.clear();
  if (length <= 0) return;
  const std::size_t start = file.position();
  text.assign(file.take(static_cast<std::size_t>(length)));
  // A NUL from the second character on, before the last one, ends the record.
  // It stands where the record's fields are, so it is read as a blank: a
  // field cut there ends in a blank, never in a NUL that a reader would
  // carry into the files it writes. A whole record keeps its closing NUL.
  const std::size_t nul = text.find('\0', 1);
  if (nul != std::string::npos && nul + 1 < static_cast<std::size_t>(length)) {
    text.resize(nul + 1);
    text[nul] = ' ';
    file.seek(start + nul + 1);
  }
  // A "@" from the second character on starts the next description.
  const std::size_t at = text.find('@', 1);
  if (at != std::string::npos) {
    text.resize(at);
    file.seek(start + at);
  }
  WidenLineEnds(text);
}

void ReadToNextRecord(std::string& text, DFileCursor& file) {
  text.clear();
  std::string_view rest = file.bytes().substr(file.position());
  // The first "@" or NUL: the NUL that ends the record first (the next "@"
  // is a whole description away), then a "@" before it (find_first_of
  // would look up each byte in the pair).
  const std::size_t nul = rest.find('\0');
  std::size_t stop = rest.substr(0, nul).find('@');
  if (stop == std::string_view::npos) stop = nul;
  if (stop == std::string_view::npos) {  // runs to the end of the file
    text.assign(rest);
    file.seek(file.size());
    return;
  }
  text.assign(rest.substr(0, stop));
  if (rest[stop] == '@') {  // the next description: leave it for the next read
    file.seek(file.position() + stop);
    return;
  }
  text += '\0';
  file.seek(file.position() + stop + 1);
  WidenLineEnds(text);
}

std::string DFileImportLogPath(const std::string& projectPath) {
  return FileOnDisk(StripExtension(projectPath) + ".err");
}

// ---------------------------------------------------------------------------
// The import

namespace {

constexpr int kMaxSlots = kMaxSsn + 1;

std::string Digits4(long value) { return FormatNumber(static_cast<double>(value), "0000"); }

bool IsMarkRecord(char code) {
  return code == '@' || code == 'G' || code == 'H' || code == 'J' || code == 'K' ||
         code == 'L' || code == 'M' || code == 'T' || code == 'V';
}
bool IsProjectRecord(char code) { return code == 'D' || code == 'A' || code == 'B'; }

// "Project header" from "project header".
std::string Capitalised(std::string_view kind) {
  std::string s(kind);
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

class Importer {
 public:
  Importer(std::string_view bytes, std::FILE* project, std::FILE* log, long records,
           const DFileProgress& progress)
      : file_(bytes), project_(project), log_(log), records_(records), progress_(progress) {}

  // Builds the SSN slots from the project as it stands (the record count is
  // records_). Later records win, as in the index the project is opened with.
  bool IndexExisting(std::string& errorText);
  // Walks the D-file. False with errorText on a file failure.
  bool Run(std::string& errorText);

 private:
  void Log(const std::string& line) {
    std::fputs(line.c_str(), log_);
    std::fputs("\r\n", log_);
  }
  void LogLength(const DFileLayout& layout, std::size_t length);
  bool CheckNul(const DFileLayout& layout, const std::string& record);
  void CheckGap(char next, std::size_t nextAt);

  bool Write(long recNo, const DescRecord& rec);
  bool FlushPending();
  // Copies a pending CurDesc before CurDesc is cleared for the next one.
  void KeepPending();
  bool WriteMark();          // CurDesc at the current mark's record
  long NextRecord();
  bool EnsureHeaderRecord();

  void ProjectHeader();
  bool ProjectTitle();
  bool ProjectComment();
  bool DescHeader(std::size_t at);
  bool MarkRecord(const DFileLayout& layout);
  bool History();
  bool Text();
  void BoxScore();

  DFileCursor file_;
  std::FILE* project_;
  std::FILE* log_;
  long records_;               // records in the project file so far
  const DFileProgress& progress_;

  std::array<long, kMaxSlots> slot_{};  // record number of each SSN, 0 none
  bool headerOnDisk_ = false;

  DescRecord header_{};        // the project header being built from D, A, B
  std::string extentLat_, extentLon_;

  long currentSsn_ = 0;
  long currentRecord_ = 0;     // 0: no description yet, or one being skipped
  bool inDescription_ = false;
  bool skipping_ = false;
  std::string boxText_;

  // The last write of each record, kept until the next record is written to
  // (marks are written many times while their records arrive).
  long pendingRecord_ = 0;
  DescRecord pending_{};
  // The pending record is CurDesc itself (not copied at every step of a
  // description): it is copied only when CurDesc goes on to the next one.
  bool pendingIsCurDesc_ = false;
  // Where the next write to the project lands without a seek (-1: not
  // known). Records mostly arrive in file order: they then go out through
  // the stream's buffer, not one seek and write each.
  long long streamAt_ = -1;
  std::string writeError_;

  // Framing between records.
  char prev_ = 0;
  std::string gap_;
  std::size_t gapAt_ = 0;
};

bool Importer::IndexExisting(std::string& errorText) {
  headerOnDisk_ = records_ >= 1;
  if (records_ < 2) return true;
  if (std::fseek(project_, static_cast<long>(kDescRecordLength), SEEK_SET) != 0) {
    errorText = std::strerror(errno);
    return false;
  }
  std::vector<char> buf(kDescRecordLength * 64);
  long r = 2;
  while (r <= records_) {
    const long want = std::min<long>(64, records_ - r + 1);
    const std::size_t got = std::fread(buf.data(), kDescRecordLength, static_cast<std::size_t>(want), project_);
    for (std::size_t k = 0; k < got; ++k, ++r) {
      std::string_view ssn(buf.data() + k * kDescRecordLength + 2, 4);
      if (ssn.find_first_not_of(' ') == std::string_view::npos) continue;
      const double v = Val(BlankNuls(ssn));
      if (v >= 1 && v <= kMaxSsn) slot_[static_cast<std::size_t>(CIntRound(v))] = r;
    }
    if (got < static_cast<std::size_t>(want)) break;  // a partial last record
  }
  return true;
}

void Importer::LogLength(const DFileLayout& layout, std::size_t length) {
  if (static_cast<int>(length) == layout.length) return;
  std::string line = "Invalid " + std::string(layout.kind) + " record";
  if (IsMarkRecord(layout.code)) {
    line += " for point " + Digits4(currentSsn_);
  }
  Log(line + " - length = " + std::to_string(length) + " characters.");
}

// A record of the right length whose last byte is not its NUL ran into the
// next record. Returns true when the record is sound.
bool Importer::CheckNul(const DFileLayout& layout, const std::string& record) {
  if (!layout.nulTerminated) return true;
  if (!record.empty() && record.back() == '\0') return true;
  if (!layout.variable && static_cast<int>(record.size()) != layout.length) return true;  // already logged
  Log("Invalid " + std::string(layout.kind) + " record for point " + Digits4(currentSsn_) +
      " - no NUL at its end.");
  return false;
}

// The bytes passed over since the last record must be the stream's framing:
// LF after the project records, NUL and LF after each description, nothing
// between the records of one description. A D-file converted to DOS line
// ends (Convert > Unix to DOS) has CR LF in place of each LF: that is framing
// too.
void Importer::CheckGap(char next, std::size_t nextAt) {
  std::string expected;
  const bool closes = next == '@' || next == 0 || IsProjectRecord(next);
  if (IsProjectRecord(prev_) && !IsProjectRecord(next))
    expected = "\n";
  else if (IsMarkRecord(prev_) && closes)
    expected = std::string("\0\n", 2);
  std::string framing = gap_;
  for (std::size_t p = framing.find("\r\n"); p != std::string::npos; p = framing.find("\r\n", p))
    framing.erase(p, 1);
  if (framing != expected) {
    if (gap_.empty()) {
      if (expected == "\n")
        Log("Missing LF after the project records at byte " + std::to_string(nextAt + 1) + ".");
      else
        Log("Missing NUL and LF at the end of point " + Digits4(currentSsn_) + ".");
    } else {
      Log("Unexpected bytes passed over at byte " + std::to_string(gapAt_ + 1) + " (" +
          std::to_string(gap_.size()) + " bytes).");
    }
  }
  gap_.clear();
}

bool Importer::Write(long recNo, const DescRecord& rec) {
  if (recNo != pendingRecord_ && !FlushPending()) return false;
  pendingRecord_ = recNo;
  pendingIsCurDesc_ = &rec == &CurDesc;
  if (!pendingIsCurDesc_) pending_ = rec;
  return true;
}

void Importer::KeepPending() {
  if (!pendingIsCurDesc_) return;
  pending_ = CurDesc;
  pendingIsCurDesc_ = false;
}

bool Importer::FlushPending() {
  if (pendingRecord_ <= 0) return true;
  const long long off = static_cast<long long>(pendingRecord_ - 1) * static_cast<long long>(kDescRecordLength);
  const DescRecord& rec = pendingIsCurDesc_ ? CurDesc : pending_;
  if ((off != streamAt_ && std::fseek(project_, static_cast<long>(off), SEEK_SET) != 0) ||
      std::fwrite(&rec, kDescRecordLength, 1, project_) != 1) {
    streamAt_ = -1;
    writeError_ = fileio::ErrorText(errno);
    return false;
  }
  streamAt_ = off + static_cast<long long>(kDescRecordLength);
  pendingRecord_ = 0;
  return true;
}

long Importer::NextRecord() {
  ++records_;
  if (records_ <= 1) records_ = 2;  // record 1 is the header's
  return records_;
}

// A project made only of descriptions still gets a header record, so that
// the file is a project file the store accepts.
bool Importer::EnsureHeaderRecord() {
  if (headerOnDisk_) return true;
  DescRecord blank;
  ClearRecord(blank);
  blank.SSN = "0000";
  headerOnDisk_ = true;
  return Write(1, blank);
}

bool Importer::WriteMark() {
  if (currentRecord_ <= 0) return true;
  return Write(currentRecord_, CurDesc);
}

void Importer::ProjectHeader() {
  std::string body;
  ReadFixedField(body, DFileBodyLength(DFileProjectHeader), file_);
  const std::string record = "D" + body;
  LogLength(DFileProjectHeader, record.size());
  ClearRecord(header_);
  header_.SSN = "0000";
  currentSsn_ = 0;
  inDescription_ = false;  // records after it belong to no description
  currentRecord_ = 0;
  header_.NewText = std::string_view(record).substr(0, static_cast<std::size_t>(kHdrDText.width));
  // The header's minimum latitude and longitude, as the file gives them.
  SetPosition(header_,
              {DFileColumnText(record, DFileProjectHeader, "MinLat"),
               DFileColumnText(record, DFileProjectHeader, "MinLatHemi")},
              {DFileColumnText(record, DFileProjectHeader, "MinLon"),
               DFileColumnText(record, DFileProjectHeader, "MinLonHemi")});
  extentLat_ = DFileColumnText(record, DFileProjectHeader, "MaxLatHemi") +
               DFileColumnText(record, DFileProjectHeader, "MaxLat");
  extentLon_ = DFileColumnText(record, DFileProjectHeader, "MaxLonHemi") +
               DFileColumnText(record, DFileProjectHeader, "MaxLon");
}

bool Importer::ProjectTitle() {
  std::string body;
  ReadFixedField(body, DFileBodyLength(DFileProjectTitle), file_);
  LogLength(DFileProjectTitle, body.size() + 1);
  header_.NewText = std::string(header_.NewText.view().substr(0, kHdrAText.start - 1)).append("A").append(body);
  headerOnDisk_ = true;
  return Write(1, header_);
}

bool Importer::ProjectComment() {
  std::string body;
  ReadFixedField(body, DFileBodyLength(DFileProjectComment), file_);
  LogLength(DFileProjectComment, body.size() + 1);
  header_.NewText = std::string(header_.NewText.view().substr(0, kHdrBText.start - 1)).append("B").append(body);
  // The maximum limits follow the comment (kHdrMaxHemi1 on).
  header_.NewText = std::string(header_.NewText.view().substr(0, kHdrMaxHemi1.start - 1)) +
                    extentLat_ + extentLon_;
  headerOnDisk_ = true;
  if (records_ == 0) records_ = 1;
  return Write(1, header_);
}

bool Importer::DescHeader(std::size_t at) {
  boxText_.clear();
  KeepPending();
  ClearDescRecord();
  std::string body;
  ReadFixedField(body, DFileBodyLength(DFileDescHeader), file_);
  const std::string ssnText = body.substr(0, std::min<std::size_t>(4, body.size()));
  const long ssn = CIntRound(Val(BlankNuls(ssnText)));
  inDescription_ = true;
  currentRecord_ = 0;
  currentSsn_ = ssn;
  LogLength(DFileDescHeader, body.size() + 1);
  // The SSN decides where the description goes: range-check it first. SSN 0
  // (blank, "0000" or not a number) names no mark: the store reads a blank
  // SSN as a deleted slot that the next compress drops, so such a description
  // is skipped and logged like an out-of-range one rather than kept unseen.
  if (ssn <= 0 || ssn > kMaxSsn) {
    currentSsn_ = 0;
    skipping_ = true;
    Log("Invalid SSN [" + BlankNuls(ssnText) + "] in description header record at byte " +
        std::to_string(at + 1) + " - description skipped.");
    return true;
  }
  skipping_ = false;

  const std::string record = "@" + body;
  ApplyDFileColumns(DFileDescHeader, record, CurDesc);
  CurDesc.SPCZone1 = strDefSPCZone1;
  CurDesc.SPCZone2 = strDefSPCZone2;
  CurDesc.SPCZone3 = strDefSPCZone3;
  CurDesc.SPCZone4 = strDefSPCZone4;
  CurDesc.SPCZone5 = strDefSPCZone5;

  const std::string recovered = DFileColumnText(record, DFileDescHeader, "DateRecovered");
  const std::string textStatus = DFileColumnText(record, DFileDescHeader, "TextStatus");
  const bool recovery = recovered != "        ";
  if (recovery) {
    CurDesc.DRCode = "R";
    if (textStatus != "C")
      CurDesc.RecCode = "M";
    else
      CurDesc.RecCode = CurDesc.PID.isBlank() ? "F" : "T";
  } else {
    CurDesc.DRCode = "D";
    CurDesc.RecCode = " ";
  }
  if (CurDesc.SatUse == "Y") {
    CurDesc.SatUseDate = recovery ? CurDesc.DateRecovered.view() : CurDesc.DateSet.view();
  }
  if (CurDesc.Condition == "N") CurDesc.RecCode = "N";
  CurDesc.LoadFlag =
      DFileColumnText(record, DFileDescHeader, "ReportType") == "X" ? "N" : "Y";

  long& slot = slot_[static_cast<std::size_t>(currentSsn_)];
  if (slot == 0) {
    slot = NextRecord();
    if (!EnsureHeaderRecord()) return false;
  }
  currentRecord_ = slot;
  return WriteMark();
}

void Importer::BoxScore() {
  std::string body;
  ReadFixedField(body, DFileBodyLength(DFileBoxScore), file_);
  const std::string record = "J" + body;
  LogLength(DFileBoxScore, record.size());
  CheckNul(DFileBoxScore, record);
  if (!inDescription_ || skipping_) return;
  if (boxText_.size() > kBoxScoreSlots * kBoxScoreSlotWidth) return;
  boxText_ += DFileColumnText(record, {"", 2, 26});
  boxText_ += DFileColumnText(record, {"", 34, 30});
  CurDesc.BoxScore = boxText_;
}

bool Importer::MarkRecord(const DFileLayout& layout) {
  std::string body;
  ReadFixedField(body, DFileBodyLength(layout), file_);
  const std::string record = std::string(1, layout.code) + body;
  LogLength(layout, record.size());
  CheckNul(layout, record);
  if (!inDescription_ || skipping_) return true;
  ApplyDFileColumns(layout, record, CurDesc);
  if (layout.code == DFilePosition.code) {
    // The position stored by the one writer: degrees padded, letters upper-case.
    const MarkPosition given = PositionOf(CurDesc);
    const StoredAngle lat = StoredAngleOfText(given.latitude.field, given.latitude.letterField, AngleAxis::Latitude);
    const StoredAngle lon = StoredAngleOfText(given.longitude.field, given.longitude.letterField, AngleAxis::Longitude);
    if (!lat.text.empty()) SetPositionText(CurDesc, AngleAxis::Latitude, lat.text);
    if (!lon.text.empty()) SetPositionText(CurDesc, AngleAxis::Longitude, lon.text);
    SetPositionLetter(CurDesc, AngleAxis::Latitude, lat.letter);
    SetPositionLetter(CurDesc, AngleAxis::Longitude, lon.letter);
    // A position no mark can hold is named and not stored: the mark is
    // imported without one, as a mark described without a position.
    if (const std::string why = UnholdablePosition(PositionOf(CurDesc)); !why.empty()) {
      Log("Invalid " + std::string(layout.kind) + " record for point " + Digits4(currentSsn_) + " - " + why +
          "; position not stored.");
      ClearPosition(CurDesc);
    }
  }
  return WriteMark();
}

bool Importer::History() {
  std::string text;
  ReadToNextRecord(text, file_);
  const std::string record = "K" + text;
  CheckNul(DFileHistory, record);
  if (!inDescription_ || skipping_) return true;
  const std::string rec = BlankNuls(record);

  const std::string history = BlankNuls(CurDesc.History.view());
  std::string kept;
  for (std::size_t j = 0; j < kHistorySlots; ++j) {
    std::string_view slot = std::string_view(history).substr(j * kHistorySlotWidth, kHistorySlotWidth);
    if (slot.find_first_not_of(' ') == std::string_view::npos) break;
    kept += slot;
  }
  kept += DFileColumnText(rec, {"", 2, 9});
  kept += DFileColumnText(rec, {"", 12, 6});
  kept += DFileColumnText(rec, {"", 98, 3});
  if (kept.size() > kHistorySlots * kHistorySlotWidth)
    kept = kept.substr(kept.size() - kHistorySlots * kHistorySlotWidth);
  CurDesc.History = kept;

  const std::string histText = rec.size() > 106 ? TrimBlanks(std::string_view(rec).substr(106)) : "";
  if (!histText.empty()) {
    // TrimBlanks passes over the blank tail of the field eight bytes a step.
    std::string joined = TrimBlanks(CurDesc.HistText.view()) + histText + "\r\n";
    if (joined.size() > 4900) joined = joined.substr(joined.size() - 4900);
    CurDesc.HistText = joined;
  }
  return WriteMark();
}

bool Importer::Text() {
  std::string text;
  ReadToNextRecord(text, file_);
  CheckNul(DFileText, "T" + text);
  if (!inDescription_ || skipping_) return true;
  std::string t = TrimBlanks(BlankNuls(text));
  if (t.size() > 4900) t.resize(4900);
  CurDesc.NewText = t;
  if (t == "RECOVERED AS DESCRIBED.") CurDesc.SpellChecked = "Y";
  return WriteMark();
}

bool Importer::Run(std::string& errorText) {
  const long long total = static_cast<long long>(file_.size());
  long long lastReport = -1;
  std::string tag;
  while (!file_.eof()) {
    const std::size_t at = file_.position();
    ReadFixedField(tag, 1, file_);
    const char code = tag.empty() ? '\0' : tag[0];
    const DFileLayout* layout = DFileLayoutOf(code);
    if (!layout) {  // framing or stray bytes (kept as they stand in the file)
      if (gap_.empty()) gapAt_ = at;
      gap_ += file_.bytes()[at];
      continue;
    }
    CheckGap(code, at);
    // Order: project records come before the descriptions, every record of
    // a description after its "@".
    if (IsProjectRecord(code) && inDescription_) {
      Log(Capitalised(layout->kind) + " record out of order at byte " + std::to_string(at + 1) + ".");
    } else if (IsMarkRecord(code) && code != '@' && !inDescription_) {
      Log(Capitalised(layout->kind) + " record before any description header at byte " +
          std::to_string(at + 1) + " - skipped.");
    }
    bool ok = true;
    switch (code) {
      case 'D': ProjectHeader(); break;
      case 'A': ok = ProjectTitle(); break;
      case 'B': ok = ProjectComment(); break;
      case '@': ok = DescHeader(at); break;
      case 'J': BoxScore(); break;
      case 'K': ok = History(); break;
      case 'T': ok = Text(); break;
      default: ok = MarkRecord(*layout); break;
    }
    if (!ok) {
      errorText = writeError_.empty() ? "Could not write to .des file!" : writeError_;
      return false;
    }
    prev_ = code;
    if (progress_) {
      const long long done = static_cast<long long>(file_.position());
      if (done * 100 / std::max<long long>(total, 1) != lastReport) {
        lastReport = done * 100 / std::max<long long>(total, 1);
        progress_(done, total);
      }
    }
  }
  if (prev_ != 0 || !gap_.empty()) CheckGap(0, file_.size());
  if (!FlushPending()) {
    errorText = writeError_;
    return false;
  }
  return true;
}

}  // namespace

void ImportDFile(const std::string& dscPath, std::string& projectPath, std::string& errorText,
                 const DFileProgress& progress) {
  errorText.clear();
  const std::string logPath = DFileImportLogPath(projectPath);
  // The listing keeps its lines and gets the import's after them: its lock
  // is held from the opening to the last line, so the lines go into the
  // file at its name, not into one another writer is putting aside.
  FileWriteLock logLock;
  if (std::string why = logLock.take(logPath); !why.empty()) {
    errorText = why;
    return;
  }
  std::unique_ptr<std::FILE, bool (*)(std::FILE*)> log(fileio::OpenStream(logPath, "ab"),
                                                       &fileio::CloseStream);
  if (!log) {
    errorText = fileio::ErrorText(errno);
    return;
  }

  if (!disk::Exists(dscPath) || disk::Size(dscPath) <= 0) {
    errorText = kMsgZeroLengthDsc;
    return;
  }
  ReadOnlyFile dsc;
  if (std::string why = dsc.open(dscPath, &desio::ErrorDescription); !why.empty()) {
    errorText = why;
    return;
  }
  const std::string_view bytes = dsc.bytes();
  if (bytes.empty()) {
    errorText = kMsgZeroLengthDsc;
    return;
  }

  // The new project is built beside the old one and replaces it only when
  // the whole D-file has been read. The project is this writer's from its
  // copy's making to the replacement: no write of the other program ends
  // in between, and no opening takes the copy for one a killed import left.
  const fs::path target(projectPath);
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(target)); !why.empty()) {
    errorText = why;
    return;
  }
  const fs::path scratch = ScratchPathBeside(target);
  long records = 0;
  if (disk::Exists(target)) {
    const disk::Info info = disk::InfoOf(target);
    if (!info.exists) {
      errorText = fileio::ErrorText(info.error);
      return;
    }
    const auto len = static_cast<std::uintmax_t>(info.size);
    if (std::string why = CopyToNewFile(target, scratch); !why.empty()) {
      errorText = why;
      disk::RemoveQuietly(scratch);
      return;
    }
    records = CLngRound(static_cast<double>(len) / static_cast<double>(kDescRecordLength));
  } else {
    const int fd = fileio::Open(scratch, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0 || !fileio::Close(fd)) {
      errorText = fileio::ErrorText(errno);
      disk::RemoveQuietly(scratch);
      return;
    }
  }

  // The stream's buffer is given (glibc ignores the size asked for without
  // one: the project would go out 8 KB a write); it outlives the stream. It
  // is not cleared first: the stream reads only bytes it has put there.
  constexpr std::size_t kProjectBufferSize = std::size_t{1} << 20;
  const auto projectBuffer = std::make_unique_for_overwrite<char[]>(kProjectBufferSize);
  std::FILE* project = fileio::OpenStream(scratch, "r+b");
  if (!project) {
    errorText = fileio::ErrorText(errno);
    disk::RemoveQuietly(scratch);
    return;
  }
  std::setvbuf(project, projectBuffer.get(), _IOFBF, kProjectBufferSize);
  bool ok = true;
  {
    auto importer = std::make_unique<Importer>(bytes, project, log.get(), records, progress);
    ok = importer->IndexExisting(errorText) && importer->Run(errorText);
  }
  if (!fileio::CloseStream(project) && ok) {
    errorText = fileio::ErrorText(errno);
    ok = false;
  }
  // The findings must reach the log before the import counts as done.
  if (!fileio::CloseStream(log.release()) && ok) {
    errorText = fileio::ErrorText(errno);
    ok = false;
  }
  if (!ok) {
    disk::RemoveQuietly(scratch);
    return;
  }
  if (std::string why = ReplaceFileWith(target, scratch, OldVersion::Delete); !why.empty()) {
    disk::RemoveQuietly(scratch);
    errorText = why;
    return;
  }
  IndexDesFile(projectPath, errorText);
}
