#include "platform/ui/desktopopen.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/cp1252.h"
#include "platform/disk.h"
#include "platform/prompts.h"
#include "platform/recovery.h"

namespace {

FileOpener& Opener() {
  static FileOpener opener;
  return opener;
}

}  // namespace

bool OpenWithDesktop(const std::string& named) {
  // The other program is given the file as it stands on disk: it finds a
  // name only in the exact case.
  const std::string path = disk::Find(named);
  // The other program reads what the settling leaves (recovery.h), as the
  // door's own reads do.
  SettleBeforeReading(path);
  if (Opener()) {
    Opener()(path);
    return true;
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(FromPathBytes(path)));
}

bool OpenWithDesktopOrSay(const std::string& path, const std::string& cannot, const std::string& title) {
  if (OpenWithDesktop(path)) return true;
  MsgBox(cannot + "\r\n" + path, MsgButtons::Ok, MsgIcon::Exclamation, title);
  return false;
}

void InstallFileOpener(FileOpener opener) { Opener() = std::move(opener); }
