#pragma once
// The D-file check's validators of single description fields (the date rule
// that the forms share too is in store/fieldvalidators.h). They only answer;
// none of them reads a file or shows anything.
#include <string_view>

#include "store/fieldvalidators.h"  // IsValidDescDate

// --- Validators of the D-file check ---
// Those given a CheckListing write their own findings (ErrorFinding /
// WarningFinding: the SSN line follows each); the others only answer.
// Character classes are by byte: a "digit" is 0-9, a "letter" a capital
// A-Z (lower-case letters are not letters here).
// The support tables (Country.dat, Monument_Category.dat, SMonuset.dat) are
// read through udtCheckTables (checkstate.h); one that cannot be read
// raises CheckRunError. Contrib.dat is read through the store's look-ups.
struct CheckListing;

// Every character a digit or a letter (true for "").
bool IsUpperAlnum(std::string_view text);

// True when the agency name that LookupAgency gives for `agencyCode` equals
// `name` exactly (case and blanks count).
bool AgencyNameMatches(const std::string& name, const std::string& agencyCode);

// The rules of a designation-like text. `kind` is put into the messages as
// it stands ("designation", "Alias", "remonumentation designation"); the
// TIDAL, BM and organization-code rules run only for "designation". `text`
// has its trailing blanks removed by the caller, leading blanks kept.
void CheckDesignation(std::string_view kind, std::string_view text, CheckListing& list);

// The rules of a stamping (trailing blanks removed). `lastFour` receives the
// stamping's last four characters when it ends in a blank and four digits,
// else "".
void CheckStamping(std::string_view stamping, CheckListing& list, std::string& lastFour);

// The rules of a USGS quadrangle name (trailing blanks removed).
void CheckQuadName(std::string_view name, CheckListing& list);

// The rules of the special application codes (trimmed, not blank), which
// depend on strMonumentCode and name strCondCode.
void CheckSpecialCodes(std::string_view codes, CheckListing& list);

// Country (2 characters), state (2) and county FIPS code (3) as they stand
// in the record, county name trimmed, walked through Country.dat.
void CheckCountryStateCounty(std::string_view country, std::string_view state,
                             std::string_view countyCode, std::string_view countyName,
                             CheckListing& list);

// Monument_Category.dat allows strMonumentCode in category `category`.
bool IsValidMonumentCategory(std::string_view category);

// SMonuset.dat allows setting code `settingCode` for strMonumentCode.
bool IsValidSetting(std::string_view settingCode);

// Collects, in order, every character of `text` that is not a blank, digit,
// letter or one of ' ( ) * + , - . / = ; sets `doubleSpace` when the text
// holds two blanks in a row (never clears it).
void FindInvalidSettingChars(std::string_view text, std::string& invalid, bool& doubleSpace);

// Collects, in order, every character of `text` that is not a blank, digit,
// letter or one of + , - / (a decimal point is collected).
void FindInvalidAgencyNameChars(std::string_view text, std::string& invalid);
