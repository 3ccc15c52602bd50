// Work typed into one of Lumbrate's editing windows is never dropped without
// the user's word. Every such window (the field-file and observation-file
// record editors, the RI record editor, the two reset windows, the abstract
// dialog and the report text window) is modal while it is up: the main
// window's commands, another record and the program's Exit cannot reach it
// until it is closed. So the ways left are its own: Esc and the close box.
// Esc either does nothing (the typed text stays on screen) or is the
// window's own Cancel; the close box is always its Cancel: the window hides
// with an empty Tag, and the caller keeps what it had.
#include <QLineEdit>
#include <QTextEdit>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>

#include "support/qtestmain.h"
#include "../leveling/editors/lvleditorlines.h"
#include "../leveling/editors/tvleditorlines.h"
#include "leveling/build/ui/frmAbstract.h"
#include "leveling/editors/ui/frmRIEdit.h"
#include "leveling/editors/ui/frmTVLEditor.h"
#include "leveling/editors/ui/frmlvlEditor.h"
#include "leveling/editors/ui/resetwindows.h"
#include "lumbrate/ui/frmRptData.h"

namespace {

struct HeldWindow {
  std::unique_ptr<QDialog> form;
  std::function<std::string()> tag;
};

HeldWindow MakeHeldWindow(const QString& name) {
  HeldWindow w;
  if (name == "frmlvlEditor") {
    auto* f = new frmlvlEditor;
    f->SetUpForm(pvtest::kLvlB, 2);
    w.tag = [f] { return f->Tag; };
    w.form.reset(f);
  } else if (name == "frmTVLEditor") {
    auto* f = new frmTVLEditor;
    f->SetUpForm(pvtest::kTvl41, 2);
    w.tag = [f] { return f->Tag; };
    w.form.reset(f);
  } else if (name == "frmRIEdit") {
    auto* f = new frmRIEdit;
    f->SetUpForm("TX,301,a1, note");
    w.tag = [f] { return f->Tag; };
    w.form.reset(f);
  } else if (name == "frmRstObs") {
    auto* f = new frmRstObs;
    w.tag = [f] { return f->Tag; };
    w.form.reset(f);
  } else if (name == "frmRstGenInfo") {
    auto* f = new frmRstGenInfo;
    w.tag = [f] { return f->Tag; };
    w.form.reset(f);
  } else if (name == "frmAbstract") {
    auto* f = new frmAbstract;
    w.tag = [f] { return f->Tag.toStdString(); };
    w.form.reset(f);
  } else if (name == "frmRptData") {
    auto* f = new frmRptData;
    w.tag = [f] { return f->Tag; };
    w.form.reset(f);
  }
  return w;
}

// The first box the user can type into, given a held edit.
QWidget* HoldAnEdit(QDialog& form) {
  for (QLineEdit* box : form.findChildren<QLineEdit*>()) {
    if (!box->isVisibleTo(&form) || box->isReadOnly()) continue;
    box->setText("HELD");
    return box;
  }
  for (QTextEdit* box : form.findChildren<QTextEdit*>()) {
    if (!box->isVisibleTo(&form) || box->isReadOnly()) continue;
    box->setPlainText("HELD");
    return box;
  }
  return nullptr;
}

QString TextOfBox(QWidget* box) {
  if (auto* e = qobject_cast<QLineEdit*>(box)) return e->text();
  if (auto* t = qobject_cast<QTextEdit*>(box)) return t->toPlainText();
  return {};
}

}  // namespace

class LumbrateHeldWorkTest : public QObject {
  Q_OBJECT

 private slots:
  void heldWorkIsKeptOrCancelledByTheWindowsOwnWay_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("path");
    // "stays": the window is still up with the typed text;
    // "cancel": the window's own Cancel (hidden, empty Tag).
    QTest::addColumn<QString>("outcome");
    const struct {
      const char* window;
      const char* esc;
    } windows[] = {
        {"frmlvlEditor", "stays"},  {"frmTVLEditor", "cancel"}, {"frmRIEdit", "cancel"},
        {"frmRstObs", "stays"},     {"frmRstGenInfo", "stays"}, {"frmAbstract", "cancel"},
        {"frmRptData", "stays"},
    };
    for (const auto& w : windows) {
      QTest::addRow("%s Esc", w.window) << w.window << "Esc" << w.esc;
      QTest::addRow("%s close box", w.window) << w.window << "CloseBox" << "cancel";
    }
  }

  void heldWorkIsKeptOrCancelledByTheWindowsOwnWay() {
    QFETCH(QString, window);
    QFETCH(QString, path);
    QFETCH(QString, outcome);
    HeldWindow w = MakeHeldWindow(window);
    QVERIFY(w.form);
    QDialog& form = *w.form;
    // The window makes itself modal, whoever shows it.
    QVERIFY(form.isModal());
    bool wasModal = false;
    bool held = false;
    bool shownAfter = true;
    QString textAfter;
    QTimer::singleShot(0, &form, [&] {
      wasModal = QApplication::activeModalWidget() == &form;
      QWidget* box = HoldAnEdit(form);
      held = box && TextOfBox(box) == "HELD";
      if (!held) {
        form.hide();
        return;
      }
      box->setFocus();
      if (path == "Esc")
        QTest::keyClick(box, Qt::Key_Escape);
      else
        form.close();
      shownAfter = form.isVisible();
      textAfter = TextOfBox(box);
      if (form.isVisible()) form.hide();
    });
    form.exec();
    QVERIFY(wasModal);
    QVERIFY2(held, "no box took the edit");
    if (outcome == "stays") {
      QVERIFY(shownAfter);
      QCOMPARE(textAfter, QString("HELD"));
    } else {
      QVERIFY(!shownAfter);
      QCOMPARE(w.tag(), std::string());
    }
  }
};

PV_QTEST_MAIN(LumbrateHeldWorkTest)
#include "heldwork_qtest.moc"
