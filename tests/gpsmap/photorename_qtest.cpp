// Tools > Rename Photos from the main window, through the prompts seam: the
// photo folder kept or picked, the pictures renamed on disk and the report
// in the text viewer.
#include <QAction>
#include <QLineEdit>
#include <QtTest>
#include <filesystem>

#include "support/qtestmain.h"
#include "../description/descwindowfixture.h"
#include "../projectedit/walkfixture.h"
#include "filetools/ui/frmEdit.h"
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
