// The WebTools menu of the main window: the reports that hold the project
// against the agency's database.
#include <QAction>
#include <QMenu>

#include "parvane/ui/frmmain.h"
#include "webtools/ui/webtoolsui.h"

void frmMain::BuildWebToolsMenu(QMenu* webTools) {
  struct Item {
    const char* name;
    const char* caption;
    void (frmMain::*run)();
  };
  for (const Item& i :
       {Item{"mnuDiscrepForAll", "Discrep for all PIDs", &frmMain::mnuDiscrepForAll_Click},
        Item{"mnuNeighborForAll", "Neighbor for all Marks", &frmMain::mnuNeighborForAll_Click}}) {
    QAction* a = webTools->addAction(i.caption);
    a->setObjectName(i.name);
    connect(a, &QAction::triggered, this, i.run);
  }
}

void frmMain::mnuDiscrepForAll_Click() {
  ::mnuDiscrepForAll_Click(this, action("mnubyDesig")->isChecked(), LoadSSNBox);
}

void frmMain::mnuNeighborForAll_Click() {
  ::mnuNeighborForAll_Click(this, action("mnubyDesig")->isChecked(), LoadSSNBox);
}
