#pragma once
// Marks of the agency's database brought into the open project, and PIDs
// the database assigned copied back into it.
//
// The web imports: the main window's five Import > From Internet commands
// gather the PIDs (typed, or from the mark-list service) and the choices in
// their dialogs; ImportDatasheets does the rest for all of them: the
// datasheets downloaded in batches, the useful lines kept in Pilvor.dat, and
// every datasheet of the reply parsed and written at consecutive SSNs.
//
// Rules kept here:
//  - Every query value goes into the URL percent-escaped (AgencyUrl).
//  - A starting SSN whose run would reach marks already in the project is
//    put to the caller (`confirmReplace`) before anything is written, and
//    so is a PID the project already holds (`confirmHeldPid`,
//    `confirmHeldPids`). The questions are asked from one reading of the
//    project, and what they allowed is written only over the marks as
//    that reading found them (StagedProject).
//  - SSNs read from load and restart files are range-checked (1-9999)
//    before they index anything.
//  - The records of an import go into the project as one change
//    (StagedProject): after a failed write or a kill the project is as it
//    was. An SSN past 9999 ends the run; the marks before it are written.
//  - Nothing here shows a window: outcomes come back as texts and counts.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datasheet/batchdownload.h"
#include "datasheet/datasheetreader.h"
#include "platform/writedoor.h"
#include "store/descrecord.h"

inline constexpr int kMaxImportPids = 1000;
inline constexpr const char* kMarkListPath = "/cgi-bin/get_mark_list.prl";

// The download-options dialog's three boxes.
struct ImportChoices {
  bool position = true;
  bool heading = true;
  bool text = true;
};

// --- The mark-list service -------------------------------------------------------

std::string ProjectMarkListUrl(const std::string& projectId, const std::string& typeOfControl);
std::string RadiusMarkListUrl(const std::string& latitude, const std::string& longitude,
                              const std::string& radius, const std::string& typeOfControl);
std::string CountyMarkListUrl(const std::string& state, const std::string& countyCode,
                              const std::string& typeOfControl);
std::string LimitsMarkListUrl(const std::string& lowLat, const std::string& lowLon,
                              const std::string& highLat, const std::string& highLon,
                              const std::string& typeOfControl);

// The PIDs of a project, radius or limits list: columns 7-12 of every line
// (split at LF) whose columns 29-30 are "|N", in order. False when a 1001st
// such line is met (pids then holds the first 1000).
bool ReadMarkList(std::string_view reply, std::vector<std::string>& pids);

// The entries of a county list: for every line whose first six characters
// are "|....|", columns 7-12 (the PID), a blank and columns 52-81.
std::vector<std::string> ReadCountyMarkList(std::string_view reply);

// The PID list typed into the text window: upper-cased, tabs and runs of
// blanks collapsed, then one PID a line (CR LF or LF); every line counts,
// the empty one after a final line break too. Empty for an empty text.
std::vector<std::string> PidListFromText(std::string_view text);

// The project header's limits as the limits query sends them (hemisphere
// letter and digits). False when a limit's digits fail IsValidDMS.
struct ProjectLimits {
  std::string lowLat, lowLon, highLat, highLon;
};
bool ReadProjectLimits(const DescRecord& header, ProjectLimits& limits);

// --- Starting SSN ----------------------------------------------------------------

// The highest SSN used in the open project (0 when none or unreadable).
int HighestSsnUsed();
// "Enter Starting SSN:" LF "(Highest SSN used - n)".
std::string StartingSsnPrompt(int highest);
// The leading number of the answer, rounded; 0 ends the command.
int StartingSsnFromAnswer(const std::string& answer);
// The question put before marks of the project are replaced by new ones
// of a run from SSN `start`: `marks` names each ("0003 BRAVO").
std::string ReplaceMarksQuestion(const std::vector<std::string>& marks, int start);

// --- The import --------------------------------------------------------------------

struct WebImportOutcome {
  std::string downloadError;  // "No data returned!" or the request's text: nothing written
  int located = 0;            // datasheets found in the reply
  int written = 0;            // marks written
  bool declined = false;      // the replace question was answered No: nothing written
  std::string writeError;     // WriteDescRecord's or IndexDesFile's text
  std::vector<std::string> skipped;  // PIDs whose datasheet holds "@": not imported
  std::vector<std::string> missing;  // PIDs asked for that came back without a datasheet
  std::vector<std::string> unasked;  // PIDs of datasheets in the reply not asked for: not imported
  std::vector<std::string> heldSkipped;  // PIDs the project holds, not replaced (confirmHeldPid No)
  std::vector<std::string> repeated;  // PIDs whose datasheet came more than once: the first imported
  std::vector<std::string> cut;       // PIDs whose position line does not read whole: not imported
  std::vector<std::string> otherPid;  // "CD5678 (ZZ9999)": a datasheet whose PID line names another mark
};

// A PID of the run that the project already holds, and the SSN of its mark;
// the mark's designation and the one its datasheet gives (empty when not
// known).
struct HeldMark {
  std::string pid;
  int ssn = 0;
  std::string designation, sheetDesignation;
};
enum class HeldPidsAnswer { Replace, Skip, Cancel };

struct WebImportHooks {
  DownloadProgress progress;           // during the download and the writing
  std::function<void()> saving;        // the download is done; saving begins
  // Marks of the project the new marks of the run would replace (each
  // named "0003 BRAVO"; the run from SSN `start`): true goes on. Empty: go
  // on.
  std::function<bool(const std::vector<std::string>& marks, int start)> confirmReplace;
  // A datasheet of a PID the project already holds (the SSN of its mark),
  // asked PID by PID: true replaces that mark, at its SSN; false skips the
  // PID.
  std::function<bool(const HeldMark& held)> confirmHeldPid;
  // The same, one question for every such PID of the run (when
  // confirmHeldPid is empty): Replace, Skip, or Cancel (nothing written).
  // Both empty: every datasheet is a new mark.
  std::function<HeldPidsAnswer(const std::vector<HeldMark>& held)> confirmHeldPids;
  // A datasheet was skipped (SkippedDatasheetMessage): the import goes on.
  std::function<void(const std::string& message)> skipped;
};

// "Done!", and the PIDs that were not imported when there are any: those
// whose datasheet was skipped, those that came back without a datasheet,
// those of datasheets the reply held but no one asked for, and those the
// project held and the user chose to skip; then the PIDs whose datasheet
// came more than once (one mark made of the first).
std::string ImportDoneMessage(const WebImportOutcome& out);

// The question put for a PID the project already holds at `ssn`.
std::string HeldPidQuestion(const std::string& pid, int ssn);
// The same, naming both designations when the datasheet's would replace
// another.
std::string HeldPidQuestion(const HeldMark& held);
// The one question put for every PID of a run that the project holds.
std::string HeldPidsQuestion(const std::vector<HeldMark>& held);

// Downloads the datasheets of `pids` (a PID listed twice, in any case,
// once), keeps the reply's useful lines in
// Pilvor.dat and writes every datasheet of the reply whose PID was asked
// for, in reply order (the first datasheet of a PID; one that comes again
// is named in `repeated`), at
// startSsn, startSsn + 1, ... into strDesFileName; then re-indexes the
// project. With choices.heading every mark becomes a recovery "R", "M" with
// blank recovery date and condition. A datasheet whose text holds "@" (it
// ends a record in the project file, and the agency's text can't be edited
// here) is skipped, told through hooks.skipped, and takes no SSN: the next
// one goes on at the SSN it would have had. A datasheet of a PID not asked
// for is not written, and a PID asked for without a datasheet in the reply
// is skipped; both are named in the outcome. A datasheet of a PID the
// project already holds is put to hooks.confirmHeldPid (or
// confirmHeldPids): it replaces the parts of that mark chosen in `choices`
// (TakeDatasheetParts: the rest of the mark stays), at its SSN, or is
// skipped and named; the new marks' SSNs pass over the SSNs of those marks. The other
// marks the new ones take are put to hooks.confirmReplace. The questions
// come from one reading of the project (after the "@" notices); the run
// is written only over the marks as read then, else refused with nothing
// written (ChangedSinceReadText). A run stopped past SSN 9999
// keeps the marks written before it, and the project is indexed again.
WebImportOutcome ImportDatasheets(const std::vector<std::string>& pids, const ImportChoices& choices,
                                  int startSsn, const WebImportHooks& hooks = {});

// --- PIDs from load and restart files -------------------------------------------------

struct PidCopyOutcome {
  int count = 0;          // marks given their PID
  std::string error;      // a failure that ended the command ("" on success)
  std::string listing;    // the listing, when it could not be put in its file
  std::vector<std::string> named;  // lines not copied, and why (the restart file's "@")
};

// The question asked before Get PIDs from Load File replaces a listing
// already in the error file (another command's findings).
std::string LoadListingReplaceQuestion(const std::string& errPath);
// Whether `text` is a listing Get PIDs from Load File wrote (every line one
// of its own): such a listing, from a run before, is replaced without the
// question.
bool IsLoadFileListing(std::string_view text);

// Copies the PIDs of the description header records of the load file at
// `loadPath` into marks of strDesFileName whose PID is blank and whose
// designation matches; problems are listed in `listingPath` (removed when
// there are none). The listing is emptied before the first mark changes, so
// one that cannot be written stops the command with nothing changed. When
// the caller decided from the listing as it read it (`asDecided`: whether it
// was this command's own), the listing must still be that one at the
// emptying, under its lock: else nothing is written (ChangedSinceReadText).
PidCopyOutcome GetPidsFromLoadFile(const std::string& loadPath, const std::string& listingPath,
                                   const StampedRead* asDecided = nullptr);

// Copies PID and UID of every mark line of the restart file at `path` into
// the matching marks of strDesFileName whose PID is blank. A failed write
// ends the command with the writer's text and the count so far.
PidCopyOutcome GetPidsFromRestartFile(const std::string& path);
