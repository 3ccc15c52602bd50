// Edit > Towns.txt File from the main window: the picker lists the towns
// file, the town form edits one line, and the file on disk changes by that
// line only (or not at all).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <deque>
#include <functional>

#include "support/qtestmain.h"
#include "support/columns.h"
#include "support/commandwindows.h"
#include "desctext/ui/frmTwnsEdit.h"
#include "desctext/ui/picklists.h"
#include "mainwindowharness.h"
#include "platform/fileops.h"
#include "projectedit/ui/townscommand.h"
#include "store/descrecord.h"
#include "store/startup.h"
#include "support/whenmodal.h"

namespace fs = std::filesystem;

namespace {

// Two records: a cleared one in the header's place, then mark 0001. The first is copied into
// `bytes` before `r` is filled in, so it stays blank although both come from the same variable.
std::string TownsProject() {
  DescRecord r;
  ClearRecord(r);
  std::string bytes(RecordBytes(r));
  r.SSN = "0001";
  r.Designation = "ALPHA";
  return bytes + std::string(RecordBytes(r));
}

// Fills the name column, so the latitude starts at offset 29: "DOVER" gets 24 spaces. The name may
// have at most 29 characters, because the subtraction is unsigned and would wrap round to a huge
// count.
std::string Pad29(const std::string& name) { return name + std::string(29 - name.size(), ' '); }

// Six towns, not in order: the picker shows them sorted.
const std::vector<std::string> kTownsLines = {
    Pad29("FREDERICK") + "3924520772438 S MD FREDERICK",
    Pad29("ANNAPOLIS") + "3858430762932 S MD ANNE ARUNDEL",
    Pad29("DOVER") + "3909290753128 S DE KENT",
    Pad29("BOISE") + "4336541161209 S ID ADA",
    Pad29("LAUREL") + "3905440765055   MD PRINCE GEORGES",
    Pad29("DENVER") + "3944211045907 S CO DENVER",
};

// The order the picker shows, which the row numbers in the tests refer to: 0 ANNAPOLIS, 1 BOISE, 2
// DENVER, 3 DOVER, 4 FREDERICK, 5 LAUREL.
std::vector<std::string> SortedTowns() {
  std::vector<std::string> s = kTownsLines;
  std::sort(s.begin(), s.end());
  return s;
}

}  // namespace

// Each test queues its steps, calls Run() and compares afterwards. Steps mostly store what they
// see in locals, because a failed QCOMPARE or QVERIFY inside a lambda leaves only that lambda, not
// the test.
class TownsFileTest : public QObject {
  Q_OBJECT
  pvtest::MainWindowHarness h;
  fs::path towns;
  // The bytes init() writes, with the towns unsorted. A rewrite in picker order would therefore
  // differ from them even if no town had changed.
  std::string original;
  // What to do with each modal window in turn; the picker is cancelled once
  // the steps run out.
  std::deque<std::function<void(QWidget*)>> steps;
  // Set only while Run() is going on.
  std::unique_ptr<pvtest::ModalAnswerer> answerer;
  // One entry for each time the picker comes up, so its size counts the passes of the command.
  QStringList pickerCaptions;

  static frmSelectPoints* Picker() { return SelectPointsForm(); }
  // `row` must be in the list, since item() returns null outside it. The row is made both the
  // current and a selected one, so it doesn't matter which of the two the command reads.
  static void Pick(int row) {
    Picker()->lstPoints->setCurrentRow(row);
    Picker()->lstPoints->item(row)->setSelected(true);
  }
  // Copies the texts. Call it from a step while the picker is up, as a later pass can list other
  // lines.
  static QStringList Listed() {
    QStringList out;
    for (int i = 0; i < Picker()->lstPoints->count(); ++i) out << Picker()->lstPoints->item(i)->text();
    return out;
  }
  // Runs the whole command: trigger() returns once the last modal window is closed, and by then
  // the answerer has given each window its step.
  void Run() {
    answerer = std::make_unique<pvtest::ModalAnswerer>([this](QWidget* modal) {
      // Read before the step runs, because the step may close the picker and its caption is
      // cleared when the command ends.
      if (modal == Picker()) pickerCaptions << modal->windowTitle();
      pvtest::NextStepElseCancel(steps, modal);
    });
    h.w->action("mnuEdtTwns")->trigger();
    answerer.reset();
  }

 private slots:
  void init() {
    h.Start("towns");
    h.OpenProject(TownsProject());
    towns = SupportFile("Towns.txt");
    // Stops here if there is no path, before anything is written to it.
    QVERIFY(!towns.empty());
    original = pvtest::CrlfLines(kTownsLines);
    pvtest::WriteBytes(towns, original);
    steps.clear();
    pickerCaptions.clear();
  }
  // Runs after a failed test too, so a replace hook left set can't make the next test's writes
  // fail. The edit form may not exist, as when the picker never came up; deleting null does
  // nothing.
  void cleanup() {
    SetReplaceFailHook({});
    delete ExistingTownsEditForm();
    h.Stop();
  }

  void editReplacesTheSelectedLineOnly() {
    QCOMPARE(h.w->action("mnuEdtTwns")->text(), QString("&Towns.txt File"));
    QStringList firstList, secondList;
    TownFields shown;
    QString formCaption;
    QStringList states;
    bool fourButtons = false;
    QString okayCaption;
    steps = {
        [&](QWidget*) {
          firstList = Listed();
          // Has to be read while the picker is up: isVisible() is false for every child of a
          // closed window.
          fourButtons = Picker()->cmdInsert->isVisible() && Picker()->cmdDelete->isVisible();
          okayCaption = Picker()->cmdOkay->text();
          Pick(2);  // DENVER, the third line
          Picker()->cmdOkay->click();
        },
        [&](QWidget* form) {
          auto* f = qobject_cast<frmTwnsEdit*>(form);
          QVERIFY(f);
          formCaption = f->windowTitle();
          // Taken before the step types over the name, so it holds what the form read out of the
          // line.
          shown = f->Fields();
          for (int i = 0; i < f->cboState->count(); ++i) states << f->cboState->itemText(i);
          f->txtItem[0]->setText("DENVER CITY");
          f->chkCountySeat->setChecked(false);
          f->cmdSave->click();
        },
        [&](QWidget*) {
          secondList = Listed();
          Picker()->cmdCancel->click();
        },
    };
    Run();
    QCOMPARE(pickerCaptions.first(), QString("Edit Towns.txt File"));
    QVERIFY(fourButtons);
    QCOMPARE(okayCaption, QString("Edit"));
    QCOMPARE(firstList.size(), 6);
    QCOMPARE(firstList[2].toStdString(), SortedTowns()[2]);
    QCOMPARE(formCaption, QString("Edit Town"));
    QCOMPARE(shown.name, std::string("DENVER"));
    QCOMPARE(shown.latitude, std::string("394421"));
    QCOMPARE(shown.longitude, std::string("1045907"));
    QCOMPARE(shown.state, std::string("CO"));
    QCOMPARE(shown.county, std::string("DENVER"));
    QVERIFY(shown.countySeat);
    // The default country's states (the description window is not open).
    QVERIFY(states.contains("IL ILLINOIS"));

    std::vector<std::string> expected = SortedTowns();
    // The name is padded again to 29, and the unticked County Seat leaves a blank where the S
    // stood, hence three spaces before CO. The other lines are expected in sorted order, as the
    // save writes them.
    expected[2] = Pad29("DENVER CITY") + "3944211045907   CO DENVER";
    QCOMPARE(pvtest::ReadBytes(towns), pvtest::CrlfLines(expected));
    // Still row 2, because DENVER CITY also sorts between BOISE and DOVER.
    QCOMPARE(secondList[2].toStdString(), expected[2]);
    // The picker is itself again for the other commands.
    QCOMPARE(Picker()->windowTitle(), QString());
    // isHidden() and not isVisible(): the picker is closed by now, so its buttons would count as
    // not visible even if nobody had hidden them.
    QVERIFY(Picker()->cmdInsert->isHidden());
    QCOMPARE(Picker()->cmdOkay->text(), QString("Okay"));
    QVERIFY(h.prompts->asked.empty());
  }

  // Row 4 is FREDERICK. The file keeps the new line just ahead of it, out of alphabetical order;
  // only the picker's next listing moves it to the end, after LAUREL.
  void insertGoesBeforeTheSelectedLine() {
    QStringList secondList;
    bool empty = false;
    steps = {
        [&](QWidget*) {
          Pick(4);
          Picker()->cmdInsert->click();
        },
        [&](QWidget* form) {
          auto* f = static_cast<frmTwnsEdit*>(form);
          const TownFields was = f->Fields();
          empty = was.name.empty() && was.latitude.empty() && was.state.empty() && was.county.empty();
          f->txtItem[0]->setText("SPRINGFIELD");
          f->txtItem[1]->setText("394755");
          f->txtItem[2]->setText("0893900");
          f->cboState->setEditText("IL");
          f->cboCounty->setEditText("SANGAMON");
          f->chkCountySeat->setChecked(true);
          f->cmdSave->click();
        },
        [&](QWidget*) {
          secondList = Listed();
          Picker()->cmdCancel->click();
        },
    };
    Run();
    QVERIFY(empty);
    // The 11 letters, 17 spaces and the space that opens the next part make the same 29 columns as
    // Pad29().
    const std::string springfield = "SPRINGFIELD" + std::string(17, ' ') + " 3947550893900 S IL SANGAMON";
    std::vector<std::string> expected = SortedTowns();
    expected.insert(expected.begin() + 4, springfield);
    QCOMPARE(pvtest::ReadBytes(towns), pvtest::CrlfLines(expected));
    // The next pass shows it in its sorted place.
    QCOMPARE(secondList.size(), 7);
    QCOMPARE(secondList.indexOf(QString::fromStdString(springfield)), 6);
  }

  // Insert empties the three text boxes and both lists; the County Seat
  // tick keeps its state, so county seats inserted one after another keep
  // their "S" (Insert unticked it every time, also after a county seat was
  // edited in the same pass).
  void insertEmptiesTheBoxesAndKeepsTheCountySeatTick() {
    bool tickedOnInsert = false, emptyOnInsert = false;
    steps = {
        [&](QWidget*) {
          Pick(2);  // DENVER, a county seat
          Picker()->cmdOkay->click();
        },
        [&](QWidget* form) {
          auto* f = static_cast<frmTwnsEdit*>(form);
          QVERIFY(f->chkCountySeat->isChecked());
          // Saved unchanged: this pass is there to leave the form with a ticked County Seat.
          f->cmdSave->click();
        },
        [&](QWidget*) {
          Pick(4);
          Picker()->cmdInsert->click();
        },
        [&](QWidget* form) {
          auto* f = static_cast<frmTwnsEdit*>(form);
          tickedOnInsert = f->chkCountySeat->isChecked();
          const TownFields was = f->Fields();
          emptyOnInsert = was.name.empty() && was.latitude.empty() && was.longitude.empty() &&
                          was.state.empty() && was.county.empty();
          f->txtItem[0]->setText("SPRINGFIELD");
          f->txtItem[1]->setText("394755");
          f->txtItem[2]->setText("0893900");
          f->cboState->setEditText("IL");
          f->cboCounty->setEditText("SANGAMON");
          // The tick is not touched in this step, so the S in the expected line comes from the one
          // DENVER left. No steps remain, and the picker is cancelled when it comes up again.
          f->cmdSave->click();
        },
    };
    Run();
    QVERIFY(emptyOnInsert);
    QVERIFY(tickedOnInsert);
    std::vector<std::string> expected = SortedTowns();
    expected.insert(expected.begin() + 4, "SPRINGFIELD" + std::string(17, ' ') + " 3947550893900 S IL SANGAMON");
    QCOMPARE(pvtest::ReadBytes(towns), pvtest::CrlfLines(expected));
  }

  // The county list follows the state that Edit puts in: it was empty at
  // the first Edit of a run and held an earlier state's counties after
  // that, so that a county picked from it could be another state's (DOVER,
  // DE, in ALLEGANY). Insert, with no state, lists no counties.
  void editListsTheCountiesOfTheLinesState() {
    const auto items = [](const QComboBox* c) {
      QStringList out;
      for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
      return out;
    };
    QStringList dover, frederick, inserted;
    // Makes a picker step that opens the form on `row`, by Insert or by Edit. The returned lambda
    // copies both arguments, as they are gone by the time it runs.
    const auto edit = [&](int row, bool insert) {
      return [row, insert](QWidget*) {
        Pick(row);
        QTest::mouseClick(insert ? Picker()->cmdInsert : Picker()->cmdOkay, Qt::LeftButton);
      };
    };
    steps = {
        edit(3, false),  // DOVER, DE
        [&](QWidget* form) {
          auto* f = static_cast<frmTwnsEdit*>(form);
          dover = items(f->cboCounty);
          const int sussex = f->cboCounty->findText("SUSSEX");
          QVERIFY(sussex >= 0);
          f->cboCounty->setCurrentIndex(sussex);
          // setCurrentIndex() doesn't emit activated(), which Qt keeps for a choice made by the
          // user, so the step emits it to act as one.
          Q_EMIT f->cboCounty->activated(sussex);
          QTest::mouseClick(f->cmdSave, Qt::LeftButton);
        },
        edit(4, false),  // FREDERICK, MD
        [&](QWidget* form) {
          auto* f = static_cast<frmTwnsEdit*>(form);
          frederick = items(f->cboCounty);
          QCOMPARE(f->cboCounty->currentText(), QString("FREDERICK"));
          // Leaves without saving, so the expected file has only DOVER's change.
          QTest::mouseClick(f->cmdExit, Qt::LeftButton);
        },
        edit(4, true),
        [&](QWidget* form) {
          auto* f = static_cast<frmTwnsEdit*>(form);
          inserted = items(f->cboCounty);
          QTest::mouseClick(f->cmdExit, Qt::LeftButton);
        },
    };
    Run();
    // The full list in order, so a county left over from another state would fail here.
    QCOMPARE(dover, (QStringList{"KENT", "NEW CASTLE", "SUSSEX"}));
    QVERIFY(frederick.contains("ALLEGANY") && frederick.contains("FREDERICK"));
    QVERIFY(!frederick.contains("SUSSEX"));
    QCOMPARE(inserted, QStringList());
    std::vector<std::string> expected = SortedTowns();
    expected[3] = Pad29("DOVER") + "3909290753128 S DE SUSSEX";
    QCOMPARE(pvtest::ReadBytes(towns), pvtest::CrlfLines(expected));
    QVERIFY(h.prompts->asked.empty());
  }

  // BOISE and DOVER are both selected; BOISE, the upper one, is deleted and DOVER stays.
  void deletePutsTheLineOnTheClipboard() {
    steps = {[&](QWidget*) {
      Pick(1);
      Picker()->lstPoints->item(3)->setSelected(true);  // only the first selected goes
      Picker()->cmdDelete->click();
    }};
    Run();
    std::vector<std::string> expected = SortedTowns();
    // Compared before the erase, after which expected[1] would be DENVER. The clipboard text has
    // no line ending.
    QCOMPARE(QApplication::clipboard()->text().toStdString(), expected[1]);
    expected.erase(expected.begin() + 1);
    QCOMPARE(pvtest::ReadBytes(towns), pvtest::CrlfLines(expected));
  }

  void exitEscAndNoSelectionChangeNothing() {
    bool secondFormFresh = false;
    steps = {
        [&](QWidget*) {
          Pick(0);
          Picker()->cmdOkay->click();
        },
        [&](QWidget* form) {
          auto* f = static_cast<frmTwnsEdit*>(form);
          f->txtItem[0]->setText("CHANGED");
          f->cmdExit->click();
        },
        [&](QWidget*) {
          Pick(0);
          Picker()->cmdOkay->click();
        },
        [&](QWidget* form) {
          auto* f = static_cast<frmTwnsEdit*>(form);
          f->txtItem[0]->setText("CHANGED");
          // Sent to the text box, so Esc has to work from inside a field.
          QTest::keyClick(f->txtItem[0], Qt::Key_Escape);
        },
        [&](QWidget*) {
          secondFormFresh = ExistingTownsEditForm() == nullptr;
          // Drops whatever selection the picker comes up with, so the button finds none.
          Picker()->lstPoints->clearSelection();
          Picker()->cmdDelete->click();  // nothing selected
        },
        [&](QWidget*) {
          Picker()->lstPoints->clearSelection();
          Picker()->cmdOkay->click();
        },
    };
    Run();
    QVERIFY(secondFormFresh);  // Esc unloaded the form
    QCOMPARE(pvtest::ReadBytes(towns), original);  // never rewritten, so not even sorted
    QCOMPARE(h.prompts->messages(),
             (std::vector<std::string>{kNoTownSelected, kNoTownSelected}));
    // Two passes that opened the form, two with nothing selected, and the last one, cancelled
    // because the steps had run out.
    QCOMPARE(pickerCaptions.size(), 5);
  }

  void aFailedWriteIsReportedAndTheFileStaysWhole() {
    // Gives an error text for the "rename" step only, so the earlier steps of the replacement go
    // through and it fails at that one.
    SetReplaceFailHook([](std::string_view step) { return step == "rename" ? std::string("Disk full") : ""; });
    steps = {[&](QWidget*) {
      Pick(0);
      Picker()->cmdDelete->click();
    }};
    Run();
    // Compared with the unsorted bytes: neither the deletion nor the sorting reached the disk.
    QCOMPARE(pvtest::ReadBytes(towns), original);
    QCOMPARE(h.prompts->asked.size(), std::size_t(1));
    // Looks for the hook's text inside the message, so the wording around it is left open.
    QVERIFY(h.prompts->asked[0].text.find("Disk full") != std::string::npos);
    QCOMPARE(pickerCaptions.size(), 1);  // the command ended
  }

  // The file has to be removed here because init() writes it for each test. No steps are queued:
  // the command should end with its message before the picker comes up.
  void aMissingFileIsReported() {
    fs::remove(towns);
    Run();
    QCOMPARE(h.prompts->messages(), (std::vector<std::string>{"Towns.txt file not found!"}));
    QVERIFY(pickerCaptions.isEmpty());
  }
};

// The .moc file has to be included below, because the Q_OBJECT class is defined in this .cpp and
// not in a header.
PV_QTEST_MAIN(TownsFileTest)
#include "townsfile_qtest.moc"
