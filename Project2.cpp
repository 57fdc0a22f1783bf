// The program: creates the main window and runs the event loop until it
// closes.

#include "Unit8.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
  quillet::platform::TApplication Application(argc, argv);
  Application.CreateForm<TForm8>();
  return Application.Run();
}
