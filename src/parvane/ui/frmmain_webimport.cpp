// File > Import > From Internet (by list of PIDs, project, location and
// radius, county, project limits) and Tools > Get PIDs from Load File /
// Restart File: the handlers gather the dialogs; datasheet/webimport.h does
// the work.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <functional>

#include "datasheet/ui/dlgIntOpt.h"
#include "datasheet/ui/webui.h"
#include "datasheet/webimport.h"
#include "datasheet/webrequest.h"
#include "desctext/ui/choicedialogs.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/frmEdit.h"
#include "parvane/ui/frmmain.h"
#include "store/ui/projectchanged.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/lookups.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "store/texthelpers.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/placement.h"
#include "store/ui/textview.h"

namespace {

const char* const kTitle = "Parvane";

// What the five commands say differently.
struct ImportTexts {
  const char* ssnTitle;         // title of the starting-SSN prompt
  bool defaultFrom1001;         // an empty project offers 1001
  const char* caption;          // processing window
  const char* downloadTitle;    // title of a download error
  const char* retrieving;       // lblProcessing / lblInfo while downloading
  const char* retrievingInfo;
  const char* saving;           // lblProcessing / lblInfo while saving
  const char* savingInfo;       // null: lblInfo hidden
  const char* narrow;           // the request after "Over 1000 marks found."
  bool byPids;
  bool byCounty;
};

const ImportTexts kByPids{"Input From Internet", false, "Import from Internet by PIDS",
                          "Import from Internet by PIDS", "Retrieving data ...", "Please wait...",
                          "Saving data to file", "Please wait...", "", true, false};
const ImportTexts kByProject{"Input From .dat", true, "Import from Internet by Project",
                             "Import from Internet by Project", "Retrieving data", "Please wait...",
                             "Saving data to file", "Please wait...", "Select a smaller project!", false,
                             false};
const ImportTexts kByLocation{"Input From .dat", false, "Import from Internet by Lat, Lon, Radius",
                              "Import from Internet by Lat, Lon, Radius", "Retrieving data", "Please wait ...",
                              "Saving data to file", "Please wait...", "Select a smaller radius!", false,
                              false};
const ImportTexts kByCounty{"Input From .dat", false, "Import by County", "Import from Internet by County",
                            "Retrieving data.", "Please wait...", "Saving data to file...", nullptr, "",
                            false, true};
const ImportTexts kByLimits{"Input From .dat", false, "Import from Internet by Project Limits",
                            "Import from Internet by Project Limits", "Retrieving data", "Please wait...",
                            "Saving data to file.", "Please wait...", "Select a smaller area!", false, false};

// S1: the starting SSN; 0 ends the command.
int AskStartingSsn(const ImportTexts& t) {
  const int highest = HighestSsnUsed();
  const int offered = t.defaultFrom1001 && highest < 1 ? 1001 : highest + 1;
  std::string answer;
  if (!Prompts().input(StartingSsnPrompt(highest), t.ssnTitle, NumberText(offered), answer)) return 0;
  return StartingSsnFromAnswer(answer);
}

// S2: the download options; false ends the command.
bool AskImportChoices(QWidget* owner, ImportChoices& choices) {
  dlgIntOpt* d = IntOptDialog(owner);
  for (QCheckBox* b : {d->chkHeading, d->chkPosition, d->chkText}) b->setChecked(true);
  d->exec();
  choices.heading = d->chkHeading->isChecked();
  choices.position = d->chkPosition->isChecked();
  choices.text = d->chkText->isChecked();
  return !d->Tag.isEmpty() && (choices.heading || choices.position || choices.text);
}

// S3: the type of control; "" ends the command.
std::string AskTypeOfControl(QWidget* owner) {
  dlgTypeControl* d = TypeControlDialog(owner);
  d->exec();
  return d->Tag;
}

// S4: the PIDs of a mark list; false ends the command (the message shown).
bool FetchMarkList(const std::string& url, const ImportTexts& t, std::vector<std::string>& pids) {
  std::string reply, error;
  FetchUrl(url, reply, error);
  if (!error.empty()) {
    MsgBox(error, MsgButtons::Ok, MsgIcon::None, kTitle);
    return false;
  }
  if (!ReadMarkList(reply, pids)) {
    MsgBox(std::string("Over 1000 marks found.\r\n") + t.narrow, MsgButtons::Ok, MsgIcon::None, kTitle);
    return false;
  }
  if (pids.empty()) {
    MsgBox("No marks found!", MsgButtons::Ok, MsgIcon::Critical, "Import From Internet");
    return false;
  }
  return MsgBox(NumberText(static_cast<double>(pids.size())) + " marks found.\r\nContinue?",
                MsgButtons::YesNo, MsgIcon::None, "Get Descriptions from QZV") == MsgResult::Yes;
}

void HideProcessing() {
  ProcessingDialog()->hide();
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// S5 to S8 for every command.
void RunWebImport(frmMain& w, const std::vector<std::string>& pids, const ImportChoices& choices,
                  int startSsn, const ImportTexts& t) {
  dlgProcessing* d = ProcessingDialog();
  d->setWindowTitle(t.caption);
  d->lblProcessing->setText(t.retrieving);
  d->lblInfo->setText(t.retrievingInfo);
  d->lblInfo->setVisible(true);
  d->Prgb->setMaximum(static_cast<int>(pids.size()));
  d->Prgb->setValue(1);
  d->show();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  WebImportHooks hooks;
  hooks.progress = ProcessingProgress();
  hooks.saving = [d, &t] {
    d->lblProcessing->setText(t.saving);
    if (t.savingInfo) d->lblInfo->setText(t.savingInfo);
    else d->lblInfo->setVisible(false);
    d->repaint();
  };
  hooks.confirmReplace = [](const std::vector<std::string>& marks, int start) {
    // Yes replaces marks: No is the default, so Enter keeps them.
    return MsgBox(ReplaceMarksQuestion(marks, start), MsgButtons::YesNoDefaultNo, MsgIcon::Exclamation,
                  kTitle) == MsgResult::Yes;
  };
  // A typed PID the project already holds: replace that mark, or skip it
  // (No, the default, keeps the mark). The query imports ask once for all
  // such PIDs of the run: Yes replaces, No skips them, Cancel imports
  // nothing.
  if (t.byPids)
    hooks.confirmHeldPid = [](const HeldMark& held) {
      return MsgBox(HeldPidQuestion(held), MsgButtons::YesNoDefaultNo, MsgIcon::Exclamation, kTitle) ==
             MsgResult::Yes;
    };
  else
    hooks.confirmHeldPids = [](const std::vector<HeldMark>& held) { return AskHeldPids(held, kTitle); };
  hooks.skipped = [](const std::string& message) {
    MsgBox(message, MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
  };
  const WebImportOutcome out = ImportDatasheets(pids, choices, startSsn, hooks);
  if (!out.downloadError.empty()) {
    HideProcessing();
    MsgBox(out.downloadError, MsgButtons::Ok, MsgIcon::Critical, t.downloadTitle);
    return;
  }
  if (t.byPids && out.located == 0) {
    MsgBox("No data returned!", MsgButtons::Ok, MsgIcon::None, kTitle);
    HideProcessing();
    return;
  }
  // A reply without a datasheet imports nothing: the query imports say so
  // too (the project was indexed again, and the mark list is reloaded).
  if (out.located == 0 && out.writeError.empty()) {
    if (w.LoadSSNBox) w.LoadSSNBox();
    HideProcessing();
    MsgBox("No data returned!", MsgButtons::Ok, MsgIcon::None, kTitle);
    return;
  }
  if (out.declined) {
    HideProcessing();
    return;
  }
  if (!out.writeError.empty()) {
    // Marks written before the stop (past SSN 9999) stay written: the
    // message counts them and the mark list shows them.
    std::string said = out.writeError;
    if (out.written > 0) {
      said += "\r\n" + NumberText(out.written) + " marks written before the stop.";
      if (w.LoadSSNBox) w.LoadSSNBox();
      NotifyProjectChanged();
    }
    HideProcessing();
    if (t.byCounty) MsgBox(said, MsgButtons::Ok, MsgIcon::Critical, "Import from Internet by County");
    else if (t.byPids) MsgBox(said + "\r\n", MsgButtons::Ok, MsgIcon::Critical, "Error 0");
    else MsgBox(said + "\r\n", MsgButtons::Ok, MsgIcon::Critical, kTitle);
    return;
  }
  if (w.LoadSSNBox) w.LoadSSNBox();
  NotifyProjectChanged();
  HideProcessing();
  MsgBox(ImportDoneMessage(out), MsgButtons::Ok, MsgIcon::None, kTitle);
}

// The query imports whose position is asked first: download options, type
// of control, starting SSN, the mark list of `url(typeOfControl)`, then S5-S8.
void QueryImport(frmMain& w, const ImportTexts& t,
                 const std::function<std::string(const std::string&)>& url) {
  ImportChoices choices;
  if (!AskImportChoices(&w, choices)) return;
  const std::string control = AskTypeOfControl(&w);
  if (control.empty()) return;
  const int start = AskStartingSsn(t);
  if (start == 0) return;
  std::vector<std::string> pids;
  if (!FetchMarkList(url(control), t, pids)) return;
  RunWebImport(w, pids, choices, start, t);
}

}  // namespace

void frmMain::ConnectWebImports() {
  struct Item {
    const char* name;
    void (frmMain::*run)();
  };
  for (const Item& i : {Item{"mnuImpIntPIDs", &frmMain::mnuImpIntPIDs_Click},
                        Item{"mnuImportByProj", &frmMain::mnuImportByProj_Click},
                        Item{"mnuImptByLoc", &frmMain::mnuImptByLoc_Click},
                        Item{"mnuImptCounty", &frmMain::mnuImptCounty_Click},
                        Item{"mnuImptProjLim", &frmMain::mnuImptProjLim_Click},
                        Item{"GetPIDsLd", &frmMain::GetPIDsLd_Click},
                        Item{"mnuGetPIDSRst", &frmMain::mnuGetPIDSRst_Click}}) {
    QAction* a = action(i.name);
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, i.run);
  }
}

void frmMain::mnuImpIntPIDs_Click() {
  const int start = AskStartingSsn(kByPids);
  if (start == 0) return;
  ImportChoices choices;
  if (!AskImportChoices(this, choices)) return;
  // The PID list is typed into the shared viewer: a changed text it shows
  // is asked about first.
  if (!ReleaseEditWindowText()) return;
  frmEdit* editor = EditWindow();
  editor->setWindowState(Qt::WindowNoState);
  if (windowState() == Qt::WindowNoState) {
    const QRect screen = QApplication::primaryScreen()->geometry();
    // 1,056 twips, widened to what the window needs to show its OK button.
    editor->resize(std::max(TwipsToPixels(1056), editor->minimumSizeHint().width()), screen.height() / 2);
    editor->move((screen.width() - editor->width()) / 2, screen.height() / 4);
  }
  editor->Fill("", "PIDList", "", "");
  // The close box unloads the window with what was typed in it.
  if (!editor->ShowModal()) return;
  const std::vector<std::string> pids = PidListFromText(editor->Text());
  if (pids.empty()) return;
  if (static_cast<int>(pids.size()) > kMaxImportPids) {
    MsgBox("Too many PIDs!", MsgButtons::Ok, MsgIcon::None, "Get data from internet");
    return;
  }
  RunWebImport(*this, pids, choices, start, kByPids);
}

void frmMain::mnuImportByProj_Click() {
  std::string project;
  Prompts().input("Enter Project ID:\r\nExample: L26500/15", "Import From Internet by Project ID", "",
                  project);
  for (char& c : project)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (project.empty()) return;
  const int start = AskStartingSsn(kByProject);
  if (start == 0) return;
  ImportChoices choices;
  if (!AskImportChoices(this, choices)) return;
  const std::string control = AskTypeOfControl(this);
  if (control.empty()) return;
  std::vector<std::string> pids;
  if (!FetchMarkList(ProjectMarkListUrl(project, control), kByProject, pids)) return;
  RunWebImport(*this, pids, choices, start, kByProject);
}

void frmMain::mnuImptByLoc_Click() {
  dlgLatLonRad* d = LatLonRadDialog(this);
  d->setWindowTitle("Import By Location");
  d->exec();
  if (d->Tag.isEmpty()) return;
  const std::string lat = BoxText(d->Text1[0]->text());
  const std::string lon = BoxText(d->Text1[1]->text());
  const std::string radius = BoxText(d->Text1[2]->text());
  const char* title = "Import by Lat, Lon, Radius";
  if (!IsValidDMS(lat.size() > 1 ? lat.substr(1) : "", 90)) {
    MsgBox("Invalid latitude!", MsgButtons::Ok, MsgIcon::Critical, title);
    return;
  }
  if (!IsValidDMS(lon.size() > 1 ? lon.substr(1) : "", 360)) {
    MsgBox("Invalid longitude!", MsgButtons::Ok, MsgIcon::Critical, title);
    return;
  }
  if (Val(radius) > 20) {
    MsgBox("Invalid Radius!", MsgButtons::Ok, MsgIcon::Critical, title);
    return;
  }
  QueryImport(*this, kByLocation,
              [&](const std::string& control) { return RadiusMarkListUrl(lat, lon, radius, control); });
}

void frmMain::mnuImptCounty_Click() {
  std::vector<std::string> lines;
  std::string error;
  const std::filesystem::path table = ResolveSupportFile(strSupportPath, "Country.dat");
  ReadLines(table.string(), lines, error);
  frmOptions* picker = OptionsForm();
  picker->Clear();
  for (const std::string& line : lines) {
    const std::string t = TrimBlanks(line);
    if (t.rfind("RB", 0) == 0 && t.size() > 4) picker->AddItem(t.substr(4));
  }
  picker->cboChoices->setEditText(ShownText(strDefState));
  picker->setWindowTitle("Select State:");
  picker->exec();
  const std::string state = picker->Choice().substr(0, 2);
  picker->Clear();
  bool inState = false;
  for (const std::string& line : lines) {
    if (line.rfind("RA", 0) == 0 || line.rfind("RB", 0) == 0) inState = false;
    if (line.rfind("RB", 0) == 0 && line.size() >= 6 && line.substr(4, 2) == state) {
      inState = true;
      continue;
    }
    if (inState && line.rfind("RC", 0) == 0 && line.size() > 8) picker->AddItem(line.substr(8));
  }
  picker->setWindowTitle("Select County:");
  picker->exec();
  const std::string county = picker->Choice();
  std::string code;
  LookupCountyCode(state, TrimBlanks(county), code);
  if (Val(code) == 0) {
    MsgBox("Invalid Fips Code!", MsgButtons::Ok, MsgIcon::None, kTitle);
    return;
  }
  ImportChoices choices;
  if (!AskImportChoices(this, choices)) return;
  const std::string control = AskTypeOfControl(this);
  if (control.empty()) return;
  std::string reply;
  FetchUrl(CountyMarkListUrl(state, code, control), reply, error);
  if (!TrimBlanks(error).empty()) {
    MsgBox(error, MsgButtons::Ok, MsgIcon::None, kTitle);
    return;
  }
  frmListings* list = ListingsForm();
  list->Clear();
  for (const std::string& entry : ReadCountyMarkList(reply)) list->AddItem(entry);
  ListingsLayout layout{"Select Station(s) to import:", 4752};
  layout.centreAcross = true;
  const bool okay = list->ShowLaidOut(nullptr, layout);
  if (list->lstChoices->count() == 0) return;
  // Esc or the close box ends the import, whatever was selected.
  if (!okay) return;
  std::vector<std::string> pids;
  for (const std::string& entry : list->Selected()) pids.push_back(entry.substr(0, 6));
  if (static_cast<int>(pids.size()) > kMaxImportPids) {
    MsgBox(NumberText(static_cast<double>(pids.size())) + " marks found.\r\nSelect fewer marks!",
           MsgButtons::Ok, MsgIcon::None, kTitle);
    return;
  }
  if (pids.empty()) {
    MsgBox("No marks found!", MsgButtons::Ok, MsgIcon::Critical, "Import From Internet");
    return;
  }
  if (MsgBox(NumberText(static_cast<double>(pids.size())) + " marks found.\r\nContinue?", MsgButtons::YesNo,
             MsgIcon::None, "Get Descriptions from QZV") != MsgResult::Yes)
    return;
  const int start = AskStartingSsn(kByCounty);
  if (start == 0) return;
  RunWebImport(*this, pids, choices, start, kByCounty);
}

void frmMain::mnuImptProjLim_Click() {
  intSSNIndex[0] = 1;
  int16_t notFound = 1;
  ReadDescRecord(strDesFileName, notFound, 0);
  ProjectLimits limits;
  if (notFound != 0 || !ReadProjectLimits(CurDesc, limits)) {
    MsgBox("Invalid project limits!", MsgButtons::Ok, MsgIcon::None, "Import From Internet");
    return;
  }
  QueryImport(*this, kByLimits, [&](const std::string& control) {
    return LimitsMarkListUrl(limits.lowLat, limits.lowLon, limits.highLat, limits.highLon, control);
  });
}

void frmMain::GetPIDsLd_Click() {
  FileDialogRequest req;
  req.title = "Open Load File";
  req.folder = GetSetting(kTitle, "Settings", "LastDesDirectory", "");
  req.filter = "Load Files (*.ld)|*.ld|All Files (*.*)|*.*";
  req.defaultExt = "ld";
  const std::string path = Prompts().openFile(req);
  if (path.empty()) return;
  // The error file is also where Check D-File lists its findings (View >
  // Errors, F4): another command's listing already in it is replaced only
  // when the user says so (this command's own, from a run before, is not
  // asked about). The listing is replaced only while it is still the one
  // decided on.
  StampedRead listingSeen;
  const bool seen = ReadStamped(strErrFileName, listingSeen).empty();
  if (disk::Size(strErrFileName) > 0) {
    const bool ours = seen && IsLoadFileListing(listingSeen.bytes);
    if (!ours && MsgBox(LoadListingReplaceQuestion(strErrFileName), MsgButtons::YesNoDefaultNo,
                        MsgIcon::Exclamation, kTitle) != MsgResult::Yes)
      return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const PidCopyOutcome out = GetPidsFromLoadFile(path, strErrFileName, seen ? &listingSeen : nullptr);
  QApplication::restoreOverrideCursor();
  if (!out.error.empty()) {
    // PIDs written before the stop stay written: the box counts them, and a
    // listing that could not be put in its file is shown instead.
    MsgBox(out.error + (out.count > 0 ? "\r\n" + NumberText(out.count) + " PIDs loaded" : ""),
           MsgButtons::Ok, MsgIcon::Critical, kTitle);
    if (!out.listing.empty()) ViewTextReadOnly({"", out.listing}, this);
    return;
  }
  std::string named;
  for (const std::string& line : out.named) named += "\r\n" + line;
  MsgBox(NumberText(out.count) + " PIDs loaded" + named, MsgButtons::Ok, MsgIcon::None, kTitle);
}

void frmMain::mnuGetPIDSRst_Click() {
  FileDialogRequest req;
  req.title = "Load PIDs From Restart File";
  req.folder = GetSetting(kTitle, "Settings", "LastDesDirectory", "");
  req.filter = "Restart File (*.restart)|*.restart";
  req.defaultExt = "restart";
  const std::string path = Prompts().openFile(req);
  if (path.empty()) return;
  const PidCopyOutcome out = GetPidsFromRestartFile(path);
  std::string named;
  for (const std::string& line : out.named) named += "\r\n" + line;
  if (!out.error.empty()) {
    MsgBox(out.error + (out.count > 0 ? "\r\n" + NumberText(out.count) + " PIDs updated in .des file!" : "") + named,
           MsgButtons::Ok, MsgIcon::None, kTitle);
    return;
  }
  MsgBox(NumberText(out.count) + " PIDs updated in .des file!" + named, MsgButtons::Ok, MsgIcon::None, kTitle);
}
