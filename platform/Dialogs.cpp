#include "platform/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/Application.h"

namespace quillet::platform {

QString DisplayText(const QString& Text) {
  QString Shown = Text;
  Shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return Shown;
}

namespace {

void ShowBox(QMessageBox::Icon Icon, const QString& Title, const QString& Text) {
  QMessageBox Box(QApplication::activeWindow());
  Box.setIcon(Icon);
  Box.setWindowTitle(Title);
  Box.setTextFormat(Qt::PlainText);
  Box.setText(DisplayText(Text));
  QPushButton* Ok = Box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  Box.setDefaultButton(Ok);
  Box.setEscapeButton(Ok);
  Box.setWindowModality(Qt::ApplicationModal);
  Box.exec();
}

}  // namespace

void ShowWarning(const QString& Text) { ShowBox(QMessageBox::Warning, QStringLiteral("Warning"), Text); }

void ShowInformation(const QString& Text) {
  ShowBox(QMessageBox::Information, QStringLiteral("Information"), Text);
}

void ShowError(const QString& Text) { ShowBox(QMessageBox::Critical, ApplicationTitle(), Text); }

}  // namespace quillet::platform
