// Tools > Options > Web Hosts: the hosts are typed in the window, judged
// before anything is saved, and the web commands find them there.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "support/qtestmain.h"
#include "../support/whenmodal.h"
#include "mainwindowharness.h"
#include "platform/settings.h"
#include "store/ui/frmWebSettings.h"
#include "webtools/ui/frmBrowser.h"

class WebSettingsTest : public QObject {
  Q_OBJECT
  pvtest::MainWindowHarness h;

  // Opens the window from the menu, lets `act` work in it, and returns
  // whether it was still open after `act` (a refusal keeps it open).
  bool Drive(const std::function<void(frmWebSettings*)>& act) {
    bool stillOpen = false;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* window = qobject_cast<frmWebSettings*>(modal);
      QVERIFY(window);
      act(window);
      stillOpen = window->isVisible();
      if (stillOpen) window->cmdCancel->click();
    });
    h.w->action("mnuWebHosts")->trigger();
    return stillOpen;
  }

 private slots:
  void init() {
    h.Start("hosts");
    h.Load();
  }
  void cleanup() { h.Stop(); }

  void hostsAreCheckedWhereTypedAndKept() {
    SaveSetting("Parvane", "Settings", "AgencyHost", "https://old.example");
    QVERIFY(h.w->action("mnuWebHosts")->isEnabled());
    // A host without a scheme is refused: message, nothing saved, the window
    // stays with the bad box in focus.
    QVERIFY(Drive([](frmWebSettings* w) {
      QCOMPARE(w->windowTitle(), QString("Web Hosts"));
      QVERIFY(!w->txtLibrary);
      QCOMPARE(w->txtAgencyHost->text(), QString("https://old.example"));
      w->txtAgencyHost->setText("https://new.example");
      w->txtNamesHost->setText("names.example");
      w->cmdOK->click();
    }));
    QCOMPARE(h.prompts->messages().size(), size_t(1));
    const std::string m = h.prompts->messages()[0];
    QVERIFY2(m.rfind("The place-names web host must be a web address that begins with http:// or https://", 0) == 0,
             m.c_str());
    QVERIFY(m.find("Nothing was saved.") != std::string::npos);
    QCOMPARE(GetSetting("Parvane", "Settings", "AgencyHost"), std::string("https://old.example"));
    QVERIFY(!HasSetting("Parvane", "Settings", "NamesHost"));

    // Sound values are saved together; blanks around them are dropped.
    QVERIFY(!Drive([](frmWebSettings* w) {
      w->txtAgencyHost->setText(" https://new.example/ ");
      w->txtNamesHost->setText("http://names.example");
      w->cmdOK->click();
    }));
    QCOMPARE(GetSetting("Parvane", "Settings", "AgencyHost"), std::string("https://new.example/"));
    QCOMPARE(GetSetting("Parvane", "Settings", "NamesHost"), std::string("http://names.example"));

    // An emptied box clears its setting; Cancel keeps everything.
    QVERIFY(Drive([](frmWebSettings* w) {
      QCOMPARE(w->txtNamesHost->text(), QString("http://names.example"));
      w->txtNamesHost->clear();
      w->txtAgencyHost->setText("ftp://x.example");
      w->cmdCancel->click();
      QVERIFY(!w->isVisible());
      // Reopened below with the kept values.
    }) == false);
    QCOMPARE(GetSetting("Parvane", "Settings", "NamesHost"), std::string("http://names.example"));
    QVERIFY(!Drive([](frmWebSettings* w) {
      w->txtNamesHost->clear();
      w->cmdOK->click();
    }));
    QVERIFY(!HasSetting("Parvane", "Settings", "NamesHost"));
  }

  // The first web command without a host says where to set it.
  void aWebCommandWithoutAHostNamesTheWindow() {
    h.prompts->asked.clear();
    std::string error;
    h.w->action("mnuWebToolsGNIS")->setEnabled(true);
    h.w->action("mnuWebToolsGNIS")->trigger();
    QVERIFY(ExistingBrowserWindow() == nullptr);
    QCOMPARE(h.prompts->messages(),
             std::vector<std::string>{
                 "The place-names web host is not set. Enter it in Tools > Options > Web Hosts."});
  }
};

PV_QTEST_MAIN(WebSettingsTest)
#include "websettings_qtest.moc"
