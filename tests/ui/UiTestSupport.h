#pragma once
// What the tests of ui/ share beyond the window tests' support: the main
// window as the program makes it, with everything that Attach adds, and its
// menus driven from the keyboard.

#include <QMenu>

#include "tests/window/WindowTestSupport.h"
#include "ui/Attach.h"
#include "ui/MainMenu.h"

namespace quillet::test {

inline QPointer<TForm8> ShowAttachedWindow() {
  return ShowMainWindow([](TForm8& Form) { ui::Attach(Form); });
}

// Opens a menu of the bar by its access key and chooses the item whose
// access key is Item, as a person does with the keyboard.
inline void ChooseFromMenu(TForm8* Form, char MenuKey, QMenu* Menu, char Item) {
  PressAlt(Form, MenuKey);
  QTRY_VERIFY(Menu->isVisible());
  QTest::keyClick(Menu, Item);
}

}  // namespace quillet::test
