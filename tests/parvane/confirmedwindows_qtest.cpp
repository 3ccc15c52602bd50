// Commands that take the project data from the two project data windows
// (File > Export > GEODDESC, File > Import > Unified) take only what the
// user confirmed there: a window closed with Esc, Cancel or its close box,
// or never opened, gives nothing, and the header as stored stands.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "support/qtestmain.h"
#include "../exchange/unifiedmarks.h"
#include "parvane/ui/frmmain.h"
#include "platform/oldtext.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "support/projectrecords.h"
#include "support/whenmodal.h"
#include "mainwindowharness.h"

namespace fs = std::filesystem;
using namespace unifiedtest;

namespace {

// The three-mark project with a header the windows hold in full: an
// ellipsoid, dates, a chief of party and a photo folder.
DescRecord ConfirmHeader() {
  DescRecord h = ThreeMarksHeader();
  std::string text(h.NewText.view());
  const std::string cop = "ROE, R";
  text.replace(kHdrCOPName.start - 1, cop.size(), cop);
  h.NewText = text;
  h.EDatum = "66";
  h.HDatum = "83";
  h.DateSet = "20240115";
  h.DateRecovered = "20240620";
  h.History = "/photos/bay/";
  return h;
}

std::string ConfirmProjectBytes() { return pvtest::ProjectBytes(ConfirmHeader(), ThreeMarks()); }

using pvtest::WithHeaderSpan;

// How a project data window is left.
enum class Leave { Esc, CloseBox, Cancel, Ok };

void LeaveWindow(QWidget* modal, Leave how) {
  switch (how) {
    case Leave::Esc: {
      QWidget* at = modal->focusWidget() ? modal->focusWidget() : modal;
      QTest::keyClick(at, Qt::Key_Escape);
      break;
    }
    case Leave::CloseBox:
      modal->close();
      break;
    case Leave::Cancel:
      if (auto* hz = qobject_cast<frmHorzDataSet*>(modal)) hz->cmdCancel->click();
      else modal->close();
      break;
    case Leave::Ok:
      if (auto* ds = qobject_cast<frmDataSet*>(modal)) ds->cmdOkay->click();
      if (auto* hz = qobject_cast<frmHorzDataSet*>(modal)) hz->cmdOkay->click();
      break;
  }
}

}  // namespace

class ConfirmedWindowsTest : public QObject, pvtest::MainWindowHarness {
  Q_OBJECT

  fs::path Des() const { return dir / "bay.des"; }

  void OpenBay() {
    Load();
    pvtest::WriteBytes(Des(), ConfirmProjectBytes());
    prompts->textAnswers.push_back(Des().string());
    w->action("mnuFileOpen")->trigger();
    QCOMPARE(strDesFileName, Des().string());
    prompts->asked.clear();
    prompts->fileRequests.clear();
  }

  // Edit > Project Data: values typed into both windows, each then left as
  // given.
  void EditProjectData(Leave dataSet, Leave horz) {
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      if (auto* ds = qobject_cast<frmDataSet*>(modal)) {
        ds->txtJobCode->setText("ZZ");
        ds->txtProjTitle->setPlainText("TYPED AND LEFT");
        ds->txtCOPName->setText("TYPED, NAME");
        ds->txtPhotoDir->setText("/typed/photos/");
        LeaveWindow(modal, dataSet);
      } else if (auto* hz = qobject_cast<frmHorzDataSet*>(modal)) {
        hz->cboEllipsoid->setEditText("GRS-80");
        hz->txtDtStart->setText("20250101");
        LeaveWindow(modal, horz);
      }
    });
    w->action("mnuEditProj")->trigger();
  }

 private slots:
  void init() { Start("confirm"); }
  void cleanup() { Stop(); }

  // Before File > Export > GEODDESC the project data windows were never
  // opened, or closed without OK/Okay; at the export the user either
  // confirms the project data as shown or corrects the job code first. The
  // header on disk then holds the stored record plus that correction only,
  // and the unified file carries the stored title.
  void exportTakesOnlyWhatWasConfirmed_data() {
    QTest::addColumn<bool>("edited");  // Edit > Project Data before the export
    QTest::addColumn<int>("dataSet");  // how its windows were left
    QTest::addColumn<int>("horz");
    QTest::addColumn<QString>("correction");  // job code typed at the export
    auto row = [](const char* name, bool edited, Leave ds, Leave hz, const char* correction) {
      QTest::newRow(name) << edited << int(ds) << int(hz) << QString(correction);
    };
    row("never opened", false, Leave::Esc, Leave::Esc, "");
    row("Esc in both", true, Leave::Esc, Leave::Esc, "");
    row("Esc, then Cancel", true, Leave::Esc, Leave::Cancel, "");
    row("close box in both", true, Leave::CloseBox, Leave::CloseBox, "");
    row("OK, then Cancel", true, Leave::Ok, Leave::Cancel, "");
    row("OK, then Esc", true, Leave::Ok, Leave::Esc, "");
    row("Esc in both, then a correction", true, Leave::Esc, Leave::Esc, "77");
    row("OK, then Cancel, then a correction", true, Leave::Ok, Leave::Cancel, "77");
  }
  void exportTakesOnlyWhatWasConfirmed() {
    QFETCH(bool, edited);
    QFETCH(int, dataSet);
    QFETCH(int, horz);
    QFETCH(QString, correction);
    OpenBay();
    const std::string stored = pvtest::HeaderBytes(Des());
    if (edited) EditProjectData(Leave(dataSet), Leave(horz));
    QCOMPARE(pvtest::HeaderBytes(Des()), stored);
    prompts->asked.clear();

    QString shownTitle, shownJob;
    pvtest::WhenModal([&](QWidget*) {
      shownTitle = DataSetForm()->txtProjTitle->toPlainText();
      shownJob = DataSetForm()->txtJobCode->text();
      if (!correction.isEmpty()) DataSetForm()->txtJobCode->setText(correction);
      DataSetForm()->cmdOkay->click();
    });
    w->action("mnuExportTvl")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Tarvel File Complete!"});
    // The window showed the stored record.
    QCOMPARE(shownTitle.toStdString(), TrimBlanks(HeaderText(ConfirmHeader(), kHdrTitle)));
    QCOMPARE(shownJob.toStdString(), TrimBlanks(HeaderText(ConfirmHeader(), kHdrJobCode)));
    const std::string want =
        correction.isEmpty() ? stored : WithHeaderSpan(stored, kHdrJobCode, correction.toStdString());
    QCOMPARE(pvtest::HeaderBytes(Des()), want);
    const std::string ha = pvtest::ReadBytes(dir / "bay_ha.txt");
    QVERIFY2(ha.find("*01*" + std::string(70, 'A')) != std::string::npos, ha.substr(0, 400).c_str());
    QVERIFY2(ha.find("QZV AGENCY") != std::string::npos, ha.substr(0, 400).c_str());
  }

  // The D-file check's date question, asked after Edit > Project Data was
  // left with OK and then Esc (Additional Project Data unloaded), proposes
  // the start date as stored and makes no window of its own; the export
  // that follows writes the header as stored.
  void theDFileCheckProposesTheStoredStartDate() {
    OpenBay();
    const std::string stored = pvtest::HeaderBytes(Des());
    {
      pvtest::ModalAnswerer answer([](QWidget* modal) {
        LeaveWindow(modal, qobject_cast<frmDataSet*>(modal) ? Leave::Ok : Leave::Esc);
      });
      w->action("mnuEditProj")->trigger();
    }
    // Scripted prompts that keep the text each input box proposes.
    class ProposingPrompts : public ScriptedPrompts {
     public:
      std::vector<std::string> proposed;
      bool input(const std::string& prompt, const std::string& title, const std::string& def,
                 std::string& answer) override {
        proposed.push_back(def);
        return ScriptedPrompts::input(prompt, title, def, answer);
      }
    };
    auto proposing = std::make_shared<ProposingPrompts>();
    prompts = proposing;
    InstallPrompts(prompts);
    pvtest::WriteBytes(dir / "other.dsc", "X");
    prompts->textAnswers.push_back((dir / "other.dsc").string());
    prompts->messageAnswers.push_back(MsgResult::No);
    w->action("mnuChkDsc")->trigger();  // the date left empty ends the check
    QCOMPARE(proposing->proposed, std::vector<std::string>{"20240115"});
    QVERIFY(!IsHorzDataSetFormLoaded());
    prompts->asked.clear();
    pvtest::WhenModal([&](QWidget*) { DataSetForm()->cmdOkay->click(); });
    w->action("mnuExportTvl")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Tarvel File Complete!"});
    QCOMPARE(pvtest::HeaderBytes(Des()), stored);
  }

  // File > Import > Unified after Edit > Project Data left without a
  // confirmation: the header keeps what the unified file does not carry
  // (chief of party's name, photo folder, ellipsoid) as stored; and the
  // project data window then shows the header the import wrote.
  void importTakesOnlyWhatWasConfirmed_data() {
    QTest::addColumn<int>("dataSet");
    QTest::addColumn<int>("horz");
    QTest::newRow("OK, then Cancel") << int(Leave::Ok) << int(Leave::Cancel);
    QTest::newRow("OK, then Esc") << int(Leave::Ok) << int(Leave::Esc);
    QTest::newRow("Esc in both") << int(Leave::Esc) << int(Leave::Esc);
    QTest::newRow("close box in both") << int(Leave::CloseBox) << int(Leave::CloseBox);
  }
  void importTakesOnlyWhatWasConfirmed() {
    QFETCH(int, dataSet);
    QFETCH(int, horz);
    OpenBay();
    EditProjectData(Leave(dataSet), Leave(horz));
    prompts->asked.clear();
    fs::copy_file(pvtest::FixturesDir() / "exchange" / "threemarks_ha.txt", dir / "field.ha");
    prompts->textAnswers.push_back((dir / "field.ha").string());
    w->action("mnuImpUnified")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{(dir / "field.ha").string() + " Imported!"});
    DescRecord header;
    SetRecordBytes(header, pvtest::HeaderBytes(Des()));
    QCOMPARE(TrimBlanks(HeaderText(header, kHdrCOPName)), std::string("ROE, R"));
    QCOMPARE(header.History.trimmed(), std::string("/photos/bay/"));
    QCOMPARE(header.EDatum.str(), std::string("66"));
    QCOMPARE(TrimBlanks(HeaderText(header, kHdrJobCode)), TrimBlanks(HeaderText(ConfirmHeader(), kHdrJobCode)));
  }

  // Data Set Information after Import > Unified shows the header as the
  // import wrote it, a title confirmed before the import included.
  void theWindowShowsTheHeaderAnImportWrote() {
    OpenBay();
    EditProjectData(Leave::Ok, Leave::Ok);
    DescRecord header;
    SetRecordBytes(header, pvtest::HeaderBytes(Des()));
    QCOMPARE(TrimBlanks(HeaderText(header, kHdrTitle)), std::string("TYPED AND LEFT"));
    EditProjectData(Leave::Esc, Leave::Esc);
    fs::copy_file(pvtest::FixturesDir() / "exchange" / "threemarks_ha.txt", dir / "field.ha");
    prompts->textAnswers.push_back((dir / "field.ha").string());
    w->action("mnuImpUnified")->trigger();
    SetRecordBytes(header, pvtest::HeaderBytes(Des()));
    const std::string imported = TrimBlanks(HeaderText(header, kHdrTitle));
    QCOMPARE(imported, std::string(70, 'A') + " " + std::string(70, 'B') + " CCC");

    QString shown;
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      if (auto* ds = qobject_cast<frmDataSet*>(modal)) shown = ds->txtProjTitle->toPlainText();
      LeaveWindow(modal, Leave::Esc);
    });
    w->action("mnuEditProj")->trigger();
    QCOMPARE(shown.toStdString(), imported);
  }
};

PV_QTEST_MAIN(ConfirmedWindowsTest)
#include "confirmedwindows_qtest.moc"
