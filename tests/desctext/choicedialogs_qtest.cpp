// The web-import filter dialog (dlgTypeControl) and the D-file option
// dialog (dlgDscOpt): shown modally as their callers show them, answered
// through their controls, read back from Tag and the options.
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "support/qtestmain.h"
#include "../support/testenv.h"
#include "../support/windowrules.h"
#include "desctext/ui/choicedialogs.h"

class ChoiceDialogsTest : public QObject {
  Q_OBJECT

  QWidget* owner = nullptr;

  // Shows `dialog` modally over the owner; `answer` runs once it is up.
  void ShowAndAnswer(QDialog* dialog, const std::function<void()>& answer) {
    bool answered = false;
    QTimer::singleShot(0, [&] {
      answered = dialog->isVisible();
      answer();
      if (dialog->isVisible()) dialog->reject();
    });
    dialog->exec();
    QVERIFY(answered);
    QVERIFY(!dialog->isVisible());
  }

  // The filter code after choosing type `type` and stability `stability`
  // (-1: leave that frame alone) and clicking Okay.
  std::string Choose(int type, int stability) {
    dlgTypeControl* d = TypeControlDialog(owner);
    ShowAndAnswer(d, [&] {
      if (type >= 0) d->Option1[type]->click();
      if (stability >= 0) d->Option2[stability]->click();
      d->cmdOkay->click();
    });
    return d->Tag;
  }

 private slots:
  void initTestCase() {
    owner = new QWidget;
    owner->setObjectName("owner");
    owner->setGeometry(100, 100, 800, 600);
    owner->show();
  }
  void cleanupTestCase() { delete owner; }

  void typeControlOptions() {
    dlgTypeControl* d = TypeControlDialog(owner);
    QCOMPARE(d->windowTitle(), QString("Type of Control"));
    QCOMPARE(d->fraControlType->title(), QString("Type of Control"));
    QCOMPARE(d->fraStability->title(), QString("Stability"));
    QVERIFY(pvtest::UnnamedControls(d).isEmpty());
    const char* types[] = {"Any horizontal or vertical", "GPS sites only", "Horizontal only",
                           "Horizontal A order or better", "Horizontal B order or better",
                           "Horizontal 1 or better", "Horizontal 2 or better", "Any Vertical",
                           "Vertical 1order only", "Vertical 2 or better", "Tidal only", "FBN / CBN",
                           "PACS / SACS", "CORS"};
    for (int i = 0; i < 14; ++i) {
      QCOMPARE(d->Option1[i]->text(), QString(types[i]));
      QCOMPARE(d->Option1[i]->objectName(), QString("Option1(%1)").arg(i));
    }
    const char* stabilities[] = {"Any ", "A", "B", "C", "D"};
    for (int i = 0; i < 5; ++i) QCOMPARE(d->Option2[i]->text(), QString(stabilities[i]));
    // Two columns of seven.
    ShowAndAnswer(d, [&] {
      QCOMPARE(d->Option1[7]->y(), d->Option1[0]->y());
      QVERIFY(d->Option1[7]->x() > d->Option1[6]->x());
      QVERIFY(d->Option1[6]->y() > d->Option1[0]->y());
      d->CancelButton->click();
    });
  }

  // Run in this order: the dialog keeps its options from one showing to the next.
  void typeControlCodes() {
    QCOMPARE(Choose(-1, -1), std::string("X-0-0"));  // untouched
    QCOMPARE(Choose(13, 4), std::string("COR-D"));
    // A second showing shows the options chosen the first time.
    QCOMPARE(Choose(-1, -1), std::string("COR-D"));
    QCOMPARE(Choose(3, 2), std::string("H-A-B"));
    QCOMPARE(Choose(8, 0), std::string("V-1-0"));
    QCOMPARE(Choose(10, 3), std::string("TID-C"));
  }

  void typeControlCentredOverItsCaller() {
    dlgTypeControl* d = TypeControlDialog(owner);
    QPoint offset;
    ShowAndAnswer(d, [&] {
      offset = d->frameGeometry().center() - owner->frameGeometry().center();
      d->cmdOkay->click();
    });
    QVERIFY(std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2);
  }

  void typeControlBackingOut() {
    dlgTypeControl* d = TypeControlDialog(owner);
    // Esc and Cancel: empty Tag, options kept.
    ShowAndAnswer(d, [&] {
      d->Option1[1]->click();
      QTest::keyClick(d->Option1[1], Qt::Key_Escape);
    });
    QCOMPARE(d->Tag, std::string());
    QVERIFY(d->Option1[1]->isChecked());
    QCOMPARE(Choose(-1, -1), std::string("H-G-C"));  // stability C from before
    ShowAndAnswer(d, [&] { d->CancelButton->click(); });
    QCOMPARE(d->Tag, std::string());
    // The close box discards the options.
    ShowAndAnswer(d, [&] {
      d->Option1[5]->click();
      d->close();
    });
    QCOMPARE(d->Tag, std::string());
    QCOMPARE(Choose(-1, -1), std::string("X-0-0"));
  }

  void dscOptResults() {
    dlgDscOpt* d = DscOptDialog(owner);
    QCOMPARE(d->windowTitle(), QString("Dsc File Output Options"));
    QCOMPARE(d->fraPrecision->title(), QString("Geographic Position Precision"));
    QCOMPARE(d->OptNoDec->text(), QString("Nearest second of Lat/Lon"));
    QCOMPARE(d->optTwoDec->text(), QString("Maximum of 2 decimals"));
    QCOMPARE(d->OptFiveDec->text(), QString("Full precision"));
    QVERIFY(pvtest::UnnamedControls(d).isEmpty());
    d->SelectPrecision(2);
    ShowAndAnswer(d, [&] { d->cmdOkay->click(); });
    QCOMPARE(d->Tag, std::string("Okay"));
    QCOMPARE(d->SelectedPrecision(), 2);
    ShowAndAnswer(d, [&] {
      d->OptNoDec->click();
      QTest::keyClick(d->OptNoDec, Qt::Key_Escape);
    });
    QCOMPARE(d->Tag, std::string());
    QCOMPARE(d->SelectedPrecision(), 0);
    ShowAndAnswer(d, [&] { d->CancelButton->click(); });
    QCOMPARE(d->Tag, std::string());
    d->SelectPrecision(7);  // no option for it: nothing changes
    QCOMPARE(d->SelectedPrecision(), 0);
  }
};

PV_QTEST_MAIN(ChoiceDialogsTest)
#include "choicedialogs_qtest.moc"
