#include "platform/Preload.h"

#include <fontconfig/fontconfig.h>

#include <QBuffer>
#include <QByteArray>
#include <QDBusConnection>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <thread>

namespace quillet::platform {

namespace {

// A thread that is waited for at the latest when the program ends.
struct TPreloadThread {
  std::thread Thread;
  void Finish() {
    if (Thread.joinable()) Thread.join();
  }
  ~TPreloadThread() { Finish(); }
};

TPreloadThread FontConfiguration;
TPreloadThread WindowPreload;

// Reading an image by its content, as the icon of a built-in arrow is read,
// loads every image format plugin to ask it whether it knows the format.
void LoadImagePlugins() {
  QByteArray Png;
  QBuffer Out(&Png);
  Out.open(QIODevice::WriteOnly);
  QImage(1, 1, QImage::Format_ARGB32).save(&Out, "PNG");
  QBuffer In(&Png);
  In.open(QIODevice::ReadOnly);
  QImageReader(&In).read();
}

}  // namespace

int& BeginFontConfiguration(int& Argc) {
  if (!FontConfiguration.Thread.joinable()) FontConfiguration.Thread = std::thread([] { FcInit(); });
  return Argc;
}

void EndFontConfiguration() { FontConfiguration.Finish(); }

void BeginWindowPreload() {
  if (WindowPreload.Thread.joinable()) return;
  WindowPreload.Thread = std::thread([] {
    QDBusConnection::sessionBus();
    // The style asks the theme for these before it takes its own arrows.
    QIcon::fromTheme(QStringLiteral("go-previous"));
    QIcon::fromTheme(QStringLiteral("go-next"));
    LoadImagePlugins();
  });
}

void EndWindowPreload() { WindowPreload.Finish(); }

}  // namespace quillet::platform
