// Lumbrate by keyboard alone: a field party types a day's work without the
// mouse, at full speed. In every window Tab and Enter go through the
// controls in the order the window shows them, Enter moves on wherever the
// window's boxes move on with it, and every entry typed lands in the box it
// was typed for, however fast the keys come.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "leveling/build/ui/frmAbstract.h"
#include "leveling/build/ui/frmLineInfo.h"
#include "leveling/check/ui/dlgSortOpt.h"
#include "leveling/editors/ui/dlgRIRecType.h"
#include "leveling/editors/ui/dlglvldefaults.h"
#include "leveling/editors/ui/frmRIEdit.h"
#include "leveling/editors/ui/frmTVLEditor.h"
#include "leveling/editors/ui/frmlvlEditor.h"
#include "leveling/editors/ui/resetwindows.h"
#include "leveling/refraction/ui/frmSunPos.h"
#include "leveling/refraction/ui/frmTimeZoneInfo.h"
#include "lumbrate/ui/frmRptData.h"
#include "lumbrate/ui/frmTarvel6.h"
#include "lumbrate/ui/frmTrans.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "store/ui/fieldbinding.h"
#include "support/keywalk.h"
#include "support/listwalk.h"
#include "support/lumbratewindows.h"
#include "support/projectrecords.h"
#include "leveling/common/programwide.h"
#include "store/headerrecord.h"
#include "support/whenmodal.h"

namespace {

QString Text(const QWidget* box) { return BoxString(box); }

}  // namespace

class LumbrateKeyboardWalk : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts_;
  std::unique_ptr<frmMain> main_;
  pvtest::StartupFolders folders_;

 private slots:
  void init() {
    pvtest::IsolateHome();
    prompts_ = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts_);
    ResetProgramWideDefaults();
    strProgramTitle = "Lumbrate";
    folders_ = pvtest::MakeStartupFolders(false);
    pvtest::WriteBytes(folders_.program / "Lumbrate.ini",
                       "SUPPORT FILE PATH=" + folders_.support.string() + "/\r\n");
    main_ = std::make_unique<frmMain>(folders_.program);
    main_->endProgram = [] {};
    QVERIFY(main_->Form_Load());
  }
  void cleanup() {
    if (IsHorzDataSetFormLoaded()) delete HorzDataSetForm();
    if (IsDataSetFormLoaded()) delete DataSetForm();
    main_.reset();
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ResetProgramState();
  }

  // Level Line Information: the titles, then the comments; order, class,
  // running, state and chief of party, then the line's dates: typed with
  // Enter after each, at full speed and slowly.
  void levelLineInformationByEnter_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<QStringList>("expected");  // "box=text"
    const QString titles = "ROUTE 40 LINE\nSUB A\nSUB B\nSUB C\nFIRST COMMENT\nSECOND COMMENT\n";
    const QStringList titleBoxes = {"txtLineTitle(1)=ROUTE 40 LINE", "txtLineTitle(2)=SUB A",
                                    "txtLineTitle(3)=SUB B",         "txtLineTitle(4)=SUB C",
                                    "txtComment(1)=FIRST COMMENT",   "txtComment(2)=SECOND COMMENT"};
    QTest::newRow("titles then comments, fast") << "txtLineTitle(1)" << titles << true << titleBoxes;
    QTest::newRow("titles then comments, slowly") << "txtLineTitle(1)" << titles << false << titleBoxes;
    const QString header = "1\n2\n1\nMD\nABC\n2020\n06\n15\n2020\n06\n20\n";
    const QStringList headerBoxes = {"txtOrder=1",      "txtClass=2",        "txtRunning=1",
                                     "txtState=MD",     "txtChief=ABC",      "txtStartYear=2020",
                                     "txtStartMonth=06", "txtStartDay=15",   "txtEndYear=2020",
                                     "txtEndMonth=06",  "txtEndDay=20"};
    QTest::newRow("order to the dates, fast") << "txtOrder" << header << true << headerBoxes;
    QTest::newRow("order to the dates, slowly") << "txtOrder" << header << false << headerBoxes;
  }
  void levelLineInformationByEnter() {
    QFETCH(QString, first);
    QFETCH(QString, typed);
    QFETCH(bool, fast);
    QFETCH(QStringList, expected);
    frmLineInfo* form = LineInfoForm(main_.get());
    for (QLineEdit* e : form->findChildren<QLineEdit*>()) e->clear();
    QVERIFY(pvtest::FocusForAWalk(form, form->findChild<QWidget*>(first)));
    if (fast) pvtest::TypeAhead(typed);
    else pvtest::TypeSlowly(typed);
    QStringList got;
    for (const QString& e : expected) {
      const QString name = e.section('=', 0, 0);
      got << name + "=" + Text(form->findChild<QWidget*>(name));
    }
    QCOMPARE(got, expected);
    form->hide();
  }

  // The defaults before every translation: Enter leaves Collimation
  // Applied (no typing rule) as every other box, so the right column's
  // entries land in their boxes.
  void defaultsRightColumnByEnter() {
    dlglvldefaults* d = LevelingDefaultsDialog(main_.get());
    for (QComboBox* c : d->findChildren<QComboBox*>()) c->setEditText(QString());
    QVERIFY(pvtest::FocusForAWalk(d, d->cboColApp));
    pvtest::TypeAhead("Y\nCM\n1.5\nC\nE\n1.7\n0.3\n1\n");
    QCOMPARE(d->cboColApp->currentText(), QString("Y"));
    QCOMPARE(d->cboUnits->currentText(), QString("CM"));
    QCOMPARE(d->txtProbeHt->text(), QString("1.5"));
    QCOMPARE(d->cboTempScale->currentText(), QString("C"));
    QCOMPARE(d->cboTimeZone->currentText(), QString("E"));
    QCOMPARE(d->txtUProbeHt->text(), QString("1.7"));
    QCOMPARE(d->txtLProbeHt->text(), QString("0.3"));
    QCOMPARE(d->cboRdOnMk->currentText(), QString("1"));
    d->hide();
  }

  // A collimation flag off its list is refused at OK with a message and
  // not stored; "Y" and "N" are.
  void defaultsRefuseAFlagOffTheList_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("taken");
    QTest::newRow("Y") << "Y" << true;
    QTest::newRow("N") << "N" << true;
    QTest::newRow("blank") << "" << true;
    QTest::newRow("typed on into it") << "YM1.5CE1.70.3112" << false;
    QTest::newRow("lower case") << "y" << false;
  }
  void defaultsRefuseAFlagOffTheList() {
    QFETCH(QString, flag);
    QFETCH(bool, taken);
    dlglvldefaults* d = LevelingDefaultsDialog(main_.get());
    d->LoadBoxes();
    const std::string before = GetSetting("Lumbrate", "Defaults", "ColApp", "unset");
    d->cboColApp->setEditText(flag);
    prompts_->asked.clear();
    d->OKButton_Click();
    const std::string after = GetSetting("Lumbrate", "Defaults", "ColApp", "unset");
    if (taken) {
      QCOMPARE(QString::fromStdString(after), flag);
    } else {
      QCOMPARE(after, before);
      const std::vector<std::string> told = prompts_->messages();
      QCOMPARE(told.size(), std::size_t{1});
      QVERIFY(told.front().find("is not one of the entries") != std::string::npos);
    }
    d->hide();
  }

  // Lumbrate's windows typed with Enter after each entry, from the named
  // box, at full speed and slowly: each entry in its box (a locked box on
  // the way is passed by its own Enter).
  void typedWithEnter_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");  // "box=text", "focus=box" where the focus ends
    struct Row {
      const char* name;
      const char* window;
      const char* first;
      const char* typed;
      QStringList expected;
    };
    const Row rows[] = {
        {"reset running, header", "frmRstObs", "txtObs",
         "j. doe\nr. roe\nr2 smith\nm\n20.5\nc\n20260612\n0815\n0930\n2\n1\n",
         {"txtObs=J. DOE", "txtRod1Op=R. ROE", "txtRod2Op=R2 SMITH", "cboUnits=M", "txtTemp=20.5",
          "cboTempUnits=C", "txtDate=20260612", "txtStartTime=0815", "txtEndTime=0930", "cboSun=2",
          "cboWind=1"}},
        // Each row's foresight before its backsight, as the field book is kept.
        {"reset running, first rows", "frmRstObs", "txtElev(1)",
         "100.000\n1.234\n\n25\nbm a\n0.987\n\n1.111\n\n30\n26\ntp 1\n",
         {"txtPlus(1)=1.234", "txtElev(1)=100.000", "txtBSDist(1)=25", "txtRemarks(1)=BM A",
          "txtPlus(2)=1.111", "txtMinus(2)=0.987", "txtBSDist(2)=30", "txtFSDist(2)=26",
          "txtRemarks(2)=TP 1"}},
        // Past the locked totals to Okay.
        {"reset running, last row on to Okay", "frmRstObs", "txtRemarks(10)", "bm b\n\n\n\n",
         {"txtRemarks(10)=BM B", "focus=cmdOkay"}},
        {"reset general information, party and place", "frmRstGenInfo", "txtCOP",
         "abc\n\nproject one\nmd\n\n390000\nn\n0770000\nw\n",
         {"txtCOP=ABC", "txtProjTitle=PROJECT ONE", "cboState=MD", "txtLatitude=390000", "cboHemi1=N",
          "txtLongitude=0770000", "cboHemi2=W"}},
        // The state's leave fills the county list: the county typed on at
        // once lands in it.
        {"reset general information, state and county", "frmRstGenInfo", "cboState",
         "md\nmontgomery\n390000\n", {"cboState=MD", "cboCounty=MONTGOMERY", "txtLatitude=390000"}},
        {"reset general information, marks", "frmRstGenInfo", "cboOrigDesig",
         "k 123\n1950\nab1234\n123.456\nm\n88\nk 123 reset\n2026\n124.686\n",
         {"cboOrigDesig=K 123", "txtYrSet=1950", "txtPID=AB1234", "txtOrigElev=123.456", "cboUnits=M",
          "cboVDatum=88", "cboDesig=K 123 RESET", "txtNewYrSet=2026", "txtNewElev=124.686"}},
        {"abstract parameters", "frmAbstract", "cboLevLineNumber", "1\n12\n100.5\n13\n",
         {"cboLevLineNumber=1", "cboStartMk=12", "txtStartEl=100.5", "cboEndMk=13", "focus=cmdOkay"}},
        // Lumbrate's project comment takes Enter as a line break.
        {"project comment", "frmDataSet", "txtComment", "line one\nline two",
         {"txtComment=LINE ONE\nLINE TWO", "focus=txtComment"}},
        {"leveling defaults, instrument and rods", "dlglvldefaults", "txtInstCode",
         "221\n123456\n050\nh\n335\nr1001\n003.01\n335\nr1002\n003.01\n",
         {"txtInstCode=221", "txtInstSerial=123456", "txtStadiaF=050", "cboStadiaCode=H", "txtRod1Code=335",
          "txtRod1Serial=R1001", "txtRod1Const=003.01", "txtRod2Code=335", "txtRod2Serial=R1002",
          "txtRod2Const=003.01", "focus=cboColApp"}},
        {"leveling defaults, order and class", "dlglvldefaults", "cboRdOnMk", "2\n1\n2\n",
         {"cboRdOnMk=2", "txtOrder=1", "txtClass=2"}},
        {"three wire data", "dlgThreeWire", "txtTop", "1.500\n1.400\n1.300\n",
         {"txtTop=1.500", "txtMiddle=1.400", "txtBottom=1.300"}},
        {"sun position", "frmSunPos", "txtTime", "12:30\n-5\n38.5\n-77.25\n100\n",
         {"txtTime=12:30", "txtGMTOffset=-5", "txtLat=38.5", "txtLon=-77.25", "txtElev=100"}},
        {"transmittal address", "frmTrans", "txAddress(1)",
         "john doe\n1 main st.\ntown, st 12345\nusa\n",
         {"txAddress(1)=JOHN DOE", "txAddress(2)=1 MAIN ST.", "txAddress(3)=TOWN, ST 12345",
          "txAddress(4)=USA"}},
    };
    for (const Row& r : rows)
      for (const bool fast : {true, false})
        QTest::newRow(qPrintable(QString("%1, %2").arg(r.name, fast ? "fast" : "slowly")))
            << r.window << r.first << (fast ? "!" : "") + QString(r.typed) << r.expected;
  }
  void typedWithEnter() {
    QFETCH(QString, window);
    QFETCH(QString, first);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    QWidget* w = nullptr;
    for (const pvtest::ListedWindow& listed : pvtest::LumbrateWindows(main_.get()))
      if (listed.name == window) w = listed.make();
    QVERIFY(w);
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) e->clear();
    QVERIFY(pvtest::FocusForAWalk(w, w->findChild<QWidget*>(first)));
    if (typed.startsWith('!')) pvtest::TypeAhead(typed.mid(1));
    else pvtest::TypeSlowly(typed);
    QStringList got;
    for (const QString& e : expected) {
      const QString name = e.section('=', 0, 0);
      if (name == "focus") got << name + "=" + pvtest::StopName(QApplication::focusWidget(), w);
      else got << name + "=" + Text(w->findChild<QWidget*>(name));
    }
    QCOMPARE(got, expected);
    w->hide();
  }

  // Three Wire Data from a reading of the reset running by keyboard: the
  // wires typed with Enter after each, Enter on past the mean and the
  // distance, and Enter on OK; the mean and the distance go to the reading
  // and its sight distance.
  void threeWireByKeyboard_data() {
    QTest::addColumn<bool>("fast");
    QTest::newRow("fast") << true;
    QTest::newRow("slowly") << false;
  }
  void threeWireByKeyboard() {
    QFETCH(bool, fast);
    auto* running = new frmRstObs(main_.get());
    QVERIFY(pvtest::FocusForAWalk(running, running->txtObs));
    std::string tag = "unset";
    QString mean, dist;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* d = qobject_cast<dlgThreeWire*>(modal);
      if (!d) return;
      const QString keys = "1.500\n1.400\n1.300\n\n\n\n";
      if (fast) pvtest::TypeAhead(keys);
      else pvtest::TypeSlowly(keys);
      mean = d->txtMean->text();
      dist = d->txtDist->text();
      tag = d->Tag;
      if (d->isVisible()) d->CancelButton->click();
    });
    QTest::mouseDClick(running->txtPlus[0], Qt::LeftButton);
    QCOMPARE(QString::fromStdString(tag), QString("Okay"));
    QCOMPARE(mean, QString("1.4000"));
    QCOMPARE(dist, QString("20.0"));
    QCOMPARE(running->txtPlus[0]->text(), QString("1.4000"));
    QCOMPARE(running->txtBSDist[0]->text(), QString("20.0"));
    delete running;
  }

  // Every window whose boxes move on with Enter walked by Tab, then by
  // Enter: Enter takes the focus where Tab does.
  void everyWindowEnterGoesWhereTabGoes() {
    QStringList differ = pvtest::EnterBreaks(pvtest::LumbrateWindows(main_.get()));
    // Where Enter goes elsewhere on purpose, each still found so: after
    // Wind, Enter goes to the first backsight, where the next reading is
    // typed; Tab keeps the field book's order through row 1's Elev, whose
    // elevation given a reading typed there would replace.
    for (const QString& kept : {QStringLiteral("frmRstObs.cboWind: Enter to txtPlus(1), Tab to txtElev(1)")})
      QVERIFY2(differ.removeAll(kept) == 1, qPrintable(kept));
    for (const QString& d : differ) qWarning("%s", qPrintable(d));
    QVERIFY2(differ.isEmpty(), "Enter and Tab differ (listed above)");
  }

  // Every window walked by Tab: the focus goes through its controls in the
  // order the window shows them.
  void everyWindowTabsInReadingOrder() {
    const QStringList breaks = pvtest::TabBreaks(pvtest::LumbrateWindows(main_.get()));
    for (const QString& b : breaks) qWarning("%s", qPrintable(b));
    QVERIFY2(breaks.isEmpty(), "Tab against the reading order (listed above)");
  }

  // Every window that shows a stored record or setting, loaded with a
  // job's project and observation file and the settings the windows read:
  // each box's value changed and typed back (with any box the change
  // moved) leaves the window as loaded.
  void everyWindowTypedBackLooksAsLoaded() {
    const auto job = pvtest::MakeTempDir("typedback");
    DescRecord a = pvtest::PositionedMark("0001", "AB1234", "A 1", "383000", "0770000");
    DescRecord b = pvtest::PositionedMark("0002", "AB1235", "B 2", "383100", "0770100");
    a.OrthoHeight = b.OrthoHeight = "100.000";
    pvtest::WriteBytes(job / "proj.des",
                       pvtest::ProjectBytes(pvtest::LevelingHeader({{kHdrAccType.start, "L"},
                                                                    {kHdrAccession.start, "12345"},
                                                                    {kHdrLine.start, "0001"},
                                                                    {kHdrAgcyName.start, "FIELD PARTY ONE"},
                                                                    {kHdrTitle.start, "EXAMPLE LINE TITLE"}}),
                                            {a, b}));
    pvtest::WriteBytes(job / "LINE1.hgz", pvtest::kTvlHeader + "\r\n" + pvtest::kTvl10 + "\r\n" +
                                              pvtest::kTvl41 + "\r\n");
    for (const auto& [key, value] : {std::pair{"GMTOffset", "6"}, std::pair{"Latitude", "39-30-15"},
                                     std::pair{"Longitude", "104-50-30"}, std::pair{"Elev", "1609.3"}})
      SaveSetting("Lumbrate", "frmSunPos", key, value);
    SaveSetting("Lumbrate", "frmTimeZoneInfo", "Country", "US");
    SaveSetting("Lumbrate", "frmTimeZoneInfo", "State", "IN");
    SaveSetting("Lumbrate", "frmTimeZoneInfo", "County", "LAKE");
    SaveSetting("Lumbrate", "Settings", "Agency", "QZV");
    SaveSetting("Lumbrate", "Settings", "AgencyFullName", "FIELD PARTY ONE");
    SaveSetting("Lumbrate", "Settings", "Accession", "L12345");
    prompts_->textAnswers = {(job / "LINE1.hgz").string(), (job / "proj.des").string()};
    prompts_->messageAnswers = {MsgResult::No};
    main_->mnuFileOpenhgz_Click();
    QCOMPARE(QString::fromStdString(strVertObsFileName), QString::fromStdString((job / "LINE1.hgz").string()));
    prompts_->asked.clear();
    prompts_->messageAnswers.clear();
    prompts_->textAnswers.clear();
    // The reset's general information opens with the county box shown for
    // the state about to be typed; leaving a blank state (no counties)
    // hides it, as leaving any state without counties does. Named here;
    // anything else fails.
    const QStringList kept = {"frmRstGenInfo: a pass: cboCounty ", "frmRstGenInfo: a pass: lblCounty "};
    QStringList astray;
    for (const QString& a : pvtest::TypedBackBreaks(pvtest::LumbrateWindows(main_.get()))) {
      const bool known = std::any_of(kept.begin(), kept.end(), [&a](const QString& e) { return a.startsWith(e); });
      qWarning("%s%s", qPrintable(a), known ? " (the state's own rule)" : "");
      if (!known) astray << a;
    }
    QVERIFY2(astray.isEmpty(), "typed back, the window looks otherwise (listed above)");
    std::filesystem::remove_all(job);
  }

  // Every list box of every window typed as a user types it, then its
  // window confirmed: its longest entry typed in full is taken, an entry one
  // character off is refused, whatever typing rule the box has; every window
  // of the list with a list box is walked or says why not.
  void everyListBoxTakesItsEntriesOnly() {
    const std::vector<pvtest::ListWalkWindow> walked = {
        // Cancel keeps what OK would take, and nothing else.
        {"dlglvldefaults", "OKButton", {}, {}, {}, "CancelButton",
         [](QWidget* w) { static_cast<dlglvldefaults*>(w)->LoadBoxes(); }},
        {"frmDataSet", "cmdOkay", {}, pvtest::DataSetBoxesLeft()},
        {"frmHorzDataSet", "cmdOkay"},
        // Maryland's counties listed.
        {"frmRstGenInfo", "cmdOkay",
         [](QWidget* w) {
           auto* f = static_cast<frmRstGenInfo*>(w);
           f->cboState->setEditText("MD");
           f->cboState_LostFocus();
         },
         {"cboAgency: an agency the table does not list yet is taken",
          "cboOrigDesig: a designation is typed as well as picked",
          "cboDesig: a designation is typed as well as picked",
          "cboUnits: its typing rule takes F and M only, and the reset file keeps the first"}},
        // The running's date and units given (Okay asks for them first).
        {"frmRstObs", "cmdOkay",
         [](QWidget* w) {
           auto* f = static_cast<frmRstObs*>(w);
           f->txtDate->setText("20260101");
           f->cboUnits->setEditText("F");
         }},
        {"frmTimeZoneInfo", {}, {}, {},
         "a calculator: Exit keeps the place picked for the next use, and no file or record takes it"},
        {"frmAbstract", {}, {}, {},
         "the abstract it starts checks the part and the marks typed, each with its own message (a part without "
         "runnings, a mark not found)"},
        {"frmFTP", {}, {}, {}, "its server and folder boxes take any address or folder typed"},
    };
    const QStringList wrong = pvtest::ListBoxBreaks(pvtest::LumbrateWindows(main_.get()), walked, *prompts_);
    for (const QString& w : wrong) qWarning("%s", qPrintable(w));
    QVERIFY2(wrong.isEmpty(), "list boxes that take what is no entry, or refuse one (listed above)");
  }
};

PV_QTEST_MAIN(LumbrateKeyboardWalk)
#include "keyboardwalk_qtest.moc"
