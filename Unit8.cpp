#include "Unit8.h"

#include "core/Calculate.h"
#include "platform/Anchors.h"
#include "platform/Dialogs.h"
#include "platform/Locale.h"

using namespace quillet::platform;

namespace {

constexpr TAnchors AllSides = TAnchors(akLeft) | akTop | akRight | akBottom;
constexpr TAnchors TopRight = TAnchors(akTop) | akRight;
constexpr TAnchors TopRightBottom = TAnchors(akTop) | akRight | akBottom;
constexpr TAnchors LeftRightBottom = TAnchors(akLeft) | akRight | akBottom;
constexpr TAnchors LeftBottom = TAnchors(akLeft) | akBottom;

// The client area: the layout's margins of 8 pixels on the right (as on the
// left) and below the bottom buttons.
constexpr int ClientWidth = 592;
constexpr int ClientHeight = 350;

template <class TControl>
TControl* Make(QWidget* Parent, const char* Name) {
  auto* Control = new TControl(Parent);
  Control->setObjectName(QLatin1String(Name));
  return Control;
}

}  // namespace

TForm8::TForm8(QWidget* Parent) : TForm(Parent) {
  setObjectName(QStringLiteral("Form8"));
  setWindowTitle(QStringLiteral("Quillet 1.02"));
  SetMinClientSize(ClientWidth, ClientHeight);
  SetClientSize(ClientWidth, ClientHeight);
  CreateControls();
  WireEvents();
}

void TForm8::CreateControls() {
  // Frames first, so that they lie beneath the controls that they surround.
  Bevel1 = Make<TBevel>(this, "Bevel1");
  SetBounds(Bevel1, 8, 8, 368, 246, AllSides);
  Bevel1->setAccessibleName(QStringLiteral("Inputs"));
  Bevel2 = Make<TBevel>(this, "Bevel2");
  SetBounds(Bevel2, 8, 261, 576, 50, LeftRightBottom);
  Bevel2->setAccessibleName(QStringLiteral("Results"));

  // Dates, period count and price.
  DateTimePicker1 = Make<TDateTimePicker>(this, "DateTimePicker1");
  SetBounds(DateTimePicker1, 80, 24, 89, 21);
  SetHint(DateTimePicker1, QStringLiteral("Date for portfolio beginning"));
  Label1 = Make<TLabel>(this, "Label1");
  SetBounds(Label1, 24, 30, 57, 13);
  Label1->SetFocusControl(DateTimePicker1);
  Label1->SetCaption(QStringLiteral("&Stand Date "));

  DateTimePicker2 = Make<TDateTimePicker>(this, "DateTimePicker2");
  SetBounds(DateTimePicker2, 254, 24, 89, 21);
  SetHint(DateTimePicker2, QStringLiteral("Date for portfolio end"));
  Label3 = Make<TLabel>(this, "Label3");
  SetBounds(Label3, 190, 30, 54, 13);
  Label3->SetFocusControl(DateTimePicker2);
  Label3->SetCaption(QStringLiteral("Inv.&Horizon"));

  NEdit1 = Make<TSpinEdit>(this, "NEdit1");
  SetBounds(NEdit1, 80, 56, 89, 22);
  NEdit1->setRange(1, 200);
  NEdit1->setSingleStep(1);
  NEdit1->SetValue(1);
  SetHint(NEdit1, QStringLiteral("Number of future cashflows "));
  Label2 = Make<TLabel>(this, "Label2");
  SetBounds(Label2, 24, 64, 35, 13);
  Label2->SetFocusControl(NEdit1);
  Label2->SetCaption(QStringLiteral("Pe&riods"));

  Edit4 = Make<TEdit>(this, "Edit4");
  SetBounds(Edit4, 254, 56, 89, 21);
  SetHint(Edit4, QStringLiteral("Price on the Stand Date"));
  Label4 = Make<TLabel>(this, "Label4");
  SetBounds(Label4, 190, 64, 49, 13);
  Label4->SetFocusControl(Edit4);
  Label4->SetCaption(QStringLiteral("Spot &Price"));

  // The cash flows.
  StringGrid1 = Make<TStringGrid>(this, "StringGrid1");
  SetBounds(StringGrid1, 24, 88, 335, 158, AllSides);
  StringGrid1->SetColCount(3);
  StringGrid1->SetRowCount(201);
  StringGrid1->SetDefaultRowHeight(18);
  StringGrid1->SetDefaultColWidth(64);
  StringGrid1->setAccessibleName(QStringLiteral("Cash flows"));

  // The year convention.
  GroupBox2 = Make<TGroupBox>(this, "GroupBox2");
  SetBounds(GroupBox2, 383, 8, 201, 44, TopRight);
  GroupBox2->SetCaption(QStringLiteral("What is Year ? "));
  ComboBox1 = Make<TComboBox>(GroupBox2, "ComboBox1");
  SetBounds(ComboBox1, 56, 16, 105, 21);
  ComboBox1->SetItems({QStringLiteral("12 months"), QStringLiteral("365 days")});
  SetHint(ComboBox1, QStringLiteral("Choose the method for years calculation"));
  Label6 = Make<TLabel>(GroupBox2, "Label6");
  SetBounds(Label6, 8, 20, 31, 13);
  Label6->SetFocusControl(ComboBox1);
  Label6->SetCaption(QStringLiteral("&Year ="));
  Button3 = Make<TSpeedButton>(GroupBox2, "Button3");
  SetBounds(Button3, 171, 16, 20, 22);
  Button3->SetCaption(QStringLiteral("?"));
  SetHint(Button3, QStringLiteral("Help about this ."));

  // The date pick helper.
  GroupBox1 = Make<TGroupBox>(this, "GroupBox1");
  SetBounds(GroupBox1, 383, 56, 201, 196, TopRightBottom);
  GroupBox1->SetCaption(QStringLiteral("Date Pick Helper"));
  Button4 = Make<TButton>(GroupBox1, "Button4");
  SetBounds(Button4, 8, 23, 75, 17, TopRight);
  Button4->SetCaption(QStringLiteral("< &Insert "));
  SetHint(Button4, QStringLiteral("Press to insert date in the grid"));
  MonthCalendar1 = Make<TMonthCalendar>(GroupBox1, "MonthCalendar1");
  SetBounds(MonthCalendar1, 8, 40, 190, 154, TopRight);
  // From the earliest day that a date text holds (its year has four
  // digits), so that every inserted date reads back as the same day.
  MonthCalendar1->SetMinDate(quillet::EncodeDate(std::chrono::year{1} / std::chrono::January / 1));
  MonthCalendar1->SetMaxDate(2958101);  // 1 January 9999
  MonthCalendar1->setAccessibleName(QStringLiteral("Date Pick Helper"));

  // The result row.
  Edit1 = Make<TEdit>(this, "Edit1");
  SetBounds(Edit1, 46, 278, 75, 21, LeftBottom);
  Edit1->SetReadOnly(true);
  Edit1->SetTabStop(false);
  Edit1->SetMaxLength(10);
  StaticText1 = Make<TLabel>(this, "StaticText1");
  SetBounds(StaticText1, 18, 284, 23, 13, LeftBottom);
  StaticText1->SetCaption(QStringLiteral("YTM"));

  Edit2 = Make<TEdit>(this, "Edit2");
  SetBounds(Edit2, 149, 278, 75, 21, LeftBottom);
  Edit2->SetReadOnly(true);
  Edit2->SetTabStop(false);
  SetHint(Edit2, QStringLiteral("Duration  in years"));
  StaticText2 = Make<TLabel>(this, "StaticText2");
  SetBounds(StaticText2, 132, 284, 14, 13, LeftBottom);
  StaticText2->SetCaption(QStringLiteral("D1"));

  Edit3 = Make<TEdit>(this, "Edit3");
  SetBounds(Edit3, 276, 278, 75, 21, LeftBottom);
  Edit3->SetReadOnly(true);
  Edit3->SetTabStop(false);
  SetHint(Edit3, QStringLiteral("Square-M"));
  CheckBox1 = Make<TCheckBox>(this, "CheckBox1");
  SetBounds(CheckBox1, 236, 283, 41, 17, LeftBottom);
  CheckBox1->SetCaption(QStringLiteral("M2"));
  SetHint(CheckBox1, QStringLiteral("Select it , if Square-M to be calculated"));

  Button1 = Make<TButton>(this, "Button1");
  SetBounds(Button1, 370, 277, 75, 25, LeftBottom);
  Button1->SetCaption(QStringLiteral("&Calculate"));
  SetHint(Button1, QStringLiteral("Calculate the coefficients"));

  Edit5 = Make<TEdit>(this, "Edit5");
  SetBounds(Edit5, 472, 278, 75, 21, LeftBottom);
  Edit5->SetReadOnly(true);
  Edit5->SetTabStop(false);
  Edit5->SetText(QStringLiteral("0"));
  SetHint(Edit5, QStringLiteral("Investment Horizon in years"));
  Label5 = Make<TLabel>(this, "Label5");
  SetBounds(Label5, 460, 284, 8, 13, LeftBottom);
  Label5->SetCaption(QStringLiteral("H"));

  Button5 = Make<TButton>(this, "Button5");
  SetBounds(Button5, 224, 317, 75, 25, LeftBottom);
  Button5->SetCaption(QStringLiteral("&New"));
  SetHint(Button5, QStringLiteral("Clear all data of current bond "));

  Button2 = Make<TButton>(this, "Button2");
  SetBounds(Button2, 371, 317, 75, 25, LeftBottom);
  Button2->SetCaption(QStringLiteral("E&xit"));
  SetHint(Button2, QStringLiteral("Close program"));

  // Each labelled control is known by its label's text.
  DateTimePicker1->setAccessibleName(Label1->accessibleName());
  DateTimePicker2->setAccessibleName(Label3->accessibleName());
  NEdit1->setAccessibleName(Label2->accessibleName());
  Edit4->setAccessibleName(Label4->accessibleName());
  ComboBox1->setAccessibleName(Label6->accessibleName());
  Edit1->setAccessibleName(StaticText1->accessibleName());
  Edit2->setAccessibleName(StaticText2->accessibleName());
  // The tick is "M2"; the field beside it is known by what it shows.
  Edit3->setAccessibleName(QStringLiteral("Square-M"));
  Edit5->setAccessibleName(Label5->accessibleName());

  SetTabOrder({DateTimePicker1, DateTimePicker2, NEdit1, Edit4, MonthCalendar1, Button4, StringGrid1,
               CheckBox1, Button5, Button1, Button2, Edit2, Edit3, Edit1, Edit5, ComboBox1});
}

void TForm8::WireEvents() {
  // Loading the layout has run none of the handlers; from here on the
  // controls' events reach them.
  connect(this, &TForm::OnShow, this, &TForm8::FormShow);
  connect(this, &TForm::OnClose, this, &TForm8::FormClose);
  connect(Button1, &TButton::OnClick, this, &TForm8::Button1Click);
  connect(Button2, &TButton::OnClick, this, &TForm8::Button2Click);
  connect(Button3, &TSpeedButton::OnClick, this, &TForm8::Button3Click);
  connect(Button4, &TButton::OnClick, this, &TForm8::Button4Click);
  connect(Button5, &TButton::OnClick, this, &TForm8::Button5Click);
  connect(DateTimePicker1, &TDateTimePicker::OnChange, this, &TForm8::DateTimePicker1Change);
  connect(DateTimePicker2, &TDateTimePicker::OnChange, this, &TForm8::DateTimePicker1Change);
  connect(ComboBox1, &TComboBox::OnChange, this, &TForm8::ComboBox1Change);
  connect(Edit4, &TEdit::OnChange, this, &TForm8::Edit4Change);
  connect(CheckBox1, &TCheckBox::OnClick, this, &TForm8::CheckBox1Click);
  connect(NEdit1, &TSpinEdit::OnChange, this, &TForm8::NEdit1Change);
  connect(StringGrid1, &TStringGrid::OnSelectCell, this, &TForm8::StringGrid1SelectCell);
  connect(StringGrid1, &TStringGrid::OnSetEditText, this, &TForm8::StringGrid1SetEditText);
}

// ---------------------------------------------------------------- result fields

void TForm8::ClearResults() {
  Edit1->SetText(QString());
  Edit2->SetText(QString());
  Edit3->SetText(QString());
  emit ResultsChanged();
}

// ---------------------------------------------------------------- exit and closing

void TForm8::Button2Click(QObject* /*Sender*/) { close(); }

void TForm8::FormClose(QObject* /*Sender*/, TCloseAction& Action) { Action = caFree; }

// ---------------------------------------------------------------- the cash-flow grid

void TForm8::InitInputs() {
  // The grid still has its laid-out 201 rows: every row number lies inside
  // it. None of these writes raises a grid or picker event.
  for (int Row = 1; Row <= 200; ++Row) StringGrid1->SetCells(0, Row, QString::number(Row));
  StringGrid1->SetCells(1, 0, QStringLiteral("Date"));
  StringGrid1->SetCells(2, 0, QStringLiteral("Payment"));
  StringGrid1->SetColWidths(0, 32);
  StringGrid1->SetRowCount(2);  // the current cell (1, 1) stays where it is
  DateTimePicker1->SetDateTime(quillet::Now());
  DateTimePicker2->SetDateTime(quillet::Now());
  MonthCalendar1->SetDate(quillet::Today());
}

void TForm8::NEdit1Change(QObject* /*Sender*/) {
  const int N = NEdit1->Value();
  // Rows that leave the grid are emptied, so that a row coming back into
  // view is empty; their numbers stay. Emptying the current cell first
  // keeps an open editor from writing its old text back.
  if (N < StringGrid1->RowCount()) {
    for (int Row = N + 1; Row <= StringGrid1->RowCount() - 1; ++Row) {
      StringGrid1->SetCells(1, Row, QString());
      StringGrid1->SetCells(2, Row, QString());
    }
  }
  // A current cell in a leaving row moves to row N, same column, through
  // StringGrid1SelectCell.
  StringGrid1->SetRowCount(N + 1);
  StringGrid1->SetFocus();
  if (!FIsNew) ClearResults();
}

void TForm8::Button4Click(QObject* /*Sender*/) {
  // The locale's short date format with a four-digit year, the format in
  // which Calculate reads the date back.
  const QString Text = FromStd(quillet::DateToStr(MonthCalendar1->Date(), FormatSettings()));
  // Only the current cell, also when a range is selected; no OnSetEditText.
  StringGrid1->SetCells(StringGrid1->Col(), StringGrid1->Row(), Text);
  // An editor that was open on the cell opens again showing the date.
  StringGrid1->SetFocus();
  if (!FIsNew) ClearResults();
}

void TForm8::StringGrid1SelectCell(QObject* /*Sender*/, int ACol, int /*ARow*/, bool& CanSelect) {
  CanSelect = true;
  // The date helper writes into Date cells only.
  Button4->setEnabled(ACol == 1);
}

void TForm8::StringGrid1SetEditText(QObject* /*Sender*/, int /*ACol*/, int /*ARow*/, const QString& /*Value*/) {
  if (!FIsNew) ClearResults();
}

// ---------------------------------------------------------------- start-up, Calculate, New, input changes

void TForm8::FormShow(QObject* /*Sender*/) {
  // The convention comes first: the pickers that InitInputs sets count
  // years through it once the user changes them.
  FYearFraction = quillet::YearsByMonths;
  ComboBox1->SetItemIndex(0);  // set by the program: no OnChange
  SetHint(Edit1, QStringLiteral("Yield To Maturity on year basis ,") + QLatin1Char('\r') +
                     QStringLiteral("as compound interest , 0.10=10% "));
  InitInputs();
  Button5Click(this);
}

quillet::TCalcInput TForm8::CalcInput() const {
  quillet::TCalcInput Input;
  Input.Periods = NEdit1->Value();
  Input.DateTexts.reserve(static_cast<std::size_t>(Input.Periods));
  Input.PaymentTexts.reserve(static_cast<std::size_t>(Input.Periods));
  for (int Row = 1; Row <= Input.Periods; ++Row) {
    Input.DateTexts.push_back(ToStd(StringGrid1->Cells(1, Row)));
    Input.PaymentTexts.push_back(ToStd(StringGrid1->Cells(2, Row)));
  }
  Input.StandDate = DateTimePicker1->DateTime();
  Input.HorizonDate = DateTimePicker2->DateTime();
  Input.SquareMWanted = CheckBox1->Checked();
  Input.PriceText = ToStd(Edit4->Text());
  Input.YearFraction = FYearFraction;
  return Input;
}

void TForm8::Button1Click(QObject* /*Sender*/) {
  const quillet::TCalcInput Input = CalcInput();

  // A fault (a number beyond the double range, an arithmetic fault in the
  // duration) leaves from here, before anything is shown.
  const quillet::TCalcOutcome Outcome = quillet::Calculate(Input, FormatSettings());

  switch (Outcome.Kind) {
    case quillet::coWarning:
      ShowWarning(FromStd(Outcome.WarningText));
      return;  // the results and FIsNew stay as they were
    case quillet::coSolveFailed:
      Edit1->SetText(FromStd(Outcome.YieldText));
      break;
    case quillet::coComputed:
      Edit1->SetText(FromStd(Outcome.YieldText));
      Edit2->SetText(FromStd(Outcome.DurationText));
      Edit3->SetText(FromStd(Outcome.SquareMText));
      break;
  }
  FIsNew = false;
  emit ResultsChanged();
}

void TForm8::Button5Click(QObject* /*Sender*/) {
  // Each step that really changes its control runs that control's handler
  // at once, while FIsNew still holds its old value.
  ClearResults();
  Edit4->SetText(QString());
  NEdit1->SetValue(1);
  StringGrid1->SetCells(1, 1, QString());
  StringGrid1->SetCells(2, 1, QString());
  CheckBox1->SetChecked(false);
  FIsNew = true;
}

void TForm8::ShowHorizon() {
  const double Years = FYearFraction(DateTimePicker2->DateTime(), DateTimePicker1->DateTime());
  Edit5->SetText(FromStd(quillet::FormatResult(Years, FormatSettings())));
}

void TForm8::DateTimePicker1Change(QObject* /*Sender*/) {
  if (!FIsNew) ClearResults();
  ShowHorizon();
}

void TForm8::ComboBox1Change(QObject* /*Sender*/) {
  FYearFraction = ComboBox1->ItemIndex() == 0 ? quillet::YearsByMonths : quillet::YearsByDays;
  DateTimePicker1Change(nullptr);
}

void TForm8::Edit4Change(QObject* /*Sender*/) {
  // Only the user's own edits of the price clear; the empty text that New
  // sets does not carry the modified mark.
  if (!FIsNew && Edit4->Modified()) ClearResults();
}

void TForm8::CheckBox1Click(QObject* /*Sender*/) {
  // Square-M alone depends on the box; the yield and the duration stay.
  if (!FIsNew) {
    Edit3->SetText(QString());
    emit ResultsChanged();
  }
}

void TForm8::ApplyUserChange(const TInputChange& Change) {
  if (Change.Convention && *Change.Convention != ComboBox1->ItemIndex()) {
    ComboBox1->SetItemIndex(*Change.Convention);  // fires nothing
    ComboBox1Change(ComboBox1);
  }
  // The spin edit's OnChange runs NEdit1Change.
  if (Change.Periods) NEdit1->SetValue(*Change.Periods);
  for (const TInputChange::TCell& Cell : Change.Cells) {
    if (StringGrid1->Cells(Cell.Col, Cell.Row) == Cell.Text) continue;
    StringGrid1->SetCells(Cell.Col, Cell.Row, Cell.Text);
    StringGrid1SetEditText(StringGrid1, Cell.Col, Cell.Row, Cell.Text);
  }
  // A date set this way changes the picker as the user's choice does: its
  // OnChange fires when the day changes, and the time of day stays.
  if (Change.StandDate) DateTimePicker1->setDate(*Change.StandDate);
  if (Change.HorizonDate) DateTimePicker2->setDate(*Change.HorizonDate);
  if (Change.Price && *Change.Price != Edit4->Text()) {
    Edit4->SetText(*Change.Price);
    Edit4->setModified(true);  // the mark of the user's own edit
    Edit4Change(Edit4);
  }
  // The check box's OnClick runs CheckBox1Click.
  if (Change.SquareM) CheckBox1->SetChecked(*Change.SquareM);
}

void TForm8::Button3Click(QObject* /*Sender*/) {
  const QChar CR = QLatin1Char('\r');
  ShowInformation(QStringLiteral("To favor the months select year=12 months, ") + CR +
                  QStringLiteral("and to favor the days select year=365 days") + CR +
                  QStringLiteral("First method is suitable when between date M1/D/Y1 and M2/D/Y2 are "
                                 "integer number of months") +
                  CR + QStringLiteral("Second : years = days /365 ."));
}
