// The FTP window's local file helpers: renames that never replace, names
// that stay inside their folder, capitalised folder names, file dates in UTC.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/testenv.h"
#include "filetools/modtime.h"
#include "filetools/pcfiles.h"
#include "platform/oldtext.h"

namespace fs = std::filesystem;

namespace {

// Each pair names a source and a target that both exist, covering file and folder on either side.
// An empty answer means renamed; any other text is the reason for the refusal.
TEST(PcFilesRename, NeverReplacesWhatIsThere) {
  const fs::path dir = pvtest::MakeTempDir("ren");
  pvtest::WriteBytes(dir / "file1", "1");
  pvtest::WriteBytes(dir / "file2", "2");
  fs::create_directory(dir / "folder1");
  fs::create_directory(dir / "empty");
  pvtest::WriteBytes(dir / "folder1" / "in", "i");
  // A plain rename would replace the second file, and the empty folder.
  const struct {
    const char* from;
    const char* to;
  } cases[] = {{"file1", "file2"}, {"folder1", "empty"}, {"file1", "empty"}, {"folder1", "file2"}};
  for (const auto& c : cases) {
    const std::string why = RenameWithoutReplacing((dir / c.from).string(), (dir / c.to).string());
    EXPECT_NE(why, "") << c.from << " -> " << c.to;
  }
  // Checked after all four refusals, so a move that was half done and still reported as refused
  // would show here.
  EXPECT_EQ(pvtest::ReadBytes(dir / "file1"), "1");
  EXPECT_EQ(pvtest::ReadBytes(dir / "file2"), "2");
  EXPECT_EQ(pvtest::ReadBytes(dir / "folder1" / "in"), "i");
  EXPECT_TRUE(fs::is_directory(dir / "empty"));

  // With a free target the folder moves together with its contents.
  EXPECT_EQ(RenameWithoutReplacing((dir / "folder1").string(), (dir / "moved").string()), "");
  EXPECT_EQ(pvtest::ReadBytes(dir / "moved" / "in"), "i");
  EXPECT_NE(RenameWithoutReplacing((dir / "gone").string(), (dir / "x").string()), "");
  fs::remove_all(dir);
}

TEST(PcFilesNames, RefusedAndCapitalised) {
  // The last name is built with its length, because a plain literal would end at the NUL and test
  // just "a".
  for (const std::string& bad : {std::string(), std::string("."), std::string(".."), std::string("a/b"),
                                 std::string("/"), std::string("a\0b", 3)})
    EXPECT_NE(NameRefusal(bad), "") << bad;
  EXPECT_EQ(NameRefusal("My data"), "");
  EXPECT_EQ(NameRefusal(".hidden"), "");
  EXPECT_EQ(CapitalisedName("MY DATA"), "My data");
  EXPECT_EQ(CapitalisedName("new Folder"), "New folder");
  // The C is written as \x43 because a hex escape runs on through every hex digit after it, and C
  // is one. The two-byte first letter stays whole.
  EXPECT_EQ(CapitalisedName("\xc3\x89\x43OLE"), "\xc3\x89\x63ole");  // "ÉCOLE" -> "École"
  EXPECT_EQ(CapitalisedName(""), "");
  // The root already ends in a slash, so none is added.
  EXPECT_EQ(JoinPath("/", "a"), "/a");
  EXPECT_EQ(JoinPath("/x", "a"), "/x/a");
}

TEST(PcFilesTimes, UtcDatesAndMissingFiles) {
  // Dates count days from 1899-12-30, which puts the Unix epoch at 25569.
  EXPECT_DOUBLE_EQ(FileTimeToDate({0, 0}), 25569.0);
  // 2024-03-02 04:30:15 UTC.
  const double d = FileTimeToDate({1709353815, 0});
  // In this format "nn" is the minutes, since "mm" is the month. 1709353815 seconds are 19784 days
  // and 16215 seconds, or 04:30:15, whatever the local time zone.
  EXPECT_EQ(FormatDate(d, "mm/dd/yyyy hh:nn:ss"), "03/02/2024 04:30:15");
  EXPECT_DOUBLE_EQ(SystemTimeToDate({2024, 3, 2, 4, 30, 15}), d);

  // -1 marks the values as untouched: a failed call must not write to them.
  double created = -1, accessed = -1, written = -1;
  EXPECT_FALSE(GetFileDateTimes("/nonexistent/file", created, accessed, written));
  EXPECT_EQ(created, -1);
  EXPECT_EQ(written, -1);
}

}  // namespace
