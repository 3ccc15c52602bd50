// File > Export > Pilvor (.dat): every mark of the project as datasheets.
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "datasheet/datasheetexport.h"
#include "geodesy/zoneproj.h"
#include "desctext/ui/picklists.h"
#include "parvane/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/ui/qtprompts.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/placement.h"
#include "platform/disk.h"

namespace {

const char* const kExportTitle = "Parvane";
const char* const kDefaultZone = "MD    1900";

// The one-choice picker, narrowed to the zone labels, preset to `current`.
// Returns the combo box's text when the user confirms it; nothing after
// Escape or the close box (the picker unloads). The picker gets its usual
// layout back afterwards.
std::optional<std::string> PickExportZone(const std::string& current) {
  frmOptions* picker = OptionsForm();
  const int usualWidth = picker->width();
  const int usualButtonWidth = picker->cmdOkay->width();
  picker->setWindowTitle(QStringLiteral("Select Zone:"));
  // Narrow, but not narrower than its title.
  picker->setFixedWidth(std::max(TwipsToPixels(1848), TitleRoom(*picker, picker->windowTitle())));
  picker->cmdOkay->setFixedWidth(picker->contentsRect().width());
  picker->layout()->setAlignment(picker->cmdOkay, Qt::AlignLeft);
  picker->Clear();
  for (const std::string& label : ZoneLabels()) picker->AddItem(label);
  picker->cboChoices->setEditText(ShownText(current));
  picker->Tag.clear();
  picker->exec();
  picker->hide();
  std::optional<std::string> zone;
  if (!picker->Tag.empty()) zone = picker->Choice();
  picker->layout()->setAlignment(picker->cmdOkay, Qt::AlignHCenter);
  picker->cmdOkay->setFixedWidth(usualButtonWidth);
  picker->setFixedWidth(usualWidth);
  return zone;
}

}  // namespace

void frmMain::mnuExportDat_Click() {
  FileDialogRequest req;
  req.title = "Create Pilvor File";
  req.filter = "Pilvor Files (*.dat)|*.dat";
  req.folder = GetSetting(kExportTitle, "Settings", "LastDesDirectory", "");
  req.defaultExt = "dat";
  req.confirmOverwrite = false;  // asked below, in the program's own words
  const std::string chosen = FileOnDisk(Prompts().saveFile(req));
  if (chosen.empty()) return;

  if (disk::Exists(chosen) &&
      MsgBox("File exists!  Overwrite?", MsgButtons::YesNo, MsgIcon::Exclamation, "Create .dat file") !=
          MsgResult::Yes)
    return;

  // The zone is kept for the geographic-to-plane window (the datasheets do
  // not depend on it), once the export goes ahead: one cancelled at the seed
  // changes no setting, nor does Escape at the picker.
  const std::optional<std::string> zone =
      PickExportZone(GetSetting(kExportTitle, "Settings", "Zone", kDefaultZone));

  std::string seed;
  for (;;) {
    if (!Prompts().input("Enter last pid designation for new marks used", "Create pilvor file", "EN4433", seed))
      return;
    if (SeedPidAccepted(seed)) break;
    QApplication::beep();
    MsgBox("Seed PID must be two alpha characters followed by 4 numeric characters!", MsgButtons::Ok,
           MsgIcon::Critical, "Seed PID");
  }
  if (zone) SaveSetting(kExportTitle, "Settings", "Zone", *zone);

  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const DatasheetExportResult result = ExportDatasheets(strDesFileName, chosen, seed);
  QGuiApplication::restoreOverrideCursor();
  if (!result.error.empty()) {
    MsgBox("Error exporting pilvor file!\r\n" + result.error, MsgButtons::Ok, MsgIcon::Critical,
           "Create .dat file");
    return;
  }
  if (result.stopped.empty()) {
    MsgBox("Pilvor File Created.", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  std::string text = "Pilvor File Created, but the datasheets of these marks are incomplete:";
  for (const std::string& s : result.stopped) text += "\r\n" + s;
  MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, strProgramTitle);
}
