// Create > Adjust (.adj) File (plain and Starnet) and Create > Listing of
// Adj Bms driven from Lumbrate's main window through the point picker and
// the prompts seam to the files on disk, byte for byte, with the modal
// editor that opens the adjustment file; and the stops that write nothing.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "../support/whenmodal.h"
#include "viewerfixture.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/build/ui/frmLineInfo.h"
#include "leveling/build/obsreader.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marktable.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "leveling/products/ui/frmPlot.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

namespace {

QString AdjQ(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

fs::path AdjFixture(const char* name) {
  return pvtest::FixturesDir() / "leveling" / "products" / name;
}

// The observation file's first record.
const std::string kAdjIdRecord = "000010*L1*VERTOBS QZV   EXAMPLE SURVEY PARTY" + std::string(22, ' ') +
                                 "NAVD88" + "20150704";

const std::string kAdjRunnings =
    "0001 0002 -1.23466 0.512\r\n0002 0003 2.00000 1.250\r\n0003 0001 -0.77000 0.800\r\n";

}  // namespace

// Calls its function each time the watched window shows.
class ShowWatch : public QObject {
 public:
  explicit ShowWatch(std::function<void()> shown) : shown_(std::move(shown)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) shown_();
    return false;
  }

 private:
  std::function<void()> shown_;
};

class AdjustMenuTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path job;
  QString pickerCaption;
  QStringList pickerItems;
  QList<int> pick;
  bool pickerOkay = true;
  QString editedFile, editedMode;

  // The modal editor the adjustment commands open: noted and closed.
  void CloseEditorWhenShown() {
    editedFile.clear();
    pvtest::WhenModal([this](QWidget* modal) {
      if (auto* editor = qobject_cast<frmEdit*>(modal)) {
        editedFile = AdjQ(editor->EditFileName);
        editedMode = AdjQ(editor->EditFileMode);
        editor->hide();
      }
    });
  }
  void OpenObsFile(const fs::path& path) {
    strVertObsFileName = path.string();
    SetObsFileNames(strVertObsFileName, ObsFileEvent::Opened);
  }
  // The C lines of the marks in UTMCoords.dat, from its northing and easting
  // columns.
  static std::string CoordinateLines() {
    std::string lines;
    std::vector<std::string> utm;
    std::string err;
    ReadLines(UtmCoordsPath(), utm, err);
    for (const std::string& l : utm) {
      if (l.size() < 24) continue;
      std::string desig = l.substr(23, 30);
      while (!desig.empty() && desig.back() == ' ') desig.pop_back();
      for (char& c : desig)
        if (c == ' ') c = '_';
      lines += "C  " + desig + "  " + std::to_string(std::stol(l.substr(5, 8))) + "  " +
               std::to_string(std::stol(l.substr(14, 8))) + "\r\n";
    }
    return lines;
  }

 private slots:
  void init() {
    LoadMainWindow("Lumbrate", {"frmSelectPoints"});
    w->today = [] { return QDate(2026, 6, 15); };
    w->showModal = [this](QDialog& d) {
      auto* picker = qobject_cast<frmSelectPoints*>(&d);
      if (!picker) return;
      pickerCaption = picker->windowTitle();
      pickerItems.clear();
      for (int i = 0; i < picker->lstPoints->count(); ++i)
        pickerItems << picker->lstPoints->item(i)->text();
      for (int i : pick) picker->lstPoints->item(i)->setSelected(true);
      (pickerOkay ? picker->cmdOkay : picker->cmdCancel)->click();
    };
    s->asked.clear();

    job = pvtest::MakeTempDir("adjmenu");
    fs::copy_file(AdjFixture("adjust.hgz"), job / "LINE1.hgz");
    OpenObsFile(job / "LINE1.hgz");
    // Mark 1 described north and west (38 12 34 N, 77 12 34 W in radians),
    // as a description file gives it: the positions only the *30* records
    // give take its sides.
    dblMarkLat[1] = 0.666851;
    dblMarkLon[1] = 1.347591;
    fs::create_directories(ScratchFolder());
    fs::copy_file(AdjFixture("Pilvor.tmp"), PilvorPath(), fs::copy_options::overwrite_existing);
    fs::remove(PilvorJobPath());  // a file of no job named: read as it is
    pick = {0, 2};
    pickerOkay = true;
    pickerItems.clear();
  }

  void cleanup() {
    CloseMainWindow();
    fs::remove_all(job);
  }

  // Marks 1 and 3 held fixed: mark 1's elevation from Pilvor.tmp (both
  // source questions answered No), mark 3's typed.
  void plainAdjustInputFromTheMenu() {
    s->messageAnswers = {MsgResult::No, MsgResult::No};
    s->textAnswers = {"104.5"};
    CloseEditorWhenShown();
    Trigger("mnuGAdjust");
    QCOMPARE(pickerCaption, QString("Select Bench Marks to Hold Fixed:"));
    QCOMPARE(pickerItems, QStringList({"0001 BM ALPHA", "0002 BM BRAVO",
                                       "0003 CHARLIE 1960"}));
    QCOMPARE(AdjQ(s->asked.back().text), QString("Enter elevation for\r\nCHARLIE 1960"));
    QCOMPARE(AdjQ(pvtest::ReadBytes(strAdjFileName)),
             AdjQ("ADJUSTMENT TEST LINE\r\n2 3 \r\n0001 100.0000\r\n0003 104.5\r\n" + kAdjRunnings));
    QCOMPARE(AdjQ(strAdjFileName), AdjQ((job / "LINE1.dat").string()));
    QCOMPARE(editedFile, AdjQ(strAdjFileName));
    QCOMPARE(editedMode, QString("Edit"));
  }

  void starnetAdjustInputFromTheMenu() {
    s->messageAnswers = {MsgResult::No, MsgResult::No};
    s->textAnswers = {"104.5"};
    CloseEditorWhenShown();
    Trigger("mnuSAdjust");
    // The coordinates of the observation file's marks, as the plot's file
    // holds them.
    std::string why;
    WriteUtmCoords(why, false);
    QCOMPARE(AdjQ(why), QString());
    const std::string coordinates = CoordinateLines();
    QVERIFY(coordinates.find("C  BM_ALPHA  ") == 0);
    QCOMPARE(AdjQ(pvtest::ReadBytes(strAdjFileName)),
             AdjQ("# ADJUSTMENT TEST LINE\r\n"
                  "# Simple Level Network With 2 Constrained Bench Marks\r\n"
                  "# There were a total of 3 Runnings\r\n\r\n# Fixed Elevations\r\n"
                  "E   0001    100.000    !\r\n"
                  "E   0003    104.500    !\r\n"
                  "L   0001-0002   -1.23466  512\r\n"
                  "L   0002-0003    2.00000 1250\r\n"
                  "L   0003-0001   -0.77000  800\r\n" +
                  coordinates));
    QCOMPARE(editedFile, AdjQ(strAdjFileName));
  }

  // Options > List by Designation orders the list by designation; Cancel in
  // the picker writes nothing.
  void listByDesignationAndCancel() {
    pvtest::WriteBytes(job / "LINE1.hgz",
                       kAdjIdRecord + "\r\n"
                       "000020*30*0001ZULU\r\n000030*30*0002ALPHA\r\n");
    Trigger("mnuByDesig");
    pick.clear();
    pickerOkay = false;
    Trigger("mnuGAdjust");
    QCOMPARE(pickerItems, QStringList({"0002 ALPHA", "0001 ZULU"}));
    Trigger("mnuBySpn");
    Trigger("mnuSAdjust");
    QCOMPARE(pickerItems, QStringList({"0001 ZULU", "0002 ALPHA"}));
    QVERIFY(s->asked.empty());
    QVERIFY(!fs::exists(strAdjFileName));
  }

  // From the menu to the file: the setup's half-centimetre rods (the shared
  // fixture's, 200 units to the metre) make its running 2000 tenths x 333 /
  // (200 x 10000) = 0.333 km long, and the running back, rejected in the
  // field ("F" in column 36 of its *43*), is neither a line nor counted.
  void plainInputTakesEachSetupsRodsAndLeavesOutARejectedRunning() {
    const fs::path fixture = pvtest::FixturesDir() / "leveling" / "hcrods";
    for (const char* name : {"inst.dat", "Rods.dat"}) fs::copy_file(fixture / name, job / name);
    std::string obs = pvtest::ReadBytes(fixture / "LINE1.hgz");
    obs.insert(obs.find("000040*40*"), "000035*30*0011BM ALPHA\r\n000036*30*0012BM BRAVO\r\n");
    obs.insert(obs.find("000070*A *"),
               "000062*41*09030500120011 10001100C22.021.0    2F 1000 1000       MT  -1.20000JQP\r\n"
               "000064*43*090305001200111000       F       C21.0 20.0      O\r\n");
    pvtest::WriteBytes(job / "LINE1.hgz", obs);
    pick = {0};
    s->messageAnswers = {MsgResult::No, MsgResult::No};
    CloseEditorWhenShown();
    Trigger("mnuGAdjust");
    QCOMPARE(pickerItems, QStringList({"0011 BM ALPHA", "0012 BM BRAVO"}));
    QCOMPARE(AdjQ(pvtest::ReadBytes(strAdjFileName)),
             AdjQ("HALF CENTIMETRE RODS\r\n1 1 \r\n0011 100.0000\r\n0011 0012 1.23456 0.333\r\n"));
  }

  void noPointsFoundBeforeAnyFileIsWritten() {
    pvtest::WriteBytes(job / "LINE1.hgz", kAdjIdRecord + "\r\n000020*11*NO MARKS\r\n");
    Trigger("mnuSAdjust");
    QCOMPARE(s->messages(), std::vector<std::string>{"No points found!"});
    QCOMPARE(AdjQ(s->asked[0].title), QString("Lumbrate"));
    QVERIFY(pickerItems.isEmpty());
    QVERIFY(!fs::exists(strAdjFileName));
  }

  // A file the reader refuses: its message, then the Starnet command's own;
  // the plain command ends after the reader's.
  void unreadableObservationFile() {
    pvtest::WriteBytes(job / "LINE1.hgz", "NOT AN OBSERVATION FILE\r\n");
    Trigger("mnuSAdjust");
    QCOMPARE(s->messages().size(), std::size_t{2});
    QCOMPARE(AdjQ(s->messages()[1]), QString("\r\nUnable to open vertobs file."));
    QCOMPARE(AdjQ(s->asked[1].title), QString("Create Starnet Adjust File"));
    QVERIFY(pickerItems.isEmpty());
    QVERIFY(!fs::exists(job / "LINE1.dat"));
  }

  // A running taken with its difference blank (line 9's): File > Open says
  // nothing of it and leaves every menu on, the level-line form and File >
  // Plot take the file as before; both adjustment commands stop with the
  // line before the picker and write nothing (the difference once went in
  // as 0; then the open itself stopped, the plot and the form with it).
  void aBlankDifferenceOpensAndPlotsButStopsTheAdjustment() {
    std::string obs = pvtest::ReadBytes(job / "LINE1.hgz");
    const std::size_t at = obs.find("000130*41*");
    QVERIFY(at != std::string::npos);
    QCOMPARE(AdjQ(obs.substr(at + 67, 10)), QString("   2.00000"));
    obs.replace(at + 67, 10, std::string(10, ' '));
    pvtest::WriteBytes(job / "LINE1.hgz", obs);
    strVertObsFileName.clear();
    s->textAnswers = {(job / "LINE1.hgz").string(), "\x18"};
    w->mnuFileOpenhgz_Click();
    for (const std::string& said : s->messages()) QVERIFY2(said.find("blank") == std::string::npos, said.c_str());
    QCOMPARE(AdjQ(strVertObsFileName), AdjQ((job / "LINE1.hgz").string()));
    QCOMPARE(AdjQ(strRunningDifferenceBlank), QString("Line 9: field elevation difference blank."));
    for (const char* item : {"mnuGAdjust", "mnuSAdjust", "mnuPlot"}) QVERIFY2(w->action(item)->isEnabled(), item);
    QCOMPARE(LineInfoForm(w.get())->txtAccession->text(), QString("12345"));
    QCOMPARE(LineInfoForm(w.get())->txtPart->text(), QString("0001"));

    s->asked.clear();
    leveling::frmPlot* plot = leveling::PlotForm();
    Trigger("mnuPlot");
    QVERIFY(plot->isVisible());
    QCOMPARE(s->messages(), std::vector<std::string>{});
    plot->hide();

    const std::string blank = "Line 9: field elevation difference blank.";
    s->asked.clear();
    Trigger("mnuGAdjust");
    QCOMPARE(s->messages(), std::vector<std::string>{blank});
    QCOMPARE(AdjQ(s->asked.back().title), QString("Create Adjust File"));
    s->asked.clear();
    Trigger("mnuSAdjust");
    QCOMPARE(s->messages(), std::vector<std::string>{blank + "\r\nUnable to open vertobs file."});
    QCOMPARE(AdjQ(s->asked.back().title), QString("Create Starnet Adjust File"));
    QVERIFY(pickerItems.isEmpty());
    QVERIFY(!fs::exists(job / "LINE1.dat"));
    QCOMPARE(AdjQ(pvtest::ReadBytes(job / "LINE1.hgz")), AdjQ(obs));
  }

  // Published elevations from a datasheet file: while it is read the
  // processing dialog carries the program's title, whatever command showed
  // it before (it kept "Check Vertobs File", as Check > VertObs leaves it).
  void datasheetReadUnderTheProgramTitle() {
    ProcessingDialog()->setWindowTitle("Check Vertobs File");
    const auto line = [](std::initializer_list<std::pair<int, std::string>> fields) {
      std::string l;
      for (const auto& [col, text] : fields) {
        if (l.size() < static_cast<std::size_t>(col - 1)) l.resize(static_cast<std::size_t>(col - 1), ' ');
        l.replace(static_cast<std::size_t>(col - 1), text.size(), text);
      }
      return l + "\r\n";
    };
    const fs::path sheets = job / "sheets.dat";
    pvtest::WriteBytes(sheets, line({{2, "AB1234"}, {10, "DESIGNATION"}, {21, " -  "}, {25, "BM ALPHA"}}) +
                                   line({{2, "AB1234"}, {10, "NAVD 88 ORTHO HEIGHT"}, {25, "   100.0000"},
                                         {69, "ADJUSTED"}}) +
                                   line({{2, "AB1234"}, {8, "_STABILITY: B"}}));
    QString title, text;
    bool shown = false;
    s->messageAnswers = {MsgResult::Yes};
    s->textAnswers = {sheets.string(), "104.5"};
    CloseEditorWhenShown();
    ShowWatch watch([&] {
      shown = true;
      title = ProcessingDialog()->windowTitle();
      text = ProcessingDialog()->lblProcessing->text();
    });
    ProcessingDialog()->installEventFilter(&watch);
    Trigger("mnuGAdjust");
    ProcessingDialog()->removeEventFilter(&watch);
    QVERIFY(shown);
    QCOMPARE(title, QString("Lumbrate"));
    QCOMPARE(text, QString("Extracting Elevation Data"));
    // The datasheet's elevation, its stability code after it.
    QCOMPARE(AdjQ(pvtest::ReadBytes(strAdjFileName)),
             AdjQ("ADJUSTMENT TEST LINE\r\n2 3 \r\n0001 100.0000  B\r\n0003 104.5\r\n" + kAdjRunnings));
  }

  // Cancel in "Open Pilvor File" stops the command and says so: nothing is
  // taken from the Pilvor.tmp an earlier run left, nothing is written.
  void cancelAtThePilvorFileStops() {
    const std::string pilvor = pvtest::ReadBytes(PilvorPath());
    for (const char* command : {"mnuGAdjust", "mnuSAdjust"}) {
      s->asked.clear();
      s->messageAnswers = {MsgResult::Yes};
      s->textAnswers = {"\x18"};
      Trigger(command);
      QCOMPARE(s->messages(), std::vector<std::string>({"Get elevations from a pilvor file?", kPilvorCancelled}));
      QVERIFY2(!fs::exists(job / "LINE1.dat"), command);
      QCOMPARE(AdjQ(pvtest::ReadBytes(PilvorPath())), AdjQ(pilvor));
    }
  }

  // The Starnet input takes the marks' coordinates without rewriting the
  // plot's UTMCoords.dat (an open plot showing the marks not leveled
  // reloads that file and lost them).
  void starnetInputLeavesThePlotCoordinatesAlone() {
    const std::string plotFile = "0001 00000001 00000001 EVERY MARK OF THE PLOT\r\n";
    pvtest::WriteBytes(UtmCoordsPath(), plotFile);
    s->messageAnswers = {MsgResult::No, MsgResult::No};
    s->textAnswers = {"104.5"};
    CloseEditorWhenShown();
    Trigger("mnuSAdjust");
    QVERIFY(fs::exists(strAdjFileName));
    QCOMPARE(AdjQ(pvtest::ReadBytes(UtmCoordsPath())), AdjQ(plotFile));
  }

  void adjustedBmListingFromTheMenu() {
    strProjTitle = "ADJUSTMENT TEST LINE";  // as the open read it
    pvtest::WriteBytes(job / "marks.lst",
                       "       10 0012\r\n       13 TEST MARK\r\n       10 0014\r\n       13 ALPHA\r\n");
    pvtest::WriteBytes(job / "LINE1.out", "Adjusted Elevations\r\n"
                                          "      0012     100.000\r\n"
                                          "      0014      50.000\r\n");
    s->textAnswers = {(job / "marks.lst").string(), (job / "LINE1.out").string()};
    Trigger("mnuCreateBmList");
    QCOMPARE(s->messages(), std::vector<std::string>{"Adjusted BM listing created!"});
    QCOMPARE(AdjQ(s->asked.back().title), QString("Lumbrate"));
    const std::string gap(29, ' ');
    QCOMPARE(AdjQ(pvtest::ReadBytes(strBmsFileName)),
             AdjQ("ADJUSTMENT TEST LINE\r\n\r\nDATE: 06-15-2026\r\n\r\n"
                  "SSN   DESIGNATION" + gap + "  ELEV-M   ELEV-FT\r\n\r\n"
                  "0014  ALPHA" + std::string(35, ' ') + "  50.000   164.042\r\n"
                  "0012  TEST MARK" + std::string(31, ' ') + " 100.000   328.083\r\n"));
    QCOMPARE(AdjQ(strBmsFileName), AdjQ((job / "LINE1.bms").string()));
  }

  void listingFromAnUnknownFileKindWritesNothing() {
    pvtest::WriteBytes(job / "marks.txt", "x");
    s->textAnswers = {(job / "marks.txt").string()};
    Trigger("mnuCreateBmList");
    QCOMPARE(s->messages(), std::vector<std::string>{"Invalid Filename!"});
    QVERIFY(!fs::exists(strBmsFileName));
  }
};

PV_QTEST_MAIN(AdjustMenuTest)
#include "adjustmenu_qtest.moc"
