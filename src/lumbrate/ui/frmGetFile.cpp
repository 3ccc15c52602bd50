/*
 * Lets the user pick several files from one folder and returns their full paths. The folder and
 * the pattern are the state behind the lists: the drive and folder lists lead to SetFolder, the
 * type box leads to SetPattern, and both end in a fresh file list. LumbratePrompts::openFiles
 * prepares the one shared form from the request, runs it modally and reads Tag to learn how it
 * ended. The form is hidden rather than destroyed, so the selection can still be read after the
 * dialog has closed.
 */
#include "lumbrate/ui/frmGetFile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStorageInfo>

#include "platform/cp1252.h"
#include "platform/prompts.h"
#include "store/programwide.h"
#include "store/ui/placement.h"

namespace {

// A QPointer turns null if the form is ever destroyed, so GetFileForm then makes a new one instead
// of returning a dead pointer.
QPointer<frmGetFile> g_getFile;

constexpr int Px(int twips) { return TwipsToPixels(twips); }
// In twips, like the other layout numbers here; Px converts them where they are used.
constexpr int kMinWidth = 9900, kMinHeight = 5820;

// The patterns of a "desc|pattern|desc|pattern" filter ("*.lvl;*.bok" gives
// two).
std::vector<std::string> FilterPatterns(const std::string& filter) {
  std::vector<std::string> out;
  const QStringList parts = QString::fromStdString(filter).split('|');
  // Descriptions stand at even positions and patterns at odd ones, so the loop starts at 1 and
  // steps by 2. "Levels|*.lvl;*.bok|All|*.*" gives "*.lvl", "*.bok" and "*.*"; a last description
  // without a pattern adds nothing.
  for (int i = 1; i < parts.size(); i += 2)
    for (const QString& p : parts[i].split(';', Qt::SkipEmptyParts))
      out.push_back(p.trimmed().toStdString());
  return out;
}

}  // namespace

frmGetFile::frmGetFile(QWidget* parent) : QDialog(parent) {
  setObjectName("frmGetFile");
  setWindowTitle("Select Files");
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  drvDrive = new QComboBox(this);
  drvDrive->setObjectName("drvDrive");
  lblDirName = new QLabel(this);
  lblDirName->setObjectName("lblDirName");
  dirDirectory = new QListWidget(this);
  dirDirectory->setObjectName("dirDirectory");
  lblFileName = new QLabel("File Type(s):", this);
  lblFileName->setObjectName("lblFileName");
  cboFileType = new QComboBox(this);
  cboFileType->setObjectName("cboFileType");
  filFiles = new QListWidget(this);
  filFiles->setObjectName("filFiles");
  filFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
  cmdOK = new QPushButton("&OK", this);
  cmdOK->setObjectName("cmdOK");
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton("&Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  for (QPushButton* b : {cmdOK, cmdCancel}) b->resize(Px(1215), Px(375));

  drvDrive->setGeometry(Px(120), Px(120), Px(4455), Px(315));
  lblDirName->setGeometry(Px(120), Px(540), Px(4455), Px(255));
  dirDirectory->setGeometry(Px(120), Px(840), Px(4455), Px(2790));
  lblFileName->setGeometry(Px(4800), Px(120), Px(4815), Px(255));
  cboFileType->setGeometry(Px(4800), Px(420), Px(4815), Px(315));
  filFiles->setGeometry(Px(4800), Px(840), Px(4815), Px(3690));

  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    const QString root = v.rootPath();
    // The root volume goes to the top of the list wherever the system reports it.
    if (root == "/") drvDrive->insertItem(0, root);
    else drvDrive->addItem(root);
  }
  // activated comes only from the user's choice, so putting the old index back in the handler does
  // not call it again. The index is noted only after the drive proved readable, which leaves
  // driveIndex_ on the last good choice.
  connect(drvDrive, &QComboBox::activated, this, [this](int index) {
    const QString root = drvDrive->itemText(index);
    if (!QDir(root).isReadable()) {
      MsgBox("Drive error!", MsgButtons::Ok, MsgIcon::Exclamation, "Error");
      drvDrive->setCurrentIndex(driveIndex_);
      return;
    }
    driveIndex_ = index;
    SetFolder(ToPathBytes(root));
  });
  connect(dirDirectory, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    const QString name = item->text();
    // QDir stays where it was when cdUp or cd fails, so a folder that has vanished meanwhile just
    // lists the current one again.
    QDir d(FromPathBytes(folder_));
    if (name == "..") d.cdUp();
    else d.cd(name);
    SetFolder(ToPathBytes(d.absolutePath()));
  });
  connect(cboFileType, &QComboBox::currentTextChanged, this, [this](const QString& type) {
    // An empty text means the box has no current type, and it must not turn into the pattern "*".
    if (!type.isEmpty()) SetPattern("*" + ToCp1252(type));
  });
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    // Tag must be set before Unload, because hiding ends exec() and openFiles then decides by Tag
    // alone.
    Tag = "Okay";
    Unload();
  });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

  resize(Px(9600), Px(7200));
  RestorePlacement(this, {strProgramTitle, "frmGetFile", true, 9600, 7200,
                          WindowPlacement::FirstPlace::CentreOnScreen});
  // The form needs a folder from the start: a request without an existing folder leaves the
  // current one in place.
  SetFolder(ToPathBytes(QDir::currentPath()));
  Form_Resize();
}

// Both lists are filled from folder_, so it is made absolute and stored before they are refreshed.
// The file list keeps the pattern already in force.
void frmGetFile::SetFolder(const std::string& folder) {
  QDir d(FromPathBytes(folder));
  folder_ = ToPathBytes(d.absolutePath());
  lblDirName->setText(d.absolutePath());
  RefreshFolders();
  RefreshFiles();
}

void frmGetFile::SetPattern(const std::string& pattern) {
  pattern_ = pattern;
  RefreshFiles();
}

void frmGetFile::AddFileType(const std::string& type) {
  const QString t = FromCp1252(type);
  int at = 0;
  // Stops at the first entry that sorts after the new one, ignoring case. With ".bok" and ".lvl"
  // in the box, ".hgz" goes in at 1; an equal entry stays ahead of the new one.
  while (at < cboFileType->count() &&
         QString::compare(cboFileType->itemText(at), t, Qt::CaseInsensitive) <= 0)
    ++at;
  // The first item put into an empty combo box becomes current and would signal a type change,
  // replacing the pattern in force.
  const QSignalBlocker quiet(cboFileType);
  cboFileType->insertItem(at, t);
}

void frmGetFile::RefreshFolders() {
  dirDirectory->clear();
  QDir d(FromPathBytes(folder_));
  // The root has no parent, so it gets no ".." entry.
  if (!d.isRoot()) dirDirectory->addItem("..");
  dirDirectory->addItems(
      d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
}

void frmGetFile::RefreshFiles() {
  filFiles->clear();
  QDir d(FromPathBytes(folder_));
  // Qt takes "*.*" literally and would leave out names without a dot, so it is widened to "*".
  const QString pattern = pattern_ == "*.*" ? "*" : FromCp1252(pattern_);
  d.setNameFilters({pattern});
  filFiles->addItems(d.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

std::vector<std::string> frmGetFile::SelectedFiles() const {
  std::vector<std::string> out;
  const QDir d(FromPathBytes(folder_));
  for (int i = 0; i < filFiles->count(); ++i)
    if (filFiles->item(i)->isSelected())
      out.push_back(ToPathBytes(d.filePath(filFiles->item(i)->text())));
  return out;
}

void frmGetFile::Unload() {
  SavePlacement(this, {strProgramTitle, "frmGetFile", true});
  hide();
}

// Esc, Cancel and the close box all come through here. Unload hides the form, which ends exec(),
// so the base class's reject is not needed.
void frmGetFile::reject() {
  Tag.clear();
  Unload();
}

void frmGetFile::closeEvent(QCloseEvent* event) {
  reject();
  event->accept();
}

void frmGetFile::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Form_Resize();
}

void frmGetFile::Form_Resize() {
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  // Below the minimum the form only asks for a larger size and leaves the layout to the resize
  // event that follows. A first width of 9600 twips is raised to 9900 this way.
  if (height() < Px(kMinHeight) || width() < Px(kMinWidth)) {
    resize(std::max(width(), Px(kMinWidth)), std::max(height(), Px(kMinHeight)));
    return;
  }
  const int w = width(), h = height();
  for (QPushButton* b : {cmdOK, cmdCancel}) b->move(b->x(), h - Px(900));
  dirDirectory->resize(dirDirectory->width(), h - Px(3030));
  filFiles->resize(filFiles->width(), h - Px(2130));
  // The two columns share the width around fixed margins. At the minimum of 9900 twips the left
  // one is 4950 - 495 = 4455 wide, the right one starts at 4455 + 345 = 4800 and is 4950 - 135 =
  // 4815 wide, matching the constructor's geometry.
  const int left = w / 2 - Px(495);
  lblDirName->resize(left, lblDirName->height());
  dirDirectory->resize(left, dirDirectory->height());
  const int right = w / 2 - Px(135);
  cboFileType->setGeometry(left + Px(345), cboFileType->y(), right, cboFileType->height());
  filFiles->setGeometry(left + Px(345), filFiles->y(), right, filFiles->height());
  lblFileName->move(left + Px(345), lblFileName->y());
  // 607 twips is about half of a button's 1215, which centres the buttons on one third and two
  // thirds of the width.
  cmdOK->move(w / 3 - Px(607), cmdOK->y());
  cmdCancel->move(w * 2 / 3 - Px(607), cmdCancel->y());
}

frmGetFile* GetFileForm() {
  if (!g_getFile) g_getFile = new frmGetFile();
  return g_getFile;
}

std::vector<std::string> LumbratePrompts::openFiles(const FileDialogRequest& req) {
  frmGetFile* f = GetFileForm();
  f->setWindowTitle(PromptTitle(req.title));
  if (!req.folder.empty() && QDir(FromPathBytes(req.folder)).exists()) f->SetFolder(req.folder);
  {
    const QSignalBlocker quiet(f->cboFileType);
    f->cboFileType->clear();
  }
  const std::vector<std::string> patterns = FilterPatterns(req.filter);
  // Only patterns that are a star and an ending become types, since choosing a type puts the star
  // back in front: "*.lvl" is stored as ".lvl". "*.*" and "*" get no entry.
  for (const std::string& p : patterns)
    if (p.size() > 1 && p[0] == '*' && p != "*.*") f->AddFileType(p.substr(1));
  f->SetPattern(patterns.empty() ? "*.*" : patterns.front());
  if (f->cboFileType->count() > 0) {
    const QSignalBlocker quiet(f->cboFileType);
    f->cboFileType->setCurrentText(FromCp1252(patterns.front().substr(1)));
  }
  // Cleared for each run, as the shared form may still hold "Okay" from the last one. An empty
  // result means either a cancel or an OK with nothing selected.
  f->Tag.clear();
  f->exec();
  if (f->Tag.empty()) return {};
  return f->SelectedFiles();
}
