#pragma once
// A count that changes only by its spin buttons and the Up and Down keys,
// one step at a time: typing, pasting, cutting, Page Up and Page Down and
// the mouse wheel are refused. A spin button held down keeps stepping at the
// style's repeat rate, also when a handler of OnChange moves the focus
// elsewhere.

#include <QSpinBox>

namespace quillet::platform {

class TSpinEdit : public QSpinBox {
  Q_OBJECT
 public:
  explicit TSpinEdit(QWidget* Parent = nullptr);

  int MinValue() const;
  void SetMinValue(int Value);
  int MaxValue() const;
  void SetMaxValue(int Value);
  int Value() const;
  // A different value raises OnChange; the same value raises nothing. A
  // value outside MinValue..MaxValue is brought to the nearer limit.
  void SetValue(int Value);

  // Steps by one whatever the count of steps asked (Qt's Ctrl step of ten
  // included).
  void stepBy(int Steps) override;

 signals:
  // Whenever the value changes, by the user or by the program; runs through
  // Dispatch (Application.h).
  void OnChange(QObject* Sender);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  int FLastValue = value();
  // A spin button is held down with the mouse.
  bool FButtonHeld = false;
};

}  // namespace quillet::platform
