// File > Export > GEODDESC (.ha) and File > Import > Unified (.ha, .lst):
// the unified description file and its position file, and the import of a
// unified file into the open project (also run by File > Open of a .ha or
// .lst file through ImportUnifiedDescFile).
#include <QAction>
#include <QGuiApplication>

#include "exchange/unifiedexport.h"
#include "exchange/unifiedimport.h"
#include "parvane/ui/frmmain.h"
#include "store/ui/projectchanged.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "projectforms/unifiedheader.h"
#include "projectforms/ui/confirmeddata.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "platform/fileops.h"

namespace {

const char* const kUnifiedTitle = "Parvane";
const char* const kImportTitle = "Import Unified Description File";

// The busy pointer for the length of a scope.
struct BusyPointer {
  BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

void frmMain::WireUnifiedCommands() {
  QAction* exportTvl = action("mnuExportTvl");
  connect(exportTvl, &QAction::triggered, this, &frmMain::mnuExportTvl_Click);
  QAction* impUnified = action("mnuImpUnified");
  connect(impUnified, &QAction::triggered, this, &frmMain::mnuImpUnified_Click);
}

// The header's values come from the project data windows, which show the
// values read from the file afterwards.
void frmMain::ImportUnifiedDescFile(std::string& ErrMsg, std::vector<std::string>* skipped) {
  frmDataSet* ds = DataSetForm(this);
  frmHorzDataSet* hz = HorzDataSetForm(this);
  ProjectDataBoxes boxes = ds->Boxes();
  HorzDataBoxes horz = hz->Boxes();
  {
    BusyPointer busy;
    ::ImportUnifiedDescFile(strHaFileName, strDesFileName, UnifiedHeaderFromBoxes(boxes, horz), ErrMsg, skipped);
  }
  ds->SetBoxes(boxes);
  hz->SetBoxes(horz);
  if (!ErrMsg.empty()) return;
  SaveHeaderSettings(boxes, horz);
  // The header now holds the file's title: the windows show the header as
  // written, not a title confirmed before the import.
  strProjTitle = boxes.ProjTitle;
  ProjectHeaderWritten();
  ds->SetUpForm(QStringLiteral("des"));
}

std::string frmMain::WriteConfirmedProjectData() {
  frmDataSet* ds = DataSetForm(this);
  // Nothing corrected: nothing to write (the export reads the header as
  // stored).
  if (const ProjectDataBoxes* read = ds->BoxesAsRead(); read && *read == ds->Boxes()) return {};
  if (!IsHorzDataSetFormLoaded()) {
    // The horizontal data as stored, the project data as shown.
    const ProjectDataBoxes shown = ds->Boxes();
    ds->SetUpForm(QStringLiteral("des"));
    ds->SetBoxes(shown);
  }
  frmHorzDataSet* hz = HorzDataSetForm(this);
  std::string failure = ds->HeaderUnread();
  if (failure.empty()) failure = WriteProjectHeader(ds->Boxes(), hz->Boxes(), ds->BoxesAsRead(), hz->BoxesAsRead());
  if (!failure.empty()) return failure;
  ProjectHeaderWritten();
  SaveHeaderSettings(ds->Boxes(), hz->Boxes());
  return {};
}

void frmMain::mnuExportTvl_Click() {
  // The user sees the project data and may correct it first; corrections
  // confirmed with Okay go into the header before the export reads it (as
  // the horizontal data's Okay writes them), so the export and the project
  // agree.
  // The window shows the header as stored: nothing typed into the project
  // data windows and left without OK/Okay is offered or written.
  frmDataSet* ds = DataSetForm(this);
  if (OpenProjectGone().empty()) ds->SetUpForm(QStringLiteral("des"));
  ds->Tag.clear();
  ds->exec();
  if (IsDataSetFormLoaded() && !DataSetForm(this)->Tag.isEmpty()) {
    if (std::string failure = WriteConfirmedProjectData(); !failure.empty()) {
      MsgBox(failure, MsgButtons::Ok, MsgIcon::Critical, kUnifiedTitle);
      return;
    }
  }

  UnifiedExportResult result;
  {
    BusyPointer busy;
    strInxFileName = strDesFileName.size() > 4
                         ? FileOnDisk(strDesFileName.substr(0, strDesFileName.size() - 4) + ".inx")
                         : ".inx";
    result = ExportUnifiedDescFile(strDesFileName, FormatDate(Today(), "yyyymmdd"));
  }
  if (!result.written) {
    MsgBox(result.indexFailure + "\r\n" + result.description, MsgButtons::Ok, MsgIcon::Critical,
           "Error " + std::to_string(ErrorNumberOf(result.description)));
    return;
  }
  MsgBox(kMsgTarvelComplete, MsgButtons::Ok, MsgIcon::None, kUnifiedTitle);
}

void frmMain::mnuImpUnified_Click() {
  FileDialogRequest req;
  req.title = kImportTitle;
  req.filter = "Unified Description Files (*.ha;*.lst)|*.ha;*.lst";
  req.defaultExt = "lst";
  req.fileName = GetSetting(kUnifiedTitle, "Settings", "LastDesFullName", "");
  req.folder = GetSetting(kUnifiedTitle, "Settings", "LastDesDirectory", "");
  const std::string chosen = Prompts().openFile(req);
  if (chosen.empty()) return;

  strHaFileName = chosen;
  // The header is built from the two project data windows as the user
  // confirmed them, else from the header as stored, so the fields the
  // unified file does not carry (photo folder, maximum latitude and
  // longitude, chief of party's name ...) keep their values.
  KeepOnlyConfirmedProjectData(this);
  std::string ErrMsg;
  std::vector<std::string> skipped;
  ImportUnifiedDescFile(ErrMsg, &skipped);
  // Marks stored before a failure part way stay: the index follows the file.
  std::string indexError;
  IndexDesFile(strDesFileName, indexError);
  if (LoadSSNBox) LoadSSNBox();
  NotifyProjectChanged();
  if (ErrMsg.empty()) ErrMsg = indexError;
  if (!ErrMsg.empty()) {
    MsgBox("\r\n" + ErrMsg, MsgButtons::Ok, MsgIcon::Critical, kImportTitle);
    return;
  }
  // What was left out for its "@" is named after the word of success.
  std::string said = chosen + " Imported!";
  for (const std::string& s : skipped) said += "\r\n" + s;
  MsgBox(said, MsgButtons::Ok, MsgIcon::None, kImportTitle);
}
