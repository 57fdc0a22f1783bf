// The program: reads the command line, opens the display (or says that
// none can be opened), creates the main window with its menu bar, opens
// the schedule file that the command line names and runs the event loop
// until the window closes.

#include "Unit8.h"
#include "platform/Application.h"
#include "ui/Attach.h"
#include "ui/CommandLine.h"
#include "ui/DesktopIdentity.h"
#include "ui/StandardOutput.h"
#include "ui/schedules/ScheduleDocument.h"

int main(int argc, char** argv) {
  quillet::ui::KeepStandardStreamsClosed();
  quillet::ui::SetApplicationNameAndVersion();
  if (const auto Status = quillet::ui::AnswerBeforeApplication(argc, argv)) return *Status;
  quillet::ui::TDisplayStart DisplayStart(argv[0]);
  quillet::platform::TApplication Application(argc, argv);
  DisplayStart.End();
  quillet::ui::SetDesktopIdentity();
  const quillet::ui::TCommandLine CommandLine = quillet::ui::ParseCommandLine(Application.arguments());
  if (!CommandLine.StartWindow) return quillet::ui::FinishCommandLine(CommandLine);
  auto* Form = Application.CreateForm<TForm8>();
  quillet::ui::Attach(*Form);
  quillet::ui::OpenScheduleAtStartUp(*Form, CommandLine.File);
  quillet::ui::SetWindowIcon();
  return Application.Run();
}
