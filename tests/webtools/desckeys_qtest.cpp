// The description window's look-up buttons (Pilvor from a file, Pilvor from
// the web, D-Sheet) and its function keys, driven through the prompts seam
// against a local stub of the agency's services.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "descwindowtest.h"
#include "../store/startupfixture.h"
#include "datasheet/ui/dlgIntOpt.h"
#include "datasheet/webrequest.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmListView.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmPosition.h"
#include "servers/httpstub.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "store/texthelpers.h"
#include "platform/fileops.h"
#include "support/viewerquestion.h"
#include "support/whenmodal.h"
#include "webtools/ui/webtoolsui.h"

namespace fs = std::filesystem;

namespace {

DescRecord KeysMark(const std::string& ssn, const std::string& pid, const std::string& desig) {
  DescRecord r = DescWindowTest::PositionedMark(ssn, pid, desig);
  r.DRCode = "D";
  return r;
}

// A short datasheet of one mark, lines ended by `eol`.
std::string KeysSheet(const std::string& pid, const std::string& designation,
                      const std::string& eol = "\n") {
  auto line = [&](int column, const std::string& text) {
    std::string l = " " + pid;
    l.resize(static_cast<std::size_t>(column - 1), ' ');
    return l + text + eol;
  };
  return "1" + eol + line(9, std::string(70, '*')) + line(10, "DESIGNATION -  " + designation) +
         line(10, "PID         -  " + pid) + line(8, "'THE MARK IS SET IN ROCK.");
}

// Okay on the download options.
void KeysOkayOptions(QWidget* modal) {
  if (auto* d = qobject_cast<dlgIntOpt*>(modal)) d->cmdOkay->click();
}

}  // namespace

class DescKeysTest : public DescWindowTest {
  Q_OBJECT

  std::string WriteDat(const std::string& bytes) {
    const std::string path = (dir / "marks.dat").string();
    pvtest::WriteBytes(path, bytes);
    return path;
  }

  // A recovery of AB1234 whose alias and stamping differ from the database's.
  frmDescription* OpenF7Mark(std::vector<pvtest::StubReply> replies) {
    DescRecord mark = KeysMark("0001", "AB1234", "ONE");
    mark.DRCode = "R";
    mark.RecCode = "M";
    mark.Alias = "OLD ALIAS";
    mark.Stamping = "ONE 1950";
    OpenProject({mark});
    StartStub({{"/CORS-Proxy/neighbors41/discrep_for_one", std::move(replies)}});
    return OpenMark("1");
  }
  static std::string F7Table() {
    std::string rows;
    for (const auto& [item, value] :
         std::vector<std::pair<std::string, std::string>>{{"PID", "AB1234"},
                                                          {"DESIGNATION", "ONE"},
                                                          {"ALIAS", "DB ALIAS"},
                                                          {"STAMPING", "ONE 1951"},
                                                          {"NAD 83 LAT", "N385843.00000"},
                                                          {"NAD 83 LON", "W0770530.00000"}})
      rows += "<TR><TD>" + item + "</TD><TD>" + value + "</TD></TR>\r\n";
    return "<HTML><BODY><TABLE>\r\n" + rows + "</TABLE></BODY></HTML>\r\n";
  }

 private slots:
  void init() { SetUpWindows("desckeys"); }
  void cleanup() { TearDownWindows(); }

  void fileImportReadsUnixAndDosLineEndsAndKeepsTheCodes_data() {
    QTest::addColumn<QString>("eol");
    QTest::newRow("LF") << "\n";
    QTest::newRow("CR LF") << "\r\n";
  }
  void fileImportReadsUnixAndDosLineEndsAndKeepsTheCodes() {
    QFETCH(QString, eol);
    OpenProject({KeysMark("0001", "", "OLD NAME")});
    frmDescription* f = OpenMark("1");
    const std::string dat = WriteDat(KeysSheet("CD5678", "OTHER", eol.toStdString()) +
                                      KeysSheet("AB1234", "FILE MARK", eol.toStdString()));
    f->Model().SetText("txtPid", "AB1234");
    f->ShowModel();
    prompts->textAnswers.push_back(dat);
    pvtest::ModalAnswerer answer(KeysOkayOptions);
    f->cmdPilvor->click();
    QCOMPARE(Msgs(), QStringList{});
    QCOMPARE(f->txtDesignation->text(), QString("FILE MARK"));
    QCOMPARE(f->Model().Text("cboDRCode"), std::string("D"));
    QCOMPARE(GetSetting("Parvane", "Settings", "LastDatFullName", ""), dat);
    QCOMPARE(prompts->fileRequests.back().title, std::string("Open Pilvor File"));
  }

  void fileImportOfAPidNotInTheFileLeavesTheForm() {
    OpenProject({KeysMark("0001", "", "OLD NAME")});
    frmDescription* f = OpenMark("1");
    f->Model().SetText("txtPid", "ZZ9999");
    f->ShowModel();
    for (const std::string& bytes : {KeysSheet("AB1234", "FILE MARK"), std::string(), std::string("\0\1\2\xff", 4)}) {
      prompts->asked.clear();
      prompts->textAnswers.push_back(WriteDat(bytes));
      pvtest::ModalAnswerer answer(KeysOkayOptions);
      f->cmdPilvor->click();
      QCOMPARE(Msgs(), QStringList{"Data not found!"});
      QCOMPARE(f->txtDesignation->text(), QString("OLD NAME"));
      QCOMPARE(CurDesc.Designation.str().substr(0, 8), std::string("OLD NAME"));
    }
  }

  void webImportByPidMarksARecoveryWithModification() {
    OpenProject({KeysMark("0001", "", "OLD NAME")});
    StartStub({{"/cgi-bin/ds_mark.prl", {{.body = KeysSheet("AB1234", "WEB MARK")}}}});
    frmDescription* f = OpenMark("1");
    f->Model().SetText("txtPid", "AB1234");
    f->ShowModel();
    pvtest::ModalAnswerer answer(KeysOkayOptions);
    f->cmdGetFromWeb->click();
    QCOMPARE(Msgs(), QStringList{});
    QCOMPARE(f->txtDesignation->text(), QString("WEB MARK"));
    QCOMPARE(f->Model().Text("cboDRCode"), std::string("R"));
    QCOMPARE(f->Model().Text("cboRecCode"), std::string("M"));
    QCOMPARE(stub->requests().at(0).target, std::string("/cgi-bin/ds_mark.prl?PidBox=AB1234"));
  }

  void webImportWithoutAMarkFoundLeavesTheForm() {
    OpenProject({KeysMark("0001", "", "OLD NAME")});
    StartStub({{"/cgi-bin/ds_mark.prl", {{.body = KeysSheet("CD5678", "OTHER")}}}});
    frmDescription* f = OpenMark("1");
    f->Model().SetText("txtPid", "AB1234");
    f->ShowModel();
    pvtest::ModalAnswerer answer(KeysOkayOptions);
    f->cmdGetFromWeb->click();
    QCOMPARE(Msgs(), QStringList{"Data not found!"});
    QCOMPARE(f->txtDesignation->text(), QString("OLD NAME"));
    QCOMPARE(f->Model().Text("cboDRCode"), std::string("D"));
  }

  // A datasheet line holding "@" was taken into the form without a word,
  // and Save then refused the mark. Both buttons refuse such a datasheet
  // where it enters, as the imports leave it out: the form stays as it was.
  // A clean datasheet beside it still fills the form.
  void datasheetHoldingAnAtSignIsRefusedWhereItEnters() {
    OpenProject({KeysMark("0001", "", "OLD NAME")});
    StartStub({{"/cgi-bin/ds_mark.prl", {{.body = KeysSheet("AB1234", "FIELD.PARTY@EXAMPLE.ORG")},
                                          {.body = KeysSheet("AB1234", "WEB MARK")}}}});
    frmDescription* f = OpenMark("1");
    f->Model().SetText("txtPid", "AB1234");
    f->ShowModel();
    const QString refused =
        "PID AB1234 was not imported: its datasheet holds \"@\", which ends a record in the project file.";
    pvtest::ModalAnswerer answer(KeysOkayOptions);
    prompts->textAnswers.push_back(WriteDat(KeysSheet("AB1234", "FIELD.PARTY@EXAMPLE.ORG")));
    f->cmdPilvor->click();
    QCOMPARE(Msgs(), QStringList{refused});
    QCOMPARE(f->txtDesignation->text(), QString("OLD NAME"));
    QCOMPARE(CurDesc.Designation.str().substr(0, 8), std::string("OLD NAME"));
    prompts->asked.clear();
    f->cmdGetFromWeb->click();
    QCOMPARE(Msgs(), QStringList{refused});
    QCOMPARE(f->txtDesignation->text(), QString("OLD NAME"));
    QCOMPARE(f->Model().Text("cboDRCode"), std::string("D"));
    prompts->asked.clear();
    f->cmdGetFromWeb->click();
    QCOMPARE(Msgs(), QStringList{});
    QCOMPARE(f->txtDesignation->text(), QString("WEB MARK"));
  }

  // A reply cut inside its position line ("...076 55 1") went into the form
  // (longitude 0076551, no letter), which the position window then refused;
  // a reply whose PID line names another mark filled the form with that
  // mark. Each is refused and named, the form left as it was; a whole reply
  // after them fills it.
  void webImportRefusesACutPositionOrAnotherMarksSheet() {
    OpenProject({KeysMark("0001", "", "OLD NAME")});
    const std::string sheet = KeysSheet("AB1234", "WEB MARK");
    std::string other = sheet;
    other.replace(other.find("PID         -  AB1234"), 21, "PID         -  ZZ9999");
    std::string cut = sheet;
    cut.insert(cut.rfind('\n', cut.find("'THE MARK")) + 1, " AB1234* NAD 83(2011)-  39 01 02.12345(N)    076 55 1\n");
    StartStub({{"/cgi-bin/ds_mark.prl", {{.body = cut}, {.body = other}, {.body = sheet}}}});
    frmDescription* f = OpenMark("1");
    f->Model().SetText("txtPid", "AB1234");
    f->ShowModel();
    pvtest::ModalAnswerer answer(KeysOkayOptions);
    f->cmdGetFromWeb->click();
    QCOMPARE(Msgs(), QStringList{"The position line of the datasheet of PID AB1234 does not read whole: nothing was taken."});
    QCOMPARE(f->txtDesignation->text(), QString("OLD NAME"));
    prompts->asked.clear();
    f->cmdGetFromWeb->click();
    QCOMPARE(Msgs(), QStringList{"The datasheet returned for PID AB1234 names PID ZZ9999: nothing was taken."});
    QCOMPARE(f->txtDesignation->text(), QString("OLD NAME"));
    QCOMPARE(f->Model().Text("txtPid"), std::string("AB1234"));
    prompts->asked.clear();
    f->cmdGetFromWeb->click();
    QCOMPARE(Msgs(), QStringList{});
    QCOMPARE(f->txtDesignation->text(), QString("WEB MARK"));
  }

  void webImportNeedsAPidOrAKnownCounty() {
    OpenProject({KeysMark("0001", "", "OLD NAME")});
    frmDescription* f = OpenMark("1");
    pvtest::ModalAnswerer answer(KeysOkayOptions);
    f->Model().SetText("cboState", "");
    f->ShowModel();
    f->cmdGetFromWeb->click();
    f->Model().SetText("cboState", "MD");
    f->Model().SetText("cboCounty", "NOWHERE");
    f->ShowModel();
    f->cmdGetFromWeb->click();
    QCOMPARE(Msgs(), (QStringList{"You must enter either a PID or the State and County",
                                  "Invalid Fips Code!"}));
    QCOMPARE(prompts->asked.at(0).title, std::string("Get From Web"));
  }

  void webImportFromTheCountyList() {
    OpenProject({KeysMark("0001", "", "OLD NAME")});
    const std::string list = "HEADER\n|....|CD5678" + std::string(33, ' ') + "      TOWER\n";
    StartStub({{"/cgi-bin/get_mark_list.prl", {{.body = list}}},
               {"/cgi-bin/ds_mark.prl", {{.body = KeysSheet("CD5678", "TOWER")}}}});
    frmDescription* f = OpenMark("1");
    f->Model().SetText("cboState", "MD");
    f->Model().SetText("cboCounty", "ANNE ARUNDEL");
    f->ShowModel();
    QString caption;
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      KeysOkayOptions(modal);
      if (auto* o = qobject_cast<frmOptions2*>(modal)) {
        caption = o->windowTitle();
        o->cboChoices->setCurrentIndex(0);
        o->cmdOkay->click();
      }
    });
    f->cmdGetFromWeb->click();
    QCOMPARE(Msgs(), QStringList{});
    QCOMPARE(caption, QString("Select Station:"));
    QCOMPARE(stub->requests().at(0).target,
             std::string("/cgi-bin/get_mark_list.prl?1=COUNTY&2=MD&3=003&4=X-0-0"));
    QCOMPARE(f->txtPid->text(), QString("CD5678"));
    QCOMPARE(f->txtDesignation->text(), QString("TOWER"));
  }

  void dSheetOfAMarkWithoutPid() {
    OpenProject({KeysMark("0001", "", "NO PID MARK")});
    frmDescription* f = OpenMark("1");
    QString caption;
    std::string text;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* v = qobject_cast<frmEdit*>(modal);
      QVERIFY(v);
      caption = v->windowTitle();
      text = v->Text();
      v->hide();
    });
    f->cmdView->click();
    QCOMPARE(Msgs(), QStringList{});
    QVERIFY2(caption.startsWith("Description for NO PID MARK"), qPrintable(caption));
    QVERIFY(text.find("NO PID MARK") != std::string::npos);
    QVERIFY(fs::exists(ScratchFolder() / "temp.$$$"));
  }

  // A loaded recovery with Alias, Date Rcvd and C.O.P. typed, imported
  // with only Position ticked, from a file or from the web: the typed boxes
  // keep what was typed (the import once loaded the form from the record as
  // read, blanking them with no question) and Save writes them.
  void anImportKeepsWhatWasTypedWhereItSetsNothing_data() {
    QTest::addColumn<bool>("fromWeb");
    QTest::newRow("file") << false;
    QTest::newRow("web") << true;
  }
  void anImportKeepsWhatWasTypedWhereItSetsNothing() {
    QFETCH(bool, fromWeb);
    DescRecord mark = KeysMark("0001", "AB1234", "ONE");
    mark.DRCode = "R";
    mark.RecCode = "M";
    mark.Alias = "OLD ALIAS";
    OpenProject({mark});
    StartStub({{"/cgi-bin/ds_mark.prl", {{.body = KeysSheet("AB1234", "ONE")}}}});
    frmDescription* f = OpenMark("1");
    const std::pair<QLineEdit*, const char*> typed[] = {
        {f->txtAlias, "MY ALIAS"}, {f->txtDateRec, "20260301"}, {f->txtRecCOP, "ABC"}};
    for (const auto& [box, text] : typed) {
      box->setFocus();
      box->selectAll();
      QTest::keyClicks(box, text);
      QCOMPARE(box->text(), QString(text));
    }
    const std::string dat = WriteDat(KeysSheet("AB1234", "ONE"));
    if (!fromWeb) prompts->textAnswers.push_back(dat);
    pvtest::ModalAnswerer answer([](QWidget* modal) {
      if (auto* d = qobject_cast<dlgIntOpt*>(modal)) {
        d->chkHeading->setChecked(false);
        d->chkText->setChecked(false);
        d->chkPosition->setChecked(true);
        d->cmdOkay->click();
      }
    });
    (fromWeb ? f->cmdGetFromWeb : f->cmdPilvor)->click();
    QCOMPARE(Msgs(), QStringList{});
    for (const auto& [box, text] : typed) QCOMPARE(box->text(), QString(text));
    prompts->asked.clear();
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes};
    f->findChild<QPushButton*>("cmdSave")->click();
    for (const QString& m : Msgs())
      QVERIFY2(!m.contains("Date recovered required") && !m.contains("Recovered COP required"), qPrintable(m));
    const DescRecord stored = Stored(1);
    QCOMPARE(TrimBlanks(stored.Alias.str()), std::string("MY ALIAS"));
    QCOMPARE(stored.DateRecovered.str(), std::string("20260301"));
    QCOMPARE(stored.RecCOP.str(), std::string("ABC"));
  }

  // D-Sheet hands the viewer the scratch file it wrote, by name.
  void dSheetViewerHoldsItsScratchFile() {
    OpenProject({KeysMark("0001", "AB1234", "ONE")});
    frmDescription* f = OpenMark("1");
    std::string file;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* v = qobject_cast<frmEdit*>(modal);
      QVERIFY(v);
      file = v->EditFileName;
      v->hide();
    });
    f->cmdView->click();
    QCOMPARE(file, (ScratchFolder() / "temp.$$$").string());
  }

  void f4ShowsOnlyThisMarksBlocks() {
    OpenProject({KeysMark("0007", "", "SEVEN")});
    frmDescription* f = OpenMark("7");
    strErrFileName = (dir / "job.err").string();
    pvtest::WriteBytes(strErrFileName,
                       "HEADER LINE\r\nSTARTED 2026\r\nBAD 3\r\n          SSN: 0003\r\n"
                       "BAD 7\r\n\r\n          SSN: 0007\r\nEND OF RUN\r\nBAD 7 AFTER\r\n"
                       "          SSN: 0007\r\n");
    f->Form_KeyDown(115, 0);
    QCOMPARE(EditWindows().back()->windowTitle(), QString("Errors For SEVEN"));
    QCOMPARE(EditWindows().back()->Text(), std::string("BAD 7\r\n          SSN: 0007\r\n\r\n"));
    f->Model().SetText("cboSSN", "X");
    f->Form_KeyDown(115, 0);
    QCOMPARE(Msgs(), QStringList{"\r\nType mismatch"});
  }

  // Every viewer that a key or the D-Sheet button opens is a window of its
  // own. With the check listing shown in the shared viewer with a change,
  // each key pressed twice: nothing is asked, the listing keeps its window,
  // caption and change, and each press opens a new viewer (two at once for
  // the keys that do not wait). (F4 once turned the listing's window into
  // "Errors For ..." and asked "Save Changes?" first.)
  void eachKeyOpensAViewerOfItsOwn_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("modal");
    QTest::newRow("F4") << "F4" << 115 << "Errors For ONE" << false;
    QTest::newRow("F5") << "F5" << 116 << "Neighbors For ONE" << true;
    QTest::newRow("F6") << "F6" << 117 << "Discrep" << false;
    QTest::newRow("F8 with a PID") << "F8" << 119 << "QZV Datasheet for AB1234" << false;
    QTest::newRow("F11") << "F11" << 122 << "Historical Text For ONE" << false;
    QTest::newRow("D-Sheet") << "D-Sheet" << 0 << "Description for ONE" << true;
  }
  void eachKeyOpensAViewerOfItsOwn() {
    QFETCH(QString, key);
    QFETCH(int, code);
    QFETCH(QString, caption);
    QFETCH(bool, modal);
    DescRecord mark = KeysMark("0001", "AB1234", "ONE");
    mark.DRCode = "R";
    mark.RecCode = "M";
    OpenProject({mark});
    StartStub({{"/cgi-bin/ds_mark.prl", {{.body = " AB1234 x\n"}, {.body = " AB1234 x\n"}}},
               {"/CORS-Proxy/piddesc/getdesc",
                {{.body = "<TD>A</TD></TR>\r\n"}, {.body = "<TD>A</TD></TR>\r\n"}}},
               {"/CORS-Proxy/neighbors41/get_neighbors41",
                {{.body = NeighborRow("AB0002", "OTHER")}, {.body = NeighborRow("AB0002", "OTHER")}}},
               {"/CORS-Proxy/neighbors41/discrep_for_one", {{.body = F7Table()}, {.body = F7Table()}}}});
    frmDescription* f = OpenMark("1");
    strErrFileName = (dir / "job.err").string();
    pvtest::WriteBytes(strErrFileName, "STARTED 2026\r\nBAD 1\r\n          SSN: 0001\r\nEND OF RUN\r\n");
    const std::string changed = pvtest::ShowChangedListing(strErrFileName);
    frmEdit* shared = EditWindow();
    shared->SetFileCaption("Check Listing");
    prompts->asked.clear();

    std::vector<QString> seen;  // the captions of the viewers the key showed modally
    std::function<void(QWidget*)> look = [&](QWidget* w) {
      auto* v = qobject_cast<frmEdit*>(w);
      QVERIFY(v && v != shared);
      seen.push_back(v->windowTitle());
      v->hide();
    };
    for (int press = 0; press < 2; ++press) {
      if (modal) pvtest::WhenModal(look);
      if (code == 0)
        f->cmdView->click();
      else
        f->Form_KeyDown(code, 0);
    }
    QCOMPARE(Msgs(), QStringList{});
    QVERIFY(shared->isVisible());
    QCOMPARE(shared->windowTitle(), QString("Check Listing"));
    QCOMPARE(shared->Text(), changed);
    QCOMPARE(shared->EditFileName, strErrFileName);
    if (modal) {
      QCOMPARE(seen.size(), std::size_t(2));
      for (const QString& c : seen) QVERIFY2(c.startsWith(caption), qPrintable(c));
      return;
    }
    std::vector<frmEdit*> own;
    for (frmEdit* v : EditWindows())
      if (v != shared && v->isVisible()) own.push_back(v);
    QCOMPARE(own.size(), std::size_t(2));
    for (frmEdit* v : own) {
      QCOMPARE(v->windowTitle(), caption);
      QVERIFY(!v->ChangesNotSaved);
      QVERIFY(v->EditFileName.empty());
      QVERIFY(!v->Text().empty());
    }
  }

  // The shared viewer showing a mark's datasheet (as the plot's D-Sheet
  // leaves it, under temp.$$$) when the description window saves: the
  // viewer is emptied and closed, never left blank under the old caption.
  void aSaveClosesTheDatasheetViewer() {
    DescRecord mark = KeysMark("0001", "AB1234", "ONE");
    mark.NewText.assign("THE MARK IS SET IN ROCK.");
    OpenProject({mark});
    frmDescription* f = OpenMark("1");
    const std::string scratch = (ScratchFolder() / "temp.$$$").string();
    pvtest::WriteBytes(scratch, "1\r\n AB1234* DATASHEET\r\n");
    frmEdit* v = EditWindow();
    v->Fill(pvtest::ReadBytes(scratch), "View", scratch, scratch);
    v->show();
    f->txtAlias->setText("NEW ALIAS");
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes};
    f->findChild<QPushButton*>("cmdSave")->click();
    QCOMPARE(Stored(1).Alias.str().substr(0, 9), std::string("NEW ALIAS"));
    QVERIFY2(!v->isVisible(), qPrintable(v->windowTitle()));
    QCOMPARE(v->Text(), std::string());
  }

  void keysThatNeedAPid() {
    OpenProject({KeysMark("0001", "", "ONE")});
    frmDescription* f = OpenMark("1");
    f->Position()->txtLatitude->clear();
    f->Form_KeyDown(117, 0);
    f->Form_KeyDown(118, 0);
    f->Form_KeyDown(119, 0);
    f->Form_KeyDown(122, 0);
    // The pop-up's F7 item is F7.
    f->mnuGoto->findChild<QAction*>("mnuFKey(4)")->trigger();
    QCOMPARE(Msgs(), (QStringList{"PID required!", "PID required!",
                                  "Latitude/Longitude entry required!", "PID required!",
                                  "PID required!"}));
    QCOMPARE(prompts->asked.at(3).title, std::string("View Historical Text For Any Mark"));
    // With a PID but not a recovery F6 and F7 do nothing.
    prompts->asked.clear();
    f->Model().SetText("txtPid", "AB1234");
    f->Form_KeyDown(117, 0);
    f->Form_KeyDown(118, 0);
    QCOMPARE(Msgs(), QStringList{});
  }

  void f8ShowsTheDatasheetLinesOfThePid() {
    OpenProject({KeysMark("0001", "AB1234", "ONE")});
    StartStub({{"/cgi-bin/ds_mark.prl",
                {{.body = "HEAD\n AB1234 x\n AB1234 <a href=x>\n CD5678 y\n AB1234 z\r\n"}}}});
    frmDescription* f = OpenMark("1");
    f->Form_KeyDown(119, 0);
    QCOMPARE(Msgs(), QStringList{});
    QCOMPARE(EditWindows().back()->windowTitle(), QString("QZV Datasheet for AB1234"));
    QCOMPARE(EditWindows().back()->Text(), std::string(" AB1234 x\r\n AB1234 z\r\n"));
  }

  void f8ShowsAFailedRequest() {
    OpenProject({KeysMark("0001", "AB1234", "ONE")});
    StartStub({{"/cgi-bin/ds_mark.prl", {{.status = 500, .body = "oops"}}}});
    frmDescription* f = OpenMark("1");
    f->Form_KeyDown(119, 0);
    QCOMPARE(Msgs().size(), 1);
    QVERIFY(!Msgs().front().isEmpty());
  }

  // F7 on a recovery: the database's differing values listed in the list
  // window; the one row marked "YES" there fills its box, the other stays.
  // Cancel fills nothing; the pop-up's item does the same as the key.
  void f7FillsTheBoxOfTheRowMarkedYes_data() {
    QTest::addColumn<bool>("okay");
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("key, Okay") << true << false;
    QTest::newRow("pop-up item, Okay") << true << true;
    QTest::newRow("key, Cancel") << false << false;
  }
  void f7FillsTheBoxOfTheRowMarkedYes() {
    QFETCH(bool, okay);
    QFETCH(bool, fromMenu);
    frmDescription* f = OpenF7Mark({{.body = F7Table()}});
    QString caption;
    QStringList rows;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* lv = qobject_cast<frmListView*>(modal);
      QVERIFY(lv);
      caption = lv->windowTitle();
      for (int r = 0; r < lv->NumRows; ++r) {
        const std::vector<std::string> cells = lv->RowCells(r);
        rows << QString::fromStdString(cells[0] + "|" + cells[1] + "|" + cells[2] + "|" + cells[3]);
        if (cells[0] == "STAMPING") lv->ListView1_ItemClick(lv->ListView1->topLevelItem(r));
      }
      (okay ? lv->cmdOkay : lv->cmdCancel)->click();
    });
    if (fromMenu)
      f->mnuGoto->findChild<QAction*>("mnuFKey(4)")->trigger();
    else
      QTest::keyClick(f->txtDesignation, Qt::Key_F7);
    QCOMPARE(Msgs(), QStringList{});
    QCOMPARE(caption, QString("Discrepancies"));
    QCOMPARE(rows, (QStringList{"ALIAS|OLD ALIAS|DB ALIAS|NO", "STAMPING|ONE 1950|ONE 1951|NO"}));
    QCOMPARE(stub->requests().at(0).query, std::string("PID=AB1234"));
    QCOMPARE(f->txtStamp->text(), QString(okay ? "ONE 1951" : "ONE 1950"));
    QCOMPARE(f->txtAlias->text(), QString("OLD ALIAS"));
  }

  // The database places the mark south and east with the numbers the file
  // holds (N 38 58 43, W 77 05 30): F7 listed nothing of it, and taking all
  // it offered left the mark north and west. The rows show and take the
  // letter with its number.
  void f7ComparesAndTakesTheLetterWithItsNumber() {
    std::string table = F7Table();
    table.replace(table.find("N385843.00000"), 13, "S385843.00000");
    table.replace(table.find("W0770530.00000"), 14, "E0770530.00000");
    frmDescription* f = OpenF7Mark({{.body = table}});
    QStringList rows;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* lv = qobject_cast<frmListView*>(modal);
      QVERIFY(lv);
      for (int r = 0; r < lv->NumRows; ++r) {
        const std::vector<std::string> cells = lv->RowCells(r);
        rows << QString::fromStdString(cells[0] + "|" + cells[1] + "|" + cells[2]);
        if (cells[0].rfind("NAD 83", 0) == 0) lv->ListView1_ItemClick(lv->ListView1->topLevelItem(r));
      }
      lv->cmdOkay->click();
    });
    QTest::keyClick(f->txtDesignation, Qt::Key_F7);
    QCOMPARE(Msgs(), QStringList{});
    QCOMPARE(rows, (QStringList{"ALIAS|OLD ALIAS|DB ALIAS", "STAMPING|ONE 1950|ONE 1951",
                                "NAD 83 LAT|N385843.00000|S385843.00000",
                                "NAD 83 LON|W0770530.00000|E0770530.00000"}));
    QCOMPARE(f->Position()->txtHemi1->text(), QString("S"));
    QCOMPARE(f->Position()->txtLatitude->text(), QString("385843.00000"));
    QCOMPARE(f->Position()->txtHemi2->text(), QString("E"));
    QCOMPARE(f->Position()->txtLongitude->text(), QString("0770530.00000"));
  }

  // F7 on a mark not saved yet (a new SSN made a recovery with a PID): the
  // list's Okay puts the row marked YES into its box and writes nothing.
  // Before, Okay refused ("The description has no SSN from 1 to 9999:
  // nothing written."), the list stayed up and no value reached the window.
  void f7OnAMarkNotSavedYetFillsTheBox() {
    OpenProject({KeysMark("0001", "", "ONE")});
    StartStub({{"/CORS-Proxy/neighbors41/discrep_for_one", {{.body = F7Table()}}}});
    frmDescription* f = OpenMark("2");
    const std::string before = pvtest::ReadBytes(Des());
    f->Model().SetText("cboDRCode", "R");
    f->Model().SetText("txtPid", "AB1234");
    f->ShowModel();
    prompts->asked.clear();
    bool stayedUp = false;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* lv = qobject_cast<frmListView*>(modal);
      QVERIFY(lv);
      for (int r = 0; r < lv->NumRows; ++r)
        if (lv->RowCells(r)[0] == "STAMPING") lv->ListView1_ItemClick(lv->ListView1->topLevelItem(r));
      lv->cmdOkay->click();
      if (lv->isVisible()) {
        stayedUp = true;
        lv->cmdCancel->click();
      }
    });
    QTest::keyClick(f->txtDesignation, Qt::Key_F7);
    QCOMPARE(Msgs(), QStringList{});
    QVERIFY(!stayedUp);
    QCOMPARE(f->txtStamp->text(), QString("ONE 1951"));
    QCOMPARE(pvtest::ReadBytes(Des()), before);
  }

  // Esc on a list after an earlier list ended with Okay: the list kept the
  // earlier Tag, and the rows marked YES were put into the boxes although
  // the user backed out.
  void f7EscAfterAnEarlierOkayAppliesNothing() {
    frmDescription* f = OpenF7Mark({{.body = F7Table()}, {.body = F7Table()}});
    pvtest::WhenModal([](QWidget* modal) {
      auto* lv = qobject_cast<frmListView*>(modal);
      QVERIFY(lv);
      lv->cmdOkay->click();
    });
    QTest::keyClick(f->txtDesignation, Qt::Key_F7);
    QCOMPARE(f->txtStamp->text(), QString("ONE 1950"));
    pvtest::WhenModal([](QWidget* modal) {
      auto* lv = qobject_cast<frmListView*>(modal);
      QVERIFY(lv);
      for (int r = 0; r < lv->NumRows; ++r)
        if (lv->RowCells(r)[0] == "STAMPING") lv->ListView1_ItemClick(lv->ListView1->topLevelItem(r));
      QTest::keyClick(lv->ListView1, Qt::Key_Escape);
    });
    QTest::keyClick(f->txtDesignation, Qt::Key_F7);
    QCOMPARE(Msgs(), QStringList{});
    QCOMPARE(f->txtStamp->text(), QString("ONE 1950"));
  }

  // A reply whose last row is empty (no cells): the row's message, then the
  // list of the rows read before it (F7 stopped with the message and no
  // list).
  void f7AfterAnEmptyLastRowSaysSoAndListsTheRowsBefore() {
    std::string table = F7Table();
    table.insert(table.find("</TABLE>"), "<TR></TR>\r\n");
    frmDescription* f = OpenF7Mark({{.body = table}});
    QStringList rows;
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      auto* lv = qobject_cast<frmListView*>(modal);
      if (!lv) return;
      for (int r = 0; r < lv->NumRows; ++r) {
        const std::vector<std::string> cells = lv->RowCells(r);
        rows << QString::fromStdString(cells[0] + "|" + cells[1] + "|" + cells[2] + "|" + cells[3]);
      }
      lv->cmdCancel->click();
    });
    QTest::keyClick(f->txtDesignation, Qt::Key_F7);
    QCOMPARE(Msgs(), QStringList{"\r\nRow 7 of the data table has fewer than two cells."});
    QCOMPARE(rows, (QStringList{"ALIAS|OLD ALIAS|DB ALIAS|NO", "STAMPING|ONE 1950|ONE 1951|NO"}));
    QCOMPARE(f->txtStamp->text(), QString("ONE 1950"));
  }

  // A reply without a table row ("<html>PID not found</html>", HTTP 200)
  // offers nothing: F7 says so as F6 does, shows no list and sets no box
  // (it listed DESIGNATION, PID, LAT, LON ... with blank database values,
  // and a pick blanked the latitude).
  void f7OnAReplyWithoutATableOffersNothing() {
    frmDescription* f = OpenF7Mark({{.body = "<html>PID not found</html>"}});
    const QString latitude = f->Position()->txtLatitude->text();
    bool listShown = false;
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      listShown = listShown || qobject_cast<frmListView*>(modal) != nullptr;
      modal->close();
    });
    QTest::keyClick(f->txtDesignation, Qt::Key_F7);
    QCOMPARE(Msgs(), QStringList{"No responce from ROVOZI!"});
    QVERIFY(!listShown);
    QCOMPARE(f->txtStamp->text(), QString("ONE 1950"));
    QCOMPARE(f->Position()->txtLatitude->text(), latitude);
  }

  void f7AfterAFailedFetchShowsItAndNoList() {
    frmDescription* f = OpenF7Mark({{.status = 500, .body = "oops"}});
    bool listShown = false;
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      listShown = qobject_cast<frmListView*>(modal) != nullptr;
      modal->close();
    });
    QTest::keyClick(f->txtDesignation, Qt::Key_F7);
    QCOMPARE(Msgs(), QStringList{"\r\nHTTP error 500"});
    QVERIFY(!listShown);
    QCOMPARE(f->txtStamp->text(), QString("ONE 1950"));
  }

  // F10 twice gives back exactly the boxes the window showed before, also
  // where the surface setting had hidden the rod/pipe frame (pipe, other)
  // or shown it (rod), in a new mark and in a recovery.
  void f10TwiceGivesTheModesLayout_data() {
    QTest::addColumn<QString>("drCode");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("rodPipe");
    QTest::addColumn<QString>("designation");
    QTest::newRow("new mark, rod") << "D" << "15" << true << "ONE";
    QTest::newRow("new mark, pipe") << "D" << "05" << false << "ONE";
    QTest::newRow("recovery, rod") << "R" << "47" << true << "ONE";
    QTest::newRow("recovery, other") << "R" << "32" << false << "ONE";
    QTest::newRow("recovery of a reset") << "R" << "32" << false << "ONE RESET 1990";
  }
  void f10TwiceGivesTheModesLayout() {
    QFETCH(QString, drCode);
    QFETCH(QString, setting);
    QFETCH(bool, rodPipe);
    QFETCH(QString, designation);
    DescRecord mark = KeysMark("0001", drCode == "R" ? "AB1234" : "", designation.toStdString());
    mark.DRCode = drCode.toStdString();
    if (drCode == "R") mark.RecCode = "M";
    mark.SurfCat = "D";
    mark.SurfSetCode = setting.toStdString();
    OpenProject({mark});
    frmDescription* f = OpenMark("1");
    auto hidden = [f] {
      QStringList names;
      for (QWidget* c : f->findChildren<QWidget*>())
        if (!c->objectName().isEmpty() && c->window() == f && !c->isVisibleTo(f))
          names << c->objectName();
      for (const char* menu : {"mnuNotRec", "mnuRecvd"})
        if (!f->Model().Visible(menu)) names << menu;
      names.sort();
      return names;
    };
    const QStringList before = hidden();
    QCOMPARE(f->fraRodPipe->isVisibleTo(f), rodPipe);
    QVERIFY(!before.isEmpty());
    QTest::keyClick(f->txtDesignation, Qt::Key_F10);
    QCOMPARE(hidden(), QStringList{});
    QTest::keyClick(f->txtDesignation, Qt::Key_F10);
    QCOMPARE(hidden(), before);
    QCOMPARE(f->txtDesignation->text(), designation);
    QCOMPARE(f->txtPid->text(), QString(drCode == "R" ? "AB1234" : ""));
  }

  // A pipe setting changed to a rod setting while every box is shown: the
  // second F10 leaves the rod/pipe frame shown.
  void f10KeepsTheRodPipeFrameOfASettingChangedInBetween() {
    DescRecord mark = KeysMark("0001", "", "ONE");
    mark.SurfCat = "D";
    mark.SurfSetCode = "05";
    OpenProject({mark});
    frmDescription* f = OpenMark("1");
    QVERIFY(!f->fraRodPipe->isVisibleTo(f));
    QTest::keyClick(f->txtDesignation, Qt::Key_F10);
    f->cboSurfSet->setFocus();
    f->cboSurfSet->lineEdit()->selectAll();
    QTest::keyClicks(f->cboSurfSet->lineEdit(), "15");
    QTest::keyClick(f->cboSurfSet->lineEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    QCOMPARE(f->Model().Text("cboSurfSet"), std::string("15"));
    QTest::keyClick(f->txtDesignation, Qt::Key_F10);
    QVERIFY(f->fraRodPipe->isVisibleTo(f));
    QVERIFY(!f->fraRecovery->isVisibleTo(f));
  }

  void f9SavesWithoutChecksAndEmptiesTheWindow() {
    OpenProject({KeysMark("0001", "", "ONE")});
    frmDescription* f = OpenMark("1");
    f->Model().SetText("txtDesignation", "CHANGED");
    f->ShowModel();
    f->Form_KeyDown(120, 0);
    QCOMPARE(f->txtDesignation->text(), QString());
    DescRecord r;
    SetRecordBytes(r, std::string_view(pvtest::ReadBytes(Des())).substr(kDescRecordLength,
                                                                       kDescRecordLength));
    QCOMPARE(TrimBlanks(r.Designation.str()), std::string("CHANGED"));
  }

  // F9 with an SSN typed and not yet left: the record goes to that SSN in
  // its four-digit form (it was written "2   ", which the D-file export
  // then wrote and its check refused); a text that is not a number is
  // refused and nothing is written. The control: the shown SSN as left.
  void f9WritesATypedSsnInItsFourDigitForm() {
    OpenProject({KeysMark("0001", "", "ONE")});
    frmDescription* f = OpenMark("1");
    f->Model().SetText("txtAlias", "ONEZ");
    f->Model().SetText("cboSSN", "2");
    f->ShowModel();
    f->Form_KeyDown(120, 0);
    const std::string bytes = pvtest::ReadBytes(Des());
    QCOMPARE(bytes.size(), 3 * kDescRecordLength);
    DescRecord r;
    SetRecordBytes(r, std::string_view(bytes).substr(2 * kDescRecordLength, kDescRecordLength));
    QCOMPARE(r.SSN.str(), std::string("0002"));
    QCOMPARE(TrimBlanks(r.Alias.str()), std::string("ONEZ"));

    f = OpenMark("1");
    f->Model().SetText("cboSSN", "3X");
    f->ShowModel();
    prompts->asked.clear();
    f->Form_KeyDown(120, 0);
    QCOMPARE(pvtest::ReadBytes(Des()), bytes);
    QVERIFY(!prompts->messages().empty());
  }
};

PV_QTEST_MAIN(DescKeysTest)
#include "desckeys_qtest.moc"
