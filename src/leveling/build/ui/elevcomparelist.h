#pragma once
// Tools > Compare Elevations: the height comparison of an observation file
// (leveling/build/elevcompare.h) in the program's list window. A click on a
// row shifts every NEW so that its mark agrees with its project height (the
// mean row takes the shift back); Save writes the shifted elevations into
// the observation file and says so, nothing without a shift. The list keeps
// its rows in file order: a header click does not sort it.
#include <memory>
#include <string>

#include "filetools/ui/frmListView.h"
#include "leveling/build/elevcompare.h"
#include "leveling/common/marksource.h"

inline constexpr const char* kListChgElev = "ChgElev";

class ElevCompareList : public ListSource {
 public:
  // The list reads and saves `obsPath`.
  explicit ElevCompareList(std::string obsPath) : obsPath_(std::move(obsPath)) {}

  std::string Function() const override { return kListChgElev; }
  std::string Title() const override { return "Compare Elevations"; }
  std::string OkayCaption() const override { return "Save"; }
  std::vector<ListColumn> Columns() const override;
  std::string Rows(std::vector<ListRow>& rows, int& dataRows) override;
  bool Sortable() const override { return false; }
  void RowClicked(frmListView& list, int row) override;
  bool Okay(frmListView& list) override;

 private:
  std::string obsPath_;
  ElevList list_;  // the rows as the logic keeps them
  DiskState projectAt_;  // the project as it stood when its heights were read
};

// Shows the height comparison of `obsPath` in the program's list window,
// owned by `owner`; returns when the window hides.
void ShowElevCompareList(QWidget* owner, const std::string& obsPath);
