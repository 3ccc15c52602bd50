// The Print menu: the job's listings and files through PrintTextFile, a
// chosen field file, and the job check list. Print > Plot is in
// frmmain_plot.cpp.
#include <exception>
#include <stdexcept>

#include "lumbrate/checklist.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/ui/textprinter.h"
#include "store/projectopen.h"

namespace {

const char* const kTitle = "Lumbrate";

// A job file printed under its own path as the heading.
void PrintJobFile(const std::string& path) { PrintTextFile(path, path); }

}  // namespace

void frmMain::mnuPrintAbs_Click() { PrintJobFile(strAbsFileName); }
void frmMain::mnuPrintErr_Click() { PrintJobFile(strErrFileName); }
void frmMain::mnuPrintNMO_Click() { PrintJobFile(strNmoFileName); }
void frmMain::mnuPrintReport_Click() { PrintJobFile(strProjRptFileName); }
void frmMain::mnuPrintRstFile_Click() { PrintJobFile(strRstFileName); }
void frmMain::mnuPrintRunList_Click() {
  // Never the running list of the job open before.
  if (const std::string notNamed = RunListNotNamed(); !notNamed.empty()) {
    MsgBox(notNamed, MsgButtons::Ok, MsgIcon::None, "Print File");
    return;
  }
  PrintJobFile(strRunListFileName);
}
void frmMain::mnuPrintStt_Click() { PrintJobFile(strSttFileName); }
void frmMain::mnuPrintTrans_Click() { PrintJobFile(strTransmitFileName); }
void frmMain::mnuPrintTxt_Click() { PrintJobFile(strVertObsFileName); }

// The adjusted bench marks are headed by the observation file they came from.
void frmMain::mnuPrintAdjBms_Click() { PrintTextFile(strBmsFileName, strVertObsFileName); }

void frmMain::mnuPrintRstRpt_Click() {
  // Without a reset file in this run there is no report name to form.
  if (strRstFileName.empty()) {
    MsgBox("No reset (.hgz88) file has been created or opened.", MsgButtons::Ok, MsgIcon::None,
           "Print File");
    return;
  }
  PrintJobFile(ResetReportName(strRstFileName));
}

void frmMain::mnuPrintLvl_Click() {
  FileDialogRequest req;
  req.title = "Print Lvl/Bok File";
  req.folder = GetSetting(kTitle, "Settings", "LastDirectory", "c:\\");
  req.filter = "(*.lvl)|*.lvl|(*.bok)|*.bok";
  req.defaultExt = "lvl";
  try {
    const std::string chosen = Prompts().openFile(req);
    if (chosen.empty()) return;
    PrintJobFile(chosen);
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, "Print .lvl/.bok File(s)");
  }
}

void frmMain::mnuPrintChkLst_Click() {
  try {
    PrinterChoice where;
    if (!Prompts().choosePrinter("Select Printer", where))
      throw std::runtime_error("Cancel was selected.");
    PrintFormat format;
    format.fontPoints = 12;
    format.orientation = PageOrientation::Portrait;
    // The headings' last hyphens would fall off narrow paper.
    format.fitColumns = kJobCheckListColumns;
    if (std::string why = PrintPages(where, format, {JobCheckListLines()}); !why.empty())
      throw std::runtime_error(why);
    MsgBox("Printing complete!", MsgButtons::Ok, MsgIcon::None, kTitle);
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, "Print Checklist");
  }
}
