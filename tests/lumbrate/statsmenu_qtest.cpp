// Create > Statistics (.stt) File from Lumbrate's main window: the open
// observation file's statistics on disk beside it and in the viewer.
#include <QAction>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/products/statistics.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "viewerfixture.h"

namespace fs = std::filesystem;

// Opens a small observation file through scripted prompts, triggers the statistics menu action
// twice and compares the report on disk with what BuildStatistics gives for the same lines. The
// first run has a running record with blank setups and length, which must be named in a single
// message; the second fills those columns and must ask nothing. The prompts object hands out the
// prepared answers and records each question in asked, so asked is cleared before each trigger.
class StatsMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void statisticsOfTheOpenFileGoBesideItAndIntoTheViewer() {
    ResetProgramState();
    strProgramTitle = "Lumbrate";
    auto s = std::make_shared<ScriptedPrompts>();
    InstallPrompts(s);
    const auto folders = pvtest::MakeStartupFolders(false);
    auto w = pvtest::LoadLumbrateForViewer(folders);
    QVERIFY(w);
    const fs::path dir = pvtest::MakeTempDir("data");
    const std::string obs = (dir / "LINE1.hgz").string(), desc = (dir / "marks").string();
    std::string running(80, ' ');
    // Offsets count from 0 while the messages count columns from 1, so offset 10 is column 11. The
    // string has to keep its 80 characters, which is why each replacement is as long as the part
    // it replaces.
    running.replace(0, 10, "000020*41*");
    running.replace(10, 6, "260612");
    // Start 09:45 and end 10:20 give the 0:35 looked for in the report below.
    running.replace(25, 8, "09451020");
    pvtest::WriteBytes(obs, "000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n" + running + "\r\n");
    pvtest::WriteBytes(desc, "");
    // An older report is already there, so the comparison also shows that its contents are
    // replaced and not added to.
    pvtest::WriteBytes(dir / "LINE1.stt", "OLD\r\n");
    s->textAnswers = {obs, desc};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    w->mnuFileOpenhgz_Click();
    QCOMPARE(QString::fromStdString(strSttFileName),
             QString::fromStdString((dir / "LINE1.stt").string()));

    s->asked.clear();
    QAction* item = w->action("mnuStats");
    QVERIFY(item && item->isEnabled());
    item->trigger();
    // The running's setups and length were left blank: not counted, and
    // named once the file is written.
    QCOMPARE(s->asked.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(s->asked[0].title), QString("Statistics"));
    QCOMPARE(QString::fromStdString(s->asked[0].text),
             QString("Running record 000020: number of setups blank (columns 45-47): not counted.\r\n"
                     "Running record 000020: length blank (stadia sums and columns 61-65): left out of the "
                     "distances.\r\n"));
    const std::string stt = pvtest::ReadBytes(dir / "LINE1.stt");
    QCOMPARE(QString::fromStdString(stt),
             QString::fromStdString(BuildStatistics(
                 {"000010*A *VERTOBS ABC   SAMPLE AGENCY", running, ""}, sngStadiaFactor[0],
                 sngRodUnitsPerM)));
    QVERIFY(stt.find(" 260612  9:45 10:20 0:35") != std::string::npos);
    QCOMPARE(QString::fromStdString(EditWindow()->EditFileName),
             QString::fromStdString(strSttFileName));
    QVERIFY(EditWindow()->isVisible());
    EditWindow()->hide();

    // With the setups and the length given nothing is named.
    running.replace(44, 3, " 12");
    // Offset 58 puts KM in columns 59-60 and 1.000 in columns 61-65, the length columns named by
    // the first message.
    running.replace(58, 7, "KM1.000");
    // The file is rewritten but not opened again, so the silent second run also shows that the
    // action takes the records from disk when triggered.
    pvtest::WriteBytes(obs, "000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n" + running + "\r\n");
    s->asked.clear();
    item->trigger();
    QVERIFY(s->asked.empty());
    QVERIFY(pvtest::ReadBytes(dir / "LINE1.stt").find(" 260612  9:45 10:20 0:35") != std::string::npos);
    EditWindow()->hide();
    w.reset();
    InstallPrompts(nullptr);
    for (const fs::path& p : {folders.program, folders.support, dir}) fs::remove_all(p);
  }
};

PV_QTEST_MAIN(StatsMenuTest)
#include "statsmenu_qtest.moc"
