#include "ui/details/CashFlowChart.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/charts/ChartPainting.h"

namespace quillet::ui {

namespace {

// The bars' width: most of the narrowest gap between two payments on
// different days, within limits that keep a bar visible and a lone bar
// from filling the picture.
double BarWidth(const TPlotFrame& Frame, const std::vector<TCashFlowPicture::TBar>& Bars, double Line) {
  double Gap = Frame.Area.width();
  for (std::size_t K = 1; K < Bars.size(); ++K) {
    const double Pixels = Frame.PixelX(Bars[K].Time) - Frame.PixelX(Bars[K - 1].Time);
    if (Pixels > 0) Gap = std::min(Gap, Pixels);
  }
  return std::clamp(Gap * 0.7, Line / 4, Line * 4);
}

QString TimeTitle(const TCashFlowPicture& Picture) { return QStringLiteral("Years from ") + Picture.StandDate; }

}  // namespace

TCashFlowLayout CashFlowLayout(const QFontMetricsF& Metrics, const QRectF& Bounds, const TCashFlowPicture& Picture) {
  TCashFlowLayout Layout;
  const auto& Bars = Picture.Bars;
  if (Bars.empty()) return Layout;
  double Last = std::max(Bars.back().Time, Picture.Duration);
  if (Picture.Horizon) Last = std::max(Last, *Picture.Horizon);
  double Tallest = 0.0;
  for (const auto& Bar : Bars) Tallest = std::max({Tallest, Bar.Payment, Bar.PresentValue});
  TScale X{0.0, Last * 1.06};
  const TScale Y{0.0, Tallest * 1.1};
  if (!(X.High > 0 && Y.High > 0)) return Layout;
  Layout.Axes = LayoutAxes(Metrics, Bounds, X, Y, TimeTitle(Picture), Picture.DecimalSeparator);
  const QRectF& Area = Layout.Axes.Frame.Area;
  if (!(Area.width() > 0 && Area.height() > 0)) return Layout;
  // Room on the right for half of the last bar: the time axis widened,
  // and the axes laid out again for it.
  Layout.BarWidth = BarWidth(Layout.Axes.Frame, Bars, Metrics.height());
  X.High += Layout.BarWidth / Area.width() * X.High;
  Layout.Axes = LayoutAxes(Metrics, Bounds, X, Y, TimeTitle(Picture), Picture.DecimalSeparator);
  return Layout;
}

void PaintCashFlows(QPainter& Painter, const QRectF& Bounds, const std::optional<TCashFlowPicture>& Picture,
                    const QPalette& Palette) {
  const TChartColours Colours(Palette);
  if (!Picture || Picture->Bars.empty()) {
    DrawNote(Painter, Bounds, Colours, QStringLiteral("No cash flows: calculate in the main window."));
    return;
  }
  const auto& Bars = Picture->Bars;
  const char Separator = Picture->DecimalSeparator;
  const QFontMetricsF Metrics(Painter.font(), Painter.device());
  const TCashFlowLayout Layout = CashFlowLayout(Metrics, Bounds, *Picture);
  const TPlotFrame& Frame = Layout.Axes.Frame;
  const double Width = Layout.BarWidth;
  DrawAxes(Painter, Bounds, Layout.Axes, Colours, TimeTitle(*Picture), QStringLiteral("Payment"));
  if (!(Frame.Area.width() > 0 && Frame.Area.height() > 0 && Width > 0)) return;

  Painter.save();
  Painter.setClipRect(Frame.Area);
  // Every payment keeps a visible bar, however small beside the largest
  // (the coupons of a monthly bond beside its face value).
  const double Lowest = std::max(3.0, Metrics.height() / 5);
  const double Base = Frame.PixelY(0);
  const auto Top = [&](double Value) { return Value > 0 ? std::min(Frame.PixelY(Value), Base - Lowest) : Base; };
  for (const auto& Bar : Bars) {
    const double Centre = Frame.PixelX(Bar.Time);
    const QRectF Payment(QPointF(Centre - Width / 2, Top(Bar.Payment)), QPointF(Centre + Width / 2, Base));
    const QRectF Present(QPointF(Centre - Width / 2, Top(Bar.PresentValue)), QPointF(Centre + Width / 2, Base));
    // The present value fills the bar from the axis up; the payment is the
    // bar's outline (below its present value when the yield is negative).
    Painter.fillRect(Present, Colours.AccentFill);
    Painter.setPen(QPen(Colours.Accent, 0));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(Payment);
    // The present value written inside its part of the bar where it fits,
    // across or turned along the bar.
    const QString Text = ShortFigure(Bar.PresentValue, Separator);
    const double TextWidth = Metrics.horizontalAdvance(Text) + Metrics.height() / 4;
    Painter.setPen(Colours.Text);
    if (TextWidth <= Present.width() && Metrics.height() <= Present.height()) {
      Painter.drawText(Present.adjusted(0, Metrics.height() / 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, Text);
    } else if (Metrics.height() <= Present.width() && TextWidth <= Present.height()) {
      Painter.save();
      Painter.translate(Present.center());
      Painter.rotate(-90);
      Painter.drawText(QRectF(-Present.height() / 2, -Present.width() / 2, Present.height(), Present.width()),
                       Qt::AlignRight | Qt::AlignVCenter, Text);
      Painter.restore();
    }
  }
  Painter.restore();

  DrawVerticalMark(Painter, Frame, Picture->Duration, Colours.Mark,
                   QStringLiteral("D = ") + ShortFigure(Picture->Duration, Separator), Qt::DashLine, 0);
  if (Picture->Horizon)
    DrawVerticalMark(Painter, Frame, *Picture->Horizon, Colours.Text,
                     QStringLiteral("H = ") + ShortFigure(*Picture->Horizon, Separator), Qt::DotLine, 1);
}

TCashFlowChart::TCashFlowChart(QWidget* Parent) : TPictureView(QStringLiteral("cash flows"), &PaintCashFlows, Parent) {
  setObjectName(QStringLiteral("CashFlowChart"));
}

}  // namespace quillet::ui
