#pragma once
// "Create Run List" (dlgSortOpt): the sort key of a running list, seven
// options in one column ("From SPSN" selected at first), OK and Cancel.
// Tag is "Okay" after OK and empty after Cancel, Esc or the close box. The
// dialog only hides between uses, so the option chosen last is preselected
// the next time while the program runs. One instance serves the run
// (SortOptDialog()).
#include <QDialog>
#include <QString>
#include <array>

#include "leveling/check/runlist.h"

class QLabel;
class QPushButton;
class QRadioButton;

class dlgSortOpt : public QDialog {
  Q_OBJECT
 public:
  explicit dlgSortOpt(QWidget* parent = nullptr);

  // Shows the dialog modally, centred on its owner; returns Tag.
  QString ShowModal();
  // The selected option: the first of Option1(0) to Option1(5) that is
  // selected, else Option1(6).
  RunListSort Sort() const;

  void OKButton_Click();
  void CancelButton_Click();

  QString Tag;
  QLabel* Label1;
  std::array<QRadioButton*, 7> Option1{};
  QPushButton* OKButton;
  QPushButton* CancelButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void reject() override { CancelButton_Click(); }
};

dlgSortOpt* SortOptDialog(QWidget* owner = nullptr);
