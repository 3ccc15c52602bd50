#pragma once
// frmPlot: Parvane's plot window. The marks of the plot files (plotfiles.h)
// on the UTM grid with symbols, labels, title, latitude/longitude ticks and
// the project's vectors (plotdraw.h), and the commands on them: click to
// re-centre, drag a box to zoom, right-click a mark for its popup (Edit,
// Photo, D-Sheet, GPPC, Inverse, Delete), Zoom In/Out, Find, Print View and
// Project, the drawing options and the label font (section "frmPlot").
//
// How it draws: Plot(initial, target) is the one routine for every target.
// With no target it draws into the window's pixmap, which the window shows
// until the next drawing; the rubber line of Inverse and the zoom box lie
// over the pixmap and never change it. A QImage target is drawn the same way
// (tests); a QPrinter target always reloads and fits the page.
//
// The commands that open the main window's other windows (Edit, GPPC) call
// hooks the main window sets; Photo shows the picture viewer itself.
//
// The window shows the project it was plotted from (ProjectOfPlot): when the
// open project or its numbering changes (ProjectChanged notice) it is
// plotted again from the project open then, or it closes; Delete first makes
// sure the number picked still holds the mark the plot names.
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <string>

#include "gpsmap/plotdata.h"
#include "gpsmap/ui/plotdraw.h"

class QMenu;
class QPaintDevice;
class QPrinter;
struct PrinterChoice;

class PlotCanvas;

class frmPlot : public QMainWindow {
  Q_OBJECT
 public:
  explicit frmPlot(QWidget* parent = nullptr);
  ~frmPlot() override;

  // Reloads the plot files and fits the view (initial), or redraws the
  // present view. Target: nullptr = the window, a QImage or a QPrinter.
  // Draws the plot (on `obj` when given); false when something stopped it
  // (what stopped it has been said).
  bool Plot(bool blnInitial, QPaintDevice* obj = nullptr);

  // --- Hooks (set by the main window) -------------------------------------
  std::function<void(int ssn)> editMark;   // Edit: the description window at the mark
  std::function<void(int ssn)> gppcMark;   // GPPC: the conversion window on the mark
  // Photo 1-3 of a mark (PID, designation, number): ViewPhoto.
  std::function<void(const std::string&, const std::string&, int)> viewPhoto;
  std::function<void()> marksChanged;  // after Delete: the mark lists refilled
  std::function<void()> showHelp;
  // The font dialog (tests answer it); false when cancelled.
  std::function<bool(QFont& font)> chooseFont;
  // The system beep (tests count it).
  std::function<void()> beep;

  // --- Commands --------------------------------------------------------------
  void mnuPlot_Click();
  void mnuZoomIn_Click();
  void mnuZoomOut_Click();
  void mnuFind_Click();
  void mnuPrintView_Click();
  void mnuPrintProj_Click();
  void mnuOption_Click(const QString& name);
  void mnuOptFont_Click();
  void mnuEdit_Click();
  void mnuPhoto_Click(int number);
  void mnuDSht_Click();
  void mnuGPPC_Click();
  void mnuInverse_Click();
  void mnuDelete_Click();

  // Mouse events at a grid position (the canvas turns pixels into these).
  void MouseDown(Qt::MouseButton button, double x, double y, QPoint globalPos = {});
  void MouseMove(double x, double y);
  void MouseUp(Qt::MouseButton button, double x, double y);

  // --- State, for the commands and tests ---------------------------------------
  const PlotTables& Tables() const { return tables_; }
  const PlotView& View() const { return view_; }
  int ZoomLevel() const { return zoom_; }
  int Pick() const { return pick_; }
  bool InverseMode() const { return inverse_; }
  const QPixmap& Picture() const;
  QWidget* Canvas() const;
  // The project the marks shown were plotted from ("" before a full load).
  const std::string& ProjectOfPlot() const { return project_; }
  // The canvas pixel of a grid position.
  QPoint CanvasPoint(double x, double y) const;
  QAction* action(const QString& name) const;
  QMenu* mnuGoto = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FollowProject();
  void BuildMenus();
  void Form_Load();
  PlotOptions Options() const;
  bool OptionOn(const char* name) const;
  std::string DrawOn(QPainter& painter, const QRectF& target, bool quarter);
  QSize CanvasSize() const;

  PlotTables tables_;
  PlotView view_;
  std::string zoneLine_;
  bool southern_ = false;  // the plot files' northings count from 10,000,000 m (PlotZone::grid)
  int zoom_ = 0;
  double aspect_ = 0.75;       // plot: height / width of the target at the last full load
  double screenAspect_ = 0.75; // screen height / width
  PlotCanvas* canvas_ = nullptr;
  PlotTextCache labelTexts_;
  bool fitPending_ = false;  // a full load drawn before the window had its size
  std::string project_;      // strDesFileName at the last full load on the window
  bool ignoreNotice_ = false;  // while its own Delete tells the other windows

  int pick_ = 0;
  bool inverse_ = false;
  int firstPoint_ = 0, secondPoint_ = 0;
  double rubberX_ = 0, rubberY_ = 0;
};

// The one plot window (made on first use; closing it unloads it).
frmPlot* PlotForm(QWidget* owner = nullptr);
frmPlot* ExistingPlotForm();
