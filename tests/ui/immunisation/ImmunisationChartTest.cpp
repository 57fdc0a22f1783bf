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

Q_DECLARE_METATYPE(TImmunisationPicture)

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

// The candidates near the holding among 200 coupon bonds at H = 7: a
// pair whose line falls steeply across the view, candidates close to
// both held bonds.
TImmunisationPicture SteepPair() {
  TImmunisationPicture Picture;
  Picture.Horizon = 7.0;
  Picture.MixSquareM = 2.214159358537829;
  Picture.Points = {{7.676, 2.015}, {7.385, 2.942}, {7.675, 2.022}, {5.373, 4.582}, {6.683, 5.101},
                    {5.702, 2.702}, {6.026, 4.277}, {7.462, 6.847}, {5.785, 5.365}, {5.312, 4.955},
                    {7.178, 3.575}, {6.099, 3.985}, {6.599, 5.326}, {5.836, 5.171}, {5.214, 5.526},
                    {4.804, 5.378}, {6.235, 3.384}, {6.297, 6.414}, {6.758, 4.812}, {5.528, 3.718},
                    {6.236, 3.380}, {7.322, 6.925}, {12.5, 30.0},  {2.0, 25.0}};
  Picture.Points.push_back({5.712137412678788, 2.6406187367365477, true});
  Picture.Points.push_back({7.687493220702169, 1.973476485169782, true});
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
  // it, every digit; inside the plot area, over no candidate's point and
  // crossing neither the mark nor the line between the held bonds, also
  // where candidates crowd the first place beside the mark, and in a
  // picture narrower than the label is long beside the mark (the window's
  // own opening size beside a main window in the middle of 1920 x 1080).
  void mixLabelShowsTheHoldingsSquareMClearOfThePoints_data() {
    QTest::addColumn<TImmunisationPicture>("Picture");
    QTest::addColumn<QSize>("Size");
    QTest::addColumn<QString>("Text");
    const QSize Hint = TImmunisationChart().sizeHint();
    const QSize Opening(330, 370);
    const QString Text = QStringLiteral("mix, Square-M 0.7433457235922944");
    TImmunisationPicture Crowded = ManyCandidates();
    for (int K = 0; K < 12; ++K)
      for (int J = 0; J < 4; ++J) Crowded.Points.push_back({5.02 + K * 0.02, 0.8 + J * 0.06, false});
    QTest::newRow("200 candidates") << ManyCandidates() << Hint << Text;
    QTest::newRow("candidates above and right of the mix") << Crowded << Hint << Text;
    QTest::newRow("200 candidates, the window's opening size") << ManyCandidates() << Opening << Text;
    QTest::newRow("crowded, the window's opening size") << Crowded << Opening << Text;
    QTest::newRow("a steep pair, the window's opening size")
        << SteepPair() << Opening << QStringLiteral("mix, Square-M 2.214159358537829");
  }
  void mixLabelShowsTheHoldingsSquareMClearOfThePoints() {
    QFETCH(TImmunisationPicture, Picture);
    QFETCH(QSize, Size);
    QFETCH(QString, Text);
    TImmunisationChart Chart;
    const QFontMetricsF Metrics(Chart.font(), &Chart);
    const QRectF Bounds(QPointF(0, 0), QSizeF(Size));
    const quillet::ui::TImmunisationLayout Layout =
        quillet::ui::ImmunisationLayout(Metrics, Bounds, Picture, quillet::ui::OpeningView(Picture));
    QCOMPARE(Layout.MixText, Text);
    QVERIFY(Layout.MixLabel.has_value());
    const QRectF Label = *Layout.MixLabel;
    const auto& Frame = Layout.Axes.Frame;
    QVERIFY(Label.width() >= Metrics.horizontalAdvance(Layout.MixText));
    QVERIFY(Frame.Area.contains(Label));
    std::vector<QPointF> Held;
    for (const auto& Point : Picture.Points) {
      const QPointF At = PixelOf(Frame, Point.Duration, Point.SquareM);
      if (Point.Held) Held.push_back(At);
      QVERIFY2(!Label.adjusted(-Layout.Radius, -Layout.Radius, Layout.Radius, Layout.Radius).contains(At),
               qPrintable(QStringLiteral("over the point (%1, %2)").arg(Point.Duration).arg(Point.SquareM)));
    }
    QCOMPARE(Held.size(), std::size_t(2));
    const QPointF Mix = PixelOf(Frame, Picture.Horizon, *Picture.MixSquareM);
    const double Half = Layout.Radius * 2.2;
    QVERIFY2(!Label.intersects(QRectF(Mix - QPointF(Half, Half), QSizeF(2 * Half, 2 * Half))), "over the mark");
    const QLineF HeldLine(Held[0], Held[1]);
    for (int Step = 0; Step <= 100; ++Step)
      QVERIFY2(!Label.contains(HeldLine.pointAt(Step / 100.0)), "across the held bonds' line");
    // With a comma for the decimal separator.
    Picture.DecimalSeparator = ',';
    QCOMPARE(quillet::ui::ImmunisationLayout(Metrics, Bounds, Picture, quillet::ui::OpeningView(Picture)).MixText,
             QString(Text).replace(QLatin1Char('.'), QLatin1Char(',')));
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
