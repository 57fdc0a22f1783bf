#include "ui/Attach.h"

#include "Unit8.h"
#include "ui/schedules/ClipboardCommands.h"
#include "ui/details/DetailsWindow.h"
#include "ui/immunisation/ImmunisationWindow.h"
#include "ui/schedules/GenerateCouponsDialog.h"
#include "ui/schedules/KeptTerms.h"
#include "ui/MainMenu.h"
#include "ui/schedules/ScheduleDocument.h"

namespace quillet::ui {

void Attach(TForm8& Form) {
  auto* Menu = new TMainMenu(Form);
  // Before the schedule document, which marks the title when they change.
  new TKeptTerms(Form);
  new TScheduleDocument(Form, *Menu);
  new TClipboardCommands(Form, *Menu);
  // Last in the Edit menu, after a separator.
  AttachGenerateCoupons(Form);
  AttachDetails(Form);
  AttachImmunisation(Form);
}

}  // namespace quillet::ui
