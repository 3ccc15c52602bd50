// File > Plot from Lumbrate's main window, and the leveling plot window
// drawn into a QImage: symbols, connections, zoom commands, label options.
#include <QAction>
#include <QImage>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QPageSize>
#include <QStandardPaths>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "support/qtestmain.h"
#include "gpsmap/ui/plotdraw.h"
#include "leveling/build/obsreader.h"
#include "leveling/build/ui/frmLineInfo.h"
#include "leveling/products/levelplot.h"
#include "leveling/products/ui/frmPlot.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/ui/desktopopen.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "support/pdftext.h"
#include "support/smalldisk.h"
#include "viewerfixture.h"

namespace fs = std::filesystem;

namespace {

// A UTMCoords.dat line.
std::string PlotMenuLine(int ssn, long north, long east, const std::string& desig, char vOrder,
                         const char* pid = "AB1234") {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d %08ld %08ld %-30s   %c D %s", ssn, north, east, desig.c_str(), vOrder,
                pid);
  return std::string(buf) + "\r\n";
}

bool PlotMenuHasColour(const QImage& image, QRect area, QColor colour) {
  for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
    for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
      if (image.pixelColor(x, y) == colour) return true;
  return false;
}

// Some black along the middle half of the line from a to b.
bool PlotMenuLineDrawn(const QImage& image, QPoint a, QPoint b) {
  for (double t = 0.25; t <= 0.75; t += 0.05) {
    const QPoint p = a + (b - a) * t;
    if (PlotMenuHasColour(image, QRect(p.x() - 1, p.y() - 1, 3, 3), Qt::black)) return true;
  }
  return false;
}

// The height in points of the first word `word` that pdftotext -bbox finds
// in the PDF (0 when none, -1 without pdftotext).
double PlotMenuWordHeight(const fs::path& pdf, const QString& word) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) return -1;
  QProcess p;
  p.start(tool, {QStringLiteral("-bbox"), QString::fromStdString(pdf.string()), QStringLiteral("-")});
  if (!p.waitForFinished(30000)) return 0;
  static const QRegularExpression re(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*yMax=\"([0-9.]+)\">([^<]*)</word>"));
  auto it = re.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
  while (it.hasNext()) {
    const auto m = it.next();
    if (m.captured(3) == word) return m.captured(2).toDouble() - m.captured(1).toDouble();
  }
  return 0;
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
    pvtest::WriteBytes(ScratchFolder() / kUtmCoordsFileName, PlotMenuLine(12, 4500000, 350000, "ALPHA", '3') +
                                                                   PlotMenuLine(34, 4500000, 351000, "BRAVO", '3') +
                                                                   PlotMenuLine(56, 4501000, 351000, "CHARLIE", '3'));
    pvtest::WriteBytes(ScratchFolder() / kConnectionFileName, "");
    SaveSetting("Lumbrate", "frmPlot", "PlotGrid", "False");
    const fs::path dir = pvtest::MakeTempDir("abs");
    strAbsFileName = (dir / "base.abs").string();
    pvtest::WriteBytes(strAbsFileName, "ABSTRACT\r\n");
    leveling::frmPlot plot;
    int rebuilt = 0;
    plot.readTvlObs = [&rebuilt] {
      ++rebuilt;
      pvtest::WriteBytes(ScratchFolder() / kConnectionFileName, "0012 0034\r\n");
    };
    QImage image(400, 300, QImage::Format_RGB32);
    plot.Plot(true, &image);
    QVERIFY(!fs::exists(ScratchFolder() / kConnectionFileName));
    QCOMPARE(rebuilt, 0);
    plot.Plot(false, &image);  // a redraw keeps what the full load read
    QCOMPARE(rebuilt, 0);
    plot.Plot(true, &image);  // missing now: rebuilt from the observation file
    QCOMPARE(rebuilt, 1);
    const PlotScale s(plot.View(), QRectF(0, 0, 400, 300));
    const QPoint a = s.map(350000, 4500000).toPoint(), b = s.map(351000, 4500000).toPoint(),
                 c = s.map(351000, 4501000).toPoint();
    QVERIFY(PlotMenuLineDrawn(image, a, b));
    QVERIFY(!PlotMenuLineDrawn(image, b, c));
    // Rewritten since (the observation file read again): the redraw reads it.
    pvtest::WriteBytes(ScratchFolder() / kConnectionFileName, "0012 0034\r\n0056 0034\r\n");
    plot.Plot(false, &image);
    QVERIFY(PlotMenuLineDrawn(image, b, c));
    QCOMPARE(rebuilt, 1);
    fs::remove(ScratchFolder() / kConnectionFileName);
    fs::remove_all(dir);
    strAbsFileName.clear();
  }

  void findHelpAndFontMenus() {
    pvtest::WriteBytes(ScratchFolder() / kUtmCoordsFileName,
                       PlotMenuLine(12, 4500000, 350000, "ALPHA", '3', "AB1234") +
                           PlotMenuLine(34, 4501000, 351000, "BRAVO", '3', "CD5678"));
    SaveSetting("Lumbrate", "frmPlot", "PlotGrid", "False");
    leveling::frmPlot plot;
    QStringList captions;
    for (QAction* a : plot.menuBar()->actions()) captions << a->text();
    QCOMPARE(captions, QStringList({"Plot", "Zoom &In", "Zoom Ou&t", "&Find", "&Print", "&Options", "&Help",
                                    "E&xit"}));
    QImage image(400, 300, QImage::Format_RGB32);
    plot.Plot(true, &image);
    QVERIFY(plot.ZoomLevel() != 5);

    // A number, a PID (any case), a designation: centred at level 5.
    const struct {
      const char* answer;
      double east;
    } finds[] = {{"34", 351000}, {"ab1234", 350000}, {"BRAVO", 351000}, {"alpha", 350000}};
    for (const auto& f : finds) {
      prompts_->textAnswers.push_back(f.answer);
      plot.action("mnuFind")->trigger();
      QCOMPARE(plot.ZoomLevel(), 5);
      QCOMPARE(plot.View().centreEast, f.east);
    }
    QCOMPARE(prompts_->asked.back().text, std::string("Enter point number, PID, or designation:"));
    QCOMPARE(prompts_->asked.back().title, std::string("Find Point"));
    QVERIFY(prompts_->messages().empty());
    // Not found (no such mark, a number outside the table): the message, the view stays.
    for (const char* answer : {"DELTA", "99"}) {
      prompts_->textAnswers.push_back(answer);
      plot.mnuZoomIn_Click();
      const int level = plot.ZoomLevel();
      plot.action("mnuFind")->trigger();
      QCOMPARE(prompts_->messages().back(), std::string("Point not found!"));
      QCOMPARE(prompts_->asked.back().title, std::string("Find Point"));
      QCOMPARE(plot.ZoomLevel(), level);
    }

    int helps = 0;
    plot.showHelp = [&helps] { ++helps; };
    plot.action("mnuHelp")->trigger();
    QCOMPARE(helps, 1);

    // Font: opened with the window's font; name and size taken and stored.
    QImage before(400, 300, QImage::Format_RGB32);
    plot.Plot(true, &before);  // labels laid out in the old font
    QString offered;
    plot.chooseFont = [&offered](QFont& f) {
      offered = f.family();
      f.setFamily("Liberation Mono");
      f.setPointSize(11);
      return true;
    };
    plot.action("mnuOptFont")->trigger();
    QCOMPARE(offered, QString("Courier New"));
    QCOMPARE(plot.font().pointSize(), 11);
    QCOMPARE(GetSetting("Lumbrate", "frmPlot", "PlotFontName", ""), std::string("Liberation Mono"));
    QCOMPARE(GetSetting("Lumbrate", "frmPlot", "PlotFontSize", ""), std::string("11"));
    // The next drawing is in the new font, as a window opened with it draws.
    QImage after(400, 300, QImage::Format_RGB32), expected(400, 300, QImage::Format_RGB32);
    plot.Plot(false, &after);
    leveling::frmPlot fresh;
    fresh.Plot(true, &expected);
    QCOMPARE(after, expected);
    QVERIFY(after != before);
    plot.chooseFont = [](QFont& f) {
      f.setPointSize(30);
      return false;  // cancelled
    };
    plot.action("mnuOptFont")->trigger();
    QCOMPARE(plot.font().pointSize(), 11);
    QCOMPARE(GetSetting("Lumbrate", "frmPlot", "PlotFontSize", ""), std::string("11"));
  }

  void printProjectFromTheMainWindowToPdf() {
    const auto folders = pvtest::MakeStartupFolders(false);
    auto w = pvtest::LoadLumbrateForViewer(folders);
    QVERIFY(w);
    const fs::path dir = pvtest::MakeTempDir("print");
    OpenObservationFile(*w, dir);
    strProjTitle = "TEST LINE";
    LineInfoForm(w.get())->txtAccession->setText("12345");
    LineInfoForm(w.get())->txtPart->setText("1");
    SaveSetting("Lumbrate", "frmPlot", "PlotGrid", "False");
    SaveSetting("Lumbrate", "frmPlot", "PlotFontSize", "24");
    prompts_->asked.clear();

    // Marks spread north-south: portrait; east-west: landscape; each on the
    // paper and in the copies the printer dialog chose.
    const struct {
      long north2, east2;
      bool portrait;
      int copies;
    } cases[] = {{4520000, 350500, true, 1}, {4500500, 370000, false, 1}, {4500500, 370000, false, 2}};
    int n = 0;
    for (const auto& c : cases) {
      pvtest::WriteBytes(ScratchFolder() / kUtmCoordsFileName,
                         PlotMenuLine(12, 4500000, 350000, "ALPHA", '3') +
                             PlotMenuLine(34, c.north2, c.east2, "BRAVO", '3', "CD5678"));
      const fs::path pdf = dir / ("plot" + std::to_string(++n) + ".pdf");
      PrinterChoice chosen;
      chosen.pdfFile = pdf.string();
      chosen.paperSize = QPageSize::A3;
      chosen.copies = c.copies;
      prompts_->printerAnswers = {chosen};
      w->action("mnuPrintPlot")->trigger();
      QCOMPARE(prompts_->asked.back().kind, std::string("printer"));
      QCOMPARE(pvtest::PdfPageCount(pdf), c.copies);
      if (const auto size = pvtest::PdfPageSize(pdf)) {
        QCOMPARE(size->second > size->first, c.portrait);
        QCOMPARE(std::lround(std::min(size->first, size->second)), 842L);
        QCOMPARE(std::lround(std::max(size->first, size->second)), 1191L);
      }
      if (const auto text = pvtest::PdfText(pdf)) {
        QVERIFY2(text->find("L12345/1") != std::string::npos, text->c_str());
        QVERIFY(text->find("TEST LINE") != std::string::npos);
        QVERIFY(text->find("ALPHA") != std::string::npos);
        QVERIFY(text->find("CD5678") == std::string::npos);  // Point Numbers win over PID's
      }
      // The title in the printer's own size, the labels in the stored 24 points.
      const double title = PlotMenuWordHeight(pdf, "L12345/1"), label = PlotMenuWordHeight(pdf, "ALPHA");
      if (title >= 0) QVERIFY2(title > 0 && label > 1.5 * title, qPrintable(QString("%1 %2").arg(title).arg(label)));
    }
    QVERIFY(prompts_->messages().empty());

    // On a full disk the old file of that name stays and the failure is
    // said; Print > Plot once said nothing over a cut-off file.
    {
      pvtest::SmallDisk disk("fulldisk");
      if (disk.mounted()) {
        const fs::path pdf = disk.dir() / "plot.pdf";
        pvtest::WriteBytes(pdf, "OLD PLOT");
        disk.LeaveFree(4096);
        PrinterChoice chosen;
        chosen.pdfFile = pdf.string();
        prompts_->printerAnswers = {chosen};
        w->action("mnuPrintPlot")->trigger();
        QCOMPARE(prompts_->messages().size(), std::size_t(1));
        QVERIFY2(prompts_->messages().back().find("Unable to write " + pdf.string()) != std::string::npos,
                 prompts_->messages().back().c_str());
        QCOMPARE(pvtest::ReadBytes(pdf), std::string("OLD PLOT"));
        QCOMPARE(std::distance(fs::directory_iterator(disk.dir()), fs::directory_iterator()), 2);
      }
    }
    leveling::PlotForm()->hide();
    w.reset();
    for (const fs::path& p : {folders.program, folders.support, dir}) fs::remove_all(p);
  }

  void filePlotFromTheMainWindowWritesThePlotInputAndShowsTheWindow() {
    const auto folders = pvtest::MakeStartupFolders(false);
    auto w = pvtest::LoadLumbrateForViewer(folders);
    QVERIFY(w);
    const fs::path dir = pvtest::MakeTempDir("data");
    OpenObservationFile(*w, dir);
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
    // Help opens the guide at the plot window's page.
    std::vector<std::string> opened;
    InstallFileOpener([&opened](const std::string& path) { opened.push_back(path); });
    strHelpFile = (pvtest::SupportDir() / "help" / "Lumbrate.html").string();
    plot->action("mnuHelp")->trigger();
    InstallFileOpener({});
    QCOMPARE(opened, std::vector<std::string>{(pvtest::SupportDir() / "help" / "Lumbrate-frmPlot.html").string()});
    plot->hide();
    w.reset();
    for (const fs::path& p : {folders.program, folders.support, dir}) fs::remove_all(p);
  }

  // The plot of one observation file stays no longer than that file is the
  // open one: another file opened (or none, after a rejected open, or a new
  // one) closes it, so no loop closure or point list of the old line is
  // taken from the new line's abstract or marks. File > Plot draws the new
  // one. Neither observation file changes on disk.
  void plotClosesWhenTheObservationFileChanges() {
    const auto folders = pvtest::MakeStartupFolders(false);
    auto w = pvtest::LoadLumbrateForViewer(folders);
    QVERIFY(w);
    const fs::path dir = pvtest::MakeTempDir("follow");
    const std::string other = (dir / "LINE2.hgz").string(), bad = (dir / "bad.hgz").string();
    const std::string otherBytes = "000010*A *VERTOBS ABC   OTHER AGENCY\r\n";
    const struct {
      const char* name;
      std::function<void()> command;
    } rows[] = {
        {"File > Open another file",
         [&] {
           pvtest::WriteBytes(other, otherBytes);
           prompts_->textAnswers = {other, (dir / "marks").string()};
           prompts_->messageAnswers = {MsgResult::No, MsgResult::Ok};
           w->mnuFileOpenhgz_Click();
         }},
        {"File > Open a rejected file",
         [&] {
           pvtest::WriteBytes(bad, "hello world");
           prompts_->textAnswers = {bad};
           w->mnuFileOpenhgz_Click();
         }},
        {"File > New .hgz",
         [&] {
           prompts_->textAnswers = {(dir / "LINE3.hgz").string(), (dir / "marks").string()};
           prompts_->messageAnswers = {MsgResult::No, MsgResult::Ok};
           w->showModal = [](QDialog& d) { d.accept(); };
           w->action("mnuFileNewHgz")->trigger();
         }},
        // The plot's own right-click names the points from the project: the
        // other program rewrote the description file since the plot was
        // drawn, so the plot follows the change as after a command (it named
        // the points as read before).
        {"the description file rewritten, then a right-click on the plot",
         [&] {
           const fs::path desc = dir / "marks";
           fs::last_write_time(desc, fs::last_write_time(desc) + std::chrono::seconds(5));
           prompts_->asked.clear();
           leveling::PlotForm()->MouseDown(Qt::RightButton, Qt::NoModifier, 350400, 4500000);
           for (const auto& a : prompts_->asked) QVERIFY2(a.title != "Point(s):", a.text.c_str());
         }},
    };
    for (const auto& row : rows) {
      OpenObservationFile(*w, dir);
      const std::string lineBytes = pvtest::ReadBytes(dir / "LINE1.hgz");
      w->action("mnuPlot")->trigger();
      leveling::frmPlot* plot = leveling::PlotForm();
      QVERIFY2(plot->isVisible(), row.name);
      row.command();
      QVERIFY2(!plot->isVisible(), row.name);
      QVERIFY2(pvtest::ReadBytes(dir / "LINE1.hgz") == lineBytes, row.name);
      if (fs::exists(other)) QVERIFY2(pvtest::ReadBytes(other) == otherBytes, row.name);
    }
    // The file open now is the one File > Plot draws.
    OpenObservationFile(*w, dir);
    w->action("mnuPlot")->trigger();
    QVERIFY(leveling::PlotForm()->isVisible());
    leveling::PlotForm()->hide();
    w.reset();
    for (const fs::path& p : {folders.program, folders.support, dir}) fs::remove_all(p);
  }

 private:
  // File > Open of a one-line observation file in `dir` with an empty
  // description file.
  void OpenObservationFile(frmMain& w, const fs::path& dir) {
    const std::string obs = (dir / "LINE1.hgz").string(), desc = (dir / "marks").string();
    pvtest::WriteBytes(obs, "000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n");
    pvtest::WriteBytes(desc, "");
    prompts_->textAnswers = {obs, desc};
    prompts_->messageAnswers = {MsgResult::No, MsgResult::Ok};
    w.mnuFileOpenhgz_Click();
  }

  std::shared_ptr<ScriptedPrompts> prompts_;
};

PV_QTEST_MAIN(PlotMenuTest)
#include "plotmenu_qtest.moc"
