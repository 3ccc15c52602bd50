// Every Parvane window whose boxes act when left, with a button pressed by
// its access key (Alt+letter) right after typing into such a box: what is
// saved, written or computed is what a mouse click on the button gives,
// because the button takes the focus first and the box's leaving runs
// before the Click. Qt's own access key clicked with the box still focused,
// so its leaving never ran. And a box whose validation refuses keeps the
// focus: the button does not act, by mouse or by key.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "support/accesskeys.h"
#include "support/whenmodal.h"
#include "../description/descwindowfixture.h"
#include "../geodesy/toolwindowfixture.h"
#include "description/ui/frmDescription.h"
#include "geodesy/ui/frmGPPC.h"
#include "geodesy/ui/frmGeoInv.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "projectforms/ui/frmPosition.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;

namespace {

// Copies the record's raw bytes into a string, so a whole project file can be built by joining
// records with + and two outcomes can be compared byte for byte.
std::string Bytes(const DescRecord& r) { return std::string(RecordBytes(r)); }

// The record each row's project begins with: cleared, then given SSN 0000. The marks are appended
// straight after it, with no separator, and the Additional Project Data row reads it back as the
// first kDescRecordLength bytes of the file.
std::string Header() {
  DescRecord header;
  ClearRecord(header);
  header.SSN = "0000";
  return Bytes(header);
}

// Where two outcomes first differ, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  // Stops at the first unequal byte, or at the end of the shorter string when one is the beginning
  // of the other, so i is never past the end of either.
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  auto around = [i](const std::string& s) {
    // The excerpt starts 40 bytes before the difference: i = 100 shows bytes 60 to 179. For i = 10
    // it starts at 0, because the unsigned subtraction would wrap round to a huge number and
    // substr would throw.
    const std::size_t from = i < 40 ? 0 : i - 40;
    return s.substr(from, 120);
  };
  return "at byte " + std::to_string(i) + "\n  by key:   [" + around(a) + "]\n  by mouse: [" +
         around(b) + "]";
}

}  // namespace

// Each row is played twice from a newly written project, first by mouse and then by key. Run boils
// down what the press left behind (messages, file bytes, settings or box texts) to one string, and
// the test compares the two strings. Start, Run and Stop share the prompts, the main window and
// the folder.
class AccessKeys : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts;
  std::unique_ptr<frmMain> main;
  fs::path dir;

  std::string Des() const { return (dir / "job.des").string(); }

  // The main window loaded with `bytes` opened as the project job.des.
  void Start(const std::string& bytes) {
    pvtest::IsolateHome();
    // The scripted prompts go in before the main window loads and opens the project, so that
    // questions raised there are answered by the script and do not wait for a person.
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    ResetProgramState();
    dir = pvtest::MakeTempDir("accesskeys");
    const auto folders = pvtest::MakeStartupFolders();
    main = std::make_unique<frmMain>(folders.program);
    main->endProgram = [] {};
    QVERIFY(main->Form_Load());
    main->show();
    pvtest::WriteBytes(Des(), bytes);
    // The path must be queued before File Open is triggered, since the command asks for it while
    // it runs. What was asked during opening is then cleared, so that the row starts with an empty
    // list.
    prompts->textAnswers.push_back(Des());
    main->action("mnuFileOpen")->trigger();
    prompts->asked.clear();
  }
  // Runs between the two plays of a row and again from cleanup, so it must cope with windows that
  // were never opened. The Existing functions can return null, which delete accepts; the two data
  // set forms are asked for only when loaded. The folder goes last, after the windows that worked
  // on its file.
  void Stop() {
    delete ExistingDescriptionForm();
    delete ExistingGPPCForm();
    delete ExistingGeoInvForm();
    if (IsDataSetFormLoaded()) delete DataSetForm();
    if (IsHorzDataSetFormLoaded()) delete HorzDataSetForm();
    main.reset();
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ResetProgramState();
    fs::remove_all(dir);
  }
  std::string Messages() const {
    std::string out;
    for (const std::string& m : prompts->messages()) out += "[" + m + "]";
    return out;
  }
  // Returns null when the window is missing or does not become active. A box has the focus in Qt's
  // sense only in the active window, so the focus checks that follow depend on this wait.
  frmDescription* OpenDescriptionWindow() {
    main->action("mnuEditDesc")->trigger();
    frmDescription* f = ExistingDescriptionForm();
    if (!f || !QTest::qWaitForWindowActive(f)) return nullptr;
    QTest::qWait(100);  // activation's Tab leaves the empty SSN box and comes back
    return f;
  }

  // One row's typing and press; `out` gets what the press left behind.
  void Run(const QString& row, bool byKey, std::string& out) {
    // Rows are chosen by the start of their name; the two description rows share this opening and
    // part at the full name below. A failed QVERIFY in here returns from Run alone, so the caller
    // has to look at currentTestFailed.
    if (row.startsWith("description")) {
      Start(Header() + Bytes(pvtest::SavedRecovery("0001", "ALPHA")) +
            Bytes(pvtest::SavedRecovery("0002", "BRAVO")));
      frmDescription* f = OpenDescriptionWindow();
      QVERIFY(f);
      QTRY_VERIFY(f->cboSSN->hasFocus());
      if (row == "description, SSN typed, Save") {
        // Leaving the SSN box is what acts on the typed number, as the Tab in the other branch
        // shows. Save is pressed with 2 still pending, so a skipped leaving would show in the
        // messages or the file.
        pvtest::TypeInto(f->cboSSN, "2");
        pvtest::PressButton(f->cmdSave, byKey);
        out = Messages() + pvtest::ReadBytes(Des());
      } else {
        // A blank D/R code refuses to be left.
        pvtest::TypeInto(f->cboSSN, "1");
        // Waits until ALPHA is on the screen, so that the blank code is put into a loaded mark and
        // the refusal comes from the D/R box alone.
        QTest::keyClick(f->cboSSN->lineEdit(), Qt::Key_Tab);
        QTRY_COMPARE(f->txtDesignation->text(), QString("ALPHA"));
        f->cboDRCode->setFocus();
        QTRY_VERIFY(f->cboDRCode->hasFocus());
        f->cboDRCode->setEditText(" ");
        // If the button did act, the modal window it opens would hold up the test. The answerer
        // closes it and keeps its name in shown, which turns a wrong press into a readable
        // difference.
        pvtest::ModalAnswerer close([](QWidget* modal) {
          if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
        });
        pvtest::PressButton(f->cmdPos, byKey);
        out = "windows shown [" + close.shown.join(",").toStdString() + "], focus in " +
              (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                           : std::string("none"));
      }
    } else if (row.startsWith("Additional Project Data")) {
      Start(Header());
      DataSetForm()->SetUpForm("des");
      frmHorzDataSet* h = HorzDataSetForm();
      h->cboEllipsoid->setEditText("CLARK 1866");
      h->txtDtStart->setText("20240115");
      h->txtDtComp->setText("20240620");
      h->show();
      pvtest::TypeInto(h->cboHDatum, "n8x");
      pvtest::PressButton(h->cmdOkay, byKey);
      out = Messages() + "setting " + GetSetting("Parvane", "Settings", "HDatum") + ", header " +
            pvtest::ReadBytes(Des()).substr(0, kDescRecordLength);
    } else if (row.startsWith("Positional Data")) {
      Start(Header());
      strDefHemi1 = "N";
      strDefHemi2 = "W";
      strDefHDatum = "83";
      // CurDesc is program-wide and is part of the outcome, so it is emptied first: what it holds
      // after Close then comes from this window.
      ClearDescRecord();
      frmPosition p;
      p.txtLatitude->setText("384512.12");
      p.txtHemi1->setText("N");
      p.txtHemi2->setText("W");
      p.cboHDatum->setEditText("83");
      p.show();
      pvtest::TypeInto(p.txtLongitude, "771234.12");
      pvtest::PressButton(p.cmdClose, byKey);
      out = Messages() + "tag " + p.Tag.toStdString() + ", " + Bytes(CurDesc);
    } else if (row.startsWith("GPPC")) {
      Start(Header() +
            pvtest::ToolMarkBytes({"0012", "FLINDERS", "391234.56789", "0771234.56789", "N", "30.12", "-32.50"}) +
            pvtest::ToolMarkBytes({"0013", "BUNINYONG", "373910.15610", "0760424.61610"}));
      main->action("mnuGPPC")->trigger();
      frmGPPC* g = ExistingGPPCForm();
      QVERIFY(g && g->isVisible());
      const int i = g->cboSource->findText("0012", Qt::MatchStartsWith);
      QVERIFY(i >= 0);
      // Qt sends activated only for a choice made by the user, so the signal is sent by hand to
      // have 0012 taken up as the source.
      Q_EMIT g->cboSource->activated(i);
      g->cboDestination->setEditText("0031");
      g->txtStaName->setText("COPY");
      // The source changes from 0012 to 13 by typing only. If the leaving were skipped, Save would
      // copy FLINDERS instead of BUNINYONG to 0031 and the files would differ.
      pvtest::TypeInto(g->cboSource, "13");
      pvtest::PressButton(g->cmdSave, byKey);
      out = Messages() + pvtest::ReadBytes(Des());
    } else if (row.startsWith("Geodetic Forward/Inverse")) {
      Start(Header() +
            pvtest::ToolMarkBytes({"0012", "FLINDERS", "375703.72030", "2153430.47560", "N", "62.6", "", "2"}) +
            pvtest::ToolMarkBytes({"0013", "BUNINYONG", "373910.15610", "2160424.61610"}) +
            pvtest::ToolMarkBytes({"0014", "SMYTHE", "374500.00000", "2161000.00000"}));
      main->action("mnuGeoInv")->trigger();
      frmGeoInv* g = ExistingGeoInvForm();
      QVERIFY(g && g->isVisible());
      for (QComboBox* box : {g->cboSSN, g->cboToSSN}) {
        const int i = box->findText(box == g->cboSSN ? "0012" : "0013", Qt::MatchStartsWith);
        QVERIFY(i >= 0);
        Q_EMIT box->activated(i);
      }
      g->OptInverse->click();
      // 0013 is already taken up as the To mark when 14 is typed over it. A Compute that ran
      // before the leaving would work with 0013's position, which the latitude, longitude,
      // distance and azimuth in the outcome would give away.
      pvtest::TypeInto(g->cboToSSN, "14");
      pvtest::PressButton(g->cmdCompute, byKey);
      out = Messages() + "to " + g->cboToSSN->currentText().toStdString() + " " +
            g->txtToLat->text().toStdString() + " " + g->txtToLon->text().toStdString() +
            ", distance " + g->txtEllpDistM->text().toStdString() + ", azimuth " +
            g->txtFdAz->text().toStdString();
    } else {
      QFAIL("no such row");
    }
  }

 private Q_SLOTS:
  void cleanup() { Stop(); }

  void accessKeyActsAsTheMouseClick_data() {
    QTest::addColumn<QString>("row");
    // What both give, where the mouse alone used to be wrong too.
    QTest::addColumn<QString>("expected");
    QTest::newRow("description, SSN typed, Save") << "description, SSN typed, Save" << "";
    QTest::newRow("description, D/R blank, Position")
        << "description, D/R blank, Position" << "windows shown [], focus in cboDRCode";
    QTest::newRow("Additional Project Data, datum typed, Okay")
        << "Additional Project Data, datum typed, Okay" << "";
    QTest::newRow("Positional Data, longitude typed, Close")
        << "Positional Data, longitude typed, Close" << "";
    QTest::newRow("GPPC, source typed, Save") << "GPPC, source typed, Save" << "";
    QTest::newRow("Geodetic Forward/Inverse, To SSN typed, Comp")
        << "Geodetic Forward/Inverse, To SSN typed, Comp" << "";
  }
  void accessKeyActsAsTheMouseClick() {
    QFETCH(QString, row);
    QFETCH(QString, expected);
    std::string byMouse, byKey;
    Run(row, false, byMouse);
    if (QTest::currentTestFailed()) return;
    // The second play must not find the file, settings or windows the first one left; cleanup does
    // the same for the second play, also after an early return.
    Stop();
    Run(row, true, byKey);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(byKey == byMouse, FirstDifference(byKey, byMouse).c_str());
    // An empty expected text means that agreement of the two plays is enough. The D/R row needs
    // its exact text, because two plays that both opened the position window would agree as well.
    if (!expected.isEmpty()) QCOMPARE(QString::fromStdString(byMouse), expected);
  }
};

PV_QTEST_MAIN(AccessKeys)
#include "accesskeys_qtest.moc"
