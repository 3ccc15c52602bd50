#pragma once
// Pieces every raw-file translator shares: the observer table
// (Observers.txt), the observer look-up of a raw file's observer field,
// comma-separated fields, 16-bit integer readings, the temperature scale
// setting, and the writing of the finished field file and its listing.
//
// Rules a newcomer must not break:
//  - A translator builds the whole .lvl text and listing in memory and hands
//    them to WriteTranslationFiles at the end: after any failure the old
//    files are whole (or absent) and success is reported only with the
//    complete new ones. A failure before the end writes nothing at all, and
//    neither does a file that gives no complete running (a truncated file,
//    a file of some other instrument).
//  - A file that stops part way keeps what came before it: what the file
//    ends inside (a setup, a last line the format shows cut short, a running
//    without its end) is left out and said, naming its line, at the end of
//    the listing and in the translator's LeftOutNotice once the files are
//    written (LeftOutAtEnd), so that no field file is announced as complete
//    when it is not. The translation still succeeds: ErrMsg keeps only its
//    failures and the messages it has with a complete translation. An empty
//    raw file is said to be empty (EmptyRawFileMessage), not a fault of a
//    line.
//  - A translator never writes to the raw file it reads, and its failure
//    text names the raw file's line it stopped at ("Line 12: ...").
//  - Empty and blank lines of a raw file are passed over (they still count
//    where a format looks a number of lines further on: the TDS close of a
//    running, RawLines::number).
//  - Observers.txt: columns 1-3 the number (0-999), columns 5-8 the height
//    text (kept as it stands, four characters), the name from column 10;
//    a later line with the same number replaces an earlier one; blank
//    lines are passed over.
//  - Nothing here shows a message: failures come back as text, and the
//    questions of a translation go to the PromptSink its caller passes.
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prompts.h"

class ReadOnlyFile;

inline constexpr int kObserverEntries = 1000;
inline constexpr const char* kObserverFileName = "Observers.txt";
inline constexpr const char* kObserverTableFailure = "Unable to open Observers.txt file!";
inline constexpr const char* kObserverNotFoundLine = "Observers initials not found.";

struct ObserverTable {
  std::array<std::string, kObserverEntries> height;    // columns 5-8
  std::array<std::string, kObserverEntries> initials;  // NameToInitials of the name
};

// Loads Observers.txt from `currentFolder` when that folder holds one (names
// matched without regard to case; "" skips it), else from the support
// folder. Returns "" or kObserverTableFailure (missing or unreadable table,
// or a line whose number lies outside 0-999).
std::string LoadObserverTable(ObserverTable& table, const std::string& currentFolder);

// The observer named by a raw file's observer text (already trimmed): a
// number picks that entry's initials and height; other text is looked for
// among the initials (case-sensitive, entry 0 upwards), whose first match
// gives the height while the observer keeps the text (no match leaves the
// height as it was). Returns "" on success; an empty text returns
// kObserverNotFoundLine for the listing and changes nothing; a number
// outside 0-999 sets `failure` to the reason (and changes nothing).
std::string LookUpObserver(const ObserverTable& table, const std::string& text,
                           std::string& observer, std::string& instHeight, std::string& failure);

// Columns `first` to `last` (1-based, inclusive) of a fixed-column line;
// the part beyond its end reads as nothing.
std::string Cols(std::string_view line, long first, long last);

// The text split at every `sep`, fields numbered from 0; "" gives one empty
// field.
std::vector<std::string> SplitFields(std::string_view text, char sep = ',');

// The same as views into `text`, put into `out` (emptied first): a
// translator splits every line through one list.
void SplitFieldViews(std::string_view text, char sep, std::vector<std::string_view>& out);

// Whether a line is empty or only blanks (what the translators pass over).
bool IsBlankLine(std::string_view line);

// The value rounded to a 16-bit integer as the old Integer conversion did;
// false (and `out` untouched) when it does not fit.
bool ToInt16(double value, int16_t& out);

// A whole number of a raw file's field into `out`. A field left blank gives
// `blank` when there is one; without one it cannot be left blank. Empty
// when taken, else why not, for the translator to name with its line:
// "<what> blank." or "number too large (<text>).".
std::string RawInt16(std::string_view text, int16_t& out, std::optional<int16_t> blank, std::string_view what);

// The temperature scale kept with the leveling defaults ("C" when none).
std::string StoredTempScale();

// The R-line of a translator's listing: "R", the line number with a blank on
// each side, and the text ("R 57 MULTIPLE BACKSIGHT RECORD").
std::string ListingRLine(long lineNumber, std::string_view text);

// Whether a field file's text holds a complete running: a B record closed
// by a later E record.
bool HoldsCompleteRunning(std::string_view lvlText);

// The failure of a translation that read its file to the end (`lastLine`,
// the number of the raw file's last line) without a complete running.
std::string NoCompleteRunningMessage(long lastLine);

// The number (from 1) of the last line of `lines` that is not blank; 0 when
// there is none.
long LastLineNumber(const std::vector<std::string>& lines);

// The failure of a translation whose raw file holds no line that is not
// blank: "<path> is empty: ..." (no line of it is at fault).
std::string EmptyRawFileMessage(const std::string& rawPath);

// What a translation left out at the end of a raw file that stops part way
// (cut short in the field or in a copy). The runnings before it stand as
// the format closes them; what the file ends inside is not written. 0: none.
struct LeftOutAtEnd {
  long setupLine = 0;    // the first line of the setup the file ends inside
  long cutLine = 0;      // the last line, when the format shows it cut short (it is not read)
  long runningLine = 0;  // the first line of a running left without its E record
  bool any() const { return setupLine > 0 || cutLine > 0 || runningLine > 0; }
};

// The listing lines (CR LF between them) of what was left out ("Line 57:
// the file ends inside the setup begun on this line; that setup was left out
// of the .lvl file.").
std::string LeftOutMessage(const LeftOutAtEnd& leftOut);

// Writes the finished field file and the listing as one set (ReplaceFileSet,
// platform/fileset.h; the old versions go to the recycle bin): both are
// replaced, or neither is. Returns "" or "Unable to create <path>!" (the
// file the failure names) followed by CR LF and the reason. A field file
// without a complete running is not written at all: the answer is then
// NoCompleteRunningMessage(lastLine) (after what was left out, if anything),
// and the old files stay as they were. With `dropEmptyListing` an empty
// listing is not written and an old one is deleted. With `leftOut`,
// LeftOutMessage ends the listing and, once both files are written, goes to
// `notice` with a line saying the .lvl file holds what came before
// (kNotCompleteLine); `notice` is emptied otherwise. It is no failure: the
// files stand, and the command says the notice beside its success.
std::string WriteTranslationFiles(const std::string& lvlPath, const std::string& lvlText,
                                  const std::string& errListPath, const std::string& listing,
                                  long lastLine, bool dropEmptyListing = false,
                                  const LeftOutAtEnd& leftOut = {}, std::string* notice = nullptr);

// The line that follows what was left out in a translator's LeftOutNotice.
inline constexpr const char* kNotCompleteLine =
    "The .lvl file was written with what comes before it; it is not complete.";

// Whether the field file and its listing can be created where they are to
// go: a scratch file is created and removed beside each (through the
// platform's file calls), in the folder where WriteTranslationFiles will
// write. A translator that asks questions calls it before the first one, so
// a folder it cannot write to is reported before anything is asked. Returns
// "" or "Unable to create <path>!" followed by CR LF and the reason.
std::string CheckOutputFiles(const std::string& lvlPath, const std::string& errListPath);

// The start of a translation whose current folder is the field file's:
// Observers.txt from `lvlPath`'s folder (else the support folder), then the
// lines of `rawPath` (ReadLines). Returns "" or the failure's text.
std::string ReadObserversAndLines(const std::string& lvlPath, const std::string& rawPath,
                                  ObserverTable& observers, std::vector<std::string>& lines);

// The answer of a text-input question put to `prompts` (the caller's: a
// window passes Prompts(), a test its ScriptedPrompts), offering `def`; ""
// when cancelled.
std::string AskInput(PromptSink& prompts, const std::string& prompt, const std::string& title,
                     const std::string& def = "");

// The answer of a text-input question, or no value when the user closed it
// (Cancel, Esc or the close box): a question closed is no answer, and a
// translator that cannot go on without one stops with
// kTranslationCancelled.
std::optional<std::string> AskAnswer(PromptSink& prompts, const std::string& prompt,
                                     const std::string& title, const std::string& def = "");

// The ErrMsg of a translation stopped because the user closed one of its
// questions: nothing was written, and the command stops without a message
// (TranslationCancelled).
inline constexpr const char* kTranslationCancelled = "The translation was cancelled.";
inline bool TranslationCancelled(const std::string& ErrMsg) { return ErrMsg == kTranslationCancelled; }

// The P record ahead of a translated field file, with its CR LF: "P ", the
// accession ("L" and the text of the project data form's accession box,
// strDataSetAccession, as it stands) padded to 8, a blank and the project
// title (at most 68 characters).
std::string RawProjectRecord();

// A collimation in millimetres per metre from seconds of arc:
// tan(seconds / 3600 degrees) x 1000.
double CollimationPerMetre(double seconds);

// Asks "Enter collimation value in seconds" CR LF "for running date <date>:"
// and converts the answer. An answer that is not a number (Cancel and the
// empty answer included) gives false with `failure` = "invalid collimation
// value "<answer>"." and leaves `collimation` as it was.
bool AskCollimation(PromptSink& prompts, const std::string& runDate, const std::string& title,
                    double& collimation, std::string& failure);

// Sets the equipment look-ups' current folder (strEquipWorkFile) to the field
// file being written for its lifetime, then puts the old value back; inst.dat
// is read afresh from there (or the support folder) at the start.
class EquipWorkFileScope {
 public:
  explicit EquipWorkFileScope(const std::string& lvlPath);
  ~EquipWorkFileScope();
  EquipWorkFileScope(const EquipWorkFileScope&) = delete;
  EquipWorkFileScope& operator=(const EquipWorkFileScope&) = delete;

 private:
  std::string saved_;
};

// The lines of a raw file that are not blank, as views into its bytes
// (valid while the object lives), each with its line number in the file
// (from 1) for messages and listings. The lines are those ReadLines gives:
// split at LF, a CR before it and any CR inside a line dropped. The bytes
// are the file's own, mapped where it can be, not copied: fresh memory for
// a copy costs more than the reading on some machines. For the same reason
// a translator that leaves out a last line the file's end cut short takes
// it off `lines` itself instead of translating a copy of the table (on a
// virtual machine each 4 KB of a copy is a page fault, and such a copy made
// the Topcon translator nearly twice as slow); number() and lastLine still
// hold.
struct RawLines {
  RawLines();
  ~RawLines();
  RawLines(const RawLines&) = delete;
  RawLines& operator=(const RawLines&) = delete;

  std::unique_ptr<ReadOnlyFile> file;
  std::deque<std::string> cleaned;  // the lines that held a CR inside, without it
  std::vector<std::string_view> lines;
  // The line numbers of the lines, or none when no line of the file was
  // passed over (the line at index i is then number i + 1): use number().
  std::vector<long> numbers;
  long lastLine = 0;  // the number of the last line that is not blank; 0 when none
  // Whether that line is the file's very end, with no line end after it:
  // a file cut part way ends so (unless the cut fell on a line end).
  bool lastLineUnended = false;
  std::size_t bytes = 0;  // about the file's size: room for a translation's text

  // "" or the failure's text (as ReadLines gives it).
  std::string open(const std::string& rawPath);
  // The line number in the file of lines[i].
  long number(std::size_t i) const { return numbers.empty() ? static_cast<long>(i) + 1 : numbers[i]; }
};

// What a translator sets up first: the equipment look-ups pointed at the
// field file (EquipWorkFileScope, for the object's lifetime), then
// Observers.txt (as ReadObserversAndLines reads it) and the lines of
// `rawPath` that are not blank. `failure` is "" or the failure's text
// (EmptyRawFileMessage when no line is left).
struct TranslationInputs {
  TranslationInputs(const std::string& lvlPath, const std::string& rawPath);
  EquipWorkFileScope workFile;
  ObserverTable observers;
  RawLines raw;
  std::string failure;
};
