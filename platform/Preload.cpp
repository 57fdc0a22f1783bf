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

// A thread that is waited for at the latest when the program ends. Where
// no thread can be had, or the work fails, the work is left to whoever needs
// it first, as without the preload.
struct TPreloadThread {
  std::thread Thread;
  template <class TWork>
  void Start(TWork Work) {
    if (Thread.joinable()) return;
    try {
      Thread = std::thread([Work] {
        try {
          Work();
        } catch (...) {
        }
      });
    } catch (...) {
    }
  }
  void Finish() {
    if (Thread.joinable()) Thread.join();
  }
  ~TPreloadThread() { Finish(); }
};

TPreloadThread FontConfiguration;
TPreloadThread SessionBus;
TPreloadThread ThemeIcons;
TPreloadThread ImagePlugins;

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
  FontConfiguration.Start([] { FcInit(); });
  return Argc;
}

void EndFontConfiguration() { FontConfiguration.Finish(); }

void BeginWindowPreload() {
  // A thread each: the accessibility bridge wants the bus with the window's
  // first control, the calendar the rest a few milliseconds later.
  SessionBus.Start([] { QDBusConnection::sessionBus(); });
  ThemeIcons.Start([] {
    // The style asks the theme for these before it takes its own arrows.
    QIcon::fromTheme(QStringLiteral("go-previous"));
    QIcon::fromTheme(QStringLiteral("go-next"));
  });
  ImagePlugins.Start(LoadImagePlugins);
}

void EndWindowPreload() {
  ThemeIcons.Finish();
  ImagePlugins.Finish();
  SessionBus.Finish();
}

}  // namespace quillet::platform
