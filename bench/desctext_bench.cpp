// Formatting a project's descriptions: 5,000 texts of typical length (about
// 700 characters, units, compass letters, abbreviations, line breaks) through
// FormatDescText with a generated 20,000-line abbreviation table, timed. The
// table holds repeated keys; the run checks that the first line of a key still
// wins, and that a second run over the results changes nothing.
//
//   desctext_bench [descriptions] [table lines]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "desctext/abbreviations.h"
#include "desctext/formatdesctext.h"
#include "support/testenv.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Builds a table file and a set of texts, loads the table, then times FormatDescText over the
// texts and again over its own results. One generator with a fixed seed feeds both, the table
// first, so another table length also gives other texts. The table has to be loaded before the
// repeated key is tried and the texts are formatted. A failed load, a wrong expansion or an error
// text in the first run ends the program at once with code 1, while texts changed by the second
// run are counted and decide the exit code at the end.
double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

// The expansion has to start at the 21st character, so the key is filled up with blanks. A key
// over 20 characters would be cut by the same call; the generated ones have at most 9.
std::string Pad20(const std::string& key) {
  std::string line = key;
  line.resize(20, ' ');
  return line;
}

// Keys of 4-9 letters that start with "Q" or "Z", so none is a word of the
// texts or a unit word; every 40th line repeats an earlier key.
void WriteTable(const fs::path& file, int lines, std::mt19937& random) {
  // Binary mode keeps each \r\n as written on platforms that translate line ends.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "* generated abbreviation table\r\n";
  out << Pad20("HWY") << "HIGHWAY\r\n" << Pad20("RD") << "ROAD\r\n" << Pad20("N") << "NORTH\r\n"
      << Pad20("NE") << "NORTHEAST\r\n" << Pad20("CONC") << "CONCRETE\r\n" << Pad20("ZZFIRST") << "FIRST\r\n";
  std::vector<std::string> keys;
  // Six entries are already written, so counting from 6 brings the table to `lines` entries. The
  // heading and the closing ZZFIRST line come on top: 20000 gives 20,002 lines in the file.
  for (int i = 6; i < lines; ++i) {
    std::string key;
    // The first repeat falls on i = 40, when 34 keys are on the list to draw from.
    if (i % 40 == 0 && !keys.empty()) {
      key = keys[random() % keys.size()];
    } else {
      key = (random() % 2) ? "Q" : "Z";
      int len = 3 + static_cast<int>(random() % 6);
      for (int k = 0; k < len; ++k) key += static_cast<char>('A' + random() % 26);
      keys.push_back(key);
    }
    // The line's number makes each expansion different, so a repeated key carries another
    // expansion than its first line did.
    out << Pad20(key) << "EXPANSION " << i << "\r\n";
  }
  // Stands at the very end, so a loader that let later lines replace earlier ones would answer
  // SECOND.
  out << Pad20("ZZFIRST") << "SECOND\r\n";
}

std::string Description(std::mt19937& random) {
  static const char* units[] = {"FT", "M", "MI", "KM", "FEET", "METERS", "MILES,", "YDS", "CM", "INCHES"};
  static const char* dirs[] = {"N", "S", "E", "W", "NE", "NW", "SE", "SW", "NORTH", "SOUTHEAST"};
  static const char* objects[] = {"THE CENTERLINE OF HWY 12", "A POWER POLE", "the northeast corner of a barn",
                                  "A FIRE HYDRANT", "THE CENTER OF RD 40", "A WITNESS POST", "FENCE",
                                  "THE EDGE OF THE DRIVEWAY"};
  // The list is taken by reference to the array, which lets sizeof give the number of its
  // elements; passed as a pointer it would lose its length.
  auto pick = [&](auto& list) { return std::string(list[random() % (sizeof(list) / sizeof(list[0]))]); };
  // Gives 1 to 90, and in about one case of three a decimal digit as well, such as 45 or 45.7.
  auto number = [&] {
    return std::to_string(1 + random() % 90) + ((random() % 3) ? "" : "." + std::to_string(random() % 10));
  };
  // The order in which the operands of + are evaluated is left to the compiler, so the same seed
  // can give different texts with another one.
  std::string text = "THE STATION IS LOCATED ABOUT " + number() + " " + pick(units) + " " + pick(dirs) +
                     " OF TOWN, ON PROPERTY OWNED BY J. SMITH.  OWNERSHIP--ROAD RIGHT-OF-WAY.\r\n\r\n";
  text += "TO REACH FROM THE POST OFFICE IN SPRINGFIELD, GO " + pick(dirs) + " ON MAIN STREET FOR " + number() +
          " MI TO A T-INTERSECTION.  TURN LEFT AND GO " + number() + " KM ON HWY 12 TO THE STATION ON THE RIGHT.";
  // Three to five ties, each closed by a comma, which gives the texts their varying length.
  int ties = 3 + static_cast<int>(random() % 3);
  for (int t = 0; t < ties; ++t)
    text += " IT IS " + number() + " " + pick(units) + " " + pick(dirs) + " OF " + pick(objects) + ",";
  text += " SET IN TOP OF A " + std::to_string(6 + random() % 10) +
          "-INCH ROUND CONC POST.\r\nthe mark is 0.3 m below surface, it is flush.  NOTE-THE DISK IS NOT STAMPED.";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
  const int tableLines = argc > 2 ? std::atoi(argv[2]) : 20000;
  std::mt19937 random(12);

  fs::path dir = pvtest::MakeTempDir("desctext-bench");
  WriteTable(dir / "Abbreviations.txt", tableLines, random);
  std::vector<std::string> texts;
  size_t characters = 0;
  // All texts are made ahead of the timed loops, so their generation does not count.
  for (int i = 0; i < count; ++i) {
    texts.push_back(Description(random));
    characters += texts.back().size();
  }

  auto start = Clock::now();
  std::string failure = LoadAbbreviations(dir / "Abbreviations.txt");
  const double load = Seconds(start);
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }

  ResetPreviousWord();
  // Tried before any timing: with the wrong line of a repeated key in force, the times would
  // belong to a different table.
  if (ApplyAbbreviationsAndUnits("ZZFIRST") != "FIRST") {
    std::fprintf(stderr, "a repeated key did not keep its first expansion\n");
    return 1;
  }

  // Sized in advance, so the timed loop does not pay for a growing vector.
  std::vector<std::string> results(texts.size());
  start = Clock::now();
  for (size_t i = 0; i < texts.size(); ++i) {
    // The formatter gets a copy and texts[i] stays as generated; the copying is part of the
    // measured time.
    std::string text = texts[i], error;
    FormatDescText(text, results[i], error);
    if (!error.empty()) {
      std::fprintf(stderr, "text %zu: %s\n", i, error.c_str());
      return 1;
    }
  }
  const double first = Seconds(start);

  int changed = 0;
  start = Clock::now();
  for (const std::string& once : results) {
    std::string text = once, twice, error;
    FormatDescText(text, twice, error);
    // The counter goes up only when the texts differ, because && stops before it otherwise. The
    // first differing pair alone is printed, so one cause that touches thousands of texts does not
    // flood the output.
    if (twice != once && ++changed == 1) std::printf("changed by a second run:\n[%s]\n[%s]\n", once.c_str(), twice.c_str());
  }
  const double second = Seconds(start);

  std::printf("table: %d lines, %zu keys, read in %.1f ms\n", tableLines, AbbreviationCount(), load * 1000);
  std::printf("format: %d descriptions (%.0f characters each on average) in %.1f ms, %.1f us each\n", count,
              double(characters) / count, first * 1000, first * 1e6 / count);
  std::printf("second run: %.1f ms, %d of %d texts changed\n", second * 1000, changed, count);
  std::printf("sample: %s\n", results.empty() ? "" : results[0].c_str());
  return changed == 0 ? 0 : 1;
}
