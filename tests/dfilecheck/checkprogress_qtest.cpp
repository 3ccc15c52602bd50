// The processing window as a D-file check drives it, offscreen.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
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

  void labelsFollowTheWalk() {
    ProcessingCheckProgress progress;
    // A project header and one description with SSN 12.
    std::string dsc = "D" + std::string(191, ' ') + "@0012" + std::string(580, ' ');
    CheckListing list;
    int16_t count = 0;
    CheckDFile(dsc, list, count, "x", &progress);
    dlgProcessing* d = ProcessingDialog();
    QVERIFY(d->isVisible());
    QVERIFY(d->Prgb->isHidden());
    QCOMPARE(d->lblProcessing->text(), QString("Checking Description for SSN:  12"));
    QCOMPARE(d->lblInfo->text(), QString("Please wait..."));
    QCOMPARE(count, int16_t(1));
    d->hide();
  }
};

PV_QTEST_MAIN(CheckProgressTest)
#include "checkprogress_qtest.moc"
