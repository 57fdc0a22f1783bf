// The immunisation picture among many candidates: it opens on the part of
// the plane around the holding, labels the mix with the holding's own
// Square-M clear of the points, and zooms and moves with the wheel and the
// keys as a person uses them, back to the holding with Ctrl+0.

#include <QWheelEvent>
#include <random>

#include "tests/ui/UiTestSupport.h"
#include "ui/immunisation/ImmunisationChart.h"

using namespace quillet::test;
using quillet::ui::TImmunisationChart;
using quillet::ui::TImmunisationPicture;
using quillet::ui::TImmunisationView;

namespace {

constexpr double Horizon = 5.0;
constexpr double MixSquareM = 0.7433457235922944;

// 200 candidates as bonds of durations from half a year to thirty lie:
// Square-M at least (D - H)^2, up to about 650; the holding's pair
// across H with a Square-M below one.
TImmunisationPicture ManyCandidates() {
  TImmunisationPicture Picture;
  Picture.Horizon = Horizon;
  Picture.MixSquareM = MixSquareM;
  std::mt19937 Random(20250115);
  std::uniform_real_distribution<double> Duration(0.5, 30.0), Spread(0.5, 20.0);
  for (int K = 0; K < 198; ++K) {
    const double D = Duration(Random);
    Picture.Points.push_back({D, (D - Horizon) * (D - Horizon) + Spread(Random), false});
  }
  Picture.Points.push_back({4.6, 0.9, true});
  Picture.Points.push_back({5.3, 0.7, true});
  return Picture;
}

// The candidates of the README's example: seen whole.
TImmunisationPicture FewCandidates() {
  TImmunisationPicture Picture;
  Picture.Horizon = Horizon;
  Picture.MixSquareM = 2.888395841701324;
  Picture.Points = {{5.45452, 1.94065, true}, {1.97079, 9.20447, true}, {10.0, 25.0, false}, {9.36023, 33.1087, false}};
  return Picture;
}

QPointF PixelOf(const quillet::ui::TPlotFrame& Frame, double D, double M) { return Frame.Point(D, M); }

}  // namespace

class ImmunisationChartTest : public QObject {
  Q_OBJECT

 private slots:
  // With 200 candidates the picture opens around the holding: its bonds
  // and the mix inside the plot area, the mix well above the axis, the
  // pair set well apart; the whole view reaches the farthest candidate.
  // A few candidates are seen whole.
  void opensAroundTheHoldingAmongManyCandidates() {
    const TImmunisationPicture Picture = ManyCandidates();
    TImmunisationChart Chart;
    const QFontMetricsF Metrics(Chart.font(), &Chart);
    const QRectF Bounds(QPointF(0, 0), QSizeF(Chart.sizeHint()));
    const TImmunisationView Opening = quillet::ui::OpeningView(Picture);
    const quillet::ui::TImmunisationLayout Layout = quillet::ui::ImmunisationLayout(Metrics, Bounds, Picture, Opening);
    const auto& Frame = Layout.Axes.Frame;
    const QPointF Mix = PixelOf(Frame, Horizon, MixSquareM);
    const QPointF Low = PixelOf(Frame, 4.6, 0.9), High = PixelOf(Frame, 5.3, 0.7);
    QVERIFY(Frame.Area.contains(Mix));
    QVERIFY(Frame.Area.contains(Low));
    QVERIFY(Frame.Area.contains(High));
    QVERIFY2(Frame.Area.bottom() - Mix.y() > Frame.Area.height() / 5, "the mix lies flat on the axis");
    QVERIFY2(High.x() - Low.x() > Frame.Area.width() / 8, "the pair lies together");
    QVERIFY(Layout.Axes.XTicks.Values.size() >= 4 && Layout.Axes.YTicks.Values.size() >= 4);

    double Farthest = 0;
    for (const auto& Point : Picture.Points) Farthest = std::max(Farthest, Point.SquareM);
    QVERIFY(Farthest > 400);
    QVERIFY(quillet::ui::WholeView(Picture).SquareM.High > Farthest);
    QVERIFY(Opening.SquareM.High < Farthest / 50);

    const TImmunisationPicture Few = FewCandidates();
    QCOMPARE(quillet::ui::OpeningView(Few), quillet::ui::WholeView(Few));
  }

  // The mix's label: the holding's Square-M as the Portfolio field writes
  // it, every digit; inside the plot area and over no candidate's point,
  // also where candidates crowd the first place beside the mark.
  void mixLabelShowsTheHoldingsSquareMClearOfThePoints_data() {
    QTest::addColumn<bool>("Crowded");
    QTest::newRow("200 candidates") << false;
    QTest::newRow("candidates above and right of the mix") << true;
  }
  void mixLabelShowsTheHoldingsSquareMClearOfThePoints() {
    QFETCH(bool, Crowded);
    TImmunisationPicture Picture = ManyCandidates();
    if (Crowded)
      for (int K = 0; K < 12; ++K)
        for (int J = 0; J < 4; ++J) Picture.Points.push_back({5.02 + K * 0.02, 0.8 + J * 0.06, false});
    TImmunisationChart Chart;
    const QFontMetricsF Metrics(Chart.font(), &Chart);
    const QRectF Bounds(QPointF(0, 0), QSizeF(Chart.sizeHint()));
    const quillet::ui::TImmunisationLayout Layout =
        quillet::ui::ImmunisationLayout(Metrics, Bounds, Picture, quillet::ui::OpeningView(Picture));
    QCOMPARE(Layout.MixText, QStringLiteral("mix, Square-M 0.7433457235922944"));
    QVERIFY(Layout.MixLabel.has_value());
    const QRectF Label = *Layout.MixLabel;
    QVERIFY(Label.width() >= Metrics.horizontalAdvance(Layout.MixText));
    QVERIFY(Layout.Axes.Frame.Area.contains(Label));
    for (const auto& Point : Picture.Points) {
      const QPointF At = PixelOf(Layout.Axes.Frame, Point.Duration, Point.SquareM);
      QVERIFY2(!Label.adjusted(-Layout.Radius, -Layout.Radius, Layout.Radius, Layout.Radius).contains(At),
               qPrintable(QStringLiteral("over the point (%1, %2)").arg(Point.Duration).arg(Point.SquareM)));
    }
    // With a comma for the decimal separator.
    Picture.DecimalSeparator = ',';
    QCOMPARE(quillet::ui::ImmunisationLayout(Metrics, Bounds, Picture, quillet::ui::OpeningView(Picture)).MixText,
             QStringLiteral("mix, Square-M 0,7433457235922944"));
  }

  // On screen: the wheel zooms about the point under the pointer, which
  // keeps its place; Ctrl+- and the arrow keys change the view; Ctrl+0
  // opens it again around the holding, Show All Candidates shows them
  // all; a new liability (the same points) keeps the view, new
  // candidates open theirs.
  void zoomsAndMovesWithTheWheelAndTheKeys() {
    TImmunisationChart Chart;
    Chart.resize(Chart.sizeHint());
    Chart.SetPicture(ManyCandidates());
    Chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Chart));
    Chart.setFocus();
    const TImmunisationView Opening = quillet::ui::OpeningView(*Chart.Picture());
    QCOMPARE(Chart.View(), Opening);

    const QFontMetricsF Metrics(Chart.font(), &Chart);
    const auto FrameOf = [&] {
      return quillet::ui::LayoutAxes(Metrics, QRectF(Chart.rect()), Chart.View().Duration, Chart.View().SquareM,
                                     QString(), '.')
          .Frame;
    };
    const QPointF Pointer = FrameOf().Point(Horizon, MixSquareM);
    const auto Wheel = [&](int Notches) {
      QWheelEvent Event(Pointer, Chart.mapToGlobal(Pointer), QPoint(), QPoint(0, 120 * Notches), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(&Chart, &Event);
    };
    Wheel(1);
    const TImmunisationView Nearer = Chart.View();
    QVERIFY(std::abs((Nearer.Duration.High - Nearer.Duration.Low) -
                     0.8 * (Opening.Duration.High - Opening.Duration.Low)) < 1e-9);
    const QPointF Kept = FrameOf().Point(Horizon, MixSquareM);
    QVERIFY2(std::abs(Kept.x() - Pointer.x()) < 1 && std::abs(Kept.y() - Pointer.y()) < 1, "the mix moved");

    QTest::keyClick(&Chart, Qt::Key_Plus);
    QTest::keyClick(&Chart, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(&Chart, Qt::Key_Minus);
    QVERIFY(std::abs((Chart.View().SquareM.High - Chart.View().SquareM.Low) -
                     2 * (Nearer.SquareM.High - Nearer.SquareM.Low)) < 1e-9);
    const TImmunisationView Before = Chart.View();
    QTest::keyClick(&Chart, Qt::Key_Right);
    QVERIFY(Chart.View().Duration.Low > Before.Duration.Low);
    QCOMPARE(Chart.View().SquareM, Before.SquareM);

    // The liability changed: the same points, the view kept.
    const TImmunisationView Zoomed = Chart.View();
    Chart.SetPicture(ManyCandidates());
    QCOMPARE(Chart.View(), Zoomed);

    QTest::keyClick(&Chart, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(Chart.View(), Opening);
    Chart.ShowAllAction()->trigger();
    QCOMPARE(Chart.View(), quillet::ui::WholeView(*Chart.Picture()));

    // Other candidates: their own opening view.
    Chart.SetPicture(FewCandidates());
    QCOMPARE(Chart.View(), quillet::ui::OpeningView(FewCandidates()));
    // Drawn at every view without a fault, also zoomed far in.
    for (int K = 0; K < 60; ++K) Wheel(1);
    QVERIFY(!Chart.Image().isNull());
  }
};

QUILLET_WINDOW_TEST_MAIN(ImmunisationChartTest)
#include "ImmunisationChartTest.moc"
