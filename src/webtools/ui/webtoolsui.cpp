#include "webtools/ui/webtoolsui.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>

#include "description/ui/frmDescription.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmListView.h"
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
#include "webtools/desclookups.h"
#include "datasheet/datasheetreader.h"
#include "datasheet/datasheetwriter.h"
#include "datasheet/markdatatable.h"
#include "datasheet/ui/dlgIntOpt.h"
#include "datasheet/webrequest.h"
#include "desctext/ui/picklists.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "store/anglehelpers.h"
#include "store/headerrecord.h"
#include "store/pathhelpers.h"
#include "store/projectopen.h"
#include "store/ui/screenfit.h"
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <sstream>
#include "platform/disk.h"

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

// The shared viewer holding `text`; nullptr when the user kept the changed
// text the viewer showed ("Save Changes?" answered Cancel): show nothing then.
frmEdit* ViewerWithText(const std::string& text, const std::string& caption, const char* mode) {
  if (!ReleaseEditWindowText()) return nullptr;
  frmEdit* w = EditWindow();
  w->Fill(text, mode, "", caption);
  return w;
}

// A viewer window of its own holding `text` for what a key or button of the
// description window shows: it leaves the shared viewer and every other
// viewer window as they are, whatever they show.
frmEdit* KeyViewer(frmDescription* form, const std::string& text, const std::string& caption,
                   const char* mode) {
  frmEdit* w = NewEditWindow(form);
  w->Fill(text, mode, "", caption);
  return w;
}

void RunReport(QWidget* owner, const char* caption,
               const std::function<ReportRun(const ReportProgress&)>& run,
               const std::function<void(frmEdit*)>& place, const char* viewerCaption) {
  (void)owner;
  // The report rewrites the project's side file, which the viewer may show
  // with changes: they are saved or given up first; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
  ShowProcessing(caption);
  const ReportRun r = run(ProcessingBar());
  ProcessingDialog()->hide();
  if (!r.completed) {
    ShowStop(r.stop);
    return;
  }
  frmEdit* w = ViewerWithText(r.report, viewerCaption, "View");
  if (!w) return;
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
        KeepOnScreen(w);  // its title bar too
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
  AerialRun r;
  {
    // Thousands of datasheets take a while: the hourglass and the progress.
    ProcessingRun busy("Aerial View");
    r = AerialViewAll(strDesFileName, byDesignation, MakeKmlOptions(strShiftLat, strShiftLon), busy.progress());
  }
  ShowNotices(r);
  if (!r.ok) {
    MsgBox(std::string(kMsgErrorCreatingKml) + "\r\n" + r.placemarkError + "\r\n" + r.runtimeError,
           MsgButtons::Ok, MsgIcon::Critical,
           "Error Number: " + std::to_string(errorNumber ? errorNumber(r.runtimeError) : 0));
    return;
  }
  OpenWithDesktopOrSay(r.openPath, kMsgAerialNotOpened, strProgramTitle);
}

void cmdGoogleView_Click(frmDescription* form) {
  DescFormModel& m = form->Model();
  frmPosition* pos = form->Position();
  AerialFormMark mark;
  mark.SSN = m.Text("cboSSN");
  mark.PID = m.Text("txtPid");
  mark.Designation = m.Text("txtDesignation");
  mark.latHemi = BoxText(pos->txtHemi1->text());
  mark.latitude = BoxText(pos->txtLatitude->text());
  mark.lonHemi = BoxText(pos->txtHemi2->text());
  mark.longitude = BoxText(pos->txtLongitude->text());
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
  OpenWithDesktopOrSay(r.openPath, kMsgAerialNotOpened, strProgramTitle);
}

namespace {

// The position window's latitude and longitude, trimmed; false (said) when
// either is empty.
bool FormPosition(frmDescription* form, std::string& lat, std::string& lon) {
  frmPosition* pos = form->Position();
  lat = TrimBlanks(BoxText(pos->txtLatitude->text()));
  lon = TrimBlanks(BoxText(pos->txtLongitude->text()));
  if (!lat.empty() && !lon.empty()) return true;
  MsgBox("Latitude/Longitude entry required!", MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
  return false;
}

// The neighbour look-up of the form's mark at a position; the run flag
// shown, a message of the look-up shown.
NeighborLookUpResult LookUpNeighbors(frmDescription* form, const std::string& lat,
                                     const std::string& lon) {
  frmPosition* pos = form->Position();
  DescFormModel& m = form->Model();
  NeighborLookUp in;
  in.lat = lat;
  in.lon = lon;
  in.latHemi = BoxText(pos->txtHemi1->text());
  in.lonHemi = BoxText(pos->txtHemi2->text());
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
  return r;
}

}  // namespace

void ShowNeighbors(frmDescription* form) {
  std::string lat, lon;
  if (!FormPosition(form, lat, lon)) return;
  DescFormModel& m = form->Model();
  const NeighborLookUpResult r = LookUpNeighbors(form, lat, lon);
  if (r.result.empty()) return;
  const QPointer<frmEdit> w = KeyViewer(form, r.result, "Neighbors For " + m.Text("txtDesignation"), "PID");
  const QRect screen = QApplication::primaryScreen()->geometry();
  w->resize(std::min(TwipsToPixels(16100), screen.width()), w->height());
  w->Tag.clear();
  // The close box unloads the window: no pick.
  if (!w->ShowModal() || !w) return;
  const std::string picked = w->Tag;
  if (!TrimBlanks(m.Text("txtPid")).empty() || !IsValidPid(picked)) return;
  m.SetText("txtPid", picked);
  m.SetText("cboDRCode", "R");
  m.SetText("cboRecCode", "M");
  CurDesc.DRCode = "R";
  CurDesc.RecCode = "M";
  // The layout of a modification only: a new mark's typed monument boxes
  // stay (the question F5 answers is whether this new mark is stored).
  m.LayOutMode(4);
  form->ShowModel();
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
  frmEdit* w = KeyViewer(form, r.text, "Discrep", "View");
  w->show();
  w->raise();
}

void UpdateForm(frmDescription* form, const std::vector<DiscrepPick>& rows) {
  if (rows.empty()) return;
  // A database value holding "@" is refused where it enters the form: the
  // box keeps its text and the item is named.
  std::vector<DiscrepPick> taken;
  std::string refused;
  for (const DiscrepPick& row : rows) {
    if (row.use == "YES" && HoldsRecordEnd(row.database)) {
      refused += (refused.empty() ? "" : ", ") + row.label;
      continue;
    }
    taken.push_back(row);
  }
  for (const auto& [box, text] : UpdateFormTexts(taken)) SetFormBox(form, box, text);
  form->ShowModel();
  if (!refused.empty())
    MsgBox(std::string(kMsgRecordEndRefused) + "\r\nNot taken from the database: " + refused + ".", MsgButtons::Ok,
           MsgIcon::Exclamation);
}

// --- The description window's look-up buttons and function keys ---------------

namespace {

// The download options with Heading and Position checked (Text as given, or
// as it was); false when the user backed out or chose nothing.
bool AskDownloadParts(frmDescription* form, std::optional<bool> text, bool& heading,
                      bool& position, bool& withText) {
  dlgIntOpt* d = IntOptDialog(form);
  d->chkHeading->setChecked(true);
  d->chkPosition->setChecked(true);
  if (text) d->chkText->setChecked(*text);
  d->Tag.clear();
  d->exec();
  heading = d->chkHeading->isChecked();
  position = d->chkPosition->isChecked();
  withText = d->chkText->isChecked();
  return !d->Tag.isEmpty() && (heading || position || withText);
}

// The one-choice picker filled with `entries`; the chosen text ("" when it
// was closed without a choice).
std::string PickOne(frmDescription* owner, const std::vector<std::string>& entries,
                    const char* caption) {
  frmOptions2* picker = Options2Form();
  picker->Clear();
  for (const std::string& e : entries) picker->AddItem(e);
  if (caption) {
    picker->resize(TwipsToPixels(6600), picker->height());
    picker->setWindowTitle(QString::fromLatin1(caption));
  }
  (void)owner;
  picker->Tag.clear();
  picker->exec();
  const std::string chosen = picker->Tag.empty() ? std::string() : picker->Choice();
  picker->Unload();
  return chosen;
}

void ShowViewer(frmDescription* form, const std::string& text, const std::string& caption) {
  frmEdit* w = KeyViewer(form, text, caption, "View");
  w->showNormal();
  w->raise();
}

void WithWaitCursor(const std::function<void()>& work) {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  work();
  QGuiApplication::restoreOverrideCursor();
}

}  // namespace

void cmdPilvor_Click(frmDescription* form) {
  DescFormModel& m = form->Model();
  const std::string drCode = m.Text("cboDRCode"), recCode = m.Text("cboRecCode");
  const std::string folder = GetSetting(strProgramTitle, "Settings", "LastDatDirectory", "");
  FileDialogRequest req;
  req.title = "Open Pilvor File";
  req.filter = "Data Files (*.dat)|*.dat";
  req.fileName = GetSetting(strProgramTitle, "Settings", "LastDatFullName", "");
  req.folder = folder;
  req.defaultExt = "dat";
  const std::string chosen = Prompts().openFile(req);
  if (chosen.empty()) return;
  bool heading = false, position = false, text = false;
  if (!AskDownloadParts(form, std::nullopt, heading, position, text)) return;
  SaveSetting(strProgramTitle, "Settings", "LastDatDirectory", folder);
  SaveSetting(strProgramTitle, "Settings", "LastDatFullName", chosen);

  std::string pid = TrimBlanks(m.Text("txtPid"));
  if (pid.empty()) {
    std::vector<std::string> marks;
    const std::string why = ListDatasheetMarks(chosen, marks);
    if (!why.empty()) {
      MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, "Error ");
      return;
    }
    if (!marks.empty()) marks.erase(marks.begin());  // entries from 1
    SortByColumn(marks, 8);
    // Closing the picker without a choice imports nothing.
    pid = PickOne(form, marks, nullptr).substr(0, 6);
    if (TrimBlanks(pid).empty()) return;
  }
  std::string bytes, error;
  WithWaitCursor([&] {
    error = ReadWholeFile(chosen, bytes);
    if (!error.empty()) return;
    const std::vector<std::string> lines = SplitDatasheetFile(bytes);
    // The parse fills CurDesc field by field: on a failure the record the
    // form was loaded from is put back, so no half-filled mark is left.
    const DescRecord before = CurDesc;
    // What the user gave the form stays where the datasheet sets nothing.
    form->CopyEnteredBoxesInto(CurDesc);
    const DescRecord entered = CurDesc;
    ParseDatasheet(pid, lines, 0, position, heading, text, error);
    if (error.empty()) error = DatasheetRefusal(pid, CurDesc, position);
    // A datasheet that brings "@" is refused where it enters, as the
    // imports leave it out: the form stays as it was.
    if (error.empty() && !RecordEndBrought(entered, CurDesc).empty()) error = SkippedDatasheetMessage(pid);
    if (!error.empty()) CurDesc = before;
  });
  if (!error.empty()) {
    MsgBox(error);
  } else {
    form->LoadForm();
  }
  m.SetText("cboDRCode", drCode);
  m.SetText("cboRecCode", recCode);
  form->ShowModel();
}

void cmdGetFromWeb_Click(frmDescription* form) {
  DescFormModel& m = form->Model();
  bool heading = false, position = false, text = false;
  if (!AskDownloadParts(form, false, heading, position, text)) return;
  if (TrimBlanks(m.Text("txtPid")).empty()) {
    const std::string state = TrimBlanks(m.Text("cboState"));
    const std::string county = TrimBlanks(m.Text("cboCounty"));
    if (state.empty() || county.empty()) {
      MsgBox("You must enter either a PID or the State and County", MsgButtons::Ok, MsgIcon::None,
             "Get From Web");
      return;
    }
    std::string code;
    LookupCountyCode(m.Text("cboState"), m.Text("cboCounty"), code);
    if (Val(code) == 0) {
      MsgBox("Invalid Fips Code!");
      return;
    }
    std::string reply, error;
    WithWaitCursor([&] {
      FetchUrl(AgencyUrl("/cgi-bin/get_mark_list.prl",
                         {{"1", "COUNTY"}, {"2", m.Text("cboState")}, {"3", code}, {"4", "X-0-0"}}),
               reply, error);
    });
    if (!error.empty()) {
      MsgBox(error, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
      return;
    }
    m.SetText("txtPid", PickOne(form, CountyMarkList(reply), "Select Station:").substr(0, 6));
    form->ShowModel();
  }
  const std::string pid = m.Text("txtPid");
  if (pid.empty()) return;
  if (!IsValidPid(TrimBlanks(pid))) {
    MsgBox("Invalid PID: " + pid, MsgButtons::Ok, MsgIcon::None, "Get From Web");
    return;
  }
  std::string reply, error;
  WithWaitCursor([&] {
    FetchUrl(AgencyUrl("/cgi-bin/ds_mark.prl", {{"PidBox", TrimBlanks(pid)}}), reply, error);
  });
  if (!error.empty()) {
    MsgBox(error, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
    return;
  }
  const std::vector<std::string> lines = SplitDatasheetFile(ReplaceAll(reply, "\r\n", "\n"));
  // The parse fills CurDesc field by field: on a failure the record is put
  // back and the form left as it was.
  const DescRecord before = CurDesc;
  // What the user gave the form stays where the datasheet sets nothing.
  form->CopyEnteredBoxesInto(CurDesc);
  const DescRecord entered = CurDesc;
  ParseDatasheet(TrimBlanks(pid), lines, 0, position, heading, text, error);
  // A datasheet of another PID, or one whose position line does not read
  // whole (a reply cut short), gives the form nothing.
  if (error.empty()) error = DatasheetRefusal(pid, CurDesc, position);
  // A datasheet that brings "@" is refused where it enters, as the imports
  // leave it out: the form stays as it was.
  if (error.empty() && !RecordEndBrought(entered, CurDesc).empty()) error = SkippedDatasheetMessage(pid);
  if (!error.empty()) {
    CurDesc = before;
    MsgBox(error);
    return;
  }
  if (heading) {
    CurDesc.DRCode = "R";
    CurDesc.RecCode = "M";
    CurDesc.DateRecovered = "        ";
    CurDesc.Condition = " ";
  }
  form->LoadForm();
}

void cmdView_Click(frmDescription* form) {
  DescFormModel& m = form->Model();
  const std::string ssnText = TrimBlanks(m.Text("cboSSN"));
  const int SSN = WholeNumberOf(ssnText).value_or(0);
  if (SSN <= 0 || SSN > 9999) return;
  // The datasheet's scratch file may be a viewer's changed text (the plot's
  // datasheet): asked about before anything is saved or written.
  const std::filesystem::path scratch = ScratchFolder() / "temp.$$$";
  const ViewedFilesRewrite rewrite({scratch.string()});
  if (!rewrite.Released()) return;
  if (!form->SaveData()) return;
  m.SetText("cboSSN", FormatNumber(SSN, "0000"));
  form->ShowModel();
  std::int16_t notFound = 0;
  ReadDescRecord(strDesFileName, notFound, SSN);
  const std::string pid = TrimBlanks(CurDesc.PID.str());
  std::ostringstream text;
  DatasheetTextSink sink(text);
  std::string why = WriteDatasheet(pid.empty() ? "      " : CurDesc.PID.str(), sink);
  if (why.empty()) why = ReplaceFileSafely(scratch, text.str(), OldVersion::Delete);
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, "View Datasheet");
    return;
  }
  frmEdit* w = NewEditWindow(form);
  // The scratch file it shows, by name; the caption names the mark.
  w->Fill(text.str(), "View", scratch.string(), "Description for " + CurDesc.Designation.str(),
          frmEdit::CaptionLasts::WhileFileShows);
  w->setWindowState(Qt::WindowNoState);
  w->resize(TwipsToPixels(10300), TwipsToPixels(12000));
  w->ShowModal();
}

void DescriptionFunctionKey(frmDescription* form, int KeyCode) {
  DescFormModel& m = form->Model();
  const std::string designation = m.Text("txtDesignation");
  const std::string pidBox = m.Text("txtPid");
  const std::string pid = TrimBlanks(pidBox);
  switch (KeyCode) {
    case 112:  // F1: the program's help
      if (DescriptionHelp) DescriptionHelp();
      return;
    case 115: {  // F4: the mark's findings in the error listing
      std::string listing;
      if (strErrFileName.empty() || !disk::Exists(strErrFileName)) return;
      std::string error = ReadWholeFile(strErrFileName, listing);
      std::string blocks;
      if (error.empty()) blocks = MarkErrorBlocks(listing, m.Text("cboSSN"), error);
      if (!error.empty()) {
        MsgBox("\r\n" + error, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
        return;
      }
      ShowViewer(form, blocks, "Errors For " + designation);
      return;
    }
    case 116:
      ShowNeighbors(form);
      return;
    case 117:  // F6
    case 118:  // F7
      if (pid.empty()) {
        MsgBox("PID required!", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
        return;
      }
      if (m.Text("cboDRCode") != "R") return;
      if (!IsValidPid(pid)) {
        MsgBox("Invalid PID: " + pid, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
        return;
      }
      if (KeyCode == 117) {
        GetDiscrepancies(form, pid);
        return;
      }
      if (DiscrepancyListing) {
        std::string error, shown;
        FetchMarkDataForCompare(pid, error, shown);
        if (!shown.empty()) MsgBox(shown, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
        if (!error.empty()) return;
        UpdateForm(form, DiscrepancyListing(form));
      }
      return;
    case 119: {  // F8
      if (!pid.empty()) {
        if (!IsValidPid(pid)) {
          MsgBox("Invalid PID: " + pid, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
          return;
        }
        std::string reply, error;
        WithWaitCursor([&] {
          FetchUrl(AgencyUrl("/cgi-bin/ds_mark.prl", {{"PidBox", pid}}), reply, error);
        });
        if (!error.empty()) {
          MsgBox(error, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
          return;
        }
        ShowViewer(form, DatasheetLinesOfPid(reply, pid), "QZV Datasheet for " + pidBox);
        return;
      }
      std::string lat, lon;
      if (!FormPosition(form, lat, lon)) return;
      const NeighborLookUpResult r = LookUpNeighbors(form, lat, lon);
      if (r.result.empty()) return;
      std::vector<std::string> lines;
      std::size_t from = 0;
      while (from <= r.result.size()) {
        const std::size_t at = r.result.find("\r\n", from);
        lines.push_back(r.result.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 2;
      }
      frmListings* list = ListingsForm();
      list->Clear();
      for (std::size_t i = 5; i < lines.size(); ++i)
        list->AddItem(lines[i].substr(0, 6) + " " +
                      TrimBlanks(std::string_view(lines[i]).substr(std::min<std::size_t>(23, lines[i].size()), 50)));
      ListingsLayout layout{"Marks near this location", 5280};
      layout.centreDown = true;
      // Left with Esc or the close box, the list gives nothing: the PID box
      // stays as it was, whatever was selected.
      const bool okay = list->ShowLaidOut(form, layout);
      const std::vector<std::string> picked = list->Selected();
      if (okay && !picked.empty()) {
        m.SetText("txtPid", picked.front().substr(0, 6));
        form->ShowModel();
      }
      return;
    }
    case 120:  // F9: saved without checks, the windows emptied
      if (!form->SaveData()) return;
      form->Clearform();
      form->Position()->Clearform();
      m.Tag.clear();
      form->TextWindow()->Tag.clear();
      form->ShowModel();
      return;
    case 121: {  // F10: every box shown, or the window's layout back
      // blnAllBoxesShown: true while every box is shown. The first press
      // remembers which controls were hidden; the second lays the mode out
      // again and, for the same mark in the same mode, hides exactly those
      // (rules beyond the mode's layout, such as the surface setting's
      // rod/pipe frame, are kept so). A rod/pipe frame whose setting was
      // changed in between keeps what the setting's handler made of it.
      if (form->property("blnAllBoxesShown").toBool()) {
        form->setProperty("blnAllBoxesShown", false);
        form->SetDescMode();
        if (m.intDescMode == form->property("pvF10Mode").toInt() &&
            m.Text("cboSSN") == form->property("pvF10SSN").toString().toStdString()) {
          const QStringList hidden = form->property("pvHiddenBeforeF10").toStringList();
          const bool settingKept =
              m.Text("cboSurfSet") == form->property("pvF10Setting").toString().toStdString();
          for (const QString& name : form->property("pvShownByF10").toStringList()) {
            if (name == "fraRodPipe" && !settingKept) continue;
            m.SetVisible(name.toStdString(), !hidden.contains(name));
          }
        }
        form->ShowModel();
        return;
      }
      form->setProperty("blnAllBoxesShown", true);
      QStringList shown, hidden;
      for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->window() != form) continue;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QFrame*>(w) || qobject_cast<QGroupBox*>(w) ||
            qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w)) {
          const std::string name = w->objectName().toStdString();
          shown << w->objectName();
          if (!m.Visible(name) || w->isHidden()) hidden << w->objectName();
          m.SetVisible(name, true);
        }
      }
      for (const char* menu : {"mnuNotRec", "mnuRecvd"}) {
        shown << menu;
        if (!m.Visible(menu)) hidden << menu;
        m.SetVisible(menu, true);
      }
      form->setProperty("pvShownByF10", shown);
      form->setProperty("pvHiddenBeforeF10", hidden);
      form->setProperty("pvF10Mode", static_cast<int>(m.intDescMode));
      form->setProperty("pvF10Setting", QString::fromStdString(m.Text("cboSurfSet")));
      form->setProperty("pvF10SSN", QString::fromStdString(m.Text("cboSSN")));
      form->ShowModel();
      return;
    }
    case 122: {  // F11
      if (pid.empty()) {
        MsgBox("PID required!", MsgButtons::Ok, MsgIcon::Exclamation,
               "View Historical Text For Any Mark");
        return;
      }
      if (!IsValidPid(pid)) {
        MsgBox("Invalid PID: " + pid, MsgButtons::Ok, MsgIcon::None,
               "View Historical Text For Any Mark");
        return;
      }
      std::string text, error;
      WithWaitCursor([&] { GetPidDescription(pid, text, error); });
      if (!error.empty()) {
        MsgBox(error, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
        return;
      }
      ShowViewer(form, text, "Historical Text For " + designation);
      return;
    }
    default:
      return;
  }
}

namespace {

// F7's list: the list window in its discrepancy mode, owned by the form. The
// rows of a list ended by Okay with rows; none after Cancel, the close box or
// an empty list.
std::vector<DiscrepPick> ShowDiscrepancyList(frmDescription* form) {
  QPointer<frmListView> list = ListViewWindow();
  list->strFunction = "Discrepancy";
  // Okay writes the form's mark back: only over the mark as the form read it.
  const QPointer<frmDescription> owner(form);
  list->writeDiscrepancyMark = [owner]() -> std::string {
    return owner ? owner->WriteHeldMark() : std::string("The description window is closed: nothing written.");
  };
  // Esc hides the list and leaves its Tag: an earlier list's Okay must not
  // make this one apply its rows.
  list->Tag.clear();
  list->SetUpForm();
  list->ShowModal(form);
  if (list) list->writeDiscrepancyMark = nullptr;
  std::vector<DiscrepPick> rows;
  if (!list || list->Tag.empty()) return rows;
  for (int r = 0; r < list->NumRows; ++r) {
    const std::vector<std::string> cells = list->RowCells(r);
    if (cells.size() >= 4) rows.push_back({cells[0], cells[2], cells[3]});
  }
  return rows;
}

}  // namespace

std::function<std::vector<DiscrepPick>(frmDescription*)> DiscrepancyListing = ShowDiscrepancyList;
std::function<void()> DescriptionHelp;

void InstallDescriptionCommands(frmDescription* form) {
  InstallNeighborLookUp(form);
  form->functionKeys = [form](int KeyCode, int) { DescriptionFunctionKey(form, KeyCode); };
  if (form->property("pvLookUpsInstalled").toBool()) return;
  form->setProperty("pvLookUpsInstalled", true);
  // Each starts from the window's own mark, whatever another window read
  // into CurDesc meanwhile.
  QObject::connect(form->cmdPilvor, &QPushButton::clicked, form, [form] {
    form->HoldMark();
    cmdPilvor_Click(form);
    form->TakeBackMark();
  });
  QObject::connect(form->cmdGetFromWeb, &QPushButton::clicked, form, [form] {
    form->HoldMark();
    cmdGetFromWeb_Click(form);
    form->TakeBackMark();
  });
  QObject::connect(form->cmdView, &QPushButton::clicked, form, [form] {
    form->HoldMark();
    cmdView_Click(form);
  });
}
