// Start-up: the start-up file, the support-file check, Defaults.txt and the
// splash wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "startupfixture.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "store/programwide.h"
#include "store/startup.h"
#include "store/texthelpers.h"
#include "support/statefixture.h"

namespace fs = std::filesystem;
using pvtest::WriteBytes;

namespace {

class Startup : public ProgramStateTest {
 protected:
};

std::string Folder(const fs::path& p) { return ProgramFolderPath(p); }

TEST_F(Startup, SplitsAfterTheFirstEqualsSign) {
  struct Case {
    const char* line;
    const char* key;
    const char* value;
  } cases[] = {
      {"SUPPORT FILE PATH=/opt/Support/", "SUPPORT FILE PATH=", "/opt/Support/"},
      {"units=meters", "UNITS=", "meters"},
      {"Help File=/a/B.chm", "HELP FILE=", "/a/B.chm"},
      {"A=B=C", "A=", "B=C"},
      {"STATE= VA", "STATE=", " VA"},
      {" UNITS=FEET", " UNITS=", "FEET"},      // a blank before the key is part of it
      {"UNITS =FEET", "UNITS =", "FEET"},
      {"no equals sign here", "", ""},
      {"", "", ""},
      {"=value", "=", "value"},
      {"COP=ABC  ", "COP=", "ABC  "},          // values are not trimmed
  };
  for (const Case& c : cases) {
    const StartupLine l = SplitStartupLine(c.line);
    EXPECT_EQ(l.key, c.key) << c.line;
    EXPECT_EQ(l.value, c.value) << c.line;
  }
}

TEST_F(Startup, MissingStartupFileNamesOnlyItself) {
  const fs::path prog = pvtest::MakeTempDir("prog");
  // Support files are missing too, and a Defaults.txt sits in the program
  // folder: neither is looked at.
  WriteBytes(prog / "Defaults.txt", "UNITS=FEET\r\n");
  std::string err;
  CheckLoadFiles(err, prog, ParvaneStartup());
  EXPECT_EQ(err, "Parvane.ini\r\n");
  EXPECT_EQ(strSupportPath, Folder(prog));
  EXPECT_EQ(strDefUnits, "");
}

TEST_F(Startup, ErrMsgIsAppendedTo) {
  const fs::path prog = pvtest::MakeTempDir("prog");
  std::string err = "earlier\r\n";
  CheckLoadFiles(err, prog, ParvaneStartup());
  EXPECT_EQ(err, "earlier\r\nParvane.ini\r\n");
}

TEST_F(Startup, RepositorySupportFolderIsComplete) {
  const auto f = pvtest::MakeStartupFolders();
  std::string err, problem;
  CheckLoadFiles(err, f.program, ParvaneStartup(), &problem);
  EXPECT_EQ(err, "");
  EXPECT_EQ(problem, "");
  EXPECT_EQ(strSupportPath, f.support.string() + "/");
  // The shipped defaults: GRS 80, NAD 83 / NAVD 88, US, metres, N and W.
  EXPECT_DOUBLE_EQ(dblEllipsoidA, 6378137.0);
  EXPECT_DOUBLE_EQ(dblEllipsoidE2, 0.00669438002290);
  EXPECT_NEAR(dblEllipsoidEp2, 0.00673949677548, 1e-14);
  EXPECT_EQ(strDefHDatum, "83");
  EXPECT_EQ(strDefVDatum, "88");
  EXPECT_EQ(strDefCountry, "US");
  EXPECT_EQ(strDefUnits, "METERS");
  EXPECT_EQ(strDefHemi1, "N");
  EXPECT_EQ(strDefHemi2, "W");

  ResetProgramWideDefaults();
  WriteBytes(f.program / "Lumbrate.ini", "SUPPORT FILE PATH=" + f.support.string() + "\r\n");
  err.clear();
  CheckLoadFiles(err, f.program, LumbrateStartup());
  EXPECT_EQ(err, "");
  EXPECT_EQ(strSupportPath, f.support.string() + "/");
  EXPECT_EQ(strDefHDatum, "");  // the leveling program reads no datum keys
}

TEST_F(Startup, MissingSupportFilesAreListedInOrder) {
  const auto f = pvtest::MakeStartupFolders();
  // Removed out of list order; reported in list order, each with CR LF.
  fs::remove(ResolveSupportFile(f.support, "Usgs_maps.txt"));
  fs::remove(ResolveSupportFile(f.support, "Application.dat"));
  fs::remove(ResolveSupportFile(f.support, "Spell.doc"));
  std::string err;
  CheckLoadFiles(err, f.program, ParvaneStartup());
  EXPECT_EQ(err, "Application.dat\r\nUsgs_maps.txt\r\nSpell.doc\r\n");
  // Defaults.txt is still read.
  EXPECT_EQ(strDefUnits, "METERS");

  fs::remove(ResolveSupportFile(f.support, "Defaults.txt"));
  err.clear();
  CheckLoadFiles(err, f.program, ParvaneStartup());
  EXPECT_EQ(err, "Application.dat\r\nUsgs_maps.txt\r\nSpell.doc\r\nDefaults.txt\r\n");
}

TEST_F(Startup, RejectedSupportFolderLooksInTheProgramFolder) {
  const fs::path prog = pvtest::MakeTempDir("prog");
  const fs::path sup = pvtest::MakeTempDir("nozones");
  WriteBytes(sup / "Defaults.txt", "UNITS=FEET\r\n");
  WriteBytes(prog / "Parvane.ini", "SUPPORT FILE PATH=" + sup.string() + "/\r\n");
  std::string err;
  CheckLoadFiles(err, prog, ParvaneStartup());
  EXPECT_EQ(strSupportPath, Folder(prog));
  std::string all;
  for (const auto& name : ParvaneStartup().requiredFiles) all += name + "\r\n";
  EXPECT_EQ(err, all);  // all 34, in order, Defaults.txt last
  EXPECT_EQ(strDefUnits, "");
}

// The bundled tables keep the columns their readers take.
TEST_F(Startup, BundledTablesKeepTheirColumns) {
  const fs::path sup = pvtest::SupportDir();
  auto lines = [&](const char* name) {
    const std::string bytes = pvtest::ReadBytes(ResolveSupportFile(sup, name));
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') {
        EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << name << ": line end without CR";
        out.push_back(bytes.substr(start, i - 1 - start));
        start = i + 1;
      }
    }
    EXPECT_EQ(start, bytes.size()) << name << ": last line without CR LF";
    return out;
  };
  const auto ell = lines("Ellipsoid.dat");
  ASSERT_FALSE(ell.empty());
  // GRS 80 first, with the figures the project data window shows by default.
  EXPECT_EQ(ell[0].substr(40, 10), "6378137000");
  EXPECT_EQ(ell[0].substr(50, 10), "2982572221");
  EXPECT_EQ(ell[0].substr(60, 10), "6356752314");
  bool clarke = false;
  for (const auto& l : ell) {
    EXPECT_EQ(l.size(), 70u) << l;
    clarke = clarke || l.substr(0, 16) == "CLARK 1866      ";
  }
  EXPECT_TRUE(clarke);
  for (const char* name : {"Horizontal_Datum.dat", "Vertical_Datum.dat"})
    for (const auto& l : lines(name)) EXPECT_EQ(l[2], ' ') << name << ": " << l;
  const auto towns = lines("Towns.txt");
  EXPECT_LE(towns.size(), 32000u);
  for (const auto& l : towns) {
    // A town GeoNames files under no listed county ends after its state.
    ASSERT_TRUE(l.size() == 47 || (l.size() >= 49 && l.size() <= 73 && l[47] == ' ')) << l;
    EXPECT_EQ(l.substr(28, 1) + l.substr(42, 1) + l.substr(44, 1), "   ") << l;
    EXPECT_TRUE(l[43] == ' ' || l[43] == 'S') << l;
    EXPECT_EQ(l.substr(29, 13).find_first_not_of("0123456789"), std::string::npos) << l;
    EXPECT_EQ(l.substr(45, 2).find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << l;
  }
  for (const auto& l : lines("Rods.dat")) {
    EXPECT_EQ(l.size(), 107u);
    EXPECT_EQ(l.substr(6, 4), "*22*");
    EXPECT_NE(l.substr(13, 8).find_first_not_of(' '), std::string::npos);
  }
  for (const auto& l : lines("inst.dat")) {
    EXPECT_EQ(l.size(), 80u);
    EXPECT_EQ(l.substr(6, 4), "*20*");
  }
  for (const auto& l : lines("StateResetCodes.dat")) EXPECT_EQ(l.size(), 32u) << l;
  for (const auto& l : lines("Observers.txt")) EXPECT_GT(Val(l.substr(0, 3)), 0) << l;
  for (const auto& l : lines("Monucat.dat")) EXPECT_NE(l.find(';'), std::string::npos) << l;
}

// Every code a bundled code table offers is one the position form lets
// through and the D-file check accepts: a picked list line must never put
// a code into a record that the check then reports as invalid.
TEST_F(Startup, BundledCodeTablesOfferOnlyAcceptedCodes) {
  const fs::path sup = pvtest::SupportDir();
  auto lines = [&](const char* name) {
    std::vector<std::string> out;
    for (const std::string& l : SplitLines(pvtest::ReadBytes(ResolveSupportFile(sup, name))))
      if (!l.empty()) out.push_back(l);
    EXPECT_FALSE(out.empty()) << name;
    return out;
  };
  // `complete`: every accepted code has its line, so that each can be picked.
  struct FirstCharCase {
    const char* file;
    const char* accepted;
    bool complete;
  } firstChar[] = {
      {"Position_Source.dat", "AOS", true},
      {"Position_Order.dat", "AB01234", true},
      {"Position_Technique.dat", "12345ABCDEFGHIJLNPVWX", true},
      {"Elevation_Source.dat", "ABCFHMNOPRSUX", false},
      {"Elevation_Technique.dat", "ABDFGHNPT", false},
      {"Condition.dat", "GNOPSXY", true},
      {"Magnetism.dat", "ABHIMNOPRST", true},
      {"Vertical_Stability.dat", "ABCD", true},
      {"Satellite_Usage.dat", "YN", true},
      {"Application.dat", "FOT", true},
      {"Monumentation_Category.dat", "DLOR", true},
      // Agency group letters: the group boxes and the D-file check take A to M.
      {"Groups.dat", "ABCDEFGHIJKLM", true},
  };
  for (const auto& c : firstChar) {
    std::string seen;
    for (const std::string& l : lines(c.file)) {
      EXPECT_NE(std::string(c.accepted).find(l[0]), std::string::npos) << c.file << ": " << l;
      // One code a line: the code alone, or the code, "-" and its meaning.
      EXPECT_TRUE(l.size() == 1 || l[1] == '-') << c.file << ": " << l;
      seen += l[0];
    }
    if (c.complete) {
      for (char code : std::string(c.accepted))
        EXPECT_NE(seen.find(code), std::string::npos) << c.file << " lacks " << code;
    }
  }

  const std::vector<std::string> undergroundSettings = {"00", "02", "04", "15",
                                                        "16", "65", "66", "80"};
  auto isUndergroundSetting = [&](const std::string& code) {
    return std::find(undergroundSettings.begin(), undergroundSettings.end(), code) !=
           undergroundSettings.end();
  };
  auto isUndergroundType = [](const std::string& t) {
    for (const char* ok : {"A", "B", "C", "DD", "DE", "DH", "DO", "DR", "DS", "DZ", "E"})
      if (t == ok) return true;
    return t >= "G" && t <= "Z";
  };
  for (const std::string& l : lines("Underground_Setting.dat"))
    EXPECT_TRUE(isUndergroundSetting(l.substr(0, 2))) << l;
  for (const std::string& l : lines("Umonuset.dat")) {
    ASSERT_EQ(l.size(), 5u) << l;
    EXPECT_TRUE(isUndergroundType(TrimBlanks(l.substr(0, 2)))) << l;
    EXPECT_TRUE(isUndergroundSetting(l.substr(3, 2))) << l;
  }
  for (const std::string& l : lines("Monucat.dat")) {
    if (l.back() == 'U') {
      EXPECT_TRUE(isUndergroundType(l.substr(0, l.find(';')))) << l;
    }
  }
  // The datasheet writes "GEOID" + the code; the field holds four characters.
  for (const std::string& l : lines("GeoidModel.dat")) {
    EXPECT_LE(l.size(), 4u) << l;
    EXPECT_NE(l[0], 'G') << l;
  }
  // The zone look-up stops at the first state line with zone letters, so a
  // state that has county lines must have none of its own.
  bool stateHasLetters = false;
  for (const std::string& l : lines("TimeZones.dat")) {
    const bool letters = l.size() >= 70 && l[69] != ' ';
    if (l.compare(0, 2, "RB") == 0) stateHasLetters = letters;
    if (l.compare(0, 2, "RC") == 0) {
      EXPECT_FALSE(stateHasLetters) << "county line under a state with letters: " << l;
      EXPECT_TRUE(letters) << l;
    }
  }
}

TEST_F(Startup, LumbrateListsItsOwnFiles) {
  const auto f = pvtest::MakeStartupFolders();
  WriteBytes(f.program / "Lumbrate.ini", "SUPPORT FILE PATH=" + f.support.string() + "/\r\n");
  fs::remove(ResolveSupportFile(f.support, "Country.dat"));
  fs::remove(ResolveSupportFile(f.support, "Defaults.txt"));
  std::string err;
  CheckLoadFiles(err, f.program, LumbrateStartup());
  EXPECT_EQ(err, "Country.dat\r\nDefaults.txt\r\n");
}

TEST_F(Startup, SupportFolderSeparatorsAndCase) {
  const fs::path prog = pvtest::MakeTempDir("prog");
  const fs::path sup = pvtest::MakeTempDir("Mixed_Case_Support");
  WriteBytes(sup / "Zones.txt", "");  // accepted without regard to the name's case
  const std::string s = sup.string();
  struct Case {
    std::string value;
    bool accepted;
  } cases[] = {
      {s + "/", true},
      {s + "\\", true},
      {s, true},
      {s + "//", true},
      {s + "/ ", false},                 // not trimmed: a trailing blank names another folder
      {pvtest::MakeTempDir("empty").string() + "/", false},  // no zones.txt there
      {"", false},
  };
  for (const Case& c : cases) {
    ResetProgramWideDefaults();
    ApplyStartupText("SUPPORT FILE PATH=" + c.value + "\r\n", prog, ParvaneStartup());
    EXPECT_EQ(strSupportPath, c.accepted ? s + "/" : Folder(prog)) << "[" << c.value << "]";
  }
  // The value keeps its case: an upper-cased path would not exist here.
  ApplyStartupText("support file path=" + s + "/\r\nhelp file=/Docs/Parvane.chm\r\n", prog,
                   ParvaneStartup());
  EXPECT_EQ(strSupportPath, s + "/");
  EXPECT_EQ(strHelpFile, "/Docs/Parvane.chm");
}

// The start-up file names the support folder in another case than the
// folder on disk (the old system matched every part of a path in any
// case): the folder is found and kept under its own spelling, and every
// support file is read from it.
TEST_F(Startup, SupportFolderNamedInAnotherCase) {
  const fs::path prog = pvtest::MakeTempDir("prog");
  const fs::path pv = pvtest::MakeTempDir("pv");
  fs::create_directories(pv / "support");
  for (const auto& name : ParvaneStartup().requiredFiles)
    fs::copy_file(ResolveSupportFile(pvtest::SupportDir(), name), pv / "support" / name);
  for (const std::string& value : {pv.string() + "/SUPPORT/", pv.string() + "/Support", pv.string() + "/support/"}) {
    SCOPED_TRACE(value);
    ResetProgramWideDefaults();
    WriteBytes(prog / "Parvane.ini", "SUPPORT FILE PATH=" + value + "\r\n");
    std::string err;
    CheckLoadFiles(err, prog, ParvaneStartup());
    EXPECT_EQ(err, "");
    EXPECT_EQ(strSupportPath, pv.string() + "/support/");
  }
}

TEST_F(Startup, LastSupportLineDecides) {
  const fs::path prog = pvtest::MakeTempDir("prog");
  const fs::path sup = pvtest::MakeTempDir("sup");
  WriteBytes(sup / "zones.txt", "");
  const std::string good = "SUPPORT FILE PATH=" + sup.string() + "/\r\n";
  const std::string bad = "SUPPORT FILE PATH=/no/such/folder/\r\n";
  ApplyStartupText(good + bad, prog, ParvaneStartup());
  EXPECT_EQ(strSupportPath, Folder(prog));
  ApplyStartupText(bad + good, prog, ParvaneStartup());
  EXPECT_EQ(strSupportPath, sup.string() + "/");
}

TEST_F(Startup, RelativeSupportFolderIsTakenFromTheProgramFolder) {
  const fs::path prog = pvtest::MakeTempDir("prog");
  fs::create_directories(prog / "support");
  WriteBytes(prog / "support" / "zones.txt", "");
  ApplyStartupText("SUPPORT FILE PATH=support\r\n", prog, ParvaneStartup());
  EXPECT_EQ(strSupportPath, Folder(prog) + "support/");
}

TEST_F(Startup, UntidyStartupFilesStillStart) {
  // Blank lines, lines without "=", unknown keys, LF-only ends and trailing
  // blanks after other keys' values.
  const auto f = pvtest::MakeStartupFolders(false);
  WriteBytes(f.program / "Parvane.ini",
             "\n; Parvane start-up file\nNONSENSE\nCOLOUR=BLUE\n\n"
             "HELP FILE=/usr/share/doc/parvane.chm   \n"
             "SUPPORT FILE PATH=" + f.support.string() + "\n\n");
  std::string err;
  CheckLoadFiles(err, f.program, ParvaneStartup());
  EXPECT_EQ(err, "");
  EXPECT_EQ(strSupportPath, f.support.string() + "/");
  EXPECT_EQ(strHelpFile, "/usr/share/doc/parvane.chm   ");
}

TEST_F(Startup, DefaultsValues) {
  const std::string text =
      "HORIZONTAL DATUM=83\r\n"
      "vertical datum=lt\r\n"
      "ELLIPSOID A=6378206.4 metres\r\n"   // only the leading number counts
      "ELLIPSOID E2=0.006768658\r\n"
      "SPC ZONE1=VA N\r\nSPC ZONE2=VA S\r\nSPC ZONE3=\r\nSPC ZONE4=MD\r\nSPC ZONE5=DC\r\n"
      "COUNTRY=us\r\n"
      "STATE= VA\r\n"                      // the blank stays part of the state code
      "GROUP=N\r\nAGENCY=QZV\r\nCOP=abc\r\n"
      "UNITS=meters\r\n"
      "HEMI1=N\r\nHEMI2=W\r\n"
      "NEWMARKCAT=D\r\nNEWMARKTYPE=B\r\nNEWMARKMAGCODE=n\r\nNEWMARKSETCODE=7\r\nNEWMARKSTABILITY=b\r\n"
      "UNITS=feet\r\n"                     // a later line wins
      "first order class i=0.5\r\n";       // the leveling tolerances are not for us
  EXPECT_EQ(ApplyDefaultsText(text, true), "");
  EXPECT_EQ(strDefHDatum, "83");
  EXPECT_EQ(strDefVDatum, "LT");
  EXPECT_DOUBLE_EQ(dblEllipsoidA, 6378206.4);
  EXPECT_DOUBLE_EQ(dblEllipsoidE2, 0.006768658);
  EXPECT_DOUBLE_EQ(dblEllipsoidEp2, 0.006768658 / (1 - 0.006768658));
  EXPECT_EQ(strDefSPCZone1, "VA N");
  EXPECT_EQ(strDefSPCZone2, "VA S");
  EXPECT_EQ(strDefSPCZone3, "");
  EXPECT_EQ(strDefSPCZone4, "MD");
  EXPECT_EQ(strDefSPCZone5, "DC");
  EXPECT_EQ(strDefCountry, "US");
  EXPECT_EQ(strDefState, " VA");
  EXPECT_EQ(strDefGroup, "N");
  EXPECT_EQ(strDefAgency, "QZV");
  EXPECT_EQ(strDefCOP, "ABC");
  EXPECT_EQ(strDefUnits, "FEET");
  EXPECT_EQ(strDefHemi1, "N");
  EXPECT_EQ(strDefHemi2, "W");
  EXPECT_EQ(strDefNewMarkCat, "D");
  EXPECT_EQ(strDefNewMarkType, "B");
  EXPECT_EQ(strDefNewMarkMagCode, "N");
  EXPECT_EQ(strDefNewMarkSetCode, "7");
  EXPECT_EQ(strDefNewMarkStability, "B");
}

TEST_F(Startup, DefaultsWithoutEllipsoidLeaveZero) {
  EXPECT_EQ(ApplyDefaultsText("UNITS=METERS\nCOUNTRY=US\n", true), "");
  EXPECT_EQ(dblEllipsoidA, 0);
  EXPECT_EQ(dblEllipsoidE2, 0);
  EXPECT_EQ(dblEllipsoidEp2, 0);
  EXPECT_EQ(strDefUnits, "METERS");  // LF-only ends are read line by line
}

TEST_F(Startup, DefaultsUntidyLines) {
  const std::string text = "\r\n\r\nJUST TEXT\r\nUNKNOWN KEY=1\r\nUNITS=METERS  \r\n"
                           "ELLIPSOID A=   6378137\r\nCOUNTRY=US";  // last line without an end
  EXPECT_EQ(ApplyDefaultsText(text, true), "");
  EXPECT_EQ(strDefUnits, "METERS  ");
  EXPECT_DOUBLE_EQ(dblEllipsoidA, 6378137.0);
  EXPECT_EQ(strDefCountry, "US");
}

TEST_F(Startup, EccentricityOutsideItsRangeIsReported) {
  for (const char* e2 : {"1", "1.5", "-0.1"}) {
    ResetProgramWideDefaults();
    const std::string problem = ApplyDefaultsText(std::string("ELLIPSOID E2=") + e2 + "\r\n", true);
    EXPECT_NE(problem, "") << e2;
    EXPECT_EQ(dblEllipsoidEp2, 0) << e2;
    EXPECT_TRUE(std::isfinite(dblEllipsoidEp2));
  }
}

TEST_F(Startup, LumbrateReadsNoDatums) {
  strDefHDatum = "XX";
  ApplyDefaultsText("HORIZONTAL DATUM=NAD 83\r\nVERTICAL DATUM=NAVD 88\r\n", false);
  EXPECT_EQ(strDefHDatum, "XX");
  EXPECT_EQ(strDefVDatum, "");
}

TEST_F(Startup, SplashTime) {
  EXPECT_EQ(SplashSeconds(""), 5);
  EXPECT_EQ(SplashSeconds("1200"), 2);
  EXPECT_EQ(SplashSeconds("0"), 2);
}

TEST_F(Startup, BusyWaitFollowsTheClock) {
  struct Case {
    double start, step, seconds;
    double minEnd;  // the clock must have moved at least this far
  } cases[] = {
      {3600.0, 0.25, 5, 3605.0},
      {3600.0, 0.25, 2, 3602.0},
      // Across midnight the clock starts again at 0; the wait still ends.
      {86398.5, 0.5, 5, 3.5},
  };
  for (const Case& c : cases) {
    double t = c.start;
    const long readings = BusyWait(c.seconds, [&] {
      const double now = t;
      t += c.step;
      if (t >= 86400.0) t -= 86400.0;
      return now;
    });
    EXPECT_EQ(readings, static_cast<long>(c.seconds / c.step) + 1) << c.start;
  }
}

}  // namespace
