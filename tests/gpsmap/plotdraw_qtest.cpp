// The plot drawing's mark symbols on a raster picture: squares at fractional
// positions, near and over the edges, small and large, are pixel for pixel
// what the painter's own one-pixel rectangle outline gives.
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QtTest>
#include <random>

#include "support/qtestmain.h"
#include "gpsmap/ui/plotdraw.h"

class PlotDrawTest : public QObject {
  Q_OBJECT
 private slots:
  void squaresMatchThePaintersOutline() {
    // One metre a pixel: grid (x, y) is device (x, 200 - y).
    PlotView view;
    view.eastDim = 300;
    view.northDim = 200;
    view.centreEast = 150;
    view.centreNorth = 100;
    const QRectF target(0, 0, 300, 200);
    const PlotScale scale(view, target);
    std::mt19937 random(87);
    std::uniform_real_distribution<double> east(-10, 310), north(-10, 210), unit(0, 40);
    for (const char* order : {"1", "2", "3"}) {
      for (int i = 0; i < 400; ++i) {
        const double x = east(random), y = north(random), u = i % 5 == 0 ? unit(random) / 20 : unit(random);
        QImage drawn(300, 200, QImage::Format_RGB32), expected(300, 200, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        expected.fill(Qt::white);
        {
          QPainter painter(&drawn);
          DrawMarkSymbols(painter, scale, x, y, u, "", order, false);
        }
        {
          QPainter painter(&expected);
          QPen pen(SquareColour(order));
          pen.setWidthF(1);
          painter.setPen(pen);
          const double h = u / 2;
          painter.drawRect(QRectF(scale.map(x - h, y + h), scale.map(x + h, y - h)));
        }
        if (drawn != expected) QFAIL(qPrintable(QString("square at %1, %2, unit %3").arg(x).arg(y).arg(u)));
      }
    }
  }
};

PV_QTEST_MAIN(PlotDrawTest)
#include "plotdraw_qtest.moc"
