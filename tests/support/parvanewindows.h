#pragma once
// Parvane's windows, each with what the window tests walk it for (see
// windowlist.h). `main` is the program's main window, loaded.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QtTest>
#include <cstdint>
#include <functional>
#include <map>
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
#include "desctext/townsfile.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/ui/textview.h"
#include "support/typing.h"
#include "support/windowlist.h"

namespace pvtest {

namespace parvanewindows {

// The `n`th mark (from 0) of the open project by SSN; 0 when it has fewer.
inline int StoredSsn(int n) {
  for (int ssn = 1; ssn <= kMaxSsn; ++ssn)
    if (intSSNIndex[static_cast<std::size_t>(ssn)] != 0 && n-- == 0) return ssn;
  return 0;
}

// The entry of `box` that starts with the `n`th mark's SSN picked, as a
// click picks it.
inline void PickMark(QComboBox* box, int n) {
  const int i = box->findText(QString::number(StoredSsn(n)).rightJustified(4, u'0'), Qt::MatchStartsWith);
  if (i < 0) return;
  box->setCurrentIndex(i);
  Q_EMIT box->activated(i);
  QApplication::processEvents();
}

// The loads of the windows that show a stored record or setting: the
// project's first marks, its header, a line of the towns file, the
// settings the window reads as it is made.
inline void SetLoads(std::vector<ListedWindow>& windows, frmMain* main) {
  const std::map<QString, std::function<void(QWidget*)>> loads = {
      {"frmDataSet", [](QWidget* w) { static_cast<frmDataSet*>(w)->SetUpForm(QStringLiteral("des")); }},
      // The project's header fills the additional data as well.
      {"frmHorzDataSet", [](QWidget*) { DataSetForm()->SetUpForm(QStringLiteral("des")); }},
      {"frmPosition",
       [](QWidget* w) {
         std::int16_t notFound = 1;
         ReadDescRecord(strDesFileName, notFound, StoredSsn(0));
         static_cast<frmPosition*>(w)->LoadBoxes(CurDesc);
       }},
      // Edit > Descriptive Data, the first mark's SSN typed and left.
      {"frmDescription",
       [main](QWidget* w) {
         main->action("mnuEditDesc")->trigger();
         auto* d = static_cast<frmDescription*>(w);
         QVERIFY2(QTest::qWaitFor([d] { return d->cboSSN->hasFocus(); }, 2000),
                  "frmDescription: the SSN box never had the focus");
         TypeAndTab(d->cboSSN, QString::number(StoredSsn(0)));
       }},
      {"frmGeoInv",
       [main](QWidget* w) {
         if (main->LoadSSNBox) main->LoadSSNBox();
         auto* g = static_cast<frmGeoInv*>(w);
         PickMark(g->cboSSN, 0);
         PickMark(g->cboToSSN, 1);
       }},
      {"frmGPPC",
       [main](QWidget* w) {
         if (main->LoadSSNBox) main->LoadSSNBox();
         auto* g = static_cast<frmGPPC*>(w);
         PickMark(g->cboSource, 0);
         PickMark(g->cboDestination, 0);
       }},
      {"frmTwnsEdit",
       [](QWidget* w) {
         auto* t = static_cast<frmTwnsEdit*>(w);
         t->LoadStates("US");
         t->SetFields(TownFieldsOfLine("CUMBERLAND                   3939010784545 S MD ALLEGANY"));
       }},
      // Their settings, read as they are made.
      {"frmLogin", [](QWidget*) {}},
      {"frmFTP", [](QWidget*) {}},
      {"dlgLoginToHost", [](QWidget*) {}},
      {"dlgDelimAndType", [](QWidget*) {}},
      {"frmWebSettings", [](QWidget*) {}},
  };
  for (ListedWindow& w : windows) {
    if (const auto it = loads.find(w.name); it != loads.end()) w.load = it->second;
    if (w.name == "frmDescription") {
      w.pickers = {"cboSSN"};
      // The codes that set the mode go to another mode and back.
      w.changes = {{"cboDRCode", "D"}, {"cboRecCode", "N"}};
    }
  }
}

}  // namespace parvanewindows

inline std::vector<ListedWindow> ParvaneWindows(frmMain* main) {
  const unsigned tab = kNamed | kTabOrder;
  const unsigned enter = kNamed | kTabOrder | kEnterMovesOn;
  // `typed`: an entry typed into each box lands there. `stays`: Enter has
  // no meaning in the window, and typed into any control changes nothing.
  const unsigned typed = tab | kTypedEntries;
  const unsigned stays = tab | kEnterStays;
  std::vector<ListedWindow> windows = {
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
  parvanewindows::SetLoads(windows, main);
  return windows;
}

}  // namespace pvtest
