// The problem-character scan: the report's layout byte for byte, the places
// of listed bytes, the verdicts, and counts equal to what tr and wc find.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dfilecheck/probchars.h"
#include "platform/oldtext.h"
#include "support/faultwalk.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// The columns are 13, 11, 9 and 8 wide, the last one open; the byte walk further down pads its
// fields to the same widths.
const char* const kScanHeader = "Character#   Line#      Column#  ASCII#  Character Type\r\n";

std::string ScanReportOf(const std::string& bytes, const char* name = "f.txt") {
  const fs::path dir = pvtest::MakeTempDir("scan");
  const fs::path f = dir / name;
  pvtest::WriteBytes(f, bytes);
  const std::string report = ProblemReportPath(f.string());
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
  // that returns a string.
  EXPECT_EQ(FindProblemCharacters(f.string(), report), "");
  return pvtest::ReadBytes(report);
}

// Builds the end of a report: a blank line, four counts and the verdict. It writes numbers without
// thousands commas, so it fits counts below 1,000 only; the test with a large text has its own
// version.
std::string ScanTail(long long chars, long long crs, long long lfs, long long nuls,
                     const std::string& verdict) {
  auto count = [](long long n, const char* what) {
    std::string num = std::to_string(n);
    // Pads the number to 12 places. A longer number would make the subtraction wrap round, so it
    // must have 12 digits at most.
    return num + std::string(12 - num.size(), ' ') + what + "\r\n";
  };
  return "\r\n" + count(chars, "Characters checked.") + count(crs, "Carriage returns found.") +
         count(lfs, "Linefeeds found.") + count(nuls, "Nulls found.") + verdict + "\r\n";
}

// The verdict follows from comparing CRs with LFs: equal and not zero is DOS, LFs alone UNIX, CRs
// alone MAC, neither binary. Here 3 CRs against 4 LFs give the corrupted verdict. Listed bytes do
// not change it: the last case has a NUL and is still DOS.
TEST(ProblemCharacters, ReportLayoutAndVerdicts) {
  EXPECT_EQ(ScanReportOf(""), kScanHeader + ScanTail(0, 0, 0, 0, "This may be a binary file."));
  EXPECT_EQ(ScanReportOf("ab\r\ncd\r\n"), kScanHeader + ScanTail(8, 2, 2, 0, "This is a DOS file."));
  EXPECT_EQ(ScanReportOf("ab\ncd\n"), kScanHeader + ScanTail(6, 0, 2, 0, "This is a UNIX file."));
  EXPECT_EQ(ScanReportOf("ab\rcd\r"), kScanHeader + ScanTail(6, 2, 0, 0, "This is a MAC file."));
  EXPECT_EQ(ScanReportOf("a\r\nb\r\nc\r\n\n"),
            kScanHeader + ScanTail(10, 3, 4, 0, "This file is not a text file or file is corrupted."));
  // A tab as the third character of the second line, a tilde, the degree
  // sign and a NUL record end.
  EXPECT_EQ(ScanReportOf(std::string("ab\r\ncd\tx~\xB0\0", 11)),
            std::string(kScanHeader) +
                "7            2          3        9       Horizontal tab\r\n"
                "9            2          5        126     Other\r\n"
                "10           2          6        176     Degree symbol\r\n"
                "11           2          7        0       Null\r\n" +
                ScanTail(11, 1, 1, 1, "This is a DOS file."));
}

TEST(ProblemCharacters, TypeTexts) {
  // Values on both sides of each limit: 32 and 125 are the ends of the plain range and have an
  // empty type, as LF and CR do, while 126 is already listed. The byte is an int so that a failure
  // prints its number and not a character.
  struct Case { int byte; const char* type; } cases[] = {
      {0, "Null"}, {4, "Other"}, {5, "Other"}, {9, "Horizontal tab"}, {10, ""}, {13, ""},
      {22, "Synchronous idic"}, {23, "End of transmission block"}, {31, "Unit separator"},
      {32, ""}, {125, ""}, {126, "Other"}, {127, "Delete"}, {128, "Extended ASCII character"},
      {175, "Extended ASCII character"}, {176, "Degree symbol"}, {255, "Extended ASCII character"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProblemCharacterType(static_cast<unsigned char>(c.byte)), c.type) << c.byte;
}

// The extension gives way to -rpt.txt, or the ending is added if there is none, so notes and
// notes.txt share one report name. Backslashes and the drive stay as they are.
TEST(ProblemCharacters, ReportNames) {
  EXPECT_EQ(ProblemReportPath("/d/notes.txt"), "/d/notes-rpt.txt");
  EXPECT_EQ(ProblemReportPath("/d/notes"), "/d/notes-rpt.txt");
  EXPECT_EQ(ProblemReportPath("C:\\DATA\\PROJ.DSC"), "C:\\DATA\\PROJ-rpt.txt");
}

// Every byte value, a thousand times over, with listed bytes past the
// 8-byte words the scan passes over whole: counts as tr -cd and wc -c find,
// one report line per listed byte, and the progress in thousands.
TEST(ProblemCharacters, CountsMatchTrAndWc) {
  const fs::path dir = pvtest::MakeTempDir("scanwc");
  const fs::path f = dir / "all.bin";
  std::string bytes;
  for (int rep = 0; rep < 1000; ++rep)
    for (int b = 0; b < 256; ++b) {
      // 7 has no factor in common with 256, so b * 7 runs through all 256 values once per round,
      // and rep shifts their order from round to round.
      bytes += static_cast<char>((b * 7 + rep) % 256);
      // True 52 times a round, adding 572 plain bytes to the 256, so the file has 828,000 bytes.
      // These stretches are long enough to hold whole 8-byte words without a listed byte.
      if (b % 5 == 0) bytes += "plain text ";
    }
  pvtest::WriteBytes(f, bytes);
  long long thousands = 0;
  const fs::path report = dir / "all-rpt.txt";
  ASSERT_EQ(FindProblemCharacters(f.string(), report.string(), [&](long long n) { thousands += n; }), "");
  // The calls must add up to 828, however the scan divides them.
  EXPECT_EQ(thousands, static_cast<long long>(bytes.size() / 1000));

  // std::system gives back only a status, so the count goes through a file.
  auto toolCount = [&](const std::string& filter) {
    const fs::path out = dir / "count.txt";
    const std::string cmd = filter + " < '" + f.string() + "' | wc -c > '" + out.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return std::stoll(pvtest::ReadBytes(out));
  };
  const std::string text = pvtest::ReadBytes(report);
  auto countLine = [&](const char* what) {
    const std::size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    // Goes back from the label to the start of its line, where the number fills the first 12
    // places. The commas must go before the conversion, or 828,000 would be read as 828.
    std::size_t start = text.rfind('\n', at) + 1;
    std::string num = text.substr(start, 12);
    std::erase(num, ',');
    return std::stoll(num);
  };
  // cat lets all bytes through, which gives the file's size; tr -cd keeps just the named byte,
  // 1,000 of each here.
  EXPECT_EQ(countLine("Characters checked."), toolCount("cat"));
  EXPECT_EQ(countLine("Carriage returns found."), toolCount("tr -cd '\\r'"));
  EXPECT_EQ(countLine("Linefeeds found."), toolCount("tr -cd '\\n'"));
  EXPECT_EQ(countLine("Nulls found."), toolCount("tr -cd '\\000'"));
  // Listed: everything but LF, CR and 32 to 125.
  const long long listed = toolCount("LC_ALL=C tr -d '\\n\\r\\040-\\175'");
  long long lines = 0;
  for (char c : text) lines += c == '\n';
  // One header line, then the listed bytes, then six closing lines: a blank, four counts and the
  // verdict. With 160 listed values a round this makes 160,007.
  EXPECT_EQ(lines, 1 + listed + 6);
}

// A text of a few MB (reads of 1 MB blocks) with lines of every length, a
// line longer than a block, bare CRs and LFs and listed bytes at block and
// 64-byte boundaries: every report line as a byte-by-byte walk finds it.
TEST(ProblemCharacters, PlacesAcrossBlocksMatchAByteWalk) {
  std::string bytes;
  unsigned seed = 12345;
  // A fixed seed and unsigned arithmetic, which wraps by definition, give the same text on each
  // run, so a failure can be repeated. The comma steps the seed first and then returns 15 of its
  // bits.
  const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  while (bytes.size() < 2'600'000) {
    const unsigned len = next() % 5 == 0 ? next() % 300 : next() % 90;
    for (unsigned k = 0; k < len; ++k) bytes += static_cast<char>('A' + next() % 26);
    const unsigned r = next() % 100;
    if (r < 3) bytes += static_cast<char>(next() % 256);  // anything, listed or not
    else if (r < 5) bytes += '\r';
    else if (r < 7) bytes += '\n';
    // Odd values end the line with CRLF and even ones with LF, so the two counts differ and the
    // verdict below is the corrupted one.
    bytes += r % 2 ? "\r\n" : "\n";
  }
  bytes += std::string(1'100'000, 'L') + "\t\r\n";  // a line longer than a block
  // Offsets count from 0: odd ones, the last byte before a boundary, get DEL, and even ones, the
  // first byte after it, get NUL. This overwrites bytes, perhaps a line end, so it must come
  // before the expected report is worked out.
  for (std::size_t at : {std::size_t{63}, std::size_t{64}, std::size_t{127}, std::size_t{1} << 20,
                         (std::size_t{1} << 20) - 1, (std::size_t{1} << 20) + 64, (std::size_t{2} << 20) - 1})
    bytes[at] = at % 2 ? '\x7f' : '\0';

  std::string expected = kScanHeader;
  long long crs = 0, lfs = 0, nuls = 0, lineStart = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const unsigned char b = static_cast<unsigned char>(bytes[at]);
    if (b == '\n') {
      ++lfs;
      // The next line begins just after the LF. A CR does not begin a line but takes up a column
      // like any other byte.
      lineStart = static_cast<long long>(at) + 1;
    } else if (b == '\r') {
      ++crs;
    } else if (b < 32 || b > 125) {
      nuls += b == 0;
      const auto field = [](long long n, std::size_t width) {
        std::string t = std::to_string(n);
        return t + std::string(width - t.size(), ' ');
      };
      expected += field(static_cast<long long>(at) + 1, 13) + field(lfs + 1, 11) +
                  field(static_cast<long long>(at) - lineStart + 1, 9) + field(b, 8) +
                  std::string(ProblemCharacterType(b)) + "\r\n";
    }
  }
  const auto count = [](long long n, const char* what) {
    std::string t = FormatNumber(static_cast<double>(n), "###,###,##0");
    // Pads to 12 places with the commas counted in, and keeps at least one blank after a longer
    // number.
    return t + std::string(t.size() < 12 ? 12 - t.size() : 1, ' ') + what + "\r\n";
  };
  expected += "\r\n" + count(static_cast<long long>(bytes.size()), "Characters checked.") +
              count(crs, "Carriage returns found.") + count(lfs, "Linefeeds found.") +
              count(nuls, "Nulls found.") + "This file is not a text file or file is corrupted.\r\n";
  // Compared inside EXPECT_TRUE, so a mismatch prints the short message and not two very long
  // reports.
  EXPECT_TRUE(ScanReportOf(bytes) == expected) << "the report differs from the byte walk's";
  EXPECT_GT(nuls, 0);
}

TEST(ProblemCharacters, FailuresLeaveTheOldReport) {
  const fs::path dir = pvtest::MakeTempDir("scanfail");
  const fs::path f = dir / "in.txt";
  const fs::path report = dir / "in-rpt.txt";
  EXPECT_EQ(FindProblemCharacters((dir / "none.txt").string(), report.string()),
            "Unable to read " + (dir / "none.txt").string() + ": File not found");
  // A missing input must not leave even an empty report.
  EXPECT_FALSE(fs::exists(report));
  pvtest::WriteBytes(f, "a\tb\n");
  // The old report is put back before each step, so what is found afterwards comes from that step
  // alone.
  const long walked = pvtest::WalkFileFaults(
      [&] { pvtest::WriteBytes(report, "old report"); },
      [&] { return FindProblemCharacters(f.string(), report.string()).empty(); },
      [&](const pvtest::FaultStep& step) {
        const std::string now = pvtest::ReadBytes(report);
        if (step.succeeded) {
          EXPECT_NE(now.find("This is a UNIX file."), std::string::npos) << step.where();
        } else {
          // Stricter than for the line conversions: after a reported failure only the old report
          // is accepted, not a finished new one.
          EXPECT_EQ(now, "old report") << step.where();
        }
      });
  EXPECT_GT(walked, 3);
  // After all the failed steps only the input and the report may remain, with no scratch file
  // beside them.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_TRUE(e.path() == f || e.path() == report) << e.path();
}

}  // namespace
