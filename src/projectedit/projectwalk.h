#pragma once
// Whole-project record commands: one walk over the marks of a project file
// (records 2 to the last, in file order) with a rule per command, and the
// rules themselves (record in, record and count out).
//
// Invariants a caller can rely on:
//  - The project is checked first (a whole, non-zero number of records, the
//    header ending in "@"): otherwise "The .des file appears corrupted." and
//    nothing is read further or written. The header record is never given
//    to a rule.
//  - A walk runs its rule inside one journaled change
//    (desio::ChangeRecordsInPlace): each record is read once, and only the
//    bytes the rule changed are written; after a failure or a kill the file
//    is as it was. A record the rule leaves as it was is not written, so the
//    file ends as if every record had been written back.
//  - A rule that stops the walk (a formatting error) keeps what was changed
//    before it; the stopping record and later ones stay as they were.
//  - A project marked read-only is refused before anything is read. A
//    refused or failed write names the project: its path as the disk spells
//    it, then the failure's description ("Permission denied"), each on a
//    line of its own (ProjectFailure, store/projectfile.h).
//  - Records are walked in their own buffer: CurDesc is not touched.
//  - Nothing here shows a window; failures come back as texts.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "desctext/approxlocation.h"
#include "store/descrecord.h"

// What a rule tells the walk after looking at one record (which it may have
// changed in place).
enum class RecordStep { Go, Stop };
using RecordRule = std::function<RecordStep(DescRecord& rec)>;

struct WalkOutcome {
  std::string failure;  // description of a failed read, or the file and why its write failed; "" on success
  long changed = 0;     // records written with new bytes
  bool stopped = false; // the rule stopped the walk
  // The marks the user chose that were gone or another mark at the write
  // (the other program changed the project meanwhile), each named with why
  // nothing was written for it (MarkNotWrittenMessage); and the marks a
  // rule would have put "@" into (a town, an abbreviation or a name of a
  // support file): not written, the walk goes on.
  std::vector<std::string> notWritten;
  bool ok() const { return failure.empty(); }
};
// The named marks as one message (empty when none).
std::string NotWrittenText(const WalkOutcome& out);
// A mark the user chose (`ssn`, shown as `designation`) that is gone or
// another mark (`stored`: what the SSN holds now, none when free) at the
// write: named, with `outcome` (what was not done).
std::string ChosenMarkNotWritten(const std::string& path, int ssn, const std::string& designation,
                                 const std::optional<DescRecord>& stored, const std::string& outcome);

WalkOutcome WalkMarkRecords(const std::string& path, const RecordRule& rule);

// The SSN of a record as the commands count it: the numeric value of its
// SSN text (blank: 0); -1 when that value is outside 0-9999.
int RecordSsn(const DescRecord& rec);

// --- Change Load Status -----------------------------------------------------

// One flag per SSN 0-9999.
using SsnFlags = std::array<bool, 10000>;

// The flags of the marks to be loaded: set for every mark whose load flag is
// anything but "N" (blank too). "" or the failure's description.
std::string ReadLoadFlags(const std::string& path, SsnFlags& flags);
// The load flag of every mark: "Y" when the flag of its SSN is set, else
// "N"; `loaded` counts the "Y"s.
WalkOutcome WriteLoadFlags(const std::string& path, const SsnFlags& flags, long& loaded);
// The same for the marks the user was shown (designation by SSN, trimmed):
// a mark that was not shown (the other program added it since) keeps its
// flag, and one whose SSN holds another mark now keeps its flag and is
// named (as is a shown mark that is gone). `loaded` counts the marks whose
// flag is anything but "N" after the write.
using ShownMarks = std::map<int, std::string>;
WalkOutcome WriteLoadFlags(const std::string& path, const SsnFlags& flags, const ShownMarks& shown,
                           long& loaded);

// --- Delete Descriptions ----------------------------------------------------

// Blanks (ClearDescRecord's image) the record that intSSNIndex gives for the
// numeric value of each text's first four characters, when that value is
// above 0 and the record above 1. Other texts blank nothing. The caller
// compresses afterwards. The index follows the file first (FollowSsnIndex:
// its failure names the file), and a record is blanked only when it still
// holds the mark the line shows (its SSN and designation, MarkListDesignation);
// a mark gone or changed is named in notWritten.
WalkOutcome BlankMarkRecords(const std::string& path, const std::vector<std::string>& lines);

// --- The rules of the other walks --------------------------------------------

// Delete All Historical Text: a non-blank historical text becomes blank.
// True when the record changed.
bool DeleteHistoricalText(DescRecord& rec);

// Format All Descriptions: the header fields by kind of description, the
// codes P and N blanked in place in the application codes, and the new text
// through FormatDescText. Failed, with `errorText`, when the text cannot be
// formatted; WouldNotFit when the formatted text would pass the field's
// 4,900 characters (abbreviations written out): the record is then left
// as it was, never cut, and the caller names it.
enum class FormatStep { Formatted, WouldNotFit, Failed };
FormatStep FormatDescriptionRecord(DescRecord& rec, std::string& errorText);
// Format All's closing message: "Formatting complete!", then the marks
// (SSN and designation) left as they were because their formatted text
// would not fit.
std::string FormattingCompleteMessage(const std::vector<std::string>& wouldNotFit);

// Get Quad Names: a mark with a state and no quadrangle name gets the name
// `lookUp` gives for its position (signed radians on the side its letters
// say, latitude positive north, longitude positive west; blank when it gives
// none). True when the mark was looked up.
using QuadLookUp = std::function<std::string(const std::string& state, double phiRad, double lamRad)>;
bool LookUpQuadName(DescRecord& rec, const QuadLookUp& lookUp);

// Insert Approx Locations: a new mark or a found/not-found recovery (record
// code blank, "F" or "T") with a position, whose text does not already open
// with a location sentence, gets `phrase`'s sentence, two line breaks and
// its trimmed text. Inserted when the record changed. `phrase` gives no
// sentence (nullopt) for a mark it leaves out; that mark is not changed.
// WouldNotFit: the text with the sentence would pass the field's 4,900
// characters; the mark is left as it was (never cut) for the caller to
// name. NoAngle: the mark's position holds text but no angle (a lone "."):
// it has none, is left as it was, and the caller names it (a blank
// position is passed over as Unchanged).
using LocationPhrase = std::function<std::optional<std::string>(const DescRecord& rec)>;
enum class InsertStep { Unchanged, Inserted, WouldNotFit, NoAngle };
InsertStep InsertApproxLocation(DescRecord& rec, const LocationPhrase& phrase);
// The heading of the marks Insert Approx Locations left out as NoAngle.
inline constexpr const char* kMsgPositionHoldsNoAngle =
    "Marks whose position holds no angle (left out, no approximate location inserted):";
// Its closing message: the count, then the marks left out (SSN and
// designation, the first 20 and how many more) after `heading`
// (NoPlaceForMarksHeading: why they were left out).
std::string ApproxLocationsMessage(long updated, const std::vector<std::string>& leftOut,
                                   const char* heading = kMsgNoPlaceForMarks);
// The marks left out because their sentence names a town holding "@"
// (Towns.txt edited by hand or by an earlier build), after its heading.
std::string ApproxLocationsRecordEndMessage(const std::vector<std::string>& leftOut);

// --- Spell Check All ----------------------------------------------------------

// True for the texts that need no spell check (compared trimmed).
bool NeedsNoSpellCheck(const std::string& trimmedText);

// What the spell checker made of one text: the corrected text, or nothing
// (cancelled).
struct SpellCheckAnswer {
  bool cancelled = false;
  std::string text;
};
using SpellCheckOne = std::function<SpellCheckAnswer(const DescRecord& rec)>;

// Marks every standard text checked and takes every other unchecked text
// through `check`, record by record from 2 to the last in ascending order.
// Each record is read at its turn from the file as it is then
// (FollowCheckedProject: a project that can no longer be read ends the walk
// with its message naming the file); a deleted slot is marked checked in
// place (only while it is still the slot read). A mark is
// written through WriteMarkAsRead with its corrected text and "Y" before the
// next text is shown, only over the record as read: a mark the other program changed while its text was shown is
// named in notWritten and not written over. A cancelled run keeps the
// records before it. `cancelled` tells whether it was cancelled.
WalkOutcome SpellCheckAllTexts(const std::string& path, const SpellCheckOne& check, bool& cancelled);
