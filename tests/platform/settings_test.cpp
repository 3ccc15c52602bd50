/*
 * Checks that settings saved by program, section and key come back unchanged, and what reaches the
 * program's INI file on disk. The fixture gives a test its home folder first; the tests then go
 * through SaveSetting, GetSetting, HasSetting and DeleteSetting. A test that inspects the file
 * after saving calls SyncSettings in between. A test that puts an INI file in place by hand does
 * so before its first settings call.
 */
#include <gtest/gtest.h>

#include "platform/settings.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

class Settings : public ::testing::Test {
 protected:
  // Runs before each test. The tests reuse program and key names, so they count on finding nothing
  // saved by another one: a leftover LastDesFullName would break the "none" expectations below.
  void SetUp() override { home_ = pvtest::IsolateHome(); }
  fs::path IniFile(const std::string& title) const {
    return home_ / "config" / "ParvaneSuite" / (title + ".ini");
  }
  fs::path home_;
};

TEST_F(Settings, ValuesRoundTripExactly) {
  struct Case { std::string section, key, value; };
  // The values and keys carry characters that Qt's INI format treats specially: a leading @ marks
  // a typed value, a comma separates list items, a semicolon starts a comment, and a slash in a
  // key nests groups. The Cp1252 bytes are not valid UTF-8, so they must pass through as plain
  // bytes.
  const Case cases[] = {
      {"Settings", "LastDesDirectory", "C:\\Survey\\Jobs\\"},
      {"Settings", "LastDesFullName", "\\\\server\\share\\proj 1.des"},
      {"frmMain", "Top", "1234"},
      {"Settings", "Key With Spaces", "  leading and trailing  "},
      {"Section With Spaces", "k", "a, b, c"},
      {"Settings", "Quoted", "say \"hi\"; x=1 # not a comment"},
      {"Settings", "At", "@Variant(nothing)"},
      {"Settings", "Cp1252", "Caf\xE9 \x93quoted\x94 \x80"},
      {"Settings", "Lines", "one\r\ntwo"},
      {"Settings", "Empty", ""},
      {"Settings", "Slash/In\\Key", "/home/user/x"},
      {"General", "Plain", "General is a special name in Qt's INI files"},
      {"Settings", "Percent%20", "100%"},
  };
  // All cases are saved before the first is read, so a key that overwrote another one's value
  // would show up below.
  for (const Case& c : cases) SaveSetting("Parvane", c.section, c.key, c.value);
  SyncSettings("Parvane");
  ASSERT_TRUE(fs::exists(IniFile("Parvane")));
  for (const Case& c : cases) {
    EXPECT_TRUE(HasSetting("Parvane", c.section, c.key)) << c.key;
    // The fallback differs from each saved value, so a lost key cannot pass. For "Empty" the
    // answer must be the saved empty text, not "default".
    EXPECT_EQ(GetSetting("Parvane", c.section, c.key, "default"), c.value) << c.key;
  }
  // Other keys, sections and programs are separate.
  EXPECT_EQ(GetSetting("Parvane", "Settings", "Top", "none"), "none");
  EXPECT_EQ(GetSetting("Lumbrate", "frmMain", "Top", "none"), "none");
  // Asking for a Lumbrate setting just above must not have created a file for it.
  EXPECT_FALSE(fs::exists(IniFile("Lumbrate")));
}

TEST_F(Settings, KeysAndSectionsIgnoreCase) {
  SaveSetting("Parvane", "Settings", "LastDesFullName", "a.des");
  SaveSetting("Parvane", "settings", "LastDesFullname", "b.des");  // the same value
  // Read with a third spelling, the value is the one saved last.
  EXPECT_EQ(GetSetting("Parvane", "SETTINGS", "lastdesfullname"), "b.des");
  SyncSettings("Parvane");
  const std::string ini = pvtest::ReadBytes(IniFile("Parvane"));
  // The file keeps the spelling of the first save with the value of the second. The searches are
  // case-sensitive, so a second entry under the later spelling would fail the last check.
  EXPECT_NE(ini.find("[Settings]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("LastDesFullName=b.des"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("LastDesFullname"), std::string::npos) << ini;
}

// A settings file beside another spelling of its name ("parvane.ini", a
// file of its own on Linux) is the program's own: the other is neither read
// nor written.
TEST_F(Settings, AnotherSpellingOfTheFileIsNeverTaken) {
  fs::create_directories(IniFile("Parvane").parent_path());
  const fs::path other = IniFile("Parvane").parent_path() / "parvane.ini";
  const std::string otherBytes = "[Settings]\nLastDesFullName=other.des\n";
  pvtest::WriteBytes(other, otherBytes);
  // The other file holds this very key, so "none" proves that it was not read.
  EXPECT_EQ(GetSetting("Parvane", "Settings", "LastDesFullName", "none"), "none");
  SaveSetting("Parvane", "Settings", "LastDesFullName", "mine.des");
  SyncSettings("Parvane");
  EXPECT_EQ(pvtest::ReadBytes(other), otherBytes);
  EXPECT_NE(pvtest::ReadBytes(IniFile("Parvane")).find("LastDesFullName=mine.des"), std::string::npos);
  EXPECT_EQ(GetSetting("Parvane", "Settings", "LastDesFullName", "none"), "mine.des");
}

TEST_F(Settings, DeleteKeyOrWholeSection) {
  SaveSetting("Lumbrate", "frmMain", "Top", "1");
  SaveSetting("Lumbrate", "frmMain", "Left", "2");
  SaveSetting("Lumbrate", "Settings", "Units", "Meters");
  DeleteSetting("Lumbrate", "FRMMAIN", "top");
  EXPECT_FALSE(HasSetting("Lumbrate", "frmMain", "Top"));
  EXPECT_EQ(GetSetting("Lumbrate", "frmMain", "Left"), "2");
  // Without a key the whole section goes, again whatever its case; Left, which outlived the
  // deletion of Top, is now gone too.
  DeleteSetting("Lumbrate", "frmmain");
  EXPECT_FALSE(HasSetting("Lumbrate", "frmMain", "Left"));
  EXPECT_EQ(GetSetting("Lumbrate", "Settings", "Units"), "Meters");
  DeleteSetting("Lumbrate", "Nowhere", "Nothing");  // nothing to delete is fine
  EXPECT_EQ(GetSetting("Lumbrate", "frmMain", "Top", "centre"), "centre");
}

// A hand-edited file: unquoted commas and plain text still read back as text.
TEST_F(Settings, ReadsAHandWrittenIniFile) {
  fs::create_directories(IniFile("Parvane").parent_path());
  // After C++ escaping the file holds two backslashes in Path, which read back as one.
  pvtest::WriteBytes(IniFile("Parvane"),
                     "[Settings]\r\nCountry=US\r\nList=a,b,c\r\nPath=C:\\\\Jobs\r\n");
  EXPECT_EQ(GetSetting("Parvane", "Settings", "Country"), "US");
  EXPECT_EQ(GetSetting("Parvane", "Settings", "List"), "a,b,c");
  EXPECT_EQ(GetSetting("Parvane", "Settings", "Path"), "C:\\Jobs");
}

}  // namespace
