// The pictures of the Details window drawn offscreen: at two sizes and two
// scales, in a light and a dark palette, with and without a calculation;
// the range of the price-yield curve; the saved PNG and SVG files read
// back, and a failed save that leaves nothing behind.

#include <QDir>
#include <QFontInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <cmath>

#include "tests/ui/UiTestSupport.h"
#include "ui/details/CashFlowChart.h"
#include "ui/charts/ChartPainting.h"
#include "ui/details/PriceYieldChart.h"
#include "ui/charts/ScenarioChart.h"

using namespace quillet::test;
using quillet::ui::TCashFlowChart;
using quillet::ui::TCashFlowPicture;
using quillet::ui::TPriceYieldChart;
using quillet::ui::TPriceYieldPicture;

Q_DECLARE_METATYPE(std::optional<TPriceYieldPicture>)
Q_DECLARE_METATYPE(std::optional<TCashFlowPicture>)

namespace {

// Payments at times in years, priced at annual compounding: the closed
// form the curve is drawn from.
struct TBond {
  std::vector<double> Times;
  std::vector<double> Payments;
  double PriceAt(double Yield) const {
    if (!(Yield > -1)) throw std::domain_error("no price at -100 % or below");
    double Price = 0.0;
    for (std::size_t K = 0; K < Times.size(); ++K) Price += Payments[K] * std::pow(1 + Yield, -Times[K]);
    return Price;
  }
};

TBond ExampleBond() {
  const double First = 0.40022831050228311;  // 21 October 2000 to 15 March 2001, "12 months"
  return {{First, First + 1, First + 2, First + 3, First + 4}, {6, 6, 6, 6, 106}};
}

TBond LongBond() {  // 200 quarterly payments of 1 and 100 at the end
  TBond Bond;
  for (int K = 1; K <= 200; ++K) {
    Bond.Times.push_back(K / 4.0);
    Bond.Payments.push_back(K == 200 ? 101 : 1);
  }
  return Bond;
}

TPriceYieldPicture CurveOf(const TBond& Bond, double Yield) {
  return quillet::ui::PriceYieldPicture(
      Yield, Bond.PriceAt(Yield), [&Bond](double Y) { return Bond.PriceAt(Y); }, '.');
}

TCashFlowPicture FlowsOf(const TBond& Bond, double Yield, std::optional<double> Horizon) {
  TCashFlowPicture Picture;
  const double Price = Bond.PriceAt(Yield);
  double Duration = 0.0;
  for (std::size_t K = 0; K < Bond.Times.size(); ++K) {
    const double Present = Bond.Payments[K] * std::pow(1 + Yield, -Bond.Times[K]);
    Picture.Bars.push_back({Bond.Times[K], Bond.Payments[K], Present});
    Duration += Bond.Times[K] * Present / Price;
  }
  Picture.Duration = Duration;
  Picture.Horizon = Horizon;
  Picture.StandDate = QStringLiteral("10/21/2000");
  return Picture;
}

QPalette DarkPalette() {
  QPalette Dark;
  Dark.setColor(QPalette::Base, QColor(30, 30, 30));
  Dark.setColor(QPalette::Window, QColor(45, 45, 45));
  Dark.setColor(QPalette::AlternateBase, QColor(55, 55, 60));
  Dark.setColor(QPalette::Text, QColor(235, 235, 235));
  Dark.setColor(QPalette::Mid, QColor(110, 110, 110));
  Dark.setColor(QPalette::Highlight, QColor(60, 140, 230));
  Dark.setColor(QPalette::Link, QColor(250, 170, 60));
  return Dark;
}

// How many pixels of the image are near Colour.
int PixelsNear(const QImage& Image, const QColor& Colour) {
  int Count = 0;
  const QImage Plain = Image.convertToFormat(QImage::Format_RGB32);
  for (int Y = 0; Y < Plain.height(); ++Y) {
    const auto* Line = reinterpret_cast<const QRgb*>(Plain.constScanLine(Y));
    for (int X = 0; X < Plain.width(); ++X)
      if (std::abs(qRed(Line[X]) - Colour.red()) + std::abs(qGreen(Line[X]) - Colour.green()) +
              std::abs(qBlue(Line[X]) - Colour.blue()) <
          40)
        ++Count;
  }
  return Count;
}

}  // namespace

class ChartsTest : public QObject {
  Q_OBJECT

 private:
  // Both pictures in the palette given, at a size and scale; each must
  // show its background, text and (with a picture) its accent colour.
  void CheckRendered(QWidget& Chart, QSize Size, qreal Scale, bool WithPicture) {
    auto& View = static_cast<quillet::ui::TChartView&>(Chart);
    const QImage Image = View.Image(Size, Scale);
    QCOMPARE(Image.size(), Size * Scale);
    QCOMPARE(Image.devicePixelRatio(), Scale);
    const QPalette Palette = Chart.palette();
    const int All = Image.width() * Image.height();
    const int Background = PixelsNear(Image, Palette.color(QPalette::Base));
    QVERIFY2(Background > All / 3, "mostly background");
    QVERIFY2(PixelsNear(Image, Palette.color(QPalette::Text)) > 0, "some text");
    // The accent colour, or the bars' fill of it over the background.
    const QColor Accent = Palette.color(QPalette::Highlight);
    const QColor Base = Palette.color(QPalette::Base);
    const QColor Fill((Accent.red() * 45 + Base.red() * 55) / 100, (Accent.green() * 45 + Base.green() * 55) / 100,
                      (Accent.blue() * 45 + Base.blue() * 55) / 100);
    if (WithPicture)
      QVERIFY2(PixelsNear(Image, Accent) + PixelsNear(Image, Fill) > Scale * Scale * 50, "the curve or bars");
    // The corner is the background of the picture, not of the image.
    QCOMPARE(Image.pixelColor(0, 0).rgb(), Palette.color(QPalette::Base).rgb());
  }

 private slots:
  void rendersAtTwoSizesAndTwoScales_data() {
    QTest::addColumn<std::optional<TPriceYieldPicture>>("Curve");
    QTest::addColumn<std::optional<TCashFlowPicture>>("Flows");
    QTest::addColumn<bool>("Dark");
    const TBond Example = ExampleBond();
    // At 131 the example bond's yield is negative.
    QTest::newRow("example") << std::optional(CurveOf(Example, 0.0742184145)) << std::optional(FlowsOf(Example, 0.0742184145, 3.0)) << false;
    QTest::newRow("example, dark") << std::optional(CurveOf(Example, 0.0742184145)) << std::optional(FlowsOf(Example, 0.0742184145, 3.0)) << true;
    QTest::newRow("negative yield") << std::optional(CurveOf(Example, -0.00194308653)) << std::optional(FlowsOf(Example, -0.00194308653, std::nullopt)) << false;
    QTest::newRow("200 flows") << std::optional(CurveOf(LongBond(), 0.035)) << std::optional(FlowsOf(LongBond(), 0.035, 70.0)) << true;
    QTest::newRow("one flow") << std::optional(CurveOf(TBond{{0.5}, {100}}, 2.5)) << std::optional(FlowsOf(TBond{{0.5}, {100}}, 2.5, std::nullopt)) << false;
    QTest::newRow("nothing") << std::optional<TPriceYieldPicture>() << std::optional<TCashFlowPicture>() << true;
  }
  void rendersAtTwoSizesAndTwoScales() {
    QFETCH(std::optional<TPriceYieldPicture>, Curve);
    QFETCH(std::optional<TCashFlowPicture>, Flows);
    QFETCH(bool, Dark);
    TPriceYieldChart CurveChart;
    TCashFlowChart FlowChart;
    if (Dark) {
      CurveChart.setPalette(DarkPalette());
      FlowChart.setPalette(DarkPalette());
    }
    CurveChart.SetPicture(Curve);
    FlowChart.SetPicture(Flows);
    for (const QSize Size : {QSize(420, 260), QSize(1000, 640)})
      for (const qreal Scale : {1.0, 2.0}) {
        const QByteArray Where = QByteArray::number(Size.width()) + " at " + QByteArray::number(Scale);
        CheckRendered(CurveChart, Size, Scale, Curve.has_value());
        if (QTest::currentTestFailed()) QFAIL("price-yield curve " + Where);
        CheckRendered(FlowChart, Size, Scale, Flows.has_value());
        if (QTest::currentTestFailed()) QFAIL("cash flows " + Where);
      }
    // Too small for a plot area: drawn without a fault.
    CurveChart.Image(QSize(20, 10), 1.0);
    FlowChart.Image(QSize(20, 10), 2.0);
  }

  // The scenarios' picture: its two plots side by side in a wide picture
  // and one above the other in a tall one, light and dark, and a note in
  // place of the plots without a holding. A flow three thousand years
  // away overflows under the steepest twists down: those points are left
  // out, the others drawn.
  void scenariosRenderAndLeaveOutWhatOverflows() {
    quillet::THorizonFlows Flows{{1, 2, 3, 4, 5, 6}, {5, 5, 5, 5, 5, 105}, 0.05, 5.0};
    const double Unmoved = quillet::ValueAtHorizon(Flows, 0, 0);
    for (const bool Dark : {false, true}) {
      quillet::ui::TScenarioChart Chart;
      if (Dark) Chart.setPalette(DarkPalette());
      Chart.SetPicture(quillet::ui::ScenarioPicture(Flows, Unmoved, 1.25, '.'));
      for (const QSize Size : {QSize(800, 300), QSize(380, 600)}) {
        CheckRendered(Chart, Size, 1.0, true);
        if (QTest::currentTestFailed()) QFAIL(QByteArray::number(Size.width()) + (Dark ? " dark" : " light"));
      }
      Chart.Image(QSize(20, 10), 1.0);
      quillet::ui::TScenarioPicture None;
      None.Note = QStringLiteral("No holding.");
      Chart.SetPicture(None);
      CheckRendered(Chart, QSize(420, 260), 1.0, false);
    }
    const quillet::ui::TScenarioPicture Picture = quillet::ui::ScenarioPicture(Flows, Unmoved, 1.25, '.');
    QCOMPARE(Picture.ShiftMarks.size(), std::size_t(9));
    QCOMPARE(Picture.TwistMarks.size(), std::size_t(8));
    QCOMPARE(Picture.FirstOrderPerBp, -1e-4 * 1.25 * Unmoved);

    quillet::THorizonFlows Far{{1, 3000}, {100, 100}, 0.05, 5.0};
    const quillet::ui::TScenarioPicture Overflowing = quillet::ui::ScenarioPicture(Far, 100, 1.0, '.');
    QCOMPARE(Overflowing.ShiftCurve.size(), std::size_t(121));
    QVERIFY(Overflowing.TwistCurve.size() > 60 && Overflowing.TwistCurve.size() < 121);
    for (const auto& Point : Overflowing.TwistCurve) QVERIFY(std::isfinite(Point.Surplus));
    QVERIFY(Overflowing.TwistCurve.front().At > -100);
    quillet::ui::TScenarioChart Chart;
    Chart.SetPicture(Overflowing);
    CheckRendered(Chart, QSize(800, 300), 1.0, true);
  }

  // The curve spans the solved yield, stays above -100 %, reaches zero
  // from a negative yield and leaves out the yields it cannot price.
  void curveLiesAroundTheYield_data() {
    QTest::addColumn<double>("Yield");
    QTest::newRow("7 %") << 0.0742184145;
    QTest::newRow("-0.19 %") << -0.00194308653;
    QTest::newRow("-90 %") << -0.9;
    QTest::newRow("250 %") << 2.5;
  }
  void curveLiesAroundTheYield() {
    QFETCH(double, Yield);
    const TBond Bond = ExampleBond();
    const TPriceYieldPicture Picture = CurveOf(Bond, Yield);
    QVERIFY(Picture.Curve.size() > 50);
    QVERIFY(Picture.Curve.front().Yield < Yield && Yield < Picture.Curve.back().Yield);
    QVERIFY(Picture.Curve.front().Yield > -1);
    if (Yield < 0) QVERIFY(Picture.Curve.back().Yield > 0);
    for (const auto& Point : Picture.Curve) QCOMPARE(Point.Price, Bond.PriceAt(Point.Yield));

    // Yields below -50 % cannot be priced here: they are left out.
    const TPriceYieldPicture Partial = quillet::ui::PriceYieldPicture(
        -0.45, 1.0,
        [](double Y) {
          if (Y < -0.5) throw std::overflow_error("beyond range");
          return 1.0 / (1 + Y);
        },
        '.');
    QVERIFY(!Partial.Curve.empty());
    QVERIFY(Partial.Curve.front().Yield >= -0.5);
  }

  // Tick labels: the decimals of the step; a scale whose labels would not
  // fit beside the axis with a power of ten, each still naming its own
  // tick.
  void tickLabelsFitBesideTheAxis_data() {
    QTest::addColumn<double>("Low");
    QTest::addColumn<double>("High");
    QTest::addColumn<char>("Separator");
    QTest::addColumn<QStringList>("Texts");
    QTest::newRow("yields") << -0.002 << 0.15 << '.' << QStringList{"0.0", "0.1"};
    QTest::newRow("prices, comma") << 74.0 << 131.0 << ',' << QStringList{"80", "100", "120"};
    QTest::newRow("negative yields") << -0.0045 << 0.0005 << '.' << QStringList{"-0.004", "-0.002", "0.000"};
    QTest::newRow("billions") << 0.95e9 << 1.32e9 << '.' << QStringList{"1e+09", "1.2e+09"};
    QTest::newRow("a yield beyond 1e19") << 1.3e19 << 4.1e19 << '.' << QStringList{"2e+19", "3e+19", "4e+19"};
    QTest::newRow("millionths, comma") << 7.7e-8 << 1.31e-7 << ',' << QStringList{"8e-08", "1e-07", "1,2e-07"};
    QTest::newRow("large price, small step") << 1000000.12 << 1000000.38 << '.'
                                             << QStringList{"1000000.2", "1000000.3"};
  }
  void tickLabelsFitBesideTheAxis() {
    QFETCH(double, Low);
    QFETCH(double, High);
    QFETCH(char, Separator);
    QFETCH(QStringList, Texts);
    const quillet::ui::TTicks Ticks = quillet::ui::RoundTicks({Low, High}, 3);
    QStringList Written;
    for (const double Value : Ticks.Values) Written << quillet::ui::TickText(Value, Ticks.Step, Separator);
    QCOMPARE(Written, Texts);
  }

  // At every size from the pictures' smallest to a large one, each axis
  // has at least four ticks, no two labels of an axis touch, and no label
  // is cut: the tick labels lie inside the picture, the marks' labels
  // inside the plot area, the negative yields' label inside its strip.
  void axesKeepFourTicksAndWholeLabels_data() {
    QTest::addColumn<std::optional<TPriceYieldPicture>>("Curve");
    QTest::addColumn<std::optional<TCashFlowPicture>>("Flows");
    const TBond Example = ExampleBond();
    QTest::newRow("example") << std::optional(CurveOf(Example, 0.0742184145))
                             << std::optional(FlowsOf(Example, 0.0742184145, 3.0));
    QTest::newRow("negative yield") << std::optional(CurveOf(Example, -0.00194308653))
                                    << std::optional(FlowsOf(Example, -0.00194308653, std::nullopt));
    QTest::newRow("200 flows") << std::optional(CurveOf(LongBond(), 0.035))
                               << std::optional(FlowsOf(LongBond(), 0.035, 70.0));
    QTest::newRow("one flow, 250 %") << std::optional(CurveOf(TBond{{0.5}, {100}}, 2.5))
                                     << std::optional(FlowsOf(TBond{{0.5}, {100}}, 2.5, std::nullopt));
    QTest::newRow("a price of a million") << std::optional(CurveOf(TBond{{1, 2}, {50000, 1050000}}, 0.0001))
                                          << std::optional(FlowsOf(TBond{{1, 2}, {50000, 1050000}}, 0.0001, 1.5));
  }
  void axesKeepFourTicksAndWholeLabels() {
    QFETCH(std::optional<TPriceYieldPicture>, Curve);
    QFETCH(std::optional<TCashFlowPicture>, Flows);
    TPriceYieldChart Chart;
    const QFontMetricsF Metrics(Chart.font(), &Chart);
    const auto CheckAxes = [](const quillet::ui::TAxesLayout& Axes, const QRectF& Bounds, const QByteArray& Where) {
      QVERIFY2(Axes.XTicks.Values.size() >= 4, Where + " x ticks " + QByteArray::number(Axes.XTicks.Values.size()));
      QVERIFY2(Axes.YTicks.Values.size() >= 4, Where + " y ticks " + QByteArray::number(Axes.YTicks.Values.size()));
      QCOMPARE(Axes.XLabels.size(), Axes.XTicks.Values.size());
      for (std::size_t K = 0; K < Axes.XLabels.size(); ++K) {
        QVERIFY2(Bounds.contains(Axes.XLabels[K]), Where + " x label " + Axes.XTexts[K].toUtf8());
        if (K > 0) QVERIFY2(Axes.XLabels[K - 1].right() < Axes.XLabels[K].left(), Where + " x labels touch");
      }
      for (std::size_t K = 0; K < Axes.YLabels.size(); ++K) {
        QVERIFY2(Bounds.contains(Axes.YLabels[K]), Where + " y label " + Axes.YTexts[K].toUtf8());
        if (K > 0) QVERIFY2(!Axes.YLabels[K - 1].intersects(Axes.YLabels[K]), Where + " y labels touch");
      }
    };
    for (const QSize Size : {Chart.minimumSizeHint(), Chart.sizeHint(), QSize(700, 240), QSize(1000, 640)}) {
      const QRectF Bounds(QPointF(0, 0), QSizeF(Size));
      const QByteArray Where = QByteArray::number(Size.width()) + "x" + QByteArray::number(Size.height());
      const quillet::ui::TPriceYieldLayout Layout = quillet::ui::PriceYieldLayout(Metrics, Bounds, *Curve);
      CheckAxes(Layout.Axes, Bounds, "price-yield " + Where);
      if (QTest::currentTestFailed()) return;
      const QRectF& Area = Layout.Axes.Frame.Area;
      QVERIFY2(Area.contains(Layout.YieldLabel), Where);
      QVERIFY2(Layout.YieldLabel.width() >= Metrics.horizontalAdvance(
                                               QStringLiteral("y = ") + quillet::ui::ShortFigure(Curve->Yield, '.')),
               Where);
      QVERIFY2(Area.contains(Layout.PriceLabel), Where);
      if (Layout.NegativeLabel) {
        QVERIFY2(Layout.NegativeLabel->right() <= Layout.Axes.Frame.PixelX(0), Where);
        QVERIFY2(Layout.NegativeLabel->width() >= Metrics.horizontalAdvance(QStringLiteral("negative yields")), Where);
      }
      const quillet::ui::TCashFlowLayout Bars = quillet::ui::CashFlowLayout(Metrics, Bounds, *Flows);
      CheckAxes(Bars.Axes, Bounds, "cash flows " + Where);
      if (QTest::currentTestFailed()) return;
    }
    // The negative yields' strip is labelled where it is wide.
    if (Curve->Yield < 0) {
      const QRectF Wide(0, 0, 1000, 640);
      QVERIFY(quillet::ui::PriceYieldLayout(Metrics, Wide, *Curve).NegativeLabel.has_value());
    }
  }

  // In a picture narrower than its axis title the title spreads beyond
  // the plot area, whole, instead of being cut to the area's width.
  void axisTitleWiderThanThePlotAreaShowsWhole() {
    TCashFlowChart Chart;
    Chart.SetPicture(FlowsOf(ExampleBond(), 0.0742184145, std::nullopt));
    const QSize Size(170, 300);
    const QImage Image = Chart.Image(Size, 1.0);
    QImage Probe(Size, QImage::Format_RGB32);
    const QFontMetricsF Metrics(Chart.font(), &Probe);
    const QRectF Area =
        quillet::ui::CashFlowLayout(Metrics, QRectF(QPointF(0, 0), QSizeF(Size)), *Chart.Picture()).Axes.Frame.Area;
    QVERIFY(Metrics.horizontalAdvance(QStringLiteral("Years from 10/21/2000")) > Area.width());
    // The title's line, under the tick labels, left of the plot area.
    const QRect LeftOfArea(0, static_cast<int>(Area.bottom() + Metrics.height() * 1.25), static_cast<int>(Area.left()),
                           static_cast<int>(Metrics.height()));
    QVERIFY(PixelsNear(Image.copy(LeftOfArea), Chart.palette().color(QPalette::Text)) > 5);
  }

  // The coupons of a monthly bond stay visible beside its face value:
  // every bar fills the pixels just above the axis.
  void smallPaymentsKeepAVisibleBar() {
    TBond Monthly;
    for (int K = 1; K <= 24; ++K) {
      Monthly.Times.push_back(K / 12.0);
      Monthly.Payments.push_back(K == 24 ? 100.25 : 0.25);
    }
    TCashFlowChart Chart;
    Chart.SetPicture(FlowsOf(Monthly, 0.03, std::nullopt));
    const QSize Size(420, 260);
    const QImage Image = Chart.Image(Size, 1.0).convertToFormat(QImage::Format_RGB32);
    QImage Probe(Size, QImage::Format_RGB32);
    const QFontMetricsF Metrics(Chart.font(), &Probe);
    const QRectF Area =
        quillet::ui::CashFlowLayout(Metrics, QRectF(QPointF(0, 0), QSizeF(Size)), *Chart.Picture()).Axes.Frame.Area;
    // The row two pixels above the axis, from left to right: a run of
    // bar colour for each bar, set apart by the background.
    const QColor Background = Chart.palette().color(QPalette::Base);
    const int Row = static_cast<int>(Area.bottom()) - 2;
    int Runs = 0;
    bool InBar = false;
    // (Inside the frame's lines.)
    for (int X = static_cast<int>(Area.left()) + 2; X < static_cast<int>(Area.right()) - 1; ++X) {
      const bool Bar = Image.pixelColor(X, Row) != Background;
      if (Bar && !InBar) ++Runs;
      InBar = Bar;
    }
    QCOMPARE(Runs, 24);
  }

  // The saved files read back as the picture on screen.
  void savedFilesReadBack() {
    QTemporaryDir Dir;
    QVERIFY(Dir.isValid());
    TPriceYieldChart Chart;
    Chart.resize(500, 300);
    Chart.SetPicture(CurveOf(ExampleBond(), 0.0742184145));
    QString Error;

    const QString Png = Dir.filePath(QStringLiteral("curve.png"));
    QVERIFY2(Chart.SavePng(Png, Error), qPrintable(Error));
    const QImage Read(Png);
    // At twice the screen's scale: the picture on screen, twice as sharp.
    QCOMPARE(Read.size(), QSize(1000, 600) * Chart.devicePixelRatioF());
    QImage Twice = Chart.Image(Chart.size(), 2 * Chart.devicePixelRatioF()).convertToFormat(QImage::Format_RGB32);
    Twice.setDevicePixelRatio(1);
    QCOMPARE(Read.convertToFormat(QImage::Format_RGB32), Twice);

    const QString Svg = Dir.filePath(QStringLiteral("curve.svg"));
    QVERIFY2(Chart.SaveSvg(Svg, Error), qPrintable(Error));
    QSvgRenderer Renderer(Svg);
    QVERIFY(Renderer.isValid());
    QCOMPARE(Renderer.viewBoxF(), QRectF(0, 0, 500, 300));
    QImage Drawn(500, 300, QImage::Format_RGB32);
    Drawn.fill(Qt::black);
    QPainter Painter(&Drawn);
    Renderer.render(&Painter);
    Painter.end();
    QVERIFY(PixelsNear(Drawn, Chart.palette().color(QPalette::Base)) > 500 * 300 / 3);
    QVERIFY(PixelsNear(Drawn, Chart.palette().color(QPalette::Highlight)) > 50);
    QFile File(Svg);
    QVERIFY(File.open(QIODevice::ReadOnly));
    const QByteArray Text = File.readAll();
    QVERIFY(Text.contains("<title>Quillet: price-yield curve</title>"));
    QVERIFY(Text.contains("Yield"));
    // Its text is as large next to the picture as on screen.
    const QByteArray FontSize = "font-size=\"" + QByteArray::number(QFontInfo(Chart.font()).pixelSize()) + '"';
    QVERIFY2(Text.contains(FontSize), FontSize.constData());

    // A file that cannot be written: false with a reason, nothing left.
    const QString Nowhere = Dir.filePath(QStringLiteral("missing/curve.png"));
    QVERIFY(!Chart.SavePng(Nowhere, Error));
    QVERIFY(!Error.isEmpty());
    QVERIFY(!Chart.SaveSvg(Dir.filePath(QStringLiteral("missing/curve.svg")), Error));
    QCOMPARE(QDir(Dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2);
  }
};

QUILLET_WINDOW_TEST_MAIN(ChartsTest)
#include "ChartsTest.moc"
