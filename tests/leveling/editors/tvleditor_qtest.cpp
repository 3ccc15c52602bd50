// The observation-record editor driven offscreen through its named controls:
// the layout of each kind of line and the window's height, the code
// question, tool tips and locks, its typing rules (an empty mask, the
// line-number box, signs, lower-case letters), Esc and Okay, the minimum
// height, and the Rods.dat layout of the support folder's Rods.dat only.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "leveling/editors/ui/frmTVLEditor.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "support/testenv.h"
#include "support/passthrough.h"
#include "support/whenmodal.h"
#include "support/windowrules.h"
#include "editorharness.h"
#include "tvleditorlines.h"

class TvlEditorTest : public QObject, pvtest::EditorHarness<frmTVLEditor> {
  Q_OBJECT

  QString Typed(int i, const QString& keys) {
    Item(i)->clear();
    QTest::keyClicks(Item(i), keys);
    return Item(i)->text();
  }

 private Q_SLOTS:
  void init() { OpenEditor(); }
  void cleanup() { CloseEditor(); }

  void namesAndFirstUse() {
    QCOMPARE(ed_->objectName(), QString("frmTVLEditor"));
    QCOMPARE(ed_->windowTitle(), QString("TVL File Editor"));
    QCOMPARE(ed_->lblItem[0]->text(), QString("Record Type *"));
    QCOMPARE(ed_->lblItem[21]->text(), QString("Line No."));
    QCOMPARE(ed_->lblItem[22]->text(), QString("*"));
    QCOMPARE(ed_->txtItem[21]->objectName(), QString("txtItem(21)"));
    QVERIFY(pvtest::UnnamedControls(ed_.get()).isEmpty());
    QCOMPARE(ed_->pos(), QPoint(0, 0));
  }

  void aNewSectionRunning() {
    QVERIFY(ed_->SetUpForm("000000*41*", 0));
    QCOMPARE(ed_->windowTitle(), QString("Section Running"));
    QCOMPARE(Item(0)->text(), QString("41"));
    QCOMPARE(Item(21)->text(), QString("000000"));
    QCOMPARE(ShownItems(), 20);
    for (int i = 1; i <= 20; ++i) QVERIFY(Item(i)->text().isEmpty());
    QCOMPARE(ed_->height(), 26 * 315 / 15);
    QCOMPARE(ed_->FieldTypeMask, std::string("11181187711181183878"));
    QCOMPARE(Item(4)->toolTip(), QString("Letter assigned to time zone"));
  }

  void headerLayoutForEmptyShortAndUnknownCodes() {
    QVERIFY(ed_->SetUpForm(pvtest::kTvl41, 0));
    for (const char* line : {"", "000010*4a*", "000010*4", "000010*77*"}) {
      QVERIFY(ed_->SetUpForm(line, 0));
      QCOMPARE(ShownItems(), 6);
      QCOMPARE(Item(1)->text(), QString("VERT"));
      QCOMPARE(Item(2)->text(), QString("OBS "));
      QCOMPARE(ed_->lblItem[3]->text(), QString("Organization Code"));
      // The caption stays that of the line before.
      QCOMPARE(ed_->windowTitle(), QString("Section Running"));
    }
    QCOMPARE(Item(0)->text(), QString("77"));
    QCOMPARE(ed_->height(), 12 * 315 / 15);
  }

  void aBlankCodeIsAskedFor() {
    const std::string blankCode = "000010*  *260612";
    script_->textAnswers = {"4", "40"};
    QVERIFY(ed_->SetUpForm(blankCode, 0));
    QCOMPARE(script_->asked.size(), std::size_t(2));  // one character is asked again
    QCOMPARE(QString::fromStdString(script_->asked[0].text),
             QString("Record type blank.\r\nEnter record type:"));
    QCOMPARE(QString::fromStdString(script_->asked[0].title), QString("Lumbrate"));
    QCOMPARE(ed_->windowTitle(), QString("Survey Equipment"));
    QCOMPARE(Item(0)->text(), QString("40"));
    QCOMPARE(Item(1)->text(), QString("260612"));
    // Nothing or blanks: no window, empty result, the window as it was.
    for (const char* answer : {"", "  ", "\x18"}) {
      ed_->Tag = "before";
      script_->textAnswers = {answer};
      QVERIFY(!ed_->SetUpForm(blankCode, 0));
      QCOMPARE(ed_->Tag, std::string());
      QCOMPARE(ed_->windowTitle(), QString("Survey Equipment"));
      QCOMPARE(Item(0)->text(), QString("40"));
    }
  }

  void locksToolTipsAndColours() {
    QVERIFY(ed_->SetUpForm(pvtest::kTvl43, 0));
    QVERIFY(Item(5)->isReadOnly() && Item(13)->isReadOnly() && !Item(6)->isReadOnly());
    QCOMPARE(Item(5)->palette().color(QPalette::Base), QColor(224, 224, 224));
    QVERIFY(ed_->SetUpForm(pvtest::kTvl91, 0));
    QCOMPARE(ed_->lblItem[5]->toolTip(), QString("Optional"));
    QVERIFY(Item(2)->isReadOnly());
    QCOMPARE(Item(2)->text(), QString("-"));
    QVERIFY(ed_->SetUpForm(pvtest::kTvl41, 0));
    for (int i = 1; i <= 20; ++i) {
      QVERIFY(ed_->lblItem[static_cast<std::size_t>(i)]->toolTip().isEmpty());
      QVERIFY(!Item(i)->isReadOnly());
    }
    // A line title left blank shows the project title.
    strProjTitle = "LEVEL LINE 12";
    QVERIFY(ed_->SetUpForm("000030*11*", 0));
    QCOMPARE(Item(1)->text(), QString("LEVEL LINE 12"));
  }

  void typingRules() {
    QVERIFY(ed_->SetUpForm(pvtest::kTvl91, 0));
    ed_->show();
    QVERIFY(QTest::qWaitForWindowExposed(ed_.get()));
    QCOMPARE(Typed(9, "+"), QString(""));  // the sign takes "-", not "+"
    QCOMPARE(beeps_, 1);
    QCOMPARE(Typed(9, "-"), QString("-"));
    // The line-number box: digits and Backspace; "." and Enter beep.
    beeps_ = 0;
    QCOMPARE(Typed(21, "12.3"), QString("123"));
    QTest::keyClick(Item(21), Qt::Key_Backspace);
    QCOMPARE(Item(21)->text(), QString("12"));
    Item(21)->setFocus();
    QTest::keyClick(Item(21), Qt::Key_Return);
    QCOMPARE(beeps_, 2);
    QVERIFY(Item(21)->hasFocus());
    // An empty mask filters nothing, and Enter stays in the box.
    ed_->FieldTypeMask.clear();
    beeps_ = 0;
    QCOMPARE(Typed(1, "x%"), QString("x%"));
    QCOMPARE(Typed(21, "a"), QString("a"));
    Item(1)->setFocus();
    QTest::keyClick(Item(1), Qt::Key_Return);
    QVERIFY(Item(1)->hasFocus());
    QCOMPARE(beeps_, 0);
  }

  void aLowerCaseLetterIsTypedAndWrittenUpperCase() {
    QVERIFY(ed_->SetUpForm(pvtest::kTvl41, 0));
    pvtest::WhenModal([&](QWidget*) {
      Item(4)->clear();
      QTest::keyClicks(Item(4), "q");
      ed_->cmdSave->click();
    });
    const std::string line = ed_->ShowModal();
    std::string expected = pvtest::kTvl41;
    expected[24] = 'Q';
    QCOMPARE(pvtest::EditorBytes(line), pvtest::EditorBytes(expected));
  }

  // Okay on an untouched running writes it back byte for byte: the number of
  // setups stays right-justified ("  4", not "4  "), and one typed anew goes
  // to the right too.
  void okayKeepsRightJustifiedNumbersInTheirPlaces() {
    std::string running = pvtest::kTvl41;
    running.replace(44, 3, "  4");
    QVERIFY(ed_->SetUpForm(running, 0));
    QCOMPARE(Item(12)->text(), QString("  4"));
    pvtest::WhenModal([&](QWidget*) { ed_->cmdSave->click(); });
    QCOMPARE(pvtest::EditorBytes(ed_->ShowModal()), pvtest::EditorBytes(running));

    QVERIFY(ed_->SetUpForm(running, 0));
    pvtest::WhenModal([&](QWidget*) {
      Item(12)->clear();
      QTest::keyClicks(Item(12), "15");
      ed_->cmdSave->click();
    });
    std::string expected = running;
    expected.replace(44, 3, " 15");
    QCOMPARE(pvtest::EditorBytes(ed_->ShowModal()), pvtest::EditorBytes(expected));
  }

  // A record opened, every item passed through twice with Tab, away to
  // another program and back, Okay: the record as it was, byte for byte
  // (a partial refraction correction of "0.000" or "0.012", a difference
  // right-justified, no blanks added at the end), for every kind of record.
  void passingThroughKeepsTheRecordAsItWas_data() {
    QTest::addColumn<QString>("record");
    std::string refraction = pvtest::kTvl43;
    refraction.replace(70, 10, "     0.000");
    std::string small = pvtest::kTvl43;
    small.replace(70, 10, "     0.012");
    std::string right = pvtest::kTvl41;
    right = right.substr(0, 72);  // a record that ends early
    for (const auto& [name, line] : std::initializer_list<std::pair<const char*, std::string>>{
             {"10", pvtest::kTvl10}, {"11", pvtest::kTvl11}, {"12", pvtest::kTvl12},
             {"15", pvtest::kTvl15}, {"20", pvtest::kTvl20}, {"22", pvtest::kTvl22},
             {"23", pvtest::kTvl23}, {"30", pvtest::kTvl30}, {"42", pvtest::kTvl42},
             {"21", pvtest::kTvl21}, {"40", pvtest::kTvl40}, {"41", pvtest::kTvl41},
             {"41 short", right}, {"43", pvtest::kTvl43}, {"43 zero", refraction},
             {"43 below 1", small}, {"90", pvtest::kTvl90}, {"91", pvtest::kTvl91},
             {"92", pvtest::kTvl92}, {"header", pvtest::kTvlHeader}})
      QTest::newRow(name) << QString::fromLatin1(line);
  }
  void passingThroughKeepsTheRecordAsItWas() {
    QFETCH(QString, record);
    const std::string line = record.toStdString();
    QVERIFY(ed_->SetUpForm(line, 0));
    pvtest::WhenModal([&](QWidget* w) {
      pvtest::PassThrough(w);
      ed_->cmdSave->click();
    });
    QCOMPARE(QString::fromLatin1(ed_->ShowModal()), record);
  }

  // A running the user edited keeps the observation file's own form: the
  // difference left as shown stays right-justified, one typed anew takes
  // five decimals on the left, a record that ended early ends there still,
  // and a lone "." is refused with the editor left open.
  void anEditedRunningKeepsTheFilesOwnForm_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");  // "" : refused, nothing written
    std::string right = pvtest::kTvl41;
    right.replace(67, 10, "  -1.23456");
    std::string rightEdited = right;
    rightEdited.replace(25, 4, "0931");
    std::string typed = pvtest::kTvl41;
    typed.replace(67, 10, "2.50000   ");
    const std::string shortRecord = pvtest::kTvl41.substr(0, 75);
    std::string shortEdited = shortRecord;
    shortEdited.replace(25, 4, "0931");
    QTest::newRow("time edited") << QString::fromLatin1(right) << 5 << "0931"
                                 << QString::fromLatin1(rightEdited);
    QTest::newRow("difference typed") << QString::fromLatin1(pvtest::kTvl41) << 19 << "2.5"
                                      << QString::fromLatin1(typed);
    QTest::newRow("record ended early") << QString::fromLatin1(shortRecord) << 5 << "0931"
                                        << QString::fromLatin1(shortEdited);
    QTest::newRow("lone point") << QString::fromLatin1(pvtest::kTvl41) << 19 << "." << QString();
  }
  void anEditedRunningKeepsTheFilesOwnForm() {
    QFETCH(QString, record);
    QFETCH(int, item);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QVERIFY(ed_->SetUpForm(record.toStdString(), 0));
    script_->messageAnswers = {MsgResult::Ok};
    bool stayed = false;
    pvtest::WhenModal([&](QWidget* w) {
      Item(item)->setFocus();
      Item(item)->selectAll();
      QTest::keyClicks(Item(item), typed);
      ed_->cmdSave->click();
      stayed = w->isVisible();
      if (stayed) ed_->cmdExit->click();
    });
    QCOMPARE(QString::fromLatin1(ed_->ShowModal()), written);
    QCOMPARE(stayed, written.isEmpty());
    if (written.isEmpty())
      QCOMPARE(QString::fromStdString(script_->messages().at(0)),
               QString("\r\nElevation Difference: \".\" is not a number."));
  }

  void escCancelsAndTheHeightSpringsBack() {
    QVERIFY(ed_->SetUpForm(pvtest::kTvl10, 0));
    bool shortened = false;
    pvtest::WhenModal([&](QWidget* w) {
      w->resize(w->width(), 100);
      shortened = w->height() >= (16 + 6) * 315 / 15;
      QTest::keyClick(Item(1), Qt::Key_Escape);
    });
    ed_->Tag = "before";
    QCOMPARE(ed_->ShowModal(), std::string());
    QVERIFY(shortened);
    QVERIFY(!ed_->isVisible());
  }

  void aValueThatDoesNotFitStays() {
    QVERIFY(ed_->SetUpForm(pvtest::kTvl90, 0));
    script_->messageAnswers = {MsgResult::Ok};
    bool stayed = false;
    pvtest::WhenModal([&](QWidget* w) {
      Item(3)->setText("1234");
      ed_->cmdSave->click();
      stayed = w->isVisible();
      ed_->cmdExit->click();
    });
    QCOMPARE(ed_->ShowModal(), std::string());
    QVERIFY(stayed);
    QCOMPARE(QString::fromStdString(script_->messages().at(0)),
             QString("\r\n3-Digit State Code (nnn): \"1234\" does not fit in columns 14-16."));
    QCOMPARE(QString::fromStdString(script_->asked.at(0).title), QString("Save"));
  }

  // A temperature or a length too wide for its columns is refused and
  // named, as an elevation difference is; one that fits is written in its
  // columns. ("-12.5" was written "-12." with no word.)
  void aTemperatureOrALengthThatDoesNotFitIsRefused_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");  // "" when written
    QTest::addColumn<QString>("written");  // the record's columns of the item
    QTest::newRow("starting temp -12.5") << 8 << "-12.5"
                                         << "Starting Temp (nnnn): \"-12.5\" does not fit in columns 35-38." << "";
    QTest::newRow("ending temp -12.5") << 9 << "-12.5"
                                       << "Ending Temp (nnnn): \"-12.5\" does not fit in columns 39-42." << "";
    QTest::newRow("length 12.345") << 17 << "12.345"
                                   << "Length of Running (n.nnn): \"12.345\" does not fit in columns 61-65." << "";
    QTest::newRow("starting temp -2.5") << 8 << "-2.5" << "" << "-2.5";
    QTest::newRow("length 2.345") << 17 << " 2.345 " << "" << "2.345";
  }
  void aTemperatureOrALengthThatDoesNotFitIsRefused() {
    QFETCH(int, item);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, written);
    QVERIFY(ed_->SetUpForm(pvtest::kTvl41, 0));
    script_->messageAnswers = {MsgResult::Ok};
    bool stayed = false;
    pvtest::WhenModal([&](QWidget* w) {
      Item(item)->setText(typed);
      ed_->cmdSave->click();
      stayed = w->isVisible();
      if (stayed) ed_->cmdExit->click();
    });
    const std::string result = ed_->ShowModal();
    if (!refusal.isEmpty()) {
      QVERIFY(stayed);
      QCOMPARE(result, std::string());
      QCOMPARE(QString::fromStdString(script_->messages().at(0)), "\r\n" + refusal);
      return;
    }
    QVERIFY(!stayed);
    std::string expected = pvtest::kTvl41;
    const int start = item == 8 ? 35 : 61, width = item == 8 ? 4 : 5;
    expected.replace(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(width),
                     written.leftJustified(width).toStdString());
    QCOMPARE(QString::fromStdString(result), QString::fromStdString(expected));
  }

  void rodsDatLayoutFollowsTheEditedFile() {
    const auto support = pvtest::MakeTempDir("support");
    const auto job = pvtest::MakeTempDir("job");
    pvtest::WriteBytes(support / "Rods.dat", pvtest::kTvlRodsDat + "\r\n");
    pvtest::WriteBytes(job / "Rods.dat", pvtest::kTvlRodsDat + "\r\n");
    strSupportPath = support.string() + "/";
    QVERIFY(ed_->SetUpForm(pvtest::kTvlRodsDat, 0, (support / "Rods.dat").string()));
    QCOMPARE(ed_->windowTitle(), QString("Rods.dat Editor"));
    QCOMPARE(ShownItems(), 16);
    pvtest::WhenModal([&](QWidget*) { ed_->cmdSave->click(); });
    QCOMPARE(pvtest::EditorBytes(ed_->ShowModal()), pvtest::EditorBytes(pvtest::kTvlRodsDat));
    // A *22* line of another file, edited later, stays an 80-column record.
    QVERIFY(ed_->SetUpForm(pvtest::kTvl22, 0, (job / "LINE1.hgz").string()));
    QCOMPARE(ed_->windowTitle(), QString("Rod Standardization"));
    QCOMPARE(ShownItems(), 10);
    pvtest::WhenModal([&](QWidget*) { ed_->cmdSave->click(); });
    QCOMPARE(pvtest::EditorBytes(ed_->ShowModal()), pvtest::EditorBytes(pvtest::kTvl22));
    QVERIFY(ed_->SetUpForm(pvtest::kTvlRodsDat, 0, (job / "Rods.dat").string()));
    QCOMPARE(ShownItems(), 10);
  }

  void badLinesAreShown() {
    for (const std::string& line :
         {std::string("0"), std::string(200, '9'), std::string("000010*41*\0\0\0", 13),
          std::string("000010*90*\xE9\xFF\x81"), std::string("000010*41*2606ab1x")}) {
      QVERIFY(ed_->SetUpForm(line, 0));
      pvtest::WhenModal([&](QWidget*) { ed_->cmdSave->click(); });
      ed_->ShowModal();
    }
  }

  // With PV_SCREENSHOT_DIR set (on a real display) the editor is shown with a
  // section running and saved as frmTVLEditor.png.
  void screenshot() {
    const QByteArray dir = qgetenv("PV_SCREENSHOT_DIR");
    if (dir.isEmpty()) QSKIP("PV_SCREENSHOT_DIR not set");
    QVERIFY(ed_->SetUpForm(pvtest::kTvl41, 0));
    ed_->show();
    QVERIFY(QTest::qWaitForWindowExposed(ed_.get()));
    QTest::qWait(800);
    QVERIFY(ed_->screen()->grabWindow(0).save(QString(dir) + "/frmTVLEditor.png"));
    QVERIFY(ed_->SetUpForm(pvtest::kTvl90, 0));
    QTest::qWait(500);
    QVERIFY(ed_->screen()->grabWindow(0).save(QString(dir) + "/frmTVLEditor_90.png"));
  }
};

PV_QTEST_MAIN(TvlEditorTest)
#include "tvleditor_qtest.moc"
