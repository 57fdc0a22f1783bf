/*
 * Samples a bond's price over yields around the solved one, lays the picture out in a given font
 * and rectangle, and paints it. PriceYieldPicture gathers plain data, which the chart widget hands
 * to PaintPriceYield through its base class. The painter asks PriceYieldLayout for the axes and
 * label boxes, so the measured places and the drawn ones agree. Both need at least two curve
 * points, with yields rising.
 */
#include "ui/details/PriceYieldChart.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/charts/ChartPainting.h"

namespace quillet::ui {

namespace {
// An odd count gives 120 equal steps, so where the range is symmetric the middle sample, K = 60,
// falls on the solved yield.
constexpr int Samples = 121;
}

TPriceYieldPicture PriceYieldPicture(double Yield, double Price, const std::function<double(double)>& PriceAt,
                                     char DecimalSeparator) {
  TPriceYieldPicture Picture;
  Picture.Yield = Yield;
  Picture.Price = Price;
  Picture.DecimalSeparator = DecimalSeparator;
  // Four points either side of a small yield, the yield's own size either
  // side of a larger one; a negative yield's range runs past zero, and no
  // range reaches -100 %, where the price has no bound.
  const double Half = std::max(0.04, std::abs(Yield));
  // A yield of 0.03 takes the least half-width, 0.04, and gives -0.01 to 0.07; a yield of 0.10
  // gives 0 to 0.20.
  double Low = Yield - Half;
  double High = Yield + Half;
  // A yield of -0.03 would otherwise end at 0.01; this takes the range to 0.05.
  if (Yield < 0) High = std::max(High, -Yield + 0.02);
  // The floor lies halfway between the yield and -1, so it stays above -1 for any yield that does.
  // At -0.5 the range would start at -1; it starts at -0.75 instead.
  Low = std::max(Low, (Yield - 1) / 2);
  for (int K = 0; K < Samples; ++K) {
    const double At = Low + (High - Low) * K / (Samples - 1);
    try {
      const double P = PriceAt(At);
      // An infinite or NaN price is dropped like a throwing one, as it would spoil the price range
      // of the axes. The painted path joins the neighbours of a dropped point with a straight
      // line.
      if (std::isfinite(P)) Picture.Curve.push_back({At, P});
    } catch (...) {
      // beyond what the price can be computed for: no point
    }
  }
  return Picture;
}

namespace {

// Both the layout and the painter take their text from here, so the box fits what is drawn.
QString YieldLabel(const TPriceYieldPicture& Picture) {
  return QStringLiteral("y = ") + ShortFigure(Picture.Yield, Picture.DecimalSeparator);
}
QString PriceLabel(const TPriceYieldPicture& Picture) {
  return QStringLiteral("P = ") + ShortFigure(Picture.Price, Picture.DecimalSeparator);
}
const QString NegativeYields = QStringLiteral("negative yields");

}  // namespace

TPriceYieldLayout PriceYieldLayout(const QFontMetricsF& Metrics, const QRectF& Bounds,
                                   const TPriceYieldPicture& Picture) {
  TPriceYieldLayout Layout;
  const auto& Curve = Picture.Curve;
  if (Curve.size() < 2) return Layout;
  const auto [Lowest, Highest] = std::minmax_element(
      Curve.begin(), Curve.end(), [](const auto& A, const auto& B) { return A.Price < B.Price; });
  // The solved price counts too, so its line stays inside the axes even if the samples don't reach
  // it.
  const double Bottom = std::min(Lowest->Price, Picture.Price);
  const double Top = std::max(Highest->Price, Picture.Price);
  // Five per cent of the spread, or for a flat curve a sliver of the price: 0.0001 at 100. The
  // last term keeps the range from being empty when every price is zero.
  const double Margin = std::max((Top - Bottom) * 0.05, std::abs(Top) * 1e-6 + 1e-300);
  // The yield axis runs from the first point to the last, so samples dropped at an end shorten it.
  Layout.Axes = LayoutAxes(Metrics, Bounds, {Curve.front().Yield, Curve.back().Yield}, {Bottom - Margin, Top + Margin},
                           QStringLiteral("Yield"), Picture.DecimalSeparator);
  const TPlotFrame& Frame = Layout.Axes.Frame;
  const QRectF& Area = Frame.Area;
  if (!(Area.width() > 0 && Area.height() > 0)) return Layout;
  const double Line = Metrics.height();
  Layout.YieldLabel = MarkLabelBox(Metrics, Frame, Picture.Yield, Metrics.horizontalAdvance(YieldLabel(Picture)));
  // The price's label above the price line at the right, below it where
  // the line runs near the top.
  const double Width = Metrics.horizontalAdvance(PriceLabel(Picture));
  const double PriceY = Frame.PixelY(Picture.Price);
  // With a line height of 20 and the area's top at 10, a price line at 40 puts the label's top at
  // 18. A price line at 25 would put it at 3, so it goes below, at 27.
  const double LabelTop = PriceY - Line * 1.1 >= Area.top() ? PriceY - Line * 1.1 : PriceY + Line * 0.1;
  Layout.PriceLabel = QRectF(std::max(Area.left(), Area.right() - Width - Line / 2), LabelTop, Width, Line);
  // The strip's label along its foot where the strip is wide enough.
  if (Frame.X.Low < 0) {
    // Zero lies beyond the right edge if only negative yields kept their points; the strip then
    // fills the area.
    const double Zero = std::min(Frame.PixelX(0), Area.right());
    const double TextWidth = Metrics.horizontalAdvance(NegativeYields);
    if (Zero - Area.left() >= TextWidth + Line / 2)
      Layout.NegativeLabel = QRectF(Area.left() + Line / 4, Area.bottom() - Line / 4 - Line, TextWidth, Line);
  }
  return Layout;
}

void PaintPriceYield(QPainter& Painter, const QRectF& Bounds, const std::optional<TPriceYieldPicture>& Picture,
                     const QPalette& Palette) {
  const TChartColours Colours(Palette);
  if (!Picture || Picture->Curve.size() < 2) {
    DrawNote(Painter, Bounds, Colours, QStringLiteral("No price-yield curve: calculate in the main window."));
    return;
  }
  const auto& Curve = Picture->Curve;
  const QFontMetricsF Metrics(Painter.font(), Painter.device());
  const TPriceYieldLayout Layout = PriceYieldLayout(Metrics, Bounds, *Picture);
  const TPlotFrame& Frame = Layout.Axes.Frame;
  DrawAxes(Painter, Bounds, Layout.Axes, Colours, QStringLiteral("Yield"), QStringLiteral("Price"));
  if (!(Frame.Area.width() > 0 && Frame.Area.height() > 0)) return;

  Painter.save();
  // The clip holds the strip, price line and curve inside the axes. It is lifted before the
  // solution is marked, so the circle stays whole at an edge.
  Painter.setClipRect(Frame.Area);
  // Negative yields lie left of zero, on a shaded ground.
  if (Frame.X.Low < 0) {
    const double Zero = std::min(Frame.PixelX(0), Frame.Area.right());
    // Painted first, since a later fill would cover the lines.
    Painter.fillRect(QRectF(QPointF(Frame.Area.left(), Frame.Area.top()), QPointF(Zero, Frame.Area.bottom())),
                     Colours.Shade);
    if (Layout.NegativeLabel) {
      Painter.setPen(Colours.Text);
      Painter.drawText(*Layout.NegativeLabel, Qt::AlignLeft | Qt::AlignVCenter, NegativeYields);
    }
  }
  // The price line.
  QPen PricePen(Colours.Mark, Metrics.height() / 12);
  PricePen.setStyle(Qt::DashLine);
  Painter.setPen(PricePen);
  const double PriceY = Frame.PixelY(Picture->Price);
  Painter.drawLine(QPointF(Frame.Area.left(), PriceY), QPointF(Frame.Area.right(), PriceY));
  // The curve.
  QPainterPath Path(Frame.Point(Curve.front().Yield, Curve.front().Price));
  for (const auto& Point : Curve) Path.lineTo(Frame.Point(Point.Yield, Point.Price));
  Painter.setPen(QPen(Colours.Accent, Metrics.height() / 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  Painter.setBrush(Qt::NoBrush);
  Painter.drawPath(Path);
  Painter.restore();

  // The solution: the yield's mark and the point where the curve meets
  // the price line.
  DrawVerticalMark(Painter, Frame, Picture->Yield, Colours.Mark, YieldLabel(*Picture), Qt::DashLine);
  Painter.setPen(QPen(Colours.Text, 0));
  Painter.setBrush(Colours.Mark);
  const double Radius = Metrics.height() / 4;
  Painter.drawEllipse(Frame.Point(Picture->Yield, Picture->Price), Radius, Radius);
  Painter.setPen(Colours.Mark);
  Painter.drawText(Layout.PriceLabel, Qt::AlignRight | Qt::AlignVCenter, PriceLabel(*Picture));
}

TPriceYieldChart::TPriceYieldChart(QWidget* Parent) : TPictureView(QStringLiteral("price-yield curve"), &PaintPriceYield, Parent) {
  setObjectName(QStringLiteral("PriceYieldChart"));
}

}  // namespace quillet::ui
