#pragma once
// The date controls: a date picker with a drop-down month calendar, and a
// month calendar. Their values are TDateTime; the pickers carry a time of
// day that they do not show. Values set by the program fire nothing; the
// picker's OnChange fires for every change of its date by the user, and for
// nothing else (Enter on a date that stayed the same included).

#include <QCalendarWidget>
#include <QDate>
#include <QDateEdit>

#include "core/DateTime.h"

class QToolButton;

namespace quillet::platform {

// The calendar date of a value's whole day (truncated toward zero), and the
// whole-day value of a date.
QDate ToQDate(TDateTime Value);
TDateTime FromQDate(QDate Date);

// A date typed into the picker goes field by field in the locale's order:
// digits replace the selected field and move on to the next one when it is
// full, and the locale's separator moves on as well (once: a separator
// typed right after a full field only confirms the move). A finished field
// shows as the locale writes it. A whole date typed with its separators
// sets every field as typed, whichever field was selected when the typing
// began (the whole text, after Ctrl+A, types from the first field). Alt+Down and F4 drop the calendar down; Tab leaves the
// picker; the mouse wheel steps a field only while the picker has the focus.
// A year typed with one or two digits is placed as the date texts place it
// (StrToDate) when the picker is left or Enter is pressed. The picker holds
// the dates from FirstPickerDay to LastPickerDay.
class TDateTimePicker : public QDateEdit {
  Q_OBJECT
 public:
  explicit TDateTimePicker(QWidget* Parent = nullptr);

  // The date and the time of day that the picker carries.
  TDateTime DateTime() const { return FValue; }
  void SetDateTime(TDateTime Value);

  // Drops the month calendar down, as a click on the arrow does.
  void DropDown();

 signals:
  void OnChange(QObject* Sender);

 protected:
  bool event(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;

 private:
  // A date being typed: the date shown before the typing began, the field
  // that it began in and the digits and separators typed since. Any other
  // key, a click or the focus moving ends it.
  struct TTyping {
    bool Active = false;
    QDate Before;
    int Start = 0;
    QString Keys;
  };
  // Takes a digit or separator of a date being typed; false where the
  // picker's format is not one of day, month and four-digit year.
  bool TypeDateKey(QChar Key, bool Digit);
  void UserChangedDate(QDate Date);
  // Takes a typed text that Qt cannot read but the date texts can.
  void TakeTypedDate();
  void ShowFieldsAsTheLocaleWrites();
  TDateTime FValue = 0.0;
  bool FSetting = false;
  // The last key filled a field and moved on to the next one.
  bool FMovedByDigit = false;
  TTyping FTyping;
};

// One month at a time, one date selected, today circled and shown on a line
// under the dates (a click on it selects today), no week numbers, the first
// day of the week from the locale.
class TMonthCalendar : public QCalendarWidget {
  Q_OBJECT
 public:
  explicit TMonthCalendar(QWidget* Parent = nullptr);

  TDateTime Date() const { return FromQDate(selectedDate()); }
  void SetDate(TDateTime Value);
  void SetMinDate(TDateTime Value);
  void SetMaxDate(TDateTime Value);

  // The line under the dates.
  QToolButton* TodayLine() const { return FToday; }

 protected:
  void paintCell(QPainter* Painter, const QRect& Rect, QDate Date) const override;
  void showEvent(QShowEvent* Event) override;

 private:
  void ShowToday();
  QToolButton* FToday = nullptr;
};

}  // namespace quillet::platform
