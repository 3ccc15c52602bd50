#pragma once
// The menu commands Parvane's plot window and Lumbrate's leveling plot window
// share: menu items by name, the label and graticule toggles kept in the
// settings section "frmPlot" of the running program, the label font
// ("PlotFontName", "PlotFontSize"), Find, and the printer set-up of the two
// print commands. Each window keeps its own option list, zoom level for a
// found mark and drawing routine.
#include <QFont>
#include <QString>
#include <functional>
#include <span>
#include <string>

#include "gpsmap/plotdata.h"

class QAction;
class QPixmap;
class QPrinter;
class QWidget;

// One check item of Options > Plot: its control name, caption, settings key
// and the key's value when missing ("True"/"False").
struct PlotOptionRow {
  const char* name;
  const char* caption;
  const char* key;
  const char* byDefault;
};

// An item `name` with `caption` on `menu` (a menu bar or a menu).
QAction* AddPlotMenuItem(QWidget* menu, const char* name, const char* caption, std::function<void()> handler);

// The check items of `rows` on `menu`, each running `clicked(name)`.
void AddPlotOptionItems(QWidget* menu, std::span<const PlotOptionRow> rows,
                        const std::function<void(const QString& name)>& clicked);

// The check marks of `rows` from the settings. With `numbersOverPids` a
// checked Point Numbers unchecks PID's (both labels stand at one place).
void LoadPlotOptions(const QWidget* window, std::span<const PlotOptionRow> rows, bool numbersOverPids);

// A toggle whose action has already flipped its own check: its new state is
// stored under its key (only that key); checking Point Numbers unchecks PID's
// and the reverse. False when `name` is not one of `rows`.
bool StorePlotOption(const QWidget* window, std::span<const PlotOptionRow> rows, const QString& name);

// The stored label size (default 8) and window font (default "Courier New").
double PlotFontPoints();
QFont StoredPlotFont();

// The font dialog opened with `font`; false when cancelled.
bool PlotFontDialog(QWidget* parent, QFont& font);

// Options > Font: `chooseFont` opens with the window's font; the window takes
// the chosen name and size and both are stored. False when cancelled.
bool ChoosePlotFont(QWidget* window, const std::function<bool(QFont&)>& chooseFont);

// Find: asks "Enter point number, PID, or designation:" (title "Find Point")
// and returns the mark's number, or -1 after "Point not found!" or a cancel.
int AskPlotPoint(const PlotTables& tables);

// Print > View: asks for the printer, then prints an empty line and the
// picture under it at its size on the screen (`screenDpi` dots to the inch),
// shrunk to the page when larger, landscape, on the chosen paper and in the
// chosen number of copies. Returns the failure ("" when
// printed or cancelled).
std::string PrintPlotPicture(const QPixmap& picture, const QFont& font, int screenDpi);

// Print > View of a plot window: its picture in its font, a failure shown
// (titled "Error No. 482").
void PrintPlotView(const QWidget* window, const QPixmap& picture);

// Print > Project: asks for the printer (its paper and copies go to it), then
// `draw` plots the whole project on it, CopiesToDraw times one after another
// (false: it stopped and said why; a PDF file of that name is left as it was).
void PrintPlotProject(const std::function<bool(QPrinter& printer)>& draw);
