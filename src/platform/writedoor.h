#pragma once
// The one door for changing a file a user keeps (a project, a description
// file, a D-file, a field file, a support table, a word list): one
// read-modify-write under the file's lock (writelock.h).
//
//   FileChange change;
//   if (std::string why = change.begin(path); !why.empty()) return why;  // lock, then read
//   std::string text = Build(change.bytes());                            // build from that reading
//   return change.replace(text);                                         // write, let go
//
// or, for a command that shows its reading to the user before it writes:
//
//   StampedRead seen;
//   if (std::string why = ReadStamped(path, seen); !why.empty()) return why;
//   ... ask the user (no lock is held while anyone is asked) ...
//   FileChange change;
//   if (std::string why = change.beginIfUnchanged(seen); !why.empty()) return why;  // "changed on disk"
//   return change.replace(Build(seen.bytes));
//
// or, for an output made whole from other files (a listing, a report, an
// export), whose old content, read by a viewer or not at all, the write does
// not use:
//
//   FileChange out;
//   if (std::string why = out.beginWholeOutput(path); !why.empty()) return why;  // lock, no read
//   return out.replace(listing);   // or write it another way while `out` holds the lock
//
// A FileChange writes only once begun: its replace() of a change that did
// not begin (or whose begin failed) writes nothing and says so. Each begin
// takes the lock, and the lock's taking settles first what a writer killed
// part way left beside the file (recovery.h), so no begin reads half a
// set or half a change. The write audit (writeaudit.h) watches every other
// writer.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/writelock.h"

// A whole file as read, with the stamp it had when read (the same before
// and after the read, so the two belong together).
struct StampedRead {
  std::filesystem::path path;  // as found on disk
  std::string bytes;
  disk::Stamp stamp;
  bool exists() const { return stamp.exists; }
};

// Reads the file at `path` (found in any case) whole, with its stamp. A
// file not there reads as empty (stamp.exists false). "" or why not.
std::string ReadStamped(const std::filesystem::path& path, StampedRead& out);

class FileChange {
 public:
  FileChange() = default;
  FileChange(const FileChange&) = delete;
  FileChange& operator=(const FileChange&) = delete;

  // Takes the lock of the file at `path` (found in any case), then reads it
  // whole under the lock. A file not there yet is an empty reading
  // (exists() false) and may be made. "" or why (BeingWrittenText, or the
  // read's failure: nothing then held).
  std::string begin(const std::filesystem::path& path);
  // Takes the lock of the file `seen` was read from and checks that it is
  // still what was read (FileWriteLock::takeIfUnchanged); bytes() is then
  // that reading. "" or why (ChangedSinceReadText: nothing was written).
  std::string beginIfUnchanged(const StampedRead& seen);
  // Takes the lock of the file at `path` (found in any case) to write it
  // whole from nothing of what it holds: bytes() is empty and exists() says
  // whether a file is there to be replaced. For outputs only: a file whose
  // old lines the write keeps is begun with begin(). "" or why.
  std::string beginWholeOutput(const std::filesystem::path& path);

  bool begun() const { return begun_; }
  const std::filesystem::path& path() const { return read_.path; }
  const std::string& bytes() const { return read_.bytes; }
  bool exists() const { return read_.stamp.exists; }
  // The lock held, for a writer that writes through the other door calls
  // (an in-place change, a set) while the change stands.
  FileWriteLock& lock() { return lock_; }

  // Replaces the file with `content` (ReplaceFileSafely) under the lock
  // held; then lets go. "" or why.
  std::string replace(const std::string& content, OldVersion old = OldVersion::ToRecycleBin);
  // Lets go without writing.
  void release();

 private:
  // Forgets any earlier change, then takes the lock of the file at `named`
  // (found in any case) and notes its stamp. "" or why (nothing held).
  std::string TakeLock(const std::filesystem::path& named);
  void ClearLeftScratch();

  FileWriteLock lock_;
  StampedRead read_;
  bool begun_ = false;
};

// Writes `content` as the whole of the output file at `path` under its
// lock (FileChange::beginWholeOutput, then replace). "" or why.
std::string WriteWholeOutput(const std::filesystem::path& path, const std::string& content,
                             OldVersion old = OldVersion::ToRecycleBin);

// Removes the file at `path` (found in any case) through the door: under
// its lock, taken as for a whole output (a removal uses nothing of what the
// file holds), so that a writer under way ends first, or the removal is
// refused naming the file (BeingWrittenText) and nothing goes. A file not
// there counts as removed; a folder or a read-only file is refused
// (disk::Remove). "" or why.
std::string RemoveThroughDoor(const std::filesystem::path& path);

// The FTP window's own side: a file, or a folder with every file inside
// it, moved to the recycle bin or renamed through the door, under the lock
// of each file (waited for while another program writes one, else the
// command is refused naming it and nothing moves), as every removal and
// rename of a file goes. RenameThroughDoor never replaces an existing name
// (disk::RenameWithoutReplacing). "" or why.
std::string RecycleThroughDoor(const std::filesystem::path& path);
std::string RenameThroughDoor(const std::filesystem::path& from, const std::filesystem::path& to);

// What writers killed part way left beside the file at `path` (found in any
// case), settled as an opening settles it: under the file's lock (whose
// taking settles a set's journal, an undo file and a project set aside,
// recovery.h), then the scratch files beside it removed. For an opening
// that reads the file, or looks whether it is there, before any write.
// "" or why (the file being written, a roll-back that failed).
// Every look at a user's file goes through it or through the lock's take
// (an existence test, a read, a chooser's listing): none sees a set half
// made, a change half written or a name a killed import left empty.
std::string SettleLeftovers(const std::filesystem::path& path);
// Whether a file is at `path` (found in any case) once SettleLeftovers has
// settled its name (a project set aside is back at it): the test before a
// question "File exists. Overwrite?" or a choice of the file. "" or why the
// file cannot be settled now (`exists` then false).
std::string SettledExists(const std::filesystem::path& path, bool& exists);
// Before a chooser lists `folder`: every project an import set aside there
// and never put back is settled in its name (back at it, or named to the
// user), so that the listing shows it. One read of the folder.
void SettleBeforeListing(const std::filesystem::path& folder);

// What another process added to a list of lines since `then` was read: the
// lines of `now` (split as in SplitListLines) that `then` does not hold, in
// their order in `now`. For word lists and tables rewritten whole, which
// keep what another program added meanwhile.
std::vector<std::string> LinesAddedSince(std::string_view then, std::string_view now);
// The lines of a list file: CR LF or LF ends, a last line without an end
// counted, empty lines kept out.
std::vector<std::string> SplitListLines(std::string_view text);
