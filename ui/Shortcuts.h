#pragma once
// Shortcuts of the menus' commands.

#include <QAction>
#include <QKeySequence>

namespace quillet::ui {

// Gives Action the platform's keys for a standard command, or Fallback
// where the platform has none for it (Qt's generic theme, used offscreen
// and on some desktops, has no keys for Quit or Save As, for example).
inline void SetStandardShortcut(QAction* Action, QKeySequence::StandardKey Key,
                                const QKeySequence& Fallback) {
  const QList<QKeySequence> Keys = QKeySequence::keyBindings(Key);
  if (Keys.isEmpty())
    Action->setShortcut(Fallback);
  else
    Action->setShortcuts(Keys);
}

}  // namespace quillet::ui
