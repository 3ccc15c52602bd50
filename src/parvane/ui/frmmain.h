#pragma once
// Parvane's main window: the menus, the load handler (support files,
// defaults, placement and options), the keys it handles itself (Esc, F10,
// F12), the Exit command and the way out (placement saved, every window
// unloaded, program ended).
//
// The project commands fill the menus in later; until a project is open the
// project menus are disabled (SetProjectMenusEnabled).
#include <QMainWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "filetools/mainhooks.h"

class QAction;
class QMenu;

class frmMain : public QMainWindow, public MainWindowHooks {
  Q_OBJECT
 public:
  // `programFolder` is where Parvane.ini is looked for (default: the folder
  // of the running program).
  explicit frmMain(std::filesystem::path programFolder = {}, QWidget* parent = nullptr);
  ~frmMain() override;

  // The load handler. False when it ended the program (a start-up or support
  // file is missing; the message has been shown).
  bool Form_Load();
  // Finds the support folder, checks the support files and reads Defaults.txt;
  // appends every missing name followed by CR LF to ErrMsg.
  void CheckLoadFiles(std::string& ErrMsg);
  // Unloads every other loaded window, last loaded first. Re-entry returns at once.
  void UnloadAll();
  // The Exit command (menu item and Esc).
  void mnuExit_Click();
  // Enables or disables the twelve menus that need an open project.
  void SetProjectMenusEnabled(bool enabled);

  // Set when the description form was left with changed boxes; never cleared.
  bool blnChangesMadeToFile = false;

  // Runs the D-file export of all marks (Export > D-file > All Marks); empty
  // until that command is built.
  std::function<void()> exportDFileAll;
  // Ends the program (default: quit the application's event loop).
  std::function<void()> endProgram;

  // The text viewer's and FTP window's call-backs: Parvane does nothing in
  // them (Lumbrate's main window fills them with its record editors).
  void SetupEditor(const std::string& strFileType) override {}
  void InsertLine() override {}
  void UpdateFiles() override {}
  void RenumLines() override {}
  void ExecSpec() override {}

  // Menu items by name, e.g. action("mnuExit").
  QAction* action(const QString& name) const;

  static constexpr int kMruCount = 8;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void RestorePlacement();
  void RestoreOptions();
  void LoadMRUList();
  void ShowHelp();
  void SavePlacement();
  bool HandleKey(int key);
  void BlankNulsKey();

  std::filesystem::path programFolder_;
  bool unloading_ = false;
  bool unloadAllRunning_ = false;
  std::array<QAction*, kMruCount + 1> mnuFileMRUItem_{};  // 1..8
};

// Twips of the old placement values to pixels and back.
constexpr int kTwipsPerPixel = 15;
