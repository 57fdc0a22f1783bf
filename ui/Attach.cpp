#include "ui/Attach.h"

#include "Unit8.h"
#include "ui/DetailsWindow.h"
#include "ui/MainMenu.h"

namespace quillet::ui {

void Attach(TForm8& Form) {
  new TMainMenu(Form);
  AttachDetails(Form);
}

}  // namespace quillet::ui
