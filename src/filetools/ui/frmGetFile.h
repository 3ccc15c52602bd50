#pragma once
// frmGetFile: the multi-file chooser both programs carry. A drive list, a
// folder list with its folder label and a file list in which several files
// are chosen at once (the PC lists of pclists.h, as in the FTP window).
//
// A caller sets the caption (and the pattern), shows it modally and, when
// Tag is "Okay", takes SelectedFiles(): the selected entries in list order,
// each joined to the listed folder with "/". An empty Tag means the user
// cancelled.
//
// Two layouts of the one window:
//  - Plain (Parvane's D-file merge): fixed size, centred, "*.dsc" at first.
//  - FileTypes (Lumbrate): a sorted file-type box under "File Type(s):"
//    whose choice sets the pattern ("*" + the type), a size of at least
//    9900 x 5820 twips and the size and place kept in section "frmGetFile".
//
// Rules a newcomer must not break:
//  - One instance per program (GetFileForm()). OK, Cancel and Esc only
//    hide it, so folder, drive, pattern and selection are there for the
//    next use; the close box unloads it (the next use starts afresh).
//  - Tag: "Okay" after OK, empty after Cancel, Esc and the close box.
//  - A drive that cannot be read gives "Drive error!" and the lists stay.
#include <QDialog>
#include <string>
#include <vector>

#include "filetools/ui/pclists.h"

class QComboBox;
class QLabel;
class QPushButton;

class frmGetFile : public QDialog {
  Q_OBJECT
 public:
  enum class Variant { Plain, FileTypes };
  explicit frmGetFile(Variant variant = Variant::Plain, QWidget* parent = nullptr);

  Variant variant() const { return variant_; }
  std::string Tag;

  // The listed folder (file-system bytes, no trailing "/" except the root);
  // false, and nothing changed, when it is not a folder that can be read.
  bool SetFolder(const std::string& folder);
  std::string Folder() const;
  // The file list's pattern ("*.lvl"; "*.*" and "*" list every file).
  void SetPattern(const std::string& pattern);
  const std::string& Pattern() const;
  // Adds a file type (".lvl") to the type box in sorted place (FileTypes).
  void AddFileType(const std::string& type);
  // The selected files' full paths, in list order.
  std::vector<std::string> SelectedFiles() const;
  // Hides the window (FileTypes: its placement saved first).
  void Unload();
  // The close box was used: the next GetFileForm() makes a new window.
  bool Unloaded() const { return unloaded_; }

  // Handlers.
  void drvDrive_Change();
  void dirDirectory_Change();
  void cmdOK_Click();
  void cmdCancel_Click();

  // Controls, by their names.
  QLabel* lblDrive = nullptr;
  DriveList* drvDrive = nullptr;
  QLabel* lblDirectories = nullptr;
  QLabel* lblDirName = nullptr;
  FolderList* dirDirectory = nullptr;
  QLabel* lblFiles = nullptr;        // Plain: "Lvl Files:"
  QLabel* lblFileName = nullptr;     // FileTypes: "File Type(s):"
  QComboBox* cboFileType = nullptr;  // FileTypes only
  FileList* filFiles = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void BuildPlain();
  void BuildFileTypes();
  void Form_Resize();
  const Variant variant_;
  bool unloaded_ = false;
  bool placed_ = false;
};

// The program's one chooser of `variant`, made on first use (and again
// after its close box).
frmGetFile* GetFileForm(frmGetFile::Variant variant = frmGetFile::Variant::Plain);
bool IsGetFileFormLoaded(frmGetFile::Variant variant = frmGetFile::Variant::Plain);
