// The View menu's file views, index listing and record index, and the
// Export menu's Index (.csv), POI (.csv) and Index (.inx) items.
#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <filesystem>

#include "exchange/marklisting.h"
#include "filetools/ui/frmEdit.h"
#include "parvane/ui/frmmain.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectedit/recordindex.h"
#include "store/pathhelpers.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "desctext/ui/picklists.h"
#include "store/ui/placement.h"
#include "store/ui/textview.h"
#include "store/ui/screenfit.h"
#include "platform/disk.h"

namespace {

// Serves as the message box title and also as the application name passed to GetSetting, so
// changing it would make the look-ups of InxQuad and LastDesDirectory read from another place.
const char* const kViewTitle = "Parvane";

// Qt stacks override cursors, so each set needs exactly one restore; the destructor gives it on
// every way out of the block. The handlers close that block before they show a message, so the box
// comes up with the normal pointer.
struct ViewBusy {
  ViewBusy() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~ViewBusy() { QGuiApplication::restoreOverrideCursor(); }
};

// Read afresh on every call, so a changed setting counts from the next listing. Only the exact
// text "True" turns it on; an absent setting reads as "False".
bool ByQuad() { return GetSetting(kViewTitle, "Settings", "InxQuad", "False") == "True"; }

// An empty path answers false without asking the disk, so a file name that was never set ends in
// the caller's "not found" message.
bool IsFile(const std::string& path) {
  return !path.empty() && disk::IsFile(path);
}

}  // namespace

void frmMain::WireViewCommands() {
  // The handlers show their viewer through this callable, so it must be set before any of them
  // runs. In the modeless case raise() follows show(), because show() alone does not bring an
  // already visible window to the front.
  ShowViewer = [](frmEdit* viewer, bool modal) {
    if (modal) {
      viewer->ShowModal();
    } else {
      viewer->show();
      viewer->raise();
    }
  };
  struct Row {
    const char* name;
    void (frmMain::*handler)();
  };
  // mnuExpIndex shares the handler of mnuViewInx, so exporting the index also opens the listing,
  // and a change to that handler affects both menu items.
  for (const Row& r : {Row{"mnuViewDisFile", &frmMain::mnuViewDisFile_Click},
                       Row{"mnuViewPilvor", &frmMain::mnuViewPilvor_Click},
                       Row{"mnuViewErr", &frmMain::mnuViewErr_Click},
                       Row{"mnuViewInx", &frmMain::mnuViewInx_Click},
                       Row{"mnuViewNbr", &frmMain::mnuViewNbr_Click},
                       Row{"mnuViewTxtFile", &frmMain::mnuViewTxtFile_Click},
                       Row{"mnuViewRecIncx", &frmMain::mnuViewRecIncx_Click},
                       Row{"mnuExportCSV", &frmMain::mnuExportCSV_Click},
                       Row{"mnuExportPOI", &frmMain::mnuExportPOI_Click},
                       Row{"mnuExpIndex", &frmMain::mnuViewInx_Click},
                       Row{"mnuImportDat", &frmMain::mnuImportDat_Click},
                       Row{"mnuViewStaList", &frmMain::mnuViewStaList_Click}})
    connect(action(r.name), &QAction::triggered, this, r.handler);
}

namespace {

using ViewPlace = frmMain::ViewPlace;

// The part of the screen windows may take (without the desktop's panels).
QRect ScreenRect() {
  // With no screen attached primaryScreen() is null; the fixed size keeps the width and height
  // sums that follow meaningful.
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// widthTwips counts only for TallCentred; rows with another placement pass 0.
void PlaceViewer(frmEdit* v, ViewPlace place, int widthTwips) {
  const QRect screen = ScreenRect();
  switch (place) {
    case ViewPlace::TallCentred: {
      // The window leaves the maximised state first, so that the geometry set next is the one it
      // shows. Half the spare width goes to the left: 792 pixels on a 1920 pixel screen start at x
      // = 564.
      v->setWindowState(Qt::WindowNoState);
      const int width = TwipsToPixels(widthTwips);
      v->setGeometry((screen.width() - width) / 2, 0, width, screen.height());
      break;
    }
    case ViewPlace::FullWidth:
      // Only a normal window is stretched, and it keeps its height; a maximised one already fills
      // the width and stays as it is.
      if (v->windowState() == Qt::WindowNoState) v->setGeometry(0, 0, screen.width(), v->height());
      break;
    case ViewPlace::Maximised:
      v->setWindowState(Qt::WindowMaximized);
      break;
  }
  KeepOnScreen(v);  // its title bar too, once framed
}

}  // namespace

void frmMain::ViewSideFile(const std::string& path, const ViewRow& row) {
  // A text changed in the shown viewer is saved or given up before another
  // takes its place; Cancel keeps it, and nothing is loaded.
  if (!ReleaseEditWindowText()) return;
  frmEdit* v = EditWindow();
  PlaceViewer(v, row.place, row.widthTwips);
  // A missing file is said in a plain box; the row's error title and icon
  // are for a file that is there and cannot be read.
  if (!IsFile(path)) {
    MsgBox(row.missing, MsgButtons::Ok, MsgIcon::None, kViewTitle);
    return;
  }
  std::string bytes;
  // An empty return means the file was read. The existence test above does not make this check
  // needless, since a file can be there and still be unreadable.
  if (std::string why = ReadWholeFile(path, bytes); !why.empty()) {
    MsgBox(why, MsgButtons::Ok, row.icon, row.title);
    return;
  }
  // The path goes along with the text and the caption is tied to that file, whereas the views of
  // generated text pass an empty path.
  v->Fill(bytes, "View", path, row.caption + path, frmEdit::CaptionLasts::WhileFileShows);
  ShowViewer(v, row.modal);
}

void frmMain::mnuViewDisFile_Click() {
  ViewSideFile(strDisFileName, {"Discrepancy File - ", "Discrepancy file not found!", "View Errors",
                                MsgIcon::None, ViewPlace::TallCentred, 11880, false});
}

void frmMain::mnuViewErr_Click() {
  ViewSideFile(strErrFileName, {"Error File - ", "Error file not found!", "View Errors", MsgIcon::None,
                                ViewPlace::TallCentred, 11220, false});
}

void frmMain::mnuViewNbr_Click() {
  ViewSideFile(strNbrFileName, {"Neighbor File - ", "Neighbor file not found!", "View Errors",
                                MsgIcon::None, ViewPlace::FullWidth, 0, false});
}

void frmMain::mnuViewPilvor_Click() {
  FileDialogRequest req;
  req.title = "View Pilvor File";
  req.filter = "Pilvor Files (*.dat)|*.dat";
  req.folder = GetSetting(kViewTitle, "Settings", "LastDesDirectory", "");
  req.defaultExt = "dat";
  const std::string chosen = Prompts().openFile(req);
  // An empty name means no file was chosen, and the viewer is left untouched.
  if (chosen.empty()) return;
  ViewSideFile(chosen, {"Pilvor File - ", "Pilvor file not found!", "View Pilvor", MsgIcon::Critical,
                        ViewPlace::Maximised, 0, true});
}

void frmMain::mnuViewTxtFile_Click() {
  FileDialogRequest req;
  req.title = "View Text File";
  req.filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
  req.folder = GetSetting(kViewTitle, "Settings", "LastDesDirectory", "");
  req.defaultExt = "txt";
  const std::string chosen = Prompts().openFile(req);
  if (chosen.empty()) return;
  std::string bytes;
  // The file is read before the window is created, so a failed read leaves no empty viewer behind.
  // The shared viewer is not used here, so its text need not be released first.
  if (std::string why = ReadWholeFile(chosen, bytes); !why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, kViewTitle);
    return;
  }
  // A viewer window of its own every time.
  auto* v = new frmEdit();
  v->setWindowState(Qt::WindowNoState);
  v->Fill(bytes, "View", "", "Text File - " + chosen);
  ShowViewer(v, false);
}

void frmMain::mnuViewInx_Click() {
  // The viewer may show the index listing with changes: asked about before
  // the listing is rewritten; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
  // Both steps report through ErrMsg, where empty means success; the listing is written only if
  // the photo step left it empty.
  std::string ErrMsg;
  {
    ViewBusy busy;
    ListProjectPhotos(strDesFileName, strPhotoDir, ErrMsg);
    if (ErrMsg.empty()) WriteMarkListing(strDesFileName, strInxFileName, ByQuad(), ErrMsg, Today());
  }
  if (!ErrMsg.empty()) {
    MsgBox(ErrMsg + "\r\n", MsgButtons::Ok, MsgIcon::None, "View Index");
    return;
  }
  ViewSideFile(strInxFileName, {"Index File - ", "Index file not found!", "View Index", MsgIcon::None,
                                ViewPlace::Maximised, 0, true});
}

void frmMain::mnuViewRecIncx_Click() {
  // When shown stays false the command ends before the shared viewer's text is asked about.
  bool shown = false;
  const std::string text = RecordIndexText(strDesFileName, shown);
  if (!shown) return;
  if (!ReleaseEditWindowText()) return;
  const long records = CountDescRecords(strDesFileName);
  const QRect screen = ScreenRect();
  // Allows 300 twips a line for the records plus four more lines: 20 records give 24 * 300 = 7200
  // twips, or five inches. A height beyond the screen's is cut to the screen less 1000 twips.
  int height = TwipsToPixels(static_cast<int>((records + 4) * 300));
  if (screen.height() < height) height = screen.height() - TwipsToPixels(1000);
  frmEdit* v = EditWindow();
  // A maximised viewer keeps its size; the computed height applies only to a normal window.
  if (v->windowState() == Qt::WindowNoState) {
    const int width = TwipsToPixels(10560);
    v->setGeometry((screen.width() - width) / 2, (screen.height() - height) / 2, width, height);
  }
  v->Fill(text, "View", "", "Record Index - " + strDesFileName);
  ShowViewer(v, true);
}

// Runs the same two steps as the index view but writes strCsvFileName and opens no viewer, so no
// viewer text has to be released.
void frmMain::mnuExportCSV_Click() {
  std::string ErrMsg;
  {
    ViewBusy busy;
    ListProjectPhotos(strDesFileName, strPhotoDir, ErrMsg);
    if (ErrMsg.empty()) WriteMarkListingCsv(strDesFileName, strCsvFileName, ByQuad(), ErrMsg, Today());
  }
  if (ErrMsg.empty())
    MsgBox(".csv file created!", MsgButtons::Ok, MsgIcon::None, kViewTitle);
  else
    MsgBox("\r\n" + ErrMsg, MsgButtons::Ok, MsgIcon::None, kViewTitle);
}

void frmMain::mnuExportPOI_Click() {
  std::string ErrMsg;
  {
    ViewBusy busy;
    ExportPoi(strDesFileName, strPoiFileName, ErrMsg);
  }
  if (ErrMsg.empty())
    MsgBox("POI file created!", MsgButtons::Ok, MsgIcon::None, kViewTitle);
  else
    MsgBox("\r\n" + ErrMsg, MsgButtons::Ok, MsgIcon::None, kViewTitle);
}

void frmMain::mnuViewStaList_Click() {
  frmListings* list = ListingsForm();
  // Lines another command left are no mark list: the marks afresh.
  if ((list->lstChoices->count() == 0 || !list->HoldsMarkList()) && LoadSSNBox) {
    // LoadSSNBox is tested before this call because it may be unset; the list is then shown with
    // the lines it has.
    ViewBusy busy;
    LoadSSNBox();
  }
  // The result is ignored: closing the list either way changes nothing in the project.
  list->ShowLaidOut(this, {"View Mark list", 5280});
}
