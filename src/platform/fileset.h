#pragma once
// Several files replaced as one set, so that files which must agree (a
// project and its renumbering report, a reset report and its observation
// file) are after any failure or kill all old or all new.
//
// How: every name is chosen first, each new file and second name a scratch
// name beside its target. The new files are written there and flushed (or
// taken as the caller built them), and each old version gets a second name.
// Then a small journal (".<name>.set") names them all (target, new file,
// second name of the old version, and the size and digest of the new file),
// whole with its "END" and flushed, beside the first target and beside each
// other one: a kill before it changed no target and left only scratch
// files, which the next replacement of the set removes by their names. Only
// then are the new files renamed into place, in order; the removal of the
// journal beside the first target completes the set, and the old versions
// go (deleted, or to the recycle bin). A failure at any step puts every
// target back as it was and removes the ones that were new; an old version
// the recycle bin refuses once the set is complete sends the set back too
// (the journal made whole again), unless an old version is no longer beside
// its target to go back (the refusal moved it elsewhere): then the new set
// stays, and says so.
// After a kill, SettleInterruptedSet does the same, run by the next taker of
// the lock of any file of the set (writelock.h, recovery.h): a writer, an
// opening. It puts back only a target that still holds what the set wrote
// there: a later write (by a writer that did not meet the journal) stays,
// and the set's leftovers for it go. A roll-back that fails is reported,
// and its journal stays for the next settling. ReplaceFilesTogether
// (fileops.h) is this with every old version deleted.
// A writer holds the write lock (writelock.h) of every target, and of each
// new file before the journal stands, for the whole set;
// SettleInterruptedSet runs only under all those locks, so the journal of a
// set still being written is never rolled back (it says the file is being
// written instead).
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fileops.h"

struct SetFile {
  SetFile(std::filesystem::path target, std::string content, OldVersion old = OldVersion::Delete,
          std::filesystem::path ready = {})
      : target(std::move(target)), content(std::move(content)), old(old), ready(std::move(ready)) {}
  // Bytes the caller keeps until ReplaceFileSet returns (a large field
  // file), taken without a copy: on some machines each 4 KB of a copy costs
  // a page fault, more than its writing.
  static SetFile Borrowing(std::filesystem::path target, std::string_view bytes, OldVersion old) {
    SetFile f(std::move(target), std::string(), old);
    f.borrowed = bytes;
    f.borrowing = true;
    return f;
  }
  std::string_view bytes() const { return borrowing ? borrowed : std::string_view(content); }

  std::filesystem::path target;
  std::string content;
  OldVersion old;
  std::filesystem::path ready;  // when set, a complete file beside the target put in place instead of `content`
  std::string_view borrowed;
  bool borrowing = false;
};

// Replaces the files as one set. Returns "" or the failure.
std::string ReplaceFileSet(const std::vector<SetFile>& files);

// Rolls back the set cut short whose journal stands beside `file` (any file
// of the set, as it is spelt on disk), as far as each of its files still
// holds what the set wrote (nothing happens without a journal). Returns ""
// or what could not be put back (the journal then stays), or the text
// naming a file of the set another process is writing.
std::string SettleInterruptedSet(const std::filesystem::path& file);

// What the journal beside `file` says of a set cut short once its files
// were changing: each file's version now and where the other one is, for
// a folder where nothing can be put back (read-only). "" without such a
// journal.
std::string UnsettledSetText(const std::filesystem::path& file);

// The journal's name beside a file of a set: ".<name>.set".
std::filesystem::path SetJournalBeside(const std::filesystem::path& file);
