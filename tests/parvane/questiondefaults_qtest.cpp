// Parvane's questions that have No preselected, each asked through the
// command a user runs and shown as the program shows it: Enter answers No,
// and the project file and the text the question guards stay as they were.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <string>
#include <vector>

#include "support/qtestmain.h"
#include "support/realboxes.h"
#include "../description/descwindowfixture.h"
#include "../gpsmap/pointprojects.h"
#include "dfilecheck/checkstate.h"
#include "filetools/ui/frmFTP.h"
#include "filetools/ui/frmGetFile.h"
#include "filetools/ui/pclists.h"
#include "gpsmap/ui/frmPlot.h"
#include "platform/secrets.h"
#include "servers/ftpserver.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/frmDescText.h"
#include "filetools/ui/frmEdit.h"
#include "store/projectfile.h"
#include "store/ui/textview.h"

namespace {

// Two tests each run a table of commands in one session over one project. Each row's function
// triggers a menu action or button and returns an empty string, or words for what went wrong. The
// loop then asks the prompts object which answer the row's question had preselected, and compares
// the project file with the bytes it was opened from. Rows share the main window, the prompts and
// the files, so their order matters and each starts from what the one before left. Faults are
// gathered, so one failing row does not hide the others.
std::string Bytes(const DescRecord& r) { return std::string(RecordBytes(r)); }

}  // namespace

class QuestionDefaults : public QObject, pvtest::DescMainWindow<pvtest::EnterPrompts> {
  Q_OBJECT

 private slots:
  void init() { LoadMainWindow("qdefault"); }
  // Runs after each test function, also when a failed check returned early, so each window may or
  // may not exist here.
  void cleanup() {
    // The deletion is only posted, so no viewer disappears while the list of windows is being
    // walked.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* viewer = qobject_cast<frmEdit*>(top)) viewer->deleteLater();
    // The loaded test comes first so that cleanup does not ask for an FTP window that the test
    // never opened.
    if (IsFtpWindowLoaded()) delete FtpWindow();
    // Null when no plot window was made, which delete accepts.
    delete ExistingPlotForm();
    InstallSecrets(nullptr);
    // The viewer set by enterAnswersTheOtherWindows refers to a local vector of that function,
    // which is gone by now. It must be replaced before events are processed.
    SetReadOnlyTextViewer({});
    QApplication::processEvents();
    CloseMainWindow();
  }

  // Each question in turn, in one session over one project: its box shows
  // No preselected, Enter answers No, and the command changes nothing.
  void enterAnswersNo() {
    DescRecord header;
    ClearRecord(header);
    header.SSN = "0000";
    // The header record 0000 comes first, then one mark. This string stays the reference for every
    // comparison of the file below.
    const std::string project = Bytes(header) + Bytes(pvtest::SavedRecovery("0012", "SMITH"));
    OpenProject(project);
    OpenWindow();
    Type(f->cboSSN, "12");
    // Shows that typing 12 found the record saved as 0012. The Delete row takes SMITH still
    // standing here as its sign that nothing was deleted, so it must be here beforehand.
    QCOMPARE(f->txtDesignation->text(), QString("SMITH"));

    // Holds abc twice, so a Replace All that went ahead would leave "MY NOTES X X" and could not
    // be mistaken for the original.
    const std::string text = "MY NOTES abc abc\r\n";
    const std::string notes = (dir / "notes.txt").string();
    pvtest::WriteBytes(notes, text);

    struct Row {
      const char* command;
      std::string question;
      std::function<QString()> run;  // runs the command; what it changed besides the project
    };
    const std::vector<Row> rows = {
        {"description window, Delete",
         "This will delete the description from the file.\r\nAre you sure you want to delete it?",
         [this] {
           f->cmdDelete->click();
           return f->txtDesignation->text() == "SMITH" ? QString() : "the mark left the window";
         }},
        {"description window, Save with blank text", "Descriptive text is blank.\r\nContinue?",
         [this] {
           // Two spaces, not an empty text: the question is expected for text that holds nothing
           // but blanks too.
           f->TextWindow()->txtViewFile->setPlainText("  ");
           f->cmdSave->click();
           return f->Model().blnSaveCancelled ? QString() : "saved";
         }},
        {"text window, Template > Use Custom", "Overwrite existing text?",
         [this] {
           frmDescText* t = f->TextWindow();
           t->SetNewText("KEEP THIS");
           t->action("mnuCustom")->trigger();
           return t->NewText() == "KEEP THIS" ? QString() : "text now " + QString::fromStdString(t->NewText());
         }},
        {"View > Text File, Replace All", "This will replace all occurrances!\r\nContinue?",
         [this, notes, text] {
           prompts->textAnswers = {notes};
           w->action("mnuViewTxtFile")->trigger();
           frmEdit* viewer = nullptr;
           // The menu action hands back no window, so the viewer is found as the visible frmEdit
           // that holds exactly the text of the notes file.
           for (QWidget* top : QApplication::topLevelWidgets())
             if (auto* v = qobject_cast<frmEdit*>(top); v && v->isVisible() && v->Text() == text) viewer = v;
           if (!viewer) return QString("no viewer");
           viewer->action("mnuFind")->trigger();
           viewer->txtFind->setText("abc");
           viewer->txtReplace->setText("X");
           viewer->findChild<QPushButton*>("cmdReplaceAll")->click();
           return viewer->Text() == text ? QString() : "text now " + QString::fromStdString(viewer->Text());
         }},
        {"Edit > All Desc to Recoveries",
         "Warning!\r\nThis will convert all descriptions to recoveries and all text to Historical!\r\n"
         "Are you sure you want to continue?",
         [this] {
           // Nothing to look at in a window here: the loop's comparison of the project file is
           // what shows a conversion that went ahead.
           w->action("mnuConvToRecvr")->trigger();
           return QString();
         }},
        {"Edit > Renumber > Series", "Warning!\r\nThis will renumber all descriptions in this file.\r\nContinue?",
         [this] {
           w->action("mnuRenSer")->trigger();
           return QString();
         }},
    };
    QStringList faults;
    for (const Row& row : rows) {
      // Cleared before the command, so that PreselectedIn, asked after it, sees only the boxes of
      // this row.
      prompts->shown.clear();
      const QString changed = row.run();
      const std::string preselected = prompts->PreselectedIn(row.question);
      if (preselected != "No")
        faults << QString("%1: %2 preselected").arg(row.command, QString::fromStdString(preselected));
      if (!changed.isEmpty()) faults << QString("%1: %2").arg(row.command, changed);
      // Compared with the original bytes, not with those before the row: once a command has
      // changed the file, the later rows report it too, and the first one named is the cause.
      if (pvtest::ReadBytes(Des()) != project) faults << QString("%1: the project file changed").arg(row.command);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    // The Replace All row looked only at the viewer's text; this checks the file on disk.
    QCOMPARE(pvtest::ReadBytes(notes), text);
  }

  // The questions of the D-file check, the plot window and the FTP window,
  // each through its command: Enter takes the preselected answer, and the
  // command goes on as that answer says (the D-file checks of the export
  // and the merge run as outside the headquarters, Check > D-File's as in
  // them; the mark and the folders kept).
  void enterAnswersTheOtherWindows() {
    DescRecord header = ptexp::Header("VIRGINIA", "", "");
    std::string headerText(header.NewText.view());
    // Replaces the two characters at offsets 49 and 50 with two others, so everything behind them
    // keeps its position. A text shorter than 49 characters would throw here.
    headerText.replace(49, 2, "A1");  // the job code
    header.NewText = headerText;
    // The positions lie one minute apart in latitude and in longitude, so the plot row can pick
    // 0012 at its own coordinates.
    const std::vector<ptexp::Mark> marks = {
        {.ssn = "0003", .designation = "ELM", .latHemi = "N", .lat = "384500.00000", .lonHemi = "W",
         .lon = "0770000.00000", .hOrder = "1"},
        {.ssn = "0012", .designation = "12 MAIN", .pid = "AB1234", .latHemi = "N", .lat = "384600.00000",
         .lonHemi = "W", .lon = "0770100.00000", .vOrder = "2"}};
    const std::string project = ptexp::ProjectBytes(header, marks);
    OpenProject(project);
    // The check's listing is recorded, not shown.
    std::vector<std::string> listings;
    SetReadOnlyTextViewer([&listings](const ReadOnlyText& v, QWidget*) { listings.push_back(v.fileName); });
    const std::string dsc = (dir / "job.dsc").string();

    InstallSecrets(std::make_shared<MemorySecrets>());
    pvtest::FtpServer server;
    // Made before the server starts; the last row expects it listed as "fresh/" and looks for it
    // on disk afterwards.
    std::filesystem::create_directories(server.root() / "fresh");
    QVERIFY2(server.start(), server.error().c_str());
    const std::filesystem::path pcFolder = dir / "Field work";
    std::filesystem::create_directories(pcFolder);
    // Gives the folder contents, so the row can tell by this file whether a delete went ahead.
    pvtest::WriteBytes(pcFolder / "mine.txt", "MINE\r\n");
    const auto ftp = [this] {
      if (!IsFtpWindowLoaded() || !FtpWindow()->isVisible()) w->action("mnuFTP")->trigger();
      return FtpWindow();
    };

    // The D-file made and checked as outside the headquarters.
    const auto CheckedOutside = [](const std::string& path) {
      // The file is tested first because blnInHouse alone proves nothing: it could be false simply
      // because no check ran.
      if (!std::filesystem::exists(path)) return "no D-file at " + QString::fromStdString(path);
      return blnInHouse ? QString("checked as in the headquarters") : QString();
    };
    struct Row {
      const char* command;
      std::string question;
      const char* preselected;
      std::function<QString()> run;  // runs the command; "" when it went on as the answer says
    };
    // The order counts: the export writes job.dsc, which the merge then selects and Check > D-File
    // reads.
    const std::vector<Row> rows = {
        {"Export > D-File > All Marks", "Do you work in QZV Headquarters?", "No",
         [this, dsc, CheckedOutside] {
           prompts->textAnswers = {"20240115"};
           w->action("mnuExpDFile")->trigger();
           return CheckedOutside(dsc);
         }},
        {"Tools > Merge > .dsc Files", "Do you work in QZV Headquarters?", "No",
         [this, CheckedOutside] {
           const std::string merged = (dir / "Merged.dsc").string();
           // Set up before the action is triggered, because the chooser is modal and the trigger
           // does not return until it closes. Another modal window is closed, so that the command
           // cannot hang on it.
           pvtest::WhenModal([this](QWidget* modal) {
             auto* chooser = qobject_cast<frmGetFile*>(modal);
             if (!chooser) {
               modal->close();
               return;
             }
             chooser->SetFolder(dir.string());
             chooser->filFiles->clearSelection();
             for (int i = 0; i < chooser->filFiles->count(); ++i)
               chooser->filFiles->item(i)->setSelected(chooser->filFiles->Name(i) == "job.dsc");
             chooser->cmdOK->click();
           });
           // Answers are listed in the order of the prompts: the merged file's name, then the
           // date.
           prompts->textAnswers = {merged, "1/15/2024"};
           w->action("ToolsMergeDsc")->trigger();
           return CheckedOutside(merged);
         }},
        {"Check > D-File", "Do you work in QZV Headquarters?", "Yes",
         [this, dsc] {
           prompts->textAnswers = {dsc, "20240115"};
           w->action("mnuChkDsc")->trigger();
           // Here Enter means Yes, so the flag must be true, the opposite of what the two rows
           // above leave.
           return blnInHouse ? QString() : "checked as outside the headquarters";
         }},
        {"plot window, Delete", "Warning-this will delete 12 MAIN from the .des file.\r\nContinue?", "No",
         [this] {
           w->action("mnuPlot")->trigger();
           frmPlot* plot = ExistingPlotForm();
           if (!plot || !plot->isVisible()) return QString("no plot window");
           // Points are indexed by the mark's number, so 0012 is points[12]. The copy supplies the
           // coordinates for the click.
           const PlotPoint twelve = plot->Tables().points[12];
           plot->MouseDown(Qt::RightButton, twelve.easting, twelve.northing);
           plot->mnuGoto->hide();
           // Without this a missed click would surface later as a wrong or absent question, since
           // the question names the picked mark.
           if (plot->Pick() != 12) return QString("mark 12 not picked");
           plot->action("mnuDelete")->trigger();
           // A northing of zero is taken as the sign that the point was removed.
           return plot->Tables().points[12].northing != 0.0 ? QString() : "the mark left the plot";
         }},
        {"FTP window, Delete Folder",
         "Are you sure you want to delete folder 'Field work'\r\n and all of its contents?", "No",
         [ftp, pcFolder] {
           frmFTP* f = ftp();
           if (!f->SetLocalFolder(pcFolder.string())) return QString("no folder");
           f->findChild<QAction*>("mnuDelPCDir")->trigger();
           return pvtest::ReadBytes(pcFolder / "mine.txt") == "MINE\r\n" ? QString() : "the folder went";
         }},
        {"FTP window, Delete of a server folder", "Delete this folder and all of its contents?", "No",
         [ftp, &server] {
           frmFTP* f = ftp();
           f->cboUrl->setEditText(QString::fromStdString(server.host()));
           f->txtUserID->setText(QString::fromStdString(server.user()));
           f->txtPasswd->setText(QString::fromStdString(server.password()));
           f->cmdConnect->click();
           // Stops with its own message, so a failed connection is not reported as a missing
           // folder.
           if (!f->Connected()) return QString("not connected");
           const QList<QListWidgetItem*> fresh = f->lstServerFiles->findItems("fresh/", Qt::MatchExactly);
           if (fresh.isEmpty()) return QString("no server folder listed");
           // Leaves "fresh/" as the only selected entry, so the delete command has just that
           // folder to ask about.
           f->lstServerFiles->clearSelection();
           fresh.front()->setSelected(true);
           f->findChild<QAction*>("mnuDelSerFiOrFo")->trigger();
           // Looks at the server's own disk, because the window's list could differ from it.
           return std::filesystem::is_directory(server.root() / "fresh") ? QString() : "the server folder went";
         }},
    };
    QStringList faults;
    for (const Row& row : rows) {
      // Needed here above all: three rows ask the same headquarters question, and the third
      // expects Yes where the first two expect No. A box left from an earlier row could be taken
      // for this one's.
      prompts->shown.clear();
      const QString fault = row.run();
      const std::string preselected = prompts->PreselectedIn(row.question);
      if (preselected != row.preselected)
        faults << QString("%1: %2 preselected").arg(row.command, QString::fromStdString(preselected));
      if (!fault.isEmpty()) faults << QString("%1: %2").arg(row.command, fault);
      if (pvtest::ReadBytes(Des()) != project) faults << QString("%1: the project file changed").arg(row.command);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }
};

PV_QTEST_MAIN(QuestionDefaults)
#include "questiondefaults_qtest.moc"
