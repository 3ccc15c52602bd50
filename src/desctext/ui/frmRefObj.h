#pragma once
// frmRefObj ("Reference Objects"): composes the sentence that ties a mark to
// nearby objects. Tag holds the sentence after Okay, "" after Cancel or
// the close box. One window (RefObjForm): Okay hides it with its entries
// kept for the next use within the run; Cancel and the close box unload
// it (the next use starts empty, with the units of strDefUnits); Esc is a
// key outside the composer's characters (a beep). Its Top and
// Left are kept in the settings when it hides. Typing: small letters become
// capitals, Enter moves on as Tab does, the compass boxes take E, N, S and W
// only, and any key outside the composer's characters beeps.
// InstallRefObjComposer() makes it the text editor's Reference Objects item.
#include <QDialog>
#include <string>
#include <vector>

#include "store/ui/fieldbinding.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class frmRefObj : public QDialog {
  Q_OBJECT
 public:
  explicit frmRefObj(QWidget* parent = nullptr);
  std::string Tag;
  void cmdOkay_Click();
  void cmdClear_Click();
  void CancelButton_Click();
  void SetUnits(bool metric);
  // True once Cancel, Esc or the close box asked for the window to unload.
  bool UnloadRequested() const { return unloadRequested_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void SavePlace() const;

  QLineEdit* txtDist[7] = {};
  QLabel* lblUnits[7] = {};
  QComboBox* cboDirection[6] = {};
  QComboBox* cboObject[5] = {};
  QComboBox *cboShape = nullptr, *cboStructure = nullptr, *cboHigher = nullptr, *cboHighway = nullptr;
  QRadioButton *optEnglish = nullptr, *OptMetric = nullptr;
  std::vector<QWidget*> typedBoxes_;  // every box the typing rules watch
  BoxEventHandlers keys_;
  bool unloadRequested_ = false;
  bool placed_ = false;
};

// The loaded window (made on first use, owned by `owner`), or null.
frmRefObj* RefObjForm(QWidget* owner);
frmRefObj* ExistingRefObjForm();

// The typing rules: the window's own (every box) and the compass boxes'.
int RefObjFormKey(int code);
int RefObjCompassKey(int code);

void InstallRefObjComposer();
