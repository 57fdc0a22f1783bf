// The start-up benchmark's yardstick: an empty Qt window, with nothing in it
// but its title, of the size given in pixels (Quillet's).
// Usage: empty_window WIDTH HEIGHT

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication Application(argc, argv);
  const int Width = argc > 2 ? std::atoi(argv[1]) : 0;
  const int Height = argc > 2 ? std::atoi(argv[2]) : 0;
  if (Width <= 0 || Height <= 0) {
    std::fprintf(stderr, "usage: empty_window WIDTH HEIGHT\n");
    return 2;
  }
  QWidget Window;
  Window.setWindowTitle(QStringLiteral("Empty"));
  Window.resize(Width, Height);
  Window.show();
  return Application.exec();
}
