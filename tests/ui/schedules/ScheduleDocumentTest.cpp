// File → Open Schedule…, Save Schedule and Save Schedule As… through the
// real menu, shortcuts and file dialog; the title, the question before
// changes are lost, dropped files and the file named at start-up.

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>
#include <sys/resource.h>

#include "tests/ui/schedules/ScheduleTestSupport.h"
#include "ui/schedules/KeptTerms.h"
#include "ui/schedules/ScheduleDocument.h"

using namespace quillet::test;

namespace {

const QByteArray kExampleFile =
    "Stand date,2000-10-21\nHorizon,2003-10-21\nPrice,98.37\nYear,12 months\nM2,yes\nDate,Payment\n"
    "2001-03-15,6\n2002-03-15,6\n2003-03-15,6\n2004-03-15,6\n2005-03-15,106\n";

const QStringList kExampleRows{"3/15/2001|6", "3/15/2002|6", "3/15/2003|6", "3/15/2004|6", "3/15/2005|106"};

QByteArray Contents(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(cannot be read)");
}

// The test program runs again as a child whose files cannot grow past a
// limit, as on a full disk: these name the limit and the file to save over.
const char* const kSizeLimitVariable = "QUILLET_TEST_FILE_SIZE_LIMIT";
const char* const kOldFileVariable = "QUILLET_TEST_OLD_FILE";

// From here on, a write past Bytes in a file fails with EFBIG ("File too
// large") instead of ending the process with SIGXFSZ.
void LimitFileSize(rlim_t Bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit Limit{};
  QCOMPARE(getrlimit(RLIMIT_FSIZE, &Limit), 0);
  Limit.rlim_cur = Bytes;
  QCOMPARE(setrlimit(RLIMIT_FSIZE, &Limit), 0);
}

}  // namespace

class ScheduleDocumentTest : public QObject {
  Q_OBJECT

 private:
  QPointer<TForm8> Form;
  std::unique_ptr<TStrayBoxGuard> Guard;
  std::unique_ptr<QTemporaryDir> Folder;

  quillet::ui::TMainMenu* Menu() const { return quillet::ui::MainMenuOf(*Form); }
  quillet::ui::TScheduleDocument* Document() const { return quillet::ui::ScheduleDocumentOf(*Form); }
  QString PathOf(const QString& Name) const { return Folder->filePath(Name); }

  // The example bond with Square-M over three years, calculated.
  void EnterAndCalculate() {
    EnterExampleBond(Form);
    SetSquareM(Form, true);
    SetPicker(Form, 'h', ExampleHorizon);
    Calculate(Form);
    QCOMPARE(Results(Form), (QStringList{"0.0742184", "3.8470711", "2.1097447"}));
  }

  void SaveAsWithKeys(const QString& Path) {
    const QString Title = AnswerFileDialog(Form, Path, [&] { Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); });
    QCOMPARE(Title, QStringLiteral("Save Schedule As"));
  }

  // The title once a file is open or saved; its mark comes with the next
  // turn of the event loop.
  void ExpectTitle(const QString& Name, bool Modified) {
    QCOMPARE(Form->windowTitle(), Name + QStringLiteral("[*] - Quillet 1.02"));
    QTRY_COMPARE(Form->isWindowModified(), Modified);
  }

 private slots:
  void init() {
    Guard = std::make_unique<TStrayBoxGuard>();
    Folder = std::make_unique<QTemporaryDir>();
    QVERIFY(Folder->isValid());
    Form = ShowAttachedWindow();
  }
  void cleanup() {
    EndWindowTest(Form, *Guard);
    Folder.reset();
  }

  void fileMenuHoldsTheCommandsBeforeExit() {
    QStringList Texts;
    for (QAction* Action : Menu()->FileMenu()->actions()) Texts << (Action->isSeparator() ? "-" : Action->text());
    QCOMPARE(Texts, (QStringList{"&Open Schedule…", "&Save Schedule", "Save Schedule &As…", "-", "E&xit"}));
    QCOMPARE(Document()->SaveAsAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    QCOMPARE(Form->windowTitle(), QStringLiteral("Quillet 1.02"));
  }

  // Save, New, Open and Calculate give the same figures again; the title
  // follows the file and its mark the changes.
  void saveNewOpenAndCalculateAgain() {
    EnterAndCalculate();
    // Save Schedule without a file asks for one.
    const QString Path = PathOf(QStringLiteral("bond.csv"));
    const QString Title = AnswerFileDialog(Form, Path, [&] { Key(Qt::Key_S, Qt::ControlModifier); });
    QCOMPARE(Title, QStringLiteral("Save Schedule As"));
    QCOMPARE(Contents(Path), kExampleFile);
    ExpectTitle(QStringLiteral("bond.csv"), false);

    AltKey(Form, 'n');
    ExpectTitle(QStringLiteral("bond.csv"), true);
    QCOMPARE(Form->NEdit1->Value(), 1);

    // Open with changes asks first; Discard goes on to the dialog.
    TBoxSeen Question;
    const QString OpenTitle = AnswerFileDialog(Form, Path, [&] {
      Question = AnswerWith(Form, QStringLiteral("Discard"), [&] { ChooseFromMenu(Form, 'f', Menu()->FileMenu(), 'o'); });
    });
    QCOMPARE(Question.Text, QStringLiteral("The inputs differ from bond.csv.\nSave the changes?"));
    QCOMPARE(Question.Buttons.size(), 3);
    QCOMPARE(OpenTitle, QStringLiteral("Open Schedule"));
    QTRY_COMPARE(GridTexts(Form), kExampleRows);
    QCOMPARE(Form->Edit4->text(), ExamplePrice);
    QVERIFY(Form->CheckBox1->isChecked());
    QCOMPARE(Form->DateTimePicker1->date(), ExampleStand);
    QCOMPARE(Form->DateTimePicker2->date(), ExampleHorizon);
    QCOMPARE(Form->Edit5->text(), QStringLiteral("3.0000000"));
    ExpectTitle(QStringLiteral("bond.csv"), false);
    Calculate(Form);
    QCOMPARE(Results(Form), (QStringList{"0.0742184", "3.8470711", "2.1097447"}));

    // Save Schedule As… asks every time, also with a file.
    TypePrice(Form, QStringLiteral("98.5"));
    ExpectTitle(QStringLiteral("bond.csv"), true);
    SaveAsWithKeys(PathOf(QStringLiteral("other.csv")));
    ExpectTitle(QStringLiteral("other.csv"), false);
    QVERIFY(Contents(PathOf(QStringLiteral("other.csv"))).contains("Price,98.5\n"));
    QCOMPARE(Contents(Path), kExampleFile);
  }

  // Save Schedule As… before any file proposes "bond.csv" in the documents
  // folder, or in the home folder where there is none; after one, that
  // file in its folder. Enter takes what it proposes.
  void saveAsProposesAFile_data() {
    QTest::addColumn<QString>("Opened");  // the file opened first, if any
    QTest::addColumn<bool>("HasDocuments");
    QTest::addColumn<QString>("Saved");
    QTest::newRow("documents folder") << "" << true << "home/Documents/bond.csv";
    QTest::newRow("no documents folder") << "" << false << "home/bond.csv";
    QTest::newRow("an opened file") << "elsewhere/mine.csv" << true << "elsewhere/mine.csv";
  }
  void saveAsProposesAFile() {
    QFETCH(QString, Opened);
    QFETCH(bool, HasDocuments);
    QFETCH(QString, Saved);
    const QByteArray Home = qgetenv("HOME"), Config = qgetenv("XDG_CONFIG_HOME");
    const auto Restore = qScopeGuard([&] {
      qputenv("HOME", Home);
      if (Config.isNull()) qunsetenv("XDG_CONFIG_HOME"); else qputenv("XDG_CONFIG_HOME", Config);
    });
    // A home of our own, with no folders of the user's named in its settings.
    QVERIFY(QDir(Folder->path()).mkpath(HasDocuments ? "home/Documents" : "home"));
    qputenv("HOME", QFile::encodeName(PathOf(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(PathOf(QStringLiteral("home/.config"))));
    if (!Opened.isEmpty()) {
      QVERIFY(QDir(Folder->path()).mkpath(QFileInfo(Opened).path()));
      WriteFile(PathOf(Opened), kExampleFile);
      QVERIFY(Document()->OpenFile(PathOf(Opened)));
      TypePrice(Form, QStringLiteral("97"));
    } else {
      EnterAndCalculate();
    }
    const QString Title = AnswerFileDialog(Form, {}, [&] { Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); });
    QCOMPARE(Title, QStringLiteral("Save Schedule As"));
    QCOMPARE(Document()->FilePath(), PathOf(Saved));
    QVERIFY(Contents(PathOf(Saved)).startsWith("Stand date,2000-10-21\n"));
    ExpectTitle(QFileInfo(Saved).fileName(), false);
  }

  // Dates long before 14 September 1752 open as the file has them, and
  // are saved again so.
  void earlyDatesOpenAsWritten() {
    const QString Path = PathOf(QStringLiteral("early.csv"));
    const QByteArray Early = "Stand date,1700-01-01\nHorizon,1750-06-30\nDate,Payment\n1751-03-15,6\n";
    WriteFile(Path, Early);
    const QString Title = AnswerFileDialog(Form, Path, [&] { Key(Qt::Key_O, Qt::ControlModifier); });
    QCOMPARE(Title, QStringLiteral("Open Schedule"));
    QTRY_COMPARE(Form->DateTimePicker1->date(), QDate(1700, 1, 1));
    QCOMPARE(Form->DateTimePicker2->date(), QDate(1750, 6, 30));
    QCOMPARE(Form->DateTimePicker1->text(), QStringLiteral("1/1/1700"));
    ExpectTitle(QStringLiteral("early.csv"), false);
    Key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(Contents(Path).startsWith("Stand date,1700-01-01\nHorizon,1750-06-30\n"));
  }

  // An opened file's rows and inputs are the user's change: results go.
  void openAfterCalculationEmptiesTheResults() {
    const QString Path = PathOf(QStringLiteral("two.csv"));
    WriteFile(Path, "Date,Payment\n2001-03-15,6\n2002-03-15,106\n");
    EnterAndCalculate();
    QVERIFY(Document()->OpenFile(Path));
    QCOMPARE(GridTexts(Form), (QStringList{"3/15/2001|6", "3/15/2002|106"}));
    QCOMPARE(Results(Form), (QStringList{QString(), QString(), QString()}));
    // A file of the two columns leaves the other inputs as they are.
    QCOMPARE(Form->Edit4->text(), ExamplePrice);
    QCOMPARE(Form->DateTimePicker1->date(), ExampleStand);
  }

  // The question on closing: Cancel keeps the window, Save writes the file
  // and closes; without a file nothing is asked.
  void closingWithChangesAsks() {
    const QString Path = PathOf(QStringLiteral("bond.csv"));
    EnterAndCalculate();
    SaveAsWithKeys(Path);
    TypePrice(Form, QStringLiteral("97"));

    TBoxSeen Seen = AnswerWith(Form, QStringLiteral("Cancel"), [&] { PressExit(Form); });
    QVERIFY(Seen.Shown);
    QCOMPARE(Seen.Buttons.size(), 3);
    QVERIFY(Form);
    QVERIFY(Form->isVisible());
    QCOMPARE(Form->Edit4->text(), QStringLiteral("97"));

    Seen = AnswerWith(Form, QStringLiteral("Save"), [&] { QVERIFY(Form->close()); });
    QVERIFY(Seen.Shown);
    QTRY_VERIFY(Form.isNull());
    QVERIFY(Contents(Path).contains("Price,97\n"));
  }

  void closingWithoutAFileOrChangesAsksNothing() {
    EnterExampleBond(Form);
    const TBoxSeen Seen = AnswerBoxes([&] { PressExit(Form); });
    QVERIFY(!Seen.Shown);
    QTRY_VERIFY(Form.isNull());
  }

  void closingAndDiscarding() {
    const QString Path = PathOf(QStringLiteral("bond.csv"));
    EnterAndCalculate();
    SaveAsWithKeys(Path);
    AltKey(Form, 'n');
    const TBoxSeen Seen = AnswerWith(Form, QStringLiteral("Discard"), [&] { Form->close(); });
    QVERIFY(Seen.Shown);
    QTRY_VERIFY(Form.isNull());
    QCOMPARE(Contents(Path), kExampleFile);
  }

  // Files that cannot be read are refused with the line and why, without
  // reading many megabytes, and nothing changes.
  void unreadableFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("Bytes");
    QTest::addColumn<QString>("Why");
    QTest::newRow("bad payment") << QByteArray("Date,Payment\n2001-03-15,6\n2002-03-15,six\n")
                                 << "Line 3, column 2: \"six\" is not a number.";
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "The file is not a text file.";
    QTest::newRow("stand date before the pickers' first")
        << QByteArray("Horizon,1750-06-30\nStand date,0050-01-01\nDate,Payment\n1751-03-15,6\n")
        << "Line 2, column 2: \"0050-01-01\" is outside the dates that the stand date can take, 0100-01-01 to "
           "9999-12-31.";
    QByteArray Rows = "Date,Payment\n";
    for (int I = 0; I < 201; ++I) Rows += "2001-03-15,6\n";
    QTest::newRow("201 rows") << Rows << "Line 202: The schedule would have more than 200 rows.";
    QTest::newRow("many megabytes") << QByteArray(64 * 1024 * 1024, '6')
                                    << "The file is too large to be a schedule (more than 1 MiB).";
  }
  void unreadableFilesAreRefused() {
    QFETCH(QByteArray, Bytes);
    QFETCH(QString, Why);
    const QString Path = PathOf(QStringLiteral("bad.csv"));
    WriteFile(Path, Bytes);
    EnterAndCalculate();
    QElapsedTimer Clock;
    Clock.start();
    TBoxSeen Seen;
    const QString Title = AnswerFileDialog(Form, Path, [&] {
      Seen = Answer(Form, [&] { Key(Qt::Key_O, Qt::ControlModifier); });
    });
    QCOMPARE(Title, QStringLiteral("Open Schedule"));
    QCOMPARE(Seen.Title, QStringLiteral("Warning"));
    QCOMPARE(Seen.Text, "bad.csv cannot be opened; nothing was changed.\n" + Why);
    QCOMPARE(GridTexts(Form), kExampleRows);
    QCOMPARE(Results(Form), (QStringList{"0.0742184", "3.8470711", "2.1097447"}));
    QCOMPARE(Form->windowTitle(), QStringLiteral("Quillet 1.02"));
  }

  // A file that cannot be reached is refused with the system's reason
  // where it is not simply missing.
  void unreachableFilesSayWhy_data() {
    QTest::addColumn<QString>("Name");
    QTest::addColumn<QString>("Why");
    QTest::newRow("missing") << "missing.csv" << "The file does not exist.";
    QTest::newRow("dangling link") << "dangling.csv" << "The file does not exist.";
    QTest::newRow("loop of links") << "loop1.csv" << "Too many levels of symbolic links.";
    QTest::newRow("under a file") << "plain.csv/bond.csv" << "Not a directory.";
    QTest::newRow("a folder") << "folder.csv" << "It is not a file.";
  }
  void unreachableFilesSayWhy() {
    QFETCH(QString, Name);
    QFETCH(QString, Why);
    QVERIFY(QFile::link(PathOf(QStringLiteral("missing.csv")), PathOf(QStringLiteral("dangling.csv"))));
    QVERIFY(QFile::link(PathOf(QStringLiteral("loop2.csv")), PathOf(QStringLiteral("loop1.csv"))));
    QVERIFY(QFile::link(PathOf(QStringLiteral("loop1.csv")), PathOf(QStringLiteral("loop2.csv"))));
    WriteFile(PathOf(QStringLiteral("plain.csv")), kExampleFile);
    QVERIFY(QDir(Folder->path()).mkdir(QStringLiteral("folder.csv")));
    EnterAndCalculate();
    const TBoxSeen Seen = Answer(Form, [&] { QVERIFY(!Document()->OpenFile(PathOf(Name))); });
    QCOMPARE(Seen.Text, QFileInfo(Name).fileName() + " cannot be opened; nothing was changed.\n" + Why);
    QCOMPARE(GridTexts(Form), kExampleRows);
  }

  // A save that fails says why and keeps the inputs and the mark; a
  // schedule that could not be opened again is not saved.
  void failedSavesKeepTheInputs() {
    const QString Path = PathOf(QStringLiteral("gone/bond.csv"));
    QVERIFY(QDir(Folder->path()).mkdir(QStringLiteral("gone")));
    EnterAndCalculate();
    SaveAsWithKeys(Path);
    QVERIFY(QDir(PathOf(QStringLiteral("gone"))).removeRecursively());
    TypePrice(Form, QStringLiteral("97"));
    TBoxSeen Seen = Answer(Form, [&] { Key(Qt::Key_S, Qt::ControlModifier); });
    QVERIFY(Seen.Text.startsWith(QStringLiteral("The schedule is not saved in bond.csv; the inputs stay as they are.\n")));
    QCOMPARE(Form->Edit4->text(), QStringLiteral("97"));
    ExpectTitle(QStringLiteral("bond.csv"), true);

    TypeCell(Form, 1, 3, QStringLiteral("3/35/2003"));
    QVERIFY(QDir(Folder->path()).mkdir(QStringLiteral("gone")));
    Seen = Answer(Form, [&] { Key(Qt::Key_S, Qt::ControlModifier); });
    QCOMPARE(Seen.Text, QStringLiteral("The schedule is not saved in bond.csv; the inputs stay as they are.\n"
                                       "Row 3: the date \"3/35/2003\" cannot be read as a date."));
    QVERIFY(!QFile::exists(Path));
  }

  // Save Schedule As… over a file where writing fails part way (here a
  // file-size limit; a full disk fails the same way) says why, keeps the
  // old file whole and the inputs marked as unsaved, and leaves no
  // temporary file. The test program runs itself again as the child that
  // the limit holds, for this function and row.
  void writeFailureKeepsTheOldFile_data() {
    QTest::addColumn<int>("Limit");
    QTest::newRow("nothing can be written") << 0;
    QTest::newRow("cut within a line") << 100;
  }
  void writeFailureKeepsTheOldFile() {
    QFETCH(int, Limit);
    if (qEnvironmentVariableIsSet(kSizeLimitVariable)) {
      const QString Old = qEnvironmentVariable(kOldFileVariable);
      QVERIFY(Document()->OpenFile(Old));
      TypePrice(Form, QStringLiteral("97"));
      ExpectTitle(QStringLiteral("old.csv"), true);
      LimitFileSize(qEnvironmentVariableIntValue(kSizeLimitVariable));
      TBoxSeen Seen;
      const QString Title = AnswerFileDialog(Form, Old, [&] {
        Seen = AnswerWith(Form, QStringLiteral("OK"), [&] { Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); });
      });
      QCOMPARE(Title, QStringLiteral("Save Schedule As"));
      QCOMPARE(Seen.Title, QStringLiteral("Warning"));
      QCOMPARE(Seen.Text, QStringLiteral("The schedule is not saved in old.csv; the inputs stay as they are.\n"
                                         "File too large.\n"));
      QCOMPARE(Form->Edit4->text(), QStringLiteral("97"));
      ExpectTitle(QStringLiteral("old.csv"), true);
      return;
    }
    const QString Old = PathOf(QStringLiteral("old.csv"));
    WriteFile(Old, kExampleFile);
    QVERIFY(Limit < kExampleFile.size());
    QProcess Child;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(kSizeLimitVariable, QString::number(Limit));
    Environment.insert(kOldFileVariable, Old);
    // The toolkit's own settings and caches, which the limit would cut too,
    // are the child's own.
    Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), PathOf(QStringLiteral("config")));
    Environment.insert(QStringLiteral("XDG_CACHE_HOME"), PathOf(QStringLiteral("cache")));
    Child.setProcessEnvironment(Environment);
    Child.setProcessChannelMode(QProcess::MergedChannels);
    Child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("%1:%2").arg(QTest::currentTestFunction(), QTest::currentDataTag())});
    QVERIFY(Child.waitForFinished(120000));
    QCOMPARE(Contents(Old), kExampleFile);
    QCOMPARE(QDir(Folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.csv"});
    const QByteArray Report = Child.readAll();
    QVERIFY2(Child.exitStatus() == QProcess::NormalExit && Child.exitCode() == 0, Report.constData());
    QVERIFY2(Report.contains("PASS   : ScheduleDocumentTest::writeFailureKeepsTheOldFile"), Report.constData());
  }

  // A drag goes to the control under it that takes drops (the window
  // where none does); a file dropped on the price field opens too, though
  // file managers offer its name as text as well.
  void droppedFileOpens_data() {
    QTest::addColumn<QString>("Target");
    QTest::newRow("the window's frame") << "Form8";
    QTest::newRow("the price") << "Edit4";
  }
  void droppedFileOpens() {
    QFETCH(QString, Target);
    const QString Path = PathOf(QStringLiteral("dropped.csv"));
    WriteFile(Path, kExampleFile);
    QMimeData Data;
    Data.setUrls({QUrl::fromLocalFile(Path)});
    Data.setText(Path);
    QWidget* Under = Target == Form->objectName() ? Form.data() : Form->findChild<QWidget*>(Target);
    QVERIFY(Under && Under->acceptDrops());
    const QPoint At = Under == Form ? Form->Bevel2->geometry().center() : Under->rect().center();
    QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Under, &Enter);
    QVERIFY(Enter.isAccepted());
    QDropEvent Drop(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Under, &Drop);
    QVERIFY(Drop.isAccepted());
    QTRY_COMPARE(GridTexts(Form), kExampleRows);
    QCOMPARE(Form->Edit4->text(), ExamplePrice);
    ExpectTitle(QStringLiteral("dropped.csv"), false);
  }

  // "quillet FILE": the file opens after the start-up's steps (New would
  // otherwise empty its grid).
  void fileNamedAtStartUpOpensAfterFormShow() {
    DisposeWindow(Form);
    const QString Path = PathOf(QStringLiteral("start.csv"));
    WriteFile(Path, kExampleFile);
    Form = ShowMainWindow([&](TForm8& Window) {
      quillet::ui::Attach(Window);
      quillet::ui::OpenScheduleAtStartUp(Window, Path);
    });
    QTRY_COMPARE(GridTexts(Form), kExampleRows);
    ExpectTitle(QStringLiteral("start.csv"), false);
    QCOMPARE(Form->ComboBox1->currentIndex(), 0);
    Calculate(Form);
    QCOMPARE(Results(Form), (QStringList{"0.0742184", "3.8470711", "2.1097447"}));
  }

  // A file's titles and further column, which the window does not show:
  // Save Schedule with nothing changed writes nothing; a change writes
  // them back, a row's cells with the row; where a row holding such cells
  // is gone, saving over the file asks first.
  void titlesAndFurtherColumnsAreKept() {
    const QByteArray Titles = "Bond,Anleihe f\xC3\xBCr Kunde Meier\nNote,bought through broker X\n";
    const QByteArray Rows = "2001-03-15,6,coupon 1\n2002-03-15,106,coupon 2\n";
    const QByteArray Mine = Titles + "Date,Payment,Comment\n" + Rows;
    const QString Path = PathOf(QStringLiteral("mine.csv"));
    WriteFile(Path, Mine);
    const QDateTime Old = QDateTime::currentDateTimeUtc().addDays(-3);
    {
      QFile File(Path);
      QVERIFY(File.open(QIODevice::ReadWrite));
      QVERIFY(File.setFileTime(Old, QFileDevice::FileModificationTime));
    }
    auto Changed = [&] { return QFileInfo(Path).fileTime(QFileDevice::FileModificationTime); };
    QCOMPARE(AnswerFileDialog(Form, Path, [&] { Key(Qt::Key_O, Qt::ControlModifier); }),
             QStringLiteral("Open Schedule"));
    QTRY_COMPARE(GridTexts(Form), (QStringList{"3/15/2001|6", "3/15/2002|106"}));
    ExpectTitle(QStringLiteral("mine.csv"), false);

    TBoxSeen Seen = AnswerBoxes([&] { Key(Qt::Key_S, Qt::ControlModifier); });
    QVERIFY(!Seen.Shown);
    QCOMPARE(Contents(Path), Mine);
    QCOMPARE(Changed(), Old);

    // A changed price: the inputs are written among the file's own lines.
    const QByteArray Inputs = "Stand date," + Form->DateTimePicker1->date().toString(Qt::ISODate).toLatin1() +
                              "\nHorizon," + Form->DateTimePicker2->date().toString(Qt::ISODate).toLatin1() +
                              "\nPrice,97\nYear,12 months\nM2,no\n";
    TypePrice(Form, QStringLiteral("97"));
    ExpectTitle(QStringLiteral("mine.csv"), true);
    Key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(Contents(Path), Titles + Inputs + "Date,Payment,Comment\n" + Rows);
    ExpectTitle(QStringLiteral("mine.csv"), false);

    // An edited payment keeps its row's comment; a row added has none.
    TypeCell(Form, 2, 1, QStringLiteral("6.5"));
    SetPeriods(Form, 3);
    TypeCell(Form, 1, 3, QStringLiteral("3/15/2003"));
    TypeCell(Form, 2, 3, QStringLiteral("1"));
    Key(Qt::Key_S, Qt::ControlModifier);
    const QByteArray Three = Titles + Inputs + "Date,Payment,Comment\n2001-03-15,6.5,coupon 1\n"
                             "2002-03-15,106,coupon 2\n2003-03-15,1\n";
    QCOMPARE(Contents(Path), Three);

    // The row with "coupon 2" gone: Cancel writes nothing, Save As… keeps
    // the old file whole, Save and drop them writes without the cell.
    SetPeriods(Form, 1);
    const QString Question = QStringLiteral("mine.csv has the column Comment, which Quillet does not keep:\n"
                                            "Row 2 of the file has cells there but is no longer a row of the schedule.");
    Seen = AnswerWith(Form, QStringLiteral("Cancel"), [&] { Key(Qt::Key_S, Qt::ControlModifier); });
    QCOMPARE(Seen.Text, Question);
    Seen.Buttons.sort();  // in the order of the platform's button layout
    QCOMPARE(Seen.Buttons, (QStringList{"Cancel", "Save As…", "Save and drop them"}));
    QCOMPARE(Contents(Path), Three);
    ExpectTitle(QStringLiteral("mine.csv"), true);

    const QString Other = PathOf(QStringLiteral("other.csv"));
    QCOMPARE(AnswerFileDialog(Form, Other, [&] {
               Seen = AnswerWith(Form, QStringLiteral("Save As…"), [&] { Key(Qt::Key_S, Qt::ControlModifier); });
             }),
             QStringLiteral("Save Schedule As"));
    QCOMPARE(Seen.Text, Question);
    QCOMPARE(Contents(Path), Three);
    const QByteArray Dropped = Titles + Inputs + "Date,Payment,Comment\n2001-03-15,6.5,coupon 1\n";
    QCOMPARE(Contents(Other), Dropped);
    ExpectTitle(QStringLiteral("other.csv"), false);

    // Back in mine.csv, the same change; this time the cell goes.
    QVERIFY(Document()->OpenFile(Path));
    SetPeriods(Form, 1);
    Seen = AnswerWith(Form, QStringLiteral("Save and drop them"), [&] { Key(Qt::Key_S, Qt::ControlModifier); });
    QCOMPARE(Seen.Text, Question);
    QCOMPARE(Contents(Path), Dropped);
    ExpectTitle(QStringLiteral("mine.csv"), false);
  }

  // A line that names no input but holds a value is refused, naming it;
  // the window's own label for the price reads as the price.
  void aLineThatNamesNoInputIsRefused() {
    const QString Path = PathOf(QStringLiteral("prise.csv"));
    WriteFile(Path, "Bond,X\nPrise,99\nDate,Payment\n2001-03-15,106\n");
    EnterAndCalculate();
    TBoxSeen Seen;
    QCOMPARE(AnswerFileDialog(Form, Path, [&] { Seen = Answer(Form, [&] { Key(Qt::Key_O, Qt::ControlModifier); }); }),
             QStringLiteral("Open Schedule"));
    QVERIFY(Seen.Text.startsWith(QStringLiteral("prise.csv cannot be opened; nothing was changed.\n"
                                                "Line 2, column 1: \"Prise\" names no input; an input's line begins "
                                                "with Stand date, Horizon (or Inv.Horizon), Price (or Spot Price), ")));
    QCOMPARE(Form->Edit4->text(), ExamplePrice);
    WriteFile(Path, "Bond,X\nSpot Price,99\nDate,Payment\n2001-03-15,106\n");
    QVERIFY(Document()->OpenFile(Path));
    QCOMPARE(Form->Edit4->text(), QStringLiteral("99"));
    QCOMPARE(GridTexts(Form), QStringList{"3/15/2001|106"});
  }

  // The coupon terms go with the file: read, written, counted in the
  // title's mark; a change of the grid by hand keeps them, a paste, New
  // and a file without terms drop them.
  void couponTermsGoWithTheFile() {
    const QByteArray Terms = "Maturity,2005-03-15\nCoupon rate,6\nCoupons a year,1\nFace,100\nEnd of month,no\n"
                             "Accrual,30/360\n";
    const QByteArray WithTerms = kExampleFile.left(kExampleFile.indexOf("Date,")) + Terms +
                                 kExampleFile.mid(kExampleFile.indexOf("Date,"));
    const QString Path = PathOf(QStringLiteral("terms.csv"));
    WriteFile(Path, WithTerms);
    QVERIFY(Document()->OpenFile(Path));
    QTRY_COMPARE(GridTexts(Form), kExampleRows);
    ExpectTitle(QStringLiteral("terms.csv"), false);
    const quillet::ui::TKeptTerms* Kept = quillet::ui::KeptTermsOf(*Form);
    QVERIFY(Kept->Terms() && Kept->Terms()->Basis == quillet::TAccrualBasis::Thirty360);
    QVERIFY(!Kept->GridChanged());

    // A hand change keeps them, and is known; undone, nothing differs.
    TypeCell(Form, 2, 2, QStringLiteral("6.5"));
    QVERIFY(Kept->Terms());
    QVERIFY(Kept->GridChanged());
    ExpectTitle(QStringLiteral("terms.csv"), true);
    TypeCell(Form, 2, 2, QStringLiteral("6"));
    ExpectTitle(QStringLiteral("terms.csv"), false);

    // Saved as another file, they are written again.
    SaveAsWithKeys(PathOf(QStringLiteral("again.csv")));
    QCOMPARE(Contents(PathOf(QStringLiteral("again.csv"))), WithTerms);

    // A paste of the same payment drops them: the inputs now differ.
    QGuiApplication::clipboard()->setText(QStringLiteral("6"));
    ClickCell(Form, 2, 2);
    QTest::keyClick(Form->StringGrid1, Qt::Key_V, Qt::ControlModifier);
    QTRY_VERIFY(!Kept->Terms());
    QCOMPARE(GridTexts(Form), kExampleRows);
    ExpectTitle(QStringLiteral("again.csv"), true);
    Key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(Contents(PathOf(QStringLiteral("again.csv"))), kExampleFile);

    // New drops them; a file of the format without terms opens without.
    QVERIFY(Document()->OpenFile(Path));
    QVERIFY(Kept->Terms());
    AltKey(Form, 'n');
    QTRY_VERIFY(!Kept->Terms());
    QVERIFY(Document()->OpenFile(Path));
    QVERIFY(Kept->Terms());
    QVERIFY(Document()->OpenFile(PathOf(QStringLiteral("again.csv"))));
    QVERIFY(!Kept->Terms());
    ExpectTitle(QStringLiteral("again.csv"), false);
  }
};

QUILLET_WINDOW_TEST_MAIN(ScheduleDocumentTest)
#include "ScheduleDocumentTest.moc"
