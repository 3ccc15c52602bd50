#pragma once
// A new level line: the values of the level-line form (frmLineInfo), their
// settings, what the project's combined field file (.bok) puts into them,
// the header records NewLevelLine appends to the observation file, and the
// removal of the observation file's terminator before records are appended.
//
// Rules a newcomer must not break:
//  - Box texts are kept as typed; the settings hold them trimmed. The part,
//    releveling and date boxes are never stored.
//  - Every file is replaced whole through ReplaceFileSafely (the old version
//    deleted, as these commands always did): after a failure at any step the
//    observation file and the .bok are as they were, lngSeqNo included.
//  - Nothing is shown here: messages come back with their titles.
#include <array>
#include <string>
#include <vector>

inline constexpr const char* kNewLevelLineTitle = "New Level Line";
inline constexpr const char* kDeleteLastLineTitle = "Delete Last Line";
inline constexpr const char* kBokScratchName = "bok.tmp";
inline constexpr int kLineInfoTextMax = 70;  // a title or comment box

// The boxes of frmLineInfo, texts as typed.
struct LineInfoBoxes {
  std::string txtAccession, txtPart;
  bool chkReleveling = false;
  std::string txtOrder, txtClass;
  std::string txtStartYear, txtStartMonth, txtStartDay;
  std::string txtEndYear, txtEndMonth, txtEndDay;
  std::string txtRunning, txtState, txtChief;
  std::array<std::string, 4> txtLineTitle, txtComment;  // *11*-*14*, *15* 1-4
};

// A message for the window to show, with its title.
struct LevelingMessage {
  std::string text;
  std::string title;
};

// The settings of the form (section "Settings" of the program title): when
// the form loads (Accession, COP, Class, Order, State, ProjTitle1-4,
// ProjComment1-4; empty by default) or at each showing (Accession "00000",
// COP three blanks, State two blanks, Running "2", ProjTitle1-4 and
// ProjComment1-4 empty by default).
void LoadLineInfoSettings(LineInfoBoxes& boxes, bool atLoad);
// OK: every setting of the form, trimmed.
void StoreLineInfoSettings(const LineInfoBoxes& boxes);

// The six date boxes, which the *10* record takes one after the other as
// typed: each must hold its field's width of digits (a year 4, a month and
// a day 2), or the later columns of the record move. "" when they all do;
// otherwise the message naming the first box that does not (in the order
// start year, month, day, end year, month, day), e.g.
//   Invalid Line Start month: "6"
//   Expected 2 digits.
// and `box` (when given) that box's name ("txtStartMonth").
std::string LineInfoDateFault(const LineInfoBoxes& boxes, std::string* box = nullptr);

// Fills the boxes from the .bok at `bokPath` as each showing of the form
// does: order and class (the last I record; its serial, when not blank,
// goes to strInstSerial(0)), title 1 (the last L), accession (the last P),
// comment 1 and blnCollApplied (the last C), and the date boxes from the
// earliest and latest valid B dates (31 December 2010 and 30 December 1899
// when there is none; 30 December 1899 for both without a .bok). Returns a
// message per B record whose date is invalid (the scan goes on) and, when
// the file cannot be read, its failure (the date boxes then stay).
std::vector<LevelingMessage> ScanBokForLineInfo(const std::string& bokPath, LineInfoBoxes& boxes);

// Appends the new line's *10*, title and comment records to the observation
// file (every record adds 10 to lngSeqNo first), after setting
// strProjVOrder, strProjVClass and the tolerances from the boxes; then puts
// the A, P and L records at the head of the .bok (strBokFileName) when it
// exists, is not empty and does not begin with an A record. `agency` is the
// observing agency of the project data form. A failed instrument look-up
// ends the file after the unfinished collimation comment and leaves the .bok
// alone. Returns the message to show ("" text on success).
LevelingMessage NewLevelLine(const LineInfoBoxes& boxes, const std::string& agency);

// NewLevelLine's records appended to the observation file's text `obs` in
// memory (nothing is written; lngSeqNo advances as for NewLevelLine).
// `complete` is false when the instrument look-up failed (the text then ends
// after the unfinished collimation comment and the message says why) or when
// the tolerances could not be read (`obs` then unchanged).
LevelingMessage AppendLevelLineRecords(const LineInfoBoxes& boxes, const std::string& agency,
                                       std::string& obs, bool& complete);

// The A, P and L records put at the head of the .bok as NewLevelLine does.
LevelingMessage PutLineHeaderInBok(const LineInfoBoxes& boxes);

// The observation file's text without its terminator record and whatever
// follows it (see DeleteLastLine); the text as it was when it has none.
std::string WithoutTerminator(const std::string& obs);

// Removes the terminator record (the last record, when its columns 11-80
// are blank and its columns 8-9 hold a job code rather than a record code)
// and the blank lines after it from the observation file. Every line before
// it stays; a file without a terminator is left as it is. Returns the message to show ("" text on success).
LevelingMessage DeleteLastLine();
