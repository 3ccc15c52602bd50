// File > Export > GPS Project Files: the project data forms, five pickers of
// the mark list, then the B-file, station list and control files.
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>
#include <optional>
#include <string>
#include <vector>

#include "desctext/ui/picklists.h"
#include "gpsmap/gpsfiles.h"
#include "parvane/ui/frmmain.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "platform/prompts.h"
#include "platform/programstate.h"
#include "projectforms/ui/confirmeddata.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/projectfile.h"
#include "store/ui/fieldbinding.h"

namespace {

const char* const kGpsTitle = "Parvane";

void GpsMessage(const std::string& text, MsgIcon icon = MsgIcon::Critical) {
  QGuiApplication::restoreOverrideCursor();
  MsgBox(text, MsgButtons::Ok, icon, kGpsTitle);
}

// Shows the pick list over `owner` with its caption and width; the picked
// lines after OK, nothing when it was left with Esc or the close box
// (whatever was selected), which ends the command.
std::optional<std::vector<std::string>> PickLines(QWidget* owner, frmListings* list, const char* caption,
                                                  int widthTwips) {
  if (!list->ShowLaidOut(owner, {caption, widthTwips})) return std::nullopt;
  return list->Selected();
}

// The SSNs of picked lines (the value of their first four characters);
// false with the message shown for a line without one.
bool SsnsOf(const std::vector<std::string>& lines, std::vector<int>& ssns) {
  for (const std::string& line : lines) {
    const int ssn = WholeNumberOf(line.substr(0, std::min<std::size_t>(4, line.size()))).value_or(-1);
    if (ssn < 1 || ssn > kMaxSsn) {
      GpsMessage("No SSN in the picked line:\r\n" + line);
      return false;
    }
    ssns.push_back(ssn);
  }
  return true;
}

GpsProjectValues ProjectValues() {
  GpsProjectValues v;
  const ProjectDataBoxes b = DataSetForm()->Boxes();
  v.jobCode = b.JobCode;
  v.agencySymbol = b.Agency;
  v.agencyName = b.AgcyName;
  v.projTitle = b.ProjTitle;
  v.comment = b.Comment;
  v.copInit = b.COPInit;
  v.copName = b.COPName;
  v.state = b.State;
  v.hOrder = b.HOrder;
  v.hClass = b.HClass;
  frmHorzDataSet* horz = HorzDataSetForm();
  const HorzDataBoxes h = horz->Boxes();
  v.dtStart = h.DtStart;
  v.dtComp = h.DtComp;
  v.hDatum = h.HDatum;
  v.ellipsoid = h.Ellipsoid;
  v.semiMajor = BoxText(horz->lblSM->text());
  v.invFlattening = BoxText(horz->lblFlat->text());
  v.semiMinor = BoxText(horz->lblSMn->text());
  v.date = FormatDate(Today(), "yyyymmdd");
  return v;
}

}  // namespace

void frmMain::mnuExportGPS_Click() {
  ShowProjectDataWindows(this);
  // Project data left with Esc, Cancel or a close box: the header as stored.
  KeepOnlyConfirmedProjectData(this);

  // Made first, so that the rebuilt mark lists include its own.
  frmListings* list = ListingsForm();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  QAction* byDesig = action("mnubyDesig");
  const bool wasChecked = byDesig->isChecked();
  byDesig->setChecked(true);
  if (LoadSSNBox) LoadSSNBox();
  byDesig->setChecked(wasChecked);
  QGuiApplication::restoreOverrideCursor();

  const auto shown = PickLines(this, list, "Select Stations in GPS Project", 5016);
  if (list->lstChoices->count() == 0 || !shown) return;
  const std::vector<std::string> gpsLines = *shown;
  if (gpsLines.empty()) return GpsMessage("No marks selected!");
  GpsPicks picks;
  if (!SsnsOf(gpsLines, picks.projectMarks)) return;

  std::vector<int> one;
  list->lstChoices->clearSelection();
  const auto free = PickLines(this, list, "Select a mark to constrain for free adjustment:", 6204);
  if (!free || !SsnsOf(*free, one)) return;
  if (one.empty()) return GpsMessage("Error - No mark was constrationed!");
  picks.freeMark = one.front();

  one.clear();
  list->lstChoices->clearSelection();
  const auto freeVertical = PickLines(this, list, "Select a mark to constrain for free vertical adjustment:", 6204);
  if (!freeVertical || !SsnsOf(*freeVertical, one)) return;
  if (one.empty()) return GpsMessage("Error - No mark was constrationed!");
  picks.freeVerticalMark = one.front();

  list->Clear();
  for (const std::string& line : gpsLines) list->AddItem(line);
  const auto horizontal = PickLines(this, list, "Select marks to constrain for horizontal adjustment:", 6600);
  if (!horizontal || !SsnsOf(*horizontal, picks.horizontalMarks)) return;
  if (picks.horizontalMarks.empty()) return GpsMessage("No horizontal marks were selected!");

  list->lstChoices->clearSelection();
  const auto vertical = PickLines(this, list, "Select marks to constrain for vertical adjustment:", 6600);
  if (!vertical || !SsnsOf(*vertical, picks.verticalMarks)) return;
  if (picks.verticalMarks.empty()) return GpsMessage("No vertical marks were selected!");

  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  std::string notes;
  const std::string why = WriteGpsProjectFiles(strDesFileName, ProjectValues(), picks, &notes);
  if (!why.empty()) return GpsMessage(why);
  // A height left out for its datum is named beside the files made.
  GpsMessage(notes.empty() ? std::string(kMsgGpsFilesCreated) : std::string(kMsgGpsFilesCreated) + "\r\n\r\n" + notes,
             MsgIcon::None);
}
