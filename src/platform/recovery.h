#pragma once
// What a writer killed part way left beside a file, settled by the door.
//
// Four kinds of file stay behind a kill, each a hidden side file named from
// the file as it is spelt on disk:
//   ".<name>.set"    a set's journal (fileset.h), beside every file of the set
//   ".<name>.undo"   the old bytes of an in-place change (store/projectfileio.h)
//   ".<name>.old"    the old version a replacement was sending to the
//                    recycle bin (fileops.h)
//   ".<name>.aside"  a project set aside by an import (store/projectopen.h);
//                    an earlier build's import used ".<name>.<8 hex>.aside"
// FileWriteLock settles them whenever it takes a file's lock anew
// (writelock.h), before the taker reads anything: every writer, every
// opening and every recovery meets it, so none builds on a half-made state
// and none leaves another's leftovers to be played later over its own write.
// The look costs one stat for each name, and no read of the file (an undo
// file found is checked against the file's content before it is played).
//
// A leftover is played only while the file still holds what the killed
// writer left: a set's journal names the size and digest of each new file,
// and puts back only a file that still holds them; an undo file names what
// its change wrote, block by block, and is played only where each block
// holds what the change left there. A stale leftover goes and the newer content stays; an
// undo file that is not the file's is kept under a name of its own, and the
// user told.
//
// A project set aside comes back at its name when the name is free. When
// the name is taken it is given a name of its own beside it, not hidden, and
// the user is told where it is and how to put it back (once no lock is held:
// no question waits under a lock).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

// A 64-bit digest of bytes, fed in pieces of any size: the same bytes give
// the same digest however they were cut. Not for secrets: it tells one
// content from another.
class ContentDigest {
 public:
  ContentDigest();
  void add(const char* data, std::size_t size);
  void add(std::string_view bytes) { add(bytes.data(), bytes.size()); }
  std::uint64_t value() const;

 private:
  void block(const unsigned char* p);
  std::uint64_t lanes_[4];
  std::uint64_t total_ = 0;
  unsigned char held_[32];
  std::size_t heldCount_ = 0;
};

// The digest of the file at `path` (used as it stands), and its size; false
// when it cannot be read.
bool DigestOfFile(const std::filesystem::path& path, std::uint64_t& digest, long long& size);

// Settles what killed writers left beside the file at `path` (as it stands
// on disk): its set's journal, its undo file and a project set aside in its
// name. Called by FileWriteLock with the file's lock held, or for a file not
// there (`exists` false: then only what could bring it back or name it is
// settled). "" or why the file is not to be read or written now (a roll-back
// that failed, a set another process is still writing). `cameBack` is set
// when a file set aside took the name again.
std::string SettleLeftBeside(const std::filesystem::path& path, bool exists, bool* cameBack = nullptr);

// The undo file of an in-place change of the file at `path`.
std::filesystem::path UndoFileOf(const std::filesystem::path& path);
// An undo file names what the change it was made for wrote, so that it is
// played only over that change: over the file as the change left it,
// whole or cut short, wherever that file stands now (a folder copied or
// moved with it), and never over content put at the name since (a backup
// copied back, newer work saved in a copy and copied back, another file
// renamed there). No byte the change does not touch is read, before the
// change or at the play.
//   UndoHead(before, after)      the file's length before and after the change
//   AddUndoBlock(at, old, new)   a stretch changed: its old bytes, and the
//                                new ones (bytes past the old length were
//                                not there before)
//   AddUndoGrowth(at, new)       bytes appended from the old length on: a
//                                digest of each piece of them, pieces cut at
//                                every 4,096th byte of the file
//   UndoEnd()                    the last line: the undo file is whole
// The blocks follow in the order the change writes them.
std::string UndoHead(long long sizeBefore, long long sizeAfter);
void AddUndoBlock(std::string& undo, off_t at, std::string_view oldBytes, std::string_view newBytes);
void AddUndoGrowth(std::string& undo, off_t at, std::string_view newBytes);
std::string UndoEnd();
// Puts back the old bytes and length an undo file keeps, if it is whole and
// belongs to the file at `path`; then the undo file goes. It belongs while
// the file's length lies between the lengths before and after the change,
// and every block holds the bytes the change wrote there, its old ones, or
// the first part written and the rest old (a write cut short). (One of an
// earlier format naming the size and digest of the whole file before the
// change belongs when played it gives that back; one of an earlier format
// still belongs only while the file's size and the records it would put
// back agree with what it says.) One made for other content, or beside a
// file no longer there, is not played
// and never removed: it is kept beside the file as "<name> (not played).undo"
// and the user is told (TellWhenNoLockIsHeld). One cut short while it was
// written (the file was not touched yet) goes. For the writer's own failure
// and for the settling under the lock. "" or the failure's description (the
// undo file then stays).
std::string PlayUndoFile(const std::filesystem::path& path);

// Where a project is set aside while an import makes its replacement.
std::filesystem::path AsidePathOf(const std::filesystem::path& path);
// Projects an earlier build set aside for `path` under a name of its run
// (".<name>.<8 hex digits>.aside", as spelt on disk), settled like the one
// at AsidePathOf: the first back at the name when it is free, the others
// under names of their own beside it and the user told; one an import still
// holds stays. Reads the folder: for a file not there (SettleLeftBeside)
// and the opening of a project, not every take of a lock. `cameBack` is set
// when one took the name.
void SettleEarlierAsides(const std::filesystem::path& path, bool* cameBack = nullptr);
// A look in the folder of `path` (an opening, a file chosen): the earlier
// asides of `path` as above, and what killed writers left there for files
// no longer in the folder (renamed, moved away, deleted since): settled as
// a look at that file's name settles it (a project set aside back at its
// free name, a set rolled back, an old version sent to the recycle bin, an
// undo file kept as "<name> (not played).undo") and the user told with the
// file it was made for. A scratch file of such a file (".<name>.<8 hex>.tmp")
// may be the only whole copy of it: it is never removed as scratch but
// given the name "<stem> (found copy)<ext>", and the user told. Reads the
// folder once.
void LookInFolderOf(const std::filesystem::path& path);

// A notice for the user about what a settling did, shown once this process
// holds no file's lock (FileWriteLock::release).
void TellWhenNoLockIsHeld(const std::string& text);
// Shows the notices waiting, when no lock is held (writelock.cpp).
void ShowWaitingNotices();
// A forked process: the notices waiting are its parent's.
void ForgetWaitingNotices();

// Before a look at or a read of the file at `path` (as it stands on disk)
// by one that does not hold its lock: what a killed writer left beside it
// (a set's journal, an undo file, an old version on its way to the recycle
// bin) is settled first, under the file's lock taken for it and given up
// again, so that no reader shows, copies, compares or sends half a change.
// The door's reads call it themselves (ReadOnlyFile, disk::ReadAll and the
// copies, the opens of fileio::Open and disk::OpenFile): no caller has to.
// It costs one look at each of those three names when none is there, and
// nothing more when this process holds the file's lock (what lies beside
// it is then its own writer's, or was settled when the lock was taken).
// "" or why the file is not to be read now (another program still writing
// it, a roll-back that failed).
std::string SettleBeforeReading(const std::filesystem::path& path);
// For a name with no file (an open or a look that found none): a project a
// killed import set aside from it (".<name>.aside") is back at it first,
// settled as above. One look when there is none. True when a file is at
// the name now.
bool SettleNameLeftEmpty(const std::filesystem::path& path);
