#include "platform/Preload.h"

#include <fontconfig/fontconfig.h>

#include <QDBusConnection>
#include <QIcon>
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

}  // namespace

bool PreloadOnThreads() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return false;
#else
  return true;
#endif
#else
  return true;
#endif
}

int& BeginFontConfiguration(int& Argc) {
  if (PreloadOnThreads()) FontConfiguration.Start([] { FcInit(); });
  return Argc;
}

void EndFontConfiguration() { FontConfiguration.Finish(); }

void BeginWindowPreload() {
  if (!PreloadOnThreads()) return;
  // A thread each: the accessibility bridge wants the bus with the window's
  // first control, the calendar its arrows a few milliseconds later.
  SessionBus.Start([] { QDBusConnection::sessionBus(); });
  ThemeIcons.Start([] {
    // The style asks the theme for these before it takes its own arrows.
    QIcon::fromTheme(QStringLiteral("go-previous"));
    QIcon::fromTheme(QStringLiteral("go-next"));
  });
}

void EndThemeIconPreload() { ThemeIcons.Finish(); }

void EndWindowPreload() {
  ThemeIcons.Finish();
  SessionBus.Finish();
}

}  // namespace quillet::platform
