#include "ui/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QMessageLogContext>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "core/portfolio/CsvReports.h"
#include "core/portfolio/Immunisation.h"
#include "core/schedules/TableCells.h"
#include "platform/Locale.h"
#include "ui/CandidateListFile.h"
#include "ui/ParallelCandidates.h"
#include "ui/calendars/MarketCalendars.h"
#include "ui/StandardOutput.h"

namespace quillet::ui {

namespace {

TCommandLine Finish(int Status, const QString& Output, const QString& Errors = {},
                    const QString& OutputName = {}) {
  return {false, Status, Output, Errors, OutputName, {}, {}, {}};
}

// "quillet: <what is wrong>" and where to look, for standard error.
QString UsageFault(const QString& Program, const QString& Fault) {
  // Both values go into one arg() call, which fills the places in a single pass. With chained
  // calls, a "%2" typed by the user inside the fault would be taken for a place to fill.
  return QStringLiteral("%1: %2\nTry '%1 --help' for the options it accepts.\n")
      .arg(Program, Fault);
}

// Text for a terminal: UTF-8, the bytes of an argument that are not and
// the control characters escaped.
std::string TerminalText(const QString& Text) { return PrintableText(ArgumentBytes(Text)); }

// A message on standard error; where that fails too, nothing can say so.
void Print(std::FILE* Stream, const QString& Text) {
  if (Text.isEmpty()) return;
  std::fputs(TerminalText(Text).c_str(), Stream);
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
  // The names are copied, since the context's pointers need not outlive the call of the handler. A
  // null pointer becomes an empty array.
  QtMsgType Type;
  QByteArray File, Function, Category;
  int Line;
  QString Text;
};
// A Qt message handler is a plain function with no object attached, so its state has to live at
// file level. Only one TDisplayStart can therefore watch at a time.
QString DisplayProgram;
QtMessageHandler PassOn = nullptr;
std::vector<THeldMessage> Held;

void HoldBack(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  // The toolkit aborts when the handler returns from a fatal message; at
  // its start that means that no window system could be started.
  if (Type == QtFatalMsg) {
    // Messages held so far are dropped here; the user sees just this one text. _Exit() then leaves
    // without running destructors or exit handlers, as the toolkit is only partly built.
    Print(stderr, NoDisplayMessage(DisplayProgram));
    std::_Exit(NoDisplayExitStatus);
  }
  Held.push_back({Type, Context.file, Context.function, Context.category, Context.line, Text});
}

// The options of the tables of many schedule files.
struct TTableOptions {
  QCommandLineOption Results{QStringLiteral("results"),
                             QStringLiteral("Writes the results of each schedule FILE, and of each bond of a table of bonds, as CSV on "
                                            "standard output.")};
  QCommandLineOption Immunise{
      QStringLiteral("immunise"),
      QStringLiteral("Writes as CSV the holding of the schedule FILEs whose duration is the horizon, of least "
                     "Square-M, that meets the liability.")};
  QCommandLineOption Liability{QStringLiteral("liability"),
                               QStringLiteral("The sum due at the horizon, for --immunise."),
                               QStringLiteral("AMOUNT")};
  QCommandLineOption List{QStringLiteral("list"),
                          QStringLiteral("Reads the schedule files (after the FILEs named) from a list of candidates, "
                                         "as the Immunisation window saves it; its liability serves --immunise where "
                                         "--liability is not given."),
                          QStringLiteral("FILE")};
  QCommandLineOption Scenarios{
      QStringLiteral("scenarios"),
      QStringLiteral("With --immunise, adds the holding's value at the horizon under parallel shifts and twists of "
                     "the yield curve.")};
  QCommandLineOption StandDate{QStringLiteral("stand-date"),
                               QStringLiteral("The stand date of every FILE (YYYY-MM-DD); a table's bond with a trade date "
                                              "settles on its own."),
                               QStringLiteral("DATE")};
  QCommandLineOption Horizon{QStringLiteral("horizon"),
                             QStringLiteral("The horizon of every FILE (YYYY-MM-DD); Square-M is computed."),
                             QStringLiteral("DATE")};
  QCommandLineOption Year{QStringLiteral("year"),
                          QStringLiteral("How years are counted: \"12 months\" or \"365 days\"."),
                          QStringLiteral("CONVENTION")};
};

// The pattern fixes the written form, then QDate checks the calendar: "2001-3-15" fails the first
// test and "2001-02-30" the second. Either way the result is empty, and the caller words the
// fault.
std::optional<TDateTime> IsoDate(const QString& Text) {
  static const QRegularExpression Form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  if (!Form.match(Text).hasMatch()) return std::nullopt;
  const QDate Date = QDate::fromString(Text, Qt::ISODate);
  if (!Date.isValid() || Date.year() < 1) return std::nullopt;
  return EncodeDate(std::chrono::year{Date.year()} / std::chrono::month{static_cast<unsigned>(Date.month())} /
                    std::chrono::day{static_cast<unsigned>(Date.day())});
}

// How many arguments a toolkit's option takes from Arguments at Index (the
// option and its value where it has one), or 0 where it is none.
qsizetype ToolkitOptionWidth(const QStringList& Arguments, qsizetype Index) {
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
  const QString& Argument = Arguments.at(Index);
  if (Index == 0 || !Argument.startsWith(QLatin1Char('-'))) return 0;
  const QString Word = Argument.mid(Argument.startsWith(QStringLiteral("--")) ? 2 : 1);
  if (WithValue.contains(Word)) return std::min<qsizetype>(2, Arguments.size() - Index);
  if (Flags.contains(Word) || std::any_of(WithValueAfterEquals.begin(), WithValueAfterEquals.end(),
                                          [&](const QString& Prefix) { return Word.startsWith(Prefix); }))
    return 1;
  return 0;
}

// The first of the toolkit's options before "--", without its dashes.
std::optional<QString> FirstToolkitOption(const QStringList& Arguments) {
  for (qsizetype I = 1; I < Arguments.size() && Arguments.at(I) != QLatin1String("--"); ++I) {
    if (ToolkitOptionWidth(Arguments, I) == 0) continue;
    const QString& Option = Arguments.at(I);
    return Option.mid(Option.startsWith(QStringLiteral("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
  }
  return std::nullopt;
}

// Where memory has run out: one line on standard error, written as it
// stands (little memory is left), and status 1.
int OutOfMemory() {
  std::fflush(stdout);
  std::fputs("quillet: Out of memory: the command could not be completed; name fewer files at a time.\n", stderr);
  std::fflush(stderr);
  return 1;
}

// A line of a table that standard output did not take: the tasks stop.
struct TOutputFault {};

// The table of --results: each file read, parsed and computed as one task
// on all cores, and its lines (a table of bonds has many) written as soon
// as they and every line before them are done; nothing of a file is kept
// once its lines are written. Whether the table has the column Name is
// settled first, from the header lines of the files alone.
int WriteResults(const std::vector<std::string>& Paths, const TBatchOptions& Batch,
                 const TCommandLine::TWrite& Write) {
  bool WithName = false;
  ComputeInOrder<bool>(
      Paths.size(), [&](std::size_t I) { return FileIsNamedBondTable(Paths[I]); },
      [&](std::size_t, bool Named) { WithName = WithName || Named; });
  if (!Write(ResultsCsvHeader(WithName))) return OutputFaultExitStatus;
  int Status = 0;
  try {
    ComputeInOrder<std::vector<TCandidateFigures>>(
        Paths.size(),
        [&](std::size_t I) {
          std::vector<TCandidateFigures> Out;
          for (TCandidate& Candidate : ResultsCandidatesOf(ReadTableFile(ReadNamedFile(Paths[I]), Batch), Batch)) {
            Candidate.CashFlowsWanted = false;
            Out.push_back(ComputeCandidate(Candidate));
          }
          return Out;
        },
        [&](std::size_t, std::vector<TCandidateFigures>&& Each) {
          Status = std::max(Status, ResultsExitStatus(Each));
          for (const TCandidateFigures& F : Each)
            if (!Write(ResultsCsvLine(F, WithName))) throw TOutputFault{};
        });
  } catch (const TOutputFault&) {
    return OutputFaultExitStatus;
  }
  return Status;
}

// The table of --immunise: the valuation in force settled first (from the
// options, else from the files read here in order up to the first that
// settles it), then every other file read, parsed and computed as one task
// on all cores, each candidate kept without its cash flows; then the files
// of the candidates whose cash flows the holding's choice reads, computed
// again with them; the table once the holding is known.
int WriteImmunisation(const std::vector<std::string>& Paths, const TBatchOptions& Batch, double Liability,
                      bool Scenarios, const TCommandLine::TWrite& Write) {
  std::vector<TTableFile> Early;
  if (!(Batch.StandDate && Batch.HorizonDate && Batch.Convention))
    for (const std::string& Path : Paths) {
      Early.push_back(ReadTableFile(ReadNamedFile(Path), Batch));
      if (SettlesValuation(Early.back(), Batch)) break;
    }
  const TValuation Valuation = ValuationInForce(Batch, Early);
  const bool KeepFlows = Paths.size() <= 2 * ImmunisationShortlistPool;
  // The candidates of file I, their figures with or without cash flows.
  auto Compute = [&](TTableFile&& Read, bool CashFlows) {
    std::vector<TCandidateFigures> Out;
    for (TCandidate& Candidate : ImmunisationCandidatesOf(std::move(Read), Batch, Valuation)) {
      Candidate.CashFlowsWanted = CashFlows;
      Out.push_back(ComputeCandidate(Candidate));
    }
    return Out;
  };
  std::vector<TCandidateFigures> Figures;
  std::vector<std::pair<std::size_t, std::size_t>> Origin;  // each candidate's file and place in it
  Figures.reserve(Paths.size());
  ComputeInOrder<std::vector<TCandidateFigures>>(
      Paths.size(),
      [&](std::size_t I) {
        return Compute(I < Early.size() ? std::move(Early[I]) : ReadTableFile(ReadNamedFile(Paths[I]), Batch),
                       KeepFlows);
      },
      [&](std::size_t I, std::vector<TCandidateFigures>&& Each) {
        for (std::size_t K = 0; K < Each.size(); ++K) {
          Figures.push_back(std::move(Each[K]));
          Origin.emplace_back(I, K);
        }
      });
  const double H = HorizonYears(Valuation);
  // The cash flows of the candidates at Indices, where they are not kept;
  // false where there were none to read.
  auto ReadFlows = [&](const std::vector<std::size_t>& Indices) {
    std::vector<std::size_t> Missing;
    for (const std::size_t I : Indices)
      if (Figures[I].Outcome == TCandidateOutcome::Ok && Figures[I].Payments.empty()) Missing.push_back(I);
    ComputeInOrder<std::vector<TCandidateFigures>>(
        Missing.size(),
        [&](std::size_t K) {
          return Compute(ReadTableFile(ReadNamedFile(Paths[Origin[Missing[K]].first]), Batch), true);
        },
        [&](std::size_t K, std::vector<TCandidateFigures>&& Each) {
          const std::size_t Place = Origin[Missing[K]].second;
          if (Place < Each.size()) Figures[Missing[K]] = std::move(Each[Place]);
        });
    return !Missing.empty();
  };
  // A file changed between the two readings may change the choice: then
  // its new candidates' cash flows are read too.
  for (int Round = 0; Round < 4 && ReadFlows(CandidatesWhoseFlowsCount(Figures, H)); ++Round) {
  }
  const THolding Holding = quillet::Immunise(Figures, H, Liability);
  std::string Csv = ImmunisationCsv(Figures, Holding, Valuation, Liability);
  if (Scenarios) {
    // The scenarios value the held bonds' cash flows.
    std::vector<std::size_t> Held;
    for (const THoldingBond& Bond : Holding.Bonds) Held.push_back(Bond.Candidate);
    ReadFlows(Held);
    Csv += ScenariosCsv(Figures, Holding, Valuation, Liability);
  }
  if (!Write(Csv)) return OutputFaultExitStatus;
  return ImmunisationExitStatus(Figures, Holding);
}

// --results or --immunise: the tables, or a usage fault.
TCommandLine AnswerTables(const QCommandLineParser& Parser, const TTableOptions& Options, const QString& Program) {
  auto Usage = [&Program](const QString& Fault) { return Finish(UsageExitStatus, {}, UsageFault(Program, Fault)); };
  const bool Results = Parser.isSet(Options.Results);
  const bool Immunise = Parser.isSet(Options.Immunise);
  if (Results && Immunise) return Usage(QStringLiteral("--results and --immunise cannot be given together."));
  if (Parser.isSet(Options.Liability) && !Immunise)
    return Usage(QStringLiteral("--liability is given with --immunise only."));
  if (Parser.isSet(Options.List) && !Results && !Immunise)
    return Usage(QStringLiteral("--list is given with --results or --immunise only."));
  // The list's files after those named, its liability where none is given.
  QStringList Names = Parser.positionalArguments();
  QString ListLiability;
  if (Parser.isSet(Options.List)) {
    const QString ListPath = Parser.value(Options.List);
    QStringList Listed;
    QString Fault;
    if (!ReadCandidateListFile(ListPath, ListLiability, Listed, Fault))
      return Usage(QStringLiteral("The list '%1' cannot be read: %2").arg(ListPath, Fault));
    Names += Listed;
  }
  if (Immunise && !Parser.isSet(Options.Liability) && !Parser.isSet(Options.List))
    return Usage(QStringLiteral("--immunise needs --liability AMOUNT."));
  if (Parser.isSet(Options.Scenarios) && !Immunise)
    return Usage(QStringLiteral("--scenarios is given with --immunise only: they are the holding's."));

  TBatchOptions Batch;
  Batch.Today = quillet::Today();
  // A table of bonds may write its dates in the locale's form; the markets'
  // calendars open when a bond first names one.
  Batch.TableSettings = platform::FormatSettings();
  Batch.Calendars = MarketCalendar;
  for (const auto& [Option, Target] : {std::pair{&Options.StandDate, &Batch.StandDate},
                                       std::pair{&Options.Horizon, &Batch.HorizonDate}}) {
    if (!Parser.isSet(*Option)) continue;
    const QString Text = Parser.value(*Option);
    *Target = IsoDate(Text);
    if (!*Target)
      return Usage(QStringLiteral("--%1 needs a date as YYYY-MM-DD, not '%2'.").arg(Option->names().first(), Text));
    // The dates that a file's stand date and horizon can take.
    if (!IsPickerDate(**Target))
      return Usage(QStringLiteral("--%1 '%2' is outside the dates that it can take, %3 to %4.")
                       .arg(Option->names().first(), Text, QString::fromStdString(IsoDateText(FirstPickerDay)),
                            QString::fromStdString(IsoDateText(LastPickerDay))));
  }
  if (Parser.isSet(Options.Year)) {
    const QString Text = Parser.value(Options.Year);
    for (int Index : {0, 1})
      if (Text.compare(QLatin1String(ConventionTexts[Index]), Qt::CaseInsensitive) == 0) Batch.Convention = Index;
    if (!Batch.Convention)
      return Usage(QStringLiteral("--year takes \"12 months\" or \"365 days\", not '%1'.").arg(Text));
  }
  double Liability = 0.0;
  if (Immunise) {
    const bool Given = Parser.isSet(Options.Liability);
    const QString Text = Given ? Parser.value(Options.Liability) : ListLiability;
    const QString Whose = Given ? QStringLiteral("The liability") : QStringLiteral("The list's liability");
    bool Ok = false;
    Liability = Text.trimmed().toDouble(&Ok);  // a point as the decimal mark, whatever the locale
    // A subnormal number holds too few digits to compute with.
    if (!Ok || !std::isfinite(Liability) || !(Liability >= std::numeric_limits<double>::min())) {
      // A positive number written in full that no double holds: say so,
      // not that it is no number.
      static const QRegularExpression Positive(QStringLiteral("^\\+?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
      const QRegularExpressionMatch Match = Positive.match(Text.trimmed());
      if (Match.hasMatch() && Match.captured(1).contains(QRegularExpression(QStringLiteral("[1-9]"))))
        return Usage(QStringLiteral("%1 '%2' lies beyond the range of numbers that Quillet computes with "
                                    "(about 2.2e-308 to 1.8e308).")
                         .arg(Whose, Text));
      if (Text.contains(QLatin1Char(',')))
        return Usage(QStringLiteral("%1 must be a positive number with a point as the decimal mark, "
                                    "whatever the language, and no grouping, not '%2'.")
                         .arg(Whose, Text));
      return Usage(QStringLiteral("%1 must be a positive number, not '%2'.").arg(Whose, Text));
    }
  }
  if (Names.isEmpty())
    return Usage(QStringLiteral("--%1 needs at least one schedule file.")
                     .arg(Results ? QStringLiteral("results") : QStringLiteral("immunise")));

  // Each file by the bytes that name it; the tables write the name as a
  // text cell.
  std::vector<std::string> Paths;
  Paths.reserve(static_cast<std::size_t>(Names.size()));
  for (const QString& Name : Names) Paths.push_back(ArgumentBytes(Name));
  TCommandLine Out = Finish(0, {}, {}, QStringLiteral("the table"));
  if (Results)
    Out.Table = [Paths = std::move(Paths), Batch](const TCommandLine::TWrite& Write) {
      return WriteResults(Paths, Batch, Write);
    };
  else
    Out.Table = [Paths = std::move(Paths), Batch, Liability,
                 Scenarios = Parser.isSet(Options.Scenarios)](const TCommandLine::TWrite& Write) {
      return WriteImmunisation(Paths, Batch, Liability, Scenarios, Write);
    };
  return Out;
}

}  // namespace

// A path is cut to its last part, so "/usr/bin/quillet" gives "quillet", also the fallback for a
// null or empty name. The name is set before the handler goes in, because HoldBack() reads it.
TDisplayStart::TDisplayStart(const char* Program) {
  DisplayProgram = Program ? QFileInfo(QString::fromLocal8Bit(Program)).fileName() : QString();
  if (DisplayProgram.isEmpty()) DisplayProgram = QStringLiteral("quillet");
  PassOn = qInstallMessageHandler(HoldBack);
}

void TDisplayStart::End() {
  // Clears the flag as it reads it, so a second call does nothing and the messages are passed on
  // once.
  if (!std::exchange(FWatching, false)) return;
  // The former handler goes back before the replay; a message raised meanwhile then reaches it
  // directly instead of being added to Held. The replay keeps the order of arrival.
  qInstallMessageHandler(PassOn);
  for (const THeldMessage& Message : std::exchange(Held, {})) {
    const QMessageLogContext Context(Message.File.constData(), Message.Line, Message.Function.constData(),
                                     Message.Category.constData());
    PassOn(Message.Type, Context, Message.Text);
  }
}

namespace {

// The program's options in a parser of its own; the parser reads one
// command line.
struct TOptionsParser {
  QCommandLineParser Parser;
  // Qt's built-in help option adds --help-all, which only process() can
  // answer, and process() ends the program itself; so --help is ours.
  const QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Displays help on commandline options.")};
  QCommandLineOption Version{QStringLiteral("version")};
  const TTableOptions Tables;

  TOptionsParser() {
    Parser.setApplicationDescription(QStringLiteral(
        "Solves a bond's yield to maturity, Macaulay duration and Square-M from its cash flows.\n"
        "Exit status: 0 when all is well; 1 when a FILE cannot be computed or no holding is found;\n"
        "2 for a wrong command line; 3 when standard output cannot be written (a full disk,\n"
        "a closed output, a broken pipe)."));
    Parser.addOption(Help);
    Version = Parser.addVersionOption();
    Parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("A schedule file (CSV) to open; with --results or --immunise, one or more to read, "
                       "schedule files or tables of bonds (CSV, one bond a line). "
                       "After --, every argument is a FILE."),
        QStringLiteral("[FILE]"));
    Parser.addOptions({Tables.Results, Tables.Immunise, Tables.Liability, Tables.List, Tables.Scenarios,
                       Tables.StandDate, Tables.Horizon, Tables.Year});
  }

  // The first option that the command line gives more than once, by its
  // long name.
  std::optional<QString> Repeated() const {
    const QStringList Given = Parser.optionNames();
    for (const QCommandLineOption* Option : {&Help, &Version, &Tables.Results, &Tables.Immunise, &Tables.Liability,
                                             &Tables.List, &Tables.Scenarios, &Tables.StandDate, &Tables.Horizon,
                                             &Tables.Year}) {
      const QStringList Names = Option->names();
      if (std::count_if(Given.begin(), Given.end(), [&](const QString& Name) { return Names.contains(Name); }) > 1)
        return Names.last();
    }
    return std::nullopt;
  }
};

}  // namespace

TCommandLine ParseCommandLine(const QStringList& Arguments) {
  const QString Program =
      Arguments.isEmpty() ? QStringLiteral("quillet") : QFileInfo(Arguments.first()).fileName();
  auto Usage = [&Program](const QString& Fault) {
    TCommandLine Out = Finish(UsageExitStatus, {}, UsageFault(Program, Fault));
    Out.Program = Program;
    return Out;
  };
  auto Answer = [&](TOptionsParser& Options) {
    QCommandLineParser& Parser = Options.Parser;
    if (const std::optional<QString> Name = Options.Repeated())
      return Usage(QStringLiteral("--%1 is given more than once.").arg(*Name));
    if (Parser.isSet(Options.Help)) {
      // The parser names the program from the application object; before
      // one exists it writes a placeholder instead.
      QString Text = Parser.helpText();
      if (!QCoreApplication::instance() && !Arguments.isEmpty())
        Text.replace(QStringLiteral("<executable_name>"), Arguments.first());
      return Finish(0, Text, {}, QStringLiteral("the help"));
    }
    if (Parser.isSet(Options.Version))
      return Finish(0, QCoreApplication::applicationName() + QLatin1Char(' ') +
                           QCoreApplication::applicationVersion() + QLatin1Char('\n'),
                    {}, QStringLiteral("the version"));
    const TTableOptions& Tables = Options.Tables;
    if (Parser.isSet(Tables.Results) || Parser.isSet(Tables.Immunise) || Parser.isSet(Tables.Liability) ||
        Parser.isSet(Tables.List) || Parser.isSet(Tables.Scenarios))
      return AnswerTables(Parser, Tables, Program);
    for (const QCommandLineOption* Option : {&Tables.StandDate, &Tables.Horizon, &Tables.Year})
      if (Parser.isSet(*Option))
        return Usage(QStringLiteral("--%1 is given with --results or --immunise only.").arg(Option->names().first()));
    const QStringList Files = Parser.positionalArguments();
    if (Files.size() > 1) return Usage(QStringLiteral("Unexpected argument '%1'.").arg(Files.at(1)));
    TCommandLine CommandLine;
    if (!Files.isEmpty()) CommandLine.File = Files.first();
    return CommandLine;
  };

  // The toolkit takes its options wherever they stand before "--".
  const QStringList Own = WithoutToolkitOptions(Arguments);
  TOptionsParser Options;
  if (!Options.Parser.parse(Own)) return Usage(Options.Parser.errorText());
  const TTableOptions& Tables = Options.Tables;
  const bool TableMode = !Options.Parser.isSet(Options.Help) && !Options.Parser.isSet(Options.Version) &&
                         (Options.Parser.isSet(Tables.Results) || Options.Parser.isSet(Tables.Immunise) ||
                          Options.Parser.isSet(Tables.Liability) || Options.Parser.isSet(Tables.List) ||
                          Options.Parser.isSet(Tables.Scenarios));
  TCommandLine CommandLine;
  if (TableMode && Own.size() != Arguments.size()) {
    // No window starts: the toolkit's options are none of ours, and every
    // argument after "--" is a file, as it is given.
    if (const std::optional<QString> Toolkit = FirstToolkitOption(Arguments))
      return Usage(QStringLiteral("Unknown option '%1'.").arg(*Toolkit));
    TOptionsParser AsGiven;
    if (!AsGiven.Parser.parse(Arguments)) return Usage(AsGiven.Parser.errorText());
    CommandLine = Answer(AsGiven);
  } else {
    CommandLine = Answer(Options);
  }
  CommandLine.Program = Program;
  return CommandLine;
}

int FinishCommandLine(const TCommandLine& CommandLine) {
  const QString Program = CommandLine.Program.isEmpty() ? QStringLiteral("quillet") : CommandLine.Program;
  try {
    int Status = CommandLine.ExitStatus;
    if (!CommandLine.Output.isEmpty() || CommandLine.Table) {
      TCheckedOutput Output(stdout);
      if (CommandLine.Table)
        Status = CommandLine.Table([&Output](std::string_view Text) { return Output.Write(PrintableText(Text)); });
      else
        Output.Write(TerminalText(CommandLine.Output));
      if (!Output.Close()) {
        Print(stderr, QStringLiteral("%1: cannot write %2: %3.\n")
                          .arg(Program,
                               CommandLine.OutputName.isEmpty() ? QStringLiteral("the output") : CommandLine.OutputName,
                               QString::fromStdString(Output.Fault())));
        return OutputFaultExitStatus;
      }
    }
    Print(stderr, CommandLine.Errors);
    return Status;
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  }
}

TCommandLine WithTableWritten(TCommandLine CommandLine) {
  if (!CommandLine.Table) return CommandLine;
  std::string Text;
  CommandLine.ExitStatus = CommandLine.Table([&Text](std::string_view Part) {
    Text += PrintableText(Part);
    return true;
  });
  CommandLine.Output = QString::fromStdString(Text);
  CommandLine.Table = nullptr;
  return CommandLine;
}

QStringList WithoutToolkitOptions(const QStringList& Arguments) {
  QStringList Left;
  for (qsizetype I = 0; I < Arguments.size();) {
    if (I > 0 && Arguments.at(I) == QLatin1String("--")) {
      Left += Arguments.sliced(I);
      break;
    }
    const qsizetype Width = ToolkitOptionWidth(Arguments, I);
    if (Width == 0) Left << Arguments.at(I);
    I += std::max<qsizetype>(Width, 1);
  }
  return Left;
}

int ToolkitArgumentCount(int Argc, const char* const* Argv) {
  for (int I = 1; I < Argc; ++I)
    if (Argv[I] && std::string_view(Argv[I]) == "--") return I;
  return Argc;
}

QStringList ArgumentsAfterToolkit(const QStringList& Left, int Argc, const char* const* Argv, int ToolkitArgc) {
  QStringList Arguments = Left;
  // Decoded as the application object decodes the others.
  for (int I = ToolkitArgc; I < Argc; ++I) Arguments << QString::fromLocal8Bit(Argv[I]);
  return Arguments;
}

QString ArgumentText(const char* Argument) {
  QString Text;
  std::string_view Bytes(Argument ? Argument : "");
  while (!Bytes.empty()) {
    const std::size_t Length = Utf8CharLength(Bytes);
    if (Length == 0) {
      Text += QChar(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(Bytes.front())));
      Bytes.remove_prefix(1);
    } else {
      Text += QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Length));
      Bytes.remove_prefix(Length);
    }
  }
  return Text;
}

std::string ArgumentBytes(const QString& Text) {
  std::string Bytes;
  qsizetype Start = 0;  // of the run of characters not yet written
  auto WriteRun = [&](qsizetype End) {
    Bytes += QStringView(Text).sliced(Start, End - Start).toUtf8().toStdString();
  };
  for (qsizetype I = 0; I < Text.size(); ++I) {
    const char16_t C = Text.at(I).unicode();
    const bool AfterHigh = I > 0 && QChar::isHighSurrogate(Text.at(I - 1).unicode());
    if (C >= 0xDC80 && C <= 0xDCFF && !AfterHigh) {
      WriteRun(I);
      Bytes += static_cast<char>(C - 0xDC00);
      Start = I + 1;
    }
  }
  WriteRun(Text.size());
  return Bytes;
}

std::optional<int> AnswerBeforeApplication(int Argc, const char* const* Argv) {
  try {
    QStringList Arguments;
    for (int I = 0; I < Argc; ++I) Arguments << ArgumentText(Argv[I]);
    const TCommandLine CommandLine = ParseCommandLine(Arguments);
    if (CommandLine.StartWindow) return std::nullopt;
    return FinishCommandLine(CommandLine);
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  }
}

}  // namespace quillet::ui
