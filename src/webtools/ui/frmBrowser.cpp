/*
 * Drives a small browser window whose page area is a BrowserView picked at construction: one from
 * an installed factory, else Qt WebEngine, else a panel with a button for the system browser. The
 * toolbar and address box call the view; it answers with NavigateComplete and TitleChange, which
 * set the caption and reorder the address list. Meanwhile a timer polls Busy to caption a running
 * load. The window is tracked by a QPointer, and ShowBrowser sets StartingAddress before the first
 * show event, which starts the load.
 */
#include "webtools/ui/frmBrowser.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "datasheet/webrequest.h"
#include "platform/ui/systembrowser.h"
#include "store/programwide.h"
#include "store/ui/placement.h"
#include "webtools/supportupdates.h"
#include "store/ui/combodrop.h"

#ifdef PV_HAVE_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineView>
#include <unistd.h>
#endif

namespace {

BrowserViewFactory& Factory() {
  static BrowserViewFactory factory;
  return factory;
}

// The QPointer turns null by itself when the window is deleted on closing, so a closed window is
// never handed out again.
QPointer<frmBrowser>& Instance() {
  static QPointer<frmBrowser> window;
  return window;
}

// Same scheme, host and port.
bool SameOrigin(const QUrl& a, const QUrl& b) {
  return a.isValid() && b.isValid() && !a.host().isEmpty() && a.scheme() == b.scheme() &&
         a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
         a.port(a.scheme() == "https" ? 443 : 80) == b.port(b.scheme() == "https" ? 443 : 80);
}

// The pages shown inside the window: those of the starting page's host, the
// agency host and the names service's host.
bool KeptInside(const QUrl& url, const QString& starting) {
  for (const QString& host : {starting, QString::fromStdString(AgencyHost()), QString::fromStdString(NamesHost())})
    if (!host.isEmpty() && SameOrigin(url, QUrl(host))) return true;
  return false;
}

// The panel shown where the embedded browser cannot run: it says so and
// hands the address to the user's browser.
class UnavailablePanel : public QWidget {
 public:
  explicit UnavailablePanel(const QString& why, std::function<QString()> address, QWidget* parent)
      : QWidget(parent) {
    setObjectName("picUnavailable");
    auto* label = new QLabel(why, this);
    label->setObjectName("lblUnavailable");
    label->setWordWrap(true);
    auto* open = new QPushButton("Open in System Browser", this);
    open->setObjectName("cmdSystemBrowser");
    // The address is asked for at the click, not when the panel is built, so the button opens
    // whatever the owner holds by then.
    connect(open, &QPushButton::clicked, this, [address] { OpenInSystemBrowser(QUrl(address())); });
    auto* box = new QVBoxLayout(this);
    box->addWidget(label);
    box->addWidget(open, 0, Qt::AlignLeft);
    box->addStretch();
  }
};

// Without the embedded browser: addresses are kept, not shown.
class PanelView : public BrowserView {
 public:
  PanelView(const QString& why, QWidget* parent) : BrowserView(parent) {
    panel_ = new UnavailablePanel(why, [this] { return url_; }, parent);
  }
  QWidget* widget() override { return panel_; }
  void Navigate(const QString& address) override {
    url_ = address;
    // The signal waits for the next turn of the event loop, so Navigate returns before the
    // window's handler changes the address list. With the view as context, the call is dropped if
    // the view is deleted first.
    QTimer::singleShot(0, this, [this] { Q_EMIT NavigateComplete(); });
  }
  void GoBack() override {}
  void GoForward() override {}
  void Refresh() override {}
  void Stop() override {}
  // Nothing loads here, so the window's timer stops at its first tick.
  bool Busy() const override { return false; }
  QString LocationName() const override { return url_; }
  QString LocationURL() const override { return url_; }

 private:
  QWidget* panel_;
  QString url_;
};

#ifdef PV_HAVE_WEBENGINE
// A link to another host goes to the user's browser.
class GuardedPage : public QWebEnginePage {
 public:
  GuardedPage(std::function<bool(const QUrl&)> inside, QObject* parent)
      : QWebEnginePage(parent), inside_(std::move(inside)) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    // Only a clicked link in the main frame is tested. Typed addresses, history moves and loads
    // within subframes go through.
    if (!isMainFrame || type != NavigationTypeLinkClicked || inside_(url)) return true;
    OpenInSystemBrowser(url);
    return false;
  }
  QWebEnginePage* createWindow(WebWindowType) override {
    // A page that asks for a new window: its address goes to the user's browser.
    auto* relay = new RelayPage(this);
    // createWindow is not told the address, so a page without a view is returned to receive it in
    // its first navigation request. As a child of this page it is deleted with it if no request
    // comes.
    return relay;
  }

 private:
  class RelayPage : public QWebEnginePage {
   public:
    explicit RelayPage(QObject* parent) : QWebEnginePage(parent) {}

   protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
      OpenInSystemBrowser(url);
      // The request is made by this very page, so it may only be deleted once control is back in
      // the event loop.
      deleteLater();
      return false;
    }
  };
  std::function<bool(const QUrl&)> inside_;
};

// The stack holds the web view at index 0 and the panel for a stopped browser at index 1; the
// numbers in setCurrentIndex rely on that order of adding.
class EngineView : public BrowserView {
 public:
  EngineView(std::function<bool(const QUrl&)> inside, QWidget* parent) : BrowserView(parent) {
    stack_ = new QStackedWidget(parent);
    web_ = new QWebEngineView(stack_);
    // The page must be set before the connections below, since one of them is made to
    // web_->page().
    web_->setPage(new GuardedPage(std::move(inside), web_));
    stack_->addWidget(web_);
    stack_->addWidget(new UnavailablePanel(
        "The page could not be shown: the embedded browser stopped.",
        [this] { return web_->url().toString(); }, stack_));
    connect(web_, &QWebEngineView::loadStarted, this, [this] { busy_ = true; });
    // The success flag is ignored: a failed load also ends the busy state and reports its address,
    // or the caption would stay at "Working...".
    connect(web_, &QWebEngineView::loadFinished, this, [this](bool) {
      busy_ = false;
      Q_EMIT NavigateComplete();
    });
    connect(web_, &QWebEngineView::titleChanged, this, [this] { Q_EMIT TitleChange(); });
    connect(web_->page(), &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
              // A render process that died may never report loadFinished, so the busy state ends
              // here too. A normal termination leaves the web view in front.
              busy_ = false;
              if (status != QWebEnginePage::NormalTerminationStatus) stack_->setCurrentIndex(1);
            });
  }
  QWidget* widget() override { return stack_; }
  void Navigate(const QString& address) override {
    // Brings the web view back if an earlier stop of the render process left the panel in front.
    stack_->setCurrentIndex(0);
    // Set before loadStarted arrives, otherwise the first timer tick could find the view idle and
    // stop polling.
    busy_ = true;
    web_->setUrl(QUrl::fromUserInput(address));
  }
  void GoBack() override { web_->back(); }
  void GoForward() override { web_->forward(); }
  void Refresh() override { web_->reload(); }
  void Stop() override {
    web_->stop();
    busy_ = false;
  }
  bool Busy() const override { return busy_; }
  QString LocationName() const override { return web_->title(); }
  QString LocationURL() const override { return web_->url().toString(); }

 private:
  QStackedWidget* stack_;
  QWebEngineView* web_;
  bool busy_ = false;
};
#endif

BrowserView* MakeView(frmBrowser* window) {
  if (Factory()) return Factory()(window);
#ifdef PV_HAVE_WEBENGINE
  // Chromium refuses to run its sandbox for root; the pages shown are the
  // agency's and the names service's (other hosts go to the user's browser).
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // StartingAddress is read at each check through the window, because it is still empty while the
  // constructor runs this. The view is a child of the window, so the pointer stays valid.
  return new EngineView([window](const QUrl& url) { return KeptInside(url, window->StartingAddress); }, window);
#else
  return new PanelView("The embedded web browser is not available on this system.", window);
#endif
}

}  // namespace

// Only windows built afterwards use the new factory; an open one keeps its view.
void SetBrowserViewFactory(BrowserViewFactory factory) { Factory() = std::move(factory); }

bool EmbeddedBrowserBuilt() {
#ifdef PV_HAVE_WEBENGINE
  return true;
#else
  return false;
#endif
}

frmBrowser::frmBrowser(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("frmBrowser");
  // Closing deletes the window, so the next ShowBrowser builds a fresh one with loaded_ false, and
  // that one loads its own address.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(TwipsToPixels(6540), TwipsToPixels(5130));

  tbToolBar = new QToolBar(this);
  tbToolBar->setObjectName("tbToolBar");
  tbToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const char* key : {"Back", "Forward", "Stop", "Refresh", "Home", "Search"}) {
    QAction* a = tbToolBar->addAction(key);
    a->setObjectName(key);
    tbToolBar->widgetForAction(a)->setObjectName(QString("tbToolBar_") + key);
    // The captured key is a pointer to a string literal, so it stays valid after the loop.
    connect(a, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
  }

  picAddress = new QWidget(this);
  picAddress->setObjectName("picAddress");
  picAddress->setFixedHeight(TwipsToPixels(675));
  lblAddress = new QLabel("&Address:", picAddress);
  lblAddress->setObjectName("lblAddress");
  cboAddress = new QComboBox(picAddress);
  cboAddress->setObjectName("cboAddress");
  cboAddress->setEditable(true);
  OldPlatformList(cboAddress);
  // The list is filled by code alone; a typed address enters it when NavigateComplete reports the
  // page.
  cboAddress->setInsertPolicy(QComboBox::NoInsert);
  lblAddress->setBuddy(cboAddress);
  auto* addressBox = new QVBoxLayout(picAddress);
  addressBox->setContentsMargins(TwipsToPixels(50), 0, TwipsToPixels(50), 0);
  addressBox->setSpacing(TwipsToPixels(15));
  addressBox->addWidget(lblAddress);
  addressBox->addWidget(cboAddress);
  connect(cboAddress, &QComboBox::activated, this, [this] { cboAddress_Click(); });
  cboAddress->lineEdit()->installEventFilter(this);

  view_ = MakeView(this);
  brwWebBrowser = view_->widget();
  brwWebBrowser->setObjectName("brwWebBrowser");
  connect(view_, &BrowserView::NavigateComplete, this, [this] { brwWebBrowser_NavigateComplete(); });
  connect(view_, &BrowserView::TitleChange, this, [this] { brwWebBrowser_TitleChange(); });

  timTimer = new QTimer(this);
  timTimer->setObjectName("timTimer");
  timTimer->setInterval(5);
  connect(timTimer, &QTimer::timeout, this, [this] { timTimer_Timer(); });

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(tbToolBar);
  page->addWidget(picAddress);
  auto* browserBox = new QHBoxLayout;
  browserBox->setContentsMargins(TwipsToPixels(50), 0, 0, 0);
  browserBox->addWidget(brwWebBrowser);
  page->addLayout(browserBox, 1);
}

void frmBrowser::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Show events come again whenever a hidden window is shown; only the first may load the starting
  // page.
  if (!loaded_) {
    loaded_ = true;
    Form_Load();
  }
}

void frmBrowser::Form_Load() {
  if (StartingAddress.isEmpty()) return;
  cboAddress->setEditText(StartingAddress);
  // While updating_ is set cboAddress_Click returns at once, so filling the list cannot start a
  // load.
  updating_ = true;
  cboAddress->addItem(StartingAddress);
  updating_ = false;
  NavigateTo(StartingAddress);
}

void frmBrowser::NavigateTo(const QString& address) {
  timTimer->start();
  view_->Navigate(address);
}

bool frmBrowser::eventFilter(QObject* watched, QEvent* e) {
  if (watched == cboAddress->lineEdit() && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      cboAddress_Click();
      // The key is swallowed here; passed on, the combo box could also emit activated for a listed
      // address and navigate a second time.
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

void frmBrowser::cboAddress_Click() {
  if (updating_) return;
  const QString address = cboAddress->currentText().trimmed();
  if (address.isEmpty()) return;
  NavigateTo(address);
}

void frmBrowser::tbToolBar_ButtonClick(const QString& key) {
  // Started for every button, even one that does nothing, such as Back without history: the next
  // tick then finds the view idle, stops the timer and sets the caption again.
  timTimer->start();
  if (key == "Back") {
    view_->GoBack();
  } else if (key == "Forward") {
    view_->GoForward();
  } else if (key == "Refresh") {
    view_->Refresh();
  } else if (key == "Home") {
    // The page the window was opened on.
    if (!StartingAddress.isEmpty()) view_->Navigate(StartingAddress);
  } else if (key == "Search") {
    std::string error;
    const std::string search = GnisSearchUrl(error);
    // An empty search address leaves the current page in place.
    if (!search.empty()) view_->Navigate(QString::fromStdString(search));
  } else if (key == "Stop") {
    // The timer is stopped first and the caption set directly, as no later tick will do it.
    timTimer->stop();
    view_->Stop();
    setWindowTitle(view_->LocationName());
  }
}

void frmBrowser::timTimer_Timer() {
  if (view_->Busy()) {
    setWindowTitle("Working...");
    return;
  }
  timTimer->stop();
  setWindowTitle(view_->LocationName());
}

void frmBrowser::brwWebBrowser_TitleChange() { setWindowTitle(view_->LocationName()); }

void frmBrowser::brwWebBrowser_NavigateComplete() {
  setWindowTitle(view_->LocationName());
  const QString url = view_->LocationURL();
  if (url.isEmpty()) return;
  updating_ = true;
  // The address moves to the front instead of being added twice: with A, B, C listed, arriving at
  // B removes it and inserts it at 0, giving B, A, C. The match is exact, so addresses differing
  // by a trailing slash are separate entries.
  const int found = cboAddress->findText(url, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found >= 0) cboAddress->removeItem(found);
  cboAddress->insertItem(0, url);
  cboAddress->setCurrentIndex(0);
  updating_ = false;
}

frmBrowser* ExistingBrowserWindow() { return Instance().data(); }

frmBrowser* ShowBrowser(const std::string& address) {
  frmBrowser* w = Instance().data();
  if (w && w->isVisible()) {
    w->raise();
    w->activateWindow();
    return w;
  }
  if (!w) {
    w = new frmBrowser;
    Instance() = w;
  }
  // Must come before show(), whose first show event reads it in Form_Load.
  w->StartingAddress = QString::fromStdString(address);
  w->show();
  w->raise();
  return w;
}
