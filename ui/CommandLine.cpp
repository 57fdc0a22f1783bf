#include "ui/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageLogContext>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace quillet::ui {

namespace {

TCommandLine Finish(int Status, const QString& Output, const QString& Errors = {}) {
  return {false, Status, Output, Errors, {}};
}

// "quillet: <what is wrong>" and where to look, for standard error.
QString UsageFault(const QString& Program, const QString& Fault) {
  return QStringLiteral("%1: %2\nTry '%1 --help' for the options it accepts.\n")
      .arg(Program, Fault);
}

void Print(std::FILE* Stream, const QString& Text) {
  if (Text.isEmpty()) return;
  std::fputs(Text.toLocal8Bit().constData(), Stream);
  std::fflush(Stream);
}

QString NoDisplayMessage(const QString& Program) {
  return QStringLiteral(
             "%1: No display could be opened. Name one in DISPLAY or WAYLAND_DISPLAY, "
             "or choose a window system with -platform.\n")
      .arg(Program);
}

// What TDisplayStart holds while it watches the toolkit's start.
struct THeldMessage {
  QtMsgType Type;
  QByteArray File, Function, Category;
  int Line;
  QString Text;
};
QString DisplayProgram;
QtMessageHandler PassOn = nullptr;
std::vector<THeldMessage> Held;

void HoldBack(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  // The toolkit aborts when the handler returns from a fatal message; at
  // its start that means that no window system could be started.
  if (Type == QtFatalMsg) {
    Print(stderr, NoDisplayMessage(DisplayProgram));
    std::_Exit(NoDisplayExitStatus);
  }
  Held.push_back({Type, Context.file, Context.function, Context.category, Context.line, Text});
}

}  // namespace

TDisplayStart::TDisplayStart(const char* Program) {
  DisplayProgram = Program ? QFileInfo(QString::fromLocal8Bit(Program)).fileName() : QString();
  if (DisplayProgram.isEmpty()) DisplayProgram = QStringLiteral("quillet");
  PassOn = qInstallMessageHandler(HoldBack);
}

void TDisplayStart::End() {
  if (!std::exchange(FWatching, false)) return;
  qInstallMessageHandler(PassOn);
  for (const THeldMessage& Message : std::exchange(Held, {})) {
    const QMessageLogContext Context(Message.File.constData(), Message.Line, Message.Function.constData(),
                                     Message.Category.constData());
    PassOn(Message.Type, Context, Message.Text);
  }
}

TCommandLine ParseCommandLine(const QStringList& Arguments) {
  QCommandLineParser Parser;
  Parser.setApplicationDescription(QStringLiteral(
      "Solves a bond's yield to maturity, Macaulay duration and Square-M from its cash flows."));
  // Qt's built-in help option adds --help-all, which only process() can
  // answer, and process() ends the program itself; so --help is ours.
  const QCommandLineOption Help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Displays help on commandline options."));
  Parser.addOption(Help);
  const QCommandLineOption Version = Parser.addVersionOption();
  Parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A schedule file (CSV) to open."),
                               QStringLiteral("[FILE]"));

  const QString Program =
      Arguments.isEmpty() ? QStringLiteral("quillet") : QFileInfo(Arguments.first()).fileName();
  if (!Parser.parse(Arguments))
    return Finish(UsageExitStatus, {}, UsageFault(Program, Parser.errorText()));
  if (Parser.isSet(Help)) {
    // The parser names the program from the application object; before one
    // exists it writes a placeholder instead.
    QString Text = Parser.helpText();
    if (!QCoreApplication::instance() && !Arguments.isEmpty())
      Text.replace(QStringLiteral("<executable_name>"), Arguments.first());
    return Finish(0, Text);
  }
  if (Parser.isSet(Version))
    return Finish(0, QCoreApplication::applicationName() + QLatin1Char(' ') +
                         QCoreApplication::applicationVersion() + QLatin1Char('\n'));
  const QStringList Files = Parser.positionalArguments();
  if (Files.size() > 1)
    return Finish(UsageExitStatus, {},
                  UsageFault(Program, QStringLiteral("Unexpected argument '%1'.").arg(Files.at(1))));
  TCommandLine CommandLine;
  if (!Files.isEmpty()) CommandLine.File = Files.first();
  return CommandLine;
}

int FinishCommandLine(const TCommandLine& CommandLine) {
  Print(stdout, CommandLine.Output);
  Print(stderr, CommandLine.Errors);
  return CommandLine.ExitStatus;
}

QStringList WithoutToolkitOptions(const QStringList& Arguments) {
  // The options of the application object, of its platform plugins (X11's
  // from -display on) and of the scripting debugger, as they take them: a
  // word after one or two dashes, a value in the next argument where they
  // take one.
  static const QStringList Flags = QStringLiteral(
      "reverse testability widgetcount qdevel qdebug nograb dograb sync").split(QLatin1Char(' '));
  static const QStringList WithValue = QStringLiteral(
      "platform platformpluginpath platformtheme plugin qwindowgeometry qwindowtitle qwindowicon "
      "session style stylesheet qmljsdebugger geometry title icon display name visual")
                                           .split(QLatin1Char(' '));
  static const QStringList WithValueAfterEquals =
      QStringLiteral("style= stylesheet= qmljsdebugger=").split(QLatin1Char(' '));
  QStringList Left;
  for (qsizetype I = 0; I < Arguments.size(); ++I) {
    const QString& Argument = Arguments.at(I);
    if (I == 0 || !Argument.startsWith(QLatin1Char('-'))) {
      Left << Argument;
      continue;
    }
    const QString Word = Argument.mid(Argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    if (WithValue.contains(Word))
      ++I;
    else if (!Flags.contains(Word) &&
             std::none_of(WithValueAfterEquals.begin(), WithValueAfterEquals.end(),
                          [&](const QString& Prefix) { return Word.startsWith(Prefix); }))
      Left << Argument;
  }
  return Left;
}

std::optional<int> AnswerBeforeApplication(int Argc, const char* const* Argv) {
  QStringList Arguments;
  for (int I = 0; I < Argc; ++I) Arguments << QString::fromLocal8Bit(Argv[I]);
  const TCommandLine CommandLine = ParseCommandLine(WithoutToolkitOptions(Arguments));
  if (CommandLine.StartWindow) return std::nullopt;
  return FinishCommandLine(CommandLine);
}

}  // namespace quillet::ui
