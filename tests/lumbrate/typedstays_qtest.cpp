// Lumbrate's windows that stay open beside the main window keep what the
// user typed into them when a command of the main window shows or fills
// them again: the typed text stays, or the user is asked before it goes,
// and what the window then writes is what the user typed.
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "support/qtestmain.h"
#include "viewerfixture.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmFTP.h"
#include "leveling/common/marktabletestutil.h"
#include "leveling/editors/ui/resetwindows.h"
#include "leveling/common/programwide.h"
#include "leveling/refraction/ui/frmSunPos.h"
#include "leveling/refraction/ui/frmTimeZoneInfo.h"
#include "lumbrate/ui/frmTarvel6.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "support/otherprogram.h"
#include "support/whenmodal.h"
#include "vertobslines.h"

namespace fs = std::filesystem;

namespace {

const char* const kTypedTitle = "Lumbrate";
const std::string kTypedObs = "000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n000020*15*NOTE\r\n";
const char* const kPathsQuestion =
    "The paths you typed or browsed are not the open observation file's.\r\n"
    "Show the open observation file's paths?";

QString QS(const std::string& s) { return QString::fromStdString(s); }

void TypeOver(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
}

}  // namespace

class TypedStaysTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path dir;

  frmTarvel6* ShowTarvel6() {
    w->action("mnuHgzToTarvel6")->trigger();
    return w->findChild<frmTarvel6*>("frmTarvel6");
  }

 private slots:
  void init() {
    LoadMainWindow(kTypedTitle);
    w->showModal = [](QDialog&) {};
    dir = pvtest::MakeTempDir("typed");
    pvtest::WriteBytes(dir / "LINE1.hgz", kTypedObs);
    pvtest::WriteBytes(dir / "MINE.hgz", kTypedObs);
    pvtest::WriteBytes(dir / "marks", "");
    SaveSetting(kTypedTitle, "Settings", "Tarvel6Library", PV_FAKE_TARVEL6_COPY);
    SyncSettings(kTypedTitle);
  }

  void cleanup() {
    CloseMainWindow();
    fs::remove_all(dir);
  }

  // The conversion window on screen with paths the user gave, and the
  // Translate menu's command again (or another open): the paths stay
  // unless the user answers Yes; Convert then writes the file the boxes
  // name.
  void tarvel6KeepsThePathsTheUserGave_data() {
    QTest::addColumn<bool>("fileOpen");    // LINE1.hgz open when the window is shown
    QTest::addColumn<QString>("given");    // "typed", "browsed", "typed the open file's"
    QTest::addColumn<QString>("cause");    // "menu" again, or "open" another file
    QTest::addColumn<int>("answer");       // to the question, when asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("shown");    // the input box afterwards: "mine" or "open"
    const int no = static_cast<int>(MsgResult::No), yes = static_cast<int>(MsgResult::Yes);
    QTest::newRow("typed, menu again, No") << true << "typed" << "menu" << no << true << "mine";
    QTest::newRow("browsed, menu again, No") << true << "browsed" << "menu" << no << true << "mine";
    QTest::newRow("typed, menu again, Yes") << true << "typed" << "menu" << yes << true << "open";
    QTest::newRow("no file open, typed, menu again, No")
        << false << "typed" << "menu" << no << true << "mine";
    QTest::newRow("typed the open file's paths, menu again")
        << true << "typed the open file's" << "menu" << no << false << "open";
    QTest::newRow("typed, another file opened") << true << "typed" << "open" << no << false << "mine";
  }
  void tarvel6KeepsThePathsTheUserGave() {
    QFETCH(bool, fileOpen);
    QFETCH(QString, given);
    QFETCH(QString, cause);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QString, shown);
    const std::string line1 = (dir / "LINE1.hgz").string(), mine = (dir / "MINE.hgz").string();
    if (fileOpen) OpenObsWithProject(line1, (dir / "marks").string());
    frmTarvel6* t = ShowTarvel6();
    QVERIFY(t && t->isVisible());
    if (given == "browsed") {
      s->textAnswers = {mine};
      t->Command1->click();
    } else {
      const std::string input = given == "typed" ? mine : line1;
      TypeOver(t->Text1, QS(input));
      TypeOver(t->Text2, QS(fs::path(input).replace_extension(".d6in").string()));
    }
    s->asked.clear();
    s->messageAnswers = {static_cast<MsgResult>(answer)};
    if (cause == "menu") {
      ShowTarvel6();
    } else {
      const std::string other = (dir / "NET2.hgz").string();
      pvtest::WriteBytes(other, kTypedObs);
      OpenObsWithProject(other, (dir / "marks").string());
    }
    QVERIFY(t->isVisible());
    const bool wasAsked = s->messages() == std::vector<std::string>{kPathsQuestion};
    QCOMPARE(wasAsked, asked);
    if (!asked) QVERIFY(s->messages().empty());
    const std::string expected = shown == "mine" ? mine : line1;
    QCOMPARE(t->Text1->text(), QS(expected));
    const fs::path output = fs::path(expected).replace_extension(".d6in");
    QCOMPARE(t->Text2->text(), QS(output.string()));

    // Convert writes the file the boxes name, from the file they name.
    s->asked.clear();
    s->messageAnswers = {MsgResult::Ok};
    t->Command2->click();
    QCOMPARE(s->messages(), std::vector<std::string>{"Done!"});
    QVERIFY(fs::exists(output));
    const fs::path notAsked = shown == "mine" ? dir / "LINE1.d6in" : dir / "MINE.d6in";
    QVERIFY(!fs::exists(notAsked));
  }

  // The reset window's General Information reads the project's marks again
  // when the other program changed it (at a pick from a list): the boxes
  // the user typed stay as typed; only the mark picked fills its own.
  void resetInformationKeepsTypedBoxesWhenTheProjectIsReadAgain() {
    DescRecord twelve = marktabletest::Mark("0012", "AB1234", "BM TWELVE", "384501", "0770931");
    twelve.OrthoHeight = "100.010";
    twelve.DateSet = "1934";
    const std::string des =
        marktabletest::WriteProject(dir / "three.des", marktabletest::Header(),
                                    {marktabletest::Mark("0002", "AB0002", "BM TWO", "384400", "0770830"),
                                     twelve})
            .string();
    pvtest::AgeFile(des);
    const std::string obs = (dir / "LINE2.hgz").string();
    pvtest::WriteBytes(obs, "000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n" +
                                pvtest::Rec30("000020", "0002", "BM TWO") + "\r\n" +
                                pvtest::Rec30("000030", "0012", "BM TWELVE") + "\r\n" +
                                pvtest::Running("000040", "0002", "0012") + "\r\n");
    OpenObsWithProject(obs, des);
    RstGenInfoForm(w.get());
    QStringList typed, after;
    QString newYear, newElev;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* g = qobject_cast<frmRstGenInfo*>(modal);
      QVERIFY(g);
      QVERIFY(g->cboOrigDesig->lineEdit());
      TypeOver(g->cboOrigDesig->lineEdit(), "MY OWN MARK");
      TypeOver(g->txtYrSet, "1999");
      TypeOver(g->txtPID, "QQ1234");
      TypeOver(g->txtOrigElev, "12.345");
      TypeOver(g->txtProjTitle, "TYPED TITLE");
      const auto boxes = [g] {
        return QStringList{g->cboOrigDesig->currentText(), g->txtYrSet->text(), g->txtPID->text(),
                           g->txtOrigElev->text(), g->txtProjTitle->text()};
      };
      typed = boxes();
      QCOMPARE(QS(pvtest::AsTheOtherProgram(des, [] {
                 return pvtest::RewriteMark(12, [](DescRecord& r) {
                   r.OrthoHeight = "200.020";
                   r.DateSet = "1988";
                 });
               })),
               QString());
      const int at = g->cboDesig->findText("BM TWELVE");
      QVERIFY(at >= 0);
      g->cboDesig->setCurrentIndex(at);
      g->cboDesig_Click(at);
      after = boxes();
      newYear = g->txtNewYrSet->text();
      newElev = g->txtNewElev->text().trimmed();
      g->cmdCancel->click();
    });
    s->textAnswers = {(dir / "Mark1.hgz88").string(), des};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    Trigger("mnuFileNewRst");
    QCOMPARE(typed.size(), 5);
    QCOMPARE(after, typed);
    QCOMPARE(newYear + " " + newElev, QString("1988 200.020"));
  }

  // The text viewer with typed text (inserted, or typed over in overwrite
  // mode, which keeps the length) and the focus taken by another window and
  // given back: Close still asks, and Yes saves what was typed.
  void viewerKeepsTypedTextThroughActivation_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("inserted") << false;
    QTest::newRow("typed over, same length") << true;
  }
  void viewerKeepsTypedTextThroughActivation() {
    QFETCH(bool, overwrite);
    const std::string line1 = (dir / "LINE1.hgz").string();
    OpenObsWithProject(line1, (dir / "marks").string());
    Trigger("mnuEditMult");
    frmEdit* viewer = EditWindow();
    QVERIFY(viewer->isVisible());
    viewer->txtEdit->setFocus();
    viewer->txtEdit->moveCursor(QTextCursor::Start);
    if (overwrite) QTest::keyClick(viewer->txtEdit, Qt::Key_Insert);
    QTest::keyClicks(viewer->txtEdit, "9");
    // Away to another window and back.
    QApplication::setActiveWindow(w.get());
    QTRY_VERIFY(!viewer->isActiveWindow());
    QApplication::setActiveWindow(viewer);
    QTRY_VERIFY(viewer->isActiveWindow());
    s->asked.clear();
    s->messageAnswers = {MsgResult::Yes};
    viewer->findChild<QAction*>("mnuCloseEditor")->trigger();
    QCOMPARE(s->messages().empty() ? std::string() : s->messages().front(), std::string("Save Changes?"));
    const std::string expected = overwrite ? "9" + kTypedObs.substr(1) : "9" + kTypedObs;
    QCOMPARE(QS(pvtest::ReadBytes(line1)), QS(expected));
  }

  // The tool windows that stay open: shown again by their menu command,
  // they keep what was typed into them.
  void toolWindowsShownAgainKeepWhatWasTyped_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::newRow("sun and moon position, latitude") << "mnuCompSun" << "frmSunPos" << "txtLat";
    QTest::newRow("sun and moon position, elevation") << "mnuCompSun" << "frmSunPos" << "txtElev";
    QTest::newRow("FTP, user") << "mnuFtp" << "" << "txtUserID";
  }
  void toolWindowsShownAgainKeepWhatWasTyped() {
    QFETCH(QString, menu);
    QFETCH(QString, window);
    QFETCH(QString, box);
    const QByteArray name = menu.toLatin1();
    Trigger(name.constData());
    QWidget* shown = window.isEmpty() ? static_cast<QWidget*>(FtpWindow())
                                      : w->findChild<QWidget*>(window);
    QVERIFY(shown && shown->isVisible());
    auto* edit = shown->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    TypeOver(edit, "12");
    const QString typed = edit->text();
    QVERIFY(typed.contains("12"));
    Trigger(name.constData());
    QVERIFY(shown->isVisible());
    QCOMPARE(edit->text(), typed);
    // Hidden and shown again by the menu: still what was typed.
    shown->hide();
    Trigger(name.constData());
    QCOMPARE(edit->text(), typed);
    shown->hide();
  }

  // Edit > Defaults: a comment typed and confirmed in Data Set Information,
  // then the other program writes a mark while Additional Project Data is
  // up; its Okay writes the header with the comment as typed.
  void defaultsKeepTheConfirmedCommentWhenTheOtherProgramWrites() {
    const std::string des =
        marktabletest::WriteProject(dir / "two.des", marktabletest::Header(),
                                    {marktabletest::Mark("0002", "AB0002", "BM TWO", "384400", "0770830"),
                                     marktabletest::Mark("0012", "AB1234", "BM TWELVE", "384501", "0770931")})
            .string();
    pvtest::AgeFile(des);
    const std::string obs = (dir / "LINE2.hgz").string();
    pvtest::WriteBytes(obs, "000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n" +
                                pvtest::Rec30("000020", "0002", "BM TWO") + "\r\n");
    OpenObsWithProject(obs, des);
    QStringList seen;
    w->showModal = [&](QDialog& d) {
      if (auto* ds = qobject_cast<frmDataSet*>(&d)) {
        seen << "data set";
        ds->txtComment->setFocus();
        ds->txtComment->selectAll();
        QTest::keyClicks(ds->txtComment, "MY TYPED COMMENT");
        QTest::mouseClick(ds->cmdOkay, Qt::LeftButton);
      } else if (auto* hz = qobject_cast<frmHorzDataSet*>(&d)) {
        seen << "additional";
        QCOMPARE(QS(pvtest::AsTheOtherProgram(des, [] {
                   return pvtest::RewriteMark(12, [](DescRecord& r) { r.OrthoHeight = "200.020"; });
                 })),
                 QString());
        QTest::mouseClick(hz->cmdOkay, Qt::LeftButton);
      }
    };
    w->showLevelingDefaults = [] { return QString(); };
    Trigger("mnuEditDefaults");
    QCOMPARE(seen, (QStringList{"data set", "additional"}));
    const std::string bytes = pvtest::ReadBytes(des);
    QVERIFY(bytes.substr(0, kDescRecordLength).find("MY TYPED COMMENT") != std::string::npos);
    QVERIFY(bytes.find("200.020") != std::string::npos);
  }

  // The time zone calculator's clock runs on a timer: the date the user
  // picked stays through its ticks and through the menu command again.
  void timeZoneCalculatorKeepsThePickedDate() {
    Trigger("mnuTZCalc");
    auto* tz = w->findChild<frmTimeZoneInfo*>("frmTimeZoneInfo");
    QVERIFY(tz && tz->isVisible());
    const QDate picked(2020, 1, 15);
    tz->Cal1->setSelectedDate(picked);
    QTest::qWait(600);  // two ticks and more
    Trigger("mnuTZCalc");
    QCOMPARE(tz->Cal1->selectedDate(), picked);
    tz->hide();
  }
};

PV_QTEST_MAIN(TypedStaysTest)
#include "typedstays_qtest.moc"
