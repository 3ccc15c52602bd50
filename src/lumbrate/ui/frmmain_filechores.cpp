// Tools > Renumber (the observation or reset file, inst.dat, Rods.dat),
// File > Sort, File > Delete Error (.err) Files and Tools > Find Problem
// Characters in a Text File.
#include <filesystem>

#include "dfilecheck/probchars.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/build/filechores.h"
#include "leveling/build/renumber.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/busypointer.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "platform/writedoor.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/startup.h"

namespace {

const char* const kChoresTitle = "Lumbrate";

// Renumbers `path` under the hourglass; shows the failure titled "Renumber"
// and returns false when the file was left as it was.
bool RenumberShowingFailure(const std::string& path) {
  const ViewedFilesRewrite rewrite({path});
  if (!rewrite.Released()) return false;
  std::string why;
  {
    BusyPointer pointer;
    pointer.Set();
    why = RenumberFile(path);
  }
  if (why.empty()) return true;
  MsgBox(why, MsgButtons::Ok, MsgIcon::None, "Renumber");
  return false;
}

void RenumberSupportTable(const std::string& name, const char* done) {
  if (RenumberShowingFailure(SupportTablePath(name)))
    MsgBox(done, MsgButtons::Ok, MsgIcon::None, kChoresTitle);
}

}  // namespace

std::string SupportTablePath(const std::string& name) {
  const std::filesystem::path found = SupportFile(name);
  return found.empty() ? strSupportPath + name : found.string();
}

void frmMain::mnuRenumber_Click() {
  const std::string file = ObsOrResetFileName();
  if (file.empty()) {
    MsgBox(kObsFileNotSpecified, MsgButtons::Ok, MsgIcon::None, kChoresTitle);
    return;
  }
  if (RenumberShowingFailure(file))
    MsgBox("VERTOBS Renumbered!", MsgButtons::Ok, MsgIcon::None, kChoresTitle);
}

void frmMain::RenumInstDat_Click() { RenumberSupportTable("inst.dat", "INST.DAT Renumbered!"); }

void frmMain::RenumRodsDat_Click() { RenumberSupportTable("rods.dat", "RODS.DAT Renumbered!"); }

void frmMain::mnuSortFile_Click() {
  if (strVertObsFileName.empty()) {
    MsgBox("Open a .hgz file first!", MsgButtons::Ok, MsgIcon::Critical, kChoresTitle);
    return;
  }
  if (!IsExistingFile(strVertObsFileName)) {
    MsgBox("File not found!", MsgButtons::Ok, MsgIcon::Critical, kChoresTitle);
    return;
  }
  const ViewedFilesRewrite rewrite({strVertObsFileName});
  if (!rewrite.Released()) return;
  std::string why;
  {
    BusyPointer pointer;
    pointer.Set();
    why = SortObsFile(strVertObsFileName);
  }
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, kChoresTitle);
    return;
  }
  MsgBox("Sorting complete!", MsgButtons::Ok, MsgIcon::None, kChoresTitle);
}

void frmMain::mnuDeleteErrFiles_Click() {
  const std::string file = ObsOrResetFileName();
  if (file.empty()) {
    MsgBox(kObsFileNotSpecified, MsgButtons::Ok, MsgIcon::None, kChoresTitle);
    return;
  }
  const std::string folder = FolderOf(file);
  std::string why;
  const std::vector<std::string> listings = ErrorFilesIn(folder, why);
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, kChoresTitle);
    return;
  }
  if (listings.empty()) {
    MsgBox("No error files found.", MsgButtons::Ok, MsgIcon::None, kChoresTitle);
    return;
  }
  const std::string count = std::to_string(listings.size());
  const std::string question = "Delete " + count +
                               (listings.size() == 1 ? " error (.err) file in\r\n"
                                                     : " error (.err) files in\r\n") +
                               folder + " ?";
  if (MsgBox(question, MsgButtons::YesNoDefaultNo, MsgIcon::Question, kChoresTitle) !=
      MsgResult::Yes)
    return;
  why = DeleteFiles(listings);
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, kChoresTitle);
    return;
  }
  MsgBox("Error files deleted.", MsgButtons::Ok, MsgIcon::None, kChoresTitle);
}

void frmMain::mnuFindProbChar_Click() {
  // The viewer may show the report with changes: they are saved or given up
  // before the report is rewritten; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
  // The file as the disk spells it: the report is named after it.
  const std::string path = FileOnDisk(Prompts().openFile(ProblemFileDialog(kChoresTitle)));
  if (path.empty()) return;
  const std::string report = ProblemReportPath(path);
  std::string why;
  {
    BusyPointer pointer;
    pointer.Set();
    // The report is made whole from the file chosen: its lock, with no
    // reading of it, through the scan and the write.
    FileChange out;
    why = out.beginWholeOutput(report);
    if (why.empty()) why = FindProblemCharacters(path, report);
  }
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, "Find Problem Characters");
    return;
  }
  ViewFile(report, 1, 80);
}
