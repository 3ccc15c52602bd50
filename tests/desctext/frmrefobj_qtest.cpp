// The reference-object composer from the editor's Reference Objects item:
// the object boxes filled from RefObj.dat (empty without it), the units, and
// the composed sentence appended to the description.
#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "../support/testenv.h"
#include "desctext/abbreviations.h"
#include "desctext/ui/frmDescText.h"
#include "desctext/ui/frmRefObj.h"
#include "platform/prompts.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

class FrmRefObjTest : public QObject {
  Q_OBJECT
  fs::path support;

 private slots:
  void initTestCase() { QCoreApplication::setApplicationName("Parvane"); }

  void init() {
    pvtest::IsolateHome();
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ResetProgramWideDefaults();
    strProgramTitle = "Parvane";
    support = pvtest::MakeTempDir("support");
    strSupportPath = support.string() + "/";
    pvtest::WriteBytes(support / "Abbreviations.txt", "ST                  STREET\r\n");
    ForgetAbbreviations();
    CurrentDescTextTools() = {};
    InstallRefObjComposer();
  }

  void objectsUnitsAndMissingFile() {
    {
      frmRefObj f;
      QCOMPARE(f.findChild<QComboBox*>("cboObject(0)")->count(), 0);
      QCOMPARE(f.findChild<QLabel*>("lblUnits(0)")->text(), QString("FT"));
      f.findChild<QRadioButton*>("OptMetric")->setChecked(true);
      QCOMPARE(f.findChild<QLabel*>("lblUnits(5)")->text(), QString("M"));
      QCOMPARE(f.findChild<QLabel*>("lblUnits(6)")->text(), QString("CM"));
    }
    pvtest::WriteBytes(support / "RefObj.dat", "A POWER POLE\r\nA FENCE CORNER\r\n");
    frmRefObj f;
    auto* objects = f.findChild<QComboBox*>("cboObject(4)");
    QCOMPARE(objects->count(), 2);
    QCOMPARE(objects->itemText(0), QString("A FENCE CORNER"));
  }

  void appendedThroughTheEditor() {
    if (IsDescTextWindowLoaded()) delete DescTextWindow();
    frmDescText* editor = DescTextWindow();
    editor->SetNewText("THE MARK.");
    editor->show();
    bool shown = false;
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<frmRefObj*>(w); f && f->isVisible()) {
          shown = true;
          f->findChild<QLineEdit*>("txtDist(0)")->setText("3");
          f->findChild<QComboBox*>("cboDirection(0)")->setEditText("N");
          f->findChild<QComboBox*>("cboObject(0)")->setEditText("A POLE");
          f->findChild<QLineEdit*>("txtDist(1)")->setText("12");
          f->findChild<QComboBox*>("cboDirection(1)")->setEditText("S");
          f->findChild<QComboBox*>("cboObject(1)")->setEditText("A TREE");
          f->findChild<QPushButton*>("cmdOkay")->click();
          QCOMPARE(f->Tag, std::string("IT IS 12 FT S OF A TREE AND 3 FT N OF A POLE."));
          QCOMPARE(f->findChild<QLineEdit*>("txtDist(0)")->text(), QString("12"));
          return;
        }
    });
    editor->action("mnuInsRefObj")->trigger();
    QVERIFY(shown);
    QVERIFY(editor->NewText().rfind("THE MARK.", 0) == 0);
    QVERIFY(editor->NewText().find("S OF A TREE AND 3 FT") != std::string::npos);
  }
};

QTEST_MAIN(FrmRefObjTest)
#include "frmrefobj_qtest.moc"
