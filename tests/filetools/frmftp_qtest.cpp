// The FTP window offscreen against a real FTP server on 127.0.0.1: log-in
// checks and refusals, the current folder and its history, the listing with
// View Hidden, download and upload with their line ends, folder changes,
// delete / new folder / rename / select all, view and edit of a server file
// through the shared viewer, a lost connection, the hosts file, the settings
// and the password kept out of the settings file.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "support/asotherprogram.h"
#include "support/qtestmain.h"
#include "../support/testenv.h"
#include "../support/whenmodal.h"
#include "../support/windowrules.h"
#include "filetools/ftpclient.h"
#include "filetools/mainhooks.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmFTP.h"
#include "filetools/ui/pclists.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/secrets.h"
#include "platform/settings.h"
#include "projectforms/ui/smalldialogs.h"
#include "servers/ftpserver.h"
#include "store/programwide.h"

namespace fs = std::filesystem;
using pvtest::ReadBytes;
using pvtest::WriteBytes;

namespace {

struct ExitHooks : NoMainWindowHooks {
  int execSpec = 0;
  void ExecSpec() override { ++execSpec; }
};

QStringList Items(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Runs this program again as another program (`title`) that logs in to the
// same server (`host`, `user`, `password`), views the server's pvtext.txt in
// its FTP window and closes it, with the data folder of this one; its exit
// status.
int RunTheOtherProgramsFtpView(const std::string& title, const std::string& host, const std::string& user,
                               const std::string& password) {
  return pvtest::RunThisProgramAsTheOther("filetools_qtests", "frmftp", "viewAsTheOtherProgram",
                                          {{"PV_OTHER_TITLE", title},
                                           {"PV_OTHER_HOST", host},
                                           {"PV_OTHER_USER", user},
                                           {"PV_OTHER_PASSWORD", password}});
}

// A menu command of the viewer, as the user picks it.
void PickViewerMenu(QWidget* viewer, const char* name) {
  auto* action = viewer->findChild<QAction*>(name);
  QVERIFY2(action, name);
  action->trigger();
}

}  // namespace

class FrmFtpTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts;
  std::unique_ptr<pvtest::FtpServer> server;
  QPointer<frmFTP> w;
  fs::path pc, hosts;

  fs::path Srv(const std::string& rel) const { return server->root() / rel; }

  // The window on a folder of the PC with the log-in filled in; the server
  // holds home/user with bin/, .profile and a.txt, and pub/data.
  void Open(std::vector<std::string> options = {}) {
    fs::create_directories(Srv("home/user/bin"));
    fs::create_directories(Srv("pub/data"));
    WriteBytes(Srv("home/user/.profile"), "x\n");
    WriteBytes(Srv("home/user/a.txt"), "line 1\nline 2\n");
    options.push_back("start=/home/user");
    QVERIFY2(server->start(options), server->error().c_str());
    w = new frmFTP();
    QVERIFY(w->SetLocalFolder(pc.string()));
    w->cboUrl->setEditText(QString::fromStdString(server->host()));
    w->txtUserID->setText(QString::fromStdString(server->user()));
    w->txtPasswd->setText(QString::fromStdString(server->password()));
    w->FTPTimeout = 5;
    w->show();
  }
  void Connect() {
    w->cmdConnect->click();
    QVERIFY2(w->Connected(), prompts->messages().empty() ? "" : prompts->messages().back().c_str());
    prompts->asked.clear();
  }
  void Select(const QString& entry) {
    const auto found = w->lstServerFiles->findItems(entry, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(entry));
    w->lstServerFiles->clearSelection();
    w->lstServerFiles->setCurrentItem(found.front());
    found.front()->setSelected(true);
    w->lstServerFiles_Click();
  }
  void SelectPc(const QString& name) {
    const auto found = w->filFiles->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    w->filFiles->clearSelection();
    w->filFiles->setCurrentItem(found.front());
    found.front()->setSelected(true);
    w->filFiles_Click();
  }

 private slots:
  void init() {
    pvtest::IsolateHome();
    ResetProgramState();
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    InstallSecrets(std::make_shared<MemorySecrets>());
    pc = pvtest::MakeTempDir("pc");
    hosts = pvtest::MakeTempDir("etc") / "hosts";
    WriteBytes(hosts, "127.0.0.1\tlocalhost\n10.0.0.5 myserver # office\n");
    FtpHostsFile() = hosts.string();
    server = std::make_unique<pvtest::FtpServer>();
  }
  void cleanup() {
    delete w.data();
    if (IsEditWindowLoaded()) delete EditWindow();
    server.reset();
    FtpHostsFile() = "/etc/hosts";
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    InstallSecrets(nullptr);
    ResetProgramState();
  }

  void loadStateAndHouseRules() {
    Open();
    QCOMPARE(w->windowTitle(), QString("FTP"));
    QCOMPARE(pvtest::UnnamedControls(w), QStringList());
    QVERIFY(w->cmdConnect->isEnabled());
    QVERIFY(!w->cmdDisconnect->isEnabled() && !w->cmdUpload->isEnabled() && !w->cmdDownLoad->isEnabled());
    QCOMPARE(w->lblStatus->text(), QString("No connection"));
    QVERIFY(w->chkViewHidden->isChecked());
    QCOMPARE(w->DirDirectory->Path(), pc.string());
    QStringList menu;
    for (QAction* a : w->mnuGoto2->actions()) menu << a->objectName();
    QCOMPARE(menu, QStringList({"mnuNewServerFolder", "mnuDelSerFiOrFo", "mnuEditSFile", "mnuViewSFile",
                                "mnuRenSerFiOrFo", "mnuSelectAllSerFi"}));
    // The hosts file's names, the chosen one's address.
    QCOMPARE(w->cboUrl->findText("myserver # office"), 1);
    w->cboUrl->setCurrentIndex(1);
    w->cboUrl_Click();
    QCOMPARE(w->lblHostAddress->text(), QString("10.0.0.5"));
  }

  void missingServerOrUserSendsNothing() {
    Open();
    w->cboUrl->setEditText("  ");
    w->cmdConnect->click();
    w->cboUrl->setEditText(QString::fromStdString(server->host()));
    w->txtUserID->setText(" ");
    w->cmdConnect->click();
    QCOMPARE(prompts->messages(), (std::vector<std::string>{"Server URL required!", "Userid required!"}));
    QCOMPARE(prompts->asked[0].title, std::string("Connect"));
    QCOMPARE(prompts->asked[1].title, std::string("Connect"));
    QVERIFY(server->commands().empty());
    QVERIFY(!w->Connected());
    // A time-out never set becomes 30 seconds.
    w->FTPTimeout = 0;
    w->cmdConnect->click();
    QCOMPARE(int(w->FTPTimeout), 30);
  }

  void connectShowsTheFolderAndItsListing() {
    Open();
    Connect();
    QCOMPARE(w->cboServerDir->currentText(), QString("/home/user/"));
    QCOMPARE(w->cboServerDir->findText("/home/user"), 0);
    QCOMPARE(Items(w->lstServerFiles), QStringList({"../", ".profile", "a.txt", "bin/"}));
    QCOMPARE(w->lstServerFiles->currentRow(), 0);
    QCOMPARE(w->lblStatus->text(), QString("DIR completed"));
    QVERIFY(!w->cmdConnect->isEnabled() && w->cmdDisconnect->isEnabled());
    QCOMPARE(w->cboUrl->findText(QString::fromStdString(server->host())), 2);
    // View Hidden off: the next listing leaves .profile out.
    w->chkViewHidden->setChecked(false);
    w->cboServerDir->setEditText("/home/user/");
    w->cmdCD_Click();
    QCOMPARE(Items(w->lstServerFiles), QStringList({"../", "a.txt", "bin/"}));
    // The folder is in the history once.
    QCOMPARE(w->cboServerDir->count(), 1);
    w->cmdDisconnect->click();
    QVERIFY(!w->Connected());
    QVERIFY(w->cmdConnect->isEnabled() && !w->cmdDisconnect->isEnabled());
    QCOMPARE(w->lstServerFiles->count(), 0);
  }

  void aWrongPasswordIsNotAConnection() {
    Open();
    w->txtPasswd->setText("wrong");
    w->cmdConnect->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Unable to log into server"});
    QCOMPARE(prompts->asked[0].title, std::string("Connect"));
    QVERIFY(!w->Connected());
    QVERIFY(w->cmdConnect->isEnabled());
    QCOMPARE(w->lblStatus->text(), QString("Not connected"));
    QCOMPARE(w->lstServerFiles->count(), 0);
  }

  void changeFolders() {
    Open();
    Connect();
    // Double-clicking a folder, then "../".
    Select("bin/");
    w->lstServerFiles_DblClick();
    QCOMPARE(w->cboServerDir->currentText(), QString("/home/user/bin/"));
    // An empty folder lists as "../" alone.
    QCOMPARE(Items(w->lstServerFiles), QStringList({"../"}));
    Select("../");
    w->lstServerFiles_DblClick();
    QCOMPARE(w->cboServerDir->currentText(), QString("/home/user/"));
    // A file entry does nothing.
    const size_t sent = server->commands().size();
    Select("a.txt");
    w->lstServerFiles_DblClick();
    QCOMPARE(server->commands().size(), sent);
    // The CD box: "/pub/data/" goes to /pub/data and into the history.
    w->cboServerDir->setEditText("/pub/data/");
    w->cmdCD->click();
    QCOMPARE(w->cboServerDir->currentText(), QString("/pub/data/"));
    QVERIFY(w->cboServerDir->findText("/pub/data") >= 0);
    const auto cmds = server->commands();
    QVERIFY(std::find(cmds.begin(), cmds.end(), "CWD data") != cmds.end());
    QCOMPARE(w->lblStatus->text(), QString("DIR completed"));
    // Enter in the box does the same.
    w->cboServerDir->setEditText("/home/user");
    QTest::keyClick(w->cboServerDir->lineEdit(), Qt::Key_Return);
    QCOMPARE(w->cboServerDir->currentText(), QString("/home/user/"));
    // A folder that is not there: the server's message, the folder stays.
    w->cboServerDir->setEditText("/nowhere");
    w->cmdCD->click();
    QCOMPARE(prompts->messages().size(), size_t(1));
    QVERIFY(prompts->messages()[0].find("550") != std::string::npos);
    QCOMPARE(w->lblStatus->text(), QString("Operation aborted"));
    QVERIFY(w->Connected());
  }

  void downloadConvertsUnixTextAndKeepsBinariesExact() {
    std::string binary("A\0B\nC\0\r\n", 9);
    Open();
    WriteBytes(Srv("home/user/data.bin"), binary);
    WriteBytes(Srv("home/user/short.txt"), "s\r\n");
    WriteBytes(pc / "short.txt", std::string(3000, 'L'));
    Connect();
    w->cboServerDir->setEditText("/home/user/");
    w->cmdCD_Click();
    // Two files at once, in list order.
    w->lstServerFiles->clearSelection();
    for (const char* name : {"a.txt", "data.bin", "short.txt"})
      w->lstServerFiles->findItems(name, Qt::MatchExactly).front()->setSelected(true);
    w->lstServerFiles->setCurrentItem(w->lstServerFiles->findItems("a.txt", Qt::MatchExactly).front(),
                                      QItemSelectionModel::NoUpdate);
    w->lstServerFiles_Click();
    QVERIFY(w->cmdDownLoad->isEnabled() && !w->cmdUpload->isEnabled());
    // The shared processing window kept the caption of the command before
    // (a KML import's): the download shows its own.
    ProcessingDialog()->setWindowTitle("Get Positions From a .kml File");
    w->cmdDownLoad->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
    QCOMPARE(ProcessingDialog()->windowTitle(), QString("FTP"));
    QCOMPARE(ReadBytes(pc / "a.txt"), std::string("line 1\r\nline 2\r\n"));
    QCOMPARE(ReadBytes(pc / "data.bin"), binary);
    QCOMPARE(ReadBytes(pc / "short.txt"), std::string("s\r\n"));
    QVERIFY(!w->filFiles->findItems("a.txt", Qt::MatchExactly).isEmpty());
    QCOMPARE(w->lblStatus->text(), QString("Download completed"));
    // The processing window is gone and its bar is back for the next user.
    QVERIFY(!ProcessingDialog()->isVisible());
    QVERIFY(!ProcessingDialog()->Prgb->isHidden());
  }

  void downloadRefusals() {
    Open();
    w->cmdDownLoad_Click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"No connection yet"});
    Connect();
    Select("bin/");
    w->cmdDownLoad_Click();
    // A listed name that is not a plain name never becomes a PC path.
    w->lstServerFiles->addItem("../x");
    Select("../x");
    w->cmdDownLoad_Click();
    QCOMPARE(prompts->messages(),
             (std::vector<std::string>{"Selected item is a directory only.\r\n\r\nTo list files under that dir, "
                                       "double click on it.",
                                       "Not a plain file name: ../x"}));
    QVERIFY(!fs::exists(pc.parent_path() / "x"));
    // A file gone from the server since the listing: its message, the PC
    // file as it was.
    WriteBytes(pc / "a.txt", "mine\r\n");
    fs::remove(Srv("home/user/a.txt"));
    prompts->asked.clear();
    Select("a.txt");
    w->cmdDownLoad_Click();
    QCOMPARE(prompts->messages().size(), size_t(1));
    QVERIFY(prompts->messages()[0].find("550") != std::string::npos);
    QCOMPARE(ReadBytes(pc / "a.txt"), std::string("mine\r\n"));
    QCOMPARE(w->lblStatus->text(), QString("Operation aborted"));
  }

  void aLostConnectionIsReported() {
    Open();
    Connect();
    WriteBytes(pc / "a.txt", "mine\r\n");
    server->stop();
    Select("a.txt");
    w->cmdDownLoad_Click();
    QCOMPARE(prompts->messages().size(), size_t(1));
    QCOMPARE(ReadBytes(pc / "a.txt"), std::string("mine\r\n"));
    QVERIFY(!w->Connected());
    QCOMPARE(w->lblStatus->text(), QString("Not connected"));
    QVERIFY(w->cmdConnect->isEnabled());
  }

  void uploadSendsUnixLineEnds() {
    Open();
    WriteBytes(pc / "dos.txt", "a\r\nb\r\n");
    WriteBytes(pc / "bin.dat", std::string("\0\r\n", 3));
    Connect();
    w->filFiles->Refresh();
    // A file entry current on the server side.
    Select("a.txt");
    SelectPc("dos.txt");
    QVERIFY(w->cmdUpload->isEnabled() && !w->cmdDownLoad->isEnabled());
    w->cmdUpload->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Selected server file item is not a directory"});
    QVERIFY(!fs::exists(Srv("home/user/dos.txt")));
    // "../" current: into the current folder.
    Select("../");
    w->filFiles->selectAll();
    w->filFiles_Click();
    w->cmdUpload->click();
    QCOMPARE(prompts->messages().size(), size_t(1));
    QCOMPARE(ReadBytes(Srv("home/user/dos.txt")), std::string("a\nb\n"));
    QCOMPARE(ReadBytes(Srv("home/user/bin.dat")), std::string("\0\r\n", 3));
    QCOMPARE(ReadBytes(pc / "dos.txt"), std::string("a\r\nb\r\n"));
    QCOMPARE(w->lblStatus->text(), QString("Connected"));
    QVERIFY(!w->lstServerFiles->findItems("dos.txt", Qt::MatchExactly).isEmpty());
    // No scratch copy stays behind.
    QVERIFY(fs::is_empty(ScratchFolder()));
  }

  // A project whose description text holds a CR LF and no NUL was judged
  // "TEXT - DOS" and went up without its CRs: 38,325 bytes arrived as
  // 38,323, every later record shifted, no word. A project, an observation
  // file and any fixed-record file go up as they are, and come down so.
  void fixedRecordFilesGoAsTheyAre() {
    Open();
    std::string record(12775, ' ');
    record.replace(100, 13, "LINE ONE\r\nTWO");
    record.back() = '@';
    const std::string project = record + record + record;
    WriteBytes(pc / "proj.des", project);
    WriteBytes(pc / "proj.bak", project);  // a project by its records, whatever its name
    const std::string obs = "000010*10*VERTOBS\r\n000020*20*238SN123\r\n";
    WriteBytes(pc / "line.hgz", obs);
    WriteBytes(pc / "line.obs", obs);
    WriteBytes(pc / "notes.txt", "a\r\nb\r\n");
    Connect();
    w->filFiles->Refresh();
    Select("../");
    w->filFiles->selectAll();
    w->filFiles_Click();
    w->cmdUpload->click();
    QVERIFY2(prompts->messages().empty(), prompts->messages().empty() ? "" : prompts->messages()[0].c_str());
    QCOMPARE(ReadBytes(Srv("home/user/proj.des")).size(), project.size());
    QVERIFY(ReadBytes(Srv("home/user/proj.des")) == project);
    QVERIFY(ReadBytes(Srv("home/user/proj.bak")) == project);
    QCOMPARE(ReadBytes(Srv("home/user/line.hgz")), obs);
    QCOMPARE(ReadBytes(Srv("home/user/line.obs")), obs);
    // An ordinary text still goes with Unix line ends.
    QCOMPARE(ReadBytes(Srv("home/user/notes.txt")), std::string("a\nb\n"));

    // Down again: a project whose text holds a bare LF stays as it is.
    std::string unixRecord = record;
    unixRecord.replace(100, 14, "LINE ONE\nTWO  ");
    WriteBytes(Srv("home/user/unix.des"), unixRecord);
    w->cmdCD_Click();
    Select("unix.des");
    w->cmdDownLoad->click();
    QVERIFY(ReadBytes(pc / "unix.des") == unixRecord);
  }

  // The server's Rename replaced an existing file of the new name without
  // a question (proj.des renamed keep.des: the server's keep.des gone). It
  // refuses a name taken, as the PC side's Rename does; a free name goes.
  void serverRenameRefusesAnExistingName() {
    Open();
    WriteBytes(Srv("home/user/proj.des"), "project");
    WriteBytes(Srv("home/user/keep.des"), "keep");
    Connect();
    Select("proj.des");
    prompts->textAnswers = {"keep.des"};
    w->mnuRenSerFiOrFo_Click();
    QCOMPARE(ReadBytes(Srv("home/user/keep.des")), std::string("keep"));
    QCOMPARE(ReadBytes(Srv("home/user/proj.des")), std::string("project"));
    QCOMPARE(prompts->messages().size(), size_t(1));
    QVERIFY2(prompts->messages()[0].find("keep.des") != std::string::npos, prompts->messages()[0].c_str());
    QVERIFY(w->Connected());
    // In another case the name is taken too, as on the PC side.
    prompts->asked.clear();
    Select("proj.des");
    prompts->textAnswers = {"KEEP.DES"};
    w->mnuRenSerFiOrFo_Click();
    QVERIFY(fs::exists(Srv("home/user/proj.des")) && !fs::exists(Srv("home/user/KEEP.DES")));
    prompts->asked.clear();
    Select("proj.des");
    prompts->textAnswers = {"new.des"};
    w->mnuRenSerFiOrFo_Click();
    QVERIFY(prompts->messages().empty());
    QCOMPARE(ReadBytes(Srv("home/user/new.des")), std::string("project"));
    QVERIFY(!fs::exists(Srv("home/user/proj.des")));
  }

  // A server that refuses the rename of the whole upload to its name: one
  // message, naming where the upload is on the server.
  void anUploadTheServerWillNotRenameIsNamed() {
    Open({"norename"});
    WriteBytes(pc / "dos.txt", "a\r\nb\r\n");
    Connect();
    w->filFiles->Refresh();
    Select("../");
    SelectPc("dos.txt");
    w->cmdUpload->click();
    std::string hidden;
    for (const auto& e : fs::directory_iterator(Srv("home/user")))
      if (e.path().filename().string().starts_with(".dos.txt.")) hidden = e.path().filename().string();
    QVERIFY(!hidden.empty());
    QCOMPARE(ReadBytes(Srv("home/user") / hidden), std::string("a\nb\n"));
    QVERIFY(!fs::exists(Srv("home/user/dos.txt")));
    QCOMPARE(prompts->messages().size(), size_t(1));
    const std::string said = prompts->messages()[0];
    QVERIFY2(said.find("The upload is on the server as /home/user/" + hidden) != std::string::npos, said.c_str());
    QCOMPARE(ReadBytes(pc / "dos.txt"), std::string("a\r\nb\r\n"));
    QVERIFY(w->Connected());
  }

  void deleteNewFolderRenameSelectAll() {
    Open();
    fs::create_directories(Srv("home/user/old/inner"));
    WriteBytes(Srv("home/user/b.txt"), "b\n");
    Connect();
    // Select All: files only; download on, upload off.
    w->mnuSelectAllSerFi_Click();
    QStringList selected;
    for (QListWidgetItem* i : w->lstServerFiles->selectedItems()) selected << i->text();
    selected.sort();
    QCOMPARE(selected, QStringList({".profile", "a.txt", "b.txt"}));
    QVERIFY(w->cmdDownLoad->isEnabled() && !w->cmdUpload->isEnabled());

    // New folder.
    prompts->textAnswers = {"fresh"};
    w->mnuNewServerFolder_Click();
    QVERIFY(fs::is_directory(Srv("home/user/fresh")));
    QVERIFY(!w->lstServerFiles->findItems("fresh/", Qt::MatchExactly).isEmpty());
    QCOMPARE(prompts->asked.back().title, std::string("Create New Folder on Server"));

    // Rename a file; a folder entry is left alone.
    Select("b.txt");
    prompts->textAnswers = {"c.txt"};
    w->mnuRenSerFiOrFo_Click();
    QVERIFY(fs::exists(Srv("home/user/c.txt")) && !fs::exists(Srv("home/user/b.txt")));
    QVERIFY(!w->lstServerFiles->findItems("c.txt", Qt::MatchExactly).isEmpty());
    const size_t asked = prompts->asked.size();
    Select("fresh/");
    w->mnuRenSerFiOrFo_Click();
    QCOMPARE(prompts->asked.size(), asked);

    // Delete c.txt and a folder, answering No for the folder: the file
    // before it is gone, the folder stays.
    prompts->asked.clear();
    w->lstServerFiles->clearSelection();
    for (const char* name : {"c.txt", "fresh/"})
      w->lstServerFiles->findItems(name, Qt::MatchExactly).front()->setSelected(true);
    prompts->messageAnswers = {MsgResult::No};
    w->mnuDelSerFiOrFo_Click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Delete this folder and all of its contents?"});
    QCOMPARE(prompts->asked[0].title, std::string("Delete Server Folder"));
    QCOMPARE(prompts->asked[0].buttons, MsgButtons::YesNoDefaultNo);
    QVERIFY(!fs::exists(Srv("home/user/c.txt")));
    QVERIFY(fs::is_directory(Srv("home/user/fresh")));
    // Yes: an empty folder goes; one with contents is the server's refusal.
    w->cmdCD_Click();
    w->lstServerFiles->clearSelection();
    w->lstServerFiles->findItems("fresh/", Qt::MatchExactly).front()->setSelected(true);
    prompts->messageAnswers = {MsgResult::Yes};
    w->mnuDelSerFiOrFo_Click();
    QVERIFY(!fs::exists(Srv("home/user/fresh")));
    prompts->asked.clear();
    w->lstServerFiles->clearSelection();
    w->lstServerFiles->findItems("old/", Qt::MatchExactly).front()->setSelected(true);
    prompts->messageAnswers = {MsgResult::Yes};
    w->mnuDelSerFiOrFo_Click();
    QCOMPARE(prompts->messages().size(), size_t(2));
    QVERIFY(prompts->messages()[1].find("550") != std::string::npos);
    QVERIFY(fs::is_directory(Srv("home/user/old/inner")));
  }

  void viewAndEditAServerFile() {
    Open();
    WriteBytes(Srv("home/user/dos.txt"), "d1\r\n");
    Connect();
    // View: the file in the viewer, converted to CR LF.
    Select("a.txt");
    std::string shown, mode;
    fs::path scratch;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* viewer = qobject_cast<frmEdit*>(modal);
      QVERIFY(viewer);
      shown = viewer->Text();
      mode = viewer->EditFileMode;
      scratch = viewer->EditFileName;
      viewer->cmdOkay_Click();
    });
    w->mnuViewSFile_Click();
    QCOMPARE(shown, std::string("line 1\r\nline 2\r\n"));
    QCOMPARE(mode, std::string("View"));
    // The server file was fetched into a scratch file of the command's own,
    // in the program's scratch folder, gone with the command.
    QCOMPARE(scratch.parent_path(), ScratchFolder());
    QVERIFY2(scratch.filename().string().starts_with("Temp.") && scratch.filename().string().ends_with(".$$$"),
             scratch.c_str());
    QVERIFY(fs::is_empty(ScratchFolder()));

    // Edit, closed without saving: nothing goes back.
    const size_t sentBefore = server->commands().size();
    pvtest::WhenModal([&](QWidget* modal) { static_cast<frmEdit*>(modal)->cmdOkay_Click(); });
    w->mnuEditSFile_Click();
    size_t stores = 0;
    const auto cmds = server->commands();
    for (size_t i = sentBefore; i < cmds.size(); ++i) stores += cmds[i].rfind("STOR", 0) == 0;
    QCOMPARE(stores, size_t(0));

    // Edit and Save: back on the server with Unix line ends again.
    pvtest::WhenModal([&](QWidget* modal) {
      auto* viewer = static_cast<frmEdit*>(modal);
      viewer->SetText("line 1\r\nchanged\r\n");
      viewer->mnuSaveFile_Click();
      viewer->cmdOkay_Click();
    });
    w->mnuEditSFile_Click();
    QCOMPARE(ReadBytes(Srv("home/user/a.txt")), std::string("line 1\nchanged\n"));
    QVERIFY(fs::is_empty(ScratchFolder()));

    // A file that came with CR LF goes back with CR LF.
    Select("dos.txt");
    pvtest::WhenModal([&](QWidget* modal) {
      auto* viewer = static_cast<frmEdit*>(modal);
      viewer->SetText("d2\r\n");
      viewer->mnuSaveFile_Click();
      viewer->cmdOkay_Click();
    });
    w->mnuEditSFile_Click();
    QCOMPARE(ReadBytes(Srv("home/user/dos.txt")), std::string("d2\r\n"));
  }

  // Lumbrate and Parvane side by side (two processes, as the user runs
  // them; the other is this program started again as the other program):
  // The server gone between the viewer's Save and the send: the scratch
  // file holding the edit was removed at the command's end, and the edit
  // lost. It is kept, under a name the message gives.
  void anEditTheServerNeverGotIsKept() {
    Open();
    Connect();
    Select("a.txt");
    pvtest::WhenModal([&](QWidget* modal) {
      auto* viewer = static_cast<frmEdit*>(modal);
      viewer->SetText("line 1\r\nchanged\r\n");
      viewer->mnuSaveFile_Click();
      server->stop();
      viewer->cmdOkay_Click();
    });
    w->mnuEditSFile_Click();
    const std::vector<std::string> said = prompts->messages();
    QVERIFY(!said.empty());
    const std::string last = said.back();
    QVERIFY2(last.starts_with("Your changes to a.txt were not sent to the server."), last.c_str());
    const std::string intro = "They are kept in ";
    const std::size_t at = last.find(intro);
    QVERIFY2(at != std::string::npos, last.c_str());
    const fs::path kept = last.substr(at + intro.size());
    QCOMPARE(kept.parent_path(), ScratchFolder());
    QCOMPARE(ReadBytes(kept), std::string("line 1\nchanged\n"));
    QCOMPARE(ReadBytes(Srv("home/user/a.txt")), std::string("line 1\nline 2\n"));
    fs::remove(kept);
  }

  // Lumbrate edits the server's lumtext.txt while Parvane views pvtext.txt.
  // Both fetched into one scratch file, so Lumbrate's Close with nothing
  // typed found it "changed" and sent Parvane's text over lumtext.txt,
  // nothing asked; a saved change went up as Parvane's text too. Each run
  // reads its own: a second run of the same program too.
  void editSideBySideEachSendsItsOwn_data() {
    QTest::addColumn<QString>("other");
    QTest::newRow("Parvane meanwhile") << "Parvane";
    QTest::newRow("another Lumbrate meanwhile") << "Lumbrate";
  }
  void editSideBySideEachSendsItsOwn() {
    QFETCH(QString, other);
    strProgramTitle = "Lumbrate";
    const std::string lumText = "LUMBRATE SIDE TEXT\nline two\n";
    const std::string pvText = "PARVANE SIDE FILE\n";
    Open();
    WriteBytes(Srv("home/user/lumtext.txt"), lumText);
    WriteBytes(Srv("home/user/pvtext.txt"), pvText);
    Connect();
    auto otherViews = [&] {
      return RunTheOtherProgramsFtpView(other.toStdString(), server->host(), server->user(), server->password());
    };

    // Edit, the other program's View meanwhile, File > Close with nothing
    // typed: nothing is sent.
    Select("lumtext.txt");
    std::string shown;
    int otherStatus = -1;
    size_t sentBefore = server->commands().size();
    pvtest::WhenModal([&](QWidget* modal) {
      auto* viewer = qobject_cast<frmEdit*>(modal);
      QVERIFY(viewer);
      shown = viewer->Text();
      otherStatus = otherViews();
      PickViewerMenu(viewer, "mnuCloseEditor");
    });
    w->mnuEditSFile_Click();
    QCOMPARE(otherStatus, 0);
    QCOMPARE(shown, std::string("LUMBRATE SIDE TEXT\r\nline two\r\n"));
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
    std::vector<std::string> sent = server->commands();
    for (size_t i = sentBefore; i < sent.size(); ++i)
      QVERIFY2(sent[i].rfind("STOR", 0) != 0 && sent[i].rfind("RNTO", 0) != 0, sent[i].c_str());
    QCOMPARE(ReadBytes(Srv("home/user/lumtext.txt")), lumText);
    QCOMPARE(ReadBytes(Srv("home/user/pvtext.txt")), pvText);

    // A typed change and Save, the other program's View meanwhile, Close:
    // the server's file holds this run's own text.
    Select("lumtext.txt");
    std::string saved;
    otherStatus = -1;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* viewer = qobject_cast<frmEdit*>(modal);
      QVERIFY(viewer);
      viewer->txtEdit->setFocus();
      viewer->SetSelection(viewer->TextLength(), 0);
      QTest::keyClicks(viewer->txtEdit, "TYPED");
      saved = viewer->Text();
      PickViewerMenu(viewer, "mnuSaveFile");
      otherStatus = otherViews();
      PickViewerMenu(viewer, "mnuCloseEditor");
    });
    w->mnuEditSFile_Click();
    QCOMPARE(otherStatus, 0);
    QCOMPARE(saved, std::string("LUMBRATE SIDE TEXT\r\nline two\r\nTYPED"));
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
    QCOMPARE(ReadBytes(Srv("home/user/lumtext.txt")), std::string("LUMBRATE SIDE TEXT\nline two\nTYPED"));
    QCOMPARE(ReadBytes(Srv("home/user/pvtext.txt")), pvText);
    // Each run's scratch file went with its command.
    for (const auto& folder : fs::directory_iterator(ScratchFolder().parent_path()))
      QVERIFY2(fs::is_empty(folder.path()), folder.path().c_str());
  }

  // The other program of editSideBySideEachSendsItsOwn, in a process of its
  // own: not run by itself.
  void viewAsTheOtherProgram() {
    if (pvtest::TakeTheOtherProgramsPlace().isEmpty()) QSKIP("the other program of editSideBySideEachSendsItsOwn");
    w = new frmFTP();
    QVERIFY(w->SetLocalFolder(pc.string()));
    w->cboUrl->setEditText(qEnvironmentVariable("PV_OTHER_HOST"));
    w->txtUserID->setText(qEnvironmentVariable("PV_OTHER_USER"));
    w->txtPasswd->setText(qEnvironmentVariable("PV_OTHER_PASSWORD"));
    w->FTPTimeout = 5;
    w->show();
    Connect();
    Select("pvtext.txt");
    std::string shown;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* viewer = qobject_cast<frmEdit*>(modal);
      QVERIFY(viewer);
      shown = viewer->Text();
      PickViewerMenu(viewer, "mnuCloseEditor");
    });
    w->mnuViewSFile_Click();
    QCOMPARE(shown, std::string("PARVANE SIDE FILE\r\n"));
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
    w->cmdExit->click();
  }

  void escHidesExitClosesAndSettingsKeepThePasswordAway() {
    ExitHooks hooks;
    InstallMainHooks(&hooks);
    // A password an older version left in the settings file moves.
    SaveSetting("Parvane", "Settings", "FTPPasswd", "old secret");
    SyncSettings("Parvane");
    Open();
    QCOMPARE(w->txtPasswd->text(), QString::fromStdString(server->password()));
    QVERIFY(!HasSetting("Parvane", "Settings", "FTPPasswd"));
    Connect();
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QVERIFY(w->Connected());
    w->show();
    w->chkViewHidden->setChecked(false);
    w->cmdExit->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
    QCOMPARE(hooks.execSpec, 1);
    InstallMainHooks(nullptr);
    QCOMPARE(server->commands().back(), std::string("QUIT"));
    QCOMPARE(GetSetting("Parvane", "Settings", "FTPURL", ""), server->host());
    QCOMPARE(GetSetting("Parvane", "Settings", "FTPUserID", ""), server->user());
    QCOMPARE(GetSetting("Parvane", "Settings", "FTPViewHidden", ""), std::string("0"));
    QVERIFY(!HasSetting("Parvane", "Settings", "FTPPasswd"));
    std::string kept;
    QVERIFY(Secrets().read("Parvane", kFtpPasswordKey, kept));
    QCOMPARE(kept, server->password());
    const fs::path ini = fs::path(qEnvironmentVariable("XDG_CONFIG_HOME").toStdString()) / "ParvaneSuite" / "Parvane.ini";
    QVERIFY(ReadBytes(ini).find(server->password()) == std::string::npos);
    // The next window takes them up again.
    w = new frmFTP();
    QCOMPARE(w->cboUrl->currentText(), QString::fromStdString(server->host()));
    QCOMPARE(w->txtPasswd->text(), QString::fromStdString(server->password()));
    QVERIFY(!w->chkViewHidden->isChecked());
  }
};

PV_QTEST_MAIN(FrmFtpTest)
#include "frmftp_qtest.moc"
