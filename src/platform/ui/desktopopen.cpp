#include "platform/ui/desktopopen.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/cp1252.h"

namespace {

FileOpener& Opener() {
  static FileOpener opener;
  return opener;
}

}  // namespace

bool OpenWithDesktop(const std::string& path) {
  if (Opener()) {
    Opener()(path);
    return true;
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(FromPathBytes(path)));
}

void InstallFileOpener(FileOpener opener) { Opener() = std::move(opener); }
