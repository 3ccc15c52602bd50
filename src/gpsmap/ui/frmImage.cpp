/*
 * Shows one picture at a time in a scrollable window, lets the user stamp text labels on it and
 * writes it back as a JPEG. ShowPicture or the folder list leads to LoadPic, which fills the
 * picture box. A label command then puts its text in wait, and the next left click paints it into
 * the box's image in memory. The disk is touched only by SavePicture, which checks the stamp taken
 * when the file was read. ImageWindow hands out one shared window: the Save and Exit commands
 * merely hide it, while closing it destroys it.
 */
#include "gpsmap/ui/frmImage.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "gpsmap/photofiles.h"
#include "gpsmap/ui/picturefile.h"
#include "platform/cp1252.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/ui/textprinter.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "store/ui/placement.h"
#include "store/ui/programwindows.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

namespace {

// The window keeps a place of its own, 7500 x 6000 twips centred on the
// screen the first time (it opens maximized all the same).
WindowPlacement ImagePlacement() {
  return {strProgramTitle, "frmImage", true, 7500, 6000,
          WindowPlacement::FirstPlace::CentreOnScreen};
}

// A label is measured in the window's font; its white card is 25/15 of that
// measure each way, centred on the click (the old layout mixed twips, 15 to
// the pixel, into the measure), and never smaller than the label itself.
constexpr double kCardScale = 25.0 / 15.0;
constexpr int kLabelPoints = 12;

QFont SansSerif(double points) {
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(points);
  return f;
}

// The QPointer turns null by itself when the window is destroyed, so the shared pointer can't
// dangle after a close.
QPointer<frmImage>& SharedImageWindow() {
  static QPointer<frmImage> window;
  return window;
}

}  // namespace

// --- The picture box --------------------------------------------------------------------

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  // Qt doesn't clear the background before painting, so paintEvent must cover the whole widget;
  // SetImage keeps the widget exactly as large as its image for this.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// With the widget sized to the image, a click's widget position is also its pixel position in the
// image. Picture2_MouseDown relies on that and converts nothing, even when the picture is
// scrolled.
void PictureBox::SetImage(const QImage& image) {
  image_ = image;
  resize(image_.size());
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  emit mouseDown(event->button(), event->position().toPoint());
}

// --- The window ------------------------------------------------------------------------

frmImage::frmImage(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmImage"));
  // close() destroys the window, whereas hide() keeps it with its picture for the next use.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  setWindowTitle(QStringLiteral("Picture Viewer"));
  setFont(SansSerif(8.25));
  // The children must exist before Form_Load places the window, because Form_Resize uses them
  // without a check.
  BuildWindow();
  Form_Load();
}

// The override cursor belongs to the whole application, so a window destroyed with a label still
// waiting must give it back.
frmImage::~frmImage() { NormalPointer(); }

// Finds an action by the object name set in BuildWindow, null if there is none. A menu and its
// action share a name, but the search by type returns the action.
QAction* frmImage::action(const QString& name) const { return findChild<QAction*>(name); }

const QImage& frmImage::DrawnPicture() const { return Picture2->Image(); }

void frmImage::BuildWindow() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("menuBar"));
  auto item = [this](QMenu* menu, const char* name, const char* caption, void (frmImage::*slot)()) {
    QAction* a = menu->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  file->menuAction()->setObjectName(QStringLiteral("mnuFile"));
  item(file, "mnuFileSave", "Save && Exit", &frmImage::mnuFileSave_Click);
  item(file, "mnuExit", "Exit", &frmImage::mnuExit_Click);
  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("mnuEdit"));
  edit->menuAction()->setObjectName(QStringLiteral("mnuEdit"));
  item(edit, "mnuStdLabel", "Standard Label", &frmImage::mnuStdLabel_Click);
  item(edit, "mnuInsLbl", "Custon Label", &frmImage::mnuInsLbl_Click);
  item(edit, "mnuUndo", "&Undo", &frmImage::mnuUndo_Click);
  QAction* print = bar->addAction(QStringLiteral("Print"));
  print->setObjectName(QStringLiteral("mnuPrint"));
  connect(print, &QAction::triggered, this, &frmImage::mnuPrint_Click);

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("picArea"));
  setCentralWidget(central);
  Picture1 = new QWidget(central);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture2 = new PictureBox(Picture1);
  Picture2->setObjectName(QStringLiteral("Picture2"));
  Picture2->hide();
  HScroll1 = new QScrollBar(Qt::Horizontal, central);
  HScroll1->setObjectName(QStringLiteral("HScroll1"));
  VScroll1 = new QScrollBar(Qt::Vertical, central);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  for (QScrollBar* s : {HScroll1, VScroll1}) {
    s->hide();
    s->setSingleStep(10);
    s->setPageStep(100);
  }
  cboPicViewer = new QComboBox(central);
  cboPicViewer->setObjectName(QStringLiteral("cboPicViewer"));
  QFont courier(QStringLiteral("Courier New"));
  courier.setStyleHint(QFont::TypeWriter);
  courier.setPointSizeF(9.75);
  cboPicViewer->setFont(courier);
  cboPicViewer->setGeometry(0, 0, TwipsToPixels(4935), cboPicViewer->sizeHint().height());
  cboPicViewer->hide();

  connect(HScroll1, &QScrollBar::valueChanged, this, &frmImage::HScroll1_Change);
  connect(VScroll1, &QScrollBar::valueChanged, this, &frmImage::VScroll1_Change);
  // activated comes only from a choice by the user, so clearing, filling or resetting the list in
  // code loads no picture.
  connect(cboPicViewer, &QComboBox::activated, this, &frmImage::cboPicViewer_Click);
  connect(Picture2, &PictureBox::mouseDown, this, &frmImage::Picture2_MouseDown);
  // The window sees every key first.
  for (QWidget* w : {static_cast<QWidget*>(cboPicViewer), Picture1, static_cast<QWidget*>(Picture2),
                     static_cast<QWidget*>(HScroll1), static_cast<QWidget*>(VScroll1)})
    w->installEventFilter(this);
}

void frmImage::Form_Load() {
  if (QWidget* main = QApplication::activeWindow()) setWindowIcon(main->windowIcon());
  RestorePlacement(this, ImagePlacement());
  blnPicSaved = true;
}

// --- Loading and layout -----------------------------------------------------------------

std::string frmImage::LoadPic(const std::string& path) {
  QImage image;
  disk::Stamp stamp;
  // Reading into locals first means that a failure leaves the picture shown, its stamp and a
  // waiting label as they were.
  if (std::string why = ReadPicture(path, image, &stamp); !why.empty()) return why;
  // A new picture carries no label: one left unsaved or waiting on the
  // picture before is given up with it.
  blnPicSaved = true;
  blnLabelPending = false;
  NormalPointer();
  // QImage shares pixels until one copy is written to, so labels painted into the box's image
  // later leave picture_ as it was read.
  picture_ = image;
  pictureStamp_ = stamp;
  Picture2->SetImage(image);
  Picture2->move(0, 0);
  Picture2->show();
  HScroll1->show();
  VScroll1->show();
  Form_Resize();
  return {};
}

std::string frmImage::ShowPicture(const std::string& path) {
  std::string why = LoadPic(path);
  // Kept as the file stands on disk (its folder may be given in another case).
  if (why.empty()) PicFName = disk::Find(path);
  return why;
}

// Gives the picture the area left beside the bars, then resets both bars to their far end. For a
// 1000 pixel wide picture in 800 pixels, the maximum is 200 and the picture moves to x = -200,
// showing its right edge. A 500 pixel one gives -300, the range -300 to 0, and the picture stands
// at x = 300.
void frmImage::Form_Resize() {
  const QSize inner = centralWidget()->size();
  const int barWidth = VScroll1->sizeHint().width();
  const int barHeight = HScroll1->sizeHint().height();
  const int width = std::max(0, inner.width() - barWidth);
  const int height = std::max(0, inner.height() - barHeight);
  Picture1->setGeometry(0, 0, width, height);
  HScroll1->setGeometry(0, height, width, barHeight);
  VScroll1->setGeometry(width, 0, barWidth, height);
  // A picture smaller than the visible area has a negative maximum: it then
  // stands at the right and bottom edges, as the old scroll bars placed it.
  auto place = [](QScrollBar* bar, int maximum, void (frmImage::*change)(int), frmImage* self) {
    // Signals are held back while range and value change, and the handler is then called directly:
    // it runs exactly once, even when the bar's value stays the same but the picture must move.
    const QSignalBlocker block(bar);
    bar->setRange(std::min(0, maximum), std::max(0, maximum));
    bar->setValue(maximum);
    (self->*change)(maximum);
  };
  place(HScroll1, Picture2->width() - width, &frmImage::HScroll1_Change, this);
  place(VScroll1, Picture2->height() - height, &frmImage::VScroll1_Change, this);
  // The list lies over the top left corner of the picture area, so it has to stay in front.
  cboPicViewer->raise();
}

void frmImage::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
}

void frmImage::HScroll1_Change(int value) { Picture2->move(-value, Picture2->y()); }
void frmImage::VScroll1_Change(int value) { Picture2->move(Picture2->x(), -value); }

// --- Labels ---------------------------------------------------------------------------

void frmImage::LabelPointer() {
  // Qt stacks override cursors. The flag keeps this window to a single entry, so that one restore
  // is enough however often a label command is chosen.
  if (labelPointer_) return;
  const QPixmap icon(QStringLiteral(":/gpsmap/123c.ico"));
  QApplication::setOverrideCursor(icon.isNull() ? QCursor(Qt::CrossCursor) : QCursor(icon, 16, 16));
  labelPointer_ = true;
}

void frmImage::NormalPointer() {
  // Without this check a restore could take away an override cursor set elsewhere in the
  // application.
  if (!labelPointer_) return;
  QApplication::restoreOverrideCursor();
  labelPointer_ = false;
}

// Puts a label in wait for Picture2_MouseDown; a second call replaces the text of the first. The
// picture counts as unsaved from here on, not only once the label is placed. The blanks on both
// sides leave a margin on the white card.
void frmImage::PendLabel(const std::string& text) {
  strLabelText = "  " + text + "  ";
  blnLabelPending = true;
  blnPicSaved = false;
  LabelPointer();
}

void frmImage::mnuStdLabel_Click() {
  PendLabel(StandardLabelText(CurDesc.Designation.view(), CurDesc.PID.view(), PicNumber,
                              PicDirection, PicDate));
}

void frmImage::mnuInsLbl_Click() {
  const std::string proposal = StandardLabelText(CurDesc.Designation.view(), CurDesc.PID.view(),
                                                 PicNumber, PicDirection, PicDate);
  std::string answer;
  // Cancelling or clearing the text changes nothing, so a label already waiting keeps waiting.
  if (!Prompts().input("Enter label text:", "Insert Label", proposal, answer) || answer.empty())
    return;
  FillFromCustomLabel(answer, PicDirection, PicDate);
  PendLabel(answer);
}

void frmImage::Picture2_MouseDown(Qt::MouseButton button, QPoint at) {
  // Other buttons leave a waiting label alone. Left places it, right drops it.
  if (button != Qt::LeftButton && button != Qt::RightButton) return;
  if (button == Qt::LeftButton && blnLabelPending) {
    NormalPointer();
    const QString text = FromCp1252(strLabelText);
    const QFontMetricsF measure(font(), this);
    QFont labelFont = font();
    // A size in pixels keeps the label independent of the resolution stored in the picture, which
    // would otherwise scale a point size. At 96 dpi, 12 points become 16 pixels.
    labelFont.setPixelSize(qRound(kLabelPoints * logicalDpiY() / 72.0));
    labelFont.setBold(true);
    const QFontMetricsF label(labelFont);
    // If the text measures 90 in the window's font and 140 in the label's, the card is max(150,
    // 140) = 150 wide; a click at x = 400 puts its left edge at 325.
    const double w = std::max(kCardScale * measure.horizontalAdvance(text), label.horizontalAdvance(text));
    const double h = std::max(kCardScale * measure.height(), label.height());
    const QPointF topLeft(at.x() - w / 2, at.y() - h / 2);
    QPainter p(&Picture2->Image());
    p.fillRect(QRectF(topLeft, QSizeF(w, h)), Qt::white);
    p.setFont(labelFont);
    p.setPen(Qt::black);
    // drawText takes the baseline, hence the ascent below the card's top. The text starts at the
    // left edge, so spare width is on the right.
    p.drawText(topLeft + QPointF(0, label.ascent()), text);
    p.end();
    Picture2->update();
  } else if (button == Qt::RightButton) {
    NormalPointer();
  }
  blnLabelPending = false;
}

// Goes back to the file on disk, so every label placed since the last save disappears at once and
// saved ones stay. The stamp is renewed with the picture, as the next save is checked against this
// reading.
void frmImage::mnuUndo_Click() {
  if (PicFName.empty()) return;
  QImage image;
  disk::Stamp stamp;
  if (std::string why = ReadPicture(PicFName, image, &stamp); !why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, "Edit Photo");
    return;
  }
  // Must be compared before SetImage, which resizes the box. With an equal size the layout is
  // skipped and the scroll position is kept.
  const bool sameSize = image.size() == Picture2->size();
  picture_ = image;
  pictureStamp_ = stamp;
  Picture2->SetImage(image);
  if (!sameSize) Form_Resize();
}

// --- Saving and leaving -------------------------------------------------------------

bool frmImage::SavePicture() {
  // isHidden tells whether the box itself was hidden, not its window: it holds until the first
  // successful LoadPic.
  if (PicFName.empty() || Picture2->isHidden()) {
    MsgBox("There is no picture to save.");
    return false;
  }
  std::string saved;
  disk::Stamp written;
  // Saved only over the picture as it was read (another program may have
  // changed it meanwhile: then nothing is written, and the label stays).
  const std::string why = SavePictureAsJpeg(Picture2->Image(), PicFName, saved, &pictureStamp_, &written);
  if (!saved.empty()) {
    // The file shown is now the JPEG as this save wrote it (its stamp taken
    // before the save let go of it): a later Save writes over it only while
    // no other program has written it since.
    PicFName = saved;
    pictureStamp_ = written;
  }
  // A message doesn't by itself mean that the save failed: the outcome depends on whether a saved
  // path came back.
  if (!why.empty()) MsgBox(why);
  if (saved.empty()) return false;
  blnPicSaved = true;
  return true;
}

void frmImage::HidePicViewer() {
  cboPicViewer->clear();
  cboPicViewer->hide();
}

void frmImage::mnuFileSave_Click() {
  if (!SavePicture()) return;
  HidePicViewer();
  hide();
}

void frmImage::mnuExit_Click() {
  // Answering No leaves without saving; a Yes whose save fails keeps the window open.
  if (!blnPicSaved &&
      MsgBox("Save changes?", MsgButtons::YesNo, MsgIcon::None, "Edit Photo") == MsgResult::Yes &&
      !SavePicture())
    return;
  HidePicViewer();
  hide();
}

void frmImage::mnuPrint_Click() {
  PrinterChoice where;
  if (!Prompts().choosePrinter("Select Printer", where)) return;
  // Paints at once instead of waiting for the event loop, so the window is redrawn before printing
  // starts.
  repaint();
  if (std::string why = PrintImage(where, picture_, PageOrientation::Landscape); !why.empty())
    MsgBox(why);
}

// --- Keys and the folder browser ---------------------------------------------------------

bool frmImage::Form_KeyDown(int key) {
  if (key == Qt::Key_Escape) {
    NormalPointer();
    close();
    return true;
  }
  if (key != Qt::Key_F10) return false;
  cboPicViewer->clear();
  const std::string folder = GetSetting(strProgramTitle, "Settings", "LastDatDirectory", "C:\\");
  if (disk::IsFolder(folder)) {
    std::vector<std::string> files;
    std::vector<disk::Entry> entries;
    disk::List(folder, entries);
    const fs::path where = disk::Find(fs::path(folder));
    for (const disk::Entry& e : entries) {
      const std::string& name = e.name;
      // Compares the last three characters in lower case: "SITE.JPG" is listed, "site.jpeg" is
      // not.
      if (name.size() >= 3 && LowerAscii(name.substr(name.size() - 3)) == "jpg" && e.isFile)
        files.push_back((where / name).string());
    }
    std::sort(files.begin(), files.end());
    // The item shows the decoded path but carries the original bytes, so that cboPicViewer_Click
    // opens exactly this file without converting back.
    for (const std::string& f : files)
      cboPicViewer->addItem(FromPathBytes(f), QByteArray::fromStdString(f));
  }
  // Adding items makes the first one current; this leaves the list without a choice.
  cboPicViewer->setCurrentIndex(-1);
  cboPicViewer->show();
  cboPicViewer->raise();
  return true;
}

void frmImage::cboPicViewer_Click(int index) {
  const std::string path = cboPicViewer->itemData(index).toByteArray().toStdString();
  if (path.empty()) return;
  // A label placed and not saved goes with the picture it is on: asked
  // first, as Exit asks.
  if (!blnPicSaved &&
      MsgBox("Save changes?", MsgButtons::YesNo, MsgIcon::None, "Edit Photo") == MsgResult::Yes &&
      !SavePicture())
    return;
  if (std::string why = LoadPic(path); !why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
    return;
  }
  // The picture chosen is the one Undo, Exit and Save act on from now on.
  PicFName = path;
}

// Catches keys going to a child that has the focus, before the list or a scroll bar can use them.
// keyPressEvent covers those reaching the window itself.
bool frmImage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      Form_KeyDown(static_cast<QKeyEvent*>(event)->key()))
    return true;
  return QMainWindow::eventFilter(watched, event);
}

void frmImage::keyPressEvent(QKeyEvent* event) {
  if (!Form_KeyDown(event->key())) QMainWindow::keyPressEvent(event);
}

// --- Showing, hiding, unloading ------------------------------------------------------

bool frmImage::ShowModal() { return ShowWindowModal(this, true) == ModalEnd::Hidden; }

void frmImage::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  emit hidden();
}

void frmImage::closeEvent(QCloseEvent* event) {
  NormalPointer();
  // Only a normal window's place is stored; closing it maximized leaves the stored one untouched.
  if (windowState() == Qt::WindowNoState) SavePlacement(this, ImagePlacement());
  event->accept();
}

frmImage* ImageWindow() {
  QPointer<frmImage>& w = SharedImageWindow();
  // Makes a window on first use or after a close; a hidden one is returned as it stands, picture
  // included.
  if (!w) w = new frmImage();
  return w;
}

// True for a hidden window too.
bool IsImageWindowLoaded() { return !SharedImageWindow().isNull(); }
