// Tools > Get Positions From ... (a delimited text file, a Garmin file, a
// .gpx file, a .kml file) and Tools > Convert > Garmin to HH of the main
// window: the file asked through the prompts seam, the import run on the
// open project, the mark lists rebuilt and the counts shown.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>

#include "geodesy/delimimport.h"
#include "geodesy/posimport.h"
#include "geodesy/ui/dlgDelimAndType.h"
#include "parvane/ui/frmmain.h"
#include "store/ui/projectchanged.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/ui/fieldbinding.h"

namespace {

// Runs the position imports of the main window and builds the menus that start them. The GPX, KML
// and Garmin commands differ only in their dialog request and import function, and hand both to
// one shared runner. The delimited import keeps its own sequence, because its setup dialog has to
// show a line of the chosen file before the import can start. Both routes end alike: the report
// decides whether the mark lists are rebuilt and the project change is announced, and its message,
// if there is one, is shown last.
const char* const kTitle = "Parvane";

FileDialogRequest ImportDialog(const char* title, const char* filter, const char* ext,
                               const std::string& folder) {
  FileDialogRequest req;
  req.title = title;
  req.filter = filter;
  req.defaultExt = ext;
  req.folder = folder;
  return req;
}

// The processing dialog, shown while an import runs.
PosImportProgress ProcessingProgress(const char* caption) {
  dlgProcessing* processing = ProcessingDialog();
  PosImportProgress progress;
  // The callbacks hold the caption as a bare pointer, so the text must outlive them; a temporary
  // string would be gone by the time begin runs.
  progress.begin = [processing, caption](int maximum) {
    processing->Prgb->setMaximum(maximum);
    processing->Prgb->setValue(0);
    processing->setWindowTitle(caption);
    processing->lblInfo->setText("Please Wait");
    processing->lblProcessing->setText("Processing File ...");
    processing->show();
    // Draws the dialog at once, so its text appears even if the import never lets the event loop
    // run.
    processing->repaint();
  };
  progress.step = [processing](int value) { processing->Prgb->setValue(value); };
  progress.end = [processing] { processing->hide(); };
  return progress;
}

}  // namespace

// Asks for the file, then calls the import with its path and the progress callbacks, on this same
// thread. The import reports its outcome in the returned report, which alone decides what happens
// afterwards.
void frmMain::RunPositionImport(
    const FileDialogRequest& request, const char* caption,
    const std::function<PosImportReport(const std::string&, const PosImportProgress&)>& import) {
  const std::string chosen = Prompts().openFile(request);
  if (chosen.empty()) return;  // cancelled
  QApplication::setOverrideCursor(Qt::WaitCursor);
  repaint();
  // Lets pending paint events through before the import blocks the window, so the area the file
  // dialog covered is redrawn.
  QApplication::processEvents();
  const PosImportReport report = import(chosen, ProcessingProgress(caption));
  // Override cursors stack, so this must match the one set above; it comes before the message box,
  // which would otherwise show the hourglass.
  QApplication::restoreOverrideCursor();
  // Marks written before a failure stay: the lists show them too.
  if (report.completed || report.added > 0 || report.updated > 0) {
    // The hook may be unset and is tested first. An import that stopped after adding 3 marks
    // (completed false, added 3) still gets here; one that failed with both counts at 0 does not.
    if (LoadSSNBox) LoadSSNBox();
    NotifyProjectChanged();
  }
  if (!report.message.empty()) MsgBox(report.message, MsgButtons::Ok, report.icon, report.title);
}

void frmMain::mnuGetgpx_Click() {
  RunPositionImport(ImportDialog("Open .gps File", ".gpx Files (*.gpx)|*.gpx", "gpx",
                                 GetSetting(kTitle, "Settings", "LastDesDirectory", "")),
                    kGpxImportTitle, ImportGpxPositions);
}

void frmMain::mnuGetkml_Click() {
  RunPositionImport(ImportDialog("Open .kml File", ".kml Files (*.kml)|*.kml", "kml",
                                 GetSetting(kTitle, "Settings", "LastKmlDirectory", "")),
                    kKmlImportTitle, [](const std::string& chosen, const PosImportProgress& progress) {
                      // Runs only once a file was chosen, and before the import, so the folder is
                      // remembered even when the import fails but not after Cancel.
                      SaveSetting(kTitle, "Settings", "LastKmlDirectory", FolderOf(chosen));
                      return ImportKmlPositions(chosen, strShiftLat, strShiftLon, progress);
                    });
}

void frmMain::mnuGetPosGarmin_Click() {
  RunPositionImport(ImportDialog("Open Garmin File", "Text Files (*.txt)|*.txt", "txt",
                                 GetSetting(kTitle, "Settings", "LastDdesDirectory", "")),
                    kGarminImportTitle, ImportGarminPositions);
}

// Each check ends the command before the project is touched: no file chosen, dialog lists that
// fail to load, a file that can't be read, an empty file, or a setup dialog left without an
// answer. The file is read here only for its sample line; the import is given the path, not these
// lines.
void frmMain::mnuGetPosDelFile_Click() {
  FileDialogRequest request =
      ImportDialog("Open Delimited Text File", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", "txt",
                   GetSetting(kTitle, "Settings", "LastDesDirectory", ""));
  const std::string chosen = Prompts().openFile(request);
  if (chosen.empty()) return;  // cancelled
  auto fail = [](const std::string& why) { MsgBox(why, MsgButtons::Ok, MsgIcon::None, strProgramTitle); };
  DelimDialogLists lists;
  if (const std::string error = LoadDelimDialogLists(lists); !error.empty()) return fail(error);
  std::vector<std::string> lines;
  if (const std::string error = ReadPositionFileLines(chosen, lines); !error.empty())
    return fail(error);
  // Must precede the call of lines.front() below, which is undefined on an empty vector.
  if (lines.empty()) return fail("Input past end of file");  // no line for the sample box

  // exec() runs its own event loop, in which the dialog can be destroyed; the QPointer then turns
  // null and is tested before the Tag is read.
  QPointer<dlgDelimAndType> setUp = DelimAndTypeDialog(this);
  setUp->PrepareLists(lists);
  setUp->txtSampleData->setText(ShownText(lines.front()));
  // Cleared before exec() so that a Tag left from earlier use can't pass for an answer; one still
  // empty afterwards ends the command.
  setUp->Tag.clear();
  setUp->exec();
  if (!setUp || setUp->Tag.isEmpty()) return;
  // The answers are taken out here, and nothing below goes back to the dialog.
  const DelimImportSetup setup = setUp->Setup();

  QApplication::setOverrideCursor(Qt::WaitCursor);
  repaint();
  QApplication::processEvents();
  dlgProcessing* processing = ProcessingDialog();
  DelimImportProgress progress;
  progress.begin = [processing](int maximum) {
    processing->Prgb->setMaximum(maximum);
    processing->setWindowTitle(kDelimImportCaption);
    processing->lblInfo->setText("Please Wait");
    processing->lblProcessing->setText("Processing File ...");
    processing->show();
    processing->repaint();
  };
  progress.step = [processing](int value) { processing->Prgb->setValue(value); };
  progress.end = [processing] { processing->hide(); };
  const PosImportReport report = ImportDelimitedPositions(chosen, setup, progress);
  QApplication::restoreOverrideCursor();
  // Marks written before a failure stay: the lists show them too.
  if (report.completed || report.added > 0 || report.updated > 0) {
    if (LoadSSNBox) LoadSSNBox();
    NotifyProjectChanged();
  }
  if (!report.message.empty()) MsgBox(report.message, MsgButtons::Ok, MsgIcon::None, report.title);
}

void frmMain::mnuGarminToHH_Click() { ConvertGarminFileToHH(); }

// A submenu and the action that opens it are separate objects, so each gets its own name: the menu
// carries the "Menu" suffix, its action the plain one.
void frmMain::BuildPositionMenus(QMenu* tools) {
  QMenu* from = tools->addMenu("Get Positions From ...");
  from->setObjectName("mnuGetPosFromMenu");
  from->menuAction()->setObjectName("mnuGetPosFrom");
  struct Item {
    const char* name;
    const char* caption;
    void (frmMain::*run)();
  };
  for (const Item& i : {Item{"mnuGetPosDelFile", "a Delimited Text File", &frmMain::mnuGetPosDelFile_Click},
                        Item{"mnuGetPosGarmin", "a &Garmin File", &frmMain::mnuGetPosGarmin_Click},
                        Item{"mnuGetgpx", "a .gpx File", &frmMain::mnuGetgpx_Click},
                        Item{"mnuGetkml", "a .kml File", &frmMain::mnuGetkml_Click}}) {
    QAction* a = from->addAction(i.caption);
    a->setObjectName(i.name);
    connect(a, &QAction::triggered, this, i.run);
  }
  QMenu* convert = tools->addMenu("Convert");
  convert->setObjectName("mnuConvertMenu");
  convert->menuAction()->setObjectName("mnuConvert");
  QAction* g = convert->addAction("Garmin to HH");
  g->setObjectName("mnuGarminToHH");
  connect(g, &QAction::triggered, this, &frmMain::mnuGarminToHH_Click);
}
