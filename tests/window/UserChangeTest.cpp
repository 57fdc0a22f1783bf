// Changes applied by commands beyond the window's controls (ApplyUserChange)
// end in the state that the user's own typing of the same values gives.

#include "tests/window/BondEntry.h"

using namespace quillet::test;

class UserChangeTest : public QObject {
  Q_OBJECT

 private:
  QPointer<TForm8> Form;
  std::unique_ptr<TStrayBoxGuard> Guard;

 private slots:
  void init() {
    Guard = std::make_unique<TStrayBoxGuard>();
    Form = ShowMainWindow();
  }
  void cleanup() { EndWindowTest(Form, *Guard); }

  // Each change after a calculation empties the results as the user's own
  // change of that control does; Square-M alone goes when the box is
  // unticked.
  void changeAfterCalculationEmptiesTheResults_data() {
    QTest::addColumn<int>("What");
    QTest::addColumn<QStringList>("Left");
    const QStringList None{QString(), QString(), QString()};
    QTest::newRow("cell") << 0 << None;
    QTest::newRow("periods") << 1 << None;
    QTest::newRow("stand date") << 2 << None;
    QTest::newRow("horizon") << 3 << None;
    QTest::newRow("price") << 4 << None;
    QTest::newRow("convention") << 5 << None;
    QTest::newRow("M2 unticked") << 6 << QStringList{"0.0742184", "3.8470711", QString()};
  }
  void changeAfterCalculationEmptiesTheResults() {
    QFETCH(int, What);
    QFETCH(QStringList, Left);
    EnterExampleBond(Form);
    SetSquareM(Form, true);
    SetPicker(Form, 'h', ExampleHorizon);
    Calculate(Form);
    TForm8::TInputChange Change;
    switch (What) {
      case 0: Change.Cells = {{2, 5, QStringLiteral("107")}}; break;
      case 1: Change.Periods = 6; break;
      case 2: Change.StandDate = QDate(2000, 10, 22); break;
      case 3: Change.HorizonDate = QDate(2004, 10, 21); break;
      case 4: Change.Price = QStringLiteral("98.5"); break;
      case 5: Change.Convention = 1; break;
      case 6: Change.SquareM = false; break;
    }
    Form->ApplyUserChange(Change);
    QCOMPARE(Results(Form), Left);
  }

  // The same values again change nothing, so the results stay.
  void unchangedValuesKeepTheResults() {
    EnterExampleBond(Form);
    Calculate(Form);
    const QStringList Shown = Results(Form);
    TForm8::TInputChange Same;
    Same.Periods = 5;
    Same.Cells = {{1, 1, QStringLiteral("3/15/2001")}, {2, 5, QStringLiteral("106")}};
    Same.StandDate = ExampleStand;
    Same.Price = ExamplePrice;
    Same.Convention = 0;
    Same.SquareM = false;
    Form->ApplyUserChange(Same);
    QCOMPARE(Results(Form), Shown);
  }

  // A whole bond applied to a new window reads as the typed one: the grid
  // follows the period count, H follows the dates and the convention, and
  // Calculate gives the example's figures.
  void wholeBondCalculatesAsTyped() {
    TForm8::TInputChange Bond;
    Bond.Periods = 5;
    int Row = 1;
    for (const auto& [Date, Payment] : ExampleFlows()) {
      Bond.Cells.push_back({1, Row, Date});
      Bond.Cells.push_back({2, Row++, Payment});
    }
    Bond.StandDate = ExampleStand;
    Bond.HorizonDate = ExampleHorizon;
    Bond.Price = ExamplePrice;
    Bond.Convention = 1;
    Bond.SquareM = true;
    Form->ApplyUserChange(Bond);
    QCOMPARE(Form->StringGrid1->RowCount(), 6);
    QCOMPARE(Form->ComboBox1->currentText(), QStringLiteral("365 days"));
    QCOMPARE(Form->Edit5->text(), QStringLiteral("3.0000000"));
    Calculate(Form);
    QCOMPARE(Results(Form), (QStringList{"0.0742321", "3.8462896", "2.1109094"}));

    // Fewer periods empty the rows that leave, as stepping the count down does.
    TForm8::TInputChange Shorter;
    Shorter.Periods = 2;
    Form->ApplyUserChange(Shorter);
    QCOMPARE(Results(Form), (QStringList{QString(), QString(), QString()}));
    QCOMPARE(Form->StringGrid1->Cells(2, 3), QString());
  }
};

QUILLET_WINDOW_TEST_MAIN(UserChangeTest)
#include "UserChangeTest.moc"
