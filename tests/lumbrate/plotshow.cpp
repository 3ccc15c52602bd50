// Shows the leveling plot window on a small made-up level line with a spur
// and two loop picks until it is closed (scripts/screenshot-parvane.sh
// LevelPlot runs it on a virtual display and takes the picture).
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>

#include "leveling/build/obsreader.h"
#include "leveling/products/ui/frmPlot.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marktable.h"
#include "platform/fileops.h"
#include "store/programwide.h"
#include "store/projectfile.h"

namespace {

// A position as the mark table holds it: latitude DDMMSS, longitude DDDMMSS.
std::string PlotShowPosition(int latSeconds, int lonSeconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d%03d%02d%02d", latSeconds / 3600, latSeconds / 60 % 60,
                latSeconds % 60, lonSeconds / 3600, lonSeconds / 60 % 60, lonSeconds % 60);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  strProgramTitle = "Lumbrate";
  dblEllipsoidA = 6378137.0;
  dblEllipsoidE2 = 0.00669438002290;
  dblEllipsoidEp2 = dblEllipsoidE2 / (1 - dblEllipsoidE2);

  // Eight marks along a road (about 1 km apart) and a spur of two.
  const char* names[] = {"", "RIVER", "MILL", "K 12", "CHURCH", "L 12", "M 12", "N 12", "TOWER", "SPUR 1", "SPUR 2"};
  const int lat0 = 38 * 3600 + 30 * 60, lon0 = 77 * 3600 + 30 * 60;
  for (int ssn = 1; ssn <= 10; ++ssn) {
    const bool spur = ssn > 8;
    const int lat = spur ? lat0 + 4 * 30 + (ssn - 8) * 25 : lat0 + ssn * 12 + (ssn % 3) * 6;
    const int lon = spur ? lon0 - 4 * 40 + (ssn - 8) * 30 : lon0 - ssn * 40;
    strMarkPos[ssn] = PlotShowPosition(lat, lon);
    strMarkDesig[ssn] = names[ssn];
    strMarkPid[ssn] = "AB" + std::to_string(1000 + ssn);
    blnMarkInObs[ssn] = true;
  }
  intLowSSN = 1;
  intHighSSN = 10;
  blnMarkHasPubElev[1] = blnMarkHasPubElev[8] = true;
  std::string why;
  WriteUtmCoords(why, false);
  if (!why.empty()) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  // The line run both ways; the spur one way only.
  std::string connections;
  for (int ssn = 1; ssn < 8; ++ssn) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d %04d\r\n%04d %04d\r\n", ssn, ssn + 1, ssn + 1, ssn);
    connections += buf;
  }
  connections += "0004 0009\r\n0009 0010\r\n";
  why = ReplaceFileSafely(ScratchFolder() / kConnectionFileName, connections);

  leveling::frmPlot* plot = leveling::PlotForm();
  plot->titleText = [] { return std::string("L27310/1  LEVEL LINE 7"); };
  plot->show();
  plot->Plot(true);
  QTimer::singleShot(1000, plot, [plot] {
    // Two loop picks: red circles on marks 2 and 5.
    for (int ssn : {2, 5}) {
      const PlotPoint& p = plot->Tables().points[static_cast<std::size_t>(ssn)];
      plot->MouseDown(Qt::LeftButton, Qt::ControlModifier, p.easting, p.northing);
    }
    plot->MouseMove(plot->View().centreEast, plot->View().centreNorth);
  });
  return app.exec();
}
