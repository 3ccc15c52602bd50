// File kinds and the line-end conversions: the table of kinds, the files
// left alone, read-only files refused, D-files streamed with their NULs, the
// same bytes as Debian's dos2unix/unix2dos, and the file whole after any
// failing file call.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "dfilecheck/lineconvert.h"
#include "support/faultwalk.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// The name counts as well as the bytes: b.dsc and C.DSC hold the same text, but only the
// lower-case one is binary by name. A NUL or a text without a line end also gives binary, while an
// empty file stays undetermined. In g.txt the CRLF decides for DOS although a bare LF follows.
TEST(LineConvert, FileKinds) {
  const fs::path dir = pvtest::MakeTempDir("kind");
  struct Case { const char* name; std::string bytes; const char* kind; } cases[] = {
      {"a.txt", "", kFileKindUndetermined},
      {"b.dsc", "a\r\nb\r\n", kFileKindBinary},
      {"C.DSC", "a\r\nb\r\n", kFileKindDos},
      {"d.txt", "a\nb\n", kFileKindUnix},
      {"e.txt", std::string("a\0b\r\n", 5), kFileKindBinary},
      {"f.txt", "one line", kFileKindBinary},
      {"g.txt", "a\r\nb\n", kFileKindDos},
  };
  for (const Case& c : cases) {
    pvtest::WriteBytes(dir / c.name, c.bytes);
    EXPECT_EQ(FileKind((dir / c.name).string()), c.kind) << c.name;
  }
  // A missing file has a kind of its own, apart from the empty one.
  EXPECT_EQ(FileKind((dir / "missing.txt").string()), kFileKindError);
}

TEST(LineConvert, UnixToDosFile) {
  const fs::path dir = pvtest::MakeTempDir("u2d");
  struct Case { std::string before, after; } cases[] = {
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\r\nb\n", "a\r\nb\n"},  // holds a CR: left alone
      {"no line end", "no line end"},
      {"D001.00.00\nrecord\n", "D001.00.00\nrecord\n"},  // a D-file by its first bytes
  };
  for (const Case& c : cases) {
    pvtest::WriteBytes(dir / "f.txt", c.before);
    // Starts filled, so the check for an empty text proves that the call clears an old error.
    std::string err = "x";
    UnixToDosFile((dir / "f.txt").string(), err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(pvtest::ReadBytes(dir / "f.txt"), c.after) << c.before;
  }
  std::string err;
  UnixToDosFile((dir / "missing.txt").string(), err);
  EXPECT_FALSE(err.empty());

  // The walk takes three steps: put the file back, run the conversion and tell whether it
  // succeeded, then look at what is on disk. Restoring first matters, since a file already
  // converted holds a CR and would be left alone.
  const long walked = pvtest::WalkFileFaults(
      [&] { pvtest::WriteBytes(dir / "f.txt", "a\nb\n"); },
      [&] {
        std::string e;
        UnixToDosFile((dir / "f.txt").string(), e);
        return e.empty();
      },
      [&](const pvtest::FaultStep& step) {
        const std::string now = pvtest::ReadBytes(dir / "f.txt");
        // After a failure either whole text is accepted, old or new, but never a part or a
        // mixture.
        EXPECT_TRUE(now == "a\nb\n" || now == "a\r\nb\r\n") << step.where();
        if (step.succeeded) {
          // Reported success is stricter: the new text must be in place.
          EXPECT_EQ(now, "a\r\nb\r\n") << step.where();
        }
      });
  // Guards against a walk that ends at once and so proves nothing.
  EXPECT_GT(walked, 2);
}


// CRs go even where they stand alone or doubled: a, CR, b, CR, CR, LF becomes ab and LF. The NUL
// case drops from 5 bytes to 4, so the text is handled by its length and not cut at the NUL.
TEST(LineConvert, DosToUnixFile) {
  const fs::path dir = pvtest::MakeTempDir("d2uf");
  struct Case { std::string before, after; } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb\r\r\n", "ab\n"},
      {"no line end", "no line end"},
      {"", ""},
      {std::string("D\0\r\nx", 5), std::string("D\0\nx", 4)},
  };
  for (const Case& c : cases) {
    pvtest::WriteBytes(dir / "f.txt", c.before);
    std::string err = "x";
    DosToUnixFile((dir / "f.txt").string(), err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(pvtest::ReadBytes(dir / "f.txt"), c.after) << c.before;
  }
  std::string err;
  DosToUnixFile((dir / "missing.txt").string(), err);
  // The bare message without a path; DosToUnix puts the path in front.
  EXPECT_EQ(err, "File not found");
}

// The Convert commands' conversions: by name a D-file ("dsc" in any case,
// even without a point) is streamed; other files are text.
TEST(LineConvert, DosToUnixAndUnixToDos) {
  const fs::path dir = pvtest::MakeTempDir("d2u");
  // The length is given because the text holds NULs, which would end a plain literal early. The 19
  // bytes include the last NUL; the Unix form loses two CRs and has 17.
  const std::string dsc = std::string("DA.01.00\0\r\nR1\0R2\r\n\0", 19);
  const std::string dscUnix = std::string("DA.01.00\0\nR1\0R2\n\0", 17);
  // Equal to the input: a LF that already follows a CR must not get a second one.
  const std::string dscDos = std::string("DA.01.00\0\r\nR1\0R2\r\n\0", 19);
  // Both results are worked out from the same starting bytes, not one from the other.
  struct Case {
    const char* name;
    std::string before, unix, dos;
  } cases[] = {
      {"a.txt", "a\r\nb\nc\n", "a\nb\nc\n", "a\r\nb\r\nc\r\n"},
      {"b.txt", "one\rtwo\r", "onetwo", "one\rtwo\r"},  // CR alone: no LF, left alone
      {"c.txt", "a\rb\n", "ab\n", "ab\r\n"},            // a lone CR goes
      {"d.txt", "", "", ""},
      // A D-file by its first bytes but not by name: UnixToDos treats it as text.
      {"e.txt", "D001.00.00\nx\n", "D001.00.00\nx\n", "D001.00.00\r\nx\r\n"},
      {"p.dsc", dsc, dscUnix, dscDos},
      {"P.DSC", dsc, dscUnix, dscDos},
      {"pdsc", dsc, dscUnix, dscDos},
      {"q.dsc", std::string("D\0\0", 3), std::string("D\0\0", 3), std::string("D\0\0", 3)},
  };
  for (const Case& c : cases) {
    const std::string path = (dir / c.name).string();
    // Sums the progress of both conversions below.
    long long seen = 0;
    const ConvertProgress count = [&](long long n) { seen += n; };
    pvtest::WriteBytes(path, c.before);
    std::string err = "x";
    DosToUnix(path, err, count);
    EXPECT_EQ(err, "") << c.name;
    EXPECT_EQ(pvtest::ReadBytes(path), c.unix) << c.name;

    // Written anew, or UnixToDos would start from the output of DosToUnix.
    pvtest::WriteBytes(path, c.before);
    err = "x";
    UnixToDos(path, err, count);
    EXPECT_EQ(err, "") << c.name;
    EXPECT_EQ(pvtest::ReadBytes(path), c.dos) << c.name;
    const bool dFile = std::string(c.name).ends_with("dsc") || std::string(c.name).ends_with("DSC");
    // Progress is reported for streamed files alone, by input bytes: p.dsc has 19, read twice,
    // which makes 38; a text file gives 0.
    EXPECT_EQ(seen, dFile ? 2 * static_cast<long long>(c.before.size()) : 0) << c.name;
  }
  // No scratch file is left beside the converted files.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();

  std::string err;
  UnixToDos((dir / "missing.txt").string(), err);
  EXPECT_EQ(err, "Unable to read " + (dir / "missing.txt").string() + ": File not found");
  DosToUnix((dir / "missing.dsc").string(), err);
  EXPECT_EQ(err, "Unable to read " + (dir / "missing.dsc").string() + ": File not found");
  // A failed conversion must not leave a new empty file under the missing name.
  EXPECT_FALSE(fs::exists(dir / "missing.dsc"));
}

// Both conversions refuse before changing a byte, for text and D-files alike, but word it
// differently: DosToUnix names the file, UnixToDos does not.
TEST(LineConvert, ReadOnlyFilesAreRefused) {
  const fs::path dir = pvtest::MakeTempDir("ro");
  for (const char* name : {"r.txt", "r.dsc"}) {
    const fs::path f = dir / name;
    pvtest::WriteBytes(f, "a\r\nb\n");
    fs::permissions(f, fs::perms::owner_write, fs::perm_options::remove);
    std::string err;
    DosToUnix(f.string(), err);
    EXPECT_EQ(err, f.string() + " is read-only!");
    UnixToDos(f.string(), err);
    EXPECT_EQ(err, "File is read-only");
    EXPECT_EQ(pvtest::ReadBytes(f), "a\r\nb\n");
    EXPECT_TRUE(IsReadOnlyFile(f.string()));
  }
  // A missing file does not count as read-only, so callers get the not-found message instead.
  EXPECT_FALSE(IsReadOnlyFile((dir / "none").string()));
}

// Same bytes as Debian's dos2unix -f / unix2dos -f on files without a lone
// CR or a byte-order mark.
TEST(LineConvert, SameAsDebianTools) {
  if (std::system("command -v dos2unix >/dev/null && command -v unix2dos >/dev/null") != 0)
    GTEST_SKIP() << "dos2unix is not installed";
  const fs::path dir = pvtest::MakeTempDir("tools");
  std::string mixed;
  for (int i = 0; i < 3000; ++i) {
    mixed += "line " + std::to_string(i) + " \t\xB0 text~";
    // Every third line ends in LF alone and the others in CRLF, so both directions have line ends
    // to change and line ends to keep.
    mixed += (i % 3 == 0) ? "\n" : "\r\n";
  }
  const std::string samples[] = {mixed, "a\r\nb\nc", "\n\n\r\n", std::string("x\0y\r\n", 5)};
  int n = 0;
  for (const std::string& sample : samples) {
    // The extension picks the route: .txt is converted as text, .dsc is streamed. Both must agree
    // with the tools.
    for (const char* ext : {".txt", ".dsc"}) {
      const std::string mine = (dir / ("m" + std::to_string(n) + ext)).string();
      const std::string theirs = (dir / ("t" + std::to_string(n) + ext)).string();
      ++n;
      for (bool toUnix : {true, false}) {
        // Both copies go back to the sample before each direction, so one result does not feed the
        // next.
        pvtest::WriteBytes(mine, sample);
        pvtest::WriteBytes(theirs, sample);
        std::string err;
        if (toUnix) DosToUnix(mine, err);
        else UnixToDos(mine, err);
        ASSERT_EQ(err, "");
        // The -f makes the tools convert binary files too; without it they would skip the sample
        // with a NUL. The quotes keep a path with blanks in one piece.
        const std::string cmd =
            std::string(toUnix ? "dos2unix" : "unix2dos") + " -q -f '" + theirs + "'";
        // Stops here if the tool fails, as a comparison with its file would then mean nothing.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        EXPECT_EQ(pvtest::ReadBytes(mine), pvtest::ReadBytes(theirs)) << cmd;
      }
    }
  }
}

// The same promise as for UnixToDosFile, now for the streamed route, which a name ending in dsc
// selects.
TEST(LineConvert, StreamedConversionSurvivesEveryFault) {
  const fs::path dir = pvtest::MakeTempDir("d2ufault");
  const fs::path f = dir / "f.dsc";
  const std::string before = std::string("DA.01.00\0\r\nR\r\n", 15);
  const std::string after = std::string("DA.01.00\0\nR\n", 12);
  const long walked = pvtest::WalkFileFaults(
      [&] { pvtest::WriteBytes(f, before); },
      [&] {
        std::string e;
        DosToUnix(f.string(), e);
        return e.empty();
      },
      [&](const pvtest::FaultStep& step) {
        const std::string now = pvtest::ReadBytes(f);
        EXPECT_TRUE(now == before || now == after) << step.where();
        if (step.succeeded) {
          EXPECT_EQ(now, after) << step.where();
        }
      });
  EXPECT_GT(walked, 3);
  // Looked at after the whole walk, so a scratch file left by a failed step would show up here.
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path(), f);
}

}  // namespace
