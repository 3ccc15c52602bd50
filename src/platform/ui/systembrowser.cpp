/*
 * Passes an http or https address with a host to the installed hook, or to QDesktopServices when
 * none is set; other addresses reach neither.
 */
#include "platform/ui/systembrowser.h"

#include <QDesktopServices>

namespace {
std::function<bool(const QUrl&)>& Hook() {
  static std::function<bool(const QUrl&)> hook;
  return hook;
}
}  // namespace

bool OpenInSystemBrowser(const QUrl& url) {
  if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") || url.host().isEmpty())
    return false;
  if (Hook()) return Hook()(url);
  return QDesktopServices::openUrl(url);
}

void SetSystemBrowserHook(std::function<bool(const QUrl&)> hook) { Hook() = std::move(hook); }
