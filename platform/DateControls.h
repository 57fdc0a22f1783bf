#pragma once
// The date controls: a date picker with a drop-down month calendar, and a
// month calendar. Their values are TDateTime; the pickers carry a time of
// day that they do not show. Values set by the program fire nothing; the
// picker's OnChange fires for every change of its date by the user.

#include <QCalendarWidget>
#include <QDate>
#include <QDateEdit>

#include "core/DateTime.h"

namespace quillet::platform {

// The calendar date of a value's whole day (truncated toward zero), and the
// whole-day value of a date.
QDate ToQDate(TDateTime Value);
TDateTime FromQDate(QDate Date);

class TDateTimePicker : public QDateEdit {
  Q_OBJECT
 public:
  explicit TDateTimePicker(QWidget* Parent = nullptr);

  // The date and the time of day that the picker carries.
  TDateTime DateTime() const { return FValue; }
  void SetDateTime(TDateTime Value);

 signals:
  void OnChange(QObject* Sender);

 protected:
  // Tab leaves the picker instead of walking through its day, month and
  // year fields.
  bool focusNextPrevChild(bool Next) override;

 private:
  void UserChangedDate(QDate Date);
  TDateTime FValue = 0.0;
  bool FSetting = false;
};

// One month at a time, one date selected, today circled, no week numbers,
// the first day of the week from the locale.
class TMonthCalendar : public QCalendarWidget {
  Q_OBJECT
 public:
  explicit TMonthCalendar(QWidget* Parent = nullptr);

  TDateTime Date() const { return FromQDate(selectedDate()); }
  void SetDate(TDateTime Value);
  void SetMaxDate(TDateTime Value);

 protected:
  void paintCell(QPainter* Painter, const QRect& Rect, QDate Date) const override;
};

}  // namespace quillet::platform
