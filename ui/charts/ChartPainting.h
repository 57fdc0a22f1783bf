#pragma once
// What the pictures of the Details window share: a plot area inside the
// picture with its scales, round tick values, axes and labels, and the
// colours of a palette, so that a dark theme gives a dark picture.

#include <QColor>
#include <QFontMetricsF>
#include <QPalette>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace quillet::ui {

// A range of values drawn along one axis.
struct TScale {
  double Low = 0.0;
  double High = 1.0;
  bool operator==(const TScale&) const = default;
};

// Round values inside Scale, at most about MaxCount of them, with the step
// between them (1, 2 or 5 times a power of ten).
struct TTicks {
  std::vector<double> Values;
  double Step = 1.0;
};
TTicks RoundTicks(const TScale& Scale, int MaxCount);

// A tick value with as many decimals as its step needs, with the decimal
// separator given; where that text is longer than eight characters, with
// a power of ten ("1.2e+09", "5e-07") in the digits that the step needs.
QString TickText(double Value, double Step, char DecimalSeparator);

// A figure written short for a label in a picture (four significant
// digits), with the decimal separator given.
QString ShortFigure(double Value, char DecimalSeparator);

// The plot area of a picture and the scales of its two axes; maps values
// to points of the picture.
struct TPlotFrame {
  QRectF Area;
  TScale X;
  TScale Y;
  double PixelX(double Value) const;
  double PixelY(double Value) const;
  QPointF Point(double XValue, double YValue) const { return {PixelX(XValue), PixelY(YValue)}; }
};

// Where the axes of a picture lie: the plot area with its scales, the
// ticks of each axis with the text and box of each tick's label, and the
// box of the x axis's title (the y title runs turned along the left edge).
struct TAxesLayout {
  TPlotFrame Frame;
  TTicks XTicks;
  TTicks YTicks;
  std::vector<QString> XTexts;  // one a tick
  std::vector<QString> YTexts;
  std::vector<QRectF> XLabels;  // the box of each text
  std::vector<QRectF> YLabels;
  QRectF XTitle;
};

// The fewest ticks that an axis shows where its labels leave room for
// them.
constexpr int FewestTicks = 4;

// The axes of a picture of scales X and Y drawn into Bounds in the font of
// Metrics. Each axis takes the round ticks for its length (about one a
// label's width across, one every two and a half lines up), finer where
// they are fewer than FewestTicks and their labels still keep a gap,
// coarser where neighbouring labels would touch; the plot area leaves
// room for the widest y label, for half of the last x label and for the
// titles, so that no label is cut at the picture's edge.
TAxesLayout LayoutAxes(const QFontMetricsF& Metrics, const QRectF& Bounds, const TScale& X, const TScale& Y,
                       const QString& XTitle, char DecimalSeparator);

// The colours of a picture, all taken from a palette.
struct TChartColours {
  QColor Background;
  QColor Text;
  QColor Grid;
  QColor Accent;      // the main curve or the bars
  QColor AccentFill;  // a fill of the accent colour
  QColor Mark;        // the solution's marks
  QColor Shade;       // a region set apart
  explicit TChartColours(const QPalette& Palette);
};

// Fills Bounds with the background, then draws the grid, the tick labels,
// the axes and their titles of Layout.
void DrawAxes(QPainter& Painter, const QRectF& Bounds, const TAxesLayout& Layout, const TChartColours& Colours,
              const QString& XTitle, const QString& YTitle);

// Draws a text in the middle of Bounds on the background (for a picture
// with nothing to show).
void DrawNote(QPainter& Painter, const QRectF& Bounds, const TChartColours& Colours, const QString& Note);

// The box of a vertical mark's label Width wide at XValue, inside the top
// of the plot area on text line Line (0 the first): right of the mark
// where the area has room there, else left of it, else inside the area as
// near the mark as it fits (over the mark).
QRectF MarkLabelBox(const QFontMetricsF& Metrics, const TPlotFrame& Frame, double XValue, double Width, int Line = 0);

// A vertical mark across the plot area at XValue, labelled in the box of
// MarkLabelBox (the label cut short with an ellipsis only where it is
// wider than the area).
void DrawVerticalMark(QPainter& Painter, const TPlotFrame& Frame, double XValue, const QColor& Colour,
                      const QString& Label, Qt::PenStyle Style, int Line = 0);

}  // namespace quillet::ui
