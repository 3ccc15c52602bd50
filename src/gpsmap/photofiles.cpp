/*
 * Finds a mark's numbered photographs in a folder, checks and composes photo names, reads dates
 * out of them, renames a photo and builds its label. A search goes through PhotoFolderIndex: the
 * constructor lists the folder once, sorts the names and enters the position of each name under
 * its pieces; Find then takes the lowest position that fits both the mark and the photo number.
 * FindPhotoFile builds such an index for a single question. The rename uses no index but lists the
 * folder afresh, so it judges by the names present at that moment.
 */
#include "gpsmap/photofiles.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "store/fieldvalidators.h"
#include "platform/filecalls.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 16> kDirections = {
    "N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
    "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};

// The text found at 0-based index 2 or later (the old search started at
// the third character).
bool ContainsFromThird(std::string_view key, std::string_view what) {
  return key.size() > 2 && key.find(what, 2) != std::string_view::npos;
}

// The key is the name in lower case without "~". For photo 3 only the first letter of the
// direction is tested, which is enough because each of the 16 directions begins with N, E, S or W:
// "-3n" lets "-3nne-" and "-3nw-" through. What follows that letter is judged later, in
// NameMatches.
bool PassesPhotoNumber(std::string_view key, int photoNumber) {
  const bool jpg = key.size() >= 4 && key.substr(key.size() - 4) == ".jpg";
  switch (photoNumber) {
    case 1: return jpg && ContainsFromThird(key, "-1-");
    case 2: return jpg && ContainsFromThird(key, "-2-");
    case 3:
      return ContainsFromThird(key, "-3e") || ContainsFromThird(key, "-3n") ||
             ContainsFromThird(key, "-3s") || ContainsFromThird(key, "-3w");
    default: return false;
  }
}

// The names of the plain files of a folder, in name order.
std::string ListFileNames(const fs::path& folder, std::vector<std::string>& names) {
  std::vector<disk::Entry> entries;
  if (std::string why = disk::List(folder, entries); !why.empty()) return why;
  for (const disk::Entry& e : entries)
    if (e.isFile) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return {};
}

std::string_view FileNamePart(std::string_view path) {
  const std::size_t sep = path.find_last_of("/\\");
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::string CleanDateText(std::string_view text) { return TrimBlanks(BlankNuls(text)); }

// The code must be exactly a capital "D" once trimmed; an empty or other code takes the recovery
// date. The result is a view into the caller's text and lives no longer than that.
std::string_view DateForCode(std::string_view drCode, std::string_view dateSet,
                             std::string_view dateRecovered) {
  return CleanDateText(drCode) == "D" ? dateSet : dateRecovered;
}

}  // namespace

std::vector<std::string> SplitNameAt(std::string_view name, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = name.find(sep, start);
    // The last piece is added before the return, so the result has at least one piece, even for an
    // empty name, and callers may use front() and back() without a test. A separator at the end
    // gives an empty last piece.
    parts.emplace_back(name.substr(start, at == std::string_view::npos ? name.npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

bool IsCompassDirection(std::string_view direction) {
  return std::find(kDirections.begin(), kDirections.end(), direction) != kDirections.end();
}

namespace {

// Whether a listed name (its pieces) is a photo of the mark; for photo 3
// also the compass direction its "3" piece gives.
bool NameMatches(const std::vector<std::string>& pieces, const std::string& pidKey,
                 const std::string& desigKey, int photoNumber, std::string& fileDirection) {
  bool found = false;
  fileDirection.clear();
  // Goes from the last piece to the first. Photos 1 and 2 stop at the first match, but photo 3
  // goes on, since the piece with the direction may stand on either side of the matching one. In
  // "ab1234-smith-3ne-20040115.jpg" the date begins with 2 and is passed over, "3ne" gives NE and
  // "smith" sets found.
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
    const bool matches = (!pidKey.empty() && *piece == pidKey) ||
                         (!desigKey.empty() && ReplaceAll(*piece, "_", " ") == desigKey);
    if (matches) {
      found = true;
      if (photoNumber != 3) break;
    } else if (photoNumber == 3 && piece->size() > 1 && (*piece)[0] == '3') {
      // The extension is cut off because the "3" piece may end the name, as in "smith-3ne.jpg".
      // The capitals are needed since the keys are lower case and kDirections is not.
      std::string rest = ReplaceAll(ReplaceAll(piece->substr(1), ".jpg", ""), ".bmp", "");
      rest = UpperCase1252(rest);
      fileDirection = IsCompassDirection(rest) ? rest : std::string();
    }
  }
  return found;
}

}  // namespace

PhotoFolderIndex::PhotoFolderIndex(const std::string& folder) : folder_(disk::Find(folder)) {
  // The folder is found once, as it stands on disk: the found paths (shown,
  // saved, renamed, written into a KML file) are then the disk's.
  if (folder.empty() || !disk::IsFolder(disk::Exact(folder_))) {
    error_ = "Folder not found!";
    return;
  }
  std::vector<std::string> names;
  if (std::string why = ListFileNames(folder_, names); !why.empty()) {
    error_ = why;
    return;
  }
  names_.reserve(names.size());
  for (std::string& name : names) {
    Name n;
    n.key = LowerAscii(name);
    std::erase(n.key, '~');
    n.pieces = SplitNameAt(n.key, '-');
    n.name = std::move(name);
    // The place this name will have in names_ once it is pushed below. It only grows, so the lists
    // in both maps are ascending, and Find relies on that.
    const std::size_t index = names_.size();
    for (const std::string& piece : n.pieces) {
      byPiece_[piece].push_back(index);
      byDesignation_[ReplaceAll(piece, "_", " ")].push_back(index);
    }
    names_.push_back(std::move(n));
  }
}

void PhotoFolderIndex::Find(const std::string& pid, const std::string& designation, int photoNumber,
                            std::string& foundPath, std::string& direction,
                            std::string& errorText) const {
  foundPath.clear();
  direction.clear();
  errorText = error_;
  if (!error_.empty()) return;
  const std::string pidKey = LowerAscii(TrimBlanks(pid));
  const std::string desigKey = LowerAscii(TrimBlanks(designation));
  // The first name in listing order that is a photo of the number and has a
  // piece matching the PID or the designation.
  std::size_t first = names_.size();
  // Lowers `first` to the earliest name under the key that has the right number. The lists ascend,
  // so the walk ends as soon as it reaches the best position so far. With PID positions 0 and 3,
  // where 0 fails the number test, first becomes 3; a designation position 1 that passes then
  // brings it down to 1.
  const auto earliest = [&](const std::unordered_map<std::string, std::vector<std::size_t>>& map,
                            const std::string& key) {
    if (key.empty()) return;
    const auto hit = map.find(key);
    if (hit == map.end()) return;
    for (std::size_t index : hit->second) {
      if (index >= first) break;
      if (PassesPhotoNumber(names_[index].key, photoNumber)) {
        first = index;
        break;
      }
    }
  };
  earliest(byPiece_, pidKey);
  earliest(byDesignation_, desigKey);
  if (first == names_.size()) return;
  const Name& n = names_[first];
  std::string fileDirection;
  // The maps have already proved the match; this call is for the direction alone, which stays
  // empty for photos 1 and 2.
  NameMatches(n.pieces, pidKey, desigKey, photoNumber, fileDirection);
  foundPath = folder_.back() == '/' ? folder_ + n.name : folder_ + "/" + n.name;
  direction = fileDirection;
}

void FindPhotoFile(const std::string& folder, const std::string& pid,
                   const std::string& designation, int photoNumber, std::string& foundPath,
                   std::string& direction, std::string& errorText) {
  PhotoFolderIndex(folder).Find(pid, designation, photoNumber, foundPath, direction, errorText);
}

bool IsPhotoNameValid(std::string_view path) {
  if (path.empty()) return false;
  const std::string base = BaseName(path);
  for (const char c : base) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
                    c == '_' || c == '=';
    if (!ok) return false;
  }
  const std::vector<std::string> pieces = SplitNameAt(base, '-');
  if (pieces.size() < 3) return false;
  if (pieces.size() >= 4 && !IsValidPid(pieces.front())) return false;
  // Number and date are counted from the end, so after a PID the designation may itself hold
  // dashes: in "AB1234-A-B-3NE-20040115" the number is still "3NE". At least three pieces are
  // certain here, so the index cannot run below zero.
  const std::string& number = pieces[pieces.size() - 2];
  if (number.empty()) return false;
  if (number[0] == '1' || number[0] == '2') {
    if (number.size() != 1) return false;
  } else if (number[0] == '3') {
    // The longest direction has three letters, hence four characters at most. A bare "3" leaves an
    // empty direction, which is not in the list, and is refused.
    if (number.size() > 4 || !IsCompassDirection(std::string_view(number).substr(1))) return false;
  } else {
    return false;
  }
  const std::string& date = pieces.back();
  return date.size() == 8 && IsValidDescDate(date);
}

double DescriptionPhotoDate(std::string_view drCode, std::string_view dateSet,
                            std::string_view dateRecovered) {
  return ParseCompactDate(CleanDateText(DateForCode(drCode, dateSet, dateRecovered)));
}

std::string PickedPhotoDateText(std::string_view drCode, std::string_view dateSet,
                                std::string_view dateRecovered) {
  std::string text = CleanDateText(DateForCode(drCode, dateSet, dateRecovered));
  // The text for day 0, which is what DescriptionPhotoDate gives for an empty date, so the two
  // functions agree on it.
  return text.empty() ? std::string("18991230") : text;
}

double PhotoDateFromName(std::string_view path, double descriptionDate) {
  const std::string_view name = FileNamePart(path);
  const std::size_t point = name.find('.');
  if (point == std::string_view::npos) return descriptionDate;
  const std::string_view before = name.substr(0, point);
  // Nine characters hold a "15JAN2004"; a date in digits needs only the last eight of them.
  // "AB1234-X-1-20040115.jpg" gives "-20040115", in which no month stands, and then "20040115".
  const std::string_view nine = before.substr(before.size() > 9 ? before.size() - 9 : 0);
  if (HasMonthAbbreviation(nine)) {
    const double date = ParseDayMonthYear(nine);
    return date != 0 ? date : descriptionDate;
  }
  if (nine.size() >= 8) {
    const std::string_view eight = nine.substr(nine.size() - 8);
    if (IsValidDescDate(eight)) return ParseCompactDate(eight);
  }
  return descriptionDate;
}

std::string PhotoNamePiece(std::string_view text) {
  std::string out = UpperCase1252(text);
  for (char& c : out) {
    // Tested as unsigned: where char is signed, a Windows-1252 letter such as 0xC4 would be
    // negative, count as below 32 and turn into "_".
    const auto b = static_cast<unsigned char>(c);
    if (b == ' ' || b == '/' || b == '\\' || b < 32 || b == 127) c = '_';
  }
  return out;
}

std::string ProposedPhotoName(std::string_view pid, std::string_view designation,
                              int photoNumber, std::string_view direction,
                              std::string_view dateText) {
  std::string name;
  if (!pid.empty()) name = PhotoNamePiece(pid) + "-";
  name += PhotoNamePiece(designation) + "-" + std::to_string(photoNumber) +
          PhotoNamePiece(direction) + "-" + std::string(dateText) + ".jpg";
  return name;
}

std::string RenamePhotoFile(const std::string& photoPath, const std::string& newName,
                            std::string& newPath) {
  const std::string path = photoPath;  // newPath may be the same string
  newPath.clear();
  if (newName.empty() || newName == "." || newName == ".." ||
      newName.find('/') != std::string::npos || newName.find('\0') != std::string::npos)
    return "The new name must be a file name without a folder: " + newName;
  if (!disk::IsFile(path)) return "File not found: " + path;
  // The photo is found once (its folder may be kept in another case) and
  // renamed by the name found.
  const fs::path source = disk::Find(fs::path(path));
  const fs::path folder = source.parent_path();
  const std::string oldName = source.filename().string();
  const fs::path target = folder / newName;
  if (newName == oldName) {
    newPath = target.string();
    return {};
  }
  std::vector<disk::Entry> entries;
  if (std::string why = disk::List(folder.empty() ? fs::path(".") : folder, entries); !why.empty()) return why;
  const std::string newKey = LowerAscii(newName);
  // The picture's own entry is skipped, so a change of nothing but the case of its name is
  // allowed, while another file with such a name stops the rename.
  for (const disk::Entry& e : entries)
    if (e.name != oldName && LowerAscii(e.name) == newKey) return "File already exists: " + e.name;
  // The picture itself under another case of its name is no other file.
  if (disk::Exists(target) && !disk::SameFile(target, source)) return "File already exists: " + newName;
  if (!fileio::Rename(source, target)) return fileio::ErrorText(errno);
  fileio::SyncFolder(folder.empty() ? fs::path(".") : folder);
  newPath = target.string();
  return {};
}

std::string SavedPicturePath(const std::string& picturePath) {
  return StripExtension(picturePath) + ".jpg";
}

std::string StandardLabelText(std::string_view designation, std::string_view pid,
                              std::string_view picNumber, std::string_view picDirection,
                              std::string_view picDate) {
  std::string label = TrimBlanks(BlankNuls(designation)) + ", ";
  const std::string trimmedPid = TrimBlanks(BlankNuls(pid));
  if (!trimmedPid.empty()) label += trimmedPid + ", ";
  label += std::string(picNumber) + std::string(picDirection) + ", " + std::string(picDate);
  return label;
}

void FillFromCustomLabel(std::string_view label, std::string& picDirection,
                         std::string& picDate) {
  const std::vector<std::string> parts = SplitNameAt(label, ',');
  // Parts are taken by their position in the standard label with a PID: "MARK 12, AB1234, 1N,
  // 20040115" gives "1N" and "20040115".
  if (picDirection.empty() && parts.size() >= 3) picDirection = TrimBlanks(parts[2]);
  if (picDate.empty() && parts.size() >= 4) picDate = TrimBlanks(parts[3]);
}
