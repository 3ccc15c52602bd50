// Insert > (Turn by turn with handheld pos): the text rewritten in place with
// the former text as the undo copy, and a route to a mark without a
// position refused with the text left alone.
#include <QAction>
#include <QtTest>
#include <memory>
#include <utility>

#include "support/qtestmain.h"
#include "../support/testenv.h"
#include "parvanealone.h"
#include "desctext/toreach.h"
#include "desctext/ui/frmDescText.h"
#include "desctext/ui/toreachtool.h"
#include "geodesy/grs80.h"
#include "platform/prompts.h"
#include "store/programwide.h"

class ToReachTool : public QObject {
  Q_OBJECT
  std::shared_ptr<ScriptedPrompts> prompts;
  std::pair<std::string, std::string> position;

 private Q_SLOTS:
  void init() {
    prompts = pvtest::StartParvaneAlone();
    strDefUnits = "METERS";
    UseGrs80();
    CurrentDescTextTools() = {};
    InstallToReach([this] { return position; });
  }
  void cleanup() {
    if (IsDescTextWindowLoaded()) delete DescTextWindow();
    CurrentDescTextTools() = {};
  }

  void rewritesTheTextWithUndo() {
    frmDescText* w = DescTextWindow();
    if (w->blnUseMark) w->action("mnuUseStation")->trigger();
    const std::string route =
        "NEAR THE MARKET.\r\n38 52 12.3 077 01 23.4 J ROUTE 7 AND MAIN STREET\r\n"
        "38 53 12.3 077 01 23.4 T FIRST AVENUE\r\n38 53 12.3 077 00 23.4 M";
    w->SetNewText(route);
    w->show();
    // No mark position: refused, the text as it was.
    w->action("mnuTurnByTurn")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{kToReachNoPosition});
    QCOMPARE(w->NewText(), route);

    position = {"385320.00000", "0770020.00000"};
    w->action("mnuTurnByTurn")->trigger();
    QCOMPARE(w->NewText(),
             std::string("NEAR THE STATIONET.\r\nTO REACH FROM THE JUNCTION OF ROUTE 7 AND MAIN STREET, GO "
                         "NORTH ON MAIN STREET FOR 1.85 KM (1.15 MI) TO A T-INTERSECTION.  TURN RIGHT AND "
                         "GO EAST ON FIRST AVENUE FOR 1.45 KM (0.90 MI) TO THE STATION ON THE LEFT.\r\n\r\n"));
    QVERIFY(w->action("mnuUndo")->isEnabled());
    w->action("mnuUndo")->trigger();
    QCOMPARE(w->NewText(), route);
    QCOMPARE(prompts->messages().size(), std::size_t(1));
  }
};

PV_QTEST_MAIN(ToReachTool)
#include "toreach_qtest.moc"
