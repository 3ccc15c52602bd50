#pragma once
// The description window's model: every box of the description window and
// of the descriptive-text window that shows the same mark, with its text,
// visibility, colours and list, and
// the window's own state (blnSaved, intLoadedSSN, Tag, ...). The window's
// widgets are bound to these boxes by control name and only show them; the
// rules live here, so every rule of the window can be tested without a screen.
//
// Rules a newcomer must not break:
//  - kDescBoxes is the one table of which box shows which DescRecord field.
//    Loading reads it forwards; saving reads it backwards. Add a box there,
//    never a second copy of the field list. The position window keeps its
//    own table (frmPosition::LoadBoxes / ReadBoxes).
//  - Box texts are record bytes (Windows-1252, CR LF line ends), exactly as
//    the box shows them: trimmed fields arrive trimmed.
//  - NUL bytes of a stored field show as blanks (a field never written holds
//    NULs); the record itself keeps them until it is saved.
//  - Unknown codes show as stored: loading never checks a code against its
//    list.
//  - A box or control name the model does not know is a programming error
//    (std::out_of_range), caught by the tests.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prompts.h"
#include "store/projectfile.h"

struct DescRecord;

// Which window a box belongs to.
enum class DescWindow : std::uint8_t { Description, Text };

// How loading a record shows a field in its box.
enum class DescLoad : std::uint8_t {
  None,        // not loaded from the record (the SSN box)
  AsStored,    // the field as stored, not trimmed
  Trimmed,     // the field without leading and trailing blanks
  Group,       // the agency group of the box named by groupOf
  Recovery,    // a recovery box: loaded only for a recovery (D/R code "R")
};

// One row of the box table.
struct DescBoxRow {
  std::string_view box;       // control name
  DescWindow window;
  std::string_view field;     // DescRecord field; "" when the box has none
  DescLoad load;
  std::string_view groupOf = {};  // Group rows: the agency box whose group this is
};

extern const std::vector<DescBoxRow> kDescBoxes;

// The row of a box; nullptr when the table has none.
const DescBoxRow* FindDescBox(std::string_view box);

// Text colours: the window's text colour, black (a box entered), red (a
// value carried from the previous mark). Back colours: the window's
// background colour, or light yellow &H80FFFF (a box that failed a check).
enum class DescFore : std::uint8_t { WindowText, Black, Red };
enum class DescBack : std::uint8_t { Window, Failed };

struct DescBox {
  std::string text;
  bool visible = true;
  DescFore fore = DescFore::WindowText;
  DescBack back = DescBack::Window;
  std::vector<std::string> items;  // the list of a combo box
  int listVersion = 0;             // grows whenever items change
};

// The key filters' answers besides a character code: refused with a beep,
// the focus moved to the next box, dropped silently (a box's own message
// said why).
inline constexpr int kDescKeyDrop = -1, kDescKeyRefuse = -2, kDescKeyNext = -3;
// The key filter every box of the window sees first: NUL, Backspace and
// blank pass; Enter moves to the next box; + - . / 0-9 = A-Z pass; a-z pass
// as capitals; every other key is refused with a beep.
int DescFormKey(int code);

// The texts of the status-bar panels for a record's three flags.
std::array<std::string, 3> DescStatusPanels(const DescRecord& rec);

// The caption of the window when it is loaded and after clearing.
inline constexpr std::string_view kDescLoadedCaption =
    "Mark Description  F1-Help  F4-Errors  F5-Neighbors  F6-Discrep  F10 - Archive";
inline constexpr std::string_view kDescClearCaption = "Description Entry Form";
inline constexpr std::string_view kDescTextCaptionLead = "Descriptive text for ";

// --- Mark list and SSN box ----------------------------------------------------

// The SSN box's own typing filter: NUL and Backspace pass, Enter moves on,
// the digits pass, anything else is refused with a beep.
int SsnBoxKey(int code);
// The D/R code box: D, R and Backspace; the recovery code box: F, M, N, T,
// Backspace and blank. Enter moves on; anything else is refused.
int DRCodeKey(int code);
int RecCodeKey(int code);

// What leaving the SSN box did.
enum class SsnLeave : std::uint8_t {
  Nothing,     // the same SSN as the mark shown (or an empty box, none shown)
  Erased,      // a shown mark's SSN was erased: intLoadedSSN 0, boxes kept
  CarryUsed,   // Carry: the SSN is used; "Number Already Used." and emptied
  CarryFree,   // Carry: a free SSN, the carried boxes stay
  Stored,      // a stored mark was read into CurDesc and loaded
  NewMark,     // a new mark, started from the defaults
  OutOfRange,  // an SSN outside 0-9999 (pasted): message, nothing changed
  Unreadable,  // the project cannot be read now: `error` (naming it); the
               // boxes kept, the box back to the mark shown (empty when none)
};
struct SsnLeaveResult {
  SsnLeave what = SsnLeave::Nothing;
  // Stored and NewMark: SetDescMode's outcome after loading (see below).
  bool invalidRecCode = false;
  bool hemisphereDefaults = false;
  std::string error;  // Unreadable: why
};
inline constexpr std::string_view kMsgNumberUsed = "Number Already Used.";
inline constexpr std::string_view kMsgInvalidEntry = "Invalid Entry!";
inline constexpr std::string_view kMsgNoNumber = "No number";

// The question asked before leaving a mark with unsaved changes.
std::string UnsavedChangesQuestion(int loadedSSN);

// What SetDescMode did.
struct DescModeResult {
  bool invalidRecCode = false;      // "Invalid Entry!": nothing changed
  bool hemisphereDefaults = false;  // the position window gets strDefHemi1/2
};

// Today as "yyyymmdd" for the date-set default; tests replace it.
extern std::function<std::string()> DescToday;

// --- The boxes' own handlers ----------------------------------------------------

// A message box with an OK button that a box handler asks the window to show.
struct DescNotice {
  std::string text;
  std::string title;
  bool critical = false;
};

// What entering a box (GotFocus) asks of the window; colours are set in the
// model.
struct DescBoxEntry {
  std::string focusTo;             // a guard sends the focus to this parent box
  bool selectAll = false;          // the whole text selected
  std::optional<std::string> tip;  // the box's pop-up hint changes
  std::vector<DescNotice> notices;  // shown in order (a table that cannot be read)
};

// What leaving a box (LostFocus) did besides changing boxes.
struct DescBoxLeave {
  std::vector<DescNotice> notices;     // shown in order
  std::optional<DescModeResult> mode;  // the description mode was set anew
};

// What a double-click on the PID box asks for.
enum class DescPidClick : std::uint8_t { Nothing, NeedPosition, Neighbours };
inline constexpr std::string_view kMsgLatLonRequired = "Lat/Lon required!";

// What the heading check asks of the window around it.
struct HeadingCheckHooks {
  Ask ask;                                   // every message box and question
  std::function<void()> changeProjectDates;  // Yes to the set-date question
};
// The heading check's outcome: E 0 lets the save go on, 1 stops it.
struct HeadingCheckResult {
  std::int16_t E = 1;
  bool focusSSN = false;  // the serial number was missing
};

// What SaveData did.
struct DescSaveResult {
  bool written = false;
  bool isNew = false;   // the SSN was new to the file (the lists need rebuilding)
  long ssn = 0;
  std::string error;    // shown by the window; CurDesc is as it was before
  // Why nothing was written (Changed and OtherProject are for the window to
  // ask or say), and the mark as stored at the write (none: the SSN was free).
  MarkWriteOutcome outcome = MarkWriteOutcome::WriteFailed;
  std::optional<DescRecord> stored;
};
// A save without an SSN from 1 to 9999 (record 1 is the project header).
inline constexpr std::string_view kMsgSaveNeedsSsn =
    "The description was not saved: the SSN must be from 1 to 9999.";

// What activation does with the focus.
enum class DescActivation : std::uint8_t { Nothing, FocusSSN, FocusSSNAndTab };


class DescFormModel {
 public:
  DescFormModel();

  // Boxes by control name ("txtPid", "txtViewFile").
  DescBox& Box(std::string_view name);
  const DescBox& Box(std::string_view name) const;
  const std::string& Text(std::string_view name) const { return Box(name).text; }
  void SetText(std::string_view name, std::string text) { Box(name).text = std::move(text); }
  // A combo box's list (the version grows so the window refreshes it).
  void SetItems(std::string_view name, std::vector<std::string> items);
  // Visibility of any control of the window (box, label, frame, button).
  bool Visible(std::string_view control) const;
  void SetVisible(std::string_view control, bool visible);
  // Controls other than boxes whose visibility has been set.
  const std::map<std::string, bool, std::less<>>& ControlVisibility() const { return controls_; }

  // Form_Load: lists, drop-down widths are the window's; this sets the code
  // tables, the fixed lists, the country default and blnSaved.
  void LoadCodeTables();

  // Copies `rec` into the boxes of the description and text windows and the
  // status panels (the window loads the position window's own boxes).
  // A record that is not a recovery gets condition "S" (in `rec` too).
  void LoadForm(DescRecord& rec);
  // Empties the description window and the text window's two boxes.
  void Clearform();
  // What the main window's Edit > Descriptive Data does to the window before
  // showing it: Clearform, the first mark's SSN when openToFirstMark, Tag
  // "Tab".
  void PrepareForEditCommand(bool openToFirstMark);
  // Activation: where the focus goes; Tag is emptied.
  DescActivation Activate();
  // After the text window closed: a text box left blank gets the stored text
  // back (all 4,900 characters), unless the user emptied it (a blank box the
  // user left so is the user's value).
  void RestoreBlankTexts(const DescRecord& rec);

  // --- What the program settled for a box, against what the user did since.
  // The program settles a box's text when it puts a record into the box
  // (LoadForm, Clearform, a text window emptying its boxes on closing) or
  // when it checks the text (a spelling check run to its end). Whatever the
  // user does to the box afterwards (types, pastes, picks, empties it by a
  // command) makes its text differ from the settled one. A rule that
  // refills or restores a box from a record, or keeps a flag earned by a
  // text, asks Settled first, so it never takes back what the user gave nor
  // keeps a flag for a text that changed.
  enum class Settle : std::uint8_t { Loaded, SpellChecked };
  // The box's text as it stands is settled for `what`.
  void SettleBox(Settle what, std::string_view box);
  void UnsettleBox(Settle what, std::string_view box);
  // True while the box holds the very text it was settled with.
  bool Settled(Settle what, std::string_view box) const;
  // The text window emptied its boxes itself (not on the user's command).
  void TextsDroppedByWindow();
  // A spelling check ran to its end over the new text as it stands now:
  // the indicator reads YES.
  void SpellingChecked();
  // The new text changed: the indicator reads YES only while the text is
  // the one a check ran over.
  void NewTextChanged();
  // What the user gave the boxes since the record was loaded into them
  // (every box not Settled as Loaded), put into the fields of `rec`, with
  // the spelling flag as the indicator reads: an import that fills `rec`
  // then leaves the user's entries where it sets nothing.
  void CopyEnteredBoxesInto(DescRecord& rec) const;
  // File New: the SSN list emptied.
  void ClearSSNBox() { SetItems("cboSSN", {}); }

  // The mark list (LoadSSNBox): the SSN box's list replaced by the
  // non-blank lines. A mark the window holds stays loaded, with its edits:
  // other windows refill the lists while it is open.
  void SetSSNList(const std::vector<std::string>& lines);
  // Picking entry `index` of the SSN list: the list position and the box's
  // SSN. True when the mark shown must be asked about first (another SSN
  // while a mark is shown: the caller runs CheckForChanges and asks when
  // blnSaved is then False).
  bool PickSSN(int index);
  // Whether the focus may leave the SSN box (its value is not 0).
  bool SsnMayLeave() const;
  // Would leaving the SSN box now go to another mark than the one shown?
  bool SsnLeavesLoadedMark() const;
  // Leaving the SSN box: the index follows the open project first
  // (FollowSsnIndex; Unreadable when it cannot, or the file is empty), then
  // reads CurDesc
  // (ReadDescRecord) for a stored SSN and
  // loads it, or starts a new mark from the defaults (CurDesc cleared); the
  // position window's part is the caller's (its LoadBoxes, or its Clearform
  // and the new-mark defaults).
  SsnLeaveResult LeaveSSNBox();
  // Next (+1) and Previous (-1) after saving: the list position steps within
  // the list and the SSN box gets that entry's SSN ("" past a shrunk list).
  void StepSSNList(int step);

  // --- Description modes
  // Works out the mode from the D/R and recovery code boxes and applies its
  // caption, layout and values (CurDesc's designation and Tag decide the
  // new-mark defaults).
  DescModeResult SetDescMode(const DescRecord& cur);
  // The caption and layout of `mode` (1, 3, 4, 5 or 6) and intDescMode, no
  // box's value touched: a hidden frame keeps its boxes.
  void LayOutMode(std::int16_t mode);
  // Click and LostFocus of the D/R code box: "D" sets mode D (SetDescMode's
  // result comes back), "R" fills the recovering agency and chief of party
  // when empty and shows the recovery code box.
  DescModeResult DRCodeChosen(const DescRecord& cur);
  // Validate of the D/R code box: "D", "R" or empty.
  bool DRCodeValid() const;
  // Whether the focus may leave the D/R code box: a valid code, or the
  // code as the record stored it (an older record's "r"): a stored value
  // never holds the focus; the heading check names it at Save.
  bool DRCodeMayLeave() const;
  // Click and LostFocus of the recovery code box: SetDescMode once the SSN
  // and D/R boxes are filled.
  DescModeResult RecCodeChosen(const DescRecord& cur);
  // After a stored mark is loaded: the surface boxes shown or hidden by its
  // surface category and setting code.
  void ShowSurfaceBoxes();

  // --- The boxes' own handlers, by control name. A box without a rule for
  // an event is left alone.
  // A box's typing filter, run after DescFormKey: the code to let through,
  // kDescKeyRefuse, or kDescKeyDrop with `message` for the window to show.
  int BoxKey(std::string_view box, int code, std::string& message) const;
  // GotFocus: colours, the guards of child boxes, the FPR height's hint.
  // The state box first gets the list of the country box's country when its
  // list was built for another (or none), so that a country given by the
  // defaults, a loaded mark or a pick is followed without leaving the
  // country box first.
  DescBoxEntry EnterBox(std::string_view box);
  // Click: a list item picked (the box holds the whole item) is cut to the
  // box's code.
  void PickItem(std::string_view box);
  // LostFocus: the box's rule runs: codes cut, child lists rebuilt from the
  // support tables, conversions, the condition's rules. What the box holds
  // is not filtered again: the key filters act on typed keys only, and a
  // text loaded from the record keeps every character until the heading
  // check reports it. `cur` is the working record (its position for the
  // quadrangle, its designation for SetDescMode).
  DescBoxLeave LeaveBox(std::string_view box, const DescRecord& cur);
  // What a paste of `text` into `box` puts in: the characters the window's
  // and the box's key filters refuse dropped (letters upper-cased, line
  // ends dropped); `dropped`, when given, counts them. The designation's
  // own rules, which look at the text around the caret, are left to the
  // heading check.
  std::string PastedText(std::string_view box, std::string_view text, std::size_t* dropped = nullptr) const;
  // Double-click of a date box (today), a chief-of-party box or the quad
  // box (the last value stored). False when the box has no such rule.
  bool DoubleClickBox(std::string_view box);
  // Double-click of the PID box, given the position window's latitude and
  // longitude.
  DescPidClick PidDoubleClicked(std::string_view latitude, std::string_view longitude) const;

  // --- Saving and change detection.
  // The boxes into `rec` as saving stores them: a modification (recovery
  // code "M") empties the setting agency, date and chief of party, a new mark
  // (D) its recovery boxes with condition "S"; every box of the table goes
  // into its field untrimmed (the texts' last 4,900 characters); the flags
  // from chkLoad and the status panels; an FPR height in feet stored in
  // inches; SatUseDate; the four box-less cleaned fields; History emptied
  // for condition "S". The SSN field takes the SSN box text.
  void CopyBoxesInto(DescRecord& rec);
  // SaveData: the position window's boxes (readPosition) and then this
  // window's boxes into CurDesc, written at the SSN box's number through
  // WriteMarkAsRead: only while the mark stored there is still what
  // `asRead` says the window read. An SSN outside 1-9999 is refused; when
  // nothing is written CurDesc is as it was. blnSaved becomes True on
  // success.
  DescSaveResult SaveData(const std::function<void(DescRecord&)>& readPosition, const MarkAsRead& asRead);
  // True when a box of the table (trimmed; texts by their last 4,900
  // characters) or a flag differs from `rec`; the SSN and agency-group
  // boxes and the box-less fields are not compared.
  bool BoxesDifferFrom(const DescRecord& rec) const;
  // blnSaved from the comparison with `rec` and the position window's.
  void CheckForChanges(const DescRecord& rec, bool positionDiffers);
  // Carry: a new point from the boxes shown (kept boxes in red, what
  // identifies the old mark emptied, the historical text emptied), Tag
  // "Carry", CurDesc cleared. The window clears the position window and
  // sets the text window's Tag.
  void Carry();

  // --- The heading check run before saving. Tidies the boxes (trims, pads
  // the SSN, derives country, agency groups and category, empties codes a
  // table refuses), paints every failing box, stores passing values as the
  // last-used ones, and shows the findings once with "Continue?" (titled
  // "Save Data"). An empty SSN stops it at once; a support table that
  // cannot be read ends it with "Error in CheckHeading procedure". A new
  // mark whose set date lies outside the project's period is asked about
  // on the way (Yes runs changeProjectDates). No record is written here.
  HeadingCheckResult CheckHeading(const HeadingCheckHooks& hooks);

  // The window.
  std::string Caption{kDescLoadedCaption};
  std::string TextCaption{kDescTextCaptionLead};  // the text window's caption
  std::array<std::string, 3> Panels{};       // status-bar panels 1-3
  bool LoadChecked = true;                   // chkLoad

  // Window state shared by the window's handlers.
  bool blnSaved = true;
  std::int16_t intLoadedSSN = 0;
  bool blnMarkLoaded = false;
  std::int16_t intSSNListPos = 0;
  std::int16_t intDescMode = 0;
  bool blnSaveCancelled = false;
  std::string Tag;  // "", "Tab" or "Carry"

  // The box the focus last entered and its text then. Leaving the setting
  // code box refills the stability only when its text changed since it was
  // entered: tabbing through keeps what the user set.
  void NoteEntered(std::string_view box);
  bool LeftUnchanged(std::string_view box) const;
  std::string enteredBox_, enteredText_;
  // The child boxes a guard sent the focus back from, each with its
  // parent's text then (a guard sends the focus back once per entry).
  std::map<std::string, std::string, std::less<>> guardSent_;
  // The D/R and recovery codes SetDescMode last worked the mode out from
  // (set it, or refused a code the table lacks): leaving either box with the
  // codes still those leaves every box the mode fills as the user typed it
  // and says nothing again. Any other codes, whatever they were loaded as,
  // set the mode for the codes the boxes hold (the "R" of the D/R box
  // leaves the mode to the recovery code).
  std::string ModeCodes() const { return Text("cboDRCode") + "|" + Text("cboRecCode"); }
  bool ModeCodesUnchanged() const { return modeCodes_ && *modeCodes_ == ModeCodes(); }
  std::optional<std::string> modeCodes_;
  // 1 while the surface setting code calls for a driven rod or pipe.
  std::int16_t intRodPipe = 0;

 private:
  void ShowSurfaceControls(bool shown);
  // Every box settled as Loaded with its text as it stands; no spelling
  // check holds.
  void SettleAllLoaded();
  DescBoxLeave RebuildAgencyList(std::string_view groupBox, std::string_view agencyBox);
  DescBoxLeave RebuildStateList();
  // Entering a child box (an agency, the county, the surface type) whose
  // list was built for another value of its parent box than the one shown
  // now (a mark loaded, carried or typed since): the list is built again
  // for the parent shown, the box keeping its text.
  DescBoxLeave FollowParentList(std::string_view box, std::string_view parentBox);
  DescBoxLeave RebuildCountyList(const DescRecord& cur);
  DescBoxLeave BuildTypeList();
  // Leaving the setting code box: the rod/pipe frame follows the code the
  // box holds at every leave (the surface category's leave shows it
  // whatever the code); the code's two digits, the stability it calls for
  // and the rod/pipe boxes a code without one empties are the user's change
  // settled, only when `changed` (a stored setting passed through keeps the
  // stability and depths the record holds).
  void SurfaceSettingLeft(bool changed);
  DescBoxLeave ConditionLeft(const DescRecord& cur);

  std::map<std::string, DescBox, std::less<>> boxes_;
  // The country the state box's list was last built for (none: not built
  // since the list was last set otherwise).
  std::optional<std::string> stateListCountry_;
  // The parent value each child list (agencies, counties, surface types)
  // was last built for.
  std::map<std::string, std::string, std::less<>> listParent_;
  std::map<std::string, bool, std::less<>> controls_;
  // Settled texts by kind and box (see SettleBox).
  std::map<std::pair<Settle, std::string>, std::string> settled_;
};
