// The photo view command through the prompts seam: the photo found and
// dated, the search offered when there is none, the rename offer with its
// proposed name; and the description window's photo button from the main
// window to the labelled, renamed photo on disk.
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "../description/descwindowfixture.h"
#include "../projectedit/walkfixture.h"
#include "gpsmap/ui/frmImage.h"
#include "gpsmap/ui/picturefile.h"
#include "gpsmap/ui/viewphoto.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/testenv.h"
#include "support/whenmodal.h"

namespace fs = std::filesystem;

namespace {

// Records the default answer of every input box too.
class PhotoPrompts : public ScriptedPrompts {
 public:
  std::vector<std::string> defaults;
  bool input(const std::string& prompt, const std::string& title, const std::string& def,
             std::string& answer) override {
    defaults.push_back(def);
    return ScriptedPrompts::input(prompt, title, def, answer);
  }
};

void WriteJpeg(const fs::path& path, int width = 320, int height = 240) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(30, 40, 70));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  pvtest::WriteBytes(path, bytes.toStdString());
}

// What the viewer showed while it was up.
struct Seen {
  bool shown = false;
  std::string file, date, direction, number;
};

// Closes the viewer with `command` once it is up, after `act`.
void WhenViewerUp(Seen& seen, const char* command, std::function<void(frmImage*)> act = {}) {
  pvtest::WhenModal([&seen, command, act](QWidget* modal) {
    auto* viewer = qobject_cast<frmImage*>(modal);
    if (!viewer) return;
    seen = {true, viewer->PicFName, viewer->PicDate, viewer->PicDirection, viewer->PicNumber};
    if (act) act(viewer);
    viewer->action(command)->trigger();
  });
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const char* const kRenameQuestion =
    "The photo does not appear to be named correctly.\r\nDo you wish to rename the photo?";

}  // namespace

class ViewPhotoTest : public QObject, pvtest::DescMainWindow<PhotoPrompts> {
  Q_OBJECT

  fs::path photos;

  void Start() {
    LoadMainWindow("viewphoto");
    photos = dir / "photos";
    fs::create_directories(photos);
    strPhotoDir = photos.string() + "/";
  }

 private slots:
  void init() { Start(); }
  void cleanup() {
    SuppressPhotoRenamePrompt = nullptr;
    delete ImageWindow();
    CloseMainWindow();
  }

  void aFoundPhotoTakesItsDateFromItsName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("offer");
    QTest::newRow("ddMMMyyyy") << "AB1234-SMITH-1-15JAN2004.JPG" << "20040115" << true;
    QTest::newRow("yyyymmdd") << "AB1234-SMITH-1-20040115.jpg" << "20040115" << false;
    QTest::newRow("none: set date") << "ab1234-smith-1-a.jpg" << "19870602" << true;
  }
  void aFoundPhotoTakesItsDateFromItsName() {
    QFETCH(QString, name);
    QFETCH(QString, date);
    QFETCH(bool, offer);
    const fs::path photo = photos / name.toStdString();
    WriteJpeg(photo);
    Seen seen;
    WhenViewerUp(seen, "mnuExit");
    prompts->messageAnswers = {MsgResult::No};
    ViewPhoto("AB1234", "smith", 1, "D", "19870602", "20200505");
    QVERIFY(seen.shown);
    QCOMPARE(seen.file, photo.string());
    QCOMPARE(QString::fromStdString(seen.date), date);
    QCOMPARE(seen.number, std::string("1"));
    QCOMPARE(prompts->messages(),
             offer ? std::vector<std::string>{kRenameQuestion} : std::vector<std::string>{});
  }

  void theRenameOfferProposesTheRuleName() {
    WriteJpeg(photos / "ab1234-smith 1934-3ne-20040115.jpg");
    Seen seen;
    WhenViewerUp(seen, "mnuExit");
    prompts->messageAnswers = {MsgResult::Yes};
    prompts->textAnswers = {"AB1234-SMITH_1934-3NE-20040115.jpg"};
    ViewPhoto("ab1234", "smith 1934", 3, "R", "", "20200505");
    QCOMPARE(seen.direction, std::string("NE"));
    QCOMPARE(prompts->defaults, std::vector<std::string>{"AB1234-SMITH_1934-3NE-20040115.jpg"});
    QCOMPARE(prompts->asked.back().title, std::string("Rename Photo"));
    QCOMPARE(Names(photos), std::vector<std::string>{"AB1234-SMITH_1934-3NE-20040115.jpg"});
    QCOMPARE(strPhotoDir, photos.string() + "/");
  }

  void aRenameOntoATakenNameChangesNothing() {
    WriteJpeg(photos / "ab1234-smith-2-20040115.jpg");
    WriteJpeg(photos / "TAKEN.JPG");
    Seen seen;
    WhenViewerUp(seen, "mnuExit");
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    prompts->textAnswers = {"taken.jpg"};
    ViewPhoto("ab1234", "smith", 2, "R", "", "20200505");
    QCOMPARE(prompts->messages().size(), std::size_t(2));
    QVERIFY(prompts->messages()[1].find("already exists") != std::string::npos);
    QCOMPARE(Names(photos), (std::vector<std::string>{"TAKEN.JPG", "ab1234-smith-2-20040115.jpg"}));
  }

  // Two photos whose names differ only in case, and a photo folder kept in
  // another case than the disk's: Save && Exit writes the shown photo (the
  // first of the two in byte order, ".JPG") and nothing else, and the
  // rename offer renames it where it is.
  void saveAndRenameMeanTheShownPhotoOnly_data() {
    QTest::addColumn<QString>("folderOnDisk");
    QTest::addColumn<bool>("otherSpelling");
    QTest::newRow("beside another .jpg") << "photos" << true;
    QTest::newRow("folder kept as photos/, Photos/ on disk") << "Photos" << false;
    QTest::newRow("both") << "Photos" << true;
  }
  void saveAndRenameMeanTheShownPhotoOnly() {
    QFETCH(QString, folderOnDisk);
    QFETCH(bool, otherSpelling);
    fs::remove_all(photos);
    const fs::path folder = dir / folderOnDisk.toStdString();
    fs::create_directories(folder);
    strPhotoDir = photos.string() + "/";  // "…/photos/" as the project keeps it
    const fs::path shown = folder / "ab1234-1-smith.JPG";
    const fs::path other = folder / "ab1234-1-smith.jpg";
    WriteJpeg(shown);
    const std::string shownBytes = pvtest::ReadBytes(shown);
    std::string otherBytes;
    if (otherSpelling) {
      WriteJpeg(other, 200, 100);
      otherBytes = pvtest::ReadBytes(other);
    }
    // Save && Exit with a label, then the offer taken.
    Seen seen;
    WhenViewerUp(seen, "mnuFileSave", [](frmImage* viewer) {
      viewer->action("mnuStdLabel")->trigger();
      QTest::mouseClick(viewer->Picture2, Qt::LeftButton, Qt::NoModifier, QPoint(160, 120));
    });
    prompts->messageAnswers = {MsgResult::Yes};
    prompts->textAnswers = {"AB1234-SMITH-1-20200505.jpg"};
    ViewPhoto("ab1234", "smith", 1, "R", "", "20200505");
    QVERIFY(seen.shown);
    QCOMPARE(seen.file, shown.string());
    QCOMPARE(prompts->messages(), std::vector<std::string>{kRenameQuestion});
    // The labelled photo under the new name; the other photo as it was; no
    // scratch file.
    const fs::path renamed = folder / "AB1234-SMITH-1-20200505.jpg";
    QImage saved;
    QCOMPARE(ReadPicture(renamed.string(), saved), std::string());
    QCOMPARE(saved.size(), QSize(320, 240));
    QVERIFY(pvtest::ReadBytes(renamed) != shownBytes);
    std::vector<std::string> expected = {"AB1234-SMITH-1-20200505.jpg"};
    if (otherSpelling) {
      expected.push_back("ab1234-1-smith.jpg");
      QCOMPARE(pvtest::ReadBytes(other), otherBytes);
    }
    QCOMPARE(Names(folder), expected);
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(folder)) all.push_back(e.path().filename().string());
    QCOMPARE(all.size(), expected.size());
    // Only the shown photo as it was is in the recycle bin.
    const fs::path trash = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files";
    QCOMPARE(Names(trash), std::vector<std::string>{"ab1234-1-smith.JPG"});
    QCOMPARE(pvtest::ReadBytes(trash / "ab1234-1-smith.JPG"), shownBytes);
  }

  void theOptionSuppressesTheOffer() {
    WriteJpeg(photos / "ab1234-smith-1-a.jpg");
    Seen seen;
    WhenViewerUp(seen, "mnuExit");
    w->action("mnuSupPhotoRename")->trigger();
    QVERIFY(w->action("mnuSupPhotoRename")->isChecked());
    ViewPhoto("ab1234", "smith", 1, "R", "", "20200505");
    QVERIFY(seen.shown);
    QVERIFY(prompts->asked.empty());
  }

  void noPhotoOffersASearch() {
    // No: nothing shown.
    prompts->messageAnswers = {MsgResult::No};
    ViewPhoto("ab1234", "smith", 1, "R", "", "20200505");
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Picture file name not found.\r\nSearch for photo?"});
    QCOMPARE(prompts->asked.back().title, std::string("View Picture"));
    QVERIFY(!ImageWindow()->isVisible());

    // Yes and a picked photo without a date: the description's date text,
    // or the zero date when it is empty; the folder becomes the photo folder.
    const fs::path elsewhere = dir / "picked";
    fs::create_directories(elsewhere);
    const fs::path photo = elsewhere / "IMG_0001.jpg";
    WriteJpeg(photo);
    prompts->asked.clear();
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Yes};
    prompts->textAnswers = {photo.string(), "\x18"};
    DataSetForm();  // the project data form shows the new folder
    Seen seen;
    WhenViewerUp(seen, "mnuExit");
    ViewPhoto("ab1234", "smith 1934", 1, "R", "", "  ");
    QCOMPARE(prompts->fileRequests.size(), std::size_t(1));
    const FileDialogRequest& req = prompts->fileRequests[0];
    QCOMPARE(req.title, std::string("Find Photo"));
    QCOMPARE(req.filter, std::string("Photo Files (*.jpg;*.bmp)|*.jpg;*.bmp"));
    QCOMPARE(req.folder, photos.string() + "/");
    QCOMPARE(req.defaultExt, std::string("jpg"));
    QVERIFY(seen.shown);
    QCOMPARE(seen.date, std::string("18991230"));
    QCOMPARE(seen.direction, std::string());
    QCOMPARE(strPhotoDir, elsewhere.string() + "/");
    QCOMPARE(DataSetForm()->txtPhotoDir->text().toStdString(), elsewhere.string() + "/");
    QCOMPARE(prompts->defaults, std::vector<std::string>{"AB1234-SMITH_1934-1-18991230.jpg"});
    QCOMPARE(Names(elsewhere), std::vector<std::string>{"IMG_0001.jpg"});  // cancelled

    // Cancel of the file dialog ends the command silently.
    prompts->asked.clear();
    prompts->messageAnswers = {MsgResult::Yes};
    prompts->textAnswers = {"\x18"};
    strPhotoDir = photos.string() + "/";
    ViewPhoto("ab1234", "smith", 1, "R", "", "20200505");
    QCOMPARE(prompts->messages().size(), std::size_t(1));
    QCOMPARE(strPhotoDir, photos.string() + "/");
  }

  void anEmptyPhotoFolderIsTheProjectFolder() {
    WriteJpeg(dir / "AB1234-SMITH-1-20040115.jpg");
    strPhotoDir.clear();
    strDesFileName = (dir / "job.des").string();
    Seen seen;
    WhenViewerUp(seen, "mnuExit");
    ViewPhoto("ab1234", "smith", 1, "R", "", "20200505");
    QVERIFY(seen.shown);
    QCOMPARE(strPhotoDir, dir.string() + "/");
  }

  void aPictureThatCannotBeShownIsSaidAndNothingElse() {
    pvtest::WriteBytes(photos / "ab1234-smith-1-a.jpg", "not a picture");
    ViewPhoto("ab1234", "smith", 1, "R", "", "20200505");
    QCOMPARE(prompts->asked.size(), std::size_t(1));
    QVERIFY(prompts->asked[0].text.find("Invalid picture") != std::string::npos);
    QVERIFY(!ImageWindow()->isVisible());
    QCOMPARE(pvtest::ReadBytes(photos / "ab1234-smith-1-a.jpg"), std::string("not a picture"));
  }

  // From the main window: Edit > Descriptive Data, a mark, photo button 1;
  // the photo labelled and saved, then renamed as offered.
  void photoButtonLabelsSavesAndRenamesThePhoto() {
    DescRecord mark;
    ClearRecord(mark);
    mark.SSN = "0012";
    mark.Designation = "SMITH 1934";
    mark.PID = "AB1234";
    mark.DRCode = "R";
    mark.RecCode = "T";
    mark.DateRecovered = "20200505";
    mark.LoadFlag = "Y";
    OpenProject(walkfixture::Project({mark}));
    QCOMPARE(strPhotoDir, std::string());
    const fs::path photo = dir / "smith_1934-1-a.JPG";
    WriteJpeg(photo);
    OpenWindow();
    f->Model().SetText("cboSSN", "0012");
    QTest::keyClick(f->cboSSN, Qt::Key_Tab);
    QTRY_COMPARE(f->txtDesignation->text(), QString("SMITH 1934"));
    prompts->asked.clear();

    Seen seen;
    WhenViewerUp(seen, "mnuFileSave", [](frmImage* viewer) {
      viewer->action("mnuStdLabel")->trigger();
      QTest::mouseClick(viewer->Picture2, Qt::LeftButton, Qt::NoModifier, QPoint(160, 120));
    });
    prompts->messageAnswers = {MsgResult::Yes};
    prompts->textAnswers = {"AB1234-SMITH_1934-1-20200505.jpg"};
    f->findChild<QPushButton*>("cmdPhoto1")->click();
    QVERIFY(seen.shown);
    QCOMPARE(seen.number, std::string("1"));
    QCOMPARE(seen.date, std::string("20200505"));
    QCOMPARE(prompts->messages(), std::vector<std::string>{kRenameQuestion});
    QCOMPARE(prompts->defaults, std::vector<std::string>{"AB1234-SMITH_1934-1-20200505.jpg"});
    // One JPEG with the label, under the offered name; the photo as it was
    // in the recycle bin.
    const fs::path renamed = dir / "AB1234-SMITH_1934-1-20200505.jpg";
    QVERIFY(!fs::exists(photo));
    QVERIFY(!fs::exists(dir / "smith_1934-1-a.jpg"));
    QImage saved;
    QCOMPARE(ReadPicture(renamed.string(), saved), std::string());
    QCOMPARE(QImageReader(QString::fromStdString(renamed.string())).format(), QByteArray("jpeg"));
    QVERIFY(qRed(saved.pixel(160, 120)) > 200 || qRed(saved.pixel(160, 112)) > 200);
    QCOMPARE(strPhotoDir, dir.string() + "/");
  }
};

PV_QTEST_MAIN(ViewPhotoTest)
#include "viewphoto_qtest.moc"
