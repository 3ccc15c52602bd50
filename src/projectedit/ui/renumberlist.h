#pragma once
// Edit > Renumber > Individually: the renumbering list of the open project
// (projectedit/renumberlist.h) in the program's list window. A click on a
// row asks for its new SSN; Okay renumbers the marks given one (refused
// rows leave the window up and the project as it was), rebuilds the index
// and says how many marks it renumbered.
#include <memory>
#include <string>

#include "filetools/ui/frmListView.h"
#include "projectedit/renumberlist.h"

class RenumberList : public ListSource {
 public:
  std::string Function() const override { return kListRenumberSSN; }
  std::string Title() const override { return "Renumber SSN"; }
  std::vector<ListColumn> Columns() const override { return RenumberColumns(); }
  // The marks of strDesFileName.
  std::string Rows(std::vector<ListRow>& rows, int& dataRows) override;
  void RowClicked(frmListView& list, int row) override;
  bool Okay(frmListView& list) override;
};

// Shows the list owned by `owner`. True when it ended with Okay (the caller
// reloads its mark lists).
bool RenumberIndividuallyFromList(QWidget* owner);
