#include "store/ui/printwindow.h"

#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

void PrintWindowImage(QWidget& window, QPrinter& printer) {
  QPainter painter(&printer);
  const QPixmap image = window.grab();
  const QRect page = painter.viewport();
  QSize size = image.size();
  size.scale(page.size(), Qt::KeepAspectRatio);
  painter.drawPixmap(QRect(page.topLeft(), size), image);
}

void PrintWindowWithDialog(QWidget& window) {
  QPrinter printer;
  QPrintDialog dialog(&printer, &window);
  if (dialog.exec() == QDialog::Accepted) PrintWindowImage(window, printer);
}
