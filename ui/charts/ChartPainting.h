#pragma once
// What the pictures of the Details window share: a plot area inside the
// picture with its scales, round tick values, axes and labels, and the
// colours of a palette, so that a dark theme gives a dark picture.

#include <QColor>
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

// The plot area that leaves room inside Bounds for tick labels and axis
// titles in the painter's font.
QRectF PlotArea(const QPainter& Painter, const QRectF& Bounds);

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
// the axes and their titles of Frame.
void DrawAxes(QPainter& Painter, const QRectF& Bounds, const TPlotFrame& Frame, const TChartColours& Colours,
              const QString& XTitle, const QString& YTitle, char DecimalSeparator);

// Draws a text in the middle of Bounds on the background (for a picture
// with nothing to show).
void DrawNote(QPainter& Painter, const QRectF& Bounds, const TChartColours& Colours, const QString& Note);

// A vertical mark across the plot area at XValue, labelled inside the
// area's top on text line Line (0 the first), beside the mark on the side
// with more room.
void DrawVerticalMark(QPainter& Painter, const TPlotFrame& Frame, double XValue, const QColor& Colour,
                      const QString& Label, Qt::PenStyle Style, int Line = 0);

}  // namespace quillet::ui
