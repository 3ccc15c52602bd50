#pragma once
// Parvane's windows, each with what the window tests walk it for (see
// windowlist.h). `main` is the program's main window, loaded.
#include <vector>

#include "datasheet/ui/dlgIntOpt.h"
#include "datasheet/ui/frmLogin.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/choicedialogs.h"
#include "desctext/ui/frmDescEdit.h"
#include "desctext/ui/frmRefObj.h"
#include "desctext/ui/frmSpellIt.h"
#include "desctext/ui/frmTwnsEdit.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/dlgLoginToHost.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmFTP.h"
#include "filetools/ui/frmGetFile.h"
#include "filetools/ui/frmListView.h"
#include "geodesy/ui/dlgDelimAndType.h"
#include "geodesy/ui/frmGPPC.h"
#include "geodesy/ui/frmGeoInv.h"
#include "gpsmap/ui/frmImage.h"
#include "gpsmap/ui/frmPlot.h"
#include "parvane/ui/frmmain.h"
#include "projectedit/ui/dlgRepData.h"
#include "projectforms/ui/dlgLatLonShift.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "projectforms/ui/frmPosition.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/ui/frmWebSettings.h"
#include "store/ui/textview.h"
#include "support/windowlist.h"

namespace pvtest {

inline std::vector<ListedWindow> ParvaneWindows(frmMain* main) {
  const unsigned tab = kNamed | kTabOrder;
  const unsigned enter = kNamed | kTabOrder | kEnterMovesOn;
  return {
      {"frmMain", [main]() -> QWidget* { return main; }, kNamed},
      {"frmQZVSplash", [] { return new frmQZVSplash(); }, kNamed},
      {"frmAbout", [] { return new frmAbout(); }, kNamed},
      {"dlgProcessing", [] { return new dlgProcessing(); }, kNamed},
      {"dlgLatLonRad", [] { return new dlgLatLonRad(); }, kNamed},
      // Data Set Information's Compute stands left of the maximum elevation
      // but comes after it, once the limits are typed (its own tab-order
      // test holds that order).
      {"frmDataSet", [] { return DataSetForm(); }, tab, {"txtMaxEl -> cmdCompute: left"}},
      {"frmHorzDataSet", [] { return HorzDataSetForm(); }, enter},
      {"dlgLatLonShift", [] { return new dlgLatLonShift(); }, enter},
      {"frmPosition", [] { return PositionForm(); }, enter},
      {"frmLogin", [] { return new frmLogin(); }, tab},
      {"dlgIntOpt", [] { return new dlgIntOpt(); }, tab},
      {"frmEdit", [] { return EditWindow(); }, kNamed},
      {"frmImage", [] { return ImageWindow(); }, kNamed},
      {"frmFTP", [] { return FtpWindow(); }, kNamed},
      {"dlgLoginToHost", [] { return new dlgLoginToHost(); }, tab},
      {"frmGetFile", [] { return GetFileForm(); }, kNamed},
      {"frmTextView", [] { return new frmTextView({"", "text"}); }, kNamed},
      {"frmDescription", [] { return DescriptionForm(); }, tab},
      {"frmDescText", [] { return DescriptionForm()->TextWindow(); }, kNamed},
      {"frmOptions", [] { return OptionsForm(); }, tab},
      {"frmOptions2", [] { return Options2Form(); }, tab},
      {"frmSelectPoints", [] { return SelectPointsForm(); }, kNamed},
      {"frmListings", [] { return ListingsForm(); }, kNamed},
      {"frmGeoInv", [] { return GeoInvForm(); }, enter},
      {"frmGPPC", [] { return GPPCForm(); }, enter},
      {"dlgDelimAndType", [] { return DelimAndTypeDialog(); }, tab},
      {"frmDescEdit", [] { return new frmDescEdit(); }, tab},
      {"frmTwnsEdit", [] { return TownsEditForm(); }, enter},
      {"frmRefObj", [] { return RefObjForm(nullptr); }, enter},
      {"frmSpellIt", [] { return new frmSpellIt(nullptr); }, tab},
      {"frmListView", [] { return ListViewWindow(); }, kNamed},
      {"dlgTypeControl", [] { return TypeControlDialog(); }, tab},
      {"dlgDscOpt", [] { return DscOptDialog(); }, tab},
      {"dlgRepData", [] { return RepDataDialog(); }, tab},
      {"frmPlot", [] { return PlotForm(); }, kNamed},
      {"frmWebSettings", [] { return new frmWebSettings(false); }, tab},
  };
}

}  // namespace pvtest
