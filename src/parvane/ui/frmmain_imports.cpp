// Tools > Get Positions From ... (a Garmin file, a .gpx file, a .kml file)
// and Tools > Convert > Garmin to HH of the main window: the file asked
// through the prompts seam, the import run on the open project, the mark
// lists rebuilt and the counts shown.
#include <QAction>
#include <QApplication>
#include <QMenu>

#include "geodesy/posimport.h"
#include "parvane/ui/frmmain.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"

namespace {

const char* const kTitle = "Parvane";

FileDialogRequest ImportDialog(const char* title, const char* filter, const char* ext,
                               const std::string& folder) {
  FileDialogRequest req;
  req.title = title;
  req.filter = filter;
  req.defaultExt = ext;
  req.folder = folder;
  return req;
}

}  // namespace

void frmMain::RunPositionImport(const FileDialogRequest& request,
                                const std::function<PosImportReport(const std::string&)>& import) {
  const std::string chosen = Prompts().openFile(request);
  if (chosen.empty()) return;  // cancelled
  const PosImportReport report = import(chosen);
  if (report.completed && LoadSSNBox) LoadSSNBox();
  if (!report.message.empty()) MsgBox(report.message, MsgButtons::Ok, report.icon, report.title);
}

void frmMain::mnuGetgpx_Click() {
  RunPositionImport(ImportDialog("Open .gps File", ".gpx Files (*.gpx)|*.gpx", "gpx",
                                 GetSetting(kTitle, "Settings", "LastDesDirectory", "")),
                    ImportGpxPositions);
}

void frmMain::mnuGetkml_Click() {
  RunPositionImport(ImportDialog("Open .kml File", ".kml Files (*.kml)|*.kml", "kml",
                                 GetSetting(kTitle, "Settings", "LastKmlDirectory", "")),
                    [](const std::string& chosen) {
                      SaveSetting(kTitle, "Settings", "LastKmlDirectory", FolderOf(chosen));
                      QApplication::setOverrideCursor(Qt::WaitCursor);
                      PosImportReport report = ImportKmlPositions(chosen, strShiftLat, strShiftLon);
                      QApplication::restoreOverrideCursor();
                      return report;
                    });
}

void frmMain::mnuGetPosGarmin_Click() {
  RunPositionImport(ImportDialog("Open Garmin File", "Text Files (*.txt)|*.txt", "txt",
                                 GetSetting(kTitle, "Settings", "LastDdesDirectory", "")),
                    ImportGarminPositions);
}

void frmMain::mnuGarminToHH_Click() {
  if (ConvertGarminToHH) {
    ConvertGarminToHH();
    return;
  }
  MsgBox("Converting a Garmin file to HH is not available yet.", MsgButtons::Ok,
         MsgIcon::Information, kTitle);
}

void frmMain::BuildPositionMenus(QMenu* tools) {
  QMenu* from = tools->addMenu("Get Positions From ...");
  from->setObjectName("mnuGetPosFromMenu");
  from->menuAction()->setObjectName("mnuGetPosFrom");
  struct Item {
    const char* name;
    const char* caption;
    void (frmMain::*run)();
  };
  for (const Item& i : {Item{"mnuGetPosGarmin", "a &Garmin File", &frmMain::mnuGetPosGarmin_Click},
                        Item{"mnuGetgpx", "a .gpx File", &frmMain::mnuGetgpx_Click},
                        Item{"mnuGetkml", "a .kml File", &frmMain::mnuGetkml_Click}}) {
    QAction* a = from->addAction(i.caption);
    a->setObjectName(i.name);
    connect(a, &QAction::triggered, this, i.run);
  }
  QMenu* convert = tools->addMenu("Convert");
  convert->setObjectName("mnuConvertMenu");
  convert->menuAction()->setObjectName("mnuConvert");
  QAction* g = convert->addAction("Garmin to HH");
  g->setObjectName("mnuGarminToHH");
  connect(g, &QAction::triggered, this, &frmMain::mnuGarminToHH_Click);
}
