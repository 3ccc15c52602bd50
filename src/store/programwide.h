#pragma once
// Program-wide values shared by both programs, set at start-up from the
// start-up file and Defaults.txt (see startup.h) and read everywhere.
// Tests reset them, with every other program-wide value and cache, through
// ResetProgramState() (platform/programstate.h).
#include <cstdint>
#include <string>

// The support folder, always ending in a path separator.
extern std::string strSupportPath;
// The help file named by the start-up file (may be empty).
extern std::string strHelpFile;

// Defaults.txt values.
extern std::string strDefHDatum, strDefVDatum;
extern std::string strDefSPCZone1, strDefSPCZone2, strDefSPCZone3, strDefSPCZone4, strDefSPCZone5;
extern std::string strDefCountry, strDefState, strDefGroup, strDefAgency, strDefCOP, strDefUnits;
extern std::string strDefHemi1, strDefHemi2;
extern std::string strDefNewMarkCat, strDefNewMarkType, strDefNewMarkMagCode, strDefNewMarkSetCode,
    strDefNewMarkStability;

// The ellipsoid of every geodetic computation: semi-major axis (metres),
// first and second eccentricity squared.
extern double dblEllipsoidA, dblEllipsoidE2, dblEllipsoidEp2;

// Precision of positions written to D-files: 0, 2 or 5 decimals of the
// seconds (restored from the settings at start-up).
extern int16_t intDFilePrec;

// Time-out of the FTP window's transfers in seconds, set for the run by
// Tools > Options > FTP Timeout (10 to 120); 0 = not set, the window uses 30.
extern int16_t FTPTimeout;

// The running program's title ("Parvane" or "Lumbrate"): settings are kept
// under it and shared code tests it where the two programs differ.
extern std::string strProgramTitle;

// Back to the values the program has before start-up reads any file.
void ResetProgramWideDefaults();
