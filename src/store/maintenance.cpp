#include "store/markheight.h"
#include "store/maintenance.h"
#include "store/projectkind.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/fileset.h"
#include "platform/oldtext.h"
#include "platform/readonlyfile.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "store/anglehelpers.h"
#include "store/markposition.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/oldlayout.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kRec = kDescRecordLength;
constexpr std::size_t kBlock = 1 << 20;  // byte scans work in 1 MiB blocks

char* Bytes(DescRecord& r) { return reinterpret_cast<char*>(&r); }

long RecordSsnValue(const DescRecord& r) {
  return static_cast<long>(std::lround(Val(r.SSN.view())));
}

std::string Four(double v) { return FormatNumber(v, "0000"); }

std::string PlainNumber(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

void RemoveQuietly(const fs::path& p) { disk::RemoveQuietly(p); }

// Positions read from the record texts by their columns, in positive
// degrees (0 when blank).
double LatitudeDegrees(const MarkPosition& p) {
  const std::string& t = p.latitude.fixed;
  return Val(MidText(t, 1, 2)) + Val(MidText(t, 3, 2)) / 60.0 + Val(MidText(t, 5, 5)) / 3600.0;
}
double LongitudeDegrees(const MarkPosition& p) {
  const std::string& t = p.longitude.fixed;
  return Val(MidText(t, 1, 3)) + Val(MidText(t, 4, 2)) / 60.0 + Val(MidText(t, 6, 5)) / 3600.0;
}

// True when the coordinate holds a position: a packed angle (at least five
// digits before any point, one point at most). A position of 0 degrees (on
// the equator, on Greenwich) is one; a blank field is none.
bool HoldsAngle(const PositionField& f) {
  const std::string t = TrimBlanks(BlankNuls(f.field));
  const std::size_t point = t.find('.');
  if (t.find_first_not_of("0123456789.") != std::string::npos) return false;
  if (point != std::string::npos && t.find('.', point + 1) != std::string::npos) return false;
  return (point == std::string::npos ? t.size() : point) >= 5;
}

void DefaultHemispheres(std::string& latHemi, std::string& lonHemi) {
  latHemi.assign(1, IsNegativeHemisphere(latHemi, AngleAxis::Latitude) ? 'S' : 'N');
  lonHemi.assign(1, IsNegativeHemisphere(lonHemi, AngleAxis::Longitude) ? 'E' : 'W');
}

// The whole-file commands copy records as they stand, and an older file may
// hold "@" inside a field: such a record (record `recNo` of its file; 1 is
// the header) is named in the words of the record writers, and the command
// writes nothing. A deleted slot (SSN value 0) is not looked at: it is no
// mark, compress drops it and the others leave it as it was.
std::string HeldRecordEnd(const DescRecord& r, long recNo) {
  if (recNo > 1 && RecordSsnValue(r) == 0) return {};
  return RecordEndMessage(r, recNo == 1);
}

std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

// ---------------------------------------------------------------------------

long CheckProjectFile(const std::string& path, std::string& errorText) {
  long long len = desio::FileLength(path);
  if (len < 0) {
    errorText = desio::ErrorDescription(errno ? errno : ENOENT);
    return -1;
  }
  if (len == 0 || len % static_cast<long long>(kRec) != 0) {
    errorText = kMsgCorrupted;
    return -1;
  }
  const int fd = fileio::Open(path, O_RDONLY);
  if (fd < 0) {
    errorText = desio::ErrorDescription(errno);
    return -1;
  }
  char end = 0;
  bool ok = fileio::ReadBlockAt(fd, &end, 1, static_cast<off_t>(kRec - 1)) == 1;
  fileio::Close(fd);
  if (!ok || end != '@') {
    errorText = kMsgCorrupted;
    return -1;
  }
  return static_cast<long>(len / static_cast<long long>(kRec));
}

std::string FollowCheckedProject(const std::string& path) {
  if (std::string why; CheckProjectFile(path, why) < 0) return CouldNotReadMessage(path, why);
  return FollowSsnIndex(path);
}


void MergeDesFile(const std::string& otherPath, const Ask& tell) {
  const char* kTitle = "Merge File";
  // The project is this writer's from the reading of it to its new
  // version's renaming, and never while a box waits for the user: a box
  // is shown once the lock is let go.
  FileWriteLock lock, otherLock;
  auto fail = [&](const std::string& description) {
    lock.release();
    otherLock.release();
    tell("\r\n" + description, MsgButtons::Ok, MsgIcon::Critical, kTitle);
  };
  // The other project is read under its lock too, whose taking settles
  // first what a writer killed part way left beside it (an in-place change
  // put back, a set cut short rolled back, a project set aside back at its
  // name): the merge takes its marks as they stand, never half a change.
  if (std::string why = otherLock.take(FileOnDisk(fs::path(otherPath))); !why.empty()) {
    fail(why);
    return;
  }

  long long otherLen = desio::FileLength(otherPath);
  std::string error;
  if (otherLen < 0) {
    // A file that cannot be looked at (missing, a folder) is a failure, not
    // a file of the old layout.
    fail(desio::ErrorDescription(errno ? errno : ENOENT));
    return;
  }
  if (otherLen % static_cast<long long>(kRec) != 0 || CheckProjectFile(otherPath, error) < 0) {
    lock.release();
    otherLock.release();
    tell("Error opening file to be merged.\r\nThe file must be converted if it is the old type",
         MsgButtons::Ok, MsgIcon::Critical, kTitle);
    return;
  }
  // The merged project is built beside the open one and replaces it only
  // when complete: a failure part way leaves the project as it was. It is
  // counted and read under its lock, so a write of the other program that
  // ended meanwhile is in what is merged.
  if (std::string why = lock.take(FileOnDisk(fs::path(strDesFileName))); !why.empty()) {
    fail(why);
    return;
  }
  long projectCount = CheckProjectFile(strDesFileName, error);
  if (projectCount < 0) {
    fail(CouldNotReadMessage(strDesFileName, error));
    return;
  }
  long otherCount = static_cast<long>(otherLen / static_cast<long long>(kRec));

  const fs::path scratch = ScratchPathBeside(strDesFileName);
  desio::RecordFile project, other, merged;
  auto failBuilding = [&](const std::string& description) {
    merged.close();
    RemoveQuietly(scratch);
    fail(description);
  };
  if (!project.open(strDesFileName, "rb", kRec)) return fail(project.error());
  if (!other.open(otherPath, "rb", kRec)) return fail(other.error());
  if (!merged.open(scratch.string(), "wbx", kRec)) return failBuilding(merged.error());

  // Header dates: the earlier start, the later completion.
  if (!other.read(1, Bytes(CurDesc))) return failBuilding(other.error());
  double otherStart = ParseCompactDate(CurDesc.DateSet.view());
  double otherEnd = ParseCompactDate(CurDesc.DateRecovered.view());
  if (!project.read(1, Bytes(CurDesc))) return failBuilding(project.error());
  double start = ParseCompactDate(CurDesc.DateSet.view());
  double end = ParseCompactDate(CurDesc.DateRecovered.view());
  if (otherStart < start) start = otherStart;
  if (otherEnd > end) end = otherEnd;
  CurDesc.DateSet = FormatDate(start, "yyyymmdd");
  CurDesc.DateRecovered = FormatDate(end, "yyyymmdd");
  if (std::string why = HeldRecordEnd(CurDesc, 1); !why.empty())
    return failBuilding(strDesFileName + ":\r\n" + why);
  if (!merged.write(1, Bytes(CurDesc), false)) return failBuilding(merged.error());
  // The SSNs the project holds as it is now (not as the index had them
  // when the question was asked: the other program may have added marks
  // since): an SSN of the other file that one of them holds is the
  // original's, which is kept.
  std::vector<bool> held(static_cast<std::size_t>(kMaxSsn) + 1, false);
  {
    // The project's own marks, as they are.
    DescRecord rec;
    for (long i = 2; i <= projectCount; ++i) {
      if (!project.read(i, Bytes(rec))) return failBuilding(project.error());
      if (const long ssn = RecordSsnValue(rec); ssn > 0 && ssn <= kMaxSsn) held[static_cast<std::size_t>(ssn)] = true;
      if (std::string why = HeldRecordEnd(rec, i); !why.empty())
        return failBuilding(strDesFileName + ":\r\n" + why);
      if (!merged.write(i, Bytes(rec), false)) return failBuilding(merged.error());
    }
  }
  project.close();

  // The index is not updated in the loop: two records of the other file with
  // the same unused SSN are both appended (the later one owns it afterwards).
  long n = projectCount;
  for (long j = 2; j <= otherCount; ++j) {
    if (!other.read(j, Bytes(CurDesc))) return failBuilding(other.error());
    long ssn = RecordSsnValue(CurDesc);
    if (ssn < 0 || ssn > kMaxSsn) return failBuilding("Subscript out of range");
    if (ssn == 0) continue;  // a deleted slot is not a mark
    if (!held[static_cast<std::size_t>(ssn)]) {
      if (std::string why = HeldRecordEnd(CurDesc, j); !why.empty())
        return failBuilding(otherPath + ":\r\n" + why);
      ++n;
      if (!merged.write(n, Bytes(CurDesc), false)) return failBuilding(merged.error());
    }
  }
  other.close();
  if (!merged.close()) return failBuilding(merged.error());
  if (std::string why = ReplaceFileWith(strDesFileName, scratch, OldVersion::Delete); !why.empty())
    return failBuilding(why);

  IndexDesFile(strDesFileName, error);
  lock.release();
  otherLock.release();
  tell("Files merged!", MsgButtons::Ok, MsgIcon::None, kTitle);
  if (!error.empty()) fail(error);
}

// ---------------------------------------------------------------------------

void CompressDesFile(const std::string& path, std::string& errorText) {
  errorText.clear();
  // The project is this writer's from its counting to its new version's
  // renaming (no opening takes that file for one a killed command left,
  // and no write of the other program ends between the reading and the
  // replacement).
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(fs::path(path))); !why.empty()) {
    errorText = why;
    return;
  }
  if (CountDescRecords(strDesFileName) == 0) return;
  long count = CheckProjectFile(path, errorText);
  if (count < 0) return;
  // A project open for viewing only is refused as every writer refuses it
  // (the program's words, the project, the reason), before any scratch file.
  if (int err = fileio::ChangeRefusal(FileOnDisk(fs::path(path))); err != 0) {
    errorText = CouldNotWriteRefusal(path, err);
    return;
  }

  const fs::path scratch = ScratchPathBeside(path);
  auto fail = [&](const std::string& description) {
    errorText = description;
    RemoveQuietly(scratch);
    // The project is untouched: bring the index back in line with it.
    std::string ignored;
    IndexDesFile(path, ignored);
  };

  desio::RecordFile in, out;
  if (!in.open(path, "rb", kRec)) return fail(in.error());
  if (!out.open(scratch.string(), "wb", kRec)) return fail(out.error());
  ClearSsnIndex();

  if (!in.read(1, Bytes(CurDesc))) return fail(in.error());
  CurDesc.LaplaceCorr = BlankNuls(CurDesc.LaplaceCorr.view());
  if (std::string why = HeldRecordEnd(CurDesc, 1); !why.empty()) return fail(why);
  if (!out.write(1, Bytes(CurDesc), false)) return fail(out.error());

  long k = 1;
  if (!in.seek(2)) return fail(in.error());
  for (long i = 2; i <= count; ++i) {
    if (!in.readNext(Bytes(CurDesc))) return fail(in.error());
    long ssn = RecordSsnValue(CurDesc);
    if (ssn == 0) continue;
    CurDesc.LaplaceCorr = BlankNuls(CurDesc.LaplaceCorr.view());
    if (std::string why = HeldRecordEnd(CurDesc, i); !why.empty()) return fail(why);
    ++k;
    if (!out.write(k, Bytes(CurDesc), false)) return fail(out.error());
    if (ssn > 0 && ssn <= kMaxSsn) intSSNIndex[static_cast<std::size_t>(ssn)] = static_cast<int16_t>(k);
  }
  in.close();
  if (!out.close()) return fail(out.error());

  std::string replaceError = ReplaceFileWith(path, scratch, OldVersion::Delete);
  if (!replaceError.empty()) return fail(replaceError);
  IndexDesFile(path, errorText);
}

// ---------------------------------------------------------------------------

std::string NextRenumberCsvName(const std::string& folder) {
  for (int nn = 1; nn <= 99; ++nn) {
    std::string name = folder + FormatNumber(nn, "00") + "_RENUMBER.csv";
    // A fresh name: none of its spellings is on disk.
    if (!disk::Exists(name)) return name;
  }
  return "";
}

void RenumberSsns(int16_t offset, std::string& errorText, const std::string& listingPath,
                  const std::string& vertObsFileName) {
  auto folderOf = [](const std::string& p) -> std::string {
    std::size_t cut = p.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : p.substr(0, cut + 1);
  };
  std::string folder;
  if (strProgramTitle == "Lumbrate") folder = folderOf(vertObsFileName);
  else if (strProgramTitle == "Parvane") folder = folderOf(strDesFileName);
  else folder = ScratchFolder().string() + "/";

  errorText.clear();
  intHighSSN = 0;
  // The project is this writer's from its reading to the set's renaming
  // (no opening takes the new version for one a killed command left). The
  // lock taken settles first what a killed renumbering left: the CSV's
  // name is chosen after it (the one such a set made may be gone again).
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(fs::path(strDesFileName))); !why.empty()) {
    errorText = why;
    return;
  }
  const std::string csvName = NextRenumberCsvName(folder);
  long count = CheckProjectFile(strDesFileName, errorText);
  if (count < 0) return;
  if (csvName.empty()) {
    errorText = "File already exists";
    return;
  }

  desio::RecordFile project;
  if (!project.open(strDesFileName, "rb", kRec)) {
    errorText = project.error();
    return;
  }
  if (!project.read(1, Bytes(CurDesc))) {
    errorText = project.error();
    return;
  }
  errorText = HeldRecordEnd(CurDesc, 1);
  if (!errorText.empty()) return;
  const std::string header = BlankNuls(CurDesc.NewText.view());
  double now = Now();
  std::string listing = std::string(7, ' ') + "Renumbered SSNs of Project " +
                        TrimBlanks(MidText(header, 35, 3)) + TrimBlanks(MidText(header, 38, 8)) + "/" +
                        PlainNumber(Val(MidText(header, 46, 4))) + " " + FormatDate(now, "hh:nn:ss") +
                        " " + FormatDate(now, "ddd dd mmmm yyyy") + "\r\n";
  listing += "\r\n";
  listing += FitText("RECORD", 11) + FitText("DESIGNATION", 41) + FitText("OLD SSN", 12) + "NEW SSN\r\n";
  listing += std::string(80, '-') + "\r\n";
  std::string csv = "RECORD NUMBER,DESIGNATION,OLD SSN,NEW SSN\r\n";

  // First pass, reading only: every new SSN must be a four-digit SSN, and the
  // listing and the CSV are built.
  for (long c = 2; c <= count; ++c) {
    if (!project.read(c, Bytes(CurDesc))) {
      errorText = project.error();
      return;
    }
    long old = RecordSsnValue(CurDesc);
    if (old == 0) continue;  // deleted slot
    errorText = HeldRecordEnd(CurDesc, c);
    if (!errorText.empty()) return;
    long renumbered = old + offset;
    if (old < 0 || old > kMaxSsn || renumbered < 1 || renumbered > kMaxSsn) {
      errorText = "Overflow";
      return;
    }
    std::string designation = BlankNuls(CurDesc.Designation.view());
    listing += FitText(std::to_string(c), 11) + designation.substr(0, 40) + " " +
               Four(static_cast<double>(old)) + std::string(8, ' ') +
               Four(static_cast<double>(renumbered)) + "\r\n";
    csv += std::to_string(c) + "," + CsvField(TrimBlanks(designation)) + "," +
           Four(static_cast<double>(old)) + "," + Four(static_cast<double>(renumbered)) + "\r\n";
  }

  // The renumbered project is built beside the old one.
  const fs::path scratch = ScratchPathBeside(strDesFileName);
  {
    desio::RecordFile renumbered;
    auto failBuilding = [&](const std::string& description) {
      renumbered.close();
      RemoveQuietly(scratch);
      errorText = description;
    };
    if (!renumbered.open(scratch.string(), "wbx", kRec)) return failBuilding(renumbered.error());
    DescRecord headerRecord;
    if (!project.read(1, Bytes(headerRecord))) return failBuilding(project.error());
    if (!renumbered.write(1, Bytes(headerRecord), false)) return failBuilding(renumbered.error());
    for (long c = 2; c <= count; ++c) {
      if (!project.read(c, Bytes(CurDesc))) return failBuilding(project.error());
      long old = RecordSsnValue(CurDesc);
      if (old != 0) CurDesc.SSN = Four(static_cast<double>(old + offset));
      if (!renumbered.write(c, Bytes(CurDesc), false)) return failBuilding(renumbered.error());
    }
    project.close();
    if (!renumbered.close()) return failBuilding(renumbered.error());
  }

  // The project, the listing and the CSV are replaced as one set
  // (ReplaceFileSet): after a failure or a kill (settled by the next opening
  // of the project) all three are old or all new, so the project and its
  // report agree. The listing is made whole from the project: its old lines,
  // shown by a viewer or not, are no reading of this write.
  FileChange listingOut;
  if (std::string e = listingOut.beginWholeOutput(listingPath); !e.empty()) {
    RemoveQuietly(scratch);
    errorText = e;
    return;
  }
  if (std::string e = ReplaceFileSet({{strDesFileName, {}, OldVersion::Delete, scratch},
                                            {listingPath, listing, OldVersion::Delete},
                                            {csvName, csv, OldVersion::ToRecycleBin}});
      !e.empty()) {
    RemoveQuietly(scratch);
    errorText = e;
  }
}

// ---------------------------------------------------------------------------

void SearchAllText(const std::string& word, std::vector<std::string>& found,
                   std::string& errorText) {
  errorText.clear();
  if (CountDescRecords(strDesFileName) < 2) return;
  ReadEachMarkRecord(strDesFileName, CurDesc, errorText, [&](long) {
    if (CurDesc.NewText.view().find(word) != std::string_view::npos)
      found.push_back(Four(Val(CurDesc.SSN.view())));
  });
}

// ---------------------------------------------------------------------------

void BlankNulsInDesFile(int32_t& count, std::string& errorText) {
  errorText.clear();
  // Each block is read and written back under the project's lock: no
  // record the other program writes meanwhile is put back as it was.
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(fs::path(strDesFileName))); !why.empty()) {
    errorText = why;
    return;
  }
  if (CheckProjectFile(strDesFileName, errorText) < 0) return;
  // A project open for viewing only is refused as every writer refuses it:
  // the program's words, the project, the reason.
  if (int err = fileio::ChangeRefusal(FileOnDisk(fs::path(strDesFileName))); err != 0) {
    errorText = CouldNotWriteRefusal(strDesFileName, err);
    return;
  }
  // Each block changes NULs to blanks only: a block written or not, the file
  // stays a project with the same marks.
  int fd = fileio::Open(strDesFileName, O_RDWR);
  if (fd < 0) {
    errorText = CouldNotWriteRefusal(strDesFileName, errno);
    return;
  }
  std::vector<char> buf(kBlock);
  off_t offset = 0;
  for (;;) {
    ssize_t got = fileio::ReadBlockAt(fd, buf.data(), buf.size(), offset);
    if (got < 0) {
      errorText = desio::ErrorDescription(errno);
      break;
    }
    if (got == 0) break;
    const std::size_t n = static_cast<std::size_t>(got);
    int32_t here = 0;
    for (char* p = buf.data(); (p = static_cast<char*>(std::memchr(p, '\0', n - (p - buf.data())))); ++p) {
      *p = ' ';
      ++here;
    }
    if (here > 0) {
      errno = 0;
      if (!fileio::WriteAt(fd, buf.data(), n, offset)) {
        errorText = desio::ErrorDescription(errno ? errno : EIO);
        break;
      }
      count += here;
    }
    offset += got;
  }
  if (!fileio::Close(fd) && errorText.empty()) errorText = desio::ErrorDescription(errno);
}

// ---------------------------------------------------------------------------

namespace {

// Walks a damaged project in blocks and hands every whole record to `keep`:
// a piece runs up to and including an "@", and only a piece of exactly one
// record length is whole. A piece that grows past that length cannot be
// one, so its bytes are not collected. `keep` gets the piece and the offset
// in the file where it starts. Returns 0 or the errno of a failure.
template <typename Keep>
int ScanWholeRecords(int fd, Keep&& keep) {
  std::string piece;
  piece.reserve(kRec);
  std::size_t pieceLength = 0;
  long long pieceStart = 0;
  std::vector<char> buf(kBlock);
  for (;;) {
    ssize_t got = fileio::ReadBlock(fd, buf.data(), buf.size());
    if (got < 0) return errno ? errno : EIO;
    if (got == 0) return 0;
    const std::size_t n = static_cast<std::size_t>(got);
    std::size_t pos = 0;
    while (pos < n) {
      const char* start = buf.data() + pos;
      const void* at = std::memchr(start, '@', n - pos);
      std::size_t take = at ? static_cast<std::size_t>(static_cast<const char*>(at) - start) + 1
                            : n - pos;
      if (pieceLength + take <= kRec) piece.append(start, take);
      pieceLength += take;
      pos += take;
      if (at) {
        if (pieceLength == kRec) {
          if (int err = keep(piece, pieceStart); err != 0) return err;
        }
        pieceStart += static_cast<long long>(pieceLength);
        piece.clear();
        pieceLength = 0;
      }
    }
  }
}

}  // namespace

bool HoldsDescRecords(const std::string& path, std::string& errorText) {
  errorText.clear();
  const long long len = desio::FileLength(path);
  if (len < 0) {
    errorText = desio::ErrorDescription(errno ? errno : ENOENT);
    return false;
  }
  if (len == 0) return true;
  const int fd = fileio::Open(path, O_RDONLY);
  if (fd < 0) {
    errorText = desio::ErrorDescription(errno);
    return false;
  }
  bool holds = false;
  int err = 0;
  auto byteAt = [&](long long offset) {
    char c = 0;
    if (fileio::ReadBlockAt(fd, &c, 1, static_cast<off_t>(offset)) != 1) err = errno ? errno : EIO;
    return c;
  };
  const auto rec = static_cast<long long>(kRec);
  const auto oldRec = static_cast<long long>(kOldDescRecordLength);
  if (len % rec == 0) {
    // Whole records: one of them ends in its "@" (the header's, as a rule).
    for (long long end = rec - 1; end < len && !holds && err == 0; end += rec) holds = byteAt(end) == '@';
  } else if (len % oldRec == 0) {
    // The older, shorter layout has no end marker: its first record's SSN
    // is four digits (or blanks).
    holds = true;
    for (long long i = 2; i < 6 && err == 0; ++i) {
      const char c = byteAt(i);
      if (!(c == ' ' || (c >= '0' && c <= '9'))) holds = false;
    }
  } else {
    // A damaged project: it begins as a project does, with its header's
    // SSN "0000" (every record damaged, or a copy cut short inside the
    // header), or a whole record can be salvaged from it.
    char ssn[4] = {};
    for (long long i = 0; i < 4 && i + 2 < len && err == 0; ++i) ssn[i] = byteAt(i + 2);
    holds = len >= 6 && std::memcmp(ssn, "0000", 4) == 0;
    if (!holds && err == 0) {
      err = ScanWholeRecords(fd, [&holds](const std::string&, long long) {
        holds = true;
        return -1;  // one is enough
      });
      if (err == -1) err = 0;
    }
  }
  fileio::Close(fd);
  if (err != 0) {
    errorText = desio::ErrorDescription(err);
    return false;
  }
  return holds;
}

void RepairDesFile(int32_t& count, std::string& kept, std::string& errorText) {
  errorText.clear();
  count = 0;
  const std::string path = strDesFileName;
  // The project is this writer's from its first pass to its new version's
  // renaming (no opening takes that file for one a killed command left).
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(fs::path(path))); !why.empty()) {
    errorText = why;
    return;
  }

  // First pass: which records are whole.
  int in = fileio::Open(path, O_RDONLY);
  if (in < 0) {
    errorText = desio::ErrorDescription(errno);
    return;
  }
  bool headerWhole = false;  // the file's first piece, the header, is whole
  int err = ScanWholeRecords(in, [&](const std::string& piece, long long start) {
    if (start == 0) headerWhole = true;
    kept += ' ';
    kept.append(piece, 2, 4);
    ++count;
    return 0;
  });
  fileio::Close(in);
  if (err != 0) {
    errorText = desio::ErrorDescription(err);
    return;
  }
  // Nothing to salvage, or nothing to drop: the project stays as it is.
  if (count == 0) return;
  // Without its header the first mark kept would stand in the header's
  // place (and drop out of every mark list): no repair, and the project
  // stays as it is.
  if (!headerWhole) {
    count = 0;
    kept.clear();
    errorText = kMsgHeaderNotSalvaged;
    return;
  }
  if (static_cast<long long>(count) * static_cast<long long>(kRec) == desio::FileLength(path)) return;

  // Second pass: the whole records into a scratch file beside the project,
  // which then replaces it.
  const fs::path scratch = ScratchPathBeside(path);
  in = fileio::Open(path, O_RDONLY);
  if (in < 0) {
    errorText = desio::ErrorDescription(errno);
    return;
  }
  int out = fileio::Open(scratch, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (out < 0) {
    errorText = desio::ErrorDescription(errno);
    fileio::Close(in);
    return;
  }
  std::vector<char> outBuf;
  outBuf.reserve(kBlock + kRec);
  auto flush = [&]() -> int {
    errno = 0;
    if (!fileio::Write(out, outBuf.data(), outBuf.size())) return errno ? errno : EIO;
    outBuf.clear();
    return 0;
  };
  int32_t written = 0;
  err = ScanWholeRecords(in, [&](const std::string& piece, long long) {
    ++written;
    outBuf.insert(outBuf.end(), piece.begin(), piece.end());
    return outBuf.size() >= kBlock ? flush() : 0;
  });
  fileio::Close(in);
  if (err == 0) err = flush();
  if (!fileio::Close(out) && err == 0) err = errno ? errno : EIO;
  if (err == 0 && written != count) err = EIO;  // the file changed under us
  if (err != 0) {
    errorText = desio::ErrorDescription(err);
    RemoveQuietly(scratch);
    return;
  }
  std::string e = ReplaceFileWith(path, scratch, OldVersion::Delete);
  if (!e.empty()) {
    errorText = e;
    RemoveQuietly(scratch);
  }
}

// ---------------------------------------------------------------------------

void ConvertAllToRecoveries(const std::string& path, std::string& errorText) {
  errorText.clear();
  if (path.empty()) {
    errorText = "No filename specified!";
    return;
  }
  if (!disk::Exists(path)) {
    errorText = "File not found!";
    return;
  }
  // The project is this writer's from its counting to its new version's
  // renaming (no opening takes that file for one a killed command left).
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(fs::path(path))); !why.empty()) {
    errorText = why;
    return;
  }
  long count = CheckProjectFile(path, errorText);
  if (count < 0) return;
  // The converted project is built beside the old one and replaces it when
  // complete: never some marks converted and some not.
  const fs::path scratch = ScratchPathBeside(path);
  desio::RecordFile f, out;
  auto fail = [&](const std::string& description) {
    out.close();
    RemoveQuietly(scratch);
    errorText = description;
  };
  if (!f.open(path, "rb", kRec)) return fail(f.error());
  if (!out.open(scratch.string(), "wbx", kRec)) return fail(out.error());
  {
    DescRecord header;
    if (!f.read(1, Bytes(header))) return fail(f.error());
    if (!out.write(1, Bytes(header), false)) return fail(out.error());
  }
  for (long i = 2; i <= count; ++i) {
    if (!f.read(i, Bytes(CurDesc))) return fail(f.error());
    CurDesc.DRCode = "R";
    CurDesc.RecCode = CurDesc.PID.trimmed().empty() ? "F" : "M";
    CurDesc.RecAgency.fillBlanks();
    CurDesc.RecCOP.fillBlanks();
    CurDesc.DateRecovered.fillBlanks();
    CurDesc.Condition.fillBlanks();
    std::string newText = CurDesc.NewText.trimmed();
    std::string oldText = CurDesc.HistText.trimmed();
    if (!newText.empty() && newText != "RECOVERED AS DESCRIBED.") {
      if (!oldText.empty()) oldText += "\r\n\r\n";
      oldText += newText;
      if (oldText.size() > 4900) oldText = oldText.substr(oldText.size() - 4900);
      CurDesc.HistText = oldText;
      CurDesc.NewText.fillBlanks();
    }
    if (!out.write(i, Bytes(CurDesc), false)) return fail(out.error());
  }
  f.close();
  if (!out.close()) return fail(out.error());
  if (std::string why = ReplaceFileWith(path, scratch, OldVersion::Delete); !why.empty())
    return fail(why);
}

// ---------------------------------------------------------------------------

namespace {

// Walks the marks of a project with a non-blank SSN; false with the error
// text when the file cannot be read.
template <typename Fn>
bool ForEachMark(const std::string& path, std::string& errorText, Fn fn) {
  if (CountDescRecords(path) < 2) return true;
  return ReadEachMarkRecord(path, CurDesc, errorText, [&](long) {
    if (!CurDesc.SSN.isBlank()) fn(CurDesc);
  });
}

}  // namespace

void GetProjectExtent(const std::string& path, double& minLat, double& minLon, double& maxLat,
                      double& maxLon, double& maxHeight, std::string& latHemi,
                      std::string& lonHemi) {
  std::string ignored;
  GetProjectExtent(path, minLat, minLon, maxLat, maxLon, maxHeight, latHemi, lonHemi, ignored);
}

void GetProjectExtent(const std::string& path, double& minLat, double& minLon, double& maxLat,
                      double& maxLon, double& maxHeight, std::string& latHemi,
                      std::string& lonHemi, std::string& errorText) {
  errorText.clear();
  if (path.empty() || !disk::Exists(path)) return;
  ProjectExtentScan scan;
  scan.latHemi = latHemi;
  scan.lonHemi = lonHemi;
  ForEachMark(path, errorText, [&](const DescRecord& r) { scan.add(r); });
  scan.finish();
  minLat = scan.minLat;
  minLon = scan.minLon;
  maxLat = scan.maxLat;
  maxLon = scan.maxLon;
  maxHeight = scan.maxHeight;
  latHemi = scan.latHemi;
  lonHemi = scan.lonHemi;
}

void ProjectExtentScan::add(const DescRecord& r) {
  if (r.SSN.isBlank()) return;
  const MarkPosition position = PositionOf(r);
  double lat = LatitudeDegrees(position), lon = LongitudeDegrees(position);
  latHemi = position.latitude.letterField;
  lonHemi = position.longitude.letterField;
  double height = HeightInMetres(r.OrthoHeight.view(), r.OrthoHeightUnits.view()).value_or(0);
  if (lat != 0 || HoldsAngle(position.latitude)) {
    if (lat < minLat) minLat = lat;
    if (lat > maxLat) maxLat = lat;
  }
  if (lon != 0 || HoldsAngle(position.longitude)) {
    if (lon < minLon) minLon = lon;
    if (lon > maxLon) maxLon = lon;
  }
  if (height > maxHeight) maxHeight = height;
}

void ProjectExtentScan::finish() { DefaultHemispheres(latHemi, lonHemi); }

void GetProjectCentre(const std::string& path, double& meanLat, double& meanLon,
                      double& maxHeight, std::string& latHemi, std::string& lonHemi,
                      std::string& errorText) {
  errorText.clear();
  if (path.empty() || !disk::Exists(path)) return;
  maxHeight = 0;
  double sumLat = 0, sumLon = 0;
  long n = 0;
  if (!ForEachMark(path, errorText, [&](const DescRecord& r) {
        const MarkPosition position = PositionOf(r);
        double lat = LatitudeDegrees(position), lon = LongitudeDegrees(position);
        latHemi = position.latitude.letterField;
        lonHemi = position.longitude.letterField;
        double height = HeightInMetres(r.OrthoHeight.view(), r.OrthoHeightUnits.view()).value_or(0);
        if ((lat != 0 || HoldsAngle(position.latitude)) && (lon != 0 || HoldsAngle(position.longitude))) {
          sumLat += lat;
          sumLon += lon;
          ++n;
        }
        if (height > maxHeight) maxHeight = height;
      }))
    return;
  DefaultHemispheres(latHemi, lonHemi);
  if (n == 0) {
    errorText = kMsgNoPositionedMark;
    return;
  }
  meanLat = sumLat / static_cast<double>(n);
  meanLon = sumLon / static_cast<double>(n);
}
