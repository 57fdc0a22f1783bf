#include "platform/Application.h"

#include <QFileInfo>
#include <QWidget>

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Preload.h"

namespace quillet::platform {

QString ApplicationTitle() {
  const QString Name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  return Name.isEmpty() ? QCoreApplication::applicationName() : Name;
}

QString FaultText(const QString& Message) {
  if (!Message.isEmpty() && Message.back() > QLatin1Char('.')) return Message + QLatin1Char('.');
  return Message;
}

void HandleException(std::exception_ptr Fault) noexcept {
  QString Message;
  try {
    std::rethrow_exception(Fault);
  } catch (const std::exception& E) {
    Message = QString::fromUtf8(E.what());
  } catch (...) {
    Message = QStringLiteral("Unexpected fault");
  }
  try {
    ShowError(FaultText(Message));
  } catch (...) {
    // Nothing is left that could report it.
  }
}

// The font configuration is read on another thread while QApplication's
// constructor runs (it uses no fonts); the rest of the start-up work that the
// window waits for follows once the application object exists.
TApplication::TApplication(int& Argc, char** Argv) : QApplication(BeginFontConfiguration(Argc), Argv) {
  EndFontConfiguration();
  BeginWindowPreload();
  // The program ends when its main window closes (Terminate), not when
  // Qt finds no window left.
  setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication() { EndWindowPreload(); }

void TApplication::SetMainForm(QWidget* Window) { FMainForm = Window; }

int TApplication::Run() {
  if (!FMainForm) return 0;
  FMainForm->show();
  FRunning = true;
  const int Result = exec();
  FRunning = false;
  delete FMainForm.data();  // still there when it was only hidden
  return Result;
}

void TApplication::Terminate() {
  if (FRunning) exit(0);
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
  try {
    return QApplication::notify(Receiver, Event);
  } catch (...) {
    HandleException(std::current_exception());
    return false;
  }
}

}  // namespace quillet::platform
