/*
 * Lets one process at a time hold a program title, by means of a lock file. Acquiring parks the
 * QLockFile in a map guarded by a mutex, and the lock lasts while its entry stays there. Releasing
 * erases the entry.
 */
#include "platform/singleinstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex g_mutex;
std::map<std::string, std::unique_ptr<QLockFile>> g_held;

QString RuntimeFolder() {
  if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) {
    QFileInfo fi(QString::fromLocal8Bit(r));
    if (fi.isAbsolute() && fi.isDir() && fi.isWritable()) return fi.absoluteFilePath();
  }
  return QDir::tempPath();
}

// Each byte outside the kept set becomes an underscore: "My App/2" gives "My_App_2".
QString SafeName(const std::string& title) {
  QString s;
  for (unsigned char c : title)
    s += (std::isalnum(c) || c == '-' || c == '_' || c == '.') ? QChar(c) : QChar('_');
  return s.isEmpty() ? QStringLiteral("_") : s;
}

// The user id keeps users apart when the folder is the shared temporary one.
QString LockPath(const std::string& title) {
  return RuntimeFolder() + QStringLiteral("/ParvaneSuite-%1-%2.lock")
                               .arg(static_cast<qulonglong>(getuid()))
                               .arg(SafeName(title));
}

}  // namespace

std::string SingleInstanceLockPath(const std::string& programTitle) {
  return LockPath(programTitle).toStdString();
}

bool AcquireSingleInstance(const std::string& programTitle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Repeated calls are not counted: one release ends them all.
  if (g_held.count(programTitle)) return true;
  auto file = std::make_unique<QLockFile>(LockPath(programTitle));
  // Never stale by age: only a lock whose process has gone is taken over.
  file->setStaleLockTime(0);
  // Does not wait; a lock file that cannot be created also gives false.
  if (!file->tryLock(0)) return false;
  g_held.emplace(programTitle, std::move(file));
  return true;
}

void ReleaseSingleInstance(const std::string& programTitle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_held.erase(programTitle);  // QLockFile unlocks on destruction
}
