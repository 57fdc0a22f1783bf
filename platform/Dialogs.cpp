#include "platform/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "platform/Application.h"
#include "platform/Preload.h"

namespace quillet::platform {

QString DisplayText(const QString& Text) {
  QString Shown = Text;
  Shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return Shown;
}

namespace {

void ShowBox(QMessageBox::Icon Icon, const QString& Title, const QString& Text) {
  // The box's icon comes from the icon theme, like the calendar's arrows.
  EndThemeIconPreload();
  QPointer<QWidget> Owner = QApplication::activeWindow();
  QMessageBox Box(Owner);
  Box.setIcon(Icon);
  Box.setWindowTitle(Title);
  Box.setTextFormat(Qt::PlainText);
  Box.setText(DisplayText(Text));
  QPushButton* Ok = Box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  Box.setDefaultButton(Ok);
  Box.setEscapeButton(Ok);
  Box.setWindowModality(Qt::ApplicationModal);
  Box.exec();
  // The window that the box belonged to gets the focus back, where it was.
  if (Owner && Owner->isVisible() && !Owner->isActiveWindow()) Owner->activateWindow();
}

}  // namespace

void ShowWarning(const QString& Text) { ShowBox(QMessageBox::Warning, QStringLiteral("Warning"), Text); }

void ShowInformation(const QString& Text) {
  ShowBox(QMessageBox::Information, QStringLiteral("Information"), Text);
}

void ShowError(const QString& Text) { ShowBox(QMessageBox::Critical, ApplicationTitle(), Text); }

}  // namespace quillet::platform
