/*
 * Builds checkable menu items, keeps their state and the label font in the settings, and prints
 * plots. Each item gets an object name when it is added, and loading and storing find it again by
 * that name below the window, so the items must be added before either runs. Both print routines
 * ask for a printer and aim it, draw, and call FinishPrinter on every path past the printer
 * prompt.
 */
#include "gpsmap/ui/plotmenus.h"

#include <QAction>
#include <QFontDialog>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QWidget>
#include <algorithm>

#include "platform/cp1252.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/ui/textprinter.h"
#include "store/programwide.h"

namespace {

const char* const kPlotSection = "frmPlot";

std::string PlotSetting(const char* key, const char* byDefault) {
  return GetSetting(strProgramTitle, kPlotSection, key, byDefault);
}

// findChild searches the whole tree below the window and gives null for an unknown name, so
// unchecked callers rely on the item having been added.
QAction* PlotAction(const QWidget* window, const char* name) { return window->findChild<QAction*>(name); }

}  // namespace

QAction* AddPlotMenuItem(QWidget* menu, const char* name, const char* caption, std::function<void()> handler) {
  auto* a = new QAction(QString::fromUtf8(caption), menu);
  a->setObjectName(name);
  menu->addAction(a);
  QObject::connect(a, &QAction::triggered, menu, [handler = std::move(handler)] { handler(); });
  return a;
}

void AddPlotOptionItems(QWidget* menu, std::span<const PlotOptionRow> rows,
                        const std::function<void(const QString& name)>& clicked) {
  for (const PlotOptionRow& row : rows) {
    const QString name = row.name;
    // The lambda holds copies of `clicked` and the name, because it runs after this call and its
    // references have ended.
    AddPlotMenuItem(menu, row.name, row.caption, [clicked, name] { clicked(name); })->setCheckable(true);
  }
}

void LoadPlotOptions(const QWidget* window, std::span<const PlotOptionRow> rows, bool numbersOverPids) {
  for (const PlotOptionRow& row : rows)
    PlotAction(window, row.name)->setChecked(PlotSetting(row.key, row.byDefault) == "True");
  QAction* numbers = PlotAction(window, "mnuPltNum");
  QAction* pids = PlotAction(window, "mnuPltPID");
  // Only the mark is cleared here; the stored PID's key keeps its value. Either item may be absent
  // from the window, hence the null tests.
  if (numbersOverPids && numbers && pids && numbers->isChecked()) pids->setChecked(false);
}

bool StorePlotOption(const QWidget* window, std::span<const PlotOptionRow> rows, const QString& name) {
  for (const PlotOptionRow& row : rows) {
    if (name != row.name) continue;
    QAction* a = PlotAction(window, row.name);
    SaveSetting(strProgramTitle, kPlotSection, row.key, a->isChecked() ? "True" : "False");
    // setChecked does not emit triggered, so clearing the other item neither runs its handler nor
    // stores it. Both keys can therefore hold "True", which LoadPlotOptions settles when
    // numbersOverPids is set.
    if (a->isChecked() && name == "mnuPltNum") PlotAction(window, "mnuPltPID")->setChecked(false);
    if (a->isChecked() && name == "mnuPltPID") PlotAction(window, "mnuPltNum")->setChecked(false);
    return true;
  }
  return false;
}

double PlotFontPoints() {
  const double v = Val(PlotSetting("PlotFontSize", "8"));
  return v > 0 ? v : 8;
}

QFont StoredPlotFont() {
  QFont font(QString::fromStdString(PlotSetting("PlotFontName", "Courier New")));
  font.setPointSizeF(PlotFontPoints());
  return font;
}

bool PlotFontDialog(QWidget* parent, QFont& font) {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, font, parent, "Font");
  if (ok) font = chosen;
  return ok;
}

bool ChoosePlotFont(QWidget* window, const std::function<bool(QFont&)>& chooseFont) {
  QFont chosen = window->font();
  if (!chooseFont || !chooseFont(chosen)) return false;
  // Starting from the window's font keeps its weight and slant; of the choice just the family and
  // size are used, the two values that are stored.
  QFont f = window->font();
  f.setFamily(chosen.family());
  f.setPointSizeF(chosen.pointSizeF());
  window->setFont(f);
  SaveSetting(strProgramTitle, kPlotSection, "PlotFontName", ToCp1252(chosen.family()));
  SaveSetting(strProgramTitle, kPlotSection, "PlotFontSize", NumberText(chosen.pointSizeF()));
  return true;
}

int AskPlotPoint(const PlotTables& tables) {
  std::string text;
  if (!Prompts().input("Enter point number, PID, or designation:", "Find Point", "", text)) return -1;
  const int found = FindPlotPoint(tables, text);
  if (found < 0) MsgBox("Point not found!", MsgButtons::Ok, MsgIcon::None, "Find Point");
  return found;
}

std::string PrintPlotPicture(const QPixmap& picture, const QFont& font, int screenDpi) {
  PrinterChoice choice;
  if (!Prompts().choosePrinter("Print", choice)) return "";
  QPrinter printer(QPrinter::HighResolution);
  AimPrinter(printer, choice);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPainter painter;
  if (!painter.begin(&printer)) return FinishPrinter(printer, choice, "The printer could not be opened.");
  // An empty line, then the picture at the size it has on the screen.
  const QFontMetricsF metrics(font, &printer);
  // With 1200 dots to the inch on the printer and 96 on the screen the scale is 12.5, so 800
  // pixels become 10000 dots. The lower bound of 1 prevents a division by 0.
  const double scale = static_cast<double>(printer.resolution()) / std::max(1, screenDpi);
  QSizeF size = QSizeF(picture.size()) * scale;
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  // Each factor applies to both sides, so proportions hold, and the height test sees the already
  // narrowed size. On a 9000 by 6000 page with a line of 200, 10000 by 7500 becomes 9000 by 6750,
  // then about 7733 by 5800.
  if (size.width() > page.width()) size *= page.width() / size.width();
  if (size.height() > page.height() - metrics.lineSpacing())
    size *= (page.height() - metrics.lineSpacing()) / size.height();
  std::string why = DrawCopies(printer, [&] {
    painter.drawPixmap(QRectF(QPointF(0, metrics.lineSpacing()), size), picture, QRectF(picture.rect()));
    return std::string();
  });
  // painter.end() stands first so that it runs even after a failed copy; the painter must be
  // closed before FinishPrinter. An earlier reason in `why` is kept.
  if ((!painter.end() || printer.printerState() == QPrinter::Error) && why.empty())
    why = "The document could not be sent to the printer.";
  return FinishPrinter(printer, choice, why);
}

void PrintPlotView(const QWidget* window, const QPixmap& picture) {
  if (const std::string why = PrintPlotPicture(picture, window->font(), window->logicalDpiX()); !why.empty())
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, "Error No. 482");
}

void PrintPlotProject(const std::function<bool(QPrinter& printer)>& draw) {
  PrinterChoice choice;
  if (!Prompts().choosePrinter("Print", choice)) return;
  QPrinter printer(QPrinter::HighResolution);
  AimPrinter(printer, choice);
  // The drawing says what stopped it; a document it left part drawn is not
  // put out (a PDF file of that name stays as it was).
  if (!draw(printer)) {
    // The returned text is dropped, since a second message would only repeat the failure.
    FinishPrinter(printer, choice, "The plot was not drawn.");
    return;
  }
  if (const std::string why = FinishPrinter(printer, choice, ""); !why.empty())
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, "Error No. 482");
}
