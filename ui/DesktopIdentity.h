#pragma once
// Who the program is to the desktop: its name and version, its application
// id (the name of its desktop entry, its AppStream metadata and its icon)
// and the icon that its windows carry.

#include <QIcon>
#include <QString>

namespace quillet::ui {

// "Quillet".
QString ApplicationName();
// The release, such as "1.02".
QString ApplicationVersion();
// The reverse-DNS application id, such as "org.quillet.Quillet".
QString ApplicationId();
// The application icon at every size that the icon theme installs.
QIcon ApplicationIcon();

// Sets the application's name and version above; needs no application
// object, so that the command line can print them before one exists.
void SetApplicationNameAndVersion();

// Gives the application object the name, version and desktop file name
// above, and begins to read the window icon on another thread. Call it once,
// right after the application object is created and before the command line
// is read.
void SetDesktopIdentity();
// Gives every window the application icon, as SetDesktopIdentity read it.
// Call it once, before the first window shows.
void SetWindowIcon();

}  // namespace quillet::ui
