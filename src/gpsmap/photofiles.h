#pragma once
// Mark photographs on disk: finding photo 1, 2 or 3 of a mark in the
// project's photo folder, the naming rule of photo files, the photo's date,
// the name a photo is offered when it breaks the rule, and the rename.
//
// A photo file is named PID-DESIGNATION-NUMBER-DATE.ext or
// DESIGNATION-NUMBER-DATE.ext: DESIGNATION in capitals with "_" for each
// blank, NUMBER "1" (mark), "2" (monument) or "3" followed by a compass
// direction (area, "3NNE"), DATE yyyymmdd.
//
// Rules a newcomer must not break:
//  - Folders are listed in name order (byte order of the names), so which of
//    several matching files is found does not depend on the file system.
//  - The search ignores letter case (ASCII) and every "~" of a name; the
//    found path keeps the name exactly as listed.
//  - Nothing here shows anything: failures come back as error texts.
//  - A rename never replaces a file: a name that exists, or differs from an
//    existing one only in letter case (one file on the platforms these
//    photos come from), is refused.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The pieces of a name between the `sep` characters, in order (two in a
// row give an empty piece; no `sep` gives the whole name).
std::vector<std::string> SplitNameAt(std::string_view name, char sep);

// The 16 compass directions of photo 3, "N" to "NNW", in capitals.
bool IsCompassDirection(std::string_view direction);

// Looks for photo `photoNumber` (1, 2 or 3) of the mark with `pid` or
// `designation` in `folder` (a folder path; a final separator is optional).
// Out: the found file's path (the folder as it stands on disk, its parts
// found in any letter case, a separator when it had none, and the name as
// listed) or "", the compass direction of photo 3 in capitals
// (or "" when the piece after the "3" is not one), and "" or an error text:
// "Folder not found!" for a missing folder, else the failure's description.
// Photos 1 and 2 must be .jpg files; photo 3 may have any extension. An
// empty PID or designation matches no piece of a name.
void FindPhotoFile(const std::string& folder, const std::string& pid,
                   const std::string& designation, int photoNumber, std::string& foundPath,
                   std::string& direction, std::string& errorText);

// A photo folder listed once, for a command that looks up the photos of
// many marks: Find answers exactly as FindPhotoFile would on the folder as
// it was when listed, without listing it again.
class PhotoFolderIndex {
 public:
  explicit PhotoFolderIndex(const std::string& folder);
  void Find(const std::string& pid, const std::string& designation, int photoNumber,
            std::string& foundPath, std::string& direction, std::string& errorText) const;

 private:
  struct Name {
    std::string name;                 // as listed
    std::string key;                  // lower case, without "~"
    std::vector<std::string> pieces;  // the key split at "-"
  };
  std::string folder_;
  std::string error_;
  std::vector<Name> names_;  // in name order
  // Piece (and piece with "_" read as blank) to the names holding it, in order.
  std::unordered_map<std::string, std::vector<std::size_t>> byPiece_;
  std::unordered_map<std::string, std::vector<std::size_t>> byDesignation_;
};

// True when the base name of `path` (no folder, no extension) follows the
// naming rule: only A-Z, 0-9, "+", "-", "_" and "="; three or more pieces at
// "-", the first a valid PID when there are four or more; the second-to-last
// "1", "2" or "3" with a direction; the last a valid yyyymmdd date.
bool IsPhotoNameValid(std::string_view path);

// The description date of a photo: the date set when `drCode` is "D", else
// the recovery date; NULs read as blanks, blanks trimmed, read as a compact
// date (yyyy, yymmdd, yyyymmdd). 0 (30 December 1899) when it is no date.
double DescriptionPhotoDate(std::string_view drCode, std::string_view dateSet,
                            std::string_view dateRecovered);

// The date text of a photo picked by hand: the description's date text for
// the code, NULs and blanks trimmed, as it stands, or "18991230" when empty.
std::string PickedPhotoDateText(std::string_view drCode, std::string_view dateSet,
                                std::string_view dateRecovered);

// The date of a found photo from its file name: the up to 9 characters before
// the first "." of the name, read as ddMMMyyyy when they hold a month
// abbreviation from their second character on, else their last 8 as
// yyyymmdd when those are a valid description date; otherwise (and when a
// ddMMMyyyy text is no date) `descriptionDate`.
double PhotoDateFromName(std::string_view path, double descriptionDate);

// A designation (or PID) as a piece of a photo name: capitals, each blank
// "_", and "/", "\", NUL and other control characters "_" too, so the piece
// never names a folder.
std::string PhotoNamePiece(std::string_view text);

// The name offered for a photo that breaks the rule:
// [PID-]DESIGNATION-<number><direction>-<date>.jpg, e.g.
// "AB1234-SMITH_1934-3NE-20040115.jpg".
std::string ProposedPhotoName(std::string_view pid, std::string_view designation,
                              int photoNumber, std::string_view direction,
                              std::string_view dateText);

// Gives the file at `path` the bare name `newName` in the same folder.
// Returns "" and sets `newPath`, or the reason nothing was renamed: an empty
// name, a name holding "/" (or "." / ".."), a missing file, a name taken
// already (any letter case), or the system's refusal.
std::string RenamePhotoFile(const std::string& path, const std::string& newName,
                            std::string& newPath);

// The file a labelled picture is saved to: `picturePath` with a ".jpg"
// extension (".JPG", ".bmp", ".gif", ".jpeg" ... become ".jpg"; a name
// without extension gets ".jpg").
std::string SavedPicturePath(const std::string& picturePath);

// The standard label of a photo: "<designation>, [<PID>, ]<number><direction>,
// <date>" (designation and PID trimmed; the PID part only when it is not
// empty), e.g. "MARK 12, AB1234, 1N, 20040115".
std::string StandardLabelText(std::string_view designation, std::string_view pid,
                              std::string_view picNumber, std::string_view picDirection,
                              std::string_view picDate);

// A typed label fills an empty direction from its third comma-separated
// part and an empty date from its fourth (trimmed); missing parts leave
// them empty, values already set stay.
void FillFromCustomLabel(std::string_view label, std::string& picDirection,
                         std::string& picDate);
