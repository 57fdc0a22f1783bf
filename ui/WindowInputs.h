#pragma once
// The main window's inputs as values: read from its controls, and applied
// to them as the user's own change. Shared by the clipboard commands, the
// schedule file and the Details window.

#include "Unit8.h"
#include "core/schedules/ScheduleFile.h"

namespace quillet::ui {

// Every input as the window shows it now: the dates' whole days, the
// price's text, the year list's item, the "M2" box, the texts of the rows
// that the period count shows and the coupon terms kept with the bond.
TScheduleFile WindowInputs(const TForm8& Form);

// The change that gives the window the inputs that File sets (the period
// count and every cell when it has rows), for TForm8::ApplyUserChange; the
// terms are the caller's to keep (KeepTerms).
TForm8::TInputChange InputChangeFor(const TScheduleFile& File);

// The inputs that the window's shown results were computed from. Square-M
// counts only where the window shows it; behind "Error" it counts while
// "M2" is ticked, as the failed calculation took it.
TCalcInput InputOfShownResults(const TForm8& Form);

}  // namespace quillet::ui
