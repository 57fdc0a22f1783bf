// File → Open Schedule…, Save Schedule and Save Schedule As… through the
// real menu, shortcuts and file dialog; the title, the question before
// changes are lost, dropped files and the file named at start-up.

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "ScheduleTestSupport.h"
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

void Write(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  QVERIFY(File.open(QIODevice::WriteOnly));
  File.write(Bytes);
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

  // An opened file's rows and inputs are the user's change: results go.
  void openAfterCalculationEmptiesTheResults() {
    const QString Path = PathOf(QStringLiteral("two.csv"));
    Write(Path, "Date,Payment\n2001-03-15,6\n2002-03-15,106\n");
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
    Write(Path, Bytes);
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
    Write(Path, kExampleFile);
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
    Write(Path, kExampleFile);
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

  // The coupon terms go with the file: read, written, counted in the
  // title's mark; a change of the grid by hand keeps them, a paste, New
  // and a file without terms drop them.
  void couponTermsGoWithTheFile() {
    const QByteArray Terms = "Maturity,2005-03-15\nCoupon rate,6\nCoupons a year,1\nFace,100\nEnd of month,no\n"
                             "Accrual,30/360\n";
    const QByteArray WithTerms = kExampleFile.left(kExampleFile.indexOf("Date,")) + Terms +
                                 kExampleFile.mid(kExampleFile.indexOf("Date,"));
    const QString Path = PathOf(QStringLiteral("terms.csv"));
    Write(Path, WithTerms);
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
