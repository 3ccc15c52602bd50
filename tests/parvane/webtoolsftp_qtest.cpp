// WebTools > FTP from the main window: the FTP window opens on the project's
// folder with the time-out of Options > FTP Timeout, logs in to a real FTP
// server on 127.0.0.1, and files go down into the project's folder and up
// from it with their line ends converted.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "support/qtestmain.h"
#include "filetools/ui/frmFTP.h"
#include "filetools/ui/pclists.h"
#include "mainwindowharness.h"
#include "platform/secrets.h"
#include "servers/ftpserver.h"
#include "store/descrecord.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

class WebToolsFtpTest : public QObject {
  Q_OBJECT

  pvtest::MainWindowHarness h;

 private slots:
  void init() {
    h.Start("ftp");
    InstallSecrets(std::make_shared<MemorySecrets>());
  }
  void cleanup() {
    if (IsFtpWindowLoaded()) delete FtpWindow();
    InstallSecrets(nullptr);
    h.Stop();
  }

  void withoutAProjectTheWindowOpensOnTheHomeFolder() {
    h.Load();
    h.w->mnuFTP_Click();
    QVERIFY(IsFtpWindowLoaded() && FtpWindow()->isVisible());
    QCOMPARE(FtpWindow()->DirDirectory->Path(), QDir::homePath().toStdString());
    QCOMPARE(int(FtpWindow()->FTPTimeout), 0);
  }

  // Options > FTP Timeout while the FTP window is open: the window's next
  // Connect uses the new time-out (it was copied only when the window opened).
  void aTimeoutSetWhileTheWindowIsOpenCountsAtTheNextConnect() {
    pvtest::FtpServer server;
    QVERIFY2(server.start(), server.error().c_str());
    h.Load();
    h.w->mnuFTP_Click();
    frmFTP* w = FtpWindow();
    QCOMPARE(int(w->FTPTimeout), 0);
    h.prompts->textAnswers = {"15"};
    h.w->action("mnuFTPTimeout")->trigger();
    QCOMPARE(int(w->FTPTimeout), 15);
    w->cboUrl->setEditText(QString::fromStdString(server.host()));
    w->txtUserID->setText(QString::fromStdString(server.user()));
    w->txtPasswd->setText(QString::fromStdString(server.password()));
    w->cmdConnect->click();
    QVERIFY(w->Connected());
    QCOMPARE(int(w->FTPTimeout), 15);
    h.prompts->textAnswers = {"200"};
    h.w->action("mnuFTPTimeout")->trigger();
    QCOMPARE(h.prompts->messages(),
             std::vector<std::string>{"Invalid timeout.  Must be between 10 and 120 seconds."});
    QCOMPARE(int(w->FTPTimeout), 30);
  }

  void filesGoDownIntoTheProjectFolderAndUpFromIt() {
    pvtest::FtpServer server;
    pvtest::WriteBytes(server.root() / "marks.txt", "AB1234\nAB1235\n");
    QVERIFY2(server.start(), server.error().c_str());
    DescRecord header;
    ClearRecord(header);
    header.SSN = "0000";
    h.OpenProject(std::string(RecordBytes(header)));
    pvtest::WriteBytes(h.dir / "notes.txt", "note 1\r\nnote 2\r\n");

    h.prompts->textAnswers = {"15"};
    h.w->action("mnuFTPTimeout")->trigger();
    QAction* ftp = h.w->action("mnuFTP");
    QVERIFY(ftp && ftp->isEnabled());
    QCOMPARE(ftp->text(), QString("&FTP"));
    ftp->trigger();
    frmFTP* w = FtpWindow();
    QVERIFY(w->isVisible());
    QCOMPARE(int(w->FTPTimeout), 15);
    QCOMPARE(w->DirDirectory->Path(), h.dir.string());
    QVERIFY(!w->filFiles->findItems("notes.txt", Qt::MatchExactly).isEmpty());

    w->cboUrl->setEditText(QString::fromStdString(server.host()));
    w->txtUserID->setText(QString::fromStdString(server.user()));
    w->txtPasswd->setText(QString::fromStdString(server.password()));
    w->cmdConnect->click();
    QVERIFY(w->Connected());
    // The root as the server names it, with the "/" every folder gets.
    QCOMPARE(w->cboServerDir->currentText(), QString("//"));
    QCOMPARE(w->lstServerFiles->count(), 2);

    // Down: Unix text arrives with CR LF in the project's folder.
    QListWidgetItem* marks = w->lstServerFiles->findItems("marks.txt", Qt::MatchExactly).front();
    w->lstServerFiles->setCurrentItem(marks);
    w->lstServerFiles_Click();
    w->cmdDownLoad->click();
    QCOMPARE(pvtest::ReadBytes(h.dir / "marks.txt"), std::string("AB1234\r\nAB1235\r\n"));

    // Up: the DOS text goes to the server with LF, the project's copy stays.
    w->lstServerFiles->setCurrentRow(0);
    w->lstServerFiles_Click();
    QListWidgetItem* notes = w->filFiles->findItems("notes.txt", Qt::MatchExactly).front();
    w->filFiles->setCurrentItem(notes);
    w->filFiles_Click();
    w->cmdUpload->click();
    QCOMPARE(pvtest::ReadBytes(server.root() / "notes.txt"), std::string("note 1\nnote 2\n"));
    QCOMPARE(pvtest::ReadBytes(h.dir / "notes.txt"), std::string("note 1\r\nnote 2\r\n"));
    QCOMPARE(h.prompts->messages(), std::vector<std::string>{});

    w->cmdExit->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!IsFtpWindowLoaded());
  }
};

PV_QTEST_MAIN(WebToolsFtpTest)
#include "webtoolsftp_qtest.moc"
