#pragma once
// One reset mark entered as a user enters it: the general form filled and
// confirmed, then the forward and the backward running windows, each
// answered when it shows modally (support/whenmodal.h).
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "leveling/editors/ui/resetwindows.h"
#include "support/whenmodal.h"

namespace pvtest {

// The general form's boxes after the state, as the user fills them.
inline void RstGeneralBoxes(frmRstGenInfo* g, const char* origDesig,
                            const char* title = "RESET OF K 123", const char* units = "F") {
  g->txtCOP->setText("ABC");
  g->txtProjTitle->setText(title);
  g->cboOrigDesig->setEditText(origDesig);
  g->txtPID->setText("AB1234");
  g->txtYrSet->setText("1934");
  g->txtOrigElev->setText("100.000");
  g->cboUnits->setEditText(units);
  g->cboDesig->setEditText("K 123 RESET");
  g->txtNewYrSet->setText("2026");
  g->txtNewElev->setText("101.230");
}

// Fills the general form as the user would and confirms it.
inline void RstFillGeneral(QWidget* modal, const char* origDesig,
                           const char* title = "RESET OF K 123", const char* units = "F") {
  auto* g = qobject_cast<frmRstGenInfo*>(modal);
  QVERIFY(g);
  g->cboState->setEditText("MD");
  g->cboState_LostFocus();
  RstGeneralBoxes(g, origDesig, title, units);
  g->cmdOkay->click();
}

// One set-up of `running` whose backsight and foresight give the elevation
// difference `diff` ("1.234", "-1.226"), the foresight left as the user
// leaves it.
inline void RstReadings(frmRstObs* running, const char* diff) {
  const QString d = QString::fromLatin1(diff);
  const bool down = d.startsWith('-');
  running->txtPlus[0]->setText(down ? QString("0.000") : d);
  running->txtMinus[1]->setText(down ? d.mid(1) : QString("0.000"));
  running->txtMinus_LostFocus(2);
}

// The forward and then the backward running with their elevation
// differences; `units` in the forward window.
inline void RstRunnings(const char* units, const char* forward, const char* backward,
                 const char* origDesig = "K 123") {
  pvtest::WhenModal([=](QWidget* modal) {
    auto* f = qobject_cast<frmRstObs*>(modal);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QString("Reset Leveling Observations - Forward Running"));
    QCOMPARE(f->txtRemarks[0]->text(), QString(origDesig));
    QCOMPARE(f->txtElev[0]->text(), QString("100.000"));
    f->txtObs->setText("J OBSERVER");
    f->cboUnits->setEditText(units);
    RstReadings(f, forward);
    pvtest::WhenModal([=](QWidget* modal2) {
      auto* b = qobject_cast<frmRstObs*>(modal2);
      QVERIFY(b);
      QCOMPARE(b->txtObs->text(), QString("J OBSERVER"));
      QCOMPARE(b->txtRemarks[0]->text(), QString("K 123 RESET"));
      RstReadings(b, backward);
      b->cmdOkay->click();
    });
    f->cmdOkay->click();
  });
}

}  // namespace pvtest
