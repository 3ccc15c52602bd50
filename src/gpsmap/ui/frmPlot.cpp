/*
 * Keeps the plotted marks, the view and the zoom level of one plot window, and turns menu commands
 * and mouse events into changes of them. The commands that move the view set the centre or zoom_
 * and end in Plot, which reloads the plot files when asked to, works out the view's size in metres
 * and hands the painting to DrawOn. MouseDown stores the mark nearest the click in pick_, and the
 * popup commands work on that number, with 0 meaning no mark. A full load refits the view, so code
 * that must stay where it was saves centre and zoom first, loads, puts them back and draws again.
 */
#include "gpsmap/ui/frmPlot.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <cmath>
#include <optional>

#include "datasheet/projectprint.h"
#include "filetools/ui/frmEdit.h"
#include "gpsmap/plotfiles.h"
#include "gpsmap/ui/plotcanvas.h"
#include "gpsmap/ui/plotmenus.h"
#include "gpsmap/ui/viewphoto.h"
#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/ui/textprinter.h"
#include "projectforms/projectheader.h"
#include "store/anglehelpers.h"
#include "store/maintenance.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "store/ui/placement.h"
#include "store/ui/projectchanged.h"
#include "platform/disk.h"

namespace {

const char* const kSection = "frmPlot";

// Each row gives an action's object name, its caption, the name it is stored under and its
// default. The building, loading and storing of the options all use this table, and Options()
// looks the same object names up, so a name changed here must be changed there too.
const PlotOptionRow kOptions[] = {
    {"mnuPltNum", "Point Numbers", "PlotNum", "True"},
    {"mnuPltPID", "PID's", "PlotPid", "True"},
    {"mnuPltDes", "Designations", "PlotDes", "True"},
    {"mnuPltGVectors", "G-File Vectors", "PlotGVect", "False"},
    {"mnuPlotGridTks", "&Grid Ticks", "PlotGrid", "True"},
    {"mnuPltTitle", "&Title", "PlotTitle", "True"},
    {"mnuPlotCities", "&Cities and Towns", "PlotCities", "False"},
};

// A QPointer becomes null by itself when the window is deleted, so the next PlotForm call after a
// close makes a new one instead of using a dead pointer.
QPointer<frmPlot> g_plot;

}  // namespace

// The owner counts only on the call that creates the window; later calls return the existing one
// whatever owner they pass.
frmPlot* PlotForm(QWidget* owner) {
  if (!g_plot) {
    g_plot = new frmPlot(owner);
    g_plot->setAttribute(Qt::WA_DeleteOnClose);
  }
  return g_plot;
}

// Null when there is no plot window; unlike PlotForm it does not create one.
frmPlot* ExistingPlotForm() { return g_plot; }

// The order matters: BuildMenus must run before Form_Load, which finds the actions by name to hide
// them and to set their checks. The hooks given defaults here can be replaced by the caller
// afterwards.
frmPlot::frmPlot(QWidget* parent) : QMainWindow(parent, Qt::Window) {
  setObjectName("frmPlot");
  setWindowTitle("Plot");
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  canvas_ = new PlotCanvas(this, view_);
  // The canvas hands over grid coordinates in metres; the screen position goes along as well
  // because the popup menu opens there.
  canvas_->pressed = [this](const QMouseEvent& e, double x, double y) {
    MouseDown(e.button(), x, y, e.globalPosition().toPoint());
  };
  canvas_->moved = [this](const QMouseEvent&, double x, double y) { MouseMove(x, y); };
  canvas_->released = [this](const QMouseEvent& e, double x, double y) { MouseUp(e.button(), x, y); };
  setCentralWidget(canvas_);
  BuildMenus();
  chooseFont = [this](QFont& font) { return PlotFontDialog(this, font); };
  beep = [] { QApplication::beep(); };
  viewPhoto = [](const std::string& pid, const std::string& designation, int number) {
    ViewPhoto(pid, designation, number, "", "", "");
  };
  Form_Load();
  FollowProjectChanges(this, [this] { FollowProject(); });
}

frmPlot::~frmPlot() = default;

QWidget* frmPlot::Canvas() const { return canvas_; }

const QPixmap& frmPlot::Picture() const { return canvas_->picture; }

// Null for an unknown name. Form_Load and OptionOn use the result unchecked, so the names they ask
// for must exist in BuildMenus or kOptions.
QAction* frmPlot::action(const QString& name) const { return findChild<QAction*>(name); }

void frmPlot::BuildMenus() {
  QMenuBar* bar = menuBar();
  const auto item = AddPlotMenuItem;
  item(bar, "mnuPlot", "Plot", [this] { mnuPlot_Click(); });

  // This menu is not put in the menu bar; MouseDown pops it up after a right click has picked a
  // mark.
  mnuGoto = new QMenu("mnuGoto", this);
  mnuGoto->setObjectName("mnuGoto");
  item(mnuGoto, "mnuEdit", "&Edit", [this] { mnuEdit_Click(); });
  QMenu* photo = mnuGoto->addMenu("&Photo");
  photo->setObjectName("mnuPhoto");
  photo->menuAction()->setObjectName("mnuPhotoItem");
  item(photo, "mnuPhotoMark", "Mark", [this] { mnuPhoto_Click(1); });
  item(photo, "mnuPhotoMon", "Monument", [this] { mnuPhoto_Click(2); });
  item(photo, "mnuPhotoArea", "Area", [this] { mnuPhoto_Click(3); });
  item(mnuGoto, "mnuDSht", "&D-Sheet", [this] { mnuDSht_Click(); });
  item(mnuGoto, "mnuGPPC", "&GPPC", [this] { mnuGPPC_Click(); });
  item(mnuGoto, "mnuInverse", "&Inverse", [this] { mnuInverse_Click(); });
  mnuGoto->addSeparator()->setObjectName("mnuSep1");
  item(mnuGoto, "mnuDelete", "Delete", [this] { mnuDelete_Click(); });

  item(bar, "mnuZoomIn", "Zoom In", [this] { mnuZoomIn_Click(); });
  item(bar, "mnuZoomOut", "Zoom Out", [this] { mnuZoomOut_Click(); });
  item(bar, "mnuFind", "&Find", [this] { mnuFind_Click(); });
  QMenu* print = bar->addMenu("Print");
  print->setObjectName("mnuPrint");
  item(print, "mnuPrintView", "&View", [this] { mnuPrintView_Click(); });
  item(print, "mnuPrintProj", "&Project", [this] { mnuPrintProj_Click(); });
  QMenu* options = bar->addMenu("&Options");
  options->setObjectName("mnuOptions");
  QMenu* plotOptions = options->addMenu("Plot");
  plotOptions->setObjectName("mnuPlotOptions");
  AddPlotOptionItems(plotOptions, kOptions, [this](const QString& name) { mnuOption_Click(name); });
  item(options, "mnuOptFont", "&Font", [this] { mnuOptFont_Click(); });
  // The hook is tested at the click, not here, because the main window can set it only after the
  // constructor has run.
  item(bar, "mnuHelp", "&Help", [this] {
    if (showHelp) showHelp();
  });
  item(bar, "mnuExit", "E&xit", [this] { close(); });
}

void frmPlot::Form_Load() {
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                        : QRect(0, 0, 1024, 768);
  WindowPlacement place{strProgramTitle, kSection, true, 10770, 9000,
                        WindowPlacement::FirstPlace::CentreOnScreen};
  RestorePlacement(this, place);
  setFont(StoredPlotFont());
  LoadPlotOptions(this, kOptions, false);
  zoom_ = 0;
  // Height over width, for example 1080 / 1920 = 0.5625. MouseUp uses it to turn the height of a
  // zoom box into a width.
  screenAspect_ = screen.width() > 0 ? static_cast<double>(screen.height()) / screen.width() : 0.75;
  const bool fenlark = strProgramTitle == "Fenlark";
  action("mnuEdit")->setVisible(!fenlark);
  action("mnuGPPC")->setVisible(!fenlark);
  if (QWidget* main = parentWidget()) setWindowIcon(main->windowIcon());
}

bool frmPlot::OptionOn(const char* name) const { return action(name)->isChecked(); }

// The check marks of the menu are the only copy of the options in this window, so every drawing
// reads them afresh.
PlotOptions frmPlot::Options() const {
  PlotOptions o;
  o.numbers = OptionOn("mnuPltNum");
  o.pids = OptionOn("mnuPltPID");
  o.designations = OptionOn("mnuPltDes");
  o.vectors = OptionOn("mnuPltGVectors");
  o.ticks = OptionOn("mnuPlotGridTks");
  o.title = OptionOn("mnuPltTitle");
  o.towns = OptionOn("mnuPlotCities");
  return o;
}

// Before the first show the canvas has no useful size, so the result is then an estimate;
// showEvent compares it with the real size later.
QSize frmPlot::CanvasSize() const {
  if (canvas_->isVisible() && canvas_->width() > 0) return canvas_->size();
  // Not shown yet: the maximised window's inner area.
  const QScreen* screen = QGuiApplication::primaryScreen();
  QSize size = screen ? screen->availableGeometry().size() : QSize(1024, 768);
  // With 1920 x 1040 available and a menu bar 22 high, the estimate is 1920 x 1018.
  size.setHeight(size.height() - menuBar()->sizeHint().height());
  return size;
}

QPoint frmPlot::CanvasPoint(double x, double y) const { return canvas_->CanvasPoint(x, y); }


// Gathers tables, view, options and texts for DrawPlot and returns its answer: empty when drawn,
// otherwise the reason for the message in Plot. The view's size must already be set, as nothing
// here computes it.
std::string frmPlot::DrawOn(QPainter& painter, const QRectF& target, bool quarter) {
  PlotDrawing d;
  d.tables = &tables_;
  d.view = view_;
  d.options = Options();
  d.title = strProjTitle;
  d.zoneLine = zoneLine_;
  d.southern = southern_;
  // Vectors are drawn only while their file is there.
  if (strGflFileName.empty() || !disk::IsFile(FileOnDisk(strGflFileName))) d.options.vectors = false;
  d.fontPoints = PlotFontPoints();
  d.quarterSymbols = quarter;
  // Label layouts are kept for the window's redraws (not for a printer).
  if (!dynamic_cast<QPrinter*>(painter.device())) d.labelCache = &labelTexts_;
  // A painter on a pixmap or printer does not start with the window's font, so the label font has
  // to be set for each drawing.
  painter.setFont(font());
  return DrawPlot(painter, target, d);
}

// Runs in two stages: a full load replaces the tables and fits the view, then the drawing goes to
// printer, image or window. A failure is shown to the user here, so callers need only the result.
bool frmPlot::Plot(bool blnInitial, QPaintDevice* obj) {
  QPrinter* printer = dynamic_cast<QPrinter*>(obj);
  if (printer) blnInitial = true;
  if (blnInitial) {
    // Loaded into a separate object, so that a failed load leaves the marks and view on the window
    // as they were.
    PlotTables fresh;
    if (std::string why = LoadPlotFiles(ScratchFolder().string(), fresh); !why.empty()) {
      MsgBox(why, MsgButtons::Ok, MsgIcon::None, "Load Plot File");
      return false;
    }
    tables_ = std::move(fresh);
    project_ = strDesFileName;
    // The cached label layouts belong to the marks just replaced and must go with them.
    labelTexts_.Clear();
    std::string ignored;
    const PlotZone zone = PlotZoneOfProject(strDesFileName, ignored);
    zoneLine_ = zone.zoneLine;
    southern_ = zone.grid.falseNorthing != 0;
    tables_.vectors = ReadPlotVectors(strGflFileName);
    PlotView fit = view_;
    // Without an extent to fit, the view falls back to a default PlotView rather than keeping the
    // previous project's.
    if (!PlotExtentView(tables_, fit)) fit = PlotView{};
    std::optional<double> aspect = PlotTargetAspect(obj, fit);
    // No aspect from the target means the window's own canvas decides: the window is maximised
    // and, for a canvas of 1600 x 900, the aspect is 0.5625.
    if (!aspect) {
      setWindowState(windowState() | Qt::WindowMaximized);
      const QSize size = CanvasSize();
      aspect = size.width() > 0 ? static_cast<double>(size.height()) / size.width() : 1;
      // While the window is hidden the size was only estimated, so showEvent is told to check the
      // fit.
      fitPending_ = !isVisible();
    }
    aspect_ = *aspect;
    zoom_ = FitPlotView(fit, aspect_);
    view_ = fit;
  }
  std::string why;
  if (printer) {
    const bool dSize = printer->pageLayout().pageSize().id() == QPageSize::AnsiD;
    QPainter painter;
    // The painter is opened once around all copies; ending it is what finishes the print job.
    if (!painter.begin(printer)) {
      why = "The printer could not be opened.";
    } else {
      why = DrawCopies(*printer, [&] { return DrawOn(painter, PlotPrinterPage(*printer), dSize); });
      painter.end();
    }
  } else {
    // The zoom level alone fixes the width, and the height follows from the aspect: a width of
    // 8,000 m at 0.5625 gives 4,500 m. Commands therefore set only centre and zoom_, never these
    // two sizes.
    view_.eastDim = ZoomWidth(zoom_);
    view_.northDim = view_.eastDim * aspect_;
    if (obj) {
      QPainter painter(obj);
      painter.fillRect(QRect(0, 0, obj->width(), obj->height()), Qt::white);
      why = DrawOn(painter, QRectF(0, 0, obj->width(), obj->height()), false);
    } else {
      setWindowTitle("Viewing area: " + QString::fromStdString(FormatNumber(view_.northDim, "########")) +
                     " X  " + QString::fromStdString(NumberText(view_.eastDim)) + " Meters");
      const QSize size = CanvasSize();
      QPainter painter(&canvas_->BlankPicture(size));
      why = DrawOn(painter, QRectF(QPointF(0, 0), QSizeF(size)), false);
      painter.end();
      canvas_->update();
    }
  }
  canvas_->unsetCursor();
  if (!why.empty()) MsgBox(why, MsgButtons::Ok, MsgIcon::None, "Plot");
  return why.empty();
}

void frmPlot::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A full load drawn before the window was shown guessed its size: fit again
  // now that the canvas has its own.
  if (fitPending_) {
    // Cleared before events are processed, so that a show event arriving meanwhile does not start
    // a second fit. Processing them lets the layout give the canvas its final size.
    fitPending_ = false;
    QApplication::processEvents();
    // When the estimate was right the picture already fits, and the second load is saved.
    if (canvas_->size() != canvas_->picture.size()) Plot(true);
  }
}

// The open project changed (another one opened, none, or its marks
// renumbered, imported, merged or compressed): the marks shown and their
// numbers are read again from the project open now, the view kept when it is
// the same project. A project that cannot be plotted closes the window.
void frmPlot::FollowProject() {
  // Set while mnuDelete_Click sends the notice itself, having already redrawn this window.
  if (ignoreNotice_) return;
  inverse_ = false;
  // These numbers index the old tables; after a renumbering they could name another mark or lie
  // outside the new list.
  pick_ = firstPoint_ = secondPoint_ = 0;
  rubberX_ = rubberY_ = 0;
  canvas_->rubber = QLineF();
  canvas_->unsetCursor();
  if (!isVisible() || strDesFileName.empty()) {
    close();
    return;
  }
  std::string errMsg;
  if (!WriteUtmPlotFiles(errMsg).empty() || !errMsg.empty()) {
    close();
    return;
  }
  // Must be compared before Plot(true), which overwrites project_ with the project open now.
  const bool sameProject = project_ == strDesFileName;
  const PlotView keep = view_;
  const int keepZoom = zoom_;
  zoom_ = 0;
  Plot(true);
  if (!sameProject || project_ != strDesFileName) return;
  // Only centre and zoom level are put back; Plot(false) derives the width and height from them.
  view_.centreEast = keep.centreEast;
  view_.centreNorth = keep.centreNorth;
  zoom_ = keepZoom;
  Plot(false);
}

void frmPlot::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    close();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

// --- Mouse ---------------------------------------------------------------------

void frmPlot::MouseDown(Qt::MouseButton button, double x, double y, QPoint globalPos) {
  PlotCanvas* canvas = canvas_;
  if (button == Qt::LeftButton) {
    if (inverse_) {
      // The second click of Inverse: the nearest mark becomes pick_ and the end of the line. Marks
      // are indexed by their number directly, without an offset.
      FindNearestPoint(tables_, x, y, pick_);
      secondPoint_ = pick_;
      const PlotPoint& a = tables_.points[static_cast<std::size_t>(firstPoint_)];
      const PlotPoint& b = tables_.points[static_cast<std::size_t>(secondPoint_)];
      canvas->rubber = QLineF(CanvasPoint(a.easting, a.northing), CanvasPoint(b.easting, b.northing));
      // Painted at once, not queued with update(), so that the line between the two marks is on
      // screen before the message box opens.
      canvas->repaint();
      double direction = 0, d = 0;
      // Differences of 300 m east and 400 m north give d = 500; the direction is not used.
      RectToPolar(b.easting - a.easting, b.northing - a.northing, direction, d);
      MsgBox(InverseDistanceText(d), MsgButtons::Ok, MsgIcon::None, strProgramTitle);
      canvas->rubber = QLineF();
      canvas->update();
      firstPoint_ = secondPoint_ = 0;
      rubberX_ = rubberY_ = 0;
      inverse_ = false;
      canvas_->unsetCursor();
    } else {
      // Starts a possible zoom box. MouseMove stretches it, and MouseUp decides whether it was a
      // click or a box.
      canvas->PressBox(x, y);
    }
  } else if (button == Qt::RightButton) {
    // A right click gives up a measurement in progress before it picks a new mark for the popup.
    inverse_ = false;
    canvas->rubber = QLineF();
    canvas->update();
    canvas_->unsetCursor();
    FindNearestPoint(tables_, x, y, pick_);
    mnuGoto->popup(globalPos);
  }
}

void frmPlot::MouseMove(double x, double y) {
  setWindowTitle("UTM  North=" + QString::fromStdString(FormatNumber(y, "##,###,###")) +
                 "  East=" + QString::fromStdString(FormatNumber(x, "##,###,###")) +
                 "  Zoom factor= " + QString::fromStdString(NumberText(zoom_)));
  PlotCanvas* canvas = canvas_;
  if (inverse_ && firstPoint_ != 0) {
    const PlotPoint& a = tables_.points[static_cast<std::size_t>(firstPoint_)];
    canvas->rubber = QLineF(CanvasPoint(a.easting, a.northing), CanvasPoint(x, y));
    canvas->update();
    rubberX_ = x;
    rubberY_ = y;
  } else {
    canvas->DragBox(x, y);
  }
}

void frmPlot::MouseUp(Qt::MouseButton button, double x, double y) {
  // While a measurement is running, a release neither re-centres nor zooms.
  if (inverse_) return;
  QRectF box;
  switch (canvas_->ReleaseBox(box)) {
    case PlotCanvas::BoxEnd::None:
      return;
    case PlotCanvas::BoxEnd::Click:
      if (button == Qt::LeftButton) {
        view_.centreEast = x;
        view_.centreNorth = y;
        Plot(false);
      }
      return;
    case PlotCanvas::BoxEnd::Flat:
      if (beep) beep();
      return;
    case PlotCanvas::BoxEnd::Box:
      break;
  }
  view_.centreEast = box.center().x();
  view_.centreNorth = box.center().y();
  double dx = box.width();
  const double dy = box.height();
  const QSize size = canvas_->picture.isNull() ? CanvasSize() : canvas_->picture.size();
  // Compares pixels per metre both ways. For a picture of 1600 x 800 and a box of 2000 x 1800 m,
  // 800/1800 = 0.44 is less than 1600/2000 = 0.8, so the height is the limit and, with a screen
  // aspect of 0.5625, dx becomes 3200 m.
  if (size.height() / dy < size.width() / dx) dx = dy / screenAspect_;
  // The view gets the width of a zoom level, so it need not match the dragged box exactly.
  zoom_ = ZoomLevelFor(dx);
  Plot(false);
}

// --- Menu commands ---------------------------------------------------------------

void frmPlot::mnuPlot_Click() {
  zoom_ = 0;
  canvas_->unsetCursor();
  Plot(true);
}

void frmPlot::mnuZoomIn_Click() {
  if (zoom_ >= 14) return;
  ++zoom_;
  Plot(false);
}

void frmPlot::mnuZoomOut_Click() {
  // Level 1 is the widest this command reaches: from 2 it goes to 1, and from 1 or 0 it does
  // nothing.
  if (zoom_ < 2) return;
  --zoom_;
  Plot(false);
}

void frmPlot::mnuFind_Click() {
  // A negative answer means no mark was chosen, and the view stays.
  const int found = AskPlotPoint(tables_);
  if (found < 0) return;
  const PlotPoint& p = tables_.points[static_cast<std::size_t>(found)];
  view_.centreEast = p.easting;
  view_.centreNorth = p.northing;
  zoom_ = 7;
  Plot(false);
}

// Prints the pixmap as last drawn, without reloading; Project instead goes through Plot, which
// loads and fits for the page.
void frmPlot::mnuPrintView_Click() { PrintPlotView(this, canvas_->picture); }

void frmPlot::mnuPrintProj_Click() {
  PrintPlotProject([this](QPrinter& printer) { return Plot(true, &printer); });
}

void frmPlot::mnuOption_Click(const QString& name) {
  // The towns option needs a full load, which also refits the view.
  if (StorePlotOption(this, kOptions, name) && name == "mnuPlotCities") Plot(true);
}

void frmPlot::mnuOptFont_Click() { ChoosePlotFont(this, chooseFont); }

// --- Popup commands --------------------------------------------------------------

void frmPlot::mnuEdit_Click() {
  if (pick_ == 0) return;
  if (editMark) editMark(pick_);
}

void frmPlot::mnuPhoto_Click(int number) {
  if (pick_ == 0) return;
  const PlotPoint& p = tables_.points[static_cast<std::size_t>(pick_)];
  if (viewPhoto) viewPhoto(p.pid, p.designation, number);
}

void frmPlot::mnuDSht_Click() {
  if (pick_ == 0) return;
  // The viewer may show the last datasheet's scratch file with changes:
  // asked about before the file is rewritten; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
  const std::string scratch = (ScratchFolder() / "temp.$$$").string();
  // So may another viewer window (the description window's D-Sheet).
  const ViewedFilesRewrite rewrite({scratch});
  if (!rewrite.Released()) return;
  std::vector<std::string> lines;
  // The mark number is passed as four digits, so 7 becomes "0007". The scratch file is read back
  // only if this step gave no error.
  std::string why = DescriptionPrintLines(strDesFileName, FormatNumber(pick_, "0000"), scratch, lines);
  std::string bytes;
  if (why.empty()) why = ReadWholeFile(scratch, bytes);
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, "View Datasheet");
    return;
  }
  frmEdit* viewer = EditWindow();
  // The shared viewer may still be maximised from another command, and the size set next is meant
  // for its normal state.
  viewer->setWindowState(Qt::WindowNoState);
  viewer->resize(TwipsToPixels(10100), TwipsToPixels(12000));
  viewer->Fill(bytes, "View", scratch, scratch);
  viewer->show();
  viewer->raise();
}

void frmPlot::mnuGPPC_Click() {
  // pick_ is passed on even when it is 0, so the hook has to cope with no mark.
  if (gppcMark) gppcMark(pick_);
}

void frmPlot::mnuInverse_Click() {
  // Measuring from no mark would measure from the grid origin.
  if (pick_ == 0) {
    MsgBox("Point not found!", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  inverse_ = true;
  canvas_->setCursor(Qt::CrossCursor);
  // The picked mark is the start of the line; MouseMove draws from it, and the next left click
  // ends the measurement.
  firstPoint_ = pick_;
}

void frmPlot::mnuDelete_Click() {
  if (pick_ == 0) return;
  // A reference into tables_, so it must not be used after the Plot(true) below replaces them.
  const PlotPoint& p = tables_.points[static_cast<std::size_t>(pick_)];
  // The number picked must still hold the mark the plot names: a project
  // renumbered or replaced since (or changed by the other program) loses
  // nothing it was not asked to.
  if (const std::string why = PlottedMarkChanged(project_, pick_, p.designation); !why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Exclamation, "Delete Description");
    return;
  }
  // The delete goes only over the mark as stored when the user was asked:
  // the other program may write the project while the question is up.
  std::optional<DescRecord> stored;
  std::string why;
  if (!ReadStoredMark(strDesFileName, pick_, stored, why)) {
    MsgBox(CouldNotReadMessage(strDesFileName, why), MsgButtons::Ok, MsgIcon::Critical, "Delete Description");
    return;
  }
  // A number with no stored record is remembered as free, so the delete is compared with that
  // state too.
  const MarkAsRead asRead = stored ? RecordAsRead(strDesFileName, *stored) : FreeMarkAsRead(strDesFileName);
  if (MsgBox("Warning-this will delete " + p.designation + " from the .des file.\r\nContinue?",
             MsgButtons::YesNoDefaultNo, MsgIcon::None, "Delete Description") != MsgResult::Yes)
    return;
  const PlotView keep = view_;
  const int keepZoom = zoom_;
  const MarkWriteResult deleted = DeleteMarkAsRead(strDesFileName, pick_, asRead);
  // A failed write reports its own error; the remaining outcomes short of Written are explained as
  // nothing deleted. Only an empty text lets the command go on to compress the file.
  if (deleted.outcome == MarkWriteOutcome::WriteFailed)
    why = deleted.error;
  else if (deleted.outcome != MarkWriteOutcome::Written)
    why = MarkNotWrittenMessage(strDesFileName, pick_, asRead, deleted, "Nothing was deleted.");
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  MsgBox("Description deleted!");
  CompressDesFile(strDesFileName, why);
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    canvas_->unsetCursor();
    return;
  }
  if (marksChanged) marksChanged();
  std::string ignored;
  // The plot files must be written again from the compressed project before Plot(true), which
  // reads them.
  WriteUtmPlotFiles(ignored);
  zoom_ = 0;
  Plot(true);
  view_.centreEast = keep.centreEast;
  view_.centreNorth = keep.centreNorth;
  zoom_ = keepZoom;
  Plot(false);
  // The other windows bound to the project follow the compressed file; this
  // one has just been drawn from it.
  ignoreNotice_ = true;
  // This window follows the same notice; without the flag, FollowProject would write the plot
  // files and load them all over again.
  NotifyProjectChanged();
  ignoreNotice_ = false;
}
