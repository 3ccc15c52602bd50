// File > Export > GPS Exchange (.gpx), Ascii File of Text, Street Atlas
// (.txt) and HandHeld Pos (hh.txt): the project's marks written for GPS
// receivers, street atlases, hand-held lists and plain-text readers.
#include <QAction>
#include <QGuiApplication>
#include <QMenu>

#include "gpsmap/pointexports.h"
#include "parvane/ui/frmmain.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "store/projectfile.h"
#include "store/projectopen.h"

namespace {

// Adds four export commands to the Export menu and runs them. Each handler writes its file under
// an hourglass, keeps the result, and only then reports it in a message box. Wiring must come
// before the GPX command, since it supplies the clock that command calls untested.
const char* const kPointExportTitle = "Parvane";

// Ties the hourglass to a scope. The handlers close that scope before their message box, so the
// normal pointer is back by then, and an exception would restore it too.
struct PointExportBusy {
  PointExportBusy() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~PointExportBusy() { QGuiApplication::restoreOverrideCursor(); }
};

std::string ErrorNumberTitle(const std::string& why) {
  return "Error Number: " + std::to_string(ErrorNumberOf(why));
}

}  // namespace

void frmMain::WirePointExports() {
  QMenu* exportMenu = findChild<QMenu*>("mnuExportMenu");
  auto add = [&](const char* name, const char* caption, QAction* before, void (frmMain::*handler)()) {
    auto* a = new QAction(QString::fromLatin1(caption), exportMenu);
    a->setObjectName(name);
    // Inserting before a fixed action keeps the order of the calls: the three items placed before
    // mnuExpDsc end up above it as Ascii, Street Atlas, HandHeld.
    exportMenu->insertAction(before, a);
    connect(a, &QAction::triggered, this, handler);
  };
  add("mnuExpGPX", "GPS E&xchange (.gpx)", action("mnuExportCSV"), &frmMain::mnuExpGPX_Click);
  QAction* dscMenu = action("mnuExpDsc");
  add("mnuAscii", "&Ascii File of Text", dscMenu, &frmMain::mnuAscii_Click);
  add("mnuExportsa6", "&Street Atlas (.txt)", dscMenu, &frmMain::mnuExportsa6_Click);
  add("mnuHandHeld", "&HandHeld Pos (hh.txt)", dscMenu, &frmMain::mnuHandHeld_Click);
  // Fills in the real time only if no clock was set earlier, so one supplied before wiring stays
  // in use.
  if (!gpxClock) gpxClock = [] { return Now(); };
}

void frmMain::mnuExpGPX_Click() {
  PointExportResult r;
  {
    PointExportBusy busy;
    r = ExportGpx(strDesFileName, gpxClock());
  }
  MsgBox(GpxClosingMessage(r), MsgButtons::Ok, MsgIcon::None, kPointExportTitle);
}

void frmMain::mnuAscii_Click() {
  PointExportResult r;
  {
    PointExportBusy busy;
    r = ExportAsciiText(strDesFileName, strTxtFileName);
  }
  // An index error is tested first and hides any other error in the result; its title number is
  // fixed at 0 instead of being derived from the text.
  if (!r.indexError.empty())
    MsgBox("\r\n" + r.indexError, MsgButtons::Ok, MsgIcon::Critical, "Error Number: 0");
  else if (!r.error.empty())
    MsgBox(r.error + "\r\n", MsgButtons::Ok, MsgIcon::Critical, ErrorNumberTitle(r.error));
  else
    MsgBox("File " + r.output + " created!", MsgButtons::Ok, MsgIcon::None, kPointExportTitle);
}

void frmMain::mnuExportsa6_Click() {
  PointExportResult r;
  {
    PointExportBusy busy;
    r = ExportStreetAtlas(strDesFileName);
  }
  if (!r.error.empty())
    MsgBox(r.error + "\r\n" + kMsgSa6Failed, MsgButtons::Ok, MsgIcon::Critical, ErrorNumberTitle(r.error));
  else
    MsgBox(kMsgSa6Created, MsgButtons::Ok, MsgIcon::None, kPointExportTitle);
}

void frmMain::mnuHandHeld_Click() {
  PointExportResult r;
  {
    PointExportBusy busy;
    r = ExportHandHeld(strDesFileName);
  }
  // Unlike the two exports above, a failure here shows the plain program title, without an error
  // number.
  if (!r.error.empty())
    MsgBox(r.error, MsgButtons::Ok, MsgIcon::Critical, kPointExportTitle);
  else
    MsgBox(HandHeldClosingMessage(r), MsgButtons::Ok, MsgIcon::None, kPointExportTitle);
}
