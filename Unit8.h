#pragma once
// The main window: every input and every result of the calculator.

#include <QDate>
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "core/Calculate.h"
#include "core/YearFraction.h"
#include "platform/Controls.h"
#include "platform/DateControls.h"
#include "platform/SpinEdit.h"
#include "platform/StringGrid.h"

class TForm8 : public quillet::platform::TForm {
  Q_OBJECT

 public:
  explicit TForm8(QWidget* Parent = nullptr);

  // The controls; the window owns them for its whole life.
  quillet::platform::TButton* Button1;
  quillet::platform::TButton* Button2;
  quillet::platform::TButton* Button4;
  quillet::platform::TButton* Button5;
  quillet::platform::TEdit* Edit1;
  quillet::platform::TEdit* Edit2;
  quillet::platform::TEdit* Edit3;
  quillet::platform::TEdit* Edit4;
  quillet::platform::TLabel* Label1;
  quillet::platform::TLabel* Label2;
  quillet::platform::TLabel* Label3;
  quillet::platform::TLabel* Label4;
  quillet::platform::TStringGrid* StringGrid1;
  quillet::platform::TSpinEdit* NEdit1;
  quillet::platform::TBevel* Bevel1;
  quillet::platform::TBevel* Bevel2;
  quillet::platform::TGroupBox* GroupBox1;
  quillet::platform::TMonthCalendar* MonthCalendar1;
  quillet::platform::TDateTimePicker* DateTimePicker1;
  quillet::platform::TDateTimePicker* DateTimePicker2;
  quillet::platform::TLabel* StaticText1;
  quillet::platform::TLabel* StaticText2;
  quillet::platform::TCheckBox* CheckBox1;
  quillet::platform::TLabel* Label5;
  quillet::platform::TEdit* Edit5;
  quillet::platform::TGroupBox* GroupBox2;
  quillet::platform::TLabel* Label6;
  quillet::platform::TComboBox* ComboBox1;
  quillet::platform::TSpeedButton* Button3;

  // The event handlers.
  void FormShow(QObject* Sender);
  void Button1Click(QObject* Sender);
  void DateTimePicker1Change(QObject* Sender);
  void CheckBox1Click(QObject* Sender);
  void Edit4Change(QObject* Sender);
  void Button2Click(QObject* Sender);
  void Button4Click(QObject* Sender);
  void NEdit1Change(QObject* Sender);
  void StringGrid1SelectCell(QObject* Sender, int ACol, int ARow, bool& CanSelect);
  void Button5Click(QObject* Sender);
  void FormClose(QObject* Sender, quillet::platform::TCloseAction& Action);
  void StringGrid1SetEditText(QObject* Sender, int ACol, int ARow, const QString& Value);
  void ComboBox1Change(QObject* Sender);
  void Button3Click(QObject* Sender);

  // A change of the inputs made by a command beyond the window's own
  // controls (a paste, an opened file, a dialog); what it leaves out stays
  // as it is.
  struct TInputChange {
    std::optional<int> Periods;
    struct TCell {
      int Col;  // 1 the date, 2 the payment
      int Row;  // from 1
      QString Text;
    };
    std::vector<TCell> Cells;  // applied after Periods
    std::optional<QDate> StandDate;
    std::optional<QDate> HorizonDate;
    std::optional<QString> Price;
    std::optional<int> Convention;  // the item of the year list
    std::optional<bool> SquareM;
  };
  // Applies the change as the user's own: every control that it really
  // changes runs its handler as if the user had typed or chosen the same
  // value, so that the period count, the grid, H and the results end in the
  // same state.
  void ApplyUserChange(const TInputChange& Change);

  // The inputs of a calculation as the controls hold them now, read as
  // Calculate reads them: what the shown results were computed from.
  quillet::TCalcInput CalcInput() const;

 signals:
  // The result fields changed: a calculation wrote results or "Error", or
  // a rule of the inputs emptied them (all three, or Square-M alone).
  void ResultsChanged();

 private:
  // True while no calculation has written results or "Error" since the last
  // New; while it is True the three result fields are empty.
  bool FIsNew = false;
  // The active year-fraction convention.
  quillet::TYearFraction FYearFraction = nullptr;

  // Empties the three result fields (Edit1, Edit2, Edit3); Edit5 stays.
  void ClearResults();
  void InitInputs();
  void ShowHorizon();

  void CreateControls();
  void WireEvents();

  friend class TForm8Probe;  // window tests
};
