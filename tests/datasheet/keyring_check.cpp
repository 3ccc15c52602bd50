// The log-in dialog's password in a real keyring. Run by with_keyring.sh
// (private D-Bus session, unlocked scratch keyring, no display); exits 77,
// which CTest counts as skipped, when no keyring answers.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstdio>

#include "datasheet/loginsettings.h"
#include "datasheet/ui/frmLogin.h"
#include "platform/settings.h"
#include "platform/ui/keyringsecrets.h"
#include "store/programwide.h"
#include "support/testenv.h"

namespace {

// Read through a fresh store, so nothing comes from the memory fall-back.
std::string InKeyring(const std::string& key) {
  std::string value;
  return MakeKeyringSecrets()->read("Parvane", key, value) ? value : "<none>";
}

}  // namespace

class KeyringTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    strProgramTitle = "Parvane";
    InstallSecrets(MakeKeyringSecrets());
  }

  void storeReadAndRemove() {
    QVERIFY(Secrets().write("Parvane", "test/one", "p\xE4ss w\x01rd"));
    QCOMPARE(InKeyring("test/one"), std::string("p\xE4ss w\x01rd"));
    QVERIFY(Secrets().remove("Parvane", "test/one"));
    QCOMPARE(InKeyring("test/one"), std::string("<none>"));
    QVERIFY(Secrets().remove("Parvane", "test/one"));  // gone already: still fine
  }

  void rememberedLogInGoesToTheKeyringOnly() {
    frmLogin d;
    d.show();
    d.txtUserName->setText("surveyor");
    d.txtPassword->setText("s3cret-pw");
    d.chkRember->setChecked(true);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    QCOMPARE(InKeyring(kLoginPasswordKey), std::string("s3cret-pw"));
    SyncSettings("Parvane");
    const auto ini = pvtest::ReadBytes(std::filesystem::path(qgetenv("XDG_CONFIG_HOME").toStdString()) /
                                       "ParvaneSuite" / "Parvane.ini");
    QVERIFY(ini.find("UserName=surveyor") != std::string::npos);
    QVERIFY(ini.find("s3cret-pw") == std::string::npos);

    d.show();
    QCOMPARE(d.txtPassword->text(), QString("s3cret-pw"));
    d.chkRember->setChecked(false);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    QCOMPARE(InKeyring(kLoginPasswordKey), std::string("<none>"));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!KeyringBuilt()) {
    std::puts("SKIPPED: built without QtKeychain; passwords stay in memory");
    return 77;
  }
  strProgramTitle = "Parvane";
  // A keyring that does not answer makes the store fall back to memory,
  // which a fresh store cannot see.
  auto probe = MakeKeyringSecrets();
  std::string back;
  if (!probe->write("Parvane", "test/probe", "x") || !MakeKeyringSecrets()->read("Parvane", "test/probe", back)) {
    std::puts("SKIPPED: no keyring answers on this machine");
    return 77;
  }
  probe->remove("Parvane", "test/probe");
  KeyringTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "keyring_check.moc"
