#include "store/ui/placement.h"
#include "store/ui/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/oldtext.h"
#include "platform/settings.h"
#include "store/texthelpers.h"

namespace {

constexpr double kLargestTwips = 1e8;

std::string WithoutCommas(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ','), text.end());
  return text;
}

}  // namespace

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
  int top = window->y() * kTwipsPerPixel;
  int left = window->x() * kTwipsPerPixel;
  if (p.first == WindowPlacement::FirstPlace::TopLeft) {
    top = left = 0;
  } else if (p.first == WindowPlacement::FirstPlace::CentreOnScreen) {
    int screenW = 0, screenH = 0;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      screenW = s->geometry().width() * kTwipsPerPixel;
      screenH = s->geometry().height() * kTwipsPerPixel;
    }
    top = (screenH - height) / 2;
    left = (screenW - width) / 2;
  } else if (!HasSetting(p.title, p.section, "Top") && !HasSetting(p.title, p.section, "Left")) {
    return;  // stays where the window system put it
  }
  top = PlacementTwips(p, "Top", top);
  left = PlacementTwips(p, "Left", left);
  window->move(left / kTwipsPerPixel, top / kTwipsPerPixel);
}

void CentreOnScreen(QWidget* window) {
  const QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect screen = s->availableGeometry();
  window->move(screen.x() + (screen.width() - window->width()) / 2,
               screen.y() + (screen.height() - window->height()) / 2);
}

void KeepOnScreen(QWidget* window) {
  if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect avail = s->availableGeometry();
  const QRect frame = window->frameGeometry();
  const int extraW = frame.width() - window->width(), extraH = frame.height() - window->height();
  const int w = std::min(window->width(), avail.width() - extraW);
  const int h = std::min(window->height(), avail.height() - extraH);
  if (w != window->width() || h != window->height())
    window->resize(std::max(w, window->minimumWidth()), std::max(h, window->minimumHeight()));
  const QRect f = window->frameGeometry();
  int x = f.x(), y = f.y();
  if (f.right() > avail.right()) x = avail.right() - f.width() + 1;
  if (f.bottom() > avail.bottom()) y = avail.bottom() - f.height() + 1;
  x = std::max(x, avail.left());
  y = std::max(y, avail.top());
  if (x != f.x() || y != f.y()) window->move(x, y);
}

void SavePlacement(const QWidget* window, const WindowPlacement& p) {
  if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
    return;
  const QPoint pos = window->pos();
  if (pos.y() >= 0) SaveSetting(p.title, p.section, "Top", std::to_string(pos.y() * kTwipsPerPixel));
  if (pos.x() >= 0) SaveSetting(p.title, p.section, "Left", std::to_string(pos.x() * kTwipsPerPixel));
  SaveSetting(p.title, p.section, "Height", std::to_string(window->height() * kTwipsPerPixel));
  SaveSetting(p.title, p.section, "Width", std::to_string(window->width() * kTwipsPerPixel));
  SyncSettings(p.title);
}
