// The splash window, the about box, the progress window and the location
// and radius dialog, driven offscreen.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>
#include <memory>
#include <tuple>

#include "support/passthrough.h"
#include "support/qtestmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "projectforms/splashabout.h"
#include "projectforms/ui/dlgLatLonShift.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/descrecord.h"
#include "store/programversion.h"
#include "store/programwide.h"

namespace {

std::shared_ptr<ScriptedPrompts> Script() {
  auto s = std::make_shared<ScriptedPrompts>();
  InstallPrompts(s);
  return s;
}

std::string NoInformation() { return ""; }

}  // namespace

class SmallDialogsTest : public QObject {
  Q_OBJECT
  std::tuple<int, int, int> savedVersion;
 private slots:
  void init() {
    ResetProgramState();
    strProgramTitle = "Parvane";
    savedVersion = {intAppMajor, intAppMinor, intAppRevision};
    intAppMajor = 3;
    intAppMinor = 2;
    intAppRevision = 15;
    // The platform's application version is not where these windows look.
    QCoreApplication::setApplicationVersion("1.0.0");
  }
  void cleanup() { std::tie(intAppMajor, intAppMinor, intAppRevision) = savedVersion; }

  void versionCaption() {
    const std::pair<const char*, const char*> cases[] = {
        {"3.2.15", "Version 3.2.15"}, {"3.02.15", "Version 3.2.15"}, {"1.0.0", "Version 1.0.0"},
        {"10.007", "Version 10.7.0"}, {"", "Version 0.0.0"},        {"2.1.4-rc1", "Version 2.1.4"}};
    for (const auto& [in, out] : cases) QCOMPARE(QString::fromStdString(VersionCaption(in)), QString(out));
  }

  void splashShowsTitleAndVersion() {
    frmQZVSplash s;
    QCOMPARE(s.objectName(), QString("frmQZVSplash"));
    QCOMPARE(s.lblVersion->text(), QString("Version 3.2.15"));
    QCOMPARE(s.lblProductName->text(), QString("Parvane"));
    QVERIFY(!s.txtDisclaimer->toPlainText().isEmpty());
    QCOMPARE(s.size(), QSize(9510 / 15, 6000 / 15));
    strProgramTitle = "Lumbrate";
    frmQZVSplash l;
    QCOMPARE(l.lblProductName->text(), QString("Lumbrate"));
  }

  void aboutBox() {
    auto script = Script();
    frmAbout a;
    QCOMPARE(a.windowTitle(), QString("About Parvane"));
    QCOMPARE(a.lblTitle->text(), QString("Parvane"));
    QCOMPARE(a.lblVersion->text(), QString("Version 3.2.15"));
    QCOMPARE(a.lblDescription->text(), QString(""));
    QCOMPARE(a.cmdSysInfo->text(), QString("&System Info..."));
    QVERIFY(a.cmdOK->isDefault());
    QVERIFY(!a.lblDisclaimer->text().isEmpty() && !a.Label1->text().isEmpty() && !a.Label2->text().isEmpty());

    // System Info shows what the platform reports, or says it cannot.
    QTest::mouseClick(a.cmdSysInfo, Qt::LeftButton);
    QCOMPARE(script->messages().size(), size_t(1));
    QVERIFY(QString::fromStdString(script->asked[0].text).contains("Operating system: "));
    QCOMPARE(QString::fromStdString(script->asked[0].title), QString("Parvane"));
    a.systemInformation = NoInformation;
    a.StartSysInfo();
    QCOMPARE(QString::fromStdString(script->asked[1].text),
             QString("System Information Is Unavailable At This Time"));

    // OK and Esc close it.
    a.show();
    QTest::mouseClick(a.cmdOK, Qt::LeftButton);
    QVERIFY(!a.isVisible());
    a.show();
    QTest::keyClick(&a, Qt::Key_Escape);
    QVERIFY(!a.isVisible());
  }

  void processingWindowEscHidesAndKeepsItsTexts() {
    dlgProcessing* p = ProcessingDialog();
    QCOMPARE(ProcessingDialog(), p);  // one window for the program
    QCOMPARE(p->lblProcessing->text(), QString("Processing..."));
    QVERIFY(!p->isModal());
    p->setWindowTitle("Import by County");
    p->lblProcessing->setText("Retrieving data ...");
    p->lblInfo->setText("Please Wait");
    p->Prgb->setMaximum(40);
    p->Prgb->setValue(10);
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    p->Tag = "x";
    QTest::keyClick(p, Qt::Key_Escape);
    QVERIFY(!p->isVisible());
    QCOMPARE(p->Tag, QString(""));
    // The operation goes on and shows it again: everything it set is still there.
    p->Prgb->setValue(20);
    p->show();
    QVERIFY(p->isVisible());
    QCOMPARE(p->lblInfo->text(), QString("Please Wait"));
    QCOMPARE(p->windowTitle(), QString("Import by County"));
    QCOMPARE(p->Prgb->value(), 20);
    p->hide();
  }

  void radiusDialog() {
    strDefHemi1 = "N";
    strDefHemi2 = "W";
    dlgLatLonRad* d = LatLonRadDialog();
    QCOMPARE(d->windowTitle(), QString("Import By Location"));
    QCOMPARE(d->Text1[0]->objectName(), QString("Text1(0)"));
    QCOMPARE(d->Text1[0]->text(), QString("N"));
    QCOMPARE(d->Text1[1]->text(), QString("W"));
    QCOMPARE(d->Text1[2]->text(), QString(""));
    QCOMPARE(d->Text1[2]->toolTip(), QString("Up to 20 miles"));
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));

    // Entering a box selects all but the hemisphere letter.
    d->Text1[0]->setText("N384512");
    d->Text1[1]->setFocus();
    d->Text1[0]->setFocus();
    QTRY_COMPARE(d->Text1[0]->selectedText(), QString("384512"));

    // Typing: digits, ".", blank and E N S W pass; e n s w become capitals;
    // anything else is dropped.
    d->Text1[1]->setFocus();
    d->Text1[1]->setText("");
    QTest::keyClicks(d->Text1[1], "w0771x2 3.5e");
    QCOMPARE(d->Text1[1]->text(), QString("W07712 3.5E"));
    // A digit of another script (Arabic-Indic three) is dropped as well.
    QTest::sendKeyEvent(QTest::Click, d->Text1[1], Qt::Key_unknown, QString(QChar(0x0663)),
                        Qt::NoModifier);
    QCOMPARE(d->Text1[1]->text(), QString("W07712 3.5E"));

    // Enter moves on to the next box.
    d->Text1[1]->setFocus();
    QTest::keyClick(d->Text1[1], Qt::Key_Return);
    QTRY_VERIFY(d->Text1[2]->hasFocus());
    QTest::keyClicks(d->Text1[2], "15");

    QTest::mouseClick(d->OKButton, Qt::LeftButton);
    QCOMPARE(d->Tag, QString("Okay"));
    QVERIFY(!d->isVisible());

    // Cancel and Esc clear the Tag but keep the texts for the next opening.
    d->show();
    QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    QCOMPARE(d->Tag, QString(""));
    QVERIFY(!d->isVisible());
    d->Tag = "Okay";
    d->show();
    QTest::keyClick(d->Text1[2], Qt::Key_Escape);
    QCOMPARE(d->Tag, QString(""));
    QVERIFY(!d->isVisible());
    QCOMPARE(LatLonRadDialog(), d);
    QCOMPARE(d->Text1[2]->text(), QString("15"));
    QCOMPARE(d->Text1[0]->text(), QString("N384512"));
  }

  // What the user typed (and the shifts worked out from it) stays through a
  // pass over the dialog: every box left by Tab twice round and by Enter,
  // away to another program and back; nothing asked.
  void typedBoxesOutliveAPassThrough_data() {
    QTest::addColumn<QString>("dialog");
    QTest::newRow("Import By Location") << "radius";
    QTest::newRow("Plotting shift") << "shift";
  }
  void typedBoxesOutliveAPassThrough() {
    QFETCH(QString, dialog);
    auto prompts = Script();
    std::unique_ptr<QDialog> owned;
    QDialog* d = nullptr;
    QList<std::pair<QLineEdit*, QString>> typed;
    if (dialog == "radius") {
      strDefHemi1 = "N";
      strDefHemi2 = "W";
      auto* r = LatLonRadDialog();
      d = r;
      typed = {{r->Text1[0], "384512.5"}, {r->Text1[1], "0771234"}, {r->Text1[2], "15"}};
    } else {
      auto* s = new dlgLatLonShift();
      owned.reset(s);
      d = s;
      typed = {{s->txtLat, "384512.12345"}, {s->txtPhotoLat, "384512.02345"},
               {s->txtLon, "0771234.12345"}, {s->txtPhotoLon, "0771234.32345"}};
    }
    d->show();
    QApplication::setActiveWindow(d);
    QVERIFY(QTest::qWaitForWindowActive(d));
    for (const auto& [box, text] : typed) {
      box->setFocus();
      box->selectAll();
      QTest::keyClicks(box, text);
    }
    pvtest::TabOn(d);  // the last box left as typed
    QApplication::processEvents();
    QStringList before;
    for (QLineEdit* e : d->findChildren<QLineEdit*>()) before << e->objectName() + "=" + e->text();
    if (auto* s = qobject_cast<dlgLatLonShift*>(d)) {
      QVERIFY(!s->txtShiftLat->text().isEmpty());
      QVERIFY(!s->txtShiftLon->text().isEmpty());
    }
    pvtest::PassThrough(d);
    const int stops = static_cast<int>(pvtest::TabStops(d).size());
    for (int i = 0; i < 2 * (stops + 1) && d->isVisible(); ++i) {
      if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        QTest::keyClick(box, Qt::Key_Return);
      else
        pvtest::TabOn(d);
    }
    QVERIFY(d->isVisible());
    QStringList after;
    for (QLineEdit* e : d->findChildren<QLineEdit*>()) after << e->objectName() + "=" + e->text();
    QCOMPARE(after, before);
    QVERIFY(prompts->asked.empty());
    d->hide();
  }
};

PV_QTEST_MAIN(SmallDialogsTest)
#include "smalldialogs_qtest.moc"
