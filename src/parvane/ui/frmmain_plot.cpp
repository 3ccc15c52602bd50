// File > Plot: the plot files written from the open project and the plot
// window shown with them; the window's popup reaches the description window,
// the conversion window and the mark lists through the hooks set here.
#include <QAction>
#include <QGuiApplication>
#include <QPointer>

#include "description/ui/frmDescription.h"
#include "geodesy/gppcform.h"
#include "geodesy/ui/frmGPPC.h"
#include "gpsmap/plotfiles.h"
#include "gpsmap/ui/frmPlot.h"
#include "parvane/ui/frmmain.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "store/projectfile.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/programhelp.h"
#include "webtools/ui/webtoolsui.h"

namespace {

struct PlotBusy {
  PlotBusy() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~PlotBusy() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

void frmMain::WirePlotCommand() {
  plotProject = [this] { mnuPlot_Click(); };
  connect(action("mnuPlot"), &QAction::triggered, this, [this] {
    if (plotProject) plotProject();
  });
}

void frmMain::mnuPlot_Click() {
  frmPlot* plot = nullptr;
  {
    PlotBusy busy;
    DataSetForm()->SetUpForm("des");
    std::string errMsg;
    const std::string why = WriteUtmPlotFiles(errMsg);
    if (!why.empty()) {
      MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, "Error " + std::to_string(ErrorNumberOf(why)));
      return;
    }
    if (!errMsg.empty()) {
      MsgBox(errMsg, MsgButtons::Ok, MsgIcon::Critical, "Plot Points");
      return;
    }
    plot = PlotForm(this);
    QPointer<frmMain> main(this);
    plot->editMark = [main](int ssn) {
      if (!main) return;
      DescriptionForm()->changesMadeToFile = [main] {
        if (main) main->blnChangesMadeToFile = true;
      };
      InstallNeighborLookUp(DescriptionForm());
      DescriptionForm()->OpenAtMark(ssn);
    };
    plot->gppcMark = [main](int ssn) {
      if (!main) return;
      frmGPPC* window = GPPCForm(main);
      window->loadSSNBox = [main] {
        if (main && main->LoadSSNBox) main->LoadSSNBox();
      };
      // A window already open on this mark is only brought forward: what
      // the user typed or computed there stays.
      const bool showsIt =
          window->isVisible() && GPPCPointSsn(BoxText(window->cboSource->currentText())) == ssn;
      window->show();
      window->raise();
      window->activateWindow();
      window->cboSource->setFocus();
      if (showsIt) return;
      window->cboSource->setCurrentText(QString::number(ssn));
      window->cboSource_LostFocus();
    };
    plot->marksChanged = [main] {
      if (main && main->LoadSSNBox) main->LoadSSNBox();
    };
    plot->showHelp = [plot = QPointer<QWidget>(plot)] { ShowProgramHelp(plot); };
    plot->Plot(true);
  }
  plot->show();
  plot->raise();
}
