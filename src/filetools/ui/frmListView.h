#pragma once
// frmListView: the one modal list window of both programs. The caller sets
// strFunction ("Discrepancy", "RenumberSSN", or the leveling program's
// height comparison "ChgElev"), calls SetUpForm, shows the window
// (ShowModal) and reads Tag ("Okay" or empty) and, for discrepancies,
// NumRows and RowCells(). The logic it binds is filetools/listview.h and,
// for "ChgElev", leveling/build/elevcompare.h (the list holds one more row
// than NumRows: the mean row, last).
//
// The window is loaded once and only hidden by Okay, Cancel and Esc, so
// Tag and the discrepancy header toggle (blnAllUseIdb) carry over to the
// next use; the close box unloads it (size saved, Tag empty for the caller).
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "filetools/listview.h"
#include "leveling/build/elevcompare.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmListView : public QDialog {
  Q_OBJECT
 public:
  explicit frmListView(QWidget* parent = nullptr);
  ~frmListView() override;

  std::string strFunction;
  int NumRows = 0;
  std::string Tag;

  void SetUpForm();
  // Shows the window modally; returns when it hides or unloads.
  void ShowModal(QWidget* owner = nullptr);
  // The cells of data row `row` (from 0, in the list's present order).
  std::vector<std::string> RowCells(int row) const;
  // "ChgElev": writes the shifted elevations into the observation file and
  // says so (nothing without a shift).
  void SaveToHgz();

  // --- Event handlers (public for the callers and tests) ----------------------
  void cmdPrint_Click();
  void cmdOkay_Click();
  void cmdCSVFile_Click();
  void cmdCancel_Click();
  void ListView1_ColumnClick(int column);
  void ListView1_ItemClick(QTreeWidgetItem* item);

  QTreeWidget* ListView1 = nullptr;
  QPushButton* cmdPrint = nullptr;
  QPushButton* cmdOkay = nullptr;
  QPushButton* cmdCSVFile = nullptr;
  QPushButton* cmdCancel = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Form_Load();
  void Form_Unload();
  void SetColumns(const std::vector<ListColumn>& columns);
  void AddRows(const std::vector<ListRow>& rows);
  std::vector<ListRow> AllRows() const;
  void HideWindow();
  void ShowElevCells();

  int NumCols = 0;
  std::vector<ListColumn> columns_;
  bool blnAllUseIdb = false;
  bool sorted_ = false;  // the list has been sorted by a header click
  ElevList elevList_;    // "ChgElev": the rows as the logic keeps them
};

// The program's one list window, loaded on first use (and again after its
// close box unloaded it).
frmListView* ListViewWindow();

// Where the CSV button writes "Data.csv": the program sets the folder (the
// project's or the observation file's); unset, the current folder.
extern std::function<std::string()> ListViewCsvFolder;

// The observation file the "ChgElev" list reads and saves into: the leveling
// program sets it; unset, the list reports that there is no file.
extern std::function<std::string()> ListViewObsFile;

// Edit > Renumber > Individually: the renumbering list of the open project;
// Okay renumbers, rebuilds the index and says how many marks it renumbered.
// True when the list ended with Okay (the caller reloads its mark lists).
bool RenumberIndividuallyFromList(QWidget* owner);
