// Tools > Rename Photos from the main window, through the prompts seam: the
// photo folder kept or picked, the pictures renamed on disk and the report
// in the text viewer.
#include <QAction>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>
#include <filesystem>
#include <unistd.h>
#include <memory>

#include "support/qtestmain.h"
#include "../description/descwindowfixture.h"
#include "../support/otherprogram.h"
#include "../support/unwritable.h"
#include "support/whenmodal.h"
#include "../projectedit/walkfixture.h"
#include "filetools/ui/frmEdit.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

class PhotoRenameCommands : public QObject, pvtest::DescMainWindow<ScriptedPrompts> {
  Q_OBJECT

  fs::path photos;

  void OpenMarkProject() {
    DescRecord mark;
    ClearRecord(mark);
    mark.SSN = "0001";
    mark.PID = "AB1234";
    mark.Designation = "SMITH 1932";
    mark.DRCode = "R";
    mark.DateRecovered = "20040320";
    OpenProject(walkfixture::Project({mark}));
  }

 private slots:
  void init() {
    LoadMainWindow("renphoto");
    photos = dir / "photos";
    fs::create_directories(photos);
  }
  void cleanup() {
    SetReplaceFailHook({});
    if (IsEditWindowLoaded()) delete EditWindow();
    CloseMainWindow();
  }

  void usingTheProjectKeepsTheConfirmedFolder() {
    OpenMarkProject();
    strPhotoDir = photos.string() + "/";
    pvtest::WriteBytes(photos / "SMITH 1932-1-15JAN2004.jpg", "jpeg");
    prompts->messageAnswers = {MsgResult::Yes};
    w->action("mnuRenPhoto")->trigger();
    QCOMPARE(prompts->messages(),
             std::vector<std::string>{strPhotoDir + "\r\nIs this the correct photo directory?"});
    QCOMPARE(pvtest::ReadBytes(photos / "AB1234-SMITH_1932-1-20040115.jpg"), std::string("jpeg"));
    const std::string report = (dir / "job_Ren.txt").string();
    frmEdit* v = EditWindow();
    QVERIFY(v->isVisible());
    QCOMPARE(v->windowTitle(), QString::fromStdString("Text File - " + report));
    QCOMPARE(v->Text(), pvtest::ReadBytes(report));
    QVERIFY(v->Text().find(" 1 Photos renamed.") != std::string::npos);
  }

  // A report that cannot be written is found out before any picture is
  // renamed: one message, every picture and the report's place as they were.
  void anUnwritableReportRenamesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder of the report's name") << "folder";
    QTest::newRow("a read-only old report") << "read-only";
  }
  void anUnwritableReportRenamesNothing() {
    QFETCH(QString, kind);
    OpenMarkProject();
    strPhotoDir = photos.string() + "/";
    pvtest::WriteBytes(photos / "SMITH 1932-1-15JAN2004.jpg", "jpeg");
    pvtest::WriteBytes(photos / "SMITH 1932-2-.jpg", "jpeg 2");
    const fs::path report = dir / "job_Ren.txt";
    std::unique_ptr<pvtest::Unwritable> lock;
    if (kind == "folder") {
      fs::create_directory(report);
      pvtest::WriteBytes(report / "keep.txt", "kept");
    } else {
      pvtest::WriteBytes(report, "OLD REPORT\r\n");
      lock = std::make_unique<pvtest::Unwritable>(report, fs::perms::owner_read);
      if (!lock->Holds()) QSKIP("the file cannot be made read-only here");
    }
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    w->action("mnuRenPhoto")->trigger();
    const std::vector<std::string> shown = prompts->messages();
    QCOMPARE(shown.size(), std::size_t(2));
    QVERIFY2(shown[1].find(report.string()) != std::string::npos, shown[1].c_str());
    QVERIFY2(shown[1].find("renamed") == std::string::npos, shown[1].c_str());
    QVERIFY2(QRegularExpression("^Error [0-9]+$").match(QString::fromStdString(prompts->asked[1].title)).hasMatch(),
             prompts->asked[1].title.c_str());
    QCOMPARE(pvtest::ReadBytes(photos / "SMITH 1932-1-15JAN2004.jpg"), std::string("jpeg"));
    QCOMPARE(pvtest::ReadBytes(photos / "SMITH 1932-2-.jpg"), std::string("jpeg 2"));
    QCOMPARE(int(std::distance(fs::directory_iterator(photos), fs::directory_iterator())), 2);
    if (kind == "folder")
      QCOMPARE(pvtest::ReadBytes(report / "keep.txt"), std::string("kept"));
    else
      QCOMPARE(pvtest::ReadBytes(report), std::string("OLD REPORT\r\n"));
    QVERIFY(!IsEditWindowLoaded() || !EditWindow()->isVisible());
  }

  // The report fails after the pictures were renamed: the box says what
  // failed and how many were renamed, and the list of old and new names is
  // shown, since it is not on disk.
  void aReportFailingAfterTheRenamesIsShownWithTheCount() {
    OpenMarkProject();
    strPhotoDir = photos.string() + "/";
    pvtest::WriteBytes(photos / "SMITH 1932-1-15JAN2004.jpg", "jpeg");
    int writes = 0;
    SetReplaceFailHook([&writes](std::string_view step) -> std::string {
      return step == "write" && ++writes == 2 ? "No space left on device" : "";
    });
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    w->action("mnuRenPhoto")->trigger();
    SetReplaceFailHook({});
    const std::vector<std::string> shown = prompts->messages();
    QCOMPARE(shown.size(), std::size_t(2));
    QVERIFY2(shown[1].find("No space left on device") != std::string::npos, shown[1].c_str());
    QVERIFY2(shown[1].size() > 20 && shown[1].substr(shown[1].size() - 20) == "\r\n 1 Photos renamed.",
             shown[1].c_str());
    QCOMPARE(pvtest::ReadBytes(photos / "AB1234-SMITH_1932-1-20040115.jpg"), std::string("jpeg"));
    frmEdit* v = EditWindow();
    QVERIFY(v->isVisible());
    QVERIFY(v->Text().find("SMITH 1932-1-15JAN2004.jpg") != std::string::npos);
    QVERIFY(v->Text().find("AB1234-SMITH_1932-1-20040115.jpg") != std::string::npos);
    QVERIFY(v->Text().find(" 1 Photos renamed.") != std::string::npos);
  }

  void aPickedFolderReplacesThePhotoFolder() {
    OpenMarkProject();
    strPhotoDir = (dir / "old").string() + "/";
    pvtest::WriteBytes(photos / "IMG_0001.JPG", "jpeg");
    prompts->messageAnswers = {MsgResult::No};
    prompts->textAnswers = {(photos / "IMG_0001.JPG").string()};
    w->action("mnuRenWODes")->trigger();
    QCOMPARE(strPhotoDir, photos.string() + "/");
    QCOMPARE(prompts->fileRequests.back().title, std::string("Photo Files"));
    QVERIFY(fs::exists(photos / "IMG_0001.JPG~"));
    frmEdit* v = EditWindow();
    QCOMPARE(v->windowTitle(), QString("Text File - Photo_Rename_Report.txt"));
    QVERIFY(v->Text().find("IMG_0001.JPG~\r\n") != std::string::npos);
  }

  // The photo folder picked in Rename Photos holds for the later commands
  // of the run: the index rebuilt after the other program saved the project
  // keeps it (View > Index File marks the mark's photo each time, and the
  // next Rename Photos offers the folder); File > Open forgets it. Before,
  // the rebuild took the header's blank folder again: the second listing's
  // photo flag went back to blank and the folder was not offered.
  void aPickedFolderHoldsUntilAProjectIsOpened() {
    OpenMarkProject();
    QCOMPARE(strPhotoDir, std::string());  // the header names none
    pvtest::WriteBytes(photos / "SMITH 1932-1-15JAN2004.jpg", "jpeg");
    prompts->textAnswers = {(photos / "SMITH 1932-1-15JAN2004.jpg").string()};
    w->action("mnuRenPhoto")->trigger();
    QVERIFY(fs::exists(photos / "AB1234-SMITH_1932-1-20040115.jpg"));
    if (IsEditWindowLoaded()) EditWindow()->hide();
    // The photo the index listing finds for the mark (its designation,
    // then "ph").
    pvtest::WriteBytes(photos / "SMITH_1932ph.jpg", "jpeg");
    const std::string picked = photos.string() + "/";
    std::vector<std::string> flags;
    for (int turn = 0; turn < 2; ++turn) {
      // The other program saves the project: the same bytes, a new stamp.
      const std::string bytes = pvtest::ReadBytes(Des());
      pvtest::AgeFile(Des());
      pvtest::WriteBytes(Des(), bytes);
      // The listing comes up in the viewer, shown modal.
      pvtest::WhenModal([](QWidget* modal) { modal->hide(); });
      w->action("mnuViewInx")->trigger();
      DescRecord mark;
      SetRecordBytes(mark, std::string_view(pvtest::ReadBytes(Des())).substr(kDescRecordLength, kDescRecordLength));
      flags.push_back(mark.PhotoFlag.str());
    }
    QCOMPARE(flags, (std::vector<std::string>{"Y", "Y"}));
    prompts->asked.clear();
    prompts->messageAnswers = {MsgResult::Yes};
    w->action("mnuRenPhoto")->trigger();
    if (IsEditWindowLoaded()) EditWindow()->hide();
    QCOMPARE(prompts->messages(), std::vector<std::string>{picked + "\r\nIs this the correct photo directory?"});

    // File > Open of the project: the header's folder (none) again.
    prompts->textAnswers.push_back(Des());
    w->action("mnuFileOpen")->trigger();
    QCOMPARE(strPhotoDir, std::string());
    prompts->asked.clear();
    prompts->textAnswers = {"\x18"};
    w->action("mnuRenPhoto")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
  }

  // A rename the file system refuses stops either command with the reason,
  // titled "Error " and its number (once "Error" alone), the photo kept.
  void aRefusedRenameIsTitledWithTheErrorNumber_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("photo");
    QTest::newRow("using the project") << "mnuRenPhoto" << "SMITH 1932-1-15JAN2004.jpg";
    QTest::newRow("without a project") << "mnuRenWODes" << "IMG_0001.JPG";
  }
  void aRefusedRenameIsTitledWithTheErrorNumber() {
    QFETCH(QString, command);
    QFETCH(QString, photo);
    OpenMarkProject();
    strPhotoDir = photos.string() + "/";
    const fs::path file = photos / photo.toStdString();
    pvtest::WriteBytes(file, "jpeg");
    pvtest::Unwritable lock(file, fs::perms::owner_read);
    if (geteuid() != 0) QSKIP("a rename is refused here only for an immutable file, which needs root");
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    w->action(command)->trigger();
    QCOMPARE(prompts->asked.size(), std::size_t(2));
    const QString title = QString::fromStdString(prompts->asked[1].title);
    QVERIFY2(QRegularExpression("^Error [0-9]+$").match(title).hasMatch(), qPrintable(title));
    QVERIFY2(title != "Error 0", qPrintable(title));
    QCOMPARE(pvtest::ReadBytes(file), std::string("jpeg"));
  }

  void cancellingTheDialogEndsSilently() {
    OpenMarkProject();
    pvtest::WriteBytes(photos / "SMITH 1932-1-15JAN2004.jpg", "jpeg");
    prompts->textAnswers = {"\x18"};
    w->action("mnuRenPhoto")->trigger();
    QVERIFY(fs::exists(photos / "SMITH 1932-1-15JAN2004.jpg"));
    QVERIFY(!fs::exists(dir / "job_Ren.txt"));
    QVERIFY(!IsEditWindowLoaded() || !EditWindow()->isVisible());
  }
};

PV_QTEST_MAIN(PhotoRenameCommands)
#include "photorename_qtest.moc"
