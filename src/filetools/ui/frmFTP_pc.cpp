// The FTP window's PC-side commands: the file list's menu (view, edit,
// delete, rename, select all, convert to DOS, dates, size, type) and the
// folder list's menu (new, delete, rename folder). Deletes go to the
// recycle bin; renames never replace an existing name.
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include "dfilecheck/lineconvert.h"
#include "filetools/modtime.h"
#include "filetools/pcfiles.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmFTP.h"
#include "filetools/ui/pclists.h"
#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/writedoor.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"

namespace {

// A message with the program's title (the old boxes without a title).
void Tell(const std::string& text) { MsgBox(text, MsgButtons::Ok, MsgIcon::None, strProgramTitle); }

// Returning void lets a handler report and leave in one statement, as in "return Fail(why, ...)".
void Fail(const std::string& why, const char* title) { MsgBox(why, MsgButtons::Ok, MsgIcon::None, title); }

// A file-system name as the input boxes show it, and an answer back.
std::string ShownName(const std::string& name) { return ToCp1252(FromPathBytes(name)); }
// The inverse of ShownName: an answer must pass through here before it is joined to a path,
// because the prompt and the file system encode names differently.
std::string TypedName(const std::string& answer) { return ToPathBytes(FromCp1252(answer)); }

// The part of `path` after its last "/", and the part up to and including it.
std::string LastName(const std::string& path) { return path.substr(path.rfind('/') + 1); }
// For "C:/a/b" this gives "C:/a/" and LastName gives "b". With no "/" in the path, rfind's npos
// plus 1 wraps to 0, so LastName returns the whole path and this returns "".
std::string ParentWithSlash(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

}  // namespace

// The file and folder lists must exist before this runs, since their right-click signals are
// connected at the end.
void frmFTP::BuildPCMenus() {
  struct Item {
    const char* name;
    const char* caption;
    void (frmFTP::*run)();
  };
  // A row with a null caption becomes a separator, and a row with a null handler is left
  // unconnected. The handlers take no arguments, so the checked flag of triggered is dropped.
  auto fill = [this](QMenu* menu, std::initializer_list<Item> items) {
    for (const Item& i : items) {
      QAction* a = i.caption ? menu->addAction(i.caption) : menu->addSeparator();
      a->setObjectName(i.name);
      if (i.run) connect(a, &QAction::triggered, this, i.run);
    }
  };
  mnuGoto = new QMenu(this);
  mnuGoto->setObjectName("mnuGoto");
  fill(mnuGoto, {{"mnuPrintPCFi", "&Print", nullptr},
                 {"mnuViewPCFi", "&View", &frmFTP::mnuViewPCFi_Click},
                 {"mnuEditPCFile", "&Edit", &frmFTP::mnuEditPCFile_Click},
                 {"mnuDelPCFi", "&Delete", &frmFTP::mnuDelPCFi_Click},
                 {"mnuRenPCFi", "&Rename", &frmFTP::mnuRenPCFi_Click},
                 {"mnuSelectAllDosFiles", "&Select All", &frmFTP::mnuSelectAllDosFiles_Click},
                 {"mnuConvToDOS", "&Convert to DOS", &frmFTP::mnuConvToDOS_Click},
                 {"mnuPCFileSep", nullptr, nullptr},
                 {"mnuDtPCFiCre", "&Date Created", &frmFTP::mnuDtPCFiCre_Click},
                 {"mnuDtPCFileMod", "&Date Modified", &frmFTP::mnuDtPCFileMod_Click},
                 {"mnuPCFileSize", "&Size", &frmFTP::mnuPCFileSize_Click},
                 {"mnuFileType", "&Type", &frmFTP::mnuFileType_Click}});
  mnuGoto3 = new QMenu(this);
  mnuGoto3->setObjectName("mnuGoto3");
  fill(mnuGoto3, {{"mnuNewPCFolder", "&New Folder", &frmFTP::mnuNewPCFolder_Click},
                  {"mnuDelPCDir", "&Delete Folder", &frmFTP::mnuDelPCDir_Click},
                  {"mnuRenPCDir", "&Rename Folder", &frmFTP::mnuRenPCDir_Click}});
  // The file menu opens only over a current file. The folder menu below has no such test; its
  // delete and rename handlers check the path themselves.
  connect(filFiles, &FileList::rightClicked, this, [this](const QPoint& at) {
    if (!filFiles->CurrentName().empty()) mnuGoto->popup(at);
  });
  connect(DirDirectory, &FolderList::rightClicked, this,
          [this](const QPoint& at) { mnuGoto3->popup(at); });
}

std::string frmFTP::CurrentPCFile() const {
  if (filFiles->count() == 0) return {};
  const std::string name = filFiles->CurrentName();
  return name.empty() ? std::string() : JoinPath(filFiles->Path(), name);
}

// --- File menu ---------------------------------------------------------------------------------

void frmFTP::mnuViewPCFi_Click() { ShowPCFile(false); }

void frmFTP::mnuEditPCFile_Click() { ShowPCFile(true); }

// Only DOS text is shown; a Unix text has to go through Convert to DOS first.
void frmFTP::ShowPCFile(bool edit) {
  const std::string path = CurrentPCFile();
  if (path.empty()) return;
  if (FileKind(path) != kFileKindDos) {
    MsgBox("Not a DOS TEXT File!", MsgButtons::Ok, MsgIcon::Critical, "Edit PC File");
    return;
  }
  // A text changed in the shown viewer is saved or given up before another
  // takes its place; Cancel keeps it, and nothing is loaded.
  if (!ReleaseEditWindowText()) return;
  std::string text;
  // Read only after the viewer's text is released: saving that text may rewrite this very file,
  // and an earlier read would then show stale contents.
  if (std::string why = ReadWholeFile(path, text); !why.empty()) return Fail(why, "Edit PC File");
  QPointer<frmEdit> viewer = EditWindow();
  // The edit flag reaches the viewer only as this word; everything else is the same for both
  // commands.
  viewer->Fill(text, edit ? "Edit" : "View", path, "");
  viewer->ShowModal();
}

void frmFTP::mnuDelPCFi_Click() {
  if (filFiles->count() == 0) return;
  // Asked once for the whole selection; No and Cancel both leave every file alone.
  if (MsgBox("Are you sure?", MsgButtons::YesNoCancel, MsgIcon::Question, "Delete PC File(s)") !=
      MsgResult::Yes)
    return;
  const std::string folder = filFiles->Path();
  for (const std::string& name : filFiles->SelectedNames()) {
    // The first failure ends the run. If the second of three files fails, the first is already
    // gone and the third is untouched, so the list is refreshed before the message as well.
    if (std::string why = RecycleThroughDoor(JoinPath(folder, name)); !why.empty()) {
      filFiles->Refresh();
      return Fail(why, "Delete PC File");
    }
  }
  filFiles->Refresh();
}

// Works on the current file alone, however many are selected.
void frmFTP::mnuRenPCFi_Click() {
  if (filFiles->count() == 0) return;
  const std::string name = filFiles->CurrentName();
  if (name.empty()) return;
  const std::string shown = ShownName(name);
  std::string answer;
  if (!Prompts().input("Enter new file name:", "Rename", shown, answer)) return;
  // Compared in the shown form, not as path bytes: a name with characters outside code page 1252
  // may not survive the trip there and back, and an unedited answer must not turn into a rename.
  if (answer.empty() || answer == shown) return;
  const std::string newName = TypedName(answer);
  std::string why = NameRefusal(newName);
  const std::string folder = filFiles->Path();
  // Runs only when NameRefusal had no objection, so a refused name never reaches the disk. Either
  // step's reason ends up in the same message.
  if (why.empty()) why = RenameWithoutReplacing(JoinPath(folder, name), JoinPath(folder, newName));
  if (!why.empty()) return Fail(why, "Rename PC File");
  filFiles->Refresh();
}

void frmFTP::mnuSelectAllDosFiles_Click() {
  if (filFiles->count() == 0) return;
  filFiles->selectAll();
  // The side selected last decides the direction of transfer; mnuSelectAllSerFi_Click sets these
  // two buttons the other way round.
  cmdUpload->setEnabled(true);
  cmdDownLoad->setEnabled(false);
}

void frmFTP::mnuConvToDOS_Click() {
  const std::string path = CurrentPCFile();
  // Any kind but Unix text is left as it is, without a message.
  if (path.empty() || FileKind(path) != kFileKindUnix) return;
  std::string msg;
  // The file is converted in place, and an empty msg is the only sign of success looked at here.
  UnixToDosFile(path, msg);
  if (!msg.empty()) return Fail(msg, "Convert to DOS");
  Tell("File Converted!");
}

void frmFTP::mnuDtPCFiCre_Click() { ShowPCFileDate(true); }

void frmFTP::mnuDtPCFileMod_Click() { ShowPCFileDate(false); }

// Where the file system keeps no creation time, Date Created cannot tell
// one either.
void frmFTP::ShowPCFileDate(bool created) {
  const std::string path = CurrentPCFile();
  if (path.empty()) return;
  double createdOn = 0, accessedOn = 0, writtenOn = 0;
  bool createdKnown = false;
  // A missing creation time fails Date Created only; Date Modified still answers from the same
  // call.
  if (!GetFileDateTimes(path, createdOn, accessedOn, writtenOn, &createdKnown) ||
      (created && !createdKnown))
    return Tell("Unable to get file times");
  Tell((created ? "File created: " : "File last modified: ") +
       FormatDate(created ? createdOn : writtenOn, "mm/dd/yyyy"));
}

void frmFTP::mnuPCFileSize_Click() {
  const std::string path = CurrentPCFile();
  if (path.empty()) return;
  std::string why;
  // A negative size marks a failure, with the reason in why; an empty file is a valid 0 and shows
  // "0 bytes".
  const std::int64_t size = FileSizeOf(path, why);
  Tell(size < 0 ? why : std::to_string(size) + " bytes");
}

void frmFTP::mnuFileType_Click() {
  const std::string path = CurrentPCFile();
  // Shows the same value that View, Edit and Convert to DOS test, so it tells which of them will
  // accept the file.
  if (!path.empty()) Tell(FileKind(path));
}

// --- Folder menu -------------------------------------------------------------------------------

void frmFTP::mnuNewPCFolder_Click() {
  std::string answer;
  if (!Prompts().input("New folder name: ", "Make New Folder", "New Folder", answer) || answer.empty())
    return;
  // The new folder goes inside the file list's folder; the folder list's path stands in when the
  // file list has none.
  const std::string folder = filFiles->Path().empty() ? DirDirectory->Path() : filFiles->Path();
  if (std::string why = MakeFolder(folder, CapitalisedName(TypedName(answer))); !why.empty())
    return Fail(why, "New PC Folder");
  DirDirectory->Refresh();
}

void frmFTP::mnuDelPCDir_Click() {
  const std::string path = DirDirectory->Path();
  // A drive's root is no folder to delete.
  if (path.find('/') == std::string::npos || drvLocal->findText(FromPathBytes(path)) >= 0) return;
  const std::string name = LastName(path);
  if (MsgBox("Are you sure you want to delete folder '" + ShownName(name) + "'\r\n and all of its contents?",
             MsgButtons::YesNoDefaultNo, MsgIcon::Question, "Delete Folder") != MsgResult::Yes)
    return;
  if (std::string why = RecycleThroughDoor(path); !why.empty()) return Fail(why, "Delete PC Directory");
  // The current folder has just gone, so the list moves up: after deleting "C:/a/b" it is set to
  // "C:/a/". If that is refused, it is refreshed where it stands.
  if (!DirDirectory->SetPath(ParentWithSlash(path))) DirDirectory->Refresh();
}

void frmFTP::mnuRenPCDir_Click() {
  const std::string path = DirDirectory->Path();
  // Besides drive roots, this stops a path without "/": its parent would be "", and the new name
  // would then be taken relative to the working directory.
  if (path.find('/') == std::string::npos || drvLocal->findText(FromPathBytes(path)) >= 0) return;
  std::string answer;
  if (!Prompts().input("New folder name: ", "Rename Folder", ShownName(LastName(path)), answer) ||
      answer.empty())
    return;
  const std::string newName = CapitalisedName(TypedName(answer));
  const std::string newPath = ParentWithSlash(path) + newName;
  // Compared after capitalising, so an unedited answer still renames the folder when capitalising
  // changes its name.
  if (newPath == path) return;
  std::string why = NameRefusal(newName);
  if (why.empty()) why = RenameWithoutReplacing(path, newPath);
  if (!why.empty()) return Fail(why, "Rename PC Directory");
  // The old path no longer exists after the rename, so the list is pointed at the new one instead
  // of being refreshed.
  DirDirectory->SetPath(newPath);
}
