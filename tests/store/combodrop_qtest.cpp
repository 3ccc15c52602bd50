/*
 * Checks that SetComboDropHeight turns a pixel height into a count of visible rows, first on a
 * shown form with a full list, then on an empty box and on null pointers.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "support/qtestmain.h"
#include "store/ui/combodrop.h"

class ComboDropTest : public QObject {
  Q_OBJECT
 private slots:
  void listFillsFourHundredPixels() {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* combo = new QComboBox(&form);
    combo->setObjectName("cboZone");
    for (int i = 0; i < 100; ++i) combo->addItem(QStringLiteral("Zone %1").arg(i));
    layout->addWidget(combo);
    form.show();
    // The layout has placed the box by now, so the geometry saved next is a fair baseline.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect before = combo->geometry();

    SetComboDropHeight(&form, combo);

    const int row = combo->view()->sizeHintForRow(0);
    // Stops the test here on failure, before the division by row below.
    QVERIFY(row > 0);
    // Integer division drops a partly visible row.
    QCOMPARE(combo->maxVisibleItems(), (kComboDropHeight - combo->height()) / row);
    QVERIFY(combo->maxVisibleItems() > 10);  // longer than the default list
    QCOMPARE(combo->geometry(), before);      // place and width kept
  }

  void emptyOrTinyBoxStillShowsOneItem() {
    QComboBox combo;
    // With no items there is no row to measure, yet the count must not fall below one.
    combo.resize(100, 500);
    SetComboDropHeight(nullptr, &combo);
    QCOMPARE(combo.maxVisibleItems(), 1);
    SetComboDropHeight(nullptr, nullptr);  // no box: nothing happens
  }
};

PV_QTEST_MAIN(ComboDropTest)
#include "combodrop_qtest.moc"
