#pragma once
// frmListView: the one modal list window of both programs. It builds one
// list itself, the discrepancy list (strFunction "Discrepancy", then
// SetUpForm); any other list is built by its caller and handed in as a
// ListSource (SetUpList): the leveling program's height comparison
// (leveling/build/ui/elevcomparelist.h) and the project's renumbering list
// (projectedit/ui/renumberlist.h). The caller then shows the window
// (ShowModal) and reads Tag ("Okay" or empty) and, for discrepancies,
// NumRows and RowCells().
//
// The window is loaded once and only hidden by Okay, Cancel and Esc, so
// Tag and the discrepancy header toggle (blnAllUseIdb) carry over to the
// next use; the close box unloads it (size saved, Tag empty for the caller).
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filetools/listview.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmListView;

// A list that its caller builds and hands to the window: the window shows
// its rows and calls it back for a click on a row and for Okay, knowing
// nothing of what the rows mean.
class ListSource {
 public:
  virtual ~ListSource() = default;
  // The window's strFunction while this list is up ("ChgElev" ...).
  virtual std::string Function() const = 0;
  virtual std::string Title() const = 0;
  // Okay's caption while the list is up; "" leaves the caption as it is.
  virtual std::string OkayCaption() const { return {}; }
  virtual std::vector<ListColumn> Columns() const = 0;
  // Builds the rows; `dataRows` of them are the list's data rows (NumRows):
  // any after them (a mean row, say) show but are not counted or printed.
  // Returns "" or a failure's text, shown over the rows read before it (the
  // window then keeps its height).
  virtual std::string Rows(std::vector<ListRow>& rows, int& dataRows) = 0;
  // A header click sorts the rows, unless a row's place must stay its index.
  virtual bool Sortable() const { return true; }
  // A click on the row now at `row` (from 0).
  virtual void RowClicked(frmListView& list, int row) {}
  // Okay's save step: true when the list is done (Tag "Okay", the window
  // hidden); false leaves the window up and Tag as it was.
  virtual bool Okay(frmListView& list) = 0;
};

class frmListView : public QDialog {
  Q_OBJECT
 public:
  explicit frmListView(QWidget* parent = nullptr);
  ~frmListView() override;

  std::string strFunction;
  int NumRows = 0;
  std::string Tag;
  // Okay of the discrepancy list writes the mark through this when set (the
  // window holding the mark, which knows what it read): "" or the message
  // to show, nothing written. Unset: CurDesc over the mark as stored now.
  std::function<std::string()> writeDiscrepancyMark;

  void SetUpForm();
  // Takes a list built by the caller: strFunction becomes its Function() and
  // the list is set up (SetUpForm builds it again while strFunction names it).
  void SetUpList(std::shared_ptr<ListSource> source);
  // Shows the window modally; returns when it hides or unloads.
  void ShowModal(QWidget* owner = nullptr);
  // The cells of data row `row` (from 0, in the list's present order).
  std::vector<std::string> RowCells(int row) const;
  // Every row's cells (data rows and any after them), in the present order.
  std::vector<ListRow> AllRows() const;
  // Puts `text` into cell `column` of the row now at `row`.
  void SetCell(int row, int column, const std::string& text);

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
  void HideWindow();
  // The handed-in list while strFunction names it, else nullptr.
  ListSource* HandedIn() const;

  int NumCols = 0;
  std::vector<ListColumn> columns_;
  bool blnAllUseIdb = false;
  bool sorted_ = false;  // the list has been sorted by a header click
  std::shared_ptr<ListSource> source_;  // the last list handed in
};

// The program's one list window, loaded on first use (and again after its
// close box unloaded it).
frmListView* ListViewWindow();

// Where the CSV button writes "Data.csv": the program sets the folder (the
// project's or the observation file's); unset, the current folder.
extern std::function<std::string()> ListViewCsvFolder;
