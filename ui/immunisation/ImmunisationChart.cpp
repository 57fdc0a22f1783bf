#include "ui/immunisation/ImmunisationChart.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/charts/ChartPainting.h"

namespace quillet::ui {

namespace {

// A scale around the values, with room at both ends; a single value gets
// a range around it.
TScale ScaleAround(double Low, double High, bool FromZero) {
  if (FromZero) Low = std::min(Low, 0.0);
  // At least a few per cent of the values' size either side: points that
  // lie almost together (a bond of duration H, 5 and 5.000000000001) keep
  // a range that tick values can be written for.
  const double Span = High - Low;
  const double Size = std::max(std::abs(Low), std::abs(High));
  const double Margin = std::max({Span * 0.08, Size * 0.05, Span > 0 ? 1e-9 : 1.0});
  return {FromZero && Low >= 0 ? 0.0 : Low - Margin, High + Margin};
}

}  // namespace

void PaintImmunisation(QPainter& Painter, const QRectF& Bounds, const std::optional<TImmunisationPicture>& Picture,
                       const QPalette& Palette) {
  const TChartColours Colours(Palette);
  if (!Picture || Picture->Points.empty()) {
    DrawNote(Painter, Bounds, Colours, QStringLiteral("No candidates with figures: add schedule files."));
    return;
  }
  const auto& Points = Picture->Points;
  const char Separator = Picture->DecimalSeparator;
  double DLow = Picture->Horizon, DHigh = Picture->Horizon;
  double MLow = Points.front().SquareM, MHigh = MLow;
  for (const auto& Point : Points) {
    DLow = std::min(DLow, Point.Duration);
    DHigh = std::max(DHigh, Point.Duration);
    MLow = std::min(MLow, Point.SquareM);
    MHigh = std::max(MHigh, Point.SquareM);
  }
  TPlotFrame Frame;
  Frame.Area = PlotArea(Painter, Bounds);
  Frame.X = ScaleAround(DLow, DHigh, false);
  Frame.Y = ScaleAround(MLow, MHigh, true);
  if (!(Frame.Area.width() > 0 && Frame.Area.height() > 0)) return;
  DrawAxes(Painter, Bounds, Frame, Colours, QStringLiteral("Macaulay duration D (years)"), QStringLiteral("Square-M"),
           Separator);

  const QFontMetricsF Metrics(Painter.font(), Painter.device());
  const double Radius = Metrics.height() / 5;
  Painter.save();
  Painter.setClipRect(Frame.Area.adjusted(-Radius * 2, -Radius * 2, Radius * 2, Radius * 2));
  // The holding's bonds joined: the mixes of those two.
  std::vector<QPointF> Held;
  for (const auto& Point : Points)
    if (Point.Held) Held.push_back(Frame.Point(Point.Duration, Point.SquareM));
  if (Held.size() == 2) {
    Painter.setPen(QPen(Colours.Mark, Metrics.height() / 8, Qt::SolidLine, Qt::RoundCap));
    Painter.drawLine(Held[0], Held[1]);
  }
  // The candidates, the held ones larger and in the solution's colour.
  for (const auto& Point : Points) {
    const QPointF At = Frame.Point(Point.Duration, Point.SquareM);
    Painter.setPen(QPen(Point.Held ? Colours.Mark : Colours.Accent, 0));
    Painter.setBrush(Point.Held ? Colours.Mark : Colours.AccentFill);
    const double R = Point.Held ? Radius * 1.5 : Radius;
    Painter.drawEllipse(At, R, R);
  }
  Painter.restore();

  DrawVerticalMark(Painter, Frame, Picture->Horizon, Colours.Text,
                   QStringLiteral("D = H = ") + ShortFigure(Picture->Horizon, Separator), Qt::DotLine, 0);
  if (Picture->MixSquareM) {
    // The mix: a diamond where the joined bonds meet D = H.
    const QPointF At = Frame.Point(Picture->Horizon, *Picture->MixSquareM);
    const double R = Radius * 2.2;
    QPainterPath Diamond(At + QPointF(0, -R));
    Diamond.lineTo(At + QPointF(R, 0));
    Diamond.lineTo(At + QPointF(0, R));
    Diamond.lineTo(At + QPointF(-R, 0));
    Diamond.closeSubpath();
    Painter.setPen(QPen(Colours.Text, 0));
    Painter.setBrush(Colours.Mark);
    Painter.drawPath(Diamond);
    const QString Label = QStringLiteral("mix, Square-M ") + ShortFigure(*Picture->MixSquareM, Separator);
    // Its label beside it, on the side with room, inside the plot area
    // where it fits: above the mark, or below it near the top.
    const double Width = Metrics.horizontalAdvance(Label);
    const QRectF& Area = Frame.Area;
    double Left = Area.right() - At.x() > Width + R * 2 ? At.x() + R * 1.5 : At.x() - R * 1.5 - Width;
    Left = std::clamp(Left, Area.left() + R, std::max(Area.left() + R, Area.right() - R - Width));
    const double Top = At.y() - R - Metrics.height() >= Area.top() ? At.y() - R - Metrics.height() : At.y() + R;
    Painter.setPen(Colours.Mark);
    Painter.drawText(QRectF(Left, Top, Width, Metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, Label);
  }
}

TImmunisationChart::TImmunisationChart(QWidget* Parent)
    : TPictureView(QStringLiteral("immunisation"), &PaintImmunisation, Parent) {
  setObjectName(QStringLiteral("ImmunisationChart"));
}

}  // namespace quillet::ui
