#include "store/ui/placement.h"
#include "store/ui/screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWindow>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/oldtext.h"
#include "platform/settings.h"
#include "store/texthelpers.h"
#include "store/ui/programwindows.h"

namespace {

constexpr double kLargestTwips = 1e8;

// A window that RestorePlacement centred on the screen for want of a saved
// place keeps the client's place it was given there under this property,
// until it first hides: while it still stands there (no code has placed it
// since), it is centred again by its frame when it shows (its size may have
// changed since it loaded) and once a window manager has framed it. A
// window loaded before any window of the program was framed could only be
// centred by its client area, its title bar above the middle.
constexpr char kCentredAt[] = "pvCentredOnScreenAt";

std::string WithoutCommas(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ','), text.end());
  return text;
}

// A restored or centred window is kept on the available screen (the screen
// without its panels): its frame, title bar included, is moved inside it,
// and a window larger than it is made smaller where it can be; this is done
// again once the window shows, and again when a window manager has framed
// it: only then does the window system tell the frame's margins (the title
// bar above the client area, the borders round it).
//
// Moves the window, its frame included, inside the available area of the
// screen it stands on (the primary screen when none), shrinking it first
// where it is larger and may be made smaller. The frame is the one the
// window has, or the one it will have (ExpectedFrameMargins).
void KeepOnAvailableScreen(QWidget* window);
// A window centred on the screen for want of a saved place, centred again
// by the frame it has or will have (see kCentredAt below).
void CentreAgainByFrame(QWidget* window);

// The frame's margins round the client area (none before a window manager
// framed the window). The window system's own answer is taken where there
// is one: under some window managers the widget's frame geometry keeps the
// margins it had before the frame was made (none, or a border without the
// title bar), while the window's handle asks the server.
QMargins FrameMargins(const QWidget* w) {
  if (const QWindow* handle = w->windowHandle(); handle && w->isVisible()) return handle->frameMargins();
  const QRect f = w->frameGeometry(), g = w->geometry();
  return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// The frame the window has, or before a window manager has framed it, the
// one it will have: the frame of its owner, else of another shown window of
// the program (a window manager frames the program's windows alike).
// Placed by that frame, a window shows where it will stay: placed by its
// client area alone, it would stand a title bar off until it is shown
// again.
QMargins ExpectedFrameMargins(const QWidget* w) {
  if (const QMargins own = FrameMargins(w); !own.isNull()) return own;
  if (const QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
      owner && owner->isVisible()) {
    if (const QMargins m = FrameMargins(owner); !m.isNull()) return m;
  }
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == w || !other->isVisible() || !IsProgramWindow(other)) continue;
    if (const QMargins m = FrameMargins(other); !m.isNull()) return m;
  }
  return {};
}

// Puts the client area (the window without its frame) at `topLeft`. A
// window's pos() and move() mean the frame's corner, but only as far as Qt
// knows the frame, which it may learn late or never: the client's place is
// the one that means the same thing when read and when set. The window
// counts as placed by the program also when it already stood there (a new
// window in the screen's corner), so that the window system is told its
// place when it shows (TellPlace).
void MoveClientTo(QWidget* w, const QPoint& topLeft) {
  if (w->geometry().topLeft() != topLeft) w->setGeometry(QRect(topLeft, w->size()));
  w->setAttribute(Qt::WA_Moved);
}

// A window placed by the program tells the window system its place as it
// shows, at every showing (on X a program-specified position in its size
// hints). Without it a window manager places the window as it likes: twm
// steps it down and right at each showing (RandomPlacement) or makes the
// user drag a frame before anything shows. Qt tells the place only of a
// window whose native window it has itself moved; one that stood where it
// was put, or was moved only by the user through the window manager, is
// left to the window manager.
void TellPlace(QWidget* w) {
  if (!w->testAttribute(Qt::WA_Moved)) return;
  if (QWindow* handle = w->windowHandle()) handle->setPosition(w->geometry().topLeft());
}

// Keeps a window on the screen when it shows, and again whenever its frame
// margins have changed since it was last kept there (the window manager
// framed it, some time after it was mapped). A move or resize that leaves
// the margins as they were (the user dragging the window) is left alone.
// A window manager may frame a window without moving its client area, and
// so without a move event: while a shown window has no frame yet it is
// looked at again for a while.
class OnScreenKeeper : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    switch (event->type()) {
      case QEvent::Show:
        // Sent before the window is mapped, and before a dialog's own show
        // handler centres a window not yet placed over its owner.
        TellPlace(w);
        framingChecks_ = kFramingChecks;
        KeepLater(w, true);
        break;
      case QEvent::Hide:
        // Shown once, the window is where the user left it: its next
        // showing keeps that place (a dialog would be centred anew over its
        // owner, and not told to the window manager).
        w->setAttribute(Qt::WA_Moved);
        w->setProperty(kCentredAt, QVariant());
        break;
      case QEvent::Move:
      case QEvent::Resize:
        if (w->isVisible() && FrameMargins(w) != kept_) KeepLater(w, false);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  static constexpr int kFramingChecks = 40;  // every 50 ms, two seconds in all
  void KeepLater(QWidget* window, bool always, int delay = 0) {
    QPointer<QWidget> w = window;
    QTimer::singleShot(delay, this, [this, w, always] {
      if (!w || !w->isVisible()) return;
      const QMargins now = FrameMargins(w);
      if (always || now != kept_) {
        kept_ = now;
        if (!(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
          CentreAgainByFrame(w);
          KeepOnAvailableScreen(w);
        }
      }
      if (now.isNull() && framingChecks_ > 0 && Framable()) {
        --framingChecks_;
        KeepLater(w, false, 50);
      }
    });
  }
  // A window system whose windows a window manager may frame.
  static bool Framable() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
  }
  QMargins kept_;  // the frame margins when the window was last kept on the screen
  int framingChecks_ = 0;
};

void KeepOnScreenWhenShown(QWidget* window) {
  if (window->property("pvOnScreenKeeper").toBool()) return;
  window->setProperty("pvOnScreenKeeper", true);
  window->installEventFilter(new OnScreenKeeper(window));
}

void KeepOnAvailableScreen(QWidget* window) {
  if (!window->isWindow()) return;
  const QMargins m = ExpectedFrameMargins(window);
  QScreen* s = QGuiApplication::screenAt(window->geometry().marginsAdded(m).center());
  if (!s) s = QGuiApplication::screenAt(window->geometry().topLeft());
  if (!s) s = QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect avail = s->availableGeometry();
  if (avail.isEmpty()) return;
  const int marginW = m.left() + m.right(), marginH = m.top() + m.bottom();
  int w = window->width(), h = window->height();
  if (w + marginW > avail.width()) w = std::max(window->minimumWidth(), avail.width() - marginW);
  if (h + marginH > avail.height()) h = std::max(window->minimumHeight(), avail.height() - marginH);
  if (w != window->width() || h != window->height()) window->resize(w, h);
  // The frame inside the available area, its top left corner first.
  const QRect frame = window->geometry().marginsAdded(m);
  const int x = std::clamp(frame.x(), avail.left(), std::max(avail.left(), avail.right() + 1 - frame.width()));
  const int y = std::clamp(frame.y(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - frame.height()));
  MoveClientTo(window, {x + m.left(), y + m.top()});
}

// The frame's place that centres a window of `size` (its frame margins
// `m`) on `area`, as the client's place.
QPoint CentredClient(const QRect& area, const QSize& size, const QMargins& m) {
  const QSize outer = size.grownBy(m);
  return {area.x() + (area.width() - outer.width()) / 2 + m.left(),
          area.y() + (area.height() - outer.height()) / 2 + m.top()};
}

// The window's frame, the one it has or will have, in the middle of the
// primary screen's available area; then kept whole on it.
void CentreFrameOnScreen(QWidget* window) {
  const QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return;
  MoveClientTo(window, CentredClient(s->availableGeometry(), window->size(), ExpectedFrameMargins(window)));
  KeepOnAvailableScreen(window);
}

// See kCentredAt: centred again by the frame it has or will have, as long
// as it stands where it was centred. While no frame is known (no window of
// the program shows framed) it stays where it is.
void CentreAgainByFrame(QWidget* window) {
  const QVariant at = window->property(kCentredAt);
  if (!at.isValid() || ExpectedFrameMargins(window).isNull()) return;
  if (window->geometry().topLeft() != at.toPoint()) {
    window->setProperty(kCentredAt, QVariant());  // placed by other code since
    return;
  }
  CentreFrameOnScreen(window);
  window->setProperty(kCentredAt, window->geometry().topLeft());
}

// Every window of the program as it shows: whole on the available screen
// by the frame it will have, from its first showing, and again once framed
// (KeepOnScreenWhenShown). It is placed as it is about to be mapped, when
// its native window shows: after the window's own show handler (where Qt
// sizes and centres a dialog that no code has placed, by its client area),
// before the window system shows it. A window that no code placed is
// centred by that frame on its owner, or on the screen when it has none.
// (The native window is watched through the application: a window may
// change it while it shows, as one holding a web view does.)
class ProgramWindowPlacer : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    if (watched->isWidgetType()) {
      if (auto* w = static_cast<QWidget*>(watched); IsProgramWindow(w)) KeepOnScreenWhenShown(w);
    } else if (QWidget* w = WindowOf(watched)) {
      if (!(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // Qt centred a dialog by its client area, and leaves another window
        // in the screen's corner, its title bar above the screen.
        if (!w->testAttribute(Qt::WA_Moved)) CentreOnOwner(w);
        CentreAgainByFrame(w);
        KeepOnAvailableScreen(w);
        TellPlace(w);
      }
    }
    return false;
  }

 private:
  // The program window whose native window `object` is, if any.
  static QWidget* WindowOf(const QObject* object) {
    if (!object->isWindowType()) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowHandle() == object && IsProgramWindow(w)) return w;
    return nullptr;
  }
};

}  // namespace

void PlaceProgramWindows() {
  static QPointer<ProgramWindowPlacer> placer;
  if (placer || !qApp) return;
  placer = new ProgramWindowPlacer(qApp);
  qApp->installEventFilter(placer);
}

void CentreOnOwner(QWidget* window) {
  const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  if (!owner || !owner->isVisible()) return CentreOnScreen(window);
  const QRect ownerFrame = owner->geometry().marginsAdded(FrameMargins(owner));
  MoveClientTo(window, CentredClient(ownerFrame, window->size(), ExpectedFrameMargins(window)));
  KeepOnAvailableScreen(window);
  KeepOnScreenWhenShown(window);
}

int PlacementTwips(const WindowPlacement& p, const char* key, int fallback) {
  const std::string text = GetSetting(p.title, p.section, key, "");
  if (!IsNumericText(text)) return fallback;
  const double v = Val(WithoutCommas(TrimBlanks(text)));
  if (!std::isfinite(v) || std::fabs(v) > kLargestTwips) return fallback;
  return static_cast<int>(std::lround(v));
}

void RestorePlacement(QWidget* window, const WindowPlacement& p) {
  int width = window->width() * kTwipsPerPixel;
  int height = window->height() * kTwipsPerPixel;
  if (p.withSize) {
    height = PlacementTwips(p, "Height", p.defaultHeight > 0 ? p.defaultHeight : height);
    width = PlacementTwips(p, "Width", p.defaultWidth > 0 ? p.defaultWidth : width);
    window->resize(std::max(1, width / kTwipsPerPixel), std::max(1, height / kTwipsPerPixel));
  }
  int top = window->geometry().y() * kTwipsPerPixel;
  bool centredByDefault = false;
  int left = window->geometry().x() * kTwipsPerPixel;
  if (p.first == WindowPlacement::FirstPlace::TopLeft) {
    top = left = 0;
  } else if (p.first == WindowPlacement::FirstPlace::CentreOnScreen) {
    // The frame it will have in the middle of the available screen, as
    // CentreOnScreen puts it.
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
      const QPoint centred = CentredClient(s->availableGeometry(), window->size(), ExpectedFrameMargins(window));
      top = centred.y() * kTwipsPerPixel;
      left = centred.x() * kTwipsPerPixel;
    }
    centredByDefault = !HasSetting(p.title, p.section, "Top") && !HasSetting(p.title, p.section, "Left");
  } else if (!HasSetting(p.title, p.section, "Top") && !HasSetting(p.title, p.section, "Left")) {
    // Stays where the window system or its owner puts it, on the screen.
    KeepOnScreenWhenShown(window);
    return;
  }
  top = PlacementTwips(p, "Top", top);
  left = PlacementTwips(p, "Left", left);
  MoveClientTo(window, {left / kTwipsPerPixel, top / kTwipsPerPixel});
  KeepOnAvailableScreen(window);
  window->setProperty(kCentredAt, centredByDefault ? QVariant(window->geometry().topLeft()) : QVariant());
  KeepOnScreenWhenShown(window);
}

void CentreOnScreen(QWidget* window) {
  CentreFrameOnScreen(window);
  KeepOnScreenWhenShown(window);
}

void KeepOnScreen(QWidget* window) {
  KeepOnScreenWhenShown(window);  // and again once the window manager has framed it
  if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  KeepOnAvailableScreen(window);
}

void SavePlacement(const QWidget* window, const WindowPlacement& p) {
  if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
    return;
  const QPoint pos = window->geometry().topLeft();  // the client's, as restored
  if (pos.y() >= 0) SaveSetting(p.title, p.section, "Top", std::to_string(pos.y() * kTwipsPerPixel));
  if (pos.x() >= 0) SaveSetting(p.title, p.section, "Left", std::to_string(pos.x() * kTwipsPerPixel));
  SaveSetting(p.title, p.section, "Height", std::to_string(window->height() * kTwipsPerPixel));
  SaveSetting(p.title, p.section, "Width", std::to_string(window->width() * kTwipsPerPixel));
  SyncSettings(p.title);
}
