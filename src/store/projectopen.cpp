#include "store/projectopen.h"
#include "store/projectkind.h"
#include "store/newproject.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/recovery.h"
#include "platform/programstate.h"
#include "platform/writelock.h"
#include "store/pathhelpers.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;

std::string strErrFileName, strHaFileName, strInxFileName, strTxtFileName, strPoiFileName,
    strCsvFileName, strNbrFileName, strDisFileName, strGflFileName;

namespace {
void ResetSideFileNames() {
  for (std::string* s : {&strErrFileName, &strHaFileName, &strInxFileName, &strTxtFileName,
                         &strPoiFileName, &strCsvFileName, &strNbrFileName, &strDisFileName,
                         &strGflFileName})
    s->clear();
}
}  // namespace
PV_PROGRAM_STATE(ResetSideFileNames);

namespace {

// `text` less its last `n` characters ("" when it is shorter).
std::string DropLast(const std::string& text, std::size_t n) {
  return text.size() > n ? text.substr(0, text.size() - n) : std::string();
}

std::string LastChars(const std::string& text, std::size_t n) {
  return text.size() > n ? text.substr(text.size() - n) : text;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// "Unable to save original to recycle bin!" and the reason on a line of its own.
std::string BinFailure(const std::string& why) {
  std::string text = kRecycleBinFailure;
  text += "\r\n";
  text += why;
  return text;
}

}  // namespace

void SetSideFileNames(SideFileEvent event) {
  const std::string base = DropLast(strDesFileName, 4);
  strInxFileName = FileOnDisk(base + ".inx");
  strHaFileName = FileOnDisk(base + ".ha");
  if (event == SideFileEvent::NewProject) strErrFileName = FileOnDisk(base + "_des.err");
  if (event == SideFileEvent::SavedAs) strErrFileName = ErrFileNameForChosen(strDesFileName);
  strTxtFileName = FileOnDisk(base + "_t.txt");
  strPoiFileName = FileOnDisk(base + "_poi.csv");
  strCsvFileName = FileOnDisk(base + ".csv");
  strNbrFileName = FileOnDisk(base + ".nbr");
  strDisFileName = FileOnDisk(base + ".dis");
  strGflFileName = FileOnDisk(base + ".gfl");
}

std::string ErrFileNameForChosen(const std::string& chosenPath) {
  return FileOnDisk(StripExtension(chosenPath) + ".err");
}

ChosenFile ClassifyChosenFile(const std::string& path) {
  ChosenFile c;
  const std::string end7 = Upper(LastChars(path, 7));
  if (Lower(LastChars(path, 2)) == "ha") {
    c = {ChosenKind::UnifiedHa, DropLast(path, 3) + ".des", "Open .ha file"};
  } else if (Lower(LastChars(path, 3)) == "lst") {
    c = {ChosenKind::UnifiedLst, DropLast(path, 4) + ".des", "Open .lst file"};
  } else if (Lower(LastChars(path, 3)) == "dsc") {
    c = {ChosenKind::DFile, DropLast(path, 4) + ".des", "Open .dsc file"};
  } else if (end7 == ".DSC.27" || end7 == ".DSC.83" || end7 == ".DSC.PR") {
    c = {ChosenKind::DFile, DropLast(path, 7) + "_" + Lower(end7.substr(5)) + ".des",
         "Open .dsc file"};
  } else {
    return {ChosenKind::Project, FileOnDisk(path), ""};
  }
  // The project beside the chosen file, in any letter case.
  c.desFileName = FileOnDisk(c.desFileName);
  return c;
}

ProjectNames ProjectNames::Current() {
  return {strDesFileName, strErrFileName, strHaFileName,  strInxFileName, strTxtFileName,
          strPoiFileName, strCsvFileName, strNbrFileName, strDisFileName, strGflFileName};
}

void ProjectNames::Restore() const {
  strDesFileName = des;
  strErrFileName = err;
  strHaFileName = ha;
  strInxFileName = inx;
  strTxtFileName = txt;
  strPoiFileName = poi;
  strCsvFileName = csv;
  strNbrFileName = nbr;
  strDisFileName = dis;
  strGflFileName = gfl;
}

std::string KeepCopyInRecycleBin(const std::string& projectPath) {
  if (!disk::Exists(projectPath)) return {};
  // The project is found once; every step below acts on that file and its
  // copy by their names as they stand, so no step meets another file whose
  // name differs only in case (once the project is in the recycle bin, a
  // lookup of its name would find such a file and the copy would take its
  // place).
  const disk::Exact project(disk::Find(fs::path(projectPath)));
  const disk::Info info = disk::InfoOf(project);
  if (!info.isFile) return projectPath + " is not a file.";
  // The copy sits beside the project under a scratch name of its own (on the
  // same file system, so that it can take the project's name), never on a
  // file of the user's: a "job.bak" beside "job.des" is the user's and stays
  // as it is. The project's write lock is held for the whole exchange, so no
  // recovery of another run takes the copy for a killed writer's left-over.
  const std::string found = project.string();
  FileWriteLock lock;
  if (std::string why = lock.take(project.path()); !why.empty()) return why;
  // A copy an earlier opening killed part way left beside the project is
  // scratch (the project is at its name).
  if (lock.takenFresh()) RemoveScratchFilesBeside(project.path());
  const disk::Exact bak(ScratchPathBeside(project.path()));
  auto dropCopy = [&] { disk::RemoveQuietly(bak); };
  const std::string cannotCopy =
      BinFailure("Unable to copy " + found + " to " + bak.string() + ": ");

  const std::int64_t written = info.modifiedNs;
  if (std::string why = disk::CopyFile(project, bak, false); !why.empty()) {
    dropCopy();
    return cannotCopy + why;
  }
  if (disk::Size(bak) != disk::Size(project) || disk::Size(bak) < 0) {
    dropCopy();
    return cannotCopy + "the copy is incomplete";
  }
  disk::SetModifiedNs(bak, written);  // a lost time stamp is no failure

  // The copy takes the project's name in one step while the project keeps a
  // second name beside it (".<name>.old"), which then goes to the recycle
  // bin under the project's name (ReplaceFileWith): at no point is the name
  // empty with the only whole copy under a scratch name. A kill before the
  // bin leaves the second name, which the next look at the project sends
  // on to the bin (recovery.h).
  if (std::string why = ReplaceFileWith(project.path(), bak.path(), OldVersion::ToRecycleBin); !why.empty()) {
    // The copy goes unless it is what stands in for the project (the
    // failure message names it then).
    if (disk::Exists(project)) dropCopy();
    // (Its refusal by the recycle bin is said first, once.)
    const std::size_t at = why.rfind(kRecycleBinFailure);
    if (at != std::string::npos && at >= 2 && why.compare(at - 2, 2, "\r\n") == 0 &&
        at + std::strlen(kRecycleBinFailure) == why.size())
      return BinFailure(why.substr(0, at - 2));
    return BinFailure(why);
  }
  return {};
}

// The one question the writers ask too (IsReadOnlyFile): what the open
// announces is what they do.
bool ProjectIsReadOnly(const std::string& path) { return IsReadOnlyFile(path); }

std::string CopyProjectFile(const std::string& from, const std::string& to) {
  std::string bytes;
  if (std::string why = ReadWholeFile(from, bytes); !why.empty()) return why;
  return ReplaceFileSafely(to, bytes, OldVersion::ToRecycleBin);
}

std::string RecycleReplacedFile(const std::string& path) {
  if (!disk::Exists(path)) return {};
  if (disk::IsFolder(path)) return path + " is a folder.";
  if (std::string why = MoveToRecycleBin(path); !why.empty()) return BinFailure(why);
  return {};
}

ProjectSetAside::~ProjectSetAside() {
  if (aside_.empty()) return;
  // The import made nothing (or what it made was given up): the project
  // comes back at its name.
  if (disk::Exists(path_)) disk::RemoveQuietly(path_);
  disk::Rename(aside_, path_);
  lock_.release();
}

std::string ProjectSetAside::SetAside(const std::string& named) {
  // The project as it is spelt on disk: its lock and the name it is set
  // aside under are its own.
  const fs::path path = disk::Find(fs::path(named));
  if (!disk::Exists(path)) return {};
  if (disk::IsFolder(path)) return named + " is a folder.";
  // A write of the other program under way ends before the project moves:
  // set aside mid-write, a replacement of the other's would land at the
  // name, under the new project, and be lost with no copy anywhere. The
  // lock taken settles first what a killed writer left beside the project
  // (a set's journal, an undo file, a project an earlier import set aside),
  // so that none of it is played later over the import's project.
  if (std::string why = lock_.take(path); !why.empty()) return why;
  // Not a scratch file's name: the scratch files beside the project that a
  // writer finds under its lock are a killed writer's and are removed, and
  // this is the user's project until the import has made its replacement.
  // After a kill, the next taker of the project's name brings it back, or
  // names it to the user when the name is taken (recovery.h).
  const fs::path aside = AsidePathOf(path);
  if (disk::Exists(disk::Exact(aside))) {
    lock_.release();
    return named + " could not be set aside: " + aside.string() + " is there.";
  }
  if (std::string why = disk::Rename(path, aside); !why.empty()) {
    lock_.release();
    return why;
  }
  path_ = path;
  aside_ = aside;
  return {};
}

std::string ProjectSetAside::Replaced() {
  if (aside_.empty()) return {};
  // The new project steps aside while the old one takes its name back, so
  // that the recycle bin keeps the old one under that name.
  const fs::path made = ScratchPathBeside(path_);
  if (std::string why = disk::Rename(path_, made); !why.empty()) return why;
  if (std::string why = disk::Rename(aside_, path_); !why.empty()) {
    disk::RemoveQuietly(made);
    return why;
  }
  aside_.clear();
  std::string why = ReplaceFileWith(path_, made, OldVersion::ToRecycleBin);
  if (!why.empty()) disk::RemoveQuietly(made);
  lock_.release();
  return why;
}

std::string NewFileRefusal(const std::string& named) {
  const fs::path path = disk::Find(fs::path(named));
  auto refused = [&path](int err) { return "Unable to replace " + path.string() + ": " + std::strerror(err); };
  if (disk::IsFolder(path)) return refused(EISDIR);
  if (disk::Exists(path) && !disk::CanWrite(path)) return refused(errno != 0 ? errno : EACCES);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (!disk::CanWrite(folder)) return refused(errno != 0 ? errno : EACCES);
  return {};
}

void MakeProjectWithHeader(const std::string& path, std::string& errorText) {
  errorText = RecordEndMessage(CurDesc, true);
  if (!errorText.empty()) return;
  CurDesc.ProgVersion = RecordVersionText();
  CurDesc.EndMark = "@";
  const std::string header(RecordBytes(CurDesc));
  if (std::string why = ReplaceFileSafely(fs::path(path), header, OldVersion::ToRecycleBin); !why.empty()) {
    errorText = why;
    return;
  }
  ForgetPickedPhotoFolder();
  IndexDesFile(path, errorText);
}
