// The FTP window's PC side offscreen, through its file and folder menus and
// the scripted prompts, on a scratch folder (the trash under the test's own
// XDG_DATA_HOME): view / edit of DOS text only, delete to the trash, rename
// that never replaces, convert to DOS, dates in UTC, size and type, new /
// delete / rename folder; bad names and vanished files refused with a
// message and nothing changed; a PC command leaves the server connection up.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "../support/testenv.h"
#include "../support/whenmodal.h"
#include "../support/windowrules.h"
#include "filetools/ftpclient.h"
#include "filetools/modtime.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmFTP.h"
#include "filetools/ui/pclists.h"
#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/secrets.h"
#include "servers/ftpserver.h"
#include "platform/writelock.h"
#include "support/otherwriter.h"
#include "store/programwide.h"

namespace fs = std::filesystem;
using pvtest::ReadBytes;
using pvtest::WriteBytes;

namespace {

// Everything in the test's trash: name -> whether its .trashinfo is there.
std::map<std::string, bool> PcSideTrash() {
  std::map<std::string, bool> out;
  const fs::path trash = fs::path(qEnvironmentVariable("XDG_DATA_HOME").toStdString()) / "Trash";
  std::error_code ec;
  for (fs::directory_iterator it(trash / "files", ec), end; !ec && it != end; ++it) {
    const std::string name = it->path().filename().string();
    out[name] = fs::exists(trash / "info" / (name + ".trashinfo"));
  }
  return out;
}

QStringList PcSideItems(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// The sub-folder names the folder list shows below its path.
QStringList SubFolders(const FolderList* list) {
  QStringList out;
  for (int i = list->currentRow() + 1; i < list->count(); ++i) out << list->item(i)->text().trimmed();
  return out;
}

}  // namespace

class FtpPcSideTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts;
  QPointer<frmFTP> w;
  fs::path pc;

  // The current file of the PC list: `name` alone selected.
  void Pick(const std::string& name) {
    w->filFiles->Refresh();
    const auto found = w->filFiles->findItems(QString::fromStdString(name), Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), name.c_str());
    w->filFiles->clearSelection();
    w->filFiles->setCurrentItem(found.front());
    found.front()->setSelected(true);
  }
  // The one message asked since the last clear, with its title.
  void ExpectMessage(const std::string& text, const std::string& title) {
    const std::vector<std::string> messages = prompts->messages();
    QCOMPARE(messages, std::vector<std::string>{text});
    QCOMPARE(prompts->asked.back().title, title);
    prompts->asked.clear();
  }
  void Run(const char* item) {
    QAction* a = w->findChild<QAction*>(item);
    QVERIFY2(a, item);
    a->trigger();
  }

 private slots:
  void initTestCase() { QCoreApplication::setApplicationName("Parvane"); }

  void init() {
    pvtest::IsolateHome();
    ResetProgramState();
    strProgramTitle = "Parvane";
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    InstallSecrets(std::make_shared<MemorySecrets>());
    pc = pvtest::MakeTempDir("pc");
    const fs::path hosts = pvtest::MakeTempDir("etc") / "hosts";
    WriteBytes(hosts, "127.0.0.1\tlocalhost\n");
    FtpHostsFile() = hosts.string();
    w = new frmFTP();
    QVERIFY(w->SetLocalFolder(pc.string()));
    prompts->asked.clear();
  }
  void cleanup() {
    delete w.data();
    if (IsEditWindowLoaded()) delete EditWindow();
  }

  void menus() {
    QStringList file, folder;
    for (QAction* a : w->mnuGoto->actions()) file << (a->isSeparator() ? "-" : a->text());
    for (QAction* a : w->mnuGoto3->actions()) folder << a->text();
    QCOMPARE(file, QStringList({"&Print", "&View", "&Edit", "&Delete", "&Rename", "&Select All",
                                "&Convert to DOS", "-", "&Date Created", "&Date Modified", "&Size",
                                "&Type"}));
    QCOMPARE(folder, QStringList({"&New Folder", "&Delete Folder", "&Rename Folder"}));
    QVERIFY(pvtest::UnnamedMenuItems(w).isEmpty());
    // With no file listed every file command does nothing.
    for (const char* item : {"mnuViewPCFi", "mnuEditPCFile", "mnuDelPCFi", "mnuRenPCFi",
                             "mnuSelectAllDosFiles", "mnuConvToDOS", "mnuDtPCFiCre",
                             "mnuDtPCFileMod", "mnuPCFileSize", "mnuFileType"})
      Run(item);
    QVERIFY(prompts->asked.empty());
  }

  // A list's Click (upload enabled by the PC file list, download by the
  // server file list) comes when the user makes a file current, by the
  // mouse or the arrow keys, as the old lists' Click did; never when code
  // fills or sets the list, and once for a list emptied by its own Click.
  // Qt's itemClicked came from the mouse only: Down left ">" grey.
  void listClickComesFromTheKeysAsFromTheMouse_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("clicked");
    for (const char* list : {"PC", "server"}) {
      QTest::newRow(qPrintable(QStringLiteral("%1, mouse").arg(list))) << list << "mouse" << true;
      QTest::newRow(qPrintable(QStringLiteral("%1, Down").arg(list))) << list << "Down" << true;
      QTest::newRow(qPrintable(QStringLiteral("%1, first letter").arg(list))) << list << "letter" << true;
      QTest::newRow(qPrintable(QStringLiteral("%1, set by code").arg(list))) << list << "code" << false;
      QTest::newRow(qPrintable(QStringLiteral("%1, Up held at the top, then mouse").arg(list)))
          << list << "held, mouse" << true;
      QTest::newRow(qPrintable(QStringLiteral("%1, emptied while Down moves").arg(list)))
          << list << "emptied" << true;
    }
  }
  void listClickComesFromTheKeysAsFromTheMouse() {
    QFETCH(QString, list);
    QFETCH(QString, way);
    QFETCH(bool, clicked);
    WriteBytes(pc / "ALPHA.TXT", "a\r\n");
    WriteBytes(pc / "BRAVO.TXT", "b\r\n");
    w->filFiles->Refresh();
    const bool pcList = list == "PC";
    QListWidget* files = pcList ? static_cast<QListWidget*>(w->filFiles) : w->lstServerFiles;
    if (!pcList) w->lstServerFiles->addItems({"ALPHA.TXT", "BRAVO.TXT"});
    QCOMPARE(files->count(), 2);
    w->cmdUpload->setEnabled(!pcList);
    w->cmdDownLoad->setEnabled(pcList);
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    files->setFocus();
    QTRY_VERIFY(files->hasFocus());
    files->setCurrentRow(0);  // code: no Click
    int runs = 0;
    QSignalSpy pcClicks(w->filFiles, &FileList::Click);
    QPushButton* enabled = pcList ? w->cmdUpload : w->cmdDownLoad;
    if (way.endsWith("mouse")) {
      // Held: a key pressed that moves nothing, not yet released.
      if (way.startsWith("held")) QTest::keyPress(files, Qt::Key_Up);
      files->doItemsLayout();
      QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(1)).center());
      if (way.startsWith("held")) QTest::keyRelease(files, Qt::Key_Up);
    } else if (way == "Down") {
      QTest::keyClick(files, Qt::Key_Down);
    } else if (way == "letter") {
      QTest::keyClick(files, Qt::Key_B);
    } else if (way == "code") {
      files->setCurrentRow(1);
    } else {
      // The Click empties the list and fills it again: it runs once.
      QObject::connect(files, &QListWidget::currentRowChanged, w, [&](int row) {
        if (row != 1) return;
        ++runs;
        files->clear();
        files->addItems({"CHARLIE.TXT"});
      });
      QTest::keyClick(files, Qt::Key_Down);
      QCOMPARE(runs, 1);
      QCOMPARE(files->count(), 1);
    }
    QCOMPARE(enabled->isEnabled(), clicked);
    if (pcList) QCOMPARE(pcClicks.count(), clicked ? 1 : 0);  // once, never twice
    QCOMPARE((pcList ? w->cmdDownLoad : w->cmdUpload)->isEnabled(), !clicked);
    if (way != "emptied") QCOMPARE(files->currentRow(), way == "code" || clicked ? 1 : 0);
  }

  // View and Edit take DOS text only; Convert to DOS converts a Unix text
  // and leaves DOS text and files holding NULs alone; size and type.
  void viewConvertSizeType() {
    WriteBytes(pc / "unix.txt", "a\nb\n");
    WriteBytes(pc / "dos.txt", "a\r\nb\r\n");
    WriteBytes(pc / "nul.txt", std::string("a\nb\0c\n", 6));
    WriteBytes(pc / "big.dat", std::string(1234, 'x'));

    Pick("unix.txt");
    Run("mnuViewPCFi");
    ExpectMessage("Not a DOS TEXT File!", "Edit PC File");
    QCOMPARE(prompts->asked.size(), std::size_t(0));
    Run("mnuFileType");
    ExpectMessage("TEXT - UNIX", "Parvane");
    Run("mnuConvToDOS");
    ExpectMessage("File Converted!", "Parvane");
    QCOMPARE(ReadBytes(pc / "unix.txt"), std::string("a\r\nb\r\n"));

    // Now DOS text: nothing to convert, and it can be viewed.
    Run("mnuConvToDOS");
    QVERIFY(prompts->asked.empty());
    std::string shown, mode, file;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* viewer = qobject_cast<frmEdit*>(modal);
      QVERIFY(viewer);
      shown = viewer->Text();
      mode = viewer->EditFileMode;
      file = viewer->EditFileName;
      viewer->cmdOkay_Click();
    });
    Run("mnuViewPCFi");
    QCOMPARE(shown, std::string("a\r\nb\r\n"));
    QCOMPARE(mode, std::string("View"));
    QCOMPARE(file, (pc / "unix.txt").string());

    // Edit: the viewer saves to the file itself, the old one in the trash.
    Pick("dos.txt");
    pvtest::WhenModal([&](QWidget* modal) {
      auto* viewer = static_cast<frmEdit*>(modal);
      mode = viewer->EditFileMode;
      viewer->SetText("edited\r\n");
      viewer->mnuSaveFile_Click();
      viewer->cmdOkay_Click();
    });
    Run("mnuEditPCFile");
    QCOMPARE(mode, std::string("Edit"));
    QCOMPARE(ReadBytes(pc / "dos.txt"), std::string("edited\r\n"));
    QCOMPARE(PcSideTrash().size(), std::size_t(1));
    prompts->asked.clear();

    Pick("nul.txt");
    Run("mnuConvToDOS");
    QVERIFY(prompts->asked.empty());
    QCOMPARE(ReadBytes(pc / "nul.txt"), std::string("a\nb\0c\n", 6));
    Run("mnuFileType");
    ExpectMessage("BINARY", "Parvane");

    Pick("big.dat");
    Run("mnuPCFileSize");
    ExpectMessage("1234 bytes", "Parvane");
  }

  // Delete: Yes sends every selected file to the trash with its .trashinfo;
  // No and Cancel leave every file.
  void deleteToTrash() {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteBytes(pc / name, name);
    Pick("a.txt");
    w->filFiles->item(2)->setSelected(true);
    for (MsgResult answer : {MsgResult::No, MsgResult::Cancel}) {
      prompts->messageAnswers = {answer};
      Run("mnuDelPCFi");
      QCOMPARE(prompts->asked.back().buttons, MsgButtons::YesNoCancel);
      ExpectMessage("Are you sure?", "Delete PC File(s)");
      QCOMPARE(PcSideItems(w->filFiles), QStringList({"a.txt", "b.txt", "c.txt"}));
    }
    prompts->messageAnswers = {MsgResult::Yes};
    Run("mnuDelPCFi");
    prompts->asked.clear();
    QCOMPARE(PcSideItems(w->filFiles), QStringList({"b.txt"}));
    QVERIFY(!fs::exists(pc / "a.txt") && !fs::exists(pc / "c.txt"));
    QCOMPARE(PcSideTrash(), (std::map<std::string, bool>{{"a.txt", true}, {"c.txt", true}}));

    // Select All selects every file (upload on, download off).
    WriteBytes(pc / "d.txt", "d");
    Pick("b.txt");
    Run("mnuSelectAllDosFiles");
    QCOMPARE(w->filFiles->SelectedNames(), (std::vector<std::string>{"b.txt", "d.txt"}));
    QVERIFY(w->cmdUpload->isEnabled());
    QVERIFY(!w->cmdDownLoad->isEnabled());
  }

  // Rename: a new name within the folder; onto an existing name, a name
  // holding "/" or one too long: the message and both files whole.
  void renameFile() {
    WriteBytes(pc / "a.txt", "A");
    WriteBytes(pc / "b.txt", "B");
    Pick("a.txt");
    prompts->textAnswers = {"b.txt"};
    Run("mnuRenPCFi");
    QCOMPARE(prompts->asked[0].text, std::string("Enter new file name:"));
    QCOMPARE(prompts->asked[0].title, std::string("Rename"));
    QCOMPARE(prompts->messages().size(), std::size_t(1));
    QVERIFY(prompts->messages()[0].rfind("File exists", 0) == 0);
    QCOMPARE(prompts->asked.back().title, std::string("Rename PC File"));
    QCOMPARE(ReadBytes(pc / "a.txt"), std::string("A"));
    QCOMPARE(ReadBytes(pc / "b.txt"), std::string("B"));

    // Refused names; the same name or Cancel do nothing at all.
    for (const std::string& bad : {std::string("../out.txt"), std::string("sub/x"), std::string(".."),
                                   std::string(256, 'n')}) {
      prompts->asked.clear();
      prompts->textAnswers = {bad};
      Run("mnuRenPCFi");
      QCOMPARE(prompts->messages().size(), std::size_t(1));
      QCOMPARE(prompts->asked.back().title, std::string("Rename PC File"));
      QCOMPARE(PcSideItems(w->filFiles), QStringList({"a.txt", "b.txt"}));
    }
    QVERIFY(!fs::exists(pc.parent_path() / "out.txt"));
    for (const char* answer : {"a.txt", "\x18"}) {
      prompts->asked.clear();
      prompts->textAnswers = {answer};
      Run("mnuRenPCFi");
      QCOMPARE(prompts->asked.size(), std::size_t(1));
    }

    // A name typed with a byte above 127 lands as the file system's name.
    prompts->asked.clear();
    prompts->textAnswers = {"na\xefve.txt"};
    Run("mnuRenPCFi");
    QCOMPARE(prompts->asked.size(), std::size_t(1));
    QCOMPARE(ReadBytes(pc / "na\xc3\xafve.txt"), std::string("A"));
    QCOMPARE(PcSideItems(w->filFiles), QStringList({"b.txt", QString::fromUtf8("na\xc3\xafve.txt")}));
  }

  // Delete File, Delete Folder, Rename and Rename Folder moved or renamed a
  // file without its lock: a .lvl, .hgz or project the other program was
  // writing went mid-write. Each goes through the door: a file (or a file
  // inside the folder) another process writes past the wait is named and
  // nothing moves; a free one goes as before.
  void pcSideCommandsWaitForAFileBeingWritten() {
    SetWriteLockWaits(std::chrono::milliseconds(200), std::chrono::milliseconds(200));
    fs::create_directories(pc / "job");
    const fs::path inFolder = pc / "job" / "line.hgz";
    WriteBytes(pc / "proj.des", "P");
    WriteBytes(inFolder, "H");
    struct Step {
      const char* item;
      fs::path held;
      std::string answer;  // the new name, for a rename
      const char* title;
    };
    const Step steps[] = {{"mnuDelPCFi", pc / "proj.des", "", "Delete PC File"},
                          {"mnuRenPCFi", pc / "proj.des", "other.des", "Rename PC File"},
                          {"mnuDelPCDir", inFolder, "", "Delete PC Directory"},
                          {"mnuRenPCDir", inFolder, "Moved", "Rename PC Directory"}};
    for (const Step& step : steps) {
      prompts->asked.clear();
      const bool folder = std::string(step.item).find("Dir") != std::string::npos;
      if (folder) {
        QVERIFY(w->DirDirectory->SetPath((pc / "job").string()));
      } else {
        QVERIFY(w->DirDirectory->SetPath(pc.string()));
        Pick("proj.des");
      }
      pvtest::OtherWriter writing(step.held, [] { return std::string(); }, 1500);
      QVERIFY(writing.started());
      prompts->messageAnswers = {MsgResult::Yes};
      if (*step.answer.c_str()) prompts->textAnswers = {step.answer};
      Run(step.item);
      const std::vector<std::string> said = prompts->messages();
      QVERIFY2(!said.empty() && said.back().find(BeingWrittenText(step.held)) != std::string::npos,
               (std::string(step.item) + ": " + (said.empty() ? std::string() : said.back())).c_str());
      QCOMPARE(prompts->asked.back().title, std::string(step.title));
      QVERIFY2(fs::exists(step.held), step.item);
      QCOMPARE(writing.Finish(), std::string());
    }
    QVERIFY(PcSideTrash().empty());
    // Free again: the rename goes.
    prompts->asked.clear();
    QVERIFY(w->DirDirectory->SetPath(pc.string()));
    Pick("proj.des");
    prompts->textAnswers = {"other.des"};
    Run("mnuRenPCFi");
    QVERIFY(prompts->messages().empty());
    QCOMPARE(ReadBytes(pc / "other.des"), std::string("P"));
    SetWriteLockWaits({}, {});
  }

  // Dates are UTC: 23:30 local on the 1st, west of Greenwich, is the 2nd.
  // Date Created shows the birth time where the file system keeps one. A
  // vanished file: "Unable to get file times", its size a reason, its type
  // "Error checking file!".
  void datesAndVanishedFiles() {
    WriteBytes(pc / "late.txt", "x\r\n");
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "XST5");
    tzset();
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 1;
    local.tm_hour = 23;
    local.tm_min = 30;
    local.tm_isdst = 0;
    const std::time_t when = std::mktime(&local);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    QCOMPARE(utimensat(AT_FDCWD, (pc / "late.txt").c_str(), times, 0), 0);
    Pick("late.txt");
    Run("mnuDtPCFileMod");
    if (oldTz.isNull()) qunsetenv("TZ");
    else qputenv("TZ", oldTz);
    tzset();
    ExpectMessage("File last modified: 03/02/2024", "Parvane");

    double created = 0, accessed = 0, written = 0;
    bool known = false;
    QVERIFY(GetFileDateTimes((pc / "late.txt").string(), created, accessed, written, &known));
    Run("mnuDtPCFiCre");
    if (known) {
      // Made a moment ago: today's UTC date (the day may turn over between).
      const std::string shown = prompts->messages().at(0);
      QVERIFY2(shown.rfind("File created: ", 0) == 0 && shown.size() == 24, shown.c_str());
      const double day = DateFromText(shown.substr(14)).value_or(0);
      QVERIFY2(std::abs(day - (25569.0 + std::time(nullptr) / 86400)) <= 1, shown.c_str());
      prompts->asked.clear();
    } else {
      ExpectMessage("Unable to get file times", "Parvane");
    }

    fs::remove(pc / "late.txt");  // gone while still listed
    for (const char* item : {"mnuDtPCFiCre", "mnuDtPCFileMod"}) {
      Run(item);
      ExpectMessage("Unable to get file times", "Parvane");
    }
    Run("mnuFileType");
    ExpectMessage("Error checking file!", "Parvane");
    Run("mnuPCFileSize");
    QVERIFY(prompts->messages().at(0).find("No such file") != std::string::npos);
    prompts->asked.clear();
    Run("mnuViewPCFi");
    ExpectMessage("Not a DOS TEXT File!", "Edit PC File");
  }

  // New Folder capitalises the name; Delete Folder sends the folder to the
  // trash and the list to the parent; Rename Folder never replaces one.
  void folders() {
    prompts->textAnswers = {"MY DATA"};
    Run("mnuNewPCFolder");
    QCOMPARE(prompts->asked[0].text, std::string("New folder name: "));
    QCOMPARE(prompts->asked[0].title, std::string("Make New Folder"));
    QCOMPARE(prompts->messages().size(), std::size_t(0));
    QVERIFY(fs::is_directory(pc / "My data"));
    QCOMPARE(SubFolders(w->DirDirectory), QStringList({"My data"}));

    // Refused: a name with "/", an existing one; Cancel makes nothing.
    for (const char* answer : {"a/b", "my data", "\x18"}) {
      prompts->asked.clear();
      prompts->textAnswers = {answer};
      Run("mnuNewPCFolder");
      if (std::string(answer) != "\x18") QCOMPARE(prompts->asked.back().title, std::string("New PC Folder"));
      else QCOMPARE(prompts->asked.size(), std::size_t(1));
    }
    QCOMPARE(SubFolders(w->DirDirectory), QStringList({"My data"}));
    QVERIFY(!fs::exists(pc / "a"));

    // Rename Folder: onto an existing folder refused, both whole.
    fs::create_directory(pc / "Other");
    WriteBytes(pc / "Other" / "keep.txt", "K");
    WriteBytes(pc / "My data" / "mine.txt", "M");
    QVERIFY(w->DirDirectory->SetPath((pc / "My data").string()));
    prompts->asked.clear();
    prompts->textAnswers = {"OTHER"};
    Run("mnuRenPCDir");
    QCOMPARE(prompts->asked[0].title, std::string("Rename Folder"));
    QCOMPARE(prompts->asked.back().title, std::string("Rename PC Directory"));
    QCOMPARE(ReadBytes(pc / "Other" / "keep.txt"), std::string("K"));
    QCOMPARE(ReadBytes(pc / "My data" / "mine.txt"), std::string("M"));
    QCOMPARE(w->DirDirectory->Path(), (pc / "My data").string());

    prompts->asked.clear();
    prompts->textAnswers = {"FIELD WORK"};
    Run("mnuRenPCDir");
    QCOMPARE(prompts->messages().size(), std::size_t(0));
    QCOMPARE(w->DirDirectory->Path(), (pc / "Field work").string());
    QCOMPARE(PcSideItems(w->filFiles), QStringList({"mine.txt"}));

    // Delete Folder: No keeps it; Yes sends it to the trash, the lists move
    // to the parent.
    prompts->asked.clear();
    prompts->messageAnswers = {MsgResult::No};
    Run("mnuDelPCDir");
    QCOMPARE(prompts->asked[0].buttons, MsgButtons::YesNoDefaultNo);
    ExpectMessage("Are you sure you want to delete folder 'Field work'\r\n and all of its contents?",
                  "Delete Folder");
    QVERIFY(fs::exists(pc / "Field work" / "mine.txt"));
    prompts->messageAnswers = {MsgResult::Yes};
    Run("mnuDelPCDir");
    prompts->asked.clear();
    QVERIFY(!fs::exists(pc / "Field work"));
    QCOMPARE(PcSideTrash(), (std::map<std::string, bool>{{"Field work", true}}));
    QCOMPARE(w->DirDirectory->Path(), pc.string());
    QCOMPARE(SubFolders(w->DirDirectory), QStringList({"Other"}));

    // The root of a drive is no folder to delete or rename.
    QVERIFY(w->SetLocalFolder("/"));
    Run("mnuDelPCDir");
    Run("mnuRenPCDir");
    QVERIFY(prompts->asked.empty());
  }

  // A PC command leaves the connection to the server up.
  void connectionStays() {
    pvtest::FtpServer server;
    QVERIFY2(server.start({}), server.error().c_str());
    w->cboUrl->setEditText(QString::fromStdString(server.host()));
    w->txtUserID->setText(QString::fromStdString(server.user()));
    w->txtPasswd->setText(QString::fromStdString(server.password()));
    w->FTPTimeout = 5;
    w->show();
    w->cmdConnect->click();
    QVERIFY(w->Connected());
    prompts->asked.clear();
    WriteBytes(pc / "x.txt", "x\n");
    Pick("x.txt");
    Run("mnuConvToDOS");
    prompts->textAnswers = {"x.txt"};  // renamed onto itself: nothing
    Run("mnuRenPCFi");
    Run("mnuPCFileSize");
    QCOMPARE(prompts->messages(), (std::vector<std::string>{"File Converted!", "3 bytes"}));
    QVERIFY(w->Connected());
    w->cmdDisconnect->click();
  }
};

PV_QTEST_MAIN(FtpPcSideTest)
#include "ftppcside_qtest.moc"
