#include "platform/DateControls.h"

#include <QPainter>
#include <QTextCharFormat>
#include <cmath>

#include "platform/Application.h"
#include "platform/Locale.h"
#include "platform/Preload.h"

namespace quillet::platform {

namespace {
// The Julian day number of 30 December 1899, day 0 of TDateTime.
constexpr qint64 DayZero = 2415019;

// Qt looks up the arrows of the calendar's month buttons in the icon theme
// while it builds the calendar: the start-up preload must be done with the
// icon loader by then.
QWidget* AfterWindowPreload(QWidget* Parent) {
  EndWindowPreload();
  return Parent;
}
}  // namespace

QDate ToQDate(TDateTime Value) {
  return QDate::fromJulianDay(static_cast<qint64>(std::trunc(Value)) + DayZero);
}

TDateTime FromQDate(QDate Date) { return static_cast<TDateTime>(Date.toJulianDay() - DayZero); }

// ---------------------------------------------------------------- picker

TDateTimePicker::TDateTimePicker(QWidget* Parent) : QDateEdit(Parent) {
  setCalendarPopup(true);
  setDisplayFormat(QtDateFormat(FormatSettings()));
  FValue = FromQDate(date());
  connect(this, &QDateEdit::dateChanged, this, [this](QDate Date) {
    if (!FSetting) UserChangedDate(Date);
  });
}

void TDateTimePicker::SetDateTime(TDateTime Value) {
  FValue = Value;
  FSetting = true;
  setDate(ToQDate(Value));
  FSetting = false;
}

void TDateTimePicker::UserChangedDate(QDate Date) {
  // The new day keeps the time of day that the picker carried.
  const double Time = std::fabs(FValue - std::trunc(FValue));
  const TDateTime Day = FromQDate(Date);
  FValue = Day < 0 ? Day - Time : Day + Time;
  Dispatch([this] { emit OnChange(this); });
}

bool TDateTimePicker::focusNextPrevChild(bool Next) { return QWidget::focusNextPrevChild(Next); }

// ---------------------------------------------------------------- calendar

TMonthCalendar::TMonthCalendar(QWidget* Parent) : QCalendarWidget(AfterWindowPreload(Parent)) {
  setSelectionMode(QCalendarWidget::SingleSelection);
  setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
  setGridVisible(false);
  // Week-end days look like the others.
  for (Qt::DayOfWeek Day : {Qt::Saturday, Qt::Sunday}) setWeekdayTextFormat(Day, QTextCharFormat());
}

void TMonthCalendar::SetDate(TDateTime Value) { setSelectedDate(ToQDate(Value)); }

void TMonthCalendar::SetMaxDate(TDateTime Value) { setMaximumDate(ToQDate(Value)); }

void TMonthCalendar::paintCell(QPainter* Painter, const QRect& Rect, QDate Date) const {
  QCalendarWidget::paintCell(Painter, Rect, Date);
  if (Date != QDate::currentDate()) return;
  Painter->save();
  Painter->setRenderHint(QPainter::Antialiasing);
  Painter->setPen(QPen(QColor(200, 0, 0), 1));
  Painter->setBrush(Qt::NoBrush);
  Painter->drawEllipse(QRectF(Rect).adjusted(1.5, 1.5, -1.5, -1.5));
  Painter->restore();
}

}  // namespace quillet::platform
