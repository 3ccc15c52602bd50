// The Tab the description window sends itself after a pick, after Next and
// Previous and after the plot's Edit: the mark named in the SSN box loads as
// after the user's Tab, whether the window is new, hidden, just back from a
// question or already showing a mark. The questions come up as real modal
// boxes that leave the window inactive (as under a window manager for a
// moment, and for good offscreen), where Qt moves the focus without telling
// the SSN box; a sent Tab used to be lost there, and Save then wrote the
// boxes of another mark, or none, over the mark shown.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "support/modalprompts.h"
#include "../store/startupfixture.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/frmDescText.h"
#include "platform/prompts.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "descwindowfixture.h"

namespace {

std::string Bytes(const DescRecord& r) { return std::string(RecordBytes(r)); }

const char* const kChangesQuestion = "have not been saved";
const char* const kBlankText = "Descriptive text is blank.";

}  // namespace

class SentKeys : public QObject, pvtest::DescMainWindow<pvtest::ModalMessagePrompts> {
  Q_OBJECT

  std::string original_;

  std::string RecordOf(int ssn) const {
    return pvtest::ReadBytes(Des()).substr(static_cast<std::size_t>(ssn) * kDescRecordLength,
                                           kDescRecordLength);
  }
  // Offscreen, no window becomes active again after a modal box: the user's
  // next click does it.
  void Activate() {
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    QTest::qWait(20);
  }
  void Pick(const char* ssn) {
    const int i = f->cboSSN->findText(QString::fromLatin1(ssn), Qt::MatchStartsWith);
    QVERIFY(i >= 0);
    f->cboSSN->setFocus();  // picking from the box puts the focus in it
    emit f->cboSSN->activated(i);
  }
  int Asked(const char* part) const {
    int n = 0;
    for (const std::string& m : prompts->messages()) n += m.find(part) != std::string::npos;
    return n;
  }
  // What Save writes for mark `ssn` after the user typed its SSN and Tab in
  // the active window, on the project as opened.
  std::string TypedAndSaved(int ssn) {
    pvtest::WriteBytes(Des(), original_);
    if (!f->isVisible()) f->show();
    Activate();
    Type(f->cboSSN, std::to_string(ssn).c_str());
    f->cmdSave->click();
    if (f->Model().blnSaveCancelled) return "the typed mark was not saved";
    return RecordOf(ssn);
  }

 private slots:
  void init() {
    LoadMainWindow("sentkeys");
    prompts->giveActivationBack = false;
    prompts->answers["Continue?"] = MsgResult::Yes;
    DescRecord header;
    ClearRecord(header);
    header.SSN = "0000";
    original_ = Bytes(header) + Bytes(pvtest::SavedRecovery("0001", "ALPHA")) +
                Bytes(pvtest::SavedRecovery("0002", "BRAVO")) +
                Bytes(pvtest::SavedRecovery("0003", "CHARLIE"));
    OpenProject(original_);
  }
  void cleanup() { CloseMainWindow(); }

  void sentTabLoadsTheMark_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("mark");  // the mark then shown
    QTest::addColumn<QString>("designation");
    QTest::newRow("pick") << "pick" << 2 << "BRAVO";
    QTest::newRow("pick, No to the changes question") << "pick, No" << 2 << "BRAVO";
    QTest::newRow("pick, No, then another SSN typed is asked about")
        << "pick, No, typed" << 3 << "CHARLIE";
    QTest::newRow("Next") << "Next" << 2 << "BRAVO";
    QTest::newRow("Next after a save that asked") << "Next, asked" << 2 << "BRAVO";
    // A typed SSN does not move the list position: Previous from the first
    // entry loads the first entry.
    QTest::newRow("Previous after a save that asked") << "Previous, asked" << 1 << "ALPHA";
    QTest::newRow("plot Edit, window new") << "Edit, new" << 2 << "BRAVO";
    QTest::newRow("plot Edit, window hidden") << "Edit, hidden" << 2 << "BRAVO";
    QTest::newRow("plot Edit, window showing a mark") << "Edit, open" << 2 << "BRAVO";
    QTest::newRow("plot Edit, just after a message box") << "Edit, after a box" << 2 << "BRAVO";
  }
  void sentTabLoadsTheMark() {
    QFETCH(QString, way);
    QFETCH(int, mark);
    QFETCH(QString, designation);

    if (!way.startsWith("Edit, new")) OpenWindow();
    if (way.startsWith("pick")) {
      Type(f->cboSSN, "1");
      if (way != "pick") {
        Type(f->txtDesignation, "EDITED");
        prompts->answers[kChangesQuestion] = MsgResult::No;
      }
      Pick("0002");
      if (way == "pick, No, typed") {
        QTRY_COMPARE(f->txtDesignation->text(), QString("BRAVO"));
        Activate();
        Type(f->txtDesignation, "EDITED AGAIN");
        Type(f->cboSSN, "3");
      }
    } else if (way.startsWith("Next") || way.startsWith("Previous")) {
      Type(f->cboSSN, way.startsWith("Next") ? "1" : "3");
      if (way.endsWith("asked")) f->TextWindow()->txtViewFile->setPlainText(QString());
      QTest::mouseClick(way.startsWith("Next") ? f->cmdNextSSN : f->cmdPrevSSN, Qt::LeftButton);
      QCOMPARE(Asked(kBlankText), way.endsWith("asked") ? 1 : 0);
    } else {
      if (way == "Edit, hidden") {
        f->cmdCancel->click();  // Exit on an empty window hides it
        QVERIFY(!f->isVisible());
      } else if (way == "Edit, open") {
        Type(f->cboSSN, "3");
      } else if (way == "Edit, after a box") {
        Type(f->cboSSN, "3");
        MsgBox("A message.", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
        QVERIFY(!f->isActiveWindow());
      }
      // The plot window's Edit.
      DescriptionForm()->OpenAtMark(mark);
      f = DescriptionForm();
    }

    QTRY_COMPARE(f->txtDesignation->text(), designation);
    QCOMPARE(f->cboSSN->currentText(), QString("%1").arg(mark, 4, 10, QChar('0')));
    QCOMPARE(f->Model().intLoadedSSN, static_cast<std::int16_t>(mark));
    if (way.startsWith("pick, No")) {
      // Each change of SSN away from changed boxes asked.
      QCOMPARE(Asked(kChangesQuestion), way == "pick, No" ? 1 : 2);
      QCOMPARE(RecordOf(1), original_.substr(kDescRecordLength, kDescRecordLength));
    }
    // Save writes what the mark's own load gives.
    Activate();
    f->cmdSave->click();
    QVERIFY(!f->Model().blnSaveCancelled);
    const std::string saved = RecordOf(mark);
    QCOMPARE(saved, TypedAndSaved(mark));
  }

  // A pick answered Yes saves the mark shown and empties the window; the
  // sent Tab then leaves the focus in the empty SSN box.
  void pickAnsweredYesSavesAndStaysInTheEmptyBox() {
    OpenWindow();
    Type(f->cboSSN, "1");
    Type(f->txtDesignation, "EDITED");
    prompts->answers[kChangesQuestion] = MsgResult::Yes;
    Pick("0002");
    QTest::qWait(50);
    QCOMPARE(Asked(kChangesQuestion), 1);
    DescRecord stored;
    SetRecordBytes(stored, RecordOf(1));
    QCOMPARE(stored.Designation.trimmed(), std::string("EDITED"));
    QCOMPARE(f->cboSSN->currentText(), QString());
    QCOMPARE(f->txtDesignation->text(), QString());
    QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->cboSSN));
    QCOMPARE(RecordOf(2), original_.substr(2 * kDescRecordLength, kDescRecordLength));
  }
};

PV_QTEST_MAIN(SentKeys)
#include "sentkeys_qtest.moc"
