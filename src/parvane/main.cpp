#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setObjectName("frmMain");
  w.setWindowTitle("Parvane");
  w.show();
  return app.exec();
}
