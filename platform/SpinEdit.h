#pragma once
// A count that changes only by its spin buttons and the Up and Down keys.

#include <QSpinBox>

namespace quillet::platform {

class TSpinEdit : public QSpinBox {
  Q_OBJECT
 public:
  explicit TSpinEdit(QWidget* Parent = nullptr);
  int Value() const;
  // A different value raises OnChange; the same value raises nothing.
  void SetValue(int Value);

 signals:
  // Whenever the value changes, by the user or by the program.
  void OnChange(QObject* Sender);
};

}  // namespace quillet::platform
