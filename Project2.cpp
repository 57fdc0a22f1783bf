// The program: creates the main window with its menu bar and runs the
// event loop until it closes.

#include "Unit8.h"
#include "platform/Application.h"
#include "ui/Attach.h"

int main(int argc, char** argv) {
  quillet::platform::TApplication Application(argc, argv);
  quillet::ui::Attach(*Application.CreateForm<TForm8>());
  return Application.Run();
}
