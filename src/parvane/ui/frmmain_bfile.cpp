// File > Import > HZTLOBS (B-File) > by designation / by SSN.
#include <QAction>
#include <QGuiApplication>
#include <filesystem>

#include "exchange/bfileimport.h"
#include "parvane/ui/frmmain.h"
#include "store/ui/projectchanged.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/projectfile.h"
#include "platform/disk.h"

namespace {

// Connects two menu actions to handlers that differ in one flag, which picks the import mode and
// adds a confirmation for SSNs. The shared routine asks for a file, imports it into the project
// named by strDesFileName, then refreshes the window and reports. WireBFileCommands must run
// before the actions respond.
const char* const kBFileTitle = "Parvane";

}  // namespace

void frmMain::WireBFileCommands() {
  connect(action("mnuBFilebyDesig"), &QAction::triggered, this, &frmMain::mnuBFilebyDesig_Click);
  connect(action("mnuBFilebySSN"), &QAction::triggered, this, &frmMain::mnuBFilebySSN_Click);
}

void frmMain::mnuBFilebyDesig_Click() { ImportBFileCommand(false); }

void frmMain::mnuBFilebySSN_Click() { ImportBFileCommand(true); }

void frmMain::ImportBFileCommand(bool bySsn) {
  // bySsn is tested first, so an import by designation skips the warning; by SSN, any answer but
  // Yes ends the command before a file is asked for.
  if (bySsn && MsgBox("Warning!\r\nSSN's in the HZTLOBS file\r\nmust match those of the description "
                      "file or\r\ndescription file must be empty.\r\nContinue?",
                      MsgButtons::YesNo, MsgIcon::None, "Import HZTLOBS file") != MsgResult::Yes)
    return;
  FileDialogRequest req;
  req.title = "Open Dat File";
  req.filter = "B-Files (*.bfl;*.txt;*.tvl)|*.bfl;*.txt;*.tvl|All Files (*.*)|*.*";
  req.defaultExt = "bfl";
  req.fileName = GetSetting(kBFileTitle, "Settings", "LastBFileName", "");
  req.folder = GetSetting(kBFileTitle, "Settings", "LastBFileDirectory", "");
  const std::string chosen = Prompts().openFile(req);
  if (chosen.empty()) return;
  SaveSetting(kBFileTitle, "Settings", "LastBFileName", chosen);
  if (!disk::IsFile(chosen)) {
    MsgBox("File not found!", MsgButtons::Ok, MsgIcon::None, kBFileTitle);
    return;
  }

  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const BFileImportResult result =
      ImportBFile(chosen, strDesFileName, bySsn ? BFileMode::Ssn : BFileMode::Designation);
  QGuiApplication::restoreOverrideCursor();
  // Runs whatever the result, failure included. LoadSSNBox may be unset, hence the test before the
  // call.
  if (LoadSSNBox) LoadSSNBox();
  NotifyProjectChanged();
  // An invalid B-file gets the same plain box as a success; other failures get the critical icon
  // and an error number in the title.
  if (result.completed) {
    MsgBox(result.message, MsgButtons::Ok, MsgIcon::None, kTitleImportBFile);
  } else if (result.message == kMsgBFileInvalid) {
    MsgBox(result.message, MsgButtons::Ok, MsgIcon::None, kTitleImportBFile);
  } else {
    MsgBox(result.message, MsgButtons::Ok, MsgIcon::Critical,
           "Error Number: " + std::to_string(ErrorNumberOf(result.message)));
  }
}
