// The plot window's redraw with latitude/longitude ticks against the same
// redraw without them: a 2,000-mark project in Virginia, Zoom In and Zoom
// Out (each a full redraw of the window's picture) timed with the Grid Ticks
// option on, as a ratio to the option off. Goal: within 1.5 times.
//
//   plotwindow_bench [marks] [redraw pairs]
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "benchutil.h"
#include "gpsmap/plotfiles.h"
#include "gpsmap/ui/frmPlot.h"
#include "platform/fileops.h"
#include "platform/settings.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"

int main(int argc, char** argv) {
  const int marks = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int pairs = argc > 2 ? std::atoi(argv[2]) : 20;
  namespace fs = std::filesystem;
  const fs::path home = benchutil::MakeWindowBenchHome("plotbench");
  QApplication app(argc, argv);
  strProgramTitle = "Parvane";
  dblEllipsoidA = 6378137.0;
  dblEllipsoidE2 = 0.00669438002290;
  dblEllipsoidEp2 = dblEllipsoidE2 / (1 - dblEllipsoidE2);

  // The project: a header and `marks` marks over a degree of Virginia.
  strDesFileName = (home / "bench.des").string();
  {
    std::ofstream out(strDesFileName, std::ios::binary);
    DescRecord r;
    ClearRecord(r);
    r.SSN = "0000";
    out << RecordBytes(r);
    std::mt19937 random(47);
    std::uniform_real_distribution<double> lat(38, 39), lon(77, 78);
    for (int i = 1; i <= marks; ++i) {
      ClearRecord(r);
      char ssn[16];
      std::snprintf(ssn, sizeof ssn, "%04d", i);
      r.SSN = ssn;
      r.Designation = "MARK " + std::to_string(i);
      r.LatHemi = "N";
      r.Latitude = benchutil::PackedDegrees(lat(random), 2);
      r.LonHemi = "W";
      r.Longitude = benchutil::PackedDegrees(lon(random), 3);
      r.HOrder = i % 3 ? "2" : " ";
      r.VOrder = i % 2 ? "1" : " ";
      r.EndMark = "@";
      out << RecordBytes(r);
    }
  }
  std::string errorText;
  const fs::path towns = home / "Towns.txt";
  std::ofstream(towns).close();
  if (std::string why = WriteUtmPlotFiles(strDesFileName, towns.string(), ScratchFolder().string(), errorText);
      !why.empty() || !errorText.empty()) {
    std::fprintf(stderr, "plot files: %s%s\n", why.c_str(), errorText.c_str());
    return 1;
  }

  auto redraws = [&](bool ticks) {
    SaveSetting(strProgramTitle, "frmPlot", "PlotGrid", ticks ? "True" : "False");
    frmPlot plot;
    plot.resize(1200, 900);
    plot.Plot(true);
    return benchutil::BestSeconds(3, [&] {
      for (int i = 0; i < pairs; ++i) {
        plot.mnuZoomIn_Click();
        plot.mnuZoomOut_Click();
      }
    });
  };
  const double off = redraws(false);
  const double on = redraws(true);
  std::printf("marks: %d, redraws: %d each way\n", marks, 2 * pairs);
  std::printf("ticks off: %.1f ms (%.2f ms a redraw)\n", off * 1000, off * 1000 / (2 * pairs));
  std::printf("ticks on:  %.1f ms (%.2f ms a redraw)\n", on * 1000, on * 1000 / (2 * pairs));
  std::printf("ratio: %.2f (goal: at most 1.5)\n", on / off);
  fs::remove_all(home);
  return on / off <= 1.5 ? 0 : 2;
}
