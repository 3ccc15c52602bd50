// The host log-in dialog offscreen, found by its control names: the boxes
// filled from the settings and the secret store on load, OK storing them
// (the password never in the settings file, an old one there moved out),
// Cancel / the close box and their Tag, and the dialog staying loaded between uses.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "../support/testenv.h"
#include "filetools/ui/dlgLoginToHost.h"
#include "platform/secrets.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "support/windowrules.h"

namespace fs = std::filesystem;

namespace {

const char* const kTitle = "Parvane";

std::string Stored(const char* key) { return GetSetting(kTitle, "dlgLoginToHost", key, "<none>"); }

std::string Password() {
  std::string value = "<none>";
  Secrets().read(kTitle, kLoginToHostPasswordKey, value);
  return value;
}

std::string SettingsFile() {
  SyncSettings(kTitle);
  return pvtest::ReadBytes(fs::path(qEnvironmentVariable("XDG_CONFIG_HOME").toStdString()) /
                           "ParvaneSuite" / "Parvane.ini");
}

}  // namespace

class DlgLoginToHostTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    strProgramTitle = kTitle;
    InstallSecrets(std::make_shared<MemorySecrets>());
    DeleteSetting(kTitle, "dlgLoginToHost");
    SyncSettings(kTitle);
  }

  void layoutAndCaptions() {
    QWidget owner;
    owner.setWindowIcon(QIcon(QPixmap(16, 16)));
    dlgLoginToHost dlg(&owner);
    QCOMPARE(dlg.objectName(), QString("dlgLoginToHost"));
    QCOMPARE(dlg.windowTitle(), QString("Login to Host"));
    QCOMPARE(dlg.windowIcon().cacheKey(), owner.windowIcon().cacheKey());
    QCOMPARE(pvtest::UnnamedControls(&dlg), QStringList());
    QCOMPARE(dlg.findChild<QLabel*>("lblUrl")->text(), QString("IP Address:"));
    QCOMPARE(dlg.findChild<QLabel*>("lblUserID")->text(), QString("UserID:"));
    QCOMPARE(dlg.findChild<QLabel*>("lblPasswd")->text(), QString("Password:"));
    QCOMPARE(dlg.findChild<QLabel*>("lblPort")->text(), QString("Port:"));
    QCOMPARE(dlg.txtPasswd->echoMode(), QLineEdit::Password);
    QCOMPARE(dlg.txtPort->text(), QString("23"));
    QCOMPARE(dlg.OKButton->text(), QString("OK"));
    QCOMPARE(dlg.CancelButton->text(), QString("Cancel"));
    // Nothing stored yet: empty boxes.
    QCOMPARE(dlg.txtUrl->text(), QString());
    QCOMPARE(dlg.txtUserID->text(), QString());
    QCOMPARE(dlg.txtPasswd->text(), QString());
  }

  void okStoresTheBoxesAndTheNextLoadShowsThem() {
    {
      dlgLoginToHost dlg;
      dlg.show();
      dlg.txtUrl->setText("192.168.0.7");
      dlg.txtUserID->setText("field1");
      dlg.txtPasswd->setText("s3cret");
      dlg.txtPort->setText("2323");
      dlg.OKButton->click();
      QCOMPARE(dlg.Tag, QString("Okay"));
      QVERIFY(!dlg.isVisible());
      QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
    QCOMPARE(Stored("IPAddress"), std::string("192.168.0.7"));
    QCOMPARE(Stored("UserID"), std::string("field1"));
    QCOMPARE(Password(), std::string("s3cret"));
    // The password and the port stay out of the settings file.
    QCOMPARE(Stored("Password"), std::string("<none>"));
    QCOMPARE(Stored("Port"), std::string("<none>"));
    QVERIFY(SettingsFile().find("s3cret") == std::string::npos);

    dlgLoginToHost again;
    QCOMPARE(again.txtUrl->text(), QString("192.168.0.7"));
    QCOMPARE(again.txtUserID->text(), QString("field1"));
    QCOMPARE(again.txtPasswd->text(), QString("s3cret"));
    QCOMPARE(again.txtPort->text(), QString("23"));

    // An emptied password box removes the stored password.
    again.txtPasswd->clear();
    again.OKButton->click();
    QCOMPARE(Password(), std::string("<none>"));
  }

  // Cancel and the close box store nothing; Esc is a key like any other
  // (the dialog gives it no meaning): the dialog stays with what was typed.
  void cancelAndTheCloseBoxStoreNothing() {
    SaveSetting(kTitle, "dlgLoginToHost", "IPAddress", "host.example");
    for (int way = 0; way < 2; ++way) {
      dlgLoginToHost dlg;
      dlg.Tag = "Okay";
      dlg.show();
      dlg.txtUrl->setText("other");
      dlg.txtPasswd->setText("typed");
      QTest::keyClick(dlg.txtUrl, Qt::Key_Escape);
      QVERIFY(dlg.isVisible());
      QCOMPARE(dlg.txtUrl->text(), QString("other"));
      if (way == 0)
        dlg.CancelButton->click();
      else
        dlg.close();
      QCOMPARE(dlg.Tag, QString());
      QVERIFY(!dlg.isVisible());
      QCOMPARE(Stored("IPAddress"), std::string("host.example"));
      QCOMPARE(Password(), std::string("<none>"));
    }
  }

  void anOldPasswordInTheSettingsFileMoves() {
    SaveSetting(kTitle, "dlgLoginToHost", "Password", "old one");
    SyncSettings(kTitle);
    dlgLoginToHost dlg;
    QCOMPARE(dlg.txtPasswd->text(), QString("old one"));
    QCOMPARE(Password(), std::string("old one"));
    QCOMPARE(Stored("Password"), std::string("<none>"));
    QVERIFY(SettingsFile().find("old one") == std::string::npos);
  }

  void oneDialogKeepsWhatWasTyped() {
    dlgLoginToHost* dlg = LoginToHostDialog();
    QCOMPARE(LoginToHostDialog(), dlg);
    dlg->txtPort->setText("8023");
    dlg->CancelButton->click();
    QCOMPARE(LoginToHostDialog()->txtPort->text(), QString("8023"));
    delete dlg;
  }
};

PV_QTEST_MAIN(DlgLoginToHostTest)
#include "dlglogintohost_qtest.moc"
