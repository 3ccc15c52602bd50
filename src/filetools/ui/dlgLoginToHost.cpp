/*
 * Builds a modal log-in form, fills it from the settings and the secret store, and writes the
 * entries back on OK. The constructor does all the loading, so showing the same instance again
 * reads nothing anew. OK and Cancel both end the dialog but leave different values in Tag, which
 * is how the caller tells them apart.
 */
#include "filetools/ui/dlgLoginToHost.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/cp1252.h"
#include "platform/secrets.h"
#include "platform/settings.h"
#include "store/ui/escapekey.h"
#include "store/programwide.h"
#include "store/ui/okcancelrow.h"

namespace {

QLineEdit* Box(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  return box;
}

}  // namespace

dlgLoginToHost::dlgLoginToHost(QWidget* parent) : QDialog(parent) {
  setObjectName("dlgLoginToHost");
  setWindowTitle("Login to Host");
  // Esc is a key like any other: what was typed stays until OK or Cancel.
  DropEscape(this);
  setModal(true);
  if (parent) setWindowIcon(parent->window()->windowIcon());

  txtUrl = Box(this, "txtUrl");
  txtUserID = Box(this, "txtUserID");
  txtPasswd = Box(this, "txtPasswd");
  txtPasswd->setEchoMode(QLineEdit::Password);
  txtPasswd->setStyleSheet("lineedit-password-character: 42");  // "*" for every character
  txtPort = Box(this, "txtPort");
  txtPort->setText("23");

  auto* grid = new QGridLayout;
  const std::pair<const char*, QLineEdit*> rows[] = {
      {"IP Address:", txtUrl}, {"UserID:", txtUserID}, {"Password:", txtPasswd}, {"Port:", txtPort}};
  int row = 0;
  for (const auto& [caption, box] : rows) {
    auto* label = new QLabel(caption, this);
    // mid(3) drops the "txt" prefix, so the label of txtUrl is named "lblUrl".
    label->setObjectName("lbl" + box->objectName().mid(3));
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    ++row;
  }
  const OkCancelRow buttons = MakeOkCancelRow(this, "OKButton", "CancelButton");
  OKButton = buttons.ok;
  CancelButton = buttons.cancel;
  NoDefaultButton(this);  // the dialog has none: Enter presses the focused button
  auto* v = new QVBoxLayout(this);
  v->addLayout(grid);
  v->addLayout(buttons.layout);
  // Each call puts its second widget right after its first, so the calls must follow the order in
  // which Tab visits the boxes.
  setTabOrder(txtUrl, txtUserID);
  setTabOrder(txtUserID, txtPasswd);
  setTabOrder(txtPasswd, txtPort);
  setTabOrder(txtPort, OKButton);
  setTabOrder(OKButton, CancelButton);
  connect(OKButton, &QPushButton::clicked, this, &dlgLoginToHost::OKButton_Click);
  connect(CancelButton, &QPushButton::clicked, this, &dlgLoginToHost::CancelButton_Click);

  const std::string& title = strProgramTitle;
  // Settings hold Windows-1252 bytes and the boxes Unicode, so text is converted here and back
  // again in OKButton_Click.
  txtUrl->setText(FromCp1252(GetSetting(title, kLoginToHostSection, "IPAddress", "")));
  txtUserID->setText(FromCp1252(GetSetting(title, kLoginToHostSection, "UserID", "")));
  // A password in the settings file (an older version kept it there) moves
  // to the secret store.
  if (HasSetting(title, kLoginToHostSection, "Password")) {
    const std::string old = GetSetting(title, kLoginToHostSection, "Password", "");
    // An empty old entry is not written, so it cannot replace a password the secret store already
    // holds.
    if (!old.empty()) Secrets().write(title, kLoginToHostPasswordKey, old);
    DeleteSetting(title, kLoginToHostSection, "Password");
    SyncSettings(title);
  }
  // Read after the move above, so a password just taken from the settings already shows at this
  // load.
  std::string password;
  if (Secrets().read(title, kLoginToHostPasswordKey, password)) txtPasswd->setText(FromCp1252(password));
}

void dlgLoginToHost::OKButton_Click() {
  const std::string& title = strProgramTitle;
  SaveSetting(title, kLoginToHostSection, "IPAddress", ToCp1252(txtUrl->text()));
  SaveSetting(title, kLoginToHostSection, "UserID", ToCp1252(txtUserID->text()));
  SyncSettings(title);
  const std::string password = ToCp1252(txtPasswd->text());
  if (password.empty())
    Secrets().remove(title, kLoginToHostPasswordKey);
  else
    Secrets().write(title, kLoginToHostPasswordKey, password);
  // Set before accept(), which ends the modal run, so the caller finds it ready. accept() does not
  // pass through reject(), which would empty it.
  Tag = "Okay";
  QDialog::accept();
}

void dlgLoginToHost::CancelButton_Click() { reject(); }

// QDialog calls this virtual for the close box too, so that path and Cancel share it. Tag must be
// emptied because the reused instance may still hold "Okay" from an earlier run.
void dlgLoginToHost::reject() {
  Tag.clear();
  QDialog::reject();
}

// The QPointer turns null when the dialog is destroyed, for instance along with its owner, and the
// next call builds a new one that loads the stored values again. While a dialog exists, `owner` is
// ignored.
dlgLoginToHost* LoginToHostDialog(QWidget* owner) {
  static QPointer<dlgLoginToHost> dlg;
  if (!dlg) dlg = new dlgLoginToHost(owner);
  return dlg;
}
