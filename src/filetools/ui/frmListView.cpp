/*
 * Shows a table of text rows in a modal window and sends the user's clicks to whoever owns the
 * list. strFunction decides the owner at each step: the discrepancy list is built and saved here,
 * any other goes through the ListSource handed to SetUpList(). SetUpForm() fills the window,
 * ShowModal() runs it, and Okay saves, sets Tag and hides it. The tree widget holds the working
 * copy of the cells, so printing, the CSV file and RowCells() read back what clicks and sorting
 * have made of them.
 */
#include "filetools/ui/frmListView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "platform/ui/textprinter.h"
#include "projectforms/projectheader.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/ui/placement.h"
#include "store/ui/screenfit.h"

namespace {

// A QPointer because the window has a parent, which may delete it; the next ListViewWindow() then
// makes a new one.
QPointer<frmListView> theListView;

WindowPlacement ListViewPlacement() {
  WindowPlacement p{strProgramTitle, "frmListView"};
  p.withSize = true;
  p.defaultWidth = 9600;
  p.defaultHeight = 7200;
  p.first = WindowPlacement::FirstPlace::CentreOnScreen;
  return p;
}

// The height free for windows on the primary screen, in twips; 768 pixels are assumed when there
// is no screen.
int ScreenTwips() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return (s ? s->availableGeometry().height() : 768) * kTwipsPerPixel;
}

}  // namespace

std::function<std::string()> ListViewCsvFolder;

frmListView::frmListView(QWidget* parent) : QDialog(parent) {
  setObjectName("frmListView");
  setWindowTitle("Renumber");
  setModal(true);
  QFont listFont("Courier New", 12);
  listFont.setStyleHint(QFont::Monospace);

  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName("ListView1");
  ListView1->setRootIsDecorated(false);
  ListView1->setUniformRowHeights(true);
  ListView1->setSortingEnabled(false);
  ListView1->setFont(listFont);
  // Must follow setSortingEnabled(false), which also makes the header unclickable; without it
  // sectionClicked would not be sent. The tree does not sort by itself: ListView1_ColumnClick()
  // decides what a click means.
  ListView1->header()->setSectionsClickable(true);
  ListView1->header()->setSortIndicatorShown(false);
  connect(ListView1->header(), &QHeaderView::sectionClicked, this, &frmListView::ListView1_ColumnClick);
  connect(ListView1, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item, int) { ListView1_ItemClick(item); });

  auto button = [this](const char* name, const char* caption, void (frmListView::*slot)()) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default, so Enter would press one of them; here Enter
    // must not print or save by accident.
    b->setAutoDefault(false);
    b->setMinimumSize(TwipsToPixels(975), TwipsToPixels(375));
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  cmdPrint = button("cmdPrint", "Print", &frmListView::cmdPrint_Click);
  cmdOkay = button("cmdOkay", "Okay", &frmListView::cmdOkay_Click);
  cmdCSVFile = button("cmdCSVFile", "CSV", &frmListView::cmdCSVFile_Click);
  cmdCancel = button("cmdCancel", "Cancel", &frmListView::cmdCancel_Click);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {cmdPrint, cmdOkay, cmdCSVFile, cmdCancel}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, TwipsToPixels(120));
  layout->addWidget(ListView1, 1);
  layout->addLayout(buttons);
  Form_Load();
}

frmListView::~frmListView() = default;

void frmListView::Form_Load() {
  if (QWidget* main = QApplication::activeWindow()) setWindowIcon(main->windowIcon());
  resize(TwipsToPixels(9480), TwipsToPixels(6690));
  RestorePlacement(this, ListViewPlacement());
}

// Called from closeEvent() only, so hiding the window saves nothing. A maximised or minimised
// window is not saved either, which keeps such a size out of the stored placement.
void frmListView::Form_Unload() {
  if (windowState() == Qt::WindowNoState) SavePlacement(this, ListViewPlacement());
}

void frmListView::SetColumns(const std::vector<ListColumn>& columns) {
  // Kept for printing and the CSV file, which need the column descriptions again after the list is
  // up.
  columns_ = columns;
  NumCols = static_cast<int>(columns.size());
  QStringList titles;
  for (const ListColumn& c : columns) titles << FromCp1252(c.title);
  ListView1->setColumnCount(NumCols);
  ListView1->setHeaderLabels(titles);
  // The list font is meant to be fixed-pitch, so the width of one letter serves for all: 10
  // characters at 12 pixels make a column of 120.
  const int charWidth = ListView1->fontMetrics().horizontalAdvance(QLatin1Char('M'));
  for (int c = 0; c < NumCols; ++c) ListView1->setColumnWidth(c, columns[static_cast<std::size_t>(c)].screenChars * charWidth);
}

namespace {

// Columns as wide as their titles and cells, and the window as wide as they
// are together, within the screen (the widest column gives way).
void FitColumnsToContent(QWidget* window, QTreeWidget* list) {
  const int columns = list->columnCount();
  int total = 0, widest = 0;
  for (int c = 0; c < columns; ++c) {
    const int designed = list->columnWidth(c);
    list->resizeColumnToContents(c);  // the widest of its title and cells
    const int fitted = list->columnWidth(c);
    // The designed width counts only up to twice what the content needs, and content is not cut.
    // Designed 120 and fitted 50 gives 100; designed 120 and fitted 150 gives 150.
    list->setColumnWidth(c, std::max(fitted, std::min(designed, fitted * 2)));
    total += list->columnWidth(c);
    if (list->columnWidth(c) > list->columnWidth(widest)) widest = c;
  }
  const QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  const QRect avail = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
  const int decoration = window->frameGeometry().width() - window->width();
  // What the window needs in width besides its columns: the list's frame, a vertical scroll bar,
  // the layout's margins and 2 pixels to spare.
  const int chrome = 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                     window->layout()->contentsMargins().left() + window->layout()->contentsMargins().right() + 2;
  // The window may grow here but is narrowed only to fit the screen. With w 1300, decoration 10
  // and 1280 available, the widest column loses 30 pixels, though it keeps at least 40, and w
  // becomes 1270.
  int w = std::max(window->width(), total + chrome);
  if (w + decoration > avail.width()) {
    const int over = w + decoration - avail.width();
    list->setColumnWidth(widest, std::max(list->columnWidth(widest) - over, 40));
    w = avail.width() - decoration;
  }
  window->resize(w, window->height());
}

}  // namespace

void frmListView::AddRows(const std::vector<ListRow>& rows) {
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(rows.size()));
  for (const ListRow& row : rows) {
    auto* item = new QTreeWidgetItem;
    // Cells beyond the last column are dropped, and a short row leaves its remaining cells empty.
    for (int c = 0; c < NumCols && c < static_cast<int>(row.size()); ++c)
      item->setText(c, FromCp1252(row[static_cast<std::size_t>(c)]));
    items << item;
  }
  // The tree takes ownership of the items; clear() in SetUpForm() deletes them.
  ListView1->addTopLevelItems(items);
}

ListSource* frmListView::HandedIn() const {
  // strFunction is public: a caller that sets it to another name puts the source aside without
  // releasing it, and setting it back brings the source into force again.
  return source_ && strFunction == source_->Function() ? source_.get() : nullptr;
}

void frmListView::SetUpList(std::shared_ptr<ListSource> source) {
  source_ = std::move(source);
  // Set before SetUpForm(), which finds the source by this name. A null source leaves the name
  // empty, and SetUpForm() then returns with the old list still showing.
  strFunction = source_ ? source_->Function() : std::string();
  SetUpForm();
}

void frmListView::SetUpForm() {
  const bool discrepancy = strFunction == kListDiscrepancy;
  ListSource* const handed = discrepancy ? nullptr : HandedIn();
  if (!discrepancy && !handed) return;
  setWindowTitle(handed ? FromCp1252(handed->Title()) : QString("Discrepancies"));
  // The window is reused, so a caption left by an earlier handed-in list has to be put back.
  if (discrepancy) cmdOkay->setText("Okay");
  if (handed && !handed->OkayCaption().empty()) cmdOkay->setText(FromCp1252(handed->OkayCaption()));
  NumRows = 0;
  ListView1->clear();
  ListView1->setColumnCount(0);
  std::string failure;
  std::vector<ListRow> rows;
  if (handed) {
    SetColumns(handed->Columns());
    int dataRows = 0;
    // On a failure the rows gathered so far are still added below, and the message comes after
    // them.
    failure = handed->Rows(rows, dataRows);
    NumRows = dataRows;
  } else {
    SetColumns(DiscrepancyColumns());
    rows = DiscrepancyRows(CurDesc, CompareRecord);
    NumRows = static_cast<int>(rows.size());
  }
  AddRows(rows);
  // Needs the rows in place, as it measures their cells.
  FitColumnsToContent(this, ListView1);
  if (!failure.empty()) {
    MsgBox(failure, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
    return;  // the window keeps its previous height
  }
  // The height goes by the data rows alone, so rows after them are not counted. KeepOnScreen()
  // follows because the size is final only now.
  resize(width(), TwipsToPixels(ListHeightTwips(NumRows, ScreenTwips())));
  KeepOnScreen(this);
}

void frmListView::ShowModal(QWidget* owner) {
  // Passing the present flags keeps this a window of its own; setParent() with the owner alone
  // would turn it into a child widget inside the owner. The new owner also deletes the list window
  // when it goes.
  if (owner && parentWidget() != owner) setParent(owner, windowFlags());
  QPointer<frmListView> self(this);
  exec();
  (void)self;
}

std::vector<std::string> frmListView::RowCells(int row) const {
  std::vector<std::string> cells;
  const QTreeWidgetItem* item = ListView1->topLevelItem(row);
  // A row outside the list gives an empty vector, not a row of empty cells.
  if (!item) return cells;
  for (int c = 0; c < NumCols; ++c) cells.push_back(ToCp1252(item->text(c)));
  return cells;
}

std::vector<ListRow> frmListView::AllRows() const {
  std::vector<ListRow> rows;
  for (int r = 0; r < ListView1->topLevelItemCount(); ++r) rows.push_back(RowCells(r));
  return rows;
}

void frmListView::SetCell(int row, int column, const std::string& text) {
  if (QTreeWidgetItem* item = ListView1->topLevelItem(row)) item->setText(column, FromCp1252(text));
}

void frmListView::HideWindow() { hide(); }

// --- Buttons --------------------------------------------------------------------

void frmListView::cmdPrint_Click() {
  std::vector<ListRow> rows = AllRows();
  // Cuts off the rows after the data rows: of 12 rows with NumRows 11, the first 11 are printed.
  // The smaller of the two counts is taken because resize() would otherwise add empty rows.
  rows.resize(static_cast<std::size_t>(std::min<int>(NumRows, static_cast<int>(rows.size()))));
  const bool titled = strFunction == kListDiscrepancy || HandedIn();
  const std::string text = ListPrintText(strProjTitle, titled, columns_, rows);
  // Read back after the printer dialog: a scratch file of this run's own.
  const CommandScratchFile scratch("temp.$$$");
  // The first failure wins, and nothing goes to the printer unless the text was written.
  std::string why = scratch.error();
  if (why.empty()) why = ReplaceFileSafely(scratch.path(), text, OldVersion::Delete);
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  PrintTextFile(scratch.path(), "");
}

void frmListView::cmdCSVFile_Click() {
  std::string folder;
  // Asked at each click, so the folder may change while the window lives. An empty answer counts
  // as no folder, and the bare name then falls in the current one.
  if (ListViewCsvFolder) folder = ListViewCsvFolder();
  const std::filesystem::path target =
      folder.empty() ? std::filesystem::path("Data.csv") : std::filesystem::path(folder) / "Data.csv";
  // All rows go out, those after the data rows included, unlike in cmdPrint_Click().
  const std::string why = WriteListCsv(target.string(), columns_, AllRows());
  MsgBox(why.empty() ? kMsgCsvCreated : why, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
}

void frmListView::cmdOkay_Click() {
  if (strFunction == kListDiscrepancy) {
    // The mark is written even when the list has no rows. If that fails, the window stays up with
    // Tag empty, so the user can try again or cancel.
    if (std::string why = writeDiscrepancyMark ? writeDiscrepancyMark() : WriteCurDescOverStored(strDesFileName);
        !why.empty()) {
      MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
      Tag.clear();
      return;
    }
    // With no rows the caller finds Tag empty, just as after Cancel, although the mark has been
    // written.
    Tag = NumRows > 0 ? "Okay" : "";
    HideWindow();
    return;
  }
  ListSource* const handed = HandedIn();
  if (!handed || !handed->Okay(*this)) return;
  Tag = "Okay";
  HideWindow();
}

void frmListView::cmdCancel_Click() {
  // Tag may be cleared after hiding, since exec() returns to the caller only when this handler has
  // finished.
  HideWindow();
  Tag.clear();
}

// --- List clicks --------------------------------------------------------------------

void frmListView::ListView1_ColumnClick(int column) {
  if (const ListSource* handed = HandedIn(); handed && !handed->Sortable()) return;
  if (strFunction == kListDiscrepancy) {
    // A header click, on whichever column, sets column 3 of all data rows to one value: "YES" at
    // the first click, "NO" at the next. It overrides choices made row by row.
    const QString use = blnAllUseIdb ? "NO" : "YES";
    blnAllUseIdb = !blnAllUseIdb;
    for (int r = 0; r < ListView1->topLevelItemCount() && r < NumRows; ++r) ListView1->topLevelItem(r)->setText(3, use);
    return;
  }
  // Any other list sorts by the clicked column, each click reversing the order.
  const Qt::SortOrder order =
      ListView1->header()->sortIndicatorOrder() == Qt::DescendingOrder && sorted_ ? Qt::AscendingOrder
                                                                                : Qt::DescendingOrder;
  // Before any click the header already reports descending order; the flag tells that apart from a
  // real sort, so the first click sorts descending and the next ascending. The column is not
  // compared, so clicking another one reverses the order too.
  sorted_ = true;
  ListView1->header()->setSortIndicator(column, order);
  ListView1->sortItems(column, order);
}

void frmListView::ListView1_ItemClick(QTreeWidgetItem* item) {
  if (!item) return;
  if (strFunction == kListDiscrepancy) {
    // Changes the cell only; the caller learns of the choice through RowCells(). Any text but "NO"
    // turns into "NO".
    item->setText(3, item->text(3) == "NO" ? "YES" : "NO");
    return;
  }
  if (ListSource* handed = HandedIn()) {
    // The row's place at this moment, so after a sort it is no longer its place in the rows the
    // source built.
    const int row = ListView1->indexOfTopLevelItem(item);
    if (row >= 0) handed->RowClicked(*this, row);
  }
}

// --- Keys and closing ------------------------------------------------------------------

void frmListView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    HideWindow();  // Tag stays as it was
    return;
  }
  QDialog::keyPressEvent(event);
}

// Esc reaching the dialog by its own route: hide, Tag unchanged.
void frmListView::reject() { HideWindow(); }

void frmListView::closeEvent(QCloseEvent* event) {
  // The placement is saved first, while the window still has its size and state.
  Form_Unload();
  Tag.clear();
  event->accept();
  // Deletion waits for the event loop, so the caller can still read Tag right after ShowModal()
  // but must not keep the pointer. The shared pointer is emptied at once, or ListViewWindow()
  // could hand out a window about to go.
  deleteLater();
  if (theListView == this) theListView = nullptr;
}

frmListView* ListViewWindow() {
  // The window active at this moment becomes the parent; ShowModal() can move it to another owner
  // later.
  if (!theListView) theListView = new frmListView(QApplication::activeWindow());
  return theListView;
}
