#pragma once
// The PC side of the FTP window: a drive list, a folder list and a file
// list, each a small widget with the old list boxes' members (Drive, Path,
// Refresh, the selection in list order) so the window's commands read them
// as they read the old controls.
//
// How they hang together is the window's business: it connects a drive
// Change to the folder list (FollowDrive) and a folder Change to the file
// list. The FTP window and the multi-file chooser both use them.
//
// Drives are the roots of the mounted volumes ("/" always first, then
// removable and other mounts under /media, /mnt and /run/media). Names are
// shown through FromPathBytes and handed out as the file system's bytes.
// Hidden entries (names beginning with ".") are not listed.
#include <QComboBox>
#include <QListWidget>
#include <string>
#include <vector>

class DriveList : public QComboBox {
  Q_OBJECT
 public:
  explicit DriveList(QWidget* parent = nullptr);
  // The chosen drive's root ("/", "/media/usb").
  std::string Drive() const;
  // Chooses the drive that holds `path` (the longest root it lies under);
  // sends no Change.
  void SetDriveOf(const std::string& path);
  // Rebuilds the list of drives.
  void Refresh();

 signals:
  // The user chose another drive.
  void Change();
};

class FolderList : public QListWidget {
  Q_OBJECT
 public:
  explicit FolderList(QWidget* parent = nullptr);
  // The shown folder, without a trailing "/" (except the root "/").
  std::string Path() const { return path_; }
  // Shows `path` (its parents above it, its sub-folders below); false, and
  // nothing changed, when it is not a folder that can be read. Sends Change
  // when the path changed.
  bool SetPath(const std::string& path);
  // Reads the shown folder again.
  void Refresh();
  // The folder of a list entry (a parent or a sub-folder).
  std::string EntryPath(const QListWidgetItem* item) const;

 signals:
  void Change();
  void rightClicked(const QPoint& globalPos);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  std::string path_;
};

class FileList : public QListWidget {
  Q_OBJECT
 public:
  explicit FileList(QWidget* parent = nullptr);
  std::string Path() const { return path_; }
  // Lists the files of `path` (sorted without regard to case) that match
  // the pattern.
  void SetPath(const std::string& path);
  void Refresh();
  // The file pattern ("*.dsc"): "*" and "?" wildcards, matched without
  // regard to case (names written on the old platform in either case must
  // show); "*" and "*.*" list every file. Refreshes the list.
  void SetPattern(const std::string& pattern);
  const std::string& Pattern() const { return pattern_; }
  // The names of the selected files, in list order.
  std::vector<std::string> SelectedNames() const;
  // The current entry's name ("" when there is none).
  std::string CurrentName() const;
  // The name of entry `row`.
  std::string Name(int row) const;

 signals:
  // The old Click event: another entry made current by the mouse or the
  // keys, or an entry clicked (OnListClick).
  void Click();
  void rightClicked(const QPoint& globalPos);

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  std::string path_;
  std::string pattern_ = "*";
};

// A drive Change: the folder list moves to the chosen drive. When it cannot
// (a volume that is gone or cannot be read), "Drive error!" is shown and the
// drive list goes back to the drive of the folder list's path.
void FollowDrive(DriveList& drive, FolderList& folders);
