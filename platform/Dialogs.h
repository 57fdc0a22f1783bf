#pragma once
// Modal message boxes. A line break inside their texts, and inside hints, is
// a single carriage return (character 13); DisplayText turns it into the
// line break that Qt draws.

#include <QString>

class QWidget;

namespace quillet::platform {

// The text as Qt shows it: every "\r\n" and every lone "\r" becomes "\n".
QString DisplayText(const QString& Text);

// Warning icon, title "Warning", one "OK" button.
void ShowWarning(const QString& Text);
// Information icon, title "Information", one "OK" button.
void ShowInformation(const QString& Text);
// Error icon, the application's title, one "OK" button.
void ShowError(const QString& Text);

}  // namespace quillet::platform
