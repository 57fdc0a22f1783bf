/*
 * Turns a calendar's name into a test for business days and the range of days it covers. The
 * weekends-only calendar is answered here; any other known name goes to a function in a shared
 * library, looked up once per process, whose outcome, function or fault, later calls share.
 * BusinessDaysOf drops the fault and falls back to weekdays.
 */
#include "ui/calendars/MarketCalendars.h"

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <system_error>

namespace quillet::ui {

namespace {

using TInterface = int (*)();
using TIsOpen = int (*)(const char*, int);

// The plugin's interface: resolved once, by whichever thread asks first.
struct TPlugin {
  TIsOpen IsBusinessDay = nullptr;
  std::string Fault;
};

// Where the plugin lies: beside the installed program (its path relative to
// the program's folder), else in the build tree that made this program.
QStringList PluginPlaces() {
  QStringList Places;
  std::error_code Error;
  const std::filesystem::path Program = std::filesystem::read_symlink("/proc/self/exe", Error);
  if (!Error)
    Places << QString::fromStdString((Program.parent_path() / QUILLET_PLUGIN_RELATIVE / "quillet_calendars.so").string());
  Places << QStringLiteral(QUILLET_BUILD_PLUGIN_DIR "/quillet_calendars.so");
  return Places;
}

// The local static is initialised once even when threads race for it. A failure is kept too: later
// calls do not try again.
const TPlugin& Plugin() {
  static const TPlugin Loaded = [] {
    TPlugin Plugin;
    QString Reasons;
    for (const QString& Place : PluginPlaces()) {
      QLibrary Library(Place);
      if (!Library.load()) {
        // Each failed place overwrites the reason, so the fault tells of the last one tried.
        Reasons = Library.errorString();
        continue;
      }
      const auto Interface = reinterpret_cast<TInterface>(Library.resolve("quillet_calendars_interface"));
      Plugin.IsBusinessDay = reinterpret_cast<TIsOpen>(Library.resolve("quillet_is_business_day"));
      if (Interface && Interface() == 1 && Plugin.IsBusinessDay) return Plugin;  // stays loaded for the process
      // Cleared before the unload, since the pointer would dangle; null is also how MarketCalendar
      // sees the failure.
      Plugin.IsBusinessDay = nullptr;
      Reasons = QStringLiteral("%1 is of another version of Quillet").arg(Place);
      Library.unload();
    }
    Plugin.Fault = QStringLiteral("The markets' calendars cannot be opened (%1).").arg(Reasons).toStdString();
    return Plugin;
  }();
  return Loaded;
}

// The years that the library's calendars hold.
const TDateTime FirstMarketDay = EncodeDate(std::chrono::year{1901} / std::chrono::January / 1);
const TDateTime LastMarketDay = EncodeDate(std::chrono::year{2199} / std::chrono::December / 31);

}  // namespace

TMarketCalendar MarketCalendar(std::string_view Name) {
  const std::optional<std::string_view> Known = FindCalendarName(Name);
  if (!Known) return {{}, 0, 0, "There is no calendar named '" + std::string(Name) + "'."};
  if (*Known == WeekendsOnlyCalendar) return {IsWeekday, FirstPickerDay, LastPickerDay, {}};
  const TPlugin& Loaded = Plugin();
  if (!Loaded.IsBusinessDay) return {{}, 0, 0, Loaded.Fault};
  const TIsOpen IsOpen = Loaded.IsBusinessDay;
  std::string Text(*Known);
  // Captures its own copy of the name, because the test can outlive the caller's string_view.
  return {[IsOpen, Text](TDateTime Day) {
            const TDateTime Whole = DayOf(Day);
            // Outside the range the plugin is not asked: a Tuesday in 1900 counts as open, holiday
            // or not.
            if (Whole < FirstMarketDay || Whole > LastMarketDay) return IsWeekday(Whole);
            // Only an answer of 1 means open; any other value counts as closed.
            return IsOpen(Text.c_str(), static_cast<int>(Whole)) == 1;
          },
          FirstMarketDay, LastMarketDay, {}};
}

TIsBusinessDay BusinessDaysOf(std::string_view Name) {
  TMarketCalendar Calendar = MarketCalendar(Name);
  return Calendar.IsBusinessDay ? std::move(Calendar.IsBusinessDay) : TIsBusinessDay(IsWeekday);
}

}  // namespace quillet::ui
