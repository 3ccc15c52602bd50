/*
 * Asks for a user name and password and reports the outcome in LoginSucceeded and Tag. A showing
 * starts with the stored values, loaded in showEvent; OK stores the boxes and accepts, while
 * Cancel, Esc and the close button go through reject(), which stores nothing. The dialog object
 * outlives a showing, so its boxes can still be read after it has closed.
 */
#include "datasheet/ui/frmLogin.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "datasheet/loginsettings.h"
#include "platform/cp1252.h"
#include "store/ui/okcancelrow.h"
#include "store/ui/placement.h"

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
  setObjectName("frmLogin");
  setWindowTitle("Internet Access");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  if (parent) setWindowIcon(parent->windowIcon());

  auto* v = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto* lblUserName = new QLabel("&User Name:", this);
  lblUserName->setObjectName("lblLabels(0)");
  auto* lblPassword = new QLabel("&Password:", this);
  lblPassword->setObjectName("lblLabels(1)");
  txtUserName = new QLineEdit(this);
  txtUserName->setObjectName("txtUserName");
  txtPassword = new QLineEdit(this);
  txtPassword->setObjectName("txtPassword");
  txtPassword->setEchoMode(QLineEdit::Password);
  txtPassword->setStyleSheet("lineedit-password-character: 42");  // "*" for every character
  lblUserName->setBuddy(txtUserName);
  lblPassword->setBuddy(txtPassword);
  grid->addWidget(lblUserName, 0, 0);
  grid->addWidget(txtUserName, 0, 1);
  grid->addWidget(lblPassword, 1, 0);
  grid->addWidget(txtPassword, 1, 1);
  v->addLayout(grid);
  chkRember = new QCheckBox("Remember password", this);
  chkRember->setObjectName("chkRember");
  v->addWidget(chkRember);
  const OkCancelRow buttons = MakeOkCancelRow(this, "cmdOK", "cmdCancel");
  cmdOK = buttons.ok;
  cmdCancel = buttons.cancel;
  v->addLayout(buttons.layout);
  setFixedSize(sizeHint().expandedTo(QSize(330, 0)));
  setTabOrder(txtUserName, txtPassword);
  setTabOrder(txtPassword, chkRember);
  setTabOrder(chkRember, cmdOK);
  setTabOrder(cmdOK, cmdCancel);
  // Just the two text boxes are watched, so the cast in eventFilter finds a line edit.
  txtUserName->installEventFilter(this);
  txtPassword->installEventFilter(this);

  connect(cmdOK, &QPushButton::clicked, this, [this] {
    LoginSucceeded = true;
    // The stored values are code page 1252 text, so the boxes are converted here and converted
    // back in showEvent. The password is passed along even with the box unchecked; SaveLoginValues
    // decides whether to keep it.
    SaveLoginValues({chkRember->isChecked(), ToCp1252(txtUserName->text()), ToCp1252(txtPassword->text())});
    Tag = "Okay";
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::reject);
}

void frmLogin::reject() {
  LoginSucceeded = false;
  Tag.clear();
  QDialog::reject();
}

void frmLogin::showEvent(QShowEvent* e) {
  // Overwrites what an earlier showing left in the boxes, so text typed before a Cancel does not
  // come back.
  const LoginValues v = LoadLoginValues();
  chkRember->setChecked(v.remember);
  txtUserName->setText(FromCp1252(v.userName));
  txtPassword->setText(FromCp1252(v.password));
  CentreOnScreen(this);
  QDialog::showEvent(e);
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // After the box's own handling of the focus, which would clear a selection.
    QPointer<QLineEdit> box(qobject_cast<QLineEdit*>(watched));
    // A zero timer fires once control is back in the event loop; the QPointer covers a box deleted
    // by then.
    QTimer::singleShot(0, this, [box] {
      if (box) box->selectAll();
    });
  }
  // The event is never held back, so the box still gets its focus.
  return false;
}

frmLogin* LoginDialog(QWidget* owner) {
  // Becomes null when the parent deletes the dialog, which makes the next call build another;
  // until then a different `owner` has no effect.
  static QPointer<frmLogin> dlg;
  if (!dlg) dlg = new frmLogin(owner);
  return dlg;
}
