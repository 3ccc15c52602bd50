#pragma once
// frmBrowser: the small web-browser window both programs use to show a page
// inside the program. The caller sets StartingAddress and shows the window
// (ShowBrowser); the user browses with the toolbar (Back, Forward, Stop,
// Refresh, Home, Search) and the address box, whose list holds each visited
// address once, the most recent first.
//
// The page itself is a BrowserView the window only drives: Qt WebEngine
// where the program was built with it and it can start, else a panel that
// says so and hands the address to the user's own browser. Tests install a
// view of their own (SetBrowserViewFactory).
//
// Links to hosts other than the page's own, the agency host and the names
// service's host open in the user's browser (OpenInSystemBrowser), never
// inside the window.
//
// One window for the program: closing it unloads it; while it is open a new
// ShowBrowser only brings it forward (the address is read when it loads).
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QTimer;
class QToolBar;

class BrowserView : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual QWidget* widget() = 0;
  virtual void Navigate(const QString& address) = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Refresh() = 0;
  virtual void Stop() = 0;
  virtual bool Busy() const = 0;
  virtual QString LocationName() const = 0;  // the page's title
  virtual QString LocationURL() const = 0;
 Q_SIGNALS:
  // The browser has moved to a page (its address is LocationURL).
  void NavigateComplete();
  void TitleChange();
};

using BrowserViewFactory = std::function<BrowserView*(QWidget* parent)>;
// Replaces the view the window is built with (tests); empty restores it.
void SetBrowserViewFactory(BrowserViewFactory factory);
// True when the program was built with the embedded browser.
bool EmbeddedBrowserBuilt();

class frmBrowser : public QWidget {
  Q_OBJECT
 public:
  explicit frmBrowser(QWidget* parent = nullptr);

  // The address loaded when the window loads; empty: no page.
  QString StartingAddress;

  QToolBar* tbToolBar;
  QWidget* picAddress;
  QLabel* lblAddress;
  QComboBox* cboAddress;
  QWidget* brwWebBrowser;
  QTimer* timTimer;
  BrowserView* View() const { return view_; }

  // A toolbar button by its key ("Back", "Forward", "Stop", "Refresh",
  // "Home", "Search").
  void tbToolBar_ButtonClick(const QString& key);

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Form_Load();
  void NavigateTo(const QString& address);
  void cboAddress_Click();
  void timTimer_Timer();
  void brwWebBrowser_TitleChange();
  void brwWebBrowser_NavigateComplete();
  BrowserView* view_ = nullptr;
  bool loaded_ = false;
  bool updating_ = false;
};

// The window when it is loaded (nullptr otherwise).
frmBrowser* ExistingBrowserWindow();
// Sets StartingAddress and shows the window without waiting; a window that
// is already open is only brought forward.
frmBrowser* ShowBrowser(const std::string& address);
