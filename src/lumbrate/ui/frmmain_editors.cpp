// Edit > Lvl File and VertObs > Line-by-line, EditLvlFile and
// EditFileLineByLine, and the text viewer's Edit Line call-back that opens
// the record editor of the file shown.
#include <algorithm>
#include <exception>

#include "filetools/ui/frmEdit.h"
#include "leveling/editors/ui/frmTVLEditor.h"
#include "leveling/editors/ui/frmlvlEditor.h"
#include "lumbrate/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/pathhelpers.h"
#include "store/projectopen.h"
#include "store/texthelpers.h"

namespace {

const char* const kTitle = "Lumbrate";
// The viewer's width for a field file: 99 characters and a margin; for an
// observation file 80 and for Rods.dat 100, each with five more.
constexpr int kLvlViewerTwips = 12480;
constexpr int kObsViewerTwips = (80 + 5) * 120;
constexpr int kRodsViewerTwips = (100 + 5) * 120;

// A selection as one record: every line break taken out.
std::string WithoutLineBreaks(std::string text) {
  text.erase(
      std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }),
      text.end());
  return text;
}

// The line number a field-file record carries in columns 93-97 (those of a
// check finding); -1 when they are blank.
long LvlLineNumberOf(std::string_view selection) {
  const std::string_view columns = MidText(selection, 93, 5);
  if (TrimBlanks(columns).empty()) return -1;
  return CLngRound(Val(columns));
}

}  // namespace

std::string frmMain::ChooseLvlFileInTvlDirectory() {
  FileDialogRequest req;
  req.title = "Open lvl File";
  req.folder = GetSetting(kTitle, "Settings", "TvlDirectory", "");
  req.filter = "lvl (*.lvl)|*.lvl|bok (*.bok)|*.bok";
  req.defaultExt = "lvl";
  const std::string lvlFile = Prompts().openFile(req);
  if (lvlFile.empty()) return {};
  // The other field-file dialogs start in this folder.
  SaveSetting(kTitle, "Settings", "LastDirectory", FolderOf(lvlFile));
  SyncSettings(kTitle);
  return lvlFile;
}

void frmMain::mnuEditLvl_Click() {
  try {
    const std::string lvlFile = ChooseLvlFileInTvlDirectory();
    if (lvlFile.empty()) return;
    EditWindow()->ChangesNotSaved = false;
    EditLvlFile(lvlFile);
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, "Edit .lvl File");
  }
}

void frmMain::EditLvlFile(const std::string& lvlFile) {
  try {
    std::string bytes;
    if (IsExistingFile(lvlFile)) {
      if (std::string why = ReadWholeFile(lvlFile, bytes); !why.empty())
        throw std::runtime_error(why);
      frmEdit* viewer = EditWindow();
      viewer->SetText(bytes);
      viewer->ChangesNotSaved = false;
      viewer->EditFileMode = "Linebyline";
      viewer->EditFileName = lvlFile;
      FitViewerWidth(*viewer, kLvlViewerTwips, screenWidthTwips());
      viewer->show();
      viewer->raise();
    }
    // The listing of the file's last check goes into the record editor.
    const std::string listing =
        lvlFile.substr(0, lvlFile.size() - std::min<std::size_t>(4, lvlFile.size())) + "_lvl.err";
    if (IsExistingFile(listing)) {
      if (std::string why = ReadWholeFile(listing, bytes); !why.empty())
        throw std::runtime_error(why);
      LvlEditorWindow(this)->SetViewErrorText(bytes);
    }
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, kTitle);
  }
}

void frmMain::EditFileLineByLine(const std::string& path) {
  if (!IsExistingFile(path)) return;
  std::vector<std::string> lines;
  std::string error;
  ReadLines(path, lines, error);
  if (!error.empty()) {
    MsgBox(error, MsgButtons::Ok, MsgIcon::None, kTitle);
    return;
  }
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  frmEdit* viewer = EditWindow();
  viewer->SetText(text);
  viewer->ChangesNotSaved = false;
  viewer->EditFileMode = "Linebyline";
  viewer->EditFileName = path;
  // Rods.dat lines run to column 107.
  const int width = path.find("rods.dat") != std::string::npos ? kRodsViewerTwips : kObsViewerTwips;
  FitViewerWidth(*viewer, width, screenWidthTwips());
  viewer->show();
  viewer->raise();
}

void frmMain::mnuEditLbyL_Click() {
  try {
    EditFileLineByLine(strVertObsFileName);
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, "Edit .hgz File");
  }
}

void frmMain::SetupEditor(const std::string& strFileType) {
  try {
    frmEdit* viewer = EditWindow();
    const bool observation = strFileType == "hgz" || strFileType == "dat" || strFileType == "lst" ||
                             strFileType == "rst" || strFileType == "z88" || strFileType == "z29";
    const bool field = strFileType == "lvl" || strFileType == "bok";
    if (!observation && !field) return;
    if (viewer->SelLength() < 1) return;
    const std::string selection = viewer->SelText();
    std::string record;
    if (observation) {
      frmTVLEditor* editor = TvlEditorWindow(this);
      if (!editor->SetUpForm(WithoutLineBreaks(selection), viewer->GetCurrentLine(),
                             viewer->EditFileName))
        return;
      record = editor->ShowModal();
    } else {
      long number = LvlLineNumberOf(selection);
      if (number < 0) number = viewer->GetCurrentLine();
      frmlvlEditor* editor = LvlEditorWindow(this);
      editor->SetUpForm(WithoutLineBreaks(selection), number);
      record = editor->ShowModal();
    }
    if (record.empty()) return;
    viewer->SetSelText(record + "\r\n");
    viewer->ChangesNotSaved = true;
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, "Setup File Type");
  }
}
