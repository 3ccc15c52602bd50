// The RI load-script record editor and its record-type chooser, offscreen
// through their named controls: layouts by type and by field count, the
// window height, typing digits, Okay with the findings or the rebuilt
// record, Esc and Cancel, a type without layout, an empty record.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "leveling/editors/ui/dlgRIRecType.h"
#include "leveling/editors/ui/frmRIEdit.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "store/programwide.h"
#include "support/passthrough.h"
#include "support/testenv.h"
#include "support/whenmodal.h"
#include "support/windowrules.h"
#include "editorharness.h"

class RIEditTest : public QObject, pvtest::EditorHarness<frmRIEdit> {
  Q_OBJECT

  QString Caption(int i) { return ed_->lblItem[static_cast<std::size_t>(i)]->text(); }

 private Q_SLOTS:
  void init() { OpenEditor(); }
  void cleanup() { CloseEditor(); }

  void namesAndCaptions() {
    QCOMPARE(ed_->objectName(), QString("frmRIEdit"));
    QCOMPARE(ed_->windowTitle(), QString(" RI Load Script Editor"));
    QCOMPARE(ed_->txtItem.size(), std::size_t(21));
    QCOMPARE(Caption(0), QString("Record Type:"));
    QVERIFY(pvtest::UnnamedControls(ed_.get()).isEmpty());
    QCOMPARE(ed_->pos(), QPoint(0, 0));
  }

  void layoutFollowsTypeAndFieldCount() {
    QVERIFY(ed_->SetUpForm("II,250,SN1,MAKER,MODEL,OWNER,20200115,100"));
    QCOMPARE(ShownItems(), 7);
    QCOMPARE(Caption(6), QString("Calibration Date (ccyymmdd):"));
    QCOMPARE(ed_->FieldTypeMask, std::string("19999110000000000000"));
    QCOMPARE(ed_->HeightTwips(), 7 * 315 + 1590);
    QVERIFY(Item(0)->isReadOnly() && !Item(1)->isReadOnly());

    // Five fields after RI: five items under the RI captions, the window
    // sized for the type's six.
    QVERIFY(ed_->SetUpForm("RI,302,,,,CM"));
    QCOMPARE(ShownItems(), 5);
    QVERIFY(!Item(5)->isHidden() && Item(6)->isHidden() && ed_->lblItem[6]->isHidden());
    QCOMPARE(Caption(5), QString("Rod Units (CF/CM/CY/HC/MM):"));
    QCOMPARE(Item(5)->text(), QString("CM"));
    QCOMPARE(ed_->HeightTwips(), 6 * 315 + 1590);
    QCOMPARE(ed_->height(), (6 * 315 + 1590) / 15);

    // A type without layout keeps the captions and mask of the record before.
    QVERIFY(ed_->SetUpForm("XX, a ,b"));
    QCOMPARE(ShownItems(), 2);
    QCOMPARE(Caption(1), QString("Equipment Code (nnn):"));
    QCOMPARE(ed_->FieldTypeMask, std::string("19998900000000000000"));
    QCOMPARE(Item(1)->text(), QString("a"));
    ed_->cmdSave->click();
    QCOMPARE(pvtest::EditorBytes(ed_->Tag), QString("XX, A, B"));
  }

  void okayRebuildsTheRecord() {
    QVERIFY(ed_->SetUpForm("TX,301,a1, note"));
    ed_->cmdSave->click();
    QCOMPARE(pvtest::EditorBytes(ed_->Tag), QString("TX, 301, A1, NOTE"));
    // The boxes keep what was typed.
    QCOMPARE(Item(2)->text(), QString("a1"));

    QVERIFY(ed_->SetUpForm("RI,302,R1,MAKER,MODEL,cm,5"));
    ed_->Tag = "before";
    ed_->cmdSave->click();
    QCOMPARE(script_->messages(), std::vector<std::string>{"Invalid graduation code\r\n"});
    QCOMPARE(script_->asked.back().title, std::string("Lumbrate"));
    QCOMPARE(pvtest::EditorBytes(ed_->Tag), QString("before"));
    Item(6)->setText("4");
    ed_->cmdSave->click();
    QCOMPARE(pvtest::EditorBytes(ed_->Tag), QString("RI, 302, R1, MAKER, MODEL, CM, 4"));

    script_->asked.clear();
    QVERIFY(ed_->SetUpForm("II,250,,MAKER,MODEL,OWNER,,100"));
    ed_->cmdSave->click();
    QCOMPARE(script_->messages(),
             std::vector<std::string>{"Serial number missing\r\nCalibration date missing\r\n"
                                      "Calibration date invalid\r\n"});
  }

  // More fields than boxes: those past the twentieth are written back as
  // read, never replaced by what the boxes held before.
  void fieldsPastTheTwentiethAreKept() {
    std::string record = "TX";
    for (int i = 1; i <= 22; ++i) record += ",f" + std::to_string(i);
    QVERIFY(ed_->SetUpForm(record));
    QCOMPARE(ShownItems(), 20);
    ed_->cmdSave->click();
    std::string expected = "TX";
    for (int i = 1; i <= 22; ++i) expected += ", F" + std::to_string(i);
    QCOMPARE(pvtest::EditorBytes(ed_->Tag), pvtest::EditorBytes(expected));
  }

  // A record of each type opened, every item passed through twice with Tab,
  // away to another program and back, Okay: the record Okay writes at once.
  void passingThroughWritesWhatOkayWrites_data() {
    QTest::addColumn<QString>("record");
    for (const char* r : {"II, 250, SN1, MAKER, MODEL, OWNER, 20200115, 100",
                          "RI, 302, R1001, MAKER, MODEL, CM, 1",
                          "RC,302,R1001,OWNER,LAB1,20200115,20.0,C,.12,A,,,,,,,.05",
                          "RO,302,R1001,LAB1,20200115,20.0,F,MT,L,1,2,10,A,,,,,,,",
                          "TX, 301, A1, NOTE"})
      QTest::newRow(r) << QString::fromLatin1(r);
  }
  void passingThroughWritesWhatOkayWrites() {
    QFETCH(QString, record);
    QVERIFY(ed_->SetUpForm(record.toStdString()));
    ed_->cmdSave->click();
    const std::string atOnce = ed_->Tag;
    QVERIFY(!atOnce.empty());
    QVERIFY(ed_->SetUpForm(record.toStdString()));
    pvtest::WhenModal([&](QWidget* w) {
      pvtest::PassThrough(w);
      ed_->cmdSave->click();
    });
    ed_->ShowModal();
    QCOMPARE(pvtest::EditorBytes(ed_->Tag), pvtest::EditorBytes(atOnce));
  }

  void anEmptyRecordShowsItsMessage() {
    QVERIFY(!ed_->SetUpForm(""));
    QCOMPARE(script_->asked.size(), std::size_t(1));
    QCOMPARE(script_->asked[0].title, std::string("Set Up Form RIEdit"));
    ed_->cmdSave->click();
    QCOMPARE(pvtest::EditorBytes(ed_->Tag), QString(""));
  }

  void typingDigitsEscAndCancel() {
    QVERIFY(ed_->SetUpForm("RI,302,,,,,"));
    ed_->show();
    QVERIFY(QTest::qWaitForWindowExposed(ed_.get()));
    QTest::keyClicks(Item(5), "cm");  // digit 8
    QCOMPARE(Item(5)->text(), QString("CM"));
    QTest::keyClicks(Item(1), "3a");  // digit 1
    QCOMPARE(Item(1)->text(), QString("3"));
    QCOMPARE(beeps_, 1);
    QTest::keyClicks(Item(2), "a-1");  // digit 9
    QCOMPARE(Item(2)->text(), QString("A-1"));
    QCOMPARE(ed_->PanelText(1), QString("Insert"));
    ed_->Tag = "x";
    QTest::keyClick(Item(2), Qt::Key_Escape);
    QVERIFY(!ed_->isVisible());
    QCOMPARE(pvtest::EditorBytes(ed_->Tag), QString(""));
    ed_->show();
    ed_->Tag = "x";
    ed_->cmdExit->click();
    QVERIFY(!ed_->isVisible());
    QCOMPARE(pvtest::EditorBytes(ed_->Tag), QString(""));
  }

  // A paste meets the item's typing rule as typed keys do, and a text the
  // rule would not take is refused whole: "ROAD WORK, CONCRETE" pasted
  // into Maker was saved as two fields, and every later field moved one
  // place. Okay refuses a field holding a comma however it got there. The
  // control: a paste the rule takes goes in, small letters as capitals.
  void pasteMeetsTheTypingRuleAndOkayRefusesAComma() {
    QVERIFY(ed_->SetUpForm("RI,335,R1001,,GPCL3,CM,1"));
    ed_->show();
    QVERIFY(QTest::qWaitForWindowExposed(ed_.get()));
    QClipboard* clip = QGuiApplication::clipboard();
    clip->setText("ROAD WORK, CONCRETE");
    Item(3)->setFocus();
    QTest::keyClick(Item(3), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Item(3)->text(), QString(""));
    QCOMPARE(beeps_, 1);
    clip->setText("road work");
    QTest::keyClick(Item(3), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Item(3)->text(), QString("ROAD WORK"));
    // Digits only (digit 1): a paste holding a letter is refused whole.
    Item(1)->setFocus();
    Item(1)->selectAll();
    clip->setText("33a");
    QTest::keyClick(Item(1), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Item(1)->text(), QString("335"));
    clip->setText("336");
    QTest::keyClick(Item(1), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Item(1)->text(), QString("336"));
    ed_->cmdSave->click();
    QCOMPARE(pvtest::EditorBytes(ed_->Tag), QString("RI, 336, R1001, ROAD WORK, GPCL3, CM, 1"));

    ed_->show();
    Item(3)->setText("ROAD WORK, CONCRETE");
    ed_->Tag = "before";
    script_->asked.clear();
    ed_->cmdSave->click();
    QCOMPARE(script_->messages(),
             std::vector<std::string>{"Maker (16a): a comma or a line break cannot be part of a field.\r\n"});
    QCOMPARE(pvtest::EditorBytes(ed_->Tag), QString("before"));
  }

  void theChooser() {
    dlgRIRecType d;
    QCOMPARE(d.windowTitle(), QString("RILoad Record Type"));
    QVERIFY(pvtest::UnnamedControls(&d).isEmpty());
    QCOMPARE(d.size(), QSize(5775 / 15, 2640 / 15));
    // OK with nothing chosen answers TX.
    d.show();
    d.OKButton->click();
    QCOMPARE(pvtest::EditorBytes(d.Tag), QString("TX"));
    const struct {
      QRadioButton* option;
      const char* tag;
    } cases[] = {{d.optII, "II"}, {d.optRI, "RI"}, {d.optRC, "RC"}, {d.optRO, "RO"}};
    for (const auto& c : cases) {
      d.show();
      c.option->setChecked(true);
      d.OKButton->click();
      QCOMPARE(pvtest::EditorBytes(d.Tag), QString(c.tag));
    }
    // The last choice stays; Cancel and Esc answer "".
    d.show();
    QVERIFY(d.optRO->isChecked());
    d.CancelButton->click();
    QCOMPARE(pvtest::EditorBytes(d.Tag), QString(""));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.Tag = "x";
    QTest::keyClick(&d, Qt::Key_Escape);
    QCOMPARE(pvtest::EditorBytes(d.Tag), QString(""));
    QVERIFY(!d.isVisible());
  }

  // With PV_SCREENSHOT_DIR set (on a real display) the editor is shown with a
  // rod calibration record and the chooser beside it, saved as frmRIEdit.png.
  void screenshot() {
    const QByteArray dir = qgetenv("PV_SCREENSHOT_DIR");
    if (dir.isEmpty()) QSKIP("PV_SCREENSHOT_DIR not set");
    QVERIFY(ed_->SetUpForm("RC,302,R1001,OWNER,LAB1,20200115,20.0,C,.12,A,,,,,,,.05"));
    ed_->show();
    QVERIFY(QTest::qWaitForWindowExposed(ed_.get()));
    dlgRIRecType d;
    d.optRC->setChecked(true);
    d.move(ed_->frameGeometry().right() + 20, 40);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::qWait(800);
    QVERIFY(ed_->screen()->grabWindow(0).save(QString(dir) + "/frmRIEdit.png"));
  }
};

PV_QTEST_MAIN(RIEditTest)
#include "riedit_qtest.moc"
