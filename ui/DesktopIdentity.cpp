#include "ui/DesktopIdentity.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <future>
#include <vector>

#include "platform/Preload.h"

namespace quillet::ui {

QString ApplicationName() { return QStringLiteral("Quillet"); }

QString ApplicationVersion() { return QStringLiteral(QUILLET_VERSION); }

QString ApplicationId() { return QStringLiteral(QUILLET_APP_ID); }

namespace {

// The resource holds the PNGs rendered from the icon's SVG at build time,
// one folder a size, so that no image plugin is needed to show them.
std::vector<QImage> ReadIconImages() {
  std::vector<QImage> Images;
  QDirIterator Files(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (Files.hasNext()) {
    Images.emplace_back(Files.next(), "PNG");
    // In the form that a pixmap holds, so that making the icon's pixmaps
    // on the main thread converts nothing.
    Images.back().convertTo(QImage::Format_ARGB32_Premultiplied);
  }
  return Images;
}

QIcon IconOf(const std::vector<QImage>& Images) {
  QIcon Icon;
  for (const QImage& Image : Images) Icon.addPixmap(QPixmap::fromImage(Image));
  return Icon;
}

// The icon's images as SetDesktopIdentity began to read them.
std::future<std::vector<QImage>> IconImages;

}  // namespace

QIcon ApplicationIcon() { return IconOf(ReadIconImages()); }

void SetApplicationNameAndVersion() {
  QCoreApplication::setApplicationName(ApplicationName());
  QCoreApplication::setApplicationVersion(ApplicationVersion());
}

void SetDesktopIdentity() {
  SetApplicationNameAndVersion();
  // Wayland compositors and desktop shells find the entry, and with it the
  // name and icon in their task lists, by this name.
  QGuiApplication::setDesktopFileName(ApplicationId());
  // Reading the PNGs is the slowest step before the window is built: it
  // runs on another thread (where one can be had, and may) meanwhile.
  IconImages = std::async(platform::PreloadOnThreads() ? std::launch::async | std::launch::deferred
                                                         : std::launch::deferred,
                          ReadIconImages);
  // Done with Qt before the application object goes (a program that ends
  // without a window never asks for the icon).
  qAddPostRoutine([] {
    if (IconImages.valid()) IconImages.wait();
  });
}

void SetWindowIcon() {
  QApplication::setWindowIcon(IconImages.valid() ? IconOf(IconImages.get()) : ApplicationIcon());
}

}  // namespace quillet::ui
