// The Check menu. Lvl file: the field-file check, its counts, listing and
// edit offer. VertObs (.hgz) File: the question, the check, the counts, the
// listing and, for the headquarters, the Unix line ends of a clean file.
// Instr/Rods in .hgz File: the open observation file's equipment against
// the tables.
#include <QLabel>
#include <QProgressBar>
#include <stdexcept>

#include "filetools/ui/frmEdit.h"
#include "leveling/check/calibrationcheck.h"
#include "leveling/check/lvlcheck.h"
#include "leveling/check/vertobscheck.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectopen.h"

namespace {

const char* const kTitle = "Lumbrate";
// Characters a line of the listing takes.
constexpr int kLvlListingWidth = 130;

}  // namespace

void frmMain::mnuChkLvl_Click() {
  // The viewer may show this command's listing with changes: they are saved
  // or given up before the listing is rewritten; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
  try {
    const std::string lvlFile = ChooseLvlFileInTvlDirectory();
    if (lvlFile.empty()) return;

    int32_t errors = 0, warnings = 0;
    std::string ErrMsg;
    CheckLvlFile(lvlFile, strProjVOrder, strProjVClass, errors, warnings, ErrMsg);
    if (!ErrMsg.empty()) {
      MsgBox(ErrMsg, MsgButtons::Ok, MsgIcon::None, "Check Lvl File");
      return;
    }
    if (errors > 0 || warnings > 0) {
      MsgBox(std::to_string(errors) + " Errors found.\r\n" + std::to_string(warnings) +
                 " Warnings found.",
             MsgButtons::Ok, MsgIcon::None, "Check lvl File");
      ViewFile(strErrFileName, 1, kLvlListingWidth);
      if (MsgBox("Edit the .lvl file?", MsgButtons::YesNo, MsgIcon::Question, "Check .lvl file") ==
          MsgResult::Yes)
        EditLvlFile(lvlFile);
    } else {
      MsgBox("No errors or warnings found in .lvl file.", MsgButtons::Ok, MsgIcon::None,
             "Check .lvl file");
    }
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, kTitle);
  }
}

void frmMain::mnuChkCalRec_Click() {
  // The viewer may show this command's listing with changes: they are saved
  // or given up before the listing is rewritten; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
  const CalibrationCheckResult result = CheckCalibrationRecords();
  if (!result.ran) return;
  if (!result.errMsg.empty())
    MsgBox(result.errMsg, MsgButtons::Ok, MsgIcon::None, kTitle);
  else if (result.listing.empty())
    MsgBox(kAllEquipmentFound, MsgButtons::Ok, MsgIcon::None, kTitle);
  else
    ViewFile(result.listing, 0, 80);
}

void frmMain::mnuChkVObs_Click() {
  // The viewer may show this command's listing with changes: they are saved
  // or given up before the listing is rewritten; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
  const bool inHouse = MsgBox(kInHouseQuestion, MsgButtons::YesNoDefaultNo, MsgIcon::Question,
                              kCheckHgzTitle) == MsgResult::Yes;

  dlgProcessing* d = ProcessingDialog();
  d->setWindowTitle("Check Vertobs File");
  d->lblProcessing->setText("Checking each record...");
  d->lblInfo->setText("Please wait...");
  d->Prgb->setValue(0);
  d->Prgb->show();
  d->show();
  d->repaint();

  VertObsCheckOptions options;
  options.blnInHouse = inHouse;
  options.progress = [d](long line, long lines) {
    if (d->Prgb->maximum() != lines) d->Prgb->setMaximum(static_cast<int>(lines));
    if (line % 200 == 0 && d->Prgb->maximum() > line) d->Prgb->setValue(static_cast<int>(line));
  };
  const VertObsCheckResult r = CheckVertObsFile(options);
  d->hide();

  if (r.lngErrNumber == kCheckFailed) {
    // The check did not run to its end: no counts, and only a complete
    // listing is shown.
    MsgBox(r.message, MsgButtons::Ok, MsgIcon::Critical, kCheckHgzTitle);
    if (r.listingComplete) ViewFile(strErrFileName, 0, 80);
    return;
  }
  if (r.lngErrNumber == kCheckNotVertObs)
    MsgBox(r.message, MsgButtons::Ok, MsgIcon::None, strProgramTitle);

  MsgBox(CheckCompleteMessage(r), MsgButtons::Ok, MsgIcon::None, kCheckHgzTitle);
  ViewFile(strErrFileName, 0, 80);

  if (inHouse && r.lngErrNumber == kCheckOk && r.lngErrors == 0) {
    const std::string why = ConvertToUnixLineEnds(strVertObsFileName);
    MsgBox(why.empty() ? kConvertedToUnix : why, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  }
}
