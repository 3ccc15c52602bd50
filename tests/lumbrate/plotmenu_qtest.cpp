// File > Plot from Lumbrate's main window, and the leveling plot window
// drawn into a QImage: symbols, connections, zoom commands, label options.
#include <QAction>
#include <QImage>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "gpsmap/ui/plotdraw.h"
#include "leveling/build/obsreader.h"
#include "leveling/products/levelplot.h"
#include "leveling/products/ui/frmPlot.h"
#include "lumbrate/markproducts.h"
#include "lumbrate/marktable.h"
#include "lumbrate/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "viewerfixture.h"

namespace fs = std::filesystem;

namespace {

// A UTMCoords.dat line.
std::string PlotMenuLine(int ssn, long north, long east, const std::string& desig, char vOrder) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d %08ld %08ld %-30s   %c D AB1234", ssn, north, east, desig.c_str(),
                vOrder);
  return std::string(buf) + "\r\n";
}

bool PlotMenuHasColour(const QImage& image, QRect area, QColor colour) {
  for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
    for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
      if (image.pixelColor(x, y) == colour) return true;
  return false;
}

}  // namespace

class PlotMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ResetProgramState();
    strProgramTitle = "Lumbrate";
    prompts_ = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts_);
  }
  void cleanup() { InstallPrompts(nullptr); }

  void windowDrawsMarksAndSectionsIntoAnImage() {
    // Mark 12 vertical order 1 with a published elevation, 34 order 3; the
    // section run both ways (solid), 34-56 one way (dashed).
    pvtest::WriteBytes(ScratchFolder() / kUtmCoordsFileName,
                       PlotMenuLine(12, 4500000, 350000, "ALPHA", '1') +
                           PlotMenuLine(34, 4500000, 351000, "BRAVO", '3') +
                           PlotMenuLine(56, 4501000, 351000, "CHARLIE", '3'));
    pvtest::WriteBytes(ScratchFolder() / kConnectionFileName, "0012 0034\r\n0034 0012\r\n0034 0056\r\n");
    blnMarkHasPubElev[12] = true;
    SaveSetting("Lumbrate", "frmPlot", "PlotGrid", "False");  // no mark table to project ticks from
    leveling::frmPlot plot;
    plot.titleText = [] { return std::string("L12345/1  TEST LINE"); };
    QImage image(800, 600, QImage::Format_RGB32);
    plot.Plot(true, &image);
    QVERIFY(prompts_->asked.empty());
    QCOMPARE(plot.ZoomLevel(), plot.FittedLevel());
    QCOMPARE(plot.Tables().lowest, 12);
    QCOMPARE(plot.Tables().highest, 56);

    const PlotScale s(plot.View(), QRectF(0, 0, 800, 600));
    // A filled blue square at 12 (off the line through its centre); the
    // outlined black square at 34 leaves its inside white.
    const QPoint a = s.map(350000, 4500000).toPoint();
    QCOMPARE(image.pixelColor(a + QPoint(-1, 1)), QColor(0, 0, 255));
    const QPoint b = s.map(351000, 4500000).toPoint();
    QCOMPARE(image.pixelColor(b + QPoint(1, 1)), QColor(Qt::white));
    QVERIFY(PlotMenuHasColour(image, QRect(b.x() - 4, b.y() + 1, 9, 4), Qt::black));
    // Solid 12-34: every pixel along the middle of the line is black.
    int black = 0, total = 0;
    for (int x = a.x() + 20; x < b.x() - 20; ++x, ++total)
      if (PlotMenuHasColour(image, QRect(x, a.y() - 1, 1, 3), Qt::black)) ++black;
    QCOMPARE(black, total);
    // Dashed 34-56: gaps along it.
    const QPoint c = s.map(351000, 4501000).toPoint();
    int gaps = 0;
    for (int y = c.y() + 20; y < b.y() - 20; ++y)
      if (!PlotMenuHasColour(image, QRect(b.x() - 1, y, 3, 1), Qt::black)) ++gaps;
    QVERIFY(gaps > 0);
    image.save(QString::fromStdString((pvtest::MakeTempDir("shot") / "plot.png").string()));

    // Zoom Out at the fitted level and Zoom In at 13 do nothing.
    const int fitted = plot.ZoomLevel();
    plot.action("mnuZoomOut")->trigger();
    QCOMPARE(plot.ZoomLevel(), fitted);
    plot.action("mnuZoomIn")->trigger();
    QCOMPARE(plot.ZoomLevel(), fitted + 1);
    plot.action("mnuZoomOut")->trigger();
    QCOMPARE(plot.ZoomLevel(), fitted);
    while (plot.ZoomLevel() < 13) plot.mnuZoomIn_Click();
    plot.mnuZoomIn_Click();
    QCOMPARE(plot.ZoomLevel(), 13);

    // Point Numbers and PID's: checking one unchecks the other, stored.
    plot.action("mnuPltPID")->trigger();
    QVERIFY(plot.action("mnuPltPID")->isChecked());
    QVERIFY(!plot.action("mnuPltNum")->isChecked());
    plot.action("mnuPltNum")->trigger();
    QVERIFY(!plot.action("mnuPltPID")->isChecked());
    QCOMPARE(QString::fromStdString(GetSetting("Lumbrate", "frmPlot", "PlotNum", "")), QString("True"));

    // A 100 m wide rectangle on a wide window: level 12; a flat drag beeps.
    int beeps = 0;
    plot.beep = [&beeps] { ++beeps; };
    plot.resize(800, 600);
    plot.Plot(true);
    plot.MouseDown(Qt::LeftButton, Qt::NoModifier, 350400, 4500000);
    plot.MouseMove(350500, 4500020);
    plot.MouseUp(Qt::LeftButton, 350500, 4500020);
    QCOMPARE(plot.ZoomLevel(), 12);
    QCOMPARE(plot.View().centreEast, 350450.0);
    plot.MouseDown(Qt::LeftButton, Qt::NoModifier, 350400, 4500000);
    plot.MouseMove(350500, 4500000);
    plot.MouseUp(Qt::LeftButton, 350500, 4500000);
    QCOMPARE(beeps, 1);
    QCOMPARE(plot.ZoomLevel(), 12);

    // A missing UTMCoords.dat: the message, the picture stays.
    fs::remove(ScratchFolder() / kUtmCoordsFileName);
    const QImage before = plot.Picture().toImage();
    plot.mnuPlot_Click();
    QCOMPARE(prompts_->asked.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(prompts_->asked[0].text), QString("File not found!"));
    QCOMPARE(QString::fromStdString(prompts_->asked[0].title), QString("Load Plot File"));
    QCOMPARE(plot.Picture().toImage(), before);
    blnMarkHasPubElev[12] = false;
    fs::remove(ScratchFolder() / kConnectionFileName);
  }

  void emptyConnectionFileIsDeletedNotRebuilt() {
    pvtest::WriteBytes(ScratchFolder() / kUtmCoordsFileName, PlotMenuLine(12, 4500000, 350000, "ALPHA", '3'));
    pvtest::WriteBytes(ScratchFolder() / kConnectionFileName, "");
    const fs::path dir = pvtest::MakeTempDir("abs");
    strAbsFileName = (dir / "base.abs").string();
    pvtest::WriteBytes(strAbsFileName, "ABSTRACT\r\n");
    leveling::frmPlot plot;
    int rebuilt = 0;
    plot.readTvlObs = [&rebuilt] { ++rebuilt; };
    QImage image(400, 300, QImage::Format_RGB32);
    plot.Plot(true, &image);
    QVERIFY(!fs::exists(ScratchFolder() / kConnectionFileName));
    QCOMPARE(rebuilt, 0);
    plot.Plot(false, &image);  // missing now: rebuilt from the observation file
    QCOMPARE(rebuilt, 1);
    fs::remove_all(dir);
    strAbsFileName.clear();
  }

  void filePlotFromTheMainWindowWritesThePlotInputAndShowsTheWindow() {
    const auto folders = pvtest::MakeStartupFolders(false);
    auto w = pvtest::LoadLumbrateForViewer(folders);
    QVERIFY(w);
    const fs::path dir = pvtest::MakeTempDir("data");
    const std::string obs = (dir / "LINE1.hgz").string(), desc = (dir / "marks").string();
    pvtest::WriteBytes(obs, "000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n");
    pvtest::WriteBytes(desc, "");
    prompts_->textAnswers = {obs, desc};
    prompts_->messageAnswers = {MsgResult::No, MsgResult::Ok};
    w->mnuFileOpenhgz_Click();
    fs::remove(ScratchFolder() / kUtmCoordsFileName);
    prompts_->asked.clear();
    QAction* item = w->action("mnuPlot");
    QVERIFY(item && item->isEnabled());
    item->trigger();
    QVERIFY(fs::exists(ScratchFolder() / kUtmCoordsFileName));
    leveling::frmPlot* plot = leveling::PlotForm();
    QVERIFY(plot->isVisible());
    QVERIFY(plot->windowTitle().startsWith("Viewing area: "));
    QVERIFY(prompts_->asked.empty());
    plot->hide();
    w.reset();
    for (const fs::path& p : {folders.program, folders.support, dir}) fs::remove_all(p);
  }

 private:
  std::shared_ptr<ScriptedPrompts> prompts_;
};

QTEST_MAIN(PlotMenuTest)
#include "plotmenu_qtest.moc"
