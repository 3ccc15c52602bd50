// The text viewer's line pick in "Linebyline" mode: a click on a line near
// the end of a 10 MB listing, timed against the same click in a 100-line
// text, both in the real window (offscreen). Each pick sets the caret,
// clicks, converts the caret to a byte offset, finds the line and selects it.
// Goals: the pick in the 10 MB listing within 10x of the pick in 100 lines;
// loading the 10 MB listing into the window in "View" mode and painting it
// (SetText and a repaint, best of three) within 150 ms.
//
//   textviewer_bench [repetitions]
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchutil.h"
#include "filetools/ui/frmEdit.h"
#include "store/programwide.h"

using benchutil::BestSeconds;

namespace {

// Listing lines of 100 bytes with CR LF, numbered.
std::string Listing(long lines) {
  std::string text;
  text.reserve(static_cast<std::size_t>(lines) * 100);
  char line[128];
  for (long i = 1; i <= lines; ++i) {
    std::snprintf(line, sizeof line, "%06ld  --(WARNING) MARK AB%04ld DIFFERS BY 0.12 M", i,
                  i % 10000);
    std::string l(line);
    l.resize(98, ' ');
    text += l + "\r\n";
  }
  return text;
}

struct PickTimes {
  double seconds = 0;
  bool right = true;
};

// Times picking the third line from the end, column 10.
PickTimes TimePick(frmEdit& w, const std::string& text, int reps) {
  w.SetText(text);
  w.EditFileMode = "Linebyline";
  w.Form_Activate();
  const long long lineStart = static_cast<long long>(text.size()) - 3 * 100;
  const std::string expected = text.substr(static_cast<std::size_t>(lineStart), 100);
  PickTimes t;
  t.seconds = BestSeconds(reps, [&] {
    w.SetSelection(lineStart + 10, 0);
    w.txtEdit_Click();
  });
  t.right = w.SelText() == expected;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  strProgramTitle = "Parvane";

  frmEdit w;
  w.resize(800, 600);
  w.show();
  const std::string small = Listing(100);
  const std::string big = Listing(10L * 1024 * 1024 / 100 + 1);

  // Loaded as the commands show a listing: in "View" mode.
  w.EditFileMode = "View";
  w.Form_Activate();
  const double loadSec = BestSeconds(
      3, [&] { w.SetText(small); },
      [&] {
        w.SetText(big);
        w.repaint();
      });

  const PickTimes smallPick = TimePick(w, small, reps);
  const PickTimes bigPick = TimePick(w, big, reps);
  const double ratio = bigPick.seconds / smallPick.seconds;
  const bool loadMet = loadSec <= 0.150, pickMet = ratio <= 10;
  std::printf("listing: %zu bytes, %zu lines\n", big.size(), big.size() / 100);
  std::printf("%-34s: %8.1f ms  (goal <= 150 ms: %s)\n", "loading it into the window", loadSec * 1e3,
              loadMet ? "met" : "NOT met");
  std::printf("%-34s: %8.1f us\n", "pick in 100 lines", smallPick.seconds * 1e6);
  std::printf("%-34s: %8.1f us  (%.2fx; goal <= 10x: %s)\n", "pick near the end of 10 MB",
              bigPick.seconds * 1e6, ratio, pickMet ? "met" : "NOT met");
  if (!smallPick.right || !bigPick.right) std::printf("RESULT WRONG: the picked line differs\n");
  return smallPick.right && bigPick.right && pickMet && loadMet ? 0 : 1;
}
