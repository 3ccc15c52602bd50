#pragma once
// Two small modal choice dialogs of the main program:
//
//   dlgTypeControl  "Type of Control"          Tag: the filter code ("X-0-0",
//                                              "COR-D" ...) after Okay
//   dlgDscOpt       "Dsc File Output Options"  Tag: "Okay" after Okay
//
// Both: fixed size, centred over the calling window each time they show,
// see keys before their controls, and only hide between uses, so the
// options stay as the user left them. Cancel and Esc hide them with an
// empty Tag (the options stay as chosen); the close box also empties the
// Tag and discards what was chosen in that showing, as closing the old
// dialog (which unloaded it) did.
//
// One instance each for the whole program: TypeControlDialog(),
// DscOptDialog(). Callers show them with exec() and read Tag and the options.
#include <QDialog>
#include <array>
#include <string>

class QGroupBox;
class QPushButton;
class QRadioButton;

class ChoiceDialogBase : public QDialog {
  Q_OBJECT
 public:
  std::string Tag;
  QPushButton* cmdOkay = nullptr;
  QPushButton* CancelButton = nullptr;

  void cmdOkay_Click();
  void CancelButton_Click();

 protected:
  ChoiceDialogBase(const char* name, const char* caption, const QColor& background, QWidget* parent);
  // Adds the two buttons under the dialog's frames and fixes the size.
  void FinishLayout(class QVBoxLayout* layout);
  // The Tag that Okay gives.
  virtual std::string OkayTag() const = 0;
  // The options as they were when the dialog showed (the close box puts
  // them back).
  virtual void RememberChoices() = 0;
  virtual void DiscardChoices() = 0;

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;
};

class dlgTypeControl : public ChoiceDialogBase {
  Q_OBJECT
 public:
  explicit dlgTypeControl(QWidget* parent = nullptr);
  QGroupBox* fraControlType = nullptr;
  QGroupBox* fraStability = nullptr;
  std::array<QRadioButton*, 14> Option1{};
  std::array<QRadioButton*, 5> Option2{};

  // The filter code of the selected options: the first selected Option1's
  // code followed by the first selected Option2's suffix.
  std::string Code() const;

 protected:
  std::string OkayTag() const override { return Code(); }
  void RememberChoices() override {}
  void DiscardChoices() override;
};

class dlgDscOpt : public ChoiceDialogBase {
  Q_OBJECT
 public:
  explicit dlgDscOpt(QWidget* parent = nullptr);
  QGroupBox* fraPrecision = nullptr;
  QRadioButton* OptNoDec = nullptr;
  QRadioButton* optTwoDec = nullptr;
  QRadioButton* OptFiveDec = nullptr;

  // Selects the option of a precision (0, 2 or 5); another value changes
  // nothing.
  void SelectPrecision(int precision);
  // 0 when OptNoDec is selected, else 2 when optTwoDec is, else 5.
  int SelectedPrecision() const;

 protected:
  std::string OkayTag() const override { return "Okay"; }
  void RememberChoices() override { shownWith_ = SelectedPrecision(); }
  void DiscardChoices() override { SelectPrecision(shownWith_); }

 private:
  int shownWith_ = 5;
};

dlgTypeControl* TypeControlDialog(QWidget* owner = nullptr);
dlgDscOpt* DscOptDialog(QWidget* owner = nullptr);
