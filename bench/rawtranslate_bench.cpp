// Translating TDS, Topcon, Zeiss/Trimble M5 and Leica GSI raw files of
// 10,000 and 50,000 lines and digital-level XML exports of 1,000 and 5,000
// measurements, each timed next to one plain sequential read of the same
// file in the same run. Goals: each translator within 10 ms per MB of its
// raw file at the larger size, and linear growth (the time per MB at the
// larger size within 1.3x of the smaller's).
//
// Each line also shows one flushed copy of the .lvl written, for scale.
//
//   rawtranslate_bench [repetitions] [translator: TDS, Topcon, Zeiss, GSI or XML]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <initializer_list>
#include <string>
#include <utility>

#include "benchutil.h"
#include "leveling/translate/dlxml.h"
#include "leveling/translate/leicagsi.h"
#include "leveling/translate/tdsraw.h"
#include "leveling/translate/topconraw.h"
#include "leveling/translate/zeissraw.h"
#include "platform/prompts.h"
#include "leveling/common/marktable.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/testenv.h"

namespace fs = std::filesystem;
using benchutil::BestSeconds;
using benchutil::ReadAll;

namespace {

// Runnings of 20 setups, two readings a sight, until `lineCount` lines.
std::string TdsFile(int lineCount) {
  std::string text = "JB,NMBENCH,DT06-12-2026,TM08:15:00\r\n--01,061226,7,x,C\r\n"
                     "--02,A12345,5,R1001,R1002\r\n";
  // Counts the three header lines above. Each running then adds 5 + 20 * 7 + 4 = 149 lines and is
  // always finished, so asking for 10,000 lines gives 10,135.
  int lines = 3, running = 0;
  while (lines < lineCount) {
    // Start marks run from 1000 to 8999 and then repeat, which keeps them at four digits; the
    // closing foresight names the next number up.
    const std::string ssn = std::to_string(1000 + running % 8000);
    text += "SP,PN" + ssn + "\r\n--11,0815,1,21.5,21\r\n";
    // The readings come first and the "--BS" or "--FS" line after them says which sight they were.
    // The two readings of a sight differ by 0.0001.
    text += "LB,a,x,x,RD1.23456,HD25.30\r\nLB,a,x,x,RD1.23466,HD25.30\r\n--BS to Benchmark\r\n";
    lines += 5;
    for (int s = 0; s < 20; ++s) {
      text += "--33,22.5,23.0\r\nLB,b,x,x,RD0.56789,HD24.80\r\nLB,b,x,x,RD0.56799,HD24.80\r\n"
              "--FS to Turning Point\r\nLB,c,x,x,RD1.11111,HD20.00\r\nLB,c,x,x,RD1.11121,HD20.00\r\n"
              "--BS to Turning Point\r\n";
      lines += 7;
    }
    // The setups end on a backsight to a turning point, so one more foresight, to the benchmark,
    // is needed to close the running.
    text += "LB,d,x,x,RD1.0,HD21.00\r\n--FS to Benchmark  SSN: " + std::to_string(1001 + running % 8000) +
            "\r\n--22\r\n--99,1430,2,18.5,31\r\n";
    lines += 4;
    ++running;
  }
  return text;
}

std::string TopconFile(int lineCount) {
  std::string text = "a,1,L12345,x,x,x,123456_7,R1001,R1002,x\r\n";
  int lines = 1, running = 0;
  // A running is 62 lines: the b line, 20 setups of three lines and the w line. The count passes
  // the target by less than one running.
  while (lines < lineCount) {
    text += "b,1,2," + std::to_string(1000 + running % 8000) + ",x,2606120815,1,215,21\r\n";
    ++lines;
    for (int s = 0; s < 20; ++s) {
      text += "y,235187\r\ng,1,123456,25300,x,3,2,x,x,x,x\r\ni,1,056789,24800,x,3,1,x,x,x\r\n";
      lines += 3;
    }
    text += "w,1,2," + std::to_string(1001 + running % 8000) + ",2606121430,x,x,x,x,x,x,182_31\r\n";
    ++lines;
    ++running;
  }
  return text;
}

// An M5 line: address block, "|" in column 17, type, then texts at columns.
std::string M5(const std::string& type, std::initializer_list<std::pair<int, std::string>> parts) {
  // The prefix is exactly 17 characters with its bar, so the type starts in column 18. The address
  // is the same on each line.
  std::string line = "For M5 Adr 00001|" + type;
  for (const auto& [column, text] : parts) {
    // Pads up to the part's column, but would also cut text that already runs past it, so parts
    // must be given in rising column order and must not overlap.
    line.resize(static_cast<std::size_t>(column - 1), ' ');
    line += text;
  }
  return line + "\r\n";
}

std::string ZeissFile(int lineCount) {
  std::string text = M5("TO", {{22, "12.06.2026   08:15:00"}}) + M5("TO", {{22, "9999"}}) +
                     M5("TO", {{22, "007"}}) + M5("TO", {{22, "0"}}) + M5("TO", {{22, "x"}}) +
                     M5("TO", {{22, "123456"}}) + M5("TO", {{22, "10001"}}) + M5("TO", {{22, "10002"}});
  const std::string bs = M5("KD1", {{26, "  12"}, {36, "08:21:00"}, {44, "3"}, {50, "Rb"}, {58, "1.23456"},
                                    {73, "HD"}, {80, "25.300"}, {105, "0.00002"}});
  // Within this function fs is the foresight line and hides the filesystem alias of that name.
  const std::string fs = M5("KD1", {{26, "  20"}, {36, "08:22:00"}, {44, "3"}, {50, "Rf"}, {58, "0.56789"},
                                    {73, "HD"}, {80, "24.800"}, {105, "0.00001"}});
  const std::string temp = M5("TO", {{22, "33."}, {25, "22.5"}, {31, "23.0"}});
  int lines = 8;
  while (lines < lineCount) {
    // The opening block is five lines and the closing one six, so a line of 20 three-line setups
    // comes to 71. The counts added to lines must follow any change to these blocks.
    text += M5("TO", {{22, "Start-Line"}}) + M5("KD1", {{26, "  12"}}) + M5("TO", {{22, "08:20"}}) +
            M5("TO", {{22, "1"}}) + M5("TO", {{22, "21.5"}});
    lines += 5;
    for (int s = 0; s < 20; ++s) {
      text += bs + fs + temp;
      lines += 3;
    }
    text += M5("KD2", {{26, "  13"}, {50, "Db"}, {61, "45.300"}, {84, "45.800"}}) +
            M5("TO", {{22, "End-Line"}}) + M5("TO", {{22, "09:30"}}) + M5("TO", {{22, "31"}}) +
            M5("TO", {{22, "2"}}) + M5("TO", {{22, "18.5"}});
    lines += 6;
  }
  return text;
}

// One GSI-8 word: index and information (the sixth character the unit),
// "+", eight data digits, a blank.
std::string GsiWord(const std::string& head, long data) {
  std::string digits = std::to_string(data);
  // Data must be from 0 to 99999999: with nine digits the unsigned subtraction wraps round and
  // insert throws. GsiWord("42....", 815) gives "42....+00000815 ", 16 characters in all.
  digits.insert(0, 8 - digits.size(), '0');
  return head + "+" + digits + " ";
}

// Sections of 20 setups between line-end blocks, until `lineCount` lines.
std::string GsiFile(int lineCount) {
  // Numbers lose their leading zeros as long values and get them back from the padding, so 61226
  // is written as 00061226, the same digits as 061226 in the TDS header.
  std::string text = GsiWord("410001", 1) + GsiWord("42....", 61226) + GsiWord("43....", 7) + "\r\n" +
                     GsiWord("410001", 2) + GsiWord("42....", 123456) + GsiWord("43....", 50) +
                     GsiWord("44....", 1001) + GsiWord("45....", 1002) + "\r\n";
  int lines = 2, section = 0;
  while (lines < lineCount) {
    // All 20 setups of a section carry this one point number. A section is 2 + 20 * 3 + 2 = 64
    // lines.
    const long point = 1000 + section % 8000;
    text += GsiWord("410001", 11) + GsiWord("42....", 815) + GsiWord("43....", 1) +
            GsiWord("44....", 215) + "\r\n" + GsiWord("110001", point) + GsiWord("83...0", 0) + "\r\n";
    lines += 2;
    for (int s = 0; s < 20; ++s) {
      // The backsight word has index 331 and the foresight word 332. Both end in unit 8 while the
      // distances have unit 0, so 123456 and 25300 are not on the same scale.
      text += GsiWord("110001", point) + GsiWord("32...0", 25300) + GsiWord("331..8", 123456) + "\r\n" +
              GsiWord("110001", point) + GsiWord("32...0", 24800) + GsiWord("332..8", 56789) + "\r\n" +
              GsiWord("110001", point) + GsiWord("32...0", 0) + GsiWord("572..0", 0) + "\r\n";
      lines += 3;
    }
    text += GsiWord("410001", 99) + GsiWord("42....", 1430) + GsiWord("43....", 2) +
            GsiWord("44....", 182) + GsiWord("45....", 12) + "\r\n" + GsiWord("410001", 9999) + "\r\n";
    lines += 2;
    ++section;
  }
  return text;
}

// Runs of 20 setups over marks of the table and turning points, until
// `count` measurements.
std::string XmlFile(int count) {
  std::string text = "<DLJob><DistanceUnitIndicator>Meter</DistanceUnitIndicator>\r\n";
  // Time and distance are the same in each measurement. Names go into the tags as they are, so
  // they must hold no "&" or "<".
  const auto measurement = [](const char* type, const std::string& point, const char* value) {
    return std::string("  <DLMeasurement>\r\n    <Type>") + type + "</Type>\r\n    <PointName>" + point +
           "</PointName>\r\n    <Time>2026-06-12T08:15:00</Time>\r\n    <MeasuredValue>" + value +
           "</MeasuredValue>\r\n    <Distance>25.30</Distance>\r\n  </DLMeasurement>\r\n";
  };
  // The inner loop advances the count, by 40 a run, so 1,000 measurements take exactly 25 runs and
  // 5,000 take 125.
  for (int measurements = 0, run = 0; measurements < count; ++run) {
    // Run 0 goes from MARK 1 to MARK 4 and run 1 from MARK 8 to MARK 11. The modulo keeps the
    // numbers within the 3,000 designations that main puts in the table.
    const std::string from = "MARK " + std::to_string(1 + (run * 7) % 3000);
    const std::string to = "MARK " + std::to_string(1 + (run * 7 + 3) % 3000);
    text += "<DLRun><Note>Run_" + to + "</Note>\r\n";
    for (int s = 0; s < 20; ++s, measurements += 2) {
      // The first backsight has an "A" after the designation, as in "MARK 1A", so it equals no
      // name in the table exactly. The later ones take up the turning point of the foresight
      // before.
      text += measurement("BS", s == 0 ? from + "A" : "TP" + std::to_string(s), "1.23456");
      text += measurement("FS", s == 19 ? to : "TP" + std::to_string(s + 1), "0.56789");
    }
    text += "</DLRun>\r\n";
  }
  return text + "</DLJob>\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::string only = argc > 2 ? argv[2] : "";
  const fs::path home = pvtest::IsolateHome();
  const fs::path folder = pvtest::MakeTempDir("bench");
  strSupportPath = folder.string() + "/";
  // The three small tables hold numbers that the generated headers use: observer 007, instrument
  // 123456 and rods 10001 and 10002, as in the Zeiss file.
  pvtest::WriteBytes(folder / "Observers.txt", "007 1.55 John Quincy Public\r\n");
  std::string inst(80, ' ');
  // Overwrites nine blanks from offset 10, columns 11 to 19, so the record keeps its 80
  // characters.
  inst.replace(10, 9, "222123456");
  pvtest::WriteBytes(folder / "inst.dat", inst + "\r\n");
  pvtest::WriteBytes(folder / "Rods.dat", "          33510001\r\n          33610002\r\n");
  auto prompts = std::make_shared<ScriptedPrompts>();
  // The translators that ask take the sink from their caller.
  const auto withPrompts = [&](auto translate) {
    // Fits a translator with six arguments to the five that run passes on, putting the prompts in
    // before notice. The prompts are held by reference, so they must outlive the returned
    // function.
    return [&prompts, translate](std::string& raw, std::string& lvl, std::string& err, std::string& msg,
                                 std::string& notice) { translate(raw, lvl, err, msg, *prompts, notice); };
  };

  bool ok = true;
  // Seconds per MB at each size; the larger size's against the goal.
  const auto run = [&](const char* name, const std::string& ext, const std::string& smaller,
                       const std::string& larger,
                       const std::function<void(std::string&, std::string&, std::string&, std::string&,
                                                std::string&)>& translate,
                       std::uintmax_t bytesPerLvlByte = 4) {
    // The name must match in full, with its capitals. One that matches nothing runs no translator
    // and still exits with 0. The raw files are arguments, so they are generated even for a
    // translator that is skipped.
    if (!only.empty() && only != name) return;
    double perMb[2] = {0, 0};
    const std::string* files[2] = {&smaller, &larger};
    for (int k = 0; k < 2; ++k) {
      const std::string& bytes = *files[k];
      std::string raw = (folder / ("bench." + ext)).string(), lvl = (folder / "bench.lvl").string(),
                  err = (folder / "bench_raw.err").string(), msg, notice;
      pvtest::WriteBytes(raw, bytes);
      const double read = BestSeconds(reps, [&] { ReadAll(raw); });
      // The answer "5" is given again before each repetition, for the translators that ask.
      const double translated = BestSeconds(
          reps, [&] { prompts->textAnswers = {"5"}; }, [&] { translate(raw, lvl, err, msg, notice); });
      // Checked once, after the repetitions. The size test guards against a quick run that wrote
      // almost nothing; file_size throws if there is no .lvl at all, but is reached only while ok
      // holds and both messages are empty.
      ok = ok && msg.empty() && notice.empty() && fs::file_size(lvl) > bytes.size() / bytesPerLvlByte;
      const double copy = BestSeconds(reps, [&] { benchutil::CopyFlushed(lvl, folder / "copy.lvl"); });
      // A megabyte is 1e6 bytes here and the figure is in seconds: 2,000,000 bytes in 0.016 s give
      // 0.008, printed as 8.0 ms.
      perMb[k] = translated / (static_cast<double>(bytes.size()) / 1e6);
      std::printf("%-7s %8ju bytes: read %7.2f ms, translate %8.2f ms (%.1fx the read; %.1f ms per MB; "
                  "a flushed copy of the .lvl %.2f ms)%s\n",
                  name, static_cast<std::uintmax_t>(bytes.size()), read * 1e3, translated * 1e3, translated / read,
                  perMb[k] * 1e3, copy * 1e3, msg.empty() ? "" : ("  " + msg).c_str());
    }
    // Going from 6 ms per MB to 9 gives 1.5 and fails, although 9 is within the speed goal.
    const double growth = perMb[1] / perMb[0];
    const bool fast = perMb[1] <= 0.010, linear = growth <= 1.3;
    std::printf("%-7s %.1f ms per MB (goal <= 10: %s); per MB at the larger size %.2fx the smaller's "
                "(goal <= 1.3x: %s)\n",
                name, perMb[1] * 1e3, fast ? "met" : "NOT met", growth, linear ? "met" : "NOT met");
    ok = ok && fast && linear;
  };
  run("TDS", "raw", TdsFile(10000), TdsFile(50000), TranslateTdsRaw);
  run("Topcon", "lev", TopconFile(10000), TopconFile(50000), withPrompts(TranslateTopconRaw));
  run("Zeiss", "dat", ZeissFile(10000), ZeissFile(50000), withPrompts(TranslateZeissRaw));
  run("GSI", "gsi", GsiFile(10000), GsiFile(50000), withPrompts(TranslateLeicaGsi));
  // Against a table of 3,000 marks.
  intLowSSN = 1;
  // The table is filled only now, after the other four formats have run. The designations must be
  // spelled as XmlFile spells them.
  intHighSSN = 3000;
  for (int ssn = 1; ssn <= 3000; ++ssn) strMarkDesig[static_cast<std::size_t>(ssn)] = "MARK " + std::to_string(ssn);
  // An export spends about 400 bytes of tags on each setup record.
  run("XML", "xml", XmlFile(1000), XmlFile(5000), TranslateDigitalLevelXml, 16);
  return ok ? 0 : 1;
}
