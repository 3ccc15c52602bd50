#pragma once
// dlgLoginToHost ("Login to Host"): a host log-in dialog the programs carry
// for remote-session tools; no menu command opens it. One instance per
// program (LoginToHostDialog()), shown modally; afterwards the caller reads
// Tag and the boxes.
//
//  - Loading fills the address and the user ID from the settings (section
//    "dlgLoginToHost", keys "IPAddress" and "UserID") and the password from
//    the secret store (key "dlgLoginToHost/Password"); a password an older
//    version left in the settings file moves to the secret store. The port
//    box starts at "23" and is never stored.
//  - OK stores the three boxes (an empty password removes the stored one),
//    sets Tag to "Okay" and hides the dialog; Cancel and the close box
//    empty Tag and hide it (Esc is a key like any other). The dialog stays loaded, so the boxes keep what was typed.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

inline constexpr const char* kLoginToHostSection = "dlgLoginToHost";
inline constexpr const char* kLoginToHostPasswordKey = "dlgLoginToHost/Password";

class dlgLoginToHost : public QDialog {
  Q_OBJECT
 public:
  explicit dlgLoginToHost(QWidget* parent = nullptr);

  QString Tag;  // "Okay" after OK, empty after Cancel
  QLineEdit* txtUrl;
  QLineEdit* txtUserID;
  QLineEdit* txtPasswd;
  QLineEdit* txtPort;
  QPushButton* OKButton;
  QPushButton* CancelButton;

  void OKButton_Click();
  void CancelButton_Click();

 public slots:
  void reject() override;  // the close box: Cancel
};

// The program's one dialog, loaded at first use with `owner`'s icon.
dlgLoginToHost* LoginToHostDialog(QWidget* owner = nullptr);
