/*
 * Turns each WebTools menu command into a call on the web update functions and shows how it ended.
 * Commands with progress go through RunUpdate, which hands the worker callbacks that open the
 * shared processing window at the first report, then hides it and shows the outcome. The two table
 * updates change only the pointer. The page commands build an address first, and an empty one
 * means its error text is shown instead of the browser.
 */
#include "webtools/ui/webupdatesui.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <functional>

#include "desctext/ui/picklists.h"
#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/ui/fieldbinding.h"
#include "webtools/projectupdates.h"
#include "webtools/supportupdates.h"
#include "webtools/ui/frmBrowser.h"

namespace {

// The hourglass while a command works.
class Hourglass {
 public:
  Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Hourglass() { QApplication::restoreOverrideCursor(); }
  // Qt stacks override cursors, so each set needs exactly one restore; a copy would restore twice.
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;
};

// The processing window, shown at the command's first progress report and
// hidden when the command ends.
UpdateProgress ProcessingWindow(const char* caption, bool bar) {
  UpdateProgress p;
  auto show = [caption, bar] {
    dlgProcessing* d = ProcessingDialog();
    // A window already on screen is left as it is, so only a run's first report sets the caption
    // and empties the bar.
    if (d->isVisible()) return d;
    d->setWindowTitle(caption);
    d->Prgb->setValue(0);
    d->Prgb->setVisible(bar);
    d->show();
    d->repaint();
    return d;
  };
  // Qt draws a bar with minimum and maximum both 0 as a busy animation, so a count of 0 becomes 1.
  p.setMaximum = [show](int maximum) { show()->Prgb->setMaximum(std::max(maximum, 1)); };
  p.setValue = [show](int value) {
    dlgProcessing* d = show();
    // QProgressBar ignores a value above its maximum, so 300 of 250 is set as 250.
    d->Prgb->setValue(std::min(value, d->Prgb->maximum()));
    // Redraws the window during the work; clicks and keys stay queued, so no second command starts
    // halfway.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  p.setLabels = [show](const std::string& processing, const std::string& info) {
    dlgProcessing* d = show();
    d->lblProcessing->setText(ShownText(processing));
    d->lblInfo->setText(ShownText(info));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  return p;
}

void RunUpdate(const char* caption, bool bar, const std::function<UpdateOutcome(const UpdateProgress&)>& run) {
  UpdateOutcome o;
  {
    // The block ends before the message, so the pointer is back to normal while the user reads it.
    Hourglass busy;
    o = run(ProcessingWindow(caption, bar));
    ProcessingDialog()->hide();
  }
  MsgBox(o.message, MsgButtons::Ok, o.icon, o.title.empty() ? strProgramTitle : o.title);
}

void OpenPage(const std::string& url, const std::string& error) {
  if (url.empty()) {
    MsgBox(error, MsgButtons::Ok, MsgIcon::Exclamation, strProgramTitle);
    return;
  }
  ShowBrowser(url);
}

}  // namespace

void mnuGetElevQZV_Click() {
  RunUpdate("Get Elevations For All PIDs Via WWW", true,
            [](const UpdateProgress& p) { return GetElevationsForAll(strDesFileName, p); });
}

void mnuGetPos_Click() {
  RunUpdate("Get Positions from Web", true,
            [](const UpdateProgress& p) { return GetPositionsForAll(strDesFileName, p); });
}

void mnuGetCounties_Click() {
  RunUpdate("Get Counties", true, [](const UpdateProgress& p) { return GetCountiesForAll(strDesFileName, p); });
}

void mnuGetTownQZV_Click() {
  std::vector<std::string> lines;
  std::string error;
  ReadLines(ResolveSupportFile(strSupportPath, "Country.dat").string(), lines, error);
  frmOptions* picker = OptionsForm();
  picker->Clear();
  for (const std::string& state : TownStateChoices(lines)) picker->AddItem(state);
  picker->cboChoices->setEditText(ShownText(strDefState));
  picker->setWindowTitle("Select State:");
  picker->Tag.clear();
  picker->exec();
  // Tag was cleared before exec, so if it is still empty nothing was chosen and the command ends
  // silently.
  if (picker->Tag.empty()) return;
  const std::string state = picker->Choice().substr(0, 2);
  std::filesystem::path towns = ResolveSupportFile(strSupportPath, "Towns.txt");
  // With no resolved path, the worker still gets a full file name in the support folder.
  if (towns.empty()) towns = std::filesystem::path(strSupportPath) / "Towns.txt";
  RunUpdate("Get Towns From QZV Via WWW", false,
            [&](const UpdateProgress& p) { return AddTownsOfState(state, towns.string(), p); });
}

void mnuUpdtcdat_Click() {
  UpdateOutcome o;
  {
    Hourglass busy;
    o = UpdateContribTable(strSupportPath);
  }
  MsgBox(o.message, MsgButtons::Ok, o.icon, strProgramTitle);
}

void mnuUpDtCountry_Click() {
  UpdateOutcome o;
  {
    Hourglass busy;
    o = UpdateCountryTable(strSupportPath);
  }
  MsgBox(o.message, MsgButtons::Ok, o.icon, strProgramTitle);
}

void mnuProjProp_Click() {
  std::string error;
  const std::string url = ProjectProposalUrl(error);
  OpenPage(url, error);
}

void mnuWebToolsGNIS_Click() {
  std::string error;
  const std::string url = GnisSearchUrl(error);
  OpenPage(url, error);
}
