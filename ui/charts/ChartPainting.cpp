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

// The most characters of a tick label written in plain digits: a longer
// one takes a power of ten.
constexpr int TickTextRoom = 8;

// Pixels of the picture's logical size that scale with the font: a gap is
// half a text line.
double Gap(const QFontMetricsF& Metrics) { return Metrics.height() / 2; }

// The multiples of Step inside Scale (none where there would be more than
// a picture can show).
TTicks TicksAt(const TScale& Scale, double Step) {
  TTicks Ticks;
  Ticks.Step = Step;
  const double First = std::ceil(Scale.Low / Step - 1e-9);
  const double Last = std::floor(Scale.High / Step + 1e-9);
  if (!(Last - First < 1000)) return Ticks;
  for (int I = 0; First + I <= Last && I <= 1000; ++I) {
    const double Value = (First + I) * Step;
    Ticks.Values.push_back(std::abs(Value) < Step * 1e-9 ? 0.0 : Value);  // no "-0"
  }
  return Ticks;
}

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
  return TicksAt(Scale, Step);
}

QString TickText(double Value, double Step, char DecimalSeparator) {
  const int Decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(Step) - 1e-9)), 0, 15);
  QString Text = QString::number(Value, 'f', Decimals);
  // Longer (a scale of billions or of millionths): with a power of ten,
  // in the significant digits that the step needs.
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

namespace {

// The step of the round series (1, 2 or 5 times a power of ten) next to
// Step, finer (Direction -1) or coarser (+1).
double NextStep(double Step, int Direction) {
  const double Power = std::pow(10.0, std::floor(std::log10(Step) + 1e-9));
  const double Mantissa = std::round(Step / Power);
  if (Direction < 0) return Mantissa >= 5 ? 2 * Power : Mantissa >= 2 ? Power : Power / 2;
  return Mantissa >= 5 ? 10 * Power : Mantissa >= 2 ? 5 * Power : 2 * Power;
}

// The ticks of one axis: those of RoundTicks for MaxCount, coarser while
// neighbouring labels overlap (Fits says whether they keep their gap),
// finer while there are fewer than FewestTicks and the finer labels fit.
template <class TFits>
TTicks AxisTicks(const TScale& Scale, int MaxCount, TFits Fits) {
  TTicks Ticks = RoundTicks(Scale, MaxCount);
  if (Ticks.Values.empty()) return Ticks;
  for (int Guard = 0; Guard < 12 && !Fits(Ticks); ++Guard) {
    TTicks Coarser = TicksAt(Scale, NextStep(Ticks.Step, +1));
    if (Coarser.Values.size() < 2) break;
    Ticks = std::move(Coarser);
  }
  for (int Guard = 0; Guard < 12 && Ticks.Values.size() < static_cast<std::size_t>(FewestTicks); ++Guard) {
    TTicks Finer = TicksAt(Scale, NextStep(Ticks.Step, -1));
    if (Finer.Values.size() <= Ticks.Values.size() || !Fits(Finer)) break;
    Ticks = std::move(Finer);
  }
  return Ticks;
}

std::vector<QString> TickTexts(const TTicks& Ticks, char DecimalSeparator) {
  std::vector<QString> Texts;
  for (const double Value : Ticks.Values) Texts.push_back(TickText(Value, Ticks.Step, DecimalSeparator));
  return Texts;
}

}  // namespace

TAxesLayout LayoutAxes(const QFontMetricsF& Metrics, const QRectF& Bounds, const TScale& X, const TScale& Y,
                       const QString& XTitle, char DecimalSeparator) {
  TAxesLayout Layout;
  TPlotFrame& Frame = Layout.Frame;
  Frame.X = X;
  Frame.Y = Y;
  const double Line = Metrics.height();
  const double Tick = Gap(Metrics) / 2;
  // Above: half a line, room for a y label's upper half; below: the tick
  // labels and the x title.
  const double Top = std::ceil(Gap(Metrics));
  const double Bottom = std::ceil(Line * 2.5 + Gap(Metrics));
  Frame.Area = Bounds.adjusted(0, Top, 0, -Bottom);
  if (!(Frame.Area.height() > 0)) return Layout;

  // The y axis first: its labels' width sets the room on the left. Labels
  // a line high each keep a quarter of a line between them.
  const int YCount = std::max(2, static_cast<int>(Frame.Area.height() / (Line * 2.5)));
  Layout.YTicks = AxisTicks(Frame.Y, YCount, [&](const TTicks& Ticks) {
    return Ticks.Values.size() < 2 ||
           std::abs(Frame.PixelY(Ticks.Values[1]) - Frame.PixelY(Ticks.Values[0])) >= Line * 1.25;
  });
  Layout.YTexts = TickTexts(Layout.YTicks, DecimalSeparator);
  double Widest = Metrics.horizontalAdvance(QStringLiteral("0"));
  for (const QString& Text : Layout.YTexts) Widest = std::max(Widest, Metrics.horizontalAdvance(Text));
  // Left: the turned title and the labels beside their tick marks; right:
  // at least a little room, more where the last x label's half needs it.
  // (Whole pixels, so that the frame's lines are sharp.)
  const double Left = std::ceil(Line * 1.5 + Widest + Tick * 2);
  double Right = std::ceil(Metrics.horizontalAdvance(QStringLiteral("00")));
  for (int Pass = 0; Pass < 3; ++Pass) {
    Frame.Area.setLeft(Bounds.left() + Left);
    Frame.Area.setRight(Bounds.right() - Right);
    if (!(Frame.Area.width() > 0)) return Layout;
    // The x axis: neighbouring labels keep half a line between them.
    const int XCount =
        std::max(2, static_cast<int>(Frame.Area.width() / Metrics.horizontalAdvance(QStringLiteral("00000.00"))));
    Layout.XTicks = AxisTicks(Frame.X, XCount, [&](const TTicks& Ticks) {
      const std::vector<QString> Texts = TickTexts(Ticks, DecimalSeparator);
      for (std::size_t K = 1; K < Texts.size(); ++K) {
        const double Needed =
            (Metrics.horizontalAdvance(Texts[K - 1]) + Metrics.horizontalAdvance(Texts[K])) / 2 + Gap(Metrics);
        if (Frame.PixelX(Ticks.Values[K]) - Frame.PixelX(Ticks.Values[K - 1]) < Needed) return false;
      }
      return true;
    });
    Layout.XTexts = TickTexts(Layout.XTicks, DecimalSeparator);
    if (Layout.XTexts.empty()) break;
    const double Beyond = Frame.PixelX(Layout.XTicks.Values.back()) +
                          Metrics.horizontalAdvance(Layout.XTexts.back()) / 2 + 1 - Bounds.right();
    if (Beyond <= 0) break;
    Right += std::ceil(Beyond);
  }

  const QRectF& Area = Frame.Area;
  for (std::size_t K = 0; K < Layout.XTexts.size(); ++K) {
    const double Width = Metrics.horizontalAdvance(Layout.XTexts[K]);
    Layout.XLabels.emplace_back(Frame.PixelX(Layout.XTicks.Values[K]) - Width / 2, Area.bottom() + Tick, Width, Line);
  }
  for (std::size_t K = 0; K < Layout.YTexts.size(); ++K) {
    const double Width = Metrics.horizontalAdvance(Layout.YTexts[K]);
    Layout.YLabels.emplace_back(Area.left() - Tick * 2 - Width, Frame.PixelY(Layout.YTicks.Values[K]) - Line / 2,
                                Width, Line);
  }
  // The x title under the tick labels, centred under the plot area, or
  // across the picture where the area is narrower than the title.
  Layout.XTitle = QRectF(Area.left(), Area.bottom() + Tick + Line, Area.width(), Line * 1.25);
  if (Metrics.horizontalAdvance(XTitle) > Layout.XTitle.width()) {
    Layout.XTitle.setLeft(Bounds.left());
    Layout.XTitle.setRight(Bounds.right());
  }
  return Layout;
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

void DrawAxes(QPainter& Painter, const QRectF& Bounds, const TAxesLayout& Layout, const TChartColours& Colours,
              const QString& XTitle, const QString& YTitle) {
  Painter.fillRect(Bounds, Colours.Background);
  const QFontMetricsF Metrics(Painter.font(), Painter.device());
  const TPlotFrame& Frame = Layout.Frame;
  const QRectF& Area = Frame.Area;
  if (!(Area.width() > 0 && Area.height() > 0)) return;

  QPen GridPen(Colours.Grid, 0);  // a cosmetic pen: one pixel at every scale
  GridPen.setStyle(Qt::DotLine);
  Painter.setPen(GridPen);
  for (const double X : Layout.XTicks.Values)
    Painter.drawLine(QPointF(Frame.PixelX(X), Area.top()), QPointF(Frame.PixelX(X), Area.bottom()));
  for (const double Y : Layout.YTicks.Values)
    Painter.drawLine(QPointF(Area.left(), Frame.PixelY(Y)), QPointF(Area.right(), Frame.PixelY(Y)));

  Painter.setPen(QPen(Colours.Text, 0));
  Painter.drawRect(Area);
  const double Tick = Gap(Metrics) / 2;
  for (std::size_t K = 0; K < Layout.XLabels.size(); ++K) {
    const double Px = Frame.PixelX(Layout.XTicks.Values[K]);
    Painter.drawLine(QPointF(Px, Area.bottom()), QPointF(Px, Area.bottom() + Tick));
    Painter.drawText(Layout.XLabels[K], Qt::AlignCenter | Qt::TextDontClip, Layout.XTexts[K]);
  }
  for (std::size_t K = 0; K < Layout.YLabels.size(); ++K) {
    const double Py = Frame.PixelY(Layout.YTicks.Values[K]);
    Painter.drawLine(QPointF(Area.left() - Tick, Py), QPointF(Area.left(), Py));
    Painter.drawText(Layout.YLabels[K], Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, Layout.YTexts[K]);
  }
  // The titles: the x title in its box (cut short with an ellipsis only
  // where even the picture is too narrow); the y title turned along the
  // left edge.
  Painter.drawText(Layout.XTitle, Qt::AlignCenter, Metrics.elidedText(XTitle, Qt::ElideRight, Layout.XTitle.width()));
  Painter.save();
  Painter.translate(Bounds.left() + Metrics.height() * 0.1, Area.center().y());
  Painter.rotate(-90);
  Painter.drawText(QRectF(-Area.height() / 2, 0, Area.height(), Metrics.height() * 1.25), Qt::AlignCenter,
                   Metrics.elidedText(YTitle, Qt::ElideRight, Area.height()));
  Painter.restore();
}

void DrawNote(QPainter& Painter, const QRectF& Bounds, const TChartColours& Colours, const QString& Note) {
  Painter.fillRect(Bounds, Colours.Background);
  Painter.setPen(Colours.Text);
  Painter.drawText(Bounds, Qt::AlignCenter | Qt::TextWordWrap, Note);
}

QRectF MarkLabelBox(const QFontMetricsF& Metrics, const TPlotFrame& Frame, double XValue, double Width, int Line) {
  const QRectF& Area = Frame.Area;
  const double Px = Frame.PixelX(XValue);
  const double Space = Gap(Metrics) / 2;  // between the mark and its label, and at the area's edge
  const double Top = Area.top() + Space + Line * Metrics.height();
  double Left;
  if (Area.right() - Space - (Px + Space) >= Width)
    Left = Px + Space;
  else if (Px - Space - (Area.left() + Space) >= Width)
    Left = Px - Space - Width;
  else  // over the mark, on the side with more room
    Left = std::clamp(Area.right() - Px >= Px - Area.left() ? Px + Space : Px - Space - Width, Area.left() + Space,
                      std::max(Area.left() + Space, Area.right() - Space - Width));
  return {Left, Top, std::min(Width, Area.width() - 2 * Space), Metrics.height()};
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
  const QRectF Box = MarkLabelBox(Metrics, Frame, XValue, Metrics.horizontalAdvance(Label), Line);
  Painter.setPen(Colour);
  Painter.drawText(Box, Qt::AlignLeft | Qt::AlignVCenter, Metrics.elidedText(Label, Qt::ElideRight, Box.width()));
}

}  // namespace quillet::ui
