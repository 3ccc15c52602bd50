#pragma once
// dlgRIRecType ("RILoad Record Type"): the choice of an RI load-script
// record type for a new line. Tag after the dialog hides: "II", "RI", "RC",
// "RO" or "TX" after OK ("TX" also when no option is chosen), "" after
// Cancel, Esc or the close box. The dialog is one instance for the run and
// keeps its last choice for the next use.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;
class QRadioButton;

class dlgRIRecType : public QDialog {
  Q_OBJECT
 public:
  explicit dlgRIRecType(QWidget* parent = nullptr);

  // Shows the dialog modally; returns Tag.
  std::string ShowModal();

  void OKButton_Click();
  void CancelButton_Click();

  std::string Tag;

  QLabel* lblRecType = nullptr;
  QRadioButton* optII = nullptr;
  QRadioButton* optRI = nullptr;
  QRadioButton* optRC = nullptr;
  QRadioButton* optRO = nullptr;
  QRadioButton* optTX = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override { CancelButton_Click(); }
};

// The run's one instance, created on first use.
dlgRIRecType* RIRecTypeDialog(QWidget* owner = nullptr);
