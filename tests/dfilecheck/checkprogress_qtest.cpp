// The processing window as a D-file check drives it, offscreen.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "support/qtestmain.h"
#include "dfilecheck/checkstate.h"
#include "dfilecheck/ui/checkprogress.h"
#include "platform/programstate.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/descrecord.h"

class CheckProgressTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { ResetProgramState(); }
  void cleanup() { ResetProgramState(); }

  // The check's own labels over the bar of the bytes walked, with the
  // Cancel button; the window holds the program's input while it shows and
  // is an ordinary one again once the check is finished.
  void labelsFollowTheWalk() {
    dlgProcessing* d = ProcessingDialog();
    {
      ProcessingCheckProgress progress;
      // A project header and one description with SSN 12.
      std::string dsc = "D" + std::string(191, ' ') + "@0012" + std::string(580, ' ');
      CheckListing list;
      int16_t count = 0;
      CheckDFile(dsc, list, count, "x", &progress);
      QVERIFY(d->isVisible());
      QVERIFY(d->isModal());
      QVERIFY(!d->Prgb->isHidden());
      // The bar stands at the description (the check stops after it here:
      // this program has no support tables).
      QCOMPARE(d->Prgb->maximum(), int(dsc.size()));
      QCOMPARE(d->Prgb->value(), int(dsc.find('@')));
      QVERIFY(d->cmdCancel->isVisible());
      QCOMPARE(d->lblProcessing->text(), QString("Checking Description for SSN:  12"));
      QCOMPARE(d->lblInfo->text(), QString("Please wait..."));
      QCOMPARE(count, int16_t(1));
    }
    QVERIFY(!d->isVisible());
    QCOMPARE(d->windowModality(), Qt::NonModal);
    QVERIFY(d->cmdCancel->isHidden());
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  // Esc and the close box on the window of a check ask it to stop, and the
  // window stays until it has; on the window of any other command Esc only
  // hides it.
  void escAndTheCloseBoxCancelTheCheck() {
    dlgProcessing* d = ProcessingDialog();
    for (const bool esc : {true, false}) {
      ProcessingCheckProgress progress;
      progress.Begin("Checking project information.", "Please wait...");
      QVERIFY(d->isVisible());
      QVERIFY(progress.Advance(1, 10));
      if (esc)
        QTest::keyClick(d, Qt::Key_Escape);
      else
        d->close();
      QVERIFY(d->isVisible());
      QCOMPARE(d->lblInfo->text(), QString("Cancelling..."));
      QVERIFY(!progress.Advance(5, 10));
      progress.Finish();
      QVERIFY(!d->isVisible());
    }
    // Another command's window: Esc hides it, nothing is asked.
    {
      ProcessingRun other("Creating D-File.");
      other.progress()(1, 10);
      QVERIFY(d->isVisible());
      QVERIFY(!d->isModal());
      QVERIFY(d->cmdCancel->isHidden());
      QTest::keyClick(d, Qt::Key_Escape);
      QVERIFY(!d->isVisible());
      QVERIFY(!other.cancelled());
    }
  }
};

PV_QTEST_MAIN(CheckProgressTest)
#include "checkprogress_qtest.moc"
