// Parvane by keyboard alone: a field party types a day's work without the
// mouse, at full speed. Tab and Enter go through the controls in the order
// each window shows them, Enter moves on wherever the window's boxes move on
// with it, and every entry typed lands in the box it was typed for, however
// fast the keys come.
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>
#include <memory>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "datasheet/ui/dlgIntOpt.h"
#include "datasheet/ui/frmLogin.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/choicedialogs.h"
#include "desctext/ui/frmDescEdit.h"
#include "desctext/ui/frmRefObj.h"
#include "desctext/ui/frmSpellIt.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/dlgLoginToHost.h"
#include "geodesy/ui/dlgDelimAndType.h"
#include "desctext/ui/frmTwnsEdit.h"
#include "geodesy/ui/frmGPPC.h"
#include "geodesy/ui/frmGeoInv.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "projectedit/ui/dlgRepData.h"
#include "projectforms/ui/dlgLatLonShift.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "projectforms/ui/frmPosition.h"
#include "store/programwide.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/frmWebSettings.h"
#include "support/keywalk.h"
#include "support/listwalk.h"
#include "support/parvanewindows.h"
#include "../description/descwindowfixture.h"
#include "datasheet/loginsettings.h"
#include "filetools/ui/dlgLoginToHost.h"
#include "platform/settings.h"
#include "store/descrecord.h"
#include "store/websettings.h"

class ParvaneKeyboardWalk : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts_;
  std::unique_ptr<frmMain> main_;

  // The texts of the boxes named in `expected` ("box=text"), as "box=text".
  static QStringList Boxes(const QWidget* window, const QStringList& expected) {
    QStringList got;
    for (const QString& e : expected) {
      const QString name = e.section('=', 0, 0);
      const QWidget* box = window->findChild<QWidget*>(name);
      got << name + "=" + (box ? BoxString(box) : QStringLiteral("<none>"));
    }
    return got;
  }

 private slots:
  void init() {
    pvtest::IsolateHome();
    prompts_ = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts_);
    ResetProgramState();
    const auto folders = pvtest::MakeStartupFolders();
    main_ = std::make_unique<frmMain>(folders.program);
    main_->endProgram = [] {};
    QVERIFY(main_->Form_Load());
  }
  void cleanup() {
    delete ExistingDescriptionForm();
    delete ExistingRefObjForm();
    delete ExistingTownsEditForm();
    delete HorzDataSetForm();
    delete DataSetForm();
    main_.reset();
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ResetProgramState();
  }

  // Typed with Enter after each entry, from the named box, at full speed
  // and slowly: each entry in its box.
  void typedWithEnter_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");  // "box=text"
    // Reference objects: along each row (distance, direction, object).
    const QString ties = "10\nN\nPOWER POLE\n5\nE\nFIRE HYDRANT\n";
    const QStringList tieBoxes = {"txtDist(0)=10",          "cboDirection(0)=N", "cboObject(0)=POWER POLE",
                                  "txtDist(1)=5",           "cboDirection(1)=E",
                                  "cboObject(1)=FIRE HYDRANT"};
    // Additional project data: the ellipsoid, then both project dates.
    const QString ellipsoid = "WGS 84\n20260101\n20261231\n";
    const QStringList ellipsoidBoxes = {"cboEllipsoid=WGS 84", "txtDtStart=20260101", "txtDtComp=20261231"};
    for (const bool fast : {true, false}) {
      const char* speed = fast ? "fast" : "slowly";
      QTest::newRow(qPrintable(QString("reference objects, %1").arg(speed)))
          << "frmRefObj" << "txtDist(0)" << (fast ? "!" : "") + ties << tieBoxes;
      QTest::newRow(qPrintable(QString("additional project data, %1").arg(speed)))
          << "frmHorzDataSet" << "cboEllipsoid" << (fast ? "!" : "") + ellipsoid << ellipsoidBoxes;
    }
  }
  void typedWithEnter() {
    QFETCH(QString, window);
    QFETCH(QString, first);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    QWidget* w = window == "frmRefObj" ? static_cast<QWidget*>(RefObjForm(nullptr))
                                       : static_cast<QWidget*>(HorzDataSetForm());
    QVERIFY(pvtest::FocusForAWalk(w, w->findChild<QWidget*>(first)));
    if (typed.startsWith('!')) pvtest::TypeAhead(typed.mid(1));
    else pvtest::TypeSlowly(typed);
    QCOMPARE(Boxes(w, expected), expected);
    w->hide();
  }

  // An ellipsoid typed that is no entry of the list is refused at OK with
  // a message; the window stays and writes nothing.
  void ellipsoidOffTheListRefused() {
    frmHorzDataSet* h = HorzDataSetForm();
    h->cboEllipsoid->setEditText("GRS 802026010120261231");
    h->Tag.clear();
    prompts_->asked.clear();
    h->cmdOkay_Click();
    const std::vector<std::string> told = prompts_->messages();
    QCOMPARE(told.size(), std::size_t{1});
    QVERIFY(told.front().find("is not one of the entries") != std::string::npos);
    QCOMPARE(h->Tag, QString());
    QVERIFY(h->cboEllipsoid->hasFocus() || !h->isVisible());
  }

  // Every window whose boxes move on with Enter walked by Tab, then by
  // Enter: Enter takes the focus where Tab does.
  void everyWindowEnterGoesWhereTabGoes() {
    const QStringList differ = pvtest::EnterBreaks(pvtest::ParvaneWindows(main_.get()));
    for (const QString& d : differ) qWarning("%s", qPrintable(d));
    QVERIFY2(differ.isEmpty(), "Enter and Tab differ (listed above)");
  }

  // Every window walked by Tab: the focus goes through its controls in the
  // order the window shows them.
  void everyWindowTabsInReadingOrder() {
    const QStringList breaks = pvtest::TabBreaks(pvtest::ParvaneWindows(main_.get()));
    for (const QString& b : breaks) qWarning("%s", qPrintable(b));
    QVERIFY2(breaks.isEmpty(), "Tab against the reading order (listed above)");
  }

  // Every window walked with typed entries: an entry typed into each box
  // at full speed lands in its box, by Tab and, where Enter moves on, by
  // Enter.
  void everyWindowTypedEntriesLand() {
    const QStringList astray = pvtest::TypedBreaks(pvtest::ParvaneWindows(main_.get()));
    for (const QString& a : astray) qWarning("%s", qPrintable(a));
    QVERIFY2(astray.isEmpty(), "typed entries astray (listed above)");
  }

  // Every window that shows a stored record or setting, loaded with a
  // project's marks and header and the settings its walks use: each box's
  // value changed and typed back (with any box the change moved) leaves the
  // window as loaded.
  void everyWindowTypedBackLooksAsLoaded() {
    const auto dir = pvtest::MakeTempDir("typedback");
    DescRecord header;
    ClearRecord(header);
    header.SSN = "0000";
    header.DateSet = "20200101";
    header.DateRecovered = "20201231";
    DescRecord first = pvtest::SavedRecovery("0012", "FLINDERS");
    first.Latitude = "391234.56789";
    first.Longitude = "0771234.56789";
    first.HDatum = "83";
    first.HOrder = "B";
    first.HSource = "A";
    first.OrthoHeight = "12.345";
    first.VDatum = "88";
    first.SPCZone1 = "MD   ";
    DescRecord second = pvtest::SavedRecovery("0013", "BUNINYONG");
    second.Latitude = "373910.15610";
    second.Longitude = "0760424.61610";
    second.HDatum = "83";
    second.HSource = "S";
    pvtest::WriteBytes(dir / "job.des", std::string(RecordBytes(header)) + std::string(RecordBytes(first)) +
                                            std::string(RecordBytes(second)));
    SaveSetting("Parvane", "Settings", "FTPURL", "ftp.example");
    SaveSetting("Parvane", "Settings", "FTPUserID", "PARTY1");
    SaveSetting("Parvane", kLoginToHostSection, "IPAddress", "ftp.example");
    SaveSetting("Parvane", kLoginToHostSection, "UserID", "PARTY1");
    SaveSetting("Parvane", "Settings", kAgencyHostKey, "https://marks.example/desc");
    SaveSetting("Parvane", "Settings", kNamesHostKey, "http://names.example:8080");
    SaveLoginValues({false, "FIELDUSER", ""});
    prompts_->textAnswers.push_back((dir / "job.des").string());
    main_->action("mnuFileOpen")->trigger();
    QCOMPARE(strDesFileName, (dir / "job.des").string());
    prompts_->asked.clear();
    const QStringList astray = pvtest::TypedBackBreaks(pvtest::ParvaneWindows(main_.get()));
    for (const QString& a : astray) qWarning("%s", qPrintable(a));
    QVERIFY2(astray.isEmpty(), "typed back, the window looks otherwise (listed above)");
    std::filesystem::remove_all(dir);
  }

  // Every window whose Enter presses its default button, or means nothing:
  // Enter typed in each control does that, and keeps what was typed.
  void everyWindowEnterDoesWhatItMeans() {
    const QStringList wrong = pvtest::EnterMeaningBreaks(pvtest::ParvaneWindows(main_.get()));
    for (const QString& w : wrong) qWarning("%s", qPrintable(w));
    QVERIFY2(wrong.isEmpty(), "Enter did otherwise (listed above)");
  }

  // Every list box of every window typed as a user types it, then its
  // window confirmed: its longest entry typed in full is taken, an entry one
  // character off is refused, whatever typing rule the box has; every window
  // of the list with a list box is walked or says why not.
  void everyListBoxTakesItsEntriesOnly() {
    const std::vector<pvtest::ListWalkWindow> walked = {
        {"frmDataSet", "cmdOkay", {}, pvtest::DataSetBoxesLeft()},
        {"frmHorzDataSet", "cmdOkay"},
        // The states of the country, the counties of Maryland.
        {"frmTwnsEdit", "cmdSave",
         [](QWidget* w) {
           auto* f = static_cast<frmTwnsEdit*>(w);
           f->LoadStates("US");
           TownFields md;
           md.state = "MD";
           f->SetFields(md);
         }},
        // Not mended yet: a mark's stored codes must pass as loaded, and
        // the window records that only for the position's own boxes.
        {"frmPosition", {}, {}, {}, "Close checks no code against its list yet (reported)"},
        {"frmRefObj", "cmdOkay", {},
         {"cboObject(0): an object names a thing of the user's own", "cboObject(1): as cboObject(0)",
          "cboObject(2): as cboObject(0)", "cboObject(3): as cboObject(0)", "cboObject(4): as cboObject(0)",
          "cboStructure: a structure names a thing of the user's own"}},
        {"dlgRepData", {}, {}, {},
         "its OK replaces a stored value by the one typed; a list check there is not built yet (reported)"},
        {"dlgDelimAndType", {}, {}, {},
         "its data types are picked (their small letters and parentheses cannot be typed), a delimiter typed "
         "is itself the delimiter, and its attribute lists are filled by the import that shows it"},
        {"frmGPPC", {}, {}, {}, "its zone box goes with the zone computation of its Save, mended with it"},
        {"frmGeoInv", {}, {}, {}, "its mark box picks a mark of the project to compute from; nothing keeps it"},
        {"frmDescription", {}, {}, {}, "its Save needs an open project and a whole mark (not walked here)"},
        {"frmFTP", {}, {}, {}, "its server and folder boxes take any address or folder typed"},
        {"frmOptions", {}, {}, {}, "a pick list its caller fills, and checks the choice"},
        {"frmOptions2", {}, {}, {}, "a pick list its caller fills, and checks the choice"},
    };
    const QStringList wrong = pvtest::ListBoxBreaks(pvtest::ParvaneWindows(main_.get()), walked, *prompts_);
    for (const QString& w : wrong) qWarning("%s", qPrintable(w));
    QVERIFY2(wrong.isEmpty(), "list boxes that take what is no entry, or refuse one (listed above)");
  }
  // Search and replace by keyboard alone, in the viewer's find boxes and
  // in the description text's search window: Enter in the find and
  // replace boxes moves on, Enter on Find Next finds (the text gets the
  // focus, the hit selected), Tab goes round to Replace and Enter replaces
  // the hit and finds the next. Typed at full speed and slowly.
  void searchAndReplaceByKeyboard_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("typed");  // from the find box
    QTest::addColumn<bool>("fast");
    // Round from the text to Replace: the viewer's row of buttons has
    // Cancel between Find Next and Replace.
    const QString viewer = "RAOD\nROAD\n\n\t\t\t\t\t\n";
    const QString search = "RAOD\nROAD\n\n\t\t\t\t\n";
    for (const bool fast : {true, false}) {
      const char* speed = fast ? "fast" : "slowly";
      QTest::newRow(qPrintable(QString("viewer, %1").arg(speed))) << "frmEdit" << viewer << fast;
      QTest::newRow(qPrintable(QString("search window, %1").arg(speed))) << "frmDescEdit" << search << fast;
    }
  }
  void searchAndReplaceByKeyboard() {
    QFETCH(QString, window);
    QFETCH(QString, typed);
    QFETCH(bool, fast);
    const std::string text = "RAOD NEAR RAOD";
    QWidget* w = nullptr;
    QPlainTextEdit* box = nullptr;
    QLineEdit* find = nullptr;
    if (window == "frmEdit") {
      auto* e = new frmEdit();
      e->Fill(text, "Edit", "", "Edit");
      e->mnuFind_Click();
      w = e, box = e->txtEdit, find = e->txtFind;
    } else {
      auto* d = new frmDescEdit();
      d->txtViewFile->setPlainText(QString::fromStdString(text));
      w = d, box = d->txtViewFile, find = d->txtFind;
    }
    QVERIFY(pvtest::FocusForAWalk(w, find));
    if (fast) pvtest::TypeAhead(typed);
    else pvtest::TypeSlowly(typed);
    QCOMPARE(box->toPlainText(), QString("ROAD NEAR RAOD"));
    QCOMPARE(pvtest::KeyReceiver(), static_cast<QWidget*>(box));
    QCOMPARE(box->textCursor().selectionStart(), 10);
    QCOMPARE(box->textCursor().selectedText(), QString("RAOD"));
    w->hide();
    delete w;
  }
};

PV_QTEST_MAIN(ParvaneKeyboardWalk)
#include "keyboardwalk_qtest.moc"
