// The D-file commands of the main window: Export > D-file (All Marks,
// Selected Marks), Check > D-File and Tools > Merge > .dsc Files. The writer,
// reader and checker do the work; these handlers ask, call and show.
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <filesystem>
#include <optional>

#include "desctext/ui/picklists.h"
#include "dfilecheck/checkanswers.h"
#include "dfilecheck/checkstate.h"
#include "dfilecheck/dfilecheck.h"
#include "dfilecheck/ui/checkprogress.h"
#include "exchange/dfilemarklist.h"
#include "exchange/dfilereader.h"
#include "exchange/dfilewriter.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmGetFile.h"
#include "parvane/ui/frmmain.h"
#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/confirmeddata.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/anglehelpers.h"
#include "store/maintenance.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectkind.h"
#include "store/projectopen.h"
#include "store/ui/textview.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

namespace {

const char* const kDscTitle = "Parvane";

// A failure of the compression an export starts with, naming the project.
std::string CompressFailure(const std::string& why) {
  return "Unable to compress the project " + strDesFileName + " before the export:\r\n" + why;
}
const char* const kDscFilter = "D-Files (*.dsc)|*.dsc";

std::string HomeFolder() { return disk::HomeFolder().string() + "/"; }

// The project's D-file: the project path without its extension, ".dsc".
std::string ProjectDFilePath() { return FileOnDisk(StripExtension(strDesFileName) + ".dsc"); }

// The start date of the project's horizontal data, proposed as the first
// observation date.
std::string ProposedObsDate(QWidget* owner) {
  // As the user confirmed it, else as stored; the window is not made for it.
  if (IsHorzDataSetFormLoaded() && HorzDataSetForm(owner)->Tag == QLatin1String("Okay"))
    return ToCp1252(HorzDataSetForm(owner)->txtDtStart->text());
  return StoredProjectStartDate();
}

void EndWaiting() {
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

// The listing in the text viewer, read-only, shown without waiting.
void ShowListing(const std::string& listing, ReadOnlyPlace place, QWidget* owner) {
  ViewTextReadOnly({listing, "", "Error File - " + listing, false, place}, owner);
}

}  // namespace

// --- Checking --------------------------------------------------------------------

bool frmMain::AskCheckAnswers(bool yesIsDefault, bool digitsDate) {
  blnInHouse = MsgBox(kAskInHouse, yesIsDefault ? MsgButtons::YesNo : MsgButtons::YesNoDefaultNo,
                      MsgIcon::None, kTitleCheckDFile) == MsgResult::Yes;
  std::string answer;
  if (digitsDate)
    Prompts().input(kPromptObsDateDigits, kTitleCheckDFile, ProposedObsDate(this), answer);
  else
    Prompts().input(kPromptObsDateText, kTitleCheckDFile, "", answer);
  const std::optional<double> date = digitsDate ? FirstObsFromDigits(answer) : FirstObsFromText(answer);
  if (!date) {
    EndWaiting();
    MsgBox(kMsgInvalidObsDate, MsgButtons::Ok, MsgIcon::None, kDscTitle);
    return false;
  }
  dtmFirstObs = *date;
  return true;
}

bool frmMain::RunDFileCheck(const std::string& dscPath, const std::string& listing,
                            const std::string& failureTitle) {
  // The viewer may show this listing with changes: they are saved or given
  // up before the check rewrites it (and stamps the D-file); Cancel checks
  // nothing.
  if (!ReleaseEditWindowText()) return false;
  int16_t count = 0;
  // The check can take a while on a large project: the progress window
  // shows the bytes walked, and its Cancel stops the check.
  ProcessingCheckProgress progress;
  const DFileCheckRun run = CheckDFileAt(dscPath, listing, count, &progress);
  progress.Finish();
  EndWaiting();
  repaint();
  if (run.cancelled) {
    MsgBox(kMsgCheckCancelled, MsgButtons::Ok, MsgIcon::None, failureTitle);
    return false;
  }
  if (!run.errorText.empty()) {
    MsgBox(run.errorText, MsgButtons::Ok, MsgIcon::Critical, failureTitle);
    return false;
  }
  MsgBox(CheckResultMessage(count), MsgButtons::Ok, MsgIcon::None, kTitleCheckResult);
  return true;
}

void frmMain::mnuChkDsc_Click() {
  FileDialogRequest req;
  req.title = "Open D-File";
  req.filter = kDscFilter;
  req.folder = GetSetting(kDscTitle, "Settings", "LastDesDirectory", HomeFolder());
  req.defaultExt = "dsc";
  // The D-file as the disk spells it: its listing is named after it, and
  // names it for whoever reads the listing.
  const std::string path = FileOnDisk(Prompts().openFile(req));
  if (path.empty()) return;
  if (!AskCheckAnswers(true, true)) return;

  // Only a D-file is checked: its first byte is "D".
  std::string bytes;
  if (std::string why = ReadWholeFile(path, bytes); !why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, "Check .dsc File");
    return;
  }
  if (bytes.empty() || bytes[0] != 'D') {
    MsgBox("Invalid File Type!", MsgButtons::Ok, MsgIcon::Critical, "Check " + path);
    return;
  }
  const std::string listing = FileOnDisk(StripExtension(path) + ".err");
  if (!RunDFileCheck(path, listing, "Check .dsc File")) return;
  SaveSetting(kDscTitle, "Settings", "LastDscDirectory", FolderOf(path));
  SaveSetting(kDscTitle, "Settings", "LastDscFullName", FolderOf(path));
  ShowListing(listing, ReadOnlyPlace::TallCentred, this);
}

// --- Export ----------------------------------------------------------------------

void frmMain::mnuExpDFile_Click() {
  auto fail = [this](const std::string& text) {
    ProcessingDialog()->hide();
    repaint();
    EndWaiting();
    MsgBox(text, MsgButtons::Ok, MsgIcon::Critical, kDscTitle);
  };
  std::string why;
  // A project open for viewing only is exported as it stands: not
  // compressed, so its cleared slots (SSN "0000" or blanks) are still in it
  // and are no marks.
  const bool compressed = !ProjectIsReadOnly(strDesFileName);
  if (compressed) CompressDesFile(strDesFileName, why);
  if (!why.empty()) return fail(CompressFailure(why) + "\r\n");

  DFileMarkList list = ReadDFileMarkList(
      strDesFileName, compressed ? DFileListSkip::SsnZeros : DFileListSkip::SsnNotSet, why);
  if (!why.empty()) return fail("\r\n" + why);
  if (list.records < 2) return;
  if (const std::string warning = DFileExportWarning(list); !warning.empty() &&
      MsgBox(warning + "\r\nContinue?", MsgButtons::YesNo, MsgIcon::None, kDscTitle) != MsgResult::Yes)
    return;
  SortByColumn(list.entries, action("mnuBySSN")->isChecked() ? 1 : 6);

  const std::string dsc = ProjectDFilePath();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const DFileExportResult result =
      ExportDFile(strDesFileName, list.entries, dsc, AskUser(), ProcessingProgress("Creating D-File."));
  ProcessingDialog()->hide();
  repaint();
  // A failed export leaves the old D-file as it was: nothing to check.
  if (!result.errorText.empty()) return fail("\r\n" + result.errorText);

  EndWaiting();
  // A D-file the writer did not replace (No at its "File exists.
  // Overwrite?") is checked all the same when the user asks for it.
  if (MsgBox("Would you like to check the D-File?", MsgButtons::YesNo, MsgIcon::None, "Create D-File") !=
      MsgResult::Yes)
    return;
  if (!AskCheckAnswers(false, true)) return;
  if (!RunDFileCheck(dsc, strErrFileName, kDscTitle)) return;
  ShowListing(strErrFileName, ReadOnlyPlace::Maximized, this);
}

void frmMain::mnuExpSelMks_Click() {
  auto fail = [this](const std::string& lead, const std::string& why) {
    ProcessingDialog()->hide();
    repaint();
    EndWaiting();
    MsgBox(lead + "\r\n" + why, MsgButtons::Ok, MsgIcon::Critical,
           "Error Number: " + std::to_string(ErrorNumberOf(why)));
  };
  std::string why;
  if (!ProjectIsReadOnly(strDesFileName)) CompressDesFile(strDesFileName, why);
  if (!why.empty()) return fail(CompressFailure(why), "");

  FileDialogRequest req;
  req.title = "Create D-File of Select Marks";
  req.filter = kDscFilter;
  req.folder = GetSetting(kDscTitle, "Settings", "LastDesDirectory", "");
  req.defaultExt = "dsc";
  req.confirmOverwrite = false;  // asked below, in the program's own words
  const std::string chosen = FileOnDisk(Prompts().saveFile(req));
  if (chosen.empty()) return;
  if (disk::Exists(chosen) &&
      MsgBox(kMsgFileExistsOverwrite, MsgButtons::YesNo, MsgIcon::None, "NEW D-FILE") != MsgResult::Yes)
    return;

  // The selection window is one of the mark lists the rebuild fills.
  frmListings* pick = ListingsForm();
  if (LoadSSNBox) LoadSSNBox();
  EndWaiting();
  if (!pick->ShowLaidOut(this, {"Select Marks to Export", 5280}) || pick->lstChoices->count() == 0) return;

  const std::vector<std::string> entries = pick->Selected();
  if (entries.empty()) {
    MsgBox("No marks selected!", MsgButtons::Ok, MsgIcon::Critical, kDscTitle);
    return;
  }
  // The user has said Yes to replacing the file: the writer keeps the old
  // one until the complete new one is there, then moves it to the recycle
  // bin. Every other box of the writer (its index rebuild failing) is shown.
  const Ask user = AskUser();
  const Ask replace = [user](const std::string& text, MsgButtons buttons, MsgIcon icon,
                             const std::string& title) {
    if (text == kMsgFileExistsOverwrite && title == kTitleExportDFile) return MsgResult::Yes;
    return user(text, buttons, icon, title);
  };
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const DFileExportResult result =
      ExportDFile(strDesFileName, entries, chosen, replace, ProcessingProgress("Creating D-File."));
  if (!result.errorText.empty()) return fail("", result.errorText);
  ProcessingDialog()->hide();
  EndWaiting();
  // The writer said why it wrote nothing.
  if (!result.written) return;
  MsgBox("D-File created!", MsgButtons::Ok, MsgIcon::None, kDscTitle);
}

// --- Merge -------------------------------------------------------------------------

void frmMain::ToolsMergeDsc_Click() {
  // The chooser keeps its folder and selection between uses; the first use
  // starts in the folder of the last D-file.
  const bool firstUse = !IsGetFileFormLoaded();
  frmGetFile* pick = GetFileForm();
  if (firstUse) pick->SetFolder(GetSetting(kDscTitle, "Settings", "LastDesDirectory", ""));
  pick->setWindowTitle("Select D-Files to be Merged:");
  pick->Tag.clear();
  pick->exec();
  if (pick->Tag.empty()) return;
  // OK with no file selected goes on: the scratch project is then never
  // made, and reading it reports the missing file.
  const std::vector<std::string> files = pick->SelectedFiles();

  FileDialogRequest req;
  req.title = "Enter the new .dsc file name to be created:";
  req.filter = "Kesta Files (*.dsc)|*.dsc";
  req.fileName = "Merged.dsc";
  req.folder = GetSetting(kDscTitle, "Settings", "LastDesDirectory", "");
  req.defaultExt = "dsc";
  req.confirmOverwrite = false;  // the writer asks
  const std::string merged = FileOnDisk(Prompts().saveFile(req));
  if (merged.empty()) return;

  // The scratch project of the merge is this run's own: a merge running
  // meanwhile in another window or process never reads or removes it. Its
  // import log goes with it on every way out.
  const CommandScratchFile own("TempDesFile.des");
  if (!own.error().empty()) {
    MsgBox("\r\n" + own.error(), MsgButtons::Ok, MsgIcon::Critical, kDscTitle);
    return;
  }
  std::string temp = own.string();
  struct DropLog {
    std::string path;
    ~DropLog() { disk::RemoveQuietly(path); }
  } dropLog{DFileImportLogPath(temp)};
  // With no D-file to read, the project is never made: reading it reports
  // the missing file.
  if (files.empty()) disk::RemoveQuietly(temp);
  ClearSsnIndex();

  // Every way out gives the open project its own SSN index back.
  struct RestoreIndex {
    ~RestoreIndex() {
      std::string ignored;
      if (strDesFileName.empty()) ResetProjectIndex();
      else IndexDesFile(strDesFileName, ignored);
    }
  };
  bool written = false;
  bool exported = false;  // there were marks to export
  {
    RestoreIndex restore;
    auto fail = [](const std::string& lead, const std::string& why) {
      EndWaiting();
      MsgBox(lead + "\r\n" + why, MsgButtons::Ok, MsgIcon::Critical, kDscTitle);
    };
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    for (const std::string& file : files) {
      std::string why;
      ImportDFile(file, temp, why);
      if (!why.empty()) return fail(why, "");
    }
    std::string why;
    DFileMarkList list = ReadDFileMarkList(temp, DFileListSkip::SsnNotSet, why);
    if (!why.empty()) return fail("", why);
    if (list.records > 1) {
      SortByColumn(list.entries, action("mnuBySSN")->isChecked() ? 1 : 6);
      IndexDesFile(temp, why);
      if (!why.empty()) return fail("", why);
      const DFileExportResult result = ExportDFile(temp, list.entries, merged, AskUser());
      if (!result.errorText.empty()) return fail("", result.errorText);
      written = result.written;
      exported = true;
    }
  }
  EndWaiting();
  // No at the writer's "File exists.  Overwrite?" (or a failure it
  // reported) merged nothing: no success to report.
  if (exported && !written) return;
  // Nothing to export, nothing to check.
  if (!written) {
    MsgBox("File merge complete!", MsgButtons::Ok, MsgIcon::None, "Create D-File");
    return;
  }
  if (MsgBox("File merge complete!\r\nWould you like to check the D-File?", MsgButtons::YesNo,
             MsgIcon::None, "Create D-File") != MsgResult::Yes)
    return;
  if (!AskCheckAnswers(false, false)) return;
  const std::string listing = FileOnDisk(StripExtension(merged) + ".err");
  if (!RunDFileCheck(merged, listing, kDscTitle)) return;
  ShowListing(listing, ReadOnlyPlace::Maximized, this);
}
