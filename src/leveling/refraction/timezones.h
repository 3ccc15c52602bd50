#pragma once
// The time-zone letter of a place and date: TimeZones.dat of the support
// folder gives the standard and daylight letters of a country, state or
// county, and the daylight-saving rule of its region decides which applies.
//
// TimeZones.dat lines (1-based columns, not trimmed):
//   "RA" country, code in 5-6; "RB" state, code in 5-6 (after its country);
//   "RC" county, name in 9-68 (trimmed), after its state line.
//   Zone data: 70 standard letter, 72 daylight letter, 74 alternate standard,
//   76 alternate daylight, 80-81 rule region. Country and state lines carry
//   zone data only when column 70 is not blank.
// Regions: "US" or blank (1976-1986 last Sunday of April, 1987-2006 first
// Sunday of April, from 2007 second Sunday of March, each to the end date of
// its rule), "TH", "BA", "MX" (first Sunday of April to last Sunday of
// October, every year), "EU", "RU", "AZ" (last Sunday of March to last Sunday
// of October). Daylight time runs from 00:00 of the start date to 00:00 of
// the end date, both included. The dates of 1976-2020 come from the table in
// the code; later years follow the same rules.
//
// The file is read once per run (ResetTimeZoneCache() forgets it) and each
// place is looked up once; answers do not depend on earlier calls.
#include <cstdint>
#include <string>

// Sets zone1/zone2 (the letter and the alternate letter) and daylightSaving
// (-1 in daylight time, 0 otherwise) for the place on `date` (a day number
// with its time of day). Texts are compared exactly. A place not in the file
// gives empty letters and flag 0. Before 1 January 2006 the state "IN" is
// decided by county (the override table). When the standard and daylight
// letters of the place are equal the flag is 0.
// `message` is "" on success; "Unable to determine time zone" for a year
// before 1976 (the outputs are left as they were); for a region without a
// rule the standard letters, flag 0 and a message naming the region; a
// missing or unreadable TimeZones.dat gives its failure (outputs untouched).
void DetermineTimeZone(const std::string& country, const std::string& state,
                       const std::string& county, double date, std::string& zone1,
                       std::string& zone2, int16_t& daylightSaving, std::string& message);

// The name of a zone letter shown to the user ("Eastern Standard Time");
// daylightSaving -1 picks the daylight name. "Unknown Time Zone" for a letter
// without one.
std::string ZoneLetterName(int16_t daylightSaving, const std::string& letter);

// Reads TimeZones.dat when it is not read yet: "" or the failure, naming the
// file (a command that writes letters asks first and stops on a failure).
std::string LoadTimeZoneTable();

// Forgets the file and the places looked up (tests, a replaced support file).
void ResetTimeZoneCache();
