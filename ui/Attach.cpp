#include "ui/Attach.h"

#include "Unit8.h"
#include "ui/MainMenu.h"

namespace quillet::ui {

void Attach(TForm8& Form) { new TMainMenu(Form); }

}  // namespace quillet::ui
