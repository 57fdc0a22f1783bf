// Editing the cash-flow grid in the real window: its start-up state, the
// period count that the grid follows, the date helper "< &Insert " and the
// result fields that a change of the schedule empties after a calculation.
//
// The locale is read once per program, so the dates written under other
// locales are checked by running this program again under each of them.

#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QTableView>
#include <QToolButton>

#include "tests/window/WindowTestSupport.h"
#include "core/Conversions.h"
#include "platform/Locale.h"

using quillet::platform::FormatSettings;
using quillet::platform::TStringGrid;
using quillet::test::FocusName;
using quillet::test::Key;
using quillet::test::ShowMainWindow;
using quillet::test::Type;

namespace {

using namespace std::chrono;

quillet::TDateTime Day(int Y, unsigned M, unsigned D) {
  return quillet::EncodeDate(year_month_day(year(Y), month(M), day(D)));
}

// The short dates that "< &Insert " writes, by locale: the locale's order
// and separator with a four-digit year.
struct TLocaleDates {
  const char* Locale;
  const char* March7th2031;
  const char* December31st2090;
};
constexpr TLocaleDates LocaleDates[] = {
    {"en_US", "3/7/2031", "12/31/2090"},
    {"de_DE", "07.03.2031", "31.12.2090"},
    {"sv_SE", "2031-03-07", "2090-12-31"},
};

}  // namespace

class GridEditingTest : public QObject {
  Q_OBJECT
  QPointer<TForm8> Form;

  TStringGrid* Grid() const { return Form->StringGrid1; }
  QString Results() const {
    return Form->Edit1->text() + '|' + Form->Edit2->text() + '|' + Form->Edit3->text();
  }

  void ClickCell(int ACol, int ARow) const {
    const QRect Cell = Grid()->visualRect(Grid()->model()->index(ARow - 1, ACol - 1));
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Cell.center());
  }
  // Types a text into a cell and closes the editor with Enter.
  void Fill(int ACol, int ARow, const QString& Text) const {
    ClickCell(ACol, ARow);
    Type(Text);
    Key(Qt::Key_Return);
  }
  // Alt+R moves the focus to the count; Up or Down steps it.
  static void StepCount(bool Up) {
    quillet::test::PressAlt(QApplication::activeWindow(), 'R');
    Key(Up ? Qt::Key_Up : Qt::Key_Down);
  }
  QPoint CountButton(bool Up) const {
    QStyleOptionSpinBox Option;
    Option.initFrom(Form->NEdit1);
    Option.subControls = QStyle::SC_All;
    Option.frame = Form->NEdit1->hasFrame();
    Option.buttonSymbols = Form->NEdit1->buttonSymbols();
    const QRect Button = Form->NEdit1->style()->subControlRect(
        QStyle::CC_SpinBox, &Option, Up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown,
        Form->NEdit1);
    return Button.center();
  }
  void ClickCountButton(bool Up) const {
    QTest::mouseClick(Form->NEdit1, Qt::LeftButton, Qt::NoModifier, CountButton(Up));
  }
  // Presses the left button at From, moves Dx pixels to the right and lets
  // go there.
  static void Drag(QWidget* Widget, QPoint From, int Dx) {
    QTest::mousePress(Widget, Qt::LeftButton, Qt::NoModifier, From);
    QTest::mouseMove(Widget, From + QPoint(Dx, 0));
    QTest::mouseRelease(Widget, Qt::LeftButton, Qt::NoModifier, From + QPoint(Dx, 0));
  }
  void ClickInsert() const { QTest::mouseClick(Form->Button4, Qt::LeftButton); }

  // A calculation that writes results: one payment of 100 in about two
  // years, bought for 90.
  void CalculateOnePayment() {
    const quillet::TDateTime Later = quillet::Today() + 730;
    Form->MonthCalendar1->SetDate(Later);
    ClickCell(1, 1);
    ClickInsert();
    Key(Qt::Key_Escape);  // the editor, if it opened again
    Fill(2, 1, "100");
    QTest::keyClicks(Form->Edit4, "90");
    const auto Box = quillet::test::AnswerBoxes(
        [this] { QTest::mouseClick(Form->Button1, Qt::LeftButton); });
    QVERIFY2(!Box.Shown, qPrintable(Box.Text));
    QVERIFY(!Form->Edit1->text().isEmpty());
    QVERIFY(!Form->Edit2->text().isEmpty());
  }

 private slots:
  void init() {
    Form = ShowMainWindow();
    QVERIFY(Form);
  }
  void cleanup() { quillet::test::DisposeWindow(Form); }

  void StartUpShowsOneEmptyRowUnderTheHeaders() {
    QCOMPARE(Grid()->ColCount(), 3);
    QCOMPARE(Grid()->RowCount(), 2);
    QCOMPARE(Grid()->Cells(0, 0), QString());
    QCOMPARE(Grid()->Cells(1, 0), QString("Date"));
    QCOMPARE(Grid()->Cells(2, 0), QString("Payment"));
    QCOMPARE(Grid()->Cells(0, 1), QString("1"));
    QCOMPARE(Grid()->Cells(1, 1), QString());
    QCOMPARE(Grid()->Cells(2, 1), QString());
    // The numbers of the rows not shown are written once, at start-up.
    QCOMPARE(Grid()->Cells(0, 2), QString("2"));
    QCOMPARE(Grid()->Cells(0, 200), QString("200"));
    QCOMPARE(Grid()->ColWidths(0), 32);
    QCOMPARE(Grid()->ColWidths(1), 64);
    QCOMPARE(Grid()->ColWidths(2), 64);
    QCOMPARE(Grid()->rowHeight(0), 18);
    QCOMPARE(Grid()->Col(), 1);
    QCOMPARE(Grid()->Row(), 1);
    QVERIFY(Form->Button4->isEnabled());
    QCOMPARE(Form->NEdit1->Value(), 1);
    QCOMPARE(Form->MonthCalendar1->Date(), quillet::Today());
    QCOMPARE(quillet::DayOf(Form->DateTimePicker1->DateTime()), quillet::Today());
    QCOMPARE(quillet::DayOf(Form->DateTimePicker2->DateTime()), quillet::Today());
    QCOMPARE(Results(), QString("||"));
  }

  void TheCountStepsTheGridBetweenOneAndTwoHundred() {
    for (int N = 2; N <= 5; ++N) ClickCountButton(true);
    QCOMPARE(Form->NEdit1->Value(), 5);
    QCOMPARE(Grid()->RowCount(), 6);
    QCOMPARE(Grid()->verticalHeaderItem(4)->text(), QString("5"));
    for (int Row = 2; Row <= 5; ++Row) QCOMPARE(Grid()->Cells(2, Row), QString());
    for (int N = 6; N <= 200; ++N) ClickCountButton(true);
    ClickCountButton(true);  // stops at 200
    QCOMPARE(Form->NEdit1->Value(), 200);
    QCOMPARE(Grid()->RowCount(), 201);
    QCOMPARE(Grid()->verticalHeaderItem(199)->text(), QString("200"));
    for (int N = 199; N >= 1; --N) ClickCountButton(false);
    ClickCountButton(false);  // stops at 1
    QCOMPARE(Form->NEdit1->Value(), 1);
    QCOMPARE(Grid()->RowCount(), 2);
  }

  void EachChangeOfTheCountPutsTheFocusOnTheGrid() {
    StepCount(true);
    QCOMPARE(Form->NEdit1->Value(), 2);
    QCOMPARE(FocusName(), QString("StringGrid1"));
    QVERIFY(!Form->NEdit1->findChild<QLineEdit*>()->hasSelectedText());  // the count shows no selection left behind
    // So the next Down moves the grid's current cell, not the count.
    Key(Qt::Key_Down);
    QCOMPARE(Form->NEdit1->Value(), 2);
    QCOMPARE(Grid()->Row(), 2);
    StepCount(false);
    QCOMPARE(Form->NEdit1->Value(), 1);
    QCOMPARE(FocusName(), QString("StringGrid1"));
  }

  void HoldingACountArrowKeepsStepping_data() {
    QTest::addColumn<bool>("up");
    QTest::newRow("up") << true;
    QTest::newRow("down") << false;
  }
  void HoldingACountArrowKeepsStepping() {
    QFETCH(bool, up);
    if (!up) {
      for (int N = 2; N <= 40; ++N) ClickCountButton(true);
      QCOMPARE(Form->NEdit1->Value(), 40);
    }
    // What each step left behind, seen after the window's own handler.
    QList<QPair<int, int>> Steps;  // count, grid rows
    connect(Form->NEdit1, &quillet::platform::TSpinEdit::OnChange, this,
            [&] { Steps << qMakePair(Form->NEdit1->Value(), Grid()->RowCount()); });
    const int Start = Form->NEdit1->Value();
    const QPoint Arrow = CountButton(up);
    QTest::mousePress(Form->NEdit1, Qt::LeftButton, Qt::NoModifier, Arrow);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(Form->NEdit1->Value() - Start) >= 8, 10000);
    QTest::mouseRelease(Form->NEdit1, Qt::LeftButton, Qt::NoModifier, Arrow);
    const int Held = Form->NEdit1->Value();
    for (int I = 0; I < Steps.size(); ++I) {
      QCOMPARE(Steps[I].first, Start + (up ? I + 1 : -(I + 1)));
      QCOMPARE(Steps[I].second, Steps[I].first + 1);
    }
    QCOMPARE(FocusName(), QString("StringGrid1"));
    // Released, it steps no more.
    QTest::qWait(4 * Form->NEdit1->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate));
    QCOMPARE(Form->NEdit1->Value(), Held);
  }

  void TheRowNumberColumnIsSizedByDraggingItsBorder_data() {
    QTest::addColumn<bool>("inTheCorner");
    QTest::newRow("grabbed at the start of the titles") << false;
    QTest::newRow("grabbed at the end of the corner") << true;
  }
  void TheRowNumberColumnIsSizedByDraggingItsBorder() {
    QFETCH(bool, inTheCorner);
    // The border between the row numbers and "Date", in the title row.
    QWidget* Titles = Grid()->horizontalHeader()->viewport();
    QWidget* Corner = Grid()->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(Corner);
    QWidget* Grabbed = inTheCorner ? Corner : Titles;
    const QPoint Border = inTheCorner ? QPoint(Corner->width() - 1, Corner->height() / 2)
                                      : QPoint(1, Titles->height() / 2);
    QTest::mouseMove(Grabbed, Border);
    QCOMPARE(Grabbed->cursor().shape(), Qt::SplitHCursor);
    Drag(Grabbed, Border, 30);
    QCOMPARE(QList<int>({Grid()->ColWidths(0), Grid()->ColWidths(1), Grid()->ColWidths(2)}),
             QList<int>({62, 64, 64}));
    // The data columns are sized as before, by the borders at their ends.
    const QPoint DateEnd(Grid()->horizontalHeader()->sectionViewportPosition(0) + 63, Titles->height() / 2);
    Drag(Titles, DateEnd, 20);
    QCOMPARE(QList<int>({Grid()->ColWidths(0), Grid()->ColWidths(1), Grid()->ColWidths(2)}),
             QList<int>({62, 84, 64}));
    // A click in the middle of the titles sizes nothing.
    QTest::mouseClick(Titles, Qt::LeftButton, Qt::NoModifier, QPoint(30, Titles->height() / 2));
    QCOMPARE(Grid()->ColWidths(0), 62);
  }

  void TheCalendarGoesBackToTheFirstDayThatADateTextHolds() {
    auto* Calendar = Form->MonthCalendar1;
    // The year typed into the calendar's year field, then the first month
    // and day by the keys, and on beyond them.
    auto* YearButton = Calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    QVERIFY(YearButton);
    QTest::mouseClick(YearButton, Qt::LeftButton);
    auto* YearField = Calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
    QVERIFY(YearField);
    QTRY_VERIFY(YearField->hasFocus());
    Key(Qt::Key_A, Qt::ControlModifier);
    Type("1");
    Key(Qt::Key_Return);
    QCOMPARE(Calendar->yearShown(), 1);
    QTest::mouseClick(Calendar->findChild<QTableView*>()->viewport(), Qt::LeftButton);  // a day of that month
    for (int I = 0; I < 13; ++I) Key(Qt::Key_PageUp);
    Key(Qt::Key_Home);
    for (Qt::Key Further : {Qt::Key_Left, Qt::Key_Up, Qt::Key_PageUp}) Key(Further);
    QCOMPARE(Calendar->selectedDate(), QDate(1, 1, 1));
    ClickCell(1, 1);
    ClickInsert();
    QCOMPARE(Grid()->Cells(1, 1), QString("1/1/0001"));
    QCOMPARE(quillet::StrToDate("1/1/0001", FormatSettings(), quillet::Today()), Day(1, 1, 1));
  }

  void TheCalendarShowsTodayUnderItsDates() {
    auto* Calendar = Form->MonthCalendar1;
    QToolButton* Today = Calendar->TodayLine();
    QVERIFY(Today->isVisible());
    QCOMPARE(Today->text(), "Today: " + QDate::currentDate().toString("M/d/yyyy"));
    QCOMPARE(Today->accessibleName(), QString("Today"));
    // Under the dates, inside the calendar, with the six weeks of a month
    // still shown whole.
    auto* Dates = Calendar->findChild<QTableView*>();
    QVERIFY(Dates);
    QVERIFY(Today->geometry().top() > Dates->geometry().bottom());
    QVERIFY(Calendar->rect().contains(Today->geometry()));
    QVERIFY(Today->height() >= Today->fontMetrics().height());
    int Shown = 0;
    for (int Row = 0; Row < Dates->model()->rowCount(); ++Row) Shown += Dates->rowHeight(Row);
    QVERIFY(Shown <= Dates->viewport()->height());
    // After browsing, a click on the line goes back to today.
    QTest::mouseClick(Dates->viewport(), Qt::LeftButton);
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    QVERIFY(Calendar->selectedDate() != QDate::currentDate());
    QTest::mouseClick(Today, Qt::LeftButton);
    QCOMPARE(Calendar->selectedDate(), QDate::currentDate());
    QCOMPARE(Calendar->monthShown(), QDate::currentDate().month());
    ClickCell(1, 1);
    ClickInsert();
    QCOMPARE(Grid()->Cells(1, 1), QDate::currentDate().toString("M/d/yyyy"));
  }

  void RowsThatLeaveComeBackEmpty() {
    for (int N = 2; N <= 5; ++N) StepCount(true);
    for (int Row = 1; Row <= 5; ++Row) {
      Fill(1, Row, QString("d%1").arg(Row));
      Fill(2, Row, QString("p%1").arg(Row));
    }
    StepCount(false);
    StepCount(false);
    QCOMPARE(Grid()->RowCount(), 4);
    // Invariant: the data cells after row N are empty, the numbers stay.
    QCOMPARE(Grid()->Cells(1, 4), QString());
    QCOMPARE(Grid()->Cells(2, 5), QString());
    QCOMPARE(Grid()->Cells(0, 5), QString("5"));
    StepCount(true);
    StepCount(true);
    QCOMPARE(Grid()->RowCount(), 6);
    for (int Row = 1; Row <= 3; ++Row) {
      QCOMPARE(Grid()->Cells(1, Row), QString("d%1").arg(Row));
      QCOMPARE(Grid()->Cells(2, Row), QString("p%1").arg(Row));
    }
    for (int Row = 4; Row <= 5; ++Row) {
      QCOMPARE(Grid()->Cells(1, Row), QString());
      QCOMPARE(Grid()->Cells(2, Row), QString());
      QCOMPARE(Grid()->Cells(0, Row), QString::number(Row));
    }
  }

  void TheCurrentCellFollowsAShrinkingGrid_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("insertEnabled");
    QTest::newRow("Date cell") << 1 << true;
    QTest::newRow("Payment cell") << 2 << false;
  }
  void TheCurrentCellFollowsAShrinkingGrid() {
    QFETCH(int, column);
    QFETCH(bool, insertEnabled);
    for (int N = 2; N <= 5; ++N) StepCount(true);
    ClickCell(column, 5);
    Type("9");  // an editor open on the leaving cell
    QCOMPARE(Form->Button4->isEnabled(), insertEnabled);
    StepCount(false);
    StepCount(false);
    QCOMPARE(Grid()->Col(), column);
    QCOMPARE(Grid()->Row(), 3);
    QCOMPARE(Form->Button4->isEnabled(), insertEnabled);
    StepCount(true);
    StepCount(true);
    QCOMPARE(Grid()->Cells(column, 5), QString());
  }

  void NewWhileACellIsBeingEditedEmptiesIt() {
    for (int N = 2; N <= 4; ++N) StepCount(true);
    ClickCell(2, 4);
    Type("55");
    quillet::test::PressAlt(Form, 'N');
    QTRY_COMPARE(Form->NEdit1->Value(), 1);
    QCOMPARE(Grid()->RowCount(), 2);
    QCOMPARE(Grid()->Row(), 1);
    QCOMPARE(Grid()->Col(), 2);
    QCOMPARE(FocusName(), QString("StringGrid1"));
    QVERIFY(!Form->Button4->isEnabled());
    for (int N = 2; N <= 4; ++N) StepCount(true);
    QCOMPARE(Grid()->Cells(2, 4), QString());
  }

  void InsertIsEnabledInTheDateColumnOnly() {
    ClickCell(2, 1);
    QVERIFY(!Form->Button4->isEnabled());
    Key(Qt::Key_Left);
    QVERIFY(Form->Button4->isEnabled());
    Key(Qt::Key_Right);
    QVERIFY(!Form->Button4->isEnabled());
    // Alt+I does nothing while the button is disabled.
    quillet::test::PressAlt(Form, 'I');
    QTest::qWait(200);
    QCOMPARE(Grid()->Cells(2, 1), QString());
    Key(Qt::Key_Left);
    quillet::test::PressAlt(Form, 'I');
    QTRY_COMPARE(Grid()->Cells(1, 1), quillet::platform::FromStd(quillet::DateToStr(
                                          quillet::Today(), FormatSettings())));
  }

  void InsertWritesTheLocaleShortDate_data() {
    QTest::addColumn<quillet::TDateTime>("date");
    QTest::addColumn<int>("which");
    QTest::newRow("7 March 2031, day and month apart") << Day(2031, 3, 7) << 0;
    QTest::newRow("31 December 2090, more than 49 years ahead") << Day(2090, 12, 31) << 1;
  }
  void InsertWritesTheLocaleShortDate() {
    QFETCH(quillet::TDateTime, date);
    QFETCH(int, which);
    const QString Locale = QLocale::system().name();
    const TLocaleDates* Expected = nullptr;
    for (const TLocaleDates& Row : LocaleDates)
      if (Locale == QLatin1String(Row.Locale)) Expected = &Row;
    QVERIFY2(Expected, qPrintable("no dates listed for the locale " + Locale));

    Form->MonthCalendar1->SetDate(date);
    StepCount(true);
    ClickCell(1, 2);
    ClickInsert();
    const QString Text = Grid()->Cells(1, 2);
    QCOMPARE(Text, QString(which == 0 ? Expected->March7th2031 : Expected->December31st2090));
    QCOMPARE(Grid()->Cells(1, 1), QString());
    QCOMPARE(FocusName(), QString("StringGrid1"));
    // The core reads it back as the same day, whatever today is.
    QCOMPARE(quillet::StrToDate(quillet::platform::ToStd(Text), FormatSettings(), Day(2000, 6, 1)),
             date);
    QCOMPARE(quillet::StrToDate(quillet::platform::ToStd(Text), FormatSettings(), Day(2080, 6, 1)),
             date);
  }

  void CalculateReadsTheInsertedDate() {
    // A payment of 121 in exactly two years at a price of 100: 10% a year
    // under the "12 months" convention, with the locale's decimal separator.
    year_month_day Later = quillet::DecodeDate(quillet::Today()) + years(2);
    if (!Later.ok()) Later = Later.year() / Later.month() / last;
    Form->MonthCalendar1->SetDate(quillet::EncodeDate(Later));
    ClickCell(1, 1);
    ClickInsert();
    Key(Qt::Key_Return);
    const QChar Point = QLatin1Char(FormatSettings().DecimalSeparator);
    Fill(2, 1, QString("121") + Point + "0");
    QTest::keyClicks(Form->Edit4, QString("100") + Point + "00");
    const auto Box = quillet::test::AnswerBoxes(
        [this] { QTest::mouseClick(Form->Button1, Qt::LeftButton); });
    QVERIFY2(!Box.Shown, qPrintable(Box.Text));
    QCOMPARE(Form->Edit1->text(), QString("0") + Point + "1000000");
    QCOMPARE(Form->Edit2->text(), QString("2") + Point + "0000000");
  }

  void InsertWritesTheCurrentCellOnlyAndReopensItsEditor() {
    for (int N = 2; N <= 3; ++N) StepCount(true);
    Form->MonthCalendar1->SetDate(Day(2031, 3, 7));
    const QString Text = quillet::platform::FromStd(quillet::DateToStr(Day(2031, 3, 7), FormatSettings()));
    ClickCell(1, 1);
    Key(Qt::Key_Down, Qt::ShiftModifier);  // a range of two cells, current in row 2
    Type("x");                              // and an editor open on row 2
    ClickInsert();
    QCOMPARE(Grid()->Cells(1, 1), QString());
    QCOMPARE(Grid()->Cells(1, 2), Text);
    QVERIFY(Grid()->EditorOpen());
    auto* Editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(Editor);
    QCOMPARE(Editor->text(), Text);
    QCOMPARE(Editor->selectedText(), Text);
    Key(Qt::Key_Return);
    QCOMPARE(Grid()->Cells(1, 2), Text);
  }

  void ChangesOfTheScheduleEmptyTheResultsAfterACalculation_data() {
    QTest::addColumn<int>("action");
    QTest::newRow("a keystroke in a cell") << 0;
    QTest::newRow("an editor closing unchanged") << 1;
    QTest::newRow("Insert") << 2;
    QTest::newRow("a step of the count") << 3;
    QTest::newRow("a paste into a cell") << 4;
  }
  void ChangesOfTheScheduleEmptyTheResultsAfterACalculation() {
    QFETCH(int, action);
    const QString Edit5 = Form->Edit5->text();
    CalculateOnePayment();
    if (QTest::currentTestFailed()) return;
    const QString Shown = Results();
    switch (action) {
      case 0:
        ClickCell(2, 1);
        Type("5");
        break;
      case 1:
        ClickCell(2, 1);
        Key(Qt::Key_F2);
        QCOMPARE(Results(), Shown);  // opening the editor changes nothing
        Key(Qt::Key_Escape);
        break;
      case 2:
        ClickCell(1, 1);
        Key(Qt::Key_Escape);
        QCOMPARE(Results(), Shown);
        ClickInsert();
        break;
      case 3:
        StepCount(true);
        break;
      case 4:
        ClickCell(2, 1);
        Key(Qt::Key_F2);
        QApplication::clipboard()->setText("7");
        Key(Qt::Key_V, Qt::ControlModifier);
        break;
    }
    QCOMPARE(Results(), QString("||"));
    QCOMPARE(Form->Edit5->text(), Edit5);
  }

  void OtherLocales_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("de_DE: decimal comma, day.month.year") << "de_DE.UTF-8";
    QTest::newRow("sv_SE: year-month-day") << "sv_SE.UTF-8";
  }
  void OtherLocales() {
    if (!qEnvironmentVariableIsEmpty("QUILLET_TEST_LOCALE")) QSKIP("already under another locale");
    QFETCH(QString, locale);
    QProcess Child;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert("QUILLET_TEST_LOCALE", locale);
    Child.setProcessEnvironment(Environment);
    Child.setProcessChannelMode(QProcess::MergedChannels);
    Child.start(QCoreApplication::applicationFilePath(),
                {"InsertWritesTheLocaleShortDate", "CalculateReadsTheInsertedDate"});
    QVERIFY(Child.waitForFinished(120000));
    const QByteArray Output = Child.readAll();
    QVERIFY2(Child.exitStatus() == QProcess::NormalExit && Child.exitCode() == 0, Output.constData());
  }
};

int main(int argc, char** argv) {
  quillet::test::PrepareEnvironment();
  // The program runs itself again under the locales of OtherLocales.
  const QByteArray Locale = qgetenv("QUILLET_TEST_LOCALE");
  if (!Locale.isEmpty()) {
    qputenv("LC_ALL", Locale);
    qputenv("LANG", Locale);
  }
  quillet::platform::TApplication Application(argc, argv);
  QTEST_SET_MAIN_SOURCE_PATH
  GridEditingTest Test;
  return QTest::qExec(&Test, argc, argv);
}

#include "GridEditingTest.moc"
