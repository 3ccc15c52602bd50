#pragma once
// Lumbrate's windows, each with what the window tests walk it for (see
// windowlist.h). `main` is the program's main window, loaded.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "datasheet/ui/frmLogin.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmFTP.h"
#include "filetools/ui/frmListView.h"
#include "leveling/build/ui/frmAbstract.h"
#include "leveling/build/ui/frmLineInfo.h"
#include "leveling/check/ui/dlgSortOpt.h"
#include "leveling/editors/ui/dlgRIRecType.h"
#include "leveling/editors/ui/dlglvldefaults.h"
#include "leveling/editors/ui/frmRIEdit.h"
#include "leveling/editors/ui/frmTVLEditor.h"
#include "leveling/editors/ui/frmlvlEditor.h"
#include "leveling/editors/ui/resetwindows.h"
#include "leveling/products/ui/frmPlot.h"
#include "leveling/refraction/ui/frmSunPos.h"
#include "leveling/refraction/ui/frmTimeZoneInfo.h"
#include "lumbrate/ui/frmRptData.h"
#include "lumbrate/ui/frmTarvel6.h"
#include "lumbrate/ui/frmTrans.h"
#include "lumbrate/ui/frmmain.h"
#include "lumbrate/ui/lumbrateprompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/ui/frmWebSettings.h"
#include "support/windowlist.h"
#include "../leveling/editors/tvleditorlines.h"

namespace pvtest {

namespace lumbratewindows {

// The loads of the windows that show a stored record or setting: the open
// job's header and observation file, a record of each editor's file, the
// settings a window reads as it is made.
inline void SetLoads(std::vector<ListedWindow>& windows) {
  const std::map<QString, std::function<void(QWidget*)>> loads = {
      {"frmlvlEditor",
       [](QWidget* w) {
         static_cast<frmlvlEditor*>(w)->SetUpForm(
             "E 0013 SECOND MARK                22.0 1 2 0930   2        830.0    0.50000", 9);
       }},
      {"frmTVLEditor", [](QWidget* w) { static_cast<frmTVLEditor*>(w)->SetUpForm(kTvl41, 2); }},
      {"frmRIEdit",
       [](QWidget* w) { static_cast<frmRIEdit*>(w)->SetUpForm("RI, 305, R2002, MAKER, MODEL, CM, 2"); }},
      {"frmDataSet", [](QWidget* w) { static_cast<frmDataSet*>(w)->SetUpForm(QStringLiteral("des")); }},
      {"frmHorzDataSet", [](QWidget*) { DataSetForm()->SetUpForm(QStringLiteral("des")); }},
      // Their settings and the open job, read as they are made.
      {"frmLineInfo", [](QWidget*) {}},
      {"frmTrans", [](QWidget*) {}},
      {"frmSunPos", [](QWidget*) {}},
      {"frmTimeZoneInfo", [](QWidget*) {}},
      {"frmRstGenInfo", [](QWidget*) {}},
      // A running as its user types it: the totals follow each box left.
      {"frmRstObs",
       [](QWidget* w) {
         auto* f = static_cast<frmRstObs*>(w);
         f->txtElev[0]->setText("100.000");
         f->txtPlus[0]->setText("1.500");
         f->txtPlus_LostFocus(1);
         f->txtBSDist[0]->setText("30");
         f->txtBSDist_LostFocus(1);
         f->txtMinus[1]->setText("0.250");
         f->txtMinus_LostFocus(2);
         f->txtFSDist[1]->setText("20");
         f->txtFSDist_LostFocus(2);
       }},
      {"dlglvldefaults", [](QWidget*) {}},
      {"frmWebSettings", [](QWidget*) {}},
  };
  for (ListedWindow& w : windows)
    if (const auto it = loads.find(w.name); it != loads.end()) w.load = it->second;
}

}  // namespace lumbratewindows

inline std::vector<ListedWindow> LumbrateWindows(frmMain* main) {
  const unsigned tab = kNamed | kTabOrder;
  const unsigned enter = kNamed | kTabOrder | kEnterMovesOn;
  std::vector<ListedWindow> windows = {
      {"frmMain", [main]() -> QWidget* { return main; }, kNamed | kTabOrder},
      {"frmEdit", [] { return EditWindow(); }, enter},
      // The viewer with its find frame shown (Edit > Find).
      {"frmEdit", [] {
         frmEdit* v = EditWindow();
         v->mnuFind_Click();
         return static_cast<QWidget*>(v);
       }, kTabOrder | kEnterMovesOn},
      {"frmLineInfo", [main]() -> QWidget* { return LineInfoForm(main); }, enter},
      {"frmAbstract", [main]() -> QWidget* { return AbstractForm(main); }, enter},
      {"dlgSortOpt", [main]() -> QWidget* { return SortOptDialog(main); }, tab},
      {"frmlvlEditor", [main]() -> QWidget* { return LvlEditorWindow(main); }, tab},
      {"frmTVLEditor", [main]() -> QWidget* { return TvlEditorWindow(main); }, tab},
      {"frmRIEdit", [main]() -> QWidget* { return RIEditWindow(main); }, tab},
      {"frmRstGenInfo", [main]() -> QWidget* { return RstGenInfoForm(main); }, enter},
      // Each row: the foresight and its elevation before the backsight.
      {"frmRstObs", [main]() -> QWidget* { return new frmRstObs(main); }, enter,
       [] {
         QStringList left;
         for (int i = 1; i <= 9; ++i) left << QStringLiteral("txtElev(%1) -> txtPlus(%1): left").arg(i);
         return left;
       }()},
      {"dlgThreeWire", [main]() -> QWidget* { return new dlgThreeWire(main); }, enter},
      {"dlgRIRecType", [main]() -> QWidget* { return RIRecTypeDialog(main); }, tab},
      {"frmSunPos", [main]() -> QWidget* { return SunPosForm(main); }, enter},
      {"frmTimeZoneInfo", [main]() -> QWidget* { return TimeZoneInfoForm(main); }, enter},
      {"frmTarvel6", [main]() -> QWidget* { return Tarvel6Window(main); }, tab},
      {"frmSelectPoints", [] { return SelectPointsForm(); }, tab},
      {"frmGetFile", [] { return LumbrateGetFileForm(); }, tab},
      {"frmTrans", [main]() -> QWidget* { return TransForm(main); }, enter},
      {"frmRptData", [main]() -> QWidget* { return RptDataForm(main); }, tab},
      {"frmWebSettings", [main]() -> QWidget* { return new frmWebSettings(true, main); }, kNamed},
      {"dlglvldefaults", [main]() -> QWidget* { return LevelingDefaultsDialog(main); }, enter},
      // The project forms as Lumbrate opens them (its comment takes Enter as
      // a line break); Compute comes after the maximum elevation on purpose.
      {"frmDataSet", [] { return static_cast<QWidget*>(DataSetForm()); }, kTabOrder,
       {"txtMaxEl -> cmdCompute: left"}},
      {"frmHorzDataSet", [] { return static_cast<QWidget*>(HorzDataSetForm()); }, kTabOrder | kEnterMovesOn},
      // The shared subsystems' windows as Lumbrate opens them.
      {"frmPlot", [main]() -> QWidget* { return leveling::PlotForm(main); }, kEscOnly | kTabOrder},
      {"frmFTP", [] { return static_cast<QWidget*>(FtpWindow()); }, kEscOnly},
      {"frmListView", [] { return static_cast<QWidget*>(ListViewWindow()); }, kEscOnly},
      {"frmLogin", [main]() -> QWidget* { return LoginDialog(main); }, kEscOnly},
  };
  lumbratewindows::SetLoads(windows);
  return windows;
}

}  // namespace pvtest
