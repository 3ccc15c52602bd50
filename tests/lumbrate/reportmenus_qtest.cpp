// Create > Project Report and Create > Transmittal from Lumbrate's main
// window: the questions through the prompts seam, the text-entry window and
// the transmittal window driven through their controls, and the files on
// disk against the golden ones of tests/fixtures.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "support/qtestmain.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmRptData.h"
#include "lumbrate/ui/frmTrans.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "support/realboxes.h"
#include "store/programwide.h"
#include "viewerfixture.h"

namespace fs = std::filesystem;

namespace {

fs::path ReportFixture(const std::string& name) {
  return pvtest::FixturesDir() / "leveling" / "products" / "projrpt" / name;
}

// What the test types into the report's sections, by the section's caption.
const std::map<QString, QString> kTypedSections = {
    {"LOCATION OF PROJECT:",
     "This project is located along State Route 9 between the towns of Alpha and Bravo in "
     "Test County."},
    {"PURPOSE OF SURVEY:", "Height control for a highway project."},
    {"RECONNAISSANCE:", "All marks were recovered.\nTwo new marks were set."},
    {"PROBLEMS ENCOUNTERED:", "Rain on day two."},
    {"LEVEL ROUTES:", "Route 9."},
    {"RECOMMENDATIONS:", "None."},
    {"SOFTWARE:", "Lumbrate."},
    {"CLOSURES:", "Line   Misclosure\nL12345 2.1 mm"},
    {"PROGRESS:", "Complete."},
    {"STATUS OF ORIGINAL PROJECT RECORDS:", "Digital files kept in the office."},
    {"CONTACT:",
     "Should any questions arise concerning the project please contact J. Public, "
     "555-0100."},
};

}  // namespace

class ReportMenusTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path dir;

  // Opens `obs` (with an empty description file) from the main window.
  void Open(const fs::path& obs) {
    const fs::path desc = dir / "marks";
    pvtest::WriteBytes(desc, "");
    s->textAnswers = {obs.string(), desc.string()};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    w->mnuFileOpenhgz_Click();
    s->asked.clear();
    s->textAnswers.clear();
    s->messageAnswers.clear();
  }

  // The report's sections as the test types them, each window left with
  // Okay; `captions` lists them in order.
  void TypeSections(QStringList& captions, QString& statisticsOffered, QString& closuresTip) {
    w->showModal = [&captions, &statisticsOffered, &closuresTip](QDialog& d) {
      QCOMPARE(d.objectName(), QString("frmRptData"));
      auto* box = d.findChild<QTextEdit*>("txtData");
      QVERIFY(box);
      const QString caption = d.windowTitle();
      captions << caption;
      if (caption == "GENERAL STATISTICS:") statisticsOffered = box->toPlainText();
      if (caption == "CLOSURES:") closuresTip = box->toolTip();
      if (auto it = kTypedSections.find(caption); it != kTypedSections.end()) box->setPlainText(it->second);
      d.findChild<QAction*>("mnuOkay")->trigger();
      QVERIFY(!d.isVisible());
    };
  }
  // Opens the fixtures' line with its equipment tables beside it.
  void OpenReportLine() {
    for (const char* f : {"line.hgz", "line.stt", "line.nmo", "inst.dat", "Rods.dat"})
      fs::copy_file(ReportFixture(f), dir / f);
    Open(dir / "line.hgz");
  }

 private slots:
  void init() {
    LoadMainWindow("Lumbrate");
    dir = pvtest::MakeTempDir("reports");
  }
  void cleanup() {
    CloseMainWindow();
    fs::remove_all(dir);
  }

  void projectReportFromTheMenuToTheFile() {
    // The equipment tables beside the observation file win over the
    // support folder's.
    OpenReportLine();
    QCOMPARE(QString::fromStdString(Organ), QString("SAMPLE AGENCY"));

    QStringList captions;
    QString statisticsOffered, closuresTip;
    TypeSections(captions, statisticsOffered, closuresTip);
    s->textAnswers = {"jane q public "};
    s->messageAnswers = {MsgResult::Yes, MsgResult::No, MsgResult::Yes, MsgResult::Ok};
    QAction* item = w->action("mnuCreProjRpt");
    QVERIFY(item && item->isEnabled());
    item->trigger();

    QCOMPARE(captions.size(), 15);
    QVERIFY(statisticsOffered.endsWith("Kilometers/Day:        2.5\n"));
    QVERIFY(closuresTip.startsWith("For each level line, list the Accumulated F + B"));
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(dir / "ProjRpt.txt")),
             QString::fromStdString(pvtest::ReadBytes(ReportFixture("ProjRpt.txt"))));
    QCOMPARE(s->asked.back().text, std::string("Project report created!"));
    QCOMPARE(s->asked.back().title, std::string("Lumbrate"));
  }

  // The report's Yes/No questions shown as the program shows them: Esc and
  // the close box leave each question up, and the report holds the answers
  // the user then gave with the buttons. (Esc answered No: the calibration
  // line dropped, "None." written in place of the problems typed.)
  void projectReportQuestionsWaitThroughEsc() {
    auto esc = std::make_shared<pvtest::EscPrompts>();
    s = esc;
    InstallPrompts(esc);
    OpenReportLine();
    QStringList captions;
    QString statisticsOffered, closuresTip;
    TypeSections(captions, statisticsOffered, closuresTip);
    esc->textAnswers = {"jane q public "};
    esc->messageAnswers = {MsgResult::Yes, MsgResult::No, MsgResult::Yes, MsgResult::Ok};
    w->action("mnuCreProjRpt")->trigger();
    QStringList faults;
    for (const char* question : {"Will calibration reports be transmitted with this project?",
                                 "Was there any deviation from the specifications?",
                                 "Were there any problems encountered?"})
      if (const std::string stayed = esc->StayedAt(question); stayed != "stayed")
        faults << QString("%1 %2").arg(question, QString::fromStdString(stayed));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(dir / "ProjRpt.txt")),
             QString::fromStdString(pvtest::ReadBytes(ReportFixture("ProjRpt.txt"))));
  }

  // Esc in a section's window is a key like any other: the window stays
  // with the sentence typed, and Okay goes on to the whole report. (Esc
  // once ended the command with no question, the old report replaced by
  // one that stopped at "1.   Purpose", the typed sentence gone.)
  void projectReportEscKeepsTheTypedSection() {
    OpenReportLine();
    pvtest::WriteBytes(dir / "ProjRpt.txt", "OLD REPORT\r\n");
    QStringList captions;
    QString statisticsOffered, closuresTip;
    TypeSections(captions, statisticsOffered, closuresTip);
    const auto typeSections = w->showModal;
    bool stayed = false;
    w->showModal = [&](QDialog& d) {
      if (d.windowTitle() != "PURPOSE OF SURVEY:") return typeSections(d);
      captions << d.windowTitle();
      auto* box = d.findChild<QTextEdit*>("txtData");
      d.show();
      QApplication::setActiveWindow(&d);
      box->setFocus();
      QTest::keyClicks(box, kTypedSections.at("PURPOSE OF SURVEY:"));
      QTest::keyClick(box, Qt::Key_Escape);
      QApplication::processEvents();
      stayed = d.isVisible() && box->toPlainText() == kTypedSections.at("PURPOSE OF SURVEY:");
      d.findChild<QAction*>("mnuOkay")->trigger();
    };
    s->textAnswers = {"jane q public "};
    s->messageAnswers = {MsgResult::Yes, MsgResult::No, MsgResult::Yes, MsgResult::Ok};
    w->action("mnuCreProjRpt")->trigger();
    QVERIFY(stayed);
    QCOMPARE(captions.size(), 15);
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(dir / "ProjRpt.txt")),
             QString::fromStdString(pvtest::ReadBytes(ReportFixture("ProjRpt.txt"))));
  }

  // Cancel or the close box in a section's window ends the command with
  // the report as written so far: the sections before it whole. The report
  // was once dropped, typed sections and all.
  void projectReportCancelledKeepsWhatWasWritten() {
    for (const char* f : {"line.hgz", "line.stt", "line.nmo", "inst.dat", "Rods.dat"})
      fs::copy_file(ReportFixture(f), dir / f);
    Open(dir / "line.hgz");
    // The golden report as far as the reconnaissance text, the rod
    // calibration answered No.
    std::string expected = pvtest::ReadBytes(ReportFixture("ProjRpt.txt"));
    const std::string copies =
        "\r\n" + std::string(14, ' ') + "Copies of rod calibration will be transmitted with this project\r\n";
    QVERIFY(expected.find(copies) != std::string::npos);
    expected.erase(expected.find(copies), copies.size());
    const std::size_t recon = expected.find("All marks were recovered.");
    QVERIFY(recon != std::string::npos);
    expected.resize(expected.rfind('\n', recon) + 1);

    const std::vector<std::pair<const char*, std::function<void(QDialog&)>>> ways = {
        {"Cancel", [](QDialog& d) { d.findChild<QAction*>("mnuCancel")->trigger(); }},
        {"close box",
         [](QDialog& d) {
           d.show();
           d.close();
         }},
    };
    for (const auto& [way, cancel] : ways) {
      pvtest::WriteBytes(dir / "ProjRpt.txt", "OLD REPORT\r\n");
      QStringList captions;
      w->showModal = [&](QDialog& d) {
        auto* box = d.findChild<QTextEdit*>("txtData");
        captions << d.windowTitle();
        if (auto it = kTypedSections.find(d.windowTitle()); it != kTypedSections.end()) box->setPlainText(it->second);
        if (d.windowTitle() == "RECONNAISSANCE:") cancel(d);
        else d.findChild<QAction*>("mnuOkay")->trigger();
        QVERIFY(!d.isVisible());
      };
      s->asked.clear();
      s->textAnswers = {"jane q public "};
      s->messageAnswers = {MsgResult::No};
      w->action("mnuCreProjRpt")->trigger();
      QCOMPARE(captions.size(), 4);
      QVERIFY2(pvtest::ReadBytes(dir / "ProjRpt.txt") == expected, way);
      // Nothing more is asked, and no success is claimed.
      QCOMPARE(s->asked.size(), std::size_t{2});
      QCOMPARE(s->asked.back().title, std::string("LEVEL ROD INFORMATION"));
      QVERIFY(RptDataForm()->txtData->toPlainText().isEmpty());
    }
    fs::remove(dir / "ProjRpt.txt");
    s->asked.clear();
    int shown = 0;
    w->showModal = [&](QDialog&) { ++shown; };
    // The observation file gone: the reason, titled with the command.
    fs::remove(dir / "line.hgz");
    s->asked.clear();
    shown = 0;
    w->action("mnuCreProjRpt")->trigger();
    QCOMPARE(shown, 0);
    QCOMPARE(s->asked.size(), std::size_t{1});
    QCOMPARE(s->asked[0].title, std::string("Create Project Report"));
    QVERIFY(s->asked[0].text.find("File not found!") != std::string::npos);
    QVERIFY(!fs::exists(dir / "ProjRpt.txt"));
  }

  void transmittalFromTheMenuToTheFile() {
    pvtest::WriteBytes(dir / "t.hgz",
                       "000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n"
                       "000020*11*TEST COUNTY LINES\r\n000030*A *\r\n");
    Open(dir / "t.hgz");
    int refused = -1;
    w->showModal = [&](QDialog& d) {
      auto* t = qobject_cast<frmTrans*>(&d);
      QVERIFY(t);
      QCOMPARE(t->txtCahier->text(), QString("0"));
      QCOMPARE(t->txtDiskItems[0]->text(), QString("1"));
      QCOMPARE(t->txAddress[1]->text(), QString("SAMPLE AGENCY"));
      QCOMPARE(t->findChild<QLineEdit*>("txAddress(1)"), t->txAddress[0]);
      t->txAddress[0]->setFocus();
      QTest::keyClicks(t->txAddress[0], "jane q/ public");
      QTest::keyClicks(t->txAddress[3], "alpha, st 12345-6789");
      refused = t->refusedKeys;
      t->findChild<QPushButton*>("cmdOkay")->click();
      QCOMPARE(t->Tag, QString("Okay"));
    };
    w->action("mnuCreTrans")->trigger();
    QCOMPARE(refused, 1);  // the "/"
    QCOMPARE(QString::fromStdString(pvtest::ReadBytes(dir / "Transmit.txt")),
             QString::fromStdString(pvtest::ReadBytes(pvtest::FixturesDir() / "lumbrate" /
                                                      "transmittal" / "Transmit.txt")));
    QCOMPARE(s->messages(), std::vector<std::string>{"Transmittal created!"});

    // A folder that cannot be written: the reason after a blank line, the
    // window stays open, nothing on disk; Esc then leaves with an empty Tag.
    strTransmitFileName = (dir / "gone" / "Transmit.txt").string();
    s->asked.clear();
    w->showModal = [&](QDialog& d) {
      auto* t = qobject_cast<frmTrans*>(&d);
      QCOMPARE(t->txAddress[0]->text(), QString("JANE Q PUBLIC"));  // kept from the last letter
      d.show();
      t->cmdOkay->click();
      QVERIFY(d.isVisible());
      QTest::keyClick(t->txAddress[0], Qt::Key_Escape);
      QVERIFY(!d.isVisible());
      QVERIFY(t->Tag.isEmpty());
    };
    w->action("mnuCreTrans")->trigger();
    QCOMPARE(s->asked.size(), std::size_t{1});
    QVERIFY(s->asked[0].text.rfind("\r\n", 0) == 0);
    QVERIFY(s->asked[0].text.size() > 2);
    QVERIFY(!fs::exists(dir / "gone"));
  }

  // The letter reads no mark: once it is written and "Transmittal created!"
  // said, Okay closes the window though the description file is gone (it
  // said "File ... not found." and stayed open, and every further Okay
  // wrote the letter and said both again).
  void transmittalOkayDoesNotReadTheDescriptionFileAgain() {
    pvtest::WriteBytes(dir / "t.hgz",
                       "000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n"
                       "000020*11*TEST COUNTY LINES\r\n000030*A *\r\n");
    Open(dir / "t.hgz");
    bool hidden = false;
    QString tag;
    w->showModal = [&](QDialog& d) {
      auto* t = qobject_cast<frmTrans*>(&d);
      QVERIFY(t);
      d.show();
      fs::remove(dir / "marks");
      QTest::mouseClick(t->cmdOkay, Qt::LeftButton);
      hidden = !d.isVisible();
      tag = t->Tag;
      if (!hidden) QTest::keyClick(t->txAddress[0], Qt::Key_Escape);
    };
    w->action("mnuCreTrans")->trigger();
    QCOMPARE(s->messages(), std::vector<std::string>{"Transmittal created!"});
    QVERIFY(hidden);
    QCOMPARE(tag, QString("Okay"));
    QVERIFY(fs::exists(dir / "Transmit.txt"));
  }
};

PV_QTEST_MAIN(ReportMenusTest)
#include "reportmenus_qtest.moc"
