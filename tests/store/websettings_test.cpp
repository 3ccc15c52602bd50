// What the web-host and library boxes accept: a host must be an http(s)
// address naming a host, a library a file this user can read; empty is
// "not set" and always accepted.
#include <gtest/gtest.h>

#include <cctype>
#include <sys/stat.h>
#include <unistd.h>

#include "../support/statefixture.h"
#include "../support/testenv.h"
#include "store/programwide.h"
#include "store/websettings.h"

namespace {

class WebSettingsTest : public ProgramStateTest {};

TEST_F(WebSettingsTest, HostsAcceptedAndRefused) {
  struct Case {
    const char* text;
    bool accepted;
  };
  const Case cases[] = {
      {"", true},
      {"https://marks.example", true},
      {"http://127.0.0.1:8080/", true},
      {"HTTPS://Marks.Example/base", true},  // a path under which the pages live
      {"marks.example", false},              // no scheme
      {"ftp://marks.example", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"https:///path", false},
      {"https://:80", false},
      {"https://user@marks.example", false},  // credentials never go in the host
      {"https://marks.example/?q=1", false},
      {"https://marks.example/#top", false},
      {"https://marks example", false},
      {"https://marks.example\t", false},
      {"https://m\xE4rks.example", false},  // a name outside ASCII: its xn-- form is wanted
  };
  for (const Case& c : cases) {
    const std::string why = CheckWebHostText("The agency web host", c.text);
    EXPECT_EQ(why.empty(), c.accepted) << c.text << ": " << why;
    if (!c.accepted) {
      EXPECT_EQ(why.rfind("The agency web host must", 0), 0u) << why;
    }
  }
  EXPECT_NE(CheckWebHostText("The agency web host", "marks.example").find("http:// or https://"),
            std::string::npos);
}

TEST_F(WebSettingsTest, LibraryMustBeAReadableFile) {
  const auto dir = pvtest::MakeTempDir("lib");
  const auto lib = dir / "libconvert.so";
  pvtest::WriteBytes(lib, "x");
  EXPECT_EQ(CheckLibraryPath("The conversion library", ""), "");
  EXPECT_EQ(CheckLibraryPath("The conversion library", lib.string()), "");
  EXPECT_NE(CheckLibraryPath("The conversion library", (dir / "none.so").string()).find("Not a file: "),
            std::string::npos);
  EXPECT_NE(CheckLibraryPath("The conversion library", dir.string()).find("must be an existing file"),
            std::string::npos);
  if (geteuid() != 0) {  // root reads every file
    chmod(lib.c_str(), 0);
    EXPECT_NE(CheckLibraryPath("The conversion library", lib.string()).find("Not readable: "),
              std::string::npos);
    chmod(lib.c_str(), 0644);
  }
}

// A library typed in another case than the file and its folder on disk is
// the file: each part of the path is found in any case.
TEST_F(WebSettingsTest, LibraryTypedInAnotherCaseIsTheFile) {
  const auto dir = pvtest::MakeTempDir("Lib");
  pvtest::WriteBytes(dir / "LibConvert.so", "x");
  const std::string folder = dir.parent_path().string() + "/" + dir.filename().string();
  for (const std::string& typed : {folder + "/libconvert.so", folder + "/LIBCONVERT.SO"})
    EXPECT_EQ(CheckLibraryPath("The conversion library", typed), "") << typed;
  std::string upperFolder = dir.filename().string();
  for (char& c : upperFolder) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(CheckLibraryPath("The conversion library", (dir.parent_path() / upperFolder / "libCONVERT.so").string()), "");
  EXPECT_NE(CheckLibraryPath("The conversion library", folder + "/libconvert2.so").find("Not a file: "),
            std::string::npos);
}

TEST_F(WebSettingsTest, NotSetMessagesNameTheProgramsMenuPath) {
  strProgramTitle = "Parvane";
  EXPECT_EQ(AgencyHostNotSetMessage(),
            "The agency web host is not set. Enter it in Tools > Options > Web Hosts.");
  strProgramTitle = "Lumbrate";
  EXPECT_EQ(NamesHostNotSetMessage(),
            "The place-names web host is not set. Enter it in Tools > Options > Web Hosts and Library.");
  EXPECT_EQ(LibraryNotSetMessage(),
            "No conversion library file is set. Choose it in Tools > Options > Web Hosts and Library.");
}

}  // namespace
