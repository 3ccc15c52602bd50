/*
 * Renames the pictures of a photo folder to the standard form and reports old and new names, in
 * two ways. RenamePhotosUsingProject walks a project's records and matches their designation or
 * PID with the pieces of the picture names; RenamePhotosWithoutProject reads PID, designation,
 * kind and date from the picture's own name and asks a look-up for a missing designation. Both
 * list the folder first, write the report's heading before the first rename, check a new name
 * against FolderNames, rename through RenameFolder and then bring FolderNames up to date. Both
 * stop at the first error, and the report still lists the renames done before it.
 */
#include "gpsmap/photorename.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "datasheet/markdatatable.h"
#include "datasheet/webrequest.h"
#include "store/fieldvalidators.h"
#include "gpsmap/photofiles.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/readonlyfile.h"
#include "platform/reporttext.h"
#include "store/descrecord.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

namespace {

// Day 37987: 1 January 2004. An earlier photo date counts as none.
constexpr double kPhotoDateFloor = 37987;

constexpr int kNewNameColumn = 50;
constexpr int kDrDateColumn = 100;
constexpr int kPhotoDateColumn = 110;

std::string Yyyymmdd(double day) { return FormatDate(day, "yyyymmdd"); }

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool Contains(std::string_view text, std::string_view what) {
  return text.find(what) != std::string_view::npos;
}

std::string WithoutPictureExtensions(std::string_view piece) {
  return ReplaceAll(ReplaceAll(piece, ".JPG", ""), ".GIF", "");
}

// The names of a folder in lower case: a new name is free only when no
// name equals it in any letter case. Kept up to date as renames happen.
class FolderNames {
 public:
  explicit FolderNames(const std::vector<PhotoFolderFile>& files) {
    for (const PhotoFolderFile& f : files) names_.insert(LowerAscii(f.name));
  }
  bool Taken(const std::string& name) const { return names_.count(LowerAscii(name)) > 0; }
  void Renamed(const std::string& from, const std::string& to) {
    // The old name goes out before the new one comes in: when the two differ only in case they are
    // the same entry, and the other order would lose it.
    names_.erase(LowerAscii(from));
    names_.insert(LowerAscii(to));
  }

 private:
  std::unordered_set<std::string> names_;
};

// The photo folder held open while its pictures are renamed, so that each
// rename names two files inside it and walks no path again. Where it cannot
// be held open the renames go by path.
class RenameFolder {
 public:
  // O_PATH gives a handle that only marks the place and needs no right to read the folder;
  // O_DIRECTORY refuses anything but a folder. A negative handle is no error here: Rename then
  // joins path_ and the names.
  explicit RenameFolder(const std::string& path)
      : path_(path), fd_(disk::OpenFile(path, O_PATH | O_DIRECTORY)) {}
  RenameFolder(const RenameFolder&) = delete;
  RenameFolder& operator=(const RenameFolder&) = delete;
  ~RenameFolder() {
    if (fd_ >= 0) ::close(fd_);
  }

  // Renames `from` to `to` ("" or the system's refusal). A new name that is
  // not a bare file name is refused.
  std::string Rename(const std::string& from, const std::string& to) const {
    if (to.empty() || to == "." || to == ".." || to.find('/') != std::string::npos ||
        to.find('\0') != std::string::npos)
      return "The new name must be a file name without a folder: " + to;
    const bool done = fd_ >= 0 ? fileio::RenameAt(fd_, from.c_str(), to.c_str())
                               : fileio::Rename(path_ / from, path_ / to);
    if (!done) return from + ": " + fileio::ErrorText(errno);
    return {};
  }

 private:
  fs::path path_;
  int fd_;
};

// Whole days plus the part of the day gone by, in local time: 18:00 adds 64800 / 86400 = 0.75.
// tm_year counts from 1900 and tm_mon from 0, hence the two additions.
double LocalDayNumber(std::time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  return DateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

// Takes the file's birth time where it is known, else the time of its last change, and turns
// nanoseconds into seconds. The result is 0 when the times cannot be read, which as a date is 30
// December 1899.
double CreationDay(const fs::path& file) {
  disk::Times t;
  if (disk::TimesOf(file, t)) {
    if (t.birthKnown) return LocalDayNumber(static_cast<std::time_t>(t.birthNs / 1000000000));
    return LocalDayNumber(static_cast<std::time_t>(t.modifiedNs / 1000000000));
  }
  return 0;
}

// Writes the report's heading, before any picture is renamed: a report
// that cannot be written stops the command with every name as it was.
bool StartReport(PhotoRenameResult& result, const ReportText& heading) {
  const std::string why = ReplaceFileSafely(result.reportPath, heading.Text(), OldVersion::Delete);
  if (why.empty()) return true;
  result.error = why;
  result.reportPath.clear();
  return false;
}

// Writes the report; a failure joins the command's error (the report's text
// stays in the result).
void WriteReport(PhotoRenameResult& result, const ReportText& report) {
  result.report = report.Text();
  const std::string why = ReplaceFileSafely(result.reportPath, result.report, OldVersion::Delete);
  if (!why.empty()) {
    if (!result.error.empty()) result.error += "\r\n";
    result.error += why;
    result.reportPath.clear();
  }
}

// --- Using the project -----------------------------------------------------------

// A field of a project record, read in place from the project's bytes.
struct DescFieldAt {
  std::size_t offset, width;
  // The view points into the project's bytes and lives no longer than they do. The record must
  // have its full length: substr throws when the offset lies past the end.
  std::string_view In(std::string_view record) const { return record.substr(offset, width); }
};
#define PV_FIELD_AT(name) DescFieldAt{offsetof(DescRecord, name), sizeof(DescRecord::name)}
constexpr DescFieldAt kSsnAt = PV_FIELD_AT(SSN);
constexpr DescFieldAt kDesignationAt = PV_FIELD_AT(Designation);
constexpr DescFieldAt kPidAt = PV_FIELD_AT(PID);
constexpr DescFieldAt kDrCodeAt = PV_FIELD_AT(DRCode);
constexpr DescFieldAt kDateSetAt = PV_FIELD_AT(DateSet);
constexpr DescFieldAt kDateRecoveredAt = PV_FIELD_AT(DateRecovered);
#undef PV_FIELD_AT

// A picture of the folder as the matching sees it.
struct ListedPhoto {
  std::string name;         // P; emptied once a mark took it
  std::string dateText;     // T
  std::string kind;         // "-1-", "-2-", "-3NE-" ...; "" when it has none
  bool dateHasMonth = false;
};

// Gives what stands between the last "-" and the last four characters: "SMITH-1-20040115.jpg"
// gives "20040115". Without a dash, or with the last one among the first five characters, there is
// no date text.
std::string DateTextOf(std::string_view p) {
  const std::size_t dash = p.rfind('-');
  if (dash == std::string_view::npos || dash < 5) return {};
  std::string_view t = p.substr(dash + 1);
  return std::string(t.substr(0, t.size() >= 4 ? t.size() - 4 : 0));
}

// The kind keeps both its dashes, so a new name can be put together around it. "-1-" is looked for
// first, then "-2-", then "-3" up to the next dash: in "SMITH-3NE-20040115.jpg" the "-3" is at 5
// and the next dash at 9, which gives "-3NE-".
std::string KindOf(std::string_view p) {
  if (const std::size_t at = p.find("-1-", 1); at != std::string_view::npos) return "-1-";
  if (const std::size_t at = p.find("-2-", 1); at != std::string_view::npos) return "-2-";
  const std::size_t three = p.find("-3", 1);
  if (three == std::string_view::npos || three == 1) return {};
  const std::size_t next = p.find('-', three + 1);
  if (next == std::string_view::npos) return {};
  return std::string(p.substr(three, next - three + 1));
}

bool IsMonthAt3(std::string_view t) {
  if (t.size() < 5) return false;
  const std::string month = UpperCase1252(t.substr(2, 3));
  for (int m = 1; m <= 12; ++m)
    if (month == UpperCase1252(MonthNameEn(m, true))) return true;
  return false;
}

// The photo date of a date text; nullopt-like: `bad` when a text with "/"
// is no date.
double PhotoDateOf(const std::string& t, bool& bad) {
  bad = false;
  if (t.find('/') != std::string::npos) {
    const std::optional<double> d = DateFromText(t);
    if (!d) bad = true;
    return d ? *d : 0;
  }
  if (IsNumericText(t)) return ParseCompactDate(t);
  if (IsMonthAt3(t)) return ParseDayMonthYear(t);
  return 0;
}

}  // namespace

// The last four characters, taken as the extension, make way for "_Ren.txt", so the report stands
// beside the project: "JOB.xyz" gives "JOB_Ren.txt".
std::string PhotoRenameReportPath(const std::string& projectPath) {
  return FileOnDisk(projectPath.substr(0, projectPath.size() >= 4 ? projectPath.size() - 4 : 0) + "_Ren.txt");
}

bool IsJpegImageName(std::string_view name) {
  const std::string lower = LowerAscii(name);
  for (std::string_view ext : {".jpg", ".jpeg", ".jpe", ".jfif"})
    if (lower.size() > ext.size() && EndsWith(lower, ext)) return true;
  return false;
}

// The error text is the only way to tell a failure from an empty folder, since both return no
// files. Creation times are read only on request; without them the second field of an entry is 0.
std::vector<PhotoFolderFile> ListPhotoFolder(const std::string& folder, std::string& error,
                                             bool withTimes) {
  error.clear();
  std::vector<PhotoFolderFile> files;
  if (folder.empty() || !disk::IsFolder(folder)) {
    error = "Folder not found!";
    return files;
  }
  std::vector<disk::Entry> entries;
  if (std::string why = disk::List(folder, entries); !why.empty()) {
    error = why;
    return files;
  }
  const fs::path where = disk::Find(fs::path(folder));
  for (const disk::Entry& e : entries) {
    if (!e.isFile) continue;
    files.push_back({e.name, withTimes ? CreationDay(where / e.name) : 0});
  }
  // Byte order of the names, so the order of the renames, and with it which picture gets a
  // disputed name, does not depend on the file system.
  std::sort(files.begin(), files.end(),
            [](const PhotoFolderFile& a, const PhotoFolderFile& b) { return a.name < b.name; });
  return files;
}

std::string PhotoRenameHeading() {
  ReportText r;
  r.At(1, "OLD FILENAME").At(kNewNameColumn, "NEW FILENAME").At(kDrDateColumn, "D/R DATE");
  r.At(kPhotoDateColumn, "PHOTO DT").EndLine().EndLine();
  return r.Text();
}

// Goes through the records in file order and, for each usable mark, through the pictures that name
// it, so a picture that fits two marks goes to the one stored first. An error ends both loops: the
// inner one by a break, the outer one by its condition.
PhotoRenameResult RenamePhotosUsingProject(const std::string& projectPath,
                                           const std::string& photoFolder) {
  PhotoRenameResult result;
  std::vector<PhotoFolderFile> files = ListPhotoFolder(photoFolder, result.error, false);
  if (!result.error.empty()) return result;
  ReadOnlyFile project;
  if (std::string why = project.open(projectPath, &desio::ErrorDescription); !why.empty()) {
    result.error = why;
    return result;
  }
  result.reportPath = PhotoRenameReportPath(projectPath);
  ReportText report;
  report.Put(PhotoRenameHeading());
  if (!StartReport(result, report)) return result;

  std::vector<ListedPhoto> photos;
  // Every upper-cased piece of a name at "-" to the pictures holding it, in
  // list order: a mark looks only at the pictures that name it.
  std::unordered_map<std::string, std::vector<std::size_t>> byPiece;
  for (const PhotoFolderFile& f : files) {
    if (!IsJpegImageName(f.name)) continue;
    ListedPhoto p;
    p.name = f.name;
    p.dateText = DateTextOf(f.name);
    p.dateHasMonth = HasMonthAbbreviation(p.dateText);
    p.kind = KindOf(f.name);
    const std::size_t index = photos.size();
    photos.push_back(std::move(p));
    for (const std::string& piece : SplitNameAt(f.name, '-')) {
      std::vector<std::size_t>& list = byPiece[UpperCase1252(piece)];
      // A piece that occurs twice in one name must not list the picture twice. Testing the last
      // entry is enough because the index only grows.
      if (list.empty() || list.back() != index) list.push_back(index);
    }
  }
  // Made from the whole listing, not only from the JPEG pictures, because any file can hold the
  // wanted name.
  FolderNames names(files);
  const RenameFolder folder(photoFolder);

  const std::string_view bytes = project.bytes();
  // A cut-off record at the end does not count, so every record taken below has its full length.
  const std::size_t records = bytes.size() / kDescRecordLength;
  // Only a few fields of each record count: they are read where they lie.
  for (std::size_t recNo = 2; recNo <= records && result.error.empty(); ++recNo) {
    const std::string_view record = bytes.substr((recNo - 1) * kDescRecordLength, kDescRecordLength);
    const std::string ssn(kSsnAt.In(record));
    const std::string designation = TrimBlanks(BlankNuls(kDesignationAt.In(record)));
    const std::string storedPid(kPidAt.In(record));
    if (!(IsNumericText(ssn) && Val(ssn) > 0) || designation.empty() ||
        TrimBlanks(BlankNuls(storedPid)).empty())
      continue;
    if (photos.empty()) {
      result.error = "No JPEG pictures in the photo folder " + photoFolder;
      break;
    }
    const std::string nameDesignation = PhotoNamePiece(CollapseBlanks(designation));
    const double drDate = DescriptionPhotoDate(kDrCodeAt.In(record), kDateSetAt.In(record),
                                               kDateRecoveredAt.In(record));
    const std::string drText = Yyyymmdd(drDate);
    // The pictures naming the mark, in list order.
    std::vector<std::size_t> candidates;
    for (const std::string& key :
         {UpperCase1252(designation), UpperCase1252(storedPid),
          UpperCase1252(ReplaceAll(designation, " ", "_"))}) {
      auto found = byPiece.find(key);
      if (found != byPiece.end())
        candidates.insert(candidates.end(), found->second.begin(), found->second.end());
    }
    // One picture can be found under several keys. Sorting brings back the list order and puts
    // equal indexes side by side, which unique needs.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (std::size_t k : candidates) {
      ListedPhoto& photo = photos[k];
      if (photo.name.empty()) continue;  // taken by an earlier mark
      const std::string& p = photo.name;
      // A name that begins with the PID and has no month name in its date is left as it is:
      // "AB1234-SMITH-1-20040115.jpg" stays, while "AB1234-SMITH-1-15JAN2004.jpg" goes on and gets
      // its date in digits.
      if (p.substr(0, 6) == storedPid && !photo.dateHasMonth) continue;
      // A "-3" without a dash after it would give a name without its kind.
      if (photo.kind.empty()) continue;
      bool bad = false;
      double photoDate = PhotoDateOf(photo.dateText, bad);
      if (bad) {
        result.error = p + ": \"" + photo.dateText + "\" is not a date.";
        break;
      }
      // A missing date, or one before the floor, gives way to the description's date: a picture
      // dated 15 June 1998 in its name is filed under the D/R date.
      if (photoDate == 0 || photoDate < kPhotoDateFloor) photoDate = drDate;
      const std::string photoText = Yyyymmdd(photoDate);
      const std::string newName = PhotoNamePiece(TrimBlanks(storedPid)) + "-" + nameDesignation +
                                  photo.kind + photoText + ".jpg";
      bool done = true;
      // A name that is already right is not renamed, yet it is reported and counted like the
      // others.
      if (newName != p) {
        if (names.Taken(newName)) {
          done = false;
        } else if (std::string why = folder.Rename(p, newName); !why.empty()) {
          result.error = why;
          break;
        } else {
          names.Renamed(p, newName);
        }
      }
      report.At(1, p).At(kNewNameColumn, newName).At(kDrDateColumn, drText);
      report.At(kPhotoDateColumn, photoText);
      if (photoDate > drDate) report.Put(" *");
      if (!done) report.Put("  not renamed: the name is taken");
      report.EndLine();
      if (done) ++result.renamed;
      // Done last, because p refers to this very string. It is done for a refused name too, so no
      // later mark tries the picture again.
      photo.name.clear();
    }
  }
  if (result.error.empty()) {
    report.Line().Line("* - Photo file date later than D/R date.").Line();
    report.Line(" " + std::to_string(result.renamed) + " Photos renamed.");
  }
  WriteReport(result, report);
  return result;
}

// --- Without a project ----------------------------------------------------------

namespace {

constexpr std::array<std::string_view, 18> kKindPieces = {
    "1",    "2",   "3N",  "3NNE", "3NE", "3ENE", "3E",  "3ESE", "3SE",
    "3SSE", "3S",  "3SSW", "3SW", "3WSW", "3W",  "3WNW", "3NW", "3NNW"};

struct KindText {
  std::string_view text;
  const char* kind;
};
// Endings of a name without "-", in the order they are tried.
constexpr std::array<KindText, 5> kKindEndings = {
    {{"CU.JPG", "1"}, {"DISK.JPG", "1"}, {"DSK.JPG", "1"}, {"OV.JPG", "2"}, {"1M.JPG", "2"}}};
// Words anywhere in a name, when nothing else gave the kind.
constexpr std::array<KindText, 5> kKindWords = {{{"LOOKING DOWN", "1"},
                                                 {"LOOKING WEST", "3W"},
                                                 {"LOOKING EAST", "3E"},
                                                 {"LOOKING NORTH", "3N"},
                                                 {"LOOKING SOUTH", "3S"}}};

bool IsKindPiece(std::string_view piece) {
  return std::find(kKindPieces.begin(), kKindPieces.end(), piece) != kKindPieces.end();
}

// True for a name that begins with a valid PID and a dash and whose last piece has 12 characters,
// the length of "20040115.JPG"; the content of that piece is not checked. The dash at index 6
// guarantees that rfind finds one.
bool HasRenameForm(std::string_view u) {
  if (u.size() < 7 || u[6] != '-') return false;
  const std::size_t dash = u.rfind('-');
  return u.size() - dash - 1 == 12 && IsValidPid(u.substr(0, 6));
}

struct NameParts {
  std::string pid, designation, kind;
  double date = 0;
};

// A name piece that holds a date with a month name: the month's
// abbreviation with a digit before it and one after it ("15JAN2026"). The
// letters of a word of the designation ("WALK_MARK_8") are no month.
bool HoldsDayMonthYear(std::string_view piece) {
  const std::string upper = UpperCase1252(piece);
  const auto digit = [&](std::size_t i) { return i < upper.size() && upper[i] >= '0' && upper[i] <= '9'; };
  for (int m = 1; m <= 12; ++m) {
    const std::string month = UpperCase1252(MonthNameEn(m, true));
    // Starts at 1 so that a character before the month exists, and goes on after a miss. In
    // "15JAN2026" JAN is at 2, with "5" before it and "2" after it.
    for (std::size_t at = upper.find(month, 1); at != std::string::npos; at = upper.find(month, at + 1))
      if (digit(at - 1) && digit(at + month.size())) return true;
  }
  return false;
}

// Expects the name in capitals and reads PID, date, kind and designation in that order. Pieces
// recognised as PID, date or exact kind are emptied, so that they cannot be taken for the
// designation later. "AB1234-SMITH_1934-3NE-15JAN2004.JPG" is split at "-"; AB1234, the date and
// 3NE are taken out, and SMITH_1934 remains.
NameParts ReadPhotoName(std::string u, double created) {
  NameParts parts;
  std::replace(u.begin(), u.end(), '~', '-');
  if (!u.empty() && u[0] == '-') u.erase(0, 1);
  const bool dash = Contains(u, "-"), under = Contains(u, "_"), blank = Contains(u, " ");
  std::vector<std::string> pieces;
  if (dash || under || blank) {
    // Only one separator splits a name, the dash before the underscore before the blank, so in a
    // name with dashes "SMITH_1934" stays whole.
    pieces = SplitNameAt(u, dash ? '-' : under ? '_' : ' ');
    for (std::string& piece : pieces)
      if (piece.size() >= 6 && IsValidPid(std::string_view(piece).substr(0, 6))) {
        parts.pid = piece.substr(0, 6);
        piece.clear();
        break;
      }
  } else {
    pieces = {std::string()};
    if (u.size() >= 6 && IsValidPid(std::string_view(u).substr(0, 6))) {
      parts.pid = u.substr(0, 6);
      u = ReplaceAll(u, parts.pid, "");
    }
  }
  // Date.
  bool haveDate = false;
  if (dash || under || blank) {
    // The first date piece gives the date; a second one is no designation.
    for (std::string& piece : pieces)
      if (HoldsDayMonthYear(piece)) {
        if (!haveDate) parts.date = ParseDayMonthYear(WithoutPictureExtensions(piece));
        piece.clear();
        haveDate = true;
      }
    if (!haveDate)
      for (std::string& piece : pieces) {
        const std::string text = WithoutPictureExtensions(piece);
        if (!text.empty() && IsValidDescDate(text)) {
          parts.date = ParseCompactDate(text);
          piece.clear();
          haveDate = true;
        }
      }
  }
  if (!haveDate) parts.date = created;
  // Kind.
  if (!dash) {
    for (const auto& [end, kind] : kKindEndings)
      if (EndsWith(u, end)) {
        parts.kind = kind;
        u = ReplaceAll(u, end, "");
        break;
      }
  } else {
    for (std::string& piece : pieces) {
      if (IsKindPiece(piece)) {
        parts.kind = piece;
        piece.clear();
        break;
      }
      if (piece == "1.JPG" || piece == "1.GIF" || piece == "CU.JPG" || piece == "CU.GIF")
        parts.kind = "1";
      else if (piece == "2.JPG" || piece == "2.GIF" || piece == "OV.JPG")
        parts.kind = "2";
      else if (piece == "3.JPG" || piece == "3.GIF")
        parts.kind = "3";
    }
  }
  if (parts.kind.empty()) {
    for (const auto& [words, kind] : kKindWords)
      if (Contains(u, words)) {
        parts.kind = kind;
        u = ReplaceAll(u, words, "");
        break;
      }
    if (parts.kind.empty()) parts.kind = "3";
  }
  // Designation.
  std::string designation;
  if (!dash && !under) {
    designation = TrimBlanks(u);
  } else if (!dash) {
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
      if (!piece->empty()) {
        designation = *piece;
        break;
      }
  } else {
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
      if (!piece->empty()) {
        // A bare number is no designation, and no earlier piece is tried in its place; the
        // designation stays empty and the caller can look it up.
        if (*piece != "1" && *piece != "2" && *piece != "3") designation = TrimBlanks(*piece);
        break;
      }
  }
  designation = ReplaceAll(designation, " ", "_");
  if (!parts.pid.empty()) designation = ReplaceAll(designation, parts.pid, "");
  // The underscores become blanks so that the trim can cut them off at both ends. "AB1234 SMITH
  // LOOKING NORTH.JPG" has become "_SMITH_.JPG" by now and ends as "SMITH".
  designation = TrimBlanks(ReplaceAll(WithoutPictureExtensions(designation), "_", " "));
  // A single character can be the rest of a number piece: "AB1234-1.JPG" arrives here as "1".
  // Emptied, it makes the caller look the designation up.
  if (designation.size() == 1) designation.clear();
  designation = ReplaceAll(designation, " ", "_");
  if (designation == "PH") designation.clear();
  parts.designation = designation;
  return parts;
}

}  // namespace

// Works through a listing made before the first rename, so a renamed picture is not met again in
// the same run. A .jpg or .gif with PID and designation gets the standard name, another one gets a
// "~" at its end. Names that have the form already or begin with "~" are passed over, without a
// call of progress.
PhotoRenameResult RenamePhotosWithoutProject(const std::string& photoFolder,
                                             const PhotoDesignationLookUp& lookUp,
                                             const std::function<void()>& progress) {
  PhotoRenameResult result;
  const std::vector<PhotoFolderFile> files = ListPhotoFolder(photoFolder, result.error);
  if (!result.error.empty()) return result;
  const RenameFolder folder(photoFolder);
  result.reportPath = FileOnDisk(fs::path(photoFolder) / "Photo_Rename_Report.txt").string();
  ReportText report;
  report.Put(PhotoRenameHeading());
  if (!StartReport(result, report)) return result;
  FolderNames names(files);
  std::string notRenamedList;
  int notRenamed = 0;
  for (const PhotoFolderFile& file : files) {
    const std::string& o = file.name;
    const std::string u = UpperCase1252(o);
    if (HasRenameForm(u) || (!u.empty() && u[0] == '~')) continue;
    const std::string ext = EndsWith(u, ".JPG") ? ".jpg" : EndsWith(u, ".GIF") ? ".gif" : "";
    if (!ext.empty()) {
      NameParts parts = ReadPhotoName(u, file.created);
      // The look-up may be missing and is asked only when the name gives a PID but no designation.
      // If it returns nothing either, the picture goes to the "~" branch.
      if (!parts.pid.empty() && parts.designation.empty() && lookUp)
        parts.designation = lookUp(parts.pid);
      if (!parts.pid.empty() && !parts.designation.empty()) {
        const std::string newName = PhotoNamePiece(parts.pid) + "-" +
                                    PhotoNamePiece(parts.designation) + "-" + parts.kind + "-" +
                                    Yyyymmdd(parts.date) + ext;
        if (names.Taken(newName)) {
          notRenamedList += o + " (" + newName + " exists)\r\n";
          ++notRenamed;
        } else if (std::string why = folder.Rename(o, newName); !why.empty()) {
          result.error = why;
          break;
        } else {
          names.Renamed(o, newName);
          report.At(1, o).At(kNewNameColumn, newName);
          if (parts.kind != "1" && parts.kind != "2") report.Tab(kDrDateColumn);
          report.At(kPhotoDateColumn, Yyyymmdd(parts.date)).EndLine();
          ++result.renamed;
        }
      } else {
        // The "~" comes after the extension, so a later run finds neither ".JPG" nor ".GIF" at the
        // end and leaves the picture alone.
        const std::string newName = o + "~";
        if (names.Taken(newName)) {
          notRenamedList += o + " (" + newName + " exists)\r\n";
        } else if (std::string why = folder.Rename(o, newName); !why.empty()) {
          result.error = why;
          break;
        } else {
          names.Renamed(o, newName);
          notRenamedList += newName + "\r\n";
        }
        ++notRenamed;
      }
    }
    if (progress) progress();
  }
  if (result.error.empty()) {
    report.Line().Line(" " + std::to_string(result.renamed) + " Photos renamed.").Line();
    report.Put(notRenamedList).EndLine();
    report.Line(" " + std::to_string(notRenamed) + " Photos were not renamed properly.");
  }
  WriteReport(result, report);
  return result;
}

std::string PhotoDesignationFromReply(std::string_view reply) {
  const MarkDataTable table = ReadMarkDataTable(reply);
  for (const MarkDataRow& row : table.rows)
    if (row.item == "DESIGNATION") return ReplaceAll(row.value, " ", "_");
  return {};
}

std::string FetchPhotoDesignation(const std::string& pid) {
  std::string reply, error;
  FetchUrl(MarkDataUrl(pid), reply, error);
  // A failed request gives the same empty answer as a reply without a designation; the reason is
  // not passed on.
  if (!error.empty()) return {};
  return PhotoDesignationFromReply(reply);
}
