// Create menu products of the open observation file: the statistics file,
// the new-minus-old report, the adjustment input files, the listing of
// adjusted bench marks, the project report and the transmittal letter. The
// handlers show results; the work is in leveling/products.
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <exception>

#include "desctext/ui/picklists.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/products/adjustinput.h"
#include "leveling/products/bmslisting.h"
#include "leveling/products/newminusold.h"
#include "leveling/products/projectreport.h"
#include "leveling/products/statistics.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/busypointer.h"
#include "lumbrate/ui/frmRptData.h"
#include "lumbrate/ui/frmTrans.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"

namespace {

const char* const kNmoTitle = "Create New-minus-old File";

// The processing dialog as the published-elevation loader's notice: shown
// with the text under the program's title (not the caption an earlier
// command left), hidden on "".
ProcessingNotice ProcessingNoticeOf(dlgProcessing* d) {
  return [d](const std::string& text) {
    if (text.empty()) {
      d->hide();
      return;
    }
    d->setWindowTitle(FromCp1252(strProgramTitle));
    d->lblProcessing->setText(FromCp1252(text));
    d->Prgb->hide();
    d->show();
    d->repaint();
  };
}

}  // namespace

void frmMain::mnuStats_Click() {
  // The viewer may show the statistics file with changes: they are saved or
  // given up before it is rewritten; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
  std::string notes;
  const std::string why =
      WriteStatisticsFile(strVertObsFileName, strSttFileName, sngStadiaFactor[0], sngRodUnitsPerM, &notes);
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, "Statistics");
    return;
  }
  // The fields left blank, which the statistics did not count.
  if (!notes.empty()) MsgBox(notes, MsgButtons::Ok, MsgIcon::Exclamation, "Statistics");
  ViewFile(strSttFileName, 0, 80);
}

bool frmMain::PickPoints(const std::string& caption,
                         const std::vector<std::pair<std::string, bool>>& items,
                         std::vector<std::string>& chosen) {
  frmSelectPoints* picker = SelectPointsForm();
  picker->Clear();
  picker->setWindowTitle(FromCp1252(caption));
  for (const auto& [text, selected] : items) {
    picker->AddItem(text);
    picker->lstPoints->item(picker->lstPoints->count() - 1)->setSelected(selected);
  }
  showModal(*picker);
  if (picker->Tag.empty()) return false;
  chosen = picker->Selected();
  return true;
}

std::function<bool(const std::string&, const std::vector<std::pair<std::string, bool>>&,
                   std::vector<std::string>&)>
frmMain::PointPicker() {
  return [this](const std::string& caption, const std::vector<std::pair<std::string, bool>>& items,
                std::vector<std::string>& chosen) { return PickPoints(caption, items, chosen); };
}

void frmMain::mnuNewminold_Click() {
  // The viewer may show the new-minus-old file with changes: they are saved
  // or given up before it is rewritten; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
  try {
    if (!IsExistingFile(strAbsFileName)) {
      MsgBox("Abstract file not found!", MsgButtons::Ok, MsgIcon::Critical, "Create New Minus Old");
      return;
    }
    std::string abstract;
    if (std::string why = ReadWholeFile(strAbsFileName, abstract); !why.empty()) {
      MsgBox(why, MsgButtons::Ok, MsgIcon::None, kNmoTitle);
      return;
    }
    BusyPointer pointer;
    dlgProcessing* d = ProcessingDialog();
    NewMinusOldSteps steps;
    steps.prompts = &Prompts();
    steps.selectMarks = PointPicker();
    steps.processing = ProcessingNoticeOf(d);
    steps.progressShow = [d, &pointer](int maximum) {
      pointer.Set();
      d->setWindowTitle("Creat New-Minus-Old File");
      d->lblProcessing->setText("Determining shortest paths");
      d->lblInfo->setText("Please wait...");
      d->Prgb->setMaximum(maximum);
      d->Prgb->setValue(0);
      d->Prgb->show();
      d->show();
      d->repaint();
    };
    steps.progressSet = [d](int value) { d->Prgb->setValue(value); };
    steps.progressHide = [d, &pointer] {
      d->hide();
      pointer.Restore();
    };
    std::string ErrMsg, notes;
    steps.notes = &notes;
    CompareNewMinusOld(ErrMsg, steps);
    d->hide();
    if (!ErrMsg.empty()) {
      MsgBox(ErrMsg, MsgButtons::Ok, MsgIcon::None, kNmoTitle);
      return;
    }
    // The marks the report compared with nothing, and why.
    if (!notes.empty()) MsgBox(notes, MsgButtons::Ok, MsgIcon::Exclamation, kNmoTitle);
    ViewFile(strNmoFileName, 0, 120);
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, kNmoTitle);
  }
}

void frmMain::mnuGAdjust_Click() { CreateAdjustCommand(false); }
void frmMain::mnuSAdjust_Click() { CreateAdjustCommand(true); }

void frmMain::CreateAdjustCommand(bool starnet) {
  // The viewer may show the adjustment file with changes: they are saved or
  // given up before it is rewritten; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
  const char* const title = starnet ? kStarnetAdjustTitle : kPlainAdjustTitle;
  try {
    intRunningCount = 0;
    int Error = 0;
    ReadTvlObs(Error);
    if (Error != 0) {
      // The reader has said why; the Starnet command names its step too.
      if (starnet) MsgBox("\r\nUnable to open vertobs file.", MsgButtons::Ok, MsgIcon::None, title);
      return;
    }
    AdjustSteps steps;
    steps.prompts = &Prompts();
    steps.selectMarks = PointPicker();
    steps.processing = ProcessingNoticeOf(ProcessingDialog());
    steps.byDesignation = action("mnuByDesig")->isChecked();
    const AdjustOutcome done =
        CreateAdjustFile(starnet ? AdjustLayout::Starnet : AdjustLayout::Plain, steps);
    ProcessingDialog()->hide();
    if (!done.message.empty()) MsgBox(done.message, MsgButtons::Ok, done.icon, done.title);
    if (done.written) EditFile(strAdjFileName, 80);
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, title);
  }
}

void frmMain::mnuCreateBmList_Click() {
  try {
    const std::string message =
        CreateAdjustedBmListing(Prompts(), today().toString("MM-dd-yyyy").toStdString());
    if (!message.empty()) MsgBox(message, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  } catch (const std::exception& e) {
    MsgBox(std::string("Error in mnuCreateBmList\r\n") + e.what(), MsgButtons::Ok, MsgIcon::None,
           strProgramTitle);
  }
}
void frmMain::mnuCreProjRpt_Click() {
  const ViewedFilesRewrite rewrite({strProjRptFileName});
  if (!rewrite.Released()) return;
  ProjectReportSteps steps;
  steps.prompts = &Prompts();
  steps.enterText = [this](const ReportSection& section, std::string& text) {
    frmRptData* form = RptDataForm(this);
    form->SetUp(section.caption, text, section.toolTip);
    showModal(*form);
    if (form->Tag.empty()) return false;
    text = form->Text();
    return true;
  };
  std::string why;
  switch (CreateProjectReport(steps, why)) {
    case ProjectReportOutcome::Written:
      MsgBox("Project report created!", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
      break;
    case ProjectReportOutcome::Failed:
      MsgBox(why, MsgButtons::Ok, MsgIcon::None, "Create Project Report");
      break;
    case ProjectReportOutcome::Cancelled:
      break;
  }
}

void frmMain::mnuCreTrans_Click() {
  const ViewedFilesRewrite rewrite({strTransmitFileName});
  if (!rewrite.Released()) return;
  // Refused before the letter is typed, so nothing typed is lost.
  if (const std::string why = ReplaceRefusal(std::filesystem::path(strTransmitFileName)); !why.empty()) {
    MsgBox("\r\n" + why, MsgButtons::Ok, MsgIcon::None, "");
    return;
  }
  // The letter of the job open now: not another job's organisation.
  TransForm(this)->FollowOrganisation();
  showModal(*TransForm(this));
}
