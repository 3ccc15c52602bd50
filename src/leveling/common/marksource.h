#pragma once
// The description file Lumbrate's mark table was read from, and the one
// check that keeps the table, the SSN index and the project form with the
// file as it stands on disk.
//
// The other program may write the same project while Lumbrate holds it open
// (a mark renamed or moved, the header changed, marks deleted and the file
// compressed). What was read at File > Open is then old: a command that read
// it would write old designations, positions or the old agency into its
// files, and the SSN index would point at the wrong records. So the file is
// remembered as it stood when it was read (size and modification time), and
// before a command runs MarkSourceChangedOnDisk says whether it must be read
// again. LoadMarkSource is the one way in: it clears every field of the
// table the chosen loader fills before it reads, so a mark deleted from the
// file leaves nothing behind. While the file is unchanged nothing is read
// again and nothing in the table changes.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/disk.h"

// A file as it stood on disk: there or not, its length, its last change and
// its identity (one stat, never a read).
using DiskState = disk::Stamp;
DiskState DiskStateNow(const std::string& path);

// The description file last loaded into the mark table: its kind (the
// extension as File > Open takes it: "des", "lst", "tvl", "ha" or "dsc";
// empty when none was loaded), its path, and the file as it stood just
// before it was read. ResetMarkTable empties it.
struct MarkSourceRead {
  std::string kind, path;
  DiskState onDisk;
  // Read again since and that failed (the file gone, empty, cut short or
  // unreadable): it is to be read again before anything is taken from it.
  bool failed = false;
};
extern MarkSourceRead markSourceRead;

// Loads the mark table from the description file `path` of kind `kind` as
// File > Open does, every field its loader fills cleared first:
//  - "des": strDesFileName is set, the project is opened and its SSN index
//    built (LoadDesFile), then LoadMarksFromProject (not when the opening
//    failed);
//  - "lst", "tvl", "ha": strUnifiedDescFileName (and strHaFileName, from
//    which the project form reads the header lines) are set, then
//    LoadMarksFromDescFile;
//  - "dsc": LoadMarksFromDsc.
// `message` gets what the loaders say (empty when all went well; see
// marktable.h for the angle message a project load may leave). The file is
// remembered in markSourceRead as it stood before the read, so a write that
// came while it was read is seen by the next check. False when the file
// could not be read at all: not there (the message then names it, and the
// table and index are left empty) or a project that could not be opened
// (LoadDesFile's message). An unknown kind loads nothing, forgets the file
// and returns false. What the run added beside the file (RunMarks below)
// is put back over the fresh read.
//
// `chosen`: the user chose the file (File > Open, New, a command that asks
// for it), and the loaders pass the header's values on to the settings
// (Accession, State, ...). A read again because the file changed on disk is
// no such choice and writes no setting: what the user typed since stays.
bool LoadMarkSource(const std::string& kind, const std::string& path, std::string& message,
                    bool chosen = true);

// True when a description file was loaded and it now differs on disk (size,
// modification time, identity, or there or not) from what it was when read,
// or its last reading again failed.
bool MarkSourceChangedOnDisk();

// The open job's description file forgotten (File > Open and New, before
// the new job's is chosen): nothing is followed, strDesFileName no longer
// names another job's project, and what the run added beside it
// (RunMarks) is forgotten too.
void ForgetMarkSource();

// Whether what LoadMarkSource read of `path` is a whole description file:
// "" when it is, else the message that stops a command, naming the file (a
// file gone says so as the loaders do; an empty one, a project cut short
// between records or one that could not be read: "File … cannot be read."
// and what the loader said). `loaded` and `message` are LoadMarkSource's.
std::string MarkSourceFailure(const std::string& kind, const std::string& path, bool loaded,
                              const std::string& message);

// What this run added to the mark table beside its description file. The
// table holds two things: what the description file says (read again
// whenever the file changed on disk) and what the run put in beside it:
//  - the marks a translation added for point names the table did not know
//    (a new SSN above the highest, with the point's name);
//  - what the observation file's point records filled in where the table
//    had nothing: a designation (cut as the reader cuts it), a PID, a
//    packed position, and the SSN range the points widen.
// A read of the description file (File > Open's, a command's, or a read
// again because the file changed) clears what its loader fills and then
// puts these back where the fresh read left the field empty, so the marks a
// translation numbered keep their SSNs and the observation file's names and
// positions stay with the points that only it describes. Only File > Open
// and New forget them (ForgetMarkSource), with ResetMarkTable.
struct RunMarks {
  struct Fill {
    std::string desig, pid, pos;
  };
  std::map<int, std::string> added;
  std::map<int, Fill> fromObs;
};
extern RunMarks runMarks;

// A translation gave SSN `ssn` to the new point `desig`; a translation that
// failed takes it back.
void NoteMarkAdded(int ssn, const std::string& desig);
void DropMarkAdded(int ssn);

// A point record of the observation file names SSN `ssn` (it widens the
// range); what it filled into the table, empty for a field it left alone.
void NoteObsPoint(int ssn, const std::string& desig = {}, const std::string& pid = {},
                  const std::string& pos = {});

// What a point record (*30*) of the observation file gives a mark the
// description file leaves without: the designation as the record holds it
// (columns 15-39, trimmed), the PID (62-67) and the packed position
// (68-80), each only where the table's is blank and the record's is not,
// noted as the run's (NoteObsPoint). The .hgz reader and new-minus-old
// both fill the table by it, so a job lists one name and one PID per mark
// whichever command read the file first.
void FillMarkFromPointRecord(int ssn, std::string_view record);

// The position of a *30* record, columns 68-80 as they stand, when both its
// angles are given (latitude 68-73, longitude 74-80); empty for half of one
// (a blank angle is no 0 degrees to project from) or none.
std::string PointRecordPosition(std::string_view record);

// The designation the table holds for `ssn` is one the observation file
// filled, not one a description file gave: a command that writes the
// description file's designations into the observation file leaves it.
bool MarkDesigFromObs(int ssn);

// The packed position the table holds for `ssn` is one a *30* record of
// the observation file filled (it carries no hemisphere letter), not one a
// description file gave.
bool MarkPosFromObs(int ssn);

// Everything RunMarks holds forgotten (ForgetMarkSource and ResetMarkTable
// call it).
void ForgetRunMarks();

// What an element read of the table throws when the description file was
// changed and could not be read again: what() names the file. A command
// stops there, before it writes anything from a half-read project; the
// menu commands show the message.
struct MarkSourceLost : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The main window installs what brings the table, the SSN index and the
// project form up to the file on disk: it reads the file again only when
// MarkSourceChangedOnDisk, tells the open windows the project changed, and
// returns "" or the message that stops a command (MarkSourceFailure; not
// shown). FollowMarkSource runs it and shows that message (false then):
// the menu commands run it before they start, and the windows that stay
// open may. Every element read of the table runs it too, once per user
// turn (marktable.h), and throws MarkSourceLost with the message. True, and
// nothing read, when nothing is installed.
//
// `stoppable` says whether an element read may throw where it stands: only
// in a command's own code, never from a window's event handler (the
// toolkit passes no exception on). Elsewhere a failed read leaves the table
// as the failed reading left it and the file marked failed, so the
// command's own next read, or the next command, stops with the message.
void SetMarkSourceFollower(std::function<std::string()> follow, std::function<bool()> stoppable = {});
bool FollowMarkSource();
// The same without showing the message (a pass through a box whose rule
// looks at the table says no loss the command's own check will say).
bool FollowMarkSourceQuietly();
