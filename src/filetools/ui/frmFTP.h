#pragma once
// frmFTP: the FTP client window both programs carry. Log-in boxes at the
// top, the PC's drive, folder and file lists on the left (pclists.h), the
// current server folder's list on the right, upload (">") and download
// ("<") between them, the status line and Connect / Disconnect / Exit below.
//
// How it works:
//  - One connection, Inet1 (platform/ftpsession.h). Every server command
//    sets strFTPCommand, runs the session command and then looks at the
//    flags the state handler (Inet1_StateChanged) set while it ran:
//    blnFTPError after a failure (state 11), blnConnected false after the
//    connection went away. Completions (the current folder, the listing, the
//    status texts) happen in the state handler at state 12.
//  - The window's pending events run while a command waits, so a click can
//    start a second command: the session refuses it (kFtpStillExecuting) and
//    the command's own failure path answers.
//  - Connected means a log-in whose first PWD succeeded.
//  - The password is kept in the secret store (platform/secrets.h), never in
//    the settings file; one found there (an older version's) moves.
//  - Every message and input box goes through the prompts seam; the viewer
//    of a server file is the shared frmEdit.
//
// The window is shown modeless and exists once per program (FtpWindow());
// Esc hides it and keeps the connection, its close box and Exit unload it.
#include <QWidget>
#include <cstdint>
#include <string>

#include "platform/ftpsession.h"

class DriveList;
class FileList;
class FolderList;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

class frmFTP : public QWidget {
  Q_OBJECT
 public:
  explicit frmFTP(QWidget* parent = nullptr);
  ~frmFTP() override;

  // --- Public members ----------------------------------------------------------
  // Request time-out in seconds; 0 becomes 30 at the next Connect.
  int16_t FTPTimeout = 0;
  // Whether the machine has a network connection at all (an interface that
  // is up).
  bool IsNetConnected() const;
  // The message mMsg, CR LF, the failure's number, five blanks and its
  // description (OK only, program title).
  void ErrMsgProc(const std::string& mMsg, int number, const std::string& description);
  QString Tag;

  // Points the PC lists at a folder (its drive chosen with it); false when
  // it is not a readable folder (the lists then stay).
  bool SetLocalFolder(const std::string& folder);
  bool Connected() const { return blnConnected; }

  // --- Handlers (public for the menus, callers and tests) -------------------------
  void cmdConnect_Click();
  void cmdDisconnect_Click();
  void cmdExit_Click();
  void cboUrl_Click();
  void Inet1_StateChanged(int State);
  // Server side.
  void cmdCD_Click();
  void lstServerFiles_Click();
  void lstServerFiles_DblClick();
  void cmdDownLoad_Click();
  void cmdUpload_Click();
  void mnuNewServerFolder_Click();
  void mnuDelSerFiOrFo_Click();
  void mnuEditSFile_Click();
  void mnuViewSFile_Click();
  void mnuRenSerFiOrFo_Click();
  void mnuSelectAllSerFi_Click();
  // PC side: the lists' own plumbing.
  void drvLocal_Change();
  void DirDirectory_Change();
  void filFiles_Click();
  // PC side: the file menu (mnuGoto) and the folder menu (mnuGoto3).
  void mnuViewPCFi_Click();
  void mnuEditPCFile_Click();
  void mnuDelPCFi_Click();
  void mnuRenPCFi_Click();
  void mnuSelectAllDosFiles_Click();
  void mnuConvToDOS_Click();
  void mnuDtPCFiCre_Click();
  void mnuDtPCFileMod_Click();
  void mnuPCFileSize_Click();
  void mnuFileType_Click();
  void mnuNewPCFolder_Click();
  void mnuDelPCDir_Click();
  void mnuRenPCDir_Click();

  // --- Controls, by their names ------------------------------------------------------
  QGroupBox* fraLogin = nullptr;
  QComboBox* cboUrl = nullptr;
  QLineEdit* txtUserID = nullptr;
  QLineEdit* txtPasswd = nullptr;
  QLabel* lblHostAddress = nullptr;
  QCheckBox* chkViewHidden = nullptr;
  QComboBox* cboServerDir = nullptr;
  QPushButton* cmdCD = nullptr;
  QGroupBox* fraLocal = nullptr;
  DriveList* drvLocal = nullptr;
  FolderList* DirDirectory = nullptr;
  FileList* filFiles = nullptr;
  QGroupBox* fraServer = nullptr;
  QListWidget* lstServerFiles = nullptr;
  QPushButton* cmdUpload = nullptr;
  QPushButton* cmdDownLoad = nullptr;
  QPushButton* cmdConnect = nullptr;
  QPushButton* cmdDisconnect = nullptr;
  QPushButton* cmdExit = nullptr;
  QLabel* lblStatus = nullptr;
  // The server list's right-click menu: New Folder, Delete, Edit, View,
  // Rename, Select All.
  QMenu* mnuGoto2 = nullptr;
  // The PC file list's right-click menu: Print, View, Edit, Delete, Rename,
  // Select All, Convert to DOS, Date Created, Date Modified, Size, Type.
  QMenu* mnuGoto = nullptr;
  // The PC folder list's right-click menu: New Folder, Delete Folder, Rename
  // Folder.
  QMenu* mnuGoto3 = nullptr;
  FtpSession Inet1;

 signals:
  void hidden();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void BuildPCMenus();
  // The PC file list's current file ("" when the list is empty or has no
  // current entry).
  std::string CurrentPCFile() const;
  void ShowPCFile(bool edit);
  void ShowPCFileDate(bool created);
  void Form_Load();
  void LoadServerList();
  void SetButtonStates();
  void GetDirListing();
  void GetServerDir();
  void AbortOperation();
  // After a session command: true when it went through; false when it
  // failed (AbortOperation has run) or the connection went away.
  bool Waited();
  // The failure dialogue of connect, download and upload: "Executing job.
  // Cancel it?"; true for No (go on).
  bool AskGoOn();
  // The checks before a download, view or edit, with their messages.
  bool CanDownload();
  void ShowServerFile(bool edit);
  void Hourglass();
  void NormalPointer();
  void SetStatus(const QString& text);
  std::string LocalFolder() const;

  bool blnConnected = false;
  bool blnFTPError = false;
  bool blnPwdDone = false;  // the latest PWD completed
  std::string strFTPCommand;
  std::string strLocalFile;
  std::string strRemoteFile;
  bool busyCursor_ = false;
};

// The program's FTP window, loaded on first use.
frmFTP* FtpWindow();
bool IsFtpWindowLoaded();

// The key of the FTP password in the secret store (service: program title).
inline constexpr const char* kFtpPasswordKey = "Settings/FTPPasswd";
