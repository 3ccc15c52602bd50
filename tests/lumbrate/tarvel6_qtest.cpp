// Translate > .hgz to Tarvel6 from Lumbrate's main window: the boxes the
// menu and an open fill, Browser, Convert through a stand-in library to the
// file on disk, and the messages when the library is missing or writes
// nothing.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "viewerfixture.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmTarvel6.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "store/ui/frmWebSettings.h"
#include "../support/whenmodal.h"

namespace fs = std::filesystem;

namespace {

// Drives the Tarvel6 conversion window from the main menu and checks its boxes, its messages and
// the files it leaves on disk. Each test starts with a fresh main window and a temporary folder
// holding one small observation file. Answers for file dialogs and messages are put into the
// scripted prompts before the click that needs them, and the recorded questions are compared
// afterwards. The library path travels through the stored settings, so a test picks a working,
// silent or absent library by changing that setting before Convert.
const char* const kTitle = "Lumbrate";
// Both records end in CR LF, which lets the tests tell converted line ends from untouched ones.
const std::string kObs = "000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n000020*15*NOTE\r\n";

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

class Tarvel6Test : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path dir;

  // Triggers the menu action and looks the window up by object name among the main window's
  // children, so a hidden window is found as well as a new one. Gives nullptr when the action is
  // absent or disabled: QVERIFY can't be used here, because it returns without a value.
  frmTarvel6* Open() {
    QAction* a = w->action("mnuHgzToTarvel6");
    if (!a || !a->isEnabled()) return nullptr;
    a->trigger();
    return w->findChild<frmTarvel6*>("frmTarvel6");
  }
  // Takes effect at the next Convert, even for a window already open;
  // failuresKeepTheWindowAndWriteNothing switches libraries this way between clicks.
  void UseLibrary(const char* path) {
    SaveSetting(kTitle, "Settings", "Tarvel6Library", path);
    SyncSettings(kTitle);
  }

 private slots:
  void init() {
    LoadMainWindow(kTitle);
    // Dialogs sent through this hook return at once; otherwise one could wait for a user who isn't
    // there.
    w->showModal = [](QDialog&) {};
    s->asked.clear();
    dir = pvtest::MakeTempDir("data");
    pvtest::WriteBytes(dir / "LINE1.hgz", kObs);
  }

  // The main window is closed before the folder holding its files is removed.
  void cleanup() {
    CloseMainWindow();
    fs::remove_all(dir);
  }

  void withNoFileOpenBothBoxesAreEmpty() {
    frmTarvel6* t = Open();
    QVERIFY(t && t->isVisible());
    QCOMPARE(t->windowTitle(), QString(".hgz To Tarvel6 Translator"));
    QCOMPARE(t->Text1->text(), QString());
    QCOMPARE(t->Text2->text(), QString());
    QCOMPARE(t->Combo1->currentText(), QString("NAVD88"));
    QCOMPARE(t->Combo1->count(), 8);
    QVERIFY(!t->Combo1->isEditable());
    QVERIFY(t->chkUnix->isChecked());
    QCOMPARE(t->chkUnix->text(), QString("Ouput in Unix Format"));
  }

  void openFileFillsTheBoxesAndAnotherOpenRefreshesThem() {
    const std::string obs = (dir / "LINE1.hgz").string();
    const std::string desc = (dir / "marks").string();
    pvtest::WriteBytes(desc, "");
    s->textAnswers = {obs, desc};
    // Opening an observation file puts up two messages, answered No and Ok in that order; each
    // later open needs the pair again.
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    w->mnuFileOpenhgz_Click();
    QCOMPARE(Q(strVertObsFileName), Q(obs));
    frmTarvel6* t = Open();
    QCOMPARE(t->Text1->text(), Q(obs));
    QCOMPARE(t->Text2->text(), Q((dir / "LINE1.d6in").string()));

    // Another open while the window is visible: the new file's paths, with
    // the case they have on disk.
    const std::string other = (dir / "Net2.HGZ").string();
    // The upper-case extension is replaced like a lower-case one: Net2.HGZ must give Net2.d6in,
    // with the base name's case kept.
    pvtest::WriteBytes(other, kObs);
    s->textAnswers = {other, desc};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    w->mnuFileOpenhgz_Click();
    QCOMPARE(t->Text1->text(), Q(other));
    QCOMPARE(t->Text2->text(), Q((dir / "Net2.d6in").string()));
    // A hidden window is left alone.
    t->hide();
    // Opening the first file again would change the input box if the hidden window were refreshed,
    // so the old Net2.HGZ path proves it was not.
    s->textAnswers = {obs, desc};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    w->mnuFileOpenhgz_Click();
    QCOMPARE(t->Text1->text(), Q(other));
  }

  // A path the user typed or browsed stays when another file is opened
  // while the window is up: only a box left empty takes the open file's.
  void anOpenKeepsThePathsTheUserGave_data() {
    // Each row ends with MINE.hgz as input and MINE.d6in as output; the rows differ in how the
    // paths get there and whether the output is cleared before the next open.
    QTest::addColumn<bool>("browsed");     // browsed, else typed
    QTest::addColumn<bool>("outputEmpty");  // the output box emptied by the user
    QTest::newRow("typed input") << false << false;
    QTest::newRow("browsed input") << true << false;
    QTest::newRow("typed input, output emptied") << false << true;
  }
  void anOpenKeepsThePathsTheUserGave() {
    QFETCH(bool, browsed);
    QFETCH(bool, outputEmpty);
    const std::string obs = (dir / "LINE1.hgz").string();
    const std::string desc = (dir / "marks").string();
    const std::string mine = (dir / "MINE.hgz").string();
    pvtest::WriteBytes(desc, "");
    pvtest::WriteBytes(mine, kObs);
    s->textAnswers = {obs, desc};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    w->mnuFileOpenhgz_Click();
    frmTarvel6* t = Open();
    if (browsed) {
      s->textAnswers = {mine};
      // One browse answer fills both boxes: choosing MINE.hgz also sets the output to MINE.d6in,
      // so nothing is typed in this branch.
      t->Command1->click();
    } else {
      t->Text1->setFocus();
      t->Text1->selectAll();
      // Key events are used because QLineEdit emits textEdited for typing but not for setText; the
      // selection before them makes the typed path replace the old one.
      QTest::keyClicks(t->Text1, Q(mine));
      t->Text2->setFocus();
      t->Text2->selectAll();
      QTest::keyClicks(t->Text2, Q((dir / "MINE.d6in").string()));
    }
    if (outputEmpty) {
      t->Text2->setFocus();
      t->Text2->selectAll();
      QTest::keyClick(t->Text2, Qt::Key_Delete);
    }
    QCOMPARE(t->Text1->text(), Q(mine));

    const std::string other = (dir / "Net2.HGZ").string();
    pvtest::WriteBytes(other, kObs);
    s->textAnswers = {other, desc};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    w->mnuFileOpenhgz_Click();
    QCOMPARE(Q(strVertObsFileName), Q(other));
    QCOMPARE(t->Text1->text(), Q(mine));
    // In the row with the emptied output, the box is filled again from the input that stayed,
    // giving MINE.d6in and not Net2.d6in.
    QCOMPARE(t->Text2->text(), Q((dir / "MINE.d6in").string()));
  }

  // The library's setting names the file in another case than the disk's
  // (folder and name): the conversion loads the file found.
  void aLibraryNamedInAnotherCaseIsLoaded() {
    fs::create_directories(dir / "Lib");
    // The copy gives the test a file whose folder and name have a known mix of cases, which the
    // setting below then spells differently.
    fs::copy_file(PV_FAKE_TARVEL6_COPY, dir / "Lib" / "Tarvel6Copy.so");
    UseLibrary((dir / "lib" / "TARVEL6COPY.SO").c_str());
    frmTarvel6* t = Open();
    QVERIFY(t);
    t->Text1->setText(Q((dir / "LINE1.hgz").string()));
    t->Text2->setText(Q((dir / "LINE1.d6in").string()));
    s->messageAnswers = {MsgResult::Ok};
    t->Command2->click();
    QCOMPARE(s->messages(), std::vector<std::string>{"Done!"});
    QVERIFY(fs::exists(dir / "LINE1.d6in"));
  }

  void browserConvertWritesTheOutputAndHides() {
    UseLibrary(PV_FAKE_TARVEL6_COPY);
    // The stored folder is where the browse dialog must start, as the request's folder shows
    // below.
    SaveSetting(kTitle, "Settings", "TvlDirectory", dir.string() + "/");
    frmTarvel6* t = Open();
    const std::string obs = (dir / "LINE1.hgz").string();
    s->textAnswers = {obs};
    t->Command1->click();
    const FileDialogRequest& req = s->fileRequests.at(0);
    QCOMPARE(Q(req.title), QString("Open Tarvel Observation File (VERTOBS)"));
    QCOMPARE(Q(req.filter), QString("ASCII HGZ|*.hgz|tvl|*.tvl|txt|*.txt|lst|*.lst"));
    QCOMPARE(Q(req.folder), Q(dir.string() + "/"));
    QCOMPARE(t->Text2->text(), Q((dir / "LINE1.d6in").string()));

    // The datum chosen here reaches the output as a code on its first line: GUVD04 gives DATUM GU,
    // and GUVD63 further down gives DATUM G1.
    t->Combo1->setCurrentText("GUVD04");
    s->messageAnswers = {MsgResult::Ok};
    t->Command2->click();
    QCOMPARE(s->messages(), std::vector<std::string>{"Done!"});
    QCOMPARE(Q(s->asked.back().title), QString("Lumbrate"));
    QVERIFY(!t->isVisible());
    // Unix line ends: no CR in the output.
    QCOMPARE(Q(pvtest::ReadBytes(dir / "LINE1.d6in")),
             QString("DATUM GU\n000010*A *VERTOBS ABC   SAMPLE AGENCY\n000020*15*NOTE\n"));

    // Hidden, not unloaded: the next showing keeps the datum; with the box
    // cleared the library's CR LF stay.
    t = Open();
    QCOMPARE(t->Combo1->currentText(), QString("GUVD04"));
    t->chkUnix->setChecked(false);
    t->Combo1->setCurrentText("GUVD63");
    t->Text1->setText(Q(obs));
    t->Text2->setText(Q((dir / "LINE1.d6in").string()));
    t->Command2->click();
    // With the box unchecked the DATUM line and the copied records all end in CR LF, so kObs can
    // be compared unchanged.
    QCOMPARE(Q(pvtest::ReadBytes(dir / "LINE1.d6in")), Q("DATUM G1\r\n" + kObs));

    // Exit unloads: the next showing starts afresh.
    t = Open();
    t->cmdExit->click();
    // The window may go only after the event loop has run, so this check repeats while processing
    // events. The old pointer must not be used from here on; Open fetches a new one.
    QTRY_VERIFY(!w->findChild<frmTarvel6*>("frmTarvel6"));
    t = Open();
    QCOMPARE(t->Combo1->currentText(), QString("NAVD88"));
    QVERIFY(t->chkUnix->isChecked());
  }

  // Tools > Options > Web Hosts and Library: a path that is not a readable
  // file is refused there; the file chosen with Browse is kept and used.
  void libraryIsChosenInTheOptionsWindow() {
    UseLibrary("");
    QStringList shown;
    // Runs f on the options window. The callback is registered before the menu is triggered
    // because it has to be waiting when the modal window appears; f is captured by value so the
    // callback holds its own copy.
    auto act = [&](const std::function<void(frmWebSettings*)>& f) {
      pvtest::WhenModal([&, f](QWidget* modal) {
        auto* box = qobject_cast<frmWebSettings*>(modal);
        QVERIFY(box && box->txtLibrary);
        shown << box->windowTitle();
        f(box);
        // A refused OK leaves the window up, and it has to be closed for the menu action to
        // return.
        if (box->isVisible()) box->cmdCancel->click();
      });
      Trigger("mnuWebHosts");
    };
    act([&](frmWebSettings* box) {
      // The folder exists but is not a file, so this path must be refused and the setting must
      // stay empty.
      box->txtLibrary->setText(Q(dir.string()));
      box->cmdOK->click();
    });
    QCOMPARE(shown, QStringList{"Web Hosts and Library"});
    QCOMPARE(s->messages().size(), size_t(1));
    QVERIFY(s->messages()[0].find("The conversion library must be an existing file") == 0);
    QCOMPARE(GetSetting(kTitle, "Settings", "Tarvel6Library"), std::string());

    s->asked.clear();
    s->textAnswers = {PV_FAKE_TARVEL6_COPY};
    act([&](frmWebSettings* box) {
      box->cmdBrowse->click();
      QCOMPARE(box->txtLibrary->text(), QString(PV_FAKE_TARVEL6_COPY));
      box->cmdOK->click();
    });
    QCOMPARE(GetSetting(kTitle, "Settings", "Tarvel6Library"), std::string(PV_FAKE_TARVEL6_COPY));
    QVERIFY(s->messages().empty());

    frmTarvel6* t = Open();
    // Given just the input, SetPaths also fills the output box, so Convert can follow directly.
    t->SetPaths((dir / "LINE1.hgz").string());
    s->messageAnswers = {MsgResult::Ok};
    t->Command2->click();
    QCOMPARE(s->messages(), std::vector<std::string>{"Done!"});
  }

  void failuresKeepTheWindowAndWriteNothing() {
    frmTarvel6* t = Open();
    const std::string obs = (dir / "LINE1.hgz").string();
    const std::string out = (dir / "LINE1.d6in").string();
    t->SetPaths(obs);
    // One failing conversion: the library setting, the texts of the two boxes and the exact
    // message expected.
    struct Case {
      const char* library;
      std::string input, output;
      QString message;
    };
    const Case cases[] = {
        {"", obs, out,
         "Conversion library not available:\r\nNo conversion library file is set. Choose it in "
         "Tools > Options > Web Hosts and Library."},
        {"/nowhere/libtarvel6.so", obs, out,
         "Conversion library not available:\r\nFile not found: /nowhere/libtarvel6.so\r\n"
         "The library file is chosen in Tools > Options > Web Hosts and Library."},
        {PV_FAKE_TARVEL6_SILENT, obs, out,
         Q("The conversion library wrote no output file:\r\n" + out)},
        {PV_FAKE_TARVEL6_COPY, (dir / "NONE.hgz").string(), out,
         Q("File not found: " + (dir / "NONE.hgz").string())},
        // An input without .hgz gives itself as the output: refused.
        {PV_FAKE_TARVEL6_COPY, obs, obs,
         Q("The output file would replace the input file:\r\n" + obs)},
    };
    // All cases share one window, which is why it must still be visible after each failure.
    // Checking after every case that no output exists keeps one case from hiding the result of
    // another.
    for (const Case& c : cases) {
      UseLibrary(c.library);
      s->asked.clear();
      s->messageAnswers = {MsgResult::Ok};
      t->Text1->setText(Q(c.input));
      t->Text2->setText(Q(c.output));
      t->Command2->click();
      QCOMPARE(s->messages().size(), std::size_t(1));
      QCOMPARE(Q(s->messages()[0]), c.message);
      // Failure messages carry an empty title, unlike the Done! message, which is titled Lumbrate.
      QCOMPARE(Q(s->asked[0].title), QString());
      QVERIFY(t->isVisible());
      QCOMPARE(t->Text1->text(), Q(c.input));
      QVERIFY(!fs::exists(out));
      // This matters most for the last case, where input and output are the same path and a
      // conversion would overwrite the records.
      QCOMPARE(Q(pvtest::ReadBytes(obs)), Q(kObs));
    }
  }

  void escHides() {
    frmTarvel6* t = Open();
    // A value is set first so that the empty Tag afterwards shows Escape cleared it.
    t->Tag = "x";
    QTest::keyClick(t->Text1, Qt::Key_Escape);
    QVERIFY(!t->isVisible());
    QCOMPARE(t->Tag, QString());
    // The same pointer is still found, so Escape only hides the window, whereas the Exit button
    // removes it.
    QCOMPARE(w->findChild<frmTarvel6*>("frmTarvel6"), t);
  }
};

PV_QTEST_MAIN(Tarvel6Test)
#include "tarvel6_qtest.moc"
