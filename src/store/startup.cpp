/*
 * Turns two small key and value texts into program-wide settings and gathers the names of missing
 * support files. CheckLoadFiles drives the rest: it finds the start-up file, lets ApplyStartupText
 * settle strSupportPath, looks up the required files through SupportFile and hands the last one's
 * text to ApplyDefaultsText. That order matters, because SupportFile searches whatever folder
 * strSupportPath names at the time. The splash timing at the end stands apart and uses none of
 * these settings.
 */
#include "store/startup.h"
#include "store/pathhelpers.h"

#include <chrono>
#include <ctime>
#include <sstream>
#include <thread>

#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "store/programwide.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

namespace {

const char* const kCrLf = "\r\n";

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  // Plain range tests instead of a library call keep the result independent of the locale.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

StartupLine SplitStartupLine(std::string_view line) {
  StartupLine r;
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return r;
  // The "=" stays in the key, so the keys compared later are written with it. Blanks are not
  // trimmed: "State=Ohio" gives "STATE=", but "State =Ohio" gives "STATE =", which matches
  // nothing.
  r.key = UpperAscii(line.substr(0, eq + 1));
  r.value = std::string(line.substr(eq + 1));
  return r;
}

const StartupProfile& ParvaneStartup() {
  // Built at the first call and kept for the whole run, so the returned reference stays valid.
  // Defaults.txt must stay last in the list, because CheckLoadFiles takes the last entry as the
  // defaults file.
  static const StartupProfile p{
      "Parvane.ini",
      "zones.txt",
      {"Abbreviations.txt", "Application.dat", "Condition.dat", "Contrib.dat", "Country.dat",
       "Elevation_Source.dat", "Elevation_Technique.dat", "GeoidModel.dat", "Groups.dat",
       "Horizontal_Datum.dat", "Ellipsoid.dat", "Magnetism.dat", "Monucat.dat",
       "Monument_Category.dat", "Monumentation_Category.dat", "Monument.dat",
       "Position_Order.dat", "Position_Source.dat", "Position_Technique.dat", "RefObj.dat",
       "Satellite_Usage.dat", "Setting.dat", "Settings2.txt", "SMonuset.dat", "Towns.txt",
       "Umonuset.dat", "Underground_Setting.dat", "Usgs_maps.txt", "Vertical_Datum.dat",
       "Vertical_Stability.dat", "Zones.txt", "UserDictionary.txt", "Spell.doc",
       "Defaults.txt"},
      true};
  return p;
}

const StartupProfile& LumbrateStartup() {
  // The accepting file inst.dat is not among the required files, so its absence only sends the
  // support path back to the program folder and is not reported by name.
  static const StartupProfile p{
      "Lumbrate.ini",
      "inst.dat",
      {"Contrib.dat", "Country.dat", "Groups.dat", "Rods.dat", "TimeZones.dat",
       "Horizontal_Datum.dat", "Vertical_Datum.dat", "Ellipsoid.dat", "Observers.txt",
       "Monument.dat", "Zones.txt", "Setting.dat", "StateResetCodes.dat", "Defaults.txt"},
      false};
  return p;
}

std::string ProgramFolderPath(const fs::path& programFolder) {
  std::string s = programFolder.generic_string();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

std::string SupportFolderFromValue(const std::string& value, const fs::path& programFolder) {
  if (value.empty()) return {};
  std::string v = value;
#ifndef _WIN32
  // Outside Windows a backslash is an ordinary character in a file name, so it has to be turned
  // into a separator before the path is built.
  for (char& c : v)
    if (c == '\\') c = '/';
#endif
  while (v.size() > 1 && IsSeparator(v.back()) && IsSeparator(v[v.size() - 2])) v.pop_back();
  // At most one separator is left at the end by now, so "data", "data/" and "data//" all become
  // "data/". The early return for an empty value keeps back() valid.
  if (!IsSeparator(v.back())) v += '/';
  fs::path p(v);
  // Kept as the folder is spelt on disk (every part found in any case), so
  // every support file's name is built on the folder's own spelling.
  if (p.is_relative()) return disk::Find(ProgramFolderPath(programFolder) + v);
  return disk::Find(v);
}

void ApplyStartupText(std::string_view text, const fs::path& programFolder,
                      const StartupProfile& profile) {
  for (const std::string& line : SplitLines(text)) {
    const StartupLine l = SplitStartupLine(line);
    if (l.key == "SUPPORT FILE PATH=") {
      // The candidate folder is tested directly, not through SupportFile, which would still search
      // the folder set before this line.
      const std::string folder = SupportFolderFromValue(l.value, programFolder);
      if (!folder.empty() && !ResolveSupportFile(folder, profile.acceptFile).empty())
        strSupportPath = folder;
      else
        strSupportPath = ProgramFolderPath(programFolder);
    } else if (l.key == "HELP FILE=") {
      strHelpFile = l.value;
    }
  }
}

double SecondEccentricitySquared(double e2) {
  // Written as a negated comparison so that a NaN gives 0 too. Shutting out 1 and above avoids a
  // division by zero or a negative result.
  if (!(e2 >= 0.0) || e2 >= 1.0) return 0.0;
  return e2 / (1.0 - e2);
}

std::string ApplyDefaultsText(std::string_view text, bool readsDatums) {
  struct Key {
    const char* key;
    std::string* target;
  };
  // Each key must be in upper case and end in "=", as SplitStartupLine delivers it, or its line is
  // silently ignored.
  const Key textKeys[] = {
      {"SPC ZONE1=", &strDefSPCZone1},   {"SPC ZONE2=", &strDefSPCZone2},
      {"SPC ZONE3=", &strDefSPCZone3},   {"SPC ZONE4=", &strDefSPCZone4},
      {"SPC ZONE5=", &strDefSPCZone5},   {"COUNTRY=", &strDefCountry},
      {"STATE=", &strDefState},          {"GROUP=", &strDefGroup},
      {"AGENCY=", &strDefAgency},        {"COP=", &strDefCOP},
      {"UNITS=", &strDefUnits},          {"HEMI1=", &strDefHemi1},
      {"HEMI2=", &strDefHemi2},          {"NEWMARKCAT=", &strDefNewMarkCat},
      {"NEWMARKTYPE=", &strDefNewMarkType}, {"NEWMARKMAGCODE=", &strDefNewMarkMagCode},
      {"NEWMARKSETCODE=", &strDefNewMarkSetCode}, {"NEWMARKSTABILITY=", &strDefNewMarkStability},
  };
  for (const std::string& line : SplitLines(text)) {
    const StartupLine l = SplitStartupLine(line);
    if (l.key.empty()) continue;
    if (l.key == "ELLIPSOID A=") {
      dblEllipsoidA = Val(l.value);
      continue;
    }
    if (l.key == "ELLIPSOID E2=") {
      dblEllipsoidE2 = Val(l.value);
      continue;
    }
    // When readsDatums is false the datum lines run on to the table below, which has no such keys,
    // and so change nothing.
    if (readsDatums && l.key == "HORIZONTAL DATUM=") {
      strDefHDatum = UpperAscii(l.value);
      continue;
    }
    if (readsDatums && l.key == "VERTICAL DATUM=") {
      strDefVDatum = UpperAscii(l.value);
      continue;
    }
    for (const Key& k : textKeys) {
      if (l.key == k.key) {
        *k.target = UpperAscii(l.value);
        break;
      }
    }
  }
  // Worked out after the loop, so the last E2 line counts; without one, the value dblEllipsoidE2
  // already held is used.
  dblEllipsoidEp2 = SecondEccentricitySquared(dblEllipsoidE2);
  // The same range test as in SecondEccentricitySquared; change both together, or the message and
  // the zero no longer agree. dblEllipsoidE2 itself keeps the value as read.
  if (!(dblEllipsoidE2 >= 0.0) || dblEllipsoidE2 >= 1.0)
    return "ELLIPSOID E2= in Defaults.txt must be at least 0 and below 1; "
           "the second eccentricity squared is set to 0.";
  return {};
}

fs::path SupportFile(const std::string& name) {
  if (strSupportPath.empty()) return {};
  return ResolveSupportFile(strSupportPath, name);
}

void CheckLoadFiles(std::string& ErrMsg, const fs::path& programFolder,
                    const StartupProfile& profile, std::string* problems) {
  // Set before anything can fail, so that a missing start-up file still leaves a folder to search.
  strSupportPath = ProgramFolderPath(programFolder);
  const fs::path ini = ResolveSupportFile(programFolder, profile.iniName);
  std::string iniText;
  // ReadWholeFile answers with an empty text on success, so a file that is found but cannot be
  // read is reported like a missing one.
  if (ini.empty() || !ReadWholeFile(ini.string(), iniText).empty()) {
    ErrMsg += profile.iniName + kCrLf;
    return;
  }
  ApplyStartupText(iniText, programFolder, profile);

  const auto& files = profile.requiredFiles;
  // Stops before the last entry, which is handled below because it must be readable and not merely
  // present.
  for (size_t i = 0; i + 1 < files.size(); ++i)
    if (SupportFile(files[i]).empty()) ErrMsg += files[i] + kCrLf;

  const std::string& defaultsName = files.back();
  const fs::path defaults = SupportFile(defaultsName);
  std::string defaultsText;
  if (defaults.empty() || !ReadWholeFile(defaults.string(), defaultsText).empty()) {
    ErrMsg += defaultsName + kCrLf;
    return;
  }
  const std::string problem = ApplyDefaultsText(defaultsText, profile.readsDatums);
  // Reached only when the defaults were read; after an early return the caller's text is left as
  // it was.
  if (problems) *problems = problem;
}

int SplashSeconds(const std::string& savedTop) { return savedTop.empty() ? 5 : 2; }

double SecondsSinceMidnight() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The fraction comes from the same reading as the whole seconds, so the two cannot fall on
  // different sides of a second. At 01:02:03.5 the result is 3600 + 120 + 3 + 0.5 = 3723.5.
  const double frac =
      duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000 / 1e6;
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
}

long BusyWait(double seconds, const SecondsClock& clock, int pauseMs) {
  long readings = 1;
  double last = clock();
  // Summed from the steps between readings, not measured from the start, so passing midnight costs
  // nothing: from 86399.5 to 0.25 the step is 0.75 seconds. With `seconds` at 0 or below the loop
  // is skipped and 1 is returned.
  double elapsed = 0.0;
  while (elapsed < seconds) {
    if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    const double now = clock();
    ++readings;
    // After midnight the clock starts again at 0: count on from there.
    elapsed += now >= last ? now - last : now + 86400.0 - last;
    last = now;
  }
  return readings;
}
