#include "webtools/ui/webtoolsui.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>

#include "description/ui/frmDescription.h"
#include "filetools/ui/frmEdit.h"
#include "platform/cp1252.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmPosition.h"
#include "projectforms/ui/smalldialogs.h"
#include "platform/ui/desktopopen.h"
#include "projectforms/projectheader.h"
#include "store/lookups.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/placement.h"
#include "webtools/aerialview.h"
#include "webtools/neighbors.h"

std::function<bool()> NeighborLayoutUid;

namespace {

NeighborLayout CurrentLayout() {
  const bool uid = NeighborLayoutUid
                       ? NeighborLayoutUid()
                       : GetSetting("Parvane", "Settings", "NeighborUID", "False") == "True";
  return uid ? NeighborLayout::Uid : NeighborLayout::Distance;
}

void ShowProcessing(const char* caption) {
  dlgProcessing* d = ProcessingDialog();
  d->setWindowTitle(caption);
  d->Prgb->setValue(0);
  d->Prgb->show();
  d->lblProcessing->setText("Retrieving data from ROVOZI...");
  d->lblInfo->setText("Please wait...");
  d->show();
  d->repaint();
}

ReportProgress ProcessingBar() {
  ReportProgress p;
  p.setMaximum = [](int maximum) { ProcessingDialog()->Prgb->setMaximum(std::max(maximum, 1)); };
  p.setValue = [](int value) {
    dlgProcessing* d = ProcessingDialog();
    d->Prgb->setValue(std::min(value, d->Prgb->maximum()));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  return p;
}

void ShowStop(const ReportStop& stop) {
  MsgBox(stop.message, MsgButtons::Ok, stop.icon, stop.title.empty() ? strProgramTitle : stop.title);
}

frmEdit* ViewerWithText(const std::string& text, const std::string& caption, const char* mode) {
  frmEdit* w = EditWindow();
  w->SetText(text);
  w->ChangesNotSaved = false;
  w->EditFileMode = mode;
  w->EditFileName.clear();
  w->SetCaption(caption);
  return w;
}

void RunReport(QWidget* owner, const char* caption,
               const std::function<ReportRun(const ReportProgress&)>& run,
               const std::function<void(frmEdit*)>& place, const char* viewerCaption) {
  (void)owner;
  ShowProcessing(caption);
  const ReportRun r = run(ProcessingBar());
  ProcessingDialog()->hide();
  if (!r.completed) {
    ShowStop(r.stop);
    return;
  }
  frmEdit* w = ViewerWithText(r.report, viewerCaption, "View");
  place(w);
}

std::string ComboOrLine(QWidget* w) {
  if (auto* c = qobject_cast<QComboBox*>(w)) return BoxText(c->currentText());
  if (auto* l = qobject_cast<QLineEdit*>(w)) return BoxText(l->text());
  return {};
}

// A box of the description window (its model) or of the position window.
BoxTextFn FormBoxes(frmDescription* form) {
  return [form](std::string_view box) -> std::string {
    if (FindDescBox(box)) return form->Model().Text(box);
    if (QWidget* w = form->Position()->findChild<QWidget*>(QString::fromLatin1(box.data(),
                                                                               box.size())))
      return ComboOrLine(w);
    return {};
  };
}

void SetFormBox(frmDescription* form, const std::string& box, const std::string& text) {
  if (FindDescBox(box)) {
    form->Model().SetText(box, text);
    return;
  }
  QWidget* w = form->Position()->findChild<QWidget*>(QString::fromStdString(box));
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    if (c->isEditable())
      c->setEditText(ShownText(text));
    else
      c->setCurrentText(ShownText(text));
  }
  if (auto* l = qobject_cast<QLineEdit*>(w)) l->setText(ShownText(text));
}

}  // namespace

void mnuDiscrepForAll_Click(QWidget* owner, bool byDesignation,
                            const std::function<void()>& loadSSNBox) {
  if (loadSSNBox) loadSSNBox();
  RunReport(
      owner, "Get File/ROVOZI Discrepancies For All Marks",
      [&](const ReportProgress& p) { return RunDiscrepForAll(strDesFileName, byDesignation, p); },
      [](frmEdit* w) {
        const QRect screen = QApplication::primaryScreen()->geometry();
        const int width = TwipsToPixels(11880);
        w->showNormal();
        w->setGeometry((screen.width() - width) / 2, 0, width, screen.height());
      },
      "Discrep");
}

void mnuNeighborForAll_Click(QWidget* owner, bool byDesignation,
                             const std::function<void()>& loadSSNBox) {
  if (loadSSNBox) loadSSNBox();
  const NeighborLayout layout = CurrentLayout();
  RunReport(
      owner, "Get Neighbors For All Marks",
      [&](const ReportProgress& p) {
        return RunNeighborForAll(strDesFileName, byDesignation, layout, p);
      },
      [](frmEdit* w) { w->showMaximized(); }, "Neighbor");
}

void InstallNeighborLookUp(frmDescription* form) {
  form->GetNeighbors = [form] { ShowNeighbors(form); };
  form->AerialView = [form] { cmdGoogleView_Click(form); };
}

namespace {

void ShowNotices(const AerialRun& r) {
  for (const DatasheetSink::Notice& n : r.notices)
    MsgBox(n.text, MsgButtons::Ok, MsgIcon::None, n.title.empty() ? strProgramTitle : n.title);
}

}  // namespace

void mnuViewGE_Click(bool byDesignation, const std::function<int(const std::string&)>& errorNumber) {
  const AerialRun r =
      AerialViewAll(strDesFileName, byDesignation, MakeKmlOptions(strShiftLat, strShiftLon));
  ShowNotices(r);
  if (!r.ok) {
    MsgBox(std::string(kMsgErrorCreatingKml) + "\r\n" + r.placemarkError + "\r\n" + r.runtimeError,
           MsgButtons::Ok, MsgIcon::Critical,
           "Error Number: " + std::to_string(errorNumber ? errorNumber(r.runtimeError) : 0));
    return;
  }
  OpenWithDesktop(r.openPath);
}

void cmdGoogleView_Click(frmDescription* form) {
  DescFormModel& m = form->Model();
  frmPosition* pos = form->Position();
  AerialFormMark mark;
  mark.SSN = m.Text("cboSSN");
  mark.PID = m.Text("txtPid");
  mark.Designation = m.Text("txtDesignation");
  mark.LatHemi = BoxText(pos->txtHemi1->text());
  mark.Latitude = BoxText(pos->txtLatitude->text());
  mark.LonHemi = BoxText(pos->txtHemi2->text());
  mark.Longitude = BoxText(pos->txtLongitude->text());
  mark.HOrder = BoxText(pos->cboHOrder->currentText());
  mark.VOrder = BoxText(pos->cboVOrder->currentText());
  mark.SurfType = m.Text("cboSurfType");
  mark.SurfSetCode = m.Text("cboSurfSet");
  mark.Stamping = m.Text("txtStamp");
  mark.Condition = m.Text("cboCondition");
  const AerialRun r = AerialViewOne(
      mark, [form] { return form->saving.SaveData ? form->saving.SaveData() : form->SaveData(); },
      MakeKmlOptions(strShiftLat, strShiftLon));
  ShowNotices(r);
  if (!r.ok) {
    if (!r.message.empty()) MsgBox(r.message, MsgButtons::Ok, r.icon, strProgramTitle);
    return;
  }
  OpenWithDesktop(r.openPath);
}

void ShowNeighbors(frmDescription* form) {
  frmPosition* pos = form->Position();
  const std::string lat = TrimBlanks(BoxText(pos->txtLatitude->text()));
  const std::string lon = TrimBlanks(BoxText(pos->txtLongitude->text()));
  if (lat.empty() || lon.empty()) {
    MsgBox("Latitude/Longitude entry required!", MsgButtons::Ok, MsgIcon::Critical,
           strProgramTitle);
    return;
  }
  DescFormModel& m = form->Model();
  NeighborLookUp in;
  in.lat = lat;
  in.lon = lon;
  in.east = TrimBlanks(BoxText(pos->txtHemi2->text())) == "E";
  in.ssnText = m.Text("cboSSN");
  in.designation50 = CurDesc.Designation.str();
  in.layout = CurrentLayout();
  in.own = {m.Text("txtPid"),     m.Text("txtDesignation"), m.Text("cboMonAgcy"),
            m.Text("txtDateSet"), m.Text("cboSurfType"),    m.Text("cboSurfSet"),
            m.Text("cboCondition"), m.Text("cboRecAgcy"),   m.Text("txtDateRec"),
            m.Text("cboState"),   "",                       m.Text("txtStamp")};
  LookupCountyCode(m.Text("cboState"), m.Text("cboCounty"), in.own.countyCode);
  const NeighborLookUpResult r = GetNeighbors(in);
  if (r.fetched) {
    m.Panels[1] = "Neighbor Run: YES";
    form->ShowModel();
  }
  if (!r.message.empty())
    MsgBox(r.message, MsgButtons::Ok, r.icon, r.title.empty() ? strProgramTitle : r.title);
  if (r.result.empty()) return;
  frmEdit* w = ViewerWithText(r.result, "Neighbors For " + m.Text("txtDesignation"), "PID");
  const QRect screen = QApplication::primaryScreen()->geometry();
  w->resize(std::min(TwipsToPixels(16100), screen.width()), w->height());
  w->Tag.clear();
  w->ShowModal();
  const std::string picked = w->Tag;
  if (!TrimBlanks(m.Text("txtPid")).empty() || !IsValidPid(picked)) return;
  m.SetText("txtPid", picked);
  m.SetText("cboDRCode", "R");
  m.SetText("cboRecCode", "M");
  CurDesc.DRCode = "R";
  CurDesc.RecCode = "M";
  form->SetDescMode();
}

void GetDiscrepancies(frmDescription* form, const std::string& PID) {
  const OneMarkDiscrep r = LookUpDiscrepancies(PID, FormBoxes(form));
  if (!r.message.empty()) {
    MsgBox(r.message, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  DescFormModel& m = form->Model();
  m.Panels[2] = "Discrep Run: YES";
  CurDesc.DiscrepRun = "Y";
  m.blnSaved = false;
  form->ShowModel();
  frmEdit* w = ViewerWithText(r.text, "Discrep", "View");
  w->show();
  w->raise();
}

void UpdateForm(frmDescription* form, const std::vector<DiscrepPick>& rows) {
  if (rows.empty()) return;
  for (const auto& [box, text] : UpdateFormTexts(rows)) SetFormBox(form, box, text);
  form->ShowModel();
}
