#include "ui/Attach.h"

#include "Unit8.h"
#include "ui/GenerateCouponsDialog.h"
#include "ui/MainMenu.h"

namespace quillet::ui {

void Attach(TForm8& Form) {
  new TMainMenu(Form);
  // Last in the Edit menu, after a separator.
  AttachGenerateCoupons(Form);
}

}  // namespace quillet::ui
