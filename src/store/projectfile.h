#pragma once
// The project (.des) file and the SSN index.
//
// A project file is a plain run of 12,775-byte DescRecord images: record 1
// is the project header (SSN "0000"), records 2.. are marks in the order they
// were first written. Only intSSNIndex says where a mark lives.
//
// Rules every procedure here keeps:
//  - The file is opened by path per call and closed before returning; nothing
//    stays open between calls.
//  - Whole records move through CurDesc; a failed read leaves CurDesc as it
//    was (a record is never half-read).
//  - Results come back through out-parameters: a flag, or an error text that
//    is empty on success. Nothing here shows a message.
//  - SSNs, whether passed in or read from a record, are range-checked
//    (0-9999) before they index anything.
//  - A whole-file replacement (the old-layout conversion) goes through the
//    safe-replacement helper; the project is never deleted before a complete
//    new file exists.
//  - A record written in place (WriteDescRecord, WriteRecordForSsn) is one
//    write, flushed, with its old bytes kept in an undo file beside the
//    project until then: a failure or a kill leaves the old record (the
//    next LoadDesFile undoes a write a kill cut short). That costs a few
//    flushes a record, so a command that writes many records builds the new
//    project beside the old one and replaces it whole, as merge, renumber
//    and import do.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "store/descrecord.h"

inline constexpr int kMaxSsn = 9999;

// Element s = record number (1-based) of the mark with SSN s, 0 when none;
// element 0 = 1, the header record (LoadSSNBox-style rebuilds leave it 0, so
// code that reaches the header through the index sets it to 1 first).
extern std::array<int16_t, kMaxSsn + 1> intSSNIndex;
// Lowest SSN in the project (9999 when none) and highest (0 when none).
extern int16_t intLowSSN;
extern int16_t intHighSSN;
// The project's photo folder: the header record's History field, trimmed.
extern std::string strPhotoDir;
// The marks, by SSN in file order, whose older position codes the last
// indexing found but could not write back because the project cannot be
// written (IndexDesFile). Empty when there were none or they were written.
extern std::vector<int> intSsnsNotUpgraded;

// The path of the open project. Owned by the File commands (they set it on
// open, new and close); declared here because every record procedure below
// reads it.
extern std::string strDesFileName;

// Messages.
inline constexpr const char* kMsgCouldNotWrite = "Could not write to .des file!";
inline constexpr const char* kMsgRecordNotFound = "Record not found for point ";
inline constexpr const char* kMsgPointNotFound = "Point Not Found";
inline constexpr const char* kMsgCorrupted = "The .des file appears corrupted.";
inline constexpr const char* kMsgErrorIndexing = "Error indexing file!";
// What a project file that does not begin with its header record is told by,
// after its path: File > New names the project before its project data are
// entered, and the file comes into being only with them.
inline constexpr const char* kMsgProjectHeaderMissing =
    "has no project header: its project data were never entered.\r\n"
    "Enter them first (Edit > Project Data).";

// True when the file at `path` begins with a project header: it holds a
// whole record, and the first ends in its "@".
bool HasProjectHeader(const std::string& path);
// A failure of the project at `path`: the path as the disk spells it, then
// `why`, on a line of its own. errno is left as it was (so by the refusals
// below too).
std::string ProjectFailure(const std::string& path, const std::string& why);
// Why the project at `path` was not written: "Could not write to .des file!",
// then ProjectFailure's text (the path, then `why`: the system's reason or
// the program's own). The one form of every refusal to write a project.
std::string CouldNotWriteRefusal(const std::string& path, const std::string& why);
// The same for a failed file call's errno (desio::ErrorDescription); errno
// is left as it was.
std::string CouldNotWriteRefusal(const std::string& path, int err);
// Why no mark is written into the project at `path`, which has no header:
// CouldNotWriteRefusal with kMsgProjectHeaderMissing.
std::string NoProjectHeaderRefusal(const std::string& path);
// What a command that writes marks into the project at `path` checks first:
// "" when it begins with its header; NoProjectHeaderRefusal's text (errno
// 0) when it has none (no file, fewer bytes than a record, or a first record
// without its "@"); CouldNotWriteRefusal's text when it cannot be read
// (errno says why).
std::string RefuseMarksWithoutHeader(const std::string& path);

// Number of whole records in the file at `path` (0 when it is missing or
// shorter than one record; a partial last record is not counted).
long CountDescRecords(const std::string& path);

// Reads the records after the header of the project at `path` one by one
// into `rec`, giving each record's number to `each`. True when all were read
// (a file holding only its header reads none); false with `errorText` when
// the file cannot be opened or a record cannot be read.
bool ReadEachMarkRecord(const std::string& path, DescRecord& rec, std::string& errorText,
                        const std::function<void(long recNo)>& each);

// Empties the index (every element 0) without touching the low/high SSN.
void ClearSsnIndex();

// The index knows the file it was built from (IndexDesFile, ReadMarkList):
// its path and its stamp then (length, modification time, identity; one
// stat, never a read). The other program may delete and compress, renumber
// or append marks at any time, so the record numbers are taken only from an
// index that still matches the file on disk.
//
// FollowSsnIndex: builds the index from `path` again (IndexDesFile) when it
// was built from another file, from none, or when the file changed on disk
// since; a stat when it did not. CurDesc is kept. "" when the index is the
// file's; else why not, naming the file ("Could not read <path>:" and the
// reason: gone, unreadable, or not a whole number of records).
std::string FollowSsnIndex(const std::string& path);
// Whether the index was built from `path` as it stands on disk now.
bool SsnIndexIsCurrent(const std::string& path);
// What the index was built from (the file and its stamp then), for a
// caller that puts the index back as it was after indexing another file.
struct SsnIndexOrigin {
  std::string path;
  disk::Stamp stamp;
};
SsnIndexOrigin SsnIndexBuiltFrom();
void RestoreSsnIndexOrigin(const SsnIndexOrigin& origin);

// Reads the record of `ssn` into CurDesc. flag 0 = read; 1 = no record for
// that SSN, SSN out of range, or any failure (the project gone or cut short
// too). An index built from `path` follows the file first (FollowSsnIndex).
// When strDesFileName holds no record, returns at once touching neither
// CurDesc nor flag.
void ReadDescRecord(const std::string& path, int16_t& flag, int ssn);

// Scans the marks (records 2..) of strDesFileName for a PID equal to the
// 6-byte PID field (exact, case-sensitive). flag 0 = found (mark in CurDesc),
// 2 = not found, 1 = failure.
void FindRecordByPid(int16_t& flag, const std::string& pid);

// Scans the marks of strDesFileName for a designation (both trimmed of
// blanks, exact, case-sensitive). errorText empty = found (mark in CurDesc);
// "Point Not Found"; or the failure's description.
void FindMarkByDesignation(const std::string& designation, std::string& errorText);

// Writes CurDesc (stamped with the version text and "@") as the record of
// `ssn`: overwrites its record (newSlotFlag 0) or appends one and indexes it
// (newSlotFlag -1). SSN 0 always goes to record 1. On failure errorText is
// "Could not write to .des file!" (CouldNotWriteRefusal's text, naming the
// file and the reason, for a failed file call; alone for an SSN out of
// range or no record number left) and intSSNIndex, intLowSSN, intHighSSN and
// newSlotFlag are left as they were. A record with "@" in a field is not
// written: errorText is then RecordEndMessage's (store/headerrecord.h), naming
// the record and the field. A mark (SSN 1-9999) is written only into a file
// that begins with its header (HasProjectHeader): otherwise nothing is
// written, no file is made, and errorText is RefuseMarksWithoutHeader's. The
// caller sets CurDesc.SSN. An index built from `path` follows the file first
// (FollowSsnIndex; its failure is errorText and nothing is written), so the
// record written is the one that holds the SSN now.
void WriteDescRecord(const std::string& path, int ssn, int16_t& newSlotFlag,
                     std::string& errorText);

// The mark of `ssn` as the project file at `path` holds it now: the last
// record whose SSN field has that value (as the mark lists take it), read
// from the file itself rather than through intSSNIndex, which a write by
// the other program does not update. `mark` is empty when the file holds
// no such record. False, with `error`, when the file cannot be read.
// CurDesc and the index are not touched.
bool ReadStoredMark(const std::string& path, int ssn, std::optional<DescRecord>& mark,
                    std::string& error);

// What a window that writes one mark read of it before the write: the
// project it read it from and, for the SSN it writes,
//  - Free: the SSN held no mark (a new mark);
//  - Record: the whole record as it was stored;
//  - Designation: only the designation it shows for the mark (a window that
//    names a mark by SSN and designation and writes a few fields into the
//    mark as stored at the write).
struct MarkAsRead {
  enum class Kind : std::uint8_t { Free, Record, Designation };
  std::string project;
  Kind kind = Kind::Free;
  DescRecord record{};
  std::string designation;  // trimmed
};
// What a window remembers of the mark it read at an SSN (ssn 0: none).
struct MarkReadAt {
  long ssn = 0;
  MarkAsRead asRead;
};
// A window that named the mark at `ssn` by what ReadDescRecord gave
// (`flag` 0: CurDesc holds it): its designation; a flag the index explains
// (no record for that SSN): free; a failed read: nothing known (ssn 0).
MarkReadAt MarkNamedAt(const std::string& project, long ssn, int16_t flag);
MarkAsRead FreeMarkAsRead(const std::string& project);
MarkAsRead RecordAsRead(const std::string& project, const DescRecord& record);
MarkAsRead DesignationAsRead(const std::string& project, const std::string& designation);

// Whether two records of one mark are the same but for the version stamp
// and the end mark a write puts on every record.
bool SameStoredMark(const DescRecord& a, const DescRecord& b);
// Whether `stored` (none: the SSN holds no mark) is still the mark `asRead`
// describes.
bool StillAsRead(const MarkAsRead& asRead, const std::optional<DescRecord>& stored);

enum class MarkWriteOutcome : std::uint8_t {
  Written,
  Changed,       // the mark is no longer what the writer read: nothing written
  OtherProject,  // read from a project that is no longer the one written to
  ReadFailed,    // the project could not be read: nothing written
  WriteFailed,   // the write failed: the file keeps its old record
};
struct MarkWriteResult {
  MarkWriteOutcome outcome = MarkWriteOutcome::WriteFailed;
  std::optional<DescRecord> stored;  // the mark as stored before the write (none: the SSN was free)
  bool isNew = false;                // Written: the SSN took a new record
  std::string error;                 // ReadFailed and WriteFailed: the failure's text (a failed
                                     // write's names the project and the reason)
};
// The one way a window or a command writes a single mark into the project
// at `path`. The mark of `ssn` (1-9999) is read from the file as it is now
// (through the index, followed first: a stat per call, the index built
// again only when the file changed); when it is no
// longer what `asRead` says the writer read (or `asRead` names another
// project), nothing is written and the outcome says why. Otherwise `build`
// gets the mark as stored now (a cleared record for a free SSN) and makes
// the record to write (its SSN field too); it goes into CurDesc and to
// disk through WriteDescRecord, at the record the file holds for that SSN
// now (the index is set right first when the other program moved it).
// CurDesc is changed only by a write that is made.
MarkWriteResult WriteMarkAsRead(const std::string& path, int ssn, const MarkAsRead& asRead,
                                const std::function<void(DescRecord&)>& build);
// The delete of mark `ssn` (WriteRecordForSsn: CurDesc cleared, the record
// blanked) by a window that read it, with the same checks as
// WriteMarkAsRead: nothing is deleted when the mark is no longer what
// `asRead` says (or cannot be read). A free SSN gives WriteFailed with
// "Record not found for point 0012".
MarkWriteResult DeleteMarkAsRead(const std::string& path, int ssn, const MarkAsRead& asRead);
// What a writer without a question of its own tells the user when
// WriteMarkAsRead wrote nothing: the mark named, why, and "Nothing was
// written." (the failure's text for a failed read or write).
std::string MarkNotWrittenMessage(const std::string& path, int ssn, const MarkAsRead& asRead,
                                  const MarkWriteResult& result,
                                  const std::string& outcome = "Nothing was written.");
// A project that could not be read: "Could not read <path>:" and why.
std::string CouldNotReadMessage(const std::string& path, const std::string& why);

// Deletes a mark: clears CurDesc (always) and writes it over the record of
// `ssn` (the index followed first, as WriteDescRecord does), leaving a
// deleted slot; the index is not changed. errorText
// "Record not found for point 0012" style, or "Could not write to .des file!"
// (with the file and the reason for a failed file call or a file without
// its header, as WriteDescRecord says it).
void WriteRecordForSsn(const std::string& path, int ssn, std::string& errorText);

// Opens a project: empties the index, checks the length, converts an
// old-layout file (replacing the project only by a complete converted file),
// and indexes it. errorText "The .des file appears corrupted." for a length
// that fits neither layout (nothing on disk changes); otherwise the indexing
// or conversion failure.
void LoadDesFile(const std::string& path, std::string& errorText);

// Rebuilds intSSNIndex, intLowSSN, intHighSSN and strPhotoDir from the file,
// upgrading old hand-held position codes in place (HSource "O"/"S" with one
// latitude decimal -> HTech "W", else two longitude decimals -> "X").
// errorText "Error indexing file!" on failure (the index keeps what was built).
// A project that cannot be written (ProjectIsReadOnly, store/projectkind.h)
// is indexed all the same: its marks keep their codes on disk, and the SSNs
// of those that would be upgraded are left in intSsnsNotUpgraded.
void IndexDesFile(const std::string& path, std::string& errorText);
// The same, with `indexed(ssn, record)` called each time an element of the
// index is set (the header as SSN 0 first, then the marks in file order, a
// later record of an SSN after the earlier one): a caller that needs a few
// fields of every mark takes them from this one reading of the project.
void IndexDesFile(const std::string& path, std::string& errorText,
                  const std::function<void(int ssn, const DescRecord& record)>& indexed);

// The mark list: one line per mark, "0012 " + designation (trimmed, padded
// to 30, a longer one kept whole) + " " + H order + " " + V order (each one
// character, a blank when empty).
std::string MarkListLine(const DescRecord& rec);
// The designation a mark-list line shows (trimmed): what lies between the
// SSN and the two order columns (the rest of a shorter line).
std::string MarkListDesignation(const std::string& line);

// Rebuilds intSSNIndex for the mark lists and returns their lines: every
// element is emptied (element 0 too), the marks (records 2..) of `path` are
// read in file order into CurDesc (which keeps the last one), a record whose
// SSN field is "0000" is skipped, every other one sets the element of its
// SSN's value (a blank SSN is 0; a later record of the same SSN wins) and
// gives one line. The lines come sorted, stable, from column 6 (the
// designation) when byDesignation, else from column 1. A file of one record
// or none gives no lines and reads nothing. intLowSSN and intHighSSN are not
// changed.
// On failure errorNumber and errorText say why (9 "Subscript out of range"
// for an SSN outside 0-9999, which stops the reading; the index keeps the
// records read before it) and no lines come back.
// With skipClearedSlots, a slot a refused compress left (a blank SSN) is
// neither listed nor indexed, as the mark lists want; the aerial view lists
// it under SSN 0.
std::vector<std::string> ReadMarkList(const std::string& path, bool byDesignation,
                                      int& errorNumber, std::string& errorText,
                                      bool skipClearedSlots = false);

// Recomputes intLowSSN and intHighSSN from strDesFileName (a deleted slot's
// blank SSN counts as 0). errorText = the failure's description.
void ComputeSsnRange(std::string& errorText);

// The busy pointer shown while LoadDesFile works. The programs' start routine
// installs the hourglass (store_ui: ProjectBusyPointer); the handler gets
// true to show it and false to restore the pointer, once each per load,
// whatever the load's outcome. With none installed nothing happens.
// Returns the handler installed before.
using BusyPointerHandler = void (*)(bool busy);
BusyPointerHandler SetBusyPointerHandler(BusyPointerHandler handler);

// Resets the index, low/high SSN and photo folder to their start-up values
// (index all 0, low 9999, high 0, photo folder empty). For tests and for
// closing a project.
void ResetProjectIndex();
