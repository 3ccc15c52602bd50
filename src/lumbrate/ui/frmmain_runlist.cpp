// Create > Running List (.rlst) File and Create > RILoad Script: the two
// small Create commands that start a product whose content is built
// elsewhere (leveling/check/runlist.h, leveling/editors/riloadrecord.h).
//
// Both leave every file as it was when the user backs out or a step fails:
// the list and the script are replaced whole through ReplaceFileSafely, the
// old version going to the recycle bin.
#include <exception>
#include <filesystem>

#include "filetools/ui/frmEdit.h"
#include "leveling/check/runlist.h"
#include "leveling/check/ui/dlgSortOpt.h"
#include "leveling/editors/riloadrecord.h"
#include "leveling/editors/ui/dlgRIRecType.h"
#include "leveling/editors/ui/frmRIEdit.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace {

const char* const kRunListTitle = "Lumbrate";
const char* const kRIScriptAsk = "Create RILoad Script";
const char* const kRIScriptFailure = "Create RILoad File";
// The width the running list is shown at.
constexpr int kRunListViewWidth = 132;

// True when the path's last three characters are "hgz" in any case: an
// observation file named "LINE1.HGZ" is still an observation file.
bool IsObservationFileName(const std::string& path) {
  return path.size() >= 3 && LowerAscii(path.substr(path.size() - 3)) == "hgz";
}

// Why `target` may not be replaced, or "".
std::string RefuseReadOnly(const std::string& target) {
  return IsReadOnlyFile(target) ? "Permission denied: " + target : std::string();
}

// What keeps the running list from being written, or "": no observation
// file open, or an open file (made by File New) whose running list (.rlst)
// file is not named because it was not opened.
std::string MissingRunListName() {
  if (strVertObsFileName.empty())
    return strRunListFileName.empty()
               ? "No observation file is open, so no running list (.rlst) file is named: open the "
                 "observation file first."
               : std::string();
  const std::string notNamed = RunListNotNamed();
  if (notNamed.empty()) return {};
  return notNamed + "\r\nOpen " + strVertObsFileName + " with File > Open, then make the list (it goes to " +
         RunListFileNameOf(strVertObsFileName) + ").";
}

}  // namespace

void frmMain::mnuCreateRunList_Click() {
  // The viewer may show the running list with changes: they are saved or
  // given up before it is rewritten; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
  std::string why;
  try {
    // Only an open names the running list: after File New it is missing,
    // or still the one of the file opened before, which is not written.
    if (const std::string missing = MissingRunListName(); !missing.empty()) {
      MsgBox(missing, MsgButtons::Ok, MsgIcon::None, kCreateRunListTitle);
      return;
    }
    FileDialogRequest req;
    req.title = "Open .lvl/.bok/hgz File";
    req.folder = GetSetting(kRunListTitle, "Settings", "TvlDirectory", "");
    req.filter = "lvl, bok, hgz|*.lvl;*.bok;*.hgz";
    req.defaultExt = "lvl";
    const std::string input = Prompts().openFile(req);
    if (input.empty()) return;

    dlgSortOpt* sort = SortOptDialog(this);
    if (sort->ShowModal().isEmpty()) return;

    why = RefuseReadOnly(strRunListFileName);
    if (why.empty())
      why = IsObservationFileName(input)
                ? CreateRunListFromVertObs(input, strRunListFileName, sort->Sort())
                : CreateRunListFromLvl(input, strRunListFileName, sort->Sort());
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, kCreateRunListTitle);
    return;
  }
  ViewFile(strRunListFileName, 0, kRunListViewWidth);
}

void frmMain::mnuRiScript_Click() {
  // The viewer may show the RI load script with changes: they are saved or
  // given up before it is rewritten; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
  std::string why;
  try {
    if (strRILoadFileName.empty()) {
      MsgBox("No observation file is open.", MsgButtons::Ok, MsgIcon::None, kRIScriptFailure);
      return;
    }
    if (IsExistingFile(strRILoadFileName) &&
        MsgBox("RILoad file exists.\r\nOverwrite?", MsgButtons::YesNo, MsgIcon::None,
               kRIScriptAsk) != MsgResult::Yes)
      return;

    const std::string type = RIRecTypeDialog(this)->ShowModal();
    if (type.empty()) return;
    frmRIEdit* editor = RIEditWindow(this);
    if (!editor->SetUpForm(NewRILoadRecord(type))) return;
    const std::string record = editor->ShowModal();
    // Cancel in the editor: the user backed out, so an existing script
    // keeps its records and no empty script is made.
    if (record.empty()) return;

    why = RefuseReadOnly(strRILoadFileName);
    if (why.empty()) why = ReplaceFileSafely(strRILoadFileName, record + "\r\n");
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, kRIScriptFailure);
    return;
  }
  mnuEditRILoad_Click();
}
