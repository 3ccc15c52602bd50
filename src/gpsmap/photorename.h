#pragma once
// Photo renaming: the two Tools commands that bring the pictures of one
// folder to the photo naming rule (photofiles.h), PID-DESIGNATION-KIND-
// yyyymmdd.ext, and write a report of what they did.
//
//  - RenamePhotosUsingProject matches the JPEG pictures to the marks of a
//    project by designation or PID; the mark's D/R date stands in for a
//    missing or early photo date. Report "<project stem>_Ren.txt".
//  - RenamePhotosWithoutProject reads PID, kind, date and designation from
//    each name; a name with a PID only gets its designation from the
//    agency (a look-up the caller passes); a picture it cannot name gets a
//    trailing "~". Report "Photo_Rename_Report.txt" in the photo folder.
//
// Rules a newcomer must not break:
//  - A rename never replaces a file: a new name taken already (in any letter
//    case) leaves the picture as it is; the report says so and it is not
//    counted as renamed.
//  - Designations and PIDs become name pieces through PhotoNamePiece, so no
//    name piece can hold "/" or a control character.
//  - Folders are visited in name order; a failure stops the command, keeps
//    the renames done so far and writes the report as far as it got.
//  - Report columns: old name at 1, new name at 50, D/R date at 100, photo
//    date at 110; an item whose column the line has already reached starts
//    at that column of a new line.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A file of a photo folder: its name and its creation time (birth time
// where the file system keeps one, else the modification time) as a local
// day number.
struct PhotoFolderFile {
  std::string name;
  double created = 0;
};

// The plain files of `folder`, in name order; "" or the failure in `error`
// ("Folder not found!" for a missing folder). Creation times only when
// `withTimes` (each costs a look at the file).
std::vector<PhotoFolderFile> ListPhotoFolder(const std::string& folder, std::string& error,
                                             bool withTimes = true);

// A "JPEG Image": a name ending in .jpg, .jpeg, .jpe or .jfif, any case.
bool IsJpegImageName(std::string_view name);

// The report heading line and the blank line after it.
std::string PhotoRenameHeading();

// The report of Rename Photos Using .des File: "<project stem>_Ren.txt".
std::string PhotoRenameReportPath(const std::string& projectPath);

// The report's heading is written before the first rename, so a report that
// cannot be written stops a command with nothing renamed.
struct PhotoRenameResult {
  std::string reportPath;  // the report file ("" when none was written)
  std::string report;      // the report's text (as far as made, also when not written)
  std::string error;       // "" or why the command stopped
  int renamed = 0;
};

// Rename Photos Using .des File: the project at `projectPath`, the pictures
// of `photoFolder`.
PhotoRenameResult RenamePhotosUsingProject(const std::string& projectPath,
                                           const std::string& photoFolder);

// The designation of a PID from the agency ("" when none came).
using PhotoDesignationLookUp = std::function<std::string(const std::string& pid)>;

// Rename Photos Without .des File. `progress` is called once per file
// examined (not for skipped ones).
PhotoRenameResult RenamePhotosWithoutProject(const std::string& photoFolder,
                                             const PhotoDesignationLookUp& lookUp,
                                             const std::function<void()>& progress = {});

// The designation row of the agency's one-PID data table ("" without one),
// blanks as "_".
std::string PhotoDesignationFromReply(std::string_view reply);
// The look-up RenamePhotosWithoutProject uses in the program: one request
// of the PID's data table; a failed request gives "".
std::string FetchPhotoDesignation(const std::string& pid);
