// The horizon figure, the year convention, the help box and the results
// emptied by input changes, in the real window driven by keys and clicks.

#include "BondEntry.h"

using namespace quillet::test;

namespace {

// The input changes that a person can make once a bond is typed in.
enum TChange {
  StandDate,
  HorizonDate,
  YearConvention,
  PriceTyped,
  PriceDeleted,
  SquareMBox,
  PeriodCount,
  InsertDate,
  GridCellTyped,
  CalendarBrowsed,
  GridCellSelected,
  HelpPressed,
};

const QStringList Shown{"0.0742184", "3.8470711", "2.1097447"};
const QStringList Empty{"", "", ""};

}  // namespace

class InputChangesTest : public QObject {
  Q_OBJECT
  QPointer<TForm8> Form;
  TStrayBoxGuard Guard;

  // The example bond with "M2" as given and the horizon on 21 October 2003,
  // calculated or not.
  void PrepareBond(bool SquareM, bool Calculated) {
    EnterExampleBond(Form);
    SetPicker(Form, 'h', ExampleHorizon);
    SetSquareM(Form, SquareM);
    if (Calculated) Click(Form->Button1);
  }

  void Make(TChange Change) {
    switch (Change) {
      case StandDate:
        PressAlt(Form, 's');
        Key(Qt::Key_Down);
        QCOMPARE(Form->DateTimePicker1->date(), ExampleStand.addMonths(-1));
        break;
      case HorizonDate:
        PressAlt(Form, 'h');
        Key(Qt::Key_Up);
        QCOMPARE(Form->DateTimePicker2->date(), ExampleHorizon.addMonths(1));
        break;
      case YearConvention:
        ChooseYear(Form, "365 days");
        break;
      case PriceTyped:
        PressAlt(Form, 'p');
        Key(Qt::Key_End);
        Type("1");
        QCOMPARE(Form->Edit4->text(), ExamplePrice + "1");
        break;
      case PriceDeleted:
        PressAlt(Form, 'p');
        Key(Qt::Key_End);
        Key(Qt::Key_Backspace);
        QCOMPARE(Form->Edit4->text(), ExamplePrice.chopped(1));
        break;
      case SquareMBox:
        Click(Form->CheckBox1);
        break;
      case PeriodCount:
        PressAlt(Form, 'r');
        Key(Qt::Key_Up);
        QCOMPARE(Form->NEdit1->Value(), 6);
        break;
      case InsertDate:
        ClickCell(Form, 1, 1);
        AltKey(Form, 'i');
        QCOMPARE(Form->StringGrid1->Cells(1, 1), QDate::currentDate().toString("M/d/yyyy"));
        break;
      case GridCellTyped:
        ClickCell(Form, 2, 5);
        Key(Qt::Key_Return);  // opens the editor on "106"
        Key(Qt::Key_End);
        Type("0");
        QCOMPARE(Form->StringGrid1->Cells(2, 5), QStringLiteral("1060"));
        break;
      case CalendarBrowsed:
        Click(Form->MonthCalendar1);
        Key(Qt::Key_PageDown);
        Key(Qt::Key_Right);
        QVERIFY(Form->MonthCalendar1->selectedDate() != QDate::currentDate());
        break;
      case GridCellSelected:
        ClickCell(Form, 2, 3);
        Key(Qt::Key_Up);
        QCOMPARE(Form->StringGrid1->Row(), 2);
        break;
      case HelpPressed:
        QCOMPARE(Answer(Form, [&] { Click(Form->Button3); }).Count, 1);
        break;
    }
  }

 private slots:
  void init() { Form = ShowMainWindow(); }
  void cleanup() { EndWindowTest(Form, Guard); }

  void horizonStaysZeroUntilTheFirstChange() {
    QCOMPARE(Form->Edit5->text(), QStringLiteral("0"));
    ChooseYear(Form, "365 days");
    QCOMPARE(Form->Edit5->text(), QStringLiteral("0.0000000"));
  }

  void horizonFigure_data() {
    QTest::addColumn<QDate>("stand");
    QTest::addColumn<QDate>("horizon");
    QTest::addColumn<QString>("byMonths");
    QTest::addColumn<QString>("byDays");
    QTest::newRow("31 Jan to 1 Mar 2001")
        << QDate(2001, 1, 31) << QDate(2001, 3, 1) << "0.0844749" << "0.0794521";
    QTest::newRow("one day back within a month")
        << QDate(2001, 3, 15) << QDate(2001, 3, 14) << "-0.0027397" << "-0.0027397";
    QTest::newRow("one day back across a month end")
        << QDate(2001, 3, 1) << QDate(2001, 2, 28) << "-0.0093607" << "-0.0027397";
    QTest::newRow("the same day") << QDate(2001, 3, 1) << QDate(2001, 3, 1) << "0.0000000" << "0.0000000";
    QTest::newRow("the example's horizon") << ExampleStand << ExampleHorizon << "3.0000000" << "3.0000000";
  }
  void horizonFigure() {
    QFETCH(QDate, stand);
    QFETCH(QDate, horizon);
    QFETCH(QString, byMonths);
    QFETCH(QString, byDays);
    // Either picker moves the figure ("M2" stays unticked throughout).
    SetPicker(Form, 's', stand);
    SetPicker(Form, 'h', horizon);
    QCOMPARE(Form->Edit5->text(), byMonths);
    // The convention switch recounts the dates on screen.
    ChooseYear(Form, "365 days");
    QCOMPARE(Form->Edit5->text(), byDays);
    ChooseYear(Form, "12 months");
    QCOMPARE(Form->Edit5->text(), byMonths);
    // The stand date alone moves it too.
    SetPicker(Form, 's', horizon);
    QCOMPARE(Form->Edit5->text(), QStringLiteral("0.0000000"));
  }

  void conventionSwitchAfterACalculation() {
    PrepareBond(true, true);
    QCOMPARE(Results(Form), Shown);
    ChooseYear(Form, "365 days");
    QCOMPARE(Results(Form), Empty);
    Click(Form->Button1);
    QCOMPARE(Results(Form), QStringList({"0.0742321", "3.8462896", "2.1109094"}));
    ChooseYear(Form, "12 months");
    QCOMPARE(Results(Form), Empty);
    Click(Form->Button1);
    QCOMPARE(Results(Form), Shown);
  }

  void inputChange_data() {
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("squareM");
    QTest::addColumn<bool>("calculated");
    QTest::addColumn<QStringList>("after");
    const QStringList SquareMEmptied{Shown[0], Shown[1], ""};
    const struct {
      const char* Name;
      TChange Change;
      QStringList After;
    } Rows[] = {
        {"stand date", StandDate, Empty},
        {"horizon date", HorizonDate, Empty},
        {"year convention", YearConvention, Empty},
        {"price typed", PriceTyped, Empty},
        {"price deleted", PriceDeleted, Empty},
        {"M2 unticked", SquareMBox, SquareMEmptied},
        {"period count", PeriodCount, Empty},
        {"date inserted", InsertDate, Empty},
        {"grid cell typed", GridCellTyped, Empty},
        {"calendar browsed", CalendarBrowsed, Shown},
        {"grid cell selected", GridCellSelected, Shown},
        {"help pressed", HelpPressed, Shown},
    };
    for (const auto& Row : Rows) {
      QTest::addRow("%s, after a calculation", Row.Name) << int(Row.Change) << true << true << Row.After;
      QTest::addRow("%s, before any calculation", Row.Name) << int(Row.Change) << true << false << Empty;
    }
    QTest::newRow("horizon date, M2 unticked, after a calculation")
        << int(HorizonDate) << false << true << Empty;
    QTest::newRow("M2 ticked, after a calculation without it")
        << int(SquareMBox) << false << true << QStringList{Shown[0], Shown[1], ""};
  }
  void inputChange() {
    QFETCH(int, change);
    QFETCH(bool, squareM);
    QFETCH(bool, calculated);
    QFETCH(QStringList, after);
    PrepareBond(squareM, calculated);
    if (calculated) QCOMPARE(Results(Form), squareM ? Shown : QStringList({Shown[0], Shown[1], ""}));
    Make(TChange(change));
    QCOMPARE(Results(Form), after);
    // Input changes never touch FIsNew.
    QCOMPARE(TForm8Probe::IsNew(Form), !calculated);
  }

  void priceEmptiedByNewCarriesNoModifiedMark() {
    PrepareBond(true, true);
    QVERIFY(Form->Edit4->Modified());
    AltKey(Form, 'n');
    QCOMPARE(Form->Edit4->text(), QString());
    QVERIFY(!Form->Edit4->Modified());
    QVERIFY(TForm8Probe::IsNew(Form));
    // Typed by the user again, it carries the mark, but after New there is
    // nothing to empty until the next calculation.
    TypePrice(Form, ExamplePrice);
    QVERIFY(Form->Edit4->Modified());
    QVERIFY(TForm8Probe::IsNew(Form));
  }

  void helpBoxExplainsTheConventions() {
    PrepareBond(true, true);
    const QString Focus = FocusName();
    const TBoxSeen Box = Answer(Form, [&] { Click(Form->Button3); });
    QCOMPARE(Box.Count, 1);
    QCOMPARE(Box.Title, QStringLiteral("Information"));
    QCOMPARE(Box.Icon, QMessageBox::Information);
    QCOMPARE(Box.Buttons, QStringList{"OK"});
    QCOMPARE(Box.Text, QStringLiteral("To favor the months select year=12 months, \n"
                                      "and to favor the days select year=365 days\n"
                                      "First method is suitable when between date M1/D/Y1 and M2/D/Y2 "
                                      "are integer number of months\n"
                                      "Second : years = days /365 ."));
    // The speed button takes no focus, and closing the box changes nothing.
    QCOMPARE(FocusName(), Focus);
    QCOMPARE(Results(Form), Shown);
    QVERIFY(!TForm8Probe::IsNew(Form));
  }
};

QUILLET_WINDOW_TEST_MAIN(InputChangesTest)
#include "InputChangesTest.moc"
