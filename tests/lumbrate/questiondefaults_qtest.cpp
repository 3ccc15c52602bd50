// Lumbrate's questions that have No preselected, each asked through the
// menu command a user runs and shown as the program shows it: Enter answers
// No, and the file the question guards stays as it was (or stays away).
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/qtestmain.h"
#include "support/realboxes.h"
#include "support/whenmodal.h"
#include "viewerfixture.h"

namespace fs = std::filesystem;

class LumbrateQuestionDefaults : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  std::shared_ptr<pvtest::EnterPrompts> enter;

 private slots:
  void init() {
    LoadMainWindow("Lumbrate");
    enter = std::make_shared<pvtest::EnterPrompts>();
    s = enter;
    InstallPrompts(enter);
    w->show();
  }
  void cleanup() {
    if (IsEditWindowLoaded()) delete EditWindow();
    CloseMainWindow();
  }

  // Each question in turn: its box shows No preselected, Enter answers No,
  // and the command leaves the files as they were.
  void enterAnswersNo() {
    const fs::path dir = pvtest::MakeTempDir("qdefault");
    const std::string obs = (dir / "LINE1.hgz").string();
    const std::string obsBytes = "000010*A *VERTOBS ABC\r\n000020*10*L12345\r\n";
    pvtest::WriteBytes(obs, obsBytes);
    strVertObsFileName = obs;
    const std::string kept = "KEEP\r\n";
    for (const char* name : {"LINE1.lev", "LINE1.lvl", "A.raw", "B.raw", "AB.raw", "LINE1_hgz.err"})
      pvtest::WriteBytes(dir / name, kept);
    const fs::path missing = dir / "NEW.hgz";

    struct Row {
      const char* command;
      const char* menu;
      std::string question;
      std::vector<std::string> answers;  // the file dialogs' answers
    };
    const std::vector<Row> rows = {
        {"File > New > .hgz over a file", "mnuFileNewHgz", "TARVEL OBS FILE EXISTS.\nDO YOU WANT TO OVERWRITE IT?",
         {obs}},
        {"Translate > Topcon .lev File", "mnuTransTopcon", "LVL FILE EXISTS.", {(dir / "LINE1.lev").string()}},
        {"Utilities > Combine Raw Files", "mnuCombine", "FILE EXISTS.\nDO YOU WANT TO OVERWRITE IT?",
         {(dir / "A.raw").string() + "\n" + (dir / "B.raw").string(), (dir / "AB.raw").string()}},
        {"File > Delete Error (.err) Files", "mnuDeleteErrFiles", "Delete 1 error (.err) file in", {}},
        {"File > Open > .hgz of a missing file", "mnuFileOpenhgz",
         "TARVEL FILE NOT FOUND.\nDO YOU WANT TO CREATE IT?", {missing.string()}},
    };
    // A Yes goes on into the command's own windows: they are left with
    // Cancel, so that a wrong default shows as a fault, not a test that waits.
    pvtest::ModalAnswerer leave([](QWidget* modal) {
      if (qobject_cast<QMessageBox*>(modal)) return;
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      else modal->close();
    });
    QStringList faults;
    for (const Row& row : rows) {
      enter->shown.clear();
      enter->textAnswers.assign(row.answers.begin(), row.answers.end());
      Trigger(row.menu);
      const std::string preselected = enter->PreselectedIn(row.question);
      if (preselected != "No")
        faults << QString("%1: %2 preselected").arg(row.command, QString::fromStdString(preselected));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    QCOMPARE(pvtest::ReadBytes(obs), obsBytes);
    for (const char* name : {"LINE1.lev", "LINE1.lvl", "A.raw", "B.raw", "AB.raw", "LINE1_hgz.err"})
      QCOMPARE(pvtest::ReadBytes(dir / name), kept);
    QVERIFY(!fs::exists(missing));
  }
};

PV_QTEST_MAIN(LumbrateQuestionDefaults)
#include "questiondefaults_qtest.moc"
