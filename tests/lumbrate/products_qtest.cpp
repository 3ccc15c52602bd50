// Create > New-minus-old (.nmo) File driven from Lumbrate's main window
// through the point picker and the prompts seam to the report on disk,
// compared byte for byte with tests/fixtures/leveling/products/line.nmo
// (make_nmo.py); and the leveling variants of the shared dialogs: the point
// picker, the about box, the log-in dialog's Cancel and the project
// comment's key filter.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTimer>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "support/whenmodal.h"
#include "support/windowrules.h"
#include "../store/startupfixture.h"
#include "viewerfixture.h"
#include "datasheet/ui/frmLogin.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marktable.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/lumbrateprompts.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/ui/placement.h"

namespace fs = std::filesystem;

namespace {

const char* const kProductsTitle = "Lumbrate";

QString Q(const std::string& s) { return QString::fromStdString(s); }

fs::path ProductsFixture(const char* name) {
  return pvtest::FixturesDir() / "leveling" / "products" / name;
}

}  // namespace

class ProductsTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path job;
  // What the picker showed, and what the test does in it.
  QString pickerCaption;
  QStringList pickerItems, pickerPreselected;
  bool pickerOkay = true;

 private slots:
  void init() {
    LoadMainWindow(kProductsTitle, {"frmSelectPoints"});
    w->showModal = [this](QDialog& d) {
      auto* picker = qobject_cast<frmSelectPoints*>(&d);
      if (!picker) return;
      pickerCaption = picker->windowTitle();
      pickerItems.clear();
      pickerPreselected.clear();
      for (int i = 0; i < picker->lstPoints->count(); ++i) {
        pickerItems << picker->lstPoints->item(i)->text();
        if (picker->lstPoints->item(i)->isSelected()) pickerPreselected << picker->lstPoints->item(i)->text();
      }
      // Mark 3 is added to the two preselected ones.
      if (picker->lstPoints->count() > 2) picker->lstPoints->item(2)->setSelected(true);
      if (pickerOkay)
        picker->cmdOkay->click();
      else
        picker->cmdCancel->click();
    };
    s->asked.clear();

    job = pvtest::MakeTempDir("nmo");
    fs::copy_file(ProductsFixture("line.hgz"), job / "line.hgz");
    strVertObsFileName = (job / "line.hgz").string();
    SetObsFileNames(strVertObsFileName, ObsFileEvent::Opened);
    pvtest::WriteBytes(strAbsFileName, "FIELD ABSTRACT\r\n");
    fs::create_directories(ScratchFolder());
    fs::copy_file(ProductsFixture("Pilvor.tmp"), ScratchFolder() / "Pilvor.tmp",
                  fs::copy_options::overwrite_existing);
    fs::remove(PilvorJobPath());  // a file of no job named: read as it is
    strSectionMisclosure = "4.0";
    strProjVOrder = "1";
    strProjVClass = "2";
    blnMarkHasPubElev[1] = blnMarkHasPubElev[2] = true;
    pickerOkay = true;
    pickerItems.clear();
  }

  void cleanup() {
    CloseMainWindow();
    fs::remove_all(job);
  }

  // The whole command: picker with the published marks preselected, the
  // two questions of the published elevations answered No (Pilvor.tmp
  // stays), mark 3's elevation typed, the report shown 120 wide.
  void newMinusOldFromTheMenu() {
    s->messageAnswers = {MsgResult::No, MsgResult::No};
    s->textAnswers = {"104"};
    Trigger("mnuNewminold");
    QCOMPARE(pickerCaption, QString("Select Bench Marks to Compare:"));
    QCOMPARE(pickerItems, QStringList({"0001 BM ALPHA", "0002 BM BRAVO", "0003 CHARLIE 1960",
                                       "0004 DELTA"}));
    QCOMPARE(pickerPreselected, QStringList({"0001 BM ALPHA", "0002 BM BRAVO"}));
    QCOMPARE(Q(pvtest::ReadBytes(strNmoFileName)),
             Q(pvtest::ReadBytes(ProductsFixture("line.nmo"))));
    QCOMPARE(s->asked.size(), std::size_t{3});
    QCOMPARE(Q(s->asked[2].text), QString("Enter elevation for\r\nCHARLIE 1960"));
    frmEdit* viewer = EditWindow();
    QCOMPARE(Q(viewer->EditFileName), Q(strNmoFileName));
    QVERIFY(viewer->isVisible());
    QVERIFY(!ProcessingDialog()->isVisible());
    viewer->hide();
  }

  // A *30* whose field elevation was left blank: the report is written and
  // shown, and the mark compared with nothing is named in a box (before it
  // was compared from 0 without a word).
  void aBlankFieldElevationIsNamedAfterTheReport() {
    std::string hgz = pvtest::ReadBytes(strVertObsFileName);
    const std::size_t bravo = hgz.find("000070*30*0002BM BRAVO");
    QVERIFY(bravo != std::string::npos);
    hgz.replace(bravo + 51, 10, std::string(10, ' '));
    pvtest::WriteBytes(strVertObsFileName, hgz);
    s->messageAnswers = {MsgResult::No, MsgResult::No};
    s->textAnswers = {"104"};
    Trigger("mnuNewminold");
    QVERIFY(fs::exists(strNmoFileName));
    QVERIFY(pvtest::ReadBytes(strNmoFileName) != pvtest::ReadBytes(ProductsFixture("line.nmo")));
    QCOMPARE(Q(s->asked.back().title), QString("Create New-minus-old File"));
    QCOMPARE(Q(s->asked.back().text),
             QString("*30* record 000070 (0002 BM BRAVO): field elevation blank (columns 52-61); the mark is "
                     "compared with nothing.\r\n"));
    frmEdit* viewer = EditWindow();
    QCOMPARE(Q(viewer->EditFileName), Q(strNmoFileName));
    QVERIFY(viewer->isVisible());
    viewer->hide();
  }

  // The line's files from the old system, where case did not count
  // ("LINE.ABS" and an older "LINE.NMO" beside "line.hgz"): the abstract is
  // found and the report written over the old one, keeping its spelling.
  void sideFilesMatchInAnyCase() {
    fs::rename(strAbsFileName, job / "LINE.ABS");
    pvtest::WriteBytes(job / "LINE.NMO", "OLD REPORT\r\n");
    SetObsFileNames(strVertObsFileName, ObsFileEvent::Opened);
    s->messageAnswers = {MsgResult::No, MsgResult::No};
    s->textAnswers = {"104"};
    Trigger("mnuNewminold");
    QCOMPARE(Q(strNmoFileName), Q((job / "LINE.NMO").string()));
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE.NMO")), Q(pvtest::ReadBytes(ProductsFixture("line.nmo"))));
    QVERIFY(!fs::exists(job / "line.nmo"));
    QVERIFY(!fs::exists(job / "line.abs"));
    EditWindow()->hide();
  }

  void missingAbstractWritesNothing() {
    fs::remove(strAbsFileName);
    Trigger("mnuNewminold");
    QCOMPARE(s->messages(), std::vector<std::string>{"Abstract file not found!"});
    QCOMPARE(Q(s->asked[0].title), QString("Create New Minus Old"));
    QVERIFY(!fs::exists(strNmoFileName));
    QVERIFY(pickerItems.isEmpty());
  }

  // The picker as it shows (not through the test's stand-in): the caption,
  // its own first size and place (the command sets none), the published
  // marks preselected, both buttons within the window, the whole window on
  // the screen.
  void pickerShownWithItsOwnPlace() {
    w->showModal = [](QDialog& d) { d.exec(); };
    QString caption;
    QRect window;
    QPoint frameCorner;
    bool buttonsInside = false;
    int preselected = -1;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* p = qobject_cast<frmSelectPoints*>(modal);
      QVERIFY(p);
      caption = p->windowTitle();
      window = p->geometry();
      frameCorner = p->frameGeometry().topLeft();
      preselected = static_cast<int>(p->lstPoints->selectedItems().size());
      buttonsInside = p->rect().contains(p->cmdOkay->geometry()) && p->rect().contains(p->cmdCancel->geometry());
      p->cmdCancel->click();
    });
    Trigger("mnuNewminold");
    QCOMPARE(caption, QString("Select Bench Marks to Compare:"));
    QCOMPARE(window.size(), QSize(TwipsToPixels(9600), TwipsToPixels(7200)));
    QCOMPARE(frameCorner, QPoint(0, 0));  // the screen's top left, by its frame
    QCOMPARE(preselected, 2);
    QVERIFY(buttonsInside);
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(window));
    QVERIFY(!fs::exists(strNmoFileName));
  }

  // Cancel in the picker writes nothing; the viewer then says the report
  // is not there.
  void cancelInThePickerWritesNothing() {
    pickerOkay = false;
    Trigger("mnuNewminold");
    QVERIFY(!fs::exists(strNmoFileName));
    QCOMPARE(s->messages(), std::vector<std::string>{"File not found!"});
  }

  // Cancel at "Open Pilvor File" stops the comparison and says so: the
  // published elevations an earlier run left in Pilvor.tmp are not taken.
  void cancelAtThePilvorFileStops() {
    const std::string earlier = "BM FROM AN EARLIER RUN                 99.000\r\n";
    pvtest::WriteBytes(ScratchFolder() / "Pilvor.tmp", earlier);
    s->messageAnswers = {MsgResult::Yes};
    s->textAnswers = {"\x18"};
    Trigger("mnuNewminold");
    QVERIFY(!fs::exists(strNmoFileName));
    QCOMPARE(Q(s->messages().back()), Q(kPilvorCancelled));
    QCOMPARE(Q(s->asked.back().title), QString("Create New-minus-old File"));
    QCOMPARE(Q(pvtest::ReadBytes(ScratchFolder() / "Pilvor.tmp")), Q(earlier));
  }

  // A published-elevation source that cannot be read still gives the
  // report, then its message instead of the report.
  void unreadablePilvorSourceIsReportedAfterTheReport() {
    s->messageAnswers = {MsgResult::Yes};
    s->textAnswers = {(job / "nothere.dat").string(), "104"};
    Trigger("mnuNewminold");
    QVERIFY(fs::exists(strNmoFileName));
    QCOMPARE(Q(s->asked.back().title), QString("Create New-minus-old File"));
    // The datasheet file's dialog offers .dat files and adds ".dat" to a
    // name typed without it.
    const auto open = std::find_if(s->fileRequests.begin(), s->fileRequests.end(),
                                   [](const FileDialogRequest& r) { return r.title == "Open Pilvor File"; });
    QVERIFY(open != s->fileRequests.end());
    QCOMPARE(Q(open->filter), QString("(*.dat)|*.dat"));
    QCOMPARE(Q(open->defaultExt), QString("dat"));
  }

  // The same source, then Cancel at the first elevation asked for: after
  // "Procedure aborted." the load's message is shown instead of the report
  // of the title block alone. (The message was lost on that way out.)
  void unreadablePilvorSourceIsSaidWhenTheRunIsAborted() {
    fs::remove(ScratchFolder() / "Pilvor.tmp");
    const std::string source = (job / "nothere.dat").string();
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok, MsgResult::Ok};
    s->textAnswers = {source, "\x18"};
    Trigger("mnuNewminold");
    std::vector<std::string> lines;
    std::string loadError;
    ReadLines(source, lines, loadError);
    QVERIFY(!loadError.empty());
    const std::vector<std::string> said = s->messages();
    QVERIFY(said.size() >= 2);
    QCOMPARE(Q(said[said.size() - 2]), QString("Procedure aborted."));
    QCOMPARE(Q(said.back()), Q(loadError));
    QCOMPARE(Q(s->asked.back().title), QString("Create New-minus-old File"));
    QVERIFY(!EditWindow() || !EditWindow()->isVisible());
    // The report holds the title block, as on any abort.
    QVERIFY(fs::exists(strNmoFileName));
  }

  // --- The leveling variants of the shared dialogs ------------------------------

  void pointPickerVariant() {
    frmSelectPoints* p = SelectPointsForm();
    QVERIFY(!p->lblPoints->isVisibleTo(p));
    QVERIFY(!p->cmdInsert->isVisibleTo(p));
    QVERIFY(!(p->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(p->cmdOkay->toolTip(), QString("View or print select points."));
    QCOMPARE(p->cmdCancel->toolTip(), QString("Cancel viewing or printing."));
    QCOMPARE(p->lstPoints->selectionMode(), QAbstractItemView::ExtendedSelection);
    p->Clear();
    // The list keeps the order it is filled in.
    for (const char* item : {"0009 ZULU", "0002 ALPHA"}) p->AddItem(item);
    QCOMPARE(p->lstPoints->item(0)->text(), QString("0009 ZULU"));

    // Esc hides it with an empty Tag; the list stays for the next showing.
    p->Tag = "x";
    p->show();
    QTest::keyClick(p, Qt::Key_Escape);
    QVERIFY(!p->isVisible());
    QVERIFY(p->Tag.empty());
    QCOMPARE(p->lstPoints->count(), 2);
    p->show();
    p->lstPoints->item(1)->setSelected(true);
    p->cmdOkay->click();
    QCOMPARE(QString::fromStdString(p->Tag), QString("Edit"));
    QCOMPARE(p->Selected(), std::vector<std::string>{"0002 ALPHA"});

    // Resize: the list 315 twips narrower and 1095 twips lower than the
    // window, the buttons 120 twips under it at a third and two thirds.
    p->resize(TwipsToPixels(9600), TwipsToPixels(7200));
    QCOMPARE(p->lstPoints->width(), p->width() - TwipsToPixels(315));
    QCOMPARE(p->lstPoints->height(), p->height() - TwipsToPixels(1095));
    QCOMPARE(p->cmdOkay->y(), p->lstPoints->y() + p->lstPoints->height() + TwipsToPixels(120));
    QCOMPARE(p->cmdOkay->x(), p->width() / 3 - TwipsToPixels(486));
    QCOMPARE(p->cmdCancel->x(), p->width() * 2 / 3 - TwipsToPixels(486));
    p->Clear();
  }

  // The multi-file chooser: never below 9900 x 5820 twips; a chosen type
  // lists "*" + the type; through Lumbrate's prompts the selected files come
  // back in list order, Cancel gives none.
  void fileChooser() {
    for (const char* name : {"b.lvl", "A.LVL", "c.lvl", "d.bok"}) pvtest::WriteBytes(job / name, "x");
    frmGetFile* f = LumbrateGetFileForm();
    f->show();
    f->resize(TwipsToPixels(8000), TwipsToPixels(5000));
    QCOMPARE(f->width(), TwipsToPixels(9900));
    QCOMPARE(f->height(), TwipsToPixels(5820));
    QCOMPARE(f->cmdOK->y(), f->height() - TwipsToPixels(900));
    QCOMPARE(f->filFiles->height(), f->height() - TwipsToPixels(2130));
    f->hide();

    LumbratePrompts prompts;
    FileDialogRequest req;
    req.title = "Select Field Files to Load and Combine";
    req.folder = job.string();
    req.filter = "lvl (*.lvl)|*.lvl|bok (*.bok)|*.bok";
    // Inside the modal chooser: what it lists, a change of type, then two
    // files chosen (the last first) and OK.
    std::string pattern, typePattern;
    QStringList listed, types;
    QTimer::singleShot(0, [&] {
      pattern = f->Pattern();
      for (int i = 0; i < f->filFiles->count(); ++i) listed << f->filFiles->item(i)->text();
      for (int i = 0; i < f->cboFileType->count(); ++i) types << f->cboFileType->itemText(i);
      f->cboFileType->setCurrentIndex(0);
      typePattern = f->Pattern();
      f->cboFileType->setCurrentIndex(1);
      f->filFiles->item(2)->setSelected(true);
      f->filFiles->item(1)->setSelected(true);
      f->cmdOK->click();
    });
    const std::vector<std::string> chosen = prompts.openFiles(req);
    QCOMPARE(QString::fromStdString(pattern), QString("*.lvl"));
    // Names match without regard to case, as the field files' names did.
    QCOMPARE(listed, QStringList({"A.LVL", "b.lvl", "c.lvl"}));
    QCOMPARE(types, QStringList({".bok", ".lvl"}));
    QCOMPARE(QString::fromStdString(typePattern), QString("*.bok"));
    QCOMPARE(f->windowTitle(), QString("Select Field Files to Load and Combine"));
    QCOMPARE(chosen, (std::vector<std::string>{(job / "b.lvl").string(), (job / "c.lvl").string()}));
    QCOMPARE(QString::fromStdString(f->Tag), QString("Okay"));

    QTimer::singleShot(0, [f] { QTest::keyClick(f, Qt::Key_Escape); });
    QVERIFY(prompts.openFiles(req).empty());
    QVERIFY(f->Tag.empty());

    // A filter whose first pattern trims to nothing (a stored type "| ;|"
    // once ended the program before the chooser opened): the patterns that
    // are left.
    req.filter = "(*| ;|)|*| ;|";
    QTimer::singleShot(0, [&] {
      pattern = f->Pattern();
      QTest::keyClick(f, Qt::Key_Escape);
    });
    QVERIFY(prompts.openFiles(req).empty());
    QCOMPARE(QString::fromStdString(pattern), QString("*"));
    req.filter = "( )| ";
    QTimer::singleShot(0, [&] {
      pattern = f->Pattern();
      QTest::keyClick(f, Qt::Key_Escape);
    });
    QVERIFY(prompts.openFiles(req).empty());
    QCOMPARE(QString::fromStdString(pattern), QString("*.*"));
  }

  void aboutTexts() {
    frmAbout about;
    QCOMPARE(about.windowTitle(), QString("About Lumbrate"));
    QCOMPARE(about.lblTitle->text(), QString("Lumbrate"));
    QVERIFY(about.lblDescription->text().startsWith(
        "This program is designed for processing geodetic leveling observations.  Report trouble"));
    QVERIFY(about.lblDescription->text().contains("\rPlease include information about your system"));
    // The guide it points to has that section.
    QVERIFY(about.lblDescription->text().contains("(see \"Reporting trouble\" in Help > Lumbrate Help)"));
    QVERIFY(pvtest::ReadBytes(pvtest::SupportDir() / "help" / "Lumbrate.html").find("id=\"trouble\">Reporting trouble<") !=
            std::string::npos);
    QVERIFY(about.lblDisclaimer->text().startsWith("Warning: This product is offered without warrantee"));
  }

  // Help > About: the program icon at the top left, the title in the
  // default font with the version beside it, and only the warning as a
  // credit. It once showed Parvane's layout and its two credit lines.
  void aboutLayoutFromTheHelpMenu() {
    QApplication::setWindowIcon(QIcon(QPixmap(32, 32)));
    // What the box showed, read while it is up and checked once it closed.
    bool seen = false, iconShown = false, defaultFont = false;
    QRect icon, title, version, description;
    QStringList credits;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* about = qobject_cast<frmAbout*>(modal);
      if (!about) return modal->close();
      seen = true;
      if (auto* picIcon = about->findChild<QLabel*>("picIcon")) {
        iconShown = !picIcon->pixmap().isNull();
        icon = picIcon->geometry();
      }
      defaultFont = about->lblTitle->font() == QApplication::font(about->lblTitle);
      title = about->lblTitle->geometry();
      version = about->lblVersion->geometry();
      description = about->lblDescription->geometry();
      for (QLabel* l : about->findChildren<QLabel*>())
        if (l->objectName() == "Label1" || l->objectName() == "Label2" ||
            l->text().contains("Survey mark descriptions and leveling.") ||
            l->text().contains("Parvane suite developers."))
          credits << l->objectName();
      about->cmdOK->click();
      return true;
    });
    w->action("mnuHelpAbout")->trigger();
    QApplication::setWindowIcon(QIcon());
    QVERIFY(seen);
    QVERIFY(iconShown);
    QVERIFY(defaultFont);
    QVERIFY(icon.left() < title.left() && icon.top() <= title.top());
    QVERIFY(version.left() >= title.right());
    QVERIFY(version.top() < title.bottom() && title.top() < version.bottom());
    QVERIFY(version.bottom() < description.top());
    QVERIFY2(credits.isEmpty(), qPrintable(credits.join(", ")));
  }

  // The about box at the default font shows every text whole, on the
  // screen (its labels once cut "...offered without war" and "...the date of").
  void aboutTextIsWhole() {
    frmAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QStringList clipped = pvtest::ClippedLabels(&about);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(" | ")));
    QVERIFY(about.screen()->availableGeometry().contains(about.frameGeometry()));
  }

  void loginCancel() {
    frmLogin* login = LoginDialog(w.get());
    login->LoginSucceeded = true;
    login->Tag = "Okay";
    login->show();
    login->cmdCancel->click();
    QVERIFY(!login->LoginSucceeded);
    QVERIFY(login->Tag.isEmpty());
    QVERIFY(!login->isVisible());
  }

  void projectCommentKeys() {
    frmDataSet* f = DataSetForm(w.get());
    QTextEdit* comment = f->txtComment;
    comment->clear();
    QTest::keyClicks(comment, "b&=9");
    QCOMPARE(comment->toPlainText(), QString("B=9"));
    // At 770 characters even Backspace is refused.
    comment->setPlainText(QString(770, 'A'));
    comment->moveCursor(QTextCursor::End);
    QTest::keyClick(comment, Qt::Key_Backspace);
    QCOMPARE(comment->toPlainText().size(), 770);

    // A paste takes only what fits.
    comment->setPlainText(QString(765, 'A'));
    comment->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText("1234567890");
    comment->paste();
    QCOMPARE(comment->toPlainText(), QString(765, 'A') + "12345");
    // Replacing a selection makes room for it.
    comment->moveCursor(QTextCursor::End);
    comment->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
    comment->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
    comment->paste();
    QCOMPARE(comment->toPlainText(), QString(765, 'A') + "12312");
    comment->clear();
  }
};

PV_QTEST_MAIN(ProductsTest)
#include "products_qtest.moc"
