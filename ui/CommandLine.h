#pragma once
// The program's command line, in Qt's convention (QCommandLineParser):
// --help and --version print and end the program; an option or argument
// that it does not know, or an option given twice, ends it with a message
// and status 2. The toolkit's own options (-platform, -style, ...) are
// taken by the application object before the command line is read, where
// the window starts, before "--" only. One argument may follow the options:
// a schedule file to open once the window shows. --results and --immunise write their
// tables on standard output, of many files named by their bytes; there the
// toolkit's options are unknown and every argument after "--" is a file.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillet::ui {

// The exit status of a wrong command line, as the shell's tools use it.
inline constexpr int UsageExitStatus = 2;
// The exit status when the window cannot open: no display, or no window
// system that the toolkit can start.
inline constexpr int NoDisplayExitStatus = 1;
// The exit status when standard output cannot take what the command line
// writes (a full disk, a closed standard output, a broken pipe).
inline constexpr int OutputFaultExitStatus = 3;

// What the command line asks for.
struct TCommandLine {
  // True when the window is to open; otherwise the program prints Output
  // on standard output and Errors on standard error and ends with
  // ExitStatus.
  bool StartWindow = true;
  int ExitStatus = 0;
  QString Output;
  QString Errors;
  // What Output is ("the table"), and the program's name, for the message
  // when it cannot be written.
  QString OutputName;
  QString Program;
  // The schedule file to open, or the empty text.
  QString File;
  // A table of many files (--results, --immunise), in place of Output:
  // computed as it is written, each part handed to Write as soon as it and
  // every part before it are done (Write returns false once the output has
  // failed, and the table then stops); returns the exit status. It may
  // throw std::bad_alloc where memory runs out.
  using TWrite = std::function<bool(std::string_view)>;
  std::function<int(const TWrite& Write)> Table;
};

// Reads Arguments, the program's name first (QCoreApplication::arguments,
// or the program's own, ArgumentText). The toolkit's own options are left
// to it (WithoutToolkitOptions) where the window is to start; with
// --results or --immunise, where no window starts, they are unknown
// options, and every argument after "--" is a file. An option given twice
// is a wrong command line. The help text and the version use the
// application's name and version (SetDesktopIdentity).
TCommandLine ParseCommandLine(const QStringList& Arguments);

// Prints what a command line that does not start the window has to say,
// every write checked, and returns its exit status: OutputFaultExitStatus,
// with the system's reason on standard error, where standard output fails;
// 1, saying so on standard error, where memory runs out.
int FinishCommandLine(const TCommandLine& CommandLine);

// The command line with its Table written into Output, and the table's
// exit status as its ExitStatus (what FinishCommandLine would print and
// return); one without a Table as it is.
TCommandLine WithTableWritten(TCommandLine CommandLine);

// One argument of the program as its bytes are given, whatever the locale:
// UTF-8 where they are, each other byte as a lone surrogate (U+DC80 to
// U+DCFF), so that ArgumentBytes gives back the very bytes (a file name
// that is not UTF-8 names its file).
QString ArgumentText(const char* Argument);
std::string ArgumentBytes(const QString& Text);

// Arguments without the toolkit's own options (-platform NAME, -style NAME,
// -reverse, X11's -display NAME, ... also with two dashes), and their values,
// wherever they stand before "--": what the application object leaves of
// the command line. It takes every option that one of the toolkit's parts
// may take, so that none is ever judged as ours. From "--" on every
// argument stays: each is a FILE.
QStringList WithoutToolkitOptions(const QStringList& Arguments);

// How many of the program's Argc arguments Argv the application object is
// given to take its options from: those before the first "--", so that an
// argument after it (a file named "-reverse") stays a FILE.
int ToolkitArgumentCount(int Argc, const char* const* Argv);

// The command line once the application object has taken its options from
// the first ToolkitArgc of the Argc arguments Argv: Left, what it left of
// them (QCoreApplication::arguments), then the arguments from "--" on.
QStringList ArgumentsAfterToolkit(const QStringList& Left, int Argc, const char* const* Argv, int ToolkitArgc);

// Answers a command line that opens no window (--help, --version, a wrong
// command line) from the program's own arguments before the application
// object exists, so that it needs no display (a terminal without one, a
// build machine); returns the exit status. Returns nothing where the
// window is to start: the application object then takes the toolkit's own
// options, and the command line is read again.
std::optional<int> AnswerBeforeApplication(int Argc, const char* const* Argv);

// From its creation until End, around the application object's start: a
// toolkit that cannot open a display (none named, or one that does not
// answer) ends the program with one line on standard error that says so
// and how to name one, and NoDisplayExitStatus, in place of the toolkit's
// messages and abort. The messages of a start that succeeds are passed on
// at End. One at a time.
class TDisplayStart {
 public:
  explicit TDisplayStart(const char* Program);
  ~TDisplayStart() { End(); }
  TDisplayStart(const TDisplayStart&) = delete;
  TDisplayStart& operator=(const TDisplayStart&) = delete;
  void End();

 private:
  bool FWatching = true;
};

}  // namespace quillet::ui
