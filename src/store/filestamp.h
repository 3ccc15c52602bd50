#pragma once
// What a window that shows a file knew of it: the file as the window loaded
// it or last wrote it. A window writes its text back only through
// AskBeforeWriteOver, so a file another command (or the other program)
// rewrote meanwhile is never written over with the old text unasked.
//
// A stamp is the file's length and a hash of its bytes: two stamps are equal
// exactly when the file holds the same bytes (a file touched but not changed
// is unchanged; its modification time alone never counts).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/prompts.h"

class FileWriteLock;

struct FileStamp {
  bool exists = false;
  std::uint64_t size = 0;
  std::uint64_t hash = 0;  // of the bytes (FNV-1a, 64 bits)
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// A file that holds `bytes`.
FileStamp StampOfBytes(std::string_view bytes);

// The file `path` means as it stands (its name matched in any case, see
// FileOnDisk): "" and its stamp (a file that is not there stamps as not
// existing), or the reason it could not be read (the stamp is then left
// alone).
std::string StampOfFile(const std::string& path, FileStamp& stamp);

// The file a window holds: its name and what it held when the window loaded
// it (the file on disk then, and the text the window was given for it) or
// last wrote it. The file on disk matching either counts as unchanged, so a
// caller that shows a text before or after writing it to the file is never
// asked about its own write.
class LoadedFile {
 public:
  // The window now shows `shown` for `path` (read from it or built for it).
  // The file on disk is stamped now; a file that cannot be read stamps as
  // the text shown.
  void Load(const std::string& path, std::string_view shown);
  // The window wrote `written` to `path` (nullptr: the file is gone, as
  // after an empty text was saved).
  void Wrote(const std::string& path, const std::string* written);
  // Holds no file: nothing is compared.
  void Forget();
  const std::string& Path() const { return path_; }
  bool Known() const { return known_; }

  enum class Since { Unchanged, Changed, Gone, Unreadable };
  // The file on disk now against what the window knew of it; `why` holds the
  // reason when it cannot be read.
  // `seen`, when given, gets the file on disk as it was compared.
  Since CompareWithDisk(std::string& why, FileStamp* seen = nullptr) const;

 private:
  std::string path_;
  bool known_ = false;
  FileStamp onDisk_, shown_;
};

// What a window does before it writes its text to `loaded`'s file.
enum class WriteOver {
  Write,     // unchanged since, or Yes: write the window's text
  ShowDisk,  // No: nothing written; the window shows the file as it is now
  Stop,      // Cancel, a file that cannot be read, or a gone file kept gone
};

// Unchanged since the window loaded or wrote it: Write, nothing asked. A
// file holding other bytes now asks "<file> was changed on disk after this
// window opened it." (Yes, No, Cancel; No is the default). A file that
// is gone asks "<file> was deleted or renamed after this window opened it."
// and whether to save the window's text as that file (Yes writes, No stops).
// A file that cannot be read is told ("Could not read <file>" and the
// reason) and stops. `title` is the boxes' title. A window holding no known
// file (Known() false) writes.
// `decided`, when given, gets the file on disk as it was compared (and as
// the user was asked about it): the write checks at its lock that the file
// still holds it (TakeIfStillAsDecided).
WriteOver AskBeforeWriteOver(const LoadedFile& loaded, const Ask& ask, const std::string& title,
                             FileStamp* decided = nullptr);

// At the write of a window's text that AskBeforeWriteOver let go on: the
// lock of the file `path` means (FileOnDisk) taken into `lock`, then the
// check under it that the file still holds `decided` (a file gone since
// stamps as not existing). "" when held and unchanged; else why, naming the
// file (ChangedSinceReadText, the file being written, or the file that
// could not be read), and nothing is held. So the other program's write
// made while the question waited is never lost without a question.
std::string TakeIfStillAsDecided(FileWriteLock& lock, const std::string& path, const FileStamp& decided);
