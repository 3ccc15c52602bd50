// The pick-list dialogs offscreen, used as their callers use them: fill,
// exec, read Tag and the choice; Ok, Enter, Esc and Cancel; a second use;
// capitals typed; sorted and given orders; layout and placement.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "support/qtestmain.h"
#include "desctext/ui/picklists.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "support/testenv.h"
#include "support/whenmodal.h"

namespace {

QStringList ComboItems(const QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

}  // namespace

// Qt Test runs each private slot as a test of its own, with init before it and cleanup after it.
// The dialogs outlive a single use, so separation between tests rests on that pair.
class PickLists : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    pvtest::IsolateHome();
    ResetProgramState();
    strProgramTitle = "Parvane";
    InstallPrompts(std::make_shared<ScriptedPrompts>());
  }
  void cleanup() {
    // The accessors hand back a kept dialog; without these deletes its list, Tag and shown buttons
    // could carry over into the next test.
    delete OptionsForm();
    delete Options2Form();
    delete SelectPointsForm();
    delete ListingsForm();
    ResetProgramState();
  }

  void optionsSortedEnterCapitalsAndEsc() {
    frmOptions* o = OptionsForm();
    QCOMPARE(o->objectName(), QString("frmOptions"));
    // The expected order ignores case: a plain byte sort would put the lower-case "de    0700"
    // after "MD    1900".
    for (const char* s : {"MD    1900", "de    0700", "AL E  0101", "DE    0701"}) o->AddItem(s);
    QCOMPARE(ComboItems(o->cboChoices),
             (QStringList{"AL E  0101", "de    0700", "DE    0701", "MD    1900"}));
    o->setWindowTitle("Select Zone:");
    // The handler must be set before exec(), which blocks in its own event loop until the dialog
    // closes; the keys are sent from inside that loop.
    pvtest::WhenModal([o](QWidget* modal) {
      QCOMPARE(modal, static_cast<QWidget*>(o));
      o->cboChoices->lineEdit()->clear();
      QTest::keyClicks(o->cboChoices->lineEdit(), "va s");
      QTest::keyClick(o->cboChoices->lineEdit(), Qt::Key_Return);
    });
    o->exec();
    QCOMPARE(o->Tag, std::string("Okay"));
    // "va s" is not in the list and comes back in capitals, so the box takes free text as well as
    // its own rows.
    QCOMPARE(o->Choice(), std::string("VA S"));
    QVERIFY(!o->isVisible());
    // Kept between uses.
    QCOMPARE(OptionsForm(), o);
    // An editable QComboBox by default adds typed text to its list on Return; a count still at 4
    // shows that "VA S" was not added.
    QCOMPARE(o->cboChoices->count(), 4);
    // Centred across the screen.
    QCOMPARE(o->width(), 454);

    // Esc unloads: empty result, empty list, placement kept.
    pvtest::WhenModal([o](QWidget*) { QTest::keyClick(o->cboChoices->lineEdit(), Qt::Key_Escape); });
    o->exec();
    QCOMPARE(o->Tag, std::string());
    QCOMPARE(o->Choice(), std::string());
    QCOMPARE(o->cboChoices->count(), 0);
    QVERIFY(!GetSetting("Parvane", "frmOptions", "Left").empty());

    // File New and File Open empty its list.
    o->AddItem("X");
    ClearPickLists();
    QCOMPARE(o->cboChoices->count(), 0);
  }

  void options2KeepsTheGivenOrderAndOkButton() {
    frmOptions2* o = Options2Form();
    for (const char* s : {"ZZ9999 LAST", "AA0001 FIRST"}) o->AddItem(s);
    // Sorting would put AA0001 first, so ZZ9999 at index 0 proves that the order of the AddItem
    // calls is kept.
    QCOMPARE(o->cboChoices->itemText(0), QString("ZZ9999 LAST"));
    o->cboChoices->setCurrentIndex(1);
    pvtest::WhenModal([o](QWidget*) { o->cmdOkay->click(); });
    o->exec();
    QCOMPARE(o->Tag, std::string("Okay"));
    QCOMPARE(o->Choice().substr(0, 6), std::string("AA0001"));
  }

  void listingsOkThenEsc() {
    frmListings* l = ListingsForm();
    QCOMPARE(l->windowTitle(), QString("Listings"));
    for (const char* s : {"0012 SMITH", "0005 BRAVO", "0007 ALPHA"}) l->AddItem(s);
    QCOMPARE(l->lstChoices->item(0)->text(), QString("0012 SMITH"));  // order given
    l->lstChoices->item(0)->setSelected(true);
    // Row 0 must stay selected when row 2 is added, which needs a list with multiple selection;
    // row 1 is left out to show that Selected() skips it.
    l->lstChoices->item(2)->setSelected(true);
    pvtest::WhenModal([l](QWidget*) { l->cmdOkay->click(); });
    l->exec();
    QCOMPARE(l->Tag, std::string("Okay"));
    QCOMPARE(l->Selected(), (std::vector<std::string>{"0012 SMITH", "0007 ALPHA"}));
    // The button under the list, as wide as the window.
    QCOMPARE(l->cmdOkay->width(), l->width());
    // QRect::bottom() is the last pixel row inside the list, so a greater y means that the button
    // does not overlap it.
    QVERIFY(l->cmdOkay->y() > l->lstChoices->geometry().bottom());

    pvtest::WhenModal([l](QWidget*) { QTest::keyClick(l->lstChoices, Qt::Key_Escape); });
    l->exec();
    QCOMPARE(l->Tag, std::string());
    QCOMPARE(l->lstChoices->count(), 3);  // hidden, not unloaded
  }

  void selectPointsButtonsCancelAndLayout() {
    frmSelectPoints* s = SelectPointsForm();
    QCOMPARE(s->windowTitle(), QString("Select Points to Print"));
    // isHidden() is used because isVisible() is false for every child of a dialog not yet shown,
    // hidden on purpose or not.
    QVERIFY(s->cmdInsert->isHidden());
    QVERIFY(s->cmdDelete->isHidden());
    for (const char* t : {"0012  SMITH", "0005  BRAVO"}) s->AddItem(t);
    QCOMPARE(s->lstPoints->item(0)->text(), QString("0005  BRAVO"));  // sorted
    // After sorting, row 1 is "0012  SMITH", although it was added first.
    s->lstPoints->item(1)->setSelected(true);
    s->resize(640, 480);
    // Qt holds back the resize event of a hidden widget until it is shown, so positions set on
    // resizing can be read only from here on.
    s->show();
    // Okay and Cancel centred on one and two thirds.
    QCOMPARE(s->cmdOkay->x() + s->cmdOkay->width() / 2, 640 / 3 - 32 + s->cmdOkay->width() / 2);
    QCOMPARE(s->cmdCancel->x(), 640 * 2 / 3 - 32);
    // A window already visible takes on modality only after it is hidden and shown again, so it is
    // hidden before exec().
    s->hide();

    pvtest::WhenModal([s](QWidget*) { s->cmdOkay->click(); });
    s->exec();
    QCOMPARE(s->Tag, std::string("Okay"));
    QCOMPARE(s->Selected(), std::vector<std::string>{"0012  SMITH"});

    // A caller showing Insert and Delete: four buttons at the fifths.
    s->cmdInsert->show();
    s->cmdDelete->show();
    pvtest::WhenModal([s](QWidget*) {
      // At a width of 640 Insert stands at 128 - 32 = 96 and Cancel at 512 - 32 = 480.
      QCOMPARE(s->cmdInsert->x(), s->width() / 5 - 32);
      QCOMPARE(s->cmdCancel->x(), s->width() * 4 / 5 - 32);
      s->cmdDelete->click();
    });
    s->exec();
    QCOMPARE(s->Tag, std::string("Delete"));

    // Cancel closes: empty result, empty list, size kept.
    pvtest::WhenModal([s](QWidget*) { s->cmdCancel->click(); });
    s->exec();
    QCOMPARE(s->Tag, std::string());
    QCOMPARE(s->lstPoints->count(), 0);
    // The stored width is 15 times the pixels: 640 is kept as "9600".
    QCOMPARE(GetSetting("Parvane", "frmSelectPoints", "Width"), std::to_string(s->width() * 15));
    // Cancel has just emptied the list; a new row is needed to show that Esc empties it too.
    s->AddItem("A");
    pvtest::WhenModal([s](QWidget*) { QTest::keyClick(s->lstPoints, Qt::Key_Escape); });
    s->exec();
    QCOMPARE(s->Tag, std::string());
    QCOMPARE(s->lstPoints->count(), 0);
  }
};

PV_QTEST_MAIN(PickLists)
#include "picklists_qtest.moc"
