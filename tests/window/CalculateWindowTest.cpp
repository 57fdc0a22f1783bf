// Start-up, "&Calculate" and "&New" in the real window: the ready state
// after start-up, the example bond typed in and calculated under both year
// conventions and both horizons, the warnings as modal boxes, "Error", the
// fault report for a number beyond the double range, and New.

#include <QToolTip>

#include "tests/window/BondEntry.h"
#include "platform/Controls.h"

using namespace quillet::test;
using quillet::platform::FormatSettings;

namespace {

enum TPress { ByClick, ByAltC };

void PressCalculate(TForm8* Form, TPress How) {
  if (How == ByClick)
    Click(Form->Button1);
  else
    AltKey(Form, 'c');
}

// What New must leave alone, and what it resets, in one snapshot.
struct TWindowState {
  QStringList Results;
  QString Price, Horizon, Year;
  int Periods = 0, RowCount = 0;
  QDate Stand, HorizonDate;
  bool SquareM = false;
  QStringList Cells;  // columns 0 to 2 of rows 0 to 6

  static TWindowState Of(const TForm8* F) {
    TWindowState S{quillet::test::Results(F), F->Edit4->text(), F->Edit5->text(), F->ComboBox1->currentText(),
                   F->NEdit1->Value(), F->StringGrid1->RowCount(), F->DateTimePicker1->date(),
                   F->DateTimePicker2->date(), F->CheckBox1->isChecked(), {}};
    for (int Row = 0; Row <= 6; ++Row)
      for (int Col = 0; Col <= 2; ++Col) S.Cells << F->StringGrid1->Cells(Col, Row);
    return S;
  }
  bool operator==(const TWindowState&) const = default;
};

}  // namespace

class CalculateWindowTest : public QObject {
  Q_OBJECT
  QPointer<TForm8> Form;
  TStrayBoxGuard Guard;

 private slots:
  void initTestCase() {
    // Every figure and date text below is written in this locale.
    QCOMPARE(QString::fromStdString(FormatSettings().ShortDateFormat), QStringLiteral("M/d/yyyy"));
    QCOMPARE(FormatSettings().DecimalSeparator, '.');
  }
  void init() { Form = ShowMainWindow(); }
  void cleanup() { EndWindowTest(Form, Guard); }

  void startUpLeavesTheWindowReady() {
    QCOMPARE(Form->ComboBox1->currentText(), QStringLiteral("12 months"));
    QCOMPARE(Form->NEdit1->Value(), 1);
    QCOMPARE(Form->NEdit1->text(), QStringLiteral("1"));
    // No picker or list handler ran: the horizon keeps its laid-out "0".
    QCOMPARE(Form->Edit5->text(), QStringLiteral("0"));
    QCOMPARE(Form->StringGrid1->RowCount(), 2);
    QCOMPARE(Form->StringGrid1->Cells(1, 0), QStringLiteral("Date"));
    QCOMPARE(Form->StringGrid1->Cells(2, 0), QStringLiteral("Payment"));
    QCOMPARE(Form->StringGrid1->Cells(0, 1), QStringLiteral("1"));
    QCOMPARE(Form->StringGrid1->Cells(1, 1), QString());
    QCOMPARE(Form->StringGrid1->Cells(2, 1), QString());
    QCOMPARE(Form->DateTimePicker1->date(), QDate::currentDate());
    QCOMPARE(Form->DateTimePicker2->date(), QDate::currentDate());
    QCOMPARE(Results(Form), QStringList({"", "", ""}));
    QCOMPARE(Form->Edit4->text(), QString());
    QVERIFY(!Form->CheckBox1->isChecked());
    QVERIFY(TForm8Probe::IsNew(Form));
    QCOMPARE(FocusName(), QStringLiteral("DateTimePicker1"));
  }

  void yieldFieldHintShowsOnTwoLines() {
    const QString Hint = quillet::platform::Hint(Form->Edit1);
    QCOMPARE(Hint, QStringLiteral("Yield To Maturity on year basis ,\ras compound interest , 0.10=10% "));
    QCOMPARE(Hint.size(), 66);
    QLabel* Tip = ShowToolTipOf(Form->Edit1);
    QVERIFY(Tip);
    QCOMPARE(Tip->text(), QStringLiteral("Yield To Maturity on year basis ,\nas compound interest , 0.10=10% "));
    QToolTip::hideText();
  }

  void exampleBond_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("squareM");
    QTest::addColumn<int>("press");
    QTest::addColumn<QStringList>("results");
    // With "M2" unticked the analytics take the horizon fourteen days after
    // the stand date; the Square-M of that horizon is not shown.
    QTest::newRow("12 months, stand + 14 days, click")
        << "12 months" << false << int(ByClick) << QStringList{"0.0742184", "3.8470711", ""};
    QTest::newRow("12 months, 21 Oct 2003, Alt+C")
        << "12 months" << true << int(ByAltC) << QStringList{"0.0742184", "3.8470711", "2.1097447"};
    QTest::newRow("365 days, stand + 14 days, Alt+C")
        << "365 days" << false << int(ByAltC) << QStringList{"0.0742321", "3.8462896", ""};
    QTest::newRow("365 days, 21 Oct 2003, click")
        << "365 days" << true << int(ByClick) << QStringList{"0.0742321", "3.8462896", "2.1109094"};
  }
  void exampleBond() {
    QFETCH(QString, year);
    QFETCH(bool, squareM);
    QFETCH(int, press);
    QFETCH(QStringList, results);
    ChooseYear(Form, year);
    EnterExampleBond(Form);
    SetPicker(Form, 'h', ExampleHorizon);
    SetSquareM(Form, squareM);
    QVERIFY(TForm8Probe::IsNew(Form));

    PressCalculate(Form, TPress(press));
    QCOMPARE(Results(Form), results);
    QVERIFY(!TForm8Probe::IsNew(Form));
    // The inputs are read, never written.
    QCOMPARE(Form->Edit4->text(), ExamplePrice);
    QCOMPARE(Form->StringGrid1->Cells(2, 5), QStringLiteral("106"));

    // Again, with nothing changed: the same texts.
    PressCalculate(Form, TPress(press));
    QCOMPARE(Results(Form), results);
  }

  void warningsAreModalBoxes_data() {
    QTest::addColumn<int>("row");     // the grid row to spoil, 0 for none
    QTest::addColumn<int>("column");  // 1 date, 2 payment
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QDate>("stand");
    QTest::addColumn<bool>("squareM");
    QTest::addColumn<QString>("warning");
    const QDate Stand = ExampleStand;
    QTest::newRow("a date that is no date")
        << 2 << 1 << "3/32/2002" << "98.37" << Stand << false << "Incorrect data on row 2";
    QTest::newRow("a date before the row above, two lines")
        << 3 << 1 << "3/14/2002" << "98.37" << Stand << false
        << "Date on row 3 should be bigger \nthan previous one !";
    QTest::newRow("a payment of zero") << 1 << 2 << "0" << "98.37" << Stand << false
                                       << "Value on row 1 must be positive !";
    QTest::newRow("M2 with the horizon on the stand date")
        << 0 << 0 << "" << "98.37" << Stand << true
        << "For M2 ,Investment Horozon \nmust be bigger than Stand date !";
    QTest::newRow("no price") << 0 << 0 << "" << "" << Stand << false << "Incorrect Spot Price !";
    QTest::newRow("a price of zero") << 0 << 0 << "" << "0" << Stand << false
                                     << "Spot Price must be positive value !";
    QTest::newRow("the stand date on the maturity")
        << 0 << 0 << "" << "98.37" << QDate(2005, 3, 15) << false << "Stand Date must be less than Maturity !";
  }
  void warningsAreModalBoxes() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(QString, price);
    QFETCH(QDate, stand);
    QFETCH(bool, squareM);
    QFETCH(QString, warning);
    auto Flows = ExampleFlows();
    if (row) (column == 1 ? Flows[row - 1].first : Flows[row - 1].second) = cell;
    EnterBond(Form, stand, Flows, price);
    SetPicker(Form, 'h', stand);  // the horizon on the stand date
    SetSquareM(Form, squareM);

    for (TPress How : {ByClick, ByAltC}) {
      const TBoxSeen Box = Answer(Form, [&] { PressCalculate(Form, How); });
      QCOMPARE(Box.Count, 1);
      QCOMPARE(Box.Title, QStringLiteral("Warning"));
      QCOMPARE(Box.Icon, QMessageBox::Warning);
      QCOMPARE(Box.Buttons, QStringList{"OK"});
      QCOMPARE(Box.Text, warning);
      QCOMPARE(Results(Form), QStringList({"", "", ""}));
      // Stopped by a warning, the window is still as New left it.
      QVERIFY(TForm8Probe::IsNew(Form));
    }
  }

  void warningLeavesShownResults() {
    // Yield and duration shown with "M2" unticked; ticking it empties only
    // Square-M, and the horizon (before the stand date) then stops the press.
    EnterExampleBond(Form);
    SetPicker(Form, 'h', ExampleStand.addDays(-1));
    Click(Form->Button1);
    QCOMPARE(Results(Form), QStringList({"0.0742184", "3.8470711", ""}));
    SetSquareM(Form, true);
    const TBoxSeen Box = Answer(Form, [&] { Click(Form->Button1); });
    QCOMPARE(Box.Text, QStringLiteral("For M2 ,Investment Horozon \nmust be bigger than Stand date !"));
    QCOMPARE(Results(Form), QStringList({"0.0742184", "3.8470711", ""}));
    QVERIFY(!TForm8Probe::IsNew(Form));
    // Results still count as shown: the next change of an input empties them.
    SetPicker(Form, 'h', ExampleHorizon);
    QCOMPARE(Results(Form), QStringList({"", "", ""}));
  }

  void warningAfterNewKeepsNothingToClear() {
    // After New a warning leaves FIsNew True: the changes that follow clear
    // nothing, and a successful press then shows its results.
    EnterExampleBond(Form);
    TypePrice(Form, "0");
    Answer(Form, [&] { Click(Form->Button1); });
    QVERIFY(TForm8Probe::IsNew(Form));
    TypePrice(Form, ExamplePrice);
    QVERIFY(TForm8Probe::IsNew(Form));
    Click(Form->Button1);
    QCOMPARE(Form->Edit1->text(), QStringLiteral("0.0742184"));
  }

  void errorIsWrittenIntoTheYieldFieldAlone() {
    // A price above the 130 that the bond still pays: the solve fails.
    EnterExampleBond(Form);
    TypePrice(Form, "131");
    // Texts left in the other two fields, to see that "Error" leaves them.
    Form->Edit2->SetText("duration");
    Form->Edit3->SetText("square-m");
    const TBoxSeen Box = Answer(Form, [&] { AltKey(Form, 'c'); });
    QVERIFY(!Box.Shown);
    QCOMPARE(Results(Form), QStringList({"Error", "duration", "square-m"}));
    QVERIFY(!TForm8Probe::IsNew(Form));
    // "Error" counts as a result: the next input change empties it.
    TypePrice(Form, ExamplePrice);
    QCOMPARE(Results(Form), QStringList({"", "", ""}));
    Click(Form->Button1);
    QCOMPARE(Form->Edit1->text(), QStringLiteral("0.0742184"));
  }

  void numberBeyondTheDoubleRangeGoesToTheFaultReport_data() {
    QTest::addColumn<QString>("payment");
    QTest::addColumn<QString>("price");
    QTest::newRow("payment 1E309") << "1E309" << ExamplePrice;
    QTest::newRow("price 1E309") << "106" << "1E309";
  }
  void numberBeyondTheDoubleRangeGoesToTheFaultReport() {
    QFETCH(QString, payment);
    QFETCH(QString, price);
    auto Flows = ExampleFlows();
    Flows[4].second = payment;
    EnterBond(Form, ExampleStand, Flows, price);

    const TBoxSeen Box = Answer(Form, [&] { Click(Form->Button1); });
    QCOMPARE(Box.Count, 1);
    QCOMPARE(Box.Icon, QMessageBox::Critical);
    QCOMPARE(Box.Title, quillet::platform::ApplicationTitle());
    QCOMPARE(Box.Text, QStringLiteral("Floating point overflow."));
    QCOMPARE(Box.Buttons, QStringList{"OK"});
    QCOMPARE(Results(Form), QStringList({"", "", ""}));
    QVERIFY(TForm8Probe::IsNew(Form));

    // The window goes on working: the same bond with sound numbers.
    TypePrice(Form, ExamplePrice);
    ClickCell(Form, 2, 5);
    Key(Qt::Key_Return);  // opens the editor on the payment
    Key(Qt::Key_A, Qt::ControlModifier);
    Type("106");
    Key(Qt::Key_Return);
    QCOMPARE(Form->StringGrid1->Cells(2, 5), QStringLiteral("106"));
    QVERIFY(!Answer(Form, [&] { AltKey(Form, 'c'); }).Shown);
    QCOMPARE(Results(Form), QStringList({"0.0742184", "3.8470711", ""}));
  }

  void newWithFivePeriods() {
    EnterExampleBond(Form);
    SetPicker(Form, 'h', ExampleHorizon);
    ChooseYear(Form, "365 days");
    SetSquareM(Form, true);
    Click(Form->Button1);
    QCOMPARE(Results(Form), QStringList({"0.0742321", "3.8462896", "2.1109094"}));
    const TWindowState Before = TWindowState::Of(Form);

    AltKey(Form, 'n');
    const TWindowState After = TWindowState::Of(Form);
    QCOMPARE(After.Results, QStringList({"", "", ""}));
    QCOMPARE(After.Price, QString());
    QCOMPARE(After.Periods, 1);
    QCOMPARE(After.RowCount, 2);
    QVERIFY(!After.SquareM);
    QVERIFY(TForm8Probe::IsNew(Form));
    QVERIFY(!Form->Edit4->Modified());
    // Rows 1 to 5 emptied; headers and row numbers stay.
    for (int Row = 1; Row <= 5; ++Row) {
      QCOMPARE(Form->StringGrid1->Cells(1, Row), QString());
      QCOMPARE(Form->StringGrid1->Cells(2, Row), QString());
      QCOMPARE(Form->StringGrid1->Cells(0, Row), QString::number(Row));
    }
    QCOMPARE(Form->StringGrid1->Cells(1, 0), QStringLiteral("Date"));
    // The dates, the convention and the horizon figure stay.
    QCOMPARE(After.Stand, Before.Stand);
    QCOMPARE(After.HorizonDate, Before.HorizonDate);
    QCOMPARE(After.Year, QStringLiteral("365 days"));
    QCOMPARE(After.Horizon, Before.Horizon);
    QCOMPARE(After.Horizon, QStringLiteral("3.0000000"));
    // The count went back to 1: the grid took the focus.
    QCOMPARE(FocusName(), QStringLiteral("StringGrid1"));

    // A second New changes nothing.
    Click(Form->Button5);
    QVERIFY(TWindowState::Of(Form) == After);
    QVERIFY(TForm8Probe::IsNew(Form));

    // The convention stayed active too: a bond typed anew counts by days.
    EnterExampleBond(Form);
    Click(Form->Button1);
    QCOMPARE(Results(Form), QStringList({"0.0742321", "3.8462896", ""}));
  }

  void newWithOnePeriod() {
    EnterBond(Form, ExampleStand, {{"3/15/2001", "106"}}, "98");
    SetSquareM(Form, true);
    SetPicker(Form, 'h', ExampleHorizon);
    Click(Form->Button1);
    QVERIFY(!Form->Edit1->text().isEmpty());
    QVERIFY(!Form->Edit3->text().isEmpty());
    const TWindowState Before = TWindowState::Of(Form);

    // Pressed by its access key from the price field: the count already is
    // 1, so the grid does not take the focus, which stays in the field.
    PressAlt(Form, 'p');
    AltKey(Form, 'n');
    const TWindowState After = TWindowState::Of(Form);
    QCOMPARE(After.Results, QStringList({"", "", ""}));
    QCOMPARE(After.Price, QString());
    QCOMPARE(After.Periods, 1);
    QVERIFY(!After.SquareM);
    QVERIFY(TForm8Probe::IsNew(Form));
    QCOMPARE(FocusName(), QStringLiteral("Edit4"));
    // Only the two cells of row 1 changed.
    TWindowState Expected = Before;
    Expected.Results = After.Results;
    Expected.Price = After.Price;
    Expected.SquareM = false;
    Expected.Cells[1 * 3 + 1] = QString();
    Expected.Cells[1 * 3 + 2] = QString();
    QVERIFY(After == Expected);

    AltKey(Form, 'n');
    QVERIFY(TWindowState::Of(Form) == After);
    QCOMPARE(FocusName(), QStringLiteral("Edit4"));
  }
};

QUILLET_WINDOW_TEST_MAIN(CalculateWindowTest)
#include "CalculateWindowTest.moc"
