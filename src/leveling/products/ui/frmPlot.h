#pragma once
// frmPlot ("Plot"): the leveling plot window. The marks of UTMCoords.dat on
// the UTM grid with symbols, labels, title and latitude/longitude ticks
// (gpsmap/ui/plotdraw.h), and the level sections of the observation file
// (Connection.tmp) as lines between them: solid when leveled both ways,
// dashed otherwise. Mouse: drag a box to zoom, click to re-centre, right
// button lists the marks under it, Ctrl + left button picks a loop whose
// closure is computed from the field abstract when its first mark is picked
// again.
//
// How it draws: Plot(initial, target) is the one routine for every target.
// With no target it draws into the window's pixmap, which the canvas shows
// until the next drawing (pick circles are drawn onto it and vanish with
// the next drawing); a QImage is drawn the same way (tests); a QPrinter
// always reloads and fits the page, portrait when the extent is taller than
// wide. Connection.tmp is read and sorted once per full load; a redraw
// reads it again only when it has changed on disk since. The title is drawn
// in the surface's own font, the labels in the stored label size. The menus
// Find, Print, Options and Font are the ones Parvane's plot window has
// (gpsmap/ui/plotmenus.h), and so is its canvas (gpsmap/ui/plotcanvas.h).
// The window is modeless and is only hidden by Exit and Esc, and when the
// open observation file changes (ProjectChanged notice): it is drawn again
// by the next File > Plot.
#include <QMainWindow>
#include <QPixmap>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gpsmap/plotdata.h"
#include "gpsmap/ui/plotdraw.h"
#include "platform/disk.h"

class QFont;
class QPaintDevice;
class QPainter;
class PlotCanvas;

namespace leveling {

// The connection file as it was when last read.
using ConnectionStamp = disk::Stamp;

class frmPlot : public QMainWindow {
  Q_OBJECT
 public:
  explicit frmPlot(QWidget* parent = nullptr);
  ~frmPlot() override;

  // Reloads UTMCoords.dat and fits the view (initial), or redraws the
  // present view. Target: nullptr = the window, a QImage or a QPrinter.
  // Draws the plot (on `obj` when given); false when something stopped it
  // (what stopped it has been said).
  bool Plot(bool blnInitial, QPaintDevice* obj = nullptr);

  // --- Hooks (set by the main window) -----------------------------------
  std::function<void()> readTvlObs;         // rewrites Connection.tmp
  std::function<std::string()> titleText;   // "L" accession "/" part "  " title
  std::function<void()> beep;               // the system beep (tests count it)
  std::function<void()> showHelp;           // the program's help
  std::function<bool(QFont& font)> chooseFont;  // the font dialog; false when cancelled
  // The title of Plot's error box while a caller's command runs ("" =
  // the window's own, "Plot").
  std::string errorTitle;

  // --- Commands ---------------------------------------------------------
  void mnuPlot_Click();
  void mnuZoomIn_Click();
  void mnuZoomOut_Click();
  void mnuFind_Click();
  void mnuHelp_Click();
  void mnuOptFont_Click();
  void mnuPrintView_Click();
  void mnuPrintProj_Click();
  void mnuIncNLPts_Click();
  void mnuOption_Click(const QString& name);

  // Mouse events at a grid position (the canvas turns pixels into these).
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);
  void MouseMove(double x, double y);
  void MouseUp(Qt::MouseButton button, double x, double y);

  // Sets `ssn` to the mark nearest (x, y) within 500 m (0: none) and
  // rebuilds the list of marks at exactly its position.
  void FindClosestPoint(double x, double y, int& ssn);

  // --- State, for tests ---------------------------------------------------
  const PlotTables& Tables() const { return tables_; }
  const PlotView& View() const { return view_; }
  int ZoomLevel() const { return zoom_; }
  int FittedLevel() const { return fitted_; }
  const QPixmap& Picture() const;
  QWidget* Canvas() const;
  QPoint CanvasPoint(double x, double y) const;
  QAction* action(const QString& name) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildMenus();
  void Form_Load();
  std::string DrawOn(QPainter& painter, const QRectF& target, bool reload, const QFont& surfaceFont);
  const std::vector<PlotLink>& Connections(bool reload);
  QSize CanvasSize() const;

  PlotTables tables_;
  PlotView view_;
  std::string zoneLine_;
  bool southern_ = false;  // UtmCoordsSouthern()
  int zoom_ = 14, fitted_ = 14;
  double aspect_ = 0.75;
  PlotCanvas* canvas_ = nullptr;

  std::vector<int> coincident_;
  std::vector<int> loop_;
  PlotTextCache labelTexts_;
  struct {
    bool read = false;
    ConnectionStamp stamp;
    std::vector<PlotLink> links;
  } links_;
};

// The one plot window of the run (made on first use, never unloaded).
frmPlot* PlotForm(QWidget* owner = nullptr);

}  // namespace leveling
