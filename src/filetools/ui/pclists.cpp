/*
 * Fills the drive box, folder list and file list from the disk, and keeps the chosen folder as
 * plain path strings. A folder moves through FolderList::SetPath, which checks it, stores it,
 * rebuilds the rows and then sends Change. Each Refresh rebuilds its rows from stored state, so
 * that state has to be set before the call. FollowDrive ties a drive choice to the folder list and
 * puts the drive back when the folder list refuses it.
 */
#include "filetools/ui/pclists.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/cp1252.h"
#include "platform/prompts.h"
#include "store/ui/combodrop.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

namespace {

// Holds the full path in a FolderList entry, but only the bare file name in a FileList entry.
constexpr int kPathRole = Qt::UserRole;

// The entries of `folder` of one kind, sorted without regard to case;
// hidden ones (".name") left out, and those `keep` refuses.
std::vector<std::string> Entries(const std::string& folder, bool folders,
                                 const std::function<bool(const std::string&)>& keep = {}) {
  std::vector<std::string> names;
  std::vector<disk::Entry> entries;
  disk::List(folder, entries);
  for (const disk::Entry& e : entries) {
    const std::string& name = e.name;
    if (name.empty() || name.front() == '.') continue;
    if ((folders ? e.isFolder : e.isFile) && (!keep || keep(name))) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    // Names that differ only in case compare equal here, so the byte comparison below decides and
    // their order stays fixed between refreshes.
    const int c = FromPathBytes(a).compare(FromPathBytes(b), Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

// --- Drives ------------------------------------------------------------------------------------

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  Refresh();
  // QComboBox sends activated only for a user's choice, so setCurrentIndex in the methods below
  // never leads to Change.
  connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) { Q_EMIT Change(); });
}

std::string DriveList::Drive() const { return ToPathBytes(currentText()); }

void DriveList::Refresh() {
  const QString chosen = currentText();
  QSignalBlocker block(this);
  clear();
  QStringList roots;
  for (const std::string& root : disk::VolumeRoots()) roots << FromPathBytes(root);
  addItems(roots);
  // findText gives -1 when the former drive is gone; max turns that into 0, the first root.
  setCurrentIndex(std::max(0, findText(chosen)));
}

void DriveList::SetDriveOf(const std::string& path) {
  const QString p = FromPathBytes(path);
  int best = 0;
  // Entry 0 is the fallback and is not tested. The added "/" keeps "/media/usb2" from matching the
  // root "/media/usb", while "/media/usb/a" does match it.
  for (int i = 1; i < count(); ++i) {
    const QString root = itemText(i);
    if ((p == root || p.startsWith(root + "/")) && root.size() > itemText(best).size()) best = i;
  }
  QSignalBlocker block(this);
  setCurrentIndex(best);
}

// --- Folders -----------------------------------------------------------------------------------

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
  // EntryPath returns its own string before SetPath runs, which matters because SetPath clears the
  // list and deletes `item`.
  connect(this, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { SetPath(EntryPath(item)); });
}

std::string FolderList::EntryPath(const QListWidgetItem* item) const {
  return item ? ToPathBytes(item->data(kPathRole).toString()) : std::string();
}

bool FolderList::SetPath(const std::string& path) {
  // Normalising folds "." and ".." but can leave a trailing slash: "/a/b/.." becomes "/a/", which
  // the loop cuts to "/a". The root keeps its slash.
  std::string clean = fs::path(path).lexically_normal().string();
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  if (clean.empty() || clean.front() != '/' || !disk::IsFolder(clean)) return false;
  // Kept as the folder is spelt on disk; one that cannot be read is refused.
  clean = disk::Find(clean);
  std::vector<disk::Entry> probe;
  // A non-empty result from List counts as failure. Nothing has been stored yet, so a refusal
  // leaves path and rows as they were.
  if (!disk::List(clean, probe).empty()) return false;
  const bool changed = clean != path_;
  path_ = clean;
  Refresh();
  if (changed) Q_EMIT Change();
  return true;
}

void FolderList::Refresh() {
  clear();
  if (path_.empty()) return;
  // The path's folders from the root down, then the sub-folders one step in.
  std::vector<std::string> chain;
  // The root is its own parent, which ends the loop. For "/media/usb" the chain is "/", "/media",
  // "/media/usb", indented 0, 2 and 4 blanks, and the sub-folders get 6.
  for (fs::path p(path_);; p = p.parent_path()) {
    chain.insert(chain.begin(), p.string());
    if (p == p.parent_path()) break;
  }
  int depth = 0;
  for (const std::string& folder : chain) {
    const std::string name = folder == "/" ? "/" : fs::path(folder).filename().string();
    auto* item = new QListWidgetItem(QString(depth * 2, ' ') + FromPathBytes(name), this);
    item->setData(kPathRole, FromPathBytes(folder));
    ++depth;
  }
  // Must run before the sub-folders are added, while the last row is still the shown folder.
  setCurrentRow(count() - 1);
  for (const std::string& name : Entries(path_, true)) {
    auto* item = new QListWidgetItem(QString(depth * 2, ' ') + FromPathBytes(name), this);
    item->setData(kPathRole, FromPathBytes(Join(path_, name)));
  }
}

void FolderList::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // With no current entry the path is empty, and SetPath refuses it.
    SetPath(EntryPath(currentItem()));
    return;
  }
  QListWidget::keyPressEvent(e);
}

void FolderList::mousePressEvent(QMouseEvent* e) {
  // The base class goes first, so the selection is up to date when rightClicked is handled.
  QListWidget::mousePressEvent(e);
  if (e->button() == Qt::RightButton) Q_EMIT rightClicked(e->globalPosition().toPoint());
}

// --- Files -------------------------------------------------------------------------------------

FileList::FileList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  OnListClick(this, [this] { Q_EMIT Click(); });
}

void FileList::SetPath(const std::string& path) {
  path_ = path;
  Refresh();
}

void FileList::SetPattern(const std::string& pattern) {
  pattern_ = pattern;
  Refresh();
}

void FileList::Refresh() {
  clear();
  if (path_.empty()) return;
  std::function<bool(const std::string&)> keep;
  // As a wildcard "*.*" would demand a point and drop names without one, so both patterns skip the
  // filter.
  if (pattern_ != "*" && pattern_ != "*.*") {
    const QRegularExpression re(
        QRegularExpression::wildcardToRegularExpression(FromPathBytes(pattern_)),
        QRegularExpression::CaseInsensitiveOption);
    keep = [re](const std::string& name) { return re.match(FromPathBytes(name)).hasMatch(); };
  }
  for (const std::string& name : Entries(path_, false, keep)) {
    auto* item = new QListWidgetItem(FromPathBytes(name), this);
    // The name is kept as raw bytes, so Name() does not depend on converting the displayed text
    // back.
    item->setData(kPathRole, QByteArray::fromStdString(name));
  }
}

std::string FileList::Name(int row) const {
  // item() gives null for a row outside the list, including the -1 that currentRow() returns when
  // nothing is current.
  const QListWidgetItem* it = item(row);
  return it ? it->data(kPathRole).toByteArray().toStdString() : std::string();
}

std::vector<std::string> FileList::SelectedNames() const {
  std::vector<std::string> names;
  for (int row = 0; row < count(); ++row)
    if (item(row)->isSelected()) names.push_back(Name(row));
  return names;
}

std::string FileList::CurrentName() const { return Name(currentRow()); }

void FileList::mousePressEvent(QMouseEvent* e) {
  QListWidget::mousePressEvent(e);
  if (e->button() == Qt::RightButton) Q_EMIT rightClicked(e->globalPosition().toPoint());
}

// --- Drive and folder together -----------------------------------------------------------------

void FollowDrive(DriveList& drive, FolderList& folders) {
  if (folders.SetPath(drive.Drive())) return;
  MsgBox("Drive error!", MsgButtons::Ok, MsgIcon::Exclamation, "Error");
  // The refused SetPath left Path() at the former folder, and SetDriveOf sends no Change that
  // could lead back here.
  drive.SetDriveOf(folders.Path());
}
