// File > Import > Pilvor (.dat): the marks chosen from a datasheet file
// added to the open project.
#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QListWidget>
#include <filesystem>

#include "datasheet/datasheetimport.h"
#include "datasheet/ui/dlgIntOpt.h"
#include "datasheet/ui/webui.h"
#include "datasheet/webimport.h"
#include "desctext/ui/picklists.h"
#include "parvane/ui/frmmain.h"
#include "store/ui/projectchanged.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/smalldialogs.h"
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace {

// Adds marks picked from a datasheet file to the project named by strDesFileName. The handler
// gathers a file, the parts to import, the marks and a starting SSN, and leaving any of these
// steps ends the command before the project is written. The import then runs behind a progress
// window, after which the index is rebuilt and the mark list refreshed, in that order, before any
// result is shown.
const char* const kDatTitle = "Parvane";

}  // namespace

void frmMain::mnuImportDat_Click() {
  const std::string folder = GetSetting(kDatTitle, "Settings", "LastDatDirectory", "");
  FileDialogRequest req;
  req.title = "Open Dat File";
  req.filter = "Data Files (*.dat;*.ds)|*.dat;*.ds";
  req.fileName = GetSetting(kDatTitle, "Settings", "LastDatFullName", "");
  req.folder = folder;
  req.defaultExt = "dat";
  const std::string chosen = Prompts().openFile(req);
  if (chosen.empty()) return;

  dlgIntOpt* options = IntOptDialog(this);
  for (QCheckBox* box : {options->chkHeading, options->chkPosition, options->chkText}) box->setChecked(true);
  // Tag tells a confirmed dialog from a closed one: it is emptied here, and if it is still empty
  // after exec() the import ends, as it does with all three boxes unticked.
  options->Tag.clear();
  options->exec();
  DatasheetImportOptions chosenParts;
  chosenParts.heading = options->chkHeading->isChecked();
  chosenParts.position = options->chkPosition->isChecked();
  chosenParts.text = options->chkText->isChecked();
  if (options->Tag.isEmpty() || !(chosenParts.heading || chosenParts.position || chosenParts.text)) return;
  SaveSetting(kDatTitle, "Settings", "LastDatDirectory", folder);
  SaveSetting(kDatTitle, "Settings", "LastDatFullName", chosen);

  if (disk::Size(chosen) == 0) {
    MsgBox("File empty!", MsgButtons::Ok, MsgIcon::None, kDatTitle);
    return;
  }
  std::vector<std::string> entries;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string listError = DatasheetMarkList(chosen, entries);
  QGuiApplication::restoreOverrideCursor();
  if (!listError.empty()) {
    MsgBox("\r\n" + listError, MsgButtons::Ok, MsgIcon::Critical, kDatTitle);
    return;
  }

  frmListings* list = ListingsForm();
  list->Clear();
  // Each entry must begin with the mark's PID, since the first six characters of a selected line
  // are what goes to the import: a line starting "EN4433" yields "EN4433".
  for (const std::string& e : entries) list->AddItem(e);
  ListingsLayout layout{"Select Station(s) to import:", 4752};
  layout.centreAcross = true;
  const bool okay = list->ShowLaidOut(this, layout);
  std::vector<std::string> pids;
  // Esc or the close box ends the import, whatever was selected.
  if (okay)
    for (const std::string& e : list->Selected()) pids.push_back(e.substr(0, 6));
  // The selection is copied into pids before this, so nothing is read from the list window once it
  // is unloaded.
  list->Unload();
  // Nothing chosen: nothing is asked and nothing written.
  if (pids.empty()) return;

  // Proposes the next number: with 41 as the highest SSN, the box opens with 42. Cancel or a blank
  // answer ends the import.
  const int highest = HighestSsnUsed(strDesFileName);
  std::string answer;
  if (!Prompts().input("Enter Starting SSN:\n(Highest SSN used - " + std::to_string(highest) + ")",
                       "Input From .dat", std::to_string(highest + 1), answer) ||
      TrimBlanks(answer).empty())
    return;
  const double first = Val(answer);
  // The range is tested before rounding, so 0.6 is refused although it would round to 1, while
  // 12.6 passes and starts at 13. Writing the test as a negation also refuses a value that is not
  // a number.
  if (!(first >= 1 && first <= 9999)) {
    MsgBox("The starting SSN must be from 1 to 9999.", MsgButtons::Ok, MsgIcon::None, "Input From .dat");
    return;
  }

  dlgProcessing* processing = ProcessingDialog();
  processing->setWindowTitle(QStringLiteral("Import From Pilvor File"));
  processing->lblProcessing->setText(QStringLiteral("Loading data"));
  processing->lblInfo->setText(QStringLiteral("Please wait..."));
  processing->Prgb->setVisible(true);
  // The bar counts marks, not bytes: with 12 marks chosen, a callback value of 3 fills a quarter
  // of it.
  processing->Prgb->setMaximum(static_cast<int>(pids.size()));
  processing->Prgb->setValue(0);
  processing->show();
  // Lets the window paint before the import occupies this thread; user input is held back so that
  // no other command can start here.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const DatasheetImportResult result =
      ImportDatasheetMarks(chosen, strDesFileName, pids, CIntRound(first), chosenParts,
                           [processing](int done) { processing->Prgb->setValue(done); },
                           [](const std::vector<HeldMark>& held) { return AskHeldPids(held, kDatTitle); });
  // The index is rebuilt even after a failed import, and its error is kept so that the window and
  // cursor are restored before a box opens.
  std::string indexError;
  IndexDesFile(strDesFileName, indexError);
  if (LoadSSNBox) LoadSSNBox();
  NotifyProjectChanged();
  processing->hide();
  QGuiApplication::restoreOverrideCursor();
  // One outcome is reported, in this order: an import failure hides an index error, and an index
  // error is shown even if the import was declined. A decline alone ends without a message.
  if (!result.failure.empty()) {
    MsgBox(result.failure, MsgButtons::Ok, MsgIcon::None, kDatTitle);
    return;
  }
  if (!indexError.empty()) {
    MsgBox(indexError + "\r\n", MsgButtons::Ok, MsgIcon::Critical, kDatTitle);
    return;
  }
  if (result.declined) return;
  // The counts are copied into the outcome type that ImportDoneMessage takes.
  WebImportOutcome told;
  told.heldSkipped = result.heldSkipped;
  told.skipped = result.skipped;
  told.repeated = result.repeated;
  MsgBox(ImportDoneMessage(told), MsgButtons::Ok, MsgIcon::None, kDatTitle);
}
