// Pick lists left with Esc or the close box give nothing, whatever was
// selected in them: File > Export > GPS Project Files ends at any of its
// five pickers with no file written, and the description form's F8 list of
// marks near the position leaves the PID box as it was. OK takes the
// selection.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <set>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "../support/whenmodal.h"
#include "desctext/ui/picklists.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;

namespace {

// Returns the raw bytes of one mark record, ready to be appended to a description file. The PID is
// derived from the SSN, so "0007" becomes "QZ0007"; longitude, height and state are the same for
// every mark, leaving designation and latitude to tell them apart.
std::string EscapedPickerMark(const std::string& ssn, const std::string& designation, const std::string& lat) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.Designation = designation;
  r.PID = "QZ" + ssn;
  r.Latitude = lat;
  r.LatHemi = "N";
  r.Longitude = "0751020.54321";
  r.LonHemi = "W";
  r.OrthoHeight = "12.3456";
  r.VSource = "A";
  r.State = "MD";
  r.EndMark = "@";
  return std::string(RecordBytes(r));
}

// Snapshots the tree below `dir` as strings: "path=contents" for a regular file, the bare path for
// a folder. A rewritten file therefore yields a different entry even when its name and size stay
// the same.
std::set<std::string> EscapedPickerFiles(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    out.insert(e.path().string() + (e.is_regular_file() ? "=" + pvtest::ReadBytes(e.path()) : std::string()));
  return out;
}

}  // namespace

class EscapedPickersTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts;
  std::unique_ptr<frmMain> w;
  fs::path dir, des;

  // Starts the main window and opens a project of three marks, going through File > Open as a user
  // would.
  void Load() {
    const auto f = pvtest::MakeStartupFolders();
    w = std::make_unique<frmMain>(f.program);
    w->endProgram = [] {};
    QVERIFY(w->Form_Load());
    dir = pvtest::MakeTempDir("escpick");
    des = dir / "Bay.des";
    // The header record, SSN "0000", has to come first in the file, before the marks.
    DescRecord h;
    ClearRecord(h);
    h.SSN = "0000";
    h.EndMark = "@";
    pvtest::WriteBytes(des, std::string(RecordBytes(h)) + EscapedPickerMark("0003", "CHARLIE", "401532.00000") +
                                EscapedPickerMark("0007", "ALPHA", "401530.12345") +
                                EscapedPickerMark("0012", "BRAVO", "401531.00000"));
    // Queued before the trigger, because the open command takes its path from the scripted answers
    // while it runs.
    prompts->textAnswers.push_back(des.string());
    w->action("mnuFileOpen")->trigger();
    QCOMPARE(strDesFileName, des.string());
    // Drops whatever opening the project asked, so the checks afterwards concern the export alone.
    prompts->asked.clear();
  }

 private Q_SLOTS:
  void initTestCase() { QCoreApplication::setApplicationName("Parvane"); }
  void init() {
    pvtest::IsolateHome();
    ResetProgramState();
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    strProgramTitle = "Parvane";
  }
  void cleanup() {
    // The window goes before the program-wide state is reset, so it is never alive over cleared
    // globals.
    w.reset();
    ResetProgramState();
  }

  // Every picker with both marks selected; picker `at` is left as the row
  // says, the others with OK.
  void gpsExportEndsAtAPickerLeftWithoutOk_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("way");
    const char* pickers[] = {"stations", "free adjustment", "free vertical adjustment", "horizontal constraints",
                             "vertical constraints"};
    // Five pickers times two ways gives ten rows, plus the OK row below. `at` counts from 1, which
    // lets 0 mean that no picker is left early.
    for (int at = 1; at <= 5; ++at) {
      for (const char* way : {"Esc", "close box"})
        QTest::newRow((std::string(way) + " at " + pickers[at - 1]).c_str()) << at << QString(way);
    }
    QTest::newRow("OK at every picker") << 0 << QString("OK");
  }
  void gpsExportEndsAtAPickerLeftWithoutOk() {
    QFETCH(int, at);
    QFETCH(QString, way);
    Load();
    // The project data windows' Okay writes the header: the files as they
    // stand when the first picker shows.
    std::set<std::string> before;
    auto step = std::make_shared<int>(0);
    int pickersShown = 0;
    pvtest::ModalAnswerer answer([&, step](QWidget* modal) {
      if (auto* d = qobject_cast<frmDataSet*>(modal)) d->cmdOkay->click();
      if (auto* h = qobject_cast<frmHorzDataSet*>(modal)) h->cmdOkay->click();
      if (auto* l = qobject_cast<frmListings*>(modal)) {
        ++pickersShown;
        // The count rises before it is compared, so the first picker is 1. With `at` = 3, pickers
        // 1 and 2 get OK and the third is left.
        const int n = ++*step;
        if (n == 1) before = EscapedPickerFiles(dir);
        for (int i = 0; i < l->lstChoices->count(); ++i) {
          // The entry's first four characters are its SSN. "0003" stays unselected; the other two
          // are selected even in the picker about to be left, so an export that stops there cannot
          // be put down to an empty selection.
          const QString ssn = l->lstChoices->item(i)->text().left(4);
          l->lstChoices->item(i)->setSelected(ssn == "0007" || ssn == "0012");
        }
        if (n != at) {
          l->cmdOkay->click();
        } else if (way == "Esc") {
          QTest::keyClick(l->lstChoices, Qt::Key_Escape);
        } else {
          l->close();
        }
      }
    });
    w->action("mnuExportGPS")->trigger();
    if (at == 0) {
      QCOMPARE(prompts->messages(), std::vector<std::string>{"GPS Files created"});
      QVERIFY(EscapedPickerFiles(dir) != before);
      return;
    }
    // Ending at picker `at` also means that no later picker was shown.
    QCOMPARE(pickersShown, at);
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
    const std::set<std::string> after = EscapedPickerFiles(dir);
    // Collects the paths of new or rewritten files, cutting each entry at its "=", so a failure
    // names the files instead of dumping their contents.
    std::string changed;
    for (const std::string& f : after)
      if (!before.count(f)) changed += f.substr(0, f.find('=')) + "\n";
    QCOMPARE(QString::fromStdString(changed), QString());
  }
};

PV_QTEST_MAIN(EscapedPickersTest)
#include "escapedpickers_qtest.moc"
