// Offsets counting CR LF as two characters against a text document's
// positions, both ways, for CR LF and LF texts.
#include <QTextDocument>
#include <QtTest>

#include "support/qtestmain.h"
#include "platform/ui/crlfoffsets.h"

class CrLfOffsetsTest : public QObject {
  Q_OBJECT
 private slots:
  void bothWays() {
    QTextDocument doc;
    doc.setPlainText("AAA\nBBB\n\nCCC");  // as bytes: AAA CR LF BBB CR LF CR LF CCC
    QCOMPARE(CrLfLength(doc), 15LL);
    QCOMPARE(CrLfLength(doc, 1), 12LL);
    struct Case {
      int position;
      long long offset;
    } cases[] = {{0, 0}, {3, 3}, {4, 5}, {6, 7}, {7, 8}, {8, 10}, {9, 12}, {12, 15}};
    for (const Case& c : cases) {
      QCOMPARE(CrLfOffsetFromPosition(doc, c.position), c.offset);
      QCOMPARE(PositionFromCrLfOffset(doc, c.offset), c.position);
      // A bare-LF text counts positions one to one.
      QCOMPARE(CrLfOffsetFromPosition(doc, c.position, 1), static_cast<long long>(c.position));
      QCOMPARE(PositionFromCrLfOffset(doc, c.position, 1), c.position);
    }
    // Between CR and LF: the end of that line.
    QCOMPARE(PositionFromCrLfOffset(doc, 4), 3);
    QCOMPARE(PositionFromCrLfOffset(doc, 9), 7);  // the empty line's own line end
    // Outside the text.
    QCOMPARE(PositionFromCrLfOffset(doc, -5), 0);
    QCOMPARE(PositionFromCrLfOffset(doc, 99), 12);
    QCOMPARE(CrLfOffsetFromPosition(doc, 99), 15LL);
  }

  void emptyText() {
    QTextDocument doc;
    QCOMPARE(CrLfLength(doc), 0LL);
    QCOMPARE(PositionFromCrLfOffset(doc, 3), 0);
    QCOMPARE(CrLfOffsetFromPosition(doc, 0), 0LL);
  }
};

PV_QTEST_MAIN(CrLfOffsetsTest)
#include "crlfoffsets_qtest.moc"
