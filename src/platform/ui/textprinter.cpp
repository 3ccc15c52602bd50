#include "platform/ui/textprinter.h"

#include <algorithm>

#include <QFontDatabase>
#include <QPageSize>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include "platform/cp1252.h"
#include "platform/filecalls.h"
#include "platform/readonlyfile.h"

namespace {

QFont PrintFont(int points) {
  const QStringList families = QFontDatabase::families();
  QFont font;
  if (families.contains(QStringLiteral("Courier New")))
    font = QFont(QStringLiteral("Courier New"));
  else if (families.contains(QStringLiteral("Liberation Mono")))
    font = QFont(QStringLiteral("Liberation Mono"));
  else
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSize(points);
  return font;
}

void Orient(QPrinter& printer, PageOrientation orientation) {
  printer.setPageOrientation(orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
}

}  // namespace

void AimPrinter(QPrinter& printer, const PrinterChoice& where) {
  if (!where.pdfFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(FromPathBytes(where.pdfFile));
  } else if (!where.printerName.empty()) {
    printer.setPrinterName(QString::fromStdString(where.printerName));
  }
  if (where.paperSize == QPageSize::Custom) {
    if (where.paperWidthPoints > 0 && where.paperHeightPoints > 0)
      printer.setPageSize(QPageSize(QSizeF(where.paperWidthPoints, where.paperHeightPoints),
                                    QPageSize::Point, QString(), QPageSize::ExactMatch));
  } else if (where.paperSize >= 0 && where.paperSize <= QPageSize::LastPageSize) {
    printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(where.paperSize)));
  }
  printer.setCopyCount(std::max(1, where.copies));
}

int CopiesToDraw(const QPrinter& printer) {
  return printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
}

std::string DrawCopies(QPrinter& printer, const std::function<std::string()>& draw) {
  for (int copy = CopiesToDraw(printer); copy > 0; --copy) {
    if (std::string why = draw(); !why.empty()) return why;
    if (copy > 1 && !printer.newPage()) return "The printer refused a new page.";
  }
  return {};
}

PrinterChoice NthDocument(const PrinterChoice& where, int n) {
  if (n <= 1 || where.pdfFile.empty()) return where;
  PrinterChoice c = where;
  std::filesystem::path p(where.pdfFile);
  const std::string ext = p.extension().string();
  p.replace_extension();
  c.pdfFile = p.string() + "-" + std::to_string(n) + ext;
  return c;
}

std::string PrintPages(const PrinterChoice& where, const PrintFormat& format,
                       const std::vector<std::vector<std::string>>& pages, int* sheets) {
  QPrinter printer(QPrinter::HighResolution);
  AimPrinter(printer, where);
  Orient(printer, format.orientation);
  QPainter painter;
  if (!painter.begin(&printer)) return "The printer could not be opened.";
  painter.setFont(PrintFont(format.fontPoints));
  const QRect area = painter.viewport();
  if (format.fitColumns > 0) {
    const double wanted =
        QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(QLatin1Char('M')) *
        format.fitColumns;
    if (wanted > area.width()) {
      QFont smaller = painter.font();
      smaller.setPointSizeF(format.fontPoints * area.width() / wanted);
      painter.setFont(smaller);
    }
  }
  const QFontMetricsF metrics(painter.font(), painter.device());
  const double step = format.linesPerPage > 0
                          ? static_cast<double>(area.height()) / format.linesPerPage
                          : metrics.lineSpacing();
  // Sheets of one copy; further copies follow it whole (collated).
  int printed = 0;
  bool firstSheet = true;
  const int copies = CopiesToDraw(printer);
  for (int copy = 1; copy <= copies; ++copy) {
    auto newSheet = [&]() -> bool {
      if (!firstSheet && !printer.newPage()) return false;
      firstSheet = false;
      if (copy == 1) ++printed;
      return true;
    };
    for (const std::vector<std::string>& page : pages) {
      if (!newSheet()) return "The printer refused a new page.";
      double y = 0;
      for (const std::string& line : page) {
        if (y + step > area.height() + 0.5) {
          if (!newSheet()) return "The printer refused a new page.";
          y = 0;
        }
        if (!line.empty())
          painter.drawText(QPointF(0, y + metrics.ascent()), FromCp1252(line));
        y += step;
      }
    }
  }
  if (!painter.end() || printer.printerState() == QPrinter::Error)
    return "The document could not be sent to the printer.";
  if (sheets) *sheets = printed;
  return {};
}

std::string PrintImage(const PrinterChoice& where, const QImage& image,
                       PageOrientation orientation) {
  if (image.isNull()) return "There is no picture to print.";
  QPrinter printer(QPrinter::HighResolution);
  AimPrinter(printer, where);
  Orient(printer, orientation);
  QPainter painter;
  if (!painter.begin(&printer)) return "The printer could not be opened.";
  const QRect area = painter.viewport();
  const double perPixel = printer.resolution() / 96.0;
  QSizeF size(image.width() * perPixel, image.height() * perPixel);
  if (size.width() > area.width() || size.height() > area.height())
    size.scale(area.size(), Qt::KeepAspectRatio);
  if (std::string why = DrawCopies(printer, [&] {
        painter.drawImage(QRectF(QPointF(0, 0), size), image);
        return std::string();
      });
      !why.empty())
    return why;
  if (!painter.end() || printer.printerState() == QPrinter::Error)
    return "The document could not be sent to the printer.";
  return {};
}

void PrintTextFile(const std::filesystem::path& path, const std::string& heading) {
  PrinterChoice where;
  if (!Prompts().choosePrinter("", where)) return;
  ReadOnlyFile file;
  std::string why = file.open(path.string(), &fileio::ErrorText);
  if (!why.empty()) {
    MsgBox("\r\n" + why, MsgButtons::Ok, MsgIcon::None, "Print File");
    return;
  }
  const ComposedPages composed = ComposeTextPages(file.bytes(), heading);
  PrintFormat format;
  format.fontPoints = composed.layout.fontPoints;
  format.orientation = composed.layout.orientation;
  format.linesPerPage = composed.layout.linesPerPage;
  why = PrintPages(where, format, composed.pages);
  if (!why.empty()) {
    MsgBox("\r\n" + why, MsgButtons::Ok, MsgIcon::None, "Print File");
    return;
  }
  MsgBox(PagesSentText(composed.pages.size()));
}
