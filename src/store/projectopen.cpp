#include "store/projectopen.h"
#include "store/projectkind.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/fileops.h"
#include "platform/programstate.h"
#include "store/pathhelpers.h"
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

std::string Errno(int e) { return std::strerror(e); }

// "Unable to save original to recycle bin!" and the reason on a line of its own.
std::string BinFailure(const std::string& why) {
  std::string text = kRecycleBinFailure;
  text += "\r\n";
  text += why;
  return text;
}

// Flushes a written file to disk.
std::string Flush(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Errno(errno);
  std::string why;
  if (::fsync(fd) != 0) why = Errno(errno);
  ::close(fd);
  return why;
}

}  // namespace

void SetSideFileNames(SideFileEvent event) {
  const std::string base = DropLast(strDesFileName, 4);
  strInxFileName = FileOnDisk(base + ".inx");
  strHaFileName = FileOnDisk(base + ".ha");
  if (event == SideFileEvent::SavedAs) return;
  if (event == SideFileEvent::NewProject) strErrFileName = FileOnDisk(base + "_des.err");
  strTxtFileName = FileOnDisk(base + "_t.txt");
  strPoiFileName = FileOnDisk(base + "_poi.csv");
  strCsvFileName = FileOnDisk(base + ".csv");
  if (event == SideFileEvent::Opened) {
    strNbrFileName = FileOnDisk(base + ".nbr");
    strDisFileName = FileOnDisk(base + ".dis");
    strGflFileName = FileOnDisk(base + ".gfl");
  }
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
    return {ChosenKind::Project, path, ""};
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
  std::error_code ec;
  const fs::path project(projectPath);
  if (!fs::exists(fs::symlink_status(project, ec))) return {};
  if (!fs::is_regular_file(project, ec)) return projectPath + " is not a file.";
  // The copy sits beside the project as base + ".bak"; a project whose name
  // does not end in ".des" gets ".bak" added, so the copy never lands in
  // another folder or on the project itself.
  const bool desName = Lower(LastChars(projectPath, 4)) == ".des";
  const fs::path bak = FileOnDisk((desName ? DropLast(projectPath, 4) : projectPath) + ".bak");
  auto dropCopy = [&] {
    std::error_code ignored;
    fs::remove(bak, ignored);
  };
  const std::string cannotCopy =
      BinFailure("Unable to copy " + projectPath + " to " + bak.string() + ": ");

  const auto written = fs::last_write_time(project, ec);
  if (ec) return cannotCopy + ec.message();
  if (!fs::copy_file(project, bak, fs::copy_options::overwrite_existing, ec) || ec) {
    std::string why = ec ? ec.message() : "copy failed";
    dropCopy();
    return cannotCopy + why;
  }
  if (std::string why = Flush(bak); !why.empty()) {
    dropCopy();
    return cannotCopy + why;
  }
  if (fs::file_size(bak, ec) != fs::file_size(project, ec) || ec) {
    dropCopy();
    return cannotCopy + "the copy is incomplete";
  }
  fs::last_write_time(bak, written, ec);  // a lost time stamp is no failure

  fs::path trashed;
  if (std::string why = MoveToRecycleBin(project, &trashed); !why.empty()) {
    dropCopy();
    return BinFailure(why);
  }
  if (::rename(bak.c_str(), project.c_str()) == 0) return {};

  // The copy cannot take the name: bring the original back from the bin.
  const std::string why = Errno(errno);
  if (::rename(trashed.c_str(), project.c_str()) == 0) {
    fs::remove(trashed.parent_path().parent_path() / "info" /
                   (trashed.filename().string() + ".trashinfo"),
               ec);
    dropCopy();
    return "Unable to rename " + bak.string() + " to " + projectPath + ": " + why;
  }
  return "Unable to rename " + bak.string() + " to " + projectPath + ": " + why +
         "\r\nThe project is in the recycle bin: " + trashed.string() +
         "\r\nIts copy is " + bak.string();
}

bool ProjectIsReadOnly(const std::string& path) {
  if (::access(path.c_str(), F_OK) != 0) return false;  // a missing file is no project to view
  if (::access(path.c_str(), W_OK) != 0) return true;
  const fs::path folder = fs::path(path).parent_path();
  return ::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0;
}

std::string CopyProjectFile(const std::string& from, const std::string& to) {
  std::string bytes;
  if (std::string why = ReadWholeFile(from, bytes); !why.empty()) return why;
  return ReplaceFileSafely(to, bytes, OldVersion::ToRecycleBin);
}

std::string RecycleReplacedFile(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return {};
  if (fs::is_directory(path, ec)) return path + " is a folder.";
  if (std::string why = MoveToRecycleBin(path); !why.empty()) return BinFailure(why);
  return {};
}
