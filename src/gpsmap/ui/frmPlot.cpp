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
#include <QRubberBand>
#include <QScreen>
#include <cmath>

#include "datasheet/projectprint.h"
#include "filetools/ui/frmEdit.h"
#include "gpsmap/plotfiles.h"
#include "gpsmap/ui/plotmenus.h"
#include "gpsmap/ui/viewphoto.h"
#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/anglehelpers.h"
#include "store/maintenance.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "store/ui/placement.h"

namespace {

const char* const kSection = "frmPlot";

const PlotOptionRow kOptions[] = {
    {"mnuPltNum", "Point Numbers", "PlotNum", "True"},
    {"mnuPltPID", "PID's", "PlotPid", "True"},
    {"mnuPltDes", "Designations", "PlotDes", "True"},
    {"mnuPltGVectors", "G-File Vectors", "PlotGVect", "False"},
    {"mnuPlotGridTks", "&Grid Ticks", "PlotGrid", "True"},
    {"mnuPltTitle", "&Title", "PlotTitle", "True"},
    {"mnuPlotCities", "&Cities and Towns", "PlotCities", "False"},
};

QPointer<frmPlot> g_plot;

}  // namespace

// The window's drawing surface: shows the pixmap with the rubber line over
// it and hands the mouse to the window in grid metres.
class PlotCanvas : public QWidget {
 public:
  explicit PlotCanvas(frmPlot* plot) : QWidget(plot), plot_(plot) {
    setObjectName("picPlot");
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
  }
  QLineF rubber;  // device points; null when none

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawPixmap(0, 0, plot_->pixmap_);
    if (!rubber.isNull()) {
      p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p.setPen(QPen(Qt::white, 1));
      p.drawLine(rubber);
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    double x = 0, y = 0;
    plot_->GridPoint(e->position().toPoint(), x, y);
    plot_->MouseDown(e->button(), x, y, e->globalPosition().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    double x = 0, y = 0;
    plot_->GridPoint(e->position().toPoint(), x, y);
    plot_->MouseMove(x, y);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    double x = 0, y = 0;
    plot_->GridPoint(e->position().toPoint(), x, y);
    plot_->MouseUp(e->button(), x, y);
  }

 private:
  frmPlot* plot_;
};

frmPlot* PlotForm(QWidget* owner) {
  if (!g_plot) {
    g_plot = new frmPlot(owner);
    g_plot->setAttribute(Qt::WA_DeleteOnClose);
  }
  return g_plot;
}

frmPlot* ExistingPlotForm() { return g_plot; }

frmPlot::frmPlot(QWidget* parent) : QMainWindow(parent, Qt::Window) {
  setObjectName("frmPlot");
  setWindowTitle("Plot");
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  canvas_ = new PlotCanvas(this);
  setCentralWidget(canvas_);
  band_ = new QRubberBand(QRubberBand::Rectangle, canvas_);
  band_->setObjectName("shpZoomBox");
  BuildMenus();
  chooseFont = [this](QFont& font) { return PlotFontDialog(this, font); };
  beep = [] { QApplication::beep(); };
  viewPhoto = [](const std::string& pid, const std::string& designation, int number) {
    ViewPhoto(pid, designation, number, "", "", "");
  };
  Form_Load();
}

frmPlot::~frmPlot() = default;

QWidget* frmPlot::Canvas() const { return canvas_; }

QAction* frmPlot::action(const QString& name) const { return findChild<QAction*>(name); }

void frmPlot::BuildMenus() {
  QMenuBar* bar = menuBar();
  const auto item = AddPlotMenuItem;
  item(bar, "mnuPlot", "Plot", [this] { mnuPlot_Click(); });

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
  screenAspect_ = screen.width() > 0 ? static_cast<double>(screen.height()) / screen.width() : 0.75;
  const bool fenlark = strProgramTitle == "Fenlark";
  action("mnuEdit")->setVisible(!fenlark);
  action("mnuGPPC")->setVisible(!fenlark);
  if (QWidget* main = parentWidget()) setWindowIcon(main->windowIcon());
}

bool frmPlot::OptionOn(const char* name) const { return action(name)->isChecked(); }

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

QSize frmPlot::CanvasSize() const {
  if (canvas_->isVisible() && canvas_->width() > 0) return canvas_->size();
  // Not shown yet: the maximised window's inner area.
  const QScreen* screen = QGuiApplication::primaryScreen();
  QSize size = screen ? screen->availableGeometry().size() : QSize(1024, 768);
  size.setHeight(size.height() - menuBar()->sizeHint().height());
  return size;
}

QPoint frmPlot::CanvasPoint(double x, double y) const {
  const PlotScale s(view_, QRectF(QPointF(0, 0), QSizeF(pixmap_.size())));
  return s.map(x, y).toPoint();
}

void frmPlot::GridPoint(QPoint pixel, double& x, double& y) const {
  const PlotScale s(view_, QRectF(QPointF(0, 0), QSizeF(pixmap_.size())));
  s.unmap(pixel, x, y);
}

std::string frmPlot::DrawOn(QPainter& painter, const QRectF& target, bool quarter) {
  PlotDrawing d;
  d.tables = &tables_;
  d.view = view_;
  d.options = Options();
  d.title = strProjTitle;
  d.zoneLine = zoneLine_;
  // Vectors are drawn only while their file is there.
  std::error_code ec;
  if (strGflFileName.empty() || !std::filesystem::is_regular_file(strGflFileName, ec)) d.options.vectors = false;
  d.fontPoints = PlotFontPoints();
  d.quarterSymbols = quarter;
  // Label layouts are kept for the window's redraws (not for a printer).
  if (!dynamic_cast<QPrinter*>(painter.device())) d.labelCache = &labelTexts_;
  painter.setFont(font());
  return DrawPlot(painter, target, d);
}

void frmPlot::Plot(bool blnInitial, QPaintDevice* obj) {
  QPrinter* printer = dynamic_cast<QPrinter*>(obj);
  if (printer) blnInitial = true;
  if (blnInitial) {
    PlotTables fresh;
    if (std::string why = LoadPlotFiles(ScratchFolder().string(), fresh); !why.empty()) {
      MsgBox(why, MsgButtons::Ok, MsgIcon::None, "Load Plot File");
      return;
    }
    tables_ = std::move(fresh);
    labelTexts_.Clear();
    std::string ignored;
    zoneLine_ = PlotZoneOfProject(strDesFileName, ignored).zoneLine;
    tables_.vectors = ReadPlotVectors(strGflFileName);
    PlotView fit = view_;
    if (!PlotExtentView(tables_, fit)) fit = PlotView{};
    double aspect = aspect_;
    if (printer) {
      printer->setPageOrientation(fit.northDim > fit.eastDim ? QPageLayout::Portrait : QPageLayout::Landscape);
      const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
      aspect = page.width() > 0 ? page.height() / page.width() : 1;
    } else if (obj) {
      aspect = obj->width() > 0 ? static_cast<double>(obj->height()) / obj->width() : 1;
    } else {
      setWindowState(windowState() | Qt::WindowMaximized);
      const QSize size = CanvasSize();
      aspect = size.width() > 0 ? static_cast<double>(size.height()) / size.width() : 1;
      fitPending_ = !isVisible();
    }
    aspect_ = aspect;
    zoom_ = FitPlotView(fit, aspect_);
    view_ = fit;
  }
  std::string why;
  if (printer) {
    const bool dSize = printer->pageLayout().pageSize().id() == QPageSize::AnsiD;
    QPainter painter;
    if (!painter.begin(printer)) {
      why = "The printer could not be opened.";
    } else {
      const QRectF page(QPointF(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
      why = DrawOn(painter, page, dSize);
      painter.end();
    }
  } else {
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
      QPixmap picture(size);
      picture.fill(Qt::white);
      QPainter painter(&picture);
      why = DrawOn(painter, QRectF(QPointF(0, 0), QSizeF(size)), false);
      painter.end();
      pixmap_ = picture;
      static_cast<PlotCanvas*>(canvas_)->rubber = QLineF();
      canvas_->update();
    }
  }
  canvas_->unsetCursor();
  if (!why.empty()) MsgBox(why, MsgButtons::Ok, MsgIcon::None, "Plot");
}

void frmPlot::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A full load drawn before the window was shown guessed its size: fit again
  // now that the canvas has its own.
  if (fitPending_) {
    fitPending_ = false;
    QApplication::processEvents();
    if (canvas_->size() != pixmap_.size()) Plot(true);
  }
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
  auto* canvas = static_cast<PlotCanvas*>(canvas_);
  if (button == Qt::LeftButton) {
    dragX0_ = dragX1_ = x;
    dragY0_ = dragY1_ = y;
    if (inverse_) {
      FindNearestPoint(tables_, x, y, pick_);
      secondPoint_ = pick_;
      const PlotPoint& a = tables_.points[static_cast<std::size_t>(firstPoint_)];
      const PlotPoint& b = tables_.points[static_cast<std::size_t>(secondPoint_)];
      canvas->rubber = QLineF(CanvasPoint(a.easting, a.northing), CanvasPoint(b.easting, b.northing));
      canvas->repaint();
      double direction = 0, d = 0;
      RectToPolar(b.easting - a.easting, b.northing - a.northing, direction, d);
      MsgBox(InverseDistanceText(d), MsgButtons::Ok, MsgIcon::None, strProgramTitle);
      canvas->rubber = QLineF();
      canvas->update();
      firstPoint_ = secondPoint_ = 0;
      rubberX_ = rubberY_ = 0;
      inverse_ = false;
      canvas_->unsetCursor();
    } else {
      dragging_ = !dragging_;
    }
  } else if (button == Qt::RightButton) {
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
  auto* canvas = static_cast<PlotCanvas*>(canvas_);
  if (inverse_ && firstPoint_ != 0) {
    const PlotPoint& a = tables_.points[static_cast<std::size_t>(firstPoint_)];
    canvas->rubber = QLineF(CanvasPoint(a.easting, a.northing), CanvasPoint(x, y));
    canvas->update();
    rubberX_ = x;
    rubberY_ = y;
  } else if (dragging_) {
    dragX1_ = std::max(0.0, x);
    dragY1_ = std::max(0.0, y);
    band_->setGeometry(QRect(CanvasPoint(dragX0_, dragY0_), CanvasPoint(dragX1_, dragY1_)).normalized());
    band_->show();
  }
}

void frmPlot::MouseUp(Qt::MouseButton button, double x, double y) {
  if (inverse_ || !dragging_) return;
  dragging_ = false;
  band_->hide();
  if (dragX0_ == dragX1_) {
    if (button == Qt::LeftButton) {
      view_.centreEast = x;
      view_.centreNorth = y;
      Plot(false);
    }
    return;
  }
  double x0 = std::min(dragX0_, dragX1_), x1 = std::max(dragX0_, dragX1_);
  if (dragY0_ == dragY1_) {
    if (beep) beep();
    return;
  }
  double y0 = std::min(dragY0_, dragY1_), y1 = std::max(dragY0_, dragY1_);
  view_.centreEast = (x0 + x1) / 2;
  view_.centreNorth = (y0 + y1) / 2;
  double dx = x1 - x0;
  const double dy = y1 - y0;
  const QSize size = pixmap_.isNull() ? CanvasSize() : pixmap_.size();
  if (size.height() / dy < size.width() / dx) dx = dy / screenAspect_;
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
  if (zoom_ < 2) return;
  --zoom_;
  Plot(false);
}

void frmPlot::mnuFind_Click() {
  const int found = AskPlotPoint(tables_);
  if (found < 0) return;
  const PlotPoint& p = tables_.points[static_cast<std::size_t>(found)];
  view_.centreEast = p.easting;
  view_.centreNorth = p.northing;
  zoom_ = 7;
  Plot(false);
}

void frmPlot::mnuPrintView_Click() {
  if (const std::string why = PrintPlotPicture(pixmap_, font(), logicalDpiX()); !why.empty())
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, "Error No. 482");
}

void frmPlot::mnuPrintProj_Click() {
  PrinterChoice choice;
  if (!Prompts().choosePrinter("Print", choice)) return;
  QPrinter printer(QPrinter::HighResolution);
  AimPlotPrinter(printer, choice);
  Plot(true, &printer);
}

void frmPlot::mnuOption_Click(const QString& name) {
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
  const std::string scratch = (ScratchFolder() / "temp.$$$").string();
  std::vector<std::string> lines;
  std::string why = DescriptionPrintLines(strDesFileName, FormatNumber(pick_, "0000"), scratch, lines);
  std::string bytes;
  if (why.empty()) why = ReadWholeFile(scratch, bytes);
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, "View Datasheet");
    return;
  }
  frmEdit* viewer = EditWindow();
  viewer->setWindowState(Qt::WindowNoState);
  viewer->resize(TwipsToPixels(10100), TwipsToPixels(12000));
  viewer->SetText(bytes);
  viewer->ChangesNotSaved = false;
  viewer->EditFileMode = "View";
  viewer->EditFileName = scratch;
  viewer->SetCaption(scratch);
  viewer->show();
  viewer->raise();
}

void frmPlot::mnuGPPC_Click() {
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
  firstPoint_ = pick_;
}

void frmPlot::mnuDelete_Click() {
  if (pick_ == 0) return;
  const PlotPoint& p = tables_.points[static_cast<std::size_t>(pick_)];
  if (MsgBox("Warning-this will delete " + p.designation + " from the .des file.\r\nContinue?",
             MsgButtons::YesNoDefaultNo, MsgIcon::None, "Delete Description") != MsgResult::Yes)
    return;
  const PlotView keep = view_;
  const int keepZoom = zoom_;
  std::string why;
  WriteRecordForSsn(strDesFileName, pick_, why);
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
  WriteUtmPlotFiles(ignored);
  zoom_ = 0;
  Plot(true);
  view_.centreEast = keep.centreEast;
  view_.centreNorth = keep.centreNorth;
  zoom_ = keepZoom;
  Plot(false);
}
