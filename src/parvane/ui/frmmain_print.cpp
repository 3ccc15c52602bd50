// File > Print > Description and Mark List: the project's datasheets and its
// mark listing sent to the printer chosen in the printer dialog.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>

#include "datasheet/datasheetcoords.h"
#include "datasheet/projectprint.h"
#include "desctext/ui/picklists.h"
#include "parvane/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "platform/ui/textprinter.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/projectfile.h"

namespace {

std::string ErrorTitle(const std::string& why) {
  return "Error " + std::to_string(ErrorNumberOf(why));
}

}  // namespace

void frmMain::WirePrintCommands() {
  QMenu* print = findChild<QMenu*>("mnuPrintMenu");
  QAction* desc = print->addAction("&Description");
  desc->setObjectName("mnuPrintDesc");
  connect(desc, &QAction::triggered, this, &frmMain::mnuPrintDesc_Click);
  QAction* summary = print->addAction("&Mark List");
  summary->setObjectName("mnuPrintSummary");
  connect(summary, &QAction::triggered, this, &frmMain::mnuPrintSummary_Click);
}

void frmMain::mnuPrintDesc_Click() {
  std::vector<std::string> lines;
  long records = 0;
  std::string why = ReadDescriptionPickLines(strDesFileName, lines, &records);
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, ErrorTitle(why));
    return;
  }
  frmSelectPoints* picker = SelectPointsForm();
  // A project with records lists its own marks, none when it holds only
  // its header: never the marks of an earlier print.
  if (records != 0) {
    picker->Clear();
    for (const std::string& l : lines) picker->AddItem(l);
  }
  picker->setWindowState(Qt::WindowNoState);
  picker->resize(picker->width(), 480);
  picker->setWindowTitle(QStringLiteral("Description(s) to Print"));
  picker->cmdInsert->hide();
  picker->cmdDelete->hide();
  picker->cmdOkay->setText(QStringLiteral("Okay"));
  picker->exec();
  if (picker->Tag.empty()) return;
  const std::vector<std::string> chosen = picker->Selected();

  PrinterChoice where;
  if (!Prompts().choosePrinter("Select Printer", where)) return;
  PrintFormat format;
  format.fontPoints = 10;
  // Each mark's sheet is written and read back here: a file of this run's own.
  const CommandScratchFile own("temp.$$$");
  if (!own.error().empty()) {
    MsgBox(own.error(), MsgButtons::Ok, MsgIcon::Critical, ErrorTitle(own.error()));
    return;
  }
  const std::string scratch = own.string();
  {
    // Thousands of marks take a while: the hourglass and the progress, the
    // windows painted meanwhile.
    ProcessingRun busy("Printing Descriptions");
    const auto progress = busy.progress();
    // The project's marks read once for all the sheets (the near marks of
    // each adjusted mark are looked up among them), not once a sheet.
    const DatasheetProjectScope marks(strDesFileName);
    const long long total = static_cast<long long>(chosen.size());
    int document = 0;
    for (const std::string& line : chosen) {
      std::vector<std::string> text;
      why = DescriptionPrintLines(strDesFileName, line, scratch, text);
      if (why.empty()) why = PrintPages(NthDocument(where, ++document), format, {text});
      if (!why.empty()) break;
      progress(document, total);
    }
  }
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, ErrorTitle(why));
    return;
  }
  MsgBox("Description(s) sent to printer");
}

void frmMain::mnuPrintSummary_Click() {
  PrinterChoice where;
  if (!Prompts().choosePrinter("Select Printer", where)) return;
  repaint();
  std::vector<std::vector<std::string>> pages;
  std::string why = ComposeMarkListPages(strDesFileName, pages);
  int sheets = 0;
  if (why.empty()) {
    PrintFormat format;
    format.fontPoints = 12;
    // A listing page (its first: 9 head lines and 50 marks) fills one sheet.
    format.linesPerPage = 59;
    why = PrintPages(where, format, pages, &sheets);
  }
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, ErrorTitle(why));
    return;
  }
  MsgBox(std::to_string(sheets) + " Page(s) sent to printer.", MsgButtons::Ok,
         MsgIcon::Information, "Print Listing");
}
