// File > Plot and Print > Plot: the plot input written from the mark table
// and the leveling plot window drawn on the screen or the printer.
#include <QAction>
#include <QPointer>

#include "leveling/build/ui/frmLineInfo.h"
#include "leveling/products/levelplot.h"
#include "leveling/products/ui/frmPlot.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marktable.h"
#include "lumbrate/ui/busypointer.h"
#include "lumbrate/ui/descriptionchoice.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/cp1252.h"
#include "platform/prompts.h"
#include "projectforms/projectheader.h"
#include "store/ui/programhelp.h"

namespace {

// The plot window with the main window's hooks.
leveling::frmPlot* PlotWindowOf(frmMain* main) {
  leveling::frmPlot* plot = leveling::PlotForm(main);
  // Help opens the guide at the plot window's page.
  plot->showHelp = [plot = QPointer<QWidget>(plot)] { ShowProgramHelp(plot); };
  plot->readTvlObs = [main] {
    int Error = 0;
    main->ReadTvlObs(Error);
  };
  plot->titleText = [main] {
    const frmLineInfo* info = LineInfoForm(main);
    return "L" + ToCp1252(info->txtAccession->text()) + "/" + ToCp1252(info->txtPart->text()) + "  " +
           strProjTitle;
  };
  return plot;
}

// Plot's errors titled after the main window's command while it runs.
struct PlotErrorTitle {
  PlotErrorTitle(leveling::frmPlot* plot, const char* title) : plot_(plot) { plot_->errorTitle = title; }
  ~PlotErrorTitle() { plot_->errorTitle.clear(); }
  leveling::frmPlot* plot_;
};

const char* const kFilePlotTitle = "File>Plot";

// What was read of the observation file (the points it uses, the plot's
// connections) read again when a command rewrote it since: the plot shows
// the points it names now.
void ReadObsFileAgain(frmMain* main) {
  if (!ObsFileChangedSinceRead()) return;
  blnMarkInObs.fill(false);
  int Error = 0;
  main->ReadTvlObs(Error);
}

}  // namespace

void frmMain::mnuPlot_Click() {
  ReadObsFileAgain(this);
  leveling::frmPlot* plot = PlotWindowOf(this);
  PlotErrorTitle title(plot, kFilePlotTitle);
  BusyPointer busy;
  busy.Set();
  std::string why;
  WriteUtmCoords(why, plot->action("mnuIncNLPts")->isChecked());
  if (!why.empty()) {
    busy.Restore();
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, kFilePlotTitle);
    return;
  }
  plot->show();
  plot->raise();
  plot->Plot(true);
}

void frmMain::mnuPrintPlot_Click() {
  ReadObsFileAgain(this);
  leveling::frmPlot* plot = PlotWindowOf(this);
  PlotErrorTitle title(plot, "Print Plot");
  plot->mnuPrintProj_Click();
}
