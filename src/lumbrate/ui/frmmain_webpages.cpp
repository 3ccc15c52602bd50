// WebTools > FTP, Line Tool and QUORLIN: the FTP window, and two pages of
// the agency's web host in the browser window.
#include <string>

#include "filetools/ui/frmFTP.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/prompts.h"
#include "webtools/supportupdates.h"
#include "webtools/ui/frmBrowser.h"

namespace {

const char* const kTitle = "Lumbrate";

// The page in the browser window, maximised; without a usable agency host
// the reason is shown instead.
void ShowAgencyPage(const std::string& url, const std::string& error) {
  if (url.empty()) {
    MsgBox(error, MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
    return;
  }
  frmBrowser* browser = ShowBrowser(url);
  browser->setWindowState(browser->windowState() | Qt::WindowMaximized);
}

}  // namespace

void frmMain::mnuFtp_Click() {
  frmFTP* ftp = FtpWindow();
  ftp->show();
  ftp->raise();
  ftp->activateWindow();
}

void frmMain::mnuLineTool_Click() {
  std::string error;
  const std::string url = LineToolUrl(error);
  ShowAgencyPage(url, error);
}

void frmMain::mnuQuorlin_Click() {
  std::string error;
  const std::string url = QuorlinUrl(error);
  ShowAgencyPage(url, error);
}
