// File > Plot and the plot window: the plot files written from the main
// window, the drawing into an image (zoom bands, symbols and their colours,
// marks not drawn), the mouse (Inverse), Find, Delete, the options, printing
// to PDF and the messages for bad input. Beside it, the windows that hold
// marks of the open project (the plot, Geodetic Forward/Inverse, GPPC)
// following it, and the main window shown again when the last of the
// program's windows closes behind it.
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <map>

#include "support/qtestmain.h"
#include "support/whenmodal.h"
#include "../gpsmap/pointprojects.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/frmEdit.h"
#include "geodesy/ui/frmGPPC.h"
#include "geodesy/ui/frmGeoInv.h"
#include "gpsmap/plotfiles.h"
#include "gpsmap/ui/frmImage.h"
#include "gpsmap/ui/frmPlot.h"
#include "mainwindowharness.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/settings.h"
#include "platform/ui/desktopopen.h"
#include "store/maintenance.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "support/pdftext.h"

namespace fs = std::filesystem;

namespace {

// A UTMCoords.dat line.
std::string PlotLine(int ssn, double n, double e, const std::string& designation, const std::string& h = " ",
                     const std::string& v = " ", const std::string& cat = " ", const std::string& pid = "      ") {
  std::string d = designation;
  d.resize(30, ' ');
  return FormatNumber(ssn, "0000") + " " + FormatNumber(n, "00000000") + " " + FormatNumber(e, "00000000") + " " +
         d + " " + h + " " + v + " " + cat + " " + pid + "\r\n";
}

void WritePlotFiles(const std::string& coords, const std::string& cities = "") {
  pvtest::WriteBytes(ScratchFolder() / "UTMCoords.dat", coords);
  pvtest::WriteBytes(ScratchFolder() / "UTMCities.dat", cities);
}

void LabelsOff() {
  for (const char* key : {"PlotNum", "PlotPid", "PlotDes", "PlotGrid", "PlotTitle"})
    SaveSetting(strProgramTitle, "frmPlot", key, "False");
}

// Pixels of `colour` within `radius` of a point.
int CountNear(const QImage& image, QPoint at, int radius, QColor colour) {
  int count = 0;
  for (int y = at.y() - radius; y <= at.y() + radius; ++y)
    for (int x = at.x() - radius; x <= at.x() + radius; ++x)
      if (image.rect().contains(x, y) && image.pixelColor(x, y) == colour) ++count;
  return count;
}

QPoint PixelOf(const frmPlot& plot, const QImage& image, double x, double y) {
  return PlotScale(plot.View(), QRectF(image.rect())).map(x, y).toPoint();
}

// Virginia marks 1.5 km apart and a third 250 m north of the first.
std::vector<ptexp::Mark> VirginiaMarks() {
  return {{.ssn = "0003", .designation = "ELM", .latHemi = "N", .lat = "384500.00000", .lonHemi = "W",
           .lon = "0770000.00000", .hOrder = "1"},
          {.ssn = "0012", .designation = "12 MAIN", .pid = "AB1234", .latHemi = "N", .lat = "384600.00000",
           .lonHemi = "W", .lon = "0770100.00000", .vOrder = "2"},
          {.ssn = "0020", .designation = "OAK", .latHemi = "N", .lat = "384700.00000", .lonHemi = "W",
           .lon = "0770200.00000"}};
}

// Two projects whose marks stand at the same places: other.des XRAY (1) and
// YANKEE (2), and ZULU (5) by itself; hunt.des ALPHA (1) and BRAVO (2) where
// XRAY and YANKEE are, and CHARLIE (3).
ptexp::Mark MarkAt(const char* ssn, const char* designation, int place) {
  const std::string minutes = FormatNumber(45 + place, "00");
  return {.ssn = ssn, .designation = designation, .latHemi = "N", .lat = "38" + minutes + "00.00000",
          .lonHemi = "W", .lon = "0770" + std::to_string(place) + "00.00000"};
}
const std::string kOther = ptexp::ProjectBytes(
    ptexp::Header("OTHER", "", ""),
    {MarkAt("0001", "XRAY MARK", 0), MarkAt("0002", "YANKEE MARK", 1), MarkAt("0005", "ZULU MARK", 3)});
const std::string kHunt = ptexp::ProjectBytes(
    ptexp::Header("HUNT", "", ""),
    {MarkAt("0001", "ALPHA MARK", 0), MarkAt("0002", "BRAVO MARK", 1), MarkAt("0003", "CHARLIE MARK", 2)});

// Every mark of a project file on disk, by SSN.
std::map<int, DescRecord> RecordsOf(const fs::path& path) {
  std::map<int, DescRecord> marks;
  if (!fs::exists(path)) return marks;
  const std::string bytes = pvtest::ReadBytes(path);
  for (std::size_t at = kDescRecordLength; at + kDescRecordLength <= bytes.size(); at += kDescRecordLength) {
    DescRecord r;
    SetRecordBytes(r, bytes.substr(at, kDescRecordLength));
    if (!r.SSN.isBlank()) marks[static_cast<int>(Val(r.SSN.view()))] = r;
  }
  return marks;
}

// SSN and designation of every mark of a project file on disk.
std::map<int, std::string> MarksOf(const fs::path& path) {
  std::map<int, std::string> marks;
  for (const auto& [ssn, r] : RecordsOf(path)) marks[ssn] = TrimBlanks(r.Designation.str());
  return marks;
}

// SSN, designation and position of every mark of a project file on disk.
std::map<int, std::string> PlacesOf(const fs::path& path) {
  std::map<int, std::string> marks;
  for (const auto& [ssn, r] : RecordsOf(path))
    marks[ssn] = TrimBlanks(r.Designation.str()) + "|" + r.Latitude.trimmed() + "|" + r.Longitude.trimmed();
  return marks;
}

// A station of the Geodetic window against the mark at `ssn` of `marks`:
// its SSN, the designation as the picked list line shows it and the
// position, or every box empty when there is no such mark. "" when they agree.
std::string StationAgainstMark(const std::map<int, DescRecord>& marks, int ssn, const QComboBox* box,
                               const QLineEdit* designation, const QLineEdit* lat, const QLineEdit* lon) {
  const std::string shown = BoxText(box->currentText()) + "|" + BoxText(designation->text()) + "|" +
                            BoxText(lat->text()) + "|" + BoxText(lon->text());
  const auto it = marks.find(ssn);
  const std::string expected =
      it == marks.end() ? "|||"
                        : FormatNumber(ssn, "0000") + "|" + MarkListLine(it->second).substr(5) + "|" +
                              it->second.Latitude.trimmed() + "|" + it->second.Longitude.trimmed();
  return shown == expected ? "" : "shows \"" + shown + "\", the project holds \"" + expected + "\"";
}

// GPPC's source against the mark at `ssn` of `marks`: designation and
// position (the spread angles packed again), or the boxes empty.
std::string SourceAgainstMark(const std::map<int, DescRecord>& marks, int ssn, const frmGPPC& f) {
  auto packed = [](const QLineEdit* box) {
    std::string out;
    for (char c : BoxText(box->text()))
      if (c != '-') out += c;
    return out;
  };
  const std::string shown = BoxText(f.cboSource->currentText()) + "|" + BoxText(f.txtStaName->text()) + "|" +
                            packed(f.txtLatitude) + "|" + packed(f.txtLongitude);
  const auto it = marks.find(ssn);
  const std::string expected = it == marks.end() ? "|||"
                                                 : std::to_string(ssn) + "|" + it->second.Designation.trimmed() +
                                                       "|" + it->second.Latitude.trimmed() + "|" +
                                                       it->second.Longitude.trimmed();
  return shown == expected ? "" : "shows \"" + shown + "\", the project holds \"" + expected + "\"";
}

// Runs `steps` one after another inside the program's event loop
// (QCoreApplication::exec, as the running program does), each once the events
// of the one before are handled. True when the loop ran on to the end of them:
// nothing else ended it.
bool RunInEventLoop(const std::vector<std::function<void()>>& steps) {
  constexpr int kRanOn = 7;
  QObject context;  // steps still waiting go with it
  std::size_t next = 0;
  std::function<void()> step = [&] {
    if (next == steps.size()) {
      QCoreApplication::exit(kRanOn);
      return;
    }
    steps[next++]();
    QTimer::singleShot(0, &context, step);
  };
  QTimer::singleShot(0, &context, step);
  return QCoreApplication::exec() == kRanOn;
}

// CHARLIE MARK of hunt.des moved by a waypoint.
const char* const kCharlieMoved =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
    "  <wpt lat=\"38.8\" lon=\"-77.05\">\n    <cmt>CHARLIE MARK</cmt>\n  </wpt>\n</gpx>\n";

}  // namespace

class PlotWindowTest : public QObject {
  Q_OBJECT

  pvtest::MainWindowHarness h;

  frmPlot* Window() {
    frmPlot* plot = PlotForm();
    plot->beep = [this] { ++beeps; };
    return plot;
  }
  int beeps = 0;

 private Q_SLOTS:
  void init() {
    h.Start("plot");
    strProgramTitle = "Parvane";
    beeps = 0;
  }
  void cleanup() {
    if (frmPlot* p = ExistingPlotForm()) delete p;
    delete ExistingGeoInvForm();
    h.Stop();
  }

  void symbolsAndColoursInAnImage() {
    LabelsOff();
    // 1: horizontal "1", vertical "2"; 2: a landmark with blank orders.
    WritePlotFiles(PlotLine(1, 4300000, 300000, "ONE", "1", "2") + PlotLine(2, 4300000, 300050, "TWO", " ", " ", "L"));
    frmPlot* plot = Window();
    QImage image(1000, 750, QImage::Format_RGB32);
    plot->Plot(true, &image);
    const QPoint one = PixelOf(*plot, image, 300000, 4300000);
    const QPoint two = PixelOf(*plot, image, 300050, 4300000);
    const int u = qRound(plot->View().northDim / 100 * image.width() / plot->View().eastDim);
    QVERIFY(u > 4);
    QVERIFY(CountNear(image, one, u, QColor(0, 0, 255)) > 0);  // the triangle
    QVERIFY(CountNear(image, one, u, QColor(255, 0, 0)) > 0);  // the square
    QCOMPARE(CountNear(image, one, u, Qt::black), 0);          // no cross on it
    QVERIFY(CountNear(image, two, 1, Qt::black) > 0);            // the cross, at the centre
    QVERIFY(CountNear(image, two + QPoint(u / 2, 0), 1, Qt::black) > 0);  // the circle
    QCOMPARE(CountNear(image, two, u, QColor(0, 0, 255)), 0);

    // Easting 0.01: not drawn, though its northing counts for the extent.
    WritePlotFiles(PlotLine(3, 4300020, 0.01, "THREE") + PlotLine(4, 4300000, 100, "FOUR"));
    plot->Plot(true, &image);
    const QPoint three = PixelOf(*plot, image, 0.01, 4300020);
    QVERIFY(image.rect().contains(three));
    QCOMPARE(CountNear(image, three, u, Qt::black), 0);
    QVERIFY(CountNear(image, PixelOf(*plot, image, 100, 4300000), u, Qt::black) > 0);
  }

  void fitChoosesTheZoomBand() {
    // 200,000 m east-west once widened by 1.16: level 2, 327,680 m shown.
    WritePlotFiles(PlotLine(1, 4300000, 300000, "A") + PlotLine(2, 4300000, 300000 + 200000 / 1.16, "B"));
    frmPlot* plot = Window();
    plot->Plot(true);
    QCOMPARE(plot->ZoomLevel(), 2);
    QVERIFY2(plot->windowTitle().startsWith("Viewing area: ") && plot->windowTitle().endsWith(" X  327680 Meters"),
             qPrintable(plot->windowTitle()));
    WritePlotFiles(PlotLine(1, 4300000, 300000, "A") + PlotLine(2, 4300010, 300060, "B"));
    plot->mnuPlot_Click();
    QCOMPARE(plot->ZoomLevel(), 14);
    plot->mnuZoomIn_Click();
    QCOMPARE(plot->ZoomLevel(), 14);
    for (int i = 0; i < 20; ++i) plot->mnuZoomOut_Click();
    QCOMPARE(plot->ZoomLevel(), 1);
  }

  void inverseMeasuresBetweenMarks() {
    WritePlotFiles(PlotLine(3, 4300000, 300000, "ELM") + PlotLine(12, 4300000, 301500, "12 MAIN") +
                   PlotLine(20, 4300250, 300000, "OAK"));
    frmPlot* plot = Window();
    plot->Plot(true);
    plot->show();
    QVERIFY(QTest::qWaitForWindowExposed(plot));
    // No mark picked yet: nothing to measure from.
    plot->mnuInverse_Click();
    QCOMPARE(h.prompts->messages().back(), std::string("Point not found!"));
    QVERIFY(!plot->InverseMode());
    // Right-click by the first mark, Inverse, left-click by the second.
    QWidget* canvas = plot->Canvas();
    QTest::mouseClick(canvas, Qt::RightButton, {}, plot->CanvasPoint(300010, 4300010));
    plot->mnuGoto->hide();
    QCOMPARE(plot->Pick(), 3);
    plot->mnuInverse_Click();
    QVERIFY(plot->InverseMode());
    QTest::mouseMove(canvas, plot->CanvasPoint(300700, 4300000));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, plot->CanvasPoint(301490, 4300005));
    QCOMPARE(h.prompts->messages().back(), std::string("1.5 Km\r\n0.9 Miles"));
    QCOMPARE(h.prompts->asked.back().title, std::string("Parvane"));
    QVERIFY(!plot->InverseMode());
    plot->MouseDown(Qt::RightButton, 300000, 4300000);
    plot->mnuGoto->hide();
    plot->mnuInverse_Click();
    plot->MouseDown(Qt::LeftButton, 300000, 4300240);
    QCOMPARE(h.prompts->messages().back(), std::string("250 Meters\r\n820 Feet"));
    // A right click during a measurement ends it without a message.
    const std::size_t asked = h.prompts->asked.size();
    plot->mnuInverse_Click();
    plot->MouseDown(Qt::RightButton, 900000, 900000);
    plot->mnuGoto->hide();
    QVERIFY(!plot->InverseMode());
    QCOMPARE(h.prompts->asked.size(), asked);
    QCOMPARE(plot->Pick(), 20);  // nothing near: the last pick stays
  }

  void findCentresOnTheMark() {
    WritePlotFiles(PlotLine(3, 4300000, 300000, "ELM") +
                   PlotLine(12, 4301000, 301500, "12 MAIN", " ", " ", " ", "AB1234") +
                   PlotLine(20, 4302000, 302000, "OAK"));
    frmPlot* plot = Window();
    plot->Plot(true);
    for (const char* text : {"12", "ab1234", "12 MAIN"}) {
      plot->mnuZoomOut_Click();
      h.prompts->textAnswers.push_back(text);
      plot->mnuFind_Click();
      QCOMPARE(plot->ZoomLevel(), 7);
      QCOMPARE(plot->View().centreEast, 301500.0);
      QCOMPARE(plot->View().centreNorth, 4301000.0);
    }
    QCOMPARE(h.prompts->asked.back().text, std::string("Enter point number, PID, or designation:"));
    QCOMPARE(h.prompts->asked.back().title, std::string("Find Point"));
    for (const char* text : {"zz", "15"}) {
      h.prompts->textAnswers.push_back(text);
      plot->mnuFind_Click();
      QCOMPARE(h.prompts->messages().back(), std::string("Point not found!"));
      QCOMPARE(h.prompts->asked.back().title, std::string("Find Point"));
    }
  }

  void boxZoomAndClick() {
    WritePlotFiles(PlotLine(1, 4300000, 300000, "A") + PlotLine(2, 4340000, 340000, "B"));
    frmPlot* plot = Window();
    plot->Plot(true);
    // A click re-centres at the same level.
    const int level = plot->ZoomLevel();
    plot->MouseDown(Qt::LeftButton, 310000, 4310000);
    plot->MouseUp(Qt::LeftButton, 310000, 4310000);
    QCOMPARE(plot->View().centreEast, 310000.0);
    QCOMPARE(plot->ZoomLevel(), level);
    // A flat box beeps and changes nothing.
    plot->MouseDown(Qt::LeftButton, 300000, 4300000);
    plot->MouseMove(305000, 4300000);
    plot->MouseUp(Qt::LeftButton, 305000, 4300000);
    QCOMPARE(beeps, 1);
    QCOMPARE(plot->ZoomLevel(), level);
    // A wide box of 5,000 m: level 8 (5,120 m).
    plot->MouseDown(Qt::LeftButton, 300000, 4300000);
    plot->MouseMove(305000, 4300100);
    plot->MouseUp(Qt::LeftButton, 305000, 4300100);
    QCOMPARE(plot->ZoomLevel(), 8);
    QCOMPARE(plot->View().centreEast, 302500.0);
  }

  void optionsAreStored() {
    WritePlotFiles(PlotLine(1, 4300000, 300000, "A"));
    frmPlot* plot = Window();
    QVERIFY(plot->action("mnuPltNum")->isChecked());
    QVERIFY(plot->action("mnuPltPID")->isChecked());
    QVERIFY(!plot->action("mnuPlotCities")->isChecked());
    plot->action("mnuPltPID")->trigger();  // off
    plot->action("mnuPltPID")->trigger();  // on: numbers off
    QVERIFY(!plot->action("mnuPltNum")->isChecked());
    QCOMPARE(GetSetting("Parvane", "frmPlot", "PlotPid", ""), std::string("True"));
    QCOMPARE(GetSetting("Parvane", "frmPlot", "PlotNum", "unset"), std::string("unset"));
    plot->action("mnuPltDes")->trigger();
    QCOMPARE(GetSetting("Parvane", "frmPlot", "PlotDes", ""), std::string("False"));
    plot->chooseFont = [](QFont& f) {
      f.setFamily("Liberation Mono");
      f.setPointSize(11);
      return true;
    };
    plot->action("mnuOptFont")->trigger();
    QCOMPARE(GetSetting("Parvane", "frmPlot", "PlotFontSize", ""), std::string("11"));
    QCOMPARE(GetSetting("Parvane", "frmPlot", "PlotFontName", ""), std::string("Liberation Mono"));
  }

  void badPlotFilesAreReported() {
    frmPlot* plot = Window();
    plot->Plot(true);
    QCOMPARE(h.prompts->messages().back(), std::string("File not found!"));
    QCOMPARE(h.prompts->asked.back().title, std::string("Load Plot File"));
    pvtest::WriteBytes(ScratchFolder() / "UTMCoords.dat", "0001 04300000 00300000 A\r\n");
    plot->Plot(true);  // no UTMCities.dat
    QCOMPARE(h.prompts->asked.back().title, std::string("Load Plot File"));
    QVERIFY(h.prompts->messages().back().rfind("\r\n", 0) == 0);
    WritePlotFiles("");  // empty files: nothing drawn, no failure
    const std::size_t asked = h.prompts->asked.size();
    plot->Plot(true);
    QCOMPARE(h.prompts->asked.size(), asked);
  }

  void plotFromTheMainWindow() {
    h.OpenProject(ptexp::ProjectBytes(ptexp::Header("VIRGINIA", "", ""), VirginiaMarks()));
    QVERIFY(h.w->action("mnuPlot")->isEnabled());
    h.w->action("mnuPlot")->trigger();
    frmPlot* plot = ExistingPlotForm();
    QVERIFY(plot && plot->isVisible());
    QVERIFY(h.prompts->messages().empty());
    QVERIFY(fs::exists(ScratchFolder() / "UTMCoords.dat"));
    QCOMPARE(plot->Tables().lowest, 3);
    QCOMPARE(plot->Tables().highest, 20);
    QCOMPARE(plot->Tables().points[12].pid, std::string("AB1234"));
    QVERIFY(plot->Tables().towns.size() > 1);  // towns of the real Towns.txt around the marks

    // Help opens the guide at the plot window's page.
    std::vector<std::string> opened;
    InstallFileOpener([&opened](const std::string& path) { opened.push_back(path); });
    strHelpFile = (pvtest::SupportDir() / "help" / "Parvane.html").string();
    plot->action("mnuHelp")->trigger();
    InstallFileOpener({});
    QCOMPARE(opened, std::vector<std::string>{(pvtest::SupportDir() / "help" / "Parvane-frmPlot.html").string()});

    // Delete mark 12: gone from the project and the plot; the view stays.
    plot->mnuZoomIn_Click();
    const PlotPoint twelve = plot->Tables().points[12];
    plot->MouseDown(Qt::RightButton, twelve.easting, twelve.northing);
    plot->mnuGoto->hide();
    QCOMPARE(plot->Pick(), 12);
    const PlotView before = plot->View();
    const int level = plot->ZoomLevel();
    h.prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    plot->action("mnuDelete")->trigger();
    QCOMPARE(h.prompts->messages(), (std::vector<std::string>{
                                         "Warning-this will delete 12 MAIN from the .des file.\r\nContinue?",
                                         "Description deleted!"}));
    QCOMPARE(plot->Tables().points[12].northing, 0.0);
    QCOMPARE(plot->View().centreEast, before.centreEast);
    QCOMPARE(plot->View().centreNorth, before.centreNorth);
    QCOMPARE(plot->ZoomLevel(), level);
    const std::string project = pvtest::ReadBytes(strDesFileName);
    QCOMPARE(project.size(), 3 * kDescRecordLength);
    QVERIFY(project.find("12 MAIN") == std::string::npos);

    // No: nothing changes.
    plot->MouseDown(Qt::RightButton, plot->Tables().points[3].easting, plot->Tables().points[3].northing);
    plot->mnuGoto->hide();
    h.prompts->messageAnswers = {MsgResult::No};
    plot->action("mnuDelete")->trigger();
    QCOMPARE(pvtest::ReadBytes(strDesFileName), project);

    // D-Sheet: the mark's datasheet in the viewer; GPPC: the mark in the
    // conversion window.
    plot->action("mnuDSht")->trigger();
    QCOMPARE(EditWindow()->EditFileMode, std::string("View"));
    QCOMPARE(EditWindow()->EditFileName, (ScratchFolder() / "temp.$$$").string());
    QVERIFY(EditWindow()->isVisible());
    QVERIFY(EditWindow()->Text().find("ELM") != std::string::npos);
    EditWindow()->hide();
    plot->action("mnuGPPC")->trigger();
    QVERIFY(GPPCForm()->isVisible());
    QCOMPARE(GPPCForm()->cboSource->currentText(), QString("3"));
    GPPCForm()->hide();

    // Photo > Monument: photo 2 of the mark, looked for in the project's folder.
    h.prompts->messageAnswers = {MsgResult::No};
    plot->action("mnuPhotoMon")->trigger();
    QCOMPARE(h.prompts->messages().back(), std::string("Picture file name not found.\r\nSearch for photo?"));
    QCOMPARE(ImageWindow()->PicNumber, std::string("2"));

    // Print > Project to a PDF: one page.
    const fs::path pdf = h.dir / "plot.pdf";
    h.prompts->textAnswers.push_back(pdf.string());
    plot->action("mnuPrintProj")->trigger();
    QCOMPARE(pvtest::PdfPageCount(pdf), 1);
    const fs::path view = h.dir / "view.pdf";
    h.prompts->textAnswers.push_back(view.string());
    plot->action("mnuPrintView")->trigger();
    QCOMPARE(pvtest::PdfPageCount(view), 1);
  }

  // The plot open while a command makes another project the open one, or
  // renumbers, merges or compresses the marks: the plot shows the project
  // open now (or closes), and a Delete from it removes the mark it names from
  // the open project and nothing else. A renumbering that no notice reached
  // (as the other program's would) is caught by Delete itself.
  void plotFollowsTheProjectItWasDrawnFrom() {
    struct Row {
      const char* name;
      const char* plotted;  // the project plotted first
      std::function<void(PlotWindowTest&)> command;
      enum { Follows, Closes, Refuses } outcome;
    };
    const auto des = [this](const char* name) { return (h.dir / name).string(); };
    const Row rows[] = {
        {"File > Open another project", "other.des",
         [&](PlotWindowTest& t) {
           t.h.prompts->textAnswers.push_back(des("hunt.des"));
           t.h.w->action("mnuFileOpen")->trigger();
         },
         Row::Follows},
        {"Edit > Renumber > Series by 1", "hunt.des",
         [](PlotWindowTest& t) {
           t.h.prompts->messageAnswers = {MsgResult::Yes};
           t.h.prompts->textAnswers.push_back("1");
           t.h.w->action("mnuRenSer")->trigger();
         },
         Row::Follows},
        {"Tools > Merge > .des Files", "hunt.des",
         [&](PlotWindowTest& t) {
           t.h.prompts->messageAnswers = {MsgResult::Yes};
           t.h.prompts->textAnswers.push_back(des("other.des"));
           t.h.w->action("mnuToolsMergedes")->trigger();
         },
         Row::Follows},
        {"File > Compress", "hunt.des", [](PlotWindowTest& t) { t.h.w->action("mnuCompressFile")->trigger(); },
         Row::Follows},
        {"File > New", "hunt.des",
         [&](PlotWindowTest& t) {
           t.h.prompts->textAnswers.push_back(des("new.des"));
           // Esc in the project data window: no header written.
           pvtest::ModalAnswerer answer([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
           t.h.w->action("mnuFileNew")->trigger();
         },
         Row::Closes},
        {"renumbered with no notice to the plot", "hunt.des",
         [&](PlotWindowTest&) {
           std::string why;
           RenumberSsns(1, why, des("hunt_Renum.txt"));
           QCOMPARE(why, std::string());
         },
         Row::Refuses},
    };
    for (const Row& row : rows) {
      const std::string name = row.name;
      cleanup();
      init();
      h.Load();
      pvtest::WriteBytes(h.dir / "other.des", kOther);
      pvtest::WriteBytes(h.dir / "hunt.des", kHunt);
      h.prompts->textAnswers.push_back(des(row.plotted));
      h.w->action("mnuFileOpen")->trigger();
      h.w->action("mnuPlot")->trigger();
      QPointer<frmPlot> plot = ExistingPlotForm();
      QVERIFY2(plot && plot->isVisible(), name.c_str());
      // The second mark's place: YANKEE or BRAVO, number 2.
      const PlotPoint second = plot->Tables().points[2];
      plot->MouseDown(Qt::RightButton, second.easting, second.northing);
      plot->mnuGoto->hide();
      QCOMPARE(plot->Pick(), 2);

      row.command(*this);
      const std::string open = strDesFileName;
      std::map<std::string, std::map<int, std::string>> before;
      for (const char* file : {"other.des", "hunt.des"}) before[des(file)] = MarksOf(h.dir / file);
      h.prompts->asked.clear();
      if (row.outcome == Row::Closes) {
        QVERIFY2(!plot || !plot->isVisible(), name.c_str());
      } else {
        QVERIFY2(plot && plot->isVisible(), name.c_str());
        if (row.outcome == Row::Follows) {
          // It shows the open project as it is now, number for number.
          QCOMPARE(plot->ProjectOfPlot(), open);
          for (const auto& [ssn, designation] : before[open])
            QCOMPARE(plot->Tables().points[static_cast<std::size_t>(ssn)].designation, designation);
        }
        // Right-click at the same place, Delete, Yes.
        plot->MouseDown(Qt::RightButton, second.easting, second.northing);
        plot->mnuGoto->hide();
        h.prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
        plot->action("mnuDelete")->trigger();
      }
      std::map<std::string, std::map<int, std::string>> after;
      for (const char* file : {"other.des", "hunt.des"}) after[des(file)] = MarksOf(h.dir / file);
      const std::vector<std::string> said = h.prompts->messages();
      if (row.outcome == Row::Follows) {
        // The question named the mark that went, from the open project only.
        QVERIFY2(!said.empty(), name.c_str());
        const std::string& question = said.front();
        std::map<int, std::string> expected = before[open];
        bool named = false;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
          if (question.find("delete " + it->second + " from") == std::string::npos) continue;
          named = true;
          expected.erase(it);
          break;
        }
        QVERIFY2(named, (name + ": " + question).c_str());
        QVERIFY2(after[open] == expected, name.c_str());
      } else {
        QVERIFY2(after[open] == before[open], name.c_str());
      }
      if (row.outcome == Row::Refuses) {
        QCOMPARE(said.size(), std::size_t(1));
        QVERIFY2(said[0].rfind("Nothing deleted: point 0002 of " + open + " is no longer BRAVO MARK.", 0) == 0,
                 said[0].c_str());
      }
      for (const char* file : {"other.des", "hunt.des"})
        if (des(file) != open)
          QVERIFY2(pvtest::ReadBytes(h.dir / file) == (file == std::string("other.des") ? kOther : kHunt), name.c_str());
    }
  }

  // Edit > Descriptive Data hides the main window; the form's Exit leaves it
  // hidden while the plot shows; closing the plot then brings it back (no
  // window left would leave the program running unseen).
  void closingThePlotBringsTheMainWindowBack() {
    h.OpenProject(ptexp::ProjectBytes(ptexp::Header("VIRGINIA", "", ""), VirginiaMarks()));
    h.w->action("mnuOpenToFirstMk")->setChecked(false);
    // No window left up by the tests before.
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    h.w->show();
    h.w->action("mnuPlot")->trigger();
    QPointer<frmPlot> plot = ExistingPlotForm();
    QVERIFY(plot && plot->isVisible());
    h.w->action("mnuEditDesc")->trigger();
    frmDescription* form = ExistingDescriptionForm();
    QVERIFY(form && form->isVisible());
    QVERIFY(!h.w->isVisible());
    QTest::mouseClick(form->findChild<QWidget*>("cmdCancel"), Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QVERIFY(!h.w->isVisible());
    plot->action("mnuExit")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QVERIFY(!plot);
    QVERIFY(h.w->isVisible());
    // The plot closed while another window shows leaves the main window hidden.
    h.w->action("mnuPlot")->trigger();
    h.w->action("mnuEditDesc")->trigger();
    QVERIFY(!h.w->isVisible());
    ExistingPlotForm()->action("mnuExit")->trigger();
    QCoreApplication::processEvents();
    QVERIFY(!h.w->isVisible());
    QVERIFY(form->isVisible());
    form->hide();
  }

  // Tools > Geodetic Forward/Inverse, File > Plot and from the plot GPPC and
  // a D-Sheet; Edit > Descriptive Data (the main window hides) and its Exit;
  // then each window closed in turn: the main window stays hidden while one
  // of them shows, and shows again once the one closed last is gone,
  // whichever it is.
  void theLastWindowClosedBringsTheMainWindowBack_data() {
    QTest::addColumn<QString>("last");
    for (const char* last : {"Geodetic Forward/Inverse", "plot", "GPPC", "D-Sheet viewer"})
      QTest::newRow(last) << QString(last);
  }
  void theLastWindowClosedBringsTheMainWindowBack() {
    QFETCH(QString, last);
    h.OpenProject(ptexp::ProjectBytes(ptexp::Header("VIRGINIA", "", ""), VirginiaMarks()));
    h.w->action("mnuOpenToFirstMk")->setChecked(false);
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    h.w->show();
    h.w->action("mnuGeoInv")->trigger();
    QPointer<frmGeoInv> geo = ExistingGeoInvForm();
    h.w->action("mnuPlot")->trigger();
    QPointer<frmPlot> plot = ExistingPlotForm();
    QVERIFY(geo && plot);
    plot->MouseDown(Qt::RightButton, plot->Tables().points[3].easting, plot->Tables().points[3].northing);
    plot->mnuGoto->hide();
    plot->action("mnuGPPC")->trigger();
    QPointer<frmGPPC> gppc = ExistingGPPCForm();
    plot->action("mnuDSht")->trigger();
    QPointer<frmEdit> viewer = EditWindow();
    QVERIFY(gppc && viewer);
    const std::vector<std::pair<QString, std::function<void()>>> closes = {
        {"Geodetic Forward/Inverse", [&] { geo->cmdExit->click(); }},
        {"plot", [&] { plot->action("mnuExit")->trigger(); }},
        {"GPPC", [&] { gppc->cmdExit->click(); }},
        {"D-Sheet viewer", [&] { viewer->close(); }},
    };
    for (QWidget* w : std::initializer_list<QWidget*>{geo, plot, gppc, viewer}) QVERIFY(w->isVisible());

    h.w->action("mnuEditDesc")->trigger();
    frmDescription* form = ExistingDescriptionForm();
    QVERIFY(form && form->isVisible());
    QVERIFY(!h.w->isVisible());
    QTest::mouseClick(form->findChild<QWidget*>("cmdCancel"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(!form->isVisible());
    QVERIFY(!h.w->isVisible());
    // The windows closed one at a time inside the program's own event loop,
    // which Qt may end by itself when it takes a window closed for the last.
    std::vector<std::function<void()>> steps;
    std::vector<std::string> faults;
    for (const auto& [name, close] : closes) {
      if (name == last) continue;
      steps.push_back(close);
      steps.push_back([&, name = name] {
        if (h.w->isVisible()) faults.push_back((name + " closed while " + last + " shows").toStdString());
      });
    }
    for (const auto& [name, close] : closes)
      if (name == last) steps.push_back(close);
    QVERIFY2(RunInEventLoop(steps), "the event loop ended before the last window closed");
    std::string all;
    for (const std::string& fault : faults) all += "\n  " + fault;
    QVERIFY2(faults.empty(), all.c_str());
    QVERIFY2(h.w->isVisible(), qPrintable(last + " closed last"));

    // The program's own way out closes the windows left and shows none again.
    h.w->action("mnuGeoInv")->trigger();
    h.w->action("mnuPlot")->trigger();
    h.w->action("mnuExit")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QVERIFY(!ExistingGeoInvForm() && !ExistingPlotForm());
    QVERIFY(!h.w->isVisible());
    QVERIFY(h.prompts->asked.empty());
  }

  // Tools > Geodetic Forward/Inverse (From 0001, To 0003) and GPPC opened
  // from the plot (source 0003, destination 0003), filled from hunt.des,
  // while a command makes another project the open one or renumbers, merges,
  // imports or compresses its marks: the stations and the source show the
  // marks at their SSNs in the project open now (emptied where the SSN holds
  // none), and Save Position and GPPC's Save then write no mark's name or
  // position over another's, and nothing into another project.
  void markWindowsFollowTheOpenProject_data() {
    QTest::addColumn<QString>("command");
    for (const char* command :
         {"File > Open", "File > New", "Edit > Renumber > Series by 1", "Tools > Merge > .des Files",
          "Tools > Get Positions From > .gpx", "File > Compress", "Edit > Delete Descriptions of 0003"})
      QTest::newRow(command) << QString(command);
  }
  void markWindowsFollowTheOpenProject() {
    QFETCH(QString, command);
    const auto des = [this](const char* name) { return (h.dir / name).string(); };
    h.Load();
    pvtest::WriteBytes(h.dir / "other.des", kOther);
    pvtest::WriteBytes(h.dir / "hunt.des", kHunt);
    pvtest::WriteBytes(h.dir / "moved.gpx", kCharlieMoved);
    h.prompts->textAnswers.push_back(des("hunt.des"));
    h.w->action("mnuFileOpen")->trigger();
    h.prompts->asked.clear();

    h.w->action("mnuGeoInv")->trigger();
    QPointer<frmGeoInv> geo = ExistingGeoInvForm();
    QVERIFY(geo && geo->isVisible());
    for (const auto& [box, ssn] : {std::pair{geo->cboSSN, "0001"}, std::pair{geo->cboToSSN, "0003"}}) {
      const int i = box->findText(ssn, Qt::MatchStartsWith);
      QVERIFY(i >= 0);
      Q_EMIT box->activated(i);
    }
    QCOMPARE(TrimBlanks(BoxText(geo->txtToDesig->text())), std::string("CHARLIE MARK"));
    h.w->action("mnuPlot")->trigger();
    QPointer<frmPlot> plot = ExistingPlotForm();
    QVERIFY(plot && plot->isVisible());
    plot->MouseDown(Qt::RightButton, plot->Tables().points[3].easting, plot->Tables().points[3].northing);
    plot->mnuGoto->hide();
    plot->action("mnuGPPC")->trigger();
    QPointer<frmGPPC> gppc = ExistingGPPCForm();
    QVERIFY(gppc && gppc->isVisible() && !gppc->isModal());
    QCOMPARE(gppc->txtStaName->text(), QString("CHARLIE MARK"));
    gppc->cboDestination->setEditText("3");
    gppc->cboDestination_LostFocus();
    QVERIFY(h.prompts->asked.empty());
    const std::string charlie = PlacesOf(des("hunt.des")).at(3);

    if (command == "File > Open") {
      h.prompts->textAnswers.push_back(des("other.des"));
      h.w->action("mnuFileOpen")->trigger();
    } else if (command == "File > New") {
      h.prompts->textAnswers.push_back(des("new.des"));
      // Esc in the project data window: no header written.
      pvtest::ModalAnswerer answer([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
      h.w->action("mnuFileNew")->trigger();
    } else if (command == "Edit > Renumber > Series by 1") {
      h.prompts->messageAnswers = {MsgResult::Yes};
      h.prompts->textAnswers.push_back("1");
      h.w->action("mnuRenSer")->trigger();
    } else if (command == "Tools > Merge > .des Files") {
      h.prompts->messageAnswers = {MsgResult::Yes};
      h.prompts->textAnswers.push_back(des("other.des"));
      h.w->action("mnuToolsMergedes")->trigger();
    } else if (command == "Tools > Get Positions From > .gpx") {
      h.prompts->textAnswers.push_back(des("moved.gpx"));
      h.w->action("mnuGetgpx")->trigger();
    } else if (command == "File > Compress") {
      h.w->action("mnuCompressFile")->trigger();
    } else {
      pvtest::WhenModal([](QWidget*) {
        frmListings* pick = ListingsForm();
        const QList<QListWidgetItem*> charlie = pick->lstChoices->findItems("0003", Qt::MatchStartsWith);
        QCOMPARE(charlie.size(), qsizetype(1));
        charlie.front()->setSelected(true);
        pick->cmdOkay->click();
      });
      h.w->action("mnuDelete")->trigger();
      QCOMPARE(h.prompts->messages(), (std::vector<std::string>{"1 Descriptions deleted!", "File Compressed!"}));
    }
    h.prompts->asked.clear();
    const std::string open = strDesFileName;
    QVERIFY(!open.empty());
    const std::map<int, DescRecord> marks = RecordsOf(open);
    // Every command but Merge and Compress leaves SSN 3 holding something else.
    if (!command.contains("Merge") && !command.contains("Compress"))
      QVERIFY(!marks.count(3) || PlacesOf(open).at(3) != charlie);
    QVERIFY(geo && geo->isVisible() && gppc && gppc->isVisible());
    // Every fault of the row is gathered, the files on disk first.
    std::vector<std::string> faults;
    const std::string from = StationAgainstMark(marks, 1, geo->cboSSN, geo->txtFromDesig, geo->txtLatitude,
                                                geo->txtLongitude);
    const std::string to =
        StationAgainstMark(marks, 3, geo->cboToSSN, geo->txtToDesig, geo->txtToLat, geo->txtToLon);
    const std::string source = SourceAgainstMark(marks, 3, *gppc);

    // Save Position, then GPPC's Save: each writes the mark's own name and
    // position back (or is refused for want of an SSN), nothing else.
    std::map<std::string, std::string> files;
    for (const char* name : {"other.des", "hunt.des", "new.des"})
      if (fs::exists(h.dir / name)) files[des(name)] = pvtest::ReadBytes(h.dir / name);
    const std::map<int, std::string> places = PlacesOf(open);
    const bool third = marks.count(3) != 0;
    struct Save {
      const char* name;
      QPushButton* button;
      std::vector<std::string> said;
    };
    const Save saves[] = {
        {"Save Position", geo->CmdSavePos, {third ? "Position saved to file!" : kGeoSaveBadSsn}},
        {"GPPC's Save", gppc->cmdSave, third ? std::vector<std::string>{"Position saved to file!"}
                                             : std::vector<std::string>{}}};
    for (const Save& save : saves) {
      save.button->click();
      const std::vector<std::string> said = h.prompts->messages();
      h.prompts->asked.clear();
      for (const auto& [ssn, place] : PlacesOf(open))
        if (!places.count(ssn) || places.at(ssn) != place)
          faults.push_back(std::string(save.name) + " wrote " + place + " at " + std::to_string(ssn));
      for (const auto& [path, bytes] : files)
        if (path != open && pvtest::ReadBytes(path) != bytes) faults.push_back(std::string(save.name) + " wrote " + path);
      if (said != save.said) faults.push_back(std::string(save.name) + " said " + (said.empty() ? "nothing" : said[0]));
    }
    if (!from.empty()) faults.push_back("From station " + from);
    if (!to.empty()) faults.push_back("To station " + to);
    if (!source.empty()) faults.push_back("GPPC " + source);
    std::string all;
    for (const std::string& fault : faults) all += "\n  " + fault;
    QVERIFY2(faults.empty(), all.c_str());
  }

  void projectWithoutPositions() {
    h.OpenProject(ptexp::ProjectBytes(ptexp::Header("", "", ""), {{.ssn = "0001", .designation = "A"}}));
    h.w->action("mnuPlot")->trigger();
    QCOMPARE(h.prompts->messages(), std::vector<std::string>{"No geographic positions found!"});
    QCOMPARE(h.prompts->asked.back().title, std::string("Plot Points"));
    QVERIFY(!ExistingPlotForm() || !ExistingPlotForm()->isVisible());
    QVERIFY(!fs::exists(ScratchFolder() / "UTMCoords.dat"));
  }
};

PV_QTEST_MAIN(PlotWindowTest)
#include "plot_qtest.moc"
