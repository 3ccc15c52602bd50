#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/fileops.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "store/filestamp.h"
#include "support/otherwriter.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

TEST(FileStamp, EqualExactlyForTheSameBytes) {
  EXPECT_EQ(StampOfBytes("A\r\nB\r\n"), StampOfBytes("A\r\nB\r\n"));
  EXPECT_NE(StampOfBytes("A\r\nB\r\n"), StampOfBytes("A\r\nC\r\n"));
  // The same length, one byte moved.
  EXPECT_NE(StampOfBytes("AB"), StampOfBytes("BA"));
  // An empty file is a file; a missing one is not.
  EXPECT_NE(StampOfBytes(""), FileStamp{});

  const fs::path dir = pvtest::MakeTempDir("stamp");
  FileStamp s;
  EXPECT_EQ(StampOfFile((dir / "none.lvl").string(), s), "");
  EXPECT_FALSE(s.exists);
  pvtest::WriteBytes(dir / "a.lvl", "LINE\r\n");
  EXPECT_EQ(StampOfFile((dir / "a.lvl").string(), s), "");
  EXPECT_EQ(s, StampOfBytes("LINE\r\n"));
  // A folder in the file's place cannot be read as the file: the stamp stays.
  fs::create_directory(dir / "d.lvl");
  EXPECT_NE(StampOfFile((dir / "d.lvl").string(), s), "");
  EXPECT_EQ(s, StampOfBytes("LINE\r\n"));
  // A name that matches a file on disk in another letter case stamps that
  // file, which the window's write would replace: its change is seen.
  pvtest::WriteBytes(dir / "B.LVL", "UPPER\r\n");
  EXPECT_EQ(StampOfFile((dir / "b.lvl").string(), s), "");
  EXPECT_EQ(s, StampOfBytes("UPPER\r\n"));
  LoadedFile loaded;
  loaded.Load((dir / "b.lvl").string(), "UPPER\r\n");
  pvtest::WriteBytes(dir / "B.LVL", "CHANGED\r\n");
  std::string why;
  EXPECT_EQ(loaded.CompareWithDisk(why), LoadedFile::Since::Changed);
  fs::remove_all(dir);
}

// A window loads a file (or is given a text for it), the file is changed
// or not, the window writes: what it is asked and what it does.
struct WriteCase {
  const char* name;
  std::optional<std::string> onDiskAtLoad;  // nullopt: no file
  std::string shown;                        // the text the window was given
  std::optional<std::string> onDiskAtWrite; // nullopt: deleted; "\x01dir": a folder in its place
  MsgResult answer;
  WriteOver want;
  const char* askedStart;  // "" when nothing is asked
};

const WriteCase kWriteCases[] = {
    {"unchanged", "OLD\r\n", "OLD\r\n", "OLD\r\n", MsgResult::Cancel, WriteOver::Write, ""},
    // A caller that shows a listing and writes it to the file afterwards.
    {"the shown text written after the load", "OLD\r\n", "NEW\r\n", "NEW\r\n", MsgResult::Cancel,
     WriteOver::Write, ""},
    {"a listing shown before it was first written", std::nullopt, "NEW\r\n", "NEW\r\n",
     MsgResult::Cancel, WriteOver::Write, ""},
    {"changed, Yes", "OLD\r\n", "OLD\r\n", "NEW\r\n", MsgResult::Yes, WriteOver::Write,
     " was changed on disk after this window opened it."},
    {"changed, No", "OLD\r\n", "OLD\r\n", "NEW\r\n", MsgResult::No, WriteOver::ShowDisk,
     " was changed on disk after this window opened it."},
    {"changed, Cancel", "OLD\r\n", "OLD\r\n", "NEW\r\n", MsgResult::Cancel, WriteOver::Stop,
     " was changed on disk after this window opened it."},
    // The same length: a renumbered column.
    {"changed in place", "000010\r\n", "000010\r\n", "000020\r\n", MsgResult::No, WriteOver::ShowDisk,
     " was changed on disk after this window opened it."},
    {"emptied", "OLD\r\n", "OLD\r\n", "", MsgResult::No, WriteOver::ShowDisk,
     " was changed on disk after this window opened it."},
    {"made after a load of no file", std::nullopt, "", "NEW\r\n", MsgResult::Cancel, WriteOver::Stop,
     " was changed on disk after this window opened it."},
    {"deleted, Yes", "OLD\r\n", "OLD\r\n", std::nullopt, MsgResult::Yes, WriteOver::Write,
     " was deleted or renamed after this window opened it."},
    {"deleted, No", "OLD\r\n", "OLD\r\n", std::nullopt, MsgResult::No, WriteOver::Stop,
     " was deleted or renamed after this window opened it."},
    {"a folder in its place", "OLD\r\n", "OLD\r\n", "\x01dir", MsgResult::Yes, WriteOver::Stop,
     "Could not read "},
};

class AskBeforeWriteOverTest : public testing::TestWithParam<WriteCase> {};

TEST_P(AskBeforeWriteOverTest, AsksOnlyWhenTheFileChanged) {
  const WriteCase& c = GetParam();
  const fs::path dir = pvtest::MakeTempDir("writeover");
  const fs::path file = dir / "A.lvl";
  if (c.onDiskAtLoad) pvtest::WriteBytes(file, *c.onDiskAtLoad);
  LoadedFile loaded;
  loaded.Load(file.string(), c.shown);
  fs::remove(file);
  if (c.onDiskAtWrite && *c.onDiskAtWrite == "\x01dir") fs::create_directory(file);
  else if (c.onDiskAtWrite) pvtest::WriteBytes(file, *c.onDiskAtWrite);

  std::vector<std::string> asked;
  const Ask ask = [&](const std::string& text, MsgButtons, MsgIcon, const std::string& title) {
    asked.push_back(text);
    EXPECT_EQ(title, "Lumbrate");
    return c.answer;
  };
  EXPECT_EQ(AskBeforeWriteOver(loaded, ask, "Lumbrate"), c.want);
  if (std::string(c.askedStart).empty()) {
    EXPECT_TRUE(asked.empty());
  } else {
    ASSERT_EQ(asked.size(), 1u);
    // Every question names the file.
    EXPECT_NE(asked[0].find(file.string()), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find(c.askedStart), std::string::npos) << asked[0];
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, AskBeforeWriteOverTest, testing::ValuesIn(kWriteCases),
                         [](const testing::TestParamInfo<WriteCase>& i) {
                           std::string n;
                           for (const char ch : std::string(i.param.name))
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

TEST(LoadedFile, AWriteIsTheNewBaseAndForgetComparesNothing) {
  const fs::path dir = pvtest::MakeTempDir("wrote");
  const std::string file = (dir / "A.lvl").string();
  pvtest::WriteBytes(file, "OLD\r\n");
  LoadedFile loaded;
  loaded.Load(file, "OLD\r\n");
  pvtest::WriteBytes(file, "MINE\r\n");
  loaded.Wrote(file, nullptr);
  std::string why;
  EXPECT_EQ(loaded.CompareWithDisk(why), LoadedFile::Since::Changed);
  const std::string mine = "MINE\r\n";
  loaded.Wrote(file, &mine);
  EXPECT_EQ(loaded.CompareWithDisk(why), LoadedFile::Since::Unchanged);
  fs::remove(file);
  loaded.Wrote(file, nullptr);
  EXPECT_EQ(loaded.CompareWithDisk(why), LoadedFile::Since::Unchanged);
  loaded.Forget();
  pvtest::WriteBytes(file, "OTHER\r\n");
  const Ask never = [](const std::string& text, MsgButtons, MsgIcon, const std::string&) {
    ADD_FAILURE() << text;
    return MsgResult::Cancel;
  };
  EXPECT_EQ(AskBeforeWriteOver(loaded, never, "Lumbrate"), WriteOver::Write);
  fs::remove_all(dir);
}

// What the window decided on (the file as AskBeforeWriteOver compared it)
// against the file at the write, checked under the file's lock: the other
// program's write made meanwhile (or one still under way, waited for) is
// never written over.
TEST(LoadedFile, TheWriteChecksUnderTheLockThatTheFileIsAsDecided) {
  const fs::path dir = pvtest::MakeTempDir("decided");
  const std::string file = (dir / "A.hgz").string();
  struct Row {
    const char* what;
    std::optional<std::string> atAsk;    // nullopt: no file when asked
    std::optional<std::string> atWrite;  // nullopt: no file at the write
    bool otherWritesAtTheWrite;          // the other program holds the lock, then writes atWrite
    bool held;                           // the write may go on
  };
  const Row rows[] = {
      {"unchanged", "OLD\r\n", "OLD\r\n", false, true},
      {"touched to the same bytes", "OLD\r\n", "OLD\r\n", true, true},
      {"changed since the question", "OLD\r\n", "OTHER\r\n", false, false},
      {"changed by a write under way at the write", "OLD\r\n", "OTHER\r\n", true, false},
      {"gone, and still gone", std::nullopt, std::nullopt, false, true},
      {"gone, made again since", std::nullopt, "OTHER\r\n", false, false},
      {"deleted since", "OLD\r\n", std::nullopt, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove(file);
    if (row.atAsk) pvtest::WriteBytes(file, *row.atAsk);
    LoadedFile loaded;
    loaded.Load(file, row.atAsk.value_or("OLD\r\n"));
    FileStamp decided;
    const Ask yes = [](const std::string&, MsgButtons, MsgIcon, const std::string&) { return MsgResult::Yes; };
    ASSERT_EQ(AskBeforeWriteOver(loaded, yes, "Lumbrate", &decided), WriteOver::Write);
    FileWriteLock lock;
    std::string why;
    if (row.otherWritesAtTheWrite) {
      pvtest::OtherWriter other(
          file,
          [&] {
            FileChange change;
            if (std::string why = change.begin(file); !why.empty()) return why;
            return change.replace(*row.atWrite, OldVersion::Delete);
          },
          300);
      ASSERT_TRUE(other.started());
      why = TakeIfStillAsDecided(lock, file, decided);
      EXPECT_EQ(other.Finish(), "");
    } else {
      if (row.atWrite) pvtest::WriteBytes(file, *row.atWrite);
      else fs::remove(file);
      why = TakeIfStillAsDecided(lock, file, decided);
    }
    if (row.held) {
      EXPECT_EQ(why, "");
      if (row.atWrite) {
        EXPECT_EQ(WriteLocksHeldHere(), 1);
      }
    } else {
      EXPECT_EQ(why, ChangedSinceReadText(file));
      EXPECT_EQ(WriteLocksHeldHere(), 0);
    }
    lock.release();
    EXPECT_EQ(WriteLocksHeldHere(), 0);
  }
  fs::remove_all(dir);
}

}  // namespace
