#pragma once
// The price-yield curve of a bond around its solved yield: the price that
// each yield gives, the price line, the solved yield marked, and the
// negative yields set apart.

#include <functional>
#include <optional>
#include <vector>

#include "ui/charts/ChartPainting.h"
#include "ui/charts/ChartView.h"

namespace quillet::ui {

struct TPriceYieldPicture {
  struct TPoint {
    double Yield;
    double Price;
  };
  std::vector<TPoint> Curve;  // yields rising
  double Yield = 0.0;         // the solved yield
  double Price = 0.0;         // the price it solves
  char DecimalSeparator = '.';
};

// The curve over a range of yields around Yield (wider for a larger
// yield, always above -100 %, reaching zero when Yield is negative),
// sampled with PriceAt. A yield whose price PriceAt cannot give (it
// throws) is left out of the curve.
TPriceYieldPicture PriceYieldPicture(double Yield, double Price, const std::function<double(double)>& PriceAt,
                                     char DecimalSeparator);

// Where the picture's parts lie in Bounds in the font of Metrics: its
// axes, the labels of the solved yield and of the price, and the label of
// the negative yields' strip where the strip holds it whole.
struct TPriceYieldLayout {
  TAxesLayout Axes;
  QRectF YieldLabel;
  QRectF PriceLabel;
  std::optional<QRectF> NegativeLabel;
};
TPriceYieldLayout PriceYieldLayout(const QFontMetricsF& Metrics, const QRectF& Bounds,
                                   const TPriceYieldPicture& Picture);

// Draws the picture into Bounds in the palette's colours; without a
// picture, a note that there is nothing to show.
void PaintPriceYield(QPainter& Painter, const QRectF& Bounds, const std::optional<TPriceYieldPicture>& Picture,
                     const QPalette& Palette);

class TPriceYieldChart : public TPictureView<TPriceYieldPicture> {
  Q_OBJECT
 public:
  explicit TPriceYieldChart(QWidget* Parent = nullptr);
};

}  // namespace quillet::ui
