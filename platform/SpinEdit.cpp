#include "platform/SpinEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include "platform/Application.h"

namespace quillet::platform {

TSpinEdit::TSpinEdit(QWidget* Parent) : QSpinBox(Parent) {
  // The text shows the value but takes no input: a read-only line edit
  // refuses typing, Backspace, Delete, paste, cut and drops, while the spin
  // buttons and the arrow keys still step the value.
  lineEdit()->setReadOnly(true);
  setAccelerated(false);
  setWrapping(false);
  setKeyboardTracking(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  // Qt may announce a value again that has not changed (Enter does);
  // OnChange is for changes only.
  connect(this, &QSpinBox::valueChanged, this, [this](int NewValue) {
    if (NewValue == FLastValue) return;
    FLastValue = NewValue;
    Dispatch([this] { emit OnChange(this); });
  });
}

int TSpinEdit::MinValue() const { return minimum(); }
void TSpinEdit::SetMinValue(int Value) { setMinimum(Value); }
int TSpinEdit::MaxValue() const { return maximum(); }
void TSpinEdit::SetMaxValue(int Value) { setMaximum(Value); }
int TSpinEdit::Value() const { return value(); }
void TSpinEdit::SetValue(int Value) { setValue(Value); }

void TSpinEdit::stepBy(int Steps) {
  QSpinBox::stepBy(Steps > 0 ? 1 : Steps < 0 ? -1 : 0);
  // Qt selects the new text; a handler that moved the focus away leaves
  // nothing to select.
  if (!hasFocus()) lineEdit()->deselect();
}

void TSpinEdit::keyPressEvent(QKeyEvent* Event) {
  switch (Event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
      stepBy(Event->key() == Qt::Key_Up ? 1 : -1);
      Event->accept();
      return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      Event->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Nothing to take over from the text; left to the window.
      Event->ignore();
      return;
    default:
      QSpinBox::keyPressEvent(Event);
  }
}

void TSpinEdit::wheelEvent(QWheelEvent* Event) { Event->ignore(); }

void TSpinEdit::mousePressEvent(QMouseEvent* Event) {
  // Qt accepts a press only on an enabled spin button; it starts its repeat
  // and steps once, which may move the focus (focusOutEvent).
  FButtonHeld = Event->button() == Qt::LeftButton;  // already while it steps
  QSpinBox::mousePressEvent(Event);
  FButtonHeld = FButtonHeld && Event->isAccepted();
}

void TSpinEdit::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) FButtonHeld = false;
  QSpinBox::mouseReleaseEvent(Event);
}

void TSpinEdit::focusOutEvent(QFocusEvent* Event) {
  // Qt's spin box ends its repeat when it loses the focus. While a button is
  // held, only the text field learns of the loss, so that the repeat goes on
  // until the button is released (the mouse stays grabbed by the spin box).
  if (FButtonHeld) {
    QCoreApplication::sendEvent(lineEdit(), Event);
    QWidget::focusOutEvent(Event);
    return;
  }
  QSpinBox::focusOutEvent(Event);
}

}  // namespace quillet::platform
