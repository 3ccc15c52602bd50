// The log-in and download-options dialogs, and a refused request answered
// through the log-in dialog, driven offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <memory>

#include "support/qtestmain.h"
#include "datasheet/batchdownload.h"
#include "datasheet/loginsettings.h"
#include "datasheet/ui/dlgIntOpt.h"
#include "datasheet/ui/frmLogin.h"
#include "datasheet/ui/webui.h"
#include "datasheet/webrequest.h"
#include "platform/programstate.h"
#include "platform/secrets.h"
#include "platform/settings.h"
#include "projectforms/ui/smalldialogs.h"
#include "servers/httpstub.h"
#include "store/programwide.h"
#include "support/testenv.h"

namespace {

// Reads the settings file as raw bytes instead of going through GetSetting, so a password would be
// found wherever in the file it stood. XDG_CONFIG_HOME must be set, because a path cannot be built
// from a null pointer.
std::string SettingsFileText() {
  return pvtest::ReadBytes(std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "ParvaneSuite" /
                           "Parvane.ini");
}

std::string StoredPassword() {
  std::string p;
  return Secrets().read("Parvane", kLoginPasswordKey, p) ? p : "<none>";
}

}  // namespace

// QtTest runs each private slot as a test of its own and calls init() before each, so the tests do
// not depend on their order.
class LoginTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    pvtest::IsolateHome();
    strProgramTitle = "Parvane";
    InstallSecrets(std::make_shared<MemorySecrets>());
    ResetProgramState();
  }

  void okUncheckedStoresNameButNoPassword() {
    frmLogin d;
    QCOMPARE(d.windowTitle(), QString("Internet Access"));
    d.show();
    QVERIFY(!d.chkRember->isChecked());
    QCOMPARE(d.txtUserName->text(), QString());
    QCOMPARE(d.txtPassword->echoMode(), QLineEdit::Password);
    d.txtUserName->setText("surveyor");
    d.txtPassword->setText("s3cret-pw");
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    QVERIFY(d.LoginSucceeded);
    QCOMPARE(d.Tag, QString("Okay"));
    QVERIFY(d.isHidden());
    // Brings the settings file up to date first; without this, a password missing from the file
    // could just mean that nothing had been written yet.
    SyncSettings("Parvane");
    QCOMPARE(GetSetting("Parvane", "frmLogin", "CheckBox"), std::string("0"));
    QCOMPARE(GetSetting("Parvane", "frmLogin", "UserName"), std::string("surveyor"));
    // The key must be absent, and the next check makes sure the text did not land under another
    // name either.
    QVERIFY(!HasSetting("Parvane", "frmLogin", "Password"));
    QVERIFY(SettingsFileText().find("s3cret-pw") == std::string::npos);
    QCOMPARE(StoredPassword(), std::string("<none>"));
  }

  void rememberedPasswordStaysOutOfTheSettingsFile() {
    frmLogin d;
    d.show();
    d.txtUserName->setText("surveyor");
    d.txtPassword->setText("s3cret-pw");
    d.chkRember->setChecked(true);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    QCOMPARE(StoredPassword(), std::string("s3cret-pw"));
    QVERIFY(SettingsFileText().find("s3cret-pw") == std::string::npos);
    QCOMPARE(GetSetting("Parvane", "frmLogin", "CheckBox"), std::string("1"));

    // Shown again: filled from the settings and the secret store.
    d.show();
    QVERIFY(d.chkRember->isChecked());
    QCOMPARE(d.txtPassword->text(), QString("s3cret-pw"));
    // Unchecking "Remember password" forgets it.
    d.chkRember->setChecked(false);
    // The store is compared after OK, since the dialog acts on the cleared box when it is
    // accepted.
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    QCOMPARE(StoredPassword(), std::string("<none>"));
  }

  void passwordInTheSettingsFileMovesToTheSecretStore() {
    SaveSetting("Parvane", "frmLogin", "Password", "old-plain");
    SaveSetting("Parvane", "frmLogin", "CheckBox", "1");
    SyncSettings("Parvane");
    // Proves that the plain password really was on disk, so its absence after show() means it was
    // taken out and not that it never got there.
    QVERIFY(SettingsFileText().find("old-plain") != std::string::npos);
    frmLogin d;
    // Showing the dialog is enough to move the password: no button is clicked before the field,
    // the file and the store are checked.
    d.show();
    QCOMPARE(d.txtPassword->text(), QString("old-plain"));
    QVERIFY(SettingsFileText().find("old-plain") == std::string::npos);
    QCOMPARE(StoredPassword(), std::string("old-plain"));
  }

  void escIsCancel() {
    frmLogin d;
    d.show();
    // Accepting once first sets LoginSucceeded to true; the later false then has to come from
    // Escape and cannot be a starting value left untouched.
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    QVERIFY(d.LoginSucceeded);
    d.show();
    QTest::keyClick(d.txtPassword, Qt::Key_Escape);
    QVERIFY(!d.LoginSucceeded);
    QCOMPARE(d.Tag, QString());
    QVERIFY(d.isHidden());
  }

  void downloadOptionsEscGivesEmptyTag() {
    dlgIntOpt d;
    QCOMPARE(d.windowTitle(), QString("Download Options"));
    QCOMPARE(d.lblTitle->text(), QString("What do you want to import?"));
    d.chkPosition->setChecked(true);
    d.chkText->setChecked(true);
    d.show();
    // Leaves "Okay" in Tag, so that the empty Tag after Escape shows a reset.
    QTest::mouseClick(d.cmdOkay, Qt::LeftButton);
    QCOMPARE(d.Tag, QString("Okay"));
    d.show();
    d.chkHeading->setFocus();
    // The key is sent to a check box, not to the dialog, so Escape has to work from a child that
    // holds the focus.
    QTest::keyClick(d.chkHeading, Qt::Key_Escape);
    QCOMPARE(d.Tag, QString());
    QVERIFY(d.isHidden());
    // The boxes keep their states.
    QVERIFY(d.chkPosition->isChecked() && !d.chkHeading->isChecked() && d.chkText->isChecked());
    d.show();
    QTest::mouseClick(d.CancelButton, Qt::LeftButton);
    QCOMPARE(d.Tag, QString());
  }

  // A refused request opens the log-in dialog; what the user types there
  // goes with the repeated request.
  void refusedRequestLogsInThroughTheDialog() {
    pvtest::HttpStub stub;
    stub.route("/x", {{.body = "GOOD", .auth = "surveyor:s3cret"}});
    QVERIFY2(stub.start(60), stub.error().c_str());
    // Points AgencyUrl() at the stub, so it has to be saved before the URL is built below.
    SaveSetting("Parvane", "Settings", "AgencyHost", stub.base());
    QWidget main;
    main.setObjectName("frmMain");
    InstallWebUi(&main);
    bool answered = false;
    // Must be armed before FetchUrl, which does not return until the log-in dialog has been
    // answered; the timer fires inside the dialog's own event loop. If the active modal widget is
    // no frmLogin, the cast gives null and answered stays false.
    QTimer::singleShot(50, [&] {
      auto* d = qobject_cast<frmLogin*>(QApplication::activeModalWidget());
      if (!d) return;
      d->txtUserName->setText("surveyor");
      d->txtPassword->setText("s3cret");
      answered = true;
      QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    });
    std::string reply, err;
    FetchUrl(AgencyUrl("/x"), reply, err);
    QVERIFY(answered);
    QCOMPARE(err, std::string());
    QCOMPARE(reply, std::string("GOOD"));
    QCOMPARE(Inet1.UserName, std::string("surveyor"));
    // No wait cursor may be left over once the request has been refused, answered and repeated.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    delete LoginDialog();
  }

  void batchMovesTheProcessingWindow() {
    pvtest::HttpStub stub;
    stub.route("/cgi-bin/ds_pids.prl", {{.body = "R"}});
    QVERIFY2(stub.start(60), stub.error().c_str());
    SaveSetting("Parvane", "Settings", "AgencyHost", stub.base());
    // The same PID 250 times: repeats are not merged, as the bar's maximum of 250 below shows.
    std::vector<std::string> pids(250, "AB1234");
    std::string reply, err;
    DownloadDatasheets(pids, reply, err, ProcessingProgress());
    QCOMPARE(err, std::string());
    dlgProcessing* p = ProcessingDialog();
    QCOMPARE(p->Prgb->maximum(), 250);
    // The bar ends at 200 of 250, because the last part of the list brings no further progress
    // report. The label keeps the same count.
    QCOMPARE(p->Prgb->value(), 200);
    QCOMPARE(p->lblInfo->text(), QString(" 200 downloaded so far..."));
  }

  // The pause between tries still runs timers (and repaints) and lasts its time.
  void pauseKeepsWindowsPainted() {
    // A plain sleep would also last the full second but would leave this false, because the 100 ms
    // timer needs a running event loop. Both checks together pin the pause down.
    bool fired = false;
    QTimer::singleShot(100, [&] { fired = true; });
    QElapsedTimer t;
    t.start();
    PauseWithoutInput(1);
    QVERIFY(t.elapsed() >= 1000);
    QVERIFY(fired);
  }
};

PV_QTEST_MAIN(LoginTest)
#include "login_qtest.moc"
