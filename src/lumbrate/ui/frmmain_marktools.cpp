// The Tools menu's mark-identity commands: designations, PIDs (from the
// description file or a restart file) and positions into the observation
// file's *30* records, Change SSNs with its report in the viewer, and
// Compare Elevations in the list window.
#include <filesystem>

#include "dfilecheck/lineconvert.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmListView.h"
#include "leveling/build/ui/elevcomparelist.h"
#include "leveling/build/markidentity.h"
#include "leveling/build/obsreader.h"
#include "leveling/build/obsrewrite.h"
#include "leveling/common/marksource.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/busypointer.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/fileset.h"
#include "platform/lineends.h"
#include "platform/prompts.h"
#include "platform/disk.h"
#include "platform/writelock.h"
#include "platform/settings.h"
#include "store/pathhelpers.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;

namespace {

const char* const kToolsTitle = "Lumbrate";

// Rewrites the open observation file with `pass` under the hourglass;
// shows the failure (titled `failTitle`) and returns false when the file
// was left as it was.
bool RunIdentityPass(const ObsLinesPass& pass, const std::string& failTitle = kToolsTitle) {
  const ViewedFilesRewrite rewrite({strVertObsFileName});
  if (!rewrite.Released()) return false;
  std::string why;
  {
    BusyPointer pointer;
    pointer.Set();
    why = RewriteObsFile(strVertObsFileName, pass);
  }
  if (why.empty()) return true;
  MsgBox(why, MsgButtons::Ok, MsgIcon::None, failTitle);
  return false;
}

void ShowSkipped(const std::vector<std::string>& skipped) {
  if (!skipped.empty()) MsgBox(SkippedText(skipped), MsgButtons::Ok, MsgIcon::Exclamation, kToolsTitle);
}

void ShowMismatches(const char* head, const std::vector<int>& ssns) {
  if (!ssns.empty()) MsgBox(MismatchText(head, ssns), MsgButtons::Ok, MsgIcon::Critical, kToolsTitle);
}

}  // namespace

void frmMain::mnuAddDesigToHgz_Click() {
  IdentityPass r;
  if (!RunIdentityPass([&r](std::vector<std::string>& lines) { return AddDesignationsToLines(lines, r); }))
    return;
  ShowSkipped(r.skipped);
  MsgBox(std::to_string(r.count) + " designations changed!", MsgButtons::Ok, MsgIcon::None, kToolsTitle);
}

void frmMain::mnuAddPIDsdes_Click() {
  std::string Ext = "des", DFile = strDesFileName;
  GetDescripFname(Ext, DFile);
  IdentityPass r;
  if (!RunIdentityPass([&r](std::vector<std::string>& lines) { return AddPidsToLines(lines, r); })) return;
  ShowSkipped(r.skipped);
  ShowMismatches(kPidMismatchHead, r.mismatches);
  MsgBox(std::to_string(r.count) + " PIDs added!", MsgButtons::Ok, MsgIcon::None, kToolsTitle);
}

void frmMain::mnuAddPIDsRestart_Click() {
  FileDialogRequest req;
  req.title = "Open Restart File";
  req.filter = "Load Restart Files (*.restart)|*.restart";
  req.folder = GetSetting(kToolsTitle, "Settings", "LastDesDirectory", "");
  req.defaultExt = "restart";
  const std::string path = Prompts().openFile(req);
  if (path.empty()) return;
  // Asked before the project file or the observation file is written.
  const ViewedFilesRewrite rewrite({strVertObsFileName});
  if (!rewrite.Released()) return;
  bool updateProject = MsgBox("Do you want to update .des file also?", MsgButtons::YesNo,
                              MsgIcon::None, "Add PIDs from restart file") == MsgResult::Yes;
  if (updateProject) {
    std::string error;
    IndexDesFile(strDesFileName, error);
    if (!error.empty()) {
      // An unindexed project would take records at the wrong places: the
      // project is left alone and only the observation file gets PIDs.
      MsgBox(error, MsgButtons::Ok, MsgIcon::None, kToolsTitle);
      updateProject = false;
    }
  }
  std::vector<std::string> lines;
  std::string error;
  ReadLines(path, lines, error);
  if (!error.empty()) {
    MsgBox(error, MsgButtons::Ok, MsgIcon::None, kRestartTitle);
    return;
  }
  std::vector<std::string> skipped;
  const std::vector<RestartPid> pids = ParseRestartLines(lines, skipped);
  // The mark table takes the PIDs first and the .hgz file is written from
  // it; the .des file only after that, so an .hgz file that cannot be
  // replaced leaves both files as they were.
  ApplyRestartPids(pids, false, skipped);
  IdentityPass r;
  if (!RunIdentityPass([&r](std::vector<std::string>& l) { return AddPidsToLines(l, r); }, kRestartTitle))
    return;
  const int projectCount = updateProject ? ApplyRestartPids(pids, true, skipped) : 0;
  skipped.insert(skipped.end(), r.skipped.begin(), r.skipped.end());
  ShowSkipped(skipped);
  ShowMismatches(kPidMismatchHead, r.mismatches);
  MsgBox(std::to_string(r.count) + " PIDs added to .hgz file.\r\n" + std::to_string(projectCount) +
             " PIDs added to .des file.",
         MsgButtons::Ok, MsgIcon::None, kToolsTitle);
}

void frmMain::mnuAddPos_Click() {
  IdentityPass r;
  if (!RunIdentityPass([&r](std::vector<std::string>& lines) { return AddPositionsToLines(lines, r); }))
    return;
  ShowSkipped(r.skipped);
  if (!r.mismatches.empty()) {
    ShowMismatches(kPosMismatchHead, r.mismatches);
    return;
  }
  MsgBox("Positions added/changed!", MsgButtons::Ok, MsgIcon::None, kToolsTitle);
}

void frmMain::mnuChgSSN_Click() {
  // The viewer may show the report with changes: they are saved or given up
  // before the observation file and the report are rewritten; Cancel writes
  // nothing.
  if (!ReleaseEditWindowText()) return;
  std::string Ext = "des", DFile = strDesFileName;
  GetDescripFname(Ext, DFile);
  const ViewedFilesRewrite rewrite({strVertObsFileName});
  if (!rewrite.Released()) return;
  BusyPointer pointer;
  pointer.Set();
  // The file is read and written under its lock, let go while a box waits
  // for the user; a write after one goes only over the file as it was read.
  const fs::path obsFile = FileOnDisk(fs::path(strVertObsFileName));
  FileWriteLock lock;
  std::vector<std::string> lines;
  std::string why = lock.take(obsFile);
  const disk::Stamp read = disk::StampOf(obsFile);
  if (why.empty()) why = ReadObsFileLines(strVertObsFileName, lines);
  if (!why.empty()) {
    lock.release();
    pointer.Restore();
    MsgBox(why + "\r\nUnable to open .hgz file!", MsgButtons::Ok, MsgIcon::None, kToolsTitle);
    return;
  }
  SsnChange change;
  MapSsns(lines, change);
  if (!change.noMatch.empty() || !change.clashes.empty()) lock.release();
  for (const std::string& d : change.noMatch)
    MsgBox("No match found for " + d, MsgButtons::Ok, MsgIcon::None, kToolsTitle);
  if (!change.clashes.empty()) {
    pointer.Restore();
    std::vector<std::string> none;
    MsgBox(RenumberSsnLines(none, change), MsgButtons::Ok, MsgIcon::Critical, kToolsTitle);
    return;
  }
  const fs::path report = ScratchFolder() / kChangeSsnReportName;
  // The lines mapped and checked above are the ones renumbered and written.
  // The report lists the changes of the new file: the two are replaced as
  // one set, so a report that cannot be written leaves the file as it was.
  if (!change.noMatch.empty()) why = lock.takeIfUnchanged(obsFile, read);
  if (why.empty()) why = RenumberSsnLines(lines, change);
  if (why.empty())
    why = ReplaceFileSet({{strVertObsFileName, JoinCrLf(lines), OldVersion::ToRecycleBin},
                          {report, ChangeSsnReport(change), OldVersion::Delete}});
  lock.release();
  if (!why.empty()) {
    pointer.Restore();
    if (why.find(kRecycleBinFailure) == std::string::npos &&
        why.find(report.string()) != std::string::npos)
      why += "\r\nUnable to write to program directory!";
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, kToolsTitle);
    return;
  }
  // The table read again from the job's own description file (a D-file or
  // a description file as well as a project; nothing when it has none).
  // What the observation file filled in went by the numbers it no longer
  // uses: it is not put back.
  runMarks.fromObs.clear();
  if (!markSourceRead.kind.empty()) {
    const MarkSourceRead source = markSourceRead;
    std::string ignored;
    LoadMarkSource(source.kind, source.path, ignored);
  }
  // The marks the file uses are those of its new numbers.
  MarkPointsInObs(lines);
  pointer.Restore();
  ShowSkipped(change.skipped);
  MsgBox(std::to_string(change.changes) + " SSNs changed!", MsgButtons::Ok, MsgIcon::None,
         kToolsTitle);
  ViewFile(report.string(), 0, 80);
}

void frmMain::mnuChangeElev_Click() {
  if (FileKind(strVertObsFileName) == kFileKindUnix) {
    const ViewedFilesRewrite rewrite({strVertObsFileName});
    if (!rewrite.Released()) return;
    std::string why;
    UnixToDosFile(strVertObsFileName, why);
    if (!why.empty()) {
      MsgBox(why, MsgButtons::Ok, MsgIcon::None, kToolsTitle);
      return;
    }
  }
  // The list reads and saves the open observation file; its CSV file goes
  // beside it.
  ListViewCsvFolder = [] { return FolderOf(strVertObsFileName); };
  ShowElevCompareList(this, strVertObsFileName);
}
