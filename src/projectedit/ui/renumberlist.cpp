/*
 * Supplies the list window with the marks of strDesFileName and takes the user's edits back from
 * it. A click writes only into the row's cell, so nothing reaches the project until Okay passes
 * all the rows to RenumberFromRows. Okay rebuilds the index after that step, and its false return
 * comes before anything else is done.
 */
#include "projectedit/ui/renumberlist.h"

#include <QPointer>

#include "platform/prompts.h"
#include "store/programwide.h"
#include "store/projectfile.h"

std::string RenumberList::Rows(std::vector<ListRow>& rows, int& dataRows) {
  std::string failure;
  rows = RenumberRowsOf(strDesFileName, failure);
  dataRows = static_cast<int>(rows.size());
  return failure;
}

void RenumberList::RowClicked(frmListView& list, int row) {
  const std::vector<std::string> cells = list.RowCells(row);
  // The new SSN goes into cell 3, the fourth, so a shorter row is ignored.
  if (cells.size() < 4) return;
  std::string answer;
  if (!Prompts().input("Enter new SSN for " + cells[1] + " :", strProgramTitle, "0", answer)) return;
  if (const std::string cell = NewSsnCell(answer); !cell.empty()) list.SetCell(row, 3, cell);
}

bool RenumberList::Okay(frmListView& list) {
  long count = 0;
  std::vector<std::string> notRenumbered;
  if (std::string why = RenumberFromRows(strDesFileName, list.AllRows(), count, &notRenumbered); !why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
    return false;
  }
  // Marks left out are reported, but the rest still count: indexing follows and the result stays
  // true.
  if (!notRenumbered.empty()) {
    std::string text;
    for (const std::string& one : notRenumbered) text += (text.empty() ? "" : "\r\n\r\n") + one;
    MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, strProgramTitle);
  }
  std::string indexError;
  IndexDesFile(strDesFileName, indexError);
  if (!indexError.empty()) MsgBox(indexError, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
  MsgBox(std::to_string(count) + " marks renumbered.", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  return true;
}

bool RenumberIndividuallyFromList(QWidget* owner) {
  // QPointer turns null if the window is destroyed while modal, hence the test before Tag is read.
  QPointer<frmListView> list = ListViewWindow();
  list->SetUpList(std::make_shared<RenumberList>());
  list->ShowModal(owner);
  return list && list->Tag == "Okay";
}
