// The text window's caption from the main window as a user sees it: a stored
// mark loaded by its SSN names its designation ("Descriptive text for ..."),
// whether it is a recovery or a newly set mark; a new mark has the window's
// own caption.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "support/whenmodal.h"
#include "../store/startupfixture.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/frmDescText.h"
#include "platform/prompts.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "descwindowfixture.h"

namespace {

std::string Record(const char* ssn, const char* designation, const char* drCode) {
  DescRecord r = pvtest::StoredRecovery(ssn, designation);
  r.DRCode = drCode;
  if (drCode[0] != 'R') {
    r.RecCode = " ";
    r.Condition = "S";
  }
  r.Country = "US";
  r.State = "MD";
  r.NewText = "SET IN CONCRETE.";
  return std::string(RecordBytes(r));
}

}  // namespace

class TextWindowCaption : public QObject, pvtest::DescMainWindow<ScriptedPrompts> {
  Q_OBJECT

  // Text, the caption read, the text window closed.
  QString CaptionOfText() {
    QString caption;
    pvtest::WhenModal([&caption](QWidget* modal) {
      caption = modal->windowTitle();
      if (auto* text = qobject_cast<frmDescText*>(modal)) text->cmdClose->click();
      else modal->close();
    });
    f->cmdTextForm->click();
    return caption;
  }

  void OpenOn(const char* ssn) {
    DescRecord header;
    ClearRecord(header);
    header.SSN = "0000";
    OpenProject(std::string(RecordBytes(header)) + Record("0012", "SMITH 1932", "D") +
                Record("0013", "JONES", "R"));
    OpenWindow();
    Type(f->cboSSN, ssn);
  }

 private slots:
  void init() { LoadMainWindow("textcaption"); }
  void cleanup() { CloseMainWindow(); }

  void storedNewlySetMarkNamesItsDesignation() {
    OpenOn("12");
    QCOMPARE(f->txtDesignation->text(), QString("SMITH 1932"));
    QCOMPARE(CaptionOfText(), QString("Descriptive text for SMITH 1932"));
  }

  void storedRecoveryNamesItsDesignation() {
    OpenOn("13");
    QCOMPARE(f->txtDesignation->text(), QString("JONES"));
    QCOMPARE(CaptionOfText(), QString("Descriptive text for JONES"));
  }

  // A new mark has no designation yet: the window's own caption.
  void newMarkHasTheWindowsOwnCaption() {
    OpenOn("20");
    Type(f->cboDRCode, "D");
    QCOMPARE(CaptionOfText(), QString("F7 - View All Historical Text"));
  }
};

PV_QTEST_MAIN(TextWindowCaption)
#include "textcaption_qtest.moc"
