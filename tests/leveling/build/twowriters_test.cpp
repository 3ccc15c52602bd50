// Two programs writing one leveling file: the other program holds the
// file's write lock (a slow disk) and adds a line at the end of it, while
// this one starts a rewrite of its own. Each rewrite reads the file only
// once it holds the lock, so after both the other's line is in the file
// with the rewrite's change.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "dfilecheck/lineconvert.h"
#include "leveling/build/obsrewrite.h"
#include "leveling/build/renumber.h"
#include "leveling/common/programwide.h"
#include "leveling/translate/fieldutils.h"
#include "platform/fileops.h"
#include "store/programwide.h"
#include "support/otherwriter.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

class LevelingTwoWritersTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    strProgramTitle = "Lumbrate";
    dir_ = pvtest::MakeTempDir("levelingtwowriters");
  }
  fs::path dir_;
};

TEST_F(LevelingTwoWritersTest, TheOtherWriteIsInTheRewrittenFile) {
  struct Row {
    const char* name;
    const char* file;
    std::string before, otherLine;  // the file, and the line the other program adds
    std::function<std::string(const fs::path&)> ours;
    std::string wanted;  // the file after both
  };
  const std::string id = "000010*L1*VERTOBS QZV   EXAMPLE SURVEY PARTY";
  const Row rows[] = {
      {"an observation-file tool's pass", "LINE1.hgz", id + "\r\n000020*15*FIRST\r\n", "000030*15*OTHER\r\n",
       [](const fs::path& p) {
         return RewriteObsFile(p.string(), [](std::vector<std::string>& lines) {
           for (std::string& l : lines) l += " SEEN";
           return std::string();
         });
       },
       id + " SEEN\r\n000020*15*FIRST SEEN\r\n000030*15*OTHER SEEN\r\n"},
      {"the renumbering", "LINE1.hgz", id + "\r\n000020*15*FIRST\r\n", "000020*15*OTHER\r\n",
       [](const fs::path& p) { return RenumberFile(p.string()); },
       id + "\r\n000020*15*FIRST\r\n000030*15*OTHER\r\n000040*L1*\r\n"},
      {"a line conversion to CR LF", "LINE1.bok", "B 1\nC 2\n", "C 3\n",
       [](const fs::path& p) {
         std::string err;
         UnixToDos(p.string(), err);
         return err;
       },
       "B 1\r\nC 2\r\nC 3\r\n"},
      {"a D-file converted to LF ends", "job.dsc", "D 1\r\nT 2\r\n", "T 3\r\n",
       [](const fs::path& p) {
         std::string err;
         DosToUnix(p.string(), err);
         return err;
       },
       "D 1\nT 2\nT 3\n"},
      {"the times made 24-hour", "LINE1.bok", "X 1\r\n", "X 2\r\n",
       [](const fs::path& p) {
         int changed = 0;
         return ConvertTimesTo24Hour(p.string(), changed);
       },
       "X 1\r\nX 2\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path file = dir_ / row.file;
    pvtest::WriteBytes(file, row.before);
    strVertObsFileName = file.string();
    std::string ours;
    {
      pvtest::OtherWriter other(file, [&] {
        return ReplaceFileSafely(file, row.before + row.otherLine, OldVersion::Delete);
      });
      ASSERT_TRUE(other.started());
      ours = row.ours(file);
      EXPECT_EQ(other.Finish(), "");
    }
    EXPECT_EQ(ours, "");
    EXPECT_EQ(pvtest::ReadBytes(file), row.wanted);
  }
}

}  // namespace
