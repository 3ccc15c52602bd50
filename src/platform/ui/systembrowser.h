#pragma once
// The user's own web browser, for pages the program does not show itself.
// Only http and https addresses are handed over (never a file, a mail or a
// program link), and only through this seam, so tests record them instead
// of starting a browser.
#include <QUrl>
#include <functional>

// Hands `url` to the desktop's browser (QDesktopServices). False when the
// address is not http(s) or the desktop refused it.
bool OpenInSystemBrowser(const QUrl& url);

// Test hook: called in place of the desktop (an empty function restores it).
void SetSystemBrowserHook(std::function<bool(const QUrl&)> hook);
