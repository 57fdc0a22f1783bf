/*
 * Computes how a surplus over a liability moves under parallel shifts and twists, and paints the
 * result as two plots. ScenarioPicture does the valuing once and stores plain points;
 * PaintScenarios and PaintPlot only read them, so a repaint or an export values nothing again.
 * Both plots go through PaintPlot, told apart by a TPlot, and each has its own vertical scale.
 */
#include "ui/charts/ScenarioChart.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/charts/ChartPainting.h"

namespace quillet::ui {

namespace {

// An odd count puts a sample exactly on zero (K = 60). Over 120 steps the shift curve has a point
// every 5 bp.
constexpr int Samples = 121;
constexpr double ShiftReach = 300.0;  // bp either side
constexpr double TwistReach = 100.0;  // bp a year either side

using TPoint = TScenarioPicture::TPoint;

// One plot: a curve, its marks, and for the twist the first-order line.
struct TPlot {
  // Curve and Marks point into the picture being painted, which must outlive the TPlot.
  const std::vector<TPoint>* Curve;
  const std::vector<TPoint>* Marks;
  double Reach;
  QString XTitle;
  QString Caption;
  bool FirstOrder;
};

void PaintPlot(QPainter& Painter, const QRectF& Bounds, const TScenarioPicture& Picture, const TPlot& Plot,
               const TChartColours& Colours) {
  const std::vector<TPoint>& Curve = *Plot.Curve;
  auto Line = [&](double B) { return Picture.Unmoved + Picture.FirstOrderPerBp * B; };
  double Low = 0.0, High = 0.0;  // the liability met is always in view
  for (const TPoint& P : Curve) {
    Low = std::min(Low, P.Surplus);
    High = std::max(High, P.Surplus);
  }
  // The line is straight, so its two ends bound it. With Unmoved 50, a slope of -2 and a reach of
  // 100, they are 250 and -150.
  if (Plot.FirstOrder)
    for (double B : {-Plot.Reach, Plot.Reach}) {
      Low = std::min(Low, Line(B));
      High = std::max(High, Line(B));
    }
  // Zero is within the range, so the span vanishes only where both ends are 0; the tiny last term
  // then keeps the scale from having no height. Otherwise the margin is 8% of the span: -20 to 80
  // becomes -28 to 88.
  const double Margin = std::max((High - Low) * 0.08, std::max(std::abs(Low), std::abs(High)) * 1e-9 + 1e-300);
  // Room above the curves for the caption and the legend: the axes laid
  // out once for the plot area's height, then again with the room added.
  const QFontMetricsF Metrics(Painter.font(), Painter.device());
  const char Separator = Picture.DecimalSeparator;
  const TScale X{-Plot.Reach, Plot.Reach};
  const double Lines = Plot.FirstOrder ? 3.2 : 1.6;
  const double Height = LayoutAxes(Metrics, Bounds, X, {Low - Margin, High + Margin}, Plot.XTitle, Separator)
                            .Frame.Area.height();
  // Solves for the extra range that takes up Lines text lines once it is part of the scale. With a
  // height of 160, text 10 high and 3.2 lines, 32 pixels are wanted: a range of 116 gets 116 * 32
  // / 128 = 29 more, and 29 of 145 is a fifth of 160. The lower bound of 1 keeps the divisor
  // positive in a plot shorter than its text.
  const double Headroom =
      Height > 0 ? (High - Low + 2 * Margin) * Metrics.height() * Lines / std::max(Height - Metrics.height() * Lines, 1.0)
                 : 0.0;
  const TAxesLayout Axes =
      LayoutAxes(Metrics, Bounds, X, {Low - Margin, High + Margin + Headroom}, Plot.XTitle, Separator);
  const TPlotFrame& Frame = Axes.Frame;
  DrawAxes(Painter, Bounds, Axes, Colours, Plot.XTitle, QStringLiteral("Surplus"));
  // Bounds too small for a plot area end here, with only the axes drawn; the negated test also
  // catches NaN.
  if (!(Frame.Area.width() > 0 && Frame.Area.height() > 0)) return;

  // The clip holds for the lines, curve and marks only. The restore below lifts it before the
  // caption, which is fitted to its box by an ellipsis instead.
  Painter.save();
  Painter.setClipRect(Frame.Area);
  // The liability met: surplus zero.
  Painter.setPen(QPen(Colours.Text, 0));
  Painter.drawLine(QPointF(Frame.Area.left(), Frame.PixelY(0)), QPointF(Frame.Area.right(), Frame.PixelY(0)));
  if (Plot.FirstOrder) {
    QPen Pen(Colours.Mark, Metrics.height() / 10);
    Pen.setStyle(Qt::DashLine);
    Painter.setPen(Pen);
    Painter.drawLine(Frame.Point(-Plot.Reach, Line(-Plot.Reach)), Frame.Point(Plot.Reach, Line(Plot.Reach)));
  }
  if (Curve.size() >= 2) {
    QPainterPath Path(Frame.Point(Curve.front().At, Curve.front().Surplus));
    // The first step goes to the starting point again and adds no length.
    for (const TPoint& P : Curve) Path.lineTo(Frame.Point(P.At, P.Surplus));
    Painter.setPen(QPen(Colours.Accent, Metrics.height() / 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawPath(Path);
  }
  const double Radius = Metrics.height() / 5;
  Painter.setPen(QPen(Colours.Text, 0));
  Painter.setBrush(Colours.Accent);
  for (const TPoint& P : *Plot.Marks) Painter.drawEllipse(Frame.Point(P.At, P.Surplus), Radius, Radius);
  Painter.restore();

  // The caption and, for the twist, the legend, at the top of the plot.
  const double Gap = Metrics.height() / 2;
  QRectF Box(Frame.Area.left() + Gap, Frame.Area.top() + Gap / 2, Frame.Area.width() - 2 * Gap, Metrics.height());
  Painter.setPen(Colours.Text);
  Painter.drawText(Box, Qt::AlignLeft | Qt::AlignVCenter, Metrics.elidedText(Plot.Caption, Qt::ElideRight, Box.width()));
  if (!Plot.FirstOrder) return;
  const double Sample = Metrics.height() * 1.5;
  // Colours, styles and widths repeat those of the curve and the dashed line above, so change them
  // in both places.
  const struct {
    QColor Colour;
    Qt::PenStyle Style;
    double Width;
    QString Text;
  } Legend[] = {{Colours.Accent, Qt::SolidLine, Metrics.height() / 6, QStringLiteral("surplus")},
                {Colours.Mark, Qt::DashLine, Metrics.height() / 10,
                 QStringLiteral("\u2212b Square-M V_H")}};
  for (const auto& Entry : Legend) {
    // Box still lies on the caption at first, so it moves down before each entry is drawn.
    Box.translate(0, Metrics.height() * 1.1);
    QPen Pen(Entry.Colour, Entry.Width);
    Pen.setStyle(Entry.Style);
    Painter.setPen(Pen);
    const double Y = Box.center().y();
    Painter.drawLine(QPointF(Box.left(), Y), QPointF(Box.left() + Sample, Y));
    Painter.setPen(Colours.Text);
    const QRectF Text = Box.adjusted(Sample + Gap / 2, 0, 0, 0);
    Painter.drawText(Text, Qt::AlignLeft | Qt::AlignVCenter, Metrics.elidedText(Entry.Text, Qt::ElideRight, Text.width()));
  }
}

}  // namespace

// Values the flows over the whole reach of both plots, with the liability already subtracted from
// each stored figure.
TScenarioPicture ScenarioPicture(const THorizonFlows& Flows, double Liability, double SquareM, char DecimalSeparator) {
  TScenarioPicture Picture;
  Picture.DecimalSeparator = DecimalSeparator;
  const double Unmoved = ValueAtHorizon(Flows, 0, 0);
  Picture.Unmoved = Unmoved - Liability;
  // The change for a twist of 1 bp, which PaintPlot multiplies by b to draw the line through the
  // unmoved surplus.
  Picture.FirstOrderPerBp = FirstOrderTwist(1.0, SquareM, Unmoved);
  auto Add = [&](std::vector<TPoint>& To, double At, double Value) {
    // Testing the difference covers both figures. A point that is not finite is left out, and the
    // curve then joins its neighbours straight across the gap.
    if (std::isfinite(Value - Liability)) To.push_back({At, Value - Liability});
  };
  for (int K = 0; K < Samples; ++K) {
    // Runs from -1 to 1: K = 90 gives 0.5, thus a shift of 150 bp on one curve and a twist of 50
    // bp on the other.
    const double Share = -1.0 + 2.0 * K / (Samples - 1);
    Add(Picture.ShiftCurve, Share * ShiftReach, ValueAtHorizon(Flows, Share * ShiftReach, 0));
    Add(Picture.TwistCurve, Share * TwistReach, ValueAtHorizon(Flows, 0, Share * TwistReach));
  }
  for (const TScenario& S : StandardScenarios(Flows, Liability)) {
    // A scenario with neither shift nor twist counts as a shift and is marked at 0 on the first
    // plot.
    if (S.TwistBp == 0)
      Add(Picture.ShiftMarks, S.ShiftBp, S.Value);
    else
      Add(Picture.TwistMarks, S.TwistBp, S.Value);
  }
  return Picture;
}

void PaintScenarios(QPainter& Painter, const QRectF& Bounds, const std::optional<TScenarioPicture>& Picture,
                    const QPalette& Palette) {
  const TChartColours Colours(Palette);
  // Fewer than two points make no curve. The picture's own note takes precedence over the general
  // one.
  if (!Picture || Picture->ShiftCurve.size() < 2) {
    DrawNote(Painter, Bounds, Colours,
             Picture && !Picture->Note.isEmpty() ? Picture->Note : QStringLiteral("No scenarios: there is no holding."));
    return;
  }
  // Bounds of 420 by 260 put the plots side by side, since 420 is at least 325; 320 by 300 stacks
  // them, since 375 would be needed.
  const bool Beside = Bounds.width() >= 1.25 * Bounds.height();
  QRectF First = Bounds, Second = Bounds;
  if (Beside) {
    First.setRight(Bounds.center().x());
    Second.setLeft(Bounds.center().x());
  } else {
    First.setBottom(Bounds.center().y());
    Second.setTop(Bounds.center().y());
  }
  PaintPlot(Painter, First, *Picture,
            {&Picture->ShiftCurve, &Picture->ShiftMarks, ShiftReach, QStringLiteral("Parallel shift a (bp)"),
             QStringLiteral("Shifted, no twist"), false},
            Colours);
  PaintPlot(Painter, Second, *Picture,
            {&Picture->TwistCurve, &Picture->TwistMarks, TwistReach, QStringLiteral("Twist b around H (bp a year)"),
             QStringLiteral("Twisted, no shift"), true},
            Colours);
}

// The view holds no picture until SetPicture is called, so PaintScenarios draws its general note
// at first.
TScenarioChart::TScenarioChart(QWidget* Parent)
    : TPictureView(QStringLiteral("scenarios"), &PaintScenarios, Parent) {
  setObjectName(QStringLiteral("ScenarioChart"));
}

}  // namespace quillet::ui
