// The Edit menu's editor entries for the job's text files (Adj, Project
// Report, Transmittal), the reset file, the observation file as one text
// (VertObs > Multiple Lines) and Defaults. The field-file, line-by-line and
// equipment-table entries are in frmmain_editors.cpp.
#include <exception>
#include <stdexcept>
#include <utility>

#include "filetools/ui/frmEdit.h"
#include "leveling/common/marktablerange.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"
#include "platform/prompts.h"
#include "projectforms/ui/confirmeddata.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"

namespace {

const char* const kTitle = "Lumbrate";
// The observation file's 80 columns with a margin.
constexpr int kMultipleLinesTwips = 10200;

}  // namespace

void frmMain::mnuEditAdj_Click() { EditFile(strAdjFileName, 80); }

void frmMain::mnuEditRpt_Click() {
  // A run that only made a reset file has no project report: its report is
  // the one to edit.
  EditFile(strProjRptFileName.empty() ? strRstRptFileName : strProjRptFileName, 80);
}

void frmMain::mnuEditTransmittal_Click() { EditFile(strTransmitFileName, 80); }

void frmMain::mnuEditRstFile_Click() {
  try {
    EditFileLineByLine(strRstFileName);
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, kTitle);
  }
}

void frmMain::mnuEditMult_Click() {
  try {
    if (!IsExistingFile(strVertObsFileName)) return;
    // A text changed in the shown viewer is saved or given up before another
    // takes its place; Cancel keeps it, and nothing is loaded.
    if (!ReleaseEditWindowText()) return;
    std::string bytes;
    if (std::string why = ReadWholeFile(strVertObsFileName, bytes); !why.empty())
      throw std::runtime_error(why);
    frmEdit* viewer = EditWindow();
    viewer->Fill(bytes, "Edit", strVertObsFileName, "File Editor");
    FitViewerWidth(*viewer, kMultipleLinesTwips, screenWidthTwips());
    viewer->show();
    viewer->raise();
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, kTitle);
  }
}

void frmMain::mnuEditDefaults_Click() {
  // The job's order and class (its observation file's, or as set before).
  const std::string jobOrder = strProjVOrder, jobClass = strProjVClass;
  // The project header as it stands now (the other program may have
  // written it since the project was opened).
  RefillProjectDataFromHeader(this);
  // A header without an order or class shows the job's: shown, not stored
  // into the project (a description file several jobs share keeps its
  // blank), unless the user types over it.
  for (const auto& [field, job] : {std::pair{&ProjectDataBoxes::VOrder, &jobOrder},
                                   std::pair{&ProjectDataBoxes::VClass, &jobClass}})
    if (TrimBlanks(DataSetForm(this)->Boxes().*field).empty() && !TrimBlanks(*job).empty())
      DataSetForm(this)->ShowFilledValue(field, TrimBlanks(*job));
  // The project form as it was filled: later commands (the abstract's job
  // code, the import's and the reset's agency and datum) read it, so the
  // windows left without confirming them (Esc, which unloads the form, its
  // close box, or Cancel in Additional Project Data) give it back as it was.
  const ProjectDataBoxes filled = DataSetForm(this)->Boxes();
  ProjectDataEditing editing;
  showModal(*DataSetForm(this));
  {
    const KeepMarkTableRange keep;
    showModal(*HorzDataSetForm(this));
  }
  if (!editing.Finish()) DataSetForm(this)->SetBoxes(filled);
  // A box left blank does not blank the job's order or class: the checks'
  // limits and the reports' wording go on following them.
  if (TrimBlanks(strProjVOrder).empty()) strProjVOrder = jobOrder;
  if (TrimBlanks(strProjVClass).empty()) strProjVClass = jobClass;
  showLevelingDefaults();
}
