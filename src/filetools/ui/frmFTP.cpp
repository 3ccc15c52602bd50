// The FTP window's frame and connection: load, layout, keys, close, connect,
// disconnect, exit and the state handler. The server commands are in
// frmFTP_server.cpp.
#include "filetools/ui/frmFTP.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <ifaddrs.h>
#include <net/if.h>

#include "filetools/ftpclient.h"
#include "filetools/mainhooks.h"
#include "filetools/ui/pclists.h"
#include "platform/cp1252.h"
#include "projectforms/ui/smalldialogs.h"
#include "platform/prompts.h"
#include "platform/secrets.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "store/ui/placement.h"
#include "store/ui/combodrop.h"
#include "platform/disk.h"

namespace {

// Form_Load restores the window's place with this record and closeEvent saves it with the same
// one, so the title and window name they use cannot drift apart.
WindowPlacement FtpPlacement() {
  return {strProgramTitle, "frmFTP", true, 9600, 7200, WindowPlacement::FirstPlace::CentreOnScreen};
}

const QColor kLightGreen(192, 255, 192);

// The parent owns the button and deletes it with the window. The object name lets the widget be
// found by name.
QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

QGroupBox* Frame(const char* name, const QString& caption, QWidget* parent) {
  auto* f = new QGroupBox(caption, parent);
  f->setObjectName(name);
  f->setAutoFillBackground(true);
  return f;
}

QString Trimmed(const QLineEdit* box) { return box->text().trimmed(); }

}  // namespace

// Qt::Window makes this a top-level window even when a parent is given. With WA_DeleteOnClose an
// accepted close deletes the object, while hide() keeps it. BuildWindow comes first because the
// state handler and Form_Load both use the widgets it creates.
frmFTP::frmFTP(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frmFTP");
  setAttribute(Qt::WA_DeleteOnClose);
  BuildWindow();
  Inet1.StateChanged = [this](int state) { Inet1_StateChanged(state); };
  // The pump handles pending events for up to 20 ms a call, user input included. Clicks, keys and
  // a close can therefore arrive while a command is still waiting, which is why cmdConnect_Click
  // and closeEvent both check for a running command.
  Inet1.Pump = [] { QApplication::processEvents(QEventLoop::AllEvents, 20); };
  Form_Load();
}

// An override cursor belongs to the whole application, so one left set here would outlive the
// window.
frmFTP::~frmFTP() { NormalPointer(); }

// Creates the widgets from top to bottom, then the server list's menu, and connects the signals
// last, when their senders exist.
void frmFTP::BuildWindow() {
  setWindowTitle("FTP");
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kLightGreen);
  setPalette(pal);
  setAutoFillBackground(true);
  setMinimumSize(TwipsToPixels(9690), TwipsToPixels(7620));

  auto* outer = new QVBoxLayout(this);

  // Log-in boxes and the server folder.
  fraLogin = Frame("fraLogin", "Login", this);
  auto* login = new QGridLayout(fraLogin);
  cboUrl = new QComboBox(fraLogin);
  cboUrl->setObjectName("cboUrl");
  cboUrl->setEditable(true);
  OldPlatformList(cboUrl);
  // Without NoInsert, pressing Enter in the edit line would add the typed text to the list.
  // Entries come from LoadServerList and from a successful connect instead.
  cboUrl->setInsertPolicy(QComboBox::NoInsert);
  cboUrl->setMinimumWidth(TwipsToPixels(3600));
  lblHostAddress = new QLabel(fraLogin);
  lblHostAddress->setObjectName("lblHostAddress");
  QFont bold = lblHostAddress->font();
  bold.setBold(true);
  lblHostAddress->setFont(bold);
  txtUserID = new QLineEdit(fraLogin);
  txtUserID->setObjectName("txtUserID");
  txtPasswd = new QLineEdit(fraLogin);
  txtPasswd->setObjectName("txtPasswd");
  txtPasswd->setEchoMode(QLineEdit::Password);
  chkViewHidden = new QCheckBox("View Hidden", fraLogin);
  chkViewHidden->setObjectName("chkViewHidden");
  chkViewHidden->setChecked(true);
  login->addWidget(new QLabel("Server:", fraLogin), 0, 0);
  login->addWidget(cboUrl, 0, 1);
  login->addWidget(lblHostAddress, 0, 2);
  login->addWidget(new QLabel("User ID:", fraLogin), 1, 0);
  login->addWidget(txtUserID, 1, 1);
  login->addWidget(new QLabel("Password:", fraLogin), 2, 0);
  login->addWidget(txtPasswd, 2, 1);
  login->addWidget(chkViewHidden, 2, 2);
  login->setColumnStretch(1, 1);
  outer->addWidget(fraLogin);

  auto* dirRow = new QHBoxLayout;
  cboServerDir = new QComboBox(this);
  cboServerDir->setObjectName("cboServerDir");
  cboServerDir->setEditable(true);
  OldPlatformList(cboServerDir);
  cboServerDir->setInsertPolicy(QComboBox::NoInsert);
  // The filter goes on both the combo box and its line edit, since a key press may be delivered to
  // either. eventFilter tests for both.
  cboServerDir->installEventFilter(this);
  cboServerDir->lineEdit()->installEventFilter(this);
  cmdCD = Button("cmdCD", "CD", this);
  dirRow->addWidget(new QLabel("Server Dir:", this));
  dirRow->addWidget(cboServerDir, 1);
  dirRow->addWidget(cmdCD);
  outer->addLayout(dirRow);

  // PC lists | transfer buttons | server list.
  auto* middle = new QHBoxLayout;
  fraLocal = Frame("fraLocal", "Local", this);
  auto* local = new QVBoxLayout(fraLocal);
  drvLocal = new DriveList(fraLocal);
  drvLocal->setObjectName("drvLocal");
  DirDirectory = new FolderList(fraLocal);
  DirDirectory->setObjectName("DirDirectory");
  filFiles = new FileList(fraLocal);
  filFiles->setObjectName("filFiles");
  local->addWidget(drvLocal);
  local->addWidget(DirDirectory, 2);
  local->addWidget(filFiles, 3);
  middle->addWidget(fraLocal, 1);

  auto* arrows = new QVBoxLayout;
  cmdUpload = Button("cmdUpload", ">", this);
  cmdDownLoad = Button("cmdDownLoad", "<", this);
  for (QPushButton* b : {cmdUpload, cmdDownLoad}) {
    b->setFixedWidth(TwipsToPixels(450));
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
  }
  arrows->addStretch(1);
  arrows->addWidget(cmdUpload);
  arrows->addWidget(cmdDownLoad);
  arrows->addStretch(1);
  middle->addLayout(arrows);

  fraServer = Frame("fraServer", "Server Files", this);
  auto* server = new QVBoxLayout(fraServer);
  lstServerFiles = new QListWidget(fraServer);
  lstServerFiles->setObjectName("lstServerFiles");
  lstServerFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QFont fixed("Courier New");
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setFixedPitch(true);
  lstServerFiles->setFont(fixed);
  QPalette black = lstServerFiles->palette();
  black.setColor(QPalette::Base, Qt::black);
  black.setColor(QPalette::Text, Qt::white);
  lstServerFiles->setPalette(black);
  // With this policy the list emits customContextMenuRequested instead of handling the request
  // itself.
  lstServerFiles->setContextMenuPolicy(Qt::CustomContextMenu);
  server->addWidget(lstServerFiles);
  middle->addWidget(fraServer, 1);
  outer->addLayout(middle, 1);

  lblStatus = new QLabel(this);
  lblStatus->setObjectName("lblStatus");
  QPalette red = lblStatus->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  lblStatus->setPalette(red);
  outer->addWidget(lblStatus);

  auto* buttons = new QHBoxLayout;
  cmdConnect = Button("cmdConnect", "&Connect", this);
  cmdDisconnect = Button("cmdDisconnect", "&Disconnect", this);
  cmdExit = Button("cmdExit", "E&xit", this);
  buttons->addWidget(cmdConnect);
  buttons->addWidget(cmdDisconnect);
  buttons->addStretch(1);
  buttons->addWidget(cmdExit);
  outer->addLayout(buttons);

  mnuGoto2 = new QMenu(this);
  mnuGoto2->setObjectName("mnuGoto2");
  struct Item {
    const char* name;
    const char* caption;
    void (frmFTP::*run)();
  };
  // Each row ties an object name and a caption to the member function that the action runs, so a
  // new menu entry needs just one more row here.
  for (const Item& i : {Item{"mnuNewServerFolder", "&New Folder", &frmFTP::mnuNewServerFolder_Click},
                        Item{"mnuDelSerFiOrFo", "&Delete", &frmFTP::mnuDelSerFiOrFo_Click},
                        Item{"mnuEditSFile", "&Edit", &frmFTP::mnuEditSFile_Click},
                        Item{"mnuViewSFile", "&View", &frmFTP::mnuViewSFile_Click},
                        Item{"mnuRenSerFiOrFo", "&Rename", &frmFTP::mnuRenSerFiOrFo_Click},
                        Item{"mnuSelectAllSerFi", "&Select All", &frmFTP::mnuSelectAllSerFi_Click}}) {
    QAction* a = mnuGoto2->addAction(i.caption);
    a->setObjectName(i.name);
    connect(a, &QAction::triggered, this, i.run);
  }

  connect(cmdConnect, &QPushButton::clicked, this, &frmFTP::cmdConnect_Click);
  connect(cmdDisconnect, &QPushButton::clicked, this, &frmFTP::cmdDisconnect_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmFTP::cmdExit_Click);
  connect(cmdCD, &QPushButton::clicked, this, &frmFTP::cmdCD_Click);
  connect(cmdDownLoad, &QPushButton::clicked, this, &frmFTP::cmdDownLoad_Click);
  connect(cmdUpload, &QPushButton::clicked, this, &frmFTP::cmdUpload_Click);
  // activated is sent for a choice by the user, not for changes made in code. Filling the lists or
  // setting their text therefore starts no lookup and, for cboServerDir, no CD command.
  connect(cboUrl, QOverload<int>::of(&QComboBox::activated), this, [this](int) { cboUrl_Click(); });
  connect(cboServerDir, QOverload<int>::of(&QComboBox::activated), this, [this](int) { cmdCD_Click(); });
  OnListClick(lstServerFiles, [this] { lstServerFiles_Click(); });
  connect(lstServerFiles, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem*) { lstServerFiles_DblClick(); });
  // One right click can arrive both here and through eventFilter. Whichever comes second finds the
  // menu visible and leaves it alone. The position is in viewport coordinates, hence the mapping
  // through the viewport.
  connect(lstServerFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (!mnuGoto2->isVisible()) mnuGoto2->popup(lstServerFiles->viewport()->mapToGlobal(at));
  });
  // A right click opens the menu too, whether or not the window system
  // makes a context-menu request of it.
  lstServerFiles->viewport()->installEventFilter(this);
  connect(drvLocal, &DriveList::Change, this, &frmFTP::drvLocal_Change);
  connect(DirDirectory, &FolderList::Change, this, &frmFTP::DirDirectory_Change);
  connect(filFiles, &FileList::Click, this, &frmFTP::filFiles_Click);
  BuildPCMenus();
}

// Fills the boxes from the saved settings and the secret store, puts the window into its
// unconnected state, then loads the server list and the PC folder. No connection is opened here.
void frmFTP::Form_Load() {
  RestorePlacement(this, FtpPlacement());
  const std::string& title = strProgramTitle;
  cboUrl->setEditText(FromCp1252(GetSetting(title, "Settings", "FTPURL", "")));
  txtUserID->setText(FromCp1252(GetSetting(title, "Settings", "FTPUserID", "")));
  // An older version kept the password in the settings file: it moves to
  // the secret store.
  if (HasSetting(title, "Settings", "FTPPasswd")) {
    const std::string old = GetSetting(title, "Settings", "FTPPasswd", "");
    // An empty old value is not written to the store, but its setting is deleted all the same. The
    // move comes before the read below, so the box is filled from the store in either case.
    if (!old.empty()) Secrets().write(title, kFtpPasswordKey, old);
    DeleteSetting(title, "Settings", "FTPPasswd");
    SyncSettings(title);
  }
  std::string password;
  if (Secrets().read(title, kFtpPasswordKey, password)) txtPasswd->setText(FromCp1252(password));
  // A missing setting counts as "1", and whatever is not "0" ticks the box.
  chkViewHidden->setChecked(GetSetting(title, "Settings", "FTPViewHidden", "1") != "0");
  // The flag has to be set before SetButtonStates, which reads it.
  blnConnected = false;
  SetButtonStates();
  cmdConnect->setEnabled(true);
  SetStatus("No connection");
  // The window takes over the icon of the program window that is active while it loads, if there
  // is one.
  if (QWidget* w = QApplication::activeWindow(); w && w != this) setWindowIcon(w->windowIcon());
  LoadServerList();
  // Adding the first entry to an empty combo box makes that entry current and replaces the edit
  // text. The saved URL is therefore set again after the list is loaded, and before the address
  // lookup below reads it.
  cboUrl->setEditText(FromCp1252(GetSetting(title, "Settings", "FTPURL", "")));
  lblHostAddress->setText(FromCp1252(LookUpHostAddress(FtpHostsFile(), ToCp1252(cboUrl->currentText()))));
  SetLocalFolder(disk::HomeFolder().string());
}

// Adds one entry for each line read from the hosts file. An error is shown after the loop, so the
// lines that were read are in the list even then.
void frmFTP::LoadServerList() {
  std::string error;
  for (const HostsLine& h : ReadHostsFile(FtpHostsFile(), error)) cboUrl->addItem(FromCp1252(h.names));
  if (!error.empty()) MsgBox(error, MsgButtons::Ok, MsgIcon::None, "Load FTP Form");
}

// Returns false, with the drive and file lists untouched, when the folder list does not take the
// folder. Otherwise the drive list is set from the path the folder list now reports, and the file
// list gets that path through DirDirectory_Change or, for an unchanged folder, directly.
bool frmFTP::SetLocalFolder(const std::string& folder) {
  const std::string before = DirDirectory->Path();
  if (!DirDirectory->SetPath(folder)) return false;
  drvLocal->SetDriveOf(DirDirectory->Path());
  // SetPath sends Change only when the folder changed.
  if (DirDirectory->Path() == before) filFiles->SetPath(before);
  return true;
}

std::string frmFTP::LocalFolder() const { return DirDirectory->Path(); }

// --- Small helpers ---------------------------------------------------------------------------

void frmFTP::SetStatus(const QString& text) {
  lblStatus->setText(text);
  // setText merely schedules a paint. Repainting at once shows the status even when the caller
  // goes on working without returning to the event loop.
  lblStatus->repaint();
}

// Qt stacks override cursors, so each one set needs its own restore. The flag makes nested calls
// count as one: cmdConnect_Click sets the cursor, GetDirListing's call then does nothing, its
// NormalPointer restores, and the last NormalPointer in cmdConnect_Click finds nothing to undo.
void frmFTP::Hourglass() {
  if (busyCursor_) return;
  busyCursor_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

// Does nothing when this window has set no cursor, so an exit path may call it without knowing
// whether Hourglass ran.
void frmFTP::NormalPointer() {
  if (!busyCursor_) return;
  busyCursor_ = false;
  QApplication::restoreOverrideCursor();
}

// Looks for a network interface that is both up and running and stops at the first one. It sends
// nothing to the server. When getifaddrs fails there is no list to free, and the answer is false.
bool frmFTP::IsNetConnected() const {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next)
    up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
  freeifaddrs(list);
  return up;
}

void frmFTP::ErrMsgProc(const std::string& mMsg, int number, const std::string& description) {
  MsgBox(mMsg + "\r\n" + std::to_string(number) + "     " + description, MsgButtons::Ok,
         MsgIcon::None, strProgramTitle);
}

// Sets the buttons from blnConnected, so callers change the flag first. Both transfer buttons go
// off in either state, until a click in a file list enables one. The unconnected state also
// empties the server list and folder, while the connected state leaves them, which lets
// cmdConnect_Click call this after the listing has arrived.
void frmFTP::SetButtonStates() {
  cmdConnect->setEnabled(false);
  cmdDownLoad->setEnabled(false);
  cmdUpload->setEnabled(false);
  cmdDisconnect->setEnabled(false);
  if (blnConnected) {
    cmdDisconnect->setEnabled(true);
  } else {
    cmdConnect->setEnabled(true);
    lstServerFiles->clear();
    cboServerDir->setEditText("");
  }
}

// Undoes what a command may have left behind: the wait cursor, the progress dialog and the error
// flag. Clearing the flag keeps an old failure from being taken for one of the next command.
void frmFTP::AbortOperation() {
  NormalPointer();
  ProcessingDialog()->hide();
  ProcessingDialog()->Prgb->show();
  blnFTPError = false;
  SetStatus(blnConnected ? "Operation aborted" : "Not connected");
}

// Called after a command has returned. False means that it failed or the connection went, and that
// the clean-up is already done, so a caller just stops. AbortOperation clears the error flag, so a
// second call for the same failure returns true while still connected.
bool frmFTP::Waited() {
  if (!blnConnected || blnFTPError) {
    AbortOperation();
    return false;
  }
  return true;
}

// True means the running job goes on, which is the answer No to "Cancel it?". Yes cancels the job
// and returns false, with a status text if it is still executing after that.
bool frmFTP::AskGoOn() {
  if (MsgBox("Executing job. Cancel it?", MsgButtons::YesNo, MsgIcon::Question, strProgramTitle) ==
      MsgResult::No)
    return true;
  Inet1.Cancel();
  if (Inet1.StillExecuting()) SetStatus("System failed to cancel job");
  return false;
}

void frmFTP::GetDirListing() {
  // The command name is set before the command starts, because Inet1_StateChanged chooses by it
  // what to do with the reply. For "DIR" the handler fills lstServerFiles.
  strFTPCommand = "DIR";
  Hourglass();
  SetStatus("Getting directory listing...");
  if (Inet1.Dir() == 0) Waited();
  NormalPointer();
}

// The reply reaches cboServerDir through the "PWD" branch of Inet1_StateChanged. Waited is called
// here for its clean-up, and its result is not needed.
void frmFTP::GetServerDir() {
  strFTPCommand = "PWD";
  if (Inet1.Pwd() == 0) Waited();
}

// --- Connection --------------------------------------------------------------------------------

void frmFTP::cmdConnect_Click() {
  // A timeout of 0 is replaced by 30 in FTPTimeout itself, so the value holds after this click
  // too.
  if (FTPTimeout == 0) FTPTimeout = 30;
  const QString server = cboUrl->currentText().trimmed();
  if (server.isEmpty()) {
    MsgBox("Server URL required!", MsgButtons::Ok, MsgIcon::Critical, "Connect");
    return;
  }
  if (Trimmed(txtUserID).isEmpty()) {
    MsgBox("Userid required!", MsgButtons::Ok, MsgIcon::Critical, "Connect");
    return;
  }
  Inet1.URL = "FTP://" + ToCp1252(server);
  Inet1.UserName = ToCp1252(Trimmed(txtUserID));
  Inet1.Password = ToCp1252(Trimmed(txtPasswd));
  Inet1.RequestTimeout = FTPTimeout;
  SetStatus("Connecting...");
  strFTPCommand = "PWD";
  Hourglass();
  // Cleared so that the success of an earlier log-in cannot count for this one. The "PWD" branch
  // of Inet1_StateChanged sets it again when the reply arrives.
  blnPwdDone = false;
  if (Inet1.Pwd() == kFtpStillExecuting) {
    if (!blnConnected || !AskGoOn()) {
      NormalPointer();
      return;
    }
  }
  // After an error blnPwdDone is still false, so the test below ends the click. This call resets
  // the error flag and the status first.
  if (blnFTPError) AbortOperation();
  // Connected takes a log-in whose first PWD went through.
  if (!IsNetConnected() || !blnPwdDone) {
    NormalPointer();
    return;
  }
  // Set before GetDirListing, whose Waited call would otherwise take the missing connection for a
  // failure. SetButtonStates comes after the listing, so if the connection drops meanwhile the
  // buttons show that.
  blnConnected = true;
  GetDirListing();
  SetButtonStates();
  // The match is on the whole text and respects case, so "Host" and "host" would be two entries.
  // The added server lives in this list alone and is not written to the hosts file.
  if (cboUrl->findText(server, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) cboUrl->addItem(server);
  NormalPointer();
}

// Sets the flag and buttons itself instead of relying on a state report from Close.
void frmFTP::cmdDisconnect_Click() {
  Inet1.Close();
  blnConnected = false;
  SetButtonStates();
  NormalPointer();
}

void frmFTP::cmdExit_Click() {
  if (blnConnected) Inet1.Close();
  // The hook runs before close(), while the window still exists. closeEvent may yet refuse the
  // close when a command is running.
  MainHooks().ExecSpec();
  close();
}

void frmFTP::cboUrl_Click() {
  lblHostAddress->setText(FromCp1252(LookUpHostAddress(FtpHostsFile(), ToCp1252(cboUrl->currentText()))));
}

// Inet1 reports its progress here through the call-back set in the constructor. Most states just
// change the status text. Disconnected, error and completed also change the flags that the command
// methods read once their call returns.
void frmFTP::Inet1_StateChanged(int State) {
  switch (State) {
    case kFtpNone: SetStatus("No state to report"); break;
    case kFtpResolving: SetStatus("Resolving host..."); break;
    case kFtpResolved: SetStatus("Host resolved - found its IP address"); break;
    case kFtpConnecting: SetStatus("Connecting..."); break;
    case kFtpConnected: SetStatus("Connected"); break;
    case kFtpRequesting: SetStatus("Sending request..."); break;
    case kFtpRequestSent: SetStatus("Request sent"); break;
    case kFtpReceiving: SetStatus("Receiving data..."); break;
    case kFtpResponseReceived: SetStatus("Response received"); break;
    case kFtpDisconnecting: SetStatus("Disconnecting..."); break;
    case kFtpDisconnected:
      SetStatus("Disconnected");
      cmdDisconnect->setEnabled(false);
      cmdConnect->setEnabled(true);
      blnConnected = false;
      break;
    case kFtpError:
      // A refused log-in gets a fixed message, and other errors show the text that came with the
      // response.
      if (Inet1.ResponseCode() == kFtpLoginRefused)
        MsgBox("Unable to log into server", MsgButtons::Ok, MsgIcon::None, "Connect");
      else
        MsgBox(Inet1.ResponseInfo(), MsgButtons::Ok, MsgIcon::None, strProgramTitle);
      // Left set for the code that started the command: Waited and cmdConnect_Click read it and
      // then call AbortOperation, which clears it.
      blnFTPError = true;
      break;
    case kFtpCompleted: {
      blnFTPError = false;
      const std::string& cmd = strFTPCommand;
      if (cmd == "CD") {
        SetStatus("CD Completed");
      } else if (cmd == "DELETE") {
        SetStatus("Folder/File Deleted");
      } else if (cmd == "MKDIR") {
        SetStatus("Directory Made");
      } else if (cmd == "RENAME") {
        SetStatus("RENAME Completed");
      } else if (cmd == "SEND") {
        SetStatus("Upload completed");
      } else if (cmd == "PWD") {
        // At most the first 1024 bytes of the reply are used. A reply of "/pub" shows as "/pub/"
        // in the edit line, while the drop-down list holds "/pub".
        const QString reply = FromCp1252(Inet1.ResponseData().substr(0, 1024));
        cboServerDir->setEditText(reply + "/");
        const bool found = !reply.isEmpty() && cboServerDir->findText(reply, Qt::MatchFixedString |
                                                                                 Qt::MatchCaseSensitive) >= 0;
        // A folder is added while the list has 19 entries or fewer, so this branch stops at 20. A
        // further new folder still shows in the edit line.
        if (!found && cboServerDir->count() <= 19) {
          QSignalBlocker block(cboServerDir);
          cboServerDir->addItem(reply);
          // Adding the first entry to an empty list makes it current and puts it in the edit line
          // without the slash, so the text is set once more.
          cboServerDir->setEditText(reply + "/");
        }
        blnPwdDone = true;
        SetStatus("PWD Completed");
      } else if (cmd == "DIR") {
        // The listing is read whole. An empty folder lists as "../" alone:
        // the entries of the folder before must not stand for its files.
        lstServerFiles->clear();
        lstServerFiles->addItem("../");
        for (const std::string& entry : ServerListEntries(Inet1.ResponseData(), chkViewHidden->isChecked()))
          lstServerFiles->addItem(FromPathBytes(entry));
        // Makes "../" the current row without selecting it. The keyboard gets a starting point,
        // and the selection stays empty until the user picks something.
        lstServerFiles->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        SetStatus("DIR completed");
      } else if (cmd == "GET") {
        SetStatus("Download completed");
        NormalPointer();
      } else {
        SetStatus("Connected");
      }
      break;
    }
    default: break;
  }
  // Runs after whichever state was handled. While the error flag is set, a later state such as
  // Disconnected has its status text blanked too, until a completed command or AbortOperation
  // clears the flag.
  if (blnFTPError) {
    NormalPointer();
    SetStatus("");
  }
}

// --- Frame -------------------------------------------------------------------------------------

void frmFTP::keyPressEvent(QKeyEvent* e) {
  // Esc hides the window and does not close it. closeEvent does not run, so the connection stays
  // open, nothing is saved, and FtpWindow returns this same window next time. Tag is emptied
  // first, so a receiver of hidden() finds it empty.
  if (e->key() == Qt::Key_Escape) {
    Tag.clear();
    hide();
    return;
  }
  QWidget::keyPressEvent(e);
}

bool frmFTP::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lstServerFiles->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton && !mnuGoto2->isVisible())
      mnuGoto2->popup(mouse->globalPosition().toPoint());
    // False lets the list handle the release as well.
    return false;
  }
  if ((watched == cboServerDir || watched == cboServerDir->lineEdit()) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The key is consumed here. Passed on, it could make the combo box emit activated, which
      // would run cmdCD_Click a second time.
      cmdCD_Click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void frmFTP::closeEvent(QCloseEvent* e) {
  // A command still running (the close came from its waiting) is cancelled
  // first; the window stays until it has ended.
  if (Inet1.StillExecuting()) {
    Inet1.Cancel();
    // An ignored close neither saves the settings nor deletes the window.
    e->ignore();
    return;
  }
  // Disconnecting empties the server list and folder box, but neither is among the values saved
  // below.
  if (blnConnected) cmdDisconnect_Click();
  SavePlacement(this, FtpPlacement());
  const std::string& title = strProgramTitle;
  SaveSetting(title, "Settings", "FTPURL", ToCp1252(cboUrl->currentText()));
  SaveSetting(title, "Settings", "FTPUserID", ToCp1252(txtUserID->text()));
  // The password goes to the secret store below, and any setting of the old kind is removed at
  // each close as well.
  DeleteSetting(title, "Settings", "FTPPasswd");
  SaveSetting(title, "Settings", "FTPViewHidden", chkViewHidden->isChecked() ? "1" : "0");
  SyncSettings(title);
  // An empty box removes the stored password, so clearing the box and closing the window forgets
  // it.
  const std::string password = ToCp1252(txtPasswd->text());
  if (password.empty())
    Secrets().remove(title, kFtpPasswordKey);
  else
    Secrets().write(title, kFtpPasswordKey, password);
  e->accept();
}

// Hiding by Esc and closing both end here, so a receiver of hidden() learns of either.
void frmFTP::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  Q_EMIT hidden();
}

// --- PC lists ----------------------------------------------------------------------------------

void frmFTP::drvLocal_Change() { FollowDrive(*drvLocal, *DirDirectory); }

void frmFTP::DirDirectory_Change() { filFiles->SetPath(DirDirectory->Path()); }

// The PC list was clicked last, so the upload direction is offered and the download direction is
// not.
void frmFTP::filFiles_Click() {
  cmdUpload->setEnabled(true);
  cmdDownLoad->setEnabled(false);
}

// --- The program's one window ------------------------------------------------------------------

namespace {
// A QPointer turns null by itself when the window is deleted after its close, so no dangling
// pointer stays here.
QPointer<frmFTP>& SharedFtpWindow() {
  static QPointer<frmFTP> w;
  return w;
}
}  // namespace

// Creates the window on first use or after a close has deleted it, without a parent and not yet
// shown. A window that is merely hidden is returned as it was, with its connection and lists.
frmFTP* FtpWindow() {
  QPointer<frmFTP>& w = SharedFtpWindow();
  if (!w) w = new frmFTP();
  return w;
}

// Lets a caller ask about the window without creating it, as FtpWindow would.
bool IsFtpWindowLoaded() { return !SharedFtpWindow().isNull(); }
