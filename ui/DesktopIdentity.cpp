#include "ui/DesktopIdentity.h"

#include <QApplication>
#include <QDirIterator>
#include <QGuiApplication>

namespace quillet::ui {

QString ApplicationName() { return QStringLiteral("Quillet"); }

QString ApplicationVersion() { return QStringLiteral(QUILLET_VERSION); }

QString ApplicationId() { return QStringLiteral(QUILLET_APP_ID); }

QIcon ApplicationIcon() {
  // The resource holds the PNGs rendered from the icon's SVG at build time,
  // one folder a size, so that no image plugin is needed to show them.
  QIcon Icon;
  QDirIterator Files(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (Files.hasNext()) Icon.addFile(Files.next());
  return Icon;
}

void SetApplicationNameAndVersion() {
  QCoreApplication::setApplicationName(ApplicationName());
  QCoreApplication::setApplicationVersion(ApplicationVersion());
}

void SetDesktopIdentity() {
  SetApplicationNameAndVersion();
  // Wayland compositors and desktop shells find the entry, and with it the
  // name and icon in their task lists, by this name.
  QGuiApplication::setDesktopFileName(ApplicationId());
  QApplication::setWindowIcon(ApplicationIcon());
}

}  // namespace quillet::ui
