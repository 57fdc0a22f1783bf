/*
 * Samples a bond's price over a range of yields and draws the curve with the solved yield and
 * price marked on it. PriceYieldPicture does the pricing once and returns plain data.
 * PaintPriceYield, which the constructor hands to the view, draws from that data alone, so
 * painting does not price the bond again. The yield axis runs from the first sampled point to the
 * last, and a point left out between them is bridged by a straight line.
 */
#include "ui/details/PriceYieldChart.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/charts/ChartPainting.h"

namespace quillet::ui {

namespace {
// An odd count makes 120 equal steps, so sample 60 falls on the solved yield when the range is
// symmetrical about it.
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
  double Low = Yield - Half;
  double High = Yield + Half;
  // A yield of -0.5 gives a High of 0, raised here to 0.52, so that zero lies inside the range.
  if (Yield < 0) High = std::max(High, -Yield + 0.02);
  // The range starts no lower than halfway between the yield and -1: for -0.5 it moves from -1 to
  // -0.75. A yield of 0.03 keeps its -0.01 to 0.07.
  Low = std::max(Low, (Yield - 1) / 2);
  for (int K = 0; K < Samples; ++K) {
    const double At = Low + (High - Low) * K / (Samples - 1);
    try {
      const double P = PriceAt(At);
      // A price can overflow to infinity without throwing; such a point would ruin the axis
      // limits.
      if (std::isfinite(P)) Picture.Curve.push_back({At, P});
    } catch (...) {
      // beyond what the price can be computed for: no point
    }
  }
  return Picture;
}

void PaintPriceYield(QPainter& Painter, const QRectF& Bounds, const std::optional<TPriceYieldPicture>& Picture,
                     const QPalette& Palette) {
  const TChartColours Colours(Palette);
  // A single point would give a yield axis of no width, and none would leave front() and back()
  // undefined.
  if (!Picture || Picture->Curve.size() < 2) {
    DrawNote(Painter, Bounds, Colours, QStringLiteral("No price-yield curve: calculate in the main window."));
    return;
  }
  const auto& Curve = Picture->Curve;
  TPlotFrame Frame;
  Frame.Area = PlotArea(Painter, Bounds);
  Frame.X = {Curve.front().Yield, Curve.back().Yield};
  const auto [Lowest, Highest] = std::minmax_element(
      Curve.begin(), Curve.end(), [](const auto& A, const auto& B) { return A.Price < B.Price; });
  double Bottom = std::min(Lowest->Price, Picture->Price);
  double Top = std::max(Highest->Price, Picture->Price);
  // Prices from 90 to 110 give an axis from 89 to 111. For a flat curve the other terms keep the
  // height above zero, even at a price of 0.
  const double Margin = std::max((Top - Bottom) * 0.05, std::abs(Top) * 1e-6 + 1e-300);
  Frame.Y = {Bottom - Margin, Top + Margin};
  if (!(Frame.Area.width() > 0 && Frame.Area.height() > 0)) return;

  const char Separator = Picture->DecimalSeparator;
  DrawAxes(Painter, Bounds, Frame, Colours, QStringLiteral("Yield"), QStringLiteral("Price"), Separator);

  Painter.save();
  Painter.setClipRect(Frame.Area);
  const QFontMetricsF Metrics(Painter.font(), Painter.device());
  // Negative yields lie left of zero, on a shaded ground.
  if (Frame.X.Low < 0) {
    // If the whole range is negative, the shade ends at the plot's right edge.
    const double Zero = std::min(Frame.PixelX(0), Frame.Area.right());
    const QRectF Negative(QPointF(Frame.Area.left(), Frame.Area.top()), QPointF(Zero, Frame.Area.bottom()));
    Painter.fillRect(Negative, Colours.Shade);
    Painter.setPen(Colours.Text);
    Painter.drawText(Negative.adjusted(Metrics.height() / 4, 0, 0, -Metrics.height() / 4),
                     Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("negative yields"));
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
  // Lifts the clip, so that the dot and the labels may reach past the plot's edge.
  Painter.restore();

  // The solution: the yield's mark and the point where the curve meets
  // the price line.
  DrawVerticalMark(Painter, Frame, Picture->Yield, Colours.Mark,
                   QStringLiteral("y = ") + ShortFigure(Picture->Yield, Separator), Qt::DashLine);
  Painter.setPen(QPen(Colours.Text, 0));
  Painter.setBrush(Colours.Mark);
  const double Radius = Metrics.height() / 4;
  Painter.drawEllipse(Frame.Point(Picture->Yield, Picture->Price), Radius, Radius);
  Painter.setPen(Colours.Mark);
  const QString PriceLabel = QStringLiteral("P = ") + ShortFigure(Picture->Price, Separator);
  const double LabelWidth = Metrics.horizontalAdvance(PriceLabel);
  Painter.drawText(QRectF(Frame.Area.right() - LabelWidth - Metrics.height() / 2, PriceY - Metrics.height() * 1.1,
                          LabelWidth, Metrics.height()),
                   Qt::AlignRight | Qt::AlignVCenter, PriceLabel);
}

TPriceYieldChart::TPriceYieldChart(QWidget* Parent) : TPictureView(QStringLiteral("price-yield curve"), &PaintPriceYield, Parent) {
  setObjectName(QStringLiteral("PriceYieldChart"));
}

}  // namespace quillet::ui
