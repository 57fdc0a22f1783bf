// The Immunisation window driven through the real menu bar, buttons, file
// dialog, drops and keys: two zero-coupon bonds around the horizon, whose
// exact mix is known in closed form; the main window's bond as the first
// candidate; files that cannot take part, each with its reason; the list
// file; a thousand files of 200 rows; ten thousand candidates cancelled,
// added to and given a liability.

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "core/measures/Measures.h"
#include "tests/ui/schedules/ScheduleTestSupport.h"
#include "ui/charts/ScenarioChart.h"
#include "ui/charts/ScenarioPanel.h"
#include "ui/immunisation/ImmunisationChart.h"
#include "ui/immunisation/ImmunisationWindow.h"

using namespace quillet::test;
using quillet::ui::TImmunisationWindow;

namespace {

const QDate Stand(2025, 1, 15);
const QDate Horizon(2030, 1, 15);  // H = 5 years

// A schedule file of payments on whole years from the stand date, priced
// at the yield given: its duration is known in closed form.
QByteArray ScheduleFile(const std::vector<std::pair<int, double>>& Payments, double Yield,
                        const QString& StandDate = QStringLiteral("2025-01-15")) {
  double Price = 0;
  for (const auto& [Years, Amount] : Payments) Price += Amount * std::pow(1 + Yield, -Years);
  QByteArray Text = "Stand date," + StandDate.toUtf8() + "\nHorizon,2030-01-15\nPrice," +
                    QByteArray::number(Price, 'g', 17) + "\nYear,12 months\nM2,yes\nDate,Payment\n";
  for (const auto& [Years, Amount] : Payments)
    Text += QByteArray::number(2025 + Years) + "-01-15," + QByteArray::number(Amount, 'g', 17) + "\n";
  return Text;
}

// A bond of the README's worked example: annual coupons from 2026 to its
// maturity year (none for a strip), at its quoted price.
QByteArray ExampleBond(double Coupon, int MaturityYear, const char* Price) {
  QByteArray Text = QByteArray("Stand date,2025-01-15\nHorizon,2030-01-15\nPrice,") + Price +
                    "\nYear,12 months\nM2,yes\nDate,Payment\n";
  for (int Year = 2026; Year <= MaturityYear; ++Year)
    if (Coupon > 0 || Year == MaturityYear)
      Text += QByteArray::number(Year) + "-01-15," + QByteArray::number(Coupon + (Year == MaturityYear ? 100 : 0)) + "\n";
  return Text;
}

double Number(const QString& Text) {
  bool Ok = false;
  const double Value = Text.toDouble(&Ok);
  return Ok ? Value : std::nan("");
}

}  // namespace

class ImmunisationWindowTest : public QObject {
  Q_OBJECT

 private:
  QPointer<TForm8> Form;
  std::unique_ptr<TStrayBoxGuard> Guard;
  QTemporaryDir Dir;

  TImmunisationWindow* Window() const { return quillet::ui::ImmunisationWindowOf(*Form); }
  QTableWidget* Table() const { return Window()->findChild<QTableWidget*>(QStringLiteral("CandidateTable")); }
  template <class T = QLineEdit>
  T* Child(const char* Name) const { return Window()->findChild<T*>(QLatin1String(Name)); }
  QString Cell(int Row, int Col) const { return Table()->item(Row, Col) ? Table()->item(Row, Col)->text() : QString(); }
  QString Path(const char* Name) const { return Dir.filePath(QLatin1String(Name)); }

  // The main window valued at the stand date and horizon of the files;
  // Ctrl+I opens the window.
  void OpenWindow() {
    SetPicker(Form, 's', Stand);
    SetPicker(Form, 'h', Horizon);
    Key(Qt::Key_I, Qt::ControlModifier);
    QVERIFY(Window());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Window()));
  }

  void WaitUntilShown() {
    QTRY_VERIFY_WITH_TIMEOUT(!Window()->Computing(), 120000);
    QCOMPARE(Child<QLabel>("PortfolioNote")->text().contains(QStringLiteral("Computing")), false);
  }

  // Files dropped on the window, as from a file manager.
  void Drop(const QStringList& Paths) {
    QMimeData Data;
    QList<QUrl> Urls;
    for (const QString& P : Paths) Urls << QUrl::fromLocalFile(P);
    Data.setUrls(Urls);
    const QPoint Where = Window()->rect().center();
    QDragEnterEvent Enter(Where, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window(), &Enter);
    QVERIFY(Enter.isAccepted());
    QDropEvent DropEvent(Where, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window(), &DropEvent);
    QVERIFY(DropEvent.isAccepted());
  }

  // Clicks Add Files… and, in the real file dialog, types the names of
  // files of the test's folder and presses Return.
  void AddThroughDialog(const QStringList& Names) {
    bool Typed = false;
    QTimer Watch;
    Watch.setInterval(20);
    connect(&Watch, &QTimer::timeout, [&] {
      auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (Typed || !Dialog || !Dialog->isVisible()) return;
      Typed = true;
      Dialog->setDirectory(Dir.path());
      auto* Name = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QStringList Quoted;
      for (const QString& N : Names) Quoted << QLatin1Char('"') + N + QLatin1Char('"');
      QTimer::singleShot(0, Name, [Name, Quoted] {
        QTest::keyClicks(Name, Quoted.join(QLatin1Char(' ')));
        QTest::keyClick(Name, Qt::Key_Return);
      });
    });
    Watch.start();
    Click(Child<QPushButton>("AddFilesButton"));
    QVERIFY(Typed);
  }

  void TypeLiability(const QString& Text) {
    QLineEdit* Field = Child("LiabilityEdit");
    Field->setFocus();
    Field->selectAll();
    if (Text.isEmpty())
      QTest::keyClick(Field, Qt::Key_Delete);
    else
      QTest::keyClicks(Field, Text);
  }

 private slots:
  void initTestCase() {
    QVERIFY(Dir.isValid());
    WriteFile(Path("zero-2028.csv"), ScheduleFile({{3, 100}}, 0.05));
    WriteFile(Path("zero-2033.csv"), ScheduleFile({{8, 100}}, 0.05));
    WriteFile(Path("zero-2026.csv"), ScheduleFile({{1, 100}}, 0.05));
    WriteFile(Path("other-stand.csv"), ScheduleFile({{3, 100}}, 0.05, QStringLiteral("2024-01-15")));
    WriteFile(Path("not-a-schedule.csv"), "Dear reader,\nthis is a letter.\n");
    WriteFile(Path("tiny.csv"), "Stand date,2025-01-15\nPrice,1e-10\nDate,Payment\n2026-01-15,5\n");
    WriteFile(Path("zero-2028-at-2.csv"), ScheduleFile({{3, 100}}, 0.02));
    WriteFile(Path("zero-2033-at-9.csv"), ScheduleFile({{8, 100}}, 0.09));
    QVERIFY(QDir(Dir.path()).mkdir(QStringLiteral("folder.csv")));
  }
  void init() {
    Guard = std::make_unique<TStrayBoxGuard>();
    Form = ShowAttachedWindow();
  }
  void cleanup() { EndWindowTest(Form, *Guard); }

  // Two zero-coupon bonds at 3 and 8 years with the same yield, the horizon
  // at 5: the exact mix holds (8 - 5) / (8 - 3) = 0.6 of the value in the
  // first, and the sum to invest is L / 1.05^5.
  void immunisesWithTwoZeroCouponBonds() {
    OpenWindow();
    QCOMPARE(Window()->windowTitle(), QStringLiteral("Immunisation - Quillet"));
    // Every control has a name for screen readers, and every access key
    // leads to one control.
    QCOMPARE(UnnamedControls(Window()), QStringList());
    QCOMPARE(RepeatedAccessKeys(Window()), QStringList());
    QVERIFY(Form->screen()->availableGeometry().contains(Window()->frameGeometry()));
    QCOMPARE(Table()->rowCount(), 0);  // the main window's grid is empty

    AddThroughDialog({QStringLiteral("zero-2028.csv"), QStringLiteral("zero-2033.csv")});
    WaitUntilShown();
    QCOMPARE(Table()->rowCount(), 2);
    QCOMPARE(Cell(0, 0), QStringLiteral("zero-2028.csv"));
    QCOMPARE(Cell(0, 1), QStringLiteral("ok"));
    QVERIFY(std::abs(Number(Cell(0, 4)) - 3) < 1e-12);
    QVERIFY(std::abs(Number(Cell(1, 4)) - 8) < 1e-12);
    QVERIFY(std::abs(Number(Cell(0, 6)) - 0.6) < 1e-9);
    QVERIFY(std::abs(Number(Cell(1, 6)) - 0.4) < 1e-9);
    const double Sum = 100 * std::pow(1.05, -5);
    QVERIFY(std::abs(Number(Child("SumToInvestField")->text()) - Sum) < 1e-9);
    QVERIFY(std::abs(Number(Child("PortfolioDurationField")->text()) - 5) < 1e-9);
    QVERIFY(std::abs(Number(Child("PortfolioYieldField")->text()) - 0.05) < 1e-12);
    // Units: the value over the price, 0.6 / 1.05^2 of the first bond.
    QVERIFY(std::abs(Number(Cell(0, 8)) - 0.6 * std::pow(1.05, -2)) < 1e-9);
    QVERIFY(std::abs(Number(Cell(0, 7)) - 0.6 * Sum) < 1e-9);
    auto* Chart = Window()->findChild<quillet::ui::TImmunisationChart*>();
    QCOMPARE(Chart->Picture()->Points.size(), std::size_t(2));
    QVERIFY(Chart->Picture()->MixSquareM.has_value());

    // The liability typed: twice the sum; not a number or not above zero,
    // the reason beside the field and no portfolio.
    TypeLiability(QStringLiteral("200"));
    QVERIFY(std::abs(Number(Child("SumToInvestField")->text()) - 2 * Sum) < 1e-9);
    QVERIFY(std::abs(Number(Cell(0, 7)) - 1.2 * Sum) < 1e-9);
    for (const QString& Bad : {QStringLiteral("-5"), QStringLiteral("0"), QStringLiteral("ten"), QString()}) {
      TypeLiability(Bad);
      QVERIFY2(Child<QLabel>("LiabilityReason")->isVisible(), qPrintable(Bad));
      QVERIFY(!Child<QLabel>("LiabilityReason")->text().isEmpty());
      QCOMPARE(Child("SumToInvestField")->text(), QString());
      QCOMPARE(Cell(0, 6), QString());
      QVERIFY(std::abs(Number(Cell(0, 4)) - 3) < 1e-12);  // the candidates keep their figures
      // The reason, the note and the valuation are read as shown.
      QCOMPARE(LabelsReadOtherwise(Window()), QStringList());
    }
    TypeLiability(QStringLiteral("100"));
    QVERIFY(!Child<QLabel>("LiabilityReason")->isVisible());

    // Copy: the table as tab-separated lines, the files with their paths.
    QGuiApplication::clipboard()->clear();
    Click(Child<QPushButton>("CopyButton"));
    const QStringList Lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(Lines.size(), 3);
    QCOMPARE(Lines[0], QStringLiteral("File\tOutcome\tPrice\tYield\tD\tSquare-M\tWeight\tValue\tUnits"));
    QCOMPARE(Lines[1].split(QLatin1Char('\t')).size(), 9);
    QCOMPARE(Lines[1].split(QLatin1Char('\t'))[0], Path("zero-2028.csv"));
    QCOMPARE(Lines[2].split(QLatin1Char('\t'))[6], Cell(1, 6));

    // Removed, the 8-year bond leaves no holding of duration 5: the
    // reason names the one left (the window as tall as on a screen with
    // room).
    Window()->resize(Window()->width(), 700);
    QTest::mouseClick(Table()->viewport(), Qt::LeftButton, {}, Table()->visualItemRect(Table()->item(1, 0)).center());
    QVERIFY(Child<QPushButton>("RemoveButton")->isEnabled());
    Click(Child<QPushButton>("RemoveButton"));
    QCOMPARE(Table()->rowCount(), 1);
    QCOMPARE(Cell(0, 0), QStringLiteral("zero-2028.csv"));
    QCOMPARE(Child("SumToInvestField")->text(), QString());
    QVERIFY2(Child<QLabel>("PortfolioNote")->text().contains(QStringLiteral("zero-2028.csv")),
             qPrintable(Child<QLabel>("PortfolioNote")->text()));
    // The reason, several lines long, shows whole: its label is as tall
    // as its wrapped lines.
    QLabel* Note = Child<QLabel>("PortfolioNote");
    QTRY_VERIFY2(Note->height() >= Note->heightForWidth(Note->width()),
                 qPrintable(QStringLiteral("%1 pixels high of %2").arg(Note->height()).arg(Note->heightForWidth(Note->width()))));
  }

  // A bond whose tiny price leaves its figures open (five due in a year at
  // 1e-10) shows them with the reason in place of "ok", and takes no part:
  // the two zero-coupon bonds are held as without it.
  void figuresThatThePriceDoesNotDetermineTakeNoPart() {
    OpenWindow();
    Drop({Path("tiny.csv"), Path("zero-2028.csv"), Path("zero-2033.csv")});
    WaitUntilShown();
    QCOMPARE(Table()->rowCount(), 3);
    QCOMPARE(Cell(0, 1), QString::fromUtf8(quillet::UndeterminedFiguresText));
    QVERIFY(Number(Cell(0, 4)) > 1.5);  // the duration as the main window shows it
    for (int Col = 6; Col <= 8; ++Col) QCOMPARE(Cell(0, Col), QString());
    QVERIFY(std::abs(Number(Cell(1, 6)) - 0.6) < 1e-9);
    QVERIFY(std::abs(Number(Cell(2, 6)) - 0.4) < 1e-9);
    QCOMPARE(Window()->findChild<quillet::ui::TImmunisationChart*>()->Picture()->Points.size(), std::size_t(2));
  }

  // Bonds of different yields: the picture marks the holding with the
  // Square-M that the Portfolio field shows, every digit, not the linear
  // programme's estimate.
  void pictureShowsTheHoldingsOwnSquareM() {
    OpenWindow();
    Drop({Path("zero-2028-at-2.csv"), Path("zero-2033-at-9.csv")});
    WaitUntilShown();
    const QString Field = Child("PortfolioSquareMField")->text();
    QVERIFY(!Field.isEmpty());
    const auto* Chart = Window()->findChild<quillet::ui::TImmunisationChart*>();
    QVERIFY(Chart->Picture() && Chart->Picture()->MixSquareM);
    QCOMPARE(*Chart->Picture()->MixSquareM, Number(Field));
    QVERIFY(Window()->Holding()->LinearSquareM != Number(Field));
  }

  // The main window's bond is the first candidate and follows its
  // inputs; files that cannot take part say why in their rows, and none
  // is written to; another stand date in the main window recomputes.
  // A bond callable in three years at par, priced at a premium: its worst
  // is the call, and it is a candidate by its cash flows to the call, as
  // its row says.
  void aCallableBondIsTakenToItsWorstCall() {
    std::vector<std::pair<int, double>> Flows;
    for (int Year = 1; Year <= 10; ++Year) Flows.push_back({Year, Year == 10 ? 106 : 6});
    QByteArray Text = ScheduleFile(Flows, 0.05);
    Text.replace("Date,Payment\n",
                 "Maturity,2035-01-15\nCoupon rate,6\nIssue date,2024-01-15\nCall,2028-01-15,100\nDate,Payment\n");
    WriteFile(Path("callable.csv"), Text);
    OpenWindow();
    Drop({Path("callable.csv")});
    WaitUntilShown();
    QCOMPARE(Table()->rowCount(), 1);
    QCOMPARE(Cell(0, 1), QStringLiteral("ok (to call 1/15/2028)"));
    const double D = Number(Cell(0, 4));
    QVERIFY2(D > 2.5 && D < 3, qPrintable(Cell(0, 4)));  // three years of cash flows, not ten
  }

  void mainBondFirstAndBadFilesWithReasons() {
    OpenWindow();
    // A five-year zero-coupon bond in the main window: D = H alone.
    Form->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form.data()));
    EnterBond(Form, Stand, {{"1/15/2030", "100"}}, QString::number(100 * std::pow(1.05, -5), 'g', 17));
    SetPicker(Form, 'h', Horizon);
    QTRY_COMPARE(Table()->rowCount(), 1);
    QCOMPARE(Cell(0, 0), QStringLiteral("This window's bond"));
    QVERIFY(std::abs(Number(Cell(0, 6)) - 1) < 1e-12);

    const QByteArray Before = [this] {
      QFile F(Path("zero-2028.csv"));
      return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }();
    Drop({Path("zero-2028.csv"), Path("missing.csv"), Path("folder.csv"), Path("other-stand.csv"),
          Path("not-a-schedule.csv")});
    WaitUntilShown();
    QCOMPARE(Table()->rowCount(), 6);
    QCOMPARE(Cell(1, 1), QStringLiteral("ok"));
    QVERIFY2(Cell(2, 1).contains(QStringLiteral("does not exist")), qPrintable(Cell(2, 1)));
    QVERIFY2(Cell(3, 1).contains(QStringLiteral("folder")), qPrintable(Cell(3, 1)));
    QVERIFY2(Cell(4, 1).contains(QStringLiteral("2024-01-15")), qPrintable(Cell(4, 1)));
    QVERIFY2(Cell(5, 1).startsWith(QStringLiteral("Cannot be read")), qPrintable(Cell(5, 1)));
    for (int Row = 2; Row < 6; ++Row) QCOMPARE(Cell(Row, 4), QString());
    // The window's bond alone is held.
    QVERIFY(std::abs(Number(Cell(0, 6)) - 1) < 1e-12);

    // Another stand date in the main window: every file is refused now,
    // and the window's bond moves with it.
    Form->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form.data()));
    SetPicker(Form, 's', QDate(2025, 1, 16));
    WaitUntilShown();
    QTRY_VERIFY2(Cell(1, 1).contains(QStringLiteral("2025-01-16")), qPrintable(Cell(1, 1)));
    QCOMPARE(Cell(0, 0), QStringLiteral("This window's bond"));
    // Another convention likewise.
    SetPicker(Form, 's', Stand);
    ChooseYear(Form, QStringLiteral("365 days"));
    WaitUntilShown();
    QTRY_VERIFY2(Cell(1, 1).contains(QStringLiteral("365 days")), qPrintable(Cell(1, 1)));
    QFile After(Path("zero-2028.csv"));
    QVERIFY(After.open(QIODevice::ReadOnly));
    QCOMPARE(After.readAll(), Before);

    // A horizon before the stand date: the window's bond leaves the table,
    // and the window says why.
    ChooseYear(Form, QStringLiteral("12 months"));
    SetPicker(Form, 'h', QDate(2024, 1, 15));
    WaitUntilShown();
    QTRY_VERIFY(Cell(0, 0) != QStringLiteral("This window's bond"));
    const QString Valuation = Child<QLabel>("ValuationLabel")->text();
    QVERIFY2(Valuation.contains(QStringLiteral("This window's bond takes no part: For M2")), qPrintable(Valuation));
  }

  // The file that the main window opened, added too, is one candidate, by
  // its name; changed in the main window, the bond is a candidate of its
  // own again, until it is saved to that file.
  void theMainWindowsFileIsOneCandidate() {
    WriteFile(Path("own.csv"), ScheduleFile({{5, 100}}, 0.05));
    QCOMPARE(AnswerFileDialog(Form, Path("own.csv"), [&] { Key(Qt::Key_O, Qt::ControlModifier); }),
             QStringLiteral("Open Schedule"));
    QTRY_COMPARE(Form->Edit4->text().isEmpty(), false);
    OpenWindow();
    QTRY_COMPARE(Table()->rowCount(), 1);
    QCOMPARE(Cell(0, 0), QStringLiteral("This window's bond"));

    AddThroughDialog({QStringLiteral("zero-2028.csv"), QStringLiteral("own.csv")});
    WaitUntilShown();
    QCOMPARE(Table()->rowCount(), 2);
    QCOMPARE(Cell(0, 0), QStringLiteral("zero-2028.csv"));
    QCOMPARE(Cell(1, 0), QStringLiteral("own.csv"));
    // D = H = 5: the bond alone is held, as its file.
    QVERIFY(std::abs(Number(Cell(1, 6)) - 1) < 1e-12);
    QCOMPARE(Cell(0, 6), QString());  // not held
    QCOMPARE(Window()->Figures().size(), std::size_t(2));

    // Another price in the main window: another bond, listed first.
    Form->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form.data()));
    TypePrice(Form, QStringLiteral("80"));
    QTRY_COMPARE(Table()->rowCount(), 3);
    QCOMPARE(Cell(0, 0), QStringLiteral("This window's bond"));
    QCOMPARE(Cell(0, 2), QStringLiteral("80"));
    QVERIFY(Cell(2, 2) != QStringLiteral("80"));

    // Saved to the file, it is the file again, with the file's new figures.
    Key(Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(Cell(1, 2), QStringLiteral("80"));
    WaitUntilShown();
    QCOMPARE(Table()->rowCount(), 2);
    QCOMPARE(Cell(1, 0), QStringLiteral("own.csv"));
  }

  // The list file keeps the liability and the files relative to its
  // folder; opened again it gives the same candidates. A list that does
  // not begin with the liability is refused and changes nothing.
  void listFileRoundTrip() {
    OpenWindow();
    Drop({Path("zero-2028.csv"), Path("zero-2033.csv")});
    WaitUntilShown();
    TypeLiability(QStringLiteral("250.5"));
    QString Error;
    QVERIFY2(Window()->SaveList(Path("list.csv"), Error), qPrintable(Error));
    QFile Saved(Path("list.csv"));
    QVERIFY(Saved.open(QIODevice::ReadOnly));
    QCOMPARE(Saved.readAll(), QByteArray("Liability,250.5\nzero-2028.csv\nzero-2033.csv\n"));

    WriteFile(Path("bad-list.csv"), "zero-2028.csv\n");
    QVERIFY(!Window()->OpenList(Path("bad-list.csv"), Error));
    QVERIFY2(Error.contains(QStringLiteral("Liability,100")), qPrintable(Error));
    QCOMPARE(Table()->rowCount(), 2);

    TypeLiability(QStringLiteral("1"));
    Click(Table()->viewport());
    QVERIFY(Window()->OpenList(Path("list.csv"), Error));
    WaitUntilShown();
    QCOMPARE(Child("LiabilityEdit")->text(), QStringLiteral("250.5"));
    QCOMPARE(Table()->rowCount(), 2);
    QVERIFY(std::abs(Number(Child("SumToInvestField")->text()) - 250.5 * std::pow(1.05, -5)) < 1e-9);

    // Save List… proposes the list just opened, in its folder.
    QString Proposed;
    QTimer Watch;
    Watch.setInterval(20);
    connect(&Watch, &QTimer::timeout, [&] {
      auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!Dialog || !Dialog->isVisible()) return;
      Watch.stop();
      Proposed = QDir(Dialog->directory()).filePath(Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text());
      Dialog->reject();
    });
    Watch.start();
    Click(Child<QPushButton>("SaveListButton"));
    QCOMPARE(Proposed, QFileInfo(Path("list.csv")).absoluteFilePath());

    // The liability in the field as typed: its shortest digits, no exponent.
    for (const auto& [Written, Shown] : {std::pair{"0.1", "0.1"}, std::pair{"1e21", "1000000000000000000000"}}) {
      WriteFile(Path("small-list.csv"), QByteArray("Liability,") + Written + "\nzero-2028.csv\n");
      QVERIFY2(Window()->OpenList(Path("small-list.csv"), Error), qPrintable(Error));
      QCOMPARE(Child("LiabilityEdit")->text(), QLatin1String(Shown));
      QVERIFY(!Child<QLabel>("LiabilityReason")->isVisible());
    }
  }

  // A table of bonds adds each of its bonds, priced by its quote at the
  // main window's stand date: two zero-coupon bonds at 3 and 8 years as
  // above, a row that cannot be read and one that settles on another day,
  // each with its reason; the list names the table once.
  void tableOfBondsAddsItsBonds() {
    OpenWindow();
    WriteFile(Path("bonds.csv"),
              "Name;Maturity;Coupon rate;Quoted price;Trade date;Settlement days\n"
              "Short;2028-01-15;0;" + QByteArray::number(100 * std::pow(1.05, -3), 'g', 17).replace('.', ',') +
                  ";;\n"
              "Wrong;2033-01-15;abc;90;;\n"
              "Long;2033-01-15;0;" + QByteArray::number(100 * std::pow(1.05, -8), 'g', 17) + ";2025-01-13;2\n"
              "Early;2033-01-15;0;70;2025-01-10;2\n");
    AddThroughDialog({QStringLiteral("bonds.csv")});
    WaitUntilShown();
    QCOMPARE(Table()->rowCount(), 4);
    QCOMPARE(Cell(0, 0), QStringLiteral("bonds.csv:2 Short"));
    QCOMPARE(Cell(0, 1), QStringLiteral("ok"));
    QCOMPARE(Cell(1, 0), QStringLiteral("bonds.csv:3 Wrong"));
    QCOMPARE(Cell(1, 1), QStringLiteral("Cannot be read: line 3: Coupon rate: The coupon rate \"abc\" is not a number."));
    QCOMPARE(Cell(2, 1), QStringLiteral("ok"));
    QCOMPARE(Cell(3, 1),
             QStringLiteral("line 5: The bond settles on 2025-01-14, not on the stand date in force, 2025-01-15."));
    QVERIFY(std::abs(Number(Cell(0, 4)) - 3) < 1e-12);
    QVERIFY(std::abs(Number(Cell(2, 4)) - 8) < 1e-12);
    QVERIFY(std::abs(Number(Cell(0, 6)) - 0.6) < 1e-9);
    QCOMPARE(Table()->item(0, 0)->data(Qt::UserRole).toString(), Path("bonds.csv") + QStringLiteral(":2"));

    // One removed, the others stay; the list names the table once.
    QTest::mouseClick(Table()->viewport(), Qt::LeftButton, {}, Table()->visualItemRect(Table()->item(1, 0)).center());
    Click(Child<QPushButton>("RemoveButton"));
    QCOMPARE(Table()->rowCount(), 3);
    QCOMPARE(Cell(1, 0), QStringLiteral("bonds.csv:4 Long"));
    TypeLiability(QStringLiteral("100"));
    QString Error;
    QVERIFY2(Window()->SaveList(Path("table-list.csv"), Error), qPrintable(Error));
    QFile Saved(Path("table-list.csv"));
    QVERIFY(Saved.open(QIODevice::ReadOnly));
    QCOMPARE(Saved.readAll(), QByteArray("Liability,100\nbonds.csv\n"));
  }

  // What leaves the window as a table is text where it is text and a
  // number where it is one: a file's cell with an ESC byte comes out
  // escaped, a negative yield as a number; Save List writes names that a
  // spreadsheet would take for formulas as text, and reads them back.
  void textCellsAndListNames() {
    WriteFile(Path("=1+2.csv"), ScheduleFile({{3, 100}}, 0.05));
    WriteFile(Path("-2030.csv"), ScheduleFile({{8, 100}}, 0.05));
    WriteFile(Path("'quoted.csv"), ScheduleFile({{8, 100}}, -0.01));  // a negative yield
    WriteFile(Path("escape.csv"), "Stand date,2025-01-15\nPrice,90\nDate,Payment\n2028-01-15,ab\x1B[2J\n");
    OpenWindow();
    Drop({Path("=1+2.csv"), Path("-2030.csv"), Path("'quoted.csv"), Path("escape.csv")});
    WaitUntilShown();
    QGuiApplication::clipboard()->clear();
    Click(Child<QPushButton>("CopyButton"));
    const QStringList Lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(Lines.size(), 5);
    QVERIFY2(Lines[3].split(QLatin1Char('\t'))[3].startsWith(QStringLiteral("-0.00")), qPrintable(Lines[3]));
    QVERIFY2(Lines[4].contains(QStringLiteral("ab\\x1B[2J")), qPrintable(Lines[4]));
    QVERIFY(!QGuiApplication::clipboard()->text().contains(QChar(0x1B)));

    QString Error;
    QVERIFY2(Window()->SaveList(Path("formula-list.csv"), Error), qPrintable(Error));
    QFile Saved(Path("formula-list.csv"));
    QVERIFY(Saved.open(QIODevice::ReadOnly));
    QCOMPARE(Saved.readAll(), QByteArray("Liability,100\n'=1+2.csv\n'-2030.csv\n''quoted.csv\nescape.csv\n"));
    Click(Child<QPushButton>("RemoveButton"));  // the current row
    QVERIFY2(Window()->OpenList(Path("formula-list.csv"), Error), qPrintable(Error));
    WaitUntilShown();
    QCOMPARE(Table()->rowCount(), 4);
    for (int Row = 0; Row < 2; ++Row) QCOMPARE(Cell(Row, 1), QStringLiteral("ok"));
    QCOMPARE(Cell(0, 0), QStringLiteral("=1+2.csv"));
    QCOMPARE(Cell(2, 0), QStringLiteral("'quoted.csv"));
  }

  // A list of candidates dropped on the window adds its files after those
  // there are and takes its liability; a list that cannot be opened is
  // answered once the drop is over, the other files still added; a list
  // named in a list gets its reason in its row.
  void droppedListAddsItsFiles() {
    OpenWindow();
    Drop({Path("zero-2028.csv")});
    WaitUntilShown();
    WriteFile(Path("drop-list.csv"), "LIABILITY,300\nzero-2033.csv\nbad-drop-list.csv\n");
    WriteFile(Path("bad-drop-list.csv"), "Liability,1,2\nzero-2026.csv\n");
    const TBoxSeen Seen = AnswerBoxes([this] {
      Drop({Path("drop-list.csv"), Path("bad-drop-list.csv"), Path("zero-2026.csv")});
      QCoreApplication::processEvents();
    });
    QCOMPARE(Seen.Count, 1);
    QVERIFY2(Seen.Text.startsWith(QStringLiteral("bad-drop-list.csv cannot be opened")), qPrintable(Seen.Text));
    QVERIFY2(Seen.Text.contains(QStringLiteral("Liability,100")), qPrintable(Seen.Text));
    WaitUntilShown();
    QCOMPARE(Table()->rowCount(), 4);
    const QStringList Names{QStringLiteral("zero-2028.csv"), QStringLiteral("zero-2033.csv"),
                            QStringLiteral("bad-drop-list.csv"), QStringLiteral("zero-2026.csv")};
    for (int Row = 0; Row < 4; ++Row) QCOMPARE(Cell(Row, 0), Names[Row]);
    QCOMPARE(Cell(2, 1), QStringLiteral("Cannot be read: It is a list of candidates (a liability, then schedule "
                                        "files), not a schedule file."));
    QCOMPARE(Child("LiabilityEdit")->text(), QStringLiteral("300"));
    QVERIFY(std::abs(Number(Child("SumToInvestField")->text()) - 300 * std::pow(1.05, -5)) < 1e-9);
    QVERIFY(std::abs(Number(Cell(0, 6)) - 0.6) < 1e-9);
  }

  // The worked example's holding under shifts and twists of the curve: the
  // Scenarios page (Alt+N) shows the command line's lines with the
  // figures computed independently, copies them with Ctrl+C, and its
  // picture has the first-order line of Square-M; without a holding it
  // says why.
  void scenariosOfTheWorkedExample() {
    WriteFile(Path("bond-2031.csv"), ExampleBond(4, 2031, "100.85"));
    WriteFile(Path("bond-2037.csv"), ExampleBond(5, 2037, "103.6"));
    WriteFile(Path("note-2027.csv"), ExampleBond(3, 2027, "99.42"));
    WriteFile(Path("strip-2035.csv"), ExampleBond(0, 2035, "66.2"));
    OpenWindow();
    Drop({Path("bond-2031.csv"), Path("bond-2037.csv"), Path("note-2027.csv"), Path("strip-2035.csv")});
    WaitUntilShown();
    TypeLiability(QStringLiteral("1000000"));
    QVERIFY(std::abs(Number(Child("PortfolioSquareMField")->text()) - 2.888395841701324) < 1e-12);

    auto* Tabs = Child<QTabWidget>("PictureTabs");
    auto* Scenarios = Window()->findChild<quillet::ui::TScenarioPanel*>();
    QVERIFY(Tabs->currentWidget() != Scenarios);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Window()));
    QVERIFY(QApplication::focusWidget());
    PressAlt(Window(), 'n');
    QTRY_COMPARE(Tabs->currentWidget(), static_cast<QWidget*>(Scenarios));
    QTableWidget* Lines = Scenarios->Table();
    QCOMPARE(Lines->rowCount(), 17);
    auto At = [Lines](int Row, int Col) { return Number(Lines->item(Row, Col)->text()); };
    // Row: shift, twist, surplus to 1e-3 on a liability of 1,000,000.
    const struct {
      int Row;
      double Shift, Twist, Surplus;
    } Cases[] = {{0, -300, 0, 1272.597}, {2, -100, 0, 143.394}, {6, 100, 0, 145.465},
                 {8, 300, 0, 1328.550},  {12, 0, -10, 2905.234}, {13, 0, 10, -2871.595}};
    for (const auto& Case : Cases) {
      QCOMPARE(At(Case.Row, 0), Case.Shift);
      QCOMPARE(At(Case.Row, 1), Case.Twist);
      QVERIFY2(std::abs(At(Case.Row, 2) - Case.Surplus) < 1e-3, qPrintable(Lines->item(Case.Row, 2)->text()));
      QCOMPARE(At(Case.Row, 3), At(Case.Row, 2) + 1000000);
    }
    Lines->setFocus();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(Lines, Qt::Key_C, Qt::ControlModifier);
    const QStringList Copied = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(Copied.size(), 18);
    QCOMPARE(Copied[0], QStringLiteral("Shift (bp)\tTwist (bp a year)\tSurplus\tValue at horizon"));
    QCOMPARE(Copied[3].split(QLatin1Char('\t'))[2], Lines->item(2, 2)->text());

    const auto& Picture = Scenarios->Chart()->Picture();
    QVERIFY(Picture && Picture->ShiftCurve.size() > 100 && Picture->TwistCurve.size() > 100);
    QCOMPARE(Picture->ShiftMarks.size(), std::size_t(9));
    QCOMPARE(Picture->TwistMarks.size(), std::size_t(8));
    // -b Square-M V_H: -288.8396 a basis point a year.
    QVERIFY(std::abs(Picture->FirstOrderPerBp * 10 + 2888.396) < 1e-3);
    QVERIFY(!Scenarios->Chart()->Image().isNull());

    // The note removed, no holding has duration 5: no scenarios, and why.
    Click(Table()->viewport());
    QTest::mouseClick(Table()->viewport(), Qt::LeftButton, {}, Table()->visualItemRect(Table()->item(2, 0)).center());
    Click(Child<QPushButton>("RemoveButton"));
    QTRY_COMPARE(Lines->rowCount(), 0);
    QVERIFY(Scenarios->Chart()->Picture()->ShiftCurve.empty());
    QVERIFY2(Scenarios->Chart()->Picture()->Note.contains(QStringLiteral("No holding has duration 5")),
             qPrintable(Scenarios->Chart()->Picture()->Note));
  }

  // A thousand files of 200 rows: computed off the window's thread with a
  // progress bar, every one with its figures.
  void aThousandFiles() {
    QTemporaryDir Many;
    QVERIFY(Many.isValid());
    QStringList Paths;
    for (int K = 0; K < 1000; ++K) {
      QByteArray Text = "Stand date,2025-01-15\nHorizon,2030-01-15\nPrice," + QByteArray::number(95 + K % 10) +
                        "\nYear,12 months\nM2,yes\nDate,Payment\n";
      for (int Row = 1; Row <= 200; ++Row)
        Text += QDate(2025, 1, 15).addMonths(Row).toString(Qt::ISODate).toUtf8() + "," +
                (Row == 200 ? QByteArray::number(100 + 0.25 + K % 7 * 0.01) : QByteArray::number(0.25 + K % 7 * 0.01)) +
                "\n";
      Paths << Many.filePath(QStringLiteral("bond-%1.csv").arg(K, 4, 10, QLatin1Char('0')));
      WriteFile(Paths.back(), Text);
    }
    OpenWindow();
    Drop(Paths);
    // Back from the drop before the figures are there: the bar shows.
    QVERIFY(Window()->Computing());
    QVERIFY(Child<QProgressBar>("ComputingProgress")->isVisible());
    WaitUntilShown();
    QVERIFY(!Child<QProgressBar>("ComputingProgress")->isVisible());
    QCOMPARE(Table()->rowCount(), 1000);
    QCOMPARE(int(Window()->Figures().size()), 1000);
    for (const auto& Figures : Window()->Figures()) QVERIFY(Figures.Outcome == quillet::TCandidateOutcome::Ok);
  }

  // Ten thousand candidates from a dropped list: Escape cancels their
  // computation, the files left out say so and take no part; files added
  // later are the only ones computed (a file changed on disk meanwhile
  // keeps its figures); a liability typed gives the holding's sums without
  // making the table anew.
  void tenThousandCandidates() {
    QTemporaryDir Many;
    QVERIFY(Many.isValid());
    QByteArray List = "Liability,1000\n";
    constexpr int Count = 10000;
    for (int K = 0; K < Count; ++K) {
      std::vector<std::pair<int, double>> Payments;
      const int Years = 1 + K % 15;
      for (int Year = 1; Year <= Years; ++Year) Payments.push_back({Year, 2.0 + K % 5 + (Year == Years ? 100 : 0)});
      const QString Name = QStringLiteral("bond-%1.csv").arg(K, 5, 10, QLatin1Char('0'));
      WriteFile(Many.filePath(Name), ScheduleFile(Payments, 0.03 + 0.005 * (K % 7)));
      List += Name.toUtf8() + "\n";
    }
    WriteFile(Many.filePath(QStringLiteral("many.csv")), List);
    OpenWindow();
    Drop({Many.filePath(QStringLiteral("many.csv"))});
    QVERIFY(Window()->Computing());
    QVERIFY(Child<QPushButton>("CancelComputingButton")->isVisible());
    Key(Qt::Key_Escape);
    QVERIFY(!Window()->Computing());
    QVERIFY(!Child<QPushButton>("CancelComputingButton")->isVisible());
    QCOMPARE(Table()->rowCount(), Count);
    int Left = 0;
    for (const auto& Figures : Window()->Figures()) {
      const bool Out = Figures.Reason == "Not computed: the computation was cancelled.";
      Left += Out;
      QVERIFY(Out || Figures.Outcome == quillet::TCandidateOutcome::Ok);
    }
    QVERIFY(Left == 0 || !Window()->Holding() || Window()->Holding()->Kind != quillet::THoldingKind::NoCandidate);

    // A change of the valuation computes every file again.
    Form->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form.data()));
    const auto AllOk = [this] {
      const auto& Shown = Window()->Figures();
      return !Window()->Computing() && Shown.size() == std::size_t{Count} &&
             std::all_of(Shown.begin(), Shown.end(),
                         [](const auto& F) { return F.Outcome == quillet::TCandidateOutcome::Ok; });
    };
    for (const QDate& Date : {Horizon.addDays(1), Horizon}) {
      SetPicker(Form, 'h', Date);
      QCoreApplication::processEvents();  // the window's refresh, due at once
      QTRY_VERIFY_WITH_TIMEOUT(AllOk(), 120000);
    }
    WaitUntilShown();
    Window()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Window()));
    const QString FirstPrice = Cell(0, 2);
    WriteFile(Many.filePath(QStringLiteral("bond-00000.csv")), ScheduleFile({{1, 102}}, 0.2));
    AddThroughDialog({QStringLiteral("zero-2028.csv"), QStringLiteral("zero-2033.csv")});
    WaitUntilShown();
    QCOMPARE(Table()->rowCount(), Count + 2);
    QCOMPARE(Cell(0, 2), FirstPrice);
    QCOMPARE(Cell(Count, 0), QStringLiteral("zero-2028.csv"));
    QCOMPARE(Cell(Count + 1, 1), QStringLiteral("ok"));

    QVERIFY(Window()->Holding() && Window()->Holding()->Kind == quillet::THoldingKind::Exact);
    const QTableWidgetItem* Unheld = Table()->item(Count / 2, 0);
    TypeLiability(QStringLiteral("2000000"));
    QCOMPARE(Table()->item(Count / 2, 0), Unheld);
    const double Yield = Number(Child("PortfolioYieldField")->text());
    const double Sum = Number(Child("SumToInvestField")->text());
    QVERIFY(std::abs(Sum / (2e6 * std::pow(1 + Yield, -5)) - 1) < 1e-12);
    double Values = 0;
    for (const auto& Bond : Window()->Holding()->Bonds) Values += Number(Cell(static_cast<int>(Bond.Candidate), 7));
    QVERIFY(std::abs(Values / Sum - 1) < 1e-12);
  }
};

QUILLET_WINDOW_TEST_MAIN(ImmunisationWindowTest)
#include "ImmunisationWindowTest.moc"
