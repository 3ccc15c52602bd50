// Tools > Options of the main window: the two-way choices shown as check
// marks, saved as "True"/"False" in section "Settings" the moment they
// change, the D-file position precision, the FTP time-out of the run and the
// web hosts.
#include <QAction>
#include <cmath>

#include "desctext/ui/choicedialogs.h"
#include "filetools/ui/frmFTP.h"
#include "parvane/ui/frmmain.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "store/ui/frmWebSettings.h"

namespace {

const char* const kTitle = "Parvane";

const char* TrueFalse(bool on) { return on ? "True" : "False"; }

}  // namespace

void frmMain::ConnectOptions() {
  struct Pair {
    const char* first;
    const char* second;
    const char* key;
    const char* keyItem;  // the item whose check mark the setting holds
  };
  for (const Pair& p : {Pair{"mnuBySSN", "mnubyDesig", "ListbySSN", "mnuBySSN"},
                        Pair{"mnuInxPos", "mnuInxQuad", "InxQuad", "mnuInxQuad"},
                        Pair{"mnuOptDist", "mnuOptUID", "NeighborUID", "mnuOptUID"}}) {
    QAction* a = action(p.first);
    QAction* b = action(p.second);
    QAction* keyItem = action(p.keyItem);
    const char* key = p.key;
    a->setEnabled(true);
    b->setEnabled(true);
    connect(a, &QAction::triggered, this, [=, this] { OptionPairClicked(a, b, key, keyItem); });
    connect(b, &QAction::triggered, this, [=, this] { OptionPairClicked(b, a, key, keyItem); });
  }
  for (const auto& [name, key] : {std::pair{"mnuOpenToFirstMk", "OpenToFirstMk"},
                                  std::pair{"mnuSupPhotoRename", "SuppressPhotoRename"}}) {
    QAction* item = action(name);
    item->setEnabled(true);
    const char* k = key;
    connect(item, &QAction::triggered, this,
            [item, k] { SaveSetting(kTitle, "Settings", k, TrueFalse(item->isChecked())); });
  }
  QAction* dfile = action("mnuDfileOptions");
  dfile->setEnabled(true);
  connect(dfile, &QAction::triggered, this, &frmMain::mnuDfileOptions_Click);
  QAction* ftp = action("mnuFTPTimeout");
  ftp->setEnabled(true);
  connect(ftp, &QAction::triggered, this, &frmMain::mnuFTPTimeout_Click);
  // The agency and place-names hosts of the web commands.
  QAction* hosts = action("mnuWebHosts");
  hosts->setEnabled(true);
  connect(hosts, &QAction::triggered, this, [this] { ShowWebSettings(false, this); });
}

void frmMain::OptionPairClicked(QAction* clicked, QAction* partner, const char* key,
                                QAction* keyItem) {
  // The menu has already flipped the clicked item; its partner takes the
  // other state, so exactly one of the pair stays checked.
  partner->setChecked(!clicked->isChecked());
  if (std::string(key) == "ListbySSN" && LoadSSNBox) LoadSSNBox();
  SaveSetting(kTitle, "Settings", key, TrueFalse(keyItem->isChecked()));
}

void frmMain::mnuDfileOptions_Click() {
  dlgDscOpt* dialog = DscOptDialog(this);
  dialog->SelectPrecision(intDFilePrec);
  dialog->exec();
  // The choice counts however the dialog was left (Okay, Cancel or Esc).
  intDFilePrec = static_cast<int16_t>(dialog->SelectedPrecision());
  SaveSetting(kTitle, "Settings", "DFilePrec", std::to_string(intDFilePrec));
}

void frmMain::mnuFTPTimeout_Click() {
  std::string answer;
  Prompts().input("Enter FTP timeout in seconds:", "Set FTP Timeout", "30", answer);
  // The number the answer begins with, rounded; nothing (or Cancel) is 0.
  const double value = Val(answer);
  int timeout = std::fabs(value) <= 32767.0 ? CIntRound(value) : -1;
  if (timeout > 120 || timeout < 10) {
    MsgBox("Invalid timeout.  Must be between 10 and 120 seconds.", MsgButtons::Ok,
           MsgIcon::None, kTitle);
    timeout = 30;
  }
  // The FTP window's own value: an open window uses it at its next Connect,
  // and a window opened later starts with it.
  FTPTimeout = static_cast<int16_t>(timeout);
  if (IsFtpWindowLoaded()) FtpWindow()->FTPTimeout = FTPTimeout;
}
