// The picture viewer offscreen: labels placed and dropped, Undo, Exit and
// Save && Exit to JPEG files beside the photo, printing to PDF, the F10
// folder browser, and pictures that cannot be shown.
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QImageReader>
#include <QPageSize>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>
#include <cmath>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "gpsmap/ui/frmImage.h"
#include "gpsmap/ui/picturefile.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "support/pdftext.h"
#include "support/smalldisk.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// A photo-like picture: a dark gradient, so a white label shows.
QImage DarkPicture(int width, int height) {
  // Red runs from 20 to 59, green from 30 to 69 and blue stays at 60, repeating every 40 pixels.
  // Pixel (200, 150) is (20, 60, 60), so a bare picture stays far below the 200 that IsLight asks
  // for, even after JPEG loss.
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(20 + x % 40, 30 + y % 40, 60));
  return image;
}

// Encodes in memory, so a test can damage the bytes before they reach a file. Wrapping "JPG" in
// QByteArray makes the comparison go by text, not by pointer; the -1 leaves the quality to Qt's
// default for the other formats.
std::string EncodedPicture(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, format == QByteArray("JPG") ? 90 : -1);
  return bytes.toStdString();
}

// The format is independent of the path's extension. The returned bytes are what was written, so a
// test can later prove with ReadBytes that the photo was not touched.
std::string WritePicture(const fs::path& path, const char* format, int width = 400, int height = 300) {
  const std::string bytes = EncodedPicture(DarkPicture(width, height), format);
  pvtest::WriteBytes(path, bytes);
  return bytes;
}

// Qt reports "jpeg" here although the pictures are written as "JPG". A missing or unreadable file
// gives an empty array, so a comparison with "jpeg" fails for it too.
QByteArray FormatOf(const fs::path& path) {
  QImageReader reader(QString::fromStdString(path.string()));
  return reader.canRead() ? reader.format() : QByteArray();
}

bool IsLight(QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200; }

// A trash folder that does not exist sets `ec` and gives an empty list instead of an exception.
// The names are sorted because directory order is unspecified.
std::vector<std::string> TrashedNames(const fs::path& home) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(home / "data" / "Trash" / "files", ec), end; !ec && it != end; ++it)
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// QtTest runs init and cleanup around each test slot, and once per row where a `_data` slot
// supplies rows. Answers must be queued in `prompts` before the action that asks; afterwards
// `asked` holds the questions for checking.
class ImageWindowTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts;
  fs::path home, dir;
  // Borrowed from ImageWindow(), not owned here. It dangles once the window unloads and must then
  // be fetched again.
  frmImage* w = nullptr;

  // A picture shown as a caller shows it, and the window up.
  void Show(const fs::path& path) {
    // ShowPicture reports success as an empty string; anything else is the reason for refusing the
    // picture.
    QCOMPARE(w->ShowPicture(path.string()), std::string());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->Form_Resize();
  }
  // Where picture pixel `p` is inside the picture box (the box is the
  // picture, scrolled).
  void ClickPicture(Qt::MouseButton button, QPoint p) {
    QTest::mouseClick(w->Picture2, button, Qt::NoModifier, p);
  }
  // The command only makes the label pending; the left click that follows draws it, centred on
  // `at`.
  void PlaceStandardLabel(QPoint at) {
    w->action("mnuStdLabel")->trigger();
    ClickPicture(Qt::LeftButton, at);
  }

 private slots:
  void init() {
    // The home is isolated before anything else, so that settings and trashed photos go to the
    // test's own folders. The scripted prompts are in place before the window exists, so no
    // question can open a real dialog.
    home = pvtest::IsolateHome();
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    strProgramTitle = "Parvane";
    dir = pvtest::MakeTempDir("viewer");
    // CurDesc is global to the program, so it is emptied before the test values go in. Its
    // designation and PID, with the three Pic fields below, make up the standard label's text.
    ClearRecord(CurDesc);
    CurDesc.Designation = "MARK 12";
    CurDesc.PID = "AB1234";
    w = ImageWindow();
    w->PicNumber = "1";
    w->PicDirection = "N";
    w->PicDate = "20040115";
    w->resize(640, 480);
  }
  void cleanup() {
    // The hook outlives a test: left set, it would make the saves of later tests fail.
    SetReplaceFailHook({});
    // Goes through ImageWindow() rather than `w`, so the window deleted is the current one even if
    // a test had the earlier one unloaded.
    delete ImageWindow();
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    fs::remove_all(dir);
  }

  void namesCaptionAndMenus() {
    QCOMPARE(w->windowTitle(), QString("Picture Viewer"));
    // Captions are compared as stored, ampersands included: `&&` is shown as one ampersand, and
    // `&U` marks U as the shortcut letter.
    const std::pair<const char*, const char*> items[] = {
        {"mnuFileSave", "Save && Exit"}, {"mnuExit", "Exit"}, {"mnuStdLabel", "Standard Label"},
        {"mnuInsLbl", "Custon Label"},   {"mnuUndo", "&Undo"}, {"mnuPrint", "Print"}};
    for (const auto& [name, caption] : items) {
      // Stops with the action's name if it is missing, before the next line would use a null
      // pointer.
      QVERIFY2(w->action(name), name);
      QCOMPARE(w->action(name)->text(), QString(caption));
    }
    // Scroll bars and picture box wait for a picture.
    QVERIFY(w->Picture2->isHidden() && w->HScroll1->isHidden() && w->VScroll1->isHidden());
    QVERIFY(w->cboPicViewer->isHidden());
  }

  void standardLabelChangesPixelsAtTheClick() {
    const fs::path photo = dir / "x.jpg";
    const std::string original = WritePicture(photo, "JPG");
    Show(photo);
    w->action("mnuStdLabel")->trigger();
    // Two spaces pad each end, and the picture number and direction are joined without a
    // separator: "1" and "N" give "1N".
    QCOMPARE(w->LabelText(), std::string("  MARK 12, AB1234, 1N, 20040115  "));
    QVERIFY(w->LabelPending());
    // The picture counts as unsaved as soon as the command is given, before the label is drawn.
    QVERIFY(!w->PicSaved());
    // Taken while the label is already pending, so any difference found later comes from the click
    // alone.
    const QImage before = w->DrawnPicture();
    ClickPicture(Qt::LeftButton, QPoint(200, 150));
    QVERIFY(!w->LabelPending());
    const QImage after = w->DrawnPicture();
    QVERIFY(before.pixel(200, 150) != after.pixel(200, 150));
    // The white card is centred on the click; far corners are untouched.
    int light = 0;
    // Looks at the 100 pixels from x = 150 to 249, ten rows above the click. Asking for more than
    // 50 light ones leaves room for lettering and for the card's exact width.
    for (int x = 150; x < 250; ++x) light += IsLight(after.pixel(x, 140)) ? 1 : 0;
    QVERIFY2(light > 50, qPrintable(QString::number(light)));
    QCOMPARE(after.pixel(2, 2), before.pixel(2, 2));
    QCOMPARE(after.pixel(397, 297), before.pixel(397, 297));
    // The file is not touched until a save.
    QCOMPARE(pvtest::ReadBytes(photo), original);
  }

  void rightClickDropsTheLabelAndASecondCommandReplacesIt() {
    const fs::path photo = dir / "x.jpg";
    WritePicture(photo, "JPG");
    Show(photo);
    const QImage before = w->DrawnPicture();
    w->action("mnuStdLabel")->trigger();
    ClickPicture(Qt::RightButton, QPoint(200, 150));
    QVERIFY(!w->LabelPending());
    // The whole image is compared, so a dropped label may not leave a single changed pixel.
    QCOMPARE(w->DrawnPicture(), before);
    ClickPicture(Qt::LeftButton, QPoint(200, 150));  // nothing pending: nothing drawn
    QCOMPARE(w->DrawnPicture(), before);

    // The custom label is still waiting when the standard command comes; its text must be
    // replaced, not queued or joined.
    prompts->textAnswers = {"FIRST"};
    w->action("mnuInsLbl")->trigger();
    w->action("mnuStdLabel")->trigger();
    QCOMPARE(w->LabelText(), std::string("  MARK 12, AB1234, 1N, 20040115  "));
  }

  void customLabelFillsOnlyEmptyDirectionAndDate() {
    const fs::path photo = dir / "x.jpg";
    WritePicture(photo, "JPG");
    Show(photo);
    // One field is empty and one is filled, so a single label tests both cases: the third item,
    // "3NE", goes into the empty direction, while the fourth, 20990101, must not replace the date
    // 20040115.
    w->PicDirection = "";
    w->PicDate = "20040115";
    prompts->textAnswers = {"SMITH, AB1234, 3NE, 20990101"};
    w->action("mnuInsLbl")->trigger();
    QCOMPARE(prompts->asked.back().text, std::string("Enter label text:"));
    QCOMPARE(prompts->asked.back().title, std::string("Insert Label"));
    QCOMPARE(w->LabelText(), std::string("  SMITH, AB1234, 3NE, 20990101  "));
    QCOMPARE(w->PicDirection, std::string("3NE"));
    QCOMPARE(w->PicDate, std::string("20040115"));
    // Cancel: no label waits.
    ClickPicture(Qt::RightButton, QPoint(1, 1));
    // The right click has already dropped the first label, so a label pending at the end could
    // only come from this cancelled command.
    prompts->textAnswers = {"\x18"};
    w->action("mnuInsLbl")->trigger();
    QVERIFY(!w->LabelPending());
  }

  void exitAsksOnlyAfterALabelEvenAfterUndo() {
    const fs::path photo = dir / "x.jpg";
    const std::string original = WritePicture(photo, "JPG");
    Show(photo);
    w->action("mnuExit")->trigger();
    QVERIFY(prompts->asked.empty());
    QVERIFY(w->isHidden());

    // Exit hides the window without destroying it, so the same `w` can show the picture again.
    Show(photo);
    PlaceStandardLabel(QPoint(200, 150));
    // Read after the label was drawn: the loaded picture is kept apart from the drawn one, and
    // Undo goes back to it.
    const QImage loaded = w->LoadedPicture();
    w->action("mnuUndo")->trigger();
    QCOMPARE(w->DrawnPicture(), loaded);
    // Undo has restored the pixels, yet the question is still expected; No must then leave the
    // file byte for byte as it was.
    prompts->messageAnswers = {MsgResult::No};
    w->action("mnuExit")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Save changes?"});
    QCOMPARE(prompts->asked.back().title, std::string("Edit Photo"));
    QVERIFY(w->isHidden());
    QCOMPARE(pvtest::ReadBytes(photo), original);
    // The next picture shown starts without a label to save.
    prompts->asked.clear();
    Show(photo);
    w->action("mnuExit")->trigger();
    QVERIFY(prompts->asked.empty());
  }

  void exitYesSavesAJpeg() {
    const fs::path photo = dir / "x.jpg";
    WritePicture(photo, "JPG");
    Show(photo);
    PlaceStandardLabel(QPoint(200, 150));
    prompts->messageAnswers = {MsgResult::Yes};
    w->action("mnuExit")->trigger();
    QVERIFY(w->isHidden());
    QVERIFY(w->PicSaved());
    QCOMPARE(FormatOf(photo), QByteArray("jpeg"));
    QImage saved;
    QCOMPARE(ReadPicture(photo.string(), saved), std::string());
    // Ten rows above the click, inside the white card. A threshold is used because JPEG does not
    // keep exact colours.
    QVERIFY(IsLight(saved.pixel(200, 140)));
    // The photo as it was went to the recycle bin.
    QCOMPARE(TrashedNames(home), std::vector<std::string>{"x.jpg"});
  }

  void saveAndExitLeavesOneJpegOfTheName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("originalStays");
    // Differs from the target name x.jpg only in case. On a case-sensitive file system these are
    // two files, so the old one has to be moved away.
    QTest::newRow("x.JPG") << "x.JPG" << QByteArray("JPG") << false;
    QTest::newRow("x.bmp") << "x.bmp" << QByteArray("BMP") << false;
    // Holds PNG bytes under a .gif name, since Qt reads GIF but does not write it. This original
    // is kept beside the new JPEG instead of going to the trash.
    QTest::newRow("x.gif") << "x.gif" << QByteArray("PNG") << true;  // any other picture kind
  }
  void saveAndExitLeavesOneJpegOfTheName() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(bool, originalStays);
    const fs::path photo = dir / name.toStdString();
    const std::string original = WritePicture(photo, format.constData());
    Show(photo);
    PlaceStandardLabel(QPoint(200, 150));
    w->action("mnuFileSave")->trigger();
    QVERIFY(prompts->asked.empty());
    QVERIFY(w->isHidden());
    // Each row must end in the same lower-case name, and PicFName must follow to it.
    const fs::path jpg = dir / "x.jpg";
    QCOMPARE(w->PicFName, jpg.string());
    QCOMPARE(FormatOf(jpg), QByteArray("jpeg"));
    QImage saved;
    QCOMPARE(ReadPicture(jpg.string(), saved), std::string());
    QCOMPARE(saved.size(), QSize(400, 300));
    QVERIFY(IsLight(saved.pixel(200, 140)));
    QCOMPARE(fs::exists(photo), originalStays);
    if (originalStays) {
      QCOMPARE(pvtest::ReadBytes(photo), original);
    } else {
      QCOMPARE(TrashedNames(home), std::vector<std::string>{name.toStdString()});
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    // Two files are right only for x.gif, which stays beside x.jpg. For the other rows a second
    // file would be a leftover original or scratch file.
    QCOMPARE(left.size(), originalStays ? std::size_t(2) : std::size_t(1));
  }

  void aFailedSaveKeepsThePhotoAndTheWindow() {
    const fs::path photo = dir / "x.JPG";
    const std::string original = WritePicture(photo, "JPG");
    Show(photo);
    PlaceStandardLabel(QPoint(200, 150));
    // The label is placed once for both rounds: after the failed write it must still be unsaved,
    // so that the second save gets as far as the rename.
    for (const char* step : {"write", "rename"}) {
      // The hook is given each step's name; a non-empty answer makes that step fail with this
      // text, an empty one lets it go on.
      SetReplaceFailHook([step](std::string_view s) { return s == step ? "Disk full" : ""; });
      w->action("mnuFileSave")->trigger();
      QCOMPARE(prompts->messages().size(), std::size_t(1));
      // Emptied in each round, so that the count above means one message per failed save.
      prompts->asked.clear();
      QVERIFY(w->isVisible());
      QVERIFY(!w->PicSaved());
      QCOMPARE(w->PicFName, photo.string());
      QCOMPARE(pvtest::ReadBytes(photo), original);
      // The photo is x.JPG, so a save that got through would show up as this new name.
      QVERIFY(!fs::exists(dir / "x.jpg"));
    }
    // No scratch file is left behind.
    QCOMPARE(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }

  void printPutsTheLoadedPictureOnALandscapePage() {
    const fs::path photo = dir / "x.jpg";
    WritePicture(photo, "JPG", 1200, 300);
    Show(photo);
    PlaceStandardLabel(QPoint(200, 150));
    // Cancel prints nothing and says nothing.
    w->action("mnuPrint")->trigger();
    // No answer was queued, which counts as Cancel, but the question itself is still recorded.
    QCOMPARE(prompts->asked.back().kind, std::string("printer"));
    QCOMPARE(prompts->asked.back().text, std::string("Select Printer"));
    const fs::path pdf = dir / "photo.pdf";
    // The scripted printer prompt takes a text answer as the path of the PDF to print to.
    prompts->textAnswers = {pdf.string()};
    prompts->asked.clear();
    w->action("mnuPrint")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>());
    QCOMPARE(pvtest::PdfPageCount(pdf), 1);
    const std::string bytes = pvtest::ReadBytes(pdf);
    // Reads the page box straight from the PDF's text. All four numbers must parse before the
    // width is compared with the height, since a failed scan would leave zeros.
    const std::size_t box = bytes.find("/MediaBox");
    QVERIFY(box != std::string::npos);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    QCOMPARE(std::sscanf(bytes.c_str() + box, "/MediaBox [%lf %lf %lf %lf]", &x0, &y0, &x1, &y1), 4);
    QVERIFY2(x1 - x0 > y1 - y0, bytes.substr(box, 40).c_str());
    QVERIFY(bytes.find("/Subtype /Image") != std::string::npos);

    // On the paper and in the copies the printer dialog chose.
    PrinterChoice chosen;
    chosen.pdfFile = (dir / "copies.pdf").string();
    chosen.paperSize = QPageSize::A3;
    chosen.copies = 2;
    prompts->printerAnswers = {chosen};
    w->action("mnuPrint")->trigger();
    // Copies are written out as pages: one picture in two copies makes a PDF of two pages.
    QCOMPARE(pvtest::PdfPageCount(chosen.pdfFile), 2);
    if (const auto size = pvtest::PdfPageSize(chosen.pdfFile)) {
      // A3 is 420 by 297 mm. In points of 1/72 inch, 420 / 25.4 * 72 = 1190.55, rounded to 1191,
      // and 297 mm gives 842; the longer side comes first because the page is landscape.
      QCOMPARE(std::lround(size->first), 1191L);
      QCOMPARE(std::lround(size->second), 842L);
    }
    fs::remove(chosen.pdfFile);

    // On a full disk: the old file of that name stays and the failure is
    // said (the print once said nothing over a cut-off file).
    pvtest::SmallDisk disk("fulldisk");
    // QSKIP leaves the function at once, so the full-disk checks stand last and the ones above run
    // on every machine.
    if (!disk.mounted()) QSKIP("a small tmpfs cannot be mounted here (not root)");
    const fs::path full = disk.dir() / "photo.pdf";
    pvtest::WriteBytes(full, "OLD PDF");
    disk.LeaveFree(4096);
    prompts->asked.clear();
    prompts->textAnswers = {full.string()};
    w->action("mnuPrint")->trigger();
    QCOMPARE(prompts->messages().size(), std::size_t(1));
    QVERIFY(prompts->messages().back().find("Unable to write " + full.string()) != std::string::npos);
    QCOMPARE(pvtest::ReadBytes(full), std::string("OLD PDF"));
    // A scratch file left over from the failed print would raise this count.
    QCOMPARE(std::distance(fs::directory_iterator(disk.dir()), fs::directory_iterator()), 2);
  }

  void aSmallPictureStandsAtTheRightAndBottomEdges() {
    const fs::path photo = dir / "small.jpg";
    WritePicture(photo, "JPG", 100, 80);
    Show(photo);
    const QSize area = w->Picture1->size();
    // With a box of 600 by 400, for example, a picture of 100 by 80 stands at (500, 320).
    QCOMPARE(w->Picture2->pos(), QPoint(area.width() - 100, area.height() - 80));
    // The picture's position is the scroll value with its sign turned, so a picture narrower than
    // the box needs a negative value.
    QVERIFY(w->HScroll1->value() < 0);

    const fs::path large = dir / "large.jpg";
    WritePicture(large, "JPG", 2000, 1500);
    QCOMPARE(w->ShowPicture(large.string()), std::string());
    // The box is measured again because its size may change with the new picture. At a width of
    // 600 the maximum is 1400 and the picture starts at x = -1400, showing its right end.
    const QSize view = w->Picture1->size();
    QCOMPARE(w->HScroll1->maximum(), 2000 - view.width());
    QCOMPARE(w->Picture2->pos(), QPoint(view.width() - 2000, view.height() - 1500));
    w->HScroll1->setValue(0);
    w->VScroll1->setValue(0);
    QCOMPARE(w->Picture2->pos(), QPoint(0, 0));
  }

  // A label placed on the first picture is asked about before F10's choice
  // takes its place (Exit's question): No gives it up, Yes saves it first.
  void f10BrowsesTheJpegFilesAndTheChoiceBecomesThePicture_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("No: the label is given up") << false;
    QTest::newRow("Yes: the labelled picture is saved first") << true;
  }
  void f10BrowsesTheJpegFilesAndTheChoiceBecomesThePicture() {
    QFETCH(bool, save);
    const fs::path first = dir / "a.jpg";
    const std::string original = WritePicture(first, "JPG");
    const fs::path other = dir / "b.JPG";
    // The upper-case extension checks that the browser finds JPEG files whatever their case; c.txt
    // below must stay out of the list.
    WritePicture(other, "JPG", 200, 100);
    pvtest::WriteBytes(dir / "c.txt", "x");
    // F10 lists the folder named by this setting, so it must be stored before the key is pressed.
    SaveSetting("Parvane", "Settings", "LastDatDirectory", dir.string());
    Show(first);
    PlaceStandardLabel(QPoint(100, 100));
    QTest::keyClick(w, Qt::Key_F10);
    QVERIFY(w->cboPicViewer->isVisible());
    QCOMPARE(w->cboPicViewer->count(), 2);
    QCOMPARE(w->cboPicViewer->itemText(1).toStdString(), other.string());
    prompts->messageAnswers = {save ? MsgResult::Yes : MsgResult::No};
    // Calls the handler with the list index directly; item 1 is b.JPG.
    w->cboPicViewer_Click(1);
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Save changes?"});
    QCOMPARE(prompts->asked.back().title, std::string("Edit Photo"));
    if (save) {
      QImage saved;
      QCOMPARE(ReadPicture(first.string(), saved), std::string());
      // The label was clicked at (100, 100), so ten rows higher is inside its white card.
      QVERIFY(IsLight(saved.pixel(100, 90)));
    } else {
      QCOMPARE(pvtest::ReadBytes(first), original);
    }
    prompts->asked.clear();
    QCOMPARE(w->PicFName, other.string());
    QCOMPARE(w->DrawnPicture().size(), QSize(200, 100));
    // True in both rows: whether the label was saved or given up, the newly shown picture has
    // nothing unsaved.
    QVERIFY(w->PicSaved());
    // Exit acts on the picture shown: nothing to ask, nothing written.
    w->action("mnuExit")->trigger();
    QVERIFY(prompts->asked.empty());
    QVERIFY(w->cboPicViewer->isHidden());
    QCOMPARE(w->cboPicViewer->count(), 0);
  }

  void escUnloadsTheWindow() {
    const fs::path photo = dir / "x.jpg";
    WritePicture(photo, "JPG");
    Show(photo);
    w->action("mnuStdLabel")->trigger();
    // A pending label changes the cursor for the whole application. Unloading must take that back,
    // or the cursor would outlive the window.
    QVERIFY(QApplication::overrideCursor());
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(!QApplication::overrideCursor());
    // The window may go only once the event loop runs, so this polls instead of checking once.
    QTRY_VERIFY(!IsImageWindowLoaded());
    // The old pointer is dead from here on. The new window must not remember the earlier picture.
    w = ImageWindow();
    QCOMPARE(w->PicFName, std::string());
  }

  void picturesThatCannotBeShownAreRefused() {
    const fs::path good = dir / "good.jpg";
    WritePicture(good, "JPG");
    // A good picture comes first, so each refusal below can be shown to leave it in place.
    Show(good);
    const std::string whole = EncodedPicture(DarkPicture(400, 300), "JPG");
    // A JPEG whose header claims 20,000 x 20,000 pixels.
    std::string huge = whole;
    // FF C0 opens the JPEG frame header. The explicit length 2 limits the search to the marker's
    // two bytes. After it come two bytes of length and one of precision, which puts the height at
    // offsets 5 and 6 and the width at 7 and 8.
    const std::size_t sof = huge.find("\xFF\xC0", 0, 2);
    QVERIFY(sof != std::string::npos);
    // High byte first: 20000 is 78 * 256 + 32, so 78 goes into offsets 5 and 7, and 32 into
    // offsets 6 and 8.
    huge[sof + 5] = huge[sof + 7] = static_cast<char>(20000 >> 8);
    huge[sof + 6] = huge[sof + 8] = static_cast<char>(20000 & 0xFF);
    const std::pair<const char*, std::string> bad[] = {
        {"empty.jpg", ""},
        {"text.jpg", "not a picture at all"},
        {"cut.jpg", whole.substr(0, whole.size() * 2 / 3)},
        {"huge.jpg", huge},
    };
    for (const auto& [name, bytes] : bad) {
      const fs::path path = dir / name;
      pvtest::WriteBytes(path, bytes);
      const std::string why = w->ShowPicture(path.string());
      QVERIFY2(!why.empty(), name);
      // The message must name the file, so the user can tell which picture was refused.
      QVERIFY2(why.find(path.string()) != std::string::npos, why.c_str());
      QCOMPARE(w->PicFName, good.string());
      QCOMPARE(pvtest::ReadBytes(path), bytes);
    }
    QVERIFY(!w->ShowPicture((dir / "missing.jpg").string()).empty());
    fs::create_directory(dir / "folder.jpg");
    QVERIFY(!w->ShowPicture((dir / "folder.jpg").string()).empty());
    // After all the refusals the drawn picture is still the good one, not an empty or half-read
    // image.
    QCOMPARE(w->DrawnPicture().size(), QSize(400, 300));
  }

  // Not a test: PV_SHOT=<png> saves the viewer with a labelled photo as the
  // screen shows it (run under a real display).
  void screenshot() {
    const QByteArray out = qgetenv("PV_SHOT");
    if (out.isEmpty()) QSKIP("PV_SHOT not set");
    const fs::path photo = dir / "AB1234-MARK_12-1-20040115.jpg";
    WritePicture(photo, "JPG", 900, 700);
    QCOMPARE(w->ShowPicture(photo.string()), std::string());
    w->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::qWait(500);
    w->HScroll1->setValue(w->HScroll1->maximum() / 2);
    w->VScroll1->setValue(w->VScroll1->maximum() / 2);
    w->action("mnuStdLabel")->trigger();
    // The centre of the 900 by 700 picture, which the half-way scroll positions have brought into
    // view.
    ClickPicture(Qt::LeftButton, QPoint(450, 350));
    QTest::qWait(300);
    QVERIFY(w->screen()->grabWindow(0).save(QString::fromUtf8(out)));
  }
};

// The Q_OBJECT class is declared in this .cpp, so its moc file is included here, after the class
// definition it needs.
PV_QTEST_MAIN(ImageWindowTest)
#include "frmimage_qtest.moc"
