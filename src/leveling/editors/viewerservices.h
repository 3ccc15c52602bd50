#pragma once
// What Lumbrate's main window does for the text viewer's record items (Edit,
// Insert, Delete, Save) that is no window business: which record editor a
// file's lines go to, the new-record templates, and the renumbering of the
// field-file records that carry a check finding's line number.
//
// Rules a newcomer must not break:
//  - Texts are record bytes (Windows-1252) with CR LF line ends; nothing
//    here changes a byte the operation does not name.
//  - A field-file record carries its line number in columns 93-97 only when
//    the last check reported a finding on it; the check listing begins each
//    finding with that number in columns 1-5. Renumbering keeps the two in
//    step, and never touches a record without a number.
#include <string>
#include <string_view>
#include <vector>

struct LevelingDefaults;

// --- Which editor ---------------------------------------------------------------

enum class RecordEditorKind {
  None,         // no record editor (afl, bfl and every other file)
  Observation,  // frmTVLEditor: observation-file lines, Rods.dat, inst.dat
  FieldFile,    // frmlvlEditor: .lvl / .bok records
  RILoad,       // frmRIEdit: lines of an RI load script (a name ending "ri.txt")
};

// Edit Line: the editor for the viewer's file type (its last three
// characters in small letters) and file name.
RecordEditorKind EditLineEditor(std::string_view strFileType, std::string_view EditFileName);
// Insert Line: the editor for a new record of the viewer's file. Only
// observation, reset and equipment files ("hgz", "rst", "dat") get the
// observation editor; a listing ("lst") or a converted file ("z88", "z29")
// takes the clipboard's text as it is.
RecordEditorKind InsertLineEditor(std::string_view EditFileName);

// True when the name ends in "ri.txt", without regard to case.
bool IsRILoadScriptName(std::string_view path);

// --- New records -------------------------------------------------------------------

// "000000*" + the record type in capitals + "*".
std::string ObservationTemplate(std::string_view typed);
// The support folder's Rods.dat and inst.dat lines: "000000*22*",
// "000000*20*"; "" for any other file.
std::string EquipmentTemplate(std::string_view EditFileName);
// The typed letter in capitals, line breaks taken out, and one blank; "I "
// and "C " become the filled I and C records of `defaults`
// (FilledFieldRecord).
std::string FieldFileTemplate(std::string_view typed, const LevelingDefaults& defaults);
// The record the .lvl editor opens on: exactly "I " or "C " (typed, or
// from the clipboard) becomes the filled I or C record of `defaults`; any
// other record stays as it is.
std::string FilledFieldRecord(std::string_view record, const LevelingDefaults& defaults);
// The I record of the leveling defaults: 76 characters, the codes and
// constants as typed (each cut or padded to its columns), the probe height
// formatted "0.00" right-justified in 65-68. A probe height that is empty
// or does not fit leaves 65-68 blank, so the later fields keep their columns.
std::string LvlITemplate(const LevelingDefaults& defaults);
// The C record: instrument code and serial, 20 blanks for the collimation
// time, date and value, the collimation-applied letter in 35, blanks, the
// temperature scale in 43.
std::string LvlCTemplate(const LevelingDefaults& defaults);

// --- Selections and records --------------------------------------------------------------

// The text without any CR or LF.
std::string WithoutLineBreaks(std::string_view text);
// True when the text holds a control character (below 32) other than a
// line break or a TAB: no text line holds one (a NUL, an escape). A TAB is
// text as any other character, left to the record's editor and its check.
bool HasControlCharacters(std::string_view text);
// True when `length` (> 0) bytes from `start` are whole lines: they start at
// the text's start or after a line end, and end with a line end.
bool IsWholeLines(std::string_view text, long long start, long long length);
// True when `record` starts as a field-file record: its letter then a
// blank, or an S record's setup number from column 2 (set-up 100 on: "S100").
bool IsFieldRecordStart(std::string_view record);
// The records a clipboard text holds for Insert Line: its lines, split at
// CR LF or a bare LF (a line end at the very end closes the last line and
// starts none).
std::vector<std::string> ClipboardRecords(std::string_view text);
// The line number a field-file record carries: columns 93-97 as the check
// writes one, blanks then digits to column 97 ("####0"); -1 for any other
// text there (blanks, a note's words, a record shorter than 97) and for a
// note (N) running on past column 97, whose columns 93-97 are its text.
long LvlLineNumberCarried(std::string_view record);
// The line number the selected record carries (LvlLineNumberCarried).
long LvlRecordNumberOf(std::string_view selection);

// --- Renumbering ---------------------------------------------------------------------

// Every line of `text` (split at its line ends, CR LF or a bare LF, which
// stay as they are) that carries a line number above 0
// (LvlLineNumberCarried) becomes its first 92 characters and its own line
// number (from 1) right-justified in five characters; anything after
// column 97 goes. A note (N) carries one only where `listing` names its
// number: a 97-character note's own text may read as one. Every
// line of `listing` whose columns 1-5 hold a number above 0 gets, in those
// columns, the new number of the record that carried that number (0 when no
// record carries it any more). Other lines are left as they are. Returns
// true when either text changed.
bool RenumberLvlLines(std::string& text, std::string& listing);
