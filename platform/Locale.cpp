#include "platform/Locale.h"

#include <algorithm>
#include <vector>

namespace quillet::platform {

namespace {

// An ASCII character of a locale text, or Fallback.
char AsciiOr(const QString& Text, char Fallback) {
  if (Text.size() == 1 && Text.at(0).unicode() > 32 && Text.at(0).unicode() < 127)
    return static_cast<char>(Text.at(0).unicode());
  return Fallback;
}

}  // namespace

TFormatSettings FormatSettingsFor(const QLocale& Locale) {
  // Walk the locale's short date format: runs of d, M and y are the fields
  // (a run of three or more d is a weekday name, left out); quoted text and
  // other letters are left out; the first text between two fields gives the
  // separator.
  const QString Format = Locale.dateFormat(QLocale::ShortFormat);
  std::vector<char> Order;
  int DayWidth = 1;
  bool MonthTwoDigits = false, MonthNamed = false;
  QString Between;  // the text between the first two fields

  for (qsizetype I = 0; I < Format.size();) {
    const QChar C = Format.at(I);
    if (C == QLatin1Char('\'')) {
      qsizetype J = Format.indexOf(QLatin1Char('\''), I + 1);
      I = J < 0 ? Format.size() : J + 1;
      continue;
    }
    if (C.isLetter()) {
      qsizetype J = I;
      while (J < Format.size() && Format.at(J) == C) ++J;
      const qsizetype Run = J - I;
      char Field = 0;
      if (C == QLatin1Char('d') && Run <= 2) {
        Field = 'd';
        DayWidth = static_cast<int>(Run);
      } else if (C == QLatin1Char('M') || C == QLatin1Char('L')) {
        Field = 'M';
        MonthTwoDigits = Run == 2;
        MonthNamed = Run >= 3;
      } else if (C == QLatin1Char('y')) {
        Field = 'y';
      }
      if (Field && std::find(Order.begin(), Order.end(), Field) == Order.end())
        Order.push_back(Field);
      I = J;
      continue;
    }
    if (Order.size() == 1) Between += C;
    ++I;
  }
  for (char Field : {'d', 'M', 'y'})
    if (std::find(Order.begin(), Order.end(), Field) == Order.end()) Order.push_back(Field);

  // The separator: the first character between the first two fields that
  // is not a blank; a blank when only blanks stand there.
  char Separator = '/';
  const QString Trimmed = Between.trimmed();
  if (!Trimmed.isEmpty())
    Separator = AsciiOr(Trimmed.left(1), '/');
  else if (!Between.isEmpty())
    Separator = ' ';

  // A named month becomes a number as wide as the day.
  const bool MonthWide = MonthNamed ? DayWidth == 2 : MonthTwoDigits;
  std::string ShortDateFormat;
  for (char Field : Order) {
    if (!ShortDateFormat.empty()) ShortDateFormat += Separator;
    if (Field == 'd') ShortDateFormat += DayWidth == 2 ? "dd" : "d";
    if (Field == 'M') ShortDateFormat += MonthWide ? "MM" : "M";
    if (Field == 'y') ShortDateFormat += "yyyy";
  }
  return TFormatSettings{ShortDateFormat, Separator, AsciiOr(Locale.decimalPoint(), '.')};
}

const TFormatSettings& FormatSettings() {
  static const TFormatSettings Settings = FormatSettingsFor(QLocale::system());
  return Settings;
}

QString QtDateFormat(const TFormatSettings& Settings) {
  QString Format;
  for (char C : Settings.ShortDateFormat) {
    if (C == 'd' || C == 'M' || C == 'y')
      Format += QLatin1Char(C);
    else if (C == 'm')
      Format += QLatin1Char('M');
    else if (QChar::isLetter(static_cast<uchar>(C)) || C == '\'')
      Format += QStringLiteral("'") + QLatin1Char(C) + QStringLiteral("'");
    else
      Format += QLatin1Char(C);
  }
  return Format;
}

}  // namespace quillet::platform
