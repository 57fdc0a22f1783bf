// Edit → Copy, Paste and Copy Results through the real menu, shortcuts,
// context menu and clipboard.

#include <QClipboard>

#include "tests/ui/schedules/ScheduleTestSupport.h"
#include "ui/details/DetailsWindow.h"
#include "ui/schedules/ClipboardCommands.h"
#include "ui/schedules/KeptTerms.h"

using namespace quillet::test;

class ClipboardCommandsTest : public QObject {
  Q_OBJECT

 private:
  QPointer<TForm8> Form;
  std::unique_ptr<TStrayBoxGuard> Guard;

  quillet::ui::TMainMenu* Menu() const { return quillet::ui::MainMenuOf(*Form); }
  static QClipboard* Clipboard() { return QGuiApplication::clipboard(); }

  // Ctrl+V in the grid, on its cell (ACol, ARow), no editor open.
  void PasteAt(int ACol, int ARow, const QString& Text) {
    Clipboard()->setText(Text);
    ClickCell(Form, ACol, ARow);
    QVERIFY(!Form->StringGrid1->EditorOpen());
    QTest::keyClick(Form->StringGrid1, Qt::Key_V, Qt::ControlModifier);
  }

 private slots:
  void init() {
    Guard = std::make_unique<TStrayBoxGuard>();
    Form = ShowAttachedWindow();
  }
  void cleanup() { EndWindowTest(Form, *Guard); }

  void editMenuHoldsTheCommandsInOrder() {
    QStringList Texts;
    for (QAction* Action : Menu()->EditMenu()->actions()) Texts << Action->text();
    QCOMPARE(Texts.mid(0, 3), (QStringList{"&Copy", "&Paste", "Copy &Results"}));
    const auto* Commands = Form->findChild<quillet::ui::TClipboardCommands*>();
    QCOMPARE(Commands->CopyResultsAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    QVERIFY(Form->StringGrid1->actions().contains(Commands->PasteAction()));
  }

  // A spreadsheet's copy of the example bond, with its header and its
  // two-digit years, pasted into the empty grid, calculates to the
  // example's figures.
  void pasteIntoTheEmptyGridThenCalculate() {
    PasteAt(1, 1, "Date\tPayment\r\n3/15/01\t6\r\n3/15/02\t6\r\n3/15/03\t6\r\n3/15/04\t6\r\n3/15/05\t106\r\n");
    QCOMPARE(Form->NEdit1->Value(), 5);
    QCOMPARE(GridTexts(Form), (QStringList{"3/15/2001|6", "3/15/2002|6", "3/15/2003|6", "3/15/2004|6",
                                           "3/15/2005|106"}));
    SetPicker(Form, 's', ExampleStand);
    TypePrice(Form, ExamplePrice);
    Calculate(Form);
    QCOMPARE(Results(Form), (QStringList{"0.0742184", "3.8470711", QString()}));
  }

  // Lone amounts go into the current column from the current row; the
  // period count grows to cover them and the rows above stay.
  void pasteIntoAFilledGridFromTheContextMenu() {
    EnterExampleBond(Form);
    Clipboard()->setText(QStringLiteral("Payment\n7\n1,008.25\n9\n"));
    ClickCell(Form, 2, 4);
    const QPoint At = CellCentre(Form, 2, 4);
    QContextMenuEvent Event(QContextMenuEvent::Mouse, At, Form->StringGrid1->viewport()->mapToGlobal(At));
    QTimer::singleShot(0, [] {
      auto* Popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(Popup);
      QTest::keyClick(Popup, 'p');
    });
    QCoreApplication::sendEvent(Form->StringGrid1->viewport(), &Event);
    QTRY_COMPARE(Form->NEdit1->Value(), 6);
    QCOMPARE(GridTexts(Form), (QStringList{"3/15/2001|6", "3/15/2002|6", "3/15/2003|6", "3/15/2004|7",
                                           "3/15/2005|1008.25", "|9"}));
  }

  // A paste that cannot be read all through changes nothing, results
  // included, and the box names the clipboard's line and cell.
  void refusedPasteChangesNothing_data() {
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QString>("Where");
    QTest::newRow("bad amount") << "3/15/2006\t6\n3/15/2007\t6\n3/15/2008\tsix\n"
                                << "Clipboard line 3, column 2: \"six\" is not a number.";
    QTest::newRow("bad date") << "Date\tPayment\n2/29/2007\t6\n" << "Clipboard line 2, column 1: \"2/29/2007\" is not a date.";
    QString TooMany;
    for (int I = 0; I < 197; ++I) TooMany += "3/15/2006\t6\n";
    QTest::newRow("beyond 200 rows") << TooMany << "Clipboard line 197: The schedule would have more than 200 rows.";
  }
  void refusedPasteChangesNothing() {
    QFETCH(QString, Text);
    QFETCH(QString, Where);
    EnterExampleBond(Form);
    Calculate(Form);
    const QStringList Before = GridTexts(Form);
    const QStringList ResultsBefore = Results(Form);
    Clipboard()->setText(Text);
    ClickCell(Form, 1, 5);
    const TBoxSeen Seen = Answer(Form, [&] { QTest::keyClick(Form->StringGrid1, Qt::Key_V, Qt::ControlModifier); });
    QVERIFY(Seen.Shown);
    QCOMPARE(Seen.Title, QStringLiteral("Warning"));
    QCOMPARE(Seen.Text, "The clipboard's text cannot be pasted; nothing was changed.\n" + Where);
    QCOMPARE(GridTexts(Form), Before);
    QCOMPARE(Results(Form), ResultsBefore);
  }

  void pasteAfterCalculationEmptiesTheResults() {
    EnterExampleBond(Form);
    Calculate(Form);
    PasteAt(2, 5, QStringLiteral("107"));
    QCOMPARE(Form->StringGrid1->Cells(2, 5), QStringLiteral("107"));
    QCOMPARE(Results(Form), (QStringList{QString(), QString(), QString()}));
    // Pasting the same text again is no change: nothing else happens.
    Calculate(Form);
    PasteAt(2, 5, QStringLiteral("107"));
    QVERIFY(!Form->Edit1->text().isEmpty());
  }

  void emptyClipboardDoesNothing() {
    EnterExampleBond(Form);
    const QStringList Before = GridTexts(Form);
    PasteAt(1, 2, QString());
    QCOMPARE(GridTexts(Form), Before);
  }

  // In a text field, or in a cell's open editor, the keys and the menu
  // paste into that field alone.
  void textFieldsPasteTheirOwnText() {
    Clipboard()->setText(QStringLiteral("99.5"));
    PressAlt(Form, 'p');
    QTest::keyClick(Form->Edit4, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Form->Edit4->text(), QStringLiteral("99.5"));
    ChooseFromMenu(Form, 'e', Menu()->EditMenu(), 'p');
    QTRY_COMPARE(Form->Edit4->text(), QStringLiteral("99.599.5"));

    ClickCell(Form, 2, 1);
    Type(QStringLiteral("1"));
    QVERIFY(Form->StringGrid1->EditorOpen());
    Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Form->StringGrid1->EditorText(), QStringLiteral("199.5"));
    QCOMPARE(Form->NEdit1->Value(), 1);
  }

  // The whole schedule from a single cell; a selected range alone, under
  // its column's title; both read back by Paste.
  void copyTheScheduleOrTheSelection() {
    EnterExampleBond(Form);
    ClickCell(Form, 2, 3);
    QTest::keyClick(Form->StringGrid1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard()->text(), QStringLiteral("Date\tPayment\n3/15/2001\t6\n3/15/2002\t6\n3/15/2003\t6\n"
                                                 "3/15/2004\t6\n3/15/2005\t106\n"));
    ClickCell(Form, 2, 4);
    QTest::mouseClick(Form->StringGrid1->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(Form, 2, 5));
    ChooseFromMenu(Form, 'e', Menu()->EditMenu(), 'c');
    QTRY_COMPARE(Clipboard()->text(), QStringLiteral("Payment\n6\n106\n"));
  }

  // Copy Results: the inputs and every digit of the figures, which round
  // to the shown ones; without results the inputs and a line that says so.
  void copyResultsGivesTheFullFigures() {
    EnterExampleBond(Form);
    SetSquareM(Form, true);
    SetPicker(Form, 'h', ExampleHorizon);
    Clipboard()->clear();
    QTest::keyClick(Form->Edit4, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Clipboard()->text(), QStringLiteral("Stand date\t2000-10-21\nHorizon\t2003-10-21\nPrice\t98.37\n"
                                                 "Year\t12 months\nResults\tnone: not calculated\nH\t3\n"));
    Calculate(Form);
    ChooseFromMenu(Form, 'e', Menu()->EditMenu(), 'r');
    QTRY_VERIFY(Clipboard()->text().contains(QStringLiteral("YTM")));
    const QStringList Lines = Clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(Lines.size(), 11);
    QCOMPARE(Lines.mid(0, 4), (QStringList{"Stand date\t2000-10-21", "Horizon\t2003-10-21", "Price\t98.37",
                                           "Year\t12 months"}));
    const QStringList Shown{Form->Edit1->text(), Form->Edit2->text(), Form->Edit3->text(), Form->Edit5->text()};
    const QStringList Labels{"YTM", "D1", "M2", "H"};
    for (int I = 0; I < 4; ++I) {
      const QStringList Item = Lines[4 + I].split(QLatin1Char('\t'));
      QCOMPARE(Item.first(), Labels[I]);
      bool Ok = false;
      const double Value = Item.last().toDouble(&Ok);
      QVERIFY2(Ok && !Item.last().contains(QLatin1Char('e')), qPrintable(Item.last()));
      QCOMPARE(QString::number(Value, 'f', 7), Shown[I]);
      if (I < 3) QVERIFY2(Item.last().size() > 12, qPrintable(Item.last()));  // more digits than shown
    }
    // The Details window's measures after H, by their closed forms.
    auto Value = [&Lines](int I) { return Lines[I].section(QLatin1Char('\t'), 1).toDouble(); };
    QCOMPARE(Lines[8].section(QLatin1Char('\t'), 0, 0), QStringLiteral("Modified duration"));
    QCOMPARE(Lines[9].section(QLatin1Char('\t'), 0, 0), QStringLiteral("Convexity"));
    QCOMPARE(Lines[10].section(QLatin1Char('\t'), 0, 0), QStringLiteral("DV01"));
    QVERIFY(std::abs(Value(8) - Value(5) / (1 + Value(4))) < 1e-14);
    QVERIFY(std::abs(Value(10) - Value(8) * 98.37 / 10000) < 1e-16);
    QVERIFY(Value(9) > 17.36 && Value(9) < 17.37);
  }

  // A bond with coupon terms adds the market's figures, each labelled and
  // written as the Details window shows it.
  void copyResultsWithCouponTerms() {
    EnterExampleBond(Form);
    quillet::TBondTerms Terms;
    Terms.Maturity = quillet::platform::FromQDate(QDate(2005, 3, 15));
    Terms.CouponRate = 6;
    Terms.Basis = quillet::TAccrualBasis::Thirty360;
    quillet::ui::KeepTerms(*Form, Terms);
    Calculate(Form);
    QTest::keyClick(Form->Edit4, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QStringList Lines = Clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(Lines.size(), 15);
    QCOMPARE(Lines[10], QStringLiteral("Accrued interest\t3.6"));  // 6 × 216/360
    QCOMPARE(Lines[14], QStringLiteral("Yield basis\t30/360"));
    const double Clean = Lines[11].section(QLatin1Char('\t'), 1).toDouble();
    QVERIFY(std::abs(Clean - 94.77) < 1e-12);
    QVERIFY(std::abs(Lines[12].section(QLatin1Char('\t'), 1).toDouble() - 6 / 94.77) < 1e-12);

    Key(Qt::Key_D, Qt::ControlModifier);
    QPointer<QWidget> Details = quillet::ui::DetailsWindowOf(*Form);
    QVERIFY(Details);
    for (int I = 7; I < 15; ++I) {
      const QString Label = Lines[I].section(QLatin1Char('\t'), 0, 0);
      const QString Shown = Lines[I].section(QLatin1Char('\t'), 1);
      bool Found = false;
      for (QLabel* Caption : Details->findChildren<QLabel*>()) {
        if (!Caption->buddy() || Caption->text().remove(QLatin1Char('&')) != Label) continue;
        Found = true;
        QCOMPARE(qobject_cast<QLineEdit*>(Caption->buddy())->text(), Shown);
      }
      QVERIFY2(Found, qPrintable(Label));
    }
  }

  // A price of almost nothing for a payment a century on: the window
  // shows its figures, though the convexity lies beyond the double range;
  // Copy Results copies the shown figures all the same.
  void copyResultsWhereAFurtherMeasureOverflows() {
    EnterBond(Form, QDate(2000, 1, 1), {{"3/15/2100", "6"}}, QStringLiteral("9.8e-321"));
    SetSquareM(Form, true);
    SetPicker(Form, 'h', QDate(2100, 6, 1));
    Calculate(Form);
    QTest::keyClick(Form->Edit4, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QStringList Lines = Clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(Lines.size() == 8 && Lines[4].startsWith(QLatin1String("YTM\t")), qPrintable(Clipboard()->text()));
    QCOMPARE(QString::number(Lines[4].section(QLatin1Char('\t'), 1).toDouble(), 'f', 7), Form->Edit1->text());
  }
};

QUILLET_WINDOW_TEST_MAIN(ClipboardCommandsTest)
#include "ClipboardCommandsTest.moc"
