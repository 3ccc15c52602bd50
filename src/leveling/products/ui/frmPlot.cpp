/*
 * Draws the levelling marks and the connections between them in a window or on a printer, and lets
 * the user zoom, find marks and pick a loop of marks to check its closure. Plot is the centre: a
 * full load reads the coordinate file into tables_ and fits the view, while a redraw reuses
 * tables_ with the current centre and zoom. Both then go through DrawOn, which takes what it draws
 * from view_, the menu check marks and Connections. The menu and mouse handlers mostly change
 * view_, zoom_ or loop_ and call Plot. Mouse positions arrive in map metres, and closing the
 * window only hides it, so its state survives until the next full load or project change.
 */
#include "leveling/products/ui/frmPlot.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <cmath>
#include <filesystem>

#include "gpsmap/ui/plotcanvas.h"
#include "gpsmap/ui/plotdraw.h"
#include "gpsmap/ui/plotmenus.h"
#include "leveling/build/obsreader.h"
#include "leveling/products/levelplot.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marksource.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/cp1252.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/ui/textprinter.h"
#include "projectforms/projectheader.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "store/ui/placement.h"
#include "store/ui/projectchanged.h"

namespace leveling {

namespace {

const char* const kSection = "frmPlot";

// The Incl Pts Not Leveled row must stay first, because kLabelOptions is cut from the second row
// on. The first column is the object name that action() looks up, so a name changed here must be
// changed in DrawOn and the click handlers as well.
const PlotOptionRow kOptions[] = {
    {"mnuIncNLPts", "Incl Pts Not Leveled", "IncNLPts", "False"},
    {"mnuPltNum", "Point Numbers", "PlotNum", "True"},
    {"mnuPltPID", "PID's", "PlotPid", "True"},
    {"mnuPltDes", "Designations", "PlotDes", "True"},
    {"mnuPlotGridTks", "&Grid Ticks", "PlotGrid", "True"},
    {"mnuPltTitle", "&Title", "PlotTitle", "True"},
};
// The label toggles (Incl Pts Not Leveled has its own command).
const std::span<const PlotOptionRow> kLabelOptions(kOptions + 1, std::size(kOptions) - 1);

// The guarded pointer turns null when the window is destroyed, for instance along with its owner,
// so PlotForm then makes a new one instead of returning a dangling pointer.
QPointer<frmPlot> g_plot;

// Starts with the line break, so lines can be appended straight after a prompt: mark 7 gives a new
// line with 0007, a blank and its designation. The number must be a valid index of strMarkDesig.
std::string MarkListLine(int ssn) {
  return "\r\n" + FormatNumber(ssn, "0000") + " " + TrimBlanks(strMarkDesig[ssn]);
}

}  // namespace

// The owner counts only when the window is created; later calls return the existing window
// whatever owner they pass.
frmPlot* PlotForm(QWidget* owner) {
  if (!g_plot) g_plot = new frmPlot(owner);
  return g_plot;
}

// The order matters: the canvas exists before anything can draw, and BuildMenus runs before
// Form_Load because the stored options are loaded into the menu items it creates.
frmPlot::frmPlot(QWidget* parent) : QMainWindow(parent, Qt::Window) {
  setObjectName("frmPlot");
  setWindowTitle(kLevelPlotCaption);
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  canvas_ = new PlotCanvas(this, view_);
  canvas_->pressed = [this](const QMouseEvent& e, double x, double y) { MouseDown(e.button(), e.modifiers(), x, y); };
  canvas_->moved = [this](const QMouseEvent&, double x, double y) { MouseMove(x, y); };
  canvas_->released = [this](const QMouseEvent& e, double x, double y) { MouseUp(e.button(), x, y); };
  setCentralWidget(canvas_);
  // These hooks can be replaced from outside. DrawOn and MouseUp test titleText and beep before
  // calling them, so an empty one means no title text and no sound.
  beep = [] { QApplication::beep(); };
  chooseFont = [this](QFont& font) { return PlotFontDialog(this, font); };
  titleText = [] { return strProjTitle; };
  BuildMenus();
  Form_Load();
  // Its marks, sections and loop closures belong to the observation file
  // and mark table it was drawn from: when another file is opened (or none
  // is) the window closes (it is hidden, as Exit does) with the loop begun,
  // and File > Plot draws the file open then.
  FollowProjectChanges(this, [this] {
    loop_.clear();
    coincident_.clear();
    hide();
  });
}

frmPlot::~frmPlot() = default;

// Gives null for an unknown name. DrawOn uses the result unchecked, so it relies on BuildMenus
// having made every item it asks for.
QAction* frmPlot::action(const QString& name) const { return findChild<QAction*>(name); }

void frmPlot::BuildMenus() {
  QMenuBar* bar = menuBar();
  const auto item = AddPlotMenuItem;
  item(bar, "mnuPlot", "Plot", [this] { mnuPlot_Click(); });
  item(bar, "mnuZoomIn", "Zoom &In", [this] { mnuZoomIn_Click(); });
  item(bar, "mnuZoomOut", "Zoom Ou&t", [this] { mnuZoomOut_Click(); });
  item(bar, "mnuFind", "&Find", [this] { mnuFind_Click(); });
  QMenu* print = bar->addMenu("&Print");
  print->setObjectName("mnuPrint");
  item(print, "mnuPrintView", "&View", [this] { mnuPrintView_Click(); });
  item(print, "mnuPrintProject", "Project", [this] { mnuPrintProj_Click(); });
  QMenu* options = bar->addMenu("&Options");
  options->setObjectName("mnuOptions");
  QMenu* plotOptions = options->addMenu("Plot");
  plotOptions->setObjectName("mnuPlotOptions");
  // Including unlevelled marks changes which marks are in the coordinate file, so that item has
  // its own command that writes the file again; the others go to the shared label option handler.
  AddPlotOptionItems(plotOptions, kOptions, [this](const QString& name) {
    if (name == "mnuIncNLPts")
      mnuIncNLPts_Click();
    else
      mnuOption_Click(name);
  });
  item(options, "mnuOptFont", "&Font", [this] { mnuOptFont_Click(); });
  item(bar, "mnuHelp", "&Help", [this] { mnuHelp_Click(); });
  item(bar, "mnuExit", "E&xit", [this] { hide(); });
}

void frmPlot::Form_Load() {
  // Its design size, centred on the screen (no placement is kept).
  resize(TwipsToPixels(9480), TwipsToPixels(6390));
  WindowPlacement place{strProgramTitle, kSection, false, 9480, 6390,
                        WindowPlacement::FirstPlace::CentreOnScreen};
  RestorePlacement(this, place);
  setFont(StoredPlotFont());
  LoadPlotOptions(this, kOptions, true);
  if (QWidget* main = parentWidget()) setWindowIcon(main->windowIcon());
}

QSize frmPlot::CanvasSize() const {
  if (canvas_->isVisible() && canvas_->width() > 0) return canvas_->size();
  // Not shown yet: the size the window will give it.
  QSize inner = size();
  // Kept at one pixel or more so that the aspect worked out from this size can't become zero or
  // negative.
  inner.setHeight(std::max(1, inner.height() - menuBar()->sizeHint().height()));
  return inner;
}

QWidget* frmPlot::Canvas() const { return canvas_; }

const QPixmap& frmPlot::Picture() const { return canvas_->picture; }

QPoint frmPlot::CanvasPoint(double x, double y) const { return canvas_->CanvasPoint(x, y); }

const std::vector<PlotLink>& frmPlot::Connections(bool reload) {
  const std::filesystem::path path = ScratchFolder() / kConnectionFileName;
  // Read and sorted once per full load; a redraw reads again only when the
  // file was rewritten (or removed) since, e.g. by reading the observation file.
  if (!reload && links_.read && disk::StampOf(path) == links_.stamp) return links_.links;
  // Marked as read before the file is tried, so a missing or unreadable file counts as having no
  // connections and isn't tried again at each redraw while its stamp stays the same.
  links_ = {};
  links_.read = true;
  if (disk::IsFile(path)) {
    // An empty file is removed and gives no connections in this call; readTvlObs runs only when
    // the file was already absent.
    if (disk::Size(path) == 0) disk::Remove(path);
  } else if (!strAbsFileName.empty() && disk::IsFile(strAbsFileName) && readTvlObs) {
    readTvlObs();
  }
  // Stamped after readTvlObs, so a file it has just written isn't taken for a change at the next
  // redraw, and before the reading, so a later rewrite is noticed.
  links_.stamp = disk::StampOf(path);
  std::string text;
  if (links_.stamp.exists && ReadWholeFile(path.string(), text).empty()) links_.links = LevelConnections(text);
  return links_.links;
}

// Serves window, other paint devices and printer alike. The caller must set view_ first, because
// the area drawn comes from there and not from an argument.
std::string frmPlot::DrawOn(QPainter& painter, const QRectF& target, bool reload, const QFont& surfaceFont) {
  PlotDrawing d;
  d.tables = &tables_;
  d.view = view_;
  d.options.numbers = action("mnuPltNum")->isChecked();
  d.options.pids = action("mnuPltPID")->isChecked();
  d.options.designations = action("mnuPltDes")->isChecked();
  d.options.ticks = action("mnuPlotGridTks")->isChecked();
  d.options.title = action("mnuPltTitle")->isChecked();
  d.title = titleText ? titleText() : std::string();
  d.zoneLine = zoneLine_;
  d.southern = southern_;
  d.fontPoints = PlotFontPoints();
  d.labelSizeAfterTitleOnly = true;
  d.filledSquares.assign(kPlotPointCount, false);
  // Clamped at both ends because n indexes the mark data as well as the plot points.
  for (int n = std::max(tables_.lowest, 0); n <= tables_.highest && n < kMarkTableSize; ++n)
    d.filledSquares[static_cast<std::size_t>(n)] = MarkHasJobElev(n);
  d.links = Connections(reload);
  // Label layouts are kept for the window's redraws (not for a printer).
  if (!dynamic_cast<QPrinter*>(painter.device())) d.labelCache = &labelTexts_;
  painter.setFont(surfaceFont);
  return DrawPlot(painter, target, d);
}

// With no device it draws the window's own picture, otherwise the given device. Returns false when
// the points can't be loaded or the drawing reports a message, which is shown here, so callers
// needn't report it again.
bool frmPlot::Plot(bool blnInitial, QPaintDevice* obj) {
  QPrinter* printer = dynamic_cast<QPrinter*>(obj);
  // A print always reloads and fits all the marks, whatever part the window is showing.
  if (printer) blnInitial = true;
  PlotView fit = view_;
  if (blnInitial) {
    tables_.clear();
    labelTexts_.Clear();
    if (std::string why = LoadPlotPoints(UtmCoordsPath(), tables_, true); !why.empty()) {
      MsgBox(why, MsgButtons::Ok, MsgIcon::None, kLoadPlotFileTitle);
      return false;
    }
    zoneLine_ = UtmCoordsZoneLine();
    southern_ = UtmCoordsSouthern();
    LevelPlotExtent(tables_, fit);
    std::optional<double> aspect = PlotTargetAspect(obj, fit);
    if (!aspect) {
      const QSize size = CanvasSize();
      aspect = size.width() > 0 ? static_cast<double>(size.height()) / size.width() : 1;
    }
    aspect_ = *aspect;
    // The fitted step is also remembered as the limit at which Zoom Out stops.
    fitted_ = zoom_ = FitLevelPlotView(fit, aspect_);
    // Only the centre is taken from the fit; for the window the width and height are derived from
    // zoom_ further down.
    view_.centreEast = fit.centreEast;
    view_.centreNorth = fit.centreNorth;
  }
  std::string why;
  if (printer) {
    QPainter painter;
    if (!painter.begin(printer)) {
      why = "The printer could not be opened.";
    } else {
      // DrawOn reads view_, so the page's view is swapped in for the printing and the window's put
      // back afterwards.
      const PlotView windowView = view_;
      view_ = fit;
      const QRectF page = PlotPrinterPage(*printer);
      // The title in the printer's own size, the labels in the stored one.
      QFont paper = font();
      paper.setPointSizeF(painter.font().pointSizeF());
      why = DrawCopies(*printer, [&] { return DrawOn(painter, page, true, paper); });
      painter.end();
      view_ = windowView;
    }
  } else {
    // The zoom step fixes the width and the aspect gives the height: 2000 m wide at an aspect of
    // 0.75 is 1500 m high, so the scale is the same in both directions.
    view_.eastDim = LevelZoomWidth(zoom_);
    view_.northDim = view_.eastDim * aspect_;
    if (obj) {
      QPainter painter(obj);
      painter.fillRect(QRect(0, 0, obj->width(), obj->height()), Qt::white);
      why = DrawOn(painter, QRectF(0, 0, obj->width(), obj->height()), blnInitial, font());
    } else {
      setWindowTitle("Viewing area: " + QString::fromStdString(FormatNumber(view_.northDim, "########")) +
                     " X " + QString::fromStdString(NumberText(view_.eastDim)) + " Meters");
      // The picture of the same size is drawn over (white first) rather
      // than made anew at every zoom.
      const QSize size = CanvasSize();
      QPainter painter(&canvas_->BlankPicture(size));
      why = DrawOn(painter, QRectF(QPointF(0, 0), QSizeF(size)), blnInitial, font());
      painter.end();
      canvas_->update();
    }
  }
  canvas_->unsetCursor();
  if (!why.empty())
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, errorTitle.empty() ? kLevelPlotCaption : errorTitle);
  return why.empty();
}

void frmPlot::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    setProperty("Tag", QString());
    hide();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

// --- Commands ------------------------------------------------------------------

void frmPlot::mnuPlot_Click() {
  canvas_->unsetCursor();
  Plot(true);
}

void frmPlot::mnuZoomIn_Click() {
  if (zoom_ >= 13) return;
  ++zoom_;
  Plot(false);
}

void frmPlot::mnuZoomOut_Click() {
  // Never goes out past the fitted view. Find and a zoom box can set a step below fitted_, and
  // Zoom Out then does nothing.
  if (zoom_ <= fitted_ || zoom_ <= 1) return;
  --zoom_;
  Plot(false);
}

void frmPlot::mnuIncNLPts_Click() {
  const bool all = action("mnuIncNLPts")->isChecked();
  std::string why;
  // The coordinate file must be written before Plot(true), which reads the marks back from it.
  // After a failure the message is shown, and the plot is still redrawn and the choice stored.
  WriteUtmCoords(why, all);
  if (!why.empty()) MsgBox(why, MsgButtons::Ok, MsgIcon::None, kLevelPlotCaption);
  Plot(true);
  SaveSetting(strProgramTitle, kSection, "IncNLPts", all ? "True" : "False");
}

void frmPlot::mnuOption_Click(const QString& name) { StorePlotOption(this, kLabelOptions, name); }

void frmPlot::mnuOptFont_Click() { ChoosePlotFont(this, chooseFont); }

void frmPlot::mnuFind_Click() {
  const int found = AskPlotPoint(tables_);
  if (found < 0) return;
  const PlotPoint& p = tables_.points[static_cast<std::size_t>(found)];
  // Single precision rounds the centre: a northing of 4,500,000.3 becomes 4,500,000.5. Only the
  // view shifts by that; the mark keeps its own coordinates.
  view_.centreEast = static_cast<float>(p.easting);
  view_.centreNorth = static_cast<float>(p.northing);
  zoom_ = 5;
  Plot(false);
}

void frmPlot::mnuHelp_Click() {
  if (showHelp) showHelp();
}

// Prints the picture as it stands on the screen, whereas Project draws afresh to fit the page.
void frmPlot::mnuPrintView_Click() { PrintPlotView(this, canvas_->picture); }

void frmPlot::mnuPrintProj_Click() {
  PrintPlotProject([this](QPrinter& printer) { return Plot(true, &printer); });
}

// --- Mouse -----------------------------------------------------------------------

void frmPlot::FindClosestPoint(double x, double y, int& ssn) {
  // Zero means nothing was found. coincident_ is emptied before that test, so marks from an
  // earlier click can't linger; otherwise it holds every mark at exactly the same position, the
  // found one included.
  ssn = 0;
  FindNearestPoint(tables_, x, y, ssn);
  coincident_.clear();
  if (ssn == 0) return;
  const PlotPoint& found = tables_.points[static_cast<std::size_t>(ssn)];
  for (int n = tables_.lowest; n <= tables_.highest; ++n) {
    const PlotPoint& p = tables_.points[static_cast<std::size_t>(n)];
    if (p.easting == found.easting && p.northing == found.northing) coincident_.push_back(n);
  }
}

void frmPlot::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) {
  // The points are named from the project as it is on disk: when the other
  // program changed it since the plot was drawn, the project-changed notice
  // closes the plot (as after a command), and File > Plot draws it afresh.
  const bool namesPoints =
      button == Qt::RightButton || (button == Qt::LeftButton && shift == Qt::ControlModifier);
  // Following the project may hide this window, so visibility is tested after that call; going on
  // would name marks from data that has been replaced.
  if (namesPoints && (!FollowMarkSource() || !isVisible())) return;
  if (button == Qt::LeftButton && shift == Qt::ControlModifier) {
    int ssn = 0;
    FindClosestPoint(x, y, ssn);
    if (coincident_.size() > 1) {
      std::string prompt = "Which point?\r\n";
      for (int n : coincident_) prompt += MarkListLine(n);
      std::string answer;
      // A cancelled prompt or an answer that is no whole number becomes 0, which the range test
      // below turns into the not found message.
      ssn = Prompts().input(prompt, strProgramTitle, "", answer) ? WholeNumberOf(answer).value_or(0) : 0;
    }
    if (ssn <= 0 || ssn >= kPlotPointCount) {
      MsgBox("Point not found!", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
      return;
    }
    // The loop closes when its first mark is picked again: picks 12, 15 and 20 are added and
    // circled, then 12 makes the list 12, 15, 20, 12 and starts the computation.
    if (loop_.empty() || ssn != loop_.front()) {
      loop_.push_back(ssn);
      const PlotPoint& p = tables_.points[static_cast<std::size_t>(ssn)];
      QPainter painter(&canvas_->picture);
      painter.setPen(Qt::red);
      painter.setBrush(Qt::black);
      // Scaled with the view and size the picture was drawn at, so the circle lands on its mark.
      const PlotScale s(view_, QRectF(QPointF(0, 0), QSizeF(canvas_->picture.size())));
      // 5 m, but never too small to see.
      const double r = std::max(s.length(5), 4.0);
      // Drawn only into the current picture: any redraw removes the circle, while loop_ keeps the
      // mark.
      painter.drawEllipse(s.map(p.easting, p.northing), r, r);
      painter.end();
      canvas_->update();
      return;
    }
    loop_.push_back(ssn);
    const LoopClosureResult r = ComputeLoopClosure(loop_, strAbsFileName);
    if (!r.errMsg.empty() && !r.finished()) {
      MsgBox(r.errMsg, MsgButtons::Ok, MsgIcon::Critical, kComputeLoopTitle);
      return;
    }
    // A finished result may carry a message too; it is shown first and the result still follows.
    if (!r.errMsg.empty()) MsgBox(r.errMsg, MsgButtons::Ok, MsgIcon::Critical, kComputeLoopTitle);
    if (!r.missing.empty())
      MsgBox(r.missing, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    else
      MsgBox(r.report, MsgButtons::Ok, MsgIcon::None, kLoopClosureTitle);
    loop_.clear();
    // Redrawing wipes the circles of the loop just finished.
    Plot(false);
  } else if (button == Qt::LeftButton) {
    canvas_->PressBox(x, y);
  } else if (button == Qt::RightButton) {
    int ssn = 0;
    FindClosestPoint(x, y, ssn);
    std::string text;
    for (int n : coincident_) text += MarkListLine(n);
    MsgBox(text, MsgButtons::Ok, MsgIcon::None, "Point(s):");
  }
}

void frmPlot::MouseMove(double x, double y) {
  setWindowTitle("UTM  North=" + QString::fromStdString(FormatNumber(y, "##,###,###")) +
                 "  East=" + QString::fromStdString(FormatNumber(x, "##,###,###")) +
                 "  Zoom factor=" + QString::fromStdString(NumberText(zoom_)));
  canvas_->DragBox(x, y);
}

void frmPlot::MouseUp(Qt::MouseButton button, double x, double y) {
  QRectF box;
  switch (canvas_->ReleaseBox(box)) {
    case PlotCanvas::BoxEnd::None:
      return;
    case PlotCanvas::BoxEnd::Click:
      // A left click without dragging moves the centre there and keeps the zoom.
      if (button == Qt::LeftButton) {
        view_.centreEast = static_cast<float>(x);
        view_.centreNorth = static_cast<float>(y);
        Plot(false);
      }
      return;
    case PlotCanvas::BoxEnd::Flat:
      // A flat box has no usable width or height, and the scale below divides by both.
      if (beep) beep();
      return;
    case PlotCanvas::BoxEnd::Box:
      break;
  }
  view_.centreEast = static_cast<float>(box.center().x());
  view_.centreNorth = static_cast<float>(box.center().y());
  const QSize size = canvas_->picture.isNull() ? CanvasSize() : canvas_->picture.size();
  const double sw = size.width(), sh = size.height(), dx = box.width(), dy = box.height();
  // Picks the width that keeps the whole box in view. In a picture of 800 by 600, a box of 200 by
  // 100 gives 6 against 4, so its own width of 200 serves; a box of 100 by 100 gives 6 against 8,
  // so the width grows to 100 * 800 / 600, about 133, which makes the view 100 high.
  const double w = sh / dy >= sw / dx ? dx : dy * sw / sh;
  zoom_ = LevelZoomFor(w);
  Plot(false);
}

}  // namespace leveling
