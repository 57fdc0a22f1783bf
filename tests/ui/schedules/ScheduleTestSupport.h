#pragma once
// What the tests of the schedule commands share: the window as the
// program makes it with a bond typed in, the file dialog answered by typing
// a path, and the buttons of a question chosen by their text.

#include <QFileDialog>
#include <QLineEdit>

#include "tests/window/BondEntry.h"
#include "tests/ui/UiTestSupport.h"

namespace quillet::test {

// Gives the window back the activation that a closed modal dialog took
// (the offscreen platform leaves no window active).
inline void Reactivate(const QPointer<TForm8>& Form) {
  // A window that closed is going; it is not activated again.
  if (Form && Form->isVisible() && !Form->isActiveWindow()) {
    Form->activateWindow();
    if (!QTest::qWaitForWindowActive(Form)) qWarning("the window did not become active again");
  }
}

// Presses Exit by its access key, Alt+X, and waits until the button is up
// again (its click comes a moment after the key).
inline void PressExit(TForm8* Form) {
  const QPointer<QAbstractButton> Exit = Form->Button2;
  PressAlt(Form, 'x');
  QTRY_VERIFY(!Exit || !Exit->isDown());
}

// Runs Action and answers the file dialog that it opens with Path in the
// dialog's file name field (with Path empty, the name that the dialog
// proposes) and Enter, again while the dialog stays open (it may still be
// reading its folder); a question that the dialog asks,
// such as whether to replace a file, is answered with Yes. The window then
// has the activation back. Returns the dialog's title, or "" when none
// opened.
inline QString AnswerFileDialog(TForm8* Form, const QString& Path, const std::function<void()>& Action) {
  const QPointer<TForm8> Window = Form;  // it may close meanwhile
  QString Title;
  QTimer Watch;
  Watch.setInterval(100);
  QObject::connect(&Watch, &QTimer::timeout, [&] {
    QWidget* Modal = QApplication::activeModalWidget();
    if (auto* Box = qobject_cast<QMessageBox*>(Modal);
        Box && Box->parentWidget() && qobject_cast<QFileDialog*>(Box->parentWidget()->window())) {
      if (QAbstractButton* Yes = Box->button(QMessageBox::Yes)) Yes->click();
      return;
    }
    auto* Dialog = qobject_cast<QFileDialog*>(Modal);
    if (!Dialog || !Dialog->isVisible()) return;
    Title = Dialog->windowTitle();
    auto* Name = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!Name) return;
    Name->setFocus();
    if (!Path.isEmpty()) Name->setText(Path);
    // Enter once this turn is over: the question that it may bring runs
    // its own loop, in which this watch has to answer it.
    QTimer::singleShot(0, Name, [Name] { QTest::keyClick(Name, Qt::Key_Return); });
  });
  Watch.start();
  Action();
  Watch.stop();
  Reactivate(Window);
  return Title;
}

// Runs Action and answers the question it asks with the button whose text
// is Button; returns what the box showed.
inline TBoxSeen AnswerWith(TForm8* Form, const QString& Button, const std::function<void()>& Action) {
  const QPointer<TForm8> Window = Form;  // it may close meanwhile
  TBoxSeen Seen;
  QTimer Watch;
  Watch.setInterval(20);
  QObject::connect(&Watch, &QTimer::timeout, [&] {
    auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!Box || !Box->isVisible()) return;
    Seen.Shown = true;
    ++Seen.Count;
    Seen.Title = Box->windowTitle();
    Seen.Text = Box->text() + QLatin1Char('\n') + Box->informativeText();
    Seen.Buttons.clear();
    for (QAbstractButton* Each : Box->buttons()) {
      Seen.Buttons << Each->text().remove(QLatin1Char('&'));
    }
    for (QAbstractButton* Each : Box->buttons())
      if (Each->text().remove(QLatin1Char('&')) == Button) {
        Each->click();
        return;
      }
  });
  Watch.start();
  Action();
  Watch.stop();
  Reactivate(Window);
  return Seen;
}

// The example bond's cash flows as the grid shows them, row by row.
inline QStringList GridTexts(const TForm8* Form) {
  QStringList Texts;
  for (int Row = 1; Row <= Form->NEdit1->value(); ++Row)
    Texts << Form->StringGrid1->Cells(1, Row) + QLatin1Char('|') + Form->StringGrid1->Cells(2, Row);
  return Texts;
}

}  // namespace quillet::test
