#pragma once
// Search and replace in descriptive texts: the rules behind the
// "Search & Replace" window (frmDescEdit), kept apart from it.
//
// Texts are record bytes (Windows-1252, a line break is CR LF and counts as
// two characters); offsets count from 0 the same way. Comparisons are exact
// (case-sensitive).
//
// The project walks read each mark into a record of their own: CurDesc is
// never touched. A walk keeps the project file open from its first record to
// its last. Replace All never leaves some descriptions replaced and others
// not: the changed records are written in place as one change (the store's
// undo file holds all their old bytes until every new one is on disk). A
// text that would no longer fit the 4,900-character field without losing a
// character is never written: it is reported instead. A project file marked
// read-only is not written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/descrecord.h"

// The scope the caller puts in the window's Tag for the project-wide search.
inline constexpr const char* kAllDescriptions = "All Descriptions";

inline constexpr const char* kWordNotFound = "Word not found!";
inline constexpr const char* kTextNotFound = "Text not found!";
inline constexpr const char* kSearchComplete = "Search complete!";
inline constexpr const char* kReplaceAllWarning =
    "Warning - This will replace all occurrences in all descriptions in the file.\r\nContinue?";
inline constexpr const char* kReplacementsMade = " replacements made.";

// The offset of the first `find` in `text` at or after `from`; npos when
// there is none (or `find` is empty).
std::size_t FindTextFrom(std::string_view text, std::string_view find, std::size_t from);

// `text` with every occurrence of `find` (left to right, not overlapping)
// replaced by `with`. An empty `find` changes nothing.
std::string ReplaceEvery(std::string_view text, std::string_view find, std::string_view with);

// The heading above the marks a whole-project command left as they were
// because their new text would not fit (Replace All, Format All, Insert
// Approx Locations).
inline constexpr const char* kMsgTextWouldNotFit = "Text would exceed 4900 characters, not changed:";

// True when `text` goes into the 4,900-character field without losing any
// character but trailing blanks.
bool FitsDescTextField(std::string_view text);

// Replace's message for a mark whose text would not fit: nothing written.
std::string TooLongToWriteMessage(int ssn);

// The end message of Replace All: the count as the old number text (a blank
// in the sign position) and " replacements made.", then the SSNs whose text
// would have passed 4,900 characters and was left as it was.
std::string ReplacementsMadeMessage(int count, const std::vector<int>& tooLong);

// The first mark, from SSN `fromSsn` to `toSsn` in SSN order among those
// intSSNIndex holds, whose new text contains `find`: its SSN, with the
// record in `record`. 0 when none does (record untouched). The project is
// checked and the index follows it first (FollowCheckedProject), so the
// walk sees the marks the file holds now. errorText is the reason the
// project could not be read (naming it) or the description of a failed
// read (0 returned).
int FindInDescriptions(const std::string& path, std::string_view find, int fromSsn, int toSsn,
                       DescRecord& record, std::string& errorText);

// Reads the record intSSNIndex gives for `ssn` into `record`, the index
// followed first (FollowCheckedProject); false (with errorText, empty when
// the SSN has no record) when there is none.
bool ReadMarkRecord(const std::string& path, int ssn, DescRecord& record, std::string& errorText);

// Writes `record` as the record of the SSN its SSN field holds, through the
// store's write of one record (stamped as every write stamps it), only over
// that mark as the window read it (`asRead`); `record` gets the stamp too.
// CurDesc is left as it was. writeError is the store's refusal ("Could not
// write to .des file!", the file and the reason) or empty; the return is
// empty, or, when the mark
// changed, went or cannot be read since it was read, the message naming it
// (nothing written).
std::string WriteDescriptionRecord(const std::string& path, DescRecord& record, const DescRecord& asRead,
                                   std::string& writeError);

struct ReplaceAllOutcome {
  int count = 0;                // descriptions changed (not occurrences)
  std::vector<int> tooLong;     // SSNs left alone: the text would not fit
  std::string writeError;       // the store's refusal ("Could not write to .des file!", the file and the
                                // reason) when the project could not be changed ("" when no write was tried)
  std::string failure;          // why nothing was tried (a read that failed, a replacement holding "@")
  bool ok() const { return writeError.empty() && failure.empty(); }
};

// Replace All's failure for a replacement text that holds "@".
inline constexpr const char* kMsgReplacementHoldsRecordEnd =
    "The replacement text holds \"@\", which ends a record in the project file and the D-file: "
    "nothing was replaced.";

// Every mark intSSNIndex holds, once it follows the project as it is now
// (FollowCheckedProject: its message is the failure, nothing written): each
// occurrence of `find` in its stored 4,900-character new text (trailing
// blanks included) replaced by `with`, the result padded with blanks; the
// changed records stamped as WriteDescRecord stamps them. Nothing at all is
// written when no text changes or anything fails, nor when `with` holds "@"
// (writeError and kMsgReplacementHoldsRecordEnd).
ReplaceAllOutcome ReplaceInAllDescriptions(const std::string& path, std::string_view find,
                                           std::string_view with);
