#pragma once
// "Internet Access": the log-in dialog a refused web request shows. One
// program-wide instance (LoginDialog()), shown modally over the main window;
// afterwards the request reads LoginSucceeded and the two boxes.
//
// Its values live in the settings (section frmLogin) and the secret store,
// see datasheet/loginsettings.h: the password is never written to the
// settings file. Esc is Cancel.
#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
  Q_OBJECT
 public:
  explicit frmLogin(QWidget* parent = nullptr);
  // OK sets it true, Cancel and Esc false; it keeps its value between showings.
  bool LoginSucceeded = false;
  QString Tag;  // "Okay" after OK, empty after Cancel
  QLineEdit* txtUserName;
  QLineEdit* txtPassword;
  QCheckBox* chkRember;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The program's log-in dialog, made at first use with `owner` as its owner.
frmLogin* LoginDialog(QWidget* owner = nullptr);
