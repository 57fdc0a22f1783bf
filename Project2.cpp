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
  // The toolkit's options stand before "--"; after it every argument is a
  // file, which the application object is not shown.
  const int ToolkitArgc = quillet::ui::ToolkitArgumentCount(argc, argv);
  int ApplicationArgc = ToolkitArgc;
  quillet::platform::TApplication Application(ApplicationArgc, argv);
  DisplayStart.End();
  quillet::ui::SetDesktopIdentity();
  const quillet::ui::TCommandLine CommandLine = quillet::ui::ParseCommandLine(
      quillet::ui::ArgumentsAfterToolkit(Application.arguments(), argc, argv, ToolkitArgc));
  if (!CommandLine.StartWindow) return quillet::ui::FinishCommandLine(CommandLine);
  auto* Form = Application.CreateForm<TForm8>();
  quillet::ui::Attach(*Form);
  quillet::ui::OpenScheduleAtStartUp(*Form, CommandLine.File);
  quillet::ui::SetWindowIcon();
  return Application.Run();
}
