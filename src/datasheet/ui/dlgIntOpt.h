#pragma once
// "Download Options": which parts of a datasheet a web import takes. The
// caller sets the three boxes, shows it modally, then reads the boxes and
// Tag ("Okay" after Okay, empty after Cancel or Esc). One program-wide
// instance (IntOptDialog()), only hidden between uses, so the boxes keep
// their states.
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

class dlgIntOpt : public QDialog {
  Q_OBJECT
 public:
  explicit dlgIntOpt(QWidget* parent = nullptr);
  QCheckBox* chkPosition;
  QCheckBox* chkHeading;
  QCheckBox* chkText;
  QLabel* lblTitle;
  QPushButton* cmdOkay;
  QPushButton* CancelButton;
  QString Tag;

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

dlgIntOpt* IntOptDialog(QWidget* owner = nullptr);
