// The WebTools menu of the main window: the reports that hold the project
// against the agency's database, the updates from it (Get, Update), the FTP
// window and the two web pages.
#include <QAction>
#include <QMenu>
#include <filesystem>

#include "parvane/ui/frmmain.h"
#include "filetools/ui/frmFTP.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "webtools/ui/photolistui.h"
#include "webtools/ui/webtoolsui.h"
#include "webtools/ui/webupdatesui.h"
#include "platform/disk.h"

// Builds the WebTools menu from small tables of name, caption and handler, and holds the handlers
// those entries run. Each table row becomes a QAction whose trigger calls a member of frmMain, and
// that member hands over to a free function of the same name, with the window's state where the
// function takes it; only the FTP command does its work here. The tables are added in the order
// the user sees: the reports, the Get and Update submenus, then the last three entries.
void frmMain::BuildWebToolsMenu(QMenu* webTools) {
  struct Item {
    const char* name;
    const char* caption;
    void (frmMain::*run)();
  };
  // The caption is what the user reads; the name is set as the object name, so an entry can be
  // found whatever its caption says. The menu owns the action.
  const auto add = [this](QMenu* menu, const Item& i) {
    QAction* a = menu->addAction(i.caption);
    a->setObjectName(i.name);
    connect(a, &QAction::triggered, this, i.run);
  };
  for (const Item& i :
       {Item{"mnuDiscrepForAll", "Discrep for all PIDs", &frmMain::mnuDiscrepForAll_Click},
        Item{"mnuNeighborForAll", "Neighbor for all Marks", &frmMain::mnuNeighborForAll_Click},
        Item{"mnuViewGE", "Aerial View", &frmMain::mnuViewGE_Click},
        Item{"mnuListPhotoIDB", "List Photos in IDB", &frmMain::mnuListPhotoIDB_Click}})
    add(webTools, i);
  QMenu* get = webTools->addMenu("&Get");
  get->setObjectName("mnuWebGetMenu");
  // A submenu and the action that stands for it in the parent menu are two objects, so each gets
  // its own name; the entry is disabled through the action.
  get->menuAction()->setObjectName("mnuWebGet");
  for (const Item& i : {Item{"mnuGetElevQZV", "Elevations for all PIDs", &frmMain::mnuGetElevQZV_Click},
                        Item{"mnuGetPos", "Positions for all PIDs", &frmMain::mnuGetPos_Click},
                        Item{"mnuGetCounties", "States and Counties", &frmMain::mnuGetCounties_Click},
                        Item{"mnuGetTownQZV", "Towns", &frmMain::mnuGetTownQZV_Click}})
    add(get, i);
  QMenu* update = webTools->addMenu("&Update");
  update->setObjectName("mnuUpdateMenu");
  update->menuAction()->setObjectName("mnuUpdate");
  for (const Item& i : {Item{"mnuUpdtcdat", "&Contrib.dat File", &frmMain::mnuUpdtcdat_Click},
                        Item{"mnuUpDtCountry", "Country.dat File", &frmMain::mnuUpDtCountry_Click}})
    add(update, i);
  for (const Item& i : {Item{"mnuFTP", "&FTP", &frmMain::mnuFTP_Click},
                        Item{"mnuProjProp", "Project Proposal Form", &frmMain::mnuProjProp_Click},
                        Item{"mnuWebToolsGNIS", "GNIS", &frmMain::mnuWebToolsGNIS_Click}})
    add(webTools, i);
}

void frmMain::mnuDiscrepForAll_Click() {
  ::mnuDiscrepForAll_Click(this, action("mnubyDesig")->isChecked(), LoadSSNBox);
}

void frmMain::mnuNeighborForAll_Click() {
  ::mnuNeighborForAll_Click(this, action("mnubyDesig")->isChecked(), LoadSSNBox);
}

// The leading :: is needed here and below: without it the name would mean this member, which would
// call itself without end.
void frmMain::mnuGetElevQZV_Click() { ::mnuGetElevQZV_Click(); }
void frmMain::mnuGetPos_Click() { ::mnuGetPos_Click(); }
void frmMain::mnuGetCounties_Click() { ::mnuGetCounties_Click(); }
void frmMain::mnuGetTownQZV_Click() { ::mnuGetTownQZV_Click(); }
void frmMain::mnuUpdtcdat_Click() { ::mnuUpdtcdat_Click(); }
void frmMain::mnuUpDtCountry_Click() { ::mnuUpDtCountry_Click(); }
void frmMain::mnuProjProp_Click() { ::mnuProjProp_Click(); }
void frmMain::mnuWebToolsGNIS_Click() { ::mnuWebToolsGNIS_Click(); }

// The FTP window on the project's folder (the home folder without one), with
// the FTP time-out of the Options menu.
void frmMain::mnuFTP_Click() {
  frmFTP* ftp = FtpWindow();
  // Copied at each opening, so a changed time-out reaches the window the next time this command
  // runs.
  ftp->FTPTimeout = FTPTimeout;
  const std::string folder = std::filesystem::path(strDesFileName).parent_path().string();
  // Without a project name the first test already holds and the empty folder is not tried; a
  // project folder the window refuses also ends in the home folder.
  if (strDesFileName.empty() || !ftp->SetLocalFolder(folder)) ftp->SetLocalFolder(disk::HomeFolder().string());
  ftp->show();
  // show() does nothing for a window already visible, so it is also brought to the front and given
  // the focus.
  ftp->raise();
  ftp->activateWindow();
}

void frmMain::mnuViewGE_Click() { ::mnuViewGE_Click(action("mnubyDesig")->isChecked(), ErrorNumberOf); }
void frmMain::mnuListPhotoIDB_Click() { ::mnuListPhotoIDB_Click(this); }
