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
#include <optional>
#include <vector>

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

// A picker's format as typing sees it: the day, month and year fields in
// their order, each with its width ("d" or "dd", "M" or "MM", "yyyy"), and
// the text before, between and after them.
struct TDateLayout {
  struct TField {
    char Kind;
    int Width;
  };
  std::vector<TField> Fields;
  std::vector<QString> Texts;  // Texts[i] before Fields[i]; the last one after them
};

// Empty where the format is not one field each of day, month and a
// four-digit year with text between them.
std::optional<TDateLayout> LayoutOf(const QString& Format) {
  TDateLayout Layout;
  QString Text;
  for (int I = 0; I < Format.size();) {
    const QChar C = Format.at(I);
    if (C == QLatin1Char('\'')) {  // quoted text; '' is a quote
      int End = I + 1;
      while (End < Format.size() && Format.at(End) != QLatin1Char('\'')) ++End;
      Text += End == I + 1 ? QStringLiteral("'") : Format.mid(I + 1, End - I - 1);
      I = End + 1;
    } else if (C == QLatin1Char('d') || C == QLatin1Char('M') || C == QLatin1Char('y')) {
      int End = I;
      while (End < Format.size() && Format.at(End) == C) ++End;
      Layout.Texts.push_back(Text);
      Text.clear();
      Layout.Fields.push_back({static_cast<char>(C.unicode()), End - I});
      I = End;
    } else if (C.isLetter()) {
      return std::nullopt;  // a name of a day or month, an hour...
    } else {
      Text += C;
      ++I;
    }
  }
  Layout.Texts.push_back(Text);
  if (Layout.Fields.size() != 3) return std::nullopt;
  QString Kinds;
  for (const auto& Field : Layout.Fields) {
    Kinds += QLatin1Char(Field.Kind);
    if (Field.Width > (Field.Kind == 'y' ? 4 : 2) || (Field.Kind == 'y' && Field.Width != 4)) return std::nullopt;
  }
  if (!Kinds.contains(QLatin1Char('d')) || !Kinds.contains(QLatin1Char('M')) || !Kinds.contains(QLatin1Char('y')))
    return std::nullopt;
  if (Layout.Texts[1].isEmpty() || Layout.Texts[2].isEmpty()) return std::nullopt;
  return Layout;
}

// Where the keys typed from field Start on leave the fields: their values
// (those not typed are the date's before), the field now being typed, its
// digits so far, and whether a key went past the last field.
struct TTypedDate {
  int Values[3];
  int Current;
  QString Digits;
  bool Beyond = false;
};

TTypedDate Typed(const TDateLayout& Layout, QDate Before, int Start, const QString& Keys) {
  TTypedDate Result{};
  for (int I = 0; I < 3; ++I) {
    const char Kind = Layout.Fields[I].Kind;
    Result.Values[I] = Kind == 'd' ? Before.day() : Kind == 'M' ? Before.month() : Before.year();
  }
  Result.Current = Start;
  bool Moved = false;  // the last digit filled its field and moved on
  for (const QChar Key : Keys) {
    if (Key.isDigit()) {
      if (Result.Current == 3) {
        Result.Beyond = true;
        break;
      }
      Result.Digits += Key;
      Moved = false;
      // A field is full at its most digits, or where one more digit would
      // make more months than twelve, or more days than 31.
      const char Kind = Layout.Fields[Result.Current].Kind;
      const int Value = Result.Digits.toInt();
      const bool Full = Kind == 'y' ? Result.Digits.size() == 4
                                    : Result.Digits.size() == 2 || Value * 10 > (Kind == 'M' ? 12 : 31);
      if (Full) {
        Result.Values[Result.Current++] = Value;
        Result.Digits.clear();
        Moved = true;
      }
    } else if (Moved) {
      Moved = false;  // the separator confirms the move
    } else {
      if (Result.Current == 3 || Result.Current == 2) {
        if (!Result.Digits.isEmpty()) Result.Values[2] = Result.Digits.toInt();
        Result.Digits.clear();
        Result.Beyond = true;
        break;
      }
      if (!Result.Digits.isEmpty()) Result.Values[Result.Current] = Result.Digits.toInt();
      Result.Digits.clear();
      ++Result.Current;
    }
  }
  return Result;
}

// The text that the picker shows for typed fields: a finished field as the
// format writes it, the field being typed as its digits so far.
QString TextOf(const TDateLayout& Layout, const TTypedDate& Date) {
  QString Text;
  for (int I = 0; I < 3; ++I) {
    Text += Layout.Texts[I];
    if (I == Date.Current && !Date.Digits.isEmpty())
      Text += Date.Digits;
    else
      Text += QStringLiteral("%1").arg(Date.Values[I], Layout.Fields[I].Width, 10, QLatin1Char('0'));
  }
  return Text + Layout.Texts[3];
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
  FTyping.Active = false;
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
  if (Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut ||
      Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::Wheel) {
    FMovedByDigit = false;
    FTyping.Active = false;
  }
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
  const bool Plain = !(Modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (Plain && ((Digit && Text.at(0) >= QLatin1Char('0') && Text.at(0) <= QLatin1Char('9')) || Separator) &&
      TypeDateKey(Text.at(0), Digit)) {
    Event->accept();
    return;
  }
  FTyping.Active = false;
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

bool TDateTimePicker::TypeDateKey(QChar Key, bool Digit) {
  const std::optional<TDateLayout> Layout = LayoutOf(displayFormat());
  if (!Layout) return false;
  if (!FTyping.Active) {
    // The typing replaces the selected field, or types from the first one
    // where more than one field is selected (Ctrl+A).
    FTyping = {true, date(), std::max(0, currentSectionIndex()), QString()};
    if (lineEdit()->selectedText().size() > sectionText(currentSection()).size()) FTyping.Start = 0;
  }
  if (!Digit && FTyping.Keys.isEmpty()) {
    // A separator before any digit moves to the next field, and the typing
    // begins there.
    const int Next = std::max(0, currentSectionIndex()) + 1;
    if (Next < 3) {
      FTyping = {true, date(), Next, QString()};
      setSelectedSection(sectionAt(Next));
    }
    return true;
  }
  QString Keys = FTyping.Keys + Key;
  TTypedDate Date = Typed(*Layout, FTyping.Before, FTyping.Start, Keys);
  if (Date.Beyond && !Digit && FTyping.Start != 0) {
    // A separator past the last field: the keys were a whole date, typed
    // from the first field.
    const TTypedDate Whole = Typed(*Layout, FTyping.Before, 0, Keys);
    if (!Whole.Beyond) {
      FTyping.Start = 0;
      Date = Whole;
    }
  }
  if (Date.Beyond) {
    if (!Digit) return true;  // no field to move on to
    // A digit after the last field was finished types that field anew.
    FTyping = {true, date(), 2, QString()};
    Keys = Key;
    Date = Typed(*Layout, FTyping.Before, FTyping.Start, Keys);
  }
  FTyping.Keys = Keys;
  // The text as if typed: Qt takes the date from it as soon as it reads.
  const QString Shown = TextOf(*Layout, Date);
  lineEdit()->setText(Shown);
  QString Check = Shown;
  int Position = static_cast<int>(Shown.size());
  validate(Check, Position);  // the fields' places in the new text
  setSelectedSection(sectionAt(std::min(Date.Current, 2)));
  return true;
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
