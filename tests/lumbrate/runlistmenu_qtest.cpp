// Create > Running List (.rlst) File and Create > RILoad Script driven from
// Lumbrate's main window through the prompts seam and the modal dialogs to
// the bytes on disk: the writer a file's extension picks (in any case), the
// sort option, the list shown 132 wide; the script's overwrite question,
// type chooser and record editor; every way of backing out or failing
// leaving the old files byte for byte.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/check/ui/dlgSortOpt.h"
#include "leveling/editors/ui/dlgRIRecType.h"
#include "leveling/editors/ui/frmRIEdit.h"
#include "leveling/common/marktable.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "support/columns.h"
#include "support/whenmodal.h"
#include "viewerfixture.h"

namespace fs = std::filesystem;

namespace {

const char* const kRunListTestTitle = "Lumbrate";

QString RlBytes(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

// Two runnings of an observation file (13 -> 14 on the 12th, 12 -> 13 on
// the 11th) and one of a field file (12 -> 15): each writer lists only its
// own records, so the rows tell which writer ran.
const std::string kRlObs41 = pvtest::Columns(
    {{1, "000040*41*26061200130014R08150930C20.022.012  2"}, {59, "KM0.234"}, {66, "MT-1.20000"}});
const std::string kRlObs42 = pvtest::Columns(
    {{1, "000050*42*26061100120013R10001100C20.022.012  2"}, {59, "KM0.950"}, {66, "MT0.34500"}});
const std::string kRlLvlB =
    pvtest::Columns({{1, "B"}, {3, "JQP"}, {11, "12"}, {16, "FIRST MARK"}, {52, "0815"}, {57, "260610"}});
const std::string kRlLvlE = pvtest::Columns(
    {{1, "E"}, {3, "0015"}, {8, "FIFTH MARK"}, {44, "0930"}, {59, "1234.5"}, {66, "  -1.20000"}});
const std::string kRlInput =
    "000010*A *VERTOBS\r\n" + kRlObs41 + "\r\n" + kRlObs42 + "\r\n" + kRlLvlB + "\r\n" + kRlLvlE + "\r\n";

// One row of a running list, 100 characters.
std::string RlRow(const std::string& from, const std::string& fromDesig, const std::string& to,
                  const std::string& toDesig, const std::string& date, const std::string& start,
                  const std::string& end, const std::string& dist, const std::string& elev) {
  std::string row = pvtest::Columns({{1, from}, {6, fromDesig}, {32, to}, {37, toDesig}, {63, date},
                                     {70, start}, {76, end}, {82, dist}, {88, " M "}, {91, elev}});
  row.resize(100, ' ');
  return row;
}

const std::string kRlHeader =
    std::string(32, ' ') + "RUNNING LIST\r\n\r\n"
    "FROM                           TO                             DATE   START  END    DIST      EL DIFF\r\n\r\n";
const std::string kRlRow12 =
    RlRow("0012", "FIRST MARK", "0013", "SECOND MARK", "260611", "10:00", "11:00", "KM0.95", "MT0.34500");
const std::string kRlRow13 =
    RlRow("0013", "SECOND MARK", "0014", "THIRD MARK", "260612", "08:15", "09:30", "KM0.23", "MT-1.20000");

}  // namespace

class RunListMenuTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path job;

  // Create > Running List with `input` chosen and the sort dialog answered
  // (OK with option `option`, or Cancel when option < 0).
  void RunList(const fs::path& input, int option) {
    s->textAnswers = {input.string()};
    pvtest::WhenModal([option](QWidget* modal) {
      auto* d = qobject_cast<dlgSortOpt*>(modal);
      QVERIFY(d);
      if (option < 0) {
        d->CancelButton->click();
        return;
      }
      d->Option1[static_cast<std::size_t>(option)]->setChecked(true);
      d->OKButton->click();
    });
    Trigger("mnuCreateRunList");
  }

  // Create > RILoad Script with the chooser answered (`type` "" cancels it),
  // then the editor (`act`, when given) answered. `items` gets how many
  // field items the editor showed.
  void RIScript(const char* type, std::function<void(frmRIEdit*)> act, int* items = nullptr) {
    pvtest::WhenModal([type, act, items](QWidget* modal) {
      auto* d = qobject_cast<dlgRIRecType*>(modal);
      QVERIFY(d);
      if (!*type) {
        d->CancelButton->click();
        return;
      }
      for (QRadioButton* o : {d->optII, d->optRI, d->optRC, d->optRO, d->optTX})
        if (o->text().startsWith(QLatin1String(type) + " -")) o->setChecked(true);
      pvtest::WhenModal([act, items](QWidget* editor) {
        auto* ed = qobject_cast<frmRIEdit*>(editor);
        QVERIFY(ed);
        if (items) {
          *items = 0;
          for (std::size_t i = 1; i < ed->txtItem.size(); ++i)
            if (ed->txtItem[i]->isVisible()) ++*items;
        }
        act(ed);
      });
      d->OKButton->click();
    });
    Trigger("mnuRiScript");
  }

 private slots:
  void init() {
    ResetMarkTable();
    LoadMainWindow(kRunListTestTitle);
    w->screenWidthTwips = [] { return 100000; };
    job = pvtest::MakeTempDir("rlmenu");
    SaveSetting(kRunListTestTitle, "Settings", "TvlDirectory", job.string() + "/");
    strVertObsFileName = (job / "LINE1.hgz").string();
    pvtest::WriteBytes(strVertObsFileName, kRlInput);
    SetObsFileNames(strVertObsFileName, ObsFileEvent::Opened);
    strMarkDesig[12] = "FIRST MARK";
    strMarkDesig[13] = "SECOND MARK";
    strMarkDesig[14] = "THIRD MARK";
    s->asked.clear();
  }

  void cleanup() {
    SetReplaceFailHook({});
    EditWindow()->hide();
    CloseMainWindow();
    fs::remove_all(job);
  }

  // The main path: the dialog as asked, the observation-file list in the
  // chosen order, shown 132 characters wide.
  void runListOfAnObservationFile() {
    RunList(job / "LINE1.hgz", 2);
    QCOMPARE(s->fileRequests.size(), std::size_t(1));
    const FileDialogRequest& req = s->fileRequests[0];
    QCOMPARE(QString::fromStdString(req.title), QString("Open .lvl/.bok/hgz File"));
    QCOMPARE(QString::fromStdString(req.folder), QString::fromStdString(job.string() + "/"));
    QCOMPARE(QString::fromStdString(req.filter), QString("lvl, bok, hgz|*.lvl;*.bok;*.hgz"));
    QCOMPARE(QString::fromStdString(req.defaultExt), QString("lvl"));
    QVERIFY(s->messages().empty());
    const fs::path list = job / "LINE1.rlst";
    QCOMPARE(RlBytes(pvtest::ReadBytes(list)), RlBytes(kRlHeader + kRlRow12 + "\r\n" + kRlRow13 + "\r\n"));
    frmEdit* v = EditWindow();
    QVERIFY(v->isVisible());
    QCOMPARE(QString::fromStdString(v->EditFileName), QString::fromStdString(list.string()));
    QCOMPARE(QString::fromStdString(v->EditFileMode), QString("View"));
    // As wide as the 132-column listing, but never wider than the screen.
    const int frameExtra = v->frameGeometry().width() - v->width();
    QCOMPARE(v->width(), std::min((132 + 5) * 120 / 15, v->screen()->availableGeometry().width() - frameExtra));
    // Every other option: only the distance ("KM0.23" before "KM0.95") puts
    // the running from 13 first.
    const std::string twelveFirst = kRlHeader + kRlRow12 + "\r\n" + kRlRow13 + "\r\n";
    const std::string thirteenFirst = kRlHeader + kRlRow13 + "\r\n" + kRlRow12 + "\r\n";
    for (int option : {0, 1, 3, 4, 5, 6}) {
      RunList(job / "LINE1.hgz", option);
      QCOMPARE(RlBytes(pvtest::ReadBytes(list)), RlBytes(option == 5 ? thirteenFirst : twelveFirst));
    }
  }

  // Which writer runs: the last three characters "hgz" in any case take the
  // observation-file list; .BOK, .lvl and anything else the field-file list.
  void extensionPicksTheWriter() {
    const std::string lvlRow = RlRow("0012", "FIRST MARK", "0015", "FIFTH MARK", "260610", "08:15", "09:30",
                                     "1234.5", "  -1.20000");
    const std::string obsList = kRlHeader + kRlRow12 + "\r\n" + kRlRow13 + "\r\n";
    const std::string lvlList = kRlHeader + lvlRow + "\r\n";
    const struct {
      const char* name;
      bool observation;
    } cases[] = {{"LINE1.HGZ", true}, {"line1.Hgz", true}, {"FIELD.BOK", false},
                 {"field.lvl", false}, {"FIELD.LVL", false}, {"line1.hgz88", false}};
    for (const auto& c : cases) {
      pvtest::WriteBytes(job / c.name, kRlInput);
      RunList(job / c.name, 0);
      QVERIFY2(s->messages().empty(), c.name);
      QCOMPARE(RlBytes(pvtest::ReadBytes(job / "LINE1.rlst")), RlBytes(c.observation ? obsList : lvlList));
    }
  }

  // Backing out or failing leaves the old list byte for byte: Cancel in the
  // file dialog (nothing asked after it), Cancel in the sort dialog, a file
  // that is not there, a list marked read-only, a folder that refuses the
  // new file; and no running list named (after File New).
  void runListFailuresChangeNothing() {
    const fs::path list = job / "LINE1.rlst";
    const std::string old = "OLD LIST\r\n";
    pvtest::WriteBytes(list, old);

    s->textAnswers = {"\x18"};
    Trigger("mnuCreateRunList");
    QVERIFY(s->asked.size() == 1 && s->messages().empty());

    RunList(job / "LINE1.hgz", -1);
    QVERIFY(s->messages().empty());
    QCOMPARE(RlBytes(pvtest::ReadBytes(list)), RlBytes(old));

    RunList(job / "GONE.lvl", 0);
    QCOMPARE(s->asked.back().title, std::string("Create Run List"));
    QVERIFY(s->asked.back().text.starts_with((job / "GONE.lvl").string() + "\r\n"));
    QCOMPARE(RlBytes(pvtest::ReadBytes(list)), RlBytes(old));

    fs::permissions(list, fs::perms::owner_read);
    RunList(job / "LINE1.hgz", 0);
    fs::permissions(list, fs::perms::owner_read | fs::perms::owner_write);
    QCOMPARE(s->asked.back().title, std::string("Create Run List"));
    QCOMPARE(QString::fromStdString(s->asked.back().text),
             QString::fromStdString("Permission denied: " + list.string()));
    QCOMPARE(RlBytes(pvtest::ReadBytes(list)), RlBytes(old));

    // A read-only folder refuses the scratch file the list is written to.
    SetReplaceFailHook([](std::string_view step) { return step == "write" ? "Permission denied" : ""; });
    RunList(job / "LINE1.hgz", 0);
    SetReplaceFailHook({});
    QCOMPARE(s->asked.back().title, std::string("Create Run List"));
    QVERIFY(s->asked.back().text.ends_with("Permission denied"));
    QCOMPARE(RlBytes(pvtest::ReadBytes(list)), RlBytes(old));

    strRunListFileName.clear();
    s->asked.clear();
    Trigger("mnuCreateRunList");
    QCOMPARE(s->asked.size(), std::size_t(1));
    QCOMPARE(s->asked[0].title, std::string("Create Run List"));
    QVERIFY(!fs::exists(job / ".rlst"));
  }

  // Create > Running List right after File > New: the new file is open but
  // only an open names its running list, so the message names what is
  // missing, and no list is written (not the new file's, nor that of the
  // file opened before).
  void runListAfterFileNewNamesWhatIsMissing() {
    const std::string fresh = (job / "LINE2.hgz").string();
    for (const bool openedBefore : {true, false}) {
      if (!openedBefore) strRunListFileName.clear();  // as after start-up
      fs::remove(fresh);
      w->showModal = [](QDialog&) {};
      s->textAnswers = {fresh, "\x18"};  // the new name; no description file
      w->mnuFileNewHgz_Click();
      QCOMPARE(QString::fromStdString(strVertObsFileName), QString::fromStdString(fresh));
      s->asked.clear();
      s->textAnswers = {(job / "LINE1.hgz").string()};
      Trigger("mnuCreateRunList");
      QCOMPARE(s->asked.size(), std::size_t(1));
      QCOMPARE(s->asked[0].title, std::string("Create Run List"));
      QCOMPARE(QString::fromStdString(s->asked[0].text),
               QString::fromStdString("The running list (.rlst) file of " + fresh +
                                      " is not named yet: a file made with File > New names it "
                                      "when it is opened.\r\nOpen " + fresh +
                                      " with File > Open, then make the list (it goes to " +
                                      (job / "LINE2.rlst").string() + ")."));
      QVERIFY(!fs::exists(job / "LINE1.rlst"));
      QVERIFY(!fs::exists(job / "LINE2.rlst"));
    }
    // With no observation file open the message says so.
    strVertObsFileName.clear();
    strRunListFileName.clear();
    s->asked.clear();
    Trigger("mnuCreateRunList");
    QCOMPARE(QString::fromStdString(s->asked.at(0).text),
             QString("No observation file is open, so no running list (.rlst) file is named: open "
                     "the observation file first."));
  }

  // A new script: no question, the chosen type laid out (RC with its 16
  // items), the record written as the script's one line, then opened line
  // by line.
  void newRIScript() {
    const fs::path script = job / "LINE1RI.txt";
    int items = -1;
    RIScript("RC", [](frmRIEdit* ed) { ed->cmdExit->click(); }, &items);
    QCOMPARE(items, 16);
    QVERIFY(!fs::exists(script));  // cancelled: no script made
    RIScript("TX", [](frmRIEdit* ed) {
      ed->txtItem[1]->setText("301");
      ed->txtItem[2]->setText("a1");
      ed->txtItem[3]->setText("first note");
      ed->cmdSave->click();
    }, &items);
    QCOMPARE(items, 3);
    QVERIFY(s->messages().empty());
    QCOMPARE(RlBytes(pvtest::ReadBytes(script)), QString("TX, 301, A1, FIRST NOTE\r\n"));
    frmEdit* v = EditWindow();
    QVERIFY(v->isVisible());
    QCOMPARE(QString::fromStdString(v->EditFileName), QString::fromStdString(script.string()));
    QCOMPARE(QString::fromStdString(v->EditFileMode), QString("Linebyline"));
    QCOMPARE(RlBytes(v->Text()), QString("TX, 301, A1, FIRST NOTE\r\n"));
  }

  // An existing script: the question as asked; No, Cancel in the chooser and
  // Yes then Cancel in the editor leave it byte for byte; Yes then Okay
  // replaces it, the old one going to the recycle bin.
  void existingRIScript() {
    const fs::path script = job / "LINE1RI.txt";
    const std::string old = "TX, 301, A1, NOTE\r\nRI, 305, R2002, MAKER, MODEL, CM, 2\r\n";
    pvtest::WriteBytes(script, old);
    const auto typeTx = [](frmRIEdit* ed) {
      ed->txtItem[1]->setText("302");
      ed->txtItem[2]->setText("b");
      ed->cmdSave->click();
    };

    s->messageAnswers = {MsgResult::No};
    Trigger("mnuRiScript");
    QCOMPARE(s->asked.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(s->asked[0].text), QString("RILoad file exists.\r\nOverwrite?"));
    QCOMPARE(QString::fromStdString(s->asked[0].title), QString("Create RILoad Script"));
    QCOMPARE(s->asked[0].buttons, MsgButtons::YesNo);

    s->messageAnswers = {MsgResult::Yes};
    RIScript("", {});
    s->messageAnswers = {MsgResult::Yes};
    RIScript("TX", [](frmRIEdit* ed) { ed->cmdExit->click(); });
    QCOMPARE(RlBytes(pvtest::ReadBytes(script)), RlBytes(old));
    QVERIFY(!EditWindow()->isVisible());

    // A script marked read-only, and a folder that refuses the new file.
    fs::permissions(script, fs::perms::owner_read);
    s->messageAnswers = {MsgResult::Yes};
    RIScript("TX", typeTx);
    fs::permissions(script, fs::perms::owner_read | fs::perms::owner_write);
    QCOMPARE(s->asked.back().title, std::string("Create RILoad File"));
    QCOMPARE(QString::fromStdString(s->asked.back().text),
             QString::fromStdString("Permission denied: " + script.string()));
    SetReplaceFailHook([](std::string_view step) { return step == "write" ? "Permission denied" : ""; });
    s->messageAnswers = {MsgResult::Yes};
    RIScript("TX", typeTx);
    SetReplaceFailHook({});
    QCOMPARE(s->asked.back().title, std::string("Create RILoad File"));
    QCOMPARE(RlBytes(pvtest::ReadBytes(script)), RlBytes(old));
    QVERIFY(!EditWindow()->isVisible());

    s->messageAnswers = {MsgResult::Yes};
    RIScript("TX", typeTx);
    QCOMPARE(RlBytes(pvtest::ReadBytes(script)), QString("TX, 302, B, \r\n"));
    QVERIFY(EditWindow()->isVisible());
    QCOMPARE(RlBytes(pvtest::ReadBytes(fs::path(qgetenv("XDG_DATA_HOME").toStdString()) / "Trash" /
                                       "files" / "LINE1RI.txt")),
             RlBytes(old));
  }
};

PV_QTEST_MAIN(RunListMenuTest)
#include "runlistmenu_qtest.moc"
