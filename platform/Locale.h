#pragma once
// The locale settings that dates and numbers are read and written by.

#include <QLocale>
#include <QString>
#include <string>

#include "core/DateTime.h"

namespace quillet::platform {

// The settings of a locale: its short date format in numbers only, with the
// locale's order of day, month and year and its date separator, and always a
// four-digit year; its decimal separator.
TFormatSettings FormatSettingsFor(const QLocale& Locale);

// The settings of the system locale, read once.
const TFormatSettings& FormatSettings();

// A short date format as a Qt date format (for the date controls).
QString QtDateFormat(const TFormatSettings& Settings);

// UTF-8 texts of the core and Qt's texts.
inline std::string ToStd(const QString& Text) { return Text.toStdString(); }
inline QString FromStd(const std::string& Text) { return QString::fromStdString(Text); }

}  // namespace quillet::platform
