#pragma once
// What the window tests share: the test program's environment (offscreen
// platform, a fixed locale), a shown main window, answering modal boxes,
// and keyboard helpers.
//
// A test file ends with QUILLET_WINDOW_TEST_MAIN(TestClass) instead of
// QTEST_MAIN: it sets the environment before the application object exists
// and creates the program's own application object.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <functional>

#include "Unit8.h"
#include "platform/Application.h"

// The window's private state, for the checks that no control shows and no
// public path reaches. The one friend of the window in the tests.
class TForm8Probe {
 public:
  static bool IsNew(const TForm8* Form) { return Form->FIsNew; }
  static void ClearResults(TForm8* Form) { Form->ClearResults(); }
  static bool HasYearFraction(const TForm8* Form) { return Form->FYearFraction != nullptr; }
};

namespace quillet::test {

// The environment of every window test: no display needed, and a fixed
// locale (en_US: short dates "M/d/yyyy", "." as decimal separator, unless
// a test program names another).
inline void PrepareEnvironment(const char* Locale = "en_US.UTF-8") {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LC_ALL", Locale);
  qputenv("LANG", Locale);
  qunsetenv("LANGUAGE");
}

// Creates the window as the program does (the main window of the
// application), hands it to Prepare for what the program adds before it
// shows, shows it and waits until it is active. The window deletes itself
// when it closes; the QPointer then turns null.
inline QPointer<TForm8> ShowMainWindow(const std::function<void(TForm8&)>& Prepare = {}) {
  auto* Application = qobject_cast<platform::TApplication*>(QCoreApplication::instance());
  TForm8* Form = Application ? Application->CreateForm<TForm8>() : new TForm8();
  if (Prepare) Prepare(*Form);
  Form->show();
  if (!QTest::qWaitForWindowActive(Form)) qWarning("the window did not become active");
  return Form;
}

// Closes and deletes a window left by a test.
inline void DisposeWindow(QPointer<TForm8>& Form) {
  delete Form.data();
  Form = nullptr;
  QCoreApplication::processEvents();
}

// What a modal message box showed.
struct TBoxSeen {
  bool Shown = false;
  QString Title;
  QString Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QStringList Buttons;
  int Count = 0;  // how many boxes were answered
};

// Runs Action, answering every modal message box that it shows with the
// box's first button (as a person pressing Enter on "OK"); returns what the
// last box showed.
inline TBoxSeen AnswerBoxes(const std::function<void()>& Action) {
  TBoxSeen Seen;
  QTimer Watch;
  Watch.setInterval(20);
  QObject::connect(&Watch, &QTimer::timeout, [&Seen] {
    auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!Box || !Box->isVisible()) return;
    Seen.Shown = true;
    ++Seen.Count;
    Seen.Title = Box->windowTitle();
    Seen.Text = Box->text();
    Seen.Icon = Box->icon();
    Seen.Buttons.clear();
    const auto Buttons = Box->buttons();
    for (QAbstractButton* Button : Buttons) Seen.Buttons << Button->text();
    if (!Buttons.isEmpty()) Buttons.first()->click();
  });
  Watch.start();
  Action();
  Watch.stop();
  return Seen;
}

// One of the window's own controls, by its name: not an inner part of a
// control (a picker's editor, the calendar's view), which has no name or
// one that Qt gives, beginning "qt_".
inline bool IsOwnControl(const QWidget* Widget) {
  return !Widget->objectName().isEmpty() && !Widget->objectName().startsWith(QLatin1String("qt_"));
}

// The widget that has the keyboard focus, by name ("" when none); an inner
// part counts as its control.
inline QString FocusName() {
  QWidget* Focus = QApplication::focusWidget();
  while (Focus && Focus->parentWidget() && !IsOwnControl(Focus)) Focus = Focus->parentWidget();
  return Focus ? Focus->objectName() : QString();
}

// Presses Tab (or Shift+Tab) Count times on the focused widget and returns
// the names of the controls that the focus visits.
inline QStringList TabWalk(int Count, bool Backward = false) {
  QStringList Visited;
  for (int I = 0; I < Count; ++I) {
    QWidget* Focus = QApplication::focusWidget();
    if (!Focus) break;
    QTest::keyClick(Focus, Backward ? Qt::Key_Backtab : Qt::Key_Tab,
                    Backward ? Qt::ShiftModifier : Qt::NoModifier);
    Visited << FocusName();
  }
  return Visited;
}

// Keys go where a person's keys go: to the widget with the focus.
inline void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) {
  QWidget* Focus = QApplication::focusWidget();
  QVERIFY(Focus);
  QTest::keyClick(Focus, K, M);
}

inline void Type(const QString& Text) {
  for (QChar C : Text) {
    QWidget* Focus = QApplication::focusWidget();
    QVERIFY(Focus);
    QTest::keyClicks(Focus, QString(C));
  }
}

// Alt with a letter, pressed on the window as a person would.
inline void PressAlt(QWidget* Window, char Letter) {
  QWidget* Target = QApplication::focusWidget() ? QApplication::focusWidget() : Window;
  QTest::keyClick(Target, Letter, Qt::AltModifier);
}

// Shows the control's tooltip as resting the mouse on it does, and returns
// the tooltip's label (null when the control shows none).
inline QLabel* ShowToolTipOf(QWidget* Control) {
  QToolTip::hideText();
  const QPoint Local = Control->rect().center();
  QHelpEvent Event(QEvent::ToolTip, Local, Control->mapToGlobal(Local));
  QCoreApplication::sendEvent(Control, &Event);
  if (!QToolTip::isVisible()) return nullptr;
  for (QWidget* Top : QApplication::topLevelWidgets())
    if (Top->inherits("QTipLabel") && Top->isVisible()) return qobject_cast<QLabel*>(Top);
  return nullptr;
}

}  // namespace quillet::test

#define QUILLET_WINDOW_TEST_MAIN(TestObject)                  \
  int main(int argc, char** argv) {                           \
    quillet::test::PrepareEnvironment();                      \
    quillet::platform::TApplication Application(argc, argv); \
    QTEST_SET_MAIN_SOURCE_PATH                                \
    TestObject Test;                                          \
    return QTest::qExec(&Test, argc, argv);                   \
  }

// As QUILLET_WINDOW_TEST_MAIN, in the locale Locale ("de_DE.UTF-8").
#define QUILLET_WINDOW_TEST_MAIN_IN(TestObject, Locale)       \
  int main(int argc, char** argv) {                           \
    quillet::test::PrepareEnvironment(Locale);                \
    quillet::platform::TApplication Application(argc, argv); \
    QTEST_SET_MAIN_SOURCE_PATH                                \
    TestObject Test;                                          \
    return QTest::qExec(&Test, argc, argv);                   \
  }
