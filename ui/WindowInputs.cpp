/*
 * Copies the main window's inputs from its controls into a TScheduleFile, and turns such a file
 * back into a TInputChange for the form to apply. The reverse path skips whatever the file leaves
 * unset. A third function recovers the input behind the results on show, which the controls may no
 * longer match.
 */
#include "ui/WindowInputs.h"

#include "platform/Locale.h"
#include "ui/schedules/KeptTerms.h"

namespace quillet::ui {

using platform::FromStd;
using platform::ToStd;

TScheduleFile WindowInputs(const TForm8& Form) {
  TScheduleFile Inputs;
  Inputs.StandDate = DayOf(Form.DateTimePicker1->DateTime());
  Inputs.HorizonDate = DayOf(Form.DateTimePicker2->DateTime());
  Inputs.Price = ToStd(Form.Edit4->Text());
  Inputs.Convention = Form.ComboBox1->currentIndex();
  Inputs.SquareM = Form.CheckBox1->isChecked();
  // Grid rows count from 1, with the date in column 1 and the payment in column 2.
  for (int Row = 1; Row <= Form.NEdit1->value(); ++Row)
    Inputs.Rows.push_back({ToStd(Form.StringGrid1->Cells(1, Row)), ToStd(Form.StringGrid1->Cells(2, Row))});
  Inputs.Terms = KeptTerms(Form);
  return Inputs;
}

TForm8::TInputChange InputChangeFor(const TScheduleFile& File) {
  TForm8::TInputChange Change;
  if (File.StandDate) Change.StandDate = platform::ToQDate(*File.StandDate);
  if (File.HorizonDate) Change.HorizonDate = platform::ToQDate(*File.HorizonDate);
  if (File.Price) Change.Price = FromStd(*File.Price);
  if (File.Convention) Change.Convention = *File.Convention;
  if (File.SquareM) Change.SquareM = *File.SquareM;
  // Two rows give Periods 2 and the cells (1, 1), (2, 1), (1, 2), (2, 2); a row lacking one value
  // still sends both.
  if (!File.Rows.empty()) {
    Change.Periods = static_cast<int>(File.Rows.size());
    for (std::size_t I = 0; I < File.Rows.size(); ++I) {
      const int Row = static_cast<int>(I) + 1;
      Change.Cells.push_back({1, Row, FromStd(File.Rows[I].Date.value_or(""))});
      Change.Cells.push_back({2, Row, FromStd(File.Rows[I].Payment.value_or(""))});
    }
  }
  return Change;
}

TCalcInput InputOfShownResults(const TForm8& Form) {
  TCalcInput Input = Form.CalcInput();
  if (Form.Edit1->Text() != QLatin1String("Error")) Input.SquareMWanted = !Form.Edit3->Text().isEmpty();
  return Input;
}

}  // namespace quillet::ui
