// The two entry points into the text viewer (read-only and editable), the
// View menu, and Tools > Comp Sun/Moon Position and Time Zone Calculator.
#include <QAction>
#include <algorithm>
#include <filesystem>

#include "filetools/ui/frmEdit.h"
#include "leveling/refraction/ui/frmSunPos.h"
#include "leveling/refraction/ui/frmTimeZoneInfo.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "store/pathhelpers.h"
#include "store/projectopen.h"
#include "store/ui/placement.h"

namespace fs = std::filesystem;

namespace {

const char* const kTitle = "Lumbrate";

// The viewer's width in twips for `intWidth` characters a line, in the
// 16-bit arithmetic the width always had.
int ViewerWidthTwips(int intWidth) {
  return static_cast<int16_t>(static_cast<int16_t>(intWidth + 5) * 120);
}

// The length of the text's longest line (line ends not counted), at most
// 250 characters.
int LongestLine(const std::string& bytes) {
  std::size_t longest = 0, start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::size_t length = end - start;
    if (length > 0 && bytes[end - 1] == '\r') --length;
    longest = std::max(longest, length);
    start = end + 1;
  }
  return static_cast<int>(std::min<std::size_t>(longest, 250));
}

std::string ScratchFile(const char* name) { return (ScratchFolder() / name).string(); }

struct ViewerSetup {
  const char* mode;
  const char* caption;
};

// Loads the file into the viewer; false (message shown) when it is missing,
// and false without a message when the user kept the viewer's unsaved text.
// A read failure comes back as its description in `error`.
bool LoadViewer(const std::string& fname, int intWidth, const ViewerSetup& setup,
                int screenTwips, std::string& error) {
  if (!IsExistingFile(fname)) {
    MsgBox("File not found!", MsgButtons::Ok, MsgIcon::None, kTitle);
    return false;
  }
  // A text changed in the shown viewer is saved or given up before another
  // takes its place; Cancel keeps it, and nothing is loaded.
  if (!ReleaseEditWindowText()) return false;
  std::string bytes;
  error = ReadWholeFile(fname, bytes);
  if (!error.empty()) return false;
  frmEdit* viewer = EditWindow();
  viewer->Fill(bytes, setup.mode, fname, setup.caption);
  // A line longer than the width asked for widens the viewer to it, so no
  // line of a listing is cut (as far as the screen allows).
  FitViewerWidth(*viewer, ViewerWidthTwips(std::max(intWidth, LongestLine(bytes))), screenTwips);
  return true;
}

}  // namespace

void FitViewerWidth(frmEdit& viewer, int widthTwips, int screenTwips) {
  const bool normal = !(viewer.windowState() &
                        (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  if (normal && screenTwips > widthTwips)
    viewer.resize(widthTwips / kTwipsPerPixel, viewer.height());
}

void frmMain::ViewFile(const std::string& fname, int intMode, int intWidth) {
  std::string error;
  if (!LoadViewer(fname, intWidth, {"View", "File Viewer"}, screenWidthTwips(), error)) {
    if (!error.empty()) MsgBox("\r\n" + error, MsgButtons::Ok, MsgIcon::None, "View File");
    return;
  }
  frmEdit* viewer = EditWindow();
  if (intMode == 1) {
    viewer->ShowModal();
  } else {
    viewer->show();
    viewer->raise();
  }
}

void frmMain::EditFile(const std::string& fname, int intWidth) {
  std::string error;
  if (!LoadViewer(fname, intWidth, {"Edit", "File Editor"}, screenWidthTwips(), error)) {
    if (!error.empty())
      MsgBox("Error in EditFile procedure.\r\n" + error, MsgButtons::Ok, MsgIcon::None,
             "Error No.");
    return;
  }
  EditWindow()->ShowModal();
}

void frmMain::mnuView_Click() {
  // Four items follow their file: missing disables, non-empty enables, an
  // empty file leaves the item as it was.
  const std::pair<const char*, std::string> items[] = {
      {"mnuViewAbs", strAbsFileName},
      {"mnuViewNeighbors", ScratchFile("Neighbors.tmp")},
      {"mnuViewSegments", ScratchFile("Segments.tmp")},
      {"mnuViewErr", strErrFileName}};
  for (const auto& [name, file] : items) {
    if (!IsExistingFile(file))
      action(name)->setEnabled(false);
    else if (disk::Size(fs::path(file)) > 0)
      action(name)->setEnabled(true);
  }
}

void frmMain::mnuViewAbs_Click() { ViewFile(strAbsFileName, 0, 132); }
void frmMain::mnuViewBms_Click() { ViewFile(strBmsFileName, 0, 80); }
void frmMain::mnuViewBok_Click() { ViewFile(strBokFileName, 0, 132); }
void frmMain::mnuViewNeighbors_Click() { ViewFile(ScratchFile("Neighbors.tmp"), 0, 80); }
void frmMain::mnuViewNMO_Click() { ViewFile(strNmoFileName, 0, 120); }
void frmMain::mnuViewRILD_Click() { ViewFile(strRILoadFileName, 0, 80); }
void frmMain::mnuViewRunList_Click() {
  // Never the running list of the job open before.
  if (const std::string notNamed = RunListNotNamed(); !notNamed.empty()) {
    MsgBox(notNamed, MsgButtons::Ok, MsgIcon::None, "View File");
    return;
  }
  ViewFile(strRunListFileName, 0, 105);
}
void frmMain::mnuViewSegments_Click() { ViewFile(ScratchFile("Segments.tmp"), 0, 124); }
void frmMain::mnuviewStats_Click() { ViewFile(strSttFileName, 0, 80); }

void frmMain::mnuViewErr_Click() {
  // A typed name that is not there says "File not found!".
  const std::string chosen = Prompts().openFile(OpenInTvlDirectory("*.err|*.err", "err"));
  if (chosen.empty()) return;
  strErrFileName = chosen;
  ViewFile(strErrFileName, 0, 80);
}

namespace {
void ShowToolWindow(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}
}  // namespace

void frmMain::mnuCompSun_Click() { ShowToolWindow(SunPosForm(this)); }

void frmMain::mnuTZCalc_Click() { ShowToolWindow(TimeZoneInfoForm(this)); }
