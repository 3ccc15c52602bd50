// The Translate menu's shared flow (one member row per raw format), the
// field-file utilities (combine, line ends, 12/24-hour times, D records),
// .hgz to Tarvel6 and Tools > Predict Temps. The handlers gather answers and
// show results; the work is in leveling/translate and lumbrate/tarvel6.h.
#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "filetools/ui/frmEdit.h"
#include "leveling/editors/ui/dlglvldefaults.h"
#include "leveling/translate/fieldutils.h"
#include "leveling/translate/leveldefaults.h"
#include "leveling/translate/predicttemps.h"
#include "leveling/translate/rawtranslate.h"
#include "leveling/translate/translatemenu.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmTarvel6.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/disk.h"
#include "platform/writedoor.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/pathhelpers.h"
#include "store/projectopen.h"
#include "store/texthelpers.h"
#include "platform/fileops.h"

namespace fs = std::filesystem;

namespace {

const char* const kTitle = "Lumbrate";
const char* const kDefaultFolder = "c:\\";

std::string Setting(const char* key, const char* def) {
  return GetSetting(kTitle, "Settings", key, def);
}

void StoreSetting(const char* key, const std::string& value) {
  SaveSetting(kTitle, "Settings", key, value);
  SyncSettings(kTitle);
}

bool Exists(const std::string& path) { return disk::IsFile(fs::path(path)); }

// The hourglass for a scope.
struct BusyPointer {
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

// The open dialog for a .lvl or .bok file, starting in "LastDirectory".
std::string ChooseLvlFile(const char* filter) {
  FileDialogRequest req;
  req.title = "Open lvl File";
  req.folder = Setting("LastDirectory", kDefaultFolder);
  req.filter = filter;
  req.defaultExt = "lvl";
  return Prompts().openFile(req);
}

}  // namespace

std::vector<std::string> frmMain::ChooseFiles(const std::string& title, const std::string& filter) {
  FileDialogRequest req;
  req.title = title;
  req.folder = Setting("TvlDirectory", kDefaultFolder);
  req.filter = filter;
  std::vector<std::string> files = Prompts().openFiles(req);
  std::stable_sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return UpperCase1252(a) < UpperCase1252(b);
  });
  return files;
}

void frmMain::TranslateCommand(const TranslateMember& m) {
  if (!m.translate) return;
  // The viewer may show the field file or its listing with changes: they are
  // saved or given up before either is rewritten; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
  std::string ErrMsg;
  try {
    FileDialogRequest req;
    req.title = m.dialogTitle;
    req.filter = m.filter;
    req.folder = m.usesLastDirectory
                     ? GetSetting("Lumbrate", "Settings", "LastDirectory", kDefaultFolder)
                     : Setting("TvlDirectory", kDefaultFolder);
    const std::string chosen = Prompts().openFile(req);
    if (chosen.empty()) return;
    StoreSetting("RawFileType", RawFileTypeFor(m, chosen));
    if (m.storesLastDirectory) {
      SaveSetting("Lumbrate", "Settings", "LastDirectory", FolderOf(chosen));
      SyncSettings("Lumbrate");
    }
    const TranslateNames n = DeriveTranslateNames(m, chosen);
    strErrFileName = n.listing;
    // An existing .lvl file stays where it is: the translator's safe
    // replacement sends it to the recycle bin only with the complete new one.
    if (Exists(n.lvl) &&
        MsgBox(OverwriteQuestion(m), MsgButtons::YesNoDefaultNo, MsgIcon::Question, kTitle) !=
            MsgResult::Yes)
      return;
    if (m.hgfTextTest) {
      std::string message;
      bool critical = false;
      if (TestHgfTextFormat(chosen, message, critical) == HgfTest::Stop) {
        MsgBox(message, MsgButtons::Ok, critical ? MsgIcon::Critical : MsgIcon::None, kTitle);
        return;
      }
    }
    if (showLevelingDefaults().isEmpty()) return;
    std::string LeftOutNotice;
    {
      BusyPointer busy;
      ErrMsg = RunTranslation(m, chosen, n, Prompts(), LeftOutNotice);
    }
    // A question the user closed stops the command quietly: nothing was
    // written, and the defaults are not stored.
    if (TranslationCancelled(ErrMsg)) return;
    // What the translator put into the defaults stays, after a message too;
    // the Zeiss command stores it then as well.
    if (m.savesAfterFailure) SaveDefaults();
    // A file that stops part way still gives its field file: what was left
    // out is said first, then the translation's own messages and questions.
    if (!LeftOutNotice.empty()) MsgBox(LeftOutNotice, MsgButtons::Ok, MsgIcon::None, kTitle);
    if (!ErrMsg.empty()) {
      MsgBox(FormMessage(m.failureForm, "", ErrMsg), MsgButtons::Ok, MsgIcon::None,
             m.failureTitle);
      return;
    }
    if (m.savesDefaults && !m.savesAfterFailure) SaveDefaults();
    if (m.offersPrediction) {
      if (MsgBox(".lvl file created.\r\nWould you like to predict temperatures?",
                 MsgButtons::YesNo, MsgIcon::None, kTitle) == MsgResult::Yes) {
        // The prediction's listing goes where strErrFileName points: the
        // translator's listing, set above (the check that may follow writes
        // its own listing and points strErrFileName there).
        int count = 0;
        bool missing = false;
        std::string why;
        PredictLvlTemps(n.lvl, count, why, missing);
        if (missing) MsgBox(PredictionMissingMessage(), MsgButtons::Ok, MsgIcon::None, kTitle);
        if (!why.empty()) MsgBox(why);
      }
      if (MsgBox("Would you like to check the .lvl file now?", MsgButtons::YesNo,
                 MsgIcon::None, kTitle) != MsgResult::Yes)
        return;
    } else if (MsgBox(".lvl file created.\r\nWould you like to check it now?",
                      MsgButtons::YesNo, MsgIcon::None, kTitle) != MsgResult::Yes) {
      return;
    }

    std::string order = strProjVOrder, cls = strProjVClass, why;
    int32_t errors = 0, warnings = 0;
    checkLvlFile(n.lvl, order, cls, errors, warnings, why);
    if (!why.empty()) {
      MsgBox(why, MsgButtons::Ok, MsgIcon::None, "Check Lvl File");
    } else if (errors > 0 || warnings > 0) {
      MsgBox(CheckSummary(errors, warnings), MsgButtons::Ok, MsgIcon::None, "Check lvl File");
      ViewFile(strErrFileName, 1, m.listingWidth);
      if (MsgBox("Edit the .lvl file?", MsgButtons::YesNo, MsgIcon::None, "Check .lvl file") ==
          MsgResult::Yes)
        EditLvlFile(n.lvl);
    } else {
      MsgBox(kNoCheckFindings, MsgButtons::Ok, MsgIcon::None, "Check .lvl file");
    }
  } catch (const std::exception& e) {
    MsgBox(FormMessage(m.handlerForm, e.what(), ErrMsg), MsgButtons::Ok, MsgIcon::None,
           m.handlerTitle);
  }
}

void frmMain::mnuCombine_Click() {
  const std::string stored = CombineExtension(Setting("RawFileType", ".raw"));
  std::string filter = "(*" + stored + ")|*" + stored;
  for (const char* type : kCombineRawTypes)
    if (stored != type) filter += std::string("|(*") + type + ")|*" + type;
  const std::vector<std::string> files = ChooseFiles("Select Raw Level Files to Combine", filter);
  if (files.empty()) return;
  // The type is that of the files chosen (the first one's extension when it
  // is one of the offered types).
  std::string ext = stored;
  const std::string firstExt = "." + ExtensionOf(files.front());
  for (const char* type : kCombineRawTypes)
    if (UpperCase1252(firstExt) == UpperCase1252(type)) ext = type;

  FileDialogRequest req;
  req.title = "Combine Raw Files";
  req.folder = FolderOf(files.front());
  req.filter = "(*" + ext + ")|*" + ext;
  req.fileName = CombinedFileName(Setting("Accession", ""), ext);
  req.defaultExt = ext.empty() ? std::string() : ext.substr(1);
  req.mustExist = false;
  req.confirmOverwrite = false;
  const std::string output = FileOnDisk(Prompts().saveFile(req));
  if (output.empty()) return;
  StoreSetting("RawFileType", ext);
  if (Exists(output) && MsgBox("FILE EXISTS.\nDO YOU WANT TO OVERWRITE IT?", MsgButtons::YesNoDefaultNo,
                               MsgIcon::Question, kTitle) != MsgResult::Yes)
    return;
  int count = 0;
  if (std::string why = CombineRawFiles(files, output, count); !why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, "Combine");
    return;
  }
  MsgBox(std::to_string(count) + " files combined.", MsgButtons::Ok, MsgIcon::None, kTitle);
}

void frmMain::mnuDosToUnix_Click() {
  const std::vector<std::string> files = ChooseFiles("Select Files to Convert From DOS to UNIX", "");
  const ViewedFilesRewrite rewrite(files);
  if (!rewrite.Released()) return;
  for (const std::string& f : files) {
    std::string why;
    DosToUnixFolder(f, why);
    if (!why.empty()) MsgBox(why, MsgButtons::Ok, MsgIcon::None, kTitle);
  }
}

void frmMain::mnuUnixToDos_Click() {
  const std::vector<std::string> files =
      ChooseFiles("Select Files to Convert From UNIX to DOS", "");
  if (files.empty()) return;
  const ViewedFilesRewrite rewrite(files);
  if (!rewrite.Released()) return;
  int converted = 0;
  for (const std::string& f : files) {
    std::string why;
    ConvertChosenToDos(f, why);
    if (why.empty())
      ++converted;
    else
      MsgBox(why, MsgButtons::Ok, MsgIcon::None, kTitle);
  }
  MsgBox(std::to_string(converted) + " file(s) converted to DOS.", MsgButtons::Ok,
         MsgIcon::None, kTitle);
}

void frmMain::mnuHgzToTarvel6_Click() {
  frmTarvel6* window = Tarvel6Window(this);
  // A window on screen keeps the paths the user gave unless told otherwise.
  if (window->MayTakePaths(strVertObsFileName)) window->SetPaths(strVertObsFileName);
  window->show();
  window->raise();
  window->activateWindow();
}

void frmMain::mnuConvTimeLVL_Click() {
  const std::string path = ChooseLvlFile("lvl (*.lvl)|*.lvl|bok (*.bok)|*.bok");
  if (path.empty()) return;
  StoreSetting("LastDirectory", FolderOf(path));
  const ViewedFilesRewrite rewrite({path});
  if (!rewrite.Released()) return;
  int changed = 0;
  if (std::string why = ConvertTimesTo24Hour(path, changed); !why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, kTitle);
    return;
  }
  MsgBox(std::to_string(changed) + " Changed.", MsgButtons::Ok, MsgIcon::None, kTitle);
}

void frmMain::BrowseLvlFile(std::string& path) {
  const std::string chosen = ChooseLvlFile("Lvl Files (*.lvl)|*.lvl|Bok Files (*.bok)|*.bok");
  if (!chosen.empty()) path = chosen;
}

void frmMain::mnuConverDRecs_Click() {
  std::string path;
  BrowseLvlFile(path);
  if (path.empty()) return;
  const ViewedFilesRewrite rewrite({path});
  if (!rewrite.Released()) return;
  std::string ErrMsg;
  ConvertDRecords(path, ErrMsg);
  if (!ErrMsg.empty())
    MsgBox(ErrMsg, MsgButtons::Ok, MsgIcon::None, "Convert D Records");
  else
    MsgBox("File converted!", MsgButtons::Ok, MsgIcon::None, "Convert D records");
}

void frmMain::mnuPredictTemps_Click() {
  // The viewer may show the field file or its listing with changes: they are
  // saved or given up before either is rewritten; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
  std::string path;
  BrowseLvlFile(path);
  if (path.empty()) return;
  if (MsgBox("Warning!\r\nIf temperatures were observed, they will be overwritten!\r\nContinue?",
             MsgButtons::YesNo, MsgIcon::None, kTitle) != MsgResult::Yes)
    return;
  // A listing of its own: <base>_lvl.err is the field-file check's, which
  // the prediction must neither write over nor delete.
  strErrFileName = FileOnDisk(StripExtension(path) + kPredictListingSuffix);
  StoreSetting("LastDirectory", FolderOf(path));
  // A viewer left showing the field file or its listing unchanged shows
  // them as rewritten.
  const ViewedFilesRewrite rewrite({path, strErrFileName});
  if (!rewrite.Released()) return;
  int count = 0;
  bool missing = false;
  std::string ErrMsg;
  PredictLvlTemps(path, count, ErrMsg, missing);
  if (missing) MsgBox(PredictionMissingMessage(), MsgButtons::Ok, MsgIcon::None, kTitle);
  if (!ErrMsg.empty()) {
    MsgBox(ErrMsg + "\r\n", MsgButtons::Ok, MsgIcon::None, "Predict Temperatures");
    return;
  }
  MsgBox("Processing complete.\r\n" + std::to_string(count) + " Errors found.", MsgButtons::Ok,
         MsgIcon::None, kTitle);
  if (count <= 0) {
    RemoveThroughDoor(strErrFileName);
  } else {
    ViewFile(strErrFileName, 0, 132);
  }
}
