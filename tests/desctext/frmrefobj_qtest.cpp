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
#include <functional>
#include <memory>

#include "support/keywalk.h"
#include "support/qtestmain.h"
#include "../support/testenv.h"
#include "parvanealone.h"
#include "desctext/abbreviations.h"
#include "desctext/ui/frmDescText.h"
#include "desctext/ui/frmRefObj.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/ui/fieldbinding.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

// Drives the reference-object window as a user would and checks both the composed sentence and
// what reaches the description. Most cases go through RunRefObj, which opens the window from the
// editor's menu action, hands it to a callback while the modal call blocks, and returns the
// editor's text; two build the form directly to look at its lists and units. Qt Test calls init
// before each test function and each data row, so a case starts with a fresh support folder and no
// loaded editor. State carries over between the RunRefObj calls inside one test, and some cases
// depend on that.
class FrmRefObjTest : public QObject {
  Q_OBJECT
  fs::path support;
  // Records the messages the program puts up, so a case can prove that it asked nothing or gave
  // exactly one refusal.
  std::shared_ptr<ScriptedPrompts> prompts;

  // Reference Objects in the editor; `drive` runs inside the modal window.
  // Returns the editor's text afterwards.
  std::string RunRefObj(const std::function<void(frmRefObj*)>& drive) {
    frmDescText* editor = DescTextWindow();
    editor->SetNewText("THE MARK.");
    editor->show();
    bool shown = false;
    // Queued before the action is triggered because trigger() does not return until the modal
    // window ends; the zero timer fires inside that window's own event loop. Queued afterwards, it
    // would run too late to drive anything.
    QTimer::singleShot(0, [&] {
      frmRefObj* f = ExistingRefObjForm();
      if (!f || !f->isVisible()) return;
      shown = true;
      drive(f);
      // Ends the modal loop when the callback left the window open. A failed QCOMPARE inside the
      // callback returns only from the callback, so without this click the failing test would hang
      // in trigger().
      if (f->isVisible()) f->findChild<QPushButton*>("CancelButton")->click();
    });
    editor->action("mnuInsRefObj")->trigger();
    // Reported here and not in the timer, since a missing window means the callback never ran and
    // its checks would otherwise pass unnoticed. qFail records the failure but does not leave the
    // function.
    if (!shown) QTest::qFail("the window was not shown", __FILE__, __LINE__);
    return editor->NewText();
  }

 private slots:
  void initTestCase() { QCoreApplication::setApplicationName("Parvane"); }

  void init() {
    prompts = pvtest::StartParvaneAlone();
    support = pvtest::UseEmptySupportFolder();
    pvtest::WriteBytes(support / "Abbreviations.txt", "ST                  STREET\r\n");
    ForgetAbbreviations();
    CurrentDescTextTools() = {};
    InstallRefObjComposer();
    // The editor outlives a test, so one left from the previous case is deleted here; the next
    // DescTextWindow() call then starts without its text.
    if (IsDescTextWindowLoaded()) delete DescTextWindow();
  }

  // The first form lives in its own scope and is gone before RefObj.dat is written; the second is
  // built afterwards and picks up the file. Metric changes the units by row: row 5 turns to M
  // while row 6 turns to CM.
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
    // The list is sorted, not in file order: A FENCE CORNER is the second line of the file yet
    // comes first.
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
          // The longer distance leads: row 0 holds 3 and row 1 holds 12, so the sentence opens
          // with the 12 FT tie. The rows themselves are reordered too, which is why txtDist(0)
          // reads 12 afterwards.
          QCOMPARE(f->Tag, std::string("IT IS 12 FT S OF A TREE AND 3 FT N OF A POLE."));
          QCOMPARE(f->findChild<QLineEdit*>("txtDist(0)")->text(), QString("12"));
          return;
        }
    });
    editor->action("mnuInsRefObj")->trigger();
    QVERIFY(shown);
    QVERIFY(editor->NewText().rfind("THE MARK.", 0) == 0);
    // Starts the match after the first distance because the editor's text carries a metric value
    // in brackets behind each FT figure, which Tag does not have.
    QVERIFY(editor->NewText().find("S OF A TREE AND 3 FT") != std::string::npos);
  }

  // Typed into each kind of box: what stays.
  void typingRules() {
    RunRefObj([](frmRefObj* f) {
      const struct {
        const char* box;
        const char* typed;
        // What remains after filtering and upper-casing. In "12.5,a" the comma is dropped and the
        // a becomes A; in "nxe" the x is refused for a compass point, leaving NE; in "s w1" the
        // space stays and the digit goes.
        const char* kept;
      } cases[] = {
          {"txtDist(0)", "12.5,a", "12.5A"},      {"cboObject(0)", "a pole (n)", "A POLE N"},
          {"cboShape", "+-./=x'", "+-./=X"},      {"cboDirection(0)", "nxe", "NE"},
          {"cboDirection(5)", "s w1", "S W"},     {"txtDist(6)", "6", "6"},
      };
      for (const auto& c : cases) {
        QWidget* box = f->findChild<QWidget*>(c.box);
        QWidget* target = box;
        // A combo box takes its typing through its inner line edit, so the keys are sent there
        // while the result is read from the box itself.
        if (auto* combo = qobject_cast<QComboBox*>(box)) target = combo->lineEdit();
        QTest::keyClicks(target, c.typed);
        QCOMPARE(BoxString(box), QString(c.kept));
      }
      auto* dist = f->findChild<QLineEdit*>("txtDist(1)");
      dist->setFocus();
      QTest::keyClick(dist, Qt::Key_Return);
      // Return moves on from the box instead of pressing a button, so the window is still open for
      // the Clear check that follows.
      QVERIFY(!dist->hasFocus());
      f->findChild<QPushButton*>("cmdClear")->click();
      QCOMPARE(f->findChild<QComboBox*>("cboDirection(0)")->currentText(), QString());
    });
  }

  // Okay composes only from the compass points, shapes, relations and
  // references of the lists, typed as a user types them; an object is the
  // user's own. A text off its list is named, the window stays and the
  // editor's text is as it was.
  void okayTakesListEntriesOnly_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refused");  // the message, "" when composed
    QTest::newRow("a point of the list") << "cboDirection(0)" << "nne" << "";
    QTest::newRow("no point") << "cboDirection(0)" << "nnnn"
                              << "\"NNNN\" is not one of the entries of the list \"Compass Point\".";
    QTest::newRow("a relation typed in full") << "cboHigher" << "lower than" << "";
    QTest::newRow("a relation cut short") << "cboHigher" << "lower"
                                          << "\"LOWER\" is not one of the entries of the list \"Relation\".";
    QTest::newRow("an object of the user's own") << "cboObject(0)" << "a stone wall" << "";
  }
  void okayTakesListEntriesOnly() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, refused);
    bool stayed = false;
    const std::string text = RunRefObj([&](frmRefObj* f) {
      // A complete, valid set of entries, so that the one box retyped below alone decides whether
      // Okay composes or refuses.
      f->findChild<QLineEdit*>("txtDist(0)")->setText("10");
      f->findChild<QComboBox*>("cboDirection(0)")->setEditText("N");
      f->findChild<QComboBox*>("cboObject(0)")->setEditText("A POLE");
      f->findChild<QLineEdit*>("txtDist(5)")->setText("2");
      f->findChild<QComboBox*>("cboHigher")->setEditText("HIGHER THAN");
      f->findChild<QComboBox*>("cboHighway")->setEditText("ROAD");
      auto* combo = f->findChild<QComboBox*>(box);
      // Emptied first, or the keys would join the valid entry already there, "N" and "nne" for
      // example.
      combo->setEditText(QString());
      combo->setFocus();
      QTest::keyClicks(combo->lineEdit(), typed);
      // Only messages raised by Okay itself are to be counted.
      prompts->asked.clear();
      QTest::mouseClick(f->findChild<QPushButton*>("cmdOkay"), Qt::LeftButton);
      // Read inside the callback, because RunRefObj cancels a window that is still open and it
      // would look hidden afterwards.
      stayed = f->isVisible();
    });
    if (refused.isEmpty()) {
      QVERIFY(!stayed);
      QVERIFY(prompts->asked.empty());
      QVERIFY(text.find(typed.toUpper().toStdString()) != std::string::npos);
      return;
    }
    QVERIFY(stayed);
    // One message and no more, quoting the entry in upper case as the box shows it. LOWER is
    // refused although LOWER THAN is accepted: the start of an entry is not enough.
    QCOMPARE(prompts->messages(), std::vector<std::string>{refused.toStdString()});
    QCOMPARE(text, std::string("THE MARK."));
  }

  // Okay hides the window with its entries for the next use; Cancel unloads it.
  void entriesAndPlaceKeptBetweenUses() {
    std::string text = RunRefObj([](frmRefObj* f) {
      f->setGeometry(QRect(QPoint(60, 45), f->size()));  // where the user left it
      f->findChild<QRadioButton*>("OptMetric")->setChecked(true);
      f->findChild<QLineEdit*>("txtDist(0)")->setText("5");
      f->findChild<QComboBox*>("cboDirection(0)")->setEditText("N");
      f->findChild<QComboBox*>("cboObject(0)")->setEditText("A POLE");
      f->findChild<QPushButton*>("cmdOkay")->click();
    });
    QVERIFY(text.find("IT IS 5 M") != std::string::npos);
    // The place is stored in twips, fifteen to the pixel here: 60 gives 900 and 45 gives 675.
    QCOMPARE(GetSetting("Parvane", "frmRefObj", "Left", ""), std::string("900"));
    QCOMPARE(GetSetting("Parvane", "frmRefObj", "Top", ""), std::string("675"));
    text = RunRefObj([](frmRefObj* f) {
      QCOMPARE(f->findChild<QLineEdit*>("txtDist(0)")->text(), QString("5"));
      QCOMPARE(f->findChild<QLabel*>("lblUnits(0)")->text(), QString("M"));
      QCOMPARE(f->geometry().topLeft(), QPoint(60, 45));
      f->findChild<QPushButton*>("CancelButton")->click();
      // Cancel leaves Tag empty, so nothing is appended even though the kept entries would make a
      // sentence. The form is still read after the click, here and in RunRefObj, so it must not be
      // destroyed until the modal call unwinds.
      QCOMPARE(f->Tag, std::string());
    });
    QCOMPARE(text, std::string("THE MARK."));
    QVERIFY(!ExistingRefObjForm());
    // After Cancel a new form is built: entries and units are back to their defaults, but the
    // position comes from the settings. Closing the window unloads it just as Cancel does.
    RunRefObj([](frmRefObj* f) {
      QCOMPARE(f->findChild<QLineEdit*>("txtDist(0)")->text(), QString());
      QCOMPARE(f->findChild<QLabel*>("lblUnits(0)")->text(), QString("FT"));
      QCOMPARE(f->geometry().topLeft(), QPoint(60, 45));  // placed where it was left
      f->close();
    });
    QVERIFY(!ExistingRefObjForm());
    QVERIFY(prompts->asked.empty());
  }

  // Esc is a key outside the composer's characters: a beep, and the two
  // ties typed stay for Okay (Esc once discarded them with no question).
  void escKeepsTheTiesTyped() {
    const std::string text = RunRefObj([](frmRefObj* f) {
      const std::pair<const char*, const char*> typed[] = {
          {"txtDist(0)", "3"}, {"cboDirection(0)", "N"}, {"cboObject(0)", "A POLE"},
          {"txtDist(1)", "12"}, {"cboDirection(1)", "S"}, {"cboObject(1)", "A TREE"}};
      for (const auto& [name, keys] : typed) {
        QWidget* box = f->findChild<QWidget*>(name);
        if (auto* c = qobject_cast<QComboBox*>(box)) box = c->lineEdit();
        box->setFocus();
        QTest::keyClicks(box, keys);
      }
      // Falls back to the window when no widget has focus. The second Esc goes to the window
      // directly, so both the focused box and the form are shown to survive the key.
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_Escape);
      QTest::keyClick(f, Qt::Key_Escape);
      QVERIFY(f->isVisible());
      QCOMPARE(f->findChild<QLineEdit*>("txtDist(1)")->text(), QString("12"));
      f->findChild<QPushButton*>("cmdOkay")->click();
    });
    // The metric values are rounded to one decimal: 12 FT is 3.66 M, written 3.7, and 3 FT is 0.91
    // M, written 0.9.
    QCOMPARE(text, std::string("THE MARK.IT IS 12 FT (3.7 M) S OF A TREE AND 3 FT (0.9 M) N OF A POLE."));
    QVERIFY(prompts->asked.empty());
  }

  // The ties typed at full speed as soon as the window opens, Enter after
  // each entry, land along the rows from the first row's distance, at the
  // first use and again after Okay (the entries kept, each typed over).
  // The first stop was the Units option: the "10" was lost and every later
  // entry landed one box late ("N M WE E OF 5").
  void tiesTypedAsTheWindowOpensLandFromTheFirstDistance() {
    const auto typeTies = [](const QString& keys, const QStringList& expected) {
      // Both arguments are captured by value because the returned callback runs after typeTies has
      // returned.
      return [keys, expected](frmRefObj* f) {
        // Waits for activation but sets no focus, since where the window itself puts the first
        // keystroke is what is being tested.
        QVERIFY(QTest::qWaitForWindowActive(f));
        pvtest::TypeAhead(keys);
        QStringList got;
        for (const QString& e : expected) {
          // Each expected entry is "box=text"; the part before the sign names the box to read, so
          // a failure shows which box got the wrong text.
          const QString name = e.section('=', 0, 0);
          got << name + "=" + pvtest::TypedText(f->findChild<QWidget*>(name));
        }
        QCOMPARE(got, expected);
        f->findChild<QPushButton*>("cmdOkay")->click();
      };
    };
    std::string text = RunRefObj(typeTies("10\nN\nPOWER POLE\n5\nE\nFIRE HYDRANT\n",
                                          {"txtDist(0)=10", "cboDirection(0)=N", "cboObject(0)=POWER POLE",
                                           "txtDist(1)=5", "cboDirection(1)=E", "cboObject(1)=FIRE HYDRANT"}));
    QCOMPARE(text, std::string("THE MARK.IT IS 10 FT (3.0 M) N OF POWER POLE AND 5 FT (1.5 M) E OF FIRE HYDRANT."));
    // The second use starts with 10, N and POWER POLE still in row 0. Typing 7 must replace the 10
    // and not extend it, and the untouched second row must still reach the sentence.
    text = RunRefObj(typeTies("7\nS\nA TREE\n", {"txtDist(0)=7", "cboDirection(0)=S", "cboObject(0)=A TREE",
                                                 "txtDist(1)=5", "cboDirection(1)=E"}));
    QCOMPARE(text, std::string("THE MARK.IT IS 7 FT (2.1 M) S OF A TREE AND 5 FT (1.5 M) E OF FIRE HYDRANT."));
    QVERIFY(prompts->asked.empty());
  }

  void unreadablePhraseFileIsReported() {
    // A directory under the file's name exists but cannot be read as a file. That gives one
    // message and an empty list, whereas an absent file leaves the list empty without a word.
    fs::create_directory(support / "RefObj.dat");
    frmRefObj f;
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Could not read RefObj.dat"});
    QCOMPARE(f.findChild<QComboBox*>("cboObject(0)")->count(), 0);
  }
};

// The .moc include below supplies the meta-object code that Q_OBJECT needs when its class is
// declared in a .cpp file.
PV_QTEST_MAIN(FrmRefObjTest)
#include "frmrefobj_qtest.moc"
