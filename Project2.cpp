// The program: reads the command line, creates the main window with its
// menu bar and runs the event loop until it closes.

#include "Unit8.h"
#include "platform/Application.h"
#include "ui/Attach.h"
#include "ui/CommandLine.h"
#include "ui/DesktopIdentity.h"

int main(int argc, char** argv) {
  quillet::platform::TApplication Application(argc, argv);
  quillet::ui::SetDesktopIdentity();
  const quillet::ui::TCommandLine CommandLine = quillet::ui::ParseCommandLine(Application.arguments());
  if (!CommandLine.StartWindow) return quillet::ui::FinishCommandLine(CommandLine);
  quillet::ui::Attach(*Application.CreateForm<TForm8>());
  return Application.Run();
}
