// The start-up benchmark's yardstick: an empty Qt window of the size of
// Quillet's, with nothing in it but its title.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication Application(argc, argv);
  QWidget Window;
  Window.setWindowTitle(QStringLiteral("Empty"));
  Window.setMinimumSize(592, 350);
  Window.resize(592, 350);
  Window.show();
  return Application.exec();
}
