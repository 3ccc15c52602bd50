#pragma once
// A project file taken in hand by a command that matches and writes many
// marks (an import): the marks are indexed in memory by PID and by
// designation with one sequential read, the records the command writes are
// kept in memory, and Commit() puts them all into the file as one change.
//
// Each procedure answers as its namesake of projectfile.h would on the file
// with every staged record already written: the first record in file order
// whose 6-byte PID field equals the PID, or whose designation equals the
// given one (both trimmed of blanks), read whole into CurDesc; a staged
// record is read back as staged. WriteDescRecord keeps the SSN index
// (intSSNIndex, intLowSSN, intHighSSN) as the real one does.
//
// Crash safety: nothing reaches the file before Commit, which changes the
// staged records in place and appends the new ones through one journaled
// change (desio::ChangeRecordsInPlace): after a failure or a kill the file
// is as it was, and a failed Commit puts the SSN index back as well. The
// cost is one read of the project and, at the end, one flushed write of
// what changed, whatever the number of marks written.
//
// The look-ups read the file under its lock, taken at the first and held
// for those after it (one read under one lock); a command that shows a
// notice or asks a question after a look-up lets go first (EndReading),
// and Commit lets go itself.
//
// The other program may write the file while a command has it staged (a
// notice or a question of the command is up): the record numbers are the
// file's at Commit, which puts each staged record at the record that holds
// its SSN then. A staged record replaces only the mark Open read: when the
// other program changed or deleted a staged mark meanwhile, or took a
// staged SSN with no question allowing its replacement, Commit writes
// nothing and says the file changed (ChangedSinceReadText). The look-ups
// by PID and designation answer from the file as it was at Open. A command
// that asks the user about the marks (a mark it would replace) asks after
// Open, from what Open read (EachMark): what it then writes over is held to
// that reading at Commit, however long the question was up.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/largebuffer.h"
#include "platform/writelock.h"
#include "store/descrecord.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"

class StagedProject {
 public:
  // Reads the marks (records 2..) of the project at `path`. Returns "" or
  // the failure's description (nothing is then indexed); a file that does
  // not begin with its header takes no marks (RefuseMarksWithoutHeader).
  std::string Open(const std::string& path);

  // As FindRecordByPid: flag 0 = found (mark in CurDesc), 2 = not found,
  // 1 = the record could not be read (error() says why).
  void FindRecordByPid(int16_t& flag, const std::string& pid) const;
  // As FindMarkByDesignation: errorText "" = found (mark in CurDesc),
  // "Point Not Found", or the failure's description.
  void FindMarkByDesignation(const std::string& designation, std::string& errorText) const;
  // As ReadDescRecord: flag 0 = the record of `ssn` is in CurDesc, 1 = none.
  void ReadDescRecord(int16_t& flag, int ssn) const;
  // As WriteDescRecord, into memory: CurDesc (stamped with the version text
  // and "@") becomes the record of `ssn`, a new slot (newSlotFlag -1, the
  // SSN indexed) or its old one (0). errorText "Could not write to .des
  // file!" for an SSN outside 0-9999 or a slot beyond the 16-bit count.
  void WriteDescRecord(int ssn, int16_t& newSlotFlag, std::string& errorText);

  // Each mark as Open read it (a staged one as staged), in file order: its
  // record number, the value of its SSN field (0 when blank), its PID field
  // as stored and its designation, trimmed.
  void EachMark(const std::function<void(long recNo, int ssn, const std::string& pid,
                                         const std::string& designation)>& visit) const;

  // Writes every staged record to the file as one change, at the record
  // that holds its SSN in the file as it is now: a stat when the file is as
  // Open found it, else its index built again first (a file that is gone,
  // cut short or without its header is named, and nothing is written).
  // When `replaceMore` is given and the file now holds staged SSNs it did
  // not hold at Open (the other program added or renumbered marks into
  // them), it gets every staged SSN the file holds now, with the (trimmed)
  // designation of the mark there; false writes nothing and sets
  // *declined. Returns "", the file's refusal, or "Could
  // not write to .des file!" (CouldNotWriteRefusal's text for a failed
  // write; alone when no record number is left), the file, intSSNIndex,
  // intLowSSN and intHighSSN then as they were at Open. Nothing is left
  // staged after.
  std::string Commit(const std::function<bool(const std::map<int, std::string>& heldNow)>& replaceMore = {},
                     bool* declined = nullptr);

  long MarkCount() const { return static_cast<long>(keys_.size()); }
  // Room for `records` staged records at once (a command that knows how
  // many it will write: the room then grows no more).
  void ReserveStaging(std::size_t records);
  // The highest SSN a mark holds, as Open read the file and with the marks
  // staged since (0 for none): a new mark takes the next one. Taken from the
  // file itself, not from intHighSSN, which a command that rebuilt the mark
  // lists may have left behind.
  int HighestSsn() const { return highSsn_; }
  // Drops what was staged (a command the user cancelled after staging):
  // nothing is written, and intSSNIndex, intLowSSN and intHighSSN are as
  // they were at Open.
  void Discard();
  // Lets go of the project's lock the look-ups hold (see ReadRecord). A
  // command that asks the user something between its look-ups and Commit
  // calls it first; Commit and the destructor let go themselves.
  void EndReading() const;
  ~StagedProject() { EndReading(); }
  const std::string& error() const { return error_; }

 private:
  struct Keys {
    std::string pid, designation;
    int ssn = 0;
  };
  // Record numbers holding each key, ascending: the first is what a scan finds.
  using KeyMap = std::unordered_map<std::string, std::set<long>>;
  // A record read from the file under the project's lock, as Open read:
  // the lock is taken, and the file opened, at the first look-up and held
  // for the ones after it (one take for a run of look-ups, not one each),
  // until EndReading.
  bool ReadRecord(long recNo) const;
  void Index(long recNo, const DescRecord& rec);
  // The file's SSN index and whole records now (Commit). "" or why not,
  // naming the file.
  std::string FileIndexNow(std::vector<int16_t>& slots, long& records) const;
  void PutIndexBack() const;

  std::string path_;
  mutable FileWriteLock readLock_;
  mutable desio::RecordFile readFile_;
  mutable bool reading_ = false;
  long fileRecords_ = 0;  // whole records in the file at Open
  mutable std::string error_;
  std::vector<Keys> keys_;  // element 0 = record 2
  KeyMap byPid_, byDesignation_;
  int highSsn_ = 0;
  // A digest of each mark's bytes at Open (element 0 = record 2): a staged
  // record goes over a mark only while the file still holds it as read.
  std::vector<std::size_t> openDigest_;
  // The staged marks the file no longer holds as Open read them, or SSNs it
  // took meanwhile that no question allowed to replace ("" when none).
  std::string ChangedSinceOpen(const std::vector<int16_t>& slots, bool asked) const;
  // The staged records, each in the place it was first staged, one after
  // another in a room of their own (large pages: a fresh small page costs
  // a fault each); by record number (as at Open), the place of each. New
  // marks staged in order lie in the room as they are appended to the file,
  // and Commit writes them from there.
  LargeRoom stagedRoom_;
  std::size_t stagedCount_ = 0;
  std::map<long, std::size_t> staged_;
  const char* StagedBytes(std::size_t place) const { return stagedRoom_.data() + place * kDescRecordLength; }
  void EndStaging() {
    staged_.clear();
    stagedSsn_.clear();
    stagedCount_ = 0;
  }
  std::map<long, int> stagedSsn_;       // the SSN each staged record was written for
  // The SSN index at Open, for a failed Commit, and what it was built from.
  std::vector<int16_t> savedIndex_;
  int16_t savedLow_ = 0, savedHigh_ = 0;
  SsnIndexOrigin savedOrigin_;
};
