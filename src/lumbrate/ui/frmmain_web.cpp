// The WebTools menu's own commands: the four support-file updates, the
// aerial view and the level-project look-up, and GetIntData, the main
// window's web request (lumbrate/web/).
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <functional>

#include "filetools/ui/frmEdit.h"
#include "lumbrate/ui/busypointer.h"
#include "lumbrate/ui/frmmain.h"
#include "lumbrate/web/aerialview.h"
#include "lumbrate/web/getintdata.h"
#include "lumbrate/web/levelprojects.h"
#include "lumbrate/web/tableupdates.h"
#include "store/ui/fieldbinding.h"
#include "platform/prompts.h"
#include "platform/ui/desktopopen.h"
#include "projectforms/projectheader.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/lookups.h"
#include "store/programwide.h"
#include "webtools/aerialview.h"

namespace {

const char* const kTitle = "Lumbrate";

void ShowOutcome(const UpdateOutcome& o) {
  MsgBox(o.message, MsgButtons::Ok, o.icon, o.title.empty() ? kTitle : o.title);
}

// Runs an update under the hourglass, then shows how it ended.
void RunUpdate(const std::function<UpdateOutcome()>& update) {
  UpdateOutcome o;
  {
    BusyPointer busy;
    busy.Set();
    o = update();
  }
  // What was read of a table the update may have replaced (the agency and
  // country look-ups of the checks) is read again at its next use; the
  // equipment tables follow their files themselves.
  ResetLookupCaches();
  ShowOutcome(o);
}

bool AskOptical(const char* question, const char* title) {
  return MsgBox(question, MsgButtons::YesNoDefaultNo, MsgIcon::None, title) == MsgResult::Yes;
}

// The processing window while a command works; hidden on every way out.
class ProcessingShown {
 public:
  ProcessingShown(const char* caption, const std::string& processing, bool bar) {
    dlgProcessing* d = ProcessingDialog();
    d->setWindowTitle(caption);
    d->lblProcessing->setText(ShownText(processing));
    d->lblInfo->setText("Please wait...");
    d->Prgb->setValue(0);
    d->Prgb->setVisible(bar);
    d->show();
    d->repaint();
  }
  ~ProcessingShown() { ProcessingDialog()->hide(); }
  ProcessingShown(const ProcessingShown&) = delete;
  ProcessingShown& operator=(const ProcessingShown&) = delete;

  static UpdateProgress Progress() {
    UpdateProgress p;
    p.setMaximum = [](int maximum) { ProcessingDialog()->Prgb->setMaximum(std::max(maximum, 1)); };
    p.setValue = [](int value) {
      dlgProcessing* d = ProcessingDialog();
      d->Prgb->setValue(std::min(value, d->Prgb->maximum()));
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    p.setLabels = [](const std::string& processing, const std::string& info) {
      dlgProcessing* d = ProcessingDialog();
      d->lblProcessing->setText(ShownText(processing));
      d->lblInfo->setText(ShownText(info));
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    return p;
  }
};

}  // namespace

void frmMain::GetIntData(const std::string& strTXD, std::string& strRXD, std::string& ErrMsg) {
  ::GetIntData(strTXD, strRXD, ErrMsg);
}

void frmMain::mnuUpDtContrib_Click() {
  RunUpdate([] { return UpdateLevelingContrib(strSupportPath); });
}

void frmMain::mnuUpDtCountry_Click() {
  RunUpdate([] { return UpdateLevelingCountry(strSupportPath); });
}

void frmMain::mnuUpdtInst_Click() {
  const ViewedFilesRewrite rewrite({SupportTablePath("inst.dat")});
  if (!rewrite.Released()) return;
  const bool optical = AskOptical("Do you want optical levels also?", kTitle);
  RunUpdate([optical] {
    ProcessingShown shown(kInstUpdateTitle, "Retrieving data from QZV database", false);
    return UpdateInstTable(strSupportPath, optical);
  });
}

void frmMain::mnuUpDtRods_Click() {
  const ViewedFilesRewrite rewrite({SupportTablePath("rods.dat")});
  if (!rewrite.Released()) return;
  const bool optical = AskOptical("Do you want optical rods also?", kRodsUpdateTitle);
  RunUpdate([optical] { return UpdateRodsTable(strSupportPath, optical); });
}

void frmMain::mnuViewGE_Click() {
  LevelAerialRun r;
  {
    BusyPointer busy;
    busy.Set();
    r = WriteLevelAerialView(MakeKmlOptions(strShiftLat, strShiftLon, KmlPositionText::AsGiven), [this] {
      int Error = 0;
      ReadTvlObs(Error);
    });
  }
  for (const DatasheetSink::Notice& n : r.notices)
    MsgBox(n.text, MsgButtons::Ok, MsgIcon::None, n.title.empty() ? kTitle : n.title);
  if (!r.error.empty()) {
    MsgBox(r.error, MsgButtons::Ok, MsgIcon::None, kTitle);
    return;
  }
  // The observation file was refused on the way (its reader said so):
  // nothing was written and there is nothing to open.
  if (r.kmlPath.empty()) return;
  OpenWithDesktopOrSay(r.kmlPath, kMsgAerialNotOpened, kTitle);
}

void frmMain::mnuViewLevelProj_Click() {
  if (MarksWithPids().empty()) {
    MsgBox(kMsgNoMarksWithPids, MsgButtons::Ok, MsgIcon::None, kTitle);
    return;
  }
  LevelProjectsResult r;
  {
    ProcessingShown shown(kLevelProjectsTitle, "", true);
    r = ListLevelProjects(ProcessingShown::Progress());
  }
  if (!r.failure.message.empty()) {
    ShowOutcome(r.failure);
    return;
  }
  // A text changed in the shown viewer is saved or given up before another
  // takes its place; Cancel keeps it, and nothing is loaded.
  if (!ReleaseEditWindowText()) return;
  frmEdit* viewer = EditWindow();
  // Generated text: the viewer's Save must not write it over the file it
  // showed before.
  viewer->Fill(r.listing, "View", "", kLevelProjectsTitle);
  viewer->show();
  viewer->raise();
}
