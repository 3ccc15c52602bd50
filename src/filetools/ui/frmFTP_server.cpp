// The FTP window's server-side commands: change folder, download, upload,
// delete, new folder, rename, view / edit a server file, select all.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>

#include "dfilecheck/lineconvert.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmFTP.h"
#include "filetools/ui/pclists.h"
#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/programwide.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

namespace {

std::string Entry(const QListWidgetItem* item) { return item ? ToPathBytes(item->text()) : std::string(); }

bool IsFolderEntry(const std::string& entry) { return !entry.empty() && entry.back() == '/'; }

// The selected entries of the server list, in list order.
std::vector<std::string> SelectedEntries(const QListWidget* list) {
  std::vector<std::string> entries;
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->isSelected()) entries.push_back(Entry(list->item(row)));
  return entries;
}

void ShowProcessing(const QString& caption, const QString& item = {}) {
  dlgProcessing* d = ProcessingDialog();
  // The shared window shows this command's caption, never the last one's.
  d->setWindowTitle(QStringLiteral("FTP"));
  d->lblProcessing->setText(caption);
  d->lblInfo->setText(item);
  d->Prgb->hide();
  d->show();
  d->raise();
}

void SetProcessingItem(const std::string& entry) { ProcessingDialog()->lblInfo->setText(FromPathBytes(entry)); }

// Hides the processing window and gives its bar back to the next user.
void HideProcessing() {
  ProcessingDialog()->hide();
  ProcessingDialog()->Prgb->show();
}

std::string FileBytes(const fs::path& p) {
  std::string bytes;
  disk::ReadAll(p, bytes);
  return bytes;
}


}  // namespace

// --- Folders -----------------------------------------------------------------------------------

void frmFTP::cmdCD_Click() {
  std::string folder = ToPathBytes(cboServerDir->currentText());
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  if (folder.empty() && !cboServerDir->currentText().isEmpty()) folder = "/";
  const QString shown = FromPathBytes(folder);
  if (cboServerDir->findText(shown, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0 &&
      cboServerDir->count() < 20) {
    const QString text = cboServerDir->currentText();
    QSignalBlocker block(cboServerDir);
    cboServerDir->addItem(shown);
    cboServerDir->setEditText(text);
  }
  strFTPCommand = "CD";
  if (Inet1.Cd(folder) != 0 || !Waited()) return;
  GetServerDir();
  GetDirListing();
}

void frmFTP::lstServerFiles_Click() {
  strRemoteFile = Entry(lstServerFiles->currentItem());
  cmdDownLoad->setEnabled(true);
  cmdUpload->setEnabled(false);
}

void frmFTP::lstServerFiles_DblClick() {
  const std::string entry = Entry(lstServerFiles->currentItem());
  if (!IsFolderEntry(entry)) return;
  const std::string folder = QString::fromStdString(entry).trimmed() == "../" ? ".." : entry.substr(0, entry.size() - 1);
  strFTPCommand = "CD";
  Hourglass();
  // A click while another command runs is ignored.
  if (Inet1.Cd(folder) == kFtpStillExecuting || !Waited()) {
    NormalPointer();
    return;
  }
  GetServerDir();
  GetDirListing();
  NormalPointer();
}

// --- Download and upload -----------------------------------------------------------------------

bool frmFTP::CanDownload() {
  const char* refusal = nullptr;
  if (!blnConnected)
    refusal = "No connection yet";
  else if (lstServerFiles->count() == 0)
    refusal = "No server file listed yet";
  else if (IsFolderEntry(Entry(lstServerFiles->currentItem())))
    refusal = "Selected item is a directory only.\r\n\r\nTo list files under that dir, double click on it.";
  if (refusal) MsgBox(refusal, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  return !refusal;
}

void frmFTP::cmdDownLoad_Click() {
  if (!CanDownload()) return;
  // A viewer may show a file the download replaces.
  std::vector<std::string> targets;
  for (const std::string& entry : SelectedEntries(lstServerFiles))
    if (!IsFolderEntry(entry) && IsPlainFtpName(entry)) targets.push_back((fs::path(LocalFolder()) / entry).string());
  const ViewedFilesRewrite rewrite(targets);
  if (!rewrite.Released()) return;
  ShowProcessing("Downloading File:");
  strFTPCommand = "GET";
  Hourglass();
  for (const std::string& entry : SelectedEntries(lstServerFiles)) {
    // A server name becomes a PC file only as a plain name.
    if (IsFolderEntry(entry)) continue;
    if (!IsPlainFtpName(entry)) {
      MsgBox("Not a plain file name: " + entry, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
      continue;
    }
    strRemoteFile = entry;
    SetStatus("Retreiving file...");
    strLocalFile = (fs::path(LocalFolder()) / entry).string();
    SetProcessingItem(entry);
    strFTPCommand = "GET";
    int started;
    while ((started = Inet1.Get(strRemoteFile, strLocalFile)) == kFtpStillExecuting) {
      HideProcessing();
      if (!blnConnected || !AskGoOn()) {
        NormalPointer();
        return;
      }
    }
    if (!Waited()) return;
    // A fixed-record file comes down as it is, as it goes up.
    if (FileKind(strLocalFile) == kFileKindUnix && !IsFixedRecordFile(strLocalFile)) {
      std::string msg;
      UnixToDosFile(strLocalFile, msg);
      if (!msg.empty()) MsgBox(msg, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    }
    filFiles->Refresh();
  }
  HideProcessing();
  NormalPointer();
}

void frmFTP::cmdUpload_Click() {
  if (!blnConnected) {
    MsgBox("No connection yet", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  if (filFiles->count() == 0) {
    MsgBox("No local file in current dir yet", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  if (!IsFolderEntry(Entry(lstServerFiles->currentItem()))) {
    MsgBox("Selected server file item is not a directory", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  ShowProcessing("Uploading File:");
  for (const std::string& name : filFiles->SelectedNames()) {
    strLocalFile = strRemoteFile = name;
    SetProcessingItem(name);
    SetStatus("Uploading file...");
    strFTPCommand = "SEND";
    Hourglass();
    const fs::path source = fs::path(LocalFolder()) / name;
    // A DOS text file goes up with Unix line ends, from a copy in a folder
    // of its own, so the copy can never meet another file. A fixed-record
    // file (a project whose texts hold CR LF, an observation file) goes as
    // it is: a CR dropped would shift every record after it.
    fs::path copyFolder, copy;
    std::string sendPath = source.string();
    if (FileKind(source.string()) == kFileKindDos && !IsFixedRecordFile(source.string())) {
      fs::path made;
      if (!disk::MakeUniqueFolder(ScratchFolder(), "upload.", made).empty()) {
        HideProcessing();
        NormalPointer();
        MsgBox("Unable to make a scratch folder in " + ScratchFolder().string(), MsgButtons::Ok,
               MsgIcon::None, strProgramTitle);
        return;
      }
      copyFolder = made;
      copy = copyFolder / name;
      std::string msg = CopyToNewFile(source, copy);
      if (msg.empty()) DosToUnixFile(copy.string(), msg);
      if (!msg.empty()) {
        disk::RemoveTree(copyFolder);
        MsgBox(msg, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
        HideProcessing();
        NormalPointer();
        return;
      }
      sendPath = copy.string();
    }
    ProcessingDialog()->show();
    const int started = Inet1.Send(sendPath, name);
    const bool ok = started == 0 && !blnFTPError && blnConnected;
    if (!copyFolder.empty()) {
      disk::RemoveTree(copyFolder);
    }
    if (started == kFtpStillExecuting) {
      HideProcessing();
      if (blnConnected && !AskGoOn()) {
        ErrMsgProc("cmdUpload_Click", kFtpStillExecuting, "Still executing last request");
        NormalPointer();
        return;
      }
      continue;
    }
    if (!ok) {
      if (blnFTPError) AbortOperation();
      else HideProcessing();
      NormalPointer();
      return;
    }
  }
  HideProcessing();
  GetDirListing();
  SetStatus("Connected");
  NormalPointer();
}

// --- Delete, new folder, rename ----------------------------------------------------------------

void frmFTP::mnuDelSerFiOrFo_Click() {
  ShowProcessing("Deleting file:");
  for (const std::string& entry : SelectedEntries(lstServerFiles)) {
    strRemoteFile = entry;
    if (IsFolderEntry(entry) &&
        MsgBox("Delete this folder and all of its contents?", MsgButtons::YesNoDefaultNo, MsgIcon::None,
               "Delete Server Folder") != MsgResult::Yes) {
      HideProcessing();
      return;
    }
    strFTPCommand = "DELETE";
    Hourglass();
    SetProcessingItem(entry);
    if (Inet1.Delete(entry) == kFtpStillExecuting) {
      HideProcessing();
      NormalPointer();
      MsgBox("Still executing last request", MsgButtons::Ok, MsgIcon::None, "Delete Server File");
      return;
    }
    if (!Waited()) {
      HideProcessing();
      return;
    }
  }
  HideProcessing();
  GetDirListing();
}

void frmFTP::mnuNewServerFolder_Click() {
  std::string answer;
  if (!Prompts().input("Enter Name:", "Create New Folder on Server", "", answer) || answer.empty()) return;
  strFTPCommand = "MKDIR";
  Hourglass();
  if (Inet1.MkDir(answer) == kFtpStillExecuting) {
    NormalPointer();
    MsgBox("Still executing last request", MsgButtons::Ok, MsgIcon::None, "");
    return;
  }
  if (Waited()) GetDirListing();
}

void frmFTP::mnuRenSerFiOrFo_Click() {
  const std::string entry = Entry(lstServerFiles->currentItem());
  if (entry.empty() || IsFolderEntry(entry)) return;
  strRemoteFile = entry;
  std::string answer;
  if (!Prompts().input("Enter new file name:", "Rename", entry, answer) ||
      QString::fromStdString(answer).trimmed().isEmpty())
    return;
  strFTPCommand = "RENAME";
  Hourglass();
  if (Inet1.Rename(strRemoteFile, answer) == kFtpStillExecuting) {
    NormalPointer();
    MsgBox("Still executing last request", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  if (!blnConnected || blnFTPError) AbortOperation();
  GetDirListing();
}

void frmFTP::mnuSelectAllSerFi_Click() {
  if (lstServerFiles->count() == 0) return;
  for (int row = 0; row < lstServerFiles->count(); ++row)
    if (!IsFolderEntry(Entry(lstServerFiles->item(row)))) lstServerFiles->item(row)->setSelected(true);
  cmdDownLoad->setEnabled(true);
  cmdUpload->setEnabled(false);
}

// --- View and edit a server file ---------------------------------------------------------------

void frmFTP::mnuViewSFile_Click() { ShowServerFile(false); }

void frmFTP::mnuEditSFile_Click() { ShowServerFile(true); }

void frmFTP::ShowServerFile(bool edit) {
  if (!CanDownload()) return;
  // A text changed in the shown viewer is saved or given up before another
  // takes its place; Cancel keeps it, and nothing is fetched.
  if (!ReleaseEditWindowText()) return;
  ShowProcessing("Downloading File:");
  // The server file is fetched into a scratch file of this run's own, shown,
  // and sent back from it: no other run, of this program or the other, writes
  // it meanwhile. It goes when the command ends.
  const CommandScratchFile own("Temp.$$$");
  if (!own.error().empty()) {
    HideProcessing();
    MsgBox(own.error(), MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
    return;
  }
  const fs::path scratch = own.path();
  disk::RemoveQuietly(scratch);
  strFTPCommand = "GET";
  Hourglass();
  const std::vector<std::string> selected = SelectedEntries(lstServerFiles);
  if (selected.empty()) {
    HideProcessing();
    NormalPointer();
    return;
  }
  strRemoteFile = selected.front();
  SetStatus("Retreiving file...");
  strLocalFile = scratch.string();
  SetProcessingItem(strRemoteFile);
  if (Inet1.Get(strRemoteFile, strLocalFile, OldVersion::Delete) == kFtpStillExecuting) {
    HideProcessing();
    NormalPointer();
    MsgBox("Still executing last request", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  if (!Waited()) return;
  // Line ends go back to the server as they came: only what was converted
  // here is converted back.
  bool converted = false;
  if (FileKind(strLocalFile) == kFileKindUnix) {
    std::string msg;
    UnixToDosFile(strLocalFile, msg, LineEndRule::UnixFilesOnly, &converted);
    if (!msg.empty()) MsgBox(msg, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  }
  filFiles->Refresh();
  HideProcessing();
  NormalPointer();

  const std::string shown = FileBytes(scratch);
  QPointer<frmEdit> viewer = EditWindow();
  viewer->Fill(shown, edit ? "Edit" : "View", strLocalFile, "");
  viewer->ShowModal();
  if (!edit) return;

  // Sent back only when the viewer saved a change.
  if (viewer && viewer->ChangesNotSaved) return;
  if (FileBytes(scratch) == shown) {
    disk::RemoveQuietly(scratch);
    return;
  }
  if (converted) {
    std::string msg;
    DosToUnixFile(strLocalFile, msg);
  }
  strFTPCommand = "SEND";
  Hourglass();
  // A send that did not go through keeps the edit: the scratch file goes
  // to a name of its own in the scratch folder (the command's scratch file
  // is removed on the way out), and the message names it.
  const std::string remoteName = strRemoteFile;
  const auto keepEdit = [&] {
    const fs::path kept = ScratchFolder() / ("Edit" + scratch.stem().extension().string() + "." +
                                             fs::path(remoteName).filename().string());
    std::string said = "Your changes to " + remoteName + " were not sent to the server.";
    if (const std::string why = disk::RenameWithoutReplacing(disk::Exact(scratch), disk::Exact(kept)); why.empty())
      said += "\r\nThey are kept in " + kept.string();
    else
      said += "\r\nThey could not be kept: " + why;
    MsgBox(said, MsgButtons::Ok, MsgIcon::Exclamation, strProgramTitle);
  };
  if (Inet1.Send(strLocalFile, strRemoteFile) == kFtpStillExecuting) {
    NormalPointer();
    MsgBox("Still executing last request", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    keepEdit();
    return;
  }
  if (blnFTPError) {
    AbortOperation();
    keepEdit();
    return;
  }
  if (!blnConnected) {
    HideProcessing();
    return;
  }
  disk::RemoveQuietly(scratch);
  NormalPointer();
}
