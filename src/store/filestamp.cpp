/*
 * Guards a window's save against changes made to its file in the meantime. LoadedFile keeps one
 * stamp of the disk and one of the text shown, and a fresh stamp of the disk is compared with
 * both. A save asks first through AskBeforeWriteOver, then passes the stamp it got there to
 * TakeIfStillAsDecided, which repeats the check under the lock. After the write, Wrote must be
 * called, or the window's own new text would later count as a foreign change.
 */
#include "store/filestamp.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "store/pathhelpers.h"
#include "platform/disk.h"
#include "platform/writelock.h"

namespace fs = std::filesystem;

FileStamp StampOfBytes(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : bytes) {
    // Where char is signed, a byte from 0x80 up would be sign-extended without the cast and
    // disturb the upper bits of the hash.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  // An empty file stamps as existing with size 0, so it differs from the default stamp of a
  // missing file.
  return {true, static_cast<std::uint64_t>(bytes.size()), h};
}

std::string StampOfFile(const std::string& named, FileStamp& stamp) {
  // The file the name means in any case, as the window's Save writes it.
  const std::string path = FileOnDisk(named);
  const disk::Info info = disk::InfoOf(path);
  // ENOENT and ENOTDIR mean that no such file is there, which is a valid answer. After another
  // error that is unknown, so the error is reported instead of a missing file.
  if (!info.exists && info.error != ENOENT && info.error != ENOTDIR) return fileio::ErrorText(info.error);
  if (!info.exists) {
    stamp = {};
    return {};
  }
  if (!info.isFile) return "Not a file";
  std::string bytes;
  if (std::string why = ReadWholeFile(path, bytes); !why.empty()) return why;
  stamp = StampOfBytes(bytes);
  return {};
}

void LoadedFile::Load(const std::string& path, std::string_view shown) {
  path_ = path;
  known_ = true;
  shown_ = StampOfBytes(shown);
  // A failed StampOfFile leaves its argument alone, so without this the stamp of an earlier file
  // could remain.
  if (!StampOfFile(path, onDisk_).empty()) onDisk_ = shown_;
}

void LoadedFile::Wrote(const std::string& path, const std::string* written) {
  path_ = path;
  known_ = true;
  onDisk_ = written ? StampOfBytes(*written) : FileStamp{};
  shown_ = onDisk_;
}

void LoadedFile::Forget() {
  path_.clear();
  known_ = false;
  onDisk_ = shown_ = {};
}

LoadedFile::Since LoadedFile::CompareWithDisk(std::string& why, FileStamp* seen) const {
  why.clear();
  FileStamp now;
  why = StampOfFile(path_, now);
  if (!why.empty()) return Since::Unreadable;
  if (seen) *seen = now;
  // This test comes before the one for Gone: a file already known to be absent, and still absent,
  // is Unchanged.
  if (now == onDisk_ || now == shown_) return Since::Unchanged;
  return now.exists ? Since::Changed : Since::Gone;
}

WriteOver AskBeforeWriteOver(const LoadedFile& loaded, const Ask& ask, const std::string& title,
                             FileStamp* decided) {
  // `decided` is not filled on this path, so the caller cannot take it for the state of the disk.
  if (!loaded.Known()) return WriteOver::Write;
  std::string why;
  switch (loaded.CompareWithDisk(why, decided)) {
    case LoadedFile::Since::Unchanged:
      return WriteOver::Write;
    case LoadedFile::Since::Changed:
      switch (ask(loaded.Path() + " was changed on disk after this window opened it.\r\n\r\n"
                  "Yes: save this window's text over it.\r\n"
                  "No: show the file as it is now.\r\n"
                  "Cancel: leave the file and this window as they are.",
                  MsgButtons::YesNoCancelDefaultNo, MsgIcon::Exclamation, title)) {
        case MsgResult::Yes:
          return WriteOver::Write;
        case MsgResult::No:
          return WriteOver::ShowDisk;
        default:
          return WriteOver::Stop;
      }
    case LoadedFile::Since::Gone:
      return ask(loaded.Path() + " was deleted or renamed after this window opened it.\r\n"
                 "Save this window's text as this file?",
                 MsgButtons::YesNoDefaultNo, MsgIcon::Exclamation, title) == MsgResult::Yes
                 ? WriteOver::Write
                 : WriteOver::Stop;
    case LoadedFile::Since::Unreadable:
      ask("Could not read " + loaded.Path() + "\r\n" + why +
              "\r\nNothing was saved: the file and this window are as they were.",
          MsgButtons::Ok, MsgIcon::Critical, title);
      return WriteOver::Stop;
  }
  return WriteOver::Stop;
}

std::string TakeIfStillAsDecided(FileWriteLock& lock, const std::string& path, const FileStamp& decided) {
  const std::string onDisk = FileOnDisk(path);
  if (std::string why = lock.take(onDisk); !why.empty()) return why;
  FileStamp now;
  if (std::string why = StampOfFile(onDisk, now); !why.empty()) {
    lock.release();
    return "Could not read " + onDisk + "\r\n" + why + "\r\nNothing was written: try again.";
  }
  // On a match the lock stays held, for the caller to write under and then release.
  if (now == decided) return {};
  lock.release();
  return ChangedSinceReadText(onDisk);
}
