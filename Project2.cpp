#include <QApplication>

#include "Unit8.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TForm8 Form8;
  Form8.show();
  return app.exec();
}
