// The Details window driven through the real menu bar and the real main
// window: it opens once beside the main window, follows its results, shows
// every figure with every digit, prices a typed yield and shows the
// negative yield behind "Error".

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QMenu>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <cmath>

#include "tests/window/BondEntry.h"
#include "tests/ui/schedules/CouponsDialogSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "core/ShortestText.h"
#include "ui/charts/ScenarioChart.h"
#include "ui/charts/ScenarioPanel.h"
#include "ui/details/CashFlowChart.h"
#include "ui/details/DetailsWindow.h"
#include "ui/details/PriceYieldChart.h"
#include "ui/schedules/KeptTerms.h"

using namespace quillet::test;
using quillet::ui::TDetailsWindow;

class DetailsWindowTest : public QObject {
  Q_OBJECT

 private:
  QPointer<TForm8> Form;
  std::unique_ptr<TStrayBoxGuard> Guard;

  TDetailsWindow* Details() const { return quillet::ui::DetailsWindowOf(*Form); }
  QLineEdit* Field(const char* Name) const { return Details()->findChild<QLineEdit*>(QLatin1String(Name)); }
  QTableWidget* Table() const { return Details()->findChild<QTableWidget*>(QStringLiteral("CashFlowTable")); }
  QString Note() const { return Details()->findChild<QLabel*>(QStringLiteral("NoteLabel"))->text(); }

  // Ctrl+D pressed where the focus is, as a person does.
  void PressCtrlD() {
    Key(Qt::Key_D, Qt::ControlModifier);
    QVERIFY(Details());
    QTRY_VERIFY(Details()->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Details()));
  }

  // The main window active again, with the focus where it was.
  void BackToMain() {
    Form->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form.data()));
  }

  // The text of a figure field: the number alone, in its shortest text
  // that reads back as the same double; its value.
  static double FigureOf(const QLineEdit* Field) {
    const QString Text = Field->text();
    bool Ok = false;
    const double Value = Text.toDouble(&Ok);
    if (!Ok) qWarning("not a number: %s", qPrintable(Text));
    if (QString::fromStdString(quillet::ShortestDecimalText(Value)) != Text)
      qWarning("not the shortest text: %s", qPrintable(Text));
    return Ok ? Value : std::nan("");
  }

  void CompareFigure(const char* Name, double Expected, double Tolerance) {
    QLineEdit* F = Field(Name);
    QVERIFY2(F, Name);
    QVERIFY(F->isReadOnly());
    const double Value = FigureOf(F);
    QVERIFY2(std::abs(Value - Expected) <= Tolerance,
             qPrintable(QStringLiteral("%1: %2, expected %3").arg(Name, F->text()).arg(Expected, 0, 'g', 12)));
    QCOMPARE(QString::fromStdString(quillet::ShortestDecimalText(Value)), F->text());
  }

  // Runs Action while a timer takes Steps one after another, each when
  // it can (it returns true once done): for the popup menus and modal
  // dialogs that Action opens in loops of their own. A step's keys go
  // from the event loop, so that a dialog that they open leaves the
  // timer free to take the next step.
  static void WhileRunning(const std::function<void()>& Action, std::vector<std::function<bool()>> Steps) {
    std::size_t Next = 0;
    QTimer Watch;
    Watch.setInterval(20);
    QElapsedTimer Clock;
    Clock.start();
    QObject::connect(&Watch, &QTimer::timeout, [&] {
      if (Next < Steps.size() && Steps[Next]()) ++Next;
      // A step that never comes fails the test instead of holding it.
      if (Clock.elapsed() > 10000) {
        if (auto* Popup = QApplication::activePopupWidget()) Popup->close();
        if (auto* Modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) Modal->reject();
      }
    });
    Watch.start();
    Action();
    Watch.stop();
    QCOMPARE(Next, Steps.size());
  }

  // The context menu opened from the keyboard on a picture.
  static void OpenContextMenu(QWidget* Picture) {
    const QPoint Centre = Picture->rect().center();
    QContextMenuEvent Event(QContextMenuEvent::Keyboard, Centre, Picture->mapToGlobal(Centre));
    QCoreApplication::sendEvent(Picture, &Event);
  }

  // A step that chooses a command of the open context menu by its key.
  static std::function<bool()> ChooseInMenu(Qt::Key Key) {
    return [Key] {
      auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!Menu || !Menu->isVisible()) return false;
      QTimer::singleShot(0, Menu, [Menu, Key] { QTest::keyClick(Menu, Key); });
      return true;
    };
  }

  // The steps that go to a folder in the save dialog, type a file name
  // and click Save once the dialog, having looked the name up, offers to
  // save it.
  static std::vector<std::function<bool()>> SaveAsIn(const QString& Folder, const QString& FileName) {
    auto Dialog = [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); };
    auto SaveButton = [](QFileDialog* Shown) -> QAbstractButton* {
      auto* Buttons = Shown->findChild<QDialogButtonBox*>();
      for (QAbstractButton* Button : Buttons->buttons())
        if (Buttons->buttonRole(Button) == QDialogButtonBox::AcceptRole) return Button;
      return nullptr;
    };
    auto Type = [Dialog, Folder, FileName] {
      QFileDialog* Shown = Dialog();
      if (!Shown || !Shown->isVisible()) return false;
      Shown->setDirectory(Folder);
      auto* Name = Shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!Name) return false;
      Name->selectAll();
      QTest::keyClicks(Name, FileName);
      return true;
    };
    auto Click = [Dialog, SaveButton] {
      QFileDialog* Shown = Dialog();
      QAbstractButton* Save = Shown ? SaveButton(Shown) : nullptr;
      if (!Save || Save->text() != QStringLiteral("&Save") || !Save->isEnabled()) return false;
      QTimer::singleShot(0, Save, [Save] { QTest::mouseClick(Save, Qt::LeftButton); });
      return true;
    };
    return {Type, Click};
  }

  QStringList FigureTexts() const {
    QStringList Texts;
    for (const char* Name : {"YieldField", "DurationField", "SquareMField", "ModifiedDurationField",
                             "ConvexityField", "DV01Field"})
      Texts << Field(Name)->text();
    return Texts;
  }

 private slots:
  void init() {
    Guard = std::make_unique<TStrayBoxGuard>();
    Form = ShowAttachedWindow();
  }
  void cleanup() { EndWindowTest(Form, *Guard); }

  // Ctrl+D and View > Details… open one window, titled, beside the main
  // window; asking again raises the same one.
  void opensOneWindowFromTheMenu() {
    QVERIFY(!Details());
    PressCtrlD();
    QPointer<TDetailsWindow> First = Details();
    QCOMPARE(First->windowTitle(), QStringLiteral("Details - Quillet"));
    QVERIFY(First->isWindow());
    QVERIFY(!First->isModal());
    QVERIFY(!First->frameGeometry().intersects(Form->frameGeometry()) ||
            First->width() + Form->frameGeometry().width() > Form->screen()->availableGeometry().width());
    // The test screen is narrower than the window would like to be: it
    // fits the screen, as on a small screen or at a large scale.
    QVERIFY(First->sizeHint().width() > Form->screen()->availableGeometry().width());
    QVERIFY2(Form->screen()->availableGeometry().contains(First->frameGeometry()),
             qPrintable(QStringLiteral("%1x%2").arg(First->frameGeometry().width()).arg(First->frameGeometry().height())));

    // Through the View menu from the keyboard: Alt+V, then D.
    BackToMain();
    PressAlt(Form, 'v');
    QMenu* View = Form->findChild<QMenu*>(QStringLiteral("ViewMenu"));
    QVERIFY(View);
    QTRY_VERIFY(View->isVisible());
    QCOMPARE(View->actions().first()->text(), QStringLiteral("&Details…"));
    QTest::keyClick(View, Qt::Key_D);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(First.data()));
    QCOMPARE(Form->findChildren<TDetailsWindow*>().size(), 1);
    QCOMPARE(Details(), First.data());

    // Closed, it opens again where it was.
    const QPoint Where = First->pos();
    First->close();
    QVERIFY(!First->isVisible());
    BackToMain();
    PressCtrlD();
    QCOMPARE(Details(), First.data());
    QCOMPARE(First->pos(), Where);
  }

  // The figures of the example bond under both conventions, against the
  // main window and the published measures.
  void showsTheFiguresOfACalculation_data() {
    QTest::addColumn<QString>("Convention");
    QTest::addColumn<double>("Modified");
    QTest::addColumn<double>("Convexity");
    QTest::addColumn<double>("DV01");
    QTest::newRow("12 months") << "12 months" << 3.58127459 << 17.3658528 << 0.0352289982;
    QTest::newRow("365 days") << "365 days" << 3.58050158 << 17.3616801 << 0.0352213940;
  }
  void showsTheFiguresOfACalculation() {
    QFETCH(QString, Convention);
    QFETCH(double, Modified);
    QFETCH(double, Convexity);
    QFETCH(double, DV01);
    PressCtrlD();
    QVERIFY(Note().contains(QStringLiteral("calculate")));
    BackToMain();
    EnterExampleBond(Form);
    ChooseYear(Form, Convention);
    Calculate(Form);

    // The main window's figures, every digit of them.
    CompareFigure("YieldField", Form->Edit1->text().toDouble(), 5e-8);
    CompareFigure("DurationField", Form->Edit2->text().toDouble(), 5e-8);
    QVERIFY(Field("YieldField")->text().size() > 10);
    QCOMPARE(Field("SquareMField")->text(), QString());  // "M2" unticked
    CompareFigure("ModifiedDurationField", Modified, 5e-9);
    CompareFigure("ConvexityField", Convexity, 5e-8);
    CompareFigure("DV01Field", DV01, 5e-11);
    QCOMPARE(Note(), QString());

    // The table: a row per future cash flow.
    QTableWidget* Flows = Table();
    QCOMPARE(Flows->accessibleName(), QStringLiteral("Cash flows"));
    QCOMPARE(Flows->rowCount(), 5);
    QCOMPARE(Flows->columnCount(), 7);
    QCOMPARE(Flows->item(0, 0)->text(), QStringLiteral("1"));
    QCOMPARE(Flows->item(4, 1)->text(), QStringLiteral("3/15/2005"));
    QCOMPARE(Flows->item(4, 3)->text(), QStringLiteral("106"));
    double Shares = 0.0;
    for (int Row = 0; Row < 5; ++Row) Shares += Flows->item(Row, 6)->text().toDouble();
    QVERIFY(std::abs(Shares - 1.0) < 1e-9);

    // The pictures have the calculation.
    QVERIFY(Details()->findChild<quillet::ui::TPriceYieldChart*>()->Picture());
    QVERIFY(Details()->findChild<quillet::ui::TCashFlowChart*>()->Picture());
  }

  // Each figure field is known by its label's text.
  void fieldsAreNamedByTheirLabels() {
    PressCtrlD();
    const QList<QLabel*> Labels = Details()->findChildren<QLabel*>();
    QStringList Named;
    for (QLabel* Label : Labels) {
      if (!Label->buddy()) continue;
      QCOMPARE(Label->buddy()->accessibleName(), Label->text().remove(QLatin1Char('&')));
      Named << Label->buddy()->accessibleName();
    }
    for (const char* Name : {"Yield", "Macaulay duration", "Square-M", "Modified duration", "Convexity", "DV01",
                                "At yield", "Price at yield"})
      QVERIFY2(Named.contains(Name), qPrintable(Name));
    // The other controls (the scrolled figures, the table, the pictures)
    // have names too, and every access key leads to one control.
    QCOMPARE(UnnamedControls(Details()), QStringList());
    QCOMPARE(RepeatedAccessKeys(Details()), QStringList());
  }

  // Square-M shows only with "M2" ticked, as in the main window.
  void squareMFollowsTheBox() {
    EnterExampleBond(Form);
    SetSquareM(Form, true);
    SetPicker(Form, 'h', ExampleHorizon);
    Calculate(Form);
    PressCtrlD();
    CompareFigure("SquareMField", Form->Edit3->text().toDouble(), 5e-8);
    QVERIFY(Details()->findChild<quillet::ui::TCashFlowChart*>()->Picture()->Horizon);
    const QString Yield = Field("YieldField")->text();

    BackToMain();
    SetSquareM(Form, false);
    QCOMPARE(Form->Edit3->text(), QString());
    QCOMPARE(Field("SquareMField")->text(), QString());
    QCOMPARE(Field("YieldField")->text(), Yield);
    QVERIFY(!Details()->findChild<quillet::ui::TCashFlowChart*>()->Picture()->Horizon);
  }

  // A zero-coupon bond 8 years ahead against its horizon at 5 years, on
  // the Scenarios page (Alt+S): its value there with the curve unmoved,
  // P (1 + y)^5, moves by e^(-3a) under a shift a and by e^(-24b) under a twist b (the
  // flow 3 years past H, its rate moved by a + 3b over 8 years, less a
  // over 5). Without "M2" there is no horizon to value it at.
  void scenariosOfOneBond() {
    EnterBond(Form, QDate(2025, 1, 15), {{"1/15/2033", "100"}}, QStringLiteral("70"));
    SetSquareM(Form, true);
    SetPicker(Form, 'h', QDate(2030, 1, 15));
    Calculate(Form);
    PressCtrlD();
    auto* Scenarios = Details()->findChild<quillet::ui::TScenarioPanel*>();
    PressAlt(Details(), 's');
    QTRY_COMPARE(Details()->findChild<QTabWidget*>(QStringLiteral("PictureTabs"))->currentWidget(),
                 static_cast<QWidget*>(Scenarios));
    QTableWidget* Lines = Scenarios->Table();
    QCOMPARE(Lines->rowCount(), 17);
    const double Reference = 70 * std::pow(100.0 / 70, 5.0 / 8);
    for (int Row = 0; Row < Lines->rowCount(); ++Row) {
      const double A = Lines->item(Row, 0)->text().toDouble() / 1e4, B = Lines->item(Row, 1)->text().toDouble() / 1e4;
      const double Surplus = Reference * std::expm1(-3 * A - 24 * B);
      QVERIFY2(std::abs(Lines->item(Row, 2)->text().toDouble() - Surplus) < 1e-10,
               qPrintable(Lines->item(Row, 2)->text() + QStringLiteral(" at row %1").arg(Row)));
    }
    QVERIFY(Scenarios->Chart()->Picture()->ShiftCurve.size() > 100);

    BackToMain();
    SetSquareM(Form, false);
    QTRY_COMPARE(Lines->rowCount(), 0);
    QVERIFY2(Scenarios->Chart()->Picture()->Note.contains(QStringLiteral("M2")),
             qPrintable(Scenarios->Chart()->Picture()->Note));
  }

  // Whatever empties the main window's results empties the Details window.
  void anInputChangeEmptiesBoth_data() {
    QTest::addColumn<int>("What");
    QTest::newRow("price") << 0;
    QTest::newRow("convention") << 1;
    QTest::newRow("New") << 2;
  }
  void anInputChangeEmptiesBoth() {
    QFETCH(int, What);
    EnterExampleBond(Form);
    Calculate(Form);
    PressCtrlD();
    QVERIFY(!Field("YieldField")->text().isEmpty());
    BackToMain();
    switch (What) {
      case 0: TypePrice(Form, QStringLiteral("98.5")); break;
      case 1: ChooseYear(Form, QStringLiteral("365 days")); break;
      case 2: AltKey(Form, 'n'); break;
    }
    QCOMPARE(Results(Form), QStringList({QString(), QString(), QString()}));
    QCOMPARE(FigureTexts(), QStringList(6, QString()));
    QCOMPARE(Table()->rowCount(), 0);
    QVERIFY(!Details()->findChild<quillet::ui::TPriceYieldChart*>()->Picture());
    QVERIFY(Note().contains(QStringLiteral("calculate")));
    // The next calculation fills it again.
    if (What == 2) EnterExampleBond(Form);
    Calculate(Form);
    QVERIFY(!Field("YieldField")->text().isEmpty());
  }

  // The price at a yield typed as a fraction or with a % sign; a text that
  // cannot be read is answered beside the field.
  void pricesATypedYield() {
    EnterExampleBond(Form);
    Calculate(Form);
    PressCtrlD();
    QLineEdit* AtYield = Field("AtYieldEdit");
    QLineEdit* Price = Field("PriceAtYieldField");
    auto* Message = Details()->findChild<QLabel*>(QStringLiteral("AtYieldMessage"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QVERIFY(AtYield->hasFocus());
    QTest::keyClicks(AtYield, QStringLiteral("0.08"));
    CompareFigure("PriceAtYieldField", 96.3614375, 5e-8);
    QVERIFY(Message->isHidden());
    const QString AtEight = Price->text();

    AtYield->selectAll();
    QTest::keyClicks(AtYield, QStringLiteral("8 %"));
    QCOMPARE(Price->text(), AtEight);

    // At the solved yield the price comes back.
    AtYield->selectAll();
    QTest::keyClicks(AtYield, Field("YieldField")->text());
    CompareFigure("PriceAtYieldField", 98.37, 1e-9);

    AtYield->selectAll();
    QTest::keyClicks(AtYield, QStringLiteral("eight"));
    QCOMPARE(Price->text(), QString());
    QVERIFY(Message->isVisible());
    QVERIFY(!Message->text().isEmpty());
    QCOMPARE(AtYield->accessibleDescription(), Message->text());

    AtYield->selectAll();
    QTest::keyClicks(AtYield, QStringLiteral("-100%"));
    QCOMPARE(Price->text(), QString());
    QVERIFY(Message->text().contains(QStringLiteral("-1")));

    // Without a calculation there is nothing to price.
    AtYield->selectAll();
    QTest::keyClicks(AtYield, QStringLiteral("0.08"));
    QVERIFY(!Price->text().isEmpty());
    BackToMain();
    TypePrice(Form, QStringLiteral("98"));
    QCOMPARE(Price->text(), QString());
    QVERIFY(Message->isVisible());
    QCOMPARE(AtYield->text(), QStringLiteral("0.08"));
  }

  // A price above the total of the payments: "Error" in the main window,
  // the negative yield and its measures in the Details window.
  void showsTheNegativeYieldBehindError() {
    PressCtrlD();
    BackToMain();
    EnterBond(Form, ExampleStand, ExampleFlows(), QStringLiteral("131"));
    SetSquareM(Form, true);
    SetPicker(Form, 'h', ExampleHorizon);
    Calculate(Form);
    QCOMPARE(Form->Edit1->text(), QStringLiteral("Error"));
    CompareFigure("YieldField", -0.00194308653, 5e-12);
    QVERIFY(Note().contains(QStringLiteral("negative")));
    QVERIFY(FigureOf(Field("DurationField")) > 0);
    QVERIFY(FigureOf(Field("ModifiedDurationField")) > FigureOf(Field("DurationField")));
    QVERIFY(!Field("SquareMField")->text().isEmpty());
    QCOMPARE(Table()->rowCount(), 5);
    // The present values exceed the payments.
    QVERIFY(Table()->item(0, 5)->text().toDouble() > 6);
    const auto& Curve = Details()->findChild<quillet::ui::TPriceYieldChart*>()->Picture()->Curve;
    QVERIFY(Curve.front().Yield < -0.00194308653);
    QVERIFY(Curve.back().Yield > 0);
  }

  // Each picture's context menu copies it and saves it as PNG and SVG,
  // through the save dialog; the files read back.
  void picturesAreCopiedAndSaved() {
    EnterExampleBond(Form);
    Calculate(Form);
    PressCtrlD();
    QTemporaryDir Dir;
    QVERIFY(Dir.isValid());
    auto* Curve = Details()->findChild<quillet::ui::TPriceYieldChart*>();
    auto* Flows = Details()->findChild<quillet::ui::TCashFlowChart*>();
    QVERIFY(Curve->width() > 100 && Flows->width() > 100);

    QGuiApplication::clipboard()->clear();
    WhileRunning([&] { OpenContextMenu(Flows); }, {ChooseInMenu(Qt::Key_C)});
    const QImage Copied = QGuiApplication::clipboard()->image();
    QCOMPARE(Copied.size(), Flows->size() * Flows->devicePixelRatioF());
    // Ctrl+C on the picture with the focus copies it too.
    QGuiApplication::clipboard()->clear();
    Curve->setFocus();
    QTest::keyClick(Curve, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->image().size(), Curve->size() * Curve->devicePixelRatioF());

    const QString Png = Dir.filePath(QStringLiteral("flows.png"));
    std::vector<std::function<bool()>> Steps = SaveAsIn(Dir.path(), QStringLiteral("flows.png"));
    Steps.insert(Steps.begin(), ChooseInMenu(Qt::Key_P));
    WhileRunning([&] { OpenContextMenu(Flows); }, Steps);
    QCOMPARE(QImage(Png).size(), Flows->size() * Flows->devicePixelRatioF() * 2);

    // The suffix comes with the type.
    Steps = SaveAsIn(Dir.path(), QStringLiteral("curve"));
    Steps.insert(Steps.begin(), ChooseInMenu(Qt::Key_S));
    WhileRunning([&] { OpenContextMenu(Curve); }, Steps);
    QSvgRenderer Svg(Dir.filePath(QStringLiteral("curve.svg")));
    QVERIFY(Svg.isValid());
    QCOMPARE(Svg.viewBox().size(), Curve->size());
  }

  // Any other "Error" is explained in a sentence, with no figures: here
  // 106 due tomorrow at a price of 1, whose yield is beyond any double.
  void explainsAnErrorWithoutYield() {
    PressCtrlD();
    BackToMain();
    EnterBond(Form, ExampleStand, {{"10/22/2000", "106"}}, QStringLiteral("1"));
    Calculate(Form);
    QCOMPARE(Form->Edit1->text(), QStringLiteral("Error"));
    QVERIFY2(Note().endsWith(QLatin1Char('.')), qPrintable(Note()));
    QVERIFY2(Note().contains(QStringLiteral("price")), qPrintable(Note()));
    QCOMPARE(FigureTexts(), QStringList(6, QString()));
    QCOMPARE(Table()->rowCount(), 0);
  }

  // The example bond's price at a street-convention yield y on its 30/360
  // basis, by its closed form: annual coupons, the first 144 of the
  // period's 360 days away.
  static double StreetPrice(double Yield) {
    const double First = 144.0 / 360.0;
    double Price = 0.0;
    for (int K = 0; K < 5; ++K) Price += (K == 4 ? 106.0 : 6.0) / std::pow(1 + Yield, First + K);
    return Price;
  }

  // The market's figures of the example bond generated with its terms
  // (30/360), each by its closed form; a hand change of the grid is told.
  void marketFiguresOfABondWithTerms() {
    EnterExampleBond(Form);
    quillet::TBondTerms Terms;
    Terms.Maturity = quillet::platform::FromQDate(QDate(2005, 3, 15));
    Terms.CouponRate = 6;
    Terms.Basis = quillet::TAccrualBasis::Thirty360;
    quillet::ui::KeepTerms(*Form, Terms);
    Calculate(Form);
    PressCtrlD();
    const auto* MarketNote = Details()->findChild<QLabel*>(QStringLiteral("MarketNote"));
    QVERIFY(MarketNote->isHidden());
    CompareFigure("AccruedField", 3.6, 0);  // 6 × 216/360
    CompareFigure("CleanPriceField", 94.77, 0);  // as written, not the double difference
    CompareFigure("CurrentYieldField", 6 / 94.77, 1e-17);
    const double Street = FigureOf(Field("StreetYieldField"));
    QVERIFY2(std::abs(StreetPrice(Street) - 98.37) < 1e-10, qPrintable(Field("StreetYieldField")->text()));

    // The main window's yield with other compounding: the first and the
    // last to 13 digits from a 30-digit computation.
    CompareFigure("SemiannualField", 0.0728901702991, 5e-14);
    CompareFigure("ContinuousField", 0.0715933408955, 5e-14);
    const double Yield = FigureOf(Field("YieldField"));
    CompareFigure("QuarterlyField", 4 * (std::pow(1 + Yield, 0.25) - 1), 1e-14);
    CompareFigure("MonthlyField", 12 * (std::pow(1 + Yield, 1.0 / 12) - 1), 1e-14);

    // A typed yield also as a street-convention yield, dirty and clean.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QTest::keyClicks(Field("AtYieldEdit"), QStringLiteral("8%"));
    CompareFigure("DirtyAtYieldField", StreetPrice(0.08), 1e-12);
    CompareFigure("CleanAtYieldField", StreetPrice(0.08) - 3.6, 1e-12);

    // A payment changed by hand: the terms stay, and the window says so.
    BackToMain();
    TypeCell(Form, 2, 5, QStringLiteral("106.5"));
    Calculate(Form);
    QTRY_VERIFY(MarketNote->isVisible());
    QCOMPARE(MarketNote->text(), QStringLiteral("The grid was changed after the coupon terms were applied; the "
                                                "figures price the grid as it stands."));
    CompareFigure("AccruedField", 3.6, 0);
    // A screen reader reads the note's words, as every label's.
    QCOMPARE(LabelsReadOtherwise(Details()), QStringList());
  }

  // The value of a line of Copy Results (Ctrl+Shift+C in the main window).
  QString CopiedFigure(const QString& Label) {
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(Form->Edit4, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    for (const QString& Line : QGuiApplication::clipboard()->text().split(QLatin1Char('\n')))
      if (Line.startsWith(Label + QLatin1Char('\t'))) return Line.mid(Label.size() + 1);
    qWarning("no line %s", qPrintable(Label));
    return {};
  }

  // Generate Coupons again on another basis of the same coupons, the quote
  // emptied, keeps the grid, the price and the results, and changes the
  // market's figures: the window shows the new ones at once, those that
  // Copy Results copies.
  void followsNewTermsOfTheSameGrid() {
    SetPicker(Form, 's', ExampleStand);
    InCouponsDialog(Form, [] { Key(Qt::Key_G, Qt::ControlModifier); }, [](QDialog* Dialog) {
      TypeTerms(Dialog, QDate(2005, 3, 15), QStringLiteral("6"), QStringLiteral("1 (annual)"));
      ChooseBasis(Dialog, QStringLiteral("30/360"));
      TypeQuotedPrice(Dialog, QStringLiteral("94.77"));
      Key(Qt::Key_Return);
    });
    Calculate(Form);
    PressCtrlD();
    CompareFigure("AccruedField", 6.0 * 216 / 360, 1e-15);  // 15 March to 21 October 2000
    CompareFigure("CleanPriceField", 94.77, 0);
    BackToMain();
    const QString Yield = Form->Edit1->text();
    InCouponsDialog(Form, [] { Key(Qt::Key_G, Qt::ControlModifier); }, [](QDialog* Dialog) {
      ChooseBasis(Dialog, QStringLiteral("Actual/Actual (ICMA)"));
      TypeQuotedPrice(Dialog, QString());
      Key(Qt::Key_Return);
    });
    QCOMPARE(Form->Edit1->text(), Yield);  // the results stay
    CompareFigure("AccruedField", 6.0 * 220 / 365, 1e-15);  // of the 365 days to 15 March 2001
    QCOMPARE(Field("AccruedField")->text(), CopiedFigure(QStringLiteral("Accrued interest")));
    QCOMPARE(Field("CleanPriceField")->text(), CopiedFigure(QStringLiteral("Clean price")));
    QCOMPARE(Field("StreetYieldField")->text(), CopiedFigure(QStringLiteral("Street-convention yield")));
  }

  // Figures that a tiny price leaves open (five due in a year at 1e-10:
  // the yield search stops near 2.7e10, with a duration of 1.8) are shown
  // as the main window shows them, with the note that says why they are
  // not determined.
  void saysWhenThePriceDoesNotDetermineTheFigures() {
    EnterBond(Form, ExampleStand, {{"10/21/2001", "5"}}, QStringLiteral("1e-10"));
    Calculate(Form);
    QVERIFY(!Form->Edit1->text().isEmpty());
    PressCtrlD();
    QCOMPARE(Note(), QString::fromUtf8(quillet::UndeterminedFiguresText));
    QVERIFY(Details()->findChild<QLabel*>(QStringLiteral("NoteLabel"))->isVisible());
    QVERIFY(FigureOf(Field("DurationField")) > 1.5);
    BackToMain();
    TypePrice(Form, QStringLiteral("4.5"));
    Calculate(Form);
    QTRY_COMPARE(Note(), QString());
    CompareFigure("DurationField", 1.0, 1e-10);
  }

  // The street-convention yield names the basis it counts by: the bond's
  // own, or Actual/Actual (ICMA) where the terms say so (145 of the
  // period's 365 days away).
  void theStreetYieldNamesItsBasis() {
    EnterExampleBond(Form);
    quillet::TBondTerms Terms;
    Terms.Maturity = quillet::platform::FromQDate(QDate(2005, 3, 15));
    Terms.CouponRate = 6;
    Terms.Basis = quillet::TAccrualBasis::Thirty360;
    quillet::ui::KeepTerms(*Form, Terms);
    Calculate(Form);
    PressCtrlD();
    QCOMPARE(Field("YieldBasisField")->text(), QStringLiteral("30/360"));
    BackToMain();
    Terms.YieldBasis = quillet::TYieldBasis::ActualActualIcma;
    quillet::ui::KeepTerms(*Form, Terms);
    Calculate(Form);
    PressCtrlD();
    QCOMPARE(Field("YieldBasisField")->text(), QStringLiteral("Actual/Actual (ICMA)"));
    const double Street = FigureOf(Field("StreetYieldField"));
    double Price = 0.0;
    for (int K = 0; K < 5; ++K) Price += (K == 4 ? 106.0 : 6.0) / std::pow(1 + Street, 145.0 / 365 + K);
    QVERIFY2(std::abs(Price - 98.37) < 1e-10, qPrintable(Field("StreetYieldField")->text()));
  }

  // A bond traded on a day says when it settled, on which calendar, and
  // whether the stand date is still that day; its payment rule too.
  void aTradedBondSaysWhenItSettled() {
    EnterExampleBond(Form);
    quillet::TBondTerms Terms;
    Terms.Maturity = quillet::platform::FromQDate(QDate(2005, 3, 15));
    Terms.CouponRate = 6;
    Terms.TradeDate = quillet::platform::FromQDate(QDate(2000, 10, 18));
    Terms.SettlementDays = 3;
    Terms.PaymentDates = quillet::TPaymentRule::ModifiedFollowing;
    quillet::ui::KeepTerms(*Form, Terms);
    Calculate(Form);
    PressCtrlD();
    auto* Note = Details()->findChild<QLabel*>(QStringLiteral("MarketNote"));
    QCOMPARE(Note->text(), QStringLiteral("Traded on 10/18/2000, settled 3 business days later on 10/23/2000 "
                                          "(Weekends only). The stand date is not that settlement date. Coupons on "
                                          "closed days are paid by Modified Following."));
    BackToMain();
    Terms.SettlementDays = 0;
    Terms.TradeDate = quillet::platform::FromQDate(QDate(2000, 10, 21));  // a Saturday: settles on Monday
    Terms.PaymentDates = quillet::TPaymentRule::Unadjusted;
    quillet::ui::KeepTerms(*Form, Terms);
    Calculate(Form);
    PressCtrlD();
    QCOMPARE(Note->text(), QStringLiteral("Traded on 10/21/2000, settled 0 business days later on 10/23/2000 "
                                          "(Weekends only). The stand date is not that settlement date."));
  }

  // A call and a put: the yield to each date in the table, the worst row
  // marked and its figures beside it, by the closed form of the cash flows
  // to the call (the accrued coupon paid with the call price); Copy Results
  // adds the yield to worst and its date.
  void callsAndPutsShowTheirYieldsAndTheWorst() {
    EnterExampleBond(Form);
    quillet::TBondTerms Terms;
    Terms.Maturity = quillet::platform::FromQDate(QDate(2005, 3, 15));
    Terms.CouponRate = 6;
    Terms.Basis = quillet::TAccrualBasis::Thirty360;
    Terms.Puts = {{quillet::platform::FromQDate(QDate(2002, 3, 15)), 100}};
    Terms.Calls = {{quillet::platform::FromQDate(QDate(2003, 9, 1)), 97}};
    quillet::ui::KeepTerms(*Form, Terms);
    Calculate(Form);
    PressCtrlD();
    auto* Panel = Details()->findChild<QGroupBox*>(QStringLiteral("CallsPanel"));
    QVERIFY(Panel->isVisible());
    auto* Calls = Details()->findChild<QTableWidget*>(QStringLiteral("CallsTable"));
    QCOMPARE(Calls->rowCount(), 3);
    const QStringList Kinds{QStringLiteral("Put"), QStringLiteral("Call"), QStringLiteral("Maturity")};
    for (int Row = 0; Row < 3; ++Row) QCOMPARE(Calls->item(Row, 1)->text(), Kinds[Row]);
    QCOMPARE(Calls->item(1, 0)->text(), QStringLiteral("9/1/2003"));
    QCOMPARE(Calls->item(1, 7)->text(), QStringLiteral("worst"));
    QVERIFY(Calls->item(1, 0)->font().bold());
    QCOMPARE(Calls->item(0, 7)->text(), QString());

    // On the bond's 30/360: coupons 144/360 of a period away and whole
    // periods on; the call 166/360 of a period after the third coupon,
    // paying 97 and the coupon of those 166 days.
    const auto ToCall = [](double Yield) {
      const double First = 144.0 / 360.0;
      double Price = 0.0;
      for (int K = 0; K < 3; ++K) Price += 6.0 / std::pow(1 + Yield, First + K);
      return Price + (97.0 + 6.0 * 166 / 360) / std::pow(1 + Yield, First + 2 + 166.0 / 360);
    };
    const double Worst = FigureOf(Field("YieldToWorstField"));
    QVERIFY2(std::abs(ToCall(Worst) - 98.37) < 1e-10, qPrintable(Field("YieldToWorstField")->text()));
    QCOMPARE(Calls->item(1, 3)->text(), Field("YieldToWorstField")->text());
    QCOMPARE(Field("WorstDateField")->text(), QStringLiteral("9/1/2003"));
    QCOMPARE(Calls->item(1, 4)->text(), Field("AnnualYieldToWorstField")->text());
    QCOMPARE(Calls->item(1, 5)->text(), Field("DurationToWorstField")->text());
    QVERIFY(!Field("ConvexityToWorstField")->text().isEmpty());

    BackToMain();
    Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("Worst date")));
    QVERIFY(QGuiApplication::clipboard()->text().endsWith(
        QStringLiteral("Yield to worst\t%1\nWorst date\t2003-09-01\n").arg(Field("YieldToWorstField")->text())));
  }

  // Without terms one line says where the accrued interest and the clean
  // price come from; the other compoundings show for every bond.
  void aBondWithoutTermsSaysWhereTheyComeFrom() {
    EnterExampleBond(Form);
    Calculate(Form);
    PressCtrlD();
    QCOMPARE(Details()->findChild<QLabel*>(QStringLiteral("MarketNote"))->text(),
             QStringLiteral("The accrued interest and the clean price come from the coupon terms: fill the grid with "
                            "Edit > Generate Coupons (Ctrl+G)."));
    for (const char* Name : {"AccruedField", "CleanPriceField", "CurrentYieldField", "StreetYieldField"})
      QCOMPARE(Field(Name)->text(), QString());
    QVERIFY(Details()->findChild<QGroupBox*>(QStringLiteral("CallsPanel"))->isHidden());
    CompareFigure("SemiannualField", 0.0728901702991, 5e-14);
    // The note and a typed yield's message are read as they are shown.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QTest::keyClicks(Field("AtYieldEdit"), QStringLiteral("x"));
    QTRY_VERIFY(Details()->findChild<QLabel*>(QStringLiteral("AtYieldMessage"))->isVisible());
    QCOMPARE(LabelsReadOtherwise(Details()), QStringList());
  }

  // At the least size that it opens at, every figure shows whole, in a
  // figure column that needs no scrolling across, and the cash-flow table
  // shows every column without a scroll bar.
  void figuresShowWholeAtTheLeastOpeningSize() {
    EnterExampleBond(Form);
    quillet::TBondTerms Terms;
    Terms.Maturity = quillet::platform::FromQDate(QDate(2005, 3, 15));
    Terms.CouponRate = 6;
    Terms.Basis = quillet::TAccrualBasis::Thirty360;
    quillet::ui::KeepTerms(*Form, Terms);
    Calculate(Form);
    PressCtrlD();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QTest::keyClicks(Field("AtYieldEdit"), QStringLiteral("0.0800000000000001"));
    const QSize Least = Details()->OpeningMinimum();
    QVERIFY(Least.width() <= Details()->sizeHint().width());
    QVERIFY(Least.height() >= Details()->minimumSizeHint().height());
    Details()->resize(Least);
    QTRY_COMPARE(Details()->size(), Least);
    int Shown = 0;
    for (QLineEdit* Figure : Details()->findChildren<QLineEdit*>()) {
      if (!Figure->isReadOnly() || Figure->text().isEmpty()) continue;
      ++Shown;
      const int Needed = Figure->fontMetrics().horizontalAdvance(Figure->text()) + 8;  // the frame and margins
      QVERIFY2(Figure->width() >= Needed, qPrintable(QStringLiteral("%1: %2 of %3 pixels")
                                                          .arg(Figure->objectName())
                                                          .arg(Figure->width())
                                                          .arg(Needed)));
    }
    QVERIFY(Shown >= 15);
    auto* Figures = Details()->findChild<QScrollArea*>(QStringLiteral("FiguresArea"));
    QTRY_VERIFY(!Figures->horizontalScrollBar()->isVisible());
    QVERIFY(!Table()->horizontalScrollBar()->isVisible());
    QHeaderView* Header = Table()->horizontalHeader();
    const int Last = Table()->columnCount() - 1;
    QVERIFY(Header->sectionViewportPosition(Last) + Header->sectionSize(Last) <= Table()->viewport()->width());
    // Both pictures show four ticks or more on each axis.
    auto* Curve = Details()->findChild<quillet::ui::TPriceYieldChart*>();
    auto* Flows = Details()->findChild<quillet::ui::TCashFlowChart*>();
    const quillet::ui::TAxesLayout CurveAxes =
        quillet::ui::PriceYieldLayout(QFontMetricsF(Curve->font(), Curve), QRectF(Curve->rect()), *Curve->Picture()).Axes;
    const quillet::ui::TAxesLayout FlowAxes =
        quillet::ui::CashFlowLayout(QFontMetricsF(Flows->font(), Flows), QRectF(Flows->rect()), *Flows->Picture()).Axes;
    for (const auto* Axes : {&CurveAxes, &FlowAxes}) {
      QVERIFY(Axes->XTicks.Values.size() >= 4);
      QVERIFY(Axes->YTicks.Values.size() >= 4);
    }
    // Every cell's text on one line within its column, with the cell's
    // margins.
    QVERIFY(!Table()->wordWrap());
    const int Margins = 2 * (Table()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Table()) + 1);
    for (int Col = 0; Col <= Last; ++Col)
      for (int Row = 0; Row < Table()->rowCount(); ++Row) {
        const QString Text = Table()->item(Row, Col)->text();
        QVERIFY2(Table()->fontMetrics().horizontalAdvance(Text) + Margins <= Header->sectionSize(Col), qPrintable(Text));
      }
  }

  // At its opening size the cash-flow table shows every column whole.
  void theTableShowsEveryColumnAtItsOpeningSize() {
    EnterExampleBond(Form);
    Calculate(Form);
    PressCtrlD();
    Details()->resize(Details()->sizeHint());
    QTRY_COMPARE(Details()->size(), Details()->sizeHint());
    QHeaderView* Header = Table()->horizontalHeader();
    for (int Col = 0; Col < Table()->columnCount(); ++Col)
      for (int Row = 0; Row < Table()->rowCount(); ++Row) {
        const QString Text = Table()->item(Row, Col)->text();
        QVERIFY2(Table()->fontMetrics().horizontalAdvance(Text) < Header->sectionSize(Col), qPrintable(Text));
      }
    const int Last = Table()->columnCount() - 1;
    QVERIFY(Header->sectionViewportPosition(Last) + Header->sectionSize(Last) <= Table()->viewport()->width());
    QVERIFY(Header->sectionViewportPosition(0) >= 0);
  }
};

QUILLET_WINDOW_TEST_MAIN(DetailsWindowTest)
#include "DetailsWindowTest.moc"
