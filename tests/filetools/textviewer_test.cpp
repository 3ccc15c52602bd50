// The text viewer's logic: the line pick, Find Next and Replace All, the
// typing filter, the panel texts, the record-line helpers, the way bytes are
// shown and come back, and Save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "filetools/textviewer.h"
#include "platform/fileops.h"
#include "support/testenv.h"

namespace fs = std::filesystem;
using pvtest::ReadBytes;
using pvtest::WriteBytes;

namespace {

// A literal's bytes, NULs included.
template <std::size_t N>
std::string Bytes(const char (&s)[N]) {
  return std::string(s, N - 1);
}

struct PickCase {
  const char* name;
  std::string text;
  long long caret;
  EditMode mode;
  LinePick::Kind kind;
  std::string picked;  // text[start, start + length)
};

TEST(LinePick, Cases) {
  const std::string three = "AAA\r\nBBB\r\nCCC\r\n";
  const std::string pids = "AB1234 X\r\nCD5678 Y\r\n";
  const PickCase cases[] = {
      {"inside line 2", three, 7, EditMode::Linebyline, LinePick::Select, "BBB\r\n"},
      {"end of line 2", three, 8, EditMode::Linebyline, LinePick::Select, "BBB\r\n"},
      {"first line", three, 1, EditMode::Linebyline, LinePick::Select, "AAA\r\n"},
      // The forward search starts at the character before the caret: the LF
      // just behind it, so a click in the first column selects nothing.
      {"first column", three, 5, EditMode::Linebyline, LinePick::Select, ""},
      {"start of text", three, 0, EditMode::Linebyline, LinePick::Nothing, ""},
      {"start of text PID", pids, 0, EditMode::PID, LinePick::Nothing, ""},
      {"last line without LF", "AAA\r\nBBB", 7, EditMode::Linebyline, LinePick::Problem, ""},
      {"last line without LF PID", "AAA\r\nBBB", 7, EditMode::PID, LinePick::Problem, ""},
      {"no LF at all", "ABCDEFGH", 3, EditMode::Linebyline, LinePick::Select, ""},
      {"no LF at all PID", "ABCDEFGH", 3, EditMode::PID, LinePick::Select, "ABCDEF"},
      {"PID line 2", pids, 12, EditMode::PID, LinePick::Select, "CD5678"},
      {"PID after a leading blank", "X\r\n CD5678 Y\r\n", 6, EditMode::PID, LinePick::Select,
       "CD5678"},
      // A line that begins with a blank is picked whole in line-by-line mode.
      {"blank-led record", "X\r\n B\r\n", 5, EditMode::Linebyline, LinePick::Select, " B\r\n"},
      {"PID short line runs on", "AB\r\nCDEFGH\r\n", 1, EditMode::PID, LinePick::Select,
       "AB\r\nCD"},
      {"PID short at end", "XX\r\nAB\r\n", 5, EditMode::PID, LinePick::Select, "AB\r\n"},
      {"caret past the end", three, 99, EditMode::Linebyline, LinePick::Select, ""},
      {"LF-only text", "AAA\nBBB\nCCC\n", 6, EditMode::Linebyline, LinePick::Select, "BBB\n"},
      {"View ignores clicks", three, 7, EditMode::View, LinePick::Nothing, ""},
      {"Edit ignores clicks", three, 7, EditMode::Edit, LinePick::Nothing, ""},
  };
  for (const PickCase& c : cases) {
    const LinePick p = PickLine(c.text, c.caret, c.mode);
    EXPECT_EQ(p.kind, c.kind) << c.name;
    if (p.kind == LinePick::Select) {
      EXPECT_EQ(c.text.substr(p.start, p.length), c.picked) << c.name;
    }
  }
}

TEST(FindNext, MatchAtFirstCharacterAndOnward) {
  const std::string text = "Abc abc ABC";
  long long pos = 0;
  FindMatch m = FindNextMatch(text, "ABC", pos);
  ASSERT_TRUE(m.found);
  EXPECT_EQ(m.start, 0);
  EXPECT_EQ(pos, 3);
  m = FindNextMatch(text, "ABC", pos);  // the small letters are found too
  EXPECT_EQ(m.start, 4);
  m = FindNextMatch(text, "ABC", pos);
  EXPECT_EQ(m.start, 8);
  EXPECT_EQ(pos, 11);
  // No further match: nothing selected, the next search starts at the top.
  m = FindNextMatch(text, "ABC", pos);
  EXPECT_FALSE(m.found);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(FindNextMatch(text, "ABC", pos).start, 0);
}

TEST(FindNext, PositionSurvivesANewTextAndSearchText) {
  long long pos = 0;
  FindNextMatch("XX MARK", "MARK", pos);
  EXPECT_EQ(pos, 7);
  // A new text with a match before position 7 is searched from 7 on.
  const FindMatch m = FindNextMatch("DISK DISK DISK", "disk", pos);
  ASSERT_TRUE(m.found);
  EXPECT_EQ(m.start, 10);
  // A search position beyond a shorter text finds nothing and restarts.
  pos = 50;
  EXPECT_FALSE(FindNextMatch("DISK", "DISK", pos).found);
  EXPECT_EQ(pos, 0);
  // An empty search text changes nothing.
  pos = 2;
  EXPECT_FALSE(FindNextMatch("DISK", "", pos).found);
  EXPECT_EQ(pos, 2);
}

TEST(FindNext, CountsLineEndsAsTwoAndFoldsAccents) {
  long long pos = 0;
  const FindMatch m = FindNextMatch("A\r\nB\r\nc\xe9", "C\xc9", pos);
  ASSERT_TRUE(m.found);
  EXPECT_EQ(m.start, 6);
}

TEST(ReplaceAll, CaseSensitiveFromTheStart) {
  EXPECT_EQ(ReplaceAllText("ABC abc ABCABC", "ABC", "X"), "X abc XX");
  EXPECT_EQ(ReplaceAllText("AAAA", "AA", "A"), "AA");
  EXPECT_EQ(ReplaceAllText("ABC", "", "X"), "ABC");
  EXPECT_EQ(ReplaceAllText("L1\r\nL2", "\r\n", ""), "L1L2");
}

TEST(TypingFilter, Table) {
  struct {
    int code;
    TypedKey verdict;
    int becomes;
  } cases[] = {
      {'a', TypedKey::Pass, 'A'},   {'z', TypedKey::Pass, 'Z'},   {'Q', TypedKey::Pass, 'Q'},
      {'7', TypedKey::Pass, '7'},   {'-', TypedKey::Pass, '-'},   {'.', TypedKey::Pass, '.'},
      {' ', TypedKey::Pass, ' '},   {0, TypedKey::Pass, 0},       {8, TypedKey::Pass, 8},
      {13, TypedKey::NextControl, 13}, {',', TypedKey::Refuse, ','}, {'/', TypedKey::Refuse, '/'},
      {';', TypedKey::Refuse, ';'}, {'@', TypedKey::Refuse, '@'}, {9, TypedKey::Refuse, 9},
      {0xE9, TypedKey::Refuse, 0xE9},
  };
  for (const auto& c : cases) {
    int code = c.code;
    EXPECT_EQ(FilterTypedKey(code), c.verdict) << c.code;
    EXPECT_EQ(code, c.becomes) << c.code;
  }
}

TEST(RecordLines, PanelsFileTypeAndClipText) {
  EXPECT_EQ(LinePanelText(3), "Line   3");
  EXPECT_EQ(ColPanelText(12), "Col   12");
  EXPECT_EQ(LineNumberFromPanel(LinePanelText(1234)), 1234);
  EXPECT_EQ(LineNumberFromPanel("Line"), 0);
  EXPECT_EQ(EditFileType("/data/JOB1.LVL"), "lvl");
  EXPECT_EQ(EditFileType("/data/job1_ri.txt"), "txt");
  EXPECT_EQ(EditFileType("Ab"), "ab");
  EXPECT_EQ(EditFileType(""), "");
  EXPECT_EQ(DeletedLineClipText("L1\r\nL2\r\n"), "L1L2");
  // Only pairs go: a lone CR or LF stays.
  EXPECT_EQ(DeletedLineClipText("A\rB\nC\r\n"), "A\rB\nC");
}

// Bytes the window must show and give back unchanged.
TEST(ShownText, EveryByteComesBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string cases[] = {
      "",
      "AAA\r\nBBB\r\nCCC\r\n",
      "NO FINAL LINE END\r\nX",
      "LF ONLY\nSECOND\n",
      Bytes("NUL\0INSIDE\r\n"),
      "LONE\rCR\r\nAND BARE\nLF IN A CR LF TEXT\r\n",
      "LONE\rCR IN AN LF TEXT\n",
      "\r\r\n\n\r",
      "CAF\xc9 \x80\x81\x8d\x8f\x90\x9d \xff\r\n",
      all,
  };
  for (const std::string& bytes : cases) {
    const ShownText shown = ShowEditText(bytes);
    EXPECT_EQ(EditTextBytes(shown.text, shown.crlf), bytes) << bytes;
  }
}

TEST(ShownText, LineEndsAndStandIns) {
  ShownText s = ShowEditText("A\r\nB\nC\rD");
  EXPECT_TRUE(s.crlf);
  EXPECT_EQ(s.LineEndLength(), 2);
  EXPECT_EQ(s.text, QString("A\nB") + QChar(0x240A) + "C" + QChar(0x240D) + "D");
  s = ShowEditText("A\nB\n");
  EXPECT_FALSE(s.crlf);
  EXPECT_EQ(s.text, "A\nB\n");
  EXPECT_TRUE(ShowEditText("NO LINE END").crlf);
  EXPECT_EQ(ShowEditText(Bytes("\0\t")).text, QString(QChar(0x2400)) + "\t");
  // A form feed (a page break of an abstract) breaks the line, not a box;
  // it is a form feed again in the bytes, and the lines keep their count.
  s = ShowEditText("PAGE 1\r\n\fPAGE 2\r\n");
  EXPECT_EQ(s.text, QString("PAGE 1\n") + QChar(QChar::LineSeparator) + "PAGE 2\n");
  EXPECT_EQ(EditTextBytes(s.text, s.crlf), "PAGE 1\r\n\fPAGE 2\r\n");
  // Pasted text: every kind of line end becomes a line break.
  EXPECT_EQ(ShownPasteText("A\r\nB\nC\rD\x01"), QString("A\nB\nC\nD") + QChar(0x2401));
  EXPECT_EQ(ShowEditFragment("R\r\n", true), "R\n");
}

class SaveText : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = pvtest::IsolateHome();
    dir_ = pvtest::MakeTempDir("save");
  }
  void TearDown() override { SetReplaceFailHook({}); }
  std::vector<fs::path> Trashed() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(home_ / "data" / "Trash" / "files", ec), end; !ec && it != end;
         ++it)
      out.push_back(it->path());
    return out;
  }
  fs::path home_, dir_;
};

TEST_F(SaveText, WritesExactlyAndTrashesTheOldVersion) {
  const fs::path f = dir_ / "LINE1.lvl";
  WriteBytes(f, "OLD\r\n");
  const std::string text = Bytes("NEW\r\nLAST WITHOUT END \0\xe9\rX");
  std::string err;
  EXPECT_EQ(SaveEditText(f, text, err), SaveOutcome::Saved);
  EXPECT_EQ(err, "");
  EXPECT_EQ(ReadBytes(f), text);
  const auto trashed = Trashed();
  ASSERT_EQ(trashed.size(), 1u);
  EXPECT_EQ(ReadBytes(trashed[0]), "OLD\r\n");
  EXPECT_TRUE(fs::exists(home_ / "data" / "Trash" / "info" /
                         (trashed[0].filename().string() + ".trashinfo")));
  // Saving again adds nothing.
  EXPECT_EQ(SaveEditText(f, text, err), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(f), text);
}

// An empty text writes nothing; the file it came from goes to the recycle
// bin whole (it used to be left in place).
TEST_F(SaveText, EmptyTextSendsTheFileToTheRecycleBin) {
  const fs::path f = dir_ / "KEEP.txt";
  WriteBytes(f, "KEEP\r\n");
  std::string err;
  EXPECT_EQ(SaveEditText(f, "", err), SaveOutcome::NothingToSave);
  EXPECT_EQ(err, "");
  EXPECT_FALSE(fs::exists(f));
  const auto trashed = Trashed();
  ASSERT_EQ(trashed.size(), 1u);
  EXPECT_EQ(ReadBytes(trashed[0]), "KEEP\r\n");
  // No file: nothing to move, nothing written.
  EXPECT_EQ(SaveEditText(f, "", err), SaveOutcome::NothingToSave);
  EXPECT_FALSE(fs::exists(f));
  EXPECT_EQ(Trashed().size(), 1u);
  // A file that cannot go to the recycle bin stays whole, and says why.
  WriteBytes(f, "STAYS\r\n");
  fs::remove_all(home_ / "data" / "Trash");
  fs::create_directories(home_ / "data");
  WriteBytes(home_ / "data" / "Trash", "a file where the trash folder goes");
  EXPECT_EQ(SaveEditText(f, "", err), SaveOutcome::Failed);
  EXPECT_EQ(ReadBytes(f), "STAYS\r\n");
  EXPECT_TRUE(err.ends_with("\r\nUnable to save original to recycle bin!")) << err;
  fs::remove(home_ / "data" / "Trash");
}

TEST_F(SaveText, FailuresLeaveTheOldFileWhole) {
  const fs::path f = dir_ / "OLD.txt";
  WriteBytes(f, "OLD\r\n");
  for (const char* step : {"write", "trash", "rename"}) {
    SetReplaceFailHook([step](std::string_view s) { return s == step ? "Disk full" : ""; });
    std::string err;
    EXPECT_EQ(SaveEditText(f, "NEW", err), SaveOutcome::Failed) << step;
    EXPECT_EQ(ReadBytes(f), "OLD\r\n") << step;
    EXPECT_NE(err.find("Disk full"), std::string::npos) << step;
    EXPECT_TRUE(err.ends_with("\r\nUnable to save original to recycle bin!")) << err;
  }
}

// A read-only file is refused with its name and the reason: the recycle bin
// was never tried, so its line would hide why nothing was saved.
TEST_F(SaveText, ReadOnlyFileIsRefusedAndSaysItIsReadOnly) {
  const fs::path f = dir_ / "LOCKED.hgz";
  WriteBytes(f, "LOCKED\r\n");
  ::chmod(f.c_str(), 0444);
  std::string err;
  EXPECT_EQ(SaveEditText(f, "NEW", err), SaveOutcome::Failed);
  EXPECT_EQ(ReadBytes(f), "LOCKED\r\n");
  EXPECT_TRUE(Trashed().empty());
  EXPECT_EQ(err, f.string() + "\r\nis read-only: the changes cannot be saved to it, and it was left as it was.");
}

// A file in a folder that cannot be written (an immutable folder: the tests
// may run as the super-user, whom permissions do not stop) is read-only too.
TEST_F(SaveText, FileInAReadOnlyFolderIsRefusedAndSaysItIsReadOnly) {
  const fs::path folder = dir_ / "ro";
  fs::create_directories(folder);
  const fs::path f = folder / "LINE5.hgz";
  WriteBytes(f, "KEPT\r\n");
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  if (geteuid() == 0) std::system(("chattr +i '" + folder.string() + "' 2>/dev/null").c_str());
  std::FILE* probe = std::fopen((folder / "probe").c_str(), "w");
  const bool writable = probe != nullptr;
  if (probe) std::fclose(probe);
  std::string err;
  const SaveOutcome outcome = writable ? SaveOutcome::Failed : SaveEditText(f, "NEW", err);
  if (geteuid() == 0) std::system(("chattr -i '" + folder.string() + "' 2>/dev/null").c_str());
  fs::permissions(folder, fs::perms::owner_all);
  if (writable) GTEST_SKIP() << "no read-only folder can be made here";
  EXPECT_EQ(outcome, SaveOutcome::Failed);
  EXPECT_EQ(ReadBytes(f), "KEPT\r\n");
  EXPECT_TRUE(Trashed().empty());
  EXPECT_EQ(err, f.string() + "\r\nis read-only: the changes cannot be saved to it, and it was left as it was.");
}

TEST_F(SaveText, NewFileIsCreated) {
  const fs::path f = dir_ / "NEW.txt";
  std::string err;
  EXPECT_EQ(SaveEditText(f, "X", err), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(f), "X");
}

}  // namespace
