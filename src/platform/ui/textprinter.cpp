/*
 * Draws composed text pages or a picture through a QPainter on a QPrinter, which prints on paper
 * or writes a PDF. AimPrinter comes before the painter begins, since it sets output, paper and
 * copies; FinishPrinter comes after the painter has ended, since it reads back the finished
 * scratch PDF and moves it over the target. The scratch path travels between the two as the
 * printer's own output file name. Failures are passed along as texts, an empty string meaning
 * success.
 */
#include "platform/ui/textprinter.h"

#include <algorithm>
#include <cerrno>

#include <QFontDatabase>
#include <QPageSize>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include "platform/cp1252.h"
#include "platform/disk.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/readonlyfile.h"

namespace {

QFont PrintFont(int points) {
  // The installed families are looked up first because QFont accepts a missing name silently and
  // substitutes another font, perhaps one whose columns do not line up.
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
  // A PDF file wins over a printer name; with neither, the printer stays the one QPrinter chose by
  // default.
  if (!where.pdfFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(
        FromPathBytes(ScratchPathBeside(std::filesystem::path(where.pdfFile)).string()));
  } else if (!where.printerName.empty()) {
    printer.setPrinterName(QString::fromStdString(where.printerName));
  }
  // A custom size with a side of zero or less, or a number outside Qt's list, leaves the printer's
  // paper as it was. ExactMatch stops Qt from taking a nearby standard size instead.
  if (where.paperSize == QPageSize::Custom) {
    if (where.paperWidthPoints > 0 && where.paperHeightPoints > 0)
      printer.setPageSize(QPageSize(QSizeF(where.paperWidthPoints, where.paperHeightPoints),
                                    QPageSize::Point, QString(), QPageSize::ExactMatch));
  } else if (where.paperSize >= 0 && where.paperSize <= QPageSize::LastPageSize) {
    printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(where.paperSize)));
  }
  printer.setCopyCount(std::max(1, where.copies));
}

bool IsWholePdf(std::string_view bytes) {
  if (!bytes.starts_with("%PDF-")) return false;
  std::size_t end = bytes.size();
  while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r' || bytes[end - 1] == ' ')) --end;
  const std::string_view body = bytes.substr(0, end);
  if (!body.ends_with("%%EOF")) return false;
  // The last "startxref" counts, since a PDF may have updates appended, each with its own.
  const std::size_t start = body.rfind("startxref");
  if (start == std::string_view::npos) return false;
  std::size_t at = start + 9;
  while (at < body.size() && (body[at] == '\r' || body[at] == '\n' || body[at] == ' ')) ++at;
  std::size_t offset = 0;
  bool digits = false;
  for (; at < body.size() && body[at] >= '0' && body[at] <= '9'; ++at) {
    offset = offset * 10 + static_cast<std::size_t>(body[at] - '0');
    digits = true;
    // Stopping as soon as the offset passes the file's length keeps the multiplication from
    // overflowing on a long run of digits, and keeps substr below within range.
    if (offset > body.size()) return false;
  }
  // With "startxref", a line end and 1234, the four bytes at 1234 must read "xref" and lie before
  // the keyword; a keyword with no number after it fails.
  return digits && offset < start && body.substr(offset, 4) == "xref";
}

std::string FinishPrinter(const QPrinter& printer, const PrinterChoice& where,
                          std::string failure) {
  if (where.pdfFile.empty()) {
    if (failure.empty() && printer.printerState() == QPrinter::Error)
      failure = "The document could not be sent to the printer.";
    return failure;
  }
  namespace fs = std::filesystem;
  const fs::path target(where.pdfFile);
  // Must still be the name AimPrinter set, so nothing may change the printer's output file in
  // between.
  const fs::path scratch(ToPathBytes(printer.outputFileName()));
  if (scratch.empty() || !disk::Exists(disk::Exact(scratch))) return failure;
  if (failure.empty()) {
    ReadOnlyFile file;
    if (std::string why = file.open(scratch.string(), &fileio::ErrorText); !why.empty())
      failure = "Unable to write " + target.string() + ": " + why;
    else if (!IsWholePdf(file.bytes()))
      failure = "Unable to write " + target.string() +
                ": the printed document is incomplete (the disk may be full).";
  }
  // A read-only file was never written over by the printer; it stays so.
  if (failure.empty() && IsReadOnlyFile(target.string()))
    failure = "Unable to write " + target.string() + ": " + fileio::ErrorText(EACCES);
  if (failure.empty()) failure = ReplaceFileWith(target, scratch, OldVersion::Delete);
  // Reached by a failed job, an incomplete PDF, a read-only target and a failed replacement alike,
  // so the scratch file is removed for each of them.
  if (!failure.empty()) {
    disk::RemoveQuietly(disk::Exact(scratch));
    if (disk::Exists(target)) failure += "\r\n" + target.string() + " is unchanged.";
  }
  return failure;
}

int CopiesToDraw(const QPrinter& printer) {
  return printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
}

std::string DrawCopies(QPrinter& printer, const std::function<std::string()>& draw) {
  // For three copies the count runs 3, 2, 1 with a new page after the first two, so no blank sheet
  // trails the last. The painter must already be active on the printer.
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
  // "out/report.pdf" with n = 2 becomes "out/report-2.pdf"; the extension is taken off first so
  // that the number lands before it.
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
  if (!painter.begin(&printer)) return FinishPrinter(printer, where, "The printer could not be opened.");
  // A failure part way ends the document before its scratch file goes.
  const auto failed = [&](const char* why) {
    painter.end();
    return FinishPrinter(printer, where, why);
  };
  painter.setFont(PrintFont(format.fontPoints));
  const QRect area = painter.viewport();
  if (format.fitColumns > 0) {
    // Measured on the printer's device, so the width is in the same units as the printable area.
    const double wanted =
        QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(QLatin1Char('M')) *
        format.fitColumns;
    if (wanted > area.width()) {
      QFont smaller = painter.font();
      // Scales by the shortfall: 12 points wanting 6000 units on a width of 4800 gives 9.6 points.
      smaller.setPointSizeF(format.fontPoints * area.width() / wanted);
      painter.setFont(smaller);
    }
  }
  // Taken after any shrinking, so ascent and line spacing belong to the font really drawn.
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
      // Beginning the painter already opened the first sheet, so newPage is called from the second
      // on.
      if (!firstSheet && !printer.newPage()) return false;
      firstSheet = false;
      if (copy == 1) ++printed;
      return true;
    };
    for (const std::vector<std::string>& page : pages) {
      if (!newSheet()) return failed("The printer refused a new page.");
      double y = 0;
      for (const std::string& line : page) {
        // The half unit absorbs rounding: 60 lines on a height of 6600 step by 110, and the last
        // ends right at 6600, where a tiny excess would otherwise push it to another sheet.
        if (y + step > area.height() + 0.5) {
          if (!newSheet()) return failed("The printer refused a new page.");
          y = 0;
        }
        if (!line.empty())
          painter.drawText(QPointF(0, y + metrics.ascent()), FromCp1252(line));
        y += step;
      }
    }
  }
  std::string why;
  // Ending the painter completes the output, so it must precede FinishPrinter, which checks the
  // file.
  if (!painter.end() || printer.printerState() == QPrinter::Error)
    why = "The document could not be sent to the printer.";
  why = FinishPrinter(printer, where, why);
  if (why.empty() && sheets) *sheets = printed;
  return why;
}

std::string PrintImage(const PrinterChoice& where, const QImage& image,
                       PageOrientation orientation) {
  if (image.isNull()) return "There is no picture to print.";
  QPrinter printer(QPrinter::HighResolution);
  AimPrinter(printer, where);
  Orient(printer, orientation);
  QPainter painter;
  if (!painter.begin(&printer)) return FinishPrinter(printer, where, "The printer could not be opened.");
  const QRect area = painter.viewport();
  // Screen pixels to device units: at 1200 dots per inch each pixel takes 12.5 units, so a picture
  // 400 pixels wide covers 5000.
  const double perPixel = printer.resolution() / 96.0;
  QSizeF size(image.width() * perPixel, image.height() * perPixel);
  if (size.width() > area.width() || size.height() > area.height())
    size.scale(area.size(), Qt::KeepAspectRatio);
  std::string why = DrawCopies(printer, [&] {
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
    return std::string();
  });
  // The painter is ended first in the condition, so it ends even when drawing failed, and the
  // earlier failure text is kept.
  if ((!painter.end() || printer.printerState() == QPrinter::Error) && why.empty())
    why = "The document could not be sent to the printer.";
  return FinishPrinter(printer, where, why);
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
  // Counts the composed pages of one copy, not the sheets of all copies.
  MsgBox(PagesSentText(composed.pages.size()));
}
