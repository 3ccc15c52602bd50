/*
 * Paints a grabbed image of a widget on a page of a given printer, or of one the user picks first.
 */
#include "store/ui/printwindow.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QWidget>

#include "platform/prompts.h"
#include "platform/ui/textprinter.h"

void PrintWindowImage(QWidget& window, QPrinter& printer) {
  QPainter painter(&printer);
  const QPixmap image = window.grab();
  const QRect page = painter.viewport();
  QSize size = image.size();
  // A 1000 by 500 image on a 2000 by 3000 page becomes 2000 by 1000.
  size.scale(page.size(), Qt::KeepAspectRatio);
  DrawCopies(printer, [&] {
    painter.drawPixmap(QRect(page.topLeft(), size), image);
    return std::string();
  });
}

void PrintWindowWithDialog(QWidget& window) {
  PrinterChoice where;
  if (!Prompts().choosePrinter("", where)) return;
  QPrinter printer;
  AimPrinter(printer, where);
  // Its painter is destroyed on return, which ends the painting before FinishPrinter runs.
  PrintWindowImage(window, printer);
  if (const std::string why = FinishPrinter(printer, where, ""); !why.empty())
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, "Print");
}
