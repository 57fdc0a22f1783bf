#pragma once
// Start-up work that the first window would otherwise wait for, begun on
// other threads while the main thread sets up the application and builds the
// window. It only fills caches earlier: what the window shows and does stays
// the same, and nothing here may fail the start.

namespace quillet::platform {

// Whether start-up work may run on other threads. Not under
// AddressSanitizer: where no session bus is known, libdbus forks to look for
// one when Qt first connects (its accessibility bridge, an input method),
// and the sanitizer's allocator (GCC 12's runtime) is not safe across a fork
// while another thread allocates: the child spins on the lock for good, and
// the window never shows.
bool PreloadOnThreads();

// Before the application object exists: reads the font configuration (some
// fifty configuration files and the font caches), which nothing needs until
// the first text is measured, while QApplication connects to the display and
// loads its platform plugin. Returns Argc, so that it can run in the
// application's base initialiser, before QApplication's constructor.
int& BeginFontConfiguration(int& Argc);
// Waits for the font configuration.
void EndFontConfiguration();


// Once the application object exists: connects to the session bus, which
// Qt's accessibility bridge waits for at the first accessible name, and looks
// up the month calendar's arrows in the icon theme, which Qt waits for when
// it builds the calendar.
void BeginWindowPreload();
// Waits for the icon theme's lookups. Qt's icon loader serves one thread at a
// time: whatever may look up theme icons before the main window's calendar is
// built (the calendar itself, a message box) calls this first. The session
// bus needs no such wait: Qt's connection manager serves every thread.
void EndThemeIconPreload();
// Waits for all of BeginWindowPreload's work (when the program ends).
void EndWindowPreload();

}  // namespace quillet::platform
