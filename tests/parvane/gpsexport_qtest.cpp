// File > Export > GPS Project Files, driven from the main window through the
// project data forms, the five pickers and the prompts seam, down to the
// files on disk.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <set>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "../support/columns.h"
#include "../support/passthrough.h"
#include "../support/whenmodal.h"
#include "desctext/ui/picklists.h"
#include "gpsmap/gpsfiles.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;

namespace {

// One mark as the bytes of its record. The PID is QZ and the SSN, and the longitude is the same
// for all, so marks differ in latitude and heights. An empty height stands for a mark without one.
std::string GpsWinRecord(const std::string& ssn, const std::string& designation, const std::string& lat,
                         const std::string& ortho, const std::string& ellip) {
  DescRecord r;
  // Has to come before the fields are set, as it would wipe them afterwards.
  ClearRecord(r);
  r.SSN = ssn;
  r.Designation = designation;
  r.PID = "QZ" + ssn;
  r.Latitude = lat;
  r.LatHemi = "N";
  r.Longitude = "0751020.54321";
  r.LonHemi = "W";
  r.OrthoHeight = ortho;
  r.VSource = "A";
  r.EllipHeight = ellip;
  r.ESource = "A";
  r.State = "MD";
  r.EndMark = "@";
  return std::string(RecordBytes(r));
}

std::string CrLf(const std::string& s) { return s + "\r\n"; }

// Selects the marks whose SSN (the row's first four characters) is in
// `want`, and only those, then confirms the picker.
void PickAndConfirm(frmListings* l, const std::set<std::string>& want) {
  // Every line is set, to selected or not, so a selection kept from an earlier picker does not
  // carry over. `want` needs the numbers as four digits, "0007" and not "7"; an empty set confirms
  // the picker with nothing chosen.
  for (int i = 0; i < l->lstChoices->count(); ++i)
    l->lstChoices->item(i)->setSelected(want.count(l->lstChoices->item(i)->text().left(4).toStdString()) > 0);
  l->cmdOkay->click();
}

}  // namespace

// Each test goes through init(), its own Load() and cleanup(). Load() writes the project, opens it
// in a new main window and fills `dir`, `des` and `names`, which the checks then use; a test that
// needs other files on disk writes them between Load() and the export. The export is modal, so the
// answers must be set up before it is triggered.
class GpsExportWindowTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts;
  std::unique_ptr<frmMain> w;
  fs::path dir, des;
  GpsFileNames names;

  // The project Bay.des opened; its header holds `title` when given.
  void Load(const std::string& title = "", const std::string& ellipsoidCode = "") {
    const auto f = pvtest::MakeStartupFolders();
    w = std::make_unique<frmMain>(f.program);
    // Set before Form_Load, so a call to end the program does nothing instead of reaching the test
    // process.
    w->endProgram = [] {};
    QVERIFY(w->Form_Load());
    dir = pvtest::MakeTempDir("gpswin");
    des = dir / "Bay.des";
    DescRecord h;
    ClearRecord(h);
    h.SSN = "0000";
    h.EndMark = "@";
    h.EDatum = ellipsoidCode;
    if (!title.empty()) {
      std::string text(h.NewText.view());
      // kHdrTitle.start counts columns from 1, the string from 0. As many characters are taken out
      // as put in, so the header fields behind the title keep their columns.
      text.replace(static_cast<std::size_t>(kHdrTitle.start - 1), title.size(), title);
      h.NewText = text;
    }
    // Marks in SSN order CHARLIE, ALPHA, BRAVO: the pickers list them by designation.
    pvtest::WriteBytes(des, std::string(RecordBytes(h)) +
                                GpsWinRecord("0003", "CHARLIE", "401532.00000", "", "") +
                                GpsWinRecord("0007", "ALPHA", "401530.12345", "123.4567", "") +
                                GpsWinRecord("0012", "BRAVO", "401531.00000", "0.5678", "4.567"));
    // The path answers the prompt of File > Open and has to be queued first.
    prompts->textAnswers.push_back(des.string());
    w->action("mnuFileOpen")->trigger();
    QCOMPARE(strDesFileName, des.string());
    // Messages from loading are dropped, so the tests can compare the whole list of messages with
    // what the export alone says.
    prompts->asked.clear();
    names = GpsFileNamesFor(des.string());
  }

  // Answers the project data forms (title typed, OK) and the pickers: at
  // picker n the lines whose SSN is in picks[n - 1] are picked, then OK.
  std::unique_ptr<pvtest::ModalAnswerer> Answer(std::vector<std::set<std::string>> picks,
                                                QStringList* captions = nullptr) {
    // The counter is shared because the handler holds its captures by value and a lambda's copies
    // are const: the pointer is copied, the number behind it goes on counting.
    auto step = std::make_shared<int>(0);
    return std::make_unique<pvtest::ModalAnswerer>([=](QWidget* modal) {
      if (auto* d = qobject_cast<frmDataSet*>(modal)) {
        d->txtProjTitle->setPlainText("BAY PROJECT");
        d->cmdOkay->click();
      }
      if (auto* h = qobject_cast<frmHorzDataSet*>(modal)) h->cmdOkay->click();
      if (auto* l = qobject_cast<frmListings*>(modal)) {
        if (captions) *captions << l->windowTitle();
        // The first picker gets picks[0], the second picks[1]. at() throws if the export opens
        // more pickers than the test has answers for, instead of reading past the end.
        PickAndConfirm(l, picks.at(static_cast<std::size_t>((*step)++)));
      }
    });
  }

  // Names only: comparing two of these sets shows files that appeared or went away. Where contents
  // matter the tests read the files as well.
  std::set<std::string> FilesInDir() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }

 private Q_SLOTS:
  void initTestCase() { QCoreApplication::setApplicationName("Parvane"); }
  // The title is set after ResetProgramState, which would otherwise undo it; pickerMessages
  // expects it on the message box. New prompts for each test keep answers and messages from
  // carrying over.
  void init() {
    pvtest::IsolateHome();
    ResetProgramState();
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    strProgramTitle = "Parvane";
  }
  void cleanup() {
    // The window goes first, while its project folder and the program state it works with still
    // exist. A failure to remove the folder is put into `ec` and ignored, so it does not end the
    // run with an exception.
    w.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
    ResetProgramState();
  }

  void writesTheSixFiles() {
    Load();
    QStringList captions;
    // Picker 2 gets two lines: the first in list order (ALPHA, 0007) counts.
    auto answer = Answer({{"0007", "0012"}, {"0012", "0007"}, {"0012"}, {"0007", "0012"}, {"0007"}}, &captions);
    w->action("mnuExportGPS")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"GPS Files created"});
    QCOMPARE(captions, QStringList({"Select Stations in GPS Project", "Select a mark to constrain for free adjustment:",
                                    "Select a mark to constrain for free vertical adjustment:",
                                    "Select marks to constrain for horizontal adjustment:",
                                    "Select marks to constrain for vertical adjustment:"}));
    // The fourth and fifth pickers list the GPS project marks only.
    QCOMPARE(ListingsForm()->lstChoices->count(), 2);

    // The designation field is 50 characters wide: ALPHA and 45 blanks.
    const std::string identA = CrLf(pvtest::Columns({{1, "**"}, {11, "0007"}, {21, "QZ0007 ALPHA" + std::string(45, ' ')}}));
    const std::string trailer = CrLf("DD3") + CrLf("II109999") + CrLf("MM3NY") + CrLf("PP22");
    // The free adjustment file is compared whole. In its CC line ALPHA's latitude 401530.12345
    // loses its point and gains the hemisphere, 40153012345N, and the height 123.4567 is rounded
    // to thousandths and written as 123457.
    QCOMPARE(pvtest::ReadBytes(names.fa),
             CrLf("**      BAY PROJECT") + CrLf("**      HEIGHTS SHOWN ARE ORTHOMETRIC AND ELLIPSOID HEIGHTS") +
                 CrLf("**      FREE ADJUSTMENT") + CrLf("**") + identA +
                 CrLf(pvtest::Columns({{1, "CC"}, {11, "0007"}, {45, "40153012345N075102054321W"}, {70, " 123457 "}})) +
                 trailer);
    QCOMPARE(pvtest::ReadBytes(names.sfl), CrLf("       0007 ALPHA" + std::string(45, ' ')) +
                                               CrLf("       0012 BRAVO" + std::string(45, ' ')));
    const std::string fv = pvtest::ReadBytes(names.fv);
    // BRAVO was chosen at the third picker and has both heights. The line carries the ellipsoid
    // height, 4.567 written as 457 with an E behind it, and not the orthometric 0.5678.
    QVERIFY(fv.find(CrLf(pvtest::Columns({{1, "CC"}, {11, "0012"}, {45, "40153100000N075102054321W   457 E"}}))) !=
            std::string::npos);
    const std::string cv = pvtest::ReadBytes(names.cv);
    QVERIFY(cv.find(CrLf(pvtest::Columns({{1, "CC"}, {11, "0007"}, {45, "40153012345N075102054321W"}, {70, " 123457"}}))) !=
            std::string::npos);
    QVERIFY(pvtest::ReadBytes(names.ch).find("CONSTRAINED HORIZONTAL ADJUSTMENT") != std::string::npos);
    const std::string bfl = pvtest::ReadBytes(names.bfl);
    // The characters at offsets 7 and 8 are left out of the comparison: the first piece is
    // "000010*" and the second starts at the next asterisk.
    QCOMPARE(bfl.substr(0, 7) + bfl.substr(9, 9), std::string("000010**HZTLOBS "));
    QVERIFY(bfl.find(CrLf("000020*10*BAY PROJECT")) != std::string::npos);
    QVERIFY(bfl.find("*80*0007ALPHA") != std::string::npos);
    QVERIFY(bfl.find("*80*0012BRAVO") != std::string::npos);
    // CHARLIE is in the project but was not picked as a station, so it must not get a record.
    QVERIFY(bfl.find("*80*0003") == std::string::npos);
  }

  // The project data windows left without OK/Okay (Esc, the close box, or
  // OK then Cancel): the export takes the header as stored, whose title
  // heads the files, and writes nothing into the project.
  void projectDataLeftUnconfirmedGivesTheStoredHeader_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Esc in both") << 0;
    QTest::newRow("close box in both") << 1;
    QTest::newRow("OK, then Cancel") << 2;
  }
  void projectDataLeftUnconfirmedGivesTheStoredHeader() {
    QFETCH(int, how);
    Load("STORED BAY TITLE");
    // Read after loading, so the last check can show that the export left every byte of the
    // project alone.
    const std::string stored = pvtest::ReadBytes(des);
    const std::vector<std::set<std::string>> picks = {{"0007", "0012"}, {"0007"}, {"0012"}, {"0007"}, {"0012"}};
    auto step = std::make_shared<int>(0);
    // The first form is given no cancel button, so way 2 confirms it and then cancels the second:
    // OK alone must not store the typed title. Esc goes to the widget with the focus, as a real
    // key would, or to the dialog if none has it.
    auto leave = [how](QDialog* d, QPushButton* confirm, QPushButton* cancel) {
      if (how == 2) (cancel ? cancel : confirm)->click();
      else if (how == 1) d->close();
      else QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
    };
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      if (auto* d = qobject_cast<frmDataSet*>(modal)) {
        // A title unlike the stored one, so the files show which of the two was used.
        d->txtProjTitle->setPlainText("TYPED AND LEFT");
        leave(d, d->cmdOkay, nullptr);
      } else if (auto* h = qobject_cast<frmHorzDataSet*>(modal)) {
        leave(h, h->cmdOkay, h->cmdCancel);
      } else if (auto* l = qobject_cast<frmListings*>(modal)) {
        PickAndConfirm(l, picks.at(static_cast<std::size_t>((*step)++)));
      }
    });
    w->action("mnuExportGPS")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"GPS Files created"});
    const std::string bfl = pvtest::ReadBytes(names.bfl);
    QVERIFY2(bfl.find(CrLf("000020*10*STORED BAY TITLE")) != std::string::npos, bfl.substr(0, 200).c_str());
    const std::string fa = pvtest::ReadBytes(names.fa);
    // rfind from position 0 compares at the start only: the stored title has to be the very first
    // line.
    QVERIFY2(fa.rfind(CrLf("**      STORED BAY TITLE"), 0) == 0, fa.substr(0, 200).c_str());
    QCOMPARE(pvtest::ReadBytes(des), stored);
  }

  // The datum record "*13*" names the project's stored ellipsoid with that
  // ellipsoid's own figures: read with the header, after the project data
  // windows are passed through and confirmed, and after another ellipsoid
  // was picked in them and given up.
  void datumRecordHasTheStoredEllipsoidsFigures_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("confirmed as read") << "okay";
    QTest::newRow("passed through and confirmed") << "walk";
    QTest::newRow("another picked, then Cancel") << "cancel";
  }
  void datumRecordHasTheStoredEllipsoidsFigures() {
    QFETCH(QString, how);
    Load("BAY PROJECT", "66");
    const std::vector<std::set<std::string>> picks = {{"0007", "0012"}, {"0007"}, {"0012"}, {"0007"}, {"0012"}};
    auto step = std::make_shared<int>(0);
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      if (auto* d = qobject_cast<frmDataSet*>(modal)) {
        // Visiting the fields without typing must not change the ellipsoid or its figures.
        if (how == "walk") pvtest::PassThrough(d);
        QTest::mouseClick(d->cmdOkay, Qt::LeftButton);
      } else if (auto* h = qobject_cast<frmHorzDataSet*>(modal)) {
        if (how == "walk") pvtest::PassThrough(h);
        if (how == "cancel") {
          // The form has to be on screen to take the focus and the keys. The old name is selected
          // first, so the typed one replaces it instead of being added to it.
          pvtest::ShowForAWalk(h);
          h->cboEllipsoid->setFocus();
          h->cboEllipsoid->lineEdit()->selectAll();
          QTest::keyClicks(h->cboEllipsoid->lineEdit(), "WGS 84");
          QTest::mouseClick(h->cmdCancel, Qt::LeftButton);
        } else {
          QTest::mouseClick(h->cmdOkay, Qt::LeftButton);
        }
      } else if (auto* l = qobject_cast<frmListings*>(modal)) {
        PickAndConfirm(l, picks.at(static_cast<std::size_t>((*step)++)));
      }
    });
    w->action("mnuExportGPS")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"GPS Files created"});
    const std::string bfl = pvtest::ReadBytes(names.bfl);
    const std::size_t at = bfl.find("*13*");
    QVERIFY2(at != std::string::npos, bfl.substr(0, 400).c_str());
    // The line begins six characters before "*13*", with its sequence number, as in "000020*10*".
    // From there it is 80 columns: the ellipsoid's name takes 16 from offset 34 and its figures
    // the 30 from offset 50 to the end.
    const std::string datum = bfl.substr(at - 6, 80);
    QCOMPARE(datum.substr(34, 16), std::string("CLARK 1866      "));
    QCOMPARE(datum.substr(50, 30), std::string("637820640029497869826356583800"));
  }

  void pickerMessages_data() {
    QTest::addColumn<int>("emptyAt");
    QTest::addColumn<QString>("message");
    QTest::newRow("first") << 1 << "No marks selected!";
    QTest::newRow("second") << 2 << "Error - No mark was constrationed!";
    QTest::newRow("third") << 3 << "Error - No mark was constrationed!";
    QTest::newRow("fourth") << 4 << "No horizontal marks were selected!";
    QTest::newRow("fifth") << 5 << "No vertical marks were selected!";
  }
  void pickerMessages() {
    QFETCH(int, emptyAt);
    QFETCH(QString, message);
    Load();
    // The answers stop at the empty picker. For emptyAt 3 they are 0007, 0007 and nothing; a
    // fourth picker would make at() throw, so the test also shows that the export ends there.
    std::vector<std::set<std::string>> picks(5, std::set<std::string>{"0007"});
    picks[static_cast<std::size_t>(emptyAt - 1)].clear();
    picks.resize(static_cast<std::size_t>(emptyAt));
    const auto before = FilesInDir();
    auto answer = Answer(picks);
    w->action("mnuExportGPS")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{message.toStdString()});
    QCOMPARE(prompts->asked.back().title, std::string("Parvane"));
    QCOMPARE(FilesInDir(), before);
  }

  // A record without SSN gives a mark-list line without one: refused by
  // name, nothing written.
  // A mark without an SSN is in no mark list, so it cannot be picked;
  // closing the picker writes nothing.
  void markWithoutSsnIsNotOffered() {
    Load();
    DescRecord r;
    ClearRecord(r);
    r.Designation = "AARDVARK";
    r.EndMark = "@";
    // Written behind the program's back, so the project is opened again below to take the new
    // record in. The name would come first in a list sorted by designation.
    pvtest::WriteBytes(des, pvtest::ReadBytes(des) + std::string(RecordBytes(r)));
    prompts->textAnswers.push_back(des.string());
    w->action("mnuFileOpen")->trigger();
    prompts->asked.clear();
    const auto before = FilesInDir();
    QStringList listed;
    pvtest::ModalAnswerer answer([&listed](QWidget* modal) {
      if (auto* d = qobject_cast<frmDataSet*>(modal)) {
        d->txtProjTitle->setPlainText("BAY PROJECT");
        d->cmdOkay->click();
      }
      if (auto* h = qobject_cast<frmHorzDataSet*>(modal)) h->cmdOkay->click();
      if (auto* l = qobject_cast<frmListings*>(modal)) {
        // Only the first picker's lines are kept. The check that the list is not empty matters, as
        // the loop below would pass without a line to look at.
        if (listed.isEmpty())
          for (int i = 0; i < l->lstChoices->count(); ++i) listed << l->lstChoices->item(i)->text();
        l->close();
      }
    });
    w->action("mnuExportGPS")->trigger();
    QVERIFY(!listed.isEmpty());
    for (const QString& line : listed) QVERIFY2(!line.contains("AARDVARK"), qPrintable(line));
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
    QCOMPARE(FilesInDir(), before);
  }

  void readOnlyTargetChangesNothing_data() {
    QTest::addColumn<QString>("onDisk");
    QTest::newRow("_FA.afl") << "Bay_FA.afl";
    QTest::newRow(".sfl") << "Bay.sfl";
    // From the old system, where case did not count: the same files.
    QTest::newRow("BAY_FA.AFL") << "BAY_FA.AFL";
    QTest::newRow("BAY.SFL") << "BAY.SFL";
  }
  void readOnlyTargetChangesNothing() {
    QFETCH(QString, onDisk);
    Load();
    const std::string target = (dir / onDisk.toStdString()).string();
    // The B-file can be written, yet it too must keep its old content: one read-only target stops
    // the export before any of the files is changed.
    pvtest::WriteBytes(names.bfl, "OLD B\r\n");
    pvtest::WriteBytes(target, "OLD\r\n");
    ::chmod(target.c_str(), 0444);
    const auto before = FilesInDir();
    auto answer = Answer({{"0007"}, {"0007"}, {"0007"}, {"0007"}, {"0007"}});
    w->action("mnuExportGPS")->trigger();
    // The message gives the name as it is spelled on disk, so for BAY_FA.AFL it is not the
    // spelling in `names`.
    QCOMPARE(prompts->messages(), std::vector<std::string>{target + " exists and is read-only!"});
    QCOMPARE(FilesInDir(), before);
    QCOMPARE(pvtest::ReadBytes(target), std::string("OLD\r\n"));
    QCOMPARE(pvtest::ReadBytes(names.bfl), std::string("OLD B\r\n"));
    ::chmod(target.c_str(), 0644);
  }

  // The files of a project from the old system, where case did not count
  // ("BAY.BFL" beside "Bay.des"): the B-file is extended and the others
  // replaced under their own spelling; no second file appears.
  void filesOfAnyCaseAreWrittenInPlace() {
    Load();
    // Four of the six files exist in another spelling. The two for the constrained adjustments do
    // not, so they are expected to be made as Bay_CH.afl and Bay_CV.afl.
    for (const char* name : {"BAY.BFL", "BAY.SFL", "BAY_FA.AFL", "bay_fv.afl"}) pvtest::WriteBytes(dir / name, "OLD\r\n");
    auto answer = Answer({{"0007"}, {"0007"}, {"0007"}, {"0007"}, {"0007"}});
    w->action("mnuExportGPS")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"GPS Files created"});
    QCOMPARE(FilesInDir(), (std::set<std::string>{"Bay.des", "BAY.BFL", "BAY.SFL", "BAY_FA.AFL", "bay_fv.afl",
                                                  "Bay_CH.afl", "Bay_CV.afl"}));
    const std::string bfl = pvtest::ReadBytes(dir / "BAY.BFL");
    QVERIFY(bfl.starts_with("OLD\r\n"));
    QVERIFY(bfl.find("*80*0007ALPHA") != std::string::npos);
    QVERIFY(bfl.find("*10*BAY PROJECT") == std::string::npos);  // no second header
    QVERIFY(pvtest::ReadBytes(dir / "BAY_FA.AFL").find("FREE ADJUSTMENT") != std::string::npos);
    // Compared whole, which shows that the old line is gone here, while the B-file above still
    // starts with it.
    QCOMPARE(pvtest::ReadBytes(dir / "BAY.SFL"), CrLf("       0007 ALPHA" + std::string(45, ' ')));
  }
};

PV_QTEST_MAIN(GpsExportWindowTest)
#include "gpsexport_qtest.moc"
