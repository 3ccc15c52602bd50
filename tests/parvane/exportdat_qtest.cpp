// File > Export > Pilvor (.dat) from the main window, through the prompts
// seam and the zone picker to the file on disk.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "support/projectrecords.h"
#include "../store/startupfixture.h"
#include "desctext/ui/picklists.h"
#include "platform/ui/qtprompts.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "support/whenmodal.h"
#include "mainwindowharness.h"

namespace fs = std::filesystem;

namespace {

std::string ExportRecord(const std::string& ssn, const std::string& pid, const std::string& designation) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.PID = pid;
  r.Designation = designation;
  return std::string(RecordBytes(r));
}

// An adjusted mark south of the equator and east of Greenwich, no zone
// fields: its block has a UTM line and no state-plane line.
std::string SouthernRecord(const std::string& ssn, const std::string& pid, const std::string& designation,
                           const std::string& latitude, const std::string& longitude) {
  DescRecord r = pvtest::PositionedMark(ssn, pid, designation, latitude, longitude);
  r.LatHemi = "S";
  r.LonHemi = "E";
  r.HSource = "A";
  r.HDatum = "83";
  r.SurfCat = "D";
  r.EllipHeight = "50.000";
  r.EllipHeightUnits = "MT";
  return std::string(RecordBytes(r));
}

// The lines of a text that start with `start` after the PID column.
std::vector<std::string> DatLines(const std::string& text, const std::string& start) {
  std::vector<std::string> found;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
    const std::string line = text.substr(from, end - from);
    if (line.size() > 7 && line.compare(7, start.size(), start) == 0) found.push_back(line);
  }
  return found;
}

// (PID, designation) of each block of a .dat file.
std::vector<std::string> ExportedBlocks(const std::string& text) {
  std::vector<std::string> blocks;
  std::size_t at = 0;
  while ((at = text.find("DESIGNATION -  ", at)) != std::string::npos) {
    const std::size_t lineStart = text.rfind("\r\n", at) + 2;
    const std::size_t end = text.find("\r\n", at);
    std::string d = text.substr(at + 15, end - at - 15);
    d.erase(d.find_last_not_of(' ') + 1);
    blocks.push_back(text.substr(lineStart + 1, 6) + " " + d);
    at = end;
  }
  return blocks;
}

// What the zone picker showed when it came up.
struct ExportZonePickerSeen {
  QWidget* window = nullptr;
  QString caption;
  int width = 0;
  int buttonWidth = 0;
  QStringList items;
  QString text;
};

// Answers the zone picker once it is up: `text` typed over the preset and
// Ok, or Escape when `text` is null.
void AnswerExportZonePicker(ExportZonePickerSeen& seen, const QString& text) {
  pvtest::WhenModal([&seen, text](QWidget* modal) {
    frmOptions* picker = OptionsForm();
    seen.window = modal;
    seen.caption = picker->windowTitle();
    seen.width = picker->width();
    seen.buttonWidth = picker->cmdOkay->width();
    for (int i = 0; i < picker->cboChoices->count(); ++i) seen.items << picker->cboChoices->itemText(i);
    seen.text = picker->cboChoices->currentText();
    if (text.isNull()) {
      QTest::keyClick(picker->cboChoices->lineEdit(), Qt::Key_Escape);
      return;
    }
    picker->cboChoices->setEditText(text);
    picker->cmdOkay->click();
  });
}

}  // namespace

class ExportDatTest : public QObject, pvtest::MainWindowHarness {
  Q_OBJECT

  std::string Dat() const { return (dir / "job.dat").string(); }

 private slots:
  void init() { Start("proj"); }
  void cleanup() {
    delete OptionsForm();
    Stop();
  }

  void exportsEveryMarkInDesignationOrder() {
    OpenProject(ExportRecord("0000", "", "") + ExportRecord("0001", "", "B") + ExportRecord("0002", "", "a") +
                ExportRecord("0003", "KK0001", "A") + ExportRecord("0004", "", "B"));
    QVERIFY(w->action("mnuExportDat")->isEnabled());
    QCOMPARE(w->action("mnuExportDat")->text(), QString("&Pilvor (.dat)"));
    // Labels are the first ten characters of the lines numbered above 0.
    pvtest::WriteBytes(fs::path(strSupportPath) / "zones.txt",
                       "MD    1900 077:00\r\nUTM   0000 UTM\r\nXX    ABCD\r\nAK 2  5002 142:00\r\nZZ\r\n"
                       "al e  0101 085:50\r\n");
    prompts->textAnswers = {Dat(), "AB001", "AB00011", "AB0000", "ABABCD", "AB12CD"};
    ExportZonePickerSeen seen;
    AnswerExportZonePicker(seen, "AK 2  5002");
    w->action("mnuExportDat")->trigger();
    QCOMPARE(seen.window, static_cast<QWidget*>(OptionsForm()));
    QCOMPARE(seen.caption, QString("Select Zone:"));
    // Narrow, unless its title needs more.
    QCOMPARE(seen.width, std::max(1848 / 15, TitleRoom(*OptionsForm(), "Select Zone:")));
    QCOMPARE(seen.buttonWidth, seen.width);
    QCOMPARE(seen.items, (QStringList{"AK 2  5002", "al e  0101", "MD    1900"}));
    QCOMPARE(seen.text, QString("MD    1900"));  // the default label
    QVERIFY(!OptionsForm()->isVisible());
    QCOMPARE(OptionsForm()->width(), 6810 / 15);  // usual layout back for other callers
    QCOMPARE(OptionsForm()->cmdOkay->width(), 1815 / 15);

    const FileDialogRequest& req = prompts->fileRequests.at(0);
    QCOMPARE(req.title, std::string("Create Pilvor File"));
    QCOMPARE(req.filter, std::string("Pilvor Files (*.dat)|*.dat"));
    QCOMPARE(req.defaultExt, std::string("dat"));
    QCOMPARE(req.folder, GetSetting("Parvane", "Settings", "LastDesDirectory", ""));
    const std::string refused = "Seed PID must be two alpha characters followed by 4 numeric characters!";
    QCOMPARE(prompts->messages(), (std::vector<std::string>{refused, refused, refused, refused, "Pilvor File Created."}));
    QCOMPARE(GetSetting("Parvane", "Settings", "Zone", ""), std::string("AK 2  5002"));
    QCOMPARE(ExportedBlocks(pvtest::ReadBytes(Dat())),
             (std::vector<std::string>{"KK0001 A", "AB0013 B", "AB0014 B", "AB0015 a"}));
  }

  // Also: without zones.txt the picker is empty, and Escape in it keeps the
  // stored label (the geographic-to-plane window opens with it); the export
  // goes on either way.
  void headerOnlyGivesAnEmptyFile() {
    OpenProject(ExportRecord("0000", "", ""));
    SaveSetting("Parvane", "Settings", "Zone", "VA S  4502");
    fs::remove(fs::path(strSupportPath) / "zones.txt");
    prompts->textAnswers = {Dat(), "123456"};
    ExportZonePickerSeen seen;
    AnswerExportZonePicker(seen, QString());
    w->action("mnuExportDat")->trigger();
    QCOMPARE(seen.items, QStringList());
    QCOMPARE(seen.text, QString("VA S  4502"));  // the label last chosen
    QCOMPARE(GetSetting("Parvane", "Settings", "Zone", "unset"), std::string("VA S  4502"));
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Pilvor File Created."});
    QVERIFY(fs::exists(Dat()));
    QCOMPARE(pvtest::ReadBytes(Dat()), std::string());
  }

  void noToOverwriteOrCancelAtTheSeedChangesNothing() {
    OpenProject(ExportRecord("0000", "", "") + ExportRecord("0001", "", "ONE"));
    pvtest::WriteBytes(Dat(), "OLD");
    prompts->textAnswers = {Dat()};
    prompts->messageAnswers = {MsgResult::No};
    w->action("mnuExportDat")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"File exists!  Overwrite?"});
    QCOMPARE(prompts->asked.back().title, std::string("Create .dat file"));
    QCOMPARE(pvtest::ReadBytes(Dat()), std::string("OLD"));

    // A zone picked (or Escape) and then Cancel at the seed:
    // the export is abandoned and the stored zone, which presets the
    // geographic-to-plane window's zone box, is as it was.
    for (const QString& picked : {QString("AK 2  5002"), QString()}) {
      SaveSetting("Parvane", "Settings", "Zone", "VA S  4502");
      prompts->asked.clear();
      prompts->textAnswers = {Dat(), "\x18"};
      prompts->messageAnswers = {MsgResult::Yes};
      ExportZonePickerSeen seen;
      AnswerExportZonePicker(seen, picked);
      w->action("mnuExportDat")->trigger();
      QVERIFY(seen.window);
      QCOMPARE(prompts->messages(), std::vector<std::string>{"File exists!  Overwrite?"});
      QCOMPARE(pvtest::ReadBytes(Dat()), std::string("OLD"));
      QCOMPARE(GetSetting("Parvane", "Settings", "Zone", "unset"), std::string("VA S  4502"));
    }
  }

  // A southern mark (12 30 15.12345 S, 151 30 45.54321 E) exported from the
  // menu: its UTM line as GeographicLib's GeoConvert gives it (zone 56 south,
  // 8,617,237.529 N, 338,379.112 E, scale 0.99992316, convergence
  // +0.32209803 degrees = +0 19 19.6; "-0 19 19.6" was written), and the
  // azimuth-mark line to a mark 150 m away: GeodSolve's geodetic azimuth
  // 30.0000074 less that convergence.
  void southernMarkUtmLineAsGeographicLibGivesIt() {
    OpenProject(ExportRecord("0000", "", "") +
                SouthernRecord("0001", "AB0001", "SOUTH", "123015.12345", "1513045.54321") +
                SouthernRecord("0002", "AB0002", "SOUTH NEAR", "123010.89612", "1513048.02719"));
    prompts->textAnswers = {Dat(), "AB0002"};
    ExportZonePickerSeen seen;
    AnswerExportZonePicker(seen, "MD    1900");
    w->action("mnuExportDat")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Pilvor File Created."});
    const std::string dat = pvtest::ReadBytes(Dat());
    const std::vector<std::string> utm = DatLines(dat, ";UTM  ");
    QCOMPARE(utm.size(), std::size_t(2));  // one per block
    QCOMPARE(QString::fromStdString(utm[0].substr(7)),
             QString(";UTM  56      - 8,617,237.529   338,379.112   MT  0.99992316   +0 19 19.6"));
    const std::vector<std::string> az = DatLines(dat, ":UTM  ");
    QCOMPARE(az.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(az[0].substr(7, 27)), QString(":UTM  56      -  SOUTH NEAR"));
    QCOMPARE(QString::fromStdString(az[0].substr(65)), QString(" 29 40 40.5"));
  }

  void seedCounterPastTheEndIsRefused() {
    OpenProject(ExportRecord("0000", "", "") + ExportRecord("0001", "", "ONE") + ExportRecord("0002", "", "TWO"));
    prompts->textAnswers = {Dat(), "XX9998"};
    ExportZonePickerSeen seen;
    AnswerExportZonePicker(seen, QString());
    w->action("mnuExportDat")->trigger();
    QCOMPARE(prompts->messages().size(), std::size_t(1));
    QVERIFY(prompts->messages()[0].rfind("Error exporting pilvor file!\r\nSeed PID XX9998", 0) == 0);
    QVERIFY(!fs::exists(Dat()));
  }
};

PV_QTEST_MAIN(ExportDatTest)
#include "exportdat_qtest.moc"
