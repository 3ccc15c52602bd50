#pragma once
// The leveling defaults dialog "Edit Defaults" (dlglvldefaults): the working
// leveling defaults of the run (leveling/translate/leveldefaults.h) in two
// columns of boxes, with Clear Instruments, OK and Cancel.
//
// The dialog mirrors the model: showing it loads the boxes from the working
// values, and OK puts the boxes back into them; Cancel does too when OK
// would take them (so what was typed stays for the rest of the run, as the
// old program's boxes did), and otherwise leaves the working values as
// they were. Only OK stores (SaveDefaults), after CheckDefaults passes;
// its findings are shown and the dialog stays open. Tag is "Okay"
// after OK and "" after Cancel or Esc. One instance serves the whole run.
#include <QDialog>
#include <QString>

#include "leveling/translate/leveldefaults.h"
#include "store/ui/fieldbinding.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class dlglvldefaults : public QDialog {
  Q_OBJECT
 public:
  explicit dlglvldefaults(QWidget* parent = nullptr);

  // Loads the boxes from the working defaults and shows the dialog modally;
  // returns Tag.
  QString ShowModal();
  // The boxes from the working defaults (the first step of ShowModal).
  void LoadBoxes();

  void OKButton_Click();
  void CancelButton_Click();
  void cmdClrInst_Click();

  QString Tag;

  QLineEdit* txtInstCode;
  QLineEdit* txtInstSerial;
  QLineEdit* txtStadiaF;
  QComboBox* cboStadiaCode;
  QLineEdit* txtRod1Code;
  QLineEdit* txtRod1Serial;
  QLineEdit* txtRod1Const;
  QLineEdit* txtRod2Code;
  QLineEdit* txtRod2Serial;
  QLineEdit* txtRod2Const;
  QComboBox* cboColApp;
  QComboBox* cboUnits;
  QLineEdit* txtProbeHt;
  QComboBox* cboTempScale;
  QComboBox* cboTimeZone;
  QLineEdit* txtUProbeHt;
  QLineEdit* txtLProbeHt;
  QComboBox* cboRdOnMk;
  QLineEdit* txtOrder;
  QLineEdit* txtClass;
  QPushButton* cmdClrInst;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override { CancelButton_Click(); }

 private:
  void BuildControls();
  void Bind();
  // The boxes back into the working defaults.
  void ReadBoxes();
  void SavePlacement();

  FormBindings<LevelingDefaults> bindings_{AtSign::Taken};  // settings and observation-file lines
  BoxEventHandlers boxEvents_;
};

// The run's one instance, created on first use.
dlglvldefaults* LevelingDefaultsDialog(QWidget* owner = nullptr);
