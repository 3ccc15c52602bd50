/*
 * Runs a modal window in which the user picks several files. Control goes one way through the
 * lists: a new drive moves the folder list, and the folder list's Change sets the label and
 * refills the file list, from which the chosen paths are read. The constructor makes and connects
 * the shared controls, lays out one of two variants and only then sets the first folder, so the
 * handlers are in place for the first listing. OK, Cancel, Esc and the close box all end in
 * Unload(), which hides the window; the result is left in Tag.
 */
#include "filetools/ui/frmGetFile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "filetools/ui/pclists.h"
#include "platform/cp1252.h"
#include "store/programwide.h"
#include "store/ui/placement.h"
#include "platform/disk.h"

namespace {

constexpr int Px(int twips) { return TwipsToPixels(twips); }
// FileTypes: never smaller than this (twips).
constexpr int kMinWidth = 9900, kMinHeight = 5820;

QFont CourierNew975() {
  QFont f(QStringLiteral("Courier New"));
  // Where Courier New is not installed, the hint makes Qt look for another typewriter face.
  f.setStyleHint(QFont::TypeWriter);
  f.setPointSizeF(9.75);
  return f;
}

// Restoring and saving both take their section and defaults from here, so the two cannot drift
// apart.
WindowPlacement GetFilePlacement() {
  return {strProgramTitle, "frmGetFile", true, 9600, 7200,
          WindowPlacement::FirstPlace::CentreOnScreen};
}

}  // namespace

frmGetFile::frmGetFile(Variant variant, QWidget* parent) : QDialog(parent), variant_(variant) {
  setObjectName("frmGetFile");
  setWindowTitle("Select Files");
  setModal(true);
  // CustomizeWindowHint drops the default title bar buttons; only the title and the close box are
  // asked for again.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  drvDrive = new DriveList(this);
  drvDrive->setObjectName("drvDrive");
  lblDirName = new QLabel(this);
  lblDirName->setObjectName("lblDirName");
  dirDirectory = new FolderList(this);
  dirDirectory->setObjectName("dirDirectory");
  filFiles = new FileList(this);
  filFiles->setObjectName("filFiles");
  cmdOK = new QPushButton("&OK", this);
  cmdOK->setObjectName("cmdOK");
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton("&Cancel", this);
  cmdCancel->setObjectName("cmdCancel");

  connect(drvDrive, &DriveList::Change, this, &frmGetFile::drvDrive_Change);
  connect(dirDirectory, &FolderList::Change, this, &frmGetFile::dirDirectory_Change);
  connect(cmdOK, &QPushButton::clicked, this, &frmGetFile::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmGetFile::cmdCancel_Click);

  if (variant_ == Variant::Plain) BuildPlain();
  else BuildFileTypes();
  SetFolder(disk::WorkingFolder().string());
}

void frmGetFile::BuildPlain() {
  setFixedSize(Px(9780), Px(7830));
  lblDrive = new QLabel("Drive:", this);
  lblDrive->setObjectName("lblDrive");
  lblDrive->setGeometry(Px(960), Px(360), Px(735), Px(255));
  drvDrive->setGeometry(Px(120), Px(720), Px(4215), drvDrive->sizeHint().height());
  lblDirectories = new QLabel("Directories:", this);
  lblDirectories->setObjectName("lblDirectories");
  lblDirectories->setGeometry(Px(960), Px(1200), Px(1215), Px(255));
  lblDirName->setFrameStyle(QFrame::Box | QFrame::Plain);
  lblDirName->setGeometry(Px(120), Px(1680), Px(4455), Px(375));
  dirDirectory->setGeometry(Px(120), Px(2280), Px(4455), Px(4140));
  lblFiles = new QLabel("Lvl Files:", this);
  lblFiles->setObjectName("lblFiles");
  lblFiles->setGeometry(Px(4080), Px(120), Px(855), Px(255));
  filFiles->setGeometry(Px(4920), Px(480), Px(4455), Px(5850));
  // The casts give both pointers one type, which the braced list needs.
  for (QWidget* list : {static_cast<QWidget*>(dirDirectory), static_cast<QWidget*>(filFiles)})
    list->setFont(CourierNew975());
  cmdOK->setGeometry(Px(2760), Px(6960), Px(1215), Px(495));
  cmdCancel->setGeometry(Px(5640), Px(6960), Px(1215), Px(495));
  filFiles->SetPattern("*.dsc");
}

void frmGetFile::BuildFileTypes() {
  lblFileName = new QLabel("File Type(s):", this);
  lblFileName->setObjectName("lblFileName");
  cboFileType = new QComboBox(this);
  cboFileType->setObjectName("cboFileType");
  // Only the size is set here; Form_Resize() gives the buttons their places.
  for (QPushButton* b : {cmdOK, cmdCancel}) b->resize(Px(1215), Px(375));
  drvDrive->setGeometry(Px(120), Px(120), Px(4455), Px(315));
  lblDirName->setGeometry(Px(120), Px(540), Px(4455), Px(255));
  dirDirectory->setGeometry(Px(120), Px(840), Px(4455), Px(2790));
  lblFileName->setGeometry(Px(4800), Px(120), Px(4815), Px(255));
  cboFileType->setGeometry(Px(4800), Px(420), Px(4815), Px(315));
  filFiles->setGeometry(Px(4800), Px(840), Px(4815), Px(3690));
  // The focus goes as the window reads: the drive and folders on the left,
  // then the file type above the files on the right, then OK and Cancel.
  setTabOrder(dirDirectory, cboFileType);
  setTabOrder(cboFileType, filFiles);
  connect(cboFileType, &QComboBox::currentTextChanged, this, [this](const QString& type) {
    // ".lvl" in the box makes the pattern "*.lvl". An empty text is passed over, so the last
    // pattern stays in force.
    if (!type.isEmpty()) SetPattern("*" + ToCp1252(type));
  });
  resize(Px(9600), Px(7200));
  RestorePlacement(this, GetFilePlacement());
  // Qt holds back the resize event of a hidden window until it is shown, so the first layout is
  // done by hand.
  Form_Resize();
}

bool frmGetFile::SetFolder(const std::string& folder) {
  const std::string before = dirDirectory->Path();
  if (!dirDirectory->SetPath(folder)) return false;
  drvDrive->SetDriveOf(dirDirectory->Path());
  // The same folder sends no Change: list it again all the same.
  if (dirDirectory->Path() == before) dirDirectory_Change();
  return true;
}

std::string frmGetFile::Folder() const { return dirDirectory->Path(); }

// Leaves cboFileType alone: the box does not follow a pattern set from here.
void frmGetFile::SetPattern(const std::string& pattern) { filFiles->SetPattern(pattern); }

const std::string& frmGetFile::Pattern() const { return filFiles->Pattern(); }

void frmGetFile::AddFileType(const std::string& type) {
  if (!cboFileType) return;
  const QString t = FromCp1252(type);
  // Steps past every entry that sorts before or equal to the new one, ignoring case. With ".abc"
  // and ".lvl" in the box, ".dsc" stops at 1 and goes between them; a type already there is added
  // again after its equal.
  int at = 0;
  while (at < cboFileType->count() &&
         QString::compare(cboFileType->itemText(at), t, Qt::CaseInsensitive) <= 0)
    ++at;
  // The first item put into an empty box becomes current and would send currentTextChanged,
  // changing the pattern; filling the box must not do that.
  const QSignalBlocker quiet(cboFileType);
  cboFileType->insertItem(at, t);
}

std::vector<std::string> frmGetFile::SelectedFiles() const {
  std::vector<std::string> out;
  // The folder comes from the file list itself, as the names do. In "/data" the name "a.dsc" gives
  // "/data/a.dsc", in the root "/a.dsc" and not "//a.dsc".
  const std::string folder = filFiles->Path();
  for (const std::string& name : filFiles->SelectedNames())
    out.push_back(folder == "/" ? "/" + name : folder + "/" + name);
  return out;
}

// --- Handlers ----------------------------------------------------------------------------------

void frmGetFile::drvDrive_Change() { FollowDrive(*drvDrive, *dirDirectory); }

void frmGetFile::dirDirectory_Change() {
  lblDirName->setText(FromPathBytes(dirDirectory->Path()));
  filFiles->SetPath(dirDirectory->Path());
}

void frmGetFile::cmdOK_Click() {
  Tag = "Okay";
  Unload();
}

void frmGetFile::cmdCancel_Click() { reject(); }

// Hiding ends a running exec() without accept() or done(), so exec() returns the same code after
// OK as after Cancel: callers must go by Tag.
void frmGetFile::Unload() {
  if (variant_ == Variant::FileTypes) SavePlacement(this, GetFilePlacement());
  hide();
}

// Esc anywhere in the window (the dialog sees it last but no control keeps
// it) and Cancel.
void frmGetFile::reject() {
  Tag.clear();
  Unload();
}

// The window is only marked here, not deleted, so the caller can still read Tag after exec();
// GetFileForm() deletes it at the next use.
void frmGetFile::closeEvent(QCloseEvent* event) {
  reject();
  unloaded_ = true;
  event->accept();
}

void frmGetFile::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (variant_ == Variant::Plain) CentreOnScreen(this);
}

void frmGetFile::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The plain layout has no cboFileType or lblFileName, which Form_Resize() uses unchecked.
  if (variant_ == Variant::FileTypes) Form_Resize();
}

void frmGetFile::Form_Resize() {
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  // Too small a window is enlarged and left at that: the resize event this causes comes back here
  // and does the layout. 9600 x 7200 twips, for example, becomes 9900 x 7200.
  if (height() < Px(kMinHeight) || width() < Px(kMinWidth)) {
    resize(std::max(width(), Px(kMinWidth)), std::max(height(), Px(kMinHeight)));
    return;
  }
  const int w = width(), h = height();
  for (QPushButton* b : {cmdOK, cmdCancel}) b->move(b->x(), h - Px(900));
  dirDirectory->resize(dirDirectory->width(), h - Px(3030));
  filFiles->resize(filFiles->width(), h - Px(2130));
  // The margins agree with the geometry in BuildFileTypes(), which is the layout at the smallest
  // size. At 9900 twips wide the left column gets 4950 - 495 = 4455, the right one 4950 - 135 =
  // 4815, starting at 4455 + 345 = 4800. Change one place and the other must follow.
  const int left = w / 2 - Px(495);
  lblDirName->resize(left, lblDirName->height());
  dirDirectory->resize(left, dirDirectory->height());
  const int right = w / 2 - Px(135);
  cboFileType->setGeometry(left + Px(345), cboFileType->y(), right, cboFileType->height());
  filFiles->setGeometry(left + Px(345), filFiles->y(), right, filFiles->height());
  lblFileName->move(left + Px(345), lblFileName->y());
  // 607 twips is half a button's width of 1215, so the buttons are centred on one third and two
  // thirds of the window.
  cmdOK->move(w / 3 - Px(607), cmdOK->y());
  cmdCancel->move(w * 2 / 3 - Px(607), cmdCancel->y());
}

// --- The program's one chooser -----------------------------------------------------------------

namespace {
// One slot for each layout, returned by reference so that GetFileForm() can fill it. A QPointer
// turns null by itself when its window is destroyed.
QPointer<frmGetFile>& SharedGetFile(frmGetFile::Variant variant) {
  static QPointer<frmGetFile> plain, typed;
  return variant == frmGetFile::Variant::Plain ? plain : typed;
}
}  // namespace

frmGetFile* GetFileForm(frmGetFile::Variant variant) {
  QPointer<frmGetFile>& f = SharedGetFile(variant);
  // Deleting empties the QPointer, so the next line makes a fresh window. A pointer kept from
  // before the close box was used dangles after this; callers should ask again each time.
  if (f && f->Unloaded()) delete f.data();
  if (!f) f = new frmGetFile(variant);
  return f;
}

// Never makes a window; one that is merely hidden counts as loaded.
bool IsGetFileFormLoaded(frmGetFile::Variant variant) {
  const QPointer<frmGetFile>& f = SharedGetFile(variant);
  return f && !f->Unloaded();
}
