#pragma once
// The application object: creates the main window, runs the event loop until
// the main window closes, and reports a fault that no handler catches in an
// error box, after which the loop goes on.

#include <QApplication>
#include <QPointer>
#include <QString>
#include <exception>
#include <utility>

namespace quillet::platform {

// The title of the application: the program file's name without its
// directory and extension. Fault boxes carry it.
QString ApplicationTitle();

// The text that the fault box shows for a fault's message: a full stop is
// added when the last character sorts after ".".
QString FaultText(const QString& Message);

// Shows the fault in the error box (error icon, one OK button, the
// application's title). Never throws.
void HandleException(std::exception_ptr Fault) noexcept;

// Runs one event handler; a fault that it lets through is reported by
// HandleException and goes no further. Every event that the layer raises
// runs through here, so that no fault travels through Qt's event dispatch.
// False when the handler ended with a fault.
template <class THandler>
bool Dispatch(THandler&& Handler) noexcept {
  try {
    std::forward<THandler>(Handler)();
    return true;
  } catch (...) {
    HandleException(std::current_exception());
    return false;
  }
}

class TApplication : public QApplication {
  Q_OBJECT
 public:
  TApplication(int& Argc, char** Argv);
  ~TApplication() override;

  // Creates a window of class TWindow; the first one created becomes the
  // main window.
  template <class TWindow>
  TWindow* CreateForm() {
    auto* Window = new TWindow();
    if (!FMainForm) SetMainForm(Window);
    return Window;
  }

  QWidget* MainForm() const { return FMainForm; }

  // Shows the main window and dispatches events until it closes.
  int Run();
  // True while Run dispatches events.
  bool Running() const { return FRunning; }
  // Ends Run's loop; the main window calls it when it closes.
  void Terminate();

  // A last line for faults raised by code that Qt calls directly.
  bool notify(QObject* Receiver, QEvent* Event) override;

 private:
  void SetMainForm(QWidget* Window);
  QPointer<QWidget> FMainForm;
  bool FRunning = false;
};

}  // namespace quillet::platform
