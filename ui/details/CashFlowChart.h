#pragma once
// The cash flows of a bond on a time axis in years from the stand date: a
// bar per payment with its present value inside it (each bar a few pixels
// high at least, so that none vanishes beside a large one), and marks for
// the Macaulay duration and the horizon.

#include <optional>
#include <vector>

#include "ui/charts/ChartPainting.h"
#include "ui/charts/ChartView.h"

namespace quillet::ui {

struct TCashFlowPicture {
  struct TBar {
    double Time;          // years from the stand date
    double Payment;
    double PresentValue;  // at the solved yield
  };
  std::vector<TBar> Bars;  // times non-decreasing
  double Duration = 0.0;
  std::optional<double> Horizon;  // in years, with Square-M
  QString StandDate;              // as the locale writes it
  char DecimalSeparator = '.';
};

// The picture's axes in Bounds in the font of Metrics (the time axis with
// room on the right for half of the last bar), and its bars' width.
struct TCashFlowLayout {
  TAxesLayout Axes;
  double BarWidth = 0.0;
};
TCashFlowLayout CashFlowLayout(const QFontMetricsF& Metrics, const QRectF& Bounds, const TCashFlowPicture& Picture);

// Draws the picture into Bounds in the palette's colours; without a
// picture, a note that there is nothing to show.
void PaintCashFlows(QPainter& Painter, const QRectF& Bounds, const std::optional<TCashFlowPicture>& Picture,
                    const QPalette& Palette);

class TCashFlowChart : public TPictureView<TCashFlowPicture> {
  Q_OBJECT
 public:
  explicit TCashFlowChart(QWidget* Parent = nullptr);
};

}  // namespace quillet::ui
