// The command line as the program reads it: what starts the window, what
// prints and ends, the faults of a wrong command line with status 2, and
// the watch over the display's opening; the tables of many files the same
// on one core and on all, their results handed on in order.
// The program's own run of these cases is in tests/install/.

#include <QTemporaryDir>
#include <QThreadPool>
#include <atomic>
#include <cstdio>
#include <new>

#include "tests/ui/UiTestSupport.h"
#include "ui/CommandLine.h"
#include "ui/DesktopIdentity.h"
#include "ui/ParallelCandidates.h"

using quillet::ui::ParseCommandLine;
using quillet::ui::TCommandLine;
using quillet::ui::WithoutToolkitOptions;

namespace {
// Gives the last test a category of its own to log under, so it can tell a passed-on message that
// kept its category from one that fell back to "default".
Q_LOGGING_CATEGORY(PlatformCategory, "qt.qpa.plugin")
}

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once, before the first test. It sets the application name and version, the same two words
  // that the version rows below expect in the output.
  void initTestCase() { quillet::ui::SetDesktopIdentity(); }

  void withoutArgumentsTheWindowStarts() {
    const TCommandLine CommandLine = ParseCommandLine({QStringLiteral("/usr/bin/quillet")});
    QVERIFY(CommandLine.StartWindow);
    QCOMPARE(CommandLine.ExitStatus, 0);
    QVERIFY(CommandLine.Output.isEmpty());
    QVERIFY(CommandLine.Errors.isEmpty());
  }

  // One file may follow the options (after "--" also one whose name
  // begins with a dash); the window starts and opens it.
  void aFileStartsTheWindowWithIt_data() {
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<QString>("File");
    QTest::newRow("a file") << QStringList{QStringLiteral("bond.csv")} << QStringLiteral("bond.csv");
    QTest::newRow("after --") << QStringList{QStringLiteral("--"), QStringLiteral("--odd.csv")}
                              << QStringLiteral("--odd.csv");
    QTest::newRow("a toolkit's option after --") << QStringList{QStringLiteral("--"), QStringLiteral("-reverse")}
                                                 << QStringLiteral("-reverse");
  }
  void aFileStartsTheWindowWithIt() {
    QFETCH(QStringList, Arguments);
    QFETCH(QString, File);
    const TCommandLine CommandLine = ParseCommandLine(QStringList{QStringLiteral("quillet")} + Arguments);
    QVERIFY(CommandLine.StartWindow);
    QCOMPARE(CommandLine.File, File);
    QVERIFY(CommandLine.Errors.isEmpty());
  }

  void optionsThatPrintAndEnd_data() {
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<QStringList>("OutputHolds");
    // A list with one entry is compared with the whole output, final line break included. A longer
    // list such as Help names fragments that must each occur somewhere.
    const QStringList Version{QStringLiteral("Quillet 1.02\n")};
    const QStringList Help{QStringLiteral("Usage: "), QStringLiteral("[options] [FILE]"),
                           QStringLiteral("-h, --help"), QStringLiteral("-v, --version"),
                           QStringLiteral("yield to maturity")};
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << Version;
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << Version;
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << Help;
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << Help;
    // Help still prints and ends with status 0 when an argument follows; that argument neither
    // starts the window as a file nor becomes a fault.
    QTest::newRow("--help before an argument")
        << QStringList{QStringLiteral("--help"), QStringLiteral("extra")} << Help;
  }
  void optionsThatPrintAndEnd() {
    QFETCH(QStringList, Arguments);
    QFETCH(QStringList, OutputHolds);
    const TCommandLine CommandLine = ParseCommandLine(QStringList{QStringLiteral("quillet")} + Arguments);
    QVERIFY(!CommandLine.StartWindow);
    QCOMPARE(CommandLine.ExitStatus, 0);
    QVERIFY(CommandLine.Errors.isEmpty());
    // One entry means an exact match, so anything printed besides the version line fails here; the
    // loop alone would let it pass.
    if (OutputHolds.size() == 1) QCOMPARE(CommandLine.Output, OutputHolds.first());
    for (const QString& Part : OutputHolds) QVERIFY2(CommandLine.Output.contains(Part), qPrintable(Part));
  }

  void wrongCommandLines_data() {
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<QString>("Fault");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")}
                                    << QStringLiteral("Unknown option 'frobnicate'.");
    QTest::newRow("unknown short options") << QStringList{QStringLiteral("-xz")}
                                           << QStringLiteral("Unknown options: x, z.");
    QTest::newRow("a value to an option that takes none")
        << QStringList{QStringLiteral("--version=2")}
        << QStringLiteral("Unexpected value after '--version'.");
    QTest::newRow("a second file") << QStringList{QStringLiteral("bond.csv"), QStringLiteral("other.csv")}
                                   << QStringLiteral("Unexpected argument 'other.csv'.");
    QTest::newRow("an option after a file after --")
        << QStringList{QStringLiteral("--"), QStringLiteral("bond.csv"), QStringLiteral("--version")}
        << QStringLiteral("Unexpected argument '--version'.");
    // An option given twice takes neither value.
    QTest::newRow("a repeated option")
        << QString("--results --year=12_months --year 365_days a.csv").replace('_', ' ').split(' ')
        << QStringLiteral("--year is given more than once.");
    QTest::newRow("a repeated option by both its names") << QString("-v --version").split(' ')
                                                         << QStringLiteral("--version is given more than once.");
    QTest::newRow("a repeated flag") << QString("--results --results a.csv").split(' ')
                                     << QStringLiteral("--results is given more than once.");
    // No window starts: the toolkit's options are unknown options.
    QTest::newRow("a toolkit's option with a value in a table")
        << QString("--results a.csv -display :99 b.csv").split(' ') << QStringLiteral("Unknown option 'display'.");
    QTest::newRow("a toolkit's flag in a table") << QString("--immunise --liability 5 --reverse a.csv").split(' ')
                                                 << QStringLiteral("Unknown option 'reverse'.");
    QTest::newRow("a toolkit's option after =") << QString("-style=fusion --results a.csv").split(' ')
                                                << QStringLiteral("Unknown option 'style'.");
    // The dates that a file's stand date and horizon can take.
    QTest::newRow("a stand date before the year 100")
        << QString("--results --stand-date 0099-12-31 a.csv").split(' ')
        << QStringLiteral("--stand-date '0099-12-31' is outside the dates that it can take, 0100-01-01 to 9999-12-31.");
    QTest::newRow("a horizon in the year 1") << QString("--results --horizon 0001-01-01 a.csv").split(' ')
                                             << QStringLiteral(
                                                    "--horizon '0001-01-01' is outside the dates that it can take, "
                                                    "0100-01-01 to 9999-12-31.");
    QTest::newRow("a decimal comma") << QString("--immunise --liability 1,5 a.csv").split(' ')
                                     << QStringLiteral(
                                            "The liability must be a positive number with a point as the decimal "
                                            "mark, whatever the language, and no grouping, not '1,5'.");
    for (const char* Subnormal : {"4.9e-324", "2.2e-308"})
      QTest::newRow(Subnormal) << QString("--immunise --liability %1 a.csv").arg(Subnormal).split(' ')
                               << QStringLiteral("The liability '%1' lies beyond the range of numbers that Quillet "
                                                 "computes with (about 2.2e-308 to 1.8e308).")
                                      .arg(Subnormal);
  }
  void wrongCommandLines() {
    QFETCH(QStringList, Arguments);
    QFETCH(QString, Fault);
    const TCommandLine CommandLine =
        ParseCommandLine(QStringList{QStringLiteral("/opt/bin/quillet")} + Arguments);
    QVERIFY(!CommandLine.StartWindow);
    QCOMPARE(CommandLine.ExitStatus, 2);
    QVERIFY(CommandLine.Output.isEmpty());
    QCOMPARE(CommandLine.Errors, QStringLiteral("quillet: ") + Fault +
                                     QStringLiteral("\nTry 'quillet --help' for the options it accepts.\n"));
  }

  // In the tables, every argument after "--" is a file, as it is given;
  // the smallest normal double is a liability.
  void afterTwoDashesEveryArgumentIsAFile() {
    const TCommandLine CommandLine = quillet::ui::WithTableWritten(ParseCommandLine(
        QString("quillet --immunise --liability 2.3e-308 -- -reverse -style fusion --help").split(' ')));
    QVERIFY(!CommandLine.StartWindow);
    QCOMPARE(CommandLine.ExitStatus, 1);
    QCOMPARE(CommandLine.Errors, QString());
    for (const char* Name : {"'-reverse", "'-style", "fusion", "'--help"})
      QVERIFY2(CommandLine.Output.contains(QStringLiteral("\n%1,Cannot be read: The file does not exist.,")
                                               .arg(QLatin1String(Name))),
               qPrintable(CommandLine.Output));
  }

  // The program's arguments keep their bytes, UTF-8 or not; a file named
  // by bytes that are not UTF-8 is read, and its name written with them
  // escaped.
  void anArgumentKeepsItsBytes() {
    // U+10080 is written by a pair of surrogates whose second is one of
    // those that stand for a byte.
    for (const QByteArray& Bytes : {QByteArray("Caf\xC3\xA9.csv"), QByteArray("lat\xE9.csv"),
                                    QByteArray("\xF0\x90\x82\x80"), QByteArray("\xED\xA0\x80\xC3"),
                                    QByteArray("\xF0\x90\x82\x80\x80")})
      QCOMPARE(quillet::ui::ArgumentBytes(quillet::ui::ArgumentText(Bytes.constData())), Bytes.toStdString());
    QCOMPARE(quillet::ui::ArgumentText("Caf\xC3\xA9"), QStringLiteral("Caf\u00E9"));

    QTemporaryDir Folder;
    const std::string Path = QFile::encodeName(Folder.path()).toStdString() + "/lat\xE9.csv";
    std::FILE* File = std::fopen(Path.c_str(), "wb");
    QVERIFY(File);
    std::fputs("Stand date,2020-01-01\nPrice,90\nDate,Payment\n2021-01-01,100\n", File);
    QCOMPARE(std::fclose(File), 0);
    const TCommandLine CommandLine = quillet::ui::WithTableWritten(ParseCommandLine(
        {QStringLiteral("quillet"), QStringLiteral("--results"), quillet::ui::ArgumentText(Path.c_str())}));
    std::remove(Path.c_str());  // a name that the folder's own removal cannot spell
    QVERIFY2(CommandLine.Output.contains(QStringLiteral("/lat\\xE9.csv,ok,")), qPrintable(CommandLine.Output));
    QCOMPARE(CommandLine.ExitStatus, 0);
  }

  // What the application object may take (Qt 6.4, on X11 and elsewhere),
  // with its values: the rest is the command line that is read before that
  // object exists; nothing of ours is ever taken.
  void theToolkitsOptionsAreLeftToIt_data() {
    QTest::addColumn<QString>("Arguments");
    QTest::addColumn<QString>("Left");
    QTest::newRow("a value after the platform") << "-platform offscreen bond.csv" << "bond.csv";
    QTest::newRow("two dashes") << "--platform offscreen --reverse bond.csv" << "bond.csv";
    QTest::newRow("flags") << "-reverse -widgetcount -nograb --frobnicate" << "--frobnicate";
    QTest::newRow("a value after =") << "-style=fusion --stylesheet=a.qss -v" << "-v";
    QTest::newRow("X11's, a value like an option") << "-display :1 -title -x -name q -h" << "-h";
    QTest::newRow("none after --") << "-reverse -- -style fusion bond.csv" << "-- -style fusion bond.csv";
    QTest::newRow("ours and unknown ones stay")
        << "--version=2 -platform=offscreen --styles a -xz" << "--version=2 -platform=offscreen --styles a -xz";
    QTest::newRow("a missing value at the end") << "bond.csv -qwindowgeometry" << "bond.csv";
  }
  void theToolkitsOptionsAreLeftToIt() {
    QFETCH(QString, Arguments);
    QFETCH(QString, Left);
    const QString Program = QStringLiteral("quillet");
    QCOMPARE(WithoutToolkitOptions(QStringList{Program} + Arguments.split(QLatin1Char(' '))),
             QStringList{Program} + Left.split(QLatin1Char(' ')));
  }

  // The application object is given the arguments before "--" alone, and
  // what it leaves of them comes back with every argument from "--" on:
  // after "--" a toolkit's option (-reverse) is a file, also where the
  // window starts; a second one is an unexpected argument.
  void theToolkitSeesNothingAfterTheEndOfTheOptions() {
    const char* const Argv[] = {"quillet", "-style", "fusion", "--", "-reverse", nullptr};
    const int Argc = 5;
    QCOMPARE(quillet::ui::ToolkitArgumentCount(Argc, Argv), 3);
    const char* const Plain[] = {"quillet", "-reverse", "bond.csv", nullptr};
    QCOMPARE(quillet::ui::ToolkitArgumentCount(3, Plain), 3);
    const char* const EndFirst[] = {"--", "--", nullptr};  // the program's name is never the end
    QCOMPARE(quillet::ui::ToolkitArgumentCount(2, EndFirst), 1);
    // What the application object left of "quillet -style fusion".
    const QStringList Arguments =
        quillet::ui::ArgumentsAfterToolkit({QStringLiteral("quillet")}, Argc, Argv, 3);
    QCOMPARE(Arguments, (QStringList{"quillet", "--", "-reverse"}));
    const TCommandLine CommandLine = ParseCommandLine(Arguments);
    QVERIFY(CommandLine.StartWindow);
    QCOMPARE(CommandLine.File, QStringLiteral("-reverse"));
    const TCommandLine Two = ParseCommandLine(QString("quillet -- -reverse bond.csv").split(' '));
    QCOMPARE(Two.ExitStatus, quillet::ui::UsageExitStatus);
    QVERIFY2(Two.Errors.startsWith(QStringLiteral("quillet: Unexpected argument 'bond.csv'.")),
             qPrintable(Two.Errors));
  }

  // A start that opens its display loses none of the messages that the
  // start held back: they come at the end, in order, with their category.
  void aStartThatSucceedsPassesItsMessagesOn() {
    // Static because the message handler is a plain function pointer: its lambda can capture
    // nothing and reaches only static storage. It is cleared so that each run starts empty.
    static QStringList Seen;
    Seen.clear();
    // Installed before the display start is created, so that the messages it passes on at its end
    // arrive here.
    const QtMessageHandler Before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext& Context, const QString& Text) {
          Seen << QString::fromLatin1(Context.category) + QStringLiteral(": ") + Text;
        });
    {
      quillet::ui::TDisplayStart Start("/usr/bin/quillet");
      qCWarning(PlatformCategory) << "first";
      qInfo("second");
      // Both messages are still held back at this point; only End() lets them through.
      QVERIFY(Seen.isEmpty());
      Start.End();
      QCOMPARE(Seen, (QStringList{"qt.qpa.plugin: first", "default: second"}));
      // After End() a message goes straight to the handler again.
      qInfo("after");
    }
    qInstallMessageHandler(Before);
    // Counted once Start has been destroyed: first, second and after make 3, so its destructor
    // must not deliver the held messages a second time.
    QCOMPARE(Seen.size(), 3);
  }

  // The tables of many files, their lines in order, are the same line for
  // line on one thread and on all: files that compute, that warn, whose
  // yield is negative, that are no schedule or are missing.
  void theTablesAreTheSameOnOneCoreAndOnAll() {
    QTemporaryDir Folder;
    QVERIFY(Folder.isValid());
    QStringList Names;
    for (int K = 0; K < 240; ++K) {
      const QString Name = Folder.filePath(QStringLiteral("bond-%1.csv").arg(K));
      Names << Name;
      if (K % 7 == 6) continue;  // missing
      QByteArray Text = "Stand date,2020-01-01\nHorizon,2025-01-01\nPrice," +
                        QByteArray::number(K % 5 == 4 ? 500 : 80 + K % 17) + "\nDate,Payment\n";
      for (int Year = 1; Year <= 1 + K % 12; ++Year)
        Text += QByteArray::number(2020 + (K % 11 == 3 && Year == 2 ? 0 : Year)) + "-01-01," +
                QByteArray::number(Year == 1 + K % 12 ? 100 + K % 9 : 1 + K % 9) + "\n";
      if (K % 13 == 5) Text = "Dear reader,\nthis is a letter.\n";
      QFile File(Name);
      QVERIFY(File.open(QIODevice::WriteOnly));
      File.write(Text);
    }
    QThreadPool* Pool = QThreadPool::globalInstance();
    const int Cores = Pool->maxThreadCount();
    for (const QStringList& Options : {QStringList{QStringLiteral("--results")},
                                       QStringList{QStringLiteral("--immunise"), QStringLiteral("--liability"),
                                                   QStringLiteral("1000")}}) {
      const QStringList Arguments = QStringList{QStringLiteral("quillet")} + Options + Names;
      Pool->setMaxThreadCount(1);
      const TCommandLine One = quillet::ui::WithTableWritten(ParseCommandLine(Arguments));
      Pool->setMaxThreadCount(std::max(Cores, 4));
      const TCommandLine All = quillet::ui::WithTableWritten(ParseCommandLine(Arguments));
      Pool->setMaxThreadCount(Cores);
      QCOMPARE(All.ExitStatus, One.ExitStatus);
      const QStringList OneLines = One.Output.split(QLatin1Char('\n')), AllLines = All.Output.split(QLatin1Char('\n'));
      QCOMPARE(AllLines.size(), OneLines.size());
      QVERIFY(OneLines.size() > Names.size());
      for (qsizetype K = 0; K < OneLines.size(); ++K) QCOMPARE(AllLines[K], OneLines[K]);
      for (const char* Outcome : {",ok,", ",Date on row 2 should be bigger", "Error: The yield is negative", ",Cannot be read: The file does"})
        QVERIFY2(One.Output.contains(QLatin1String(Outcome)), Outcome);
    }
  }

  // The tasks on all cores hand their results on in order; those not yet
  // handed on stay within a bounded number however many there are; a task
  // that throws stops the rest, after every result before it.
  void resultsAreHandedOnInOrderAndFewAreKept() {
    static std::atomic<int> Live = 0;
    struct TCounted {
      std::size_t Index = 0;
      explicit TCounted(std::size_t I) : Index(I) { ++Live; }
      TCounted(TCounted&& Other) noexcept : Index(Other.Index) { ++Live; }
      TCounted& operator=(TCounted&&) = default;
      ~TCounted() { --Live; }
    };
    QThreadPool Pool;
    Pool.setMaxThreadCount(4);
    constexpr std::size_t Count = 20000;
    std::size_t Next = 0;
    int MostLive = 0;
    quillet::ui::ComputeInOrder<TCounted>(
        Count, [](std::size_t I) { return TCounted(I); },
        [&](std::size_t I, TCounted&& Result) {
          QCOMPARE(I, Next);
          QCOMPARE(Result.Index, Next);
          ++Next;
          MostLive = std::max(MostLive, Live.load());
        },
        &Pool);
    QCOMPARE(Next, Count);
    QCOMPARE(Live.load(), 0);
    QVERIFY2(MostLive <= 2 * (64 + 16 * 4) + 8, qPrintable(QString::number(MostLive)));

    Next = 0;
    bool Thrown = false;
    try {
      quillet::ui::ComputeInOrder<TCounted>(
          Count,
          [](std::size_t I) {
            if (I == 3000) throw std::bad_alloc();
            return TCounted(I);
          },
          [&](std::size_t I, TCounted&&) { QCOMPARE(I, Next++); }, &Pool);
    } catch (const std::bad_alloc&) {
      Thrown = true;
    }
    QVERIFY(Thrown);
    QCOMPARE(Next, std::size_t{3000});
    QCOMPARE(Live.load(), 0);
  }
};

QUILLET_WINDOW_TEST_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
