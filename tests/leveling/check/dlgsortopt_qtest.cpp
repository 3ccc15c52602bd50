// The sort dialog of running lists offscreen: its controls by name, the
// default option, OK, Cancel and Esc, and the option kept between uses.
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "support/qtestmain.h"
#include "leveling/check/ui/dlgSortOpt.h"
#include "support/windowrules.h"

class SortOptTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsAndDefault() {
    dlgSortOpt d;
    QCOMPARE(d.windowTitle(), QString("Create Run List"));
    // The lookups by name below, like any other test of this dialog by name, depend on every
    // control having one.
    QVERIFY(pvtest::UnnamedControls(&d).isEmpty());
    QCOMPARE(d.findChild<QLabel*>("Label1")->text(), QString("Sort By:"));
    const char* captions[] = {"From SPSN", "From Designation", "To SPSN", "To Designation",
                              "Date && Time", "Distance", "Elevation Difference"};
    // The index in the name ties each button to its caption, so the order matters. The doubled
    // ampersand shows as a single one, since Qt takes a lone one as a shortcut mark.
    for (int i = 0; i < 7; ++i) {
      auto* o = d.findChild<QRadioButton*>(QString("Option1(%1)").arg(i));
      QVERIFY(o);
      QCOMPARE(o->text(), QString(captions[i]));
    }
    QVERIFY(d.Option1[0]->isChecked());
    QVERIFY(d.Sort() == RunListSort::FromSpsn);
    QVERIFY(d.findChild<QPushButton*>("OKButton"));
    QVERIFY(d.findChild<QPushButton*>("CancelButton"));
    QVERIFY(d.width() >= 289 && d.height() >= 216);
  }

  void okCancelEscAndTheKeptOption() {
    dlgSortOpt* d = SortOptDialog();
    // ShowModal does not return until the dialog closes, so the clicks are queued first and run
    // once its event loop starts.
    QTimer::singleShot(0, [d] {
      d->Option1[6]->setChecked(true);
      d->OKButton->click();
    });
    QCOMPARE(d->ShowModal(), QString("Okay"));
    QVERIFY(d->Sort() == RunListSort::ElevationDifference);
    QVERIFY(!d->isVisible());

    QTimer::singleShot(0, [d] { d->CancelButton->click(); });
    QCOMPARE(d->ShowModal(), QString());
    QTimer::singleShot(0, [d] {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      // sendEvent delivers the key before it returns, so the event can live on the stack.
      QApplication::sendEvent(d, &esc);
    });
    QCOMPARE(d->ShowModal(), QString());
    // The same dialog, with the option chosen last.
    QCOMPARE(SortOptDialog(), d);
    // Option 6 was chosen before the two cancelled uses, and neither has reset it.
    QVERIFY(d->Option1[6]->isChecked());
    d->Option1[4]->setChecked(true);
    QVERIFY(d->Sort() == RunListSort::DateTime);
  }
};

PV_QTEST_MAIN(SortOptTest)
#include "dlgsortopt_qtest.moc"
