/*
 * Builds a modal dialog over two or three text values in the program's "Settings" section. The
 * constructor makes the widgets, connects the buttons and fills the boxes last. OK gathers the
 * boxes into a local table, judges every row, and only then writes, so the text judged is the text
 * stored. Without the library row txtLibrary stays null, and the later methods go by that pointer,
 * not by the constructor's flag.
 */
#include "store/ui/frmWebSettings.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/cp1252.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "store/ui/escapekey.h"
#include "store/ui/okcancelrow.h"
#include "store/websettings.h"
#include "platform/disk.h"

namespace {

// A missing key reads as empty text, so a value that is not set shows as an empty box.
std::string Setting(const char* key) { return GetSetting(strProgramTitle, "Settings", key, ""); }

}  // namespace

frmWebSettings::frmWebSettings(bool withLibrary, QWidget* parent) : QDialog(parent) {
  setObjectName("frmWebSettings");
  // Esc is no Cancel here: the hosts typed stay until OK or Cancel.
  DropEscape(this);
  setWindowTitle(withLibrary ? "Web Hosts and Library" : "Web Hosts");
  setModal(true);
  if (parent) setWindowIcon(parent->windowIcon());

  auto* v = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  lblAgencyHost = new QLabel("&Agency web host (http:// or https:// address):", this);
  lblAgencyHost->setObjectName("lblAgencyHost");
  txtAgencyHost = new QLineEdit(this);
  txtAgencyHost->setObjectName("txtAgencyHost");
  txtAgencyHost->setPlaceholderText("https://marks.example");
  // The buddy gives the label's & letter its target: Alt+A moves the focus to this box.
  lblAgencyHost->setBuddy(txtAgencyHost);
  lblNamesHost = new QLabel("&Place-names web host (http:// or https:// address):", this);
  lblNamesHost->setObjectName("lblNamesHost");
  txtNamesHost = new QLineEdit(this);
  txtNamesHost->setObjectName("txtNamesHost");
  lblNamesHost->setBuddy(txtNamesHost);
  grid->addWidget(lblAgencyHost, 0, 0, 1, 2);
  grid->addWidget(txtAgencyHost, 1, 0, 1, 2);
  grid->addWidget(lblNamesHost, 2, 0, 1, 2);
  grid->addWidget(txtNamesHost, 3, 0, 1, 2);
  if (withLibrary) {
    lblLibrary = new QLabel("&Tarvel6 conversion library (a file):", this);
    lblLibrary->setObjectName("lblLibrary");
    txtLibrary = new QLineEdit(this);
    txtLibrary->setObjectName("txtLibrary");
    lblLibrary->setBuddy(txtLibrary);
    cmdBrowse = new QPushButton("&Browse...", this);
    cmdBrowse->setObjectName("cmdBrowse");
    grid->addWidget(lblLibrary, 4, 0, 1, 2);
    grid->addWidget(txtLibrary, 5, 0);
    grid->addWidget(cmdBrowse, 5, 1);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmWebSettings::cmdBrowse_Click);
  }
  v->addLayout(grid);
  auto* note = new QLabel("An empty box means the value is not set.", this);
  note->setObjectName("lblNote");
  v->addWidget(note);
  const OkCancelRow buttons = MakeOkCancelRow(this, "cmdOK", "cmdCancel");
  cmdOK = buttons.ok;
  cmdCancel = buttons.cancel;
  v->addLayout(buttons.layout);
  setMinimumWidth(460);

  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Comes last because it writes into the boxes made above and tests whether txtLibrary was made.
  LoadValues();
}

void frmWebSettings::LoadValues() {
  txtAgencyHost->setText(QString::fromStdString(Setting(kAgencyHostKey)));
  txtNamesHost->setText(QString::fromStdString(Setting(kNamesHostKey)));
  // The path goes through FromPathBytes here and ToPathBytes at OK, while the hosts are plain
  // UTF-8 both ways.
  if (txtLibrary) txtLibrary->setText(FromPathBytes(Setting(kLibraryKey)));
}

bool frmWebSettings::cmdOK_Click() {
  // One row for each box shown; an empty refusal means the value was accepted.
  struct Box {
    QLineEdit* box;
    const char* key;
    std::string value;
    std::string refusal;
  };
  std::vector<Box> boxes;
  const std::string agency = txtAgencyHost->text().trimmed().toStdString();
  boxes.push_back({txtAgencyHost, kAgencyHostKey, agency, CheckWebHostText("The agency web host", agency)});
  const std::string names = txtNamesHost->text().trimmed().toStdString();
  boxes.push_back({txtNamesHost, kNamesHostKey, names, CheckWebHostText("The place-names web host", names)});
  if (txtLibrary) {
    // Kept as the file is spelt on disk, however it was typed.
    const std::string library = disk::Find(ToPathBytes(txtLibrary->text().trimmed()));
    // The check gets the path disk::Find returned, not the typed text, since that path is what is
    // saved.
    boxes.push_back({txtLibrary, kLibraryKey, library, CheckLibraryPath("The conversion library", library)});
  }
  // Rows are tried in window order and the first refusal ends the handler. With a sound agency
  // host and a refused place-names host, the agency host is not saved either.
  for (const Box& b : boxes) {
    if (b.refusal.empty()) continue;
    MsgBox(b.refusal + "\r\nNothing was saved.", MsgButtons::Ok, MsgIcon::Exclamation, strProgramTitle);
    b.box->setFocus();
    b.box->selectAll();
    return false;
  }
  for (const Box& b : boxes) {
    // A box cleared or holding only blanks was trimmed to empty, so its key is removed rather than
    // stored as empty text.
    if (b.value.empty())
      DeleteSetting(strProgramTitle, "Settings", b.key);
    else
      SaveSetting(strProgramTitle, "Settings", b.key, b.value);
  }
  SyncSettings(strProgramTitle);
  accept();
  return true;
}

void frmWebSettings::cmdBrowse_Click() {
  FileDialogRequest req;
  req.title = "Conversion library";
  // The chooser starts from the box's present text, even if it is not saved yet.
  req.fileName = ToPathBytes(txtLibrary->text().trimmed());
  req.filter = "Libraries (*.so;*.dll)|*.so;*.dll|All files (*.*)|*.*";
  const std::string chosen = Prompts().openFile(req);
  // An empty answer leaves the box as it was; a chosen file changes only the box until OK.
  if (chosen.empty()) return;
  txtLibrary->setText(FromPathBytes(chosen));
}

void ShowWebSettings(bool withLibrary, QWidget* owner) {
  // exec() returns once the dialog is accepted or rejected; its result is not needed because OK
  // has already saved.
  frmWebSettings window(withLibrary, owner);
  window.exec();
}
