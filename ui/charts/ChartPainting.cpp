#include "ui/charts/ChartPainting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace quillet::ui {

namespace {

QString WithSeparator(QString Text, char DecimalSeparator) {
  if (DecimalSeparator != '.') Text.replace(QLatin1Char('.'), QLatin1Char(DecimalSeparator));
  return Text;
}

// The characters of a tick label that the room of the plot area (left of
// it "-0000.000", under it "00000.00" a label) holds.
constexpr int TickTextRoom = 8;

// Pixels of the picture's logical size that scale with the font: a gap is
// half a text line.
double Gap(const QFontMetricsF& Metrics) { return Metrics.height() / 2; }

}  // namespace

TTicks RoundTicks(const TScale& Scale, int MaxCount) {
  TTicks Ticks;
  const double Span = Scale.High - Scale.Low;
  if (!(Span > 0) || !std::isfinite(Span) || MaxCount < 1) return Ticks;
  // The smallest step of 1, 2 or 5 times a power of ten that leaves at most
  // MaxCount intervals.
  const double Raw = Span / MaxCount;
  const double Power = std::pow(10.0, std::floor(std::log10(Raw)));
  double Step = Power;
  for (const double Factor : {1.0, 2.0, 5.0, 10.0}) {
    Step = Factor * Power;
    if (Step >= Raw) break;
  }
  Ticks.Step = Step;
  const double First = std::ceil(Scale.Low / Step - 1e-9);
  const double Last = std::floor(Scale.High / Step + 1e-9);
  // Counted, so that a range too narrow for its values' precision (where
  // K + 1 == K) still ends.
  for (int I = 0; First + I <= Last && I <= MaxCount + 1; ++I) {
    const double Value = (First + I) * Step;
    Ticks.Values.push_back(std::abs(Value) < Step * 1e-9 ? 0.0 : Value);  // no "-0"
  }
  return Ticks;
}

QString TickText(double Value, double Step, char DecimalSeparator) {
  const int Decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(Step) - 1e-9)), 0, 15);
  QString Text = QString::number(Value, 'f', Decimals);
  // Longer than the room that the plot area leaves for a label (a scale
  // of billions or of millionths): with a power of ten, in the significant
  // digits that the step needs.
  if (Text.size() > TickTextRoom) {
    const auto Exponent = [](double X) { return static_cast<int>(std::floor(std::log10(std::abs(X)) + 1e-9)); };
    Text = Value == 0 ? QStringLiteral("0")
                      : QString::number(Value, 'g', std::clamp(Exponent(Value) - Exponent(Step) + 1, 1, 17));
  }
  return WithSeparator(Text, DecimalSeparator);
}

QString ShortFigure(double Value, char DecimalSeparator) {
  return WithSeparator(QString::number(Value, 'g', 4), DecimalSeparator);
}

double TPlotFrame::PixelX(double Value) const {
  return Area.left() + (Value - X.Low) / (X.High - X.Low) * Area.width();
}

double TPlotFrame::PixelY(double Value) const {
  return Area.bottom() - (Value - Y.Low) / (Y.High - Y.Low) * Area.height();
}

QRectF PlotArea(const QPainter& Painter, const QRectF& Bounds) {
  const QFontMetricsF Metrics(Painter.font(), Painter.device());
  // Left: the axis title (turned) and tick labels of up to eight digits;
  // below: tick labels and the axis title; above: room for the marks'
  // labels; right: half a tick label.
  const double Left = Metrics.height() * 1.5 + Metrics.horizontalAdvance(QStringLiteral("-0000.000"));
  const double Bottom = Metrics.height() * 2.5 + Gap(Metrics);
  const double Top = Gap(Metrics);
  const double Right = Metrics.horizontalAdvance(QStringLiteral("0000"));
  return Bounds.adjusted(Left, Top, -Right, -Bottom);
}

TChartColours::TChartColours(const QPalette& Palette)
    : Background(Palette.color(QPalette::Base)),
      Text(Palette.color(QPalette::Text)),
      Grid(Palette.color(QPalette::Mid)),
      Accent(Palette.color(QPalette::Highlight)),
      AccentFill(Palette.color(QPalette::Highlight)),
      Mark(Palette.color(QPalette::Link)),
      Shade(Palette.color(QPalette::AlternateBase)) {
  AccentFill.setAlphaF(0.45);
  Grid.setAlphaF(0.5);
  // A mark must stand out from the curve and from the background: the
  // link colour unless it is too close to either, else the text colour.
  auto Distance = [](const QColor& A, const QColor& B) {
    return std::abs(A.lightnessF() - B.lightnessF()) + std::abs(A.hueF() - B.hueF());
  };
  if (Distance(Mark, Background) < 0.25 || Distance(Mark, Accent) < 0.1) Mark = Text;
  if (Shade == Background) Shade = Palette.color(QPalette::Window);
}

void DrawAxes(QPainter& Painter, const QRectF& Bounds, const TPlotFrame& Frame, const TChartColours& Colours,
              const QString& XTitle, const QString& YTitle, char DecimalSeparator) {
  Painter.fillRect(Bounds, Colours.Background);
  const QFontMetricsF Metrics(Painter.font(), Painter.device());
  const QRectF& Area = Frame.Area;
  const int XCount = std::max(2, static_cast<int>(Area.width() / (Metrics.horizontalAdvance(QStringLiteral("00000.00")))));
  const int YCount = std::max(2, static_cast<int>(Area.height() / (Metrics.height() * 2.5)));
  const TTicks XTicks = RoundTicks(Frame.X, XCount);
  const TTicks YTicks = RoundTicks(Frame.Y, YCount);

  QPen GridPen(Colours.Grid, 0);  // a cosmetic pen: one pixel at every scale
  GridPen.setStyle(Qt::DotLine);
  Painter.setPen(GridPen);
  for (const double X : XTicks.Values) Painter.drawLine(QPointF(Frame.PixelX(X), Area.top()), QPointF(Frame.PixelX(X), Area.bottom()));
  for (const double Y : YTicks.Values) Painter.drawLine(QPointF(Area.left(), Frame.PixelY(Y)), QPointF(Area.right(), Frame.PixelY(Y)));

  Painter.setPen(QPen(Colours.Text, 0));
  Painter.drawRect(Area);
  const double Tick = Gap(Metrics) / 2;
  for (const double X : XTicks.Values) {
    const double Px = Frame.PixelX(X);
    Painter.drawLine(QPointF(Px, Area.bottom()), QPointF(Px, Area.bottom() + Tick));
    const QString Text = TickText(X, XTicks.Step, DecimalSeparator);
    const double Width = Metrics.horizontalAdvance(Text);
    Painter.drawText(QRectF(Px - Width, Area.bottom() + Tick, 2 * Width, Metrics.height()), Qt::AlignCenter, Text);
  }
  for (const double Y : YTicks.Values) {
    const double Py = Frame.PixelY(Y);
    Painter.drawLine(QPointF(Area.left() - Tick, Py), QPointF(Area.left(), Py));
    const QString Text = TickText(Y, YTicks.Step, DecimalSeparator);
    Painter.drawText(QRectF(Bounds.left(), Py - Metrics.height() / 2, Area.left() - Tick * 2 - Bounds.left(),
                            Metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, Text);
  }
  // The titles: the x title under the tick labels, centred under the plot
  // area, or across the picture where the area is narrower than the title
  // (and cut short with an ellipsis where even that is too narrow); the y
  // title turned along the left edge.
  QRectF XTitleBox(Area.left(), Area.bottom() + Tick + Metrics.height(), Area.width(), Metrics.height() * 1.25);
  if (Metrics.horizontalAdvance(XTitle) > XTitleBox.width()) {
    XTitleBox.setLeft(Bounds.left());
    XTitleBox.setRight(Bounds.right());
  }
  Painter.drawText(XTitleBox, Qt::AlignCenter, Metrics.elidedText(XTitle, Qt::ElideRight, XTitleBox.width()));
  Painter.save();
  Painter.translate(Bounds.left() + Metrics.height() * 0.1, Area.center().y());
  Painter.rotate(-90);
  Painter.drawText(QRectF(-Area.height() / 2, 0, Area.height(), Metrics.height() * 1.25), Qt::AlignCenter, YTitle);
  Painter.restore();
}

void DrawNote(QPainter& Painter, const QRectF& Bounds, const TChartColours& Colours, const QString& Note) {
  Painter.fillRect(Bounds, Colours.Background);
  Painter.setPen(Colours.Text);
  Painter.drawText(Bounds, Qt::AlignCenter | Qt::TextWordWrap, Note);
}

void DrawVerticalMark(QPainter& Painter, const TPlotFrame& Frame, double XValue, const QColor& Colour,
                      const QString& Label, Qt::PenStyle Style, int Line) {
  const QFontMetricsF Metrics(Painter.font(), Painter.device());
  const QRectF& Area = Frame.Area;
  const double Px = Frame.PixelX(XValue);
  QPen Pen(Colour, Metrics.height() / 10);
  Pen.setStyle(Style);
  Painter.setPen(Pen);
  Painter.drawLine(QPointF(Px, Area.top()), QPointF(Px, Area.bottom()));
  const double Width = Metrics.horizontalAdvance(Label) + Gap(Metrics);
  const bool Right = Area.right() - Px >= Width || Area.right() - Px >= Px - Area.left();
  const QRectF Box(Right ? Px + Gap(Metrics) / 2 : Px - Width, Area.top() + Gap(Metrics) / 2 + Line * Metrics.height(),
                   Width - Gap(Metrics) / 2, Metrics.height());
  Painter.setPen(Colour);
  Painter.drawText(Box, (Right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, Label);
}

}  // namespace quillet::ui
