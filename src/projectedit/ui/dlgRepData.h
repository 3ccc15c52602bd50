#pragma once
// dlgRepData ("Replace Data"): the kind of data item, the value to replace
// ("*" for any) and the new value for Edit > Search & Replace > Data. One
// program-wide instance (RepDataDialog()), only hidden between uses, so its
// kind, texts and lists are there the next time. Tag: "Okay" after OK (the
// texts of the code kinds cut, replacedata.h), empty after Cancel or Esc.
// Every key typed anywhere in it passes ReplaceDataKey first. Change To never
// takes "@" (it ends a record): a paste holding one is refused, and OK with
// one in it says why and stays.
#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

class dlgRepData : public QDialog {
  Q_OBJECT
 public:
  explicit dlgRepData(QWidget* parent = nullptr);

  QLabel* lblFind;
  QComboBox* cboDataTypes;
  QLabel* lblChangeFrom;
  QComboBox* cboChgFrom;
  QLabel* lblData;
  QComboBox* cboChangeTo;
  QPushButton* OKButton;
  QPushButton* CancelButton;
  std::string Tag;

  // The kind box left with another kind than its lists were filled for:
  // Change From back to "*", Change To emptied, both lists filled for the
  // kind (a support table that cannot be read is said). Left with the kind
  // unchanged, the texts typed for it stay.
  void cboDataTypes_LostFocus();
  void OKButton_Click();
  // The three texts as record bytes.
  std::string Kind() const;
  std::string ChangeFrom() const;
  std::string ChangeTo() const;

 public slots:
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::string listsKind_;  // the kind the two lists were last filled for
  bool listsFilled_ = false;
};

dlgRepData* RepDataDialog(QWidget* owner = nullptr);
