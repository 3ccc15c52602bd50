#pragma once
// Look-ups between the codes kept in description records and the code tables
// of the support folder (strSupportPath): Contrib.dat (agencies),
// Monument_Category.dat, Setting.dat and Country.dat.
//
// Table names are resolved inside the support folder without regard to case.
// Columns are 1-based; a short line reads as blanks. Texts are compared
// exactly (case-sensitive) unless a procedure says otherwise.
//
// Caches (RefTableCache): LookupAgency, LookupCountyCode and NameForeignRegion
// read their table once, on the first call that succeeds, and keep it for the
// rest of the run; IsKnownAgency keeps its code text once built. SettingText
// and MonumentCategory read their file on every call. A failed read caches
// nothing, so the next call tries again. ResetLookupCaches() empties them all
// (tests); a table replaced (SupportTableReplaced, platform/tablecaches.h)
// empties the caches read from it.
//
// Failures: LookupAgency, LookupCountyCode, NameForeignRegion and
// MonumentCategory report a missing or unreadable table through the optional
// errorText ("File not found" and the like; empty on success) and leave their
// outputs as they were; so does SettingText, whose caller shows the failure
// titled kTitleSettingText. Nothing here shows a window.
#include <string>

// Agency code and agency name in both directions.
//  - code not blank (NULs count as blanks): group = column 1 and name = the
//    text from column 8 (remark in parentheses cut off, trimmed) of the first
//    line whose code field begins with `code`. An unknown code gives group
//    " " and leaves name as it was.
//  - code blank, name not "": the first line whose name equals the name
//    trimmed and upper-cased sets code (columns 2-7) and group; no match
//    changes nothing.
//  - both blank: nothing changes.
void LookupAgency(std::string& code, std::string& group, std::string& name,
                  std::string* errorText = nullptr);

// The category letter (column 1) of the first Monument_Category.dat line whose
// text from column 3, trimmed, equals `monument`; "" when none does.
std::string MonumentCategory(const std::string& monument, std::string* errorText = nullptr);

// The text of setting code `code` (0-99) in Setting.dat; "" when no line names
// it. A missing file, a line whose code lies outside 0-99 or a code outside
// 0-99 returns "" with the failure's description in errorText (the window
// shows it titled kTitleSettingText); errorText is "" on success.
inline constexpr const char* kTitleSettingText = "Instrument Set Function";
std::string SettingText(int code, std::string* errorText = nullptr);

// The three-character county code of a county of a US state (columns 5-7 of
// the county line whose name from column 9, trimmed, equals `countyName`
// inside the state's block); "" when not found.
void LookupCountyCode(const std::string& stateCode, const std::string& countyName,
                      std::string& countyCode, std::string* errorText = nullptr);

// The code of the first region of Country.dat whose name (upper case, with the
// "UNIDENTIFIED PROVINCE OF " style prefixes removed) occurs in `text`;
// regionCode is left as it was when none does. `third` is always set to "".
void NameForeignRegion(const std::string& text, std::string& regionCode, std::string& third,
                       std::string* errorText = nullptr);

// Sets countryCode to "US" when stateCode is one of the 50 state codes or DC
// (exact comparison); otherwise leaves it unchanged.
void CountryOfState(const std::string& stateCode, std::string& countryCode);

// True when `code` occurs anywhere in the text of all agency codes of
// Contrib.dat (support folder, else the program folder, else the current
// folder). False when none of the three exists.
bool IsKnownAgency(const std::string& code);

// Empties every look-up cache.
void ResetLookupCaches();
