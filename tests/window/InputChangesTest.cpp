// The horizon figure, the year convention, the help box and the results
// emptied by input changes, in the real window driven by keys and clicks.

#include <QCalendarWidget>

#include "tests/window/BondEntry.h"
#include "core/YearFraction.h"

using namespace quillet::test;

namespace {

// The input changes that a person can make once a bond is typed in.
enum TChange {
  // The tests carry these as int and Make casts them back. Make's switch has no default, so a new
  // value needs a case there as well as a row in inputChange_data; without the case nothing would
  // change, and a row that expects the results kept would pass.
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
  StandDateTyped,
  YearByWheel,
  CellEditorLeft,
  PickersEntered,
  WheelPastTheWindow,
  HelpWhileEditing,
  OtherWindowWhileEditing,
};

// The three results of the example bond with "M2" ticked under "12 months". Unticked, the third is
// an empty text and the first two are the same.
const QStringList Shown{"0.0742184", "3.8470711", "2.1097447"};

// One notch of the mouse wheel (Notches > 0: away from the user) over the
// middle of a control, delivered to what lies under the mouse there.
void Wheel(QWidget* Control, int Notches) {
  const QPoint Local = Control->rect().center();
  QWidget* Target = Control->childAt(Local) ? Control->childAt(Local) : Control;
  const QPoint At = Target->mapFrom(Control, Local);
  // Qt counts the wheel in eighths of a degree and a usual notch is 15 degrees, so one notch is
  // 120 and Notches = -1 gives -120, towards the user.
  QWheelEvent Event(At, Target->mapToGlobal(At), QPoint(), QPoint(0, 120 * Notches), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(Target, &Event);
}
// Three empty texts, not an empty list: Results is compared as a whole list, its length included.
const QStringList Empty{"", "", ""};

}  // namespace

// Every test gets its window from init, which runs again for each data row. An inputChange row
// runs as PrepareBond, Make, then a comparison of the results and of FIsNew. Form is a QPointer,
// which turns null if the window is destroyed.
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
    // The calculation has to stay last: the steps above change inputs, and an input change after
    // it would empty the results again.
    if (Calculated) Click(Form->Button1);
  }

  // Makes one change by keys, clicks or the wheel. Where a case checks the control afterwards, a
  // key that missed its target fails there and cannot pass as "results kept". A failed check
  // leaves only Make; the caller goes on, but the test is already marked as failed.
  void Make(TChange Change) {
    switch (Change) {
      case StandDate:
        PressAlt(Form, 's');
        // The picker starts on its first field, the month in M/d/yyyy, so one Down goes from 21
        // October to 21 September 2000.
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
        // End clears any selection and puts the cursor after the last digit, so that "1" is added
        // to the price and does not replace it.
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
        // Flips whatever state PrepareBond left, so the same case serves for unticking and for
        // ticking.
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
        // The editor opens with its whole text selected. Without End the "0" would replace "106";
        // with it the cell becomes "1060".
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
      case StandDateTyped:
        PressAlt(Form, 's');
        Type("9/21/2000");
        QCOMPARE(Form->DateTimePicker1->date(), QDate(2000, 9, 21));
        break;
      case YearByWheel:
        PressAlt(Form, 'y');
        // The combo box has the focus here, so one notch towards the user goes from "12 months" to
        // "365 days". WheelPastTheWindow is the opposite case.
        Wheel(Form->ComboBox1, -1);
        QCOMPARE(Form->ComboBox1->currentText(), QStringLiteral("365 days"));
        break;
      case CellEditorLeft:
        ClickCell(Form, 2, 5);
        // The text is not altered, yet the results go: the grid reports the cell's text once when
        // the editor closes, and the window takes that as an edit.
        Key(Qt::Key_F2);
        PressAlt(Form, 'p');  // another control of the window: the editor closes
        QVERIFY(!Form->StringGrid1->EditorOpen());
        break;
      case PickersEntered:
        // Enter on a date that stays the same is no change.
        PressAlt(Form, 's');
        Key(Qt::Key_Return);
        PressAlt(Form, 'h');
        Key(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(Form->DateTimePicker1->date(), ExampleStand);
        QCOMPARE(Form->DateTimePicker2->date(), ExampleHorizon);
        break;
      case WheelPastTheWindow:
        // The focus goes to the price so that none of the three controls has it; the wheel turned
        // over them must then do nothing.
        PressAlt(Form, 'p');
        for (QWidget* Control : {static_cast<QWidget*>(Form->ComboBox1), static_cast<QWidget*>(Form->DateTimePicker1),
                                 static_cast<QWidget*>(Form->DateTimePicker2)}) {
          // The three notches add up to one upwards, so a picker that reacted would end one step
          // off its date. A combo box could come back to "12 months", but its change on the way
          // would have emptied the results, which inputChange compares afterwards.
          Wheel(Control, -1);
          Wheel(Control, 1);
          Wheel(Control, 1);
        }
        QCOMPARE(Form->ComboBox1->currentText(), QStringLiteral("12 months"));
        QCOMPARE(Form->DateTimePicker1->date(), ExampleStand);
        QCOMPARE(Form->DateTimePicker2->date(), ExampleHorizon);
        QVERIFY(Form->Edit4->hasFocus());
        break;
      case HelpWhileEditing:
      case OtherWindowWhileEditing: {
        // Closing the editor would report an edit and empty the results, as in CellEditorLeft, so
        // it has to stay open while the box or the other window is in front.
        ClickCell(Form, 2, 5);
        Key(Qt::Key_F2);
        QVERIFY(Form->StringGrid1->EditorOpen());
        if (Change == HelpWhileEditing) {
          QCOMPARE(Answer(Form, [&] { Click(Form->Button3); }).Count, 1);
        } else {
          // Other lives only in this block, so it is gone before the checks below. Both waits are
          // needed because a window becomes active through later events, not within
          // activateWindow.
          QWidget Other;
          Other.resize(100, 50);
          Other.show();
          Other.activateWindow();
          QVERIFY(QTest::qWaitForWindowActive(&Other));
          QVERIFY(!Form->isActiveWindow());
          Form->activateWindow();
          QVERIFY(QTest::qWaitForWindowActive(Form));
        }
        // The editor is as it was, and has the focus back.
        QVERIFY(Form->StringGrid1->EditorOpen());
        QCOMPARE(Form->StringGrid1->EditorText(), QStringLiteral("106"));
        QTRY_COMPARE(FocusName(), QStringLiteral("StringGrid1"));
        break;
      }
    }
  }

 private slots:
  void init() { Form = ShowMainWindow(); }
  void cleanup() { EndWindowTest(Form, Guard); }

  // The window starts with the plain text "0", and a counted figure has seven decimals. Both are
  // zero here, so it is the form of the text that tells whether a recount took place.
  void horizonStaysZeroUntilTheFirstChange() {
    QCOMPARE(Form->Edit5->text(), QStringLiteral("0"));
    // Enter in a picker whose date stays the same changes nothing.
    PressAlt(Form, 's');
    Key(Qt::Key_Return);
    PressAlt(Form, 'h');
    Key(Qt::Key_Return);
    QCOMPARE(Form->Edit5->text(), QStringLiteral("0"));
    ChooseYear(Form, "365 days");
    QCOMPARE(Form->Edit5->text(), QStringLiteral("0.0000000"));
  }

  void horizonFigure_data() {
    QTest::addColumn<QDate>("stand");
    QTest::addColumn<QDate>("horizon");
    QTest::addColumn<QString>("byMonths");
    QTest::addColumn<QString>("byDays");
    // By months the figure is the difference in months / 12 plus the difference in day numbers /
    // 365: 2/12 + (1 - 31)/365 = 0.1666667 - 0.0821918 = 0.0844749. By days it is 29/365 =
    // 0.0794521.
    QTest::newRow("31 Jan to 1 Mar 2001")
        << QDate(2001, 1, 31) << QDate(2001, 3, 1) << "0.0844749" << "0.0794521";
    // The month does not change, so both conventions give -1/365.
    QTest::newRow("one day back within a month")
        << QDate(2001, 3, 15) << QDate(2001, 3, 14) << "-0.0027397" << "-0.0027397";
    // One month back and 27 day numbers forward: -1/12 + 27/365 = -0.0093607. By days it is -1/365
    // as before.
    QTest::newRow("one day back across a month end")
        << QDate(2001, 3, 1) << QDate(2001, 2, 28) << "-0.0093607" << "-0.0027397";
    QTest::newRow("the same day") << QDate(2001, 3, 1) << QDate(2001, 3, 1) << "0.0000000" << "0.0000000";
    // 36/12 with equal day numbers, and 1095/365, since no 29 February lies between the dates.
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
    // Going back gives the first figure again, since it is counted from the dates and not from the
    // figure shown.
    ChooseYear(Form, "12 months");
    QCOMPARE(Form->Edit5->text(), byMonths);
    // The stand date alone moves it too.
    SetPicker(Form, 's', horizon);
    QCOMPARE(Form->Edit5->text(), QStringLiteral("0.0000000"));
  }

  void datesTypedIntoThePicker_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::newRow("with separators") << "10/21/2000" << QDate(2000, 10, 21);
    QTest::newRow("short fields") << "1/5/2001" << QDate(2001, 1, 5);
    QTest::newRow("a day typed with its zero") << "3/04/2001" << QDate(2001, 3, 4);
    QTest::newRow("field by field, no separators") << "12252001" << QDate(2001, 12, 25);
    // No month has 3 as the first of two digits, so 4 goes to the day; 42 is no day, so 2 starts
    // the year.
    QTest::newRow("one-digit fields, no separators") << "342001" << QDate(2001, 3, 4);
  }
  void datesTypedIntoThePicker() {
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    // A fixed horizon makes the expected figure computable and, compared again below, shows that
    // no typed key reached the second picker.
    SetPicker(Form, 'h', QDate(2026, 2, 1));
    PressAlt(Form, 's');
    Type(typed);
    QCOMPARE(Form->DateTimePicker1->date(), date);
    QCOMPARE(Form->DateTimePicker1->text(), date.toString(QStringLiteral("M/d/yyyy")));
    QCOMPARE(FocusName(), QStringLiteral("DateTimePicker1"));
    QCOMPARE(Form->DateTimePicker2->date(), QDate(2026, 2, 1));
    // The horizon figure follows the typed stand date.
    const QString Years = quillet::platform::FromStd(quillet::FormatResult(
        quillet::YearsByMonths(quillet::platform::FromQDate(QDate(2026, 2, 1)), quillet::platform::FromQDate(date)),
        quillet::platform::FormatSettings()));
    // The expected text comes from the core functions, as horizonFigure already pins the formula.
    // For 10/21/2000 it is 304/12 + (1 - 21)/365 = 25.2785388.
    QCOMPARE(Form->Edit5->text(), Years);
    // A typed "04" shows as the locale writes the day, also before the
    // picker is left.
    Key(Qt::Key_Tab);
    QCOMPARE(FocusName(), QStringLiteral("DateTimePicker2"));
    QCOMPARE(Form->DateTimePicker1->text(), date.toString(QStringLiteral("M/d/yyyy")));
  }

  void pickerDropsDownItsCalendarFromTheKeyboard_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Down without Alt steps the field the picker is on, so with Alt the date has to stay as it
    // was.
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
    QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
  }
  void pickerDropsDownItsCalendarFromTheKeyboard() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    SetPicker(Form, 's', ExampleStand);
    const QString Horizon = Form->Edit5->text();
    auto* Picker = Form->DateTimePicker1;
    Key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCalendarWidget* Calendar = Picker->calendarWidget();
    // The calendar sits in a popup window of its own, so visibility is asked of that window, and
    // polled because the popup opens and closes through events.
    QTRY_VERIFY(Calendar->window()->isVisible());
    QCOMPARE(Calendar->selectedDate(), ExampleStand);
    QCOMPARE(Picker->date(), ExampleStand);  // not stepped
    // Escape closes it and keeps the date.
    Key(Qt::Key_Escape);
    QTRY_VERIFY(!Calendar->window()->isVisible());
    QCOMPARE(Picker->date(), ExampleStand);
    QCOMPARE(Form->Edit5->text(), Horizon);
    // A day chosen in it with the keys is the picker's new date.
    Key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(Calendar->window()->isVisible());
    Key(Qt::Key_Right);
    Key(Qt::Key_Return);
    QTRY_VERIFY(!Calendar->window()->isVisible());
    QCOMPARE(Picker->date(), ExampleStand.addDays(1));
    QVERIFY(Form->Edit5->text() != Horizon);
    QTRY_COMPARE(FocusName(), QStringLiteral("DateTimePicker1"));
  }

  void conventionSwitchAfterACalculation() {
    PrepareBond(true, true);
    QCOMPARE(Results(Form), Shown);
    // The switch empties the results and does not calculate; new figures need Button1. They differ
    // from the first ones, so the convention does enter the calculation, and going back gives
    // exactly the first figures.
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
        {"stand date typed", StandDateTyped, Empty},
        {"year convention by the wheel", YearByWheel, Empty},
        {"cell editor left for another control", CellEditorLeft, Empty},
        {"Enter in the date pickers", PickersEntered, Shown},
        {"wheel past the window", WheelPastTheWindow, Shown},
        {"help pressed while a cell is edited", HelpWhileEditing, Shown},
        {"another window active while a cell is edited", OtherWindowWhileEditing, Shown},
    };
    // Each entry gives two rows. Before a calculation there is nothing to keep, so empty results
    // are expected there whatever After says. With the two rows added below, the 19 entries make
    // 40 rows.
    for (const auto& Row : Rows) {
      QTest::addRow("%s, after a calculation", Row.Name) << int(Row.Change) << true << true << Row.After;
      QTest::addRow("%s, before any calculation", Row.Name) << int(Row.Change) << true << false << Empty;
    }
    QTest::newRow("horizon date, M2 unticked, after a calculation")
        << int(HorizonDate) << false << true << Empty;
    // Ticking the box does not fill in the third result; that waits for the next calculation.
    QTest::newRow("M2 ticked, after a calculation without it")
        << int(SquareMBox) << false << true << QStringList{Shown[0], Shown[1], ""};
  }
  void inputChange() {
    QFETCH(int, change);
    QFETCH(bool, squareM);
    QFETCH(bool, calculated);
    QFETCH(QStringList, after);
    PrepareBond(squareM, calculated);
    // Checks that there are results to lose; otherwise a row that expects them emptied could pass
    // without a calculation.
    if (calculated) QCOMPARE(Results(Form), squareM ? Shown : QStringList({Shown[0], Shown[1], ""}));
    Make(TChange(change));
    QCOMPARE(Results(Form), after);
    // Input changes never touch FIsNew.
    QCOMPARE(TForm8Probe::IsNew(Form), !calculated);
  }

  void priceEmptiedByNewCarriesNoModifiedMark() {
    PrepareBond(true, true);
    // The mark has to be set first, or its absence after New would prove nothing.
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
