#include "platform/SpinEdit.h"

namespace quillet::platform {

// Placeholder until the count control is written.
TSpinEdit::TSpinEdit(QWidget* Parent) : QSpinBox(Parent) {
  connect(this, &QSpinBox::valueChanged, this, [this] { emit OnChange(this); });
}
int TSpinEdit::Value() const { return value(); }
void TSpinEdit::SetValue(int Value) { setValue(Value); }

}  // namespace quillet::platform
