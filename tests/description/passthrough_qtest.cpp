// A user who only passes through the windows of a mark changes nothing:
// Parvane on a project of three marks, the description window holding a
// mark with codes, a logo agency the agency table does not list, a setting
// phrase with its units and a historical text; one window of the mark
// walked (every box and list entered and left by Tab twice round, each tab
// clicked, away to another program and back), confirmed, and the mark
// saved. The project file, the settings and every other file under the
// test's home are byte for byte as before.
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "support/qtestmain.h"
#include "support/answerprompts.h"
#include "support/passthrough.h"
#include "support/whenmodal.h"
#include "descwindowfixture.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/frmDescEdit.h"
#include "desctext/ui/frmDescText.h"
#include "desctext/ui/frmRefObj.h"
#include "desctext/ui/frmTwnsEdit.h"
#include "desctext/ui/picklists.h"
#include "gpsmap/ui/frmImage.h"
#include "gpsmap/ui/viewphoto.h"
#include "platform/settings.h"
#include "projectforms/ui/frmPosition.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/startup.h"

namespace fs = std::filesystem;

namespace {

std::string WalkBytes(const DescRecord& r) { return std::string(RecordBytes(r)); }

DescRecord WalkHeader() {
  DescRecord h;
  ClearRecord(h);
  h.SSN = "0000";
  h.DateSet = "20200101";  // the project's start and completion
  h.DateRecovered = "20201231";
  return h;
}

// The mark the windows are walked on: a recovery of a disk with its codes,
// a logo agency the agency table does not list, a setting phrase whose
// units the window would add, an underground mark, a reset, a height
// with its vertical datum, a historical text.
DescRecord WalkedMark() {
  DescRecord r = pvtest::SavedRecovery("0002", "BRAVO");
  r.PID = "AB1234";
  r.Alias = "BRAVO RESET";
  r.Stamping = "BRAVO 1985";
  r.QuadName = "CUMBERLAND";
  r.AppCodes = "T";
  r.SatUse = "Y";
  r.SatUseDate = "20200505";
  r.SurfStability = "C";
  r.LogoAgency = "ZZXQ";
  r.SetAgency = "QZV";
  r.SetCOP = "ABC";
  r.DateSet = "19850412";
  r.SetPhrase = "SET 2 FT BELOW";
  r.UdgCategory = "A";
  r.UdgType = "DD";
  r.UdgSetCode = "00";
  r.UdgDateSet = "19850412";
  r.UdgMagCode = "N";
  r.UdgStability = "C";
  r.ResetOldPID = "AB1200";
  r.ResetOldDesig = "BRAVO 1950";
  r.FourCharID = "BRV1";
  r.Latitude = "393512.12345";
  r.Longitude = "0784512.12345";
  r.HDatum = "83";
  r.HSource = "A";
  r.HOrder = "B";
  // (A height with no vertical datum takes the default one as the position
  // window's height box is left, shown before the mark is saved.)
  r.OrthoHeight = "712.345";
  r.VDatum = "88";
  r.History = "1950 MONUMENTED BY QZV\r\n1985 RESET";
  r.HistText = "MARK FOUND IN 1950 AS DESCRIBED.\r\nIT IS 2 FT BELOW THE ROAD.";
  r.NewText = "RECOVERED AS DESCRIBED.\r\nTHE DISK IS 2 FT BELOW THE ROAD.";
  r.SpellChecked = "Y";
  return r;
}

std::string WalkProject(const DescRecord& bravo = WalkedMark()) {
  // A mark searched for and not recovered.
  DescRecord alpha = pvtest::SavedRecovery("0001", "ALPHA");
  alpha.PID = "AB1230";
  alpha.RecCode = "N";
  alpha.Condition = "N";
  // A new mark described: set by the party, its logo agency unlisted too.
  DescRecord charlie = pvtest::SavedRecovery("0003", "CHARLIE");
  charlie.PID = "AB1236";
  charlie.DRCode = "D";
  charlie.RecCode = "";
  charlie.Condition = "S";
  charlie.SetAgency = "QZV";
  charlie.SetCOP = "ABC";
  charlie.DateSet = "20200505";
  charlie.LogoAgency = "ZZXQ";
  charlie.SetPhrase = "SET 1 FT BELOW GROUND";
  charlie.Stamping = "CHARLIE 2020";
  charlie.RecAgency = "";  // no recovery, no discrepancy run
  charlie.RecCOP = "";
  charlie.DateRecovered = "";
  charlie.DiscrepRun = "";
  return WalkBytes(WalkHeader()) + WalkBytes(alpha) + WalkBytes(bravo) + WalkBytes(charlie);
}

std::string WalkTownLine(const std::string& name, const std::string& rest) {
  return name + std::string(29 - name.size(), ' ') + rest;
}

// A small towns file, in the order the editor writes it (sorted).
const std::string kWalkTowns = WalkTownLine("CUMBERLAND", "3939010784545 S MD ALLEGANY") + "\r\n" +
                               WalkTownLine("DOVER", "3909290753128 S DE KENT") + "\r\n" +
                               WalkTownLine("FROSTBURG", "3939310785543   MD ALLEGANY") + "\r\n";

// The towns file of a town road ("town XQ" ...): a first line at the edges
// of the tables (a state the table lacks, a lower-case state, a province
// without county lines, a lower-case county-seat flag) before the small
// file; "" for the small file alone.
std::string WalkTownsFor(const QString& window) {
  const QString edge = window.section(' ', 1, 1);
  std::string line;
  if (edge == "XQ") line = WalkTownLine("AAA EDGE", "3939010784545 S XQ ALLEGANY");
  else if (edge == "md") line = WalkTownLine("AAA EDGE", "3939010784545 S md ALLEGANY");
  else if (edge == "ON") line = WalkTownLine("AAA EDGE", "4339010784545   ON ALLEGANY");
  else if (edge == "s") line = WalkTownLine("AAA EDGE", "3939010784545 s MD ALLEGANY");
  else return {};
  return line + "\r\n" + kWalkTowns;
}

// The walked mark at an edge of the tables (the rows of
// anEdgeRecordPassedThroughSavesAsSavedAlone).
DescRecord WalkedMarkAtEdge(const QString& edge) {
  DescRecord r = WalkedMark();
  if (edge == "dr r") r.DRCode = "r";
  if (edge == "rec t") r.RecCode = "t";
  if (edge == "agencies") {
    r.SetAgency = "ZZXQ";
    r.RecAgency = "ZZXQ";
  }
  if (edge.startsWith("state ")) r.State = edge.section(' ', 1).toStdString();
  if (edge.startsWith("condition ")) r.Condition = edge.section(' ', 1).toStdString();
  if (edge.startsWith("latitude ")) r.Latitude = edge.section(' ', 1).toStdString();
  if (edge.startsWith("position ")) {
    r.Latitude = edge.section(' ', 1, 1).toStdString();
    r.Longitude = edge.section(' ', 2, 2).toStdString();
  }
  if (edge.startsWith("no position")) {
    r.Latitude = "";
    r.Longitude = "";
  }
  if (edge == "no position, no datum") r.HDatum = "";
  if (edge == "lower-case codes") {
    r.Country = "us";
    r.State = "md";
    r.SurfMagCode = "n";
    r.SurfCat = "d";
    r.Condition = "g";
  }
  return r;
}

// The fields of two records that differ, each with its value before and
// after.
std::string WalkFieldsThatDiffer(const std::string& was, const std::string& now) {
  if (was == now) return {};
  DescRecord a, b;
  SetRecordBytes(a, was);
  SetRecordBytes(b, now);
  std::string out;
#define PV_WALK_DIFF(name, width)          \
  if (a.name.str() != b.name.str())        \
    out += std::string(#name) + ": \"" + a.name.str() + "\" became \"" + b.name.str() + "\"\n";
  PV_DESC_RECORD_FIELDS(PV_WALK_DIFF)
#undef PV_WALK_DIFF
  return out;
}

// The fields that differ, record by record, between two project files.
std::string WalkRecordsThatDiffer(const std::string& was, const std::string& now) {
  if (was.size() != now.size()) return "the file's length changed";
  std::string fields;
  for (std::size_t at = 0; at < was.size(); at += kDescRecordLength)
    fields += WalkFieldsThatDiffer(was.substr(at, kDescRecordLength), now.substr(at, kDescRecordLength));
  return fields;
}

void WriteWalkJpeg(const fs::path& path) {
  QImage image(160, 120, QImage::Format_RGB32);
  image.fill(qRgb(30, 40, 70));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  pvtest::WriteBytes(path, bytes.toStdString());
}

}  // namespace

class PassThroughWalk : public QObject, pvtest::DescMainWindow<pvtest::AnsweringPrompts> {
  Q_OBJECT

  // What to do with each modal window in turn; once they run out, a
  // dialog is rejected.
  std::deque<std::function<void(QWidget*)>> steps;
  std::unique_ptr<pvtest::ModalAnswerer> answerer;
  QStringList walked;  // the windows the steps walked

  void AnswerModals() {
    answerer = std::make_unique<pvtest::ModalAnswerer>([this](QWidget* modal) {
      if (!steps.empty()) {
        auto step = steps.front();
        steps.pop_front();
        step(modal);
      } else if (auto* d = qobject_cast<QDialog*>(modal)) {
        d->reject();
      }
    });
  }
  bool walking = true;   // the road walks its window (else only goes and confirms)
  bool byEnter = false;  // boxes left with Enter, not Tab
  QStringList missed;    // the tab stops a walk by Tab never reached
  bool positionRefused = false;  // the position window's Close kept it open
  // A box of the position window typed into (and left by Tab) before its
  // walk, "" for none, and what is typed.
  QString positionBoxTyped, positionTyped;
  // Opens `project`, walks its mark's position window by Tab (typing
  // positionTyped into positionBoxTyped first, when set) and closes it:
  // every stop reached, and Close lets the window go.
  void WalkThePositionWindow(const std::string& project) {
    OpenProject(project);
    prompts->asked.clear();
    walking = true;
    missed.clear();
    positionRefused = false;
    Road("position");
    QCOMPARE(walked.size(), 1);
    QVERIFY2(missed.isEmpty(), qPrintable("Tab never reached " + missed.join(", ")));
    QVERIFY2(!positionRefused, "Close kept the position window open");
  }
  // Walks `window` and remembers it was walked.
  void Walk(QWidget* window) {
    if (!walking) return;
    walked << window->objectName();
    if (byEnter)
      pvtest::EnterThrough(window);
    else
      missed += pvtest::StopsNotReached(window);
  }
  // The description window holding the walked mark.
  void OpenTheMark(const char* ssn = "2", const char* designation = "BRAVO") {
    f = ExistingDescriptionForm();
    if (!f || !f->isVisible()) {
      OpenWindow();
    } else {
      BackToTheWindow();
    }
    Type(f->cboSSN, ssn);
    QCOMPARE(f->txtDesignation->text(), QString(designation));
  }
  // The text window from the Text button: walked from the tab `shown`,
  // then closed.
  void WalkTextWindow(int shown) {
    steps.push_back([this, shown](QWidget* modal) {
      auto* t = qobject_cast<frmDescText*>(modal);
      if (!t) return;
      t->SSTab1->setCurrentIndex(shown);
      Walk(t);
      t->cmdClose->click();
    });
    AnswerModals();
    f->cmdTextForm->click();
    answerer.reset();
  }
  // The description window made the active one again, as a window manager
  // does when a window it opened closes (the offscreen platform leaves it).
  void BackToTheWindow() {
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
  }
  // How the mark is left after the walk: Save, Exit, or Next (a save, and
  // the list's next entry loaded, then left with Exit).
  QString leave = "Save";
  void LeaveTheMark() {
    BackToTheWindow();
    if (leave == "Next") {
      // Saved, and the list's next entry loaded.
      QTest::mouseClick(f->cmdNextSSN, Qt::LeftButton);
      QTRY_VERIFY(!f->txtDesignation->text().isEmpty());
      leave = "Exit";
      LeaveTheMark();
      leave = "Next";
      return;
    }
    QTest::mouseClick(leave == "Exit" ? f->cmdCancel : f->cmdSave, Qt::LeftButton);
    QCOMPARE(f->txtDesignation->text(), QString());  // saved or left, and emptied
  }

  // The road to `window` and its confirmation, the window walked when
  // `walking`.
  void Road(const QString& window) {
    byEnter = window.endsWith("enter");
    if (window.startsWith("description")) {
      if (window.endsWith("new"))
        OpenTheMark("3", "CHARLIE");
      else if (window.endsWith("lost"))
        OpenTheMark("1", "ALPHA");
      else
        OpenTheMark();
      Walk(f);
      LeaveTheMark();
    } else if (window == "position") {
      steps.push_back([this](QWidget* modal) {
        auto* p = qobject_cast<frmPosition*>(modal);
        if (!p) return;
        if (!positionBoxTyped.isEmpty())
          pvtest::TypeAndTab(p->findChild<QWidget*>(positionBoxTyped), positionTyped);
        Walk(p);
        p->cmdClose->click();
        // A Close that refuses leaves the window open: noted, and left.
        if (p->isVisible()) {
          positionRefused = true;
          p->hide();
        }
      });
      OpenTheMark();
      AnswerModals();
      f->cmdPos->click();
      answerer.reset();
      LeaveTheMark();
    } else if (window == "text search" || window == "text refobj") {
      // From the text window's menu, the tool walked and confirmed.
      const bool search = window == "text search";
      steps.push_back([search](QWidget* modal) {
        auto* t = qobject_cast<frmDescText*>(modal);
        if (!t) return;
        // Run after this answer returns: the answerer then answers the
        // tool's window too.
        QTimer::singleShot(0, t, [t, search] {
          t->action(search ? "mnuSearchNReplace" : "mnuInsRefObj")->trigger();
          t->cmdClose->click();
        });
      });
      steps.push_back([this, search](QWidget* modal) {
        Walk(modal);
        const char* confirm = search ? "CancelButton" : "cmdOkay";
        if (auto* b = modal->findChild<QPushButton*>(confirm)) b->click();
      });
      OpenTheMark();
      AnswerModals();
      f->cmdTextForm->click();
      answerer.reset();
      LeaveTheMark();
    } else if (window.startsWith("text")) {
      OpenTheMark();
      WalkTextWindow(window.endsWith("historical") ? 0 : 1);
      LeaveTheMark();
    } else if (window == "all search") {
      steps.push_back([this](QWidget* modal) {
        Walk(modal);
        if (auto* b = modal->findChild<QPushButton*>("CancelButton")) b->click();
      });
      AnswerModals();
      w->action("mnuRepText")->trigger();
      answerer.reset();
    } else if (window == "photo") {
      OpenTheMark();
      steps.push_back([this](QWidget* modal) {
        auto* viewer = qobject_cast<frmImage*>(modal);
        if (!viewer) return;
        Walk(viewer);
        viewer->action("mnuExit")->trigger();
      });
      AnswerModals();
      f->cmdPhoto[0]->click();
      answerer.reset();
      LeaveTheMark();
    } else if (window.startsWith("town")) {
      steps.push_back([](QWidget* modal) {
        auto* picker = qobject_cast<frmSelectPoints*>(modal);
        if (!picker) return;
        picker->lstPoints->setCurrentRow(0);  // CUMBERLAND
        picker->lstPoints->item(0)->setSelected(true);
        picker->cmdOkay->click();
      });
      steps.push_back([this](QWidget* modal) {
        auto* town = qobject_cast<frmTwnsEdit*>(modal);
        if (!town) return;
        Walk(town);
        town->cmdSave->click();
      });
      AnswerModals();
      w->action("mnuEdtTwns")->trigger();
      answerer.reset();
    }
  }


 private slots:
  void init() {
    InstallSearchAndReplace();
    InstallRefObjComposer();
    LoadMainWindow("passthrough");
    // The project's folder is its photo folder.
    WriteWalkJpeg(dir / "AB1234-BRAVO-1-20200505.jpg");
    pvtest::WriteBytes(SupportFile("Towns.txt"), kWalkTowns);
    SuppressPhotoRenamePrompt = [] { return true; };
    OpenProject(WalkProject());
    steps.clear();
    walked.clear();
    positionBoxTyped.clear();
    positionTyped.clear();
  }
  void cleanup() {
    answerer.reset();
    CurrentDescTextTools() = {};
    delete ExistingRefObjForm();
    SuppressPhotoRenamePrompt = nullptr;
    if (IsImageWindowLoaded()) delete ImageWindow();
    delete ExistingTownsEditForm();
    CloseMainWindow();
  }

  void walkedAndConfirmedChangesNoFile_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("leave");  // the description window's command after the walk
    QTest::newRow("description window") << "description" << "Save";
    QTest::newRow("description window, Exit") << "description" << "Exit";
    QTest::newRow("description window, Next") << "description" << "Next";
    QTest::newRow("description window, Enter") << "description enter" << "Save";
    QTest::newRow("description window, a new mark") << "description new" << "Save";
    QTest::newRow("description window, a mark not recovered") << "description lost" << "Save";
    QTest::newRow("position window") << "position" << "Save";
    QTest::newRow("position window, Exit") << "position" << "Exit";
    QTest::newRow("text window, new text shown") << "text new" << "Save";
    QTest::newRow("text window, historical text shown") << "text historical" << "Save";
    QTest::newRow("text window, Exit") << "text historical" << "Exit";
    QTest::newRow("picture viewer") << "photo" << "Save";
    QTest::newRow("search and replace in the text") << "text search" << "Save";
    QTest::newRow("reference objects") << "text refobj" << "Save";
    QTest::newRow("search and replace in all descriptions") << "all search" << "";
    QTest::newRow("town form") << "town" << "";
    QTest::newRow("town form, Enter") << "town enter" << "";
    QTest::newRow("town form, a state the table lacks") << "town XQ" << "";
    QTest::newRow("town form, a lower-case state") << "town md" << "";
    QTest::newRow("town form, a province without county lines") << "town ON" << "";
    QTest::newRow("town form, a lower-case county-seat flag") << "town s" << "";
  }
  void walkedAndConfirmedChangesNoFile() {
    QFETCH(QString, window);
    QFETCH(QString, leave);
    this->leave = leave;
    if (const std::string edge = WalkTownsFor(window); !edge.empty())
      pvtest::WriteBytes(SupportFile("Towns.txt"), edge);
    // The road once without the walk: the project and the towns file stay
    // as they were, and the settings take what a save keeps of the mark.
    const std::string project = pvtest::ReadBytes(Des());
    const std::string towns = pvtest::ReadBytes(SupportFile("Towns.txt"));
    walking = false;
    Road(window);
    QCOMPARE(walked.size(), 0);
    QVERIFY2(pvtest::ReadBytes(Des()) == project,
             ("the project's records changed:\n" + WalkRecordsThatDiffer(project, pvtest::ReadBytes(Des()))).c_str());
    QCOMPARE(QString::fromLatin1(pvtest::ReadBytes(SupportFile("Towns.txt"))), QString::fromLatin1(towns));
    prompts->asked.clear();

    SyncSettings("Parvane");
    const fs::path home = dir.parent_path();
    const auto before = pvtest::FilesUnder(home);
    QVERIFY(before.count(Des()));
    walking = true;
    Road(window);
    QCOMPARE(walked.size(), 1);
    QVERIFY2(missed.isEmpty(), qPrintable("Tab never reached " + missed.join(", ")));

    SyncSettings("Parvane");
    const auto after = pvtest::FilesUnder(home);
    QCOMPARE(after.size(), before.size());
    for (const auto& [path, bytes] : before) {
      QVERIFY2(after.count(path), path.c_str());
      if (after.at(path) == bytes) continue;
      if (path == Des())
        QVERIFY2(false, ("the project's records changed:\n" + WalkRecordsThatDiffer(bytes, after.at(path))).c_str());
      QVERIFY2(false, (path + " changed:\n" + after.at(path)).c_str());
    }
    // Nothing to ask either.
    QVERIFY2(prompts->messages().empty(), prompts->messages().empty() ? "" : prompts->messages()[0].c_str());
  }

  // A mark at the edges of the tables (a code the table lacks, lower-case
  // codes, a state without county lines, a position in another form, each
  // recovery condition): Tab twice round reaches every box of the window
  // walked, and the walk and Save write what Save alone writes, with the
  // same questions (the heading check names what it finds once, and is
  // answered Yes).
  void anEdgeRecordPassedThroughSavesAsSavedAlone_data() {
    QTest::addColumn<QString>("edge");
    QTest::addColumn<QString>("window");
    QTest::newRow("a stored D/R code r") << "dr r" << "description";
    QTest::newRow("a lower-case recovery code") << "rec t" << "description";
    QTest::newRow("setting and recovering agencies the table lacks") << "agencies" << "description";
    QTest::newRow("a state the table lacks") << "state XQ" << "description";
    QTest::newRow("a lower-case state") << "state md" << "description";
    QTest::newRow("a province without county lines") << "state ON" << "description";
    QTest::newRow("lower-case codes") << "lower-case codes" << "description";
    QTest::newRow("recovered in total, condition N") << "condition N" << "description";
    QTest::newRow("recovered in total, condition X") << "condition X" << "description";
    QTest::newRow("recovered in total, condition P") << "condition P" << "description";
    QTest::newRow("a latitude in another form") << "latitude 37391.1561" << "description";
    QTest::newRow("a latitude of 0") << "latitude 0" << "description";
  }
  void anEdgeRecordPassedThroughSavesAsSavedAlone() {
    QFETCH(QString, edge);
    QFETCH(QString, window);
    const std::string project = WalkProject(WalkedMarkAtEdge(edge));
    prompts->answers["Continue?"] = MsgResult::Yes;
    leave = "Save";
    OpenProject(project);
    walking = false;
    Road(window);
    const std::string savedAlone = pvtest::ReadBytes(Des());
    auto asked = [this] {
      QStringList texts;
      for (const std::string& m : prompts->messages()) texts << QString::fromLatin1(m);
      return texts;
    };
    const QStringList askedAlone = asked();

    OpenProject(project);
    walking = true;
    missed.clear();
    Road(window);
    QCOMPARE(walked.size(), 1);
    QVERIFY2(missed.isEmpty(), qPrintable("Tab never reached " + missed.join(", ")));
    QVERIFY2(pvtest::ReadBytes(Des()) == savedAlone,
             ("the walk changed what Save writes:\n" + WalkRecordsThatDiffer(savedAlone, pvtest::ReadBytes(Des()))).c_str());
    QCOMPARE(asked(), askedAlone);
  }

  // A mark stored with a position the position window cannot take as an
  // angle: Tab twice round reaches every box of the window, Close lets the
  // user out (naming the stored problems once, as its check words them),
  // and the description window's Save then writes the bytes Save alone
  // writes, with no other question.
  void aStoredPositionPassedThroughAndClosedSavesAsSavedAlone_data() {
    QTest::addColumn<QString>("edge");
    QTest::addColumn<QString>("said");  // by Close, "" for nothing
    QTest::newRow("a latitude in another form")
        << "latitude 37391.1561" << "Invalid latitude!\r\n\r\nPosition expected to 5 decimals for B order!";
    QTest::newRow("decimal degrees") << "position 37.65282 76.07350"
                                     << "Invalid latitude!\r\n\r\nInvalid longititude!\r\n";
    QTest::newRow("a latitude of 0") << "latitude 0" << "\r\nPosition expected to 5 decimals for B order!";
    QTest::newRow("no position") << "no position" << "";
    // The longitude's leave puts the default datum into the blank box: the
    // window's default, not the mark's; Close with no position wrote it.
    QTest::newRow("no position, no datum") << "no position, no datum" << "";
    QTest::newRow("a latitude out of range") << "latitude 914512.12345" << "Invalid latitude!\r\n";
    // Left with Exit: no change to save, nothing written.
    QTest::newRow("a latitude in another form, Exit")
        << "latitude 37391.1561" << "Invalid latitude!\r\n\r\nPosition expected to 5 decimals for B order!";
  }
  void aStoredPositionPassedThroughAndClosedSavesAsSavedAlone() {
    QFETCH(QString, edge);
    QFETCH(QString, said);
    const std::string project = WalkProject(WalkedMarkAtEdge(edge));
    prompts->answers["Continue?"] = MsgResult::Yes;
    const bool exits = QString(QTest::currentDataTag()).endsWith(", Exit");
    leave = exits ? "Exit" : "Save";
    OpenProject(project);
    walking = false;
    Road("description");  // the mark loaded and left, the position window never opened
    const std::string savedAlone = pvtest::ReadBytes(Des());
    auto asked = [this] {
      QStringList texts;
      for (const std::string& m : prompts->messages()) texts << QString::fromLatin1(m);
      return texts;
    };
    QStringList expected = asked();
    if (!said.isEmpty()) expected << said;

    WalkThePositionWindow(project);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(pvtest::ReadBytes(Des()) == savedAlone,
             ("the walk changed what Save writes:\n" + WalkRecordsThatDiffer(savedAlone, pvtest::ReadBytes(Des()))).c_str());
    QCOMPARE(asked(), expected);
  }

  // A stored position whose degrees lack their leading zeros: the pass pads
  // the text into the same angle, which is no change of the user's, so
  // Exit after Close asks nothing and writes nothing. A text typed into the
  // same box is a change, and Exit still asks (answered No: nothing written).
  void aStoredAnglePaddedByAPassIsNoChangeAtExit_data() {
    QTest::addColumn<QString>("edge");
    QTest::addColumn<QString>("box");  // typed into in the position window, "" for a pass alone
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("asks");  // whether Exit asks to save
    QTest::newRow("a latitude with one-digit degrees") << "latitude 53000.12345" << "" << "" << false;
    QTest::newRow("a latitude with one-digit degrees and one decimal")
        << "latitude 53000.0" << "" << "" << false;
    QTest::newRow("a longitude with two-digit degrees")
        << "position 393512.12345 784512.12345" << "" << "" << false;
    QTest::newRow("a longitude with one-digit degrees")
        << "position 393512.12345 84512.12345" << "" << "" << false;
    QTest::newRow("both padded") << "position 53000.12345 784512.12345" << "" << "" << false;
    QTest::newRow("a latitude typed over one with one-digit degrees")
        << "latitude 53000.12345" << "txtLatitude" << "53001.12345" << true;
    QTest::newRow("a longitude typed over one with two-digit degrees")
        << "position 393512.12345 784512.12345" << "txtLongitude" << "784512.12346" << true;
  }
  void aStoredAnglePaddedByAPassIsNoChangeAtExit() {
    QFETCH(QString, edge);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(bool, asks);
    const std::string project = WalkProject(WalkedMarkAtEdge(edge));
    prompts->answers["Save them now?"] = MsgResult::No;
    leave = "Exit";
    positionBoxTyped = box;
    positionTyped = typed;
    WalkThePositionWindow(project);
    if (QTest::currentTestFailed()) return;
    bool asked = false;
    for (const std::string& m : prompts->messages())
      if (m == "Changes have not been saved.\r\nSave them now?") asked = true;
    QCOMPARE(asked, asks);
    QVERIFY2(pvtest::ReadBytes(Des()) == project,
             ("the project's records changed:\n" + WalkRecordsThatDiffer(project, pvtest::ReadBytes(Des()))).c_str());
  }
};

PV_QTEST_MAIN(PassThroughWalk)
#include "passthrough_qtest.moc"
