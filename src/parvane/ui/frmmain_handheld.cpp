// Tools > Convert > Garmin to HH and Check > HH Discrepancies Via www: the
// hand-held position file written from a Garmin waypoint file, and checked
// line by line against the agency's database.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <filesystem>

#include "datasheet/webrequest.h"
#include "dfilecheck/handheld.h"
#include "filetools/ui/frmEdit.h"
#include "parvane/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/filecalls.h"
#include "platform/prompts.h"
#include "platform/readonlyfile.h"
#include "platform/settings.h"
#include "platform/writedoor.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "platform/disk.h"

namespace {

const char* const kHandHeldTitle = "Parvane";

// The whole file, or the failure's description in `why`.
bool ReadHandHeldInput(const std::string& path, std::string& text, std::string& why) {
  ReadOnlyFile file;
  why = file.open(path, &fileio::ErrorText);
  if (!why.empty()) return false;
  text = std::string(file.bytes());
  return true;
}

}  // namespace

void frmMain::WireHandHeldCommands() {
  QAction* check = findChild<QMenu*>("mnuCheck")->addAction("HH Discrepancies Via www");
  check->setObjectName("mnuCheckHHFile");
  connect(check, &QAction::triggered, this, &frmMain::mnuCheckHHFile_Click);
}

void frmMain::ConvertGarminFileToHH() {
  FileDialogRequest req;
  req.title = "Open Garmin Waypoint Text File";
  req.filter = "Text Files (*.txt)|*.txt";
  req.folder = GetSetting(kHandHeldTitle, "Settings", "LastDesDirectory", "");
  req.defaultExt = "txt";
  const std::string chosen = Prompts().openFile(req);
  if (chosen.empty()) return;
  const std::string output = FileOnDisk(StripExtension(chosen) + "_hh.txt");
  if (disk::Exists(output) &&
      MsgBox("File exists.\r\nOverwrite?", MsgButtons::YesNo, MsgIcon::None,
             "Convert Garmin to HH") != MsgResult::Yes)
    return;
  std::string agency;
  Prompts().input("Enter Agency Symbol:", "Convert Garmin TO HH",
                  GetSetting(kHandHeldTitle, "Settings", "RecAgcy", "DIDOV"), agency);
  for (char& c : agency) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  SaveSetting(kHandHeldTitle, "Settings", "RecAgcy", agency);

  std::string text, why;
  if (!ReadHandHeldInput(chosen, text, why)) {
    MsgBox(why);
    return;
  }
  const GarminConversion result = ConvertGarminText(text, agency);
  // The lines converted before a stop are kept, as the file was written.
  why = ReplaceFileSafely(output, result.output);
  if (!why.empty()) {
    MsgBox(why);
    return;
  }
  if (result.layoutError) {
    MsgBox(result.error, MsgButtons::Ok, MsgIcon::Critical, "Convert Garmin to HH");
    return;
  }
  if (!result.error.empty()) {
    MsgBox(result.error);
    return;
  }
  MsgBox("Conversion complete!", MsgButtons::Ok, MsgIcon::None, "Convert Garmin Waypoint File");
}

void frmMain::mnuCheckHHFile_Click() {
  // The report goes to the viewer: a changed text it shows is asked about
  // before the report is written; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
  FileDialogRequest req;
  req.title = "HH Discrepancies";
  req.filter = "Text Files (*.txt)|*.txt";
  req.folder = GetSetting(kHandHeldTitle, "Settings", "LastDatDirectory", "C:\\");
  req.defaultExt = "txt";
  const std::string chosen = Prompts().openFile(req);
  if (chosen.empty()) return;
  const std::string reportPath =
      chosen.substr(0, chosen.size() >= 4 ? chosen.size() - 4 : 0) + ".rpt";

  std::string text, why;
  if (!ReadHandHeldInput(chosen, text, why)) {
    MsgBox(why);
    return;
  }
  dlgProcessing* busy = ProcessingDialog();
  busy->lblInfo->setText(QStringLiteral("Please wait..."));
  busy->lblProcessing->setText(QStringLiteral("Checking QZV IDB"));
  busy->Prgb->setMaximum(CountFields(text, "\r\n"));
  busy->Prgb->setValue(0);
  busy->show();
  const HandHeldCheck check = CheckHandHeldText(
      text,
      [](const std::string& pid, std::string& reply, std::string& error) {
        FetchUrl(AgencyUrl(kHandHeldDiscrepancyPath, {{"PID", pid}}), reply, error);
      },
      [busy] {
        if (busy->Prgb->value() < busy->Prgb->maximum()) busy->Prgb->setValue(busy->Prgb->value() + 1);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      });
  // The report is made whole from the replies: a report read before is no
  // reading of this write.
  why = WriteWholeOutput(reportPath, check.report);
  busy->hide();
  if (!check.fetchError.empty()) {
    MsgBox("\r\n" + check.fetchError);
    return;
  }
  if (!why.empty()) {
    MsgBox(why + "\r\n");
    return;
  }
  ShowTextInViewer("", check.report, "HH Script Problems");
}
