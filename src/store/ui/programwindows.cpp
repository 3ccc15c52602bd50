#include "store/ui/programwindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace {

bool g_closingWindows = false;

bool IsOtherProgramWindow(const QWidget* w, const QWidget* main) {
  return w && w != main && IsProgramWindow(w) && w->windowType() != Qt::SplashScreen;
}

// The other windows of the program, the last loaded first.
QList<QPointer<QWidget>> OtherWindowsLastFirst(const QWidget* main) {
  QList<QPointer<QWidget>> windows;
  const QWidgetList all = QApplication::topLevelWidgets();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (IsOtherProgramWindow(*it, main)) windows.append(*it);
  return windows;
}

// Unloads a window: it gets its close event, hidden or shown. A dialog
// hidden by done() (its OK or Cancel, accept(), reject()) was closed then,
// and its native window went with that close; QWidget::close() on it later
// returns at once without a close event, and the window's unload (keeping
// its place, say) would never run. Such a window is sent the event here.
void Unload(QWidget* w) {
  const QWindow* native = w->windowHandle();
  if (!native || native->handle() || w->isVisible()) {
    w->close();
    return;
  }
  QCloseEvent event;
  QCoreApplication::sendEvent(w, &event);
  if (event.isAccepted() && w->testAttribute(Qt::WA_DeleteOnClose)) w->deleteLater();
}

}  // namespace

bool IsProgramWindow(const QWidget* w) {
  if (!w->isWindow() || qobject_cast<const QMenu*>(w)) return false;
  const Qt::WindowType type = w->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

bool OtherProgramWindowsLetGo(const QWidget* main) {
  for (const QPointer<QWidget>& w : OtherWindowsLastFirst(main)) {
    auto* work = dynamic_cast<UnsavedWorkWindow*>(w.data());
    if (work && !work->LetUnsavedWorkGo()) return false;
  }
  return true;
}

bool OtherProgramWindowsLoaded(const QWidget* main) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (IsOtherProgramWindow(w, main)) return true;
  return false;
}

bool ClosingProgramWindows() { return g_closingWindows; }

void CloseOtherProgramWindows(const QWidget* main) {
  // Restored on every way out (a nested call leaves it set).
  struct Closing {
    bool before = std::exchange(g_closingWindows, true);
    ~Closing() { g_closingWindows = before; }
  } closing;
  for (const QPointer<QWidget>& window : OtherWindowsLastFirst(main)) {
    QWidget* w = window.data();
    if (!w) continue;
    try {
      Unload(w);
    } catch (...) {
      // A window that cannot be unloaded is skipped.
    }
  }
}

namespace {

// The watch behind ShowMainWindowWhenLastWindowGoes: a child of the main
// window, so it goes before the windows the main window owns are destroyed.
class LastWindowWatch : public QObject {
 public:
  LastWindowWatch(QWidget* main, std::function<bool()> leaving)
      : QObject(main), main_(main), leaving_(std::move(leaving)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w == main_) {
      if (event->type() == QEvent::Show) shown_ = true;
      return false;
    }
    if (event->type() != QEvent::Hide || event->spontaneous() || !w->isWindow()) return false;
    // Looked at once the hide is over: a window that hides to show another
    // (or itself again) leaves the main window as it is.
    if (shown_ && IsOtherProgramWindow(w, main_) && !main_->isVisible())
      QTimer::singleShot(0, this, [this] { ShowMainIfNoWindowShows(); });
    return false;
  }

 private:
  void ShowMainIfNoWindowShows() {
    if (!main_ || main_->isVisible() || ClosingProgramWindows() || (leaving_ && leaving_())) return;
    for (const QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && IsOtherProgramWindow(w, main_)) return;
    main_->show();
  }

  QPointer<QWidget> main_;
  std::function<bool()> leaving_;
  bool shown_ = false;
};

}  // namespace

void ShowMainWindowWhenLastWindowGoes(QWidget* main, std::function<bool()> leaving) {
  QGuiApplication::setQuitOnLastWindowClosed(false);
  new LastWindowWatch(main, std::move(leaving));
}

namespace {

// Tells a modal window's unload from its hiding: a hide that comes inside
// the handling of a close event (QWidget::close hides the window once its
// close event is accepted) is an unload; a close event the window refused
// is forgotten once the event loop runs again.
class ModalWatch : public QObject {
 public:
  explicit ModalWatch(QEventLoop& loop) : loop_(loop) {}
  ModalEnd end = ModalEnd::Hidden;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      closing_ = true;
      QTimer::singleShot(0, this, [this] { closing_ = false; });
    } else if (event->type() == QEvent::Hide && static_cast<QWidget*>(watched)->isHidden()) {
      if (closing_) end = ModalEnd::Unloaded;
      loop_.quit();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop& loop_;
  bool closing_ = false;
};

}  // namespace

ModalEnd ShowWindowModal(QWidget* window, bool maximized) {
  QPointer<QWidget> self(window);
  QEventLoop loop;
  ModalWatch watch(loop);
  // Qt takes a window's modality when it is shown: one already showing (the
  // shared viewer holding a listing) is hidden first, or it would wait for
  // its answer while every other window still took commands.
  if (window->isVisible()) window->hide();
  window->setWindowModality(Qt::ApplicationModal);
  window->installEventFilter(&watch);
  QObject::connect(window, &QObject::destroyed, &loop, [&] {
    watch.end = ModalEnd::Unloaded;
    loop.quit();
  });
  if (maximized) window->showMaximized();
  else window->show();
  window->raise();
  window->activateWindow();
  if (window->isVisible()) loop.exec();
  if (!self) return ModalEnd::Unloaded;
  window->removeEventFilter(&watch);
  window->setWindowModality(Qt::NonModal);
  return watch.end;
}
