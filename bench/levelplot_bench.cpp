// The leveling plot window's redraw (Zoom In, Zoom Out: each a whole new
// picture of marks, labels and level sections) of 3,000 marks and 5,000
// connections, as a ratio to one read of UTMCoords.dat into the plot tables.
// Goal: within 5 times. Also shown: a full load (file read, fit, the
// connection file read and sorted, drawing) for comparison with the redraw,
// which keeps the connections of the last full load, and the redraw without
// labels.
//
//   levelplot_bench [marks] [connections] [redraw pairs]
#include <QApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "benchutil.h"
#include "gpsmap/plotdata.h"
#include "leveling/build/obsreader.h"
#include "leveling/products/ui/frmPlot.h"
#include "leveling/common/markproducts.h"
#include "platform/fileops.h"
#include "platform/settings.h"
#include "store/programwide.h"

int main(int argc, char** argv) {
  const int marks = argc > 1 ? std::atoi(argv[1]) : 3000;
  const int links = argc > 2 ? std::atoi(argv[2]) : 5000;
  const int pairs = argc > 3 ? std::atoi(argv[3]) : 10;
  namespace fs = std::filesystem;
  const fs::path home = benchutil::MakeWindowBenchHome("levelplotbench");
  QApplication app(argc, argv);
  strProgramTitle = "Lumbrate";

  // Level lines of 100 marks each, a mark every 300 to 700 m along a
  // wandering route, the lines started over 60 km by 40 km; a section between
  // neighbours on a line, run forward and (until `links` records are
  // written) back again.
  {
    std::ofstream out(UtmCoordsPath(), std::ios::binary);
    std::mt19937 random(87);
    std::uniform_real_distribution<double> startNorth(4300000, 4340000), startEast(300000, 360000),
        step(300, 700), turn(-0.6, 0.6);
    double north = 0, east = 0, heading = 0;
    for (int i = 1; i <= marks; ++i) {
      if ((i - 1) % 100 == 0) {
        north = startNorth(random);
        east = startEast(random);
        heading = turn(random) * 10;
      } else {
        heading += turn(random);
        const double d = step(random);
        north += d * std::cos(heading);
        east += d * std::sin(heading);
      }
      char line[96];
      std::snprintf(line, sizeof line, "%04d %08ld %08ld %-30s   3 D AB%04d\r\n", i, std::lround(north),
                    std::lround(east), ("MARK " + std::to_string(i)).c_str(), i);
      out << line;
    }
    std::ofstream con(ScratchFolder() / kConnectionFileName, std::ios::binary);
    int written = 0;
    for (int back = 0; back < 2 && written < links; ++back)
      for (int i = 1; i < marks && written < links; ++i) {
        if (i % 100 == 0) continue;  // the next line starts
        char line[32];
        std::snprintf(line, sizeof line, "%04d %04d\r\n", back ? i + 1 : i, back ? i : i + 1);
        con << line;
        ++written;
      }
  }
  SaveSetting(strProgramTitle, "frmPlot", "PlotGrid", "False");

  const double read = benchutil::BestSeconds(
      20, [] {},
      [] {
        PlotTables tables;
        LoadPlotPoints(UtmCoordsPath(), tables, true);
      });
  leveling::frmPlot plot;
  plot.resize(1200, 900);
  const double load = benchutil::BestSeconds(3, [] {}, [&] { plot.Plot(true); });
  const double redraws = benchutil::BestSeconds(3, [] {}, [&] {
    for (int i = 0; i < pairs; ++i) {
      plot.mnuZoomIn_Click();
      plot.mnuZoomOut_Click();
    }
  });
  const double redraw = redraws / (2 * pairs);
  // The same without labels: what the text costs.
  for (const char* key : {"PlotNum", "PlotPid", "PlotDes"}) SaveSetting(strProgramTitle, "frmPlot", key, "False");
  leveling::frmPlot bare;
  bare.resize(1200, 900);
  bare.Plot(true);
  const double bareRedraw = benchutil::BestSeconds(3, [] {}, [&] {
    for (int i = 0; i < pairs; ++i) {
      bare.mnuZoomIn_Click();
      bare.mnuZoomOut_Click();
    }
  }) / (2 * pairs);
  std::printf("marks: %d, connections: %d, picture %dx%d\n", marks, links, plot.Picture().width(),
              plot.Picture().height());
  std::printf("read of UTMCoords.dat: %.2f ms\n", read * 1000);
  std::printf("full load and drawing: %.2f ms\n", load * 1000);
  std::printf("redraw: %.2f ms (without labels: %.2f ms)\n", redraw * 1000, bareRedraw * 1000);
  std::printf("ratio redraw / read: %.2f (goal: at most 5)\n", redraw / read);
  fs::remove_all(home);
  return redraw / read <= 5 ? 0 : 2;
}
