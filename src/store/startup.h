#pragma once
// Start-up of both programs, the part that needs no window:
//  - the start-up file beside the program (Parvane.ini, Lumbrate.ini) that
//    names the support folder and the help file;
//  - the check that every support file the program needs is present;
//  - Defaults.txt into the program-wide defaults and the ellipsoid
//    (store/programwide.h);
//  - the splash wait on a clock of seconds since midnight.
//
// Line rule of the start-up file and Defaults.txt: the key is the text up to
// and including the first "=", compared in upper case; the value is the rest,
// never trimmed. A line without "=" has an empty key and is ignored, and so is
// an unknown key. Values that name a path (support folder, help file) keep the
// case they were written in, because the file system is case-sensitive; every
// other value is upper-cased. Lines may end in CR LF or a bare LF.
//
// Nothing here shows a message: missing files and problems come back as texts
// for the caller to show.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One line split after its first "=": key upper-cased and ending in "=",
// value as written. A line without "=" gives an empty key and value.
struct StartupLine {
  std::string key;
  std::string value;
};
StartupLine SplitStartupLine(std::string_view line);

// ASCII upper case (the keys and code values of these files are plain ASCII;
// other bytes are kept).
std::string UpperAscii(std::string_view text);

// What differs between the two programs' start-up.
struct StartupProfile {
  std::string iniName;      // "Parvane.ini"
  std::string acceptFile;   // a support folder is accepted only when it holds this file
  std::vector<std::string> requiredFiles;  // checked in this order; the last is Defaults.txt
  bool readsDatums = true;  // HORIZONTAL DATUM= and VERTICAL DATUM= are read
};
const StartupProfile& ParvaneStartup();
const StartupProfile& LumbrateStartup();

// The support folder a "SUPPORT FILE PATH=" value names, ending in "/": the
// value may end in "/", "\" or neither; backslashes count as separators; a
// relative value is taken from the program folder. Empty for an empty value.
std::string SupportFolderFromValue(const std::string& value, const std::filesystem::path& programFolder);

// Applies the start-up file's text to strSupportPath and strHelpFile. Every
// "SUPPORT FILE PATH=" line is judged by itself, so the last one decides;
// a folder without profile.acceptFile gives the program folder back.
void ApplyStartupText(std::string_view text, const std::filesystem::path& programFolder,
                      const StartupProfile& profile);

// Applies Defaults.txt's text to the program-wide defaults (later lines win)
// and computes dblEllipsoidEp2. Returns a problem text (empty when sound):
// an ELLIPSOID E2= below 0 or at least 1 has no second eccentricity; it is
// then left at 0.
std::string ApplyDefaultsText(std::string_view text, bool readsDatums);

// e2 / (1 - e2); 0 when e2 is below 0 or at least 1.
double SecondEccentricitySquared(double e2);

// The program folder followed by a separator.
std::string ProgramFolderPath(const std::filesystem::path& programFolder);

// The whole start-up check. strSupportPath becomes the program folder, then
// what the start-up file names; every missing file's name followed by CR LF is
// appended to ErrMsg (only the start-up file's name when that is missing);
// Defaults.txt is read when present. Support-file names are matched without
// regard to case. `problems` receives what ApplyDefaultsText reports.
void CheckLoadFiles(std::string& ErrMsg, const std::filesystem::path& programFolder,
                    const StartupProfile& profile, std::string* problems = nullptr);

// The support file `name` in strSupportPath, matched without regard to case;
// empty when it is not there.
std::filesystem::path SupportFile(const std::string& name);

// The splash time in seconds: 5 on a first run (no saved "Top" of the main
// window, i.e. `savedTop` empty), 2 after.
int SplashSeconds(const std::string& savedTop);

// Seconds since midnight (the default clock reads the local time).
using SecondsClock = std::function<double()>;
double SecondsSinceMidnight();

// Waits `seconds` by polling `clock` without processing any event. A clock
// that starts again at 0 after midnight still ends the wait after the full
// time. `pauseMs` rests the processor between readings. Returns the number
// of clock readings.
long BusyWait(double seconds, const SecondsClock& clock = SecondsSinceMidnight, int pauseMs = 0);
