// Lumbrate's windows whose boxes act when left, with the window's button
// pressed by its access key (Alt+letter) right after typing into such a box:
// what the window hands on is what a mouse click on the button gives,
// because the button takes the focus first and the box's leaving runs
// before the Click. Qt's own access key clicked with the box still focused:
// the abstract started from the elevation of the mark typed over, and the
// reset's general information went on without the state's codes, the
// agency's name or the quadrangle.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "support/accesskeys.h"
#include "support/testenv.h"
#include "leveling/build/ui/frmAbstract.h"
#include "leveling/common/marktable.h"
#include "leveling/editors/ui/resetwindows.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "store/programwide.h"

namespace {

std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "at character " + std::to_string(i) + "\n  by key:   [" + a + "]\n  by mouse: [" + b + "]";
}

}  // namespace

class LumbrateAccessKeys : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts;

  std::string Messages() const {
    std::string out;
    for (const std::string& m : prompts->messages()) out += "[" + m + "]";
    return out;
  }

  void Run(const QString& row, bool byKey, std::string& out) {
    ResetProgramState();
    ResetMarkTable();
    strProgramTitle = "Lumbrate";
    strSupportPath = pvtest::SupportDir().string() + "/";
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    if (row.startsWith("Abstract")) {
      strMarkElev[11] = "100.000";
      strMarkElev[12] = "101.235";
      frmAbstract a;
      a.cboLevLineNumber->setEditText("1");
      a.cboStartMk->setEditText("0011");
      a.txtStartEl->setText("100.000");
      a.cboEndMk->setEditText("0013");
      a.show();
      pvtest::TypeInto(a.cboStartMk, "0012");
      pvtest::PressButton(a.cmdOkay, byKey);
      out = Messages() + "start " + a.cboStartMk->currentText().toStdString() + " at " +
            a.txtStartEl->text().toStdString() + ", tag " + a.Tag.toStdString();
    } else {
      frmRstGenInfo g;
      g.txtLatitude->setText("381015");
      g.show();
      if (row.contains("state")) pvtest::TypeInto(g.cboState, "MD");
      if (row.contains("agency")) pvtest::TypeInto(g.cboAgency, "FGPS");
      if (row.contains("longitude")) pvtest::TypeInto(g.txtLongitude, "0774545");
      pvtest::PressButton(g.cmdOkay, byKey);
      const ResetGeneralInfo v = g.Values();
      out = Messages() + "tag " + g.Tag + ", state " + v.cboState + ", FIPS " +
            v.txtStFipsCode + ", accession " + v.txtAccession + ", agency " + v.cboAgency + " " +
            v.txtAgcyName + ", quad " + v.txtQuad;
    }
  }

 private Q_SLOTS:
  void cleanup() {
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ResetProgramState();
    ResetMarkTable();
  }

  void accessKeyActsAsTheMouseClick_data() {
    QTest::addColumn<QString>("row");
    QTest::newRow("Abstract, starting mark typed, Okay") << "Abstract";
    QTest::newRow("reset general information, state typed, Okay") << "reset, state";
    QTest::newRow("reset general information, agency typed, Okay") << "reset, agency";
    QTest::newRow("reset general information, longitude typed, Okay") << "reset, longitude";
  }
  void accessKeyActsAsTheMouseClick() {
    QFETCH(QString, row);
    std::string byMouse, byKey;
    Run(row, false, byMouse);
    if (QTest::currentTestFailed()) return;
    Run(row, true, byKey);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(byKey == byMouse, FirstDifference(byKey, byMouse).c_str());
    qInfo("%s", byMouse.c_str());
  }
};

PV_QTEST_MAIN(LumbrateAccessKeys)
#include "accesskeys_qtest.moc"
