// Check > VertObs (.hgz) File: the question, the check, the counts, the
// listing and, for the headquarters, the Unix line ends of a clean file.
#include <QLabel>
#include <QProgressBar>

#include "leveling/check/vertobscheck.h"
#include "lumbrate/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/programwide.h"
#include "store/projectopen.h"

void frmMain::mnuChkVObs_Click() {
  const bool inHouse = MsgBox(kInHouseQuestion, MsgButtons::YesNo, MsgIcon::Question,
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

  MsgBox("File checking complete.\r\n" + FormatNumber(r.lngErrors, " ####0") + " errors.\r\n" +
             FormatNumber(r.lngWarnings, " ####0") + " warnings.",
         MsgButtons::Ok, MsgIcon::None, kCheckHgzTitle);
  ViewFile(strErrFileName, 0, 80);

  if (inHouse && r.lngErrNumber == kCheckOk && r.lngErrors == 0) {
    const std::string why = ConvertToUnixLineEnds(strVertObsFileName);
    MsgBox(why.empty() ? kConvertedToUnix : why, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  }
}
