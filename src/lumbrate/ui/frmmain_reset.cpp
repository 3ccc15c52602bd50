// File > New and Open > ".hgz88 (Reset)" and AddResetObs: one reset mark
// collected through the general-information form and the forward and
// backward running windows, then the report and the reset observation file
// (leveling/editors/resetleveling.h).
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>

#include "leveling/editors/resetleveling.h"
#include "leveling/common/marksource.h"
#include "leveling/common/owntable.h"
#include "leveling/editors/ui/resetwindows.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/descriptionchoice.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/cp1252.h"
#include "platform/disk.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "projectforms/ui/frmDataSet.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "store/ui/placement.h"
#include "platform/fileops.h"

namespace {

const char* const kTitle = "Lumbrate";
constexpr int kRunningHeightTwips = 9015;

// The two running windows of a reset mark whose runnings disagreed beyond
// the tolerance, with every reading as typed, for the next entry of the
// same marks (the original and the reset designation); none when the last
// mark was written or given up. Owned by the main window as every running
// window is; gone with it.
struct KeptResetRunnings {
  QPointer<frmRstObs> forward, backward;
  std::string origDesig, desig;
};
KeptResetRunnings& KeptRunnings() {
  static KeptResetRunnings kept;
  return kept;
}
void DropKeptRunnings() {
  KeptResetRunnings& kept = KeptRunnings();
  delete kept.forward.data();
  delete kept.backward.data();
  kept = {};
}
PV_PROGRAM_STATE(DropKeptRunnings);

FileDialogRequest ResetFileDialog(const std::string& title) {
  FileDialogRequest req;
  req.title = title;
  req.folder = GetSetting(kTitle, "Settings", "RstDirectory", "");
  req.filter = "(*.hgz88)|*.hgz88";
  req.defaultExt = "hgz88";
  return req;
}

void RememberResetFolder(const std::string& resetFile) {
  SaveSetting(kTitle, "Settings", "RstDirectory", FolderOf(resetFile));
  SyncSettings(kTitle);
}

// What the reset mark's description file passes on to the reset forms: the
// settings its load would save, a project header's title and state.
struct ResetDescription {
  std::map<std::string, std::string> settings;
  std::string projTitle, headerState;
};
ResetDescription g_resetDescription;
void ForgetResetDescription() { g_resetDescription = {}; }
PV_PROGRAM_STATE(ForgetResetDescription);

// A "Settings" value for the reset forms: the reset's description file's
// when it gave one, else the stored one.
std::string ResetSetting(const char* key) {
  const auto it = g_resetDescription.settings.find(key);
  return it != g_resetDescription.settings.end() ? it->second : GetSetting(kTitle, "Settings", key, "");
}

// The description file of a reset mark, found as File > Open finds the
// job's, read into a table of the reset's own: the job's mark table, its
// description file, project file name and title, and the settings its
// forms take stay as they were. The reset window's designation lists offer
// the marks of the project chosen (none for another kind of file; the
// job's when the dialog is cancelled). A file that cannot be read whole
// stops the command: MarkSourceLost, naming it.
void ChooseResetDescription(frmMain* main, std::string& ext, std::string& dfile) {
  ForgetResetDescription();
  frmRstGenInfo* form = RstGenInfoForm(main);
  form->projectFile.reset();
  std::string why;
  try {
    if (!ChooseDescriptionFile(main->MRUPairs().size(), ext, dfile)) return;
    const auto table = std::make_unique<OwnMarkTable>();
    std::string message;
    why = LoadOwnMarkTable(ext, dfile, *table, message);
    if (why.empty() && !message.empty()) MsgBox(message, MsgButtons::Ok, MsgIcon::None, kTitle);
    g_resetDescription = {table->settings, table->projTitle, table->headerState};
    form->projectFile = ext == "des" ? dfile : std::string();
    // A project refused by its check is not remembered.
    if (ext == "des" && why.empty()) {
      SaveSetting(kTitle, "Settings", "LastDesFullName", dfile);
      SaveSetting(kTitle, "Settings", "LastDesDirectory", FolderOf(dfile));
      SyncSettings(kTitle);
    }
  } catch (const std::exception& e) {
    MsgBox(std::string("\r\n") + e.what(), MsgButtons::Ok, MsgIcon::None, "");
  }
  if (!why.empty()) throw MarkSourceLost(why);
}

}  // namespace

void frmMain::mnuFileNewRst_Click() {
  try {
    const std::string chosen =
        FileOnDisk(Prompts().saveFile(ResetFileDialog("Create Reset Observation File")));
    // Here a cancelled dialog is said like any other stop.
    if (chosen.empty()) throw std::runtime_error("Cancel was selected.");
    if (IsExistingFile(chosen) &&
        MsgBox("File exists.  Overwrite?", MsgButtons::YesNo, MsgIcon::None, kTitle) !=
            MsgResult::Yes)
      return;
    RememberResetFolder(chosen);
    std::string ext, dfile;
    ChooseResetDescription(this, ext, dfile);
    if (ext == "des") {
      frmRstGenInfo* form = RstGenInfoForm(this);
      const ResetDescription& d = g_resetDescription;
      form->cboState->setEditText(FromCp1252(strDefState.empty() ? d.headerState : strDefState));
      form->cboVDatum->setEditText(FromCp1252(strDefVDatum));
      form->txtCOP->setText(FromCp1252(strDefCOP));
      form->txtProjTitle->setText(FromCp1252(strProjTitle.empty() ? d.projTitle : strProjTitle));
    }
    // The new reset file and its report are the open ones once they are
    // made; until then (a stop on the way, a mark given up) the reset file
    // open before stays the open one, with its report and caption.
    const std::string previous = strRstFileName, previousReport = strRstRptFileName;
    strRstFileName = chosen;
    strRstRptFileName = ResetReportName(chosen);
    bool made = false;
    try {
      made = AddResetObs(false);
    } catch (...) {
      strRstFileName = previous;
      strRstRptFileName = previousReport;
      throw;
    }
    if (!made) {
      strRstFileName = previous;
      strRstRptFileName = previousReport;
      return;
    }
    setWindowTitle(FromPathBytes(strRstFileName + "     " + kTitle));
    SetItemEnabled("mnuEdit", true);
    MsgBox("Reset observation and reset report files created.", MsgButtons::Ok, MsgIcon::None,
           kTitle);
    SetItemEnabled("mnuCheck", true);
  } catch (const std::exception& e) {
    MsgBox(std::string(e.what()) + "\r\n", MsgButtons::Ok, MsgIcon::None, kTitle);
  }
}

void frmMain::mnuFileOpenRst_Click() {
  try {
    FileDialogRequest req = ResetFileDialog("");
    req.title = "Open .hgz88 File - " + req.folder;
    const std::string answer = Prompts().openFile(req);
    if (answer.empty()) return;
    // Kept as the file stands on disk, as every later step reads it.
    const std::string chosen = disk::Find(answer);
    // A write of the report and the file cut short is settled first, so the
    // two agree before either is read.
    if (std::string why = SettleResetFiles(ResetReportName(chosen), chosen); !why.empty()) {
      MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, "File Open");
      return;
    }
    strRstFileName = chosen;
    strRstRptFileName = ResetReportName(strRstFileName);
    RememberResetFolder(strRstFileName);
    SetItemEnabled("mnuEdit", true);
    SetItemEnabled("mnuView", true);
    std::string ext, dfile;
    ChooseResetDescription(this, ext, dfile);
    // A reset that cannot be written is said to be so now, not after a whole
    // mark has been typed: it is open for viewing.
    for (const std::string& f : {strRstFileName, strRstRptFileName}) {
      if (IsReadOnlyFile(f)) {
        MsgBox(f + "\r\nis read-only: it is open for viewing, and changes to it cannot be saved.", MsgButtons::Ok,
               MsgIcon::Information, kTitle);
        return;
      }
    }
    if (MsgBox("Add another reset mark to file?", MsgButtons::YesNo, MsgIcon::None, kTitle) !=
        MsgResult::Yes)
      return;
    if (!AddResetObs(true)) return;
    SetItemEnabled("mnuEdit", true);
    MsgBox("Reset observation and reset report files appended.", MsgButtons::Ok, MsgIcon::None,
           kTitle);
    SetItemEnabled("mnuCheck", true);
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, "File Open");
  }
}

bool frmMain::AddResetObs(bool addToFile) {
  const auto nothingWritten = [] {
    MsgBox("Reset mark not added: nothing was written.", MsgButtons::Ok, MsgIcon::None, kTitle);
    return false;
  };
  frmRstGenInfo* form = RstGenInfoForm(this);
  form->txtAccession->setText(FromCp1252(ResetSetting("Accession")));
  form->cboAgency->setEditText(FromCp1252(ResetSetting("Agency")));
  form->txtAgcyName->setText(FromCp1252(ResetSetting("AgencyFullName")));
  if (form->ShowModal().empty()) return nothingWritten();
  const ResetGeneralInfo g = form->Values();

  const std::string date = today().toString("yyyyMMdd").toStdString();
  // The runnings of the same marks that disagreed last time come back with
  // their readings, to be corrected; other marks start afresh.
  KeptResetRunnings& kept = KeptRunnings();
  const bool retry = kept.forward && kept.backward && kept.origDesig == g.cboOrigDesig && kept.desig == g.cboDesig;
  std::unique_ptr<frmRstObs> forward(retry ? kept.forward.data() : new frmRstObs(this));
  std::unique_ptr<frmRstObs> backward(retry ? kept.backward.data() : new frmRstObs(this));
  if (retry) kept = {};
  else DropKeptRunnings();
  // Readings kept for a retry stay kept when it is given up.
  const auto keep = [&] {
    KeptRunnings() = {forward.release(), backward.release(), g.cboOrigDesig, g.cboDesig};
  };
  const auto givenUp = [&] {
    if (retry) keep();
    return nothingWritten();
  };
  forward->setWindowTitle("Reset Leveling Observations - Forward Running");
  backward->setWindowTitle("Reset Leveling Observations - Backward Running");
  for (frmRstObs* w : {forward.get(), backward.get()}) {
    // A retry shows every reading as it was typed, the dates too.
    if (!retry) w->txtDate->setText(FromCp1252(date));
    w->resize(w->width(), TwipsToPixels(kRunningHeightTwips));
  }
  forward->txtRemarks[0]->setText(FromCp1252(g.cboOrigDesig));
  // Row 1 starts from the published elevation in the running's units.
  forward->SetStartingElevation(g.txtOrigElev, g.cboUnits);
  if (forward->ShowModal().empty()) return givenUp();

  QPalette pal = backward->palette();
  pal.setColor(QPalette::Window, QColor(255, 224, 192));
  backward->setPalette(pal);
  backward->txtObs->setText(forward->txtObs->text());
  backward->txtRod1Op->setText(forward->txtRod1Op->text());
  backward->txtRod2Op->setText(forward->txtRod2Op->text());
  backward->cboUnits->setEditText(forward->cboUnits->currentText());
  backward->txtRemarks[0]->setText(FromCp1252(g.cboDesig));
  backward->SetStartingElevation(g.txtNewElev, g.cboUnits);
  if (backward->ShowModal().empty()) return givenUp();

  const ResetRunning f = forward->Values(), b = backward->Values();
  const ResetClosure c = ComputeResetClosure(g, f, b);
  if (!c.passes) {
    keep();
    MsgBox(c.failure, MsgButtons::Ok, MsgIcon::None, kTitle);
    return false;
  }
  frmDataSet* data = DataSetForm(this);
  const ResetProjectData project{ToCp1252(data->cboAgency->currentText()),
                                 ToCp1252(data->txtAgcyName->text()),
                                 ToCp1252(data->cboVDatum->currentText()), strDefAgency};
  std::string obsText = ResetObsFileText(g, f, b, project, c, date);
  // Both files are this command's from the reading of either to their write
  // (no question comes in between; a box shown goes after the lock).
  FileWriteLock lock;
  FileChange newFile;
  if (std::string why = lock.take(FileOnDisk(strRstRptFileName)); !why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, kTitle);
    return false;
  }
  if (std::string why = lock.take(FileOnDisk(strRstFileName)); !why.empty()) {
    lock.release();
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, kTitle);
    return false;
  }
  if (addToFile && IsExistingFile(strRstFileName)) {
    // The lines are joined to the file as the report's set stands settled.
    if (std::string why = SettleResetFiles(strRstRptFileName, strRstFileName); !why.empty()) {
      lock.release();
      MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, kTitle);
      return false;
    }
    std::string existing;
    if (std::string why = ReadWholeFile(strRstFileName, existing); !why.empty()) {
      lock.release();
      MsgBox(why, MsgButtons::Ok, MsgIcon::None, kTitle);
      return false;
    }
    obsText = AddResetMarkLines(existing, obsText);
  } else if (std::string why = newFile.beginWholeOutput(FileOnDisk(strRstFileName)); !why.empty()) {
    // A new reset file (over one of its name, as the user said): made whole
    // from this mark, nothing of the old one kept.
    lock.release();
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, kTitle);
    return false;
  }
  if (std::string why = WriteResetFiles(strRstRptFileName, ResetReportSection(g, f, b, c),
                                        strRstFileName, obsText);
      !why.empty()) {
    newFile.release();
    lock.release();
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, kTitle);
    return false;
  }
  return true;
}
