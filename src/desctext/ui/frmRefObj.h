#pragma once
// frmRefObj ("Reference Objects"): composes the sentence that ties a mark to
// nearby objects. Tag holds the sentence after Okay, "" after Cancel.
// InstallRefObjComposer() makes it the text editor's Reference Objects item.
#include <QDialog>
#include <string>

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
  void SetUnits(bool metric);

 private:
  QLineEdit* txtDist[7] = {};
  QLabel* lblUnits[7] = {};
  QComboBox* cboDirection[6] = {};
  QComboBox* cboObject[5] = {};
  QComboBox *cboShape = nullptr, *cboStructure = nullptr, *cboHigher = nullptr, *cboHighway = nullptr;
  QRadioButton *optEnglish = nullptr, *OptMetric = nullptr;
};

void InstallRefObjComposer();
