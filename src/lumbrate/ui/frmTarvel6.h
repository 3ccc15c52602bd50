#pragma once
// ".hgz To Tarvel6 Translator" (frmTarvel6): the sixth-generation
// conversion window. A modeless window of the run (Tarvel6Window()): the
// Translate menu fills its two paths from the open observation file, and
// while it is visible another open refreshes them. Convert hands the boxes
// to ConvertToTarvel6 (lumbrate/tarvel6.h), says "Done!" and hides the
// window, keeping its boxes for the next showing; Exit unloads it (the
// next showing starts afresh); Esc hides it.
#include <QString>
#include <QWidget>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class frmTarvel6 : public QWidget {
  Q_OBJECT
 public:
  explicit frmTarvel6(QWidget* owner = nullptr);

  // The input path, and the output path derived from it, into the boxes.
  void SetPaths(const std::string& input);
  // File > Open while the window is up: SetPaths, but once the user typed
  // or browsed a path, only the boxes left empty are filled.
  void FillEmptyPaths(const std::string& input);
  // The Translate menu's command again while the window is up: paths the
  // user typed or browsed give way to the open file's only when the user
  // says so (true: the boxes may be set).
  bool MayTakePaths(const std::string& input);
  // Browser: the open-file dialog, then SetPaths with the chosen file.
  void Command1_Click();
  // Convert.
  void Command2_Click();
  // Exit: unloads the window.
  void cmdExit_Click();

  QString Tag;

  QLineEdit* Text1;
  QLineEdit* Text2;
  QComboBox* Combo1;
  QCheckBox* chkUnix;
  QPushButton* Command1;
  QPushButton* Command2;
  QPushButton* cmdExit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool usersPaths_ = false;  // a path typed or browsed since SetPaths
};

// The run's window, loaded on first use.
frmTarvel6* Tarvel6Window(QWidget* owner = nullptr);
// The window when it is loaded, else null.
frmTarvel6* LoadedTarvel6Window();
