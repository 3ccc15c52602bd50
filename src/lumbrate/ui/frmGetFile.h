#pragma once
// Lumbrate's multi-file chooser: a drive list, a folder list with its
// folder label, a sorted file-type box and a file list in which several
// files are chosen at once. Lumbrate's prompts (LumbratePrompts) show it for
// every multi-file question of the prompts seam, so commands keep asking
// through Prompts().openFiles.
//
// Rules a newcomer must not break:
//  - One instance for the program (GetFileForm()), hidden between uses: the
//    folder and the selection stay for the next use.
//  - Tag: "Okay" after OK, empty after Cancel and Esc.
//  - Never smaller than 9900 x 5820 twips; its size and place are kept in
//    section "frmGetFile" (first size 9600 x 7200, centred).
//  - Choosing a type makes the file list show "*" + the type.
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/qtprompts.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class frmGetFile : public QDialog {
  Q_OBJECT
 public:
  explicit frmGetFile(QWidget* parent = nullptr);
  QComboBox* drvDrive;
  QLabel* lblDirName;
  QListWidget* dirDirectory;
  QLabel* lblFileName;
  QComboBox* cboFileType;
  QListWidget* filFiles;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;
  std::string Tag;

  // The listed folder (file-system bytes, no trailing separator except "/").
  void SetFolder(const std::string& folder);
  const std::string& Folder() const { return folder_; }
  // The file list's pattern ("*.lvl"; "*.*" and "*" list every file).
  void SetPattern(const std::string& pattern);
  const std::string& Pattern() const { return pattern_; }
  // Adds a file type (".lvl") in sorted place.
  void AddFileType(const std::string& type);
  // The selected files' full paths, in list order.
  std::vector<std::string> SelectedFiles() const;
  // Saves the placement and hides.
  void Unload();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Form_Resize();
  void RefreshFiles();
  void RefreshFolders();
  std::string folder_;
  std::string pattern_ = "*";
  int driveIndex_ = 0;
};

// The program's one chooser, made on first use.
frmGetFile* GetFileForm();

// Lumbrate's prompts: the Qt boxes, with frmGetFile for several files.
class LumbratePrompts : public QtPrompts {
 public:
  std::vector<std::string> openFiles(const FileDialogRequest& req) override;
};
