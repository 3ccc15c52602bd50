// The browser window: the address list, the caption and the toolbar driven
// against a scripted view, links to other hosts handed to the user's
// browser, and (where the program was built with it) a real page from the
// local HTTP service in the embedded browser.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#if __has_include(<QWebEngineView>)
#include <QWebEnginePage>
#include <QWebEngineView>
#endif
#include <memory>

#include "support/qtestmain.h"
#include "../support/windowrules.h"
#include "platform/programstate.h"
#include "platform/settings.h"
#include "platform/ui/systembrowser.h"
#include "servers/httpstub.h"
#include "store/programwide.h"
#include "support/testenv.h"
#include "webtools/ui/frmBrowser.h"

namespace {

// A view the test moves from page to page.
class ScriptedView : public BrowserView {
 public:
  // The plain widget belongs to the Qt parent passed in, so the view holds only a pointer to it
  // and never deletes it.
  explicit ScriptedView(QWidget* parent) : BrowserView(parent), w_(new QWidget(parent)) {}
  QWidget* widget() override { return w_; }
  // Only records the call. The address, title and busy flag stay as they were until the test calls
  // Arrive or sets them, so a test can check the window between the request and the page.
  void Navigate(const QString& a) override { calls << "Navigate " + a; }
  void GoBack() override { calls << "Back"; }
  void GoForward() override { calls << "Forward"; }
  void Refresh() override { calls << "Refresh"; }
  void Stop() override {
    // Title and address are left alone, so a page stopped halfway still has the title the test
    // gave it.
    calls << "Stop";
    busy = false;
  }
  bool Busy() const override { return busy; }
  QString LocationName() const override { return title; }
  QString LocationURL() const override { return url; }
  // The browser arrives at a page.
  void Arrive(const QString& u, const QString& t) {
    // Address and title are set before the signal, so a slot that reads them in answer to
    // NavigateComplete gets the new page and not the last one.
    url = u;
    title = t;
    busy = false;
    Q_EMIT NavigateComplete();
  }
  QStringList calls;
  bool busy = false;
  QString url, title;

 private:
  QWidget* w_;
};

QStringList BrowserEntries(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

}  // namespace

// QtTest runs init and cleanup around each slot, so every test starts with no browser window and
// with the scripted view installed.
class BrowserWindowTest : public QObject {
  Q_OBJECT

  ScriptedView* view = nullptr;

  frmBrowser* Open(const QString& address) {
    frmBrowser* b = ShowBrowser(address.toStdString());
    // The cast holds only while the factory from init is in place. A test that clears the factory
    // has to call ShowBrowser itself.
    view = static_cast<ScriptedView*>(b->View());
    return b;
  }

 private slots:
  void init() {
    pvtest::IsolateHome();
    ResetProgramState();
    strProgramTitle = "Parvane";
    SetBrowserViewFactory([](QWidget* parent) { return new ScriptedView(parent); });
  }
  void cleanup() {
    // ShowBrowser returns a window that is already open, so one left over would reach the next
    // test with its old starting address and view. Deleting null is harmless for tests that open
    // none.
    delete ExistingBrowserWindow();
    SetBrowserViewFactory({});
    SetSystemBrowserHook({});
    ResetProgramState();
  }

  void everyControlIsNamed() {
    frmBrowser* b = Open("");
    QCOMPARE(pvtest::UnnamedControls(b), QStringList{});
    for (const char* name : {"tbToolBar", "picAddress", "lblAddress", "cboAddress", "brwWebBrowser"})
      QVERIFY2(b->findChild<QWidget*>(name), name);
    QCOMPARE(b->findChild<QLabel*>("lblAddress")->text(), QString("&Address:"));
  }

  void anEmptyStartingAddressLoadsNothing() {
    frmBrowser* b = Open("");
    QVERIFY(view->calls.isEmpty());
    QVERIFY(!b->timTimer->isActive());
    QCOMPARE(b->cboAddress->count(), 0);
  }

  void eachAddressIsListedOnceTheLatestFirst() {
    frmBrowser* b = Open("http://a.test/one");
    QCOMPARE(view->calls, QStringList{"Navigate http://a.test/one"});
    QVERIFY(b->timTimer->isActive());
    view->Arrive("http://a.test/one", "One");
    view->Arrive("http://a.test/two", "Two");
    view->Arrive("http://a.test/one", "One");
    // Three arrivals give two entries: the second visit to "one" moves it from below "two" to the
    // top.
    QCOMPARE(BrowserEntries(b->cboAddress), (QStringList{"http://a.test/one", "http://a.test/two"}));
    QCOMPARE(b->cboAddress->currentIndex(), 0);
    QCOMPARE(b->windowTitle(), QString("One"));
    // Putting the page on top of the list is no choice of the user's.
    QCOMPARE(view->calls.size(), 1);
  }

  void aChosenOrTypedAddressIsVisited() {
    frmBrowser* b = Open("http://a.test/one");
    view->Arrive("http://a.test/one", "One");
    view->Arrive("http://a.test/two", "Two");
    b->cboAddress->setCurrentIndex(1);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand. The list is "two", "one" here, which makes index 1 the older page.
    b->cboAddress->activated(1);
    QCOMPARE(view->calls.last(), QString("Navigate http://a.test/one"));
    b->cboAddress->setFocus();
    b->cboAddress->lineEdit()->setText("http://a.test/three");
    QTest::keyClick(b->cboAddress->lineEdit(), Qt::Key_Return);
    QCOMPARE(view->calls.last(), QString("Navigate http://a.test/three"));
  }

  void theCaptionSaysWorkingUntilThePageIsThereOrStopped() {
    frmBrowser* b = Open("http://a.test/one");
    // Nothing calls the window here. Its running timer has to notice the flag, so the caption is
    // awaited and not compared at once.
    view->busy = true;
    QTRY_COMPARE(b->windowTitle(), QString("Working..."));
    view->title = "Half";
    b->tbToolBar_ButtonClick("Stop");
    QVERIFY(!b->timTimer->isActive());
    QCOMPARE(b->windowTitle(), QString("Half"));
    // Time for a late timer tick, which must not change the caption after Stop.
    QTest::qWait(30);
    QCOMPARE(b->windowTitle(), QString("Half"));

    b->findChild<QAction*>("Back")->trigger();
    QVERIFY(b->timTimer->isActive());
    // The view is not busy, so the timer that Back started has to end by itself.
    QTRY_VERIFY(!b->timTimer->isActive());
    QCOMPARE(view->calls.last(), QString("Back"));
    b->findChild<QAction*>("Home")->trigger();
    QCOMPARE(view->calls.last(), QString("Navigate http://a.test/one"));
  }

  void anOpenWindowIsOnlyBroughtForward() {
    Open("http://a.test/one");
    frmBrowser* again = ShowBrowser("http://a.test/other");
    // The second address is dropped: neither the starting address nor the view's calls change.
    QCOMPARE(again->StartingAddress, QString("http://a.test/one"));
    QCOMPARE(view->calls, QStringList{"Navigate http://a.test/one"});
  }

  void theSystemBrowserTakesOnlyWebAddresses() {
    QList<QUrl> opened;
    SetSystemBrowserHook([&](const QUrl& u) {
      opened << u;
      return true;
    });
    QVERIFY(OpenInSystemBrowser(QUrl("https://names.test/x?q=a%20b")));
    QVERIFY(!OpenInSystemBrowser(QUrl("file:///etc/passwd")));
    QVERIFY(!OpenInSystemBrowser(QUrl("javascript:alert(1)")));
    // Three addresses were tried but the hook saw one, so the file and javascript ones were
    // refused before reaching it.
    QCOMPARE(opened.size(), 1);
  }

  // The embedded browser shows a page of the local service; a link to
  // another host goes to the user's browser and the page stays.
  void aRealPageInTheEmbeddedBrowser() {
    if (!EmbeddedBrowserBuilt()) QSKIP("built without the embedded browser");
    // With no factory set the window makes its own view, which is no ScriptedView, so Open is not
    // used below.
    SetBrowserViewFactory({});
    QList<QUrl> opened;
    SetSystemBrowserHook([&](const QUrl& u) {
      opened << u;
      return true;
    });
    pvtest::HttpStub stub;
    stub.route("/page", {{.body = "<html><head><title>Proposal Form</title></head><body>"
                                  "<h2>Project Proposal</h2><p>A page of the local service.</p>"
                                  "<a id='out' href='http://127.0.0.2:9/elsewhere'>elsewhere</a>"
                                  "</body></html>"}});
    QVERIFY2(stub.start(120), stub.error().c_str());
    SaveSetting("Parvane", "Settings", "AgencyHost", stub.base());
    const QString page = QString::fromStdString(stub.base() + "/page");
    frmBrowser* b = ShowBrowser(page.toStdString());
    QTRY_COMPARE_WITH_TIMEOUT(b->windowTitle(), QString("Proposal Form"), 30000);
    QCOMPARE(b->cboAddress->itemText(0), page);
    QTRY_VERIFY(!b->timTimer->isActive());
    // For a look at the window on a real display (screenshots).
    QTest::qWait(qEnvironmentVariableIntValue("PV_BROWSER_HOLD_MS"));

#if __has_include(<QWebEngineView>)
    QWebEngineView* web = b->findChild<QWebEngineView*>();
    QVERIFY(web);
    web->page()->runJavaScript("document.getElementById('out').click();");
    // runJavaScript returns before the script has run, so the link's arrival at the hook is
    // awaited. The hook only notes the address, so nothing has to answer there.
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 10000);
    QCOMPARE(opened[0], QUrl("http://127.0.0.2:9/elsewhere"));
    // Leaves time for a wrong navigation to show before the address is checked.
    QTest::qWait(200);
    QCOMPARE(b->View()->LocationURL(), page);
#endif
  }
};

PV_QTEST_MAIN(BrowserWindowTest)
#include "browser_qtest.moc"
