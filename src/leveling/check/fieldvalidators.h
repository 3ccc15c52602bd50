#pragma once
// Field tests of the leveling checkers: country and state codes, times,
// agency codes and names, capital letters. Each answers true or false and
// reports nothing; the date test IsValidYearDate lives in lumbrate/yeardate.h
// because the mark-table loaders use it too.
//
// Tables: Country.dat and Contrib.dat of the support folder (strSupportPath,
// names matched without regard to case). A command that calls these tests
// many times holds a ValidatorTablesScope: while one is alive each table is
// read at most once; outside a scope every call reads its table afresh. A
// failed read caches nothing.
#include <string>
#include <string_view>

// Keeps Country.dat and Contrib.dat in memory for the length of a command.
// Scopes may nest; the tables are dropped when the outermost one ends.
class ValidatorTablesScope {
 public:
  ValidatorTablesScope();
  ~ValidatorTablesScope();
  ValidatorTablesScope(const ValidatorTablesScope&) = delete;
  ValidatorTablesScope& operator=(const ValidatorTablesScope&) = delete;
};

// True when `code`, as it stands, equals characters 5-6 of a Country.dat line
// that begins "RA*" (a country) or "RB*" (a state). A table that cannot be
// read gives false.
bool IsKnownCountryCode(std::string_view code);

// True for a time hhmm: four characters without the blanks around them, a
// number, hh (characters 1-2, rounded; blank there is no time) below 25 and
// mm (characters 3 on, rounded half to even) below 60. "2400"-"2459" pass, so do "-930" and
// "12.5", which read as numbers.
bool IsValidHhmm(std::string_view text);

// True when a Contrib.dat line has the abbreviation (characters 2-7, trimmed)
// and begins its name (from character 8) with `name` (trailing blanks of
// both ignored; leading blanks of the name count), so a name cut short still
// matches. A missing or unreadable Contrib.dat gives false and sets
// *errorText (if given) to the reason; "" otherwise.
bool AgencyNameMatches(std::string_view name, std::string_view abbreviation,
                       std::string* errorText = nullptr);

// True when a Contrib.dat line has `code` (trimmed) in characters 2-7
// (trimmed). Table failures as for AgencyNameMatches.
bool IsKnownAgencyCode(std::string_view code, std::string* errorText = nullptr);

// Every character "A"-"Z" (an empty text passes).
bool IsUpperLetters(std::string_view text);
// Every character "A"-"Z" or "0"-"9" (an empty text passes).
bool IsUpperOrDigit(std::string_view text);
