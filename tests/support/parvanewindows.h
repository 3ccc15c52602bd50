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
  // `typed`: an entry typed into each box lands there. `stays`: Enter has
  // no meaning in the window, and typed into any control changes nothing.
  const unsigned typed = tab | kTypedEntries;
  const unsigned stays = tab | kEnterStays;
  return {
      {"frmMain", [main]() -> QWidget* { return main; }, tab},
      {"frmQZVSplash", [] { return new frmQZVSplash(); }, kNamed},
      {"frmAbout", [] { return new frmAbout(); }, kNamed},
      {"dlgProcessing", [] { return new dlgProcessing(); }, kNamed},
      {"dlgLatLonRad", [] { return new dlgLatLonRad(); }, kNamed},
      // Data Set Information's Compute stands left of the maximum elevation
      // but comes after it, once the limits are typed (its own tab-order
      // test holds that order).
      {"frmDataSet", [] { return DataSetForm(); }, typed, {"txtMaxEl -> cmdCompute: left"}, {},
       {{"cboAgcyGrp", "C"}}},
      {"frmHorzDataSet", [] { return HorzDataSetForm(); }, enter | kTypedEntries, {}, {},
       {{"txtDtStart", "20260101"}, {"txtDtComp", "20261231"}}},
      {"dlgLatLonShift", [] { return new dlgLatLonShift(); }, enter | kTypedEntries, {}, {},
       {{"txtLat", "11"}, {"txtPhotoLat", "22"}, {"txtLon", "33"}, {"txtPhotoLon", "44"}}},
      {"frmPosition", [] { return PositionForm(); }, enter},
      {"frmLogin", [] { return new frmLogin(); }, typed, {}, "cmdOK"},
      {"dlgIntOpt", [] { return new dlgIntOpt(); }, tab},
      // Walked with its find boxes shown; Enter moves on in the viewer and its
      // find boxes as Tab does.
      {"frmEdit", [] { return EditWindow(); }, typed | kEnterMovesOn, {}, {}, {}, {},
       [](QWidget* w) { static_cast<frmEdit*>(w)->mnuFind_Click(); }},
      {"frmImage", [] { return ImageWindow(); }, stays},
      // Enter in the server folder changes to it (tested with the window).
      {"frmFTP", [] { return FtpWindow(); }, typed | kEnterStays, {}, {}, {}, {"cboServerDir"}},
      {"dlgLoginToHost", [] { return new dlgLoginToHost(); }, typed | kEnterStays},
      // The drive and folder lists are read before the file list beside
      // them, whose top stands higher; Enter in the folder list opens the
      // folder chosen (tested with the window).
      {"frmGetFile", [] { return GetFileForm(); }, typed, {"cmdCancel -> drvDrive: up"}, "cmdOK", {},
       {"dirDirectory"}},
      {"frmTextView", [] { return new frmTextView({"", "text"}); }, stays},
      {"frmDescription", [] { return DescriptionForm(); }, tab},
      {"frmDescText", [] { return DescriptionForm()->TextWindow(); }, kNamed},
      {"frmOptions", [] { return OptionsForm(); }, typed},
      {"frmOptions2", [] { return Options2Form(); }, typed},
      {"frmSelectPoints", [] { return SelectPointsForm(); }, stays},
      {"frmListings", [] { return ListingsForm(); }, stays},
      {"frmGeoInv", [] { return GeoInvForm(); }, enter | kTypedEntries, {}, {}, {{"cboSSN", "12"}}},
      {"frmGPPC", [] { return GPPCForm(); }, enter},
      {"dlgDelimAndType", [] { return DelimAndTypeDialog(); }, typed},
      // Enter moves on from every control, the text box too, as Tab does.
      {"frmDescEdit", [] { return new frmDescEdit(); }, typed | kEnterMovesOn},
      {"frmTwnsEdit", [] { return TownsEditForm(); }, enter | kTypedEntries},
      {"frmRefObj", [] { return RefObjForm(nullptr); }, enter | kTypedEntries, {}, {},
       {{"cboDirection(0)", "N"}, {"cboDirection(1)", "E"}, {"cboDirection(2)", "S"}, {"cboDirection(3)", "W"},
        {"cboDirection(4)", "NE"}, {"cboDirection(5)", "SW"}}},
      {"frmSpellIt", [] { return new frmSpellIt(nullptr); }, typed},
      {"frmListView", [] { return ListViewWindow(); }, stays},
      {"dlgTypeControl", [] { return TypeControlDialog(); }, tab},
      {"dlgDscOpt", [] { return DscOptDialog(); }, tab},
      {"dlgRepData", [] { return RepDataDialog(); }, typed | kEnterStays, {}, {},
       {{"cboDataTypes", "POSITION ORDER"}, {"cboChgFrom", "1"}, {"cboChangeTo", "2"}}},
      {"frmPlot", [] { return PlotForm(); }, stays},
      {"frmWebSettings", [] { return new frmWebSettings(false); }, typed, {}, "cmdOK"},
  };
}

}  // namespace pvtest
