#pragma once
// The names of the open project's files, and the disk steps of opening,
// creating and copying a project that come before any record is read.
//
// Rules a newcomer must not break:
//  - strDesFileName (projectfile.h) names the project. The side files are
//    derived from it: base = strDesFileName less its last four characters
//    (the ".des"). Every command that names the project (File New, opening,
//    Save as) names all of them after it, so that no later command reads or
//    replaces a file of the project open before.
//  - A copy of a project is made beside its target and flushed before it
//    takes the target's name; a failure at any step leaves the project file
//    where it was with the same bytes. Nothing here shows a message: every
//    failure comes back as a text, empty on success.
#include <filesystem>
#include <string>

#include "platform/writelock.h"

// Side files of the open project (empty until a project names them).
extern std::string strErrFileName;  // error listing / import log
extern std::string strHaFileName;   // unified description file (.ha)
extern std::string strInxFileName;  // mark index (.inx)
extern std::string strTxtFileName;  // text listing (_t.txt)
extern std::string strPoiFileName;  // point-of-interest list (_poi.csv)
extern std::string strCsvFileName;  // mark list (.csv)
extern std::string strNbrFileName;  // neighbour report (.nbr)
extern std::string strDisFileName;  // discrepancy report (.dis)
extern std::string strGflFileName;  // GPS project file (.gfl)

// Which command names the project: each sets every side-file name from the
// new base; they differ only in the error file.
enum class SideFileEvent {
  NewProject,  // base + "_des.err"
  Opened,      // set by the caller from the chosen file (ErrFileNameForChosen)
  SavedAs      // base + ".err", as opening the copy names it
};
// Each name is the file on disk in any letter case ("BAY.DIS" beside
// "BAY.DES"; FileOnDisk), else the built spelling.
void SetSideFileNames(SideFileEvent event);

// The error file of a chosen file: its path without its extension, + ".err"
// ("survey.dsc.83" gives "survey.dsc.err").
std::string ErrFileNameForChosen(const std::string& chosenPath);

// What a file chosen to open is, by the end of its name, and the project
// file it is opened as.
enum class ChosenKind {
  Project,     // opened as it is
  UnifiedHa,   // ends in "ha": unified description file
  UnifiedLst,  // ends in "lst": unified description file, country asked first
  DFile        // ".dsc", ".dsc.27", ".dsc.83", ".dsc.pr": D-file
};
struct ChosenFile {
  ChosenKind kind = ChosenKind::Project;
  std::string desFileName;   // the project file it opens as
  std::string warningTitle;  // title of the "exists" question of a conversion
};
// The project a converted file opens as is the one on disk in any letter
// case ("BAY.DES" for "BAY.DSC").
ChosenFile ClassifyChosenFile(const std::string& path);

// Every program-wide name a project command changes, to put back when an
// opening fails.
struct ProjectNames {
  std::string des, err, ha, inx, txt, poi, csv, nbr, dis, gfl;
  static ProjectNames Current();
  void Restore() const;
};

// Leaves a copy of the project file's present version in the recycle bin
// while the file stays in place with the same bytes, permissions and
// modification time: the file is copied to a scratch name of its own beside
// it (ScratchPathBeside) and flushed, the project file goes to the recycle
// bin, and the copy takes its name; no other file of the folder (a user's
// "job.bak" beside "job.des") is written or removed. The project's write
// lock is held throughout. A missing file is not an error (nothing to keep).
// The project goes to the recycle bin only once the copy is complete; when
// the recycle bin cannot take it, the copy is removed and the project file is
// left as it was. Returns "" on success, else "Unable to save original to
// recycle bin!" and what went wrong.
std::string KeepCopyInRecycleBin(const std::string& projectPath);

// Copies the project file `from` to `to` (Save as). An existing `to` goes to
// the recycle bin; the copy is complete and flushed before it takes the
// name, so a failure leaves `to` as it was. Copying a file onto itself
// leaves it whole.
std::string CopyProjectFile(const std::string& from, const std::string& to);

// Sends an existing file that a new project or a conversion is about to
// replace to the recycle bin. "" when it went (or did not exist); otherwise
// the file is where it was and the text says why.
std::string RecycleReplacedFile(const std::string& path);

// An existing project that an import is to replace (File > Open of a D-file
// or unified file of its name): set aside beside its place
// (".<name>.aside", platform/recovery.h) while the import makes the new
// project from nothing, and sent to the recycle bin under its own name only
// once the import has made it. Unless Replaced() succeeded, whatever the
// import left at the name goes and the project comes back when the object
// goes, as it was. The project's lock is taken before it is set aside (a
// write of the other program under way ends first, and goes to the bin with
// it; what a killed writer left beside the project is settled first) and
// held until then. After a kill of the import, the next taker of the name's
// lock (an opening, a writer) brings the project back when the name is
// free, or gives it a name of its own beside it and tells the user.
class ProjectSetAside {
 public:
  ProjectSetAside() = default;
  ProjectSetAside(const ProjectSetAside&) = delete;
  ProjectSetAside& operator=(const ProjectSetAside&) = delete;
  ~ProjectSetAside();
  // Sets the project at `path` aside: "" when done (or when nothing is
  // there), else why (a folder, a refused rename; nothing moved).
  std::string SetAside(const std::string& path);  // or the lock's refusal
  // The import made the new project at the name: the one set aside goes to
  // the recycle bin, the new one stays. "" or why (the new project is then
  // given up and the old one is back at its name).
  std::string Replaced();

 private:
  FileWriteLock lock_;
  std::filesystem::path path_;
  std::filesystem::path aside_;
};
