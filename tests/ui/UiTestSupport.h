#pragma once
// What the tests of ui/ share beyond the window tests' support: the main
// window as the program makes it, with everything that Attach adds.

#include "WindowTestSupport.h"
#include "ui/Attach.h"
#include "ui/MainMenu.h"

namespace quillet::test {

inline QPointer<TForm8> ShowAttachedWindow() {
  auto* Application = qobject_cast<platform::TApplication*>(QCoreApplication::instance());
  TForm8* Form = Application ? Application->CreateForm<TForm8>() : new TForm8();
  ui::Attach(*Form);
  Form->show();
  if (!QTest::qWaitForWindowActive(Form)) qWarning("the window did not become active");
  return Form;
}

}  // namespace quillet::test
