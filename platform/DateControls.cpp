#include "platform/DateControls.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QTextCharFormat>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

#include "core/Conversions.h"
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
QWidget* AfterThemeIconPreload(QWidget* Parent) {
  EndThemeIconPreload();
  return Parent;
}

// The settings by which the date texts read what a picker shows in Format:
// its fields in the format's order, and the first character between two
// fields as the separator.
TFormatSettings SettingsOfPicker(const QString& Format) {
  TFormatSettings Settings = FormatSettings();
  Settings.ShortDateFormat = ToStd(Format);
  bool AfterField = false;
  for (const QChar C : Format) {
    if (C == QLatin1Char('d') || C == QLatin1Char('M') || C == QLatin1Char('y')) {
      AfterField = true;
    } else if (AfterField && C.unicode() < 127 && !C.isLetter() && C != QLatin1Char('\'')) {
      Settings.DateSeparator = static_cast<char>(C.unicode());
      break;
    }
  }
  return Settings;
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
  setDateRange(ToQDate(FirstPickerDay), ToQDate(LastPickerDay));
  // Not focused by the wheel: scrolling past the window changes nothing.
  setFocusPolicy(Qt::StrongFocus);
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
  // Qt announces the date again on Enter; that is no change.
  if (Date == ToQDate(FValue)) return;
  // The new day keeps the time of day that the picker carried.
  const double Time = std::fabs(FValue - std::trunc(FValue));
  const TDateTime Day = FromQDate(Date);
  FValue = Day < 0 ? Day - Time : Day + Time;
  Dispatch([this] { emit OnChange(this); });
}

void TDateTimePicker::TakeTypedDate() {
  QString Text = lineEdit()->displayText();
  int Position = lineEdit()->cursorPosition();
  if (validate(Text, Position) == QValidator::Acceptable) return;
  // Qt takes a year as written, so "25" would be the year 25, before the
  // first date: the date texts place it in the hundred years around this one.
  TDateTime Day = 0.0;
  try {
    Day = StrToDate(ToStd(lineEdit()->displayText()), SettingsOfPicker(displayFormat()), Today());
  } catch (const EConvertError&) {
    return;  // Qt goes back to the date shown before
  }
  if (IsPickerDate(Day)) setDate(ToQDate(Day));
}

void TDateTimePicker::DropDown() {
  // Qt opens the calendar only for a press on the arrow.
  QStyleOptionComboBox Option;
  Option.initFrom(this);
  Option.editable = true;
  Option.subControls = QStyle::SC_All;
  const QPoint Arrow =
      style()->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxArrow, this).center();
  QMouseEvent Press(QEvent::MouseButtonPress, Arrow, mapToGlobal(Arrow), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QDateEdit::mousePressEvent(&Press);
}

bool TDateTimePicker::event(QEvent* Event) {
  // A field filled before the focus left, or before a click chose another
  // field, has no move left to confirm.
  if (Event->type() == QEvent::FocusIn || Event->type() == QEvent::MouseButtonPress) FMovedByDigit = false;
  if (Event->type() == QEvent::FocusOut) TakeTypedDate();
  // Tab leaves the picker instead of walking through its day, month and
  // year fields (the separator keys walk them).
  if (Event->type() == QEvent::KeyPress) {
    const auto* Key = static_cast<QKeyEvent*>(Event);
    if ((Key->key() == Qt::Key_Tab || Key->key() == Qt::Key_Backtab) &&
        !(Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      const bool Forward = Key->key() == Qt::Key_Tab && !(Key->modifiers() & Qt::ShiftModifier);
      TakeTypedDate();
      QWidget::focusNextPrevChild(Forward);
      Event->accept();
      return true;
    }
  }
  return QDateEdit::event(Event);
}

void TDateTimePicker::keyPressEvent(QKeyEvent* Event) {
  const Qt::KeyboardModifiers Modifiers = Event->modifiers() & ~Qt::KeypadModifier;
  if ((Event->key() == Qt::Key_F4 && Modifiers == Qt::NoModifier) ||
      (Event->key() == Qt::Key_Down && Modifiers == Qt::AltModifier)) {
    FMovedByDigit = false;
    DropDown();
    Event->accept();
    return;
  }
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) TakeTypedDate();
  const QString Text = Event->text();
  const bool Digit = Text.size() == 1 && Text.at(0).isDigit();
  const bool Separator = Text.size() == 1 && Text.at(0).isPrint() && !Text.at(0).isLetterOrNumber() &&
                         displayFormat().contains(Text);
  if (Separator && FMovedByDigit) {
    // The field was full and the picker has moved on already.
    FMovedByDigit = false;
    Event->accept();
    return;
  }
  const QDateTimeEdit::Section Before = currentSection();
  QDateEdit::keyPressEvent(Event);
  FMovedByDigit = Digit && currentSection() != Before;
  if (FMovedByDigit || (Separator && currentSection() != Before)) ShowFieldsAsTheLocaleWrites();
}

void TDateTimePicker::ShowFieldsAsTheLocaleWrites() {
  // A field typed as "04" where the locale writes "4": the text is made
  // anew from the date, and the field that the typing went on to stays
  // selected.
  const QDateTimeEdit::Section Current = currentSection();
  interpretText();
  QString Shown = lineEdit()->displayText();
  int Position = lineEdit()->cursorPosition();
  validate(Shown, Position);  // the fields' places in the new text
  setSelectedSection(Current);
}

void TDateTimePicker::wheelEvent(QWheelEvent* Event) {
  if (!hasFocus()) {
    Event->ignore();
    return;
  }
  QDateEdit::wheelEvent(Event);
}

// ---------------------------------------------------------------- calendar

TMonthCalendar::TMonthCalendar(QWidget* Parent) : QCalendarWidget(AfterThemeIconPreload(Parent)) {
  setSelectionMode(QCalendarWidget::SingleSelection);
  setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
  setGridVisible(false);
  // Week-end days look like the others.
  for (Qt::DayOfWeek Day : {Qt::Saturday, Qt::Sunday}) setWeekdayTextFormat(Day, QTextCharFormat());

  FToday = new QToolButton(this);
  FToday->setAutoRaise(true);
  FToday->setFocusPolicy(Qt::NoFocus);
  FToday->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FToday->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FToday->setAccessibleName(QStringLiteral("Today"));
  if (auto* Box = qobject_cast<QBoxLayout*>(layout())) Box->addWidget(FToday);
  connect(FToday, &QToolButton::clicked, this, [this] {
    setSelectedDate(QDate::currentDate());
    showSelectedDate();
  });
  ShowToday();
}

void TMonthCalendar::SetDate(TDateTime Value) { setSelectedDate(ToQDate(Value)); }

void TMonthCalendar::SetMinDate(TDateTime Value) { setMinimumDate(ToQDate(Value)); }

void TMonthCalendar::SetMaxDate(TDateTime Value) { setMaximumDate(ToQDate(Value)); }

void TMonthCalendar::ShowToday() {
  // One line of text, so that the six weeks of a month keep their room.
  FToday->setFixedHeight(FToday->fontMetrics().height() + 4);
  FToday->setText(QStringLiteral("Today: ") + FromStd(DateToStr(quillet::Today(), FormatSettings())));
}

void TMonthCalendar::showEvent(QShowEvent* Event) {
  ShowToday();  // the day may have changed while the calendar was hidden
  QCalendarWidget::showEvent(Event);
}

void TMonthCalendar::paintCell(QPainter* Painter, const QRect& Rect, QDate Date) const {
  QCalendarWidget::paintCell(Painter, Rect, Date);
  if (Date != QDate::currentDate()) return;
  // The circle takes the palette's selection colour, and the selected text's
  // colour where today is the selected date.
  const QColor Circle = palette().color(Date == selectedDate() ? QPalette::HighlightedText : QPalette::Highlight);
  Painter->save();
  Painter->setRenderHint(QPainter::Antialiasing);
  Painter->setPen(QPen(Circle, 1));
  Painter->setBrush(Qt::NoBrush);
  Painter->drawEllipse(QRectF(Rect).adjusted(1.5, 1.5, -1.5, -1.5));
  Painter->restore();
}

}  // namespace quillet::platform
