#include "leveling/build/ui/elevcomparelist.h"

#include <QPushButton>

#include "filetools/ui/frmEdit.h"
#include "leveling/common/marksource.h"
#include "leveling/common/marktable.h"
#include "platform/prompts.h"
#include "store/projectfile.h"
#include "store/programwide.h"

namespace {

ListRow ElevCells(const ElevRow& r) { return {r.line, r.ssn, r.pid, r.desig, r.hgz, r.newElev, r.des, r.newDes}; }

}  // namespace

// " LINE" ... "  NEW-DES": on-screen and print widths in characters.
std::vector<ListColumn> ElevCompareList::Columns() const {
  const int screen[] = {8, 6, 8, 27, 12, 12, 12, 12};
  const int print[] = {8, 8, 8, 23, 12, 8, 11, 12};
  std::vector<ListColumn> columns;
  for (std::size_t i = 0; i < ElevListTitles().size(); ++i) columns.push_back({ElevListTitles()[i], screen[i], print[i]});
  return columns;
}

std::string ElevCompareList::Rows(std::vector<ListRow>& rows, int& dataRows) {
  projectAt_ = DiskStateNow(strDesFileName);
  const std::string failure = BuildElevList(obsPath_, list_);
  for (const ElevRow& r : list_.rows) rows.push_back(ElevCells(r));
  dataRows = static_cast<int>(rows.size());
  if (failure.empty()) rows.push_back(ElevCells(list_.mean));  // the mean row, not counted
  // The marks left without a height for their datum are named once.
  if (failure.empty() && !list_.notes.empty())
    MsgBox(list_.notes.substr(0, list_.notes.size() - 2), MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  return failure;
}

// The list is never sorted: a row's place is its index. After a shift the
// NEW and NEW-DES cells of every row, the mean row's too, show what the
// logic holds.
//
// The heights shifted to are the project's as it is at the click: the other
// program may have saved a mark since the list was read. Then the heights
// are read again (and shown) first; a project that can no longer be read,
// or an observation file whose rows changed too, shifts nothing and says so.
void ElevCompareList::RowClicked(frmListView& list, int row) {
  const DiskState at = strDesFileName.empty() ? projectAt_ : DiskStateNow(strDesFileName);
  const bool reread = !(at == projectAt_);
  if (reread) {
    // A project gone, emptied or cut short between records has no heights
    // to shift to: it is named, and nothing shifts.
    if (std::string why = MarkSourceFailure("des", strDesFileName, true, {}); !why.empty()) {
      MsgBox(why, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
      return;
    }
    ElevList fresh;
    if (std::string why = BuildElevList(obsPath_, fresh); !why.empty()) {
      MsgBox(why, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
      return;
    }
    if (fresh.rows.size() != list_.rows.size()) {
      // The observation file changed too: its rows are not the ones shown.
      MsgBox(obsPath_ + " changed since this list was made: open the list again.", MsgButtons::Ok,
             MsgIcon::None, strProgramTitle);
      return;
    }
    list_ = std::move(fresh);
    projectAt_ = at;
  }
  if (!ClickElevRow(list_, static_cast<std::size_t>(row))) return;
  for (std::size_t r = 0; r <= list_.rows.size(); ++r) {
    const ElevRow& cells = r < list_.rows.size() ? list_.rows[r] : list_.mean;
    list.SetCell(static_cast<int>(r), 5, cells.newElev);
    if (reread) list.SetCell(static_cast<int>(r), 6, cells.des);
    list.SetCell(static_cast<int>(r), 7, cells.newDes);
  }
}

bool ElevCompareList::Okay(frmListView& list) {
  if (list.NumRows >= 1 && list_.blnHeightsShifted) {
    // The shift was made to the project's heights as the list last read
    // them: a project gone, emptied, cut short or written since is named and
    // nothing is written; the list stays up, where a click takes the project
    // as it is then.
    if (!strDesFileName.empty() && !(DiskStateNow(strDesFileName) == projectAt_)) {
      std::string why = MarkSourceFailure("des", strDesFileName, true, {});
      if (why.empty()) why = strDesFileName + " changed since its heights were read: click a row again.";
      MsgBox(why, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
      return false;
    }
    // A viewer may show the observation file.
    const ViewedFilesRewrite rewrite({obsPath_});
    if (!rewrite.Released()) return false;
    const std::string why = SaveElevList(obsPath_, list_);
    MsgBox(why.empty() ? kChangesSavedMessage : why, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  }
  list.cmdOkay->setText("Okay");
  return true;
}

void ShowElevCompareList(QWidget* owner, const std::string& obsPath) {
  frmListView* list = ListViewWindow();
  list->SetUpList(std::make_shared<ElevCompareList>(obsPath));
  list->ShowModal(owner);
}
