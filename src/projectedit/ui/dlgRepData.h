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
#include <QString>
#include <optional>
#include <string>
#include <vector>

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

  // The kind box left (and the dialog shown again) with another kind than
  // its lists were filled for: Change From back to "*", Change To emptied or
  // preset, both lists filled for the kind (a support table that cannot be
  // read is said). The same kind with what its lists and preset are made of
  // changed (the "RecCOP" setting, today's date, the support folder): the
  // lists and an untouched preset follow, the texts typed for it stay.
  // Nothing changed: nothing is done.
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
  void showEvent(QShowEvent* event) override;

 private:
  // What the two lists and the preset were made of, and the lists the
  // support table gives for them (a table updated since refills them).
  struct ListInputs {
    std::string kind, recCop, today, support;
    std::vector<std::string> from, to;
    std::string failure;
    bool operator==(const ListInputs&) const = default;
  };
  ListInputs InputsNow() const;
  std::optional<ListInputs> listsFor_;  // none: never filled
  std::optional<QString> presetShown_;  // the To text the last fill preset
};

dlgRepData* RepDataDialog(QWidget* owner = nullptr);
